/*
 * Checks how an infiltration item's air flows become its system's humidification load, and how
 * outdoor temperature and site elevation choose the rows that calculation reads. The fixture loads
 * one small job whose figures work out by hand; the tests change single values, run the step on
 * the infiltration item and read the result back from the system's row. Missing rows are followed
 * through to the message box and the error log, both for single calls and for a roll-up over two
 * systems. The step functions are tested on their own, without the fixture.
 */
#include "calc/RollupFixture.h"

#include <QFile>

#include "calc/elements/Humidification.h"
#include "calc/rollup/Rollup.h"
#include "store/Databases.h"

using namespace ombrelta::calc::rollup;
using ombrelta::testing::RollupFixture;

namespace {

// Denver, CO at 5280 ft: altitude step 6000, ACF 0.82. Outdoor grains 5 at the step 0 (a
// winter design temperature of 1 F), 60 at the step 45; indoor grains 40 at 35 %.
// System 1 humidifies 100 + 50 CFM with a piping loss of 1000 Btuh:
//   ((150 x 0.68) x (40 - 5)) x 0.82 = 2927.4 -> 2927
struct HumidFixture : RollupFixture {
    void SetUp() override
    {
        // The base fixture is set up first because every row below goes into databases reached
        // through ctx.
        RollupFixture::SetUp();
        addRows(ctx.DbLoadData, "Custdata", R"(
            job;     BinCity; BinState
            working; Denver;  CO
        )");
        // The second city is for the missing factor test: 20000 ft lies beyond the last acf
        // interval, which ends at 12000.
        addRows(ctx.DbWeather, "bindata_tavik", R"(
            State; City;    Elevation
            CO;    Denver;  5280
            CO;    Nowhere; 20000
        )");
        // Runs after the weather rows are in, so that the rebuild can take them up.
        ombrelta::store::RebuildBindata(ctx);
        addReferenceRows("acf", R"(
            LTEQ;  GT;    ACF
            -1000; 5000;  0.86
            5000;  6000;  0.82
            6000;  12000; 0.7
        )");
        addRows(ctx.DbInternalLoads, "humidity", R"(
            airlocation; humtemp; altitude; Grains
            outdoor;     0;       6000;     5
            outdoor;     45;      6000;     60
            indoor;      35;      6000;     40
        )");
        addNodes(R"(
            Node; Parent; Tag;    Name;         doHum; humRH; pipeloss; humidloss; HeatLoad; htginfcfm; htgventcfm
            1;    0;      system; Main;         1;     35;    1000;     \N;        \N;       \N;        \N
            2;    1;      inf;    Infiltration; \N;    \N;    \N;       \N;        0;        100;       50
            3;    1;      vent;   Ventilation;  \N;    \N;    \N;       \N;        \N;       \N;        \N
        )");
        // A design temperature of 1 falls in step 0, which selects the outdoor row with 5 grains.
        ctx.Customer.outdoorWinter = 1;
    }

    // Counts line ends, so a test can compare it with the number of boxes shown. A log that cannot
    // be opened counts as 0 lines.
    int errorLogLines()
    {
        QFile log(folder.file(QStringLiteral("error.log")));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return static_cast<int>(log.readAll().count('\n'));
    }
};

// Runs every flagged infiltration item's humidification step, as the element code does.
struct HumidifyingRecalc : ombrelta::store::LoadServices {
    explicit HumidifyingRecalc(ombrelta::store::AppContext& c) : ctx(c) {}
    bool RecalcAllSystems(ombrelta::store::Progress*) override
    {
        // Both keys are fixed and lack the "n" prefix. Item 2 comes from SetUp, while item 12
        // exists only once a test adds it.
        for (const QString& key : {QStringLiteral("2"), QStringLiteral("12")})
            CalcHumidification(ctx, key);
        return true;
    }
    ombrelta::store::AppContext& ctx;
};

}  // namespace

TEST_F(HumidFixture, LoadByTheSystemsSwitchAndItsAirFlows)
{
    struct Case {
        const char* name;
        QVariant doHum;
        QVariant infCfm;
        double outdoorWinter;
        double humidloss;
        double storedInfCfm;
    };
    // A default QVariant is null and stands for an empty field.
    const QVariant none;
    const Case cases[] = {
        {"humidifying", 1, 100, 1, 2927, 100},
        {"switched off", 0, 100, 1, 0, 100},
        {"no switch", none, 100, 1, 0, 100},
        {"any other value", 2, 100, 1, 0, 100},
        // 50 CFM: ((50 x 0.68) x 35) x 0.82 = 975.8
        {"negative air flow", 1, -20, 1, 976, 0},
        {"empty air flow", 1, none, 1, 976, 0},
        {"negative air flow, switched off", 0, -20, 1, 0, 0},
        // outdoor air moister than indoors: no humidification, and no lower heating load
        {"moist outdoor air", 1, 100, 45, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setValue(1, "doHum", c.doHum);
        // A stale figure is planted so that the cases expecting 0 prove the step overwrites the
        // old load.
        setValue(1, "humidloss", 555);
        setValue(2, "htginfcfm", c.infCfm);
        ctx.Customer.outdoorWinter = c.outdoorWinter;
        CalcHumidification(ctx, QStringLiteral("n2"));
        EXPECT_DOUBLE_EQ(number(1, "humidloss"), c.humidloss);
        // The piping loss of 1000 stays in the heating load even when the system does not
        // humidify.
        EXPECT_DOUBLE_EQ(number(1, "HeatLoad"), 1000 + c.humidloss);
        EXPECT_DOUBLE_EQ(number(2, "htginfcfm"), c.storedInfCfm);
        // An empty flow must be stored as a real 0, not left null.
        EXPECT_FALSE(value(2, "htginfcfm").isNull());
        EXPECT_DOUBLE_EQ(number(2, "htgventcfm"), 50);
    }
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(HumidFixture, KeyFormsAndAMissingPipeLoss)
{
    setValue(1, "pipeloss", QVariant());
    CalcHumidification(ctx, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(number(1, "HeatLoad"), 2927);
    // Cleared so that the second key form has to write the load itself and cannot pass on the
    // first call's result.
    setValue(1, "HeatLoad", 0);
    CalcHumidification(ctx, QStringLiteral("n2"));
    EXPECT_DOUBLE_EQ(number(1, "HeatLoad"), 2927);
}

TEST_F(HumidFixture, AMissingRowGivesNoLoadAndIsToldOnce)
{
    struct Case {
        const char* name;
        const char* city;
        QVariant humRH;
        const char* told;
    };
    const Case cases[] = {
        {"no indoor row", "Denver", 50, "indoor air at 50%"},
        {"no indoor humidity", "Denver", QVariant(), "no indoor relative humidity"},
        {"no altitude factor", "Nowhere", 35, "altitude correction factor"},
    };
    // Boxes and log lines pile up over the cases, so each case must add exactly one of each.
    int boxes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // City and humidity are both set in every case, so nothing carries over: the last one
        // returns to 35 %, leaving the altitude factor as the lookup that is reported.
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Custdata SET BinCity = ?"), {QString::fromLatin1(c.city)});
        setValue(1, "humRH", c.humRH);
        CalcHumidification(ctx, QStringLiteral("n2"));
        EXPECT_DOUBLE_EQ(number(1, "humidloss"), 0);
        EXPECT_DOUBLE_EQ(number(1, "HeatLoad"), 1000);
        EXPECT_EQ(errorBoxes(), ++boxes);
        EXPECT_TRUE(ui.lastText().contains(QLatin1String(c.told))) << ui.lastText();
        EXPECT_EQ(errorLogLines(), boxes);
    }
}

TEST_F(HumidFixture, ARollUpTellsAMissingRowOnceForAllItsSystems)
{
    addNodes(R"(
        Node; Parent; Tag;    Name;         doHum; humRH; pipeloss; htginfcfm; htgventcfm
        11;   0;      system; Second;       1;     50;    0;        10;        10
        12;   11;     inf;    Infiltration; \N;    \N;    \N;       \N;        \N
    )");
    // Both systems now ask for the same absent 50 % indoor row, and the two failures must merge
    // into one box and one log line.
    setValue(1, "humRH", 50);
    HumidifyingRecalc recalc(ctx);
    ctx.setLoadServices(&recalc);
    ASSERT_TRUE(RollUpAllSystems(ctx));
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_EQ(errorLogLines(), 1);
    EXPECT_TRUE(ui.lastText().contains(QLatin1String("indoor air at 50%")));
    // No notice may be left waiting once the roll-up has returned.
    EXPECT_FALSE(ctx.PendingNotices);
    // Uninstalled before recalc goes out of scope, since ctx belongs to the fixture and outlives
    // it.
    ctx.setLoadServices(nullptr);
}

TEST_F(HumidFixture, GrainsByLocationAndAltitude)
{
    EXPECT_DOUBLE_EQ(GetHumidityGrains(ctx, QStringLiteral("Outdoor"), QStringLiteral("n2")), 5);
    EXPECT_DOUBLE_EQ(GetHumidityGrains(ctx, QStringLiteral("Indoor"), QStringLiteral("n2")), 40);
    // only "Outdoor" exactly is outdoor
    EXPECT_DOUBLE_EQ(GetHumidityGrains(ctx, QStringLiteral("outdoor"), QStringLiteral("2")), 40);
    // a city that is not found lies at 0 ft, where this table has no rows
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Custdata SET BinCity = 'Atlantis'"));
    EXPECT_DOUBLE_EQ(GetHumidityGrains(ctx, QStringLiteral("Outdoor"), QStringLiteral("n2")), 0);
}

TEST(HumiditySteps, DesignTemperatureSteps)
{
    // Temperatures round to whole degrees before the step is chosen: 3.4 becomes 3 and gives 0,
    // 3.5 becomes 4 and gives 5. Outside -100 to 100 the step is 0, not the nearest end step.
    const std::pair<double, int> cases[] = {
        {-100, -10}, {-10, -10}, {-9, -1}, {-1, -1}, {0, 0},   {3, 0},    {4, 5},    {7, 5},
        {8, 10},     {13, 10},   {14, 15}, {18, 15}, {19, 20}, {27, 25},  {28, 30},  {42, 40},
        {43, 45},    {100, 45},  {101, 0}, {-101, 0}, {3.4, 0}, {3.5, 5}, {13.5, 15}, {-9.6, -10},
    };
    for (const auto& [temperature, step] : cases)
        EXPECT_EQ(DesignTempStep(temperature), step) << temperature;
}

TEST(HumiditySteps, AltitudeSteps)
{
    // Each limit belongs to the lower step and elevations are not rounded first: 2500 gives 0, but
    // 2500.5 already gives 3000. Below sea level the step is 0.
    const std::pair<double, int> cases[] = {
        {0, 0},       {2500, 0},    {2500.5, 3000}, {2501, 3000},  {4500, 3000}, {4501, 6000},
        {7500, 6000}, {7501, 9000}, {10500, 9000},  {10501, 12000}, {-30, 0},
    };
    for (const auto& [elevation, step] : cases)
        EXPECT_EQ(AltitudeStep(elevation), step) << elevation;
}
