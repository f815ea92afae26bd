#include "shell/ProgressDialog.h"

#include <algorithm>

#include <QCoreApplication>
#include <QProgressDialog>

namespace ombrelta::gui {

namespace {

std::function<void(QProgressDialog&, int)>& advanceHook()
{
    static std::function<void(QProgressDialog&, int)> hook;
    return hook;
}

// Past this the dialog shows itself (ms); shorter work comes and goes without it.
constexpr int kShowAfter = 500;

}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent, bool cancellable) : m_parent(parent), m_cancellable(cancellable) {}

ProgressDialog::~ProgressDialog()
{
    end();
}

void ProgressDialog::setAdvanceHook(std::function<void(QProgressDialog&, int)> hook)
{
    advanceHook() = std::move(hook);
}

void ProgressDialog::begin(const QString& what, int parts)
{
    end();
    m_stopped = false;
    m_dialog = new QProgressDialog(what, m_cancellable ? QStringLiteral("Cancel") : QString(), 0, std::max(0, parts),
                                   m_parent);
    m_dialog->setObjectName(QStringLiteral("dlgProgress"));
    m_dialog->setWindowTitle(QStringLiteral("Ombrelta"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(kShowAfter);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

bool ProgressDialog::advance(int done)
{
    if (!m_dialog)
        return !m_stopped;
    // setValue lets the window messages through once the dialog shows: the windows repaint
    // and Cancel can be pressed.
    m_dialog->setValue(std::min(done, std::max(m_dialog->maximum(), done)));
    QCoreApplication::processEvents();
    if (advanceHook())
        advanceHook()(*m_dialog, done);
    m_stopped = m_stopped || (m_cancellable && m_dialog->wasCanceled());
    return !m_stopped;
}

void ProgressDialog::end()
{
    if (!m_dialog)
        return;
    m_dialog->hide();
    delete m_dialog;
}

}  // namespace ombrelta::gui
