#pragma once

#include <QString>

#include "store/AppContext.h"

namespace ombrelta::calc::rollup {

// Latent heat of air, Btuh per CFM per grain of moisture per pound of dry air.
inline constexpr double kLatentHeatFactor = 0.68;

// The humidification load of the system that holds the infiltration item (key "n12" or "12"):
// first the item's heating air flows htginfcfm and htgventcfm that are not above 0 are stored
// as 0; then, when the system's doHum is 1, humidloss = (htgventcfm + htginfcfm) x 0.68 x
// (indoor - outdoor grains) x ACF in whole Btuh (an exact half to the even neighbour), never
// below 0, and HeatLoad = humidloss + pipeloss; otherwise humidloss = 0 and HeatLoad = pipeloss.
// Both rows change together. A humidity or altitude-factor row that is missing is told once
// per run (Notices.h). Database errors reach the caller.
void CalcHumidification(store::AppContext& ctx, const QString& key);

// Grains of moisture per pound of dry air: "Outdoor" (exactly) for the outdoor air at the
// job's winter design temperature, anything else for the indoor air at the humRH of the
// system that holds the item. 0 when table humidity has no row for it.
double GetHumidityGrains(store::AppContext& ctx, const QString& location, const QString& key);

// The outdoor temperature step of table humidity for a winter design temperature in degrees F.
// The ranges cover whole degrees, so the temperature is first rounded half up to one.
qint16 DesignTempStep(double temperature);

// The altitude step of table humidity for an elevation in feet: 0 up to 2500, 3000 up to 4500,
// 6000 up to 7500, 9000 up to 10500, 12000 above, each range up to and including its bound,
// so a fraction past a bound belongs to the next range and a negative elevation to 0.
int AltitudeStep(double elevation);

}  // namespace ombrelta::calc::rollup
