#pragma once

#include <optional>

#include <QString>

#include "calc/elements/CalcState.h"
#include "store/AppContext.h"

namespace ombrelta::calc::elements {

// Computes the own loads of one item of the working job (key "n12" or "12") from its stored
// sizes and multipliers and stores them: HeatLoad (whole Btuh, halves to even), CoolLoadSens
// (whole Btuh, halves up), CoolLoadLat 0, reCalculate cleared. Windows and ceilings look their
// multipliers up first, and so does any element still flagged for recalculation; a window or
// door recalculates its wall and a skylight its ceiling; an infiltration item has its system's
// humidification load brought up to date. Rooms and systems keep their rows. Unless all
// systems are being recalculated the loads are shown in the current item boxes. The keys
// "Text1" and "txtID" (an editor with no item) do nothing.
// This is the one judge of an item's loads, whatever path asks (an editor opening or saving
// it, a paste, a drop, a batch change, the recalculations): an item whose construction cannot
// be looked up, or whose calculation meets a reference row missing or an error it traps, gets
// no figure from its stored multipliers. It is stored uncomputed (StoreUncomputed), the boxes
// are emptied, and the command tells it once when it ends, naming the item and why.
// Raises RuntimeError (nothing of the call stored) when the item has no row or a query fails.
void CalcElementLoad(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber);
// The same, true when the item's loads were computed. With passUp, what kept them from it
// also goes to the gatherer around (the recalculation of flagged items, which tells it).
bool ComputeElementLoad(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber, bool passUp);

// An item whose loads cannot be computed keeps that state in its row until a calculation
// finds all it needs: its own loads 0, as the message says, and its recalculation flag set, so
// that the reports stay shut whatever is opened or saved meanwhile.
void StoreUncomputed(store::AppContext& ctx, int node);

// Recomputes a wall's loads (Btuh) and net area (sq ft, never below 0) from its gross area less
// its windows and doors, exactly as the wall's own calculation does. A wall without a row or
// without area is left alone.
void CalcWallLoad(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber);

// What an element's own loads were taken over and by: the quantity (sq ft; a slab floor's
// exposed edge in ft; for a wall or ceiling the stored net area the caller gives), the
// heating multiplier per unit of it (Btuh): U x HTD, a floor's looked-up HTGHTM where it has
// one, a radiant floor's U x (HTD + 25), and the cooling multiplier per unit (Btuh): the
// looked-up HTM, a door's, wall's or ceiling's temperature difference times its U-value as its
// calculation rounds it; a window under an overhang takes it over its sunlit glass alone.
// Nothing for an item that is not a wall, window, door, ceiling, skylight or floor, or has no
// row.
struct ElementFactors {
    double quantity = 0;
    double heating = 0;
    double cooling = 0;
};
std::optional<ElementFactors> LoadFactors(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber,
                                          double netArea);

// A multiplier as a line or box shows it beside its quantity and load: the factor rounded to
// `decimals` (half up, or halves to even), or to as many more as it takes (up to 8) for the
// multiplier shown times the quantity to give the load to whole Btuh. Where the factor cannot
// (the quantity shown is not the one the load was taken over), the load per unit shown.
double ShownMultiplier(double factor, double quantity, double load, int decimals, bool halfEven = false);

// The compass direction (0 N to 7 NW) of the wall that holds the item (the item itself when it
// is a wall); 0 when no wall holds it.
int GetWallDirection(store::AppContext& ctx, const QString& keyOrNumber);

}  // namespace ombrelta::calc::elements
