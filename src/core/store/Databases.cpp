#include "store/Databases.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "store/PageRecovery.h"
#include "store/Schema.h"
#include "store/TableNames.h"

namespace ombrelta::store {

namespace {

std::atomic<int> g_scratchCounter{0};
FileStepHook g_fileStepHook = nullptr;
SyncHook g_syncHook = nullptr;
QuickCopyHook g_quickCopyHook = nullptr;
bool g_hardLinks = true;

// A short-lived connection of its own, for checks and repairs.
class ScratchConnection {
public:
    ScratchConnection(const QString& path, bool readOnly, int busyTimeoutMs = 0)
        : m_name(QStringLiteral("ombrelta-scratch-%1").arg(++g_scratchCounter))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        QStringList options{QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs)};
        if (readOnly)
            options << QStringLiteral("QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options.join(QLatin1Char(';')));
        m_open = db.open() && HardenConnection(db);
    }
    ~ScratchConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};

// What the engine keeps beside a database file while it writes: the rollback journal. (The
// program's files never use a write-ahead log.)
const char* const kSideSuffixes[] = {"-journal"};

}  // namespace

bool SetAsideSideFiles(const QString& path, const QString& keptPath)
{
    bool ok = true;
    for (const char* suffix : kSideSuffixes) {
        const QString side = path + QLatin1String(suffix);
        if (!QFileInfo::exists(side))
            continue;
        if (keptPath.isEmpty()) {
            ok = QFile::remove(side) && ok;
        } else {
            QFile::remove(keptPath + QLatin1String(suffix));
            ok = RenameOver(side, keptPath + QLatin1String(suffix)) && ok;
        }
    }
    return ok;
}

namespace {

const DbId kCompactOrder[] = {DbId::LoadData, DbId::Settings,    DbId::Names, DbId::CommTables,
                              DbId::Weather,  DbId::WeatherCust, DbId::Flags, DbId::InternalLoads};
const DbId kReopenOrder[] = {DbId::LoadData, DbId::CommTables,  DbId::Names, DbId::Settings,
                             DbId::Weather,  DbId::WeatherCust, DbId::Flags, DbId::InternalLoads};

QString passwordFor(const AppContext& ctx, DbId id)
{
    return dbInfo(id).passworded ? ctx.ReferencePassword : QString();
}

// The database engine's primary result code of a failed statement (busy, locked, corrupt...).
int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;

struct TableRecovery {
    QString table;
    qint64 recovered = 0;
    qint64 held = -1;    // what the damaged file said it held; -1 when it could not tell
    qint64 backup = -1;  // what the Backup copy holds; -1 without a sound copy
    qint64 unproven = 0; // rows found that nothing proved still in use: left out
};

// The rows of a table of the program's schema; -1 when the file holds no table of that name.
// A view of that name is never read: its text could run for ever.
qint64 countRows(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    q.addBindValue(table);
    if (!q.exec() || !q.next())
        return -1;
    if (!q.exec(QStringLiteral("SELECT count(*) FROM main.") + quoteId(table)) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

struct Recovery {
    bool ok = false;
    bool headerLost = false;  // see PageRead
    std::vector<TableRecovery> tables;
    QStringList unknownTables;  // see PageRead
};

// Whether a file passes the engine's full integrity check, which also holds every index
// against its table's rows.
bool passesFullCheck(const QString& path)
{
    ScratchConnection conn(path, true);
    QSqlQuery q(conn.db());
    return conn.isOpen() && q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()
        && q.value(0).toString() == QLatin1String("ok");
}

// Every table of the schema that the file holds was read whole from its pages, and the file
// holds no table of its own: only then may the engine copy the file as it stands.
bool readWhole(const PageRead& read)
{
    if (!read.unknownTables.isEmpty() || read.headerLost)
        return false;
    return std::all_of(read.tables.begin(), read.tables.end(), [](const PageTable& t) { return !t.inFile || t.whole; });
}

// The quick way, for a file whose tables all read whole from its pages (its damage lies in
// an index or the list of freed pages): the engine copies it. The copy must then pass the
// full check, since the engine copies an index as it stands, and hold just the rows the pages
// gave, a check of the page reader against the engine; else the rows go by the pages.
bool vacuumInto(const PageRead& read, const QString& damagedPath, const QString& targetPath, Recovery& result)
{
    {
        ScratchConnection source(damagedPath, true);
        if (!source.isOpen())
            return false;
        QSqlQuery vacuum(source.db());
        vacuum.prepare(QStringLiteral("VACUUM INTO ?"));
        vacuum.addBindValue(targetPath);
        if (!vacuum.exec())
            return false;
    }
    if (g_quickCopyHook)
        g_quickCopyHook(targetPath);
    if (!passesFullCheck(targetPath))
        return false;
    ScratchConnection copy(targetPath, true);
    for (const PageTable& table : read.tables) {
        if (!table.inFile)
            continue;
        if (countRows(copy.db(), table.name) != table.held)
            return false;
        result.tables.push_back({table.name, table.held, table.held});
    }
    return true;
}

// Row by row from the file's pages into a file made from the program's schema: the way round
// a table list that cannot be read and pages that are lost.
bool pagesInto(DbId id, const PageRead& read, const QString& targetPath, Recovery& result)
{
    if (!CreateDatabaseFile(id, targetPath))
        return false;
    ScratchConnection target(targetPath, false);
    if (!target.isOpen())
        return false;
    QSqlDatabase out = target.db();
    out.transaction();
    bool anyRow = false;
    bool anyUnproven = false;
    bool allKnownEmpty = true;
    for (const PageTable& table : read.tables) {
        const TableDef* def = findTable(id, table.name);
        // The file's columns that the program knows, by their place in the file's rows.
        std::vector<std::pair<int, QString>> known;
        for (int i = 0; i < table.columns.size(); ++i) {
            if (const ColumnDef* column = def && !table.columns[i].isEmpty() ? def->column(table.columns[i]) : nullptr)
                known.emplace_back(i, column->name);
        }
        TableRecovery recovery{table.name, 0, table.held};
        recovery.unproven = table.unproven;
        // Rows written before a column was added hold fewer fields; the columns they lack
        // take their defaults, as they did in the damaged file.
        std::map<int, QSqlQuery> inserts;
        for (const PageRow& row : table.rows) {
            const int fields = static_cast<int>(row.values.size());
            auto insert = inserts.find(fields);
            if (insert == inserts.end()) {
                QStringList names{QStringLiteral("rowid")};
                QStringList marks{QStringLiteral("?")};
                for (const auto& [place, name] : known) {
                    if (place < fields) {
                        names << quoteId(name);
                        marks << QStringLiteral("?");
                    }
                }
                QSqlQuery q(out);
                q.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                              .arg(quoteId(table.name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
                insert = inserts.emplace(fields, q).first;
            }
            QSqlQuery& q = insert->second;
            int bound = 0;
            q.bindValue(bound++, row.rowid);
            for (const auto& [place, name] : known) {
                if (place < fields)
                    q.bindValue(bound++, row.values[place]);
            }
            if (q.exec() && q.numRowsAffected() == 1)
                ++recovery.recovered;
        }
        anyRow = anyRow || recovery.recovered > 0;
        anyUnproven = anyUnproven || recovery.unproven > 0;
        allKnownEmpty = allKnownEmpty && table.held == 0;
        result.tables.push_back(recovery);
    }
    out.commit();
    // Rows that were read but not proven still make a file worth a report: it tells how many,
    // and offers the Backup copy where that holds more.
    return anyRow || anyUnproven || allKnownEmpty;
}

// Copies what can be read of a damaged file into a new one. Fails when nothing at all could
// be read of a file that held rows, and when the file's pages claim more than it can hold.
Recovery recoverInto(DbId id, const QString& damagedPath, const QString& targetPath)
{
    Recovery result;
    QFile::remove(targetPath);
    const PageRead read = ReadTablesFromPages(id, damagedPath);
    result.headerLost = read.headerLost;
    result.unknownTables = read.unknownTables;
    if (read.pastRepair)
        return result;
    if (readWhole(read) && vacuumInto(read, damagedPath, targetPath, result)) {
        result.ok = true;
        return result;
    }
    result.tables.clear();
    QFile::remove(targetPath);
    result.ok = pagesInto(id, read, targetPath, result);
    if (!result.ok)
        QFile::remove(targetPath);
    return result;
}

// A name read from a damaged file, short enough for a message.
QString shownName(const QString& name)
{
    constexpr int kLongest = 40;
    QString shown = name.size() > kLongest ? name.left(kLongest) + QStringLiteral("...") : name;
    for (QChar& c : shown) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    return shown;
}

// The procedure the error log names for what opening a database records.
QString openProcedure(const Database& handle, const QString& path)
{
    return QStringLiteral("OpenDB(") + handle.handleName() + QStringLiteral(", ") + path + QStringLiteral(")");
}

// Names read from a file, as many as a message can take: the first ten, then how many more.
QString namesForMessage(const QStringList& names)
{
    constexpr int kNamed = 10;
    QStringList shown;
    for (const QString& name : names.mid(0, kNamed))
        shown << shownName(name);
    if (names.size() > kNamed)
        shown << QStringLiteral("and %1 more").arg(names.size() - kNamed);
    return shown.join(QStringLiteral(", "));
}

// What a table held, counted, in the user's words, as the first words of a sentence.
QString countedSentenceStart(DbId id, const QString& table, const QString& count, qint64 n)
{
    QString words = CountedContents(id, table, count, n);
    if (words.isEmpty())
        words = table + QStringLiteral(": ") + count + (n == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
    words[0] = words[0].toUpper();
    return words;
}

QString repairReport(DbId id, const QString& path, const QString& keptPath, const Recovery& recovery)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    QStringList lines{QStringLiteral("The database ") + path
                      + QStringLiteral(" was damaged. A repaired copy has taken its place.")};
    QStringList lost;
    for (const TableRecovery& t : recovery.tables) {
        if (t.held >= 0 && t.recovered == t.held)
            continue;
        const QString recovered = locale.toString(t.recovered);
        if (t.held >= 0 && t.recovered > t.held)
            lost << countedSentenceStart(id, t.table, recovered, t.recovered)
                    + QStringLiteral(" recovered, though the file held %1.").arg(locale.toString(t.held));
        else if (t.held >= 0)
            lost << countedSentenceStart(id, t.table, recovered + QStringLiteral(" of ") + locale.toString(t.held), t.held)
                    + QStringLiteral(" recovered.");
        else if (t.backup >= 0)
            lost << countedSentenceStart(id, t.table, recovered, t.recovered)
                    + QStringLiteral(" recovered; the file could not tell how many it held, and the Backup copy holds %1.")
                          .arg(locale.toString(t.backup));
        else
            lost << countedSentenceStart(id, t.table, recovered, t.recovered)
                    + QStringLiteral(" recovered; the file could not tell how many it held.");
        if (t.unproven > 0)
            lost << countedSentenceStart(id, t.table, locale.toString(t.unproven), t.unproven)
                    + QStringLiteral(" could not be proven still in use (they lay on pages the file no longer links to) "
                                     "and were left out.");
    }
    if (lost.isEmpty())
        lines << QStringLiteral("Everything the file held was recovered.");
    else
        lines << lost << QStringLiteral("Everything else was recovered.");
    // Named, not read: their rows are nothing the program uses.
    if (!recovery.unknownTables.isEmpty())
        lines << QStringLiteral("Tables that are not Ombrelta's were left out: ") + namesForMessage(recovery.unknownTables)
                + QLatin1Char('.');
    lines << QStringLiteral("The damaged file is kept as ") + keptPath + QStringLiteral(".");
    return lines.join(QLatin1Char('\n'));
}

void reportRepairFailed(AppContext& ctx, const QString& path)
{
    ctx.ui().message(QStringLiteral("Error: database ") + path
                         + QStringLiteral(" corrupted, automatic repair failed! Please call technical support."),
                     MsgIcon::Critical, MsgButtons::Ok, programTitle());
}

// Puts a checked copy in the place of a database file by one rename, so the file's name
// always holds a whole database. keepOriginalAs keeps the original under a second name. A
// copy the disk cannot flush is not put in place: the file stays as it was.
bool swapInCopy(const QString& copyPath, const QString& path, const QString& keepOriginalAs = QString())
{
    if (!SyncFile(copyPath))
        return false;
    if (!keepOriginalAs.isEmpty()) {
        if (!QFileInfo::exists(keepOriginalAs) && !KeepAs(path, keepOriginalAs))
            return false;
        FileStep("keep original");
    }
    if (!SetAsideSideFiles(path, keepOriginalAs))
        return false;
    if (!RenameOver(copyPath, path))
        return false;
    FileStep("copy in place");
    return true;
}

}  // namespace

bool SyncFile(const QString& path)
{
    if (g_syncHook && !g_syncHook(path))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool KeepAs(const QString& path, const QString& keptPath)
{
    QFile::remove(keptPath);
    if (g_hardLinks && ::link(QFile::encodeName(path).constData(), QFile::encodeName(keptPath).constData()) == 0)
        return true;
    return QFile::copy(path, keptPath);
}

void SetSyncHook(SyncHook hook)
{
    g_syncHook = hook;
}

void SetQuickCopyHook(QuickCopyHook hook)
{
    g_quickCopyHook = hook;
}

void SetHardLinksAllowed(bool allowed)
{
    g_hardLinks = allowed;
}

void SetFileStepHook(FileStepHook hook)
{
    g_fileStepHook = hook;
}

void FileStep(const char* step)
{
    if (g_fileStepHook)
        g_fileStepHook(step);
}

bool RenameOver(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

namespace {

// Copies source to the new file `copy` with the source's permissions, as QFile::copy gives
// them, and flushes it to the disk, on a thread of its own, telling `written` the share of the
// file copied every few hundredths of a second meanwhile, so that the windows go on while a big
// file is written.
bool copyWatched(const QString& source, const QString& copy, const std::function<void(double)>& written)
{
    QFile in(source);
    QFile out(copy);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const qint64 size = in.size();
    std::atomic<qint64> done{0};
    std::future<bool> copying = std::async(std::launch::async, [&] {
        QByteArray part(1024 * 1024, Qt::Uninitialized);
        for (;;) {
            const qint64 read = in.read(part.data(), part.size());
            if (read == 0)
                break;
            if (read < 0 || out.write(part.constData(), read) != read)
                return false;
            done += read;
        }
        const bool flushed = out.flush();
        out.close();
        return flushed && QFile::setPermissions(copy, in.permissions()) && SyncFile(copy);
    });
    while (copying.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        written(size > 0 ? std::min(1.0, double(done) / double(size)) : 1.0);
    return copying.get();
}

}  // namespace

bool CopyFileWhole(const QString& source, const QString& target, const std::function<void(double)>& written)
{
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    // A copy the disk cannot flush does not take the target's name: the target stays as it was.
    const bool whole = written ? copyWatched(source, partial, written) : QFile::copy(source, partial) && SyncFile(partial);
    if (!whole) {
        QFile::remove(partial);
        return false;
    }
    FileStep("copy written");
    if (!RenameOver(partial, target)) {
        QFile::remove(partial);
        return false;
    }
    FileStep("copy in place");
    return true;
}

FileState CheckDatabaseFile(const QString& path, int busyTimeoutMs)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileState::Damaged;
    if (info.size() == 0)
        return FileState::Empty;
    // Opened for writing where the file allows it: only such a connection rolls back a
    // journal left by a program killed inside a commit. A file kept read-only is not written
    // even where its mode would not stop this program (the system's administrator): its
    // journal is rolled back in a private copy, which is checked instead.
    const bool readOnly = FileIsReadOnly(path);
    const SettledFile settled(path);
    ScratchConnection conn(settled.path(), readOnly, busyTimeoutMs);
    if (!conn.isOpen())
        return FileState::Damaged;
    QSqlQuery q(conn.db());
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
        const int code = primaryCode(q.lastError());
        return code == kSqliteBusy || code == kSqliteLocked ? FileState::InUse : FileState::Damaged;
    }
    return q.value(0).toString() == QLatin1String("ok") ? FileState::Whole : FileState::Damaged;
}

bool FileChecksOut(const QString& path)
{
    return CheckDatabaseFile(path) == FileState::Whole;
}

QString compactionCopyPath(const AppContext& ctx, DbId id)
{
    QString name = dbFileName(id).toLower();
    name.replace(QStringLiteral(".mdb"), QStringLiteral("-compacted.mdb"));
    return ctx.dataPath(name);
}

namespace {

struct StoredCode {
    QString type;  // "trigger" or "view"
    QString name;
};

// The triggers and views a database file holds. The program keeps neither in its files (its
// weather query is a temporary view), so every one came from elsewhere.
std::vector<StoredCode> storedCodeOf(const QString& path)
{
    std::vector<StoredCode> found;
    ScratchConnection conn(path, true);
    QSqlQuery q(conn.db());
    if (conn.isOpen() && q.exec(QStringLiteral("SELECT type, name FROM main.sqlite_master WHERE type IN ('trigger', 'view')"))) {
        while (q.next())
            found.push_back({q.value(0).toString(), q.value(1).toString()});
    }
    return found;
}

// Triggers and views are SQL that the database engine runs by itself, when a table is written
// or the view is read: one from a copied-in, imported or restored file could make every write
// hang, or worse. Each goes before the file is used, and the error log names it (file, kind,
// name), so that what went is on record though the user is not troubled with it. False, with
// the message shown, where they cannot be removed; the file is then not to be opened.
bool removeStoredCode(AppContext& ctx, const Database& handle, const QString& path)
{
    const std::vector<StoredCode> found = storedCodeOf(path);
    if (found.empty())
        return true;
    bool removed = false;
    {
        ScratchConnection conn(path, false);
        QSqlDatabase db = conn.db();
        if (conn.isOpen() && db.transaction()) {
            removed = true;
            for (const StoredCode& code : found) {
                const QString kind = code.type == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TRIGGER");
                QSqlQuery q(db);
                removed = removed && q.exec(QStringLiteral("DROP %1 IF EXISTS main.%2").arg(kind, quoteId(code.name)));
            }
            removed = removed ? db.commit() : (db.rollback(), false);
        }
    }
    if (removed && storedCodeOf(path).empty()) {
        for (const StoredCode& code : found)
            WriteErrorLogLine(ctx, QStringLiteral("0"),
                              QStringLiteral("The %1 %2 was removed from %3: Ombrelta runs no SQL kept in a file.")
                                  .arg(code.type, shownName(code.name), path),
                              QStringLiteral("Ombrelta"), QStringLiteral("modMain"), openProcedure(handle, path));
        return true;
    }
    QStringList names;
    for (const StoredCode& code : found)
        names << code.type + QLatin1Char(' ') + code.name;
    ctx.ui().message(QStringLiteral("Error: database ") + path
                         + QStringLiteral(" holds SQL of its own that Ombrelta would run (") + namesForMessage(names)
                         + QStringLiteral("), and it cannot be removed. The file is not opened; make it writable, then "
                                          "start again."),
                     MsgIcon::Critical, MsgButtons::Ok, programTitle());
    return false;
}

bool hasTables(const QString& path)
{
    ScratchConnection conn(path, true);
    QSqlQuery q(conn.db());
    return conn.isOpen() && q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' LIMIT 1")) && q.next();
}

// Job files of earlier versions never had the piping table; the upgrade makes it, so its
// absence is no loss.
bool madeByUpgrade(const TableDef& table)
{
    return table.db == DbId::LoadData && table.name == QLatin1String("IntLoads");
}

// The tables of the program's schema that a file lacks.
QStringList missingTables(DbId id, const QString& path, bool countUpgradeTables)
{
    QStringList present;
    {
        ScratchConnection conn(path, true);
        QSqlQuery q(conn.db());
        if (conn.isOpen() && q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"))) {
            while (q.next())
                present << q.value(0).toString();
        }
    }
    QStringList missing;
    for (const TableDef* table : tablesOf(id)) {
        if ((countUpgradeTables || !madeByUpgrade(*table)) && !present.contains(table->name, Qt::CaseInsensitive))
            missing << table->name;
    }
    return missing;
}

// A sound Backup copy of a database; empty when there is none.
QString soundBackupCopy(const AppContext& ctx, DbId id)
{
    const QString copy = BackupCopyPath(ctx, id);
    return QFileInfo::exists(copy) && FileChecksOut(copy) ? copy : QString();
}

// The files of the user's whose delivered rows stand in for tables emptied or lost when no
// Backup copy takes their place: the delivered name lists, no weather cities of the user's
// own, the delivered duct schedules.
bool deliveredRowsStandIn(DbId id)
{
    return id == DbId::Names || id == DbId::WeatherCust || id == DbId::Duct;
}

// The files of the user's that the delivered file replaces when they are gone and no Backup
// copy takes their place: those above, and the settings, so that a job file brought alone to
// a computer (or left alone by a loss) opens with the delivered company data, defaults and
// options. A job file that is gone stays an error: the user's jobs cannot come from the
// delivered files.
bool deliveredFileStandsIn(DbId id)
{
    return deliveredRowsStandIn(id) || id == DbId::Settings;
}

// The delivered copy of a database, when the program knows where it was installed and that
// copy checks out; empty otherwise.
QString deliveredCopy(const AppContext& ctx, DbId id)
{
    if (ctx.DeliveredFolder.isEmpty())
        return QString();
    const QString delivered = QDir(ctx.DeliveredFolder).filePath(dbFileName(id));
    return FileChecksOut(delivered) ? delivered : QString();
}

// Puts the delivered copy of a database at path; false when there is none or it cannot be
// copied. The copy is writable by its owner, whatever the installed file allows.
bool putDeliveredCopy(const AppContext& ctx, DbId id, const QString& path)
{
    const QString delivered = deliveredCopy(ctx, id);
    if (delivered.isEmpty() || !CopyFileWhole(delivered, path))
        return false;
    QFile(path).setPermissions(QFile(path).permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Makes the named tables of the schema anew on an open database, with their indexes; where
// the delivered set stands in for the file, each gets the delivered copy's rows. Returns the
// rows put in.
qint64 makeTablesAnew(const AppContext& ctx, const Database& db, const QStringList& tables)
{
    const QString delivered = deliveredRowsStandIn(db.id()) ? deliveredCopy(ctx, db.id()) : QString();
    std::unique_ptr<ScratchConnection> source;
    if (!delivered.isEmpty())
        source = std::make_unique<ScratchConnection>(delivered, true);
    qint64 rows = 0;
    Transaction tx(db);
    for (const QString& name : tables) {
        const TableDef* table = findTable(db.id(), name);
        if (!table || db.tableExists(table->name))
            continue;
        db.exec(createTableSql(*table));
        for (const QString& sql : createIndexSql(*table))
            db.exec(sql);
        if (!source || !source->isOpen())
            continue;
        QStringList columns;
        QStringList marks;
        for (const ColumnDef& column : table->columns) {
            columns << quoteId(column.name);
            marks << QStringLiteral("?");
        }
        const QString list = columns.join(QLatin1Char(','));
        QSqlQuery read(source->db());
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(list, quoteId(table->name))))
            continue;
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quoteId(table->name), list, marks.join(QLatin1Char(',')));
        while (read.next()) {
            QVariantList values;
            for (int i = 0; i < columns.size(); ++i)
                values << read.value(i);
            db.exec(insert, values);
            ++rows;
        }
    }
    tx.commit();
    return rows;
}

QString madeOn(const QString& copy)
{
    return QFileInfo(copy).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

// The rows each table of the program's schema holds in a sound copy. Only the schema's names
// go into the statements: the copy's own table list is not read.
std::map<QString, qint64> rowCounts(DbId id, const QString& path)
{
    std::map<QString, qint64> counts;
    ScratchConnection conn(path, true);
    if (!conn.isOpen())
        return counts;
    for (const TableDef* table : tablesOf(id)) {
        const qint64 rows = countRows(conn.db(), table->name);
        if (rows >= 0)
            counts[table->name.toLower()] = rows;
    }
    return counts;
}

// The name a damaged original is kept under. A copy kept by an earlier attempt that was cut
// off before its last step holds the same bytes and is named again, not kept a second time.
QString keptNameFor(const AppContext& ctx, const QString& path)
{
    const QFileInfo info(path);
    const QString prefix = info.fileName() + QStringLiteral("-damaged-");
    QFile original(path);
    QByteArray bytes;
    if (original.open(QIODevice::ReadOnly))
        bytes = original.readAll();
    for (const QString& name : info.dir().entryList({prefix + QLatin1Char('*')}, QDir::Files, QDir::Name)) {
        const QString candidate = info.dir().filePath(name);
        if (name.endsWith(QStringLiteral(".part")) || QFileInfo(candidate).size() != info.size())
            continue;
        QFile kept(candidate);
        if (kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes)
            return candidate;
    }
    return path + QStringLiteral("-damaged-") + ctx.now().toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

// Offers the Backup copy in place of a file of the user's. keepCurrentAs, when given, keeps
// the present file under that name first; ifDeclined says what No does instead. True when the
// copy now stands at the file's name.
bool offerBackup(AppContext& ctx, DbId id, const QString& path, const QString& problem,
                 const QString& keepCurrentAs = QString(), const QString& ifDeclined = QString())
{
    const QString copy = soundBackupCopy(ctx, id);
    if (copy.isEmpty())
        return false;
    QString question = problem + QStringLiteral("\nThe Backup copy ") + copy + QStringLiteral(" was made on ")
        + madeOn(copy) + QStringLiteral(". Would you like to put it in place of ") + path + QStringLiteral("?");
    if (!keepCurrentAs.isEmpty())
        question += QStringLiteral(" The present file is kept as ") + keepCurrentAs + QStringLiteral(".");
    if (!ifDeclined.isEmpty())
        question += QLatin1Char(' ') + ifDeclined;
    if (ctx.ui().message(question, MsgIcon::Exclamation, MsgButtons::YesNo, programTitle()) != MsgAnswer::Yes)
        return false;
    if (!keepCurrentAs.isEmpty() && !QFileInfo::exists(keepCurrentAs) && !KeepAs(path, keepCurrentAs))
        throw RuntimeError(75, QStringLiteral("Path/File access error: ") + keepCurrentAs, QStringLiteral("OpenDB"));
    if (!SetAsideSideFiles(path, keepCurrentAs))
        throw RuntimeError(75, QStringLiteral("Path/File access error: ") + path, QStringLiteral("OpenDB"));
    if (!CopyFileWhole(copy, path))
        throw RuntimeError(75, QStringLiteral("Path/File access error: ") + path, QStringLiteral("OpenDB"));
    return true;
}

// The jobs of which the Backup copy of a job file holds more rows, in any table of a job,
// than the repaired file: the jobs to check for a user who keeps the repaired file. Only the
// schema's table names go into the statements. Empty for any other file. `partly`
// hears those of them of which the repaired file still holds rows: a job that lost
// some of its rows, where a job missing whole may have been deleted since the copy was made.
QStringList jobsShortOf(DbId id, const QString& repaired, const QString& copy, QStringList& partly)
{
    if (id != DbId::LoadData)
        return {};
    const auto rowsPerJob = [id](const QString& path) {
        std::map<std::pair<QString, QString>, qint64> rows;  // (table, job in lower case) -> rows
        std::map<QString, QString> spelling;                 // job in lower case -> as stored
        ScratchConnection conn(path, true);
        for (const TableDef* table : tablesOf(id)) {
            if (!table->column(QStringLiteral("job")) || countRows(conn.db(), table->name) < 0)
                continue;
            QSqlQuery q(conn.db());
            if (!q.exec(QStringLiteral("SELECT job, count(*) FROM main.%1 GROUP BY job").arg(quoteId(table->name))))
                continue;
            while (q.next()) {
                const QString job = q.value(0).toString();
                rows[{table->name, job.toLower()}] = q.value(1).toLongLong();
                spelling.emplace(job.toLower(), job);
            }
        }
        return std::make_pair(rows, spelling);
    };
    const auto now = rowsPerJob(repaired).first;
    const auto [before, spelling] = rowsPerJob(copy);
    QStringList jobs;
    for (const auto& [key, rows] : before) {
        const auto found = now.find(key);
        const QString& job = spelling.at(key.second);
        if (rows > (found == now.end() ? 0 : found->second) && !jobs.contains(job, Qt::CaseInsensitive))
            jobs << job;
    }
    for (const QString& job : std::as_const(jobs)) {
        if (std::any_of(now.begin(), now.end(), [&](const auto& row) { return row.first.second == job.toLower(); }))
            partly << job;
    }
    std::sort(jobs.begin(), jobs.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return jobs;
}

// ", in the saved jobs GT101, GT102 and in the job being edited": the jobs a sentence is about.
QString inJobs(QStringList jobs)
{
    if (jobs.isEmpty())
        return QString();
    const bool working = jobs.removeIf([](const QString& job) { return job.compare(workingJob(), Qt::CaseInsensitive) == 0; }) > 0;
    QStringList parts;
    if (!jobs.isEmpty())
        parts << (jobs.size() == 1 ? QStringLiteral("in the saved job ") : QStringLiteral("in the saved jobs "))
                + namesForMessage(jobs);
    if (working)
        parts << QStringLiteral("in the job being edited");
    return QStringLiteral(", ") + parts.join(QStringLiteral(" and "));
}

// The job in progress a job file holds: whether any job table keeps a row of the working job,
// and the number its customer row was saved with (empty when none).
struct JobInProgress {
    bool held = false;
    QString number;
};

JobInProgress jobInProgressIn(const QString& path)
{
    JobInProgress job;
    Database db(DbId::LoadData, QStringLiteral("ombrelta-inprogress-%1").arg(++g_scratchCounter));
    if (!db.open(path, true))
        return job;
    try {
        for (const TableDef* table : tablesOf(DbId::LoadData)) {
            if (table->column(QStringLiteral("job")) && db.tableExists(table->name)
                && db.firstRecord(QStringLiteral("SELECT 1 FROM main.%1 WHERE job = ? LIMIT 1").arg(quoteId(table->name)),
                                  {workingJob()}))
                job.held = true;
        }
        if (job.held && db.tableExists(QStringLiteral("Custdata")))
            job.number = TextOf(db.scalar(QStringLiteral("SELECT tempjob FROM main.Custdata WHERE job = ? LIMIT 1"), {workingJob()}));
    } catch (const RuntimeError&) {
    }
    return job;
}

// "the job in progress B7": the job a sentence is about, by the number it was saved with.
QString jobInProgressNamed(const JobInProgress& job)
{
    return job.number.isEmpty() ? QStringLiteral("the job in progress")
                                 : QStringLiteral("the job in progress ") + shownName(job.number);
}

// Makes at target a copy of the Backup copy of the job file that holds, in place of any
// working job of its own, the job in progress as the repaired file keeps it: every row of the
// working job in the job tables. The copy is first brought to the program's schema, as the
// start would bring it, so that every column of those rows has its place; it is flushed to the
// disk before anyone is asked to rely on it. False, with nothing left at target, when it
// cannot be made whole.
bool backupWithJobInProgress(const QString& copy, const QString& repaired, const QString& target)
{
    QFile::remove(target);
    bool carried = QFile::copy(copy, target);
    if (carried) {
        Database into(DbId::LoadData, QStringLiteral("ombrelta-carry-%1").arg(++g_scratchCounter));
        Database from(DbId::LoadData, QStringLiteral("ombrelta-carry-%1").arg(++g_scratchCounter));
        carried = into.open(target, false) && from.open(repaired, true);
        try {
            if (carried) {
                EnsureSchema(into);
                Transaction tx(into);
                for (const TableDef* table : tablesOf(DbId::LoadData)) {
                    if (!table->column(QStringLiteral("job")))
                        continue;
                    const QString name = quoteId(table->name);
                    into.exec(QStringLiteral("DELETE FROM main.%1 WHERE job = ?").arg(name), {workingJob()});
                    // Only the schema's columns that the repaired file has are read.
                    QStringList columns;
                    for (const QString& column : from.columnNames(table->name)) {
                        if (const ColumnDef* known = table->column(column))
                            columns << quoteId(known->name);
                    }
                    const QString list = columns.join(QLatin1Char(','));
                    const QString insert = QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                               .arg(name, list, QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
                    for (const QSqlRecord& row : from.records(
                             QStringLiteral("SELECT %1 FROM main.%2 WHERE job = ? ORDER BY rowid").arg(list, name), {workingJob()})) {
                        QVariantList values;
                        for (int i = 0; i < row.count(); ++i)
                            values << row.value(i);
                        into.exec(insert, values);
                    }
                }
                tx.commit();
            }
        } catch (const RuntimeError&) {
            carried = false;
        }
    }
    carried = carried && SyncFile(target);
    if (!carried)
        QFile::remove(target);
    return carried;
}

enum class Repair { Repaired, BackupTaken, Failed };

// Repairs a damaged job, settings or names file from what can be read of it. When nothing
// can be read, or less than the Backup copy holds, the Backup copy is offered as well. The
// damaged original is kept under its own name whichever file takes its place.
Repair repairFile(AppContext& ctx, DbId id, const QString& path, const QString& readable)
{
    const QFileInfo info(path);
    // A repair copy that an earlier attempt left behind is of no use to this one.
    for (const QString& leftover :
         info.dir().entryList({info.fileName() + QStringLiteral("-newcompacteddb*")}, QDir::Files))
        QFile::remove(info.dir().filePath(leftover));
    const QString repairPath = path + QStringLiteral("-newcompacteddb") + ctx.now().toString(QStringLiteral("yyyyMMdd"));
    const QString keptPath = keptNameFor(ctx, path);
    Recovery recovery = recoverInto(id, readable, repairPath);
    if (!recovery.ok || !FileChecksOut(repairPath)) {
        QFile::remove(repairPath);
        if (offerBackup(ctx, id, path,
                        QStringLiteral("Error: database ") + path + QStringLiteral(" is damaged and could not be repaired."),
                        keptPath))
            return Repair::BackupTaken;
        reportRepairFailed(ctx, path);
        return Repair::Failed;
    }
    const QString copy = soundBackupCopy(ctx, id);
    bool backupHoldsMore = false;
    if (!copy.isEmpty()) {
        const std::map<QString, qint64> counts = rowCounts(id, copy);
        for (TableRecovery& t : recovery.tables) {
            const auto found = counts.find(t.table.toLower());
            if (found == counts.end())
                continue;
            t.backup = found->second;
            backupHoldsMore = backupHoldsMore || t.backup > t.recovered;
        }
    }
    if (!swapInCopy(repairPath, path, keptPath)) {
        QFile::remove(repairPath);
        throw RuntimeError(75, QStringLiteral("Path/File access error: ") + repairPath, QStringLiteral("OpenDB"));
    }
    const QString report = repairReport(id, path, keptPath, recovery);
    // A job that lost some of its rows counts even when the table as a whole holds more than
    // the copy: a job in progress, or one saved since the copy was made, can outnumber what
    // was lost.
    QStringList partly;
    QStringList jobs = copy.isEmpty() ? QStringList() : jobsShortOf(id, path, copy, partly);
    // A job in progress goes into the Backup copy with it, in place of the copy's own: what the
    // copy holds of a working job comes back with neither answer, and is not named.
    const JobInProgress inProgress = id == DbId::LoadData ? jobInProgressIn(path) : JobInProgress{};
    if (inProgress.held)
        jobs.removeIf([](const QString& job) { return job.compare(workingJob(), Qt::CaseInsensitive) == 0; });
    backupHoldsMore = backupHoldsMore || !partly.isEmpty();
    if (copy.isEmpty() || (!backupHoldsMore && !recovery.headerLost)) {
        ctx.ui().message(report, MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
        return Repair::Repaired;
    }
    const QString why = backupHoldsMore
        ? QStringLiteral("The Backup copy ") + copy + QStringLiteral(", made on ") + madeOn(copy)
            + QStringLiteral(", holds more than was recovered") + inJobs(jobs) + QStringLiteral(".")
        : QStringLiteral("The start of the damaged file was lost, so the repaired file cannot be vouched for. The Backup "
                         "copy ")
            + copy + QStringLiteral(" was made on ") + madeOn(copy) + QStringLiteral(".");
    // The Backup copy with the job in progress in it is made before the question, into the
    // repair copy's name, which the repaired file has left: the question can then say what Yes
    // does to that job.
    const bool carried = inProgress.held && backupWithJobInProgress(copy, path, repairPath);
    QString inProgressFate;
    if (carried) {
        inProgressFate = QStringLiteral(" Either way ") + jobInProgressNamed(inProgress)
            + QStringLiteral(" is kept and offered to resume.");
    } else if (inProgress.held) {
        QString named = jobInProgressNamed(inProgress);
        named[0] = named[0].toUpper();
        inProgressFate = QLatin1Char(' ') + named
            + QStringLiteral(" cannot be carried into the Backup copy: Yes loses what was not saved of it, No keeps it.");
    }
    const MsgAnswer answer = ctx.ui().message(
        report + QStringLiteral("\n\n") + why
            + QStringLiteral(" Would you like to put the Backup copy in place of the repaired file? No "
                             "keeps the repaired file")
            + (jobs.isEmpty() ? QStringLiteral(".") : QStringLiteral("; check those jobs before you rely on them."))
            + inProgressFate,
        MsgIcon::Exclamation, inProgress.held && !carried ? MsgButtons::YesNoDefaultNo : MsgButtons::YesNo, programTitle());
    if (answer != MsgAnswer::Yes) {
        QFile::remove(repairPath);
        return Repair::Repaired;
    }
    if (carried) {
        if (!SetAsideSideFiles(path, QString()) || !RenameOver(repairPath, path)) {
            QFile::remove(repairPath);
            throw RuntimeError(75, QStringLiteral("Path/File access error: ") + path, QStringLiteral("OpenDB"));
        }
        FileStep("copy in place");
        return Repair::BackupTaken;
    }
    if (!CopyFileWhole(copy, path))
        throw RuntimeError(75, QStringLiteral("Path/File access error: ") + path, QStringLiteral("OpenDB"));
    return Repair::BackupTaken;
}

void logOpenError(AppContext& ctx, const Database& handle, const QString& path, const RuntimeError& error)
{
    LogError(ctx, error, QStringLiteral("modMain"), openProcedure(handle, path));
}

// The program's own reference files are never repaired: one that is missing, empty or
// damaged is copied again from the delivered files. The user is told once, by
// TellPutBackFiles, after the files are open.
OpenResult openDeliveredFile(AppContext& ctx, Database& handle, const QString& path)
{
    const DbId id = handle.id();
    const bool exists = QFileInfo::exists(path);
    bool sound = false;
    if (exists) {
        const FileState state = CheckDatabaseFile(path, ctx.BusyTimeoutMs);
        if (state == FileState::InUse) {
            ctx.ui().message(InUseMessage(path), MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
            return OpenResult::Failed;
        }
        sound = state == FileState::Whole && missingTables(id, path, true).isEmpty() && storedCodeOf(path).empty();
    }
    if (!sound) {
        if (!putDeliveredCopy(ctx, id, path)) {
            if (exists)
                ctx.ui().message(QStringLiteral("Error: database ") + path
                                     + QStringLiteral(" is damaged, and the copy delivered with Ombrelta could not be put "
                                                      "in its place. Please install Ombrelta again."),
                                 MsgIcon::Critical, MsgButtons::Ok, programTitle());
            else
                ctx.ui().message(QStringLiteral("Error: file ") + path + QStringLiteral(" not found!"),
                                 MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
            return OpenResult::Failed;
        }
        ctx.PutBackFiles << path;
    }
    QString error;
    if (!handle.open(path, dbInfo(id).readOnly, &error)) {
        logOpenError(ctx, handle, path, RuntimeError(3051, error, QStringLiteral("Database")));
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}

// What opening a file of the user's found, and what is still to be done once its handle is
// open.
struct Opening {
    OpenResult result = OpenResult::Opened;
    // The Backup copy, or the delivered file, took the place of the file found.
    bool replaced = false;
    // Tables to make anew before anything reads the file, and what to tell of them then: the
    // problem, and what the sentence on the tables made begins with. Nothing is told where
    // the offer of the Backup copy said what declining it does.
    QStringList anew;
    QString anewProblem;
    QString anewLead;
};

// A file of the user's that is missing: its Backup copy is offered; without one, or with it
// declined, the delivered file takes its place where that is a working start. False, with the
// message shown, when no file stands at path.
bool putMissingFileBack(AppContext& ctx, const Database& handle, const QString& path)
{
    const DbId id = handle.id();
    const QString problem = QStringLiteral("Error: file ") + path + QStringLiteral(" not found!");
    const bool standIn = deliveredFileStandsIn(id) && !deliveredCopy(ctx, id).isEmpty();
    bool taken = false;
    try {
        taken = offerBackup(ctx, id, path, problem, QString(),
                            standIn ? QStringLiteral("No puts the file delivered with Ombrelta in its place.") : QString());
    } catch (const RuntimeError& e) {
        logOpenError(ctx, handle, path, e);
    }
    // The start tells it once, with any other file put back.
    if (!taken && !QFileInfo::exists(path) && standIn && putDeliveredCopy(ctx, id, path)) {
        ctx.PutBackFiles << path;
        taken = true;
    }
    if (!taken && !QFileInfo::exists(path))
        ctx.ui().message(problem, MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
    return taken;
}

// A file of the user's that holds no tables: its Backup copy is offered; declined, or without
// one, its tables are made anew once it is open.
void mendEmptiedFile(AppContext& ctx, DbId id, const QString& path, Opening& opening)
{
    const QString problem = QStringLiteral("Error: database ") + path + QStringLiteral(" holds no tables.");
    const QString ifDeclined = deliveredRowsStandIn(id) && !deliveredCopy(ctx, id).isEmpty()
        ? QStringLiteral("No makes its tables anew as delivered with Ombrelta.")
        : QStringLiteral("No makes its tables anew, empty.");
    if (offerBackup(ctx, id, path, problem, QString(), ifDeclined)) {
        opening.replaced = true;
        return;
    }
    ctx.failedCheckAtStart[static_cast<std::size_t>(id)] = true;
    for (const TableDef* table : tablesOf(id))
        opening.anew << table->name;
    if (soundBackupCopy(ctx, id).isEmpty()) {
        opening.anewProblem = problem;
        opening.anewLead = QStringLiteral(" There is no Backup copy of it; its tables are");
    }
}

// A damaged file of the user's: repaired, or replaced by its Backup copy. False, with the
// message shown, when neither could be done.
bool mendDamagedFile(AppContext& ctx, DbId id, const QString& path, const QString& readable, Opening& opening)
{
    ctx.failedCheckAtStart[static_cast<std::size_t>(id)] = true;
    switch (repairFile(ctx, id, path, readable)) {
    case Repair::Repaired:
        opening.result = OpenResult::Repaired;
        return true;
    case Repair::BackupTaken:
        opening.replaced = true;
        return true;
    case Repair::Failed:
        break;
    }
    return false;
}

// A whole file of the user's that has lost a table: the user hears of it first and may take
// the Backup copy instead (the file as it stands is kept); otherwise the table is made anew.
void mendLostTables(AppContext& ctx, DbId id, const QString& path, const QString& readable, Opening& opening)
{
    const QStringList missing = missingTables(id, readable, false);
    if (missing.isEmpty())
        return;
    const QString problem = QStringLiteral("Error: database ") + path
        + (missing.size() == 1 ? QStringLiteral(" has lost its table ") : QStringLiteral(" has lost its tables "))
        + missing.join(QStringLiteral(", ")) + QStringLiteral(".");
    if (offerBackup(ctx, id, path, problem, keptNameFor(ctx, path))) {
        opening.replaced = true;
        return;
    }
    ctx.failedCheckAtStart[static_cast<std::size_t>(id)] = true;
    opening.anew = missing;
    opening.anewProblem = problem;
    opening.anewLead = missing.size() == 1 ? QStringLiteral(" It is") : QStringLiteral(" They are");
}

// What identifies a file: its device, inode, size and time of last change. A file written or
// put in its place since gives another text; empty when the file cannot be looked at.
QString fileIdentity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(info.st_dev)
        .arg(info.st_ino)
        .arg(info.st_size)
        .arg(info.st_mtim.tv_sec)
        .arg(info.st_mtim.tv_nsec);
}

// The name under which a copy in memory stands: a handle on a copy names no file.
const QString& kInMemory()
{
    static const QString name = QStringLiteral(":memory:");
    return name;
}

// The file each copy in memory was read from, by handle, with that file's identity then.
std::map<DbId, std::pair<QString, QString>>& copiedFiles()
{
    static std::map<DbId, std::pair<QString, QString>> copied;
    return copied;
}

// Copies every page of the file, opened for reading only, into the connection's database.
bool copyFileInto(const QSqlDatabase& db, const QString& path, QString* error)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3* engine = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3* const*>(handle.constData())
        : nullptr;
    if (!engine) {
        *error = QStringLiteral("No database engine for the copy of ") + path;
        return false;
    }
    sqlite3* source = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(source, 5000);
        // A copy in memory must have the page size of the file it copies.
        sqlite3_stmt* pageSize = nullptr;
        if (sqlite3_prepare_v2(source, "PRAGMA main.page_size", -1, &pageSize, nullptr) == SQLITE_OK
            && sqlite3_step(pageSize) == SQLITE_ROW) {
            const QByteArray setSize = "PRAGMA main.page_size = " + QByteArray::number(sqlite3_column_int(pageSize, 0));
            sqlite3_exec(engine, setSize.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(pageSize);
        sqlite3_backup* backup = sqlite3_backup_init(engine, "main", source, "main");
        if (!backup) {
            rc = sqlite3_errcode(engine) == SQLITE_OK ? SQLITE_ERROR : sqlite3_errcode(engine);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
    }
    sqlite3_close(source);
    if (rc != SQLITE_OK)
        *error = QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(": ") + path;
    return rc == SQLITE_OK;
}

// Opens the handle on a copy in memory of the whole file: it reads and writes like the file,
// and nothing written reaches the file.
// The file is read as the engine settles it (source, see SettledFile); identity is the
// file's StateIdentity from before anything of it was read. What was read is the file's only
// while that still holds.
bool openCopyInMemory(Database& handle, const QString& path, const QString& source, const QString& identity,
                      QString* error)
{
    if (!handle.open(kInMemory(), false, error))
        return false;
    const bool copied = copyFileInto(handle.connection(), source, error);
    FileStep("read into memory");
    if (!copied || fileIdentity(path).isEmpty() || identity != StateIdentity(path)) {
        if (error->isEmpty())
            *error = QStringLiteral("The file changed while it was read: ") + path;
        handle.close();
        return false;
    }
    copiedFiles()[handle.id()] = {path, identity};
    return true;
}

// The copy in memory of a file kept read-only holds the file's triggers and views as well:
// they go from the copy (the file keeps them), each named in the error log.
void leaveOutStoredCode(AppContext& ctx, const Database& copy, const QString& path)
{
    for (const QSqlRecord& code :
         copy.records(QStringLiteral("SELECT type, name FROM main.sqlite_master WHERE type IN ('trigger', 'view')"))) {
        const QString type = code.value(0).toString();
        const QString name = code.value(1).toString();
        copy.exec(QStringLiteral("DROP %1 IF EXISTS main.%2")
                      .arg(type == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TRIGGER"), quoteId(name)));
        WriteErrorLogLine(ctx, QStringLiteral("0"),
                          QStringLiteral("The %1 %2 of the read-only file %3 is not used: Ombrelta runs no SQL kept in a file.")
                              .arg(type, shownName(name), path),
                          QStringLiteral("Ombrelta"), QStringLiteral("modMain"), openProcedure(copy, path));
    }
}

// Opens the handle on a file that has been put in order, and makes the tables it still lacks
// before anything reads it. A file kept read-only is worked on in a copy in memory.
void openMended(AppContext& ctx, Database& handle, const QString& path, const SettledFile* settled, const Opening& opening,
                bool readOnly)
{
    QString error;
    const QString source = settled ? settled->path() : path;
    const QString identity = settled ? settled->identity() : StateIdentity(path);
    if (!(readOnly ? openCopyInMemory(handle, path, source, identity, &error)
                   : handle.open(path, dbInfo(handle.id()).readOnly, &error)))
        throw RuntimeError(3051, error, QStringLiteral("Database"));
    if (readOnly)
        leaveOutStoredCode(ctx, handle, path);
    // A file that opens but holds no database answers only when first read.
    handle.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (opening.anew.isEmpty())
        return;
    const qint64 rows = makeTablesAnew(ctx, handle, opening.anew);
    if (!opening.anewProblem.isEmpty())
        ctx.ui().message(opening.anewProblem + opening.anewLead
                             + (rows > 0 ? QStringLiteral(" made anew with the rows delivered with Ombrelta.")
                                         : QStringLiteral(" made anew, empty.")),
                         MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
}

}  // namespace

bool HoldsUserData(DbId id)
{
    return id == DbId::LoadData || id == DbId::Settings || id == DbId::Names || id == DbId::WeatherCust
        || id == DbId::Duct;
}

void TellPutBackFiles(AppContext& ctx)
{
    if (ctx.PutBackFiles.isEmpty())
        return;
    // The user's own files put back as delivered are told apart from the program's: what
    // the user had added to them is gone. The settings are told on their own, by what they
    // hold.
    QStringList yours;
    QString settings;
    QStringList ours;
    for (const QString& path : std::as_const(ctx.PutBackFiles)) {
        const QString name = QFileInfo(path).fileName();
        const auto file = std::find_if(dbFiles().begin(), dbFiles().end(), [&](const DbFileInfo& info) {
            return name.compare(QString::fromLatin1(info.fileName), Qt::CaseInsensitive) == 0;
        });
        if (file != dbFiles().end() && file->id == DbId::Settings)
            settings = path;
        else
            (file != dbFiles().end() && HoldsUserData(file->id) ? yours : ours) << path;
    }
    ctx.PutBackFiles.clear();
    QStringList told;
    if (!yours.isEmpty())
        told << (yours.size() == 1 ? QStringLiteral("Your database ") + yours.front()
                                         + QStringLiteral(" was missing. It has been put back as delivered with Ombrelta; "
                                                          "anything you had added to it is not in it.")
                                   : QStringLiteral("Your databases ") + yours.join(QStringLiteral(", "))
                                         + QStringLiteral(" were missing. They have been put back as delivered with "
                                                          "Ombrelta; anything you had added to them is not in them."));
    if (!settings.isEmpty())
        told << QStringLiteral("Your settings database ") + settings
                + QStringLiteral(" was missing. It has been put back as delivered with Ombrelta: the company data, the "
                                 "job defaults and the options are the delivered ones.");
    if (!ours.isEmpty())
        told << (ours.size() == 1 ? QStringLiteral("The program's own database ") + ours.front()
                                        + QStringLiteral(" was missing or damaged. It has been copied again")
                                  : QStringLiteral("The program's own databases ") + ours.join(QStringLiteral(", "))
                                        + QStringLiteral(" were missing or damaged. They have been copied again"))
                        + QStringLiteral(" from the files delivered with Ombrelta; nothing of yours was in them.");
    ctx.ui().message(told.join(QStringLiteral("\n\n")),
                     yours.isEmpty() && settings.isEmpty() ? MsgIcon::Information : MsgIcon::Exclamation, MsgButtons::Ok,
                     programTitle());
}

QString BackupCopyPath(const AppContext& ctx, DbId id)
{
    return QDir(ctx.dataPath(QStringLiteral("Backup"))).filePath(dbFileName(id));
}

QString StateIdentity(const QString& path)
{
    QString identity = fileIdentity(path);
    for (const char* suffix : kSideSuffixes)
        identity += QLatin1Char('|') + fileIdentity(path + QLatin1String(suffix));
    return identity;
}

SettledFile::SettledFile(const QString& path) : m_path(path), m_identity(StateIdentity(path))
{
    QStringList beside;
    for (const char* suffix : kSideSuffixes) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            beside << QLatin1String(suffix);
    }
    if (beside.isEmpty() || !FileIsReadOnly(path))
        return;
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        return;
    const QString copy = QDir(dir->path()).filePath(QFileInfo(path).fileName());
    beside.prepend(QString());
    for (const QString& suffix : std::as_const(beside)) {
        if (!QFile::copy(path + suffix, copy + suffix))
            return;
        // The copies take the files' modes; the engine must write them to settle them.
        QFile::setPermissions(copy + suffix, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The first read settles the copy as the engine settles any file it opens for writing.
    sqlite3* engine = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &engine, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(engine, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(engine);
    m_dir = std::move(dir);
    m_path = copy;
}

QString PreviousBackupCopyPath(const AppContext& ctx, DbId id)
{
    return QDir(ctx.dataPath(QStringLiteral("Backup/previous"))).filePath(dbFileName(id));
}

bool HoldsCopyInMemory(const Database& handle)
{
    return handle.isOpen() && handle.path() == kInMemory();
}

bool FileIsReadOnly(const QString& path)
{
    const QFileInfo info(path);
    const QFileDevice::Permissions permissions = info.permissions();
    return !(permissions & QFileDevice::WriteOwner) || !(permissions & QFileDevice::WriteUser) || !info.isWritable();
}

QString InUseMessage(const QString& path)
{
    return QStringLiteral("The file ") + path
        + QStringLiteral(" is in use by another program. Close that program, then start Ombrelta again.");
}

OpenResult OpenDB(AppContext& ctx, Database& handle, const QString& path, const QString& password)
{
    Q_UNUSED(password)  // SQLite files carry no password; the reference file is opened read-only.
    // A job file kept read-only, opened again as it stood (after a compaction or a backup):
    // the copy in memory stays, with the work of the session.
    if (HoldsCopyInMemory(handle) && copiedFiles()[handle.id()] == std::make_pair(path, StateIdentity(path))
        && FileIsReadOnly(path))
        return OpenResult::Opened;
    handle.close();
    const DbId id = handle.id();
    const auto slot = static_cast<std::size_t>(id);
    ctx.backupWorthy[slot] = false;
    if (!HoldsUserData(id))
        return openDeliveredFile(ctx, handle, path);
    Opening opening;
    if (!QFileInfo::exists(path)) {
        if (!putMissingFileBack(ctx, handle, path))
            return OpenResult::Failed;
        opening.replaced = true;
    }
    try {
        // A job file the user keeps read-only opens as it stands: nothing is removed from it
        // or written to it, nor to a journal beside it. It is judged, and read, as the engine
        // settles it, and the program works on a copy of it in memory.
        std::optional<SettledFile> settled;
        if (id == DbId::LoadData && FileIsReadOnly(path))
            settled.emplace(path);
        const QString readable = settled ? settled->path() : path;
        const FileState state = CheckDatabaseFile(readable, ctx.BusyTimeoutMs);
        if (state == FileState::InUse) {
            ctx.ui().message(InUseMessage(path), MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
            return OpenResult::Failed;
        }
        if (state == FileState::Empty || (state == FileState::Whole && !hasTables(readable))) {
            mendEmptiedFile(ctx, id, path, opening);
        } else if (state == FileState::Damaged) {
            if (!mendDamagedFile(ctx, id, path, readable, opening))
                return OpenResult::Failed;
        } else {
            mendLostTables(ctx, id, path, readable, opening);
        }
        // A file put in its place is read as it now stands.
        if (opening.replaced || opening.result == OpenResult::Repaired)
            settled.reset();
        const bool keptReadOnly = id == DbId::LoadData && FileIsReadOnly(path);
        if (!keptReadOnly && !removeStoredCode(ctx, handle, path))
            return OpenResult::Failed;
        openMended(ctx, handle, path, settled ? &*settled : nullptr, opening, keptReadOnly);
        ctx.backupWorthy[slot] = opening.result == OpenResult::Opened && !opening.replaced && !ctx.failedCheckAtStart[slot]
            && !ctx.installedThisRun[slot];
        return opening.result;
    } catch (const RuntimeError& e) {
        handle.close();
        logOpenError(ctx, handle, path, e);
        return OpenResult::Failed;
    }
}

bool OpenAllDatabases(AppContext& ctx)
{
    bool ok = true;
    for (const DbFileInfo& info : dbFiles()) {
        if (OpenDB(ctx, ctx.db(info.id), ctx.dbPath(info.id), passwordFor(ctx, info.id)) == OpenResult::Failed) {
            ok = false;
            break;
        }
        ctx.ui().processEvents();
    }
    TellPutBackFiles(ctx);
    return ok;
}

void RebuildBindata(AppContext& ctx)
{
    Database& weather = ctx.DbWeather;
    weather.exec(QStringLiteral("DROP VIEW IF EXISTS temp.bindata"));
    const bool attached =
        !weather.scalar(QStringLiteral("SELECT name FROM pragma_database_list WHERE name='cust'")).isNull();
    if (attached)
        weather.exec(QStringLiteral("DETACH DATABASE cust"));
    const QString custPath = ctx.dbPath(DbId::WeatherCust);
    if (!QFileInfo::exists(custPath))
        throw RuntimeError(53, QStringLiteral("File not found: ") + custPath, QStringLiteral("StartProgram"));
    // The path is a bound value: a data folder with an apostrophe in it still works.
    weather.exec(QStringLiteral("ATTACH DATABASE ? AS cust"), {custPath});
    const TableDef* table = findTable(DbId::Weather, QStringLiteral("bindata_tavik"));
    QStringList columns;
    if (table) {
        for (const ColumnDef& c : table->columns)
            columns << quoteId(c.name);
    }
    const QString list = columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", "));
    weather.exec(QStringLiteral("CREATE TEMP VIEW bindata AS SELECT %1 FROM main.bindata_tavik "
                                "UNION ALL SELECT %1 FROM cust.bindata_cust")
                     .arg(list));
}

namespace {

// What an earlier compaction that did not finish left beside a database: its copy, and the
// original it kept. Each goes, unless it is the only whole copy of the database; then it
// takes the database's name.
void clearCompactionLeftovers(AppContext& ctx, DbId id)
{
    const QString path = ctx.dbPath(id);
    for (const QString& leftover : {compactionCopyPath(ctx, id), path + QStringLiteral("-replaced")}) {
        if (!QFileInfo::exists(leftover))
            continue;
        if (FileChecksOut(path)) {
            QFile::remove(leftover);
        } else if (FileChecksOut(leftover)) {
            if (!RenameOver(leftover, path))
                throw RuntimeError(75, QStringLiteral("Path/File access error: ") + leftover, QStringLiteral("DBCompact"));
        } else {
            throw RuntimeError(58, QStringLiteral("File already exists: ") + leftover, QStringLiteral("DBCompact"));
        }
        FileStep("leftover cleared");
    }
}

}  // namespace

bool DBCompact(AppContext& ctx)
{
    ctx.ui().setBusy(true);
    const bool debugMode = ctx.DebugMode;
    bool ok = true;
    std::optional<RuntimeError> failure;
    // A job file kept read-only is not rewritten, and its copy in memory, which holds the
    // work of the session, stays open.
    const auto keptAsItIs = [&](DbId id) { return HoldsCopyInMemory(ctx.db(id)); };
    try {
        for (DbId id : kCompactOrder) {
            if (!keptAsItIs(id))
                clearCompactionLeftovers(ctx, id);
        }
        // Every copy is made, and checked, before any database is closed.
        for (DbId id : kCompactOrder) {
            if (keptAsItIs(id))
                continue;
            const QString copy = compactionCopyPath(ctx, id);
            Database& db = ctx.db(id);
            if (id == DbId::Weather && db.isOpen()) {
                db.exec(QStringLiteral("DROP VIEW IF EXISTS temp.bindata"));
                if (!db.scalar(QStringLiteral("SELECT name FROM pragma_database_list WHERE name='cust'")).isNull())
                    db.exec(QStringLiteral("DETACH DATABASE cust"));
            }
            db.exec(QStringLiteral("VACUUM main INTO ?"), {copy});
            FileStep("copy written");
        }
        for (DbId id : kReopenOrder) {
            if (!keptAsItIs(id))
                ctx.db(id).close();
        }
        ctx.ui().processEvents();
        for (DbId id : kCompactOrder) {
            if (keptAsItIs(id))
                continue;
            const QString copy = compactionCopyPath(ctx, id);
            const QFileInfo info(copy);
            // A copy of 0 bytes stays where it is and its database stays unchanged.
            if (!info.exists() || info.size() == 0)
                continue;
            if (!FileChecksOut(copy)) {
                QFile::remove(copy);
                throw RuntimeError(3343, QStringLiteral("The compacted copy failed its check: ") + copy,
                                   QStringLiteral("DBCompact"));
            }
            // The original stays under a second name until the copy holds the database's name.
            const QString path = ctx.dbPath(id);
            const QString kept = path + QStringLiteral("-replaced");
            if (!swapInCopy(copy, path, kept)) {
                QFile::remove(copy);
                throw RuntimeError(75, QStringLiteral("Path/File access error: ") + path, QStringLiteral("DBCompact"));
            }
            QFile::remove(kept);
            for (const char* suffix : kSideSuffixes)
                QFile::remove(kept + QLatin1String(suffix));
            FileStep("original removed");
        }
    } catch (const RuntimeError& e) {
        ok = false;
        failure = e;
    }
    // Whatever happened above, every handle is open again before anything else runs.
    for (DbId id : kReopenOrder) {
        Database& db = ctx.db(id);
        if (!db.isOpen() && OpenDB(ctx, db, ctx.dbPath(id), passwordFor(ctx, id)) == OpenResult::Failed)
            ok = false;
    }
    try {
        if (ctx.DbWeather.isOpen())
            RebuildBindata(ctx);
    } catch (const RuntimeError& e) {
        ok = false;
        if (!failure)
            failure = e;
    }
    ctx.ui().setBusy(false);
    TellPutBackFiles(ctx);
    if (failure) {
        if (debugMode)
            throw *failure;
        LogError(ctx, *failure, QStringLiteral("modMain"), QStringLiteral("DBCompact()"));
    }
    return ok;
}

namespace {

// A unique index cannot be made while two rows share its key, and one such pair would undo the
// whole upgrade. Every row after the first of a shared key gets the next free number in the
// index's last column; the rest of the key stays. Each change is listed for the log.
void renumberDuplicates(const Database& db, const TableDef& table, QStringList* renumbered)
{
    for (const IndexDef& index : table.indexes) {
        if (!index.unique || index.columns.isEmpty()
            || !db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND name=? COLLATE NOCASE"),
                          {index.name})
                    .isNull())
            continue;
        const QString t = quoteId(table.name);
        const QString last = quoteId(index.columns.last());
        QStringList group;
        QStringList match;
        for (int i = 0; i + 1 < index.columns.size(); ++i) {
            group << quoteId(index.columns[i]);
            match << QStringLiteral("o.%1 = %2.%1").arg(quoteId(index.columns[i]), t);
        }
        QStringList key = group;
        key << last;
        const std::vector<QSqlRecord> duplicates = db.records(
            QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid NOT IN (SELECT min(rowid) FROM %2 GROUP BY %1) ORDER BY rowid")
                .arg(key.join(QLatin1Char(',')), t));
        for (const QSqlRecord& row : duplicates) {
            const QString where = match.isEmpty() ? QStringLiteral("1") : match.join(QStringLiteral(" AND "));
            db.exec(QStringLiteral("UPDATE %1 SET %2 = (SELECT coalesce(max(CASE WHEN typeof(o.%2) = 'integer' THEN o.%2 END), 0) + 1 "
                                   "FROM %1 AS o WHERE %3) WHERE rowid = ?")
                        .arg(t, last, where),
                    {row.value(0)});
            if (renumbered) {
                QStringList keyText;
                for (int i = 1; i < row.count(); ++i)
                    keyText << QStringLiteral("%1 %2").arg(row.fieldName(i), TextOf(row.value(i)));
                const QVariant now = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(last, t), {row.value(0)});
                renumbered->append(QStringLiteral("%1: a second row with %2 is now %3 %4")
                                       .arg(table.name, keyText.join(QStringLiteral(", ")), index.columns.last(), TextOf(now)));
            }
        }
    }
}

}  // namespace

QStringList EnsureSchema(const Database& db, QStringList* createdTables, QStringList* renumbered)
{
    QStringList added;
    Transaction tx(db);
    for (const TableDef* table : tablesOf(db.id())) {
        if (!db.tableExists(table->name)) {
            db.exec(createTableSql(*table));
            if (createdTables)
                createdTables->append(table->name);
        } else {
            const QStringList existing = db.columnNames(table->name);
            for (const ColumnDef& column : table->columns) {
                if (existing.contains(column.name, Qt::CaseInsensitive))
                    continue;
                db.exec(QStringLiteral("ALTER TABLE ") + quoteId(table->name) + QStringLiteral(" ADD COLUMN ")
                        + columnSql(column));
                added << table->name + QLatin1Char('.') + column.name;
            }
        }
        renumberDuplicates(db, *table, renumbered);
        for (const QString& sql : createIndexSql(*table))
            db.exec(sql);
    }
    tx.commit();
    return added;
}

bool CreateDatabaseFile(DbId id, const QString& path, QString* error)
{
    QFile::remove(path);
    Database db(id, QStringLiteral("ombrelta-create-%1").arg(++g_scratchCounter));
    if (!db.open(path, false, error))
        return false;
    try {
        EnsureSchema(db);
    } catch (const RuntimeError& e) {
        if (error)
            *error = e.description();
        return false;
    }
    return true;
}

}  // namespace ombrelta::store
