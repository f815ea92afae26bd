#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "shell/Startup.h"
#include "job/OptionRows.h"
#include "store/Databases.h"
#include "store/FileSwap.h"
#include "store/UnfinishedWrite.h"
#include "job/TreeQueries.h"
#include "tools/Archive.h"
#include "tools/ArchivedDatabases.h"
#include "tools/Restore.h"
#include "support/RawFile.h"
#include "support/ScriptedUi.h"
#include "support/TestDataFolder.h"
#include "support/ToolFakes.h"
#include "support/ZipBomb.h"
#include "job/TreeFixture.h"

using namespace ombrelta;
using namespace ombrelta::tools;
using ombrelta::store::DbId;
using ombrelta::store::MsgAnswer;

namespace {

class RestoreTest : public ombrelta::testing::TreeFixture {
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        store::RebuildBindata(ctx);
        ASSERT_TRUE(out.isValid());
    }

    // A sound copy of a database as it stands now.
    QString snapshot(DbId id)
    {
        const QString path = out.filePath(QStringLiteral("snap-%1-").arg(++m_serial) + store::dbFileName(id));
        ctx.db(id).exec(QStringLiteral("VACUUM main INTO ?"), {path});
        return path;
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = out.filePath(QStringLiteral("file-%1-").arg(++m_serial) + name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QString archive(const std::vector<ArchiveSource>& entries, const QString& password = QString())
    {
        const QString path = out.filePath(QStringLiteral("archive-%1.tvk").arg(++m_serial));
        EXPECT_TRUE(WriteArchive(path, entries, password).ok());
        return path;
    }
    // An archive of the setup and job files marked "archived job" and "archived settings";
    // the live files are then marked "live job" and "live settings".
    QString archiveOfSetupAndJob(const QString& password = QString())
    {
        setMarker(QStringLiteral("archived job"));
        setCompany(QStringLiteral("archived settings"));
        const QString job = snapshot(DbId::LoadData);
        const QString settings = snapshot(DbId::Settings);
        const QString names = snapshot(DbId::Names);
        setMarker(QStringLiteral("live job"));
        setCompany(QStringLiteral("live settings"));
        return archive({{settings, QStringLiteral("settings.mdb")},
                        {names, QStringLiteral("names.mdb")},
                        {job, QStringLiteral("loaddata.mdb")}},
                       password);
    }
    std::unique_ptr<RestoreWindow> browsed(const QString& path)
    {
        auto w = std::make_unique<RestoreWindow>(ctx, &dialogs);
        dialogs.answers.push_back(path);
        w->vbtexport_Click(4);
        return w;
    }
    QString marker()
    {
        return ctx.DbLoadData.scalar(QStringLiteral("SELECT Name FROM Nodes WHERE job='working' AND Node=1")).toString();
    }
    void setMarker(const QString& name)
    {
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name=? WHERE job='working' AND Node=1"), {name});
    }
    QString company()
    {
        return ctx.DbSettings.scalar(QStringLiteral("SELECT value1 FROM settings WHERE Form='test' AND Option='mark'"))
            .toString();
    }
    void setCompany(const QString& value)
    {
        ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings WHERE Form='test'"));
        setup::AddOption(ctx.DbSettings, QStringLiteral("test"), QStringLiteral("mark"), value);
    }
    QStringList leftovers()
    {
        QStringList found;
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
            if (name.contains(QStringLiteral("restoring")) || name.contains(QStringLiteral("before-restore")))
                found << name;
        }
        return found;
    }

    QTemporaryDir out;
    ombrelta::testing::FakeDialogs dialogs;
    int m_serial = 0;
};

}  // namespace

TEST_F(RestoreTest, GroupsAreOfferedByTheirKeyEntriesInAnyCaseOrForm)
{
    const QString any = file(QStringLiteral("x"), "x");
    struct Case {
        std::vector<const char*> names;
        std::array<bool, 4> offered;
    };
    const Case cases[] = {
        {{"\\Settings.MDB"}, {true, false, false, false}},
        {{"names.mdb"}, {false, false, false, false}},
        {{"readme.txt", "data/loaddata.mdb"}, {false, false, false, false}},
        {{"/LOADDATA.mdb", "wbin.mdb", "\\commtables.mdb"}, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        std::vector<ArchiveSource> entries;
        for (const char* n : c.names)
            entries.push_back({any, QString::fromLatin1(n)});
        SCOPED_TRACE(c.names.front());
        auto w = browsed(archive(entries));
        EXPECT_EQ(w->chkBackupEnabled, c.offered);
        EXPECT_EQ(w->chkBackup, c.offered);
        EXPECT_FALSE(w->PasswordReqd);
        EXPECT_EQ(w->lblPW, QStringLiteral("File is not password protected."));
        EXPECT_TRUE(w->buttonsEnabled);
    }
    auto none = browsed(archive({{any, QStringLiteral("readme.txt")}}));
    ui.shown.clear();
    none->vbtexport_Click(0);
    EXPECT_EQ(ui.lastText(), QStringLiteral("You must select at least one item to restore!"));

    auto notZip = browsed(file(QStringLiteral("a&b.tvk"), "not a zip archive"));
    EXPECT_EQ(notZip->chkBackupEnabled, (std::array<bool, 4>{}));

    auto encrypted = browsed(archive({{any, QStringLiteral("settings.mdb")}}, QStringLiteral("pw")));
    EXPECT_TRUE(encrypted->PasswordReqd);
    EXPECT_TRUE(encrypted->passwordFrameEnabled);
    EXPECT_TRUE(encrypted->txtPWBoxRed);
    EXPECT_EQ(encrypted->lblPW, QStringLiteral("File is password protected."));
    encrypted->txtPWBox = QStringLiteral("p");
    encrypted->txtPWBox_KeyUp();
    EXPECT_FALSE(encrypted->txtPWBoxRed);
}

TEST_F(RestoreTest, BrowseAsksAgainForAMissingFileAndRemembersTheFolder)
{
    const QString real = archive({{file(QStringLiteral("x"), "x"), QStringLiteral("settings.mdb")}});
    RestoreWindow w(ctx, &dialogs);
    dialogs.answers = {out.filePath(QStringLiteral("gone.tvk")), real};
    w.vbtexport_Click(4);
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Select restore file location"));
    EXPECT_EQ(w.lblFile, QFileInfo(real).fileName());
    const auto row = setup::FindOption(ctx.DbSettings, QStringLiteral("restore"), QStringLiteral("lastloc"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value1.toString(), QDir(out.path()).absolutePath() + QStringLiteral("/"));

    dialogs.requests.clear();
    w.vbtexport_Click(4);  // cancelled: the archive chosen before stays
    EXPECT_EQ(w.archive(), real);
}

TEST_F(RestoreTest, EntryNamesNeverReachOutsideTheDataFolder)
{
    setCompany(QStringLiteral("from the archive"));
    const QString settings = snapshot(DbId::Settings);
    setCompany(QStringLiteral("live"));
    const QString evil = snapshot(DbId::Names);
    auto w = browsed(archive({{evil, QStringLiteral("../evil.mdb")},
                              {evil, QStringLiteral("/evil.mdb")},
                              {evil, QStringLiteral("../settings.mdb")},
                              {settings, QStringLiteral("settings.mdb")},
                              {evil, QStringLiteral("names.mdb")}}));
    w->vbtexport_Click(0);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Restore completed!"));
    EXPECT_EQ(company(), QStringLiteral("from the archive"));
    QDirIterator it(QFileInfo(folder.path()).absolutePath(), QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        EXPECT_FALSE(path.endsWith(QStringLiteral("evil.mdb"))) << path;
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

// A database file spelt otherwise (copied from another system) is restored under the
// program's own spelling, the only one a marker may name; no second file is left beside it.
TEST_F(RestoreTest, ADatabaseSpeltOtherwiseIsReplacedUnderTheProgramsSpelling)
{
    setCompany(QStringLiteral("from the archive"));
    const QString settings = snapshot(DbId::Settings);
    const QString names = snapshot(DbId::Names);
    setCompany(QStringLiteral("live"));
    CloseArchivedDatabases(ctx);
    ASSERT_TRUE(QFile::rename(folder.file(QStringLiteral("settings.mdb")), folder.file(QStringLiteral("Settings.MDB"))));
    ASSERT_TRUE(ReopenArchivedDatabases(ctx));
    auto w = browsed(archive({{settings, QStringLiteral("settings.mdb")}, {names, QStringLiteral("names.mdb")}}));
    w->vbtexport_Click(0);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Restore completed!"));
    EXPECT_EQ(company(), QStringLiteral("from the archive"));
    const QStringList present = QDir(folder.path()).entryList(QDir::Files);
    EXPECT_TRUE(present.contains(QStringLiteral("settings.mdb")));
    EXPECT_FALSE(present.contains(QStringLiteral("Settings.MDB")));
    EXPECT_TRUE(leftovers().isEmpty());
}

// A job file kept read-only is worked on in a copy in memory. A restore of the setup files
// alone keeps that copy, with the work of the session, while the file stays as it was.
TEST_F(RestoreTest, ARestoreOfTheSetupFilesKeepsTheSessionsWorkOnAReadOnlyJobFile)
{
    setCompany(QStringLiteral("from the archive"));
    const QString settings = snapshot(DbId::Settings);
    const QString names = snapshot(DbId::Names);
    setCompany(QStringLiteral("live"));
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_EQ(store::OpenDB(ctx, ctx.DbLoadData, path, QString()), store::OpenResult::Opened);
    ASSERT_TRUE(store::HoldsCopyInMemory(ctx.DbLoadData));
    const QByteArray held = ombrelta::testing::bytesOf(path);
    setMarker(QStringLiteral("work of the session"));

    auto w = browsed(archive({{settings, QStringLiteral("settings.mdb")}, {names, QStringLiteral("names.mdb")}}));
    w->vbtexport_Click(0);

    EXPECT_EQ(ui.lastText(), QStringLiteral("Restore completed!"));
    EXPECT_EQ(company(), QStringLiteral("from the archive"));
    EXPECT_TRUE(store::HoldsCopyInMemory(ctx.DbLoadData));
    EXPECT_EQ(marker(), QStringLiteral("work of the session"));
    EXPECT_EQ(ombrelta::testing::bytesOf(path), held);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A job file kept read-only with a journal beside it, left by a program ended inside a write:
// a restore of the job file puts the archived file in its place, and the journal goes with
// the file it belonged to. Played into the restored file, it would damage it.
TEST_F(RestoreTest, AJournalLeftBesideTheJobFileIsNotPlayedIntoTheRestoredFile)
{
    const QString archived = archiveOfSetupAndJob();
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    const QString journal = path + QStringLiteral("-journal");
    ctx.DbLoadData.close();
    ombrelta::testing::leaveJournal(path, ombrelta::testing::JournalLeft::ByAnUnfinishedWrite);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_EQ(store::OpenDB(ctx, ctx.DbLoadData, path, QString()), store::OpenResult::Opened);
    ASSERT_EQ(marker(), QStringLiteral("live job"));

    auto w = browsed(archived);
    w->chkBackup = {false, false, true, false};
    ui.shown.clear();
    w->vbtexport_Click(0);

    EXPECT_EQ(ui.lastText(), QStringLiteral("Restore completed!"));
    EXPECT_EQ(marker(), QStringLiteral("archived job"));
    EXPECT_FALSE(QFileInfo::exists(journal));
    // The restored file, opened, is byte for byte the archived one.
    const auto listed = ListArchive(archived);
    ASSERT_TRUE(listed);
    const auto entry = std::find_if(listed->begin(), listed->end(), [](const ArchiveEntry& e) {
        return NormalisedEntryName(e.name) == QLatin1String("loaddata.mdb");
    });
    ASSERT_NE(entry, listed->end());
    const QString fromArchive = out.filePath(QStringLiteral("archived-loaddata.mdb"));
    ASSERT_TRUE(ExtractEntry(archived, *entry, QString(), fromArchive).ok());
    EXPECT_TRUE(ombrelta::testing::bytesOf(path) == ombrelta::testing::bytesOf(fromArchive));
    EXPECT_TRUE(store::FileChecksOut(path));
    ctx.DbLoadData.close();
    ui.shown.clear();
    ASSERT_EQ(store::OpenDB(ctx, ctx.DbLoadData, path, QString()), store::OpenResult::Opened);
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
    EXPECT_EQ(marker(), QStringLiteral("archived job"));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(RestoreTest, AWrongPasswordKeepsEveryOriginalAndTheNextRestoreTakesTheGroupsThenChecked)
{
    auto w = browsed(archiveOfSetupAndJob(QStringLiteral("pw")));
    ASSERT_EQ(w->chkBackup, (std::array<bool, 4>{true, false, true, false}));
    bool focused = false;
    w->focusPassword = [&] { focused = true; };

    w->txtPWBox = QStringLiteral("bad");
    ui.shown.clear();
    w->vbtexport_Click(0);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Error: the password provided is not correct. Aborting restore."));
    EXPECT_TRUE(focused);
    EXPECT_EQ(marker(), QStringLiteral("live job"));
    EXPECT_EQ(company(), QStringLiteral("live settings"));
    EXPECT_TRUE(leftovers().isEmpty());

    w->txtPWBox = QStringLiteral("pw");
    w->chkBackup[0] = false;
    ui.shown.clear();
    w->vbtexport_Click(0);
    EXPECT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].text, QStringLiteral("Restore completed!"));
    EXPECT_EQ(marker(), QStringLiteral("archived job"));
    EXPECT_EQ(company(), QStringLiteral("live settings"));
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_FALSE(w->frameProgressVisible);
}

TEST_F(RestoreTest, AnEntryThatIsNoSoundDatabaseReplacesNothing)
{
    setMarker(QStringLiteral("live job"));
    const QString names = snapshot(DbId::Names);
    auto w = browsed(archive({{names, QStringLiteral("names.mdb")},
                              {file(QStringLiteral("x"), "settings in name only"), QStringLiteral("settings.mdb")}}));
    w->vbtexport_Click(0);
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Restore error.\r\nError number: 3343\r\n")));
    QFile log(folder.file(QStringLiteral("error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Form: frmRestore - Procedure: vbtexport_Click(0) - Errnum: 3343"));
    EXPECT_TRUE(store::FileChecksOut(folder.file(QStringLiteral("settings.mdb"))));
    EXPECT_TRUE(ctx.DbSettings.isOpen());
    EXPECT_EQ(marker(), QStringLiteral("live job"));
    EXPECT_TRUE(leftovers().isEmpty());

    ui.answer(MsgAnswer::No);
    ui.shown.clear();
    w->vbtexport_Click(0);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Aborted."));
}

// The bomb is names.mdb, extracted after a sound settings.mdb: the restore stops at it, with
// the settings file already extracted, and replaces neither.
TEST_F(RestoreTest, AnEntryPastItsDeclaredSizeOrTheRoomOnTheDiskStopsTheRestoreAndReplacesNothing)
{
    constexpr qint64 MB = 1024 * 1024;
    setCompany(QStringLiteral("from the archive"));
    const QString settings = snapshot(DbId::Settings);
    setCompany(QStringLiteral("live"));
    struct Case {
        const char* what;
        qint64 declared;
        const char* says;
    };
    const Case cases[] = {{"a small entry that inflates to 16 MB", 4096, "its header declares"},
                          {"an entry larger than the room on the disk", -1, "not enough room"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bomb = ombrelta::testing::WriteZipBomb(out.filePath(QStringLiteral("bomb-%1.tvk").arg(++m_serial)),
                                                             QStringLiteral("names.mdb"), 16 * MB, c.declared,
                                                             {{settings, QStringLiteral("settings.mdb")}});
        ASSERT_FALSE(bomb.isEmpty());
        auto w = browsed(bomb);
        std::vector<QString> asked;
        w->diskRoom = [&](const QString& folder) {
            asked.push_back(folder);
            return 2 * MB;
        };
        ui.shown.clear();
        w->vbtexport_Click(0);
        EXPECT_EQ(asked, (std::vector<QString>{ctx.DataFolder, ctx.DataFolder}));
        EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Restore error.\r\n"))) << ui.lastText();
        EXPECT_TRUE(ui.lastText().contains(QString::fromLatin1(c.says))) << ui.lastText();
        EXPECT_TRUE(ui.lastText().endsWith(QStringLiteral("Nothing was restored."))) << ui.lastText();
        EXPECT_EQ(company(), QStringLiteral("live"));
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' '));
        EXPECT_TRUE(ctx.DbSettings.isOpen() && ctx.DbNames.isOpen());
        EXPECT_FALSE(w->frameProgressVisible);
    }
}

TEST_F(RestoreTest, ARestoredJobReplacesTreeAndEditorsWithoutWritingTheOldOneBack)
{
    addRoomParts();
    const QString job = snapshot(DbId::LoadData);
    const QString wallCaption = tree().item(QStringLiteral("n6")).caption;
    // Work after the backup: the wall renamed, a second system added.
    set(QStringLiteral("n6"), QStringLiteral("Name"), QStringLiteral("renamed after the backup"));
    tree().select(QStringLiteral("n0"));
    ASSERT_TRUE(store::AddSystem(ctx));
    const QString laterSystem = tree().selectedKey();
    ASSERT_FALSE(laterSystem.isEmpty());
    // The wall's editor is in front; saving it now would write its values into the restored job.
    shell.inFront = {store::ActiveFormKind::ItemEditor, QStringLiteral("n6")};
    shell.onNodeClick = [&](const QString&) { store::SaveActiveForm(ctx); };
    clearRecords();

    auto w = browsed(archive({{job, QStringLiteral("loaddata.mdb")}}));
    w->vbtexport_Click(0);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Restore completed!"));
    EXPECT_FALSE(shell.called(QStringLiteral("SaveActiveEditor")));
    ASSERT_TRUE(shell.called(QStringLiteral("ReloadEditors")));
    EXPECT_TRUE(shell.called(QStringLiteral("NodeClick custinfo")));
    EXPECT_LT(std::find(shell.calls.begin(), shell.calls.end(), QStringLiteral("ReloadEditors")),
              std::find(shell.calls.begin(), shell.calls.end(), QStringLiteral("NodeClick custinfo")));
    EXPECT_FALSE(tree().contains(laterSystem));
    ASSERT_TRUE(tree().contains(QStringLiteral("n6")));
    EXPECT_EQ(tree().item(QStringLiteral("n6")).caption, wallCaption);
    EXPECT_NE(value(QStringLiteral("n6"), QStringLiteral("Name")).toString(), QStringLiteral("renamed after the backup"));
    EXPECT_FALSE(ctx.LoadingFlag);
}

// The job number box after a restore of the job file: the number the restored job in progress
// was saved with, or nothing; never the reserved name under which the job in progress is
// kept, which Save refuses. Without a job in progress the restore shows a new empty job.
TEST_F(RestoreTest, ARestoredJobKeepsItsNumberAndNeverShowsTheReservedName)
{
    struct Case {
        const char* name;
        bool jobInProgress;
        const char* customerNumber;  // the customer row's number; nullptr: no customer row
        const char* expected;
    };
    const Case cases[] = {
        {"saved as GT101", true, "GT101", "GT101"},
        {"never numbered", true, "", ""},
        {"no customer row", true, nullptr, ""},
        {"the reserved name stored as its number", true, "Working", ""},
        {"no job in progress", false, nullptr, ""},
    };
    const auto newJob = [&] {
        for (const QString& table : store::jobTables())
            ctx.DbLoadData.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE job = 'working'"));
        store::FlagGuard loading(ctx.LoadingFlag);
        return store::MakeTree(ctx);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(newJob());
        if (c.customerNumber)
            ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, tempjob) VALUES ('working', ?)"),
                                {QString::fromLatin1(c.customerNumber)});
        if (!c.jobInProgress) {
            for (const QString& table : store::jobTables())
                ctx.DbLoadData.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE job = 'working'"));
        }
        const QString job = snapshot(DbId::LoadData);
        // Work after the backup: another job in progress, of two systems, under another number.
        ASSERT_TRUE(newJob());
        ASSERT_TRUE(on(QStringLiteral("n0"), store::AddSystem));
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata WHERE job = 'working'"));
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, tempjob) VALUES ('working', 'LATER')"));
        ctx.Customer.jobNumber = QStringLiteral("LATER");
        clearRecords();

        auto w = browsed(archive({{job, QStringLiteral("loaddata.mdb")}}));
        w->vbtexport_Click(0);
        ASSERT_EQ(ui.lastText(), QStringLiteral("Restore completed!"));
        EXPECT_EQ(ctx.Customer.jobNumber, QString::fromLatin1(c.expected));
        for (const QString& call : shell.calls)
            EXPECT_FALSE(call.startsWith(QStringLiteral("JobNumberChanged")) && call.contains(QStringLiteral("working"), Qt::CaseInsensitive))
                << call.toStdString();
        // The job in progress as restored, or a new one of the root, one system and its items.
        EXPECT_EQ(rowCount(), 6);
        EXPECT_EQ(children(QStringLiteral("n0")), QStringList{QStringLiteral("n1")});
        EXPECT_TRUE(tree().contains(QStringLiteral("custinfo")));
        EXPECT_FALSE(ctx.LoadingFlag);

        clearRecords();
        EXPECT_EQ(store::SaveJob(ctx), c.expected[0] != '\0');
        EXPECT_EQ(ui.shown.at(0).text, c.expected[0] != '\0' ? QStringLiteral("Saved job GT101 successfully!")
                                                            : QStringLiteral("You must enter a job number before saving!"));
    }
}

namespace {

struct StopHere {};
int g_step = 0;
int g_stopAt = 0;

// Stands in for a kill: the swap stops dead after its n-th file step.
void stopAtStep(const char*)
{
    if (++g_step == g_stopAt)
        throw StopHere{};
}

bool runUntilStop(int stopAt, const std::function<void()>& run)
{
    g_step = 0;
    g_stopAt = stopAt;
    store::SetFileStepHook(stopAtStep);
    bool stopped = false;
    try {
        run();
    } catch (const StopHere&) {
        stopped = true;
    }
    store::SetFileStepHook(nullptr);
    return stopped;
}

// A mark in a database file of its own table, to tell the old file from the restored one.
void setMark(const QString& path, const QString& mark)
{
    store::Database db(DbId::Names, QStringLiteral("mark"));
    ASSERT_TRUE(db.open(path, false));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS mark (v TEXT)"));
    db.exec(QStringLiteral("DELETE FROM mark"));
    db.exec(QStringLiteral("INSERT INTO mark (v) VALUES (?)"), {mark});
}

QString markOf(const QString& path)
{
    store::Database db(DbId::Names, QStringLiteral("mark"));
    if (!db.open(path, true))
        return QStringLiteral("missing");
    return db.scalar(QStringLiteral("SELECT v FROM mark")).toString();
}

}  // namespace

namespace {

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Each delivered file named, marked "old", and beside it the file a restore brings, marked
// "restored".
void placeOldAndRestored(const ombrelta::testing::TestDataFolder& folder, const QStringList& names)
{
    for (const QString& name : names) {
        const QString path = folder.file(name);
        ASSERT_TRUE(QFile::copy(QDir(ombrelta::testing::deliveredDir()).filePath(name), path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        setMark(path, QStringLiteral("old"));
        ASSERT_TRUE(QFile::copy(path, store::IncomingPath(path)));
        setMark(store::IncomingPath(path), QStringLiteral("restored"));
    }
}

void checkStopsAtEveryStep(const std::function<void(const QString& target)>& kept)
{
    const QStringList names{QStringLiteral("settings.mdb"), QStringLiteral("names.mdb"), QStringLiteral("loaddata.mdb")};
    ombrelta::testing::TestDataFolder marked;
    placeOldAndRestored(marked, names);
    struct Mode {
        const char* name;
        bool damageWaiting;  // a file still waiting to be swapped in is damaged after the stop
        int stopUndoAt;      // the undoing start is itself stopped after this step; 0: not
    };
    const Mode modes[] = {{"stopped", false, 0}, {"stopped, a waiting file damaged", true, 0},
                          {"stopped, damaged, the undoing stopped at 2", true, 2},
                          {"stopped, damaged, the undoing stopped at 4", true, 4}};
    for (const Mode& mode : modes) {
        for (int stop = 1;; ++stop) {
            SCOPED_TRACE(QStringLiteral("%1 after step %2").arg(QString::fromLatin1(mode.name)).arg(stop).toStdString());
            ombrelta::testing::TestDataFolder folder;
            for (const QString& name : names) {
                ASSERT_TRUE(QFile::copy(marked.file(name), folder.file(name)));
                ASSERT_TRUE(QFile::copy(store::IncomingPath(marked.file(name)), store::IncomingPath(folder.file(name))));
            }
            if (!runUntilStop(stop, [&] { EXPECT_TRUE(store::SwapInFiles(folder.path(), names)); }))
                break;  // the swap ran to its end: every step has been tried
            for (const QString& name : names) {
                const QString target = folder.file(name);
                if (QFileInfo::exists(store::IncomingPath(target)) && QFileInfo::exists(target + QStringLiteral("-before-restore")))
                    kept(target);
            }
            bool waiting = false;
            for (const QString& name : names) {
                const QString incoming = store::IncomingPath(folder.file(name));
                if (mode.damageWaiting && !waiting && QFileInfo::exists(incoming)) {
                    QFile f(incoming);
                    ASSERT_TRUE(f.resize(f.size() / 2));
                    waiting = true;
                }
            }
            if (mode.damageWaiting && !waiting)
                continue;  // every file was in place already
            if (mode.stopUndoAt > 0) {
                ombrelta::testing::ScriptedUi quiet;
                store::AppContext first(&quiet);
                first.DataFolder = folder.path();
                runUntilStop(mode.stopUndoAt, [&] { shell::PrepareDataFolder(first, ombrelta::testing::deliveredDir()); });
            }

            ombrelta::testing::ScriptedUi ui;
            store::AppContext ctx(&ui);
            ctx.DataFolder = folder.path();
            ASSERT_TRUE(shell::PrepareDataFolder(ctx, ombrelta::testing::deliveredDir()));
            const QString expected = mode.damageWaiting ? QStringLiteral("old") : QStringLiteral("restored");
            for (const QString& name : names)
                EXPECT_EQ(markOf(folder.file(name)), expected) << name.toStdString();
            const bool markerLeft = ui.shown.size() == 1;
            if (markerLeft) {
                EXPECT_TRUE(ui.lastText().contains(mode.damageWaiting ? QStringLiteral("It has been undone: settings.mdb, names.mdb, loaddata.mdb hold what they held before the restore.")
                                                                      : QStringLiteral("The restore has now been finished: settings.mdb, names.mdb, loaddata.mdb hold what the backup archive holds.")))
                    << ui.lastText().toStdString();
            } else {
                // Only a stop after the very last step, the marker's removal, leaves nothing to say.
                EXPECT_TRUE(ui.shown.empty());
                EXPECT_FALSE(mode.damageWaiting);
            }
            EXPECT_TRUE(QDir(folder.path())
                            .entryList({QStringLiteral("*-restoring"), QStringLiteral("*-before-restore"),
                                        QStringLiteral("restore-unfinished*")})
                            .isEmpty());
        }
    }
}

}  // namespace

// The swap of a restore stopped after any of its steps: the next start, before it opens a
// database, finishes it (every restored file was checked before the swap began) and says so;
// when a restored file was damaged meanwhile it undoes it instead, also when that undoing is
// itself cut off. Never a mix of old and restored files, never a file missing.
// The same where the file system makes no hard links: the old file kept aside is a copy.
TEST(RestoreSwap, AStopAtAnyStepLeavesAllOldOrAllRestoredFiles)
{
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "hard links" : "copies");
        store::SetHardLinksAllowed(links);
        int keptSeen = 0;
        checkStopsAtEveryStep([&](const QString& target) {
            // Kept, not yet replaced: the old file under both names, one file or two.
            ++keptSeen;
            EXPECT_EQ(inodeOf(target) == inodeOf(target + QStringLiteral("-before-restore")), links);
        });
        EXPECT_GT(keptSeen, 0);
    }
    store::SetHardLinksAllowed(true);
}

namespace {

// What the file steps and the flushes to disk did, in order: "step marker written",
// "sync settings.mdb-restoring" (a file that was there when flushed), "sync ." (the folder).
QString g_syncFolder;
QString g_failSyncOf;
std::vector<QString> g_diskEvents;

bool recordSync(const QString& path)
{
    const QString name = QDir(g_syncFolder).relativeFilePath(path);
    g_diskEvents.push_back(QStringLiteral("sync ") + name + (QFileInfo::exists(path) ? QString() : QStringLiteral(" (missing)")));
    return name != g_failSyncOf;
}

void recordStep(const char* step)
{
    g_diskEvents.push_back(QStringLiteral("step ") + QString::fromLatin1(step));
}

std::ptrdiff_t positionOf(const QString& event, std::ptrdiff_t from = 0)
{
    const auto it = std::find(g_diskEvents.begin() + from, g_diskEvents.end(), event);
    return it == g_diskEvents.end() ? -1 : it - g_diskEvents.begin();
}

}  // namespace

// Every restored file and the folder's names are flushed to disk before the marker lets the
// swap begin, and the folder again once the files are renamed, before the old files and the
// marker go: a power cut after the swap finds whole files under the databases' names. A disk
// that fails a flush gets no swap: every database keeps its old file.
TEST(RestoreSwap, TheRestoredFilesAreOnTheDiskBeforeTheSwap)
{
    const QStringList names{QStringLiteral("settings.mdb"), QStringLiteral("names.mdb"), QStringLiteral("loaddata.mdb")};
    for (const char* failing : {"", "names.mdb-restoring", "."}) {
        SCOPED_TRACE(failing);
        ombrelta::testing::TestDataFolder folder;
        placeOldAndRestored(folder, names);
        g_syncFolder = folder.path();
        g_failSyncOf = QString::fromLatin1(failing);
        g_diskEvents.clear();
        store::SetSyncHook(recordSync);
        store::SetFileStepHook(recordStep);
        const bool swapped = store::SwapInFiles(folder.path(), names);
        store::SetSyncHook(nullptr);
        store::SetFileStepHook(nullptr);

        EXPECT_EQ(swapped, g_failSyncOf.isEmpty());
        for (const QString& name : names)
            EXPECT_EQ(markOf(folder.file(name)), swapped ? QStringLiteral("restored") : QStringLiteral("old")) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(store::SwapMarkerPath(folder.path())));
        if (!swapped) {
            EXPECT_EQ(positionOf(QStringLiteral("step marker written")), -1);
            continue;
        }
        const std::ptrdiff_t marker = positionOf(QStringLiteral("step marker written"));
        const std::ptrdiff_t folderFlushed = positionOf(QStringLiteral("sync ."));
        ASSERT_GE(marker, 0);
        ASSERT_GE(folderFlushed, 0);
        EXPECT_LT(folderFlushed, marker);
        for (const QString& name : names) {
            const std::ptrdiff_t flushed = positionOf(QStringLiteral("sync ") + name + QStringLiteral("-restoring"));
            EXPECT_GE(flushed, 0) << name.toStdString();
            EXPECT_LT(flushed, folderFlushed) << name.toStdString();
        }
        std::ptrdiff_t lastRename = -1;
        for (std::ptrdiff_t at = marker; (at = positionOf(QStringLiteral("step copy in place"), at + 1)) >= 0;)
            lastRename = at;
        ASSERT_GT(lastRename, marker);
        const std::ptrdiff_t renamesFlushed = positionOf(QStringLiteral("sync ."), lastRename);
        EXPECT_GT(renamesFlushed, lastRename);
        EXPECT_LT(renamesFlushed, positionOf(QStringLiteral("step original removed"), lastRename));
        EXPECT_LT(renamesFlushed, positionOf(QStringLiteral("step marker removed"), lastRename));
    }
}

// A group whose second file the archive lacks: that file is skipped with a word and keeps
// its database, the others are restored, and no "completed" follows the skip.
TEST_F(RestoreTest, AFileTheArchiveLacksIsSkippedAndTheOthersAreRestored)
{
    setCompany(QStringLiteral("from the archive"));
    const QString settings = snapshot(DbId::Settings);
    setCompany(QStringLiteral("live"));
    listName(QStringLiteral("room"), QStringLiteral("Live room"));
    auto w = browsed(archive({{settings, QStringLiteral("settings.mdb")}}));
    ui.shown.clear();
    w->vbtexport_Click(0);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Skipping file: names.mdb\r\nReason: the entry cannot be read"));
    EXPECT_EQ(company(), QStringLiteral("from the archive"));
    EXPECT_EQ(ctx.DbNames.scalar(QStringLiteral("SELECT count(*) FROM room WHERE Name = 'Live room'")).toInt(), 1);
    EXPECT_TRUE(leftovers().isEmpty());
}

// A disk that cannot flush the restored files: the restore says so with the error's number,
// and every database keeps its file.
TEST_F(RestoreTest, ADiskThatCannotFlushTheRestoredFilesKeepsEveryDatabase)
{
    auto w = browsed(archiveOfSetupAndJob());
    g_syncFolder = folder.path();
    g_failSyncOf = QStringLiteral("loaddata.mdb-restoring");
    store::SetSyncHook(recordSync);
    w->vbtexport_Click(0);
    store::SetSyncHook(nullptr);
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Restore error.\r\nError number: 75\r\n"))) << ui.lastText().toStdString();
    EXPECT_EQ(company(), QStringLiteral("live settings"));
    EXPECT_EQ(marker(), QStringLiteral("live job"));
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(store::SwapMarkerPath(folder.path())));
}

namespace {

// Every file below root with its bytes, but for the names left out.
std::map<QString, QByteArray> filesBelow(const QString& root, const QStringList& leftOut)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!leftOut.contains(QFileInfo(path).fileName()))
            files[path] = ombrelta::testing::bytesOf(path);
    }
    return files;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

// A marker the program did not write, or one the files on disk do not bear out, acts on
// nothing: the start sets it aside under a name of its own and says so once.
TEST(RestoreSwap, AMarkerTheFilesDoNotBearOutIsSetAsideAndChangesNothing)
{
    const QString marker = QStringLiteral("restore-unfinished.txt");
    const QString setAside = QStringLiteral("restore-unfinished-set-aside.txt");
    QString allNine;
    for (const store::DbFileInfo& info : store::dbFiles())
        allNine += QString::fromLatin1(info.fileName) + QStringLiteral("\t1\n");
    struct Case {
        const char* what;
        QString entries;  // after the first line
        QString removed;  // a database file taken away first
    };
    const Case cases[] = {
        {"a new job file to undo that nothing proves new", QStringLiteral("undo\nloaddata.mdb\t0\n"), QString()},
        {"a database that is not there", QStringLiteral("undo\nsettings.mdb\t1\nnames.mdb\t1\n"), QStringLiteral("names.mdb")},
        {"a file to finish that is not there", QStringLiteral("swap\nwbincust.mdb\t1\n"), QStringLiteral("wbincust.mdb")},
        {"a path out of the folder", QStringLiteral("undo\n../x\t0\n"), QString()},
        {"an absolute path", QStringLiteral("undo\n@ROOT@/x\t0\n"), QString()},
        {"a file that is no database", QStringLiteral("undo\nerror.log\t0\n"), QString()},
        {"another spelling of a database", QStringLiteral("undo\nLOADDATA.MDB\t0\n"), QString()},
        {"a flag that is neither 0 nor 1", QStringLiteral("undo\nloaddata.mdb\tno\n"), QString()},
        {"more entries than databases", QStringLiteral("swap\n") + allNine + QStringLiteral("loaddata.mdb\t1\n"), QString()},
        {"a phase the program never writes", QStringLiteral("redo\nloaddata.mdb\t1\n"), QString()},
        {"a marker longer than any the program writes", QStringLiteral("swap\nloaddata.mdb\t1\n") + QString(5000, QLatin1Char('\n')),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ombrelta::testing::TestDataFolder folder(QStringLiteral("data"));
        folder.install();
        const QString root = QDir(folder.path() + QStringLiteral("/..")).absolutePath();
        writeFile(QDir(root).filePath(QStringLiteral("x")), "a file outside the data folder");
        writeFile(folder.file(QStringLiteral("error.log")), "the log");
        // An old settings file kept aside: acting on the second case would put it back.
        ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("names.mdb")), folder.file(QStringLiteral("settings.mdb-before-restore"))));
        if (!c.removed.isEmpty())
            ASSERT_TRUE(QFile::remove(folder.file(c.removed)));
        ombrelta::testing::ScriptedUi ui;
        store::AppContext ctx(&ui);
        ctx.DataFolder = folder.path();
        ASSERT_TRUE(shell::PrepareDataFolder(ctx, ombrelta::testing::deliveredDir()));  // the help files
        const auto before = filesBelow(root, {marker, setAside});

        QString entries = c.entries;
        const QByteArray text = (QStringLiteral("Ombrelta restore\n") + entries.replace(QStringLiteral("@ROOT@"), root)).toUtf8();
        writeFile(folder.file(marker), text);
        ui.shown.clear();
        ASSERT_TRUE(shell::PrepareDataFolder(ctx, ombrelta::testing::deliveredDir()));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.lastText(), QStringLiteral("The data folder holds a note of an unfinished restore that does not match its "
                                                 "files. Nothing was changed; the note was set aside as ")
                                     + setAside + QStringLiteral("."));
        EXPECT_TRUE(filesBelow(root, {marker, setAside}) == before);
        EXPECT_FALSE(QFileInfo::exists(folder.file(marker)));
        EXPECT_EQ(ombrelta::testing::bytesOf(folder.file(setAside)), text);

        // Set aside, it is not read again.
        ui.shown.clear();
        ASSERT_TRUE(shell::PrepareDataFolder(ctx, ombrelta::testing::deliveredDir()));
        EXPECT_TRUE(ui.shown.empty());
    }
}

// A database that had no file when the restore began has nothing to take its restored file's
// place: undoing the restore keeps that file (or drops it while it still waits) and puts
// every other database's old file back, also when the undoing is cut off itself.
TEST(RestoreSwap, UndoingKeepsTheRestoredFileOfADatabaseThatHadNone)
{
    const QStringList names{QStringLiteral("wbincust.mdb"), QStringLiteral("settings.mdb")};
    for (int undoStop : {0, 1, 2}) {
        for (int stop = 1;; ++stop) {
            SCOPED_TRACE(QStringLiteral("stopped after step %1, the undoing after %2").arg(stop).arg(undoStop).toStdString());
            ombrelta::testing::TestDataFolder folder;
            placeOldAndRestored(folder, names);
            ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("wbincust.mdb"))));
            if (!runUntilStop(stop, [&] { EXPECT_TRUE(store::SwapInFiles(folder.path(), names)); }))
                break;
            const QString settingsWaiting = store::IncomingPath(folder.file(QStringLiteral("settings.mdb")));
            if (!QFileInfo::exists(settingsWaiting))
                break;  // from here on the restore is finished, not undone
            {
                QFile f(settingsWaiting);
                ASSERT_TRUE(f.resize(f.size() / 2));
            }
            const bool swappedIn = QFileInfo::exists(folder.file(QStringLiteral("wbincust.mdb")));
            if (undoStop > 0) {
                ombrelta::testing::ScriptedUi quiet;
                store::AppContext first(&quiet);
                first.DataFolder = folder.path();
                runUntilStop(undoStop, [&] { shell::PrepareDataFolder(first, ombrelta::testing::deliveredDir()); });
            }

            ombrelta::testing::ScriptedUi ui;
            store::AppContext ctx(&ui);
            ctx.DataFolder = folder.path();
            ASSERT_TRUE(shell::PrepareDataFolder(ctx, ombrelta::testing::deliveredDir()));
            EXPECT_EQ(markOf(folder.file(QStringLiteral("settings.mdb"))), QStringLiteral("old"));
            EXPECT_EQ(markOf(folder.file(QStringLiteral("wbincust.mdb"))),
                      swappedIn ? QStringLiteral("restored") : QStringLiteral("missing"));
            for (const auto& shown : ui.shown)
                EXPECT_TRUE(shown.text.contains(QStringLiteral("It has been undone"))) << shown.text;
            EXPECT_TRUE(QDir(folder.path())
                            .entryList({QStringLiteral("*-restoring"), QStringLiteral("*-before-restore"),
                                        QStringLiteral("restore-unfinished*")})
                            .isEmpty());
        }
    }
}

// A job file in an archive carries a trigger whose body never ends: the restore puts the job
// in place without it, and the restored job can be written.
TEST_F(RestoreTest, ATriggerOfARestoredJobFileIsRemoved)
{
    setMarker(QStringLiteral("archived job"));
    const QString job = snapshot(DbId::LoadData);
    {
        ombrelta::testing::RawConnection raw(job);
        ASSERT_EQ(raw.exec(QStringLiteral("CREATE TRIGGER endless AFTER INSERT ON Nodes BEGIN SELECT (%1); END")
                               .arg(ombrelta::testing::EndlessQuery())),
                  QString());
    }
    setMarker(QStringLiteral("live job"));
    auto w = browsed(archive({{job, QStringLiteral("loaddata.mdb")}}));
    w->vbtexport_Click(0);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Restore completed!"));
    EXPECT_EQ(marker(), QStringLiteral("archived job"));
    EXPECT_TRUE(ctx.DbLoadData.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")).isNull());
    {
        ombrelta::testing::StepBound bound(ctx.DbLoadData.connection());
        ASSERT_TRUE(bound.installed());
        EXPECT_NO_THROW(ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag, Name) VALUES ('after', 1, 'room', 'Room')")))
            << "the write ran a trigger of the restored file without end";
    }
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'after'")).toInt(), 1);
}
