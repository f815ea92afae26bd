#include "shell/ProgressDialog.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>

#include "shell/ScreenFit.h"

namespace ombrelta::gui {

namespace {

std::function<void(QProgressDialog&, int)>& advanceHook()
{
    static std::function<void(QProgressDialog&, int)> hook;
    return hook;
}

// Past this the dialog shows itself (ms); shorter work comes and goes without it.
constexpr int kShowAfter = 500;

// A window opened modally since the step began over the one it began under: a question the
// step asks on the way (an error told, a choice). None while no such window shows.
QWidget* questionAsked(const QWidget* modalBefore)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal != modalBefore ? modal : nullptr;
}

}  // namespace

// The step's window. It shows itself once the step has taken long enough (its own timer, or
// its estimate at an advance), but never over a question the step is asking: shown then, the
// newest modal window, it would take all input and the question could not be answered. It
// waits instead, and shows at the first advance after the answer. A question asked once it
// shows opens over it and takes the input.
class ProgressDialog::Window : public QProgressDialog {
public:
    Window(const QString& what, const QString& cancel, int parts, QWidget* parent)
        : QProgressDialog(what, cancel, 0, parts, parent), m_modalBefore(QApplication::activeModalWidget())
    {
        // What is being done may name a job the user numbered: never read as markup.
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        setLabel(label);
        setLabelText(what);
        KeepOnScreen(this);
    }

    // The modal window the step began under (the report generator's, say).
    const QWidget* modalBefore() const { return m_modalBefore; }

    void setVisible(bool visible) override
    {
        m_waiting = visible && questionAsked(m_modalBefore);
        if (!m_waiting)
            QProgressDialog::setVisible(visible);
    }

    // Shows the window that was to show while a question waited, once it is answered.
    void showIfWaiting()
    {
        if (m_waiting)
            setVisible(true);
    }

private:
    const QWidget* m_modalBefore;
    bool m_waiting = false;
};

namespace {

// Each advance lets the events through so that the windows repaint, from the step's start on.
// Until the dialog shows, a click in the tree or a key for a menu would start other work on the
// job in the middle of the step: input goes nowhere then. Once it shows, the dialog is
// application-modal and the window system keeps input from every other window. A question the
// step itself asks (an error told on the way) is answered: it is modal too.
class InputGate : public QObject {
public:
    InputGate(const QPointer<ProgressDialog::Window>& dialog, bool cancellable)
        : m_dialog(dialog), m_cancellable(cancellable), m_modalBefore(dialog->modalBefore())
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
        return !questionAsked(m_modalBefore);
    }

private:
    bool isInDialog(QObject* watched) const
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && (widget == m_dialog.data() || m_dialog->isAncestorOf(widget));
    }

    const QPointer<ProgressDialog::Window>& m_dialog;
    bool m_cancellable;
    // The modal window the step began under: it waits too.
    const QWidget* m_modalBefore;
};

}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent, bool cancellable) : m_parent(parent), m_cancellable(cancellable) {}

ProgressDialog::~ProgressDialog()
{
    end();
}

QProgressDialog* ProgressDialog::dialog() const
{
    return m_dialog;
}

void ProgressDialog::setAdvanceHook(std::function<void(QProgressDialog&, int)> hook)
{
    advanceHook() = std::move(hook);
}

void ProgressDialog::begin(const QString& what, int parts)
{
    end();
    m_stopped = false;
    m_dialog = new Window(what, m_cancellable ? QStringLiteral("Cancel") : QString(), std::max(0, parts), m_parent);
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
    m_dialog->showIfWaiting();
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
