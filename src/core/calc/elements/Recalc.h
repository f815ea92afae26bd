#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "calc/elements/CalcState.h"
#include "store/AppContext.h"
#include "store/Progress.h"

namespace ombrelta::calc::elements {

// Recalculates, below every system of the working job, each item flagged for recalculation
// (GetDBData, then CalcElementLoad), children before their parents. Rooms, systems, the
// building root and items whose editor has not saved them yet are skipped. RecalcAllFlag is
// set meanwhile, so the current item boxes are left alone. Each item is computed on its own:
// one whose loads cannot be computed (a figure too large, a reference row missing, a value
// that is no number) gets loads of 0 and stays flagged while the others are computed, and
// every such item is told in one message naming it by its place in the tree, and logged.
// True only when every flagged item was computed; an error outside the items is logged and
// rolls everything back. With a progress, tells how many of the job's items the walk has
// passed; stopped there, it raises store::Stopped with nothing of the walk stored. A job whose
// weather city is no longer in the weather table and which keeps none of its figures has
// nothing computed: one message names the city, and it gives false. Nor does a job whose
// winter design temperatures are the wrong way round: told once, false.
bool RecalcAllSystems(store::AppContext& ctx, CalcState& state, store::Progress* progress = nullptr);

// The walk RecalcAllSystems runs for one system (or any item). Without failed (and with
// DebugMode on) errors reach the caller; with it, each item that cannot be computed is kept
// there as RecalcAllSystems says and the walk goes on.
void RecalcFlagged(store::AppContext& ctx, CalcState& state, int node, std::vector<FailedItem>* failed = nullptr);

// An item as the job tree shows its place: its system, zone, room and its own caption,
// joined with " > ".
QString ItemPathTitle(store::AppContext& ctx, int node);

// Recalculates every item below the item (key "n12" or "12"), flagged or not, each parent
// before its children. Errors reach the caller; nothing of the walk is then stored.
void RecalcSubtree(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber);

// The columns of an item's row that the loads of the items below it read, by the item's tag:
// a wall's Direction, the exposure its windows take their solar gain and their overhang's
// shadow by, and its partition TDs, which its windows and doors take. Nothing for any other
// kind: a ceiling's skylights read nothing of their parent. (A room's space type reaches every element in the room, which the
// room editor recalculates at once; a system's design hour, load month and internal-gain
// scenario and the job's design conditions reach every item, which their editors flag for
// the next recalculation of flagged items.)
const QStringList& ColumnsReadBelow(const QString& tag);

// After a change of what the items below an item read of it (ColumnsReadBelow): every item
// below it is flagged for recalculation, then recalculated at once (RecalcSubtree: its
// multipliers, then its loads); last the item itself, whose loads take in its openings and
// which the current item boxes end on. An item the walk cannot compute stays flagged for the
// next recalculation of flagged items; the error reaches the caller.
void RecalcBelow(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber);

// Gross area (sq ft) of the exterior walls below a system, zone or room: no partitions, and no
// basement walls unless above grade.
double SumExposedWallArea(store::AppContext& ctx, int node);

}  // namespace ombrelta::calc::elements
