#include "setup/WeatherCities.h"

#include "job/OptionRows.h"
#include "shell/Calculator.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"

namespace ombrelta::setup {

using store::MsgAnswer;
using store::MsgButtons;
using store::MsgIcon;

namespace {

const char* const kNumberColumns[8] = {"Elevation", "Latitude", "winter",   "summer",
                                       "cwetbulb",  "grains55", "grains50", "grains45"};
const char kRanges[3] = {'h', 'm', 'l'};

// The delivered cities carry tenths (a latitude of 33.6, a dry bulb of 25.7 F), and a job's
// design conditions take them as stored: the tab shows and writes one decimal, so what it
// shows is what a job uses ("1027" for a whole number, "33.6" otherwise).
constexpr int kCityDecimals = 1;

QString cityNumberText(const QVariant& value)
{
    if (value.isNull() || store::TextOf(value).trimmed().isEmpty())
        return QString();
    return shell::FormatBoxNumber(store::NumberOf(value), kCityDecimals);
}

QVariant cityNumberValue(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QVariant();
    return store::RoundTo(store::Val(text), kCityDecimals);
}

QVariant custRowId(const store::AppContext& ctx, const QString& state, const QString& city)
{
    return ctx.DbWeatherCust.scalar(
        QStringLiteral("SELECT rowid FROM bindata_cust WHERE State=? AND City=? ORDER BY rowid LIMIT 1"), {state, city});
}

bool isMJ8(const QSqlRecord& row)
{
    return store::BoolOf(row.value(QStringLiteral("MJ8")));
}

}  // namespace

QStringList WeatherStates(const store::AppContext& ctx)
{
    QStringList states;
    for (const QSqlRecord& r : ctx.DbWeather.records(QStringLiteral("SELECT DISTINCT State FROM bindata ORDER BY State")))
        states << store::TextOf(r.value(0));
    return states;
}

QStringList WeatherCities(const store::AppContext& ctx, const QString& state)
{
    QStringList cities;
    for (const QSqlRecord& r : ctx.DbWeather.records(
             QStringLiteral("SELECT DISTINCT City FROM bindata WHERE State=? ORDER BY City"), {state}))
        cities << store::TextOf(r.value(0));
    return cities;
}

std::optional<QSqlRecord> FindWeatherCity(const store::AppContext& ctx, const QString& state, const QString& city)
{
    return ctx.DbWeather.firstRecord(QStringLiteral("SELECT * FROM bindata WHERE State=? AND City=? LIMIT 1"),
                                     {state, city});
}

void CityEditor::fillStates(const QString& select)
{
    const QStringList found = WeatherStates(m_ctx);
    states.clear();
    if (found.isEmpty())
        return;
    state = select.isEmpty() ? found.first() : select;
    fillCities(QString());
    states = found;
}

void CityEditor::fillCities(const QString& select)
{
    const QStringList found = WeatherCities(m_ctx, state);
    cities.clear();
    if (found.isEmpty()) {
        city.clear();
        mj8Shown = false;
        return;
    }
    cityChanged(select.isEmpty() ? found.first() : select);
    cities = found;
}

void CityEditor::stateChanged(const QString& text)
{
    state = text;
    fillCities(QString());
}

void CityEditor::cityChanged(const QString& text)
{
    city = text;
    const std::optional<QSqlRecord> row = FindWeatherCity(m_ctx, state, city);
    if (!row) {
        // The boxes keep the last city's numbers for the new one, but the red mark is that
        // city's: a new city is no MJ8 Table 1 entry.
        mj8Shown = false;
        return;
    }
    for (int i = 0; i < 8; ++i)
        fpBin[static_cast<std::size_t>(i)] = cityNumberText(row->value(QString::fromLatin1(kNumberColumns[i])));
    const QString dr = store::TextOf(row->value(QStringLiteral("Range"))).toLower();
    for (int i = 0; i < 3; ++i) {
        if (dr == QLatin1Char(kRanges[i]))
            range = i;
    }
    mj8Shown = isMJ8(*row);
}

void CityEditor::Delete()
{
    const std::optional<QSqlRecord> row = FindWeatherCity(m_ctx, state, city);
    if (!row)
        return;
    if (isMJ8(*row)) {
        m_ctx.ui().message(QStringLiteral("This city is an entry provided by ACCA in MJ8 Table 1 and cannot be deleted."),
                           MsgIcon::None);
        return;
    }
    if (m_ctx.ui().message(QStringLiteral("Are you sure you want to remove this entry?"), MsgIcon::Question,
                           MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    const QVariant rowId = custRowId(m_ctx, state, city);
    if (rowId.isNull()) {
        m_ctx.ui().message(QStringLiteral("Record not found!"), MsgIcon::Exclamation);
        return;
    }
    m_ctx.DbWeatherCust.exec(QStringLiteral("DELETE FROM bindata_cust WHERE rowid=?"), {rowId});
    m_ctx.ui().message(QStringLiteral("Record deleted."), MsgIcon::Information);
    fillStates();
}

void CityEditor::AddUpdate()
{
    if (const std::optional<QSqlRecord> row = FindWeatherCity(m_ctx, state, city); row && isMJ8(*row)) {
        m_ctx.ui().message(QStringLiteral("This city is an entry provided by ACCA in MJ8 Table 1 and cannot be modified."),
                           MsgIcon::None);
        return;
    }
    if (m_ctx.ui().message(QStringLiteral("Are you sure you want to add or update this city?"), MsgIcon::Question,
                           MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    const QString savedState = state;
    const QString savedCity = city;
    QStringList columns{QStringLiteral("State"), QStringLiteral("City")};
    QVariantList values{savedState, savedCity};
    for (int i = 0; i < 8; ++i) {
        columns << QString::fromLatin1(kNumberColumns[i]);
        values << cityNumberValue(fpBin[static_cast<std::size_t>(i)]);
    }
    // No daily range chosen leaves the column as it was.
    if (range >= 0 && range < 3) {
        columns << QStringLiteral("\"Range\"");
        values << QString(QLatin1Char(kRanges[range]));
    }
    WriteRow(m_ctx.DbWeatherCust, QStringLiteral("bindata_cust"), custRowId(m_ctx, savedState, savedCity), columns,
             values);
    fillStates(savedState);
    fillCities(savedCity);
    m_ctx.ui().message(QStringLiteral("Record added/updated."), MsgIcon::None);
}

}  // namespace ombrelta::setup
