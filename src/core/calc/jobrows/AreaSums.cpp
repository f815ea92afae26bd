/*
 * Adds up floor areas, volumes and loads over the items below a system, zone or room of the
 * working job. The area sums walk rooms and zones level by level, from the run's cached rows or
 * the database, and pick rooms by their space type. The load sums walk the whole tree in rows
 * already loaded, taking each row's own figures so that nothing is counted twice. Results are
 * mostly added to totals the caller passes in, so the caller must start those at zero.
 */
#include "calc/jobrows/AreaSums.h"

#include <QSqlRecord>

#include "calc/common/RowQueries.h"
#include "calc/jobrows/LoadFamilies.h"
#include "store/Helpers.h"
#include "job/NodeIds.h"
#include "job/RunCache.h"

namespace ombrelta::calc::rollup {

using namespace ombrelta::store;

namespace {

// A room or zone directly under an item, with what the sums read of it.
struct Space {
    qint32 node = 0;
    bool zone = false;
    QString type;
    QVariant width;
    QVariant length;
    QVariant height;
    // Holds a room's level number for the sums by level; kept as a variant so that a room with
    // none stored stays distinct from level 0.
    QVariant direction;
};

// Rooms and zones directly under an item, in stored order: from the run's cached rows while a
// run is under way, else read now.
std::vector<Space> roomsAndZonesUnder(AppContext& ctx, qint32 parent, bool roomsOnly = false)
{
    std::vector<Space> spaces;
    // True for a zone, false for a room, no value for any other tag, which the cached walk then
    // leaves out. With roomsOnly a zone counts as any other tag.
    const auto kind = [&](const QString& tag) -> std::optional<bool> {
        if (tag.compare(QLatin1String("room"), Qt::CaseInsensitive) == 0)
            return false;
        if (!roomsOnly && tag.compare(QLatin1String("zone"), Qt::CaseInsensitive) == 0)
            return true;
        return std::nullopt;
    };
    if (RunCache* cache = ctx.runCache) {
        static const SharedColumns read = makeColumns({QStringLiteral("Tag"), QStringLiteral("Type"), QStringLiteral("Width"),
                                                       QStringLiteral("Length"), QStringLiteral("Height"),
                                                       QStringLiteral("Direction")});
        // The columns must be in the cache before their positions are looked up below.
        cache->require(read);
        // Position in the cached row of each name in read, in the same order, so at[0] is Tag and
        // at[5] is Direction. A column added to read needs a larger array and its own index here.
        std::array<int, 6> at{};
        for (int i = 0; i < read->size(); ++i)
            at[static_cast<std::size_t>(i)] = cache->columns().indexOf(read->names()[i]);
        for (int child : cache->children(parent)) {
            const NodeRow& row = *cache->find(child);
            const std::optional<bool> zone = kind(TextOf(row.at(at[0])));
            if (!zone)
                continue;
            spaces.push_back({child, *zone, TextOf(row.at(at[1])), row.at(at[2]), row.at(at[3]), row.at(at[4]), row.at(at[5])});
        }
        return spaces;
    }
    for (const QSqlRecord& row : ctx.DbLoadData.records(
             QStringLiteral("SELECT Node, Tag, Type, Width, Length, Height, Direction FROM Nodes "
                            "WHERE job = ? AND Parent = ? AND %1 ORDER BY rowid")
                 .arg(roomsOnly ? QStringLiteral("Tag = 'room'") : QStringLiteral("Tag IN ('room', 'zone')")),
             {workingJob(), parent})) {
        spaces.push_back({row.value(0).toInt(), kind(TextOf(row.value(1))).value_or(false), TextOf(row.value(2)),
                          row.value(3), row.value(4), row.value(5), row.value(6)});
    }
    return spaces;
}

double floorArea(const Space& room)
{
    return NumberOf(room.width) * NumberOf(room.length);
}

void addRoom(const Space& room, ConditionedAreaVolume& sums)
{
    const double area = floorArea(room);
    const double volume = NumberOf(room.height) * NumberOf(room.width) * NumberOf(room.length);
    // Two separate tests, as a room both heated and cooled counts in both pairs of sums: 10 by 12
    // by 8 high adds 120 to each area and 960 to each volume.
    if (IsHeatedSpace(room.type)) {
        sums.heatedArea += area;
        sums.heatedVolume += volume;
    }
    if (IsCooledSpace(room.type)) {
        sums.cooledArea += area;
        sums.cooledVolume += volume;
    }
}

// Zones are followed to any depth, and a zone's own Direction is not looked at.
void addRoomsOnLevel(AppContext& ctx, qint32 start, qint16 level, double& area, bool heated)
{
    for (const Space& space : roomsAndZonesUnder(ctx, start)) {
        if (space.zone) {
            addRoomsOnLevel(ctx, space.node, level, area, heated);
            continue;
        }
        // A room with no level stored belongs to no level, not even 0.
        if (space.direction.isNull() || NumberOf(space.direction) != level)
            continue;
        if (heated ? IsHeatedSpace(space.type) : IsCooledSpace(space.type))
            area += floorArea(space);
    }
}

// The order of the tags fixes which element of BreakdownSums each kind is added to, from room at 0
// to floor at 6. Other tags, such as system and zone, give -1 and add nothing themselves, though
// the items below them still count.
int breakdownSlot(const QString& tag)
{
    static const char* const tags[kBreakdownSlots] = {"room", "wall", "window", "door", "ceiling", "skylight", "floor"};
    for (int slot = 0; slot < kBreakdownSlots; ++slot) {
        if (tag == QLatin1String(tags[slot]))
            return slot;
    }
    return -1;
}

// Children before the item itself.
template <typename Rows>
void addBreakdown(const Rows& rows, qint32 node, BreakdownSums& heat, BreakdownSums& sens, BreakdownSums& lat)
{
    // The children come as indexes into rows, while the recursion takes node numbers, hence the
    // step through rows.at(child).node.
    for (int child : rows.children(node))
        addBreakdown(rows, rows.at(child).node, heat, sens, lat);
    const std::optional<int> index = rows.indexOf(node);
    if (!index)
        return;
    const auto& row = rows.at(*index);
    const int slot = breakdownSlot(row.tag);
    if (slot < 0)
        return;
    const auto s = static_cast<std::size_t>(slot);
    heat[s] += row.own.heat;
    sens[s] += row.own.sens;
    lat[s] += row.own.lat;
}

// The starting item itself is not counted. The walk goes on below a radiant floor too, so flagged
// items under it add their own heat.
double radiantHeatBelow(const JobRows& rows, qint32 node)
{
    double heat = 0;
    for (int child : rows.children(node)) {
        const ItemRow& row = rows.at(child);
        if (row.radiantFloor)
            heat += row.own.heat;
        heat += radiantHeatBelow(rows, row.node);
    }
    return heat;
}

}  // namespace

// The running total is rounded to a whole number at each step, halves to even, so it can differ
// from the rounded exact sum: 100 plus 50.5 gives 150, and another 50.5 gives 200, not 201.
double AddToPrintedArea(double printed, double roomArea)
{
    return RoundHalfEven(printed + roomArea, 0);
}

void SumConditionedAreaVolume(AppContext& ctx, const QString& systemKey, ConditionedAreaVolume& sums)
{
    for (const Space& space : roomsAndZonesUnder(ctx, NodeNumber(systemKey))) {
        if (!space.zone) {
            addRoom(space, sums);
            continue;
        }
        // Only rooms directly in the zone are taken; a zone inside a zone is not entered here,
        // unlike in addRoomsOnLevel.
        for (const Space& room : roomsAndZonesUnder(ctx, space.node, true))
            addRoom(room, sums);
    }
}

// With wholeSystem the area restarts at 0 and covers the system that holds the item, staying 0
// when there is none. Without it, the rooms below the item are added to the area passed in.
void SumRoomAreaByDirection(AppContext& ctx, const QString& key, qint16 level, double& area, bool heated,
                            bool wholeSystem)
{
    qint32 start = NodeNumber(key);
    if (wholeSystem) {
        area = 0;
        const std::optional<qint32> system = ContainingSystem(ctx, start);
        if (!system)
            return;
        start = *system;
    }
    addRoomsOnLevel(ctx, start, level, area, heated);
}

namespace {

// Where a breakdown's sums start: the item, or with wholeSystem its system; none outside one.
std::optional<qint32> breakdownStart(AppContext& ctx, const QString& key, bool wholeSystem)
{
    if (!wholeSystem)
        return NodeNumber(key);
    // Only the part of the key before its first hyphen names the item, so "n12-3" is looked up as
    // "n12".
    return ContainingSystem(ctx, NodeNumber(key.section(QLatin1Char('-'), 0, 0)));
}

}  // namespace

// Loads the rows from the start item down for this one call; the overloads below take rows the
// caller already has, which with wholeSystem must cover the containing system and not just the
// item. An item outside a system leaves the sums as they were.
void SumLoadBreakdown(AppContext& ctx, const QString& key, BreakdownSums& heat, BreakdownSums& sens,
                      BreakdownSums& lat, bool wholeSystem)
{
    if (const std::optional<qint32> start = breakdownStart(ctx, key, wholeSystem))
        addBreakdown(JobRows::load(ctx.DbLoadData, *start), *start, heat, sens, lat);
}

void SumLoadBreakdown(AppContext& ctx, const JobRows& rows, const QString& key, BreakdownSums& heat,
                      BreakdownSums& sens, BreakdownSums& lat, bool wholeSystem)
{
    if (const std::optional<qint32> start = breakdownStart(ctx, key, wholeSystem))
        addBreakdown(rows, *start, heat, sens, lat);
}

void SumLoadBreakdown(AppContext& ctx, const OwnLoadRows& rows, const QString& key, BreakdownSums& heat,
                      BreakdownSums& sens, BreakdownSums& lat, bool wholeSystem)
{
    if (const std::optional<qint32> start = breakdownStart(ctx, key, wholeSystem))
        addBreakdown(rows, *start, heat, sens, lat);
}

QString GetSystemName(AppContext& ctx, const QString& key)
{
    const std::optional<qint32> system = ContainingSystem(ctx, NodeNumber(key));
    if (!system)
        return QString();
    return TextOf(ctx.DbLoadData.scalar(QStringLiteral("SELECT Name FROM Nodes WHERE job = ? AND Node = ?"),
                                        {workingJob(), *system}));
}

double RadiantFloorHeat(AppContext& ctx, const QString& systemNumber)
{
    const qint32 system = NodeNumber(systemNumber);
    return RadiantFloorHeat(JobRows::load(ctx.DbLoadData, system), system);
}

// Gives 0 when the item is not among the rows or is not a system, so a zone or room number yields
// no heat even if it has radiant floors below it.
double RadiantFloorHeat(const JobRows& rows, qint32 system)
{
    const std::optional<int> index = rows.indexOf(system);
    if (!index || rows.at(*index).tag != QLatin1String("system"))
        return 0;
    return radiantHeatBelow(rows, system);
}

}  // namespace ombrelta::calc::rollup
