#pragma once

#include <array>

#include <QString>

#include "calc/jobrows/JobRows.h"
#include "store/AppContext.h"

namespace ombrelta::calc::rollup {

// Read-only sums over the working job's rows that the infiltration and duct calculations and
// the reports take as inputs. Every key may be a tree key ("n12") or a bare number; a Null
// load, dimension or floor level reads as 0 or as no level; errors reach the caller.

// Floor areas (ft2) and volumes (ft3) of the heated and of the cooled rooms of a system.
struct ConditionedAreaVolume {
    double heatedArea = 0;
    double heatedVolume = 0;
    double cooledArea = 0;
    double cooledVolume = 0;
};

// Adds the rooms directly under the system and those of its zones to the sums passed.
void SumConditionedAreaVolume(store::AppContext& ctx, const QString& systemKey, ConditionedAreaVolume& sums);

// The heated or cooled area a summary prints, whole ft2: the sum so far with one more room's
// floor area (ft2, its width times its length) added, rounded after each addition with halves
// to the even neighbour, so that a job's rooms, taken in stored order, give the System
// Summary's figure wherever it is printed.
double AddToPrintedArea(double printed, double roomArea);

// Floor area (ft2) of the heated (or, with heated false, the cooled) rooms on one floor level.
// With wholeSystem the area starts at 0 and covers the rooms of the item's system; otherwise
// the rooms below the item itself are added to it.
void SumRoomAreaByDirection(store::AppContext& ctx, const QString& key, qint16 level, double& area, bool heated,
                            bool wholeSystem);

// Own loads (Btuh) by component kind: slot 0 rooms (their internal gains), 1 walls, 2 windows,
// 3 doors, 4 ceilings, 5 skylights, 6 floors; other kinds add nothing.
inline constexpr int kBreakdownSlots = 7;
using BreakdownSums = std::array<double, kBreakdownSlots>;

// Adds the own loads of the item and everything below it to the arrays, which it does not
// clear. With wholeSystem the sums start at the system that holds the item named by the
// key's text before its first "-".
void SumLoadBreakdown(store::AppContext& ctx, const QString& key, BreakdownSums& heat, BreakdownSums& sens,
                      BreakdownSums& lat, bool wholeSystem);
// The same over rows read once for many sums (the whole working job, which a report reads
// once and asks this of every item it prints).
void SumLoadBreakdown(store::AppContext& ctx, const JobRows& rows, const QString& key, BreakdownSums& heat,
                      BreakdownSums& sens, BreakdownSums& lat, bool wholeSystem);
void SumLoadBreakdown(store::AppContext& ctx, const OwnLoadRows& rows, const QString& key, BreakdownSums& heat,
                      BreakdownSums& sens, BreakdownSums& lat, bool wholeSystem);

// The Name of the system that holds the item (a system holds itself); "" outside any system.
QString GetSystemName(store::AppContext& ctx, const QString& key);

// The heat loss (Btuh) of the system's radiant floors.
double RadiantFloorHeat(store::AppContext& ctx, const QString& systemNumber);
// The same over rows already read; 0 when the number is not a system among them.
double RadiantFloorHeat(const JobRows& rows, qint32 system);

}  // namespace ombrelta::calc::rollup
