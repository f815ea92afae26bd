#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <functional>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "shell/Startup.h"
#include "store/AppContext.h"
#include "store/Database.h"
#include "store/Databases.h"
#include "store/Progress.h"
#include "support/ScriptedUi.h"
#include "support/TestDataFolder.h"

using namespace ombrelta::store;
using namespace ombrelta::shell;
using ombrelta::testing::ScriptedUi;
using ombrelta::testing::TestDataFolder;
using ombrelta::testing::bytesOf;

TEST(Startup, FirstStartInstallsTheDeliveredFilesAndNothingElse)
{
    TestDataFolder folder(QStringLiteral("new/Ombrelta-1"));
    QFile mine(folder.file(QStringLiteral("loaddata.mdb")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("users own file");
    mine.close();

    ASSERT_TRUE(InstallMissingDatabases(folder.path(), ombrelta::testing::deliveredDir()));
    for (const DbFileInfo& info : dbFiles())
        EXPECT_TRUE(QFileInfo::exists(folder.file(QString::fromLatin1(info.fileName)))) << info.fileName;
    EXPECT_EQ(bytesOf(folder.file(QStringLiteral("loaddata.mdb"))), QByteArray("users own file"));
}

TEST(Startup, HelpFilesArePutBackAndRenewedButTheDatabasesKept)
{
    TestDataFolder folder;
    folder.install();
    AppContext ctx;
    ctx.DataFolder = folder.path();
    const QString delivered = ombrelta::testing::deliveredDir();
    const QString manual = folder.file(QStringLiteral("Ombrelta_Manual.pdf"));
    const QString zoneHelp = folder.file(QStringLiteral("rtf/zoneinfo1.rtf"));
    const QByteArray deliveredManual = bytesOf(delivered + QStringLiteral("/Ombrelta_Manual.pdf"));
    ASSERT_TRUE(deliveredManual.startsWith("%PDF-"));

    ASSERT_TRUE(PrepareDataFolder(ctx, delivered));
    EXPECT_EQ(bytesOf(manual), deliveredManual);
    EXPECT_EQ(bytesOf(zoneHelp), bytesOf(delivered + QStringLiteral("/rtf/zoneinfo1.rtf")));

    // A manual of an earlier delivery gives way; the user's job database stays as it is.
    for (const QString& path : {manual, folder.file(QStringLiteral("loaddata.mdb"))}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    ASSERT_TRUE(PrepareDataFolder(ctx, delivered));
    EXPECT_EQ(bytesOf(manual), deliveredManual);
    EXPECT_EQ(bytesOf(folder.file(QStringLiteral("loaddata.mdb"))), QByteArray("earlier"));
}

TEST(Startup, StartProgramOpensReadsAndChecks)
{
    TestDataFolder folder;
    folder.install();
    ScriptedUi ui;
    AppContext ctx(&ui);
    ctx.DataFolder = folder.path();
    ctx.DbSettings.open(folder.file(QStringLiteral("settings.mdb")), false);
    ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings"));
    ctx.DbSettings.close();
    ctx.RequiredEntryFlag = true;

    ASSERT_TRUE(StartProgram(ctx, QStringLiteral("--geometry 10x10")));
    EXPECT_FALSE(ctx.RequiredEntryFlag);
    EXPECT_FALSE(ctx.DebugMode);
    EXPECT_TRUE(ctx.SettingAutoPeak);
    EXPECT_FALSE(ctx.SettingOctoberFlag);
    EXPECT_FALSE(ctx.SettingWinterHumidLoad);
    EXPECT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT count(*) FROM settings")).toInt(), 21);
    EXPECT_EQ(ctx.DuctSettings[12], QStringLiteral("1"));
    EXPECT_NO_THROW(ctx.DbWeather.scalar(QStringLiteral("SELECT count(*) FROM bindata")));
    EXPECT_TRUE(ui.shown.empty());
}

TEST(Startup, SwitchesAreOnOnlyForTheTextOne)
{
    TestDataFolder folder;
    folder.install();
    AppContext ctx;
    ASSERT_TRUE(folder.open(ctx));
    struct Case {
        QVariant value;
        bool on;
    };
    for (const Case& c : {Case{QStringLiteral("1"), true}, Case{QStringLiteral("1.0"), false},
                          Case{QStringLiteral(" 1"), false}, Case{QStringLiteral("True"), false}, Case{QVariant(), false}}) {
        SCOPED_TRACE(c.value.toString());
        ctx.DbSettings.exec(QStringLiteral("UPDATE settings SET value1=? WHERE option='OctoberFlag'"), {c.value});
        ReadStartSwitches(ctx);
        EXPECT_EQ(ctx.SettingOctoberFlag, c.on);
    }
}

TEST(Startup, CommandLineSwitch)
{
    struct Case {
        const char* line;
        bool announced;
    };
    for (const Case c : {Case{"/debugno", true}, Case{"-x /debugnothing", true}, Case{"/DEBUGNO", false}, Case{"", false}}) {
        SCOPED_TRACE(c.line);
        ScriptedUi ui;
        AppContext ctx(&ui);
        ctx.DebugMode = true;
        ReadCommandLine(ctx, QString::fromLatin1(c.line));
        EXPECT_FALSE(ctx.DebugMode);
        EXPECT_EQ(!ui.shown.empty(), c.announced);
        if (c.announced) {
            EXPECT_EQ(ui.lastText(), QStringLiteral("Debugging mode disabled by command line argument."));
        }
    }
}

TEST(Startup, SecondInstanceIsRefused)
{
    TestDataFolder folder;
    const auto first = AcquireInstanceLock(folder.path());
    ASSERT_TRUE(first);
    EXPECT_FALSE(AcquireInstanceLock(folder.path()));
    EXPECT_EQ(SecondInstanceMessage(), QStringLiteral("You cannot run more than one instance of the Ombrelta program at once."));
}

TEST(Shutdown, WorkingRowsGoAndBackupsAreMade)
{
    TestDataFolder folder;
    folder.install();
    AppContext ctx;
    ASSERT_TRUE(folder.open(ctx));
    for (const char* table : {"Nodes", "Custdata", "IVDSettings", "IVDAreas"}) {
        for (const char* job : {"working", "1001"})
            ctx.DbLoadData.exec(QStringLiteral("INSERT INTO %1 (job) VALUES (?)").arg(QString::fromLatin1(table)),
                                {QString::fromLatin1(job)});
    }
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IntLoads (Job) VALUES ('WORKING'), ('1001')"));
    DeleteWorkingRows(ctx);
    for (const char* table : {"Nodes", "Custdata", "IVDSettings", "IVDAreas", "IntLoads"}) {
        EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).toInt(), 1)
            << table;
    }

    CloseAndBackUp(ctx);
    EXPECT_FALSE(ctx.DbLoadData.isOpen());
    for (const char* name : {"loaddata.mdb", "settings.mdb"}) {
        const QString copy = folder.file(QStringLiteral("Backup/") + QString::fromLatin1(name));
        EXPECT_EQ(bytesOf(copy), bytesOf(folder.file(QString::fromLatin1(name)))) << name;
    }
}

// The rows of a big job go a few hundred at a time with the bar following them, so that the
// windows go on while thousands of rows are deleted; another job keeps every row, and the bar
// ends full.
TEST(Shutdown, ClosingABigJobMovesTheBarAsItsRowsGo)
{
    TestDataFolder folder;
    folder.install();
    AppContext ctx;
    ASSERT_TRUE(folder.open(ctx));
    constexpr int kItems = 2000;
    {
        Transaction tx(ctx.DbLoadData);
        for (int node = 1; node <= kItems; ++node) {
            for (const char* job : {"working", "1001"})
                ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node) VALUES (?, ?)"), {QString::fromLatin1(job), node});
        }
        tx.commit();
    }
    const auto rowsOf = [&ctx](const char* job) {
        return ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = ?"), {QString::fromLatin1(job)}).toInt();
    };
    // The working rows left at each advance: the deletion's transaction is seen from within.
    struct RowsLeft : Progress {
        std::function<int()> count;
        int parts = 0;
        std::vector<std::pair<int, int>> seen;  // (done, rows left)
        void begin(const QString&, int all) override { parts = all; }
        bool advance(int done) override
        {
            seen.emplace_back(done, count());
            return true;
        }
        void end() override {}
    } progress;
    progress.count = [&] { return rowsOf("working"); };
    DeleteWorkingRows(ctx, &progress);

    ASSERT_FALSE(progress.seen.empty());
    int left = kItems;
    int done = 0;
    for (const auto& [at, rows] : progress.seen) {
        EXPECT_LE(left - rows, 500) << "rows deleted without an advance, at " << at;
        EXPECT_GE(at, done);
        left = rows;
        done = at;
    }
    EXPECT_EQ(done, progress.parts);
    EXPECT_EQ(rowsOf("working"), 0);
    EXPECT_EQ(rowsOf("1001"), kItems);
}

TEST(Shutdown, AFileThatFailedItsCheckDoesNotReplaceTheLastGoodCopy)
{
    TestDataFolder folder;
    folder.install();
    QDir().mkpath(folder.file(QStringLiteral("Backup")));
    QFile good(folder.file(QStringLiteral("Backup/loaddata.mdb")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write("last good copy");
    good.close();

    AppContext ctx;
    ASSERT_TRUE(folder.open(ctx));
    ctx.failedCheckAtStart[static_cast<std::size_t>(DbId::LoadData)] = true;
    CloseAndBackUp(ctx);
    EXPECT_EQ(bytesOf(folder.file(QStringLiteral("Backup/loaddata.mdb"))), QByteArray("last good copy"));
    EXPECT_EQ(bytesOf(folder.file(QStringLiteral("Backup/settings.mdb"))), bytesOf(folder.file(QStringLiteral("settings.mdb"))));
}
