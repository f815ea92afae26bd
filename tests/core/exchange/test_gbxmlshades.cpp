#include "exchange/GbxmlFixture.h"

#include <QSqlRecord>

#include "calc/rollup/Rollup.h"
#include "editors/openings/WindowEditor.h"
#include "exchange/GbxmlFiles.h"
#include "exchange/GbxmlImport.h"
#include "exchange/Geometry.h"
#include "job/TreeCommand.h"

namespace ombrelta::testing {
namespace {

using exchange::ImportGbxml;
using exchange::ImportOutcome;

// A room 20 x 30 ft and 14 ft high whose south wall (y = 0, facing -y) holds two windows of
// 6 x 4 ft, 3 to 7 ft up: "west" from x 2 to 8, "east" from x 12 to 18.
const Box kRoom{0, 0, 20, 30, 14};

// A level shade over the south wall from x0 to x1 at height z, from the wall out `depth` ft.
Pts shadeOverSouth(double x0, double x1, double z, double depth)
{
    return {{x0, 0, z}, {x0, -depth, z}, {x1, -depth, z}, {x1, 0, z}};
}

// The room's file with the shades given (in feet), written `scale` units per foot.
QString roomWithShades(const std::vector<Pts>& shades, double scale = 1, const QString& units = QString(), bool adjacent = false)
{
    const QStringList room{QStringLiteral("r")};
    const QString windows = opening(QStringLiteral("west"), QStringLiteral("FixedWindow"), {{2, 0, 3}, {8, 0, 3}, {8, 0, 7}, {2, 0, 7}}, scale)
                            + opening(QStringLiteral("east"), QStringLiteral("FixedWindow"), {{12, 0, 3}, {18, 0, 3}, {18, 0, 7}, {12, 0, 7}}, scale);
    QString surfaces = surface(QStringLiteral("s"), QStringLiteral("ExteriorWall"), room, loop(southWall(kRoom), scale), windows)
                       + surface(QStringLiteral("e"), QStringLiteral("ExteriorWall"), room, loop(eastWall(kRoom), scale))
                       + surface(QStringLiteral("n"), QStringLiteral("ExteriorWall"), room, loop(northWall(kRoom), scale))
                       + surface(QStringLiteral("w"), QStringLiteral("ExteriorWall"), room, loop(westWall(kRoom), scale))
                       + surface(QStringLiteral("t"), QStringLiteral("Roof"), room, loop(roofOf(kRoom), scale));
    for (std::size_t i = 0; i < shades.size(); ++i)
        surfaces += surface(QStringLiteral("shade%1").arg(i), QStringLiteral("Shade"), adjacent ? room : QStringList(), loop(shades[i], scale));
    return gbxml(units, QString(), space(QStringLiteral("r"), QStringLiteral("Office"), QStringLiteral("<Area>600</Area><Volume>8400</Volume>")),
                 surfaces);
}

struct GbxmlShades : GbxmlFixture {
    // Imports the text and calculates the job; the job of an earlier import goes without the
    // question, as if saved.
    ImportOutcome import(const QString& text)
    {
        if (imported)
            store::TakeWorkingJobBaseline(ctx, QString());
        ImportOutcome out = ImportGbxml(ctx, writeFile(dir, QStringLiteral("shades.xml"), text));
        if (out.imported) {
            imported = true;
            computeImported();
        }
        return out;
    }
    bool imported = false;

    std::vector<QSqlRecord> windows()
    {
        return ctx.DbLoadData.records(QStringLiteral("SELECT * FROM Nodes WHERE job = 'working' AND Tag = 'window' ORDER BY Node"));
    }
    static double num(const QSqlRecord& row, const char* column) { return row.value(QString::fromLatin1(column)).toDouble(); }
};

// Whichever way a window's box lies against the shades' (far from the origin, below zero, over
// more cells than the grid holds), the grid hands it every shade whose box meets its own.
TEST(GbxmlPlanGrid, AWindowFindsEveryShadeNearIt)
{
    auto square = [](double x0, double y0, double x1, double y1) { return exchange::Polygon{{x0, y0, 8}, {x1, y0, 8}, {x1, y1, 8}, {x0, y1, 8}}; };
    const std::vector<exchange::Polygon> shades{square(0, 0, 5, 5), square(-25, -35, -21, -31), square(1000, 0, 1005, 5),
                                                square(-30000, 100, 30000, 101),  // over too many cells: in every one
                                                square(0, 40, 5, 45)};
    std::vector<const exchange::Polygon*> pointers;
    for (const exchange::Polygon& shade : shades)
        pointers.push_back(&shade);
    const exchange::PlanGrid grid(pointers);
    struct Case {
        const char* name;
        exchange::Polygon window;
        double margin;
        std::vector<int> found;
    };
    const Case cases[] = {
        {"inside one", square(1, 1, 2, 2), 0, {0, 3}},
        {"below zero, by its margin", square(-20.5, -30.5, -20, -30), 1, {1, 3}},
        {"reaching the next cell by its margin", square(0, 39.5, 1, 39.9), 0.2, {3, 4}},
        {"longer than the grid is full", square(-1000, 0, 2000, 1), 0, {0, 2, 3}},
        {"far from all", square(500, 500, 501, 501), 1, {3}},
        {"no polygon", {}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grid.near(c.window, c.margin), c.found);
    }
}

// The overhang each window takes (overwidth, overheight in ft), and how the summary counts the
// shades.
TEST_F(GbxmlShades, AShadeAboveAWindowOfItsWallBecomesItsOverhang)
{
    struct Case {
        const char* name;
        std::vector<Pts> shades;
        double west[2];  // overwidth, overheight
        double east[2];
        const char* counted;  // the summary's line of the shades
        double scale = 1;
        const char* units = "";
        bool adjacent = false;  // the shades name the room as their space
    };
    const char* one = "Shade: 1 imported, 0 left out";
    const char* unused = "Shade: 0 imported, 1 left out (not a load the program takes: 1)";
    const Case cases[] = {
        {"1 ft above, 3 ft out", {shadeOverSouth(1, 9, 8, 3)}, {3, 1}, {0, 0}, one},
        {"naming its space", {shadeOverSouth(1, 9, 8, 3)}, {3, 1}, {0, 0}, one, 1, "", true},
        {"in a metric file", {shadeOverSouth(1, 9, 8, 3)}, {3, 1}, {0, 0}, one, 0.30480006, "lengthUnit=\"Meters\""},
        {"at the window's top", {shadeOverSouth(1, 9, 7, 2.5)}, {2.5, 0}, {0, 0}, one},
        {"6 ft above: the highest taken", {shadeOverSouth(1, 9, 13, 3)}, {3, 6}, {0, 0}, one},
        {"6.2 ft above: too high", {shadeOverSouth(1, 9, 13.2, 3)}, {0, 0}, {0, 0}, unused},
        {"0.008 ft below the window's top, as a model rounds", {shadeOverSouth(1, 9, 6.992, 3)}, {3, 0}, {0, 0}, one},
        {"below the window's top", {shadeOverSouth(1, 9, 6.5, 3)}, {0, 0}, {0, 0}, unused},
        {"on the north wall over the same stretch", {{{1, 30, 8}, {9, 30, 8}, {9, 33, 8}, {1, 33, 8}}}, {0, 0}, {0, 0}, unused},
        {"beside both windows", {shadeOverSouth(8.5, 11.5, 8, 3)}, {0, 0}, {0, 0}, unused},
        {"meeting a window's side only", {shadeOverSouth(8, 12, 8, 3)}, {0, 0}, {0, 0}, unused},
        {"half over a window", {shadeOverSouth(5, 11, 8, 3)}, {3, 1}, {0, 0}, one},
        {"over both windows", {shadeOverSouth(1, 19, 8, 3)}, {3, 1}, {3, 1}, one},
        {"the nearest of two wins",
         {shadeOverSouth(11, 19, 8.5, 2), shadeOverSouth(1, 19, 10, 5)},
         {5, 3},
         {2, 1.5},
         "Shade: 2 imported, 0 left out"},
        {"the nearest of two wins, listed second",
         {shadeOverSouth(1, 19, 10, 5), shadeOverSouth(11, 19, 8.5, 2)},
         {5, 3},
         {2, 1.5},
         "Shade: 2 imported, 0 left out"},
        {"0.9 ft off the wall, out to 4 ft", {{{1, -0.9, 8}, {1, -4, 8}, {9, -4, 8}, {9, -0.9, 8}}}, {4, 1}, {0, 0}, one},
        {"1.5 ft off the wall", {{{1, -1.5, 8}, {1, -4, 8}, {9, -4, 8}, {9, -1.5, 8}}}, {0, 0}, {0, 0}, unused},
        {"from inside the wall's thickness", {{{1, 0.5, 8}, {1, -3, 8}, {9, -3, 8}, {9, 0.5, 8}}}, {3, 1}, {0, 0}, one},
        // An eave drawn from 2 ft inside the wall to 3 ft out: its part in front of the wall's
        // plane reaches 3 ft out, 1 ft above the window's top.
        {"an eave drawn 2 ft through the wall, 3 ft out", {{{1, 2, 8}, {1, -3, 8}, {9, -3, 8}, {9, 2, 8}}}, {3, 1}, {0, 0}, one},
        // A floor plate running the room's whole depth and 2.5 ft out over both windows.
        {"a floor plate drawn through the wall", {{{1, 30, 8}, {1, -2.5, 8}, {19, -2.5, 8}, {19, 30, 8}}}, {2.5, 1}, {2.5, 1}, one},
        // Over both windows only behind the wall; in front of it, a balcony beside them.
        {"a floor plate out only beside the windows",
         {{{1, 10, 8}, {19, 10, 8}, {19, 0, 8}, {11.5, 0, 8}, {11.5, -3, 8}, {8.5, -3, 8}, {8.5, 0, 8}, {1, 0, 8}}},
         {0, 0},
         {0, 0},
         unused},
        {"a shelf inside the room", {{{1, 0, 8}, {1, 3, 8}, {9, 3, 8}, {9, 0, 8}}}, {0, 0}, {0, 0}, unused},
        {"a ledge within the wall's thickness", {{{1, 0, 8}, {1, 0.8, 8}, {9, 0.8, 8}, {9, 0, 8}}}, {0, 0}, {0, 0}, unused},
        {"an awning sloping down and out", {{{1, 0, 9}, {1, -2, 8}, {9, -2, 8}, {9, 0, 9}}}, {2, 1}, {0, 0}, one},
        {"rising gently out", {{{1, 0, 8}, {1, -3, 9}, {9, -3, 9}, {9, 0, 8}}}, {3, 1}, {0, 0}, one},
        {"a screen rising steeply from the wall", {{{1, 0, 8}, {1, -1, 10.75}, {9, -1, 10.75}, {9, 0, 8}}}, {0, 0}, {0, 0}, unused},
        {"a fin beside a window", {{{8.5, 0, 3}, {8.5, -2, 3}, {8.5, -2, 8}, {8.5, 0, 8}}}, {0, 0}, {0, 0}, unused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportOutcome out = import(roomWithShades(c.shades, c.scale, QString::fromLatin1(c.units), c.adjacent));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const auto rows = windows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(num(rows[0], "overwidth"), c.west[0]);
        EXPECT_EQ(num(rows[0], "overheight"), c.west[1]);
        EXPECT_EQ(num(rows[1], "overwidth"), c.east[0]);
        EXPECT_EQ(num(rows[1], "overheight"), c.east[1]);
        for (const QSqlRecord& row : rows)
            EXPECT_EQ(num(row, "dooverhang"), 1);
        EXPECT_TRUE(out.summary.kinds.contains(QString::fromLatin1(c.counted))) << out.summary.kinds.join(QLatin1Char('\n')).toStdString();
    }
}

// The cooling gain of a window under an imported overhang is the one the window editor works out
// when the designer types that overhang, and it is less than the same window's without one.
TEST_F(GbxmlShades, TheOverhangShadesAsOneTypedIntoTheWindowEditor)
{
    const ImportOutcome out = import(roomWithShades({shadeOverSouth(1, 9, 8, 3)}));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const auto imported = windows();
    ASSERT_EQ(imported.size(), 2u);

    editors::openings::WindowEditor window(ctx);
    window.Form_Load();
    shell.onNodeClick = [&](const QString& key) {
        if (tree().item(key).tag == QLatin1String("window")) {
            store::FlagGuard busy(ctx.EditorBusyFlag);
            window.LoadNode(key);
        }
    };
    tree().select(QStringLiteral("n%1").arg(imported[0].value(QStringLiteral("Parent")).toInt()));
    ASSERT_TRUE(store::AddWindow(ctx));
    window.dd_Selected(imported[0].value(QStringLiteral("Type")).toString(), imported[0].value(QStringLiteral("Construction")).toString(), 0);
    window.fpDS3_Change(0, QStringLiteral("6"));
    window.fpDS3_Change(1, QStringLiteral("4"));
    window.fpDS3_Change(2, QStringLiteral("3"));
    window.fpDS3_Change(3, QStringLiteral("1"));
    ASSERT_TRUE(calc::rollup::RollUpAllSystems(ctx)) << ui.lastText().toStdString();

    const auto all = windows();
    ASSERT_EQ(all.size(), 3u);
    const QSqlRecord& shaded = all[0];
    const QSqlRecord& open = all[1];
    const QSqlRecord& typed = all[2];
    for (const char* column : {"overwidth", "overheight", "dooverhang", "HeatLoad", "CoolLoadSens"})
        EXPECT_EQ(shaded.value(QString::fromLatin1(column)).toString(), typed.value(QString::fromLatin1(column)).toString()) << column;
    EXPECT_LT(num(shaded, "CoolLoadSens"), num(open, "CoolLoadSens"));
}

// An overhang is a length the job keeps: one deeper than any building is refused with its shade's
// line, as any other size beyond a building's.
TEST_F(GbxmlShades, AShadeDeeperThanAnyBuildingIsRefused)
{
    const ImportOutcome out = import(roomWithShades({shadeOverSouth(1, 9, 8, 20000)}));
    EXPECT_FALSE(out.imported);
    EXPECT_TRUE(out.message.contains(QStringLiteral("the shade \"shade0\" is 20000 ft deep"))) << out.message.toStdString();
}

}  // namespace
}  // namespace ombrelta::testing
