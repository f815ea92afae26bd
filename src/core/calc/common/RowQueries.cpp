#include "calc/common/RowQueries.h"

#include <QSqlRecord>

#include "store/Helpers.h"
#include "store/NodeIds.h"

namespace ombrelta::calc::rollup {

qint32 NodeNumber(const QString& keyOrNumber)
{
    return store::NodeNumberText(keyOrNumber).trimmed().toInt();
}

std::optional<qint32> ContainingSystem(const store::Database& db, qint32 node)
{
    // Item numbers are 16-bit, so a longer chain of parents can only be a loop.
    for (int step = 0; step <= store::kMaxNodeId; ++step) {
        const std::optional<QSqlRecord> row = db.firstRecord(
            QStringLiteral("SELECT Parent, Tag FROM Nodes WHERE job = ? AND Node = ?"), {store::workingJob(), node});
        if (!row)
            return std::nullopt;
        if (store::TextOf(row->value(1)).compare(QLatin1String("system"), Qt::CaseInsensitive) == 0)
            return node;
        if (row->value(0).isNull())
            return std::nullopt;
        node = row->value(0).toInt();
    }
    return std::nullopt;
}

std::optional<qint32> InfiltrationItemOf(const store::Database& db, qint32 system)
{
    const QVariant node = db.scalar(
        QStringLiteral("SELECT Node FROM Nodes WHERE job = ? AND Tag = 'inf' AND Parent = ? ORDER BY rowid LIMIT 1"),
        {store::workingJob(), system});
    if (node.isNull())
        return std::nullopt;
    return node.toInt();
}

}  // namespace ombrelta::calc::rollup
