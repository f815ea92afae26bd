#include <gtest/gtest.h>

#include "editors/EditorFixture.h"
#include "editors/openings/DoorEditor.h"
#include "job/AddItems.h"

namespace openings = ombrelta::editors::openings;
namespace store = ombrelta::store;
using openings::DoorEditor;

namespace {

// A wall under room n5 with one door, and the door editor after its set-up.
struct DoorFrame : ombrelta::testing::EditorFixture {
    std::unique_ptr<DoorEditor> door;
    QString wall;
    QString key;

    QString addDoor()
    {
        EXPECT_TRUE(on(wall, store::AddDoor));
        const QStringList doors = tree().childKeys(wall);
        return doors.back();
    }
    void SetUp() override
    {
        EditorFixture::SetUp();
        listName(QStringLiteral("Door"), QStringLiteral("Entry"), 1);
        ASSERT_TRUE(on(QStringLiteral("n5"), store::AddWall));
        wall = childTagged(QStringLiteral("n5"), QStringLiteral("wall"));
        ASSERT_FALSE(wall.isEmpty());
        key = addDoor();
        door = std::make_unique<DoorEditor>(ctx);
        wire(*door);
        door->Form_Load();
        door->LoadNode(key);
        clearRecords();
    }
};

// A refused count changes nothing: the count, its flows and the row keep what they held
// before it, so the row never keeps the flows of a count the box does not show.
TEST_F(DoorFrame, EntrancesAboveTwoHundredOrBelowZeroAreRefusedAndTheCountKept)
{
    struct Case {
        const char* typed;
        const char* shown;
        const char* message;  // empty when taken
    } cases[] = {
        {"200", "200", ""}, {"200.5", "200", " Maximum value is 200"}, {"7.6", "7", ""},
        {"250", "7", " Maximum value is 200"}, {"12", "12", ""}, {"-3", "12", " Minimum value is 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.shown.clear();
        door->fpDS3_Change(2, QString::fromUtf8(c.typed));
        const bool refused = *c.message != 0;
        EXPECT_EQ(door->inputs().inf.entrances, QString::fromUtf8(c.shown));
        EXPECT_EQ(value(key, QStringLiteral("DoorTR")).toString(), QString::fromUtf8(c.shown));
        EXPECT_EQ(ui.shown.size(), refused ? 1U : 0U);
        if (refused) {
            EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(door->takeEntranceFocus(), refused);
        // The flows shown are those of the count shown, and the row holds them (to the 15
        // digits the boxes carry).
        const openings::DoorFlows flows = openings::GetInfCFM(ctx.DbCommTables, door->inputs().inf);
        EXPECT_NEAR(store::Val(door->inputs().htgCfm), flows.heating, 1e-9);
        EXPECT_NEAR(store::Val(door->inputs().clgCfm), flows.cooling, 1e-9);
        EXPECT_NEAR(value(key, QStringLiteral("DoorInfCfmHtg")).toDouble(), flows.heating, 1e-9);
        EXPECT_NEAR(value(key, QStringLiteral("DoorInfCfmClg")).toDouble(), flows.cooling, 1e-9);
    }
}

TEST_F(DoorFrame, ChoiceBoxesRecomputeTheFlowsWhichReachTheRowAtTheNextSave)
{
    door->fpDS3_Change(2, QStringLiteral("10"));
    const double before = value(key, QStringLiteral("DoorInfCfmHtg")).toDouble();
    EXPECT_GT(before, 0);
    door->cmbDinf_Change(1, QStringLiteral("0.80"));
    door->cmbDinf_Change(2, QStringLiteral("4"));
    const double shown = door->inputs().htgCfm.toDouble();
    EXPECT_GT(shown, before);
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("DoorInfCfmHtg")).toDouble(), before);
    door->SaveNode();
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("DoorInfCfmHtg")).toDouble(), shown);
    EXPECT_EQ(value(key, QStringLiteral("DoorRF")).toString(), QStringLiteral("0.80"));
}

// The overhead table reads whole cycles from 0 to 10: any other text is refused naming the
// box, and the cycles, their flows and what the next save stores keep what they held.
TEST_F(DoorFrame, CyclesOtherThanAWholeNumberFromZeroToTenAreRefused)
{
    struct Case {
        const char* typed;
        const char* shown;  // the cycles kept or taken
        bool refused;
    } cases[] = {
        {"4", "4", false},   {"2.5", "4", true}, {"11", "4", true}, {"10", "10", false}, {"-1", "10", true},
        {"1e1", "10", true}, {"", "10", true},   {"x", "10", true}, {"4294967300", "10", true}, {" 7 ", "7", false},
        {"0", "0", false},
    };
    door->cmbDinf_Change(1, QStringLiteral("1.0"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.shown.clear();
        door->cmbDinf_Change(2, QString::fromUtf8(c.typed));
        EXPECT_EQ(ui.shown.size(), c.refused ? 1U : 0U);
        if (c.refused) {
            EXPECT_EQ(ui.lastText(), DoorEditor::CyclesMessage());
        }
        EXPECT_EQ(door->inputs().inf.cycles, QString::fromUtf8(c.shown));
        const openings::DoorFlows flows = openings::GetInfCFM(ctx.DbCommTables, door->inputs().inf);
        EXPECT_NEAR(store::Val(door->inputs().htgCfm), flows.heating, 1e-9);
        EXPECT_NEAR(store::Val(door->inputs().clgCfm), flows.cooling, 1e-9);
        // A whole number of cycles above 0 always lets air in.
        if (QString::fromUtf8(c.shown).toInt() > 0) {
            EXPECT_GT(flows.heating, 0);
        }
        door->SaveNode();
        EXPECT_EQ(value(key, QStringLiteral("DoorCycles")).toString(), QString::fromUtf8(c.shown));
    }
}

TEST_F(DoorFrame, ADoorAddedAfterAnotherTakesItsInputsAndKeepsItsName)
{
    door->fpDS3_Change(0, QStringLiteral("3"));
    door->fpDS3_Change(1, QStringLiteral("7"));
    door->fpDS3_Change(2, QStringLiteral("25"));
    const QString second = addDoor();
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'Back' WHERE job = 'working' AND Node = ?"), {second.mid(1).toInt()});
    door->LoadNode(second);
    EXPECT_EQ(door->txtID(), second);
    EXPECT_EQ(door->cmbName(), QStringLiteral("Back"));
    EXPECT_DOUBLE_EQ(value(second, QStringLiteral("Width")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(value(second, QStringLiteral("Height")).toDouble(), 7);
    EXPECT_EQ(value(second, QStringLiteral("DoorTR")).toString(), QStringLiteral("25"));
    EXPECT_FALSE(value(second, QStringLiteral("unsaved")).toBool());
    // Incomplete without a construction.
    EXPECT_FALSE(door->loadsValid());
    EXPECT_EQ(door->inputs().lblType, QStringLiteral("Nothing selected."));
}

TEST_F(DoorFrame, SizesShowInTheJobsUnitAndFollowTheName)
{
    ctx.SettingWindowSize = true;
    ctx.Customer.unit = store::MeasureUnit::Inches;
    door->fpDS3_Change(0, QStringLiteral("30"));
    door->fpDS3_Change(1, QStringLiteral("84"));
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("Width")).toDouble(), 2.5);
    EXPECT_EQ(value(key, QStringLiteral("Name")).toString(), QStringLiteral("Entry-30x84"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Width = 3 WHERE job = 'working' AND Node = ?"), {key.mid(1).toInt()});
    door->LoadNode(key);
    EXPECT_EQ(door->inputs().width, QStringLiteral("36"));
}

// Opening a saved door changes nothing of it while sizes name doors: not a size typed to half
// an inch that the box shows to the whole inch, not a name stored without its size.
TEST_F(DoorFrame, OpeningASavedDoorKeepsItsName)
{
    checkOpeningKeepsItself(*door, key, addDoor(), QStringLiteral("84.5"), 7.04, {QStringLiteral("Entry-30.5x84.5"), QStringLiteral("Back")});
}

// No door is wider or higher than the largest building, 10,000 ft, in feet or typed in
// inches; on a wall large enough to hold it, such a door is refused for its size alone.
TEST_F(DoorFrame, SizesBeyondAnyBuildingAreRefused)
{
    set(wall, QStringLiteral("Length"), 10000);
    set(wall, QStringLiteral("Height"), 10000);
    for (const auto& c : ombrelta::testing::OpeningSizesAtTheLargestBuilding()) {
        SCOPED_TRACE(c.typed);
        ctx.Customer.unit = store::MeasureUnit::Feet;
        door->fpDS3_Change(0, QStringLiteral("3"));
        door->fpDS3_Change(1, QStringLiteral("7"));
        ctx.Customer.unit = c.unit;
        const QString column = c.box == 0 ? QStringLiteral("Width") : QStringLiteral("Height");
        const double before = value(key, column).toDouble();
        ui.shown.clear();
        door->fpDS3_Change(c.box, QString::fromLatin1(c.typed));
        if (!c.refused) {
            EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
            EXPECT_DOUBLE_EQ(value(key, column).toDouble(), 10000);
            continue;
        }
        ASSERT_EQ(ui.shown.size(), 1U);
        EXPECT_EQ(ui.lastText(), ombrelta::editors::BeyondBuildingMessage());
        EXPECT_EQ(c.box == 0 ? door->inputs().width : door->inputs().height, c.box == 0 ? QStringLiteral("3") : QStringLiteral("7"));
        EXPECT_DOUBLE_EQ(value(key, column).toDouble(), before);
    }
}

}  // namespace

namespace {

// A row that cannot be shown (a width beyond any number of inches) leaves the door shown
// before on screen and every save blocked, instead of half its inputs under the new key.
TEST_F(DoorFrame, AFailedLoadKeepsTheDoorShownAndSavesNothing)
{
    door->fpDS3_Change(0, QStringLiteral("3"));
    door->fpDS3_Change(2, QStringLiteral("12"));
    const QString second = addDoor();
    door->LoadNode(second);
    door->fpDS3_Change(0, QStringLiteral("4"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Width = 1e300, DoorTR = '99' WHERE job = 'working' AND Node = ?"),
                        {second.mid(1).toInt()});
    ctx.Customer.unit = store::MeasureUnit::Inches;
    door->LoadNode(key);
    door->LoadNode(second);
    EXPECT_TRUE(door->saveBlocked());
    EXPECT_EQ(door->txtID(), key);
    EXPECT_EQ(door->inputs().inf.entrances, QStringLiteral("12"));
    door->fpDS3_Change(2, QStringLiteral("30"));
    EXPECT_EQ(value(second, QStringLiteral("DoorTR")).toString(), QStringLiteral("99"));
    EXPECT_EQ(value(key, QStringLiteral("DoorTR")).toString(), QStringLiteral("12"));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("LoadNode(") + second + QStringLiteral(")")));
}

}  // namespace

namespace {

// A door's size is never negative and never takes its wall's openings past the wall's area.
TEST_F(DoorFrame, NegativeSizesAndDoorsLargerThanTheirWallAreRefused)
{
    set(wall, QStringLiteral("Length"), 10);
    set(wall, QStringLiteral("Height"), 8);
    door->fpDS3_Change(0, QStringLiteral("3"));
    door->fpDS3_Change(1, QStringLiteral("7"));
    const struct {
        int box;
        const char* typed;
        const char* message;
    } cases[] = {
        {0, "-3", "Sizes, lengths, heights, perimeters, areas and counts cannot be negative. Please enter 0 or more."},
        {1, "30", "The windows and doors of this wall would add up to 90 sq ft, more than the wall's gross area of 80 sq ft."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.shown.clear();
        door->fpDS3_Change(c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(ui.lastText(), QString::fromLatin1(c.message));
        EXPECT_EQ(door->inputs().width, QStringLiteral("3"));
        EXPECT_EQ(door->inputs().height, QStringLiteral("7"));
        EXPECT_DOUBLE_EQ(value(key, QStringLiteral("Width")).toDouble(), 3);
        EXPECT_DOUBLE_EQ(value(key, QStringLiteral("Height")).toDouble(), 7);
    }
}

}  // namespace
