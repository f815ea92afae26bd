#include "store/Databases.h"

#include <atomic>

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "store/ErrorLog.h"
#include "store/Schema.h"

namespace ombrelta::store {

namespace {

std::atomic<int> g_scratchCounter{0};

// A short-lived connection of its own, for checks and repairs.
class ScratchConnection {
public:
    ScratchConnection(const QString& path, bool readOnly)
        : m_name(QStringLiteral("ombrelta-scratch-%1").arg(++g_scratchCounter))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = db.open();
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

const DbId kCompactOrder[] = {DbId::LoadData, DbId::Settings,    DbId::Names, DbId::CommTables,
                              DbId::Weather,  DbId::WeatherCust, DbId::Flags, DbId::InternalLoads};
const DbId kReopenOrder[] = {DbId::LoadData, DbId::CommTables,  DbId::Names, DbId::Settings,
                             DbId::Weather,  DbId::WeatherCust, DbId::Flags, DbId::InternalLoads};

QString passwordFor(const AppContext& ctx, DbId id)
{
    return dbInfo(id).passworded ? ctx.ReferencePassword : QString();
}

// Copies what can be read of a damaged file into a new one. Returns false when not even the
// list of its tables can be read.
bool recoverInto(const QString& damagedPath, const QString& targetPath)
{
    QFile::remove(targetPath);
    ScratchConnection source(damagedPath, true);
    if (!source.isOpen())
        return false;
    {
        // The quick way first: an intact-enough file vacuums cleanly.
        QSqlQuery vacuum(source.db());
        vacuum.prepare(QStringLiteral("VACUUM INTO ?"));
        vacuum.addBindValue(targetPath);
        if (vacuum.exec() && FileChecksOut(targetPath))
            return true;
        QFile::remove(targetPath);
    }
    struct Item {
        QString type;
        QString name;
        QString sql;
    };
    std::vector<Item> items;
    {
        QSqlQuery q(source.db());
        if (!q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                                   "AND name NOT LIKE 'sqlite_%' ORDER BY type DESC")))
            return false;
        while (q.next())
            items.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        if (q.lastError().isValid())
            return false;
    }
    ScratchConnection target(targetPath, false);
    if (!target.isOpen())
        return false;
    QSqlDatabase out = target.db();
    out.transaction();
    for (const Item& item : items) {
        if (item.type != QLatin1String("table"))
            continue;
        QSqlQuery create(out);
        if (!create.exec(item.sql))
            continue;
        QSqlQuery read(source.db());
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT * FROM ") + quoteId(item.name)))
            continue;
        QSqlQuery insert(out);
        bool prepared = false;
        // Rows are copied until the first one that cannot be read.
        while (read.next()) {
            const QSqlRecord record = read.record();
            if (!prepared) {
                QStringList names;
                QStringList marks;
                for (int i = 0; i < record.count(); ++i) {
                    names << quoteId(record.fieldName(i));
                    marks << QStringLiteral("?");
                }
                insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quoteId(item.name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
                prepared = true;
            }
            for (int i = 0; i < record.count(); ++i)
                insert.bindValue(i, record.value(i));
            insert.exec();
        }
    }
    for (const Item& item : items) {
        if (item.type == QLatin1String("index") || item.type == QLatin1String("view")
            || item.type == QLatin1String("trigger")) {
            QSqlQuery q(out);
            q.exec(item.sql);
        }
    }
    out.commit();
    return true;
}

void reportRepairFailed(AppContext& ctx, const QString& path)
{
    ctx.ui().message(QStringLiteral("Error: database ") + path
                         + QStringLiteral(" corrupted, automatic repair failed! Please call technical support."),
                     MsgIcon::Critical, MsgButtons::Ok, programTitle());
}

// Puts a checked copy in the place of a database file. The original goes aside first and
// comes back if the copy cannot take its name; keepOriginalAs keeps it for good.
bool swapInCopy(const QString& copyPath, const QString& path, const QString& keepOriginalAs = QString())
{
    const QString aside = keepOriginalAs.isEmpty() ? path + QStringLiteral("-replaced") : keepOriginalAs;
    QFile::remove(aside);
    if (!QFile::rename(path, aside))
        return false;
    if (!QFile::rename(copyPath, path)) {
        QFile::rename(aside, path);
        return false;
    }
    if (keepOriginalAs.isEmpty())
        QFile::remove(aside);
    return true;
}

}  // namespace

bool FileChecksOut(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    ScratchConnection conn(path, true);
    if (!conn.isOpen())
        return false;
    QSqlQuery q(conn.db());
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
        return false;
    return q.value(0).toString() == QLatin1String("ok");
}

QString compactionCopyPath(const AppContext& ctx, DbId id)
{
    QString name = dbFileName(id).toLower();
    name.replace(QStringLiteral(".mdb"), QStringLiteral("-compacted.mdb"));
    return ctx.dataPath(name);
}

OpenResult OpenDB(AppContext& ctx, Database& handle, const QString& path, const QString& password)
{
    Q_UNUSED(password)  // SQLite files carry no password; the reference file is opened read-only.
    handle.close();
    if (!QFileInfo::exists(path)) {
        ctx.ui().message(QStringLiteral("Error: file ") + path + QStringLiteral(" not found!"), MsgIcon::Exclamation,
                         MsgButtons::Ok, programTitle());
        return OpenResult::Failed;
    }
    const bool readOnly = dbInfo(handle.id()).readOnly;
    OpenResult result = OpenResult::Opened;
    try {
        if (!FileChecksOut(path)) {
            ctx.failedCheckAtStart[static_cast<std::size_t>(handle.id())] = true;
            const QDateTime now = ctx.now();
            const QString repairPath = path + QStringLiteral("-newcompacteddb") + now.toString(QStringLiteral("yyyyMMdd"));
            const QString keptPath = path + QStringLiteral("-damaged-") + now.toString(QStringLiteral("yyyyMMdd-hhmmss"));
            if (!recoverInto(path, repairPath) || !FileChecksOut(repairPath)) {
                QFile::remove(repairPath);
                reportRepairFailed(ctx, path);
                return OpenResult::Failed;
            }
            if (!swapInCopy(repairPath, path, keptPath))
                throw RuntimeError(75, QStringLiteral("Path/File access error: ") + repairPath, QStringLiteral("OpenDB"));
            result = OpenResult::Repaired;
        }
        QString error;
        if (!handle.open(path, readOnly, &error))
            throw RuntimeError(3051, error, QStringLiteral("Database"));
        // A file that opens but holds no database answers only when first read.
        handle.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        return result;
    } catch (const RuntimeError& e) {
        handle.close();
        LogError(ctx, e, QStringLiteral("modMain"),
                 QStringLiteral("OpenDB(") + handle.handleName() + QStringLiteral(", ") + path + QStringLiteral(")"));
        return OpenResult::Failed;
    }
}

bool OpenAllDatabases(AppContext& ctx)
{
    for (const DbFileInfo& info : dbFiles()) {
        if (OpenDB(ctx, ctx.db(info.id), ctx.dbPath(info.id), passwordFor(ctx, info.id)) == OpenResult::Failed)
            return false;
        ctx.ui().processEvents();
    }
    return true;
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

bool DBCompact(AppContext& ctx)
{
    ctx.ui().setBusy(true);
    const bool debugMode = ctx.DebugMode;
    bool ok = true;
    std::optional<RuntimeError> failure;
    try {
        // Every copy is made, and checked, before any database is closed.
        for (DbId id : kCompactOrder) {
            const QString copy = compactionCopyPath(ctx, id);
            if (QFileInfo::exists(copy))
                throw RuntimeError(58, QStringLiteral("File already exists: ") + copy, QStringLiteral("DBCompact"));
            Database& db = ctx.db(id);
            if (id == DbId::Weather && db.isOpen()) {
                db.exec(QStringLiteral("DROP VIEW IF EXISTS temp.bindata"));
                if (!db.scalar(QStringLiteral("SELECT name FROM pragma_database_list WHERE name='cust'")).isNull())
                    db.exec(QStringLiteral("DETACH DATABASE cust"));
            }
            db.exec(QStringLiteral("VACUUM main INTO ?"), {copy});
        }
        for (DbId id : kReopenOrder)
            ctx.db(id).close();
        ctx.ui().processEvents();
        for (DbId id : kCompactOrder) {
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
            if (!swapInCopy(copy, ctx.dbPath(id)))
                throw RuntimeError(75, QStringLiteral("Path/File access error: ") + ctx.dbPath(id),
                                   QStringLiteral("DBCompact"));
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
    if (failure) {
        if (debugMode)
            throw *failure;
        LogError(ctx, *failure, QStringLiteral("modMain"), QStringLiteral("DBCompact()"));
    }
    return ok;
}

QStringList EnsureSchema(const Database& db, QStringList* createdTables)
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
