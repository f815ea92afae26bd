#include "store/Database.h"

#include <atomic>

#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

namespace ombrelta::store {

RuntimeError sqlError(const QSqlError& error, const QString& sql)
{
    bool ok = false;
    long number = error.nativeErrorCode().toLong(&ok);
    if (!ok || number == 0)
        number = 3000 + static_cast<long>(error.type());
    QString description = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    if (description.isEmpty())
        description = QStringLiteral("Database error");
    Q_UNUSED(sql)
    return RuntimeError(number, description, QStringLiteral("Database"));
}

bool HardenConnection(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* engine = *static_cast<sqlite3* const*>(handle.constData());
    if (!engine)
        return false;
    return sqlite3_db_config(engine, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr)) == SQLITE_OK
        && sqlite3_db_config(engine, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr)) == SQLITE_OK;
}

Database::Database(DbId id, QString connectionName)
    : m_id(id), m_connectionName(std::move(connectionName))
{
}

Database::~Database()
{
    close();
}

QString Database::handleName() const
{
    return QString::fromLatin1(dbInfo(m_id).handleName);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::open(const QString& path, bool readOnly, QString* error)
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    // A file another program holds for a moment is waited for rather than failed at once.
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    m_path = path;
    m_readOnly = readOnly;
    const bool opened = db.open();
    if (!opened || !HardenConnection(db)) {
        if (error)
            *error = opened ? QStringLiteral("The database engine's safe settings could not be applied to ") + path
                            : db.lastError().text();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        return false;
    }
    // SQLite keeps 2 MB of pages by default, less than a large job's rows: a roll-up that reads
    // every row and then writes them back would read each page from the file twice. The cache
    // grows only as pages are read, so a small file costs no more.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -65536"));
    static std::atomic<quint64> openings{0};
    m_openSerial = ++openings;
    return true;
}

void Database::releaseMemory() const
{
    if (isOpen())
        QSqlQuery(connection()).exec(QStringLiteral("PRAGMA shrink_memory"));
}

void Database::close()
{
    m_statements.clear();
    m_rowless.clear();
    m_savepointDepth = 0;
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& params) const
{
    // A statement that returns no rows (a write) is prepared once, like the reading helpers'
    // statements: nobody walks its result, so one statement serves every call. A statement
    // that returns rows gets a query of its own, which the caller walks at leisure.
    if (m_rowless.contains(sql)) {
        QSqlQuery& q = prepared(sql);
        run(q, sql, params);
        return q;
    }
    if (!isOpen())
        throw RuntimeError(91, QStringLiteral("The database %1 is not open").arg(handleName()),
                           QStringLiteral("Database"));
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw sqlError(query.lastError(), sql);
    for (const QVariant& p : params)
        query.addBindValue(p);
    if (!query.exec())
        throw sqlError(query.lastError(), sql);
    if (!query.isSelect()) {
        if (m_rowless.size() >= 512)
            m_rowless.clear();
        m_rowless.insert(sql);
    }
    return query;
}

QSqlQuery& Database::prepared(const QString& sql) const
{
    if (!isOpen())
        throw RuntimeError(91, QStringLiteral("The database %1 is not open").arg(handleName()),
                           QStringLiteral("Database"));
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        // Statements made from varying text must not pile up for the whole session.
        if (m_statements.size() >= 512)
            m_statements.clear();
        QSqlQuery query(connection());
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw sqlError(query.lastError(), sql);
        it = m_statements.insert(sql, query);
    }
    return it.value();
}

void Database::run(QSqlQuery& query, const QString& sql, const QVariantList& params) const
{
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params[i]);
    if (!query.exec()) {
        const RuntimeError error = sqlError(query.lastError(), sql);
        query.finish();
        throw error;
    }
}

int Database::execAffected(const QString& sql, const QVariantList& params) const
{
    QSqlQuery& q = prepared(sql);
    run(q, sql, params);
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) const
{
    QSqlQuery& q = prepared(sql);
    run(q, sql, params);
    QVariant value;
    if (q.next())
        value = q.value(0);
    q.finish();
    return value;
}

std::optional<QSqlRecord> Database::firstRecord(const QString& sql, const QVariantList& params) const
{
    QSqlQuery& q = prepared(sql);
    run(q, sql, params);
    std::optional<QSqlRecord> record;
    if (q.next())
        record = q.record();
    q.finish();
    return record;
}

std::vector<QSqlRecord> Database::records(const QString& sql, const QVariantList& params) const
{
    QSqlQuery& q = prepared(sql);
    run(q, sql, params);
    std::vector<QSqlRecord> result;
    while (q.next())
        result.push_back(q.record());
    q.finish();
    return result;
}

bool Database::tableExists(const QString& table) const
{
    return !scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                   {table})
                .isNull();
}

QStringList Database::columnNames(const QString& table) const
{
    QStringList names;
    for (const QSqlRecord& r : records(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        names << r.value(0).toString();
    return names;
}

QString Database::declaredType(const QString& table, const QString& column) const
{
    return scalar(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name=? COLLATE NOCASE"),
                  {table, column})
        .toString();
}

Transaction::Transaction(const Database& db)
    : m_db(db), m_name(QStringLiteral("sp%1").arg(db.m_savepointDepth + 1))
{
    m_db.execAffected(QStringLiteral("SAVEPOINT ") + m_name);
    ++m_db.m_savepointDepth;
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    m_db.execAffected(QStringLiteral("RELEASE ") + m_name);
    m_done = true;
    --m_db.m_savepointDepth;
}

void Transaction::rollback()
{
    m_done = true;
    --m_db.m_savepointDepth;
    // The outermost unit ends the transaction: rolled back whole, the file keeps every byte.
    // Rolling back to it and releasing it would commit an empty transaction, which still
    // counts one more change in the file's header.
    if (m_db.m_savepointDepth == 0) {
        m_db.execAffected(QStringLiteral("ROLLBACK"));
        return;
    }
    m_db.execAffected(QStringLiteral("ROLLBACK TO ") + m_name);
    m_db.execAffected(QStringLiteral("RELEASE ") + m_name);
}

}  // namespace ombrelta::store
