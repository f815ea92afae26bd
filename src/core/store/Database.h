#pragma once

#include <optional>
#include <vector>

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include "store/DbId.h"
#include "store/RuntimeError.h"

namespace ombrelta::store {

// One program database handle (DbLoadData, DbCommTables, ...): a named SQLite connection
// bound to one file. Queries raise RuntimeError; every outside value is a bound parameter.
class Database {
public:
    Database(DbId id, QString connectionName);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    DbId id() const { return m_id; }
    QString handleName() const;
    QString path() const { return m_path; }
    bool isOpen() const;
    bool isReadOnly() const { return m_readOnly; }
    // A number no other opening of any connection in this process had: what was counted on
    // one connection (its total of changed rows) means nothing on the next.
    quint64 openSerial() const { return m_openSerial; }
    QSqlDatabase connection() const;

    // Opens the file without checking its contents; false with the driver's text on failure.
    bool open(const QString& path, bool readOnly, QString* error = nullptr);
    void close();
    // Lets go of the file's pages kept in memory and not in use: a big job's roll-up fills the
    // cache, and the pages are read again from the file when next needed. Nothing when closed.
    void releaseMemory() const;

    QSqlQuery exec(const QString& sql, const QVariantList& params = {}) const;
    int execAffected(const QString& sql, const QVariantList& params = {}) const;
    // First column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    std::optional<QSqlRecord> firstRecord(const QString& sql, const QVariantList& params = {}) const;
    std::vector<QSqlRecord> records(const QString& sql, const QVariantList& params = {}) const;

    bool tableExists(const QString& table) const;
    // Column names of a table as stored, empty when the table is missing.
    QStringList columnNames(const QString& table) const;
    // Declared type of a column ("TEXT(50)"), empty when missing.
    QString declaredType(const QString& table, const QString& column) const;

private:
    // A prepared statement kept for the connection's life: the reading helpers run the same
    // few statements thousands of times in a recalculation, and preparing is what costs.
    QSqlQuery& prepared(const QString& sql) const;
    void run(QSqlQuery& query, const QString& sql, const QVariantList& params) const;

    friend class Transaction;

    DbId m_id;
    mutable QHash<QString, QSqlQuery> m_statements;
    // Statements exec() found to return no rows.
    mutable QSet<QString> m_rowless;
    // Open savepoints of the connection: each unit of work names its savepoint by its depth,
    // so the few statements that open and close them are prepared once.
    mutable int m_savepointDepth = 0;
    QString m_connectionName;
    QString m_path;
    bool m_readOnly = false;
    quint64 m_openSerial = 0;
};

// A unit of work on one database. Nested units become savepoints, so a command that calls
// other commands still succeeds whole or leaves everything as it was. Rolls back unless
// committed.
class Transaction {
public:
    explicit Transaction(const Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    const Database& m_db;
    QString m_name;
    bool m_done = false;
};

RuntimeError sqlError(const QSqlError& error, const QString& sql);

// Sets an open connection so that no text stored in a file can run code: the engine's
// defensive mode (no writing of the table list, no switching the journal off) and an
// untrusted schema (a view or trigger may call only functions without side effects). Every
// connection the program opens goes through it; false when the driver gives no engine handle.
bool HardenConnection(const QSqlDatabase& db);

}  // namespace ombrelta::store
