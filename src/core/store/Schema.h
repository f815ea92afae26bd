#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "store/DbId.h"

namespace ombrelta::store {

// Column kinds as the stored databases need them. Text compares without regard to case, so a
// job number, a name or a table key typed in another case still finds its row; loads, air
// flows, areas and lengths are doubles so nothing the user builds can overflow them.
enum class ColType { Text, Memo, Int, Double, Bool };

struct ColumnDef {
    QString name;
    ColType type = ColType::Text;
    int width = 0;          // declared text width, 0 for none (SQLite does not enforce it)
    QString defaultSql;     // SQL literal for DEFAULT, empty for none
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct TableDef {
    DbId db;
    QString name;
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes;

    const ColumnDef* column(const QString& columnName) const;
};

// Every table of the nine databases, in one place. The delivered files are built from it
// and the start-up upgrade adds whatever an existing file lacks.
const std::vector<TableDef>& allTables();
std::vector<const TableDef*> tablesOf(DbId db);
const TableDef* findTable(DbId db, const QString& tableName);

// SQL fragments made from the definitions.
QString declaredType(const ColumnDef& column);
QString columnSql(const ColumnDef& column);
QString createTableSql(const TableDef& table);
QStringList createIndexSql(const TableDef& table);

// Quotes an identifier for SQL ("group", "Depth #", "10L").
QString quoteId(const QString& identifier);

// The condition under which an UPDATE setting `columns` changes a row: one of them, as stored,
// is not the value bound for it (one parameter per column, in order; text compared case and
// all, numbers and text as the column would store them). A write of what a row already holds
// then touches no row, and nothing is written or flushed to disk for it.
QString AnyColumnDiffersSql(const QStringList& columns);

// The reserved job number under which the job file keeps the job being edited.
inline const QString& workingJob()
{
    static const QString job = QStringLiteral("working");
    return job;
}

}  // namespace ombrelta::store
