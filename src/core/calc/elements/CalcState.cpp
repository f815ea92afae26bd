#include "calc/elements/CalcState.h"

#include "store/ErrorLog.h"

namespace ombrelta::calc::elements {

using namespace ombrelta::store;

bool CommandNotices::firstInCommand(const QString& key)
{
    if (m_depth == 0)
        return true;
    if (m_seen.contains(key))
        return false;
    m_seen.insert(key);
    return true;
}

bool CommandNotices::itemProblem(const QString& problem)
{
    if (!m_itemProblems)
        return false;
    if (!m_itemProblems->contains(problem))
        m_itemProblems->append(problem);
    return true;
}

void CommandNotices::missingRow(AppContext& ctx, const QString& what, const QString& procedure)
{
    if (itemProblem(QStringLiteral("the reference tables hold no row for ") + what))
        return;
    if (m_procedure.isEmpty())
        m_procedure = procedure;
    if (!m_missing.contains(what))
        m_missing.append(what);
    if (m_depth == 0)
        flush(ctx);
}

void CommandNotices::leave(AppContext& ctx)
{
    if (m_depth > 0)
        --m_depth;
    if (m_depth == 0) {
        m_seen.clear();
        flush(ctx);
    }
}

void CommandNotices::flush(AppContext& ctx)
{
    if (m_missing.isEmpty())
        return;
    const QString description = QStringLiteral("Reference data missing, counted as 0: ") + m_missing.join(QStringLiteral("; "));
    const QString procedure = m_procedure;
    m_missing.clear();
    m_procedure.clear();
    LogError(ctx, QString::number(kErrNoCurrentRecord), description, QStringLiteral("Ombrelta"), QStringLiteral("modMain"),
             procedure);
}

void ShowOnce(AppContext& ctx, CalcState& state, const QString& text, MsgIcon icon)
{
    if (state.notices.firstInCommand(QStringLiteral("msg:") + text))
        ctx.ui().message(text, icon, MsgButtons::Ok, programTitle());
}

bool TrapOnce(AppContext& ctx, CalcState& state, const QString& procedure, const std::function<void()>& fn)
{
    if (ctx.DebugMode) {
        fn();
        return true;
    }
    RuntimeError failure(0, QString());
    try {
        fn();
        return true;
    } catch (const RuntimeError& e) {
        failure = e;
    } catch (const std::exception& e) {
        failure = RuntimeError(kErrInvalidUse, QString::fromLocal8Bit(e.what()));
    }
    ReportOnce(ctx, state, procedure, failure);
    return false;
}

void ReportOnce(AppContext& ctx, CalcState& state, const QString& procedure, const RuntimeError& error)
{
    if (ctx.DebugMode)
        throw error;
    if (state.notices.itemProblem(PlainProblem(error)))
        return;
    const QString key = QStringLiteral("err:%1|%2|%3").arg(error.number()).arg(error.description(), procedure);
    if (state.notices.firstInCommand(key))
        LogError(ctx, error, QStringLiteral("modMain"), procedure);
}

QString PlainProblem(const RuntimeError& error)
{
    // The detail after the error's own name, as the calculations word it.
    const qsizetype colon = error.description().indexOf(QStringLiteral(": "));
    const QString detail = colon < 0 ? QString() : error.description().mid(colon + 2);
    switch (error.number()) {
    case kErrOverflow:
        return QStringLiteral("its sizes or values give a figure too large to compute");
    case kErrNoCurrentRecord:
        return detail.isEmpty() ? QStringLiteral("a row it needs is missing")
                                : QStringLiteral("the reference tables hold no row for ") + detail;
    case 9:
        return QStringLiteral("its construction is not chosen to the end (") + detail + QLatin1Char(')');
    case 13:
        return QStringLiteral("a value it needs is not a number (") + detail + QLatin1Char(')');
    case 3265:
        return QStringLiteral("a reference table lacks the column ") + detail;
    default:
        return error.description();
    }
}

RuntimeError NoCurrentRecord(const QString& what)
{
    return RuntimeError(kErrNoCurrentRecord, QStringLiteral("No current record: ") + what, QStringLiteral("Ombrelta"));
}

RuntimeError ItemNotFound(const QString& name)
{
    return RuntimeError(3265, QStringLiteral("Item not found in this collection: ") + name, QStringLiteral("Ombrelta"));
}

RuntimeError SubscriptOutOfRange(const QString& what)
{
    return RuntimeError(9, QStringLiteral("Subscript out of range: ") + what, QStringLiteral("Ombrelta"));
}

RuntimeError TypeMismatch(const QString& what)
{
    return RuntimeError(13, QStringLiteral("Type mismatch: ") + what, QStringLiteral("Ombrelta"));
}

}  // namespace ombrelta::calc::elements
