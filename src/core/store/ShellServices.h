#pragma once

#include <functional>

#include <QString>

namespace ombrelta::store {

// Which child window the main window has in front.
enum class ActiveFormKind {
    None,            // no child window
    CustomerEditor,  // frmCustInfo
    ItemEditor,      // one of the ten other item editors, which keep their item's key in txtID
    Other,           // the setup editor, the information panel or anything else
};

struct ActiveFormInfo {
    ActiveFormKind kind = ActiveFormKind::None;
    QString txtID;  // the tree key the item editor shows; empty otherwise
};

// What the job store asks of the main window and its editors. The main window implements it;
// until one is installed every call does nothing, which is what a program without windows
// (a batch run, a core test) needs.
class ShellServices {
public:
    virtual ~ShellServices() = default;

    // frmMain.NodeClick: refuses while a required entry is outstanding, saves the editor in
    // front (SaveActiveForm), then loads the editor that serves the item's tag (LoadNode,
    // and PopNames for named kinds) and shows it.
    virtual void NodeClick(const QString& key) { (void)key; }

    // frmMain.ActiveForm: the child window in front.
    virtual ActiveFormInfo ActiveForm() const { return {}; }
    // Runs SaveNode of the item editor in front; nothing for any other window.
    virtual void SaveActiveEditor() {}

    // frmMain.ShowForm on the customer editor, optionally with the focus in its job number box.
    virtual void ShowCustomerEditor(bool focusJobNumber) { (void)focusJobNumber; }
    // The job store has written AppContext::Customer.jobNumber; the box shows it from now on.
    virtual void JobNumberChanged() {}
    // Unloads the eleven item editors and loads them again, so each starts empty. `loaded`, when
    // given, is called after each window is loaded again: the work's progress lets the windows
    // repaint there.
    virtual void ReloadEditors(const std::function<void()>& loaded = {}) { (void)loaded; }
    // Brings the job tree's tab (the first of frmMain.SSTab1) to the front.
    virtual void SelectJobTreeTab() {}
    // The working job was replaced by another, whole: a saved job opened, the job in progress
    // resumed or restored, a new job begun (New, an import). What the windows list of the job
    // that went (the job checker's lines) follows the job now open.
    virtual void WorkingJobReplaced() {}
    // Items of the working job were added, removed or moved (an add, a removal, a paste, a
    // drop, the walls the wall generator adds): what the windows list of the job's items (the
    // job checker's lines) follows the tree as it now stands.
    virtual void JobItemsChanged() {}

    // frmWall.vaBtn1(direction) pressed: the open wall takes that direction and its name
    // prefix, is saved, and the required-entry lock is lifted.
    virtual void PressWallDirection(int direction) { (void)direction; }
    // frmWall.fpDS3(0) given this text: the open wall takes the length, is saved and
    // recalculated.
    virtual void SetWallLength(const QString& text) { (void)text; }

    // Loads the setup editor again, so its tabs and the copies its load sets (the company
    // name, the switches) come from the settings as they now stand.
    virtual void ReloadSetup() {}
    // Empties the hidden item key (txtID) of every item editor, so none saves over a row.
    virtual void ClearItemKeys() {}
};

}  // namespace ombrelta::store
