#include "calc/jobrows/AreaSums.h"

#include <QSqlRecord>

#include "calc/common/RowQueries.h"
#include "calc/jobrows/LoadFamilies.h"
#include "store/Helpers.h"
#include "store/NodeIds.h"

namespace ombrelta::calc::rollup {

using namespace ombrelta::store;

namespace {

// Rooms and zones directly under an item, in stored order:
// Node, Tag, Type, Width, Length, Height, Direction.
std::vector<QSqlRecord> roomsAndZonesUnder(AppContext& ctx, qint32 parent, bool roomsOnly = false)
{
    return ctx.DbLoadData.records(
        QStringLiteral("SELECT Node, Tag, Type, Width, Length, Height, Direction FROM Nodes "
                       "WHERE job = ? AND Parent = ? AND %1 ORDER BY rowid")
            .arg(roomsOnly ? QStringLiteral("Tag = 'room'") : QStringLiteral("Tag IN ('room', 'zone')")),
        {workingJob(), parent});
}

bool isZone(const QSqlRecord& row)
{
    return TextOf(row.value(1)).compare(QLatin1String("zone"), Qt::CaseInsensitive) == 0;
}

double floorArea(const QSqlRecord& room)
{
    return NumberOf(room.value(3)) * NumberOf(room.value(4));
}

void addRoom(const QSqlRecord& room, ConditionedAreaVolume& sums)
{
    const QString type = TextOf(room.value(2));
    const double area = floorArea(room);
    const double volume = NumberOf(room.value(5)) * NumberOf(room.value(3)) * NumberOf(room.value(4));
    if (IsHeatedSpace(type)) {
        sums.heatedArea += area;
        sums.heatedVolume += volume;
    }
    if (IsCooledSpace(type)) {
        sums.cooledArea += area;
        sums.cooledVolume += volume;
    }
}

void addRoomsOnLevel(AppContext& ctx, qint32 start, qint16 level, double& area, bool heated)
{
    for (const QSqlRecord& row : roomsAndZonesUnder(ctx, start)) {
        if (isZone(row)) {
            addRoomsOnLevel(ctx, row.value(0).toInt(), level, area, heated);
            continue;
        }
        const QVariant direction = row.value(6);
        if (direction.isNull() || NumberOf(direction) != level)
            continue;
        const QString type = TextOf(row.value(2));
        if (heated ? IsHeatedSpace(type) : IsCooledSpace(type))
            area += floorArea(row);
    }
}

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
void addBreakdown(const JobRows& rows, qint32 node, BreakdownSums& heat, BreakdownSums& sens, BreakdownSums& lat)
{
    for (int child : rows.children(node))
        addBreakdown(rows, rows.at(child).node, heat, sens, lat);
    const std::optional<int> index = rows.indexOf(node);
    if (!index)
        return;
    const ItemRow& row = rows.at(*index);
    const int slot = breakdownSlot(row.tag);
    if (slot < 0)
        return;
    const auto s = static_cast<std::size_t>(slot);
    heat[s] += row.own.heat;
    sens[s] += row.own.sens;
    lat[s] += row.own.lat;
}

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

void SumConditionedAreaVolume(AppContext& ctx, const QString& systemKey, ConditionedAreaVolume& sums)
{
    for (const QSqlRecord& row : roomsAndZonesUnder(ctx, NodeNumber(systemKey))) {
        if (!isZone(row)) {
            addRoom(row, sums);
            continue;
        }
        for (const QSqlRecord& room : roomsAndZonesUnder(ctx, row.value(0).toInt(), true))
            addRoom(room, sums);
    }
}

void SumRoomAreaByDirection(AppContext& ctx, const QString& key, qint16 level, double& area, bool heated,
                            bool wholeSystem)
{
    qint32 start = NodeNumber(key);
    if (wholeSystem) {
        area = 0;
        const std::optional<qint32> system = ContainingSystem(ctx.DbLoadData, start);
        if (!system)
            return;
        start = *system;
    }
    addRoomsOnLevel(ctx, start, level, area, heated);
}

void SumLoadBreakdown(AppContext& ctx, const QString& key, BreakdownSums& heat, BreakdownSums& sens,
                      BreakdownSums& lat, bool wholeSystem)
{
    qint32 start = NodeNumber(key);
    if (wholeSystem) {
        const std::optional<qint32> system = ContainingSystem(ctx.DbLoadData, NodeNumber(key.section(QLatin1Char('-'), 0, 0)));
        if (!system)
            return;
        start = *system;
    }
    addBreakdown(JobRows::load(ctx.DbLoadData, start), start, heat, sens, lat);
}

QString GetSystemName(AppContext& ctx, const QString& key)
{
    const std::optional<qint32> system = ContainingSystem(ctx.DbLoadData, NodeNumber(key));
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

double RadiantFloorHeat(const JobRows& rows, qint32 system)
{
    const std::optional<int> index = rows.indexOf(system);
    if (!index || rows.at(*index).tag != QLatin1String("system"))
        return 0;
    return radiantHeatBelow(rows, system);
}

}  // namespace ombrelta::calc::rollup
