#pragma once

#include <memory>
#include <optional>

#include <QSqlRecord>
#include <QString>

#include "calc/airflow/ducts/DuctCalc.h"
#include "calc/airflow/ducts/DuctRuns.h"
#include "calc/jobrows/LoadFamilies.h"
#include "job/DrillDown.h"
#include "store/AppContext.h"

namespace ombrelta::airflow::ducts {

// What the duct-system pickers are told: DuctSysNames by ID, type selection over the system
// type, the run's location, roofing material and colour, number selection over Number|Number2.
shell::DrillDownSettings DuctPickerSettings(bool returnRun);

// The pickers' rows, read once for a calculation: they turn a stored selection mode and path
// into the run's DuctSysNames key as the picker itself would.
class DuctPickerRows {
public:
    // Raises store::RuntimeError when DuctSysNames cannot be read.
    static DuctPickerRows read(const store::Database& db);
    // The key of the row the run's selection names; "" while it names none. The path is read
    // as the type columns' values in either mode, or as the number columns' values in number
    // selection, the form such choices were stored in before.
    QString keyOf(int run, const DuctRunInput& input) const;
    // Every run's key, each path that names a row rewritten in its type form, as the picker
    // gives it back after restoring it.
    std::array<QString, kRunCount> resolve(DuctRunSet& runs) const;
    std::shared_ptr<const shell::DrillDownTable> table(bool returnRun) const { return returnRun ? m_return : m_supply; }

private:
    // The picker of the run with its stored mode and path restored.
    shell::DrillDownSelection restored(int run, const DuctRunInput& input) const;

    std::shared_ptr<const shell::DrillDownTable> m_supply;
    std::shared_ptr<const shell::DrillDownTable> m_return;
};

// The stored duct record of the infiltration item (its IVDSettings row's duct columns); none
// for a system whose record was never saved.
std::optional<QSqlRecord> ReadDuctRecord(store::AppContext& ctx, qint32 infItem);

// The loads of the infiltration item's system as the last roll-up left them on its row (Btuh,
// a Null reads 0); none without a system row.
std::optional<DuctSystemLoads> ReadDuctSystemLoads(store::AppContext& ctx, qint32 infItem);

// The design values, floor areas and system loads of the infiltration item's system. With
// rolledSums the subtree sums of a roll-up under way stand in for the stored ones.
DuctCalcInput GatherDuctInput(store::AppContext& ctx, qint32 infItem, const DuctRunSet& runs,
                              const std::array<QString, kRunCount>& keys,
                              const std::optional<calc::rollup::LoadTriple>& rolledSums = std::nullopt);

// The texts a calculation of the infiltration item's runs has to tell, one per failure or run
// that counts 0 for want of a usable input; each names the run and the system. What lies in the
// building itself is told apart (DuctBasisInformation).
QStringList DuctNotices(store::AppContext& ctx, qint32 infItem, const DuctCalcResult& result);

// What a calculation of the infiltration item's runs has to tell about the building: runs with
// a duct system in a system without heated or cooled floor area to work them out on, naming
// the runs and the system. Empty when there is nothing to tell.
QString DuctBasisInformation(store::AppContext& ctx, qint32 infItem, const DuctCalcResult& result);

// The runs of the infiltration item's stored record ("SA1" ... "RA4") that have a duct system
// but no floor area to be worked out on, as its next calculation finds them; empty when there
// are none or the item has no record.
QStringList UnsizedDuctRuns(store::AppContext& ctx, qint32 infItem);

// The results as the infiltration item's duct columns hold them.
calc::rollup::DuctRuns DuctFactors(const std::array<DuctRunResult, kRunCount>& results);

// The floor-area basis (ft2) of the system that holds the infiltration item: the area the duct
// calculation enters its tables with.
double SystemDuctBasis(store::AppContext& ctx, qint32 infItem);

// Gives a run in percentage mode without a surface area (empty or 0) the surface area (ft2) of
// its duct system (key), as choosing or loading the system does: the default duct wall the
// calculation measures the run against at the system's floor-area basis (ft2), so that the
// offered area, ticked off, is the whole default run.
// False, the run unchanged, for a run in another mode, with a surface area of its own or
// without a duct system, and when the system has no default (no row, or a basis of 0).
bool FillDefaultSurfaceArea(const DuctTables& tables, int run, DuctRunInput& input, const QString& key, double basis);

// Stores the runs in the infiltration item's IVDSettings row (added when missing) and the
// results in its Nodes row, in one transaction. Errors reach the caller. The record also keeps
// a copy of each supply run's factors and of its sensible duct load as shown
// (supplyCoolingLoads); nothing reads the copy back.
void SaveDuctRecord(store::AppContext& ctx, qint32 infItem, const DuctRunSet& runs,
                    const std::array<DuctRunResult, kRunCount>& results,
                    const std::array<double, kSupplyRuns>& supplyCoolingLoads = {});

// The duct part of the record as loading the item into the duct frame and saving it leaves
// it, without a window: the stored runs with their paths resolved and their default surface
// areas filled, calculated over the system loads rolledSums (Btuh) and stored with the run
// loads shown on them. Returns the runs' results; none, nothing written, for an item without
// a record.
// What the calculation could not use is noted in the run under way. Errors reach the caller.
std::optional<calc::rollup::DuctRuns> RecalcDuctRecord(store::AppContext& ctx, qint32 infItem,
                                                       const calc::rollup::LoadTriple& rolledSums);

}  // namespace ombrelta::airflow::ducts
