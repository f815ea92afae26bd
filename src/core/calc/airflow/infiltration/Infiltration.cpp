#include "calc/airflow/infiltration/Infiltration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <QHash>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "calc/airflow/infiltration/LeakageGrids.h"
#include "calc/elements/DesignConditions.h"
#include "calc/elements/ElementLoadServices.h"
#include "calc/elements/PanelTables.h"
#include "calc/elements/Humidification.h"
#include "calc/common/RowQueries.h"
#include "calc/common/TreeIndex.h"
#include "calc/common/Notices.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "job/NodeIds.h"
#include "job/RunCache.h"
#include "store/Schema.h"
#include "job/TreeQueries.h"

namespace ombrelta::airflow::infiltration {

using namespace ombrelta::store;
using calc::elements::CalcState;

namespace {

const QString kForm = QStringLiteral("frmInfVentDuct");

double halfEven(double x)
{
    return RoundHalfEven(x, 0);
}

// Whole CFM, halves to even, in 64 bits: the flows of a building of any size stay whole.
qint64 wholeCfm(double x)
{
    return WholeNumber(x);
}

std::optional<double> firstNumber(AppContext& ctx, const Database& db, const QString& sql, const QVariantList& params)
{
    const std::optional<QSqlRecord> row = CachedFirstRecord(ctx, db, sql, params);
    if (!row)
        return std::nullopt;
    return NumberOf(row->value(0));
}

// The column of a stories text; a text that names none is the same error as a missing field.
QString storiesColumn(const QString& stories)
{
    for (const QString& name : StoriesTexts()) {
        if (name.compare(stories, Qt::CaseInsensitive) == 0)
            return name;
    }
    throw RuntimeError(3265, QStringLiteral("Item not found in this collection."), QStringLiteral("DAO.Fields"));
}

LoadTriple roundedLoads(const LoadTriple& t, int decimals)
{
    return {RoundTo(t.heat, decimals), RoundTo(t.sens, decimals), RoundTo(t.lat, decimals)};
}

const QString& unworkableText()
{
    static const QString text = QStringLiteral(
        "The infiltration inputs of a system give an air flow or load no building has, so its infiltration cannot be "
        "worked out: its air flows and loads count 0 until the leakage figures, wind velocities or exhaust are mended.");
    return text;
}

// Whether the ELA4 (shown to 4 decimals: ela4Shown), the air flows (shown to 2) and the loads
// (rounded to `decimals`) are figures the rounding can take: an input past every building (a
// leakage grid read from a file, say) gives an infinite or overflowing one, which is told and
// reaches no load.
bool workable(AppContext& ctx, bool ela4Shown, double qh, double qc, const LoadTriple& loads, int decimals)
{
    if (ela4Shown && Roundable(qh, 2) && Roundable(qc, 2) && Roundable(loads.heat, decimals) &&
        Roundable(loads.sens, decimals) && Roundable(loads.lat, decimals))
        return true;
    calc::rollup::TellInformation(ctx, unworkableText());
    return false;
}

// The outcome of a calculation that could not be worked out: flows and loads 0, the multipoint
// ELA4 box left as it is.
InfiltrationOutcome unworked(const InfiltrationOutcome& started)
{
    InfiltrationOutcome out;
    out.method = started.method;
    out.complete = false;
    return out;
}

}  // namespace

QString MethodKey(InfiltrationMethod method)
{
    switch (method) {
    case InfiltrationMethod::Sqft:
        return QStringLiteral("sqft");
    case InfiltrationMethod::BlowerDoor:
        return QStringLiteral("bd");
    case InfiltrationMethod::ComponentLeakage:
        return QStringLiteral("cl");
    }
    return QString();
}

std::optional<InfiltrationMethod> MethodFromKey(const QString& key)
{
    // Compared as stored: "BD" names no method.
    if (key == QLatin1String("sqft"))
        return InfiltrationMethod::Sqft;
    if (key == QLatin1String("bd"))
        return InfiltrationMethod::BlowerDoor;
    if (key == QLatin1String("cl"))
        return InfiltrationMethod::ComponentLeakage;
    return std::nullopt;
}

const QStringList& TightnessClasses()
{
    static const QStringList list{QStringLiteral("Tight"), QStringLiteral("Semi-Tight"), QStringLiteral("Average"),
                                  QStringLiteral("Semi-Loose"), QStringLiteral("Loose")};
    return list;
}

const QStringList& StoriesTexts()
{
    static const QStringList list{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    return list;
}

const QStringList& DuctInsulations()
{
    static const QStringList list{QStringLiteral("R2"), QStringLiteral("R4"), QStringLiteral("R6"), QStringLiteral("R8")};
    return list;
}

const QStringList& DuctLeakages()
{
    static const QStringList list{QStringLiteral("0.06/0.06"), QStringLiteral("0.09/0.15"), QStringLiteral("0.12/0.24"),
                                  QStringLiteral("0.24/0.47"), QStringLiteral("0.35/0.70")};
    return list;
}

const QStringList& SpaceTypes()
{
    static const QStringList list{QStringLiteral("Unconditioned Area"), QStringLiteral("Heated, not Cooled Area"),
                                  QStringLiteral("Cooled, not Heated Area"), QStringLiteral("Conditioned Area")};
    return list;
}

bool IsDuctRunColumn(const QString& column)
{
    const QString c = column.toLower();
    return c.startsWith(QLatin1String("duct")) || c.startsWith(QLatin1String("ddindex"));
}

QVariantMap DefaultDuctRuns()
{
    QVariantMap runs;
    const QString suffixes[] = {QString(), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    for (const QString& s : suffixes) {
        for (const QString& ra : {QString(), QStringLiteral("ra")}) {
            runs.insert(QStringLiteral("ductins") + ra + s, QStringLiteral("R6"));
            runs.insert(QStringLiteral("ductleakage") + ra + s, QStringLiteral("0.12/0.24"));
            runs.insert(QStringLiteral("DuctLoc") + ra + s, QStringLiteral("Unconditioned Area"));
        }
        runs.insert(QStringLiteral("ductsupsa") + s, QStringLiteral("0"));
        runs.insert(QStringLiteral("ductretsa") + s, QStringLiteral("0"));
    }
    return runs;
}

InfiltrationInputs DefaultInputs(AppContext& ctx)
{
    InfiltrationInputs in;
    const auto first = [&](const QString& sql) {
        const std::optional<QSqlRecord> row = CachedFirstRecord(ctx, ctx.DbCommTables, sql);
        return row ? TextOf(row->value(0)) : QString();
    };
    in.exposures = first(QStringLiteral("SELECT DISTINCT exposures FROM HtgACH ORDER BY exposures LIMIT 1"));
    if (in.exposures.isEmpty())
        in.exposures = QStringLiteral("1-2");
    in.shielding = first(QStringLiteral("SELECT DISTINCT ShieldingClass FROM ShieldingCw ORDER BY ShieldingClass LIMIT 1"));
    in.ductRuns = DefaultDuctRuns();
    return in;
}

CalcState& StateFor(AppContext& ctx)
{
    if (CalcState* installed = calc::elements::InstalledCalcState(ctx))
        return *installed;
    // Without the element services (a tool or a test) the October tables are empty, as the
    // design values then find no October row and count 0.
    static calc::elements::PanelTables emptyTables;
    static CalcState own(emptyTables);
    return own;
}

DesignValues DesignValuesFor(AppContext& ctx, CalcState& state, const QString& infKey)
{
    DesignValues d;
    d.acf = calc::elements::GetACF(ctx, state);
    d.htd = calc::elements::GetHTD(ctx, state, infKey);
    d.ctd = calc::elements::GetCTD(ctx, state, infKey);
    d.grains = calc::elements::GetGrainDiff(ctx, state, infKey);
    d.elevation = calc::elements::GetElevation(ctx);
    d.outdoorWinter = ctx.Customer.outdoorWinter;
    d.outdoorSummerAtHour = calc::elements::OutdoorSummerAtHour(ctx, state, infKey);
    d.indoorWinter = ctx.Customer.indoorWinter;
    d.indoorSummer = ctx.Customer.indoorSummer;
    return d;
}

namespace {

// An item of a system's subtree with the door flows it stores (CFM); a door never saved adds
// nothing.
struct DoorFlowRow : calc::rollup::ItemIdentity {
    double heating = 0;
    double cooling = 0;
};

// The system's subtree, the system included: as the run under way holds it (its children
// leave items on a loop of parents out already), or read now in one statement.
std::vector<DoorFlowRow> doorFlowRows(AppContext& ctx, qint32 system)
{
    std::vector<DoorFlowRow> rows;
    const auto add = [&rows](const QVariant& node, const QVariant& parent, const QVariant& tag, const QVariant& heating,
                             const QVariant& cooling) {
        DoorFlowRow row;
        calc::rollup::readIdentity(node, parent, tag, QVariant(), row);
        row.heating = NumberOf(heating);
        row.cooling = NumberOf(cooling);
        rows.push_back(row);
    };
    if (ctx.runCache) {
        static const SharedColumns columns =
            makeColumns({QStringLiteral("Node"), QStringLiteral("Parent"), QStringLiteral("Tag"),
                         QStringLiteral("DoorInfCfmHtg"), QStringLiteral("DoorInfCfmClg")});
        std::vector<int> pending{system};
        while (!pending.empty()) {
            const int node = pending.back();
            pending.pop_back();
            if (const std::optional<NodeRow> row = WorkingRow(ctx, node, columns))
                add(row->at(0), row->at(1), row->at(2), row->at(3), row->at(4));
            const std::vector<int>& children = ctx.runCache->children(node);
            pending.insert(pending.end(), children.begin(), children.end());
        }
        return rows;
    }
    QSqlQuery q = ctx.DbLoadData.exec(
        QStringLiteral("WITH RECURSIVE subtree(n) AS (SELECT ? UNION SELECT Nodes.Node FROM Nodes JOIN subtree "
                       "ON Nodes.Parent = subtree.n WHERE Nodes.job = ?) "
                       "SELECT Node, Parent, Tag, DoorInfCfmHtg, DoorInfCfmClg FROM Nodes WHERE job = ? AND Node IN subtree "
                       "ORDER BY rowid"),
        {system, workingJob(), workingJob()});
    while (q.next())
        add(q.value(0), q.value(1), q.value(2), q.value(3), q.value(4));
    return rows;
}

}  // namespace

void SumDoorFlows(AppContext& ctx, qint32 system, double& heating, double& cooling)
{
    heating = 0;
    cooling = 0;
    const std::vector<DoorFlowRow> rows = doorFlowRows(ctx, system);
    calc::rollup::TreeIndex tree;
    tree.build(rows);
    // Doors lie below rooms, so the walk goes through the whole subtree. The index leaves an
    // item on a loop of parents out of every children list, so the walk ends; what it could
    // not reach is told.
    std::vector<bool> reached(rows.size(), false);
    if (const std::optional<int> own = tree.indexOf(system))
        reached[static_cast<std::size_t>(*own)] = true;
    std::vector<qint32> pending{system};
    while (!pending.empty()) {
        const qint32 node = pending.back();
        pending.pop_back();
        for (int index : tree.children(node)) {
            const DoorFlowRow& row = rows[static_cast<std::size_t>(index)];
            reached[static_cast<std::size_t>(index)] = true;
            if (row.tag == QLatin1String("door")) {
                // Only outdoor air is a load: a door in a partition wall, or in a space the
                // system does not serve in the season, adds nothing whatever its traffic.
                const calc::elements::DoorOutdoorAir outdoor = calc::elements::DoorAirFromOutdoors(ctx, QString::number(row.node));
                heating += outdoor.heating ? row.heating : 0;
                cooling += outdoor.cooling ? row.cooling : 0;
            }
            pending.push_back(row.node);
        }
    }
    QStringList left;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A malformed item number is the job's own report when it opens.
        if (!reached[i] && rows[i].wellFormed)
            left << QString::number(rows[i].node);
    }
    if (!left.isEmpty())
        calc::rollup::AddNotice(ctx, QStringLiteral("Items on a loop of parents left out of the door air flows of system %1: %2")
                                         .arg(system)
                                         .arg(left.join(QStringLiteral(", "))));
}

qint32 FireplaceFlow(qint32 tableCfm, double fireplaces)
{
    const double n = halfEven(fireplaces);
    if (n == 0)
        return 0;
    if (n == 2)
        return tableCfm + 7;
    if (n >= 3)
        return tableCfm + 10;
    return tableCfm;
}

void CalcInf(double heatedVolume, double cooledVolume, double hACH, double cACH, double fireplaces, qint32& fireplaceCfm,
             double& heatingCfm, double& coolingCfm)
{
    fireplaceCfm = FireplaceFlow(fireplaceCfm, fireplaces);
    heatingCfm = heatedVolume * hACH / 60 + fireplaceCfm;
    coolingCfm = cACH * cooledVolume / 60;
}

void ApplyUnbalancedExhaust(double exhaust, double ventilation, double& heatingCfm, double& coolingCfm)
{
    const double x = exhaust - ventilation;
    if (x > 0) {
        heatingCfm = std::sqrt(heatingCfm * heatingCfm + x * x);
        coolingCfm = std::sqrt(coolingCfm * coolingCfm + x * x);
    } else if (x < 0) {
        const double h = heatingCfm * heatingCfm - x * x;
        const double c = coolingCfm * coolingCfm - x * x;
        heatingCfm = h > 0 ? std::sqrt(h) : 0;
        coolingCfm = c > 0 ? std::sqrt(c) : 0;
    }
}

double MultipointEla4(double c, double n, double rho)
{
    return c * 2.929 * std::pow(4.0, n - 0.5) * std::pow(rho / 2, 0.5);
}

bool WorksOutMultipointEla4(double n)
{
    return n >= kLeastFlowExponent && n <= kMostFlowExponent;
}

bool UsableFlowExponent(double n)
{
    return n == 0 || WorksOutMultipointEla4(n);
}

QString FlowExponentRefusal(double n)
{
    if (UsableFlowExponent(n))
        return QString();
    return QStringLiteral("N = %1 cannot be used: the flow exponent N of a blower door test lies from 0.5 to 1. "
                          "Please enter a value from 0.5 to 1, or 0 while the test is not entered.")
        .arg(QString::number(n, 'g', 15));
}

double ComponentEla4(const QString& compleakText)
{
    double ela = 0;
    if (compleakText.isEmpty())
        return 0;
    for (const QString& line : compleakText.split(QStringLiteral("\r\n"))) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        auto cell = [&](int i) { return i < cells.size() ? Val(cells[i]) : 0.0; };
        ela += cell(4) * cell(5) + cell(7) * cell(8) + cell(10) * cell(11);
    }
    return ela;
}

InfiltrationOutcome CalcCurInf(AppContext& ctx, CalcState& state, const InfiltrationInputs& in,
                               const SystemQuantities& system, const DesignValues& design)
{
    InfiltrationOutcome out;
    out.method = MethodFromKey(in.method).value_or(InfiltrationMethod::Sqft);

    if (out.method == InfiltrationMethod::Sqft) {
        const auto ach = [&](const char* table, double area) {
            if (const std::optional<double> band =
                    firstNumber(ctx, ctx.DbCommTables,
                                QStringLiteral("SELECT ACH FROM %1 WHERE Const = ? AND SqftMin <= ? AND SqftMax >= ? "
                                               "AND exposures = ? ORDER BY rowid LIMIT 1")
                                    .arg(QLatin1String(table)),
                                {in.envtight, area, area, in.exposures}))
                return *band;
            // A building larger than the table's largest band leaks at that band's rate: its
            // air changes do not drop to none.
            return firstNumber(ctx, ctx.DbCommTables,
                               QStringLiteral("SELECT ACH FROM %1 WHERE Const = ? AND SqftMax < ? AND exposures = ? "
                                              "AND NOT EXISTS (SELECT 1 FROM %1 AS b WHERE b.Const = %1.Const "
                                              "AND b.exposures = %1.exposures AND b.SqftMax >= ?) "
                                              "ORDER BY SqftMax DESC, rowid LIMIT 1")
                                   .arg(QLatin1String(table)),
                               {in.envtight, area, in.exposures, area})
                .value_or(0);
        };
        const double hACH = ach("HtgACH", system.areas.heatedArea);
        const double cACH = ach("ClgACH", system.areas.cooledArea);
        qint32 fireplace = static_cast<qint32>(wholeCfm(firstNumber(ctx, ctx.DbCommTables,
                                               QStringLiteral("SELECT CFM FROM FireplaceCFM WHERE Const = ? ORDER BY rowid LIMIT 1"),
                                               {in.firetight})
                                       .value_or(0)));
        double qh = 0;
        double qc = 0;
        CalcInf(system.areas.heatedVolume, system.areas.cooledVolume, hACH, cACH, in.Fireplaces, fireplace, qh, qc);
        qh += system.doorHtg;
        qc += system.doorClg;
        ApplyUnbalancedExhaust(in.specifiedexhaust, in.specifiedvent, qh, qc);
        const double ctd = halfEven(design.ctd);
        const LoadTriple loads{design.acf * 1.1 * qh * design.htd, design.acf * 1.1 * qc * ctd,
                               design.acf * 0.68 * qc * design.grains};
        if (!workable(ctx, true, qh, qc, loads, 0))
            return unworked(out);
        out.doorHtg = RoundTo(system.doorHtg, 0);
        out.doorClg = RoundTo(system.doorClg, 0);
        out.heatingCfm = RoundTo(qh, 0);
        out.coolingCfm = RoundTo(qc, 0);
        out.loads.heat = RoundTo(design.acf * 1.1 * RoundTo(qh, 2) * design.htd, 0);
        out.loads.sens = RoundTo(design.acf * 1.1 * RoundTo(qc, 2) * ctd, 0);
        out.loads.lat = RoundTo(design.acf * 0.68 * RoundTo(qc, 2) * design.grains, 0);
        return out;
    }

    // The stack-and-wind methods. A missing density or coefficient row leaves no flow to
    // compute: flows and loads are 0 and the command tells it once, rather than the boxes
    // keeping another record's values.
    const double elevation = halfEven(design.elevation);
    const std::optional<double> rho = firstNumber(
        ctx, ctx.DbCommTables,
        QStringLiteral("SELECT LbCuFt FROM airdensity WHERE altmin <= ? AND altmax > ? ORDER BY rowid LIMIT 1"),
        {elevation, elevation});
    if (out.method == InfiltrationMethod::ComponentLeakage)
        out.ela4 = ComponentEla4(in.compleak);
    else if (in.bdtype == 0)
        out.ela4 = in.bdpd;
    else if (rho)
        out.ela4 = WorksOutMultipointEla4(in.bdn) ? MultipointEla4(in.bdc, in.bdn, *rho) : in.bdpd;
    if (in.bdtype == 1)
        out.multipoint = out.ela4;

    const QString column = storiesColumn(in.floors);
    const std::optional<double> cs =
        firstNumber(ctx, ctx.DbCommTables, QStringLiteral("SELECT %1 FROM ShieldingCs ORDER BY rowid LIMIT 1").arg(quoteId(column)), {});
    const std::optional<double> cw = firstNumber(
        ctx, ctx.DbCommTables,
        QStringLiteral("SELECT %1 FROM ShieldingCw WHERE ShieldingClass = ? ORDER BY rowid LIMIT 1").arg(quoteId(column)),
        {in.shielding.left(1)});
    if (!rho || !cs || !cw) {
        if (!rho)
            state.notices.missingRow(ctx, QStringLiteral("airdensity band for elevation %1 ft").arg(elevation),
                                     QStringLiteral("CalcCurInf"));
        if (!cs)
            state.notices.missingRow(ctx, QStringLiteral("ShieldingCs row"), QStringLiteral("CalcCurInf"));
        if (!cw)
            state.notices.missingRow(ctx, QStringLiteral("ShieldingCw class %1").arg(in.shielding.left(1)),
                                     QStringLiteral("CalcCurInf"));
        out.complete = false;
        return out;
    }
    const double htd = halfEven(design.htd);
    const double ctd = halfEven(design.ctd);
    double qh = out.ela4 * std::sqrt(*cw * in.htgwind * in.htgwind + *cs * htd);
    double qc = out.ela4 * std::sqrt(*cw * in.clgwind * in.clgwind + *cs * ctd);
    ApplyUnbalancedExhaust(in.specifiedexhaust, in.specifiedvent, qh, qc);
    const LoadTriple loads{qh * design.acf * 1.1 * htd, qc * design.acf * 1.1 * ctd, qc * design.acf * 0.68 * design.grains};
    if (!workable(ctx, Roundable(out.ela4, 4), qh, qc, loads, 2))
        return unworked(out);
    out.heatingCfm = qh;
    out.coolingCfm = qc;
    out.loads = roundedLoads(loads, 2);
    return out;
}

VentilationOutcome CalcVent(const InfiltrationInputs& in, const DesignValues& design)
{
    VentilationOutcome out;
    const double v = in.specifiedvent;
    out.loads.heat = RoundTo(1.1 * design.acf * v * design.htd, 0);
    out.loads.sens = RoundTo(1.1 * design.acf * v * design.ctd, 0);
    out.loads.lat = RoundTo(0.68 * design.acf * v * design.grains, 0);
    if (in.hrvuse != 0) {
        const double h = in.HRVCFM;
        // The air leaving the recovery unit: in winter from the plain design temperatures, in
        // summer from the outdoor air at the design hour, the air the plain ventilation takes.
        // What that air drives is never below 0: at an hour whose outdoor air is no warmer than
        // the room the unit recovers nothing and adds nothing, as unrecovered air would.
        const double tdh = design.indoorWinter - (design.outdoorWinter + in.HRVHSER * design.htd);
        const double tdc =
            std::max(0.0, (design.outdoorSummerAtHour - in.HRVCSER * design.ctd) - design.indoorSummer);
        out.loads.heat += RoundTo(1.1 * design.acf * h * tdh, 0);
        out.loads.sens += RoundTo(1.1 * design.acf * h * tdc, 0);
        out.loads.lat += RoundTo(0.68 * design.acf * h * (1 - in.HRVLSER) * design.grains, 0);
    }
    out.htgventcfm = v + (in.hrvuse != 0 ? in.HRVCFM : 0);
    return out;
}

namespace {

double minimumInfiltration(const InfiltrationOutcome& inf)
{
    return std::min(inf.heatingCfm, inf.coolingCfm);
}

}  // namespace

CodeOutcome CodeCFM(const InfiltrationInputs& in, const ConditionedAreaVolume& areas, const InfiltrationOutcome& inf)
{
    CodeOutcome out;
    const double w = std::max(areas.cooledVolume, areas.heatedVolume);
    const double byAch = in.codeach * w / 60;
    out.required = wholeCfm(in.CodeCFM >= byAch ? in.CodeCFM : w * in.codeach / 60);
    const double supplied = in.specifiedvent + in.HRVCFM * (in.hrvuse != 0 ? 1 : 0);
    const double requirement = static_cast<double>(out.required) * (in.codeuse != 0 ? 1 : 0);
    out.shortfall = supplied < requirement;
    out.minimumInfiltration = wholeCfm(minimumInfiltration(inf));
    return out;
}

FreshAirOutcome FreshAirCFM(const InfiltrationInputs& in, const ConditionedAreaVolume& areas, const InfiltrationOutcome& inf)
{
    FreshAirOutcome out;
    const double w = std::max(areas.cooledVolume, areas.heatedVolume);
    out.minimumInfiltration = minimumInfiltration(inf);
    const double a = std::max({RoundHalfEven(0.35 * w / 60, 2), RoundHalfEven(20 * in.occupants, 2),
                               RoundHalfEven(in.BurnerBTUH * 0.5 / 1000, 2)});
    out.freshAir = wholeCfm(a);
    const qint64 vent = wholeCfm(a - out.minimumInfiltration);
    out.ventilation = vent > 0 ? vent : 0;
    return out;
}

namespace {

QString numberText(double x)
{
    return QString::number(x, 'g', 15);
}

void addRoomRow(std::vector<AreaRow>& rows, const QSqlRecord& room)
{
    const QString type = TextOf(room.value(QStringLiteral("Type")));
    if (!SpaceTypes().contains(type))
        return;
    const QVariant l = room.value(QStringLiteral("Length"));
    const QVariant w = room.value(QStringLiteral("Width"));
    const QVariant h = room.value(QStringLiteral("Height"));
    // A missing dimension leaves the cells that use it empty.
    const bool hasArea = !l.isNull() && !w.isNull();
    const QString area = hasArea ? numberText(NumberOf(l) * NumberOf(w)) : QString();
    const QString height = h.isNull() ? QString() : numberText(NumberOf(h));
    const QString volume = hasArea && !h.isNull() ? numberText(NumberOf(l) * NumberOf(w) * NumberOf(h)) : QString();
    const bool heated = type == QLatin1String("Heated, not Cooled Area") || type == QLatin1String("Conditioned Area");
    const bool cooled = type == QLatin1String("Cooled, not Heated Area") || type == QLatin1String("Conditioned Area");
    const QString zero = QStringLiteral("0");
    AreaRow row;
    row.name = TextOf(room.value(QStringLiteral("Name")));
    row.htgSqFt = heated ? area : zero;
    row.htgHeight = heated ? height : zero;
    row.htgVolume = heated ? volume : zero;
    row.clgSqFt = cooled ? area : zero;
    row.clgHeight = cooled ? height : zero;
    row.clgVolume = cooled ? volume : zero;
    rows.push_back(row);
}

}  // namespace

std::vector<AreaRow> AreasRows(AppContext& ctx, qint32 system)
{
    std::vector<AreaRow> rows;
    const QString sql = QStringLiteral("SELECT Node, Tag, Name, Type, Length, Width, Height FROM Nodes WHERE job = ? AND Parent = ? "
                                       "AND (Tag = 'room' OR Tag = 'zone') ORDER BY rowid");
    for (const QSqlRecord& item : ctx.DbLoadData.records(sql, {workingJob(), system})) {
        if (TextOf(item.value(1)) == QLatin1String("room")) {
            addRoomRow(rows, item);
            continue;
        }
        for (const QSqlRecord& room : ctx.DbLoadData.records(sql, {workingJob(), item.value(0)})) {
            if (TextOf(room.value(1)) == QLatin1String("room"))
                addRoomRow(rows, room);
        }
    }
    return rows;
}

RecordResults ResultsOf(const InfiltrationOutcome& inf, const VentilationOutcome& vent)
{
    RecordResults r;
    r.infiltration = inf.loads;
    r.htginfcfm = inf.heatingCfm;
    r.htgventcfm = vent.htgventcfm;
    r.ventilation = vent.loads;
    return r;
}

namespace {

// The input columns other than the duct runs, in the order the record lists them.
struct InputColumn {
    const char* name;
    enum Kind { Text, Number, Whole } kind;
    bool mustBeStored;  // the load cannot read a Null here
};

constexpr InputColumn kInputColumns[] = {
    {"method", InputColumn::Text, false},      {"envtight", InputColumn::Text, true},
    {"Fireplaces", InputColumn::Number, true}, {"firetight", InputColumn::Text, true},
    {"exposures", InputColumn::Text, false},   {"codeuse", InputColumn::Whole, false},
    {"codeach", InputColumn::Number, true},    {"CodeCFM", InputColumn::Number, true},
    {"bedrooms", InputColumn::Number, true},   {"occupants", InputColumn::Number, true},
    {"BurnerBTUH", InputColumn::Number, true}, {"specifiedvent", InputColumn::Number, true},
    {"specifiedexhaust", InputColumn::Number, false}, {"hrvuse", InputColumn::Whole, false},
    {"HRVCFM", InputColumn::Number, false},    {"HRVCSER", InputColumn::Number, false},
    {"HRVHSER", InputColumn::Number, false},   {"HRVLSER", InputColumn::Number, false},
    {"bdtype", InputColumn::Whole, true},      {"bdc", InputColumn::Number, true},
    {"bdn", InputColumn::Number, true},        {"bdpd", InputColumn::Number, true},
    {"htgwind", InputColumn::Number, true},    {"clgwind", InputColumn::Number, true},
    {"floors", InputColumn::Text, true},       {"shielding", InputColumn::Text, true},
    {"compleak", InputColumn::Text, true},     {"Ventcfm", InputColumn::Text, true},
};

// Reads and writes the plain input fields by column name.
struct Fields {
    InfiltrationInputs& in;

    QString* text(const QString& c)
    {
        if (c == QLatin1String("method")) return &in.method;
        if (c == QLatin1String("envtight")) return &in.envtight;
        if (c == QLatin1String("firetight")) return &in.firetight;
        if (c == QLatin1String("exposures")) return &in.exposures;
        if (c == QLatin1String("floors")) return &in.floors;
        if (c == QLatin1String("shielding")) return &in.shielding;
        if (c == QLatin1String("compleak")) return &in.compleak;
        if (c == QLatin1String("Ventcfm")) return &in.Ventcfm;
        return nullptr;
    }
    double* number(const QString& c)
    {
        if (c == QLatin1String("Fireplaces")) return &in.Fireplaces;
        if (c == QLatin1String("codeach")) return &in.codeach;
        if (c == QLatin1String("CodeCFM")) return &in.CodeCFM;
        if (c == QLatin1String("bedrooms")) return &in.bedrooms;
        if (c == QLatin1String("occupants")) return &in.occupants;
        if (c == QLatin1String("BurnerBTUH")) return &in.BurnerBTUH;
        if (c == QLatin1String("specifiedvent")) return &in.specifiedvent;
        if (c == QLatin1String("specifiedexhaust")) return &in.specifiedexhaust;
        if (c == QLatin1String("HRVCFM")) return &in.HRVCFM;
        if (c == QLatin1String("HRVCSER")) return &in.HRVCSER;
        if (c == QLatin1String("HRVHSER")) return &in.HRVHSER;
        if (c == QLatin1String("HRVLSER")) return &in.HRVLSER;
        if (c == QLatin1String("bdc")) return &in.bdc;
        if (c == QLatin1String("bdn")) return &in.bdn;
        if (c == QLatin1String("bdpd")) return &in.bdpd;
        if (c == QLatin1String("htgwind")) return &in.htgwind;
        if (c == QLatin1String("clgwind")) return &in.clgwind;
        return nullptr;
    }
    int* whole(const QString& c)
    {
        if (c == QLatin1String("codeuse")) return &in.codeuse;
        if (c == QLatin1String("hrvuse")) return &in.hrvuse;
        if (c == QLatin1String("bdtype")) return &in.bdtype;
        return nullptr;
    }
};

}  // namespace

std::optional<InfiltrationInputs> ReadInputs(AppContext& ctx, qint32 infNode)
{
    const std::optional<QSqlRecord> row = ctx.DbLoadData.firstRecord(
        QStringLiteral("SELECT * FROM IVDSettings WHERE job = ? AND Node = ? ORDER BY rowid LIMIT 1"), {workingJob(), infNode});
    if (!row)
        return std::nullopt;
    InfiltrationInputs in = DefaultInputs(ctx);
    in.ductRuns.clear();
    QStringList defaulted;
    Fields fields{in};
    for (const InputColumn& column : kInputColumns) {
        const QString name = QString::fromLatin1(column.name);
        const QVariant v = row->value(name);
        if (v.isNull()) {
            // Stored rows from before a column existed: the default stands, told once.
            if (column.mustBeStored)
                defaulted << name;
            continue;
        }
        if (QString* t = fields.text(name)) {
            // A method or exposures that names nothing keeps the default; the rest as stored.
            if ((name == QLatin1String("method") && !MethodFromKey(TextOf(v))) ||
                (name == QLatin1String("exposures") && TextOf(v).isEmpty()))
                continue;
            *t = TextOf(v);
        } else if (double* d = fields.number(name)) {
            // No box takes a figure past the largest, nor one that is no finite number: one read
            // from a file is not used either.
            const double number = NumberOf(v);
            if (!(std::fabs(number) <= kLargestInput)) {
                defaulted << name;
                continue;
            }
            *d = number;
        } else if (int* i = fields.whole(name)) {
            *i = static_cast<int>(std::clamp<qint64>(WholeNumber(Val(TextOf(v))), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        }
    }
    if (in.bdtype != 0 && in.bdtype != 1) {
        defaulted << QStringLiteral("bdtype");
        in.bdtype = 0;
    }
    // A flow exponent no blower door test gives is judged as a typed one: not used. The test
    // counts as not entered, and the multipoint test keeps the ELA4 the record holds.
    const double storedExponent = in.bdn;
    const bool exponentRefused = !UsableFlowExponent(storedExponent);
    in.bdn = exponentRefused ? 0 : in.bdn;
    for (int i = 0; i < row->count(); ++i) {
        const QString name = row->fieldName(i);
        if (IsDuctRunColumn(name))
            in.ductRuns.insert(name, row->value(i));
    }
    if (!defaulted.isEmpty() || exponentRefused) {
        calc::rollup::NoticeRun run(ctx, kForm, QStringLiteral("LoadNode(%1)").arg(infNode));
        if (!defaulted.isEmpty())
            calc::rollup::AddNotice(ctx, QStringLiteral("Stored infiltration record %1: default taken for %2")
                                             .arg(infNode)
                                             .arg(defaulted.join(QStringLiteral(", "))));
        if (exponentRefused) {
            const QVariant system = ctx.DbLoadData.scalar(
                QStringLiteral("SELECT s.Name FROM Nodes AS i JOIN Nodes AS s ON s.job = i.job AND s.Node = i.Parent "
                               "WHERE i.job = ? AND i.Node = ?"),
                {workingJob(), infNode});
            calc::rollup::TellInformation(
                ctx, QStringLiteral("The blower door test of system \u201C%1\u201D holds N = %2, which no test gives (the flow "
                                    "exponent N lies from 0.5 to 1). It is read as 0, not entered, and the test's ELA4 of "
                                    "%3 sq in stands until an N from 0.5 to 1 is entered.")
                         .arg(TextOf(system), QString::number(storedExponent, 'g', 15), QString::number(in.bdpd, 'g', 15)));
        }
    }
    return in;
}

void WriteRecord(AppContext& ctx, qint32 infNode, qint32 system, const InfiltrationInputs& in,
                 const RecordResults& results, const std::vector<AreaRow>& areas)
{
    Transaction tx(ctx.DbLoadData);
    // The row is written whole, so it is saved and nothing of it waits for a recalculation: its
    // flags go back to the table's defaults.
    const QStringList resultColumns{QStringLiteral("HeatLoad"),     QStringLiteral("CoolLoadSens"), QStringLiteral("CoolLoadLat"),
                                    QStringLiteral("htginfcfm"),    QStringLiteral("htgventcfm"),   QStringLiteral("ventheat"),
                                    QStringLiteral("ventcoolsens"), QStringLiteral("ventcoollat"),  QStringLiteral("unsaved"),
                                    QStringLiteral("reCalculate")};
    const QVariantList resultValues{results.infiltration.heat, results.infiltration.sens, results.infiltration.lat,
                                    results.htginfcfm,         results.htgventcfm,        results.ventilation.heat,
                                    results.ventilation.sens,  results.ventilation.lat,   false,
                                    false};
    // The item's tree links come with the item; they are written only for a row that is
    // missing, since rewriting them makes a run read its whole tree again.
    const QVariant exists = ctx.DbLoadData.scalar(QStringLiteral("SELECT 1 FROM Nodes WHERE job = ? AND Node = ?"),
                                                  {workingJob(), infNode});
    if (exists.isNull()) {
        // A run finds the item among its rows; only the editor can hold an item that is gone.
        if (ctx.runCache)
            throw RuntimeError(kErrNoCurrentRecord, QStringLiteral("No current record."), QStringLiteral("DAO.Recordset"));
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name) VALUES (?, ?, ?, 'inf', 'Infiltration')"),
                            {workingJob(), infNode, system});
    }
    WriteWorkingRow(ctx, infNode, resultColumns, resultValues);

    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM IVDSettings WHERE job = ? AND Node = ?"), {workingJob(), infNode});
    QStringList columns{QStringLiteral("job"), QStringLiteral("Node")};
    QVariantList values{workingJob(), infNode};
    InfiltrationInputs copy = in;
    Fields fields{copy};
    for (const InputColumn& column : kInputColumns) {
        const QString name = QString::fromLatin1(column.name);
        columns << name;
        if (QString* t = fields.text(name))
            values << *t;
        else if (double* d = fields.number(name))
            values << *d;
        else if (int* i = fields.whole(name))
            values << *i;
    }
    // The table's columns by their names in lower case; a run of every system reads them once.
    const auto readKnown = [&] {
        QHash<QString, QString> known;
        for (const QString& name : ctx.DbLoadData.columnNames(QStringLiteral("IVDSettings")))
            known.insert(name.toLower(), name);
        return known;
    };
    static const char knownToken = 0;
    const QHash<QString, QString> known = KeptObject<QHash<QString, QString>>(ctx, &knownToken, readKnown);
    for (auto it = in.ductRuns.cbegin(); it != in.ductRuns.cend(); ++it) {
        // Only columns the table has; the names come from the table itself or from this code.
        const auto match = known.constFind(it.key().toLower());
        if (match == known.cend())
            continue;
        columns << match.value();
        values << it.value();
    }
    QStringList quoted;
    for (const QString& c : columns)
        quoted << quoteId(c);
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IVDSettings (%1) VALUES (%2)")
                            .arg(quoted.join(QLatin1Char(',')), QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                        values);

    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM IVDAreas WHERE job = ? AND Node = ?"), {workingJob(), infNode});
    for (const AreaRow& a : areas) {
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IVDAreas (job, Node, Name, HtgSqFt, HtgHeight, HtgVolume, ClgMatches, "
                                           "ClgSqFt, clgheight, ClgVolume) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            {workingJob(), infNode, a.name, Val(a.htgSqFt), Val(a.htgHeight), Val(a.htgVolume),
                             Val(a.htgIsClg) == 1, Val(a.clgSqFt), Val(a.clgHeight), Val(a.clgVolume)});
    }
    tx.commit();
}

void RecalcInfiltrationRecord(AppContext& ctx, const QString& key)
{
    const std::optional<qint32> system =
        calc::rollup::ContainingSystem(ctx, calc::rollup::NodeNumber(key));
    if (!system)
        return;
    const std::optional<qint32> inf = calc::rollup::InfiltrationItemOf(ctx, *system);
    if (!inf)
        return;
    calc::rollup::NoticeRun run(ctx, kForm, QStringLiteral("LoadNode(%1)").arg(*inf));
    CalcState& state = StateFor(ctx);
    calc::elements::CommandScope command(ctx, state);
    const QString infKey = QString::number(*inf);
    InfiltrationInputs in = ReadInputs(ctx, *inf).value_or(DefaultInputs(ctx));
    // The grids as opening and saving the item leave them: without stored rows, the initial ones.
    for (const auto& [kind, text] : {std::pair{LeakageGrid::Kind::ComponentLeakage, &in.compleak},
                                     std::pair{LeakageGrid::Kind::Ventilation, &in.Ventcfm}}) {
        // The initial grids come from reference tables: a run builds each once.
        const auto setUp = [&, kind = kind] {
            LeakageGrid initial(kind);
            initial.Setup(ctx);
            return initial;
        };
        static const char tokens[2] = {};
        LeakageGrid grid = KeptObject<LeakageGrid>(ctx, &tokens[kind == LeakageGrid::Kind::Ventilation ? 1 : 0], setUp);
        grid.Restore(*text);
        *text = grid.Text();
    }
    SystemQuantities quantities;
    calc::rollup::SumConditionedAreaVolume(ctx, QString::number(*system), quantities.areas);
    SumDoorFlows(ctx, *system, quantities.doorHtg, quantities.doorClg);
    const DesignValues design = DesignValuesFor(ctx, state, infKey);
    const VentilationOutcome vent = CalcVent(in, design);
    const InfiltrationOutcome infiltration = CalcCurInf(ctx, state, in, quantities, design);
    if (infiltration.multipoint)
        in.bdpd = *infiltration.multipoint;
    WriteRecord(ctx, *inf, *system, in, ResultsOf(infiltration, vent), AreasRows(ctx, *system));
    // From the air flows just stored, so a roll-up never works from the previous one's.
    calc::rollup::CalcHumidification(ctx, infKey);
}

}  // namespace ombrelta::airflow::infiltration
