#pragma once

#include <memory>

#include <QSettings>
#include <QString>
#include <QStringList>

#include "shell/FileNames.h"

namespace ombrelta::shell {

// The program's product number, which names the section of its per-user settings.
inline constexpr int kProductNumber = 4172;

// The per-user settings store: organisation and application "kivat".
std::unique_ptr<QSettings> PerUserSettings();

// The section of NoShowDatabaseDialog: product number, "-", two-digit major version ("4172-01").
QString DatabaseDialogSection();
// True once the user imported or declined for this major version; missing reads as false.
bool ReadNoShowDatabaseDialog(QSettings& settings);
void StoreNoShowDatabaseDialog(QSettings& settings);

// The two databases an earlier installation hands on.
const QStringList& ImportedDatabaseFiles();

// Where the import dialog first looks, below the root of the program's drive: the maker's
// program folders, then the program folders, then the root itself. Empty when none exists.
QString FindImportStartFolder(const QString& driveRoot);

// Only a user who may write the data folder can import into it.
bool UserCanImport(const QString& dataFolder);

enum class ImportOutcome {
    Imported,
    FilesMissing,  // the folder lacks one of the two files: nothing was copied
    CopyFailed,    // a copy or a swap failed: the data folder is as it was
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Imported;
    QString detail;  // what failed, for the log
};

// Copies loaddata.mdb and settings.mdb of the import folder into the data folder. Both are
// copied to temporary names first and put in place only when both arrived, so a failure never
// leaves a job database of one installation beside the settings of another; the files they
// replace are kept in the data folder's Backup.
ImportResult ImportDatabases(const QString& importFolder, const QString& dataFolder);

}  // namespace ombrelta::shell
