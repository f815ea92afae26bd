/*
 * Drives the restore window with simulated clicks and keys against a newly opened data folder,
 * then checks its messages, its controls and what the databases hold. Most tests build an archive
 * from copies of the live settings and names databases; the job number test makes one with the
 * backup window instead. The archive's path is queued in a fake file dialog, and a click on the
 * browse button takes it from there. A restore runs inside the click that starts it, so its
 * results can be checked on the next line, and a test that must act in the middle of one needs a
 * timer.
 */
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "shell/WindowConventions.h"
#include "store/Databases.h"
#include "support/OpenedDataFolder.h"
#include "support/WidgetLayout.h"
#include "support/ToolFakes.h"
#include "tools/Archive.h"
#include "tools/RestoreDialog.h"
#include "tools/BackupDialog.h"
#include "shell/MainWindow.h"
#include "tools/ToolDialogs.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::RestoreDialog;

namespace {

// Lets the window's events through where the restore allows it, as the program's own does.
class EventsUi : public ombrelta::testing::ScriptedUi {
public:
    // The cancel test acts from a timer, which fires only when the event queue runs. The restore
    // runs inside a mouse click, so this call is what gives the timer its turn between two
    // entries.
    void processEvents() override { QCoreApplication::processEvents(); }
};

}  // namespace

class TstRestore : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    // Answers the file dialogs from a queue and records what was asked of them. Queue the path
    // before the click that opens the dialog, since the click does not return in between.
    ombrelta::testing::FakeDialogs m_dialogs;
    // Made once with the test object, not once for each test, so files written by one test are
    // still there in the next. The folder goes with the object at the end of the run.
    QTemporaryDir m_out;

    // Writes an archive of the current settings and names databases and returns its path, or an
    // empty string when the writing failed. An empty password gives an archive that the window
    // reports as not protected. The copies are taken at the time of the call, so rows added later
    // are not in it.
    QString archive(const QString& password)
    {
        const QString names = m_out.filePath(QStringLiteral("names-copy.mdb"));
        // VACUUM INTO refuses a target that already holds data, and a copy from an earlier test
        // may still be in the shared folder.
        QFile::remove(names);
        // This gives a complete copy of a database that stays open, with no need to close it
        // first.
        m_data->ctx.DbNames.exec(QStringLiteral("VACUUM main INTO ?"), {names});
        const QString settings = m_out.filePath(QStringLiteral("settings-copy.mdb"));
        QFile::remove(settings);
        m_data->ctx.DbSettings.exec(QStringLiteral("VACUUM main INTO ?"), {settings});
        const QString path = m_out.filePath(QStringLiteral("Smith & Co.tvk"));
        // Each pair is the file on disk and the name it gets inside the archive. Two entries make
        // the progress text read "1 of 2 completed." after the first, which the cancel test waits
        // for.
        const bool ok = ombrelta::tools::WriteArchive(
                            path, {{settings, QStringLiteral("\\settings.mdb")}, {names, QStringLiteral("\\names.mdb")}}, password)
                            .ok();
        return ok ? path : QString();
    }
    // Picks one button of the array by its index, or null if there is none. In the restore window
    // 0 starts the restore, 1 closes the window, 2 checks the groups, 3 clears them and 4 browses
    // for a file; in the backup window 0 starts the backup.
    static QPushButton* button(QWidget& w, int index)
    {
        return w.findChild<QPushButton*>(ArrayName(QStringLiteral("vbtexport"), index));
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        // When a check fails in init, Qt Test skips the test function itself but still calls
        // cleanup.
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(m_data->ctx);
        // Drops answers left unused and requests recorded by the test before. The browse test
        // reads its filter from requests.at(0), which is right only if the list starts empty.
        m_dialogs = {};
    }
    // The windows are locals of the test functions, so they are gone by now and none is left using
    // the context that is destroyed here.
    void cleanup() { m_data.reset(); }

    void browseOffersTheGroupsFoundAndAsksForThePassword()
    {
        RestoreDialog dialog(m_data->ctx, &m_dialogs);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Ombrelta - Restore"));
        // Nothing can be restored until a file is chosen: the button and the file label both start
        // disabled and come alive after the browse.
        QVERIFY(!button(dialog, 0)->isEnabled());
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("lblFile"))->isEnabled());

        m_dialogs.answers.push_back(archive(QStringLiteral("pw")));
        QTest::mouseClick(button(dialog, 4), Qt::LeftButton);
        // The file dialog lists backups and zip archives together, and every file on request.
        QCOMPARE(ombrelta::gui::ToolkitFilter(m_dialogs.requests.at(0).filter),
                 QStringLiteral("Backup Files (*.tvk *.zip);;ZIP Files (*.zip);;All Files (*)"));
        // A plain-text label: the ampersand shows as it is in the name.
        auto* file = dialog.findChild<QLabel*>(QStringLiteral("lblFile"));
        QCOMPARE(file->text(), QStringLiteral("Smith & Co.tvk"));
        QCOMPARE(file->textFormat(), Qt::PlainText);
        // The archive holds only the settings and names databases, and together they make up the
        // first group. The other three have no file in it, so they are neither enabled nor
        // checked.
        const bool offered[] = {true, false, false, false};
        for (int i = 0; i < 4; ++i) {
            auto* box = dialog.findChild<QCheckBox*>(ArrayName(QStringLiteral("chkBackup"), i));
            QCOMPARE(box->isEnabled(), offered[i]);
            QCOMPARE(box->isChecked(), offered[i]);
        }
        QVERIFY(button(dialog, 0)->isEnabled());
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblPW"))->text(), QStringLiteral("File is password protected."));
        auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("txtPWBox"));
        QVERIFY(password->isEnabled());
        // The password box is red while a protected archive is chosen and nothing is typed. Typing
        // takes the red away whether or not the password is right; that is found out only by the
        // restore.
        QCOMPARE(password->palette().color(QPalette::Base), QColor(192, 0, 0));
        QTest::keyClicks(password, QStringLiteral("bad"));
        QVERIFY(password->palette().color(QPalette::Base) != QColor(192, 0, 0));

        QTest::mouseClick(button(dialog, 0), Qt::LeftButton);
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Error: the password provided is not correct. Aborting restore."));
        // After a wrong password the window must be ready for another try, with the progress panel
        // gone and the settings still open.
        QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("frameProgress"))->isVisible());
        QVERIFY(m_data->ctx.DbSettings.isOpen());

        // keyClicks adds to what the box holds, so without this the second try would be "badpw".
        password->clear();
        QTest::keyClicks(password, QStringLiteral("pw"));
        QTest::mouseClick(button(dialog, 0), Qt::LeftButton);
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Restore completed!"));
        // A restore replaces the files behind these two connections, so both must be open again
        // when it ends.
        QVERIFY(m_data->ctx.DbSettings.isOpen() && m_data->ctx.DbNames.isOpen());
    }

    void selectAllChecksOnlyTheGroupsOffered()
    {
        RestoreDialog dialog(m_data->ctx, &m_dialogs);
        m_dialogs.answers.push_back(archive(QString()));
        QTest::mouseClick(button(dialog, 4), Qt::LeftButton);
        // Browsing has already checked the first group. Clearing it first makes sure that the
        // check found further down was set by button 2 and not left over from the browse.
        QTest::mouseClick(button(dialog, 3), Qt::LeftButton);
        QVERIFY(!dialog.findChild<QCheckBox*>(QStringLiteral("chkBackup(0)"))->isChecked());
        QTest::mouseClick(button(dialog, 2), Qt::LeftButton);
        QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("chkBackup(0)"))->isChecked());
        // The archive has no file for this group, so button 2 must pass it over.
        QVERIFY(!dialog.findChild<QCheckBox*>(QStringLiteral("chkBackup(2)"))->isChecked());
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblPW"))->text(), QStringLiteral("File is not password protected."));
        QVERIFY(!dialog.findChild<QLineEdit*>(QStringLiteral("txtPWBox"))->isEnabled());
    }

    void cancelBetweenEntriesReplacesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel clicked") << false;
        QTest::newRow("Escape pressed") << true;
    }
    // Cancel, clicked once the first of the two files is extracted (or Escape pressed then):
    // the restore stops before the second, says so, and every database keeps its file; the
    // window stays open.
    void cancelBetweenEntriesReplacesNothing()
    {
        QFETCH(bool, escape);
        EventsUi ui;
        // The restore runs its events through the context's message interface, so the one that
        // really processes them has to be in place before the restore starts.
        m_data->ctx.setUi(&ui);
        // The archive is made before the marked row is inserted, so its copy of the settings lacks
        // the row. Reading "live" afterwards means the settings file was kept; reading nothing
        // means it was replaced.
        const QString path = archive(QString());
        m_data->ctx.DbSettings.exec(QStringLiteral("INSERT INTO settings (Form, Option, value1) VALUES ('test', 'mark', 'live')"));
        // Gives an empty string when the row is not there.
        const auto mark = [&] {
            return m_data->ctx.DbSettings.scalar(QStringLiteral("SELECT value1 FROM settings WHERE Form='test'")).toString();
        };

        RestoreDialog dialog(m_data->ctx, &m_dialogs);
        dialog.show();
        m_dialogs.answers.push_back(path);
        QTest::mouseClick(button(dialog, 4), Qt::LeftButton);
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        QVERIFY(cancel);
        QVERIFY(!cancel->isVisible());
        auto* count = dialog.findChild<QLabel*>(QStringLiteral("lblInProgress(2)"));

        // Shows that the timer met the state it waits for. If the count or the button never
        // appeared, the test fails on this flag and the reason is plain.
        bool clickedWhileShown = false;
        QTimer user;
        // With an interval of 0 the timer fires whenever events are processed, so it does not miss
        // the short time between the two entries.
        user.setInterval(0);
        connect(&user, &QTimer::timeout, this, [&] {
            if (count->text() == QStringLiteral("1 of 2 completed.") && cancel->isVisible() && cancel->isEnabled()) {
                clickedWhileShown = true;
                // A click that reaches the Restore button under the panel starts nothing.
                QTest::mouseClick(button(dialog, 0), Qt::LeftButton);
                if (escape)
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                else
                    QTest::mouseClick(cancel, Qt::LeftButton);
                // The same state can still hold at the next turn of the events, and one click or
                // key is enough.
                user.stop();
            }
        });
        user.start();
        // Returns only when the restore has ended or was cancelled; the timer above does its work
        // inside this call.
        QTest::mouseClick(button(dialog, 0), Qt::LeftButton);
        user.stop();

        QVERIFY(clickedWhileShown);
        QCOMPARE(ui.lastText(), QStringLiteral("Restore cancelled. Nothing was restored."));
        QVERIFY(dialog.isVisible());
        // One question belongs to the click that started the restore. A second would mean that the
        // click on the covered Restore button had started another.
        QCOMPARE(std::count_if(ui.shown.begin(), ui.shown.end(),
                               [](const auto& m) { return m.text.startsWith(QStringLiteral("Are you sure")); }),
                 1);
        QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("frameProgress"))->isVisible());
        QVERIFY(m_data->ctx.DbSettings.isOpen() && m_data->ctx.DbNames.isOpen());
        QCOMPARE(mark(), QStringLiteral("live"));
        // A cancelled restore leaves none of its working files in the data folder, neither the
        // "-restoring" files nor the "restore-unfinished" ones.
        QCOMPARE(QDir(m_data->folder.path()).entryList({QStringLiteral("*-restoring"), QStringLiteral("restore-unfinished*")}),
                 QStringList());

        // The next Restore runs to its end again.
        QTest::mouseClick(button(dialog, 0), Qt::LeftButton);
        QCOMPARE(ui.lastText(), QStringLiteral("Restore completed!"));
        // Now the settings are those of the archive, which was made before the mark, so the row is
        // gone.
        QCOMPARE(mark(), QString());
        // The local ui ends with this function, so the context goes back to the one that m_data
        // owns.
        m_data->ctx.setUi(&m_data->ui);
    }

    // The job number box after the steps a designer takes: a job saved as GT101 (and, in the
    // second case, a new job begun after it), a backup of the setup and job files, work under
    // another number, and a restore of that backup. The box shows the number the restored job
    // was saved with, or nothing for a job never numbered; never the reserved name, which Save
    // would refuse. Save then takes the number shown, or asks for one.
    void theJobNumberBoxAfterARestore_data()
    {
        QTest::addColumn<bool>("newJobAfterSaving");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saving");
        QTest::newRow("the saved job in progress") << false << "GT101" << "Job GT101 already exists. Do you want to overwrite it?";
        QTest::newRow("a new job never numbered") << true << "" << "You must enter a job number before saving!";
    }
    void theJobNumberBoxAfterARestore()
    {
        QFETCH(bool, newJobAfterSaving);
        QFETCH(QString, shown);
        QFETCH(QString, saving);
        ombrelta::testing::ScriptedUi& ui = m_data->ui;
        ombrelta::gui::MainWindow window(m_data->ctx);
        window.setProgramEnd([] {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.MDIForm_Load(nullptr);
        // Looks the box up at each use, because a new job or a restore may put another editor in
        // front and a kept pointer could then be out of date.
        const auto jobNumberBox = [&] {
            return window.activeEditor()->findChild<QLineEdit*>(ArrayName(QStringLiteral("txtcust"), 10));
        };
        // Selecting the text first makes the typed number replace the old one instead of being
        // added to it.
        const auto typeJobNumber = [&](const QString& number) {
            QLineEdit* box = jobNumberBox();
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, number);
        };
        typeJobNumber(QStringLiteral("GT101"));
        window.ActiveBar1_ToolClick(QStringLiteral("mnuFileSave"));
        QCOMPARE(ui.lastText(), QStringLiteral("Saved job GT101 successfully!"));
        if (newJobAfterSaving)
            window.ActiveBar1_ToolClick(QStringLiteral("mnuFileNew"));

        const QString path = m_out.filePath(QStringLiteral("GT101.tvk"));
        {
            // The block ends the backup window and its services before the restore window is
            // opened on the same context.
            ombrelta::testing::FakeSecrets secrets;
            ombrelta::tools::BackupServices services;
            services.dialogs = &m_dialogs;
            services.secrets = &secrets;
            ombrelta::gui::BackupDialog backup(m_data->ctx, services, &window);
            backup.show();
            m_dialogs.answers.push_back(path);
            QTest::mouseClick(button(backup, 0), Qt::LeftButton);
            QCOMPARE(ui.lastText(), QStringLiteral("Backup completed and verified successfully!"));
        }
        // Typed but not saved. If the restore failed to refresh the box, GT102 would still show, a
        // number that neither case expects.
        typeJobNumber(QStringLiteral("GT102"));

        RestoreDialog dialog(m_data->ctx, &m_dialogs, &window);
        dialog.show();
        m_dialogs.answers.push_back(path);
        QTest::mouseClick(button(dialog, 4), Qt::LeftButton);
        // This backup also holds the job files, so the group at index 2 is offered here, unlike in
        // the archives made by archive().
        QVERIFY(dialog.findChild<QCheckBox*>(ArrayName(QStringLiteral("chkBackup"), 2))->isChecked());
        QTest::mouseClick(button(dialog, 0), Qt::LeftButton);
        QCOMPARE(ui.lastText(), QStringLiteral("Restore completed!"));
        QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());

        QCOMPARE(window.activeEditor()->objectName(), QStringLiteral("frmCustInfo"));
        QCOMPARE(jobNumberBox()->text(), shown);
        QCOMPARE(window.windowTitle(), shown.isEmpty() ? QStringLiteral("Ombrelta - Commercial HVAC Load Calculation")
                                                      : QStringLiteral("Ombrelta - ") + shown);
        // Answers the overwrite question of the first case. With No, nothing is saved and the
        // question itself stays the last text shown.
        ui.answer(ombrelta::store::MsgAnswer::No);
        window.ActiveBar1_ToolClick(QStringLiteral("mnuFileSave"));
        QCOMPARE(ui.lastText(), saving);
    }

    void everyTextShowsWholeAndNoControlLiesOverAnother_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("opened") << "opened";
        QTest::newRow("a protected archive chosen") << "chosen";
        QTest::newRow("restoring") << "restoring";
    }
    // At the size the window opens with, in the fonts of this desktop: every label and button
    // has the room its text needs, no control lies over another, and each lies inside its
    // frame. The progress panel covers the whole window and holds its own texts whole.
    void everyTextShowsWholeAndNoControlLiesOverAnother()
    {
        QFETCH(QString, state);
        RestoreDialog dialog(m_data->ctx, &m_dialogs);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QSize opened = dialog.size();
        // Equal minimum and maximum sizes mean the user cannot resize the window, so the layout
        // has to be right at this one size.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        // A twip is 1/1440 inch, so at 96 dots per inch this asks for at least 405 by 270 pixels.
        // The window may be larger where the fonts need it.
        QVERIFY(opened.width() >= ombrelta::gui::TwipsToPixels(6075) && opened.height() >= ombrelta::gui::TwipsToPixels(4050));
        if (state != QLatin1String("opened")) {
            m_dialogs.answers.push_back(archive(QStringLiteral("pw")));
            QTest::mouseClick(button(dialog, 4), Qt::LeftButton);
        }
        auto* panel = dialog.findChild<QWidget*>(QStringLiteral("frameProgress"));
        if (state == QLatin1String("restoring")) {
            // Brings the progress panel into view through the dialog's core without running a
            // restore, so the layout can be measured while it stands still.
            ombrelta::testing::ShowProgressAtLastFile(dialog.core(), QStringLiteral("Processing file:"));
            QVERIFY(panel->isVisible());
            QCOMPARE(panel->geometry(), dialog.rect());
        }
        // Lets pending layout and resize events finish before anything is measured.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.size(), opened);
        // A visible panel covers the whole window, so only its own contents are examined; measured
        // from the dialog, it would lie over the controls beneath it.
        const QStringList faults = ombrelta::testing::LayoutFaults(panel->isVisible() ? panel : &dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(TstRestore)
#include "tst_restore.moc"
