#pragma once

#include <QPointer>
#include <QWidget>

#include "store/UserInterface.h"

namespace ombrelta::gui {

// The windows' answer to the core's questions: message boxes over the window that asked, the
// main window when no other one is in use.
class MessageBoxUi : public store::UserInterface {
public:
    void setParentWindow(QWidget* parent) { m_parent = parent; }

    store::MsgAnswer message(const QString& text, store::MsgIcon icon, store::MsgButtons buttons,
                             const QString& title) override;
    void processEvents() override;
    void setBusy(bool busy) override;
    void openFile(const QString& path) override;

private:
    // The window a box opens over: a dialog waiting for its answer, the active window, or the
    // main window.
    QWidget* askingWindow() const;

    QPointer<QWidget> m_parent;
    int m_busyDepth = 0;
};

}  // namespace ombrelta::gui
