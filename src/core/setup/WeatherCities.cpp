#include "setup/WeatherCities.h"

#include <cmath>
#include <vector>

#include "job/JobWeather.h"
#include "job/OptionRows.h"
#include "job/RecalcFlags.h"
#include "shell/Calculator.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "store/Schema.h"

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

// A box's caption as a message names it: without its colon.
QString boxName(int index)
{
    QString caption = CityEditor::BoxCaptions()[static_cast<std::size_t>(index)];
    caption.chop(1);
    return caption;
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

// The jobs, the open one and those saved, whose weather city this is, keyed by job.
std::vector<QSqlRecord> jobsOfCity(const store::AppContext& ctx, const QString& state, const QString& city)
{
    return ctx.DbLoadData.records(QStringLiteral("SELECT job, tempjob, Name, BinKept FROM Custdata WHERE BinState = ? COLLATE NOCASE "
                                                 "AND BinCity = ? COLLATE NOCASE ORDER BY job = ? DESC, job"),
                                  {state, city, store::workingJob()});
}

// The figures of a weather row that a job's design may take, as stored: every number of the
// tab and the daily range.
QVariantList figuresOf(const std::optional<QSqlRecord>& row)
{
    QVariantList figures;
    if (!row)
        return figures;
    for (const char* column : kNumberColumns)
        figures << row->value(QString::fromLatin1(column));
    figures << store::TextOf(row->value(QStringLiteral("Range"))).toLower();
    return figures;
}

// The jobs of a city, each once: the open job stands for its own saved copy, whose number it
// carries, when both use the city (the open one comes first).
std::vector<QSqlRecord> oncePerJob(std::vector<QSqlRecord> jobs)
{
    if (jobs.empty() || store::TextOf(jobs.front().value(0)).compare(store::workingJob(), Qt::CaseInsensitive) != 0)
        return jobs;
    const QString openNumber = store::TextOf(jobs.front().value(1));
    std::erase_if(jobs, [&](const QSqlRecord& job) {
        return store::TextOf(job.value(0)).compare(openNumber, Qt::CaseInsensitive) == 0;
    });
    return jobs;
}

// A job as the question names it: its number and customer, the open one said to be open.
QString jobLine(const QSqlRecord& job)
{
    const bool open = store::TextOf(job.value(0)).compare(store::workingJob(), Qt::CaseInsensitive) == 0;
    const QString number = store::TextOf(open ? job.value(1) : job.value(0));
    const QString customer = store::TextOf(job.value(2));
    QString line = open ? QStringLiteral("the job open now") : QStringLiteral("job");
    if (!number.isEmpty())
        line += (open ? QStringLiteral(", ") : QStringLiteral(" ")) + number;
    else if (open)
        line += QStringLiteral(" (no job number yet)");
    if (!customer.isEmpty())
        line += QStringLiteral(" (") + customer + QLatin1Char(')');
    return QStringLiteral("  - ") + line;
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

const std::array<QString, 8>& CityEditor::BoxCaptions()
{
    static const std::array<QString, 8> captions{
        QStringLiteral("Elevation (feet):"),       QStringLiteral("Latitude (degrees north):"),
        QStringLiteral("Heating 99% Dry Bulb:"),   QStringLiteral("Cooling 1% Dry Bulb:"),
        QStringLiteral("Coincident Wet Bulb:"),    QStringLiteral("Design Grains (55% RH):"),
        QStringLiteral("Design Grains (50% RH):"), QStringLiteral("Design Grains (45% RH):")};
    return captions;
}

QString CityEditor::figureRefusal(int index, const std::array<QString, 8>& after) const
{
    const auto value = [&](int i) { return cityNumberValue(after[static_cast<std::size_t>(i)]); };
    const auto shown = [&](int i) { return cityNumberText(value(i)); };
    constexpr int kElevation = 0, kLatitude = 1, kWinter = 2, kSummer = 3, kWetBulb = 4;
    QString refusal;
    const QVariant elevation = value(kElevation);
    const QVariant latitude = value(kLatitude);
    const QVariant winter = value(kWinter);
    const QVariant summer = value(kSummer);
    const QVariant wetBulb = value(kWetBulb);
    // The loads read the altitude correction of the city's elevation from the reference
    // table's bands; an elevation beyond them would take every infiltration and ventilation
    // load to 0.
    const std::optional<QSqlRecord> bands =
        m_ctx.DbCommTables.firstRecord(QStringLiteral("SELECT min(LTEQ), max(GT) FROM acf"));
    if (index == kElevation && !elevation.isNull() && bands && !bands->value(0).isNull()
        && !(elevation.toDouble() >= bands->value(0).toDouble() && elevation.toDouble() < bands->value(1).toDouble())) {
        refusal = QStringLiteral("%1 must lie from %2 to below %3 feet, the elevations the altitude correction is given for: "
                                 "%4 is outside them.")
                      .arg(boxName(kElevation), cityNumberText(bands->value(0)), cityNumberText(bands->value(1)),
                           shown(kElevation));
    } else if (index == kLatitude && !latitude.isNull() && (latitude.toDouble() < 0 || latitude.toDouble() > 90)) {
        // The solar tables the loads read are those of northern latitudes.
        refusal = QStringLiteral("%1 must lie from 0 to 90 degrees north: %2 is no latitude north of the equator.")
                      .arg(boxName(kLatitude), shown(kLatitude));
    } else if ((index == kWinter || index == kSummer) && !winter.isNull() && !summer.isNull()
               && winter.toDouble() > summer.toDouble()) {
        refusal = QStringLiteral("%1 (%2) cannot be warmer than %3 (%4): the heating design temperature is the colder one.")
                      .arg(boxName(kWinter), shown(kWinter), boxName(kSummer), shown(kSummer));
    } else if ((index == kWetBulb || index == kSummer) && !wetBulb.isNull() && !summer.isNull()
               && wetBulb.toDouble() > summer.toDouble()) {
        refusal = QStringLiteral("%1 (%2) cannot be above %3 (%4): the wet bulb is never warmer than the dry bulb.")
                      .arg(boxName(kWetBulb), shown(kWetBulb), boxName(kSummer), shown(kSummer));
    }
    return refusal;
}

bool CityEditor::fpBin_Change(int index, const QString& text)
{
    if (index < 0 || index >= 8)
        return false;
    // The boxes as they would stand, judged by the values a save would store.
    std::array<QString, 8> after = fpBin;
    after[static_cast<std::size_t>(index)] = text;
    const QString refusal = figureRefusal(index, after);
    if (!refusal.isEmpty()) {
        m_ctx.ui().message(refusal, MsgIcon::Exclamation);
        return false;
    }
    fpBin[static_cast<std::size_t>(index)] = text;
    return true;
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
    const QVariant rowId = custRowId(m_ctx, state, city);
    // The jobs whose city leaves the table with this row (not where a delivered row of the
    // same name stays) are named first; each keeps the figures it works with now.
    std::vector<QSqlRecord> jobs;
    const int rows = m_ctx.DbWeather.scalar(QStringLiteral("SELECT count(*) FROM bindata WHERE State = ? COLLATE NOCASE "
                                                           "AND City = ? COLLATE NOCASE"),
                                            {state, city})
                         .toInt();
    if (!rowId.isNull() && rows == 1) {
        // A job that keeps a city deleted before under this name does not use this one.
        for (QSqlRecord& job : jobsOfCity(m_ctx, state, city))
            if (!store::KeepsDeletedCity(job))
                jobs.push_back(std::move(job));
    }
    // New jobs open on the defaults' city: without it each would open on a city it cannot find.
    if (!rowId.isNull() && rows == 1) {
        const std::optional<QSqlRecord> defaults = m_ctx.DbSettings.firstRecord(
            QStringLiteral("SELECT rowid FROM defaults WHERE BinState = ? COLLATE NOCASE AND BinCity = ? COLLATE NOCASE "
                           "AND rowid = (SELECT min(rowid) FROM defaults)"),
            {state, city});
        if (defaults) {
            // Named as the user's row spells it.
            const std::optional<QSqlRecord> own =
                m_ctx.DbWeatherCust.firstRecord(QStringLiteral("SELECT State, City FROM bindata_cust WHERE rowid = ?"), {rowId});
            m_ctx.ui().message(QStringLiteral("%1 is the weather city of new jobs. Please choose another city in Customer "
                                              "Information and press Save as Default before deleting it.")
                                   .arg(own ? store::CityCaption(store::TextOf(own->value(0)), store::TextOf(own->value(1)))
                                            : store::CityCaption(state, city)),
                               MsgIcon::Exclamation);
            return;
        }
    }
    QString question = QStringLiteral("Are you sure you want to remove this entry?");
    if (!jobs.empty()) {
        QStringList lines;
        for (const QSqlRecord& job : oncePerJob(jobs))
            lines << jobLine(job);
        const bool one = lines.size() == 1;
        question = QStringLiteral("%1 is the weather city of:\n%2\n\n%3 its figures (elevation, latitude, daily range, "
                                  "design temperatures and grains) until a city is chosen for %4 in Customer Information.\n\n")
                       .arg(store::CityCaption(state, city), lines.join(QLatin1Char('\n')),
                            one ? QStringLiteral("This job keeps") : QStringLiteral("These jobs keep"),
                            one ? QStringLiteral("it") : QStringLiteral("them"))
            + question;
    }
    if (m_ctx.ui().message(question, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    if (rowId.isNull()) {
        m_ctx.ui().message(QStringLiteral("Record not found!"), MsgIcon::Exclamation);
        return;
    }
    if (!jobs.empty()) {
        // Each keeps the deleted city's figures until a city is chosen for it: a city added
        // later under the same name is another city.
        QStringList columns{QStringLiteral("BinKept = ?")};
        QVariantList values{true};
        for (const auto& [column, value] : store::KeptCityValues(store::FiguresOfCity(*row))) {
            columns << column + QStringLiteral(" = ?");
            values << value;
        }
        values << state << city;
        m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Custdata SET ") + columns.join(QStringLiteral(", "))
                                  + QStringLiteral(" WHERE BinState = ? COLLATE NOCASE AND BinCity = ? COLLATE NOCASE "
                                                   "AND COALESCE(BinKept, 0) = 0"),
                              values);
    }
    m_ctx.DbWeatherCust.exec(QStringLiteral("DELETE FROM bindata_cust WHERE rowid=?"), {rowId});
    if (citiesChanged)
        citiesChanged();
    m_ctx.ui().message(QStringLiteral("Record deleted."), MsgIcon::Information);
    fillStates();
}

void CityEditor::AddUpdate()
{
    // A city is found by its state and name: one without either could never be chosen.
    if (state.trimmed().isEmpty() || city.trimmed().isEmpty()) {
        m_ctx.ui().message(QStringLiteral("Please enter the state and the name of the city."), MsgIcon::Exclamation);
        return;
    }
    if (const std::optional<QSqlRecord> row = FindWeatherCity(m_ctx, state, city); row && isMJ8(*row)) {
        m_ctx.ui().message(QStringLiteral("This city is an entry provided by ACCA in MJ8 Table 1 and cannot be modified."),
                           MsgIcon::None);
        return;
    }
    // What the boxes hold passes their judge before anything is asked or written, also the
    // figures a city shown brought along (one written before the judge was there).
    for (int i = 0; i < 8; ++i) {
        if (const QString refusal = figureRefusal(i, fpBin); !refusal.isEmpty()) {
            m_ctx.ui().message(refusal, MsgIcon::Exclamation);
            return;
        }
    }
    if (m_ctx.ui().message(QStringLiteral("Are you sure you want to add or update this city?"), MsgIcon::Question,
                           MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    const QString savedState = state;
    const QString savedCity = city;
    // What the jobs of this city read of it before, to tell whether it changed for them.
    const QVariantList before = figuresOf(store::WeatherCityRow(m_ctx, savedState, savedCity));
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
    // A city whose figures changed changes the loads of every job that takes them: each is
    // flagged whole for its next recalculation (a job keeping a deleted city's figures takes
    // none of these).
    if (figuresOf(store::WeatherCityRow(m_ctx, savedState, savedCity)) != before) {
        for (const QSqlRecord& job : jobsOfCity(m_ctx, savedState, savedCity))
            if (!store::KeepsDeletedCity(job))
                calc::rollup::MarkAllRecalc(m_ctx, store::TextOf(job.value(0)));
    }
    if (citiesChanged)
        citiesChanged();
    fillStates(savedState);
    fillCities(savedCity);
    m_ctx.ui().message(QStringLiteral("Record added/updated."), MsgIcon::None);
}

}  // namespace ombrelta::setup
