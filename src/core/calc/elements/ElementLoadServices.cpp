/*
 * Binds one context and one calculation state to the free calculation functions, so calls made
 * through this object share the same state and its notices. Constructing it reads no tables;
 * LoadTables does that from the common tables database. beginCommand and endCommand bracket a
 * command by entering and leaving the notices.
 */
#include "calc/elements/ElementLoadServices.h"

#include "calc/elements/ConstructionData.h"
#include "calc/elements/ElementLoad.h"
#include "calc/elements/Recalc.h"
#include "calc/elements/Humidification.h"

namespace ombrelta::calc::elements {

ElementLoadServices::ElementLoadServices(store::AppContext& ctx) : m_ctx(ctx), m_state(m_tables)
{
    // calcOne calls this for an "inf" item, passing "n" plus the node number; were it unset, that
    // step would be skipped silently.
    m_state.CalcHumidification = [](store::AppContext& context, const QString& infKey) {
        rollup::CalcHumidification(context, infKey);
    };
}

void ElementLoadServices::LoadTables()
{
    m_tables.Load(m_ctx.DbCommTables);
}

void ElementLoadServices::GetDBData(const QString& keyOrNumber)
{
    elements::GetDBData(m_ctx, m_state, keyOrNumber);
}

void ElementLoadServices::CalcElementLoad(const QString& keyOrNumber)
{
    elements::CalcElementLoad(m_ctx, m_state, keyOrNumber);
}

void ElementLoadServices::CalcWallLoad(const QString& keyOrNumber)
{
    elements::CalcWallLoad(m_ctx, m_state, keyOrNumber);
}

void ElementLoadServices::RecalcBelow(const QString& keyOrNumber)
{
    elements::RecalcBelow(m_ctx, m_state, keyOrNumber);
}

bool ElementLoadServices::RecalcAllSystems(store::Progress* progress)
{
    return elements::RecalcAllSystems(m_ctx, m_state, progress);
}

void ElementLoadServices::beginCommand()
{
    m_state.notices.enter();
}

void ElementLoadServices::endCommand()
{
    // The end of a scope: what it tells may fail, but never past it.
    try {
        m_state.notices.leave(m_ctx);
    } catch (const std::exception&) {
    }
}

CalcState* InstalledCalcState(store::AppContext& ctx)
{
    // Casting the pointer yields null for another implementation, where a reference cast would
    // throw.
    auto* services = dynamic_cast<ElementLoadServices*>(&ctx.loads());
    return services ? &services->state() : nullptr;
}

}  // namespace ombrelta::calc::elements
