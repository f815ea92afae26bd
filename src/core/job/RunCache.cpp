#include "job/RunCache.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>
#include <cmath>
#include <cstring>

#include <QSqlError>
#include <QSqlQuery>

#include "store/AppContext.h"
#include "job/NodeIds.h"
#include "store/Schema.h"

namespace ombrelta::store {

namespace {

// What the row queries of the job store read besides the caller's columns: the tree links,
// the system settings and the opening sizes.
const QStringList& baseColumns()
{
    static const QStringList names = {
        QStringLiteral("Node"),          QStringLiteral("Parent"),    QStringLiteral("Tag"),
        QStringLiteral("Direction"),     QStringLiteral("timeofday"), QStringLiteral("LoadMonth"),
        QStringLiteral("VAV"),           QStringLiteral("htgsupplytemp"), QStringLiteral("ClgSupplyTemp"),
        QStringLiteral("systemcfm"),     QStringLiteral("Width"),     QStringLiteral("Height")};
    return names;
}

QStringList mergedNames(const QStringList& first, const QStringList& second)
{
    QStringList names = first;
    for (const QString& name : second) {
        bool present = false;
        for (const QString& have : names)
            present = present || have.compare(name, Qt::CaseInsensitive) == 0;
        if (!present)
            names << name;
    }
    return names;
}

const TableDef& nodesTable()
{
    static const TableDef* table = findTable(DbId::LoadData, QStringLiteral("Nodes"));
    return *table;
}

// The value as SQLite hands it back from a column of the kind, bound as Qt binds it: a Null
// reads as a null text, yes/no values and whole numbers in integer and yes/no columns as
// integers, numbers in double columns as doubles, text in text columns as it was. Nothing
// where the conversion is SQLite's own business (a number into a text column, a text into a
// number column): the row is then read again.
std::optional<QVariant> storedAs(const ColumnDef* column, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    if (!column)
        return std::nullopt;
    const int type = value.typeId();
    const bool text = type == QMetaType::QString;
    const bool whole = type == QMetaType::Bool || type == QMetaType::Int || type == QMetaType::LongLong;
    const bool real = type == QMetaType::Double;
    switch (column->type) {
    case ColType::Text:
    case ColType::Memo:
        if (text)
            return value;
        return std::nullopt;
    case ColType::Int:
    case ColType::Bool:
        if (whole)
            return QVariant(value.toLongLong());
        if (real) {
            const double d = value.toDouble();
            if (!std::isfinite(d))
                return std::nullopt;
            if (d == std::floor(d) && std::fabs(d) < 9.0e18)
                return QVariant(static_cast<qlonglong>(d));
            return value;
        }
        return std::nullopt;
    case ColType::Double:
        if (whole)
            return QVariant(value.toDouble());
        if (real && std::isfinite(value.toDouble()))
            return value;
        return std::nullopt;
    }
    return std::nullopt;
}

// The row read now; its values go in `table` when one is given.
std::optional<NodeRow> readWorkingRow(const Database& db, int node, const SharedColumns& columns,
                                      const std::shared_ptr<CellValues>& table = nullptr)
{
    const std::optional<QSqlRecord> record = db.firstRecord(
        QStringLiteral("SELECT %1 FROM Nodes WHERE job = ? AND Node = ?").arg(columns->selectList()), {workingJob(), node});
    if (!record)
        return std::nullopt;
    if (table) {
        NodeRow row(columns, table);
        row.reserve(columns->size());
        for (int i = 0; i < columns->size(); ++i)
            row.append(record->value(i));
        return row;
    }
    QList<QVariant> values;
    values.reserve(columns->size());
    for (int i = 0; i < columns->size(); ++i)
        values << record->value(i);
    return NodeRow(columns, std::move(values));
}

void updateRow(const Database& db, int node, const QStringList& columns, const QVariantList& values)
{
    QString sql = QStringLiteral("UPDATE Nodes SET ");
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += quoteId(columns[i]) + QStringLiteral(" = ?");
    }
    // A row that already holds the values is left alone: nothing to flush to disk.
    sql += QStringLiteral(" WHERE job = ? AND Node = ? AND ") + AnyColumnDiffersSql(columns);
    QVariantList params;
    params.reserve(2 * values.size() + 2);
    params << values << workingJob() << node << values;
    db.execAffected(sql, params);
}

const std::vector<int>& noChildren()
{
    static const std::vector<int> none;
    return none;
}

}  // namespace

namespace {

char16_t charCode(QChar c)
{
    return c.unicode();
}

char16_t charCode(char c)
{
    return static_cast<unsigned char>(c);
}

// The same for a name's text however it is held.
template <typename Name>
std::size_t nameHash(const Name& name)
{
    std::size_t h = static_cast<std::size_t>(name.size());
    for (const auto c : name)
        h = h * 31 + charCode(c);
    return h;
}

}  // namespace

NodeColumns::NodeColumns(const QStringList& names) : m_names(names)
{
    QStringList quoted;
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>(m_names.size()))
        size *= 2;
    m_slots.assign(size, -1);
    for (int i = 0; i < m_names.size(); ++i) {
        quoted << quoteId(m_names[i]);
        // A name given twice answers with its last position.
        std::size_t at = nameHash(m_names[i]) & (size - 1);
        while (m_slots[at] >= 0 && m_names[m_slots[at]] != m_names[i])
            at = (at + 1) & (size - 1);
        m_slots[at] = i;
        m_lower.insert(m_names[i].toLower(), i);
    }
    m_selectList = quoted.join(QStringLiteral(", "));
}

template <typename Name>
int NodeColumns::find(Name column) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = nameHash(column) & mask; m_slots[at] >= 0; at = (at + 1) & mask) {
        if (m_names[m_slots[at]] == column)
            return m_slots[at];
    }
    return m_lower.value(QString(column).toLower(), -1);
}

int NodeColumns::indexOf(const QString& column) const
{
    return find<const QString&>(column);
}

int NodeColumns::indexOf(QLatin1String column) const
{
    return find(column);
}

bool NodeColumns::covers(const NodeColumns& other) const
{
    if (&other == this)
        return true;
    for (const QString& name : other.names()) {
        if (indexOf(name) < 0)
            return false;
    }
    return true;
}

SharedColumns makeColumns(const QStringList& names)
{
    return std::make_shared<const NodeColumns>(names);
}

namespace {

// The hash of a value for finding it among a column's values; nothing for a kind of value
// that is never looked for (each cell of such a kind is kept apart).
std::optional<std::size_t> cellHash(const QVariant& value)
{
    const int type = value.typeId();
    const std::size_t kind = static_cast<std::size_t>(type) * 0x9E3779B97F4A7C15ull;
    if (value.isNull())
        return kind;
    const void* data = value.constData();
    switch (type) {
    case QMetaType::Double: {
        quint64 bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        return kind ^ qHash(bits);
    }
    case QMetaType::LongLong:
        return kind ^ qHash(*static_cast<const qlonglong*>(data));
    case QMetaType::ULongLong:
        return kind ^ qHash(*static_cast<const qulonglong*>(data));
    case QMetaType::Int:
        return kind ^ qHash(*static_cast<const int*>(data));
    case QMetaType::UInt:
        return kind ^ qHash(*static_cast<const uint*>(data));
    case QMetaType::Bool:
        return kind ^ static_cast<std::size_t>(*static_cast<const bool*>(data));
    case QMetaType::QString:
        return kind ^ qHash(*static_cast<const QString*>(data));
    case QMetaType::QByteArray:
        return kind ^ qHash(*static_cast<const QByteArray*>(data));
    default:
        return std::nullopt;
    }
}

// Whether two values of a kind cellHash hashes are one and the same: of the same type, both
// Null or neither, numbers to the bit (-0 is not 0) and text to the letter (a null text is not
// an empty one).
bool sameCell(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull())
        return false;
    if (a.isNull())
        return true;
    const void* x = a.constData();
    const void* y = b.constData();
    switch (a.typeId()) {
    case QMetaType::Double:
        return std::memcmp(x, y, sizeof(double)) == 0;
    case QMetaType::LongLong:
        return *static_cast<const qlonglong*>(x) == *static_cast<const qlonglong*>(y);
    case QMetaType::ULongLong:
        return *static_cast<const qulonglong*>(x) == *static_cast<const qulonglong*>(y);
    case QMetaType::Int:
        return *static_cast<const int*>(x) == *static_cast<const int*>(y);
    case QMetaType::UInt:
        return *static_cast<const uint*>(x) == *static_cast<const uint*>(y);
    case QMetaType::Bool:
        return *static_cast<const bool*>(x) == *static_cast<const bool*>(y);
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(x);
        const QString& t = *static_cast<const QString*>(y);
        return s.isNull() == t.isNull() && s == t;
    }
    case QMetaType::QByteArray: {
        const QByteArray& s = *static_cast<const QByteArray*>(x);
        const QByteArray& t = *static_cast<const QByteArray*>(y);
        return s.isNull() == t.isNull() && s == t;
    }
    default:
        return false;
    }
}

}  // namespace

int CellValues::chunkOf(quint32 index)
{
    return index < kFirst ? 0 : static_cast<int>(std::bit_width(index)) - kFirstBits;
}

quint32 CellValues::append(Column& column, const QVariant& value)
{
    const quint32 index = column.size;
    if (index == std::numeric_limits<quint32>::max())
        throw std::length_error("too many values in a column of the cached rows");
    const int chunk = chunkOf(index);
    if (static_cast<std::size_t>(chunk) == column.chunks.size())
        column.chunks.push_back(std::make_unique<QVariant[]>(chunk == 0 ? kFirst : chunkStart(chunk)));
    column.chunks[static_cast<std::size_t>(chunk)][index - chunkStart(chunk)] = value;
    ++column.size;
    return index;
}

quint32 CellValues::intern(int column, const QVariant& value)
{
    if (static_cast<std::size_t>(column) >= m_columns.size())
        m_columns.resize(static_cast<std::size_t>(column) + 1);
    Column& c = m_columns[static_cast<std::size_t>(column)];
    if (c.last && sameCell(at(column, *c.last), value))
        return *c.last;
    const std::optional<std::size_t> hash = cellHash(value);
    if (!hash)
        return append(c, value);
    // Kept at most half full, so a look ends at an empty place soon.
    if (2 * (c.hashed + 1) > c.places.size()) {
        std::vector<quint32> places(std::max<std::size_t>(16, 2 * c.places.size()), 0);
        const std::size_t mask = places.size() - 1;
        for (quint32 held : c.places) {
            if (held == 0)
                continue;
            std::size_t at = *cellHash(this->at(column, held - 1)) & mask;
            while (places[at] != 0)
                at = (at + 1) & mask;
            places[at] = held;
        }
        c.places = std::move(places);
    }
    const std::size_t mask = c.places.size() - 1;
    std::size_t at = *hash & mask;
    for (; c.places[at] != 0; at = (at + 1) & mask) {
        if (sameCell(this->at(column, c.places[at] - 1), value)) {
            c.last = c.places[at] - 1;
            return *c.last;
        }
    }
    const quint32 added = append(c, value);
    c.places[at] = added + 1;
    ++c.hashed;
    c.last = added;
    return added;
}

NodeRow::NodeRow(SharedColumns columns, QList<QVariant> values) : m_columns(std::move(columns)), m_values(std::move(values))
{
}

NodeRow::NodeRow(SharedColumns columns, std::shared_ptr<CellValues> table)
    : m_columns(std::move(columns)), m_table(std::move(table))
{
}

NodeRow::NodeRow(const NodeRow& row, std::shared_ptr<const std::vector<int>> positions)
    : m_columns(row.m_columns),
      m_values(row.m_values),
      m_table(row.m_table),
      m_cells(row.m_cells),
      m_wide(row.m_wide),
      m_positions(std::move(positions))
{
}

quint32 NodeRow::wideNumber(int position) const
{
    for (qsizetype i = 0; i + 1 < m_wide.size(); i += 2) {
        if (m_wide[i] == static_cast<quint32>(position))
            return m_wide[i + 1];
    }
    return 0;
}

void NodeRow::putCell(int position, quint32 number)
{
    const bool wide = number >= kWide;
    const quint16 narrow = wide ? kWide : static_cast<quint16>(number);
    if (position == m_cells.size()) {
        m_cells.append(narrow);
    } else {
        if (m_cells.at(position) == kWide) {
            for (qsizetype i = 0; i + 1 < m_wide.size(); i += 2) {
                if (m_wide.at(i) == static_cast<quint32>(position)) {
                    m_wide.remove(i, 2);
                    break;
                }
            }
        }
        m_cells[position] = narrow;
    }
    if (wide)
        m_wide << static_cast<quint32>(position) << number;
}

void NodeRow::append(const QVariant& value)
{
    const int position = static_cast<int>(m_cells.size());
    putCell(position, m_table->intern(position, value));
}

const QVariant& NodeRow::named(int index, QAnyStringView column) const
{
    if (index < 0)
        throw RuntimeError(3265, QStringLiteral("Item not found in this collection: ") + column.toString(), QStringLiteral("Ombrelta"));
    return cell(index);
}

const QVariant& NodeRow::value(const QString& column) const
{
    return named(m_columns->indexOf(column), column);
}

const QVariant& NodeRow::value(QLatin1String column) const
{
    return named(m_columns->indexOf(column), column);
}

void NodeRow::setValue(int index, const QVariant& value)
{
    if (m_table)
        putCell(index, m_table->intern(index, value));
    else
        m_values[index] = value;
}

void NodeRow::extend(SharedColumns columns, const QList<QVariant>& more)
{
    m_columns = std::move(columns);
    if (!m_table) {
        m_values += more;
        return;
    }
    m_cells.reserve(m_cells.size() + more.size());
    for (const QVariant& value : more)
        append(value);
}

namespace {

// Rows read or written between two looks at the progress.
constexpr int kRowsPerLook = 500;

}  // namespace

RunCache::RunCache(AppContext& ctx, const NodeColumns& columns, Progress* progress,
                   const std::function<void()>& reading)
    : m_ctx(ctx)
{
    m_state.columns = makeColumns(mergedNames(baseColumns(), columns.names()));
    loadAll(progress, reading);
}

void RunCache::loadAll(Progress* progress, const std::function<void()>& reading)
{
    const int total = progress ? m_ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = ?"),
                                                         {workingJob()}).toInt()
                               : 0;
    ProgressStep step(progress, QStringLiteral("Reading the items..."), total);
    int done = 0;
    m_state.rows.clear();
    m_state.values = std::make_shared<CellValues>();
    m_state.order.clear();
    m_state.children.clear();
    m_state.derived.clear();
    const SharedColumns& columns = m_state.columns;
    // Read in the index's order and put in stored order here: asking SQLite for rowid order
    // makes it sort every row with all its columns first.
    QSqlQuery q = m_ctx.DbLoadData.exec(
        QStringLiteral("SELECT rowid, %1 FROM Nodes WHERE job = ?").arg(columns->selectList()), {workingJob()});
    const int nodeColumn = columns->indexOf(QStringLiteral("Node"));
    const int parentColumn = columns->indexOf(QStringLiteral("Parent"));
    struct Read {
        qint64 rowid;
        int node;
        QVariant parent;
    };
    std::vector<Read> read;
    QHash<int, std::optional<int>> parents;
    while (q.next()) {
        if (++done % kRowsPerLook == 0)
            step.advance(done);
        if (reading && done % 256 == 0)
            reading();
        // A row without a whole item number, or with a parent that is not one, is malformed:
        // read as 0 it would pose as the building root. The walks pass it over.
        const std::optional<int> node = WholeItemNumber(q.value(nodeColumn + 1));
        const QVariant parent = q.value(parentColumn + 1);
        const std::optional<int> parentNode = WholeItemNumber(parent);
        if (!node || (!parent.isNull() && !parentNode))
            continue;
        NodeRow row(columns, m_state.values);
        row.reserve(columns->size());
        for (int i = 0; i < columns->size(); ++i)
            row.append(q.value(i + 1));
        read.push_back({q.value(0).toLongLong(), *node, parent});
        parents.insert(*node, parentNode);
        m_state.rows.insert_or_assign(*node, std::move(row));
    }
    std::sort(read.begin(), read.end(), [](const Read& a, const Read& b) { return a.rowid < b.rowid; });
    m_state.order.reserve(read.size());
    // Items on a loop of parents are nobody's children, so no walk down the tree can go round.
    const QSet<int> looped = ItemsInLoops(parents);
    for (const Read& r : read) {
        m_state.order.push_back(r.node);
        if (!r.parent.isNull() && !looped.contains(r.node))
            m_state.children[r.parent.toInt()].push_back(r.node);
    }
}

void RunCache::readAgain() noexcept
{
    try {
        m_state.queue.clear();
        m_state.queueOrder.clear();
        m_state.queuedValues.reset();
        loadAll();
    } catch (...) {
        m_broken = true;
    }
}

void RunCache::reloadRow(int node)
{
    const std::optional<NodeRow> fresh = readWorkingRow(m_ctx.DbLoadData, node, m_state.columns, m_state.values);
    if (fresh)
        m_state.rows.insert_or_assign(node, *fresh);
    else
        m_state.rows.erase(node);
}

const RunCache::Covered* RunCache::coveredAs(const SharedColumns& columns) const
{
    for (const Covered& known : m_covered) {
        if (known.columns == columns)
            return &known;
    }
    if (!m_state.columns->covers(*columns))
        return nullptr;
    // Columns read later are appended, so the positions stay good for the whole run.
    auto positions = std::make_shared<std::vector<int>>();
    bool same = columns->size() <= m_state.columns->size();
    for (int i = 0; i < columns->size(); ++i) {
        positions->push_back(m_state.columns->indexOf(columns->names()[i]));
        same = same && positions->back() == i;
    }
    m_covered.push_back({columns, same ? nullptr : std::move(positions)});
    return &m_covered.back();
}

bool RunCache::covers(const SharedColumns& columns) const
{
    return coveredAs(columns) != nullptr;
}

void RunCache::require(const SharedColumns& columns)
{
    if (covers(columns))
        return;
    // What is queued is stored first, so that the columns read now are what the run wrote.
    flush();
    QStringList missing;
    for (const QString& name : columns->names()) {
        if (m_state.columns->indexOf(name) < 0)
            missing << name;
    }
    const SharedColumns extended = makeColumns(m_state.columns->names() + missing);
    const SharedColumns read = makeColumns(QStringList{QStringLiteral("Node")} + missing);
    QSqlQuery q = m_ctx.DbLoadData.exec(QStringLiteral("SELECT %1 FROM Nodes WHERE job = ?").arg(read->selectList()),
                                        {workingJob()});
    std::unordered_map<int, QList<QVariant>> more;
    while (q.next()) {
        QList<QVariant>& values = more[q.value(0).toInt()];
        for (int i = 1; i < read->size(); ++i)
            values << q.value(i);
    }
    const QList<QVariant> none(missing.size(), QVariant(QMetaType::fromType<QString>()));
    for (auto& [node, row] : m_state.rows) {
        const auto it = more.find(node);
        row.extend(extended, it == more.end() ? none : it->second);
    }
    m_state.columns = extended;
    for (ColumnSlot& slot : m_slots)
        slot.index = extended->indexOf(slot.name);
}

std::optional<NodeRow> RunCache::row(int node) const
{
    const NodeRow* found = find(node);
    if (!found)
        return std::nullopt;
    return *found;
}

std::optional<NodeRow> RunCache::row(int node, const SharedColumns& columns) const
{
    const NodeRow* found = find(node);
    if (!found)
        return std::nullopt;
    const Covered* covered = coveredAs(columns);
    if (!covered || !covered->positions)
        return *found;
    return NodeRow(*found, covered->positions);
}

const NodeRow* RunCache::find(int node) const
{
    const auto it = m_state.rows.find(node);
    return it == m_state.rows.end() ? nullptr : &it->second;
}

const std::vector<int>& RunCache::children(int node) const
{
    const auto it = m_state.children.find(node);
    return it == m_state.children.end() ? noChildren() : it->second;
}

std::optional<QSqlRecord> RunCache::firstRecord(const Database& db, const QString& sql, const QVariantList& params)
{
    // Bound values compare by type as well, so the key holds each value's type; doubles go in
    // by their bits, which is cheaper than their text and exact.
    QString key;
    key.reserve(sql.size() + 8 + 16 * params.size());
    key += QChar(0x30 + static_cast<int>(db.id()));
    key += sql;
    for (const QVariant& p : params) {
        key += QChar(0x1f);
        if (p.isNull()) {
            key += QLatin1Char('N');
            continue;
        }
        key += QString::number(p.typeId());
        key += QLatin1Char(':');
        if (p.typeId() == QMetaType::Double) {
            const double d = p.toDouble();
            quint64 bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            for (int shift = 0; shift < 64; shift += 16)
                key += QChar(static_cast<char16_t>((bits >> shift) & 0xffff));
        } else {
            key += p.toString();
        }
    }
    const auto it = m_records.constFind(key);
    if (it != m_records.cend())
        return it.value();
    std::optional<QSqlRecord> record = db.firstRecord(sql, params);
    m_records.insert(key, record);
    return record;
}

const std::optional<QSqlRecord>* RunCache::kept(const QString& name) const
{
    const auto it = m_kept.constFind(name);
    return it == m_kept.cend() ? nullptr : &it.value();
}

namespace {

qint64 derivedKey(RunCache::Derived kind, int node)
{
    return (static_cast<qint64>(kind) << 32) | static_cast<quint32>(node);
}

}  // namespace

std::optional<int> RunCache::derived(Derived kind, int node) const
{
    const auto it = m_state.derived.find(derivedKey(kind, node));
    if (it == m_state.derived.end())
        return std::nullopt;
    return static_cast<int>(it->second);
}

void RunCache::keepDerived(Derived kind, int node, int value)
{
    m_state.derived.insert_or_assign(derivedKey(kind, node), value);
}

std::optional<double> RunCache::derivedNumber(Derived kind, int node) const
{
    const auto it = m_state.derived.find(derivedKey(kind, node));
    if (it == m_state.derived.end())
        return std::nullopt;
    return it->second;
}

void RunCache::keepDerivedNumber(Derived kind, int node, double value)
{
    m_state.derived.insert_or_assign(derivedKey(kind, node), value);
}

int RunCache::slotOf(const QString& column)
{
    const auto known = m_slotByName.constFind(column);
    if (known != m_slotByName.cend())
        return known.value();
    int slot = -1;
    for (int i = 0; i < static_cast<int>(m_slots.size()) && slot < 0; ++i) {
        if (m_slots[static_cast<std::size_t>(i)].name.compare(column, Qt::CaseInsensitive) == 0)
            slot = i;
    }
    if (slot < 0) {
        ColumnSlot added;
        added.name = column;
        added.index = m_state.columns->indexOf(column);
        added.def = nodesTable().column(column);
        for (const char* link : {"Node", "Parent", "Tag", "job"})
            added.relinks = added.relinks || column.compare(QLatin1String(link), Qt::CaseInsensitive) == 0;
        for (const char* setting : {"timeofday", "LoadMonth", "partstd", "partwtd", "Type"})
            added.derives = added.derives || column.compare(QLatin1String(setting), Qt::CaseInsensitive) == 0;
        slot = static_cast<int>(m_slots.size());
        m_slots.push_back(added);
    }
    m_slotByName.insert(column, slot);
    return slot;
}

std::vector<int> RunCache::slotsOf(const QStringList& columns)
{
    std::vector<int> slotIds;
    slotIds.reserve(static_cast<std::size_t>(columns.size()));
    for (const QString& column : columns)
        slotIds.push_back(slotOf(column));
    return slotIds;
}

void RunCache::update(int node, const std::vector<int>& slotIds, const QVariantList& values)
{
    bool relink = false;
    const bool exact = apply(node, slotIds, values, relink);
    // A changed tree link or a value only SQLite can convert: the rows are read back.
    if (relink) {
        flush();
        loadAll();
    } else if (!exact) {
        flush();
        reloadRow(node);
    }
}

bool RunCache::apply(int node, const std::vector<int>& slotIds, const QVariantList& values, bool& relink)
{
    bool exact = true;
    const auto it = m_state.rows.find(node);
    for (std::size_t i = 0; i < slotIds.size(); ++i) {
        const ColumnSlot& slot = m_slots[static_cast<std::size_t>(slotIds[i])];
        relink = relink || slot.relinks;
        if (slot.derives)
            m_state.derived.clear();
        if (slot.index < 0 || it == m_state.rows.end())
            continue;
        const QVariant& value = values.value(static_cast<qsizetype>(i));
        std::optional<QVariant> cell = storedAs(slot.def, value);
        // A number stored in a text column becomes SQLite's text of it.
        if (!cell && slot.def && (slot.def->type == ColType::Text || slot.def->type == ColType::Memo))
            cell = m_ctx.DbLoadData.scalar(QStringLiteral("SELECT CAST(? AS TEXT)"), {value});
        if (cell)
            it->second.setValue(slot.index, *cell);
        else
            exact = false;
    }
    return exact;
}

void RunCache::stored(int node, const QStringList& columns, const QVariantList& values)
{
    const std::vector<int> slotIds = slotsOf(columns);
    // What was queued for these columns is older than what was just stored.
    const auto queued = m_state.queue.find(node);
    if (queued != m_state.queue.end()) {
        std::vector<Queued>& entries = queued->second;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const Queued& e) {
                                         return std::find(slotIds.begin(), slotIds.end(), e.slot) != slotIds.end();
                                     }),
                      entries.end());
    }
    update(node, slotIds, values);
}

namespace {

// Whether a cell holds exactly what storing the value would leave there: the same kind of
// value, Null or not alike, numbers equal and text to the letter. SQLite keeps a whole
// number of a double column as that number, so -0 and 0 are stored alike.
bool holds(const QVariant& cell, const QVariant& stored)
{
    if (cell.typeId() != stored.typeId() || cell.isNull() != stored.isNull())
        return false;
    if (cell.isNull())
        return true;
    switch (cell.typeId()) {
    case QMetaType::Double:
        return cell.toDouble() == stored.toDouble();
    case QMetaType::LongLong:
        return cell.toLongLong() == stored.toLongLong();
    case QMetaType::QString:
        return cell.toString() == stored.toString();
    default:
        return false;
    }
}

}  // namespace

RunCache::QueuedColumns RunCache::queuedColumns(const QStringList& columns)
{
    QueuedColumns resolved;
    resolved.m_slots = slotsOf(columns);
    return resolved;
}

void RunCache::queue(int node, const QStringList& columns, const QVariantList& values)
{
    queue(node, queuedColumns(columns), values);
}

void RunCache::queue(int node, const QueuedColumns& columns, const QVariantList& values)
{
    const std::vector<int>& slotIds = columns.m_slots;
    const auto row = m_state.rows.find(node);
    std::vector<int> changed;
    QVariantList changedValues;
    changed.reserve(slotIds.size());
    changedValues.reserve(static_cast<qsizetype>(slotIds.size()));
    std::vector<Queued>* entries = nullptr;
    for (std::size_t i = 0; i < slotIds.size(); ++i) {
        const ColumnSlot& slot = m_slots[static_cast<std::size_t>(slotIds[i])];
        const QVariant& value = values.value(static_cast<qsizetype>(i));
        // A cell that already holds the value, stored or queued, needs no write: a run that
        // computes what the rows hold stores nothing.
        if (row != m_state.rows.end() && slot.index >= 0 && !slot.relinks && !slot.derives) {
            const std::optional<QVariant> cell = storedAs(slot.def, value);
            if (cell && holds(row->second.at(slot.index), *cell))
                continue;
        }
        if (!entries) {
            entries = &m_state.queue[node];
            if (entries->empty())
                m_state.queueOrder.push_back(node);
            if (!m_state.queuedValues)
                m_state.queuedValues = std::make_unique<CellValues>();
        }
        const quint32 held = m_state.queuedValues->intern(slotIds[i], value);
        const auto same = std::find_if(entries->begin(), entries->end(), [&](const Queued& e) { return e.slot == slotIds[i]; });
        if (same != entries->end())
            same->value = held;
        else
            entries->push_back({slotIds[i], held});
        changed.push_back(slotIds[i]);
        changedValues << value;
    }
    if (!changed.empty())
        update(node, changed, changedValues);
}

RunCache::Update& RunCache::updateOf(const std::vector<int>& slotIds)
{
    QString key;
    key.reserve(static_cast<qsizetype>(slotIds.size()));
    for (int slot : slotIds)
        key += QChar(static_cast<char16_t>(slot + 1));
    auto it = m_updates.find(key);
    if (it == m_updates.end()) {
        QStringList assignments;
        for (int slot : slotIds)
            assignments << quoteId(m_slots[static_cast<std::size_t>(slot)].name) + QStringLiteral(" = ?");
        Update made;
        made.sql = QStringLiteral("UPDATE Nodes SET ") + assignments.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE job = ? AND Node = ?");
        made.query = QSqlQuery(m_ctx.DbLoadData.connection());
        made.query.setForwardOnly(true);
        if (!made.query.prepare(made.sql))
            throw sqlError(made.query.lastError(), made.sql);
        it = m_updates.insert(key, made);
    }
    return it.value();
}

void RunCache::flush(Progress* progress)
{
    if (m_broken)
        throw RuntimeError(kErrNoCurrentRecord, QStringLiteral("No current record: the cached rows could not be read again"),
                           QStringLiteral("Ombrelta"));
    const std::vector<int> order = std::move(m_state.queueOrder);
    m_state.queueOrder.clear();
    ProgressStep step(order.size() > static_cast<std::size_t>(kRowsPerLook) ? progress : nullptr, QStringLiteral("Storing the loads..."),
                      static_cast<int>(order.size()));
    int done = 0;
    for (int node : order) {
        if (++done % kRowsPerLook == 0)
            step.advance(done);
        auto it = m_state.queue.find(node);
        if (it == m_state.queue.end())
            continue;
        std::vector<Queued> entries = std::move(it->second);
        m_state.queue.erase(it);
        if (entries.empty())
            continue;
        // The same columns in the same order make the same statement, prepared once.
        std::sort(entries.begin(), entries.end(), [](const Queued& a, const Queued& b) { return a.slot < b.slot; });
        std::vector<int> slotIds;
        slotIds.reserve(entries.size());
        for (const Queued& e : entries)
            slotIds.push_back(e.slot);
        // One statement per set of columns, prepared once for the run.
        Update& statement = updateOf(slotIds);
        int position = 0;
        for (const Queued& e : entries)
            statement.query.bindValue(position++, m_state.queuedValues->at(e.slot, e.value));
        statement.query.bindValue(position++, workingJob());
        statement.query.bindValue(position, node);
        if (!statement.query.exec()) {
            const RuntimeError error = sqlError(statement.query.lastError(), statement.sql);
            statement.query.finish();
            throw error;
        }
    }
    if (m_state.queue.empty())
        m_state.queuedValues.reset();
}

namespace {

// Joins the run around: the columns it lacks are read, and what it queued is stored, so that
// the savepoint of the inner run starts from the rows as cached.
RunCache* joined(RunCache* outer, const SharedColumns& columns)
{
    if (outer) {
        outer->require(columns);
        outer->flush();
    }
    return outer;
}

}  // namespace

CachedRun::CachedRun(AppContext& ctx, const SharedColumns& columns, Progress* progress,
                     const std::function<void()>& reading)
    : m_ctx(ctx),
      m_outer(joined(ctx.runCache, columns)),
      m_own(m_outer ? nullptr : std::make_unique<RunCache>(ctx, *columns, progress, reading)),
      m_transaction(ctx.DbLoadData),
      m_progress(progress)
{
    if (!m_own)
        return;
    ctx.runCache = m_own.get();
    for (const Database* db : {&ctx.DbCommTables, &ctx.DbWeather, &ctx.DbInternalLoads}) {
        if (db->isOpen())
            m_reads.push_back(std::make_unique<Transaction>(*db));
    }
}

CachedRun::~CachedRun()
{
    // Nothing in a run writes those databases; the read transactions end the same way
    // whatever became of the run.
    for (auto it = m_reads.rbegin(); it != m_reads.rend(); ++it) {
        try {
            (*it)->commit();
        } catch (...) {
        }
    }
    if (m_committed)
        return;
    if (m_own) {
        m_ctx.runCache = m_outer;
        return;
    }
    // The rows go back to what the savepoint held, and the run around reads them again.
    try {
        m_transaction.rollback();
    } catch (...) {
    }
    m_outer->readAgain();
}

void CachedRun::commit()
{
    if (m_own)
        m_own->flush(m_progress);
    m_transaction.commit();
    m_committed = true;
    if (m_own)
        m_ctx.runCache = m_outer;
}

std::optional<NodeRow> WorkingRow(AppContext& ctx, int node, const SharedColumns& columns)
{
    if (ctx.runCache && ctx.runCache->covers(columns))
        return ctx.runCache->row(node, columns);
    return readWorkingRow(ctx.DbLoadData, node, columns);
}

std::vector<int> WorkingChildren(AppContext& ctx, int node)
{
    if (ctx.runCache)
        return ctx.runCache->children(node);
    std::vector<int> nodes;
    for (const QSqlRecord& r : ctx.DbLoadData.records(
             QStringLiteral("SELECT Node FROM Nodes WHERE job = ? AND Parent = ? ORDER BY rowid"), {workingJob(), node})) {
        // Malformed item numbers, and an item that is its own parent, are no one's children.
        const std::optional<int> child = WholeItemNumber(r.value(0));
        if (child && *child != node)
            nodes.push_back(*child);
    }
    return nodes;
}

std::optional<QSqlRecord> CachedFirstRecord(AppContext& ctx, const Database& db, const QString& sql,
                                            const QVariantList& params)
{
    if (ctx.runCache)
        return ctx.runCache->firstRecord(db, sql, params);
    return db.firstRecord(sql, params);
}

void WriteWorkingRow(AppContext& ctx, int node, const QStringList& columns, const QVariantList& values)
{
    if (columns.isEmpty())
        return;
    updateRow(ctx.DbLoadData, node, columns, values);
    if (ctx.runCache)
        ctx.runCache->stored(node, columns, values);
}

void QueueWorkingRow(AppContext& ctx, int node, const QStringList& columns, const QVariantList& values)
{
    if (columns.isEmpty())
        return;
    if (ctx.runCache)
        ctx.runCache->queue(node, columns, values);
    else
        updateRow(ctx.DbLoadData, node, columns, values);
}

}  // namespace ombrelta::store
