#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QDateTime>
#include <QString>

#include "store/AppContext.h"
#include "tools/ArchivedDatabases.h"
#include "tools/ToolServices.h"

namespace ombrelta::tools {

// The key under which the default archive password is kept in the secret store.
QString BackupPasswordKey();

// The archive name the save dialog proposes: the company name without the characters file
// names cannot hold and without spaces, "-", the date as mmddyyyy, "-", the time as hhmmss;
// the date and time alone when nothing of the company name is left. A company name too long
// for a file name is cut, at a whole character, so that the name with ".tvk" after it takes at
// most LongestArchiveFileName() bytes in UTF-8.
QString ProposedArchiveName(const QString& companyName, const QDateTime& now);

// The file a backup is written to: the path as chosen when its name ends in ".tvk" (in any
// case), else the path with ".tvk" after it. Restore lists backups by that ending; a name's
// own periods ("Acme Heating Co. LLC") mark no extension, so the name is always kept whole.
QString BackupArchivePath(const QString& chosen);

// Moves a default password that earlier versions kept as plain text in the settings into the
// secret store, and deletes the row. Where no store takes it the row goes all the same, the
// user is told, and the Backup window opens with protection on and the password to be typed.
// The row leaves the exit's copies of the settings (Backup, Backup/previous) as well.
void MoveStoredPasswordToSecrets(store::AppContext& ctx, SecretStore& secrets);

struct BackupServices {
    FileDialogs* dialogs = nullptr;
    SecretStore* secrets = nullptr;
    std::function<std::unique_ptr<CdBurner>()> makeBurner;
    // Whether the desktop offers CD burning; never here.
    bool cdBurningOffered = false;
};

// The backup window's values and handlers, frmBackup without its widgets: the window copies
// these members to and from its controls and forwards each click.
class BackupWindow : public ArchiveToolWindow {
public:
    BackupWindow(store::AppContext& ctx, BackupServices services);

    bool chkPW = false;
    std::array<QString, 2> txtPW{QStringLiteral("disabled"), QStringLiteral("disabled")};
    // Masked whenever the boxes may hold a password; plain only for the word "disabled".
    std::array<bool, 2> txtPWMasked{false, false};
    bool passwordEnabled = false;  // lblPW and txtPW
    // Spanning over several media is not offered: libzip writes one file.
    bool chkSpan = false;
    bool chkVerify = true;
    int optSave = 0;
    bool optSave1Enabled = false;
    bool optionsDown = false;  // vbtexport(4); the options panel and the Save Default frame show
    void Form_Load();
    // After the user changed chkPW.
    void chkPW_Click();
    void optSave_Click(int index);

    // The archive written or tested last, for the caller to inspect.
    QString archivePath() const { return m_archivePath; }

private:
    void button(int index) override;
    void saveDefault();
    // Options (button 4): the caller sets optionsDown to the button's new state first; a
    // password that does not match its confirmation puts it down again.
    void options();
    // Cancel (cmdCancel_Click, Escape or the close box while the panel shows) stops the write,
    // which then leaves nothing under the chosen name but the file that was there, or the
    // verification of an archive already written whole; the closing message says which.
    void backUp();
    void writeAndReport(CdBurner* burner, const QString& driveLetter, const QString& fileTitle);
    void setStep(const QString& text);

    BackupServices m_services;
    QString m_archivePath;
};

}  // namespace ombrelta::tools
