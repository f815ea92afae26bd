#include "reports/ReportFixture.h"

#include <QRect>

using namespace ombrelta::reports;
using ombrelta::testing::ReportFixture;

namespace {

// System Main (VAV, 6 PM, October) with its infiltration item; zone Wing holds Office (20 x 30
// conditioned) and Lab (unconditioned), whose duct loads pass 32767 Btuh together; Den sits
// directly under the system. System Plain is constant volume with a zone of its own.
struct SummaryFixture : ReportFixture {
    void SetUp() override
    {
        ReportFixture::SetUp();
        addNodes(R"(
            Node; Parent; Tag;    Name;         Type;               Width; Length; VAV; timeofday; LoadMonth; totalheat; totalcoolsens; totalcoollat; ductheat; ductheat2; ductcoolsens; ductheatra; ductcoolsensra; ventheat; ventcoollat; SysCoolSens; HeatLoad; CoolLoadSens; CoolLoadLat; pipeloss; humidloss
            1;    0;      system; Main;         \N;                 \N;    \N;     1;   18;        1;         34150;     1000.4;       \N;           \N;       \N;        \N;           \N;         \N;             \N;       \N;          \N;          \N;       1707;         \N;          250;      \N
            2;    1;      inf;    Infiltration; \N;                 \N;    \N;     \N;  \N;        \N;        \N;        \N;           \N;           0.12345;  \N;        0.2;          0.05;       0.0666;         \N;       \N;          \N;          \N;       \N;           \N;          \N;       \N
            5;    1;      zone;   Wing;         \N;                 \N;    \N;     \N;  \N;        \N;        \N;        \N;           \N;           \N;       \N;        \N;           \N;         \N;             \N;       \N;          \N;          \N;       \N;           \N;          \N;       \N
            10;   5;      room;   Office;       Conditioned Area;   20;    30;     \N;  \N;        \N;        \N;        \N;           \N;           20000;    0.5;       \N;           \N;         \N;             100.5;    3;           400;         \N;       300;          100;         \N;       \N
            11;   5;      room;   Lab;          Unconditioned Area; 10;    10;     \N;  \N;        \N;        \N;        \N;           \N;           20000;    0.5;       \N;           \N;         \N;             101.5;    4;           500;         \N;       \N;           \N;          \N;       \N
            12;   10;     wall;   N;            \N;                 \N;    \N;     \N;  \N;        \N;        \N;        \N;           \N;           \N;       \N;        \N;           \N;         \N;             \N;       \N;          \N;          50;       60;           \N;          \N;       \N
            20;   1;      room;   Den;          Heated, not Cooled Area; 5; 4;     \N;  \N;        \N;        \N;        \N;           \N;           \N;       \N;        \N;           \N;         \N;             \N;       \N;          \N;          \N;       \N;           \N;          \N;       \N
            30;   0;      system; Plain;        \N;                 \N;    \N;     0;   10;        0;         \N;        \N;           \N;           \N;       \N;        \N;           \N;         \N;             \N;       \N;          \N;          \N;       \N;           \N;          \N;       \N
            31;   30;     zone;   Core;         \N;                 \N;    \N;     \N;  \N;        \N;        \N;        \N;           \N;           \N;       \N;        \N;           \N;         \N;             \N;       \N;          \N;          \N;       \N;           \N;          \N;       \N
        )");
    }

    Sheet sheet(const char* node) { return arSystemReport(*newRun(), QString::fromLatin1(node)); }
};

}  // namespace

TEST_F(SummaryFixture, TitlesFollowTheLoadProcedure)
{
    EXPECT_EQ(cell(sheet("1"), "Label4"), QStringLiteral("Main   (Average Load Procedure)"));
    EXPECT_EQ(cell(sheet("n5"), "Label4"), QStringLiteral("Wing   (Peak Load Procedure)"));
    EXPECT_EQ(cell(sheet("10"), "Label4"), QStringLiteral("Office   (Peak Load Procedure)"));
    EXPECT_EQ(cell(sheet("31"), "Label4"), QStringLiteral("Core   (Average Load Procedure)"));
}

TEST_F(SummaryFixture, AreasDesignValuesAndTotals)
{
    const Sheet s = sheet("n1");
    EXPECT_EQ(cell(s, "Label101"), QStringLiteral("620 Sq.Ft."));  // Office and Den
    EXPECT_EQ(cell(s, "Label102"), QStringLiteral("600 Sq.Ft."));
    EXPECT_EQ(cell(sheet("10"), "Label101"), QStringLiteral("600 Sq.Ft."));
    EXPECT_EQ(cell(sheet("10"), "Label102"), QStringLiteral("600 Sq.Ft."));
    EXPECT_EQ(cell(s, "Label112"), QStringLiteral("95"));
    EXPECT_EQ(cell(s, "Label114"), QStringLiteral("70"));
    EXPECT_EQ(cell(s, "Label15"), QStringLiteral("Supply Duct  EHLF=0.123 ESGF=0.2"));
    EXPECT_EQ(cell(s, "Label139"), QStringLiteral("Return Duct  EHLF=0.05 ESGF=0.067"));
    EXPECT_EQ(cell(sheet("10"), "Label15"), QStringLiteral("Duct Loss/Gain"));
    EXPECT_EQ(cell(s, "Label144"), QStringLiteral("6:00 PM"));
    EXPECT_EQ(ctx.CurrentDesignHour, 18);
    EXPECT_EQ(cell(sheet("30"), "Label144"), QStringLiteral("N/A"));
    EXPECT_EQ(cell(s, "Label146"), QStringLiteral("October"));
    EXPECT_EQ(cell(sheet("30"), "Label146"), QStringLiteral("July"));
    EXPECT_EQ(cell(s, "Label6"), QStringLiteral("Heat/Loss Summary"));
    EXPECT_EQ(cell(s, "Label42"), QStringLiteral("1000"));
    EXPECT_EQ(cell(s, "Label95"), QStringLiteral("1707"));    // blower heat
    EXPECT_EQ(cell(s, "Label116"), QStringLiteral("250"));
    EXPECT_EQ(cell(s, "Label120"), QString());                // no value stored
    EXPECT_EQ(cell(s, "Label19"), QStringLiteral("50"));      // walls
    EXPECT_EQ(cell(s, "Label41"), QStringLiteral("300"));     // room internal gains
}

TEST_F(SummaryFixture, ElectricHeatAndBaseboardRoundUpBeyondOneHundredth)
{
    struct Case {
        double heat;
        qint16 baseboard;
        const char* kw;
        const char* feet;
    };
    const Case cases[] = {
        {10 * 3413 + 20, 510, "10", "67"},
        {10 * 3413 + 70, 510, "11", "68"},
        {100 * 510, 510, "15", "100"},
        {100 * 510 + 100, 510, "15", "101"},
        {100 * 510 + 100, 0, "15", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heat);
        setValue(1, "totalheat", c.heat);
        ctx.NumericSettings[0] = c.baseboard;
        const Sheet s = sheet("1");
        EXPECT_EQ(cell(s, "Label136"), QString::fromLatin1(c.kw));
        EXPECT_EQ(cell(s, "Label138"), QString::fromLatin1(c.feet));
        EXPECT_EQ(cell(s, "Label44"), GeneralText(c.heat));
    }
}

TEST_F(SummaryFixture, BaseboardStandsWithTheHeatingAndNoTwoLabelsShareASpace)
{
    const Sheet s = sheet("1");
    auto label = [&](const char* name) { return *s.detail.label(QString::fromLatin1(name)); };
    // The baseboard length comes from the heating total: under the kilowatts, off the cooling line.
    EXPECT_EQ(label("Label138").left, label("Label136").left);
    EXPECT_EQ(label("Label137").left, label("Label135").left);
    EXPECT_GT(label("Label138").top, label("Label44").top);
    EXPECT_LT(label("Label138").top, label("Label84").top);
    EXPECT_EQ(label("Label84").top, label("Label86").top);
    EXPECT_EQ(label("Label84").top, label("Label87").top);
    EXPECT_LE(label("Label147").top + label("Label147").height, s.detail.height);

    for (const ReportLabel& a : s.detail.labels) {
        const QRect ra(a.left, a.top, a.width, a.height);
        EXPECT_LE(ra.right(), kContentRight) << qPrintable(a.name);
        for (const ReportLabel& b : s.detail.labels) {
            if (&a != &b) {
                EXPECT_FALSE(ra.intersects(QRect(b.left, b.top, b.width, b.height))) << qPrintable(a.name + u' ' + b.name);
            }
        }
    }
}

TEST_F(SummaryFixture, LocationDropsTheSeparatorOfAnEmptyPart)
{
    EXPECT_EQ(cell(sheet("1"), "Label126"), QString());
    context.weatherCity = QStringLiteral("Atlanta");
    EXPECT_EQ(cell(sheet("1"), "Label126"), QStringLiteral("Atlanta"));
    context.weatherState = QStringLiteral("Georgia");
    EXPECT_EQ(cell(sheet("1"), "Label126"), QStringLiteral("Atlanta, Georgia"));
}

TEST_F(SummaryFixture, ZoneSumsItsRoomsInFullAndTellsAZoneWithoutRooms)
{
    const Sheet wing = sheet("5");
    EXPECT_EQ(cell(wing, "Label25"), QStringLiteral("40000"));  // 20000 + 20000 + 0 + 0 (0.5 rounds to even)
    EXPECT_EQ(cell(wing, "Label89"), QStringLiteral("202"));    // 100.5 -> 100, 101.5 -> 102
    EXPECT_EQ(cell(wing, "Label92"), QStringLiteral("7"));
    EXPECT_EQ(cell(wing, "Label95"), QStringLiteral("900"));    // the rooms' shares of the blower
    EXPECT_EQ(cell(wing, "Label93"), QString());
    EXPECT_EQ(errorBoxes(), 0);

    const Sheet core = sheet("31");
    EXPECT_EQ(shownCount(QStringLiteral("Error: Found a Zone with no rooms!")), 1);
    EXPECT_EQ(cell(core, "Label25"), QStringLiteral("0"));
    EXPECT_EQ(cell(core, "Label146"), QStringLiteral("July"));
}

TEST_F(SummaryFixture, EmptyItemShowsMessageAndMissingItemIsLoggedOnce)
{
    const Sheet none = sheet("");
    EXPECT_EQ(ui.lastText(), QStringLiteral("Please select a system or an item in a system to view this report."));
    EXPECT_TRUE(none.detail.labels.empty());

    auto run = newRun();
    const Sheet a = arSystemReport(*run, QStringLiteral("999"));
    const Sheet b = arSystemReport(*run, QStringLiteral("999"));
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_EQ(cell(a, "Label4"), QStringLiteral("Whole House Heat Loss/Gain System I"));
}
