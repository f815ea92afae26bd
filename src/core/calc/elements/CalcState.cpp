#include "calc/elements/CalcState.h"

#include <algorithm>
#include <utility>

#include "calc/elements/Recalc.h"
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

void CommandNotices::itemFailed(AppContext& ctx, const FailedItem& item)
{
    const auto same = [&](const FailedItem& other) { return other.node == item.node; };
    if (const auto it = std::find_if(m_failed.begin(), m_failed.end(), same); it != m_failed.end()) {
        // The same item met again in the command (its lookup, then its calculation): one line.
        for (const QString& problem : item.problems) {
            if (!it->problems.contains(problem))
                it->problems.append(problem);
        }
    } else {
        m_failed.push_back(item);
    }
    if (m_depth == 0)
        flush(ctx);
}

void CommandNotices::tellFailed(AppContext& ctx, const std::vector<FailedItem>& items, const QString& procedure)
{
    QStringList lines;
    for (const FailedItem& item : items) {
        if (m_depth > 0)
            m_toldInCommand.insert(item.node);
        const QString line = ItemPathTitle(ctx, item.node) + QStringLiteral(": ") + item.problems.join(QStringLiteral("; "));
        // Merely opening an item told of before says nothing new: the empty current item boxes show it.
        const bool toldBefore = m_told.value(item.node) == line;
        m_told.insert(item.node, line);
        if (toldBefore && m_opening > 0)
            continue;
        WriteErrorLogLine(ctx, QString::number(item.error), line, QStringLiteral("Ombrelta"), QStringLiteral("modMain"),
                          procedure);
        lines << line;
    }
    if (lines.isEmpty())
        return;
    const bool one = lines.size() == 1;
    ctx.ui().message((one ? QStringLiteral("The loads of this item could not be computed:\n\n")
                          : QStringLiteral("The loads of these items could not be computed:\n\n"))
                         + lines.join(QLatin1Char('\n'))
                         + (one ? QStringLiteral("\n\nIts loads are left at 0 until it is corrected")
                                : QStringLiteral("\n\nTheir loads are left at 0 until they are corrected"))
                         + QStringLiteral(", and no totals are printed meanwhile."),
                     MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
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
    if (!m_failed.empty()) {
        std::vector<FailedItem> failed;
        for (FailedItem& item : std::exchange(m_failed, {})) {
            // An item the recalculation of flagged items told in this command is not told again.
            if (!m_toldInCommand.contains(item.node))
                failed.push_back(std::move(item));
        }
        if (!failed.empty())
            tellFailed(ctx, failed, QStringLiteral("CalcElementLoad"));
    }
    if (m_depth == 0)
        m_toldInCommand.clear();
    if (m_missing.isEmpty())
        return;
    const QString description = QStringLiteral("Reference data missing, counted as 0: ") + m_missing.join(QStringLiteral("; "));
    const QString procedure = m_procedure;
    m_missing.clear();
    m_procedure.clear();
    LogError(ctx, QString::number(kErrNoCurrentRecord), description, QStringLiteral("Ombrelta"), QStringLiteral("modMain"),
             procedure);
}

ItemProblems::ItemProblems(CalcState& state, bool passUp)
    : m_notices(state.notices), m_outer(state.notices.m_itemProblems), m_passUp(passUp)
{
    m_notices.m_itemProblems = &m_problems;
}

ItemProblems::~ItemProblems()
{
    m_notices.m_itemProblems = m_outer;
    if (!m_passUp || !m_outer)
        return;
    for (const QString& problem : std::as_const(m_problems)) {
        if (!m_outer->contains(problem))
            m_outer->append(problem);
    }
}

OpeningItem::OpeningItem(CalcState& state) : m_state(state)
{
    m_state.notices.enterOpening();
}

OpeningItem::~OpeningItem()
{
    m_state.notices.leaveOpening();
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
