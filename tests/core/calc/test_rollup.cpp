#include "calc/RollupFixture.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include <QFile>
#include <QSqlRecord>

#include "calc/jobrows/AreaSums.h"
#include "calc/elements/Humidification.h"
#include "calc/common/Notices.h"
#include "calc/common/RowQueries.h"
#include "calc/jobrows/LoadFamilies.h"
#include "calc/rollup/Rollup.h"
#include "editors/airflow/DuctFrame.h"
#include "editors/airflow/InfVentDuctEditor.h"
#include "store/Databases.h"

using namespace ombrelta::calc::rollup;
using ombrelta::testing::RollupFixture;

namespace {

struct Expected {
    int node;
    const char* column;
    double value;
};

// One system with both kinds of rooms: Office and Hall in zone Wing, Lab directly under the
// system. Own loads: piping 500 (no humidification), blower 1000. The infiltration item holds
// infiltration 600/300/150, ventilation 2000/1000/500, supply run 1 factors 0.10/0.10, return
// run 1 heating 0.05, return run 2 sensible 0.02, return latent gains 300 (run 1) and 100 (run
// 3). No wall is exposed and no room has a floor area, so no room can take the infiltration:
// it stays with the system and counts in its totals alone. The Office has a radiant floor of
// 1000 Btuh.
//   rolled: Office 4000/2000/0, Hall 4000/1000/0, Lab 2000/2000/400 -> system 10000/5000/400
//   duct heating basis 10000 - 1000 = 9000: supply 1 900, return 1 450; sensible 5000:
//   supply 1 500, return 2 100; latent 300 + 100
//   system: 10000+500+2000+900+450 = 13850, 5000+1000+1000+500+100 = 7600,
//           400+0+500+300+100 = 1300, and the infiltration in no room: 14450, 7900, 1450
struct SystemFixture : RollupFixture {
    // The walk and the totals alone: the infiltration item's stored values stand.
    ScopedInfiltrationStep keepStored{[](ombrelta::store::AppContext& c, const QString& key) {
        if (const auto system = ContainingSystem(c.DbLoadData, NodeNumber(key)))
            if (const auto inf = InfiltrationItemOf(c.DbLoadData, *system))
                CalcHumidification(c, QString::number(*inf));
    }};

    void SetUp() override
    {
        RollupFixture::SetUp();
        addNodes(R"(
            Node; Parent; Tag;    Name;   Type;             HeatLoad; CoolLoadSens; CoolLoadLat; pipeloss; doHum
            0;    \N;     load;   Job;    \N;               \N;       \N;           \N;          \N;       \N
            1;    0;      system; Main;   \N;               500;      1000;         0;           500;      0
            5;    1;      zone;   Wing;   \N;               \N;       \N;           \N;          \N;       \N
            10;   5;      room;   Office; Conditioned Area; \N;       0;            0;           \N;       \N
            20;   5;      room;   Hall;   Conditioned Area; \N;       0;            0;           \N;       \N
            30;   1;      room;   Lab;    Conditioned Area; \N;       1000;         400;         \N;       \N
        )");
        addNodes(R"(
            Node; Parent; Tag;   Floortype; HeatLoad; CoolLoadSens; CoolLoadLat
            11;   10;     floor; Radiant;   1000;     0;            0
            12;   10;     wall;  \N;        3000;     2000;         0
            21;   20;     wall;  \N;        4000;     1000;         0
            31;   30;     wall;  \N;        2000;     1000;         0
        )");
        addNodes(R"(
            Node; Parent; Tag;  Name;         HeatLoad; CoolLoadSens; CoolLoadLat; ventheat; ventcoolsens; ventcoollat; ductheat; ductheatra; ductcoolsens; ductcoolsensra2; ductcoollat; ductcoollat3
            2;    1;      inf;  Infiltration; 600;      300;          150;         2000;     1000;         500;         0.10;     0.05;       0.10;         0.02;            300;         100
            3;    1;      vent; Ventilation;  \N;       \N;           \N;          \N;       \N;           \N;          \N;       \N;         \N;           \N;              \N;          \N
            4;    1;      duct; Duct Load;    \N;       \N;           \N;          \N;       \N;           \N;          \N;       \N;         \N;           \N;              \N;          \N
        )");
    }

    void expectAll(const std::vector<Expected>& expected)
    {
        for (const Expected& e : expected) {
            SCOPED_TRACE(QStringLiteral("n%1 %2").arg(e.node).arg(QString::fromLatin1(e.column)).toStdString());
            EXPECT_DOUBLE_EQ(number(e.node, e.column), e.value);
        }
    }

    // Every column a roll-up writes, of every working row, as text.
    QStringList rolledColumns()
    {
        QStringList rows;
        for (const QSqlRecord& r : ctx.DbLoadData.records(QStringLiteral("SELECT * FROM Nodes WHERE job = 'working' ORDER BY Node"))) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << r.fieldName(i) + QLatin1Char('=') + r.value(i).toString();
            rows << cells.join(QLatin1Char(' '));
        }
        return rows;
    }
};

}  // namespace

// What a run finds about the building is told when the outermost run ends, each fact once, in
// one information box, and never logged as an error; outside a run it is told at once.
TEST_F(RollupFixture, ARunTellsEachFactAboutTheBuildingOnceInOneBox)
{
    {
        NoticeRun outer(ctx, QStringLiteral("modMain"), QStringLiteral("RollUpAllSystems()"));
        TellInformation(ctx, QStringLiteral("System A has no floor area."));
        {
            NoticeRun inner(ctx, QStringLiteral("modMain"), QStringLiteral("CalcNode()"));
            TellInformation(ctx, QStringLiteral("System A has no floor area."));
            TellInformation(ctx, QStringLiteral("System B has no floor area."));
        }
        EXPECT_TRUE(ui.shown.empty());
    }
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].icon, ombrelta::store::MsgIcon::Information);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("System A has no floor area.\n\nSystem B has no floor area."));
    TellInformation(ctx, QStringLiteral("System C has no floor area."));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].text, QStringLiteral("System C has no floor area."));
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_FALSE(QFile::exists(ctx.dataPath(QStringLiteral("error.log"))));
}

TEST_F(SystemFixture, FullModeAddsOwnVentilationAndDuctRunsAndSharesThemAmongTheRooms)
{
    const std::optional<LoadTriple> totals = CalcNode(ctx, QStringLiteral("n1"), false);
    ASSERT_TRUE(totals);
    EXPECT_EQ(*totals, (LoadTriple{14450, 7900, 1450}));
    expectAll({
        // the system: totals, infiltration and ventilation as read, run loads
        {1, "totalheat", 14450}, {1, "totalcoolsens", 7900}, {1, "totalcoollat", 1450},
        {1, "snHeatLoad", 10000}, {1, "snCoolLoadSens", 5000}, {1, "snCoolLoadLat", 400},
        {1, "InfHeat", 600}, {1, "InfCoolSens", 300}, {1, "InfCoolLat", 150},
        {1, "ventheat", 2000}, {1, "ventcoolsens", 1000}, {1, "ventcoollat", 500},
        {1, "ductheat", 900}, {1, "ductheatra", 450}, {1, "ductcoolsens", 500}, {1, "ductcoolsensra2", 100},
        {1, "ductcoollat", 300}, {1, "ductcoollat3", 100}, {1, "ductheat2", 0}, {1, "ductcoolsensra", 0},
        // Office: RLRH 0.4 (the radiant floor stays in the ratio), RLRC 0.4
        {10, "RLRH", 0.4}, {10, "RLRC", 0.4}, {10, "Sysheat", 200}, {10, "SysCoolSens", 400}, {10, "SysCoolLat", 0},
        {10, "ventheat", 800}, {10, "ventcoolsens", 400}, {10, "ventcoollat", 200},
        {10, "ductheat", 360}, {10, "ductheatra", 180}, {10, "ductcoolsens", 200}, {10, "ductcoolsensra2", 40},
        {10, "ductcoollat", 120}, {10, "ductcoollat3", 40},
        {10, "totalheat", 5540}, {10, "totalcoolsens", 3040}, {10, "totalcoollat", 360},
        {10, "snHeatLoad", 4000}, {10, "InfHeat", 0},
        // Hall: RLRH 0.4, RLRC 0.2
        {20, "RLRH", 0.4}, {20, "RLRC", 0.2}, {20, "totalheat", 5540}, {20, "totalcoolsens", 1520}, {20, "totalcoollat", 180},
        // Lab, directly under the system: RLRH 0.2, RLRC 0.4
        {30, "RLRH", 0.2}, {30, "RLRC", 0.4}, {30, "Sysheat", 100}, {30, "SysCoolSens", 400},
        {30, "totalheat", 2770}, {30, "totalcoolsens", 3040}, {30, "totalcoollat", 760},
        // the zone is the sum of its rooms' final totals, with no ratios or shares of its own
        {5, "totalheat", 11080}, {5, "totalcoolsens", 4560}, {5, "totalcoollat", 540}, {5, "snHeatLoad", 8000},
        {5, "InfHeat", 0},
        // elements: own loads plus subtree sums, and the infiltration item keeps its factors
        {12, "totalheat", 3000}, {12, "snHeatLoad", 0}, {2, "ductheat", 0.10}, {2, "ventheat", 2000},
    });
    // The rooms' shares and the infiltration no room takes add up to the system totals.
    EXPECT_DOUBLE_EQ(number(10, "totalheat") + number(20, "totalheat") + number(30, "totalheat") + 600, 14450);
    EXPECT_DOUBLE_EQ(number(10, "totalcoolsens") + number(20, "totalcoolsens") + number(30, "totalcoolsens") + 300, 7900);
    EXPECT_DOUBLE_EQ(number(10, "totalcoollat") + number(20, "totalcoollat") + number(30, "totalcoollat") + 150, 1450);
    for (const char* column : {"RLRH", "Sysheat", "ventheat", "ductheat"})
        EXPECT_TRUE(value(5, column).isNull()) << column;
    EXPECT_TRUE(value(2, "totalheat").isNull());
    EXPECT_TRUE(value(0, "totalheat").isNull());
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(SystemFixture, BasisOnlyLeavesOwnVentilationAndRunLoadsOutOfTheSystemTotals)
{
    const std::optional<LoadTriple> totals = CalcNode(ctx, QStringLiteral("1"), true);
    ASSERT_TRUE(totals);
    EXPECT_EQ(*totals, (LoadTriple{10000, 5000, 400}));
    expectAll({
        {1, "totalheat", 10000}, {1, "totalcoolsens", 5000}, {1, "totalcoollat", 400},
        {1, "InfHeat", 600}, {1, "ventheat", 2000}, {1, "ductheat", 0}, {1, "ductcoollat", 0}, {1, "ductcoollat3", 0},
        // rooms still get their own-load and ventilation shares, and run shares of 0
        {10, "Sysheat", 200}, {10, "ventheat", 800}, {10, "ductheat", 0}, {10, "ductcoollat", 0},
        {10, "totalheat", 5000}, {10, "totalcoolsens", 2800}, {10, "totalcoollat", 200},
        {5, "totalheat", 10000},
    });
    // The radiant floor's heat, which the duct editor takes off this basis.
    EXPECT_DOUBLE_EQ(RadiantFloorHeat(ctx, QStringLiteral("1")), 1000);
}

TEST_F(SystemFixture, RollingUpAgainGivesTheSameTotals)
{
    ASSERT_TRUE(RollUpAllSystems(ctx));
    const QStringList first = rolledColumns();
    ASSERT_TRUE(CalcNode(ctx, QStringLiteral("1"), true));
    ASSERT_TRUE(RollUpAllSystems(ctx));
    EXPECT_EQ(rolledColumns(), first);
    ASSERT_TRUE(RollUpAllSystems(ctx));
    EXPECT_EQ(rolledColumns(), first);
    EXPECT_DOUBLE_EQ(number(1, "totalheat"), 14450);
}

TEST_F(SystemFixture, AFailedWriteLeavesEveryRowAsItWas)
{
    ASSERT_TRUE(RollUpAllSystems(ctx));
    setValue(31, "HeatLoad", 2500);
    const QStringList before = rolledColumns();
    ctx.DbLoadData.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF totalheat ON Nodes "
                                       "WHEN NEW.Node = 20 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(RollUpAllSystems(ctx));
    EXPECT_EQ(rolledColumns(), before);
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_TRUE(ui.lastText().contains(QLatin1String("RollUpAllSystems()")));
}

TEST_F(SystemFixture, AMissingSystemIsReportedAndChangesNothing)
{
    const QStringList before = rolledColumns();
    EXPECT_FALSE(CalcNode(ctx, QStringLiteral("n99"), false));
    EXPECT_FALSE(CalcNode(ctx, QStringLiteral("n10"), false));
    EXPECT_EQ(rolledColumns(), before);
    EXPECT_EQ(errorBoxes(), 2);
}

TEST_F(SystemFixture, ASystemWithNothingRolledUpKeepsNoValuesOfAnEarlierRollUp)
{
    ASSERT_TRUE(RollUpAllSystems(ctx));
    for (int element : {11, 12, 21, 31}) {
        setValue(element, "HeatLoad", 0);
        setValue(element, "CoolLoadSens", 0);
    }
    setValue(30, "CoolLoadSens", 0);
    setValue(30, "CoolLoadLat", 0);
    ASSERT_TRUE(RollUpAllSystems(ctx));
    expectAll({
        // own 500/1000/0, ventilation 2000/1000/500 and infiltration 600/300/150 still count;
        // the runs have no basis
        {1, "totalheat", 3100}, {1, "totalcoolsens", 2300}, {1, "totalcoollat", 500 + 400 + 150},
        {1, "ductheat", 0}, {1, "ductheatra", 0}, {1, "ductcoolsens", 0}, {1, "ductcoollat", 300},
        {1, "InfHeat", 600}, {1, "ventheat", 2000},
        {10, "RLRH", 0}, {10, "RLRC", 0}, {10, "Sysheat", 0}, {10, "ventheat", 0}, {10, "ductheat", 0},
        {10, "ductcoollat", 0}, {10, "totalheat", 0}, {30, "SysCoolSens", 0}, {30, "totalcoolsens", 0},
        {5, "totalheat", 0},
    });
}

TEST_F(SystemFixture, GetNodeTotalsReadsNullAsZeroAndLeavesAMissingItemAlone)
{
    ASSERT_TRUE(RollUpAllSystems(ctx));
    LoadTriple totals{1, 2, 3};
    EXPECT_TRUE(GetNodeTotals(ctx, QStringLiteral("30"), totals));
    EXPECT_EQ(totals, (LoadTriple{2770, 3040, 760}));
    EXPECT_TRUE(GetNodeTotals(ctx, QStringLiteral("3"), totals));
    EXPECT_EQ(totals, (LoadTriple{}));
    totals = {1, 2, 3};
    EXPECT_FALSE(GetNodeTotals(ctx, QStringLiteral("99"), totals));
    EXPECT_EQ(totals, (LoadTriple{1, 2, 3}));
}

namespace {

// Two conditioned rooms, the Office with 400 ft2 of exposed wall and the Garage with 125; the
// system's infiltration 1001/500/250 is shared by exposed wall area. Partitions and a basement
// wall below grade do not count; a basement wall above grade does.
struct ShareFixture : RollupFixture {
    // The walk and the totals alone: the infiltration item's stored values stand.
    ScopedInfiltrationStep keepStored{[](ombrelta::store::AppContext& c, const QString& key) {
        if (const auto system = ContainingSystem(c.DbLoadData, NodeNumber(key)))
            if (const auto inf = InfiltrationItemOf(c.DbLoadData, *system))
                CalcHumidification(c, QString::number(*inf));
    }};

    void SetUp() override
    {
        RollupFixture::SetUp();
        addNodes(R"(
            Node; Parent; Tag;    Name;         Type;               HeatLoad; CoolLoadSens; CoolLoadLat
            1;    0;      system; Main;         \N;                 0;        0;            0
            2;    1;      inf;    Infiltration; \N;                 1001;     500;          250
            10;   1;      room;   Office;       Conditioned Area;   \N;       0;            0
            20;   1;      room;   Garage;       Conditioned Area;   \N;       0;            0
        )");
        addNodes(R"(
            Node; Parent; Tag;  partstd; partwtd; Construction;                    Length; Height; HeatLoad; CoolLoadSens
            11;   10;     wall; -999;    -999;    Frame|Siding;                    20;     10;     2000;     800
            12;   10;     wall; -999;    -999;    Basement Wall|Above Grade|Block; 10;     10;     500;      100
            13;   10;     wall; 12;      30;      Frame|Siding;                    50;     10;     300;      0
            14;   10;     wall; -999;    -999;    Basement Wall|Block;             50;     10;     100;      0
            15;   10;     wall; -999;    -999;    basement wall|Block;             10;     10;     0;        0
            21;   20;     wall; -999;    -999;    Frame|Siding;                    10;     12.5;   300;      100
        )");
    }
};

}  // namespace

TEST_F(ShareFixture, InfiltrationFollowsExposedWallAreaToTheBtuh)
{
    // exposed: 11 (200), 12 (100), 15 (100, lower-case text does not match) in the Office;
    // 21 (125) in the Garage: 525 ft2 in all, 400 of them in the Office
    ASSERT_TRUE(CalcNode(ctx, QStringLiteral("n1"), false));
    // 400 / 525 of 1001, 500 and 250: 762.67, 380.95, 190.48; the Garage 238.33, 119.05, 59.52.
    // Each gets its part rounded down and the Btuh left goes to the larger remainder, so the
    // shares hold the whole load.
    EXPECT_DOUBLE_EQ(number(10, "InfHeat"), 763);
    EXPECT_DOUBLE_EQ(number(10, "InfCoolSens"), 381);
    EXPECT_DOUBLE_EQ(number(10, "InfCoolLat"), 190);
    EXPECT_DOUBLE_EQ(number(20, "InfHeat"), 238);
    EXPECT_DOUBLE_EQ(number(20, "InfCoolSens"), 119);
    EXPECT_DOUBLE_EQ(number(20, "InfCoolLat"), 60);
    // the room's total holds its whole share: 2900 + 763
    EXPECT_DOUBLE_EQ(number(10, "snHeatLoad"), 2900);
    EXPECT_DOUBLE_EQ(number(10, "totalheat"), 3663);
    EXPECT_DOUBLE_EQ(number(20, "totalheat"), 538);
    EXPECT_DOUBLE_EQ(number(1, "InfHeat"), 1001);
    EXPECT_DOUBLE_EQ(number(1, "totalheat"), 4201);
}

// Shares to the Btuh: each room its part rounded down, the Btuh left over one each to the
// largest remainders, and of equal remainders to the first room.
TEST(Apportion, LeftOverBtuhGoToTheLargestRemaindersAndOfEqualOnesToTheFirst)
{
    struct Case {
        double load;
        std::vector<double> weights;
        std::vector<double> shares;
    };
    const Case cases[] = {
        {1001, {1, 1}, {501, 500}},
        {1002, {1, 1, 1}, {334, 334, 334}},
        {1000, {1, 1, 1}, {334, 333, 333}},
        {1001, {1, 1, 1}, {334, 334, 333}},
        {1002, {1, 2, 1}, {251, 501, 250}},    // 250.5, 501, 250.5
        {1001, {2, 1, 1}, {501, 250, 250}},    // 500.5, 250.25, 250.25
        {1000, {1, 1, 1, 1, 0}, {250, 250, 250, 250, 0}},
        {5, {0, 1, 0, 1}, {0, 3, 0, 2}},
        {1000.4, {1, 1}, {500, 500}},          // the load in whole Btuh first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        EXPECT_EQ(Apportion(c.load, c.weights), c.shares);
    }
}

// Two rooms with the same exposed wall: the odd Btuh of each load goes to the first of them.
TEST_F(ShareFixture, RoomsOfEqualWallShareTheOddBtuhToTheFirst)
{
    for (int wall : {12, 15}) {
        setValue(wall, "partstd", 5);
        setValue(wall, "partwtd", 20);
    }
    setValue(21, "Length", 16);  // 16 x 12.5 = 200, as the Office's 20 x 10
    ASSERT_TRUE(CalcNode(ctx, QStringLiteral("n1"), false)) << ui.lastText().toStdString();
    EXPECT_DOUBLE_EQ(number(10, "InfHeat"), 501);  // 500.5 each
    EXPECT_DOUBLE_EQ(number(20, "InfHeat"), 500);
    EXPECT_DOUBLE_EQ(number(10, "InfCoolSens"), 250);
    EXPECT_DOUBLE_EQ(number(20, "InfCoolSens"), 250);
    EXPECT_DOUBLE_EQ(number(1, "totalheat"), 4201);
}

TEST_F(ShareFixture, SharesOfTheWorkedExample)
{
    // Only 11 and 21 exposed, at 400 and 100 ft2: the Office gets 80 % of each load, the
    // Garage the rest.
    for (int wall : {12, 15}) {
        setValue(wall, "partstd", 5);
        setValue(wall, "partwtd", 20);
    }
    setValue(11, "Length", 40);
    setValue(21, "Height", 10);
    ASSERT_TRUE(CalcNode(ctx, QStringLiteral("n1"), false)) << ui.lastText().toStdString();
    EXPECT_DOUBLE_EQ(number(10, "InfHeat"), 801);  // 800.8
    EXPECT_DOUBLE_EQ(number(10, "InfCoolSens"), 400);
    EXPECT_DOUBLE_EQ(number(10, "InfCoolLat"), 200);
    EXPECT_DOUBLE_EQ(number(10, "totalheat"), 3701);  // 2900 + 801
    EXPECT_DOUBLE_EQ(number(20, "InfHeat"), 200);      // 200.2
    EXPECT_DOUBLE_EQ(number(20, "InfCoolLat"), 50);
    EXPECT_DOUBLE_EQ(number(1, "totalheat"), 4201);
}

TEST_F(ShareFixture, AWallWithOneOrNoPartitionMarkerIsExposedLikeTheElementLoadsTreatIt)
{
    // Half-set markers are outside walls for the element loads, so they take infiltration here
    // too; only 13 (12 / 30) stays a partition. Office: 11 (200), 12 (100), 15 (100), each now
    // with one or no marker, and 14 below grade; the Garage's 21 (125).
    setValue(12, "partstd", 12);
    setValue(15, "partwtd", 30);
    setValue(11, "partstd", QVariant());
    setValue(11, "partwtd", QVariant());
    ASSERT_TRUE(CalcNode(ctx, QStringLiteral("n1"), false));
    EXPECT_DOUBLE_EQ(number(10, "InfHeat"), 763);  // 400 / 525 of 1001
    EXPECT_DOUBLE_EQ(number(20, "InfHeat"), 238);
    setValue(12, "partwtd", 30);  // now a true partition: 300 / 425 of 1001 = 706.6
    ASSERT_TRUE(CalcNode(ctx, QStringLiteral("n1"), false));
    EXPECT_DOUBLE_EQ(number(10, "InfHeat"), 707);
}

TEST_F(ShareFixture, SpaceTypesDecideWhichLoadsARoomShares)
{
    struct Case {
        const char* type;
        double heat;
        double sens;
    };
    const Case cases[] = {
        {"Heated, not Cooled Area", 801, 0},
        {"Cooled, not Heated Area", 0, 400},
        {"conditioned area", 0, 0},
    };
    for (int wall : {12, 15}) {
        setValue(wall, "partstd", 5);
        setValue(wall, "partwtd", 20);
    }
    setValue(11, "Length", 40);
    setValue(21, "Height", 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        setValue(10, "Type", QString::fromLatin1(c.type));
        ASSERT_TRUE(CalcNode(ctx, QStringLiteral("1"), false));
        EXPECT_DOUBLE_EQ(number(10, "InfHeat"), c.heat);
        EXPECT_DOUBLE_EQ(number(10, "InfCoolSens"), c.sens);
        EXPECT_DOUBLE_EQ(number(10, "InfCoolLat"), c.sens / 2);
    }
}

TEST_F(ShareFixture, AWallWithoutLengthOrHeightKeepsItsRoomInTheTotals)
{
    setValue(11, "Length", QVariant());
    setValue(21, "Height", QVariant());
    ASSERT_TRUE(CalcNode(ctx, QStringLiteral("n1"), false));
    // exposed area left: 12 and 15, 200 ft2, all in the Office
    EXPECT_DOUBLE_EQ(number(10, "InfHeat"), 1001);
    EXPECT_DOUBLE_EQ(number(10, "snHeatLoad"), 2900);
    EXPECT_DOUBLE_EQ(number(10, "totalheat"), 3901);
    EXPECT_DOUBLE_EQ(number(20, "totalheat"), 300);
    EXPECT_DOUBLE_EQ(number(1, "totalheat"), 4201);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(ShareFixture, AnErrorInOneRoomDropsOnlyThatRoom)
{
    // A share beyond the decimal range cannot be rounded: the Office keeps its stored values
    // and adds nothing, the unconditioned Garage, which takes no share, goes on.
    setValue(20, "Type", QStringLiteral("Unconditioned Area"));
    setValue(2, "HeatLoad", 1e300);
    setValue(10, "totalheat", 77);
    ASSERT_TRUE(CalcNode(ctx, QStringLiteral("n1"), true));
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_TRUE(ui.shown.front().text.contains(QLatin1String("CSChild()")));
    EXPECT_TRUE(value(10, "InfHeat").isNull());
    EXPECT_DOUBLE_EQ(number(20, "totalheat"), 300);
    EXPECT_DOUBLE_EQ(number(1, "snHeatLoad"), 300);
}

TEST(ExposedWall, TheTextAndPartitionRules)
{
    struct Case {
        QVariant partstd;
        QVariant partwtd;
        QVariant construction;
        bool exposed;
    };
    const QVariant none;
    const Case cases[] = {
        {-999, -999, QStringLiteral("Frame|Siding"), true},
        {-999, -999, QStringLiteral("Basement Wall|Above Grade"), true},
        {-999, -999, QStringLiteral("Basement Wall|Below"), false},
        {-999, -999, QStringLiteral("basement wall|Below"), true},
        {-999, 20, QStringLiteral("Frame"), true},
        {12, -999, QStringLiteral("Frame"), true},
        {none, -999, QStringLiteral("Frame"), true},
        {none, none, QStringLiteral("Frame"), true},
        {QString(), 30, QStringLiteral("Frame"), true},
        {12, 30, QStringLiteral("Frame"), false},
        {-999, -999, none, false},
        {QStringLiteral("-999"), -999, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.construction.toString().toStdString());
        EXPECT_EQ(IsExposedWall(c.partstd, c.partwtd, c.construction), c.exposed);
    }
}

namespace {

using ombrelta::airflow::ducts::DuctFrame;
using ombrelta::airflow::infiltration::InfVentDuctEditor;

// Opens the system's infiltration item in the editor and its duct frame, makes the edits and
// saves it, as the program does when the item is opened, edited and another is chosen.
void editInfiltrationItem(ombrelta::store::AppContext& ctx, int inf,
                          const std::function<void(InfVentDuctEditor&, DuctFrame&)>& edits = {})
{
    InfVentDuctEditor editor(ctx);
    editor.Form_Load();
    DuctFrame frame(ctx);
    ASSERT_TRUE(editor.LoadNode(QStringLiteral("n%1").arg(inf)));
    frame.LoadNode(editor.txtID);
    if (edits)
        edits(editor, frame);
    ASSERT_TRUE(editor.SaveNode([&] { frame.SaveNode(); }));
}

// Two systems rolled up through the program's own infiltration, ventilation and duct step: North
// (n1) with a conditioned room, South (n20) with a heated room in a zone. Every wall is exposed,
// so each room takes its system's whole infiltration.
struct ProgramPathFixture : RollupFixture {
    void SetUp() override
    {
        RollupFixture::SetUp();
        ombrelta::store::RebuildBindata(ctx);
        addRows(ctx.DbLoadData, "Custdata", R"(
            job;     BinCity; BinState
            working; Chicago; Illinois
        )");
        ctx.Customer = {0, 91, 70, 75, QStringLiteral("50%"), ombrelta::store::MeasureUnit::Feet, QString(), QString()};
        addNodes(R"(
            Node; Parent; Tag;    Name;         Type;                    Length; Width; Height; Direction; timeofday
            0;    \N;     load;   Job;          \N;                      \N;     \N;    \N;     \N;        \N
            1;    0;      system; North;        \N;                      \N;     \N;    \N;     \N;        15
            2;    1;      inf;    Infiltration; \N;                      \N;     \N;    \N;     \N;        \N
            3;    1;      vent;   Ventilation;  \N;                      \N;     \N;    \N;     \N;        \N
            4;    1;      duct;   Duct Load;    \N;                      \N;     \N;    \N;     \N;        \N
            10;   1;      room;   Office;       Conditioned Area;        50;     40;    10;     1;         \N
            20;   0;      system; South;        \N;                      \N;     \N;    \N;     \N;        15
            22;   20;     inf;    Infiltration; \N;                      \N;     \N;    \N;     \N;        \N
            23;   20;     vent;   Ventilation;  \N;                      \N;     \N;    \N;     \N;        \N
            24;   20;     duct;   Duct Load;    \N;                      \N;     \N;    \N;     \N;        \N
            25;   20;     zone;   Wing;         \N;                      \N;     \N;    \N;     \N;        \N
            30;   25;     room;   Shop;         Heated, not Cooled Area; 30;     20;    9;      1;         \N
        )");
        addNodes(R"(
            Node; Parent; Tag;  partstd; partwtd; Construction; Length; Height; HeatLoad; CoolLoadSens; CoolLoadLat
            12;   10;     wall; -999;    -999;    Frame|Siding; 50;     10;     30000;    20000;        0
            31;   30;     wall; -999;    -999;    Frame|Siding; 30;     9;      12000;    0;            0
        )");
    }

    // The infiltration record of a system's infiltration item: its IVDSettings row, its
    // IVDAreas rows and its own Nodes row, column by column.
    QStringList record(int inf)
    {
        QStringList cells;
        for (const char* table : {"IVDSettings", "IVDAreas", "Nodes"}) {
            for (const QSqlRecord& r : ctx.DbLoadData.records(
                     QStringLiteral("SELECT * FROM %1 WHERE job = 'working' AND Node = ? ORDER BY rowid").arg(QLatin1String(table)),
                     {inf})) {
                for (int i = 0; i < r.count(); ++i)
                    cells << QLatin1String(table) + QLatin1Char('.') + r.fieldName(i) + QLatin1Char('=') + r.value(i).toString();
            }
        }
        return cells;
    }

    void expectRollUpEqualsLoadThenSave()
    {
        ASSERT_TRUE(RollUpAllSystems(ctx)) << ui.lastText().toStdString();
        for (int inf : {2, 22}) {
            SCOPED_TRACE(inf);
            const QStringList rolled = record(inf);
            editInfiltrationItem(ctx, inf);
            const QStringList saved = record(inf);
            EXPECT_EQ(saved.size(), rolled.size());
            // Cell by cell, so a difference names its column.
            for (qsizetype i = 0; i < std::min(saved.size(), rolled.size()); ++i)
                EXPECT_EQ(saved[i], rolled[i]);
        }
    }
};

}  // namespace

// Systems never opened have no record: the roll-up computes theirs from the fixed defaults,
// stores it whole, and the rooms and systems carry the infiltration it gives.
TEST_F(ProgramPathFixture, SystemsWithoutARecordRollUpFromTheDefaults)
{
    setValue(2, "unsaved", 1);
    setValue(2, "reCalculate", 1);
    ASSERT_TRUE(RollUpAllSystems(ctx)) << ui.lastText().toStdString();
    for (const auto& [inf, system, room] : {std::tuple{2, 1, 10}, std::tuple{22, 20, 30}}) {
        SCOPED_TRACE(inf);
        const auto settings = ctx.DbLoadData.firstRecord(
            QStringLiteral("SELECT method, envtight, firetight, occupants, ductins, DuctLoc, DDIndex FROM IVDSettings WHERE Node = ?"),
            {inf});
        ASSERT_TRUE(settings);
        QStringList values;
        for (int i = 0; i < settings->count(); ++i)
            values << settings->value(i).toString();
        EXPECT_EQ(values.join(QLatin1Char(',')), QStringLiteral("sqft,Average,Average,1,R6,Unconditioned Area,0"));
        EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM IVDAreas WHERE Node = ?"), {inf}).toInt(), 1);
        EXPECT_GT(number(inf, "HeatLoad"), 0);
        EXPECT_GT(number(inf, "htginfcfm"), 0);
        EXPECT_EQ(number(inf, "unsaved"), 0);
        EXPECT_EQ(number(inf, "reCalculate"), 0);
        EXPECT_EQ(number(system, "InfHeat"), number(inf, "HeatLoad"));
        EXPECT_EQ(number(room, "InfHeat"), number(inf, "HeatLoad"));
        EXPECT_EQ(number(system, "totalheat"), number(room, "totalheat"));
    }
    EXPECT_EQ(number(1, "totalheat"), 30000 + number(2, "HeatLoad"));
    EXPECT_EQ(number(20, "totalheat"), 12000 + number(22, "HeatLoad"));
    // the heated-only room takes no cooling infiltration
    EXPECT_EQ(number(30, "InfCoolSens"), 0);
    EXPECT_EQ(errorBoxes(), 0);
    expectRollUpEqualsLoadThenSave();
}

// Records the editor wrote, with inputs of every kind, go stale when the rooms change; the
// roll-up brings each to what opening and saving its item gives.
TEST_F(ProgramPathFixture, RecordsWrittenByTheEditorRollUpAsLoadThenSave)
{
    using ombrelta::airflow::ducts::RunBox;
    for (int inf : {2, 22}) {
        editInfiltrationItem(ctx, inf, [](InfVentDuctEditor& editor, DuctFrame& frame) {
            editor.cmbTight_Change(0, QStringLiteral("Loose"));
            editor.calcInput_Change(5, 1);     // one fireplace
            editor.calcInput_Change(13, 150);  // ventilation CFM
            frame.DuctSelected(0, 0, QStringLiteral("Attic|Vented Attic|Asphalt Shingles|Medium"), QStringLiteral("2"));
            frame.chkDuctConf_Click(0, ombrelta::airflow::ducts::kPercentMode);
            EXPECT_TRUE(frame.fpDuct_Change(0, RunBox::Percentage, QStringLiteral("60")));
            frame.DuctSelected(4, 1, QStringLiteral("Attic|Vented Attic|Asphalt Shingles|Medium"), QStringLiteral("2"));
            EXPECT_TRUE(frame.fpDuct_Change(4, RunBox::SurfaceArea, QStringLiteral("90")));
        });
    }
    // Larger rooms: more volume to infiltrate, another area bin for the default duct areas.
    const double savedHeat = number(2, "HeatLoad");
    const QString savedArea =
        ctx.DbLoadData.scalar(QStringLiteral("SELECT ductsupsa FROM IVDSettings WHERE Node = 2")).toString();
    setValue(10, "Length", 120);
    setValue(30, "Width", 90);
    expectRollUpEqualsLoadThenSave();
    EXPECT_GT(number(2, "HeatLoad"), savedHeat);
    EXPECT_NE(ctx.DbLoadData.scalar(QStringLiteral("SELECT ductsupsa FROM IVDSettings WHERE Node = 2")).toString(), savedArea);
    EXPECT_GT(number(2, "ductheat"), 0);
    EXPECT_GT(number(1, "ductheat"), 0);
    EXPECT_GT(number(2, "ventheat"), 0);
    EXPECT_EQ(errorBoxes(), 0);
}

namespace {

// A two-room office on one system: a conditioned Office and Lobby with their exposed walls, a
// stored record with 150 CFM of ventilation, the first supply run and the first return run in
// a vented attic. The city decides the grains difference: Atlanta 35, Seattle -5 at 50 %.
struct TwoRoomOfficeFixture : RollupFixture {
    void SetUp() override
    {
        RollupFixture::SetUp();
        ombrelta::store::RebuildBindata(ctx);
        addNodes(R"(
            Node; Parent; Tag;    Name;         Type;             Length; Width; Height; Direction; timeofday
            0;    \N;     load;   Job;          \N;               \N;     \N;    \N;     \N;        \N
            1;    0;      system; Main;         \N;               \N;     \N;    \N;     \N;        15
            2;    1;      inf;    Infiltration; \N;               \N;     \N;    \N;     \N;        \N
            3;    1;      vent;   Ventilation;  \N;               \N;     \N;    \N;     \N;        \N
            4;    1;      duct;   Duct Load;    \N;               \N;     \N;    \N;     \N;        \N
            10;   1;      room;   Office;       Conditioned Area; 40;     30;    9;      1;         \N
            20;   1;      room;   Lobby;        Conditioned Area; 30;     20;    9;      1;         \N
        )");
        addNodes(R"(
            Node; Parent; Tag;  partstd; partwtd; Construction; Length; Height; HeatLoad; CoolLoadSens; CoolLoadLat
            11;   10;     wall; -999;    -999;    Frame|Siding; 40;     9;      14000;    9000;         600
            21;   20;     wall; -999;    -999;    Frame|Siding; 30;     9;      9000;     7000;         900
        )");
    }

    void inCity(const char* city, const char* state, double winter, double summer)
    {
        addRows(ctx.DbLoadData, "Custdata", QStringLiteral("job; BinCity; BinState\nworking; %1; %2\n")
                                                .arg(QLatin1String(city), QLatin1String(state))
                                                .toUtf8()
                                                .constData());
        ctx.Customer = {winter, summer, 70, 75, QStringLiteral("50%"), ombrelta::store::MeasureUnit::Feet, QString(), QString()};
        using ombrelta::airflow::ducts::RunBox;
        editInfiltrationItem(ctx, 2, [](InfVentDuctEditor& editor, DuctFrame& frame) {
            editor.calcInput_Change(13, 150);  // ventilation CFM
            const QString attic = QStringLiteral("Attic|Vented Attic|Asphalt Shingles|Medium");
            frame.DuctSelected(0, 0, attic, QStringLiteral("2"));
            EXPECT_TRUE(frame.fpDuct_Change(0, RunBox::SurfaceArea, QStringLiteral("400")));
            frame.DuctSelected(4, 0, attic, QStringLiteral("2"));
            EXPECT_TRUE(frame.fpDuct_Change(4, RunBox::SurfaceArea, QStringLiteral("120")));
        });
        ASSERT_TRUE(RollUpAllSystems(ctx)) << ui.lastText().toStdString();
    }

    double returnLatent(int node)
    {
        double sum = 0;
        for (const char* column : {"ductcoollat", "ductcoollat2", "ductcoollat3", "ductcoollat4"})
            sum += number(node, column);
        return sum;
    }
};

}  // namespace

// Outdoor air drier than the room adds no moisture through a return leak: in Seattle the return
// run carries no latent gain while the ventilation's latent is negative; Atlanta keeps its gain.
TEST_F(TwoRoomOfficeFixture, ReturnDuctLatentOnlyWhereOutdoorAirIsMoister)
{
    inCity("Seattle", "Washington", 30, 82);
    EXPECT_LT(number(1, "ventcoollat"), 0);
    EXPECT_EQ(returnLatent(2), 0);
    EXPECT_EQ(returnLatent(1), 0);
    EXPECT_EQ(returnLatent(10) + returnLatent(20), 0);
    EXPECT_GT(number(1, "ductcoolsens"), 0);  // the runs themselves still count
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(TwoRoomOfficeFixture, AMoistClimateKeepsItsReturnDuctLatentAndTotals)
{
    inCity("Atlanta", "Georgia", 26, 91);
    EXPECT_GT(number(1, "ventcoollat"), 0);
    EXPECT_GT(returnLatent(1), 0);
    EXPECT_EQ(returnLatent(1), returnLatent(2));
    // By hand from Table 7A-AE, 3,000 ft2 column (1,800 ft2 of floor), keys 30 F, 90 F, 40 grains,
    // R-6, 0.12/0.24: BHLF 0.118, BSGF 0.190, Ks 0.771, KR 0.229, BLG 637; default wall 330 / 64.
    //   supply 400 ft2: heating 0.118 x 0.771 x 400/330 = 0.1103, cooling 0.190 x 0.771 x 400/330 = 0.1776
    //   return 120 ft2: heating 0.118 x 0.229 x 120/64 = 0.0507, cooling 0.190 x 0.229 x 120/64 = 0.0816,
    //   latent 637 x 120/64 = 1,194 Btuh
    // On the rolled-up 30,736 / 16,000 Btuh (walls and infiltration): 3,390 + 1,558 and 2,842 + 1,306.
    //   heating 30,736 + ventilation 6,970 + 4,948 = 42,654
    //   sensible 16,000 + ventilation 2,534 + 4,148 = 22,682; latent 1,500 + 3,427 + 1,194 = 6,121
    const Expected expected[] = {
        {1, "totalheat", 42654}, {1, "totalcoolsens", 22682}, {1, "totalcoollat", 6121}, {1, "ductcoollat", 1194},
        {1, "ductheat", 3390}, {1, "ductheatra", 1558}, {1, "ductcoolsens", 2842}, {1, "ductcoolsensra", 1306},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(number(e.node, e.column), e.value) << e.column;
    EXPECT_EQ(errorBoxes(), 0);
}

namespace {

// A 3,000 ft2 one-storey office: the two-room office with its Office made 60 x 50 ft and its
// Lobby taken out, with one supply run and one return run in a vented attic at the duct
// system's default duct wall, 330 and 64 ft2. The walls lose 60,000 Btuh and gain 40,000 Btuh
// sensible; Atlanta's grains difference (35 at 50 %) gives the grains key 40.
struct AtticOfficeFixture : TwoRoomOfficeFixture {
    void SetUp() override
    {
        TwoRoomOfficeFixture::SetUp();
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node IN (20, 21)"));
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Length = 60, Width = 50 WHERE Node = 10"));
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET HeatLoad = 60000, CoolLoadSens = 40000, CoolLoadLat = 0 WHERE Node = 11"));
        addRows(ctx.DbLoadData, "Custdata", "job; BinCity; BinState\nworking; Atlanta; Georgia\n");
    }

    void rollUp(double winter, double summer, const char* insulation, const char* leakage)
    {
        ctx.Customer = {winter, summer, 70, 75, QStringLiteral("50%"), ombrelta::store::MeasureUnit::Feet, QString(), QString()};
        using ombrelta::airflow::ducts::RunBox;
        editInfiltrationItem(ctx, 2, [&](InfVentDuctEditor&, DuctFrame& frame) {
            const QString attic = QStringLiteral("Attic|Vented Attic|Asphalt Shingles|Medium");
            for (int run : {0, 4}) {
                frame.DuctSelected(run, 0, attic, QStringLiteral("2"));
                frame.setInsulation(run, QLatin1String(insulation));
                frame.setLeakage(run, QLatin1String(leakage));
                EXPECT_TRUE(frame.fpDuct_Change(run, RunBox::SurfaceArea, QLatin1String(run == 0 ? "330" : "64")));
            }
        });
        ASSERT_TRUE(RollUpAllSystems(ctx)) << ui.lastText().toStdString();
    }
};

}  // namespace

// Duct loads worked by hand from Manual J Table 7A-AE (3,000 ft2 column), the table of ducts in
// a vented attic. At the default duct wall each run's surface-area factor is its K: the supply
// takes Ks of the duct system's loss and the return KR. Each run's Btuh is its factor times the
// system's rolled-up load (the walls' 60,000 / 40,000 and the infiltration the room takes).
//
// R-6, 0.12/0.24, 20 F / 90 F: BHLF 0.135, BSGF 0.190, both corrections 1.00, Ks 0.771, KR
// 0.229, BLG 637 at 40 grains, latent correction 1.00.
//   supply heating 0.135 x 0.771 = 0.104085 -> 0.1041;  return 0.135 x 0.229 = 0.030915 -> 0.0309
//   supply cooling 0.190 x 0.771 = 0.14649  -> 0.1465;  return 0.190 x 0.229 = 0.04351  -> 0.0435
//   return latent 637 x 1.00 x 64 / 64 = 637 Btuh
// R-2, 0.35/0.70, -20 F (beyond the table: the -10 F column) / 90 F: BHLF 0.186 x 2.04 x 1.65 =
// 0.626076, BSGF 0.190 x 2.24 x 1.60 = 0.68096, Ks 0.743, KR 0.257, latent 637 x 4.42.
//   supply heating 0.626076 x 0.743 = 0.465174 -> 0.4652;  return x 0.257 = 0.160902 -> 0.1609
//   supply cooling 0.68096 x 0.743 = 0.505953  -> 0.5060;  return x 0.257 = 0.175007 -> 0.1750
//   return latent 637 x 4.42 = 2,815.54 -> 2,816 Btuh
// Leaky R-2 attic ducts lose 0.6261 of the heating load, as Table 7 has it for that construction.
TEST_F(AtticOfficeFixture, DuctLoadsOfAWholeJobAreManualJTable7s)
{
    struct Case {
        const char* name;
        double winter, summer;
        const char* insulation;
        const char* leakage;
        double supplyHeat, returnHeat, supplyCool, returnCool, latent;
    };
    const Case cases[] = {
        {"sealed R-6", 20, 90, "R6", "0.12/0.24", 0.1041, 0.0309, 0.1465, 0.0435, 637},
        {"leaky R-2 in a cold climate", -20, 90, "R2", "0.35/0.70", 0.4652, 0.1609, 0.5060, 0.1750, 2816},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rollUp(c.winter, c.summer, c.insulation, c.leakage);
        // the factors on the infiltration item
        EXPECT_DOUBLE_EQ(number(2, "ductheat"), c.supplyHeat);
        EXPECT_DOUBLE_EQ(number(2, "ductheatra"), c.returnHeat);
        EXPECT_DOUBLE_EQ(number(2, "ductcoolsens"), c.supplyCool);
        EXPECT_DOUBLE_EQ(number(2, "ductcoolsensra"), c.returnCool);
        EXPECT_DOUBLE_EQ(number(2, "ductcoollat"), c.latent);
        // the system's duct loads in Btuh on its rolled-up loads, and its totals hold them
        const double heating = 60000 + number(1, "InfHeat");
        const double cooling = 40000 + number(1, "InfCoolSens");
        EXPECT_DOUBLE_EQ(number(1, "snHeatLoad"), heating);
        EXPECT_NEAR(number(1, "ductheat"), c.supplyHeat * heating, 0.5);
        EXPECT_NEAR(number(1, "ductheatra"), c.returnHeat * heating, 0.5);
        EXPECT_NEAR(number(1, "ductcoolsens"), c.supplyCool * cooling, 0.5);
        EXPECT_NEAR(number(1, "ductcoolsensra"), c.returnCool * cooling, 0.5);
        EXPECT_DOUBLE_EQ(number(1, "ductcoollat"), c.latent);
        EXPECT_NEAR(number(1, "totalheat"), heating + number(1, "ventheat") + (c.supplyHeat + c.returnHeat) * heating, 1);
        EXPECT_EQ(errorBoxes(), 0);
    }
}
