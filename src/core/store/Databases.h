#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "store/AppContext.h"
#include "store/DbId.h"

namespace ombrelta::store {

enum class OpenResult {
    Opened,    // the file opened and passed its check
    Repaired,  // the file was damaged; a repaired copy took its place, the original is kept
    Failed,    // a message has been shown and the handle holds no database
};

// Opens one program database into its handle. A missing, emptied or damaged file of the
// user's, or one that lost a table, is repaired or replaced by its Backup copy when the user
// agrees; otherwise an emptied file or a lost table is made anew before anything reads it
// (the names, own weather cities and duct schedules with the delivered rows), and a missing
// settings, names, own weather cities or duct file is put back as delivered. The triggers
// and views a file of the user's holds are removed, each named in the error log; a job file
// the user keeps read-only is read as it stands into a copy in memory (HoldsCopyInMemory),
// which leaves them out, instead. A reference file is copied again from the delivered files.
// A file that cannot be opened after that, or any other failure, shows its message (the
// latter through LogError) and leaves the handle closed: the caller must not go on with it.
OpenResult OpenDB(AppContext& ctx, Database& handle, const QString& path, const QString& password);

// Where the exit leaves the last good copy of a database: the folder Backup of the data folder.
QString BackupCopyPath(const AppContext& ctx, DbId id);
// Where the exit keeps the Backup copy it replaces, one generation back: Backup/previous.
QString PreviousBackupCopyPath(const AppContext& ctx, DbId id);

// The files that hold what the user typed or chose: the job, settings, names, own weather
// cities and duct schedules. The exit keeps Backup copies of these; a damaged one is repaired
// and its Backup copy offered. The other databases are the program's own reference data,
// which a start copies again from the delivered files when one is missing or damaged.
bool HoldsUserData(DbId id);

// Tells, in one message, which files OpenDB has put back from the delivered files since it
// was last told: the user's own apart from the program's reference files.
void TellPutBackFiles(AppContext& ctx);

// A file the user keeps read-only: its owner may not write it, or this program may not. The
// start names a read-only job file, and opens it read-only, as it stands.
bool FileIsReadOnly(const QString& path);

// What identifies a database file together with the journal the engine keeps beside it while
// it writes: their devices, inodes, sizes and times of last change. A file or journal
// written, removed or put in place since gives another text; empty when the file cannot be
// looked at.
QString StateIdentity(const QString& path);

// A database file as the engine reads it. A journal left beside a file by a program ended
// inside a write is settled by the engine as it opens the file (a hot journal is rolled
// back), which writes the file. Beside a file kept read-only this is done
// instead in a private copy of the file and what lies beside it, and path() names that copy:
// neither the file nor its journal is written, and their modes stay. Otherwise path() is the
// file itself, which the engine settles in place as it opens it.
class SettledFile {
public:
    explicit SettledFile(const QString& path);
    SettledFile(const SettledFile&) = delete;
    SettledFile& operator=(const SettledFile&) = delete;
    const QString& path() const { return m_path; }
    // The file's StateIdentity before anything of it was read.
    const QString& identity() const { return m_identity; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QString m_identity;
};

// Whether the handle works on a copy in memory of its file: a job file kept read-only is
// read whole into memory when it is opened, and nothing written through the handle reaches
// the file. Opened again while the file stands as it was, the copy stays, with what was
// written to it. The handle then names no file: its file is the context's dbPath.
bool HoldsCopyInMemory(const Database& handle);

// What the start says of a database that another program holds locked.
QString InUseMessage(const QString& path);

// Opens the nine databases in their start order; false at the first one that failed. The
// reference files copied again on the way are told once, at the end.
bool OpenAllDatabases(AppContext& ctx);

// Compacts eight databases in place (never duct.mdb) and reopens them. Every handle is open
// again afterwards, also when the compaction failed; a file is replaced only by a copy that
// passed its check, so no database is ever left without its file.
bool DBCompact(AppContext& ctx);

// The weather query: the delivered cities followed by the user's own. Made anew on the
// weather handle whenever it is (re)opened, since a view cannot span two files for good.
void RebuildBindata(AppContext& ctx);

// What the start-up check finds in a database file. The check opens the file for writing,
// as the database engine recovers: a journal left by a program killed inside a commit is
// rolled back first, so a healthy file is never taken for a damaged one. A file kept
// read-only is never opened for writing: its journal is settled in a private copy
// (SettledFile), which the check then reads.
enum class FileState {
    Whole,    // opens and passes its integrity check
    Empty,    // zero bytes: no database at all
    InUse,    // another program holds it locked past the wait
    Damaged,  // not a database, or fails its integrity check
};
FileState CheckDatabaseFile(const QString& path, int busyTimeoutMs = 0);

// True when the file is an SQLite database that passes its quick integrity check.
bool FileChecksOut(const QString& path);

// Copies source to target so that target always names a whole file: the copy is written
// under a temporary name, flushed to disk, and renamed over target in one step. `written`,
// when given, hears the share of the file written (0 to 1) now and then while the copy is
// written and flushed on another thread: the caller's windows go on meanwhile.
bool CopyFileWhole(const QString& source, const QString& target, const std::function<void(double)>& written = {});

// Moves the journal left beside a database file that is about to be replaced to
// keptPath (the name its original is kept under), where it goes on belonging to that
// original; without a kept name it is removed. Left where it was, the engine would play it
// into the file put in the original's place and damage it. False when one stays.
bool SetAsideSideFiles(const QString& path, const QString& keptPath);

// Renames from onto to in one step, replacing to; false when the system refuses.
bool RenameOver(const QString& from, const QString& to);

// Keeps a second name for a file: a hard link where the file system has them, else a copy.
bool KeepAs(const QString& path, const QString& keptPath);
// Off, KeepAs always copies, as on a file system without hard links (a FAT stick, some
// network shares); tests take that path on any disk. On by default.
void SetHardLinksAllowed(bool allowed);

// Flushes a file, or a folder's list of names, to disk.
bool SyncFile(const QString& path);
// Called by SyncFile with each path before it flushes it; a hook that returns false stands in
// for a disk that fails the flush. Tests watch the order of flushes with it; the program
// installs none.
using SyncHook = bool (*)(const QString& path);
void SetSyncHook(SyncHook hook);
// Called with the engine's copy of a damaged file before the repair judges it. Tests stand in
// with it for an engine whose copy differs from what the file's pages hold; the program
// installs none.
using QuickCopyHook = void (*)(const QString& copyPath);
void SetQuickCopyHook(QuickCopyHook hook);

// Called after each step that writes, renames, links or removes a database file during a
// repair, a compaction or the exit copies, and ("read into memory") after a job file kept
// read-only has been read into its copy in memory. A crash test installs a hook that ends the
// process at a chosen step; the program installs none.
using FileStepHook = void (*)(const char* step);
void SetFileStepHook(FileStepHook hook);
void FileStep(const char* step);

// Brings an open database up to the schema: creates missing tables and indexes and adds
// missing columns. Returns the added columns as "table.column" (new tables not listed). Rows
// that would break a unique index are renumbered first and listed in renumbered.
QStringList EnsureSchema(const Database& db, QStringList* createdTables = nullptr, QStringList* renumbered = nullptr);

// Creates a database file holding the schema of one program database.
bool CreateDatabaseFile(DbId id, const QString& path, QString* error = nullptr);

// The compaction copy's name: loaddata.mdb -> loaddata-compacted.mdb.
QString compactionCopyPath(const AppContext& ctx, DbId id);

}  // namespace ombrelta::store
