#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include "store/AppContext.h"

namespace ombrelta::setup {

// The states of the weather query, sorted, each once.
QStringList WeatherStates(const store::AppContext& ctx);
// The cities of one state, sorted, each once.
QStringList WeatherCities(const store::AppContext& ctx, const QString& state);
// The first row the weather query yields for a state and city: a delivered city before a
// user's row of the same name.
std::optional<QSqlRecord> FindWeatherCity(const store::AppContext& ctx, const QString& state, const QString& city);

// The City Data tab as plain values: the two editable lists with their texts, the eight
// number boxes fpBin(0) to (7) to one decimal (Elevation, Latitude, winter, summer, cwetbulb,
// grains55, grains50, grains45), the daily range option (optBinDR: 0 High, 1 Medium,
// 2 Low, -1 none) and whether the red MJ8 label shows.
class CityEditor {
public:
    explicit CityEditor(store::AppContext& ctx) : m_ctx(ctx) {}

    QString state;  // cmbbindata(0) text
    QString city;   // cmbbindata(1) text
    QStringList states;
    QStringList cities;
    std::array<QString, 8> fpBin;
    int range = -1;
    bool mj8Shown = false;

    // The captions of fpBin(0) to (7) as the tab shows them ("Latitude (degrees north):").
    static const std::array<QString, 8>& BoxCaptions();
    // fpBin_Change(index): a number committed in a box. An elevation outside the bands of the
    // altitude correction, a latitude outside 0 to 90 degrees north, a heating
    // dry bulb warmer than the cooling one, or a coincident wet bulb above the cooling dry bulb
    // is refused with a message that names the boxes by their captions, and the box keeps what
    // it held; true when the number is taken. An empty box is judged against nothing.
    bool fpBin_Change(int index, const QString& text);

    // The state list afresh, with that state (or the first) selected and its first city shown.
    void fillStates(const QString& select = QString());
    // cmbbindata_Change(0) and (1): the text of a box changed, typed or picked. A city that is
    // not found keeps the numbers shown and clears the MJ8 mark.
    void stateChanged(const QString& text);
    void cityChanged(const QString& text);

    // vaBtn1(0) "Delete" and vaBtn1(1) "Add/Update". A city of one's own that jobs use (the
    // open one, saved ones) is deleted only after a question that names them; each then keeps
    // the city's figures in its customer row and works on with them.
    void Delete();
    void AddUpdate();

    // Runs after a city was deleted, added or updated, for the windows that show a city's
    // figures.
    std::function<void()> citiesChanged;

private:
    void fillCities(const QString& select);
    // Why box `index` may not hold what `after` gives it (the boxes as they would stand);
    // empty when it may.
    QString figureRefusal(int index, const std::array<QString, 8>& after) const;

    store::AppContext& m_ctx;
};

}  // namespace ombrelta::setup
