#include "exchange/GbxmlFixture.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QSqlRecord>
#include <QTemporaryDir>

#include "calc/elements/ElementLoadServices.h"
#include "calc/rollup/Rollup.h"
#include "editors/job/CustomerEditor.h"
#include "editors/job/RoomEditor.h"
#include "editors/job/SystemEditor.h"
#include "editors/opaque/CeilingEditor.h"
#include "editors/opaque/FloorEditor.h"
#include "editors/opaque/WallEditor.h"
#include "editors/openings/DoorEditor.h"
#include "editors/openings/DoorInfiltration.h"
#include "editors/openings/SkylightEditor.h"
#include "editors/openings/WindowEditor.h"
#include "exchange/GbxmlImport.h"
#include "exchange/GbxmlModel.h"
#include "exchange/Geometry.h"
#include "exchange/GbxmlFiles.h"
#include "job/OptionRows.h"
#include "job/TreeCommand.h"
#include "shell/JobCheck.h"
#include "store/Databases.h"

namespace ombrelta::testing {
namespace {

using exchange::ImportGbxml;
using exchange::ImportOutcome;

// Imports files into the fixture's job and reads back what they made.
struct GbxmlImport : GbxmlFixture {
    // Imports the text as a file; an imported job is then calculated, as the next calculation
    // does with the items the import flagged. The job of an earlier import goes without the
    // question, as if saved.
    ImportOutcome import(const QString& text, bool utf16 = false, const QString& name = QStringLiteral("model.xml"))
    {
        if (imported)
            store::TakeWorkingJobBaseline(ctx, QString());
        ImportOutcome out = ImportGbxml(ctx, writeFile(dir, name, text, utf16));
        if (out.imported) {
            imported = true;
            computeImported();
        }
        return out;
    }
    bool imported = false;

    // The working rows with a tag, in item order.
    std::vector<QSqlRecord> rows(const QString& tag, std::optional<int> parent = std::nullopt)
    {
        if (parent)
            return ctx.DbLoadData.records(QStringLiteral("SELECT * FROM Nodes WHERE job = 'working' AND Tag = ? AND Parent = ? ORDER BY Node"),
                                          {tag, *parent});
        return ctx.DbLoadData.records(QStringLiteral("SELECT * FROM Nodes WHERE job = 'working' AND Tag = ? ORDER BY Node"), {tag});
    }
    static double num(const QSqlRecord& row, const char* column) { return row.value(QString::fromLatin1(column)).toDouble(); }
    static int node(const QSqlRecord& row) { return row.value(QStringLiteral("Node")).toInt(); }

    // Every working row, every column, as text: the job as it stands.
    QStringList jobText()
    {
        QStringList lines;
        for (const QString& table : {QStringLiteral("Nodes"), QStringLiteral("Custdata")}) {
            for (const QSqlRecord& row : ctx.DbLoadData.records(QStringLiteral("SELECT * FROM ") + table +
                                                                QStringLiteral(" WHERE job = 'working' ORDER BY 1, 2, 3"))) {
                QStringList cells;
                for (int i = 0; i < row.count(); ++i)
                    cells << row.value(i).toString();
                lines << cells.join(QLatin1Char('|'));
            }
        }
        return lines;
    }
    // The loads of the job: each item below the building root in tree order with its own
    // loads (elements) or its totals (rooms, zones, systems), in whole Btuh.
    QStringList jobLoads()
    {
        QStringList lines;
        std::function<void(const QString&)> walk = [&](const QString& key) {
            for (const QString& child : tree().childKeys(key)) {
                const QString tag = tree().item(child).tag;
                const QString number = store::NodeNumberText(child);
                calc::rollup::LoadTriple totals;
                if (tag == QLatin1String("room") || tag == QLatin1String("system") || tag == QLatin1String("zone")) {
                    EXPECT_TRUE(calc::rollup::GetNodeTotals(ctx, number, totals));
                } else {
                    const auto r = row(child);
                    totals = {r->value(QStringLiteral("HeatLoad")).toDouble(), r->value(QStringLiteral("CoolLoadSens")).toDouble(),
                              r->value(QStringLiteral("CoolLoadLat")).toDouble()};
                }
                lines << QStringLiteral("%1 %2 %3 %4").arg(tag).arg(std::round(totals.heat)).arg(std::round(totals.sens)).arg(std::round(totals.lat));
                walk(child);
            }
        };
        walk(store::rootKey());
        return lines;
    }
    // Every column of every row of the job in tree order, as "tag column: value", and the
    // customer information's; but for the columns that tell items apart or name them.
    QStringList jobColumns()
    {
        // Besides the item's number and name, whether the tree shows it open: adding a wall by
        // hand opens its room, an import opens nothing below the system.
        static const QStringList apart{QStringLiteral("job"), QStringLiteral("Node"), QStringLiteral("Parent"), QStringLiteral("Name"),
                                       QStringLiteral("Expanded")};
        QStringList lines;
        auto add = [&](const QString& tag, const QSqlRecord& r) {
            for (int i = 0; i < r.count(); ++i) {
                if (apart.contains(r.fieldName(i)))
                    continue;
                const QVariant v = r.value(i);
                lines << QStringLiteral("%1 %2: %3").arg(tag, r.fieldName(i), v.isNull() ? QStringLiteral("NULL") : v.toString());
            }
        };
        std::function<void(const QString&)> walk = [&](const QString& key) {
            for (const QString& child : tree().childKeys(key)) {
                if (const auto r = row(child))
                    add(tree().item(child).tag, *r);
                walk(child);
            }
        };
        walk(store::rootKey());
        if (const auto customer = ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM Custdata WHERE job = 'working'")))
            add(QStringLiteral("customer"), *customer);
        return lines;
    }
    QStringList treeText()
    {
        QStringList lines;
        std::function<void(const QString&, int)> walk = [&](const QString& key, int depth) {
            for (const QString& child : tree().childKeys(key)) {
                lines << QString(depth, QLatin1Char(' ')) + child + QLatin1Char(' ') + tree().item(child).caption;
                walk(child, depth + 1);
            }
        };
        walk(QString(), 0);
        return lines;
    }
};

// The shoebox in every form a real export gives it: the same room, walls, openings and slab.
TEST_F(GbxmlImport, ShoeboxInEveryFormGivesTheFiguresWorkedByHand)
{
    const double m = 0.3048;
    struct Case {
        const char* name;
        ShoeboxOptions options;
        bool utf16;
        std::array<int, 4> directions;  // of the south, east, north and west walls
        double perimeter;
        int twice;
    };
    ShoeboxOptions meters;
    meters.scale = m;
    meters.units = QStringLiteral("lengthUnit=\"Meters\" areaUnit=\"SquareFeet\" volumeUnit=\"CubicMeters\"");
    meters.volume = QString::number(5400 * m * m * m, 'g', 17);
    ShoeboxOptions allMeters = meters;
    allMeters.units = QStringLiteral("lengthUnit=\"Meters\" areaUnit=\"SquareMeters\" volumeUnit=\"CubicMeters\"");
    allMeters.area = QString::number(600 * m * m, 'g', 17);
    ShoeboxOptions inches;
    inches.scale = 12;
    inches.units = QStringLiteral("lengthUnit=\"Inches\" areaUnit=\"SquareInches\" volumeUnit=\"CubicInches\"");
    inches.area = QStringLiteral("86400");
    inches.volume = QStringLiteral("9331200");
    ShoeboxOptions noUnits;
    noUnits.units.clear();
    ShoeboxOptions turned;
    turned.location += QStringLiteral("<CADModelAzimuth>30</CADModelAzimuth>");
    ShoeboxOptions twice;
    twice.twice = true;
    ShoeboxOptions openingsTwice;
    openingsTwice.openingsTwice = true;
    ShoeboxOptions inset;
    inset.slabInset = 0.25;  // the slab's edge three inches inside its walls
    const Case cases[] = {
        {"feet", {}, false, {4, 2, 0, 6}, 100, 0},
        {"meters, areas in square feet", meters, false, {4, 2, 0, 6}, 100, 0},
        {"meters throughout", allMeters, false, {4, 2, 0, 6}, 100, 0},
        {"inches", inches, false, {4, 2, 0, 6}, 100, 0},
        {"no units given: feet", noUnits, false, {4, 2, 0, 6}, 100, 0},
        {"UTF-16 with a byte-order mark and CR LF", {}, true, {4, 2, 0, 6}, 100, 0},
        {"turned 30 degrees", turned, false, {5, 3, 1, 7}, 100, 0},
        {"walls listed twice", twice, false, {4, 2, 0, 6}, 100, 4},
        {"openings listed twice in their walls and roof", openingsTwice, false, {4, 2, 0, 6}, 100, 0},
        {"slab edge inside its walls", inset, false, {4, 2, 0, 6}, 2 * (19.5 + 29.5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportOutcome out = import(shoebox(c.options), c.utf16);
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const auto roomRows = rows(QStringLiteral("room"));
        ASSERT_EQ(roomRows.size(), 1u);
        const QSqlRecord& room = roomRows[0];
        EXPECT_EQ(room.value(QStringLiteral("Name")).toString(), QStringLiteral("Office"));
        EXPECT_NEAR(num(room, "Width"), 20, 1e-9);
        EXPECT_NEAR(num(room, "Length"), 30, 1e-9);
        EXPECT_NEAR(num(room, "Height"), 9, 1e-9);
        EXPECT_EQ(room.value(QStringLiteral("Type")).toString(), QStringLiteral("Conditioned Area"));
        const auto walls = rows(QStringLiteral("wall"), node(room));
        ASSERT_EQ(walls.size(), 4u);
        // Length, height, net area after the openings, direction.
        const double expected[4][3] = {{20, 9, 180 - 24}, {30, 9, 270 - 20}, {20, 9, 180 - 21}, {30, 9, 270}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(num(walls[i], "Length"), expected[i][0], 1e-9);
            EXPECT_NEAR(num(walls[i], "Height"), expected[i][1], 1e-9);
            EXPECT_NEAR(num(walls[i], "netarea"), expected[i][2], 1e-9);
            EXPECT_EQ(walls[i].value(QStringLiteral("Direction")).toInt(), c.directions[static_cast<std::size_t>(i)]);
            EXPECT_EQ(num(walls[i], "partstd"), -999);
            EXPECT_FALSE(walls[i].value(QStringLiteral("Type")).toString().isEmpty());
            // The construction's multipliers were looked up and the wall computed at once.
            EXPECT_GT(num(walls[i], "HTGuValue"), 0);
            EXPECT_GT(num(walls[i], "HeatLoad"), 0);
        }
        const auto windows = rows(QStringLiteral("window"));
        ASSERT_EQ(windows.size(), 2u);
        EXPECT_NEAR(num(windows[0], "Width"), 6, 1e-9);
        EXPECT_NEAR(num(windows[0], "Height"), 4, 1e-9);
        EXPECT_EQ(windows[0].value(QStringLiteral("Parent")).toInt(), node(walls[0]));
        EXPECT_NEAR(num(windows[1], "Width"), 5, 1e-9);
        EXPECT_EQ(windows[1].value(QStringLiteral("Parent")).toInt(), node(walls[1]));
        const auto doors = rows(QStringLiteral("door"));
        ASSERT_EQ(doors.size(), 1u);
        EXPECT_NEAR(num(doors[0], "Width"), 3, 1e-9);
        EXPECT_NEAR(num(doors[0], "Height"), 7, 1e-9);
        const auto ceilings = rows(QStringLiteral("ceiling"), node(room));
        ASSERT_EQ(ceilings.size(), 1u);
        EXPECT_NEAR(num(ceilings[0], "Length") * num(ceilings[0], "Width"), 600, 1e-9);
        const auto skylights = rows(QStringLiteral("skylight"), node(ceilings[0]));
        ASSERT_EQ(skylights.size(), 1u);
        EXPECT_NEAR(num(skylights[0], "Width") * num(skylights[0], "Height"), 16, 1e-9);
        const auto floors = rows(QStringLiteral("floor"), node(room));
        ASSERT_EQ(floors.size(), 1u);
        EXPECT_EQ(num(floors[0], "slab"), 1);
        EXPECT_NEAR(num(floors[0], "Length"), c.perimeter, 1e-6);
        EXPECT_GT(num(floors[0], "HeatLoad"), 0);
        // The summary: floor area against the building's, areas per direction.
        EXPECT_NEAR(out.summary.floorArea, 600, 1e-9);
        EXPECT_NEAR(out.summary.buildingArea, 600, 1e-9);
        EXPECT_NEAR(out.summary.wallArea[c.directions[0]], 180, 1e-9);
        EXPECT_NEAR(out.summary.windowArea[c.directions[0]], 24, 1e-9);
        EXPECT_NEAR(out.summary.windowArea[c.directions[1]], 20, 1e-9);
        EXPECT_NEAR(out.summary.wallArea[c.directions[3]], 270, 1e-9);
        EXPECT_EQ(out.summary.weatherCity, QStringLiteral("Atlanta, Georgia"));
        EXPECT_EQ(out.summary.Text().contains(QStringLiteral("ExteriorWall: 4 imported, %1 left out").arg(c.twice)), true)
            << out.summary.Text().toStdString();
        if (c.options.openingsTwice) {
            EXPECT_TRUE(out.summary.Text().contains(QStringLiteral("FixedWindow: 1 imported, 1 left out (listed twice: 1)")))
                << out.summary.Text().toStdString();
        }
    }
}

TEST_F(GbxmlImport, TheRoomTakesPeopleLightingAndEquipmentAsInternalLoads)
{
    ShoeboxOptions o;
    const ImportOutcome out = import(shoebox(o).replace(QStringLiteral(">4</PeopleNumber>"), QStringLiteral(">21.9</PeopleNumber>")));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const QSqlRecord room = rows(QStringLiteral("room"))[0];
    // 21.9 people kept as the whole 22 the room's grid holds, at 250 / 200 Btuh; 600 W of
    // lighting and 300 W of equipment at 3.412 Btuh/W (2047 and 1024).
    EXPECT_TRUE(room.value(QStringLiteral("roomloads5")).toString().contains(QStringLiteral("Moderately active office work\t22\t")));
    EXPECT_EQ(num(room, "CoolLoadSens"), 22 * 250 + 2047 + 1024);
    EXPECT_EQ(num(room, "CoolLoadLat"), 22 * 200);
}

TEST_F(GbxmlImport, TheJobTakesTheWeatherCityTheLocationNames)
{
    struct Case {
        const char* location;
        const char* city;  // empty: none taken, the defaults' city stays
    };
    const Case cases[] = {
        {"<Name>Atlanta, GA</Name>", "Atlanta"},
        {"<Name>springfield, Missouri</Name>", "Springfield"},
        {"<Name>Springfield</Name>", ""},  // two cities of that name
        {"<Name>Nowhere Town</Name>", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        ShoeboxOptions o;
        o.location = QString::fromLatin1(c.location);
        const ImportOutcome out = import(shoebox(o));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const QVariant city = ctx.DbLoadData.scalar(QStringLiteral("SELECT BinCity FROM Custdata WHERE job = 'working'"));
        EXPECT_EQ(city.toString(), QString::fromLatin1(*c.city ? c.city : "Chicago"));
        EXPECT_EQ(out.summary.weatherCity.isEmpty(), !*c.city);
    }
}

TEST_F(GbxmlImport, TheImportedJobIsDatedTheDayOfTheImport)
{
    ctx.now = [] { return QDateTime(QDate(2026, 12, 15), QTime(9, 0, 0)); };
    const ImportOutcome out = import(shoebox());
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT Date FROM Custdata WHERE job = 'working'")).toString(),
              QStringLiteral("12/15/2026"));
}

// A new system carries every default of the job and the program from the moment it is made,
// whichever path made it: its load month, design hour and winter humidification are what its
// loads and reports read before its editor is ever opened, and opening it changes none of them.
TEST_F(GbxmlImport, ANewSystemCarriesTheDefaultsOnEveryPath)
{
    ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET LoadMonth = 1, DesignTime = 9, internalgain = 3"));
    ctx.SettingWinterHumidLoad = true;
    const auto systemUnderRoot = [this] {
        for (const QString& key : tree().childKeys(store::rootKey())) {
            if (tree().item(key).tag == QLatin1String("system"))
                return key;
        }
        return QString();
    };
    struct Path {
        const char* name;
        std::function<QString()> make;
    };
    const Path paths[] = {
        {"File > New",
         [&] {
             EXPECT_TRUE(store::StartNewJob(ctx));
             return systemUnderRoot();
         }},
        {"Add System",
         [&] {
             ui.answer(store::MsgAnswer::Yes);
             tree().select(store::rootKey());
             EXPECT_TRUE(store::AddSystem(ctx));
             return tree().selectedKey();
         }},
        {"import",
         [&] {
             EXPECT_TRUE(import(shoebox()).imported);
             return systemUnderRoot();
         }},
    };
    const QStringList columns{QStringLiteral("LoadMonth"), QStringLiteral("timeofday"), QStringLiteral("dohum"),
                              QStringLiteral("humrh"), QStringLiteral("VAV"), QStringLiteral("internalgain")};
    const QStringList expected{QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("1"),
                               QStringLiteral("35"), QStringLiteral("0"), QStringLiteral("3")};
    const auto stored = [&](const QString& system) {
        QStringList values;
        for (const QString& column : columns)
            values << value(system, column).toString();
        return values;
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        const QString system = path.make();
        ASSERT_FALSE(system.isEmpty());
        EXPECT_EQ(stored(system), expected);
        editors::job::SystemEditor editor(ctx);
        {
            store::FlagGuard busy(ctx.EditorBusyFlag);
            editor.LoadNode(system);
        }
        EXPECT_EQ(editor.inputs().loadMonth, 1);
        EXPECT_EQ(editor.inputs().designHour, QStringLiteral("9:00 AM"));
        EXPECT_TRUE(editor.inputs().hum);
        editor.SaveNode();
        EXPECT_EQ(stored(system), expected);
    }
}

TEST_F(GbxmlImport, TwoRoomsShareAnInteriorWallThatBecomesNothing)
{
    const Box a{0, 0, 20, 30, 9};
    const Box b{20, 0, 40, 30, 9};
    QString surfaces;
    for (const auto& [box, id] : {std::pair{a, QStringLiteral("A")}, std::pair{b, QStringLiteral("B")}}) {
        surfaces += surface(id + QStringLiteral("-s"), QStringLiteral("ExteriorWall"), {id}, loop(southWall(box)));
        surfaces += surface(id + QStringLiteral("-n"), QStringLiteral("ExteriorWall"), {id}, loop(northWall(box)));
        surfaces += surface(id + QStringLiteral("-r"), QStringLiteral("Roof"), {id}, loop(roofOf(box)));
    }
    surfaces += surface(QStringLiteral("A-w"), QStringLiteral("ExteriorWall"), {QStringLiteral("A")}, loop(westWall(a)));
    surfaces += surface(QStringLiteral("B-e"), QStringLiteral("ExteriorWall"), {QStringLiteral("B")}, loop(eastWall(b)));
    surfaces += surface(QStringLiteral("AB"), QStringLiteral("InteriorWall"), {QStringLiteral("A"), QStringLiteral("B")}, loop(eastWall(a)));
    const QString spaces = space(QStringLiteral("A"), QStringLiteral("West office"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"))
        + space(QStringLiteral("B"), QStringLiteral("East office"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"));
    const ImportOutcome out = import(gbxml(QString(), QString(), spaces, surfaces));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const auto rooms = rows(QStringLiteral("room"));
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rows(QStringLiteral("wall"), node(rooms[0])).size(), 3u);
    EXPECT_EQ(rows(QStringLiteral("wall"), node(rooms[1])).size(), 3u);
    EXPECT_TRUE(out.summary.Text().contains(QStringLiteral("InteriorWall: 0 imported, 1 left out (between two rooms: 1)")))
        << out.summary.Text().toStdString();
    EXPECT_NEAR(out.summary.floorArea, 1200, 1e-9);
}

TEST_F(GbxmlImport, AWallToAnUnconditionedGarageIsAPartitionAndTheGarageNoRoom)
{
    const Box room{0, 0, 20, 30, 9};
    const Box garage{20, 0, 40, 30, 9};
    QString surfaces = surface(QStringLiteral("r-s"), QStringLiteral("ExteriorWall"), {QStringLiteral("R")}, loop(southWall(room)));
    surfaces += surface(QStringLiteral("g-s"), QStringLiteral("ExteriorWall"), {QStringLiteral("G")}, loop(southWall(garage)));
    // Listed from the garage's side: the room is its second space.
    surfaces += surface(QStringLiteral("rg"), QStringLiteral("InteriorWall"), {QStringLiteral("G"), QStringLiteral("R")}, loop(westWall(garage)));
    const QString spaces = space(QStringLiteral("R"), QStringLiteral("Shop"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"))
        + space(QStringLiteral("G"), QStringLiteral("Garage"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"),
                QStringLiteral(" conditionType=\"Unconditioned\""));
    const ImportOutcome out = import(gbxml(QString(), QString(), spaces, surfaces));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const auto rooms = rows(QStringLiteral("room"));
    ASSERT_EQ(rooms.size(), 1u);
    const auto walls = rows(QStringLiteral("wall"), node(rooms[0]));
    ASSERT_EQ(walls.size(), 2u);
    const QSqlRecord& partition = walls[1];
    // The partition box's defaults: the wall's own design differences (indoor 70 less -1.5).
    EXPECT_NE(num(partition, "partstd"), -999);
    EXPECT_NEAR(num(partition, "partwtd"), 71.5, 1e-9);
    EXPECT_NEAR(num(partition, "Length"), 30, 1e-9);
    EXPECT_TRUE(out.summary.Text().contains(QStringLiteral("Spaces: 1 imported, 1 left out (not conditioned (Unconditioned): 1)")))
        << out.summary.Text().toStdString();
    EXPECT_TRUE(out.summary.Text().contains(QStringLiteral("no conditioned space beside it: 1")));
}

TEST_F(GbxmlImport, AnLShapedRoomGivenOnlyByPolygons)
{
    // 20 x 30 ft less a 10 x 15 ft corner: 450 ft², 10 ft high, every slab edge under a wall.
    const Pts plan{{0, 0, 0}, {20, 0, 0}, {20, 15, 0}, {10, 15, 0}, {10, 30, 0}, {0, 30, 0}};
    QString surfaces;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const auto& a = plan[i];
        const auto& b = plan[(i + 1) % plan.size()];
        surfaces += surface(QStringLiteral("w%1").arg(i), QStringLiteral("ExteriorWall"), {QStringLiteral("L")},
                            loop({{a[0], a[1], 0}, {b[0], b[1], 0}, {b[0], b[1], 10}, {a[0], a[1], 10}}));
    }
    Pts slab(plan.rbegin(), plan.rend());
    Pts roof;
    for (const auto& p : plan)
        roof.push_back({p[0], p[1], 10});
    surfaces += surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), {QStringLiteral("L")}, loop(slab));
    surfaces += surface(QStringLiteral("roof"), QStringLiteral("Roof"), {QStringLiteral("L")}, loop(roof));
    const ImportOutcome out = import(gbxml(QString(), QString(), space(QStringLiteral("L"), QString(), QString()), surfaces));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const QSqlRecord room = rows(QStringLiteral("room"))[0];
    EXPECT_EQ(room.value(QStringLiteral("Name")).toString(), QStringLiteral("L"));  // no name: its id
    EXPECT_NEAR(num(room, "Width") * num(room, "Length"), 450, 1e-9);
    EXPECT_NEAR(num(room, "Length"), 30, 1e-9);
    EXPECT_NEAR(num(room, "Height"), 10, 1e-9);
    const auto walls = rows(QStringLiteral("wall"), node(room));
    ASSERT_EQ(walls.size(), 6u);
    const double lengths[6] = {20, 15, 10, 15, 10, 30};
    const int directions[6] = {4, 2, 0, 2, 0, 6};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(num(walls[static_cast<std::size_t>(i)], "Length"), lengths[i], 1e-9) << i;
        EXPECT_EQ(walls[static_cast<std::size_t>(i)].value(QStringLiteral("Direction")).toInt(), directions[i]) << i;
    }
    EXPECT_NEAR(num(rows(QStringLiteral("floor"))[0], "Length"), 100, 1e-9);
    EXPECT_NEAR(num(rows(QStringLiteral("ceiling"))[0], "Length") * num(rows(QStringLiteral("ceiling"))[0], "Width"), 450, 1e-9);
}

TEST_F(GbxmlImport, ZonesHoldTheirRoomsAndAMissingReferenceLeavesItsItemOut)
{
    const Box b;
    QString surfaces = surface(QStringLiteral("s1"), QStringLiteral("ExteriorWall"), {QStringLiteral("a")}, loop(southWall(b)));
    surfaces += surface(QStringLiteral("s2"), QStringLiteral("ExteriorWall"), {QStringLiteral("nowhere")}, loop(northWall(b)));
    surfaces += surface(QStringLiteral("s3"), QStringLiteral("InteriorWall"), {QStringLiteral("Annex 2"), QStringLiteral("sp-9")}, loop(eastWall(b)));
    surfaces += surface(QStringLiteral("s4"), QStringLiteral("ExteriorWall"), {}, loop(westWall(b)));
    const QString area = QStringLiteral("<Area>100</Area><Volume>900</Volume>");
    QString spaces = space(QStringLiteral("a"), QStringLiteral("Zoned"), area, QStringLiteral(" zoneIdRef=\"z1\""));
    spaces += space(QStringLiteral("b"), QStringLiteral("Free"), area);
    spaces += space(QStringLiteral("c"), QStringLiteral("Lost"), area, QStringLiteral(" zoneIdRef=\"z9\""));
    const QString file = gbxml(QString(), QString(), spaces, surfaces, QStringLiteral("<Zone id=\"z1\"><Name>East zone</Name></Zone>\n"));
    const ImportOutcome out = import(file);
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const auto zones = rows(QStringLiteral("zone"));
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].value(QStringLiteral("Name")).toString(), QStringLiteral("East zone"));
    const auto rooms = rows(QStringLiteral("room"));
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].value(QStringLiteral("Parent")).toInt(), node(zones[0]));
    EXPECT_EQ(rooms[1].value(QStringLiteral("Parent")).toInt(), zones[0].value(QStringLiteral("Parent")).toInt());
    const QString text = out.summary.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("its zone is not in the file: 1"))) << text.toStdString();
    // Each surface beside no space of the file is named with the ids it gives, as it gives them.
    const auto lineOfSurface = [&](const char* id) {
        const QString head = QStringLiteral("<Surface id=\"%1\"").arg(QLatin1String(id));
        return file.left(file.indexOf(head)).count(QLatin1Char('\n')) + 1;
    };
    const QStringList left = {
        QStringLiteral("The surface \"s2\" (line %1) names the space \"nowhere\", which the file does not hold; it is left out.")
            .arg(lineOfSurface("s2")),
        QStringLiteral("The surface \"s3\" (line %1) names the spaces \"Annex 2\" and \"sp-9\", which the file does not hold; it is left out.")
            .arg(lineOfSurface("s3")),
        QStringLiteral("The surface \"s4\" (line %1) names no space; it is left out.").arg(lineOfSurface("s4"))};
    for (const QString& warning : left)
        EXPECT_TRUE(out.summary.warnings.contains(warning)) << warning.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ExteriorWall: 1 imported, 2 left out (no space: 2)"))) << text.toStdString();
    // The file's constructions with their U-values and what carries them.
    EXPECT_TRUE(text.contains(QStringLiteral("Model wall (c1): U = 0.080 Btuh/ft²·°F, carried by 1 wall"))) << text.toStdString();
}

TEST_F(GbxmlImport, GeometryFromThePolygonTheRectangleOnlyWithoutOne)
{
    const Box b;
    // A 30 ft wall whose export also gives a stand-in rectangle of the same area, and a wall
    // given by its rectangle alone.
    const QString rect30 = QStringLiteral("<RectangularGeometry><Azimuth>90</Azimuth><Tilt>90</Tilt><Width>17.17</Width><Height>6.30</Height></RectangularGeometry>");
    const QString rectOnly = QStringLiteral("<RectangularGeometry><Azimuth>270</Azimuth><Tilt>90</Tilt><Width>12</Width><Height>8</Height></RectangularGeometry>");
    QString surfaces = surface(QStringLiteral("e"), QStringLiteral("ExteriorWall"), {QStringLiteral("a")}, rect30 + loop(eastWall(b)));
    surfaces += surface(QStringLiteral("w"), QStringLiteral("ExteriorWall"), {QStringLiteral("a")}, rectOnly);
    // A wall that is not planar: one corner 1 ft out.
    surfaces += surface(QStringLiteral("bent"), QStringLiteral("ExteriorWall"), {QStringLiteral("a")},
                        loop({{0, 0, 0}, {20, 0, 0}, {20, -1, 9}, {0, 0, 9}}));
    // A window larger than its wall.
    surfaces += surface(QStringLiteral("small"), QStringLiteral("ExteriorWall"), {QStringLiteral("a")}, loop({{0, 30, 0}, {0, 29, 0}, {0, 29, 1}, {0, 30, 1}}),
                        opening(QStringLiteral("big"), QStringLiteral("FixedWindow"), {{0, 31, 0}, {0, 27, 0}, {0, 27, 2}, {0, 31, 2}}));
    // The file's fault is the designer's to mend: the job check lists that wall.
    checkLists = QStringList{QStringLiteral("windows and doors larger than the wall")};
    const ImportOutcome out = import(gbxml(QString(), QString(), space(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>")), surfaces));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const auto walls = rows(QStringLiteral("wall"));
    ASSERT_EQ(walls.size(), 4u);
    EXPECT_NEAR(num(walls[0], "Length"), 30, 1e-9);
    EXPECT_NEAR(num(walls[0], "Height"), 9, 1e-9);
    EXPECT_EQ(walls[0].value(QStringLiteral("Direction")).toInt(), 2);
    EXPECT_NEAR(num(walls[1], "Length"), 12, 1e-9);
    EXPECT_NEAR(num(walls[1], "Height"), 8, 1e-9);
    EXPECT_EQ(walls[1].value(QStringLiteral("Direction")).toInt(), 6);
    EXPECT_EQ(num(walls[3], "netarea"), 0);
    const QString warnings = out.summary.warnings.join(QLatin1Char('\n'));
    EXPECT_TRUE(warnings.contains(QStringLiteral("\"bent\"")) && warnings.contains(QStringLiteral("not planar"))) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("larger than the surface"))) << warnings.toStdString();
}

TEST(GbxmlGeometry, AreaTiltAzimuthAndDirectionOfAnyPlanarPolygon)
{
    using exchange::DirectionOf;
    using exchange::Polygon;
    using exchange::ShapeOf;
    // A trapezoid wall facing south: 10 ft at the foot, 6 ft at the top, 4 ft high: 32 ft².
    const exchange::Shape trapezoid = ShapeOf(Polygon{{0, 0, 0}, {10, 0, 0}, {8, 0, 4}, {2, 0, 4}});
    EXPECT_NEAR(trapezoid.area, 32, 1e-12);
    EXPECT_NEAR(trapezoid.tilt, 90, 1e-12);
    EXPECT_NEAR(trapezoid.azimuth, 180, 1e-12);
    EXPECT_NEAR(trapezoid.width, 10, 1e-12);
    EXPECT_NEAR(trapezoid.height, 3.2, 1e-12);
    // A roof sloping 45 degrees to the east.
    const exchange::Shape slope = ShapeOf(Polygon{{0, 0, 10}, {10, 0, 0}, {10, 10, 0}, {0, 10, 10}});
    EXPECT_NEAR(slope.area, 100 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(slope.tilt, 45, 1e-9);
    EXPECT_NEAR(slope.azimuth, 90, 1e-9);
    // Directions from the unrounded angle.
    const struct {
        double azimuth, turn;
        int direction;
    } cases[] = {{0, 0, 0},       {22.4999, 0, 0}, {22.5, 0, 1},     {247.4999, 0, 5}, {247.5, 0, 6},
                 {359, 0, 0},     {180, 30, 5},    {350, 30, 0},     {90, -100, 0},    {337.4999, 0, 7}, {337.5, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DirectionOf(c.azimuth, c.turn), c.direction) << c.azimuth << " turned " << c.turn;
}

// The length of wall a slab's edge runs along: each part of the wall once, within 2 ft across
// and 1 ft in height, never more than the slab's own perimeter, and the same through the grid a
// slab of many edges in a room of many walls takes.
TEST(GbxmlGeometry, ASlabsEdgeCoversEachPartOfAWallOnce)
{
    using exchange::Polygon;
    using exchange::Segment;
    const double pi = 3.14159265358979323846;
    const std::vector<Segment> south{{0, 0, 20, 0, 0}};
    // A wall of `facets` facets round a circle of radius 100 ft, and a slab drawn 1.2 ft inside
    // them in as many facets of its own, its corners on the facets' bisectors.
    auto ringOf = [&](int facets) {
        std::pair<std::vector<Segment>, Polygon> ring;
        const double inner = 100 - 1.2 / std::cos(pi / facets);
        for (int i = 0; i < facets; ++i) {
            const double a0 = 2 * pi * i / facets;
            const double a1 = 2 * pi * (i + 1) / facets;
            ring.first.push_back(Segment{100 * std::cos(a0), 100 * std::sin(a0), 100 * std::cos(a1), 100 * std::sin(a1), 0});
            ring.second.push_back({inner * std::cos(a0), inner * std::sin(a0), 0});
        }
        return ring;
    };
    // 400 facets: 160,000 pairs, matched through the grid. Each slab facet stops 1.2 tan 0.45
    // degrees short of its wall's ends, where the next one still runs along the wall: every facet
    // of the wall is covered, 400 x 200 sin(pi / 400) = 628.31 ft, more than the slab's own edge,
    // 400 x 2 r sin(pi / 400) with r = 100 - 1.2 / cos(pi / 400): 620.77 ft, which it takes.
    const auto [circle, ring] = ringOf(400);
    struct Case {
        const char* name;
        Polygon slab;
        std::vector<Segment> feet;
        double length;  // ft
    };
    // A strip of slab 20 x 0.5 ft under three parallel walls 0.5 ft apart (a wall's two faces and
    // its middle, each drawn as a wall of its own): 3 x 20 = 60 ft of wall along it, more than
    // the strip's own edge, 2 x (20 + 0.5) = 41 ft, which it takes.
    const std::vector<Segment> threeFaces{{0, 0, 20, 0, 0}, {0, 0.5, 20, 0.5, 0}, {0, 1, 20, 1, 0}};
    // The same ring in 1,000 facets, 2 pi / 1,000 = 0.00628 rad apart: each facet its own line.
    // 2,000 x 100 sin(pi / 1,000) = 628.31 ft of wall; the slab's own edge, 1,000 facets of
    // 2 r sin(pi / 1,000) with r = 100 - 1.2 / cos(pi / 1,000): 620.77 ft, which it takes.
    // Facets taken as one line where they run within 0.01 rad would merge by twos and
    // threes and lose their length (313.78 ft); matched through the grid without looking 2 ft
    // across, a slab facet in a cell of its own beside its wall's would be missed (598.00 ft).
    const auto [fineCircle, fineRing] = ringOf(1000);
    const Polygon square{{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}};
    // The south wall drawn a second time, 0.02 ft north of the first or turned 0.0005 rad about
    // its west end: a model's rounding, one line (within 0.05 ft and 0.001 rad), 20 ft once; as
    // two lines, 40 ft.
    const std::vector<Segment> shifted{{0, 0, 20, 0, 0}, {0, 0.02, 20, 0.02, 0}};
    const std::vector<Segment> turned{{0, 0, 20, 0, 0}, {0, 0, 20 * std::cos(0.0005), 20 * std::sin(0.0005), 0}};
    // Exterior walls from 0 to 8 and 12 to 20 ft on one line, an interior wall between them
    // (no foot): 8 + 8 = 16 ft; the 4 ft between them are no exterior wall's.
    const std::vector<Segment> apart{{0, 0, 8, 0, 0}, {12, 0, 20, 0, 0}};
    const Case cases[] = {
        // Its edge folds back under the wall: 0 to 12, back 12 to 8 at 14 degrees, 8 to 20 1 ft
        // inside; the wall's 20 ft once, not the 28 ft of the three parts.
        {"a sliver folding back under the wall", {{0, 0, 0}, {12, 0, 0}, {8, 1, 0}, {20, 1, 0}, {20, 10, 0}, {0, 10, 0}}, south, 20},
        {"1.9 ft inside the wall", {{0, 1.9, 0}, {0, 10, 0}, {20, 10, 0}, {20, 1.9, 0}}, south, 20},
        {"2.1 ft inside the wall", {{0, 2.1, 0}, {0, 10, 0}, {20, 10, 0}, {20, 2.1, 0}}, south, 0},
        {"under a wall standing 1.5 ft higher", {{0, 0, 0}, {0, 10, 0}, {20, 10, 0}, {20, 0, 0}}, {{0, 0, 20, 0, 1.5}}, 0},
        {"under the middle of a longer wall", {{0, 0, 0}, {0, 10, 0}, {20, 10, 0}, {20, 0, 0}}, {{-10, 0, 30, 0, 0}}, 20},
        {"a ring of 400 facets, through the grid", ring, circle, 800 * (100 - 1.2 / std::cos(pi / 400)) * std::sin(pi / 400)},
        {"a strip under three parallel walls", {{0, 0.25, 0}, {20, 0.25, 0}, {20, 0.75, 0}, {0, 0.75, 0}}, threeFaces, 41},
        {"a ring of 1,000 facets, through the grid", fineRing, fineCircle, 2000 * (100 - 1.2 / std::cos(pi / 1000)) * std::sin(pi / 1000)},
        {"a wall drawn twice 0.02 ft apart", square, shifted, 20},
        {"a wall drawn twice 0.0005 rad apart", square, turned, 20},
        {"an interior wall between two exterior walls on one line", square, apart, 16},
        // Three corners, under the south and west walls: 20 + 20 = 40 ft.
        {"a triangular slab", {{0, 0, 0}, {20, 0, 0}, {0, 20, 0}}, {{0, 0, 20, 0, 0}, {0, 20, 0, 0, 0}}, 40},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(exchange::WallLengthsAlong({&c.slab}, c.feet, 2, 1)[0], c.length, 1e-9) << c.name;
}

// Two slabs of a room along one wall 20 ft long (y = 0, x 0 to 20): each stretch of the wall goes
// to the slab whose edge lies nearest it there, measured across, whichever side of the wall's
// line the slab lies on and whichever way its edge is drawn; of two as near, the first slab.
TEST(GbxmlGeometry, EachStretchOfAWallGoesToTheSlabNearestIt)
{
    using exchange::Polygon;
    const std::vector<exchange::Segment> south{{0, 0, 20, 0, 0}};
    // A slab reaching north (or south, `side` -1) from its edge (x0, y0) to (x1, y1).
    auto slab = [](double x0, double y0, double x1, double y1, double side = 1) {
        return Polygon{{x0, y0, 0}, {x1, y1, 0}, {x1, 10 * side, 0}, {x0, 10 * side, 0}};
    };
    struct Case {
        const char* name;
        Polygon first, second;
        double firstLength, secondLength;  // ft
    };
    const Case cases[] = {
        // Edges across the wall from 0.5 to 1.5 ft and from 1.5 to 0.5 ft inside it: as near at
        // x = 10, each the nearer on its half: 10 and 10 (the first 20 if the wall were given
        // whole to the slab nearer at its middle).
        {"edges crossing on one side", slab(0, 0.5, 20, 1.5), slab(0, 1.5, 20, 0.5), 10, 10},
        // The second slab's edge drawn from east to west, (20, 0.5) to (0, 1.5): the same edge.
        {"an edge drawn the other way", slab(0, 0.5, 20, 1.5), Polygon{{20, 0.5, 0}, {0, 1.5, 0}, {0, 10, 0}, {20, 10, 0}}, 10, 10},
        // 0.5 to 1.5 ft inside the wall's line, and 1.5 to 0.5 ft outside it: as far at x = 10.
        {"edges on either side of the line", slab(0, 0.5, 20, 1.5), slab(0, -1.5, 20, -0.5, -1), 10, 10},
        // Both 1 ft inside, the first from x = 5 on, the second along the whole wall: the 5 ft
        // only the second reaches are its own; of the 15 ft both reach as near, the first's.
        {"edges as near", slab(5, 1, 20, 1), slab(0, 1, 20, 1), 15, 5},
    };
    for (const Case& c : cases) {
        const std::vector<double> lengths = exchange::WallLengthsAlong({&c.first, &c.second}, south, 2, 1);
        EXPECT_NEAR(lengths[0], c.firstLength, 1e-9) << c.name;
        EXPECT_NEAR(lengths[1], c.secondLength, 1e-9) << c.name;
    }
}

TEST_F(GbxmlImport, AWallAt247Point4999DegreesFacesSouthWest)
{
    const double a = 247.4999 * 3.14159265358979323846 / 180;
    const double dx = -std::cos(a) * 20;
    const double dy = std::sin(a) * 20;
    const QString wall = surface(QStringLiteral("sw"), QStringLiteral("ExteriorWall"), {QStringLiteral("a")},
                                 loop({{0, 0, 0}, {dx, dy, 0}, {dx, dy, 9}, {0, 0, 9}}));
    const ImportOutcome out = import(gbxml(QString(), QString(), space(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("<Area>100</Area><Volume>900</Volume>")), wall));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const QSqlRecord w = rows(QStringLiteral("wall"))[0];
    EXPECT_EQ(w.value(QStringLiteral("Direction")).toInt(), 5);
    EXPECT_NEAR(num(w, "Length"), 20, 1e-9);
}

// A file the import refuses names itself and its line, asks nothing and leaves the job and
// its tree exactly as they were.
TEST_F(GbxmlImport, ABadFileIsRefusedWithItsLineAndTheJobStaysAsItWas)
{
    ASSERT_TRUE(on(QStringLiteral("n5"), store::AddWall));
    const QStringList jobBefore = jobText();
    const QStringList treeBefore = treeText();
    const QString good = shoebox();
    const QString nested = QStringLiteral("<?xml version=\"1.0\"?>\n<gbXML>\n") + QStringLiteral("<a>").repeated(200000);
    // Spaces that name zones: each space's zone given, and the zones the file holds.
    const auto zoned = [](const std::vector<std::pair<const char*, const char*>>& spaces, const QString& zones) {
        QString text;
        for (const auto& [zone, condition] : spaces)
            text += space(QStringLiteral("s%1").arg(text.count(QStringLiteral("<Space"))), QString(), QStringLiteral("<Area>100</Area><Volume>900</Volume>"),
                          QStringLiteral(" conditionType=\"%1\" zoneIdRef=\"%2\"").arg(QLatin1String(condition), QLatin1String(zone)));
        return gbxml(QString(), QString(), text, QString(), zones);
    };
    const QString zoneZ1 = QStringLiteral("<Zone id=\"z1\"><Name>East</Name></Zone>\n");
    struct Case {
        const char* name;
        QString text;
        const char* says;
        int line;
    };
    const Case cases[] = {
        {"not XML", QStringLiteral("This is a letter,\nnot a model.\n"), "not well-formed XML: Start tag expected.", 1},
        {"tags that do not match", QStringLiteral("<?xml version=\"1.0\"?>\n<gbXML>\n<Campus></Building>\n</gbXML>\n"), "not well-formed XML", 3},
        {"empty", QString(), "empty", 1},
        {"not gbXML", QStringLiteral("<?xml version=\"1.0\"?>\n<html><body/></html>\n"), "not a gbXML file", 2},
        {"no space to import", gbxml(QString(), QString(), space(QStringLiteral("g"), QStringLiteral("Garage"), QString(), QStringLiteral(" conditionType=\"Unconditioned\"")), QString()),
         "the file holds no conditioned space that can be imported.", 5},
        // Every space names a zone the file lacks: the zones are named, each once.
        {"every space in a zone not held", zoned({{"z2", "HeatedAndCooled"}, {"z3", "Heated"}, {"z2", "Unconditioned"}}, zoneZ1),
         "the file holds no conditioned space that can be imported: every space names a zone the file does not hold (z2, z3).", 5},
        // A space outside any zone, or in a zone the file holds, is refused for what it is.
        {"a space in no zone", zoned({{"z2", "HeatedAndCooled"}, {"", "Unconditioned"}}, QString()),
         "the file holds no conditioned space that can be imported.", 5},
        {"a space in a zone held", zoned({{"z2", "HeatedAndCooled"}, {"z1", "Unconditioned"}}, zoneZ1),
         "the file holds no conditioned space that can be imported.", 5},
        {"not a number", QString(good).replace(QStringLiteral("<Coordinate>9</Coordinate>"), QStringLiteral("<Coordinate>nine</Coordinate>")),
         "\"nine\" is not a number", 0},
        {"NaN coordinate", QString(good).replace(QStringLiteral("<Coordinate>9</Coordinate>"), QStringLiteral("<Coordinate>NaN</Coordinate>")),
         "not a finite number", 0},
        {"infinite coordinate", QString(good).replace(QStringLiteral("<Coordinate>9</Coordinate>"), QStringLiteral("<Coordinate>inf</Coordinate>")),
         "not a finite number", 0},
        {"negative area", QString(good).replace(QStringLiteral("<Area>600</Area><Volume>"), QStringLiteral("<Area>-600</Area><Volume>")),
         "a space's area is negative", 0},
        {"entity without end",
         QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE gbXML [\n<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n<gbXML><Campus><Location><Name>&c;</Name></Location></Campus></gbXML>\n"),
         "document type", 0},
        {"external entity",
         QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE gbXML [ <!ENTITY x SYSTEM \"file:///etc/passwd\"> ]>\n<gbXML><Campus><Location><Name>&x;</Name></Location></Campus></gbXML>\n"),
         "document type", 0},
        {"undeclared entity", QString(good).replace(QStringLiteral("<Name>Office</Name>"), QStringLiteral("<Name>&x;</Name>")), "line", 0},
        {"nesting without end", nested, "nest deeper", 0},
        {"unknown unit", QString(good).replace(QStringLiteral("lengthUnit=\"Feet\""), QStringLiteral("lengthUnit=\"Furlongs\"")), "Furlongs", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        const ImportOutcome out = import(c.text, false, QStringLiteral("bad model.xml"));
        EXPECT_FALSE(out.imported);
        EXPECT_FALSE(out.cancelled);
        EXPECT_TRUE(out.message.startsWith(QStringLiteral("bad model.xml, line "))) << out.message.toStdString();
        EXPECT_TRUE(out.message.contains(QString::fromLatin1(c.says))) << out.message.toStdString();
        // One sentence with one period, the parser's own text inside it.
        EXPECT_TRUE(out.message.endsWith(QLatin1Char('.')) && !out.message.endsWith(QStringLiteral(".."))) << out.message.toStdString();
        if (c.line > 0) {
            EXPECT_TRUE(out.message.startsWith(QStringLiteral("bad model.xml, line %1:").arg(c.line))) << out.message.toStdString();
        }
        EXPECT_TRUE(ui.shown.empty()) << "asked before the file was read";
        EXPECT_EQ(jobText(), jobBefore);
        EXPECT_EQ(treeText(), treeBefore);
    }
}

TEST_F(GbxmlImport, AnsweringNoOrAFailureOnTheWayLeavesTheJobAsItWas)
{
    ASSERT_TRUE(on(QStringLiteral("n5"), store::AddWall));
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, Name) VALUES ('working', 'Acme Foods')"));
    const QStringList jobBefore = jobText();
    const QStringList treeBefore = treeText();
    // Changed since it was started: Cancel to the question keeps it.
    ui.answer(store::MsgAnswer::Cancel);
    ImportOutcome out = import(shoebox());
    EXPECT_TRUE(out.cancelled);
    EXPECT_FALSE(out.imported);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("Would you like to save the current job?"));
    EXPECT_EQ(jobText(), jobBefore);
    // The job with its wall just saved: unchanged, and so it stays. The disk fills while the
    // skylight is written: nothing of the import stays.
    store::TakeWorkingJobBaseline(ctx, QString());
    failWhen(QStringLiteral("INSERT ON Nodes"), QStringLiteral("NEW.Tag = 'skylight'"));
    out = import(shoebox());
    EXPECT_FALSE(out.imported);
    EXPECT_TRUE(out.message.contains(QStringLiteral("the job is as it was"))) << out.message.toStdString();
    EXPECT_EQ(jobText(), jobBefore);
    EXPECT_EQ(treeText(), treeBefore);
    EXPECT_FALSE(store::WorkingJobChanged(ctx));
}

TEST_F(GbxmlImport, AnImportedJobIsAChangedJobUnderTheSystem)
{
    const ImportOutcome out = import(shoebox());
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    EXPECT_TRUE(store::WorkingJobChanged(ctx));
    // One system, the room under it before the infiltration, ventilation and duct items.
    const QStringList systems = children(store::rootKey());
    ASSERT_EQ(systems.size(), 1u);
    QStringList tags;
    for (const QString& key : children(systems[0]))
        tags << tree().item(key).tag;
    EXPECT_EQ(tags, (QStringList{QStringLiteral("room"), QStringLiteral("inf"), QStringLiteral("vent"), QStringLiteral("duct")}));
    // The summary names the construction each kind took, as its rows hold it.
    for (const auto& [what, tag] : {std::pair{"walls", "wall"}, std::pair{"skylights", "skylight"}, std::pair{"slabs", "floor"}}) {
        const QString path = rows(QString::fromLatin1(tag))[0].value(QStringLiteral("Construction")).toString();
        EXPECT_FALSE(path.isEmpty());
        bool named = false;
        for (const QString& line : out.summary.assigned)
            named = named || (line.startsWith(QString::fromLatin1(what)) && line.contains(QStringLiteral(": ") + path));
        EXPECT_TRUE(named) << out.summary.Text().toStdString();
    }
    EXPECT_EQ(exchange::ReadGbxmlModel(writeFile(dir, QStringLiteral("again.xml"), shoebox())), 6);
    EXPECT_EQ(exchange::ReadGbxmlModel(writeFile(dir, QStringLiteral("bad.xml"), QStringLiteral("nothing"))), -1);
}

// The designer's way: the add operations and the editors, given what the import gave the
// shoebox (sizes, directions, the same constructions, 4 people and 600 W of lighting). Every
// element's loads and the room's and the system's totals agree to the Btuh, and every column
// of every row but those that tell items apart or name them (job, Node, Parent, Name).
TEST_F(GbxmlImport, TheShoeboxByImportAndByHandHoldTheSameRows)
{
    ShoeboxOptions o;
    o.location = QStringLiteral("<Name>Somewhere</Name>");  // the defaults' weather city on both sides
    const QString file = shoebox(o).replace(QStringLiteral("<EquipPowerPerArea unit=\"WattPerSquareFoot\">0.5</EquipPowerPerArea>"), QString());
    ASSERT_TRUE(import(file).imported);
    // The customer information saved as leaving it saves it, as on the designer's side.
    customer->SaveNode();
    // The system is of a type, as Add System leaves it (an empty type read as none).
    EXPECT_FALSE(rows(QStringLiteral("system"))[0].value(QStringLiteral("VAV")).isNull());
    const QStringList byImport = jobLoads();
    const QStringList columnsByImport = jobColumns();
    std::map<QString, std::pair<QString, QString>> chosen;  // tag -> Type, Construction
    for (const char* tag : {"wall", "window", "door", "ceiling", "skylight", "floor"}) {
        const QSqlRecord row = rows(QString::fromLatin1(tag))[0];
        chosen[QString::fromLatin1(tag)] = {row.value(QStringLiteral("Type")).toString(), row.value(QStringLiteral("Construction")).toString()};
    }
    // The east window opens: it takes an operable window of its own.
    const QSqlRecord operable = rows(QStringLiteral("window"))[1];
    chosen[QStringLiteral("operable")] = {operable.value(QStringLiteral("Type")).toString(), operable.value(QStringLiteral("Construction")).toString()};

    editors::job::SystemEditor systemEditor(ctx);
    editors::job::RoomEditor room(ctx);
    editors::opaque::WallEditor wall(ctx);
    editors::openings::WindowEditor window(ctx);
    editors::openings::DoorEditor door(ctx);
    editors::opaque::CeilingEditor ceiling(ctx);
    editors::openings::SkylightEditor skylight(ctx);
    editors::opaque::FloorEditor floor(ctx);
    window.Form_Load();
    door.Form_Load();
    skylight.Form_Load();
    const auto customerClick = shell.onNodeClick;
    shell.onNodeClick = [&](const QString& key) {
        const QString tag = tree().item(key).tag;
        store::FlagGuard busy(ctx.EditorBusyFlag);
        if (tag == QLatin1String("system"))
            systemEditor.LoadNode(key);
        else if (tag == QLatin1String("room"))
            room.LoadNode(key);
        else if (tag == QLatin1String("wall"))
            wall.LoadNode(key);
        else if (tag == QLatin1String("window"))
            window.LoadNode(key);
        else if (tag == QLatin1String("door"))
            door.LoadNode(key);
        else if (tag == QLatin1String("ceiling"))
            ceiling.LoadNode(key);
        else if (tag == QLatin1String("skylight"))
            skylight.LoadNode(key);
        else if (tag == QLatin1String("floor"))
            floor.LoadNode(key);
        else if (customerClick)
            customerClick(key);
    };
    store::NewJob(ctx);
    // The customer information as the new job shows it, saved as leaving it saves it.
    customer->SaveNode();
    const QString system = children(store::rootKey())[0];
    // The system shown once, as Add System shows a system it adds.
    tree().select(system);
    shell.onNodeClick(system);
    const QString roomKey = children(system)[0];
    tree().select(roomKey);
    shell.onNodeClick(roomKey);
    room.cD1_Change(6, QStringLiteral("20"));
    room.cD1_Change(5, QStringLiteral("30"));
    room.cD1_Change(7, QStringLiteral("9"));
    const store::Grid& occupants = room.inputs().grids[5];
    for (int row = 1; row < occupants.rowCount(); ++row)
        if (occupants.cell(row, editors::job::RoomEditor::Description) == QLatin1String("Moderately active office work"))
            room.vsIL_AfterEdit(5, row, editors::job::RoomEditor::Quantity, QStringLiteral("4"));
    room.vbtadd_Click(0);
    const int custom = room.inputs().grids[0].rowCount() - 1;
    room.vsIL_AfterEdit(0, custom, editors::job::RoomEditor::Description, QStringLiteral("Lighting from the model"));
    room.vsIL_AfterEdit(0, custom, editors::job::RoomEditor::Quantity, QStringLiteral("1"));
    room.vsIL_CalcResult(0, custom, editors::job::RoomEditor::Watts, 600);
    room.SaveNode();

    auto pick = [&](const char* tag) {
        const auto& [key, path] = chosen[QString::fromLatin1(tag)];
        return editors::opaque::PickerState{0, key, path};
    };
    auto addUnder = [&](const QString& parent, bool (*command)(store::AppContext&)) {
        tree().select(parent);
        EXPECT_TRUE(command(ctx));
        return tree().selectedKey();
    };
    auto addWall = [&](int direction, const char* length) {
        const QString key = addUnder(roomKey, store::AddWall);
        wall.pickerChanged(pick("wall"));
        wall.vaBtn1_Click(direction);
        wall.fpDS3_Change(0, QString::fromLatin1(length));
        wall.fpDS3_Change(1, QStringLiteral("9"));
        return key;
    };
    auto addWindow = [&](const QString& under, const char* width, const char* kind) {
        addUnder(under, store::AddWindow);
        window.dd_Selected(chosen[QString::fromLatin1(kind)].first, chosen[QString::fromLatin1(kind)].second, 0);
        window.fpDS3_Change(0, QString::fromLatin1(width));
        window.fpDS3_Change(1, QStringLiteral("4"));
    };
    addWindow(addWall(4, "20"), "6", "window");
    addWindow(addWall(2, "30"), "5", "operable");
    addUnder(addWall(0, "20"), store::AddDoor);
    door.dd_Selected(chosen[QStringLiteral("door")].first, chosen[QStringLiteral("door")].second, 0);
    door.cmbDinf_Change(0, QStringLiteral("Single Swing Door (21sqft), no Vestibule"));  // the file's door does not slide
    door.fpDS3_Change(0, QStringLiteral("3"));
    door.fpDS3_Change(1, QStringLiteral("7"));
    addWall(6, "30");
    const QString roof = addUnder(roomKey, store::AddCeiling);
    ceiling.pickerChanged(pick("ceiling"));
    ceiling.fpDS4_Change(0, QStringLiteral("30"));
    ceiling.fpDS4_Change(1, QStringLiteral("20"));
    addUnder(roof, store::AddSkylight);
    skylight.dd_Selected(chosen[QStringLiteral("skylight")].first, chosen[QStringLiteral("skylight")].second, 0);
    skylight.fpDS3_Change(0, QStringLiteral("4"));
    skylight.fpDS3_Change(1, QStringLiteral("4"));
    skylight.fpdsinput_Change(2, QStringLiteral("0"));  // the flat roof's, as the file gives it
    addUnder(roomKey, store::AddFloor);
    floor.pickerChanged(pick("floor"));
    floor.fpDS3_Change(0, QStringLiteral("100"));
    floor.fpDS3_Change(1, QStringLiteral("6"));
    tree().select(roomKey);
    shell.onNodeClick(roomKey);
    ASSERT_TRUE(calc::rollup::RollUpAllSystems(ctx)) << ui.lastText().toStdString();
    EXPECT_EQ(jobLoads(), byImport);
    const QStringList columnsByHand = jobColumns();
    ASSERT_EQ(columnsByHand.size(), columnsByImport.size());
    // A multiplier the calculation stores is the product of table values, which the editor
    // saves as it shows it (38.88 for 38.879999999999995): the same number to the last bits.
    auto same = [](const QString& a, const QString& b) {
        if (a == b)
            return true;
        const qsizetype colon = a.indexOf(QStringLiteral(": "));
        if (colon < 0 || a.left(colon) != b.left(colon))
            return false;
        bool okA = false;
        bool okB = false;
        const double x = a.mid(colon + 2).toDouble(&okA);
        const double y = b.mid(colon + 2).toDouble(&okB);
        return okA && okB && std::abs(x - y) <= 1e-12 * std::max(1.0, std::abs(x));
    };
    QStringList differ;
    for (qsizetype i = 0; i < columnsByHand.size(); ++i)
        if (!same(columnsByImport[i], columnsByHand[i]))
            differ << columnsByImport[i] + QStringLiteral("  (by hand: ") + columnsByHand[i] + QLatin1Char(')');
    EXPECT_TRUE(differ.isEmpty()) << differ.join(QLatin1Char('\n')).toStdString();
}

// Traits of real exports: a space given by its closed shell alone, two buildings, an id that a
// space and a surface share, a name used twice, a surface with only its rectangle.
TEST_F(GbxmlImport, RealExportTraitsAreRead)
{
    const Box a{0, 0, 20, 30, 9};
    const Box b{40, 0, 60, 30, 12};
    // Its construction is not in the file: a reference the import does not need.
    QString surfaces = surface(QStringLiteral("same"), QStringLiteral("ExteriorWall"), {QStringLiteral("same")}, loop(southWall(a)),
                               QString(), QStringLiteral("missing"));
    surfaces += surface(QStringLiteral("b-s"), QStringLiteral("ExteriorWall"), {QStringLiteral("shell")}, loop(southWall(b)));
    const QString spaces = space(QStringLiteral("same"), QStringLiteral("Office"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"));
    const QString second = QStringLiteral("</Building><Building id=\"b2\" buildingType=\"Office\"><Area>400</Area>")
        + space(QStringLiteral("shell"), QStringLiteral("Office"), shellOf(b));
    const ImportOutcome out = import(gbxml(QString(), QString(), spaces + second, surfaces));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const auto rooms = rows(QStringLiteral("room"));
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].value(QStringLiteral("Name")).toString(), QStringLiteral("Office"));
    EXPECT_EQ(rooms[1].value(QStringLiteral("Name")).toString(), QStringLiteral("Office (2)"));
    // 20 x 30 ft from its shell's floor, 12 ft high from its volume.
    EXPECT_NEAR(num(rooms[1], "Width") * num(rooms[1], "Length"), 600, 1e-9);
    EXPECT_NEAR(num(rooms[1], "Height"), 12, 1e-9);
    EXPECT_EQ(rows(QStringLiteral("wall"), node(rooms[0])).size(), 1u);
    EXPECT_EQ(rows(QStringLiteral("wall"), node(rooms[1])).size(), 1u);
    EXPECT_NEAR(out.summary.buildingArea, 1000, 1e-9);
    EXPECT_TRUE(out.summary.warnings.join(QLatin1Char(' ')).contains(QStringLiteral("\"Office (2)\""))) << out.summary.Text().toStdString();
}

// Each kind of surface and opening becomes the item its kind makes, or nothing, counted.
TEST_F(GbxmlImport, EachKindOfSurfaceBecomesItsItem)
{
    const Box b;
    const QStringList room{QStringLiteral("r")};
    const QStringList toGarage{QStringLiteral("r"), QStringLiteral("g")};
    const QString windowIn = opening(QStringLiteral("o"), QStringLiteral("SlidingDoor"), {{2, 0, 0}, {8, 0, 0}, {8, 0, 7}, {2, 0, 7}});
    const QString doorIn = opening(QStringLiteral("d"), QStringLiteral("RollUpDoor"), {{2, 0, 0}, {8, 0, 0}, {8, 0, 7}, {2, 0, 7}});
    const QString skylightIn = opening(QStringLiteral("k"), QStringLiteral("OperableSkylight"), {{8, 13, 9}, {12, 13, 9}, {12, 17, 9}, {8, 17, 9}});
    const QString floorOpening = opening(QStringLiteral("f"), QStringLiteral("FixedWindow"), {{8, 13, 0}, {12, 13, 0}, {12, 17, 0}, {8, 17, 0}});
    struct Case {
        const char* type;
        QStringList spaces;
        Pts polygon;
        QString openings;
        const char* tag;       // the item made; empty for none
        double slab;           // the floor's slab mark
        bool partition;
        const char* openingTag;  // the opening's item; empty for none
    };
    const Case cases[] = {
        {"ExteriorWall", room, southWall(b), windowIn, "wall", 0, false, "window"},
        {"ExteriorWall", room, southWall(b), doorIn, "wall", 0, false, "door"},
        {"UndergroundWall", room, southWall(b), QString(), "wall", 0, false, ""},
        {"Roof", room, roofOf(b), skylightIn, "ceiling", 0, false, "skylight"},
        {"SlabOnGrade", room, slabOf(b), floorOpening, "floor", 1, false, ""},
        {"UndergroundSlab", room, slabOf(b), QString(), "floor", 0, false, ""},
        {"RaisedFloor", room, slabOf(b), QString(), "floor", 0, false, ""},
        {"ExposedFloor", room, slabOf(b), QString(), "floor", 0, false, ""},
        {"InteriorWall", toGarage, southWall(b), doorIn, "wall", 0, true, "door"},
        {"Ceiling", toGarage, roofOf(b), QString(), "ceiling", 0, true, ""},
        {"InteriorFloor", toGarage, slabOf(b), QString(), "floor", 0, true, ""},
        {"UndergroundCeiling", room, roofOf(b), skylightIn, "", 0, false, ""},
        {"Shade", room, roofOf(b), QString(), "", 0, false, ""},
        {"Air", room, roofOf(b), QString(), "", 0, false, ""},
    };
    const QString spaces = space(QStringLiteral("r"), QStringLiteral("Room"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"))
        + space(QStringLiteral("g"), QStringLiteral("Garage"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"), QStringLiteral(" conditionType=\"Unconditioned\""));
    // Every file holds a wall as well, so that each has something to import.
    const QString anchor = surface(QStringLiteral("anchor"), QStringLiteral("ExteriorWall"), room, loop(westWall(b)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QString file = gbxml(QString(), QString(), spaces,
                                   anchor + surface(QStringLiteral("s"), QString::fromLatin1(c.type), c.spaces, loop(c.polygon), c.openings));
        const ImportOutcome out = import(file);
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const int roomNode = node(rows(QStringLiteral("room"))[0]);
        int items = 0;
        for (const char* tag : {"wall", "ceiling", "floor"})
            items += static_cast<int>(rows(QString::fromLatin1(tag), roomNode).size());
        if (!*c.tag) {
            EXPECT_EQ(items, 1);  // the anchor alone
            EXPECT_TRUE(out.summary.Text().contains(QStringLiteral("%1: 0 imported, 1 left out").arg(QString::fromLatin1(c.type))))
                << out.summary.Text().toStdString();
            continue;
        }
        EXPECT_EQ(items, 2);
        const auto made = rows(QString::fromLatin1(c.tag), roomNode);
        ASSERT_FALSE(made.empty());
        const QSqlRecord& item = made.back();
        EXPECT_EQ(num(item, "partstd") != -999, c.partition);
        if (QLatin1String(c.tag) == QLatin1String("floor")) {
            EXPECT_EQ(num(item, "slab"), c.slab);
            // A slab by its exposed perimeter (the west wall's 30 ft), any other floor by its area.
            EXPECT_NEAR(c.slab ? num(item, "Length") : num(item, "Length") * num(item, "Width"), c.slab ? 30 : 600, 1e-9);
        }
        const auto openings = ctx.DbLoadData.records(QStringLiteral("SELECT Tag FROM Nodes WHERE job = 'working' AND Parent = ?"), {node(item)});
        if (*c.openingTag) {
            ASSERT_EQ(openings.size(), 1u);
            EXPECT_EQ(openings[0].value(0).toString(), QString::fromLatin1(c.openingTag));
        } else {
            EXPECT_TRUE(openings.empty());
        }
    }
}

// A slab's exposed perimeter is the length of its room's exterior walls at its own level (within
// 1 ft in height) that its edge runs along within 2 ft across, each edge part projected onto the
// wall whatever way it runs, never past a wall's end; each length of wall once, however many walls
// stand on it and however many slabs of the room come near it, to the slab nearest it. A slab
// along none is left out, counted, and the job passes the checker Reports runs.
TEST_F(GbxmlImport, ASlabTakesTheLengthOfItsOwnStoreysExteriorWallsAlongItsEdge)
{
    // A vertical wall over the plan edge from a to b, from z0 up to z1.
    auto wallOver = [](std::array<double, 2> a, std::array<double, 2> b, double z0, double z1) {
        return loop({{a[0], a[1], z0}, {b[0], b[1], z0}, {b[0], b[1], z1}, {a[0], a[1], z1}});
    };
    const QString wallType = QStringLiteral("ExteriorWall");
    const QStringList r{QStringLiteral("r")};
    const QStringList rn{QStringLiteral("r"), QStringLiteral("n")};
    const QString area = QStringLiteral("<Area>600</Area><Volume>6000</Volume>");
    const QString twoRooms = space(QStringLiteral("r"), QStringLiteral("Room"), area) + space(QStringLiteral("n"), QStringLiteral("Neighbour"), area);
    const Box b{0, 0, 20, 30, 10};
    const QString boxWalls = surface(QStringLiteral("s"), wallType, r, wallOver({0, 0}, {20, 0}, 0, 10))
                             + surface(QStringLiteral("e"), wallType, r, wallOver({20, 0}, {20, 30}, 0, 10))
                             + surface(QStringLiteral("n"), wallType, r, wallOver({20, 30}, {0, 30}, 0, 10))
                             + surface(QStringLiteral("w"), wallType, r, wallOver({0, 30}, {0, 0}, 0, 10));

    // A two-storey room: exterior walls on three sides below, the fourth side an interior wall
    // to its neighbour; above 10 ft, exterior walls on all four sides.
    QString twoStorey = surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), r, loop(slabOf(b)));
    twoStorey += surface(QStringLiteral("s0"), wallType, r, wallOver({0, 0}, {20, 0}, 0, 10));
    twoStorey += surface(QStringLiteral("e0"), wallType, r, wallOver({20, 0}, {20, 30}, 0, 10));
    twoStorey += surface(QStringLiteral("w0"), wallType, r, wallOver({0, 30}, {0, 0}, 0, 10));
    twoStorey += surface(QStringLiteral("n0"), QStringLiteral("InteriorWall"), rn, wallOver({20, 30}, {0, 30}, 0, 10));
    twoStorey += surface(QStringLiteral("s1"), wallType, r, wallOver({0, 0}, {20, 0}, 10, 20));
    twoStorey += surface(QStringLiteral("e1"), wallType, r, wallOver({20, 0}, {20, 30}, 10, 20));
    twoStorey += surface(QStringLiteral("n1"), wallType, r, wallOver({20, 30}, {0, 30}, 10, 20));
    twoStorey += surface(QStringLiteral("w1"), wallType, r, wallOver({0, 30}, {0, 0}, 10, 20));

    // The south edge runs on past the exterior wall's end under an interior wall.
    QString interior = surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), r, loop(slabOf(b)));
    interior += surface(QStringLiteral("s"), wallType, r, wallOver({0, 0}, {12, 0}, 0, 10));
    interior += surface(QStringLiteral("si"), QStringLiteral("InteriorWall"), rn, wallOver({12, 0}, {20, 0}, 0, 10));
    interior += surface(QStringLiteral("e"), wallType, r, wallOver({20, 0}, {20, 30}, 0, 10));
    interior += surface(QStringLiteral("n"), wallType, r, wallOver({20, 30}, {0, 30}, 0, 10));
    interior += surface(QStringLiteral("w"), wallType, r, wallOver({0, 30}, {0, 0}, 0, 10));

    // The slab drawn 1.4 ft inside all four walls, as an export draws it to the walls' inner
    // faces: its edges run 17.2 ft along the south and north walls (x 1.4 to 18.6) and 27.2 ft
    // along the east and west ones (y 1.4 to 28.6); near a corner each edge also comes within
    // 2 ft of the other wall, but square to it, and adds nothing. 2 x (17.2 + 27.2) = 88.8 ft.
    const QString inset = surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), r, loop(slabOf(b, 1.4))) + boxWalls;

    // The slab drawn 1.7 ft inside all four walls, as deep as the thickest wall commonly built:
    // it keeps its edge, 2 x (16.6 + 26.6) = 86.4 ft.
    const QString inset17 = surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), r, loop(slabOf(b, 1.7))) + boxWalls;

    // The walls standing on a plinth 1.5 ft above the slab (the plinth not drawn): none stands at
    // the slab's level.
    QString raised = surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), r, loop(slabOf(b)));
    raised += surface(QStringLiteral("s"), wallType, r, wallOver({0, 0}, {20, 0}, 1.5, 10));
    raised += surface(QStringLiteral("e"), wallType, r, wallOver({20, 0}, {20, 30}, 1.5, 10));
    raised += surface(QStringLiteral("n"), wallType, r, wallOver({20, 30}, {0, 30}, 1.5, 10));
    raised += surface(QStringLiteral("w"), wallType, r, wallOver({0, 30}, {0, 0}, 1.5, 10));

    // The west wall drawn a second time over the same foot, 12 ft high: its 30 ft once,
    // 20 + 30 + 20 + 30 = 100 ft.
    const QString twice = surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), r, loop(slabOf(b))) + boxWalls
                          + surface(QStringLiteral("w2"), wallType, r, wallOver({0, 30}, {0, 0}, 0, 12));

    // Slivers over other walls' feet: along the south side of a room 36.33 x 20 ft stand walls of
    // 15, 6.33 and 15 ft, and over their feet a triangle 36.33 ft long and 0.42 ft high, whose
    // sloping edges lie within 1 ft of the ground and so are feet too; a second triangle, 0.3 ft
    // high, stands over the first 2.45 ft of the east wall. The north side is an interior wall.
    // Each length of wall line once: 36.33 + 20 + 20 = 76.33 ft, not the 76.33 + 2 x (36.33 + 2.45)
    // = 153.89 ft of all the feet.
    QString slivers = surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), r, loop({{0, 0, 0}, {0, 20, 0}, {36.33, 20, 0}, {36.33, 0, 0}}));
    slivers += surface(QStringLiteral("s1"), wallType, r, wallOver({0, 0}, {15, 0}, 0, 10));
    slivers += surface(QStringLiteral("s2"), wallType, r, wallOver({15, 0}, {21.33, 0}, 0, 10));
    slivers += surface(QStringLiteral("s3"), wallType, r, wallOver({21.33, 0}, {36.33, 0}, 0, 10));
    slivers += surface(QStringLiteral("t1"), wallType, r, loop({{0, 0, 0}, {36.33, 0, 0}, {18.165, 0, 0.42}}));
    slivers += surface(QStringLiteral("e"), wallType, r, wallOver({36.33, 0}, {36.33, 20}, 0, 10));
    slivers += surface(QStringLiteral("t2"), wallType, r, loop({{36.33, 0, 0}, {36.33, 2.45, 0}, {36.33, 1.2, 0.3}}));
    slivers += surface(QStringLiteral("n"), QStringLiteral("InteriorWall"), rn, wallOver({36.33, 20}, {0, 20}, 0, 10));
    slivers += surface(QStringLiteral("w"), wallType, r, wallOver({0, 20}, {0, 0}, 0, 10));

    // A perimeter zone of 50 x 50 ft round a core of 30 x 30 ft, its floor drawn as four
    // trapezoid slabs of 50 ft outer edges and 45 degree ends. The south slab's east end runs from
    // (50, 0) to (40, 10); its first 2 x sqrt 2 = 2.83 ft lie within 2 ft of the east wall and lay
    // onto its first 2 ft, where the east slab's edge lies on the wall itself (0 ft across against
    // 0 to 2 ft): the east slab takes them. Each slab 50 ft, 200 ft in all, not 4 x (50 + 2 + 2) = 216.
    QString trapezoids;
    trapezoids += surface(QStringLiteral("ss"), QStringLiteral("SlabOnGrade"), r, loop({{0, 0, 0}, {10, 10, 0}, {40, 10, 0}, {50, 0, 0}}));
    trapezoids += surface(QStringLiteral("se"), QStringLiteral("SlabOnGrade"), r, loop({{50, 0, 0}, {40, 10, 0}, {40, 40, 0}, {50, 50, 0}}));
    trapezoids += surface(QStringLiteral("sn"), QStringLiteral("SlabOnGrade"), r, loop({{50, 50, 0}, {40, 40, 0}, {10, 40, 0}, {0, 50, 0}}));
    trapezoids += surface(QStringLiteral("sw"), QStringLiteral("SlabOnGrade"), r, loop({{0, 50, 0}, {10, 40, 0}, {10, 10, 0}, {0, 0, 0}}));
    trapezoids += surface(QStringLiteral("s"), wallType, r, wallOver({0, 0}, {50, 0}, 0, 10));
    trapezoids += surface(QStringLiteral("e"), wallType, r, wallOver({50, 0}, {50, 50}, 0, 10));
    trapezoids += surface(QStringLiteral("n"), wallType, r, wallOver({50, 50}, {0, 50}, 0, 10));
    trapezoids += surface(QStringLiteral("w"), wallType, r, wallOver({0, 50}, {0, 0}, 0, 10));

    // The slab's west edge 2.5 ft inside the west wall, past the reach of a wall's thickness:
    // only the other three walls, 17.5 + 30 + 17.5 = 65 ft.
    const QString farInside = surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), r,
                                      loop({{2.5, 0, 0}, {2.5, 30, 0}, {20, 30, 0}, {20, 0, 0}}))
                              + boxWalls;

    // A room with its south-east corner cut by a wall at 45 degrees from (20, 0) to (30, 10),
    // 10 sqrt 2 = 14.142 ft long; the slab follows it in ten steps of 1 ft north and 1 ft east,
    // each 45 degrees off the wall, their corners on the wall's line or 0.707 ft inside it.
    // Projected onto the wall the steps cover it end to end: 20 + 14.142 + 20 + 30 + 30 =
    // 114.142 ft, kept to 114.14.
    QString cut = surface(QStringLiteral("s"), wallType, r, wallOver({0, 0}, {20, 0}, 0, 10));
    cut += surface(QStringLiteral("se"), wallType, r, wallOver({20, 0}, {30, 10}, 0, 10));
    cut += surface(QStringLiteral("e"), wallType, r, wallOver({30, 10}, {30, 30}, 0, 10));
    cut += surface(QStringLiteral("n"), wallType, r, wallOver({30, 30}, {0, 30}, 0, 10));
    cut += surface(QStringLiteral("w"), wallType, r, wallOver({0, 30}, {0, 0}, 0, 10));
    Pts steps{{0, 0, 0}, {0, 30, 0}, {30, 30, 0}};
    for (int i = 9; i >= 0; --i) {
        steps.push_back({20.0 + i + 1, i + 1.0, 0});
        steps.push_back({20.0 + i, i + 1.0, 0});
    }
    steps.push_back({20, 0, 0});
    cut += surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), r, loop(steps));

    // A round dining room: twelve facets of a circle of radius 12.5 ft, each 2 x 12.5 sin 15 =
    // 6.470 ft; the slab drawn 1.2 ft inside them in twelve facets of its own. Each slab facet
    // stops 1.2 tan 15 = 0.32 ft short of its wall's ends, where the next one, turned 30
    // degrees, still runs within 2 ft of the wall for (2 - 1.2) / tan 30 = 1.39 ft along it:
    // every facet is covered end to end, 12 x 6.470 = 300 sin 15 = 77.646 ft of wall. That is
    // more than the slab's own edge, 12 facets of 2 r sin 15 with r = 12.5 - 1.2 / cos 15 =
    // 11.258 ft: 24 x 11.258 x 0.25882 = 69.928 ft, kept to 69.93, which it takes.
    const double pi = 3.14159265358979323846;
    QString round;
    Pts roundSlab;
    for (int i = 0; i < 12; ++i) {
        const double a0 = pi * i / 6;
        const double a1 = pi * (i + 1) / 6;
        round += surface(QStringLiteral("c%1").arg(i), wallType, r,
                         wallOver({12.5 * std::cos(a0), 12.5 * std::sin(a0)}, {12.5 * std::cos(a1), 12.5 * std::sin(a1)}, 0, 10));
        // The slab's corners on the bisectors, 1.2 / cos 15 ft nearer the centre than the wall's.
        const double inner = 12.5 - 1.2 / std::cos(pi / 12);
        roundSlab.push_back({inner * std::cos(-a0), inner * std::sin(-a0), 0});
    }
    round += surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), r, loop(roundSlab));

    // A half-round room: a straight south wall and a curved wall of 16 facets of radius 30 ft;
    // its slab follows the curve 0.5 ft inside in 10 facets of its own. The slab's straight edge
    // runs 59 ft along the south wall; the curve's facets, 60 sin(pi / 32) each, are covered end
    // to end but for 0.5 sin(pi / 32) at each end of the curve, where the slab's corner lies
    // short of the wall's: 59 + (16 x 60 - 2 x 0.5) sin(pi / 32) = 152.998 ft of wall. The slab's
    // own edge is shorter, 59 + 10 x 59 sin(pi / 20) = 59 + 92.296 = 151.296 ft, kept to 151.30,
    // which it takes.
    QString curved = surface(QStringLiteral("s"), wallType, r, wallOver({-30, 0}, {30, 0}, 0, 10));
    for (int i = 0; i < 16; ++i) {
        const double a0 = pi * i / 16;
        const double a1 = pi * (i + 1) / 16;
        curved += surface(QStringLiteral("c%1").arg(i), wallType, r,
                          wallOver({30 * std::cos(a1), 30 * std::sin(a1)}, {30 * std::cos(a0), 30 * std::sin(a0)}, 0, 10));
    }
    Pts curvedSlab;
    for (int i = 10; i >= 0; --i)
        curvedSlab.push_back({29.5 * std::cos(pi * i / 10), 29.5 * std::sin(pi * i / 10), 0});
    curved += surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), r, loop(curvedSlab));

    // An inner room on grade: interior walls to its neighbour all round.
    QString inner = surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), r, loop(slabOf(b)));
    inner += surface(QStringLiteral("s"), QStringLiteral("InteriorWall"), rn, loop(southWall(b)));
    inner += surface(QStringLiteral("n"), QStringLiteral("InteriorWall"), rn, loop(northWall(b)));

    // A room whose only exterior wall is the south one, floored with a strip 1.5 ft wide along it
    // and a slab behind the strip, whose edge lies 1.5 ft from the wall: the strip's edge lies on
    // the wall, nearer, and takes its 20 ft; the slab behind takes none.
    QString behind = surface(QStringLiteral("strip"), QStringLiteral("SlabOnGrade"), r, loop({{0, 0, 0}, {20, 0, 0}, {20, 1.5, 0}, {0, 1.5, 0}}));
    behind += surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), r, loop({{0, 1.5, 0}, {20, 1.5, 0}, {20, 30, 0}, {0, 30, 0}}));
    behind += surface(QStringLiteral("s"), wallType, r, wallOver({0, 0}, {20, 0}, 0, 10));
    behind += surface(QStringLiteral("e"), QStringLiteral("InteriorWall"), rn, wallOver({20, 0}, {20, 30}, 0, 10));
    behind += surface(QStringLiteral("n"), QStringLiteral("InteriorWall"), rn, wallOver({20, 30}, {0, 30}, 0, 10));
    behind += surface(QStringLiteral("w"), QStringLiteral("InteriorWall"), rn, wallOver({0, 30}, {0, 0}, 0, 10));

    // A room 40 x 30 ft with exterior walls along the west side and the south side's first 20 ft,
    // interior walls round the rest, floored with two slabs whose seam lies at x = 19.996, a
    // model's rounding short of the south wall's end: the west slab takes 19.996 + 30 = 49.996 ft,
    // kept to 50; the east slab touches the wall's last 0.004 ft, no edge (under 0.01 ft), and is
    // left out.
    QString seam = surface(QStringLiteral("west"), QStringLiteral("SlabOnGrade"), r, loop({{0, 0, 0}, {19.996, 0, 0}, {19.996, 30, 0}, {0, 30, 0}}));
    seam += surface(QStringLiteral("east"), QStringLiteral("SlabOnGrade"), r, loop({{19.996, 0, 0}, {40, 0, 0}, {40, 30, 0}, {19.996, 30, 0}}));
    seam += surface(QStringLiteral("s"), wallType, r, wallOver({0, 0}, {20, 0}, 0, 10));
    seam += surface(QStringLiteral("s2"), QStringLiteral("InteriorWall"), rn, wallOver({20, 0}, {40, 0}, 0, 10));
    seam += surface(QStringLiteral("e"), QStringLiteral("InteriorWall"), rn, wallOver({40, 0}, {40, 30}, 0, 10));
    seam += surface(QStringLiteral("n"), QStringLiteral("InteriorWall"), rn, wallOver({40, 30}, {0, 30}, 0, 10));
    seam += surface(QStringLiteral("w"), wallType, r, wallOver({0, 30}, {0, 0}, 0, 10));

    const char* const noEdge = "no edge under an exterior or below-grade wall of its room";
    struct Case {
        const char* name;
        QString surfaces;
        std::vector<double> perimeters;  // each kept slab's, in the file's order
        const char* leftOut = nullptr;   // why one slab is left out
    };
    const Case cases[] = {
        {"two storeys: the walls above stand on no slab edge", twoStorey, {20 + 30 + 30}},
        {"a slab edge under an interior wall past the exterior wall's end", interior, {12 + 30 + 20 + 30}},
        {"a slab stepped 0.5 ft inside a curved wall", curved, {151.30}},
        {"a slab 1.4 ft inside its walls", inset, {88.8}},
        {"a slab 1.7 ft inside its walls", inset17, {86.4}},
        {"a slab edge 2.5 ft inside its wall", farInside, {65}},
        {"walls standing 1.5 ft above the slab", raised, {}, noEdge},
        {"a slab stepped inside a wall at 45 degrees", cut, {114.14}},
        {"a slab 1.2 ft inside a round wall of twelve facets", round, {69.93}},
        {"a wall drawn twice on one foot", twice, {100}},
        {"sliver triangles over other walls' feet", slivers, {76.33}},
        {"four trapezoid slabs of one room", trapezoids, {50, 50, 50, 50}},
        {"an inner room on grade", inner, {}, noEdge},
        {"a slab behind a narrower one along the wall", behind, {20}, "the walls along its edge nearer another slab of its room"},
        {"a slab touching a wall's end", seam, {50}, noEdge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportOutcome out = import(gbxml(QString(), QString(), twoRooms, c.surfaces));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const auto floors = rows(QStringLiteral("floor"), node(rows(QStringLiteral("room"))[0]));
        if (c.leftOut) {
            EXPECT_TRUE(out.summary.kinds.contains(
                QStringLiteral("SlabOnGrade: %1 imported, 1 left out (%2: 1)").arg(c.perimeters.size()).arg(QString::fromLatin1(c.leftOut))))
                << out.summary.kinds.join(QLatin1Char('\n')).toStdString();
        }
        if (floors.size() != c.perimeters.size()) {
            ADD_FAILURE() << floors.size() << " floors; the summary: " << out.summary.Text().toStdString();
        } else {
            for (std::size_t i = 0; i < floors.size(); ++i) {
                EXPECT_EQ(num(floors[i], "slab"), 1);
                EXPECT_NEAR(num(floors[i], "Length"), c.perimeters[i], 0.005) << "slab " << i;  // kept to 0.01 ft
            }
        }
        QStringList listed;
        for (const shell::CheckedItem& item : shell::CheckWorkingJob(ctx, false, {}))
            listed << item.text();
        EXPECT_TRUE(listed.isEmpty()) << listed.join(QLatin1Char('\n')).toStdString();
    }
}

// A slab on grade inside below-grade walls is a basement's floor: a floor below grade with the
// construction, sizes and heat loss an underground slab of the same file takes, and the summary
// says so beside the file's kind. With an exterior wall along it, it stays a slab by that wall's
// length alone; along no wall of either kind it is left out.
TEST_F(GbxmlImport, ASlabInsideBelowGradeWallsIsAFloorBelowGrade)
{
    const Box b;  // 20 x 30 x 9 ft
    const QStringList r{QStringLiteral("r")};
    const QString basement = space(QStringLiteral("r"), QStringLiteral("Basement"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"));
    const QString below = QStringLiteral("UndergroundWall");
    // The south, east and north walls below grade, the west one of the type given.
    auto walls = [&](const QString& west) {
        return surface(QStringLiteral("s"), below, r, loop(southWall(b))) + surface(QStringLiteral("e"), below, r, loop(eastWall(b)))
            + surface(QStringLiteral("n"), below, r, loop(northWall(b))) + surface(QStringLiteral("w"), west, r, loop(westWall(b)));
    };
    auto slab = [&](const char* type, double inset) {
        return surface(QStringLiteral("slab"), QString::fromLatin1(type), r, loop(slabOf(b, inset)));
    };
    // The floor an underground slab of the same basement makes.
    const ImportOutcome reference = import(gbxml(QString(), QString(), basement, slab("UndergroundSlab", 0) + walls(below)));
    ASSERT_TRUE(reference.imported) << reference.message.toStdString();
    const auto underground = rows(QStringLiteral("floor"));
    ASSERT_EQ(underground.size(), 1u);
    EXPECT_EQ(num(underground[0], "slab"), 0);
    EXPECT_GT(num(underground[0], "HeatLoad"), 0);

    struct Case {
        const char* name;
        QString surfaces;
        const char* kinds;  // the summary's line of the file's slabs on grade
        double length;      // a slab's exposed perimeter (ft); 0: a floor below grade; -1: none
        double area = 600;  // a floor below grade's, ft²
    };
    const char* const belowGrade = "SlabOnGrade: 1 imported (as a floor below grade: 1), 0 left out";
    const Case cases[] = {
        {"a basement: below-grade walls all round", slab("SlabOnGrade", 0) + walls(below), belowGrade, 0},
        // Drawn to the walls' inner faces, 1.5 ft inside them (within the 2 ft a wall's thickness
        // takes): 17 x 27 = 459 ft².
        {"a slab 1.5 ft inside its below-grade walls", slab("SlabOnGrade", 1.5) + walls(below), belowGrade, 0, 459},
        {"a walk-out basement: its west wall above grade", slab("SlabOnGrade", 0) + walls(QStringLiteral("ExteriorWall")),
         "SlabOnGrade: 1 imported, 0 left out", 30},
        {"a slab 2.5 ft inside its below-grade walls", slab("SlabOnGrade", 2.5) + walls(below),
         "SlabOnGrade: 0 imported, 1 left out (no edge under an exterior or below-grade wall of its room: 1)", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportOutcome out = import(gbxml(QString(), QString(), basement, c.surfaces));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        EXPECT_TRUE(out.summary.kinds.contains(QString::fromLatin1(c.kinds))) << out.summary.kinds.join(QLatin1Char('\n')).toStdString();
        const auto floors = rows(QStringLiteral("floor"));
        if (c.length < 0) {
            EXPECT_TRUE(floors.empty());
            continue;
        }
        ASSERT_EQ(floors.size(), 1u);
        if (c.length > 0) {
            EXPECT_EQ(num(floors[0], "slab"), 1);
            EXPECT_EQ(num(floors[0], "Length"), c.length);
            continue;
        }
        EXPECT_NEAR(num(floors[0], "Length") * num(floors[0], "Width"), c.area, 1e-9);
        // The underground slab's construction; of the same outline, its sizes and loss too.
        std::vector<const char*> same{"slab", "Type", "Construction"};
        if (c.area == 600)
            same.insert(same.end(), {"Length", "Width", "HeatLoad"});
        for (const char* column : same)
            EXPECT_EQ(floors[0].value(QString::fromLatin1(column)), underground[0].value(QString::fromLatin1(column))) << column;
    }
}

// A surface between a room and an unconditioned space is the room's ceiling, floor or wall as
// the room's own side says, whichever space the file lists first; where no side says, as it
// lies against the room.
TEST_F(GbxmlImport, APartitionTakesItsKindFromTheRoomsOwnSide)
{
    const Box b;
    // The surface with its adjacent spaces in the order given, each with the surfaceType its
    // AdjacentSpaceId gives (none where empty).
    auto between = [](const char* type, const std::vector<std::pair<QString, QString>>& sides, const Pts& polygon) {
        QString xml = QStringLiteral("<Surface id=\"p\" surfaceType=\"%1\" constructionIdRef=\"c1\">\n").arg(QString::fromLatin1(type));
        for (const auto& [space, side] : sides)
            xml += side.isEmpty() ? QStringLiteral("<AdjacentSpaceId spaceIdRef=\"%1\"/>\n").arg(space)
                                  : QStringLiteral("<AdjacentSpaceId spaceIdRef=\"%1\" surfaceType=\"%2\"/>\n").arg(space, side);
        return xml + loop(polygon) + QStringLiteral("</Surface>\n");
    };
    const QString r = QStringLiteral("r");
    const QString u = QStringLiteral("u");
    const QString ceiling = QStringLiteral("Ceiling");
    const QString floor = QStringLiteral("InteriorFloor");
    struct Case {
        const char* name;
        QString surface;
        const char* tag;
    };
    const Case cases[] = {
        {"under an attic listed first, the room's side a ceiling", between("Ceiling", {{u, floor}, {r, ceiling}}, roofOf(b)), "ceiling"},
        {"over a crawlspace, the room listed first, its side a floor", between("Ceiling", {{r, floor}, {u, ceiling}}, slabOf(b)), "floor"},
        {"no side given: at the room's top, the attic listed first", between("Ceiling", {{u, {}}, {r, {}}}, roofOf(b)), "ceiling"},
        {"no side given: at the room's foot, the room listed first", between("Ceiling", {{r, {}}, {u, {}}}, slabOf(b)), "floor"},
        {"no side given: an interior wall", between("InteriorWall", {{u, {}}, {r, {}}}, eastWall(b)), "wall"},
    };
    const QString spaces = space(r, QStringLiteral("Room"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"))
        + space(u, QStringLiteral("Unconditioned"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"), QStringLiteral(" conditionType=\"Unconditioned\""));
    const QString anchor = surface(QStringLiteral("anchor"), QStringLiteral("ExteriorWall"), {r}, loop(westWall(b)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportOutcome out = import(gbxml(QString(), QString(), spaces, anchor + c.surface));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const int room = node(rows(QStringLiteral("room"))[0]);
        const QString tag = QString::fromLatin1(c.tag);
        const auto made = rows(tag, room);
        ASSERT_EQ(made.size(), tag == QLatin1String("wall") ? 2u : 1u);
        EXPECT_NE(num(made.back(), "partstd"), -999);
        for (const char* other : {"ceiling", "floor"}) {
            if (tag != QLatin1String(other)) {
                EXPECT_TRUE(rows(QString::fromLatin1(other), room).empty()) << other;
            }
        }
    }
}

// A room turned in the model's axes keeps the length and width of its own walls.
TEST_F(GbxmlImport, ATurnedRoomTakesItsLengthAndWidthAlongItsOwnWalls)
{
    for (const double turn : {0.0, 25.0, 60.0, 90.0, 135.0}) {
        SCOPED_TRACE(turn);
        const double a = turn * 3.14159265358979323846 / 180;
        // The 30 x 20 ft office's corners turned counter-clockwise about the origin.
        auto at = [&](double x, double y, double z) { return std::array<double, 3>{x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a), z}; };
        const Pts corners{at(0, 0, 0), at(30, 0, 0), at(30, 20, 0), at(0, 20, 0)};
        QString surfaces;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& p = corners[i];
            const auto& q = corners[(i + 1) % 4];
            surfaces += surface(QStringLiteral("w%1").arg(i), QStringLiteral("ExteriorWall"), {QStringLiteral("o")},
                                loop({p, q, {q[0], q[1], 10}, {p[0], p[1], 10}}));
        }
        const ImportOutcome out = import(gbxml(QString(), QString(),
                                               space(QStringLiteral("o"), QStringLiteral("Office"), QStringLiteral("<Area>600</Area><Volume>6000</Volume>")), surfaces));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const QSqlRecord room = rows(QStringLiteral("room"))[0];
        EXPECT_NEAR(num(room, "Length"), 30, 1e-6);
        EXPECT_NEAR(num(room, "Width"), 20, 1e-6);
    }
}

// A skylight keeps the slope of its roof and the way the roof faces. A roof whose points run the
// other way round, facing down into its room (a common fault of exports), is taken turned over,
// with a warning: its skylight takes the slope from level, never past upright, and gains the
// sun the roof drawn the right way gives it. The warning names the roof as the tree does, by
// the file's name where it gives one, then its id. A ceiling under a space that is no room,
// facing down away from that space listed first as the file draws it, is no fault.
TEST_F(GbxmlImport, ASkylightKeepsTheSlopeAndDirectionOfItsRoof)
{
    const double deg = 3.14159265358979323846 / 180;
    struct Case {
        const char* name;
        double slope;     // degrees
        bool eastward;    // the roof falls to the east (else to the south)
        int direction;
        bool reversed = false;  // its points run the other way round
        bool underAttic = false;  // a ceiling below an unconditioned attic, listed after it
        bool rectangle = false;   // given by its rectangle alone, at a tilt of 200 degrees
        const char* named = nullptr;  // the roof's name in the file
    };
    const Case cases[] = {{"level", 0, false, 0},
                          {"30 degrees facing south", 30, false, 4},
                          {"20 degrees facing east", 20, true, 2},
                          {"level, drawn facing down", 0, false, 0, true},
                          {"30 degrees facing south, drawn facing down", 30, false, 4, true},
                          {"20 degrees facing east, drawn facing down", 20, true, 2, true},
                          {"30 degrees facing south, drawn facing down, named", 30, false, 4, true, false, false, "T-1-1-E-R-6"},
                          {"a level ceiling under an attic listed first", 0, false, 0, true, true},
                          // Past the 180 degrees a tilt should keep to: facing down.
                          {"level, by its rectangle alone at a tilt of 200", 0, false, 0, true, false, true}};
    std::map<double, double> sunBySlope;  // the skylight's sensible cooling by its roof's slope, Btuh
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double rise = std::tan(c.slope * deg);
        // The roof's height over a point of the 20 x 30 ft plan.
        auto z = [&](double x, double y) { return 9 + rise * (c.eastward ? 20 - x : y); };
        auto on = [&](double x, double y) { return std::array<double, 3>{x, y, z(x, y)}; };
        Pts roofPoints{on(0, 0), on(20, 0), on(20, 30), on(0, 30)};
        Pts skyPoints{on(8, 13), on(12, 13), on(12, 17), on(8, 17)};
        if (c.reversed) {
            std::reverse(roofPoints.begin(), roofPoints.end());
            std::reverse(skyPoints.begin(), skyPoints.end());
        }
        const QString sky = opening(QStringLiteral("k"), QStringLiteral("FixedSkylight"), skyPoints);
        const QStringList sides = c.underAttic ? QStringList{QStringLiteral("attic"), QStringLiteral("r")} : QStringList{QStringLiteral("r")};
        const QString geometry = c.rectangle ? QStringLiteral("<RectangularGeometry><Azimuth>0</Azimuth><Tilt>200</Tilt><Width>20</Width>"
                                                              "<Height>30</Height></RectangularGeometry>\n")
                                             : loop(roofPoints);
        const QString name = c.named ? QStringLiteral("<Name>%1</Name>\n").arg(QLatin1String(c.named)) : QString();
        const QString roof = surface(QStringLiteral("roof"), c.underAttic ? QStringLiteral("Ceiling") : QStringLiteral("Roof"), sides, name + geometry, sky);
        const QString anchor = surface(QStringLiteral("w"), QStringLiteral("ExteriorWall"), {QStringLiteral("r")}, loop(westWall(Box{})));
        QString spaces = space(QStringLiteral("r"), QStringLiteral("Room"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"));
        if (c.underAttic)
            spaces += space(QStringLiteral("attic"), QStringLiteral("Attic"), QStringLiteral("<Area>600</Area><Volume>3000</Volume>"),
                            QStringLiteral(" conditionType=\"Unconditioned\""));
        const QString file = gbxml(QString(), QString(), spaces, anchor + roof);
        const ImportOutcome out = import(file);
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const auto skylights = rows(QStringLiteral("skylight"));
        ASSERT_EQ(skylights.size(), 1u);
        EXPECT_NEAR(num(skylights[0], "Angle"), c.slope, 1e-9);
        EXPECT_EQ(skylights[0].value(QStringLiteral("Direction")).toInt(), c.direction);
        const QString turned = QStringLiteral("faces down into its room (its points run the other way round); it is taken turned over, "
                                              "facing up at a slope of %1 degrees.")
                                   .arg(c.slope, 0, 'f', 1);
        QStringList told;
        for (const QString& warning : out.summary.warnings)
            if (warning.contains(QStringLiteral("faces down")))
                told << warning;
        EXPECT_EQ(told.size(), c.reversed && !c.underAttic ? 1 : 0) << out.summary.Text().toStdString();
        if (!told.isEmpty()) {
            const QString treeName = rows(QStringLiteral("ceiling"))[0].value(QStringLiteral("Name")).toString();
            if (c.named) {
                EXPECT_EQ(treeName, QLatin1String(c.named));
            }
            const auto line = file.left(file.indexOf(roof)).count(QLatin1Char('\n')) + 1;
            const QString asNamed = c.named ? QStringLiteral("\"%1\" (id roof, line %2)").arg(treeName).arg(line)
                                            : QStringLiteral("\"roof\" (line %1)").arg(line);
            EXPECT_TRUE(told[0].startsWith(QStringLiteral("The roof ") + asNamed + QStringLiteral(" faces down"))) << told[0].toStdString();
            EXPECT_TRUE(told[0].endsWith(turned)) << told[0].toStdString();
        }
        const double sun = num(skylights[0], "CoolLoadSens");
        EXPECT_GT(sun, 0);
        if (!c.underAttic) {
            // The roof drawn the right way came first: the same sun.
            const double roof = c.slope + (c.eastward ? 100 : 0);
            if (c.reversed) {
                EXPECT_EQ(sun, sunBySlope.at(roof));
            } else {
                sunBySlope[roof] = sun;
            }
        }
    }
}

// A door takes its use from the file's door type: one that does not slide swings, single or
// double by its width; any other keeps a new door's use.
TEST_F(GbxmlImport, ADoorTakesItsUseFromItsType)
{
    const Box b;
    struct Case {
        const char* type;
        double width;
        const char* use;
    };
    const QString newDoor = editors::openings::DoorUseTypes(ctx.DbCommTables).value(0);
    const Case cases[] = {{"NonSlidingDoor", 3, "Single Swing Door (21sqft), no Vestibule"},
                          {"NonSlidingDoor", 6, "Double Swing Door (42sqft), no Vestibule"},
                          {"RollUpDoor", 3, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + std::to_string(c.width));
        const QString door = opening(QStringLiteral("d"), QString::fromLatin1(c.type), {{2, 0, 0}, {2 + c.width, 0, 0}, {2 + c.width, 0, 7}, {2, 0, 7}});
        const QString wall = surface(QStringLiteral("s"), QStringLiteral("ExteriorWall"), {QStringLiteral("r")}, loop(southWall(b)), door);
        const ImportOutcome out = import(gbxml(QString(), QString(), space(QStringLiteral("r"), QStringLiteral("Room"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>")), wall));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const auto doors = rows(QStringLiteral("door"));
        ASSERT_EQ(doors.size(), 1u);
        EXPECT_EQ(doors[0].value(QStringLiteral("DoorUseType")).toString(), *c.use ? QString::fromLatin1(c.use) : newDoor);
        editors::openings::DoorInfInputs use;
        use.useType = doors[0].value(QStringLiteral("DoorUseType")).toString();
        EXPECT_EQ(num(doors[0], "DoorInfCfmHtg"), editors::openings::GetInfCFM(ctx.DbCommTables, use).heating);
    }
}

// Zones of the same name are told apart as rooms are.
TEST_F(GbxmlImport, ZonesOfTheSameNameAreToldApart)
{
    const Box b;
    const QString area = QStringLiteral("<Area>100</Area><Volume>900</Volume>");
    QString spaces;
    QString zones;
    QString surfaces;
    for (int i = 1; i <= 3; ++i) {
        spaces += space(QStringLiteral("s%1").arg(i), QStringLiteral("Room"), area, QStringLiteral(" zoneIdRef=\"z%1\"").arg(i));
        zones += QStringLiteral("<Zone id=\"z%1\"><Name>Zone Default</Name></Zone>\n").arg(i);
        surfaces += surface(QStringLiteral("w%1").arg(i), QStringLiteral("ExteriorWall"), {QStringLiteral("s%1").arg(i)}, loop(southWall(b)));
    }
    const ImportOutcome out = import(gbxml(QString(), QString(), spaces, surfaces, zones));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    QStringList names;
    for (const QSqlRecord& zone : rows(QStringLiteral("zone")))
        names << zone.value(QStringLiteral("Name")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Zone Default"), QStringLiteral("Zone Default (2)"), QStringLiteral("Zone Default (3)")}));
    EXPECT_TRUE(out.summary.warnings.join(QLatin1Char(' ')).contains(QStringLiteral("\"Zone Default (2)\""))) << out.summary.Text().toStdString();
}

// The system's zones stand in the tree in the order of their names, numbers by their value,
// whatever order the file lists them in; the system's own items last.
TEST_F(GbxmlImport, ImportedZonesStandInTheOrderOfTheirNumbers)
{
    const Box b;
    const QString area = QStringLiteral("<Area>100</Area><Volume>900</Volume>");
    const QStringList inFile{QStringLiteral("Zone 1"), QStringLiteral("Zone 10"), QStringLiteral("Zone 100"), QStringLiteral("Zone 2"),
                             QStringLiteral("PTAC-1"), QStringLiteral("PTAC-10"), QStringLiteral("PTAC-2")};
    QString spaces;
    QString zones;
    QString surfaces;
    for (qsizetype i = 0; i < inFile.size(); ++i) {
        spaces += space(QStringLiteral("s%1").arg(i), QStringLiteral("Room %1").arg(i), area, QStringLiteral(" zoneIdRef=\"z%1\"").arg(i));
        zones += QStringLiteral("<Zone id=\"z%1\"><Name>%2</Name></Zone>\n").arg(i).arg(inFile[i]);
        surfaces += surface(QStringLiteral("w%1").arg(i), QStringLiteral("ExteriorWall"), {QStringLiteral("s%1").arg(i)}, loop(southWall(b)));
    }
    const ImportOutcome out = import(gbxml(QString(), QString(), spaces, surfaces, zones));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const QString system = QStringLiteral("n") + rows(QStringLiteral("system"))[0].value(QStringLiteral("Node")).toString();
    QStringList shown;
    for (const QString& child : tree().childKeys(system))
        shown << tree().item(child).caption;
    EXPECT_EQ(shown.mid(0, inFile.size()), (QStringList{QStringLiteral("PTAC-1"), QStringLiteral("PTAC-2"), QStringLiteral("PTAC-10"),
                                                        QStringLiteral("Zone 1"), QStringLiteral("Zone 2"), QStringLiteral("Zone 10"),
                                                        QStringLiteral("Zone 100")}));
    EXPECT_EQ(shown.size(), inFile.size() + 3);
}

// Walls, roofs, floors and openings take the file's names, and opening an editor keeps them.
TEST_F(GbxmlImport, ItemsTakeTheFilesNamesAndTheEditorsKeepThem)
{
    QString file = shoebox();
    file.replace(QStringLiteral("<Surface id=\"w-s\" surfaceType=\"ExteriorWall\" constructionIdRef=\"c1\">\n"),
                 QStringLiteral("<Surface id=\"w-s\" surfaceType=\"ExteriorWall\" constructionIdRef=\"c1\">\n<Name>Office S Wall</Name>\n"));
    file.replace(QStringLiteral("<Opening id=\"o1\" openingType=\"FixedWindow\" windowTypeIdRef=\"wt1\">"),
                 QStringLiteral("<Opening id=\"o1\" openingType=\"FixedWindow\" windowTypeIdRef=\"wt1\"><Name>Office S Window</Name>"));
    const ImportOutcome out = import(file);
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const auto walls = rows(QStringLiteral("wall"));
    const auto windows = rows(QStringLiteral("window"));
    ASSERT_EQ(walls.size(), 4u);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(walls[0].value(QStringLiteral("Name")).toString(), QStringLiteral("Office S Wall"));
    EXPECT_EQ(walls[1].value(QStringLiteral("Name")).toString(), QStringLiteral("Wall"));  // the file names it not
    EXPECT_EQ(windows[0].value(QStringLiteral("Name")).toString(), QStringLiteral("Office S Window"));
    editors::opaque::WallEditor wall(ctx);
    editors::openings::WindowEditor window(ctx);
    window.Form_Load();
    const QString wallKey = QStringLiteral("n%1").arg(node(walls[0]));
    const QString windowKey = QStringLiteral("n%1").arg(node(windows[0]));
    wall.LoadNode(wallKey);
    wall.SaveNode();
    window.LoadNode(windowKey);
    window.SaveNode();
    EXPECT_EQ(value(wallKey, QStringLiteral("Name")).toString(), QStringLiteral("Office S Wall"));
    EXPECT_EQ(value(windowKey, QStringLiteral("Name")).toString(), QStringLiteral("Office S Window"));
}

// With "Add size to window description" on, the window and door editors put an item's size into
// its name as they load it, in the job's unit: an imported window or door carries that name from
// the start, so that opening an item renames nothing and the job, and its reports, stay as
// imported. A skylight's name never carries a size; with the option off no name does. The job
// takes the unit Setup's defaults give a new job, as File > New does.
TEST_F(GbxmlImport, OpeningTheImportedOpeningsInTheirEditorsRenamesNothing)
{
    struct Case {
        const char* name;
        bool sized;      // the option
        bool fileNames;  // the file names the openings (but the vent)
        // The names of the windows, doors and skylights in item order, "|" between two.
        const char* windows;
        const char* doors;
        const char* skylights;
        bool inches = false;  // the default unit of a new job
    };
    const Case cases[] = {
        {"option off, kinds' names", false, false, "Window|Window|Window", "Door", "Skylight"},
        {"option on, kinds' names", true, false, "Window-6x4|Window-5x4|Window-0.125x0.3", "Door-3x7", "Skylight"},
        {"option off, file's names", false, true, "S Glass|E-Glass|Window", "Entry", "Roof Light"},
        {"option on, file's names", true, true, "S Glass-6x4|E-Glass-5x4|Window-0.125x0.3", "Entry-3x7", "Roof Light"},
        // In inches, whole: 6 x 4 ft is 72 x 48 in, the vent's 0.125 x 0.3 ft 1.5 x 3.6 in, 2 x 4
        // (halves to even).
        {"option on, a job in inches", true, false, "Window-72x48|Window-60x48|Window-2x4", "Door-36x84", "Skylight", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString file = shoebox();
        // A vent whose sizes need decimals, as the boxes show them.
        file.replace(QStringLiteral("</Surface>\n<Surface id=\"w-w\""),
                     opening(QStringLiteral("vent"), QStringLiteral("FixedWindow"), {{12, 30, 3}, {11.875, 30, 3}, {11.875, 30, 3.3}, {12, 30, 3.3}})
                         + QStringLiteral("</Surface>\n<Surface id=\"w-w\""));
        if (c.fileNames) {
            const std::pair<const char*, const char*> named[] = {{"o1", "S Glass"}, {"o2", "E-Glass"}, {"o3", "Entry"}, {"o4", "Roof Light"}};
            for (const auto& [id, name] : named) {
                const QString head = QStringLiteral("<Opening id=\"%1\"").arg(QString::fromLatin1(id));
                const qsizetype at = file.indexOf(QLatin1Char('>'), file.indexOf(head)) + 1;
                file.insert(at, QStringLiteral("<Name>%1</Name>").arg(QString::fromLatin1(name)));
            }
        }
        ctx.SettingWindowSize = c.sized;
        setup::WriteOption(ctx.DbSettings, QStringLiteral("frmSetup"), QStringLiteral("defaultmeasure"), c.inches ? QStringLiteral("1") : QStringLiteral("0"));
        const ImportOutcome out = import(file);
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT FtOrIn FROM Custdata WHERE job = 'working'")).toInt(), c.inches ? 1 : 0);
        EXPECT_EQ(ctx.Customer.unit, c.inches ? store::MeasureUnit::Inches : store::MeasureUnit::Feet);

        editors::openings::WindowEditor window(ctx);
        editors::openings::DoorEditor door(ctx);
        editors::openings::SkylightEditor skylight(ctx);
        window.Form_Load();
        door.Form_Load();
        skylight.Form_Load();
        auto check = [&](const QString& tag, const char* expected, editors::EditorFrame& editor) {
            SCOPED_TRACE(tag.toStdString());
            QStringList imported;
            for (const QSqlRecord& r : rows(tag))
                imported << r.value(QStringLiteral("Name")).toString();
            EXPECT_EQ(imported.join(QLatin1Char('|')), QString::fromUtf8(expected));
            for (const QSqlRecord& r : rows(tag)) {
                const QString key = QStringLiteral("n%1").arg(node(r));
                const QString name = r.value(QStringLiteral("Name")).toString();
                editor.LoadNode(key);
                EXPECT_EQ(editor.cmbName(), name);
                EXPECT_EQ(tree().item(key).caption, name);
                editor.SaveNode();
                EXPECT_EQ(value(key, QStringLiteral("Name")).toString(), name);
            }
        };
        check(QStringLiteral("window"), c.windows, window);
        check(QStringLiteral("door"), c.doors, door);
        check(QStringLiteral("skylight"), c.skylights, skylight);
    }
}

// A window or door keeps the name the file gives it whole, so that a line of the report is matched
// to the model: with "Add size to window description" on, the size follows it after a "-", and a
// change of size in the editor replaces that size alone; whatever the name holds before it
// (dashes, something that reads as a size) stays. A name that already ends with the item's own
// size takes it once. With the option off the name is the file's.
TEST_F(GbxmlImport, WindowsAndDoorsKeepTheFilesNamesWhole)
{
    const struct {
        const char* window;  // the file's name of the south window (6 x 4 ft) and of the door (3 x 7 ft)
        const char* door;
        bool sizeGiven = false;  // the names end with the items' own sizes
    } cases[] = {
        {"S-100-E-W-415-D-1", "N-100-E-W-611-W-1"},
        {"Office S Window", "Entry"},
        {"W-3x5", "D-2.5x6.8"},
        {"Window-6x4", "Door-3x7", true},
        {"Bay-x", "Rear-"},
        {"Level 1 - Curtain Wall - Storefront - Double Door - 72 x 84 in - Mark 215 - North Elevation Bay 4 - Opening 1",
         "Level 1 - Single-Flush - 36\" x 84\" - Mark D-104 - Stair 2 - Exit to Grade"},
    };
    for (const bool sized : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, option %2").arg(QString::fromUtf8(c.window), sized ? QStringLiteral("on") : QStringLiteral("off")).toStdString());
            const QString windowName = QString::fromUtf8(c.window);
            const QString doorName = QString::fromUtf8(c.door);
            QString file = shoebox();
            for (const auto& [id, name] : {std::pair{"o1", windowName}, std::pair{"o3", doorName}}) {
                const QString head = QStringLiteral("<Opening id=\"%1\"").arg(QString::fromLatin1(id));
                const qsizetype at = file.indexOf(QLatin1Char('>'), file.indexOf(head)) + 1;
                file.insert(at, QStringLiteral("<Name>%1</Name>").arg(name.toHtmlEscaped()));
            }
            ctx.SettingWindowSize = sized;
            const ImportOutcome out = import(file);
            ASSERT_TRUE(out.imported) << out.message.toStdString();
            const auto sizedAs = [&](const QString& name, const char* size) {
                if (!sized)
                    return name;
                // Its own size replaced by the one given, as the editors name it.
                if (c.sizeGiven)
                    return name.left(name.lastIndexOf(QLatin1Char('-'))) + QString::fromLatin1(size);
                return name + QString::fromLatin1(size);
            };

            const std::vector<QSqlRecord> windows = rows(QStringLiteral("window"));
            const std::vector<QSqlRecord> doors = rows(QStringLiteral("door"));
            ASSERT_FALSE(windows.empty());
            ASSERT_EQ(doors.size(), 1u);
            EXPECT_EQ(windows[0].value(QStringLiteral("Name")).toString(), sizedAs(windowName, "-6x4"));
            EXPECT_EQ(doors[0].value(QStringLiteral("Name")).toString(), sizedAs(doorName, "-3x7"));

            // Opened, resized and saved in its editor.
            editors::openings::WindowEditor window(ctx);
            editors::openings::DoorEditor door(ctx);
            window.Form_Load();
            door.Form_Load();
            const QString windowKey = QStringLiteral("n%1").arg(node(windows[0]));
            const QString doorKey = QStringLiteral("n%1").arg(node(doors[0]));
            window.LoadNode(windowKey);
            EXPECT_EQ(window.cmbName(), sizedAs(windowName, "-6x4"));
            window.fpDS3_Change(0, QStringLiteral("5.5"));
            EXPECT_EQ(window.cmbName(), sizedAs(windowName, "-5.5x4"));
            EXPECT_EQ(tree().item(windowKey).caption, sizedAs(windowName, "-5.5x4"));
            window.SaveNode();
            EXPECT_EQ(value(windowKey, QStringLiteral("Name")).toString(), sizedAs(windowName, "-5.5x4"));
            door.LoadNode(doorKey);
            EXPECT_EQ(door.cmbName(), sizedAs(doorName, "-3x7"));
            door.fpDS3_Change(1, QStringLiteral("6.75"));
            door.SaveNode();
            EXPECT_EQ(value(doorKey, QStringLiteral("Name")).toString(), sizedAs(doorName, "-3x6.75"));
        }
    }
}

// Sizes from a metric file are kept as the editors show a size typed in feet: 20, not
// 20.0000003936042; a small opening's finer, its area within 0.5 %.
TEST_F(GbxmlImport, SizesAreRoundedAndAreasKeptWithinHalfAPercent)
{
    // Coordinates in meters to the tenth of a micron, as exports write them.
    ShoeboxOptions o;
    o.scale = 0.30480006;
    o.units = QStringLiteral("lengthUnit=\"Meters\" areaUnit=\"SquareFeet\" volumeUnit=\"CubicFeet\"");
    QString file = shoebox(o);
    // A vent of 0.125 x 0.3 ft: to 0.01 ft its area would be 4 % off, to 0.001 ft it stays.
    file.replace(QStringLiteral("</Surface>\n<Surface id=\"w-w\""),
                 opening(QStringLiteral("vent"), QStringLiteral("FixedWindow"), {{12, 30, 3}, {11.875, 30, 3}, {11.875, 30, 3.3}, {12, 30, 3.3}}, o.scale)
                     + QStringLiteral("</Surface>\n<Surface id=\"w-w\""));
    const ImportOutcome out = import(file);
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const QSqlRecord room = rows(QStringLiteral("room"))[0];
    EXPECT_EQ(num(room, "Width"), 20);
    EXPECT_EQ(num(room, "Length"), 30);
    const auto walls = rows(QStringLiteral("wall"));
    ASSERT_EQ(walls.size(), 4u);
    EXPECT_EQ(num(walls[0], "Length"), 20);
    EXPECT_EQ(num(walls[0], "Height"), 9);
    EXPECT_EQ(num(walls[0], "netarea"), 180 - 24);
    const auto windows = rows(QStringLiteral("window"));
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(num(windows[0], "Width"), 6);
    EXPECT_EQ(num(windows[0], "Height"), 4);
    EXPECT_EQ(num(windows[2], "Width"), 0.125);
    EXPECT_NEAR(num(windows[2], "Width") * num(windows[2], "Height"), 0.0375, 0.0375 * 0.005);
    EXPECT_EQ(num(rows(QStringLiteral("floor"))[0], "Length"), 100);
}

// Where the file gives a construction's U-value, each element takes the delivered construction of
// its kind with the nearest U, and the summary names both; without one, the fixed default stays.
TEST_F(GbxmlImport, AnElementTakesTheDeliveredConstructionWithTheNearestU)
{
    const Box b;
    const QString tail = QStringLiteral("<Construction id=\"cw\"><U-value unit=\"BtuPerHourSquareFtF\">0.064</U-value></Construction>\n"
                                        "<Construction id=\"ce\"><U-value unit=\"WPerSquareMeterK\">0.5</U-value></Construction>\n"
                                        "<Construction id=\"cn\"><Name>No U</Name></Construction>\n"
                                        "<Construction id=\"cr\"><U-value unit=\"BtuPerHourSquareFtF\">0.15</U-value></Construction>\n");
    QString surfaces = surface(QStringLiteral("s"), QStringLiteral("ExteriorWall"), {QStringLiteral("r")}, loop(southWall(b)),
                               opening(QStringLiteral("w"), QStringLiteral("FixedWindow"), {{4, 0, 3}, {10, 0, 3}, {10, 0, 7}, {4, 0, 7}}),
                               QStringLiteral("cw"));
    surfaces += surface(QStringLiteral("e"), QStringLiteral("ExteriorWall"), {QStringLiteral("r")}, loop(eastWall(b)), QString(), QStringLiteral("ce"));
    surfaces += surface(QStringLiteral("n"), QStringLiteral("ExteriorWall"), {QStringLiteral("r")}, loop(northWall(b)), QString(), QStringLiteral("cn"));
    surfaces += surface(QStringLiteral("t"), QStringLiteral("Roof"), {QStringLiteral("r")}, loop(roofOf(b)), QString(), QStringLiteral("cr"));
    const ImportOutcome out = import(gbxml(QString(), QString(), space(QStringLiteral("r"), QStringLiteral("Room"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>")),
                                           surfaces, tail));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const QString text = out.summary.Text();
    auto uOf = [&](const char* table, const QVariant& id) {
        return ctx.DbCommTables.scalar(QStringLiteral("SELECT UValue FROM %1 WHERE ID = ?").arg(QString::fromLatin1(table)), {id}).toDouble();
    };
    struct Case {
        const char* tag;
        const char* file;  // the file's construction
        int direction;     // a wall's; -1 for any other item
        const char* table;
        int taken;         // the delivered row
        double fileU;      // Btuh/ft²·°F; 0 for none
        const char* note;  // what the summary's line adds where the row taken lies far from the file's U
    };
    // Nearest over the whole kind, not only the default's wall type or roof deck: 0.064 is a
    // metal-frame wall of exactly 0.064; 0.5 W/m²K (0.0881) a wood-frame wall of 0.088 (the
    // nearest metal frame is 0.094); the roof's 0.15 a steel deck of 0.093 (the wood decks give
    // 0.075 at most), 38 % from it (0.057 / 0.15), which the line tells; the glazing's 0.49998 a
    // fixed window of 0.503.
    const char* const far = "; 38 % from the file's U, more than 25 %: check it with Batch Change";
    const Case cases[] = {{"wall", "cw", 4, "walls", 125, 0.064, ""},
                          {"wall", "ce", 2, "walls", 27, 0.5 / 5.678263, ""},
                          {"wall", "cn", 0, "walls", 85, 0, ""},
                          {"ceiling", "cr", -1, "ceilings", 64, 0.15, far},
                          {"window", "wt1", -1, "windows", 49, 2.839 / 5.678263, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::optional<QSqlRecord> row;
        for (const QSqlRecord& r : rows(QString::fromLatin1(c.tag)))
            if (c.direction < 0 || r.value(QStringLiteral("Direction")).toInt() == c.direction)
                row = r;
        ASSERT_TRUE(row);
        const QVariant type = row->value(QStringLiteral("Type"));
        EXPECT_EQ(type.toInt(), c.taken);
        if (c.fileU == 0)
            continue;
        const double taken = uOf(c.table, type);
        EXPECT_TRUE(text.contains(QStringLiteral("of %1 (the file's U = %2)").arg(QString::fromLatin1(c.file), QString::number(std::round(c.fileU * 1000) / 1000))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(row->value(QStringLiteral("Construction")).toString() + QStringLiteral(" (U = ") + QString::number(taken)
                                  + QString::fromUtf8(c.note) + QLatin1Char(')')))
            << text.toStdString();
    }
}

}  // namespace
}  // namespace ombrelta::testing
