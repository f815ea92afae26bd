/*
 * Turns the eight duct runs into database columns and back. RunInputColumns fixes the names and
 * order of a run's eight input columns; ReadDuctRuns picks the fields by their position in that
 * list and DuctInputValues puts out its values in the same order, so the three must change
 * together. Reading starts from the defaults and overlays what the record holds. The remaining
 * functions name the result columns and add up the percentages of each side.
 */
#include "calc/airflow/ducts/DuctRuns.h"

#include "store/Helpers.h"

namespace ombrelta::airflow::ducts {

using store::NumberOf;
using store::TextOf;

namespace {

// The first run of each side carries no number in its column names: runs 0 and 4 give "", run 6
// gives 6 % 4 + 1 = "3".
QString suffix(int run)
{
    const int n = run % kSupplyRuns;
    return n == 0 ? QString() : QString::number(n + 1);
}

double percentOf(const DuctRunInput& run)
{
    return store::Val(run.percentage);
}

}  // namespace

// Unlike the column suffix, the first run shows its 1: run 4 is "RA1", run 5 gives 5 % 4 + 1 =
// "RA2".
QString runName(int run)
{
    return (isReturnRun(run) ? QStringLiteral("RA") : QStringLiteral("SA")) + QString::number(run % kSupplyRuns + 1);
}

const QStringList& InsulationList()
{
    static const QStringList list{QStringLiteral("R2"), QStringLiteral("R4"), QStringLiteral("R6"), QStringLiteral("R8")};
    return list;
}

const QStringList& LeakageList()
{
    static const QStringList list{QStringLiteral("0.06/0.06"), QStringLiteral("0.09/0.15"), QStringLiteral("0.12/0.24"),
                                  QStringLiteral("0.24/0.47"), QStringLiteral("0.35/0.70")};
    return list;
}

// The first entry is also what ReadDuctRuns puts in for an empty space type, so moving it changes
// how such records read.
const QStringList& SpaceTypeList()
{
    static const QStringList list{QStringLiteral("Unconditioned Area"), QStringLiteral("Heated, not Cooled Area"),
                                  QStringLiteral("Cooled, not Heated Area"), QStringLiteral("Conditioned Area")};
    return list;
}

DuctRunSet DefaultDuctRuns()
{
    return DuctRunSet{};
}

QStringList RunInputColumns(int run)
{
    const QString s = suffix(run);
    if (isReturnRun(run))
        return {QStringLiteral("DDIndexra") + s, QStringLiteral("ducttypera") + s,   QStringLiteral("ductinsra") + s,
                QStringLiteral("ductleakagera") + s, QStringLiteral("ductretsa") + s, QStringLiteral("ductperchkra") + s,
                QStringLiteral("ductpervaluera") + s, QStringLiteral("DuctLocra") + s};
    return {QStringLiteral("DDIndex") + s,     QStringLiteral("ducttype") + s,   QStringLiteral("ductins") + s,
            QStringLiteral("ductleakage") + s, QStringLiteral("ductsupsa") + s,  QStringLiteral("ductperchk") + s,
            QStringLiteral("ductpervalue") + s, QStringLiteral("DuctLoc") + s};
}

QStringList DuctInputColumns()
{
    QStringList all;
    for (int run = 0; run < kRunCount; ++run)
        all += RunInputColumns(run);
    return all;
}

DuctRunSet ReadDuctRuns(const std::optional<QSqlRecord>& record)
{
    DuctRunSet runs = DefaultDuctRuns();
    if (!record)
        return runs;
    for (int run = 0; run < kRunCount; ++run) {
        const QStringList c = RunInputColumns(run);
        DuctRunInput& in = runs[static_cast<std::size_t>(run)];
        const QVariant type = record->value(c[1]);
        // Mode and path are taken together or not at all, so a run without a usable path keeps
        // mode 0 as well.
        if (!type.isNull() && store::AllPartsNonEmpty(TextOf(type)) && !TextOf(type).isEmpty()) {
            in.DDIndex = static_cast<int>(NumberOf(record->value(c[0])));
            in.ducttype = TextOf(type);
        }
        // A record saved before the duct runs were (only the infiltration inputs) leaves
        // these empty: the run keeps the defaults rather than lists with nothing chosen.
        const QString insulation = TextOf(record->value(c[2]));
        const QString leakage = TextOf(record->value(c[3]));
        const QVariant surface = record->value(c[4]);
        if (!insulation.isEmpty())
            in.ductins = insulation;
        if (!leakage.isEmpty())
            in.ductleakage = leakage;
        if (!surface.isNull())
            in.surfaceArea = TextOf(surface);
        in.percentMode = static_cast<int>(NumberOf(record->value(c[5])));
        const QVariant percent = record->value(c[6]);
        // Fifteen significant digits bring a decimal such as 33.3 back as typed, without the tail
        // of its binary form.
        in.percentage = percent.isNull() ? QString() : QString::number(NumberOf(percent), 'g', 15);
        const QString space = TextOf(record->value(c[7]));
        in.spaceType = space.isEmpty() ? SpaceTypeList().first() : space;
    }
    return runs;
}

// An empty path is stored as Null, which ReadDuctRuns reads back as no duct system.
QVariantList DuctInputValues(const DuctRunSet& runs)
{
    QVariantList values;
    for (const DuctRunInput& in : runs) {
        values << in.DDIndex << (in.ducttype.isEmpty() ? QVariant() : QVariant(in.ducttype)) << in.ductins
               << in.ductleakage << in.surfaceArea << in.percentMode << percentOf(in) << in.spaceType;
    }
    return values;
}

QString HeatFactorColumn(int run)
{
    return (isReturnRun(run) ? QStringLiteral("ductheatra") : QStringLiteral("ductheat")) + suffix(run);
}

QString CoolFactorColumn(int run)
{
    return (isReturnRun(run) ? QStringLiteral("ductcoolsensra") : QStringLiteral("ductcoolsens")) + suffix(run);
}

// The empty name of a supply run must not reach a statement; SaveDuctRecord asks only for return
// runs.
QString LatentColumn(int run)
{
    return isReturnRun(run) ? QStringLiteral("ductcoollat") + suffix(run) : QString();
}

double SupplyPercentTotal(const DuctRunSet& runs)
{
    double total = 0;
    for (int run = 0; run < kSupplyRuns; ++run)
        total += percentOf(runs[static_cast<std::size_t>(run)]);
    return total;
}

// Nothing is capped: 60 and 50 total 110, so a caller can tell that a side exceeds 100.
double ReturnPercentTotal(const DuctRunSet& runs)
{
    double total = 0;
    for (int run = kSupplyRuns; run < kRunCount; ++run)
        total += percentOf(runs[static_cast<std::size_t>(run)]);
    return total;
}

}  // namespace ombrelta::airflow::ducts
