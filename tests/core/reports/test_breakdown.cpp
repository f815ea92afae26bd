#include "reports/ReportFixture.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "calc/elements/CalcState.h"
#include "calc/elements/DesignConditions.h"

using namespace ombrelta::reports;
using ombrelta::testing::ReportFixture;

namespace {

// Room Office holds, in stored order, a floor "C slab", a wall "A wall" (prefix N) with a 3 x 4
// window, and a ceiling "b roof"; Store stands alone. The system's infiltration item is never
// listed.
struct BreakdownFixture : ReportFixture {
    void SetUp() override
    {
        ReportFixture::SetUp();
        addNodes(R"(
            Node; Parent; Tag;     Name;         nameprefix; Width; Height; Length; slab; netarea; HTGuValue; UValue; isNFRC; NFRCuvalue; HeatLoad; CoolLoadSens; CoolLoadLat; Construction
            1;    0;      system;  Main;         \N;         \N;    \N;     \N;     \N;   \N;      \N;        \N;     \N;     \N;         700;      1707;         \N;          \N
            2;    1;      inf;     Infiltration; \N;         \N;    \N;     \N;     \N;   \N;      \N;        \N;     \N;     \N;         \N;       \N;           \N;          \N
            10;   1;      room;    Office;       \N;         20;    10;     30;     \N;   \N;      \N;        \N;     \N;     \N;         \N;       300;          100;         \N
            11;   10;     floor;   C slab;       \N;         \N;    \N;     80;     1;    \N;      0.5;       \N;     \N;     \N;         2400;     0;            \N;          Slab|R-10
            12;   10;     wall;    A wall;       N;          \N;    \N;     \N;     \N;   88;      0.0833;    0.09;   \N;     \N;         440;      176;          \N;          Frame|R-13
            13;   12;     window;  Front;        \N;         3;     4;      \N;     \N;   \N;      0.35;      0.4;    1;      0.3;        252;      500;          \N;          Double|Clear
            14;   10;     ceiling; b roof;       \N;         \N;    \N;     \N;     \N;   0;       \N;        0.03;   \N;     \N;         \N;       \N;           \N;          \N
            20;   1;      room;    Store;        \N;         10;    10;     10;     \N;   \N;      \N;        \N;     \N;     \N;         \N;       \N;           \N;          \N
        )");
    }
};

}  // namespace

TEST_F(BreakdownFixture, RoomAloneGrowsTheDetailToOneRow)
{
    const Sheet s = arBreakDowns(*newRun(), QStringLiteral("20"));
    EXPECT_EQ(cell(s, "Label4"), QStringLiteral("Store Breakdown"));
    ASSERT_EQ(rowCaptions(s).size(), 1u);
    EXPECT_EQ(s.detail.height, 1980);
    EXPECT_EQ(rowTops(s), std::vector<int>{1140});
}

// Without a job tree (no main window) the rows stand in item-number order, the order a job
// opens its items in.
TEST_F(BreakdownFixture, RowsInItemOrderWithTheirCells)
{
    const Sheet s = arBreakDowns(*newRun(), QStringLiteral("n10"));
    const std::vector<QStringList> rows = rowCaptions(s);
    // name, U-value, area, heating HTM, cooling HTM, heat, sens, lat, total; construction
    const std::vector<QStringList> expected = {
        texts({"Office", "", "", "", "", "", "300", "100", "400", ""}),
        texts({"    C slab", "", "80", "30", "0", "2400", "0", "", "0", "Slab|R-10"}),
        texts({"    N A wall", "0.09", "88", "4.998", "2", "440", "176", "", "176", "Frame|R-13"}),
        texts({"        Front", "0.35", "12", "21", "41.67", "252", "500", "", "500", "Double|Clear"}),
        texts({"    b roof", "0.03", "", "", "", "", "", "", "0", ""}),
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i], expected[i]);
    }
    EXPECT_EQ(rowTops(s), (std::vector<int>{1140, 1680, 2220, 2760, 3300}));
    EXPECT_EQ(s.detail.height, 3840 + 270 + 30);
}

// A designer checks a line by hand: the heating HTM shown (3 decimals) and the cooling HTM
// shown (2 decimals) times the area shown give the loads shown, within what the rounding of the
// multiplier leaves. At an HTD of 63.2 degrees F: a window whose lookup stored the whole-degree
// figure (0.30 x 63), a door whose load is taken over its area to 1 decimal, a slab whose load
// follows its looked-up multiplier (0.857 x 63), and two walls of one construction, 400 and 2,000
// sq ft, whose lines print the same multipliers (5.26456 and 3.085 per sq ft) although the larger
// one's loads would need a fourth decimal to multiply out exactly.
TEST_F(BreakdownFixture, EveryLineMultipliesOutToItsLoads)
{
    ctx.Customer.outdoorWinter = 6.8;
    addNodes(R"(
        Node; Parent; Tag;    Name;      Width; Height; Length; slab; netarea; HTGuValue; UValue; HTGHTM; HeatLoad; CoolLoadSens
        30;   20;     wall;   Long wall; \N;    \N;     40;     \N;   400;     0.0833;    0.0833; \N;     2106;     1234
        36;   20;     wall;   Tall wall; \N;    \N;     200;    \N;   2000;    0.0833;    0.0833; \N;     10529;    6170
        31;   30;     window; Glass;     3;     4;      \N;     \N;   \N;      0.3;       0.3;    18.9;   228;      500
        32;   30;     door;   Entry;     3;     6.75;   \N;     \N;   \N;      0.4;       0.4;    \N;     513;      70
        33;   20;     floor;  Slab;      \N;    \N;     70;     1;    \N;      0.857;     0.857;  53.991; 3779;     0
    )");
    // A rated skylight on its curb: rating 0.5, the U-value its load is taken with 0.565.
    addNodes(R"(
        Node; Parent; Tag;      Name; Width; Height; isNFRC; NFRCuvalue; HTGuValue; UValue; HeatLoad; CoolLoadSens
        34;   20;     ceiling;  Roof; 10;    10;     \N;     \N;         \N;        \N;     \N;       \N
        35;   34;     skylight; Dome; 4;     4;      1;      0.5;        0.565;     0.565;  571;      600
    )");
    const Sheet s = arBreakDowns(*newRun(), QStringLiteral("20"));
    std::map<QString, QStringList> line;
    for (const QStringList& row : rowCaptions(s))
        line[row[0].trimmed()] = row;
    // area, heating HTM, cooling HTM
    const std::map<QString, QStringList> shown = {
        {QStringLiteral("Long wall"), texts({"400", "5.265", "3.09"})},
        {QStringLiteral("Tall wall"), texts({"2000", "5.265", "3.09"})},
        {QStringLiteral("Glass"), texts({"12", "18.96", "41.67"})},
        {QStringLiteral("Entry"), texts({"20.3", "25.28", "3.45"})},
        {QStringLiteral("Slab"), texts({"70", "53.991", "0"})},
        {QStringLiteral("Dome"), texts({"16", "35.708", "37.5"})},
    };
    for (const auto& [name, cells] : shown) {
        SCOPED_TRACE(name.toStdString());
        const QStringList& row = line[name];
        ASSERT_GE(row.size(), 7);
        EXPECT_EQ(row.mid(2, 3), cells);
        const double area = row[2].toDouble();
        EXPECT_NEAR(row[3].toDouble() * area, row[5].toDouble(), 0.0005 * area + 0.5);
        EXPECT_NEAR(row[4].toDouble() * area, row[6].toDouble(), 0.005 * area + 0.5);
        // The U-value shown times the HTD gives the heating HTM shown (a slab's is per ft of
        // its edge, from its charts).
        if (name != QStringLiteral("Slab")) {
            EXPECT_NEAR(row[1].toDouble() * 63.2, row[3].toDouble(), 0.0005);
        }
    }
}

TEST_F(BreakdownFixture, ConstructionIsNamedAsItsEditorNamesIt)
{
    // Reference rows 1 of the delivered tables, chosen by type or by catalogue number; the
    // second line of a row holds the construction.
    addNodes(R"(
        Node; Parent; Tag;      Name;   Type; DDIndex; isNFRC; Construction
        30;   20;     wall;     W num;  1;    1;       \N;     1|1
        31;   20;     wall;     W type; 1;    0;       \N;     Wood Frame|NA|NA|2x4 Studs 16 in. o.c.|None|None|NA|Wood Siding|NA
        32;   30;     window;   Glass;  1;    1;       0;      1|A|Aluminum|Flat
        33;   30;     door;     Entry;  1;    1;       \N;     1|A|Dark
        34;   20;     ceiling;  Top;    \N;   \N;      \N;     Old|Path
        35;   34;     skylight; Dome;   \N;   \N;      1;      \N
    )");
    const Sheet s = arBreakDowns(*newRun(), QStringLiteral("20"));
    std::map<QString, QString> construction;
    for (const QStringList& row : rowCaptions(s))
        construction[row[0].trimmed()] = row.back();
    const QString wall = QStringLiteral("1 1 - Wood Frame, Cavity: None, Board: None, Exterior: Wood Siding, Depth: NA");
    EXPECT_EQ(construction[QStringLiteral("W num")], wall);
    EXPECT_EQ(construction[QStringLiteral("W type")], wall);
    EXPECT_EQ(construction[QStringLiteral("Glass")], QStringLiteral("1A - Fixed, Flat, Clear, 1 Pane, Aluminum"));
    EXPECT_EQ(construction[QStringLiteral("Entry")], QStringLiteral("Wood, Hollow Core Flush, 1-3/8 in."));
    EXPECT_EQ(construction[QStringLiteral("Top")], QStringLiteral("Old|Path"));  // no reference row: as stored
    EXPECT_EQ(construction[QStringLiteral("Dome")], QStringLiteral("NFRC Rated Fenestration"));

    // The construction line ends where the page's content does.
    for (const ReportLabel& l : s.detail.labels)
        EXPECT_LE(l.left + l.width, kContentRight) << qPrintable(l.caption);
}

TEST_F(BreakdownFixture, SystemListsEverythingButItsAirItems)
{
    const Sheet s = arBreakDowns(*newRun(), QStringLiteral("1"));
    const std::vector<QStringList> rows = rowCaptions(s);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0][0], QStringLiteral("Main"));
    EXPECT_EQ(rows[0][5], QStringLiteral("700"));
    EXPECT_EQ(rows[6][0], QStringLiteral("    Store"));
}

TEST_F(BreakdownFixture, WinterTemperaturesTheWrongWayRoundAreToldOncePerRun)
{
    ctx.Customer.indoorWinter = ctx.Customer.outdoorWinter - 1;
    auto run = newRun();
    ombrelta::calc::elements::CommandScope once(ctx, run->calcState());
    arBreakDowns(*run, QStringLiteral("10"));
    arBreakDowns(*run, QStringLiteral("1"));
    EXPECT_EQ(shownCount(ombrelta::calc::elements::ReversedWinterNotice(ctx)), 1);
    EXPECT_EQ(ui.shown.size(), 1u);
}

namespace {

// The name column's lines of each row (row number to the lines' tops and captions, top first).
std::map<int, std::vector<std::pair<int, QString>>> nameColumn(const Sheet& s)
{
    const int left = s.detail.label(QStringLiteral("lblItemName"))->left;
    std::map<int, std::vector<std::pair<int, QString>>> rows;
    for (const ReportLabel& l : s.detail.labels) {
        if (l.row >= 0 && l.left == left)
            rows[l.row].emplace_back(l.top, l.caption);
    }
    for (auto& [row, lines] : rows)
        std::sort(lines.begin(), lines.end());
    return rows;
}

}  // namespace

// A long name wraps within its cell, every line behind its level's indent and narrow enough to
// be drawn at the row's own size; the row grows by the lines the name needs and the next row
// starts below them.
TEST_F(BreakdownFixture, LongNamesWrapWithinTheirCellAndKeepTheirIndent)
{
    const QString fifty = QStringLiteral("138 VOLUNTEER OFFICE/ BREAKOUT/ LOCKERS AND STORES");
    const QString long120 = QStringLiteral("EAST WING OPEN PLAN OFFICE WITH BREAKOUT AREA, KITCHENETTE, PRINT ROOM, "
                                           "QUIET ROOMS AND THE VOLUNTEER LOCKERS AT THE END");
    const QString noSpaces = QStringLiteral("NORTHWESTCORNERMECHANICALROOMSERVINGTHELABORATORYWINGLEVEL02");
    const QString wallName = QStringLiteral("Curtain wall along the north face of the volunteer office");
    addNodes(QStringLiteral(R"(
        Node; Parent; Tag;  Name; CoolLoadSens
        40;   1;      room; %1;   10
        41;   1;      room; %2;   10
        42;   1;      room; %3;   10
        43;   42;     wall; %4;   10
        44;   1;      room; Two  spaces; 10
    )").arg(fifty, long120, noSpaces, wallName).toUtf8().constData());
    const Sheet s = arBreakDowns(*newRun(), QStringLiteral("1"));
    const ReportLabel& cell = *s.detail.label(QStringLiteral("lblItemName"));
    const auto rows = nameColumn(s);
    std::map<QString, std::vector<std::pair<int, QString>>> byName;
    std::vector<int> firstTops;
    for (const auto& [row, lines] : rows) {
        QString whole;
        for (const auto& line : lines)
            whole += line.second.trimmed() + QLatin1Char(' ');
        byName[whole.trimmed()] = lines;
        firstTops.push_back(lines.front().first);
    }
    struct Case {
        QString name;
        QString indent;
        std::size_t lines;  // at the least
        bool joinedBySpaces;
    };
    const Case cases[] = {
        {QStringLiteral("Store"), QStringLiteral("    "), 1, true},
        {fifty, QStringLiteral("    "), 2, true},
        {long120, QStringLiteral("    "), 5, true},
        {noSpaces, QStringLiteral("    "), 2, false},
        {wallName, QStringLiteral("        "), 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        auto found = std::find_if(byName.begin(), byName.end(), [&](const auto& entry) {
            QString bare = entry.first;
            return (c.joinedBySpaces ? bare : bare.remove(QLatin1Char(' '))) == c.name;
        });
        ASSERT_NE(found, byName.end());
        const auto& lines = found->second;
        EXPECT_GE(lines.size(), c.lines);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i].second.toStdString());
            EXPECT_EQ(lines[i].first, lines.front().first + static_cast<int>(i) * 270);
            EXPECT_TRUE(lines[i].second.startsWith(c.indent));
            EXPECT_NE(lines[i].second.at(c.indent.size()), QLatin1Char(' '));
            EXPECT_LE(TextWidth(lines[i].second, cell.font), cell.width * 0.97);
        }
    }
    // A name that fits stands as it was typed.
    EXPECT_EQ(byName.count(QStringLiteral("Two  spaces")), 1u);
    // Each row starts where the one above ends: two lines, or as many as its name takes.
    for (std::size_t i = 0; i + 1 < firstTops.size(); ++i) {
        const auto& lines = std::next(rows.begin(), static_cast<std::ptrdiff_t>(i))->second;
        EXPECT_EQ(firstTops[i + 1] - firstTops[i], std::max<int>(2, static_cast<int>(lines.size())) * 270) << i;
    }
}
