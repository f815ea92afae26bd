#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <random>
#include <set>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "calc/elements/ElementLoadServices.h"
#include "job/AddItems.h"
#include "job/ItemTree.h"
#include "shell/Startup.h"
#include "store/AppContext.h"
#include "store/Databases.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "tools/Archive.h"
#include "support/ScriptedUi.h"
#include "support/TestDataFolder.h"

using namespace ombrelta::store;
using namespace ombrelta::shell;
using ombrelta::testing::ScriptedUi;
using ombrelta::testing::TestDataFolder;

namespace {

constexpr int kSystems = 10;
constexpr int kRoomsPerSystem = 20;
int g_room = 0;
int g_system = 0;

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}

// A job of about two thousand items in the working job, and a saved job J1 that differs from
// it, with Backup copies from an earlier exit.
void buildJob(AppContext& ctx)
{
    Transaction tx(ctx.DbLoadData);
    int node = 0;
    const auto add = [&](int parent, const char* tag, const QString& name, const QVariantList& sizes = {}) {
        const int n = node++;
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, unsaved, reCalculate, Length, "
                                           "Width, Height, Direction) VALUES ('working', ?, ?, ?, ?, 0, 1, ?, ?, ?, ?)"),
                            {n, parent < 0 ? QVariant() : QVariant(parent), QString::fromLatin1(tag), name,
                             sizes.value(0), sizes.value(1), sizes.value(2), sizes.value(3)});
        return n;
    };
    add(-1, "load", QStringLiteral("2. Ombrelta"));
    for (int s = 0; s < kSystems; ++s) {
        const int system = add(0, "system", QStringLiteral("System %1").arg(s));
        if (s == 1)
            g_system = system;
        add(system, "inf", QStringLiteral("Infiltration"));
        add(system, "vent", QStringLiteral("Ventilation"));
        add(system, "duct", QStringLiteral("Duct Load"));
        for (int r = 0; r < kRoomsPerSystem; ++r) {
            const int room = add(system, "room", QStringLiteral("Room %1").arg(r), {12, 10, 8});
            if (s == 0 && r == 3)
                g_room = room;
            for (int w = 0; w < 4; ++w) {
                const int wall = add(room, "wall", QStringLiteral("Wall %1").arg(w), {12, QVariant(), 8, w * 2});
                if (w < 2)
                    add(wall, "window", QStringLiteral("Window"), {QVariant(), 3, 4});
            }
            add(room, "ceiling", QStringLiteral("Ceiling"), {12, 10});
            add(room, "floor", QStringLiteral("Floor"), {12, 10});
        }
    }
    CopyJob(ctx, workingJob(), QStringLiteral("J1"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = Name || ' (saved)' WHERE job = 'J1'"));
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, tempjob) VALUES ('J1', 'J1')"));
    tx.commit();
}

class Template {
public:
    static const Template& get()
    {
        static Template t;
        return t;
    }
    QString path() const { return m_folder.path(); }
    // A backup archive of the job, settings and names files, each marked "archived"; the
    // data folder's own are marked "live" and the working job differs.
    QString archive() const { return m_archiveDir.filePath(QStringLiteral("crash.tvk")); }
    int items = 0;

private:
    Template()
    {
        m_folder.install();
        AppContext ctx;
        EXPECT_TRUE(m_folder.open(ctx));
        buildJob(ctx);
        items = ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'working'")).toInt();
        setMarks(ctx, QStringLiteral("archived"));
        std::vector<ombrelta::tools::ArchiveSource> entries;
        for (DbId id : {DbId::Settings, DbId::Names, DbId::LoadData}) {
            const QString copy = m_archiveDir.filePath(dbFileName(id));
            ctx.db(id).exec(QStringLiteral("VACUUM main INTO ?"), {copy});
            entries.push_back({copy, dbFileName(id)});
        }
        EXPECT_TRUE(ombrelta::tools::WriteArchive(archive(), entries, QString()).ok());
        setMarks(ctx, QStringLiteral("live"));
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = Name || ' (live)' WHERE job = 'working' AND Tag = 'room'"));
        CloseAndBackUp(ctx);
    }
    static void setMarks(AppContext& ctx, const QString& mark)
    {
        ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings WHERE Form = 'crash'"));
        ctx.DbSettings.exec(QStringLiteral("INSERT INTO settings (Form, Option, value1) VALUES ('crash', 'mark', ?)"), {mark});
        ctx.DbNames.exec(QStringLiteral("DELETE FROM room WHERE roworder = 999"));
        ctx.DbNames.exec(QStringLiteral("INSERT INTO room (Name, roworder) VALUES (?, 999)"), {mark});
    }
    TestDataFolder m_folder;
    QTemporaryDir m_archiveDir;
};

// The marks of the settings and names files (see Template).
QStringList marksOf(AppContext& ctx)
{
    return {ctx.DbSettings.scalar(QStringLiteral("SELECT value1 FROM settings WHERE Form = 'crash'")).toString(),
            ctx.DbNames.scalar(QStringLiteral("SELECT Name FROM room WHERE roworder = 999")).toString()};
}

// Every row of the five job tables, in an order of its own, hashed.
QByteArray jobFingerprint(const Database& db)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& table : jobTables()) {
        QStringList quoted;
        for (const QString& column : db.columnNames(table))
            quoted << QStringLiteral("quote(\"%1\")").arg(column);
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 AS r FROM %2 ORDER BY r").arg(quoted.join(QStringLiteral("||'|'||")), table));
        hash.addData(table.toUtf8());
        while (q.next())
            hash.addData(q.value(0).toString().toUtf8());
    }
    return hash.result();
}

QByteArray fingerprintOf(const QString& folder)
{
    Database db(DbId::LoadData, QStringLiteral("crash-fingerprint"));
    EXPECT_TRUE(db.open(QDir(folder).filePath(QStringLiteral("loaddata.mdb")), false));
    return jobFingerprint(db);
}

struct ChildRun {
    bool killed = false;
    int exitCode = 0;
    long moments = 0;
    std::vector<long> fileSteps;
    QString output;
    QString errors;
};

// Runs the child over the folder; the big job's items and archive are passed unless the
// command's own variables are given.
ChildRun runChild(const QString& folder, const char* command, long killAt,
                  const std::map<QString, QString>& variables = {})
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (variables.empty()) {
        env.insert(QStringLiteral("CRASH_ROOM"), QString::number(g_room));
        env.insert(QStringLiteral("CRASH_SYSTEM"), QString::number(g_system));
        env.insert(QStringLiteral("CRASH_ARCHIVE"), Template::get().archive());
    }
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(OMBRELTA_CRASH_CHILD), {folder, QString::fromLatin1(command), QString::number(killAt)});
    EXPECT_TRUE(child.waitForFinished(60000));
    ChildRun run;
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    const QByteArray output = child.readAllStandardOutput();
    run.output = QString::fromUtf8(output);
    const QList<QByteArray> lines = output.split('\n');
    run.moments = lines.value(0).trimmed().toLong();
    for (const QByteArray& step : lines.value(1).simplified().split(' ')) {
        if (!step.isEmpty())
            run.fileSteps.push_back(step.toLong());
    }
    run.errors = QString::fromLocal8Bit(child.readAllStandardError());
    return run;
}

class CrashTest : public ::testing::TestWithParam<const char*> {};

}  // namespace

// The child runs a command on a job of about two thousand items and is killed at seeded
// moments: inside its commits, and at every step of a file swap or copy. A start as the
// program makes it must then succeed without a word, and the job must be as it was before
// the command or as the command left it.
TEST_P(CrashTest, AKillLeavesTheJobBeforeOrAfterAndTheNextStartSucceeds)
{
    // "compact 2/3": the second of three shares of the compaction's moments, so that the
    // many file steps of a compaction are tried in parallel.
    const QStringList param = QString::fromLatin1(GetParam()).split(QLatin1Char(' '));
    const QByteArray commandName = param[0].toLatin1();
    const char* command = commandName.constData();
    const QStringList share = param.value(1, QStringLiteral("1/1")).split(QLatin1Char('/'));
    const std::size_t part = share[0].toULong() - 1;
    const std::size_t parts = share[1].toULong();
    const Template& base = Template::get();
    ASSERT_GT(base.items, 1800);
    const QByteArray before = fingerprintOf(base.path());

    QTemporaryDir dry;
    copyFolder(base.path(), dry.path());
    const ChildRun full = runChild(dry.path(), command, 0);
    ASSERT_FALSE(full.killed) << full.errors.toStdString();
    ASSERT_EQ(full.exitCode, 0) << full.errors.toStdString();
    ASSERT_GT(full.moments, 0);
    const QByteArray after = fingerprintOf(dry.path());

    // Every step of a file swap or copy, the last moments of the command (its final commit),
    // and moments drawn from the whole command with a seed of the command's own.
    std::set<long> moments(full.fileSteps.begin(), full.fileSteps.end());
    for (long m = std::max(1L, full.moments - 3); m <= full.moments; ++m)
        moments.insert(m);
    std::mt19937 random(static_cast<unsigned>(qHash(QByteArray(command))));
    std::uniform_int_distribution<long> pick(1, full.moments);
    const std::size_t wanted = moments.size() + 8;
    while (moments.size() < wanted && moments.size() < static_cast<std::size_t>(full.moments))
        moments.insert(pick(random));

    std::size_t position = 0;
    for (long moment : moments) {
        if (position++ % parts != part)
            continue;
        SCOPED_TRACE(QStringLiteral("%1 killed at moment %2 of %3").arg(QString::fromLatin1(command)).arg(moment).arg(full.moments).toStdString());
        QTemporaryDir folder;
        copyFolder(base.path(), folder.path());
        const ChildRun run = runChild(folder.path(), command, moment);
        EXPECT_TRUE(run.killed) << run.errors.toStdString();

        ScriptedUi ui;
        AppContext ctx(&ui);
        ctx.DataFolder = folder.path();
        ctx.BusyTimeoutMs = 200;
        const InstanceLock lock = TakeInstanceLock(folder.path());
        ASSERT_EQ(lock.outcome, LockOutcome::Acquired);
        ASSERT_TRUE(PrepareDataFolder(ctx, QString()));
        ASSERT_TRUE(StartProgram(ctx, QString()));
        // Only a restore cut off midway has a word to say: whether it was finished or undone.
        const bool restore = QByteArray(command) == "restore";
        for (const auto& shown : ui.shown) {
            if (!restore || !shown.text.startsWith(QStringLiteral("Ombrelta was ended in the middle of a restore.")))
                ADD_FAILURE() << shown.text.toStdString();
        }
        const QByteArray now = jobFingerprint(ctx.DbLoadData);
        EXPECT_TRUE(now == before || now == after);
        if (restore) {
            // All three files old, or all three restored, and nothing left of the swap.
            const QString mark = now == after ? QStringLiteral("archived") : QStringLiteral("live");
            EXPECT_EQ(marksOf(ctx), QStringList({mark, mark}));
            EXPECT_TRUE(QDir(folder.path())
                            .entryList({QStringLiteral("*-restoring"), QStringLiteral("*-before-restore"),
                                        QStringLiteral("restore-unfinished*")})
                            .isEmpty());
            if (!ui.shown.empty()) {
                EXPECT_EQ(ui.shown.size(), 1u);
                EXPECT_EQ(ui.shown[0].text.contains(QStringLiteral("has now been finished")), now == after);
            }
        }
        for (const char* name : {"Backup/loaddata.mdb", "Backup/settings.mdb", "Backup/previous/loaddata.mdb"}) {
            const QString copy = QDir(folder.path()).filePath(QString::fromLatin1(name));
            if (QFileInfo::exists(copy)) {
                EXPECT_TRUE(FileChecksOut(copy)) << name;
            }
        }
        EXPECT_TRUE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("Backup/loaddata.mdb"))));
        {
            // The main window's load: the job left behind is offered and opens whole.
            ui.shown.clear();
            FlagGuard loading(ctx.LoadingFlag);
            EXPECT_TRUE(MakeTree(ctx));
            for (const auto& shown : ui.shown) {
                if (!shown.text.startsWith(QStringLiteral("There appears to have been a job in progress")))
                    ADD_FAILURE() << shown.text.toStdString();
            }
        }
        if (QByteArray(command) == "compact") {
            // What the killed compaction left is cleared, and the next one goes through.
            EXPECT_TRUE(DBCompact(ctx));
            EXPECT_EQ(jobFingerprint(ctx.DbLoadData), before);
            EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*-compacted.mdb"), QStringLiteral("*-replaced")}).isEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CrashTest,
                         ::testing::Values("save", "open", "paste", "remove", "recalc", "compact 1/3", "compact 2/3",
                                           "compact 3/3", "exit", "restore"));

namespace {

// A fresh job with one item of every named kind, left behind as a job in progress: system n1
// with a zone holding the room, the room with a wall (a window and a door in it), a ceiling
// (a skylight in it) and a floor.
class NamedKindsJob {
public:
    static const NamedKindsJob& get()
    {
        static NamedKindsJob job;
        return job;
    }
    QString path() const { return m_folder.path(); }
    std::map<QString, QString> keyOfTag;

private:
    NamedKindsJob()
    {
        m_folder.install();
        ScriptedUi ui;
        AppContext ctx(&ui);
        EXPECT_TRUE(m_folder.open(ctx));
        RebuildBindata(ctx);
        ombrelta::calc::elements::ElementLoadServices loads(ctx);
        loads.LoadTables();
        ctx.setLoadServices(&loads);
        {
            FlagGuard loading(ctx.LoadingFlag);
            EXPECT_TRUE(MakeTree(ctx));
        }
        ItemTree& tree = ctx.jobTree();
        // The new item is the one the command selects.
        const auto add = [&](const QString& parent, bool (*command)(AppContext&), const char* tag) {
            tree.select(parent);
            EXPECT_TRUE(command(ctx)) << tag << ": " << ui.lastText().toStdString();
            ctx.RequiredEntryFlag = false;
            return tree.selectedKey();
        };
        const QString wall = add(QStringLiteral("n5"), AddWall, "wall");
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Direction = 0, Length = 20, Height = 9 WHERE job = 'working' "
                                           "AND Tag = 'wall'"));
        add(wall, AddWindow, "window");
        add(wall, AddDoor, "door");
        const QString ceiling = add(QStringLiteral("n5"), AddCeiling, "ceiling");
        add(ceiling, AddSkylight, "skylight");
        add(QStringLiteral("n5"), AddFloor, "floor");
        add(QStringLiteral("n1"), AddZone, "zone");
        for (const QString& tag : QStringLiteral("system zone room wall window door ceiling skylight floor").split(QLatin1Char(' '))) {
            keyOfTag[tag] = QStringLiteral("n") + ctx.DbLoadData.scalar(QStringLiteral("SELECT min(Node) FROM Nodes WHERE job = "
                                                                                        "'working' AND Tag = ?"),
                                                                         {tag})
                                                      .toString();
        }
        ctx.setLoadServices(nullptr);
        CloseAndBackUp(ctx);
    }
    TestDataFolder m_folder;
};

QStringList topCaptions(ItemTree& tree)
{
    QStringList captions;
    for (const QString& key : tree.childKeys(QString()))
        captions << tree.item(key).caption;
    return captions;
}

}  // namespace

// An item renamed in its editor, the program ended at once: the job resumed at the next start
// shows the name the tree showed, as it keeps the room's width typed before it. The resumed
// tree keeps the order a start gives its top items.
TEST(CrashAfterAnEdit, ANameTheTreeShowsSurvivesAndTheResumedTreeKeepsItsOrder)
{
    const NamedKindsJob& job = NamedKindsJob::get();
    ASSERT_EQ(job.keyOfTag.size(), 9u);
    for (const auto& [tag, key] : job.keyOfTag) {
        SCOPED_TRACE(tag.toStdString());
        QTemporaryDir folder;
        copyFolder(job.path(), folder.path());
        const QString name = QStringLiteral("Renamed ") + tag;
        const ChildRun run = runChild(folder.path(), "rename", 0,
                                      {{QStringLiteral("CRASH_ITEM"), key}, {QStringLiteral("CRASH_NAME"), name}});
        ASSERT_TRUE(run.killed) << run.errors.toStdString();
        const QString shown = run.output.section(QLatin1Char('\n'), 0, 0);
        ASSERT_TRUE(shown.endsWith(name)) << shown.toStdString();

        ScriptedUi ui;
        AppContext ctx(&ui);
        ctx.DataFolder = folder.path();
        const InstanceLock lock = TakeInstanceLock(folder.path());
        ASSERT_EQ(lock.outcome, LockOutcome::Acquired);
        ASSERT_TRUE(PrepareDataFolder(ctx, QString()));
        ASSERT_TRUE(StartProgram(ctx, QString()));
        {
            FlagGuard loading(ctx.LoadingFlag);
            ASSERT_TRUE(MakeTree(ctx));
        }
        ASSERT_FALSE(ui.shown.empty());
        EXPECT_TRUE(ui.shown.front().text.startsWith(QStringLiteral("There appears to have been a job in progress")));
        ASSERT_TRUE(ctx.jobTree().contains(key));
        EXPECT_EQ(ctx.jobTree().item(key).caption, shown);
        EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT Name FROM Nodes WHERE job = 'working' AND Node = ?"),
                                        {NodeNumberText(key).toInt()})
                      .toString(),
                  name);
        if (tag == QLatin1String("room")) {
            EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT Width FROM Nodes WHERE job = 'working' AND Node = ?"),
                                            {NodeNumberText(key).toInt()})
                          .toDouble(),
                      33.0);
        }
        EXPECT_EQ(topCaptions(ctx.jobTree()),
                  QStringList({QStringLiteral("1. Customer Information"), QStringLiteral("2. Ombrelta"), QStringLiteral("Setup")}));
    }
}
