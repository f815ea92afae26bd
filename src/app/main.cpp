#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QStorageInfo>

#include "shell/DatabaseImport.h"
#include "shell/DatabaseImportDialog.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxUi.h"
#include "shell/SplashWindow.h"
#include "shell/Startup.h"
#include "store/AppContext.h"
#include "store/ErrorLog.h"
#include "tools/Backup.h"
#include "tools/ToolDialogs.h"

using namespace ombrelta;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("kivat"));
    QApplication::setApplicationName(QStringLiteral("kivat"));

    gui::MessageBoxUi ui;
    store::AppContext ctx(&ui);
    ctx.DataFolder = shell::ResolveDataFolder();
    ctx.ReferencePassword = QSettings().value(QStringLiteral("Databases/ReferencePassword")).toString();

    const shell::InstanceLock lock = shell::TakeInstanceLock(ctx.DataFolder);
    if (lock.outcome == shell::LockOutcome::FolderUnwritable) {
        ui.message(shell::UnwritableFolderMessage(ctx.DataFolder), store::MsgIcon::Critical, store::MsgButtons::Ok,
                   QString());
        return 1;
    }
    if (!lock.lock) {
        ui.message(shell::SecondInstanceMessage(), store::MsgIcon::None, store::MsgButtons::Ok, QString());
        return 1;
    }
    QString error;
    if (!shell::PrepareDataFolder(ctx, shell::DeliveredDataFolder(), &error)) {
        ui.message(error, store::MsgIcon::Critical, store::MsgButtons::Ok, QString());
        return 1;
    }
    // Until the user has imported or declined once for this major version, the databases of
    // an earlier installation are offered first; closing the offer otherwise ends the program.
    const auto settings = shell::PerUserSettings();
    if (!shell::ReadNoShowDatabaseDialog(*settings)) {
        gui::DatabaseImportDialog offer(ui, *settings, ctx.DataFolder,
                                        QStorageInfo(QCoreApplication::applicationDirPath()).rootPath(),
                                        shell::UserCanImport(ctx.DataFolder));
        if (offer.exec() != QDialog::Accepted)
            return 0;
    }
    // The splash stands while the databases open and the main window loads; the load
    // closes it.
    auto* splash = new gui::SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    QApplication::processEvents();
    if (!shell::StartProgram(ctx, QApplication::arguments().mid(1).join(QLatin1Char(' ')))) {
        splash->close();
        return 1;
    }
    QApplication::processEvents();
    {
        // A default backup password that an earlier version kept in the settings in plain
        // text goes to the desktop's keyring.
        gui::KeychainSecretStore secrets;
        store::trap(ctx, QStringLiteral("modMain"), QStringLiteral("StartProgram()"),
                    [&] { tools::MoveStoredPasswordToSecrets(ctx, secrets); });
    }

    gui::MainWindow window(ctx);
    ui.setParentWindow(&window);
    window.setPlacementSettings(settings.get());
    // Loaded before it shows, so the splash window stays in view while the load counts.
    window.MDIForm_Load(splash);
    window.placeOnScreen();
    window.show();
    const int code = app.exec();
    ui.setParentWindow(nullptr);
    // Ended some other way than through the exit check: the databases are still closed and
    // copied, and the working job stays for the next start to offer.
    if (!window.appExitRan())
        shell::CloseAndBackUp(ctx);
    return code;
}
