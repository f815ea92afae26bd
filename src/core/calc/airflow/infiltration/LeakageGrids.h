#pragma once

#include <vector>

#include <QString>

#include "store/AppContext.h"
#include "store/Helpers.h"

namespace ombrelta::airflow::infiltration {

// The two outlined grids of the infiltration editor, apart from any widget: the component
// leakage grid (12 cells a row: outline, header, type, component, then quantity and hidden
// rate for tight, default and leaky with spacers between) and the ventilation-rate grid
// (7 cells: outline, header, type, rate, quantity, CFM per unit, row total). Row 0 of the
// grid is the header row; every other row is a data row. The group rows are derived for
// display and never stored, so a save always stores data rows alone.
class LeakageGrid {
public:
    enum class Kind { ComponentLeakage, Ventilation };

    explicit LeakageGrid(Kind kind);

    // The initial grid from the reference table: componentleakage in stored order, ventcfm by
    // header. An empty table gives the header row alone.
    void Setup(store::AppContext& ctx);
    // The stored data rows replace those of the grid; an empty text leaves it as built.
    void Restore(const QString& gridText);
    // The data rows as stored (GridText without the header row).
    QString Text() const;

    Kind kind() const { return m_kind; }
    const store::Grid& grid() const { return m_grid; }
    int columnCount() const { return m_grid.columns; }
    int dataRowCount() const { return m_grid.rowCount() - 1; }
    // Cells of data row r (1 upward, as in the grid).
    QString cell(int row, int column) const { return m_grid.cell(row, column); }
    void setCell(int row, int column, const QString& text) { m_grid.setCell(row, column, text); }

    // What the outlined grid shows: group rows over runs of equal values in the group
    // columns (1, then 2 for component leakage), each data row below its groups.
    struct DisplayRow {
        bool group = false;
        int level = 0;     // group level, 0 outermost
        QString text;      // a group row's caption
        int dataRow = -1;  // a data row's row in the grid
    };
    std::vector<DisplayRow> DisplayRows() const;

    // Whether the cell takes a quantity: a data row's quantity column with a rate beside it.
    bool IsQuantityCell(int row, int column) const;
    // A value from the calculator: rounded half up to 2 decimals, 0 empties the cell.
    void EnterQuantity(int row, int column, double value);
    // A typed cell ended: 0, blank or text empties it. The ventilation grid refreshes the
    // row's total in both cases.
    void QuantityTyped(int row, int column);
    // The total of the ventilation grid's row totals (CFM).
    double TotalVentCFM() const;
    // The stripe of a data row: 0 on the first, 1 on the second, and so on.
    static int Stripe(int row) { return (row - 1) % 2; }

private:
    void refreshRowTotal(int row);
    int groupLevels() const { return m_kind == Kind::ComponentLeakage ? 2 : 1; }

    Kind m_kind;
    store::Grid m_grid;
};

}  // namespace ombrelta::airflow::infiltration
