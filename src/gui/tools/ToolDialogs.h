#pragma once

#include <QPointer>
#include <QWidget>

#include "tools/ToolServices.h"

namespace ombrelta::gui {

// The save and open dialogs of the backup and restore windows.
class QtFileDialogs : public tools::FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent) : m_parent(parent) {}
    std::optional<QString> saveFile(const tools::FileDialogRequest& request) override;
    std::optional<QString> openFile(const tools::FileDialogRequest& request) override;

private:
    QPointer<QWidget> m_parent;
};

// "Backup Files (*.tvk)|*.tvk|All Files (*.*)|*.*" as the toolkit's filter list,
// "Backup Files (*.tvk);;All Files (*)".
QString ToolkitFilter(const QString& filter);

// The desktop's keyring through QtKeychain. Each call waits for its answer; where no keyring
// service runs, the answer is Unavailable and nothing is written anywhere else.
class KeychainSecretStore : public tools::SecretStore {
public:
    tools::SecretStatus read(const QString& key, QString& value) override;
    tools::SecretStatus write(const QString& key, const QString& value) override;
    tools::SecretStatus remove(const QString& key) override;
};

}  // namespace ombrelta::gui
