#pragma once

#include <memory>

#include <QLockFile>
#include <QString>
#include <QStringList>

#include "store/AppContext.h"

namespace ombrelta::shell {

// The program's major version, which names its data folder.
int VersionMajor();
QString VersionText();

// The user's data location + "Z_Databases_Tavik_DoNotDelete/Ombrelta-" + major version.
// OMBRELTA_DATA_BASE replaces the user's data location (tests, portable installs).
QString ResolveDataFolder();

// Where the delivered database files were installed with the program.
// OMBRELTA_DELIVERED_DATA overrides.
QString DeliveredDataFolder();

// The first start, as an installer would: copies each delivered database the data folder
// lacks. Files already there are never touched. False when the folder cannot be made or a
// file cannot be copied.
bool InstallMissingDatabases(const QString& dataFolder, const QString& deliveredFolder, QString* error = nullptr);

// The lock that refuses a second instance; empty when another instance holds it.
std::unique_ptr<QLockFile> AcquireInstanceLock(const QString& dataFolder);
QString SecondInstanceMessage();

// The start routine after the single-instance test: the nine databases, the three switches,
// CheckTables, the weather query and the command line. False when a database could not be
// opened; its message has been shown and the program must end.
bool StartProgram(store::AppContext& ctx, const QString& commandLine);

// The three switches, each added with its default when missing.
void ReadStartSwitches(store::AppContext& ctx);

// "/debugno" anywhere in the command line (letters compared exactly) is announced; trapping
// stays on in every case.
void ReadCommandLine(store::AppContext& ctx, const QString& commandLine);

// Deletes the working rows of the five job tables, in one transaction.
void DeleteWorkingRows(store::AppContext& ctx);

// The database half of leaving the program: closes the handles, then copies loaddata.mdb and
// settings.mdb into the folder Backup. A file that failed its check when it was opened this
// run is not copied over the last good copy. Every failure is passed over.
void CloseAndBackUp(store::AppContext& ctx);

}  // namespace ombrelta::shell
