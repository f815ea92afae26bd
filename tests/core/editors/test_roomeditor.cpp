/*
 * Drives the room editor through the handlers its window would call and checks three places after
 * each step: the inputs the editor holds, the room's row in the Nodes table, and what the scripted
 * user interface was told. The fixture opens a room by loading its node and then filling in the
 * names, with the busy flag up, and the tests then type into numbered boxes or grid cells. Some
 * entries reach the row at once while grid cells wait for the next save, so a check on the row and
 * a check on the editor's totals are not interchangeable. Row 0 of a grid is its heading, so items
 * start at row 1.
 */
#include "editors/EditorFixture.h"

#include "calc/rollup/Rollup.h"
#include "editors/job/RoomEditor.h"
#include "job/AddItems.h"

namespace editors = ombrelta::editors;
namespace store = ombrelta::store;
using editors::job::RoomEditor;

namespace {

// Room n5 of the fresh job with the delivered internal-load presets.
struct RoomFixture : ombrelta::testing::EditorFixture {
    // A pointer, because the editor can only be built in SetUp, after the base fixture has set
    // itself up. As a member of the derived fixture it is destroyed before the base's own members,
    // the context it was given among them.
    std::unique_ptr<RoomEditor> editor;
    // No weather here: the system's infiltration stays as stored (none), so that a bare room's
    // loads are its gains.
    ombrelta::calc::rollup::ScopedInfiltrationStep storedInfiltration{[](store::AppContext&, const QString&) {}};

    void SetUp() override
    {
        // The base must be set up first: the editor is constructed on ctx, and the tests expect
        // the fresh job with room n5 in it.
        EditorFixture::SetUp();
        editor = std::make_unique<RoomEditor>(ctx);
        wire(*editor);
    }
    // Opens a room in the existing editor, so a test can call it again to see what a save left in
    // the row. LoadNode comes before PopNames, and the busy flag is held over both.
    void open(const QString& key = QStringLiteral("n5"))
    {
        store::FlagGuard busy(ctx.EditorBusyFlag);
        // Lowered first, so that a flag found up afterwards was raised by this opening and is not
        // left over from an earlier room.
        ctx.RequiredEntryFlag = false;
        editor->LoadNode(key);
        editor->PopNames();
    }
    const RoomEditor::Inputs& in() const { return editor->inputs(); }
    // A saved room with only the hidden quantity Angle and no grid rows.
    void bareRoom(const QString& type)
    {
        // Written straight into the row, so it takes effect only at the next open(). With unsaved
        // at 0 the room opens as an existing one and gets no preset rows; the emptied roomloads
        // texts leave the grids with just their heading. Angle = 1 is then the one quantity left
        // to give a gain.
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Type = ?, Angle = 1, slab = 0, numpeople = 0, rise = 0, "
                                           "Run = 0, Width = 10, Length = 10, Height = 8, roomloads0 = '', roomloads1 = '', "
                                           "roomloads2 = '', roomloads3 = '', roomloads4 = '', roomloads5 = '', roomloads6 = '', "
                                           "roomloads7 = '', roomloads8 = '' WHERE job = 'working' AND Node = 5"),
                            {type});
    }
    // Reads the stored row, not the editor: after a grid edit it keeps the old figure until the
    // room is saved. UpdateTotals gives the editor's current one.
    double sens() { return value(QStringLiteral("n5"), QStringLiteral("CoolLoadSens")).toDouble(); }
    double lat() { return value(QStringLiteral("n5"), QStringLiteral("CoolLoadLat")).toDouble(); }
};

// Boxes 5, 6 and 7 of cD1 are the Length, Width and Height. The lock holds while one of them is
// empty or 0, and each accepted entry is saved straight away, even while the room is locked.
TEST_F(RoomFixture, NewRoomIsSavedAtOnceAndLockedUntilItsDimensionsAreGiven)
{
    open();
    EXPECT_EQ(in().spaceType, QStringLiteral("Conditioned Area"));
    // More than the heading row alone, so at least one preset is there.
    EXPECT_GT(in().grids[5].rowCount(), 1);  // the occupant presets
    // Presets come with a quantity of 0, which is why the new room's sensible load below is 0 in
    // spite of its rows.
    EXPECT_EQ(in().grids[5].cell(1, RoomEditor::Quantity), QStringLiteral("0"));
    EXPECT_FALSE(value(QStringLiteral("n5"), QStringLiteral("unsaved")).toBool());
    EXPECT_EQ(value(QStringLiteral("n5"), QStringLiteral("Type")).toString(), QStringLiteral("Conditioned Area"));
    EXPECT_EQ(value(QStringLiteral("n5"), QStringLiteral("Width")).toDouble(), 0);
    EXPECT_EQ(value(QStringLiteral("n5"), QStringLiteral("internalgain")).toInt(), 2);
    EXPECT_TRUE(ctx.RequiredEntryFlag);
    EXPECT_EQ(ctx.RequiredEntryMessage, QStringLiteral("You must set the room dimensions."));
    EXPECT_EQ(sens(), 0);

    // Height 9 on the second floor, then a new room takes both.
    editor->cD1_Change(7, QStringLiteral("9"));
    editor->optFloor_Click(2);
    editor->cD1_Change(6, QStringLiteral("12"));
    // Width and height are given but the length is not, so the lock has to stay.
    EXPECT_TRUE(ctx.RequiredEntryFlag);
    // A negative size is refused with a message: nothing is saved and the lock stays.
    editor->cD1_Change(5, QStringLiteral("-10"));
    EXPECT_EQ(ui.lastText(), ombrelta::editors::NegativeEntryMessage());
    EXPECT_TRUE(in().cD1[5].isEmpty());
    EXPECT_TRUE(ctx.RequiredEntryFlag);
    EXPECT_EQ(value(QStringLiteral("n5"), QStringLiteral("Length")).toDouble(), 0);
    // So is a size beyond any building.
    editor->cD1_Change(5, QStringLiteral("20000"));
    EXPECT_EQ(ui.lastText(), ombrelta::editors::BeyondBuildingMessage());
    EXPECT_TRUE(in().cD1[5].isEmpty());
    EXPECT_EQ(value(QStringLiteral("n5"), QStringLiteral("Length")).toDouble(), 0);
    editor->cD1_Change(5, QStringLiteral("10"));
    // The length was the last dimension wanted: the lock goes, and the floor area is stored as 12
    // x 10 = 120.
    EXPECT_FALSE(ctx.RequiredEntryFlag);
    EXPECT_EQ(value(QStringLiteral("n5"), QStringLiteral("SesFloorArea")).toDouble(), 120);
    // A height of 0 counts as not given and locks the room again. The 9 is put back afterwards
    // because the next room takes its height from here.
    editor->cD1_Change(7, QStringLiteral("0"));
    EXPECT_TRUE(ctx.RequiredEntryFlag);
    editor->cD1_Change(7, QStringLiteral("9"));

    ASSERT_TRUE(on(QStringLiteral("n1"), store::AddRoom));
    // Adding a room leaves it selected in the tree, which is how the test learns its key.
    const QString room = tree().selectedKey();
    open(room);
    EXPECT_EQ(in().spaceType, QStringLiteral("Conditioned Area"));
    EXPECT_EQ(in().cD1[7], QStringLiteral("9"));
    // Only the height and the floor carry over. The length starts empty, so the second room is
    // locked in its turn.
    EXPECT_TRUE(in().cD1[5].isEmpty());
    EXPECT_EQ(in().floor, 2);
    EXPECT_EQ(value(room, QStringLiteral("Height")).toDouble(), 9);
    EXPECT_EQ(value(room, QStringLiteral("Direction")).toInt(), 2);
    EXPECT_TRUE(ctx.RequiredEntryFlag);
}

// A new room's preset rows read in the order of the numbers in their descriptions, not as text
// (10, 100, 1000, 150 W).
TEST_F(RoomFixture, PresetRowsOrderTheirNumbersByValue)
{
    open();
    struct Case {
        int grid;
        const char* prefix;
        std::vector<const char*> watts;
    };
    // Sorted as text, the appliances would read 1000, 2000, 500, 5000. Comparing whole lists also
    // catches a preset that is absent or listed twice.
    for (const Case& c : {Case{4, "Lighting, ", {"10", "20", "40", "60", "100", "150", "250", "400", "1000"}},
                          Case{3, "Electric appliance", {"500", "1000", "2000", "5000"}}}) {
        SCOPED_TRACE(c.prefix);
        QStringList shown;
        const ombrelta::store::Grid& grid = in().grids[static_cast<std::size_t>(c.grid)];
        for (int row = 1; row < grid.rowCount(); ++row) {
            if (grid.cell(row, RoomEditor::Description).startsWith(QString::fromLatin1(c.prefix)))
                shown << grid.cell(row, RoomEditor::Watts);
        }
        QStringList expected;
        for (const char* w : c.watts)
            expected << QString::fromLatin1(w);
        EXPECT_EQ(shown, expected);
    }
}

// The room editor is made before any room is opened in it: a gain typed there has no room to
// count in, and leaves the boxes to the item shown.
TEST_F(RoomFixture, AnEditorThatHoldsNoRoomCountsNoRoomsLoads)
{
    // A separate editor on which LoadNode is never called, unlike the fixture's after open().
    RoomEditor fresh(ctx);
    ui.setCurrentLoads(1, 2, 3);
    fresh.vbtadd_Click(0);
    const int row = fresh.inputs().grids[0].rowCount() - 1;
    EXPECT_NO_THROW(fresh.vsIL_AfterEdit(0, row, RoomEditor::Sensible, QStringLiteral("250")));
    EXPECT_NO_THROW(fresh.vsIL_AfterEdit(0, row, RoomEditor::Quantity, QStringLiteral("2")));
    // The grid still adds up without a room: 2 x 250 = 500.
    EXPECT_EQ(fresh.UpdateTotals().first, 500);
    ASSERT_TRUE(ui.boxes);
    // Still the 2 set above as the sensible figure; had the editor reported its own total, 500
    // would stand here.
    EXPECT_EQ(ui.boxes->sens, 2);
}

// With no grid rows, the single Angle unit accounts for the whole load: 230 sensible and 200
// latent in the two cooled types, nothing in the other two.
TEST_F(RoomFixture, HiddenQuantitiesCountOnlyForCooledRooms)
{
    const std::tuple<const char*, double, double> cases[] = {{"Conditioned Area", 230, 200},
                                                             {"Cooled, not Heated Area", 230, 200},
                                                             {"Heated, not Cooled Area", 0, 0},
                                                             {"Unconditioned Area", 0, 0}};
    for (const auto& [type, sensible, latent] : cases) {
        SCOPED_TRACE(type);
        bareRoom(QString::fromLatin1(type));
        open();
        EXPECT_EQ(sens(), sensible);
        EXPECT_EQ(lat(), latent);
        ASSERT_FALSE(ui.currentLoads.empty());
        EXPECT_EQ(ui.currentLoads.back().sens, sensible);
        // Only the heading row, which shows that the load did not come from a preset.
        EXPECT_EQ(in().grids[0].rowCount(), 1);
    }
    // A change of space type saves at once with the gains for it.
    editor->Combo2_Click(QStringLiteral("Conditioned Area"));
    EXPECT_EQ(value(QStringLiteral("n5"), QStringLiteral("Type")).toString(), QStringLiteral("Conditioned Area"));
    // The loop ended on an unconditioned room with a load of 0, so the 230 can only come from the
    // recalculation that the change of type sets off.
    EXPECT_EQ(sens(), 230);
}

TEST_F(RoomFixture, GainsOfEachRowRoundHalvesToEven)
{
    // The Angle is set to 0 after this, or its 230 and 200 would be added to every total below.
    bareRoom(QStringLiteral("Conditioned Area"));
    set(QStringLiteral("n5"), QStringLiteral("Angle"), 0);
    open();
    // Each row gives quantity x gain x diversity, rounded by itself: 1 x 245 x 0.5 = 122.5 becomes
    // 122, and 1 x 247 x 0.5 = 123.5 becomes 124. An emptied diversity counts as 0, so 3 x 50
    // latent adds nothing, while a new row whose diversity is left alone counts in full. Negative
    // gains are allowed and lower the total.
    struct Case {
        const char* quantity;
        const char* sensible;
        const char* latent;
        const char* diversity;
        double addSens;
        double addLat;
    } cases[] = {{"1", "245", "0", "0.5", 122, 0}, {"1", "247", "0", "0.5", 124, 0}, {"3", "0", "50", "", 0, 0},
                 {"2", "-100", "-10", "1", -200, -20}};
    int row = 0;
    double expectSens = 0;
    double expectLat = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensible);
        editor->vbtadd_Click(0);
        ++row;
        editor->vsIL_AfterEdit(0, row, RoomEditor::Quantity, QString::fromLatin1(c.quantity));
        editor->vsIL_AfterEdit(0, row, RoomEditor::Sensible, QString::fromLatin1(c.sensible));
        editor->vsIL_AfterEdit(0, row, RoomEditor::Latent, QString::fromLatin1(c.latent));
        editor->vsIL_AfterEdit(0, row, RoomEditor::Diversity, QString::fromLatin1(c.diversity));
        // The rows stay in the grid, so the expected sums run on: sensible 122, 246, 246 and 46,
        // latent 0, 0, 0 and -20.
        expectSens += c.addSens;
        expectLat += c.addLat;
        const auto [sensible, latent] = editor->UpdateTotals();
        EXPECT_EQ(sensible, expectSens);
        EXPECT_EQ(latent, expectLat);
    }
    EXPECT_EQ(in().tab, 1);
    // The grids reach the row at the next save and come back from it.
    editor->SaveNode();
    EXPECT_EQ(sens(), expectSens);
    open();
    // The heading and the four rows added.
    EXPECT_EQ(in().grids[0].rowCount(), 5);
    EXPECT_EQ(in().grids[0].cell(1, RoomEditor::Description), QStringLiteral("Double Click field to enter description"));
    EXPECT_EQ(editor->UpdateTotals().first, expectSens);
}

TEST_F(RoomFixture, TypedCellsAreCheckedAndStoredWithAPoint)
{
    open();
    editor->vbtadd_Click(0);
    const int row = in().grids[0].rowCount() - 1;
    // The cases share one row and run in order, so what a refused entry leaves depends on the
    // cases before it. Quantity "0" empties the cell, and the refused "-2" then leaves it empty;
    // the accepted 0.75 is what every later refused diversity falls back to. In the description
    // each control character becomes one space, so the line break leaves two.
    struct Case {
        int column;
        const char* typed;
        const char* kept;
        const char* message;
    } cases[] = {
        // A refused entry keeps the cell as it was (a new row's Quantity reads 0). A cell reads
        // a number as the numeric boxes do: no exponent, no decimal comma, no letters.
        {RoomEditor::Quantity, "2.5", "0", "\u201C2.5\u201D is not a whole number: this box takes whole numbers only."},
        {RoomEditor::Quantity, "1e2", "0", "\u201C1e2\u201D is not a number this box can read. Type a number such as 12."},
        {RoomEditor::Quantity, " 3 ", "3", nullptr},
        {RoomEditor::Quantity, "0", "", nullptr},
        {RoomEditor::Quantity, "-2", "", "Sizes, lengths, heights, perimeters, areas and counts cannot be negative. Please enter 0 or more."},
        {RoomEditor::Watts, "-100", "0", "Sizes, lengths, heights, perimeters, areas and counts cannot be negative. Please enter 0 or more."},
        {RoomEditor::Watts, "abc", "0", "\u201Cabc\u201D is not a number this box can read. Type a number such as 12."},
        {RoomEditor::Latent, "12a", "0", "\u201C12a\u201D is not a number this box can read. Type a number such as 12."},
        {RoomEditor::Diversity, "0.75", "0.75", nullptr},
        {RoomEditor::Diversity, "1.01", "0.75",
         "\u201C1.01\u201D is more than 1: a diversity is the share of the units that counts, from 0 to 1 (1 = all)."},
        {RoomEditor::Diversity, "0,5", "0.75", "\u201C0,5\u201D is not a number this box can read. Type a number such as 12.5."},
        {RoomEditor::Diversity, "0.125", "0.75", "\u201C0.125\u201D has more decimals than this box takes (at most 2)."},
        {RoomEditor::Diversity, "abc", "0.75", "\u201Cabc\u201D is not a number this box can read. Type a number such as 12.5."},
        {RoomEditor::Description, "Two\tlines\r\nhere", "Two lines  here", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each entry, so the count below is that of this entry's messages alone.
        ui.shown.clear();
        editor->vsIL_AfterEdit(0, row, c.column, QString::fromLatin1(c.typed));
        EXPECT_EQ(in().grids[0].cell(row, c.column), QString::fromLatin1(c.kept));
        EXPECT_EQ(ui.shown.size(), c.message ? 1U : 0U);
        if (c.message) {
            EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.message));
        }
    }
}

// The row's Watts defines its Sensible (Watts x 3.412, ties to even), by the calculator or
// typed alike; a Sensible typed over it stays through any new Quantity, by either path, until
// the Watts changes again; a Watts emptied leaves the Sensible it gave.
TEST_F(RoomFixture, OnlyTheWattsSetsTheSensibleAndATypedSensibleStays)
{
    open();
    editor->vbtadd_Click(0);
    const int row = in().grids[0].rowCount() - 1;
    const auto cell = [&](int column) { return in().grids[0].cell(row, column); };
    // Sends the same number down either path, so that one set of expectations covers both.
    const auto enter = [&](bool typed, int column, double value) {
        if (typed)
            editor->vsIL_AfterEdit(0, row, column, QString::number(value));
        else
            editor->vsIL_CalcResult(0, row, column, value);
    };
    // Both rounds use the same row. The second starts with the 500 typed in the first still in
    // Sensible, so its first Watts entry also shows that a new Watts replaces a typed figure.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "calculator");
        enter(typed, RoomEditor::Watts, 125);
        // 125 x 3.412 = 426.5 goes to the even 426, and 375 x 3.412 = 1279.5 below to the even
        // 1280; 100 W gives 341.2, so 341.
        EXPECT_EQ(cell(RoomEditor::Sensible), QStringLiteral("426"));
        enter(typed, RoomEditor::Watts, 375);
        EXPECT_EQ(cell(RoomEditor::Sensible), QStringLiteral("1280"));
        enter(typed, RoomEditor::Watts, 100);
        EXPECT_EQ(cell(RoomEditor::Sensible), QStringLiteral("341"));
        editor->vsIL_AfterEdit(0, row, RoomEditor::Sensible, QStringLiteral("500"));
        for (const double quantity : {2.0, 7.0}) {
            enter(typed, RoomEditor::Quantity, quantity);
            EXPECT_EQ(cell(RoomEditor::Quantity), QString::number(quantity));
            EXPECT_EQ(cell(RoomEditor::Sensible), QStringLiteral("500"));
        }
        // The Sensible cell holds the gain of one unit; the quantity is multiplied in only here,
        // in the totals.
        EXPECT_EQ(editor->UpdateTotals().first, 7 * 500);
        enter(typed, RoomEditor::Watts, 0);
        EXPECT_TRUE(cell(RoomEditor::Watts).isEmpty());
        EXPECT_EQ(cell(RoomEditor::Sensible), QStringLiteral("500"));
    }
}

// The calculator's result is judged as the same number typed into the cell: the counts and
// gains whole, a diversity to 2 decimals and at most 1. A refused result is told with the typed
// entry's message, and the cell and the totals keep what they held.
TEST_F(RoomFixture, ACalculatorResultIsJudgedAsTheSameNumberTyped)
{
    open();
    editor->vbtadd_Click(0);
    const int row = in().grids[0].rowCount() - 1;
    // Run in order on one row: a refused result must show what the last accepted one left, such as
    // the 3 kept when 2.5 is refused, or an empty cell where nothing was accepted yet.
    const struct {
        int column;
        double result;
        const char* typed;  // the same number typed
        const char* shown;
        const char* message;
    } cases[] = {
        {RoomEditor::Quantity, 3, "3", "3", nullptr},
        {RoomEditor::Quantity, 2.5, "2.5", "3", "\u201C2.5\u201D is not a whole number: this box takes whole numbers only."},
        {RoomEditor::Quantity, 12, "12", "12", nullptr},
        {RoomEditor::Sensible, 245.5, "245.5", "", "\u201C245.5\u201D is not a whole number: this box takes whole numbers only."},
        {RoomEditor::Sensible, 245, "245", "245", nullptr},
        {RoomEditor::Latent, 20.5, "20.5", "", "\u201C20.5\u201D is not a whole number: this box takes whole numbers only."},
        {RoomEditor::Watts, 12.125, "12.125", "", "\u201C12.125\u201D is not a whole number: this box takes whole numbers only."},
        {RoomEditor::Diversity, 0.125, "0.125", "", "\u201C0.125\u201D has more decimals than this box takes (at most 2)."},
        {RoomEditor::Diversity, 0.75, "0.75", "0.75", nullptr},
        {RoomEditor::Diversity, 1.5, "1.5", "0.75",
         "\u201C1.5\u201D is more than 1: a diversity is the share of the units that counts, from 0 to 1 (1 = all)."},
        {RoomEditor::Quantity, 0, "0", "", nullptr},
    };
    for (const bool typed : {false, true}) {
        // Both rounds must start from empty cells, or the second would find the first one's
        // figures, such as 0.75 where a refused 0.125 should leave nothing. Sensible needs
        // emptying itself, since emptying Watts does not clear it.
        for (const int column : {RoomEditor::Quantity, RoomEditor::Watts, RoomEditor::Sensible, RoomEditor::Latent,
                                 RoomEditor::Diversity})
            editor->vsIL_AfterEdit(0, row, column, QString());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(typed ? "typed " : "calculator ") + c.typed);
            const std::pair<double, double> before = editor->UpdateTotals();
            ui.shown.clear();
            if (typed)
                editor->vsIL_AfterEdit(0, row, c.column, QString::fromLatin1(c.typed));
            else
                editor->vsIL_CalcResult(0, row, c.column, c.result);
            EXPECT_EQ(in().grids[0].cell(row, c.column), QString::fromLatin1(c.shown));
            // Fatal when it fails, so that the text below is read only if a message was shown.
            ASSERT_EQ(ui.shown.size(), c.message ? 1U : 0U);
            if (c.message) {
                EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.message));
                EXPECT_EQ(editor->UpdateTotals(), before);
            }
        }
    }
}

// The first row of the grid stays for good and the user is not even asked; a later row goes only
// after the question is answered with yes.
TEST_F(RoomFixture, OnlyLaterCustomRowsCanBeDeleted)
{
    open();
    editor->vbtadd_Click(0);
    editor->vbtadd_Click(0);
    const int rows = in().grids[0].rowCount();
    // The heading and the two rows just added, so that row 2 exists.
    ASSERT_GE(rows, 3);
    EXPECT_FALSE(editor->vsIL_AskDelete(0, 1));
    EXPECT_TRUE(ui.shown.empty());
    // Serves the next question only. The second request for row 2 has no scripted answer and
    // relies on the scripted interface agreeing by default.
    ui.answer(store::MsgAnswer::No);
    EXPECT_FALSE(editor->vsIL_AskDelete(0, 2));
    EXPECT_EQ(in().grids[0].rowCount(), rows);
    EXPECT_TRUE(editor->vsIL_AskDelete(0, 2));
    EXPECT_EQ(in().grids[0].rowCount(), rows - 1);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Would you like to delete this current row?"));
}

// While the removing flag is up, a change must not write the room's row, yet the job check still
// runs.
TEST_F(RoomFixture, SaveWhileRemovingOnlyRebuildsTheChecker)
{
    open();
    // Reset after the opening, so that only the two changes below are counted.
    checks = 0;
    editor->cD1_Change(6, QStringLiteral("20"));
    EXPECT_EQ(value(QStringLiteral("n5"), QStringLiteral("Width")).toDouble(), 20);
    store::FlagGuard removing(ctx.RemovingFlag);
    editor->cD1_Change(6, QStringLiteral("30"));
    // Still 20: the 30 typed under the flag never reached the row.
    EXPECT_EQ(value(QStringLiteral("n5"), QStringLiteral("Width")).toDouble(), 20);
    // One check for each change, the unsaved one included.
    EXPECT_EQ(checks, 2);
}

}  // namespace
