#pragma once

#include <QPointer>
#include <QWidget>

#include "store/UserInterface.h"

namespace ombrelta::gui {

// The windows' answer to the core's questions: message boxes over the main window.
class MessageBoxUi : public store::UserInterface {
public:
    void setParentWindow(QWidget* parent) { m_parent = parent; }

    store::MsgAnswer message(const QString& text, store::MsgIcon icon, store::MsgButtons buttons,
                             const QString& title) override;
    void processEvents() override;
    void setBusy(bool busy) override;
    void openFile(const QString& path) override;

private:
    QPointer<QWidget> m_parent;
    int m_busyDepth = 0;
};

}  // namespace ombrelta::gui
