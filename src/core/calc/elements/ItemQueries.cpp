#include "calc/elements/ItemQueries.h"

#include <array>
#include <cmath>

#include "store/Helpers.h"
#include "store/NodeIds.h"

namespace ombrelta::calc::elements {

using namespace ombrelta::store;

namespace {

constexpr double kNotPartition = -999;

bool hasRows(AppContext& ctx)
{
    return !ctx.DbLoadData.scalar(QStringLiteral("SELECT 1 FROM Nodes WHERE job = ? LIMIT 1"), {workingJob()}).isNull();
}

// Walks up from the item towards the first row tagged tag (compared exactly). Ends there, on
// the building root, or on the last row found where a parent row is missing.
std::optional<QSqlRecord> walkUp(AppContext& ctx, const QString& keyOrNumber, const QString& tag)
{
    std::optional<QSqlRecord> row = ReadNode(ctx, NodeNumber(keyOrNumber));
    // A malformed job could loop; no tree is deeper than the item numbers it holds.
    for (int steps = 0; row && steps <= kMaxNodeId; ++steps) {
        if (row->value(QStringLiteral("Tag")).toString() == tag || row->value(QStringLiteral("Parent")).isNull())
            break;
        std::optional<QSqlRecord> parent = ReadNode(ctx, row->value(QStringLiteral("Parent")).toInt());
        if (!parent)
            break;
        row = parent;
    }
    return row;
}

QString exposureOf(AppContext& ctx, const QString& keyOrNumber, const QString& noDirection)
{
    if (!hasRows(ctx))
        return QString();
    const std::optional<QSqlRecord> wall = walkUp(ctx, keyOrNumber, QStringLiteral("wall"));
    if (!wall || wall->value(QStringLiteral("Tag")).toString() != QLatin1String("wall"))
        return QStringLiteral("err");
    const QString code = ExposureCode(wall->value(QStringLiteral("Direction")));
    return code.isEmpty() ? noDirection : code;
}

int wholeNumber(const QVariant& value)
{
    return static_cast<int>(RoundHalfEven(NumberOf(value)));
}

}  // namespace

int NodeNumber(const QString& keyOrNumber)
{
    return NodeNumberText(keyOrNumber.trimmed()).toInt();
}

std::optional<QSqlRecord> ReadNode(AppContext& ctx, int node)
{
    return ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM Nodes WHERE job = ? AND Node = ?"), {workingJob(), node});
}

int GetSystemID(AppContext& ctx, const QString& keyOrNumber)
{
    const std::optional<QSqlRecord> row = walkUp(ctx, keyOrNumber, QStringLiteral("system"));
    return row ? row->value(QStringLiteral("Node")).toInt() : 0;
}

int GetRoomID(AppContext& ctx, const QString& keyOrNumber)
{
    static const QStringList elementTags = {QStringLiteral("wall"),    QStringLiteral("window"),  QStringLiteral("door"),
                                            QStringLiteral("ceiling"), QStringLiteral("skylight"), QStringLiteral("floor")};
    const std::optional<QSqlRecord> own = ReadNode(ctx, NodeNumber(keyOrNumber));
    if (!own)
        return 0;
    if (!elementTags.contains(own->value(QStringLiteral("Tag")).toString()))
        return own->value(QStringLiteral("Node")).toInt();
    const std::optional<QSqlRecord> room = walkUp(ctx, keyOrNumber, QStringLiteral("room"));
    return room ? room->value(QStringLiteral("Node")).toInt() : 0;
}

int GetLoadMonth(AppContext& ctx, const QString& keyOrNumber)
{
    const std::optional<QSqlRecord> system = ReadNode(ctx, GetSystemID(ctx, keyOrNumber));
    return system ? wholeNumber(system->value(QStringLiteral("LoadMonth"))) : 0;
}

int GetDesignTime(AppContext& ctx, const QString& keyOrNumber)
{
    const std::optional<QSqlRecord> system = ReadNode(ctx, GetSystemID(ctx, keyOrNumber));
    const int hour = system ? wholeNumber(system->value(QStringLiteral("timeofday"))) : 0;
    if (hour != 0)
        return hour;
    return wholeNumber(ctx.DbSettings.scalar(QStringLiteral("SELECT DesignTime FROM defaults ORDER BY rowid LIMIT 1")));
}

QString GetExposure(AppContext& ctx, const QString& keyOrNumber)
{
    return exposureOf(ctx, keyOrNumber, QString());
}

QString GetExposureReopen(AppContext& ctx, const QString& keyOrNumber)
{
    return exposureOf(ctx, keyOrNumber, QStringLiteral("w"));
}

double SumOpeningArea(AppContext& ctx, const QString& keyOrNumber)
{
    double sum = 0;
    for (const QSqlRecord& child :
         ctx.DbLoadData.records(QStringLiteral("SELECT Width, Height FROM Nodes WHERE job = ? AND Parent = ? ORDER BY rowid"),
                                {workingJob(), NodeNumber(keyOrNumber)}))
        sum += NumberOf(child.value(0)) * NumberOf(child.value(1));
    return sum;
}

bool IsPartition(const QSqlRecord& row)
{
    const QVariant summer = row.value(QStringLiteral("partstd"));
    const QVariant winter = row.value(QStringLiteral("partwtd"));
    if (summer.isNull() || winter.isNull() || TextOf(summer).trimmed().isEmpty() || TextOf(winter).trimmed().isEmpty())
        return false;
    return NumberOf(summer) != kNotPartition && NumberOf(winter) != kNotPartition;
}

QString ExposureCode(const QVariant& direction)
{
    static const std::array<const char*, 8> codes = {"n", "ne", "e", "se", "s", "sw", "w", "nw"};
    bool ok = false;
    const double d = TextOf(direction).trimmed().toDouble(&ok);
    if (!ok || d != std::floor(d) || d < 0 || d > 7)
        return QString();
    return QString::fromLatin1(codes[static_cast<std::size_t>(d)]);
}

}  // namespace ombrelta::calc::elements
