#pragma once

#include <QString>

#include "calc/elements/CalcState.h"
#include "store/AppContext.h"

namespace ombrelta::calc::elements {

// What a construction lookup hands back besides the columns it stores.
struct DBData {
    double U = 0;             // heating U-value as stored in HTGuValue (a window's before its correction)
    double HTM = 0;           // cooling multiplier as stored in CLGHTM (windows: NFRC path only)
    bool FValueFlag = false;  // the floor's construction is a slab rated per foot of edge
    // The floor's heating TD lies below the floor tables; nothing was stored and the floor
    // editor may put the focus on its partition WTD box.
    bool HTDTooLowForCharts = false;
};

// Looks up the construction multipliers of one wall, door, ceiling, floor, window or
// skylight (key "n12" or "12") in the reference tables for its own design conditions at its
// system's design hour, and stores them on the item's row: HTGuValue, UValue, CLGHTM and, by
// kind, HTGHTM, CLGHTMNorth and the window factors. Sets ctx.CurrentDesignHour. Other kinds
// and a missing row change nothing. Run-time errors are trapped (logged once per command)
// and leave the row as it was.
DBData GetDBData(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber);

// The type-selection path "Sash|Correction|Glass|Panes|Construction" of the catalogue window
// that a number-selection path "Number|Number2|Construction|Correction" names. Raises
// RuntimeError when the catalogue has no such window.
QString LookupWindowType(store::AppContext& ctx, const QString& numberPath);

}  // namespace ombrelta::calc::elements
