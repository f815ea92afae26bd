#include "job/SupplyAir.h"

#include "store/Database.h"
#include "store/Helpers.h"
#include "store/Schema.h"

namespace ombrelta::store {

namespace {

QString degrees(double value)
{
    return QString::number(value, 'g', 15);
}

// Heating air warmer than the room, cooling air colder.
bool rightSide(SupplyAir air, double supply, double indoor)
{
    return air == SupplyAir::Heating ? supply > indoor : supply < indoor;
}

// The air flows are worked out from the difference in whole degrees, as the CFM report forms
// it: the supply temperature to whole degrees, then its difference from the room's (halves to
// even both times). A supply on the right side by half a degree or so still gives 0.
bool holds(SupplyAir air, double supply, double indoor)
{
    const double whole = RoundHalfEven(supply);
    return RoundHalfEven(air == SupplyAir::Heating ? whole - indoor : indoor - whole) > 0;
}

// Why a pair on the right side does not hold: its difference in whole degrees.
QString tooClose(const QString& first, double firstDegrees, const QString& second, double secondDegrees)
{
    return QStringLiteral("%1 (%2 \u00B0F) is too close to %3 (%4 \u00B0F): the air flows are worked out from their "
                          "difference in whole degrees, and it would be 0.")
        .arg(first, degrees(firstDegrees), second, degrees(secondDegrees));
}

QString supplyName(SupplyAir air, bool capital)
{
    const QString name = air == SupplyAir::Heating ? QStringLiteral("the Heating Supply Air Temperature")
                                                   : QStringLiteral("the Cooling Supply Air Temperature");
    return capital ? QStringLiteral("T") + name.mid(1) : name;
}

QString indoorName(SupplyAir air, bool capital)
{
    const QString name = air == SupplyAir::Heating ? QStringLiteral("the indoor winter design temperature")
                                                   : QStringLiteral("the indoor summer design temperature");
    return capital ? QStringLiteral("T") + name.mid(1) : name;
}

// A temperature of a row: none for no value or an empty text.
std::optional<double> storedDegrees(const QVariant& value)
{
    if (value.isNull() || TextOf(value).trimmed().isEmpty())
        return std::nullopt;
    return NumberOf(value);
}

IndoorDesign indoorOf(const QSqlRecord& row)
{
    return {storedDegrees(row.value(QStringLiteral("idesignwin"))), storedDegrees(row.value(QStringLiteral("idesignsum")))};
}

}  // namespace

IndoorDesign LiveIndoorDesign(const AppContext& ctx)
{
    return {ctx.Customer.indoorWinter, ctx.Customer.indoorSummer};
}

IndoorDesign StoredIndoorDesign(AppContext& ctx)
{
    if (const std::optional<QSqlRecord> customer = ctx.DbLoadData.firstRecord(
            QStringLiteral("SELECT idesignwin, idesignsum FROM Custdata WHERE job = ? LIMIT 1"), {workingJob()}))
        return indoorOf(*customer);
    return DefaultIndoorDesign(ctx);
}

IndoorDesign DefaultIndoorDesign(AppContext& ctx)
{
    if (const std::optional<QSqlRecord> defaults =
            ctx.DbSettings.firstRecord(QStringLiteral("SELECT idesignwin, idesignsum FROM defaults ORDER BY rowid LIMIT 1")))
        return indoorOf(*defaults);
    return {};
}

QString BelowAbsoluteZeroRefusal(const QString& name, double degreesF)
{
    if (!(degreesF < kAbsoluteZero))
        return QString();
    return QStringLiteral("%1 (%2 \u00B0F) is below absolute zero (-459.67 \u00B0F): no air is that cold.").arg(name, degrees(degreesF));
}

QString SupplyTemperatureRefusal(SupplyAir air, double supply, const IndoorDesign& indoor)
{
    if (const QString cold = BelowAbsoluteZeroRefusal(supplyName(air, true), supply); !cold.isEmpty())
        return cold;
    const std::optional<double>& room = air == SupplyAir::Heating ? indoor.winter : indoor.summer;
    if (!room || holds(air, supply, *room))
        return QString();
    if (rightSide(air, supply, *room))
        return tooClose(supplyName(air, true), supply, indoorName(air, false), *room);
    if (air == SupplyAir::Heating)
        return QStringLiteral("The Heating Supply Air Temperature (%1 \u00B0F) must be above the indoor winter design "
                              "temperature (%2 \u00B0F): heating air is supplied warmer than the room.")
            .arg(degrees(supply), degrees(*room));
    return QStringLiteral("The Cooling Supply Air Temperature (%1 \u00B0F) must be below the indoor summer design "
                          "temperature (%2 \u00B0F): cooling air is supplied colder than the room.")
        .arg(degrees(supply), degrees(*room));
}

QString SupplyEntryRefusal(SupplyAir air, const QString& text, const IndoorDesign& indoor)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("%1 cannot be empty: the system's air flow is worked out from it.").arg(supplyName(air, true));
    return SupplyTemperatureRefusal(air, Val(text), indoor);
}

namespace {

// The refusal of an indoor design temperature that puts the supply air of `system` (its
// words, as "system “System 1”") at `supply` degrees F on the wrong side.
QString indoorRefusal(SupplyAir air, double indoor, const QString& system, double supply)
{
    if (rightSide(air, supply, indoor))
        return tooClose(indoorName(air, true), indoor, supplyName(air, false) + QStringLiteral(" of ") + system, supply);
    if (air == SupplyAir::Heating)
        return QStringLiteral("The indoor winter design temperature (%1 \u00B0F) must be below the Heating Supply Air "
                              "Temperature of %2 (%3 \u00B0F): heating air is supplied warmer than the room.")
            .arg(degrees(indoor), system, degrees(supply));
    return QStringLiteral("The indoor summer design temperature (%1 \u00B0F) must be above the Cooling Supply Air "
                          "Temperature of %2 (%3 \u00B0F): cooling air is supplied colder than the room.")
        .arg(degrees(indoor), system, degrees(supply));
}

// A supply temperature a system keeps: none while the SHR gives its cooling difference.
std::optional<double> keptSupply(SupplyAir air, const QVariant& value)
{
    const std::optional<double> supply = storedDegrees(value);
    if (supply && air == SupplyAir::Cooling && *supply == kShrCoolingSupply)
        return std::nullopt;
    return supply;
}

}  // namespace

QString DefaultIndoorTemperatureRefusal(AppContext& ctx, SupplyAir air, double indoor)
{
    const std::optional<QSqlRecord> defaults = ctx.DbSettings.firstRecord(
        QStringLiteral("SELECT htgsupplytemp, ClgSupplyTemp FROM defaults ORDER BY rowid LIMIT 1"));
    if (!defaults)
        return QString();
    const std::optional<double> supply = keptSupply(air, defaults->value(air == SupplyAir::Heating ? 0 : 1));
    if (!supply || holds(air, *supply, indoor))
        return QString();
    return indoorRefusal(air, indoor, QStringLiteral("new systems (Setup, Defaults - System)"), *supply);
}

QString IndoorTemperatureRefusal(AppContext& ctx, SupplyAir air, double indoor)
{
    const QString column = air == SupplyAir::Heating ? QStringLiteral("htgsupplytemp") : QStringLiteral("clgsupplytemp");
    for (const QSqlRecord& system :
         ctx.DbLoadData.records(QStringLiteral("SELECT Name, %1 FROM Nodes WHERE job = ? AND Tag = 'system' ORDER BY Node").arg(column),
                                {workingJob()})) {
        const std::optional<double> supply = keptSupply(air, system.value(1));
        if (supply && !holds(air, *supply, indoor))
            return indoorRefusal(air, indoor, QStringLiteral("system \u201C%1\u201D").arg(TextOf(system.value(0))), *supply);
    }
    return QString();
}

SupplyTemperatures NewSystemSupply(const std::optional<QSqlRecord>& defaults, const IndoorDesign& indoor)
{
    SupplyTemperatures out;
    const auto fromDefaults = [&](const char* column) {
        return defaults ? storedDegrees(defaults->value(QString::fromLatin1(column))) : std::nullopt;
    };
    const std::optional<double> heating = fromDefaults("htgsupplytemp");
    const QString heatingRefusal = heating ? SupplyTemperatureRefusal(SupplyAir::Heating, *heating, indoor) : QString();
    if (heating && heatingRefusal.isEmpty())
        out.heating = *heating;
    else if (SupplyTemperatureRefusal(SupplyAir::Heating, kStartingHeatingSupply, indoor).isEmpty())
        out.heating = kStartingHeatingSupply;
    if (!heatingRefusal.isEmpty()) {
        out.passedOver << heatingRefusal + QLatin1Char(' ')
                              + (out.heating.isNull()
                                     ? QStringLiteral("The system takes no heating supply temperature until one is entered.")
                                     : QStringLiteral("The system takes %1 \u00B0F instead.").arg(degrees(kStartingHeatingSupply)));
    }
    const std::optional<double> cooling = fromDefaults("ClgSupplyTemp");
    const QString coolingRefusal = cooling && *cooling != kShrCoolingSupply
        ? SupplyTemperatureRefusal(SupplyAir::Cooling, *cooling, indoor)
        : QString();
    const bool coolingHolds = cooling && *cooling != kShrCoolingSupply && coolingRefusal.isEmpty();
    out.cooling = coolingHolds ? *cooling : kShrCoolingSupply;
    if (!coolingRefusal.isEmpty())
        out.passedOver << coolingRefusal + QStringLiteral(" The system works its cooling air flow out from the SHR instead.");
    return out;
}

}  // namespace ombrelta::store
