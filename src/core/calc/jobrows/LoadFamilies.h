#pragma once

#include <array>

#include <QString>
#include <QVariant>

namespace ombrelta::calc::rollup {

// Heating, sensible cooling and latent cooling, Btuh.
struct LoadTriple {
    double heat = 0;
    double sens = 0;
    double lat = 0;

    LoadTriple& operator+=(const LoadTriple& other)
    {
        heat += other.heat;
        sens += other.sens;
        lat += other.lat;
        return *this;
    }
    friend bool operator==(const LoadTriple&, const LoadTriple&) = default;
};

inline constexpr int kDuctRunCount = 4;

// The five duct columns of the four supply and four return runs, run 1 at index 0 (column
// suffixes "", "2", "3", "4"). On the infiltration item they hold each run's heat-loss and
// sensible heat-gain factors and the return runs' latent gains in Btuh; on systems and rooms
// the run loads in Btuh.
struct DuctRuns {
    std::array<double, kDuctRunCount> supplyHeat{};  // ductheat n
    std::array<double, kDuctRunCount> supplySens{};  // ductcoolsens n
    std::array<double, kDuctRunCount> returnHeat{};  // ductheatra n
    std::array<double, kDuctRunCount> returnSens{};  // ductcoolsensra n
    std::array<double, kDuctRunCount> returnLat{};   // ductcoollat n

    friend bool operator==(const DuctRuns&, const DuctRuns&) = default;
};

// Space types, compared exactly, letter case included: "Conditioned Area" is both heated and
// cooled; "Unconditioned Area", any other text and no value are neither.
bool IsHeatedSpace(const QString& spaceType);
bool IsCooledSpace(const QString& spaceType);

// An exposed wall: not a partition (by the element loads' rule) and a construction that does
// not mention "Basement Wall", or mentions it together with "Above Grade" (letter case
// counts). A wall without a construction is not exposed.
bool IsExposedWall(const QVariant& partstd, const QVariant& partwtd, const QVariant& construction);

// A floor whose floor type is exactly "Radiant" (letter case counts); its heat stays out of
// the heating basis of the duct runs.
bool IsRadiantFloor(const QString& tag, const QString& floortype);

}  // namespace ombrelta::calc::rollup
