#include "editors/SurfaceFixture.h"

#include <functional>
#include <type_traits>

#include <QSqlField>

#include "editors/opaque/CeilingEditor.h"
#include "editors/opaque/FloorEditor.h"
#include "editors/opaque/WallEditor.h"

namespace store = ombrelta::store;
namespace opaque = ombrelta::editors::opaque;
using opaque::CeilingEditor;
using opaque::FloorEditor;
using opaque::PickerState;

namespace {

TEST(CeilingAreas, SlopeEnlargesOnlyWithRiseAndRun)
{
    struct Case {
        double rise, run, gross;
    };
    const Case cases[] = {{0, 12, 120}, {4, 0, 120}, {4, 12, 126.49110640673518}, {-4, 12, 126.49110640673518}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rise);
        EXPECT_NEAR(opaque::CeilingGrossArea(12, 10, c.rise, c.run), c.gross, 1e-9);
    }
}

// The net area shown is the one the ceiling's load is worked on: the plan area less the
// skylights, never below 0, then sloped; the load takes it to 2 decimals.
TEST(CeilingAreas, NetAreaIsThePlanLessTheSkylightsThenSloped)
{
    struct Case {
        double width, length, rise, run, skylights, net, load;
    };
    const Case cases[] = {
        // 12 x 10 flat: the skylights' own sq ft come off, 4.5 and 5.5 unrounded.
        {12, 10, 0, 12, 4.5, 115.5, 115.5},
        {12, 10, 0, 12, 5.5, 114.5, 114.5},
        {12, 10, 0, 12, 0, 120, 120},
        // Skylights as large as the ceiling or larger leave none, sloped or not.
        {12, 10, 0, 12, 120, 0, 0},
        {12, 10, 4, 12, 130, 0, 0},
        // 30 x 20 at 4 in 12 with a 4 x 8 skylight: cos(atan(1/3)) = 3 / sqrt(10), so
        // (600 - 32) x sqrt(10) / 3 = 598.7245703, which the load takes as 598.72. The sloped
        // gross less the skylight, 632.4555320 - 32 = 600.4555320, is no area the load uses.
        {30, 20, 4, 12, 32, 598.7245703, 598.72},
        {30, 20, -4, 12, 32, 598.7245703, 598.72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.length << " rise " << c.rise << " skylights " << c.skylights);
        const double net = opaque::CeilingNetArea(c.width, c.length, c.rise, c.run, c.skylights);
        EXPECT_NEAR(net, c.net, 1e-7);
        EXPECT_EQ(store::RoundTo(net, 2), c.load);
    }
}

QSqlRecord referenceRecord(const std::vector<std::pair<const char*, const char*>>& cells)
{
    QSqlRecord record;
    for (const auto& [name, value] : cells) {
        QSqlField field(QString::fromLatin1(name), QMetaType(QMetaType::QString));
        field.setValue(QString::fromUtf8(value));
        record.append(field);
    }
    return record;
}

TEST(SurfaceDescriptions, NotApplicablePartsDropExactly)
{
    EXPECT_EQ(opaque::CeilingDescription(referenceRecord({{"Number", "0"},
                                                          {"number2", "0"},
                                                          {"Construction", "NA"},
                                                          {"Roofing Material", "NA"},
                                                          {"Color", "na"},
                                                          {"Insulation", "R-19"},
                                                          {"Attic Temp", "NA"}})),
              QStringLiteral("na, R-19"));
    EXPECT_EQ(opaque::CeilingDescription(referenceRecord({{"Number", "1"},
                                                          {"number2", "A"},
                                                          {"Construction", "Wood Joists"},
                                                          {"Roofing Material", "Tile"},
                                                          {"Color", "Dark"},
                                                          {"Insulation", "NA"},
                                                          {"Attic Temp", "120"}})),
              QStringLiteral("1A - Wood Joists, Tile, Dark,  (120\u00B0)"));
    EXPECT_EQ(opaque::FloorDescription(referenceRecord({{"Number", "0"},
                                                        {"subType", "0"},
                                                        {"Type", "Slab"},
                                                        {"Insulation", "NA"},
                                                        {"Floor Covering", "na"},
                                                        {"Slab Width", "NA"},
                                                        {"Soil Type", "Clay"}})),
              QStringLiteral("Slab, na, Clay"));
}

// A load that finds no row keeps the surface shown, and saves (from what the editor shows),
// looks up and recalculates it as after a load.
template <typename Fixture>
void ExpectMissingRowFollowUp(Fixture& f, const QString& key, const std::function<void(const QString&)>& firstBox)
{
    firstBox(QStringLiteral("12"));
    f.set(key, QStringLiteral("Length"), 99);
    f.clearRecords();
    f.open(QStringLiteral("n999"));
    EXPECT_EQ(f.editor->txtID(), key);
    EXPECT_EQ(f.value(key, QStringLiteral("Length")).toDouble(), 12);
    EXPECT_TRUE(f.looked(key));
    EXPECT_TRUE(f.calculated(key));
}

// A surface of each kind under the room, a partition of a construction its editor reads
// without charts.
template <typename E>
struct PartitionDifferences : ombrelta::testing::SurfaceFixture<E> {
    QString key;
    void SetUp() override
    {
        ombrelta::testing::SurfaceFixture<E>::SetUp();
        if constexpr (std::is_same_v<E, opaque::WallEditor>) {
            key = this->add(store::AddWall);
            this->editor->pickerChanged(PickerState{0, this->firstId(QStringLiteral("walls")), QString()});
        } else if constexpr (std::is_same_v<E, CeilingEditor>) {
            key = this->add(store::AddCeiling);
            this->editor->pickerChanged(PickerState{0, this->firstId(QStringLiteral("ceilings")), QString()});
        } else {
            key = this->add(store::AddFloor);
            this->editor->pickerChanged(
                PickerState{0, this->firstId(QStringLiteral("floors"), QStringLiteral("useptdh = 0 AND usefvalue = 0")), QString()});
        }
        this->editor->chkPart_Click(true);
    }
};
using SurfaceEditors = ::testing::Types<opaque::WallEditor, CeilingEditor, FloorEditor>;
TYPED_TEST_SUITE(PartitionDifferences, SurfaceEditors);

// A partition's STD and WTD are never below 0 (a negative one would take heat out of the
// room's loads), nor emptied (no difference, which would pass for 0): refused naming the box,
// which keeps its value, as the row does; 0 is taken.
TYPED_TEST(PartitionDifferences, BelowZeroOrEmptiedIsRefusedNamingTheBox)
{
    const struct {
        int box;
        const char* caption;
        const char* column;
    } boxes[] = {{2, "STD", "partstd"}, {3, "WTD", "partwtd"}};
    for (const auto& b : boxes) {
        const QString caption = QString::fromLatin1(b.caption);
        const auto shown = [&] { return b.box == 2 ? this->editor->inputs().part.std : this->editor->inputs().part.wtd; };
        for (const char* typed : {"-1", "-0.5", "-", "", "  ", "0", "25"}) {
            SCOPED_TRACE(std::string(b.caption) + " " + typed);
            this->editor->fpDS3_Change(b.box, QStringLiteral("12"));
            this->ui.shown.clear();
            {
                const ombrelta::editors::EntryCaption named(caption);
                this->editor->fpDS3_Change(b.box, QString::fromLatin1(typed));
            }
            const bool emptied = QString::fromLatin1(typed).trimmed().isEmpty();
            const bool refused = typed[0] == '-' || emptied;
            const QString kept = refused ? QStringLiteral("12") : QString::fromLatin1(typed);
            if (refused) {
                ASSERT_EQ(this->ui.shown.size(), 1U);
                EXPECT_EQ(this->ui.lastText(), emptied ? opaque::EmptyDifferenceMessage(caption)
                                                       : caption + QStringLiteral(" cannot be negative. Please enter 0 or more."));
            } else {
                EXPECT_TRUE(this->ui.shown.empty()) << this->ui.lastText().toStdString();
            }
            EXPECT_EQ(shown(), kept);
            EXPECT_EQ(this->value(this->key, QString::fromLatin1(b.column)).toDouble(), kept.toDouble());
        }
    }
    // A surface that is no partition asks for no difference.
    this->editor->chkPart_Click(false);
    this->ui.shown.clear();
    this->editor->fpDS3_Change(3, QString());
    EXPECT_TRUE(this->ui.shown.empty()) << this->ui.lastText().toStdString();
}

struct CeilingFixture : ombrelta::testing::SurfaceFixture<CeilingEditor> {
    const CeilingEditor::Inputs& in() const { return editor->inputs(); }
};

TEST_F(CeilingFixture, DimensionsSlopeAndSkylightsThroughTheEditor)
{
    const QString key = add(store::AddCeiling);
    editor->pickerChanged(PickerState{0, firstId(QStringLiteral("ceilings")), QString()});
    editor->fpDS4_Change(0, QStringLiteral("12"));
    editor->fpDS4_Change(1, QStringLiteral("10"));
    EXPECT_EQ(in().gross, QStringLiteral("120"));
    EXPECT_TRUE(editor->complete());
    clearRecords();
    editor->vaBtn1_Click(2);  // delivered 4x12
    EXPECT_EQ(editor->slopePresets().caption(2), QStringLiteral("4x12"));
    EXPECT_NEAR(in().gross.toDouble(), 126.4911064, 1e-7);
    EXPECT_EQ(value(key, QStringLiteral("rise")).toDouble(), 4);
    EXPECT_EQ(value(key, QStringLiteral("Run")).toDouble(), 12);
    EXPECT_TRUE(calculated(key));
    EXPECT_FALSE(looked(key));
    // "Ceiling Width" is stored in Length.
    EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 12);
    EXPECT_EQ(value(key, QStringLiteral("Width")).toDouble(), 10);

    // A skylight of 1.5 x 3 on the 4 in 12 slope: (120 - 4.5) x sqrt(10) / 3 = 121.7476899.
    opening(key, 1.5, 3);
    editor->fpDS5_Change(2);
    EXPECT_NEAR(in().net.toDouble(), 121.7476899, 1e-7);
    editor->fpDS4_Change(2, QStringLiteral("0"));
    EXPECT_EQ(in().net, QStringLiteral("115.5"));
}

// A size, rise or run emptied is none given, never one of 0: the row keeps no value and the
// box opens empty again, where the job check says the size is not specified.
TEST_F(CeilingFixture, AnEmptiedSizeOpensEmptyAgain)
{
    const QString key = add(store::AddCeiling);
    editor->pickerChanged(PickerState{0, firstId(QStringLiteral("ceilings")), QString()});
    const struct {
        int box;
        const char* column;
        QString CeilingEditor::Inputs::*shown;
    } cases[] = {{0, "Length", &CeilingEditor::Inputs::width},
                 {1, "Width", &CeilingEditor::Inputs::length},
                 {2, "rise", &CeilingEditor::Inputs::rise},
                 {3, "Run", &CeilingEditor::Inputs::run}};
    for (const auto& c : cases)
        editor->fpDS4_Change(c.box, QStringLiteral("12"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        editor->fpDS4_Change(c.box, QString());
        EXPECT_TRUE(value(key, QString::fromLatin1(c.column)).isNull());
        open(key);
        EXPECT_EQ(in().*c.shown, QString());
        editor->fpDS4_Change(c.box, QStringLiteral("12"));
        EXPECT_EQ(value(key, QString::fromLatin1(c.column)).toDouble(), 12);
    }
}

TEST_F(CeilingFixture, CoolingPerSquareFootOrTheStoredMultiplier)
{
    const QString key = add(store::AddCeiling);
    editor->pickerChanged(PickerState{0, firstId(QStringLiteral("ceilings")), QString()});
    struct Case {
        double sens, area;
        const char* shown;
    };
    const Case cases[] = {{1000, 116, "8.62"}, {0, 116, "3.25"}, {1000, 0, "3.25"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The recording lookup stores nothing: the row keeps what is set here.
        set(key, QStringLiteral("CoolLoadSens"), c.sens);
        set(key, QStringLiteral("netarea"), c.area);
        set(key, QStringLiteral("CLGHTM"), 3.25);
        editor->fpDS4_Change(0, QString());  // the save writes the box's multiplier; reset it below
        set(key, QStringLiteral("CLGHTM"), 3.25);
        open(key);
        EXPECT_EQ(in().clgHtm, QString::fromLatin1(c.shown));
    }
}

// A ceiling's sizes, rise and run are never negative.
TEST_F(CeilingFixture, NegativeSizesAreRefused)
{
    const QString key = add(store::AddCeiling);
    editor->fpDS4_Change(0, QStringLiteral("12"));
    for (int box = 0; box < 4; ++box) {
        SCOPED_TRACE(box);
        ui.shown.clear();
        editor->fpDS4_Change(box, QStringLiteral("-2"));
        EXPECT_EQ(ui.lastText(), ombrelta::editors::NegativeEntryMessage());
    }
    EXPECT_EQ(in().width, QStringLiteral("12"));
    EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 12);
    EXPECT_EQ(value(key, QStringLiteral("rise")).toDouble(), 0);
}

// No ceiling is wider or longer, nor rises or runs further, than the largest building: 10,000
// ft is taken; more is refused with the size boxes' message, and the box and the row keep what
// they held (a rise of 1e6 over a run of 0.001 would make a 12 ft ceiling a mile-high slope).
TEST_F(CeilingFixture, SizesRiseAndRunBeyondAnyBuildingAreRefused)
{
    const QString key = add(store::AddCeiling);
    const struct {
        const char* column;
        QString CeilingEditor::Inputs::*shown;
    } boxes[] = {{"Length", &CeilingEditor::Inputs::width},
                 {"Width", &CeilingEditor::Inputs::length},
                 {"rise", &CeilingEditor::Inputs::rise},
                 {"Run", &CeilingEditor::Inputs::run}};
    editor->fpDS4_Change(3, QStringLiteral("0.001"));
    for (int box = 0; box < 4; ++box) {
        SCOPED_TRACE(boxes[box].column);
        const QString column = QString::fromLatin1(boxes[box].column);
        editor->fpDS4_Change(box, QStringLiteral("12"));
        for (const char* typed : {"10000.01", "1e6"}) {
            SCOPED_TRACE(typed);
            ui.shown.clear();
            editor->fpDS4_Change(box, QString::fromLatin1(typed));
            ASSERT_EQ(ui.shown.size(), 1U);
            EXPECT_EQ(ui.lastText(), ombrelta::editors::BeyondBuildingMessage());
            EXPECT_EQ(in().*boxes[box].shown, QStringLiteral("12"));
            EXPECT_EQ(value(key, column).toDouble(), 12);
        }
        ui.shown.clear();
        editor->fpDS4_Change(box, QStringLiteral("10000"));
        EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
        EXPECT_EQ(value(key, column).toDouble(), 10000);
        editor->fpDS4_Change(box, QStringLiteral("12"));
    }
}

TEST_F(CeilingFixture, CopyRoomSizeAndANewCeilingTakesOverTheOneBefore)
{
    room(12, 20, 8);
    const QString first = add(store::AddCeiling);
    editor->pickerChanged(PickerState{0, firstId(QStringLiteral("ceilings")), QString()});
    editor->vaBtn_Click();
    EXPECT_EQ(in().width, QStringLiteral("12"));
    EXPECT_EQ(in().length, QStringLiteral("20"));
    EXPECT_EQ(value(first, QStringLiteral("Length")).toDouble(), 12);
    EXPECT_EQ(value(first, QStringLiteral("Width")).toDouble(), 20);
    editor->fpDS4_Change(2, QStringLiteral("4"));
    editor->fpDS4_Change(3, QStringLiteral("12"));

    const QString second = add(store::AddCeiling);
    EXPECT_NE(second, first);
    EXPECT_EQ(value(second, QStringLiteral("Length")).toDouble(), 12);
    EXPECT_EQ(value(second, QStringLiteral("rise")).toDouble(), 4);
    EXPECT_EQ(value(second, QStringLiteral("Type")).toString(), firstId(QStringLiteral("ceilings")));
    EXPECT_FALSE(value(second, QStringLiteral("unsaved")).toBool());

    // While a subtree is removed, a load changes nothing.
    store::FlagGuard removing(ctx.RemovingFlag);
    open(first);
    EXPECT_EQ(editor->txtID(), second);
}

TEST_F(CeilingFixture, IncompleteSelectionClearsValuesSavesAndRecalculates)
{
    const QString key = add(store::AddCeiling);
    editor->pickerChanged(PickerState{0, firstId(QStringLiteral("ceilings")), QString()});
    editor->fpDS4_Change(0, QStringLiteral("12"));
    editor->fpDS4_Change(1, QStringLiteral("10"));
    EXPECT_TRUE(colours.back());
    clearRecords();
    editor->pickerChanged(PickerState{0, QString(), QStringLiteral("Wood Joists")});
    EXPECT_EQ(in().lblType, QStringLiteral("Nothing selected."));
    EXPECT_TRUE(in().uValue.isEmpty());
    EXPECT_EQ(value(key, QStringLiteral("Type")).toString(), QString());
    EXPECT_TRUE(calculated(key));
    EXPECT_FALSE(colours.back());
}

TEST_F(CeilingFixture, AMissingRowRerunsTheFollowUpOnTheCeilingShown)
{
    const QString key = add(store::AddCeiling);
    editor->pickerChanged(PickerState{0, firstId(QStringLiteral("ceilings")), QString()});
    ExpectMissingRowFollowUp(*this, key, [this](const QString& text) { editor->fpDS4_Change(0, text); });
}

TEST_F(CeilingFixture, SavesOutsideTheTreeOrWhileRemoving)
{
    const QString key = add(store::AddCeiling);
    editor->fpDS4_Change(0, QStringLiteral("12"));
    set(key, QStringLiteral("Length"), 99);

    int before = checks;
    {
        store::FlagGuard removing(ctx.RemovingFlag);
        editor->SaveNode();
    }
    EXPECT_EQ(checks, before + 1);  // nothing written, the checker rebuilt
    EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 99);

    tree().remove(key);
    before = checks;
    editor->SaveNode();
    EXPECT_EQ(checks, before);  // neither written nor checked
    EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 99);
}

struct FloorFixture : ombrelta::testing::SurfaceFixture<FloorEditor> {
    const FloorEditor::Inputs& in() const { return editor->inputs(); }
};

TEST_F(FloorFixture, SlabLayoutFollowsTheConstruction)
{
    const QString key = add(store::AddFloor);
    editor->pickerChanged(PickerState{0, firstId(QStringLiteral("floors"), QStringLiteral("usefvalue = 0")), QString()});
    editor->fpDS3_Change(0, QStringLiteral("12.5"));
    editor->fpDS3_Change(1, QStringLiteral("10"));
    EXPECT_EQ(in().gross, QStringLiteral("125"));
    EXPECT_TRUE(editor->complete());

    const QString slab = firstId(QStringLiteral("floors"), QStringLiteral("usefvalue <> 0"));
    editor->pickerChanged(PickerState{0, slab, QString()});
    EXPECT_TRUE(in().slab);
    EXPECT_TRUE(in().slabChosen);
    EXPECT_EQ(editor->uValueCaption(), QStringLiteral("Htg F-Value"));
    EXPECT_EQ(editor->firstDimensionCaption(), QStringLiteral("Exposed Perimeter"));
    EXPECT_EQ(value(key, QStringLiteral("slab")).toInt(), 1);
    editor->fpDS3_Change(1, QStringLiteral("0"));
    EXPECT_TRUE(editor->complete());  // a slab needs only its perimeter
    editor->fpDS3_Change(1, QStringLiteral("10"));
    EXPECT_EQ(value(key, QStringLiteral("Width")).toDouble(), 10);

    // An incomplete choice is no slab: the boxes ask for a length and a width, and the row
    // keeps no heating multiplier of the slab.
    set(key, QStringLiteral("HTGHTM"), 53.991);
    editor->pickerChanged(PickerState{0, QString(), QString()});
    EXPECT_EQ(value(key, QStringLiteral("HTGHTM")).toDouble(), 0);
    EXPECT_FALSE(in().slab);
    EXPECT_FALSE(in().slabChosen);
    EXPECT_EQ(editor->firstDimensionCaption(), QStringLiteral("Floor Length"));
    EXPECT_FALSE(editor->complete());
    EXPECT_EQ(value(key, QStringLiteral("slab")).toInt(), 0);

    editor->pickerChanged(PickerState{0, firstId(QStringLiteral("floors"), QStringLiteral("usefvalue = 0")), QString()});
    EXPECT_FALSE(in().slab);
    EXPECT_EQ(editor->uValueCaption(), QStringLiteral("Htg U-Value"));
    EXPECT_EQ(editor->firstDimensionCaption(), QStringLiteral("Floor Length"));
    EXPECT_EQ(value(key, QStringLiteral("slab")).toInt(), 0);
}

TEST_F(FloorFixture, EveryInputSavesLooksUpAndRecalculates)
{
    const QString key = add(store::AddFloor);
    editor->pickerChanged(PickerState{0, firstId(QStringLiteral("floors"), QStringLiteral("[Floor Type] = 'Radiant'")), QString()});
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        clearRecords();
        editor->fpDS3_Change(index, QStringLiteral("7"));
        EXPECT_TRUE(looked(key));
        EXPECT_TRUE(calculated(key));
    }
    EXPECT_EQ(value(key, QStringLiteral("floortype")).toString(), QStringLiteral("Radiant"));
}

// A length or width emptied is none given, never one of 0: the row keeps no value and the box
// opens empty again.
TEST_F(FloorFixture, AnEmptiedSizeOpensEmptyAgain)
{
    const QString key = add(store::AddFloor);
    editor->pickerChanged(PickerState{0, firstId(QStringLiteral("floors")), QString()});
    const struct {
        int box;
        const char* column;
        QString FloorEditor::Inputs::*shown;
    } cases[] = {{0, "Length", &FloorEditor::Inputs::length}, {1, "Width", &FloorEditor::Inputs::width}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        editor->fpDS3_Change(c.box, QStringLiteral("9"));
        EXPECT_EQ(value(key, QString::fromLatin1(c.column)).toDouble(), 9);
        editor->fpDS3_Change(c.box, QString());
        EXPECT_TRUE(value(key, QString::fromLatin1(c.column)).isNull());
        open(key);
        EXPECT_EQ(editor->inputs().*c.shown, QString());
    }
}

// A floor's length (or exposed perimeter) and width are never negative; its Clg HTM box shows
// the lookup's multiplier to two decimals while the row keeps it whole.
TEST_F(FloorFixture, NegativeSizesAreRefusedAndTheCoolingHtmShowsTwoDecimals)
{
    const QString key = add(store::AddFloor);
    editor->pickerChanged(PickerState{0, firstId(QStringLiteral("floors")), QString()});
    editor->fpDS3_Change(0, QStringLiteral("20"));
    for (int box : {0, 1}) {
        ui.shown.clear();
        editor->fpDS3_Change(box, QStringLiteral("-20"));
        EXPECT_EQ(ui.lastText(), ombrelta::editors::NegativeEntryMessage());
    }
    EXPECT_EQ(in().length, QStringLiteral("20"));
    EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 20);

    set(key, QStringLiteral("CLGHTM"), 1.23456);
    open(key);
    EXPECT_EQ(editor->clgHtmShown(), QStringLiteral("1.23"));
    editor->SaveNode();
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("CLGHTM")).toDouble(), 1.23456);
}

// A floor's length and width stay within the largest building, 10,000 ft; a slab's exposed
// perimeter may run all round the largest room, 40,000 ft, and no further. A refused entry is
// told, and the box and the row keep what they held.
TEST_F(FloorFixture, SizesBeyondAnyBuildingAndPerimetersBeyondItsLargestRoomAreRefused)
{
    const QString key = add(store::AddFloor);
    const QString plain = firstId(QStringLiteral("floors"), QStringLiteral("usefvalue = 0"));
    const QString slab = firstId(QStringLiteral("floors"), QStringLiteral("usefvalue <> 0"));
    const QString& size = ombrelta::editors::BeyondBuildingMessage();
    const QString& perimeter = ombrelta::editors::BeyondPerimeterMessage();
    const struct {
        bool slab;
        int box;
        const char* typed;
        const QString* refused;  // nullptr: taken
    } cases[] = {
        {false, 0, "10000", nullptr},   {false, 0, "10000.01", &size}, {false, 1, "10000", nullptr},
        {false, 1, "10000.01", &size},  {true, 0, "40000", nullptr},   {true, 0, "40000.01", &perimeter},
        {true, 0, "1e6", &perimeter},   {true, 1, "10000", nullptr},   {true, 1, "10000.01", &size},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.slab ? "slab " : "floor ") + std::to_string(c.box) + " " + c.typed);
        editor->pickerChanged(PickerState{0, c.slab ? slab : plain, QString()});
        ASSERT_EQ(in().slab, c.slab);
        const QString column = c.box == 0 ? QStringLiteral("Length") : QStringLiteral("Width");
        editor->fpDS3_Change(c.box, QStringLiteral("12"));
        ui.shown.clear();
        editor->fpDS3_Change(c.box, QString::fromLatin1(c.typed));
        if (!c.refused) {
            EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
            EXPECT_EQ(value(key, column).toDouble(), QString::fromLatin1(c.typed).toDouble());
            continue;
        }
        ASSERT_EQ(ui.shown.size(), 1U);
        EXPECT_EQ(ui.lastText(), *c.refused);
        EXPECT_EQ(c.box == 0 ? in().length : in().width, QStringLiteral("12"));
        EXPECT_EQ(value(key, column).toDouble(), 12);
    }
}

// A partition floor whose heat loss is read from the MJ8 charts takes a WTD the charts read
// (17.5 to 142.5 for the delivered 20 to 140 degrees F, or 0: no heat lost); any other is
// refused with what it may be, and the box and the row keep what they held. A construction
// read from charts the floor's WTD lies off is refused the same way, the construction kept.
TEST_F(FloorFixture, AWtdOffTheMj8ChartsIsRefused)
{
    const QString key = add(store::AddFloor);
    const QString charted = firstId(QStringLiteral("floors"), QStringLiteral("useptdh <> 0"));
    const QString plain = firstId(QStringLiteral("floors"), QStringLiteral("useptdh = 0 AND usefvalue = 0"));
    editor->pickerChanged(PickerState{0, charted, QString()});
    editor->chkPart_Click(true);
    const QString low = QStringLiteral("Design temperature difference too low for MJ8 charts: this floor's heat loss is read "
                                       "from charts that start at 20 degrees F, so its WTD must be from 17.5 to 142.5, or 0 "
                                       "where the space below is as warm as the room.");
    const QString high = QStringLiteral("Design temperature difference too high for MJ8 charts: this floor's heat loss is read "
                                        "from charts that end at 140 degrees F, so its WTD must be from 17.5 to 142.5, or 0 "
                                        "where the space below is as warm as the room.");
    const struct {
        const char* typed;
        const QString* refused;  // nullptr: taken
    } cases[] = {{"5", &low}, {"17.4", &low}, {"-20", &low}, {"142.6", &high}, {"150", &high},
                 {"17.5", nullptr}, {"142.5", nullptr}, {"0", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        editor->fpDS3_Change(3, QStringLiteral("20"));
        ui.shown.clear();
        clearRecords();
        editor->fpDS3_Change(3, QString::fromLatin1(c.typed));
        if (!c.refused) {
            EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
            EXPECT_EQ(value(key, QStringLiteral("partwtd")).toDouble(), QString::fromLatin1(c.typed).toDouble());
            continue;
        }
        ASSERT_EQ(ui.shown.size(), 1U);
        EXPECT_EQ(ui.lastText(), *c.refused);
        EXPECT_EQ(in().part.wtd, QStringLiteral("20"));
        EXPECT_EQ(value(key, QStringLiteral("partwtd")).toDouble(), 20);
        EXPECT_FALSE(looked(key));
        EXPECT_FALSE(calculated(key));
    }

    // A WTD of 5 is what a construction without the charts takes; the charted one is then
    // refused, and a floor that is no partition takes it.
    editor->pickerChanged(PickerState{0, plain, QString()});
    editor->fpDS3_Change(3, QStringLiteral("5"));
    EXPECT_EQ(value(key, QStringLiteral("partwtd")).toDouble(), 5);
    ui.shown.clear();
    editor->pickerChanged(PickerState{0, charted, QString()});
    ASSERT_EQ(ui.shown.size(), 1U);
    EXPECT_EQ(ui.lastText(), low);
    EXPECT_EQ(in().dd.key, plain);
    EXPECT_EQ(value(key, QStringLiteral("Type")).toString(), plain);
    editor->chkPart_Click(false);
    ui.shown.clear();
    editor->pickerChanged(PickerState{0, charted, QString()});
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
    EXPECT_EQ(value(key, QStringLiteral("Type")).toString(), charted);
}

TEST_F(FloorFixture, AMissingRowRerunsTheFollowUpOnTheFloorShown)
{
    const QString key = add(store::AddFloor);
    editor->pickerChanged(PickerState{0, firstId(QStringLiteral("floors"), QStringLiteral("usefvalue = 0")), QString()});
    ExpectMissingRowFollowUp(*this, key, [this](const QString& text) { editor->fpDS3_Change(0, text); });
}

TEST_F(FloorFixture, SavesUnderTheGuardFlags)
{
    const QString key = add(store::AddFloor);
    editor->fpDS3_Change(0, QStringLiteral("12"));
    struct Case {
        const char* flag;
        bool store::AppContext::*member;
        int checked;  // checker rebuilds
    };
    const Case cases[] = {{"loading", &store::AppContext::LoadingFlag, 0},
                          {"busy", &store::AppContext::EditorBusyFlag, 0},
                          {"removing", &store::AppContext::RemovingFlag, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        set(key, QStringLiteral("Length"), 99);
        const int before = checks;
        {
            store::FlagGuard guard(ctx.*c.member);
            editor->SaveNode();
        }
        EXPECT_EQ(checks, before + c.checked);
        EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 99);  // nothing written
    }
}

TEST_F(FloorFixture, CopyRoomSizeAndPresets)
{
    room(12, 20, 8);
    const QString key = add(store::AddFloor);
    editor->vaBtn_Click();
    EXPECT_EQ(in().length, QStringLiteral("12"));
    EXPECT_EQ(in().width, QStringLiteral("20"));
    EXPECT_EQ(value(key, QStringLiteral("Length")).toDouble(), 12);
    editor->vaBtn2_Click(0);  // second dimension
    editor->vaBtn2_Click(9);  // first dimension
    EXPECT_EQ(in().width, QStringLiteral("10"));
    EXPECT_EQ(in().length, QStringLiteral("30"));
}

// The partition frame is the same in the three editors: shown here on walls.
struct PartitionFixture : ombrelta::testing::SurfaceFixture<opaque::WallEditor> {
    QString key;
    void SetUp() override
    {
        SurfaceFixture::SetUp();
        ctx.Customer.outdoorWinter = 10;
        ctx.Customer.indoorWinter = 70;
        ctx.Customer.outdoorSummer = 92;
        ctx.Customer.indoorSummer = 75;
        key = add(store::AddWall);
        editor->pickerChanged(PickerState{0, firstId(QStringLiteral("walls")), QString()});
        editor->vaBtn1_Click(0);
    }
    const opaque::PartitionInputs& part() const { return editor->inputs().part; }
};

TEST_F(PartitionFixture, CheckingFillsTheRoomsOwnDifferencesAndStoresThem)
{
    struct Case {
        const char* space;
        const char* std;
        const char* wtd;
    };
    const Case cases[] = {{"Conditioned Area", "17", "60"},
                          {"Heated, not Cooled Area", "0", "60"},
                          {"Cooled, not Heated Area", "17", "0"},
                          {"Unconditioned Area", "0", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        set(QStringLiteral("n5"), QStringLiteral("Type"), QString::fromLatin1(c.space));
        editor->chkPart_Click(false);
        clearRecords();
        editor->chkPart_Click(true);
        EXPECT_EQ(part().std, QString::fromLatin1(c.std));
        EXPECT_EQ(part().wtd, QString::fromLatin1(c.wtd));
        EXPECT_EQ(value(key, QStringLiteral("partstd")).toString(), QString::fromLatin1(c.std));
        EXPECT_EQ(value(key, QStringLiteral("partwtd")).toString(), QString::fromLatin1(c.wtd));
        EXPECT_TRUE(looked(key));
        EXPECT_TRUE(calculated(key));
    }
}

TEST_F(PartitionFixture, ClearingAndStoredMarkers)
{
    editor->chkPart_Click(true);
    editor->chkPart_Click(false);
    EXPECT_EQ(part().std, QStringLiteral("0"));
    EXPECT_EQ(part().wtd, QStringLiteral("0"));
    EXPECT_EQ(value(key, QStringLiteral("partstd")).toDouble(), -999);
    EXPECT_EQ(value(key, QStringLiteral("partwtd")).toDouble(), -999);

    struct Case {
        QVariant std, wtd;
        bool partition;
        const char* stdShown;
        const char* wtdShown;
    };
    const Case cases[] = {
        {0, 25, true, "0", "25"},
        {-999, -999, false, "", ""},
        {QVariant(), 25, false, "", ""},   // a Null marker opens (as no partition)
        {-999, 30, false, "", ""},         // one marker: the loads ignore it, so the box does too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wtd.toString());
        set(key, QStringLiteral("partstd"), c.std);
        set(key, QStringLiteral("partwtd"), c.wtd);
        open(key);
        EXPECT_EQ(editor->txtID(), key);
        EXPECT_FALSE(editor->saveBlocked());
        EXPECT_EQ(part().checked, c.partition);
        if (c.partition) {
            EXPECT_EQ(part().std, QString::fromLatin1(c.stdShown));
            EXPECT_EQ(part().wtd, QString::fromLatin1(c.wtdShown));
            EXPECT_EQ(value(key, QStringLiteral("partwtd")).toDouble(), 25);
        } else {
            // Never the pair of the partition opened before it.
            EXPECT_EQ(part().std, QString::fromLatin1(c.stdShown));
            EXPECT_EQ(part().wtd, QString::fromLatin1(c.wtdShown));
            EXPECT_EQ(value(key, QStringLiteral("partstd")).toDouble(), -999);
            EXPECT_EQ(value(key, QStringLiteral("partwtd")).toDouble(), -999);
        }
    }
}

}  // namespace
