#include "editors/EditorFixture.h"

#include <functional>
#include <map>

#include "calc/airflow/infiltration/Infiltration.h"
#include "calc/elements/ElementLoadServices.h"
#include "calc/rollup/Rollup.h"
#include "editors/job/CustomerEditor.h"
#include "editors/job/RoomEditor.h"
#include "editors/job/SystemEditor.h"
#include "editors/job/ZoneEditor.h"
#include "editors/opaque/CeilingEditor.h"
#include "editors/opaque/FloorEditor.h"
#include "editors/opaque/WallEditor.h"
#include "editors/openings/DoorEditor.h"
#include "editors/openings/SkylightEditor.h"
#include "editors/openings/WindowEditor.h"
#include "job/AddItems.h"
#include "job/Clipboard.h"
#include "job/RecalcFlags.h"
#include "reports/Generator.h"
#include "shell/TreeEvents.h"
#include "store/Databases.h"
#include "tools/BatchChange.h"
#include "tools/Rotate.h"

namespace store = ombrelta::store;
using ombrelta::calc::elements::ElementLoadServices;
using ombrelta::editors::job::CustomerEditor;
using ombrelta::editors::job::RoomEditor;
using ombrelta::editors::job::SystemEditor;
using ombrelta::editors::opaque::CeilingEditor;
using ombrelta::editors::opaque::FloorEditor;
using ombrelta::editors::opaque::PickerState;
using ombrelta::editors::opaque::WallEditor;
using ombrelta::editors::openings::DoorEditor;
using ombrelta::editors::openings::SkylightEditor;
using ombrelta::editors::openings::WindowEditor;

namespace {

// A new job as the program makes one (Chicago, 2.1 and 88.9 degrees F outdoors, 70 and 75
// indoors, 50 %, 3:00 PM in July), with the element calculation installed. Its room (30 x 40
// x 9 ft) holds a wood-frame wall 30 x 9 ft facing S with a 4 x 5 ft window (Fixed, Bay
// Window, Clear, 1 Pane, Aluminum) and a 3 x 6.67 ft door, made through their editors, and a
// ceiling with a skylight and a floor, each looked up and computed as its editor does.
struct ChildLoads : ombrelta::testing::EditorFixture {
    std::unique_ptr<ElementLoadServices> services;
    std::unique_ptr<CustomerEditor> customer;
    std::unique_ptr<SystemEditor> system;
    std::unique_ptr<RoomEditor> room;
    std::unique_ptr<WallEditor> wallEditor;
    std::unique_ptr<WindowEditor> windowEditor;
    std::unique_ptr<DoorEditor> doorEditor;
    QString wall, window, door, ceiling, skylight, floor;

    void SetUp() override
    {
        EditorFixture::SetUp();
        ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET BinState = 'Illinois', BinCity = 'Chicago', BinWinter = '2.1', "
                                           "BinSummer = '88.9', idesignwin = 70, idesignsum = 75, humidity = '50%', "
                                           "shadekey = '1', shadedd = 'None|Average Ground|None|None|None', shadeamt = 0"));
        store::RebuildBindata(ctx);
        services = std::make_unique<ElementLoadServices>(ctx);
        services->LoadTables();
        ctx.setLoadServices(services.get());
        customer = std::make_unique<CustomerEditor>(ctx);
        customer->Form_Load();
        customer->SaveNode();
        system = std::make_unique<SystemEditor>(ctx);
        room = std::make_unique<RoomEditor>(ctx);
        wallEditor = std::make_unique<WallEditor>(ctx);
        windowEditor = std::make_unique<WindowEditor>(ctx);
        windowEditor->Form_Load();
        doorEditor = std::make_unique<DoorEditor>(ctx);
        doorEditor->Form_Load();
        for (auto* editor : std::initializer_list<ombrelta::editors::EditorCore*>{system.get(), room.get(), wallEditor.get(),
                                                                                  windowEditor.get(), doorEditor.get()})
            editor->rebuildChecker = [](const QString&) {};
        open(*system, QStringLiteral("n1"));
        set(QStringLiteral("n5"), QStringLiteral("Width"), 30);
        set(QStringLiteral("n5"), QStringLiteral("Length"), 40);
        set(QStringLiteral("n5"), QStringLiteral("Height"), 9);
        open(*room, QStringLiteral("n5"));

        wall = added(QStringLiteral("n5"), store::AddWall);
        open(*wallEditor, wall);
        wallEditor->pickerChanged(PickerState{0, firstId(QStringLiteral("walls")), QStringLiteral("Wood Frame")});
        wallEditor->vaBtn1_Click(4);
        wallEditor->fpDS3_Change(0, QStringLiteral("30"));
        wallEditor->fpDS3_Change(1, QStringLiteral("9"));

        window = added(wall, store::AddWindow);
        open(*windowEditor, window);
        windowEditor->fpDS3_Change(0, QStringLiteral("4"));
        windowEditor->fpDS3_Change(1, QStringLiteral("5"));
        const QString glass = QStringLiteral("Fixed|Bay Window|Clear|1 Pane|Aluminum");
        windowEditor->dd_Selected(
            firstId(QStringLiteral("windows"), QStringLiteral("Sash = 'Fixed' AND Correction = 'Bay Window' AND Glass = 'Clear' "
                                                              "AND Panes = '1 Pane' AND Construction = 'Aluminum'")),
            glass, 0);

        door = added(wall, store::AddDoor);
        open(*doorEditor, door);
        doorEditor->fpDS3_Change(0, QStringLiteral("3"));
        doorEditor->fpDS3_Change(1, QStringLiteral("6.67"));
        doorEditor->dd_Selected(QStringLiteral("1"), QStringLiteral("Wood|Hollow Core Flush|1-3/8 in.|None|Dark"), 0);

        ceiling = added(QStringLiteral("n5"), store::AddCeiling);
        made(ceiling, {{"Type", firstId(QStringLiteral("ceilings"))}, {"Width", 30}, {"Length", 40}});
        skylight = added(ceiling, store::AddSkylight);
        made(skylight, {{"isNFRC", 1}, {"NFRCuvalue", QStringLiteral("0.5")}, {"SHGC", QStringLiteral("0.6")}, {"Width", 2}, {"Height", 4}, {"Angle", 0},
                        {"Direction", 4}, {"windconstruction", QStringLiteral("medium")}, {"skycurbconst", QStringLiteral("Specify R-Value")},
                        {"skycurbrvalue", 2}, {"skyknownsa", 1}, {"skycurbsa", 12}, {"SkylightConst", QStringLiteral("Specify R-Value")},
                        {"skylightrvalue", 0}});
        floor = added(QStringLiteral("n5"), store::AddFloor);
        made(floor, {{"Type", firstId(QStringLiteral("floors"), QStringLiteral("usefvalue = 0 AND useptdh = 0"))},
                     {"Width", 30}, {"Length", 40}});
        services->RecalcAllSystems(nullptr);
        ASSERT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
    }

    template <typename Add>
    QString added(const QString& under, Add command)
    {
        EXPECT_TRUE(on(under, command));
        ctx.RequiredEntryFlag = false;
        return tree().selectedKey();
    }
    // The main window's tree click: the editor fills itself with EditorBusyFlag set.
    template <typename Editor>
    void open(Editor& editor, const QString& key)
    {
        store::FlagGuard busy(ctx.EditorBusyFlag);
        editor.LoadNode(key);
    }
    // An item written as its editor saves it, looked up and computed.
    void made(const QString& key, std::initializer_list<std::pair<const char*, QVariant>> columns)
    {
        set(key, QStringLiteral("unsaved"), false);
        set(key, QStringLiteral("partstd"), -999);
        set(key, QStringLiteral("partwtd"), -999);
        for (const auto& [column, v] : columns)
            set(key, QString::fromLatin1(column), v);
        services->GetDBData(key);
        services->CalcElementLoad(key);
    }
    QString firstId(const QString& table, const QString& where = QStringLiteral("1"))
    {
        return ctx.DbCommTables.scalar(QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE ") + where
                                       + QStringLiteral(" ORDER BY ID LIMIT 1"))
            .toString();
    }

    // What each element holds of its loads and multipliers, as the report prints them.
    using Held = std::map<QString, QVariantList>;
    Held held()
    {
        Held all;
        for (const QString& key : {window, door, wall, skylight, ceiling, floor}) {
            QVariantList values;
            for (const char* column : {"HeatLoad", "CoolLoadSens", "HTGuValue", "UValue", "CLGHTM", "CLGHTMNorth", "HTGHTM", "netarea",
                                       "Direction"})
                values << value(key, QString::fromLatin1(column));
            all[key] = values;
        }
        return all;
    }
    // Every element holds what it would be given were it made anew where it stands: opening
    // it in its editor (its lookup, then its loads) changes nothing, openings first.
    void expectNothingStale(const char* when)
    {
        SCOPED_TRACE(when);
        const Held before = held();
        for (const QString& key : {window, door, wall, skylight, ceiling, floor}) {
            services->GetDBData(key);
            services->CalcElementLoad(key);
        }
        const Held after = held();
        for (const auto& [key, values] : after)
            EXPECT_EQ(before.at(key), values) << key.toStdString() << " " << tree().item(key).tag.toStdString();
    }
    double stored(const QString& key, const char* column) { return value(key, QString::fromLatin1(column)).toDouble(); }
};

// The case of the report: a 4 x 5 ft window in a 30 x 9 ft wall facing S gains 1,861 Btuh
// (93.05 per sq ft); turned with its wall to N it gains 936 (46.8), at once, with nothing
// clicked, before the report and after it, as a window made fresh in the turned wall does.
// A room shows its loads as the report counts them (its wall, openings, ceiling and floor, its
// gains, its shares of the system's infiltration, ventilation and ducts), whatever brought
// them where they stand: an opening, a design temperature changed since the last report, a
// gain typed and not yet saved, another space type. Showing them stores nothing. While an
// item of its system cannot be computed, the boxes show nothing, as no totals are printed.
TEST_F(ChildLoads, ARoomShowsItsLoadsAsTheReportCountsThem)
{
    const QString room5 = QStringLiteral("n5");
    const auto storedTotals = [&] {
        QVariantList totals;
        for (const char* column : {"totalheat", "totalcoolsens", "totalcoollat"})
            totals << value(room5, QString::fromLatin1(column));
        return totals;
    };
    const struct {
        const char* step;
        std::function<void()> take;
    } steps[] = {
        {"opened", [&] { open(*room, room5); }},
        {"outdoor winter changed, then opened", [&] {
             customer->cD1_Change(0, QStringLiteral("-10"));
             open(*room, room5);
             // Worked out for the boxes alone: the items stay flagged for the report.
             EXPECT_EQ(value(floor, QStringLiteral("reCalculate")).toInt(), 1);
         }},
        {"a custom gain typed, not saved", [&] {
             room->vbtadd_Click(0);
             const int row = room->inputs().grids[0].rowCount() - 1;
             room->vsIL_AfterEdit(0, row, RoomEditor::Sensible, QStringLiteral("250"));
             room->vsIL_AfterEdit(0, row, RoomEditor::Latent, QStringLiteral("200"));
             room->vsIL_AfterEdit(0, row, RoomEditor::Quantity, QStringLiteral("3"));
         }},
        {"cooled only", [&] { room->Combo2_Click(QStringLiteral("Cooled, not Heated Area")); }},
    };
    std::optional<ombrelta::testing::ScriptedUi::Loads> previous;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const QVariantList before = storedTotals();
        ui.setCurrentLoads(1, 2, 3);  // the item shown before
        s.take();
        ASSERT_TRUE(ui.boxes);
        const auto shown = *ui.boxes;
        EXPECT_EQ(storedTotals(), before);
        EXPECT_GT(shown.sens, 0);
        EXPECT_FALSE(previous && previous->heat == shown.heat && previous->sens == shown.sens && previous->lat == shown.lat);
        previous = shown;

        room->SaveNode();  // as the report's start saves the editor in front
        ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
        ombrelta::calc::rollup::LoadTriple reported;
        ASSERT_TRUE(ombrelta::calc::rollup::GetNodeTotals(ctx, QStringLiteral("5"), reported));
        EXPECT_EQ(shown.heat, reported.heat);
        EXPECT_EQ(shown.sens, reported.sens);
        EXPECT_EQ(shown.lat, reported.lat);
    }
    EXPECT_GT(previous->lat, 0);

    set(floor, QStringLiteral("Type"), QStringLiteral("9999"));
    ombrelta::calc::rollup::MarkAllRecalc(ctx);
    ui.setCurrentLoads(1, 2, 3);
    open(*room, room5);
    EXPECT_FALSE(ui.boxes);
}

// A zone shows the sums of its rooms as the report counts them, worked out when it is opened
// (the items changed since the last report included) and stored nowhere; nothing while an
// item of its system cannot be computed, as the report then prints no totals.
TEST_F(ChildLoads, AZoneShowsItsRoomsLoadsAsTheReportCountsThem)
{
    ui.answer(store::MsgAnswer::Yes);  // the room moves into the new zone
    const QString zone = added(QStringLiteral("n1"), store::AddZone);
    ASSERT_FALSE(tree().childKeys(zone).isEmpty());
    // A second room, of gains alone: the zone shows the sum of both.
    const QString second = added(zone, store::AddRoom);
    set(second, QStringLiteral("unsaved"), false);
    set(second, QStringLiteral("CoolLoadSens"), 500);
    set(second, QStringLiteral("CoolLoadLat"), 300);
    ombrelta::editors::job::ZoneEditor zoneEditor(ctx);
    zoneEditor.rebuildChecker = [](const QString&) {};
    customer->cD1_Change(0, QStringLiteral("-10"));
    const auto storedTotals = [&] {
        QVariantList totals;
        for (const char* column : {"totalheat", "totalcoolsens", "totalcoollat"})
            totals << value(zone, QString::fromLatin1(column));
        return totals;
    };
    const QVariantList before = storedTotals();
    ui.setCurrentLoads(1, 2, 3);  // the item shown before
    open(zoneEditor, zone);
    ASSERT_TRUE(ui.boxes);
    const auto shown = *ui.boxes;
    EXPECT_EQ(storedTotals(), before);
    EXPECT_GT(shown.heat, 0);
    EXPECT_GT(shown.sens, 0);
    ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
    ombrelta::calc::rollup::LoadTriple reported;
    ASSERT_TRUE(ombrelta::calc::rollup::GetNodeTotals(ctx, store::NodeNumberText(zone), reported));
    EXPECT_EQ(shown.heat, reported.heat);
    EXPECT_EQ(shown.sens, reported.sens);
    EXPECT_EQ(shown.lat, reported.lat);

    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Type = '9999' WHERE job = 'working' AND Tag = 'floor'"));
    ombrelta::calc::rollup::MarkAllRecalc(ctx);
    ui.setCurrentLoads(1, 2, 3);
    open(zoneEditor, zone);
    EXPECT_FALSE(ui.boxes);
}

TEST_F(ChildLoads, AWindowTurnsWithItsWallAtOnce)
{
    EXPECT_EQ(stored(window, "CoolLoadSens"), 1861);
    EXPECT_DOUBLE_EQ(stored(window, "CLGHTM"), 93.04);
    // The multiplier the load is taken with (93.04 x 20 sq ft gives 1861), not 1861 / 20.
    EXPECT_EQ(windowEditor->inputs().clgHtm, QStringLiteral("93.04"));
    const double heat = stored(window, "HeatLoad");

    open(*wallEditor, wall);
    wallEditor->vaBtn1_Click(0);
    EXPECT_EQ(stored(window, "CoolLoadSens"), 936);
    EXPECT_DOUBLE_EQ(stored(window, "CLGHTM"), 46.81);
    EXPECT_EQ(stored(window, "Direction"), 0);
    EXPECT_EQ(stored(window, "HeatLoad"), heat);
    EXPECT_FALSE(value(window, QStringLiteral("reCalculate")).toBool());
    // The wall's own loads come last, after its openings, and stay in the current item boxes.
    ASSERT_FALSE(ui.currentLoads.empty());
    EXPECT_EQ(ui.currentLoads.back().heat, stored(wall, "HeatLoad"));
    EXPECT_EQ(ui.currentLoads.back().sens, stored(wall, "CoolLoadSens"));
    EXPECT_DOUBLE_EQ(stored(wall, "netarea"), 229.99);

    ASSERT_TRUE(services->RecalcAllSystems(nullptr));
    EXPECT_EQ(stored(window, "CoolLoadSens"), 936);

    // A window added now takes over what the window editor shows: the same glass, made fresh.
    const QString fresh = added(wall, store::AddWindow);
    open(*windowEditor, fresh);
    EXPECT_EQ(windowEditor->inputs().clgHtm, QStringLiteral("46.81"));
    for (const char* column : {"HeatLoad", "CoolLoadSens", "HTGuValue", "CLGHTM", "CLGHTMNorth", "HTGHTM"})
        EXPECT_EQ(value(fresh, QString::fromLatin1(column)), value(window, QString::fromLatin1(column))) << column;
    // Opened and left (saved), the window keeps every figure the report prints of it, its
    // U-value too: the corrected one its heating load uses, which its editor shows.
    const Held turned = held();
    const QVariant u = value(window, QStringLiteral("UValue"));
    EXPECT_EQ(u.toDouble(), stored(window, "HTGuValue"));
    open(*windowEditor, window);
    windowEditor->SaveNode();
    EXPECT_EQ(windowEditor->inputs().clgHtm, QStringLiteral("46.81"));
    EXPECT_EQ(held(), turned);
    EXPECT_EQ(value(window, QStringLiteral("UValue")), u);
}

// Every input of a parent (wall, room, system, job) that an element's loads read, changed
// through its editor: the elements below hold what they would be given anew, at once where
// the change recomputes them there, and in any case once the report has recalculated what is
// flagged. The wall's colour, shading and partition are read by the wall alone; they stand in
// the table as the wall inputs its openings do not read.
TEST_F(ChildLoads, EveryParentInputAChildReadsReachesTheChildAtOnceOrByTheReport)
{
    struct Case {
        const char* input;
        std::function<void()> change;
        bool atOnce;  // false: flagged for the report's recalculation
    };
    const Case cases[] = {
        {"wall turned S to N", [&] { open(*wallEditor, wall); wallEditor->vaBtn1_Click(0); }, true},
        {"wall turned N to W", [&] { open(*wallEditor, wall); wallEditor->vaBtn1_Click(6); }, true},
        {"wall turned W to SE", [&] { open(*wallEditor, wall); wallEditor->vaBtn1_Click(3); }, true},
        {"wall colour", [&] { open(*wallEditor, wall); wallEditor->Optclr_Click(WallEditor::Dark); }, true},
        {"wall shaded", [&] { open(*wallEditor, wall); wallEditor->chkShade_Click(true); }, true},
        {"wall a partition", [&] { open(*wallEditor, wall); wallEditor->chkPart_Click(true); wallEditor->fpDS3_Change(2, QStringLiteral("10")); }, true},
        {"room space type", [&] { open(*room, QStringLiteral("n5")); room->Combo2_Click(QStringLiteral("Heated, not Cooled Area")); }, true},
        {"room space type back", [&] { open(*room, QStringLiteral("n5")); room->Combo2_Click(QStringLiteral("Conditioned Area")); }, true},
        {"system design hour", [&] { open(*system, QStringLiteral("n1")); system->cmbbindata_Click(2, QStringLiteral("12:00 PM")); }, false},
        {"system load month", [&] { open(*system, QStringLiteral("n1")); system->optLoadMo_Click(1); }, false},
        {"outdoor summer design temperature", [&] { customer->cD1_Change(1, QStringLiteral("95")); }, false},
        {"indoor winter design temperature", [&] { customer->cD1_Change(2, QStringLiteral("72")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Held before = held();
        c.change();
        if (c.atOnce)
            expectNothingStale("at once");
        ASSERT_TRUE(services->RecalcAllSystems(nullptr));
        expectNothingStale("in the report");
        EXPECT_NE(held(), before);
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
}

// A turn whose recalculation stops at an opening it cannot compute (a window under an overhang
// of an absurd depth, written by another program, whose shadow has no figure once the wall
// faces S) leaves the wall's other openings flagged: the report computes the first window in
// the turned wall, not the figures it held facing N.
TEST_F(ChildLoads, AnOpeningThatCannotBeComputedLeavesItsSiblingsToTheReport)
{
    open(*wallEditor, wall);
    wallEditor->vaBtn1_Click(0);
    ASSERT_EQ(stored(window, "CoolLoadSens"), 936);
    const QString shaded = added(wall, store::AddWindow);
    open(*windowEditor, shaded);
    set(shaded, QStringLiteral("overwidth"), 1e30);

    open(*wallEditor, wall);
    wallEditor->vaBtn1_Click(4);
    EXPECT_EQ(stored(wall, "Direction"), 4);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Overflow"))) << errorLog().toStdString();
    EXPECT_FALSE(services->RecalcAllSystems(nullptr));
    EXPECT_EQ(stored(window, "CoolLoadSens"), 1861);
    EXPECT_TRUE(value(shaded, QStringLiteral("reCalculate")).toBool());
}

// The system's heating box, as the system opens, holds what the report counts for the job as
// it stands: its pipe run and the humidification of the air its rooms take in now, not the
// humidification the last report left for the rooms as they were. A room turned unconditioned
// or cooled only takes no heating air, and the box follows at once.
TEST_F(ChildLoads, TheSystemsHeatingBoxCountsTheHumidificationOfTheJobAsItStands)
{
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IntLoads (Job, node, tag, pipesize, heatloss, ID) VALUES "
                                       "('working', 1, 'system', '2 in.', '5661', 9)"));
    open(*room, QStringLiteral("n5"));
    for (const auto& [box, size] : {std::pair{5, "40"}, {6, "30"}, {7, "9"}})
        room->cD1_Change(box, QString::fromLatin1(size));
    open(*system, QStringLiteral("n1"));
    system->chkhum_Click(true);
    system->fpdRH_ValueSet(QStringLiteral("40"));
    ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
    std::map<std::string, double> shown;
    for (const char* type : {"Unconditioned Area", "Conditioned Area", "Cooled, not Heated Area", "Heated, not Cooled Area"}) {
        SCOPED_TRACE(type);
        open(*room, QStringLiteral("n5"));
        room->Combo2_Click(QString::fromLatin1(type));
        ui.currentLoads.clear();
        open(*system, QStringLiteral("n1"));
        ASSERT_FALSE(ui.currentLoads.empty());
        shown[type] = ui.currentLoads.back().heat;
        ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
        EXPECT_EQ(shown[type], 5661 + stored(QStringLiteral("n1"), "humidloss"));
        EXPECT_EQ(shown[type], stored(QStringLiteral("n1"), "HeatLoad"));
    }
    EXPECT_EQ(shown["Unconditioned Area"], 5661);
    EXPECT_EQ(shown["Cooled, not Heated Area"], 5661);
    EXPECT_GT(shown["Conditioned Area"], 5661);
    EXPECT_EQ(shown["Heated, not Cooled Area"], shown["Conditioned Area"]);
}

// A floor whose loads cannot be worked out, three ways: the 19AH floor (over an unconditioned
// space, 600 sq ft: 2,202 Btuh at Chicago's HTD of 67.9) with the outdoor winter set to 54 (HTD
// 16, below its charts' 17.5); the same floor stored as a partition with a WTD of 5 and the
// loads of an older figure; and one whose construction has left the catalogue.
enum class Unworkable { OffTheCharts, StoredPartitionWtd, ConstructionGone };

struct UncomputedFloor : ChildLoads, ::testing::WithParamInterface<Unworkable> {
    std::unique_ptr<FloorEditor> floorEditor;
    QStringList floors;  // the floor and the copies the paths make of it

    const QString construction = QStringLiteral("Floor over Unconditioned Space|Unheated Basement|Standard|"
                                                "Batts between Joists|R-11|Carpet|NA|NA");
    void SetUp() override
    {
        ChildLoads::SetUp();
        floorEditor = std::make_unique<FloorEditor>(ctx);
        floorEditor->rebuildChecker = [](const QString&) {};
        open(*floorEditor, floor);
        floorEditor->pickerChanged(PickerState{0, QStringLiteral("34"), construction});
        floorEditor->fpDS3_Change(0, QStringLiteral("30"));
        floorEditor->fpDS3_Change(1, QStringLiteral("20"));
        ASSERT_EQ(stored(floor, "HeatLoad"), 2202);
        ASSERT_TRUE(services->RecalcAllSystems(nullptr));
        floors = {floor};
        ui.shown.clear();
    }
    // The messages that say an item's loads could not be computed.
    int toldUncomputed() const
    {
        return static_cast<int>(std::count_if(ui.shown.begin(), ui.shown.end(), [](const auto& shown) {
            return shown.text.contains(QStringLiteral("could not be computed"));
        }));
    }
    QStringList childrenTagged(const QString& parent, const QString& tag)
    {
        QStringList keys;
        for (const QString& key : tree().childKeys(parent)) {
            if (tree().item(key).tag == tag)
                keys << key;
        }
        return keys;
    }
    bool uncomputed(const QString& key)
    {
        return value(key, QStringLiteral("reCalculate")).toInt() == 1 && stored(key, "HeatLoad") == 0
            && stored(key, "CoolLoadSens") == 0 && stored(key, "CoolLoadLat") == 0;
    }
};

// While the floor's loads cannot be worked out, no path clears that state but a correction:
// whatever is opened, saved, pasted, dropped, batch-changed, turned or rolled up, every copy
// of the floor keeps loads of 0 and its flag, the reports stay shut, the current item boxes
// show no load, and each command tells it at most once (an opening after the report, never).
TEST_P(UncomputedFloor, NoPathButACorrectionClearsIt)
{
    const Unworkable how = GetParam();
    if (how == Unworkable::OffTheCharts) {
        customer->cD1_Change(0, QStringLiteral("54"));
    } else if (how == Unworkable::StoredPartitionWtd) {
        for (const auto& [column, v] : {std::pair<const char*, QVariant>{"partstd", 10}, {"partwtd", 5}, {"HeatLoad", 630}})
            set(floor, QString::fromLatin1(column), v);
        ombrelta::calc::rollup::MarkAllRecalc(ctx);
    } else {
        set(floor, QStringLiteral("Type"), QStringLiteral("9999"));
        ombrelta::calc::rollup::MarkAllRecalc(ctx);
    }
    QStringList october;
    const auto reportsShut = [&] { return !ombrelta::reports::OpenReportGenerator(ctx, &october); };
    const struct {
        const char* path;
        std::function<void()> take;
        int told;           // messages saying so
        bool showsTheFloor;  // the current item boxes are the floor's
    } paths[] = {
        {"report start", [&] { EXPECT_TRUE(reportsShut()); }, 1, false},
        {"open", [&] { open(*floorEditor, floor); }, 0, true},
        {"open again", [&] { open(*floorEditor, floor); }, 0, true},
        {"save", [&] { floorEditor->fpDS3_Change(0, QStringLiteral("31")); }, 1, true},
        {"drop", [&] { floors << ombrelta::shell::DropItem(ctx, floor, QStringLiteral("n5"), true); }, 1, false},
        {"paste of the room", [&] {
             on(QStringLiteral("n5"), store::CopyItem);
             on(QStringLiteral("n1"), store::PasteItem);
             for (const QString& room : tree().childKeys(QStringLiteral("n1"))) {
                 if (room != QStringLiteral("n5") && tree().item(room).tag == QStringLiteral("room"))
                     floors << childrenTagged(room, QStringLiteral("floor"));
             }
         }, 1, false},
        {"room's space type", [&] {
             open(*room, QStringLiteral("n5"));
             for (const auto& [box, size] : {std::pair{5, "40"}, {6, "30"}, {7, "9"}})
                 room->cD1_Change(box, QString::fromLatin1(size));
             room->Combo2_Click(QStringLiteral("Heated, not Cooled Area"));
         }, 1, false},
        {"batch change", [&] {
             ombrelta::tools::BatchChangeWindow batch(ctx);
             batch.Form_Load();
             batch.selectedTab = 7;
             batch.TabStrip1_Click();
             batch.Apply({value(floor, QStringLiteral("Type")).toString(), construction, QString(), {}});
         }, how == Unworkable::StoredPartitionWtd ? 0 : 1, false},
        {"rotation", [&] {
             ombrelta::tools::RotateWindow rotate(ctx);
             rotate.Form_Load();
             rotate.optAmount = 1;
             rotate.optAmount_Click();
             rotate.Apply();
         }, 0, false},
        {"roll-up", [&] { EXPECT_FALSE(ombrelta::calc::rollup::RollUpAllSystems(ctx)); }, 1, false},
        {"system report", [&] {
             EXPECT_FALSE(ombrelta::reports::OpenSystemReport(ctx, {}, floor, [] { return true; }));
         }, 1, false},
        {"report start again", [&] { EXPECT_TRUE(reportsShut()); }, 1, false},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.path);
        ui.shown.clear();
        ui.setCurrentLoads(1, 2, 3);  // the item shown before
        p.take();
        EXPECT_EQ(toldUncomputed(), p.told) << ui.shownTexts().toStdString();
        // A partition WTD off the new construction's charts is refused by Batch Change before
        // its question, with nothing written: the floor stays as it was, told why.
        if (how == Unworkable::StoredPartitionWtd && QString::fromLatin1(p.path) == QLatin1String("batch change"))
            EXPECT_EQ(ui.shown.size(), 1u) << ui.shownTexts().toStdString();
        for (const auto& shown : ui.shown) {
            // Each item once in its message: no more lines than floors.
            EXPECT_LE(shown.text.count(QStringLiteral(" lies outside the MJ8 charts")) + shown.text.count(QStringLiteral("floors ID")),
                      floors.size())
                << shown.text.toStdString();
        }
        for (const QString& key : std::as_const(floors))
            EXPECT_TRUE(uncomputed(key)) << key.toStdString();
        if (p.showsTheFloor) {
            EXPECT_FALSE(ui.boxes);
        }
    }
    ASSERT_EQ(floors.size(), 4);

    // The correction, to the design temperature or to each floor in its editor, computes it.
    if (how == Unworkable::OffTheCharts)
        customer->cD1_Change(0, QStringLiteral("2.1"));
    for (const QString& key : std::as_const(floors)) {
        open(*floorEditor, key);
        if (how == Unworkable::StoredPartitionWtd)
            floorEditor->fpDS3_Change(3, QStringLiteral("40"));
        else if (how == Unworkable::ConstructionGone)
            floorEditor->pickerChanged(PickerState{0, QStringLiteral("34"), construction});
        else
            floorEditor->fpDS3_Change(0, QStringLiteral("30"));
        EXPECT_FALSE(uncomputed(key)) << key.toStdString();
        EXPECT_GT(stored(key, "HeatLoad"), 0) << key.toStdString();
        ASSERT_TRUE(ui.boxes);
        EXPECT_EQ(ui.boxes->heat, stored(key, "HeatLoad"));
    }
    ui.shown.clear();
    EXPECT_FALSE(reportsShut());
    EXPECT_EQ(toldUncomputed(), 0) << ui.shownTexts().toStdString();

    // Put off again the same way (an outdoor winter of 54, a WTD of 5, type 9999), the floor is
    // told anew when it is next opened; put off for another reason while told (56, 6, 9998), the
    // next opening owes the new one, naming it, and the opening after that says nothing more.
    const struct {
        const char* winter;
        int wtd;
        const char* type;
    } putOffs[] = {{"54", 5, "9999"}, {"56", 6, "9998"}};
    const char* const newReason = how == Unworkable::OffTheCharts ? "difference of 14 degrees F"
                                  : how == Unworkable::StoredPartitionWtd ? "its WTD of 6 lies outside"
                                                                           : "floors ID 9998";
    for (const auto& putOff : putOffs) {
        SCOPED_TRACE(putOff.type);
        if (how == Unworkable::OffTheCharts) {
            customer->cD1_Change(0, QString::fromLatin1(putOff.winter));
        } else {
            set(floor, how == Unworkable::StoredPartitionWtd ? QStringLiteral("partwtd") : QStringLiteral("Type"),
                how == Unworkable::StoredPartitionWtd ? QVariant(putOff.wtd) : QVariant(QString::fromLatin1(putOff.type)));
            ombrelta::calc::rollup::MarkAllRecalc(ctx);
        }
        ui.shown.clear();
        open(*floorEditor, floor);
        EXPECT_EQ(toldUncomputed(), 1) << ui.shownTexts().toStdString();
        EXPECT_TRUE(uncomputed(floor));
    }
    EXPECT_TRUE(ui.shownTexts().contains(QString::fromLatin1(newReason))) << ui.shownTexts().toStdString();
    ui.shown.clear();
    open(*floorEditor, floor);
    EXPECT_EQ(toldUncomputed(), 0) << ui.shownTexts().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWay, UncomputedFloor,
                         ::testing::Values(Unworkable::OffTheCharts, Unworkable::StoredPartitionWtd,
                                           Unworkable::ConstructionGone));
// The curb's and the light shaft's constructions set a rated skylight's U-value: a choice in
// either list is saved and the skylight recomputed at once, as a fresh one would be, and the
// report prints the new figures, not the last.
TEST_F(ChildLoads, ACurbOrShaftConstructionChosenReachesTheSkylightAtOnce)
{
    set(skylight, QStringLiteral("skyhaslight"), 1);
    set(skylight, QStringLiteral("skylightheight"), 2);
    set(skylight, QStringLiteral("skylightrvalue"), 4);
    services->GetDBData(skylight);
    services->CalcElementLoad(skylight);
    SkylightEditor editor(ctx);
    editor.rebuildChecker = [](const QString&) {};
    editor.Form_Load();
    struct Case {
        int list;
        const char* construction;
        const char* column;
    };
    const Case cases[] = {{0, "Wood Curb", "skycurbconst"},
                          {0, "Uninsulated Metal Curb", "skycurbconst"},
                          {1, "Plywood Shaft", "SkylightConst"},
                          {1, "Framed Shaft, Gypsum, R-19", "SkylightConst"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.construction);
        open(editor, skylight);
        const Held before = held();
        editor.Combo1_Change(c.list, QString::fromLatin1(c.construction));
        EXPECT_EQ(value(skylight, QString::fromLatin1(c.column)).toString(), QString::fromLatin1(c.construction));
        const QVariantList changed = held().at(skylight);
        EXPECT_NE(changed, before.at(skylight));
        // What a fresh calculation of the skylight and its ceiling gives.
        services->GetDBData(skylight);
        services->CalcElementLoad(skylight);
        EXPECT_EQ(held().at(skylight), changed);
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
}

// Glass and a door in a partition wall stand between two spaces: their heat flows with the
// partition's WTD and STD, not the outdoor differences, no sun reaches them, and the door lets
// no outdoor air into the system. A door lets in outdoor air only in a season its room is
// served in. Each state is reached through the editors; the element loads are those a fresh
// calculation gives, and the door air flows the system counts (its infiltration sum) are those
// the door editor's boxes show.
TEST_F(ChildLoads, OpeningsInAPartitionWallTakeItsDifferencesAndLetInNoOutdoorAir)
{
    open(*doorEditor, door);
    doorEditor->cmbDinf_Change(0, QStringLiteral("Automatic Sliding Door (42sqft), no Vestibule"));
    doorEditor->fpDS3_Change(2, QStringLiteral("10"));
    doorEditor->SaveNode();
    const double traffic[2] = {stored(door, "DoorInfCfmHtg"), stored(door, "DoorInfCfmClg")};
    ASSERT_GT(traffic[0], 300);
    ASSERT_GT(traffic[1], 150);
    const double outdoorDoorHeat = stored(door, "HeatLoad");

    struct Case {
        const char* state;
        std::function<void()> reach;
        bool partition;
        bool heated;
        bool cooled;
    };
    const auto wallPartition = [&](bool on) {
        open(*wallEditor, wall);
        wallEditor->chkPart_Click(on);
        if (on) {
            wallEditor->fpDS3_Change(2, QStringLiteral("10"));
            wallEditor->fpDS3_Change(3, QStringLiteral("20"));
        }
    };
    const auto spaceType = [&](const char* type) {
        open(*room, QStringLiteral("n5"));
        room->Combo2_Click(QString::fromLatin1(type));
    };
    const Case cases[] = {
        {"outside wall", [&] { wallPartition(false); }, false, true, true},
        {"partition wall", [&] { wallPartition(true); }, true, true, true},
        {"back to an outside wall", [&] { wallPartition(false); }, false, true, true},
        {"Unconditioned Area", [&] { spaceType("Unconditioned Area"); }, false, false, false},
        {"Heated, not Cooled Area", [&] { spaceType("Heated, not Cooled Area"); }, false, true, false},
        {"Cooled, not Heated Area", [&] { spaceType("Cooled, not Heated Area"); }, false, false, true},
        {"partition wall in a Conditioned Area", [&] { spaceType("Conditioned Area"); wallPartition(true); }, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.reach();
        expectNothingStale("at once");
        if (c.partition) {
            // 20 sq ft of glass and 20.0 sq ft of door at the WTD of 20; the cooling at the STD
            // of 10 with no sun.
            EXPECT_EQ(stored(window, "HeatLoad"), store::RoundHalfEven(20 * stored(window, "HTGuValue") * 20));
            EXPECT_EQ(stored(door, "HeatLoad"), store::RoundHalfEven(20.0 * stored(door, "HTGuValue") * 20));
            EXPECT_EQ(stored(window, "CPSF"), 0);
            EXPECT_EQ(stored(window, "CPSFNorth"), 0);
            EXPECT_EQ(stored(door, "CLGHTM"), 10);
            EXPECT_EQ(stored(door, "CoolLoadSens"), store::RoundTo(20.0 * store::RoundTo(10 * stored(door, "HTGuValue"), 1), 0));
            EXPECT_LT(stored(door, "HeatLoad"), outdoorDoorHeat);
        } else if (c.heated) {
            EXPECT_EQ(stored(door, "HeatLoad"), outdoorDoorHeat);
            EXPECT_GT(stored(window, "CPSF"), 0);
        }
        const bool outdoorAir = !c.partition;
        double heating = -1;
        double cooling = -1;
        ombrelta::airflow::infiltration::SumDoorFlows(ctx, 1, heating, cooling);
        EXPECT_DOUBLE_EQ(heating, outdoorAir && c.heated ? traffic[0] : 0);
        EXPECT_DOUBLE_EQ(cooling, outdoorAir && c.cooled ? traffic[1] : 0);
        open(*doorEditor, door);
        EXPECT_DOUBLE_EQ(store::Val(doorEditor->cfmShown(true)), heating);
        EXPECT_DOUBLE_EQ(store::Val(doorEditor->cfmShown(false)), cooling);
        // The traffic typed is kept, to count again where the door lets outdoor air in.
        EXPECT_DOUBLE_EQ(stored(door, "DoorInfCfmHtg"), traffic[0]);
        EXPECT_EQ(doorEditor->inputs().inf.entrances, QStringLiteral("10"));
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
}

// A wall holds its windows and doors within its gross area, none wider than it is long nor
// higher than it is high, and a ceiling its skylights within its area, whichever side a size
// is changed from: the wall's or ceiling's editor, an opening's editor, a paste. Each path is
// refused with the same sentence, and the boxes, the rows and the loads keep what they held.
// The 30 x 9 ft wall holds a 4 x 5 ft window and a 3 x 6.67 ft door (40.01 sq ft); the
// 30 x 40 ft ceiling a 2 x 4 ft skylight.
TEST_F(ChildLoads, OpeningsNeverOutgrowTheirWallOrCeilingFromEitherSide)
{
    CeilingEditor ceilingEditor(ctx);
    ceilingEditor.rebuildChecker = [](const QString&) {};
    const QString smallWall = added(QStringLiteral("n5"), store::AddWall);
    open(*wallEditor, smallWall);
    wallEditor->vaBtn1_Click(4);
    wallEditor->fpDS3_Change(0, QStringLiteral("10"));
    wallEditor->fpDS3_Change(1, QStringLiteral("4"));
    const auto smallWallOpenings = children(smallWall).size();
    const QString higher = QStringLiteral("A window or door of this wall would be 6.67 ft high, higher than the wall's height of 6 ft.");
    const QString area = QStringLiteral("The windows and doors of this wall would add up to 40.01 sq ft, more than the wall's gross "
                                        "area of 39.6 sq ft.");
    const QString skylights = QStringLiteral("The skylights of this ceiling would add up to 8 sq ft, more than the ceiling's area of "
                                             "4 sq ft.");
    const QString windowWider = QStringLiteral("A window or door of this wall would be 31 ft wide, wider than the wall's length of 30 ft.");
    const QString doorHigher = QStringLiteral("A window or door of this wall would be 10 ft high, higher than the wall's height of 9 ft.");
    const QString pasted = QStringLiteral("A window or door of this wall would be 5 ft high, higher than the wall's height of 4 ft.");
    struct Case {
        const char* path;
        std::function<void()> open;
        std::function<void()> enter;
        const QString* refused;  // nullptr: taken
    };
    const auto wallOpen = [&] { open(*wallEditor, wall); };
    const Case cases[] = {
        {"wall height below the door's", wallOpen, [&] { wallEditor->fpDS3_Change(1, QStringLiteral("6")); }, &higher},
        {"wall area below its openings'", wallOpen, [&] { wallEditor->fpDS3_Change(0, QStringLiteral("4.4")); }, &area},
        {"ceiling area below its skylight's", [&] { open(ceilingEditor, ceiling); },
         [&] { ceilingEditor.fpDS4_Change(1, QStringLiteral("0.1")); }, &skylights},
        {"window wider than its wall", [&] { open(*windowEditor, window); },
         [&] { windowEditor->fpDS3_Change(0, QStringLiteral("31")); }, &windowWider},
        {"door higher than its wall", [&] { open(*doorEditor, door); },
         [&] { doorEditor->fpDS3_Change(1, QStringLiteral("10")); }, &doorHigher},
        {"window pasted into a wall too small", [&] { tree().select(window); },
         [&] {
             store::CopyItem(ctx);
             tree().select(smallWall);
             store::PasteItem(ctx);
         },
         &pasted},
        {"wall shrunk where its openings still fit", wallOpen, [&] { wallEditor->fpDS3_Change(0, QStringLiteral("25")); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        c.open();
        const Held before = held();
        const double wallLength = stored(wall, "Length");
        ui.shown.clear();
        c.enter();
        if (!c.refused) {
            EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
            EXPECT_EQ(stored(wall, "Length"), 25);
            continue;
        }
        ASSERT_EQ(ui.shown.size(), 1U);
        EXPECT_EQ(ui.lastText(), *c.refused);
        EXPECT_EQ(held(), before);
        EXPECT_EQ(stored(wall, "Length"), wallLength);
        EXPECT_EQ(stored(wall, "Height"), 9);
        EXPECT_EQ(stored(ceiling, "Width") * stored(ceiling, "Length"), 1200);
        EXPECT_EQ(stored(window, "Width"), 4);
        EXPECT_EQ(stored(door, "Height"), 6.67);
        EXPECT_EQ(children(smallWall).size(), smallWallOpenings);
    }
    // The refused boxes show what the rows hold.
    EXPECT_EQ(windowEditor->inputs().width, QStringLiteral("4"));
    EXPECT_EQ(doorEditor->inputs().height, QStringLiteral("6.67"));
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
}

// "Htg U-Value" shows the U-value the heating load is taken with, every digit the report
// prints: a rated skylight's is its rating with its curb (0.5 + 1.5 x 1 / 7), a window's its
// glass's with its correction.
TEST_F(ChildLoads, TheHtgUValueBoxesShowTheUTheLoadUses)
{
    set(skylight, QStringLiteral("skycurbrvalue"), 7);
    SkylightEditor skylightEditor(ctx);
    skylightEditor.rebuildChecker = [](const QString&) {};
    skylightEditor.Form_Load();
    open(skylightEditor, skylight);
    skylightEditor.selectionStep();
    open(*windowEditor, window);
    windowEditor->selectionStep();
    struct Case {
        const char* box;
        QString shown;
        QString key;
    } cases[] = {{"skylight", skylightEditor.fpdsinputShown(0), skylight}, {"window", windowEditor->htgUShown(), window}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const double u = stored(c.key, "HTGuValue");
        ASSERT_GT(u, 0);
        EXPECT_NEAR(store::Val(c.shown), u, 1e-9);
        // The box times the item's area and HTD gives its heating load.
        EXPECT_NEAR(store::Val(c.shown) * stored(c.key, "Width") * stored(c.key, "Height") * 67.9, stored(c.key, "HeatLoad"), 0.5);
    }
    EXPECT_NEAR(stored(skylight, "HTGuValue"), 0.5 + 1.5 / 7, 1e-12);
}


// A copy of an opening is its original, whatever made it: pasted or dropped onto a wall, inside
// a copied wall, cut and pasted elsewhere. A catalogue window or skylight holds and shows the
// SHGC of its catalogue row, the one the loads use and the copy's lookup gives it, also when
// its editor showed an earlier construction's or none, and every opening keeps every digit of
// the multipliers looked up for it; opening either item and leaving it writes nothing new.
TEST_F(ChildLoads, ACopiedOpeningIsItsOriginalAndOpeningItChangesNothing)
{
    SkylightEditor skylightEditor(ctx);
    skylightEditor.rebuildChecker = [](const QString&) {};
    skylightEditor.Form_Load();
    open(*windowEditor, window);
    windowEditor->dd_Selected(QStringLiteral("186"), QStringLiteral("Operable|Bow Window|Low-E|3 Panes|Aluminum Thermal Break"), 0);
    // The shell saves the editor in front before another item opens or the tree changes.
    windowEditor->SaveNode();
    // A light door: its cooling multiplier (a table's difference x 0.78) carries more digits
    // than its boxes show.
    open(*doorEditor, door);
    doorEditor->dd_Selected(QStringLiteral("3"), QStringLiteral("Wood|Hollow Core Flush|1-3/8 in.|None|Light"), 0);
    doorEditor->SaveNode();
    // The rated skylight's U-value, its rating with a curb of R 7 (0.5 + 1.5 / 7), carries more
    // digits than its box shows; a catalogue skylight added after it.
    set(skylight, QStringLiteral("skycurbrvalue"), 7);
    open(skylightEditor, skylight);
    skylightEditor.SaveNode();
    const QString catalogueSkylight = added(ceiling, store::AddSkylight);
    open(skylightEditor, catalogueSkylight);
    skylightEditor.chkNFRC_Click(false);
    skylightEditor.dd_Selected(QStringLiteral("1"), QStringLiteral("Flat Glass|Clear|1 Pane|Aluminum|Uninsulated Metal Curb"), 0);
    skylightEditor.SaveNode();
    ASSERT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
    EXPECT_EQ(value(window, QStringLiteral("SHGC")).toString(), QStringLiteral("0.525"));
    EXPECT_EQ(value(catalogueSkylight, QStringLiteral("SHGC")).toString(), QStringLiteral("0.721"));
    EXPECT_EQ(value(skylight, QStringLiteral("SHGC")).toString(), QStringLiteral("0.6"));

    const auto rowOf = [&](const QString& key) { return ombrelta::testing::RowValues(*row(key)); };
    // The columns in which the first row differs from the second, as the first holds them.
    const auto differing = [](const QStringList& a, const QStringList& b) {
        QStringList out;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i] != b.value(i))
                out << a[i];
        }
        return out.join(QStringLiteral(", ")).toStdString();
    };
    // A copied wall's openings stand in the order of the wall's.
    const QStringList openings = tree().childKeys(wall);
    const auto copiedWall = [&] { return tree().childKeys(store::CopySubtreeTo(ctx, wall, QStringLiteral("n5"))); };
    const QStringList inCopiedWall = copiedWall();
    const QString cut = copiedWall().at(openings.indexOf(window));
    const QStringList beforeCut = rowOf(cut);
    const QString moved = store::MoveSubtree(ctx, cut, wall);
    EXPECT_EQ(rowOf(moved), beforeCut) << differing(rowOf(moved), beforeCut);
    const struct Pair {
        const char* path;
        QString original, copy;
    } pairs[] = {
        {"window pasted onto its wall", window, store::CopySubtreeTo(ctx, window, wall)},
        {"door pasted onto its wall", door, store::CopySubtreeTo(ctx, door, wall)},
        {"rated skylight pasted onto its ceiling", skylight, store::CopySubtreeTo(ctx, skylight, ceiling)},
        {"catalogue skylight pasted onto its ceiling", catalogueSkylight, store::CopySubtreeTo(ctx, catalogueSkylight, ceiling)},
        {"window of a copied wall", window, inCopiedWall.at(openings.indexOf(window))},
        {"door of a copied wall", door, inCopiedWall.at(openings.indexOf(door))},
        {"window cut from a copied wall and pasted onto its wall", window, moved},
    };
    ASSERT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();

    const auto editorOf = [&](const QString& key) -> ombrelta::editors::EditorFrame& {
        const QString tag = tree().item(key).tag;
        if (tag == QLatin1String("window"))
            return *windowEditor;
        if (tag == QLatin1String("door"))
            return *doorEditor;
        return skylightEditor;
    };
    const auto shgcShown = [&](const QString& key) {
        const QString tag = tree().item(key).tag;
        return tag == QLatin1String("window") ? windowEditor->inputs().shgc
               : tag == QLatin1String("skylight") ? skylightEditor.inputs().shgc
                                                  : QString();
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.path);
        EXPECT_EQ(rowOf(p.copy), rowOf(p.original)) << differing(rowOf(p.copy), rowOf(p.original));
        QString shown[2];
        int i = 0;
        for (const QString& key : {p.original, p.copy}) {
            const QStringList before = rowOf(key);
            ombrelta::editors::EditorFrame& editor = editorOf(key);
            open(editor, key);
            shown[i++] = shgcShown(key);
            editor.SaveNode();
            EXPECT_EQ(rowOf(key), before) << key.toStdString() << ": " << differing(rowOf(key), before);
        }
        EXPECT_EQ(shown[0], shown[1]);
        EXPECT_EQ(shown[0], value(p.original, QStringLiteral("SHGC")).toString());
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
}

}  // namespace
