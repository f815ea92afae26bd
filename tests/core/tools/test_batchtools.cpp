/*
 * Drives the batch change and rotation windows without a real screen and checks what they leave
 * behind in the working job. Each test builds on one small room with two windows, a wall and a
 * skylight, sets the public fields a user would set, runs the matching click handler and then
 * Apply. Results are read back from the Nodes table, the tree captions and the recorders for
 * messages, shell calls and load calculations. The handlers act on fields already set, so a tab or
 * option is assigned before its click method runs, and Form_Load comes first.
 */
#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include "calc/elements/ElementLoadServices.h"
#include "store/Databases.h"
#include "job/ItemTree.h"
#include "tools/BatchChange.h"
#include "tools/Rotate.h"
#include "job/TreeFixture.h"

using namespace ombrelta;
using namespace ombrelta::tools;
using ombrelta::store::MsgAnswer;

namespace {

// A room with a wall n6 holding windows n7 and n10, a ceiling n8 with a skylight n9.
class BatchToolsTest : public ombrelta::testing::TreeFixture {
protected:
    void SetUp() override
    {
        // The base fixture must be ready first, because the lines below already use its tree and
        // databases.
        TreeFixture::SetUp();
        addRoomParts(true);
        // The second window matters: with n7 and n10 the tests can tell a pass that handles every
        // window from one that stops at the first, and can make a pass fail between the two.
        ASSERT_TRUE(on(QStringLiteral("n6"), store::AddWindow));
        ASSERT_TRUE(tree().contains(QStringLiteral("n10")));
        // Building the room may leave recalculation flags set, so they are zeroed here; otherwise
        // flagged() could not tell what Apply itself marked.
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate=0 WHERE job='working'"));
        set(QStringLiteral("n6"), QStringLiteral("Direction"), 0);
        set(QStringLiteral("n6"), QStringLiteral("Name"), QStringLiteral("Back"));
        set(QStringLiteral("n9"), QStringLiteral("Direction"), 2);
        // Old wall names go first, so exactly one row per direction index remains and a lookup
        // cannot hit a leftover.
        ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings WHERE Option='Wallnames'"));
        // Eight directions, 0 to 7, in steps of 45 degrees. Index 0 gets Side0 and index 7 gets
        // Side7, while index 3 gets no text, which covers a direction without a prefix. Index is
        // an SQL keyword, hence the quoted column name.
        for (int i = 0; i < 8; ++i) {
            ctx.DbSettings.exec(QStringLiteral("INSERT INTO settings (Form, Option, \"Index\", value1) VALUES "
                                               "('frmSetup', 'Wallnames', ?, ?)"),
                                {QString::number(i), i == 3 ? QString() : QStringLiteral("Side%1").arg(i)});
        }
        // Last on purpose: tests compare whole message lists and expect empty call lists, so
        // nothing recorded during setup may remain.
        clearRecords();
    }

    // Counts the rows of the working job marked for recalculation. A NULL reCalculate is not
    // counted, since NULL<>0 is not true in SQL.
    int flagged()
    {
        return ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job='working' AND reCalculate<>0"))
            .toInt();
    }
    // Returns the message texts in the order shown, so a test can compare the whole dialogue at
    // once, including that nothing extra appeared.
    QStringList shownTexts() const
    {
        QStringList list;
        for (const auto& s : ui.shown)
            list << s.text;
        return list;
    }
};

// Adds nothing to the shared room; it gives the batch change tests a suite name of their own.
class BatchChangeTest : public BatchToolsTest {};
class RotateTest : public BatchToolsTest {
protected:
    // Applies one rotation, answering Yes.
    void rotate(int dir, int amount)
    {
        // A fresh window for each turn, so no option carries over from the one before. The amount
        // is a zero-based index of 45 degree steps: 0 turns by one step, 1 by two and 3 by four.
        // dir 0 is clockwise and 1 counterclockwise.
        RotateWindow w(ctx);
        w.Form_Load();
        w.optDir = dir;
        w.optAmount = amount;
        w.optAmount_Click();
        w.Apply();
    }
    // Reads the stored direction as a number. Text such as "horiz" would come out as 0, the same
    // as north, so a test for such an item must compare the text instead.
    int direction(const QString& key) { return value(key, QStringLiteral("Direction")).toInt(); }
};

}  // namespace

// The room has no door, so this separates the work done per item from the work done for the whole
// job: the question, the closing message, the customer node and the flags appear even when no item
// is rewritten.
TEST_F(BatchChangeTest, AKindWithoutItemsStillOpensTheCustomerAndFlagsEverything)
{
    BatchChangeWindow w(ctx);
    w.Form_Load();
    w.selectedTab = 4;  // Doors
    w.TabStrip1_Click();
    w.Apply({QStringLiteral("3"), QStringLiteral("Wood|Solid|None")});
    EXPECT_EQ(shownTexts(), texts({"This process will update all doors. Are you sure you wish to continue?", "Done!"}));
    EXPECT_EQ(std::count(shell.calls.begin(), shell.calls.end(), QStringLiteral("NodeClick custinfo")), 2);
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("custinfo"));
    EXPECT_EQ(flagged(), rowCount() - 1);  // everything below the root
    EXPECT_TRUE(loads.calls.empty());
}

// Runs three tabs in turn over the same rows. The blocks depend on their order: the second checks
// that the shading written by the first is still there.
TEST_F(BatchChangeTest, EachTabWritesOnlyItsOwnFields)
{
    // Both windows start with recognisable old values, so a column that the shading tab should
    // leave alone shows up if it is overwritten.
    for (const QString& key : {QStringLiteral("n7"), QStringLiteral("n10")}) {
        set(key, QStringLiteral("Type"), QStringLiteral("5"));
        set(key, QStringLiteral("Construction"), QStringLiteral("old|path"));
        set(key, QStringLiteral("isNFRC"), 1);
        set(key, QStringLiteral("shadedd"), QStringLiteral("old|shade"));
    }
    {
        SCOPED_TRACE("Window Shading");
        BatchChangeWindow w(ctx);
        w.Form_Load();
        w.selectedTab = 3;
        w.TabStrip1_Click();
        EXPECT_EQ(w.ddTablename, QStringLiteral("windowsdd2"));
        w.Apply({QStringLiteral("40"), QStringLiteral("None|Clear|None|None|None")});
        for (const QString& key : {QStringLiteral("n7"), QStringLiteral("n10")}) {
            EXPECT_EQ(value(key, QStringLiteral("shadedd")).toString(), QStringLiteral("None|Clear|None|None|None"));
            EXPECT_EQ(value(key, QStringLiteral("Type")).toString(), QStringLiteral("5"));
            EXPECT_EQ(value(key, QStringLiteral("Construction")).toString(), QStringLiteral("old|path"));
            EXPECT_EQ(value(key, QStringLiteral("isNFRC")).toInt(), 1);
        }
        // The exact order is checked: for each window its data is fetched before its load is
        // calculated, and n7 is finished before n10 starts.
        EXPECT_EQ(loads.calls, (std::vector<QString>{QStringLiteral("GetDBData n7"), QStringLiteral("CalcElementLoad n7"),
                                                    QStringLiteral("GetDBData n10"), QStringLiteral("CalcElementLoad n10")}));
    }
    {
        SCOPED_TRACE("Window Types with NFRC ratings");
        loads.calls.clear();
        BatchChangeWindow w(ctx);
        w.Form_Load();
        w.selectedTab = 2;
        w.TabStrip1_Click();
        w.chkNFRC = true;
        w.chkNFRC_Click();
        EXPECT_EQ(w.ddTypefields, QStringLiteral("Glass|Panes|Correction"));
        // The order is U-value, SHGC, Q15. The U-value 0.32 is then expected in two columns,
        // NFRCuvalue and HTGuValue.
        w.fpdsinput = {0.32, 0.25, 0.1};
        w.Apply({QStringLiteral("17"), QStringLiteral("Clear|Double|None")});
        EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("Type")).toString(), QStringLiteral("17"));
        EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("Construction")).toString(), QStringLiteral("Clear|Double|None"));
        EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("isNFRC")).toInt(), 1);
        EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("NFRCuvalue")).toString(), QStringLiteral("0.32"));
        EXPECT_DOUBLE_EQ(value(QStringLiteral("n7"), QStringLiteral("HTGuValue")).toDouble(), 0.32);
        EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("SHGC")).toString(), QStringLiteral("0.25"));
        EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("Q15")).toString(), QStringLiteral("0.1"));
        EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("shadedd")).toString(), QStringLiteral("None|Clear|None|None|None"));
        // Two windows with two calls each, GetDBData and CalcElementLoad, make four.
        EXPECT_EQ(loads.calls.size(), 4u);
    }
    {
        SCOPED_TRACE("Walls, one with an empty cooling multiplier");
        loads.calls.clear();
        set(QStringLiteral("n6"), QStringLiteral("CLGHTM"), QStringLiteral(""));  // empty text, not Null
        BatchChangeWindow w(ctx);
        w.Form_Load();
        // No tab is selected here, so Apply works on the tab the window opens with, which is the
        // walls. A wall needs only CalcElementLoad, and its isNFRC column stays NULL.
        w.Apply({QStringLiteral("2"), QStringLiteral("Frame|None")});
        EXPECT_EQ(value(QStringLiteral("n6"), QStringLiteral("Type")).toString(), QStringLiteral("2"));
        EXPECT_TRUE(value(QStringLiteral("n6"), QStringLiteral("isNFRC")).isNull());
        EXPECT_EQ(loads.calls, std::vector<QString>{QStringLiteral("CalcElementLoad n6")});
    }
}

// Window Types without the NFRC box: the windows are not rated and carry no ratings, so their
// editor's NFRC boxes show nothing; and the pass, running behind the customer editor, writes
// none of its items' loads into the current item boxes.
TEST_F(BatchChangeTest, UnratedWindowsCarryNoRatingsAndTheCurrentItemBoxesAreLeftAlone)
{
    store::RebuildBindata(ctx);
    ombrelta::calc::elements::ElementLoadServices services(ctx);
    services.LoadTables();
    // The real load services take over here, because only a real calculation could write into the
    // current item boxes that are checked below.
    ctx.setLoadServices(&services);
    for (const QString& key : {QStringLiteral("n7"), QStringLiteral("n10")}) {
        set(key, QStringLiteral("Width"), 3);
        set(key, QStringLiteral("Height"), 4);
        set(key, QStringLiteral("NFRCuvalue"), QStringLiteral("0.3"));
    }
    // Takes an ID from the table itself, so the real calculation finds a matching window row.
    const QString windowType =
        ctx.DbCommTables.scalar(QStringLiteral("SELECT ID FROM windows ORDER BY ID LIMIT 1")).toString();
    BatchChangeWindow w(ctx);
    w.Form_Load();
    w.selectedTab = 2;
    w.TabStrip1_Click();
    // Emptied just before Apply, so whatever it holds afterwards was written by the pass.
    ui.currentLoads.clear();
    w.Apply({windowType, QStringLiteral("Fixed|Flat|Double|2|Wood")});
    // services is a local object while ctx belongs to the fixture and outlives it, so the pointer
    // is removed before it can dangle.
    ctx.setLoadServices(nullptr);
    for (const QString& key : {QStringLiteral("n7"), QStringLiteral("n10")}) {
        SCOPED_TRACE(key);
        // The old U-value 0.3 set above must be gone too: an unrated window ends with isNFRC 0 and
        // three empty rating columns.
        EXPECT_EQ(value(key, QStringLiteral("isNFRC")).toInt(), 0);
        for (const char* column : {"NFRCuvalue", "SHGC", "Q15"})
            EXPECT_EQ(value(key, QString::fromLatin1(column)).toString(), QString()) << column;
    }
    EXPECT_EQ(ui.lastText(), QStringLiteral("Done!"));
    EXPECT_TRUE(ui.currentLoads.empty());
    EXPECT_FALSE(ctx.RecalcAllFlag);
}

// The load lookups read an item's path in the columns of the mode it is stored in: an item
// chosen by number in its editor gets the row's number path, one chosen by type its type path,
// whichever mode the batch choice was made in; rated windows are always stored by type.
TEST_F(BatchChangeTest, EachItemGetsThePathOfItsOwnSelectionMode)
{
    set(QStringLiteral("n7"), QStringLiteral("DDIndex"), 1);
    set(QStringLiteral("n10"), QStringLiteral("DDIndex"), 0);
    // The members are the row ID, the path by type, the path by number and the list of parts still
    // to be chosen. The last is empty, so the choice counts as complete.
    const ombrelta::shell::DrillDownChoice choice{QStringLiteral("155"), QStringLiteral("Fixed|Bay Window|Low-E|2 Panes|Wood"),
                                                  QStringLiteral("7|B|Wood|Bay Window"), {}};
    struct Case {
        bool nfrc;
        const char* n7;
        const char* n10;
    };
    const Case cases[] = {
        {false, "7|B|Wood|Bay Window", "Fixed|Bay Window|Low-E|2 Panes|Wood"},
        {true, "Fixed|Bay Window|Low-E|2 Panes|Wood", "Fixed|Bay Window|Low-E|2 Panes|Wood"},
    };
    // The first pass must leave n7 in number mode, since the second pass starts from it. The
    // changed path of n7 in the second case then comes from the rating alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nfrc);
        BatchChangeWindow w(ctx);
        w.Form_Load();
        w.selectedTab = 2;
        w.TabStrip1_Click();
        w.chkNFRC = c.nfrc;
        w.chkNFRC_Click();
        if (c.nfrc)
            w.fpdsinput = {0.3, 0.6, 0};
        w.Apply(choice);
        EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("Construction")).toString(), QLatin1String(c.n7));
        EXPECT_EQ(value(QStringLiteral("n10"), QStringLiteral("Construction")).toString(), QLatin1String(c.n10));
        EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("Type")).toString(), QStringLiteral("155"));
        // Being rated changes which path is stored but not the mode: n7 keeps DDIndex 1 after both
        // passes.
        EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("DDIndex")).toInt(), 1);
    }
}

// Two separate reasons to refuse. Both must stop Apply before it touches the shell, so the
// customer node is not even opened.
TEST_F(BatchChangeTest, AnIncompleteChoiceOrAPendingEntryIsRefusedAndNothingChanges)
{
    set(QStringLiteral("n6"), QStringLiteral("Type"), QStringLiteral("5"));
    BatchChangeWindow w(ctx);
    w.Form_Load();
    // The fourth member names the parts not yet chosen. Three names are joined with a comma and a
    // final "and" in the message.
    w.Apply({QString(), QString(), QString(), {QStringLiteral("Brd Ins"), QStringLiteral("Block Core"), QStringLiteral("Depth")}});
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].icon, store::MsgIcon::Exclamation);
    EXPECT_EQ(ui.shown[0].text,
              QStringLiteral("The selection is not complete: please choose the Brd Ins, the Block Core and the Depth before "
                             "clicking Apply."));
    EXPECT_TRUE(shell.calls.empty());

    ui.shown.clear();
    ctx.RequiredEntryFlag = true;
    ctx.RequiredEntryMessage = QStringLiteral("You must choose a direction for this wall.");
    // This choice is complete, so only the pending entry can stop it. Had it gone through, the
    // wall would hold type 2 instead of 5.
    w.Apply({QStringLiteral("2"), QStringLiteral("Frame|None")});
    EXPECT_EQ(ui.lastText(), QStringLiteral("You must choose a direction for this wall."));
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_EQ(value(QStringLiteral("n6"), QStringLiteral("Type")).toString(), QStringLiteral("5"));
    EXPECT_EQ(flagged(), 0);
}

// The NFRC ratings every window or skylight would take are judged as their editors judge them,
// on both tabs alike: a U-value or SHGC not given (0, as the boxes start) is asked for, one
// outside what it can be is refused naming its box, and nothing is written.
TEST_F(BatchChangeTest, RatingsOutsideWhatTheyCanBeAreRefusedAndNothingChanges)
{
    // The placeholder takes the names of the missing boxes, joined by "and" when both are missing.
    const QString missing = QStringLiteral("The NFRC ratings are not complete: please enter %1 before clicking Apply.");
    const struct {
        int tab;
        std::array<double, 3> ratings;
        QString message;
    } cases[] = {
        {2, {-0.3, 0.6, 0.1}, QStringLiteral("The NFRC U-Value must be greater than 0.")},
        {2, {0.3, 1.5, 0.1}, QStringLiteral("The NFRC SHGC must be greater than 0 and at most 1.")},
        {2, {0.3, 0.6, -1}, QStringLiteral("The NFRC Q15 cannot be below 0. Please enter 0 or more.")},
        {2, {0, 0.6, 0}, missing.arg(QStringLiteral("the NFRC U-Value"))},
        {2, {0.3, 0, 0.1}, missing.arg(QStringLiteral("the NFRC SHGC"))},
        {2, {0, 0, 0}, missing.arg(QStringLiteral("the NFRC U-Value and the NFRC SHGC"))},
        {6, {0.5, -0.6, 0}, QStringLiteral("The NFRC SHGC must be greater than 0 and at most 1.")},
        {6, {0, 0.6, 0}, missing.arg(QStringLiteral("the NFRC U-Value"))},
        // A Q15 the skylights do not offer is not judged.
        {6, {0.5, 0.6, -1}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // An empty message means the ratings are accepted. This case asks the check directly, with
        // false for a Q15 that is not offered; the same -1 is refused on the window tab above.
        if (c.message.isEmpty()) {
            EXPECT_EQ(NfrcRatingsRefusal(c.ratings, false), QString());
            continue;
        }
        ui.shown.clear();
        BatchChangeWindow w(ctx);
        w.Form_Load();
        w.selectedTab = c.tab;
        w.TabStrip1_Click();
        w.chkNFRC = true;
        w.chkNFRC_Click();
        w.fpdsinput = c.ratings;
        // Both ratings are read before Apply and compared afterwards, so the test holds whatever
        // the columns contained at the start.
        const QVariant windowRating = value(QStringLiteral("n7"), QStringLiteral("NFRCuvalue"));
        const QVariant skylightRating = value(QStringLiteral("n9"), QStringLiteral("SHGC"));
        w.Apply({QStringLiteral("17"), QStringLiteral("Clear|Double|None")});
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.lastText(), c.message);
        EXPECT_TRUE(shell.calls.empty());
        EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("NFRCuvalue")), windowRating);
        EXPECT_EQ(value(QStringLiteral("n9"), QStringLiteral("SHGC")), skylightRating);
        EXPECT_EQ(flagged(), 0);
    }
}

// Windows are handled in the order n7, n10, so n7 has already been given type 17 when the write to
// n10 fails. Finding 5 there again shows that the items are written as one unit.
TEST_F(BatchChangeTest, AFailureMidwayLeavesEveryItemAsItWas)
{
    set(QStringLiteral("n7"), QStringLiteral("Type"), QStringLiteral("5"));
    // The condition matches only the batch value on n10, so other updates of that row still go
    // through.
    failWhen(QStringLiteral("UPDATE ON Nodes"), QStringLiteral("NEW.Node = 10 AND NEW.Type = '17'"));
    BatchChangeWindow w(ctx);
    w.Form_Load();
    w.selectedTab = 2;
    w.TabStrip1_Click();
    w.Apply({QStringLiteral("17"), QStringLiteral("Wood|Double")});
    EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("Type")).toString(), QStringLiteral("5"));
    EXPECT_EQ(flagged(), 0);
    EXPECT_EQ(ui.shown.back().title, QStringLiteral("Error"));
}

// The box keeps its value over the tabs of its group and is cleared coming from another; a tab
// without it hides the ratings and spans the picker over the window (9495 - 2 x 120 = 9255
// twips) while the box keeps its value hidden; a tab with it checked narrows the picker to
// 9495 - 1455 - 240 = 7800 beside them.
TEST_F(BatchChangeTest, TheNfrcBoxFollowsTheTabGroups)
{
    BatchChangeWindow w(ctx);
    w.Form_Load();
    // The window opens on the walls, a tab without the box.
    EXPECT_FALSE(w.chkNFRCVisible);
    struct Step {
        int tab;       // 0: tick the box on the tab shown, -1: clear it
        bool checked;  // expected afterwards
        bool visible;
        bool frame;    // the ratings shown
        bool pickerEnabled;
        int width;
    };
    // Each step continues from the state the previous one left, so the rows cannot be reordered.
    // From 2 to 3 and back the tick survives, but returning to 2 from 4 clears it. On tab 6 a
    // ticked box also disables the picker, which it does not do on tab 2, and clicking tab 6 again
    // keeps the tick.
    const Step steps[] = {
        {2, false, true, false, true, 9255}, {0, true, true, true, true, 7800},    {3, true, false, false, true, 9255},
        {2, true, true, true, true, 7800},   {4, true, false, false, true, 9255},  {2, false, true, false, true, 9255},
        {0, true, true, true, true, 7800},   {-1, false, true, false, true, 9255},
        {6, false, true, false, true, 9255}, {0, true, true, true, false, 7800},   {7, true, false, false, true, 9255},
        {1, true, false, false, true, 9255}, {5, true, false, false, true, 9255},
        {6, false, true, false, true, 9255}, {0, true, true, true, false, 7800},   {6, true, true, true, false, 7800},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        if (s.tab <= 0) {
            // Mimics a checkbox: the value changes first and the click handler runs after it, with
            // 0 for ticked and -1 for cleared.
            w.chkNFRC = s.tab == 0;
            w.chkNFRC_Click();
        } else {
            w.selectedTab = s.tab;
            w.TabStrip1_Click();
        }
        EXPECT_EQ(w.chkNFRC, s.checked);
        EXPECT_EQ(w.chkNFRCVisible, s.visible);
        EXPECT_EQ(w.nfrcFrameVisible(), s.frame);
        EXPECT_EQ(w.ddEnabled, s.pickerEnabled);
        EXPECT_EQ(w.ddWidth, s.width);
    }
    // The last step ends on tab 6, where the Q15 box is not offered.
    EXPECT_FALSE(w.q15Visible);  // Skylights
}

TEST_F(RotateTest, FullTurnsBringEveryDirectionBack)
{
    // Amount 1 is two steps, and four such turns make 8; amount 3 is four steps, and two turns
    // make 8. Directions count modulo 8, so each pair ends where it began.
    for (const auto& [amount, times] : {std::pair{1, 4}, std::pair{3, 2}}) {
        SCOPED_TRACE(amount);
        for (int i = 0; i < times; ++i)
            rotate(0, amount);
        EXPECT_EQ(direction(QStringLiteral("n6")), 0);
        EXPECT_EQ(direction(QStringLiteral("n9")), 2);
        EXPECT_EQ(tree().item(QStringLiteral("n6")).caption, QStringLiteral("Side0 Back"));
    }
}

// Walls carry a direction prefix in their name and skylights do not, so the skylight turns while
// its prefix and caption stay as they were.
TEST_F(RotateTest, TurningSetsDirectionPrefixAndCaptionOfWallsOnly)
{
    const QString skylightCaption = tree().item(QStringLiteral("n9")).caption;
    set(QStringLiteral("n9"), QStringLiteral("nameprefix"), QStringLiteral("keep"));
    rotate(1, 0);  // 45 degrees counterclockwise
    // One step back from 0 wraps round to 7 rather than going to -1, and the skylight goes from 2
    // to 1.
    EXPECT_EQ(direction(QStringLiteral("n6")), 7);
    EXPECT_EQ(value(QStringLiteral("n6"), QStringLiteral("nameprefix")).toString(), QStringLiteral("Side7"));
    EXPECT_EQ(tree().item(QStringLiteral("n6")).caption, QStringLiteral("Side7 Back"));
    EXPECT_EQ(direction(QStringLiteral("n9")), 1);
    EXPECT_EQ(value(QStringLiteral("n9"), QStringLiteral("nameprefix")).toString(), QStringLiteral("keep"));
    EXPECT_EQ(tree().item(QStringLiteral("n9")).caption, skylightCaption);
    // The flags cover the job below its root, not just the two items that turned.
    EXPECT_EQ(flagged(), rowCount() - 1);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Complete."));
    EXPECT_TRUE(shell.called(QStringLiteral("NodeClick custinfo")));

    // SE (3) has an empty prefix: the name alone, without a leading space.
    rotate(0, 3);
    EXPECT_EQ(direction(QStringLiteral("n6")), 3);
    EXPECT_EQ(tree().item(QStringLiteral("n6")).caption, QStringLiteral("Back"));
}

TEST_F(RotateTest, HalfTurnsEitherWayAgreeInPreviewAndResult)
{
    RotateWindow cw(ctx);
    cw.Form_Load();
    // A newly loaded window already previews one clockwise step: the first label, for north, reads
    // NE.
    EXPECT_EQ(cw.lblNewDir, texts({"NE", "E", "SE", "S", "SW", "W", "NW", "N"}));
    cw.optAmount = 3;
    cw.optAmount_Click();
    RotateWindow ccw(ctx);
    ccw.Form_Load();
    ccw.optDir = 1;
    ccw.optAmount = 3;
    // The preview is refreshed through the direction handler here and through the amount handler
    // above, so both paths are covered.
    ccw.optDir_Click();
    EXPECT_EQ(cw.lblNewDir, ccw.lblNewDir);
    EXPECT_EQ(cw.lblNewDir, texts({"S", "SW", "W", "NW", "N", "NE", "E", "SE"}));
    for (qint16 d = 0; d < 8; ++d)
        EXPECT_EQ(cw.RotateDirection(d), ccw.RotateDirection(d)) << d;
    // Clockwise 5 + 4 = 9 wraps to 1, and counterclockwise 5 - 4 is 1 as well.
    EXPECT_EQ(cw.RotateDirection(5), 1);
}

TEST_F(RotateTest, NothingChangesWithoutConsentItemsOrADirection)
{
    set(QStringLiteral("n9"), QStringLiteral("Direction"), QStringLiteral("horiz"));
    // This answer serves the first turn only; the second rotate call below is accepted again.
    ui.answer(MsgAnswer::No);
    rotate(0, 1);
    EXPECT_EQ(direction(QStringLiteral("n6")), 0);
    EXPECT_EQ(flagged(), 0);
    EXPECT_TRUE(shell.calls.empty());

    rotate(0, 1);
    // Two steps from 0 give 2, while the skylight's text direction has no number to turn and is
    // kept as it is.
    EXPECT_EQ(direction(QStringLiteral("n6")), 2);
    EXPECT_EQ(value(QStringLiteral("n9"), QStringLiteral("Direction")).toString(), QStringLiteral("horiz"));

    // The accepted turn above has set flags, so they are cleared before the last case counts them
    // again.
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate=0"));
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job='working' AND Tag IN ('wall','skylight')"));
    ui.shown.clear();
    rotate(0, 1);
    // The question still comes with nothing left to turn, but no "Complete." follows and nothing
    // is flagged.
    EXPECT_EQ(shownTexts(), texts({"Are you sure you want to rotate all items?"}));
    EXPECT_EQ(flagged(), 0);
}

TEST_F(RotateTest, AFailureMidwayTurnsNothingAndFlagsNothing)
{
    // One clockwise step takes the skylight from 2 to 3, and that write is the one made to fail.
    failWhen(QStringLiteral("UPDATE ON Nodes"), QStringLiteral("NEW.Node = 9 AND NEW.Direction = 3"));
    rotate(0, 0);
    EXPECT_EQ(direction(QStringLiteral("n6")), 0);
    EXPECT_EQ(direction(QStringLiteral("n9")), 2);
    EXPECT_EQ(flagged(), 0);
    // The wall would have become direction 1 with the prefix Side1, so the tree must not show a
    // turn that the database did not keep.
    EXPECT_EQ(tree().item(QStringLiteral("n6")).caption.contains(QStringLiteral("Side1")), false);
    EXPECT_EQ(ui.shown.back().title, QStringLiteral("Error"));
}
