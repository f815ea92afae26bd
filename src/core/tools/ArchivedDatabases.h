#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "store/AppContext.h"
#include "store/DbId.h"
#include "tools/Archive.h"

namespace ombrelta::tools {

// The four groups a backup archive is made of, in index order; each file is an entry of the
// archive under its bare name.
struct BackupGroup {
    QString caption;
    QString keyEntry;  // the entry whose presence offers the group for restoring
    QStringList files;
};
const std::array<BackupGroup, 4>& backupGroups();

// The bare, lower-case name of a stored entry: "\Settings.MDB" and "settings.mdb" are the
// same entry. Anything else is returned lower-cased and matches no database.
QString NormalisedEntryName(const QString& stored);
// The database an entry restores, by its normalised name; nothing for any other name.
std::optional<store::DbId> ArchivedDatabase(const QString& normalisedName);

// The seven databases an archive can hold, closed in the order the tools close them; flags
// and duct stay open.
void CloseArchivedDatabases(store::AppContext& ctx);
// Opens the seven again (loaddata, commtables with the reference password, names, settings,
// wbin, wbincust, internaloads), lets window messages through after each, and makes the
// weather view anew. False when one failed; its message has been shown.
bool ReopenArchivedDatabases(store::AppContext& ctx);

// Reopens the seven when the scope ends, whatever ended it.
class ArchivedDatabasesClosed {
public:
    explicit ArchivedDatabasesClosed(store::AppContext& ctx) : m_ctx(ctx) { CloseArchivedDatabases(ctx); }
    ~ArchivedDatabasesClosed() { ReopenArchivedDatabases(m_ctx); }
    ArchivedDatabasesClosed(const ArchivedDatabasesClosed&) = delete;
    ArchivedDatabasesClosed& operator=(const ArchivedDatabasesClosed&) = delete;

private:
    store::AppContext& m_ctx;
};

// What the backup and restore windows share: the group boxes, the progress panel, and the
// trap of their button handler, which hides the panel and reopens the databases when a
// button fails.
class ArchiveToolWindow {
public:
    ArchiveToolWindow(store::AppContext& ctx, const QString& form, std::array<bool, 4> groups, const QString& inProgress);
    virtual ~ArchiveToolWindow() = default;

    std::array<bool, 4> chkBackup;
    bool frameProgressVisible = false;
    std::array<QString, 4> lblInProgress;
    int pb = 0;

    // Called whenever the progress panel changes while an archive is read or written.
    std::function<void()> progressChanged;

    // The click handler of the window's buttons; it does nothing while the progress panel
    // shows.
    void vbtexport_Click(int index);
    bool BoxesChecked() const;

    // Cancel while the progress panel shows (the restore's Cancel button, Escape or the close
    // box): the run stops at its next check. Cancel stays enabled until it is clicked.
    void cmdCancel_Click();
    bool cmdCancelEnabled = true;

protected:
    virtual void button(int index) = 0;
    void notify();
    // Shows the panel for a new run, with nothing cancelled yet.
    void showProgress();
    bool cancelRequested() const { return m_cancelRequested; }
    // A failed archive operation, unless the person was told while it ran (a cancelled disk,
    // an abort, skipped files): written to the error log under the button and shown as the
    // heading with the error's number and description. False when there was nothing to tell.
    bool tellArchiveError(const QString& heading, const ArchiveResult& result);

    store::AppContext& m_ctx;

private:
    QString m_form;
    bool m_cancelRequested = false;
};

// An option row of a tool window: edited when there, added with Form, Option and value1
// otherwise.
void WriteOption(const store::Database& settings, const QString& form, const QString& option, const QString& value1);
void DeleteOption(const store::Database& settings, const QString& form, const QString& option);

// The folder of a chosen file with a trailing separator, as the dialogs start in it.
QString FolderOfFile(const QString& path);

// The filter of the backup's save dialog; zip files are offered too while DebugMode is on.
QString BackupFilter(bool debugMode);
// The filter of the restore's open dialog: backups and zip archives, or all files.
QString RestoreFilter();

}  // namespace ombrelta::tools
