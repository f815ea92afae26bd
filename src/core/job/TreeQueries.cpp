#include "job/TreeQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QSet>
#include <QSqlRecord>

#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/NodeIds.h"
#include "job/RunCache.h"
#include "job/TreeCommand.h"

namespace ombrelta::store {

namespace {

constexpr long kErrInvalidUseOfNull = 94;

bool workingJobIsEmpty(AppContext& ctx)
{
    if (ctx.runCache)
        return ctx.runCache->jobIsEmpty();
    return ctx.DbLoadData.scalar(QStringLiteral("SELECT 1 FROM Nodes WHERE job = ? LIMIT 1"), {workingJob()}).isNull();
}

// The columns these queries read of a row: the tree links and the system's settings. A row of
// Nodes has well over a hundred columns, and reading them all on every step of a walk is what
// would make a recalculation slow.
std::optional<NodeRow> workingRow(AppContext& ctx, int node)
{
    static const SharedColumns columns = makeColumns(
        {QStringLiteral("Node"), QStringLiteral("Parent"), QStringLiteral("Tag"), QStringLiteral("Direction"),
         QStringLiteral("timeofday"), QStringLiteral("LoadMonth"), QStringLiteral("VAV"), QStringLiteral("htgsupplytemp"),
         QStringLiteral("ClgSupplyTemp"), QStringLiteral("systemcfm")});
    return WorkingRow(ctx, node, columns);
}

// The upward walk over Parent links towards the first row tagged `tag` (compared exactly).
// Ends on that row, on the building root, or where a row is missing (nullopt then, as on a
// parent loop in a malformed job).
std::optional<NodeRow> walkUp(AppContext& ctx, int node, const QString& tag)
{
    QSet<int> seen;
    std::optional<NodeRow> row = workingRow(ctx, node);
    while (row && row->value(QStringLiteral("Tag")).toString() != tag) {
        const QVariant parent = row->value(QStringLiteral("Parent"));
        if (parent.isNull())
            break;
        seen.insert(row->value(QStringLiteral("Node")).toInt());
        if (seen.contains(parent.toInt()))
            return std::nullopt;
        row = workingRow(ctx, parent.toInt());
    }
    return row;
}

// walkUp through the run's cache: every item passed on the way keeps where its own walk ends,
// so a run follows each link once. An item's walk ends where its parent's does unless the item
// is tagged so, is the building root, or its parent is met again (a loop: nowhere).
std::optional<NodeRow> cachedWalkUp(AppContext& ctx, RunCache::Derived kind, int node, const QString& tag)
{
    RunCache& cache = *ctx.runCache;
    std::vector<int> path;
    int end = -1;
    for (int current = node;;) {
        if (const std::optional<int> known = cache.derived(kind, current)) {
            end = *known;
            break;
        }
        const std::optional<NodeRow> row = workingRow(ctx, current);
        if (!row)
            break;
        path.push_back(current);
        if (row->value(QStringLiteral("Tag")).toString() == tag) {
            end = current;
            break;
        }
        const QVariant parent = row->value(QStringLiteral("Parent"));
        if (parent.isNull()) {
            end = current;
            break;
        }
        current = parent.toInt();
        if (std::find(path.begin(), path.end(), current) != path.end())
            break;
    }
    for (int passed : path)
        cache.keepDerived(kind, passed, end);
    return end < 0 ? std::nullopt : workingRow(ctx, end);
}

// A whole number, an exact half going to the even neighbour, within [low, high].
int wholeNumber(double value, double low, double high)
{
    const double whole = RoundHalfEven(value, 0);
    if (!std::isfinite(whole) || whole < low || whole > high)
        throw RuntimeError(kErrOverflow, QStringLiteral("Overflow"), QStringLiteral("Ombrelta"));
    return static_cast<int>(whole);
}

// A stored value read as a number: an empty value reads 0, text through its leading number.
int readAsNumber(const QVariant& value, bool sixteenBit = true)
{
    const double limit = sixteenBit ? 32767.0 : std::numeric_limits<int>::max();
    return wholeNumber(NumberOf(value), sixteenBit ? -32768.0 : -limit, limit);
}

// A stored value converted directly: an empty value cannot be.
int convertDirectly(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        throw RuntimeError(kErrInvalidUseOfNull, QStringLiteral("Invalid use of Null"), QStringLiteral("Ombrelta"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw RuntimeError(13, QStringLiteral("Type mismatch"), QStringLiteral("Ombrelta"));
    return wholeNumber(number, -32768.0, 32767.0);
}

std::optional<NodeRow> systemRow(AppContext& ctx, const QString& item)
{
    return workingRow(ctx, GetSystemID(ctx, item));
}

const QString kExposureCodes[] = {QStringLiteral("n"),  QStringLiteral("ne"), QStringLiteral("e"),
                                  QStringLiteral("se"), QStringLiteral("s"),  QStringLiteral("sw"),
                                  QStringLiteral("w"),  QStringLiteral("nw")};

// The row the walk from the item towards its wall ends on; where it ends is kept for the run.
std::optional<NodeRow> wallWalk(AppContext& ctx, int node)
{
    if (!ctx.runCache)
        return walkUp(ctx, node, QStringLiteral("wall"));
    return cachedWalkUp(ctx, RunCache::Derived::WallWalkEnd, node, QStringLiteral("wall"));
}

QString exposure(AppContext& ctx, const QString& item, const QString& noDirection)
{
    if (workingJobIsEmpty(ctx))
        return QString();
    const std::optional<NodeRow> wall = wallWalk(ctx, itemNumber(item));
    if (!wall || wall->value(QStringLiteral("Tag")).toString() != QLatin1String("wall"))
        return QStringLiteral("err");
    const QVariant direction = wall->value(QStringLiteral("Direction"));
    const double d = NumberOf(direction);
    if (direction.isNull() || d != std::floor(d) || d < 0 || d > 7)
        return noDirection;
    return kExposureCodes[static_cast<int>(d)];
}

void dropLeadingN(QString& item)
{
    item = NodeNumberText(item);
}

}  // namespace

int GetSystemID(AppContext& ctx, const QString& item)
{
    return KeptForRun(ctx, RunCache::Derived::SystemId, item, [&] {
        if (workingJobIsEmpty(ctx))
            return 0;
        const int node = itemNumber(item);
        const std::optional<NodeRow> row = ctx.runCache
            ? cachedWalkUp(ctx, RunCache::Derived::SystemWalkEnd, node, QStringLiteral("system"))
            : walkUp(ctx, node, QStringLiteral("system"));
        if (!row || row->value(QStringLiteral("Tag")).toString() != QLatin1String("system"))
            return 0;
        return row->value(QStringLiteral("Node")).toInt();
    });
}

int GetRoomID(AppContext& ctx, const QString& item)
{
    return KeptForRun(ctx, RunCache::Derived::RoomId, item, [&] {
        if (workingJobIsEmpty(ctx))
            return 0;
        const int node = itemNumber(item);
        const std::optional<NodeRow> own = workingRow(ctx, node);
        if (!own)
            return 0;
        static const QStringList elements{QStringLiteral("wall"),    QStringLiteral("window"),   QStringLiteral("door"),
                                          QStringLiteral("ceiling"), QStringLiteral("skylight"), QStringLiteral("floor")};
        if (!elements.contains(own->value(QStringLiteral("Tag")).toString()))
            return node;
        const std::optional<NodeRow> room = ctx.runCache
            ? cachedWalkUp(ctx, RunCache::Derived::RoomWalkEnd, node, QStringLiteral("room"))
            : walkUp(ctx, node, QStringLiteral("room"));
        if (!room || room->value(QStringLiteral("Tag")).toString() != QLatin1String("room"))
            return 0;
        return room->value(QStringLiteral("Node")).toInt();
    });
}

int GetInfNodeID(AppContext& ctx, const QString& item)
{
    const QVariant node = ctx.DbLoadData.scalar(
        QStringLiteral("SELECT Node FROM Nodes WHERE job = ? AND Tag = 'inf' AND Parent = ? ORDER BY rowid LIMIT 1"),
        {workingJob(), GetSystemID(ctx, item)});
    return node.isNull() ? 0 : node.toInt();
}

// What the system row gives is kept for the run under the system, which every item of the
// system shares, so the row is read once however many items ask.
int GetLoadMonth(AppContext& ctx, const QString& item)
{
    const int system = GetSystemID(ctx, item);
    return KeptForRun(ctx, RunCache::Derived::LoadMonth, system, [&] {
        const std::optional<NodeRow> row = workingRow(ctx, system);
        return row ? readAsNumber(row->value(QStringLiteral("LoadMonth"))) : 0;
    });
}

int GetDesignTime(AppContext& ctx, const QString& item)
{
    const int system = GetSystemID(ctx, item);
    return KeptForRun(ctx, RunCache::Derived::DesignTime, system, [&] {
        const std::optional<NodeRow> row = workingRow(ctx, system);
        const int own = row ? readAsNumber(row->value(QStringLiteral("timeofday"))) : 0;
        if (own != 0)
            return own;
        const std::optional<QSqlRecord> defaults = CachedFirstRecord(
            ctx, ctx.DbSettings, QStringLiteral("SELECT DesignTime FROM defaults ORDER BY rowid LIMIT 1"));
        return defaults ? convertDirectly(defaults->value(0)) : 0;
    });
}

int GetSystemVAV(AppContext& ctx, const QString& item)
{
    const std::optional<NodeRow> row = systemRow(ctx, item);
    if (!row)
        return 0;
    // A system stored without an air-volume type is constant volume, as its editor shows it.
    const QVariant vav = row->value(QStringLiteral("VAV"));
    return TextOf(vav).trimmed().isEmpty() ? 0 : convertDirectly(vav);
}

int GetHtgSupplyTemp(AppContext& ctx, const QString& item)
{
    const std::optional<NodeRow> row = systemRow(ctx, item);
    return row ? convertDirectly(row->value(QStringLiteral("htgsupplytemp"))) : 0;
}

int GetClgSupplyTemp(AppContext& ctx, const QString& item)
{
    const std::optional<NodeRow> row = systemRow(ctx, item);
    if (!row)
        return 0;
    const QVariant value = row->value(QStringLiteral("ClgSupplyTemp"));
    if (value.isNull() || TextOf(value).isEmpty()) {
        WriteWorkingRow(ctx, row->value(QStringLiteral("Node")).toInt(), {QStringLiteral("ClgSupplyTemp")}, {-999});
        return -999;
    }
    return convertDirectly(value);
}

int GetSystemCFM(AppContext& ctx, const QString& item)
{
    const std::optional<NodeRow> row = systemRow(ctx, item);
    return row ? readAsNumber(row->value(QStringLiteral("systemcfm")), false) : 0;
}

QString GetExposure(AppContext& ctx, const QString& item)
{
    return exposure(ctx, item, QString());
}

QString GetExposure(AppContext& ctx, QString& item)
{
    const QString result = exposure(ctx, item, QString());
    if (!workingJobIsEmpty(ctx))
        dropLeadingN(item);
    return result;
}

QString GetExposureReopen(AppContext& ctx, const QString& item)
{
    return exposure(ctx, item, QStringLiteral("w"));
}

double SumOpeningArea(AppContext& ctx, const QString& item)
{
    double sum = 0;
    if (ctx.runCache) {
        static const SharedColumns size = makeColumns({QStringLiteral("Width"), QStringLiteral("Height")});
        for (int child : ctx.runCache->children(itemNumber(item))) {
            if (const std::optional<NodeRow> row = WorkingRow(ctx, child, size))
                sum += NumberOf(row->value(QStringLiteral("Width"))) * NumberOf(row->value(QStringLiteral("Height")));
        }
        return sum;
    }
    for (const QSqlRecord& row :
         ctx.DbLoadData.records(QStringLiteral("SELECT Width, Height FROM Nodes WHERE job = ? AND Parent = ? ORDER BY rowid"),
                                {workingJob(), itemNumber(item)}))
        sum += NumberOf(row.value(0)) * NumberOf(row.value(1));
    return sum;
}

double SumOpeningArea(AppContext& ctx, QString& item)
{
    dropLeadingN(item);
    return SumOpeningArea(ctx, static_cast<const QString&>(item));
}

double OpeningHostArea(const QSqlRecord& row)
{
    const QString tag = TextOf(row.value(QStringLiteral("Tag")));
    if (tag == QLatin1String("wall"))
        return NumberOf(row.value(QStringLiteral("Length"))) * NumberOf(row.value(QStringLiteral("Height")));
    if (tag == QLatin1String("ceiling"))
        return NumberOf(row.value(QStringLiteral("Width"))) * NumberOf(row.value(QStringLiteral("Length")));
    return 0;
}

bool OpeningsExceedHost(double openings, double hostArea)
{
    if (!(hostArea > 0))
        return false;
    // Sizes past what the rounding holds (a job file written elsewhere) compare as they are.
    if (!Roundable(openings, 2) || !Roundable(hostArea, 2))
        return openings > hostArea;
    return RoundTo(openings, 2) > RoundTo(hostArea, 2);
}

std::vector<OpeningSize> OpeningSizes(AppContext& ctx, int host)
{
    std::vector<OpeningSize> sizes;
    for (const QSqlRecord& row : ctx.DbLoadData.records(
             QStringLiteral("SELECT Node, Width, Height FROM Nodes WHERE job = ? AND Parent = ? ORDER BY rowid"), {workingJob(), host}))
        sizes.push_back({static_cast<int>(NumberOf(row.value(0))), NumberOf(row.value(1)), NumberOf(row.value(2))});
    return sizes;
}

QString OpeningsFitRefusal(const QString& hostTag, double first, double second, const std::vector<OpeningSize>& openings)
{
    const bool wall = hostTag == QLatin1String("wall");
    if (!wall && hostTag != QLatin1String("ceiling"))
        return QString();
    const auto past = [](double size, double bound) {
        return bound > 0 && (Roundable(size, 2) && Roundable(bound, 2) ? RoundTo(size, 2) > RoundTo(bound, 2) : size > bound);
    };
    const auto text = [](double x) { return QString::number(RoundTo(x, 2), 'g', 15); };
    double total = 0;
    for (const OpeningSize& o : openings)
        total += o.width * o.height;
    const double area = first * second;
    if (OpeningsExceedHost(total, area))
        return wall ? QStringLiteral("The windows and doors of this wall would add up to %1 sq ft, more than the wall's gross "
                                     "area of %2 sq ft.")
                          .arg(text(total), text(area))
                    : QStringLiteral("The skylights of this ceiling would add up to %1 sq ft, more than the ceiling's area of "
                                     "%2 sq ft.")
                          .arg(text(total), text(area));
    for (const OpeningSize& o : openings) {
        if (wall && past(o.width, first))
            return QStringLiteral("A window or door of this wall would be %1 ft wide, wider than the wall's length of %2 ft.")
                .arg(text(o.width), text(first));
        if (wall && past(o.height, second))
            return QStringLiteral("A window or door of this wall would be %1 ft high, higher than the wall's height of %2 ft.")
                .arg(text(o.height), text(second));
    }
    return QString();
}

QString GetParentID(AppContext& ctx, const QString& key)
{
    return trapped<QString>(ctx, QStringLiteral("modMain"), QStringLiteral("GetParentID()"), QString(), [&] {
        if (!TreeNodeExists(ctx, key))
            return QString();
        const QString parent = ctx.jobTree().parentKey(key);
        if (parent.isEmpty())
            throw noItemError();
        return parent.mid(1);
    });
}

bool TreeNodeExists(AppContext& ctx, const QString& key, const ItemTree* items)
{
    return (items ? *items : ctx.jobTree()).contains(key);
}

QString RootNode(AppContext& ctx, const QString& key)
{
    return trapped<QString>(ctx, QStringLiteral("modMain"), QStringLiteral("RootNode()"), QString(),
                            [&] { return topLevelOf(ctx.jobTree(), key); });
}

QString CurRootNode(AppContext& ctx)
{
    const QString selected = ctx.jobTree().selectedKey();
    return selected.isEmpty() ? QString() : RootNode(ctx, selected);
}

QString RootSystem(AppContext& ctx, const QString& key)
{
    if (key.isEmpty())
        return QString();
    return trapped<QString>(ctx, QStringLiteral("modMain"), QStringLiteral("RootSystem()"), QString(),
                            [&] { return ancestorTagged(ctx.jobTree(), key, QStringLiteral("system")); });
}

QString CurSystem(AppContext& ctx)
{
    return RootSystem(ctx, ctx.jobTree().selectedKey());
}

void SortHouse(AppContext& ctx)
{
    trap(ctx, QStringLiteral("modMain"), QStringLiteral("SortHouse()"), [&] {
        const QString root = CurRootNode(ctx);
        if (root.isEmpty())
            throw noItemError();
        ctx.jobTree().setSorted(root, true);
    });
}

QString SortSystem(AppContext& ctx, const QString& systemKey)
{
    const QString system = systemKey.isEmpty() ? CurSystem(ctx) : systemKey;
    if (system.isEmpty())
        return system;
    trap(ctx, QStringLiteral("modMain"), QStringLiteral("SortSystem()"), [&] { sortSystemChildren(ctx.jobTree(), system); });
    return system;
}

}  // namespace ombrelta::store
