#pragma once

#include <array>
#include <functional>

#include <QString>
#include <QStringList>

#include "store/AppContext.h"

namespace ombrelta::reports {

// Duct sizes from the schedules of the duct database: air flow in CFM, velocity in feet per
// minute, sizes in inches.

// The schedule being applied, in inches: starthi, maxhi, inchi, startwi, maxwi, incwi,
// startdia, maxdia, incdia.
using DuctVarArray = std::array<double, 9>;
enum DuctVarIndex { starthi, maxhi, inchi, startwi, maxwi, incwi, startdia, maxdia, incdia };

// Velocity checks against the option rows, read at every check; a missing row fails.
bool CheckMinSaMainVel(store::AppContext& ctx, int velocity);
bool CheckMaxSaMainVel(store::AppContext& ctx, int velocity);
bool CheckMinSaRoomVel(store::AppContext& ctx, int velocity);
bool CheckMaxSaRoomVel(store::AppContext& ctx, int velocity);
bool CheckMinRaMainVel(store::AppContext& ctx, int velocity);
bool CheckMaxRaMainVel(store::AppContext& ctx, int velocity);
bool CheckMinRaRoomVel(store::AppContext& ctx, int velocity);
bool CheckMaxRaRoomVel(store::AppContext& ctx, int velocity);

// System and zone rows get mains, room rows runouts.
enum class DuctKind { Main, Runout };

struct DuctSize {
    QString text;      // "15", "26 x 8", "3-6\" Runs", "2-8 x 8 Runs"; empty when nothing was sized or fits
    int velocity = 0;  // FPM: a main's air through it, a room's through all its runouts
    // Why a duct with air to carry has no size, for the page ("no size in supply schedule 5
    // carries this air"); empty when it has one.
    QString unsized;
    // Why a duct's velocity lies below the minimum, for the page, when even the narrowest width
    // or the smallest diameter of its schedule is too slow for its air ("even the narrowest
    // width of supply schedule 1 is slower than the minimum velocity of 650 FPM."); empty
    // otherwise.
    QString belowMinimum;
};

struct RowDucts {
    DuctSize supply;
    DuctSize ret;
};

// A search stepping a size while its velocity is outside the limits stops before a size
// below 1 inch or after this many steps, keeping its last size and velocity.
inline constexpr int kMaxSizingSteps = 500;

class DuctSizer {
public:
    // tell shows a message; the report run shows each text once.
    DuctSizer(store::AppContext& ctx, std::function<void(const QString&)> tell);

    // The schedule row's ductshape; "No Record" after telling that the schedule is missing.
    QString GetDuctShape(const QString& schedule);
    // Fills DuctVar from the schedule row; false, DuctVar unchanged, when there is none.
    bool LoadDuctVar(const QString& schedule);
    // The row's typenumber; "all" when there is none.
    QString GetEvenOdd(const QString& schedule);

    // The supply and then the return size of a row whose system CFM is above 0.
    RowDucts SizeRow(DuctKind kind, double systemCfm);

    DuctVarArray DuctVar{};

private:
    struct Target;
    DuctSize sizeTarget(const Target& target, DuctKind kind, double systemCfm);
    // The velocities and the CFM per Runout that no duct can be sized by, each named by its
    // box with what it holds ("CFM per Runout holds -5"): those the target reads, or every one
    // without a target.
    QStringList figureFaults(const Target* target, DuctKind kind);
    DuctSize roundSearch(const Target& target, DuctKind kind, double q, double systemCfm, double cfmPerRun);
    DuctSize rectSearch(const Target& target, DuctKind kind, double q, double systemCfm, double cfmPerRun);
    // A room's runouts, each of the size found (`each`, of `squareInches`): their count in the
    // size text, and the velocity of the room's air through them all, marked below the minimum
    // (with its note) when slower than the schedule's minimum velocity.
    void runouts(DuctSize& size, const Target& target, const QString& schedule, double roomCfm, double cfmPerRun,
                 const QString& each, double squareInches);
    // The width search of one height: the first width whose area exceeds a, then stepped to
    // the velocity limits, never narrower than startwi. False when no width from startwi to
    // maxwi fits. floored: the width stays at the schedule's narrowest, too slow for the air.
    bool fitWidth(const Target& target, const QString& schedule, double q, double a, int h, int& width, int& velocity,
                  bool& floored);
    // The note of a duct whose schedule's narrowest width or smallest diameter (size) is
    // slower than the minimum velocity.
    QString belowMinimumNote(const Target& target, const QString& schedule, const QString& size);

    store::AppContext& m_ctx;
    std::function<void(const QString&)> m_tell;
};

// The velocity (FPM, whole) of an air flow through a cross-section of `squareInches`.
int DuctVelocity(double cfm, double squareInches);

}  // namespace ombrelta::reports
