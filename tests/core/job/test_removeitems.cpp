#include "TreeFixture.h"

#include "job/AddItems.h"
#include "job/RemoveItems.h"
#include "job/TreeQueries.h"

using namespace ombrelta::store;
using ombrelta::testing::TreeFixture;

namespace {

struct RemoveFixture : TreeFixture {
    // Room n5 holds wall n6 (window n7 of 3 x 4, door n8 of 3 x 7) and ceiling n9 (skylight n10).
    void SetUp() override
    {
        TreeFixture::SetUp();
        ASSERT_TRUE(on(QStringLiteral("n5"), AddWall));
        ctx.RequiredEntryFlag = false;
        ASSERT_TRUE(on(QStringLiteral("n6"), AddWindow));
        ASSERT_TRUE(on(QStringLiteral("n6"), AddDoor));
        ASSERT_TRUE(on(QStringLiteral("n5"), AddCeiling));
        ASSERT_TRUE(on(QStringLiteral("n9"), AddSkylight));
        for (const char* opening : {"n7", "n8", "n10"}) {
            set(QString::fromUtf8(opening), QStringLiteral("Width"), 3);
            set(QString::fromUtf8(opening), QStringLiteral("Height"), 4);
        }
        set(QStringLiteral("n8"), QStringLiteral("Height"), 7);
        clearRecords();
    }

    void addJobRow(const QString& table, const QString& nodeColumn, int node)
    {
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (job, ") + nodeColumn
                                + QStringLiteral(") VALUES ('working', ?)"),
                            {node});
    }
    int jobRows(const QString& table, int node)
    {
        return ctx.DbLoadData
            .scalar(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE job = 'working' AND node = ?"),
                    {node})
            .toInt();
    }
};

}  // namespace

TEST_F(RemoveFixture, FixedItemsAreRefused)
{
    for (const char* key : {"n0", "custinfo", "setup", "n2", "n3", "n4"}) {
        SCOPED_TRACE(key);
        clearRecords();
        tree().select(QString::fromUtf8(key));
        RemoveItem(ctx);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, QStringLiteral("You can't remove this item."));
        EXPECT_EQ(ui.shown[0].icon, MsgIcon::Exclamation);
        EXPECT_FALSE(ctx.RemovingFlag);
    }
    EXPECT_EQ(rowCount(), 11);
}

TEST_F(RemoveFixture, DecliningChangesNothing)
{
    ui.answer(MsgAnswer::No);
    tree().select(QStringLiteral("n5"));
    RemoveItem(ctx);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Are you sure you want to remove Room?\r\nThis will remove any items under Room!"));
    EXPECT_EQ(rowCount(), 11);
    EXPECT_TRUE(tree().contains(QStringLiteral("n5")));
    EXPECT_FALSE(ctx.RemovingFlag);
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(RemoveFixture, OpeningsLeaveTheirHolderRecalculated)
{
    struct Case {
        const char* opening;
        const char* call;
        double openingsLeft;  // what the holder's calculation sees of its openings
    };
    // The door and the skylight were left stale before; they now go as the window always did.
    for (const Case& c : {Case{"n7", "CalcWallLoad n6", 21}, Case{"n8", "CalcWallLoad n6", 0},
                          Case{"n10", "CalcElementLoad n9", 0}}) {
        SCOPED_TRACE(c.opening);
        clearRecords();
        const QString holder = tree().parentKey(QString::fromUtf8(c.opening));
        double seen = -1;
        loads.onCall = [&](const QString&) { seen = SumOpeningArea(ctx, holder); };
        tree().select(QString::fromUtf8(c.opening));
        RemoveItem(ctx);
        EXPECT_EQ(loads.calls, std::vector<QString>{QString::fromUtf8(c.call)});
        EXPECT_DOUBLE_EQ(seen, c.openingsLeft);
        EXPECT_FALSE(row(QString::fromUtf8(c.opening)));
        EXPECT_FALSE(tree().contains(QString::fromUtf8(c.opening)));
        EXPECT_EQ(tree().selectedKey(), holder);
        EXPECT_EQ(shell.calls, std::vector<QString>{QStringLiteral("NodeClick ") + holder});
    }
}

TEST_F(RemoveFixture, ParentOpensOnWhatTheRoomLeft)
{
    bool roomRowAtOpening = true;
    bool roomItemAtOpening = true;
    bool removingAtOpening = true;
    shell.onNodeClick = [&](const QString&) {
        roomRowAtOpening = row(QStringLiteral("n5")).has_value();
        roomItemAtOpening = tree().contains(QStringLiteral("n5"));
        removingAtOpening = ctx.RemovingFlag;
    };
    int wallRecalculations = 0;
    loads.onCall = [&](const QString& call) {
        if (call == QLatin1String("CalcWallLoad n6") && row(QStringLiteral("n6")))
            ++wallRecalculations;
    };
    tree().select(QStringLiteral("n5"));
    RemoveItem(ctx);
    EXPECT_EQ(shell.calls, std::vector<QString>{QStringLiteral("NodeClick n1")});
    // The editor loads freely (the ceiling editor loads nothing while RemovingFlag is set) and
    // the editor in front, showing the room, finds its item gone and writes nothing back.
    EXPECT_FALSE(roomRowAtOpening);
    EXPECT_FALSE(roomItemAtOpening);
    EXPECT_FALSE(removingAtOpening);
    EXPECT_FALSE(ctx.RemovingFlag);
    EXPECT_EQ(wallRecalculations, 2);  // once per opening, before the wall's own row goes
    EXPECT_EQ(rowCount(), 5);
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("n1"));
    EXPECT_EQ(children(QStringLiteral("n1")), texts({"n2", "n3", "n4"}));
}

TEST_F(RemoveFixture, NewWallWithoutDirectionCanGo)
{
    ASSERT_TRUE(on(QStringLiteral("n5"), AddWall));
    ASSERT_TRUE(ctx.RequiredEntryFlag);
    const QString wall = tree().selectedKey();
    // The add opened the new wall's editor, which is in front.
    shell.inFront = {ActiveFormKind::ItemEditor, wall};
    RemoveItem(ctx);
    EXPECT_FALSE(ctx.RequiredEntryFlag);
    EXPECT_FALSE(row(wall));
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("n5"));
}

TEST_F(RemoveFixture, SystemTakesItsInfiltrationRecordAndPipingRuns)
{
    ASSERT_TRUE(AddSystem(ctx));  // n11 with inf n12
    addJobRow(QStringLiteral("IVDSettings"), QStringLiteral("Node"), 12);
    addJobRow(QStringLiteral("IVDAreas"), QStringLiteral("Node"), 12);
    addJobRow(QStringLiteral("IVDAreas"), QStringLiteral("Node"), 12);
    addJobRow(QStringLiteral("IntLoads"), QStringLiteral("node"), 11);
    addJobRow(QStringLiteral("IntLoads"), QStringLiteral("node"), 1);
    addJobRow(QStringLiteral("IVDSettings"), QStringLiteral("Node"), 2);
    clearRecords();

    tree().select(QStringLiteral("n11"));
    RemoveItem(ctx);
    EXPECT_EQ(jobRows(QStringLiteral("IVDSettings"), 12), 0);
    EXPECT_EQ(jobRows(QStringLiteral("IVDAreas"), 12), 0);
    EXPECT_EQ(jobRows(QStringLiteral("IntLoads"), 11), 0);
    EXPECT_EQ(jobRows(QStringLiteral("IntLoads"), 1), 1);
    EXPECT_EQ(jobRows(QStringLiteral("IVDSettings"), 2), 1);
    EXPECT_EQ(rowCount(), 11);
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("custinfo"));
    EXPECT_EQ(shell.calls, std::vector<QString>{QStringLiteral("ShowCustomerEditor")});
    EXPECT_TRUE(tree().isSorted(QString()));

    // The next system takes the freed number and starts without piping runs.
    ASSERT_TRUE(AddSystem(ctx));
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("n11"));
    EXPECT_EQ(jobRows(QStringLiteral("IntLoads"), 11), 0);
}

TEST_F(RemoveFixture, FailureLeavesEverything)
{
    failWhen(QStringLiteral("DELETE ON Nodes"), QStringLiteral("OLD.Node = 5"));
    const QStringList before = children(QStringLiteral("n5"));
    tree().select(QStringLiteral("n5"));
    RemoveItem(ctx);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("RemoveItem()")));
    EXPECT_EQ(rowCount(), 11);
    EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("Height")).toDouble(), 4.0);
    EXPECT_EQ(children(QStringLiteral("n5")), before);
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("n5"));
    EXPECT_FALSE(ctx.RemovingFlag);
}
