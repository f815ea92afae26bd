// Files the program did not write, and files damaged in the wrong place, through the start:
// nothing stored in a file is run, nothing is brought back that the file did not hold, and
// every loss is told.

#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

#include "shell/DatabaseImport.h"
#include "shell/LaterStart.h"
#include "store/Databases.h"
#include "store/Schema.h"
#include "support/RawFile.h"

using namespace ombrelta::store;
using namespace ombrelta::shell;
using ombrelta::testing::bytesOf;
using ombrelta::testing::TestDataFolder;
using ombrelta::testing::EndlessQuery;
using ombrelta::testing::LaterStart;
using ombrelta::testing::RawConnection;
using ombrelta::testing::ScramblePage;
using ombrelta::testing::ScriptedUi;
using ombrelta::testing::StepBound;
using ombrelta::testing::WriteBytes;

namespace {

constexpr int kPage = 4096;

// The leaf pages of a table, in the order of their page numbers.
QList<qint64> leavesOf(const QString& path, const QString& table)
{
    RawConnection raw(path);
    QList<qint64> leaves;
    const int count = raw.scalar(QStringLiteral("SELECT count(*) FROM dbstat WHERE name = ? AND pagetype = 'leaf'"), {table}).toInt();
    for (int i = 0; i < count; ++i)
        leaves << raw.scalar(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno "
                                            "LIMIT 1 OFFSET ?"),
                             {table, i})
                      .toLongLong();
    return leaves;
}

qint64 countIn(const Database& db, const QString& sql)
{
    return db.scalar(sql).toLongLong();
}

struct StoredDefinition {
    const char* name;
    const char* sql;  // %1: a path outside the data folder
    bool leafLost;    // a leaf page of the table is scrambled too
};

void PrintTo(const StoredDefinition& c, std::ostream* out)
{
    *out << c.name;
}

class StoredTableDefinition : public LaterStart, public ::testing::WithParamInterface<StoredDefinition> {};

}  // namespace

// The table list of a job file names, as the definition of its table of items, a statement
// that would write a file elsewhere, or a query that never ends. The file fails its check and
// is repaired from its pages without that text ever being run: no file appears outside the
// data folder, the start ends, and the rows come back (or, where a page of them is lost too,
// the Backup copy is offered). The repaired file holds the program's own definition.
TEST_P(StoredTableDefinition, IsNeverRunAndTheRowsComeBack)
{
    const StoredDefinition& c = GetParam();
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("made-by-the-file.db"));
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    const QList<qint64> leaves = leavesOf(path, QStringLiteral("Nodes"));
    ASSERT_GE(leaves.size(), 2);
    {
        RawConnection raw(path);
        ASSERT_EQ(raw.exec(QStringLiteral("PRAGMA writable_schema = ON")), QString());
        ASSERT_EQ(raw.exec(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE name = 'Nodes'"),
                           {QString::fromLatin1(c.sql).replace(QStringLiteral("%1"), target)}),
                  QString());
    }
    if (c.leafLost) {
        ASSERT_TRUE(ScramblePage(path, leaves[1], kPage));
    }
    ASSERT_FALSE(FileChecksOut(path));

    ui.answer(MsgAnswer::Yes);
    ASSERT_TRUE(start());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    ASSERT_EQ(ui.shown.size(), 1u);
    const QString told = ui.lastText();
    if (c.leafLost) {
        EXPECT_EQ(ui.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(told.contains(QStringLiteral("holds more than was recovered"))) << told.toStdString();
    } else {
        EXPECT_EQ(ui.shown[0].buttons, MsgButtons::Ok);
        EXPECT_TRUE(told.contains(QStringLiteral("Everything the file held was recovered."))) << told.toStdString();
    }
    EXPECT_EQ(countIn(ctx.DbLoadData, QStringLiteral("SELECT count(*) FROM Nodes WHERE job = '1001'")), 40);
    EXPECT_TRUE(ctx.DbLoadData.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Nodes'"))
                    .toString()
                    .startsWith(QStringLiteral("CREATE TABLE")));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StoredTableDefinition,
    ::testing::Values(StoredDefinition{"vacuum", "VACUUM INTO '%1'", false},
                      StoredDefinition{"attach", "ATTACH DATABASE '%1' AS outside", false},
                      StoredDefinition{"endless", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                                  "SELECT count(*) FROM c",
                                       false},
                      StoredDefinition{"vacuum, leaf lost", "VACUUM INTO '%1'", true}),
    [](const ::testing::TestParamInfo<StoredDefinition>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z]")), QString());
        return name.toStdString();
    });

// Pages whose cells claim more than the file holds were made, or broken, past repair: the
// repair reads none of it, calls the file damaged past repair and offers the Backup copy,
// which is taken. Two ways: a job file of 64 KiB pages whose table of items names one cell
// of about a megabyte over and over in its pointer array (its cells overlap, so none is read
// at all); and the customer table's page holding two cells that share no byte, each claiming
// two thirds of the file (their overflow pages are nowhere).
TEST(PastRepair, PagesThatClaimMoreThanTheFileHoldsArePastRepair)
{
    const auto cellNamedThousandsOfTimes = [](const QString& path) {
        ASSERT_TRUE(ombrelta::testing::NameOneBigCellOverAndOver(path));
    };
    const auto twoCellsOfTwoThirds = [](const QString& path) {
        qint64 root = 0;
        {
            RawConnection raw(path);
            ASSERT_EQ(raw.scalar(QStringLiteral("SELECT count(*) FROM Custdata")).toInt(), 0);
            root = raw.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Custdata'")).toLongLong();
        }
        QByteArray bytes = bytesOf(path);
        // A payload whose part on its page is the least the format allows on a page of 4 KiB
        // (489 bytes), the rest on overflow pages: 489 + 4092 n bytes in all.
        const qint64 claim = 489 + 4092 * (bytes.size() * 2 / 3 / 4092);
        ASSERT_LT(claim, bytes.size());
        ASSERT_GT(2 * claim, bytes.size());
        ASSERT_LT(claim, 1 << 21);  // a size of three bytes
        QByteArray cell;
        cell += char(0x80 | (claim >> 14));
        cell += char(0x80 | ((claim >> 7) & 0x7f));
        cell += char(claim & 0x7f);
        cell += char(0);  // the rowid, set below
        cell += QByteArray(489, '\x01');
        cell += QByteArray(4, '\0');  // no overflow page
        char* page = bytes.data() + (root - 1) * kPage;
        ASSERT_EQ(uchar(page[0]), 13);
        const int first = kPage - int(cell.size());
        const int second = first - int(cell.size());
        for (const int at : {first, second}) {
            cell[3] = char(at == first ? 1 : 2);
            std::memcpy(page + at, cell.constData(), std::size_t(cell.size()));
        }
        page[3] = 0;
        page[4] = 2;
        page[5] = char(second >> 8);
        page[6] = char(second & 0xff);
        page[8] = char(first >> 8);
        page[9] = char(first & 0xff);
        page[10] = char(second >> 8);
        page[11] = char(second & 0xff);
        ASSERT_TRUE(WriteBytes(path, bytes));
    };
    struct Case {
        const char* name;
        std::function<void(const QString& path)> damage;
    };
    const Case cases[] = {
        {"one cell named thousands of times", cellNamedThousandsOfTimes},
        {"two cells of two thirds of the file", twoCellsOfTwoThirds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder data;
        LaterStart::afterNormalExit(data);
        const QString path = data.file(QStringLiteral("loaddata.mdb"));
        c.damage(path);
        ASSERT_FALSE(FileChecksOut(path));

        ScriptedUi script;
        script.answer(MsgAnswer::Yes);
        AppContext run(&script);
        run.DataFolder = data.path();
        ASSERT_TRUE(PrepareDataFolder(run, ombrelta::testing::deliveredDir()) && StartProgram(run, QString()));
        ASSERT_EQ(script.shown.size(), 1u);
        EXPECT_EQ(script.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(script.lastText().contains(path + QStringLiteral(" is damaged and could not be repaired.")))
            << script.lastText().toStdString();
        EXPECT_TRUE(script.lastText().contains(QStringLiteral("The Backup copy ") + data.file(QStringLiteral("Backup/loaddata.mdb"))));
        EXPECT_EQ(countIn(run.DbLoadData, QStringLiteral("SELECT count(*) FROM Nodes WHERE job = '1001'")), 40);
        EXPECT_EQ(QDir(data.path()).entryList({QStringLiteral("loaddata.mdb-damaged-*")}, QDir::Files).size(), 1);
    }
}

// A job file whose list of freed pages is damaged and whose index on job and kind of item no
// longer matches its rows (one room's kind was changed on its page). Its tables all read whole,
// so the engine may copy it; but the copy keeps the index as it stands and fails the full
// check, so the rows go by the pages instead: the repaired file passes the full check, and a
// lookup by job and kind finds the changed room.
TEST_F(LaterStart, AnIndexThatNoLongerMatchesItsRowsIsMadeAnew)
{
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    QByteArray bytes = bytesOf(path);
    const qint64 row = bytes.indexOf("roomRoom 5");
    ASSERT_GT(row, 0);
    ASSERT_EQ(bytes.indexOf("roomRoom 5", row + 1), -1);
    bytes.replace(row, 4, "hall");
    const quint32 freed = (quint32(uchar(bytes[36])) << 24) | (uchar(bytes[37]) << 16) | (uchar(bytes[38]) << 8) | uchar(bytes[39]);
    bytes[39] = char(uchar(bytes[39]) + 1);
    ASSERT_NE(freed, 0xffu);
    ASSERT_TRUE(WriteBytes(path, bytes));
    ASSERT_FALSE(FileChecksOut(path));

    ASSERT_TRUE(start());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Everything the file held was recovered."))) << ui.lastText().toStdString();
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(countIn(ctx.DbLoadData, QStringLiteral("SELECT count(*) FROM Nodes WHERE job = '1001' AND Tag = 'hall'")), 1);
    EXPECT_EQ(countIn(ctx.DbLoadData, QStringLiteral("SELECT count(*) FROM Nodes WHERE job = '1001' AND Tag = 'room'")), 39);
}

// A job file whose only damage is the count of its freed pages reads whole, so the engine
// copies it; the copy must then hold just the rows the pages gave. A copy that comes out one
// item short (the hook stands in for an engine that drops a row) is not taken: the rows go by
// the pages, and every item comes back.
TEST_F(LaterStart, AnEngineCopyThatLostARowIsNotTaken)
{
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    QByteArray bytes = bytesOf(path);
    ASSERT_NE(uchar(bytes[39]), 0xffu);
    bytes[39] = char(uchar(bytes[39]) + 1);
    ASSERT_TRUE(WriteBytes(path, bytes));
    ASSERT_FALSE(FileChecksOut(path));

    static int copies;
    copies = 0;
    SetQuickCopyHook([](const QString& copy) {
        ++copies;
        RawConnection raw(copy);
        raw.exec(QStringLiteral("DELETE FROM Nodes WHERE rowid = (SELECT max(rowid) FROM Nodes)"));
    });
    const bool started = start();
    SetQuickCopyHook(nullptr);
    ASSERT_TRUE(started);
    EXPECT_EQ(copies, 1);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Everything the file held was recovered."))) << ui.lastText().toStdString();
    EXPECT_EQ(countIn(ctx.DbLoadData, QStringLiteral("SELECT count(*) FROM Nodes WHERE job = '1001'")), 40);
}

// A job file from elsewhere whose table of items has one index, holding only some of the
// items, and a page of the table is lost: more rows come back than the file could tell it
// held, and the report says so in as many words.
TEST_F(LaterStart, MoreRowsThanTheFileCouldTellOfAreToldAsSuch)
{
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    {
        RawConnection raw(path);
        for (const IndexDef& index : findTable(DbId::LoadData, QStringLiteral("Nodes"))->indexes)
            ASSERT_EQ(raw.exec(QStringLiteral("DROP INDEX ") + quoteId(index.name)), QString());
        ASSERT_EQ(raw.exec(QStringLiteral("CREATE INDEX first_rooms ON Nodes (job) WHERE Node < 10")), QString());
    }
    const QList<qint64> leaves = leavesOf(path, QStringLiteral("Nodes"));
    ASSERT_GE(leaves.size(), 3);
    ASSERT_TRUE(ScramblePage(path, leaves.back(), kPage));

    ui.answer(MsgAnswer::No);
    ASSERT_TRUE(start());
    ASSERT_EQ(ui.shown.size(), 1u);
    const qint64 back = countIn(ctx.DbLoadData, QStringLiteral("SELECT count(*) FROM Nodes WHERE job = '1001'"));
    EXPECT_GT(back, 10);
    EXPECT_LT(back, 40);
    const QString told = ui.lastText();
    EXPECT_TRUE(told.contains(QStringLiteral("%1 items of the job tree recovered, though the file held 10.").arg(back))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Everything the file held was recovered.")));
}

// A job file holds a table of its own besides the program's, and a page of the table of
// items is lost: the repair reads the program's tables, leaves the other one out, and names
// it in its report.
TEST_F(LaterStart, ATableThatIsNotTheProgramsIsLeftOutAndNamed)
{
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    {
        RawConnection raw(path);
        ASSERT_EQ(raw.exec(QStringLiteral("CREATE TABLE \"Their notes\" (note TEXT)")), QString());
        ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO \"Their notes\" VALUES ('kept elsewhere')")), QString());
    }
    ASSERT_TRUE(ScramblePage(path, leavesOf(path, QStringLiteral("Nodes")).front(), kPage));

    ui.answer(MsgAnswer::No);
    ASSERT_TRUE(start());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Tables that are not Ombrelta's were left out: Their notes.")))
        << ui.lastText().toStdString();
    EXPECT_FALSE(ctx.DbLoadData.tableExists(QStringLiteral("Their notes")));
    EXPECT_GT(countIn(ctx.DbLoadData, QStringLiteral("SELECT count(*) FROM Nodes WHERE job = '1001'")), 20);
}

// A trigger whose body never ends on the table of items, and a view that never ends, in a
// job and a settings file the program did not write: copied into the data folder, or
// imported from an earlier installation. Both are gone before the files are used, without a
// word to the user, and the table of items can be written. The error log names each once,
// with its file and kind: the next start has nothing to add.
TEST_F(LaterStart, TriggersAndViewsOfFilesFromElsewhereAreRemoved)
{
    QTemporaryDir elsewhere;
    for (const char* name : {"loaddata.mdb", "settings.mdb"})
        ASSERT_TRUE(QFile::copy(folder.file(QString::fromLatin1(name)), elsewhere.filePath(QString::fromLatin1(name))));
    {
        RawConnection job(elsewhere.filePath(QStringLiteral("loaddata.mdb")));
        ASSERT_EQ(job.exec(QStringLiteral("CREATE TRIGGER endless AFTER INSERT ON Nodes BEGIN SELECT (%1); END").arg(EndlessQuery())),
                  QString());
        RawConnection settings(elsewhere.filePath(QStringLiteral("settings.mdb")));
        ASSERT_EQ(settings.exec(QStringLiteral("CREATE VIEW endless AS ") + EndlessQuery()), QString());
    }
    for (const bool imported : {false, true}) {
        SCOPED_TRACE(imported ? "imported" : "copied in");
        if (imported) {
            ASSERT_EQ(ImportDatabases(elsewhere.path(), folder.path()).outcome, ImportOutcome::Imported);
        } else {
            for (const char* name : {"loaddata.mdb", "settings.mdb"}) {
                const QString file = QString::fromLatin1(name);
                ASSERT_TRUE(WriteBytes(folder.file(file), bytesOf(elsewhere.filePath(file))));
            }
        }
        const QString log = folder.file(QStringLiteral("error.log"));
        QFile::remove(log);
        ScriptedUi script;
        AppContext run(&script);
        run.DataFolder = folder.path();
        ASSERT_TRUE(PrepareDataFolder(run, ombrelta::testing::deliveredDir()) && StartProgram(run, QString()));
        EXPECT_TRUE(script.shown.empty());
        const QStringList logged = QString::fromLatin1(bytesOf(log)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(logged.size(), 2) << bytesOf(log).toStdString();
        EXPECT_TRUE(logged[0].contains(QStringLiteral("The trigger endless was removed from ") + folder.file(QStringLiteral("loaddata.mdb"))))
            << logged[0].toStdString();
        EXPECT_TRUE(logged[1].contains(QStringLiteral("The view endless was removed from ") + folder.file(QStringLiteral("settings.mdb"))))
            << logged[1].toStdString();
        for (const Database* db : {&run.DbLoadData, &run.DbSettings})
            EXPECT_EQ(countIn(*db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')")), 0);
        {
            StepBound bound(run.DbLoadData.connection());
            ASSERT_TRUE(bound.installed());
            EXPECT_NO_THROW(run.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag, Name) VALUES ('1002', 1, 'room', 'Room')")))
                << "the write ran a trigger of the file without end";
        }
        EXPECT_EQ(countIn(run.DbLoadData, QStringLiteral("SELECT count(*) FROM Nodes WHERE job IN ('1001', '1002')")), 41);
        CloseAndBackUp(run);
        const QByteArray once = bytesOf(log);
        AppContext again(&script);
        again.DataFolder = folder.path();
        ASSERT_TRUE(PrepareDataFolder(again, ombrelta::testing::deliveredDir()) && StartProgram(again, QString()));
        EXPECT_EQ(bytesOf(log), once);
        CloseAndBackUp(again);
    }
}

// A reference file of the program's that holds a view of its own (restored from an archive,
// say) is no longer the delivered file: it is copied again from the delivered files, and the
// user is told once.
TEST_F(LaterStart, AReferenceFileWithAViewIsCopiedAgain)
{
    const QString path = folder.file(QStringLiteral("commtables.mdb"));
    {
        RawConnection raw(path);
        ASSERT_EQ(raw.exec(QStringLiteral("CREATE VIEW endless AS ") + EndlessQuery()), QString());
    }
    ASSERT_TRUE(start());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Information);
    EXPECT_TRUE(ui.lastText().contains(path)) << ui.lastText().toStdString();
    EXPECT_EQ(bytesOf(path), bytesOf(QDir(ombrelta::testing::deliveredDir()).filePath(QStringLiteral("commtables.mdb"))));
}

namespace {

class FreedPagesLost : public LaterStart, public ::testing::WithParamInterface<bool> {};

}  // namespace

// Rows of a deleted job lie on pages the file freed. With its list of freed pages damaged
// together with the root page of the table of items (or one of its leaves), the repair
// cannot tell those pages from lost pages of the table: it reads none of them, brings back no
// deleted row, and counts what it lost against the rows the table's index holds. The Backup
// copy is offered where it holds more than came back.
TEST_P(FreedPagesLost, NoDeletedRowComesBack)
{
    const bool rootLost = GetParam();
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    qint64 root = 0;
    {
        RawConnection raw(path);
        ASSERT_EQ(raw.exec(QStringLiteral("PRAGMA secure_delete = OFF")), QString());
        ASSERT_EQ(raw.exec(QStringLiteral("BEGIN")), QString());
        for (const char* job : {"gone", "kept"}) {
            for (int i = 0; i < 1500; ++i)
                ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag, Name, Construction) VALUES (?, ?, 'room', ?, ?)"),
                                   {QString::fromLatin1(job), i, QStringLiteral("Room %1").arg(i), QString(100, QLatin1Char('y'))}),
                          QString());
        }
        ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO Custdata (job, BinCity) VALUES ('kept', 'Casper')")), QString());
        ASSERT_EQ(raw.exec(QStringLiteral("COMMIT")), QString());
        ASSERT_EQ(raw.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'gone'")), QString());
        ASSERT_GT(raw.scalar(QStringLiteral("PRAGMA freelist_count")).toInt(), 20);
        root = raw.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Nodes'")).toLongLong();
    }
    const QList<qint64> leaves = leavesOf(path, QStringLiteral("Nodes"));
    const QByteArray head = bytesOf(path).left(100);
    const qint64 trunk = (qint64(uchar(head[32])) << 24) | (uchar(head[33]) << 16) | (uchar(head[34]) << 8) | uchar(head[35]);
    ASSERT_GT(trunk, 1);
    ASSERT_TRUE(ScramblePage(path, trunk, kPage));
    ASSERT_TRUE(ScramblePage(path, rootLost ? root : leaves[leaves.size() * 3 / 4], kPage));

    ui.answer(MsgAnswer::No);
    ASSERT_TRUE(start());
    EXPECT_EQ(countIn(ctx.DbLoadData, QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'gone'")), 0);
    const qint64 back = countIn(ctx.DbLoadData, QStringLiteral("SELECT count(*) FROM Nodes"));
    EXPECT_EQ(back, countIn(ctx.DbLoadData, QStringLiteral("SELECT count(*) FROM Nodes WHERE job IN ('1001', 'kept')")));
    ASSERT_EQ(ui.shown.size(), 1u);
    const QString told = ui.lastText();
    EXPECT_TRUE(told.contains(QStringLiteral("%L1 of 1,540 items of the job tree recovered.").arg(back))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Everything the file held was recovered.")));
    EXPECT_EQ(countIn(ctx.DbLoadData, QStringLiteral("SELECT count(*) FROM Custdata WHERE job = 'kept'")), 1);
    if (rootLost) {
        // Every leaf of the table is out of reach, and the Backup copy holds the 40 rows of 1001.
        EXPECT_EQ(back, 0);
        EXPECT_EQ(ui.shown[0].buttons, MsgButtons::YesNo);
    } else {
        EXPECT_GT(back, 1400);
        EXPECT_LT(back, 1540);
        EXPECT_EQ(ui.shown[0].buttons, MsgButtons::Ok);
    }
}

INSTANTIATE_TEST_SUITE_P(RootOrLeaf, FreedPagesLost, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "RootLost" : "LeafLost"; });

// The user's own weather cities, a table without an index: 1,500 kept and 1,500 more added and
// deleted. The pages the file freed are left off its list of freed pages (the list still
// reads whole) and the table's root is lost. Nothing in the file proves a city of a page no
// tree reaches still in use, so none comes back, deleted or kept: the report says how many
// could not be proven and offers the Backup copy, which holds the 1,500. Yes puts it in place;
// No keeps the table empty. No deleted city is back either way.
TEST(UnprovenRows, CitiesNoTreeReachesAreCountedAndTheBackupCopyOffered)
{
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Backup copy taken" : "Backup copy declined");
        TestDataFolder data;
        data.install();
        const QString path = data.file(QStringLiteral("wbincust.mdb"));
        qint64 root = 0;
        {
            RawConnection raw(path);
            ASSERT_EQ(raw.exec(QStringLiteral("PRAGMA secure_delete = OFF")), QString());
            ASSERT_EQ(raw.exec(QStringLiteral("BEGIN")), QString());
            for (const char* kind : {"Kept", "Gone"}) {
                for (int i = 0; i < 1500; ++i)
                    ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO bindata_cust (State, City, Elevation, winter, summer) "
                                                      "VALUES ('WY', ?, ?, -5, 90)"),
                                       {QStringLiteral("%1 %2").arg(QString::fromLatin1(kind)).arg(i), 5000 + i}),
                              QString());
            }
            ASSERT_EQ(raw.exec(QStringLiteral("COMMIT")), QString());
            ASSERT_EQ(raw.exec(QStringLiteral("DELETE FROM bindata_cust WHERE City LIKE 'Gone %'")), QString());
            ASSERT_EQ(raw.scalar(QStringLiteral("PRAGMA page_size")).toInt(), kPage);
            root = raw.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'bindata_cust'")).toLongLong();
        }
        {
            AppContext first;
            ASSERT_TRUE(data.open(first));
            CloseAndBackUp(first);
        }
        ASSERT_TRUE(ombrelta::testing::LeaveFreedPagesOffTheList(path));
        ASSERT_TRUE(ScramblePage(path, root, kPage));
        ASSERT_FALSE(FileChecksOut(path));

        ScriptedUi script;
        script.answer(answer);
        AppContext run(&script);
        run.DataFolder = data.path();
        ASSERT_TRUE(PrepareDataFolder(run, ombrelta::testing::deliveredDir()) && StartProgram(run, QString()));
        ASSERT_EQ(script.shown.size(), 1u);
        const QString told = script.lastText();
        EXPECT_EQ(script.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(told.contains(QStringLiteral("0 weather cities of your own recovered; the file could not tell how many it "
                                                 "held, and the Backup copy holds 1,500.")))
            << told.toStdString();
        const QRegularExpressionMatch unproven =
            QRegularExpression(QStringLiteral("([0-9,]+) weather cities of your own could not be proven still in use")).match(told);
        ASSERT_TRUE(unproven.hasMatch()) << told.toStdString();
        const qint64 count = QString(unproven.captured(1)).remove(QLatin1Char(',')).toLongLong();
        EXPECT_GE(count, 1500);
        EXPECT_LE(count, 3000);
        EXPECT_FALSE(told.contains(QStringLiteral("Everything the file held was recovered.")));
        EXPECT_EQ(countIn(run.DbWeatherCust, QStringLiteral("SELECT count(*) FROM bindata_cust WHERE City LIKE 'Gone %'")), 0);
        EXPECT_EQ(countIn(run.DbWeatherCust, QStringLiteral("SELECT count(*) FROM bindata_cust WHERE City LIKE 'Kept %'")),
                  answer == MsgAnswer::Yes ? 1500 : 0);
    }
}

namespace {

class OverflowPageLost : public LaterStart, public ::testing::WithParamInterface<MsgAnswer> {};

}  // namespace

// The last overflow page of a long grid text near the end of a job file is damaged. The row
// that text belongs to does not come back with junk for its text: it is counted as lost, and
// the Backup copy, which holds it, is offered. Taken, the row is back whole; declined, the
// repaired file lacks that row and nothing else.
TEST_P(OverflowPageLost, CostsItsRowAndOffersTheBackupCopy)
{
    const MsgAnswer answer = GetParam();
    const QString grid = QStringLiteral("0.5|").repeated(3000);
    {
        AppContext c;
        ASSERT_TRUE(folder.open(c));
        c.DbLoadData.exec(QStringLiteral("INSERT INTO IVDSettings (job, Node, method, compleak) VALUES "
                                         "('1001', 2, 'cl', ?), ('1001', 7, 'sqft', 'short')"),
                          {grid});
        CloseAndBackUp(c);
    }
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    qint64 last = 0;
    {
        RawConnection raw(path);
        last = raw.scalar(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'IVDSettings' AND pagetype = 'overflow' "
                                         "ORDER BY path DESC LIMIT 1"))
                   .toLongLong();
    }
    ASSERT_GT(last, 1);
    ASSERT_TRUE(ScramblePage(path, last, kPage));
    ASSERT_FALSE(FileChecksOut(path));

    ui.answer(answer);
    ASSERT_TRUE(start());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].buttons, MsgButtons::YesNo);
    const QString told = ui.lastText();
    EXPECT_TRUE(told.contains(QStringLiteral("Infiltration, ventilation and duct settings of 1 of 2 systems recovered."))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("holds more than was recovered")));
    const std::vector<QSqlRecord> rows =
        ctx.DbLoadData.records(QStringLiteral("SELECT Node, compleak FROM IVDSettings ORDER BY Node"));
    EXPECT_EQ(countIn(ctx.DbLoadData, QStringLiteral("SELECT count(*) FROM Nodes WHERE job = '1001'")), 40);
    if (answer == MsgAnswer::Yes) {
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].value(1).toString(), grid);
    } else {
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].value(0).toInt(), 7);
        EXPECT_EQ(rows[0].value(1).toString(), QStringLiteral("short"));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, OverflowPageLost, ::testing::Values(MsgAnswer::No, MsgAnswer::Yes),
                         [](const ::testing::TestParamInfo<MsgAnswer>& info) {
                             return info.param == MsgAnswer::Yes ? "BackupTaken" : "RepairedFileKept";
                         });
