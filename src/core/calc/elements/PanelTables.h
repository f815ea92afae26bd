#pragma once

#include <optional>

#include <QString>

#include "store/Database.h"
#include "store/Helpers.h"

namespace ombrelta::calc::elements {

// The information panel's six in-memory tables of reference data, filled once when the panel
// loads at start-up and read by the design conditions and the peak solar factor lookup. Each
// table holds one row per row of its query, the cells as text, in the order read.
class PanelTables {
public:
    // Fills the six tables from the reference database. Raises RuntimeError when a query fails.
    void Load(const store::Database& commTables);

    // The first row, searched from the top, whose first cell holds the key; the cell of that
    // row in the given column as a number. Nothing when no row holds the key.
    static std::optional<double> Lookup(const store::Grid& table, double key, int column);

    store::Grid vsPSFJul;        // Latitude, N, NE, E, SE, S, Horiz (July)
    store::Grid vsPSFOct;        // the same for October
    store::Grid vsHTAdr;         // time, low, medium, high
    store::Grid vsTDGAOct;       // YrlyRange, OTA (degrees F), OGA (grains)
    store::Grid vsHrCLFNoShade;  // time, N ... NW, Horiz
    store::Grid vsHrCLFShade;
};

// "Version 3.2, revision 7".
QString PanelVersionText(int major, int minor, int revision);

}  // namespace ombrelta::calc::elements
