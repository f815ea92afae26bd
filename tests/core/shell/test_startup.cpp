#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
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

namespace {

// The exit's bar as each Backup copy is flushed. The flush of a copy (its ".part" file) is held
// on the copy's own thread until the bar has moved twice more, and the bar's place is taken
// then: the whole copy was written before the flush, and the second move was worked out after
// the first had been heard here, so it tells the whole copy: the bar must stand at the end of
// that copy's share. A flush on the calling thread means a copy the windows waited for, with
// no bar.
struct BarAtEachFlush : Progress {
    static inline std::mutex lock;
    static inline std::condition_variable moved;
    static inline int advances = 0;
    static inline int done = 0;
    static inline bool gaveUp = false;
    static inline std::thread::id caller;
    static inline std::vector<std::pair<QString, int>> flushes;  // (copy, bar; -1: on the caller's thread)

    int parts = 0;
    std::vector<int> seen;
    void begin(const QString& what, int all) override
    {
        if (what == QLatin1String("Copying your files to the folder Backup..."))
            parts = all;
    }
    bool advance(int at) override
    {
        seen.push_back(at);
        const std::lock_guard<std::mutex> held(lock);
        ++advances;
        done = at;
        moved.notify_all();
        return true;
    }
    void end() override {}

    static bool flush(const QString& path)
    {
        if (!path.endsWith(QStringLiteral(".part")))
            return true;
        std::unique_lock<std::mutex> held(lock);
        if (std::this_thread::get_id() == caller) {
            flushes.emplace_back(path, -1);
            return true;
        }
        // Given up after a long wait, once, so that a copy that tells nothing while it runs
        // ends the test (failing) instead of holding it for good.
        const int before = advances;
        const auto told = [before] { return advances >= before + 2; };
        if (!gaveUp && !moved.wait_for(held, std::chrono::seconds(20), told))
            gaveUp = true;
        flushes.emplace_back(path, told() ? done : -2);
        return true;
    }
};

}  // namespace

// At the exit after a start with Backup copies, each of the five files that hold the user's
// own data (job, names, settings, own weather cities, duct schedules) takes a third of its
// share of the bar for its check, a third for keeping the last copy one generation back, and a
// third for the new copy; each copy moves the bar through its third while it is written on a
// thread of its own. With 5 files, fifteen thirds: the job file's copy kept back ends at 2/15,
// its new copy at 3/15, ..., the duct file's new copy at 15/15, the whole bar. The bar never
// goes back. A bar made for two thirds a file would be full at two thirds of the copies (the
// job file's kept copy would end at 3/15); a copy counted from the start of the share before
// it would leave the bar standing a third short (2/15 for 3/15).
TEST(Shutdown, EachBackupCopyMovesTheBarThroughItsOwnShareWhileItIsWritten)
{
    TestDataFolder folder;
    folder.install();
    {
        AppContext first;
        ASSERT_TRUE(folder.open(first));
        CloseAndBackUp(first);
    }
    AppContext ctx;
    ASSERT_TRUE(folder.open(ctx));
    BarAtEachFlush bar;
    BarAtEachFlush::caller = std::this_thread::get_id();
    BarAtEachFlush::flushes.clear();
    BarAtEachFlush::gaveUp = false;
    SetSyncHook(&BarAtEachFlush::flush);
    CloseAndBackUp(ctx, &bar);
    SetSyncHook(nullptr);

    QStringList expected;
    const char* const files[] = {"loaddata.mdb", "names.mdb", "settings.mdb", "wbincust.mdb", "duct.mdb"};
    const int thirds = 3 * int(std::size(files));
    for (int i = 0; i < int(std::size(files)); ++i) {
        expected << QStringLiteral("Backup/previous/%1 at %2/%3").arg(QString::fromLatin1(files[i])).arg(3 * i + 2).arg(thirds)
                 << QStringLiteral("Backup/%1 at %2/%3").arg(QString::fromLatin1(files[i])).arg(3 * i + 3).arg(thirds);
    }
    QStringList heard;
    const QDir data(folder.path());
    for (const auto& [path, at] : BarAtEachFlush::flushes) {
        QString name = data.relativeFilePath(path);
        name.chop(int(std::strlen(".part")));
        if (at == -1)
            heard << name + QStringLiteral(" with the windows waiting and no bar");
        else if (at == -2)
            heard << name + QStringLiteral(" with the bar standing while it was written");
        else if (bar.parts > 0 && at * thirds % bar.parts == 0)
            heard << QStringLiteral("%1 at %2/%3").arg(name).arg(at * thirds / bar.parts).arg(thirds);
        else
            heard << QStringLiteral("%1 at %2 of %3 parts").arg(name).arg(at).arg(bar.parts);
    }
    EXPECT_EQ(heard, expected);
    for (std::size_t i = 1; i < bar.seen.size(); ++i)
        EXPECT_GE(bar.seen[i], bar.seen[i - 1]) << "the bar went back at advance " << i;
    ASSERT_FALSE(bar.seen.empty());
    EXPECT_LE(*std::max_element(bar.seen.begin(), bar.seen.end()), bar.parts) << "the bar ran past its end";
    for (const char* name : files)
        EXPECT_EQ(bytesOf(folder.file(QStringLiteral("Backup/") + QString::fromLatin1(name))),
                  bytesOf(folder.file(QString::fromLatin1(name))))
            << name;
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
