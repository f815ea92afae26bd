#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "store/AppContext.h"

namespace ombrelta::setup {

// The controls of the two defaults tabs as plain values. Indexes are those of the option
// arrays; -1 means nothing chosen. Texts are the boxes' texts.
struct DefaultsControls {
    int designTime = -1;  // cmbbindata(2): 0 "9:00 AM" .. 3 "6:00 PM"
    int loadMonth = 0;    // optLoadMo
    int blower = 0;       // optBlower
    QString motorRating;  // cD1(4)
    QString motorUnits = QStringLiteral("Watts");  // Combo2
    bool motorEnabled = false;  // Label62(3), cD1(4), Combo2
    // The motor the row holds. The first two modes load with the box empty in Watts, yet the
    // motor given for the third is not lost: Save Defaults stores it again with them, and
    // choosing the third mode brings it back.
    QString storedRating;
    QString storedUnits;
    int internalGain = -1;  // optLoads, in a frame that is never shown
    QString heatingSupply = QStringLiteral("120");  // cD1(0), degrees F
    bool shrCooling = false;                         // Check1
    QString coolingSupply = QStringLiteral("55");    // cD1(2), degrees F
    bool coolingEnabled = true;                      // Label4(1), cD1(2)
    QString baseBoard = QStringLiteral("510");       // cD1(1), Btuh per ft
    // The shading picker dd: restored from the row when shadedd holds a path.
    bool restoreShading = false;
    QString shadeKey;
    QString shadePath;
    QString shadeAmount;  // fpShade, percent
    std::array<QString, 8> wallPrefixes;  // txtWall(0) North .. txtWall(7) Northwest
    int measure = 0;                      // optMeasure: 0 feet, 1 inches
};

// The captions of the time-of-day list, in list order.
const QStringList& DesignTimeCaptions();
// A stored DesignTime (compared as the texts "9", "12", "15", "18") to its list index; any
// other value shows "3:00 PM".
int DesignTimeIndex(const QVariant& stored);
// A list index to the stored hour; nothing when no choice is shown.
std::optional<int> DesignTimeValue(int index);

// Blower heat of the default in Btuh: mode 0 none, mode 1 the 500 W assumed without motor
// data (1707), mode 2 the rating converted (W x 3.413, kW x 3413, HP x 3600).
double DefaultsBlowerHeat(int mode, double rating, const QString& units);

// The blower option clicked: the third enables the rating, showing the motor of the box or else
// the one stored, and 500 Watts where neither holds one; the others disable it and leave its
// texts.
void ApplyBlowerOption(DefaultsControls& c, int index);
// Another unit chosen for the motor rating: the rating shows the same motor in it, so new
// systems get the blower heat they had.
void ApplyMotorUnits(DefaultsControls& c, const QString& units);
// "Cooling CTD Calculated Based on SHR:" set or cleared: checked disables the cooling supply
// box showing 0, clear enables it showing 55.
void ApplyShrCheck(DefaultsControls& c, bool checked);

// A share shaded committed in "% Shaded (ex. 50)": taken into the controls when it lies from
// 0 to 100 % (an empty box is 0), else told and false, the controls keeping the share they
// held. New windows start with it, as the window editor takes a share.
bool TakeShadeAmount(store::AppContext& ctx, DefaultsControls& c, const QString& text);

// The boxes of the system defaults that are judged as the system editor judges its own.
inline constexpr int kHeatingSupplyBox = 0;  // cD1(0), degrees F
inline constexpr int kCoolingSupplyBox = 2;  // cD1(2), degrees F
inline constexpr int kMotorRatingBox = 4;    // cD1(4)
// Why a text of one of those boxes cannot be a new system's: a supply temperature empty or on
// the wrong side of the indoor design temperatures new jobs take, a negative motor rating.
// Empty when it can.
QString SystemDefaultRefusal(store::AppContext& ctx, int index, const QString& text);
// One of those boxes committed: taken into the controls when it can be a new system's, else
// told and false, the controls keeping what they held.
bool TakeSystemDefault(store::AppContext& ctx, DefaultsControls& c, int index, const QString& text);
// The first refusal of the controls' supply temperatures (the cooling one unless the SHR gives
// the difference) and motor rating (in the third blower mode, where it counts); empty when
// every one can be a new system's.
QString DefaultsRefusal(store::AppContext& ctx, const DefaultsControls& c);

// Whether two states of the controls would save the same defaults: every field Save Defaults
// writes, the motor rating and its unit only where the third blower option uses them.
bool SameDefaults(const DefaultsControls& a, const DefaultsControls& b);

// The defaults row into the controls, as the setup editor's load shows it.
void DefaultsToControls(const QSqlRecord& row, DefaultsControls& c);
// What Save Defaults writes into the defaults row, column by column in writing order. A
// time or gain scenario with no choice shown is left out (the row keeps its value).
std::vector<std::pair<QString, QVariant>> ControlsToDefaults(const DefaultsControls& c);

// Save Defaults: wall prefixes, unit, the defaults row (added when the table is empty) and
// the baseboard row, in one transaction, then NumericSettings entry 0 and "Defaults Saved.".
// Controls DefaultsRefusal refuses, and a failure, write nothing, are told, and answer false.
bool SaveDefaults(store::AppContext& ctx, const DefaultsControls& c);

}  // namespace ombrelta::setup
