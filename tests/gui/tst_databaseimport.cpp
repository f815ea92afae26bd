/*
 * Drives the database import dialog against a temporary folder tree and checks what ends up on
 * disk, in the settings and on screen. Before each test a fresh tree is made: a data folder with
 * both current databases, and an earlier installation under a drive folder that holds only the job
 * database. The tests press the dialog's buttons by object name, then read the files back to tell
 * copied content from untouched content. The ini settings carry the remembered answer, and the
 * scripted messages show what the user was told.
 */
#include <QtTest>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "shell/WindowConventions.h"
#include "shell/DatabaseImport.h"
#include "shell/DatabaseImportDialog.h"
#include "support/ScriptedUi.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::DatabaseImportDialog;

namespace {

const QString kRefused =
    QStringLiteral("There was an Error Importing Databases, Please click BROWSE and select the folder where loaddata.mdb exists.");

// QVERIFY returns from this helper only. A failed open is recorded as a failure, but the calling
// test runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile creates no folders, so the parents must exist before the open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The marker for an unreadable file differs from an empty result, so a comparison shows whether a
// file is absent or merely blank.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

class TstDatabaseImport : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The ini file lies inside m_dir, so a new folder also means that no answer is remembered.
    // Being declared after m_dir, this is destroyed before the folder that holds its file.
    std::unique_ptr<QSettings> m_settings;
    // One object serves all tests, which is why init() clears its list of shown messages.
    ombrelta::testing::ScriptedUi m_ui;

    QString path(const QString& relative) const { return QDir(m_dir->path()).filePath(relative); }
    QString drive() const { return path(QStringLiteral("drive")); }
    QString data() const { return path(QStringLiteral("data")); }
    // Three levels below drive(). The dialog is given only the drive and has to find this folder
    // itself.
    QString program() const { return path(QStringLiteral("drive/Program Files/Tavik/Dodevarare Dorid")); }

    std::unique_ptr<DatabaseImportDialog> makeDialog(bool administrator = true)
    {
        return std::make_unique<DatabaseImportDialog>(m_ui, *m_settings, data(), drive(), administrator);
    }

    // Going by the tests, lists 0 and 3 show loaddata.mdb and lists 1 and 2 show settings.mdb. The
    // first pair is read on the upgrade page, the second while browsing.
    static QStringList files(DatabaseImportDialog& dialog, int index)
    {
        QStringList names;
        auto* list = dialog.findChild<QListWidget*>(ArrayName(QStringLiteral("FileListing"), index));
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }

    static void click(DatabaseImportDialog& dialog, const char* name)
    {
        auto* button = dialog.findChild<QPushButton*>(QLatin1String(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void init()
    {
        // The folder comes first because path(), used for the settings and for every file below,
        // is built from it.
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<QSettings>(path(QStringLiteral("kivat.ini")), QSettings::IniFormat);
        m_ui.shown.clear();
        writeFile(path(QStringLiteral("data/loaddata.mdb")), "current jobs");
        writeFile(path(QStringLiteral("data/settings.mdb")), "current settings");
        // The earlier installation's folder has the job database only.
        writeFile(QDir(program()).filePath(QStringLiteral("loaddata.mdb")), "old jobs");
    }

    void folderLackingAFileIsRefusedAndNothingCopied()
    {
        auto dialog = makeDialog();
        dialog->show();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Ombrelta - Upgrade Database Import"));
        QCOMPARE(dialog->importFolder(), QDir::cleanPath(program()));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("pnlPath"))->text(), QDir::toNativeSeparators(QDir::cleanPath(program())));
        QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("cmdImportDatabases"))->isEnabled());
        QCOMPARE(files(*dialog, 0), QStringList{QStringLiteral("loaddata.mdb")});
        // settings.mdb is absent from the found folder. The import button is enabled all the same,
        // so the refusal comes only on the click.
        QVERIFY(files(*dialog, 1).isEmpty());

        click(*dialog, "cmdImportDatabases");
        QCOMPARE(m_ui.lastText(), kRefused);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->finished());
        QCOMPARE(readFile(path(QStringLiteral("data/loaddata.mdb"))), QByteArray("current jobs"));
        // With no Backup folder either, the check for both files must come before the first step
        // of the copy.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("data/Backup"))));
        // A refused import leaves the question open: the flag is set only once the user has
        // imported or declined.
        QVERIFY(!ombrelta::shell::ReadNoShowDatabaseDialog(*m_settings));
    }

    void importFromABrowsedFolder()
    {
        const QString other = path(QStringLiteral("drive/old install"));
        writeFile(QDir(other).filePath(QStringLiteral("loaddata.mdb")), "older jobs");
        writeFile(QDir(other).filePath(QStringLiteral("settings.mdb")), "older settings");

        auto dialog = makeDialog();
        dialog->show();
        click(*dialog, "cmdBrowse");
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("pnlBrowse"))->isVisible());
        QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("pnlUpgrade"))->isVisible());

        // Up to the drive, then into the other folder, by double clicks in the folder list.
        auto* folders = dialog->findChild<QListWidget*>(QStringLiteral("Dir1"));
        // Item 0 of the list leads to the parent. The list starts at the found folder, so three
        // steps pass Tavik, then Program Files, and end at the drive.
        for (int up = 0; up < 3; ++up)
            emit folders->itemActivated(folders->item(0));
        QCOMPARE(dialog->folderListPath(), QDir::cleanPath(drive()));
        const QList<QListWidgetItem*> found = folders->findItems(QStringLiteral("old install"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        emit folders->itemActivated(found.first());
        QCOMPARE(files(*dialog, 3), QStringList{QStringLiteral("loaddata.mdb")});
        QCOMPARE(files(*dialog, 2), QStringList{QStringLiteral("settings.mdb")});

        // OK makes the browsed folder the import folder and returns to the upgrade page. Nothing
        // is copied until the import button is pressed.
        click(*dialog, "cmdOK");
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("pnlUpgrade"))->isVisible());
        QCOMPARE(dialog->importFolder(), QDir::cleanPath(other));

        click(*dialog, "cmdImportDatabases");
        QCOMPARE(m_ui.lastText(), QStringLiteral("Old Job & Setup Databases Imported Successfully!"));
        QVERIFY(dialog->finished());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(readFile(path(QStringLiteral("data/loaddata.mdb"))), QByteArray("older jobs"));
        QCOMPARE(readFile(path(QStringLiteral("data/settings.mdb"))), QByteArray("older settings"));
        // The backup holds the content from before the import, so the current file must be saved
        // before the old one is written over it.
        QCOMPARE(readFile(path(QStringLiteral("data/Backup/loaddata.mdb"))), QByteArray("current jobs"));
        QVERIFY(ombrelta::shell::ReadNoShowDatabaseDialog(*m_settings));
    }

    void declineIsRememberedCloseIsNot()
    {
        {
            // The inner block destroys the first dialog before the second is built on the same
            // settings.
            auto dialog = makeDialog();
            dialog->show();
            dialog->close();
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
            QVERIFY(!ombrelta::shell::ReadNoShowDatabaseDialog(*m_settings));
        }
        auto dialog = makeDialog();
        dialog->show();
        click(*dialog, "cmdNotUpgrade");
        // Accepted here means that the question was answered, not that files were copied. The job
        // database read below is still the current one.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
        QVERIFY(ombrelta::shell::ReadNoShowDatabaseDialog(*m_settings));
        QCOMPARE(readFile(path(QStringLiteral("data/loaddata.mdb"))), QByteArray("current jobs"));
    }

    void onlyAnAdministratorSeesTheImport()
    {
        auto dialog = makeDialog(false);
        dialog->show();
        // isVisible() is true only when the parents are visible too, so the dialog has to be shown
        // before these checks mean anything.
        QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("pnlDataBaseImport"))->isVisible());
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("pnlInstructions"))->isVisible());
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("cmdNotUpgrade"))->isVisible());
    }

    void noFolderFoundLeavesTheImportOff()
    {
        // The folder "no drive" is never created, so the search finds nothing. The dialog need not
        // be shown, since text and enabled state do not depend on visibility.
        auto dialog = std::make_unique<DatabaseImportDialog>(m_ui, *m_settings, data(), path(QStringLiteral("no drive")), true);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("pnlPath"))->text(), QStringLiteral("N/A"));
        QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("cmdImportDatabases"))->isEnabled());
    }
};

QTEST_MAIN(TstDatabaseImport)
#include "tst_databaseimport.moc"
