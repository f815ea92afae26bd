#pragma once

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "calc/jobrows/JobRows.h"
#include "calc/jobrows/LoadFamilies.h"
#include "store/AppContext.h"
#include "store/Progress.h"

namespace ombrelta::calc::rollup {

// The roll-up of element loads through rooms, zones and systems. A roll-up reads the working
// job's rows once, computes in memory and writes every result back in one transaction: it
// writes every total or none. All loads are Btuh; the caller saves the editor in front first.

// The report generator's start: recalculates every flagged item (ctx.loads()) and rolls up
// every system in full, in one transaction. False after an error, which is logged and told
// (with DebugMode on it reaches the caller); the job is then left as it was. False too when a
// flagged item could not be computed: the items that were are stored, nothing is rolled up
// (totals with that item in them would not hold) and the recalculation has told which.
// With a progress, tells how far the recalculation and the roll-up have come; stopped there,
// it raises store::Stopped with nothing of it stored.
bool RollUpAllSystems(store::AppContext& ctx, store::Progress* progress = nullptr);

// The roll-up of one system (key "n3" or "3"), without the recalculation of flagged items.
// Returns the system's totals in whole Btuh: in full mode with its own, ventilation and
// duct-run loads, with BasisOnly the rolled-up sums alone (the duct runs' basis, which the
// duct editor shows). None after an error, logged and told as above.
std::optional<LoadTriple> CalcNode(store::AppContext& ctx, const QString& systemKey, bool BasisOnly);

// The sums below the system (Btuh) on which its next roll-up will work out the duct runs, for
// an editor to show the factors that roll-up applies: the roll-up's own steps (the system's
// infiltration, the walk over the loads its items hold) run over the job as it stands and are
// undone, so nothing is stored and nothing of them is told. None when they cannot be worked
// out (no system row, an error).
std::optional<LoadTriple> NextDuctBasis(store::AppContext& ctx, qint32 system);

// The totals (Btuh) a room would print if the reports were started now: every flagged item of
// its system recalculated, the system's infiltration record brought up to date and the system
// rolled up in full, all in a unit of work that is rolled back, so that nothing is stored and
// nothing told. `gains` (sensible, latent) stand for the room's internal gains as its editor
// shows them, saved or not. None when an item of the system cannot be computed (the reports would
// print no totals), when the room is under no system, or on an error.
std::optional<LoadTriple> RoomTotalsAsTheyStand(store::AppContext& ctx, qint32 room,
                                                const std::optional<std::pair<double, double>>& gains);
// The same for a zone: the sums of its rooms as the reports would print them now.
std::optional<LoadTriple> ZoneTotalsAsTheyStand(store::AppContext& ctx, qint32 zone);

// The totals of a working item (number as text); false, totals untouched, when there is none.
bool GetNodeTotals(store::AppContext& ctx, const QString& number, LoadTriple& totals);

// Brings the infiltration and ventilation values of the item's system up to date on its
// infiltration item, before the loads are summed: the record's inputs (or the fixed defaults
// of a system without one) are computed afresh and the record is written whole, then the
// humidification load from the fresh air flows.
void RecalcSystemIVD(store::AppContext& ctx, const QString& key);

// What RecalcSystemIVD runs for an item's system. Tests of the walk and the totals alone put
// a step of their own in place for one scope, so that the values they store on the
// infiltration item stand; the program never does.
using InfiltrationStep = std::function<void(store::AppContext&, const QString& key)>;
class ScopedInfiltrationStep {
public:
    explicit ScopedInfiltrationStep(InfiltrationStep step);
    ~ScopedInfiltrationStep();
    ScopedInfiltrationStep(const ScopedInfiltrationStep&) = delete;
    ScopedInfiltrationStep& operator=(const ScopedInfiltrationStep&) = delete;

private:
    InfiltrationStep m_previous;
};

// The state of one system's walk.
struct SystemWalk {
    LoadTriple infiltration;  // the system's infiltration loads, from its infiltration item
    // Each room's share of them in whole Btuh, by item number (see ShareInfiltration), and what
    // no room takes: it stays with the system and counts in its totals alone.
    std::map<qint32, LoadTriple> infiltrationShares;
    LoadTriple unplacedInfiltration;
};

// Gross area (ft2) of the exposed walls of every room below the item, through zones and rooms,
// whatever the rooms' space types.
double ExposedWallArea(const JobRows& rows, qint32 item);

// The rooms of a system: those directly under it, then those of its zones, in stored order.
std::vector<int> SystemRooms(const JobRows& rows, qint32 system);

// Whole shares of a load by weights (one a room, the sum positive) that add up to the load in
// whole Btuh: each share its part rounded down, then the Btuh left over one each to the largest
// remainders, the first of equal ones first. A load beyond whole Btuh's range keeps its exact
// parts, so that the room that stores one reports it.
std::vector<double> Apportion(double load, const std::vector<double>& weights);

// How the rooms of a system share one kind of load: heating only among its heated rooms,
// sensible and latent cooling only among its cooled rooms, each by the measure given; where no
// such room has any of that measure, by floor area. Empty when no room can take the load: it
// then stays with the system.
std::vector<double> SharingWeights(const JobRows& rows, const std::vector<int>& rooms, bool heating,
                                   const std::function<double(const ItemRow&)>& measure);

// Shares the system's infiltration (walk.infiltration) among the rooms by their exposed wall
// area, the heating among the heated rooms and the cooling among the cooled rooms, by floor
// area where none of them has exposed wall; fills the walk's shares and what no room takes.
void ShareInfiltration(const JobRows& rows, qint32 system, SystemWalk& walk);

// Sums the loads below the item (infiltration, ventilation and duct items left out), writes its
// subtree sums and first totals and, for a room, its share of the system's infiltration from
// the walk; returns what the item adds to its parent's sums. An error in one item is logged
// and the item keeps its stored values and adds nothing (with DebugMode on it reaches the
// caller).
LoadTriple CSChild(store::AppContext& ctx, JobRows& rows, int index, const SystemWalk& walk);

// Finishes a system's roll-up right after CSChild: adds the system's own, ventilation and
// duct-run loads (none of them with BasisOnly) and the infiltration no room takes, shares each
// of the others among the rooms that take it (the heating among the heated rooms by their
// heating totals, the cooling among the cooled rooms by their sensible totals, by floor area
// where none of them has any), rebuilds the zones' totals from their rooms and returns the
// system totals in whole Btuh. In full mode the system's totals are its rooms' totals plus
// what no room takes, to the Btuh. Run once per walk: the shares are added to the walked room
// totals.
LoadTriple SystemTotals(JobRows& rows, int systemIndex, const SystemWalk& walk, bool BasisOnly);

}  // namespace ombrelta::calc::rollup
