#include "TreeFixture.h"

#include <cmath>

#include "job/AddItems.h"

using namespace ombrelta::store;
using ombrelta::testing::TreeFixture;

namespace {

using Command = bool (*)(AppContext&);

}  // namespace

TEST_F(TreeFixture, NewJobHoldsTheRootAndOneSystem)
{
    const auto root = row(QStringLiteral("n0"));
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->value(QStringLiteral("Parent")).isNull());
    EXPECT_EQ(root->value(QStringLiteral("Tag")).toString(), QStringLiteral("load"));
    EXPECT_EQ(root->value(QStringLiteral("Name")).toString(), QStringLiteral("2. Ombrelta"));

    struct Expected {
        int node;
        int parent;
        const char* tag;
        const char* name;
    };
    for (const Expected& e : {Expected{1, 0, "system", "System 1"}, Expected{2, 1, "inf", "Infiltration"},
                              Expected{3, 1, "vent", "Ventilation"}, Expected{4, 1, "duct", "Duct Load"},
                              Expected{5, 1, "room", "Room"}}) {
        SCOPED_TRACE(e.node);
        const auto r = row(QString::number(e.node));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->value(QStringLiteral("Parent")).toInt(), e.parent);
        EXPECT_EQ(r->value(QStringLiteral("Tag")).toString(), QString::fromUtf8(e.tag));
        EXPECT_EQ(r->value(QStringLiteral("Name")).toString(), QString::fromUtf8(e.name));
        EXPECT_EQ(r->value(QStringLiteral("unsaved")).toInt(), 1);
    }
    EXPECT_EQ(rowCount(), 6);

    EXPECT_EQ(captions(QString()), texts({"1. Customer Information", "2. Ombrelta", "Setup"}));
    EXPECT_EQ(children(QStringLiteral("n1")), texts({"n5", "n2", "n3", "n4"}));
    const TreeItem& system = tree().item(QStringLiteral("n1"));
    EXPECT_EQ(system.image, QStringLiteral("system"));
    EXPECT_EQ(system.color, std::optional<ItemColor>(ItemColor{0, 0, 255}));
    EXPECT_TRUE(system.bold);
    EXPECT_TRUE(system.expanded);
    EXPECT_TRUE(tree().item(QStringLiteral("n0")).expanded);
    EXPECT_EQ(tree().item(QStringLiteral("n2")).image, QString());
    EXPECT_TRUE(tree().item(QStringLiteral("n5")).bold);
}

TEST_F(TreeFixture, ParentRules)
{
    addRoomParts();
    struct Case {
        const char* selected;
        Command command;
        const char* parent;   // expected parent of the new item, or nullptr when refused
        const char* refusal;  // expected message when refused
    };
    const Case cases[] = {
        {"n7", AddDoor, "n6", nullptr},
        {"n7", AddWall, "n5", nullptr},
        {"n8", AddSkylight, "n8", nullptr},
        {"n2", AddRoom, "n1", nullptr},
        {"n8", AddFloor, "n5", nullptr},
        {"n6", AddSkylight, nullptr, "Skylights can only be added to a ceiling."},
        {"n0", AddWall, nullptr, "Walls can only be added to a room."},
        {"n1", AddCeiling, nullptr, "Ceilings can only be added to a room."},
        {"n1", AddFloor, nullptr, "Floors can only be added to a room."},
        {"custinfo", AddWindow, nullptr, "Windows can only be added to a wall."},
        {"n5", AddDoor, nullptr, "Doors can only be added to a wall."},
        {"setup", AddRoom, nullptr, "Rooms can only be added to a system."},
        {"n0", AddZone, nullptr, "Zones can only be added to a system."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        clearRecords();
        ctx.RequiredEntryFlag = false;
        const int rowsBefore = rowCount();
        const int itemsBefore = tree().count();
        const bool added = on(QString::fromUtf8(c.selected), c.command);
        if (c.parent) {
            ASSERT_TRUE(added);
            const QString key = tree().selectedKey();
            EXPECT_EQ(tree().parentKey(key), QString::fromUtf8(c.parent));
            EXPECT_EQ(value(key, QStringLiteral("Parent")).toInt(), NodeNumberText(QString::fromUtf8(c.parent)).toInt());
            EXPECT_EQ(rowCount(), rowsBefore + 1);
            EXPECT_TRUE(shell.called(QStringLiteral("NodeClick ") + key));
            EXPECT_TRUE(ui.shown.empty());
        } else {
            EXPECT_FALSE(added);
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].text, QString::fromUtf8(c.refusal));
            EXPECT_EQ(ui.shown[0].icon, MsgIcon::Exclamation);
            EXPECT_EQ(rowCount(), rowsBefore);
            EXPECT_EQ(tree().count(), itemsBefore);
            EXPECT_TRUE(shell.calls.empty());
        }
    }
}

TEST_F(TreeFixture, NamesFromTheListOrKindAndNumber)
{
    tree().select(QStringLiteral("n5"));
    ASSERT_TRUE(AddCeiling(ctx));
    ASSERT_TRUE(AddFloor(ctx));
    EXPECT_EQ(tree().item(QStringLiteral("n6")).caption, QStringLiteral("Ceiling 1"));
    EXPECT_EQ(value(QStringLiteral("n6"), QStringLiteral("Name")).toString(), QStringLiteral("Ceiling 1"));
    EXPECT_EQ(value(QStringLiteral("n7"), QStringLiteral("Name")).toString(), QStringLiteral("Floor 1"));

    listName(QStringLiteral("ceiling"), QStringLiteral("Roof"), 2);
    listName(QStringLiteral("ceiling"), QStringLiteral("Flat Ceiling"), 1);
    tree().select(QStringLiteral("n5"));
    ASSERT_TRUE(AddCeiling(ctx));
    EXPECT_EQ(tree().item(QStringLiteral("n8")).caption, QStringLiteral("Flat Ceiling"));
    EXPECT_EQ(value(QStringLiteral("n8"), QStringLiteral("Name")).toString(), QStringLiteral("Flat Ceiling"));
    EXPECT_EQ(tree().item(QStringLiteral("n8")).image, QStringLiteral("ceiling"));
}

// With its name list empty, a new item of every kind is named by its kind's caption and the
// lowest number from 1 that no item of its kind in the job bears, letter case aside; the
// names of other kinds take nothing from it.
TEST_F(TreeFixture, AnItemWithoutAListedNameIsNumberedByItsKind)
{
    ctx.Customer.indoorWinter = 70;
    ctx.Customer.indoorSummer = 75;
    const auto added = [&](const QString& under, bool (*add)(AppContext&)) {
        EXPECT_TRUE(on(under, add));
        return tree().selectedKey();
    };
    const auto name = [&](const QString& key) { return value(key, QStringLiteral("Name")).toString(); };
    const auto rename = [&](const QString& key, const QString& to) {
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = ? WHERE job = 'working' AND Node = ?"), {to, key.mid(1).toInt()});
    };
    EXPECT_EQ(name(QStringLiteral("n1")), QStringLiteral("System 1"));
    const QString wall = added(QStringLiteral("n5"), AddWall);
    EXPECT_EQ(name(wall), QStringLiteral("Wall 1"));
    rename(wall, QStringLiteral("Room 1"));
    EXPECT_EQ(name(added(wall, AddWindow)), QStringLiteral("Window 1"));
    EXPECT_EQ(name(added(wall, AddDoor)), QStringLiteral("Door 1"));
    EXPECT_EQ(name(added(wall, AddWindow)), QStringLiteral("Window 2"));
    const QString ceiling = added(QStringLiteral("n5"), AddCeiling);
    EXPECT_EQ(name(ceiling), QStringLiteral("Ceiling 1"));
    EXPECT_EQ(name(added(ceiling, AddSkylight)), QStringLiteral("Skylight 1"));
    EXPECT_EQ(name(added(QStringLiteral("n5"), AddFloor)), QStringLiteral("Floor 1"));
    EXPECT_EQ(name(added(QStringLiteral("n5"), AddRoom)), QStringLiteral("Room 1"));
    const QString zone = added(QStringLiteral("n1"), AddZone);
    EXPECT_EQ(name(zone), QStringLiteral("Zone 1"));
    rename(zone, QStringLiteral("ZONE 2"));
    EXPECT_EQ(name(added(QStringLiteral("n1"), AddZone)), QStringLiteral("Zone 1"));
    EXPECT_EQ(name(added(QStringLiteral("n1"), AddZone)), QStringLiteral("Zone 3"));
    EXPECT_EQ(name(added(QStringLiteral("n1"), AddSystem)), QStringLiteral("System 2"));
}

TEST_F(TreeFixture, NewWallTakesTheRoomsSizesAndLocks)
{
    struct Case {
        double height;
        double width;
        double length;
        double wallHeight;
    };
    for (const Case& c : {Case{8.5, 12.25, 20, 8}, Case{9.5, 10, 11, 10}}) {
        SCOPED_TRACE(c.height);
        set(QStringLiteral("n5"), QStringLiteral("Height"), c.height);
        set(QStringLiteral("n5"), QStringLiteral("Width"), c.width);
        set(QStringLiteral("n5"), QStringLiteral("Length"), c.length);
        ctx.RequiredEntryFlag = false;
        bool lockedAtOpening = true;
        shell.onNodeClick = [&](const QString&) { lockedAtOpening = ctx.RequiredEntryFlag; };
        ASSERT_TRUE(on(QStringLiteral("n5"), AddWall));
        const QString wall = tree().selectedKey();
        EXPECT_EQ(value(wall, QStringLiteral("Height")).toDouble(), c.wallHeight);
        EXPECT_EQ(value(wall, QStringLiteral("TmpWidth")).toDouble(), c.width);
        EXPECT_EQ(value(wall, QStringLiteral("TmpLength")).toDouble(), c.length);
        EXPECT_EQ(value(wall, QStringLiteral("unsaved")).toInt(), 1);
        EXPECT_FALSE(lockedAtOpening);
        EXPECT_TRUE(ctx.RequiredEntryFlag);
        EXPECT_EQ(ctx.RequiredEntryMessage, QStringLiteral("You must set the wall direction."));
        EXPECT_EQ(children(QStringLiteral("n5")).last(), wall);
    }

    // A room without a row gives nothing to copy.
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node = 5"));
    ctx.RequiredEntryFlag = false;
    ASSERT_TRUE(on(QStringLiteral("n5"), AddWall));
    const QString wall = tree().selectedKey();
    for (const char* column : {"Height", "TmpWidth", "TmpLength"})
        EXPECT_EQ(value(wall, QString::fromUtf8(column)).toDouble(), 0.0) << column;
}

TEST_F(TreeFixture, OpeningsAndRoomsTakeTheirPlaceByCaption)
{
    addRoomParts();
    tree().setCaption(QStringLiteral("n7"), QStringLiteral("Zed"));
    listName(QStringLiteral("window"), QStringLiteral("Alpha"));
    ASSERT_TRUE(on(QStringLiteral("n7"), AddWindow));
    EXPECT_EQ(captions(QStringLiteral("n6")), texts({"Alpha", "Zed"}));
    EXPECT_FALSE(tree().isSorted(QStringLiteral("n6")));

    listName(QStringLiteral("room"), QStringLiteral("Kitchen"));
    ASSERT_TRUE(on(QStringLiteral("n7"), AddRoom));
    EXPECT_EQ(captions(QStringLiteral("n1")), texts({"Kitchen", "Room", "Infiltration", "Ventilation", "Duct Load"}));
    EXPECT_TRUE(tree().item(tree().selectedKey()).bold);
}

TEST_F(TreeFixture, SystemAddedAfterItsQuestion)
{
    // The job's rooms at 70 and 75 F, which the defaults' supply air (105 and 55 F) suits.
    ctx.Customer.indoorWinter = 70;
    ctx.Customer.indoorSummer = 75;
    ui.answer(MsgAnswer::No);
    tree().select(QStringLiteral("n5"));
    EXPECT_FALSE(AddSystem(ctx));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Do you want to add a new system?"));
    EXPECT_EQ(rowCount(), 6);
    EXPECT_EQ(tree().count(), 8);

    clearRecords();
    ASSERT_TRUE(AddSystem(ctx));
    EXPECT_EQ(children(QStringLiteral("n1")).size(), 4);
    EXPECT_EQ(children(QStringLiteral("n6")), texts({"n10", "n7", "n8", "n9"}));
    EXPECT_EQ(tree().parentKey(QStringLiteral("n6")), QStringLiteral("n0"));
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("n6"));
    EXPECT_EQ(shell.calls, std::vector<QString>{QStringLiteral("NodeClick n6")});
    EXPECT_EQ(value(QStringLiteral("n6"), QStringLiteral("blowerunits")).toString(), QStringLiteral("Watts"));
    EXPECT_EQ(value(QStringLiteral("n6"), QStringLiteral("internalgain")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("n6"), QStringLiteral("htgsupplytemp")).toDouble(), 105.0);
    EXPECT_EQ(value(QStringLiteral("n6"), QStringLiteral("ClgSupplyTemp")).toDouble(), 55.0);
}

// Supply air defaults the job's rooms refuse are passed over, and the designer adding the system
// is told so once, with both temperatures and what the system takes instead.
TEST_F(TreeFixture, ANewSystemSaysWhichSupplyDefaultsItPassesOver)
{
    struct Case {
        const char* name;
        double indoorWinter;
        QVariant heating;  // the defaults' supply air, degrees F
        QVariant cooling;
        QVariant storedHeating;  // what the system takes
        double storedCooling;
        QStringList told;  // in the one message; none when empty
    };
    const Case cases[] = {
        {"both hold", 70, 105, 55, 105.0, 55, {}},
        {"cooling from the SHR", 70, 105, -999, 105.0, -999, {}},
        {"heating below the room", 75, 72, 55, 120.0, 55,
         {QStringLiteral("Heating Supply Air Temperature (72 \u00B0F)"),
          QStringLiteral("indoor winter design temperature (75 \u00B0F)"), QStringLiteral("takes 120 \u00B0F instead")}},
        {"cooling above the room", 70, 105, 78, 105.0, -999,
         {QStringLiteral("Cooling Supply Air Temperature (78 \u00B0F)"),
          QStringLiteral("indoor summer design temperature (75 \u00B0F)"), QStringLiteral("from the SHR instead")}},
        {"both refused", 75, 72, 75, 120.0, -999,
         {QStringLiteral("(72 \u00B0F)"), QStringLiteral("(75 \u00B0F) must be below")}},
        {"even 120 refused", 125, 110, 55, QVariant(), 55,
         {QStringLiteral("(110 \u00B0F)"), QStringLiteral("(125 \u00B0F)"),
          QStringLiteral("takes no heating supply temperature")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.Customer.indoorWinter = c.indoorWinter;
        ctx.Customer.indoorSummer = 75;
        ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET htgsupplytemp = ?, ClgSupplyTemp = ?"), {c.heating, c.cooling});
        ui.shown.clear();
        ASSERT_TRUE(AddSystem(ctx));
        const QString system = tree().selectedKey();
        const QVariant heating = value(system, QStringLiteral("htgsupplytemp"));
        EXPECT_EQ(heating.isNull(), c.storedHeating.isNull());
        EXPECT_EQ(heating.toDouble(), c.storedHeating.toDouble());
        EXPECT_EQ(value(system, QStringLiteral("ClgSupplyTemp")).toDouble(), c.storedCooling);
        QStringList passedOver;
        for (const auto& shown : ui.shown) {
            if (shown.text.contains(QStringLiteral("does not take")))
                passedOver << shown.text;
        }
        if (c.told.isEmpty()) {
            EXPECT_TRUE(passedOver.isEmpty()) << ui.shownTexts().toStdString();
            continue;
        }
        ASSERT_EQ(passedOver.size(), 1) << ui.shownTexts().toStdString();
        EXPECT_TRUE(passedOver.front().startsWith(tree().item(system).caption)) << passedOver.front().toStdString();
        EXPECT_TRUE(passedOver.front().contains(QStringLiteral("Setup, Defaults - System"))) << passedOver.front().toStdString();
        for (const QString& part : c.told)
            EXPECT_TRUE(passedOver.front().contains(part)) << part.toStdString() << "\n" << passedOver.front().toStdString();
    }
}

TEST_F(TreeFixture, BlowerHeatOfANewSystem)
{
    struct Case {
        int type;
        double size;
        const char* units;
        double coolLoadSens;
    };
    for (const Case& c : {Case{2, 0.5, "HP", 1800}, Case{2, 500, "Watts", 1707}, Case{2, 1.5, "Kilowatts", 5120},
                          Case{2, 3, "hp", 0}, Case{1, 0, "Watts", 1707}, Case{0, 900, "Watts", 0}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.type).arg(c.size).arg(QString::fromUtf8(c.units)).toStdString());
        ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET blowertype = ?, blowersize = ?, blowerunits = ?"),
                            {c.type, c.size, QString::fromUtf8(c.units)});
        ASSERT_TRUE(AddSystem(ctx));
        const QString system = tree().selectedKey();
        EXPECT_EQ(value(system, QStringLiteral("CoolLoadSens")).toDouble(), c.coolLoadSens);
        EXPECT_EQ(value(system, QStringLiteral("blowertype")).toInt(), c.type);
    }
    // Its own latent load and piping loss are stored 0s, as its editor's first save leaves them,
    // with the job defaults or without them.
    for (const bool withDefaults : {true, false}) {
        SCOPED_TRACE(withDefaults);
        if (!withDefaults)
            ctx.DbSettings.exec(QStringLiteral("DELETE FROM defaults"));
        ASSERT_TRUE(AddSystem(ctx));
        for (const char* column : {"CoolLoadLat", "pipeloss"}) {
            const QVariant stored = value(tree().selectedKey(), QString::fromLatin1(column));
            EXPECT_TRUE(!stored.isNull() && stored.toDouble() == 0) << column;
        }
    }

    ctx.DbSettings.exec(QStringLiteral("DELETE FROM defaults"));
    ASSERT_TRUE(AddSystem(ctx));
    const QString system = tree().selectedKey();
    EXPECT_TRUE(value(system, QStringLiteral("blowertype")).isNull());
    EXPECT_EQ(value(system, QStringLiteral("CoolLoadSens")).toDouble(), 0.0);
}

TEST_F(TreeFixture, ZoneTakesOverTheSystemsRooms)
{
    addRoomParts();
    set(QStringLiteral("n5"), QStringLiteral("Width"), 12.5);
    set(QStringLiteral("n7"), QStringLiteral("Width"), 3);
    listName(QStringLiteral("room"), QStringLiteral("Office"));
    ASSERT_TRUE(on(QStringLiteral("n5"), AddRoom));  // n9
    clearRecords();
    bool loadingAtOpening = false;
    shell.onNodeClick = [&](const QString&) { loadingAtOpening = ctx.LoadingFlag; };

    ASSERT_TRUE(on(QStringLiteral("n7"), AddZone));
    EXPECT_EQ(ui.shown.at(0).text,
              QStringLiteral("This system already has rooms. If you proceed, they will be moved to this zone. Continue?"));
    EXPECT_EQ(children(QStringLiteral("n1")), texts({"n10", "n2", "n3", "n4"}));
    const TreeItem& zone = tree().item(QStringLiteral("n10"));
    EXPECT_EQ(zone.caption, QStringLiteral("Zone 1"));
    EXPECT_EQ(zone.color, std::optional<ItemColor>(ItemColor{255, 0, 0}));
    EXPECT_TRUE(zone.bold);
    // The rooms moved in the order the system showed them: room n9 became n11, room n5 with its
    // wall, window and ceiling n12 to n15; the zone shows them in that order.
    EXPECT_EQ(captions(QStringLiteral("n10")), texts({"Office", "Room"}));
    EXPECT_EQ(children(QStringLiteral("n10")), texts({"n11", "n12"}));
    EXPECT_EQ(children(QStringLiteral("n12")), texts({"n13", "n15"}));
    EXPECT_EQ(children(QStringLiteral("n13")), texts({"n14"}));
    for (const char* gone : {"n5", "n6", "n7", "n8", "n9"}) {
        EXPECT_FALSE(row(QString::fromUtf8(gone))) << gone;
        EXPECT_FALSE(tree().contains(QString::fromUtf8(gone))) << gone;
    }
    EXPECT_EQ(value(QStringLiteral("n12"), QStringLiteral("Parent")).toInt(), 10);
    EXPECT_EQ(value(QStringLiteral("n12"), QStringLiteral("Width")).toDouble(), 12.5);
    EXPECT_EQ(value(QStringLiteral("n14"), QStringLiteral("Parent")).toInt(), 13);
    EXPECT_EQ(value(QStringLiteral("n14"), QStringLiteral("Width")).toDouble(), 3.0);
    EXPECT_TRUE(shell.called(QStringLiteral("NodeClick n10")));
    EXPECT_TRUE(loadingAtOpening);
    EXPECT_FALSE(ctx.LoadingFlag);
    EXPECT_TRUE(std::find(loads.calls.begin(), loads.calls.end(), QStringLiteral("CalcElementLoad n14")) != loads.calls.end());

    // A room now goes into the zone of the selection; the system alone is refused.
    clearRecords();
    ASSERT_TRUE(on(QStringLiteral("n13"), AddRoom));
    EXPECT_EQ(tree().parentKey(tree().selectedKey()), QStringLiteral("n10"));
    EXPECT_FALSE(on(QStringLiteral("n1"), AddRoom));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Rooms can only be added to a zone in a zoned system."));

    // A second zone asks nothing and stays empty.
    clearRecords();
    ASSERT_TRUE(on(QStringLiteral("n1"), AddZone));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(children(tree().selectedKey()).isEmpty());
}

TEST_F(TreeFixture, ZoneDeclinedChangesNothing)
{
    ui.answer(MsgAnswer::No);
    EXPECT_FALSE(on(QStringLiteral("n5"), AddZone));
    EXPECT_EQ(rowCount(), 6);
    EXPECT_EQ(children(QStringLiteral("n1")), texts({"n5", "n2", "n3", "n4"}));
}

TEST_F(TreeFixture, RoomWallsCompleteARectangle)
{
    struct Case {
        int direction;
        double wall, width, length;
        std::vector<int> directions;
        std::vector<double> lengths;
    };
    const Case cases[] = {
        {0, 20, 20, 30, {2, 4, 6}, {30, 20, 30}},
        {7, 30, 20, 30, {1, 3, 5}, {20, 30, 20}},
        {2, 15, 20, 30, {4, 6, 0}, {30, 20, 30}},  // a length matching neither: the room width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        ctx.RequiredEntryFlag = false;
        ASSERT_TRUE(on(QStringLiteral("n5"), AddWall));
        const QString first = tree().selectedKey();
        ctx.RequiredEntryFlag = false;
        clearRecords();
        AddRoomWalls(ctx, c.direction, c.wall, c.width, c.length);
        const QStringList walls = children(QStringLiteral("n5")).mid(children(QStringLiteral("n5")).indexOf(first) + 1);
        ASSERT_EQ(walls.size(), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(value(walls[k], QStringLiteral("Direction")).toInt(), c.directions[static_cast<std::size_t>(k)]);
            EXPECT_EQ(value(walls[k], QStringLiteral("Length")).toDouble(), c.lengths[static_cast<std::size_t>(k)]);
        }
        EXPECT_FALSE(ctx.RequiredEntryFlag);
    }

    clearRecords();
    const int rows = rowCount();
    AddRoomWalls(ctx, 8, 20, 20, 30);
    EXPECT_EQ(rowCount(), rows);
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(TreeFixture, RoomWallsAllOrNone)
{
    ASSERT_TRUE(on(QStringLiteral("n5"), AddWall));  // n6
    ctx.RequiredEntryFlag = false;
    failWhen(QStringLiteral("INSERT ON Nodes"), QStringLiteral("NEW.Node = 9"));  // the third new wall
    clearRecords();
    AddRoomWalls(ctx, 0, 20, 20, 30);
    EXPECT_EQ(rowCount(), 7);
    EXPECT_EQ(children(QStringLiteral("n5")), texts({"n6"}));
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("n6"));
    EXPECT_EQ(shell.calls.back(), QStringLiteral("NodeClick n6"));
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("AddNodeToDB()")));
}

TEST_F(TreeFixture, FailedAddLeavesJobAndTreeAsTheyWere)
{
    failWhen(QStringLiteral("INSERT ON Nodes"), QStringLiteral("NEW.Node = 10"));  // the new system's room
    tree().select(QStringLiteral("n5"));
    const QStringList top = children(QStringLiteral("n0"));
    EXPECT_FALSE(AddSystem(ctx));
    EXPECT_EQ(rowCount(), 6);
    EXPECT_EQ(children(QStringLiteral("n0")), top);
    EXPECT_EQ(tree().count(), 8);
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("n5"));
    EXPECT_FALSE(shell.called(QStringLiteral("NodeClick n6")));

    // No number left: nothing is added, and 0 is never issued.
    set(QStringLiteral("n5"), QStringLiteral("Node"), 32767);
    tree().select(QStringLiteral("n1"));
    clearRecords();
    EXPECT_FALSE(AddRoom(ctx));
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("GetNextNodeID()")));
    EXPECT_EQ(rowCount(), 6);
    EXPECT_EQ(tree().count(), 8);
}
