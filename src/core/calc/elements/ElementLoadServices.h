#pragma once

#include "calc/elements/CalcState.h"
#include "calc/elements/PanelTables.h"
#include "store/AppContext.h"
#include "store/JobServices.h"

namespace ombrelta::calc::elements {

// The element sequence as the job store reaches it through ctx.loads(): install one for the
// program's life after the databases are open (ctx.setLoadServices(&services)). It owns the
// information panel's lookup tables and the calculation state every element calculation uses;
// a recalculated infiltration item brings its system's humidification load up to date.
class ElementLoadServices : public store::LoadServices {
public:
    explicit ElementLoadServices(store::AppContext& ctx);

    // Fills the lookup tables from the reference database: once, at start-up, before any
    // calculation runs. Raises RuntimeError when a table cannot be read.
    void LoadTables();

    CalcState& state() { return m_state; }
    const PanelTables& tables() const { return m_tables; }

    // Each raises RuntimeError to the caller, as the calculations trap nothing themselves
    // (GetDBData traps and logs its own errors).
    void GetDBData(const QString& keyOrNumber) override;
    void CalcElementLoad(const QString& keyOrNumber) override;
    void CalcWallLoad(const QString& keyOrNumber) override;
    void RecalcBelow(const QString& keyOrNumber) override;
    // Recomputes every flagged item below the systems in one transaction; a failure is
    // logged and leaves the rows as they were.
    bool RecalcAllSystems(store::Progress* progress) override;
    void beginCommand() override;
    void endCommand() override;

private:
    store::AppContext& m_ctx;
    PanelTables m_tables;
    CalcState m_state;
};

// The calculation state of the services installed in the context; nothing when none are.
CalcState* InstalledCalcState(store::AppContext& ctx);

}  // namespace ombrelta::calc::elements
