#include "exchange/GbxmlFixture.h"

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
// office's ceiling (a surface between two spaces that become rooms: no item) and which carries
// the building's walls above the office and its roof in two halves. The plenum's area and
// volume as given.
QString plenumOver(const QString& area, const QString& volume, const QString& moreSpaces = QString(), const QString& moreSurfaces = QString())
{
    const Box office{0, 0, 20, 30, 9, 0};
    const Box plenum{0, 0, 20, 30, 3, 9};
    QString surfaces = wallsOf(office, "ExteriorWall", QStringLiteral("o"), "c1", "o");
    surfaces += surface(QStringLiteral("o-slab"), QStringLiteral("SlabOnGrade"), {QStringLiteral("o")}, loop(slabOf(office)));
    surfaces += surface(QStringLiteral("o-top"), QStringLiteral("Ceiling"), {QStringLiteral("o"), QStringLiteral("pl")}, loop(roofOf(office)));
    surfaces += wallsOf(plenum, "ExteriorWall", QStringLiteral("pl"), "c1", "pl");
    surfaces += surface(QStringLiteral("roof-w"), QStringLiteral("Roof"), {QStringLiteral("pl")}, loop(roofOf(Box{0, 0, 10, 30, 3, 9})));
    surfaces += surface(QStringLiteral("roof-e"), QStringLiteral("Roof"), {QStringLiteral("pl")}, loop(roofOf(Box{10, 0, 20, 30, 3, 9})));
    const QString spaces = spaceOf(QStringLiteral("o"), QStringLiteral("Office"), QStringLiteral("600"), QStringLiteral("5400"))
        + spaceOf(QStringLiteral("pl"), QStringLiteral("Plenum"), area, volume) + moreSpaces;
    return gbxml(QString(), QString(), spaces, surfaces + moreSurfaces, QString(), QStringLiteral("1200"));
}

// A photovoltaic panel 3 x 5 ft and 0.1 ft thick lying on the plenum's roof, a space of its own
// (Area 0, 1.5 ft³) with a roof and four walls.
QString panelOnTheRoof()
{
    const Box panel{2, 2, 5, 7, 0.1, 12};
    const QString surfaces = wallsOf(panel, "ExteriorWall", QStringLiteral("pv"), "c1", "pv")
        + surface(QStringLiteral("pv-top"), QStringLiteral("Roof"), {QStringLiteral("pv")}, loop(roofOf(panel)));
    return plenumOver(QStringLiteral("0"), QStringLiteral("1800"), spaceOf(QStringLiteral("pv"), QStringLiteral("PV 1"), QStringLiteral("0"), QStringLiteral("1.5")),
                      surfaces);
}

// A kitchen 15 x 20 x 9 ft of Area 0 whose floor is Air, under a roof membrane 0.05 ft thick
// (Area 0, 15 ft³) that it shares its top with; the membrane's own roof and edges face out.
QString kitchenOverAir(const QString& volume)
{
    const Box kitchen{30, 0, 45, 20, 9, 0};
    const Box membrane{30, 0, 45, 20, 0.05, 9};
    QString surfaces = wallsOf(kitchen, "ExteriorWall", QStringLiteral("k"), "c1", "k");
    surfaces += surface(QStringLiteral("k-air"), QStringLiteral("Air"), {QStringLiteral("k")}, loop(slabOf(kitchen)));
    surfaces += surface(QStringLiteral("k-top"), QStringLiteral("Ceiling"), {QStringLiteral("k"), QStringLiteral("m")}, loop(roofOf(kitchen)));
    surfaces += wallsOf(membrane, "ExteriorWall", QStringLiteral("m"), "c1", "m");
    surfaces += surface(QStringLiteral("m-top"), QStringLiteral("Roof"), {QStringLiteral("m")}, loop(roofOf(membrane)));
    const QString spaces = spaceOf(QStringLiteral("k"), QStringLiteral("Kitchen"), QStringLiteral("0"), volume)
        + spaceOf(QStringLiteral("m"), QStringLiteral("Membrane"), QStringLiteral("0"), QStringLiteral("15"));
    return gbxml(QString(), QString(), spaces, surfaces, QString(), QStringLiteral("300"));
}

struct GbxmlSpaces : GbxmlFixture {};

// A space the file gives no floor area (Area 0, or none) takes its floor and height from its own
// geometry, so that its room is one its editor takes and the reports count its roof and walls:
// a plenum its floor from the ceilings under it, a kitchen over an Air floor from that floor;
// the height is the file's volume over that area, or the height its surfaces span. A space lower
// than 1 ft (a panel, a membrane) holds no room: it is not made one, its own surfaces are left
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
    const std::map<QString, int> plenumItems{{QStringLiteral("wall"), 4}, {QStringLiteral("ceiling"), 2}};
    const std::map<QString, int> officeItems{{QStringLiteral("wall"), 4}, {QStringLiteral("floor"), 1}};
    const Case cases[] = {
        {"a plenum of Area 0 carrying the roof",
         plenumOver(QStringLiteral("0"), QStringLiteral("1800")),
         {{"Office", 600, 9, officeItems}, {"Plenum", 600, 3, plenumItems}},
         {plenumNamed.arg(QStringLiteral("its volume over that area"))},
         {QStringLiteral("Spaces: 2 imported, 0 left out"), QStringLiteral("Roof: 2 imported, 0 left out")}},
        {"a plenum without area or volume",
         plenumOver(QString(), QString()),
         {{"Office", 600, 9, officeItems}, {"Plenum", 600, 3, plenumItems}},
         {plenumNamed.arg(QStringLiteral("the height its surfaces span"))},
         {QStringLiteral("Spaces: 2 imported, 0 left out")}},
        {"a plenum of volume 0",
         plenumOver(QStringLiteral("0"), QStringLiteral("0")),
         {{"Office", 600, 9, officeItems}, {"Plenum", 600, 3, plenumItems}},
         {plenumNamed.arg(QStringLiteral("the height its surfaces span"))},
         {QStringLiteral("Spaces: 2 imported, 0 left out")}},
        {"a panel on the roof",
         panelOnTheRoof(),
         {{"Office", 600, 9, officeItems}, {"Plenum", 600, 3, plenumItems}},
         {QStringLiteral("The space \"PV 1\" (line 7) holds no room (it is 0.10 ft high, less than a room's 1 ft² and 1 ft): it is not "
                         "made a room, and its surfaces that no room lies beside are left out.")},
         {QStringLiteral("Spaces: 2 imported, 1 left out (holds no room: 1)"),
          QStringLiteral("Roof: 2 imported, 1 left out (its space holds no room: 1)"),
          QStringLiteral("ExteriorWall: 8 imported, 4 left out (its space holds no room: 4)")}},
        {"a kitchen of Area 0 over an Air floor under a membrane",
         kitchenOverAir(QStringLiteral("2700")),
         {{"Kitchen", 300, 9, {{QStringLiteral("wall"), 4}, {QStringLiteral("ceiling"), 1}}}},
         {QStringLiteral("The space \"Kitchen\" (line 5) gives no floor area: its room takes 300.0 ft², the area of the surfaces below it, "
                         "and a height of 9.00 ft, its volume over that area."),
          QStringLiteral("The space \"Membrane\" (line 6) holds no room (it is 0.05 ft high, less than a room's 1 ft² and 1 ft): it is not "
                         "made a room, and its surfaces that no room lies beside are left out.")},
         {QStringLiteral("Spaces: 1 imported, 1 left out (holds no room: 1)"), QStringLiteral("Air: 0 imported, 1 left out (not a load the program takes: 1)"),
          QStringLiteral("Ceiling: 1 imported, 0 left out"), QStringLiteral("Roof: 0 imported, 1 left out (its space holds no room: 1)")}},
        {"a kitchen of Area 0 without a volume",
         kitchenOverAir(QString()),
         {{"Kitchen", 300, 9, {{QStringLiteral("wall"), 4}, {QStringLiteral("ceiling"), 1}}}},
         {QStringLiteral("The space \"Kitchen\" (line 5) gives no floor area: its room takes 300.0 ft², the area of the surfaces below it, "
                         "and a height of 9.00 ft, the height its surfaces span.")},
         {QStringLiteral("Spaces: 1 imported, 1 left out (holds no room: 1)")}},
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
        // The reports open on the job as imported.
        ui.shown.clear();
        EXPECT_TRUE(reports::OpenReportGenerator(ctx, nullptr)) << ui.lastText().toStdString();
    }
}

}  // namespace
}  // namespace ombrelta::testing
