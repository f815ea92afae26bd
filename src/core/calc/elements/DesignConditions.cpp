#include "calc/elements/DesignConditions.h"

#include <optional>

#include <QSqlRecord>

#include "calc/elements/ItemQueries.h"
#include "calc/elements/PanelTables.h"
#include "store/Helpers.h"
#include "store/ShownNumbers.h"
#include "job/JobWeather.h"
#include "job/RunCache.h"
#include "job/TreeQueries.h"
#include "job/NodeIds.h"

namespace ombrelta::calc::elements {

using namespace ombrelta::store;

namespace {

const QString kUnconditioned = QStringLiteral("Unconditioned Area");
const QString kHeatedNotCooled = QStringLiteral("Heated, not Cooled Area");
const QString kCooledNotHeated = QStringLiteral("Cooled, not Heated Area");

// What the design values read of the weather city last saved with the customer: its row of the
// weather table, or where the table no longer holds it, the figures the job keeps of it; none
// without either. Read once per run: neither the customer's row nor the weather table changes
// during one.
std::optional<CityFigures> weather(AppContext& ctx)
{
    static const char token = 0;
    return KeptObject<std::optional<CityFigures>>(ctx, &token, [&] { return WorkingJobCity(ctx).figures; });
}

bool isOctober(AppContext& ctx, const QString& keyOrNumber)
{
    return GetLoadMonth(ctx, keyOrNumber) == 1;
}

const SharedColumns& partitionColumns()
{
    static const SharedColumns columns = makeColumns(
        {QStringLiteral("partstd"), QStringLiteral("partwtd"), QStringLiteral("Tag"), QStringLiteral("Parent")});
    return columns;
}

// The wall a window or door is set in, when that wall is a partition.
std::optional<NodeRow> partitionHost(AppContext& ctx, const NodeRow& opening)
{
    const QString tag = TextOf(opening.value(QStringLiteral("Tag")));
    const QVariant parent = opening.value(QStringLiteral("Parent"));
    if ((tag != QLatin1String("window") && tag != QLatin1String("door")) || parent.isNull())
        return std::nullopt;
    std::optional<NodeRow> host = WorkingRow(ctx, static_cast<int>(NumberOf(parent)), partitionColumns());
    if (host && TextOf(host->value(QStringLiteral("Tag"))) == QLatin1String("wall") && IsPartition(*host))
        return host;
    return std::nullopt;
}

// The partition temperature differences the item is taken with: its own, when it is a
// partition, or those of the partition wall a window or door is set in (the air beyond such
// glass or door is the next space's, not the outdoors').
std::optional<NodeRow> partitionRow(AppContext& ctx, const QString& keyOrNumber)
{
    std::optional<NodeRow> row = WorkingRow(ctx, NodeNumber(keyOrNumber), partitionColumns());
    if (!row)
        return std::nullopt;
    if (IsPartition(*row))
        return row;
    return partitionHost(ctx, *row);
}

bool isServed(AppContext& ctx, const QString& keyOrNumber, const QString& unservedType)
{
    const QString spaceType = GetSpaceType(ctx, keyOrNumber);
    return spaceType != kUnconditioned && spaceType != unservedType;
}

// The item's temperature difference: a partition's own TD stands as entered (negative or not),
// and a space that the system does not serve in this season has none.
double itemTD(AppContext& ctx, const QString& keyOrNumber, double td, const QString& partitionColumn,
              const QString& unservedType)
{
    if (const std::optional<NodeRow> partition = partitionRow(ctx, keyOrNumber))
        td = NumberOf(partition->value(partitionColumn));
    return isServed(ctx, keyOrNumber, unservedType) ? td : 0;
}

}  // namespace

QString GetSpaceType(AppContext& ctx, const QString& keyOrNumber)
{
    static const SharedColumns columns = makeColumns({QStringLiteral("Type")});
    const std::optional<NodeRow> room = WorkingRow(ctx, GetRoomID(ctx, keyOrNumber), columns);
    return room ? TextOf(room->value(QStringLiteral("Type"))) : QString();
}

OctoberRow GetOctoberRow(AppContext& ctx, CalcState& state)
{
    const double key = RoundTo((ctx.Customer.outdoorSummer - ctx.Customer.outdoorWinter) / 5.0, 0) * 5.0;
    const std::optional<double> ota = PanelTables::Lookup(state.tables.vsTDGAOct, key, 1);
    if (!ota) {
        state.notices.missingRow(ctx, QStringLiteral("AEDTempGrainsOct YrlyRange %1").arg(key), QStringLiteral("GetCTD"));
        return {};
    }
    return {*ota, *PanelTables::Lookup(state.tables.vsTDGAOct, key, 2)};
}

QString WinterDesignReversed(double indoorWinter, double outdoorWinter)
{
    if (!(indoorWinter < outdoorWinter))
        return QString();
    return QStringLiteral("The indoor winter design temperature (%1) is below the outdoor winter design temperature (%2): "
                          "a building is heated to its indoor temperature because it is colder outdoors.")
        .arg(ShownNumber(indoorWinter), ShownNumber(outdoorWinter));
}

QString SummerDesignReversed(double indoorSummer, double outdoorSummer)
{
    if (!(indoorSummer > outdoorSummer))
        return QString();
    return QStringLiteral("The indoor summer design temperature (%1) is above the outdoor summer design temperature (%2): "
                          "a building is cooled to its indoor temperature because it is warmer outdoors.")
        .arg(ShownNumber(indoorSummer), ShownNumber(outdoorSummer));
}

QString ReversedWinterNotice(AppContext& ctx)
{
    const QString reversed = WinterDesignReversed(ctx.Customer.indoorWinter, ctx.Customer.outdoorWinter);
    if (reversed.isEmpty())
        return QString();
    return QStringLiteral("Customer Information: ") + reversed
        + QStringLiteral("\n\nThe heating loads are counted as 0 until the temperatures are corrected there.");
}

double GetHTD(AppContext& ctx, CalcState& state, const QString& keyOrNumber)
{
    const double htd = ctx.Customer.indoorWinter - ctx.Customer.outdoorWinter;
    if (htd < 0) {
        ShowOnce(ctx, state, ReversedWinterNotice(ctx));
        return 0;
    }
    // The design conditions, the item's partition values, its room's space type and its
    // system's settings stay the same for a whole run.
    return KeptForRun(ctx, RunCache::Derived::HeatingTD, keyOrNumber,
                  [&] { return itemTD(ctx, keyOrNumber, htd, QStringLiteral("partwtd"), kCooledNotHeated); });
}

double OutdoorSummerAtHour(AppContext& ctx, CalcState& state, const QString& keyOrNumber)
{
    double outdoor = ctx.Customer.outdoorSummer;
    if (isOctober(ctx, keyOrNumber))
        outdoor += GetOctoberRow(ctx, state).OTA;
    outdoor -= GetDailyRangeDegrees(ctx) * FactorByHour(GetDesignTime(ctx, keyOrNumber));
    return outdoor;
}

double GetCTD(AppContext& ctx, CalcState& state, const QString& keyOrNumber)
{
    const auto compute = [&] {
        const double ctd = OutdoorSummerAtHour(ctx, state, keyOrNumber) - ctx.Customer.indoorSummer;
        return itemTD(ctx, keyOrNumber, ctd < 0 ? 0 : ctd, QStringLiteral("partstd"), kHeatedNotCooled);
    };
    // In October a missing row is noted whenever it is looked for, so nothing is kept.
    if (isOctober(ctx, keyOrNumber))
        return compute();
    return KeptForRun(ctx, RunCache::Derived::CoolingTD, keyOrNumber, compute);
}

bool IsCooledItem(AppContext& ctx, const QString& keyOrNumber)
{
    return isServed(ctx, keyOrNumber, kHeatedNotCooled);
}

bool IsHeatedItem(AppContext& ctx, const QString& keyOrNumber)
{
    return isServed(ctx, keyOrNumber, kCooledNotHeated);
}

std::optional<double> PartitionHostSTD(AppContext& ctx, const QString& keyOrNumber)
{
    const std::optional<NodeRow> row = WorkingRow(ctx, NodeNumber(keyOrNumber), partitionColumns());
    const std::optional<NodeRow> host = row ? partitionHost(ctx, *row) : std::nullopt;
    if (!host)
        return std::nullopt;
    return NumberOf(host->value(QStringLiteral("partstd")));
}

DoorOutdoorAir DoorAirFromOutdoors(AppContext& ctx, const QString& keyOrNumber)
{
    if (PartitionHostSTD(ctx, keyOrNumber))
        return {};
    return {isServed(ctx, keyOrNumber, kCooledNotHeated), isServed(ctx, keyOrNumber, kHeatedNotCooled)};
}

double GetHourlyTempCorrection(AppContext& ctx, CalcState& state, const QString& keyOrNumber)
{
    double base = ctx.Customer.outdoorSummer;
    if (isOctober(ctx, keyOrNumber))
        base += GetOctoberRow(ctx, state).OTA;
    double correction = 0;
    if (base - ctx.Customer.indoorSummer >= 0)
        correction = -RoundTo(GetDailyRangeDegrees(ctx) * FactorByHour(ctx.CurrentDesignHour), 1);
    return isServed(ctx, keyOrNumber, kHeatedNotCooled) ? correction : 0;
}

double FactorByHour(double hour)
{
    if (hour == 9)
        return 0.71;
    if (hour == 12)
        return 0.23;
    if (hour == 18)
        return 0.21;
    return 0;
}

double GetTDColumn(AppContext& ctx, double td)
{
    const QString letter = GetDailyRange(ctx).toUpper();
    // Bounds per letter: td < 12, 12-16, 17-21, 22-26, 27-31, 32 and more.
    static const double low[] = {10, 15, 20, 20, 20, 20};
    static const double medium[] = {10, 15, 20, 25, 25, 25};
    static const double high[] = {15, 15, 20, 25, 30, 35};
    const double* columns = nullptr;
    if (letter == QLatin1String("L"))
        columns = low;
    else if (letter == QLatin1String("M"))
        columns = medium;
    else if (letter == QLatin1String("H"))
        columns = high;
    if (!columns)
        return 0;
    int band = 5;
    if (td < 12)
        band = 0;
    else if (td <= 16)
        band = 1;
    else if (td <= 21)
        band = 2;
    else if (td <= 26)
        band = 3;
    else if (td <= 31)
        band = 4;
    return columns[band];
}

QString GetDailyRange(AppContext& ctx)
{
    const std::optional<CityFigures> w = weather(ctx);
    return w ? w->range : QString();
}

int GetDailyRangeDegrees(AppContext& ctx)
{
    const std::optional<CityFigures> w = weather(ctx);
    if (!w)
        return 0;
    if (w->range.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0)
        return 10;
    if (w->range.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        return 20;
    return 30;
}

double GetGrainDiff(AppContext& ctx, CalcState& state, const QString& keyOrNumber)
{
    double grains = 0;
    if (const std::optional<CityFigures> w = weather(ctx)) {
        const QString humidity = ctx.Customer.humidityClass;
        if (humidity == QLatin1String("45%"))
            grains = NumberOf(w->grains45);
        else if (humidity == QLatin1String("50%"))
            grains = NumberOf(w->grains50);
        else if (humidity == QLatin1String("55%"))
            grains = NumberOf(w->grains55);
    }
    if (isOctober(ctx, keyOrNumber))
        grains += GetOctoberRow(ctx, state).OGA;
    return grains;
}

double GetElevation(AppContext& ctx)
{
    const std::optional<CityFigures> w = weather(ctx);
    return w ? NumberOf(w->elevation) : 0;
}

double GetACF(AppContext& ctx, CalcState& state)
{
    const double elevation = GetElevation(ctx);
    const std::optional<QSqlRecord> row = CachedFirstRecord(
        ctx, ctx.DbCommTables, QStringLiteral("SELECT ACF FROM acf WHERE LTEQ <= ? AND GT > ? ORDER BY rowid LIMIT 1"),
        {elevation, elevation});
    const QVariant acf = row ? row->value(0) : QVariant();
    if (acf.isNull()) {
        state.notices.missingRow(ctx, QStringLiteral("acf band for elevation %1 ft").arg(elevation), QStringLiteral("GetACF"));
        return 0;
    }
    return NumberOf(acf);
}

double SensibleAirFlow(double btuh, double td, double acf)
{
    return btuh / (td * 1.1 * acf);
}

int GetLatitudeBand(AppContext& ctx)
{
    const std::optional<CityFigures> w = weather(ctx);
    const QString text = w ? TextOf(w->latitude).trimmed() : QString();
    if (text.isEmpty())
        return 20;
    // Latitudes compare as numbers: 9 lies in the lowest band, not above 56.
    const double latitude = Val(text);
    static const struct {
        double below;
        int band;
    } bands[] = {{24, 20}, {32, 28}, {40, 36}, {48, 44}, {56, 52}};
    for (const auto& b : bands) {
        if (latitude < b.below)
            return b.band;
    }
    return 60;
}

}  // namespace ombrelta::calc::elements
