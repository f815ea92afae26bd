#include "job/AddItems.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <QSet>
#include <QSqlRecord>

#include "job/BlowerHeat.h"
#include "job/Clipboard.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "store/Schema.h"
#include "job/TreeCommand.h"

namespace ombrelta::store {

namespace {

// Finds the parent of the new item from the selected item, or shows the refusal and gives "".
using ParentRule = std::function<QString(AppContext& ctx, const QString& selected)>;

void refuse(AppContext& ctx, const QString& message)
{
    ctx.ui().message(message, MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
}

bool asked(AppContext& ctx, const QString& question)
{
    return ctx.ui().message(question, MsgIcon::Question, MsgButtons::YesNo, programTitle()) == MsgAnswer::Yes;
}

ParentRule ancestorRule(const QString& parentTag, const QString& refusal)
{
    return [parentTag, refusal](AppContext& ctx, const QString& selected) {
        const QString parent = ancestorTagged(ctx.jobTree(), selected, parentTag);
        if (parent.isEmpty())
            refuse(ctx, refusal);
        return parent;
    };
}

QString roomParent(AppContext& ctx, const QString& selected)
{
    const ItemTree& tree = ctx.jobTree();
    const QString system = ancestorTagged(tree, selected, QStringLiteral("system"));
    if (system.isEmpty()) {
        refuse(ctx, QStringLiteral("Rooms can only be added to a system."));
        return QString();
    }
    if (!hasChildTagged(tree, system, QStringLiteral("zone")))
        return system;
    const QString zone = ancestorTagged(tree, selected, QStringLiteral("zone"));
    if (zone.isEmpty())
        refuse(ctx, QStringLiteral("Rooms can only be added to a zone in a zoned system."));
    return zone;
}

// The first name of the kind's name list; none when the list is empty.
std::optional<QString> firstListedName(AppContext& ctx, const QString& kind)
{
    const std::optional<QSqlRecord> row =
        ctx.DbNames.firstRecord(QStringLiteral("SELECT Name FROM ") + quoteId(kind) + QStringLiteral(" ORDER BY roworder LIMIT 1"));
    if (!row)
        return std::nullopt;
    return TextOf(row->value(0));
}

// The name of a new item of a kind whose name list is empty: the kind's caption and the
// lowest number from 1 that no item of the kind in the job is named with ("Zone 2"), never
// the item's key, which names nothing a designer knows.
QString numberedName(AppContext& ctx, const QString& tag, const QString& prefix)
{
    QSet<QString> taken;
    for (const QSqlRecord& row :
         ctx.DbLoadData.records(QStringLiteral("SELECT Name FROM Nodes WHERE job = ? AND Tag = ?"), {workingJob(), tag}))
        taken.insert(TextOf(row.value(0)).trimmed().toLower());
    int number = 1;
    while (taken.contains((prefix + QString::number(number)).toLower()))
        ++number;
    return prefix + QString::number(number);
}

// Adds the tree item and its row under the parent; the caption is the name, or the prefix
// and a number without one.
QString addChild(AppContext& ctx, const QString& parent, const QString& tag, const QString& prefix,
                 const std::optional<QString>& name)
{
    const QString caption = name ? *name : numberedName(ctx, tag, prefix);
    const QString key = nextNodeKey(ctx);
    ctx.jobTree().add(parent, itemOfTag(key, caption, tag));
    addNodeRow(ctx, key, parent);
    return key;
}

// A new wall starts with its room's height in whole feet and the room's plan sizes as presets.
void copyRoomDimensions(AppContext& ctx, const QString& room, const QString& wall)
{
    const std::optional<QSqlRecord> row =
        ctx.DbLoadData.firstRecord(QStringLiteral("SELECT Height, Width, Length FROM Nodes WHERE job = ? AND Node = ?"),
                                   {workingJob(), itemNumber(room)});
    const double height = row ? RoundHalfEven(NumberOf(row->value(0)), 0) : 0.0;
    const double width = row ? NumberOf(row->value(1)) : 0.0;
    const double length = row ? NumberOf(row->value(2)) : 0.0;
    updateNodeRow(ctx, wall, {QStringLiteral("Height"), QStringLiteral("TmpWidth"), QStringLiteral("TmpLength")},
                  {height, width, length});
}

bool isOpening(const QString& tag)
{
    return tag == QLatin1String("window") || tag == QLatin1String("door") || tag == QLatin1String("skylight");
}

bool addItem(AppContext& ctx, const QString& tag, const QString& prefix, const QString& procedure, const ParentRule& rule)
{
    bool added = false;
    runCommand(ctx, procedure, [&] {
        ItemTree& tree = ctx.jobTree();
        const QString selected = selectedItem(tree);
        const QString parent = rule(ctx, selected);
        if (parent.isEmpty())
            return;
        QString key;
        {
            TreeCommand command(ctx);
            key = addChild(ctx, parent, tag, prefix, firstListedName(ctx, tag));
            expandItem(ctx, parent);
            tree.select(key);
            if (tag == QLatin1String("wall"))
                copyRoomDimensions(ctx, parent, key);
            if (isOpening(tag)) {
                sortChildrenOnce(tree, parent);
            } else {
                const QString system = ancestorTagged(tree, key, QStringLiteral("system"));
                if (!system.isEmpty())
                    sortSystemChildren(tree, system);
            }
            command.commit();
        }
        ctx.shell().NodeClick(key);
        // Set after the editor has opened: opening refuses while the lock holds.
        if (tag == QLatin1String("wall")) {
            ctx.RequiredEntryFlag = true;
            ctx.RequiredEntryMessage = QStringLiteral("You must set the wall direction.");
        }
        added = true;
    });
    return added;
}

// Blower heat of a new system in Btuh, onto the row's sensible cooling load, as the system
// editor computes it; none for a mode or unit it does not know.
std::optional<double> blowerHeat(double coolLoadSens, const QSqlRecord& defaults)
{
    const std::optional<double> heat = editors::job::BlowerHeat(
        static_cast<int>(NumberOf(defaults.value(QStringLiteral("blowertype")))),
        NumberOf(defaults.value(QStringLiteral("blowersize"))), TextOf(defaults.value(QStringLiteral("blowerunits"))));
    if (!heat || *heat == 0)
        return std::nullopt;
    return RoundTo(coolLoadSens + *heat, 0);
}

}  // namespace

int NamedDesignHour(const QVariant& stored)
{
    const QString text = TextOf(stored).trimmed();
    for (const int hour : {9, 12, 15, 18}) {
        if (text == QString::number(hour))
            return hour;
    }
    return 15;
}

QStringList WriteNewSystemDefaults(AppContext& ctx, const QString& system, const IndoorDesign& indoor)
{
    const std::optional<QSqlRecord> row = ctx.DbLoadData.firstRecord(
        QStringLiteral("SELECT CoolLoadSens FROM Nodes WHERE job = ? AND Node = ?"), {workingJob(), itemNumber(system)});
    if (!row)
        return {};
    QStringList passedOver;
    // No latent load and no piping loss of its own: the 0s its editor writes as it first saves,
    // so that the reports print the same before the system is opened as after.
    QStringList columns{QStringLiteral("CoolLoadLat"), QStringLiteral("pipeloss"), QStringLiteral("VAV"),
                        QStringLiteral("dohum"), QStringLiteral("humrh")};
    QVariantList values{0.0, 0.0, 0, ctx.SettingWinterHumidLoad ? 1 : 0, 35};
    const std::optional<QSqlRecord> defaults =
        ctx.DbSettings.firstRecord(QStringLiteral("SELECT * FROM defaults ORDER BY rowid LIMIT 1"));
    if (defaults) {
        for (const char* column : {"blowertype", "blowersize", "blowerunits", "internalgain"}) {
            columns << QString::fromLatin1(column);
            values << defaults->value(columns.last());
        }
        values[columns.indexOf(QStringLiteral("blowerunits"))] = TextOf(defaults->value(QStringLiteral("blowerunits")));
        // October only for a month stored as 1, as the system editor reads it.
        const QString month = TextOf(defaults->value(QStringLiteral("LoadMonth"))).trimmed();
        columns << QStringLiteral("LoadMonth") << QStringLiteral("timeofday");
        values << (month.toDouble() == 1 ? 1 : 0) << QString::number(NamedDesignHour(defaults->value(QStringLiteral("DesignTime"))));
        // Supply air on the wrong side of the rooms' temperature would be refused by the
        // system editor, and the CFM report would leave the system out.
        const SupplyTemperatures supply = NewSystemSupply(defaults, indoor);
        columns << QStringLiteral("ClgSupplyTemp") << QStringLiteral("htgsupplytemp");
        values << supply.cooling << supply.heating;
        passedOver = supply.passedOver;
        if (const std::optional<double> heat = blowerHeat(NumberOf(row->value(0)), *defaults)) {
            columns << QStringLiteral("CoolLoadSens");
            values << *heat;
        }
    }
    updateNodeRow(ctx, system, columns, values);
    return passedOver;
}

bool AddWall(AppContext& ctx)
{
    return addItem(ctx, QStringLiteral("wall"), QStringLiteral("Wall "), QStringLiteral("AddWall()"),
                   ancestorRule(QStringLiteral("room"), QStringLiteral("Walls can only be added to a room.")));
}

bool AddWindow(AppContext& ctx)
{
    return addItem(ctx, QStringLiteral("window"), QStringLiteral("Window "), QStringLiteral("AddWindow()"),
                   ancestorRule(QStringLiteral("wall"), QStringLiteral("Windows can only be added to a wall.")));
}

bool AddDoor(AppContext& ctx)
{
    return addItem(ctx, QStringLiteral("door"), QStringLiteral("Door "), QStringLiteral("AddDoor()"),
                   ancestorRule(QStringLiteral("wall"), QStringLiteral("Doors can only be added to a wall.")));
}

bool AddCeiling(AppContext& ctx)
{
    return addItem(ctx, QStringLiteral("ceiling"), QStringLiteral("Ceiling "), QStringLiteral("AddCeiling()"),
                   ancestorRule(QStringLiteral("room"), QStringLiteral("Ceilings can only be added to a room.")));
}

bool AddSkylight(AppContext& ctx)
{
    return addItem(ctx, QStringLiteral("skylight"), QStringLiteral("Skylight "), QStringLiteral("AddSkylight()"),
                   ancestorRule(QStringLiteral("ceiling"), QStringLiteral("Skylights can only be added to a ceiling.")));
}

bool AddFloor(AppContext& ctx)
{
    return addItem(ctx, QStringLiteral("floor"), QStringLiteral("Floor "), QStringLiteral("AddFloor()"),
                   ancestorRule(QStringLiteral("room"), QStringLiteral("Floors can only be added to a room.")));
}

bool AddRoom(AppContext& ctx)
{
    return addItem(ctx, QStringLiteral("room"), QStringLiteral("Room "), QStringLiteral("AddRoom()"), roomParent);
}

bool AddSystem(AppContext& ctx)
{
    bool added = false;
    runCommand(ctx, QStringLiteral("AddSystem()"), [&] {
        if (!ctx.LoadingFlag && !asked(ctx, QStringLiteral("Do you want to add a new system?")))
            return;
        ItemTree& tree = ctx.jobTree();
        QString system;
        QStringList passedOver;
        {
            TreeCommand command(ctx);
            system = addChild(ctx, rootKey(), QStringLiteral("system"), QStringLiteral("System "),
                              firstListedName(ctx, QStringLiteral("system")));
            expandItem(ctx, rootKey());
            // A job being made (under LoadingFlag) has not been shown by the customer editor
            // yet: the temperatures it will show are the ones stored, else the defaults.
            passedOver = WriteNewSystemDefaults(ctx, system, ctx.LoadingFlag ? StoredIndoorDesign(ctx) : LiveIndoorDesign(ctx));
            // Consecutive numbers after the system's, in this order.
            addChild(ctx, system, QStringLiteral("inf"), QString(), QStringLiteral("Infiltration"));
            addChild(ctx, system, QStringLiteral("vent"), QString(), QStringLiteral("Ventilation"));
            addChild(ctx, system, QStringLiteral("duct"), QString(), QStringLiteral("Duct Load"));
            addChild(ctx, system, QStringLiteral("room"), QString(), QStringLiteral("Room"));
            expandItem(ctx, system);
            sortSystemChildren(tree, system);
            command.commit();
        }
        // The designer who adds a system learns, once, which of the defaults it could not take.
        if (!ctx.LoadingFlag && !passedOver.isEmpty()) {
            ctx.ui().message(QStringLiteral("%1 does not take the supply air temperatures of new systems (Setup, Defaults - "
                                            "System) that this job's rooms refuse:\n\n%2\n\nEnter the supply air "
                                            "temperature the system needs in its editor, and correct the default in Setup, "
                                            "Defaults - System (or the indoor design temperature in Customer Information).")
                                 .arg(tree.item(system).caption, passedOver.join(QStringLiteral("\n\n"))),
                             MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
        }
        if (!ctx.LoadingFlag && !ctx.EditorBusyFlag) {
            tree.select(system);
            ctx.shell().NodeClick(system);
        }
        added = true;
    });
    return added;
}

bool AddZone(AppContext& ctx)
{
    bool added = false;
    runCommand(ctx, QStringLiteral("AddZone()"), [&] {
        ItemTree& tree = ctx.jobTree();
        const QString selected = selectedItem(tree);
        const QString system = ancestorTagged(tree, selected, QStringLiteral("system"));
        if (system.isEmpty()) {
            refuse(ctx, QStringLiteral("Zones can only be added to a system."));
            return;
        }
        if (hasChildTagged(tree, system, QStringLiteral("room"))
            && !asked(ctx, QStringLiteral("This system already has rooms. If you proceed, they will be moved to this "
                                          "zone. Continue?")))
            return;
        // The rooms move to new rows under the zone, and the zone opens: what the editor in front
        // shows is saved first, while its item is still where it stands.
        SaveActiveForm(ctx);
        QString zone;
        {
            TreeCommand command(ctx);
            zone = addChild(ctx, system, QStringLiteral("zone"), QStringLiteral("Zone "),
                            firstListedName(ctx, QStringLiteral("zone")));
            // A zone carries no load of its own: its 0s are written as it is made, so that a
            // report prints them whether or not a recalculation has reached the zone since.
            updateNodeRow(ctx, zone, {QStringLiteral("HeatLoad"), QStringLiteral("CoolLoadSens"), QStringLiteral("CoolLoadLat")},
                          {0.0, 0.0, 0.0});
            expandItem(ctx, system);
            tree.select(zone);
            std::vector<QSqlRecord> rooms = ctx.DbLoadData.records(
                QStringLiteral("SELECT Node FROM Nodes WHERE job = ? AND Tag = 'room' AND Parent = ? ORDER BY Node"),
                {workingJob(), itemNumber(system)});
            // Moved in the order the system shows them: the zone keeps that order, and so does
            // the job when it is opened again, its rooms then numbered in that order.
            const QStringList shown = tree.childKeys(system);
            const auto place = [&](const QSqlRecord& room) { return shown.indexOf(keyOfNode(room.value(0))); };
            std::stable_sort(rooms.begin(), rooms.end(),
                             [&](const QSqlRecord& a, const QSqlRecord& b) { return place(a) < place(b); });
            for (const QSqlRecord& room : rooms)
                MoveSubtree(ctx, keyOfNode(room.value(0)), zone);
            expandItem(ctx, zone);
            sortSystemChildren(tree, system);
            command.commit();
        }
        FlagGuard loading(ctx.LoadingFlag);
        ctx.shell().NodeClick(zone);
        added = true;
    });
    return added;
}

void AddRoomWalls(AppContext& ctx, int direction, double wallLength, double roomWidth, double roomLength)
{
    double other = roomLength;
    if (wallLength == roomWidth) {
        other = roomLength;
    } else if (wallLength == roomLength) {
        other = roomWidth;
    } else {
        wallLength = roomWidth;
        other = roomLength;
    }
    if (direction < 0 || direction > 7)
        return;
    const QString start = ctx.jobTree().selectedKey();
    const double lengths[] = {other, wallLength, other};
    bool complete = true;
    {
        TreeCommand command(ctx);
        for (int k = 1; k <= 3 && complete; ++k) {
            complete = AddWall(ctx);
            if (complete) {
                ctx.shell().PressWallDirection((direction + 2 * k) % 8);
                ctx.shell().SetWallLength(QString::number(lengths[k - 1], 'g', 15));
            }
        }
        if (complete)
            command.commit();
    }
    // The walls added before the failure are gone again: back to the wall the user was on.
    if (!complete && ctx.jobTree().contains(start)) {
        ctx.jobTree().select(start);
        ctx.shell().NodeClick(start);
    }
}

}  // namespace ombrelta::store
