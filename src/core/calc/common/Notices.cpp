#include "calc/common/Notices.h"

#include "store/ErrorLog.h"
#include "store/RuntimeError.h"

namespace ombrelta::calc::rollup {

CommandInformation::CommandInformation(store::AppContext& ctx) : m_ctx(ctx), m_outermost(!ctx.PendingInformation)
{
    if (m_outermost)
        m_ctx.PendingInformation = &m_information;
}

CommandInformation::~CommandInformation()
{
    if (!m_outermost)
        return;
    m_ctx.PendingInformation = nullptr;
    if (!m_information.isEmpty())
        m_ctx.ui().message(m_information.join(QStringLiteral("\n\n")), store::MsgIcon::Information, store::MsgButtons::Ok,
                           store::programTitle());
}

NoticeRun::NoticeRun(store::AppContext& ctx, QString form, QString procedure)
    : m_ctx(ctx), m_form(std::move(form)), m_procedure(std::move(procedure)), m_outermost(!ctx.PendingNotices)
{
    m_information.emplace(ctx);
    if (m_outermost)
        m_ctx.PendingNotices = &m_notices;
}

NoticeRun::~NoticeRun()
{
    m_information.reset();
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

namespace ombrelta::calc::rollup {

void TellInformation(store::AppContext& ctx, const QString& text)
{
    if (!ctx.PendingInformation) {
        ctx.ui().message(text, store::MsgIcon::Information, store::MsgButtons::Ok, store::programTitle());
        return;
    }
    if (!ctx.PendingInformation->contains(text))
        ctx.PendingInformation->append(text);
}

}  // namespace ombrelta::calc::rollup
