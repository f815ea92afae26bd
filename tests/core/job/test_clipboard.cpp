/*
 * Drives cutting, copying and pasting of job items on a small job tree and checks what each
 * command leaves behind. A test puts an item on the clipboard by its key, selects a destination,
 * pastes, and reads back the rows, the tree, the messages shown, the load calculations and the
 * calls to the shell. The key of a row is an n with the row's number, and numbers are handed out
 * upwards, so the keys expected after a paste depend on how many items were added before it. A
 * moved item gets new numbers too, like a copy.
 */
#include "TreeFixture.h"

#include "job/AddItems.h"
#include "job/Clipboard.h"
#include "job/RemoveItems.h"

using namespace ombrelta::store;
using ombrelta::testing::RowValues;
using ombrelta::testing::TreeFixture;

namespace {

struct ClipFixture : TreeFixture {
    void paste(const QString& destination)
    {
        // PasteItem takes no destination argument and works on the selected item, so the selection
        // has to be set first.
        tree().select(destination);
        PasteItem(ctx);
    }
};

}  // namespace

TEST_F(TreeFixture, OnlyPartsOfRoomsAndZonesGoOnTheClipboard)
{
    for (const char* key : {"n0", "n1", "n2", "n3", "n4", "custinfo", "setup"}) {
        SCOPED_TRACE(key);
        // Emptied on each round, so that the two messages counted below belong to this key alone.
        clearRecords();
        on(QString::fromUtf8(key), CutItem);
        on(QString::fromUtf8(key), CopyItem);
        // Ends the test on a wrong count, because the next two lines index into the list.
        ASSERT_EQ(ui.shown.size(), 2u);
        EXPECT_EQ(ui.shown[0].text, QStringLiteral("Sorry, this item cannot be cut and pasted."));
        EXPECT_EQ(ui.shown[1].text, QStringLiteral("Sorry, this item cannot be copied and pasted."));
        EXPECT_EQ(tree().clipboard().ClipboardKey, QString());
    }
    on(QStringLiteral("n5"), CutItem);
    EXPECT_EQ(tree().clipboard().ClipboardKey, QStringLiteral("n5"));
    EXPECT_EQ(tree().clipboard().ClipboardMode, QStringLiteral("cut"));
}

TEST_F(ClipFixture, WhereItemsMayBePasted)
{
    // Gives room n5 the parts n6 to n9, with window n7 in wall n6 and skylight n9 in n8; the next
    // free number is then 10.
    addRoomParts(true);
    ASSERT_TRUE(AddSystem(ctx));                      // n10: room n14
    ASSERT_TRUE(on(QStringLiteral("n14"), AddZone));  // zone n15, the room becomes n16
    ASSERT_TRUE(AddSystem(ctx));                      // n17: room n21
    // With n21 gone, n17 holds neither rooms nor zones and can take a zone below, while n1, which
    // has room n5 directly in it, refuses one.
    tree().select(QStringLiteral("n21"));
    RemoveItem(ctx);  // a system without rooms or zones

    struct Case {
        const char* source;
        const char* destination;
        const char* refusal;  // nullptr: accepted
    };
    // The answer depends on what the destination holds as well as on its kind. Room n16 may go
    // into n1, which has its rooms directly, but room n5 may not go into n10, whose room stands in
    // zone n15; it may go into n15 itself. Openings follow their holder: skylight n9 fits n8 but
    // not wall n6.
    const Case cases[] = {
        {"n15", "n1", "Convert the destination system into a zoned system before pasting a zone."},
        {"n15", "n17", nullptr},
        {"n5", "n10", "Rooms cannot be pasted directly into the system on a zoned system. Paste into a zone instead."},
        {"n5", "n15", nullptr},
        {"n16", "n1", nullptr},
        {"n5", "custinfo", "Items can only be pasted in a system."},
        {"n6", "setup", "Items can only be pasted in a system."},
        {"n6", "n0", "Items can only be pasted in a system."},
        {"n6", "n7", "Sorry, that is not a valid destination for a wall."},
        {"n6", "n2", "Sorry, that is not a valid destination for a wall."},
        {"n6", "n16", nullptr},
        {"n7", "n6", nullptr},
        {"n9", "n6", "Sorry, that is not a valid destination for a skylight."},
        {"n9", "n8", nullptr},
        {"n8", "n16", nullptr},
        {"n5", "n5", "Sorry, that is not a valid destination for a room."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 onto %2").arg(QString::fromUtf8(c.source), QString::fromUtf8(c.destination)).toStdString());
        // A marker that shows whether CanPaste wrote a text: a refusal from the table replaces it,
        // an acceptance must leave it.
        QString message = QStringLiteral("unchanged");
        EXPECT_EQ(CanPaste(ctx, QString::fromUtf8(c.source), QString::fromUtf8(c.destination), message), c.refusal == nullptr);
        EXPECT_EQ(message, c.refusal ? QString::fromUtf8(c.refusal) : QStringLiteral("unchanged"));
    }
    // Two refusals that give no reason: a source key no item has, and an empty destination. A
    // caller must go by the result, since the text stays as it was.
    QString message = QStringLiteral("unchanged");
    EXPECT_FALSE(CanPaste(ctx, QStringLiteral("n99"), QStringLiteral("n1"), message));
    EXPECT_FALSE(CanPaste(ctx, QStringLiteral("n5"), QString(), message));
    EXPECT_EQ(message, QStringLiteral("unchanged"));

    // The same rule through the command: wall n6 pasted onto window n7 shows the refusal as a
    // message.
    clearRecords();
    on(QStringLiteral("n6"), CopyItem);
    paste(QStringLiteral("n7"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Sorry, that is not a valid destination for a wall."));
    EXPECT_EQ(ui.shown.back().icon, MsgIcon::Exclamation);
}

TEST_F(ClipFixture, CopyingARoomCopiesItsRowsUnderNewNumbers)
{
    ASSERT_TRUE(on(QStringLiteral("n5"), AddWall));
    // Adding a wall asks for its direction; the flag is put down so that the window can be added
    // without that entry.
    ctx.RequiredEntryFlag = false;
    ASSERT_TRUE(on(QStringLiteral("n6"), AddWindow));
    set(QStringLiteral("n5"), QStringLiteral("Width"), 12.5);
    set(QStringLiteral("n6"), QStringLiteral("Direction"), 2);
    set(QStringLiteral("n7"), QStringLiteral("Construction"), QStringLiteral("Wood|Double|Clear"));
    set(QStringLiteral("n7"), QStringLiteral("unsaved"), 0);
    // Taken before the copy, so that the same lists can show both that the copies match and that
    // the sources did not change.
    std::vector<QStringList> sources;
    for (const char* key : {"n5", "n6", "n7"})
        sources.push_back(RowValues(*row(QString::fromUtf8(key))));
    clearRecords();

    on(QStringLiteral("n5"), CopyItem);
    paste(QStringLiteral("n1"));

    // Eight rows, n0 to n7, and three copies.
    EXPECT_EQ(rowCount(), 11);
    // Numbers are given from the top down: room 8, wall 9, window 10. Below the room, each parent
    // is the copy made just before, so n9 stands under 8 where its source n6 stands under 5.
    const struct {
        const char* copy;
        int parent;
        const char* source;
    } copies[] = {{"n8", 1, "n5"}, {"n9", 8, "n6"}, {"n10", 9, "n7"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(copies[i].copy);
        const QString copy = QString::fromUtf8(copies[i].copy);
        const auto r = row(copy);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->value(QStringLiteral("Parent")).toInt(), copies[i].parent);
        // This can only match if RowValues leaves out the node number and the parent, which differ
        // between n6 and n9; that is why Parent is checked separately.
        EXPECT_EQ(RowValues(*r), sources[i]);
        EXPECT_EQ(RowValues(*row(QString::fromUtf8(copies[i].source))), sources[i]);
        EXPECT_EQ(tree().item(copy).caption, tree().item(QString::fromUtf8(copies[i].source)).caption);
        EXPECT_EQ(tree().item(copy).tag, tree().item(QString::fromUtf8(copies[i].source)).tag);
    }
    EXPECT_EQ(tree().parentKey(QStringLiteral("n10")), QStringLiteral("n9"));
    // Each copy is finished, data first and then load, before the next one starts, and a holder
    // comes before what it holds. The sources are not calculated again.
    EXPECT_EQ(loads.calls, (std::vector<QString>{QStringLiteral("GetDBData n8"), QStringLiteral("CalcElementLoad n8"),
                                                 QStringLiteral("GetDBData n9"), QStringLiteral("CalcElementLoad n9"),
                                                 QStringLiteral("GetDBData n10"), QStringLiteral("CalcElementLoad n10")}));
    // The copied room goes behind the room already there but ahead of n2 to n4, although its
    // number is higher.
    EXPECT_EQ(children(QStringLiteral("n1")), texts({"n5", "n8", "n2", "n3", "n4"}));
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("n1"));
    EXPECT_TRUE(shell.calls.empty());

    // A copy stays on the clipboard and can be pasted again.
    paste(QStringLiteral("n1"));
    EXPECT_EQ(rowCount(), 14);
}

// A window copied onto the wall whose editor is in front: that editor is saved before the
// paste and loaded again after it, so its net area takes the new window in; an editor showing
// another item is saved first and stays as it was.
TEST_F(ClipFixture, TheEditorOfTheItemPastedIntoIsLoadedAgain)
{
    ASSERT_TRUE(on(QStringLiteral("n5"), AddWall));  // n6
    ctx.RequiredEntryFlag = false;
    ASSERT_TRUE(on(QStringLiteral("n6"), AddWindow));  // n7
    ASSERT_TRUE(on(QStringLiteral("n5"), AddWall));    // n8
    ctx.RequiredEntryFlag = false;
    on(QStringLiteral("n7"), CopyItem);
    shell.calls.clear();
    shell.inFront = {ActiveFormKind::ItemEditor, QStringLiteral("n8")};
    paste(QStringLiteral("n8"));
    // The list is exact, so the order counts: the save comes before the reload of the wall.
    EXPECT_EQ(shell.calls, (std::vector<QString>{QStringLiteral("SaveActiveEditor"), QStringLiteral("NodeClick n8")}));

    shell.calls.clear();
    // Now the room's editor is in front instead of the wall's, so a save is expected but no
    // NodeClick.
    shell.inFront = {ActiveFormKind::ItemEditor, QStringLiteral("n5")};
    paste(QStringLiteral("n8"));
    EXPECT_EQ(shell.calls, std::vector<QString>{QStringLiteral("SaveActiveEditor")});
    // Both pastes went through, one window each, from a single copy command.
    EXPECT_EQ(tree().childKeys(QStringLiteral("n8")).size(), 2);
}

TEST_F(ClipFixture, CutAndPasteMovesAWallWithItsWindow)
{
    addRoomParts(true);
    ASSERT_TRUE(on(QStringLiteral("n1"), AddRoom));  // n10
    clearRecords();
    // Both start as the opposite of what is expected, so the test also fails if the destination is
    // not opened at all.
    bool loadingAtOpening = true;
    bool keysClearedAtOpening = false;
    // The flags are read during the call, because their values after the paste would not tell how
    // they stood while the destination was being opened.
    shell.onNodeClick = [&](const QString&) {
        loadingAtOpening = ctx.LoadingFlag;
        keysClearedAtOpening = shell.itemKeysCleared;
    };

    on(QStringLiteral("n6"), CutItem);
    EXPECT_TRUE(tree().contains(QStringLiteral("n6")));  // nothing moves until the paste
    paste(QStringLiteral("n10"));

    // The last number used was 10, so wall n6 comes back as n11 and its window n7 as n12. A key
    // kept from before the move no longer finds its item.
    EXPECT_EQ(children(QStringLiteral("n10")), texts({"n11"}));
    EXPECT_EQ(children(QStringLiteral("n11")), texts({"n12"}));
    EXPECT_FALSE(row(QStringLiteral("n6")));
    EXPECT_FALSE(row(QStringLiteral("n7")));
    EXPECT_FALSE(tree().contains(QStringLiteral("n6")));
    EXPECT_EQ(value(QStringLiteral("n11"), QStringLiteral("Parent")).toInt(), 10);
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("n10"));
    EXPECT_TRUE(tree().item(QStringLiteral("n10")).expanded);
    EXPECT_EQ(shell.calls, std::vector<QString>{QStringLiteral("NodeClick n10")});
    // The destination opens whole, as a click opens it; no editor holds an item to save over
    // the moved rows on the way.
    EXPECT_FALSE(loadingAtOpening);
    EXPECT_TRUE(keysClearedAtOpening);
    // The first two children are the rooms n5 and n10; the parts behind them must be untouched.
    EXPECT_EQ(children(QStringLiteral("n1")).mid(2), texts({"n2", "n3", "n4"}));

    // The moved item left the clipboard: the next paste does nothing.
    EXPECT_EQ(tree().clipboard().ClipboardKey, QString());
    clearRecords();
    const int rows = rowCount();
    paste(QStringLiteral("n5"));
    EXPECT_EQ(rowCount(), rows);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ClipFixture, MovedOpeningsLeaveTheirHolderRecalculated)
{
    addRoomParts(true);
    // Wall n10 is the new place for door n11, and n12 the one for skylight n9.
    ASSERT_TRUE(on(QStringLiteral("n5"), AddWall));  // n10
    ctx.RequiredEntryFlag = false;
    ASSERT_TRUE(on(QStringLiteral("n6"), AddDoor));     // n11
    ASSERT_TRUE(on(QStringLiteral("n5"), AddCeiling));  // n12
    clearRecords();

    on(QStringLiteral("n11"), CutItem);
    paste(QStringLiteral("n10"));
    // The door arrives as n13 and is calculated first; then wall n6 is calculated again without
    // it.
    EXPECT_EQ(loads.calls, (std::vector<QString>{QStringLiteral("GetDBData n13"), QStringLiteral("CalcElementLoad n13"),
                                                 QStringLiteral("CalcWallLoad n6")}));

    clearRecords();
    set(QStringLiteral("n8"), QStringLiteral("reCalculate"), 0);
    on(QStringLiteral("n9"), CutItem);
    paste(QStringLiteral("n12"));
    // The skylight's old holder is also marked in its row. The value was set to 0 beforehand, so
    // the 1 must come from this paste.
    EXPECT_EQ(value(QStringLiteral("n8"), QStringLiteral("reCalculate")).toInt(), 1);
    EXPECT_EQ(loads.calls, (std::vector<QString>{QStringLiteral("GetDBData n14"), QStringLiteral("CalcElementLoad n14"),
                                                 QStringLiteral("CalcElementLoad n8")}));
}

TEST_F(ClipFixture, PasteOfAnItemNoLongerThere)
{
    addRoomParts(true);
    on(QStringLiteral("n6"), CopyItem);
    tree().select(QStringLiteral("n6"));
    // Removing the item also takes it off the clipboard, so the stale key has to be put back by
    // hand below.
    RemoveItem(ctx);
    EXPECT_EQ(tree().clipboard().ClipboardKey, QString());

    // A key left by a drag that no item holds any more.
    tree().clipboard().ClipboardKey = QStringLiteral("n6");
    tree().clipboard().ClipboardMode = QStringLiteral("copy");
    clearRecords();
    const int rows = rowCount();
    // Room n5 would accept a wall, so the refusal is due to the missing source alone. The stale
    // key is dropped with it.
    paste(QStringLiteral("n5"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Sorry, the item to be pasted is no longer in the job."));
    EXPECT_EQ(rowCount(), rows);
    EXPECT_EQ(tree().clipboard().ClipboardKey, QString());
}

TEST_F(ClipFixture, FailedPasteLeavesEverything)
{
    addRoomParts(true);
    ASSERT_TRUE(on(QStringLiteral("n1"), AddRoom));  // n10
    // Rows 0 to 10 exist, so the moved wall would become 11 and its window 12. Refusing 12 stops
    // the paste halfway, when the wall has already been given its row.
    failWhen(QStringLiteral("INSERT ON Nodes"), QStringLiteral("NEW.Node = 12"));
    clearRecords();
    on(QStringLiteral("n6"), CutItem);
    paste(QStringLiteral("n10"));
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("PasteItem()")));
    // Still 11 rows: the new wall row is taken back, and the old wall and window remain.
    EXPECT_EQ(rowCount(), 11);
    EXPECT_TRUE(row(QStringLiteral("n6")));
    EXPECT_TRUE(children(QStringLiteral("n10")).isEmpty());
    EXPECT_EQ(children(QStringLiteral("n6")), texts({"n7"}));
    // The cut stays on the clipboard, so the same paste can be tried again.
    EXPECT_EQ(tree().clipboard().ClipboardKey, QStringLiteral("n6"));
    EXPECT_TRUE(shell.calls.empty());
}

// A zone's rooms and a room's walls stand in the order they came in, added or moved there, the
// moved item last, and later items follow it: the order the job opens in again. An opening
// moved or copied onto a wall takes its place by caption, as an added one does, and so it
// stands when the job opens again.
TEST_F(ClipFixture, MovedItemsStandWhereTheJobReopensThem)
{
    // Sets the stored name and the tree's caption together, because the captions are compared both
    // before and after the job is loaded again.
    const auto named = [&](const QString& key, const char* name) {
        set(key, QStringLiteral("Name"), QString::fromUtf8(name));
        tree().setCaption(key, QString::fromUtf8(name));
        return key;
    };
    // Reads the new item's key from the selection, so it relies on the add command leaving the new
    // item selected.
    const auto add = [&](const QString& at, bool (*command)(AppContext&), const char* name) {
        EXPECT_TRUE(on(at, command));
        ctx.RequiredEntryFlag = false;  // a new wall's direction is not asked for here
        return named(tree().selectedKey(), name);
    };
    ASSERT_TRUE(on(QStringLiteral("n5"), AddZone));
    const QString zone = tree().selectedKey();
    // Adding the zone gave the room a new number, so it is looked up in the zone instead of by n5.
    const QString office = named(children(zone).at(0), "Office");
    const QString conference = add(zone, AddRoom, "Conference Room");
    add(zone, AddRoom, "Room 10");
    ASSERT_TRUE(on(QStringLiteral("n1"), AddZone));
    const QString otherZone = tree().selectedKey();
    const QString room2 = add(otherZone, AddRoom, "Room 2");
    const QString wall2 = add(office, AddWall, "Wall 2");
    const QString wall1 = add(conference, AddWall, "Wall 1");
    add(wall2, AddWindow, "Window C");
    const QString windowA = add(wall1, AddWindow, "Window A");
    const QString windowB = add(wall1, AddWindow, "Window B");

    // The keys of the moved items, room2, windowA and wall1, are not used again after their paste,
    // since a move renumbers them. The destinations keep their keys.
    on(room2, CutItem);
    paste(zone);
    on(windowA, CutItem);
    paste(wall2);
    EXPECT_EQ(captions(wall2), (QStringList{QStringLiteral("Window A"), QStringLiteral("Window C")}));
    on(windowB, CopyItem);
    paste(wall2);
    on(wall1, CutItem);
    paste(office);
    add(zone, AddRoom, "Room 1");

    // Sorted by caption this would start with Conference Room and put Room 1 before Room 10, so
    // the list tells order of arrival from sorting.
    const QStringList zoneOrder{QStringLiteral("Office"), QStringLiteral("Conference Room"), QStringLiteral("Room 10"),
                                QStringLiteral("Room 2"), QStringLiteral("Room 1")};
    const QStringList wallOrder{QStringLiteral("Wall 2"), QStringLiteral("Wall 1")};
    EXPECT_EQ(captions(zone), zoneOrder);
    EXPECT_FALSE(tree().isSorted(zone));
    EXPECT_EQ(captions(office), wallOrder);
    // These arrived as C, A, B, so here only placing by caption gives the expected order.
    const QStringList windowOrder{QStringLiteral("Window A"), QStringLiteral("Window B"), QStringLiteral("Window C")};
    EXPECT_EQ(captions(wall2), windowOrder);

    // Builds the tree anew from the stored job. The keys taken earlier still work, because they
    // carry the row numbers.
    ASSERT_TRUE(LoadJob(ctx, QStringLiteral("working")));
    EXPECT_EQ(captions(zone), zoneOrder);
    EXPECT_EQ(captions(office), wallOrder);
    EXPECT_EQ(captions(wall2), windowOrder);
}
