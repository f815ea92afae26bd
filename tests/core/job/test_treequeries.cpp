#include "TreeFixture.h"

#include "store/RowFiles.h"
#include "job/RunCache.h"
#include "job/TreeCommand.h"
#include "job/TreeQueries.h"

using namespace ombrelta::store;
using ombrelta::testing::TreeFixture;

namespace {

// Two systems: S1 zoned, with a west wall holding a 3 x 4 window and a 3 x 7 door, a wall
// without a direction, a ceiling with a skylight; S2 without its own settings.
const char* const kRows =
    "job\tNode\tParent\tTag\tName\tDirection\tWidth\tHeight\ttimeofday\tLoadMonth\tVAV\thtgsupplytemp\tClgSupplyTemp\tsystemcfm\n"
    "working\t0\t\\N\tload\t2. Ombrelta\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t1\t0\tsystem\tS1\t\\N\t\\N\t\\N\t15\t1\t1\t105\t\\N\t40000\n"
    "working\t2\t1\tinf\tInfiltration\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t3\t1\tzone\tZ\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t4\t3\troom\tR\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t5\t4\twall\tW\t6\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t6\t5\twindow\tWin\t\\N\t3\t4\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t7\t5\tdoor\tD\t\\N\t3\t7\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t8\t4\tceiling\tC\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t9\t8\tskylight\tS\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t10\t4\twall\tW2\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t11\t10\twindow\tWin2\t\\N\t2\t2\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t12\t1\tduct\tDuct Load\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t13\t10\tdoor\tD2\t\\N\t\\N\t7\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t20\t0\tsystem\tS2\t\\N\t\\N\t\\N\t0\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "working\t21\t20\troom\tR2\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n";

struct RowQueries : TreeFixture {
    void SetUp() override
    {
        TreeFixture::SetUp();
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes"));
        LoadRows(ctx.DbLoadData, QStringLiteral("Nodes"), QString::fromUtf8(kRows));
        ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET DesignTime = 12"));
    }
};

struct Case {
    const char* item;
    int expected;
};

}  // namespace

TEST_F(RowQueries, ContainingSystemRoomAndInfiltrationItem)
{
    for (const Case& c : {Case{"n1", 1}, Case{"4", 1}, Case{"n6", 1}, Case{"n12", 1}, Case{"n0", 0}, Case{"n21", 20}}) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(GetSystemID(ctx, QString::fromUtf8(c.item)), c.expected);
    }
    for (const Case& c : {Case{"n9", 4}, Case{"n6", 4}, Case{"5", 4}, Case{"n3", 3}, Case{"n1", 1}, Case{"n99", 0}}) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(GetRoomID(ctx, QString::fromUtf8(c.item)), c.expected);
    }
    EXPECT_EQ(GetInfNodeID(ctx, QStringLiteral("n7")), 2);
    EXPECT_EQ(GetInfNodeID(ctx, QStringLiteral("n21")), 0);
    EXPECT_THROW(GetSystemID(ctx, QStringLiteral("custinfo")), RuntimeError);
}

TEST_F(RowQueries, SystemParameters)
{
    EXPECT_EQ(GetLoadMonth(ctx, QStringLiteral("n6")), 1);
    EXPECT_EQ(GetDesignTime(ctx, QStringLiteral("n6")), 15);
    EXPECT_EQ(GetDesignTime(ctx, QStringLiteral("n21")), 12);  // timeofday 0: the default
    EXPECT_EQ(GetSystemVAV(ctx, QStringLiteral("n6")), 1);
    EXPECT_EQ(GetHtgSupplyTemp(ctx, QStringLiteral("n6")), 105);
    // Air flows are not limited to 16 bits.
    EXPECT_EQ(GetSystemCFM(ctx, QStringLiteral("n6")), 40000);
    EXPECT_EQ(GetSystemCFM(ctx, QStringLiteral("n21")), 0);

    EXPECT_EQ(GetClgSupplyTemp(ctx, QStringLiteral("n4")), -999);
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("ClgSupplyTemp")).toInt(), -999);

    // A system stored without an air-volume type is constant volume, as its editor shows it;
    // a stored type is taken as it stands.
    const std::pair<QVariant, int> vavs[] = {{QVariant(), 0}, {QStringLiteral(" "), 0}, {0, 0}, {1, 1}, {QStringLiteral("1"), 1}};
    for (const auto& [stored, expected] : vavs) {
        SCOPED_TRACE(stored.toString().toStdString());
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET VAV = ? WHERE Node = 20"), {stored});
        EXPECT_EQ(GetSystemVAV(ctx, QStringLiteral("n21")), expected);
    }
}

// A run keeps each system's settings once for all its items: items of the two systems asked
// in turns each get their own system's, and a setting the run writes is what is asked next.
TEST_F(RowQueries, SystemParametersKeptForARunStayEachSystemsOwn)
{
    CachedRun run(ctx, makeColumns({QStringLiteral("Node"), QStringLiteral("Parent"), QStringLiteral("Tag")}));
    const Case loadMonths[] = {{"n6", 1}, {"n21", 0}, {"n9", 1}, {"n20", 0}, {"n1", 1}, {"n4", 1}};
    const Case designTimes[] = {{"n21", 12}, {"n6", 15}, {"n20", 12}, {"n9", 15}, {"n21", 12}, {"n1", 15}};
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : loadMonths) {
            SCOPED_TRACE(c.item);
            EXPECT_EQ(GetLoadMonth(ctx, QString::fromUtf8(c.item)), c.expected);
        }
        for (const Case& c : designTimes) {
            SCOPED_TRACE(c.item);
            EXPECT_EQ(GetDesignTime(ctx, QString::fromUtf8(c.item)), c.expected);
        }
    }
    WriteWorkingRow(ctx, 20, {QStringLiteral("LoadMonth"), QStringLiteral("timeofday")}, {1, 18});
    EXPECT_EQ(GetLoadMonth(ctx, QStringLiteral("n21")), 1);
    EXPECT_EQ(GetDesignTime(ctx, QStringLiteral("n21")), 18);
    EXPECT_EQ(GetDesignTime(ctx, QStringLiteral("n6")), 15);
    run.commit();
}

// The run's cache keeps each different value of a column once and gives every row the number
// of its own: values that look alike but are stored apart (a Null and an empty text, a whole
// number and a real one, text of a digit and the number) must stay apart, whether read at the
// start or written during the run, and a row taken before a write keeps what it held.
TEST_F(RowQueries, CachedCellsAreTheStoredValuesKindForKind)
{
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = '' WHERE Node = 6"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = NULL WHERE Node = 7"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = '0', Direction = 0, Length = 0 WHERE Node = 10"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Direction = 2.5, Length = 2.5 WHERE Node = 11"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET roomloads0 = '' WHERE Node = 4"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET roomloads0 = 'x', Direction = 2 WHERE Node = 21"));
    QStringList names;
    for (const ColumnDef& column : findTable(DbId::LoadData, QStringLiteral("Nodes"))->columns)
        names << column.name;
    const QVariant null(QMetaType::fromType<QString>());
    struct Write {
        int node;
        const char* column;
        QVariant value;
        bool queued;
    };
    const Write writes[] = {
        {8, "Name", QStringLiteral(""), false},  {9, "Name", null, false},
        {3, "Name", QStringLiteral("0"), true},  {12, "Name", 0, true},
        {13, "Direction", 2.5, false},           {20, "Direction", 0.0, false},
        {12, "Direction", 2, true},              {2, "Direction", null, true},
        {20, "Length", 0, false},                {2, "Length", 2, true},
        {9, "roomloads0", QStringLiteral(""), false}, {3, "roomloads0", null, true},
        {6, "Name", QStringLiteral("Win"), false},
    };
    const QList<int> nodes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 21};
    std::map<int, NodeRow> cached;
    {
        CachedRun run(ctx, makeColumns(names));
        ASSERT_NE(ctx.runCache, nullptr);
        const NodeRow eightBefore = *ctx.runCache->find(8);
        for (const Write& w : writes) {
            SCOPED_TRACE(w.node);
            if (w.queued)
                QueueWorkingRow(ctx, w.node, {QLatin1String(w.column)}, {w.value});
            else
                WriteWorkingRow(ctx, w.node, {QLatin1String(w.column)}, {w.value});
        }
        EXPECT_EQ(eightBefore.value(QLatin1String("Name")), QVariant(QStringLiteral("C")));
        EXPECT_EQ(ctx.runCache->find(8)->value(QLatin1String("Name")), QVariant(QStringLiteral("")));
        for (int node : nodes)
            cached.emplace(node, *ctx.runCache->find(node));
        run.commit();
    }
    // What the run held is what it stored, cell for cell.
    for (int node : nodes) {
        const std::optional<QSqlRecord> stored = ctx.DbLoadData.firstRecord(
            QStringLiteral("SELECT * FROM Nodes WHERE job = 'working' AND Node = ?"), {node});
        ASSERT_TRUE(stored);
        const NodeRow& row = cached.at(node);
        for (const QString& column : names) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(node).arg(column).toStdString());
            const QVariant& held = row.value(column);
            const QVariant read = stored->value(column);
            EXPECT_EQ(held.typeId(), read.typeId());
            EXPECT_EQ(held.isNull(), read.isNull());
            EXPECT_EQ(held, read);
        }
    }
}

// A row keeps a short number per cell; a column with more different values than a short number
// counts (every item's own number, in a job of tens of thousands of items) keeps the rest aside.
// Each row must still give back its own value, as read and as written, and a copy taken before
// a write keeps what it held.
TEST(CachedRows, AColumnOfManyDifferentValuesGivesEachRowItsOwn)
{
    const SharedColumns columns = makeColumns({QStringLiteral("Node"), QStringLiteral("Tag")});
    const auto table = std::make_shared<CellValues>();
    std::vector<NodeRow> rows;
    constexpr int count = 70000;
    for (int i = 0; i < count; ++i) {
        NodeRow row(columns, table);
        row.append(QVariant(qlonglong{i}));
        row.append(QStringLiteral("wall"));
        rows.push_back(std::move(row));
    }
    const QLatin1String node("Node");
    const QLatin1String tag("Tag");
    for (int i : {0, 1, 65534, 65535, 65536, count - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].value(node), QVariant(qlonglong{i}));
        EXPECT_EQ(rows[i].value(tag), QVariant(QStringLiteral("wall")));
    }
    const NodeRow before = rows[count - 1];
    struct Write {
        int row;
        int column;
        QVariant value;
    };
    const Write writes[] = {
        {count - 1, 0, qlonglong{7}},       // a far number made near
        {5, 0, qlonglong{count - 2}},       // a near one made far
        {5, 1, QStringLiteral("door")},
        {6, 0, qlonglong{123456}},          // a value not held yet, far
        {6, 0, qlonglong{654321}},          // and another in its place
        {65536, 1, QStringLiteral("wall")}, // a far row's near cell
    };
    for (const Write& w : writes)
        rows[static_cast<std::size_t>(w.row)].setValue(w.column, w.value);
    EXPECT_EQ(rows[count - 1].value(node), QVariant(qlonglong{7}));
    EXPECT_EQ(before.value(node), QVariant(qlonglong{count - 1}));
    EXPECT_EQ(rows[5].value(node), QVariant(qlonglong{count - 2}));
    EXPECT_EQ(rows[5].value(tag), QVariant(QStringLiteral("door")));
    EXPECT_EQ(rows[6].value(node), QVariant(qlonglong{654321}));
    EXPECT_EQ(rows[6].value(tag), QVariant(QStringLiteral("wall")));
    EXPECT_EQ(rows[7].value(node), QVariant(qlonglong{7}));
    EXPECT_EQ(rows[65536].value(node), QVariant(qlonglong{65536}));
    EXPECT_EQ(rows[65537].value(node), QVariant(qlonglong{65537}));
}

TEST_F(RowQueries, ExposureOfTheWallAbove)
{
    EXPECT_EQ(GetExposure(ctx, QStringLiteral("n6")), QStringLiteral("w"));
    EXPECT_EQ(GetExposure(ctx, QStringLiteral("n11")), QString());
    EXPECT_EQ(GetExposureReopen(ctx, QStringLiteral("n11")), QStringLiteral("w"));
    EXPECT_EQ(GetExposure(ctx, QStringLiteral("n4")), QStringLiteral("err"));
    EXPECT_EQ(GetExposure(ctx, QStringLiteral("n9")), QStringLiteral("err"));

    QString item = QStringLiteral("n6");
    GetExposure(ctx, item);
    EXPECT_EQ(item, QStringLiteral("6"));
    item = QStringLiteral("n6");
    GetExposureReopen(ctx, item);
    EXPECT_EQ(item, QStringLiteral("n6"));
}

TEST_F(RowQueries, OpeningAreaCountsAnEmptySizeAsZero)
{
    EXPECT_DOUBLE_EQ(SumOpeningArea(ctx, QStringLiteral("n5")), 33.0);
    EXPECT_DOUBLE_EQ(SumOpeningArea(ctx, QStringLiteral("n8")), 0.0);
    // The door of wall 10 has no width yet: it adds nothing and stops nothing.
    EXPECT_DOUBLE_EQ(SumOpeningArea(ctx, QStringLiteral("10")), 4.0);
    QString wall = QStringLiteral("n5");
    SumOpeningArea(ctx, wall);
    EXPECT_EQ(wall, QStringLiteral("5"));
}

TEST_F(RowQueries, EmptyWorkingJob)
{
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes"));
    EXPECT_EQ(GetSystemID(ctx, QStringLiteral("n6")), 0);
    EXPECT_EQ(GetRoomID(ctx, QStringLiteral("n6")), 0);
    EXPECT_EQ(GetExposure(ctx, QStringLiteral("n6")), QString());
    EXPECT_EQ(GetLoadMonth(ctx, QStringLiteral("n6")), 0);
}

TEST_F(TreeFixture, TreeQueriesOfANewJob)
{
    EXPECT_EQ(RootSystem(ctx, QStringLiteral("n5")), QStringLiteral("n1"));
    for (const char* top : {"custinfo", "setup", "n0"})
        EXPECT_EQ(RootSystem(ctx, QString::fromUtf8(top)), QString()) << top;
    EXPECT_EQ(CurSystem(ctx), QString());
    EXPECT_EQ(CurRootNode(ctx), QString());
    EXPECT_EQ(RootNode(ctx, QStringLiteral("n5")), QStringLiteral("n0"));
    tree().select(QStringLiteral("n2"));
    EXPECT_EQ(CurSystem(ctx), QStringLiteral("n1"));

    EXPECT_EQ(GetParentID(ctx, QStringLiteral("n5")), QStringLiteral("1"));
    EXPECT_EQ(GetParentID(ctx, QStringLiteral("n1")), QStringLiteral("0"));
    EXPECT_EQ(GetParentID(ctx, QStringLiteral("n77")), QString());
    EXPECT_TRUE(TreeNodeExists(ctx, QStringLiteral("n0")));
    EXPECT_FALSE(TreeNodeExists(ctx, QStringLiteral("n77")));
    EXPECT_TRUE(ui.shown.empty());

    ItemTree summary;
    EXPECT_FALSE(TreeNodeExists(ctx, QStringLiteral("n0"), &summary));
}

TEST_F(TreeFixture, SortSystemKeepsItsThreeItemsLast)
{
    EXPECT_EQ(captions(QStringLiteral("n1")), texts({"Room", "Infiltration", "Ventilation", "Duct Load"}));

    // A caption that sorts after everything else still stays before the three.
    tree().add(QStringLiteral("n1"), itemOfTag(QStringLiteral("n50"), QStringLiteral("zzzzzzzzzzzzz"), QStringLiteral("room")));
    tree().add(QStringLiteral("n1"), itemOfTag(QStringLiteral("n51"), QStringLiteral("Lobby"), QStringLiteral("room")));
    EXPECT_EQ(SortSystem(ctx, QStringLiteral("n1")), QStringLiteral("n1"));
    EXPECT_EQ(captions(QStringLiteral("n1")),
              texts({"Lobby", "Room", "zzzzzzzzzzzzz", "Infiltration", "Ventilation", "Duct Load"}));

    // With the duct item last, nothing is sorted, even out of caption order.
    tree().reorderChildren(QStringLiteral("n1"), texts({"n50", "n5", "n51", "n2", "n3", "n4"}));
    SortSystem(ctx, QStringLiteral("n1"));
    EXPECT_EQ(children(QStringLiteral("n1")), texts({"n50", "n5", "n51", "n2", "n3", "n4"}));

    // With no key, the system of the selection.
    tree().add(QStringLiteral("n1"), itemOfTag(QStringLiteral("n52"), QStringLiteral("Attic"), QStringLiteral("room")));
    tree().select(QStringLiteral("n52"));
    EXPECT_EQ(SortSystem(ctx), QStringLiteral("n1"));
    EXPECT_EQ(children(QStringLiteral("n1")).first(), QStringLiteral("n52"));
    EXPECT_FALSE(tree().isSorted(QStringLiteral("n1")));
}
