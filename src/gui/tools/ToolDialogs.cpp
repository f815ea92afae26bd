#include "tools/ToolDialogs.h"

#include <QEventLoop>
#include <QFileDialog>

#include <qt6keychain/keychain.h>

#include "shell/SaveFileDialog.h"

namespace ombrelta::gui {

namespace {

const QString& keychainService()
{
    static const QString service = QStringLiteral("Ombrelta");
    return service;
}

tools::SecretStatus statusOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return tools::SecretStatus::Ok;
    case QKeychain::EntryNotFound:
        return tools::SecretStatus::NotFound;
    default:
        return tools::SecretStatus::Unavailable;
    }
}

// Starts the job and waits for its end.
void run(QKeychain::Job& job, const QString& key)
{
    job.setAutoDelete(false);
    // Never a plain-text file in place of the keyring.
    job.setInsecureFallback(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

QFileDialog::Options dialogOptions()
{
    // The windows ask before replacing a file themselves.
    return QFileDialog::DontConfirmOverwrite;
}

}  // namespace

QString ToolkitFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList captions;
    // "*.*" of the pipe form means every file; to the toolkit it means names with a dot.
    for (int i = 0; i < parts.size(); i += 2)
        captions << QString(parts[i]).replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
    return captions.join(QStringLiteral(";;"));
}

std::optional<QString> QtFileDialogs::saveFile(const tools::FileDialogRequest& request)
{
    QString start = request.initialFolder;
    if (!request.proposedName.isEmpty())
        start = start.isEmpty() ? request.proposedName : start + request.proposedName;
    SaveFileDialog dialog(m_parent, request.title, start, ToolkitFilter(request.filter));
    dialog.setOptions(dialog.options() | dialogOptions());
    const QString chosen = dialog.choose();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtFileDialogs::openFile(const tools::FileDialogRequest& request)
{
    const QString chosen = QFileDialog::getOpenFileName(m_parent, request.title, request.initialFolder,
                                                        ToolkitFilter(request.filter));
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

tools::SecretStatus KeychainSecretStore::read(const QString& key, QString& value)
{
    QKeychain::ReadPasswordJob job(keychainService());
    run(job, key);
    const tools::SecretStatus status = statusOf(job);
    if (status == tools::SecretStatus::Ok)
        value = job.textData();
    return status;
}

tools::SecretStatus KeychainSecretStore::write(const QString& key, const QString& value)
{
    QKeychain::WritePasswordJob job(keychainService());
    job.setTextData(value);
    run(job, key);
    return statusOf(job);
}

tools::SecretStatus KeychainSecretStore::remove(const QString& key)
{
    QKeychain::DeletePasswordJob job(keychainService());
    run(job, key);
    return statusOf(job);
}

}  // namespace ombrelta::gui
