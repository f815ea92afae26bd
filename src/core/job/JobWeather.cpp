/*
 * Works out which weather city a job uses and where its six figures come from: the weather table,
 * or the copy in the job's own Custdata row. The row is read first for the state and city, then a
 * mark in it decides whether the table is asked at all; the copy is also the fallback when the
 * table has no match. Reading and writing the copy share one column order, so a figure is
 * identified by its position, 0 to 5. Nothing is written here: the column and value pairs go back
 * to the caller.
 */
#include "job/JobWeather.h"

#include "store/Helpers.h"
#include "store/Schema.h"

namespace ombrelta::store {

namespace {

// The weather table's column of each kept figure, in the order of KeptCityColumns.
const char* const kWeatherColumns[6] = {"Elevation", "Latitude", "Range", "grains45", "grains50", "grains55"};

bool blank(const QVariant& value)
{
    return value.isNull() || TextOf(value).trimmed().isEmpty();
}

}  // namespace

const QStringList& KeptCityColumns()
{
    static const QStringList columns{QStringLiteral("BinElevation"), QStringLiteral("BinLatitude"),
                                     QStringLiteral("BinRange"),     QStringLiteral("BinGrains45"),
                                     QStringLiteral("BinGrains50"),  QStringLiteral("BinGrains55")};
    return columns;
}

QList<QPair<QString, QVariant>> KeptCityValues(const CityFigures& figures)
{
    // Position i must hold the figure of column i in KeptCityColumns; two swapped entries would
    // pair a latitude with the elevation column without any error.
    const QVariant values[6] = {figures.elevation, figures.latitude, figures.range,
                                figures.grains45,  figures.grains50, figures.grains55};
    QList<QPair<QString, QVariant>> out;
    for (int i = 0; i < 6; ++i)
        out.append({KeptCityColumns().at(i), values[i]});
    return out;
}

std::optional<QSqlRecord> WeatherCityRow(const AppContext& ctx, const QString& state, const QString& city)
{
    // SQLite's NOCASE folds only the letters A to Z, so names that differ in the case of an
    // accented letter do not match.
    return ctx.DbWeather.firstRecord(QStringLiteral("SELECT * FROM bindata WHERE State = ? COLLATE NOCASE "
                                                    "AND City = ? COLLATE NOCASE"),
                                     {state, city});
}

CityFigures FiguresOfCity(const QSqlRecord& weatherRow)
{
    const auto value = [&](int i) { return weatherRow.value(QString::fromLatin1(kWeatherColumns[i])); };
    return {value(0), value(1), TextOf(value(2)), value(3), value(4), value(5)};
}

std::optional<CityFigures> KeptFigures(const QSqlRecord& custdataRow)
{
    // A row keeps figures once a save or a deletion wrote them: all six together, of which a
    // range letter at least is never empty for a city the loads can use.
    bool any = false;
    // One column that is not blank is enough; the other figures are then returned as they stand,
    // blank or not. A record without these columns counts as keeping none.
    for (const QString& column : KeptCityColumns())
        any = any || (custdataRow.contains(column) && !blank(custdataRow.value(column)));
    if (!any)
        return std::nullopt;
    const auto value = [&](int i) { return custdataRow.value(KeptCityColumns().at(i)); };
    return CityFigures{value(0), value(1), TextOf(value(2)), value(3), value(4), value(5)};
}

bool KeepsDeletedCity(const QSqlRecord& custdataRow)
{
    return BoolOf(custdataRow.value(QStringLiteral("BinKept")));
}

JobCity CityOfJob(const AppContext& ctx, const std::optional<QSqlRecord>& custdataRow)
{
    JobCity out;
    if (custdataRow) {
        out.state = TextOf(custdataRow->value(QStringLiteral("BinState")));
        out.city = TextOf(custdataRow->value(QStringLiteral("BinCity")));
        // Tested before the table is asked, so listed stays false here, and figures stays empty if
        // the row keeps none.
        if (KeepsDeletedCity(*custdataRow)) {
            out.figures = KeptFigures(*custdataRow);
            return out;
        }
    }
    // Without a Custdata row the lookup runs with an empty state and city; if it finds nothing,
    // unusable() is still false because no city is named.
    if (const std::optional<QSqlRecord> row = WeatherCityRow(ctx, out.state, out.city)) {
        out.listed = true;
        out.figures = FiguresOfCity(*row);
    } else if (custdataRow) {
        out.figures = KeptFigures(*custdataRow);
    }
    return out;
}

JobCity WorkingJobCity(const AppContext& ctx)
{
    return CityOfJob(ctx, ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM Custdata WHERE job = ? LIMIT 1"),
                                                     {workingJob()}));
}

QString DailyRangeText(const QString& letter)
{
    // Blanks and case are dropped first: " m " becomes "M" and gives "Medium".
    const QString range = letter.trimmed().toUpper();
    if (range == QLatin1String("L"))
        return QStringLiteral("Low");
    if (range == QLatin1String("M"))
        return QStringLiteral("Medium");
    if (range == QLatin1String("H"))
        return QStringLiteral("High");
    return QString();
}

QString CityCaption(const QString& state, const QString& city)
{
    if (state.isEmpty())
        return city;
    return city + QStringLiteral(", ") + state;
}

QString UnusableCityMessage(const JobCity& city)
{
    return QStringLiteral("The weather city of this job, %1, is no longer in the list of weather cities, and the job "
                          "keeps none of its figures (elevation, latitude, daily range, design grains). Choose a "
                          "weather city in Customer Information: until then no loads are worked out.")
        .arg(CityCaption(city.state, city.city));
}

}  // namespace ombrelta::store
