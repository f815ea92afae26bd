#include "reports/ReportFixture.h"

#include "calc/elements/ElementLoadServices.h"
#include "editors/job/CustomerEditor.h"
#include "editors/job/RoomEditor.h"
#include "editors/job/ZoneEditor.h"
#include "editors/openings/WindowEditor.h"
#include "reports/Generator.h"
#include "setup/CompanyData.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "shell/JobCheck.h"
#include "job/RunCache.h"
#include "store/Progress.h"
#include "store/Schema.h"

#include <algorithm>
#include <functional>
#include <limits>

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>

using namespace ombrelta::reports;
using ombrelta::testing::ReportFixture;

namespace {

QStringList entryTexts(const ItemList& list)
{
    QStringList out;
    for (const ListEntry& e : list.entries)
        out << e.text;
    return out;
}

struct GeneratorFixture : ReportFixture {};

// Keeps every step begun, with its parts and each part told; never stops.
class RecordingProgress : public ombrelta::store::Progress {
public:
    struct Step {
        QString what;
        int parts = 0;
        std::vector<int> told;
    };
    void begin(const QString& what, int parts) override { steps.push_back({what, parts, {}}); }
    bool advance(int done) override
    {
        if (!steps.empty())
            steps.back().told.push_back(done);
        return true;
    }
    void end() override {}

    std::vector<Step> steps;
};

}  // namespace

TEST_F(GeneratorFixture, NoSystemGivesPlaceholdersAndDisabledKinds)
{
    const ReportChoices c = ListReportItems(ctx);
    EXPECT_EQ(entryTexts(c.lstsys), QStringList{QStringLiteral("No systems found.")});
    EXPECT_EQ(entryTexts(c.lstzones), QStringList{QStringLiteral("No zones found.")});
    EXPECT_EQ(entryTexts(c.lstrooms), QStringList{QStringLiteral("No rooms found.")});
    for (const ItemList* list : {&c.lstsys, &c.lstzones, &c.lstrooms}) {
        EXPECT_FALSE(list->enabled);
        EXPECT_EQ(list->entries[0].node, -1);
        EXPECT_FALSE(list->entries[0].checked);
    }
    for (int index : {0, 1, 2, 4, 5, 9}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(c.box(index)->enabled);
        EXPECT_FALSE(c.box(index)->checked);
    }
    EXPECT_TRUE(c.box(kSystemCfm)->enabled && c.box(kSystemCfm)->checked);
    EXPECT_TRUE(c.box(kSystemSummaryForm)->enabled && c.box(kSystemSummaryForm)->checked);
    EXPECT_FALSE(c.box(kCoverSheet)->enabled);

    // Check All leaves the disabled boxes unchecked; Preview holds the header and "Page 1".
    ReportChoices all = c;
    SetAllKinds(all, true);
    EXPECT_FALSE(all.box(kZoneSummary)->checked);
    EXPECT_TRUE(BuildStack(all).empty());
    const BuiltReport built = BuildReport(ctx, context, BuildStack(all));
    ASSERT_EQ(built.document.pages.size(), 1u);
    bool pageOne = false;
    for (const ReportLabel& l : built.document.pages[0].labels)
        pageOne = pageOne || l.caption == QLatin1String("Page 1");
    EXPECT_TRUE(pageOne);
}

// Without a job tree (no main window) the lists hold the items in item-number order.
TEST_F(GeneratorFixture, ListsInItemOrderAndAllSevenKindsStackThirteenSheets)
{
    addNodes(R"(
        Node; Parent; Tag;    Name
        1;    0;      system; main
        2;    1;      inf;    Infiltration
        5;    1;      zone;   West
        6;    1;      zone;   east
        10;   5;      room;   b office
        11;   6;      room;   Lab
        12;   1;      room;   Hall
        20;   0;      system; Annex
    )");
    ReportChoices c = ListReportItems(ctx);
    EXPECT_EQ(entryTexts(c.lstsys), (QStringList{QStringLiteral("main"), QStringLiteral("Annex")}));
    EXPECT_EQ(entryTexts(c.lstzones), (QStringList{QStringLiteral("main, West"), QStringLiteral("main, east")}));
    EXPECT_EQ(entryTexts(c.lstrooms), (QStringList{QStringLiteral("main, Hall"), QStringLiteral("main, West, b office"),
                                              QStringLiteral("main, east, Lab")}));

    // Only "main" chosen among the systems.
    c.lstsys.entries[1].checked = false;
    SetAllKinds(c, true);
    const std::vector<StackEntry> stack = BuildStack(c);
    const std::vector<std::pair<ReportKind, int>> expected = {
        {kSystemSummary, 1},   {kZoneSummary, 5},   {kZoneSummary, 6},   {kRoomSummary, 12},
        {kRoomSummary, 10},    {kRoomSummary, 11},  {kSystemBreakdown, 1}, {kZoneBreakdown, 5},
        {kZoneBreakdown, 6},   {kRoomBreakdown, 12}, {kRoomBreakdown, 10}, {kRoomBreakdown, 11},
        {kSystemCfm, 1},
    };
    ASSERT_EQ(stack.size(), expected.size());
    for (std::size_t i = 0; i < stack.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stack[i].kind, expected[i].first);
        EXPECT_EQ(stack[i].node, expected[i].second);
    }
    // The sheets compute with the design values they show; the calculation's own come back after.
    ctx.Customer.indoorWinter = 55;
    const BuiltReport built = BuildReport(ctx, context, stack);
    EXPECT_EQ(ctx.Customer.indoorWinter, 55);
    ASSERT_EQ(built.sheets.size(), 13u);
    EXPECT_EQ(built.sheets[0].name, QStringLiteral("arSystemReport"));
    EXPECT_EQ(built.sheets[6].name, QStringLiteral("arBreakDowns"));
    EXPECT_EQ(built.sheets[12].name, QStringLiteral("arCFMReport"));
    EXPECT_EQ(built.document.pages.size(), 13u);
    // Systems saved before their air settings (no VAV, no supply temperatures) still report.
    EXPECT_EQ(errorBoxes(), 0);
}

// Every report lists systems, zones, rooms and a room's items as the job tree shows them: the
// generator's three lists, the pages stacked from them, and the rows of the breakdowns and of
// the CFM sheet. The job opens with its systems in item-number order, a system's zones and
// rooms by name (numbers by their value, letter case aside) and a zone's rooms and a room's
// items in item-number order, the order they were made in; a move can leave a zone in another
// order, and the reports follow that too.
TEST_F(GeneratorFixture, EveryReportListsItemsInTheTreesOrder)
{
    addNodes(R"(
        Node; Parent; Tag;    Name
        0;    \N;     load;   2. Ombrelta
        1;    0;      system; AHU-10
        2;    1;      inf;    Infiltration
        3;    1;      vent;   Ventilation
        4;    1;      duct;   Duct Load
        5;    1;      room;   Room 20
        6;    1;      room;   Room 3
        7;    0;      system; AHU-2
        8;    7;      inf;    Infiltration
        9;    7;      vent;   Ventilation
        10;   7;      duct;   Duct Load
        11;   7;      zone;   Zone 10
        12;   7;      zone;   zone 2
        13;   12;     room;   Office
        14;   12;     room;   Conference Room
        15;   11;     room;   Room 10
        16;   11;     room;   Room 2
        17;   13;     floor;  Floor 2
        18;   13;     floor;  Floor 1
    )");
    // The tree as the main window holds it, then the job opened from its rows.
    ombrelta::store::ItemTree& tree = ctx.jobTree();
    tree.add(QString(), ombrelta::store::TreeItem{QStringLiteral("custinfo"), QStringLiteral("1. Customer Information")});
    tree.add(QString(), ombrelta::store::TreeItem{QStringLiteral("setup"), QStringLiteral("Setup")});
    ASSERT_TRUE(ombrelta::store::LoadJob(ctx, QStringLiteral("working")));

    // The captions below an item as the tree shows them, the item first; the air items are no
    // rows of a report.
    const std::function<void(const QString&, QStringList&)> shown = [&](const QString& key, QStringList& out) {
        const QString tag = tree.item(key).tag;
        if (tag == QLatin1String("inf") || tag == QLatin1String("vent") || tag == QLatin1String("duct"))
            return;
        out << tree.item(key).caption;
        for (const QString& child : tree.childKeys(key))
            shown(child, out);
    };
    const auto trimmed = [](const QStringList& texts) {
        QStringList out;
        for (const QString& t : texts)
            out << t.trimmed();
        return out;
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QStringList rooms;
        std::vector<int> roomPages;
    };
    const Case cases[] = {
        {"as opened", [] {},
         {QStringLiteral("AHU-10, Room 3"), QStringLiteral("AHU-10, Room 20"), QStringLiteral("AHU-2, zone 2, Office"),
          QStringLiteral("AHU-2, zone 2, Conference Room"), QStringLiteral("AHU-2, Zone 10, Room 10"),
          QStringLiteral("AHU-2, Zone 10, Room 2")},
         {6, 5, 13, 14, 15, 16}},
        {"zone 2 and Office reordered",
         [&] {
             tree.reorderChildren(QStringLiteral("n12"), {QStringLiteral("n14"), QStringLiteral("n13")});
             tree.reorderChildren(QStringLiteral("n13"), {QStringLiteral("n18"), QStringLiteral("n17")});
         },
         {QStringLiteral("AHU-10, Room 3"), QStringLiteral("AHU-10, Room 20"),
          QStringLiteral("AHU-2, zone 2, Conference Room"), QStringLiteral("AHU-2, zone 2, Office"),
          QStringLiteral("AHU-2, Zone 10, Room 10"), QStringLiteral("AHU-2, Zone 10, Room 2")},
         {6, 5, 14, 13, 15, 16}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.arrange();
        ReportChoices c = ListReportItems(ctx);
        EXPECT_EQ(entryTexts(c.lstsys), (QStringList{QStringLiteral("AHU-10"), QStringLiteral("AHU-2")}));
        EXPECT_EQ(entryTexts(c.lstzones), (QStringList{QStringLiteral("AHU-2, zone 2"), QStringLiteral("AHU-2, Zone 10")}));
        EXPECT_EQ(entryTexts(c.lstrooms), k.rooms);
        SetAllKinds(c, false);
        c.box(kRoomSummary)->checked = true;
        std::vector<int> pages;
        for (const StackEntry& e : BuildStack(c))
            pages.push_back(e.node);
        EXPECT_EQ(pages, k.roomPages);

        const struct {
            const char* sheet;
            const char* node;
        } sheets[] = {{"system breakdown", "7"}, {"zone breakdown", "12"}, {"room breakdown", "13"}, {"CFM", "7"}};
        for (const auto& one : sheets) {
            SCOPED_TRACE(one.sheet);
            QStringList expected;
            shown(QStringLiteral("n") + QString::fromLatin1(one.node), expected);
            auto run = newRun();
            const QString node = QString::fromLatin1(one.node);
            const Sheet sheet = QString::fromLatin1(one.sheet) == QLatin1String("CFM") ? arCFMReport(*run, node)
                                                                                       : arBreakDowns(*run, node);
            QStringList rows;
            for (const QStringList& row : rowCaptions(sheet)) {
                if (row.size() > 1)
                    rows << row.front();
            }
            // The CFM sheet lists zones and rooms, no room's items.
            if (QString::fromLatin1(one.sheet) == QLatin1String("CFM"))
                expected.removeIf([](const QString& caption) { return caption.startsWith(QLatin1String("Floor")); });
            EXPECT_EQ(trimmed(rows), expected);
        }
    }
}

namespace {

struct RenameFixture : ReportFixture {
    ombrelta::calc::elements::ElementLoadServices services{ctx};

    void SetUp() override
    {
        ReportFixture::SetUp();
        services.LoadTables();
        ctx.setLoadServices(&services);
    }
};

}  // namespace

// A zone or an opening renamed in its editor takes the place its new name gives it at once,
// where adding it and opening the job again put it: the tree, the generator's lists and the
// sheets show one order before and after the job is opened again. A zone's room renamed keeps
// the place it was made in.
TEST_F(RenameFixture, ARenamedItemTakesItsPlaceAtOnce)
{
    addNodes(R"(
        Node; Parent; Tag;    Name;       Type;             Length; Width; Height; Direction
        0;    \N;     load;   2. Ombrelta; \N;              \N;     \N;    \N;     \N
        1;    0;      system; AHU-1;      \N;              \N;     \N;    \N;     \N
        2;    1;      inf;    Infiltration; \N;            \N;     \N;    \N;     \N
        3;    1;      vent;   Ventilation; \N;             \N;     \N;    \N;     \N
        4;    1;      duct;   Duct Load;  \N;              \N;     \N;    \N;     \N
        5;    1;      zone;   Zone 1;     \N;              \N;     \N;    \N;     \N
        6;    5;      room;   Office;     Conditioned Area; 20;     10;    8;      1
        7;    5;      room;   Lab;        Conditioned Area; 20;     10;    8;      1
        8;    1;      zone;   Zone;       \N;              \N;     \N;    \N;     \N
        9;    8;      room;   Hall;       Conditioned Area; 20;     10;    8;      1
        10;   6;      wall;   North;      \N;              20;     \N;    8;      0
        11;   10;     window; Window 1;   \N;              \N;     3;     4;      \N
        12;   10;     window; Window;     \N;              \N;     3;     4;      \N
    )");
    ombrelta::store::ItemTree& tree = ctx.jobTree();
    tree.add(QString(), ombrelta::store::TreeItem{QStringLiteral("custinfo"), QStringLiteral("1. Customer Information")});
    tree.add(QString(), ombrelta::store::TreeItem{QStringLiteral("setup"), QStringLiteral("Setup")});
    ASSERT_TRUE(ombrelta::store::LoadJob(ctx, QStringLiteral("working")));
    const auto captions = [&](const char* key) {
        QStringList out;
        for (const QString& child : tree.childKeys(QString::fromLatin1(key)))
            out << tree.item(child).caption;
        return out;
    };
    ASSERT_EQ(captions("n1"), (QStringList{QStringLiteral("Zone"), QStringLiteral("Zone 1"), QStringLiteral("Infiltration"),
                                           QStringLiteral("Ventilation"), QStringLiteral("Duct Load")}));
    ASSERT_EQ(captions("n10"), (QStringList{QStringLiteral("Window"), QStringLiteral("Window 1")}));

    // What the reports show of the order: the generator's lists, the zone pages stacked from
    // them, and the rows of the office's breakdown.
    const auto reportOrder = [&] {
        ReportChoices c = ListReportItems(ctx);
        QStringList out = entryTexts(c.lstzones) + entryTexts(c.lstrooms);
        SetAllKinds(c, false);
        c.box(kZoneSummary)->checked = true;
        for (const StackEntry& e : BuildStack(c))
            out << QString::number(e.node);
        auto run = newRun();
        for (const QStringList& row : rowCaptions(arBreakDowns(*run, QStringLiteral("6")))) {
            if (row.size() > 1)
                out << row.front().trimmed();
        }
        return out;
    };
    const struct {
        const char* key;
        bool zone;
        const char* name;
        bool leaveBox;  // the name box left, else the item saved at once
        const char* parent;
        std::vector<const char*> order;
    } renames[] = {
        {"n8", true, "Zone 2", true, "n1", {"Zone 1", "Zone 2", "Infiltration", "Ventilation", "Duct Load"}},
        {"n12", false, "Window 2", true, "n10", {"Window 1", "Window 2"}},
        {"n5", true, "A Zone", false, "n1", {"A Zone", "Zone 2", "Infiltration", "Ventilation", "Duct Load"}},
        {"n11", false, "Window 3", false, "n10", {"Window 2", "Window 3"}},
        // a zone's rooms stand as they were made, whatever their names
        {"n6", false, "Zebra Room", true, "n5", {"Zebra Room", "Lab"}},
    };
    for (const auto& r : renames) {
        SCOPED_TRACE(r.name);
        QStringList expected;
        for (const char* caption : r.order)
            expected << QString::fromLatin1(caption);
        std::unique_ptr<ombrelta::editors::EditorFrame> editor;
        if (QString::fromLatin1(r.key) == QLatin1String("n6"))
            editor = std::make_unique<ombrelta::editors::job::RoomEditor>(ctx);
        else if (r.zone)
            editor = std::make_unique<ombrelta::editors::job::ZoneEditor>(ctx);
        else
            editor = std::make_unique<ombrelta::editors::openings::WindowEditor>(ctx);
        editor->LoadNode(QString::fromLatin1(r.key));
        editor->cmbName_Change(QString::fromLatin1(r.name));
        if (r.leaveBox)
            editor->cmbName_LostFocus();
        else
            editor->SaveNode();
        EXPECT_EQ(captions(r.parent), expected);
        const QStringList reported = reportOrder();
        editor->SaveNode();
        EXPECT_EQ(captions(r.parent), expected);
        editor.reset();
        ASSERT_TRUE(ombrelta::store::LoadJob(ctx, QStringLiteral("working")));
        EXPECT_EQ(captions(r.parent), expected);
        EXPECT_EQ(reportOrder(), reported);
    }
}

TEST_F(GeneratorFixture, ThreeHundredSheetsAreAllPlaced)
{
    QString rows = QStringLiteral("Node; Parent; Tag; Name\n1; 0; system; Main\n");
    for (int i = 0; i < 150; ++i)
        rows += QStringLiteral("%1; 1; room; Room %2\n").arg(100 + i).arg(i, 3, 10, QLatin1Char('0'));
    addNodes(rows.toUtf8().constData());
    ReportChoices c = ListReportItems(ctx);
    for (KindBox& b : c.chkReport)
        b.checked = b.index == kRoomSummary || b.index == kRoomBreakdown;
    const std::vector<StackEntry> stack = BuildStack(c);
    ASSERT_EQ(stack.size(), 300u);
    const BuiltReport built = BuildReport(ctx, context, stack);
    EXPECT_EQ(built.sheets.size(), 300u);
    EXPECT_EQ(built.document.pages.size(), 300u);
    EXPECT_EQ(built.sheets.back().rptNode, QStringLiteral("249"));
}

// Every field of every label and line of two documents, page by page.
void expectSamePages(const ReportDocument& got, const ReportDocument& want)
{
    EXPECT_EQ(got.title, want.title);
    ASSERT_EQ(got.pages.size(), want.pages.size());
    for (std::size_t p = 0; p < want.pages.size(); ++p) {
        SCOPED_TRACE(p);
        const PlacedPage& a = got.pages[p];
        const PlacedPage& b = want.pages[p];
        ASSERT_EQ(a.labels.size(), b.labels.size());
        for (std::size_t i = 0; i < b.labels.size(); ++i) {
            const ReportLabel& x = a.labels[i];
            const ReportLabel& y = b.labels[i];
            EXPECT_TRUE(x.name == y.name && x.left == y.left && x.top == y.top && x.width == y.width
                        && x.height == y.height && x.caption == y.caption && x.font == y.font && x.align == y.align
                        && x.foreColor == y.foreColor && x.backColor == y.backColor && x.row == y.row)
                << "label " << i << " " << y.name.toStdString() << " " << y.caption.toStdString();
        }
        ASSERT_EQ(a.lines.size(), b.lines.size());
        for (std::size_t i = 0; i < b.lines.size(); ++i) {
            const ReportLine& x = a.lines[i];
            const ReportLine& y = b.lines[i];
            EXPECT_TRUE(x.name == y.name && x.x1 == y.x1 && x.y1 == y.y1 && x.x2 == y.x2 && x.y2 == y.y2
                        && x.color == y.color && x.style == y.style && x.weight == y.weight && x.row == y.row)
                << "line " << i << " " << y.name.toStdString();
        }
    }
}

// The pages built a sheet at a time and kept packed are the pages of the whole report laid out
// at once: a room's breakdown over several pages, the numbering running on, every kind; and a
// report of no sheet is its one framed page.
TEST_F(GeneratorFixture, PagesKeptPackedAreThePagesLaidOutAtOnce)
{
    QString rows = QStringLiteral("Node; Parent; Tag; Name; HeatLoad; CoolLoadSens\n1; 0; system; Main; 0; 0\n"
                                  "5; 1; zone; West; 0; 0\n10; 5; room; Office; 0; 0\n11; 1; room; Hall; 0; 0\n");
    for (int i = 0; i < 120; ++i)
        rows += QStringLiteral("%1; 10; wall; Wall %2; %3; %4\n").arg(100 + i).arg(i).arg(10 * i).arg(i % 7);
    addNodes(rows.toUtf8().constData());
    ReportChoices c = ListReportItems(ctx);
    for (const bool every : {true, false}) {
        SCOPED_TRACE(every);
        SetAllKinds(c, every);
        const std::vector<StackEntry> stack = BuildStack(c);
        const BuiltReport whole = BuildReport(ctx, context, stack);
        bool stopped = true;
        const PageStore packed = BuildReportPages(ctx, context, stack, nullptr, stopped);
        EXPECT_FALSE(stopped);
        EXPECT_EQ(packed.size(), static_cast<int>(whole.document.pages.size()));
        expectSamePages(packed.document(), whole.document);
        if (every)
            EXPECT_GT(whole.document.pages.size(), stack.size());
        else
            EXPECT_EQ(whole.document.pages.size(), 1u);
    }
}

// Packed pages give back every field as it was added, whatever its size or sign: places off
// the page either side, the widest numbers, rows going back, a line rising or falling.
TEST(PageStore, GivesBackEveryFieldOfEveryControl)
{
    constexpr int lo = std::numeric_limits<int>::min();
    constexpr int hi = std::numeric_limits<int>::max();
    auto label = [](int left, int top, int width, int height, int row, const char* caption) {
        ReportLabel l;
        l.name = QStringLiteral("lbl%1").arg(width % 7);
        l.left = left;
        l.top = top;
        l.width = width;
        l.height = height;
        l.row = row;
        l.caption = QString::fromUtf8(caption);
        l.font = {width % 2 ? 8.0 : 9.75, row % 2 == 0, false};
        l.align = row > 0 ? Align::Right : Align::Center;
        l.foreColor = static_cast<quint32>(top);
        return l;
    };
    auto line = [](int x1, int y1, int x2, int y2, int row) {
        ReportLine l;
        l.name = QStringLiteral("Line%1").arg(row);
        l.x1 = x1;
        l.y1 = y1;
        l.x2 = x2;
        l.y2 = y2;
        l.row = row;
        l.weight = row % 3;
        return l;
    };
    ReportDocument document;
    document.title = QStringLiteral("Odd places");
    document.pages.push_back({{label(90, 500, 1000, 270, -1, "Title"), label(90, 800, 1000, 270, 0, "1.5"),
                               label(-360, 400, 1000, 270, 1, ""), label(hi, lo, hi, lo, hi, "ünïcode"),
                               label(lo, hi, lo, hi, lo, "x"), label(0, 0, 0, 0, 0, "0")},
                              {line(90, 800, 11430, 800, 0), line(lo, hi, hi, lo, hi), line(hi, lo, lo, hi, -1),
                               line(5, 10, 5, 2, 3)}});
    document.pages.push_back({{label(90, 300, 1000, 270, 7, "again"), label(90, 300, 1000, 270, 2, "again")}, {}});
    document.pages.push_back({});
    const PageStore packed(document);
    ASSERT_EQ(packed.size(), 3);
    expectSamePages(packed.document(), document);
    expectSamePages({document.title, {packed.page(1)}}, {document.title, {document.pages[1]}});
}

// The build's bar counts the items each sheet goes through, so that a breakdown of a whole
// system moves it as far as the items it lists rather than as far as one room's: a summary
// one part, a breakdown its own item and every item below but the air items, a CFM sheet its
// own item and the zones and rooms below. The bar runs to its end and never back.
TEST_F(GeneratorFixture, TheBuildsBarCountsTheItemsEachSheetGoesThrough)
{
    addNodes(R"(
        Node; Parent; Tag;    Name
        1;    0;      system; Main
        2;    1;      inf;    Inf
        3;    1;      duct;   Duct
        5;    1;      zone;   West
        10;   5;      room;   Office
        100;  10;     wall;   North
        101;  10;     wall;   East
        102;  10;     wall;   South
        103;  100;    window; Pane
        11;   1;      room;   Hall
        110;  11;     wall;   Back
    )");
    struct Case {
        const char* name;
        std::vector<StackEntry> stack;
        int parts;
    };
    const Case cases[] = {
        {"a system summary", {{kSystemSummary, 1}}, 1},
        {"a system breakdown", {{kSystemBreakdown, 1}}, 9},
        {"a zone breakdown", {{kZoneBreakdown, 5}}, 6},
        {"two room breakdowns", {{kRoomBreakdown, 10}, {kRoomBreakdown, 11}}, 7},
        {"a system CFM sheet", {{kSystemCfm, 1}}, 4},
        {"every kind", {{kSystemSummary, 1}, {kSystemBreakdown, 1}, {kRoomBreakdown, 11}, {kSystemCfm, 1}}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingProgress progress;
        const BuiltReport built = BuildReport(ctx, context, c.stack, &progress);
        ASSERT_FALSE(built.stopped);
        ASSERT_EQ(progress.steps.size(), 1u);
        const RecordingProgress::Step& step = progress.steps.front();
        EXPECT_EQ(step.what, QStringLiteral("Building the report..."));
        EXPECT_EQ(step.parts, c.parts);
        ASSERT_FALSE(step.told.empty());
        EXPECT_EQ(step.told.back(), c.parts);
        EXPECT_TRUE(std::is_sorted(step.told.begin(), step.told.end()));
    }
}

TEST_F(GeneratorFixture, HeaderBlocks)
{
    // The customer's city line: an empty part leaves out its separator.
    struct Case {
        const char* city;
        const char* state;
        const char* zip;
        const char* line;
    };
    const Case cases[] = {
        {"Springfield", "", "", "Springfield"},
        {"Springfield", "IL", "", "Springfield, IL"},
        {"Springfield", "", "62701", "Springfield 62701"},
        {"Springfield", "IL", "62701", "Springfield, IL 62701"},
        {"", "IL", "62701", "IL 62701"},
        {"", "", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        context.city = QString::fromLatin1(k.city);
        context.state = QString::fromLatin1(k.state);
        context.zip = QString::fromLatin1(k.zip);
        const Sheet c = arMainReport(*newRun());
        EXPECT_EQ(c.pageHeader.label(QStringLiteral("lblcity"))->caption, QString::fromLatin1(k.line));
    }

    // The company's address and phone lines likewise: no stray " -" or "- ," for empty fields.
    struct Company {
        const char* address;
        const char* city;
        const char* state;
        const char* zip;
        const char* phone;
        const char* email;
        const char* addressLine;
        const char* phoneLine;
    };
    const Company companies[] = {
        {"", "", "", "", "", "", "", ""},
        {"2 Oak", "", "", "", "555-0199", "", "2 Oak", "555-0199"},
        {"2 Oak", "Eugene", "OR", "97401", "555-0199", "a@acme.test", "2 Oak - Eugene, OR 97401", "555-0199 - a@acme.test"},
        {"", "Eugene", "OR", "97401", "", "a@acme.test", "Eugene, OR 97401", "a@acme.test"},
        {"2 Oak", "Eugene", "", "", "", "", "2 Oak - Eugene", ""},
        {"", "", "OR", "", "", "", "OR", ""},
    };
    for (const Company& k : companies) {
        SCOPED_TRACE(k.addressLine);
        context.companyAddress = QString::fromLatin1(k.address);
        context.companyCity = QString::fromLatin1(k.city);
        context.companyState = QString::fromLatin1(k.state);
        context.companyZip = QString::fromLatin1(k.zip);
        context.companyPhone = QString::fromLatin1(k.phone);
        context.companyEmail = QString::fromLatin1(k.email);
        const Sheet c = arMainReport(*newRun());
        EXPECT_EQ(c.pageHeader.label(QStringLiteral("lblcaddress"))->caption, QString::fromLatin1(k.addressLine));
        EXPECT_EQ(c.pageHeader.label(QStringLiteral("lblcphone"))->caption, QString::fromLatin1(k.phoneLine));
    }
    context.jobNumber = QStringLiteral("12");
    const Sheet c = arMainReport(*newRun(), {17, 4, 1});
    EXPECT_EQ(c.caption, QStringLiteral("Ombrelta Report - Job: 12"));
    EXPECT_EQ(c.pageHeader.label(QStringLiteral("lblproposal"))->caption, QStringLiteral("12"));
    EXPECT_EQ(c.pageFooter.label(QStringLiteral("Label4"))->caption,
              QStringLiteral("Tavik Ombrelta Report Version 17.4.1"));
}

// With the customer editor open, the customer block and the design values are what it shows,
// typed but not saved; the company block still comes from the setup editor's boxes or row.
TEST_F(GeneratorFixture, TheCustomerEditorFillsTheContextSavedOrNot)
{
    addRows(ctx.DbLoadData, "Custdata", R"(
        job;     tempjob; Name;  City;  State; winteroutdoor; summeroutdoor; idesignwin; idesignsum; humidity
        working; 77;      Smith; Salem; OR;    20;            90;            70;         75;         50%
    )");
    addRows(ctx.DbSettings, "company", R"(
        Company; City
        Acme;    Eugene
    )");
    ombrelta::editors::job::CustomerEditor customer(ctx);
    customer.Form_Load();
    customer.LoadNode(QString());
    customer.txtcust_Change(0, QStringLiteral("Jones"));
    customer.txtcust_Change(ombrelta::editors::job::CustomerEditor::kJobNumber, QStringLiteral("78"));
    customer.cD1_Change(2, QStringLiteral("68"));
    customer.fpddate_Change(QStringLiteral("1/2/2027"));
    const ReportContext r = ReadReportContext(ctx, &customer);
    EXPECT_EQ(r.customerName, QStringLiteral("Jones"));
    EXPECT_EQ(r.jobNumber, QStringLiteral("78"));
    EXPECT_EQ(r.city, QStringLiteral("Salem"));
    EXPECT_EQ(r.indoorWinter, QStringLiteral("68"));
    EXPECT_EQ(r.outdoorSummer, QStringLiteral("90"));
    EXPECT_EQ(r.date, QStringLiteral("1/2/2027"));
    EXPECT_EQ(r.humidityClass, QStringLiteral("50%"));
    EXPECT_EQ(r.weatherCity, customer.values().city);
    EXPECT_EQ(r.elevation, customer.values().lblBinData[0]);
    EXPECT_EQ(r.companyName, QStringLiteral("Acme"));
    EXPECT_EQ(ReadSavedReportContext(ctx).customerName, QStringLiteral("Smith"));
    // Without the editor, the saved row.
    EXPECT_EQ(ReadReportContext(ctx, nullptr).customerName, QStringLiteral("Smith"));

    // The sheets read the same context: the design values the editor holds.
    addNodes(R"(
        Node; Parent; Tag;    Name
        1;    0;      system; Main
        2;    1;      room;   Office
    )");
    const std::optional<ReportDocument> document = BuildSystemReport(ctx, r, QStringLiteral("n2"));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->title, QStringLiteral("Ombrelta Report - Job: 78 - Customer: Jones"));
}

// The system report command: the sheet of the chosen item's system on pages of its own, or
// the sheet's message when no item in a system is chosen.
TEST_F(GeneratorFixture, TheSystemReportShowsTheSystemOfTheChosenItem)
{
    addNodes(R"(
        Node; Parent; Tag;    Name;   Type;             Width; Length; totalheat
        1;    0;      system; Main;   \N;               \N;    \N;     34150
        2;    1;      inf;    Inf;    \N;               \N;    \N;     \N
        5;    1;      zone;   Wing;   \N;               \N;    \N;     \N
        10;   5;      room;   Office; Conditioned Area; 20;    30;     \N
    )");
    const auto captions = [](const ReportDocument& d) {
        QStringList out;
        for (const PlacedPage& page : d.pages) {
            for (const ReportLabel& l : page.labels)
                out << l.caption;
        }
        return out;
    };
    for (const char* chosen : {"n10", "10", "n5", "n1", "n2"}) {
        SCOPED_TRACE(chosen);
        const std::optional<ReportDocument> document = BuildSystemReport(ctx, context, QString::fromLatin1(chosen));
        ASSERT_TRUE(document);
        ASSERT_EQ(document->pages.size(), 1u);
        const QStringList shown = captions(*document);
        EXPECT_TRUE(shown.contains(QStringLiteral("Main   (Average Load Procedure)")));
        EXPECT_TRUE(shown.contains(QStringLiteral("34150")));
        EXPECT_TRUE(shown.contains(QStringLiteral("600 Sq.Ft.")));
    }
    EXPECT_TRUE(ui.shown.empty());
    for (const char* chosen : {"", "n0", "n99"}) {
        SCOPED_TRACE(chosen);
        ui.shown.clear();
        EXPECT_FALSE(BuildSystemReport(ctx, context, QString::fromLatin1(chosen)));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.lastText(), QStringLiteral("Please select a system or an item in a system to view this report."));
        EXPECT_EQ(ui.shown.back().icon, ombrelta::store::MsgIcon::Information);
    }
}

TEST_F(GeneratorFixture, SavedRowsFillTheContextUntilTheEditorsDo)
{
    addRows(ctx.DbLoadData, "Custdata", R"(
        job;     tempjob; Name;  address1;  City;  State; Zip;   homeph;   salesconsultant; Date;       BinCity; BinState; winteroutdoor; summeroutdoor; idesignwin; idesignsum; humidity
        working; 77;      Smith; 1 Main St; Salem; OR;    97301; 555-0100; Pat;             12/01/2026; \N;      \N;       20;            90;            70;         75;         50%
    )");
    addRows(ctx.DbSettings, "company", R"(
        Company; Address; City;   State; Zip;   phone;    email
        Acme;    2 Oak;   Eugene; OR;    97401; 555-0199; a@acme.test
    )");
    const ReportContext r = ReadSavedReportContext(ctx);
    EXPECT_EQ(r.customerName, QStringLiteral("Smith"));
    EXPECT_EQ(r.jobNumber, QStringLiteral("77"));
    EXPECT_EQ(r.indoorWinter, QStringLiteral("70"));
    EXPECT_EQ(r.outdoorSummer, QStringLiteral("90"));
    EXPECT_EQ(r.companyEmail, QStringLiteral("a@acme.test"));
    EXPECT_EQ(JobTitle(r.jobNumber, r.customerName), QStringLiteral("Ombrelta Report - Job: 77 - Customer: Smith"));

    // Once the setup editor holds the company boxes, the header prints them, applied or not.
    ombrelta::setup::LoadCompany(ctx);
    ctx.Company.city = QStringLiteral("Bend");
    const ReportContext edited = ReadSavedReportContext(ctx);
    EXPECT_EQ(edited.companyCity, QStringLiteral("Bend"));
    EXPECT_EQ(edited.companyName, QStringLiteral("Acme"));
    EXPECT_EQ(ProposedPdfName(QStringLiteral("Ombrelta Report - Job: 77")), QStringLiteral("Ombrelta Report - Job 77.pdf"));
}

// A job whose weather city left the weather table reports the figures it keeps of the city:
// the elevation, latitude and daily range of its location, and its design grains; never
// those of another city.
TEST_F(GeneratorFixture, AJobWhoseCityIsGoneReportsTheFiguresItKeeps)
{
    addRows(ctx.DbLoadData, "Custdata", R"(
        job;     tempjob; Name;  BinCity;  BinState; winteroutdoor; summeroutdoor; idesignwin; idesignsum; humidity; BinElevation; BinLatitude; BinRange; BinGrains45; BinGrains50; BinGrains55
        working; J100;    Smith; Gonetown; Zland;    20;            95;            70;         75;         50%;      500;          33.4;        h;        44;          37;          30
    )");
    addNodes(R"(
        Node; Parent; Tag;    Name
        1;    0;      system; Main
        2;    1;      room;   Office
    )");
    ctx.Customer.humidityClass = QStringLiteral("50%");
    context = ReadSavedReportContext(ctx);
    EXPECT_EQ(context.weatherCity, QStringLiteral("Gonetown"));
    const Sheet sheet = arSystemReport(*newRun(), QStringLiteral("1"));
    EXPECT_EQ(cell(sheet, "Label131"), QStringLiteral("500 ft"));
    EXPECT_EQ(cell(sheet, "Label132"), QStringLiteral("33.4° N"));
    EXPECT_EQ(cell(sheet, "Label133"), QStringLiteral("High"));
    EXPECT_EQ(cell(sheet, "Label134"), QStringLiteral("37"));
}

namespace {

// A job whose flagged items the report commands recalculate before they sum: a stale wall
// (999 Btuh stored) beside whatever the case adds.
struct RecalcBeforeReports : ReportFixture {
    ombrelta::calc::elements::ElementLoadServices services{ctx};

    void SetUp() override
    {
        ReportFixture::SetUp();
        services.LoadTables();
        ctx.setLoadServices(&services);
        addNodes(R"(
            Node; Parent; Tag;    Name;   Type;             Length; Width; Height; HeatLoad; reCalculate; unsaved
            1;    0;      system; Main;   \N;               \N;     \N;    \N;     0;        0;           0
            2;    1;      inf;    Inf;    \N;               \N;     \N;    \N;     0;        0;           0
            3;    1;      room;   Office; Conditioned Area; 20;     30;    8;      0;        0;           0
        )");
        addWall(5, 3, "Stale", 10, 8);
        setValue(5, "HeatLoad", 999);
        setValue(5, "reCalculate", 1);
    }
    void TearDown() override { ctx.setLoadServices(nullptr); }

    void addWall(int node, int parent, const char* name, double length, double height)
    {
        ctx.DbLoadData.exec(
            QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, Type, Construction, Direction, Length, Height, "
                           "partstd, partwtd, unsaved, reCalculate) VALUES ('working', ?, ?, 'wall', ?, '1', ?, 2, ?, ?, "
                           "-999, -999, 0, 1)"),
            {node, parent, QString::fromLatin1(name),
             QStringLiteral("Wood Frame|NA|NA|2x4 Studs 16 in. o.c.|None|None|NA|Wood Siding|NA"), length, height});
    }
    QStringList exclamations() const
    {
        QStringList out;
        for (const auto& shown : ui.shown) {
            if (shown.icon == ombrelta::store::MsgIcon::Exclamation)
                out << shown.text;
        }
        return out;
    }
};

// Says yes to every advance until the part of the step named, then stops; keeps the steps begun.
class StoppingProgress : public ombrelta::store::Progress {
public:
    StoppingProgress(const char* step, int part) : m_step(QString::fromLatin1(step)), m_part(part) {}

    void begin(const QString& what, int parts) override
    {
        steps << what;
        m_current = what;
        m_parts = parts;
    }
    bool advance(int done) override
    {
        if (done > m_parts)
            overrun = true;
        if (m_current == m_step && done >= m_part)
            stoppedAt = done;
        return stoppedAt == 0;
    }
    void end() override { m_current.clear(); }

    QStringList steps;
    int stoppedAt = 0;
    bool overrun = false;

private:
    QString m_step;
    int m_part;
    QString m_current;
    int m_parts = 0;
};

}  // namespace

// Each flagged item is computed on its own: one that cannot be is told by its place in the
// tree, keeps no load and stays flagged, the others get their loads, and neither report
// prints totals that would leave it out.
TEST_F(RecalcBeforeReports, AnItemThatCannotBeComputedStopsTheReportsButNotTheOthers)
{
    struct Case {
        const char* name;
        std::function<void()> add;
        int failing;             // 0: none
        const char* title;       // how the message names it
        const char* problem;     // what the message says is wrong
    };
    const std::vector<Case> cases = {
        {"a wall whose area overflows", [&] { addWall(4, 3, "Big", 1e14, 1e14); }, 4, "Main > Office > Big",
         "too large to compute"},
        {"a window with a missing reference row",
         [&] {
             addWall(6, 3, "West", 10, 8);
             setValue(6, "reCalculate", 0);
             addNodes(R"(
                 Node; Parent; Tag;    Name; Type; Construction;   shadedd;                         Width; Height; NFRCuvalue; SHGC; unsaved; reCalculate
                 7;    6;      window; Pane; 1;    Clear|2|Wood;   No Such Screen|Grass|None|a|b;   3;     4;      0.5;        0.6;  0;       1
             )");
         },
         7, "Main > Office > West > Pane", "WindowScreens screen \"No Such Screen\""},
        {"a control job", [] {}, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node > 5"));
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node = 4"));
        setValue(5, "HeatLoad", 999);
        setValue(5, "reCalculate", 1);
        c.add();
        ui.shown.clear();

        const std::optional<ReportChoices> generator = OpenReportGenerator(ctx, nullptr);
        // 10 x 8 sq ft x 0.236 x (70 - 10) F
        EXPECT_EQ(number(5, "HeatLoad"), 1133);
        EXPECT_EQ(number(5, "reCalculate"), 0);
        const std::optional<ReportDocument> systemReport = OpenSystemReport(ctx, context, QStringLiteral("n3"));
        if (c.failing == 0) {
            EXPECT_TRUE(generator);
            EXPECT_TRUE(systemReport);
            EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
            continue;
        }
        EXPECT_FALSE(generator);
        EXPECT_FALSE(systemReport);
        EXPECT_EQ(number(c.failing, "HeatLoad"), 0);
        EXPECT_EQ(number(c.failing, "CoolLoadSens"), 0);
        EXPECT_EQ(number(c.failing, "reCalculate"), 1);
        // One message per command, naming the item and what is wrong with it; nothing else.
        const QStringList told = exclamations();
        ASSERT_EQ(told.size(), 2);
        EXPECT_EQ(ui.shown.size(), 2u);
        for (const QString& text : told) {
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.title) + QStringLiteral(": "))) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.problem))) << text.toStdString();
        }
    }
}

// The System Report asks for the job check the Reports command runs before it rolls anything
// up: a job the check lists gives no sheet and keeps its stored loads. Without an item in a
// system there is nothing to report and nothing to check: the sheet's message shows.
TEST_F(RecalcBeforeReports, TheSystemReportOfAJobTheCheckListsRollsNothingUp)
{
    int checks = 0;
    bool clears = false;
    const auto check = [&] {
        ++checks;
        return clears;
    };
    EXPECT_FALSE(OpenSystemReport(ctx, context, QStringLiteral("n3"), check));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(number(5, "HeatLoad"), 999);
    EXPECT_EQ(number(5, "reCalculate"), 1);
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();

    EXPECT_FALSE(OpenSystemReport(ctx, context, QString(), check));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Please select a system or an item in a system to view this report."));

    clears = true;
    EXPECT_TRUE(OpenSystemReport(ctx, context, QStringLiteral("n3"), check));
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(number(5, "HeatLoad"), 1133);
}

// After the roll-up, the System Report's rows are read under the same progress, one part a row,
// rather than with the windows standing still. With no system chosen nothing is read: it says so
// at once.
TEST_F(RecalcBeforeReports, TheSystemReportTellsTheReadingOfItsRows)
{
    for (const char* chosen : {"", "n0"}) {
        SCOPED_TRACE(chosen);
        RecordingProgress none;
        ui.shown.clear();
        EXPECT_FALSE(OpenSystemReport(ctx, context, QString::fromLatin1(chosen), {}, &none));
        EXPECT_TRUE(none.steps.empty());
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.lastText(), QStringLiteral("Please select a system or an item in a system to view this report."));
    }

    RecordingProgress progress;
    ASSERT_TRUE(OpenSystemReport(ctx, context, QStringLiteral("n3"), {}, &progress));
    QStringList steps;
    for (const RecordingProgress::Step& step : progress.steps)
        steps << step.what;
    ASSERT_GE(steps.size(), 2);
    EXPECT_EQ(steps.last(), QStringLiteral("Reading the items..."));
    EXPECT_TRUE(steps.indexOf(QStringLiteral("Rolling up the loads...")) >= 0) << steps.join(QLatin1Char('|')).toStdString();
    EXPECT_LT(steps.indexOf(QStringLiteral("Rolling up the loads...")), steps.size() - 1);
    EXPECT_EQ(progress.steps.back().parts,
              ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'working'")).toInt());
}

// The largest wall the job checker lets through reaches the reports, which print every figure
// of it as whole digits; a little larger, and the checker lists it.
TEST_F(RecalcBeforeReports, TheLargestJobTheCheckerPassesPrintsWithoutExponents)
{
    addWall(4, 3, "Big", 3162000, 3162000);  // 9.998e12 sq ft, just within
    EXPECT_TRUE(ombrelta::shell::CheckWorkingJob(ctx, false, {}).empty());
    setValue(4, "Height", 3170000);
    const std::vector<ombrelta::shell::CheckedItem> listed = ombrelta::shell::CheckWorkingJob(ctx, false, {});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].key, QStringLiteral("n4"));
    setValue(4, "Height", 3162000);

    std::optional<ReportChoices> choices = OpenReportGenerator(ctx, nullptr);
    ASSERT_TRUE(choices) << ui.lastText().toStdString();
    EXPECT_EQ(number(5, "HeatLoad"), 1133);
    SetAllKinds(*choices, true);
    const BuiltReport built = BuildReport(ctx, context, BuildStack(*choices));
    const QRegularExpression exponent(QStringLiteral("\\d[eE][-+]?\\d"));
    int captions = 0;
    for (const PlacedPage& page : built.document.pages) {
        for (const ReportLabel& l : page.labels) {
            ++captions;
            EXPECT_FALSE(exponent.match(l.caption).hasMatch()) << l.caption.toStdString();
        }
    }
    EXPECT_GT(captions, 100);
    // The system's heating total: the wall's 1.4e14 Btuh and more, in whole digits.
    const QString heating = cell(built.sheets.at(0), "Label28");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{15}$")).match(heating).hasMatch()) << heating.toStdString();
}

// Cancel in the start, while the items are computed or the loads rolled up, undoes all of it:
// what the window did first (the editor's save renaming its item, the air volume settled),
// the loads computed and rolled up. The job's rows, its file and the tree are as before, and
// nothing is told. Started again without Cancel, it gives what a start never stopped gives.
TEST_F(RecalcBeforeReports, AStoppedStartLeavesTheJobItsFileAndTheTreeAsBefore)
{
    using ombrelta::store::TreeItem;
    addWall(6, 3, "East", 12, 8);
    addWall(7, 3, "West", 14, 8);
    ombrelta::store::ItemTree& tree = ctx.jobTree();
    tree.clear();
    tree.add(QString(), TreeItem{QStringLiteral("n1"), QStringLiteral("Main")});
    tree.add(QStringLiteral("n1"), TreeItem{QStringLiteral("n3"), QStringLiteral("Office")});
    const auto first = [&] {
        setValue(3, "Name", QStringLiteral("Renamed"));
        setValue(1, "VAV", 1);
        tree.setCaption(QStringLiteral("n3"), QStringLiteral("Renamed"));
    };
    const auto rows = [&] {
        QStringList out;
        QSqlQuery q = ctx.DbLoadData.exec(QStringLiteral("SELECT * FROM Nodes ORDER BY rowid"));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    const auto fileSum = [&] {
        QFile file(ctx.DbLoadData.path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    const QStringList rowsBefore = rows();
    const QByteArray sumBefore = fileSum();
    struct Case {
        const char* step;
        int part;
    };
    const Case cases[] = {{"Computing the items...", 1},
                          {"Computing the items...", 4},
                          {"Rolling up the loads...", 1},
                          {"Rolling up the loads...", 4},  // the last: the rows queued
                          {"Listing the items...", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.part));
        StoppingProgress progress(c.step, c.part);
        bool stopped = false;
        QStringList october{QStringLiteral("left over")};
        EXPECT_FALSE(OpenReportGenerator(ctx, &october, &progress, first, &stopped));
        EXPECT_EQ(progress.stoppedAt, c.part);
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(october.isEmpty());
        EXPECT_EQ(rows(), rowsBefore);
        EXPECT_EQ(fileSum(), sumBefore);
        EXPECT_EQ(tree.item(QStringLiteral("n3")).caption, QStringLiteral("Office"));
        EXPECT_EQ(tree.count(), 2);
        EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
        EXPECT_FALSE(ctx.runCache);
    }

    StoppingProgress never("", 1);
    bool stopped = true;
    const std::optional<ReportChoices> choices = OpenReportGenerator(ctx, nullptr, &never, first, &stopped);
    ASSERT_TRUE(choices) << ui.lastText().toStdString();
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(never.overrun);
    EXPECT_EQ(never.steps, (QStringList{QStringLiteral("Reading the items..."), QStringLiteral("Computing the items..."),
                                        QStringLiteral("Rolling up the loads..."), QStringLiteral("Listing the items...")}));
    EXPECT_EQ(entryTexts(choices->lstrooms), QStringList{QStringLiteral("Main, Renamed")});
    EXPECT_EQ(number(5, "HeatLoad"), 1133);
    EXPECT_EQ(number(1, "VAV"), 1);
    EXPECT_EQ(tree.item(QStringLiteral("n3")).caption, QStringLiteral("Renamed"));
    EXPECT_NE(fileSum(), sumBefore);
}

// A report built under a run takes the run's cached rows: they must be the rows it would read
// itself, value for value and type for type, and keep what they held when the run later writes
// one of them.
TEST_F(GeneratorFixture, RowsTakenFromTheRunsCacheAreTheRowsReadAndKeepTheirValues)
{
    namespace store = ombrelta::store;
    addNodes(R"(
        Node; Parent; Tag;    Name
        1;    0;      system; main
        5;    1;      zone;   West
        10;   5;      room;   Office
        11;   5;      room;   Lab
        30;   10;     window; South
    )");
    setValue(10, "Length", 12.5);
    setValue(10, "Direction", 3);
    setValue(30, "isNFRC", true);
    setValue(30, "NFRCuvalue", QStringLiteral("0.32"));
    QStringList names;
    for (const store::ColumnDef& column : store::findTable(store::DbId::LoadData, QStringLiteral("Nodes"))->columns)
        names << column.name;
    const ReportRows stored(ctx.DbLoadData);
    store::CachedRun cached(ctx, store::makeColumns(names));
    ASSERT_NE(ctx.runCache, nullptr);
    const ReportRows shared(*ctx.runCache);
    for (int node : {1, 5, 10, 11, 30}) {
        for (const QString& column : names) {
            const QVariant a = stored.value(node, column);
            const QVariant b = shared.value(node, column);
            EXPECT_EQ(a.typeId(), b.typeId()) << node << " " << column.toStdString();
            EXPECT_EQ(a.isNull(), b.isNull()) << node << " " << column.toStdString();
            EXPECT_EQ(a, b) << node << " " << column.toStdString();
        }
    }
    EXPECT_EQ(shared.children(5), stored.children(5));
    EXPECT_EQ(shared.children(5), (std::vector<int>{10, 11}));
    EXPECT_EQ(shared.tagged(QStringLiteral("ROOM")), stored.tagged(QStringLiteral("room")));
    EXPECT_FALSE(shared.has(99));
    EXPECT_TRUE(shared.value(10, QStringLiteral("NoSuchColumn")).isNull());

    store::WriteWorkingRow(ctx, 10, {QStringLiteral("Name"), QStringLiteral("Length")}, {QStringLiteral("Renamed"), 20.0});
    EXPECT_EQ(ctx.runCache->find(10)->value(QStringLiteral("Name")).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(shared.text(10, QStringLiteral("Name")), QStringLiteral("Office"));
    EXPECT_EQ(shared.number(10, QStringLiteral("Length")), 12.5);
}
