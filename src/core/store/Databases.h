#pragma once

#include <QString>
#include <QStringList>

#include "store/AppContext.h"
#include "store/DbId.h"

namespace ombrelta::store {

enum class OpenResult {
    Opened,    // the file opened and passed its check
    Repaired,  // the file was damaged; a repaired copy took its place, the original is kept
    Failed,    // a message has been shown and the handle holds no database
};

// Opens one program database into its handle. A missing file, a damaged file that cannot be
// repaired, or any other failure shows its message (the latter through LogError) and leaves
// the handle closed: the caller must not go on with it.
OpenResult OpenDB(AppContext& ctx, Database& handle, const QString& path, const QString& password);

// Opens the nine databases in their start order; false at the first one that failed.
bool OpenAllDatabases(AppContext& ctx);

// Compacts eight databases in place (never duct.mdb) and reopens them. Every handle is open
// again afterwards, also when the compaction failed; a file is replaced only by a copy that
// passed its check, so no database is ever left without its file.
bool DBCompact(AppContext& ctx);

// The weather query: the delivered cities followed by the user's own. Made anew on the
// weather handle whenever it is (re)opened, since a view cannot span two files for good.
void RebuildBindata(AppContext& ctx);

// True when the file is an SQLite database that passes its quick integrity check.
bool FileChecksOut(const QString& path);

// Brings an open database up to the schema: creates missing tables and indexes and adds
// missing columns. Returns the added columns as "table.column" (new tables not listed).
QStringList EnsureSchema(const Database& db, QStringList* createdTables = nullptr);

// Creates a database file holding the schema of one program database.
bool CreateDatabaseFile(DbId id, const QString& path, QString* error = nullptr);

// The compaction copy's name: loaddata.mdb -> loaddata-compacted.mdb.
QString compactionCopyPath(const AppContext& ctx, DbId id);

}  // namespace ombrelta::store
