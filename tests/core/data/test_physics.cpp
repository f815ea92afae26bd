#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <cmath>
#include <numbers>

#include <QFile>
#include <QMap>
#include <QTextStream>

#include "DeliveredData.h"
#include "store/Schema.h"

using namespace ombrelta::store;
using namespace ombrelta::testing;

namespace {

using Physics = DeliveredData;

double standardAtmosphereRatio(double elevationFt)
{
    return std::pow(1.0 - 6.8754e-6 * elevationFt, 5.2559);
}

TEST_F(Physics, AltitudeFactorsFollowTheStandardAtmosphere)
{
    for (const QSqlRecord& band : rows(ctx().DbCommTables, QStringLiteral("SELECT LTEQ, GT, ACF FROM acf"))) {
        const double low = band.value(0).toDouble();
        const double high = band.value(1).toDouble();
        for (double z : {low, (low + high) / 2.0, high - 0.5})
            EXPECT_NEAR(band.value(2).toDouble(), standardAtmosphereRatio(z), 0.01) << z;
    }
    // The worked value of the design conditions: about 0.83 at 5000 ft.
    EXPECT_DOUBLE_EQ(ctx().DbCommTables.scalar(QStringLiteral("SELECT ACF FROM acf WHERE LTEQ<=5000 AND GT>5000")).toDouble(), 0.83);
}

// The layer records the generator kept beside the data: table, key, method, paths, U.
struct LayerRecord {
    QString table;
    QString key;
    QString method;
    QString paths;
    double uValue = 0.0;
};

std::vector<LayerRecord> layerRecords()
{
    QFile file(QStringLiteral(OMBRELTA_DATA_SOURCE_DIR "/tools/layers.tsv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    std::vector<LayerRecord> records;
    bool header = true;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
            continue;
        if (header) {
            header = false;
            continue;
        }
        const QStringList f = line.split(QLatin1Char('\t'));
        records.push_back({f[0], f[1], f[2], f[3], f[4].toDouble()});
    }
    return records;
}

// Parallel paths of series layers: U = sum over paths of fraction / sum of R.
double layerSum(const QString& paths)
{
    double u = 0.0;
    for (const QString& path : paths.split(QLatin1Char(';'))) {
        const QStringList parts = path.split(QLatin1Char(':'));
        double r = 0.0;
        for (const QString& layer : parts[1].split(QLatin1Char('+')))
            r += layer.toDouble();
        u += parts[0].toDouble() / r;
    }
    return u;
}

TEST_F(Physics, EveryCatalogueUValueIsItsLayerSum)
{
    const auto records = layerRecords();
    ASSERT_GT(records.size(), 400u);
    int summed = 0;
    for (const LayerRecord& r : records) {
        SCOPED_TRACE(r.table + QLatin1Char(' ') + r.key);
        const bool byItem = r.table.startsWith(QLatin1String("Skylight"));
        const QVariant delivered = ctx().DbCommTables.scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                .arg(byItem ? QStringLiteral("Value") : QStringLiteral("UValue"), quoteId(r.table),
                     byItem ? QStringLiteral("Item") : QStringLiteral("ID")),
            {r.key});
        ASSERT_FALSE(delivered.isNull());
        EXPECT_DOUBLE_EQ(delivered.toDouble(), r.uValue);
        if (r.method == QLatin1String("layers")) {
            EXPECT_NEAR(layerSum(r.paths), r.uValue, 0.0005);
            ++summed;
        }
    }
    EXPECT_GT(summed, 300);
    // Every wall, ceiling, floor and door has its record.
    for (const char* table : {"walls", "ceilings", "floors", "doors"}) {
        const int n = ctx().DbCommTables.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
        const auto kept = std::count_if(records.begin(), records.end(), [&](const LayerRecord& r) { return r.table == t(table); });
        EXPECT_EQ(kept, n) << table;
    }
}

// Solar position on the 21st of the month (Spencer's declination), solar time.
struct Sun {
    double east, north, up;
};

Sun sunAt(double latitudeDeg, int dayOfYear, double hour)
{
    const double pi = std::numbers::pi;
    const double g = 2.0 * pi * (dayOfYear - 1) / 365.0;
    const double dec = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g)
        + 0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
    const double lat = latitudeDeg * pi / 180.0;
    const double h = (hour - 12.0) * 15.0 * pi / 180.0;
    return {-std::cos(dec) * std::sin(h), std::sin(dec) * std::cos(lat) - std::cos(dec) * std::cos(h) * std::sin(lat),
            std::cos(lat) * std::cos(dec) * std::cos(h) + std::sin(lat) * std::sin(dec)};
}

// Shadow drop per foot of overhang on a wall whose outward normal points azimuth degrees
// clockwise from north: tan(altitude) / cos(wall-solar azimuth); 0 with the sun behind.
double shadeLineMultiplier(const Sun& sun, double azimuthDeg)
{
    const double a = azimuthDeg * std::numbers::pi / 180.0;
    const double cosIncidence = sun.east * std::sin(a) + sun.north * std::cos(a);
    if (sun.up <= 0.0 || cosIncidence <= 1e-9)
        return 0.0;
    return sun.up / cosIncidence;
}

TEST_F(Physics, ShadeLineMultipliersAreTheSolarGeometry)
{
    for (const auto& [table, day] : {std::pair{"SLMHrlyJuly", 202}, std::pair{"SLMHrlyOct", 294}}) {
        for (int band : kLatitudeBands) {
            for (const QString& hour : kHours) {
                const auto row = first(ctx().DbCommTables,
                                       QStringLiteral("SELECT * FROM %1 WHERE latitude=? AND time=?").arg(QLatin1String(table)), {band, hour});
                ASSERT_TRUE(row);
                const Sun sun = sunAt(band, day, hour.toDouble());
                for (int i = 0; i < kExposures.size(); ++i) {
                    const double expected = shadeLineMultiplier(sun, 45.0 * i);
                    EXPECT_NEAR(row->value(kExposures[i]).toDouble(), expected, 0.005 + 1e-6 * expected)
                        << table << ' ' << band << ' ' << hour.toStdString() << ' ' << kExposures[i];
                }
            }
        }
    }
    // At noon the sun stands due south of a latitude north of the tropics: a south wall's
    // multiplier is the tangent of the noon altitude, east and west walls get none, and the
    // morning mirrors the afternoon.
    const Database& db = ctx().DbCommTables;
    const double declination = 20.64;  // July 21 by Spencer's series, degrees
    const auto noon = *first(db, QStringLiteral("SELECT * FROM SLMHrlyJuly WHERE latitude=44 AND time='12'"));
    EXPECT_NEAR(noon.value(t("s")).toDouble(), std::tan((90.0 - (44.0 - declination)) * std::numbers::pi / 180.0), 0.02);
    EXPECT_EQ(noon.value(t("e")).toDouble(), 0.0);
    EXPECT_EQ(noon.value(t("w")).toDouble(), 0.0);
    const auto nine = *first(db, QStringLiteral("SELECT * FROM SLMHrlyOct WHERE latitude=36 AND time='9'"));
    const auto three = *first(db, QStringLiteral("SELECT * FROM SLMHrlyOct WHERE latitude=36 AND time='15'"));
    EXPECT_DOUBLE_EQ(nine.value(t("se")).toDouble(), three.value(t("sw")).toDouble());
    EXPECT_DOUBLE_EQ(nine.value(t("e")).toDouble(), three.value(t("w")).toDouble());
}

struct WallCurve {
    QMap<QString, QMap<int, double>> byExposure;  // exposure -> hour -> CLTD

    int peakHour(const QString& exposure) const
    {
        const auto& hours = byExposure[exposure];
        return std::max_element(hours.begin(), hours.end()).key();
    }
    double swing(const QString& exposure) const
    {
        const auto& hours = byExposure[exposure];
        return *std::max_element(hours.begin(), hours.end()) - *std::min_element(hours.begin(), hours.end());
    }
};

TEST_F(Physics, HeavierWallGroupsPeakLaterAndSwingLess)
{
    QMap<QString, WallCurve> groups;
    for (const QSqlRecord& r : rows(ctx().DbCommTables, QStringLiteral("SELECT \"group\", direction, time, cltd FROM WallCLTD")))
        groups[r.value(0).toString()].byExposure[r.value(1).toString()][r.value(2).toInt()] = r.value(3).toDouble();
    ASSERT_GE(groups.size(), 3);
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        SCOPED_TRACE(it.key());
        // The sun reaches an east wall in the morning, a south wall at midday.
        EXPECT_LE(it->peakHour(QStringLiteral("e")), it->peakHour(QStringLiteral("s")));
    }
    // Groups run from A (heaviest) to G (lightest).
    const WallCurve& heavy = groups.first();
    const WallCurve& light = groups.last();
    EXPECT_LT(light.peakHour(QStringLiteral("e")), light.peakHour(QStringLiteral("s")));
    for (const QString& e : kExposures)
        EXPECT_LT(heavy.swing(e), light.swing(e)) << e.toStdString();
    // The east and south waves arrive within the day: the heavier the group, the later its
    // peak. (The afternoon waves of heavy walls arrive after midnight, beyond the design hours.)
    for (const QString& e : {QStringLiteral("e"), QStringLiteral("s")}) {
        int previous = 24;
        for (auto it = groups.begin(); it != groups.end(); ++it) {
            EXPECT_LE(it->peakHour(e), previous) << it.key().toStdString() << ' ' << e.toStdString();
            previous = it->peakHour(e);
        }
    }
    EXPECT_GT(heavy.peakHour(QStringLiteral("e")), light.peakHour(QStringLiteral("e")));
}

TEST_F(Physics, StoredHeatSpreadsTheUnshadedCoolingLoad)
{
    auto swing = [&](const QString& weight, const QString& exposure) {
        double lo = 1e9, hi = -1e9;
        for (const QSqlRecord& r : rows(ctx().DbCommTables,
                                        QStringLiteral("SELECT %1 FROM ClgCLFavg WHERE shade='No' AND Construction=?").arg(quoteId(exposure)),
                                        {weight})) {
            lo = std::min(lo, r.value(0).toDouble());
            hi = std::max(hi, r.value(0).toDouble());
        }
        return hi - lo;
    };
    for (const QString& e : kExposures) {
        EXPECT_LT(swing(QStringLiteral("heavy"), e), swing(QStringLiteral("light"), e)) << e.toStdString();
    }
}

TEST_F(Physics, PeakSolarFactorsFollowTheSeasons)
{
    const Database& db = ctx().DbCommTables;
    for (int band : kLatitudeBands) {
        SCOPED_TRACE(band);
        const auto july = *first(db, QStringLiteral("SELECT * FROM clgpsf WHERE Latitude=?"), {band});
        const auto october = *first(db, QStringLiteral("SELECT * FROM clgpsfoct WHERE Latitude=?"), {band});
        // A higher summer sun: more on the roof, less on the south wall.
        EXPECT_GT(july.value(t("Horiz")).toDouble(), october.value(t("Horiz")).toDouble());
        EXPECT_LT(july.value(t("S")).toDouble(), october.value(t("S")).toDouble());
        EXPECT_LT(july.value(t("N")).toDouble(), july.value(t("E")).toDouble());
    }
}

TEST_F(Physics, HumidityIsThePsychrometricMoistureContent)
{
    const Database& db = ctx().DbInternalLoads;
    auto grains = [&](const char* location, int key, int altitude) {
        return db.scalar(QStringLiteral("SELECT Grains FROM humidity WHERE airlocation=? AND humtemp=? AND altitude=?"),
                         {t(location), QString::number(key), QString::number(altitude)})
            .toDouble();
    };
    // At 70 F water vapour saturates at 0.3633 psia; half of it in air at 14.696 psia is
    // 0.621945 x 0.18165 / (14.696 - 0.18165) = 0.007784 lb per lb of dry air: 54.5 grains.
    EXPECT_NEAR(grains("indoor", 50, 0), 54.49, 0.05);
    EXPECT_DOUBLE_EQ(grains("indoor", 0, 0), 0.0);
    for (int altitude : {3000, 6000, 9000, 12000}) {
        // Less air pressure, more water per pound of dry air at the same humidity.
        EXPECT_GT(grains("indoor", 50, altitude), grains("indoor", 50, altitude - 3000));
        EXPECT_GT(grains("outdoor", 20, altitude), grains("outdoor", 20, altitude - 3000));
    }
    double previous = 0.0;
    for (int step : {-10, -1, 0, 5, 10, 15, 20, 25, 30, 35, 40, 45}) {
        EXPECT_GT(grains("outdoor", step, 0), previous) << step;
        previous = grains("outdoor", step, 0);
    }
}

TEST_F(Physics, DesignGrainsFallWithTheIndoorHumidityClass)
{
    for (const QSqlRecord& c : rows(ctx().DbWeather, QStringLiteral("SELECT * FROM bindata"))) {
        SCOPED_TRACE(c.value(t("City")).toString());
        const double g45 = c.value(t("grains45")).toDouble();
        const double g50 = c.value(t("grains50")).toDouble();
        const double g55 = c.value(t("grains55")).toDouble();
        EXPECT_GT(g45, g50);
        EXPECT_GT(g50, g55);
        // Equal steps of indoor humidity take equal steps of moisture (whole grains).
        EXPECT_NEAR(g45 - g50, g50 - g55, 1.0);
    }
    // A desert city is drier outdoors than a room at 55 %; a Gulf city far wetter.
    const Database& weather = ctx().DbWeather;
    EXPECT_LT(weather.scalar(QStringLiteral("SELECT grains55 FROM bindata WHERE city='Phoenix'")).toDouble(), 0.0);
    EXPECT_GT(weather.scalar(QStringLiteral("SELECT grains50 FROM bindata WHERE city='New Orleans'")).toDouble(), 40.0);
}

TEST_F(Physics, MoreGlazingLayersLoseLessHeat)
{
    for (const QSqlRecord& r : rows(ctx().DbCommTables,
                                    QStringLiteral("SELECT a.ID, a.UValue, a.SHGC, b.UValue, b.SHGC FROM windows a JOIN windows b "
                                                   "ON a.Glass=b.Glass AND a.Sash=b.Sash AND a.Construction=b.Construction "
                                                   "AND a.Correction=b.Correction AND substr(b.Panes,1,1)=substr(a.Panes,1,1)+1"))) {
        SCOPED_TRACE(r.value(0).toInt());
        EXPECT_LT(r.value(3).toDouble(), r.value(1).toDouble());
        EXPECT_LT(r.value(4).toDouble(), r.value(2).toDouble());
    }
}

}  // namespace
