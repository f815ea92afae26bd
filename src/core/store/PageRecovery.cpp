#include "store/PageRecovery.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "store/Schema.h"

namespace ombrelta::store {

namespace {

// The page kinds of the file format's b-trees.
constexpr quint8 kIndexInterior = 2;
constexpr quint8 kTableInterior = 5;
constexpr quint8 kIndexLeaf = 10;
constexpr quint8 kTableLeaf = 13;

// Deeper than any tree a file of ours can hold; a loop of pages ends here.
constexpr int kMaxDepth = 40;

std::atomic<int> g_parseCounter{0};

quint32 be32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

int be16(const uchar* p)
{
    return (int(p[0]) << 8) | int(p[1]);
}

// A variable-length integer of the file format; false when it runs past end.
bool readVarint(const uchar* data, qint64 end, qint64& pos, quint64& value)
{
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (pos >= end)
            return false;
        const uchar b = data[pos++];
        if (i == 8) {
            value = (value << 8) | b;
            return true;
        }
        value = (value << 7) | (b & 0x7f);
        if (!(b & 0x80))
            return true;
    }
    return true;
}

int headerPageSize(const QByteArray& bytes)
{
    if (bytes.size() < 100 || !bytes.startsWith("SQLite format 3"))
        return 0;
    int size = be16(reinterpret_cast<const uchar*>(bytes.constData()) + 16);
    if (size == 1)
        size = 65536;
    if (size < 512 || size > 65536 || (size & (size - 1)) != 0)
        return 0;
    return size;
}

// The database file as pages, read once into memory.
class Pages {
public:
    explicit Pages(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        const auto* head = reinterpret_cast<const uchar*>(m_bytes.constData());
        m_pageSize = headerPageSize(m_bytes);
        m_headerSound = m_pageSize != 0;
        if (m_headerSound) {
            m_usable = m_pageSize - head[20];
            const quint32 encoding = be32(head + 56);
            m_encoding = encoding >= 1 && encoding <= 3 ? int(encoding) : 1;
        } else {
            // A scrambled first page: the page size that makes the most pages read as
            // pages of a tree is the file's.
            int best = 0;
            for (int size : {4096, 1024, 2048, 8192, 16384, 32768, 65536, 512}) {
                m_pageSize = size;
                m_usable = size;
                int sound = 0;
                for (qint64 n = 2; n <= count(); ++n) {
                    if (treePage(n))
                        ++sound;
                }
                if (sound > best) {
                    best = sound;
                    m_bestSize = size;
                }
            }
            m_pageSize = m_bestSize;
            m_usable = m_bestSize;
        }
    }

    bool headerSound() const { return m_headerSound; }
    int usable() const { return m_usable; }
    int encoding() const { return m_encoding; }
    qint64 count() const { return m_pageSize > 0 ? m_bytes.size() / m_pageSize : 0; }

    // A page whole in the file; nullptr for a page beyond its end (a file cut short).
    const uchar* page(qint64 n) const
    {
        if (n < 1 || n > count())
            return nullptr;
        return reinterpret_cast<const uchar*>(m_bytes.constData()) + (n - 1) * m_pageSize;
    }
    static int headerAt(qint64 n) { return n == 1 ? 100 : 0; }

    // The kind of a page whose tree header and cell pointers all make sense; 0 otherwise.
    quint8 treePage(qint64 n) const
    {
        const uchar* p = page(n);
        if (!p)
            return 0;
        const int h = headerAt(n);
        const quint8 type = p[h];
        if (type != kIndexInterior && type != kTableInterior && type != kIndexLeaf && type != kTableLeaf)
            return 0;
        const int headerSize = (type == kIndexInterior || type == kTableInterior) ? 12 : 8;
        const int cells = be16(p + h + 3);
        const int pointersEnd = h + headerSize + 2 * cells;
        if (pointersEnd > m_usable)
            return 0;
        int contentStart = be16(p + h + 5);
        if (contentStart == 0)
            contentStart = 65536;
        if (cells > 0 && (contentStart < pointersEnd || contentStart > m_usable))
            return 0;
        // An interior cell begins with the 4-byte number of its child page.
        const int least = headerSize == 12 ? 4 : 2;
        for (int i = 0; i < cells; ++i) {
            const int offset = be16(p + h + headerSize + 2 * i);
            if (offset < contentStart || offset + least > m_usable)
                return 0;
        }
        return type;
    }

    int cellCount(qint64 n) const { return be16(page(n) + headerAt(n) + 3); }
    int cellOffset(qint64 n, int i) const
    {
        const int h = headerAt(n);
        const quint8 type = page(n)[h];
        const int headerSize = (type == kIndexInterior || type == kTableInterior) ? 12 : 8;
        return be16(page(n) + h + headerSize + 2 * i);
    }
    quint32 rightChild(qint64 n) const { return be32(page(n) + headerAt(n) + 8); }

    // The payload of a cell: its part on the page, then its overflow pages. complete is
    // false when the overflow chain breaks off; what was read is returned all the same.
    QByteArray payload(qint64 n, qint64 pos, quint64 size, bool tableLeaf, bool& complete,
                       std::set<qint64>* overflowPages) const
    {
        complete = false;
        const uchar* p = page(n);
        const qint64 u = m_usable;
        const qint64 maxLocal = tableLeaf ? u - 35 : ((u - 12) * 64 / 255) - 23;
        const qint64 minLocal = ((u - 12) * 32 / 255) - 23;
        if (size > quint64(count()) * quint64(u) + quint64(u))
            return {};
        const qint64 total = qint64(size);
        qint64 local = total;
        if (total > maxLocal) {
            const qint64 k = minLocal + (total - minLocal) % (u - 4);
            local = k <= maxLocal ? k : minLocal;
        }
        if (pos + local > u)
            return {};
        QByteArray out(reinterpret_cast<const char*>(p + pos), int(local));
        if (local == total) {
            complete = true;
            return out;
        }
        if (pos + local + 4 > u)
            return out;
        qint64 next = be32(p + pos + local);
        std::set<qint64> seen;
        while (out.size() < total) {
            const uchar* o = page(next);
            if (!o || next == 1 || !seen.insert(next).second)
                return out;
            if (overflowPages)
                overflowPages->insert(next);
            const qint64 take = std::min<qint64>(u - 4, total - out.size());
            out.append(reinterpret_cast<const char*>(o + 4), int(take));
            next = be32(o);
        }
        complete = true;
        return out;
    }

private:
    QByteArray m_bytes;
    int m_pageSize = 0;
    int m_bestSize = 0;
    int m_usable = 0;
    int m_encoding = 1;
    bool m_headerSound = false;
};

// One record decoded; present tells which fields could be read (a record whose overflow
// pages are lost still gives the fields on its own page).
struct Record {
    QVariantList values;
    std::vector<bool> present;
    bool complete = false;
};

QString textOf(const char* data, qint64 size, int encoding)
{
    if (encoding == 1)
        return QString::fromUtf8(data, size);
    QString text(int(size / 2), Qt::Uninitialized);
    for (qint64 i = 0; i + 1 < size; i += 2) {
        const auto a = uchar(data[i]);
        const auto b = uchar(data[i + 1]);
        text[int(i / 2)] = QChar(encoding == 2 ? ushort(a | (b << 8)) : ushort((a << 8) | b));
    }
    return text;
}

// Decodes a record of the file format. The header must be whole and agree with the size of
// the payload, else the bytes are no record and nothing is returned.
std::optional<Record> decodeRecord(const QByteArray& bytes, quint64 payloadSize, int encoding)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 have = bytes.size();
    qint64 pos = 0;
    quint64 headerSize = 0;
    if (!readVarint(data, have, pos, headerSize) || headerSize < 1 || headerSize > payloadSize
        || qint64(headerSize) > have)
        return std::nullopt;
    std::vector<quint64> types;
    while (pos < qint64(headerSize)) {
        quint64 type = 0;
        if (!readVarint(data, qint64(headerSize), pos, type) || type == 10 || type == 11)
            return std::nullopt;
        types.push_back(type);
    }
    const auto sizeOf = [](quint64 type) -> quint64 {
        static const quint64 fixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        return type < 10 ? fixed[type] : (type - 12 - (type % 2)) / 2;
    };
    quint64 body = headerSize;
    for (quint64 type : types) {
        if (sizeOf(type) > payloadSize)
            return std::nullopt;
        body += sizeOf(type);
    }
    if (body != payloadSize)
        return std::nullopt;
    Record record;
    record.complete = quint64(have) >= payloadSize;
    qint64 at = qint64(headerSize);
    for (quint64 type : types) {
        const qint64 size = qint64(sizeOf(type));
        if (at + size > have) {
            record.values << QVariant();
            record.present.push_back(false);
            at += size;
            continue;
        }
        const uchar* v = data + at;
        QVariant value;
        if (type == 0) {
            value = QVariant();
        } else if (type <= 6) {
            qint64 n = (v[0] & 0x80) ? -1 : 0;
            for (qint64 i = 0; i < size; ++i)
                n = qint64((quint64(n) << 8) | v[i]);
            value = n;
        } else if (type == 7) {
            quint64 raw = 0;
            for (int i = 0; i < 8; ++i)
                raw = (raw << 8) | v[i];
            double d = 0;
            std::memcpy(&d, &raw, sizeof d);
            value = d;
        } else if (type == 8 || type == 9) {
            value = qint64(type - 8);
        } else if (type % 2 == 0) {
            value = QByteArray(reinterpret_cast<const char*>(v), int(size));
        } else {
            value = textOf(reinterpret_cast<const char*>(v), size, encoding);
        }
        record.values << value;
        record.present.push_back(true);
        at += size;
    }
    return record;
}

struct Cell {
    qint64 rowid = 0;
    std::optional<Record> record;
};

// The cells of a table leaf page; a cell that is no record comes back without one.
std::vector<Cell> tableLeafCells(const Pages& pages, qint64 n, std::set<qint64>* overflowPages)
{
    std::vector<Cell> cells;
    const uchar* p = pages.page(n);
    for (int i = 0; i < pages.cellCount(n); ++i) {
        qint64 pos = pages.cellOffset(n, i);
        quint64 size = 0;
        quint64 rowid = 0;
        Cell cell;
        if (readVarint(p, pages.usable(), pos, size) && readVarint(p, pages.usable(), pos, rowid)) {
            cell.rowid = qint64(rowid);
            bool complete = false;
            const QByteArray bytes = pages.payload(n, pos, size, true, complete, overflowPages);
            if (!bytes.isEmpty() || size == 0)
                cell.record = decodeRecord(bytes, size, pages.encoding());
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

struct Walk {
    std::vector<qint64> leaves;
    qint64 entries = 0;  // cells of an index tree
    bool complete = true;
};

// Every page of the tree under root that can be reached; complete stays true only when no
// page of it is lost.
void walkTree(const Pages& pages, qint64 root, bool table, std::set<qint64>& claimed, Walk& walk, int depth = 0)
{
    const quint8 type = pages.treePage(root);
    const bool fits = table ? (type == kTableInterior || type == kTableLeaf) : (type == kIndexInterior || type == kIndexLeaf);
    if (!fits || depth > kMaxDepth || claimed.count(root)) {
        walk.complete = false;
        return;
    }
    claimed.insert(root);
    if (!table)
        walk.entries += pages.cellCount(root);
    if (type == kTableLeaf || type == kIndexLeaf) {
        walk.leaves.push_back(root);
        return;
    }
    for (int i = 0; i < pages.cellCount(root); ++i)
        walkTree(pages, be32(pages.page(root) + pages.cellOffset(root, i)), table, claimed, walk, depth + 1);
    walkTree(pages, pages.rightChild(root), table, claimed, walk, depth + 1);
}

struct SchemaRow {
    QString type;
    QString name;
    QString table;
    qint64 root = 0;
    QString sql;
};

std::optional<SchemaRow> schemaRow(const Record& r, qint64 pageCount)
{
    if (r.values.size() != 5)
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        if (!r.present[std::size_t(i)])
            return std::nullopt;
    }
    SchemaRow row;
    row.type = r.values[0].toString();
    row.name = r.values[1].toString();
    row.table = r.values[2].toString();
    if ((row.type != QLatin1String("table") && row.type != QLatin1String("index")) || row.name.isEmpty()
        || r.values[3].typeId() != QMetaType::LongLong)
        return std::nullopt;
    row.root = r.values[3].toLongLong();
    if (row.root < 1 || row.root > pageCount)
        return std::nullopt;
    if (r.present[4])
        row.sql = r.values[4].toString();
    return row;
}

// The column order a table's own CREATE statement gives, read by the database engine from
// the text alone; empty when the text is lost or makes no table.
QStringList columnsOf(const QString& createSql, const QString& table)
{
    if (createSql.isEmpty())
        return {};
    const QString name = QStringLiteral("ombrelta-pages-%1").arg(++g_parseCounter);
    QStringList columns;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(createSql)) {
                q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
                q.addBindValue(table);
                if (q.exec()) {
                    while (q.next())
                        columns << q.value(0).toString();
                }
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return columns;
}

// The pages the file has freed: never read as rows, since they keep rows deleted long ago.
std::set<qint64> freedPages(const Pages& pages, const QByteArray& bytes)
{
    std::set<qint64> freed;
    if (!pages.headerSound())
        return freed;
    qint64 trunk = be32(reinterpret_cast<const uchar*>(bytes.constData()) + 32);
    while (trunk != 0) {
        const uchar* t = pages.page(trunk);
        if (!t || !freed.insert(trunk).second)
            break;
        const qint64 leaves = std::min<qint64>(be32(t + 4), (pages.usable() - 8) / 4);
        for (qint64 i = 0; i < leaves; ++i)
            freed.insert(be32(t + 8 + 4 * i));
        trunk = be32(t);
    }
    return freed;
}

}  // namespace

PageRead ReadTablesFromPages(DbId id, const QString& path)
{
    PageRead read;
    std::vector<PageTable>& result = read.tables;
    for (const TableDef* def : tablesOf(id)) {
        PageTable table;
        table.name = def->name;
        for (const ColumnDef& c : def->columns)
            table.columns << c.name;
        result.push_back(std::move(table));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return read;
    const QByteArray bytes = file.readAll();
    const Pages pages(bytes);
    read.headerLost = !pages.headerSound();
    if (pages.count() == 0)
        return read;

    // The table list: its own tree from the first page, and where that is lost, every page
    // that holds rows shaped like its rows.
    std::set<qint64> claimed;
    std::set<qint64> overflow;
    std::vector<SchemaRow> schema;
    Walk schemaWalk;
    walkTree(pages, 1, true, claimed, schemaWalk);
    const auto readSchemaPage = [&](qint64 n) {
        for (const Cell& cell : tableLeafCells(pages, n, &overflow)) {
            if (!cell.record)
                continue;
            const std::optional<SchemaRow> row = schemaRow(*cell.record, pages.count());
            if (!row)
                continue;
            claimed.insert(n);
            bool known = false;
            for (const SchemaRow& s : schema)
                known = known || s.name.compare(row->name, Qt::CaseInsensitive) == 0;
            if (!known)
                schema.push_back(*row);
        }
    };
    for (qint64 n : schemaWalk.leaves)
        readSchemaPage(n);
    const std::set<qint64> freed = freedPages(pages, bytes);
    if (!schemaWalk.complete) {
        for (qint64 n = 2; n <= pages.count(); ++n) {
            if (!claimed.count(n) && !freed.count(n) && pages.treePage(n) == kTableLeaf)
                readSchemaPage(n);
        }
    }
    const auto findSchema = [&](const QString& type, const QString& name) -> const SchemaRow* {
        for (const SchemaRow& s : schema) {
            if (s.type == type && s.name.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        }
        return nullptr;
    };

    // Each known table along its own tree. The trees of every table and index the list
    // names are claimed first, so no page of one is taken for a page of another.
    std::vector<Walk> walks(result.size());
    std::vector<bool> rooted(result.size(), false);
    for (std::size_t t = 0; t < result.size(); ++t) {
        if (const SchemaRow* row = findSchema(QStringLiteral("table"), result[t].name)) {
            rooted[t] = true;
            const QStringList own = columnsOf(row->sql, row->name);
            if (!own.isEmpty())
                result[t].columns = own;
            walkTree(pages, row->root, true, claimed, walks[t]);
        } else {
            walks[t].complete = false;
        }
    }
    std::vector<Walk> indexWalks;
    std::vector<std::size_t> indexOwner;
    for (const SchemaRow& s : schema) {
        if (s.type != QLatin1String("index"))
            continue;
        for (std::size_t t = 0; t < result.size(); ++t) {
            if (result[t].name.compare(s.table, Qt::CaseInsensitive) == 0 && rooted[t]) {
                Walk w;
                walkTree(pages, s.root, false, claimed, w);
                indexWalks.push_back(w);
                indexOwner.push_back(t);
            }
        }
    }
    for (const SchemaRow& s : schema) {
        // Tables the program does not know still own their pages.
        if (s.type == QLatin1String("table") && !claimed.count(s.root)) {
            Walk w;
            walkTree(pages, s.root, true, claimed, w);
        }
    }

    for (std::size_t t = 0; t < result.size(); ++t) {
        PageTable& table = result[t];
        bool whole = walks[t].complete;
        for (qint64 n : walks[t].leaves) {
            for (const Cell& cell : tableLeafCells(pages, n, &overflow)) {
                if (cell.record && cell.record->complete)
                    table.rows.push_back({cell.rowid, cell.record->values});
                else
                    whole = false;
            }
        }
        if (whole) {
            table.held = qint64(table.rows.size());
            continue;
        }
        for (std::size_t i = 0; i < indexWalks.size(); ++i) {
            if (indexOwner[i] == t && indexWalks[i].complete) {
                table.held = indexWalks[i].entries;
                break;
            }
        }
    }

    // Pages that no tree reaches any more (the tree page above them was lost): taken for a
    // table only when their rows have exactly its number of columns and no other table of
    // the file has that number, and never while the freed pages are unknown.
    std::map<qint64, std::vector<std::size_t>> byWidth;
    for (std::size_t t = 0; t < result.size(); ++t)
        byWidth[result[t].columns.size()].push_back(t);
    bool anyLost = false;
    for (const Walk& w : walks)
        anyLost = anyLost || !w.complete;
    if (!anyLost || read.headerLost)
        return read;
    std::map<std::size_t, std::set<qint64>> rowids;
    for (std::size_t t = 0; t < result.size(); ++t) {
        for (const PageRow& row : result[t].rows)
            rowids[t].insert(row.rowid);
    }
    for (qint64 n = 1; n <= pages.count(); ++n) {
        if (claimed.count(n) || freed.count(n) || overflow.count(n) || pages.treePage(n) != kTableLeaf)
            continue;
        std::set<qint64> pageOverflow;
        const std::vector<Cell> cells = tableLeafCells(pages, n, &pageOverflow);
        qint64 width = -1;
        bool sound = !cells.empty();
        for (const Cell& cell : cells) {
            if (!cell.record || !cell.record->complete) {
                sound = false;
                break;
            }
            width = std::max<qint64>(width, cell.record->values.size());
        }
        const auto owner = byWidth.find(width);
        if (!sound || owner == byWidth.end() || owner->second.size() != 1 || walks[owner->second.front()].complete)
            continue;
        const std::size_t t = owner->second.front();
        for (const Cell& cell : cells) {
            if (rowids[t].insert(cell.rowid).second)
                result[t].rows.push_back({cell.rowid, cell.record->values});
        }
        overflow.insert(pageOverflow.begin(), pageOverflow.end());
    }
    return read;
}

}  // namespace ombrelta::store
