#include "job/RemoveItems.h"

#include <QSqlRecord>

#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "job/TreeCommand.h"

namespace ombrelta::store {

namespace {

bool removable(const ItemTree& tree, const QString& key)
{
    static const QStringList fixed{QStringLiteral("block"), QStringLiteral("cfm"),   QStringLiteral("ivd"),
                                   QStringLiteral("vent"),  QStringLiteral("duct"),  QStringLiteral("inf"),
                                   QStringLiteral("setup"), QStringLiteral("load"), QStringLiteral("custinfo")};
    return !tree.parentKey(key).isEmpty() && !fixed.contains(tree.item(key).tag);
}

// Whether the item is the one the editor in front shows, or holds it.
bool holdsItemInFront(AppContext& ctx, const ItemTree& tree, const QString& key)
{
    const ActiveFormInfo front = ctx.shell().ActiveForm();
    if (front.kind != ActiveFormKind::ItemEditor)
        return false;
    for (QString at = front.txtID; !at.isEmpty() && tree.contains(at); at = tree.parentKey(at)) {
        if (at == key)
            return true;
    }
    return false;
}

// An opening about to go: with no size left, its wall or ceiling is computed without it.
void recalculateHolder(AppContext& ctx, const QString& key, const QSqlRecord& row)
{
    const QString tag = row.value(QStringLiteral("Tag")).toString();
    const bool wallOpening = tag == QLatin1String("window") || tag == QLatin1String("door");
    if (!wallOpening && tag != QLatin1String("skylight"))
        return;
    updateNodeRow(ctx, key, {QStringLiteral("Length"), QStringLiteral("Height")}, {0, 0});
    const QVariant parent = row.value(QStringLiteral("Parent"));
    if (parent.isNull())
        return;
    // Sizes no building has make the holder's loads overflow; that must not keep the
    // opening from going. The holder is then left flagged for recalculation, and said so.
    try {
        if (wallOpening)
            ctx.loads().CalcWallLoad(keyOfNode(parent));
        else
            ctx.loads().CalcElementLoad(keyOfNode(parent));
    } catch (const RuntimeError& e) {
        if (ctx.DebugMode)
            throw;
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate = 1 WHERE job = ? AND Node = ?"),
                            {workingJob(), parent});
        LogError(ctx, e, QStringLiteral("modMain"), QStringLiteral("RemoveItem()"));
    }
}

}  // namespace

void deleteSubtreeRows(AppContext& ctx, const QString& key)
{
    const ItemTree& tree = ctx.jobTree();
    const int node = itemNumber(key);
    if (tree.item(key).tag == QLatin1String("system")) {
        for (const QString& child : tree.childKeys(key)) {
            if (tree.item(child).tag != QLatin1String("inf"))
                continue;
            const QVariantList infItem{workingJob(), itemNumber(child)};
            ctx.DbLoadData.exec(QStringLiteral("DELETE FROM IVDSettings WHERE job = ? AND Node = ?"), infItem);
            ctx.DbLoadData.exec(QStringLiteral("DELETE FROM IVDAreas WHERE job = ? AND Node = ?"), infItem);
            break;
        }
        // The piping runs go with their system, or a later system taking its number would
        // inherit them.
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM IntLoads WHERE Job = ? AND node = ?"), {workingJob(), node});
    }
    for (const QString& child : tree.childKeys(key))
        deleteSubtreeRows(ctx, child);
    const std::optional<QSqlRecord> row = ctx.DbLoadData.firstRecord(
        QStringLiteral("SELECT Tag, Parent FROM Nodes WHERE job = ? AND Node = ?"), {workingJob(), node});
    if (row)
        recalculateHolder(ctx, key, *row);
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = ? AND Node = ?"), {workingJob(), node});
}

void DeleteNodeFromDB(AppContext& ctx, const QString& key)
{
    trap(ctx, QStringLiteral("modMain"), QStringLiteral("DeleteNodeFromDB()"), [&] {
        Transaction transaction(ctx.DbLoadData);
        deleteSubtreeRows(ctx, key);
        transaction.commit();
    });
}

void RemoveItem(AppContext& ctx)
{
    QString parent;
    {
        runCommand(ctx, QStringLiteral("RemoveItem()"), [&] {
            ItemTree& tree = ctx.jobTree();
            const QString selected = selectedItem(tree);
            if (!removable(tree, selected)) {
                ctx.ui().message(QStringLiteral("You can't remove this item."), MsgIcon::Exclamation, MsgButtons::Ok,
                                 programTitle());
                return;
            }
            // While the item in front cannot be left yet (a room short of a dimension, a new wall
            // without its direction), it may go, or an item that holds it; the removal of another
            // item, chosen by the tree's own keys, would open that one's parent over it with its
            // entry still outstanding.
            if (!holdsItemInFront(ctx, tree, selected) && CheckRequiredEntry(ctx))
                return;
            const QString caption = tree.item(selected).caption;
            const QString question = QStringLiteral("Are you sure you want to remove ") + caption + QStringLiteral("?\r\n")
                + QStringLiteral("This will remove any items under ") + caption + QStringLiteral("!");
            if (ctx.ui().message(question, MsgIcon::Question, MsgButtons::YesNo, programTitle()) != MsgAnswer::Yes)
                return;
            // An editor in front that shows an item outside what goes keeps what it shows: the
            // removal of a system brings the customer editor forward over it. It is saved before
            // the removal starts, as editors write nothing while an item is being removed.
            if (!holdsItemInFront(ctx, tree, selected))
                SaveActiveForm(ctx);
            FlagGuard removing(ctx.RemovingFlag);
            ctx.RequiredEntryFlag = false;
            TreeCommand command(ctx);
            const bool system = tree.item(selected).tag == QLatin1String("system");
            if (system) {
                ctx.shell().ShowCustomerEditor(false);
                deleteSubtreeRows(ctx, selected);
                tree.remove(selected);
                tree.select(QStringLiteral("custinfo"));
            } else {
                tree.select(tree.parentKey(selected));
                deleteSubtreeRows(ctx, selected);
                tree.remove(selected);
            }
            tree.setSorted(QString(), true);
            tree.setSorted(topLevelOf(tree, tree.selectedKey()), true);
            command.commit();
            if (!system)
                parent = tree.selectedKey();
        });
    }
    // The parent opens on what the removal left (a wall without its window, a ceiling without
    // its skylight), loaded like any clicked item. The editor in front is not written back: its
    // item is no longer in the tree.
    if (!parent.isEmpty())
        trap(ctx, QStringLiteral("modMain"), QStringLiteral("RemoveItem()"), [&] { ctx.shell().NodeClick(parent); });
}

}  // namespace ombrelta::store
