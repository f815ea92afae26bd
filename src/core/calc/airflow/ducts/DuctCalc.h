#pragma once

#include <array>
#include <optional>

#include <QString>
#include <QStringList>

#include "calc/airflow/ducts/DuctRuns.h"
#include "store/Database.h"

namespace ombrelta::airflow::ducts {

// Table keys of the design values (bands whose upper edge belongs to the band).
int GetHtgOat(double x);    // -20 .. 70 in tens
int GetClgOat(double x);    // 60 .. 160 in tens
int GetAdjGrain(double x);  // 10 .. 70 in tens
// The keys of the outdoor winter and summer design temperatures (degrees F) and of the
// grains difference, rounded to their steps first (10 F, 5 F, 10 grains).
int HeatingOatKey(double outdoorWinter);
int CoolingOatKey(double outdoorSummer);
int GrainsKey(double grainDiff);

// The floor levels a room can stand on: basement, first, second and third floor.
inline constexpr std::size_t kFloorLevels = 4;
using LevelAreas = std::array<double, kFloorLevels>;

// Floor area (ft2) on which the duct tables are entered, from the larger of the heated and
// cooled area of the basement, first and upper floors (index 0..3). The tables know two storeys
// above the basement: the ducts of a third floor lose and gain as the second floor's do, so the
// third floor's rooms count with the second floor's.
double FloorAreaBasis(const LevelAreas& heated, const LevelAreas& cooled);
// "3000", "6000", "9000", "12000" or "15000"; an edge takes the higher bin.
QString AreaBin(double basis);
const QStringList& AreaBins();
// The basis over its bin's floor area (4,000 ft2 in bin "3000" gives 4/3, 6,000 in "6000" 1),
// 1 for a basis of 3,000 ft2 or less: the scale of the floor-proportional rows (default duct
// wall, base latent gain) between the bins.
double BinScale(double basis);
// The alf step (0.5 .. 5) of an airflow ratio (CFM per ft2 of basis) for a duct system's
// alfID: "5" in half steps to 5, "2" in half steps to 2, "any" 1; 0 for any other text.
double AlfStep(const QString& alfID, double ratio);

// The duct factor tables, read with prepared statements: every key bound, every value column
// taken from the fixed lists (area bins, insulation texts, Ks/KR). Raises store::RuntimeError
// when a statement fails or a found value is empty.
class DuctTables {
public:
    explicit DuctTables(const store::Database& db) : m_db(db) {}

    // The duct system's alfID; none when the key has no DuctSysNames row.
    std::optional<QString> alfID(const QString& key) const;
    // The duct system's Type (the run's type label); none without a row.
    std::optional<QString> typeOf(const QString& key) const;
    // The default duct wall area (ft2) of a bin for a supply or return run. With an alf step,
    // the row of that step; without, the first row of the system. None without a row.
    std::optional<double> defaultArea(const QString& key, std::optional<double> alf, const QString& bin,
                                      bool returnRun) const;
    // The default duct wall area (ft2) of a run at a floor-area basis (ft2): its bin's area
    // scaled by basis / bin. The rows grow in proportion to the floor from bin to bin; scaled so,
    // the wall grows with the floor between the bins too, and one more ft2 of floor at a bin's
    // edge no longer doubles or halves a run's share of it. None without a row, or a basis of 0.
    std::optional<double> defaultWall(const QString& key, std::optional<double> alf, double basis,
                                      bool returnRun) const;

    // A factor: table one of the eight factor tables, keys (number, then OAT/grains or
    // leakage, then alf) and a value column. 0 when no row matches.
    double factor(const QString& table, const QString& key, const QString& middleKey, double alf,
                  const QString& column) const;
    double K(const QString& key, const QString& leakage, double alf, bool returnRun) const;

private:
    const store::Database& m_db;
};

// What a calculation reads besides the run inputs.
struct DuctDesignValues {
    double outdoorWinter = 0;  // F
    double outdoorSummer = 0;  // F
    double grainDiff = 0;      // grains
    double HTD = 0;            // F
    double CTD = 0;            // F
    double acf = 1;            // the job's altitude correction factor; 1 is air at sea level
};

// The system row's loads, Btuh; a Null reads 0.
struct DuctSystemLoads {
    double snHeatLoad = 0;
    double snCoolLoadSens = 0;
    double CoolLoadSens = 0;  // the system's blower heat
};

struct DuctCalcInput {
    DuctRunSet runs;
    std::array<QString, kRunCount> keys;  // DuctSysNames ID of each run, "" for none
    DuctDesignValues design;
    LevelAreas heatedArea{};  // ft2 by floor level 0..3
    LevelAreas cooledArea{};
    std::optional<DuctSystemLoads> system;  // none when the system row is missing
};

struct DuctRunResult {
    double heatFactor = 0;  // fraction, 4 decimals
    double coolFactor = 0;  // fraction, 4 decimals
    double latent = 0;      // return runs: Btuh, whole
    friend bool operator==(const DuctRunResult&, const DuctRunResult&) = default;
};

enum class DuctStatus { Ok, NoBasis, Error };

struct DuctCalcResult {
    DuctStatus status = DuctStatus::Ok;
    QString error;           // the failure, with Error
    QStringList offList;     // runs whose insulation or leakage is off the lists (they get 0)
    QStringList notFound;    // runs whose complete stored path names no duct system (they get 0)
    QStringList unsized;     // with NoBasis: the runs that have a duct system (they get 0)
    double basis = 0;
    QString bin;
    int heatingKey = 0;
    int coolingKey = 0;
    int grainsKey = 0;
    double ratio = 0;
    std::array<QString, kRunCount> alfID;
    std::array<double, kRunCount> alf{};
    std::array<DuctRunResult, kRunCount> runs{};
};

// Every run's factors and latent gain from its inputs. Whatever ends the calculation early
// (no floor-area basis, an error) leaves every run at 0, never at an earlier result. The
// airflow ratio is the air that carries the system's loads at the job's altitude per ft2 of
// the basis; a zero HTD or CTD gives that airflow ratio 0, and so does an altitude correction
// factor of 0 (an elevation outside the altitude table, where the air loads count 0 too). With a grains difference of 0 or below (outdoor air
// as dry as the room or drier) the return runs gain no latent. A run whose path names every
// level but has no key counts 0 and is listed in notFound. Shows nothing; the caller reports
// an Error.
DuctCalcResult CalcDuct(const DuctCalcInput& input, const DuctTables& tables);

// A run's duct load (Btuh, whole) from the load it applies to and its rounded factor.
double RunDuctLoad(double load, double factor);

}  // namespace ombrelta::airflow::ducts
