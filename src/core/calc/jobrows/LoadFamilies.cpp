#include "calc/jobrows/LoadFamilies.h"

#include "calc/elements/ItemQueries.h"

namespace ombrelta::calc::rollup {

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
    // The same partition rule as the element loads: a wall they treat as outside wall is exposed here.
    if (elements::IsPartition(partstd, partwtd) || construction.isNull())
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
