#include "DeliveredData.h"

#include <cmath>

#include "calc/airflow/infiltration/Infiltration.h"
#include "store/Helpers.h"

using namespace ombrelta::testing;
using namespace ombrelta::airflow::infiltration;
using ombrelta::store::NumberOf;

namespace {

using InfiltrationTables = DeliveredData;

// Every choice the editor offers finds its row: each tightness with each exposures value over
// floor areas from 0 through fractional band edges to very large, each fireplace tightness,
// each shielding class with each stories column, and the density of every weather city.
TEST_F(InfiltrationTables, EveryListValueFindsItsRow)
{
    const QStringList exposures = distinct(ctx().DbCommTables, t("HtgACH"), t("exposures"));
    EXPECT_EQ(exposures, (QStringList{t("1-2"), t("3-4")}));
    for (const char* table : {"HtgACH", "ClgACH"}) {
        for (const QString& tight : TightnessClasses()) {
            for (const QString& exp : exposures) {
                for (double area : {0.0, 999.5, 1000.0, 1000.25, 2500.0, 19999.9, 250000.0}) {
                    SCOPED_TRACE((QString::fromLatin1(table) + t(" ") + tight + t(" ") + exp + t(" ") + QString::number(area)).toStdString());
                    EXPECT_TRUE(first(ctx().DbCommTables,
                                      QStringLiteral("SELECT ACH FROM %1 WHERE Const = ? AND SqftMin <= ? AND SqftMax >= ? AND exposures = ?")
                                          .arg(QString::fromLatin1(table)),
                                      {tight, area, area, exp}));
                }
            }
        }
    }
    for (const QString& tight : TightnessClasses())
        EXPECT_TRUE(first(ctx().DbCommTables, t("SELECT CFM FROM FireplaceCFM WHERE Const = ?"), {tight})) << tight.toStdString();
    const QStringList classes = distinct(ctx().DbCommTables, t("ShieldingCw"), t("ShieldingClass"));
    EXPECT_EQ(classes, (QStringList{t("1"), t("2"), t("3"), t("4"), t("5")}));
    for (const QString& stories : StoriesTexts()) {
        EXPECT_TRUE(hasColumn(ctx().DbCommTables, t("ShieldingCs"), stories));
        EXPECT_TRUE(hasColumn(ctx().DbCommTables, t("ShieldingCw"), stories));
    }
    for (const QSqlRecord& city : rows(ctx().DbWeather, t("SELECT City, Elevation FROM bindata"))) {
        const double e = std::nearbyint(NumberOf(city.value(1)));
        EXPECT_TRUE(first(ctx().DbCommTables, t("SELECT LbCuFt FROM airdensity WHERE altmin <= ? AND altmax > ?"), {e, e}))
            << city.value(0).toString().toStdString();
    }
    EXPECT_TRUE(first(ctx().DbCommTables, t("SELECT LbCuFt FROM airdensity WHERE altmin <= ? AND altmax > ?"), {-200, -200}));
}

// A sample of the handbook figures against the delivered rows: the stack coefficients, wind
// coefficients of shelter classes 1, 3 and 5, component leakage areas (cm2 converted to in2)
// and outdoor air rates of offices and classrooms.
TEST_F(InfiltrationTables, HandbookFiguresAreDelivered)
{
    const auto cs = first(ctx().DbCommTables, t("SELECT One, Two, Three FROM ShieldingCs"));
    ASSERT_TRUE(cs);
    EXPECT_DOUBLE_EQ(NumberOf(cs->value(0)), 0.0150);
    EXPECT_DOUBLE_EQ(NumberOf(cs->value(1)), 0.0299);
    EXPECT_DOUBLE_EQ(NumberOf(cs->value(2)), 0.0449);
    const struct {
        const char* cls;
        double one, two, three;
    } wind[] = {{"1", 0.0119, 0.0157, 0.0184}, {"3", 0.0065, 0.0086, 0.0101}, {"5", 0.0012, 0.0016, 0.0018}};
    for (const auto& w : wind) {
        const auto row = first(ctx().DbCommTables, t("SELECT One, Two, Three FROM ShieldingCw WHERE ShieldingClass = ?"),
                               {t(w.cls)});
        ASSERT_TRUE(row) << w.cls;
        EXPECT_DOUBLE_EQ(NumberOf(row->value(0)), w.one);
        EXPECT_DOUBLE_EQ(NumberOf(row->value(1)), w.two);
        EXPECT_DOUBLE_EQ(NumberOf(row->value(2)), w.three);
    }
    const struct {
        const char* component;
        double tight, best, leaky;  // cm2 per unit, per m2 for the ceiling
        double perUnit;             // cm2 -> in2 of the delivered unit
    } leaks[] = {{"General (per sq.ft.)", 0.79, 1.8, 2.8, 1 / 6.4516 / 10.7639},
                 {"Single, not weatherstripped (each)", 12, 21, 53, 1 / 6.4516},
                 {"Recessed light (each)", 1.5, 10, 21, 1 / 6.4516}};
    for (const auto& l : leaks) {
        const auto row = first(ctx().DbCommTables, t("SELECT tight, \"Default\", leaky FROM componentleakage WHERE subType = ?"),
                               {t(l.component)});
        ASSERT_TRUE(row) << l.component;
        EXPECT_NEAR(NumberOf(row->value(0)), l.tight * l.perUnit, 5e-5);
        EXPECT_NEAR(NumberOf(row->value(1)), l.best * l.perUnit, 5e-5);
        EXPECT_NEAR(NumberOf(row->value(2)), l.leaky * l.perUnit, 5e-5);
    }
    const struct {
        const char* type;
        double cfm;
    } rates[] = {{"Office space - people", 5}, {"Office space - area", 0.06}, {"Classrooms (age 9 plus) - people", 10},
                 {"Classrooms (age 9 plus) - area", 0.12}, {"Restaurant dining rooms - area", 0.18}};
    for (const auto& r : rates) {
        const auto row = first(ctx().DbCommTables, t("SELECT CFM FROM ventcfm WHERE Type = ?"), {t(r.type)});
        ASSERT_TRUE(row) << r.type;
        EXPECT_DOUBLE_EQ(NumberOf(row->value(0)), r.cfm);
    }
    // Standard atmosphere: 1.2250 kg/m3 (0.07647 lb/ft3) at sea level, 1.0555 kg/m3 (0.06589)
    // at 5000 ft; each band holds the value at its middle, within 0.0006 of it anywhere.
    const auto at = [&](double e) {
        return NumberOf(first(ctx().DbCommTables, t("SELECT LbCuFt FROM airdensity WHERE altmin <= ? AND altmax > ?"), {e, e})->value(0));
    };
    EXPECT_NEAR(at(0), 0.07647, 0.0006);
    EXPECT_NEAR(at(5000), 0.06589, 0.0006);
}

// A leakier class never gives fewer air changes or a smaller fireplace flow.
TEST_F(InfiltrationTables, AirChangesRiseFromTightToLoose)
{
    for (const char* table : {"HtgACH", "ClgACH"}) {
        for (const QString& exp : {t("1-2"), t("3-4")}) {
            for (double area : {500.0, 3000.0, 50000.0}) {
                double previous = 0;
                for (const QString& tight : TightnessClasses()) {
                    const auto row = first(ctx().DbCommTables,
                                           QStringLiteral("SELECT ACH FROM %1 WHERE Const = ? AND SqftMin <= ? AND SqftMax >= ? AND exposures = ?")
                                               .arg(QString::fromLatin1(table)),
                                           {tight, area, area, exp});
                    ASSERT_TRUE(row);
                    EXPECT_GT(NumberOf(row->value(0)), previous) << table << " " << tight.toStdString();
                    previous = NumberOf(row->value(0));
                }
            }
        }
    }
    double previous = 0;
    for (const QString& tight : TightnessClasses()) {
        const double cfm = NumberOf(first(ctx().DbCommTables, t("SELECT CFM FROM FireplaceCFM WHERE Const = ?"), {tight})->value(0));
        EXPECT_GT(cfm, previous);
        previous = cfm;
    }
}

}  // namespace
