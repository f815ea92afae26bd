#pragma once

#include <functional>
#include <memory>

#include <QFileDialog>
#include <QHash>
#include <QMainWindow>
#include <QPointF>
#include <QPointer>

#include "reports/ReportContext.h"
#include "shell/ItemEditor.h"
#include "shell/JobTreeView.h"
#include "store/AppContext.h"
#include "store/ShellServices.h"

class QAction;
class QMenu;
class QSettings;
class QStackedWidget;

namespace ombrelta::calc::elements {
class ElementLoadServices;
}

namespace ombrelta::store {
class WorkingJobWatch;
}

namespace ombrelta::gui {

class LeftPane;
class OmbrCheck;
class ReportPreview;
class SplashWindow;

// The main window, frmMain: the job tree with the current item loads on the left, one item
// editor at a time in the editor area, the menus and the add-item bar. It is the job store's
// shell (NodeClick, the editor in front) and owns the element-load services and the job
// checker for the program's life.
class MainWindow : public QMainWindow, public store::ShellServices, public EditorHost, private JobTreeEvents {
    Q_OBJECT
public:
    explicit MainWindow(store::AppContext& ctx, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's load, once at start-up: builds the job tree (offering a job left behind),
    // loads the ten editor windows hidden while the splash window counts, restores the pane
    // width and the design hour, closes the splash window and opens the customer
    // information item. An error is logged and ends the load; LoadingFlag never stays set.
    void MDIForm_Load(SplashWindow* splash = nullptr);

    // Job store services.
    void NodeClick(const QString& key) override;
    store::ActiveFormInfo ActiveForm() const override;
    void SaveActiveEditor() override;
    void ShowCustomerEditor(bool focusJobNumber) override;
    void JobNumberChanged() override;
    void ReloadEditors(const std::function<void()>& loaded = {}) override;
    void SelectJobTreeTab() override {}
    void WorkingJobReplaced() override;
    void JobItemsChanged() override;
    void PressWallDirection(int direction) override;
    void SetWallLength(const QString& text) override;
    void ReloadSetup() override;
    void ClearItemKeys() override;

    // Editor services.
    void setCurrentLoadsValid(bool valid) override;
    OmbrCheck& checker() override { return *m_check; }

    // Puts the editor window in front, sized to the editor area, as the program brings it
    // forward by itself (the customer editor after a refused save): it shows no item just
    // opened, and the current item boxes show of it what a click on its item shows before the
    // editor writes its figures, which the customer, setup and information windows never do:
    // nothing, whatever the item in front before showed. Nothing without a window.
    void ShowForm(QWidget* window);
    // The editor window of that name, loaded on first use; null for an unknown name.
    QWidget* editorWindow(const QString& name);
    // The editor in front; null when none is.
    QWidget* activeEditor() const;

    // The command dispatcher: runs the command of the tool with that name; any other name
    // does nothing.
    void ActiveBar1_ToolClick(const QString& tool);
    // The left pane's buttons: 0 wall, 1 window, 2 door, 3 ceiling, 4 skylight, 5 floor,
    // 6 remove, 7 room, 8 system.
    void vaBtn1_Click(int index);
    void ExpandSubs();
    void CollapseSubs();

    // The exit check with the close request's cancel flag; AppExit when the program ends.
    void CheckExit(bool& cancel);
    // Closes the other windows and this one, closes the databases, leaves the backup copies
    // and ends the program. Runs once.
    void AppExit();
    bool appExitRan() const { return m_appExitRan; }
    // What ends the program at the end of AppExit; the event loop's exit unless replaced.
    void setProgramEnd(std::function<void()> end) { m_programEnd = std::move(end); }
    // What File > Import gbXML... asks for the file with (parent, caption, folder, filter); the
    // file chooser unless a test stands in for it. An empty answer means the user cancelled.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    void setGbxmlFileChooser(FileChooser chooser) { m_gbxmlFileChooser = std::move(chooser); }

    // The current item boxes, whole Btuh.
    void setCurrentLoads(double heat, double sens, double lat);
    void clearCurrentLoads() override;

    // Where the window's size and place are kept from one start to the next; none keeps nothing.
    void setPlacementSettings(QSettings* settings) { m_placement = settings; }
    // Before the first show: the size and place the window was left in, else the design size
    // grown to hold the largest editor; either way no larger than the screen and wholly on it.
    void placeOnScreen();

    LeftPane* pane() const { return m_pane; }
    JobTreeView* tree() const { return m_tree; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Notes a key, click or wheel in the editor area or a window an editor opened: the editor
    // in front may then hold what the user entered.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // An editor that needs more room than the window had grows the window; it is moved back
    // onto the screen so no part of it ends up out of reach.
    void resizeEvent(QResizeEvent* event) override;

private:
    // After an add command: the name box of the editor in front takes the focus, its text
    // selected.
    void focusNewItemName();
    class Ui;

    // Tree events.
    void trvMain_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& at) override;
    void trvMain_MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, const QPoint& at) override;
    void trvMain_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& at) override;
    void trvMain_Expand(const QString& key) override;
    void trvMain_Collapse(const QString& key) override;
    void trvMain_KeyMove(const QString& key) override;
    void trvMain_DragOver(const QPoint& at);
    void trvMain_DragDrop(const QPoint& at);
    void endDrag();
    // Copy Item and Move Item after a drop in tablet mode.
    void dropFromClipboard(bool copy);
    // After a drop: selects the target and opens it, saving no editor over the moved rows.
    void openMovedTo(const QString& target);

    void buildCommands();
    void buildMenus();
    QAction* tool(const char* name, const QString& caption);
    void openByTag(const QString& key, const QString& tag);
    // Puts the editor window in front, the current item boxes as its load left them.
    void putInFront(QWidget* window);
    // The current item boxes as no item has them: empty, not marked incomplete.
    void clearCurrentItem();
    void refreshPickers(QWidget* window, const QStringList& names);
    void loadEditorWindow(const QString& name);
    // A modeless tool window: the one already open comes to the front, else a new one opens.
    template <typename Window>
    void showToolWindow()
    {
        Window* window = findChild<Window*>(QString(), Qt::FindDirectChildrenOnly);
        if (!window)
            window = new Window(m_ctx, this);
        window->show();
        window->raise();
        window->activateWindow();
    }
    // Writes what the editors hold but have not saved yet (a name, the customer's boxes), so
    // that the question before the working job is given up sees it.
    void savePendingEdits();
    // Whether the widget is the editor area or belongs to it, in its window or in one it opened.
    bool inEditorArea(const QWidget* widget) const;
    void showReports();
    // File > Import gbXML: the file chooser, the import, its message or the summary window.
    void importGbxml();
    // A command of this window rolled the loads up: the editor in front shows them afresh.
    void rolledUp();
    // The system report of the item's system (the chosen item's when none is given), modeless,
    // after saving the editor in front and rolling up; the sheet's message without one. One
    // window shows it: a second call shows the new sheet there and brings it forward.
    void showSystemReport(const QString& itemKey = QString());
    // Marks the system report's window out of date once the job has changed since its sheet
    // was made: asked whenever the program waits for input while the window is open.
    void followSystemReport();
    // What the reports print of the customer and company blocks: the open editors' boxes.
    reports::ReportContext reportContext() const;
    void showAbout();

    // Runs a handler of this window: errors are logged under its name and end it, also while
    // DebugMode lets them through the usual trap, since nothing may leave a window event.
    void handle(const QString& procedure, const std::function<void()>& fn);

    store::AppContext& m_ctx;
    store::UserInterface* m_previousUi;
    std::unique_ptr<Ui> m_ui;
    std::unique_ptr<calc::elements::ElementLoadServices> m_loads;
    OmbrCheck* m_check;
    LeftPane* m_pane;
    JobTreeView* m_tree;
    QStackedWidget* m_editorArea;
    QWidget* m_emptyArea;
    QHash<QString, QPointer<QWidget>> m_windows;
    QHash<QString, QAction*> m_tools;
    QHash<QString, std::function<void()>> m_commands;
    QMenu* m_popTreeRight = nullptr;
    QMenu* m_popTreeSystem = nullptr;
    QMenu* m_popDrag = nullptr;
    // The system report's window while it is open, the system it shows and a watch over the
    // job since its sheet was made.
    QPointer<ReportPreview> m_systemReport;
    QString m_systemReportKey;
    std::unique_ptr<store::WorkingJobWatch> m_systemReportWatch;

    // The tree's drag: the item pressed on when it can be dragged, where, and the drag itself.
    bool m_mouseDownBusy = false;
    QString m_dragCandidate;
    QPointF m_dragStart{-1, -1};
    bool m_dragging = false;
    bool m_copyMode = false;

    QSettings* m_placement = nullptr;
    // A key, click or wheel reached the editor in front (or a window of its) since it opened.
    bool m_editorTouched = false;

    bool m_closing = false;
    bool m_exiting = false;
    bool m_appExitRan = false;
    std::function<void()> m_programEnd;
    FileChooser m_gbxmlFileChooser = [](QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    };
};

}  // namespace ombrelta::gui
