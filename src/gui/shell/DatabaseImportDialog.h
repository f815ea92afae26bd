#pragma once

#include <QDialog>
#include <QSettings>
#include <QString>

#include "store/UserInterface.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace ombrelta::gui {

// The database import dialog, frmDatabases, shown at start-up before any database is open
// until the user has imported or declined once for this major version. Accepted after an
// import or a decline (the start goes on); rejected when closed any other way (the program
// ends, nothing stored).
class DatabaseImportDialog : public QDialog {
    Q_OBJECT
public:
    // driveRoot: the root below which the earlier installation is looked for first;
    // administrator: whether this user may import (the import panel shows only then).
    DatabaseImportDialog(store::UserInterface& ui, QSettings& settings, const QString& dataFolder, const QString& driveRoot,
                         bool administrator, QWidget* parent = nullptr);

    // The folder whose files an import copies; empty until one is known.
    QString importFolder() const { return m_importFolder; }
    // The folder the folder list shows; changing it points the four file lists at it.
    QString folderListPath() const { return m_folderListPath; }
    void setFolderListPath(const QString& path);
    bool finished() const { return m_finished; }

    void cmdBrowse_Click();
    void cmdOK_Click();
    void cmdImportDatabases_Click();
    void cmdNotUpgrade_Click();

private:
    void setImportFolder(const QString& folder);
    void fillFolderList();
    QListWidget* fileList(int index) const;

    store::UserInterface& m_ui;
    QSettings& m_settings;
    QString m_dataFolder;
    QString m_importFolder;
    QString m_folderListPath;
    bool m_finished = false;

    QWidget* m_upgrade;
    QWidget* m_browse;
    QLabel* m_path;
    QLabel* m_folderListCaption;
    QListWidget* m_folderList;
    QListWidget* m_fileLists[4];
    QPushButton* m_import;
};

}  // namespace ombrelta::gui
