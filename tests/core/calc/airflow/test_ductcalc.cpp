#include "calc/airflow/DuctFixture.h"

#include "calc/airflow/ducts/DuctCalc.h"
#include "calc/airflow/ducts/DuctRuns.h"
#include "store/Helpers.h"

using namespace ombrelta::airflow::ducts;
using ombrelta::testing::DuctTablesFixture;

namespace {

TEST(DuctKeys, DesignValuesGiveTheirTableKeys)
{
    struct Case {
        double value;
        int (*key)(double);
        int expected;
    };
    const Case cases[] = {
        {-15, HeatingOatKey, -10}, {-16, HeatingOatKey, -20}, {4, HeatingOatKey, 0},   {80, HeatingOatKey, 70},
        {5, HeatingOatKey, 10},    {97, CoolingOatKey, 90},   {97.5, CoolingOatKey, 100}, {60, CoolingOatKey, 60},
        {95, CoolingOatKey, 90},   {200, CoolingOatKey, 160}, {24.9, GrainsKey, 20},  {25, GrainsKey, 30},
        {-3, GrainsKey, 10},       {32, GrainsKey, 30},       {44, GrainsKey, 40},    {90, GrainsKey, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.key(c.value), c.expected);
    }
}

TEST(DuctKeys, AirflowRatioStepsByTheDuctSystemsAlfId)
{
    struct Case {
        double ratio;
        const char* alfID;
        double step;
    };
    const Case cases[] = {
        {0.5, "5", 0.5}, {0.51, "5", 1.0}, {4.6, "5", 5.0}, {4.6, "2", 2.0}, {0, "5", 0.5}, {0, "2", 0.5},
        {0, "any", 1.0}, {4.8, "any", 1.0}, {1.2, "5", 1.5}, {1.0, "2", 1.0}, {0.994, "5", 1.0}, {3, "", 0},
        {3, "ANY", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.alfID) + " " + std::to_string(c.ratio));
        EXPECT_DOUBLE_EQ(AlfStep(QString::fromLatin1(c.alfID), c.ratio), c.step);
    }
}

TEST(DuctKeys, FloorAreaBasisAndBin)
{
    struct Case {
        LevelAreas heated;
        LevelAreas cooled;
        double basis;
        const char* bin;
    };
    const Case cases[] = {
        {{500, 3000, 0}, {500, 3000, 0}, 3000, "3000"},
        {{500, 1000, 0}, {0, 0, 0}, 1125, "3000"},
        {{0, 4000, 2000}, {0, 4000, 2000}, 4500, "6000"},
        // heated-only 2000 beside cooled-only 1500 on one floor: the larger, not the sum
        {{0, 2000, 0}, {0, 1500, 0}, 2000, "3000"},
        {{1200, 3000, 0}, {1200, 3000, 0}, 3150, "3000"},
        {{0, 18000, 0}, {0, 0, 0}, 18000, "15000"},
        {{0, 0, 0}, {0, 0, 0}, 0, "3000"},
        // the third floor counts as the second: alone, beside a first floor, split with the second
        {{0, 0, 0, 2000}, {0, 0, 0, 2000}, 1500, "3000"},
        {{0, 4000, 0, 2000}, {0, 4000, 0, 2000}, 4500, "6000"},
        {{0, 4000, 1200, 800}, {0, 4000, 1200, 800}, 4500, "6000"},
        // the upper floors' heated areas together against their cooled areas together
        {{0, 0, 800, 800}, {0, 0, 1500, 0}, 1200, "3000"},
        {{0, 0, 0, 1500}, {0, 0, 1000, 0}, 1125, "3000"},
        // a third floor cooled and never heated counts for cooling as a heated one does
        {{0, 0, 0, 0}, {0, 0, 0, 2400}, 1800, "3000"},
        // a third floor above a basement alone still takes the two-storey rule
        {{1000, 0, 0, 3000}, {1000, 0, 0, 3000}, 2250, "3000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.basis);
        const double basis = FloorAreaBasis(c.heated, c.cooled);
        EXPECT_DOUBLE_EQ(basis, c.basis);
        EXPECT_EQ(AreaBin(basis), QString::fromLatin1(c.bin));
    }
    EXPECT_EQ(AreaBin(13500), QStringLiteral("15000"));
    EXPECT_EQ(AreaBin(13499.9), QStringLiteral("12000"));
}

TEST(DuctKeys, FactorsRoundToFourDecimalsAndLoadsUseTheRoundedFactor)
{
    EXPECT_DOUBLE_EQ(ombrelta::store::RoundTo(0.12346, 4), 0.1235);
    EXPECT_DOUBLE_EQ(RunDuctLoad(100000, ombrelta::store::RoundTo(0.123449, 4)), 12340);
    EXPECT_DOUBLE_EQ(ombrelta::store::RoundTo(149.5, 0), 150);
    EXPECT_DOUBLE_EQ(ombrelta::store::RoundTo(149.49, 0), 149);
}

TEST_F(DuctTablesFixture, OneStoreyRunsFromTheirTables)
{
    const DuctCalcResult r = CalcDuct(oneStorey(), DuctTables(ctx.DbCommTables));
    ASSERT_EQ(r.status, DuctStatus::Ok);
    EXPECT_EQ(r.heatingKey, 10);
    EXPECT_EQ(r.coolingKey, 90);
    EXPECT_EQ(r.grainsKey, 30);
    EXPECT_DOUBLE_EQ(r.ratio, 1.2);
    EXPECT_DOUBLE_EQ(r.alf[0], 1.5);
    EXPECT_EQ(r.runs[0], (DuctRunResult{0.1485, 0.1924, 0}));
    EXPECT_EQ(r.runs[4], (DuctRunResult{0.088, 0.114, 315}));
    // runs without a duct system stay 0
    for (int run : {1, 2, 3, 5, 6, 7})
        EXPECT_EQ(r.runs[static_cast<std::size_t>(run)], DuctRunResult{}) << run;
    double heat = 0;
    double sens = 0;
    for (const DuctRunResult& run : r.runs) {
        heat += RunDuctLoad(80000, run.heatFactor);
        sens += RunDuctLoad(60000, run.coolFactor);
    }
    EXPECT_DOUBLE_EQ(heat, 18920);
    EXPECT_DOUBLE_EQ(sens, 18384);
}

// Outdoor air drier than the room (a dry climate's negative grains difference) brings no
// moisture through a return leak, although its key falls in the lowest band, which has a gain.
TEST_F(DuctTablesFixture, ReturnLatentOnlyWhileOutdoorAirIsMoister)
{
    struct Case {
        double grainDiff;
        double latent;
    };
    const Case cases[] = {{32, 315}, {5, 210}, {0.4, 210}, {0, 0}, {-5, 0}, {-30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grainDiff);
        DuctCalcInput in = oneStorey();
        in.design.grainDiff = c.grainDiff;
        const DuctCalcResult r = CalcDuct(in, DuctTables(ctx.DbCommTables));
        ASSERT_EQ(r.status, DuctStatus::Ok);
        // 400 or 600 Btuh x 1.05 x 75 / 150 ft2; the sensible factors stay as they are
        EXPECT_EQ(r.runs[4], (DuctRunResult{0.088, 0.114, c.latent}));
        EXPECT_EQ(r.runs[0], (DuctRunResult{0.1485, 0.1924, 0}));
    }
}

TEST_F(DuctTablesFixture, BasementRuleWithAHeatedOnlyReturn)
{
    DuctCalcInput in;
    in.heatedArea = {1200, 3000, 0};
    in.cooledArea = {1200, 3000, 0};
    in.design = {10, 85, 44, 60, 18};
    in.system = DuctSystemLoads{166320, 60000, 2000};
    in.keys[5] = QStringLiteral("7");
    in.runs[5].surfaceArea = QStringLiteral("90");
    in.runs[5].spaceType = QStringLiteral("Heated, not Cooled Area");
    const DuctCalcResult r = CalcDuct(in, DuctTables(ctx.DbCommTables));
    ASSERT_EQ(r.status, DuctStatus::Ok);
    EXPECT_DOUBLE_EQ(r.basis, 3150);
    EXPECT_EQ(r.heatingKey, 10);
    EXPECT_EQ(r.coolingKey, 80);
    EXPECT_EQ(r.grainsKey, 40);
    EXPECT_NEAR(r.ratio, 0.994, 0.0005);
    EXPECT_DOUBLE_EQ(r.alf[5], 1.0);
    // The basis of 3150 ft2 is 1.05 times its bin's 3000: the default return wall 120 x 1.05 =
    // 126 ft2 and the base latent 800 x 1.05 = 840 Btuh. Cooling 0.16 x 1 x 0.85 x 0.6 x 90/126 =
    // 0.05829; latent 840 x 0.9 x 90/126 = 540.
    EXPECT_EQ(r.runs[5], (DuctRunResult{0, 0.0583, 540}));
}

TEST_F(DuctTablesFixture, SpaceTypeKeepsOrZeroesEachResultOfItsOwnRun)
{
    struct Case {
        const char* space;
        DuctRunResult expected;
    };
    const Case cases[] = {
        {"Unconditioned Area", {0.088, 0.114, 315}},
        {"Heated, not Cooled Area", {0, 0.114, 315}},
        {"Cooled, not Heated Area", {0.088, 0, 0}},
        {"Conditioned Area", {0, 0, 0}},
        {"conditioned area", {0, 0, 0}},
        {"", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        DuctCalcInput in = oneStorey();
        in.runs[4].spaceType = QString::fromLatin1(c.space);
        const DuctCalcResult r = CalcDuct(in, DuctTables(ctx.DbCommTables));
        EXPECT_EQ(r.runs[4], c.expected);
        EXPECT_EQ(r.runs[0], (DuctRunResult{0.1485, 0.1924, 0}));  // the other run is untouched
    }
}

// The factor tables give the loss of the whole duct system; the supply takes its Ks of it and
// the return its KR, which add up to 1 as in every delivered row. A run's share of its side is
// its surface over the default duct wall area (400 and 150 ft2 here), or its percentage: 100 %
// of the supply and 100 % of the return lose what the whole system loses, as both runs at their
// default areas do, never twice that.
TEST_F(DuctTablesFixture, PercentageModeIsTheShareOfItsSideOfTheDuctSystem)
{
    ctx.DbCommTables.exec(QStringLiteral("UPDATE DuctSysSAF SET Ks = 0.55, KR = 0.45 WHERE number = '12'"));
    struct Case {
        const char* name;
        bool percentMode;
        const char* supply;  // SA1's surface (ft2) or percentage
        const char* ret;     // RA1's
        DuctRunResult sa1, ra1;
        bool whole;  // the full supply and the full return
    };
    // The system's loss: heating .2 x 1 x 1.1 = .22, cooling .25 x .95 x 1.2 = .285; the
    // return's latent 600 x 1.05 = 630 Btuh at its full share.
    const Case cases[] = {
        {"default areas", false, "400", "150", {0.121, 0.1568, 0}, {0.099, 0.1283, 630}, true},
        {"100 % each", true, "100", "100", {0.121, 0.1568, 0}, {0.099, 0.1283, 630}, true},
        {"half the default areas", false, "200", "75", {0.0605, 0.0784, 0}, {0.0495, 0.0641, 315}, false},
        {"50 % each", true, "50", "50", {0.0605, 0.0784, 0}, {0.0495, 0.0641, 315}, false},
        {"none", true, "0", "0", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuctCalcInput in = oneStorey();
        for (std::size_t run : {std::size_t{0}, std::size_t{4}}) {
            in.runs[run].percentMode = c.percentMode ? kPercentMode : kAreaMode;
            in.runs[run].ductleakage = QStringLiteral("0.12/0.24");
            (c.percentMode ? in.runs[run].percentage : in.runs[run].surfaceArea) =
                QString::fromLatin1(run == 0 ? c.supply : c.ret);
        }
        const DuctCalcResult r = CalcDuct(in, DuctTables(ctx.DbCommTables));
        ASSERT_EQ(r.status, DuctStatus::Ok);
        EXPECT_EQ(r.runs[0], c.sa1);
        EXPECT_EQ(r.runs[4], c.ra1);
        // the two sides together: the whole system's loss, to the rounding of each factor
        if (c.whole) {
            EXPECT_NEAR(r.runs[0].heatFactor + r.runs[4].heatFactor, 0.22, 1e-9);
            EXPECT_NEAR(r.runs[0].coolFactor + r.runs[4].coolFactor, 0.285, 2e-4);
        }
    }

    // A grayed check box counts as percentage mode; without a duct system a run has no loss.
    DuctCalcInput in = oneStorey();
    in.runs[1].percentMode = kPercentGrayed;
    in.runs[1].percentage = QStringLiteral("50");
    in.runs[4].percentMode = kPercentGrayed;
    in.runs[4].percentage = QStringLiteral("50");
    const DuctCalcResult r = CalcDuct(in, DuctTables(ctx.DbCommTables));
    EXPECT_EQ(r.runs[4], (DuctRunResult{0.0495, 0.0641, 315}));
    EXPECT_EQ(r.runs[1], DuctRunResult{});
}

TEST_F(DuctTablesFixture, NothingOfAnEarlierOrEndedCalculationSurvives)
{
    // no basis: every run 0 and no lookup
    DuctCalcInput noRooms = oneStorey();
    noRooms.heatedArea = {0, 0, 0};
    noRooms.cooledArea = {0, 0, 0};
    const DuctCalcResult none = CalcDuct(noRooms, DuctTables(ctx.DbCommTables));
    EXPECT_EQ(none.status, DuctStatus::NoBasis);
    for (const DuctRunResult& run : none.runs)
        EXPECT_EQ(run, DuctRunResult{});

    // a mild day: HTD and CTD 0 give ratio 0, so alf 0.5, which the tables lack: 0, no error
    DuctCalcInput mild = oneStorey();
    mild.design.HTD = 0;
    mild.design.CTD = 0;
    const DuctCalcResult calm = CalcDuct(mild, DuctTables(ctx.DbCommTables));
    EXPECT_EQ(calm.status, DuctStatus::Ok);
    EXPECT_DOUBLE_EQ(calm.ratio, 0);
    EXPECT_DOUBLE_EQ(calm.alf[0], 0.5);
    EXPECT_EQ(calm.runs[0], DuctRunResult{});

    // a missing system row: no alf step, so no table values
    DuctCalcInput noSystem = oneStorey();
    noSystem.system.reset();
    EXPECT_EQ(CalcDuct(noSystem, DuctTables(ctx.DbCommTables)).runs[0], DuctRunResult{});

    // a failing table: the whole calculation gives 0, never half a result
    ctx.DbCommTables.exec(QStringLiteral("UPDATE DuctSysWIFSG SET R6 = NULL WHERE number = '12'"));
    const DuctCalcResult failed = CalcDuct(oneStorey(), DuctTables(ctx.DbCommTables));
    EXPECT_EQ(failed.status, DuctStatus::Error);
    EXPECT_FALSE(failed.error.isEmpty());
    for (const DuctRunResult& run : failed.runs)
        EXPECT_EQ(run, DuctRunResult{});
}

TEST_F(DuctTablesFixture, TextsOffTheListsNeverReachAStatement)
{
    for (const char* insulation : {"R6\" FROM DuctSysNames --", "", "r6", "R5"}) {
        SCOPED_TRACE(insulation);
        DuctCalcInput in = oneStorey();
        in.runs[0].ductins = QString::fromLatin1(insulation);
        const DuctCalcResult r = CalcDuct(in, DuctTables(ctx.DbCommTables));
        EXPECT_EQ(r.status, DuctStatus::Ok);
        EXPECT_EQ(r.runs[0], DuctRunResult{});
        EXPECT_EQ(r.offList, QStringList{QStringLiteral("SA1")});
        EXPECT_EQ(r.runs[4], (DuctRunResult{0.088, 0.114, 315}));
    }
    DuctCalcInput leak = oneStorey();
    leak.runs[4].ductleakage = QStringLiteral("0.12/0.24' OR '1'='1");
    const DuctCalcResult r = CalcDuct(leak, DuctTables(ctx.DbCommTables));
    EXPECT_EQ(r.runs[4], DuctRunResult{});
    EXPECT_EQ(r.offList, QStringList{QStringLiteral("RA1")});
}

TEST_F(DuctTablesFixture, AreaModeAgainstTheDefaultDuctWallArea)
{
    DuctTables tables(ctx.DbCommTables);
    EXPECT_EQ(tables.defaultArea(QStringLiteral("12"), 1.5, QStringLiteral("3000"), false), 400.0);
    EXPECT_EQ(tables.defaultArea(QStringLiteral("12"), std::nullopt, QStringLiteral("3000"), true), 150.0);
    EXPECT_FALSE(tables.defaultArea(QStringLiteral("99"), std::nullopt, QStringLiteral("3000"), true));
    EXPECT_EQ(tables.typeOf(QStringLiteral("7")), QStringLiteral("Crawl ducts"));
    // a leakage the SAF table lacks: K 0, so the run's factors are 0
    DuctCalcInput in = oneStorey();
    in.runs[0].ductleakage = QStringLiteral("0.06/0.06");
    EXPECT_EQ(CalcDuct(in, tables).runs[0], DuctRunResult{});
}

}  // namespace
