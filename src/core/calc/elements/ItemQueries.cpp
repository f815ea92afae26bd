#include "calc/elements/ItemQueries.h"

#include <array>
#include <cmath>

#include "store/Helpers.h"
#include "store/NodeIds.h"

namespace ombrelta::calc::elements {

using namespace ombrelta::store;

namespace {

constexpr double kNotPartition = -999;

}  // namespace

int NodeNumber(const QString& keyOrNumber)
{
    return NodeNumberText(keyOrNumber.trimmed()).toInt();
}

std::optional<QSqlRecord> ReadNode(AppContext& ctx, int node)
{
    return ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM Nodes WHERE job = ? AND Node = ?"), {workingJob(), node});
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
