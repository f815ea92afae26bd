#pragma once

#include <QString>
#include <QStringList>

#include "calc/elements/CalcState.h"
#include "store/AppContext.h"

namespace ombrelta::calc::elements {

// What a construction lookup hands back besides the columns it stores.
struct DBData {
    double U = 0;             // heating U-value as stored in HTGuValue (a window's before its correction)
    double HTM = 0;           // cooling multiplier as stored in CLGHTM (windows: NFRC path only)
    bool FValueFlag = false;  // the floor's construction is a slab rated per foot of edge
    // The floor's heating TD lies outside its construction's MJ8 charts; nothing was stored,
    // and the floor editor may put the focus on its WTD box.
    bool HTDOffCharts = false;
    // What kept the multipliers from being looked up, in plain words; empty when they were.
    QStringList problems;
};

// The MJ8 charts a floor construction's heat loss is read from (`useptdh` of its floors row):
// one step column for every 5 degrees F of heating TD, named by the TD ("20" to "140" in the
// delivered table). A TD reads the column of its whole degrees (halves to even) to the nearest
// 5 (halves up); a TD of 0 reads none and loses no heat.
struct FloorCharts {
    bool used = false;  // the construction reads the charts
    int least = 0;      // its first and last step columns
    int most = 0;
    // True when the heating TD reads none of the columns and is not 0.
    bool off(double htd) const;
    // The least and the most TD that read a column (17.5 and 142.5 for 20 to 140).
    double leastTD() const { return least - 2.5; }
    double mostTD() const { return most + 2.5; }
};
// The charts of the floors row whose ID is `floorType`; not used without one.
FloorCharts FloorChartsOf(store::AppContext& ctx, const QString& floorType);
// The message that refuses a partition floor's WTD off its construction's charts.
QString FloorWtdRefusal(const FloorCharts& charts, double wtd);

// Looks up the construction multipliers of one wall, door, ceiling, floor, window or
// skylight (key "n12" or "12") in the reference tables for its own design conditions at its
// system's design hour, and stores them on the item's row: HTGuValue, UValue, CLGHTM and, by
// kind, HTGHTM, CLGHTMNorth and the window factors. Sets ctx.CurrentDesignHour. Other kinds
// and a missing item row change nothing. What keeps the lookup from its values (a reference
// row missing, the construction's own row included; a floor off its charts; a run-time error,
// which leaves the multipliers as they were) is handed back in problems, and the item is
// stored uncomputed (StoreUncomputed): no load may be taken from its old multipliers. It is
// told by the item's calculation (CalcElementLoad), which every path runs after the lookup.
DBData GetDBData(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber);

// The curb size of a skylight ("Ratio 0.25"), which picks its row of the skylight catalogue
// along with its construction: the skylightcurbs row of its opening area (width x height, ft,
// to the nearest 4 sq ft, halves up, within 4 to 56) and its curb height (inches); empty where
// the table has none.
QString SkylightCurbSize(store::AppContext& ctx, double width, double height, double curbHeight);

// A skylight's angle is its tilt from level (degrees), from flat (0) to upright (90): its sun
// is split between the level share, by the angle's cosine, and the wall share, by its sine.
// Past 90 the level share turns negative and the skylight would cool its room in the sun.
inline constexpr double kMostSkylightAngle = 90;
// Whether a skylight can have the angle (degrees): a number from 0 to kMostSkylightAngle.
bool SkylightAngleHeld(double degrees);

// The type-selection path "Sash|Correction|Glass|Panes|Construction" of the catalogue window
// that a number-selection path "Number|Number2|Construction|Correction" names. Raises
// RuntimeError when the catalogue has no such window.
QString LookupWindowType(store::AppContext& ctx, const QString& numberPath);

}  // namespace ombrelta::calc::elements
