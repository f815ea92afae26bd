/*
 * Writes damaged rows straight into the Nodes table with SQL, opens the job through LoadJob and
 * checks what is reported, what the tree holds and whether the job can still be worked on. The
 * larger tests keep one order: rows in, records cleared, job loaded, items marked, reference
 * tables loaded, recalculation, roll-up. Their cases share one database, so a pass starts by
 * deleting the rows an earlier pass may have left. Two smaller tests cover the search for parent
 * loops on a plain map, and the removal of items whose sizes overflow a double.
 */
#include "job/TreeFixture.h"

#include "calc/elements/ElementLoadServices.h"
#include "calc/elements/Recalc.h"
#include "job/RecalcFlags.h"
#include "calc/rollup/Rollup.h"
#include "store/Databases.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "job/RemoveItems.h"
#include "shell/JobCheck.h"

using namespace ombrelta::store;
using ombrelta::testing::TreeFixture;

namespace {

// Node and parent are QVariants so that a row can carry text, a fraction or Null where an item
// number belongs.
struct BadRow {
    QVariant node;
    QVariant parent;
    const char* tag;
};

class MalformedJob : public TreeFixture {
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        // The roll-up's infiltration step reads the weather view, as after a start.
        RebuildBindata(ctx);
    }
    // The values are bound as they come, so a bad number reaches the table unconverted by this
    // code. The name 'bad' is the mark by which the tests find and delete these rows, and
    // reCalculate 1 stores them as already flagged.
    void add(const BadRow& row)
    {
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, unsaved, reCalculate, Length, "
                                           "Height, Direction) VALUES ('working', ?, ?, ?, 'bad', 0, 1, 10, 8, 2)"),
                            {row.node, row.parent, QString::fromLatin1(row.tag)});
    }
};

}  // namespace

// Parent loops and item numbers that are not whole numbers: the job still opens without them
// (each reported), and marking, recalculation and roll-up run to their end over the rest.
TEST_F(MalformedJob, LoopsAndBadItemNumbersAreSkippedAndTheJobWorks)
{
    struct Case {
        const char* name;
        std::vector<BadRow> rows;
    };
    const std::vector<Case> cases = {
        {"a system whose parent is itself", {{50, 50, "system"}, {51, 50, "room"}, {52, 51, "wall"}}},
        {"a system under its own zone", {{60, 61, "system"}, {61, 60, "zone"}, {62, 61, "room"}, {63, 62, "wall"}}},
        {"item number abc", {{QStringLiteral("abc"), 1, "room"}, {70, QStringLiteral("abc"), "wall"}}},
        {"item number Null and a fraction", {{QVariant(), 1, "wall"}, {1.5, 1, "wall"}, {71, 1.5, "window"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows of the case before would otherwise be loaded again and add to the count of
        // reports.
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working' AND Name = 'bad'"));
        for (const BadRow& row : c.rows)
            add(row);
        // Only the messages of the load below may be counted.
        clearRecords();

        ASSERT_TRUE(LoadJob(ctx, workingJob()));
        EXPECT_TRUE(tree().contains(QStringLiteral("n0")));
        EXPECT_TRUE(tree().contains(QStringLiteral("n1")));
        int reported = 0;
        for (const auto& shown : ui.shown)
            reported += shown.text.contains(QStringLiteral("Invalid node - possible malformed job.")) ? 1 : 0;
        // A sound row below a bad one is reported as well: in the first case only system 50 is its
        // own parent, yet room 51 and wall 52 hang below it, which makes three reports for three
        // rows.
        EXPECT_EQ(reported, static_cast<int>(c.rows.size()));
        for (const BadRow& row : c.rows) {
            // Rows numbered abc, Null or 1.5 have no whole number to form a key from, so for them
            // the count of reports is the only check. Their children 70 and 71 do have one and
            // must be missing from the tree.
            if (const std::optional<int> n = WholeItemNumber(row.node)) {
                EXPECT_FALSE(tree().contains(QStringLiteral("n%1").arg(*n)));
            }
        }

        // Marking comes first because the recalculation works on flagged items, and the roll-up
        // comes last because it adds up the loads just computed. A walk that followed a parent
        // loop would never return from one of these calls.
        ombrelta::calc::rollup::MarkAllRecalc(ctx);
        ombrelta::calc::elements::ElementLoadServices services(ctx);
        services.LoadTables();
        EXPECT_TRUE(ombrelta::calc::elements::RecalcAllSystems(ctx, services.state()));
        EXPECT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx)) << ui.lastText().toStdString();
        // The area itself does not matter here; the call has to come back with a sane sum for item
        // 1.
        EXPECT_GE(ombrelta::calc::elements::SumExposedWallArea(ctx, 1), 0);

        // The next item number is still a free one.
        const std::optional<qint16> next = GetNextNodeID(ctx);
        // Stops the test if no number was given, since the next line dereferences it.
        ASSERT_TRUE(next);
        EXPECT_TRUE(ctx.DbLoadData.scalar(QStringLiteral("SELECT 1 FROM Nodes WHERE job='working' AND Node=?"), {*next}).isNull());
    }
}

namespace {

// A row of a saved job whose numbers are whole; the damage lies in which rows are absent. A parent
// of nullopt is stored as Null and marks the top item.
struct JobRow {
    int node;
    std::optional<int> parent;
    const char* tag;
};

// The kinds of item an item of the tag may lie in.
QStringList parentKindsOf(const QString& tag)
{
    if (tag == QLatin1String("system"))
        return {QStringLiteral("load")};
    if (tag == QLatin1String("room"))
        return {QStringLiteral("system"), QStringLiteral("zone")};
    if (tag == QLatin1String("wall") || tag == QLatin1String("ceiling") || tag == QLatin1String("floor"))
        return {QStringLiteral("room")};
    if (tag == QLatin1String("window") || tag == QLatin1String("door"))
        return {QStringLiteral("wall")};
    if (tag == QLatin1String("skylight"))
        return {QStringLiteral("ceiling")};
    // Takes in zone, inf, vent and duct. The tag load would end up here too, but the test handles
    // the top item before it asks.
    return {QStringLiteral("system")};
}

}  // namespace

// Saved jobs whose rows lost their parents in a repair of the job file, each a different
// loss: the job opens with one message that says what was lost and where the kept items
// are. Every row is an item of the tree under a parent of its kind, every system has its
// infiltration, ventilation and duct items, and the job then takes a new item, is checked,
// rolled up and saved; the saved copy opens without a word.
TEST_F(MalformedJob, ItemsWhoseParentWasLostAreKeptUnderItemsOfTheirKind)
{
    struct Case {
        const char* name;
        std::vector<JobRow> rows;
        // Follows directly on "repair of the job file", so it starts with a comma when the lost
        // kinds are named and with a full stop when they are not. The list after it holds the
        // captions of the items the load has to make.
        const char* told;  // what the message says was lost
        QStringList made;
    };
    // A complete system with its three parts. Cases that start from it lose something else, so
    // system 1 itself needs no new parts.
    const std::vector<JobRow> systemRows = {{1, 0, "system"}, {2, 1, "inf"}, {3, 1, "vent"}, {4, 1, "duct"}};
    // Puts the top item in front of the shared rows unless root is false, then appends the rows of
    // the case. It works on a copy, so systemRows stays the same for the next case.
    const auto with = [&](std::vector<JobRow> more, bool root = true) {
        std::vector<JobRow> rows = systemRows;
        if (root)
            rows.insert(rows.begin(), JobRow{0, std::nullopt, "load"});
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    };
    // The number of items left counts only rows whose own parent is gone. Without system 1, rows
    // 2, 3, 4 and 5 name it, which gives 4, while wall 6 still has room 5. What a lost item was is
    // judged by its children: wall 6 makes 5 a room and skylight 9 makes 8 a ceiling, and that
    // ceiling needs a second room to lie in. Rooms 6 and 7 make their lost parent a system,
    // although it may have been a zone.
    const std::vector<Case> cases = {
        {"the building item",
         with({{5, 1, "room"}, {6, 5, "wall"}}, false),
         ", among them its building item that held other items. The 1 item left without its parent is kept",
         {QStringLiteral("2. Ombrelta")}},
        {"a system",
         {{0, std::nullopt, "load"}, {2, 1, "inf"}, {3, 1, "vent"}, {4, 1, "duct"}, {5, 1, "room"}, {6, 5, "wall"}},
         ", among them 1 system that held other items. The 4 items left without their parent are kept",
         {QStringLiteral("Recovered system 1")}},
        {"a room and a ceiling",
         with({{6, 5, "wall"}, {7, 6, "window"}, {9, 8, "skylight"}}),
         ", among them 1 room and 1 ceiling that held other items",
         {QStringLiteral("Recovered system 1"), QStringLiteral("Recovered room 1"), QStringLiteral("Recovered room 2"),
          QStringLiteral("Recovered ceiling 1")}},
        {"a wall", with({{5, 1, "room"}, {7, 6, "window"}, {8, 6, "door"}}), ", among them 1 wall that held other items",
         {QStringLiteral("Recovered system 1"), QStringLiteral("Recovered room 1"), QStringLiteral("Recovered wall 1")}},
        {"a zone", with({{6, 5, "room"}, {7, 5, "room"}, {8, 6, "floor"}}), ", among them 1 system that held other items",
         {QStringLiteral("Recovered system 1")}},
        {"a parent number no item may have", with({{5, 1, "room"}, {6, 40000, "wall"}, {7, 6, "window"}}),
         ". The 1 item left without its parent is kept, in the items made for it: \"Recovered system 1\" and "
         "\"Recovered room 1\".",
         {QStringLiteral("Recovered system 1"), QStringLiteral("Recovered room 1")}},
        {"everything above a window", {{7, 6, "window"}}, ", among them its building item and 1 wall that held other items",
         {QStringLiteral("2. Ombrelta"), QStringLiteral("Recovered system 1"), QStringLiteral("Recovered room 1"),
          QStringLiteral("Recovered wall 1")}},
        // A wall and a window that named the same lost item: it is made again as a room for the
        // wall, and the window goes into a wall of its own.
        {"a parent two kinds of item named", with({{6, 50, "wall"}, {7, 50, "window"}}),
         ", among them 1 room that held other items. The 2 items left without their parent are kept",
         {QStringLiteral("Recovered room 1"), QStringLiteral("Recovered wall 1")}},
        // A building has one top item: a system under a lost top item goes into it.
        {"a top item other than the building's", with({{5, 9, "system"}, {6, 5, "inf"}, {7, 5, "vent"}, {8, 5, "duct"}}),
         ". The 1 item left without its parent is kept, in the building item.", {}},
    };
    // Gives the job check its view of the tree. A key that is not in the tree yields nullopt, so
    // item() is not asked for it.
    const ombrelta::shell::TreeLookup lookup = [&](const QString& key) -> std::optional<ombrelta::shell::TreeItemInfo> {
        if (!tree().contains(key))
            return std::nullopt;
        return ombrelta::shell::TreeItemInfo{tree().item(key).caption, tree().parentKey(key), tree().item(key).tag};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // L2 is the copy saved by the case before and has to go together with L.
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job IN ('L', 'L2')"));
        for (const JobRow& row : c.rows)
            ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, unsaved) VALUES ('L', ?, ?, ?, ?, 0)"),
                                {row.node, row.parent ? QVariant(*row.parent) : QVariant(), QString::fromLatin1(row.tag),
                                 QStringLiteral("Item %1").arg(row.node)});
        clearRecords();
        ASSERT_TRUE(LoadJob(ctx, QStringLiteral("L")));
        // Exactly one message, however many items were lost. The test stops otherwise, as the
        // checks below read the last text shown.
        ASSERT_EQ(ui.shown.size(), 1u) << ui.lastText().toStdString();
        const QString told = ui.lastText();
        EXPECT_TRUE(told.startsWith(QStringLiteral("Job L lost items in a repair of the job file") + QString::fromLatin1(c.told)))
            << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("technical support")));
        EXPECT_TRUE(told.endsWith(QStringLiteral("Check these items and fill in what they lack, then save the job.")));

        QStringList captions;
        // A std::function, because the lambda calls itself by name. It starts from the empty key,
        // whose children are the top items, and collects the captions depth first.
        std::function<void(const QString&)> walk = [&](const QString& key) {
            for (const QString& child : tree().childKeys(key)) {
                captions << tree().item(child).caption;
                walk(child);
            }
        };
        walk(QString());
        // Null and empty text both count as having no parent.
        EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'working' AND coalesce(Parent, '') = ''"))
                      .toInt(),
                  1)
            << "one top item";
        // A count of 1 rules out an item that was announced but not made, and one that was made
        // twice.
        for (const QString& made : c.made) {
            EXPECT_TRUE(told.contains(QLatin1Char('"') + made + QLatin1Char('"'))) << made.toStdString();
            EXPECT_EQ(captions.count(made), 1) << made.toStdString();
        }
        // Read after the load, so it includes the items made for the lost ones. Its size is
        // compared again after the save at the end.
        const std::vector<QSqlRecord> rows =
            ctx.DbLoadData.records(QStringLiteral("SELECT Node, Tag FROM Nodes WHERE job = 'working'"));
        for (const QSqlRecord& row : rows) {
            const QString key = QStringLiteral("n") + row.value(0).toString();
            const QString tag = row.value(1).toString();
            ASSERT_TRUE(tree().contains(key)) << key.toStdString();
            const QString parent = tree().parentKey(key);
            if (tag == QLatin1String("load")) {
                EXPECT_TRUE(parent.isEmpty());
                continue;
            }
            ASSERT_FALSE(parent.isEmpty()) << key.toStdString();
            EXPECT_TRUE(parentKindsOf(tag).contains(tree().item(parent).tag)) << key.toStdString() << " in " << parent.toStdString();
            if (tag == QLatin1String("system")) {
                QStringList parts;
                for (const QString& child : tree().childKeys(key))
                    parts << tree().item(child).tag;
                // The three parts must be the last children and in this order. A system with one
                // room gives room, inf, vent, duct, of which the last three are compared.
                EXPECT_EQ(parts.mid(parts.size() - 3), (QStringList{QStringLiteral("inf"), QStringLiteral("vent"), QStringLiteral("duct")}))
                    << key.toStdString();
            }
        }

        // The job works: a new item, the check, the roll-up and a save.
        const QString room = ctx.DbLoadData.scalar(QStringLiteral("SELECT 'n' || Node FROM Nodes WHERE job = 'working' AND Tag = 'room' LIMIT 1"))
                                 .toString();
        // The case with the second top item has no room, so no wall is added there, and the row
        // count at the end allows for that. AddWall gets no key and relies on the selection made
        // here.
        if (!room.isEmpty()) {
            tree().select(room);
            EXPECT_TRUE(AddWall(ctx));
            ctx.RequiredEntryFlag = false;
        }
        ombrelta::shell::CheckWorkingJob(ctx, false, lookup);
        ombrelta::calc::rollup::MarkAllRecalc(ctx);
        ombrelta::calc::elements::ElementLoadServices services(ctx);
        services.LoadTables();
        EXPECT_TRUE(ombrelta::calc::elements::RecalcAllSystems(ctx, services.state()));
        EXPECT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx)) << ui.lastText().toStdString();
        // A new number makes the save write a separate job, so the load below reads what was saved
        // and not the damaged rows of L.
        ctx.Customer.jobNumber = QStringLiteral("L2");
        ui.shown.clear();
        EXPECT_TRUE(SaveJob(ctx)) << ui.lastText().toStdString();
        clearRecords();
        ASSERT_TRUE(LoadJob(ctx, QStringLiteral("L2")));
        EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
        // Nothing may be lost or made again on the way through the file: the same rows come back,
        // plus the wall if one was added.
        EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'working'")).toInt(),
                  static_cast<int>(rows.size()) + (room.isEmpty() ? 0 : 1));
    }
}

// Item 5 is its own parent and 6 hangs below it; 7 and 8 name each other and 9 hangs below 7. Item
// 10 names 99, which is not in the map, so that chain just ends, and neither 10 nor 11 belongs to
// the result.
TEST(ItemsInLoops, FindsLoopsAndWhatHangsBelowThem)
{
    QHash<int, std::optional<int>> parents{{0, std::nullopt}, {1, 0},  {2, 1},  {5, 5},  {6, 5},
                                           {7, 8},            {8, 7},  {9, 7},  {10, 99}, {11, 10}};
    EXPECT_EQ(ItemsInLoops(parents), (QSet<int>{5, 6, 7, 8, 9}));
}

// Sizes no building has (±1e308) make every load of their wall overflow; the wall and its
// openings can still be removed.
TEST_F(MalformedJob, ItemsWithAbsurdSizesCanBeRemoved)
{
    // ctx is handed the address of this local object, which lives until the end of the test and so
    // through the removals.
    ombrelta::calc::elements::ElementLoadServices services(ctx);
    services.LoadTables();
    ctx.setLoadServices(&services);
    const int room = ctx.DbLoadData.scalar(QStringLiteral("SELECT Node FROM Nodes WHERE job='working' AND Tag='room'")).toInt();
    // The largest double is about 1.8e308, so length times height becomes infinite for both signs,
    // since two negative factors give a positive product. An infinite wall area less an infinite
    // window area is then not a number.
    for (const double size : {1e308, -1e308}) {
        SCOPED_TRACE(size);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working' AND Name = 'bad'"));
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, unsaved, Length, Width, Height, "
                                           "Direction) VALUES ('working', 80, ?, 'wall', 'bad', 0, ?, ?, ?, 2), "
                                           "('working', 81, 80, 'window', 'bad', 0, ?, ?, ?, NULL)"),
                            {room, size, size, size, size, size, size});
        // The rows went into the table behind the tree's back; the load brings them into the tree,
        // where they can be selected.
        ASSERT_TRUE(LoadJob(ctx, workingJob()));
        clearRecords();
        // The window goes first, while wall 80 is still there with its absurd size; then the wall
        // goes without openings.
        for (const char* key : {"n81", "n80"}) {
            tree().select(QString::fromLatin1(key));
            RemoveItem(ctx);
            EXPECT_FALSE(tree().contains(QString::fromLatin1(key))) << key;
            // The item must be gone from the table as well as from the tree. The number is the key
            // without its leading n, 81 for n81.
            EXPECT_TRUE(ctx.DbLoadData.scalar(QStringLiteral("SELECT 1 FROM Nodes WHERE job='working' AND Node=?"),
                                              {QString::fromLatin1(key).mid(1).toInt()})
                            .isNull())
                << key;
        }
    }
}
