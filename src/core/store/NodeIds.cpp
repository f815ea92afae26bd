/*
 * Numbers, stores and looks up the working job's items in the Nodes table. A key is the item's
 * number, with or without a leading n, which NodeNumberText strips before an insert or lookup.
 * GetNextNodeID reserves nothing: called again before AddNodeToDB stores the item, it gives the
 * same number.
 */
#include "store/NodeIds.h"

#include "store/ErrorLog.h"
#include "store/Helpers.h"

namespace ombrelta::store {

QString NodeNumberText(const QString& keyOrNumber)
{
    if (keyOrNumber.startsWith(QLatin1Char('n')) || keyOrNumber.startsWith(QLatin1Char('N')))
        return keyOrNumber.mid(1);
    return keyOrNumber;
}

std::optional<qint16> GetNextNodeID(AppContext& ctx)
{
    return trapped<std::optional<qint16>>(ctx, QStringLiteral("modMain"), QStringLiteral("GetNextNodeID()"),
                                          std::nullopt, [&]() -> std::optional<qint16> {
        const QVariant maxNode =
            ctx.DbLoadData.scalar(QStringLiteral("SELECT Max(Node) AS Maxnode FROM Nodes WHERE job=?"), {workingJob()});
        // A job without nodes has a Null maximum, read as 0, so its first item gets 1. Adding in
        // double keeps the sum from wrapping before the limit test.
        const double next = NumberOf(maxNode) + 1;
        if (next > kMaxNodeId)
            throw RuntimeError(kErrOverflow, QStringLiteral("Overflow"), QStringLiteral("Ombrelta"));
        return static_cast<qint16>(next < 1 ? 1 : next);
    });
}

bool AddNodeToDB(AppContext& ctx, const NewNodeItem& item)
{
    return trap(ctx, QStringLiteral("modMain"), QStringLiteral("AddNodeToDB()"), [&] {
        bool ok = false;
        const int node = NodeNumberText(item.key).toInt(&ok);
        // toInt also gives 0 for text that is no number; ok tells "nx", refused, from "n0",
        // accepted.
        if (!ok || node < 0 || node > kMaxNodeId)
            throw RuntimeError(kErrInvalidUse, QStringLiteral("Invalid item key: ") + item.key, QStringLiteral("Ombrelta"));
        QVariant parent;
        // Without a parent key the column gets Null, not 0, which is itself an accepted node
        // number.
        if (!item.parentKey.isEmpty())
            parent = NodeNumberText(item.parentKey).toInt();
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, Expanded, unsaved) "
                                           "VALUES (?, ?, ?, ?, ?, ?, 1)"),
                            {workingJob(), node, parent, item.tag, item.caption, item.expanded ? 1 : 0});
    });
}

QString GetNodeTag(AppContext& ctx, const QString& number)
{
    const QVariant tag = ctx.DbLoadData.scalar(QStringLiteral("SELECT Tag FROM Nodes WHERE job=? AND Node=?"),
                                               {workingJob(), NodeNumberText(number).toInt()});
    return TextOf(tag);
}

}  // namespace ombrelta::store
