#include "ElementFixture.h"

#include "calc/elements/DesignConditions.h"
#include "job/NodeIds.h"

using namespace ombrelta::store;
using namespace ombrelta::calc::elements;
using ombrelta::testing::ElementFixture;

namespace {

class DesignConditionsTest : public ElementFixture {
protected:
    void SetUp() override
    {
        ElementFixture::SetUp();
        basicJob();
        node(3, 2, QStringLiteral("wall"), {{"Direction", 2}});
    }
    double ctdAt(int hour)
    {
        set(1, {{"timeofday", QString::number(hour)}});
        return GetCTD(ctx, state, QStringLiteral("n3"));
    }
};

TEST_F(DesignConditionsTest, CoolingTDFollowsHourAndDailyRange)
{
    weatherCity(QStringLiteral("M"));
    design(0, 95, 70, 75);
    EXPECT_NEAR(ctdAt(15), 20, 1e-9);
    EXPECT_NEAR(ctdAt(9), 5.8, 1e-9);
    EXPECT_NEAR(ctdAt(12), 15.4, 1e-9);
    EXPECT_NEAR(ctdAt(18), 15.8, 1e-9);

    // The hour pulls the outdoor temperature below indoor: no cooling TD, yet the hourly
    // correction stands because the design temperature itself is above indoor.
    weatherCity(QStringLiteral("H"));
    design(0, 80, 70, 75);
    EXPECT_EQ(ctdAt(9), 0);
    ctx.CurrentDesignHour = 9;
    EXPECT_NEAR(GetHourlyTempCorrection(ctx, state, QStringLiteral("3")), -21.3, 1e-9);
}

TEST_F(DesignConditionsTest, HourlyTemperatureCorrectionTable)
{
    design(0, 95, 70, 75);
    const struct {
        const char* range;
        double at9, at12, at15, at18;
    } cases[] = {{"L", -7.1, -2.3, 0, -2.1}, {"m", -14.2, -4.6, 0, -4.2}, {"H", -21.3, -6.9, 0, -6.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        weatherCity(QString::fromLatin1(c.range));
        const double expected[] = {c.at9, c.at12, c.at15, c.at18};
        const int hours[] = {9, 12, 15, 18};
        for (int i = 0; i < 4; ++i) {
            ctx.CurrentDesignHour = hours[i];
            EXPECT_DOUBLE_EQ(GetHourlyTempCorrection(ctx, state, QStringLiteral("n3")), expected[i]) << hours[i];
        }
    }
    // Outdoor summer below indoor: no correction at any hour.
    design(0, 74, 70, 75);
    for (int hour : {9, 12, 15, 18}) {
        ctx.CurrentDesignHour = hour;
        EXPECT_EQ(GetHourlyTempCorrection(ctx, state, QStringLiteral("n3")), 0) << hour;
    }
}

TEST_F(DesignConditionsTest, PartitionNeedsBothTemperatureDifferences)
{
    weatherCity(QStringLiteral("M"));
    design(10, 95, 70, 75);
    const struct {
        QVariant summer, winter;
        double ctd, htd;
    } cases[] = {
        {12, 40, 12, 40},
        {-5, 40, -5, 40},          // a negative summer TD stands as entered
        {-999, 30, 20, 60},        // one marker left at -999: no partition
        {30, -999, 20, 60},
        {12, QVariant(), 20, 60},  // an empty TD: no partition
        {-999, -999, 20, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summer.toString() + QLatin1Char('/') + c.winter.toString());
        set(3, {{"partstd", c.summer}, {"partwtd", c.winter}});
        EXPECT_EQ(GetCTD(ctx, state, QStringLiteral("n3")), c.ctd);
        EXPECT_EQ(GetHTD(ctx, state, QStringLiteral("n3")), c.htd);
    }
}

TEST_F(DesignConditionsTest, SpaceTypeOfTheRoomDecides)
{
    weatherCity(QStringLiteral("M"));
    design(10, 95, 70, 75);
    ctx.CurrentDesignHour = 12;
    const struct {
        const char* type;
        double htd, ctd, correction;
    } cases[] = {{"Conditioned Area", 60, 20, -4.6},
                 {"Cooled, not Heated Area", 0, 20, -4.6},
                 {"Heated, not Cooled Area", 60, 0, 0},
                 {"Unconditioned Area", 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        set(2, {{"Type", QString::fromLatin1(c.type)}});
        EXPECT_EQ(GetHTD(ctx, state, QStringLiteral("n3")), c.htd);
        EXPECT_EQ(GetCTD(ctx, state, QStringLiteral("n3")), c.ctd);
        EXPECT_DOUBLE_EQ(GetHourlyTempCorrection(ctx, state, QStringLiteral("n3")), c.correction);
    }
}

// Winter design temperatures the wrong way round (a job stored so) give no heating TD, also
// for a partition, and are told once per command in the customer editor's words.
TEST_F(DesignConditionsTest, WinterTemperaturesTheWrongWayRoundAreToldOncePerCommand)
{
    design(70, 95, 60, 75);
    set(3, {{"partstd", 12}, {"partwtd", 40}});
    const QString told = QStringLiteral("Customer Information: The indoor winter design temperature (60) is below the outdoor "
                                        "winter design temperature (70): a building is heated to its indoor temperature because "
                                        "it is colder outdoors.\n\nThe heating loads are counted as 0 until the temperatures "
                                        "are corrected there.");
    EXPECT_EQ(GetHTD(ctx, state, QStringLiteral("n3")), 0);
    EXPECT_EQ(GetHTD(ctx, state, QStringLiteral("n3")), 0);
    EXPECT_EQ(messages(told), 2);
    {
        CommandScope command(ctx, state);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(GetHTD(ctx, state, QStringLiteral("n3")), 0);
    }
    EXPECT_EQ(messages(told), 3);
    EXPECT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown.back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.shown.back().title, programTitle());

    // Equal temperatures leave nothing to heat against: no heating TD, nothing to tell.
    design(70, 95, 70, 75);
    EXPECT_EQ(GetHTD(ctx, state, QStringLiteral("n3")), 40);
    set(3, {{"partstd", -999}, {"partwtd", -999}});
    EXPECT_EQ(GetHTD(ctx, state, QStringLiteral("n3")), 0);
    EXPECT_EQ(ui.shown.size(), 3u);
}

// Which way round the temperatures of a season may stand, in the words of the customer editor.
TEST(DesignTemperatures, EachSeasonIsJudgedByItsIndoorAndOutdoorTemperature)
{
    EXPECT_EQ(WinterDesignReversed(20, 25.7),
              QStringLiteral("The indoor winter design temperature (20) is below the outdoor winter design temperature (25.7): "
                             "a building is heated to its indoor temperature because it is colder outdoors."));
    EXPECT_TRUE(WinterDesignReversed(25.7, 25.7).isEmpty());
    EXPECT_TRUE(WinterDesignReversed(70, -10).isEmpty());
    EXPECT_EQ(SummerDesignReversed(95, 91.4),
              QStringLiteral("The indoor summer design temperature (95) is above the outdoor summer design temperature (91.4): "
                             "a building is cooled to its indoor temperature because it is warmer outdoors."));
    EXPECT_TRUE(SummerDesignReversed(91.4, 91.4).isEmpty());
    EXPECT_TRUE(SummerDesignReversed(75, 91.4).isEmpty());
}

TEST_F(DesignConditionsTest, LatitudeBandsCompareAsNumbers)
{
    const struct {
        double latitude;
        int band;
    } cases[] = {{9, 20}, {4, 20}, {23.5, 20}, {23.9, 20}, {24, 28}, {31.9, 28}, {40, 44},
                 {55.9, 52}, {56, 60}, {100, 60}};
    for (const auto& c : cases) {
        weatherCity(QStringLiteral("M"), c.latitude);
        EXPECT_EQ(GetLatitudeBand(ctx), c.band) << c.latitude;
    }
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata"));
    EXPECT_EQ(GetLatitudeBand(ctx), 20);
}

TEST_F(DesignConditionsTest, DailyRangeLetterAndDegrees)
{
    const struct {
        const char* letter;
        int degrees;
    } cases[] = {{"L", 10}, {"l", 10}, {"m", 20}, {"M", 20}, {"h", 30}, {"H", 30}, {"x", 30}, {"", 30}};
    for (const auto& c : cases) {
        weatherCity(QString::fromLatin1(c.letter));
        EXPECT_EQ(GetDailyRange(ctx), QString::fromLatin1(c.letter));
        EXPECT_EQ(GetDailyRangeDegrees(ctx), c.degrees) << c.letter;
    }
    // The weather city is the one last saved with the customer.
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Custdata SET BinCity = 'Dallas'"));
    EXPECT_EQ(GetDailyRange(ctx), QString());
    EXPECT_EQ(GetDailyRangeDegrees(ctx), 0);
    EXPECT_EQ(GetTDColumn(ctx, 20), 0);
}

TEST_F(DesignConditionsTest, TDColumnByRangeLetter)
{
    const struct {
        const char* letter;
        double td, column;
    } cases[] = {{"l", 11, 10}, {"l", 12, 15}, {"l", 16, 15}, {"l", 17, 20}, {"l", 40, 20},
                 {"M", 11, 10}, {"M", 22, 25}, {"M", 40, 25},
                 {"h", 0, 15},  {"h", 16, 15}, {"h", 21, 20}, {"h", 26, 25}, {"h", 31, 30}, {"h", 32, 35},
                 {"x", 20, 0}};
    for (const auto& c : cases) {
        weatherCity(QString::fromLatin1(c.letter));
        EXPECT_EQ(GetTDColumn(ctx, c.td), c.column) << c.letter << " " << c.td;
    }
}

TEST_F(DesignConditionsTest, FactorByHour)
{
    const double cases[][2] = {{9, 0.71}, {12, 0.23}, {15, 0}, {18, 0.21}, {10, 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FactorByHour(c[0]), c[1]) << c[0];
}

TEST_F(DesignConditionsTest, OctoberAdjustmentsByYearlyRange)
{
    weatherCity(QStringLiteral("M"));
    reference(QStringLiteral("AEDTempGrainsOct"), QStringLiteral("YrlyRange;OTA;OGA\n85;-3;-7\n90;-6;-12\n95;-1;-1"));
    loadTables();
    set(1, {{"LoadMonth", 1}});
    // (92 - 3) / 5 = 17.8 and (95 - 7.5) / 5 = 17.5 both give the key 90.
    design(3, 92, 70, 75);
    EXPECT_NEAR(GetCTD(ctx, state, QStringLiteral("n3")), 92 - 6 - 75, 1e-9);
    EXPECT_EQ(GetGrainDiff(ctx, state, QStringLiteral("n3")), 50 - 12);
    design(7.5, 95, 70, 75);
    EXPECT_NEAR(GetCTD(ctx, state, QStringLiteral("n3")), 95 - 6 - 75, 1e-9);
    ctx.CurrentDesignHour = 12;
    EXPECT_DOUBLE_EQ(GetHourlyTempCorrection(ctx, state, QStringLiteral("n3")), -4.6);
    // July items take no adjustment.
    set(1, {{"LoadMonth", 0}});
    EXPECT_NEAR(GetCTD(ctx, state, QStringLiteral("n3")), 20, 1e-9);
    EXPECT_EQ(ui.shown.size(), 0u);
}

TEST_F(DesignConditionsTest, MissingOctoberRowIsToldAndCountsZero)
{
    weatherCity(QStringLiteral("M"));
    loadTables();
    set(1, {{"LoadMonth", 1}});
    design(3, 92, 70, 75);
    EXPECT_NEAR(GetCTD(ctx, state, QStringLiteral("n3")), 17, 1e-9);
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("AEDTempGrainsOct YrlyRange 90")));
}

TEST_F(DesignConditionsTest, GrainsDifferenceByHumidityClass)
{
    weatherCity(QStringLiteral("M"));
    reference(QStringLiteral("AEDTempGrainsOct"), QStringLiteral("YrlyRange;OTA;OGA\n90;-6;-12"));
    loadTables();
    design(5, 95, 70, 75, QStringLiteral("45%"));
    EXPECT_EQ(GetGrainDiff(ctx, state, QStringLiteral("3")), 45);
    const struct {
        const char* humidity;
        double july, october;
    } cases[] = {{"45%", 45, 33}, {"50%", 50, 38}, {"55%", 55, 43}, {"", 0, -12}, {"50", 0, -12}};
    for (const auto& c : cases) {
        ctx.Customer.humidityClass = QString::fromLatin1(c.humidity);
        set(1, {{"LoadMonth", 0}});
        EXPECT_EQ(GetGrainDiff(ctx, state, QStringLiteral("n3")), c.july) << c.humidity;
        set(1, {{"LoadMonth", 1}});
        EXPECT_EQ(GetGrainDiff(ctx, state, QStringLiteral("n3")), c.october) << c.humidity;
    }
    // Without a weather city only the October adjustment is left.
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata"));
    ctx.Customer.humidityClass = QStringLiteral("50%");
    EXPECT_EQ(GetGrainDiff(ctx, state, QStringLiteral("n3")), -12);
}

TEST_F(DesignConditionsTest, ElevationAndAltitudeFactor)
{
    weatherCity(QStringLiteral("M"), 44, 5000);
    EXPECT_EQ(GetElevation(ctx), 5000);
    EXPECT_EQ(GetACF(ctx, state), 0.85);
    weatherCity(QStringLiteral("M"), 44, 2000);
    EXPECT_EQ(GetACF(ctx, state), 0.85);
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata"));
    EXPECT_EQ(GetElevation(ctx), 0);
    EXPECT_EQ(GetACF(ctx, state), 1);
    EXPECT_EQ(errorBoxes(), 0);

    // An elevation outside every band: the factor counts 0 and the missing band is told.
    weatherCity(QStringLiteral("M"), 44, 9000);
    EXPECT_EQ(GetACF(ctx, state), 0);
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("acf band for elevation 9000 ft")));
}

TEST_F(DesignConditionsTest, UserWeatherCitiesAreFound)
{
    ctx.DbWeatherCust.exec(QStringLiteral("INSERT INTO bindata_cust (State, City, Elevation, Latitude, \"Range\") "
                                          "VALUES ('NM', 'Taos', 6969, 36.4, 'l')"));
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, BinCity, BinState) VALUES (?, 'Taos', 'NM')"),
                        {workingJob()});
    EXPECT_EQ(GetElevation(ctx), 6969);
    EXPECT_EQ(GetLatitudeBand(ctx), 36);
    EXPECT_EQ(GetDailyRangeDegrees(ctx), 10);
}

// A job's weather city that leaves the weather table (a city of one's own deleted, a job from
// another installation's file): the loads take the figures the job keeps of it. While the
// table holds the city its row counts, whatever the job keeps; with nothing kept there is
// nothing to take.
TEST_F(DesignConditionsTest, ACityGoneFromTheTableGivesTheFiguresTheJobKeeps)
{
    design(10, 95, 70, 75, QStringLiteral("50%"));
    const struct {
        const char* what;
        bool listed, kept;
        double elevation;
        int band, degrees;
        const char* range;
        double grains, tdColumn;
    } cases[] = {
        {"in the table, other figures kept", true, true, 5000, 44, 20, "M", 50, 25},
        {"gone, figures kept", false, true, 500, 36, 30, "h", 37, 30},
        {"gone, nothing kept", false, false, 0, 20, 0, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        weatherCity(QStringLiteral("M"), 44, 5000);
        if (!c.listed)
            ctx.DbWeather.exec(QStringLiteral("DELETE FROM bindata_tavik"));
        if (c.kept)
            ctx.DbLoadData.exec(QStringLiteral("UPDATE Custdata SET BinElevation = 500, BinLatitude = 33.4, BinRange = 'h', "
                                               "BinGrains45 = 44, BinGrains50 = 37, BinGrains55 = 30"));
        EXPECT_EQ(GetElevation(ctx), c.elevation);
        EXPECT_EQ(GetLatitudeBand(ctx), c.band);
        EXPECT_EQ(GetDailyRangeDegrees(ctx), c.degrees);
        EXPECT_EQ(GetDailyRange(ctx), QString::fromLatin1(c.range));
        EXPECT_EQ(GetGrainDiff(ctx, state, QStringLiteral("n3")), c.grains);
        EXPECT_EQ(GetTDColumn(ctx, 30), c.tdColumn);
    }
}

}  // namespace
