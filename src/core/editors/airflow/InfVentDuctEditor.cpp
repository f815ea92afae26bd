#include "editors/airflow/InfVentDuctEditor.h"

#include <cmath>

#include <QSqlRecord>

#include "calc/elements/Humidification.h"
#include "calc/common/RowQueries.h"
#include "editors/EditorFrame.h"
#include "store/ErrorLog.h"
#include "job/ItemTree.h"
#include "shell/BoxEntry.h"
#include "store/Helpers.h"
#include "job/NodeIds.h"
#include "job/RunCache.h"
#include "job/TreeQueries.h"

namespace ombrelta::airflow::infiltration {

using namespace ombrelta::store;

namespace {

const QString kForm = QStringLiteral("frmInfVentDuct");

// Everything the load reads and computes before anything is shown.
struct Staged {
    QString txtID;
    InfiltrationInputs inputs;
    LeakageGrid compLeak{LeakageGrid::Kind::ComponentLeakage};
    LeakageGrid ventRates{LeakageGrid::Kind::Ventilation};
    std::vector<AreaRow> areas;
    SystemQuantities quantities;
};

}  // namespace

InfVentDuctEditor::InfVentDuctEditor(AppContext& ctx) : m_ctx(ctx) {}

QString InfVentDuctEditor::serMessage(int index, double value)
{
    const QString caption = index == 14 ? QStringLiteral("Heating SER") : index == 12 ? QStringLiteral("Cooling SER")
                                                                                      : QStringLiteral("Latent SER");
    return QStringLiteral("%1: %2 cannot be used: an SER is the share of the heat or moisture the ERV/HRV recovers, "
                          "from 0 to 1. Example: 65% should be entered as 0.65.")
        .arg(caption, QString::number(value, 'g', 15));
}

const QString& InfVentDuctEditor::fireplacesMessage()
{
    static const QString text = QStringLiteral("Fireplaces must be a whole number. Please enter 0, 1, 2 or more.");
    return text;
}

void InfVentDuctEditor::Form_Load()
{
    trap(m_ctx, kForm, QStringLiteral("Form_Load()"), [&] {
        QStringList exposures;
        for (const QSqlRecord& r : m_ctx.DbCommTables.records(QStringLiteral("SELECT DISTINCT exposures FROM HtgACH ORDER BY exposures")))
            exposures << r.value(0).toString();
        if (!exposures.isEmpty())
            exposuresList = exposures;
        QStringList classes;
        for (const QSqlRecord& r : m_ctx.DbCommTables.records(
                 QStringLiteral("SELECT DISTINCT ShieldingClass, ShieldingDesc FROM ShieldingCw ORDER BY ShieldingClass")))
            classes << r.value(0).toString();
        if (!classes.isEmpty())
            shieldingClasses = classes;
    });
    inputs.floors = QStringLiteral("One");
}

qint32 InfVentDuctEditor::systemNumber()
{
    return GetSystemID(m_ctx, LoadedNodeKey.isEmpty() ? txtID : LoadedNodeKey);
}

bool InfVentDuctEditor::LoadNode(const QString& key)
{
    const QString n = NodeNumberText(key);
    std::optional<Staged> staged;
    {
        // No handler saves or recalculates while the record is read; the flags go down however
        // the reading ends.
        FlagGuard loading(m_ctx.LoadingFlag);
        trap(m_ctx, kForm, QStringLiteral("LoadNode(") + n + QStringLiteral(")"), [&] {
            Staged s;
            const qint32 node = n.toInt();
            s.txtID = GetNodeTag(m_ctx, n).isEmpty() ? txtID : QStringLiteral("n") + n;
            const std::optional<InfiltrationInputs> stored = ReadInputs(m_ctx, node);
            s.inputs = stored.value_or(DefaultInputs(m_ctx));
            s.compLeak.Setup(m_ctx);
            s.compLeak.Restore(s.inputs.compleak);
            s.ventRates.Setup(m_ctx);
            s.ventRates.Restore(s.inputs.Ventcfm);
            const qint32 system = GetSystemID(m_ctx, s.txtID);
            s.areas = AreasRows(m_ctx, system);
            calc::rollup::SumConditionedAreaVolume(m_ctx, QString::number(system), s.quantities.areas);
            SumDoorFlows(m_ctx, system, s.quantities.doorHtg, s.quantities.doorClg);
            staged = std::move(s);
        });
    }
    m_ctx.EditorBusyFlag = false;
    if (!staged)
        return false;
    LoadedNodeKey = key;
    txtID = staged->txtID;
    inputs = std::move(staged->inputs);
    compLeak = std::move(staged->compLeak);
    ventRates = std::move(staged->ventRates);
    areas = std::move(staged->areas);
    m_quantities = staged->quantities;
    sums = m_quantities.areas;
    totalVentCFM = ventRates.TotalVentCFM();
    cmbShield_Change(inputs.shielding);
    CalcVent();
    return true;
}

RecordResults InfVentDuctEditor::results() const
{
    const bool sqft = selectedMethod().value_or(InfiltrationMethod::Sqft) == InfiltrationMethod::Sqft;
    return ResultsOf(sqft ? sqftBoxes : stackBoxes, ventBoxes);
}

bool InfVentDuctEditor::SaveNode(const std::function<void()>& alsoSave)
{
    return trap(m_ctx, kForm, QStringLiteral("SaveNode()"), [&] {
        const qint32 node = NodeNumberText(txtID).toInt();
        if (node == 0)
            return;
        InfiltrationInputs record = inputs;
        record.compleak = compLeak.Text();
        record.Ventcfm = ventRates.Text();
        const qint32 parent = GetParentID(m_ctx, txtID).toInt();
        Transaction tx(m_ctx.DbLoadData);
        WriteRecord(m_ctx, node, parent != 0 ? parent : systemNumber(), record, results(), areas);
        if (alsoSave)
            alsoSave();
        tx.commit();
    });
}

InfiltrationOutcome InfVentDuctEditor::computeInfiltration()
{
    calc::elements::CalcState& state = StateFor(m_ctx);
    calc::elements::CommandScope command(m_ctx, state);
    const DesignValues design = DesignValuesFor(m_ctx, state, txtID);
    InfiltrationInputs in = inputs;
    in.compleak = compLeak.Text();
    return airflow::infiltration::CalcCurInf(m_ctx, state, in, m_quantities, design);
}

void InfVentDuctEditor::showCurrentLoads(const char* tag, const LoadTriple& loads)
{
    const QString selected = m_ctx.jobTree().selectedKey();
    if (selected.isEmpty() || GetNodeTag(m_ctx, NodeNumberText(selected)) != QLatin1String(tag))
        return;
    m_ctx.ui().setCurrentLoads(RoundTo(loads.heat, 0), RoundTo(loads.sens, 0), RoundTo(loads.lat, 0));
}

void InfVentDuctEditor::CalcCurInf()
{
    if (m_ctx.LoadingFlag)
        return;
    trap(m_ctx, kForm, QStringLiteral("CalcCurInf()"), [&] {
        const std::optional<InfiltrationMethod> method = selectedMethod();
        if (!method)
            return;
        const InfiltrationOutcome out = computeInfiltration();
        if (*method == InfiltrationMethod::Sqft) {
            sqftBoxes = out;
        } else {
            stackBoxes = out;
            if (out.multipoint)
                inputs.bdpd = *out.multipoint;
        }
        showCurrentLoads("inf", out.loads);
        FreshAirCFM();
        CodeCFM();
    });
}

void InfVentDuctEditor::CalcVent()
{
    // The ventilation air flow and the infiltration flow it unbalances are stored together
    // before humidification, so that it never works from an earlier calculation's flows.
    const auto body = [&] {
        calc::elements::CalcState& state = StateFor(m_ctx);
        calc::elements::CommandScope command(m_ctx, state);
        ventBoxes = airflow::infiltration::CalcVent(inputs, DesignValuesFor(m_ctx, state, txtID));
        CalcCurInf();
        const qint32 node = NodeNumberText(txtID).toInt();
        if (node != 0 && !GetNodeTag(m_ctx, QString::number(node)).isEmpty()) {
            Transaction tx(m_ctx.DbLoadData);
            WriteWorkingRow(m_ctx, node, {QStringLiteral("htgventcfm"), QStringLiteral("htginfcfm")},
                            {ventBoxes.htgventcfm, results().htginfcfm});
            calc::rollup::CalcHumidification(m_ctx, QString::number(node));
            tx.commit();
        }
        showCurrentLoads("vent", ventBoxes.loads);
    };
    trap(m_ctx, kForm, QStringLiteral("CalcVent()"), body);
}

void InfVentDuctEditor::CodeCFM()
{
    const bool sqft = selectedMethod().value_or(InfiltrationMethod::Sqft) == InfiltrationMethod::Sqft;
    code = airflow::infiltration::CodeCFM(inputs, sums, sqft ? sqftBoxes : stackBoxes);
}

void InfVentDuctEditor::FreshAirCFM()
{
    const bool sqft = selectedMethod().value_or(InfiltrationMethod::Sqft) == InfiltrationMethod::Sqft;
    freshAir = airflow::infiltration::FreshAirCFM(inputs, sums, sqft ? sqftBoxes : stackBoxes);
}

void InfVentDuctEditor::TabStrip1_Click(InfiltrationMethod method)
{
    inputs.method = MethodKey(method);
    CalcCurInf();
}

void InfVentDuctEditor::Option2_Click(int index)
{
    if (index != 0 && index != 1)
        return;
    inputs.bdtype = index;
    fpBlowDoor_Change(2, inputs.bdpd);
}

void InfVentDuctEditor::cmbTight_Change(int index, const QString& text)
{
    if (index == 0)
        inputs.envtight = text;
    else if (index == 1)
        inputs.firetight = text;
    else if (index == 2)
        inputs.exposures = text;
    CalcCurInf();
}

void InfVentDuctEditor::cmbFloors_Change(const QString& text)
{
    inputs.floors = text;
    CalcCurInf();
}

void InfVentDuctEditor::cmbShield_Change(const QString& text)
{
    inputs.shielding = text;
    trap(m_ctx, kForm, QStringLiteral("cmbShield_Change()"), [&] {
        const std::optional<QSqlRecord> row = m_ctx.DbCommTables.firstRecord(
            QStringLiteral("SELECT ShieldingDesc FROM ShieldingCw WHERE ShieldingClass = ? ORDER BY ShieldingClass"), {text});
        if (row)
            shieldingDescription = TextOf(row->value(0));
    });
    CalcCurInf();
}

bool InfVentDuctEditor::fpBlowDoor_Change(int index, double value)
{
    // The test's coefficient, exponent and leakage area are never negative.
    if (editors::RefuseNegative(m_ctx, value))
        return false;
    // An exponent no blower door test gives works out no leakage area: told, and the test keeps
    // the N its ELA4 and loads come from.
    if (const QString refusal = index == 1 ? FlowExponentRefusal(value) : QString(); !refusal.isEmpty()) {
        m_ctx.ui().message(refusal, MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
        return false;
    }
    if (index == 0)
        inputs.bdc = value;
    else if (index == 1)
        inputs.bdn = value;
    else if (index == 2)
        inputs.bdpd = value;
    CalcCurInf();
    return true;
}

void InfVentDuctEditor::fpWind_Change(int index, double value)
{
    if (editors::RefuseNegative(m_ctx, value))
        return;
    (index == 0 ? inputs.htgwind : inputs.clgwind) = value;
    CalcCurInf();
}

double* InfVentDuctEditor::calcInputField(int index)
{
    switch (index) {
    case 0: return &inputs.bedrooms;
    case 1: return &inputs.occupants;
    case 2: return &inputs.HRVLSER;
    case kFireplacesBox: return &inputs.Fireplaces;
    case 6: return &inputs.codeach;
    case 10: return &inputs.BurnerBTUH;
    case 11: return &inputs.CodeCFM;
    case 12: return &inputs.HRVCSER;
    case 13: return &inputs.specifiedvent;
    case 14: return &inputs.HRVHSER;
    case 15: return &inputs.HRVCFM;
    case 16: return &inputs.specifiedexhaust;
    default: return nullptr;
    }
}

double InfVentDuctEditor::calcInput(int index) const
{
    double* field = const_cast<InfVentDuctEditor*>(this)->calcInputField(index);
    return field ? *field : 0;
}

bool InfVentDuctEditor::calcInput_Change(int index, double value)
{
    double* field = calcInputField(index);
    // Counts, air flows, air changes and burner sizes are never negative.
    if (!field || editors::RefuseNegative(m_ctx, value))
        return false;
    // Fireplaces are counted whole, typed or worked out on the box's calculator alike.
    if (index == kFireplacesBox && value != std::floor(value) && !m_ctx.LoadingFlag && !m_ctx.EditorBusyFlag) {
        m_ctx.ui().message(fireplacesMessage(), MsgIcon::Exclamation, MsgButtons::Ok);
        return false;
    }
    // An SER is a share of the heat or moisture the exchanger recovers: one outside 0 to 1 is
    // told and neither kept nor used.
    if (IsSerBox(index) && (value < 0 || value > 1)) {
        m_ctx.ui().message(serMessage(index, value), MsgIcon::None);
        return false;
    }
    *field = value;
    switch (index) {
    case 0:
        inputs.occupants = value + 1;
        [[fallthrough]];
    case 1:
    case 10:
    case 6:
    case 11:
        CalcCurInf();
        CodeCFM();
        break;
    case 5:
    case 16:
        CalcCurInf();
        break;
    default:  // 2, 12, 13, 14, 15
        CalcVent();
        break;
    }
    return true;
}

bool InfVentDuctEditor::IsSerBox(int index)
{
    return index == 2 || index == 12 || index == 14;
}

void InfVentDuctEditor::Check3_Click(bool ticked)
{
    // Whether the ventilation meets the code follows the box at once, not at the next entry.
    inputs.codeuse = ticked ? 1 : 0;
    CodeCFM();
}

void InfVentDuctEditor::chkHRV_Click(bool ticked)
{
    // The air flow typed stays, greyed as the SER values are, for the tick that brings it back;
    // the calculation counts it only while the box is ticked.
    inputs.hrvuse = ticked ? 1 : 0;
    CalcVent();
}

void InfVentDuctEditor::compLeakEntered(int row, int column, double value)
{
    if (!compLeak.IsQuantityCell(row, column) || editors::RefuseNegative(m_ctx, value))
        return;
    compLeak.EnterQuantity(row, column, value);
    CalcCurInf();
}

std::optional<QString> InfVentDuctEditor::typedQuantity(const QString& text)
{
    // A quantity typed into a grid is read as the numeric boxes read one, to the 2 decimals the
    // calculator gives it: "1e2" or "12a" is refused quoting it, never read as 100 or 12. An
    // emptied cell is no quantity.
    if (text.trimmed().isEmpty())
        return QString();
    if (editors::RefuseNegative(m_ctx, text))
        return std::nullopt;
    const shell::BoxEntry entry = shell::JudgeBoxEntry(text, {2});
    if (!entry.taken)
        m_ctx.ui().message(editors::NamedEntryMessage(entry.refusal), store::MsgIcon::Exclamation, store::MsgButtons::Ok,
                           store::programTitle());
    return entry.taken;
}

void InfVentDuctEditor::compLeakTyped(int row, int column, const QString& text)
{
    const std::optional<QString> taken = typedQuantity(text);
    if (!compLeak.IsQuantityCell(row, column) || !taken)
        return;
    compLeak.setCell(row, column, *taken);
    compLeak.QuantityTyped(row, column);
    CalcCurInf();
}

void InfVentDuctEditor::ventRateEntered(int row, int column, double value)
{
    if (!ventRates.IsQuantityCell(row, column) || editors::RefuseNegative(m_ctx, value))
        return;
    ventRates.EnterQuantity(row, column, value);
    totalVentCFM = ventRates.TotalVentCFM();
}

void InfVentDuctEditor::ventRateTyped(int row, int column, const QString& text)
{
    const std::optional<QString> taken = typedQuantity(text);
    if (!ventRates.IsQuantityCell(row, column) || !taken)
        return;
    ventRates.setCell(row, column, *taken);
    ventRates.QuantityTyped(row, column);
    totalVentCFM = ventRates.TotalVentCFM();
}

}  // namespace ombrelta::airflow::infiltration
