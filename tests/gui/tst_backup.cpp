/*
 * Drives the backup window with clicks and keys, then judges it by its messages, its widget states
 * and the archive left on disk. Each test starts from the data folder and fakes that init()
 * renews, gets a window from open() or builds one with real file dialogs, and reaches its controls
 * by object name through child() and button(). Messages are read from the data folder's ui, except
 * in the cancelling test, which puts an EventsUi in its place. The answer to the save dialog has
 * to be queued, or its handler armed, before the Backup click, because the backup runs to its end
 * inside that click.
 */
#include <QtTest>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "shell/WindowConventions.h"
#include "job/OptionRows.h"
#include "store/Databases.h"
#include "support/ModalWindow.h"
#include "support/OpenedDataFolder.h"
#include "support/SaveDialogParts.h"
#include "support/ToolFakes.h"
#include "support/WidgetLayout.h"
#include "support/WindowInput.h"
#include "tools/Archive.h"
#include "tools/BackupDialog.h"
#include "tools/ToolDialogs.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::BackupDialog;

namespace {

// Lets the window's events through where the backup allows it, as the program's own does.
class EventsUi : public ombrelta::testing::ScriptedUi {
public:
    // The backup runs inside the mouse click that starts it, so a timer or key press gets its turn
    // only when the backup calls this. The cancelling test relies on it: its timer fires from
    // here, in the middle of the write or the verification.
    void processEvents() override { QCoreApplication::processEvents(); }
};

}  // namespace

// Qt Test runs the private slots one after another on a single object, so the members below would
// carry over from test to test if init() did not renew them. A slot whose name ends in _data fills
// the table of rows that the slot of the same name then runs through.
class TstBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    // Lent to the window by address in open(), so they are members and outlive the window a test
    // holds in a local variable.
    ombrelta::testing::FakeDialogs m_dialogs;
    ombrelta::testing::FakeSecrets m_secrets;

    // Builds the window on the current data folder with the fakes as its services and shows it.
    // The visibility checks need the show(), since a child widget reports itself visible only when
    // its window is shown. The caller owns the window, which has to go before cleanup() drops the
    // context it was built on.
    std::unique_ptr<BackupDialog> open()
    {
        ombrelta::tools::BackupServices services;
        services.dialogs = &m_dialogs;
        services.secrets = &m_secrets;
        auto dialog = std::make_unique<BackupDialog>(m_data->ctx, services);
        dialog->show();
        return dialog;
    }
    template <typename T>
    static T* child(QWidget& w, const QString& name)
    {
        // A name that matches no widget of type T gives null, and the callers use the result at
        // once. The warning therefore names the control before the test comes to grief on it.
        auto* found = w.findChild<T*>(name);
        if (!found)
            qWarning() << "missing" << name;
        return found;
    }
    // On the box itself: a check box takes clicks on its indicator and caption only.
    static void tick(QCheckBox* box) { ombrelta::testing::clickButton(box); }
    // The tests use three of these buttons: 0 starts the backup, 4 opens and closes the options, 6
    // saves the settings as the default.
    static QPushButton* button(QWidget& w, int index) { return child<QPushButton>(w, ArrayName(QStringLiteral("vbtexport"), index)); }

private slots:
    // Runs before every test and every data row. If the folder does not open, QVERIFY fails here
    // and Qt Test skips the test itself. Assigning {} drops answers, recorded requests and
    // settings such as available = false that an earlier test left in the fakes.
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(m_data->ctx);
        m_dialogs = {};
        m_secrets = {};
    }
    // Runs after a failed test too. The windows are locals of the tests and are gone by now, so
    // none still refers to the context when the folder is released.
    void cleanup() { m_data.reset(); }

    void opensWithTheGroupsAndOptionsOfTheWindowTable()
    {
        auto dialog = open();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Ombrelta - Backup"));
        // The expected start: groups 0 and 2 ticked, 1 and 3 not. Other tests build on it, as when
        // clicking chkBackup(2) once takes that group out.
        const bool ticked[] = {true, false, true, false};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(child<QCheckBox>(*dialog, ArrayName(QStringLiteral("chkBackup"), i))->isChecked(), ticked[i]);
        auto* options = button(*dialog, 4);
        QVERIFY(!child<QWidget>(*dialog, QStringLiteral("frameOptions"))->isVisible());
        QVERIFY(!child<QWidget>(*dialog, QStringLiteral("frameSaveDefault"))->isVisible());
        QTest::mouseClick(options, Qt::LeftButton);
        QVERIFY(child<QWidget>(*dialog, QStringLiteral("frameOptions"))->isVisible());
        QVERIFY(child<QWidget>(*dialog, QStringLiteral("frameSaveDefault"))->isVisible());
        auto* span = child<QCheckBox>(*dialog, QStringLiteral("chkSpan"));
        QVERIFY(!span->isChecked() && !span->isEnabled());
        QVERIFY(!child<QRadioButton>(*dialog, QStringLiteral("optSave(1)"))->isEnabled());
        QVERIFY(child<QRadioButton>(*dialog, QStringLiteral("optSave(0)"))->isChecked());
        auto* pw = child<QLineEdit>(*dialog, QStringLiteral("txtPW(0)"));
        // While protection is off the first box holds a word to be read, not a password, hence the
        // normal echo mode. Once protection is ticked, the box has to be empty and masked.
        QCOMPARE(pw->text(), QStringLiteral("disabled"));
        QVERIFY(!pw->isEnabled());
        QCOMPARE(pw->echoMode(), QLineEdit::Normal);
    }

    void aNewPasswordIsMaskedAndBothBoxesMustAgree()
    {
        auto dialog = open();
        QTest::mouseClick(button(*dialog, 4), Qt::LeftButton);
        tick(child<QCheckBox>(*dialog, QStringLiteral("chkPW")));
        auto* first = child<QLineEdit>(*dialog, QStringLiteral("txtPW(0)"));
        QVERIFY(first->isEnabled());
        QCOMPARE(first->text(), QString());
        // The keys typed after the question go into the first box, masked.
        QCOMPARE(dialog->focusWidget(), first);
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("secret"));
        QCOMPARE(first->text(), QStringLiteral("secret"));
        // Both boxes are checked, although only the first has been typed into: the confirmation
        // has to be masked before its first key.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(child<QLineEdit>(*dialog, ArrayName(QStringLiteral("txtPW"), i))->echoMode(), QLineEdit::Password);

        // The first box holds "secret" and the confirmation is still empty, so the click meant to
        // close the options is refused and the button stays checked. After "secret" is typed into
        // the second box, the same click closes the page.
        QTest::mouseClick(button(*dialog, 4), Qt::LeftButton);
        QVERIFY(button(*dialog, 4)->isChecked());
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Error: passwords do not match. Please correct or disable them."));
        QTest::keyClicks(child<QLineEdit>(*dialog, QStringLiteral("txtPW(1)")), QStringLiteral("secret"));
        QTest::mouseClick(button(*dialog, 4), Qt::LeftButton);
        QVERIFY(!button(*dialog, 4)->isChecked());
        QVERIFY(!child<QWidget>(*dialog, QStringLiteral("frameOptions"))->isVisible());
    }

    void backUpWritesTheTickedGroups()
    {
        QTemporaryDir out;
        auto dialog = open();
        // Group 2 starts ticked, so this click unticks it and leaves group 0 alone. The archive
        // should then have two entries, the second being names.mdb.
        tick(child<QCheckBox>(*dialog, QStringLiteral("chkBackup(2)")));
        m_dialogs.answers.push_back(out.filePath(QStringLiteral("setup.tvk")));
        QTest::mouseClick(button(*dialog, 0), Qt::LeftButton);
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Backup completed and verified successfully!"));
        const auto entries = ombrelta::tools::ListArchive(out.filePath(QStringLiteral("setup.tvk")));
        QVERIFY(entries && entries->size() == 2);
        QCOMPARE(entries->at(1).name, QStringLiteral("names.mdb"));
        QVERIFY(!child<QWidget>(*dialog, QStringLiteral("frameProgress"))->isVisible());
        QVERIFY(dialog->isVisible());
        QVERIFY(m_data->ctx.DbLoadData.isOpen());
    }

    void aLongCompanyNameProposesANameTheSaveDialogTakes_data()
    {
        QTest::addColumn<QString>("company");
        // With the four characters of ".tvk", 252 letters come to 256, one more than the 255 that
        // many file systems allow in a name.
        QTest::newRow("252 characters") << QString(252, QLatin1Char('A'));
        QTest::newRow("323 characters") << QStringLiteral("Acme-Heating&Air").repeated(20).left(323);
        // 200 characters, but 400 bytes in UTF-8.
        QTest::newRow("two-byte letters") << QStringLiteral("Caf\u00e9\u00d1and\u00fa").repeated(25);
    }
    // A company name longer than a file name may be: the save dialog proposes a name it takes,
    // its Save button enabled, and Return in the name box writes the backup under that name
    // with ".tvk" after it.
    void aLongCompanyNameProposesANameTheSaveDialogTakes()
    {
        QFETCH(QString, company);
        QTemporaryDir out;
        m_data->ctx.CompanyName = company;
        // The last location is set to the temporary folder, so the proposed name is saved there
        // and the listing at the end can find it. Nothing in the test types a folder into the
        // dialog.
        ombrelta::setup::WriteOption(m_data->ctx.DbSettings, QStringLiteral("backup"), QStringLiteral("lastloc"), out.path() + QLatin1Char('/'));
        QString proposed;
        bool saveEnabled = false;
        // Has to exist before the click on Backup: the save dialog is modal, and that click does
        // not return until the dialog is closed. The handler copies what it sees into the locals
        // above, as the dialog is gone by the time they are checked.
        ombrelta::testing::WhenModalShows<QFileDialog> answer([&](QFileDialog& dialog) {
            ombrelta::testing::showActive(&dialog);
            const ombrelta::testing::SaveDialogParts parts(dialog);
            // Without its name box and Save button the dialog cannot be driven, yet it must still
            // be closed or the click would never return. The proposed name then stays empty and
            // the startsWith check below reports the failure.
            if (!parts.found()) {
                dialog.reject();
                return;
            }
            proposed = parts.name->text();
            saveEnabled = parts.save->isEnabled();
            parts.name->setFocus();
            QTest::keyClick(parts.name, Qt::Key_Return);
            // If Return did not accept the name, the dialog is still up. Rejecting it lets the
            // test go on and fail on the message rather than hang.
            if (dialog.isVisible())
                dialog.reject();
        });
        // The real file dialogs take the place of the fake here, since the test is about what Qt's
        // own save dialog makes of the proposed name. That is also why open() is not used.
        ombrelta::gui::QtFileDialogs dialogs(nullptr);
        ombrelta::tools::BackupServices services;
        services.dialogs = &dialogs;
        services.secrets = &m_secrets;
        BackupDialog backup(m_data->ctx, services);
        backup.show();
        QTest::mouseClick(button(backup, 0), Qt::LeftButton);

        // Only the first 20 characters are compared, because a long name has to be shortened
        // somewhere and the test leaves open where.
        QVERIFY2(proposed.startsWith(company.left(20)), qPrintable(proposed));
        QVERIFY(saveEnabled);
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Backup completed and verified successfully!"));
        // The proposed name carries no extension, and the file on disk has ".tvk" added. Comparing
        // the whole listing also shows that no second file was left beside it.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{proposed + QStringLiteral(".tvk")});
    }

    void aBackupWhosePasswordsDifferWritesNothing_data()
    {
        QTest::addColumn<bool>("optionsReleasedFirst");  // Options clicked (and refused) before Backup
        QTest::addColumn<QString>("mended");             // what the user then does
        QTest::addColumn<QString>("locked");             // the archive's password afterwards
        QTest::newRow("Backup with the options open, then the confirmation corrected")
            << false << "corrected" << QStringLiteral("abc123");
        QTest::newRow("Options refused first, then corrected and the options closed")
            << true << "corrected and closed" << QStringLiteral("abc123");
        // An empty locked value means the archive must open with no password.
        QTest::newRow("Backup with the options open, then protection cleared") << false << "cleared" << QString();
    }
    // Password abc123, Confirm Password abc124: the archive would be locked with the first box's
    // text, which may be the mistyped one. Backup is refused with the message the Options
    // button gives, whatever was clicked before: no save dialog, no "lastloc" row, no file. Once
    // the two boxes agree, or protection is cleared, the backup is written, locked with that
    // password or with none, and the options stay as they were left.
    void aBackupWhosePasswordsDifferWritesNothing()
    {
        QFETCH(bool, optionsReleasedFirst);
        QFETCH(QString, mended);
        QFETCH(QString, locked);
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("office.tvk"));
        // Queued once for two Backup clicks. The first is refused before any save dialog is
        // requested, so the answer is still there for the second.
        m_dialogs.answers.push_back(path);
        auto dialog = open();
        auto* options = button(*dialog, 4);
        auto* confirmation = child<QLineEdit>(*dialog, QStringLiteral("txtPW(1)"));
        QTest::mouseClick(options, Qt::LeftButton);
        tick(child<QCheckBox>(*dialog, QStringLiteral("chkPW")));  // Yes to the warning
        QTest::keyClicks(child<QLineEdit>(*dialog, QStringLiteral("txtPW(0)")), QStringLiteral("abc123"));
        QTest::keyClicks(confirmation, QStringLiteral("abc124"));
        const QString differ = QStringLiteral("Error: passwords do not match. Please correct or disable them.");
        if (optionsReleasedFirst) {
            QTest::mouseClick(options, Qt::LeftButton);
            QCOMPARE(m_data->ui.lastText(), differ);
        }
        // The warning on ticking protection, and the refusal by Options in one row, have already
        // been recorded. Clearing them makes the count of one below belong to the Backup click
        // alone.
        m_data->ui.shown.clear();

        QTest::mouseClick(button(*dialog, 0), Qt::LeftButton);
        QCOMPARE(m_data->ui.shown.size(), std::size_t(1));
        QCOMPARE(m_data->ui.lastText(), differ);
        QCOMPARE(m_data->ui.shown.back().icon, ombrelta::store::MsgIcon::Exclamation);
        QVERIFY(m_dialogs.requests.empty());
        // Hidden files are listed as well, so a temporary file begun before the refusal would show
        // up.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!ombrelta::setup::FindOption(m_data->ctx.DbSettings, QStringLiteral("backup"), QStringLiteral("lastloc")));
        QVERIFY(options->isChecked() && child<QWidget>(*dialog, QStringLiteral("frameOptions"))->isVisible());
        QVERIFY(m_data->ctx.DbLoadData.isOpen());

        if (mended == QLatin1String("cleared")) {
            tick(child<QCheckBox>(*dialog, QStringLiteral("chkPW")));
        } else {
            // The confirmation holds "abc124". Selecting it makes the typed keys replace it;
            // without that they would be added to the old text and the boxes would still differ.
            confirmation->selectAll();
            QTest::keyClicks(confirmation, QStringLiteral("abc123"));
            if (mended == QLatin1String("corrected and closed")) {
                QTest::mouseClick(options, Qt::LeftButton);
                QVERIFY(!options->isChecked());
            }
        }
        QTest::mouseClick(button(*dialog, 0), Qt::LeftButton);
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Backup completed and verified successfully!"));
        QVERIFY(ombrelta::tools::TestArchive(path, locked).ok());
        // These checks apply to a locked archive only: the mistyped password and no password must
        // both fail. In the "cleared" row the empty password has just been shown to open the
        // archive, so the last check would contradict it.
        if (!locked.isEmpty()) {
            QVERIFY(!ombrelta::tools::TestArchive(path, QStringLiteral("abc124")).ok());
            QVERIFY(!ombrelta::tools::TestArchive(path, QString()).ok());
        }
    }

    // Without a keyring, protection saved as the default stays the default: the next opening
    // shows it ticked with empty boxes, and Backup asks for the password, showing the options
    // with the first box ready for it, before anything is asked or written; typed, the backup
    // is locked with it.
    void withoutAKeyringEachBackupAsksForTheDefaultsPassword()
    {
        // Set after init() and before the first window opens, so that saving the default and
        // reading it back both happen without a keyring.
        m_secrets.available = false;
        {
            // The inner block destroys the first window before the second is made. What the second
            // shows therefore comes from the saved default and not from boxes still filled in.
            auto dialog = open();
            QTest::mouseClick(button(*dialog, 4), Qt::LeftButton);
            tick(child<QCheckBox>(*dialog, QStringLiteral("chkPW")));  // Yes to the warning
            QTest::keyClicks(child<QLineEdit>(*dialog, QStringLiteral("txtPW(0)")), QStringLiteral("Sekrit-4kq9"));
            QTest::keyClicks(child<QLineEdit>(*dialog, QStringLiteral("txtPW(1)")), QStringLiteral("Sekrit-4kq9"));
            QTest::mouseClick(button(*dialog, 6), Qt::LeftButton);  // Yes to the warning
            QVERIFY2(m_data->ui.lastText().startsWith(QStringLiteral("Saved, with password protection on")),
                     qPrintable(m_data->ui.lastText()));
        }
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("office.tvk"));
        m_dialogs.answers.push_back(path);
        auto dialog = open();
        auto* first = child<QLineEdit>(*dialog, QStringLiteral("txtPW(0)"));
        QVERIFY(child<QCheckBox>(*dialog, QStringLiteral("chkPW"))->isChecked());
        QVERIFY(first->isEnabled());
        QCOMPARE(first->text(), QString());
        QCOMPARE(first->echoMode(), QLineEdit::Password);
        QVERIFY(!child<QWidget>(*dialog, QStringLiteral("frameOptions"))->isVisible());

        // Drops the messages of the first window, so that exactly one, the request for the
        // password, is counted for the next click.
        m_data->ui.shown.clear();
        QTest::mouseClick(button(*dialog, 0), Qt::LeftButton);
        QCOMPARE(m_data->ui.shown.size(), std::size_t(1));
        QVERIFY2(m_data->ui.lastText().startsWith(QStringLiteral("Password protection is on")), qPrintable(m_data->ui.lastText()));
        QVERIFY(m_dialogs.requests.empty());
        QVERIFY(child<QWidget>(*dialog, QStringLiteral("frameOptions"))->isVisible());
        QCOMPARE(dialog->focusWidget(), first);
        // Typed into whatever has the focus, as a user would do straight after the message, which
        // proves that the first box is ready without a click.
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("Sekrit-4kq9"));
        QTest::keyClicks(child<QLineEdit>(*dialog, QStringLiteral("txtPW(1)")), QStringLiteral("Sekrit-4kq9"));
        QTest::mouseClick(button(*dialog, 0), Qt::LeftButton);
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Backup completed and verified successfully!"));
        QVERIFY(ombrelta::tools::TestArchive(path, QStringLiteral("Sekrit-4kq9")).ok());
        QVERIFY(!ombrelta::tools::TestArchive(path, QString()).ok());
    }

    void everyTextShowsWholeAndNoControlLiesOverAnother_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("opened") << "opened";
        QTest::newRow("options") << "options";
        QTest::newRow("backing up") << "backing up";
    }
    // At the size the window opens with, in the fonts of this desktop: every label and button
    // has the room its text needs, no control lies over another, and each lies inside its
    // frame; the options page and the progress panel likewise.
    void everyTextShowsWholeAndNoControlLiesOverAnother()
    {
        QFETCH(QString, state);
        auto dialog = open();
        // Sizes and positions are settled only once the window is really on screen, so the size is
        // taken after this wait.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QSize opened = dialog->size();
        // Equal minimum and maximum mean the size is fixed: a text that does not fit cannot be
        // helped by enlarging the window.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        if (state == QLatin1String("options"))
            QTest::mouseClick(button(*dialog, 4), Qt::LeftButton);
        auto* panel = child<QWidget>(*dialog, QStringLiteral("frameProgress"));
        if (state == QLatin1String("backing up")) {
            ombrelta::testing::ShowProgressAtLastFile(dialog->core(), QStringLiteral("Backing up file:"));
            QVERIFY(panel->isVisible());
            // The progress panel covers the whole window, controls and all. That is why the layout
            // check below looks inside the panel when it is visible; taken from the window, the
            // covered controls would count as overlapped.
            QCOMPARE(panel->geometry(), dialog->rect());
        }
        // Lets pending layout and resize events run before anything is measured. The size must
        // then still be the one the window opened with, so neither the options page nor the panel
        // may enlarge it.
        QCoreApplication::processEvents();
        QCOMPARE(dialog->size(), opened);
        const QStringList faults = ombrelta::testing::LayoutFaults(panel->isVisible() ? panel : dialog.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    void cancelWhileAnArchiveIsWrittenOrVerified_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("replacing");
        QTest::addColumn<QString>("message");
        const QString notWritten = QStringLiteral("Backup cancelled. No backup file was written");
        QTest::newRow("Escape while writing") << "Backing up file:" << true << false << notWritten + QStringLiteral(".");
        // The %1 stands for the path of the archive, which lies in a temporary folder and is known
        // only when the row runs.
        QTest::newRow("close box while writing over a file")
            << "Backing up file:" << false << true << notWritten + QStringLiteral("; the file already at %1 is as it was.");
        QTest::newRow("Escape while verifying")
            << "Verifying file:" << true << false
            << "Backup completed successfully! The verification was cancelled: the file was written whole but not read back.";
    }
    // Escape or the close box while the archive is being written stops the write: nothing is
    // left under the chosen name but the file that was there, and the message says so. While a
    // written archive is verified, they stop the verification and the message says the file is
    // whole. The window stays open with the databases open.
    void cancelWhileAnArchiveIsWrittenOrVerified()
    {
        QFETCH(QString, step);
        QFETCH(bool, escape);
        QFETCH(bool, replacing);
        QFETCH(QString, message);
        EventsUi ui;
        // The window's messages now go to this local ui, so they are read from ui and not from
        // m_data->ui. It is declared before the window and therefore outlives it.
        m_data->ctx.setUi(&ui);
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("office.tvk"));
        // The braces matter: the QFile closes as the block ends, so the old content is on disk
        // before the backup starts.
        if (replacing) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the old archive");
        }
        auto dialog = open();
        auto* panel = child<QWidget>(*dialog, QStringLiteral("frameProgress"));
        auto* stepLabel = child<QLabel>(*dialog, QStringLiteral("lblInProgress(1)"));
        auto* fileLabel = child<QLabel>(*dialog, QStringLiteral("lblInProgress(3)"));
        m_dialogs.answers.push_back(path);

        bool cancelledWhileShown = false;
        QTimer user;
        // An interval of 0 makes the timer fire whenever events are processed, so it looks at the
        // panel at every chance the backup gives and can catch a step that lasts only briefly.
        user.setInterval(0);
        connect(&user, &QTimer::timeout, this, [&] {
            // Writing: once the first file is being stored; verifying: as it begins.
            if (!panel->isVisible() || stepLabel->text() != step || fileLabel->text().isEmpty())
                return;
            // The flag is set and the timer stopped before the key or the close, so events run
            // while the window handles the cancel cannot bring the timer back here and cancel
            // twice.
            cancelledWhileShown = true;
            user.stop();
            if (escape)
                QTest::keyClick(dialog.get(), Qt::Key_Escape);
            else
                QVERIFY(!dialog->close());
        });
        user.start();
        QTest::mouseClick(button(*dialog, 0), Qt::LeftButton);
        // Needed when the awaited step never came up: the timer would otherwise still be running
        // while the results are checked.
        user.stop();

        // Makes sure the cancel really happened during the step the row names.
        QVERIFY(cancelledWhileShown);
        // arg() is called only for a text with a place for the path, as Qt warns about an argument
        // that has no marker to fill.
        QCOMPARE(ui.lastText(), message.contains(QStringLiteral("%1")) ? message.arg(path) : message);
        QVERIFY(dialog->isVisible());
        QVERIFY(!panel->isVisible());
        QVERIFY(m_data->ctx.DbLoadData.isOpen() && m_data->ctx.DbSettings.isOpen());
        // With hidden files included, a partly written archive kept under a temporary name would
        // be found too.
        const QStringList left = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        if (step == QLatin1String("Verifying file:")) {
            QCOMPARE(left, QStringList{QStringLiteral("office.tvk")});
            QVERIFY(ombrelta::tools::TestArchive(path, QString()).ok());
        } else {
            // A cancelled write leaves the folder as it was: empty, or holding just the earlier
            // office.tvk, whose bytes are compared below because a matching name alone would not
            // show that it was left untouched.
            QCOMPARE(left, replacing ? QStringList{QStringLiteral("office.tvk")} : QStringList());
            if (replacing) {
                QFile old(path);
                QVERIFY(old.open(QIODevice::ReadOnly));
                QCOMPARE(old.readAll(), QByteArray("the old archive"));
            }
        }
        // The local ui ends with this method, so the context gets the data folder's own ui back
        // first.
        m_data->ctx.setUi(&m_data->ui);
    }
};

// Supplies main() with the application object that widgets need and runs the slots above. The
// class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included here,
// after the class.
QTEST_MAIN(TstBackup)
#include "tst_backup.moc"
