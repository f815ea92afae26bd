#include "job/BlowerHeat.h"

#include "store/Helpers.h"

namespace ombrelta::editors::job {

std::optional<double> BlowerHeat(int mode, double rating, const QString& units)
{
    if (mode == 0)
        return 0.0;
    if (mode == 1)
        return 1707.0;
    if (mode != 2)
        return std::nullopt;
    if (units == QLatin1String("Watts"))
        return rating * 3.413;
    if (units == QLatin1String("Kilowatts"))
        return rating * 3413;
    if (units == QLatin1String("HP"))
        return rating * 3600;
    return std::nullopt;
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
