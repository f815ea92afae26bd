#include "shell/ProgressDialog.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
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

// Each advance lets the events through so that the windows repaint, from the step's start on.
// Until the dialog shows, a click in the tree or a key for a menu would start other work on the
// job in the middle of the step: input goes nowhere then. Once it shows, the dialog is
// application-modal and the window system keeps input from every other window. A question the
// step itself asks (an error told on the way) is answered: it is modal too.
class InputGate : public QObject {
public:
    InputGate(const QPointer<QProgressDialog>& dialog, bool cancellable)
        : m_dialog(dialog), m_cancellable(cancellable), m_modalBefore(QApplication::activeModalWidget())
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A step without Cancel cannot be stopped: Esc or the window's close button would only
        // hide its progress for the rest of the step, and the windows would seem to hang.
        if (!m_cancellable && m_dialog && isInDialog(watched)
            && (event->type() == QEvent::Close
                || (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape))) {
            event->ignore();
            return true;
        }
        if (!event->isInputEvent() && event->type() != QEvent::Shortcut)
            return false;
        if (m_dialog && m_dialog->isVisible())
            return false;
        QWidget* modal = QApplication::activeModalWidget();
        return !modal || modal == m_modalBefore;
    }

private:
    bool isInDialog(QObject* watched) const
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && (widget == m_dialog.data() || m_dialog->isAncestorOf(widget));
    }

    const QPointer<QProgressDialog>& m_dialog;
    bool m_cancellable;
    // The modal window the step began under (the report generator's, say): it waits too.
    QWidget* m_modalBefore;
};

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
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(kShowAfter);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_inputGate = std::make_unique<InputGate>(m_dialog, m_cancellable);
    QCoreApplication::instance()->installEventFilter(m_inputGate.get());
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
    m_inputGate.reset();
    if (!m_dialog)
        return;
    m_dialog->hide();
    delete m_dialog;
}

}  // namespace ombrelta::gui
