#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include "store/Progress.h"

class QWidget;

namespace ombrelta::gui {

// Long work's progress in Qt's progress dialog: it shows what is being done and how far it
// has come once a step has taken about half a second, keeps the windows repainting while the
// work runs on, and its Cancel stops a step that can be undone. Without `cancellable` the
// dialog has no Cancel button. While a step runs nothing else may start work on the job: until
// the dialog shows, no window takes input; once it shows, it alone does (application-modal).
// A question the step asks takes the input while it waits: the dialog never shows over it, and
// shows at the step's next advance once the question is answered.
class ProgressDialog : public store::Progress {
public:
    explicit ProgressDialog(QWidget* parent, bool cancellable = true);
    ~ProgressDialog() override;

    void begin(const QString& what, int parts) override;
    bool advance(int done) override;
    void end() override;

    // The dialog of the step under way; none between steps.
    QProgressDialog* dialog() const;

    // A test switch: called at every advance with the dialog and the parts done, before the
    // dialog is asked whether Cancel was pressed, so that a test can press it midway.
    static void setAdvanceHook(std::function<void(QProgressDialog&, int)> hook);

    // The dialog itself (in ProgressDialog.cpp).
    class Window;

private:
    QPointer<QWidget> m_parent;
    bool m_cancellable;
    QPointer<Window> m_dialog;
    std::unique_ptr<QObject> m_inputGate;
    bool m_stopped = false;
};

}  // namespace ombrelta::gui
