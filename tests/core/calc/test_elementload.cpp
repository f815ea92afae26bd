#include "ElementFixture.h"

#include "calc/elements/ElementLoad.h"
#include "store/RuntimeError.h"

using namespace ombrelta::store;
using namespace ombrelta::calc::elements;
using ombrelta::testing::Columns;
using ombrelta::testing::ElementFixture;

namespace {

// Items with their multipliers stored and no construction chosen, so the loads follow from
// the stored values alone. 15:00 in July, HTD 60, CTD 20.
class ElementLoadTest : public ElementFixture {
protected:
    void SetUp() override
    {
        ElementFixture::SetUp();
        julyAfternoon();
        node(3, 2, QStringLiteral("wall"), {{"Direction", 2}, {"Length", 20}, {"Height", 8}, {"HTGuValue", 0.05}, {"CLGHTM", 24}});
        reference(QStringLiteral("SLMHrlyJuly"), QStringLiteral("latitude;time;n;ne;e;se;s;sw;w;nw\n44;15;0;0;1.5;0;0;0;0;0"));
    }
    void calc(const QString& key) { CalcElementLoad(ctx, state, key); }
    double heat(int item) { return number(item, QStringLiteral("HeatLoad")); }
    double sens(int item) { return number(item, QStringLiteral("CoolLoadSens")); }
    void expectShown(double heatLoad, double sensLoad)
    {
        ASSERT_FALSE(ui.currentLoads.empty());
        EXPECT_EQ(ui.currentLoads.back().heat, heatLoad);
        EXPECT_EQ(ui.currentLoads.back().sens, sensLoad);
        EXPECT_EQ(ui.currentLoads.back().lat, 0);
    }
};

TEST_F(ElementLoadTest, CeilingAreaFollowsSlopeAndSkylights)
{
    node(5, 2, QStringLiteral("ceiling"), {{"Width", 10}, {"Length", 20}, {"rise", 4}, {"Run", 12}, {"HTGuValue", 0.05},
                                           {"CLGHTM", 40}, {"reCalculate", 1}, {"CoolLoadLat", 9}});
    calc(QStringLiteral("n5"));
    EXPECT_DOUBLE_EQ(number(5, QStringLiteral("NetArea")), 210.82);
    EXPECT_EQ(heat(5), 632);   // 210.82 x 0.05 x 60 = 632.46
    EXPECT_EQ(sens(5), 422);   // 210.82 x 2 = 421.64
    EXPECT_EQ(number(5, QStringLiteral("CoolLoadLat")), 0);
    EXPECT_EQ(number(5, QStringLiteral("reCalculate")), 0);
    expectShown(632, 422);

    // Without a pitch the plan area less the skylights.
    node(6, 5, QStringLiteral("skylight"), {{"Width", 2}, {"Height", 3}});
    for (const QVariant& run : {QVariant(0), QVariant()}) {
        set(5, {{"Run", run}});
        calc(QStringLiteral("5"));
        EXPECT_EQ(number(5, QStringLiteral("NetArea")), 194);
        EXPECT_EQ(number(5, QStringLiteral("SesWindowArea")), 6);
    }
    // A partition keeps its stored multiplier and its own winter TD.
    set(5, {{"partstd", 12}, {"partwtd", 40}, {"CLGHTM", 0.6}});
    calc(QStringLiteral("5"));
    EXPECT_EQ(heat(5), 388);   // 194 x 0.05 x 40
    EXPECT_EQ(sens(5), 116);   // 194 x 0.6 = 116.4
}

TEST_F(ElementLoadTest, DoorAndWindowRecalculateTheirWall)
{
    node(4, 3, QStringLiteral("window"), {{"Width", 3}, {"Height", 5}});
    node(5, 3, QStringLiteral("door"), {{"Width", 3}, {"Height", 6.8}, {"HTGuValue", 0.4}, {"CLGHTM", 5.4}});
    set(3, {{"CoolLoadLat", 7}, {"reCalculate", 1}});
    calc(QStringLiteral("n5"));
    EXPECT_DOUBLE_EQ(number(3, QStringLiteral("NetArea")), 124.6);
    EXPECT_EQ(heat(3), 374);  // 124.6 x 0.05 x 60 = 373.8
    EXPECT_EQ(sens(3), 150);  // 124.6 x 1.2 = 149.52
    EXPECT_EQ(number(3, QStringLiteral("CoolLoadLat")), 7);
    EXPECT_EQ(number(3, QStringLiteral("reCalculate")), 1);
    // The door: 20.4 sq ft, cooling multiplier 5.4 x 0.4 = 2.16 to one decimal.
    EXPECT_EQ(heat(5), 490);  // 20.4 x 0.4 x 60 = 489.6
    EXPECT_EQ(sens(5), 45);   // 20.4 x 2.2 = 44.88
    expectShown(490, 45);

    // The worked door: 2.75 by 6.67 is 18.3 sq ft.
    set(5, {{"Width", 2.75}, {"Height", 6.67}});
    calc(QStringLiteral("n5"));
    EXPECT_EQ(heat(5), 439);  // 18.3 x 0.4 x 60 = 439.2
    EXPECT_EQ(sens(5), 40);   // 18.3 x 2.2 = 40.26

    // A wall without area keeps its loads when an opening changes.
    set(3, {{"Length", 0}, {"HeatLoad", 11}});
    calc(QStringLiteral("n4"));
    EXPECT_EQ(heat(3), 11);
}

TEST_F(ElementLoadTest, WallLoadsDoNotDependOnWhichCalculationRanLast)
{
    // 20.123 x 0.0567 = 1.1409741 Btuh per sq ft: 1.141 whether the wall itself or one of its
    // windows asked, so recalculating unchanged inputs never moves the wall by a Btuh.
    set(3, {{"Length", 100}, {"Height", 10}, {"HTGuValue", 0.0567}, {"CLGHTM", 20.123}});
    node(4, 3, QStringLiteral("window"), {{"Width", 0}, {"Height", 0}});
    // A partition uses its multiplier as stored; it needs both markers to be one.
    const struct {
        QVariant summer, winter;
        double clghtm, sens;
    } cases[] = {{-999, -999, 20.123, 1141}, {-999, 30, 20.123, 1141}, {QVariant(), -999, 20.123, 1141}, {12, 40, 0.6, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summer.toString() + QLatin1Char('/') + c.winter.toString());
        set(3, {{"partstd", c.summer}, {"partwtd", c.winter}, {"CLGHTM", c.clghtm}});
        calc(QStringLiteral("n3"));
        const double ownHeat = heat(3);
        EXPECT_EQ(sens(3), c.sens);
        CalcWallLoad(ctx, state, QStringLiteral("n3"));
        EXPECT_EQ(sens(3), c.sens);
        EXPECT_EQ(heat(3), ownHeat);
        calc(QStringLiteral("n4"));
        EXPECT_EQ(sens(3), c.sens);
        EXPECT_EQ(heat(3), ownHeat);
    }
    EXPECT_EQ(heat(3), 2268);  // 1000 x 0.0567 x 40
}

// Openings larger than their wall (a job typed before the refusal, or imported) leave a net
// area of 0 and no negative loads, whichever calculation runs.
TEST_F(ElementLoadTest, OpeningsLargerThanTheWallLeaveNoNegativeArea)
{
    set(3, {{"Length", 30}, {"Height", 9}, {"HeatLoad", 5}, {"CoolLoadSens", 5}});
    node(4, 3, QStringLiteral("window"), {{"Width", 99}, {"Height", 99}, {"HTGuValue", 0.5}, {"CLGHTM", 20}});
    for (const char* key : {"n3", "n4"}) {
        SCOPED_TRACE(key);
        set(3, {{"NetArea", -9531}});
        calc(QString::fromLatin1(key));
        EXPECT_EQ(number(3, QStringLiteral("NetArea")), 0);
        EXPECT_EQ(heat(3), 0);
        EXPECT_EQ(sens(3), 0);
    }
    // The same holds for skylights larger than their ceiling.
    node(5, 2, QStringLiteral("ceiling"), {{"Width", 10}, {"Length", 10}, {"HTGuValue", 0.05}, {"CLGHTM", 40}});
    node(6, 5, QStringLiteral("skylight"), {{"Width", 20}, {"Height", 20}});
    calc(QStringLiteral("n5"));
    EXPECT_EQ(number(5, QStringLiteral("NetArea")), 0);
    EXPECT_EQ(heat(5), 0);
    EXPECT_EQ(sens(5), 0);
}

TEST_F(ElementLoadTest, WindowUnderOverhang)
{
    const struct {
        const char* name;
        double overwidth, overheight;
        double sens;
    } cases[] = {
        {"shadow over the top 2 ft", 2, 1, 383},  // 20.55 x 12 = 246.6 and 8 x 17.03 = 136.24
        {"shadow ends above the window", 0.5, 1, 411},
        {"shadow past the sill", 5, 1, 341},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node = 4"));
        node(4, 3, QStringLiteral("window"), {{"Width", 4}, {"Height", 5}, {"overwidth", c.overwidth}, {"overheight", c.overheight},
                                              {"HTGuValue", 0.5}, {"CLGHTM", 20.55}, {"CLGHTMNorth", 17.03}});
        calc(QStringLiteral("n4"));
        EXPECT_EQ(sens(4), c.sens);
        EXPECT_EQ(heat(4), 600);
        EXPECT_EQ(number(4, QStringLiteral("Direction")), 2);
    }
    // No shade line at this exposure: the overhang is ignored.
    set(3, {{"Direction", 0}});
    calc(QStringLiteral("n4"));
    EXPECT_EQ(sens(4), 411);
    EXPECT_EQ(number(4, QStringLiteral("Direction")), 0);
    EXPECT_EQ(GetWallDirection(ctx, QStringLiteral("n4")), 0);
    set(3, {{"Direction", 6}});
    EXPECT_EQ(GetWallDirection(ctx, QStringLiteral("n4")), 6);
    EXPECT_EQ(GetWallDirection(ctx, QStringLiteral("n3")), 6);
    EXPECT_EQ(GetWallDirection(ctx, QStringLiteral("n2")), 0);
}

TEST_F(ElementLoadTest, HeatingHalvesGoToEvenCoolingHalvesUp)
{
    node(5, 2, QStringLiteral("floor"), {{"Width", 1}, {"HTGHTM", 1}, {"CLGHTM", 1}});
    const double cases[][3] = {{2.5, 2, 3}, {3.5, 4, 4}, {4.5, 4, 5}, {0.5, 0, 1}};
    for (const auto& c : cases) {
        set(5, {{"Length", c[0]}});
        calc(QStringLiteral("n5"));
        EXPECT_EQ(heat(5), c[1]) << c[0];
        EXPECT_EQ(sens(5), c[2]) << c[0];
    }
}

TEST_F(ElementLoadTest, FloorsSlabsAndRadiantFloors)
{
    reference(QStringLiteral("floors"), QStringLiteral("ID;Number;Floor Type\n20;20;Radiant\n21;21;Radiant\n22;22;radiant\n23;22;Radiant"));
    node(5, 2, QStringLiteral("floor"), {{"Width", 10}, {"Length", 10}, {"HTGuValue", 0.1}, {"HTGHTM", 3}});
    const struct {
        QVariant type;
        double htghtm, heat;
    } cases[] = {{QVariant(), 3, 300},  {QVariant(), 0, 600},   {QStringLiteral("20"), 3, 850},
                 {QStringLiteral("23"), 0, 850}, {QStringLiteral("21"), 3, 300}, {QStringLiteral("22"), 3, 300}};
    for (const auto& c : cases) {
        set(5, {{"Type", c.type}, {"HTGHTM", c.htghtm}});
        calc(QStringLiteral("n5"));
        EXPECT_EQ(heat(5), c.heat) << c.type.toString() << " " << c.htghtm;
    }
    // A slab's length is its exposed edge, taken as it stands.
    set(5, {{"Type", QVariant()}, {"slab", 1}, {"Length", 10.005}, {"HTGHTM", 2}, {"CLGHTM", 100}});
    calc(QStringLiteral("n5"));
    EXPECT_EQ(heat(5), 20);
    EXPECT_EQ(sens(5), 1001);  // 1000.5 rounds up
    EXPECT_EQ(errorBoxes(), 0);

    // A construction the catalogue no longer has leaves the floor uncomputed, told once: no
    // load from the multiplier it kept, and no figure in the current item boxes.
    set(5, {{"Type", QStringLiteral("99")}, {"slab", 0}, {"Length", 10}, {"HTGHTM", 3}});
    calc(QStringLiteral("n5"));
    EXPECT_TRUE(uncomputed(5));
    EXPECT_FALSE(ui.boxes);
    EXPECT_EQ(errorBoxes(), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("the reference tables hold no row for floors ID 99")))
        << ui.lastText().toStdString();
}

// A radiant floor loses its 25 degrees more only where its room is heated: in a room the
// system does not heat it has no heating load, as no other element there has one.
TEST_F(ElementLoadTest, ARadiantFloorHeatsOnlyInAHeatedRoom)
{
    reference(QStringLiteral("floors"), QStringLiteral("ID;Number;Floor Type\n20;20;Radiant"));
    node(5, 2, QStringLiteral("floor"), {{"Type", QStringLiteral("20")}, {"Width", 10}, {"Length", 10}, {"HTGuValue", 0.1}});
    const struct {
        const char* space;
        double heat;
    } cases[] = {{"Conditioned Area", 850}, {"Heated, not Cooled Area", 850}, {"Cooled, not Heated Area", 0}, {"Unconditioned Area", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.space);
        set(2, {{"Type", QString::fromLatin1(c.space)}});
        calc(QStringLiteral("n5"));
        EXPECT_EQ(heat(5), c.heat);
    }
}

// The quantity and heating multiplier an element's load was taken with multiply out to that
// load, whatever rounds the area (a door's to 1 decimal) or sets the multiplier (a floor's
// looked-up HTGHTM, a radiant floor's 25 degrees more).
TEST_F(ElementLoadTest, LoadFactorsAreThoseTheHeatingLoadWasTakenWith)
{
    reference(QStringLiteral("floors"), QStringLiteral("ID;Number;Floor Type\n20;20;Radiant"));
    node(8, 2, QStringLiteral("wall"));
    node(4, 8, QStringLiteral("door"), {{"Width", 3}, {"Height", 6.75}, {"HTGuValue", 0.4}, {"CLGHTM", 1}});
    node(5, 2, QStringLiteral("floor"), {{"Width", 10}, {"Length", 12.5}, {"HTGuValue", 0.1}, {"HTGHTM", 5.9}});
    node(6, 2, QStringLiteral("floor"), {{"Type", QStringLiteral("20")}, {"Width", 10}, {"Length", 10}, {"HTGuValue", 0.1}});
    const struct {
        int item;
        double quantity, heating;
    } cases[] = {{3, 160, 3}, {4, 20.3, 24}, {5, 125, 5.9}, {6, 100, 8.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        calc(QString::number(c.item));
        const std::optional<ElementFactors> factors =
            LoadFactors(ctx, state, QString::number(c.item), number(c.item, QStringLiteral("NetArea")));
        ASSERT_TRUE(factors);
        EXPECT_DOUBLE_EQ(factors->quantity, c.quantity);
        EXPECT_NEAR(factors->heating, c.heating, 1e-9);
        EXPECT_NEAR(factors->quantity * factors->heating, heat(c.item), 0.5);
    }
    EXPECT_FALSE(LoadFactors(ctx, state, QStringLiteral("2"), 0));  // the room
}

TEST(ShownMultiplier, FewestDecimalsThatGiveTheLoad)
{
    const struct {
        double factor, quantity, load;
        int decimals;
        bool halfEven;
        double shown;
    } cases[] = {
        {18.96, 12, 228, 2, false, 18.96},
        {0.0833 * 63.2, 400, 2106, 3, true, 5.265},
        {1234.0 / 400, 400, 1234, 2, false, 3.085},       // 3.09 would give 1236
        {2106.0 / 4000, 4000, 2106, 2, false, 0.5265},    // two more decimals
        {25.28, 20.25, 513, 2, false, 25.33},             // the load was taken over 20.3 sq ft
        {0.125, 1, 0, 2, false, 0.13},                    // half up
        {38.5, 0, 0, 2, false, 38.5},                     // no quantity: the factor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        EXPECT_DOUBLE_EQ(ShownMultiplier(c.factor, c.quantity, c.load, c.decimals, c.halfEven), c.shown);
    }
}

TEST_F(ElementLoadTest, SkylightRecalculatesItsCeilingFirst)
{
    node(5, 2, QStringLiteral("ceiling"), {{"Width", 10}, {"Length", 20}, {"HTGuValue", 0.05}, {"CLGHTM", 40}});
    node(6, 5, QStringLiteral("skylight"), {{"Width", 2}, {"Height", 3}, {"HTGuValue", 0.5}, {"CLGHTM", 100}});
    node(7, 5, QStringLiteral("skylight"), {{"Width", 1}, {"Height", 2}});
    calc(QStringLiteral("n6"));
    EXPECT_EQ(number(5, QStringLiteral("SesWindowArea")), 8);
    EXPECT_EQ(number(5, QStringLiteral("NetArea")), 192);
    EXPECT_EQ(heat(5), 576);
    EXPECT_EQ(number(6, QStringLiteral("SesWindowArea")), 6);
    ASSERT_EQ(ui.currentLoads.size(), 2u);
    EXPECT_EQ(ui.currentLoads[0].heat, 576);
    expectShown(180, 600);
}

TEST_F(ElementLoadTest, OtherKinds)
{
    node(5, 1, QStringLiteral("inf"), {{"HeatLoad", 9}, {"reCalculate", 1}});
    node(6, 1, QStringLiteral("zone"), {{"HeatLoad", 9}, {"reCalculate", 1}});
    node(7, 2, QStringLiteral("ivd"), {{"HeatLoad", 9}});
    set(1, {{"HeatLoad", 9}, {"CoolLoadSens", 8}, {"reCalculate", 1}});
    set(2, {{"HeatLoad", 9}, {"reCalculate", 1}});
    QStringList humidified;
    state.CalcHumidification = [&](AppContext&, const QString& key) { humidified << key; };

    calc(QStringLiteral("Text1"));
    calc(QStringLiteral("txtID"));
    calc(QStringLiteral("n7"));
    EXPECT_TRUE(ui.currentLoads.empty());
    EXPECT_EQ(heat(7), 9);

    // Rooms and systems keep their own loads; the boxes show nothing for them.
    for (int item : {1, 2}) {
        calc(QString::number(item));
        EXPECT_EQ(heat(item), 9);
        EXPECT_EQ(number(item, QStringLiteral("reCalculate")), 1);
        expectShown(0, 0);
    }
    EXPECT_EQ(sens(1), 8);

    calc(QStringLiteral("n5"));
    EXPECT_EQ(humidified, QStringList{QStringLiteral("n5")});
    calc(QStringLiteral("6"));
    for (int item : {5, 6}) {
        EXPECT_EQ(heat(item), 0);
        EXPECT_EQ(number(item, QStringLiteral("reCalculate")), 0);
    }
    EXPECT_THROW(calc(QStringLiteral("n99")), RuntimeError);
}

TEST_F(ElementLoadTest, BoxesAreLeftAloneWhileAllSystemsRecalculate)
{
    ctx.RecalcAllFlag = true;
    calc(QStringLiteral("n3"));
    EXPECT_TRUE(ui.currentLoads.empty());
    EXPECT_EQ(heat(3), 480);
}

}  // namespace
