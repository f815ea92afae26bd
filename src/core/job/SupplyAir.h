#pragma once

#include <optional>

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "store/AppContext.h"

namespace ombrelta::store {

// The supply air of a system: heating (the system editor's cD1(0)) or cooling (cD1(2)).
enum class SupplyAir { Heating, Cooling };

// The cooling supply temperature stored while the cooling difference comes from the SHR.
inline constexpr double kShrCoolingSupply = -999;
// The heating supply air temperature (degrees F) a system starts with.
inline constexpr double kStartingHeatingSupply = 120;

// Absolute zero in degrees F: no air, outdoors, indoors or supplied, is colder.
inline constexpr double kAbsoluteZero = -459.67;
// The refusal of a temperature (degrees F) below absolute zero, naming it as `name` ("The
// outdoor winter design temperature"); empty for any other.
QString BelowAbsoluteZeroRefusal(const QString& name, double degreesF);

// A job's indoor design temperatures in degrees F; a side not known judges nothing.
struct IndoorDesign {
    std::optional<double> winter;
    std::optional<double> summer;
};
// The customer editor's, which the loads are worked out with while the job stands.
IndoorDesign LiveIndoorDesign(const AppContext& ctx);
// Those of the working job as stored: its customer row, or where it has none (a job being
// made) the defaults a new job takes.
IndoorDesign StoredIndoorDesign(AppContext& ctx);
// The defaults a new job takes (Setup's defaults row, which the customer editor saves).
IndoorDesign DefaultIndoorDesign(AppContext& ctx);

// Supply air carries a room's load away only from the right side of the room's temperature:
// heating air warmer than the indoor winter design temperature, cooling air colder than the
// indoor summer one; at it the air flow would be infinite, beyond it negative. The air flows
// are worked out from the difference in whole degrees (the supply temperature to whole
// degrees, then the difference, halves to even), which must be 1 or more. The refusal of a
// supply temperature (degrees F) that does not give one, in the system editor's words; empty
// when it does or the indoor side is not known.
QString SupplyTemperatureRefusal(SupplyAir air, double supply, const IndoorDesign& indoor);
// The same for a supply temperature as typed (or held by Setup's box): an empty text is no
// temperature at all and is refused as such, never read as 0 degrees F.
QString SupplyEntryRefusal(SupplyAir air, const QString& text, const IndoorDesign& indoor);
// The same pair judged from the room's side: the refusal of an indoor design temperature
// (degrees F) that would put the supply air of a system of the working job on the wrong side,
// naming the first such system; empty when every system's holds. A system whose cooling
// difference comes from the SHR, or that stores no supply temperature, holds.
QString IndoorTemperatureRefusal(AppContext& ctx, SupplyAir air, double indoor);
// The same for an indoor design temperature saved as the default of new jobs, against the
// supply temperature Setup's defaults give their systems.
QString DefaultIndoorTemperatureRefusal(AppContext& ctx, SupplyAir air, double indoor);

// The supply temperatures a new system takes from Setup's defaults row, each judged against
// the job's indoor design temperatures: one the system editor would refuse, or one the row
// does not hold, gives way to the program's own start (120 degrees F, the cooling difference
// from the SHR). The heating side stays without a value where even 120 degrees F would be
// refused. `passedOver` holds, for each default given way, why the rooms refuse it and what the
// system takes instead, in the designer's words; empty when the defaults hold.
struct SupplyTemperatures {
    QVariant heating;
    QVariant cooling;
    QStringList passedOver;
};
SupplyTemperatures NewSystemSupply(const std::optional<QSqlRecord>& defaults, const IndoorDesign& indoor);

}  // namespace ombrelta::store
