#include "tools/Rotate.h"

#include <vector>

#include <QSqlRecord>

#include "job/RecalcFlags.h"
#include "job/OptionRows.h"
#include "store/Database.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/NodeIds.h"

namespace ombrelta::tools {

using store::MsgAnswer;
using store::MsgButtons;
using store::MsgIcon;

const QStringList& DirectionNames()
{
    static const QStringList names{QStringLiteral("N"), QStringLiteral("NE"), QStringLiteral("E"), QStringLiteral("SE"),
                                   QStringLiteral("S"), QStringLiteral("SW"), QStringLiteral("W"), QStringLiteral("NW")};
    return names;
}

RotateWindow::RotateWindow(store::AppContext& ctx) : m_ctx(ctx) {}

void RotateWindow::Form_Load()
{
    optDir = 0;
    optAmount = 0;
    preview();
}

void RotateWindow::optDir_Click()
{
    preview();
}

void RotateWindow::optAmount_Click()
{
    preview();
}

int RotateWindow::step() const
{
    if (optAmount < 0 || optAmount > 3 || optDir < 0 || optDir > 1)
        return 0;
    const int eighths = optAmount + 1;
    return optDir == 0 ? eighths : -eighths;
}

qint16 RotateWindow::RotateDirection(qint16 direction) const
{
    qint16 sum = static_cast<qint16>(direction + step());
    if (sum < 0)
        sum = static_cast<qint16>(sum + 8);
    if (sum >= 8)
        sum = static_cast<qint16>(sum - 8);
    return sum;
}

void RotateWindow::preview()
{
    lblNewDir.clear();
    for (int i = 0; i < 8; ++i)
        lblNewDir << DirectionNames()[((i + step()) % 8 + 8) % 8];
}

void RotateWindow::Apply()
{
    store::trap(m_ctx, QStringLiteral("frmRotate"), QStringLiteral("vaBtn1_Click()"), [&] {
        // The rotation brings the customer editor forward and lets go of the editor in front;
        // one that cannot be left yet refuses first, or its entries would be written nowhere.
        if (store::CheckRequiredEntry(m_ctx))
            return;
        if (m_ctx.ui().message(QStringLiteral("Are you sure you want to rotate all items?"), MsgIcon::Question,
                               MsgButtons::YesNo)
            != MsgAnswer::Yes)
            return;
        {
            store::BusyPointer busy(m_ctx.ui());
            const std::vector<QSqlRecord> items = m_ctx.DbLoadData.records(
                QStringLiteral("SELECT Node, Tag, Direction, Name FROM Nodes WHERE (Tag='wall' OR Tag='skylight') AND job=? "
                               "ORDER BY rowid"),
                {store::workingJob()});
            if (items.empty())
                return;
            const QString customer = QStringLiteral("custinfo");
            m_ctx.jobTree().select(customer);
            m_ctx.shell().NodeClick(customer);
            if (bringToFront)
                bringToFront();
            // No editor may save what it held over a row turned here.
            m_ctx.shell().ClearItemKeys();

            struct Caption {
                QString key;
                QString text;
            };
            std::vector<Caption> captions;
            // All items turn, or none do: a failure midway leaves the job as it was.
            store::Transaction tx(m_ctx.DbLoadData);
            for (const QSqlRecord& item : items) {
                const QVariant stored = item.value(2);
                const QString text = store::TextOf(stored).trimmed();
                if (stored.isNull() || text.isEmpty() || text.compare(QLatin1String("horiz"), Qt::CaseInsensitive) == 0)
                    continue;
                const qint16 turned = RotateDirection(static_cast<qint16>(store::Val(text)));
                const QVariant node = item.value(0);
                m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Direction=? WHERE job=? AND Node=?"),
                                      {turned, store::workingJob(), node});
                if (item.value(1).toString().compare(QLatin1String("wall"), Qt::CaseInsensitive) == 0) {
                    const std::optional<setup::OptionRow> names = setup::FindOption(
                        m_ctx.DbSettings, QStringLiteral("frmSetup"), QStringLiteral("Wallnames"), QString::number(turned));
                    if (names) {
                        const QString prefix = store::TextOf(names->value1);
                        m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET nameprefix=? WHERE job=? AND Node=?"),
                                              {prefix, store::workingJob(), node});
                        captions.push_back({QStringLiteral("n") + node.toString(),
                                            store::EmptyIfEqual(prefix + QStringLiteral(" "), QStringLiteral(" "))
                                                + store::TextOf(item.value(3))});
                    }
                }
                m_ctx.ui().processEvents();
            }
            calc::rollup::MarkAllRecalc(m_ctx);
            tx.commit();
            for (const Caption& caption : captions) {
                if (m_ctx.jobTree().contains(caption.key))
                    m_ctx.jobTree().setCaption(caption.key, caption.text);
            }
        }
        m_ctx.ui().message(QStringLiteral("Complete."), MsgIcon::None);
    });
}

}  // namespace ombrelta::tools
