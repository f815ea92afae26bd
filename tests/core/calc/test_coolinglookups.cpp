#include "ElementFixture.h"

#include "calc/elements/CoolingLookups.h"
#include "calc/elements/PanelTables.h"

using namespace ombrelta::store;
using namespace ombrelta::calc::elements;
using ombrelta::testing::ElementFixture;

namespace {

class CoolingLookupsTest : public ElementFixture {
protected:
    void SetUp() override
    {
        ElementFixture::SetUp();
        weatherCity(QStringLiteral("H"), 44);
        design(0, 95, 70, 75);
        ctx.CurrentDesignHour = 15;
    }
};

TEST_F(CoolingLookupsTest, CeilingCLTDByKeyWithOptionalAdjustment)
{
    reference(QStringLiteral("CeilingCLTD"), QStringLiteral("GroupNu;ctd;t9;t12;t15;t18;useadj\n"
                                                            "3;25H;10;20;31;25;0\n"
                                                            "4;25H;10;20;31;25;1\n"
                                                            "4;20L;1;2;40;4;1\n"
                                                            "5;na;7;8;9;10;0"));
    EXPECT_EQ(GetCeilingCLTD(ctx, QStringLiteral("3"), 25, QStringLiteral("H"), QStringLiteral("0.83")), QStringLiteral("31"));
    // 31 x 0.83 + (98 - 95) + (75 - 75) + 5 for the high range.
    design(0, 98, 70, 75);
    EXPECT_NEAR(GetCeilingCLTD(ctx, QStringLiteral("4"), 25, QStringLiteral("H"), QStringLiteral("0.83")).toDouble(), 33.73, 1e-9);
    // The low range takes 4 off, whatever the letter's case; the key ignores case too.
    design(0, 95, 70, 75);
    for (const char* letter : {"L", "l"})
        EXPECT_NEAR(GetCeilingCLTD(ctx, QStringLiteral("4"), 20, QString::fromLatin1(letter), QStringLiteral("0.5")).toDouble(),
                    16, 1e-9) << letter;
    // A group with only an "na" row gives its values for every column and range.
    EXPECT_EQ(GetCeilingCLTD(ctx, QStringLiteral("5"), 10, QStringLiteral("L"), QStringLiteral("1")), QStringLiteral("9"));
    EXPECT_EQ(GetCeilingCLTD(ctx, QStringLiteral("5"), 35, QStringLiteral("h"), QStringLiteral("1")), QStringLiteral("9"));
    ctx.CurrentDesignHour = 9;
    EXPECT_EQ(GetCeilingCLTD(ctx, QStringLiteral("5"), 35, QStringLiteral("h"), QStringLiteral("1")), QStringLiteral("7"));
    // No row for the group, or an hour the table has no column for: empty.
    EXPECT_EQ(GetCeilingCLTD(ctx, QStringLiteral("9"), 25, QStringLiteral("H"), QStringLiteral("1")), QString());
    ctx.CurrentDesignHour = 10;
    EXPECT_EQ(GetCeilingCLTD(ctx, QStringLiteral("5"), 25, QStringLiteral("H"), QStringLiteral("1")), QString());
}

TEST_F(CoolingLookupsTest, FloorCLTDReadsItsOwnTable)
{
    reference(QStringLiteral("FloorsCLTD"), QStringLiteral("GroupNu;ctd;t9;t12;t15;t18;useadj\n2;20m;1;2;12;4;0"));
    reference(QStringLiteral("CeilingCLTD"), QStringLiteral("GroupNu;ctd;t9;t12;t15;t18;useadj\n2;20M;1;2;99;4;0"));
    EXPECT_EQ(GetFloorCLTD(ctx, QStringLiteral("2"), 20, QStringLiteral("M"), QStringLiteral("1")), QStringLiteral("12"));
}

TEST_F(CoolingLookupsTest, PeakSolarFactorsByExposureAndMonth)
{
    reference(QStringLiteral("clgpsf"), QStringLiteral("Latitude;N;NE;E;SE;S;Horiz\n36;1;2;3;4;5;6\n44;11;12;13;14;15;16"));
    reference(QStringLiteral("clgpsfoct"), QStringLiteral("Latitude;N;NE;E;SE;S;Horiz\n44;21;22;23;24;25;26"));
    loadTables();
    const struct {
        const char* exposure;
        double july, october;
    } cases[] = {{"n", 11, 21}, {"N", 11, 21}, {"ne", 12, 22}, {"nw", 12, 22}, {"e", 13, 23},
                 {"w", 13, 23}, {"se", 14, 24}, {"sw", 14, 24}, {"s", 15, 25}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetPSF(ctx, state, 0, QString::fromLatin1(c.exposure)), c.july) << c.exposure;
        EXPECT_EQ(GetPSF(ctx, state, 1, QString::fromLatin1(c.exposure)), c.october) << c.exposure;
    }
    EXPECT_EQ(errorBoxes(), 0);
    // A latitude band the table lacks counts 0 and is told.
    weatherCity(QStringLiteral("H"), 60);
    EXPECT_EQ(GetPSF(ctx, state, 0, QStringLiteral("s")), 0);
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("clgpsf latitude 60")));
}

TEST_F(CoolingLookupsTest, ShadeLineMultiplierByMonthHourAndExposure)
{
    reference(QStringLiteral("SLMHrlyJuly"), QStringLiteral("latitude;time;n;ne;e;se;s;sw;w;nw\n"
                                                            "44;12;0;0;0;1.1;4.5;1.2;0;0\n44;15;0;0;0;0;2.5;1.5;0.8;0"));
    reference(QStringLiteral("SLMHrlyOct"), QStringLiteral("latitude;time;n;ne;e;se;s;sw;w;nw\n44;15;0;0;0;0;1.25;0.9;0.5;0"));
    EXPECT_EQ(GetSLMHourly(ctx, state, 0, QStringLiteral("sw"), 15), 1.5);
    EXPECT_EQ(GetSLMHourly(ctx, state, 0, QStringLiteral("s"), 12), 4.5);
    EXPECT_EQ(GetSLMHourly(ctx, state, 1, QStringLiteral("sw"), 15), 0.9);
    EXPECT_EQ(GetSLMHourly(ctx, state, 0, QStringLiteral(""), 15), 0);
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_EQ(GetSLMHourly(ctx, state, 1, QStringLiteral("s"), 9), 0);
    EXPECT_EQ(errorBoxes(), 1);
}

TEST_F(CoolingLookupsTest, PanelTablesHoldTheQueriesInOrder)
{
    reference(QStringLiteral("clgpsf"), QStringLiteral("Latitude;N;NE;E;SE;S;Horiz\n52;1;1;1;1;1;1\n20;2;2;2;2;2;2"));
    reference(QStringLiteral("ClgCLFHrly"), QStringLiteral("Shade;time;N;NE;E;SE;S;SW;W;NW;Horiz\n"
                                                           "1;9;1;1;1;1;1;1;1;1;1\n0;9;0.5;0.5;0.5;0.5;0.5;0.5;0.5;0.5;0.5"));
    reference(QStringLiteral("AEDHTAdr"), QStringLiteral("time;low;medium;high\n9;1;2;3"));
    loadTables();
    ASSERT_EQ(tables.vsPSFJul.rowCount(), 2);
    EXPECT_EQ(tables.vsPSFJul.cell(0, 0), QStringLiteral("20"));
    EXPECT_EQ(tables.vsPSFJul.columns, 7);
    EXPECT_EQ(tables.vsHrCLFShade.rowCount(), 1);
    EXPECT_EQ(tables.vsHrCLFShade.cell(0, 1), QStringLiteral("1"));
    EXPECT_EQ(tables.vsHrCLFNoShade.cell(0, 9), QStringLiteral("0.5"));
    EXPECT_EQ(tables.vsHTAdr.cell(0, 3), QStringLiteral("3"));
    EXPECT_EQ(PanelTables::Lookup(tables.vsPSFJul, 52, 6), 1);
    EXPECT_EQ(PanelTables::Lookup(tables.vsPSFJul, 44, 6), std::nullopt);
    EXPECT_EQ(PanelVersionText(3, 2, 7), QStringLiteral("Version 3.2, revision 7"));
}

}  // namespace
