#include "store/PageRecovery.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <optional>
#include <set>

#include <QFile>
#include <QSet>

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

bool g_refuseOverlaps = true;

quint32 be32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

int be16(const uchar* p)
{
    return (int(p[0]) << 8) | int(p[1]);
}

bool isInterior(quint8 type)
{
    return type == kIndexInterior || type == kTableInterior;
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

// One cell as its page's pointer array names it.
struct CellRef {
    qint64 offset = 0;        // where the cell begins on its page
    qint64 end = -1;          // one past its last byte on the page; -1 when it cannot be read
    qint64 payloadAt = 0;     // where its payload begins
    quint64 payloadSize = 0;  // the payload's whole size, overflow included
    qint64 key = 0;           // the rowid of a table cell
    qint64 child = 0;         // the child page of an interior cell
    // Lies wholly on its page and shares no byte with another cell. Of two cells that
    // overlap, or one cell the array names twice, none can be vouched for.
    bool sound = false;
};

// The database file as pages, read once into memory, with what the reading has handed out:
// the pages of the trees, and each overflow page with the one cell it belongs to. No page is
// handed out twice, so nothing read can hold more bytes than the file.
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
            int bestSize = 0;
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
                    bestSize = size;
                }
            }
            m_pageSize = bestSize;
            m_usable = bestSize;
        }
    }

    bool headerSound() const { return m_headerSound; }
    int usable() const { return m_usable; }
    int encoding() const { return m_encoding; }
    qint64 count() const { return m_pageSize > 0 ? m_bytes.size() / m_pageSize : 0; }
    const uchar* head() const { return reinterpret_cast<const uchar*>(m_bytes.constData()); }

    // A page whole in the file; nullptr for a page beyond its end (a file cut short).
    const uchar* page(qint64 n) const
    {
        if (n < 1 || n > count())
            return nullptr;
        return head() + (n - 1) * m_pageSize;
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
        const int headerSize = isInterior(type) ? 12 : 8;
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
    quint32 rightChild(qint64 n) const { return be32(page(n) + headerAt(n) + 8); }

    bool isTreePage(qint64 n) const { return m_treePages.count(n) != 0; }
    bool isOverflowPage(qint64 n) const { return m_overflowOwner.count(n) != 0; }
    // Takes a page for a tree; false when it was handed out before.
    bool takeForTree(qint64 n)
    {
        if (isOverflowPage(n))
            return false;
        return m_treePages.insert(n).second;
    }

    // The cells of a page of a tree (treePage(n) is not 0), in the order of its pointers.
    std::vector<CellRef> cells(qint64 n)
    {
        const uchar* p = page(n);
        const quint8 type = p[headerAt(n)];
        const int pointers = headerAt(n) + (isInterior(type) ? 12 : 8);
        std::vector<CellRef> cells(std::size_t(be16(p + headerAt(n) + 3)));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            CellRef& c = cells[i];
            c.offset = be16(p + pointers + 2 * int(i));
            qint64 pos = c.offset;
            if (isInterior(type)) {
                c.child = be32(p + pos);
                pos += 4;
            }
            quint64 key = 0;
            if (type == kTableInterior) {
                if (readVarint(p, m_usable, pos, key))
                    c.end = pos;
            } else if (readVarint(p, m_usable, pos, c.payloadSize)
                       && (type != kTableLeaf || readVarint(p, m_usable, pos, key))) {
                c.payloadAt = pos;
                const qint64 local = localSize(c.payloadSize, type == kTableLeaf);
                c.end = pos + local + (local < qint64(c.payloadSize) ? 4 : 0);
            }
            c.key = qint64(key);
            c.sound = c.end > c.offset && c.end <= m_usable;
        }
        // Cells that share a byte, taken in the order of their place on the page.
        std::vector<std::size_t> order(cells.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return cells[a].offset < cells[b].offset; });
        std::vector<std::size_t> cluster;
        qint64 clusterEnd = -1;
        const auto closeCluster = [&] {
            if (cluster.size() > 1 && g_refuseOverlaps) {
                for (std::size_t i : cluster)
                    cells[i].sound = false;
            }
            cluster.clear();
        };
        for (std::size_t i : order) {
            if (cells[i].offset >= clusterEnd)
                closeCluster();
            cluster.push_back(i);
            clusterEnd = std::max(clusterEnd, std::max(cells[i].end, cells[i].offset + 1));
        }
        closeCluster();
        // What the page's cells claim, each time the array names one: a file whose pages
        // claim more payload than the file has bytes was made, or broken, past repair. The
        // claims are counted before any payload of the page is handed out, and none is once
        // they pass the file's size, so what is read never holds more bytes than the file.
        if (type != kTableInterior && m_claimsCounted.insert(n).second) {
            for (const CellRef& c : cells) {
                if (c.payloadSize <= quint64(m_bytes.size()))
                    m_claimed += c.payloadSize;
            }
        }
        return cells;
    }

    bool overclaimed() const { return m_claimed > quint64(m_bytes.size()); }

    // The payload of a sound cell of page n: its part on the page, then its overflow pages.
    // An overflow page belongs to one cell only and to no tree, and the chain's last page
    // points nowhere; a chain that breaks any of this is cut off, and complete is false.
    QByteArray payload(qint64 n, const CellRef& cell, bool tableLeaf, bool& complete)
    {
        complete = false;
        const qint64 total = qint64(std::min<quint64>(cell.payloadSize, quint64(m_bytes.size())));
        if (!cell.sound || quint64(total) != cell.payloadSize || overclaimed())
            return {};
        const qint64 local = localSize(cell.payloadSize, tableLeaf);
        const uchar* p = page(n);
        QByteArray out(reinterpret_cast<const char*>(p + cell.payloadAt), int(local));
        if (local == total) {
            complete = true;
            return out;
        }
        const std::pair<qint64, qint64> owner{n, cell.offset};
        qint64 next = be32(p + cell.payloadAt + local);
        std::set<qint64> chain;
        for (;;) {
            const uchar* o = page(next);
            if (!o || next == 1 || isTreePage(next) || !chain.insert(next).second)
                return out;
            const auto taken = m_overflowOwner.emplace(next, owner);
            if (!taken.second && taken.first->second != owner)
                return out;
            const qint64 take = std::min<qint64>(m_usable - 4, total - out.size());
            out.append(reinterpret_cast<const char*>(o + 4), int(take));
            next = be32(o);
            if (out.size() >= total)
                break;
        }
        complete = next == 0;
        return out;
    }

private:
    // The part of a payload of size bytes that lies on the cell's own page.
    qint64 localSize(quint64 size, bool tableLeaf) const
    {
        const qint64 u = m_usable;
        const qint64 maxLocal = tableLeaf ? u - 35 : ((u - 12) * 64 / 255) - 23;
        const qint64 minLocal = ((u - 12) * 32 / 255) - 23;
        if (size <= quint64(maxLocal))
            return qint64(size);
        const qint64 k = minLocal + qint64((size - quint64(minLocal)) % quint64(u - 4));
        return k <= maxLocal ? k : minLocal;
    }

    QByteArray m_bytes;
    int m_pageSize = 0;
    int m_usable = 0;
    int m_encoding = 1;
    bool m_headerSound = false;
    std::set<qint64> m_treePages;
    std::map<qint64, std::pair<qint64, qint64>> m_overflowOwner;  // overflow page -> (page, cell offset)
    std::set<qint64> m_claimsCounted;
    quint64 m_claimed = 0;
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
std::optional<Record> decodeRecord(const QByteArray& bytes, quint64 payloadSize, int encoding, bool complete)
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
    record.complete = complete && quint64(have) >= payloadSize;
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
    bool sound = false;
    std::optional<Record> record;
};

// The cells of a table leaf page; a cell that is no record comes back without one.
std::vector<Cell> tableLeafCells(Pages& pages, qint64 n)
{
    std::vector<Cell> cells;
    const std::vector<CellRef> refs = pages.cells(n);
    if (pages.overclaimed())
        return cells;
    for (const CellRef& ref : refs) {
        Cell cell;
        cell.rowid = ref.key;
        cell.sound = ref.sound;
        if (ref.sound) {
            bool complete = false;
            const QByteArray bytes = pages.payload(n, ref, true, complete);
            if (!bytes.isEmpty() || ref.payloadSize == 0)
                cell.record = decodeRecord(bytes, ref.payloadSize, pages.encoding(), complete);
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

struct Walk {
    std::vector<qint64> pages;   // every page of the tree, leaves and interior
    std::vector<qint64> leaves;
    qint64 entries = 0;  // sound cells of an index tree
    bool complete = true;
    bool listed = true;  // named by the table list's own tree
    // The columns of an index tree's key, as the program's schema names them; empty for an
    // index the schema does not know.
    QStringList key;
};

// Every page of the tree under root that can be reached; complete stays true only when no
// page of it is lost and every cell of its pages is sound.
void walkTree(Pages& pages, qint64 root, bool table, Walk& walk, int depth = 0)
{
    const quint8 type = pages.treePage(root);
    const bool fits = table ? (type == kTableInterior || type == kTableLeaf) : (type == kIndexInterior || type == kIndexLeaf);
    if (!fits || depth > kMaxDepth || pages.overclaimed() || !pages.takeForTree(root)) {
        walk.complete = false;
        return;
    }
    walk.pages.push_back(root);
    if (type == kTableLeaf || type == kIndexLeaf) {
        walk.leaves.push_back(root);
        if (type == kTableLeaf)
            return;
    }
    for (const CellRef& cell : pages.cells(root)) {
        if (!cell.sound) {
            walk.complete = false;
            continue;
        }
        if (!table)
            ++walk.entries;
        if (isInterior(type))
            walkTree(pages, cell.child, table, walk, depth + 1);
    }
    if (isInterior(type))
        walkTree(pages, pages.rightChild(root), table, walk, depth + 1);
}

// The entries of an index tree by the rowid each names (its last field), with the fields of
// its key; nullopt when an entry cannot be read.
using IndexEntries = std::map<qint64, QVariantList>;
std::optional<IndexEntries> indexEntries(Pages& pages, const Walk& walk)
{
    IndexEntries entries;
    for (qint64 n : walk.pages) {
        for (const CellRef& ref : pages.cells(n)) {
            bool complete = false;
            const QByteArray bytes = pages.payload(n, ref, false, complete);
            const std::optional<Record> record = decodeRecord(bytes, ref.payloadSize, pages.encoding(), complete);
            if (!record || !record->complete || record->values.isEmpty()
                || record->values.last().typeId() != QMetaType::LongLong)
                return std::nullopt;
            QVariantList key = record->values;
            key.removeLast();
            entries[record->values.constLast().toLongLong()] = key;
        }
    }
    return entries;
}

// Whether a field of a row and the same field in an index entry hold one value: the index
// keeps it as the row does, but an integral number may be kept as a whole number in one and
// a fraction in the other.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const auto numeric = [](const QVariant& v) { return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double; };
    if (numeric(a) || numeric(b))
        return numeric(a) && numeric(b) && a.toDouble() == b.toDouble();
    return a == b;
}

struct SchemaRow {
    QString type;
    QString name;
    QString table;
    qint64 root = 0;
    QString sql;
    bool listed = true;  // read from the table list's own tree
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

// A word, a quoted name, a string or one character of punctuation of an SQL text.
struct Token {
    enum Kind { Word, Name, Punct } kind;
    QString text;
};

// The tokens of an SQL text; nullopt when a quote or bracket is never closed.
std::optional<std::vector<Token>> tokens(const QString& sql)
{
    std::vector<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('\'') || c == QLatin1Char('[')) {
            // Quoted: a doubled closing quote stands for itself; brackets have no escape.
            const QChar closing = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString text;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    return std::nullopt;
                if (sql[j] == closing) {
                    if (c != QLatin1Char('[') && j + 1 < n && sql[j + 1] == closing) {
                        text += closing;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += sql[j++];
            }
            out.push_back({Token::Name, text});
            i = j + 1;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() > 127) {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')
                             || sql[j].unicode() > 127))
                ++j;
            out.push_back({Token::Word, sql.mid(i, j - i)});
            i = j;
        } else {
            out.push_back({Token::Punct, QString(c)});
            ++i;
        }
    }
    return out;
}

bool isWord(const Token& t, const char* word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The file's column order for a table of the program's schema: each column as the schema
// names it, empty where the schema does not know it. Empty when the file's text gives no
// column the schema knows.
QStringList fileColumns(const QString& createSql, const TableDef& def)
{
    QStringList columns;
    bool anyKnown = false;
    for (const QString& name : DeclaredColumns(createSql)) {
        const ColumnDef* column = def.column(name);
        columns << (column ? column->name : QString());
        anyKnown = anyKnown || column;
    }
    return anyKnown ? columns : QStringList();
}

struct FreeList {
    std::set<qint64> pages;
    bool whole = false;  // every trunk and leaf read, as many as the header counts
};

// The pages the file has freed: never read as rows, since they keep rows deleted long ago.
FreeList freedPages(const Pages& pages)
{
    FreeList list;
    if (!pages.headerSound())
        return list;
    const qint64 expected = be32(pages.head() + 36);
    const qint64 leavesPerTrunk = (pages.usable() - 8) / 4;
    const auto valid = [&](qint64 n) { return n >= 2 && n <= pages.count(); };
    qint64 trunk = be32(pages.head() + 32);
    while (trunk != 0) {
        if (!valid(trunk) || !list.pages.insert(trunk).second)
            return list;
        const uchar* t = pages.page(trunk);
        const qint64 leaves = be32(t + 4);
        if (leaves > leavesPerTrunk)
            return list;
        for (qint64 i = 0; i < leaves; ++i) {
            const qint64 leaf = be32(t + 8 + 4 * i);
            if (!valid(leaf) || !list.pages.insert(leaf).second)
                return list;
        }
        if (qint64(list.pages.size()) > expected)
            return list;
        trunk = be32(t);
    }
    list.whole = qint64(list.pages.size()) == expected;
    return list;
}

// The file's table list: its own tree from the first page and, where that tree is not whole
// and the list of freed pages was read whole, every page no tree reaches that holds rows
// shaped like its rows. Each name once, as it is first found, the rows of the list's own tree
// first; a row found elsewhere (an older copy of a page of the list, it may be) is marked as
// not listed, and never stands in for a row of the list's own tree.
std::vector<SchemaRow> readTableList(Pages& pages, const FreeList& freed)
{
    std::vector<SchemaRow> schema;
    QSet<QString> names;
    const auto readPage = [&](qint64 n, bool listed) {
        bool any = false;
        for (const Cell& cell : tableLeafCells(pages, n)) {
            if (!cell.record)
                continue;
            std::optional<SchemaRow> row = schemaRow(*cell.record, pages.count());
            if (!row)
                continue;
            any = true;
            row->listed = listed;
            if (!names.contains(row->name.toLower())) {
                names.insert(row->name.toLower());
                schema.push_back(*row);
            }
        }
        return any;
    };
    Walk walk;
    walkTree(pages, 1, true, walk);
    for (qint64 n : walk.leaves)
        readPage(n, true);
    if (walk.complete || !freed.whole)
        return schema;
    for (qint64 n = 2; n <= pages.count() && !pages.overclaimed(); ++n) {
        if (!pages.isTreePage(n) && !pages.isOverflowPage(n) && !freed.pages.count(n) && pages.treePage(n) == kTableLeaf
            && readPage(n, false))
            pages.takeForTree(n);
    }
    return schema;
}

// The trees of one table of the program's schema: its own, and its indexes'.
struct TableTrees {
    Walk table;
    std::vector<Walk> indexes;
    // The table's own row is in the table list's tree. A table named only by a row found
    // elsewhere may have been dropped long ago: the rows of its tree have to be proven.
    bool listed = true;
};

// Takes the pages of every tree the table list names, so that no page of one is read as a
// page of another: first each table of the program's schema and its indexes, then the
// tables and indexes the program does not know, which still own their pages. Such a table is
// not read, only named. Each known table takes its columns from the file's own definition
// where that reads as a plain table definition. The rows of the list's own tree go first:
// a root that a row found elsewhere names is followed only where none of their trees reaches.
std::vector<TableTrees> takeTrees(DbId id, Pages& pages, const std::vector<SchemaRow>& schema, PageRead& read)
{
    const auto findSchema = [&](const QString& type, const QString& name) -> const SchemaRow* {
        for (const SchemaRow& s : schema) {
            if (s.type == type && s.name.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        }
        return nullptr;
    };
    const auto tableOf = [&](const QString& name) -> std::optional<std::size_t> {
        for (std::size_t t = 0; t < read.tables.size(); ++t) {
            if (read.tables[t].name.compare(name, Qt::CaseInsensitive) == 0)
                return t;
        }
        return std::nullopt;
    };
    std::vector<TableTrees> trees(read.tables.size());
    for (TableTrees& tree : trees)
        tree.table.complete = false;  // until the table list names the table
    for (const bool listed : {true, false}) {
        for (std::size_t t = 0; t < read.tables.size(); ++t) {
            PageTable& table = read.tables[t];
            const SchemaRow* row = findSchema(QStringLiteral("table"), table.name);
            if (!row || row->listed != listed)
                continue;
            table.inFile = true;
            const QStringList own = fileColumns(row->sql, *findTable(id, table.name));
            if (!own.isEmpty())
                table.columns = own;
            trees[t].listed = listed;
            trees[t].table = Walk{};
            walkTree(pages, row->root, true, trees[t].table);
        }
        for (const SchemaRow& s : schema) {
            if (s.listed != listed || s.type != QLatin1String("index"))
                continue;
            if (const std::optional<std::size_t> t = tableOf(s.table)) {
                Walk w;
                w.listed = listed;
                for (const IndexDef& index : findTable(id, read.tables[*t].name)->indexes) {
                    if (index.name.compare(s.name, Qt::CaseInsensitive) == 0)
                        w.key = index.columns;
                }
                walkTree(pages, s.root, false, w);
                trees[*t].indexes.push_back(w);
            }
        }
        for (const SchemaRow& s : schema) {
            if (s.listed != listed)
                continue;
            if (s.type == QLatin1String("table") && !findTable(id, s.name)) {
                if (!s.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                    read.unknownTables << s.name;
                Walk w;
                walkTree(pages, s.root, true, w);
            } else if (s.type == QLatin1String("index") && !pages.isTreePage(s.root)) {
                Walk w;
                walkTree(pages, s.root, false, w);
            }
        }
    }
    return trees;
}

// The first of a table's indexes whose tree was read whole; nullptr when there is none.
const Walk* wholeIndex(const TableTrees& trees)
{
    for (const Walk& w : trees.indexes) {
        if (w.complete)
            return &w;
    }
    return nullptr;
}

// A table's own tree, named by the table list's own tree and read whole.
bool ownTreeWhole(const TableTrees& trees)
{
    return trees.listed && trees.table.complete;
}

// The rows of one table as they are gathered, and what proves a row that its own tree does
// not vouch for.
struct Gathering {
    // The entries of an index of the table, where one was read whole; nullopt otherwise.
    std::optional<IndexEntries> proof;
    // Where each field of the index's key lies in the table's rows; -1 where it does not.
    std::vector<int> keyAt;
    std::set<qint64> rowids;    // of the rows taken
    std::set<qint64> unproven;  // of the rows that nothing proves

    // A row found off the table's own tree (on a page no tree reaches, or along a tree only a
    // row from outside the table list names) comes back only where the table's index holds
    // its rowid with the row's own key: a deleted row whose rowid a later row took is not
    // proven by that row's entry. Without an index nothing proves it still in use: it stays
    // out, counted.
    void offer(PageTable& table, const Cell& cell)
    {
        const QVariantList& values = cell.record->values;
        if (!proof) {
            if (!rowids.count(cell.rowid))
                unproven.insert(cell.rowid);
            return;
        }
        const auto entry = proof->find(cell.rowid);
        if (entry == proof->end() || rowids.count(cell.rowid))
            return;
        for (std::size_t i = 0; i < keyAt.size() && int(i) < entry->second.size(); ++i) {
            if (keyAt[i] >= 0 && keyAt[i] < values.size() && !sameValue(values[keyAt[i]], entry->second[int(i)]))
                return;
        }
        rowids.insert(cell.rowid);
        table.rows.push_back({cell.rowid, values});
    }
};

// The rows of each table along its own tree. A table is whole when its tree is, and every
// row of it was read complete. For a table that is not, the entries its index holds, where
// that index was read whole: the rows a page off its tree may give it.
std::vector<Gathering> readAlongTrees(Pages& pages, const std::vector<TableTrees>& trees, PageRead& read)
{
    std::vector<Gathering> gathered(read.tables.size());
    for (std::size_t t = 0; t < read.tables.size(); ++t) {
        PageTable& table = read.tables[t];
        Gathering& gathering = gathered[t];
        if (!ownTreeWhole(trees[t])) {
            if (const Walk* index = wholeIndex(trees[t])) {
                gathering.proof = indexEntries(pages, *index);
                for (const QString& column : index->key) {
                    const auto at = std::find_if(table.columns.begin(), table.columns.end(), [&](const QString& c) {
                        return c.compare(column, Qt::CaseInsensitive) == 0;
                    });
                    gathering.keyAt.push_back(at == table.columns.end() ? -1 : int(at - table.columns.begin()));
                }
            }
        }
        bool whole = ownTreeWhole(trees[t]);
        for (qint64 n : trees[t].table.leaves) {
            for (const Cell& cell : tableLeafCells(pages, n)) {
                if (!cell.record || !cell.record->complete) {
                    whole = false;
                } else if (trees[t].listed) {
                    gathering.rowids.insert(cell.rowid);
                    table.rows.push_back({cell.rowid, cell.record->values});
                } else {
                    gathering.offer(table, cell);
                }
            }
        }
        table.whole = whole;
    }
    return gathered;
}

// Pages that no tree reaches any more (the tree page above them was lost), read only when
// the list of freed pages was read whole: only then can they be told from pages the file
// freed, which keep rows deleted long ago. A page is offered to a table whose own tree was not
// read whole when its rows have exactly that table's number of columns and no other table
// of the file has that number; its rows come back only as the table's index proves them.
void readUnreachedPages(Pages& pages, const FreeList& freed, const std::vector<TableTrees>& trees,
                        std::vector<Gathering>& gathered, PageRead& read)
{
    if (std::all_of(trees.begin(), trees.end(), ownTreeWhole))
        return;
    std::map<qint64, std::vector<std::size_t>> byWidth;
    for (std::size_t t = 0; t < read.tables.size(); ++t)
        byWidth[read.tables[t].columns.size()].push_back(t);
    for (qint64 n = 2; n <= pages.count() && !pages.overclaimed(); ++n) {
        if (pages.isTreePage(n) || pages.isOverflowPage(n) || freed.pages.count(n) || pages.treePage(n) != kTableLeaf)
            continue;
        pages.takeForTree(n);
        const std::vector<Cell> cells = tableLeafCells(pages, n);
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
        if (!sound || owner == byWidth.end() || owner->second.size() != 1 || ownTreeWhole(trees[owner->second.front()]))
            continue;
        const std::size_t t = owner->second.front();
        for (const Cell& cell : cells)
            gathered[t].offer(read.tables[t], cell);
    }
}

// What the file can still tell of each table: a whole table held the rows read; another,
// what its index read whole holds, where the table list's own tree names both; else nothing
// (-1). And how many rows found off each table's tree nothing proved.
void judge(const std::vector<TableTrees>& trees, const std::vector<Gathering>& gathered, PageRead& read)
{
    for (std::size_t t = 0; t < read.tables.size(); ++t) {
        PageTable& table = read.tables[t];
        const Walk* index = wholeIndex(trees[t]);
        if (table.whole)
            table.held = qint64(table.rows.size());
        else
            table.held = index && index->listed && trees[t].listed ? index->entries : -1;
        table.unproven = qint64(gathered[t].unproven.size());
    }
}

}  // namespace

QStringList DeclaredColumns(const QString& createSql)
{
    const std::optional<std::vector<Token>> parsed = tokens(createSql);
    if (!parsed)
        return {};
    const std::vector<Token>& t = *parsed;
    std::size_t i = 0;
    const auto at = [&](std::size_t k) -> const Token* { return k < t.size() ? &t[k] : nullptr; };
    if (!at(i) || !isWord(t[i++], "create"))
        return {};
    if (at(i) && (isWord(t[i], "temp") || isWord(t[i], "temporary")))
        ++i;
    if (!at(i) || !isWord(t[i++], "table"))
        return {};
    if (at(i + 2) && isWord(t[i], "if") && isWord(t[i + 1], "not") && isWord(t[i + 2], "exists"))
        i += 3;
    // The table's name, with its database in front where one is given.
    if (!at(i) || t[i++].kind == Token::Punct)
        return {};
    if (at(i + 1) && t[i].kind == Token::Punct && t[i].text == QLatin1String(".")) {
        if (t[i + 1].kind == Token::Punct)
            return {};
        i += 2;
    }
    if (!at(i) || t[i++].text != QLatin1String("(") || t[i - 1].kind != Token::Punct)
        return {};
    QStringList columns;
    int depth = 1;
    bool partStart = true;
    bool constraints = false;
    for (; i < t.size(); ++i) {
        const Token& token = t[i];
        if (token.kind == Token::Punct && token.text == QLatin1String("(")) {
            ++depth;
        } else if (token.kind == Token::Punct && token.text == QLatin1String(")")) {
            if (--depth == 0)
                return partStart ? QStringList() : columns;
        } else if (depth == 1 && token.kind == Token::Punct && token.text == QLatin1String(",")) {
            if (partStart)
                return {};
            partStart = true;
            continue;
        }
        if (!partStart)
            continue;
        partStart = false;
        // The table's own constraints follow its columns.
        constraints = constraints || isWord(token, "constraint") || isWord(token, "primary") || isWord(token, "unique")
            || isWord(token, "check") || isWord(token, "foreign");
        if (constraints)
            continue;
        if (token.kind == Token::Punct)
            return {};
        columns << token.text;
    }
    return {};
}

void SetOverlappingCellsRefused(bool refused)
{
    g_refuseOverlaps = refused;
}

PageRead ReadTablesFromPages(DbId id, const QString& path)
{
    PageRead read;
    const std::vector<const TableDef*> defs = tablesOf(id);
    for (const TableDef* def : defs) {
        PageTable table;
        table.name = def->name;
        for (const ColumnDef& c : def->columns)
            table.columns << c.name;
        read.tables.push_back(std::move(table));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return read;
    Pages pages(file.readAll());
    file.close();
    read.headerLost = !pages.headerSound();
    if (pages.count() == 0)
        return read;
    // A file whose pages claim more than it holds is past repair, judged as soon as the
    // claims are counted: nothing more is read of it.
    const auto pastRepair = [&] {
        if (!pages.overclaimed())
            return false;
        read.pastRepair = true;
        for (PageTable& table : read.tables)
            table.rows.clear();
        return true;
    };
    const FreeList freed = freedPages(pages);
    const std::vector<SchemaRow> schema = readTableList(pages, freed);
    if (pastRepair())
        return read;
    const std::vector<TableTrees> trees = takeTrees(id, pages, schema, read);
    if (pastRepair())
        return read;
    std::vector<Gathering> gathered = readAlongTrees(pages, trees, read);
    if (pastRepair())
        return read;
    if (freed.whole)
        readUnreachedPages(pages, freed, trees, gathered, read);
    if (pastRepair())
        return read;
    judge(trees, gathered, read);
    return read;
}

}  // namespace ombrelta::store
