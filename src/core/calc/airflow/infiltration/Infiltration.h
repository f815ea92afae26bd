#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "calc/elements/CalcState.h"
#include "calc/jobrows/AreaSums.h"
#include "calc/jobrows/LoadFamilies.h"
#include "store/AppContext.h"

namespace ombrelta::airflow::infiltration {

using calc::rollup::ConditionedAreaVolume;
using calc::rollup::LoadTriple;

// The three infiltration methods, keyed as the record stores them.
enum class InfiltrationMethod { Sqft, BlowerDoor, ComponentLeakage };
QString MethodKey(InfiltrationMethod method);
std::optional<InfiltrationMethod> MethodFromKey(const QString& key);

const QStringList& TightnessClasses();  // "Tight" ... "Loose"
const QStringList& StoriesTexts();      // "One", "Two", "Three"
const QStringList& DuctInsulations();   // "R2" ... "R8"
const QStringList& DuctLeakages();      // "0.06/0.06" ... "0.35/0.70"
const QStringList& SpaceTypes();        // "Unconditioned Area" ... "Conditioned Area"

// Every input of a system's infiltration, ventilation and duct items, as its IVDSettings row
// holds them. The duct-run inputs are carried as read, column by column, and written back
// unchanged: the duct calculation owns them.
struct InfiltrationInputs {
    QString method = QStringLiteral("sqft");
    QString envtight = QStringLiteral("Average");
    QString firetight = QStringLiteral("Average");
    double Fireplaces = 0;
    QString exposures;
    int bdtype = 0;  // 0 single point, 1 multipoint
    double bdc = 0;
    double bdn = 0;
    double bdpd = 0;     // ELA4, in2: typed (single point) or computed (multipoint)
    double htgwind = 0;  // mph
    double clgwind = 0;
    QString floors = QStringLiteral("One");
    QString shielding;
    QString compleak;  // GridText of the component leakage grid's data rows

    int codeuse = 0;
    double codeach = 0;
    double CodeCFM = 0;
    double bedrooms = 0;
    double occupants = 1;
    double BurnerBTUH = 0;
    double specifiedvent = 0;     // CFM
    double specifiedexhaust = 0;  // CFM
    int hrvuse = 0;
    double HRVCFM = 0;
    double HRVCSER = 0;
    double HRVHSER = 0;
    double HRVLSER = 0;
    QString Ventcfm;  // GridText of the ventilation grid's data rows

    QVariantMap ductRuns;  // column name -> stored value

    bool operator==(const InfiltrationInputs&) const = default;
};

// The inputs a system without a record starts from: the same whichever system was shown
// before. The first exposures of HtgACH and the first shielding class of ShieldingCw.
InfiltrationInputs DefaultInputs(store::AppContext& ctx);
// The duct-run inputs of a new record: R6, 0.12/0.24, "Unconditioned Area", areas "0".
QVariantMap DefaultDuctRuns();
// True for a column of IVDSettings that belongs to the duct runs.
bool IsDuctRunColumn(const QString& column);

// The design values of the infiltration item: ACF, HTD and CTD in degrees F (unrounded, as
// the design-condition calculations give them), grains difference in gr/lb, the job's
// elevation in ft, the winter and indoor design temperatures of the customer boxes and the
// outdoor summer temperature at the system's design hour, the one CTD is taken from.
struct DesignValues {
    double acf = 0;
    double htd = 0;
    double ctd = 0;
    double grains = 0;
    double elevation = 0;
    double outdoorWinter = 0;
    double outdoorSummerAtHour = 0;
    double indoorWinter = 0;
    double indoorSummer = 0;
};
DesignValues DesignValuesFor(store::AppContext& ctx, calc::elements::CalcState& state, const QString& infKey);

// The calculation state to use: the installed services' one, or one of this module's own.
calc::elements::CalcState& StateFor(store::AppContext& ctx);

// What the air-change method reads of the job besides the inputs.
struct SystemQuantities {
    ConditionedAreaVolume areas;  // ft2, ft3
    double doorHtg = 0;           // CFM of the system's doors
    double doorClg = 0;
};
// The heating and cooling infiltration air flows of the doors of the system (a door never
// saved counts 0).
void SumDoorFlows(store::AppContext& ctx, qint32 system, double& heating, double& cooling);

// Fireplace air flow F for N fireplaces (the count rounded half to even): 0 for none, the
// table value for one, +7 for two, +10 for three or more. 32-bit, so large counts never wrap.
qint32 FireplaceFlow(qint32 tableCfm, double fireplaces);
// CalcInf: Qh = volume x hACH / 60 + F, Qc = cACH x volume / 60 (CFM).
void CalcInf(double heatedVolume, double cooledVolume, double hACH, double cACH, double fireplaces, qint32& fireplaceCfm,
             double& heatingCfm, double& coolingCfm);
// Unbalanced exhaust: X = exhaust - ventilation; X > 0 adds X in quadrature, X < 0 takes it
// away down to 0.
void ApplyUnbalancedExhaust(double exhaust, double ventilation, double& heatingCfm, double& coolingCfm);
// ELA4 (in2) of a multipoint blower door test: C x 2.929 x 4^(n - 0.5) x (rho / 2)^0.5.
double MultipointEla4(double c, double n, double rho);
// The flow exponent N of a multipoint blower door test, Q = C x dP^N, lies from 0.5 (air through
// wide openings) to 1 (air through fine cracks): a building's leaks, measured, give no other.
// N = 0 is a test not entered yet. Any other N works out no leakage area of a building (65
// gives one past 10^40 sq in) and is refused wherever it comes from: typed, or read from a
// stored job.
inline constexpr double kLeastFlowExponent = 0.5;
inline constexpr double kMostFlowExponent = 1;
bool UsableFlowExponent(double n);
// The refusal of an N that UsableFlowExponent refuses, naming the box and the value; empty for
// a usable N.
QString FlowExponentRefusal(double n);
// Whether the multipoint ELA4 is worked out from C and N: an N from 0.5 to 1. Until then (N not
// entered, 0) the record's ELA4 stands as it is.
bool WorksOutMultipointEla4(double n);
// The largest figure a numeric box of the record takes; a stored one beyond it, or one that is
// no finite number, is not used.
inline constexpr double kLargestInput = 900000000;
// ELA4 (in2) of the component leakage grid's data rows: quantity x rate over the three columns.
double ComponentEla4(const QString& compleakText);

// The result boxes of one run of the infiltration calculation.
struct InfiltrationOutcome {
    InfiltrationMethod method = InfiltrationMethod::Sqft;
    bool complete = true;  // false: a reference row was missing; flows and loads are 0
    // Air-change method: door flows, flows and loads rounded to whole numbers.
    double doorHtg = 0;
    double doorClg = 0;
    // Heating and cooling infiltration CFM (air-change method rounded; the others unrounded).
    double heatingCfm = 0;
    double coolingCfm = 0;
    double ela4 = 0;                    // stack-and-wind methods
    std::optional<double> multipoint;   // the ELA4 the multipoint box shows
    LoadTriple loads;                   // Btuh: whole (air change) or 2 decimals (the others)
};

// The infiltration calculation by the method of the inputs. Missing tightness or fireplace
// rows count as 0; on the stack-and-wind methods a missing density or coefficient row gives
// flows and loads of 0, noted once for the command. A stories text that names no column is
// an error for the caller.
InfiltrationOutcome CalcCurInf(store::AppContext& ctx, calc::elements::CalcState& state, const InfiltrationInputs& in,
                               const SystemQuantities& system, const DesignValues& design);

// The ventilation loads (Btuh, whole) and the air flow V + H stored as htgventcfm.
struct VentilationOutcome {
    LoadTriple loads;
    double htgventcfm = 0;
};
VentilationOutcome CalcVent(const InfiltrationInputs& in, const DesignValues& design);

// The code requirement F (whole CFM, half to even, 64-bit) and whether the supplied air
// falls short of it (light red) or meets it (light yellow).
struct CodeOutcome {
    qint64 required = 0;
    bool shortfall = false;
    qint64 minimumInfiltration = 0;
};
CodeOutcome CodeCFM(const InfiltrationInputs& in, const ConditionedAreaVolume& areas, const InfiltrationOutcome& inf);

// The MJ8 suggestion of the hidden panel: the largest of 0.35 W / 60, 20 x occupants and
// burner x 0.5 / 1000, and that less the minimum infiltration, not below 0 (whole CFM).
struct FreshAirOutcome {
    qint64 freshAir = 0;
    qint64 ventilation = 0;
    double minimumInfiltration = 0;
};
FreshAirOutcome FreshAirCFM(const InfiltrationInputs& in, const ConditionedAreaVolume& areas,
                            const InfiltrationOutcome& inf);

// One room row of the Areas grid.
struct AreaRow {
    QString name;
    QString htgSqFt, htgHeight, htgVolume;  // cell texts; empty where a dimension is missing
    QString htgIsClg = QStringLiteral("1");
    QString clgSqFt, clgHeight, clgVolume;
};
// The rooms of the system and of its zones, in stored order, a zone's rooms where the zone
// is met; rooms of no known space type are left out.
std::vector<AreaRow> AreasRows(store::AppContext& ctx, qint32 system);

// What the record stores on the infiltration item's Nodes row besides the duct factors.
struct RecordResults {
    LoadTriple infiltration;  // HeatLoad, CoolLoadSens, CoolLoadLat
    double htginfcfm = 0;
    double htgventcfm = 0;
    LoadTriple ventilation;  // ventheat, ventcoolsens, ventcoollat
};
RecordResults ResultsOf(const InfiltrationOutcome& inf, const VentilationOutcome& vent);

// Reads the record's inputs; nothing when the item has no IVDSettings row. A Null where a
// value must be stored, or a bdtype other than 0 and 1, reads as the default and is logged
// once for the item.
std::optional<InfiltrationInputs> ReadInputs(store::AppContext& ctx, qint32 infNode);
// Writes the whole record in one transaction: the result columns of the infiltration item's
// Nodes row (its duct factors untouched; unsaved and reCalculate cleared), its IVDSettings row
// and its IVDAreas rows.
void WriteRecord(store::AppContext& ctx, qint32 infNode, qint32 system, const InfiltrationInputs& in,
                 const RecordResults& results, const std::vector<AreaRow>& areas);

// The whole calculation of one system's record from what is stored, written back with its
// Areas rows, then the system's humidification load from the fresh air flows. key: any item
// of the system ("n12" or "12"). Errors reach the caller.
void RecalcInfiltrationRecord(store::AppContext& ctx, const QString& key);

}  // namespace ombrelta::airflow::infiltration
