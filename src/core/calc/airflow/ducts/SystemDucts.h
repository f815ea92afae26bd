#pragma once

#include <memory>
#include <optional>

#include <QSqlRecord>
#include <QString>

#include "calc/airflow/ducts/DuctCalc.h"
#include "calc/airflow/ducts/DuctRuns.h"
#include "calc/jobrows/LoadFamilies.h"
#include "store/DrillDown.h"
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
    // The key of the row the run's selection names; "" while it names none.
    QString keyOf(int run, const DuctRunInput& input) const;
    std::shared_ptr<const shell::DrillDownTable> table(bool returnRun) const { return returnRun ? m_return : m_supply; }

private:
    std::shared_ptr<const shell::DrillDownTable> m_supply;
    std::shared_ptr<const shell::DrillDownTable> m_return;
};

// The stored duct record of the infiltration item (its IVDSettings row's duct columns); none
// for a system whose record was never saved.
std::optional<QSqlRecord> ReadDuctRecord(store::AppContext& ctx, qint32 infItem);

// The design values, floor areas and system loads of the infiltration item's system. With
// rolledSums the subtree sums of a roll-up under way stand in for the stored ones.
DuctCalcInput GatherDuctInput(store::AppContext& ctx, qint32 infItem, const DuctRunSet& runs,
                              const std::array<QString, kRunCount>& keys,
                              const std::optional<calc::rollup::LoadTriple>& rolledSums = std::nullopt);

// CalcDuct over the job, with what it could not use (a failure, a run off the lists) added to
// the notices of the calculation run under way, each text once.
DuctCalcResult CalcSystemDuctRuns(store::AppContext& ctx, qint32 infItem, const DuctRunSet& runs,
                                  const std::array<QString, kRunCount>& keys,
                                  const std::optional<calc::rollup::LoadTriple>& rolledSums = std::nullopt);

// The texts a calculation has to tell, one per failure or run off the lists.
QStringList DuctNotices(const DuctCalcResult& result);

// The results as the infiltration item's duct columns hold them.
calc::rollup::DuctRuns DuctFactors(const DuctCalcResult& result);

// Stores the runs in the infiltration item's IVDSettings row (added when missing) and the
// results in its Nodes row, in one transaction. Errors reach the caller. The record also keeps
// a copy of each supply run's factors and of its sensible duct load as shown
// (supplyCoolingLoads); nothing reads the copy back.
void SaveDuctRecord(store::AppContext& ctx, qint32 infItem, const DuctRunSet& runs,
                    const std::array<DuctRunResult, kRunCount>& results,
                    const std::array<double, kSupplyRuns>& supplyCoolingLoads = {});

}  // namespace ombrelta::airflow::ducts
