#pragma once

#include <optional>

#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "store/AppContext.h"

namespace ombrelta::store {

// What the loads read of a job's weather city: its elevation (ft), latitude (degrees north),
// daily range letter as stored, and the design grains differences at 45, 50 and 55 % indoor
// relative humidity.
struct CityFigures {
    QVariant elevation;
    QVariant latitude;
    QString range;
    QVariant grains45;
    QVariant grains50;
    QVariant grains55;
};

// The Custdata columns in which a job keeps the figures of its weather city as it last took
// them from the weather table (BinElevation, BinLatitude, BinRange, BinGrains45, BinGrains50,
// BinGrains55): a job whose city leaves the table (a city of one's own deleted, a job from a
// file of another installation) works on with them.
const QStringList& KeptCityColumns();
// The columns with the figures to write, in the order of KeptCityColumns.
QList<QPair<QString, QVariant>> KeptCityValues(const CityFigures& figures);

// Whether a Custdata row works from the figures it keeps of a city deleted from the weather
// table (BinKept), whatever city the table holds under that name now.
bool KeepsDeletedCity(const QSqlRecord& custdataRow);

// The first row the weather table (the delivered cities, then one's own) yields for a state
// and city, letter case aside; none when it holds no such city.
std::optional<QSqlRecord> WeatherCityRow(const AppContext& ctx, const QString& state, const QString& city);
CityFigures FiguresOfCity(const QSqlRecord& weatherRow);
// The figures a Custdata row keeps; none when it keeps none (a row saved before jobs kept them).
std::optional<CityFigures> KeptFigures(const QSqlRecord& custdataRow);

// The weather city a Custdata row names, and the figures its loads take: the weather table's
// while the table holds the city, else those the row keeps; none when neither has them. A row
// whose city was deleted (KeepsDeletedCity) takes the figures it keeps, the table's city of that
// name, added since, not being the one it kept.
struct JobCity {
    QString state;
    QString city;
    bool listed = false;  // the weather table holds the city, and it is the job's
    std::optional<CityFigures> figures;
    // A city is named, the table no longer holds it and the job keeps none of its figures:
    // no load can be worked out for it.
    bool unusable() const { return !city.isEmpty() && !figures; }
};
JobCity CityOfJob(const AppContext& ctx, const std::optional<QSqlRecord>& custdataRow);
// The working job's, by its saved Custdata row.
JobCity WorkingJobCity(const AppContext& ctx);

// The daily range letter as the windows and reports word it: "Low", "Medium", "High" for L,
// M and H in any case; empty for any other.
QString DailyRangeText(const QString& letter);
// A city as the windows name it: "Mytown, Zland".
QString CityCaption(const QString& state, const QString& city);
// The refusal of a roll-up while the job's city is unusable.
QString UnusableCityMessage(const JobCity& city);

}  // namespace ombrelta::store
