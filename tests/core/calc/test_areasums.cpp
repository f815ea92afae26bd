#include "calc/RollupFixture.h"

#include "calc/jobrows/AreaSums.h"

using namespace ombrelta::calc::rollup;
using ombrelta::testing::RollupFixture;

namespace {

// System Main: zone Wing {Office conditioned 20 x 30 x 10 on the 1st floor with a wall, its
// window and a radiant floor; Store heated only 10 x 10 x 8 in the basement}; Attic
// unconditioned, Den conditioned without a floor level, directly under the system.
// System Other holds a radiant floor of its own.
struct AreaFixture : RollupFixture {
    void SetUp() override
    {
        RollupFixture::SetUp();
        addNodes(R"(
            Node; Parent; Tag;      Name;         Type;                    Width; Length; Height; Direction; Floortype; HeatLoad; CoolLoadSens; CoolLoadLat
            1;    0;      system;   Main;         \N;                      \N;    \N;     \N;     \N;        \N;        700;      900;          0
            2;    1;      inf;      Infiltration; \N;                      \N;    \N;     \N;     \N;        \N;        5000;     5000;         5000
            5;    1;      zone;     Wing;         \N;                      \N;    \N;     \N;     \N;        \N;        \N;       \N;           \N
            10;   5;      room;     Office;       Conditioned Area;        20;    30;     10;     1;         \N;        \N;       400;          200
            11;   10;     wall;     North;        \N;                      \N;    12;     10;     0;         \N;        1000;     300;          0
            12;   11;     window;   W1;           \N;                      4;     \N;     5;      0;         \N;        250;      600;          0
            13;   10;     floor;    Slab;         \N;                      \N;    \N;     \N;     \N;        Radiant;   800;      0;            0
            14;   10;     floor;    Other slab;   \N;                      \N;    \N;     \N;     \N;        radiant;   50;       0;            0
            20;   5;      room;     Store;        Heated, not Cooled Area; 10;    10;     8;      0;         \N;        \N;       \N;           \N
            30;   1;      room;     Attic;        Unconditioned Area;      10;    10;     10;     1;         \N;        \N;       \N;           \N
            40;   1;      room;     Den;          Conditioned Area;        5;     4;      \N;     \N;        \N;        \N;       \N;           \N
            50;   0;      system;   Other;        \N;                      \N;    \N;     \N;     \N;        \N;        \N;       \N;           \N
            51;   50;     room;     Hall;         Conditioned Area;        10;    10;     10;     1;         \N;        \N;       \N;           \N
            52;   51;     floor;    Heated;       \N;                      \N;    \N;     \N;     \N;        Radiant;   333;      0;            0
        )");
    }
};

}  // namespace

TEST_F(AreaFixture, ConditionedAreaAndVolumeOfAllRoomsOfTheSystem)
{
    ConditionedAreaVolume sums{1, 2, 3, 4};
    SumConditionedAreaVolume(ctx, QStringLiteral("n1"), sums);
    // Office 600/6000 to both, Store 100/800 heated, Den 20/0 to both, Attic nothing
    EXPECT_DOUBLE_EQ(sums.heatedArea, 1 + 600 + 100 + 20);
    EXPECT_DOUBLE_EQ(sums.heatedVolume, 2 + 6000 + 800);
    EXPECT_DOUBLE_EQ(sums.cooledArea, 3 + 600 + 20);
    EXPECT_DOUBLE_EQ(sums.cooledVolume, 4 + 6000);
}

TEST_F(AreaFixture, RoomAreaByFloorLevel)
{
    struct Case {
        const char* key;
        qint16 level;
        bool heated;
        bool wholeSystem;
        double start;
        double area;
    };
    const Case cases[] = {
        {"n12", 1, true, true, 99, 600},   // from a window: its whole system, from 0
        {"1", 0, true, true, 0, 100},      // the basement's heated-only room
        {"1", 0, false, true, 0, 0},       // ... is not cooled
        {"n1", 1, false, true, 0, 600},    // the unconditioned attic never counts
        {"n5", 1, true, false, 7, 607},    // from the zone itself, added to what was passed
        {"n1", 2, true, true, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        double area = c.start;
        SumRoomAreaByDirection(ctx, QString::fromLatin1(c.key), c.level, area, c.heated, c.wholeSystem);
        EXPECT_DOUBLE_EQ(area, c.area);
    }
}

TEST_F(AreaFixture, LoadBreakdownBySlotAddsToWhatItIsGiven)
{
    BreakdownSums heat{}, sens{}, lat{};
    SumLoadBreakdown(ctx, QStringLiteral("n1"), heat, sens, lat, false);
    // the system's own loads and its infiltration item's are in no slot
    EXPECT_EQ(heat, (BreakdownSums{0, 1000, 250, 0, 0, 0, 850}));
    EXPECT_EQ(sens, (BreakdownSums{400, 300, 600, 0, 0, 0, 0}));
    EXPECT_EQ(lat, (BreakdownSums{200, 0, 0, 0, 0, 0, 0}));
    // whole system from a key whose first part names a window: the same sums once more
    SumLoadBreakdown(ctx, QStringLiteral("n12-x"), heat, sens, lat, true);
    EXPECT_EQ(heat, (BreakdownSums{0, 2000, 500, 0, 0, 0, 1700}));
    BreakdownSums wall{}, none{};
    SumLoadBreakdown(ctx, QStringLiteral("11"), wall, none, none, false);
    EXPECT_EQ(wall, (BreakdownSums{0, 1000, 250, 0, 0, 0, 0}));
}

TEST_F(AreaFixture, SystemNameAndRadiantFloors)
{
    EXPECT_EQ(GetSystemName(ctx, QStringLiteral("n12")), QStringLiteral("Main"));
    EXPECT_EQ(GetSystemName(ctx, QStringLiteral("50")), QStringLiteral("Other"));
    EXPECT_EQ(GetSystemName(ctx, QStringLiteral("0")), QString());
    EXPECT_EQ(GetSystemName(ctx, QStringLiteral("n999")), QString());
    // "radiant" in lower case is not radiant; another system's floor is not this one's
    EXPECT_DOUBLE_EQ(RadiantFloorHeat(ctx, QStringLiteral("1")), 800);
    EXPECT_DOUBLE_EQ(RadiantFloorHeat(ctx, QStringLiteral("n50")), 333);
    EXPECT_DOUBLE_EQ(RadiantFloorHeat(ctx, QStringLiteral("10")), 0);
}
