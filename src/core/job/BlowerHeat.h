#pragma once

#include <optional>

#include <QString>

namespace ombrelta::editors::job {

// Blower heat in Btuh, unrounded: mode 0 (performance data adjusted) 0; mode 1 (no motor data:
// 500 W) 1707; mode 2 the motor rating in its unit, "Watts" x 3.413, "Kilowatts" x 3413,
// "HP" x 3600 (the unit's text compared exactly). None for mode 2 with another unit and for
// any other mode.
std::optional<double> BlowerHeat(int mode, double rating, const QString& units);

// The motor rating typed in one unit as the same motor reads in another ("500" Watts is "0.5"
// Kilowatts), so that choosing another unit leaves the blower heat as it was. Fifteen digits:
// the box's text is what the blower heat is worked out from and what is stored. An empty
// rating, and a unit outside the three, leave the text as it is.
QString ConvertedMotorRating(const QString& rating, const QString& from, const QString& to);

// The judge of a typed motor rating, the system editor's and the defaults tab's alike: the box
// takes it only while the motor data counts, and the blower heat is worked out from it, so an
// emptied box is no rating (it would pass for a motor of 0 and no blower heat) and is refused,
// as a negative rating is. Empty when taken.
QString MotorRatingRefusal(const QString& typed);

}  // namespace ombrelta::editors::job
