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

// Manual J, 8th edition, Table 7 at its 3,000 ft2 column, for the tables the duct systems follow:
// every cell the delivered rows share with it (bin "3000", the heating keys -10 to 40, the cooling
// keys 90 and 100, the grains keys 10 to 70, R-2 to R-8, the five leakage classes), within half
// a unit of the figure's last decimal.
struct Table7 {
    const char* name;
    double within;           // the base factors' rounding: 3 decimals in 7A-AE, 2 elsewhere
    double bhlf[6];          // -10, 0, 10, 20, 30, 40 F
    double bsgf90, bsgf100;  // 90 and 100 F
    double blg[7];           // 10 to 70 grains, Btuh
    double wifHL[4], wifSG[4];
    double lcfHL[5][4], lcfSG[5][4];
    double lcfLG[5];
    double supplyArea, returnArea;
    double k[5][2];
};

const Table7 k7AAE{"7A-AE", 0.0005,
                   {0.186, 0.170, 0.149, 0.135, 0.118, 0.099},
                   0.190, 0.205,
                   {261, 382, 507, 637, 772, 911, 1055},
                   {2.04, 1.39, 1.00, 0.86},
                   {2.24, 1.37, 1.00, 0.86},
                   {{0.88, 0.82, 0.76, 0.74}, {0.94, 0.91, 0.87, 0.88}, {1, 1, 1, 1}, {1.26, 1.37, 1.43, 1.53}, {1.65, 1.80, 1.97, 2.19}},
                   {{0.85, 0.79, 0.73, 0.73}, {0.94, 0.89, 0.85, 0.86}, {1, 1, 1, 1}, {1.29, 1.39, 1.58, 1.67}, {1.60, 1.83, 2.11, 2.34}},
                   {0.30, 0.64, 1.00, 2.58, 4.42},
                   330, 64,
                   {{0.811, 0.189}, {0.788, 0.212}, {0.771, 0.229}, {0.752, 0.248}, {0.743, 0.257}}};
const Table7 k7H{"7H", 0.005,
                 {0.20, 0.18, 0.17, 0.16, 0.15, 0.14},
                 0.10, 0.12,
                 {491, 755, 1029, 1315, 1611, 1919, 2237},
                 {1.63, 1.19, 1.00, 0.89},
                 {1.63, 1.19, 1.00, 0.91},
                 {{0.79, 0.71, 0.66, 0.60}, {0.89, 0.85, 0.83, 0.79}, {1, 1, 1, 1}, {1.49, 1.62, 1.71, 1.81}, {2.02, 2.34, 2.56, 2.75}},
                 {{0.79, 0.73, 0.67, 0.63}, {0.89, 0.87, 0.84, 0.81}, {1, 1, 1, 1}, {1.49, 1.66, 1.72, 1.80}, {2.02, 2.35, 2.51, 2.67}},
                 {0.32, 0.66, 1.00, 2.41, 4.02},
                 666, 197,
                 {{0.765, 0.235}, {0.738, 0.262}, {0.717, 0.283}, {0.698, 0.302}, {0.682, 0.318}}};
const Table7 k7I{"7I", 0.005,
                 {0.13, 0.13, 0.12, 0.11, 0.11, 0.11},
                 0.07, 0.07,
                 {477, 732, 999, 1275, 1563, 1861, 2170},
                 {1.74, 1.20, 1.00, 0.89},
                 {1.73, 1.20, 1.00, 0.90},
                 {{0.82, 0.76, 0.70, 0.65}, {0.91, 0.88, 0.85, 0.81}, {1, 1, 1, 1}, {1.53, 1.71, 1.77, 1.87}, {2.13, 2.48, 2.74, 2.92}},
                 {{0.84, 0.77, 0.75, 0.71}, {0.93, 0.88, 0.87, 0.86}, {1, 1, 1, 1}, {1.50, 1.61, 1.76, 1.86}, {2.04, 2.39, 2.62, 2.81}},
                 {0.32, 0.66, 1.00, 2.34, 3.88},
                 640, 191,
                 {{0.764, 0.236}, {0.727, 0.273}, {0.706, 0.294}, {0.683, 0.317}, {0.669, 0.331}}};
const Table7 k7J1{"7J-1", 0.005,
                  {0.08, 0.07, 0.06, 0.06, 0.05, 0.04},
                  0.04, 0.04,
                  {0, 0, 0, 0, 0, 0, 0},
                  {1, 1, 1, 1},
                  {1, 1, 1, 1},
                  {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
                  {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
                  {1, 1, 1, 1, 1},
                  503, 88,
                  {{0.848, 0.152}, {0.848, 0.152}, {0.848, 0.152}, {0.848, 0.152}, {0.848, 0.152}}};
const Table7 k7GT{"7G-T", 0.005,
                  {0.58, 0.52, 0.48, 0.44, 0.39, 0.36},
                  0.27, 0.32,
                  {558, 857, 1169, 1494, 1831, 2181, 2544},
                  {2.17, 1.31, 1.00, 0.86},
                  {1.99, 1.24, 1.00, 0.88},
                  {{0.86, 0.79, 0.75, 0.70}, {0.93, 0.89, 0.87, 0.86}, {1, 1, 1, 1}, {1.42, 1.49, 1.59, 1.65}, {1.89, 2.09, 2.30, 2.44}},
                  {{0.84, 0.78, 0.72, 0.69}, {0.92, 0.88, 0.87, 0.84}, {1, 1, 1, 1}, {1.40, 1.50, 1.59, 1.64}, {1.86, 2.10, 2.27, 2.41}},
                  {0.32, 0.67, 1.00, 2.49, 4.33},
                  797, 225,
                  {{0.615, 0.385}, {0.595, 0.405}, {0.577, 0.423}, {0.562, 0.438}, {0.553, 0.447}}};

// The table each duct system follows: the fifteen attics (every roofing and colour) 7A-AE, the
// crawlspace 7H, the basement 7I, the slab 7J-1, the roof 7G-T.
const Table7& tableOf(int id)
{
    switch (id) {
    case 16: return k7H;
    case 17: return k7I;
    case 18: return k7J1;
    case 19: return k7GT;
    default: return k7AAE;
    }
}

TEST_F(DuctTablesData, EveryCellSharedWithManualJTable7HoldsItsFigure)
{
    const auto systems = rows(ctx().DbCommTables, QStringLiteral("SELECT ID, alfID FROM DuctSysNames ORDER BY CAST(ID AS INTEGER)"));
    ASSERT_EQ(systems.size(), 19u);
    const QStringList r = {QStringLiteral("R2"), QStringLiteral("R4"), QStringLiteral("R6"), QStringLiteral("R8")};
    const QStringList leakage = LeakageList();
    ASSERT_EQ(leakage.size(), 5);
    const auto cell = [](const QString& sql, const QVariantList& keys) -> std::optional<double> {
        const auto row = first(ctx().DbCommTables, sql, keys);
        if (!row)
            return std::nullopt;
        return row->value(0).toDouble();
    };
    const auto expectFigure = [](std::optional<double> delivered, double figure, double within, const char* what) {
        ASSERT_TRUE(delivered) << what;
        EXPECT_NEAR(*delivered, figure, within) << what;
    };
    for (const QSqlRecord& system : systems) {
        const QString id = system.value(0).toString();
        const Table7& t7 = tableOf(id.toInt());
        SCOPED_TRACE(id.toStdString() + " against " + t7.name);
        // Table 7 does not depend on the air flow.
        EXPECT_EQ(system.value(1).toString(), QStringLiteral("any"));

        const int heating[] = {-10, 0, 10, 20, 30, 40};
        for (int i = 0; i < 6; ++i)
            expectFigure(cell(QStringLiteral("SELECT \"3000\" FROM DuctSysBHLF WHERE number = ? AND OAT = ? AND alf = 1"),
                              {id, QString::number(heating[i])}),
                         t7.bhlf[i], t7.within, "BHLF");
        for (const auto& [oat, figure] : {std::pair{90, t7.bsgf90}, std::pair{100, t7.bsgf100}})
            expectFigure(cell(QStringLiteral("SELECT \"3000\" FROM DuctSysBSGF WHERE number = ? AND OAT = ? AND alf = 1"),
                              {id, QString::number(oat)}),
                         figure, t7.within, "BSGF");
        for (int i = 0; i < 7; ++i)
            expectFigure(cell(QStringLiteral("SELECT \"3000\" FROM DuctSysBLG WHERE number = ? AND grains = ? AND alf = 1"),
                              {id, QString::number(10 * (i + 1))}),
                         t7.blg[i], 0.5, "BLG");
        for (int c = 0; c < 4; ++c) {
            const QString col = r[c];
            expectFigure(cell(QStringLiteral("SELECT \"%1\" FROM DuctSysWIFHL WHERE number = ? AND alf = 1").arg(col), {id}),
                         t7.wifHL[c], 0.005, "WIFHL");
            expectFigure(cell(QStringLiteral("SELECT \"%1\" FROM DuctSysWIFSG WHERE number = ? AND alf = 1").arg(col), {id}),
                         t7.wifSG[c], 0.005, "WIFSG");
            for (int l = 0; l < 5; ++l) {
                const QVariantList keys{id, leakage[l]};
                expectFigure(cell(QStringLiteral("SELECT \"%1\" FROM DuctSysLCFHL WHERE number = ? AND leakage = ? AND alf = 1").arg(col), keys),
                             t7.lcfHL[l][c], 0.005, "LCFHL");
                expectFigure(cell(QStringLiteral("SELECT \"%1\" FROM DuctSysLCFSG WHERE number = ? AND leakage = ? AND alf = 1").arg(col), keys),
                             t7.lcfSG[l][c], 0.005, "LCFSG");
                // the latent correction goes by the leakage alone
                expectFigure(cell(QStringLiteral("SELECT \"%1\" FROM DuctSysLCFLG WHERE number = ? AND leakage = ? AND alf = 1").arg(col), keys),
                             t7.lcfLG[l], 0.005, "LCFLG");
            }
        }
        for (int l = 0; l < 5; ++l) {
            const QVariantList keys{id, leakage[l]};
            expectFigure(cell(QStringLiteral("SELECT Ks FROM DuctSysSAF WHERE number = ? AND leakage = ? AND alf = 1"), keys), t7.k[l][0], 0.0005, "Ks");
            expectFigure(cell(QStringLiteral("SELECT KR FROM DuctSysSAF WHERE number = ? AND leakage = ? AND alf = 1"), keys), t7.k[l][1], 0.0005, "KR");
        }
        expectFigure(cell(QStringLiteral("SELECT \"3000sup\" FROM DuctSysDDWSA WHERE number = ? AND alf = 1"), {id}), t7.supplyArea, 0.5, "supply area");
        expectFigure(cell(QStringLiteral("SELECT \"3000ret\" FROM DuctSysDDWSA WHERE number = ? AND alf = 1"), {id}), t7.returnArea, 0.5, "return area");
        // What the pickers read (the first row of the duct system, no alf) is the same wall.
        const DuctTables tables(ctx().DbCommTables);
        EXPECT_DOUBLE_EQ(tables.defaultArea(id, std::nullopt, QStringLiteral("3000"), false).value_or(0), t7.supplyArea);
        EXPECT_DOUBLE_EQ(tables.defaultArea(id, std::nullopt, QStringLiteral("3000"), true).value_or(0), t7.returnArea);
    }
}

// Beyond Table 7 one rule gives the rows: a key outside its columns holds the nearest column's
// figure; the larger bins keep the 3,000 ft2 base factors while the default duct wall and the
// base latent gain grow with the floor. So no factor turns negative at a cool summer key or runs
// away at the extremes.
TEST_F(DuctTablesData, BeyondTable7TheNearestColumnAndTheFloorAreaGiveTheRows)
{
    const QStringList bins = {QStringLiteral("3000"), QStringLiteral("6000"), QStringLiteral("9000"), QStringLiteral("12000"), QStringLiteral("15000")};
    for (const QSqlRecord& system : rows(ctx().DbCommTables, QStringLiteral("SELECT ID FROM DuctSysNames"))) {
        const QString id = system.value(0).toString();
        const Table7& t7 = tableOf(id.toInt());
        SCOPED_TRACE(id.toStdString() + " against " + t7.name);
        struct Beyond {
            const char* table;
            const char* key;
            double figure;
        };
        const Beyond beyond[] = {
            {"DuctSysBHLF", "-20", t7.bhlf[0]}, {"DuctSysBHLF", "50", t7.bhlf[5]}, {"DuctSysBHLF", "70", t7.bhlf[5]},
        };
        for (const Beyond& b : beyond) {
            const auto f = first(ctx().DbCommTables,
                                 QStringLiteral("SELECT \"3000\" FROM %1 WHERE number = ? AND OAT = ? AND alf = 1").arg(QLatin1String(b.table)),
                                 {id, QLatin1String(b.key)});
            ASSERT_TRUE(f) << b.key;
            EXPECT_NEAR(f->value(0).toDouble(), b.figure, t7.within) << b.key;
        }
        // cooling: 60 to 80 F hold the 85 F column, 110 to 160 F the 105 F one, never below 0
        const auto bsgf = byKey(QStringLiteral("DuctSysBSGF"), QStringLiteral("OAT"), id, 1.0, QStringLiteral("3000"));
        ASSERT_EQ(bsgf.size(), 11u);
        for (double oat : {60.0, 70.0})
            EXPECT_DOUBLE_EQ(bsgf.at(oat), bsgf.at(80));
        for (double oat : {120.0, 130.0, 140.0, 150.0, 160.0})
            EXPECT_DOUBLE_EQ(bsgf.at(oat), bsgf.at(110));
        for (const auto& [oat, f] : bsgf) {
            EXPECT_GT(f, 0) << oat;
            EXPECT_LE(f, 0.6) << oat;
        }
        for (const auto& [oat, f] : byKey(QStringLiteral("DuctSysBHLF"), QStringLiteral("OAT"), id, 1.0, QStringLiteral("3000"))) {
            EXPECT_GT(f, 0) << oat;
            EXPECT_LE(f, 0.6) << oat;
        }

        // the bins: base factors as at 3,000 ft2, wall and latent in proportion to the floor
        for (int b = 1; b < bins.size(); ++b) {
            const double scale = bins[b].toDouble() / 3000;
            for (const char* table : {"DuctSysBHLF", "DuctSysBSGF"}) {
                for (const auto& [oat, f] : byKey(QLatin1String(table), QStringLiteral("OAT"), id, 1.0, bins[b]))
                    EXPECT_DOUBLE_EQ(f, byKey(QLatin1String(table), QStringLiteral("OAT"), id, 1.0, bins[0]).at(oat)) << table << oat;
            }
            for (const auto& [grains, g] : byKey(QStringLiteral("DuctSysBLG"), QStringLiteral("grains"), id, 1.0, bins[b]))
                EXPECT_DOUBLE_EQ(g, scale * t7.blg[static_cast<int>(grains) / 10 - 1]) << grains;
            const auto area = first(ctx().DbCommTables,
                                    QStringLiteral("SELECT \"%1sup\", \"%1ret\" FROM DuctSysDDWSA WHERE number = ? AND alf = 1").arg(bins[b]), {id});
            ASSERT_TRUE(area);
            EXPECT_DOUBLE_EQ(area->value(0).toDouble(), scale * t7.supplyArea);
            EXPECT_DOUBLE_EQ(area->value(1).toDouble(), scale * t7.returnArea);
        }
    }
}


// One more ft2 of floor at a bin's edge must not halve a run's share of the duct system: the
// default duct wall the run is measured against grows with the floor-area basis between the bins
// as it does from bin to bin, and the offered default run is the wall the run is measured against.
TEST_F(DuctTablesData, ARunsFactorsFollowTheFloorAcrossEveryBinsEdge)
{
    const DuctTables tables(ctx().DbCommTables);
    const QString attic = QStringLiteral("2");
    const auto calc = [&](double floor) {
        DuctCalcInput in;
        in.heatedArea = {0, floor, 0, 0};
        in.cooledArea = {0, floor, 0, 0};
        in.design = {-15, 95, 40, 85, 20};
        in.system = DuctSystemLoads{floor * 20, floor * 8, 0};
        in.keys[0] = attic;
        in.runs[0].surfaceArea = QStringLiteral("330");
        in.keys[4] = attic;
        in.runs[4].surfaceArea = QStringLiteral("64");
        return CalcDuct(in, tables);
    };
    for (double edge : {4500.0, 7500.0, 10500.0, 13500.0}) {
        SCOPED_TRACE(edge);
        const DuctCalcResult below = calc(edge - 1);
        const DuctCalcResult at = calc(edge);
        ASSERT_NE(below.bin, at.bin);
        for (std::size_t run : {0u, 4u}) {
            // 1 ft2 in 4,500 moves a factor by at most 1/4,500 of itself, and the rounding
            EXPECT_NEAR(below.runs[run].heatFactor, at.runs[run].heatFactor, 0.0002) << run;
            EXPECT_NEAR(below.runs[run].coolFactor, at.runs[run].coolFactor, 0.0002) << run;
        }
        // the latent of a run of its own size is the same on either side
        EXPECT_EQ(below.runs[4].latent, at.runs[4].latent);
        for (bool returnRun : {false, true}) {
            const double wall = returnRun ? 64 : 330;
            EXPECT_NEAR(tables.defaultWall(attic, std::nullopt, edge - 1, returnRun).value_or(0), wall * (edge - 1) / 3000,
                        1e-9);
            EXPECT_NEAR(tables.defaultWall(attic, std::nullopt, edge, returnRun).value_or(0), wall * edge / 3000, 1e-9);
        }
    }
    // At or below 3,000 ft2 the 3,000 ft2 wall stands (7A-AE: 330 / 64 ft2), and Table 7's
    // figures hold for a run of that wall: R-6, 0.12/0.24, -10 F: 0.186 x Ks 0.771 = 0.1434.
    for (double floor : {1000.0, 3000.0}) {
        SCOPED_TRACE(floor);
        EXPECT_DOUBLE_EQ(tables.defaultWall(attic, std::nullopt, floor, false).value_or(0), 330);
        EXPECT_DOUBLE_EQ(tables.defaultWall(attic, std::nullopt, floor, true).value_or(0), 64);
        EXPECT_DOUBLE_EQ(calc(floor).runs[0].heatFactor, 0.1434);
    }
    EXPECT_FALSE(tables.defaultWall(attic, std::nullopt, 0, false));

    // The default a run in percentage mode is given is that wall at the system's basis: a first and
    // a second floor of 2,500 ft2 each make a basis of 0.75 x 5,000 = 3,750 ft2 (wall 412.5 ft2), not
    // the 6,000 ft2 bin of the 5,000 ft2 of floor (660 ft2), so that ticked off it counts as the
    // whole default supply.
    DuctRunInput run;
    run.percentMode = kPercentMode;
    ASSERT_TRUE(FillDefaultSurfaceArea(tables, 0, run, attic, FloorAreaBasis({0, 2500, 2500, 0}, {0, 2500, 2500, 0})));
    EXPECT_EQ(run.surfaceArea, QStringLiteral("412.5"));
}

}  // namespace
