#pragma once

#include <optional>

#include <QChar>
#include <QSet>
#include <QString>
#include <QWidget>

#include "store/AppContext.h"

class QLineEdit;

namespace ombrelta::gui {

class OmbrCheck;

// What an item editor reaches of the main window besides the context: the colour of the
// current item loads and the job checker that every save rebuilds.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // CheckValid: light red while the open element lacks inputs, the window colour otherwise.
    virtual void setCurrentLoadsValid(bool valid) = 0;
    // Empties the three current item loads (an element whose selection is incomplete).
    virtual void clearCurrentLoads() {}
    // frmOmbrCheck: its Generate ends every save of the nine named editors.
    virtual OmbrCheck& checker() = 0;
};

// One editor window of the editor area, loaded once and reused for every item of its kinds.
// Its object name is its window name (frmWall). Editors of items keep the shown item's tree
// key in their hidden box txtID; the customer, setup and information windows have none.
//
// LoadNode(key) fills the editor from the item's stored data; PopNames refills the name list
// of a named kind and keeps the text shown; SaveNode writes what the editor shows back to
// the item's row. None of them may throw: each traps its own errors.
class ItemEditor : public QWidget {
    Q_OBJECT
public:
    ItemEditor(const QString& windowName, store::AppContext& ctx, EditorHost& host, QWidget* parent = nullptr);

    virtual void LoadNode(const QString& key) { (void)key; }
    virtual void PopNames() {}
    virtual void SaveNode() {}
    // Saves what the editor shows, the cell being typed into included: a save that comes by
    // a key or a menu leaves the cell open, and the cell's text is part of what is shown.
    void SaveShown();
    // The loads were rolled up by a command of the main window: an editor that shows rolled-up
    // values takes them afresh.
    virtual void RolledUp() {}

    // Whether the editor keeps its item in txtID; the key shown, empty before the first load.
    bool hasTxtID() const { return m_txtID != nullptr; }
    QString txtID() const;
    // Empties txtID, so the editor saves over no row until it loads an item again.
    void clearTxtID();

    // Gives the editor's box captions and buttons access letters, leaving `reserved` (the
    // letters of the window around it) alone; they are given again each time the editor comes
    // to the front and whenever it writes its captions anew.
    void giveAccessLetters(const QSet<QChar>& reserved);

protected:
    // After captions were written anew: each takes a letter again. Nothing before
    // giveAccessLetters.
    void renewAccessLetters();
    // Each time the editor comes to the front, Tab is set to follow its boxes as shown, and
    // the captions take their letters.
    void showEvent(QShowEvent* event) override;
    // The parts of the editor it shows one at a time: their captions may share letters.
    void setLetterPages(const QList<QWidget*>& pages) { m_letterPages = pages; }
    // Adds the hidden txtID box; editors of items call it once when they are built.
    QLineEdit* addTxtID();
    void setTxtID(const QString& key);

    store::AppContext& m_ctx;
    EditorHost& m_host;

private:
    QLineEdit* m_txtID = nullptr;
    std::optional<QSet<QChar>> m_reservedLetters;
    QList<QWidget*> m_letterPages;
};

// Commands of the wall editor that the job store drives when it completes a room.
class WallEditorCommands {
public:
    virtual ~WallEditorCommands() = default;
    virtual void PressWallDirection(int direction) = 0;
    virtual void SetWallLength(const QString& text) = 0;
};

// Gives every grid of the window the text of the cell being typed into, as leaving the cell
// would, and closes the cell; the edits the grids hand on later are run before it returns.
void CommitOpenCells(QWidget* window);

// Sets the Tab order of a window's controls to the order its layouts show them: a grid row by
// row, each row left to right; a form row by row; a box layout in its direction; the contents
// of a frame, a tab page or a scroll area where the frame stands. Controls outside any layout
// follow in the order they were made.
void OrderTabsAsShown(QWidget* window);

// The window names of the item editors, in the order the main window loads the ten it loads
// at start-up (the information panel among them); the system, zone and room editors are
// loaded when first used.
const QStringList& StartupWindows();

// Makes the editor window of that name; null for a name that is not an editor's.
ItemEditor* MakeEditor(const QString& windowName, store::AppContext& ctx, EditorHost& host, QWidget* parent);

}  // namespace ombrelta::gui
