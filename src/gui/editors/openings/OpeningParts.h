#pragma once

#include <array>
#include <functional>

#include <QGroupBox>
#include <QString>
#include <QWidget>

#include "core/editors/openings/OpeningPresets.h"
#include "store/Helpers.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class QPushButton;

namespace ombrelta::gui {

class NumericBox;

// A column of nine preset buttons with the "Cust." toggle and the edit grid of one preset set.
// A press while the grid is closed goes to `apply`; while it is open it puts the focus in that
// row of the grid. Edits of the grid reach the set at once.
class PresetPanel : public QWidget {
    Q_OBJECT
public:
    // The grid's boxes are named gridNames[0](0..8) and gridNames[1](0..8).
    PresetPanel(editors::openings::OpeningPresets& set, const QString& buttonName, const QString& firstHead,
                const QString& secondHead, QWidget* parent = nullptr,
                const QStringList& gridNames = {QStringLiteral("fpDS1"), QStringLiteral("fpDS2")});

    // Runs a press of button i (0..8) through the editor's handler.
    std::function<void(int)> apply;
    // Runs the toggle under the editor's error trap.
    std::function<void(const std::function<void()>&)> guard;

    QPushButton* button(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }
    QPushButton* toggleButton() const { return m_toggle; }
    QLineEdit* gridBox(int row, int column) const;
    QWidget* grid() const { return m_grid; }

    void refresh();
    // The button captions only, read again where the rows may have changed (a repaint).
    void paintCaptions();

private:
    editors::openings::OpeningPresets& m_set;
    std::array<QPushButton*, 9> m_buttons{};
    QPushButton* m_toggle;
    QGroupBox* m_grid;
    std::array<QLineEdit*, 18> m_boxes{};
};

// The three construction-weight options OptConst(0..2) in a column; a click runs `clicked`
// with the option's index.
QVBoxLayout* WeightOptions(QWidget* owner, const QStringList& captions, std::array<QRadioButton*, 3>& options,
                           const std::function<void(int)>& clicked);
// Every unit label shows the job's unit.
void ShowUnit(const QList<QLabel*>& labels, const QString& unit);

// The size boxes read a size in feet and inches in the job's unit.
void SizeUnit(const QList<NumericBox*>& sizes, store::MeasureUnit unit);

// A numeric box of a control array.
NumericBox* ArrayBox(const QString& name, int index, QWidget* parent = nullptr);

}  // namespace ombrelta::gui
