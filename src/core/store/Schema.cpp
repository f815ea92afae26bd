/*
 * Parses the embedded schema text into table definitions and builds SQL from them. The first call
 * to allTables does the parsing; the lookups then search that one list and hand out pointers into
 * it. The SQL builders work upward from a quoted name and a type word to a column, a table and its
 * indexes, and return text for the caller to run. An unknown type or database, or a column listed
 * twice, ends the process through qFatal.
 */
#include "store/Schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace ombrelta::store {

namespace {

std::optional<DbId> dbFromFileName(const QString& fileName)
{
    for (const DbFileInfo& info : dbFiles()) {
        if (fileName.compare(QString::fromLatin1(info.fileName), Qt::CaseInsensitive) == 0)
            return info.id;
    }
    return std::nullopt;
}

// Splits a width off the type, so text(50) gives Text with width 50, while a bare word keeps width
// 0. The default is kept as it stands and later goes into the SQL unquoted, so a text default must
// carry its own quotes.
ColumnDef parseColumn(const QString& name, const QString& typeText, const QString& defaultSql)
{
    static const QRegularExpression widthPattern(QStringLiteral("^(\\w+)\\((\\d+)\\)$"));
    ColumnDef column;
    column.name = name;
    column.defaultSql = defaultSql;
    QString kind = typeText.trimmed().toLower();
    const QRegularExpressionMatch m = widthPattern.match(kind);
    if (m.hasMatch()) {
        kind = m.captured(1);
        column.width = m.captured(2).toInt();
    }
    if (kind == QLatin1String("text"))
        column.type = ColType::Text;
    else if (kind == QLatin1String("memo"))
        column.type = ColType::Memo;
    else if (kind == QLatin1String("int"))
        column.type = ColType::Int;
    else if (kind == QLatin1String("double"))
        column.type = ColType::Double;
    else if (kind == QLatin1String("bool"))
        column.type = ColType::Bool;
    else
        qFatal("schema.tsv: unknown column type %s", qPrintable(typeText));
    return column;
}

// The schema lives in schema.tsv, compiled into the library: database, table, column, type,
// default and a note per line; "@index" lines name an index.
std::vector<TableDef> loadSchema()
{
    QFile file(QStringLiteral(":/ombrelta/store/schema.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("schema.tsv is missing from the core library");
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    std::vector<TableDef> tables;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 4)
            qFatal("schema.tsv: short line: %s", qPrintable(line));
        const std::optional<DbId> db = dbFromFileName(f[0]);
        if (!db)
            qFatal("schema.tsv: unknown database %s", qPrintable(f[0]));
        // Looked up anew for each line, since push_back may move the tables and leave an older
        // pointer dangling. The lines of one table need not stand together; its columns keep the
        // order of their lines.
        TableDef* table = nullptr;
        for (TableDef& t : tables) {
            if (t.db == *db && t.name.compare(f[1], Qt::CaseInsensitive) == 0)
                table = &t;
        }
        if (!table) {
            tables.push_back(TableDef{*db, f[1], {}, {}});
            table = &tables.back();
        }
        if (f[2] == QLatin1String("@index")) {
            // type field: "unique:col1,col2" or "index:col1,col2"
            const QString spec = f[3];
            const int colon = spec.indexOf(QLatin1Char(':'));
            IndexDef index;
            index.unique = spec.left(colon) == QLatin1String("unique");
            index.columns = spec.mid(colon + 1).split(QLatin1Char(','));
            index.name = QStringLiteral("ix_%1_%2").arg(table->name, index.columns.join(QLatin1Char('_')));
            // Drops what is not a letter, digit or underscore: table Parts with columns "Depth #"
            // and "Size" gives ix_Parts_Depth_Size.
            index.name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
            table->indexes.push_back(index);
            continue;
        }
        if (table->column(f[2]))
            qFatal("schema.tsv: column %s of %s listed twice", qPrintable(f[2]), qPrintable(f[1]));
        table->columns.push_back(parseColumn(f[2], f[3], f.size() > 4 ? f[4] : QString()));
    }
    return tables;
}

}  // namespace

const ColumnDef* TableDef::column(const QString& columnName) const
{
    for (const ColumnDef& c : columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const std::vector<TableDef>& allTables()
{
    // Built once, on first use, and constant from then on, so the pointers that tablesOf and
    // findTable return stay valid between calls.
    static const std::vector<TableDef> tables = loadSchema();
    return tables;
}

std::vector<const TableDef*> tablesOf(DbId db)
{
    std::vector<const TableDef*> result;
    for (const TableDef& t : allTables()) {
        if (t.db == db)
            result.push_back(&t);
    }
    return result;
}

const TableDef* findTable(DbId db, const QString& tableName)
{
    for (const TableDef& t : allTables()) {
        if (t.db == db && t.name.compare(tableName, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QString quoteId(const QString& identifier)
{
    QString quoted = identifier;
    // A quote inside the name is doubled, so a"b becomes "a""b" and does not end the identifier
    // early.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Columns a and b give NOT ("a" IS ? COLLATE BINARY AND "b" IS ? COLLATE BINARY). IS is true for
// two Nulls and false for a Null against a value, where = would yield Null and the UPDATE would
// pass the row over. The list must not be empty, as NOT () is not valid SQL.
QString AnyColumnDiffersSql(const QStringList& columns)
{
    // The column's affinity applies to the bound value as it does when the value is stored,
    // so "20" and 20 are the same in a number column; its NOCASE collation must not, or a
    // change of case alone would be taken for no change.
    QStringList same;
    for (const QString& column : columns)
        same << quoteId(column) + QStringLiteral(" IS ? COLLATE BINARY");
    return QStringLiteral("NOT (") + same.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

QString declaredType(const ColumnDef& column)
{
    switch (column.type) {
    case ColType::Text:
        return column.width > 0 ? QStringLiteral("TEXT(%1)").arg(column.width) : QStringLiteral("TEXT");
    case ColType::Memo:
        return QStringLiteral("MEMO");
    case ColType::Int:
        return QStringLiteral("INTEGER");
    case ColType::Double:
        return QStringLiteral("DOUBLE");
    case ColType::Bool:
        return QStringLiteral("BOOLEAN");
    }
    return QStringLiteral("TEXT");
}

QString columnSql(const ColumnDef& column)
{
    QString sql = quoteId(column.name) + QLatin1Char(' ') + declaredType(column);
    // An index on the column takes over this collation, so a unique one treats ab1 and AB1 as
    // duplicates.
    if (column.type == ColType::Text || column.type == ColType::Memo)
        sql += QStringLiteral(" COLLATE NOCASE");
    if (!column.defaultSql.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + column.defaultSql;
    return sql;
}

// Without IF NOT EXISTS, the statement fails where the table already exists. The indexes are not
// part of it and need createIndexSql.
QString createTableSql(const TableDef& table)
{
    QStringList columns;
    for (const ColumnDef& c : table.columns)
        columns << columnSql(c);
    return QStringLiteral("CREATE TABLE ") + quoteId(table.name) + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
        + QStringLiteral(")");
}

QStringList createIndexSql(const TableDef& table)
{
    QStringList statements;
    for (const IndexDef& index : table.indexes) {
        QStringList cols;
        for (const QString& c : index.columns)
            cols << quoteId(c);
        // One arg call fills all four places at once, so a percent sign and digit inside a name
        // are not taken for a placeholder.
        statements << QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                          .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), quoteId(index.name),
                               quoteId(table.name), cols.join(QStringLiteral(", ")));
    }
    return statements;
}

}  // namespace ombrelta::store
