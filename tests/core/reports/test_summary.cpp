#include "reports/ReportFixture.h"

#include <array>
#include <functional>

#include <QRect>

#include "calc/rollup/Rollup.h"

namespace ombrelta::calc::rollup {
// Heating / sensible / latent in a failure message.
inline void PrintTo(const LoadTriple& t, std::ostream* os)
{
    *os << t.heat << " / " << t.sens << " / " << t.lat;
}
}  // namespace ombrelta::calc::rollup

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

// A duct caption stands beside the loss and gain of every run of its kind, each run's factor a
// multiplier of the same system basis: its factors are the sum of the runs' (the line's loss
// over that basis), rounded as one run's would be, never the first run's alone.
TEST_F(SummaryFixture, DuctCaptionsGiveTheFactorsOfEveryRunTheLineCounts)
{
    struct Case {
        const char* what;
        std::array<double, 4> supplyHeat, supplySens, returnHeat, returnSens;
        const char* supply;
        const char* ret;
    };
    const Case cases[] = {
        {"one run each", {0.061, 0, 0, 0}, {0.059, 0, 0, 0}, {0.05, 0, 0, 0}, {0.0666, 0, 0, 0},
         "Supply Duct  EHLF=0.061 ESGF=0.059", "Return Duct  EHLF=0.05 ESGF=0.067"},
        // Two runs alike: 1,754 Btuh over a heating basis of 14,361 is 0.122.
        {"two supply runs alike", {0.0611, 0.0611, 0, 0}, {0.0592, 0.0592, 0, 0}, {0.05, 0, 0, 0}, {0.0666, 0, 0, 0},
         "Supply Duct  EHLF=0.122 ESGF=0.118", "Return Duct  EHLF=0.05 ESGF=0.067"},
        // Runs of different factors.
        {"two supply runs of different factors", {0.0614, 0.0486, 0, 0}, {0.0594, 0.0224, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
         "Supply Duct  EHLF=0.11 ESGF=0.082", "Return Duct  EHLF=0 ESGF=0"},
        // The sum rounded once: 0.1228 shows 0.123, where the shown 0.061 + 0.061 would say 0.122.
        {"two rounding up together", {0.0614, 0.0614, 0, 0}, {0.0004, 0.0004, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
         "Supply Duct  EHLF=0.123 ESGF=0.001", "Return Duct  EHLF=0 ESGF=0"},
        {"four runs of each kind", {0.01, 0.02, 0.03, 0.04}, {0.001, 0.002, 0.003, 0.004}, {0.02, 0.02, 0.02, 0.0206},
         {0.1, 0, 0, 0.05}, "Supply Duct  EHLF=0.1 ESGF=0.01", "Return Duct  EHLF=0.081 ESGF=0.15"},
    };
    const char* suffixes[] = {"", "2", "3", "4"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t n = 0; n < 4; ++n) {
            const auto column = [&](const char* base) { return QByteArray(base) + suffixes[n]; };
            setValue(2, column("ductheat").constData(), c.supplyHeat[n]);
            setValue(2, column("ductcoolsens").constData(), c.supplySens[n]);
            setValue(2, column("ductheatra").constData(), c.returnHeat[n]);
            setValue(2, column("ductcoolsensra").constData(), c.returnSens[n]);
        }
        const Sheet s = sheet("1");
        EXPECT_EQ(cell(s, "Label15"), QString::fromLatin1(c.supply));
        EXPECT_EQ(cell(s, "Label139"), QString::fromLatin1(c.ret));
    }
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

    // A zone without rooms is no fault: its page shows its zeros, and the message that says why
    // names the zone, calls nothing an error and shows once per zone for a run.
    ui.shown.clear();
    auto run = newRun();
    const Sheet core = arSystemReport(*run, QStringLiteral("31"));
    arSystemReport(*run, QStringLiteral("31"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Zone 'Core' of system 'Plain' holds no rooms: its summary shows no room loads."));
    EXPECT_EQ(ui.shown.back().icon, ombrelta::store::MsgIcon::Information);
    EXPECT_EQ(cell(core, "Label25"), QStringLiteral("0"));
    EXPECT_EQ(cell(core, "Label95"), QStringLiteral("0"));
    EXPECT_EQ(cell(core, "Label96"), QStringLiteral("0"));
    EXPECT_EQ(cell(core, "Label146"), QStringLiteral("July"));
    EXPECT_EQ(errorBoxes(), 0);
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

namespace {

// A system that humidifies, rolled up as the reports roll it up before they print: zone Offices
// holds Open (3/4 of every rolled load) and Closed (1/4), so every share is a whole number.
// Own heating 1200: piping 200 and humidification 1000; blower 400. Infiltration 800/200/100
// (by exposed wall: 300 and 100 ft2), ventilation 400/200/100; supply run 1 factors 0.1/0.1,
// return run 1 factors 0.05/0.1 and latent 40.
//   rolled Open 2000 + 400 + inf 600 = 3000, 600 + 400 + 500 + inf 150 = 1650, 300 + inf 75 = 375
//   rolled Closed 800 + inf 200 = 1000, 300 + 200 + inf 50 = 550, 100 + inf 25 = 125
//   runs: supply 4000 x 0.1 = 400 and 2200 x 0.1 = 220; return 4000 x 0.05 = 200 and 220; 40
//   system: 4000 + 1200 + 400 + 400 + 200 = 6200, 2200 + 400 + 200 + 220 + 220 = 3240,
//           500 + 0 + 100 + 40 = 640
//   Open, 3/4 of each: piping 150, humidification 750, blower 300, vent 300/150/75, supply
//     300/165, return 150/165/30: 4650, 2430, 480
//   Closed, 1/4 of each: piping 50, humidification 250, blower 100, vent 100/50/25, supply
//     100/55, return 50/55/10: 1550, 810, 160
struct RolledUpSummary : ReportFixture {
    // The stored humidification load stands: the roll-up itself is under test here.
    ombrelta::calc::rollup::ScopedInfiltrationStep keepStored{[](ombrelta::store::AppContext&, const QString&) {}};

    void SetUp() override
    {
        ReportFixture::SetUp();
        addJob();
    }

    void addJob()
    {
        addNodes(R"(
            Node; Parent; Tag;    Name;    Type;             HeatLoad; CoolLoadSens; CoolLoadLat; pipeloss; humidloss; doHum
            0;    \N;     load;   Job;     \N;               \N;       \N;           \N;          \N;       \N;        \N
            1;    0;      system; Main;    \N;               1200;     400;          0;           200;      1000;      1
            5;    1;      zone;   Offices; \N;               \N;       \N;           \N;          \N;       \N;        \N
            10;   5;      room;   Open;    Conditioned Area; \N;       500;          300;         \N;       \N;        \N
            20;   5;      room;   Closed;  Conditioned Area; \N;       200;          100;         \N;       \N;        \N
        )");
        addNodes(R"(
            Node; Parent; Tag;    partstd; partwtd; Construction; Length; Height; HeatLoad; CoolLoadSens; CoolLoadLat
            11;   10;     wall;   -999;    -999;    Frame|Siding; 30;     10;     2000;     600;          0
            12;   11;     window; \N;      \N;      \N;           \N;     \N;     400;      400;          0
            21;   20;     wall;   -999;    -999;    Frame|Siding; 10;     10;     800;      300;          0
        )");
        addNodes(R"(
            Node; Parent; Tag;  Name;         HeatLoad; CoolLoadSens; CoolLoadLat; ventheat; ventcoolsens; ventcoollat; ductheat; ductcoolsens; ductheatra; ductcoolsensra; ductcoollat
            2;    1;      inf;  Infiltration; 800;      200;          100;         400;      200;          100;         0.1;      0.1;          0.05;       0.1;            40
            3;    1;      vent; Ventilation;  \N;       \N;           \N;          \N;       \N;           \N;          \N;       \N;           \N;         \N;             \N
            4;    1;      duct; Duct Load;    \N;       \N;           \N;          \N;       \N;           \N;          \N;       \N;           \N;         \N;             \N
        )");
    }

    Sheet sheet(const char* node) { return arSystemReport(*newRun(), QString::fromLatin1(node)); }
    // A cell as a number: empty and "n/a" count nothing.
    static double figure(const Sheet& sheet, const char* name) { return ombrelta::store::Val(cell(sheet, name)); }

    // The sums of the lines of the table above the subtotal: Loss, Sensible, Latent.
    static std::array<double, 3> lineSums(const Sheet& sheet)
    {
        static const char* const lines[][3] = {
            {"Label19", "Label31", "Label74"},   {"Label20", "Label32", "Label75"},   {"Label21", "Label33", "Label76"},
            {"Label22", "Label34", "Label77"},   {"Label24", "Label36", "Label79"},   {"Label23", "Label35", "Label78"},
            {"Label27", "Label41", "Label82"},   {"Label93", "Label95", "Label96"},   {"Label116", "Label118", "Label119"},
            {"Label120", "Label122", "Label123"}, {"Label26", "Label38", "Label81"},   {"Label89", "Label90", "Label92"},
            {"Label25", "Label37", "Label142"},  {"Label140", "Label141", "Label80"},
        };
        std::array<double, 3> sums{};
        for (const auto& line : lines) {
            for (std::size_t column = 0; column < 3; ++column)
                sums[column] += figure(sheet, line[column]);
        }
        return sums;
    }
};

}  // namespace

TEST_F(RolledUpSummary, EverySheetAddsUpToItsTotalsWithEachLoadOnItsOwnLine)
{
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    struct Case {
        const char* node;
        const char* piping;
        const char* humidification;
        const char* blowerSensible;
        double heat;
        double sens;
        double lat;
    };
    const Case cases[] = {
        {"1", "200", "1000", "400", 6200, 3240, 640},
        {"5", "200", "1000", "400", 6200, 3240, 640},  // the zone's rooms' shares
        {"10", "150", "750", "300", 4650, 2430, 480},
        {"20", "50", "250", "100", 1550, 810, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const Sheet s = sheet(c.node);
        EXPECT_EQ(cell(s, "Label116"), QString::fromLatin1(c.piping));
        EXPECT_EQ(cell(s, "Label120"), QString::fromLatin1(c.humidification));
        // The blower heats nothing; its heat is a sensible gain.
        EXPECT_EQ(cell(s, "Label93"), QString());
        EXPECT_EQ(cell(s, "Label95"), QString::fromLatin1(c.blowerSensible));
        const std::array<double, 3> sums = lineSums(s);
        EXPECT_EQ(sums[0], c.heat);
        EXPECT_EQ(sums[1], c.sens);
        EXPECT_EQ(sums[2], c.lat);
        EXPECT_EQ(figure(s, "Label28"), c.heat);
        EXPECT_EQ(figure(s, "Label44"), c.heat);
        EXPECT_EQ(figure(s, "Label42"), c.sens);
        EXPECT_EQ(figure(s, "Label83"), c.lat);
    }
}

// The system's own latent gain goes to its rooms as its sensible gain does: each page's blower
// line shows its part, a zone's the sum of its rooms' parts, so every page's latent lines add
// up to its latent subtotal.
TEST_F(RolledUpSummary, TheBlowerLineHoldsEachPagesPartOfTheSystemsOwnLatentGain)
{
    setValue(1, "CoolLoadLat", 80);
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    const std::pair<const char*, const char*> cases[] = {{"1", "80"}, {"5", "80"}, {"10", "60"}, {"20", "20"}};
    for (const auto& [node, latent] : cases) {
        SCOPED_TRACE(node);
        const Sheet s = sheet(node);
        EXPECT_EQ(cell(s, "Label96"), QString::fromLatin1(latent));
        EXPECT_EQ(lineSums(s)[2], figure(s, "Label83"));
    }
}

// A blower door or component leakage gives the infiltration in hundredths of a Btuh: every
// sheet prints its Infiltration line in whole Btuh, as its other lines and its totals, and
// still adds up to them.
TEST_F(RolledUpSummary, AnInfiltrationInHundredthsStandsInWholeBtuhAndTheSheetAddsUp)
{
    ctx.DbLoadData.exec(
        QStringLiteral("UPDATE Nodes SET HeatLoad = 800.4, CoolLoadSens = 200.6, CoolLoadLat = 100.5 WHERE Node = 2"));
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    for (const char* node : {"1", "5", "10", "20"}) {
        SCOPED_TRACE(node);
        const Sheet s = sheet(node);
        for (const char* name : {"Label26", "Label38", "Label81"}) {
            EXPECT_FALSE(cell(s, name).contains(QLatin1Char('.'))) << name << " " << cell(s, name).toStdString();
            EXPECT_GT(figure(s, name), 0) << name;
        }
        const std::array<double, 3> sums = lineSums(s);
        EXPECT_EQ(sums[0], figure(s, "Label28"));
        EXPECT_EQ(sums[1], figure(s, "Label42"));
        EXPECT_EQ(sums[2], figure(s, "Label83"));
    }
    EXPECT_EQ(cell(sheet("1"), "Label26"), QStringLiteral("800"));
    EXPECT_EQ(cell(sheet("1"), "Label81"), QStringLiteral("101"));
}

// The two loads of a room's one share of the system's own heating: the humidification part by
// the room's heating ratio, rounded as the share is, and the piping the rest of the share.
TEST_F(RolledUpSummary, ARoomsShareOfTheOwnHeatingIsSplitWithoutLosingABtuh)
{
    struct Case {
        double ratio;
        double share;  // Sysheat as the roll-up rounded it
        double humidloss;
        const char* piping;
        const char* humidification;
    };
    const Case cases[] = {
        {0.75, 900, 1000, "150", "750"},
        {1.0 / 3, 400, 1000, "67", "333"},  // 1200 / 3 = 400; 1000 / 3 = 333.3
        {2.0 / 3, 800, 1000, "133", "667"},  // 666.7
        {0.5, 101, 201, "0", "101"},         // 100.5 rounds up, as the share does: no piping
        {0.5, 100, 201, "0", "100"},         // the other room's share of 201: a Btuh less, no piping
        {0.5, 0, 0, "0", "0"},
        {0.25, 50, 0, "50", "0"},           // no humidification: the share is all piping
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        setValue(10, "RLRH", c.ratio);
        setValue(10, "Sysheat", c.share);
        setValue(1, "humidloss", c.humidloss);
        const Sheet s = sheet("10");
        EXPECT_EQ(cell(s, "Label116"), QString::fromLatin1(c.piping));
        EXPECT_EQ(cell(s, "Label120"), QString::fromLatin1(c.humidification));
    }
    // A room the roll-up never reached holds no share: both cells stay empty.
    setValue(10, "Sysheat", QVariant());
    EXPECT_EQ(cell(sheet("10"), "Label116"), QString());
    EXPECT_EQ(cell(sheet("10"), "Label120"), QString());
}

// Every Btuh a system works out lands in a room that takes it (heating in the heated rooms,
// cooling in the cooled ones, by exposed wall, by floor area where none has any), or stays with
// the system, whose page says so: for every case the system's totals are its rooms' totals plus
// what no room takes, every page's lines add up to its subtotal, the zone is its rooms, and the
// system page carries the whole infiltration.
TEST_F(RolledUpSummary, EveryBtuhLandsInARoomThatTakesItOrTheSystemPageSaysWhereNot)
{
    using ombrelta::calc::rollup::LoadTriple;
    const auto type = [this](int room, const char* text) { setValue(room, "Type", QString::fromLatin1(text)); };
    const auto partition = [this](int wall) {
        setValue(wall, "partstd", 5);
        setValue(wall, "partwtd", 20);
    };
    const auto floors = [this] {
        setValue(10, "Length", 30);
        setValue(10, "Width", 20);
        setValue(20, "Length", 10);
        setValue(20, "Width", 20);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        LoadTriple openInfiltration;  // Open's share of 800 / 200 / 100
        LoadTriple inNoRoom;          // what the system keeps to itself
    };
    const Case cases[] = {
        {"both conditioned, by exposed wall 300 : 100", [] {}, {600, 150, 75}, {}},
        {"Closed unconditioned", [&] { type(20, "Unconditioned Area"); }, {800, 200, 100}, {}},
        {"Closed heated only", [&] { type(20, "Heated, not Cooled Area"); }, {600, 200, 100}, {}},
        {"Closed cooled only", [&] { type(20, "Cooled, not Heated Area"); }, {800, 150, 75}, {}},
        {"Closed without exposed wall", [&] { partition(21); }, {800, 200, 100}, {}},
        {"no exposed wall: by floor area 600 : 200", [&] { partition(11); partition(21); floors(); }, {600, 150, 75}, {}},
        {"the only wall a partition",
         [&] {
             partition(11);
             ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working' AND Node = 21"));
             floors();
         },
         {600, 150, 75}, {}},
        {"no exposed wall, no floor", [&] { partition(11); partition(21); }, {}, {800, 200, 100}},
        // cooling in no room: infiltration 200 / 100, blower 400, ventilation 200 / 100, runs on
        // 2000 sensible 200 + 200, return latent 40
        {"every room heated only",
         [&] {
             type(10, "Heated, not Cooled Area");
             type(20, "Heated, not Cooled Area");
         },
         {600, 0, 0}, {0, 1200, 240}},
        // heating in no room as well: infiltration 800, own 1200, ventilation 400, runs on 3200
        // 320 + 160
        {"every room unconditioned",
         [&] {
             type(10, "Unconditioned Area");
             type(20, "Unconditioned Area");
         },
         {}, {2880, 1200, 240}},
        // a latent gain in no room with no sensible gain beside it: the page still tells it
        // (640 latent on the page, 400 of it in the rooms)
        {"every room heated only, the system's cooling all latent",
         [&] {
             type(10, "Heated, not Cooled Area");
             type(20, "Heated, not Cooled Area");
             setValue(1, "CoolLoadSens", 0);
             for (const char* column : {"CoolLoadSens", "ventcoolsens", "ductcoolsens", "ductcoolsensra"})
                 setValue(2, column, 0);
         },
         {600, 0, 0}, {0, 0, 240}},
        {"Closed directly under the system", [&] { setValue(20, "Parent", 1); }, {600, 150, 75}, {}},
        // loads in tenths: each counts in whole Btuh, on the system as in its rooms
        {"own, ventilation and return latent loads in tenths",
         [&] {
             setValue(1, "HeatLoad", 1200.4);
             setValue(2, "ventheat", 400.4);
             setValue(2, "ductcoollat", 40.4);
             setValue(2, "ductcoollat3", 10.4);
         },
         {600, 150, 75}, {}},
    };
    const auto totals = [this](int node) {
        return LoadTriple{number(node, "totalheat"), number(node, "totalcoolsens"), number(node, "totalcoollat")};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working'"));
        addJob();
        c.change();
        ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
        EXPECT_EQ((LoadTriple{number(10, "InfHeat"), number(10, "InfCoolSens"), number(10, "InfCoolLat")}), c.openInfiltration);

        LoadTriple rooms = totals(10);
        rooms += totals(20);
        LoadTriple expected = rooms;
        expected += c.inNoRoom;
        EXPECT_EQ(totals(1), expected);
        if (number(20, "Parent") == 5)
            EXPECT_EQ(totals(5), rooms);
        else
            EXPECT_EQ(totals(5), totals(10));

        for (const char* node : {"1", "5", "10", "20"}) {
            SCOPED_TRACE(node);
            const Sheet s = sheet(node);
            const std::array<double, 3> sums = lineSums(s);
            EXPECT_EQ(sums[0], figure(s, "Label28"));
            EXPECT_EQ(sums[1], figure(s, "Label42"));
            EXPECT_EQ(sums[2], figure(s, "Label83"));
        }
        const Sheet system = sheet("1");
        EXPECT_EQ(figure(system, "Label26"), 800);
        EXPECT_EQ(figure(system, "Label38"), number(2, "CoolLoadSens"));
        EXPECT_EQ(figure(system, "Label81"), 100);
        const QString note = cell(system, "lblNoRoom");
        EXPECT_EQ(note.isEmpty(), c.inNoRoom == LoadTriple{}) << note.toStdString();
        if (c.inNoRoom.heat != 0)
            EXPECT_TRUE(note.contains(QStringLiteral("heating loss %1 Btuh").arg(c.inNoRoom.heat))) << note.toStdString();
        if (c.inNoRoom.sens != 0 || c.inNoRoom.lat != 0)
            EXPECT_TRUE(note.contains(QStringLiteral("sensible gain %1 Btuh, latent gain %2 Btuh")
                                          .arg(c.inNoRoom.sens)
                                          .arg(c.inNoRoom.lat)))
                << note.toStdString();
    }
}

// A system whose duct runs have a duct system but no heated or cooled floor area to be worked
// out on says so beside its empty duct lines; one whose runs are worked out (the third floor
// counting as the second), or that chose no duct system, says nothing there.
TEST_F(SummaryFixture, EmptyDuctLinesSayTheBuildingGivesThemNoFloorArea)
{
    addReferenceRows("DuctSysNames", R"(
        ID; alfID; Type;        System Type; Supply Location; Return Location; Roofing Material; Color of Roofing Material; Number; Number2
        12; 5;     Attic ducts; Heat pump;   Attic;           Attic;           Asphalt;          Dark;                      12;     a
    )");
    struct Case {
        const char* name;
        const char* ducttype;
        const char* roomType;  // Office's and Den's
        int floor;
        bool note;
    };
    const Case cases[] = {
        {"worked out", "Heat pump|Attic|Asphalt|Dark", "Conditioned Area", 1, false},
        {"on the third floor", "Heat pump|Attic|Asphalt|Dark", "Conditioned Area", 3, false},
        {"no conditioned floor", "Heat pump|Attic|Asphalt|Dark", "Unconditioned Area", 1, true},
        {"no duct system", "", "Unconditioned Area", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM IVDSettings"));
        ombrelta::store::LoadRows(ctx.DbLoadData, QStringLiteral("IVDSettings"),
                 QStringLiteral("job\tNode\tDDIndex\tducttype\nworking\t2\t0\t%1\n").arg(QLatin1String(c.ducttype)));
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Type = ?, Direction = ? WHERE Node IN (10, 20)"),
                            {QLatin1String(c.roomType), c.floor});
        const QString note = cell(sheet("1"), "lblDuctNote");
        EXPECT_EQ(note.isEmpty(), !c.note) << note.toStdString();
        if (c.note)
            EXPECT_TRUE(note.contains(QStringLiteral("no heated or cooled floor area"))) << note.toStdString();
        // a zone's or a room's sheet has no duct lines to explain
        EXPECT_TRUE(cell(sheet("10"), "lblDuctNote").isEmpty());
    }
}
