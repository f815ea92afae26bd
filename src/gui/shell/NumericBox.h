#pragma once

#include <optional>

#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include "shell/BoxEntry.h"
#include "shell/Calculator.h"
#include "store/UserInterface.h"

class QLabel;
class QLineEdit;
class QTableWidget;
class QTreeWidget;
class QToolButton;

namespace ombrelta::gui {

// The numeric box with its drop-down calculator. Windows fill it through text and read it
// back through text or numericvalue. An entry is judged whole: what the user types stays in
// the box alone, every key as typed, until it is committed (Enter, leaving the box, the
// calculator's result, or commitEntry when the editor saves), and only then are Change and
// ValueSet raised, once, when the committed text differs from the text the entry began with.
// Escape before the commit puts back the text the entry began with, raising nothing.
// A committed text the box cannot read as a number (shell::JudgeBoxEntry) is refused: the box
// tells why and goes back to the text the entry began with, raising nothing. A box of lengths
// also reads a size in feet and inches and takes it in its unit. Code that sets the text
// raises nothing: a window that fills its boxes runs its own handling afterwards, and a window
// that refuses an entry puts the value it kept back with setText.
class NumericBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(double numericvalue READ numericvalue)
    Q_PROPERTY(QColor backcolor READ backcolor WRITE setBackcolor)
    Q_PROPERTY(int decimalplaces READ decimalplaces WRITE setDecimalplaces)
    Q_PROPERTY(double maxvalue READ maxvalue WRITE setMaxvalue)
    Q_PROPERTY(bool allownull READ allownull WRITE setAllownull)
    Q_PROPERTY(bool buttonhide READ buttonhide WRITE setButtonhide)
    Q_PROPERTY(int index READ index WRITE setIndex)

public:
    explicit NumericBox(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // The value as a number: the leading number of the text, 0 for an empty box.
    double numericvalue() const;

    QColor backcolor() const { return m_backColor; }
    void setBackcolor(const QColor& color);
    int decimalplaces() const { return m_decimalPlaces; }
    void setDecimalplaces(int places);
    double maxvalue() const { return m_maxValue; }
    void setMaxvalue(double value);
    // While false, a box the user leaves empty reads 0.
    bool allownull() const { return m_allowNull; }
    void setAllownull(bool allow) { m_allowNull = allow; }
    bool buttonhide() const;
    void setButtonhide(bool hide);
    // The box's place in its control array, passed with its events; -1 for a single box.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // The unit of a box of lengths, which then also reads 12'6" and the like; None for others.
    shell::LengthUnit lengthunit() const { return m_lengthUnit; }
    void setLengthunit(shell::LengthUnit unit) { m_lengthUnit = unit; }

    // Where every box tells an entry it refuses: the program's messages, which the main window
    // gives while it stands; a message box over the box's window while none is given.
    static void setMessages(store::UserInterface* ui);
    static store::UserInterface* messages();

    // Opens the calculator over the box's value and returns when it closes; true when the
    // user took its result, which the box then holds. The keyboard opens it with F4 or
    // Alt+Down, as a list box's drop-down opens, wherever its button shows. A grid opens it
    // with NewEntry for a click on a cell, whose keys then replace the cell's value.
    bool dropdown(shell::CalculatorStart how = shell::CalculatorStart::OverValue);

    QLineEdit* editor() const { return m_edit; }

    // Commits what the user typed and has not committed yet, as leaving the box does.
    void commitEntry() { commit(); }
    // True while the box holds typing not yet committed.
    bool entryPending() const { return m_editedSinceCommit; }
    // The text the entry being typed began with.
    const QString& entryStart() const { return m_entryStart; }

    // Makes the box one that shows a computed result: read-only, without its calculator
    // button and out of the Tab order, so that nothing suggests it takes an entry. Its text
    // is then shown as the editors show a worked-out number (editors::ShownText).
    void showAsResult();

protected:
    void keyPressEvent(QKeyEvent* event) override;

signals:
    // The user committed a new entry (typed whole, or the calculator's result).
    void Change(int index);
    // Raised right after Change, with the value committed.
    void ValueSet(int index, double value);

private:
    void userEdited();
    void commit();
    // The caption the window gives the box (its buddy label, or its label in a form), if any.
    QString caption() const;
    void tellRefusal(const QString& message);
    void applyPalette();

    QLineEdit* m_edit;
    QToolButton* m_button;
    QColor m_backColor;
    int m_decimalPlaces = 2;
    double m_maxValue = 900000000;
    bool m_allowNull = true;
    int m_index = -1;
    shell::LengthUnit m_lengthUnit = shell::LengthUnit::None;
    bool m_editedSinceCommit = false;
    bool m_showsResult = false;
    // While the calculator is open: it takes the keyboard from the text, and the entry being
    // typed is its starting value, to be replaced by its result, not an entry of its own.
    bool m_calculatorOpen = false;
    // The text the entry being typed began with.
    QString m_entryStart;
};

// The caption a window gives an input, in its own words: the label that is its buddy, else its
// accessible name, else the label beside it in its layout (the form row's label, the grid
// cell to its left, the label before it in a row); without "&" and a closing colon. Empty
// when it has none.
QString InputCaption(const QWidget* input);
// The label that stands as an input's caption in its layout (the form row's label, the grid cell
// to its left, the label before it in a row); null where none does.
QLabel* LayoutCaption(const QWidget* input);
// The caption of a grid's column, on one line.
QString ColumnCaption(const QTableWidget* grid, int column);
QString ColumnCaption(const QTreeWidget* grid, int column);

// Commits the uncommitted typing of every numeric box of the window, so that a save holds
// what the boxes show.
void CommitTypedEntries(QWidget* window);

// Where a popup of that size opens for a box at that place (both in screen coordinates):
// under the box, left edges aligned; moved left, and above the box, as far as it takes to lie
// wholly on the screen's free area.
QPoint PopupPlace(const QRect& box, const QSize& popup, const QRect& screen);

// The calculator that drops down from a numeric box.
class CalculatorPopup : public QDialog {
    Q_OBJECT
public:
    explicit CalculatorPopup(double start, QWidget* parent = nullptr,
                             shell::CalculatorStart how = shell::CalculatorStart::OverValue);

    void press(const QString& key);
    std::optional<double> value() const { return m_calc.result(); }
    // The box it drops down from, in screen coordinates.
    void setAnchor(const QRect& box);
    // Makes it a calculator of its own, which writes into no box: it says so, and Copy or
    // Ctrl+C puts the figure it shows on the clipboard, to be pasted where it is wanted.
    void standAlone();
    void copyResult() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The second press of a double click on the box keeps the calculator open; any other
    // press outside it closes it.
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();

    shell::PocketCalculator m_calc;
    QLineEdit* m_display;
    bool m_standAlone = false;
    QRect m_anchor;
    QElapsedTimer m_shown;
};

}  // namespace ombrelta::gui
