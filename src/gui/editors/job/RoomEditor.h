#pragma once

#include <array>

#include "core/editors/job/RoomEditor.h"
#include "editors/FrameEditor.h"
#include "shell/Calculator.h"

class QKeyEvent;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;

namespace ombrelta::gui {

class ElidedLabel;
class NumericBox;

// frmRoom: space type, floor level and dimensions above the nine internal-load grids, over
// the core room editor. A left press on a number cell opens the calculator (cdl) for the cell's
// new entry, a minus first being the sign of the number typed; F4 and Alt+Down open it on the
// current one over its value, a minus there subtracting from it; a right press, F2, Enter or a
// key typed on a number cell opens the cell for typing, and so does a double click on a
// Description, which a left press only chooses.
class RoomEditor : public FrameEditor {
    Q_OBJECT
public:
    RoomEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent = nullptr);

    editors::job::RoomEditor& core() { return static_cast<editors::job::RoomEditor&>(m_core); }

protected:
    void refreshInputs() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cellPressed(int grid, Qt::MouseButton button, const QPoint& at);
    // A key on a grid whose current cell is not being typed in; true when it was answered.
    bool cellKey(int grid, const QKeyEvent& key);
    void openCalculator(int grid, QTableWidgetItem* item, shell::CalculatorStart how);

    QComboBox* m_spaceType;
    std::array<QRadioButton*, 4> m_floor{};
    std::array<NumericBox*, 8> m_cD1{};
    // "<name> Dimensions:" and "<name> Internal Gains", each on a line of its own.
    ElidedLabel* m_dimensionsLabel;
    ElidedLabel* m_gainsLabel;
    QTabWidget* m_tabs;
    std::array<QTableWidget*, editors::job::RoomEditor::kGrids> m_grids{};
    NumericBox* m_cdl;
};

}  // namespace ombrelta::gui
