#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QString>

#include "store/AppContext.h"
#include "tools/Archive.h"
#include "tools/ArchivedDatabases.h"
#include "tools/ToolServices.h"

namespace ombrelta::tools {

// After files were restored, reads again what start-up reads: the option copies and
// CheckTables (duct settings, numeric settings), the setup editor (company name, switches);
// when the job file was replaced, the item editors are dropped without saving and the job
// tree is built from the restored working job, resumed as at start-up with the number it was
// saved with (or a fresh job when the file holds none).
void ReloadAsAtStart(store::AppContext& ctx, bool jobReplaced);

// The restore window's values and handlers, frmRestore without its widgets.
class RestoreWindow : public ArchiveToolWindow {
public:
    RestoreWindow(store::AppContext& ctx, FileDialogs* dialogs);

    QString lblFile = QStringLiteral("Click Browse... to select a source file.");
    bool lblFileEnabled = false;
    bool groupsFrameEnabled = false;
    std::array<bool, 4> chkBackupEnabled{};
    bool PasswordReqd = false;
    bool passwordFrameEnabled = false;  // the frame, lblPW, lblPWBox and txtPWBox
    QString lblPW = QStringLiteral("File is not password protected.");
    QString txtPWBox;
    bool txtPWBoxRed = false;
    bool buttonsEnabled = false;  // Restore, Select All, Select None
    // Asked to put the focus into the password box after a wrong password.
    std::function<void()> focusPassword;
    // The bytes the data folder's disk can take; DiskRoom unless a test sets a smaller one.
    std::function<qint64(const QString& folder)> diskRoom;

    void txtPWBox_KeyUp();
    // Cancel (cmdCancel_Click) stops the restore before its next entry: nothing is replaced.

    QString archive() const { return m_archive; }
    // Browse with a path chosen by other means than the dialog (the same steps after it).
    void listArchive(const QString& path);

private:
    struct PlannedFile;

    void button(int index) override;
    void browse();
    void restore();
    // The checked groups and the confirmation; false when the restore does not begin.
    bool confirmed();
    // The files of the checked groups, each with its entry in the archive when it holds one.
    std::vector<PlannedFile> plannedFiles() const;
    ArchiveEvents progressEvents();
    // Takes the planned files out of the archive, in order, each beside its database, and
    // lists in extracted those taken whole. The first failure stops it with that result and
    // an empty list. Cancel stops it too, between entries or within one; the caller tells a
    // cancelled run by cancelRequested and puts nothing in place. A file the archive does not
    // hold is skipped (kArchiveSkipped) and the others go on.
    ArchiveResult extractAll(std::vector<PlannedFile>& plan, std::vector<PlannedFile*>& extracted);
    // One file, checked to be a sound database; a failure's text says nothing was restored.
    ArchiveResult extractOne(PlannedFile& file, const ArchiveEvents& events, const QString& password);
    // Puts every extracted file in the place of its database, or none: as one unit that a
    // kill at any step cannot leave half done (the next start finishes or undoes it). The
    // files go by the program's own names, the only ones the next start accepts from the
    // swap's marker.
    bool putInPlace(const std::vector<PlannedFile*>& files) const;
    void tellOutcome(const ArchiveResult& result, bool cancelled);

    FileDialogs* m_dialogs;
    QString m_archive;
    std::vector<ArchiveEntry> m_entries;
};

}  // namespace ombrelta::tools
