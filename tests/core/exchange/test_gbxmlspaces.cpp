#include "exchange/GbxmlFixture.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QSqlRecord>

#include "editors/job/RoomEditor.h"
#include "exchange/GbxmlFiles.h"
#include "exchange/GbxmlImport.h"
#include "reports/Generator.h"

namespace ombrelta::testing {
namespace {

using exchange::ImportOutcome;

// A space of the file: its area and volume where given (empty: the file gives none).
QString spaceOf(const QString& id, const QString& name, const QString& area, const QString& volume)
{
    QString sizes;
    if (!area.isEmpty())
        sizes += QStringLiteral("<Area>%1</Area>").arg(area);
    if (!volume.isEmpty())
        sizes += QStringLiteral("<Volume>%1</Volume>").arg(volume);
    return space(id, name, sizes);
}

// An office 20 x 30 x 9 ft on grade under a ceiling plenum 3 ft high, whose floor is the
// office's ceiling, listed once for each of the two (a surface between two spaces that become
// rooms: no item), and which carries the building's walls above the office and its roof in two
// halves. The plenum's area and volume as given.
QString plenumOver(const QString& area, const QString& volume, const QString& moreSpaces = QString(), const QString& moreSurfaces = QString(),
                   const QString& zones = QString())
{
    const Box office{0, 0, 20, 30, 9, 0};
    const Box plenum{0, 0, 20, 30, 3, 9};
    QString surfaces = wallsOf(office, "ExteriorWall", QStringLiteral("o"), "c1", "o");
    surfaces += surface(QStringLiteral("o-slab"), QStringLiteral("SlabOnGrade"), {QStringLiteral("o")}, loop(slabOf(office)));
    Pts between = roofOf(office);
    surfaces += surface(QStringLiteral("o-top"), QStringLiteral("Ceiling"), {QStringLiteral("o"), QStringLiteral("pl")}, loop(between));
    std::reverse(between.begin(), between.end());
    surfaces += surface(QStringLiteral("pl-bottom"), QStringLiteral("Ceiling"), {QStringLiteral("pl"), QStringLiteral("o")}, loop(between));
    surfaces += wallsOf(plenum, "ExteriorWall", QStringLiteral("pl"), "c1", "pl");
    surfaces += surface(QStringLiteral("roof-w"), QStringLiteral("Roof"), {QStringLiteral("pl")}, loop(roofOf(Box{0, 0, 10, 30, 3, 9})));
    surfaces += surface(QStringLiteral("roof-e"), QStringLiteral("Roof"), {QStringLiteral("pl")}, loop(roofOf(Box{10, 0, 20, 30, 3, 9})));
    const QString spaces = spaceOf(QStringLiteral("o"), QStringLiteral("Office"), QStringLiteral("600"), QStringLiteral("5400"))
        + spaceOf(QStringLiteral("pl"), QStringLiteral("Plenum"), area, volume) + moreSpaces;
    return gbxml(QString(), QString(), spaces, surfaces + moreSurfaces, zones, QStringLiteral("1200"));
}

// The plenum of Area 0 and Volume 0 given its closed shell as well, as some exports write it.
QString plenumInItsShell()
{
    return plenumOver(QStringLiteral("0"), QStringLiteral("0"))
        .replace(QStringLiteral("<Name>Plenum</Name>"), QStringLiteral("<Name>Plenum</Name>") + shellOf(Box{0, 0, 20, 30, 3, 9}));
}

// A photovoltaic panel 3 x 5 ft and 0.1 ft thick lying on the plenum's roof, a space of its own
// (Area 0, 1.5 ft³) with a roof and four walls, in a zone of its own; and a closet the file
// gives an area of 20 ft² and nothing else.
QString panelOnTheRoof()
{
    const Box panel{2, 2, 5, 7, 0.1, 12};
    const QString surfaces = wallsOf(panel, "ExteriorWall", QStringLiteral("pv"), "c1", "pv")
        + surface(QStringLiteral("pv-top"), QStringLiteral("Roof"), {QStringLiteral("pv")}, loop(roofOf(panel)));
    const QString spaces = space(QStringLiteral("pv"), QStringLiteral("PV 1"), QStringLiteral("<Area>0</Area><Volume>1.5</Volume>"),
                                 QStringLiteral(" zoneIdRef=\"zpv\""))
        + spaceOf(QStringLiteral("cl"), QStringLiteral("Closet"), QStringLiteral("20"), QString());
    return plenumOver(QStringLiteral("0"), QStringLiteral("1800"), spaces, surfaces, QStringLiteral("<Zone id=\"zpv\"><Name>Panels</Name></Zone>\n"));
}

// A kitchen 15 x 20 x 9 ft of Area 0 whose floor is Air, under a roof membrane 0.05 ft thick
// (Area 0, 15 ft³) that it shares its top with, the membrane's own roof and edges facing out;
// a wall membrane 0.04 ft thick (Area 0, 7.2 ft³, only walls) outside its west wall, which the
// two share; and beside it a chase of 0.9 x 1 ft, 9 ft high, over an Air floor (Area 0).
QString kitchenOverAir(const QString& volume)
{
    const Box kitchen{30, 0, 45, 20, 9, 0};
    const Box membrane{30, 0, 45, 20, 0.05, 9};
    const Box chase{40, 22, 40.9, 23, 9, 0};
    QString surfaces = wallsOf(kitchen, "ExteriorWall", QStringLiteral("k"), "c1", "k");
    surfaces.replace(surface(QStringLiteral("k-w"), QStringLiteral("ExteriorWall"), {QStringLiteral("k")}, loop(westWall(kitchen))),
                     surface(QStringLiteral("k-w"), QStringLiteral("InteriorWall"), {QStringLiteral("k"), QStringLiteral("wm")}, loop(westWall(kitchen))));
    surfaces += surface(QStringLiteral("k-air"), QStringLiteral("Air"), {QStringLiteral("k")}, loop(slabOf(kitchen)));
    surfaces += surface(QStringLiteral("k-top"), QStringLiteral("Ceiling"), {QStringLiteral("k"), QStringLiteral("m")}, loop(roofOf(kitchen)));
    surfaces += wallsOf(membrane, "ExteriorWall", QStringLiteral("m"), "c1", "m");
    surfaces += surface(QStringLiteral("m-top"), QStringLiteral("Roof"), {QStringLiteral("m")}, loop(roofOf(membrane)));
    surfaces += surface(QStringLiteral("wm-w"), QStringLiteral("ExteriorWall"), {QStringLiteral("wm")}, loop(westWall(Box{29.96, 0, 30, 20, 9, 0})));
    surfaces += wallsOf(chase, "ExteriorWall", QStringLiteral("ch"), "c1", "ch");
    surfaces += surface(QStringLiteral("ch-air"), QStringLiteral("Air"), {QStringLiteral("ch")}, loop(slabOf(chase)));
    const QString spaces = spaceOf(QStringLiteral("k"), QStringLiteral("Kitchen"), QStringLiteral("0"), volume)
        + spaceOf(QStringLiteral("m"), QStringLiteral("Membrane"), QStringLiteral("0"), QStringLiteral("15"))
        + spaceOf(QStringLiteral("wm"), QStringLiteral("Wall membrane"), QStringLiteral("0"), QStringLiteral("7.2"))
        + spaceOf(QStringLiteral("ch"), QStringLiteral("Chase"), QStringLiteral("0"), QStringLiteral("8.1"));
    return gbxml(QString(), QString(), spaces, surfaces, QString(), QStringLiteral("300"));
}

struct GbxmlSpaces : GbxmlFixture {};

// A space the file gives no floor area (Area 0, or none) takes its floor and height from its own
// geometry, so that its room is one its editor takes and the reports count its roof and walls:
// a plenum its floor from the ceilings under it, a kitchen over an Air floor from that floor;
// the height is the file's volume over that area, or the height its surfaces span. A space lower
// than 1 ft, or with less than 1 ft² of floor (a panel, a membrane, a chase), holds no room: it is not made one, its own surfaces are left
// out, and a surface it shares with a room is that room's partition, as beside any space that
// is not a room. The summary names each such space and what became of it; the job check lists
// nothing, and every room opens in its editor without asking for its dimensions.
TEST_F(GbxmlSpaces, ASpaceWithoutFloorAreaTakesItFromItsGeometryOrHoldsNoRoom)
{
    struct Room {
        const char* name;
        double area;    // ft²
        double height;  // ft
        std::map<QString, int> items;  // of each kind under it
        int partitions = 0;            // of them
    };
    struct Case {
        const char* name;
        QString file;
        std::vector<Room> rooms;
        QStringList warnings;  // each among the summary's warnings
        QStringList kinds;     // each among the summary's lines per kind
    };
    const QString plenumNamed =
        QStringLiteral("The space \"Plenum\" (line 6) gives no floor area: its room takes 600.0 ft², the area of the surfaces below it, "
                       "and a height of 3.00 ft, %1.");
    const QString noRoom = QStringLiteral("The space \"%1\" (line %2) holds no room (%3, less than a room's 1 ft² and 1 ft): it is not "
                                          "made a room, and its surfaces that no room lies beside are left out.");
    const std::map<QString, int> plenumItems{{QStringLiteral("wall"), 4}, {QStringLiteral("ceiling"), 2}};
    const std::map<QString, int> officeItems{{QStringLiteral("wall"), 4}, {QStringLiteral("floor"), 1}};
    const std::vector<Room> plenumRooms{{"Office", 600, 9, officeItems}, {"Plenum", 600, 3, plenumItems}};
    const std::vector<Room> kitchenRooms{{"Kitchen", 300, 9, {{QStringLiteral("wall"), 4}, {QStringLiteral("ceiling"), 1}}, 2}};
    const QStringList kitchenKinds{QStringLiteral("Spaces: 1 imported, 3 left out (holds no room: 3)"),
                                   QStringLiteral("Air: 0 imported, 2 left out (not a load the program takes: 2)"),
                                   QStringLiteral("Ceiling: 1 imported, 0 left out"), QStringLiteral("InteriorWall: 1 imported, 0 left out"),
                                   QStringLiteral("ExteriorWall: 3 imported, 9 left out (its space holds no room: 9)"),
                                   QStringLiteral("Roof: 0 imported, 1 left out (its space holds no room: 1)")};
    const QString kitchenNamed =
        QStringLiteral("The space \"Kitchen\" (line 5) gives no floor area: its room takes 300.0 ft², the area of the surfaces below it, "
                       "and a height of 9.00 ft, %1.");
    const QStringList kitchenNoRooms{noRoom.arg(QStringLiteral("Membrane")).arg(6).arg(QStringLiteral("it is 0.05 ft high")),
                                     noRoom.arg(QStringLiteral("Wall membrane")).arg(7).arg(QStringLiteral("it has no floor area, in the file or in its geometry")),
                                     noRoom.arg(QStringLiteral("Chase")).arg(8).arg(QStringLiteral("its floor is 0.90 ft²"))};
    const Case cases[] = {
        {"a plenum of Area 0 carrying the roof",
         plenumOver(QStringLiteral("0"), QStringLiteral("1800")),
         plenumRooms,
         {plenumNamed.arg(QStringLiteral("its volume over that area"))},
         {QStringLiteral("Spaces: 2 imported, 0 left out"), QStringLiteral("Roof: 2 imported, 0 left out"),
          QStringLiteral("Ceiling: 0 imported, 2 left out (between two rooms: 1; listed twice: 1)")}},
        {"a plenum without area or volume", plenumOver(QString(), QString()), plenumRooms,
         {plenumNamed.arg(QStringLiteral("the height its surfaces span"))}, {QStringLiteral("Spaces: 2 imported, 0 left out")}},
        {"a plenum of volume 0", plenumOver(QStringLiteral("0"), QStringLiteral("0")), plenumRooms,
         {plenumNamed.arg(QStringLiteral("the height its surfaces span"))}, {QStringLiteral("Spaces: 2 imported, 0 left out")}},
        {"a plenum of Area 0 and Volume 0 in its shell", plenumInItsShell(), plenumRooms,
         {QStringLiteral("The space \"Plenum\" (line 6) gives no floor area: its room takes 600.0 ft², the area of its shell's floor, "
                         "and a height of 3.00 ft, its shell's volume over that area.")},
         {QStringLiteral("Spaces: 2 imported, 0 left out")}},
        {"a panel on the roof, in a zone of its own, and a closet of an area alone",
         panelOnTheRoof(),
         plenumRooms,
         {noRoom.arg(QStringLiteral("PV 1")).arg(7).arg(QStringLiteral("it is 0.10 ft high")),
          noRoom.arg(QStringLiteral("Closet")).arg(8).arg(QStringLiteral("it is 0.00 ft high"))},
         {QStringLiteral("Spaces: 2 imported, 2 left out (holds no room: 2)"),
          QStringLiteral("Roof: 2 imported, 1 left out (its space holds no room: 1)"),
          QStringLiteral("ExteriorWall: 8 imported, 4 left out (its space holds no room: 4)")}},
        {"a kitchen of Area 0 over an Air floor, beside membranes and a chase",
         kitchenOverAir(QStringLiteral("2700")),
         kitchenRooms,
         QStringList{kitchenNamed.arg(QStringLiteral("its volume over that area"))} + kitchenNoRooms,
         kitchenKinds},
        {"a kitchen of Area 0 without a volume", kitchenOverAir(QString()), kitchenRooms,
         {kitchenNamed.arg(QStringLiteral("the height its surfaces span"))}, kitchenKinds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportOutcome out = importText(c.file);
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const std::vector<QSqlRecord> rooms = itemRows("room");
        ASSERT_EQ(rooms.size(), c.rooms.size()) << out.summary.Text().toStdString();
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            const Room& expected = c.rooms[i];
            SCOPED_TRACE(expected.name);
            const QSqlRecord& room = rooms[i];
            EXPECT_EQ(room.value(QStringLiteral("Name")).toString(), QString::fromLatin1(expected.name));
            EXPECT_NEAR(room.value(QStringLiteral("Width")).toDouble() * room.value(QStringLiteral("Length")).toDouble(), expected.area, 0.5);
            EXPECT_NEAR(room.value(QStringLiteral("Height")).toDouble(), expected.height, 0.005);
            std::map<QString, int> items;
            for (const QSqlRecord& child : ctx.DbLoadData.records(QStringLiteral("SELECT Tag FROM Nodes WHERE job = 'working' AND Parent = ?"),
                                                                  {room.value(QStringLiteral("Node"))}))
                ++items[child.value(0).toString()];
            EXPECT_EQ(items, expected.items);
            // A surface shared with a space that holds no room is the room's partition.
            EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT COUNT(*) FROM Nodes WHERE job = 'working' AND Parent = ? AND partstd <> -999"),
                                            {room.value(QStringLiteral("Node"))})
                          .toInt(),
                      expected.partitions);
            // Its editor takes it as it stands.
            editors::job::RoomEditor editor(ctx);
            ctx.RequiredEntryFlag = false;
            editor.LoadNode(QStringLiteral("n") + room.value(QStringLiteral("Node")).toString());
            EXPECT_FALSE(ctx.RequiredEntryFlag) << ctx.RequiredEntryMessage.toStdString();
        }
        for (const QString& warning : c.warnings)
            EXPECT_TRUE(out.summary.warnings.contains(warning)) << warning.toStdString() << "\nin\n" << out.summary.Text().toStdString();
        for (const QString& kind : c.kinds)
            EXPECT_TRUE(out.summary.kinds.contains(kind)) << kind.toStdString() << "\nin\n" << out.summary.Text().toStdString();
        // A space that holds no room makes no zone either.
        EXPECT_TRUE(itemRows("zone").empty());
        // The reports open on the job as imported.
        ui.shown.clear();
        EXPECT_TRUE(reports::OpenReportGenerator(ctx, nullptr)) << ui.lastText().toStdString();
    }
}

}  // namespace
}  // namespace ombrelta::testing
