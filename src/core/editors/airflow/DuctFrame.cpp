#include "editors/airflow/DuctFrame.h"

#include <algorithm>

#include "calc/jobrows/AreaSums.h"
#include "calc/common/RowQueries.h"
#include "calc/rollup/Rollup.h"
#include "calc/common/Notices.h"
#include "editors/EditorFrame.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"

namespace ombrelta::airflow::ducts {

using namespace ombrelta::store;

namespace {

const QString& formName()
{
    static const QString name = QStringLiteral("frmInfVentDuct");
    return name;
}

}  // namespace

std::optional<RunEnabled> EnabledFor(const QString& spaceType)
{
    const QStringList& types = SpaceTypeList();
    if (spaceType == types[0])
        return RunEnabled{true, true, true, true, true};
    if (spaceType == types[1])
        return RunEnabled{true, false, true, true, true};
    if (spaceType == types[2])
        return RunEnabled{true, true, false, false, true};
    if (spaceType == types[3])
        return RunEnabled{false, false, false, false, false};
    return std::nullopt;
}

DuctEstimate DuctEstimate::start(double heatedArea, double cooledArea)
{
    DuctEstimate e;
    e.supplyFloor = heatedArea > cooledArea ? heatedArea : cooledArea;
    e.returnFloor = e.supplyFloor;
    return e;
}

DuctFrame::DuctFrame(AppContext& ctx) : m_ctx(ctx) {}

double DuctFrame::heatingDuctLoad(int run) const
{
    return RunDuctLoad(m_heatLoad[idx(run)], m_results[idx(run)].heatFactor);
}

double DuctFrame::coolingDuctLoad(int run) const
{
    return RunDuctLoad(m_coolLoad[idx(run)], m_results[idx(run)].coolFactor);
}

void DuctFrame::LoadNode(const QString& infKey)
{
    {
        FlagGuard loading(m_ctx.LoadingFlag);
        m_inf = calc::rollup::NodeNumber(infKey);
        m_system = calc::rollup::ContainingSystem(m_ctx.DbLoadData, m_inf).value_or(0);
        m_told.clear();
        m_runs = ReadDuctRuns(ReadDuctRecord(m_ctx, m_inf));
        if (!m_pickers)
            m_pickers = DuctPickerRows::read(m_ctx.DbCommTables);
        m_keys = m_pickers->resolve(m_runs);
        for (int run = 0; run < kRunCount; ++run) {
            m_labels[idx(run)].clear();
            setSpaceEnabled(run);
            // A grayed box leaves its frame as it was.
            if (m_runs[idx(run)].percentMode == kAreaMode || m_runs[idx(run)].percentMode == kPercentMode)
                m_frameShown[idx(run)] = m_runs[idx(run)].percentMode == kPercentMode;
        }
        m_results = {};
        m_last = {};
        takeRolledUpLoads();
        calc::rollup::ConditionedAreaVolume areas;
        if (m_system)
            calc::rollup::SumConditionedAreaVolume(m_ctx, QString::number(m_system), areas);
        m_heatedArea = areas.heatedArea;
        m_cooledArea = areas.cooledArea;
        m_basis = m_inf ? SystemDuctBasis(m_ctx, m_inf) : 0;
        // The factors shown are those the next roll-up applies, on the sums it will find, not on
        // the sums an earlier roll-up left (none before the first).
        m_nextBasis.reset();
        if (m_system)
            m_nextBasis = calc::rollup::NextDuctBasis(m_ctx, m_system);
        m_loaded = true;
    }
    // Every input is in place: the selection handling of every picker, then one calculation
    // over every run's final inputs, whatever flags the editor around the frame still holds.
    for (int run = 0; run < kRunCount; ++run)
        selectionHandling(run, false);
    refreshTotals();
    calculate();
}

void DuctFrame::takeRolledUpLoads()
{
    // The last roll-up applied the runs' factors to the system's rolled-up heating, less its
    // radiant floors, and to its rolled-up sensible cooling: every run's duct loads are those
    // the system's totals hold.
    m_heatLoad = {};
    m_coolLoad = {};
    // A system not rolled up since its radiant floors were added has no heating left.
    if (const std::optional<DuctSystemLoads> loads = ReadDuctSystemLoads(m_ctx, m_inf)) {
        const double radiant = calc::rollup::RadiantFloorHeat(m_ctx, QString::number(m_system));
        setRunLoads(std::max(0.0, loads->snHeatLoad - radiant), loads->snCoolLoadSens);
    }
}

void DuctFrame::RolledUp()
{
    if (!m_loaded)
        return;
    m_nextBasis.reset();
    const bool read = trap(m_ctx, formName(), QStringLiteral("RolledUp()"), [&] { takeRolledUpLoads(); });
    if (read)
        calculate();
}

void DuctFrame::SaveNode()
{
    if (!m_loaded)
        return;
    std::array<double, kSupplyRuns> shown{};
    for (int run = 0; run < kSupplyRuns; ++run)
        shown[idx(run)] = coolingDuctLoad(run);
    SaveDuctRecord(m_ctx, m_inf, m_runs, m_results, shown);
}

void DuctFrame::setSpaceEnabled(int run)
{
    if (const std::optional<RunEnabled> e = EnabledFor(m_runs[idx(run)].spaceType))
        m_enabled[idx(run)] = *e;
}

void DuctFrame::refreshTotals()
{
    m_supplyTotal = SupplyPercentTotal(m_runs);
    m_returnTotal = ReturnPercentTotal(m_runs);
}

void DuctFrame::selectionHandling(int run, bool recalculate)
{
    DuctRunInput& in = m_runs[idx(run)];
    const QString& k = m_keys[idx(run)];
    const DuctTables tables(m_ctx.DbCommTables);
    const bool filled = trap(m_ctx, formName(), QStringLiteral("DuctDD_Selected()"), [&] {
        // A system without this bin's default area keeps its surface area as typed.
        if (FillDefaultSurfaceArea(tables, run, in, k, m_basis))
            refreshTotals();
        m_labels[idx(run)] = k.isEmpty() ? QString() : tables.typeOf(k).value_or(QString());
    });
    if (filled && recalculate)
        CalcDuct();
}

void DuctFrame::chkDuctConf_Click(int run, int value)
{
    m_runs[idx(run)].percentMode = value;
    if (value == kAreaMode || value == kPercentMode)
        m_frameShown[idx(run)] = value == kPercentMode;
    CalcDuct();
}

void DuctFrame::setInsulation(int run, const QString& text)
{
    m_runs[idx(run)].ductins = text;
    CalcDuct();
}

void DuctFrame::setLeakage(int run, const QString& text)
{
    m_runs[idx(run)].ductleakage = text;
    CalcDuct();
}

void DuctFrame::Combo2_Change(int run, const QString& spaceType)
{
    m_runs[idx(run)].spaceType = spaceType;
    setSpaceEnabled(run);
    // The check box's own handling: its frame follows it, then one calculation.
    chkDuctConf_Click(run, m_runs[idx(run)].percentMode);
}

void DuctFrame::DuctSelected(int run, int mode, const QString& typePath, const QString& key)
{
    DuctRunInput& in = m_runs[idx(run)];
    in.DDIndex = mode;
    in.ducttype = typePath;
    m_keys[idx(run)] = key;
    selectionHandling(run, true);
}

bool DuctFrame::fpDuct_Change(int run, RunBox box, const QString& text)
{
    // Surface areas and shares are never negative.
    if (editors::RefuseNegative(m_ctx, text))
        return false;
    DuctRunInput& in = m_runs[idx(run)];
    if (box == RunBox::SurfaceArea) {
        in.surfaceArea = text;
        refreshTotals();
        CalcDuct();
        return true;
    }
    const QString before = in.percentage;
    in.percentage = text;
    refreshTotals();
    const bool supply = !isReturnRun(run);
    if ((supply ? m_supplyTotal : m_returnTotal) > 100) {
        m_ctx.ui().message(supply ? QStringLiteral("Total Supply Duct % cannot be greater than 100")
                                  : QStringLiteral("Total Return Duct % cannot be greater than 100"),
                           MsgIcon::None);
        in.percentage = before;
        refreshTotals();
        return false;
    }
    CalcDuct();
    return true;
}

void DuctFrame::setRunLoads(double heating, double sensible)
{
    m_heatLoad.fill(heating);
    m_coolLoad.fill(sensible);
}

void DuctFrame::Preview(const std::function<void()>& saveEditor)
{
    if (!m_loaded || !m_system)
        return;
    BusyPointer busy(m_ctx.ui());
    const bool saved = trap(m_ctx, formName(), QStringLiteral("SaveNode()"), [&] {
        if (saveEditor)
            saveEditor();
        else
            SaveNode();
    });
    if (!saved)
        return;
    // The items not computed since they changed are computed first, as the reports do, so the
    // loads shown are those the reports print; where one cannot be, that is told and the boxes
    // keep what they showed.
    if (!m_ctx.loads().RecalcAllSystems(nullptr))
        return;
    const std::optional<calc::rollup::LoadTriple> basis =
        calc::rollup::CalcNode(m_ctx, QString::number(m_system), true);
    if (!basis)
        return;
    m_nextBasis.reset();
    const double radiant = calc::rollup::RadiantFloorHeat(m_ctx, QString::number(m_system));
    setRunLoads(basis->heat - radiant, basis->sens);
    CalcDuct();
}

bool DuctFrame::ApplyEstimate(const DuctEstimate& estimate)
{
    if (!estimate.returnsAccepted()) {
        m_ctx.ui().message(QString::fromLatin1(kReturnsMessage), MsgIcon::Exclamation);
        return false;
    }
    // The areas as the estimator showed them: worked-out numbers.
    m_runs[0].surfaceArea = editors::ShownNumber(estimate.supplyArea());
    m_runs[kSupplyRuns].surfaceArea = editors::ShownNumber(estimate.returnArea());
    refreshTotals();
    CalcDuct();
    return true;
}

void DuctFrame::CalcDuct()
{
    if (m_ctx.LoadingFlag || m_ctx.EditorBusyFlag)
        return;
    calculate();
}

void DuctFrame::calculate()
{
    if (!m_loaded)
        return;
    trap(m_ctx, formName(), QStringLiteral("CalcDuct()"), [&] {
        m_results = {};
        m_last = {};
        const DuctCalcInput input = GatherDuctInput(m_ctx, m_inf, m_runs, m_keys, m_nextBasis);
        m_last = ducts::CalcDuct(input, DuctTables(m_ctx.DbCommTables));
        m_results = m_last.runs;
        QStringList fresh;
        for (const QString& notice : DuctNotices(m_ctx, m_inf, m_last)) {
            if (!m_told.contains(notice)) {
                m_told.insert(notice);
                fresh << notice;
            }
        }
        if (!fresh.isEmpty())
            LogError(m_ctx, QString::number(kErrInvalidUse), fresh.join(QStringLiteral("; ")), QStringLiteral("Ombrelta"),
                     formName(), QStringLiteral("CalcDuct()"));
        // A fact about the building, told once while the item stays loaded, and never logged.
        if (const QString information = DuctBasisInformation(m_ctx, m_inf, m_last);
            !information.isEmpty() && !m_told.contains(information)) {
            m_told.insert(information);
            calc::rollup::TellInformation(m_ctx, information);
        }
        showCurrentLoads();
    });
}

void DuctFrame::showCurrentLoads()
{
    // Only while this system's own duct item is selected: a roll-up that loads other systems
    // leaves the boxes alone.
    ItemTree& tree = m_ctx.jobTree();
    const QString selected = tree.selectedKey();
    if (selected.isEmpty() || !tree.contains(selected) || tree.item(selected).tag != QLatin1String("duct"))
        return;
    if (tree.parentKey(selected) != QStringLiteral("n%1").arg(m_system))
        return;
    double heat = 0;
    double sens = 0;
    double lat = 0;
    for (int run = 0; run < kRunCount; ++run) {
        heat += heatingDuctLoad(run);
        sens += coolingDuctLoad(run);
        lat += m_results[idx(run)].latent;
    }
    m_ctx.ui().setCurrentLoads(heat, sens, lat);
}

}  // namespace ombrelta::airflow::ducts
