#include "tools/Restore.h"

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

// One database file to take from the archive.
struct PlannedFile {
    DbId id;
    QString name;
    std::optional<ArchiveEntry> entry;
    QString temporary;
};

// Puts every extracted file in the place of its database, or none: as one unit that a kill
// at any step cannot leave half done (the next start finishes or undoes it). The files go
// by the program's own names, the only ones the next start accepts from the swap's marker.
bool swapAll(const std::vector<PlannedFile*>& files, const store::AppContext& ctx)
{
    QStringList names;
    for (const PlannedFile* file : files)
        names << store::dbFileName(file->id);
    return store::SwapInFiles(ctx.DataFolder, names);
}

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

void RestoreWindow::restore()
{
    if (!BoxesChecked()) {
        m_ctx.ui().message(QStringLiteral("You must select at least one item to restore!"), MsgIcon::Exclamation);
        return;
    }
    if (m_ctx.ui().message(QStringLiteral("Are you sure you wish to begin the restore? This will replace all selected data "
                                          "with the backup."),
                           MsgIcon::Question, MsgButtons::YesNo)
        != MsgAnswer::Yes) {
        m_ctx.ui().message(QStringLiteral("Aborted."), MsgIcon::Exclamation);
        return;
    }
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

    bool anyReplaced = false;
    bool jobReplaced = false;
    {
        ArchivedDatabasesClosed closed(m_ctx);
        showProgress();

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

        ArchiveResult result;
        std::vector<PlannedFile*> extracted;
        auto dropTemporaries = [&] {
            for (PlannedFile& file : plan) {
                if (!file.temporary.isEmpty())
                    QFile::remove(file.temporary);
            }
        };
        const int total = static_cast<int>(plan.size());
        int done = 0;
        const QString password = PasswordReqd ? txtPWBox : QString();
        // A restore that stops before the swap replaces nothing: its extracted files go.
        auto stopBeforeSwap = [&](ArchiveResult why) {
            result = std::move(why);
            extracted.clear();
        };
        for (PlannedFile& file : plan) {
            // The Cancel button is heard while the panel is updated, between entries.
            if (cancelRequested())
                break;
            if (!file.entry) {
                events.skippingFile(file.name, false, 0);
                result = {kArchiveSkipped, QString()};
                continue;
            }
            // Beside the original, so the swap is a rename on the same disk.
            file.temporary = store::IncomingPath(m_ctx.dataPath(store::dbFileName(file.id)));
            const qint64 room = diskRoom ? diskRoom(m_ctx.DataFolder) : DiskRoom(m_ctx.DataFolder);
            const ArchiveResult one = ExtractEntry(m_archive, *file.entry, password, file.temporary, events, room);
            if (!one.ok()) {
                stopBeforeSwap(one);
                if (!result.text.isEmpty())
                    result.text += (result.text.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". "))
                        + QStringLiteral("Nothing was restored.");
                break;
            }
            if (!store::FileChecksOut(file.temporary)) {
                stopBeforeSwap({3343, file.name + QStringLiteral(" in the archive is not a sound database; nothing was restored.")});
                break;
            }
            extracted.push_back(&file);
            store::FileStep("entry extracted");
            ++done;
            pb = total > 0 ? done * 100 / total : 100;
            lblInProgress[2] = QStringLiteral("%1 of %2 completed.").arg(done).arg(total);
            notify();
        }
        const bool cancelled = cancelRequested();
        if (cancelled)
            stopBeforeSwap({kArchiveAborted, QString()});
        const bool failed = !result.ok() && result.code != kArchiveSkipped;
        if (!failed && !extracted.empty()) {
            if (swapAll(extracted, m_ctx)) {
                anyReplaced = true;
                for (const PlannedFile* file : extracted)
                    jobReplaced = jobReplaced || file->id == DbId::LoadData;
            } else {
                result = {75, QStringLiteral("Path/File access error: the restored files could not take the place of the "
                                             "databases; every database was kept as it was.")};
            }
        }
        dropTemporaries();

        if (result.ok())
            m_ctx.ui().message(QStringLiteral("Restore completed!"), MsgIcon::Information);
        else if (cancelled)
            m_ctx.ui().message(QStringLiteral("Restore cancelled. Nothing was restored."), MsgIcon::Exclamation);
        else if (result.code != kArchiveDiskCancelled && result.code != kArchiveAborted && result.code != kArchiveSkipped) {
            store::WriteErrorLogLine(m_ctx, QString::number(result.code), result.text, QStringLiteral("Archive"),
                                  QStringLiteral("frmRestore"), QStringLiteral("vbtexport_Click(0)"));
            m_ctx.ui().message(QStringLiteral("Restore error.") + kCrLf + QStringLiteral("Error number: ")
                                   + QString::number(result.code) + kCrLf + QStringLiteral("Error description: ")
                                   + result.text,
                               MsgIcon::None);
        }
    }
    frameProgressVisible = false;
    notify();
    if (anyReplaced)
        ReloadAsAtStart(m_ctx, jobReplaced);
}

}  // namespace ombrelta::tools
