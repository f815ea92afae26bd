#include <gtest/gtest.h>

#include <QSqlField>
#include <QSqlRecord>

#include "calc/elements/ElementLoadServices.h"
#include "editors/EditorFixture.h"
#include "editors/EditorFrame.h"
#include "store/Databases.h"
#include "store/Helpers.h"
#include "editors/openings/DoorEditor.h"
#include "editors/openings/SkylightEditor.h"
#include "editors/openings/WindowEditor.h"
#include "job/AddItems.h"

namespace openings = ombrelta::editors::openings;
namespace store = ombrelta::store;
using openings::WindowEditor;

namespace {

QSqlRecord reference(std::initializer_list<std::pair<const char*, const char*>> cells)
{
    QSqlRecord record;
    for (const auto& [name, value] : cells) {
        QSqlField field(QString::fromLatin1(name), QMetaType(QMetaType::QString));
        field.setValue(QString::fromUtf8(value));
        record.append(field);
    }
    return record;
}

TEST(WindowTypeLine, NaLevelsAndTheirCommaAreLeftOut)
{
    const QSqlRecord row = reference({{"Number", "12"}, {"number2", "A"}, {"Sash", "NA"}, {"Correction", "Flat"},
                                      {"Glass", "Single"}, {"Panes", "1"}, {"Construction", "Wood"}});
    EXPECT_EQ(WindowEditor::TypeLine(row, WindowEditor::ConstructionLevels(false), QStringLiteral("NA|Clear|Single|1|Wood")),
              QStringLiteral("12A - Clear, Single, 1, Wood"));
    const QSqlRecord lastNa = reference({{"Number", "3"}, {"number2", ""}, {"Sash", "Fixed"}, {"Glass", "Double"},
                                         {"Panes", "2"}, {"Construction", "NA"}});
    EXPECT_EQ(WindowEditor::TypeLine(lastNa, WindowEditor::ConstructionLevels(false), QStringLiteral("Fixed|Flat|Double|2|NA")),
              QStringLiteral("3 - Fixed, Flat, Double, 2, "));
}

TEST(WindowPickerWidth, NfrcEndsBeforeTheRatingLabels)
{
    struct Case {
        bool nfrc;
        int editor, left, labelWidth, labelRight, width;
    } cases[] = {
        {false, 600, 10, 80, 590, 590},
        // Label 480..560, 40 from the edge: the picker ends 40 before the label.
        {true, 600, 10, 80, 560, 430},
        {true, 600, 0, 80, 600, 520},
        // Too narrow an editor gives no positive width; the caller then leaves the picker alone.
        {true, 100, 10, 80, 60, -70},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowEditor::PickerWidth(c.nfrc, c.editor, c.left, c.labelWidth, c.labelRight), c.width) << c.editor;
}

TEST(SunScreenPicker, ButtonsGiveTheirCoefficientAndNoScreenGivesOne)
{
    ASSERT_EQ(openings::SunScreenCoefficients().size(), 16);
    EXPECT_EQ(openings::SunScreenCoefficients()[5], QStringLiteral("0.23"));
    EXPECT_EQ(openings::SunScreenCoefficients()[8], openings::SunScreenCoefficients()[12]);
    EXPECT_EQ(openings::SunScreenValue(QStringLiteral("0.23")), QStringLiteral("0.23"));
    EXPECT_EQ(openings::SunScreenValue(QStringLiteral("No Sun Screen")), QStringLiteral("1"));
}

// A wall under room n5 with one window, the editor after its set-up, a catalogue window and
// the no-shade selection at hand.
struct WindowFrame : ombrelta::testing::EditorFixture {
    std::unique_ptr<WindowEditor> window;
    QString wall;
    QString key;
    QString typeKey;
    QString typePath;
    int cleared = 0;

    QString addWindow()
    {
        EXPECT_TRUE(on(wall, store::AddWindow));
        return tree().childKeys(wall).back();
    }
    void SetUp() override
    {
        EditorFixture::SetUp();
        listName(QStringLiteral("Window"), QStringLiteral("Office"), 1);
        ASSERT_TRUE(on(QStringLiteral("n5"), store::AddWall));
        wall = childTagged(QStringLiteral("n5"), QStringLiteral("wall"));
        key = addWindow();
        const auto row = ctx.DbCommTables.firstRecord(
            QStringLiteral("SELECT ID, Sash, Correction, Glass, Panes, Construction FROM windows LIMIT 1"));
        ASSERT_TRUE(row);
        typeKey = row->value(0).toString();
        QStringList parts;
        for (int i = 1; i <= 5; ++i)
            parts << row->value(i).toString();
        typePath = parts.join(QLatin1Char('|'));
        ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET shadekey = '1', shadedd = 'None|Average Ground|None|None|None', "
                                           "shadeamt = 0"));
        window = std::make_unique<WindowEditor>(ctx);
        wire(*window);
        window->clearLoads = [this] { ++cleared; };
        window->Form_Load();
        window->LoadNode(key);
        clearRecords();
    }
};

TEST_F(WindowFrame, SizesAreStoredInFeetWithTheUnroundedArea)
{
    window->fpDS3_Change(0, QStringLiteral("3.25"));
    window->fpDS3_Change(1, QStringLiteral("4.5"));
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("seswindowarea")).toDouble(), 14.625);
    EXPECT_EQ(window->inputs().diagramHeight, QStringLiteral("4.5"));

    ctx.Customer.unit = store::MeasureUnit::Inches;
    window->fpDS3_Change(0, QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("Width")).toDouble(), 2.5);
    window->fpDS3_Change(0, QStringLiteral("31"));
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("Width")).toDouble(), 2.58);
    window->LoadNode(key);
    EXPECT_EQ(window->inputs().width, QStringLiteral("31"));
}

TEST_F(WindowFrame, SunScreenAtOrBelowZeroIsRefusedWithOne)
{
    for (const char* typed : {"0", "-1", ""}) {
        ui.shown.clear();
        window->fpDS3_Change(5, QString::fromUtf8(typed));
        ASSERT_EQ(ui.shown.size(), 1U) << typed;
        EXPECT_EQ(ui.lastText(), WindowEditor::SunScreenMessage());
        EXPECT_EQ(window->inputs().sunScreen, QStringLiteral("1"));
        EXPECT_DOUBLE_EQ(value(key, QStringLiteral("Angle")).toDouble(), 1);
    }
    ui.shown.clear();
    window->fpDS3_Change(5, QStringLiteral("0.5"));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("Angle")).toDouble(), 0.5);
    window->fpDS3_Change(5, openings::SunScreenValue(QStringLiteral("0.23")));
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("Angle")).toDouble(), 0.23);
    window->fpDS3_Change(5, openings::SunScreenValue(QStringLiteral("No Sun Screen")));
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("Angle")).toDouble(), 1);
    // A stored Null reads as no screen.
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Angle = NULL WHERE job = 'working' AND Node = ?"), {key.mid(1).toInt()});
    window->LoadNode(key);
    EXPECT_EQ(window->inputs().sunScreen, QStringLiteral("1"));
}

// A window's ratings and shares lie in what they can be: no U-value or air leakage below 0, no
// SHGC beyond 0 to 1, the share shaded within 0 to 100 and the sun screen's coefficient at
// most 1. One outside is refused naming its box, and the box and the row keep what they
// held; the bounds themselves are taken.
TEST_F(WindowFrame, RatingsAndSharesOutsideWhatTheyCanBeAreRefused)
{
    window->chkNFRC_Click(true);
    const std::vector<RatedBox> boxes = {
        {"NFRC U-Value", [&](const QString& t) { window->fpdsinput_Change(3, t); }, [&] { return window->inputs().nfrcU; },
         "NFRCuvalue", "0.5"},
        {"NFRC SHGC", [&](const QString& t) { window->fpdsinput_Change(4, t); }, [&] { return window->inputs().shgc; }, "SHGC",
         "0.6"},
        {"NFRC Q15", [&](const QString& t) { window->fpdsinput_Change(6, t); }, [&] { return window->inputs().q15; }, "Q15", "0.3"},
        {"% Shaded", [&](const QString& t) { window->cdShade_Change(t); }, [&] { return window->inputs().shade; }, "shade", "50"},
        {"Sun Screen", [&](const QString& t) { window->fpDS3_Change(5, t); }, [&] { return window->inputs().sunScreen; }, "Angle",
         "0.5"},
    };
    // A U-value or SHGC of 0 is no rating: never offered, and refused as one below it.
    const QString negativeU = QStringLiteral("The NFRC U-Value must be greater than 0.");
    const QString shgc = QStringLiteral("The NFRC SHGC must be greater than 0 and at most 1.");
    const QString q15 = QStringLiteral("The NFRC Q15 cannot be below 0. Please enter 0 or more.");
    const QString shaded = QStringLiteral("% Shaded must be from 0 to 100.");
    // The share is typed into a plain text box: text that is no number is refused as the
    // numeric boxes refuse it, never read as the number it starts with or as 0.
    const QString letters = QStringLiteral("\u201C40a\u201D is not a number this box can read. Type a number such as 12.5.");
    const QString word = QStringLiteral("\u201Chalf\u201D is not a number this box can read. Type a number such as 12.5.");
    const QString exponent = QStringLiteral("\u201C1e2\u201D is not a number this box can read. Type a number such as 12.5.");
    const QString decimals = QStringLiteral("\u201C12.125\u201D has more decimals than this box takes (at most 2).");
    const std::vector<RatingEntry> entries = {
        {0, "-0.3", &negativeU}, {0, "0", &negativeU},   {1, "-0.2", &shgc},     {1, "1.5", &shgc},      {1, "1", nullptr},
        {1, "0", &shgc},         {2, "-1", &q15},        {2, "0", nullptr},      {3, "150", &shaded},    {3, "-5", &shaded},
        {3, "100", nullptr},     {3, "0", nullptr},      {3, "40a", &letters},   {3, "half", &word},     {3, "1e2", &exponent},
        {3, "12.125", &decimals}, {3, "12.5", nullptr},  {4, "2", &WindowEditor::SunScreenAboveOneMessage()},
        {4, "1", nullptr}};
    checkRatings(key, boxes, entries, [&] { window->SaveNode(); });
}

TEST_F(WindowFrame, ACompleteSelectionRecalculatesAndAnIncompleteOneEmptiesTheResults)
{
    window->fpDS3_Change(0, QStringLiteral("3"));
    window->fpDS3_Change(1, QStringLiteral("5"));
    loads.calls.clear();
    window->dd_Selected(typeKey, typePath, 0);
    EXPECT_TRUE(window->loadsValid());
    EXPECT_EQ(value(key, QStringLiteral("Type")).toString(), typeKey);
    EXPECT_EQ(value(key, QStringLiteral("shadedd")).toString(), QStringLiteral("None|Average Ground|None|None|None"));
    EXPECT_FALSE(loads.calls.empty());
    EXPECT_FALSE(window->inputs().lblType.isEmpty());
    EXPECT_FALSE(window->inputs().shadeEnabled);

    // NFRC: the rated U is the one used; without shading the selection is incomplete.
    window->fpdsinput_Change(3, QStringLiteral("0.3"));
    const int before = cleared;
    window->dd2_Selected(QString(), QStringLiteral("None|Average Ground||"));
    EXPECT_EQ(cleared, before + 1);
    window->chkNFRC_Click(true);
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("UValue")).toDouble(), 0.3);
    EXPECT_TRUE(value(key, QStringLiteral("isNFRC")).toBool());
    EXPECT_TRUE(window->inputs().htgU.isEmpty());
    EXPECT_TRUE(window->inputs().clgHtm.isEmpty());
    EXPECT_TRUE(window->inputs().lblType.isEmpty());
    EXPECT_EQ(cleared, before + 2);
    EXPECT_FALSE(window->loadsValid());
}

// Each HTM box shows the multiplier the item's load is taken with from the moment its
// construction is chosen, and the same figure once it is sized, which times the area gives the
// load to whole Btuh. A window's "Htg HTM" is its corrected U-value times its HTD (67.9
// degrees F in Chicago: a bay window's 1.13 x 1.2426 gives 95.34), never the figure stored
// beside it, the glass's own U-value times the HTD to a whole degree (1.13 x 68, 76.84);
// "Clg HTM" is the looked-up multiplier, not the load per sq ft of whichever size was typed
// last (1861 / 20 would show 93.05 for the 93.04 the load is taken with).
TEST_F(WindowFrame, TheHtmBoxesShowWhatTheLoadsUseBeforeAndAfterASize)
{
    ctx.Customer.indoorWinter = 70;
    ctx.Customer.outdoorWinter = 2.1;
    ctx.Customer.indoorSummer = 75;
    ctx.Customer.outdoorSummer = 88.9;
    ctx.Customer.humidityClass = QStringLiteral("50%");
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata WHERE job = 'working'"));
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, BinCity, BinState) VALUES ('working', 'Chicago', 'Illinois')"));
    store::RebuildBindata(ctx);
    set(wall, QStringLiteral("Direction"), 4);
    set(wall, QStringLiteral("Length"), 40);
    set(wall, QStringLiteral("Height"), 10);
    // Added while the editor shows an empty window, so that each starts without size or glass.
    const QString flat = addWindow();
    const QString rated = addWindow();
    ASSERT_TRUE(on(wall, store::AddDoor));
    const QString doorKey = childTagged(wall, QStringLiteral("door"));
    ASSERT_TRUE(on(QStringLiteral("n5"), store::AddCeiling));
    const QString ceiling = childTagged(QStringLiteral("n5"), QStringLiteral("ceiling"));
    set(ceiling, QStringLiteral("Type"), ctx.DbCommTables.scalar(QStringLiteral("SELECT ID FROM ceilings LIMIT 1")));
    set(ceiling, QStringLiteral("Width"), 30);
    set(ceiling, QStringLiteral("Length"), 40);
    ASSERT_TRUE(on(ceiling, store::AddSkylight));
    const QString skylightKey = childTagged(ceiling, QStringLiteral("skylight"));

    ombrelta::calc::elements::ElementLoadServices services(ctx);
    services.LoadTables();
    ctx.setLoadServices(&services);
    struct Restore {
        store::AppContext& ctx;
        ombrelta::testing::RecordingLoads& loads;
        ~Restore() { ctx.setLoadServices(&loads); }
    } restore{ctx, loads};
    openings::DoorEditor door(ctx);
    openings::SkylightEditor skylight(ctx);
    wire(door);
    wire(skylight);
    door.Form_Load();
    skylight.Form_Load();

    const auto windowType = [&](const char* correction) {
        return ctx.DbCommTables
            .scalar(QStringLiteral("SELECT ID FROM windows WHERE Sash = 'Fixed' AND Correction = ? AND Glass = 'Clear' "
                                   "AND Panes = '1 Pane' AND Construction = 'Aluminum'"),
                    {QString::fromLatin1(correction)})
            .toString();
    };
    const auto catalogueWindow = [&](const QString& item, const char* correction) {
        return [&, item, correction] {
            window->LoadNode(item);
            window->dd_Selected(windowType(correction),
                                QStringLiteral("Fixed|%1|Clear|1 Pane|Aluminum").arg(QString::fromLatin1(correction)), 0);
        };
    };
    const auto windowSized = [&] {
        window->fpDS3_Change(0, QStringLiteral("4"));
        window->fpDS3_Change(1, QStringLiteral("5"));
    };
    const auto windowBoxes = [&] { return std::pair{window->inputs().htgHtm, window->inputs().clgHtm}; };
    struct Case {
        const char* name;
        QString item;
        std::function<void()> choose;  // the construction, before any size
        std::function<void()> size;
        std::function<std::pair<QString, QString>()> boxes;  // heating, cooling
        const char* heating;                                   // nullptr: the item shows none
    };
    const Case cases[] = {
        {"catalogue window with a correction", key, catalogueWindow(key, "Bay Window"), windowSized, windowBoxes, "95.34"},
        {"catalogue window without one", flat, catalogueWindow(flat, "Flat"), windowSized, windowBoxes, "76.73"},
        {"rated window with a correction", rated,
         [&] {
             window->LoadNode(rated);
             window->chkNFRC_Click(true);
             window->fpdsinput_Change(3, QStringLiteral("0.35"));
             window->fpdsinput_Change(4, QStringLiteral("0.4"));
             window->dd_Selected(QStringLiteral("20"), QStringLiteral("Clear|1 Pane|Bay Window"), 0);
         },
         windowSized, windowBoxes, "29.53"},  // 0.35 x 1.2426 x 67.9
        {"door", doorKey,
         [&] {
             door.LoadNode(doorKey);
             door.dd_Selected(QStringLiteral("1"), QStringLiteral("Wood|Hollow Core Flush|1-3/8 in.|None|Dark"), 0);
         },
         [&] {
             door.fpDS3_Change(0, QStringLiteral("3"));
             door.fpDS3_Change(1, QStringLiteral("6.67"));
         },
         [&] { return std::pair{QString(), door.inputs().clgHtm}; }, nullptr},
        // A 4 in curb on 4 sq ft of opening, the least the curb table knows: the same curb
        // before the size is given as after.
        {"catalogue skylight", skylightKey,
         [&] {
             skylight.LoadNode(skylightKey);
             skylight.optDirection_Click(4);
             skylight.dd_Selected(QStringLiteral("3"), QStringLiteral("Flat Glass|Clear|1 Pane|Aluminum|Uninsulated Metal Curb"), 0);
         },
         [&] {
             skylight.fpDS3_Change(0, QStringLiteral("2"));
             skylight.fpDS3_Change(1, QStringLiteral("2"));
         },
         [&] { return std::pair{skylight.inputs().fpdsinput[3], skylight.fpdsinputShown(1)}; }, "141.03"},  // 2.077 x 67.9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.choose();
        const auto before = c.boxes();
        if (c.heating)
            EXPECT_EQ(before.first, QString::fromLatin1(c.heating));
        EXPECT_FALSE(before.second.isEmpty());
        c.size();
        const auto after = c.boxes();
        EXPECT_EQ(after, before);
        const double area = value(c.item, QStringLiteral("Width")).toDouble() * value(c.item, QStringLiteral("Height")).toDouble();
        const double heat = value(c.item, QStringLiteral("HeatLoad")).toDouble();
        const double sens = value(c.item, QStringLiteral("CoolLoadSens")).toDouble();
        ASSERT_GT(sens, 0);
        EXPECT_NEAR(after.second.toDouble() * area, sens, 0.5);
        if (c.heating) {
            ASSERT_GT(heat, 0);
            EXPECT_NEAR(after.first.toDouble() * area, heat, 0.5);
        }
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();

    // A door whose construction the catalogue lacks has no load: its box shows no figure, not
    // the multiplier of the construction it had before.
    door.dd_Selected(QStringLiteral("9999"), QStringLiteral("Wood|Hollow Core Flush|1-3/8 in.|None|Dark"), 0);
    EXPECT_EQ(value(doorKey, QStringLiteral("CoolLoadSens")).toDouble(), 0);
    EXPECT_TRUE(door.inputs().clgHtm.isEmpty()) << door.inputs().clgHtm.toStdString();
}

// The caption under the picker names the window as the reports do, whichever way the row was
// chosen: level by level, or by catalogue number, whose path holds no correction where the
// type path has it.
TEST_F(WindowFrame, TheTypeLineNamesTheWindowsCorrectionInBothSelectionModes)
{
    const struct {
        const char* path;
        int mode;
    } cases[] = {{"Operable|Flat|Low-E|2 Panes|Vinyl", 0}, {"7|B|Vinyl|Flat", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        window->dd_Selected(QStringLiteral("166"), QString::fromLatin1(c.path), c.mode);
        EXPECT_EQ(window->inputs().lblType, QStringLiteral("7B - Operable, Flat, Low-E, 2 Panes, Vinyl"));
    }
}

TEST_F(WindowFrame, AWindowAddedAfterAnotherStartsWithTheShownInputsAndItsOwnName)
{
    ctx.SettingWindowSize = true;
    window->fpDS3_Change(0, QStringLiteral("3"));
    window->fpDS3_Change(1, QStringLiteral("5"));
    window->OptConst_Click(0);
    EXPECT_EQ(value(key, QStringLiteral("Name")).toString(), QStringLiteral("Office-3x5"));
    const QString second = addWindow();
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'North-East' WHERE job = 'working' AND Node = ?"),
                        {second.mid(1).toInt()});
    window->LoadNode(second);
    // Opening it renames nothing; its next size takes its own name, dash and all.
    EXPECT_EQ(value(second, QStringLiteral("Name")).toString(), QStringLiteral("North-East"));
    window->fpDS3_Change(1, QStringLiteral("6"));
    EXPECT_EQ(value(second, QStringLiteral("Name")).toString(), QStringLiteral("North-East-3x6"));
    EXPECT_DOUBLE_EQ(value(second, QStringLiteral("Width")).toDouble(), 3);
    EXPECT_EQ(value(second, QStringLiteral("windconstruction")).toString(), QStringLiteral("light"));
    EXPECT_FALSE(value(second, QStringLiteral("unsaved")).toBool());
}

// Opening a saved window changes nothing of it while sizes name windows: not a size typed to
// half an inch that the box shows to the whole inch, not a name stored without its size.
TEST_F(WindowFrame, OpeningASavedWindowKeepsItsName)
{
    checkOpeningKeepsItself(*window, key, addWindow(), QStringLiteral("48.5"), 4.04, {QStringLiteral("Office-30.5x48.5"), QStringLiteral("Kitchen")});
}

TEST_F(WindowFrame, APresetSetsBothSizesThenSavesOnce)
{
    ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings WHERE Form = 'frmWindow'"));
    ctx.DbSettings.exec(QStringLiteral("INSERT INTO settings (Form, \"Option\", \"Index\", value1, value2) VALUES "
                                       "('frmWindow', 'sizebuttons', '0', '2.5', '5')"));
    window->sizePresets().loadCaptions();
    EXPECT_EQ(window->sizePresets().captions()[0], QStringLiteral("2.5x5"));
    loads.calls.clear();
    window->vaBtn1_Click(1);
    EXPECT_TRUE(loads.calls.empty());
    window->vaBtn1_Click(0);
    EXPECT_EQ(window->inputs().width, QStringLiteral("2.5"));
    EXPECT_EQ(window->inputs().height, QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("seswindowarea")).toDouble(), 12.5);
    EXPECT_EQ(std::count(loads.calls.begin(), loads.calls.end(), QStringLiteral("CalcElementLoad ") + key), 1);
}

}  // namespace

namespace {

// Sizes are never negative, and a wall's windows and doors never add up to more than its gross
// area: either is refused with a message, and the box and the row keep what they held.
TEST_F(WindowFrame, NegativeSizesAndGlassLargerThanItsWallAreRefused)
{
    set(wall, QStringLiteral("Length"), 30);
    set(wall, QStringLiteral("Height"), 9);
    window->fpDS3_Change(0, QStringLiteral("3"));
    window->fpDS3_Change(1, QStringLiteral("5"));
    const auto refused = [&](int box, const char* typed, const QString& message) {
        SCOPED_TRACE(typed);
        const WindowEditor::Inputs before = window->inputs();
        const QVariant width = value(key, QStringLiteral("Width"));
        const QVariant height = value(key, QStringLiteral("Height"));
        ui.shown.clear();
        window->fpDS3_Change(box, QString::fromLatin1(typed));
        ASSERT_EQ(ui.shown.size(), 1U);
        EXPECT_EQ(ui.lastText(), message);
        EXPECT_EQ(ui.shown.back().icon, store::MsgIcon::Exclamation);
        EXPECT_EQ(window->inputs().width, before.width);
        EXPECT_EQ(window->inputs().height, before.height);
        EXPECT_EQ(window->inputs().overWidth, before.overWidth);
        EXPECT_EQ(value(key, QStringLiteral("Width")), width);
        EXPECT_EQ(value(key, QStringLiteral("Height")), height);
    };
    for (int box : {0, 1, 2, 3, 4})
        refused(box, "-1", ombrelta::editors::NegativeEntryMessage());
    refused(0, "-", ombrelta::editors::NegativeEntryMessage());
    for (int box : {0, 1, 4})
        refused(box, "10001", ombrelta::editors::BeyondBuildingMessage());
    // 99 x 5 on a 30 x 9 wall; then 99 x 99.
    refused(0, "99",
            QStringLiteral("The windows and doors of this wall would add up to 495 sq ft, more than the wall's gross area of 270 sq ft."));
    window->fpDS3_Change(0, QStringLiteral("30"));
    window->fpDS3_Change(1, QStringLiteral("8"));
    ui.shown.clear();
    // A second window and the first come to the wall's whole area: taken; one more foot is not.
    // (The new window starts with the sizes shown, 30 x 8, and is listed by the checker until
    // it is made smaller.)
    const QString second = addWindow();
    window->LoadNode(second);
    window->fpDS3_Change(1, QStringLiteral("1"));
    window->fpDS3_Change(0, QStringLiteral("30"));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_DOUBLE_EQ(value(second, QStringLiteral("Height")).toDouble(), 1);
    refused(1, "1.1",
            QStringLiteral("The windows and doors of this wall would add up to 273 sq ft, more than the wall's gross area of 270 sq ft."));
    // A preset that would overfill the wall sets neither size.
    ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings WHERE Form = 'frmWindow'"));
    ctx.DbSettings.exec(QStringLiteral("INSERT INTO settings (Form, \"Option\", \"Index\", value1, value2) VALUES "
                                       "('frmWindow', 'sizebuttons', '0', '99', '99')"));
    window->sizePresets().loadCaptions();
    ui.shown.clear();
    window->vaBtn1_Click(0);
    EXPECT_EQ(ui.shown.size(), 1U);
    EXPECT_EQ(window->inputs().width, QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(value(second, QStringLiteral("Width")).toDouble(), 30);
    // A wall without a size yet takes any window.
    set(wall, QStringLiteral("Length"), 0);
    ui.shown.clear();
    window->fpDS3_Change(0, QStringLiteral("99"));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_DOUBLE_EQ(value(second, QStringLiteral("Width")).toDouble(), 99);
}

// A rated window lacks its ratings while its U-value or SHGC is empty, as the job check lists
// it: the current item boxes are red until both are given, whatever was given first. (A rating
// of 0 is refused as typed, so it never stands in for one.)
TEST_F(WindowFrame, ARatedWindowWithoutBothRatingsIsIncomplete)
{
    window->fpDS3_Change(0, QStringLiteral("3"));
    window->fpDS3_Change(1, QStringLiteral("5"));
    window->chkNFRC_Click(true);
    window->dd_Selected(QStringLiteral("19"), QStringLiteral("Clear|1 Pane|Flat"), 0);
    struct Case {
        const char* u;
        const char* shgc;
        bool complete;
    } cases[] = {{"", "", false}, {"", "0.6", false}, {"0.531", "", false}, {"0.531", "0.6", true}, {"", "0.6", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.u) + " / " + c.shgc);
        window->fpdsinput_Change(3, QString::fromLatin1(c.u));
        window->fpdsinput_Change(4, QString::fromLatin1(c.shgc));
        EXPECT_EQ(window->loadsValid(), c.complete);
    }
}

}  // namespace
