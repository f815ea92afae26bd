#include "shell/TreeEvents.h"

#include "job/RecalcFlags.h"
#include "job/Clipboard.h"
#include "job/ItemTree.h"
#include "job/NodeIds.h"
#include "job/TreeCommand.h"
#include "store/Database.h"

namespace ombrelta::shell {

using namespace ombrelta::store;

bool IsDraggableTag(const QString& tag)
{
    static const QStringList tags{QStringLiteral("zone"),   QStringLiteral("room"),    QStringLiteral("wall"),
                                  QStringLiteral("window"), QStringLiteral("door"),    QStringLiteral("ceiling"),
                                  QStringLiteral("skylight"), QStringLiteral("floor")};
    return tags.contains(tag);
}

bool CanDrop(AppContext& ctx, const QString& source, const QString& target)
{
    const ItemTree& tree = ctx.jobTree();
    if (source.isEmpty() || target.isEmpty() || !tree.contains(source) || !tree.contains(target))
        return false;
    for (QString above = target; !above.isEmpty(); above = tree.parentKey(above)) {
        if (above == source)
            return false;
    }
    QString refusal;
    return CanPaste(ctx, source, target, refusal);
}

QString DropItem(AppContext& ctx, const QString& source, const QString& target, bool copy)
{
    try {
        TreeCommand command(ctx);
        if (ctx.jobTree().item(source).tag == QLatin1String("skylight"))
            calc::rollup::MarkParentRecalc(ctx, source);
        const QString placed = copy ? CopySubtreeTo(ctx, source, target) : MoveSubtree(ctx, source, target);
        command.commit();
        return placed;
    } catch (const AlreadyReported&) {
        // No item number was left: told already, and the job is as it was.
        return QString();
    }
}

void StoreExpanded(AppContext& ctx, const QString& key, bool expanded)
{
    bool isNumber = false;
    const int node = NodeNumberText(key).toInt(&isNumber);
    if (!isNumber || !key.startsWith(QLatin1Char('n')))
        return;
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Expanded = ? WHERE job = ? AND Node = ?"),
                        {expanded ? 1 : 0, workingJob(), node});
}

void StoreExpansionsTogether(AppContext& ctx, const std::function<void()>& change)
{
    Transaction together(ctx.DbLoadData);
    change();
    together.commit();
}

}  // namespace ombrelta::shell
