#include "job/DrillDown.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <QSqlRecord>

#include "store/Helpers.h"
#include "store/Schema.h"

namespace ombrelta::shell {

using store::NumberOf;
using store::TextOf;

namespace {

std::atomic<int> g_connectionCounter{0};

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool sameTexts(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameText(a[i], b[i]))
            return false;
    }
    return true;
}

// The value as a number when it is one, or a text that reads as one ("10", " 2.5"): catalogue
// numbers are often stored as text.
std::optional<double> numberIn(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Numbers before texts, numbers by value, texts alphabetically without regard to case.
bool naturalLess(const QVariant& a, const QVariant& b)
{
    const std::optional<double> an = numberIn(a);
    const std::optional<double> bn = numberIn(b);
    if (an.has_value() != bn.has_value())
        return an.has_value();
    if (an && *an != *bn)
        return *an < *bn;
    const QString at = TextOf(a);
    const QString bt = TextOf(b);
    const int c = at.compare(bt, Qt::CaseInsensitive);
    if (c != 0)
        return c < 0;
    return at < bt;
}

// The sort column that the map names for a level, empty for none.
QString sortColumnOf(const QString& sortFields, const QString& level)
{
    const QStringList pairs = sortFields.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const qsizetype dash = pair.indexOf(QLatin1Char('-'));
        if (dash <= 0)
            continue;
        if (sameText(pair.left(dash), level))
            return pair.mid(dash + 1);
    }
    return QString();
}

}  // namespace

bool DrillDownSettings::complete() const
{
    return !tableName.isEmpty() && !keyField.isEmpty() && !typeFields.isEmpty();
}

const QStringList& DrillDownSettings::fields(int mode) const
{
    return mode == kTypeSelection || !hasNumberSelection() ? typeFields : numberFields;
}

DrillDownTable DrillDownTable::read(const store::Database& db, const DrillDownSettings& settings)
{
    DrillDownTable table;
    table.m_settings = settings;
    auto addColumn = [&table](const QString& name) {
        if (!name.isEmpty() && table.columnIndex(name) < 0)
            table.m_columns.append(name);
    };
    addColumn(settings.keyField);
    for (int mode : {kTypeSelection, kNumberSelection}) {
        for (const QString& level : settings.fields(mode)) {
            addColumn(level);
            addColumn(sortColumnOf(settings.sortFields, level));
        }
    }

    // SQLite would read a quoted name that is no column as a text, so every name is checked.
    const QStringList existing = db.columnNames(settings.tableName);
    if (existing.isEmpty())
        throw store::RuntimeError(3078, QStringLiteral("Table '%1' not found").arg(settings.tableName), QStringLiteral("TvDrlDwn"));
    QStringList quoted;
    for (const QString& column : table.m_columns) {
        if (!existing.contains(column, Qt::CaseInsensitive))
            throw store::RuntimeError(3265, QStringLiteral("Column '%1' not found in %2").arg(column, settings.tableName),
                                      QStringLiteral("TvDrlDwn"));
        quoted.append(store::quoteId(column));
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), store::quoteId(settings.tableName));
    const std::vector<QSqlRecord> records = db.records(sql);
    table.m_rows.reserve(records.size());
    for (const QSqlRecord& record : records) {
        Row row;
        row.key = TextOf(record.value(0));
        row.cells.reserve(table.m_columns.size());
        for (qsizetype i = 0; i < table.m_columns.size(); ++i)
            row.cells.push_back(record.value(static_cast<int>(i)));
        table.m_rows.push_back(std::move(row));
    }
    return table;
}

DrillDownTable DrillDownTable::readFile(const QString& path, const QString& password, const DrillDownSettings& settings)
{
    Q_UNUSED(password)
    const QString name = QStringLiteral("drilldown-%1").arg(++g_connectionCounter);
    store::Database db(store::DbId::CommTables, name);
    QString error;
    if (!db.open(path, true, &error))
        throw store::RuntimeError(3044, QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + error,
                                  QStringLiteral("TvDrlDwn"));
    return read(db, settings);
}

int DrillDownTable::columnIndex(const QString& name) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (sameText(m_columns[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<int> DrillDownTable::levelColumns(int mode) const
{
    std::vector<int> columns;
    for (const QString& level : m_settings.fields(mode))
        columns.push_back(columnIndex(level));
    return columns;
}

bool DrillDownTable::matches(const Row& row, const std::vector<int>& columns, const QStringList& values) const
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!sameText(TextOf(row.cells[static_cast<std::size_t>(columns[static_cast<std::size_t>(i)])]), values[i]))
            return false;
    }
    return true;
}

QStringList DrillDownTable::choices(int mode, int level, const QStringList& left) const
{
    const std::vector<int> columns = levelColumns(mode);
    if (level < 0 || level >= static_cast<int>(columns.size()) || left.size() < level)
        return {};
    const QStringList leftValues = left.mid(0, level);
    const int column = columns[static_cast<std::size_t>(level)];
    const int sortColumn = columnIndex(sortColumnOf(m_settings.sortFields, m_settings.fields(mode)[level]));

    struct Entry {
        QString text;
        QVariant value;
        double sortKey = 0;
    };
    std::vector<Entry> entries;
    for (const Row& row : m_rows) {
        if (!matches(row, columns, leftValues))
            continue;
        const QVariant& value = row.cells[static_cast<std::size_t>(column)];
        const QString text = TextOf(value);
        const double sortKey = sortColumn >= 0 ? NumberOf(row.cells[static_cast<std::size_t>(sortColumn)]) : 0.0;
        auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return sameText(e.text, text); });
        if (found == entries.end())
            entries.push_back({text, value, sortKey});
        else
            found->sortKey = std::min(found->sortKey, sortKey);
    }
    std::stable_sort(entries.begin(), entries.end(), [sortColumn](const Entry& a, const Entry& b) {
        if (sortColumn >= 0 && a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey;
        return naturalLess(a.value, b.value);
    });
    QStringList result;
    result.reserve(static_cast<qsizetype>(entries.size()));
    for (const Entry& e : entries)
        result.append(e.text);
    return result;
}

QString DrillDownTable::keyOf(int mode, const QStringList& values) const
{
    const std::vector<int> columns = levelColumns(mode);
    if (values.size() != static_cast<qsizetype>(columns.size()) || columns.empty())
        return QString();
    for (const Row& row : m_rows) {
        if (matches(row, columns, values))
            return row.key;
    }
    return QString();
}

std::optional<QStringList> DrillDownTable::valuesOfKey(int mode, const QString& key) const
{
    if (key.isEmpty())
        return std::nullopt;
    const std::vector<int> columns = levelColumns(mode);
    for (const Row& row : m_rows) {
        if (!sameText(row.key, key))
            continue;
        QStringList values;
        for (int column : columns)
            values.append(TextOf(row.cells[static_cast<std::size_t>(column)]));
        return values;
    }
    return std::nullopt;
}

DrillDownSelection::DrillDownSelection(std::shared_ptr<const DrillDownTable> table) : m_table(std::move(table)) {}

void DrillDownSelection::setTable(std::shared_ptr<const DrillDownTable> table)
{
    const QString key = m_key;
    const QString path = selPath();
    m_table = std::move(table);
    if (m_table && !m_table->settings().hasNumberSelection())
        m_mode = kTypeSelection;
    m_chosen.clear();
    m_key.clear();
    if (!key.isEmpty())
        setSelectedKey(key);
    if (m_chosen.isEmpty())
        setSelPath(path);
}

void DrillDownSelection::setMode(int mode)
{
    if (m_table && !m_table->settings().hasNumberSelection())
        mode = kTypeSelection;
    if (mode == m_mode)
        return;
    const QString key = selectedKey();
    m_mode = mode;
    m_chosen.clear();
    m_key.clear();
    if (!key.isEmpty())
        setSelectedKey(key);
}

int DrillDownSelection::levelCount() const
{
    return m_table ? m_table->levelCount(m_mode) : 0;
}

QStringList DrillDownSelection::choices(int level) const
{
    if (!m_table || level > chosenCount())
        return {};
    return m_table->choices(m_mode, level, m_chosen);
}

bool DrillDownSelection::choose(int level, const QString& value)
{
    if (level < 0 || level >= levelCount() || level > chosenCount())
        return false;
    const QStringList offered = choices(level);
    const auto found = std::find_if(offered.begin(), offered.end(), [&](const QString& v) { return sameText(v, value); });
    if (found == offered.end())
        return false;
    m_chosen = m_chosen.mid(0, level);
    m_chosen.append(*found);
    m_key.clear();
    return true;
}

QString DrillDownSelection::selectedKey() const
{
    if (!m_table || chosenCount() != levelCount() || levelCount() == 0)
        return QString();
    if (!m_key.isEmpty()) {
        const auto values = m_table->valuesOfKey(m_mode, m_key);
        if (values && sameTexts(*values, m_chosen))
            return m_key;
    }
    return m_table->keyOf(m_mode, m_chosen);
}

void DrillDownSelection::setSelectedKey(const QString& key)
{
    m_chosen.clear();
    m_key.clear();
    if (!m_table)
        return;
    const auto values = m_table->valuesOfKey(m_mode, key);
    if (!values)
        return;
    for (int level = 0; level < values->size(); ++level) {
        if (!choose(level, values->at(level))) {
            m_chosen.clear();
            return;
        }
    }
    m_key = key;
}

QString DrillDownSelection::selPath() const
{
    if (m_chosen.isEmpty())
        return QString();
    QStringList parts = m_chosen;
    while (parts.size() < levelCount())
        parts.append(QString());
    return parts.join(QLatin1Char('|'));
}

void DrillDownSelection::setSelPath(const QString& path)
{
    const QString key = m_key;
    const QStringList before = m_chosen;
    m_chosen.clear();
    m_key.clear();
    if (!m_table || path.isEmpty())
        return;
    const QStringList parts = path.split(QLatin1Char('|'));
    for (int level = 0; level < parts.size() && level < levelCount(); ++level) {
        if (!choose(level, parts[level]))
            break;
    }
    if (!key.isEmpty() && sameTexts(before, m_chosen))
        m_key = key;
}

QString DrillDownSelection::typePath() const
{
    if (!m_table || m_mode == kTypeSelection)
        return selPath();
    const std::optional<QStringList> values = m_table->valuesOfKey(kTypeSelection, selectedKey());
    return values ? values->join(QLatin1Char('|')) : selPath();
}

void DrillDownSelection::setTypePath(const QString& path)
{
    if (!m_table || m_mode == kTypeSelection) {
        setSelPath(path);
        return;
    }
    const QStringList parts = path.split(QLatin1Char('|'));
    const std::optional<QStringList> chosen = m_table->valuesOfKey(kTypeSelection, selectedKey());
    if (chosen && sameTexts(*chosen, parts))
        return;
    const QString key = m_table->keyOf(kTypeSelection, parts);
    if (key.isEmpty())
        setSelPath(path);
    else
        setSelectedKey(key);
}

DrillDownChoice DrillDownSelection::choice() const
{
    DrillDownChoice c;
    const QString chosenKey = selectedKey();
    const std::optional<QStringList> typeValues =
        chosenKey.isEmpty() ? std::nullopt : m_table->valuesOfKey(kTypeSelection, chosenKey);
    if (!typeValues) {
        if (m_table)
            c.missing = m_table->settings().fields(m_mode).mid(chosenCount());
        return c;
    }
    // Where several rows share the type values, type selection gives the first of them; the
    // paths are that row's, so that the key and both paths always name one row.
    const QString typeKey = m_mode == kTypeSelection ? chosenKey : m_table->keyOf(kTypeSelection, *typeValues);
    c.key = typeKey.isEmpty() ? chosenKey : typeKey;
    c.typePath = typeValues->join(QLatin1Char('|'));
    if (m_table->settings().hasNumberSelection()) {
        if (const std::optional<QStringList> numbers = m_table->valuesOfKey(kNumberSelection, c.key))
            c.numberPath = numbers->join(QLatin1Char('|'));
    }
    return c;
}

}  // namespace ombrelta::shell
