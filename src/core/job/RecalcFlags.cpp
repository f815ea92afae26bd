#include "job/RecalcFlags.h"

#include <algorithm>

#include <QHash>
#include <QSet>
#include <QSqlRecord>

#include "job/NodeIds.h"

namespace ombrelta::calc::rollup {

using namespace ombrelta::store;

namespace {

void setFlag(AppContext& ctx, const QVariant& node)
{
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate = 1 WHERE job = ? AND Node = ?"), {workingJob(), node});
}

// seen keeps a malformed job's loop of parents from sending the walk round for ever; rows
// without a whole item number are passed over.
void walk(AppContext& ctx, const QVariant& parent, const QString& tagFilter, QSet<int>& seen)
{
    const std::vector<QSqlRecord> children =
        ctx.DbLoadData.records(QStringLiteral("SELECT Node, Tag FROM Nodes WHERE job = ? AND Parent = ? ORDER BY rowid"),
                               {workingJob(), parent});
    for (const QSqlRecord& child : children) {
        const std::optional<int> node = WholeItemNumber(child.value(0));
        if (!node || seen.contains(*node))
            continue;
        seen.insert(*node);
        // The tag filter compares exactly, letter case included.
        if (tagFilter.isEmpty() || child.value(1).toString() == tagFilter)
            setFlag(ctx, child.value(0));
        walk(ctx, *node, tagFilter, seen);
    }
}

}  // namespace

void MarkSubtreeRecalc(AppContext& ctx, const QString& keyOrNumber, const QString& tagFilter)
{
    const int top = NodeNumberText(keyOrNumber).toInt();
    QSet<int> seen{top};
    walk(ctx, top, tagFilter, seen);
}

void MarkParentRecalc(AppContext& ctx, const QString& keyOrNumber)
{
    const QVariant parent = ctx.DbLoadData.scalar(QStringLiteral("SELECT Parent FROM Nodes WHERE job = ? AND Node = ?"),
                                                  {workingJob(), NodeNumberText(keyOrNumber).toInt()});
    if (!parent.isNull())
        setFlag(ctx, parent);
}

void MarkAllRecalc(AppContext& ctx, const QString& job)
{
    // The job's links read once: a job of thousands of items is flagged in a few statements,
    // not two per item.
    const std::vector<QSqlRecord> rows = ctx.DbLoadData.records(
        QStringLiteral("SELECT Node, Parent, Tag FROM Nodes WHERE job = ? ORDER BY rowid"), {job});
    QHash<int, QList<int>> children;
    QList<QVariant> systems;
    for (const QSqlRecord& row : rows) {
        const std::optional<int> node = WholeItemNumber(row.value(0));
        const std::optional<int> parent = WholeItemNumber(row.value(1));
        if (node && parent)
            children[*parent].append(*node);
        if (row.value(2).toString() == QLatin1String("system"))
            systems.append(row.value(0));
    }
    QList<int> flagged;
    for (const QVariant& system : systems) {
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate = 1 WHERE job = ? AND Node = ?"), {job, system});
        // seen keeps a loop of parents from sending the walk round for ever.
        const int top = NodeNumberText(system.toString()).toInt();
        QSet<int> seen{top};
        QList<int> pending{top};
        while (!pending.isEmpty()) {
            const int node = pending.takeLast();
            for (int child : children.value(node)) {
                if (seen.contains(child))
                    continue;
                seen.insert(child);
                flagged.append(child);
                pending.append(child);
            }
        }
    }
    constexpr qsizetype kChunk = 500;
    for (qsizetype from = 0; from < flagged.size(); from += kChunk) {
        const qsizetype n = std::min(kChunk, flagged.size() - from);
        QVariantList values{job};
        for (qsizetype i = 0; i < n; ++i)
            values << flagged[from + i];
        QString marks = QStringLiteral("?");
        marks += QStringLiteral(", ?").repeated(n - 1);
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate = 1 WHERE job = ? AND Node IN (") + marks + QLatin1Char(')'), values);
    }
}

}  // namespace ombrelta::calc::rollup
