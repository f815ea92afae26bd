#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <cmath>
#include <map>
#include <set>

#include "DeliveredData.h"
#include "calc/airflow/ducts/DuctCalc.h"
#include "calc/airflow/ducts/SystemDucts.h"
#include "store/Helpers.h"

using namespace ombrelta::airflow::ducts;
using namespace ombrelta::testing;

namespace {


QList<double> alfSteps(const QString& alfID)
{
    if (alfID == QLatin1String("any"))
        return {1.0};
    QList<double> steps;
    const int count = alfID == QLatin1String("2") ? 4 : 10;
    for (int k = 1; k <= count; ++k)
        steps << 0.5 * k;
    return steps;
}

QStringList tens(int from, int to)
{
    QStringList keys;
    for (int k = from; k <= to; k += 10)
        keys << QString::number(k);
    return keys;
}

struct DuctTablesData : DeliveredData {
    // The (middle key, alf) pairs a table holds for a duct system; the middle key "" for none.
    static std::set<std::pair<QString, double>> pairs(const QString& table, const QString& middle, const QString& number)
    {
        std::set<std::pair<QString, double>> found;
        const QString sql = middle.isEmpty()
                                ? QStringLiteral("SELECT '', alf FROM %1 WHERE number = ?").arg(table)
                                : QStringLiteral("SELECT %2, alf FROM %1 WHERE number = ?").arg(table, middle);
        for (const QSqlRecord& r : rows(ctx().DbCommTables, sql, {number}))
            found.insert({r.value(0).toString(), r.value(1).toDouble()});
        return found;
    }

    // Values of a column by key of one duct system and alf step.
    static std::map<double, double> byKey(const QString& table, const QString& keyColumn, const QString& number, double alf,
                                   const QString& column)
    {
        std::map<double, double> values;
        for (const QSqlRecord& r : rows(
                 ctx().DbCommTables,
                 QStringLiteral("SELECT %1, \"%2\" FROM %3 WHERE number = ? AND alf = ?").arg(keyColumn, column, table),
                 {number, alf}))
            values[ombrelta::store::Val(r.value(0).toString())] = r.value(1).toDouble();
        return values;
    }
};

TEST_F(DuctTablesData, EveryDuctSystemHasARowForEveryKeyOfItsAlfSteps)
{
    const auto systems = rows(ctx().DbCommTables, QStringLiteral("SELECT ID, alfID FROM DuctSysNames"));
    ASSERT_GE(systems.size(), 19u);
    struct Keyed {
        const char* table;
        const char* middle;
        QStringList keys;
    };
    const Keyed keyed[] = {
        {"DuctSysBHLF", "OAT", tens(-20, 70)},       {"DuctSysBSGF", "OAT", tens(60, 160)},
        {"DuctSysBLG", "grains", tens(10, 70)},      {"DuctSysLCFHL", "leakage", LeakageList()},
        {"DuctSysLCFSG", "leakage", LeakageList()},  {"DuctSysLCFLG", "leakage", LeakageList()},
        {"DuctSysSAF", "leakage", LeakageList()},    {"DuctSysWIFHL", "", {QString()}},
        {"DuctSysWIFSG", "", {QString()}},           {"DuctSysDDWSA", "", {QString()}},
    };
    for (const QSqlRecord& system : systems) {
        const QString number = system.value(0).toString();
        const QString alfID = system.value(1).toString();
        SCOPED_TRACE(number.toStdString());
        ASSERT_TRUE(alfID == QLatin1String("5") || alfID == QLatin1String("2") || alfID == QLatin1String("any"));
        for (const Keyed& k : keyed) {
            SCOPED_TRACE(k.table);
            std::set<std::pair<QString, double>> expected;
            for (const QString& key : k.keys) {
                for (double alf : alfSteps(alfID))
                    expected.insert({key, alf});
            }
            EXPECT_EQ(pairs(QString::fromLatin1(k.table), QString::fromLatin1(k.middle), number), expected);
        }
    }
    // Every value column holds a number in every row.
    for (const char* table : {"DuctSysBHLF", "DuctSysBSGF", "DuctSysBLG", "DuctSysWIFHL", "DuctSysWIFSG", "DuctSysLCFHL",
                              "DuctSysLCFSG", "DuctSysLCFLG", "DuctSysSAF", "DuctSysDDWSA"}) {
        const QString name = QString::fromLatin1(table);
        QStringList nulls;
        for (const QString& column : ctx().DbCommTables.columnNames(name))
            nulls << QStringLiteral("\"%1\" IS NULL").arg(column);
        EXPECT_EQ(ctx().DbCommTables.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(name, nulls.join(QStringLiteral(" OR ")))).toInt(), 0)
            << table;
    }
}

TEST_F(DuctTablesData, EveryPickerPathNamesOneDuctSystemWhoseRunsCalculate)
{
    const DuctPickerRows pickers = DuctPickerRows::read(ctx().DbCommTables);
    const DuctTables tables(ctx().DbCommTables);
    int systems = 0;
    for (bool returnRun : {false, true}) {
        const auto table = pickers.table(returnRun);
        for (const QString& type : table->choices(0, 0, {})) {
            for (const QString& location : table->choices(0, 1, {type})) {
                for (const QString& roofing : table->choices(0, 2, {type, location})) {
                    for (const QString& colour : table->choices(0, 3, {type, location, roofing})) {
                        DuctRunInput in;
                        in.ducttype = QStringList{type, location, roofing, colour}.join(QLatin1Char('|'));
                        const QString key = pickers.keyOf(returnRun ? 4 : 0, in);
                        SCOPED_TRACE(in.ducttype.toStdString());
                        ASSERT_FALSE(key.isEmpty());
                        ++systems;
                        // A typical design: every lookup of both seasons finds a positive value.
                        EXPECT_GT(tables.factor(QStringLiteral("DuctSysBHLF"), key, QStringLiteral("10"), 1.0, QStringLiteral("6000")), 0);
                        EXPECT_GT(tables.factor(QStringLiteral("DuctSysBSGF"), key, QStringLiteral("90"), 1.0, QStringLiteral("6000")), 0);
                        EXPECT_GT(tables.K(key, QStringLiteral("0.12/0.24"), 1.0, returnRun), 0);
                        EXPECT_GT(tables.defaultArea(key, std::nullopt, QStringLiteral("6000"), returnRun).value_or(0), 0);
                        EXPECT_FALSE(tables.typeOf(key).value_or(QString()).isEmpty());
                    }
                }
            }
        }
    }
    EXPECT_EQ(systems, 2 * static_cast<int>(rows(ctx().DbCommTables, QStringLiteral("SELECT ID FROM DuctSysNames")).size()));
}

TEST_F(DuctTablesData, FactorsFollowThePhysicsOfTheirKeys)
{
    for (const QSqlRecord& system : rows(ctx().DbCommTables, QStringLiteral("SELECT ID FROM DuctSysNames"))) {
        const QString number = system.value(0).toString();
        SCOPED_TRACE(number.toStdString());
        for (double alf : alfSteps(QStringLiteral("5"))) {
            // colder winters lose more, hotter summers and wetter air gain more
            double previous = 1e9;
            for (const auto& [oat, f] : byKey(QStringLiteral("DuctSysBHLF"), QStringLiteral("OAT"), number, alf, QStringLiteral("3000"))) {
                EXPECT_LE(f, previous) << oat;
                previous = f;
            }
            previous = -1;
            for (const auto& [oat, f] : byKey(QStringLiteral("DuctSysBSGF"), QStringLiteral("OAT"), number, alf, QStringLiteral("3000"))) {
                EXPECT_GE(f, previous) << oat;
                previous = f;
            }
            previous = -1;
            for (const auto& [grains, g] : byKey(QStringLiteral("DuctSysBLG"), QStringLiteral("grains"), number, alf, QStringLiteral("9000"))) {
                EXPECT_GT(g, previous) << grains;
                previous = g;
            }
            for (const char* table : {"DuctSysWIFHL", "DuctSysWIFSG"}) {
                const auto row = first(ctx().DbCommTables, QStringLiteral("SELECT R2, R4, R6, R8 FROM %1 WHERE number = ? AND alf = ?").arg(QString::fromLatin1(table)), {number, alf});
                ASSERT_TRUE(row);
                EXPECT_DOUBLE_EQ(row->value(2).toDouble(), 1.0);
                for (int i = 1; i < 4; ++i)
                    EXPECT_LE(row->value(i).toDouble(), row->value(i - 1).toDouble()) << table << i;
            }
            for (const char* table : {"DuctSysLCFHL", "DuctSysLCFSG", "DuctSysLCFLG"}) {
                for (const char* r : {"R2", "R4", "R6", "R8"}) {
                    double last = 0;
                    for (const QString& leakage : LeakageList()) {
                        const auto row = first(ctx().DbCommTables,
                                               QStringLiteral("SELECT \"%1\" FROM %2 WHERE number = ? AND leakage = ? AND alf = ?")
                                                   .arg(QString::fromLatin1(r), QString::fromLatin1(table)),
                                               {number, leakage, alf});
                        ASSERT_TRUE(row);
                        const double lcf = row->value(0).toDouble();
                        EXPECT_GE(lcf, last) << table << r << leakage.toStdString();
                        if (leakage == QLatin1String("0.12/0.24"))
                            EXPECT_DOUBLE_EQ(lcf, 1.0);
                        last = lcf;
                    }
                }
            }
            for (const QSqlRecord& k : rows(ctx().DbCommTables, QStringLiteral("SELECT Ks, KR FROM DuctSysSAF WHERE number = ? AND alf = ?"), {number, alf}))
                EXPECT_NEAR(k.value(0).toDouble() + k.value(1).toDouble(), 1.0, 1e-9);
        }
    }
}

TEST_F(DuctTablesData, DarkerRoofingHeatsTheAtticDucts)
{
    for (const QString& material : distinct(ctx().DbCommTables, QStringLiteral("DuctSysNames"), QStringLiteral("Roofing Material"))) {
        if (material == QLatin1String("None"))
            continue;
        SCOPED_TRACE(material.toStdString());
        double previous = -1;
        for (const char* colour : {"Light", "Medium", "Dark"}) {
            const auto id = first(ctx().DbCommTables,
                                  QStringLiteral("SELECT ID FROM DuctSysNames WHERE \"Roofing Material\" = ? AND \"Color of Roofing Material\" = ?"),
                                  {material, QString::fromLatin1(colour)});
            ASSERT_TRUE(id) << colour;
            const auto f = first(ctx().DbCommTables, QStringLiteral("SELECT \"6000\" FROM DuctSysBSGF WHERE number = ? AND OAT = '90' AND alf = 1"),
                                 {id->value(0)});
            ASSERT_TRUE(f);
            EXPECT_GT(f->value(0).toDouble(), previous) << colour;
            previous = f->value(0).toDouble();
        }
    }
}

TEST_F(DuctTablesData, RoofDuctsInWinterMatchAnIndependentDeliveryEffectiveness)
{
    // Ducts on a roof in winter sit in outdoor air: 10 F, alf 1.5, R6 + 0.7 films, leakage
    // 0.12 / 0.24 CFM per ft2, 0.27 and 0.05 ft2 of duct per ft2, 50 F equipment rise.
    const double alf = 1.5;
    const double bs = std::exp(-0.27 / (1.08 * alf * 6.7));
    const double br = std::exp(-0.05 / (1.08 * alf * 6.7));
    const double as = 1 - 0.12 / alf;
    const double ar = 1 - 0.24 / alf;
    const double ratio = 60.0 / 50.0;
    const double de = as * bs - as * bs * (1 - br * ar) * ratio - as * (1 - bs) * ratio;
    const auto id = first(ctx().DbCommTables, QStringLiteral("SELECT ID FROM DuctSysNames WHERE \"System Type\" = 'Roof'"));
    ASSERT_TRUE(id);
    const auto f = first(ctx().DbCommTables, QStringLiteral("SELECT \"3000\" FROM DuctSysBHLF WHERE number = ? AND OAT = '10' AND alf = 1.5"), {id->value(0)});
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->value(0).toDouble(), 1 / de - 1, 0.0001);
    // the layout's default areas and the latent base of the reference return leakage
    const auto area = first(ctx().DbCommTables, QStringLiteral("SELECT \"9000sup\", \"9000ret\" FROM DuctSysDDWSA WHERE number = ? AND alf = 1"), {id->value(0)});
    ASSERT_TRUE(area);
    EXPECT_DOUBLE_EQ(area->value(0).toDouble(), 2430);
    EXPECT_DOUBLE_EQ(area->value(1).toDouble(), 450);
    const auto blg = first(ctx().DbCommTables, QStringLiteral("SELECT \"3000\" FROM DuctSysBLG WHERE number = ? AND grains = '40' AND alf = 1"), {id->value(0)});
    ASSERT_TRUE(blg);
    EXPECT_DOUBLE_EQ(blg->value(0).toDouble(), std::round(0.68 * 0.24 * 3000 * 40));
}

}  // namespace
