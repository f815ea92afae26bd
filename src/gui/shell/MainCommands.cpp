#include "shell/MainWindow.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>

#include "editors/job/CustomerEditor.h"
#include "exchange/GbxmlImport.h"
#include "exchange/ImportSummaryWindow.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportPreview.h"
#include "shell/ItemIcons.h"
#include "shell/LeftPane.h"
#include "shell/MainWindowRows.h"
#include "shell/NumericBox.h"
#include "shell/OmbrCheck.h"
#include "shell/OpenJobDialog.h"
#include "shell/ProgressDialog.h"
#include "shell/SavedJobs.h"
#include "shell/SplashWindow.h"
#include "shell/TreeEvents.h"
#include "shell/WindowConventions.h"
#include "job/AddItems.h"
#include "store/Database.h"
#include "job/Clipboard.h"
#include "store/Databases.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/RemoveItems.h"
#include "job/TreeQueries.h"
#include "tools/BackupDialog.h"
#include "tools/BatchChangeDialog.h"
#include "tools/RestoreDialog.h"
#include "tools/RotateDialog.h"
#include "tools/ToolDialogs.h"

namespace ombrelta::gui {

namespace {

using AddCommand = bool (*)(store::AppContext&);

// The left pane's buttons by index; index 6 removes.
const AddCommand kButtonCommands[] = {store::AddWall,     store::AddWindow, store::AddDoor,
                                      store::AddCeiling,  store::AddSkylight, store::AddFloor,
                                      nullptr,            store::AddRoom,   store::AddSystem};
constexpr int kRemoveButton = 6;

}  // namespace

QAction* MainWindow::tool(const char* name, const QString& caption)
{
    auto* action = new QAction(caption, this);
    const QString toolName = QString::fromLatin1(name);
    action->setObjectName(toolName);
    connect(action, &QAction::triggered, this, [this, toolName] { ActiveBar1_ToolClick(toolName); });
    m_tools.insert(toolName, action);
    return action;
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));
    // Each entry of a menu, and each title of the bar, has a letter of its own: the letter
    // (with Alt on the bar) reaches that entry at once, where two sharing it would only be
    // stepped between. The bar's letters also leave the setup editor's Alt+C to its tab.

    QAction* fileNew = tool("mnuFileNew", QStringLiteral("&New"));
    QAction* fileOpen = tool("mnuFileOpen", QStringLiteral("&Open..."));
    QAction* fileSave = tool("mnuFileSave", QStringLiteral("&Save"));
    fileNew->setShortcut(QKeySequence::New);
    fileOpen->setShortcut(QKeySequence::Open);
    fileSave->setShortcut(QKeySequence::Save);

    auto* popFile = new QMenu(QStringLiteral("&File"), this);
    popFile->setObjectName(QStringLiteral("popFile"));
    popFile->menuAction()->setObjectName(QStringLiteral("mnuFile"));
    popFile->addAction(fileNew);
    popFile->addAction(fileOpen);
    popFile->addAction(fileSave);
    popFile->addAction(tool("mnuFileImportGbxml", QStringLiteral("&Import gbXML...")));
    popFile->addAction(tool("mnuFileBackup", QStringLiteral("&Backup...")));
    popFile->addAction(tool("mnuFileRestore", QStringLiteral("&Restore...")));
    popFile->addAction(tool("mnuFileCRDB", QStringLiteral("&Compact/Repair DBs")));
    // The close box and Alt+F4 already ask the window to close; the text only tells the key.
    popFile->addAction(tool("mnuFileExit", QStringLiteral("E&xit\tAlt+F4")));

    auto* popHelp = new QMenu(QStringLiteral("&Help"), this);
    popHelp->setObjectName(QStringLiteral("popHelp"));
    popHelp->menuAction()->setObjectName(QStringLiteral("mnuHelp"));
    QAction* manual = tool("UserManual", QStringLiteral("User &Manual..."));
    manual->setShortcut(QKeySequence::HelpContents);
    popHelp->addAction(manual);
    popHelp->addAction(tool("mnuHelpUpdates", QStringLiteral("Check for &Updates...")));
    popHelp->addAction(tool("mnuHelpAbout", QStringLiteral("&About...")));

    auto* utilities = new QMenu(QStringLiteral("&Utilities"), this);
    utilities->setObjectName(QStringLiteral("mnuUtilities"));
    utilities->menuAction()->setObjectName(QStringLiteral("mnuUtilitiesButton"));
    utilities->addAction(tool("mnuUtilBatch", QStringLiteral("&Batch Change")));
    utilities->addAction(tool("mnuUtilitiesRotate", QStringLiteral("&Rotate House")));

    // The report generator, and the system report of the system that holds the chosen item.
    QAction* systemReport = tool("mnuReportsSystem", QStringLiteral("&System Report"));
    auto* popReports = new QMenu(QStringLiteral("&Reports"), this);
    popReports->setObjectName(QStringLiteral("popReports"));
    popReports->menuAction()->setObjectName(QStringLiteral("mnuReportsMenu"));
    popReports->addAction(tool("mnuReports", QStringLiteral("&Reports...")));
    popReports->addAction(systemReport);

    bar->addMenu(popFile);
    bar->addMenu(popReports);
    bar->addMenu(utilities);
    bar->addMenu(popHelp);
    bar->addAction(fileNew);
    bar->addAction(fileOpen);
    bar->addAction(fileSave);
    bar->addAction(tool("mnuOmbrCheck", QStringLiteral("O&mbrCheck")));
    bar->addAction(tool("mnuCalculator", QStringLiteral("C&alculator")));
    // The tools after the spacer stand at the bar's right end.
    // Debug Mode takes B: D is the Setup editor's Add and Add/Update, which no other letter of theirs fits.
    QAction* debug = tool("mnuDebugToggle", QStringLiteral("De&bug Mode"));
    debug->setCheckable(true);
    // A tool button shows its action's icon text, which drops the letter unless it is given.
    debug->setIconText(debug->text());
    auto* debugButton = new QToolButton(bar);
    debugButton->setObjectName(QStringLiteral("DebugToggleButton"));
    debugButton->setDefaultAction(debug);
    debugButton->setAutoRaise(true);
    debugButton->setContentsMargins(0, 0, 10, 0);
    bar->setCornerWidget(debugButton, Qt::TopRightCorner);

    auto* items = new QToolBar(QStringLiteral("Items"), this);
    items->setObjectName(QStringLiteral("mnuItems"));
    items->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* label = new QLabel(QStringLiteral("Click an item to add:"), items);
    label->setObjectName(QStringLiteral("ItemLabel1"));
    label->setContentsMargins(4, 0, 4, 0);
    items->addWidget(label);
    const std::pair<const char*, const char*> adds[] = {
        {"ItemSystem", "system"}, {"ItemZone", ""},         {"ItemRoom", "room"},       {"ItemWall", "Wall"},
        {"ItemWindow", "Window"}, {"ItemDoor", "Door"},     {"ItemCeiling", "ceiling"}, {"ItemSkylight", "Skylight"},
        {"ItemFloor", "floor"}};
    for (const auto& [name, image] : adds) {
        QAction* add = tool(name, QString::fromLatin1(name + 4));
        add->setIcon(ItemIcon(QString::fromLatin1(image)));
        items->addAction(add);
    }
    items->addAction(tool("ItemDelete", QStringLiteral("Delete")));
    addToolBar(Qt::TopToolBarArea, items);
    // The keyboard reaches the bar's buttons by Tab, and Space or Enter presses them; a click
    // leaves the keyboard where it was, so an entry being typed is not cut short by it.
    for (QAction* action : items->actions()) {
        if (auto* button = qobject_cast<QToolButton*>(items->widgetForAction(action)))
            button->setFocusPolicy(Qt::TabFocus);
    }
    // Where the fonts make the bar wider than the window, its last buttons wait behind the
    // bar's arrow for more, which the keyboard reaches as well.
    if (auto* more = items->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setFocusPolicy(Qt::TabFocus);

    m_popTreeRight = new QMenu(this);
    m_popTreeRight->setObjectName(QStringLiteral("popTreeRight"));
    // The editing keys act on items only while the job tree has the keyboard; in an editor's
    // boxes they stay the boxes' own.
    struct TreeKey {
        const char* name;
        const char* caption;
        QKeySequence::StandardKey key;
    };
    const TreeKey treeKeys[] = {{"mnuTreeCut", "Cu&t", QKeySequence::Cut},
                                {"mnuTreeCopy", "&Copy", QKeySequence::Copy},
                                {"mnuTreePaste", "&Paste", QKeySequence::Paste},
                                {"mnuTreeDelete", "&Delete", QKeySequence::Delete}};
    for (const auto& [name, caption, key] : treeKeys) {
        QAction* action = tool(name, QString::fromLatin1(caption));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_popTreeRight->addAction(action);
        m_tree->addAction(action);
    }
    m_popTreeRight->addAction(tool("mnuTRExpandSubs", QStringLiteral("&Expand all")));
    m_popTreeRight->addAction(tool("mnuTRCollapseSubs", QStringLiteral("Co&llapse all")));
    m_popTreeRight->addSeparator();
    m_popTreeRight->addAction(systemReport);
    // The infiltration, ventilation and duct items take no editing command; their system's
    // report is all their menu offers.
    m_popTreeSystem = new QMenu(this);
    m_popTreeSystem->setObjectName(QStringLiteral("popTreeSystem"));
    m_popTreeSystem->addAction(systemReport);

    m_popDrag = new QMenu(this);
    m_popDrag->setObjectName(QStringLiteral("popDrag"));
    m_popDrag->addAction(tool("popDragCopy", QStringLiteral("&Copy Item")));
    m_popDrag->addAction(tool("popDragMove", QStringLiteral("&Move Item")));

    // The left pane's buttons: hidden, reached from the tree menu's Delete.
    for (int index = 0; index < 9; ++index) {
        auto* button = new QPushButton(m_pane);
        button->setObjectName(ArrayName(QStringLiteral("vaBtn1"), index));
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, index] { vaBtn1_Click(index); });
    }
}

void MainWindow::buildCommands()
{
    auto add = [this](AddCommand command) {
        return [this, command] {
            if (!store::CheckRequiredEntry(m_ctx) && command(m_ctx))
                focusNewItemName();
        };
    };
    auto core = [this](void (*command)(store::AppContext&)) { return [this, command] { command(m_ctx); }; };

    m_commands = {
        {QStringLiteral("mnuFileNew"),
         [this] {
             // What the editor in front holds stays with the job the question is about.
             savePendingEdits();
             store::NewJob(m_ctx);
             setWindowTitle(shell::MainWindowTitle(m_ctx));
         }},
        {QStringLiteral("mnuFileOpen"),
         [this] {
             OpenJobDialog dialog(m_ctx, this);
             connect(&dialog, &OpenJobDialog::jobChosen, this, [this](const QString& job) {
                 savePendingEdits();
                 // A save or an open stopped halfway would leave the designer unsure which job
                 // stands where: they run to the end, without Cancel.
                 ProgressDialog progress(this, false);
                 shell::OpenSavedJob(m_ctx, job, &progress);
             });
             dialog.exec();
         }},
        {QStringLiteral("mnuFileSave"),
         [this] {
             ProgressDialog progress(this, false);
             if (store::SaveJob(m_ctx, &progress))
                 setWindowTitle(shell::MainWindowTitle(m_ctx));
         }},
        {QStringLiteral("mnuFileImportGbxml"), [this] { importGbxml(); }},
        {QStringLiteral("mnuFileBackup"),
         [this] {
             // The job file is copied as it holds what the editor in front shows.
             savePendingEdits();
             QtFileDialogs dialogs(this);
             KeychainSecretStore secrets;
             tools::BackupServices services;
             services.dialogs = &dialogs;
             services.secrets = &secrets;
             BackupDialog backup(m_ctx, services, this);
             backup.exec();
         }},
        {QStringLiteral("mnuFileRestore"),
         [this] {
             // A restore that leaves the job file alone, or stops, finds the edit kept.
             savePendingEdits();
             QtFileDialogs dialogs(this);
             RestoreDialog restore(m_ctx, &dialogs, this);
             restore.exec();
         }},
        {QStringLiteral("mnuFileCRDB"),
         [this] {
             if (store::DBCompact(m_ctx))
                 m_ctx.ui().message(QStringLiteral("All databases compacted and repaired."), store::MsgIcon::Information);
         }},
        {QStringLiteral("mnuFileExit"),
         [this] {
             bool cancel = true;
             CheckExit(cancel);
         }},
        {QStringLiteral("UserManual"),
         [this] {
             store::OpenDataFolderFile(m_ctx, QStringLiteral("\\Ombrelta_Manual.pdf"),
                                       QStringLiteral("The user manual was not found."));
         }},
        {QStringLiteral("mnuHelpUpdates"),
         [this] {
             store::OpenDataFolderFile(m_ctx, QStringLiteral("\\Tavik Software Updates.url"),
                                       QStringLiteral("The link to the updates page was not found."));
         }},
        {QStringLiteral("mnuHelpAbout"), [this] { showAbout(); }},
        {QStringLiteral("mnuTreeCut"), core(store::CutItem)},
        {QStringLiteral("mnuTreeCopy"), core(store::CopyItem)},
        {QStringLiteral("mnuTreePaste"), core(store::PasteItem)},
        {QStringLiteral("mnuTreeDelete"), [this] { vaBtn1_Click(kRemoveButton); }},
        {QStringLiteral("mnuTRExpandSubs"), [this] { ExpandSubs(); }},
        {QStringLiteral("mnuTRCollapseSubs"), [this] { CollapseSubs(); }},
        {QStringLiteral("ItemSystem"), add(store::AddSystem)},
        {QStringLiteral("ItemZone"), add(store::AddZone)},
        {QStringLiteral("ItemRoom"), add(store::AddRoom)},
        {QStringLiteral("ItemWall"), add(store::AddWall)},
        {QStringLiteral("ItemWindow"), add(store::AddWindow)},
        {QStringLiteral("ItemDoor"), add(store::AddDoor)},
        {QStringLiteral("ItemCeiling"), add(store::AddCeiling)},
        {QStringLiteral("ItemSkylight"), add(store::AddSkylight)},
        {QStringLiteral("ItemFloor"), add(store::AddFloor)},
        {QStringLiteral("ItemDelete"), core(store::RemoveItem)},
        {QStringLiteral("mnuUtilBatch"), [this] { showToolWindow<BatchChangeDialog>(); }},
        {QStringLiteral("mnuUtilitiesRotate"), [this] { showToolWindow<RotateDialog>(); }},
        {QStringLiteral("mnuCalculator"),
         [this] {
             auto* calculator = new CalculatorPopup(0, this);
             calculator->setObjectName(QStringLiteral("calc"));
             calculator->setAttribute(Qt::WA_DeleteOnClose);
             calculator->setWindowTitle(QStringLiteral("Calculator"));
             calculator->standAlone();
             calculator->show();
         }},
        {QStringLiteral("mnuOmbrCheck"), [this] { m_check->RunCommand(); }},
        {QStringLiteral("mnuReports"), [this] { showReports(); }},
        {QStringLiteral("mnuDebugToggle"),
         [this] {
             m_ctx.DebugMode = !m_ctx.DebugMode;
             m_tools.value(QStringLiteral("mnuDebugToggle"))->setChecked(m_ctx.DebugMode);
         }},
        {QStringLiteral("mnuReportsSystem"), [this] { showSystemReport(); }},
        {QStringLiteral("popDragCopy"), [this] { dropFromClipboard(true); }},
        {QStringLiteral("popDragMove"), [this] { dropFromClipboard(false); }},
    };
}

void MainWindow::ActiveBar1_ToolClick(const QString& tool)
{
    const auto command = m_commands.constFind(tool);
    if (command == m_commands.constEnd())
        return;
    handle(QStringLiteral("ActiveBar1_ToolClick()"), [&] { (*command)(); });
}

void MainWindow::vaBtn1_Click(int index)
{
    if (index < 0 || index > 8)
        return;
    handle(QStringLiteral("vaBtn1_Click(%1)").arg(index), [&] {
        if (index != kRemoveButton && store::CheckRequiredEntry(m_ctx))
            return;
        if (m_ctx.jobTree().selectedKey().isEmpty()) {
            m_ctx.ui().message(QStringLiteral("You must have an item selected in the list to use this button."),
                               store::MsgIcon::Exclamation);
            return;
        }
        if (index == kRemoveButton)
            store::RemoveItem(m_ctx);
        else if (kButtonCommands[index](m_ctx))
            focusNewItemName();
    });
}

void MainWindow::focusNewItemName()
{
    // Whichever editor was in front before, and whatever had the focus, the new item's name is
    // what one types first: it replaces the name the list gave.
    QWidget* editor = activeEditor();
    auto* box = editor ? editor->findChild<QComboBox*>(QStringLiteral("cmbName")) : nullptr;
    if (!box || !box->isVisible() || !box->isEnabled())
        return;
    box->setFocus(Qt::OtherFocusReason);
    if (box->lineEdit())
        box->lineEdit()->selectAll();
}

void MainWindow::importGbxml()
{
    // A folder that does not exist would stand in the chooser's name box as a file name.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = m_gbxmlFileChooser(this, QStringLiteral("Import gbXML"),
                                            QDir(documents).exists() ? documents : QDir::homePath(),
                                            QStringLiteral("gbXML files (*.xml *.gbxml)"));
    if (path.isEmpty())
        return;
    // What the editor in front holds belongs to the job the question offers to save; a file
    // refused before the question leaves the job file as it was, and so does a stopped import.
    exchange::ImportOutcome outcome;
    {
        ProgressDialog progress(this);
        outcome = exchange::ImportGbxml(m_ctx, path, [this] { savePendingEdits(); }, &progress);
    }
    if (outcome.cancelled)
        return;
    if (!outcome.imported) {
        if (!outcome.message.isEmpty())
            m_ctx.ui().message(outcome.message, store::MsgIcon::Exclamation);
        return;
    }
    setWindowTitle(shell::MainWindowTitle(m_ctx));
    // One summary at a time: the last import's.
    for (ImportSummaryWindow* earlier : findChildren<ImportSummaryWindow*>(QString(), Qt::FindDirectChildrenOnly))
        earlier->close();
    auto* summary = new ImportSummaryWindow(outcome.summary, m_ctx.ui(), this);
    summary->setAttribute(Qt::WA_DeleteOnClose);
    summary->setModal(false);
    summary->show();
    summary->raise();
    summary->activateWindow();
}

void MainWindow::ExpandSubs()
{
    const QString selected = m_ctx.jobTree().selectedKey();
    if (selected.isEmpty())
        return;
    m_tree->hide();
    shell::StoreExpansionsTogether(m_ctx, [&] {
        m_tree->setItemsExpanded(m_ctx.jobTree().childKeys(selected), true);
        m_tree->setItemExpanded(selected, true);
    });
    m_tree->show();
    m_tree->scrollTo(m_tree->display()->indexOfKey(selected));
}

void MainWindow::CollapseSubs()
{
    const QString selected = m_ctx.jobTree().selectedKey();
    if (selected.isEmpty())
        return;
    m_tree->hide();
    shell::StoreExpansionsTogether(m_ctx, [&] { m_tree->setItemsExpanded(m_ctx.jobTree().childKeys(selected), false); });
    m_tree->show();
}

reports::ReportContext MainWindow::reportContext() const
{
    auto* customer = qobject_cast<CustomerEditor*>(m_windows.value(QStringLiteral("frmCustInfo")).data());
    return reports::ReadReportContext(m_ctx, customer ? &customer->core() : nullptr);
}

void MainWindow::showReports()
{
    // The check reads what the editor in front shows: the editor is saved for it, and the
    // save is undone after it, as the start saves the editor again.
    bool clears = false;
    {
        const store::Transaction look(m_ctx.DbLoadData);
        SaveActiveEditor();
        clears = m_check->ClearsAction();
    }
    if (!clears)
        return;
    ReportGenerator generator(m_ctx, this);
    generator.setContextSource([this] { return reportContext(); });
    generator.setPlacementSettings(m_placement);
    // The editor in front is saved before the settling, which its constant volume would
    // otherwise overwrite. Both belong to the start, so that its Cancel undoes them with the
    // loads; the editor then still shows what it showed, unsaved as before. Once the start
    // is over, the editor shows its row as the start left it.
    const bool loaded = generator.Form_Load([this] {
        SaveActiveEditor();
        shell::SettleSystemVAV(m_ctx);
    });
    rolledUp();
    if (loaded)
        generator.exec();
}

void MainWindow::rolledUp()
{
    if (auto* editor = qobject_cast<ItemEditor*>(activeEditor()))
        editor->RolledUp();
}

void MainWindow::showSystemReport(const QString& itemKey)
{
    // As the Reports command: what the editor in front holds counts, a job the checker lists
    // brings the checker forward instead of a sheet, and the loads are rolled up afresh before
    // the sheet reads them.
    SaveActiveEditor();
    const QString key = itemKey.isEmpty() ? m_ctx.jobTree().selectedKey() : itemKey;
    std::optional<reports::ReportDocument> document;
    {
        // A job of thousands of items takes a while to roll up; the sheet is built whole.
        ProgressDialog progress(this, false);
        document = reports::OpenSystemReport(m_ctx, reportContext(), key, [this] { return m_check->ClearsAction(); },
                                             &progress);
    }
    rolledUp();
    if (!document)
        return;
    // The sheet stands for its system, whatever item of it was chosen.
    const QString system = store::RootSystem(m_ctx, key);
    m_systemReportKey = system.isEmpty() ? key : system;
    if (!m_systemReportWatch)
        m_systemReportWatch = std::make_unique<store::WorkingJobWatch>(m_ctx);
    m_systemReportWatch->take();
    if (m_systemReport) {
        m_systemReport->setDocument(*document);
        m_systemReport->show();
        m_systemReport->raise();
        m_systemReport->activateWindow();
        return;
    }
    auto* sheet = new ReportPreview(*document, this);
    sheet->setObjectName(QStringLiteral("arSystemReport"));
    sheet->setModal(false);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &ReportPreview::updateRequested, this, [this] { showSystemReport(m_systemReportKey); });
    // Whatever changed the job (an editor, a command, a window of its own), the sheet is
    // marked once the change is over and the program waits for the next input.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, sheet,
            [this] { followSystemReport(); });
    // Closed, it is deleted, and the pointer with it: the next call opens a window of its own.
    m_systemReport = sheet;
    sheet->show();
}

void MainWindow::followSystemReport()
{
    if (m_systemReport && m_systemReportWatch && !m_systemReport->isOutOfDate() && m_systemReportWatch->changed())
        m_systemReport->setOutOfDate(true);
}

void MainWindow::showAbout()
{
    auto* about = new AboutBox(this);
    connect(about, &AboutBox::webLinkClicked, this,
            [this] {
                store::OpenDataFolderFile(m_ctx, QStringLiteral("\\Tavik Software.url"),
                                          QStringLiteral("The link to the maker's web site was not found."));
            });
    connect(about, &AboutBox::systemInfoRequested, this, [this] {
        m_ctx.ui().message(SystemInformationText(), store::MsgIcon::None, store::MsgButtons::Ok,
                           QStringLiteral("System Information"));
    });
    about->show();
}

}  // namespace ombrelta::gui
