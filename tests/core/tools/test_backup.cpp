/*
 * Drives the backup window as its buttons would and checks the archives, settings and database
 * files that result. The fixture opens the databases of a test data folder, fixes the clock and
 * supplies fakes for dialogs, messages and the secret store. A test queues paths and answers, sets
 * the window's fields and calls vbtexport_Click, where 0 backs up, 4 works the options panel and 6
 * saves the defaults. Paths and answers have to be queued before the click that uses them. Windows
 * made in one test share the databases and fakes, so a second window shows what the first one
 * saved.
 */
#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <sys/stat.h>

#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "job/OptionRows.h"
#include "store/Databases.h"
#include "store/UnfinishedWrite.h"
#include "tools/Archive.h"
#include "tools/Backup.h"
#include "support/ToolFakes.h"
#include "support/ScriptedUi.h"
#include "support/TestDataFolder.h"

using namespace ombrelta;
using namespace ombrelta::tools;
using ombrelta::store::MsgAnswer;

namespace {

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.install();
        ASSERT_TRUE(folder.open(ctx));
        // allOpen() queries bindata, so the table is built before a test can call it.
        store::RebuildBindata(ctx);
        ASSERT_TRUE(out.isValid());
        // A fixed clock makes the proposed names predictable: 7 March 2024, 9:05:04 gives
        // "03072024-090504", month first and each part padded with zeros.
        ctx.now = [] { return QDateTime(QDate(2024, 3, 7), QTime(9, 5, 4)); };
    }

    // Burning is neither offered nor given a burner here; the CD test adds both to its own copy.
    BackupServices services()
    {
        BackupServices s;
        s.dialogs = &dialogs;
        s.secrets = &secrets;
        return s;
    }
    // Form_Load reads the saved defaults into the fields, so it has to run before a test changes
    // them. A test also calls this again to see what an earlier window left behind.
    std::unique_ptr<BackupWindow> window()
    {
        auto w = std::make_unique<BackupWindow>(ctx, services());
        w->Form_Load();
        return w;
    }
    QString target(const QString& name) const { return out.filePath(name); }
    // Counts rows instead of looking for one, so that a save which adds a second row for the same
    // option is noticed.
    int optionRows(const QString& option)
    {
        return ctx.DbSettings
            .scalar(QStringLiteral("SELECT count(*) FROM settings WHERE Form='backup' AND Option=?"), {option})
            .toInt();
    }
    // Marks an encrypted entry with "*" and keeps the archive's order; an archive that cannot be
    // read gives an empty list.
    QStringList entries(const QString& archive)
    {
        QStringList list;
        for (const ArchiveEntry& e : ListArchive(archive).value_or(std::vector<ArchiveEntry>{}))
            list << e.name + (e.encrypted ? QStringLiteral("*") : QString());
        return list;
    }
    // The file's identity: a compaction puts a new file in its place.
    ino_t inode(const QString& name)
    {
        struct stat st {};
        ::stat(QFile::encodeName(folder.file(name)).constData(), &st);
        return st.st_ino;
    }
    bool allOpen()
    {
        for (const store::DbFileInfo& info : store::dbFiles()) {
            if (!ctx.db(info.id).isOpen())
                return false;
        }
        // An open flag alone does not show that a connection still answers, so one query is run as
        // well; a null result means that it failed.
        return !ctx.DbWeather.scalar(QStringLiteral("SELECT count(*) FROM bindata")).isNull();
    }
    // Gives the messages in the order shown, so a test can compare the whole sequence and notice
    // one too many.
    std::vector<QString> shownTexts() const
    {
        std::vector<QString> list;
        for (const auto& shown : ui.shown)
            list.push_back(shown.text);
        return list;
    }

    // Members are built in this order and destroyed in reverse. The context holds a pointer to ui,
    // so ui has to come before it and outlive it.
    ombrelta::testing::TestDataFolder folder;
    // Tests queue an answer where they need No or Cancel; several count on a question without a
    // queued answer being taken as Yes.
    ombrelta::testing::ScriptedUi ui;
    store::AppContext ctx{&ui};
    ombrelta::testing::FakeDialogs dialogs;
    ombrelta::testing::FakeSecrets secrets;
    QTemporaryDir out;
};

}  // namespace

TEST_F(BackupTest, TwoGroupsWithAPasswordMakeAnEncryptedArchiveThatVerifies)
{
    auto w = window();
    // The first box brings settings.mdb and names.mdb, the third loaddata.mdb, which makes the
    // three entries checked below.
    w->chkBackup = {true, false, true, false};
    w->chkPW = true;
    w->chkPW_Click();  // Yes to the warning empties the boxes
    // Filled in after the click, which empties both boxes. The second box repeats the first, and
    // the two have to match.
    w->txtPW = {QStringLiteral("x"), QStringLiteral("x")};
    dialogs.answers.push_back(target(QStringLiteral("jobs.tvk")));
    w->vbtexport_Click(0);

    EXPECT_EQ(entries(target(QStringLiteral("jobs.tvk"))), texts({"settings.mdb*", "names.mdb*", "loaddata.mdb*"}));
    EXPECT_TRUE(TestArchive(target(QStringLiteral("jobs.tvk")), QStringLiteral("x")).ok());
    EXPECT_EQ(ui.lastText(), QStringLiteral("Backup completed and verified successfully!"));
    EXPECT_TRUE(allOpen());
    EXPECT_FALSE(w->frameProgressVisible);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Select backup file location"));
    EXPECT_EQ(dialogs.requests[0].proposedName, QStringLiteral("03072024-090504"));
    // The folder of the chosen file is remembered, without the file name and with a slash at its
    // end.
    const auto lastloc = setup::FindOption(ctx.DbSettings, QStringLiteral("backup"), QStringLiteral("lastloc"));
    ASSERT_TRUE(lastloc);
    EXPECT_EQ(lastloc->value1.toString(), QDir(out.path()).absolutePath() + QStringLiteral("/"));
}

// Every backup is written under a name ending in ".tvk", which the restore's own filter lists
// it by; a name keeps every character it was given, its periods too: "Acme Heating Co. LLC"
// proposes "AcmeHeatingCo.LLC-...", whose "LLC-..." is no extension. A name that already ends in
// ".tvk", in any case, is not given a second one (the open dialog's filters match without regard
// to case, as the entry list here does). The overwrite question asks about the file that would
// be written.
TEST_F(BackupTest, EveryBackupEndsInTheBackupsOwnExtension)
{
    EXPECT_EQ(ProposedArchiveName(QStringLiteral("Acme Heating Co. LLC"), ctx.now()), QStringLiteral("AcmeHeatingCo.LLC-03072024-090504"));
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"backup4", "backup4.tvk"},
        {"AcmeHeatingCo.LLC-03072024-090504", "AcmeHeatingCo.LLC-03072024-090504.tvk"},
        {"Smith & Co.", "Smith & Co..tvk"},
        {"v1.2.3", "v1.2.3.tvk"},
        {"copy.zip", "copy.zip.tvk"},
        {"jobs.tvk", "jobs.tvk"},
        {"JOBS2.TVK", "JOBS2.TVK"},
        {"office.Tvk", "office.Tvk"},
        {"tvk", "tvk.tvk"},
        {"march.tvk.old", "march.tvk.old.tvk"},
        {"mytvk", "mytvk.tvk"},
        {".tvk.", ".tvk..tvk"},
    };
    // The filter alternates descriptions and pattern lists between "|" signs, with ";" between
    // patterns. Section 1 is the first pattern list: "Text|*.a;*.b" would give "*.a" and "*.b".
    const QStringList restoreDefault = RestoreFilter().section(QLatin1Char('|'), 1, 1).split(QLatin1Char(';'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        QDir folder(out.path());
        // The folder is emptied before each case, so that the listing afterwards can be compared
        // with exactly one name. Hidden files are included because ".tvk..tvk" begins with a
        // period.
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            folder.remove(name);
        ui.shown.clear();
        dialogs.answers = {target(QString::fromUtf8(c.chosen))};
        window()->vbtexport_Click(0);
        EXPECT_EQ(shownTexts(), std::vector<QString>{QStringLiteral("Backup completed and verified successfully!")});
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromUtf8(c.written)});
        EXPECT_EQ(folder.entryList(restoreDefault, QDir::Files | QDir::Hidden),
                  QStringList{QString::fromUtf8(c.written)});
        EXPECT_TRUE(TestArchive(target(QString::fromUtf8(c.written)), QString()).ok());
    }

    ui.shown.clear();
    // The last case left ".tvk..tvk" in the folder. Choosing ".tvk." has to ask about that file,
    // though none is named ".tvk." itself; No brings the dialog back, and the second path is
    // taken.
    dialogs.answers = {target(QStringLiteral(".tvk.")), target(QStringLiteral("other.tvk"))};
    ui.answer(MsgAnswer::No);
    window()->vbtexport_Click(0);
    EXPECT_EQ(shownTexts(), (std::vector<QString>{QStringLiteral("Would you like to overwrite the existing file?"),
                                                  QStringLiteral("Backup completed and verified successfully!")}));
    EXPECT_TRUE(QFileInfo::exists(target(QStringLiteral("other.tvk"))));
}

TEST_F(BackupTest, NothingIsCompactedOrWrittenUntilAnArchiveIsChosen)
{
    // Compacting would put a new file under this name, so an unchanged inode at the end shows that
    // the job file was left alone.
    const ino_t before = inode(QStringLiteral("loaddata.mdb"));
    {
        SCOPED_TRACE("no group ticked");
        auto w = window();
        w->chkBackup.fill(false);
        w->vbtexport_Click(0);
        EXPECT_EQ(ui.lastText(), QStringLiteral("You must select at least one item to back up!"));
        EXPECT_TRUE(dialogs.requests.empty());
    }
    {
        SCOPED_TRACE("cancel in the dialog");
        ui.shown.clear();
        // No path is queued, so the dialog counts as cancelled: it was shown once, and no message
        // follows.
        window()->vbtexport_Click(0);
        EXPECT_EQ(dialogs.requests.size(), 1u);
        EXPECT_TRUE(ui.shown.empty());
    }
    QFile old(target(QStringLiteral("old.tvk")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old archive");
    old.close();
    {
        SCOPED_TRACE("No, then Cancel at the overwrite question");
        dialogs.requests.clear();
        // The path is queued twice because No returns to the dialog while Cancel gives up the
        // backup, which makes two requests in all.
        dialogs.answers = {target(QStringLiteral("old.tvk")), target(QStringLiteral("old.tvk"))};
        ui.answer(MsgAnswer::No);
        ui.answer(MsgAnswer::Cancel);
        window()->vbtexport_Click(0);
        EXPECT_EQ(dialogs.requests.size(), 2u);
    }
    // The last folder is stored for a backup that goes ahead, not for a path that was chosen and
    // then dropped.
    EXPECT_EQ(optionRows(QStringLiteral("lastloc")), 0);
    EXPECT_EQ(inode(QStringLiteral("loaddata.mdb")), before);
    QFile check(target(QStringLiteral("old.tvk")));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("old archive"));
    EXPECT_TRUE(allOpen());
}

TEST_F(BackupTest, AFailedWriteKeepsTheOldArchiveAndReopensTheDatabases)
{
    QFile old(target(QStringLiteral("old.tvk")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old archive");
    old.close();
    // Something in the way of the archive's temporary file.
    ASSERT_TRUE(QDir().mkpath(target(QStringLiteral("old.tvk.partial/x"))));
    dialogs.answers.push_back(target(QStringLiteral("old.tvk")));
    // Agreeing to overwrite takes the backup past the question, so that it fails in the write
    // itself.
    ui.answer(MsgAnswer::Yes);
    window()->vbtexport_Click(0);

    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Backup creation error.\r\nError number: ")));
    QFile log(folder.file(QStringLiteral("error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Form: frmBackup - Procedure: vbtexport_Click(0)"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old archive"));
    EXPECT_TRUE(allOpen());
}

TEST_F(BackupTest, TheProposedNameDropsWhatFileNamesCannotHold)
{
    const QDateTime when(QDate(2024, 12, 31), QTime(23, 59, 58));
    // Spaces go along with the forbidden characters, so "A/B: Co" becomes "ABCo", while "&" stays.
    // When nothing is left of the name, the dash before the date goes too.
    const std::pair<const char*, const char*> cases[] = {
        {"A/B: Co", "ABCo-12312024-235958"},
        {"", "12312024-235958"},
        {" ?* :", "12312024-235958"},
        {"Heat *&* Air?<>|\"\\", "Heat&Air-12312024-235958"},
    };
    for (const auto& [company, expected] : cases) {
        SCOPED_TRACE(company);
        EXPECT_EQ(ProposedArchiveName(QString::fromUtf8(company), when), QString::fromUtf8(expected));
    }
}

// A company name longer than a file name may be is cut, at a whole character, so that the
// proposed name with the date, the time and ".tvk" after it takes no more bytes in UTF-8 than an
// archive may have, which leaves the names of its writing within the file system's 255: 220
// bytes are left for the company's part.
TEST_F(BackupTest, ALongCompanyNameIsCutSoThatTheFileNameFits)
{
    const QDateTime when(QDate(2024, 12, 31), QTime(23, 59, 58));
    // The stamp takes 16 bytes and ".tvk" four, so 220 bytes of company name make a file name of
    // 240.
    const QString stamp = QStringLiteral("-12312024-235958");
    const QString e = QStringLiteral("\u00e9");               // two bytes
    const QString accented = QStringLiteral("e\u0301");       // a letter and its accent, three bytes
    const QString house = QStringLiteral("\U0001F3E0");       // four bytes, two UTF-16 units
    // The kept part is counted in bytes: 110 two-byte letters or 55 four-byte characters fill the
    // 220. Of the accented letters 73 fit, in 219 bytes; the byte left over would hold a bare "e",
    // which must not be split from its accent.
    const struct {
        const char* name;
        QString company;
        QString kept;
    } cases[] = {
        {"220 letters, kept whole", QString(220, QLatin1Char('A')), QString(220, QLatin1Char('A'))},
        {"252 letters", QString(252, QLatin1Char('A')), QString(220, QLatin1Char('A'))},
        {"323 letters", QString(323, QLatin1Char('B')), QString(220, QLatin1Char('B'))},
        {"300 characters that fit once their spaces go", QStringLiteral("Ab ").repeated(100), QStringLiteral("Ab").repeated(100)},
        {"two-byte letters", e.repeated(200), e.repeated(110)},
        {"letters with their accents", accented.repeated(100), accented.repeated(73)},
        {"four-byte characters", house.repeated(100), house.repeated(55)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString proposed = ProposedArchiveName(c.company, when);
        EXPECT_EQ(proposed, c.kept + stamp);
        // The limit applies to the name as written, so ".tvk" is put on before the bytes are
        // counted.
        EXPECT_LE(BackupArchivePath(proposed).toUtf8().size(), LongestArchiveFileName());
    }
}

TEST_F(BackupTest, SaveDefaultKeepsOneRowEachAndThePasswordOnlyInTheSecretStore)
{
    auto w = window();
    w->chkPW = true;
    w->chkPW_Click();
    w->txtPW = {QStringLiteral("pw"), QStringLiteral("pw")};
    w->chkVerify = false;
    w->vbtexport_Click(6);
    // Saved a second time on purpose: the rows have to be replaced, so the counts below stay at
    // one.
    w->vbtexport_Click(6);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Saved."));
    for (const char* option : {"span", "verify", "saveto"})
        EXPECT_EQ(optionRows(QString::fromLatin1(option)), 1) << option;
    EXPECT_EQ(optionRows(QStringLiteral("password")), 0);
    EXPECT_EQ(secrets.values[BackupPasswordKey()], QStringLiteral("pw"));

    // A new window has nothing but the stored defaults to go by, so these checks cover the reading
    // as well as the saving.
    auto reopened = window();
    EXPECT_TRUE(reopened->chkPW);
    EXPECT_EQ(reopened->txtPW[0], QStringLiteral("pw"));
    EXPECT_TRUE(reopened->txtPWMasked[0]);
    EXPECT_FALSE(reopened->chkVerify);

    // Saving with protection off has to remove the password from the secret store, not just stop
    // using it.
    reopened->chkPW = false;
    reopened->chkPW_Click();
    reopened->vbtexport_Click(6);
    EXPECT_TRUE(secrets.values.empty());
    auto third = window();
    EXPECT_FALSE(third->chkPW);
    // With protection off, both boxes show the word "disabled" in place of a password.
    EXPECT_EQ(third->txtPW[0], QStringLiteral("disabled"));
    EXPECT_EQ(third->txtPW[1], QStringLiteral("disabled"));
}

// Without a secret store the password is kept nowhere, but protection stays the saved
// default: the window opens with it on and empty boxes, and each backup asks for the password
// before it writes anything, never going out unprotected.
TEST_F(BackupTest, WithoutASecretStoreProtectionStaysTheDefaultAndEachBackupAsksForThePassword)
{
    const QString password = QStringLiteral("Sekrit-4kq9");
    secrets.available = false;
    auto w = window();
    w->chkPW = true;
    w->chkPW_Click();
    w->txtPW = {password, password};
    w->vbtexport_Click(6);
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Saved, with password protection on, but not the password itself")))
        << ui.lastText().toStdString();
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Each backup will ask for the password.")));
    EXPECT_EQ(optionRows(QStringLiteral("saveto")), 1);
    EXPECT_EQ(optionRows(QStringLiteral("password")), 0);
    // The raw bytes are searched because SQLite can leave deleted content in the file after no row
    // holds it any more.
    EXPECT_FALSE(ombrelta::testing::bytesOf(folder.file(QStringLiteral("settings.mdb"))).contains(password.toUtf8()));

    // Two rounds show that a password typed for one backup is not kept for the next, which has to
    // ask again.
    for (int backup = 1; backup <= 2; ++backup) {
        SCOPED_TRACE(backup);
        auto next = window();
        EXPECT_TRUE(next->chkPW);
        EXPECT_TRUE(next->passwordEnabled);
        EXPECT_EQ(next->txtPW[0], QString());
        EXPECT_TRUE(next->txtPWMasked[0]);
        next->chkBackup = {true, false, true, false};
        dialogs.requests.clear();
        // The refused click below shows no dialog, so this path stays queued and is used by the
        // second click, once the password is typed.
        dialogs.answers = {target(QStringLiteral("b%1.tvk").arg(backup))};
        next->vbtexport_Click(0);
        EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Password protection is on: type the password")))
            << ui.lastText().toStdString();
        // The options panel is opened by the refusal, so that the password boxes are in view.
        EXPECT_TRUE(next->optionsDown);
        EXPECT_TRUE(dialogs.requests.empty());
        EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("b%1.tvk").arg(backup))));

        next->txtPW = {password, password};
        next->vbtexport_Click(0);
        EXPECT_EQ(entries(target(QStringLiteral("b%1.tvk").arg(backup))),
                  texts({"settings.mdb*", "names.mdb*", "loaddata.mdb*"}));
        EXPECT_TRUE(TestArchive(target(QStringLiteral("b%1.tvk").arg(backup)), password).ok());
    }

    // Protection cleared and saved: the next window opens without it, and backs up plainly.
    auto cleared = window();
    cleared->chkPW = false;
    cleared->chkPW_Click();
    cleared->vbtexport_Click(6);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Saved."));
    EXPECT_FALSE(window()->chkPW);
}

// A default password that an earlier version kept in the settings in plain text leaves the
// settings file, bytes and all, whether or not a secret store takes it. With a store the
// window shows it as the saved default; without one the user is told once, and the window
// opens with protection on and empty boxes, asking for it.
TEST_F(BackupTest, APlainTextPasswordOfAnEarlierVersionLeavesTheSettings)
{
    const QString password = QStringLiteral("Sekrit-7f3q");
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available);
        secrets.available = available;
        secrets.values.clear();
        ui.shown.clear();
        // Clears what the pass before saved, so that the planted password is the one backup
        // setting in the file.
        ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings WHERE Form='backup'"));
        setup::AddOption(ctx.DbSettings, QStringLiteral("backup"), QStringLiteral("password"), password);
        // The password has to be found in the file first, or its absence later would prove
        // nothing.
        ASSERT_TRUE(ombrelta::testing::bytesOf(folder.file(QStringLiteral("settings.mdb"))).contains(password.toUtf8()));
        auto w = window();
        // Opening the window is enough to move the password out; no button has been clicked yet.
        EXPECT_EQ(optionRows(QStringLiteral("password")), 0);
        EXPECT_FALSE(ombrelta::testing::bytesOf(folder.file(QStringLiteral("settings.mdb"))).contains(password.toUtf8()));
        EXPECT_TRUE(w->chkPW);
        EXPECT_TRUE(w->passwordEnabled);
        EXPECT_TRUE(w->txtPWMasked[0]);
        if (available) {
            EXPECT_EQ(secrets.values[BackupPasswordKey()], password);
            EXPECT_EQ(w->txtPW[0], password);
            EXPECT_TRUE(ui.shown.empty());
        } else {
            EXPECT_EQ(w->txtPW[0], QString());
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_TRUE(ui.lastText().contains(QStringLiteral("the Backup window will ask for it at the next backup")))
                << ui.lastText().toStdString();
            // Asked again at each opening, and told no more, until the defaults are saved.
            EXPECT_TRUE(window()->chkPW);
            EXPECT_EQ(ui.shown.size(), 1u);
            // ... and asked for by the backup itself, which writes nothing without it.
            dialogs.answers = {target(QStringLiteral("asked.tvk"))};
            w->vbtexport_Click(0);
            EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Password protection is on"))) << ui.lastText().toStdString();
            EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("asked.tvk"))));
            // The refused backup did not reach the dialog, so its path is still queued and is
            // dropped here.
            dialogs.answers.clear();
            w->chkPW = false;
            w->chkPW_Click();
            // Saving with protection off settles the matter: the next window opens without it.
            w->vbtexport_Click(6);
            EXPECT_FALSE(window()->chkPW);
        }
    }
}

// The exit keeps copies of the settings in Backup and, one generation back, in
// Backup/previous. A plain-text password that leaves the settings leaves both copies too,
// bytes and all, also where an earlier start took it from the settings and the copies kept
// it. Every other row of the copies stays, and so do their modes and the times they were
// made, which the start shows when it offers one.
TEST_F(BackupTest, APlainTextPasswordLeavesTheExitsCopiesOfTheSettings)
{
    const QString password = QStringLiteral("Sekrit-7f3q");
    const QString copies[] = {store::BackupCopyPath(ctx, store::DbId::Settings),
                              store::PreviousBackupCopyPath(ctx, store::DbId::Settings)};
    // Lists the rows as "Form/Option=value" in rowid order, so a changed order is noticed too. A
    // copy that cannot be opened gives no rows, and the size check below then fails, as 0 + 1 is
    // not 0.
    const auto rowsOf = [](const QString& path) {
        store::Database db(store::DbId::Settings, QStringLiteral("settings-copy-rows"));
        QStringList rows;
        if (db.open(path, true)) {
            for (const QSqlRecord& r : db.records(QStringLiteral("SELECT Form, Option, value1 FROM settings ORDER BY rowid")))
                rows << r.value(0).toString() + QLatin1Char('/') + r.value(1).toString() + QLatin1Char('=') + r.value(2).toString();
        }
        return rows;
    };
    for (const bool takenEarlier : {false, true}) {
        SCOPED_TRACE(takenEarlier ? "taken from the settings by an earlier start" : "still in the settings");
        ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings WHERE Form='backup'"));
        // An ordinary row beside the password, which has to survive the removal.
        setup::AddOption(ctx.DbSettings, QStringLiteral("backup"), QStringLiteral("verify"), QStringLiteral("1"));
        setup::AddOption(ctx.DbSettings, QStringLiteral("backup"), QStringLiteral("password"), password);
        const QString live = folder.file(QStringLiteral("settings.mdb"));
        // A time well in the past, so that rewriting a copy without restoring its time would show.
        const QDateTime made(QDate(2024, 3, 1), QTime(8, 0));
        std::map<QString, QStringList> kept;
        for (const QString& copy : copies) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(live, copy));
            QFile file(copy);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(made, QFileDevice::FileModificationTime));
            file.close();
            ASSERT_TRUE(ombrelta::testing::bytesOf(copy).contains(password.toUtf8()));
            // Keeps the rows that do not begin with "backup/password=". The next check makes sure
            // that exactly one row was left out.
            kept[copy] = rowsOf(copy).filter(QRegularExpression(QStringLiteral("^(?!backup/password=)")));
            ASSERT_EQ(kept[copy].size() + 1, rowsOf(copy).size());
        }
        // The older copy read-only, as an earlier version left its copies.
        const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // Set after the file time, since the file had to be opened for writing to change that.
        ASSERT_TRUE(QFile::setPermissions(copies[1], readOnly));
        // Read back instead of reusing readOnly, because Qt also reports the current user's own
        // permissions, which were not in the value set.
        const QFileDevice::Permissions olderMode = QFile::permissions(copies[1]);
        if (takenEarlier)
            MoveStoredPasswordToSecrets(ctx, secrets);
        MoveStoredPasswordToSecrets(ctx, secrets);

        EXPECT_EQ(secrets.values[BackupPasswordKey()], password);
        for (const QString& copy : copies) {
            SCOPED_TRACE(copy.toStdString());
            EXPECT_FALSE(ombrelta::testing::bytesOf(copy).contains(password.toUtf8()));
            EXPECT_TRUE(store::FileChecksOut(copy));
            EXPECT_EQ(rowsOf(copy), kept[copy]);
            EXPECT_EQ(QFileInfo(copy).lastModified(), made);
            // Changing a row through SQLite can make a journal beside the file; none may stay next
            // to a copy.
            EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-journal")));
        }
        EXPECT_EQ(QFile::permissions(copies[1]), olderMode);
        // Gives the owner write permission back before the next pass replaces the copy.
        QFile::setPermissions(copies[1], readOnly | QFileDevice::WriteOwner);
    }
}

// A job file kept read-only is worked on in a copy in memory. A backup keeps that copy, with
// the work of the session. The archive holds the file as the database engine reads it: a
// journal left beside it by a program ended inside a write is undone, in the archived copy
// only; the file and the journal stay as they were.
TEST_F(BackupTest, AReadOnlyJobFileKeepsTheSessionsWorkAndIsArchivedAsTheEngineReadsIt)
{
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    const QString journal = path + QStringLiteral("-journal");
    // The connection is closed first, so that the file and journal are prepared without it and
    // read afresh by the OpenDB below.
    ctx.DbLoadData.close();
    QByteArray committed;
    // Fills committed with the bytes that the file has once the unfinished write is undone; the
    // archived copy is compared with them at the end.
    ombrelta::testing::leaveJournal(path, ombrelta::testing::JournalLeft::ByAnUnfinishedWrite, &committed);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Taken before the file is opened again, so the later comparison covers the opening as well as
    // the backup.
    const QByteArray fileHeld = ombrelta::testing::bytesOf(path);
    const QByteArray journalHeld = ombrelta::testing::bytesOf(journal);
    ASSERT_EQ(store::OpenDB(ctx, ctx.DbLoadData, path, QString()), store::OpenResult::Opened);
    ASSERT_TRUE(store::HoldsCopyInMemory(ctx.DbLoadData));
    // This row exists in the memory copy alone. It has to be there after the backup, but is in
    // neither the file on disk nor the archive.
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag, Name) VALUES ('working', 1, 'room', 'Work')"));
    const auto working = [&] {
        return ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job='working'")).toInt();
    };
    const int rows = working();
    ASSERT_GT(rows, 0);

    auto w = window();
    // The third box alone gives an archive with one entry, which is extracted below as the job
    // file.
    w->chkBackup = {false, false, true, false};
    dialogs.answers.push_back(target(QStringLiteral("job.tvk")));
    w->vbtexport_Click(0);

    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Backup completed"))) << ui.lastText().toStdString();
    EXPECT_TRUE(store::HoldsCopyInMemory(ctx.DbLoadData));
    EXPECT_EQ(working(), rows);
    EXPECT_EQ(ombrelta::testing::bytesOf(path), fileHeld);
    EXPECT_EQ(ombrelta::testing::bytesOf(journal), journalHeld);
    const auto listed = ListArchive(target(QStringLiteral("job.tvk")));
    ASSERT_TRUE(listed && listed->size() == 1u);
    const QString archived = out.filePath(QStringLiteral("archived-loaddata.mdb"));
    ASSERT_TRUE(ExtractEntry(target(QStringLiteral("job.tvk")), listed->front(), QString(), archived).ok());
    // Compared inside EXPECT_TRUE, so that a difference does not print the bytes of two whole
    // files.
    EXPECT_TRUE(ombrelta::testing::bytesOf(archived) == committed) << "the archive holds the file as the engine settles it";
}

TEST_F(BackupTest, PasswordRulesOfTheOptionsPanel)
{
    auto w = window();
    EXPECT_FALSE(w->chkSpan);
    EXPECT_FALSE(w->optSave1Enabled);
    w->chkPW = true;
    // Declining the warning has to undo the tick and leave the boxes marked as disabled.
    ui.answer(MsgAnswer::No);
    w->chkPW_Click();
    EXPECT_FALSE(w->chkPW);
    EXPECT_EQ(w->txtPW[0], QStringLiteral("disabled"));

    w->chkPW = true;
    w->chkPW_Click();
    EXPECT_TRUE(w->passwordEnabled);
    EXPECT_EQ(w->txtPW[0], QString());
    // The second box stays empty, which counts as a mismatch.
    w->txtPW[0] = QStringLiteral("only one");
    w->optionsDown = true;
    w->vbtexport_Click(4);
    // The field is set before the click, as pressing the button would. Closing the panel is
    // refused while the passwords differ, so it has to be down again afterwards.
    w->optionsDown = false;
    w->vbtexport_Click(4);
    EXPECT_TRUE(w->optionsDown);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Error: passwords do not match. Please correct or disable them."));

    ui.shown.clear();
    w->vbtexport_Click(6);
    EXPECT_EQ(ui.lastText(),
              QStringLiteral("Error: supplied passwords do not match. Please correct them or disable password protection."));
    // The refusal comes before the saving, so no row of the defaults is written.
    EXPECT_EQ(optionRows(QStringLiteral("saveto")), 0);
}

TEST_F(BackupTest, TheCdLocationStagesBurnsAndVerifiesFromTheDisc)
{
    QTemporaryDir staging;
    QTemporaryDir disc;
    std::vector<QString> calls;
    BackupServices s = services();
    s.cdBurningOffered = true;
    // The fake gets one folder for staging and one for the disc, and logs its calls in a list that
    // outlives the windows.
    s.makeBurner = [&] { return std::make_unique<ombrelta::testing::FakeBurner>(staging.path(), disc.path(), &calls); };
    // No dialog is used for a CD: the archive takes the proposed name, which the fixed clock makes
    // known here.
    const QString staged = QDir(staging.path()).filePath(QStringLiteral("03072024-090504.tvk"));
    {
        SCOPED_TRACE("No to the burn question");
        BackupWindow w(ctx, s);
        w.Form_Load();
        w.optSave_Click(1);
        EXPECT_FALSE(w.chkSpan);
        ui.answer(MsgAnswer::No);
        w.vbtexport_Click(0);
        EXPECT_EQ(shownTexts(), (std::vector<QString>{QStringLiteral("Did the Windows XP CD Burning Wizard burn and eject the CD?"),
                                                 QStringLiteral("Warning: files not burned to CD successfully!")}));
        // A burn that did not succeed must not leave its staged archive behind.
        EXPECT_FALSE(QFileInfo::exists(staged));
        EXPECT_TRUE(allOpen());
    }
    {
        SCOPED_TRACE("Yes, then verified from the disc");
        ui.shown.clear();
        // The first part logged its calls in the same list, and the order below is compared as a
        // whole.
        calls.clear();
        BackupWindow w(ctx, s);
        w.Form_Load();
        w.optSave_Click(1);
        w.vbtexport_Click(0);
        EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("Initialise"), QStringLiteral("HasRecordableDrive"),
                                               QStringLiteral("Burn")}));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Backup completed and verified successfully!"));
        // After the burn the path points at the disc, so the verification reads the burned archive
        // and not the staged one.
        EXPECT_EQ(w.archivePath(), disc.path() + QStringLiteral("/03072024-090504.tvk"));
    }
    {
        SCOPED_TRACE("no recorder");
        ui.shown.clear();
        // An empty disc path makes the fake report no recordable drive. The backup then ends with
        // that one message and no question about burning.
        s.makeBurner = [&] { return std::make_unique<ombrelta::testing::FakeBurner>(staging.path(), QString(), &calls); };
        BackupWindow w(ctx, s);
        w.Form_Load();
        w.optSave_Click(1);
        w.vbtexport_Click(0);
        EXPECT_EQ(shownTexts(), std::vector<QString>{QStringLiteral("Error: No Recordable Drive found.")});
    }
}

TEST_F(BackupTest, WithoutABurningServiceTheCdLocationIsOffNorCanItRun)
{
    auto w = window();
    EXPECT_FALSE(w->optSave1Enabled);
    EXPECT_EQ(w->optSave, 0);
    w->optSave = 1;  // as a stored "xpcdburn" default would have chosen
    // The stored choice gets past the disabled option, so the click itself has to cope with there
    // being no burner: it reports the failure and leaves the databases open.
    w->vbtexport_Click(0);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_NE(ui.lastText().indexOf(QStringLiteral("Failed to instantiate CDBurn implementation")), -1);
    EXPECT_TRUE(allOpen());
}
