#include "ElementFixture.h"

#include "calc/elements/ConstructionData.h"

using namespace ombrelta::store;
using namespace ombrelta::calc::elements;
using ombrelta::testing::ElementFixture;

namespace {

class ConstructionDataTest : public ElementFixture {
protected:
    void SetUp() override
    {
        ElementFixture::SetUp();
        julyAfternoon();
    }
};

TEST_F(ConstructionDataTest, WallMultipliers)
{
    reference(QStringLiteral("walls"), QStringLiteral("ID;Wall Type;Depth #;UValue;group\n"
                                                      "1;Frame;0;0.05;A\n2;Basement Wall;3;0.1;B\n3;Basement Wall;0;0.1;B"));
    reference(QStringLiteral("WallCLTD"), QStringLiteral("group;direction;time;cltd\nA;e;15;20\nA;n;15;10\nB;e;15;20"));
    const struct {
        const char* name;
        const char* type;
        const char* color;
        const char* range;
        const char* shade;
        QVariant partstd, partwtd;
        double outdoor, indoor;
        double clghtm, u;
    } cases[] = {
        {"dark, medium range", "1", "dark", "M", "0", -999, -999, 95, 75, 24, 0.05},
        {"dark, low range", "1", "dark", "l", "0", -999, -999, 95, 75, 28, 0.05},
        {"dark, high range", "1", "dark", "H", "0", -999, -999, 95, 75, 19, 0.05},
        {"white", "1", "white", "M", "0", -999, -999, 95, 75, 15.6, 0.05},
        // 20 + (98 - 95) + (75 - indoor): a warmer room takes less through the wall
        {"medium colour, room at 70", "1", "medium", "M", "0", -999, -999, 98, 70, 28, 0.05},
        {"medium colour, room at 75", "1", "medium", "M", "0", -999, -999, 98, 75, 23, 0.05},
        {"medium colour, room at 80", "1", "medium", "M", "0", -999, -999, 98, 80, 18, 0.05},
        {"shaded wall reads north", "1", "dark", "M", "1", -999, -999, 95, 75, 12, 0.05},
        {"basement below grade", "2", "dark", "M", "0", -999, -999, 95, 75, 0, 0.1},
        {"basement of depth 0", "3", "dark", "M", "0", -999, -999, 95, 75, 24, 0.1},
        {"partition", "1", "dark", "M", "0", 12, 40, 95, 75, 0.6, 0.05},
        {"one marker only is no partition", "1", "dark", "M", "0", -999, 30, 95, 75, 24, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node = 3"));
        node(3, 2, QStringLiteral("wall"),
             {{"Direction", 2}, {"Type", QString::fromLatin1(c.type)}, {"Color", QString::fromLatin1(c.color)},
              {"shade", QString::fromLatin1(c.shade)}, {"partstd", c.partstd}, {"partwtd", c.partwtd}});
        weatherCity(QString::fromLatin1(c.range));
        design(10, c.outdoor, 70, c.indoor);
        const DBData out = GetDBData(ctx, state, QStringLiteral("n3"));
        EXPECT_NEAR(number(3, QStringLiteral("CLGHTM")), c.clghtm, 1e-9);
        EXPECT_NEAR(out.HTM, c.clghtm, 1e-9);
        EXPECT_EQ(number(3, QStringLiteral("HTGuValue")), c.u);
        EXPECT_EQ(number(3, QStringLiteral("UValue")), c.u);
        EXPECT_EQ(out.U, c.u);
    }
    EXPECT_EQ(ctx.CurrentDesignHour, 15);
    EXPECT_EQ(errorBoxes(), 0);
}

// A wall whose cooling row is missing has no multipliers to give: the lookup hands back why
// and stores the wall uncomputed (loads 0, flagged), telling nothing itself; the wall's own
// calculation tells it.
TEST_F(ConstructionDataTest, AWallWithoutItsCoolingRowIsStoredUncomputed)
{
    reference(QStringLiteral("walls"), QStringLiteral("ID;Wall Type;Depth #;UValue;group\n1;Frame;0;0.05;A"));
    node(3, 2, QStringLiteral("wall"), {{"Direction", 4}, {"Type", QStringLiteral("1")}, {"CLGHTM", 7}, {"HeatLoad", 50}});
    // A partition needs no cooling row.
    node(5, 2, QStringLiteral("wall"), {{"Direction", 4}, {"Type", QStringLiteral("1")}, {"partstd", 12}, {"partwtd", 40}});
    const DBData wall = GetDBData(ctx, state, QStringLiteral("n3"));
    EXPECT_EQ(wall.problems, QStringList{QStringLiteral("the reference tables hold no row for WallCLTD group \"A\" direction "
                                                        "\"s\" time \"15\"")});
    EXPECT_TRUE(uncomputed(3));
    EXPECT_EQ(number(3, QStringLiteral("HTGuValue")), 0.05);
    EXPECT_TRUE(GetDBData(ctx, state, QStringLiteral("n5")).problems.isEmpty());
    EXPECT_NEAR(number(5, QStringLiteral("CLGHTM")), 0.6, 1e-9);
    EXPECT_FALSE(uncomputed(5));
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
    EXPECT_EQ(errorLog(), QString());
}

TEST_F(ConstructionDataTest, DoorMultipliers)
{
    reference(QStringLiteral("doors"), QStringLiteral("ID;UValue;ColorF;15M;20M;15H;20H\n7;0.4;1.25;3;8;1;2\n8;0.3;1;0;0;1;2"));
    node(3, 2, QStringLiteral("wall"), {{"Direction", 2}});
    node(4, 3, QStringLiteral("door"), {{"Type", QStringLiteral("7")}});
    // 12:00 with outdoor 100: CTD 20.4 reads column 20M; the hourly correction is -4.6.
    set(1, {{"timeofday", QStringLiteral("12")}});
    design(10, 100, 70, 75);
    DBData out = GetDBData(ctx, state, QStringLiteral("4"));
    EXPECT_NEAR(number(4, QStringLiteral("CLGHTM")), 5.4, 1e-9);
    EXPECT_EQ(number(4, QStringLiteral("HTGuValue")), 0.4);
    EXPECT_EQ(out.U, 0.4);

    // The cooling TD is made whole with halves to even before the column is chosen.
    weatherCity(QStringLiteral("h"));
    set(1, {{"timeofday", QStringLiteral("15")}});
    set(4, {{"Type", QStringLiteral("8")}});
    const double cases[][2] = {{91.5, 1}, {92.5, 2}};  // CTD 16.5 -> 16 -> 15H, 17.5 -> 18 -> 20H
    for (const auto& c : cases) {
        design(10, c[0], 70, 75);
        GetDBData(ctx, state, QStringLiteral("n4"));
        EXPECT_EQ(number(4, QStringLiteral("CLGHTM")), c[1]) << c[0];
    }

    // No cooling TD: no cooling multiplier.
    set(2, {{"Type", QStringLiteral("Heated, not Cooled Area")}});
    out = GetDBData(ctx, state, QStringLiteral("n4"));
    EXPECT_EQ(number(4, QStringLiteral("CLGHTM")), 0);
    EXPECT_EQ(out.HTM, 0);
    EXPECT_EQ(number(4, QStringLiteral("HTGuValue")), 0.3);
}

// A door whose type names no row of the table cannot be rated: the lookup says why and stores
// the door uncomputed. A door with no type chosen yet is not complete, not a fault: nothing
// said, nothing written.
TEST_F(ConstructionDataTest, ADoorOfAnUnknownTypeIsStoredUncomputed)
{
    node(3, 2, QStringLiteral("wall"), {{"Direction", 2}});
    node(4, 3, QStringLiteral("door"), {{"Type", QStringLiteral("77")}, {"HeatLoad", 40}});
    node(6, 3, QStringLiteral("door"), {{"HTGuValue", 9}});
    EXPECT_EQ(GetDBData(ctx, state, QStringLiteral("n4")).problems,
              QStringList{QStringLiteral("the reference tables hold no row for doors ID 77")});
    EXPECT_TRUE(uncomputed(4));
    EXPECT_TRUE(GetDBData(ctx, state, QStringLiteral("n6")).problems.isEmpty());
    EXPECT_EQ(number(6, QStringLiteral("HTGuValue")), 9);
    EXPECT_FALSE(uncomputed(6));
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
}

TEST_F(ConstructionDataTest, CeilingMultipliers)
{
    reference(QStringLiteral("ceilings"), QStringLiteral("ID;UValue;GroupNu;ClF\n5;0.05;3;1\n6;0.05;9;1"));
    reference(QStringLiteral("CeilingCLTD"), QStringLiteral("GroupNu;ctd;t9;t12;t15;t18;useadj\n3;20M;1;2;40;4;0"));
    node(3, 2, QStringLiteral("ceiling"), {{"Type", QStringLiteral("5")}, {"HTGuValue", 9}, {"CLGHTM", 9}});
    GetDBData(ctx, state, QStringLiteral("n3"));
    EXPECT_EQ(number(3, QStringLiteral("CLGHTM")), 40);
    EXPECT_EQ(number(3, QStringLiteral("HTGuValue")), 0.05);

    set(3, {{"partstd", 12}, {"partwtd", 40}});
    GetDBData(ctx, state, QStringLiteral("n3"));
    EXPECT_NEAR(number(3, QStringLiteral("CLGHTM")), 0.6, 1e-9);

    // A reference row the catalogue no longer has: only UValue is cleared, and the ceiling is
    // stored uncomputed, as no load may come from the multipliers left.
    set(3, {{"Type", QStringLiteral("99")}, {"HTGuValue", 9}, {"CLGHTM", 9}});
    EXPECT_EQ(GetDBData(ctx, state, QStringLiteral("n3")).problems,
              QStringList{QStringLiteral("the reference tables hold no row for ceilings ID 99")});
    EXPECT_EQ(number(3, QStringLiteral("UValue")), 0);
    EXPECT_EQ(number(3, QStringLiteral("HTGuValue")), 9);
    EXPECT_EQ(number(3, QStringLiteral("CLGHTM")), 9);
    EXPECT_TRUE(uncomputed(3));

    // No cooling TD: the multiplier is 0 though the row exists; U is still refreshed.
    set(3, {{"Type", QStringLiteral("5")}, {"partstd", -999}, {"partwtd", -999}});
    set(2, {{"Type", QStringLiteral("Unconditioned Area")}});
    GetDBData(ctx, state, QStringLiteral("n3"));
    EXPECT_EQ(number(3, QStringLiteral("CLGHTM")), 0);
    EXPECT_EQ(number(3, QStringLiteral("HTGuValue")), 0.05);
    EXPECT_EQ(errorBoxes(), 0);

    // No construction yet: nothing happens.
    set(2, {{"Type", QStringLiteral("Conditioned Area")}});
    set(3, {{"Type", QVariant()}, {"CLGHTM", 9}});
    GetDBData(ctx, state, QStringLiteral("n3"));
    EXPECT_EQ(number(3, QStringLiteral("CLGHTM")), 9);

    // A group without cooling rows cannot be rated: nothing of the lookup stored, the ceiling
    // uncomputed, and what stopped it handed back for its calculation to tell.
    set(3, {{"Type", QStringLiteral("6")}, {"HTGuValue", 9}, {"reCalculate", 0}});
    EXPECT_EQ(GetDBData(ctx, state, QStringLiteral("n3")).problems,
              QStringList{QStringLiteral("a value it needs is not a number (no CLTD for ceiling group 9)")});
    EXPECT_EQ(number(3, QStringLiteral("HTGuValue")), 9);
    EXPECT_TRUE(uncomputed(3));
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
}

TEST_F(ConstructionDataTest, FloorMultipliers)
{
    reference(QStringLiteral("floors"), QStringLiteral("ID;Number;usefvalue;useptdh;usecltdadj;UValue;GroupNu;20M;20;60;65;140\n"
                                                       "10;1;0;1;0;0.5;\\N;4;30;50;55;90\n"
                                                       "11;21;0;0;0;0.5;\\N;4;0;0;0;0\n"
                                                       "12;3;1;0;1;0.5;2;4;0;0;0;0"));
    reference(QStringLiteral("FloorsCLTD"), QStringLiteral("GroupNu;ctd;t9;t12;t15;t18;useadj\n2;20M;1;2;6;4;0"));
    node(3, 2, QStringLiteral("floor"), {{"Type", QStringLiteral("10")}});
    const struct {
        double indoorWinter;  // outdoor winter 10
        double htghtm;
    } steps[] = {{28, 15}, {72, 25}, {73, 27.5}};  // HTD 18 reads "20", 62 "60", 63 "65"
    for (const auto& s : steps) {
        design(10, 95, s.indoorWinter, 75);
        const DBData out = GetDBData(ctx, state, QStringLiteral("n3"));
        EXPECT_EQ(number(3, QStringLiteral("HTGHTM")), s.htghtm) << s.indoorWinter;
        EXPECT_EQ(number(3, QStringLiteral("CLGHTM")), 2);
        EXPECT_FALSE(out.FValueFlag);
        EXPECT_FALSE(out.HTDOffCharts);
    }
    // A heating TD off the charts leaves nothing to read: no multiplier is stored, the floor is
    // stored uncomputed, and what to change is handed back for its calculation to tell: the
    // difference of the design temperatures below them, a partition's WTD above them.
    design(10, 95, 27, 75);
    const DBData low = GetDBData(ctx, state, QStringLiteral("n3"));
    EXPECT_TRUE(low.HTDOffCharts);
    EXPECT_EQ(low.problems, QStringList{QStringLiteral("the difference of 17 degrees F between the indoor and the outdoor winter "
                                                       "design temperature (Customer Information) lies outside the MJ8 charts "
                                                       "its construction is read from, which run from 20 to 140 degrees F")});
    EXPECT_EQ(number(3, QStringLiteral("HTGHTM")), 27.5);
    EXPECT_TRUE(uncomputed(3));
    design(10, 95, 70, 75);
    set(3, {{"partstd", 12}, {"partwtd", 150}});
    const DBData high = GetDBData(ctx, state, QStringLiteral("n3"));
    ASSERT_EQ(high.problems.size(), 1);
    EXPECT_TRUE(high.problems.front().startsWith(QStringLiteral("its WTD of 150 lies outside the MJ8 charts its construction is "
                                                                "read from, which run from 20 to 140 degrees F (a WTD from "
                                                                "17.5 to 142.5)")))
        << high.problems.front().toStdString();
    EXPECT_EQ(number(3, QStringLiteral("HTGHTM")), 27.5);
    // The first and last TD the charts read, and a WTD of 0, which reads none and loses nothing.
    for (const auto& [wtd, htghtm] : {std::pair{17.5, 15.0}, {142.5, 45.0}, {0.0, 0.0}}) {
        set(3, {{"partwtd", wtd}});
        const DBData read = GetDBData(ctx, state, QStringLiteral("n3"));
        EXPECT_FALSE(read.HTDOffCharts) << wtd;
        EXPECT_TRUE(read.problems.isEmpty()) << wtd;
        EXPECT_EQ(number(3, QStringLiteral("HTGHTM")), htghtm) << wtd;
    }
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
    set(3, {{"partstd", -999}, {"partwtd", -999}});

    // Catalogue numbers 21 and 22 have no cooling without heating steps.
    design(10, 95, 70, 75);
    set(3, {{"Type", QStringLiteral("11")}});
    GetDBData(ctx, state, QStringLiteral("n3"));
    EXPECT_EQ(number(3, QStringLiteral("CLGHTM")), 0);
    EXPECT_EQ(number(3, QStringLiteral("HTGHTM")), 30);

    // A slab rated per foot of edge, with its cooling from the floor CLTD table.
    set(3, {{"Type", QStringLiteral("12")}});
    const DBData slab = GetDBData(ctx, state, QStringLiteral("n3"));
    EXPECT_TRUE(slab.FValueFlag);
    EXPECT_EQ(number(3, QStringLiteral("CLGHTM")), 3);

    set(3, {{"Type", QStringLiteral("99")}, {"reCalculate", 0}});
    EXPECT_EQ(GetDBData(ctx, state, QStringLiteral("n3")).problems,
              QStringList{QStringLiteral("the reference tables hold no row for floors ID 99")});
    for (const char* column : {"UValue", "HTGuValue", "CLGHTM", "HTGHTM"})
        EXPECT_EQ(number(3, QString::fromLatin1(column)), 0) << column;
    EXPECT_TRUE(uncomputed(3));

    // No construction chosen yet: nothing to look up, nothing stored, nothing to report.
    set(3, {{"Type", QVariant()}, {"HTGHTM", 9}});
    GetDBData(ctx, state, QStringLiteral("n3"));
    EXPECT_EQ(number(3, QStringLiteral("HTGHTM")), 9);
    EXPECT_EQ(errorBoxes(), 0);
}

// A room of every element kind on a design day of 88.9 F outdoors, 75 F indoors, medium range
// (20 F): at 9:00 the outdoor air is 74.7 F, no warmer than the room, so the CTD is 0; at 12:00
// it is 9.3 (9) and at 15:00 13.9 (14). What the air drives goes to 0 at 9:00; what the sun
// brings stays: the glass's solar part and the wall's and roof's rows of the hour.
class CoolHourTest : public ElementFixture {
protected:
    void SetUp() override
    {
        ElementFixture::SetUp();
        basicJob(15);
        weatherCity(QStringLiteral("M"), 44);
        design(10, 88.9, 70, 75);
        reference(QStringLiteral("walls"), QStringLiteral("ID;Wall Type;Depth #;UValue;group\n1;Frame;0;0.05;A"));
        reference(QStringLiteral("WallCLTD"), QStringLiteral("group;direction;time;cltd\nA;e;9;20\nA;e;12;15\nA;e;15;10"));
        reference(QStringLiteral("doors"), QStringLiteral("ID;UValue;ColorF;10L;10M;15M;15H\n7;0.4;1;15;20;25;10"));
        reference(QStringLiteral("ceilings"), QStringLiteral("ID;UValue;GroupNu;ClF\n5;0.05;3;1"));
        reference(QStringLiteral("CeilingCLTD"), QStringLiteral("GroupNu;ctd;t9;t12;t15;t18;useadj\n"
                                                                "3;10L;25;35;45;15;0\n3;10M;30;40;50;20;0\n3;15M;35;45;55;25;0\n"
                                                                "3;15H;0;10;20;30;1"));
        reference(QStringLiteral("floors"), QStringLiteral("ID;Number;usefvalue;useptdh;usecltdadj;UValue;GroupNu;10L;10M;15M\n"
                                                           "10;1;0;0;0;0.5;\\N;4;4;6"));
        reference(QStringLiteral("windows"), QStringLiteral("ID;Number;Number2;Sash;Correction;Glass;Panes;Construction;UValue;SHGC\n"
                                                            "1;101;A;Vinyl;C1;Clear;2 Panes;Std;0.5;0.87"));
        reference(QStringLiteral("WindowCorrection"), QStringLiteral("type;clgcor\nC1;1"));
        reference(QStringLiteral("WindowScreens"), QStringLiteral("screen;correction\nNo Screen;1"));
        reference(QStringLiteral("WindowsISC"), QStringLiteral("glass type;panes;None - None\nClear;2;1"));
        // The windows' panel table and the skylights' lookup read the same rows.
        reference(QStringLiteral("clgpsf"), QStringLiteral("Latitude;N;NE;E;SE;S;Horiz\n44;15;20;30;40;50;100"));
        reference(QStringLiteral("ClgCLFavg"), QStringLiteral("shade;time;Construction;n;ne;e;se;s;sw;w;nw;Horiz\n"
                                                              "No;9;medium;0.1;0.1;0.8;0.1;0.1;0.1;0.1;0.1;0.3\n"
                                                              "No;12;medium;0.1;0.1;0.5;0.1;0.1;0.1;0.1;0.1;0.8\n"
                                                              "No;15;medium;0.1;0.1;0.2;0.1;0.1;0.1;0.1;0.1;0.6"));
        reference(QStringLiteral("skylightcurbs"), QStringLiteral("areaopening;curbheight;curbsize\n4;4;S"));
        loadTables();
        node(3, 2, QStringLiteral("wall"), {{"Direction", 2}, {"Type", QStringLiteral("1")}, {"Color", QStringLiteral("medium")}});
        node(4, 3, QStringLiteral("door"), {{"Type", QStringLiteral("7")}});
        node(5, 2, QStringLiteral("ceiling"), {{"Type", QStringLiteral("5")}});
        node(6, 2, QStringLiteral("floor"), {{"Type", QStringLiteral("10")}});
        node(7, 3, QStringLiteral("window"),
             {{"Type", QStringLiteral("1")}, {"Construction", QStringLiteral("Vinyl|C1|Clear|2 Panes|Std")},
              {"shadedd", QStringLiteral("No Screen|Grass|None|None|None")}, {"shade", QStringLiteral("0")},
              {"Angle", 1}, {"windconstruction", QStringLiteral("medium")}, {"isNFRC", 0}});
        // A flat skylight rated 0.5 / 0.87 with nothing added for its curb: the roof's sun only.
        node(8, 5, QStringLiteral("skylight"),
             {{"windconstruction", QStringLiteral("medium")}, {"Direction", 0}, {"Width", 2}, {"Height", 2},
              {"Angle", 0}, {"CurbHeight", 4}, {"isNFRC", 1}, {"NFRCuvalue", QStringLiteral("0.5")},
              {"SHGC", QStringLiteral("0.87")}, {"skycurbconst", QStringLiteral("Specify R-Value")}, {"skycurbrvalue", 0},
              {"skyknownsa", 1}, {"skycurbsa", 0}, {"skyhaslight", 0}});
    }
};

TEST_F(CoolHourTest, TheSunCountsAtAnyHourAndTheAirNeverBelowNothing)
{
    struct Case {
        const char* name;
        double outdoor;
        const char* range;
        int hour;
        const char* space;
        // CLGHTM: wall and door (a TD in F), ceiling (the roof's row), floor, window and skylight
        // (Btuh per sq ft)
        double wall, door, ceiling, floor, window, skylight;
    };
    const Case cases[] = {
        // 20 - 6.1; the door's 15:00 row 20 less the hour's 14.2; the roof's 9:00 row; a floor
        // has no sun; 30 x 0.8 of sun and no conduction; 100 x 0.3 + 15 x 0.5
        {"9:00, outdoor air below the room", 88.9, "M", 9, "Conditioned Area", 13.9, 5.8, 30, 0, 24, 37.5},
        // 0.5 x 9 + 30 x 0.5; 100 x 0.8 + 24 x 0.5
        {"12:00", 88.9, "M", 12, "Conditioned Area", 8.9, 15.4, 40, 2, 19.5, 92},
        {"15:00", 88.9, "M", 15, "Conditioned Area", 3.9, 25, 55, 3, 13, 74.5},
        {"9:00, cooled only", 88.9, "M", 9, "Cooled, not Heated Area", 13.9, 5.8, 30, 0, 24, 37.5},
        // no cooling at all comes from the room's space type, at any hour
        {"9:00, heated only", 88.9, "M", 9, "Heated, not Cooled Area", 0, 0, 0, 0, 0, 0},
        {"15:00, heated only", 88.9, "M", 15, "Heated, not Cooled Area", 0, 0, 0, 0, 0, 0},
        {"15:00, unconditioned", 88.9, "M", 15, "Unconditioned Area", 0, 0, 0, 0, 0, 0},
        // A design day cooler than the room: CTD 0 at every hour. The wall's row 10 corrected
        // by -25 + 4 would lose heat: it gains nothing, never less; the sun on the rest stays.
        {"15:00, summer design 70 F", 70, "L", 15, "Conditioned Area", 0, 15, 45, 0, 6, 67.5},
        // A high daily range at 9:00: the door's row 10 less the hour's 21.3, and the roof's
        // row 0 corrected by -6.1 + 5, would lose heat; they gain nothing. The wall's 20 - 6.1 - 5.
        {"9:00, high daily range", 88.9, "H", 9, "Conditioned Area", 8.9, 0, 0, 0, 24, 37.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(1, {{"timeofday", QString::number(c.hour)}});
        set(2, {{"Type", QString::fromLatin1(c.space)}});
        weatherCity(QString::fromLatin1(c.range), 44);
        design(10, c.outdoor, 70, 75);
        const struct {
            int node;
            double clghtm;
        } items[] = {{3, c.wall}, {4, c.door}, {5, c.ceiling}, {6, c.floor}, {7, c.window}, {8, c.skylight}};
        for (const auto& item : items) {
            SCOPED_TRACE(item.node);
            set(item.node, {{"CLGHTM", 999}});
            GetDBData(ctx, state, QString::number(item.node));
            EXPECT_NEAR(number(item.node, QStringLiteral("CLGHTM")), item.clghtm, 1e-9);
        }
    }
    EXPECT_EQ(errorBoxes(), 0) << errorLog().toStdString();
}

TEST_F(ConstructionDataTest, OtherKindsAreLeftAlone)
{
    node(3, 1, QStringLiteral("inf"), {{"HTGuValue", 9}});
    set(1, {{"HTGuValue", 9}});
    set(2, {{"HTGuValue", 9}});
    for (int item : {1, 2, 3}) {
        GetDBData(ctx, state, QString::number(item));
        EXPECT_EQ(number(item, QStringLiteral("HTGuValue")), 9) << item;
    }
    GetDBData(ctx, state, QStringLiteral("n77"));
    EXPECT_EQ(ui.shown.size(), 0u);
}

}  // namespace
