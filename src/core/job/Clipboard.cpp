#include "job/Clipboard.h"

#include <QSqlRecord>

#include "job/RecalcFlags.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "job/RemoveItems.h"
#include "store/Helpers.h"
#include "store/Schema.h"
#include "job/TreeCommand.h"
#include "job/TreeQueries.h"

namespace ombrelta::store {

namespace {

const QStringList& clippableTags()
{
    static const QStringList tags{QStringLiteral("zone"),   QStringLiteral("room"), QStringLiteral("wall"),
                                  QStringLiteral("window"), QStringLiteral("door"), QStringLiteral("ceiling"),
                                  QStringLiteral("skylight"), QStringLiteral("floor")};
    return tags;
}

void clip(AppContext& ctx, const QString& mode, const QString& refusal)
{
    ItemTree& tree = ctx.jobTree();
    const QString selected = tree.selectedKey();
    if (selected.isEmpty())
        return;
    if (!clippableTags().contains(tree.item(selected).tag)) {
        ctx.ui().message(refusal, MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
        return;
    }
    tree.clipboard().ClipboardKey = selected;
    tree.clipboard().ClipboardMode = mode;
}

// Where each kind may go, by the destination's tag.
bool allowedUnder(const QString& source, const QString& destination, bool hasRoom, bool hasZone)
{
    if (source == QLatin1String("zone"))
        return destination == QLatin1String("system") && !hasRoom;
    if (source == QLatin1String("room"))
        return (destination == QLatin1String("system") && !hasZone) || (destination == QLatin1String("zone") && hasZone);
    if (source == QLatin1String("wall") || source == QLatin1String("ceiling") || source == QLatin1String("floor"))
        return destination == QLatin1String("room");
    if (source == QLatin1String("window") || source == QLatin1String("door"))
        return destination == QLatin1String("wall");
    if (source == QLatin1String("skylight"))
        return destination == QLatin1String("ceiling");
    return false;
}

// What the destination wall or ceiling would hold with the opening pasted or dropped there: a
// copy adds one, a move (a cut, a drag) brings the opening from where it stands.
QString openingRefusal(AppContext& ctx, const QString& source, const QString& destination)
{
    const auto sizes = [&](int node) {
        return ctx.DbLoadData.firstRecord(
            QStringLiteral("SELECT Tag, Width, Height, Length FROM Nodes WHERE job = ? AND Node = ? LIMIT 1"), {workingJob(), node});
    };
    const int node = NodeNumberText(source).toInt();
    const std::optional<QSqlRecord> opening = sizes(node);
    const std::optional<QSqlRecord> host = sizes(NodeNumberText(destination).toInt());
    if (!opening || !host)
        return QString();
    const ItemClipboard& clipboard = ctx.jobTree().clipboard();
    const bool copy = clipboard.ClipboardKey == source && clipboard.ClipboardMode == QLatin1String("copy");
    std::vector<OpeningSize> openings = OpeningSizes(ctx, NodeNumberText(destination).toInt());
    if (!copy)
        std::erase_if(openings, [&](const OpeningSize& o) { return o.node == node; });
    openings.push_back({copy ? 0 : node, NumberOf(opening->value(QStringLiteral("Width"))),
                        NumberOf(opening->value(QStringLiteral("Height")))});
    const bool wall = TextOf(host->value(QStringLiteral("Tag"))) == QLatin1String("wall");
    return OpeningsFitRefusal(TextOf(host->value(QStringLiteral("Tag"))),
                              NumberOf(host->value(wall ? QStringLiteral("Length") : QStringLiteral("Width"))),
                              NumberOf(host->value(wall ? QStringLiteral("Height") : QStringLiteral("Length"))), openings);
}

}  // namespace

void CutItem(AppContext& ctx)
{
    clip(ctx, QStringLiteral("cut"), QStringLiteral("Sorry, this item cannot be cut and pasted."));
}

void CopyItem(AppContext& ctx)
{
    clip(ctx, QStringLiteral("copy"), QStringLiteral("Sorry, this item cannot be copied and pasted."));
}

bool CanPaste(AppContext& ctx, const QString& source, const QString& destination, QString& message)
{
    const ItemTree& tree = ctx.jobTree();
    if (!tree.contains(source) || !tree.contains(destination))
        return false;
    const QString system = ancestorTagged(tree, destination, QStringLiteral("system"));
    if (system.isEmpty()) {
        message = QStringLiteral("Items can only be pasted in a system.");
        return false;
    }
    const bool hasRoom = hasChildTagged(tree, system, QStringLiteral("room"));
    const bool hasZone = hasChildTagged(tree, system, QStringLiteral("zone"));
    const QString sourceTag = tree.item(source).tag;
    const QString destinationTag = tree.item(destination).tag;
    if (sourceTag == QLatin1String("zone") && destinationTag == QLatin1String("system") && hasRoom && !hasZone) {
        message = QStringLiteral("Convert the destination system into a zoned system before pasting a zone.");
        return false;
    }
    if (sourceTag == QLatin1String("room") && destinationTag == QLatin1String("system") && hasZone) {
        message = QStringLiteral(
            "Rooms cannot be pasted directly into the system on a zoned system. Paste into a zone instead.");
        return false;
    }
    if (!allowedUnder(sourceTag, destinationTag, hasRoom, hasZone)) {
        message = QStringLiteral("Sorry, that is not a valid destination for a ") + sourceTag + QStringLiteral(".");
        return false;
    }
    // An opening pasted or dropped into a wall or ceiling passes the judge its editors pass.
    if (destinationTag == QLatin1String("wall") || destinationTag == QLatin1String("ceiling")) {
        const QString refusal = openingRefusal(ctx, source, destination);
        if (!refusal.isEmpty()) {
            message = refusal;
            return false;
        }
    }
    return true;
}

void PasteItem(AppContext& ctx)
{
    runCommand(ctx, QStringLiteral("PasteItem()"), [&] {
        // A paste adds items as the add commands do, and a cut one reopens the destination and
        // lets go of the editor in front: an editor that cannot be left yet (a room short of a
        // dimension, a new wall without its direction) refuses it first, the job unchanged.
        if (CheckRequiredEntry(ctx))
            return;
        ItemTree& tree = ctx.jobTree();
        const ItemClipboard clipboard = tree.clipboard();
        if (clipboard.ClipboardKey.isEmpty())
            return;
        const QString source = clipboard.ClipboardKey;
        const QString destination = tree.selectedKey();
        if (!tree.contains(source)) {
            tree.clipboard() = ItemClipboard();
            ctx.ui().message(QStringLiteral("Sorry, the item to be pasted is no longer in the job."), MsgIcon::Exclamation,
                             MsgButtons::Ok, programTitle());
            return;
        }
        QString message;
        if (!CanPaste(ctx, source, destination, message)) {
            if (!message.isEmpty())
                ctx.ui().message(message, MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
            return;
        }
        const bool cut = clipboard.ClipboardMode == QLatin1String("cut");
        if (!cut && clipboard.ClipboardMode != QLatin1String("copy"))
            return;
        // What the editor in front shows is saved before the tree changes: a cut reopens the
        // destination over it, and a copy of the item it shows takes what it shows.
        SaveActiveForm(ctx);
        {
            TreeCommand command(ctx);
            if (tree.item(source).tag == QLatin1String("skylight"))
                calc::rollup::MarkParentRecalc(ctx, source);
            if (cut) {
                MoveSubtree(ctx, source, destination);
                tree.select(destination);
            } else {
                CopySubtreeTo(ctx, source, destination);
            }
            expandItem(ctx, destination);
            const QString system = ancestorTagged(tree, tree.selectedKey(), QStringLiteral("system"));
            if (!system.isEmpty())
                sortSystemChildren(tree, system);
            command.commit();
        }
        if (cut) {
            // The editor in front was saved before the move; it may show the item just moved, whose
            // row is rewritten: no editor keeps its item, and the destination opens whole, as a
            // click opens it.
            ctx.shell().ClearItemKeys();
            ctx.shell().NodeClick(destination);
        } else if (const ActiveFormInfo inFront = ctx.shell().ActiveForm();
                   inFront.kind == ActiveFormKind::ItemEditor && inFront.txtID == destination) {
            // The editor in front shows the item just pasted into: it is saved and loaded again,
            // so its net area and loads take the new openings in.
            ctx.shell().NodeClick(destination);
        }
    });
}

QString CopySubtreeTo(AppContext& ctx, const QString& source, const QString& destination)
{
    TreeCommand command(ctx);
    const QString copy = CopySubtree(ctx, source, destination);
    // A copied opening takes its place by caption, as an added or moved one does.
    sortOpeningsOf(ctx.jobTree(), destination);
    command.commit();
    return copy;
}

QString MoveSubtree(AppContext& ctx, const QString& source, const QString& destination)
{
    ItemTree& tree = ctx.jobTree();
    TreeCommand command(ctx);
    const QString copy = CopySubtree(ctx, source, destination);
    deleteSubtreeRows(ctx, source);
    tree.remove(source);
    // The destination is sorted as adding an item of the moved kind sorts it, and its sort
    // switch is left off: a zone's rooms and a room's walls, ceilings and floors keep the
    // order they came in, the moved item last, as the job reopens them (in item-number
    // order); later items are appended as they are added.
    if (tree.item(destination).tag == QLatin1String("system"))
        sortSystemChildren(tree, destination);
    else
        sortOpeningsOf(tree, destination);
    command.commit();
    return copy;
}

QString CopySubtree(AppContext& ctx, const QString& source, const QString& parent)
{
    const QString copy = CopyTreeNode(ctx, source, parent);
    CopyNodeRow(ctx, source, copy, parent);
    for (const QString& child : ctx.jobTree().childKeys(source))
        CopySubtree(ctx, child, copy);
    return copy;
}

QString CopyTreeNode(AppContext& ctx, const QString& source, const QString& parent)
{
    ItemTree& tree = ctx.jobTree();
    TreeItem item = tree.item(source);
    item.key = nextNodeKey(ctx);
    tree.add(parent, item);
    return item.key;
}

void CopyNodeRow(AppContext& ctx, const QString& oldNode, const QString& newNode, const QString& newParent)
{
    // Every column as the file has it, so columns added since travel too.
    const QStringList columns = ctx.DbLoadData.columnNames(QStringLiteral("Nodes"));
    QStringList names;
    QStringList values;
    QVariantList params;
    for (const QString& column : columns) {
        names << quoteId(column);
        if (column.compare(QLatin1String("Node"), Qt::CaseInsensitive) == 0) {
            values << QStringLiteral("?");
            params << itemNumber(newNode);
        } else if (column.compare(QLatin1String("Parent"), Qt::CaseInsensitive) == 0 && !newParent.isEmpty()) {
            values << QStringLiteral("?");
            params << itemNumber(newParent);
        } else {
            values << quoteId(column);
        }
    }
    params << workingJob() << itemNumber(oldNode);
    Transaction transaction(ctx.DbLoadData);
    const int copied = ctx.DbLoadData.execAffected(QStringLiteral("INSERT INTO Nodes (") + names.join(QLatin1Char(','))
                                                       + QStringLiteral(") SELECT ") + values.join(QLatin1Char(','))
                                                       + QStringLiteral(" FROM Nodes WHERE job = ? AND Node = ?"),
                                                   params);
    if (copied != 1)
        throw RuntimeError(kErrNoCurrentRecord, QStringLiteral("No current record: item ") + oldNode,
                           QStringLiteral("Ombrelta"));
    const QString key = QStringLiteral("n") + QString::number(itemNumber(newNode));
    ctx.loads().GetDBData(key);
    ctx.loads().CalcElementLoad(key);
    transaction.commit();
}

}  // namespace ombrelta::store
