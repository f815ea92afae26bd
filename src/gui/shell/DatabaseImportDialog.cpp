#include "shell/DatabaseImportDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"
#include "shell/DatabaseImport.h"
#include "shell/ScreenFit.h"

namespace ombrelta::gui {

namespace {

const QString kImportFailed =
    QStringLiteral("There was an Error Importing Databases, Please click BROWSE and select the folder where loaddata.mdb exists.");
const QString kUpFolder = QStringLiteral("..");

// The file each list looks for: lists 0 and 3 the job database, 1 and 2 the settings.
QString fileOfList(int index)
{
    return shell::ImportedDatabaseFiles().at(index == 0 || index == 3 ? 0 : 1);
}

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

}  // namespace

DatabaseImportDialog::DatabaseImportDialog(store::UserInterface& ui, QSettings& settings, const QString& dataFolder,
                                           const QString& driveRoot, bool administrator, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags),
      m_ui(ui), m_settings(settings), m_dataFolder(dataFolder)
{
    setObjectName(QStringLiteral("frmDatabases"));
    setWindowTitle(QStringLiteral("Ombrelta - Upgrade Database Import"));
    KeepOnScreen(this);
    auto* layout = new QVBoxLayout(this);

    auto makeFileList = [this](int index, QWidget* parentWidget) {
        auto* list = new QListWidget(parentWidget);
        list->setObjectName(ArrayName(QStringLiteral("FileListing"), index));
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setFocusPolicy(Qt::NoFocus);
        list->setMaximumHeight(40);
        m_fileLists[index] = list;
        return list;
    };

    // The upgrade view: the import panel for an administrator, the instructions otherwise.
    auto* upgrade = new QGroupBox(QStringLiteral("Notice for UPGRADES Only"), this);
    m_upgrade = upgrade;
    upgrade->setObjectName(QStringLiteral("pnlUpgrade"));
    auto* upgradeLayout = new QVBoxLayout(upgrade);
    upgradeLayout->addWidget(boldLabel(QStringLiteral("If you are UPGRADING a Previously Installed Version of this Program AND you "
                                                      "want to Import Your Old Jobs and Settings:"),
                                       upgrade));

    auto* importPanel = new QWidget(upgrade);
    importPanel->setObjectName(QStringLiteral("pnlDataBaseImport"));
    auto* importLayout = new QVBoxLayout(importPanel);
    importLayout->setContentsMargins(0, 0, 0, 0);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("Database Folder:"), importPanel));
    m_path = new QLabel(QStringLiteral("N/A"), importPanel);
    m_path->setObjectName(QStringLiteral("pnlPath"));
    m_path->setTextFormat(Qt::PlainText);
    // A folder deep or long enough wraps in its panel, the window staying on its screen.
    m_path->setWordWrap(true);
    m_path->setFrameShape(QFrame::Panel);
    m_path->setFrameShadow(QFrame::Sunken);
    pathRow->addWidget(m_path, 1);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), importPanel);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    pathRow->addWidget(browse);
    importLayout->addLayout(pathRow);
    importLayout->addWidget(new QLabel(QStringLiteral("Database Files Found:"), importPanel));
    auto* filesRow = new QHBoxLayout;
    filesRow->addWidget(makeFileList(0, importPanel));
    filesRow->addWidget(makeFileList(1, importPanel));
    importLayout->addLayout(filesRow);
    m_import = new QPushButton(QStringLiteral("Click Here to Import Databases"), importPanel);
    m_import->setObjectName(QStringLiteral("cmdImportDatabases"));
    m_import->setEnabled(false);
    importLayout->addWidget(m_import);
    auto* support = new QLabel(QStringLiteral("For help with importing your databases, call Tavik Software technical support."),
                               importPanel);
    support->setObjectName(QStringLiteral("lblSupport"));
    importLayout->addWidget(support);
    upgradeLayout->addWidget(importPanel);

    auto* instructions = new QWidget(upgrade);
    instructions->setObjectName(QStringLiteral("pnlInstructions"));
    auto* instructionsLayout = new QVBoxLayout(instructions);
    instructionsLayout->setContentsMargins(0, 0, 0, 0);
    for (const QString& line : {QStringLiteral("You need to do the following to \"Run as Administrator\""),
                                QStringLiteral("1.) Shut Down the Program Now"),
                                QStringLiteral("2.) Next, Right-Click on the program Icon and click on Properties"),
                                QStringLiteral("3.) Next, Click on the Compatibility Tab"),
                                QStringLiteral("4.) Next, Check the \"Run program As Administrator\""),
                                QStringLiteral("5.) Finally, Click OK then restart the program.")}) {
        QLabel* label = boldLabel(line, instructions);
        label->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
        instructionsLayout->addWidget(label);
    }
    upgradeLayout->addWidget(instructions);
    layout->addWidget(upgrade);

    // The browse view, in the place of the upgrade view.
    m_browse = new QWidget(this);
    m_browse->setObjectName(QStringLiteral("pnlBrowse"));
    auto* browseLayout = new QVBoxLayout(m_browse);
    browseLayout->addWidget(boldLabel(QStringLiteral("Database Folder Locator:"), m_browse));
    browseLayout->addWidget(new QLabel(QStringLiteral("Double-Click the folder below to Select the folder...."), m_browse));
    m_folderListCaption = new QLabel(m_browse);
    m_folderListCaption->setObjectName(QStringLiteral("lblDir1"));
    m_folderListCaption->setTextFormat(Qt::PlainText);
    m_folderListCaption->setWordWrap(true);
    browseLayout->addWidget(m_folderListCaption);
    m_folderList = new QListWidget(m_browse);
    m_folderList->setObjectName(QStringLiteral("Dir1"));
    browseLayout->addWidget(m_folderList);
    browseLayout->addWidget(new QLabel(QStringLiteral("Database Files Found:"), m_browse));
    auto* browseFiles = new QHBoxLayout;
    browseFiles->addWidget(makeFileList(3, m_browse));
    browseFiles->addWidget(makeFileList(2, m_browse));
    browseLayout->addLayout(browseFiles);
    browseLayout->addWidget(new QLabel(QStringLiteral("Double-Click the folder above to Select the folder...."), m_browse));
    auto* ok = new QPushButton(QStringLiteral("Click Here to Select Folder for Database Import"), m_browse);
    ok->setObjectName(QStringLiteral("cmdOK"));
    browseLayout->addWidget(ok);
    m_browse->hide();
    layout->addWidget(m_browse);

    auto* decline = new QPushButton(QStringLiteral("Click Here if this is NOT an Upgrade...You do NOT want to Import Old Jobs"), this);
    decline->setObjectName(QStringLiteral("cmdNotUpgrade"));
    layout->addWidget(decline);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QPushButton* button : {browse, ok, m_import, decline})
        button->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &DatabaseImportDialog::cmdBrowse_Click);
    connect(ok, &QPushButton::clicked, this, &DatabaseImportDialog::cmdOK_Click);
    connect(m_import, &QPushButton::clicked, this, &DatabaseImportDialog::cmdImportDatabases_Click);
    connect(decline, &QPushButton::clicked, this, &DatabaseImportDialog::cmdNotUpgrade_Click);
    // No Close or Cancel: Escape closes the window as its close box does.
    AnswerKeys(this);
    connect(m_folderList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString name = item->data(Qt::UserRole).toString();
        setFolderListPath(QDir::cleanPath(QDir(m_folderListPath).filePath(name)));
    });

    m_ui.processEvents();
    const QString start = shell::FindImportStartFolder(driveRoot);
    if (!start.isEmpty()) {
        setFolderListPath(start);
        setImportFolder(start);
    }
    importPanel->setVisible(administrator);
    instructions->setVisible(!administrator);
}

QListWidget* DatabaseImportDialog::fileList(int index) const
{
    return m_fileLists[index];
}

void DatabaseImportDialog::setFolderListPath(const QString& path)
{
    if (!QDir(path).exists())
        return;
    m_folderListPath = QDir::cleanPath(QDir(path).absolutePath());
    m_folderListCaption->setText(QDir::toNativeSeparators(m_folderListPath));
    fillFolderList();
    for (int index = 0; index < 4; ++index) {
        QListWidget* list = fileList(index);
        list->clear();
        const QString found = shell::FindFileInFolder(m_folderListPath, fileOfList(index));
        if (!found.isEmpty())
            list->addItem(QFileInfo(found).fileName());
    }
}

void DatabaseImportDialog::fillFolderList()
{
    m_folderList->clear();
    const QDir dir(m_folderListPath);
    QStringList names;
    if (!dir.isRoot())
        names << kUpFolder;
    names << dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name == kUpFolder ? QStringLiteral("[..]") : name, m_folderList);
        item->setData(Qt::UserRole, name);
    }
}

void DatabaseImportDialog::setImportFolder(const QString& folder)
{
    m_importFolder = folder;
    m_path->setText(folder.isEmpty() ? QStringLiteral("N/A") : QDir::toNativeSeparators(folder));
    m_import->setEnabled(!folder.isEmpty());
    m_import->setStyleSheet(folder.isEmpty() ? QString() : QStringLiteral("background-color: #008000; color: #FFFFFF;"));
}

void DatabaseImportDialog::cmdBrowse_Click()
{
    m_upgrade->hide();
    m_browse->show();
}

void DatabaseImportDialog::cmdOK_Click()
{
    setImportFolder(m_folderListPath);
    m_browse->hide();
    m_upgrade->show();
}

void DatabaseImportDialog::cmdImportDatabases_Click()
{
    if (fileList(0)->count() == 0 || fileList(1)->count() == 0) {
        m_ui.message(kImportFailed, store::MsgIcon::None, store::MsgButtons::Ok);
        return;
    }
    if (shell::ImportDatabases(m_importFolder, m_dataFolder).outcome != shell::ImportOutcome::Imported) {
        m_ui.message(kImportFailed, store::MsgIcon::None, store::MsgButtons::Ok);
        return;
    }
    m_ui.message(QStringLiteral("Old Job & Setup Databases Imported Successfully!"), store::MsgIcon::None, store::MsgButtons::Ok);
    cmdNotUpgrade_Click();
}

void DatabaseImportDialog::cmdNotUpgrade_Click()
{
    shell::StoreNoShowDatabaseDialog(m_settings);
    hide();
    m_ui.processEvents();
    m_finished = true;
    accept();
}

}  // namespace ombrelta::gui
