#include "reports/ReportFixture.h"

#include <array>
#include <map>

using namespace ombrelta::reports;
using ombrelta::testing::ReportFixture;

namespace {

// Constant-volume system Main: H 60,000, C 48,000, L 12,000, heating supply 120 F, system CFM
// 2000; zone Wing with rooms Office (6,000 / 4,800) and Lab, and room Yard (48,000 / 38,400)
// beside it, so that the rows under the system hold its whole heating and cooling.
// No job tree here: the sheets take the zones and rooms in item-number order.
struct CfmFixture : ReportFixture {
    void SetUp() override
    {
        ReportFixture::SetUp();
        addNodes(R"(
            Node; Parent; Tag;    Name;   VAV; htgsupplytemp; clgsupplytemp; systemcfm; totalheat; totalcoolsens; totalcoollat; CoolLoadSens
            1;    0;      system; Main;   0;   120;           \N;            2000;      60000;     48000;         12000;        \N
            2;    1;      inf;    Infiltration; \N; \N;       \N;            \N;        \N;        \N;            \N;           \N
            5;    1;      zone;   Wing;   \N;  \N;            \N;            \N;        12000;     9600;          \N;           \N
            10;   5;      room;   Office; \N;  \N;            \N;            \N;        6000;      4800;          \N;           \N
            11;   5;      room;   lab;    \N;  \N;            \N;            \N;        6000;      4800;          \N;           \N
            12;   1;      room;   Yard;   \N;  \N;            \N;            \N;        48000;     38400;         \N;           \N
        )");
    }

    Sheet sheet(const char* node = "1") { return arCFMReport(*newRun(), QString::fromLatin1(node)); }

    // winter, summer and system CFM of a row
    static QStringList flows(const QStringList& row) { return {row[5], row[6], row[7]}; }

    // The item rows (the notes under the table left out) whose system CFM is not the sum of
    // the system CFM of the rows one level below them, with the two figures.
    static QStringList rowsNotAddingUp(const std::vector<QStringList>& rows)
    {
        std::vector<std::pair<int, const QStringList*>> items;  // level, row
        for (const QStringList& row : rows) {
            if (row.size() >= 8)
                items.emplace_back(static_cast<int>(row[0].size() - row[0].trimmed().size()) / 4, &row);
        }
        QStringList faults;
        for (std::size_t i = 0; i < items.size(); ++i) {
            int below = 0;
            bool any = false;
            for (std::size_t j = i + 1; j < items.size() && items[j].first > items[i].first; ++j) {
                if (items[j].first == items[i].first + 1) {
                    below += (*items[j].second)[7].toInt();
                    any = true;
                }
            }
            const int own = (*items[i].second)[7].toInt();
            if (any && below != own)
                faults << QStringLiteral("%1: %2 against %3 below").arg((*items[i].second)[0].trimmed()).arg(own).arg(below);
        }
        return faults;
    }
};

}  // namespace

TEST(CfmSupplyTD, FromTheSensibleHeatRatio)
{
    const std::pair<std::pair<double, double>, int> cases[] = {
        {{48000, 12000}, 19},  // 0.80
        {{85, 15}, 19},        // 0.85
        {{79, 21}, 21},        // 0.79
        {{86, 14}, 17},        // 0.86
        {{0, 0}, 17},          // no cooling
    };
    for (const auto& [loads, td] : cases) {
        SCOPED_TRACE(loads.first);
        EXPECT_EQ(CoolingSupplyTD(loads.first, loads.second), td);
    }
}

TEST_F(CfmFixture, RowsAirFlowsAndRunouts)
{
    const Sheet s = sheet();
    EXPECT_EQ(cell(s, "Label4"), QStringLiteral("Main CFM"));
    const std::vector<QStringList> rows = rowCaptions(s);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][0], QStringLiteral("Main"));
    EXPECT_EQ(flows(rows[0]), texts({"1091", "2297", "2000"}));
    EXPECT_EQ(rows[1][0], QStringLiteral("    Wing"));
    EXPECT_EQ(rows[2][0], QStringLiteral("        Office"));
    EXPECT_EQ(flows(rows[2]), texts({"109", "230", "200"}));
    EXPECT_TRUE(rows[2][4].startsWith(QStringLiteral("2-"))) << rows[2][4];
    EXPECT_TRUE(rows[2][4].endsWith(QStringLiteral("\" Runs"))) << rows[2][4];
    EXPECT_EQ(rows[3][0], QStringLiteral("        lab"));
    EXPECT_EQ(rows[4][0], QStringLiteral("    Yard"));
    EXPECT_EQ(flows(rows[4]), texts({"873", "1837", "1600"}));
    EXPECT_EQ(rowTops(s), (std::vector<int>{1540, 1810, 2080, 2350, 2620}));
    EXPECT_EQ(s.detail.height, 3190);
    // The empty cooling supply temperature is stored as "derive from the ratio".
    EXPECT_EQ(number(1, "clgsupplytemp"), -999);
}

TEST_F(CfmFixture, SetCoolingSupplyTemperatureOverridesTheRatio)
{
    setValue(1, "clgsupplytemp", 55);
    EXPECT_EQ(flows(rowCaptions(sheet())[0]), texts({"1091", "2182", "2000"}));  // 48000 / (20 x 1.1)
}

// A system whose blower air flow is empty or 0 shows system CFM 0 on every row, empty duct sizes
// and velocities 0, and one note under the table names the system and the box to fill; with a
// blower air flow there is no such note.
TEST_F(CfmFixture, NoSystemCfmLeavesSizesEmptyAndSaysWhichBoxToFill)
{
    setValue(1, "Name", QStringLiteral("North Wing"));
    const QString note = QStringLiteral("System Blower CFM of system 'North Wing' is 0: no duct sizes. Please enter "
                                        "the \"System CFM\" in the system editor.");
    const struct {
        const char* what;
        QVariant cfm;
    } cases[] = {{"empty", QVariant()}, {"0", 0}, {"2000", 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setValue(1, "systemcfm", c.cfm);
        std::vector<QStringList> rows = rowCaptions(sheet());
        const bool none = c.cfm.toInt() == 0;
        ASSERT_EQ(rows.size(), none ? 6u : 5u);
        if (none)
            EXPECT_EQ(rows.back(), QStringList{note});
        rows.resize(5);
        EXPECT_EQ(rows[0][0], QStringLiteral("North Wing"));
        for (const QStringList& row : rows) {
            SCOPED_TRACE(row[0].toStdString());
            ASSERT_EQ(row.size(), 8);
            if (!none) {
                EXPECT_FALSE(row[4].isEmpty());
                continue;
            }
            EXPECT_EQ(row[7], QStringLiteral("0"));
            EXPECT_EQ(row[2], QString());
            EXPECT_EQ(row[4], QString());
            EXPECT_EQ(row[1], QStringLiteral("0"));
            EXPECT_EQ(row[3], QStringLiteral("0"));
        }
    }
}

// A duct with air to carry and no size: its size cell reads "no size", its velocity cell is
// empty (never 0 beside the air it would carry, never "0 x 0"), and a note under the table says
// why, once per schedule and side; the message box still tells it once. Schedule 5 is
// rectangular 8 x 8 to 10 x 10 by 2 (100 sq in at most): it cannot carry the system's 2000 CFM
// as a main, and carries the zone's 400 CFM; a schedule missing or of no known shape carries
// neither. The rooms' runouts and the other side are sized as before.
TEST_F(CfmFixture, ADuctWithNoSizeSaysWhyOnThePageAndPrintsNoVelocity)
{
    ctx.DbDuct.exec(QStringLiteral("INSERT INTO sizing (Schedule, ductshape, starthi, maxhi, inchi, startwi, maxwi, "
                                   "incwi, typenumber) VALUES ('5', 'Rect.', 8, 10, 2, 8, 10, 2, 'all')"));
    ctx.DbDuct.exec(QStringLiteral("INSERT INTO sizing (Schedule, ductshape, starthi, maxhi, inchi, startwi, maxwi, "
                                   "incwi, typenumber) VALUES ('6', 'Oval', 8, 10, 2, 8, 10, 2, 'all')"));
    struct Case {
        const char* what;
        std::size_t setting;  // SysSaSch 12 or SysRaSch 14
        const char* schedule;
        int velocityCell;      // 3 supply, 1 return
        const char* note;
        int boxes;             // messages shown
        bool zoneSized;
    };
    const Case cases[] = {
        {"supply", 12, "5", 3, "\"no size\": no size in supply schedule 5 carries this air.", 1, true},
        {"return", 14, "5", 1, "\"no size\": no size in return schedule 5 carries this air.", 1, true},
        {"missing", 12, "9", 3, "\"no size\": supply schedule 9 is not in the duct database.", 2, false},
        {"shape", 14, "6", 1, "\"no size\": return schedule 6 is neither round nor rectangular.", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.shown.clear();
        const QString before = ctx.DuctSettings[c.setting];
        ctx.DuctSettings[c.setting] = QString::fromLatin1(c.schedule);
        const std::vector<QStringList> rows = rowCaptions(sheet());
        ctx.DuctSettings[c.setting] = before;
        ASSERT_EQ(rows.size(), 6u);
        const int other = c.velocityCell == 3 ? 1 : 3;
        for (std::size_t r : {0u, 1u}) {
            SCOPED_TRACE(rows[r][0].toStdString());
            if (r == 0 || !c.zoneSized) {
                EXPECT_EQ(rows[r][c.velocityCell], QString());
                EXPECT_EQ(rows[r][c.velocityCell + 1], QStringLiteral("no size"));
            } else {
                EXPECT_GT(rows[r][c.velocityCell].toInt(), 0);
                EXPECT_TRUE(rows[r][c.velocityCell + 1].contains(QStringLiteral(" x "))) << rows[r][c.velocityCell + 1];
            }
            EXPECT_GT(rows[r][other].toInt(), 0);
            EXPECT_FALSE(rows[r][other + 1].isEmpty());
        }
        EXPECT_EQ(flows(rows[1]), texts({"218", "459", "400"}));
        EXPECT_TRUE(rows[3][4].endsWith(QStringLiteral("\" Runs"))) << rows[3][4];
        EXPECT_GT(rows[3][c.velocityCell].toInt(), 0);
        EXPECT_EQ(rows[5], QStringList{QString::fromLatin1(c.note)});
        EXPECT_EQ(static_cast<int>(ui.shown.size()), c.boxes);
    }
    // The issue's own figures: 1200 CFM through the 8 x 8 to 10 x 10 schedule.
    setValue(1, "systemcfm", 1200);
    ctx.DuctSettings[12] = QStringLiteral("5");
    const std::vector<QStringList> rows = rowCaptions(sheet());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0][7], QStringLiteral("1200"));
    EXPECT_EQ(rows[0][3], QString());
    EXPECT_EQ(rows[0][4], QStringLiteral("no size"));
}

// A small system's mains keep the delivered schedules' narrowest size, 8 x 8, however slow
// their air: the velocity cell is marked "low" and a note under the table says so, once per
// schedule and side. 40 CFM: the system 90 FPM, the zone's 8 CFM 18 FPM; each room's 4 CFM
// goes through one 6 in. runout at 21 FPM, below the runouts' minimums, and is marked so too.
TEST_F(CfmFixture, AnAirFlowTooSmallForTheScheduleKeepsItsSmallestSizeMarkedLow)
{
    setValue(1, "systemcfm", 40);
    const std::vector<QStringList> rows = rowCaptions(sheet());
    ASSERT_EQ(rows.size(), 9u);
    const struct {
        std::size_t row;
        const char* flow;
        const char* velocity;
        const char* size;
    } ducts[] = {{0, "40", "90 low", "8 x 8"},
                 {1, "8", "18 low", "8 x 8"},
                 {2, "4", "21 low", "1-6\" Run"},
                 {3, "4", "21 low", "1-6\" Run"}};
    for (const auto& d : ducts) {
        SCOPED_TRACE(rows[d.row][0].toStdString());
        EXPECT_EQ(rows[d.row][7], QString::fromLatin1(d.flow));
        for (int velocityCell : {1, 3}) {
            EXPECT_EQ(rows[d.row][velocityCell], QString::fromLatin1(d.velocity));
            EXPECT_EQ(rows[d.row][velocityCell + 1], QString::fromLatin1(d.size));
        }
    }
    const char* const notes[] = {
        "\"low\": even the narrowest width of return schedule 3 is slower than the minimum velocity of 500 FPM.",
        "\"low\": even the narrowest width of supply schedule 1 is slower than the minimum velocity of 650 FPM.",
        "\"low\": the runouts of return schedule 4 carry their room's air slower than the minimum velocity of 500 FPM.",
        "\"low\": the runouts of supply schedule 2 carry their room's air slower than the minimum velocity of 450 FPM.",
    };
    for (std::size_t i = 0; i < std::size(notes); ++i)
        EXPECT_EQ(rows[5 + i], QStringList{QString::fromLatin1(notes[i])});
}

// A room's runouts are each sized for 110 CFM (6 in. round on the delivered schedules, 28.27
// sq in); its velocity cells show the room's air through all of them, room CFM / (runouts x
// 28.27 / 144), marked "low" below the runouts' minimum (supply 450 FPM, return 500 FPM) with
// the note under the table. Office takes a tenth of the system's CFM.
TEST_F(CfmFixture, RunoutVelocityIsTheRoomsAirThroughAllItsRunouts)
{
    const struct {
        int systemCfm;
        const char* roomCfm;
        const char* size;
        const char* supply;
        const char* ret;
        std::size_t notes;
    } cases[] = {
        {1000, "100", "1-6\" Run", "510", "510", 0},      // 100 / 0.196
        {1200, "120", "2-6\" Runs", "306 low", "306 low", 2},  // 120 / 0.393
        {2000, "200", "2-6\" Runs", "510", "510", 0},      // 200 / 0.393
        {2300, "230", "3-6\" Runs", "391 low", "391 low", 2},  // 230 / 0.589
        {4000, "400", "4-6\" Runs", "510", "510", 0},      // 400 / 0.785
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.systemCfm);
        setValue(1, "systemcfm", c.systemCfm);
        const std::vector<QStringList> rows = rowCaptions(sheet());
        ASSERT_GE(rows.size(), 4u);
        const QStringList& office = rows[2];
        EXPECT_EQ(office[0], QStringLiteral("        Office"));
        EXPECT_EQ(office[7], QString::fromLatin1(c.roomCfm));
        EXPECT_EQ(office[4], QString::fromLatin1(c.size));
        EXPECT_EQ(office[2], QString::fromLatin1(c.size));
        EXPECT_EQ(office[3], QString::fromLatin1(c.supply));
        EXPECT_EQ(office[1], QString::fromLatin1(c.ret));
        // The mains' notes aside, one note a side for the runouts.
        std::size_t notes = 0;
        for (std::size_t i = 4; i < rows.size(); ++i)
            notes += rows[i].front().contains(QStringLiteral("the runouts of")) ? 1 : 0;
        EXPECT_EQ(notes, c.notes);
    }
}

// A system's air goes to its zones and rooms on the one basis that set it: by their cooling
// where its summer air is at least its winter air, by their heating otherwise (in a VAV system
// by their cooling without their glass); each level in whole CFM by the largest remainders, so
// the rooms of a zone make the zone's air and the rows under the system make the system's,
// whatever the system's own, ventilation and duct loads. Heating supply 120 F (difference 50),
// cooling difference 17 (no latent): winter = H / 55, summer = C / 18.7.
TEST_F(CfmFixture, ASystemsAirIsSharedOnTheBasisThatSetItAndEveryLevelAddsUp)
{
    struct Case {
        const char* what;
        const char* system;  // VAV; systemcfm; totalheat; totalcoolsens
        const char* rows;
        std::vector<std::pair<const char*, const char*>> systemCfm;  // name cell, system CFM, rows after the system's
    };
    const Case cases[] = {
        // winter 936 above summer 848: by heating, 46000 and 5500 of 51500 (893.2, 106.8)
        {"heating-led: a heated room beside a cooled one", "0; 1000; 51500; 15858", R"(
            Node; Parent; Tag;  Name;       totalheat; totalcoolsens
            81;   80;     room; A;          46000;     3740
            82;   80;     room; Break Room; 5500;      12118
         )", {{"    A", "893"}, {"    Break Room", "107"}}},
        // summer 848 above winter 464: by cooling, 3740 and 12118 of 15858 (235.8, 764.2)
        {"cooling-led: the same rooms", "0; 1000; 25500; 15858", R"(
            Node; Parent; Tag;  Name;       totalheat; totalcoolsens
            81;   80;     room; A;          20000;     3740
            82;   80;     room; Break Room; 5500;      12118
         )", {{"    A", "236"}, {"    Break Room", "764"}}},
        // cooling-led (267 against 127), 1000 Btuh of the cooling in the system's own lines: the
        // heated-only room takes no air, the zone all of it, its rooms 3000 and 1000 of 4000
        {"a zone and a heated-only room, the system's own cooling aside", "0; 1000; 7000; 5000", R"(
            Node; Parent; Tag;  Name;  totalheat; totalcoolsens
            81;   80;     zone; Z;     3000;      4000
            82;   81;     room; R1;    1000;      3000
            83;   81;     room; R2;    2000;      1000
            84;   80;     room; Store; 4000;      0
         )", {{"    Z", "1000"}, {"        R1", "750"}, {"        R2", "250"}, {"    Store", "0"}}},
        // VAV, summer 642 above winter 436: East by its 2000, West by 10000 less its 1000 of
        // window (272.7 and 1227.3); a heating-led zone no longer takes its heating share
        {"VAV: a heating-led zone beside a cooling-led one", "1; 1500; 24000; 12000", R"(
            Node; Parent; Tag;    Name;            totalheat; totalcoolsens; CoolLoadSens
            81;   80;     zone;   East;            12000;     2000;          \N
            82;   81;     room;   Lobby;           12000;     2000;          \N
            83;   80;     zone;   West;            12000;     10000;         \N
            84;   83;     room;   Lab;             12000;     10000;         \N
            85;   84;     wall;   W;               \N;        \N;            \N
            86;   85;     window; G;               \N;        \N;            1000
            87;   83;     room;   Mechanical Room; 0;         0;             \N
         )", {{"    East", "273"}, {"        Lobby", "273"}, {"    West", "1227"}, {"        Lab", "1227"},
              {"        Mechanical Room", "0"}}},
        // cooling-led (233 against 99) by the blower's heat in the system's own lines alone,
        // over a heated-only room: the room takes the system's air by its heating
        {"cooling-led by the system's own lines over heated-only rooms", "0; 2400; 5468; 5120", R"(
            Node; Parent; Tag;  Name;  totalheat; totalcoolsens
            81;   80;     room; Shop;  4468;      0
            82;   80;     room; Store; 1000;      0
         )", {{"    Shop", "1961"}, {"    Store", "439"}}},
        {"equal rooms: the odd CFM to the first", "0; 1000; 0; 3000", R"(
            Node; Parent; Tag;  Name; totalheat; totalcoolsens
            81;   80;     room; R1;   0;         1000
            82;   80;     room; R2;   0;         1000
            83;   80;     room; R3;   0;         1000
         )", {{"    R1", "334"}, {"    R2", "333"}, {"    R3", "333"}}},
        {"a cooling load below 0 takes no air", "0; 1000; 0; 2500", R"(
            Node; Parent; Tag;  Name; totalheat; totalcoolsens
            81;   80;     room; N;    0;         -500
            82;   80;     room; P;    0;         3000
         )", {{"    N", "0"}, {"    P", "1000"}}},
        {"each row its own share, whatever the order of the names", "0; 1000; 0; 3000", R"(
            Node; Parent; Tag;  Name;    totalheat; totalcoolsens
            81;   80;     room; Room 10; 0;         1000
            82;   80;     room; room 2;  0;         2000
         )", {{"    Room 10", "333"}, {"    room 2", "667"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working' AND Node >= 80 AND Node < 90"));
        addNodes(QStringLiteral(R"(
            Node; Parent; Tag;    Name; htgsupplytemp; VAV; systemcfm; totalheat; totalcoolsens
            80;   0;      system; Sys;  120;           %1
        )").arg(QString::fromLatin1(c.system)).toLatin1().constData());
        addNodes(c.rows);
        ui.shown.clear();
        std::vector<QStringList> rows = rowCaptions(sheet("80"));
        std::erase_if(rows, [](const QStringList& row) { return row.size() < 8; });
        ASSERT_EQ(rows.size(), c.systemCfm.size() + 1);
        EXPECT_EQ(rows[0][7], QString::fromLatin1(c.system).section(QStringLiteral("; "), 1, 1));
        for (std::size_t r = 0; r < c.systemCfm.size(); ++r) {
            EXPECT_EQ(rows[r + 1][0], QString::fromLatin1(c.systemCfm[r].first));
            EXPECT_EQ(rows[r + 1][7], QString::fromLatin1(c.systemCfm[r].second)) << c.systemCfm[r].first;
        }
        EXPECT_EQ(rowsNotAddingUp(rows), QStringList());
        EXPECT_EQ(ui.shown.size(), 0u);
        EXPECT_EQ(errorBoxes(), 0);
    }
}

// The report's air carries the rolled-up loads at the job's altitude, as the air loads were
// worked out: winter and summer CFM = Btuh / (1.1 x ACF x supply TD), the factor that of the
// weather city's elevation in the delivered altitude table (0.82 at 5280 ft, 0.68 at 10150 ft).
// Shop is the tester's system: 32,246 Btuh across a heating difference of 35 F, 9,570 Btuh of
// sensible cooling across 20 F (838 and 435 CFM at sea level). The system CFM is the blower's
// air shared by the rows' loads, so it, its shares, the runouts and the duct sizes are those of
// sea level at every altitude and every level adds up. A note under the table says which factor
// was taken; at sea level the sheet is as it was. An elevation beyond the table has no factor
// (the air loads count 0): the air flows are left out and that is told, once per sheet.
TEST_F(CfmFixture, AirFlowsCarryTheLoadsAtTheJobsAltitude)
{
    addNodes(R"(
        Node; Parent; Tag;    Name;  VAV; htgsupplytemp; clgsupplytemp; systemcfm; totalheat; totalcoolsens; totalcoollat
        90;   0;      system; Shop;  0;   105;           55;            1000;      32246;     9570;          0
        91;   90;     room;   Store; \N;  \N;            \N;            \N;        32246;     9570;          \N
    )");
    using Flows = std::vector<std::array<const char*, 2>>;  // winter and summer CFM of each row
    struct Case {
        int elevation;     // ft
        const char* note;  // under the table; nullptr: none
        Flows main;        // Main, Wing, Office, lab, Yard
        Flows shop;        // Shop, Store
    };
    const Case cases[] = {
        {0, nullptr,
         {{"1091", "2297"}, {"218", "459"}, {"109", "230"}, {"109", "230"}, {"873", "1837"}},
         {{"838", "435"}, {"838", "435"}}},
        // 60000 / (1.1 x 0.82 x 50) = 1330.4, 48000 / (1.1 x 0.82 x 19) = 2800.8
        {5280, "Altitude correction factor: 0.82 (5280 ft); CFM = Btuh / (1.1 x 0.82 x supply temperature difference).",
         {{"1330", "2801"}, {"266", "560"}, {"133", "280"}, {"133", "280"}, {"1064", "2241"}},
         {{"1021", "530"}, {"1021", "530"}}},
        // 32246 / (1.1 x 0.68 x 35) = 1231.7
        {10150, "Altitude correction factor: 0.68 (10150 ft); CFM = Btuh / (1.1 x 0.68 x supply temperature difference).",
         {{"1604", "3377"}, {"321", "675"}, {"160", "338"}, {"160", "338"}, {"1283", "2702"}},
         {{"1232", "640"}, {"1232", "640"}}},
        {30000, nullptr, {}, {}},
    };
    const std::vector<QStringList> seaLevel = rowCaptions(sheet());
    ASSERT_EQ(seaLevel.size(), 5u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elevation);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata"));
        addRows(ctx.DbLoadData, "Custdata",
                QStringLiteral("job; BinCity; BinState; BinElevation; BinLatitude; BinRange\n"
                               "working; Hightown; Zland; %1; 40; M\n")
                    .arg(c.elevation)
                    .toLatin1()
                    .constData());
        ui.shown.clear();
        for (const auto& [node, expected] : {std::pair{"1", &c.main}, std::pair{"90", &c.shop}}) {
            SCOPED_TRACE(node);
            std::vector<QStringList> rows = rowCaptions(sheet(node));
            const QStringList notes = rows.back().size() == 1 ? rows.back() : QStringList();
            std::erase_if(rows, [](const QStringList& row) { return row.size() < 8; });
            EXPECT_EQ(notes, c.note ? QStringList{QString::fromLatin1(c.note)} : QStringList());
            if (expected->empty()) {
                for (const QStringList& row : rows)
                    EXPECT_EQ(row.mid(1), QStringList(7));
                continue;
            }
            ASSERT_EQ(rows.size(), expected->size());
            for (std::size_t r = 0; r < rows.size(); ++r) {
                SCOPED_TRACE(rows[r][0].toStdString());
                EXPECT_EQ(rows[r][5], QString::fromLatin1((*expected)[r][0]));
                EXPECT_EQ(rows[r][6], QString::fromLatin1((*expected)[r][1]));
                // the blower's air, its shares and their ducts: as at sea level
                if (QLatin1String(node) == QLatin1String("1")) {
                    EXPECT_EQ(rows[r].mid(1, 4) << rows[r][7], seaLevel[r].mid(1, 4) << seaLevel[r][7]);
                }
            }
            EXPECT_EQ(rows.back()[7], QLatin1String(node) == QLatin1String("1") ? QStringLiteral("1600")
                                                                                 : QStringLiteral("1000"));
            EXPECT_EQ(rowsNotAddingUp(rows), QStringList());
        }
        int told = 0;
        for (const auto& shown : ui.shown)
            told += shown.text.contains(QStringLiteral("no correction factor for the elevation")) ? 1 : 0;
        EXPECT_EQ(told, c.main.empty() ? 2 : 0);
        // the missing band itself is logged as reference data missing, as for the air loads
        EXPECT_EQ(errorBoxes(), c.main.empty() ? 2 : 0);
    }
}

// A job stored with a supply air temperature at or on the wrong side of the indoor one (typed
// before the editor refused it, or the indoor temperature changed since) would divide by 0 or
// print negative air flows: the report tells it once and leaves the air flows out.
TEST_F(CfmFixture, SupplyDifferenceNotAboveZeroIsToldOnceAndLeavesAirFlowsOut)
{
    const struct {
        double heating;
        double cooling;  // -999: from the ratio
        const char* which;
    } cases[] = {{70, -999, "heating"}, {60, -999, "heating"}, {120, 75, "cooling"}, {120, 85, "cooling"}};  // indoor 70 and 75
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.which) + " " + std::to_string(c.heating) + " " + std::to_string(c.cooling));
        setValue(1, "htgsupplytemp", c.heating);
        setValue(1, "clgsupplytemp", c.cooling);
        ui.shown.clear();
        auto run = newRun();
        const Sheet s = arCFMReport(*run, QStringLiteral("1"));
        arCFMReport(*run, QStringLiteral("1"));
        int told = 0;
        for (const auto& shown : ui.shown)
            told += shown.text.contains(QStringLiteral("'Main'")) && shown.text.contains(QLatin1String(c.which)) ? 1 : 0;
        EXPECT_EQ(told, 1);
        EXPECT_EQ(errorBoxes(), 0);
        const std::vector<QStringList> rows = rowCaptions(s);
        ASSERT_EQ(rows.size(), 5u);
        for (const QStringList& row : rows)
            EXPECT_EQ(row.mid(1), QStringList(7));
    }
}

// A VAV system of 1000 CFM shares its cooling air by its zones' loads, each zone's and room's
// without its own windows' and skylights' gain: a zone with skylights, one with windows only and
// one with no glass are shared alike, so the zones' system CFM make the system's and each zone's
// rooms make the zone's.
TEST_F(CfmFixture, VavZonesShareTheSystemAirWithoutTheirGlass)
{
    struct Case {
        const char* what;
        const char* rows;
        double base;
        std::vector<std::pair<const char*, const char*>> systemCfm;  // name cell, system CFM of each row after the system's
    };
    const Case cases[] = {
        // A 30000 - 5000 - 1000, B 18000 - 3000: 24000 / 39000 and 15000 / 39000 of 1000
        {"windows and skylights, windows only", R"(
            Node; Parent; Tag;      Name; totalcoolsens; CoolLoadSens
            41;   40;     zone;     A;    30000;         \N
            42;   41;     room;     RA;   30000;         \N
            43;   42;     wall;     WA;   \N;            \N
            44;   43;     window;   GA;   \N;            5000
            45;   42;     ceiling;  CA;   \N;            \N
            46;   45;     skylight; SA;   \N;            1000
            47;   40;     zone;     B;    18000;         \N
            48;   47;     room;     RB;   18000;         \N
            49;   48;     wall;     WB;   \N;            \N
            50;   49;     window;   GB;   \N;            3000
         )", 39000, {{"    A", "615"}, {"        RA", "615"}, {"    B", "385"}, {"        RB", "385"}}},
        // A 20000 - 2000, B 12000 - 2000 of a skylight only, C 12000 without glass: 18 / 40,
        // 10 / 40, 12 / 40; zone C's rooms 7000 and 5000 of its 12000
        {"windows, skylight only, no glass", R"(
            Node; Parent; Tag;      Name; totalcoolsens; CoolLoadSens
            41;   40;     zone;     A;    20000;         \N
            42;   41;     room;     RA;   20000;         \N
            43;   42;     wall;     WA;   \N;            \N
            44;   43;     window;   GA;   \N;            2000
            47;   40;     zone;     B;    12000;         \N
            48;   47;     room;     RB;   12000;         \N
            49;   48;     ceiling;  CB;   \N;            \N
            50;   49;     skylight; SB;   \N;            2000
            51;   40;     zone;     C;    12000;         \N
            52;   51;     room;     RC1;  7000;          \N
            53;   51;     room;     RC2;  5000;          \N
         )", 40000, {{"    A", "450"}, {"        RA", "450"}, {"    B", "250"}, {"        RB", "250"},
                     {"    C", "300"}, {"        RC1", "175"}, {"        RC2", "125"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working' AND Node >= 40 AND Node < 60"));
        addNodes(R"(
            Node; Parent; Tag;    Name; VAV; htgsupplytemp; systemcfm; totalheat; totalcoolsens
            40;   0;      system; Vav;  1;   120;           1000;      \N;        48000
        )");
        addNodes(c.rows);
        double base = 0;
        AddAllZones(*newRun(), QStringLiteral("40"), base);
        EXPECT_DOUBLE_EQ(base, c.base);
        std::vector<QStringList> rows = rowCaptions(sheet("40"));
        // The notes under the table are no rows of items.
        std::erase_if(rows, [](const QStringList& row) { return row.size() == 1; });
        ASSERT_EQ(rows.size(), c.systemCfm.size() + 1);
        EXPECT_EQ(rows[0][7], QStringLiteral("1000"));
        int zones = 0;
        for (std::size_t r = 0; r < c.systemCfm.size(); ++r) {
            EXPECT_EQ(rows[r + 1][0], QString::fromLatin1(c.systemCfm[r].first));
            EXPECT_EQ(rows[r + 1][7], QString::fromLatin1(c.systemCfm[r].second)) << c.systemCfm[r].first;
            if (!rows[r + 1][0].startsWith(QStringLiteral("        ")))
                zones += rows[r + 1][7].toInt();
        }
        EXPECT_EQ(zones, 1000);
        EXPECT_EQ(rowsNotAddingUp(rows), QStringList());
        EXPECT_EQ(ui.shown.size(), 0u);
        EXPECT_EQ(errorBoxes(), 0);
    }
}

// A VAV system whose zones give no cooling to size its air by says what is the matter, and only
// where a row has cooling of its own: a zone whose only room is heated, not cooled, under a
// system with cooling of its own lines has sound figures and no message. The system's winter
// air (109) is above its summer air (107): its zones and rooms share its air by their heating,
// so a room that is only cooled takes none of it.
TEST_F(CfmFixture, VavWithoutAZoneBaseTellsWhatIsTheMatter)
{
    const QString noCooledRoom = QStringLiteral(
        "VAV system 'Vav' has zones, but none of them holds a cooled room: its cooling air cannot be shared by the "
        "zones' loads. Please place the cooled rooms in zones, or recalculate using Constant Volume.");
    const QString noZoneCooling = QStringLiteral(
        "The zones of VAV system 'Vav' carry less than 1 Btuh of sensible cooling beyond their window and skylight gains: "
        "its cooling air cannot be shared by the zones' loads. Please check the loads of the zones' rooms, or "
        "recalculate using Constant Volume.");
    struct Case {
        const char* what;
        const char* rows;
        const char* told;  // nullptr: nothing told
        std::vector<std::array<const char*, 3>> flows;  // winter, summer, system CFM of each row after the system's
    };
    const Case cases[] = {
        {"heated-only zone", R"(
            Node; Parent; Tag;  Name;   Type;                    totalheat; totalcoolsens
            71;   70;     zone; Z;      \N;                      6000;      0
            72;   71;     room; Shop;   Heated, not Cooled Area; 6000;      0
            73;   71;     room; Store;  Heated, not Cooled Area; 0;         0
         )", nullptr, {{"109", "0", "1000"}, {"109", "0", "1000"}, {"0", "0", "0"}}},
        {"cooled room beside a heated-only zone", R"(
            Node; Parent; Tag;  Name;   Type;                    totalheat; totalcoolsens
            71;   70;     zone; Z;      \N;                      6000;      0
            72;   71;     room; Shop;   Heated, not Cooled Area; 6000;      0
            73;   70;     room; Office; Conditioned Area;        0;         1000
         )", "no cooled room", {{"109", "0", "1000"}, {"109", "0", "1000"}, {"0", "53", "0"}}},
        {"zone cooling all glass", R"(
            Node; Parent; Tag;    Name;   Type;             totalheat; totalcoolsens; CoolLoadSens
            71;   70;     zone;   Z;      \N;               6000;      500;           \N
            72;   71;     room;   Office; Conditioned Area; 6000;      500;           \N
            73;   72;     wall;   W;      \N;               \N;        \N;            \N
            74;   73;     window; G;      \N;               \N;        \N;            500
            75;   70;     room;   Hall;   Conditioned Area; 0;         1000;          \N
         )", "no zone cooling", {{"109", "0", "1000"}, {"109", "0", "1000"}, {"0", "53", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working' AND Node >= 70 AND Node < 80"));
        addNodes(R"(
            Node; Parent; Tag;    Name; VAV; htgsupplytemp; systemcfm; totalheat; totalcoolsens
            70;   0;      system; Vav;  1;   120;           1000;      6000;      2000
        )");
        addNodes(c.rows);
        ui.shown.clear();
        const std::vector<QStringList> rows = rowCaptions(sheet("70"));
        const QString told = !c.told ? QString()
                             : QLatin1String(c.told) == QLatin1String("no cooled room") ? noCooledRoom
                                                                                         : noZoneCooling;
        if (told.isEmpty()) {
            EXPECT_EQ(ui.shown.size(), 0u);
        } else {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.lastText(), told);
        }
        ASSERT_EQ(rows.size(), c.flows.size() + 1);
        for (std::size_t r = 0; r < c.flows.size(); ++r) {
            SCOPED_TRACE(rows[r + 1][0].toStdString());
            EXPECT_EQ(flows(rows[r + 1]), texts({c.flows[r][0], c.flows[r][1], c.flows[r][2]}));
        }
        EXPECT_EQ(rowsNotAddingUp(rows), QStringList());
        EXPECT_EQ(errorBoxes(), 0);
    }
}

TEST_F(CfmFixture, VavWithoutZonesTellsOncePerSheet)
{
    addNodes(R"(
        Node; Parent; Tag;    Name; VAV; htgsupplytemp; systemcfm; totalheat; totalcoolsens
        60;   0;      system; Bare; 1;   120;           1000;      \N;        1000
        61;   60;     room;   R1;   \N;  \N;            \N;        \N;        500
        62;   60;     room;   R2;   \N;  \N;            \N;        \N;        0
    )");
    const QString vav = QStringLiteral(
        "You are calculating a VAV system with no zones, please recalculate using Constant Volume or add zones to the VAV "
        "system!");
    const std::vector<QStringList> rows = rowCaptions(sheet("60"));
    EXPECT_EQ(shownCount(vav), 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][7], QStringLiteral("1000"));  // its own load as the base: share 1
    EXPECT_EQ(rows[2][7], QStringLiteral("0"));     // 0 / 0 gives no share
    EXPECT_EQ(errorBoxes(), 0);
}

// A long room name wraps within the name column at its level's indent, its figures stay on
// the row's first line, and the next row starts below the name's last line.
TEST_F(CfmFixture, LongNamesWrapWithinTheirCellAndKeepTheirIndent)
{
    const QString fifty = QStringLiteral("138 VOLUNTEER OFFICE/ BREAKOUT/ LOCKERS AND STORES");
    const QString noSpaces = QStringLiteral("NORTHWESTCORNERMECHANICALROOMSERVINGTHELABORATORYWINGLEVEL02");
    setValue(10, "Name", fifty);
    setValue(11, "Name", noSpaces);
    const Sheet s = sheet();
    const ReportLabel& cell = *s.detail.label(QStringLiteral("lblItemName"));
    std::map<int, std::vector<const ReportLabel*>> names;
    std::map<int, int> firstTop;
    for (const ReportLabel& l : s.detail.labels) {
        if (l.row < 0)
            continue;
        if (l.left == cell.left)
            names[l.row].push_back(&l);
        else
            EXPECT_EQ(l.top, firstTop.at(l.row)) << qPrintable(l.caption);  // figures on the first line
        firstTop.emplace(l.row, l.top);
    }
    ASSERT_EQ(names.size(), 5u);
    const std::vector<int> tops = rowTops(s);
    for (const auto& [row, lines] : names) {
        QString whole;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]->caption.toStdString());
            EXPECT_EQ(lines[i]->top, tops[static_cast<std::size_t>(row)] + static_cast<int>(i) * 270);
            EXPECT_LE(TextWidth(lines[i]->caption, cell.font), cell.width * 0.97);
            if (row == 2 || row == 3) {
                EXPECT_TRUE(lines[i]->caption.startsWith(QStringLiteral("        ")));
                EXPECT_NE(lines[i]->caption.at(8), QLatin1Char(' '));
            }
            whole += lines[i]->caption.trimmed();
        }
        if (row + 1 < static_cast<int>(tops.size())) {
            EXPECT_EQ(tops[static_cast<std::size_t>(row) + 1] - tops[static_cast<std::size_t>(row)],
                      static_cast<int>(lines.size()) * 270);
        }
        if (whole.startsWith(QStringLiteral("NORTH"))) {
            EXPECT_EQ(whole, noSpaces);
        }
        if (whole.startsWith(QStringLiteral("138"))) {
            EXPECT_EQ(QString(whole).remove(QLatin1Char(' ')), QString(fifty).remove(QLatin1Char(' ')));
        }
    }
    EXPECT_GE(names.at(2).size(), 2u);
    EXPECT_GE(names.at(3).size(), 2u);
}
