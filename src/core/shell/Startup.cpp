#include "shell/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>

#include "job/Jobs.h"
#include "job/OptionRows.h"
#include "shell/CheckTables.h"
#include "store/Databases.h"
#include "store/ErrorLog.h"
#include "store/FileSwap.h"
#include "job/NodeIds.h"

namespace ombrelta::shell {

using namespace ombrelta::store;

int VersionMajor()
{
    return OMBRELTA_VERSION_MAJOR;
}

QString VersionText()
{
    return QStringLiteral("%1.%2.%3").arg(OMBRELTA_VERSION_MAJOR).arg(OMBRELTA_VERSION_MINOR).arg(OMBRELTA_VERSION_PATCH);
}

QString ResolveDataFolder()
{
    QString base = qEnvironmentVariable("OMBRELTA_DATA_BASE");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Z_Databases_Tavik_DoNotDelete/Ombrelta-%1").arg(VersionMajor()));
}

QString DeliveredDataFolder()
{
    const QString overridden = qEnvironmentVariable("OMBRELTA_DELIVERED_DATA");
    if (!overridden.isEmpty())
        return overridden;
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {QDir(appDir).filePath(QStringLiteral("data")),
                                    QDir(appDir).filePath(QStringLiteral("../share/ombrelta/data"))};
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(QDir(candidate).filePath(QStringLiteral("loaddata.mdb"))))
            return QDir::cleanPath(candidate);
    }
    return QDir::cleanPath(candidates.front());
}

namespace {

// A file of the data folder by name, letters compared without regard to case; empty when none.
QString findByName(const QString& folder, const QString& name)
{
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    for (const QString& entry : QDir(folder).entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    }
    return QString();
}

bool processRunning(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

bool folderWritable(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QFile probe(QDir(folder).filePath(QStringLiteral(".ombrelta-write-test")));
    const bool ok = probe.open(QIODevice::WriteOnly | QIODevice::Truncate);
    probe.close();
    probe.remove();
    return ok;
}

}  // namespace

namespace {

// Copies one delivered file into the data folder unless a file of that name (in any letter
// case) is there already. Nothing when the program was delivered without it. False, with the
// reason, when the copy fails.
bool installDeliveredFile(const QString& dataFolder, const QString& deliveredFolder, const QString& name, bool* copied,
                          QString* error)
{
    *copied = false;
    const QString target = QDir(dataFolder).filePath(name);
    if (!findByName(dataFolder, name).isEmpty())
        return true;
    const QString source = QDir(deliveredFolder).filePath(name);
    if (!QFileInfo::exists(source))
        return true;  // the start then names a missing database
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Copied under a temporary name first, so a failed copy never looks like a database.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(source, partial) || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("Cannot copy ") + source + QStringLiteral(" to ") + target;
        return false;
    }
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::ReadOther);
    *copied = true;
    return true;
}

// The help files delivered with the databases: the zone editor's help page and the user
// manual. Unlike the databases they are put back whenever they are missing.
const QStringList kHelpFiles{QStringLiteral("rtf/zoneinfo1.rtf"), QStringLiteral("Ombrelta_Manual.pdf")};

// A help file is the program's, never the user's: one left by an earlier delivery (a copy that
// differs from the delivered one) gives way to the delivered one, as an installer would
// replace it. Should the old copy not go, it stays and the start goes on.
bool installHelpFile(const QString& dataFolder, const QString& deliveredFolder, const QString& name, QString* error)
{
    const QString existing = findByName(QFileInfo(QDir(dataFolder).filePath(name)).absolutePath(), QFileInfo(name).fileName());
    const QString source = QDir(deliveredFolder).filePath(name);
    if (!existing.isEmpty() && QFileInfo::exists(source)) {
        QFile mine(existing);
        QFile delivered(source);
        const bool same = mine.open(QIODevice::ReadOnly) && delivered.open(QIODevice::ReadOnly)
                          && mine.size() == delivered.size() && mine.readAll() == delivered.readAll();
        mine.close();
        if (same || !QFile::remove(existing))
            return true;
    }
    bool copied = false;
    return installDeliveredFile(dataFolder, deliveredFolder, name, &copied, error);
}

}  // namespace

bool InstallMissingDatabases(const QString& dataFolder, const QString& deliveredFolder, QString* error,
                             std::vector<DbId>* installed)
{
    if (!QDir().mkpath(dataFolder)) {
        if (error)
            *error = QStringLiteral("Cannot create the data folder ") + dataFolder;
        return false;
    }
    for (const DbFileInfo& info : dbFiles()) {
        bool copied = false;
        if (!installDeliveredFile(dataFolder, deliveredFolder, QString::fromLatin1(info.fileName), &copied, error))
            return false;
        if (copied && installed)
            installed->push_back(info.id);
    }
    return true;
}

bool IsFirstStart(const QString& dataFolder)
{
    for (DbId id : {DbId::LoadData, DbId::Settings, DbId::Names}) {
        if (!findByName(dataFolder, dbFileName(id)).isEmpty())
            return false;
    }
    return true;
}

QString InterruptedRestoreMessage(const InterruptedSwap& swap)
{
    const QString files = swap.names.join(QStringLiteral(", "));
    switch (swap.end) {
    case SwapEnd::Finished:
        return QStringLiteral("Ombrelta was ended in the middle of a restore. The restore has now been finished: ") + files
            + QStringLiteral(" hold what the backup archive holds.");
    case SwapEnd::Undone:
        return QStringLiteral("Ombrelta was ended in the middle of a restore, and the restore could not be finished. It "
                              "has been undone: ")
            + files + QStringLiteral(" hold what they held before the restore.");
    case SwapEnd::Failed:
        return QStringLiteral("Ombrelta was ended in the middle of a restore, and the files ") + files
            + QStringLiteral(" could not be put in order. Make sure the data folder can be written, then start again.");
    case SwapEnd::SetAside:
        return QStringLiteral("The data folder holds a note of an unfinished restore that does not match its files. "
                              "Nothing was changed")
            + (swap.setAsideAs.isEmpty() ? QStringLiteral(".")
                                         : QStringLiteral("; the note was set aside as ") + swap.setAsideAs + QLatin1Char('.'));
    case SwapEnd::None:
        break;
    }
    return QString();
}

bool PrepareDataFolder(AppContext& ctx, const QString& deliveredFolder, QString* error)
{
    ctx.installedThisRun = {};
    ctx.DeliveredFolder = deliveredFolder;
    // A restore cut off midway is finished or undone before any database is looked at.
    const InterruptedSwap swap = FinishInterruptedSwap(ctx.DataFolder);
    if (swap.end == SwapEnd::Failed) {
        if (error)
            *error = InterruptedRestoreMessage(swap);
        return false;
    }
    if (swap.end != SwapEnd::None)
        ctx.ui().message(InterruptedRestoreMessage(swap), MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
    for (const QString& help : kHelpFiles) {
        if (!installHelpFile(ctx.DataFolder, deliveredFolder, help, error))
            return false;
    }
    if (!IsFirstStart(ctx.DataFolder))
        return true;
    std::vector<DbId> installed;
    const bool ok = InstallMissingDatabases(ctx.DataFolder, deliveredFolder, error, &installed);
    for (DbId id : installed)
        ctx.installedThisRun[static_cast<std::size_t>(id)] = true;
    return ok;
}

InstanceLock TakeInstanceLock(const QString& dataFolder)
{
    InstanceLock result;
    if (!folderWritable(dataFolder)) {
        result.outcome = LockOutcome::FolderUnwritable;
        return result;
    }
    auto lock = std::make_unique<QLockFile>(QDir(dataFolder).filePath(QStringLiteral("ombrelta.lock")));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::PermissionError) {
            result.outcome = LockOutcome::FolderUnwritable;
            return result;
        }
        // A lock is taken over when its owner is not running here, or when it does not say
        // who its owner is (an empty or scrambled file, one from another computer): the data
        // folder lies on this computer, so no program elsewhere can be using it.
        qint64 pid = 0;
        QString host;
        QString app;
        const bool readable = lock->getLockInfo(&pid, &host, &app);
        const bool stale = !readable || host != QSysInfo::machineHostName() || !processRunning(pid);
        if (!stale || !lock->removeStaleLockFile() || !lock->tryLock(0)) {
            result.outcome = LockOutcome::HeldByOther;
            return result;
        }
    }
    result.outcome = LockOutcome::Acquired;
    result.lock = std::move(lock);
    return result;
}

std::unique_ptr<QLockFile> AcquireInstanceLock(const QString& dataFolder)
{
    return TakeInstanceLock(dataFolder).lock;
}

QString UnwritableFolderMessage(const QString& dataFolder)
{
    return QStringLiteral("The data folder ") + dataFolder
        + QStringLiteral(" cannot be written. Ombrelta keeps its databases there; make the folder writable, then start "
                         "again.");
}

QString SecondInstanceMessage()
{
    return QStringLiteral("You cannot run more than one instance of the ") + programTitle()
        + QStringLiteral(" program at once.");
}

void ReadStartSwitches(AppContext& ctx)
{
    struct Switch {
        const char* option;
        const char* fallback;
        bool* copy;
    };
    const Switch switches[] = {
        {"AutoPeak", "1", &ctx.SettingAutoPeak},
        {"OctoberFlag", "0", &ctx.SettingOctoberFlag},
        {"WinterHumidLoad", "0", &ctx.SettingWinterHumidLoad},
    };
    for (const Switch& s : switches) {
        const QString name = QString::fromLatin1(s.option);
        const std::optional<setup::OptionRow> row = setup::FindOption(ctx.DbSettings, QStringLiteral("frmSetup"), name);
        if (!row) {
            setup::AddOption(ctx.DbSettings, QStringLiteral("frmSetup"), name, QString::fromLatin1(s.fallback));
            *s.copy = QString::fromLatin1(s.fallback) == QLatin1String("1");
        } else {
            *s.copy = setup::IsSwitchOn(row->value1);
        }
    }
}

void ReadCommandLine(AppContext& ctx, const QString& commandLine)
{
    ctx.DebugMode = false;
    if (commandLine.contains(QStringLiteral("/debugno"), Qt::CaseSensitive)) {
        ctx.ui().message(QStringLiteral("Debugging mode disabled by command line argument."), MsgIcon::None,
                         MsgButtons::Ok, programTitle());
    }
}

bool StartProgram(AppContext& ctx, const QString& commandLine)
{
    ctx.RequiredEntryFlag = false;
    if (ctx.DataFolder.isEmpty())
        ctx.DataFolder = ResolveDataFolder();
    if (!OpenAllDatabases(ctx))
        return false;
    // A job file kept read-only is worked on in a copy in memory: the user hears once what
    // that allows and what not.
    if (HoldsCopyInMemory(ctx.DbLoadData))
        ctx.ui().message(ReadOnlyJobFileMessage(ctx.dbPath(DbId::LoadData)), MsgIcon::Exclamation, MsgButtons::Ok,
                         programTitle());
    try {
        // A settings file that has lost its tables gets them before anything is read from it.
        if (!ctx.DbSettings.tableExists(QStringLiteral("settings")))
            EnsureSchema(ctx.DbSettings);
        ReadStartSwitches(ctx);
    } catch (const RuntimeError& e) {
        LogError(ctx, e, QStringLiteral("modMain"), QStringLiteral("StartProgram()"));
    }
    CheckTables(ctx);
    try {
        RebuildBindata(ctx);
    } catch (const RuntimeError& e) {
        LogError(ctx, e, QStringLiteral("modMain"), QStringLiteral("StartProgram()"));
    }
    ReadCommandLine(ctx, commandLine);
    return true;
}

void DeleteWorkingRows(AppContext& ctx, Progress* progress)
{
    const char* const tables[] = {"Nodes", "Custdata", "IVDSettings", "IVDAreas", "IntLoads"};
    // A big job's rows go a few hundred at a time, the bar following the rows: one statement
    // for the thousands of rows of a big building would hold the windows dead while it ran.
    constexpr int kRowsAtOnce = 500;
    const int rows = JobRowCount(ctx, workingJob());
    ProgressStep step(progress, QStringLiteral("Closing the job..."), rows + 1);
    int done = 0;
    Transaction tx(ctx.DbLoadData);
    for (const char* table : tables) {
        const QString deleteSome = QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1 WHERE job=? LIMIT %2)")
                                       .arg(QString::fromLatin1(table))
                                       .arg(kRowsAtOnce);
        for (int deleted = kRowsAtOnce; deleted == kRowsAtOnce;) {
            deleted = ctx.DbLoadData.execAffected(deleteSome, {workingJob()});
            done += deleted;
            step.advance(std::min(done, rows));
        }
    }
    tx.commit();
    step.advance(rows + 1);
}

void CloseAndBackUp(AppContext& ctx, Progress* progress)
{
    for (DbId id : {DbId::LoadData, DbId::CommTables, DbId::Names, DbId::Settings, DbId::Weather, DbId::InternalLoads})
        ctx.db(id).close();
    ctx.ui().processEvents();
    if (ctx.DataFolder.isEmpty())
        return;
    QDir().mkpath(QFileInfo(PreviousBackupCopyPath(ctx, DbId::LoadData)).absolutePath());
    int files = 0;
    for (const DbFileInfo& info : dbFiles())
        files += HoldsUserData(info.id) ? 1 : 0;
    // Each file is checked, its last copy kept one generation back, and it is copied: a share
    // of the bar each, the copies' shares filling as they are written.
    constexpr int kShare = 100;
    ProgressStep step(progress, QStringLiteral("Copying your files to the folder Backup..."), 3 * kShare * files);
    int done = -3 * kShare;
    for (const DbFileInfo& info : dbFiles()) {
        const DbId id = info.id;
        const auto slot = static_cast<std::size_t>(id);
        if (!HoldsUserData(id))
            continue;
        done += 3 * kShare;
        step.advance(done);
        const auto filling = [&step](int from) {
            return [&step, from](double written) { step.advance(from + static_cast<int>(written * kShare)); };
        };
        // Only a file that passed the full check at this start, and was not made, installed,
        // restored or repaired in this run, may take the place of the last good copy. Where
        // there is no copy yet, any whole file is better than none: the work of the first day
        // gets one too.
        const QString target = BackupCopyPath(ctx, id);
        if (QFileInfo::exists(target) && (!ctx.backupWorthy[slot] || ctx.failedCheckAtStart[slot]))
            continue;
        // A file kept read-only is copied as the engine reads it, with a journal left beside
        // it settled, never as its bytes alone stand.
        const SettledFile source(ctx.dbPath(id));
        if (!FileChecksOut(source.path()))
            continue;
        step.advance(done + kShare);
        // The copy it replaces stays one generation back; every name holds a whole file at
        // every step.
        const QString older = PreviousBackupCopyPath(ctx, id);
        if (QFileInfo::exists(target) && !CopyFileWhole(target, older, filling(done + kShare)))
            continue;
        step.advance(done + 2 * kShare);
        if (CopyFileWhole(source.path(), target, filling(done + 2 * kShare))) {
            // A copy takes the mode of its file: copies of a file kept read-only stay the
            // program's own to replace, and to put back in the file's place.
            for (const QString& copy : {target, older}) {
                if (QFileInfo::exists(copy))
                    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            }
        }
    }
}

QString ReadOnlyJobFileMessage(const QString& path)
{
    return QStringLiteral("The job database ") + path
        + QStringLiteral(" is read-only. You can open, view, report, print and export every saved job, and change the job "
                         "you work on for this session; but nothing reaches the file: jobs cannot be saved, deleted or "
                         "copied, and what you change is gone when you exit. To work as usual, make the file writable, "
                         "then start again.");
}


}  // namespace ombrelta::shell
