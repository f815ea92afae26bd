/*
 * Turns tab-separated text into table rows, and single values back into cells of the same form. A
 * file is decoded as UTF-8 and handed to the text loader, which builds one INSERT from the header
 * line, looks each column up in the schema and runs the statement for each row inside one
 * transaction. Escaping keeps raw tabs and line ends out of the cells, so the text can be split
 * first and each cell decoded afterwards.
 */
#include "store/RowFiles.h"

#include <QFile>

#include "store/Schema.h"

namespace ombrelta::store {

namespace {

QVariant unescape(const QString& cell, const ColumnDef* column)
{
    // Tested on the raw cell, before any decoding: the text \N itself is written as \\N, so it
    // fails this test and decodes back to text, not to Null.
    if (cell == QLatin1String("\\N"))
        return QVariant();
    QString text;
    text.reserve(cell.size());
    for (int i = 0; i < cell.size(); ++i) {
        const QChar c = cell[i];
        if (c == QLatin1Char('\\') && i + 1 < cell.size()) {
            const QChar next = cell[++i];
            if (next == QLatin1Char('t'))
                text += QLatin1Char('\t');
            else if (next == QLatin1Char('n'))
                text += QLatin1Char('\n');
            else if (next == QLatin1Char('r'))
                text += QLatin1Char('\r');
            else
                text += next;
        } else {
            text += c;
        }
    }
    if (!column)
        return text;
    bool ok = false;
    switch (column->type) {
    case ColType::Int:
    case ColType::Bool: {
        const qlonglong v = text.toLongLong(&ok);
        // A cell that does not parse stays text: 12.5 in an Int column is bound as the string, not
        // cut to 12.
        return ok ? QVariant(v) : QVariant(text);
    }
    case ColType::Double: {
        const double v = text.toDouble(&ok);
        return ok ? QVariant(v) : QVariant(text);
    }
    default:
        return text;
    }
}

}  // namespace

QString EscapeCell(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QStringLiteral("\\N");
    QString text = value.toString();
    // Backslashes go first: done later, this would double the one in a fresh \t, and the cell
    // would read back as a backslash and a t.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return text;
}

int LoadRows(const Database& db, const QString& table, const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return 0;
    const QStringList header = lines.takeFirst().split(QLatin1Char('\t'));
    const TableDef* def = findTable(db.id(), table);
    std::vector<const ColumnDef*> columns;
    QStringList names;
    QStringList marks;
    for (const QString& name : header) {
        // A null entry, for a table or column the schema lacks, makes unescape return plain text;
        // the name still goes into the INSERT.
        columns.push_back(def ? def->column(name) : nullptr);
        names << quoteId(name);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteId(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    Transaction tx(db);
    int count = 0;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() != header.size())
            throw RuntimeError(kErrInvalidUse,
                               QStringLiteral("Row %1 of %2 has %3 cells, the header %4").arg(count + 1).arg(table).arg(cells.size()).arg(header.size()),
                               QStringLiteral("RowFiles"));
        QVariantList values;
        for (int i = 0; i < cells.size(); ++i)
            values << unescape(cells[i], columns[static_cast<std::size_t>(i)]);
        db.exec(sql, values);
        ++count;
    }
    // Reached only when no row had a wrong cell count and no insert threw.
    tx.commit();
    return count;
}

int LoadRowFile(const Database& db, const QString& table, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(53, QStringLiteral("File not found: ") + path, QStringLiteral("RowFiles"));
    return LoadRows(db, table, QString::fromUtf8(file.readAll()));
}

}  // namespace ombrelta::store
