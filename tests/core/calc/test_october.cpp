/*
 * Checks OctoberWarnings, which compares the glass of a room with its floor area and with its wall
 * area in one direction, and flags rooms that reach a limit. The fixture fills the items, the
 * heading text and an old result row. The tests then call the function and compare both of its
 * results: the lines it returns, led by the heading, and the rows it leaves in the October table.
 * Later calls in a test run on changed areas, which shows that the table is written afresh.
 */
#include "calc/RollupFixture.h"

#include <QSqlRecord>

#include "calc/rollup/OctoberCheck.h"

using namespace ombrelta::calc::rollup;
using ombrelta::testing::RollupFixture;

namespace {

// Office (10 x 20 = 200 ft2): a south wall of 100 ft2 with 30 ft2 of window, and a south wall of
// 500 ft2 without windows, which stays out of the wall area: A (15 %) and B south (30 %).
// Lobby (100 x 100): a south wall of 200 ft2 with a 10 ft2 window and a flat south skylight of
// 50 ft2 (C south, 60 / 200 = 30 %); a southeast wall of 40 ft2 with a 10 ft2 window (B
// southeast, exactly 25 %); a flat southeast skylight, a sloped southwest one under 25 % and a
// west window count in neither ratio. Store: glass only in a door and facing north.
struct OctoberFixture : RollupFixture {
    void SetUp() override
    {
        RollupFixture::SetUp();
        // \N stands for Null. Direction 0 is north, 3 southeast, 4 south, 5 southwest and 6 west.
        // The Store would be flagged if its glass counted: the north window and the south door
        // have 40 ft2 each, which is 40 % of its 100 ft2 floor and 80 % of the 50 ft2 wall they
        // are in.
        addNodes(R"(
            Node; Parent; Tag;      Name;   Length; Width; Direction; SesWallArea; SesWindowArea; Angle
            1;    0;      system;   Main;   \N;     \N;    \N;        \N;          \N;            \N
            10;   1;      room;     Office; 10;     20;    1;         \N;          \N;            \N
            11;   10;     wall;     S1;     \N;     \N;    4;         100;         \N;            \N
            12;   11;     window;   W1;     \N;     \N;    4;         \N;          30;            \N
            13;   10;     wall;     S2;     \N;     \N;    4;         500;         \N;            \N
            20;   1;      room;     Lobby;  100;    100;   1;         \N;          \N;            \N
            21;   20;     wall;     S;      \N;     \N;    4;         200;         \N;            \N
            22;   21;     window;   W2;     \N;     \N;    4;         \N;          10;            \N
            23;   20;     ceiling;  Roof;   \N;     \N;    \N;        \N;          \N;            \N
            24;   23;     skylight; Flat;   \N;     \N;    4;         \N;          50;            0
            25;   20;     wall;     SE;     \N;     \N;    3;         40;          \N;            \N
            26;   25;     window;   W3;     \N;     \N;    3;         \N;          10;            \N
            27;   23;     skylight; FlatSE; \N;     \N;    3;         \N;          80;            \N
            28;   23;     skylight; Tilted; \N;     \N;    5;         \N;          5;             30
            29;   20;     wall;     W;      \N;     \N;    6;         10;          \N;            \N
            30;   29;     window;   W4;     \N;     \N;    6;         \N;          10;            \N
            40;   1;      room;     Store;  10;     10;    1;         \N;          \N;            \N
            41;   40;     wall;     N;      \N;     \N;    0;         50;          \N;            \N
            42;   41;     window;   W5;     \N;     \N;    0;         \N;          40;            \N
            43;   40;     wall;     S;      \N;     \N;    4;         50;          \N;            \N
            44;   43;     door;     D1;     \N;     \N;    4;         \N;          40;            \N
        )");
        // Two rows, of which only the first may appear as the heading.
        addRows(ctx.DbFlags, "Warnings", R"(
            Flagdesc
            These rooms may peak in October.
            A second heading
        )");
        // A row left from an earlier check. It must be gone after the call, so the expected rows
        // do not list it.
        addRows(ctx.DbFlags, "October", R"(
            Name;           trigger; FloorArea; WallArea; FensArea
            Old in Removed; A;       1;         \N;       1
        )");
    }

    // Turns the table into text, one string for each row with the cells in the order of the SELECT
    // and "-" for Null, as in "A Office in Main 200 - 30".
    QStringList octoberRows()
    {
        QStringList rows;
        // The column name trigger is quoted because it is an SQL keyword. Sorting by rowid keeps
        // the rows in the order they were written.
        for (const QSqlRecord& r : ctx.DbFlags.records(
                 QStringLiteral("SELECT \"trigger\", Name, FloorArea, WallArea, FensArea FROM October ORDER BY rowid"))) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << (r.value(i).isNull() ? QStringLiteral("-") : r.value(i).toString());
            rows << cells.join(QLatin1Char(' '));
        }
        return rows;
    }
};

}  // namespace

TEST_F(OctoberFixture, FlagsEveryRoomOnceByEachRuleWithItsLine)
{
    const QStringList lines = OctoberWarnings(ctx);
    // The Office has 30 / 200 = 15 % of its floor and 30 / 100 = 30 % of its wall; with the
    // windowless 500 ft2 wall included the latter would be 5 % and no flag. The Lobby has 10 / 40
    // = 25 % southeast and 60 / 200 = 30 % south. Values that just reach 15 % or 25 % are flagged.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("These rooms may peak in October."),
                         QStringLiteral("Fenestration area is 15% of the floor area in the Office in Main"),
                         QStringLiteral("Fenestration area is 30% of the wall area in the Office in Main"),
                         QStringLiteral("Fenestration area is 25% of the wall area in the Lobby in Main"),
                         QStringLiteral("Fenestration area is 30% of the wall area in the Lobby in Main"),
                     }));
    // An A row leaves the wall area Null, B and C rows leave the floor area Null. The southeast
    // row has 10 ft2 of glass, so the 80 ft2 skylight of that direction is not in it.
    EXPECT_EQ(octoberRows(), (QStringList{
                                 QStringLiteral("A Office in Main 200 - 30"),
                                 QStringLiteral("B Office in Main - 100 30"),
                                 QStringLiteral("B Lobby in Main - 40 10"),
                                 QStringLiteral("C Lobby in Main - 200 60"),
                             }));
}

TEST_F(OctoberFixture, NoFlagEmptiesTheTableAndGivesNoLines)
{
    setValue(12, "SesWindowArea", 20);  // 10 % of the floor, 20 % of the wall
    // 9 / 40 = 22.5 %, just under the 25 % limit.
    setValue(26, "SesWindowArea", 9);
    setValue(24, "Angle", 10);          // sloped now: 10 + 50 = 60 / 200 -> B south
    QStringList lines = OctoberWarnings(ctx);
    // The heading and the one line that is left.
    EXPECT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.last(), QStringLiteral("Fenestration area is 30% of the wall area in the Lobby in Main"));
    EXPECT_EQ(octoberRows(), QStringList{QStringLiteral("B Lobby in Main - 200 60")});

    // With no heading stored, the list starts directly with the first flagged room and holds no
    // blank line in its place.
    ctx.DbFlags.exec(QStringLiteral("DELETE FROM Warnings"));
    lines = OctoberWarnings(ctx);
    EXPECT_EQ(lines, QStringList{QStringLiteral("Fenestration area is 30% of the wall area in the Lobby in Main")});

    // The south glass of the Lobby is now 10 + 30 = 40 of 200 ft2, or 20 %, so the last flag falls
    // away. The row of the call before must go too, although nothing replaces it.
    setValue(24, "SesWindowArea", 30);
    EXPECT_TRUE(OctoberWarnings(ctx).isEmpty());
    EXPECT_TRUE(octoberRows().isEmpty());
}

// The window is made larger than its wall: 240 / 200 gives 120 % of the floor and 240 / 100 gives
// 240 % of the wall. Neither figure may be capped at 100 or cut to two digits.
TEST_F(OctoberFixture, PercentagesAboveAHundredAreWrittenInFull)
{
    setValue(12, "SesWindowArea", 240);
    const QStringList lines = OctoberWarnings(ctx);
    // Protects the reads of entries 1 and 2 below; entry 0 is the heading.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("Fenestration area is 120% of the floor area in the Office in Main"));
    EXPECT_EQ(lines[2], QStringLiteral("Fenestration area is 240% of the wall area in the Office in Main"));
}
