#include "tools/Restore.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "job/OptionRows.h"
#include "shell/CheckTables.h"
#include "shell/Startup.h"
#include "store/Databases.h"
#include "store/ErrorLog.h"
#include "store/FileSwap.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "tools/ArchivedDatabases.h"

namespace ombrelta::tools {

using store::DbId;
using store::MsgAnswer;
using store::MsgButtons;
using store::MsgIcon;

namespace {

const QString& form()
{
    static const QString name = QStringLiteral("restore");
    return name;
}

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

void ReloadAsAtStart(store::AppContext& ctx, bool jobReplaced)
{
    store::trap(ctx, QStringLiteral("frmRestore"), QStringLiteral("ReloadAsAtStart()"), [&] {
        shell::ReadStartSwitches(ctx);
        shell::CheckTables(ctx);
        ctx.shell().ReloadSetup();
        if (!jobReplaced)
            return;
        ctx.RequiredEntryFlag = false;
        store::FlagGuard loading(ctx.LoadingFlag);
        // The editors go without saving: what they hold belongs to the job that was replaced.
        ctx.shell().ReloadEditors();
        ctx.Customer = store::CustomerBoxes();
        const bool working =
            ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job=?"), {store::workingJob()}).toInt() > 0;
        if (working) {
            store::LoadJob(ctx, store::workingJob());
        } else if (store::MakeTree(ctx)) {
            ctx.jobTree().select(QStringLiteral("custinfo"));
            ctx.shell().NodeClick(QStringLiteral("custinfo"));
            ctx.shell().WorkingJobReplaced();
        }
    });
}

RestoreWindow::RestoreWindow(store::AppContext& ctx, FileDialogs* dialogs)
    : ArchiveToolWindow(ctx, QStringLiteral("frmRestore"), {}, QStringLiteral("Restore in progress... please wait.")), m_dialogs(dialogs)
{
}

void RestoreWindow::txtPWBox_KeyUp()
{
    txtPWBoxRed = txtPWBox.isEmpty();
}

void RestoreWindow::button(int index)
{
    switch (index) {
    case 0:
        restore();
        break;
    case 2:
        for (std::size_t i = 0; i < chkBackup.size(); ++i)
            chkBackup[i] = chkBackupEnabled[i];
        break;
    case 3:
        chkBackup.fill(false);
        break;
    case 4:
        browse();
        break;
    default:
        break;
    }
}

void RestoreWindow::browse()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select restore file location");
    request.filter = RestoreFilter();
    if (const auto row = setup::FindOption(m_ctx.DbSettings, form(), QStringLiteral("lastloc")))
        request.initialFolder = store::TextOf(row->value1);
    QString chosen;
    for (;;) {
        const std::optional<QString> answer = m_dialogs ? m_dialogs->openFile(request) : std::nullopt;
        if (!answer || answer->isEmpty())
            return;
        if (QFileInfo(*answer).isFile()) {
            chosen = *answer;
            break;
        }
    }
    WriteOption(m_ctx.DbSettings, form(), QStringLiteral("lastloc"), FolderOfFile(chosen));
    listArchive(chosen);
}

void RestoreWindow::listArchive(const QString& path)
{
    m_archive = path;
    PasswordReqd = false;
    chkBackupEnabled.fill(false);
    chkBackup.fill(false);
    // The label shows its text as it is: an ampersand in the name needs no doubling.
    lblFile = QFileInfo(path).fileName();
    lblFileEnabled = true;
    {
        store::BusyPointer busy(m_ctx.ui());
        // A file that is no readable archive lists nothing, so nothing is offered.
        m_entries = ListArchive(path).value_or(std::vector<ArchiveEntry>{});
        for (const ArchiveEntry& entry : m_entries) {
            if (entry.encrypted)
                PasswordReqd = true;
            const QString name = NormalisedEntryName(entry.name);
            for (std::size_t g = 0; g < backupGroups().size(); ++g) {
                if (name == backupGroups()[g].keyEntry) {
                    chkBackupEnabled[g] = true;
                    chkBackup[g] = true;
                }
            }
        }
    }
    passwordFrameEnabled = PasswordReqd;
    txtPWBoxRed = PasswordReqd;
    lblPW = PasswordReqd ? QStringLiteral("File is password protected.") : QStringLiteral("File is not password protected.");
    groupsFrameEnabled = true;
    buttonsEnabled = true;
}

// One database file to take from the archive.
struct RestoreWindow::PlannedFile {
    DbId id;
    QString name;
    std::optional<ArchiveEntry> entry;  // nothing when the archive does not hold it
    QString temporary;                  // where it was taken out, beside its database
};

// Closes the databases an archive can hold, takes the checked groups' files out of the
// archive beside their databases, puts them in place all together or not at all, says how it
// went, and opens the databases again; the program then reads anew what was replaced.
void RestoreWindow::restore()
{
    if (!confirmed())
        return;
    std::vector<PlannedFile> plan = plannedFiles();
    std::vector<DbId> replaced;
    {
        ArchivedDatabasesClosed closed(m_ctx);
        showProgress();
        std::vector<PlannedFile*> extracted;
        ArchiveResult result = extractAll(plan, extracted);
        const bool cancelled = cancelRequested();
        // A restore stopped before the swap replaces nothing.
        if (cancelled)
            result = {kArchiveAborted, QString()};
        if ((result.ok() || result.code == kArchiveSkipped) && !extracted.empty()) {
            if (putInPlace(extracted)) {
                for (const PlannedFile* file : extracted)
                    replaced.push_back(file->id);
            } else {
                result = {75, QStringLiteral("Path/File access error: the restored files could not take the place of the "
                                             "databases; every database was kept as it was.")};
            }
        }
        for (const PlannedFile& file : plan) {
            if (!file.temporary.isEmpty())
                QFile::remove(file.temporary);
        }
        tellOutcome(result, cancelled);
    }
    frameProgressVisible = false;
    notify();
    if (!replaced.empty())
        ReloadAsAtStart(m_ctx, std::find(replaced.begin(), replaced.end(), DbId::LoadData) != replaced.end());
}

bool RestoreWindow::confirmed()
{
    if (!BoxesChecked()) {
        m_ctx.ui().message(QStringLiteral("You must select at least one item to restore!"), MsgIcon::Exclamation);
        return false;
    }
    if (m_ctx.ui().message(QStringLiteral("Are you sure you wish to begin the restore? This will replace all selected data "
                                          "with the backup."),
                           MsgIcon::Question, MsgButtons::YesNo)
        != MsgAnswer::Yes) {
        m_ctx.ui().message(QStringLiteral("Aborted."), MsgIcon::Exclamation);
        return false;
    }
    return true;
}

std::vector<RestoreWindow::PlannedFile> RestoreWindow::plannedFiles() const
{
    // Exactly the groups checked now; each entry only under its own fixed file name, so no
    // stored name can reach outside the data folder.
    std::vector<PlannedFile> plan;
    for (std::size_t g = 0; g < chkBackup.size(); ++g) {
        if (!chkBackup[g] || !chkBackupEnabled[g])
            continue;
        for (const QString& name : backupGroups()[g].files) {
            PlannedFile file{*ArchivedDatabase(name), name, std::nullopt, QString()};
            for (const ArchiveEntry& entry : m_entries) {
                if (NormalisedEntryName(entry.name) == name) {
                    file.entry = entry;
                    break;
                }
            }
            plan.push_back(file);
        }
    }
    return plan;
}

ArchiveEvents RestoreWindow::progressEvents()
{
    ArchiveEvents events;
    events.fileStatus = [this](const QString& name) {
        lblInProgress[3] = name;
        notify();
    };
    events.cancel = [this] { return cancelRequested(); };
    events.skippingFile = [this](const QString& name, bool encrypted, int reason) {
        if (encrypted && reason == kSkipWrongPassword) {
            m_ctx.ui().message(QStringLiteral("Error: the password provided is not correct. Aborting restore."),
                               MsgIcon::Exclamation);
            if (focusPassword)
                focusPassword();
            return true;
        }
        m_ctx.ui().message(QStringLiteral("Skipping file: ") + name + kCrLf + QStringLiteral("Reason: ")
                               + QStringLiteral("the entry cannot be read"),
                           MsgIcon::None);
        return false;
    };
    return events;
}

ArchiveResult RestoreWindow::extractAll(std::vector<PlannedFile>& plan, std::vector<PlannedFile*>& extracted)
{
    const ArchiveEvents events = progressEvents();
    const QString password = PasswordReqd ? txtPWBox : QString();
    const int total = static_cast<int>(plan.size());
    ArchiveResult result;
    for (PlannedFile& file : plan) {
        // The Cancel button is heard while the panel is updated, between entries.
        if (cancelRequested())
            break;
        if (!file.entry) {
            events.skippingFile(file.name, false, 0);
            result = {kArchiveSkipped, QString()};
            continue;
        }
        const ArchiveResult one = extractOne(file, events, password);
        if (!one.ok()) {
            extracted.clear();
            return one;
        }
        extracted.push_back(&file);
        store::FileStep("entry extracted");
        const int done = static_cast<int>(extracted.size());
        pb = total > 0 ? done * 100 / total : 100;
        lblInProgress[2] = QStringLiteral("%1 of %2 completed.").arg(done).arg(total);
        notify();
    }
    return result;
}

ArchiveResult RestoreWindow::extractOne(PlannedFile& file, const ArchiveEvents& events, const QString& password)
{
    // Beside the database, so the swap is a rename on the same disk.
    file.temporary = store::IncomingPath(m_ctx.dataPath(store::dbFileName(file.id)));
    const qint64 room = diskRoom ? diskRoom(m_ctx.DataFolder) : DiskRoom(m_ctx.DataFolder);
    ArchiveResult result = ExtractEntry(m_archive, *file.entry, password, file.temporary, events, room);
    if (!result.ok()) {
        if (!result.text.isEmpty())
            result.text += (result.text.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". "))
                + QStringLiteral("Nothing was restored.");
        return result;
    }
    if (!store::FileChecksOut(file.temporary))
        return {3343, file.name + QStringLiteral(" in the archive is not a sound database; nothing was restored.")};
    return {};
}

bool RestoreWindow::putInPlace(const std::vector<PlannedFile*>& files) const
{
    QStringList names;
    for (const PlannedFile* file : files)
        names << store::dbFileName(file->id);
    return store::SwapInFiles(m_ctx.DataFolder, names);
}

void RestoreWindow::tellOutcome(const ArchiveResult& result, bool cancelled)
{
    if (result.ok()) {
        m_ctx.ui().message(QStringLiteral("Restore completed!"), MsgIcon::Information);
    } else if (cancelled) {
        m_ctx.ui().message(QStringLiteral("Restore cancelled. Nothing was restored."), MsgIcon::Exclamation);
    } else {
        // A wrong password and a skipped file were told as they happened.
        tellArchiveError(QStringLiteral("Restore error."), result);
    }
}

}  // namespace ombrelta::tools
