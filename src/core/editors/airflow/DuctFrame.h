#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QSet>
#include <QString>

#include "calc/airflow/ducts/DuctCalc.h"
#include "calc/airflow/ducts/DuctRuns.h"
#include "calc/airflow/ducts/SystemDucts.h"
#include "store/AppContext.h"

namespace ombrelta::airflow::ducts {

// Which controls of a run its space type leaves open.
struct RunEnabled {
    bool inputs = true;     // picker, insulation, leakage, surface area, Estimate button
    bool heatRow = true;
    bool coolRow = true;
    bool latentRow = true;  // return runs
    bool check = true;      // the percentage check box
    friend bool operator==(const RunEnabled&, const RunEnabled&) = default;
};
// The enabled states of a space type; none for a text off the list (nothing changes).
std::optional<RunEnabled> EnabledFor(const QString& spaceType);

enum class RunBox { SurfaceArea, Percentage };

// The duct part of the infiltration, ventilation and duct editor, as values: the eight runs'
// inputs, what the frame shows of them and every handler the frame's controls start. The
// widget copies values between its controls and this class; a test drives it alone.
//
// The infiltration editor calls LoadNode from its own LoadNode (after its fields, with its
// LoadingFlag set or not: the frame guards itself) and SaveNode from its own SaveNode, inside
// the same transaction when it holds one.
class DuctFrame {
public:
    explicit DuctFrame(store::AppContext& ctx);

    // Fills every run from the infiltration item's stored record (key "n12" or "12"): every
    // input starts from the defaults first, so nothing of the system shown before stays, and a
    // path that names a duct system is held in its type form whichever mode it was stored in.
    // Then the pickers' selection handling (type labels, default surface areas), the totals and
    // one calculation, which runs whatever guard flags the caller holds. Every run's loads are
    // the system's as the last roll-up left them (heating less radiant floors, sensible), so
    // its duct loads show without Preview. A run whose stored duct system is not in the
    // reference table keeps its path, counts 0 and is told.
    void LoadNode(const QString& infKey);
    // Stores the run inputs (IVDSettings) and the results (the infiltration item's row) of the
    // item loaded; nothing before a load. Errors reach the caller.
    void SaveNode();

    qint32 infiltrationItem() const { return m_inf; }
    qint32 system() const { return m_system; }

    const DuctRunSet& runs() const { return m_runs; }
    const DuctRunInput& run(int run) const { return m_runs[idx(run)]; }
    QString key(int run) const { return m_keys[idx(run)]; }
    QString typeLabel(int run) const { return m_labels[idx(run)]; }
    bool percentFrameShown(int run) const { return m_frameShown[idx(run)]; }
    RunEnabled enabled(int run) const { return m_enabled[idx(run)]; }
    const DuctRunResult& result(int run) const { return m_results[idx(run)]; }
    double heatingLoad(int run) const { return m_heatLoad[idx(run)]; }
    double coolingLoad(int run) const { return m_coolLoad[idx(run)]; }
    double heatingDuctLoad(int run) const;  // Btuh, whole
    double coolingDuctLoad(int run) const;
    double supplyTotal() const { return m_supplyTotal; }   // "Supply Air Duct %"
    double returnTotal() const { return m_returnTotal; }   // "Return Air Duct %"
    // The system's heated and cooled floor areas (ft2) as the infiltration frame shows them.
    double heatedArea() const { return m_heatedArea; }
    double cooledArea() const { return m_cooledArea; }
    const DuctCalcResult& lastCalculation() const { return m_last; }

    // The user's edits; each recalculates once.
    void chkDuctConf_Click(int run, int value);
    void setInsulation(int run, const QString& text);
    void setLeakage(int run, const QString& text);
    void Combo2_Change(int run, const QString& spaceType);
    // A picker's new selection: its mode, its path in the type form (what the picker's typepath
    // gives in either mode) and its key ("" while incomplete).
    void DuctSelected(int run, int mode, const QString& typePath, const QString& key);
    // A surface-area or percentage box the user changed. A percentage that takes its side's
    // total above 100 is told and refused: the box goes back to what it held, nothing is
    // calculated, and false is returned.
    bool fpDuct_Change(int run, RunBox box, const QString& text);
    // The loads the runs' factors apply to, as the Preview fills them (Btuh).
    void setRunLoads(double heating, double sensible);
    // A roll-up started elsewhere (a report, the System Report) has run: every run's loads
    // become the system's as it left them, as on opening, and the runs are calculated again.
    // Nothing before a load.
    void RolledUp();
    // "Preview": saves, computes every item not computed since it changed (as the reports do;
    // where one cannot be, it is told and nothing more is done), rolls the system up to its
    // basis and recalculates with the system's heating (less its radiant floors) and sensible
    // totals in every run. The save is the
    // editor's whole save when one is given (the infiltration editor's), else the frame's own.
    void Preview(const std::function<void()>& saveEditor = {});

    // The estimator's Return: with 1 to 5 returns, its two areas become the surface areas of
    // SA1 and RA1 and the runs are recalculated; otherwise the message, nothing written, false.
    bool ApplyEstimate(const struct DuctEstimate& estimate);

    // The calculation over the current inputs; does nothing while an editor is being loaded.
    void CalcDuct();

private:
    static std::size_t idx(int run) { return static_cast<std::size_t>(run); }
    void selectionHandling(int run, bool recalculate);
    void calculate();
    void setSpaceEnabled(int run);
    // The loads of the system's last roll-up into every run; 0 before the first one.
    void takeRolledUpLoads();
    void refreshTotals();
    void showCurrentLoads();

    store::AppContext& m_ctx;
    std::optional<DuctPickerRows> m_pickers;
    qint32 m_inf = 0;
    qint32 m_system = 0;
    bool m_loaded = false;
    DuctRunSet m_runs = DefaultDuctRuns();
    std::array<QString, kRunCount> m_keys;
    std::array<QString, kRunCount> m_labels;
    std::array<bool, kRunCount> m_frameShown{true, true, true, true, false, false, false, false};
    std::array<RunEnabled, kRunCount> m_enabled{};
    std::array<DuctRunResult, kRunCount> m_results{};
    std::array<double, kRunCount> m_heatLoad{};
    std::array<double, kRunCount> m_coolLoad{};
    double m_supplyTotal = 0;
    double m_returnTotal = 0;
    double m_heatedArea = 0;
    double m_cooledArea = 0;
    double m_basis = 0;  // ft2: the floor-area basis the runs' default duct wall is taken at
    DuctCalcResult m_last;
    // The sums below the system that its next roll-up works the runs out on, while the stored
    // ones may be older (from opening until a roll-up); none once a roll-up has stored them.
    std::optional<calc::rollup::LoadTriple> m_nextBasis;
    QSet<QString> m_told;  // notices already told for the item loaded
};

// The duct surface area estimator: supply 0.27 per ft2 of floor, return 0.05 per ft2 per return.
struct DuctEstimate {
    double supplyFloor = 0;   // SqFt
    double returnFloor = 0;   // Floor Area
    double returns = 1;       // # of Returns
    double supplyArea() const { return supplyFloor * 0.27; }
    double returnArea() const { return returnFloor * returns * 0.05; }
    // Both floor boxes start at the larger of the cooled and heated floor area.
    static DuctEstimate start(double heatedArea, double cooledArea);
    // Return accepts 1 to 5 returns, fractions included.
    bool returnsAccepted() const { return returns >= 1 && returns <= 5; }
};
inline constexpr const char* kReturnsMessage =
    "Error: number of returns must be between one and five (if there are more than five returns, use five as the "
    "input).";

}  // namespace ombrelta::airflow::ducts
