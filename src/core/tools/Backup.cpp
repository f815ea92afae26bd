#include "tools/Backup.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include "job/OptionRows.h"
#include "store/Database.h"
#include "store/Databases.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "tools/Archive.h"
#include "tools/ArchivedDatabases.h"

namespace ombrelta::tools {

using store::MsgAnswer;
using store::MsgButtons;
using store::MsgIcon;

namespace {

const QString& form()
{
    static const QString name = QStringLiteral("backup");
    return name;
}

const QString& disabledText()
{
    static const QString text = QStringLiteral("disabled");
    return text;
}

const QString kCrLf = QStringLiteral("\r\n");

const QString& archiveExtension()
{
    static const QString extension = QStringLiteral(".tvk");
    return extension;
}

// The longest beginning of the text, whole characters only (a letter with its accents, an emoji
// with its modifiers), that takes at most `bytes` bytes in UTF-8.
QString leadingBytes(const QString& text, qsizetype bytes)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype used = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
        used += QStringView(text).mid(kept, next - kept).toUtf8().size();
        if (used > bytes)
            break;
        kept = next;
    }
    return text.left(kept);
}

const QString& passwordsDifferText()
{
    static const QString text = QStringLiteral("Error: passwords do not match. Please correct or disable them.");
    return text;
}

// Set where a default password had to leave the settings without a secret store to take it:
// protection stays on and the password boxes open empty, for the password to be typed.
const QString& askPasswordOption()
{
    static const QString name = QStringLiteral("askpassword");
    return name;
}

// Deletes the plain-text password row with its bytes: a row deleted the ordinary way stays
// legible in the file's free space.
void deletePasswordRow(const store::Database& settings)
{
    settings.exec(QStringLiteral("PRAGMA secure_delete = ON"));
    DeleteOption(settings, form(), QStringLiteral("password"));
}

// The exit keeps copies of the settings in Backup and, one generation back, in
// Backup/previous: a password row that left the settings leaves those copies too, bytes and
// all. Nothing else of them changes, not even their mode or the time they were made, which
// the start shows when it offers one.
void deletePasswordFromCopies(const store::AppContext& ctx)
{
    for (const QString& copy : {store::BackupCopyPath(ctx, store::DbId::Settings),
                                store::PreviousBackupCopyPath(ctx, store::DbId::Settings)}) {
        if (!QFileInfo::exists(copy))
            continue;
        const QDateTime made = QFileInfo(copy).lastModified();
        const QByteArray name = QFile::encodeName(copy);
        struct stat mode {};
        if (::stat(name.constData(), &mode) != 0)
            continue;
        ::chmod(name.constData(), (mode.st_mode & 07777) | S_IRUSR | S_IWUSR);
        bool changed = false;
        {
            store::Database settings(store::DbId::Settings, QStringLiteral("ombrelta-settings-copy"));
            if (settings.open(copy, false)
                && !settings.scalar(QStringLiteral("SELECT 1 FROM settings WHERE Form=? AND Option=?"), {form(), QStringLiteral("password")})
                        .isNull()) {
                store::Transaction tx(settings);
                deletePasswordRow(settings);
                tx.commit();
                changed = true;
            }
        }
        if (changed) {
            QFile file(copy);
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(made, QFileDevice::FileModificationTime);
        }
        ::chmod(name.constData(), mode.st_mode & 07777);
    }
}

}  // namespace

QString BackupPasswordKey()
{
    return QStringLiteral("backup/password");
}

QString ProposedArchiveName(const QString& companyName, const QDateTime& now)
{
    QString name = companyName;
    store::SanitizeFilename(name);
    name.remove(QLatin1Char(' '));
    const QString stamp = now.toString(QStringLiteral("MMddyyyy")) + QStringLiteral("-") + now.toString(QStringLiteral("HHmmss"));
    // Without a company name the stamp stands alone: a name that starts with "-" is read as an
    // option by command lines.
    if (name.isEmpty())
        return stamp;
    // A long company name is cut so that the file, stamp and extension with it, may be written:
    // a name past 255 bytes leaves the save dialog's Save button disabled, and one that fits
    // but leaves the writing's temporary names no room fails as it is written.
    const QString tail = QStringLiteral("-") + stamp;
    return leadingBytes(name, LongestArchiveFileName() - (tail + archiveExtension()).toUtf8().size()) + tail;
}

QString BackupArchivePath(const QString& chosen)
{
    return store::WithExtension(chosen, archiveExtension());
}

void MoveStoredPasswordToSecrets(store::AppContext& ctx, SecretStore& secrets)
{
    // Also where an earlier start took the row from the settings: the copies keep it until
    // the exits have replaced them.
    deletePasswordFromCopies(ctx);
    const std::optional<setup::OptionRow> row = setup::FindOption(ctx.DbSettings, form(), QStringLiteral("password"));
    if (!row)
        return;
    const QString password = store::TextOf(row->value1);
    const bool kept = password.isEmpty() || secrets.write(BackupPasswordKey(), password) == SecretStatus::Ok;
    // The row goes whether or not the store took the password: the settings travel
    // unencrypted in archives of the setup files. Where it was not kept, protection stays the
    // saved default and the Backup window asks for the password.
    {
        store::Transaction tx(ctx.DbSettings);
        deletePasswordRow(ctx.DbSettings);
        if (!kept)
            WriteOption(ctx.DbSettings, form(), askPasswordOption(), QStringLiteral("1"));
        tx.commit();
    }
    if (!kept)
        ctx.ui().message(QStringLiteral("The default backup password was kept in the settings as plain text, and this "
                                        "desktop offers no secret store (keyring) to keep it in safely. It has been removed "
                                        "from the settings: the Backup window will ask for it at the next backup."),
                         MsgIcon::Exclamation);
}

BackupWindow::BackupWindow(store::AppContext& ctx, BackupServices services)
    : ArchiveToolWindow(ctx, QStringLiteral("frmBackup"), {true, false, true, false}, QStringLiteral("Backup in progress... please wait.")),
      m_services(std::move(services))
{
    if (!m_services.makeBurner)
        m_services.makeBurner = [] { return std::make_unique<UnavailableCdBurner>(); };
}

void BackupWindow::setStep(const QString& text)
{
    lblInProgress[1] = text;
    notify();
}

void BackupWindow::Form_Load()
{
    store::trap(m_ctx, QStringLiteral("frmBackup"), QStringLiteral("Form_Load()"), [&] {
        if (m_services.secrets)
            MoveStoredPasswordToSecrets(m_ctx, *m_services.secrets);
        const int rowCount =
            m_ctx.DbSettings.scalar(QStringLiteral("SELECT count(*) FROM settings WHERE Form=?"), {form()}).toInt();
        const bool anyRow = rowCount > 0;
        QString password;
        if (m_services.secrets)
            m_services.secrets->read(BackupPasswordKey(), password);
        // A row that could not be moved to the secret store is still the saved default.
        if (password.isEmpty()) {
            if (const auto row = setup::FindOption(m_ctx.DbSettings, form(), QStringLiteral("password")))
                password = store::TextOf(row->value1);
        }
        if (!anyRow && password.isEmpty()) {
            chkPW = false;
            chkPW_Click();
        } else {
            const auto ask = setup::FindOption(m_ctx.DbSettings, form(), askPasswordOption());
            if (!password.isEmpty()) {
                txtPW = {password, password};
                txtPWMasked = {true, true};
                chkPW = true;
                passwordEnabled = true;
            } else if (ask && store::TextOf(ask->value1) == QLatin1String("1")) {
                chkPW = true;
                passwordEnabled = true;
                txtPW = {QString(), QString()};
                txtPWMasked = {true, true};
            } else {
                chkPW = false;
                chkPW_Click();
            }
            if (const auto row = setup::FindOption(m_ctx.DbSettings, form(), QStringLiteral("verify")))
                chkVerify = store::TextOf(row->value1) == QLatin1String("1");
            if (const auto row = setup::FindOption(m_ctx.DbSettings, form(), QStringLiteral("saveto"))) {
                const QString value = store::TextOf(row->value1);
                if (value == QLatin1String("saveas"))
                    optSave_Click(0);
                else if (value == QLatin1String("xpcdburn"))
                    optSave_Click(1);
            }
        }
        optSave1Enabled = m_services.cdBurningOffered;
        if (!optSave1Enabled && optSave != 0)
            optSave_Click(0);
    });
}

void BackupWindow::chkPW_Click()
{
    store::trap(m_ctx, QStringLiteral("frmBackup"), QStringLiteral("chkPW_Click()"), [&] {
        if (chkPW && txtPW[0] != disabledText()) {
            passwordEnabled = true;
        } else if (chkPW) {
            const MsgAnswer answer = m_ctx.ui().message(
                QStringLiteral("Warning: this option will set a password that will be REQUIRED to restore from this backup.")
                    + kCrLf + QStringLiteral("Are you sure you wish to enable password protection?"),
                MsgIcon::Critical, MsgButtons::YesNo);
            if (answer == MsgAnswer::Yes) {
                passwordEnabled = true;
                txtPW = {QString(), QString()};
                // A password never shows in clear, not even while it is typed.
                txtPWMasked = {true, true};
            } else {
                chkPW = false;
                passwordEnabled = false;
                txtPW = {disabledText(), disabledText()};
                txtPWMasked = {false, false};
            }
        } else {
            passwordEnabled = false;
            txtPW = {disabledText(), disabledText()};
            txtPWMasked = {false, false};
        }
    });
}

void BackupWindow::optSave_Click(int index)
{
    if (index < 0 || index > 1)
        return;
    optSave = index;
    // Spanning is never offered, whichever location is chosen.
    chkSpan = false;
}

void BackupWindow::button(int index)
{
    switch (index) {
    case 0:
        backUp();
        break;
    case 2:
        chkBackup.fill(true);
        break;
    case 3:
        chkBackup.fill(false);
        break;
    case 4:
        options();
        break;
    case 6:
        saveDefault();
        break;
    default:
        break;
    }
}

void BackupWindow::options()
{
    if (optionsDown)
        return;
    if (txtPW[0] != txtPW[1]) {
        optionsDown = true;
        m_ctx.ui().message(passwordsDifferText(), MsgIcon::Exclamation);
    }
}

void BackupWindow::saveDefault()
{
    if (chkPW) {
        if (txtPW[0] != txtPW[1]) {
            m_ctx.ui().message(
                QStringLiteral("Error: supplied passwords do not match. Please correct them or disable password protection."),
                MsgIcon::Critical);
            return;
        }
        const MsgAnswer answer = m_ctx.ui().message(
            QStringLiteral("Warning: this option will set a password that will be REQUIRED to restore from this backup.")
                + kCrLf
                + QStringLiteral("You are saving this password as default. It will apply to all future backups until it is "
                                 "disabled, and there will be no more warnings.")
                + kCrLf + QStringLiteral("Are you sure you wish to enable password protection?"),
            MsgIcon::Critical, MsgButtons::YesNo);
        if (answer != MsgAnswer::Yes) {
            chkPW = false;
            chkPW_Click();
        }
    }
    // The password goes to the desktop's secret store, never into the settings, which travel
    // unencrypted in archives of the setup files.
    bool passwordKept = true;
    const SecretStatus status = !m_services.secrets ? SecretStatus::Unavailable
                                : chkPW             ? m_services.secrets->write(BackupPasswordKey(), txtPW[0])
                                                    : m_services.secrets->remove(BackupPasswordKey());
    if (chkPW && status != SecretStatus::Ok)
        passwordKept = false;
    {
        store::Transaction tx(m_ctx.DbSettings);
        // A plain-text row of an earlier version goes in either case. Protection saved with no
        // password kept stays the default all the same: the window opens with it on and each
        // backup asks for the password, rather than the next backups going out unprotected.
        deletePasswordRow(m_ctx.DbSettings);
        DeleteOption(m_ctx.DbSettings, form(), askPasswordOption());
        if (chkPW && (!passwordKept || txtPW[0].isEmpty()))
            WriteOption(m_ctx.DbSettings, form(), askPasswordOption(), QStringLiteral("1"));
        WriteOption(m_ctx.DbSettings, form(), QStringLiteral("span"), chkSpan ? QStringLiteral("1") : QStringLiteral("0"));
        WriteOption(m_ctx.DbSettings, form(), QStringLiteral("verify"),
                    chkVerify ? QStringLiteral("1") : QStringLiteral("0"));
        WriteOption(m_ctx.DbSettings, form(), QStringLiteral("saveto"),
                    optSave == 1 ? QStringLiteral("xpcdburn") : QStringLiteral("saveas"));
        tx.commit();
    }
    if (!passwordKept) {
        m_ctx.ui().message(QStringLiteral("Saved, with password protection on, but not the password itself: this desktop "
                                          "offers no secret store (keyring) to keep it in safely. Each backup will ask for "
                                          "the password. To have it remembered, start a keyring service and save the "
                                          "defaults again."),
                           MsgIcon::Exclamation);
        return;
    }
    m_ctx.ui().message(QStringLiteral("Saved."), MsgIcon::Information);
}

void BackupWindow::backUp()
{
    if (!BoxesChecked()) {
        m_ctx.ui().message(QStringLiteral("You must select at least one item to back up!"), MsgIcon::Exclamation);
        return;
    }
    // The archive is locked with the first box's password. A confirmation that differs means
    // one of the two was mistyped: such a password could lock the backup for good, so nothing
    // is asked, compacted or written, whether the options are open or not.
    if (txtPW[0] != txtPW[1]) {
        m_ctx.ui().message(passwordsDifferText(), MsgIcon::Exclamation);
        return;
    }
    // Protection on without a password (the saved default whose password no secret store
    // kept) would write the backup unprotected: the password is asked for, the options shown.
    if (chkPW && txtPW[0].isEmpty()) {
        optionsDown = true;
        m_ctx.ui().message(QStringLiteral("Password protection is on: type the password for this backup under "
                                          "\"Password:\" and again under \"Confirm Password:\", then click Backup."),
                           MsgIcon::Exclamation);
        return;
    }
    const QString proposed = ProposedArchiveName(m_ctx.CompanyName, m_ctx.now());
    std::unique_ptr<CdBurner> burner;
    QString driveLetter;
    QString fileTitle;
    if (optSave == 0) {
        for (;;) {
            FileDialogRequest request;
            request.title = QStringLiteral("Select backup file location");
            request.filter = BackupFilter(m_ctx.DebugMode);
            request.proposedName = proposed;
            if (const auto row = setup::FindOption(m_ctx.DbSettings, form(), QStringLiteral("lastloc")))
                request.initialFolder = store::TextOf(row->value1);
            const std::optional<QString> dialogPath =
                m_services.dialogs ? m_services.dialogs->saveFile(request) : std::nullopt;
            if (!dialogPath || dialogPath->isEmpty())
                return;
            const QString chosen = BackupArchivePath(*dialogPath);
            if (QFileInfo::exists(chosen)) {
                const MsgAnswer answer = m_ctx.ui().message(QStringLiteral("Would you like to overwrite the existing file?"),
                                                            MsgIcon::Question, MsgButtons::YesNoCancel);
                if (answer == MsgAnswer::No)
                    continue;
                if (answer != MsgAnswer::Yes)
                    return;
                // The old archive stays until the new one is complete.
            }
            WriteOption(m_ctx.DbSettings, form(), QStringLiteral("lastloc"), FolderOfFile(chosen));
            m_archivePath = chosen;
            fileTitle = QFileInfo(chosen).fileName();
            break;
        }
    } else {
        burner = m_services.makeBurner();
        burner->Initialise();
        if (!burner->HasRecordableDrive()) {
            m_ctx.ui().message(QStringLiteral("Error: No Recordable Drive found."), MsgIcon::Exclamation);
            return;
        }
        driveLetter = burner->RecorderDriveLetter();
        fileTitle = BackupArchivePath(proposed);
        const QString staging = burner->BurnStagingAreaFolder();
        if (staging.isEmpty()) {
            m_ctx.ui().message(QStringLiteral("Error: the CD burning folder could not be found."), MsgIcon::Exclamation);
            return;
        }
        m_archivePath = staging + QStringLiteral("/") + fileTitle;
    }

    showProgress();
    setStep(QStringLiteral("Compacting databases..."));
    if (!store::DBCompact(m_ctx)) {
        m_ctx.ui().message(QStringLiteral("Error compacting databases! Call technical support."), MsgIcon::None);
        frameProgressVisible = false;
        notify();
        return;
    }
    setStep(QStringLiteral("Backing up file:"));
    {
        ArchivedDatabasesClosed closed(m_ctx);
        writeAndReport(burner.get(), driveLetter, fileTitle);
        frameProgressVisible = false;
        notify();
    }
}

void BackupWindow::writeAndReport(CdBurner* burner, const QString& driveLetter, const QString& fileTitle)
{
    std::vector<ArchiveSource> files;
    // A job file kept read-only goes into the archive as the engine reads it: a journal left
    // beside it is settled in a private copy, which is archived instead of its bytes alone.
    std::vector<std::unique_ptr<store::SettledFile>> settled;
    for (std::size_t group = 0; group < chkBackup.size(); ++group) {
        if (!chkBackup[group])
            continue;
        for (const QString& name : backupGroups()[group].files) {
            settled.push_back(std::make_unique<store::SettledFile>(m_ctx.dataPath(name)));
            files.push_back({settled.back()->path(), name});
        }
    }
    if (files.empty()) {
        m_ctx.ui().message(QStringLiteral("No files selected to backup!"), MsgIcon::Exclamation);
        return;
    }
    ArchiveEvents events;
    events.fileStatus = [this](const QString& name) {
        lblInProgress[3] = name;
        notify();
    };
    events.globalStatus = [this](int total, int done, int percent) {
        pb = percent;
        lblInProgress[2] = QStringLiteral("%1 of %2 completed.").arg(done).arg(total);
        notify();
    };
    events.skippingFile = [this](const QString& name, bool, int reason) {
        m_ctx.ui().message(QStringLiteral("Skipping file: ") + name + kCrLf + QStringLiteral("Reason: ")
                               + (reason == kSkipWrongPassword ? QStringLiteral("wrong password")
                                                               : QStringLiteral("the file cannot be read")),
                           MsgIcon::None);
        return false;
    };
    events.cancel = [this] { return cancelRequested(); };
    const bool replacing = QFileInfo::exists(m_archivePath);
    // The password is handed at every write: none when protection is off.
    const ArchiveResult written = WriteArchive(m_archivePath, files, chkPW ? txtPW[0] : QString(), events);
    if (written.code == kArchiveAborted && cancelRequested()) {
        // The archive is made under another name and takes the chosen one only when complete:
        // a cancelled write leaves nothing under that name but the file that was there.
        m_ctx.ui().message(QStringLiteral("Backup cancelled. No backup file was written")
                               + (replacing ? QStringLiteral("; the file already at ") + m_archivePath
                                                  + QStringLiteral(" is as it was.")
                                            : QStringLiteral(".")),
                           MsgIcon::Exclamation);
        return;
    }
    if (!written.ok()) {
        tellArchiveError(QStringLiteral("Backup creation error."), written);
        return;
    }
    if (burner) {
        burner->Burn();
        const MsgAnswer burned = m_ctx.ui().message(
            QStringLiteral("Did the Windows XP CD Burning Wizard burn and eject the CD?"), MsgIcon::Question, MsgButtons::YesNo);
        if (burned != MsgAnswer::Yes) {
            m_ctx.ui().message(QStringLiteral("Warning: files not burned to CD successfully!"), MsgIcon::Exclamation);
            if (QFileInfo::exists(m_archivePath))
                QFile::remove(m_archivePath);
            return;
        }
    }
    if (!chkVerify) {
        m_ctx.ui().message(QStringLiteral("Backup completed successfully!"), MsgIcon::None);
        return;
    }
    if (burner) {
        m_ctx.ui().message(QStringLiteral("Please reinsert the CD for verification, then click OK."), MsgIcon::Exclamation);
        m_archivePath = driveLetter + fileTitle;
    }
    if (!QFileInfo::exists(m_archivePath)) {
        m_ctx.ui().message(QStringLiteral("Error: backup file not present!"), MsgIcon::Exclamation);
        return;
    }
    setStep(QStringLiteral("Verifying file:"));
    const ArchiveResult tested = TestArchive(m_archivePath, chkPW ? txtPW[0] : QString(), events);
    if (tested.code == kArchiveAborted && cancelRequested()) {
        m_ctx.ui().message(QStringLiteral("Backup completed successfully! The verification was cancelled: the file was "
                                          "written whole but not read back."),
                           MsgIcon::Exclamation);
        return;
    }
    if (tested.ok()) {
        m_ctx.ui().message(QStringLiteral("Backup completed and verified successfully!"), MsgIcon::None);
    } else {
        store::WriteErrorLogLine(m_ctx, QString::number(tested.code), tested.text, QStringLiteral("Archive"),
                              QStringLiteral("frmBackup"), QStringLiteral("vbtexport_Click(0)"));
        m_ctx.ui().message(QStringLiteral("Error: file could not be successfully verified!"), MsgIcon::Exclamation);
    }
}

}  // namespace ombrelta::tools
