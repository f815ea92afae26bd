#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "shell/JobCheck.h"
#include "store/AppContext.h"

class QTableWidget;

namespace ombrelta::gui {

// The checker's tool window: the list vsfg, one row per item that lacks inputs, a hidden
// column with the item's key. It lives only while the checker needs it: the user's closing
// releases it.
//
// Kept above the other windows, it would lie over every window the program opens while it
// shows (a question, the import summary, the System Report, the report generator, the Open
// dialog, a progress window), and a window kept on top as well may still open under it: it
// steps aside, hidden, for as long as any window opened after it shows, and for a modal window
// running when it showed, and comes back as it was once the last of them closes.
class OmbrCheckWindow : public QWidget {
    Q_OBJECT
public:
    explicit OmbrCheckWindow(QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    // Shown to the user: visible, or stepped aside for another window until it closes.
    bool shown() const { return isVisible() || m_steppedAside; }
    bool steppedAside() const { return m_steppedAside; }
    // Asked for again (the OmbrCheck command, an action it stops): false while a modal window
    // keeps it aside; otherwise it no longer steps aside for the windows now open, which it is
    // to show above, and true.
    bool comeForward();

signals:
    // A row was double-clicked; its key, empty for the no-errors row.
    void rowActivated(const QString& key);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Hides the window while a window opened over it shows or a modal window blocks it; shows
    // it again once none does.
    void followWindows();
    bool blockedByModal() const;

    QTableWidget* m_grid;
    bool m_blocked = false;
    bool m_steppedAside = false;
    // The windows shown since it showed, still open.
    QList<QPointer<QWidget>> m_over;
};

// The job checker, frmOmbrCheck: builds the list of items that still lack inputs and keeps
// its window. Every editor save of the nine element, room, zone and system editors runs
// Generate; the OmbrCheck command, the Reports command and the wall generator use it through
// RunCommand and ClearsAction.
class OmbrCheck : public QObject {
    Q_OBJECT
public:
    explicit OmbrCheck(store::AppContext& ctx, QWidget* windowParent = nullptr, QObject* parent = nullptr);
    ~OmbrCheck() override;

    // How titles find the job tree's items; the main window hands in its tree.
    void setTreeLookup(shell::TreeLookup tree) { m_tree = std::move(tree); }

    // While true, Generate leaves out the system air-flow check.
    bool SkipCFMCheck = false;
    // The result of the last AutoGenerate.
    bool ProblemsFoundFlag = false;

    // Rebuilds the list with every check; true when the window has something to show.
    bool Generate();
    // The same without the air-flow check; true, and ProblemsFoundFlag set, only when an item
    // is listed: an open window with nothing to list shows the no-errors row and stops nothing.
    bool AutoGenerate();
    // Generate at the end of an editor's save, result ignored: only while the window is shown.
    // The list is seen nowhere else, and whatever shows the window builds it first, so a click
    // or an edit in a job of thousands of items does not check every item while nobody looks.
    // With the key of the item the editor wrote, only the lines that item's row bears on are
    // made again: its own, its parent's (whose openings it may be) and the titles of the lines
    // below it; an empty key (nothing written, a removal under way) checks every item.
    void FollowEdits(const QString& written = QString());
    QString GenNodeTitle(const QString& key) const;

    // The window, or null while it is released.
    OmbrCheckWindow* window() const { return m_window; }
    // Shows the window (made when needed) and keeps it above the other windows.
    void ShowOnTop();

    // The OmbrCheck command: the full check, then the window on top, or the message that
    // nothing is missing.
    void RunCommand();
    // The guard of the Reports command and the wall generator: true when they may go on;
    // otherwise the checker has been brought forward.
    bool ClearsAction();

    // The double click on a row.
    void vsfg_DblClick(const QString& key);

    // The working job was replaced by another: a window shown checks the job now open, so that
    // no line of the job that went stays to open an item of the new one that has its number; a
    // window not shown is released.
    void JobReplaced();
    // Items of the job were added, removed or moved: a window shown checks the whole job again
    // once the command that changed them is over, so that no line of an item gone stays to
    // open nothing (or an item that took its number), an item added is listed, and a moved
    // item's line names its new place. The commands within one command, and a whole check
    // made meanwhile, make no further check.
    void ItemsChanged();

signals:
    // The user asked to open this item: the main window selects it and opens its editor.
    void openItem(const QString& key);

private:
    bool rebuild(bool automatic);
    void follow(const QString& written);
    OmbrCheckWindow* ensureWindow();
    void fitHeight();

    store::AppContext& m_ctx;
    QPointer<QWidget> m_windowParent;
    QPointer<OmbrCheckWindow> m_window;
    shell::TreeLookup m_tree;
    bool m_centred = false;  // a new window is centred on the screen when first shown
    bool m_recheckPending = false;  // ItemsChanged has a whole check to come
};

}  // namespace ombrelta::gui
