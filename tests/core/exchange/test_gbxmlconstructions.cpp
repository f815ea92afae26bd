#include "exchange/GbxmlFixture.h"

#include <optional>
#include <tuple>
#include <vector>

#include <QSqlRecord>

#include "calc/rollup/Rollup.h"
#include "exchange/GbxmlFiles.h"
#include "exchange/GbxmlImport.h"
#include "job/Jobs.h"

namespace ombrelta::testing {
namespace {

using exchange::ImportOutcome;

// Which delivered construction an imported element takes from the U-value (or slab edge loss)
// its file gives, and what the job then computes with it.
struct GbxmlConstructions : GbxmlFixture {
    // The element of the case: the one item of its kind, or of walls the south one (the file's
    // anchor wall stands west).
    std::optional<QSqlRecord> itemOf(const char* tag)
    {
        for (const QSqlRecord& r : itemRows(tag))
            if (QLatin1String(tag) != QLatin1String("wall") || r.value(QStringLiteral("Direction")).toInt() == 4)
                return r;
        return std::nullopt;
    }
    // The summary's line of the elements carrying the file's construction `ref`.
    static QString lineOf(const ImportOutcome& out, const QString& ref)
    {
        for (const QString& line : out.summary.assigned)
            if (line.contains(QStringLiteral(" of ") + ref + QStringLiteral(" (the file's ")))
                return line;
        return {};
    }

    // A room of 20 x 30 x 9 ft with its west wall (construction c1) and the case's surface,
    // next to an unconditioned garage; `tail` holds the case's construction, cx, which the
    // surface carries, or where it has openings they do (and the surface c1).
    static QString fileOf(const QString& type, const QStringList& spaces, const Pts& polygon, const QString& openings, const QString& tail)
    {
        const Box b;
        const QString rooms = space(QStringLiteral("r"), QStringLiteral("Room"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"))
            + space(QStringLiteral("g"), QStringLiteral("Garage"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"),
                    QStringLiteral(" conditionType=\"Unconditioned\""));
        const QString anchor = surface(QStringLiteral("anchor"), QStringLiteral("ExteriorWall"), {QStringLiteral("r")}, loop(westWall(b)));
        return gbxml(QString(), QString(), rooms,
                     anchor + surface(QStringLiteral("s"), type, spaces, loop(polygon), openings, openings.isEmpty() ? QStringLiteral("cx") : QStringLiteral("c1")),
                     tail);
    }
};

QString uOf(const char* element, double u)
{
    return QStringLiteral("<%1 id=\"cx\"><U-value unit=\"BtuPerHourSquareFtF\">%2</U-value></%1>\n").arg(QString::fromLatin1(element)).arg(u);
}

// Each element takes, of every delivered row that can stand where it stands, the one whose
// U-value lies nearest the file's; the summary shows both and marks a row more than 25 % off.
TEST_F(GbxmlConstructions, EachElementTakesTheRowOfItsOwnKindNearestTheFilesU)
{
    const Box b;
    const QStringList room{QStringLiteral("r")};
    const QStringList toGarage{QStringLiteral("r"), QStringLiteral("g")};
    const Pts doorAt{{2, 0, 0}, {5, 0, 0}, {5, 0, 7}, {2, 0, 7}};
    const Pts windowAt{{8, 0, 3}, {14, 0, 3}, {14, 0, 7}, {8, 0, 7}};
    const QString door = QStringLiteral("<Opening id=\"d\" openingType=\"NonSlidingDoor\" constructionIdRef=\"cx\">") + loop(doorAt)
        + QStringLiteral("</Opening>\n");
    const QString operable = QStringLiteral("<Opening id=\"w\" openingType=\"OperableWindow\" windowTypeIdRef=\"cx\">") + loop(windowAt)
        + QStringLiteral("</Opening>\n");
    const QString fixed = QStringLiteral("<Opening id=\"w\" openingType=\"FixedWindow\" windowTypeIdRef=\"cx\">") + loop(windowAt)
        + QStringLiteral("</Opening>\n");
    struct Case {
        const char* what;
        const char* type;
        QStringList spaces;
        Pts polygon;
        QString openings;
        QString construction;
        const char* tag;  // the item that carries it
        int taken;        // the delivered row it takes
        bool far;         // the row lies more than 25 % from the file's U
    };
    const Case cases[] = {
        // A metal door of 0.652: the wood doors of 0.476 (27 % off, the nearest there is), not the
        // default's polyurethane core of 0.199; of the three as near, the first.
        {"metal door", "ExteriorWall", room, southWall(b), door, uOf("Construction", 0.652), "door", 7, true},
        // A door of 0.199: of the polyurethane core doors of exactly 0.199, dark and medium, the
        // default's colour (medium), though the dark one comes first.
        {"door of the default's U", "ExteriorWall", room, southWall(b), door, uOf("Construction", 0.199), "door", 20, false},
        // An uninsulated metal-frame wall of 0.573: the 12 in. poured concrete wall of 0.552,
        // though the default is a metal-frame wall (whose highest U is 0.138).
        {"uninsulated wall", "ExteriorWall", room, southWall(b), QString(), uOf("Construction", 0.573), "wall", 182, false},
        // 0.107: a wood-frame wall with R-5 boards (the first) and a metal-frame wall of 6 in.
        // studs with R-21 tie; the metal frame shares the default's first three levels (Metal
        // Frame, NA, NA), the wood frame none.
        {"wall between two rows", "ExteriorWall", room, southWall(b), QString(), uOf("Construction", 0.107), "wall", 121, false},
        // Above grade, 0.351 is the 8 in. block wall with insulated cores (0.36), never the
        // uninsulated poured concrete basement wall of exactly 0.351, which stands below grade.
        {"wall of a basement wall's U", "ExteriorWall", room, southWall(b), QString(), uOf("Construction", 0.351), "wall", 138, false},
        // Below grade, the wall 9 ft deep takes an 8 ft row: of 0.5, the uninsulated 8 in. poured
        // concrete basement wall (0.163, 67 % off, the highest 8 ft deep), never the above-grade
        // block basement wall of 0.51.
        {"underground wall", "UndergroundWall", room, southWall(b), QString(), uOf("Construction", 0.5), "wall", 190, true},
        // A raised floor of 0.16 is over open space: uninsulated with carpet, 0.183; the vented
        // crawlspace's 0.16 is not one of its kind.
        {"raised floor", "RaisedFloor", room, slabOf(b), QString(), uOf("Construction", 0.16), "floor", 1, false},
        // 0.05: 4 ft below grade, R-10 under the slab, in rock (0.051).
        {"basement floor", "UndergroundSlab", room, slabOf(b), QString(), uOf("Construction", 0.05), "floor", 141, false},
        // A partition wall of 0.3 may be any above-grade wall: 12 in. block with insulated cores, 0.301.
        {"partition wall", "InteriorWall", toGarage, southWall(b), QString(), uOf("Construction", 0.3), "wall", 155, false},
        // A partition floor of 0.3 is over unconditioned space: over open space with tile, 0.3.
        {"partition floor", "InteriorFloor", toGarage, slabOf(b), QString(), uOf("Construction", 0.3), "floor", 3, false},
        // 0.031: R-30 batts over a vented crawlspace (0.032), never the basement floor of
        // exactly 0.031 (R-10 under the slab, 8 ft below grade).
        {"partition floor of a basement floor's U", "InteriorFloor", toGarage, slabOf(b), QString(), uOf("Construction", 0.031), "floor", 28, false},
        // 0.6: the highest floor over unconditioned space, open with tile (0.3, 50 % off), never a
        // slab on grade, whose loss per foot of edge (0.747 with R-15 at its edge) lies nearer.
        {"partition floor of a slab's F", "InteriorFloor", toGarage, slabOf(b), QString(), uOf("Construction", 0.6), "floor", 3, true},
        // An operable window of 0.608: the operable low-E window of exactly 0.608, not a fixed
        // one of 0.622; a fixed window of the same U takes a fixed one (clear, 2 panes,
        // aluminium with a thermal break, 0.622; the tinted one as near comes later).
        {"operable window", "ExteriorWall", room, southWall(b), operable, uOf("WindowType", 0.608), "window", 160, false},
        {"fixed window", "ExteriorWall", room, southWall(b), fixed, uOf("WindowType", 0.608), "window", 28, false},
        // A roof of 0.034: a roof of exactly 0.034 (R-30 under a vented attic), not a roof deck of 0.035.
        {"roof", "Roof", room, roofOf(b), QString(), uOf("Construction", 0.034), "ceiling", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportOutcome out = importText(fileOf(QString::fromLatin1(c.type), c.spaces, c.polygon, c.openings, c.construction));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const std::optional<QSqlRecord> item = itemOf(c.tag);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->value(QStringLiteral("Type")).toInt(), c.taken);
        const QString line = lineOf(out, QStringLiteral("cx"));
        EXPECT_TRUE(line.contains(item->value(QStringLiteral("Construction")).toString() + QStringLiteral(" (U = "))) << line.toStdString();
        EXPECT_EQ(line.contains(QStringLiteral("more than 25 %: check it with Batch Change")), c.far) << line.toStdString();
    }
}

// A skylight's U comes from the catalogue row of its levels and its own curb size, which its
// area and curb height give (a new skylight's curb is 4 in. high): it takes, of the rows of that
// curb, the one whose U lies nearest the file's, so that the job computes with the U the summary
// shows beside it; a row of another curb, however near its U, would give the job another U.
TEST_F(GbxmlConstructions, ASkylightTakesTheRowNearestTheFilesUOnItsOwnCurb)
{
    const Box b;
    struct Case {
        const char* what;
        double width;  // ft
        double depth;
        const char* construction;  // none: the file gives no U
        int taken;
        double u;  // the row's U, which the job computes with
    };
    const Case cases[] = {
        // 16 ft², curb "Ratio 0.25": of 0.55, the clear wood-framed skylight on an insulated curb
        // (0.56; the dome of 0.56 as near shares fewer first levels with the default), never the
        // low-E one of 0.551, whose row is of curb "Ratio 1.50" (on this curb it is 0.389).
        {"16 ft²", 4, 4, "0.55", 103, 0.56},
        // 6 ft² is counted as 8 ft², curb "Ratio 0.50": the low-E aluminium one of 0.552.
        {"6 ft²", 2, 3, "0.55", 122, 0.552},
        // 4 ft², curb "Ratio 0.75", whose lowest U is 0.454 (17 % from 0.389).
        {"4 ft² of the low-E row's U on another curb", 2, 2, "0.389", 159, 0.454},
        // No U in the file: the default's levels on the skylight's own curb.
        {"4 ft² without a U", 2, 2, nullptr, 57, 1.539},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pts at{{8, 13, 9}, {8 + c.width, 13, 9}, {8 + c.width, 13 + c.depth, 9}, {8, 13 + c.depth, 9}};
        const QString sky = QStringLiteral("<Opening id=\"k\" openingType=\"FixedSkylight\" windowTypeIdRef=\"cx\">") + loop(at)
            + QStringLiteral("</Opening>\n");
        const QString construction = c.construction ? uOf("WindowType", QString::fromLatin1(c.construction).toDouble())
                                                    : QStringLiteral("<WindowType id=\"cx\"><Name>Skylight</Name></WindowType>\n");
        const ImportOutcome out = importText(fileOf(QStringLiteral("Roof"), {QStringLiteral("r")}, roofOf(b), sky, construction));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const std::optional<QSqlRecord> skylight = itemOf("skylight");
        ASSERT_TRUE(skylight);
        EXPECT_EQ(skylight->value(QStringLiteral("Type")).toInt(), c.taken);
        EXPECT_DOUBLE_EQ(skylight->value(QStringLiteral("HTGuValue")).toDouble(), c.u);
        if (c.construction) {
            const QString line = lineOf(out, QStringLiteral("cx"));
            EXPECT_TRUE(line.contains(skylight->value(QStringLiteral("Construction")).toString() + QStringLiteral(" (U = ")
                                      + QString::number(c.u) + QLatin1Char(')')))
                << line.toStdString();
        }
    }

    // Two skylights of one construction on curbs of two sizes: each takes the row of its own,
    // and the summary has a line for each.
    QString both;
    for (const auto& [x, width, depth] : {std::tuple{2.0, 4.0, 4.0}, std::tuple{12.0, 2.0, 3.0}}) {
        const Pts at{{x, 13, 9}, {x + width, 13, 9}, {x + width, 13 + depth, 9}, {x, 13 + depth, 9}};
        both += QStringLiteral("<Opening id=\"k%1\" openingType=\"FixedSkylight\" windowTypeIdRef=\"cx\">").arg(x) + loop(at)
            + QStringLiteral("</Opening>\n");
    }
    const ImportOutcome out = importText(fileOf(QStringLiteral("Roof"), {QStringLiteral("r")}, roofOf(b), both, uOf("WindowType", 0.55)));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    std::vector<int> taken;
    for (const QSqlRecord& r : itemRows("skylight"))
        taken.push_back(r.value(QStringLiteral("Type")).toInt());
    EXPECT_EQ(taken, (std::vector<int>{103, 122}));
    int lines = 0;
    for (const QString& line : out.summary.assigned)
        lines += line.contains(QStringLiteral(" of cx (the file's U = 0.55)")) ? 1 : 0;
    EXPECT_EQ(lines, 2) << out.summary.Text().toStdString();
}

// An underground wall is a below-grade wall in the job: it loses heat, and gains no sun, even
// where its U lies nearer an above-grade basement wall's; an exterior wall gains the sun even
// where its U is a below-grade wall's.
TEST_F(GbxmlConstructions, AnUndergroundWallGainsNoSun)
{
    const Box b;
    struct Case {
        const char* type;
        double u;
        bool sunlit;
    };
    // The same wall above grade gains the sun, to show that the row makes the difference.
    for (const Case& c : {Case{"UndergroundWall", 0.5, false}, Case{"ExteriorWall", 0.5, true}, Case{"ExteriorWall", 0.351, true}}) {
        SCOPED_TRACE(QStringLiteral("%1 of %2").arg(QString::fromLatin1(c.type)).arg(c.u).toStdString());
        const ImportOutcome out = importText(fileOf(QString::fromLatin1(c.type), {QStringLiteral("r")}, southWall(b), QString(),
                                                    uOf("Construction", c.u)));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const std::optional<QSqlRecord> wall = itemOf("wall");
        ASSERT_TRUE(wall);
        EXPECT_GT(wall->value(QStringLiteral("HeatLoad")).toDouble(), 0);
        EXPECT_EQ(wall->value(QStringLiteral("CoolLoadSens")).toDouble() > 0, c.sunlit);
    }
}

// A slab on grade loses its heat by its exposed edge: a U per ft² does not give that loss, and the
// slab keeps the uninsulated slab, its loss that of a slab the file gives no value for; only an
// edge loss the file gives (per foot, or per meter) picks the slab of the nearest F-value.
TEST_F(GbxmlConstructions, ASlabOnGradeGoesByItsEdgeNeverByAU)
{
    const Box b;
    const auto slabFile = [&](const QString& construction) {
        return fileOf(QStringLiteral("SlabOnGrade"), {QStringLiteral("r")}, slabOf(b), QString(), construction);
    };
    const auto slabLoss = [&](const QString& f, const char* unit) {
        return QStringLiteral("<Construction id=\"cx\"><U-value unit=\"BtuPerHourSquareFtF\">0.1</U-value><LoadCalcInputParameters>"
                              "<FloorSlabHeatLossCoefficient floorSlabPerimeterHeatLossCoefficientUnitTypeEnum=\"%1\">%2"
                              "</FloorSlabHeatLossCoefficient></LoadCalcInputParameters></Construction>\n")
            .arg(QString::fromLatin1(unit), f);
    };
    struct Case {
        const char* what;
        QString construction;
        int taken;
        const char* line;  // what the summary says beside the row taken
    };
    const Case cases[] = {
        // No value at all: the default, the uninsulated slab on clay or silt (F = 1.07).
        {"none", QStringLiteral("<Construction id=\"cx\"><Name>Slab</Name></Construction>\n"), 91, ""},
        // A U of 0.1 per ft²: still the uninsulated slab, and the line says why.
        {"U", uOf("Construction", 0.1), 91,
         " (F = 1.07 per ft of exposed edge, the program's slab kept: a slab loses heat by its edge, which a U per ft² does not give)"},
        // 0.85 Btuh per ft of edge: R-5 vertical edge insulation 4 ft deep (0.854).
        {"F per foot", slabLoss(QStringLiteral("0.85"), "btuPerHourDegreeFPerLinearFoot"), 95, " (F = 0.854)"},
        // 0.5 W per m and K is 0.289 Btuh per ft and °F: below every slab of the table; the
        // lowest, R-15 4 ft deep (0.747), is 159 % from it.
        {"F per meter", slabLoss(QStringLiteral("0.5"), "wattDegreeCPerLinearMeter"), 97,
         " (F = 0.747; 159 % from the file's F, more than 25 %: check it with Batch Change)"},
    };
    double defaultLoss = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportOutcome out = importText(slabFile(c.construction));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const std::optional<QSqlRecord> slab = itemOf("floor");
        ASSERT_TRUE(slab);
        EXPECT_EQ(slab->value(QStringLiteral("slab")).toInt(), 1);
        EXPECT_EQ(slab->value(QStringLiteral("Type")).toInt(), c.taken);
        // Its exposed edge is the 30 ft under the west wall.
        EXPECT_EQ(slab->value(QStringLiteral("Length")).toDouble(), 30);
        const double loss = slab->value(QStringLiteral("HeatLoad")).toDouble();
        if (c.taken == 91) {
            if (defaultLoss == 0)
                defaultLoss = loss;
            EXPECT_EQ(loss, defaultLoss);
        } else {
            EXPECT_LT(loss, defaultLoss);
        }
        if (*c.line) {
            const QString line = lineOf(out, QStringLiteral("cx"));
            EXPECT_TRUE(line.endsWith(QString::fromUtf8(c.line))) << line.toStdString();
        }
    }
    EXPECT_GT(defaultLoss, 0);
}

}  // namespace
}  // namespace ombrelta::testing
