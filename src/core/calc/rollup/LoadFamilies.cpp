#include "calc/rollup/LoadFamilies.h"

namespace ombrelta::calc::rollup {

namespace {

constexpr double kNotPartition = -999;

bool isNotPartition(const QVariant& value)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    return !value.isNull() && ok && v == kNotPartition;
}

}  // namespace

bool IsHeatedSpace(const QString& spaceType)
{
    return spaceType == QLatin1String("Conditioned Area") || spaceType == QLatin1String("Heated, not Cooled Area");
}

bool IsCooledSpace(const QString& spaceType)
{
    return spaceType == QLatin1String("Conditioned Area") || spaceType == QLatin1String("Cooled, not Heated Area");
}

bool IsExposedWall(const QVariant& partstd, const QVariant& partwtd, const QVariant& construction)
{
    if (!isNotPartition(partstd) || !isNotPartition(partwtd) || construction.isNull())
        return false;
    const QString text = construction.toString();
    const bool basement = text.contains(QLatin1String("Basement Wall"), Qt::CaseSensitive);
    return !basement || text.contains(QLatin1String("Above Grade"), Qt::CaseSensitive);
}

bool IsRadiantFloor(const QString& tag, const QString& floortype)
{
    return tag == QLatin1String("floor") && floortype == QLatin1String("Radiant");
}

}  // namespace ombrelta::calc::rollup
