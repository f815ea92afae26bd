/*
 * Exercises the import of the two database files from an earlier installation's folder, and two
 * helpers around it: the folder the search starts in and the stored choice not to show the dialog
 * again. The import tests share a fixture that builds a current data folder and an empty old
 * folder under one temporary directory. They fill the old folder, run ImportDatabases and compare
 * file contents. After a refusal or failure, expectUntouched checks that the data folder holds its
 * original two files. The remaining tests need no fixture and make their own temporary directory.
 */
#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "shell/DatabaseImport.h"
#include "shell/Startup.h"

using namespace ombrelta::shell;

namespace {

// Creates missing parent folders, so a name such as Backup/loaddata.mdb works directly, and
// replaces existing content. The ASSERT needs a void function and leaves only this helper: in a
// test body the caller carries on after a failed open, though the test is marked failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// An unreadable file yields a marker text rather than empty bytes, so a missing file can't pass
// for an empty one in a comparison.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

class DatabaseImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_data = m_dir.filePath(QStringLiteral("data"));
        m_old = m_dir.filePath(QStringLiteral("old"));
        writeFile(data(QStringLiteral("loaddata.mdb")), "current jobs");
        writeFile(data(QStringLiteral("settings.mdb")), "current settings");
        QDir().mkpath(m_old);
    }

    QString data(const QString& name) const { return QDir(m_data).filePath(name); }
    QString old(const QString& name) const { return QDir(m_old).filePath(name); }

    // The data folder as it was before any import.
    void expectUntouched()
    {
        EXPECT_EQ(readFile(data(QStringLiteral("loaddata.mdb"))), QByteArray("current jobs"));
        EXPECT_EQ(readFile(data(QStringLiteral("settings.mdb"))), QByteArray("current settings"));
        // Lists plain files only, sorted by name, so a leftover temporary file shows up as an
        // extra entry, while a Backup folder does not.
        const QStringList left = QDir(m_data).entryList(QDir::Files);
        EXPECT_EQ(left.join(QLatin1Char(',')), QStringLiteral("loaddata.mdb,settings.mdb"));
    }

    QTemporaryDir m_dir;
    QString m_data;
    QString m_old;
};

}  // namespace

TEST_F(DatabaseImportTest, FolderLackingEitherFileIsRefusedAndNothingCopied)
{
    for (const QString& present : {QStringLiteral("loaddata.mdb"), QStringLiteral("settings.mdb")}) {
        SCOPED_TRACE(present);
        // Clears the file of the previous round. Otherwise the second round would find both files
        // and the import would no longer lack one.
        QDir(m_old).removeRecursively();
        writeFile(old(present), "old file");
        EXPECT_EQ(ImportDatabases(m_old, m_data).outcome, ImportOutcome::FilesMissing);
        expectUntouched();
        EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("Backup"))));
    }
}

TEST_F(DatabaseImportTest, BothFilesReplaceTheCurrentOnesWhichAreKeptInBackup)
{
    // The mixed-case name must be matched without regard to case, and the imported file must still
    // end up under the lower-case name.
    writeFile(old(QStringLiteral("LoadData.MDB")), "old jobs");
    writeFile(old(QStringLiteral("settings.mdb")), "old settings");
    // An earlier backup already stands here. It must give way to "current jobs", the content being
    // replaced.
    writeFile(data(QStringLiteral("Backup/loaddata.mdb")), "last exit copy");

    ASSERT_EQ(ImportDatabases(m_old, m_data).outcome, ImportOutcome::Imported);
    EXPECT_EQ(readFile(data(QStringLiteral("loaddata.mdb"))), QByteArray("old jobs"));
    EXPECT_EQ(readFile(data(QStringLiteral("settings.mdb"))), QByteArray("old settings"));
    EXPECT_EQ(readFile(data(QStringLiteral("Backup/loaddata.mdb"))), QByteArray("current jobs"));
    EXPECT_EQ(readFile(data(QStringLiteral("Backup/settings.mdb"))), QByteArray("current settings"));
    EXPECT_EQ(QDir(m_data).entryList(QDir::Files).join(QLatin1Char(',')), QStringLiteral("loaddata.mdb,settings.mdb"));
    // The source is left as it was.
    EXPECT_EQ(readFile(old(QStringLiteral("LoadData.MDB"))), QByteArray("old jobs"));
}

TEST_F(DatabaseImportTest, ImportIntoAnEmptyDataFolder)
{
    // Drops the two files SetUp wrote, so there is nothing to replace and no backup of
    // settings.mdb may appear.
    QDir(m_data).removeRecursively();
    QDir().mkpath(m_data);
    writeFile(old(QStringLiteral("loaddata.mdb")), "old jobs");
    writeFile(old(QStringLiteral("settings.mdb")), "old settings");
    ASSERT_EQ(ImportDatabases(m_old, m_data).outcome, ImportOutcome::Imported);
    EXPECT_EQ(readFile(data(QStringLiteral("settings.mdb"))), QByteArray("old settings"));
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("Backup/settings.mdb"))));
}

TEST_F(DatabaseImportTest, AFailedCopyLeavesNoHalfImport)
{
    writeFile(old(QStringLiteral("loaddata.mdb")), "old jobs");
    writeFile(old(QStringLiteral("settings.mdb")), "old settings");
    // Something in the way of the second file's copy, after the first has been copied.
    QDir().mkpath(data(QStringLiteral("settings.mdb.importing/x")));
    // The folder in the way holds another folder, so it can't be cleared as a file or as an empty
    // folder.
    EXPECT_EQ(ImportDatabases(m_old, m_data).outcome, ImportOutcome::CopyFailed);
    QDir(data(QStringLiteral("settings.mdb.importing"))).removeRecursively();
    expectUntouched();
}

TEST_F(DatabaseImportTest, AFailedBackupLeavesNoHalfImport)
{
    writeFile(old(QStringLiteral("loaddata.mdb")), "old jobs");
    writeFile(old(QStringLiteral("settings.mdb")), "old settings");
    // Backup cannot be made: a file stands where the folder should be.
    writeFile(data(QStringLiteral("Backup")), "not a folder");
    EXPECT_EQ(ImportDatabases(m_old, m_data).outcome, ImportOutcome::CopyFailed);
    // Must go before the check, which would otherwise list Backup as a third file.
    QFile::remove(data(QStringLiteral("Backup")));
    expectUntouched();
}

// A full program path beats a bare parent folder: in the second case Program Files (x86) exists,
// yet the deeper path under Program Files is chosen. Bare parents count only when neither full
// path exists, again with (x86) first.
TEST(DatabaseImportStart, FirstExistingCandidateBelowTheDriveRoot)
{
    struct Case {
        QStringList folders;
        const char* expected;
    };
    const Case cases[] = {
        {{QStringLiteral("Program Files (x86)/Tavik/Dodevarare Dorid"), QStringLiteral("Program Files/Tavik/Dodevarare Dorid")},
         "Program Files (x86)/Tavik/Dodevarare Dorid"},
        {{QStringLiteral("Program Files (x86)"), QStringLiteral("Program Files/Tavik/Dodevarare Dorid")},
         "Program Files/Tavik/Dodevarare Dorid"},
        {{QStringLiteral("Program Files (x86)"), QStringLiteral("Program Files")}, "Program Files (x86)"},
        {{QStringLiteral("Program Files")}, "Program Files"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QLatin1String(c.expected));
        // A fresh root for each case keeps folders of earlier cases from being found.
        QTemporaryDir root;
        for (const QString& folder : c.folders)
            QDir(root.path()).mkpath(folder);
        EXPECT_EQ(FindImportStartFolder(root.path()), QDir::cleanPath(QDir(root.path()).filePath(QLatin1String(c.expected))));
    }
    EXPECT_EQ(FindImportStartFolder(QStringLiteral("/no/such/drive")), QString());
}

TEST(DatabaseImportSetting, StoredOncePerMajorVersion)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("kivat.ini")), QSettings::IniFormat);
    // The section name pads the major version to two digits, so a major version of 7 would end in
    // "-07".
    EXPECT_EQ(DatabaseDialogSection(), QStringLiteral("%1-%2").arg(kProductNumber).arg(VersionMajor(), 2, 10, QLatin1Char('0')));
    EXPECT_FALSE(ReadNoShowDatabaseDialog(settings));
    // A stored "False" must read as false: the value counts, not merely the presence of the key.
    settings.setValue(DatabaseDialogSection() + QStringLiteral("/NoShowDatabaseDialog"), QStringLiteral("False"));
    EXPECT_FALSE(ReadNoShowDatabaseDialog(settings));
    StoreNoShowDatabaseDialog(settings);
    EXPECT_TRUE(ReadNoShowDatabaseDialog(settings));
    EXPECT_EQ(settings.value(DatabaseDialogSection() + QStringLiteral("/NoShowDatabaseDialog")).toString(), QStringLiteral("True"));
    // Another major version asks again.
    settings.remove(DatabaseDialogSection());
    // With the current section removed, the only stored choice belongs to major version 99, and it
    // must not carry over. This holds as long as the program's own major version is not 99.
    settings.setValue(QStringLiteral("%1-99/NoShowDatabaseDialog").arg(kProductNumber), QStringLiteral("True"));
    EXPECT_FALSE(ReadNoShowDatabaseDialog(settings));
}
