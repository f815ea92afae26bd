#include "job/BlowerHeat.h"

#include "store/Helpers.h"

namespace ombrelta::editors::job {

namespace {

// Btuh per unit of motor rating, by the unit's exact text.
std::optional<double> unitFactor(const QString& units)
{
    if (units == QLatin1String("Watts"))
        return 3.413;
    if (units == QLatin1String("Kilowatts"))
        return 3413;
    if (units == QLatin1String("HP"))
        return 3600;
    return std::nullopt;
}

}  // namespace

std::optional<double> BlowerHeat(int mode, double rating, const QString& units)
{
    if (mode == 0)
        return 0.0;
    if (mode == 1)
        return 1707.0;
    if (mode != 2)
        return std::nullopt;
    if (const std::optional<double> factor = unitFactor(units))
        return rating * *factor;
    return std::nullopt;
}

QString ConvertedMotorRating(const QString& rating, const QString& from, const QString& to)
{
    const std::optional<double> fromFactor = unitFactor(from);
    const std::optional<double> toFactor = unitFactor(to);
    if (rating.trimmed().isEmpty() || !fromFactor || !toFactor)
        return rating;
    return QString::number(store::Val(rating) * *fromFactor / *toFactor, 'g', 15);
}

QString MotorRatingRefusal(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return QStringLiteral("Motor Rating cannot be empty while the motor data is known: the blower heat is worked out "
                              "from it. Please enter the motor's rating, 0 or more.");
    if (store::Val(typed) < 0)
        return store::NegativeMessage(QStringLiteral("Motor Rating"));
    return QString();
}

}  // namespace ombrelta::editors::job
