#pragma once

#include <QString>

#include "calc/elements/CalcState.h"
#include "store/AppContext.h"

namespace ombrelta::calc::elements {

// Recalculates, below every system of the working job, each item flagged for recalculation
// (GetDBData, then CalcElementLoad), children before their parents. Rooms, systems, the
// building root and items whose editor has not saved them yet are skipped. RecalcAllFlag is
// set meanwhile, so the current item boxes are left alone. All or nothing: an error is logged,
// everything is rolled back and false comes back.
bool RecalcAllSystems(store::AppContext& ctx, CalcState& state);

// The walk RecalcAllSystems runs for one system (or any item). Errors reach the caller.
void RecalcFlagged(store::AppContext& ctx, CalcState& state, int node);

// Recalculates every item below the item (key "n12" or "12"), flagged or not, each parent
// before its children. Errors reach the caller; nothing of the walk is then stored.
void RecalcSubtree(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber);

// Gross area (sq ft) of the exterior walls below a system, zone or room: no partitions, and no
// basement walls unless above grade.
double SumExposedWallArea(store::AppContext& ctx, int node);

}  // namespace ombrelta::calc::elements
