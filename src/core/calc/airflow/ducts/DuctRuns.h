#pragma once

#include <array>
#include <optional>

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace ombrelta::airflow::ducts {

// The eight duct runs of a system, always in this order: SA1..SA4 at 0..3, RA1..RA4 at 4..7.
inline constexpr int kRunCount = 8;
inline constexpr int kSupplyRuns = 4;

inline bool isReturnRun(int run)
{
    return run >= kSupplyRuns;
}
// "SA1" .. "RA4".
QString runName(int run);

// The lists the run inputs offer; the insulation texts double as value-column names of the
// factor tables, so nothing off these lists ever reaches a statement.
const QStringList& InsulationList();   // "R2", "R4", "R6", "R8"
const QStringList& LeakageList();      // "0.06/0.06" .. "0.35/0.70"
const QStringList& SpaceTypeList();    // "Unconditioned Area", "Heated, not Cooled Area", ...

// Percentage check box states.
inline constexpr int kAreaMode = 0;
inline constexpr int kPercentMode = 1;
inline constexpr int kPercentGrayed = 2;

// The inputs of one run as the user gave them, held as values (not as box texts).
struct DuctRunInput {
    int DDIndex = 0;            // picker selection mode
    QString ducttype;           // picker selection path, "" for no duct system
    QString ductins = QStringLiteral("R6");
    QString ductleakage = QStringLiteral("0.12/0.24");
    QString surfaceArea = QStringLiteral("0");  // ft2, as typed
    int percentMode = kAreaMode;                // 0 area mode, 1 percentage, 2 grayed (percentage)
    QString percentage = QStringLiteral("0");   // percent, as typed
    QString spaceType = QStringLiteral("Unconditioned Area");

    bool inPercentMode() const { return percentMode != kAreaMode; }
    friend bool operator==(const DuctRunInput&, const DuctRunInput&) = default;
};

using DuctRunSet = std::array<DuctRunInput, kRunCount>;

// What a system without a stored record starts with: no duct system, area mode, R6,
// "0.12/0.24", "Unconditioned Area", surface area and percentage 0.
DuctRunSet DefaultDuctRuns();

// The IVDSettings columns of one run (run 0..7), in the order DDIndex, ducttype, ductins,
// ductleakage, surface area, ductperchk, ductpervalue, DuctLoc.
QStringList RunInputColumns(int run);
// All 64 of them, run by run.
QStringList DuctInputColumns();

// The runs of a stored record: every run starts from the defaults, so nothing of another
// system can stay behind; a run takes what its columns hold. A Null ducttype, or one with an
// empty level, leaves the run without a duct system; an empty space type reads
// "Unconditioned Area", an empty insulation or leakage and a Null surface area keep the
// defaults; a Null ductperchk reads area mode, a Null percentage empty. No record: the
// defaults.
DuctRunSet ReadDuctRuns(const std::optional<QSqlRecord>& record);

// The values to store, in the order of DuctInputColumns(). Percentages are stored as numbers.
QVariantList DuctInputValues(const DuctRunSet& runs);

// The Nodes columns of the results on the infiltration item: the factors of every run, the
// latent loads of the return runs.
QString HeatFactorColumn(int run);   // ductheat, ductheat2.., ductheatra, ductheatra2..
QString CoolFactorColumn(int run);   // ductcoolsens.., ductcoolsensra..
QString LatentColumn(int run);       // return runs: ductcoollat, ductcoollat2..; "" for supply

// The supply and return percentage totals, over all four boxes of each side whatever the mode.
double SupplyPercentTotal(const DuctRunSet& runs);
double ReturnPercentTotal(const DuctRunSet& runs);

}  // namespace ombrelta::airflow::ducts
