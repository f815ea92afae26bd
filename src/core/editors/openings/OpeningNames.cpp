#include "editors/openings/OpeningNames.h"

#include "editors/openings/OpeningPresets.h"

namespace ombrelta::editors::openings {

QString SizedName(const QString& name, const QString& width, const QString& height)
{
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    const QString stem = dash < 0 ? name : name.left(dash);
    return stem + QLatin1Char('-') + width + QLatin1Char('x') + height;
}

QString LengthText(const QVariant& feet, store::MeasureUnit unit)
{
    return NumberText(store::FromFeet(store::NumberOf(feet), unit));
}

}  // namespace ombrelta::editors::openings
