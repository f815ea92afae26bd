#pragma once

#include <functional>

#include <QList>
#include <QString>

class QAbstractButton;
class QAbstractItemView;
class QLineEdit;
class QWidget;

namespace ombrelta::gui {

// What Escape does in a window that answers the keys.
enum class EscapeKey {
    // Presses the window's Close or Cancel button; closes the window where it shows none.
    Closes,
    // Does nothing: the main window, which Escape never closes.
    Ignored,
};

// The keys every window answers as its buttons say, whatever each control makes of them:
// Enter (Return or the keypad's) presses the push or tool button that has the keyboard (in a
// dialog it would otherwise press the dialog's default button, in any other window nothing),
// and Escape presses the first of `closers` that shows: a panel's own Close first where a panel
// covers the window, then the window's Close or Cancel. Where none shows, Escape closes the
// window as its close box does. A key a control takes itself (Return in a box, which ends the
// entry; Escape in an open list) stays the control's.
void AnswerKeys(QWidget* window, const QList<QAbstractButton*>& closers = {}, EscapeKey escape = EscapeKey::Closes);

// Tab and Shift+Tab leave a list or grid for the window's next and previous control, as from
// any other control, where a grid would otherwise keep them to walk its cells (and never let
// the keyboard reach the buttons after it), the same from a cell being typed in, whose typing
// is taken first; the arrow keys move between its cells.
void TabLeaves(QAbstractItemView* view);

// Escape in a text box whose typing is judged when the box is left, while it shows other than
// what its item holds (`kept`), puts that back and goes no further, as a numeric box does: what
// a box shows is what its item's loads use. The box may be an editable list's.
void EscapeRestores(QLineEdit* box, std::function<QString()> kept);

}  // namespace ombrelta::gui
