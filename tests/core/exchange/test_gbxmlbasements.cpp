#include "exchange/GbxmlFixture.h"

#include <algorithm>
#include <vector>

#include <QSqlRecord>

#include "exchange/GbxmlFiles.h"
#include "exchange/GbxmlImport.h"

namespace ombrelta::testing {
namespace {

using exchange::ImportOutcome;

QString withU(const char* id, double u)
{
    return QStringLiteral("<Construction id=\"%1\"><U-value unit=\"BtuPerHourSquareFtF\">%2</U-value></Construction>\n")
        .arg(QString::fromLatin1(id))
        .arg(u);
}

QString withoutU(const char* id)
{
    return QStringLiteral("<Construction id=\"%1\"><Name>From the model</Name></Construction>\n").arg(QString::fromLatin1(id));
}

QString room(const char* id, const char* name, double area, double volume)
{
    return space(QString::fromLatin1(id), QString::fromLatin1(name), QStringLiteral("<Area>%1</Area><Volume>%2</Volume>").arg(area).arg(volume),
                 QStringLiteral(" conditionType=\"HeatedAndCooled\""));
}

// A basement 10.66 ft deep under an office of 40 x 30 ft: the basement's south, east and north
// walls below grade drawn from -10.66 ft up to grade at 0, its west wall given only by its
// rectangle 10.66 ft high, its floor below grade at -10.66 ft; a vault beside it at the same
// depth with no wall to the soil, and a pit whose floor below grade has only its rectangle. The
// office above stands on the basement (a floor between two rooms: nothing). Apart from them a
// basement 1 ft deep, 20 x 30 ft: walls below grade from -1 ft to grade, walls above it to 9 ft,
// its floor below grade at -1 ft. `tail` gives the below-grade walls' construction cw and the
// floors' cf.
QString basements(const QString& tail)
{
    const Box basement{0, 0, 40, 30, 10.66, -10.66};
    const Box office{0, 0, 40, 30, 10, 0};
    QString surfaces = wallsOf(basement, "UndergroundWall", QStringLiteral("b"), "cw", "b");
    surfaces.replace(loop(westWall(basement)), QStringLiteral("<RectangularGeometry><Azimuth>270</Azimuth><Tilt>90</Tilt><Width>30</Width>"
                                                              "<Height>10.66</Height></RectangularGeometry>\n"));
    surfaces += surface(QStringLiteral("b-floor"), QStringLiteral("UndergroundSlab"), {QStringLiteral("b")}, loop(slabOf(basement)), QString(),
                        QStringLiteral("cf"));
    surfaces += surface(QStringLiteral("v-floor"), QStringLiteral("UndergroundSlab"), {QStringLiteral("v")},
                        loop(slabOf(Box{50, 0, 60, 10, 10.66, -10.66})), QString(), QStringLiteral("cf"));
    surfaces += surface(QStringLiteral("p-floor"), QStringLiteral("UndergroundSlab"), {QStringLiteral("p")},
                        QStringLiteral("<RectangularGeometry><Azimuth>0</Azimuth><Tilt>180</Tilt><Width>10</Width><Height>10</Height>"
                                       "</RectangularGeometry>\n"),
                        QString(), QStringLiteral("cf"));
    surfaces += wallsOf(office, "ExteriorWall", QStringLiteral("o"), "c1", "o");
    surfaces += surface(QStringLiteral("o-roof"), QStringLiteral("Roof"), {QStringLiteral("o")}, loop(roofOf(office)));
    surfaces += surface(QStringLiteral("o-floor"), QStringLiteral("InteriorFloor"), {QStringLiteral("o"), QStringLiteral("b")}, loop(slabOf(office)));

    const Box below{100, 0, 120, 30, 1, -1};
    const Box above{100, 0, 120, 30, 9, 0};
    surfaces += wallsOf(below, "UndergroundWall", QStringLiteral("s"), "cw", "s") + wallsOf(above, "ExteriorWall", QStringLiteral("s"), "c1", "a");
    surfaces += surface(QStringLiteral("s-roof"), QStringLiteral("Roof"), {QStringLiteral("s")}, loop(roofOf(above)));
    surfaces += surface(QStringLiteral("s-floor"), QStringLiteral("UndergroundSlab"), {QStringLiteral("s")}, loop(slabOf(below)), QString(),
                        QStringLiteral("cf"));

    const QString rooms = room("b", "Basement", 1200, 12792) + room("v", "Vault", 100, 1066) + room("p", "Pit", 100, 1066)
        + room("o", "Office", 1200, 12000) + room("s", "Shallow", 600, 6000);
    return gbxml(QString(), QString(), rooms, surfaces, tail);
}

// A walk-out basement 20 x 30 ft, its floor at -4.67 ft, on ground falling from grade at 0 along
// its north side to -4.67 ft along its south side: the north wall below grade from -4.67 ft to
// 0; the east and west walls each a triangle below grade, 4.67 ft deep at the north end and none
// at the south, under a triangle above it; the south wall above grade. Its slab on grade has the
// south wall along its edge: a slab of 20 ft of exposed edge.
QString walkOutBasement()
{
    const double d = 4.67;
    const Box b{0, 0, 20, 30, d, -d};
    const QStringList w{QStringLiteral("w")};
    QString surfaces = surface(QStringLiteral("n"), QStringLiteral("UndergroundWall"), w, loop(northWall(b)), QString(), QStringLiteral("cw"));
    surfaces += surface(QStringLiteral("e-below"), QStringLiteral("UndergroundWall"), w, loop({{20, 0, -d}, {20, 30, -d}, {20, 30, 0}}), QString(),
                        QStringLiteral("cw"));
    surfaces += surface(QStringLiteral("e-above"), QStringLiteral("ExteriorWall"), w, loop({{20, 0, -d}, {20, 30, 0}, {20, 0, 0}}));
    surfaces += surface(QStringLiteral("w-below"), QStringLiteral("UndergroundWall"), w, loop({{0, 30, -d}, {0, 0, -d}, {0, 30, 0}}), QString(),
                        QStringLiteral("cw"));
    surfaces += surface(QStringLiteral("w-above"), QStringLiteral("ExteriorWall"), w, loop({{0, 0, -d}, {0, 0, 0}, {0, 30, 0}}));
    surfaces += surface(QStringLiteral("s"), QStringLiteral("ExteriorWall"), w, loop(southWall(b)));
    surfaces += surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), w, loop(slabOf(b)), QString(), QStringLiteral("cf"));
    return gbxml(QString(), QString(), room("w", "Walk-out", 600, 2802), surfaces, withU("cw", 0.16) + withoutU("cf"));
}

// A basement 20 x 30 ft, its floor below grade at -9 ft, on ground falling from grade at 0
// along its north side to -5 ft along its south side: the north wall below grade from -9 ft to 0;
// the east and west walls below grade from -9 ft up to the slope, 9 ft at the north end, 4 ft
// at the south, under a triangle above it; the south wall below grade from -9 to -5 ft under a
// wall above grade to 0.
QString slopedBasement()
{
    const QStringList s{QStringLiteral("s")};
    auto wall = [&](const char* id, const char* type, const Pts& points) {
        return surface(QString::fromLatin1(id), QString::fromLatin1(type), s, loop(points), QString(), QStringLiteral("cw"));
    };
    QString surfaces = wall("n", "UndergroundWall", {{20, 30, -9}, {0, 30, -9}, {0, 30, 0}, {20, 30, 0}});
    surfaces += wall("e-below", "UndergroundWall", {{20, 0, -9}, {20, 30, -9}, {20, 30, 0}, {20, 0, -5}});
    surfaces += wall("e-above", "ExteriorWall", {{20, 0, -5}, {20, 30, 0}, {20, 0, 0}});
    surfaces += wall("s-below", "UndergroundWall", {{0, 0, -9}, {20, 0, -9}, {20, 0, -5}, {0, 0, -5}});
    surfaces += wall("s-above", "ExteriorWall", {{0, 0, -5}, {20, 0, -5}, {20, 0, 0}, {0, 0, 0}});
    surfaces += wall("w-below", "UndergroundWall", {{0, 30, -9}, {0, 0, -9}, {0, 0, -5}, {0, 30, 0}});
    surfaces += wall("w-above", "ExteriorWall", {{0, 0, -5}, {0, 0, 0}, {0, 30, 0}});
    surfaces += surface(QStringLiteral("floor"), QStringLiteral("UndergroundSlab"), s, loop(slabOf(Box{0, 0, 20, 30, 9, -9})), QString(),
                        QStringLiteral("cf"));
    return gbxml(QString(), QString(), room("s", "Sloped", 600, 5400), surfaces, withoutU("cw") + withoutU("cf"));
}

// A basement 20 x 30 ft whose walls reach 9 ft below grade (from -9 ft up to grade at 0), its
// floor below grade sloping from 5 ft below grade along its south side to 9 ft along its north.
QString slopedFloorBasement()
{
    const Box b{0, 0, 20, 30, 9, -9};
    const QString surfaces = wallsOf(b, "UndergroundWall", QStringLiteral("f"), "cw", "b")
        + surface(QStringLiteral("floor"), QStringLiteral("UndergroundSlab"), {QStringLiteral("f")},
                  loop({{0, 0, -5}, {0, 30, -9}, {20, 30, -9}, {20, 0, -5}}), QString(), QStringLiteral("cf"));
    return gbxml(QString(), QString(), room("f", "Basement", 600, 4200), surfaces, withoutU("cw") + withoutU("cf"));
}

// A basement 5 ft deep: its walls as near the 4 ft rows as the 6 ft ones.
QString fiveFootBasement()
{
    const Box b{0, 0, 20, 30, 5, -5};
    const QString surfaces = wallsOf(b, "UndergroundWall", QStringLiteral("f"), "cw", "b")
        + surface(QStringLiteral("floor"), QStringLiteral("UndergroundSlab"), {QStringLiteral("f")}, loop(slabOf(b)), QString(), QStringLiteral("cf"));
    return gbxml(QString(), QString(), room("f", "Basement", 600, 3000), surfaces, withoutU("cw") + withoutU("cf"));
}

// Basements as models draw them: grade at the top of the below-grade walls, the floor under it.
struct GbxmlBasements : GbxmlFixture {
    std::vector<QSqlRecord> childrenOf(const QSqlRecord& parent, const char* tag)
    {
        return ctx.DbLoadData.records(QStringLiteral("SELECT * FROM Nodes WHERE job = 'working' AND Parent = ? AND Tag = ? ORDER BY Node"),
                                      {parent.value(QStringLiteral("Node")), QString::fromLatin1(tag)});
    }
};

// Each below-grade wall takes the catalogue row of the depth it reaches below grade (2, 4, 6 or
// 8 ft: the uninsulated 8 in. poured wall U 0.351, 0.247, 0.195, 0.163), each floor below grade
// the row of its room's depth (4 or 8 ft): of two depths as near the shallower, the 8 ft rows for
// anything deeper; the file's U picks among the rows of that depth. A room whose floor lies below
// grade stands in the basement (Room Location 0), any other on the first floor (1).
TEST_F(GbxmlBasements, EachElementBelowGradeTakesTheRowOfItsDepth)
{
    struct Room {
        const char* name;
        int location;        // Direction: 0 basement, 1 first floor
        std::vector<int> belowGradeWalls;  // the rows its below-grade walls take, in the file's order
        int floor;           // the row its floor takes; 0: it has none
        double floorHeat = 0;  // its floor's heating load (Btuh); 0: not checked
    };
    struct Case {
        const char* name;
        QString file;
        std::vector<Room> rooms;
        const char* line;  // a line of the summary's constructions taken; empty: none checked
    };
    const Case cases[] = {
        // Without U-values: each element the default's row at its depth. The basement's walls
        // reach 10.66 ft below grade, deeper than any row: the 8 ft wall (190, U 0.163; the
        // default 4 ft row 188 has 0.247, 52 % more loss), the rectangle's too, by its height.
        // The floors 10.66 ft below grade: the default 8 ft row (142); the vault's by the file's
        // grade, the top of the basement's walls; the pit's, with no corner to measure, has no
        // depth and keeps the default. The office above stands on the first floor. The shallow
        // basement's walls 1 ft deep: the 2 ft row (187, 0.351); its floor 1 ft below grade: the
        // 4 ft row (133), nearer than the 8 ft.
        {"basements 10.66 ft and 1 ft deep", basements(withoutU("cw") + withoutU("cf")),
         {{"Basement", 0, {190, 190, 190, 190}, 142}, {"Vault", 0, {}, 142}, {"Pit", 0, {}, 142}, {"Office", 1, {}, 0},
          {"Shallow", 0, {187, 187, 187, 187}, 133}},
         "below-grade walls (2 ft below grade): Basement Wall|Poured Concrete 8 in.|Below Grade|NA|NA|None|NA|NA|2 ft"},
        // With U-values: the walls' 0.25 the nearest 8 ft row, 0.163 (35 % off; of any depth,
        // the 4 ft row of 0.247), and in the shallow basement the nearest 2 ft row, the 8 in.
        // block wall (207, 0.296). The floors' 0.05 the nearest 8 ft row, R-10 under the slab in
        // rock (150, 0.048; of any depth the same 4 ft deep, 141, 0.051), which the shallow
        // basement's floor and the pit's, of no depth, take.
        {"basements 10.66 ft and 1 ft deep, with U-values", basements(withU("cw", 0.25) + withU("cf", 0.05)),
         {{"Basement", 0, {190, 190, 190, 190}, 150}, {"Vault", 0, {}, 150}, {"Pit", 0, {}, 141}, {"Office", 1, {}, 0},
          {"Shallow", 0, {207, 207, 207, 207}, 141}},
         "below-grade walls (8 ft below grade) of cw (the file's U = 0.25): Basement Wall|Poured Concrete 8 in.|Below Grade|NA|NA|None|NA|NA|"
         "8 ft (U = 0.163; 35 % from the file's U, more than 25 %: check it with Batch Change)"},
        // Walls 4.67 ft deep, the triangles by their deepest end: of the 4 ft rows the nearest to
        // the file's 0.16, the 8 in. block wall (208, 0.214, 34 % off); of any depth the 8 ft
        // poured wall of 0.163. The slab on grade along the walk-out's south wall stays a slab
        // (the uninsulated slab, 91); the room lies below grade on its north side: the basement.
        {"a walk-out basement 4.67 ft deep", walkOutBasement(), {{"Walk-out", 0, {208, 208, 208}, 91}}, ""},
        // On the slope: the north, east and west walls 9 ft deep, the 8 ft row (190); the south
        // wall 4 ft deep, the 4 ft row (188). The floor lies 9 ft below the room's grade, the top of
        // its highest below-grade walls: the 8 ft row (142; from the south wall's top, 4 ft below
        // it, the 4 ft row).
        {"a basement on a slope", slopedBasement(), {{"Sloped", 0, {190, 190, 188, 190}, 142}}, ""},
        // A floor sloping from 5 to 9 ft below grade lies as deep as its lowest corner: the 8 ft
        // row (142), 2,004 Btuh; taken from its highest corner, 5 ft, it would be the 4 ft row
        // (133), 2,313 Btuh, 15 % more. The walls 9 ft deep: the 8 ft row (190).
        {"a basement whose floor slopes from 5 to 9 ft below grade", slopedFloorBasement(),
         {{"Basement", 0, {190, 190, 190, 190}, 142, 2004}}, ""},
        // 5 ft: between the 4 and 6 ft wall rows, the shallower (188); the floor nearer 4 ft (133).
        {"a basement 5 ft deep", fiveFootBasement(), {{"Basement", 0, {188, 188, 188, 188}, 133}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportOutcome out = importText(c.file);
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const std::vector<QSqlRecord> rooms = itemRows("room");
        ASSERT_EQ(rooms.size(), c.rooms.size());
        for (const Room& expected : c.rooms) {
            SCOPED_TRACE(expected.name);
            const auto found = std::find_if(rooms.begin(), rooms.end(), [&](const QSqlRecord& r) {
                return r.value(QStringLiteral("Name")).toString() == QLatin1String(expected.name);
            });
            ASSERT_NE(found, rooms.end());
            EXPECT_EQ(found->value(QStringLiteral("Direction")).toInt(), expected.location);
            std::vector<int> belowGrade;
            for (const QSqlRecord& wall : childrenOf(*found, "wall")) {
                if (wall.value(QStringLiteral("Construction")).toString().contains(QStringLiteral("Below Grade")))
                    belowGrade.push_back(wall.value(QStringLiteral("Type")).toInt());
            }
            EXPECT_EQ(belowGrade, expected.belowGradeWalls);
            const std::vector<QSqlRecord> floors = childrenOf(*found, "floor");
            ASSERT_EQ(floors.size(), expected.floor > 0 ? 1u : 0u);
            if (!floors.empty()) {
                EXPECT_EQ(floors[0].value(QStringLiteral("Type")).toInt(), expected.floor);
                if (expected.floorHeat > 0) {
                    EXPECT_EQ(floors[0].value(QStringLiteral("HeatLoad")).toDouble(), expected.floorHeat);
                }
            }
        }
        if (*c.line) {
            EXPECT_TRUE(out.summary.assigned.contains(QString::fromUtf8(c.line))) << out.summary.assigned.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// The rows of one depth are chosen by what they are, not by where the catalogue lists them: with
// the 4 ft uninsulated poured wall (188) and the 4 ft uninsulated basement floor in clay (133)
// listed last, the first rows of 4 ft being insulated ones (193, 134) and a 6 ft wall (189)
// coming before any 4 ft one, the basement 5 ft deep still takes the shallower depth, and of it
// the rows most like the defaults: 188 and 133.
TEST_F(GbxmlBasements, TheRowsOfADepthAreChosenWhateverTheCataloguesOrder)
{
    // The program reads the fixture's copy of the reference file read-only; this test reorders it.
    ASSERT_TRUE(ctx.DbCommTables.open(ctx.dbPath(store::DbId::CommTables), false));
    for (const auto& [table, id] : {std::pair{"walls", 188}, std::pair{"floors", 133}}) {
        const QString name = QString::fromLatin1(table);
        ctx.DbCommTables.exec(QStringLiteral("CREATE TEMP TABLE moved AS SELECT * FROM ") + name + QStringLiteral(" WHERE ID = ?"), {id});
        ctx.DbCommTables.exec(QStringLiteral("DELETE FROM ") + name + QStringLiteral(" WHERE ID = ?"), {id});
        ctx.DbCommTables.exec(QStringLiteral("INSERT INTO ") + name + QStringLiteral(" SELECT * FROM moved"));
        ctx.DbCommTables.exec(QStringLiteral("DROP TABLE moved"));
        ASSERT_EQ(ctx.DbCommTables.scalar(QStringLiteral("SELECT ID FROM ") + name + QStringLiteral(" ORDER BY rowid DESC LIMIT 1")).toInt(), id);
    }
    const ImportOutcome out = importText(fiveFootBasement());
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    for (const QSqlRecord& wall : itemRows("wall"))
        EXPECT_EQ(wall.value(QStringLiteral("Type")).toInt(), 188);
    const std::vector<QSqlRecord> floors = itemRows("floor");
    ASSERT_EQ(floors.size(), 1u);
    EXPECT_EQ(floors[0].value(QStringLiteral("Type")).toInt(), 133);
}

}  // namespace
}  // namespace ombrelta::testing
