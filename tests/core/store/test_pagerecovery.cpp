#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <cstring>
#include <map>
#include <new>
#include <set>

#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include "store/AppContext.h"
#include "store/Databases.h"
#include "store/PageRecovery.h"
#include "store/Schema.h"
#include "support/RawFile.h"
#include "support/TestDataFolder.h"

using namespace ombrelta::store;
using ombrelta::testing::bytesOf;
using ombrelta::testing::RawConnection;
using ombrelta::testing::ScramblePage;
using ombrelta::testing::TestDataFolder;
using ombrelta::testing::WriteBytes;

namespace {

// Every row of a table as the database engine reads it: rowid first, then the columns in the
// file's order.
std::vector<QVariantList> engineRows(const QString& path, const QString& table)
{
    std::vector<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("engine-rows"));
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table)));
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows.push_back(row);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("engine-rows"));
    return rows;
}

constexpr int kPage = 4096;

quint32 be32At(const QByteArray& bytes, qint64 at)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

void putBe32(QByteArray& bytes, qint64 at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (24 - 8 * i)) & 0xff);
}

int be16At(const QByteArray& bytes, qint64 at)
{
    return (int(uchar(bytes[at])) << 8) | int(uchar(bytes[at + 1]));
}

qint64 rootOf(const QString& path, const QString& name)
{
    RawConnection raw(path);
    return raw.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {name}).toLongLong();
}

// Where a cell of a table leaf keeps the number of its first overflow page: after its size,
// its rowid and the part of its payload that lies on the page (the file format's rule for a
// page of 4 KiB).
qint64 overflowPointerAt(const QByteArray& bytes, qint64 cellAt)
{
    qint64 pos = cellAt;
    const auto varint = [&] {
        quint64 value = 0;
        for (int i = 0; i < 9; ++i) {
            const auto b = uchar(bytes[pos++]);
            if (i == 8)
                return (value << 8) | b;
            value = (value << 7) | (b & 0x7f);
            if (!(b & 0x80))
                break;
        }
        return value;
    };
    const qint64 payload = qint64(varint());
    varint();
    const qint64 usable = kPage;
    const qint64 maxLocal = usable - 35;
    const qint64 minLocal = (usable - 12) * 32 / 255 - 23;
    EXPECT_GT(payload, maxLocal);
    const qint64 k = minLocal + (payload - minLocal) % (usable - 4);
    return pos + (k <= maxLocal ? k : minLocal);
}

const PageTable& tableOf(const PageRead& read, const QString& name)
{
    for (const PageTable& t : read.tables) {
        if (t.name == name)
            return t;
    }
    static const PageTable none;
    ADD_FAILURE() << "no table " << name.toStdString();
    return none;
}

// The first leaf page of the table of items whose bytes, as given, hold text and not without
// (where given); 0 when there is none.
qint64 firstLeafOfItems(const QString& path, const QByteArray& bytes, const QByteArray& text, const QByteArray& without)
{
    RawConnection raw(path);
    const int leaves = raw.scalar(QStringLiteral("SELECT count(*) FROM dbstat WHERE name = 'Nodes' AND pagetype = 'leaf'")).toInt();
    for (int i = 0; i < leaves; ++i) {
        const qint64 n = raw.scalar(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'Nodes' AND pagetype = 'leaf' "
                                                   "ORDER BY pageno LIMIT 1 OFFSET ?"),
                                    {i})
                             .toLongLong();
        const QByteArray page = bytes.mid((n - 1) * kPage, kPage);
        if (page.contains(text) && (without.isEmpty() || !page.contains(without)))
            return n;
    }
    return 0;
}

// A job file of the delivered set, in a data folder of its own.
class PageRecovery : public ::testing::Test {
protected:
    void SetUp() override { folder.install(); }
    TestDataFolder folder;
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
};

}  // namespace

// A whole job file read page by page gives exactly the rows the engine gives: numbers of
// every width, fractions, Nulls, text beyond one page, text in other scripts, and rows
// written before a column was added (which read that column's default).
TEST_F(PageRecovery, AWholeFileReadsAsTheEngineReadsIt)
{
    {
        AppContext ctx;
        ASSERT_TRUE(folder.open(ctx));
        Transaction tx(ctx.DbLoadData);
        const QVariantList values = {QVariant(), 0, 1, -1, 127, -32768, 8388607, 2147483647LL, -140737488355328LL,
                                     9223372036854775807LL, 0.5, -1e300};
        for (int i = 0; i < 600; ++i)
            ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag, Name, Length, Width, Construction) "
                                               "VALUES (?,?,?,?,?,?,?)"),
                                {QStringLiteral("J%1").arg(i % 7), i, QStringLiteral("wall"),
                                 i % 50 == 0 ? QString(9000 + i, QChar(0x00e9)) : QStringLiteral("Wand %1 – Süd").arg(i),
                                 values[i % values.size()], i * 0.25, QString(i % 300, QLatin1Char('x'))});
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node % 3 = 0"));
        tx.commit();
        ctx.DbLoadData.exec(QStringLiteral("ALTER TABLE Custdata DROP COLUMN tempjob"));
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, BinCity) VALUES ('old', 'Casper')"));
        ctx.DbLoadData.exec(QStringLiteral("ALTER TABLE Custdata ADD COLUMN tempjob TEXT(50) DEFAULT 'none'"));
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, tempjob) VALUES ('new', 'T')"));
    }
    const PageRead read = ReadTablesFromPages(DbId::LoadData, path);
    EXPECT_FALSE(read.headerLost);
    for (const char* name : {"Nodes", "Custdata", "IVDSettings", "IVDAreas", "IntLoads"}) {
        SCOPED_TRACE(name);
        const PageTable& table = tableOf(read, QString::fromLatin1(name));
        const std::vector<QVariantList> expected = engineRows(path, table.name);
        ASSERT_EQ(table.rows.size(), expected.size());
        EXPECT_EQ(table.held, qint64(expected.size()));
        for (std::size_t r = 0; r < expected.size(); ++r) {
            const PageRow& row = table.rows[r];
            EXPECT_EQ(row.rowid, expected[r][0].toLongLong());
            for (int c = 0; c < table.columns.size(); ++c) {
                // A field the row never held reads as the column's default.
                const QVariant got = c < row.values.size() ? row.values[c] : QVariant();
                const QVariant want = expected[r][c + 1];
                if (c >= row.values.size()) {
                    EXPECT_EQ(table.columns[c], QStringLiteral("tempjob"));
                    EXPECT_EQ(want.toString(), QStringLiteral("none"));
                    continue;
                }
                EXPECT_EQ(got.isNull(), want.isNull()) << table.columns[c].toStdString() << " row " << r;
                EXPECT_EQ(got.toString(), want.toString()) << table.columns[c].toStdString() << " row " << r;
            }
        }
    }
    EXPECT_EQ(tableOf(read, QStringLiteral("Nodes")).rows.size(), 400u);
}

// The root page of the table of items is lost, so no tree reaches its leaves; the rows of a
// deleted job lie on pages the file freed. Unreached pages are read only when the list of
// freed pages was read whole, so a freed page is never taken for a lost one; and a row of an
// unreached page comes back only where the table's index, read whole, holds its rowid, so a
// freed page left off the list (a page the file no longer uses, as the engine's check calls
// it) gives nothing back either. Without an index nothing proves a row of an unreached page
// still in use: none comes back, and the rows of the pages the file did not free are counted
// as unproven (a freed page is not even counted).
TEST_F(PageRecovery, LostTreePagesLeaveTheirRowsButFreedPagesStayFreed)
{
    enum class FreeList { Whole, Lost, PagesLeftOff };
    struct Case {
        const char* name;
        bool indexes;   // the table of items keeps its indexes
        FreeList list;  // what becomes of the list of freed pages
        int kept;       // rows of the job kept that come back
        qint64 held;    // what the file can still tell it held
        qint64 unproven;
    };
    const Case cases[] = {
        {"list whole", true, FreeList::Whole, 2000, 2000, 0},
        {"list whole, no index", false, FreeList::Whole, 0, -1, 2000},
        {"list lost, no index", false, FreeList::Lost, 0, -1, 0},
        {"freed pages left off the list", true, FreeList::PagesLeftOff, 2000, 2000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder fresh;
        fresh.install();
        const QString job = fresh.file(QStringLiteral("loaddata.mdb"));
        {
            RawConnection raw(job);
            ASSERT_EQ(raw.exec(QStringLiteral("PRAGMA secure_delete = OFF")), QString());
            if (!c.indexes) {
                for (const IndexDef& index : findTable(DbId::LoadData, QStringLiteral("Nodes"))->indexes)
                    ASSERT_EQ(raw.exec(QStringLiteral("DROP INDEX ") + quoteId(index.name)), QString());
            }
            ASSERT_EQ(raw.exec(QStringLiteral("BEGIN")), QString());
            for (const char* job : {"gone", "kept"}) {
                for (int i = 0; i < 2000; ++i)
                    ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag, Name) VALUES (?,?,'room',?)"),
                                       {QString::fromLatin1(job), i, QStringLiteral("Room %1").arg(i)}),
                              QString());
            }
            ASSERT_EQ(raw.exec(QStringLiteral("COMMIT")), QString());
            ASSERT_EQ(raw.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'gone'")), QString());
            EXPECT_GT(raw.scalar(QStringLiteral("PRAGMA freelist_count")).toInt(), 10);
        }
        const qint64 root = rootOf(job, QStringLiteral("Nodes"));
        const qint64 trunk = be32At(bytesOf(job), 32);
        ASSERT_GT(trunk, 1);
        if (c.list == FreeList::PagesLeftOff) {
            ASSERT_TRUE(ombrelta::testing::LeaveFreedPagesOffTheList(job));
        }
        if (c.list == FreeList::Lost) {
            ASSERT_TRUE(ScramblePage(job, trunk, kPage));
        }
        ASSERT_TRUE(ScramblePage(job, root, kPage));

        const PageRead read = ReadTablesFromPages(DbId::LoadData, job);
        const PageTable& nodes = tableOf(read, QStringLiteral("Nodes"));
        int kept = 0;
        for (const PageRow& row : nodes.rows) {
            EXPECT_EQ(row.values[0].toString(), QStringLiteral("kept"));
            ++kept;
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(nodes.held, c.held);  // from the index on (job, Node), whose pages are whole
        EXPECT_EQ(nodes.unproven, c.unproven);
        EXPECT_FALSE(nodes.whole);
    }
}

// Rows of a deleted job whose rowids a job saved later took: an older copy of a page of the
// deleted rows lies on a page the file freed, below every page of the table, and the freed
// pages are left off their list; the table's root is lost. The index holds each of those
// rowids, but with the later job's key: the deleted rows are not proven by it, and every row
// of the later job comes back in their place.
TEST_F(PageRecovery, ADeletedRowWhoseRowidALaterRowTookStaysDeleted)
{
    const auto insert = [](RawConnection& raw, const char* job, int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag, Name) VALUES (?, ?, 'room', ?)"),
                               {QString::fromLatin1(job), i, QStringLiteral("%1 room %2").arg(QString::fromLatin1(job)).arg(i)}),
                      QString());
    };
    QByteArray before;  // the file while the deleted job was still in it
    qint64 goneLeaf = 0;
    {
        RawConnection raw(path);
        ASSERT_EQ(raw.exec(QStringLiteral("PRAGMA secure_delete = OFF")), QString());
        ASSERT_EQ(raw.exec(QStringLiteral("BEGIN")), QString());
        insert(raw, "extra", 600);
        insert(raw, "kept", 1000);
        insert(raw, "gone", 1000);
        ASSERT_EQ(raw.exec(QStringLiteral("COMMIT")), QString());
        before = bytesOf(path);
        goneLeaf = firstLeafOfItems(path, before, "gone room", "kept room");
        ASSERT_GT(goneLeaf, 0);
        ASSERT_EQ(raw.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'gone'")), QString());
        ASSERT_EQ(raw.exec(QStringLiteral("BEGIN")), QString());
        insert(raw, "new", 1000);
        ASSERT_EQ(raw.exec(QStringLiteral("COMMIT")), QString());
        ASSERT_EQ(raw.scalar(QStringLiteral("SELECT min(rowid) FROM Nodes WHERE job = 'new'")).toLongLong(),
                  raw.scalar(QStringLiteral("SELECT max(rowid) FROM Nodes WHERE job = 'kept'")).toLongLong() + 1);
        ASSERT_EQ(raw.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'extra'")), QString());
    }
    // The first page of the later job's rows: the older copy goes below it, to be read first.
    const qint64 firstOfNew = firstLeafOfItems(path, bytesOf(path), "new room", QByteArray());
    ASSERT_GT(firstOfNew, 0);
    QByteArray bytes = bytesOf(path);
    const qint64 trunk = be32At(bytes, 32);
    ASSERT_GT(trunk, 1);
    qint64 lowestFreed = 0;
    for (qint64 i = 0; i < be32At(bytes, (trunk - 1) * kPage + 4); ++i) {
        const qint64 n = be32At(bytes, (trunk - 1) * kPage + 8 + 4 * i);
        lowestFreed = lowestFreed == 0 ? n : std::min(lowestFreed, n);
    }
    ASSERT_GT(lowestFreed, 1);
    ASSERT_LT(lowestFreed, firstOfNew);
    bytes.replace((lowestFreed - 1) * kPage, kPage, before.mid((goneLeaf - 1) * kPage, kPage));
    ASSERT_TRUE(WriteBytes(path, bytes));
    ASSERT_TRUE(ombrelta::testing::LeaveFreedPagesOffTheList(path));
    ASSERT_TRUE(ScramblePage(path, rootOf(path, QStringLiteral("Nodes")), kPage));

    const PageRead read = ReadTablesFromPages(DbId::LoadData, path);
    std::map<QString, int> rows;
    for (const PageRow& row : tableOf(read, QStringLiteral("Nodes")).rows)
        ++rows[row.values[0].toString()];
    EXPECT_EQ(rows[QStringLiteral("gone")], 0);
    EXPECT_EQ(rows[QStringLiteral("extra")], 0);
    EXPECT_EQ(rows[QStringLiteral("kept")], 1000);
    EXPECT_EQ(rows[QStringLiteral("new")], 1000);
}

// A job file's table list spans pages (it holds tables of its own besides the program's), and
// the page of it that names the customer table is lost. A page the file freed holds an older
// copy of that page of the list, naming as the customer table's root another freed page that
// holds an older copy of a page of customers deleted since; in one case it names an older copy
// of the customer index too, which still holds those customers.
// - Without the list of freed pages no page can be told from a freed one: nothing is read off
//   the trees, and nothing deleted comes back.
// - With the freed pages left off the list (the list reads whole, but names none of them) the
//   older copy is read; what its roots bring back must be proven by the index, which holds
//   only the live customer: that one comes back from the page that holds it, no deleted one
//   does, and the file cannot tell how many customers it held.
// - With the list whole, a table-list page the file freed is never read: the live customer
//   cannot be proven without the index and is counted as unproven, and nothing deleted comes
//   back through the older index.
TEST_F(PageRecovery, ATableListOnAFreedPageIsNotRead)
{
    enum class FreeList { Lost, PagesLeftOff, Whole };
    struct Case {
        const char* name;
        FreeList list;
        bool olderIndex;  // the older copy of the list names an older copy of the index
        bool keptBack;    // the live customer comes back
        qint64 unproven;  // customers found that nothing proves
    };
    const Case cases[] = {
        {"list of freed pages lost", FreeList::Lost, false, false, 0},
        {"freed pages left off the list", FreeList::PagesLeftOff, false, true, 0},
        {"list whole, an older index named", FreeList::Whole, true, false, 1},
    };
    const QString indexName = findTable(DbId::LoadData, QStringLiteral("Custdata"))->indexes.at(0).name;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder fresh;
        fresh.install();
        const QString job = fresh.file(QStringLiteral("loaddata.mdb"));
        QByteArray before;  // the file while the deleted customers were still in it
        qint64 oldLeaf = 0;
        {
            RawConnection raw(job);
            ASSERT_EQ(raw.exec(QStringLiteral("PRAGMA secure_delete = OFF")), QString());
            for (int t = 0; t < 8; ++t) {
                QStringList columns;
                for (int i = 0; i < 40; ++i)
                    columns << QStringLiteral("column_%1_of_a_table_of_their_own").arg(i);
                ASSERT_EQ(raw.exec(QStringLiteral("CREATE TABLE notes_%1 (%2)").arg(t).arg(columns.join(QStringLiteral(", ")))),
                          QString());
            }
            ASSERT_EQ(raw.exec(QStringLiteral("BEGIN")), QString());
            for (int i = 0; i < 100; ++i)
                ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO Custdata (job, Name, address1) VALUES (?, ?, ?)"),
                                   {QStringLiteral("gone%1").arg(i), QStringLiteral("Customer %1").arg(i),
                                    QString(150, QLatin1Char('a'))}),
                          QString());
            ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO Custdata (job, Name) VALUES ('kept', 'Kept')")), QString());
            ASSERT_EQ(raw.exec(QStringLiteral("COMMIT")), QString());
            oldLeaf = raw.scalar(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'Custdata' AND pagetype = 'leaf' "
                                                "ORDER BY pageno LIMIT 1"))
                          .toLongLong();
            ASSERT_EQ(raw.scalar(QStringLiteral("SELECT pagetype FROM dbstat WHERE name = ?"), {indexName}).toString(),
                      QStringLiteral("leaf"));
            before = bytesOf(job);
            ASSERT_EQ(raw.exec(QStringLiteral("DELETE FROM Custdata WHERE job LIKE 'gone%'")), QString());
        }
        QByteArray bytes = bytesOf(job);
        ASSERT_EQ(uchar(bytes[100]), 5);  // the table list's tree has pages below the first
        // The pages of the table list that name the customer table and its index.
        const QByteArray tableRow = "tableCustdataCustdata";
        const QByteArray indexRow = "index" + indexName.toUtf8() + "Custdata";
        const auto listPageOf = [&](const QByteArray& row) {
            for (int i = 0; i <= be16At(bytes, 103); ++i) {
                const qint64 child = i < be16At(bytes, 103) ? be32At(bytes, be16At(bytes, 112 + 2 * i)) : be32At(bytes, 108);
                if (bytes.mid((child - 1) * kPage, kPage).contains(row))
                    return child;
            }
            return qint64(0);
        };
        const qint64 tablePage = listPageOf(tableRow);
        const qint64 indexPage = listPageOf(indexRow);
        ASSERT_GT(tablePage, 1);
        ASSERT_GT(indexPage, 1);
        // Pages of the list of freed pages hold the older copies: of the list's pages, of a page
        // of customers, of the index.
        const qint64 trunk = be32At(bytes, 32);
        ASSERT_GT(trunk, 1);
        ASSERT_GE(be32At(bytes, (trunk - 1) * kPage + 4), 4u);
        const auto freedLeaf = [&](int i) { return qint64(be32At(bytes, (trunk - 1) * kPage + 8 + 4 * i)); };
        const qint64 freedRows = freedLeaf(0);
        const qint64 freedIndex = freedLeaf(1);
        ASSERT_LT(std::max(freedRows, freedIndex), 128);
        bytes.replace((freedRows - 1) * kPage, kPage, before.mid((oldLeaf - 1) * kPage, kPage));
        ASSERT_TRUE(bytes.mid((freedRows - 1) * kPage, kPage).contains("gone0"));
        const qint64 indexRoot = rootOf(job, indexName);
        bytes.replace((freedIndex - 1) * kPage, kPage, before.mid((indexRoot - 1) * kPage, kPage));
        // The older copies name freedRows as the customer table's root (and freedIndex as its
        // index's), in the one byte a page number below 128 takes.
        std::map<qint64, QByteArray> older;
        for (const qint64 page : {tablePage, indexPage})
            older[page] = bytes.mid((page - 1) * kPage, kPage);
        const auto rename = [&](qint64 page, const QByteArray& row, qint64 now, qint64 then) {
            QByteArray& copy = older[page];
            const qint64 at = copy.indexOf(row) + row.size();
            ASSERT_GT(at, row.size() - 1);
            ASSERT_EQ(qint64(uchar(copy[at])), now);
            copy[at] = char(then);
        };
        rename(tablePage, tableRow, rootOf(job, QStringLiteral("Custdata")), freedRows);
        if (c.olderIndex)
            rename(indexPage, indexRow, indexRoot, freedIndex);
        int holder = 2;
        for (const auto& [page, copy] : older)
            bytes.replace((freedLeaf(holder++) - 1) * kPage, kPage, copy);
        ASSERT_TRUE(WriteBytes(job, bytes));
        for (const auto& entry : older)
            ASSERT_TRUE(ScramblePage(job, entry.first, kPage));
        if (c.list == FreeList::Lost) {
            ASSERT_TRUE(ScramblePage(job, trunk, kPage));
        } else if (c.list == FreeList::PagesLeftOff) {
            ASSERT_TRUE(ombrelta::testing::LeaveFreedPagesOffTheList(job));
        }

        const PageRead read = ReadTablesFromPages(DbId::LoadData, job);
        EXPECT_FALSE(read.headerLost);
        const PageTable& customers = tableOf(read, QStringLiteral("Custdata"));
        bool kept = false;
        for (const PageRow& row : customers.rows) {
            EXPECT_FALSE(row.values[0].toString().startsWith(QStringLiteral("gone"))) << row.values[0].toString().toStdString();
            kept = kept || row.values[0].toString() == QLatin1String("kept");
        }
        EXPECT_EQ(kept, c.keptBack);
        EXPECT_EQ(customers.unproven, c.unproven);
        EXPECT_FALSE(customers.whole);
        EXPECT_EQ(customers.held, -1);
    }
}

// A page that two trees reach (the table list gives the room areas a leaf of the table of
// items as their root) is read once, for the tree that reaches it first: the room areas get
// none of the items, and every item comes back once.
TEST_F(PageRecovery, APageThatJoinsTwoTreesIsReadOnce)
{
    {
        RawConnection raw(path);
        ASSERT_EQ(raw.exec(QStringLiteral("BEGIN")), QString());
        for (int i = 0; i < 600; ++i)
            ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag, Name) VALUES ('1001', ?, 'room', ?)"),
                               {i, QStringLiteral("Room %1").arg(i)}),
                      QString());
        ASSERT_EQ(raw.exec(QStringLiteral("COMMIT")), QString());
        const qint64 leaf = raw.scalar(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'Nodes' AND pagetype = 'leaf' "
                                                      "ORDER BY pageno LIMIT 1"))
                                .toLongLong();
        ASSERT_GT(leaf, 1);
        ASSERT_EQ(raw.exec(QStringLiteral("PRAGMA writable_schema = ON")), QString());
        ASSERT_EQ(raw.exec(QStringLiteral("UPDATE sqlite_master SET rootpage = ? WHERE name = 'IVDAreas'"), {leaf}), QString());
    }
    const PageRead read = ReadTablesFromPages(DbId::LoadData, path);
    const PageTable& nodes = tableOf(read, QStringLiteral("Nodes"));
    std::set<qint64> rowids;
    for (const PageRow& row : nodes.rows)
        EXPECT_TRUE(rowids.insert(row.rowid).second) << row.rowid;
    EXPECT_EQ(rowids.size(), 600u);
    const PageTable& areas = tableOf(read, QStringLiteral("IVDAreas"));
    EXPECT_TRUE(areas.rows.empty());
    EXPECT_FALSE(areas.whole);
}

// Two rows of long texts whose cells both name the first row's overflow pages: the pages
// belong to the first row alone. The second row does not come back with the first one's text
// in it; it is lost, and its table is not whole.
TEST_F(PageRecovery, OverflowPagesThatTwoCellsNameBelongToTheFirst)
{
    const QString first(6000, QLatin1Char('a'));
    {
        RawConnection raw(path);
        ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO IVDSettings (job, Node, compleak) VALUES ('1001', 2, ?), ('1001', 7, ?)"),
                           {first, QString(6000, QLatin1Char('b'))}),
                  QString());
    }
    const qint64 root = rootOf(path, QStringLiteral("IVDSettings"));
    QByteArray bytes = bytesOf(path);
    const qint64 page = (root - 1) * kPage;
    ASSERT_EQ(uchar(bytes[page]), 13);
    ASSERT_EQ(be16At(bytes, page + 3), 2);
    const qint64 firstPointer = overflowPointerAt(bytes, page + be16At(bytes, page + 8));
    const qint64 secondPointer = overflowPointerAt(bytes, page + be16At(bytes, page + 10));
    ASSERT_NE(be32At(bytes, firstPointer), be32At(bytes, secondPointer));
    putBe32(bytes, secondPointer, be32At(bytes, firstPointer));
    ASSERT_TRUE(WriteBytes(path, bytes));

    const PageRead read = ReadTablesFromPages(DbId::LoadData, path);
    const PageTable& settings = tableOf(read, QStringLiteral("IVDSettings"));
    const int compleak = int(settings.columns.indexOf(QStringLiteral("compleak")));
    ASSERT_GE(compleak, 0);
    ASSERT_EQ(settings.rows.size(), 1u);
    EXPECT_EQ(settings.rows[0].values[compleak].toString(), first);
    EXPECT_FALSE(settings.whole);
}

// A table's definition read from a damaged file gives its column names in order, read as
// text: quoted names of every kind, the table's own constraints left out, commas inside
// types, defaults and comments passed over. Any text that is no plain table definition
// gives nothing, so the program's own column order stands.
TEST_F(PageRecovery, ATableDefinitionIsReadAsTextAlone)
{
    struct Case {
        const char* sql;
        std::vector<const char*> columns;
    };
    const Case cases[] = {
        {"CREATE TABLE \"Nodes\" (\"job\" TEXT(50) COLLATE NOCASE, Node INTEGER, [Depth #] DOUBLE, `x` TEXT DEFAULT 'a,b', "
         "PRIMARY KEY (job, Node))",
         {"job", "Node", "Depth #", "x"}},
        {"create temp table if not exists main.t (a, b CHECK (b > (1)), c /* , d */ -- , e\n, 'f' NUMERIC(10, 2))",
         {"a", "b", "c", "f"}},
        {"CREATE TABLE t (\"a\"\"b\" INT, CONSTRAINT k UNIQUE (a), c INT)", {"a\"b"}},
        {"VACUUM INTO '/tmp/x'", {}},
        {"ATTACH DATABASE '/tmp/x' AS y", {}},
        {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c", {}},
        {"CREATE TABLE t AS SELECT 1 AS a", {}},
        {"CREATE TABLE t (a, b", {}},
        {"CREATE TABLE t (\"a, b)", {}},
        {"CREATE TABLE t ()", {}},
        {"CREATE TABLE t (a,, b)", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        QStringList columns;
        for (const char* column : c.columns)
            columns << QString::fromUtf8(column);
        EXPECT_EQ(DeclaredColumns(QString::fromUtf8(c.sql)), columns);
    }
}

namespace {

// The address space the process holds now, in bytes.
qint64 addressSpace()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// Reads a file's pages with the address space bounded to 64 MB more than the process holds
// now, so that any more is a failed allocation: ranOut tells.
PageRead readWithinBoundedMemory(const QString& path, bool& ranOut)
{
    ranOut = false;
    const qint64 held = addressSpace();
    rlimit before{};
    if (held <= 0 || ::getrlimit(RLIMIT_AS, &before) != 0) {
        ADD_FAILURE() << "the address space cannot be told or bounded";
        return {};
    }
    rlimit bounded = before;
    bounded.rlim_cur = rlim_t(held + (qint64(64) << 20));
    EXPECT_TRUE(before.rlim_cur == RLIM_INFINITY || bounded.rlim_cur < before.rlim_cur);
    EXPECT_EQ(::setrlimit(RLIMIT_AS, &bounded), 0);
    PageRead read;
    try {
        read = ReadTablesFromPages(DbId::LoadData, path);
    } catch (const std::bad_alloc&) {
        ranOut = true;
    }
    ::setrlimit(RLIMIT_AS, &before);
    return read;
}

}  // namespace

// A job file of about 2 MB whose pointer array names one cell of about a megabyte over 20,000
// times claims far more than it holds, and is past repair. That is judged while it is read,
// before the payloads are: with the check that refuses overlapping cells switched off, so that
// every copy of the cell would read whole, the reading stays within 64 MB more than the
// process held before. A limit on the address space turns any more into a failed allocation.
TEST_F(PageRecovery, AFileThatClaimsMoreThanItHoldsIsPastRepairWithinBoundedMemory)
{
    ASSERT_TRUE(ombrelta::testing::NameOneBigCellOverAndOver(path));
    ASSERT_LT(QFileInfo(path).size(), 3 << 20);
    SetOverlappingCellsRefused(false);
    bool ranOut = false;
    const PageRead read = readWithinBoundedMemory(path, ranOut);
    SetOverlappingCellsRefused(true);
    EXPECT_FALSE(ranOut);
    EXPECT_TRUE(read.pastRepair);
    for (const PageTable& table : read.tables)
        EXPECT_TRUE(table.rows.empty()) << table.name.toStdString();
}

namespace {

// A job file of about 12 MB, most of it freed pages, whose table of items lies on leaf pages
// that each name one small cell 1,000 times: a record of 2,000 bytes that are all column
// types, each a Null of no bytes. The pages claim 2 MB each, well within the file's size, but
// every naming read as a row of its own is 2,000 values. False when a step fails.
bool NameOneCellOfNullsOverAndOver(const QString& path, int* leaves)
{
    constexpr int kPage = 4096;
    qint64 root = 0;
    {
        ombrelta::testing::RawConnection raw(path);
        if (!raw.exec(QStringLiteral("DELETE FROM Nodes")).isEmpty() || !raw.exec(QStringLiteral("PRAGMA page_size = 4096")).isEmpty()
            || !raw.exec(QStringLiteral("VACUUM")).isEmpty())
            return false;
        for (int i = 1; i <= 6; ++i) {
            if (!raw.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag, Name, Construction) VALUES ('1001', ?, 'room', 'R', ?)"),
                          {i, QString(1500, QLatin1Char('x'))})
                     .isEmpty())
                return false;
        }
        // Room that the pages may claim: freed pages, which no reading takes.
        if (!raw.exec(QStringLiteral("INSERT INTO Custdata (job, Name) VALUES ('pad', zeroblob(10000000))")).isEmpty()
            || !raw.exec(QStringLiteral("DELETE FROM Custdata WHERE job = 'pad'")).isEmpty()
            || raw.scalar(QStringLiteral("PRAGMA page_size")).toInt() != kPage)
            return false;
        root = raw.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Nodes'")).toLongLong();
    }
    QByteArray bytes = ombrelta::testing::bytesOf(path);
    if (root < 1 || root * kPage > bytes.size())
        return false;
    const auto at = [&](qint64 page) { return reinterpret_cast<uchar*>(bytes.data()) + (page - 1) * kPage; };
    const uchar* top = at(root);
    if (top[0] != 5)  // an interior page of a table, over the leaves
        return false;
    std::vector<qint64> pages{qint64(top[8]) << 24 | top[9] << 16 | top[10] << 8 | top[11]};
    for (int i = 0; i < (top[3] << 8 | top[4]); ++i) {
        const uchar* cell = top + (top[12 + 2 * i] << 8 | top[13 + 2 * i]);
        pages.push_back(qint64(cell[0]) << 24 | cell[1] << 16 | cell[2] << 8 | cell[3]);
    }
    constexpr int kPayload = 2000;
    constexpr int kCell = 2 + 1 + kPayload;  // its size, its rowid, its record
    constexpr int kNamings = 1000;
    for (qint64 page : pages) {
        uchar* p = at(page);
        if (page < 2 || page * kPage > bytes.size() || p[0] != 13)
            return false;
        std::memset(p, 0, kPage);
        const int cellAt = kPage - kCell;
        p[0] = 13;
        p[3] = kNamings >> 8;
        p[4] = kNamings & 0xff;
        p[5] = uchar(cellAt >> 8);
        p[6] = uchar(cellAt & 0xff);
        for (int i = 0; i < kNamings; ++i) {
            p[8 + 2 * i] = uchar(cellAt >> 8);
            p[9 + 2 * i] = uchar(cellAt & 0xff);
        }
        uchar* cell = p + cellAt;
        cell[0] = 0x80 | (kPayload >> 7);  // the payload's size, 2,000
        cell[1] = kPayload & 0x7f;
        cell[2] = 1;                       // the rowid
        cell[3] = 0x80 | (kPayload >> 7);  // the record's header is all of it
        cell[4] = kPayload & 0x7f;
    }
    *leaves = int(pages.size());
    return ombrelta::testing::WriteBytes(path, bytes);
}

}  // namespace

// Cells that share their bytes are none of them read: a page that names one cell over and
// over gives no row. Read as rows, the namings of a file of about 12 MB would take hundreds
// of megabytes while the pages claim less than the file holds; refused, the reading stays
// within 64 MB more than the process held before.
TEST_F(PageRecovery, CellsThatShareTheirBytesAreNotReadSoMemoryStaysBounded)
{
    int leaves = 0;
    ASSERT_TRUE(NameOneCellOfNullsOverAndOver(path, &leaves));
    ASSERT_GE(leaves, 2);
    ASSERT_LT(qint64(leaves) * 1000 * 2000, QFileInfo(path).size());
    bool ranOut = false;
    const PageRead read = readWithinBoundedMemory(path, ranOut);
    EXPECT_FALSE(ranOut);
    for (const PageTable& table : read.tables) {
        if (table.name == QLatin1String("Nodes")) {
            EXPECT_TRUE(table.rows.empty());
        }
    }
}
