#include "editors/job/ZoneEditor.h"

#include <QDir>
#include <QFile>

#include "calc/rollup/Rollup.h"

namespace ombrelta::editors::job {

QString ZoneEditor::helpPath() const
{
    return QDir(m_ctx.DataFolder).filePath(QStringLiteral("rtf/zoneinfo1.rtf"));
}

QString ZoneEditor::helpText() const
{
    QFile file(helpPath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void ZoneEditor::afterLoad(const QSqlRecord& row, bool saved)
{
    (void)row;
    (void)saved;
    if (const std::optional<calc::rollup::LoadTriple> totals = calc::rollup::ZoneTotalsAsTheyStand(m_ctx, itemNumber()))
        m_ctx.ui().setCurrentLoads(totals->heat, totals->sens, totals->lat);
    else
        m_ctx.ui().clearCurrentLoads();
}

}  // namespace ombrelta::editors::job
