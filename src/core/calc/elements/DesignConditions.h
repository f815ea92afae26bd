#pragma once

#include <optional>

#include <QString>

#include "calc/elements/CalcState.h"
#include "store/AppContext.h"

namespace ombrelta::calc::elements {

// The design values of one item, derived from the job's design conditions at every call:
// the four design temperatures and the humidity class come from the customer editor's boxes
// (ctx.Customer), the weather city from the working job's saved Custdata row: its figures
// from the weather table, or those the job keeps where the table no longer holds the city.
// Errors reach the caller.

// The winter design temperatures the wrong way round: a building is heated to its indoor
// temperature because it is colder outdoors, so the indoor one is never below the outdoor one.
// The sentence that says so in the customer editor's words, naming both; empty while they are
// in order (equal gives no heating load, which is no fault).
QString WinterDesignReversed(double indoorWinter, double outdoorWinter);
// The same for summer: a building is cooled to its indoor temperature because it is warmer
// outdoors.
QString SummerDesignReversed(double indoorSummer, double outdoorSummer);
// What a command that works out loads tells when the job holds its winter design temperatures
// the wrong way round (a job stored so); empty while they are in order.
QString ReversedWinterNotice(store::AppContext& ctx);

// Heating temperature difference in degrees F: indoor winter less outdoor winter, a
// partition's own winter TD (for a window or door, its partition wall's), 0 for spaces that
// are not heated. Winter design temperatures
// the wrong way round are told once per command (ReversedWinterNotice) and give 0.
double GetHTD(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber);
// Cooling temperature difference in degrees F at the item's design hour, unrounded: never
// below 0 (an hour whose outdoor air is no warmer than the room drives no gain through the
// air), a partition's own summer TD as entered, 0 in a space that is not cooled.
double GetCTD(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber);
// The outdoor summer temperature at the item's design hour in degrees F, unrounded: the design
// temperature (with the October adjustment for an October item) less the daily range's share
// for the hour. GetCTD starts from it, and whatever else takes the outdoor air at the hour
// takes it from here, so every load of the item sees the same air.
double OutdoorSummerAtHour(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber);
// Whether the item's space is cooled at all (not "Unconditioned Area" nor "Heated, not Cooled
// Area"): only such a space takes cooling, and there the sun's gain counts at any hour, also
// one whose CTD is 0.
bool IsCooledItem(store::AppContext& ctx, const QString& keyOrNumber);
// Whether the item's space is heated at all (not "Unconditioned Area" nor "Cooled, not Heated
// Area"), as its heating TD counts it.
bool IsHeatedItem(store::AppContext& ctx, const QString& keyOrNumber);
// The summer TD of the partition wall a window or door is set in; none for any other item,
// and for an opening in a wall that is not a partition. Such an opening takes the partition's
// TDs (GetHTD, GetCTD) and no sun.
std::optional<double> PartitionHostSTD(store::AppContext& ctx, const QString& keyOrNumber);
// Whether a door lets outdoor air into its system in each season: not through a partition
// wall, whose air beyond is the building's own, nor in a space the system does not heat (or
// cool). The door flows count only where they do.
struct DoorOutdoorAir {
    bool heating = false;
    bool cooling = false;
};
DoorOutdoorAir DoorAirFromOutdoors(store::AppContext& ctx, const QString& keyOrNumber);
// Correction of the outdoor summer temperature for ctx.CurrentDesignHour in degrees F:
// 0 or negative, one decimal.
double GetHourlyTempCorrection(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber);
// Fraction of the daily range by which the outdoor temperature at the hour lies below the
// design temperature.
double FactorByHour(double hour);
// Column of the cooling tables (10 to 35) that a whole-number cooling TD falls in; 0 when the
// weather city's range letter is none of L, M and H.
double GetTDColumn(store::AppContext& ctx, double td);
// The weather city's daily range letter as stored; "" without a weather city.
QString GetDailyRange(store::AppContext& ctx);
// The daily range in degrees F: 10, 20 or 30; 0 without a weather city.
int GetDailyRangeDegrees(store::AppContext& ctx);
// Grains difference for the humidity class, with the October adjustment for an October item.
double GetGrainDiff(store::AppContext& ctx, CalcState& state, const QString& keyOrNumber);
// Elevation of the weather city in feet; 0 without one.
double GetElevation(store::AppContext& ctx);
// Altitude correction factor of the weather city's elevation band: the one factor of every
// load carried by air and of every air flow worked out from a load.
double GetACF(store::AppContext& ctx, CalcState& state);
// The air (CFM) that carries a sensible load of `btuh` across `td` degrees F at the altitude
// correction factor `acf`: btuh / (1.1 x acf x td), the air loads' own factor turned round, so
// that at altitude the thinner air is given in the volume that carries the load. The caller
// keeps td and acf away from 0.
double SensibleAirFlow(double btuh, double td, double acf);
// Latitude band of the solar tables: 20, 28, 36, 44, 52 or 60.
int GetLatitudeBand(store::AppContext& ctx);

// The October adjustments of the outdoor temperature (degrees F) and of the grains
// difference, by the yearly range of the design temperatures.
struct OctoberRow {
    double OTA = 0;
    double OGA = 0;
};
OctoberRow GetOctoberRow(store::AppContext& ctx, CalcState& state);

// The space type of the room that holds the item (the item's own Type outside a room).
QString GetSpaceType(store::AppContext& ctx, const QString& keyOrNumber);

}  // namespace ombrelta::calc::elements
