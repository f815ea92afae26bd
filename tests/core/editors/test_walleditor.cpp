#include "editors/SurfaceFixture.h"

#include "editors/opaque/WallEditor.h"
#include "job/ItemTree.h"

namespace store = ombrelta::store;
using ombrelta::editors::opaque::PickerState;
using ombrelta::editors::opaque::WallEditor;

namespace {

struct WallFixture : ombrelta::testing::SurfaceFixture<WallEditor> {
    QString construction;

    void SetUp() override
    {
        SurfaceFixture::SetUp();
        construction = firstId(QStringLiteral("walls"));
    }
    const WallEditor::Inputs& in() const { return editor->inputs(); }
    // A wall of the room with a construction, a direction and its size, saved.
    QString wall(int direction, const char* length, const char* height)
    {
        const QString key = add(store::AddWall);
        editor->pickerChanged(PickerState{0, construction, QStringLiteral("Wood Frame")});
        editor->vaBtn1_Click(direction);
        editor->fpDS3_Change(0, QString::fromLatin1(length));
        editor->fpDS3_Change(1, QString::fromLatin1(height));
        return key;
    }
    void prefix(int direction, const QString& text)
    {
        ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings WHERE Form = 'frmSetup' AND Option = 'Wallnames' AND \"Index\" = ?"),
                            {QString::number(direction)});
        ctx.DbSettings.exec(QStringLiteral("INSERT INTO settings (Form, Option, \"Index\", value1) VALUES ('frmSetup', 'Wallnames', ?, ?)"),
                            {QString::number(direction), text});
    }
};

TEST_F(WallFixture, AreasShownUnroundedAndStoredRounded)
{
    const QString key = wall(0, "10", "8");
    opening(key, 3, 4);
    editor->fpDS3_Change(0, QStringLiteral("10.25"));
    editor->fpDS3_Change(1, QStringLiteral("8.5"));
    EXPECT_EQ(in().gross, QStringLiteral("87.125"));
    EXPECT_EQ(in().net, QStringLiteral("75.125"));
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("seswallarea")).toDouble(), 87.125);
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("netarea")).toDouble(), 75.13);
    // Openings larger than the wall (typed before they were refused, or imported): the wall
    // has no net area left, never a negative one.
    opening(key, 10, 10);
    editor->fpDS3_Change(1, QStringLiteral("8.5"));
    EXPECT_EQ(in().net, QStringLiteral("0"));
    EXPECT_EQ(value(key, QStringLiteral("netarea")).toDouble(), 0);
}

// A length or height emptied is none given, never one of 0: the row keeps no value and the box
// opens empty again, where the job check says the size is not specified.
TEST_F(WallFixture, AnEmptiedSizeOpensEmptyAgain)
{
    const QString key = wall(0, "20", "8");
    const struct {
        int box;
        const char* column;
        QString WallEditor::Inputs::*shown;
    } cases[] = {{0, "Length", &WallEditor::Inputs::length}, {1, "Height", &WallEditor::Inputs::height}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        editor->fpDS3_Change(c.box, QString());
        EXPECT_TRUE(value(key, QString::fromLatin1(c.column)).isNull());
        open(key);
        EXPECT_EQ(in().*c.shown, QString());
        editor->fpDS3_Change(c.box, QStringLiteral("10"));
        EXPECT_EQ(value(key, QString::fromLatin1(c.column)).toDouble(), 10);
    }
}

TEST_F(WallFixture, CoolingPerSquareFootFollowsEveryCalculation)
{
    struct Case {
        double sens;
        const char* length;
        const char* shown;
    };
    const Case cases[] = {{1500, "20", "7.5"}, {1000, "30", "3.333"}, {0, "20", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sens);
        const QString key = wall(2, c.length, "10");
        set(key, QStringLiteral("CoolLoadSens"), c.sens);
        open(QStringLiteral("n5"));  // not a wall: nothing changes
        open(key);
        EXPECT_EQ(in().clgHtm, QString::fromLatin1(c.shown));
    }
    // A new length recalculates the wall, and the box shows the load over the new net area
    // (the recording calculation keeps the stored load: 0 Btuh, then 1500 over 300 sq ft).
    const QString key = wall(2, "20", "10");
    editor->fpDS3_Change(0, QStringLiteral("30"));
    EXPECT_TRUE(in().clgHtm.isEmpty());
    set(key, QStringLiteral("CoolLoadSens"), 1500);
    editor->fpDS3_Change(1, QStringLiteral("10"));
    EXPECT_EQ(in().clgHtm, QStringLiteral("5"));
}

// A wall's length and height are never negative, nor beyond any building: refused with a
// message that names the box, nothing saved.
TEST_F(WallFixture, NegativeSizesAreRefused)
{
    const QString key = wall(2, "20", "10");
    const std::pair<const char*, bool> entries[] = {{"-1", false}, {"-", false}, {"10000.01", true}, {"1e14", true}};
    for (int box : {0, 1}) {
        const QString caption = box == 0 ? QStringLiteral("Wall Length") : QStringLiteral("Average Wall Height");
        for (const auto& [typed, beyond] : entries) {
            SCOPED_TRACE(typed);
            ui.shown.clear();
            {
                const ombrelta::editors::EntryCaption named(caption);
                editor->fpDS3_Change(box, QString::fromLatin1(typed));
            }
            ASSERT_EQ(ui.shown.size(), 1U);
            EXPECT_EQ(ui.lastText(), beyond ? caption + QStringLiteral(": ") + ombrelta::editors::BeyondBuildingMessage()
                                            : ombrelta::editors::NegativeEntryMessage(caption));
            EXPECT_EQ(in().length, QStringLiteral("20"));
            EXPECT_EQ(in().height, QStringLiteral("10"));
            EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 20);
            EXPECT_EQ(value(key, QStringLiteral("Height")).toDouble(), 10);
        }
    }
    // The largest size any building has is taken.
    ui.shown.clear();
    editor->fpDS3_Change(0, QStringLiteral("10000"));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 10000);
}

// A box of the preset grid takes what the dimension box its button fills takes, and refuses
// the rest with that box's message: a preset the grid stores is one its button can apply.
TEST_F(WallFixture, APresetGridBoxRefusesWhatItsDimensionBoxRefuses)
{
    const QString key = wall(2, "20", "10");
    const std::pair<const char*, QString> entries[] = {
        {"-5", ombrelta::editors::NegativeEntryMessage()},
        {"10000.01", ombrelta::editors::BeyondBuildingMessage()},
        {"12.5", QString()},
    };
    const auto shownTexts = [this] {
        QStringList told;
        for (const auto& shown : ui.shown)
            told << shown.text;
        return told;
    };
    editor->vaBtn2_Click(21);  // the grid opens
    ASSERT_TRUE(editor->presets().editing());
    editor->presets().setBox(12, QStringLiteral("14"));
    for (const auto& [typed, message] : entries) {
        SCOPED_TRACE(typed);
        ui.shown.clear();
        editor->fpDS3_Change(0, QString::fromLatin1(typed));
        const QStringList byBox = shownTexts();
        ui.shown.clear();
        EXPECT_EQ(editor->presetBoxChanged(editor->presets(), 12, false, QString::fromLatin1(typed)), message.isEmpty());
        EXPECT_EQ(shownTexts(), byBox);
        EXPECT_EQ(shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        EXPECT_EQ(editor->presets().box(12), message.isEmpty() ? QString::fromLatin1(typed) : QStringLiteral("14"));
        editor->presetBoxChanged(editor->presets(), 12, false, QStringLiteral("14"));
    }
    // Closed, the grid stores what it took, and its button applies it.
    editor->presetBoxChanged(editor->presets(), 12, false, QStringLiteral("-5"));
    editor->vaBtn2_Click(21);
    ASSERT_FALSE(editor->presets().editing());
    ui.shown.clear();
    editor->vaBtn2_Click(12);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 14);
}

TEST_F(WallFixture, NewWallTakesOverTheWallBeforeAndWaitsForItsDirection)
{
    wall(0, "20", "9");
    editor->Optclr_Click(WallEditor::Dark);
    editor->chkShade_Click(true);
    editor->chkPart_Click(true);
    editor->fpDS3_Change(2, QStringLiteral("10"));
    editor->fpDS3_Change(3, QStringLiteral("20"));
    colours.clear();

    const QString key = add(store::AddWall);
    EXPECT_EQ(value(key, QStringLiteral("Type")).toString(), construction);
    EXPECT_EQ(value(key, QStringLiteral("Color")).toString(), QStringLiteral("dark"));
    EXPECT_EQ(value(key, QStringLiteral("partstd")).toDouble(), 10);
    EXPECT_EQ(value(key, QStringLiteral("partwtd")).toDouble(), 20);
    EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 20);
    EXPECT_EQ(value(key, QStringLiteral("Height")).toDouble(), 8);  // 8.5 to the even neighbour
    EXPECT_TRUE(value(key, QStringLiteral("Direction")).isNull());
    EXPECT_EQ(value(key, QStringLiteral("shade")).toInt(), 0);
    EXPECT_EQ(value(key, QStringLiteral("nameprefix")).toString(), QString());
    EXPECT_FALSE(value(key, QStringLiteral("unsaved")).toBool());
    ASSERT_FALSE(colours.empty());
    EXPECT_FALSE(colours.back());
    EXPECT_TRUE(ctx.RequiredEntryFlag);
    EXPECT_EQ(ctx.RequiredEntryMessage, QStringLiteral("You must set the wall direction."));

    prefix(4, QStringLiteral("South"));
    editor->vaBtn1_Click(4);
    EXPECT_FALSE(ctx.RequiredEntryFlag);
    EXPECT_EQ(value(key, QStringLiteral("Direction")).toInt(), 4);
    EXPECT_EQ(value(key, QStringLiteral("nameprefix")).toString(), QStringLiteral("South"));
    EXPECT_TRUE(colours.back());
    EXPECT_TRUE(tree().item(key).caption.startsWith(QStringLiteral("South ")));
}

TEST_F(WallFixture, CaptionIsTheNameAloneWithoutAPrefix)
{
    prefix(6, QString());
    const QString key = wall(6, "10", "8");
    editor->cmbName_Change(QStringLiteral("Back"));
    EXPECT_EQ(tree().item(key).caption, QStringLiteral("Back"));
    EXPECT_EQ(value(key, QStringLiteral("nameprefix")).toString(), QString());
    prefix(2, QStringLiteral("E"));
    editor->vaBtn1_Click(2);
    EXPECT_EQ(tree().item(key).caption, QStringLiteral("E Back"));
}

TEST_F(WallFixture, StoredValuesOpenAsTheyRead)
{
    const QString key = wall(3, "10", "8");
    set(key, QStringLiteral("Direction"), QVariant());
    set(key, QStringLiteral("Color"), QVariant());
    set(key, QStringLiteral("DDIndex"), QVariant());
    open(key);
    EXPECT_EQ(in().direction, int(WallEditor::NoDirection));
    EXPECT_EQ(in().prefix, QString());
    EXPECT_EQ(in().colour, int(WallEditor::White));
    EXPECT_EQ(in().dd.mode, 0);
    EXPECT_EQ(value(key, QStringLiteral("Color")).toString(), QStringLiteral("white"));
    EXPECT_TRUE(value(key, QStringLiteral("Direction")).isNull());
}

TEST_F(WallFixture, SizeChangesRecalculateColourAndDirectionAlsoLookUp)
{
    const QString key = wall(0, "10", "8");
    struct Case {
        const char* what;
        std::function<void()> change;
        bool lookup;
    };
    const Case cases[] = {
        {"length", [&] { editor->fpDS3_Change(0, QStringLiteral("12")); }, false},
        {"height", [&] { editor->fpDS3_Change(1, QStringLiteral("9")); }, false},
        {"colour", [&] { editor->Optclr_Click(WallEditor::White); }, true},
        {"shade", [&] { editor->chkShade_Click(true); }, true},
        {"direction", [&] { editor->vaBtn1_Click(5); }, true},
        {"STD", [&] { editor->fpDS3_Change(2, QStringLiteral("5")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecords();
        checks = 0;
        c.change();
        EXPECT_TRUE(calculated(key));
        EXPECT_EQ(looked(key), c.lookup);
        EXPECT_GE(checks, 1);
    }
    EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 12);
    EXPECT_EQ(value(key, QStringLiteral("Color")).toString(), QStringLiteral("white"));
    EXPECT_EQ(value(key, QStringLiteral("Direction")).toInt(), 5);
}

TEST_F(WallFixture, BlockLoadWallsCompleteTheRoomFromItsOwnSize)
{
    editor->jobCheckClears = [] { return true; };
    struct Case {
        int from;
        const char* length;
        std::vector<int> directions;
        std::vector<double> lengths;
    };
    const Case cases[] = {
        {0, "30", {2, 4, 6}, {40, 30, 40}},
        {0, "40", {2, 4, 6}, {30, 40, 30}},
        {0, "25", {2, 4, 6}, {40, 30, 40}},
        {7, "30", {1, 3, 5}, {40, 30, 40}},
    };
    editorShell->press = [this](int d) { editor->vaBtn1_Click(d); };
    editorShell->length = [this](const QString& text) { editor->fpDS3_Change(0, text); };
    // The presets hold another room's size: the generator reads this room's row instead.
    editor->presets().setCaption(18, QStringLiteral("12"));
    editor->presets().setCaption(19, QStringLiteral("0"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.length) + " from " + std::to_string(c.from));
        const QString first = wall(c.from, c.length, "8");
        const QStringList before = children(QStringLiteral("n5"));
        editor->vaBtn3_Click();
        const QStringList after = children(QStringLiteral("n5"));
        ASSERT_EQ(after.size(), before.size() + 3);
        for (int k = 0; k < 3; ++k) {
            const QString added = after[before.size() + k];
            EXPECT_EQ(value(added, QStringLiteral("Direction")).toInt(), c.directions[k]);
            EXPECT_EQ(value(added, QStringLiteral("Length")).toDouble(), c.lengths[k]);
            EXPECT_EQ(value(added, QStringLiteral("Type")).toString(), construction);
        }
        EXPECT_EQ(value(first, QStringLiteral("Length")).toString(), QString::fromLatin1(c.length));
        EXPECT_FALSE(ctx.RequiredEntryFlag);
    }
}

TEST_F(WallFixture, BlockLoadRefusedWithoutDirectionOrWithIncompleteItems)
{
    const QString key = add(store::AddWall);
    ctx.RequiredEntryFlag = false;
    int checked = 0;
    editor->jobCheckClears = [&] {
        ++checked;
        return false;
    };
    const int rowsBefore = rowCount();
    ui.shown.clear();
    editor->vaBtn3_Click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown.front().text, QStringLiteral("Please enter wall direction"));
    EXPECT_EQ(checked, 0);
    editor->vaBtn1_Click(0);
    editor->vaBtn3_Click();
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(rowCount(), rowsBefore);
    EXPECT_EQ(children(QStringLiteral("n5")), QStringList{key});
}

TEST_F(WallFixture, RoomSizePresetsOfANewWall)
{
    ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings WHERE Form = 'frmWall' AND \"Index\" = '19'"));
    ctx.SettingRoomSet = true;
    room(20, 30, 8);
    const QString key = add(store::AddWall);
    EXPECT_EQ(editor->presets().caption(18), QStringLiteral("20"));
    EXPECT_EQ(editor->presets().caption(19), QStringLiteral("30"));
    editor->vaBtn2_Click(19);  // no row 19: nothing
    EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 0);
    editor->vaBtn2_Click(18);  // the caption, whatever the row holds
    EXPECT_EQ(in().length, QStringLiteral("20"));
    EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 20);
    ctx.DbSettings.exec(QStringLiteral("UPDATE settings SET value1 = '12.5' WHERE Form = 'frmWall' AND \"Index\" = '3'"));
    clearRecords();
    editor->vaBtn2_Click(3);
    EXPECT_EQ(in().height, QStringLiteral("12.5"));
    EXPECT_EQ(value(key, QStringLiteral("Height")).toDouble(), 12.5);
    EXPECT_TRUE(calculated(key));
    // Grid open: a press only asks for the focus.
    editor->vaBtn2_Click(21);
    clearRecords();
    editor->vaBtn2_Click(2);
    EXPECT_EQ(editor->takeFocusRequest(), QStringLiteral("fpDS1(2)"));
    EXPECT_EQ(in().height, QStringLiteral("12.5"));
    EXPECT_TRUE(loads.calls.empty());
}

TEST_F(WallFixture, HelpTextAsWritten)
{
    editor->vaHelp_Click(0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.shown.front().text.contains(QStringLiteral("completely uncondtioned space from a conditioned space.")));
    EXPECT_TRUE(ui.shown.front().text.contains(QStringLiteral("appropriate value.\r\n\r\nNOTE: This does not apply")));
    editor->vaHelp_Click(1);
    EXPECT_EQ(ui.shown.size(), 1u);
}

}  // namespace

namespace {

TEST_F(WallFixture, AFailedLoadLeavesTheWallShownAndDirectionsSaveAfterTheNextLoad)
{
    const QString first = wall(2, "12", "8");
    const QString second = wall(4, "30", "9");
    open(first);
    const WallEditor::Inputs before = in();
    // The prefix lookup of the stored direction fails half way through the load.
    ctx.DbSettings.exec(QStringLiteral("ALTER TABLE settings RENAME TO settings_away"));
    open(second);
    EXPECT_EQ(editor->txtID(), first);
    EXPECT_EQ(in().length, before.length);
    EXPECT_EQ(in().direction, before.direction);
    EXPECT_TRUE(editor->saveBlocked());
    EXPECT_FALSE(ctx.EditorBusyFlag);
    EXPECT_FALSE(errorLog().isEmpty());

    ctx.DbSettings.exec(QStringLiteral("ALTER TABLE settings_away RENAME TO settings"));
    open(second);
    EXPECT_EQ(editor->txtID(), second);
    EXPECT_EQ(in().length, QStringLiteral("30"));
    editor->vaBtn1_Click(6);
    EXPECT_EQ(value(second, QStringLiteral("Direction")).toInt(), 6);
    EXPECT_EQ(value(first, QStringLiteral("Direction")).toInt(), 2);
}

}  // namespace
