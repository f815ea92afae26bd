#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "support/QtGTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>

#include "calc/rollup/Rollup.h"
#include "shell/AsOrdinaryUser.h"
#include "store/UnfinishedWrite.h"
#include "shell/CheckTables.h"
#include "shell/LaterStart.h"
#include "shell/Shutdown.h"
#include "shell/SavedJobs.h"
#include "shell/Startup.h"
#include "job/AddItems.h"
#include "store/AppContext.h"
#include "store/Databases.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "job/SupplyAir.h"
#include "store/Schema.h"
#include "support/RawFile.h"
#include "support/ScriptedUi.h"
#include "support/TemporaryFolderAt.h"
#include "support/TestDataFolder.h"

using namespace ombrelta::store;
using namespace ombrelta::shell;
using ombrelta::testing::EndlessQuery;
using ombrelta::testing::RawConnection;
using ombrelta::testing::ScriptedUi;
using ombrelta::testing::StepBound;
using ombrelta::testing::TestDataFolder;
using ombrelta::testing::bytesOf;
using ombrelta::testing::LaterStart;
using ombrelta::testing::JournalLeft;
using ombrelta::testing::leaveJournal;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The leaf pages of a table, by the engine's own page list.
QList<qint64> leafPagesOf(const QString& path, const QString& table)
{
    QList<qint64> pages;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pages"));
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT pageno FROM dbstat WHERE name='%1' AND pagetype='leaf'").arg(table)));
        while (q.next())
            pages << q.value(0).toLongLong();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pages"));
    return pages;
}

// Scrambles the file's leaves of a table, but for those that hold `spared`; how many were hit.
qsizetype scrambleLeavesOf(const QString& path, const QString& table, const QByteArray& spared)
{
    QList<qint64> lost = leafPagesOf(path, table);
    QByteArray bytes = bytesOf(path);
    lost.removeIf([&](qint64 page) { return bytes.mid((page - 1) * 4096, 4096).contains(spared); });
    for (const qint64 page : lost) {
        for (qint64 i = (page - 1) * 4096; i < page * 4096; ++i)
            bytes[i] = static_cast<char>((i * 131) & 0xff);
    }
    writeFile(path, bytes);
    return lost.size();
}

// The program's start on a data folder, as the executable runs it.
bool startIn(AppContext& ctx, const QString& folder)
{
    ctx.DataFolder = folder;
    return PrepareDataFolder(ctx, ombrelta::testing::deliveredDir()) && StartProgram(ctx, QString());
}

// What was told once is not told again: the next start has nothing to say.
void expectQuietStart(const QString& folder)
{
    ScriptedUi quiet;
    AppContext again(&quiet);
    ASSERT_TRUE(startIn(again, folder));
    EXPECT_TRUE(quiet.shown.empty());
}

// The rows a table of a delivered database holds.
int deliveredRows(DbId id, const QString& table)
{
    Database db(id, QStringLiteral("delivered-rows"));
    EXPECT_TRUE(db.open(QDir(ombrelta::testing::deliveredDir()).filePath(dbFileName(id)), true));
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + quoteId(table)).toInt();
}

DbId idOf(const QString& file)
{
    for (const DbFileInfo& info : dbFiles()) {
        if (file == QLatin1String(info.fileName))
            return info.id;
    }
    ADD_FAILURE() << file.toStdString();
    return DbId::LoadData;
}

// The main window's load builds a fresh job; Add Room under its system and Add System then
// work, each new item named with the first name of its list, and nothing goes wrong.
void expectAddRoomAndAddSystemWork(AppContext& ctx, ScriptedUi& ui)
{
    {
        FlagGuard loading(ctx.LoadingFlag);
        ASSERT_TRUE(MakeTree(ctx));
    }
    // The customer editor shows the fresh job's indoor design temperatures.
    const IndoorDesign indoor = StoredIndoorDesign(ctx);
    ctx.Customer.indoorWinter = indoor.winter.value_or(0);
    ctx.Customer.indoorSummer = indoor.summer.value_or(0);
    ui.shown.clear();
    const auto firstName = [&](const char* kind) {
        return ctx.DbNames.scalar(QStringLiteral("SELECT Name FROM %1 ORDER BY roworder LIMIT 1").arg(QString::fromLatin1(kind)))
            .toString();
    };
    const auto lastAdded = [&](const char* tag) {
        return ctx.DbLoadData
            .scalar(QStringLiteral("SELECT Name FROM Nodes WHERE job = ? AND Tag = ? ORDER BY Node DESC LIMIT 1"),
                    {workingJob(), QString::fromLatin1(tag)})
            .toString();
    };
    ctx.jobTree().select(QStringLiteral("n1"));
    EXPECT_TRUE(AddRoom(ctx));
    EXPECT_EQ(lastAdded("room"), firstName("room"));
    ctx.jobTree().select(QStringLiteral("n0"));
    EXPECT_TRUE(AddSystem(ctx));
    EXPECT_EQ(lastAdded("system"), firstName("system"));
    EXPECT_FALSE(firstName("system").isEmpty());
    for (const auto& shown : ui.shown)
        EXPECT_EQ(shown.buttons, MsgButtons::YesNo) << shown.text.toStdString();  // the new system's question alone
}

}  // namespace

// Another program holds the job file for longer than the start waits: the start says so, and
// the file is neither repaired nor set aside.
TEST_F(LaterStart, AFileHeldByAnotherProgramIsInUseAndLeftAlone)
{
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-program"));
        holder.setDatabaseName(path);
        ASSERT_TRUE(holder.open());
        QSqlQuery q(holder);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Nodes")));
        const QByteArray held = bytesOf(path);

        EXPECT_FALSE(start());
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.lastText(), InUseMessage(path));
        EXPECT_EQ(bytesOf(path), held);
        EXPECT_TRUE(filesLike(QStringLiteral("*-damaged*")).isEmpty());
        EXPECT_TRUE(filesLike(QStringLiteral("*-newcompacteddb*")).isEmpty());
        q.exec(QStringLiteral("ROLLBACK"));
        holder.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-program"));
    ui.shown.clear();
    EXPECT_TRUE(start());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job='1001'")).toInt(), 40);
}

// One scrambled page of Nodes: every row on the other pages comes back, the user is told what
// was recovered against what the file held, and the damaged original is kept and named.
TEST_F(LaterStart, AScrambledPageCostsOnlyItsOwnRows)
{
    {
        AppContext c;
        ASSERT_TRUE(folder.open(c));
        c.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes"));
        addRows(c, QStringLiteral("A"), 955);
        addRows(c, QStringLiteral("B"), 954);
    }
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    qint64 page = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pages"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // A leaf page in the middle of the table.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT pageno FROM dbstat WHERE name='Nodes' AND pagetype='leaf' ORDER BY pageno")));
        QList<qint64> leaves;
        while (q.next())
            leaves << q.value(0).toLongLong();
        ASSERT_GT(leaves.size(), 20);
        page = leaves[leaves.size() / 2];
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pages"));
    const QByteArray original = bytesOf(path);
    QByteArray damaged = original;
    for (qint64 i = (page - 1) * 4096; i < page * 4096; ++i)
        damaged[i] = static_cast<char>((i * 131) & 0xff);
    writeFile(path, damaged);

    ASSERT_TRUE(start());
    const int a = ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job='A'")).toInt();
    const int b = ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job='B'")).toInt();
    // A page of 4 KiB holds about fifteen of these rows.
    EXPECT_GE(a + b, 1909 - 20);
    EXPECT_LT(a + b, 1909);
    EXPECT_GT(a, 900);
    EXPECT_GT(b, 900);
    ASSERT_EQ(ui.shown.size(), 1u);
    const QString told = ui.lastText();
    EXPECT_TRUE(told.contains(QStringLiteral("%L1 of 1,909 items of the job tree recovered.").arg(a + b))) << told.toStdString();
    const QStringList kept = filesLike(QStringLiteral("loaddata.mdb-damaged-*"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(told.contains(folder.file(kept[0])));
    EXPECT_EQ(bytesOf(folder.file(kept[0])), damaged);

    // The repaired file is not the last good copy: the exit leaves Backup as it was.
    const QByteArray backup = bytesOf(backupOf("loaddata.mdb"));
    CloseAndBackUp(ctx);
    EXPECT_EQ(bytesOf(backupOf("loaddata.mdb")), backup);
}

// A job, settings or names file that is missing, empty, or named with other letter case at a
// later start: found by name, or an error that offers the Backup copy. Nothing is installed
// in its place, and the Backup copy survives the exit.
TEST_F(LaterStart, AMissingOrEmptyJobFileOffersTheBackupCopy)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> damage;
        std::vector<MsgAnswer> answers;
        bool starts;
        int rowsAfter;  // of job 1001; -1 when the start fails
        const char* told;
    };
    const std::vector<Case> cases = {
        {"other letter case", [](const QString& p) { QFile::rename(p, QFileInfo(p).path() + QStringLiteral("/LoadData.mdb")); },
         {}, true, 40, nullptr},
        {"zero bytes, Backup taken", [](const QString& p) { writeFile(p, {}); }, {MsgAnswer::Yes}, true, 40, " holds no tables."},
        {"zero bytes, Backup declined", [](const QString& p) { writeFile(p, {}); }, {MsgAnswer::No}, true, 0, " holds no tables."},
        {"missing, Backup taken", [](const QString& p) { QFile::remove(p); }, {MsgAnswer::Yes}, true, 40, " not found!"},
        {"missing, Backup declined", [](const QString& p) { QFile::remove(p); }, {MsgAnswer::No}, false, -1, " not found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder folder;
        folder.install();
        const auto backupOf = [&](const char* name) { return folder.file(QStringLiteral("Backup/") + QString::fromLatin1(name)); };
        {
            AppContext first;
            ASSERT_TRUE(folder.open(first));
            addRows(first, QStringLiteral("1001"), 40);
            CloseAndBackUp(first);
        }
        const QByteArray backup = bytesOf(backupOf("loaddata.mdb"));
        ScriptedUi script;
        AppContext run(&script);
        run.DataFolder = folder.path();
        for (MsgAnswer a : c.answers)
            script.answer(a);
        c.damage(folder.file(QStringLiteral("loaddata.mdb")));

        ASSERT_TRUE(PrepareDataFolder(run, ombrelta::testing::deliveredDir()));
        const bool started = StartProgram(run, QString());
        EXPECT_EQ(started, c.starts);
        if (c.told) {
            ASSERT_FALSE(script.shown.empty());
            EXPECT_TRUE(script.shown.front().text.contains(QString::fromLatin1(c.told))) << script.shown.front().text.toStdString();
        } else {
            EXPECT_TRUE(script.shown.empty());
        }
        if (started) {
            EXPECT_EQ(run.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job='1001'")).toInt(), c.rowsAfter);
            CloseAndBackUp(run);
        } else {
            EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("loaddata.mdb"))));
        }
        EXPECT_EQ(bytesOf(backupOf("loaddata.mdb")), backup);
    }
}

TEST_F(LaterStart, TheExitKeepsTheReplacedCopyOneGenerationBack)
{
    const QByteArray first = bytesOf(backupOf("loaddata.mdb"));
    ASSERT_TRUE(start());
    addRows(ctx, QStringLiteral("1002"), 5);
    CloseAndBackUp(ctx);
    EXPECT_EQ(bytesOf(backupOf("previous/loaddata.mdb")), first);
    EXPECT_EQ(bytesOf(backupOf("loaddata.mdb")), bytesOf(folder.file(QStringLiteral("loaddata.mdb"))));
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("Backup"))).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
}

TEST_F(LaterStart, TheFirstStartAloneInstallsTheDeliveredFiles)
{
    TestDataFolder fresh;
    AppContext first;
    first.DataFolder = fresh.path();
    ASSERT_TRUE(IsFirstStart(fresh.path()));
    ASSERT_TRUE(PrepareDataFolder(first, ombrelta::testing::deliveredDir()));
    EXPECT_TRUE(first.installedThisRun[static_cast<std::size_t>(DbId::LoadData)]);
    ASSERT_TRUE(StartProgram(first, QString()));
    EXPECT_FALSE(first.backupWorthy[static_cast<std::size_t>(DbId::LoadData)]);

    // A later start puts no delivered file in the place of one of the user's that has gone.
    QFile::remove(folder.file(QStringLiteral("names.mdb")));
    EXPECT_FALSE(IsFirstStart(folder.path()));
    ASSERT_TRUE(PrepareDataFolder(ctx, ombrelta::testing::deliveredDir()));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("names.mdb"))));
}

// The files that leftover compactions leave are cleared at the start of the next, which
// then succeeds.
TEST_F(LaterStart, ACompactionAfterAnUnfinishedOneSucceeds)
{
    ASSERT_TRUE(start());
    QFile::copy(folder.file(QStringLiteral("names.mdb")), folder.file(QStringLiteral("names-compacted.mdb")));
    QFile::copy(folder.file(QStringLiteral("settings.mdb")), folder.file(QStringLiteral("settings.mdb-replaced")));
    writeFile(folder.file(QStringLiteral("flags-compacted.mdb")), "half a copy");
    EXPECT_TRUE(DBCompact(ctx));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(filesLike(QStringLiteral("*-compacted.mdb")).isEmpty());
    EXPECT_TRUE(filesLike(QStringLiteral("*-replaced")).isEmpty());
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job='1001'")).toInt(), 40);
    EXPECT_TRUE(DBCompact(ctx));
}

TEST(InstanceLock, StaleLocksAreTakenOverAndAnUnwritableFolderIsNamed)
{
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 999999;
    struct Case {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"owner not running", QByteArray::number(deadPid) + "\nombrelta\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
        {"another computer", "1\nombrelta\nsome-other-host\n"},
        {"scrambled", "\x01\x02garbage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder folder;
        writeFile(folder.file(QStringLiteral("ombrelta.lock")), c.content);
        const InstanceLock lock = TakeInstanceLock(folder.path());
        EXPECT_EQ(lock.outcome, LockOutcome::Acquired);
        EXPECT_TRUE(lock.lock);
        EXPECT_EQ(TakeInstanceLock(folder.path()).outcome, LockOutcome::HeldByOther);
    }
    TestDataFolder folder;
    writeFile(folder.file(QStringLiteral("a file")), "not a folder");
    const QString unwritable = folder.file(QStringLiteral("a file/data"));
    EXPECT_EQ(TakeInstanceLock(unwritable).outcome, LockOutcome::FolderUnwritable);
    EXPECT_TRUE(UnwritableFolderMessage(unwritable).contains(unwritable));
    EXPECT_NE(UnwritableFolderMessage(unwritable), SecondInstanceMessage());
}

// A settings file that has lost its tables gets them back with every option row, without an
// error box; the start tells once that the file was empty.
TEST_F(LaterStart, ASettingsFileWithoutTablesGetsThemBack)
{
    QFile::remove(backupOf("settings.mdb"));
    writeFile(folder.file(QStringLiteral("settings.mdb")), {});
    ASSERT_TRUE(start());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("holds no tables")));
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT count(*) FROM settings")).toInt(), 21);
    EXPECT_EQ(ctx.DuctSettings[20], QStringLiteral("110"));
    EXPECT_TRUE(ctx.SettingAutoPeak);
}

// Rows sharing an item number in an old job file without the unique index: the upgrade
// renumbers all but the first, logs each, tells once, and still adds the missing columns.
TEST_F(LaterStart, DuplicateItemNumbersDoNotUndoTheUpgrade)
{
    {
        AppContext c;
        ASSERT_TRUE(folder.open(c));
        c.DbLoadData.exec(QStringLiteral("DROP INDEX IF EXISTS ") + c.DbLoadData.scalar(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='Nodes' AND sql LIKE '%UNIQUE%'")).toString());
        c.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name) VALUES "
                                         "('1001', 5, 0, 'room', 'Twin'), ('1001', 5, 0, 'room', 'Triplet')"));
        c.DbLoadData.exec(QStringLiteral("ALTER TABLE Custdata DROP COLUMN tempjob"));
    }
    ASSERT_TRUE(start());
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job='1001'")).toInt(), 42);
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(DISTINCT Node) FROM Nodes WHERE job='1001'")).toInt(), 42);
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT Node FROM Nodes WHERE Name='Triplet'")).toInt(), 41);
    EXPECT_TRUE(ctx.DbLoadData.columnNames(QStringLiteral("Custdata")).contains(QStringLiteral("tempjob"), Qt::CaseInsensitive));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("2 item(s)")));
    const QByteArray log = bytesOf(folder.file(QStringLiteral("error.log")));
    EXPECT_EQ(log.count("a second row with"), 2);
}

// The program's own reference files, missing, emptied or cut short at a later start: each is
// copied again from the delivered files, the user is told once, and the start goes on.
TEST_F(LaterStart, AMissingOrDamagedReferenceFileIsCopiedAgainAndToldOnce)
{
    const auto cutToHalf = [](const QString& p) {
        QFile f(p);
        ASSERT_TRUE(f.resize(f.size() / 2));
    };
    struct Case {
        const char* name;
        std::vector<const char*> files;
        std::function<void(const QString& path)> damage;
    };
    const std::vector<Case> cases = {
        {"deleted", {"commtables.mdb"}, [](const QString& p) { QFile::remove(p); }},
        {"zero bytes", {"commtables.mdb"}, [](const QString& p) { writeFile(p, {}); }},
        {"cut to half", {"commtables.mdb"}, cutToHalf},
        {"two at once", {"commtables.mdb", "flags.mdb"}, [](const QString& p) { writeFile(p, "no database"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* file : c.files)
            c.damage(folder.file(QString::fromLatin1(file)));
        {
            ScriptedUi script;
            AppContext run(&script);
            run.DataFolder = folder.path();
            ASSERT_TRUE(PrepareDataFolder(run, ombrelta::testing::deliveredDir()));
            ASSERT_TRUE(StartProgram(run, QString()));
            ASSERT_EQ(script.shown.size(), 1u);
            EXPECT_EQ(script.shown[0].icon, MsgIcon::Information);
            for (const char* file : c.files) {
                const QString path = folder.file(QString::fromLatin1(file));
                EXPECT_TRUE(script.lastText().contains(path)) << script.lastText().toStdString();
                EXPECT_EQ(bytesOf(path), bytesOf(QDir(ombrelta::testing::deliveredDir()).filePath(QString::fromLatin1(file))));
            }
            EXPECT_GT(run.DbCommTables.scalar(QStringLiteral("SELECT count(*) FROM walls")).toInt(), 0);
            EXPECT_EQ(run.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job='1001'")).toInt(), 40);
            CloseAndBackUp(run);
        }
        EXPECT_TRUE(filesLike(QStringLiteral("*-damaged-*")).isEmpty());
        expectQuietStart(folder.path());
    }
}

// The names file, the user's own weather cities and the duct schedules have Backup copies
// like the job file: one deleted after a normal exit is offered back, with what the user had
// put in it, and every exit keeps the copy it replaces one generation back.
TEST_F(LaterStart, EveryFileOfTheUsersComesBackFromItsBackupCopy)
{
    {
        AppContext c;
        ASSERT_TRUE(folder.open(c));
        c.DbNames.exec(QStringLiteral("INSERT INTO room (Name, roworder) VALUES ('Sun porch', 50)"));
        c.DbWeatherCust.exec(QStringLiteral("INSERT INTO bindata_cust (State, City) VALUES ('WY', 'Ten Sleep')"));
        c.DbDuct.exec(QStringLiteral("INSERT INTO sizing (Schedule) VALUES (77)"));
        CloseAndBackUp(c);
    }
    for (const char* name : {"names.mdb", "wbincust.mdb", "duct.mdb"})
        EXPECT_TRUE(QFileInfo::exists(backupOf("previous/") + QString::fromLatin1(name))) << name;
    struct Case {
        const char* file;
        const char* yours;  // what the user put in it, counted
    };
    const Case cases[] = {
        {"names.mdb", "SELECT count(*) FROM room WHERE Name = 'Sun porch'"},
        {"wbincust.mdb", "SELECT count(*) FROM bindata_cust WHERE City = 'Ten Sleep'"},
        {"duct.mdb", "SELECT count(*) FROM sizing WHERE Schedule = 77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = folder.file(QString::fromLatin1(c.file));
        ASSERT_TRUE(QFile::remove(path));
        ScriptedUi script;
        AppContext run(&script);
        run.DataFolder = folder.path();
        ASSERT_TRUE(PrepareDataFolder(run, ombrelta::testing::deliveredDir()) && StartProgram(run, QString()));
        ASSERT_EQ(script.shown.size(), 1u);
        EXPECT_EQ(script.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(script.lastText().contains(backupOf(c.file))) << script.lastText().toStdString();
        Database db(DbId::Names, QStringLiteral("yours"));
        ASSERT_TRUE(db.open(path, true));
        EXPECT_EQ(db.scalar(QString::fromLatin1(c.yours)).toInt(), 1);
        db.close();
        CloseAndBackUp(run);
    }
}

// A job file cut to half its size: every row on the pages that are left comes back, with the
// rows recovered against the rows the Backup copy holds, and the user chooses between the
// repaired file and the Backup copy.
TEST_F(LaterStart, AJobFileCutToHalfGivesUpEveryReadableRow)
{
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Backup copy taken" : "repaired file kept");
        TestDataFolder half;
        half.install();
        const QString path = half.file(QStringLiteral("loaddata.mdb"));
        {
            AppContext c;
            ASSERT_TRUE(half.open(c));
            c.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes"));
            addRows(c, QStringLiteral("A"), 3000);
            c.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, BinCity) VALUES ('A', 'Casper'), ('B', 'Pendleton')"));
            CloseAndBackUp(c);
        }
        const qint64 cut = QFileInfo(path).size() / 2;
        // The rows on the pages that survive the cut, by the engine's own page list.
        qint64 readable = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pages"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT sum(ncell) FROM dbstat WHERE name='Nodes' AND pagetype='leaf' AND pageno <= %1")
                                   .arg(cut / 4096)) && q.next());
            readable = q.value(0).toLongLong();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pages"));
        ASSERT_GT(readable, 500);
        ASSERT_LT(readable, 3000);
        {
            QFile f(path);
            ASSERT_TRUE(f.resize(cut));
        }

        ScriptedUi script;
        script.answer(answer);
        AppContext run(&script);
        run.DataFolder = half.path();
        ASSERT_TRUE(PrepareDataFolder(run, ombrelta::testing::deliveredDir()) && StartProgram(run, QString()));
        ASSERT_EQ(script.shown.size(), 1u);
        const QString told = script.lastText();
        EXPECT_EQ(script.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(told.contains(QStringLiteral("%L1 items of the job tree recovered; the file could not tell how many it held, and "
                                                 "the Backup copy holds 3,000.")
                                      .arg(readable)))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("holds more than was recovered")));
        const int rows = run.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job='A'")).toInt();
        EXPECT_EQ(rows, answer == MsgAnswer::Yes ? 3000 : readable);
        EXPECT_EQ(run.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Custdata")).toInt(), 2);
        EXPECT_EQ(QDir(half.path()).entryList({QStringLiteral("loaddata.mdb-damaged-*")}).size(), 1);
    }
}

// The pages holding the infiltration, ventilation and duct settings of two saved jobs are lost.
// The report tells what was lost in the user's words, and the offer of the Backup copy names
// the jobs whose rows the copy holds and the repaired file lacks (not the job whose rows all
// came back), so that a user who keeps the repaired file knows which jobs to check.
TEST_F(LaterStart, TheOfferOfTheBackupCopyNamesTheJobsThatLostRows)
{
    {
        AppContext c;
        ASSERT_TRUE(folder.open(c));
        Transaction tx(c.DbLoadData);
        for (const char* job : {"GT101", "GT102", "GT103"}) {
            for (int i = 0; i < 30; ++i)
                c.DbLoadData.exec(QStringLiteral("INSERT INTO IVDSettings (job, Node, method, compleak) VALUES (?, ?, 'cl', ?)"),
                                  {QString::fromLatin1(job), i, QString(120, QLatin1Char('c'))});
        }
        tx.commit();
        CloseAndBackUp(c);
    }
    // Every leaf that holds none of GT103's rows.
    ASSERT_GE(scrambleLeavesOf(folder.file(QStringLiteral("loaddata.mdb")), QStringLiteral("IVDSettings"), "GT103"), 2);

    ui.answer(MsgAnswer::No);
    ASSERT_TRUE(start());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].buttons, MsgButtons::YesNo);
    const QString told = ui.lastText();
    const qint64 back = ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM IVDSettings")).toLongLong();
    EXPECT_LT(back, 60);
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM IVDSettings WHERE job = 'GT103'")).toInt(), 30);
    EXPECT_TRUE(told.contains(QStringLiteral("Infiltration, ventilation and duct settings of %1 of 90 systems recovered.").arg(back)))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("IVDSettings")));
    EXPECT_TRUE(told.contains(QStringLiteral("The Backup copy ") + backupOf("loaddata.mdb")
                              + QStringLiteral(", made on ")));
    EXPECT_TRUE(told.contains(QStringLiteral(", holds more than was recovered, in the saved jobs GT101, GT102. Would you like "
                                             "to put the Backup copy in place of the repaired file? No keeps the repaired "
                                             "file; check those jobs before you rely on them.")))
        << told.toStdString();
}

// A job in progress, begun after the Backup copy was made, holds more rows of the same table
// than two saved jobs lost: the offer of the Backup copy still comes, and names those jobs.
// (A job missing whole, as one deleted since the copy was made, brings no offer on its own:
// AScrambledPageCostsOnlyItsOwnRows.)
TEST_F(LaterStart, AJobInProgressDoesNotHideTheRowsASavedJobLost)
{
    const auto addSettings = [](AppContext& c, const char* job, int rows) {
        Transaction tx(c.DbLoadData);
        for (int i = 0; i < rows; ++i)
            c.DbLoadData.exec(QStringLiteral("INSERT INTO IVDSettings (job, Node, method, compleak) VALUES (?, ?, 'cl', ?)"),
                              {QString::fromLatin1(job), i, QString(120, QLatin1Char('c'))});
        tx.commit();
    };
    {
        AppContext c;
        ASSERT_TRUE(folder.open(c));
        addSettings(c, "GT101", 30);
        addSettings(c, "GT102", 30);
        // The jobs' items stand on pages of their own, which the damage leaves whole.
        addRows(c, QStringLiteral("GT101"), 5);
        addRows(c, QStringLiteral("GT102"), 5);
        CloseAndBackUp(c);
    }
    {
        AppContext c;
        ASSERT_TRUE(folder.open(c));
        addSettings(c, "working", 200);
    }
    ASSERT_GE(scrambleLeavesOf(folder.file(QStringLiteral("loaddata.mdb")), QStringLiteral("IVDSettings"), "working"), 1);

    ui.answer(MsgAnswer::No);
    ASSERT_TRUE(start());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].buttons, MsgButtons::YesNo);
    // More rows came back than the Backup copy holds, the job in progress's all of them.
    ASSERT_GT(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM IVDSettings")).toInt(), 60);
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM IVDSettings WHERE job = 'working'")).toInt(), 200);
    EXPECT_LT(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM IVDSettings WHERE job <> 'working'")).toInt(), 60);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral(", holds more than was recovered, in the saved job")))
        << ui.lastText().toStdString();
}

namespace {

// The second flush of the repair copy's name fails: the repaired file went in place, and the
// Backup copy with the job in progress in it, made under the same name, cannot be flushed.
int g_repairCopyFlushes = 0;
bool failSecondRepairCopyFlush(const QString& path)
{
    return !path.contains(QStringLiteral("-newcompacteddb")) || ++g_repairCopyFlushes < 2;
}

}  // namespace

// A job file damaged under a job in progress: saved job T1 loses one page of its items, and
// the job in progress is saved job B7 opened again with a new address, never saved. The paths
// of the start:
// - no Backup copy: the repaired file stays, and the job in progress in it is offered;
// - a Backup copy, No or the window closed: the same;
// - a Backup copy, Yes: the copy goes in place with the job in progress carried into it from
//   the repaired file, in place of any working job of the copy's own, and that job is offered;
//   without a job in progress the copy goes in place as it is (its own working job, if any, is
//   offered);
// - the job cannot be carried (the copy with it cannot be made whole): the question names the
//   job and says Yes loses it, and No, which keeps the repaired file with it, is the default.
// In every case the damaged file is kept beside the file put in place.
TEST_F(LaterStart, AJobInProgressOutlivesEveryAnswerToTheBackupOffer)
{
    enum class Copy { None, Plain, WithOwnJob };
    // Job files of earlier versions have no piping table: the Backup copy, or the damaged file.
    enum class Older { Neither, Copy, File };
    const std::optional<MsgAnswer> none;
    // What a box of Yes and No gives when its window is closed without a button.
    const MsgAnswer closed = MsgAnswer::Ok;
    struct Case {
        const char* name;
        Copy copy;
        bool inProgress;
        std::optional<MsgAnswer> answer;  // to the offer; none where the start asks nothing
        bool carryFails;
        bool backupTaken;
        const char* resumed;  // the job number of the job resumed; "" when none is, or it has none
        Older older = Older::Neither;
        bool unnumbered = false;  // the job in progress is a new job, never saved
    };
    const std::vector<Case> cases = {
        {"no Backup copy, a job in progress", Copy::None, true, none, false, false, "B7"},
        {"no Backup copy, no job in progress", Copy::None, false, none, false, false, ""},
        {"a job in progress, Yes", Copy::Plain, true, MsgAnswer::Yes, false, true, "B7"},
        {"a job in progress, No", Copy::Plain, true, MsgAnswer::No, false, false, "B7"},
        {"a job in progress, closed", Copy::Plain, true, closed, false, false, "B7"},
        {"no job in progress, Yes", Copy::Plain, false, MsgAnswer::Yes, false, true, ""},
        {"no job in progress, No", Copy::Plain, false, MsgAnswer::No, false, false, ""},
        {"no job in progress, closed", Copy::Plain, false, closed, false, false, ""},
        {"the copy's own working job, a job in progress, Yes", Copy::WithOwnJob, true, MsgAnswer::Yes, false, true, "B7"},
        {"the copy's own working job, a job in progress, No", Copy::WithOwnJob, true, MsgAnswer::No, false, false, "B7"},
        {"the copy's own working job, no job in progress, Yes", Copy::WithOwnJob, false, MsgAnswer::Yes, false, true, "C3"},
        {"the job cannot be carried, Yes", Copy::Plain, true, MsgAnswer::Yes, true, true, ""},
        {"the job cannot be carried, No", Copy::Plain, true, MsgAnswer::No, true, false, "B7"},
        {"the job cannot be carried, closed", Copy::Plain, true, closed, true, false, "B7"},
        {"the job cannot be carried, the default", Copy::Plain, true, none, true, false, "B7"},
        {"a Backup copy without the piping table, Yes", Copy::Plain, true, MsgAnswer::Yes, false, true, "B7", Older::Copy},
        {"a job file without the piping table, Yes", Copy::Plain, true, MsgAnswer::Yes, false, true, "B7", Older::File},
        {"a new job in progress, Yes", Copy::Plain, true, MsgAnswer::Yes, false, true, "", Older::Neither, true},
    };
    const auto addJob = [](AppContext& c, const QString& job, const QString& number, const QString& address,
                           const QString& rooms, int items) {
        Transaction tx(c.DbLoadData);
        c.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, tempjob, address1) VALUES (?, ?, ?)"), {job, number, address});
        for (int i = 0; i < items; ++i)
            c.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, Construction) VALUES (?,?,?,?,?,?)"),
                              {job, i, i == 0 ? QVariant() : QVariant(0), QStringLiteral("room"),
                               rooms + QStringLiteral(" %1").arg(i), QString(200, QLatin1Char('x'))});
        tx.commit();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder data;
        afterNormalExit(data);
        const QString path = data.file(QStringLiteral("loaddata.mdb"));
        {
            AppContext saved;
            ASSERT_TRUE(data.open(saved));
            addJob(saved, QStringLiteral("T1"), QStringLiteral("T1"), QStringLiteral("1 Main Street"), QStringLiteral("T1 room"), 60);
            addJob(saved, QStringLiteral("B7"), QStringLiteral("B7"), QStringLiteral("1 Old Road"), QStringLiteral("B7 room"), 2);
            if (c.copy == Copy::WithOwnJob)
                addJob(saved, QStringLiteral("working"), QStringLiteral("C3"), QStringLiteral("3 Elm Street"),
                       QStringLiteral("C3 room"), 8);
            CloseAndBackUp(saved);
        }
        if (c.copy == Copy::None) {
            ASSERT_TRUE(QFile::remove(data.file(QStringLiteral("Backup/loaddata.mdb"))));
        }
        {
            AppContext later;
            ASSERT_TRUE(data.open(later));
            DeleteWorkingRows(later);
            if (c.inProgress) {
                addJob(later, QStringLiteral("working"), c.unnumbered ? QString() : QStringLiteral("B7"),
                       QStringLiteral("12 New Street"), QStringLiteral("B7 room"), 5);
                later.DbLoadData.exec(QStringLiteral("INSERT INTO IntLoads (Job, node, pipesize) VALUES ('working', 1, '3/4')"));
            }
            if (c.older == Older::File)
                later.DbLoadData.exec(QStringLiteral("DROP TABLE IntLoads"));
        }
        if (c.older == Older::Copy) {
            Database copy(DbId::LoadData, QStringLiteral("older-copy"));
            ASSERT_TRUE(copy.open(data.file(QStringLiteral("Backup/loaddata.mdb")), false));
            copy.exec(QStringLiteral("DROP TABLE IntLoads"));
            copy.close();
        }
        // One page of T1's items alone.
        QList<qint64> pages = leafPagesOf(path, QStringLiteral("Nodes"));
        QByteArray bytes = bytesOf(path);
        pages.removeIf([&](qint64 page) {
            const QByteArray held = bytes.mid((page - 1) * 4096, 4096);
            return !held.contains("T1 room") || held.contains("working") || held.contains("B7 room");
        });
        ASSERT_FALSE(pages.isEmpty());
        for (qint64 i = (pages[0] - 1) * 4096; i < pages[0] * 4096; ++i)
            bytes[i] = static_cast<char>((i * 131) & 0xff);
        writeFile(path, bytes);

        ScriptedUi script;
        if (c.answer)
            script.answer(*c.answer);
        AppContext run(&script);
        g_repairCopyFlushes = 0;
        if (c.carryFails)
            SetSyncHook(failSecondRepairCopyFlush);
        const bool started = startIn(run, data.path());
        SetSyncHook(nullptr);
        ASSERT_TRUE(started);
        ASSERT_EQ(script.shown.size(), 1u);
        const QString told = script.shown[0].text;
        const MsgButtons asked = c.copy == Copy::None ? MsgButtons::Ok
            : c.inProgress && c.carryFails            ? MsgButtons::YesNoDefaultNo
                                                      : MsgButtons::YesNo;
        EXPECT_EQ(script.shown[0].buttons, asked) << told.toStdString();
        const QString named = c.unnumbered ? QStringLiteral("job in progress") : QStringLiteral("job in progress B7");
        if (c.copy != Copy::None && c.inProgress) {
            EXPECT_TRUE(told.endsWith(c.carryFails ? QStringLiteral(" The ") + named
                                              + QStringLiteral(" cannot be carried into the Backup copy: Yes loses what was "
                                                               "not saved of it, No keeps it.")
                                                   : QStringLiteral(" Either way the ") + named
                                              + QStringLiteral(" is kept and offered to resume.")))
                << told.toStdString();
        } else {
            EXPECT_FALSE(told.contains(QStringLiteral("job in progress"))) << told.toStdString();
        }
        // The copy's own working job is named only where Yes brings it back.
        EXPECT_EQ(told.contains(QStringLiteral(" and in the job being edited.")), c.copy == Copy::WithOwnJob && !c.inProgress)
            << told.toStdString();
        const int t1 = run.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'T1'")).toInt();
        if (c.backupTaken) {
            EXPECT_EQ(t1, 60);
        } else {
            EXPECT_LT(t1, 60);
        }
        EXPECT_EQ(QDir(data.path()).entryList({QStringLiteral("loaddata.mdb-damaged-*")}, QDir::Files).size(), 1);
        EXPECT_TRUE(QDir(data.path()).entryList({QStringLiteral("*-newcompacteddb*")}, QDir::Files).isEmpty());

        // What the start left is what the resume question offers, and a Yes resumes it.
        const QString resumed = QString::fromLatin1(c.resumed);
        const bool inProgressResumed = resumed == QLatin1String("B7") || c.unnumbered;
        const auto working = [&](const char* sql) {
            return run.DbLoadData.scalar(QString::fromLatin1(sql), {workingJob()});
        };
        EXPECT_EQ(working("SELECT count(*) FROM Nodes WHERE job = ?").toInt(),
                  inProgressResumed ? 5 : resumed == QLatin1String("C3") ? 8 : 0);
        EXPECT_EQ(TextOf(working("SELECT tempjob FROM Custdata WHERE job = ?")), resumed);
        if (inProgressResumed) {
            EXPECT_EQ(TextOf(working("SELECT address1 FROM Custdata WHERE job = ?")), QStringLiteral("12 New Street"));
        }
        EXPECT_EQ(working("SELECT count(*) FROM IntLoads WHERE Job = ?").toInt(),
                  inProgressResumed && c.older != Older::File ? 1 : 0);
        script.answer(MsgAnswer::Yes);
        {
            FlagGuard loading(run.LoadingFlag);
            ASSERT_TRUE(MakeTree(run));
        }
        EXPECT_EQ(script.shown.size() > 1 && script.shown[1].text.contains(QStringLiteral("Would you like to resume it?")),
                  !resumed.isEmpty() || c.unnumbered);
        EXPECT_EQ(run.Customer.jobNumber, resumed);
    }
}

// A scrambled first page takes the file's table list and its page size with it. With a whole
// Backup copy, the Backup copy is offered; the damaged file is kept under its own name.
TEST_F(LaterStart, AScrambledFirstPageOffersTheBackupCopy)
{
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    QByteArray damaged = bytesOf(path);
    for (int i = 0; i < 4096; ++i)
        damaged[i] = static_cast<char>((i * 37 + 11) & 0xff);
    writeFile(path, damaged);
    ui.answer(MsgAnswer::Yes);
    ASSERT_TRUE(start());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("The Backup copy ") + backupOf("loaddata.mdb"))) << ui.lastText().toStdString();
    EXPECT_EQ(bytesOf(path), bytesOf(backupOf("loaddata.mdb")));
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job='1001'")).toInt(), 40);
    const QStringList kept = filesLike(QStringLiteral("loaddata.mdb-damaged-*"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(ui.lastText().contains(folder.file(kept[0])));
    EXPECT_EQ(bytesOf(folder.file(kept[0])), damaged);
}

// A job or settings file that has lost a table: the user hears which before the table is made
// anew, empty, and may take the Backup copy instead (the file as it stood is kept). A job
// file of an earlier version without the piping table is simply brought up to date.
TEST_F(LaterStart, ALostTableIsToldAndTheBackupCopyOffered)
{
    struct Case {
        const char* name;
        const char* file;
        const char* table;
        std::vector<MsgAnswer> answers;
        const char* told;      // nullptr: nothing is said
        bool backupTaken;
    };
    const std::vector<Case> cases = {
        {"Nodes lost, Backup taken", "loaddata.mdb", "Nodes", {MsgAnswer::Yes}, " has lost its table Nodes.", true},
        {"Nodes lost, Backup declined", "loaddata.mdb", "Nodes", {MsgAnswer::No}, " has lost its table Nodes.", false},
        {"defaults lost, Backup taken", "settings.mdb", "defaults", {MsgAnswer::Yes}, " has lost its table defaults.", true},
        {"an earlier version without IntLoads", "loaddata.mdb", "IntLoads", {}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder lost;
        afterNormalExit(lost);
        const QString path = lost.file(QString::fromLatin1(c.file));
        const QString backup = lost.file(QStringLiteral("Backup/") + QString::fromLatin1(c.file));
        const QByteArray backupBytes = bytesOf(backup);
        {
            Database db(DbId::LoadData, QStringLiteral("lose-a-table"));
            ASSERT_TRUE(db.open(path, false));
            db.exec(QStringLiteral("DROP TABLE ") + QString::fromLatin1(c.table));
            db.close();
        }
        const QByteArray without = bytesOf(path);
        ScriptedUi script;
        for (MsgAnswer a : c.answers)
            script.answer(a);
        AppContext run(&script);
        ASSERT_TRUE(startIn(run, lost.path()));
        if (!c.told) {
            EXPECT_TRUE(script.shown.empty());
        } else {
            ASSERT_FALSE(script.shown.empty());
            EXPECT_EQ(script.shown[0].buttons, MsgButtons::YesNo);
            EXPECT_TRUE(script.shown[0].text.contains(path + QString::fromLatin1(c.told))) << script.shown[0].text.toStdString();
        }
        const QStringList kept = QDir(lost.path()).entryList({QString::fromLatin1(c.file) + QStringLiteral("-damaged-*")});
        const Database& db = run.db(QString::fromLatin1(c.file) == QLatin1String("loaddata.mdb") ? DbId::LoadData : DbId::Settings);
        EXPECT_TRUE(db.tableExists(QString::fromLatin1(c.table)));
        if (c.backupTaken) {
            EXPECT_EQ(bytesOf(path), backupBytes);
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(bytesOf(QDir(lost.path()).filePath(kept[0])), without);
        } else {
            EXPECT_TRUE(kept.isEmpty());
        }
        if (QString::fromLatin1(c.table) == QLatin1String("Nodes")) {
            EXPECT_EQ(run.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes")).toInt(), c.backupTaken ? 40 : 0);
        }
        // The emptied table never replaces the Backup copy that still holds it.
        CloseAndBackUp(run);
        if (c.told && !c.backupTaken) {
            EXPECT_EQ(bytesOf(backup), backupBytes);
        }
    }
}

// A repair cut off between keeping the damaged file and putting the repaired copy in its
// place leaves a kept copy and a repair copy behind; the next repair names that kept copy
// again instead of keeping a second one with the same bytes.
TEST_F(LaterStart, ARepairCutOffBeforeItsLastStepKeepsOneDamagedCopy)
{
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    QByteArray damaged = bytesOf(path);
    for (int i = 0; i < 4096; ++i)
        damaged[damaged.size() / 2 / 4096 * 4096 + i] = '\x5a';
    writeFile(path, damaged);
    writeFile(path + QStringLiteral("-damaged-20261213-170000"), damaged);
    writeFile(path + QStringLiteral("-newcompacteddb20261213"), "half a repair");
    ASSERT_TRUE(start());
    const QStringList kept = filesLike(QStringLiteral("loaddata.mdb-damaged-*"));
    ASSERT_EQ(kept, QStringList{QStringLiteral("loaddata.mdb-damaged-20261213-170000")});
    EXPECT_TRUE(ui.shown.front().text.contains(folder.file(kept[0])));
    EXPECT_EQ(bytesOf(folder.file(kept[0])), damaged);
    EXPECT_TRUE(filesLike(QStringLiteral("*-newcompacteddb*")).isEmpty());
    EXPECT_TRUE(FileChecksOut(path));
}

namespace {

// A data folder after a normal exit whose job file holds the saved jobs GT101 and GT102 and,
// when asked, a job in progress: a customer, and a system with a room that holds a wall with
// a window, a ceiling with a skylight and a floor; GT102 and the job in progress have a second
// room.
void jobFileWithSavedJobs(TestDataFolder& data, bool inProgress)
{
    data.install();
    ScriptedUi quiet;
    AppContext c(&quiet);
    ASSERT_TRUE(data.open(c));
    {
        FlagGuard loading(c.LoadingFlag);
        ASSERT_TRUE(MakeTree(c));
    }
    const auto addUnder = [&](const QString& key, bool (*add)(AppContext&)) {
        c.jobTree().select(key);
        EXPECT_TRUE(add(c));
        c.RequiredEntryFlag = false;
        return c.jobTree().selectedKey();
    };
    addUnder(addUnder(QStringLiteral("n5"), AddWall), AddWindow);
    addUnder(addUnder(QStringLiteral("n5"), AddCeiling), AddSkylight);
    addUnder(QStringLiteral("n5"), AddFloor);
    c.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, Name) VALUES ('working', 'Acme Foods')"));
    // A value shown only, long enough that the items take several pages of the file.
    c.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Q15 = ? WHERE job = 'working'"), {QString(400, QLatin1Char('q'))});
    c.Customer.jobNumber = QStringLiteral("GT101");
    ASSERT_TRUE(SaveJob(c));
    addUnder(QStringLiteral("n1"), AddRoom);
    c.Customer.jobNumber = QStringLiteral("GT102");
    ASSERT_TRUE(SaveJob(c));
    if (!inProgress)
        DeleteWorkingRows(c);
    CloseAndBackUp(c);
}

// Every row of the working job is an item of the tree.
void expectEveryWorkingRowInTheTree(AppContext& ctx)
{
    const std::vector<QSqlRecord> rows =
        ctx.DbLoadData.records(QStringLiteral("SELECT Node FROM Nodes WHERE job = 'working'"));
    EXPECT_FALSE(rows.empty());
    for (const QSqlRecord& row : rows)
        EXPECT_TRUE(ctx.jobTree().contains(QStringLiteral("n") + row.value(0).toString())) << row.value(0).toString().toStdString();
}

// No message shown since the first `from` is an internal error or sends the user to
// technical support.
void expectNoInternalError(const ScriptedUi& ui, std::size_t from = 0)
{
    for (std::size_t i = 0; i < ui.shown.size(); ++i) {
        const QString& text = ui.shown[i].text;
        EXPECT_FALSE(text.contains(QStringLiteral("Error in procedure"))) << text.toStdString();
        EXPECT_FALSE(i >= from && text.contains(QStringLiteral("technical support"))) << text.toStdString();
    }
}

const QFileDevice::Permissions kReadOnly =
    QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;

}  // namespace

// A job file kept read-only (mode 0444), with and without a job in progress, with and without
// a view and a trigger the program did not write (each of which would run without end): the
// start says once what the user can do; the tree shows, every saved job opens whole, an item
// can be added for the session and the job rolled up. Save and Delete say once why they
// cannot; a compaction leaves the file and the session's work alone; Exit asks nothing. The
// file's bytes and mode are unchanged, and its Backup copy stays writable by its owner, so
// the next session's exit copy is made as well. The tests run as root, whom file modes do not
// stop: the start goes by the file's mode, as it does for any user.
TEST(ReadOnlyJobFile, IsAReadOnlyJobNotABrokenOne)
{
    struct Case {
        const char* name;
        bool inProgress;
        bool storedCode;
    };
    const Case cases[] = {
        {"saved jobs only", false, false},
        {"a job in progress", true, false},
        {"saved jobs only, a view and a trigger", false, true},
        {"a job in progress, a view and a trigger", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder data;
        jobFileWithSavedJobs(data, c.inProgress);
        const QString path = data.file(QStringLiteral("loaddata.mdb"));
        if (c.storedCode) {
            RawConnection raw(path);
            ASSERT_EQ(raw.exec(QStringLiteral("CREATE VIEW endless AS ") + EndlessQuery()), QString());
            ASSERT_EQ(raw.exec(QStringLiteral("CREATE TRIGGER endless_insert AFTER INSERT ON Nodes BEGIN SELECT (%1); END")
                                   .arg(EndlessQuery())),
                      QString());
        }
        const QByteArray held = bytesOf(path);
        ASSERT_TRUE(QFile::setPermissions(path, kReadOnly));
        const QFileDevice::Permissions mode = QFile::permissions(path);
        const QString backup = data.file(QStringLiteral("Backup/loaddata.mdb"));

        for (const int session : {1, 2}) {
            SCOPED_TRACE(session);
            ScriptedUi ui;
            AppContext ctx(&ui);
            ASSERT_TRUE(startIn(ctx, data.path()));
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.lastText(), ReadOnlyJobFileMessage(path));
            EXPECT_TRUE(ui.lastText().contains(QStringLiteral("open, view, report, print and export every saved job")));
            EXPECT_TRUE(ui.lastText().contains(QStringLiteral("jobs cannot be saved, deleted or copied")));
            StepBound bound(ctx.DbLoadData.connection());
            ASSERT_TRUE(bound.installed());
            {
                FlagGuard loading(ctx.LoadingFlag);
                ASSERT_TRUE(MakeTree(ctx));  // resumes the job in progress
            }
            EXPECT_EQ(ui.shown.size(), c.inProgress ? 2u : 1u);
            expectEveryWorkingRowInTheTree(ctx);
            for (const char* job : {"GT101", "GT102"}) {
                SCOPED_TRACE(job);
                ASSERT_TRUE(OpenSavedJob(ctx, QString::fromLatin1(job)));
                expectEveryWorkingRowInTheTree(ctx);
                EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'working'")).toInt(),
                          ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = ?"), {QString::fromLatin1(job)})
                              .toInt());
            }
            // Changes are kept for the session.
            ctx.jobTree().select(QStringLiteral("n1"));
            ASSERT_TRUE(AddRoom(ctx));
            const int rows = ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'working'")).toInt();
            EXPECT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx)) << ui.lastText().toStdString();
            EXPECT_FALSE(bound.reached()) << "a trigger or view of the file ran";

            // Save and Delete say why they cannot, once, and change nothing.
            const std::size_t before = ui.shown.size();
            EXPECT_FALSE(SaveJob(ctx));
            ASSERT_EQ(ui.shown.size(), before + 1);
            EXPECT_EQ(ui.lastText(), QStringLiteral("The job cannot be saved: the job database ") + path
                                         + QStringLiteral(" is read-only. Make the file writable, then start Ombrelta again."));
            EXPECT_FALSE(DeleteJob(ctx.DbLoadData, QStringLiteral("GT101")));
            EXPECT_EQ(SearchJobs(ctx.DbLoadData, JobSearchField::Job, QString()).size(), 2u);
            // A compaction (as before a backup) rewrites the other files and keeps the session's work.
            EXPECT_TRUE(DBCompact(ctx));
            EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'working'")).toInt(), rows);

            // Exit asks nothing and ends.
            const std::size_t beforeExit = ui.shown.size();
            bool cancel = false;
            bool ended = false;
            CheckExit(ctx, cancel, [&] {
                ended = true;
                CloseAndBackUp(ctx);
            });
            EXPECT_TRUE(ended);
            EXPECT_FALSE(cancel);
            EXPECT_EQ(ui.shown.size(), beforeExit);
            expectNoInternalError(ui);

            EXPECT_EQ(bytesOf(path), held);
            EXPECT_EQ(QFile::permissions(path), mode);
            EXPECT_EQ(bytesOf(backup), held);
            EXPECT_TRUE(QFile::permissions(backup) & QFileDevice::WriteOwner);
            // A Backup copy left read-only, as an earlier version left it, is replaced all the same.
            QFile::setPermissions(backup, QFile::permissions(backup) & ~QFileDevice::WriteOwner & ~QFileDevice::WriteUser);
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

namespace {

// One session on a data folder whose job file is kept read-only: the start, the tree, every
// saved job opened, the exit. What the user saw, in words, for a test to compare; it may run
// in a child process.
QString readOnlySession(const QString& folder)
{
    ScriptedUi ui;
    AppContext ctx(&ui);
    QStringList seen;
    if (!startIn(ctx, folder)) {
        seen << QStringLiteral("no start");
    } else {
        {
            FlagGuard loading(ctx.LoadingFlag);
            seen << QStringLiteral("tree %1").arg(MakeTree(ctx));
        }
        for (const SavedJob& saved : SearchJobs(ctx.DbLoadData, JobSearchField::Job, QString())) {
            const bool opened = OpenSavedJob(ctx, saved.job);
            seen << QStringLiteral("%1 opened %2 with %3 items")
                        .arg(saved.job)
                        .arg(opened)
                        .arg(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'working'")).toInt());
        }
        bool cancel = false;
        CheckExit(ctx, cancel, [&] { CloseAndBackUp(ctx); });
        seen << QStringLiteral("exit cancelled %1").arg(cancel);
    }
    for (const auto& shown : ui.shown)
        seen << QStringLiteral("told: ") + shown.text;
    // The exit's copy holds the jobs the session read, and stays its owner's to replace.
    const QString backup = QDir(folder).filePath(QStringLiteral("Backup/loaddata.mdb"));
    QStringList copied;
    {
        Database copy(DbId::LoadData, QStringLiteral("backup-copy-jobs"));
        if (FileChecksOut(backup) && copy.open(backup, true)) {
            for (const QSqlRecord& row : copy.records(QStringLiteral("SELECT DISTINCT job FROM Custdata ORDER BY job")))
                copied << row.value(0).toString();
        }
    }
    seen << QStringLiteral("Backup copy holds ") + copied.join(QLatin1Char(' '))
            + (QFile::permissions(backup) & QFileDevice::WriteOwner ? QStringLiteral(", writable") : QStringLiteral(", read-only"));
    return seen.join(QLatin1Char('\n'));
}

}  // namespace

// A job file kept read-only with a journal beside it, left by a program ended inside a write:
// the start reads it as the database engine settles it (the unfinished write undone; a
// journal with nothing to undo changes nothing) and opens it as a read-only job. Every saved
// job opens, the exit's Backup copy holds what was read, and neither the file nor the journal
// changes, bytes or mode, in two sessions running: as root, whom the mode does not stop, and
// as an ordinary user, whom it does. The Backup copy stays its owner's to replace: left
// read-only, as an earlier version left it, it is replaced at the next exit all the same.
TEST(ReadOnlyJobFile, WithAJournalBesideItOpensAsTheEngineSettlesItAndStaysAsItIs)
{
    struct Case {
        const char* name;
        std::optional<JournalLeft> left;
        QStringList jobs;  // the saved jobs the session finds
    };
    const Case cases[] = {
        {"no journal", std::nullopt, {QStringLiteral("GT101"), QStringLiteral("GT102")}},
        {"a write ended unfinished", JournalLeft::ByAnUnfinishedWrite, {QStringLiteral("GT101"), QStringLiteral("GT102")}},
        {"a write finished, its journal kept", JournalLeft::ByAFinishedWrite, {QStringLiteral("GT102")}},
    };
    const ombrelta::testing::OrdinaryUser nobody = ombrelta::testing::Nobody();
    ASSERT_TRUE(nobody.found);
    // The user reaches nothing below root's temporary folder, which may be closed to others
    // (TMPDIR=/root/tmp, say): the data folders, and the temporary files of the user's sessions,
    // go into a folder of the test's own, given to the user, in the system's temporary folder,
    // which every user reaches.
    QTemporaryDir own(QString::fromLocal8Bit(P_tmpdir) + QStringLiteral("/ombrelta-as-user-XXXXXX"));
    ASSERT_TRUE(own.isValid());
    ASSERT_TRUE(ombrelta::testing::GiveFolderTo(own.path(), nobody));
    const ombrelta::testing::TemporaryFolderAt temporary(own.path());
    for (const Case& c : cases) {
        for (const bool asRoot : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (asRoot ? ", as root" : ", as an ordinary user"));
            TestDataFolder data;
            jobFileWithSavedJobs(data, false);
            const QString path = data.file(QStringLiteral("loaddata.mdb"));
            const QString journal = path + QStringLiteral("-journal");
            if (c.left)
                leaveJournal(path, *c.left);
            ASSERT_TRUE(QFile::setPermissions(path, kReadOnly));
            ASSERT_TRUE(ombrelta::testing::GiveFolderTo(data.path(), nobody));
            const QByteArray fileHeld = bytesOf(path);
            const QByteArray journalHeld = bytesOf(journal);
            const QFileDevice::Permissions fileMode = QFile::permissions(path);
            const QFileDevice::Permissions journalMode = QFile::permissions(journal);
            ASSERT_EQ(QFileInfo::exists(journal), c.left.has_value());

            QStringList expected{QStringLiteral("tree 1")};
            for (const QString& job : c.jobs)
                expected << job + QStringLiteral(" opened 1 with ") + QString::number(job == QLatin1String("GT101") ? 11 : 12)
                                + QStringLiteral(" items");
            expected << QStringLiteral("exit cancelled 0") << QStringLiteral("told: ") + ReadOnlyJobFileMessage(path)
                     << QStringLiteral("Backup copy holds ") + c.jobs.join(QLatin1Char(' ')) + QStringLiteral(", writable");
            for (const int session : {1, 2}) {
                SCOPED_TRACE(session);
                const QString seen = asRoot ? readOnlySession(data.path())
                                            : ombrelta::testing::RunAs(nobody, [&] { return readOnlySession(data.path()); });
                EXPECT_EQ(seen, expected.join(QLatin1Char('\n')));
                EXPECT_EQ(bytesOf(path), fileHeld);
                EXPECT_EQ(QFile::permissions(path), fileMode);
                EXPECT_EQ(QFileInfo::exists(journal), c.left.has_value());
                EXPECT_EQ(bytesOf(journal), journalHeld);
                EXPECT_EQ(QFile::permissions(journal), journalMode);
                // Nothing was repaired, kept aside or left beside it.
                EXPECT_EQ(QDir(data.path()).entryList({QStringLiteral("loaddata.mdb?*")}, QDir::Files),
                          c.left ? QStringList{QStringLiteral("loaddata.mdb-journal")} : QStringList());
                // Left read-only, as an earlier version left it.
                const QString backup = data.file(QStringLiteral("Backup/loaddata.mdb"));
                QFile::setPermissions(backup, QFile::permissions(backup) & ~QFileDevice::WriteOwner & ~QFileDevice::WriteUser);
            }
        }
    }
}

// A job file kept read-only with a journal beside it, left by a program ended inside a write,
// and damaged where the journal does not undo it: a page of items scrambled (the repair reads
// the file as the database engine settles it, with the unfinished write undone), or a table
// lost (the Backup copy is offered and taken). Whichever file takes its place, the journal goes
// with the original it belongs to, kept aside, and the next start opens the file without a
// word: nothing plays the journal into it.
TEST(ReadOnlyJobFile, DamagedWithAJournalIsMendedAndTheJournalStaysWithTheOriginal)
{
    for (const bool pageScrambled : {true, false}) {
        SCOPED_TRACE(pageScrambled ? "a page scrambled, repaired" : "a table lost, the Backup copy taken");
        TestDataFolder data;
        jobFileWithSavedJobs(data, false);
        const QString path = data.file(QStringLiteral("loaddata.mdb"));
        if (pageScrambled) {
            ASSERT_TRUE(QDir(data.file(QStringLiteral("Backup"))).removeRecursively());
        } else {
            RawConnection raw(path);
            ASSERT_EQ(raw.exec(QStringLiteral("DROP TABLE IVDAreas")), QString());
        }
        QByteArray committed;
        leaveJournal(path, JournalLeft::ByAnUnfinishedWrite, &committed);
        const QByteArray torn = bytesOf(path);
        const QByteArray journal = bytesOf(path + QStringLiteral("-journal"));
        if (pageScrambled) {
            // A page of the items that the unfinished write left alone.
            const int pageSize = 4096;
            qint64 page = 0;
            for (qint64 n = committed.size() / pageSize; n >= 2 && page == 0; --n) {
                const QByteArray before = committed.mid((n - 1) * pageSize, pageSize);
                if (torn.mid((n - 1) * pageSize, pageSize) == before && before.contains("qqqqqqqq"))
                    page = n;
            }
            ASSERT_GT(page, 0);
            ASSERT_TRUE(ombrelta::testing::ScramblePage(path, page, pageSize));
        }
        ASSERT_TRUE(QFile::setPermissions(path, kReadOnly));

        ScriptedUi ui;
        AppContext ctx(&ui);
        ASSERT_TRUE(startIn(ctx, data.path()));
        ASSERT_FALSE(ui.shown.empty());
        EXPECT_TRUE(ui.shown.front().text.contains(pageScrambled ? QStringLiteral("was damaged. A repaired copy has taken its place")
                                                                 : QStringLiteral("has lost its table IVDAreas")))
            << ui.shown.front().text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
        const QStringList kept = QDir(data.path()).entryList({QStringLiteral("loaddata.mdb-damaged-*")}, QDir::Files);
        ASSERT_EQ(kept.size(), 2) << kept.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(kept[1].endsWith(QStringLiteral("-journal")));
        EXPECT_EQ(bytesOf(data.file(kept[1])), journal);
        EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Custdata WHERE job LIKE 'crash%'")).toInt(), 0);
        EXPECT_EQ(SearchJobs(ctx.DbLoadData, JobSearchField::Job, QString()).size(), 2u);
        // The write that did not finish deleted GT101; undone, the job keeps every item.
        EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'GT101'")).toInt(), 11);
        expectQuietStart(data.path());
    }
}

// A small job file of two saved jobs and a job in progress, each of its pages damaged in turn,
// with the Backup copy declined: at the next start the job in progress resumes and every saved
// job opens without an internal error, every row of the job an item of the tree, and what
// lost its parent told in at most one message per job.
TEST(AJobThatLostItemsInARepair, OpensWhole)
{
    // Declines the Backup copy, answers every other question Yes.
    struct DecliningUi : ScriptedUi {
        MsgAnswer message(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) override
        {
            const MsgAnswer answer = ScriptedUi::message(text, icon, buttons, title);
            return buttons == MsgButtons::YesNo && text.contains(QStringLiteral("Backup copy")) ? MsgAnswer::No : answer;
        }
    };
    TestDataFolder data;
    jobFileWithSavedJobs(data, true);
    const QString path = data.file(QStringLiteral("loaddata.mdb"));
    const QByteArray whole = bytesOf(path);
    const int pageSize = 4096;
    ASSERT_EQ(whole.size() % pageSize, 0);
    const qint64 pages = whole.size() / pageSize;
    ASSERT_GT(pages, 8);
    int lostItems = 0;
    for (qint64 page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        for (const QString& left : QDir(data.path()).entryList({QStringLiteral("loaddata.mdb*")}, QDir::Files))
            QFile::remove(data.file(left));
        writeFile(path, whole);
        ASSERT_TRUE(ombrelta::testing::ScramblePage(path, page, pageSize));

        DecliningUi ui;
        AppContext ctx(&ui);
        const bool started = startIn(ctx, data.path());
        // A file that nothing could be read of, with its Backup copy declined, cannot open.
        const std::size_t atStart = ui.shown.size();
        expectNoInternalError(ui, atStart);
        if (!started || !ctx.DbLoadData.isOpen())
            continue;
        {
            FlagGuard loading(ctx.LoadingFlag);
            EXPECT_TRUE(MakeTree(ctx));
        }
        const bool resumed = ui.shown.size() > atStart;
        if (resumed)
            expectEveryWorkingRowInTheTree(ctx);
        EXPECT_LE(ui.shown.size(), atStart + 2);  // the question, and what was lost
        if (ui.shown.size() == atStart + 2) {
            EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("The job in progress lost items"))) << ui.lastText().toStdString();
            ++lostItems;
        }
        QStringList jobs;
        for (const QSqlRecord& row :
             ctx.DbLoadData.records(QStringLiteral("SELECT DISTINCT job FROM Nodes WHERE job <> 'working' ORDER BY job")))
            jobs << row.value(0).toString();
        for (const QString& job : std::as_const(jobs)) {
            SCOPED_TRACE(job.toStdString());
            const std::size_t before = ui.shown.size();
            ASSERT_TRUE(LoadJob(ctx, job));
            EXPECT_LE(ui.shown.size(), before + 1);
            if (ui.shown.size() > before) {
                EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Job ") + job + QStringLiteral(" lost items"))) << ui.lastText().toStdString();
                ++lostItems;
            }
            expectEveryWorkingRowInTheTree(ctx);
        }
        expectNoInternalError(ui, atStart);
    }
    // Some pages held items that others lie in.
    EXPECT_GT(lostItems, 0);
}

// A names file that lost tables after a normal exit: the user hears which, and may take the
// Backup copy (the file as it stood is kept). Declined, or without a Backup copy, the tables
// are made anew before anything reads them, with the delivered names, and the user is told
// so; the Backup copy is not replaced at the exit. (The duct and own-cities files hold one
// table each: losing it empties them.)
TEST_F(LaterStart, ANamesFileThatLostATableIsOfferedItsBackupCopyOrGetsTheDeliveredNames)
{
    struct Case {
        const char* name;
        QStringList tables;
        bool backup;       // a Backup copy holds the tables, with a name of the user's
        MsgAnswer answer;  // to the offer of the Backup copy
        const char* made;  // the end of the message on the tables made anew; nullptr: Backup taken
    };
    const std::vector<Case> cases = {
        {"room lost, Backup taken", {QStringLiteral("room")}, true, MsgAnswer::Yes, nullptr},
        {"room lost, Backup declined", {QStringLiteral("room")}, true, MsgAnswer::No,
         " It is made anew with the rows delivered with Ombrelta."},
        {"room and system lost, no Backup copy", {QStringLiteral("room"), QStringLiteral("system")}, false, MsgAnswer::Ok,
         " They are made anew with the rows delivered with Ombrelta."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder lost;
        lost.install();
        {
            AppContext first;
            ASSERT_TRUE(lost.open(first));
            first.DbNames.exec(QStringLiteral("INSERT INTO room (Name, roworder) VALUES ('Sun porch', 50)"));
            first.DbNames.exec(QStringLiteral("INSERT INTO system (Name, roworder) VALUES ('Roof unit', 50)"));
            CloseAndBackUp(first);
        }
        const QString path = lost.file(QStringLiteral("names.mdb"));
        const QString backup = lost.file(QStringLiteral("Backup/names.mdb"));
        if (!c.backup) {
            ASSERT_TRUE(QFile::remove(backup));
        }
        const QByteArray backupBytes = bytesOf(backup);
        {
            Database db(DbId::Names, QStringLiteral("lose-a-table"));
            ASSERT_TRUE(db.open(path, false));
            for (const QString& table : c.tables)
                db.exec(QStringLiteral("DROP TABLE ") + table);
        }
        ScriptedUi script;
        script.answer(c.answer);
        AppContext run(&script);
        ASSERT_TRUE(startIn(run, lost.path()));

        const QString problem = QStringLiteral("Error: database ") + path
            + (c.tables.size() == 1 ? QStringLiteral(" has lost its table ") : QStringLiteral(" has lost its tables "))
            + c.tables.join(QStringLiteral(", ")) + QLatin1Char('.');
        ASSERT_EQ(script.shown.size(), std::size_t(c.backup ? 1 : 0) + (c.made ? 1 : 0));
        if (c.backup) {
            EXPECT_EQ(script.shown[0].buttons, MsgButtons::YesNo);
            EXPECT_TRUE(script.shown[0].text.startsWith(problem)) << script.shown[0].text.toStdString();
        }
        if (c.made) {
            EXPECT_EQ(script.lastText(), problem + QString::fromLatin1(c.made));
        }
        for (const QString& table : c.tables) {
            ASSERT_TRUE(run.DbNames.tableExists(table));
            // The user's own name comes back with the Backup copy only.
            EXPECT_EQ(run.DbNames.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(),
                      deliveredRows(DbId::Names, table) + (c.made ? 0 : 1));
        }
        const QStringList kept = QDir(lost.path()).entryList({QStringLiteral("names.mdb-damaged-*")});
        EXPECT_EQ(kept.size(), c.made ? 0 : 1);
        expectAddRoomAndAddSystemWork(run, script);

        CloseAndBackUp(run);
        if (c.backup && c.made) {
            EXPECT_EQ(bytesOf(backup), backupBytes);
        }
    }
}

// A names, duct or own-cities file emptied, with no Backup copy or with the copy declined:
// the user is told that its tables are made anew, and they are before anything reads them
// (the names and the duct schedules with the delivered rows). Add Room and Add System then
// work, and the exit makes the file's first Backup copy or leaves the one declined.
TEST_F(LaterStart, AnEmptiedFileWithoutBackupCopyHasItsTablesMadeAnew)
{
    const auto dropAllTables = [](const QString& p) {
        Database db(DbId::Names, QStringLiteral("drop-all"));
        ASSERT_TRUE(db.open(p, false));
        for (const TableDef* table : tablesOf(DbId::Names))
            db.exec(QStringLiteral("DROP TABLE ") + quoteId(table->name));
    };
    const auto zeroBytes = [](const QString& p) { writeFile(p, {}); };
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const QString& path)> empty;
        bool declined;     // a Backup copy is offered and declined
        const char* told;  // the end of the one message
    };
    const std::vector<Case> cases = {
        {"names, zero bytes", "names.mdb", zeroBytes, false,
         " holds no tables. There is no Backup copy of it; its tables are made anew with the rows delivered with Ombrelta."},
        {"names, every table dropped", "names.mdb", dropAllTables, false,
         " holds no tables. There is no Backup copy of it; its tables are made anew with the rows delivered with Ombrelta."},
        {"duct, zero bytes", "duct.mdb", zeroBytes, false,
         " holds no tables. There is no Backup copy of it; its tables are made anew with the rows delivered with Ombrelta."},
        {"own cities, zero bytes", "wbincust.mdb", zeroBytes, false,
         " holds no tables. There is no Backup copy of it; its tables are made anew, empty."},
        {"duct, zero bytes, Backup copy declined", "duct.mdb", zeroBytes, true,
         "? No makes its tables anew as delivered with Ombrelta."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QString::fromLatin1(c.file);
        const DbId id = idOf(file);
        TestDataFolder emptied;
        emptied.install();
        const QString backup = emptied.file(QStringLiteral("Backup/") + file);
        if (c.declined) {
            AppContext first;
            ASSERT_TRUE(emptied.open(first));
            CloseAndBackUp(first);
        }
        const QByteArray backupBytes = bytesOf(backup);
        const QString path = emptied.file(file);
        c.empty(path);
        ScriptedUi script;
        script.answer(c.declined ? MsgAnswer::No : MsgAnswer::Ok);
        AppContext run(&script);
        ASSERT_TRUE(startIn(run, emptied.path()));
        ASSERT_EQ(script.shown.size(), 1u);
        EXPECT_TRUE(script.lastText().startsWith(QStringLiteral("Error: database ") + path)) << script.lastText().toStdString();
        EXPECT_TRUE(script.lastText().endsWith(QString::fromLatin1(c.told))) << script.lastText().toStdString();
        for (const TableDef* table : tablesOf(id)) {
            ASSERT_TRUE(run.db(id).tableExists(table->name)) << table->name.toStdString();
            EXPECT_EQ(run.db(id).scalar(QStringLiteral("SELECT count(*) FROM ") + quoteId(table->name)).toInt(),
                      deliveredRows(id, table->name))
                << table->name.toStdString();
        }
        EXPECT_GT(run.DbWeather.scalar(QStringLiteral("SELECT count(*) FROM bindata")).toInt(), 0);
        expectAddRoomAndAddSystemWork(run, script);
        CloseAndBackUp(run);
        if (c.declined) {
            EXPECT_EQ(bytesOf(backup), backupBytes);
        } else {
            EXPECT_TRUE(FileChecksOut(backup));
        }
    }
}

// A job file brought to a computer without the names, own-cities, duct or settings file, and
// without Backup copies: the start puts each one back as delivered and says so in one
// message. With a Backup copy the user declines, the delivered file is put back too. The job
// file is not touched, and the next start has nothing to say.
TEST_F(LaterStart, AMissingNamesDuctOrCitiesFileIsPutBackAsDeliveredAndToldOnce)
{
    struct Case {
        const char* name;
        std::vector<const char*> missing;
        bool declined;  // a Backup copy is offered and declined
    };
    const std::vector<Case> cases = {
        {"names", {"names.mdb"}, false},
        {"own cities", {"wbincust.mdb"}, false},
        {"duct", {"duct.mdb"}, false},
        {"all three", {"names.mdb", "wbincust.mdb", "duct.mdb"}, false},
        {"names, Backup copy declined", {"names.mdb"}, true},
        {"settings", {"settings.mdb"}, false},
        {"settings, Backup copy declined", {"settings.mdb"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder moved;
        afterNormalExit(moved);
        if (!c.declined) {
            ASSERT_TRUE(QDir(moved.file(QStringLiteral("Backup"))).removeRecursively());
        }
        for (const char* name : c.missing)
            ASSERT_TRUE(QFile::remove(moved.file(QString::fromLatin1(name))));
        const QString job = moved.file(QStringLiteral("loaddata.mdb"));
        const QByteArray jobBytes = bytesOf(job);

        ScriptedUi script;
        script.answer(c.declined ? MsgAnswer::No : MsgAnswer::Ok);
        AppContext run(&script);
        ASSERT_TRUE(startIn(run, moved.path()));
        ASSERT_EQ(script.shown.size(), c.declined ? 2u : 1u);
        if (c.declined) {
            EXPECT_EQ(script.shown[0].buttons, MsgButtons::YesNo);
            EXPECT_TRUE(script.shown[0].text.endsWith(QStringLiteral("No puts the file delivered with Ombrelta in its place.")))
                << script.shown[0].text.toStdString();
        }
        const auto& told = script.shown.back();
        EXPECT_EQ(told.icon, MsgIcon::Exclamation);
        EXPECT_TRUE(told.text.contains(QStringLiteral("put back as delivered with Ombrelta"))) << told.text.toStdString();
        for (const char* name : c.missing) {
            const QString path = moved.file(QString::fromLatin1(name));
            EXPECT_TRUE(told.text.contains(path)) << name;
            EXPECT_EQ(bytesOf(path), bytesOf(QDir(ombrelta::testing::deliveredDir()).filePath(QString::fromLatin1(name))))
                << name;
        }
        EXPECT_EQ(bytesOf(job), jobBytes);
        expectAddRoomAndAddSystemWork(run, script);
        CloseAndBackUp(run);
        expectQuietStart(moved.path());
    }
}

// A job file copied alone into the data folder of another computer: nothing else there, no
// Backup copies. The start puts every other file back as delivered, settings included, and
// says so in one message, which names the settings file and what it holds; the job file is
// not touched. The Open window then lists both saved jobs, and each opens; the next start has
// nothing to say.
TEST(AJobFileBroughtAlone, StartsAndItsJobsOpen)
{
    TestDataFolder made;
    made.install();
    {
        ScriptedUi ui;
        AppContext ctx(&ui);
        ASSERT_TRUE(made.open(ctx));
        {
            FlagGuard loading(ctx.LoadingFlag);
            ASSERT_TRUE(MakeTree(ctx));
        }
        for (const char* job : {"GT101", "GT102"}) {
            CopyJob(ctx, workingJob(), QString::fromLatin1(job));
            ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata WHERE job = ?"), {QString::fromLatin1(job)});
            ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, Name) VALUES (?, ?)"),
                                {QString::fromLatin1(job), QStringLiteral("Customer of ") + QString::fromLatin1(job)});
            ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name) VALUES (?, 900, 0, 'system', ?)"),
                                {QString::fromLatin1(job), QStringLiteral("System of ") + QString::fromLatin1(job)});
        }
        DeleteWorkingRows(ctx);
    }
    TestDataFolder alone;
    const QString job = alone.file(QStringLiteral("loaddata.mdb"));
    ASSERT_TRUE(QFile::copy(made.file(QStringLiteral("loaddata.mdb")), job));
    const QByteArray jobBytes = bytesOf(job);

    ScriptedUi ui;
    AppContext ctx(&ui);
    ASSERT_TRUE(startIn(ctx, alone.path()));
    ASSERT_EQ(ui.shown.size(), 1u);
    const QString told = ui.lastText();
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(told.contains(QStringLiteral("Your settings database ") + alone.file(QStringLiteral("settings.mdb"))
                              + QStringLiteral(" was missing. It has been put back as delivered with Ombrelta: the company "
                                               "data, the job defaults and the options are the delivered ones.")))
        << told.toStdString();
    for (const DbFileInfo& info : dbFiles()) {
        const QString name = QString::fromLatin1(info.fileName);
        if (info.id == DbId::LoadData)
            continue;
        EXPECT_TRUE(told.contains(alone.file(name))) << info.fileName;
        EXPECT_EQ(bytesOf(alone.file(name)), bytesOf(QDir(ombrelta::testing::deliveredDir()).filePath(name))) << info.fileName;
    }
    EXPECT_FALSE(told.contains(job));
    EXPECT_EQ(bytesOf(job), jobBytes);

    // The main window's load, then the Open window: both jobs listed, each opens.
    {
        FlagGuard loading(ctx.LoadingFlag);
        ASSERT_TRUE(MakeTree(ctx));
    }
    ui.shown.clear();
    const std::vector<SavedJob> listed = SearchJobs(ctx.DbLoadData, JobSearchField::Job, QString());
    ASSERT_EQ(listed.size(), 2u);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const QString number = QStringLiteral("GT10%1").arg(i + 1);
        SCOPED_TRACE(number.toStdString());
        EXPECT_EQ(listed[i].job, number);
        EXPECT_EQ(listed[i].customer, QStringLiteral("Customer of ") + number);
        ASSERT_TRUE(OpenSavedJob(ctx, number));
        EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT Name FROM Nodes WHERE job = ? AND Node = 900"), {workingJob()})
                      .toString(),
                  QStringLiteral("System of ") + number);
    }
    EXPECT_TRUE(ui.shown.empty());
    CloseAndBackUp(ctx);
    expectQuietStart(alone.path());
}

// The first day: a fresh data folder, a job saved, Exit. Backup then holds a whole copy of
// each of the user's files. A first start over a Backup folder that outlived the files keeps
// its copies: the delivered files installed in that run take the place of none.
TEST(FirstDay, TheFirstExitMakesTheBackupCopies)
{
    TestDataFolder fresh;
    const auto exit = [](AppContext& ctx) {
        bool cancel = false;
        CheckExit(ctx, cancel, [&] { CloseAndBackUp(ctx); });
        EXPECT_FALSE(cancel);
    };
    const QStringList yours{QStringLiteral("loaddata.mdb"), QStringLiteral("settings.mdb"), QStringLiteral("names.mdb"),
                            QStringLiteral("duct.mdb"), QStringLiteral("wbincust.mdb")};
    {
        ScriptedUi ui;
        AppContext ctx(&ui);
        ASSERT_TRUE(startIn(ctx, fresh.path()));
        {
            FlagGuard loading(ctx.LoadingFlag);
            ASSERT_TRUE(MakeTree(ctx));
        }
        CopyJob(ctx, workingJob(), QStringLiteral("1001"));
        exit(ctx);
        EXPECT_TRUE(ui.shown.empty());
    }
    for (const QString& name : yours) {
        const QString copy = fresh.file(QStringLiteral("Backup/") + name);
        EXPECT_TRUE(FileChecksOut(copy)) << name.toStdString();
        EXPECT_EQ(bytesOf(copy), bytesOf(fresh.file(name))) << name.toStdString();
    }
    const QByteArray firstDay = bytesOf(fresh.file(QStringLiteral("Backup/loaddata.mdb")));

    for (const QString& name : yours)
        ASSERT_TRUE(QFile::remove(fresh.file(name)));
    ScriptedUi ui;
    AppContext ctx(&ui);
    ASSERT_TRUE(IsFirstStart(fresh.path()));
    ASSERT_TRUE(startIn(ctx, fresh.path()));
    exit(ctx);
    EXPECT_EQ(bytesOf(fresh.file(QStringLiteral("Backup/loaddata.mdb"))), firstDay);
    Database copy(DbId::LoadData, QStringLiteral("first-day"));
    ASSERT_TRUE(copy.open(fresh.file(QStringLiteral("Backup/loaddata.mdb")), true));
    EXPECT_GT(copy.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job='1001'")).toInt(), 0);
}
