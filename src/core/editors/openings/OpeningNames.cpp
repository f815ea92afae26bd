#include "editors/openings/OpeningNames.h"

#include <QRegularExpression>

#include "editors/openings/OpeningPresets.h"

namespace ombrelta::editors::openings {

QString SizedName(const QString& name, const QString& width, const QString& height)
{
    // What a size box can hold: digits and a point, no exponent (NumberText), and while a
    // number is being typed, a lone sign ("-" or "-."); a negative size is refused before it
    // is named, so "Rear--3x7" is "Rear-" of 3 by 7.
    static const QRegularExpression sizeSuffix(QStringLiteral("-(-\\.?|[0-9.]*)x(-\\.?|[0-9.]*)\\z"));
    QString stem = name;
    stem.remove(sizeSuffix);
    return WithSize(stem, width, height);
}

QString WithSize(const QString& name, const QString& width, const QString& height)
{
    return name + QLatin1Char('-') + width + QLatin1Char('x') + height;
}

QString LengthText(const QVariant& feet, store::MeasureUnit unit)
{
    return NumberText(store::FromFeet(store::NumberOf(feet), unit));
}

}  // namespace ombrelta::editors::openings
