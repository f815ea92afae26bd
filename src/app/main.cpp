#include <QApplication>
#include <QMessageBox>
#include <QSettings>

#include "shell/MainWindow.h"
#include "shell/MessageBoxUi.h"
#include "shell/Startup.h"
#include "store/AppContext.h"

using namespace ombrelta;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("kivat"));
    QApplication::setApplicationName(QStringLiteral("kivat"));
    QApplication::setApplicationDisplayName(store::programTitle());

    gui::MessageBoxUi ui;
    store::AppContext ctx(&ui);
    ctx.DataFolder = shell::ResolveDataFolder();
    ctx.ReferencePassword = QSettings().value(QStringLiteral("Databases/ReferencePassword")).toString();

    const auto lock = shell::AcquireInstanceLock(ctx.DataFolder);
    if (!lock) {
        ui.message(shell::SecondInstanceMessage(), store::MsgIcon::None, store::MsgButtons::Ok, QString());
        return 1;
    }
    QString error;
    if (!shell::InstallMissingDatabases(ctx.DataFolder, shell::DeliveredDataFolder(), &error)) {
        ui.message(error, store::MsgIcon::Critical, store::MsgButtons::Ok, QString());
        return 1;
    }
    if (!shell::StartProgram(ctx, QApplication::arguments().mid(1).join(QLatin1Char(' '))))
        return 1;

    gui::MainWindow window(ctx);
    ui.setParentWindow(&window);
    window.show();
    const int code = app.exec();
    ui.setParentWindow(nullptr);
    shell::CloseAndBackUp(ctx);
    return code;
}
