#include "ElementFixture.h"

#include "calc/elements/Recalc.h"
#include "job/NodeIds.h"
#include "store/RuntimeError.h"

using namespace ombrelta::store;
using namespace ombrelta::calc::elements;
using ombrelta::testing::ElementFixture;

namespace {

// system 1 {room 2 {wall 3 {window 4}, floor 6}, inf 5}; system 10 {zone 11 {room 12 {wall 13}}}.
// Every item starts flagged with a stale heating load of 9.
class RecalcTest : public ElementFixture {
protected:
    void SetUp() override
    {
        ElementFixture::SetUp();
        julyAfternoon();
        reference(QStringLiteral("walls"), QStringLiteral("ID;Wall Type;Depth #;UValue;group\n1;Frame;0;0.05;A"));
        reference(QStringLiteral("WallCLTD"), QStringLiteral("group;direction;time;cltd\nA;e;15;20"));
        node(3, 2, QStringLiteral("wall"), {{"Direction", 2}, {"Type", QStringLiteral("1")}, {"Length", 10}, {"Height", 10}});
        node(4, 3, QStringLiteral("window"), {{"Width", 2}, {"Height", 5}, {"unsaved", 1}});
        node(5, 1, QStringLiteral("inf"));
        node(6, 2, QStringLiteral("floor"), {{"Width", 10}, {"Length", 10}, {"HTGuValue", 0.1}, {"unsaved", QVariant()}});
        node(10, 0, QStringLiteral("system"), {{"timeofday", QStringLiteral("15")}});
        node(11, 10, QStringLiteral("zone"));
        node(12, 11, QStringLiteral("room"), {{"Type", QStringLiteral("Conditioned Area")}});
        node(13, 12, QStringLiteral("wall"), {{"Direction", 2}, {"Type", QStringLiteral("1")}, {"Length", 20}, {"Height", 10}});
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate = 1, HeatLoad = 9"));
        set(13, {{"reCalculate", QVariant()}});
        state.CalcHumidification = [this](AppContext&, const QString& key) { humidified << key; };
    }
    // The items whose flag is still set, in item order.
    QString flagged()
    {
        QStringList items;
        for (const QSqlRecord& r : ctx.DbLoadData.records(
                 QStringLiteral("SELECT Node FROM Nodes WHERE job = ? AND reCalculate = 1 ORDER BY Node"), {workingJob()}))
            items << r.value(0).toString();
        return items.join(QLatin1Char(' '));
    }
    QStringList humidified;
};

TEST_F(RecalcTest, FlaggedItemsBelowOneSystem)
{
    RecalcFlagged(ctx, state, 1);
    // Rooms, systems and unsaved items keep their flags; the walk still reaches their children.
    EXPECT_EQ(flagged(), QStringLiteral("0 1 2 4 6 10 11 12"));
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 270);  // (100 - 10) x 0.05 x 60
    EXPECT_EQ(number(4, QStringLiteral("HeatLoad")), 9);
    EXPECT_EQ(number(6, QStringLiteral("HeatLoad")), 9);
    EXPECT_EQ(humidified, QStringList{QStringLiteral("n5")});
}

TEST_F(RecalcTest, AllSystemsLeaveTheBoxesAlone)
{
    EXPECT_TRUE(RecalcAllSystems(ctx, state));
    EXPECT_EQ(flagged(), QStringLiteral("0 1 2 4 6 10 12"));
    EXPECT_FALSE(ctx.RecalcAllFlag);
    EXPECT_TRUE(ui.currentLoads.empty());
    EXPECT_EQ(number(11, QStringLiteral("HeatLoad")), 0);
    EXPECT_EQ(number(13, QStringLiteral("HeatLoad")), 9);
    EXPECT_EQ(ui.shown.size(), 0u);
}

// A reference row missing for two walls keeps both from being computed, and both are told in
// the one message that ends the recalculation.
TEST_F(RecalcTest, ItemsMissingRowsAreToldInOneMessage)
{
    ctx.DbCommTables.exec(QStringLiteral("DELETE FROM WallCLTD"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'N Wall' WHERE Node = 3"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'Main' WHERE Node = 1"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'Office' WHERE Node = 2"));
    set(13, {{"reCalculate", 1}});
    EXPECT_FALSE(RecalcAllSystems(ctx, state));
    EXPECT_EQ(errorBoxes(), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    const QString told = ui.lastText();
    EXPECT_TRUE(told.contains(QStringLiteral("Main > Office > N Wall: the reference tables hold no row for WallCLTD"))) << told.toStdString();
    EXPECT_EQ(told.count(QStringLiteral("WallCLTD")), 2) << told.toStdString();
    EXPECT_EQ(errorLog().count(QStringLiteral("WallCLTD")), 2);
    EXPECT_EQ(flagged(), QStringLiteral("0 1 2 3 4 6 10 12 13"));
}

// Winter design temperatures the wrong way round (a job stored so) leave no heating load to
// work out: the recalculation says so once, naming them, and computes nothing, so that no
// report prints the heating as 0.
TEST_F(RecalcTest, WinterTemperaturesTheWrongWayRoundComputeNothing)
{
    design(70, 95, 60, 75);
    EXPECT_FALSE(RecalcAllSystems(ctx, state));
    ASSERT_EQ(ui.shown.size(), 1u);
    const QString told = ui.lastText();
    EXPECT_TRUE(told.contains(QStringLiteral("The indoor winter design temperature (60) is below the outdoor winter design "
                                             "temperature (70)")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("no totals are printed"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("HTD")));
    EXPECT_EQ(flagged(), QStringLiteral("0 1 2 3 4 5 6 10 11 12"));
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 9);

    // The same with the temperatures equal: worked out, no heating.
    design(70, 95, 70, 75);
    EXPECT_TRUE(RecalcAllSystems(ctx, state));
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 0);
    EXPECT_EQ(ui.shown.size(), 1u);
}

// A floor whose heating TD lies off its construction's MJ8 charts is one of the items the
// recalculation could not compute: named in its one message, its loads left at 0.
TEST_F(RecalcTest, AFloorOffItsChartsIsToldWithTheItemsThatFailed)
{
    reference(QStringLiteral("floors"), QStringLiteral("ID;Number;usefvalue;useptdh;usecltdadj;UValue;GroupNu;20M;20;25\n"
                                                       "7;19;0;1;0;0.5;\\N;4;30;35"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'Main' WHERE Node = 1"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'Office' WHERE Node = 2"));
    set(6, {{"Name", QStringLiteral("Floor")}, {"Type", QStringLiteral("7")}, {"partstd", 10}, {"partwtd", 5}, {"unsaved", 0},
            {"HTGHTM", 15}});
    EXPECT_FALSE(RecalcAllSystems(ctx, state));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Main > Office > Floor: its WTD of 5 lies outside the MJ8 charts")))
        << ui.lastText().toStdString();
    EXPECT_EQ(number(6, QStringLiteral("HeatLoad")), 0);
    EXPECT_EQ(number(6, QStringLiteral("reCalculate")), 1);
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 270);
}

// A ceiling whose construction left the catalogue, met first as the ceiling of its flagged
// skylight and then on its own: the recalculation's one message names it once, and the walk
// by the walk alone, whichever calculation met it first. Through the plain walk of one system
// the ceiling stays flagged too, told by its own calculation.
TEST_F(RecalcTest, AnItemMetOnTheWayAndOnItsOwnIsToldOnceAndStaysFlagged)
{
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'Main' WHERE Node = 1"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'Office' WHERE Node = 2"));
    node(7, 2, QStringLiteral("ceiling"), {{"Name", QStringLiteral("Roof")}, {"Type", QStringLiteral("99")}, {"Width", 10},
                                           {"Length", 10}, {"HTGuValue", 0.1}, {"reCalculate", 1}, {"HeatLoad", 600}});
    node(8, 7, QStringLiteral("skylight"), {{"Width", 2}, {"Height", 2}, {"reCalculate", 1}});
    EXPECT_FALSE(RecalcAllSystems(ctx, state));
    ASSERT_EQ(ui.shown.size(), 1u) << ui.shownTexts().toStdString();
    EXPECT_EQ(ui.lastText().count(QStringLiteral("Main > Office > Roof: the reference tables hold no row for ceilings ID 99")), 1)
        << ui.lastText().toStdString();
    EXPECT_TRUE(uncomputed(7));

    ui.shown.clear();
    set(6, {{"unsaved", 0}});
    RecalcFlagged(ctx, state, 1);
    EXPECT_TRUE(uncomputed(7));
    EXPECT_EQ(number(6, QStringLiteral("reCalculate")), 0);
    ASSERT_EQ(ui.shown.size(), 1u) << ui.shownTexts().toStdString();
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Roof: the reference tables hold no row for ceilings ID 99")))
        << ui.lastText().toStdString();
}

// One item that fails is left flagged with no load of its own; every other flagged item is
// still computed, and the run does not call itself complete.
TEST_F(RecalcTest, AnItemThatFailsIsLeftFlaggedAndTheOthersAreComputed)
{
    state.CalcHumidification = [](AppContext&, const QString&) {
        throw RuntimeError(3021, QStringLiteral("No current record: humidity row"), QStringLiteral("Ombrelta"));
    };
    EXPECT_FALSE(RecalcAllSystems(ctx, state));
    EXPECT_FALSE(ctx.RecalcAllFlag);
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 270);
    EXPECT_EQ(number(5, QStringLiteral("HeatLoad")), 0);
    EXPECT_EQ(flagged(), QStringLiteral("0 1 2 4 5 6 10 12"));
    EXPECT_EQ(errorBoxes(), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("the reference tables hold no row for humidity row")))
        << ui.lastText().toStdString();
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Procedure: RecalcAllSystems()")));
}

// A job whose weather city left the weather table, and which keeps none of its figures, has
// no item computed: one message names the city (not each item's fault) and the run is not
// complete. With the city's figures kept the items are computed from them as from the table.
TEST_F(RecalcTest, ACityGoneWithNothingKeptComputesNothingAndNamesTheCity)
{
    const QString before = flagged();
    ctx.DbWeather.exec(QStringLiteral("DELETE FROM bindata_tavik"));
    EXPECT_FALSE(RecalcAllSystems(ctx, state));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("The weather city of this job, austin, tx, is no longer in the list")))
        << ui.lastText().toStdString();
    EXPECT_EQ(ui.shown.back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(flagged(), before);
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 9);
    EXPECT_FALSE(ctx.RecalcAllFlag);

    ui.shown.clear();
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Custdata SET BinElevation = 0, BinLatitude = 44, BinRange = 'M'"));
    EXPECT_TRUE(RecalcAllSystems(ctx, state));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 270);
}

TEST_F(RecalcTest, SubtreeRecalculatesEverythingBelow)
{
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate = 0"));
    RecalcSubtree(ctx, state, QStringLiteral("n2"));
    EXPECT_EQ(number(4, QStringLiteral("HeatLoad")), 0);  // no construction: U 0
    EXPECT_EQ(number(6, QStringLiteral("HeatLoad")), 600);
    // The wall, computed before its window, ends with the loads of the window's wall load.
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 270);
    EXPECT_EQ(number(3, QStringLiteral("NetArea")), 90);
    EXPECT_EQ(number(13, QStringLiteral("HeatLoad")), 9);
    EXPECT_EQ(number(2, QStringLiteral("HeatLoad")), 9);
}

// A wall turned from E to N: what lies below it is computed again (the window now takes its
// wall's new direction), then the wall itself with the multiplier of its new direction, whose
// loads the current item boxes end on. Nothing else is touched, and nothing stays flagged.
TEST_F(RecalcTest, BelowATurnedWallTheOpeningsThenTheWall)
{
    reference(QStringLiteral("WallCLTD"), QStringLiteral("group;direction;time;cltd\nA;n;15;8"));
    reference(QStringLiteral("SLMHrlyJuly"), QStringLiteral("latitude;time;n;ne;e;se;s;sw;w;nw\n44;15;0;0;0;0;0;0;0;0"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate = 0"));
    set(4, {{"unsaved", 0}, {"Direction", 2}});
    set(3, {{"Direction", 0}, {"CLGHTM", 20}, {"HTGuValue", 0.05}});
    RecalcBelow(ctx, state, QStringLiteral("n3"));
    EXPECT_EQ(number(4, QStringLiteral("Direction")), 0);
    EXPECT_EQ(number(4, QStringLiteral("HeatLoad")), 0);  // no construction: U 0
    EXPECT_EQ(number(3, QStringLiteral("CLGHTM")), 8);
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 270);
    EXPECT_EQ(number(3, QStringLiteral("CoolLoadSens")), 36);  // 8 x 0.05 x 90
    ASSERT_FALSE(ui.currentLoads.empty());
    EXPECT_EQ(ui.currentLoads.back().heat, 270);
    EXPECT_EQ(ui.currentLoads.back().sens, 36);
    EXPECT_EQ(number(13, QStringLiteral("HeatLoad")), 9);
    EXPECT_EQ(number(6, QStringLiteral("HeatLoad")), 9);
    EXPECT_EQ(flagged(), QString());
}

TEST_F(RecalcTest, ExposedWallArea)
{
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node > 2"));
    const struct {
        int node, parent;
        const char* tag;
        QVariant construction;
        double length, height;
        QVariant partstd, partwtd;
    } walls[] = {
        {20, 2, "wall", QStringLiteral("Frame|Siding"), 10, 8, -999, -999},                 // 80
        {21, 2, "wall", QStringLiteral("Basement Wall|Below"), 10, 8, -999, -999},          // below grade
        {22, 2, "wall", QStringLiteral("Basement Wall|Above Grade"), 5, 8, -999, -999},     // 40
        {23, 2, "wall", QStringLiteral("basement wall|Below"), 1, 8, -999, -999},           // 8: the test is exact
        {24, 2, "wall", QStringLiteral("Frame"), 10, 8, 12, 40},                             // partition
        {25, 2, "wall", QStringLiteral("Frame"), 10, 2, -999, 30},                           // 20: no partition
        {26, 2, "wall", QVariant(), 10, 8, -999, -999},                                      // no construction
        {27, 2, "ceiling", QVariant(), 0, 0, -999, -999},
        {28, 27, "wall", QStringLiteral("Frame"), 10, 8, -999, -999},                        // not below a room
        {30, 1, "zone", QVariant(), 0, 0, -999, -999},
        {31, 30, "room", QVariant(), 0, 0, -999, -999},
        {32, 31, "wall", QStringLiteral("Frame"), 3, 3, -999, -999},                         // 9
    };
    for (const auto& w : walls)
        node(w.node, w.parent, QString::fromLatin1(w.tag),
             {{"Construction", w.construction}, {"Length", w.length}, {"Height", w.height}, {"partstd", w.partstd},
              {"partwtd", w.partwtd}});
    EXPECT_EQ(SumExposedWallArea(ctx, 2), 148);
    EXPECT_EQ(SumExposedWallArea(ctx, 31), 9);
    EXPECT_EQ(SumExposedWallArea(ctx, 1), 157);
    EXPECT_EQ(SumExposedWallArea(ctx, 27), 80);
    EXPECT_EQ(SumExposedWallArea(ctx, 99), 0);
}

}  // namespace
