#include "calc/common/Notices.h"

#include "store/ErrorLog.h"
#include "store/RuntimeError.h"

namespace ombrelta::calc::rollup {

NoticeRun::NoticeRun(store::AppContext& ctx, QString form, QString procedure)
    : m_ctx(ctx), m_form(std::move(form)), m_procedure(std::move(procedure)), m_outermost(!ctx.PendingNotices)
{
    if (m_outermost)
        m_ctx.PendingNotices = &m_notices;
}

NoticeRun::~NoticeRun()
{
    if (!m_outermost)
        return;
    m_ctx.PendingNotices = nullptr;
    if (!m_notices.isEmpty()) {
        store::LogError(m_ctx, QString::number(store::kErrNoCurrentRecord), m_notices.join(QStringLiteral("; ")),
                        QStringLiteral("Ombrelta"), m_form, m_procedure);
    }
}

void AddNotice(store::AppContext& ctx, const QString& notice)
{
    if (ctx.PendingNotices && !ctx.PendingNotices->contains(notice))
        ctx.PendingNotices->append(notice);
}

}  // namespace ombrelta::calc::rollup
