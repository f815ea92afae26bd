#include "tools/ArchivedDatabases.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "job/OptionRows.h"
#include "store/Databases.h"
#include "store/ErrorLog.h"

namespace ombrelta::tools {

using store::DbId;

namespace {

const DbId kReopenOrder[] = {DbId::LoadData, DbId::CommTables,  DbId::Names,        DbId::Settings,
                             DbId::Weather,  DbId::WeatherCust, DbId::InternalLoads};
const DbId kCloseOrder[] = {DbId::LoadData, DbId::CommTables,  DbId::Settings,     DbId::Names,
                            DbId::Weather,  DbId::WeatherCust, DbId::InternalLoads};

}  // namespace

const std::array<BackupGroup, 4>& backupGroups()
{
    static const std::array<BackupGroup, 4> groups{{
        {QStringLiteral("Program Setup Files"), QStringLiteral("settings.mdb"),
         {QStringLiteral("settings.mdb"), QStringLiteral("names.mdb")}},
        {QStringLiteral("MJ8 Table Files"), QStringLiteral("commtables.mdb"),
         {QStringLiteral("commtables.mdb"), QStringLiteral("internaloads.mdb")}},
        {QStringLiteral("Job File"), QStringLiteral("loaddata.mdb"), {QStringLiteral("loaddata.mdb")}},
        {QStringLiteral("Weather Bin Data"), QStringLiteral("wbin.mdb"),
         {QStringLiteral("wbin.mdb"), QStringLiteral("wbincust.mdb")}},
    }};
    return groups;
}

QString NormalisedEntryName(const QString& stored)
{
    QString name = stored.toLower();
    // Archives of earlier versions name their entries with a leading backslash.
    if (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name;
}

std::optional<DbId> ArchivedDatabase(const QString& normalisedName)
{
    for (DbId id : kReopenOrder) {
        if (store::dbFileName(id).toLower() == normalisedName)
            return id;
    }
    return std::nullopt;
}

void CloseArchivedDatabases(store::AppContext& ctx)
{
    // A job file kept read-only is worked on in a copy in memory, which holds no file open
    // and the work of the session: it stays, and opening the file again keeps it while the
    // file stands as it was.
    for (DbId id : kCloseOrder) {
        if (!store::HoldsCopyInMemory(ctx.db(id)))
            ctx.db(id).close();
    }
}

bool ReopenArchivedDatabases(store::AppContext& ctx)
{
    bool ok = true;
    for (DbId id : kReopenOrder) {
        const QString password = store::dbInfo(id).passworded ? ctx.ReferencePassword : QString();
        if (store::OpenDB(ctx, ctx.db(id), ctx.dbPath(id), password) == store::OpenResult::Failed)
            ok = false;
        ctx.ui().processEvents();
    }
    store::TellPutBackFiles(ctx);
    try {
        if (ctx.DbWeather.isOpen() && ctx.DbWeatherCust.isOpen())
            store::RebuildBindata(ctx);
    } catch (const store::RuntimeError& e) {
        store::LogError(ctx, e, QStringLiteral("modMain"), QStringLiteral("OpenDB()"));
        ok = false;
    }
    return ok;
}

ArchiveToolWindow::ArchiveToolWindow(store::AppContext& ctx, const QString& form, std::array<bool, 4> groups,
                                     const QString& inProgress)
    : chkBackup(groups), lblInProgress{inProgress, QStringLiteral("Processing file:"), QString(), QString()}, m_ctx(ctx),
      m_form(form)
{
}

bool ArchiveToolWindow::BoxesChecked() const
{
    return std::find(chkBackup.begin(), chkBackup.end(), true) != chkBackup.end();
}

void ArchiveToolWindow::notify()
{
    if (progressChanged)
        progressChanged();
    m_ctx.ui().processEvents();
}

void ArchiveToolWindow::showProgress()
{
    m_cancelRequested = false;
    cmdCancelEnabled = true;
    frameProgressVisible = true;
    pb = 0;
    lblInProgress[2].clear();
    lblInProgress[3].clear();
    notify();
}

void ArchiveToolWindow::cmdCancel_Click()
{
    if (!frameProgressVisible)
        return;
    m_cancelRequested = true;
    cmdCancelEnabled = false;
}

bool ArchiveToolWindow::tellArchiveError(const QString& heading, const ArchiveResult& result)
{
    if (result.ok() || result.code == kArchiveDiskCancelled || result.code == kArchiveAborted
        || result.code == kArchiveSkipped)
        return false;
    const QString crLf = QStringLiteral("\r\n");
    store::WriteErrorLogLine(m_ctx, QString::number(result.code), result.text, QStringLiteral("Archive"), m_form,
                             QStringLiteral("vbtexport_Click(0)"));
    m_ctx.ui().message(heading + crLf + QStringLiteral("Error number: ") + QString::number(result.code) + crLf
                           + QStringLiteral("Error description: ") + result.text,
                       store::MsgIcon::None);
    return true;
}

void ArchiveToolWindow::vbtexport_Click(int index)
{
    // While an archive is read or written the window lets events through, so a key can still
    // reach a button under the progress panel; a second run then would work on closed
    // databases and on the first run's files.
    if (frameProgressVisible)
        return;
    const bool done = store::trap(m_ctx, m_form, QStringLiteral("vbtexport_Click(%1)").arg(index), [&] {
        try {
            button(index);
        } catch (...) {
            frameProgressVisible = false;
            notify();
            throw;
        }
    });
    // Reopening an open database only replaces its handle, so this is safe at any step.
    if (!done && index == 0)
        ReopenArchivedDatabases(m_ctx);
}

void WriteOption(const store::Database& settings, const QString& form, const QString& option, const QString& value1)
{
    if (const std::optional<setup::OptionRow> row = setup::FindOption(settings, form, option))
        settings.exec(QStringLiteral("UPDATE settings SET value1=? WHERE rowid=?"), {value1, row->rowId});
    else
        setup::AddOption(settings, form, option, value1);
}

void DeleteOption(const store::Database& settings, const QString& form, const QString& option)
{
    settings.exec(QStringLiteral("DELETE FROM settings WHERE Form=? AND Option=?"), {form, option});
}

QString FolderOfFile(const QString& path)
{
    QString folder = QFileInfo(path).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString BackupFilter(bool debugMode)
{
    return debugMode ? QStringLiteral("Backup Files (*.tvk)|*.tvk|ZIP Files (*.zip)|*.zip|All Files (*.*)|*.*")
                     : QStringLiteral("Backup Files (*.tvk)|*.tvk");
}

QString RestoreFilter()
{
    // A backup is a zip archive: one renamed, or copied by another tool, restores as well.
    return QStringLiteral("Backup Files (*.tvk *.zip)|*.tvk;*.zip|ZIP Files (*.zip)|*.zip|All Files (*.*)|*.*");
}

}  // namespace ombrelta::tools
