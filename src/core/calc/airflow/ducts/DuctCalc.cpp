#include "calc/airflow/ducts/DuctCalc.h"

#include <QSqlRecord>

#include "calc/elements/DesignConditions.h"
#include "store/Helpers.h"
#include "store/Schema.h"

namespace ombrelta::airflow::ducts {

using calc::elements::SensibleAirFlow;
using store::RoundTo;

namespace {

// Bands of ten whose upper edge (the key + 5) belongs to the band.
int tenBand(double x, int lowest, int highest)
{
    for (int key = lowest; key < highest; key += 10) {
        if (x <= key + 5)
            return key;
    }
    return highest;
}

double number(const QSqlRecord& row, int column, const QString& what)
{
    const QVariant v = row.value(column);
    if (v.isNull())
        throw store::RuntimeError(94, QStringLiteral("Invalid use of Null (%1)").arg(what), QStringLiteral("Ombrelta"));
    return store::NumberOf(v);
}

bool onList(const QStringList& list, const QString& text)
{
    return list.contains(text, Qt::CaseSensitive);
}

}  // namespace

int GetHtgOat(double x)
{
    return tenBand(x, -20, 70);
}

int GetClgOat(double x)
{
    return tenBand(x, 60, 160);
}

int GetAdjGrain(double x)
{
    return tenBand(x, 10, 70);
}

int HeatingOatKey(double outdoorWinter)
{
    return GetHtgOat(RoundTo(outdoorWinter / 10, 0) * 10);
}

int CoolingOatKey(double outdoorSummer)
{
    return GetClgOat(RoundTo(outdoorSummer / 5, 0) * 5);
}

int GrainsKey(double grainDiff)
{
    return GetAdjGrain(RoundTo(grainDiff / 10, 0) * 10);
}

double FloorAreaBasis(const LevelAreas& heated, const LevelAreas& cooled)
{
    // The upper floors' heated and cooled areas each taken together before the larger is.
    const auto upper = [](const LevelAreas& areas) {
        LevelAreas three = areas;
        three[2] += areas[3];
        return three;
    };
    const LevelAreas h = upper(heated);
    const LevelAreas c = upper(cooled);
    std::array<double, 3> a{};
    for (std::size_t level = 0; level < 3; ++level)
        a[level] = h[level] >= c[level] ? h[level] : c[level];
    if (a[2] > 0)
        return 0.75 * (a[1] + a[2]);
    // A first floor far larger than its basement carries the ducts alone.
    if (a[1] / (a[0] + 1) > 3)
        return a[1];
    return 0.75 * (a[0] + a[1]);
}

const QStringList& AreaBins()
{
    static const QStringList bins{QStringLiteral("3000"), QStringLiteral("6000"), QStringLiteral("9000"),
                                  QStringLiteral("12000"), QStringLiteral("15000")};
    return bins;
}

QString AreaBin(double basis)
{
    static const double upper[] = {4500, 7500, 10500, 13500};
    for (int i = 0; i < 4; ++i) {
        if (basis < upper[i])
            return AreaBins()[i];
    }
    return AreaBins()[4];
}

double BinScale(double basis)
{
    // The tables hold no floor smaller than their first bin's 3,000 ft2: there its figures stand.
    const double smallest = AreaBins().front().toDouble();
    return (basis > smallest ? basis : smallest) / AreaBin(basis).toDouble();
}

double AlfStep(const QString& alfID, double ratio)
{
    int steps = 0;
    if (alfID == QLatin1String("5"))
        steps = 10;
    else if (alfID == QLatin1String("2"))
        steps = 4;
    else if (alfID == QLatin1String("any"))
        return 1.0;
    else
        return 0;
    for (int k = 1; k < steps; ++k) {
        if (ratio <= 0.5 * k)
            return 0.5 * k;
    }
    return 0.5 * steps;
}

std::optional<QString> DuctTables::alfID(const QString& key) const
{
    const std::optional<QSqlRecord> row =
        m_db.firstRecord(QStringLiteral("SELECT alfID FROM DuctSysNames WHERE ID = ? LIMIT 1"), {key});
    if (!row)
        return std::nullopt;
    if (row->value(0).isNull())
        throw store::RuntimeError(94, QStringLiteral("Invalid use of Null (alfID of %1)").arg(key),
                                  QStringLiteral("Ombrelta"));
    return store::TextOf(row->value(0));
}

std::optional<QString> DuctTables::typeOf(const QString& key) const
{
    const std::optional<QSqlRecord> row =
        m_db.firstRecord(QStringLiteral("SELECT Type FROM DuctSysNames WHERE ID = ? LIMIT 1"), {key});
    if (!row)
        return std::nullopt;
    return store::TextOf(row->value(0));
}

std::optional<double> DuctTables::defaultArea(const QString& key, std::optional<double> alf, const QString& bin,
                                              bool returnRun) const
{
    if (!onList(AreaBins(), bin))
        return std::nullopt;
    const QString column = store::quoteId(bin + (returnRun ? QStringLiteral("ret") : QStringLiteral("sup")));
    const std::optional<QSqlRecord> row =
        alf ? m_db.firstRecord(QStringLiteral("SELECT %1 FROM DuctSysDDWSA WHERE number = ? AND alf = ? LIMIT 1")
                                   .arg(column),
                               {key, *alf})
            : m_db.firstRecord(
                  QStringLiteral("SELECT %1 FROM DuctSysDDWSA WHERE number = ? ORDER BY rowid LIMIT 1").arg(column),
                  {key});
    if (!row)
        return std::nullopt;
    return number(*row, 0, QStringLiteral("DuctSysDDWSA"));
}

std::optional<double> DuctTables::defaultWall(const QString& key, std::optional<double> alf, double basis,
                                              bool returnRun) const
{
    if (basis <= 0)
        return std::nullopt;
    const std::optional<double> area = defaultArea(key, alf, AreaBin(basis), returnRun);
    if (!area)
        return std::nullopt;
    return *area * BinScale(basis);
}

double DuctTables::factor(const QString& table, const QString& key, const QString& middleKey, double alf,
                          const QString& column) const
{
    // The table and middle key column come from this file's fixed calls, the value column
    // from the fixed lists; every value is bound.
    static const QHash<QString, QString> middle{
        {QStringLiteral("DuctSysBHLF"), QStringLiteral("OAT")},      {QStringLiteral("DuctSysBSGF"), QStringLiteral("OAT")},
        {QStringLiteral("DuctSysBLG"), QStringLiteral("grains")},    {QStringLiteral("DuctSysLCFHL"), QStringLiteral("leakage")},
        {QStringLiteral("DuctSysLCFSG"), QStringLiteral("leakage")}, {QStringLiteral("DuctSysLCFLG"), QStringLiteral("leakage")},
        {QStringLiteral("DuctSysWIFHL"), QString()},                 {QStringLiteral("DuctSysWIFSG"), QString()}};
    const auto m = middle.constFind(table);
    if (m == middle.constEnd() || !(onList(AreaBins(), column) || onList(InsulationList(), column)))
        throw store::RuntimeError(5, QStringLiteral("Invalid procedure call (%1.%2)").arg(table, column),
                                  QStringLiteral("Ombrelta"));
    std::optional<QSqlRecord> row;
    if (m->isEmpty()) {
        row = m_db.firstRecord(QStringLiteral("SELECT %1 FROM %2 WHERE number = ? AND alf = ? LIMIT 1")
                                   .arg(store::quoteId(column), table),
                               {key, alf});
    } else {
        row = m_db.firstRecord(QStringLiteral("SELECT %1 FROM %2 WHERE number = ? AND %3 = ? AND alf = ? LIMIT 1")
                                   .arg(store::quoteId(column), table, *m),
                               {key, middleKey, alf});
    }
    return row ? number(*row, 0, table) : 0;
}

double DuctTables::K(const QString& key, const QString& leakage, double alf, bool returnRun) const
{
    const std::optional<QSqlRecord> row = m_db.firstRecord(
        QStringLiteral("SELECT %1 FROM DuctSysSAF WHERE number = ? AND leakage = ? AND alf = ? LIMIT 1")
            .arg(returnRun ? QStringLiteral("KR") : QStringLiteral("Ks")),
        {key, leakage, alf});
    return row ? number(*row, 0, QStringLiteral("DuctSysSAF")) : 0;
}

namespace {

struct RunValues {
    double BHLF = 0, WIFHL = 0, LCFHL = 0;
    double BSGF = 0, WIFSG = 0, LCFSG = 0;
    double BLG = 0, LCFLG = 0;
    double surfaceFactor = 0;
    double areaRatio = 0;
};

// moist: outdoor air holds more moisture than the room's (a grains difference above 0); a leak
// that draws in drier air brings the room no moisture, so the return runs then gain no latent.
RunValues lookUp(const DuctTables& t, const DuctRunInput& in, const QString& key, double alf, const DuctCalcResult& r,
                 bool returnRun, bool moist)
{
    RunValues v;
    if (!key.isEmpty() && alf > 0) {
        const QString heatingKey = QString::number(r.heatingKey);
        const QString coolingKey = QString::number(r.coolingKey);
        v.BHLF = t.factor(QStringLiteral("DuctSysBHLF"), key, heatingKey, alf, r.bin);
        v.WIFHL = t.factor(QStringLiteral("DuctSysWIFHL"), key, QString(), alf, in.ductins);
        v.LCFHL = t.factor(QStringLiteral("DuctSysLCFHL"), key, in.ductleakage, alf, in.ductins);
        v.BSGF = t.factor(QStringLiteral("DuctSysBSGF"), key, coolingKey, alf, r.bin);
        v.WIFSG = t.factor(QStringLiteral("DuctSysWIFSG"), key, QString(), alf, in.ductins);
        v.LCFSG = t.factor(QStringLiteral("DuctSysLCFSG"), key, in.ductleakage, alf, in.ductins);
        if (returnRun && moist) {
            // The base latent gain grows with the floor as the default duct wall does: scaled
            // alike, a run's latent per ft2 of its own duct is the same on either side of a bin's edge.
            v.BLG = t.factor(QStringLiteral("DuctSysBLG"), key, QString::number(r.grainsKey), alf, r.bin) *
                    BinScale(r.basis);
            v.LCFLG = t.factor(QStringLiteral("DuctSysLCFLG"), key, in.ductleakage, alf, in.ductins);
        }
    }
    // The share of the run's default duct: its percentage, or its surface over the default
    // duct wall area. The factor tables give the loss of the whole duct system; K is the
    // supply's (Ks) or the return's (KR) part of it, the two adding up to the whole, so that
    // the full supply and the full return together lose what the system loses, in either mode.
    if (in.inPercentMode()) {
        v.areaRatio = store::Val(in.percentage) / 100;
    } else if (!key.isEmpty() && alf > 0) {
        const double area = t.defaultWall(key, alf, r.basis, returnRun).value_or(0);
        v.areaRatio = area != 0 ? store::Val(in.surfaceArea) / area : 0;
    }
    if (key.isEmpty() || alf <= 0)
        return v;
    v.surfaceFactor = t.K(key, in.ductleakage, alf, returnRun) * v.areaRatio;
    return v;
}

DuctRunResult runFactors(const RunValues& v, const QString& spaceType, bool returnRun)
{
    const double H = RoundTo(v.BHLF * v.WIFHL * v.LCFHL * v.surfaceFactor, 4);
    const double C = RoundTo(v.BSGF * v.WIFSG * v.LCFSG * v.surfaceFactor, 4);
    const double L = returnRun ? RoundTo(v.LCFLG * v.BLG * v.areaRatio, 0) : 0;
    const QStringList& types = SpaceTypeList();
    DuctRunResult out;
    if (spaceType == types[0]) {
        out = {H, C, L};
    } else if (spaceType == types[1]) {
        out = {0, C, L};
    } else if (spaceType == types[2]) {
        out = {H, 0, 0};
    }
    return out;
}

}  // namespace

DuctCalcResult CalcDuct(const DuctCalcInput& input, const DuctTables& tables)
{
    DuctCalcResult r;
    // An incomplete path is a choice still being made; a complete one that found no row is a
    // duct system the reference table no longer has.
    for (std::size_t run = 0; run < kRunCount; ++run) {
        const QString& path = input.runs[run].ducttype;
        if (input.keys[run].isEmpty() && !path.isEmpty() && store::AllPartsNonEmpty(path))
            r.notFound << runName(static_cast<int>(run));
    }
    r.basis = FloorAreaBasis(input.heatedArea, input.cooledArea);
    if (r.basis <= 0) {
        r.status = DuctStatus::NoBasis;
        for (std::size_t run = 0; run < kRunCount; ++run) {
            if (!input.keys[run].isEmpty())
                r.unsized << runName(static_cast<int>(run));
        }
        return r;
    }
    r.bin = AreaBin(r.basis);
    r.heatingKey = HeatingOatKey(input.design.outdoorWinter);
    r.coolingKey = CoolingOatKey(input.design.outdoorSummer);
    r.grainsKey = GrainsKey(input.design.grainDiff);
    try {
        for (std::size_t run = 0; run < kRunCount; ++run) {
            if (!input.keys[run].isEmpty())
                r.alfID[run] = tables.alfID(input.keys[run]).value_or(QString());
        }
        if (input.system) {
            // A mild design day has no temperature difference: that air flow counts as 0.
            const DuctSystemLoads& s = *input.system;
            const DuctDesignValues& d = input.design;
            const bool air = d.acf != 0;
            const double heating = d.HTD != 0 && air ? SensibleAirFlow(s.snHeatLoad, d.HTD, d.acf) / r.basis : 0;
            const double cooling =
                d.CTD != 0 && air ? SensibleAirFlow(s.snCoolLoadSens + s.CoolLoadSens, d.CTD, d.acf) / r.basis : 0;
            r.ratio = cooling >= heating ? cooling : heating;
            for (std::size_t run = 0; run < kRunCount; ++run)
                r.alf[run] = AlfStep(r.alfID[run], r.ratio);
        }
        for (std::size_t run = 0; run < kRunCount; ++run) {
            const DuctRunInput& in = input.runs[run];
            const bool returnRun = isReturnRun(static_cast<int>(run));
            const bool chosen = !input.keys[run].isEmpty() && r.alf[run] > 0;
            if (chosen && (!onList(InsulationList(), in.ductins) || !onList(LeakageList(), in.ductleakage))) {
                r.offList << runName(static_cast<int>(run));
                continue;
            }
            const RunValues v = lookUp(tables, in, input.keys[run], r.alf[run], r, returnRun, input.design.grainDiff > 0);
            r.runs[run] = runFactors(v, in.spaceType, returnRun);
        }
    } catch (const store::RuntimeError& e) {
        r.status = DuctStatus::Error;
        r.error = e.description();
        r.runs = {};
    }
    return r;
}

double RunDuctLoad(double load, double factor)
{
    return RoundTo(load * factor, 0);
}

}  // namespace ombrelta::airflow::ducts
