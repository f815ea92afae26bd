/*
 * Serves the main window from two databases. Pane width and design hour come from the first
 * defaults row of the settings, and a new width goes back to that same row. The other two
 * functions use the working job's rows in the job database: one settles each system's VAV by its
 * zones, the other builds the title.
 */
#include "shell/MainWindowRows.h"

#include <QSqlRecord>

#include "store/Helpers.h"
#include "job/NodeIds.h"

namespace ombrelta::shell {

using namespace ombrelta::store;

namespace {

const QString kProgramCaption = QStringLiteral("Ombrelta - Commercial HVAC Load Calculation");

}  // namespace

std::optional<PaneDefaults> ReadPaneDefaults(AppContext& ctx)
{
    const std::optional<QSqlRecord> row =
        ctx.DbSettings.firstRecord(QStringLiteral("SELECT leftwidth, DesignTime FROM defaults ORDER BY rowid LIMIT 1"));
    if (!row)
        return std::nullopt;
    PaneDefaults defaults;
    const QVariant width = row->value(0);
    // Null is tested before the number is taken. A stored 320 gives 500, while 740 stays 740.
    defaults.paneWidth = !width.isNull() && NumberOf(width) > kMinPaneWidth ? NumberOf(width) : kMinPaneWidth;
    const QString hour = TextOf(row->value(1));
    // Compared as text, so "09" matches nothing and the 15 preset in PaneDefaults stays.
    for (int known : {9, 12, 15, 18}) {
        if (hour == QString::number(known))
            defaults.designHour = known;
    }
    return defaults;
}

void StorePaneWidth(AppContext& ctx, double paneWidth)
{
    // Kept to single precision: twips need no more, and settings files imported from an
    // earlier installation hold the width so.
    const double stored = static_cast<float>(paneWidth);
    Transaction transaction(ctx.DbSettings);
    // Same order as in ReadPaneDefaults, so the row written is the one read back; Null means the
    // table is empty.
    const QVariant first = ctx.DbSettings.scalar(QStringLiteral("SELECT rowid FROM defaults ORDER BY rowid LIMIT 1"));
    if (first.isNull())
        ctx.DbSettings.exec(QStringLiteral("INSERT INTO defaults (leftwidth) VALUES (?)"), {stored});
    else
        ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET leftwidth = ? WHERE rowid = ?"), {stored, first});
    transaction.commit();
}

void SettleSystemVAV(AppContext& ctx)
{
    Transaction transaction(ctx.DbLoadData);
    // Fetched into a vector first, so the updates below do not run in the middle of this query.
    const std::vector<QSqlRecord> systems = ctx.DbLoadData.records(
        QStringLiteral("SELECT Node, VAV FROM Nodes WHERE job = ? AND Tag = 'system' ORDER BY rowid"), {workingJob()});
    for (const QSqlRecord& system : systems) {
        const QVariant node = system.value(0);
        const int zones = ctx.DbLoadData
                              .scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = ? AND Tag = 'zone' AND Parent = ?"),
                                      {workingJob(), node})
                              .toInt();
        // An empty VAV is constant volume, as the system editor and the sheets read it: a
        // system stored without one becomes variable air volume like any other.
        const QVariant vav = system.value(1);
        // Empty means no write. VAV 1 without zones gives 0; an empty VAV with three zones gives 1
        // if AutoPeak is on; VAV 2 with zones is left alone.
        std::optional<int> settled;
        if (zones == 0)
            settled = 0;
        else if (NumberOf(vav) == 0 && ctx.SettingAutoPeak)
            settled = 1;
        if (settled)
            ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET VAV = ? WHERE job = ? AND Node = ?"),
                                {*settled, workingJob(), node});
    }
    transaction.commit();
}

QString MainWindowTitle(store::AppContext& ctx)
{
    const QString job = ctx.Customer.jobNumber;
    // A number equal to the working job's key, in any letter case, counts as none.
    if (job.isEmpty() || job.compare(store::workingJob(), Qt::CaseInsensitive) == 0)
        return kProgramCaption;
    // Stays empty without a customer row or with a blank name; job 1042 is then titled "Ombrelta -
    // 1042".
    QString name;
    if (const std::optional<QSqlRecord> customer = ctx.DbLoadData.firstRecord(
            QStringLiteral("SELECT Name FROM Custdata WHERE job = ? LIMIT 1"), {store::workingJob()}))
        name = store::TextOf(customer->value(0)).trimmed();
    QString title = QStringLiteral("Ombrelta - ") + job;
    if (!name.isEmpty())
        title += QStringLiteral(" - ") + name;
    return title;
}

}  // namespace ombrelta::shell
