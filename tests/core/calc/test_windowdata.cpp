/*
 * Checks the lookup that rates windows and skylights: GetDBData reads a node's stored choices,
 * finds its reference rows and writes heating and cooling multipliers back into the same node. Two
 * fixtures seed small reference tables and build a node, a window below a wall or a skylight below
 * a ceiling; each test then changes columns, runs the lookup and reads the results back. Table
 * values are picked so that a wrong row, month or direction shows up in the expected numbers.
 * Where a choice can't be rated, the tests look at the problems handed back, at which old values
 * survive and at whether the node counts as uncomputed. The node is shared by the steps within a
 * test, so later steps often build on columns set earlier.
 */
#include "ElementFixture.h"

#include "calc/elements/ConstructionData.h"

using namespace ombrelta::store;
using namespace ombrelta::calc::elements;
using ombrelta::testing::Columns;
using ombrelta::testing::ElementFixture;

namespace {

// A window facing east at 15:00 in July: CTD 20, HTD 60, latitude band 44. The catalogue
// window 1 and the reference rows give the worked example: U 0.5, PSF 30, CLF 0.6, G 0.6,
// ISC 0.7, K 1, SCR 1, PSFN 15, CLFN 0.8.
class WindowDataTest : public ElementFixture {
protected:
    void SetUp() override
    {
        ElementFixture::SetUp();
        julyAfternoon();
        // The window itself stores no direction; it takes the wall's. Direction 2 selects the E
        // column, so the July solar factor is 30 and the October one 40.
        node(3, 2, QStringLiteral("wall"), {{"Direction", 2}});
        // Both rows share Number 101, Number2 A and construction Std, so in a choice by catalogue
        // number only the correction code, C1 or C9, tells them apart.
        reference(QStringLiteral("windows"), QStringLiteral("ID;Number;Number2;Sash;Correction;Glass;Panes;Construction;UValue;SHGC\n"
                                                            "1;101;A;Vinyl;C1;Clear;2 Panes;Std;0.5;0.6\n"
                                                            "2;101;A;Wood;C9;Tinted;3 Panes;Std;0.3;0.4"));
        reference(QStringLiteral("WindowCorrection"), QStringLiteral("type;clgcor\nC1;1\nC9;0.9"));
        reference(QStringLiteral("WindowNFRCCorrection"), QStringLiteral("type;clgcor\nN1;1\nN9;0.9"));
        reference(QStringLiteral("WindowScreens"), QStringLiteral("screen;correction\nNo Screen;1"));
        reference(QStringLiteral("ForeRefl"), QStringLiteral("Surface;htmcor\nGrass;1.1"));
        reference(QStringLiteral("clgpsf"), QStringLiteral("Latitude;N;NE;E;SE;S;Horiz\n44;15;20;30;40;50;100"));
        // Differs from the July table only under E, 40 against 30, so an east window shows which
        // month was read.
        reference(QStringLiteral("clgpsfoct"), QStringLiteral("Latitude;N;NE;E;SE;S;Horiz\n44;15;20;40;40;50;100"));
        // Unshaded rows of other hours and weights come first: a window must pick its own.
        reference(QStringLiteral("ClgCLFavg"), QStringLiteral("shade;time;Construction;n;ne;e;se;s;sw;w;nw;Horiz\n"
                                                              "No;9;medium;0.1;0.1;0.1;0.1;0.1;0.1;0.1;0.1;0.1\n"
                                                              "Yes;9;\\N;0.1;0.1;0.1;0.1;0.1;0.1;0.1;0.1;0.1\n"
                                                              "No;15;heavy;0.8;0.2;0.4;0.2;0.2;0.2;0.2;0.2;0.2\n"
                                                              "No;15;medium;0.8;0.2;0.6;0.2;0.2;0.2;0.2;0.2;0.2\n"
                                                              "Yes;15;\\N;0.8;0.2;0.6;0.2;0.2;0.2;0.2;0.2;0.2"));
        // The ISC column is named after the last two shading fields: "Drapes|Light" reads "Drapes
        // - Light". The column has to exist before the row below can fill it.
        ctx.DbCommTables.exec(QStringLiteral("ALTER TABLE WindowsISC ADD COLUMN \"Drapes - Light\" REAL"));
        // Panes are a bare number here, while the catalogue and the window's choice say "2 Panes",
        // so the lookup has to match the two forms.
        reference(QStringLiteral("WindowsISC"), QStringLiteral("glass type;panes;Drapes - Light\nClear;2;0.7"));
        loadTables();
    }
    // Construction holds sash, correction, glass, panes and construction, in the order of the
    // catalogue columns. In shadedd come the screen, the foreground surface, the inside shading
    // and the two parts of the ISC column name. The columns in more are set last, so a test can
    // replace any of these defaults.
    void catalogueWindow(Columns more = {})
    {
        node(4, 3, QStringLiteral("window"),
             {{"Type", QStringLiteral("1")}, {"Construction", QStringLiteral("Vinyl|C1|Clear|2 Panes|Std")},
              {"shadedd", QStringLiteral("No Screen|Grass|Drapes|Drapes|Light")}, {"shade", QStringLiteral("50")},
              {"Angle", 0.5}, {"windconstruction", QStringLiteral("medium")}, {"isNFRC", 0}});
        set(4, more);
    }
    // Here Construction has three parts: glass, panes and the NFRC correction code. The U-value
    // and SHGC sit on the window itself, and Angle 1 leaves the solar gain wholly in the wall's
    // direction.
    void nfrcWindow(Columns more = {})
    {
        node(4, 3, QStringLiteral("window"),
             {{"Type", QStringLiteral("50")}, {"Construction", QStringLiteral("Clear|2 Panes|N1")},
              {"shadedd", QStringLiteral("No Screen|Grass|None|Drapes|Light")}, {"shade", QStringLiteral("50")},
              {"Angle", 1}, {"windconstruction", QStringLiteral("medium")}, {"isNFRC", 1},
              {"NFRCuvalue", QStringLiteral("0.5")}, {"SHGC", QStringLiteral("0.6")}});
        set(4, more);
    }
    double col(const char* column) { return number(4, QString::fromLatin1(column)); }
};

// Full east gain is 30 x 0.6 x 0.6 / 0.87 = 12.41. With 50 percent behind shading at ISC 0.7 it
// falls to 12.41 x 0.85 = 10.55; the north gain, 15 x 0.8 x 0.6 / 0.87 = 8.28, falls to 7.03.
// Angle 0.5 takes half of each, 8.79, and conduction adds 0.5 x 20 = 10, giving 18.79. North alone
// gives 17.03. Both are stored rounded to two decimals.
TEST_F(WindowDataTest, CatalogueWorkedExample)
{
    catalogueWindow();
    const DBData out = GetDBData(ctx, state, QStringLiteral("n4"));
    EXPECT_DOUBLE_EQ(col("CLGHTMNorth"), 17.03);
    EXPECT_DOUBLE_EQ(col("CLGHTM"), 18.79);
    EXPECT_EQ(col("HTGuValue"), 0.5);
    EXPECT_EQ(col("HTGHTM"), 30);
    EXPECT_EQ(col("UValue"), 0.5);
    EXPECT_EQ(col("CProjAss"), 1);
    EXPECT_EQ(col("CScreen"), 1);
    EXPECT_EQ(col("CPSF"), 30);
    EXPECT_EQ(col("CPSFNorth"), 15);
    EXPECT_EQ(col("CShaded"), 1);
    EXPECT_EQ(col("CCLF"), 0.6);
    EXPECT_EQ(col("CCLFNorth"), 0.8);
    EXPECT_EQ(col("ISC"), 0.7);
    EXPECT_EQ(col("ForeRefl"), 1.1);
    EXPECT_EQ(col("SHGC"), 0.6);
    EXPECT_EQ(out.U, 0.5);
    EXPECT_EQ(out.HTM, 0);  // the catalogue path hands back no cooling multiplier
    // The lookup also leaves the window's construction weight in the shared state, beside what it
    // writes to the node.
    EXPECT_EQ(state.WindowConstWeight, QStringLiteral("medium"));
    EXPECT_EQ(errorBoxes(), 0);
}

// The cases move one input at a time around the worked example. North never depends on the angle,
// so it stays 17.03 through the first three; the shade percentage moves both multipliers.
TEST_F(WindowDataTest, CatalogueVariations)
{
    // For a window, angle is the share of the gain taken from its own direction, the rest coming
    // from north: 0.25 gives 0.25 x 10.55 + 0.75 x 7.03 + 10 = 17.91. A null counts as 1. With
    // shade 0 the full 12.41 comes through, hence 22.41; with 100, 12.41 x 0.7 + 10 = 18.69.
    // Blinds at 45 degrees let through about 0.82 of the gain instead of 0.7.
    const struct {
        const char* name;
        QVariant angle;
        const char* shade;
        const char* shadedd;
        const char* weight;
        double clghtm, north;
    } cases[] = {
        {"no sun screen", 1, "50", "No Screen|Grass|Drapes|Drapes|Light", "medium", 20.55, 17.03},
        {"quarter sun screen", 0.25, "50", "No Screen|Grass|Drapes|Drapes|Light", "medium", 17.91, 17.03},
        {"sun screen never stored", QVariant(), "50", "No Screen|Grass|Drapes|Drapes|Light", "medium", 20.55, 17.03},
        {"nothing behind shading", 1, "0", "No Screen|Grass|Drapes|Drapes|Light", "medium", 22.41, 18.28},
        {"everything behind shading", 1, "100", "No Screen|Grass|Drapes|Drapes|Light", "medium", 18.69, 15.79},
        {"blinds at 45 degrees", 1, "100", "No Screen|Grass|Blinds at 45 Deg.|Drapes|Light", "medium", 20.21, 16.81},
        {"no shade, medium weight", 1, "50", "No Screen|Grass|None|Drapes|Light", "medium", 20.55, 17.03},
        {"no shade, heavy weight", 1, "50", "No Screen|Grass|None|Drapes|Light", "heavy", 17.03, 17.03},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The node is built afresh for each case, so no multiplier stored by the case before can
        // satisfy the checks.
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node = 4"));
        catalogueWindow({{"Angle", c.angle}, {"shade", QString::fromLatin1(c.shade)},
                         {"shadedd", QString::fromLatin1(c.shadedd)}, {"windconstruction", QString::fromLatin1(c.weight)}});
        // The bare number is accepted as well as the "n4" form used elsewhere.
        GetDBData(ctx, state, QStringLiteral("4"));
        EXPECT_DOUBLE_EQ(col("CLGHTM"), c.clghtm);
        EXPECT_DOUBLE_EQ(col("CLGHTMNorth"), c.north);
    }
    // These read what the last case left: no inside shading and heavy weight, so the unshaded
    // heavy row with 0.4. East then equals north at 17.03 because 30 x 0.4 and 15 x 0.8 are both
    // 12.
    EXPECT_DOUBLE_EQ(col("CCLF"), 0.4);
    EXPECT_EQ(col("CShaded"), 0);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(WindowDataTest, CorrectionFactorAndNoCoolingTD)
{
    // The cooling difference stays 95 - 75 = 20; only the heating side moves, to 70 - 0.
    design(0, 95, 70, 75);  // HTD 70
    catalogueWindow({{"Construction", QStringLiteral("Vinyl|C9|Clear|2 Panes|Std")}});
    GetDBData(ctx, state, QStringLiteral("n4"));
    // The stored U-value is corrected, 0.5 x 0.9 = 0.45, but the heating multiplier is taken from
    // the uncorrected one: 0.5 x 70 = 35.
    EXPECT_DOUBLE_EQ(col("HTGuValue"), 0.45);
    EXPECT_EQ(col("HTGHTM"), 35);
    EXPECT_EQ(col("CProjAss"), 0.9);

    set(2, {{"Type", QStringLiteral("Heated, not Cooled Area")}});
    // In an area that is heated only, both cooling multipliers become 0, yet the solar factor and
    // the heating values are still stored.
    GetDBData(ctx, state, QStringLiteral("n4"));
    EXPECT_EQ(col("CLGHTM"), 0);
    EXPECT_EQ(col("CLGHTMNorth"), 0);
    EXPECT_DOUBLE_EQ(col("HTGuValue"), 0.45);
    EXPECT_EQ(col("CPSF"), 30);
}

TEST_F(WindowDataTest, ChosenByCatalogueNumber)
{
    // The number form lists Number, Number2, construction and correction; the lookup turns it into
    // the five-part description that the catalogue window normally stores.
    EXPECT_EQ(LookupWindowType(ctx, QStringLiteral("101|A|Std|C1")), QStringLiteral("Vinyl|C1|Clear|2 Panes|Std"));
    catalogueWindow({{"Construction", QStringLiteral("101|A|Std|C1")}, {"Angle", 1}});
    GetDBData(ctx, state, QStringLiteral("n4"));
    EXPECT_DOUBLE_EQ(col("CLGHTM"), 20.55);

    // A number the catalogue lacks cannot be rated: the multipliers left as they were, the
    // window stored uncomputed, and why handed back for its calculation to tell.
    set(4, {{"Construction", QStringLiteral("999|A|Std|C1")}, {"CLGHTM", 9}});
    // The 9 put into CLGHTM beforehand is a marker: finding it again shows that the multiplier was
    // not touched, which a plain 0 could not prove.
    EXPECT_EQ(GetDBData(ctx, state, QStringLiteral("n4")).problems,
              QStringList{QStringLiteral("the reference tables hold no row for windows for catalogue number 999|A|Std|C1")});
    EXPECT_EQ(col("CLGHTM"), 9);
    EXPECT_TRUE(uncomputed(4));
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
}

// A corrected catalogue window stores as its U-value the corrected one, which its heating
// load is taken with and its editor saves: the reports print the same whichever wrote last.
TEST_F(WindowDataTest, ACorrectedCatalogueWindowKeepsItsCorrectedUValue)
{
    catalogueWindow({{"Type", QStringLiteral("2")}, {"Construction", QStringLiteral("Wood|C9|Tinted|3 Panes|Std")}});
    // The ISC table has no row for tinted glass, so this test reads only the U-values and the
    // heating multiplier. The stored U is 0.3 x 0.9 = 0.27, while the returned one stays 0.3.
    const DBData out = GetDBData(ctx, state, QStringLiteral("n4"));
    EXPECT_DOUBLE_EQ(col("HTGuValue"), 0.27);
    EXPECT_DOUBLE_EQ(col("UValue"), 0.27);
    EXPECT_EQ(col("HTGHTM"), 18);  // the uncorrected 0.3 x 60
    EXPECT_EQ(out.U, 0.3);
}

// A reference row missing on the way leaves the window uncomputed, whatever the lookup could
// still store: each is handed back, and nothing is told or logged until the window's own
// calculation says it.
TEST_F(WindowDataTest, MissingReferenceRowsLeaveTheWindowUncomputed)
{
    catalogueWindow({{"Construction", QStringLiteral("Vinyl|C5|Clear|2 Panes|Std")}});
    // Without a correction factor there is neither a heating nor a cooling result, so every column
    // checked below reads 0.
    EXPECT_EQ(GetDBData(ctx, state, QStringLiteral("n4")).problems,
              QStringList{QStringLiteral("the reference tables hold no row for WindowCorrection type \"C5\"")});
    for (const char* column : {"HTGuValue", "HTGHTM", "UValue", "CProjAss", "CLGHTM", "CLGHTMNorth"})
        EXPECT_EQ(col(column), 0) << column;
    EXPECT_TRUE(uncomputed(4));

    set(4, {{"Construction", QStringLiteral("Vinyl|C1|Clear|2 Panes|Std")},
            {"shadedd", QStringLiteral("Screen 80|Grass|Drapes|Drapes|Light")}});
    EXPECT_EQ(GetDBData(ctx, state, QStringLiteral("n4")).problems,
              QStringList{QStringLiteral("the reference tables hold no row for WindowScreens screen \"Screen 80\"")});
    // The screen factor enters only the cooling side: CLGHTM is 0 while the U-value from the
    // restored C1 choice is stored as usual.
    EXPECT_EQ(col("CLGHTM"), 0);
    EXPECT_EQ(col("HTGuValue"), 0.5);
    EXPECT_TRUE(uncomputed(4));
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
    EXPECT_EQ(errorLog(), QString());
}

// Shading must have all five parts, with the inside shading filled in. An empty third part, an
// empty text and a text cut off after three parts each end the lookup before it stores anything,
// so the marker 9 stays. A window with no Type is left alone in the same way and isn't marked
// uncomputed; one whose Type names a lost catalogue row is.
TEST_F(WindowDataTest, IncompleteChoicesStoreNothing)
{
    for (const char* shading : {"No Screen|Grass||Drapes|Light", "", "No Screen|Grass|Drapes"}) {
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node = 4"));
        catalogueWindow({{"shadedd", QString::fromLatin1(shading)}, {"CLGHTM", 9}});
        GetDBData(ctx, state, QStringLiteral("n4"));
        EXPECT_EQ(col("CLGHTM"), 9) << shading;
    }
    set(4, {{"shadedd", QStringLiteral("No Screen|Grass|Drapes|Drapes|Light")}, {"Type", QVariant()}});
    GetDBData(ctx, state, QStringLiteral("n4"));
    EXPECT_EQ(col("CLGHTM"), 9);
    EXPECT_FALSE(uncomputed(4));
    // A construction the catalogue no longer has: only the U-value is cleared, and no load may
    // come from what is left.
    set(4, {{"Type", QStringLiteral("77")}, {"UValue", 9}});
    EXPECT_EQ(GetDBData(ctx, state, QStringLiteral("n4")).problems,
              QStringList{QStringLiteral("the reference tables hold no row for windows ID 77")});
    EXPECT_EQ(col("UValue"), 0);
    EXPECT_EQ(col("CLGHTM"), 9);
    EXPECT_TRUE(uncomputed(4));
    EXPECT_EQ(ui.shown.size(), 0u);
}

// The ratings equal those of catalogue window 1, so the result must match the "no sun screen"
// case, 20.55 and 17.03. Unlike the catalogue path, this one also hands the cooling multiplier
// back in out.HTM.
TEST_F(WindowDataTest, NfrcWindowUsesItsOwnRatings)
{
    // Type 50 names a rating row, not a catalogue window.
    nfrcWindow();
    const DBData out = GetDBData(ctx, state, QStringLiteral("n4"));
    EXPECT_DOUBLE_EQ(col("CLGHTM"), 20.55);
    EXPECT_DOUBLE_EQ(col("CLGHTMNorth"), 17.03);
    EXPECT_DOUBLE_EQ(out.HTM, 20.55);
    EXPECT_EQ(col("HTGuValue"), 0.5);
    EXPECT_EQ(col("HTGHTM"), 30);
    EXPECT_EQ(col("UValue"), 0.5);
    EXPECT_EQ(col("CCLF"), 0.6);
    EXPECT_EQ(col("CShaded"), 0);
    // Compared as text because the rating was entered as text and must stay exactly as typed.
    EXPECT_EQ(value(4, QStringLiteral("SHGC")).toString(), QStringLiteral("0.6"));

    // Its cooling load factors follow the design hour and the construction weight too.
    set(4, {{"windconstruction", QStringLiteral("heavy")}});
    // With no inside shading the weight picks the row: heavy gives 0.4 where medium gave 0.6.
    GetDBData(ctx, state, QStringLiteral("n4"));
    EXPECT_EQ(col("CCLF"), 0.4);
    set(4, {{"windconstruction", QStringLiteral("medium")}, {"shadedd", QStringLiteral("No Screen|Grass|Drapes|Drapes|Light")}});
    GetDBData(ctx, state, QStringLiteral("n4"));
    EXPECT_EQ(col("CCLF"), 0.6);
    EXPECT_EQ(col("CShaded"), 1);

    // An empty rating box counts as NFRC-rated; the correction scales U and the HTMs.
    set(4, {{"isNFRC", QVariant()}, {"Construction", QStringLiteral("Clear|2 Panes|N9")}});
    GetDBData(ctx, state, QStringLiteral("n4"));
    EXPECT_DOUBLE_EQ(col("HTGuValue"), 0.45);
    // The heating multiplier still comes from the rating before correction, 0.5 x 60 = 30, while
    // the stored U-value is 0.5 x 0.9 = 0.45.
    EXPECT_EQ(col("HTGHTM"), 30);
    EXPECT_EQ(errorBoxes(), 0);

    // No correction row: K is 0, the rating's U-value stays and the window is uncomputed.
    set(4, {{"Construction", QStringLiteral("Clear|2 Panes|N5")}});
    EXPECT_EQ(GetDBData(ctx, state, QStringLiteral("n4")).problems,
              QStringList{QStringLiteral("the reference tables hold no row for WindowNFRCCorrection type \"N5\"")});
    EXPECT_EQ(col("HTGuValue"), 0);
    EXPECT_EQ(col("UValue"), 0.5);
    EXPECT_EQ(col("CLGHTM"), 0);
    EXPECT_TRUE(uncomputed(4));
}

// LoadMonth 1 switches the east solar factor from 30 to the October table's 40.
TEST_F(WindowDataTest, OctoberReadsOctoberSolarFactors)
{
    reference(QStringLiteral("AEDTempGrainsOct"), QStringLiteral("YrlyRange;OTA;OGA\n85;0;0"));
    loadTables();
    set(1, {{"LoadMonth", 1}});
    catalogueWindow();
    GetDBData(ctx, state, QStringLiteral("n4"));
    EXPECT_EQ(col("CPSF"), 40);
}

// A skylight under ceiling 5 at 15:00 in July: CTD 20, HTD 60.
class SkylightDataTest : public ElementFixture {
protected:
    void SetUp() override
    {
        ElementFixture::SetUp();
        julyAfternoon();
        node(5, 2, QStringLiteral("ceiling"));
        reference(QStringLiteral("skylightcurbs"), QStringLiteral("areaopening;curbheight;curbsize\n4;4;S\n8;4;M\n56;4;XL"));
        // The rows differ only in curb size and U-value, so the U-value a test reads back tells
        // which curb size was chosen.
        reference(QStringLiteral("skylights"),
                  QStringLiteral("ID;Number;Number2;Panel Type;Glass;Panes;Construction;curb;Curb Construction;UValue;SHGC\n"
                                 "1;201;B;Dome;Clear;2;Std;S;Wood;0.4;0.7\n"
                                 "2;201;B;Dome;Clear;2;Std;M;Wood;0.5;0.7\n"
                                 "3;201;B;Dome;Clear;2;Std;XL;Wood;0.6;0.7"));
        // Three decimals on purpose: the value is rounded to 0.46 before use, which the curb case
        // in the U-value test relies on.
        reference(QStringLiteral("SkylightCurbValues"), QStringLiteral("Item;Value\nWood;0.456"));
        reference(QStringLiteral("SkylightAR"), QStringLiteral("Item;Value\nM Curb;0.25"));
        reference(QStringLiteral("SkylightShaftValues"), QStringLiteral("Item;Value\nMetal;0.3"));
        // The western columns hold 0.9, unlike any eastern one, so reading them by mistake would
        // show: a south-west skylight would give 40 x 0.9 = 36 instead of 16.
        reference(QStringLiteral("ClgCLFavg"), QStringLiteral("shade;time;Construction;n;ne;e;se;s;sw;w;nw;Horiz\n"
                                                              "No;15;medium;0.1;0.2;0.3;0.4;0.5;0.9;0.9;0.9;0.6"));
        reference(QStringLiteral("ClgPSF"), QStringLiteral("Latitude;N;NE;E;SE;S;Horiz\n44;10;20;30;40;50;100"));
        // Only Horiz differs from July, 200 against 100, so the month shows in the flat share of
        // the gain.
        reference(QStringLiteral("ClgPSFOct"), QStringLiteral("Latitude;N;NE;E;SE;S;Horiz\n44;10;20;30;40;50;200"));
    }
    // An NFRC skylight with no curb or shaft to add, so U and SHGC are as given.
    void bareSkylight(Columns more = {})
    {
        // A U-value of 0 removes conduction, and SHGC 0.87 makes the glass factor 0.87 / 0.87 = 1,
        // so the cooling multiplier is simply solar factor times load factor. Angle is a tilt in
        // degrees here, not a share as for a window.
        node(6, 5, QStringLiteral("skylight"),
             {{"windconstruction", QStringLiteral("medium")}, {"Direction", 0}, {"Width", 2}, {"Height", 2},
              {"Angle", 0}, {"CurbHeight", 4}, {"isNFRC", 1}, {"NFRCuvalue", QStringLiteral("0")},
              {"SHGC", QStringLiteral("0.87")}, {"skycurbconst", QStringLiteral("Specify R-Value")}, {"skycurbrvalue", 0},
              {"skyknownsa", 1}, {"skycurbsa", 0}, {"skyhaslight", 0}, {"SkylightConst", QString()}});
        set(6, more);
    }
    double col(const char* column) { return number(6, QString::fromLatin1(column)); }
    // With these inputs the skylight cannot be rated: its multipliers are kept, it is stored
    // uncomputed, and why is handed back for its calculation to tell.
    void expectKeptAndTold(Columns inputs)
    {
        set(6, inputs);
        set(6, {{"HTGuValue", 9}, {"reCalculate", 0}, {"HeatLoad", 5}});
        EXPECT_FALSE(GetDBData(ctx, state, QStringLiteral("n6")).problems.isEmpty());
        EXPECT_EQ(col("HTGuValue"), 9);
        EXPECT_TRUE(uncomputed(6));
        EXPECT_EQ(errorBoxes(), 0);
    }
};

// The opening area picks the curb size, and the size picks the catalogue row. An area of 9 takes
// the 8 row, M, so U is 0.5; 80 and 63 lie past the largest entry and take XL, 0.6; 2 and 0.25 lie
// below the smallest and take S, 0.4.
TEST_F(SkylightDataTest, CatalogueCurbByOpeningArea)
{
    const struct {
        double width, height, u;
    } cases[] = {{3, 3, 0.5}, {1, 2, 0.4}, {10, 8, 0.6}, {7, 9, 0.6}, {0.5, 0.5, 0.4}};
    for (const auto& c : cases) {
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node = 6"));
        bareSkylight({{"isNFRC", 0}, {"DDIndex", 0}, {"Construction", QStringLiteral("Dome|Clear|2|Std|Wood")},
                      {"Width", c.width}, {"Height", c.height}});
        GetDBData(ctx, state, QStringLiteral("n6"));
        EXPECT_EQ(col("HTGuValue"), c.u) << c.width << "x" << c.height;
        EXPECT_EQ(col("SHGC"), 0.7);
    }
    // Chosen by number: Number|Number2|Curb Construction.
    set(6, {{"DDIndex", 1}, {"Construction", QStringLiteral("201|B|Wood")}, {"Width", 3}, {"Height", 3}});
    GetDBData(ctx, state, QStringLiteral("n6"));
    EXPECT_EQ(col("HTGuValue"), 0.5);
    EXPECT_EQ(col("HTGHTM"), 30);
    EXPECT_EQ(errorBoxes(), 0);

    // No catalogue row for the choice.
    expectKeptAndTold({{"CurbHeight", 12}});
}

// A flat skylight takes only the Horiz share, 100 x 0.6 = 60; at 90 degrees it takes only its
// direction's, such as 30 x 0.3 = 9 for east. Directions 5, 6 and 7 use the south-east, east and
// north-east columns, so 5 gives 40 x 0.4 = 16, the same as 3.
TEST_F(SkylightDataTest, SolarGainSplitsByTiltAndFoldsWestToEast)
{
    const struct {
        int direction;
        double angle, htm;
    } cases[] = {{0, 0, 60},   {0, 90, 1},  {2, 90, 9},  {3, 90, 16}, {4, 90, 25},
                 {5, 90, 16}, {6, 90, 9}, {7, 90, 4}, {1, 90, 4}};
    for (const auto& c : cases) {
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node = 6"));
        bareSkylight({{"Direction", c.direction}, {"Angle", c.angle}});
        const DBData out = GetDBData(ctx, state, QStringLiteral("n6"));
        EXPECT_NEAR(col("CLGHTM"), c.htm, 1e-9) << c.direction << " at " << c.angle;
        EXPECT_NEAR(out.HTM, c.htm, 1e-9);
    }
    EXPECT_EQ(state.SkylightConstWeight, QStringLiteral("medium"));
}

// Curb and shaft each add their area over the opening area, divided by R or times a table U. The
// known curb gives 12 / 6 / 2 = 1. From the tables, opening 9 means size M, with ratio 0.25. A
// shaft of height 2 on a 2 x 2 opening has 8 x 2 = 16 of wall, ratio 4, so R 4 adds 1 and Metal
// adds 1.2. With height 0 the shaft adds nothing, and its unknown construction does no harm.
TEST_F(SkylightDataTest, NfrcUValueAddsCurbAndShaft)
{
    const struct {
        const char* name;
        Columns columns;
        double u;
    } cases[] = {
        {"curb by R-value and known area, no shaft", {{"NFRCuvalue", QStringLiteral("0.5")}, {"skycurbrvalue", 2},
                                                       {"Width", 2}, {"Height", 3}, {"skycurbsa", 12}},
         1.5},
        {"curb from the tables", {{"NFRCuvalue", QStringLiteral("0.5")}, {"skycurbconst", QStringLiteral("Wood")},
                                  {"skyknownsa", 0}, {"Width", 3}, {"Height", 3}},
         0.5 + 0.25 * 0.46},
        {"shaft by R-value", {{"NFRCuvalue", QStringLiteral("0.5")}, {"skyhaslight", 1}, {"skylightheight", 2},
                              {"SkylightConst", QStringLiteral("Specify R-Value")}, {"skylightrvalue", 4}},
         1.5},
        {"shaft from the table", {{"NFRCuvalue", QStringLiteral("0.5")}, {"skyhaslight", 1}, {"skylightheight", 2},
                                  {"SkylightConst", QStringLiteral("Metal")}},
         0.5 + 4 * 0.3},
        {"shaft without height", {{"NFRCuvalue", QStringLiteral("0.5")}, {"skyhaslight", 1}, {"skylightheight", 0},
                                  {"SkylightConst", QStringLiteral("Unknown")}},
         0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node = 6"));
        bareSkylight(c.columns);
        GetDBData(ctx, state, QStringLiteral("n6"));
        EXPECT_NEAR(col("HTGuValue"), c.u, 1e-9);
        EXPECT_NEAR(col("UValue"), c.u, 1e-9);
        EXPECT_EQ(value(6, QStringLiteral("SHGC")).toString(), QStringLiteral("0.87"));
    }
    EXPECT_EQ(errorBoxes(), 0);

    // A shaft whose construction the table lacks.
    expectKeptAndTold({{"skylightheight", 2}});
}

TEST_F(SkylightDataTest, CoolingHTMFromSolarAndConduction)
{
    // Roof share 100 x 1, SHGC 0.87, U 0.5, CTD 20: 100 + 35 x 0.5.
    reference(QStringLiteral("ClgCLFavg"), QStringLiteral("shade;time;Construction;n;ne;e;se;s;sw;w;nw;Horiz\n"
                                                          "No;15;heavy;0;0;0;0;0;0;0;0;1"));
    bareSkylight({{"windconstruction", QStringLiteral("heavy")}, {"NFRCuvalue", QStringLiteral("0.5")}});
    GetDBData(ctx, state, QStringLiteral("n6"));
    EXPECT_DOUBLE_EQ(col("CLGHTM"), 117.5);
    EXPECT_EQ(col("HTGHTM"), 30);

    reference(QStringLiteral("AEDTempGrainsOct"), QStringLiteral("YrlyRange;OTA;OGA\n85;0;0"));
    loadTables();
    set(1, {{"LoadMonth", 1}});
    GetDBData(ctx, state, QStringLiteral("n6"));
    // The flat solar share doubles to 200 x 1, while conduction stays at 35 x 0.5 = 17.5.
    EXPECT_DOUBLE_EQ(col("CLGHTM"), 217.5);

    set(2, {{"Type", QStringLiteral("Heated, not Cooled Area")}});
    // Only cooling drops to 0 in a heated-only area; the U-value and the heating multiplier, 0.5 x
    // 60 = 30, are stored as before.
    GetDBData(ctx, state, QStringLiteral("n6"));
    EXPECT_EQ(col("CLGHTM"), 0);
    EXPECT_EQ(col("HTGuValue"), 0.5);
    EXPECT_EQ(col("HTGHTM"), 30);
    EXPECT_EQ(col("UValue"), 0.5);
}

}  // namespace
