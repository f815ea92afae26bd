#include "calc/elements/ElementLoad.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "calc/elements/ConstructionBranches.h"
#include "calc/elements/ConstructionData.h"
#include "calc/elements/CoolingLookups.h"
#include "calc/elements/DesignConditions.h"
#include "calc/elements/ItemQueries.h"
#include "store/Helpers.h"
#include "job/NodeIds.h"
#include "job/RunCache.h"

namespace ombrelta::calc::elements {

using namespace ombrelta::store;
using detail::RowUpdate;

namespace {

double num(const NodeRow& row, const char* column)
{
    return NumberOf(row.value(QLatin1String(column)));
}

NodeRow requireNode(AppContext& ctx, int node)
{
    std::optional<NodeRow> row = ReadNode(ctx, node);
    if (!row)
        throw NoCurrentRecord(QStringLiteral("Nodes item %1").arg(node));
    return *row;
}

// Sunlit and shaded glass of a window under an overhang (sq ft), by the length of the
// overhang's shadow at the design hour.
struct OverhangShade {
    double sunlit = 0;
    double shaded = 0;
};

OverhangShade overhangShade(const NodeRow& row, double slm)
{
    const double width = num(row, "Width");
    const double height = num(row, "Height");
    const double shadow = RoundTo(num(row, "overwidth") * slm, 2);
    double shadedHeight = RoundTo(shadow - num(row, "overheight"), 2);
    // The sunlit height comes from the shaded height before it is limited to the window.
    double sunlitHeight = RoundTo(height - shadedHeight, 2);
    if (height < shadedHeight)
        shadedHeight = height;
    if (shadedHeight < 0)
        shadedHeight = 0;
    if (height < sunlitHeight)
        sunlitHeight = height;
    if (sunlitHeight < 0)
        sunlitHeight = 0;
    return {RoundTo(width * sunlitHeight, 2), RoundTo(width * shadedHeight, 2)};
}

// A wall's net area in sq ft: its gross area less its windows and doors, to 2 decimals and
// never below 0 (openings larger than the wall leave nothing to lose or gain through).
double wallNetArea(const NodeRow& wall, double openings)
{
    return std::max(0.0, RoundTo(num(wall, "Length") * num(wall, "Height") - openings, 2));
}

// A wall's cooling multiplier per sq ft: a partition's as stored, any other wall's cooling
// temperature difference times its U-value to 3 decimals. The wall's own calculation and the
// one its windows and doors start share it, so a wall's loads never depend on which ran last.
double wallCoolingFactor(const NodeRow& wall, double u)
{
    const double c = num(wall, "CLGHTM");
    return IsPartition(wall) ? c : RoundTo(c * u, 3);
}

// An element's cooling multiplier per unit of its quantity (Btuh per sq ft): a wall's as its
// own calculation takes it; a ceiling's cooling temperature difference times its U-value to 2
// decimals, a door's to 1 (a partition ceiling's HTM as stored); the looked-up HTM of glass
// and floors as stored. Its calculation and the boxes that show it share this one figure.
double coolingMultiplier(const NodeRow& row, const QString& tag)
{
    const double u = num(row, "HTGuValue");
    const double c = num(row, "CLGHTM");
    if (tag == QLatin1String("wall"))
        return wallCoolingFactor(row, u);
    if (tag == QLatin1String("ceiling"))
        return IsPartition(row) ? c : RoundTo(c * u, 2);
    if (tag == QLatin1String("door"))
        return RoundTo(c * u, 1);
    return c;
}

bool isRadiantFloor(AppContext& ctx, CalcState& state, const QString& type)
{
    const std::optional<QSqlRecord> floor = CachedFirstRecord(
        ctx, ctx.DbCommTables, QStringLiteral("SELECT Number, \"Floor Type\" FROM floors WHERE ID = ? ORDER BY rowid LIMIT 1"), {type});
    if (!floor) {
        state.notices.missingRow(ctx, QStringLiteral("floors ID %1").arg(type), QStringLiteral("CalcElementLoad"));
        return false;
    }
    const double number = NumberOf(floor->value(0));
    return (number == 20 || number == 22) && TextOf(floor->value(1)) == QLatin1String("Radiant");
}

// The heating multiplier of an element per unit of its quantity (Btuh per sq ft, per ft of a
// slab's edge): U x HTD; a floor's looked-up HTGHTM where it has one; a radiant floor U x
// (HTD + 25), as it loses heat at 25 degrees F above the room's heating TD.
double heatingMultiplier(AppContext& ctx, CalcState& state, const NodeRow& row, const QString& tag, double htd,
                         const QString& keyOrNumber)
{
    const double u = num(row, "HTGuValue");
    if (tag != QLatin1String("floor"))
        return u * htd;
    double hm = num(row, "HTGHTM");
    if (hm == 0)
        hm = u * htd;
    const QString type = TextOf(row.value(QStringLiteral("Type")));
    // A room the system does not heat has no heating load: its radiant floor, kept warm by no
    // one, loses nothing on the heating bill either.
    if (!type.isEmpty() && isRadiantFloor(ctx, state, type))
        hm = IsHeatedItem(ctx, keyOrNumber) ? u * (htd + 25) : 0;
    return hm;
}

// The area of an opening or floor its loads are taken over (sq ft; a slab's exposed edge in
// ft): a door's to 1 decimal, the others' to 2.
double elementArea(const NodeRow& row, const QString& tag)
{
    if (tag == QLatin1String("door"))
        return RoundTo(num(row, "Width") * num(row, "Height"), 1);
    if (tag == QLatin1String("floor"))
        return num(row, "slab") == 1 ? num(row, "Length") : RoundTo(num(row, "Width") * num(row, "Length"), 2);
    return RoundTo(num(row, "Width") * num(row, "Height"), 2);
}

bool isConstruction(const QString& tag)
{
    static const QStringList kinds{QStringLiteral("wall"),    QStringLiteral("window"),   QStringLiteral("door"),
                                   QStringLiteral("ceiling"), QStringLiteral("skylight"), QStringLiteral("floor")};
    return kinds.contains(tag);
}

bool judgedOne(AppContext& ctx, CalcState& state, int node, bool passUp);

// An item's figures as its calculation found them, stored only when nothing it needed was
// missing (judgedOne).
struct ItemFigures {
    RowUpdate update;
    double heat = 0;
    double sensible = 0;
};

// Works out an item's figures; nothing for an item whose row this does not write (an
// information item, a room, a system).
std::optional<ItemFigures> calcOne(AppContext& ctx, CalcState& state, int node)
{
    const bool multipliersFresh = state.multipliersFresh == node;
    state.multipliersFresh = -1;
    const QString key = QString::number(node);
    // The row is let go whenever it is written, so the run's cache changes it in place.
    std::optional<NodeRow> held = requireNode(ctx, node);
    const QString tag = held->value(QStringLiteral("Tag")).toString();
    if (tag == QLatin1String("ivd"))
        return std::nullopt;
    // A room's own loads come from its editor, a system's from its editor and the
    // humidification step: neither row is written here.
    if (tag == QLatin1String("room") || tag == QLatin1String("system")) {
        if (!ctx.RecalcAllFlag)
            ctx.ui().setCurrentLoads(0, 0, 0);
        return std::nullopt;
    }

    const double htd = GetHTD(ctx, state, key);
    ctx.CurrentDesignHour = GetDesignTime(ctx, key);
    // A flagged item's stored multipliers may no longer hold (the design conditions changed, or
    // they could not be looked up last time): they are looked up again before any load is taken
    // from them, so that no path clears the flag with a figure from the old ones.
    const QVariant flag = held->value(QStringLiteral("reCalculate"));
    const bool flagged = !flag.isNull() && BoolOf(flag);
    if (isConstruction(tag) && !multipliersFresh
        && (tag == QLatin1String("window") || tag == QLatin1String("ceiling") || flagged)) {
        held.reset();
        GetDBData(ctx, state, key);
        held = requireNode(ctx, node);
    }

    const NodeRow& row = *held;
    const double c = coolingMultiplier(row, tag);
    const double cNorth = num(row, "CLGHTMNorth");
    const double hm = heatingMultiplier(ctx, state, row, tag, htd, key);
    double area = 0;
    double slm = 0;
    OverhangShade shade;
    RowUpdate update;

    if (tag == QLatin1String("ceiling")) {
        const double openings = SumOpeningArea(ctx, key);
        // Skylights larger than the ceiling leave no ceiling, not a negative one.
        const double plan = std::max(0.0, num(row, "Width") * num(row, "Length") - openings);
        const double rise = num(row, "rise");
        const double run = num(row, "Run");
        // A pitched ceiling: the plan area less its skylights, turned into the sloped area.
        area = rise != 0 && run != 0 ? RoundTo(plan / std::cos(std::atan(rise / run)), 2) : RoundTo(plan, 2);
        update.set(QStringLiteral("NetArea"), area);
        update.set(QStringLiteral("SesWindowArea"), openings);
    } else if (tag == QLatin1String("wall")) {
        area = wallNetArea(row, SumOpeningArea(ctx, key));
        update.set(QStringLiteral("NetArea"), area);
    } else if (tag == QLatin1String("door")) {
        area = elementArea(row, tag);
        CalcWallLoad(ctx, state, row.value(QStringLiteral("Parent")).toString());
    } else if (tag == QLatin1String("skylight")) {
        area = elementArea(row, tag);
        judgedOne(ctx, state, row.value(QStringLiteral("Parent")).toInt(), false);
        update.set(QStringLiteral("SesWindowArea"), area);
    } else if (tag == QLatin1String("floor")) {
        area = elementArea(row, tag);
    } else if (tag == QLatin1String("window")) {
        area = elementArea(row, tag);
        CalcWallLoad(ctx, state, row.value(QStringLiteral("Parent")).toString());
        slm = GetSLMHourly(ctx, state, GetLoadMonth(ctx, key), GetExposure(ctx, key), ctx.CurrentDesignHour);
        shade = overhangShade(row, slm);
        update.set(QStringLiteral("Direction"), GetWallDirection(ctx, QStringLiteral("n") + key));
    } else if (tag == QLatin1String("inf")) {
        if (state.CalcHumidification)
            state.CalcHumidification(ctx, QStringLiteral("n") + key);
    }

    held.reset();
    ItemFigures figures{std::move(update), RoundHalfEven(area * hm), 0};
    // With an overhang shadow the sunlit glass carries CLGHTM and the shaded glass the
    // shaded-glass HTM, each rounded to whole Btuh before they are added.
    figures.sensible = slm != 0 ? RoundTo(c * shade.sunlit, 0) + RoundTo(shade.shaded * cNorth, 0) : RoundTo(c * area, 0);
    figures.update.set(QStringLiteral("HeatLoad"), figures.heat);
    figures.update.set(QStringLiteral("CoolLoadSens"), figures.sensible);
    figures.update.set(QStringLiteral("CoolLoadLat"), 0.0);
    figures.update.set(QStringLiteral("reCalculate"), false);
    return figures;
}

// The one judge of an item's loads: computed, or, when anything it needs could not be found,
// stored as uncomputed (StoreUncomputed) with the current item boxes empty. With passUp the
// gatherer around (the recalculation of flagged items) tells the item; otherwise the command
// tells it when it ends.
bool judgedOne(AppContext& ctx, CalcState& state, int node, bool passUp)
{
    std::optional<FailedItem> failed;
    {
        ItemProblems problems(state, passUp);
        const std::optional<ItemFigures> figures = calcOne(ctx, state, node);
        // What the lookup or the calculation could not find leaves the item uncomputed: no
        // figure of its stored multipliers is written, and its flag stays.
        if (problems.empty()) {
            if (figures) {
                figures->update.write(ctx, node);
                if (!ctx.RecalcAllFlag)
                    ctx.ui().setCurrentLoads(figures->heat, figures->sensible, 0);
            }
            state.notices.itemComputed(node);
            return true;
        }
        failed = FailedItem{node, problems.list(), kErrNoCurrentRecord};
    }
    StoreUncomputed(ctx, node);
    if (!ctx.RecalcAllFlag)
        ctx.ui().clearCurrentLoads();
    if (!passUp)
        state.notices.itemFailed(ctx, *failed);
    return false;
}

}  // namespace

void StoreUncomputed(AppContext& ctx, int node)
{
    QueueWorkingRow(ctx, node,
                    {QStringLiteral("HeatLoad"), QStringLiteral("CoolLoadSens"), QStringLiteral("CoolLoadLat"),
                     QStringLiteral("reCalculate")},
                    {0, 0, 0, 1});
}

bool ComputeElementLoad(AppContext& ctx, CalcState& state, const QString& keyOrNumber, bool passUp)
{
    const QString key = keyOrNumber.trimmed();
    if (key == QLatin1String("Text1") || key == QLatin1String("txtID"))
        return true;
    CommandScope command(ctx, state);
    // Inside a calculation run the element's writes wait in the run's cache and the run is
    // the unit of work; on its own the element is one.
    std::optional<Transaction> transaction;
    if (!ctx.runCache)
        transaction.emplace(ctx.DbLoadData);
    const bool computed = judgedOne(ctx, state, NodeNumber(key), passUp);
    if (transaction)
        transaction->commit();
    return computed;
}

void CalcElementLoad(AppContext& ctx, CalcState& state, const QString& keyOrNumber)
{
    ComputeElementLoad(ctx, state, keyOrNumber, false);
}

void CalcWallLoad(AppContext& ctx, CalcState& state, const QString& keyOrNumber)
{
    CommandScope command(ctx, state);
    const int node = NodeNumber(keyOrNumber);
    std::optional<NodeRow> wall = ReadNode(ctx, node);
    if (!wall)
        return;
    const double gross = num(*wall, "Length") * num(*wall, "Height");
    if (gross == 0)
        return;
    const QString key = QString::number(node);
    const double htd = GetHTD(ctx, state, key);
    const double u = num(*wall, "HTGuValue");
    const double net = wallNetArea(*wall, SumOpeningArea(ctx, key));
    const double hm = u * htd;
    RowUpdate update;
    // The same products as the wall's own calculation, in the same order.
    update.set(QStringLiteral("HeatLoad"), RoundHalfEven(net * hm));
    update.set(QStringLiteral("CoolLoadSens"), RoundTo(wallCoolingFactor(*wall, u) * net, 0));
    update.set(QStringLiteral("NetArea"), net);
    wall.reset();
    update.write(ctx, node);
}

std::optional<ElementFactors> LoadFactors(AppContext& ctx, CalcState& state, const QString& keyOrNumber, double netArea)
{
    const std::optional<NodeRow> row = ReadNode(ctx, NodeNumber(keyOrNumber));
    if (!row)
        return std::nullopt;
    const QString tag = row->value(QStringLiteral("Tag")).toString();
    const bool surface = tag == QLatin1String("wall") || tag == QLatin1String("ceiling");
    if (!surface && tag != QLatin1String("floor") && tag != QLatin1String("window") && tag != QLatin1String("door") &&
        tag != QLatin1String("skylight"))
        return std::nullopt;
    ElementFactors factors;
    factors.quantity = surface ? netArea : elementArea(*row, tag);
    factors.heating =
        heatingMultiplier(ctx, state, *row, tag, GetHTD(ctx, state, QString::number(NodeNumber(keyOrNumber))), keyOrNumber);
    factors.cooling = coolingMultiplier(*row, tag);
    return factors;
}

double ShownMultiplier(double factor, double quantity, double load, int decimals, bool halfEven)
{
    constexpr int kMostDecimals = 8;
    auto rounded = [&](double x, int d) { return halfEven ? RoundHalfEven(x, d) : RoundTo(x, d); };
    auto gives = [&](double shown) { return std::abs(shown * quantity - load) <= 0.5 + 1e-9; };
    if (quantity <= 0)
        return rounded(factor, decimals);
    for (int d = decimals; d <= kMostDecimals; ++d) {
        if (gives(rounded(factor, d)))
            return rounded(factor, d);
    }
    // The quantity shown is not the one the load was taken over: the load per unit shown.
    for (int d = decimals; d < kMostDecimals; ++d) {
        if (gives(rounded(load / quantity, d)))
            return rounded(load / quantity, d);
    }
    return rounded(load / quantity, kMostDecimals);
}

int GetWallDirection(AppContext& ctx, const QString& keyOrNumber)
{
    std::optional<NodeRow> row = ReadNode(ctx, NodeNumber(keyOrNumber));
    for (int steps = 0; row && steps <= kMaxNodeId; ++steps) {
        if (row->value(QStringLiteral("Tag")).toString() == QLatin1String("wall"))
            return static_cast<int>(NumberOf(row->value(QStringLiteral("Direction"))));
        if (row->value(QStringLiteral("Parent")).isNull())
            break;
        row = ReadNode(ctx, row->value(QStringLiteral("Parent")).toInt());
    }
    return 0;
}

}  // namespace ombrelta::calc::elements
