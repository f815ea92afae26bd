#pragma once

#include <memory>
#include <vector>

#include <QLockFile>
#include <QString>
#include <QStringList>

#include "store/AppContext.h"
#include "store/FileSwap.h"
#include "store/Progress.h"

namespace ombrelta::shell {

// The program's major version, which names its data folder.
int VersionMajor();
QString VersionText();

// The user's data location + "Z_Databases_Tavik_DoNotDelete/Ombrelta-" + major version.
// OMBRELTA_DATA_BASE replaces the user's data location (tests, portable installs).
QString ResolveDataFolder();

// Where the delivered database files were installed with the program.
// OMBRELTA_DELIVERED_DATA overrides.
QString DeliveredDataFolder();

// The first start, as an installer would: copies each delivered database the data folder
// lacks (names compared without regard to case). Files already there are never touched.
// False when the folder cannot be made or a file cannot be copied.
bool InstallMissingDatabases(const QString& dataFolder, const QString& deliveredFolder, QString* error = nullptr,
                             std::vector<store::DbId>* installed = nullptr);

// True while the data folder holds none of the job, settings and names files.
bool IsFirstStart(const QString& dataFolder);

// Before the databases open: a restore cut off midway is finished or undone, and the user is
// told which. At the first start the delivered files are installed (and marked, so that their
// exit copies replace no Backup copy); at every later start none of the user's files is
// installed, so that OpenDB reports a missing or emptied one and offers its Backup copy
// first. The delivered folder is kept for OpenDB, which copies the program's reference files
// again from it, and puts a missing settings, names, own weather cities or duct file back as
// delivered when no Backup copy takes its place. False, with the reason, when the data folder
// cannot be put in order.
bool PrepareDataFolder(store::AppContext& ctx, const QString& deliveredFolder, QString* error = nullptr);

// What the start says of a restore it found cut off.
QString InterruptedRestoreMessage(const store::InterruptedSwap& swap);

// The lock that refuses a second instance. A lock whose owner is not running, or that does
// not say who owns it, is taken over.
enum class LockOutcome { Acquired, HeldByOther, FolderUnwritable };
struct InstanceLock {
    LockOutcome outcome = LockOutcome::HeldByOther;
    std::unique_ptr<QLockFile> lock;
};
InstanceLock TakeInstanceLock(const QString& dataFolder);
// Empty unless acquired.
std::unique_ptr<QLockFile> AcquireInstanceLock(const QString& dataFolder);
QString UnwritableFolderMessage(const QString& dataFolder);
QString SecondInstanceMessage();

// The start routine after the single-instance test: the nine databases, the three switches,
// CheckTables, the weather query and the command line. False when a database could not be
// opened; its message has been shown and the program must end.
bool StartProgram(store::AppContext& ctx, const QString& commandLine);

// The three switches, each added with its default when missing.
void ReadStartSwitches(store::AppContext& ctx);

// "/debugno" anywhere in the command line (letters compared exactly) is announced; trapping
// stays on in every case.
void ReadCommandLine(store::AppContext& ctx, const QString& commandLine);

// Deletes the working rows of the five job tables, in one transaction, showing its progress
// a few hundred rows at a time.
void DeleteWorkingRows(store::AppContext& ctx, store::Progress* progress = nullptr);

// The database half of leaving the program: closes the handles, then copies each file of the
// user's (job, settings, names, own weather cities, duct schedules) into the folder Backup,
// keeping the copy it replaces in Backup/previous. A file that failed its check when it was
// opened this run, or was installed, put back or repaired in it, is not copied over the last
// good copy; where there is no copy yet, every whole file is copied. Every failure is passed
// over. The copies are left writable by their owner, whatever the mode of their file. The
// checks and copies show their progress, file by file, each copy as it is written.
void CloseAndBackUp(store::AppContext& ctx, store::Progress* progress = nullptr);

// What the start tells of a job file kept read-only: what the user can do with it, and what not.
QString ReadOnlyJobFileMessage(const QString& path);

}  // namespace ombrelta::shell
