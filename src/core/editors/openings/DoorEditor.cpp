#include "editors/openings/DoorEditor.h"

#include <cmath>

#include <QSqlRecord>

#include "calc/elements/DesignConditions.h"
#include "store/Helpers.h"

namespace ombrelta::editors::openings {

using namespace ombrelta::store;

QString DoorDescription(const QSqlRecord& row)
{
    return TextOf(row.value(QStringLiteral("Type"))) + QStringLiteral(", ") + TextOf(row.value(QStringLiteral("Construction")));
}

const QStringList& DoorEditor::ReliefFactors()
{
    return shell::DoorReliefFactors();
}

const QStringList& DoorEditor::CycleChoices()
{
    static const QStringList list = [] {
        QStringList l;
        for (int i = 0; i <= 10; ++i)
            l << QString::number(i);
        return l;
    }();
    return list;
}

const QString& DoorEditor::MaximumMessage()
{
    static const QString text = QStringLiteral(" Maximum value is 200");
    return text;
}

const QString& DoorEditor::CyclesMessage()
{
    static const QString text = QStringLiteral("Operating Cycles per Door/Hour must be a whole number from 0 to 10.");
    return text;
}

std::optional<int> DoorEditor::CyclesOf(const QString& text)
{
    return shell::DoorCyclesOf(text);
}

DoorEditor::DoorEditor(AppContext& ctx) : OpeningEditor(ctx, QStringLiteral("frmDoor")) {}

bool DoorEditor::takeEntranceFocus()
{
    return std::exchange(m_entranceFocus, false);
}

void DoorEditor::Form_Load()
{
    m_sizePresets.loadCaptions();
    const QStringList names = DoorUseTypes(m_ctx.DbCommTables);
    if (!names.isEmpty()) {
        m_useTypes = names;
        m_in.shown.inf.useType = names.front();
        GetInfCFM();
    }
    notify();
}

bool DoorEditor::CheckValid()
{
    return checkSized(m_in.shown.width, m_in.shown.height, m_in.shown.typeKey);
}

void DoorEditor::GetInfCFM()
{
    const DoorFlows flows = openings::GetInfCFM(m_ctx.DbCommTables, m_in.shown.inf);
    m_in.shown.htgCfm = NumberText(flows.heating);
    m_in.shown.clgCfm = NumberText(flows.cooling);
    notify();
}

QString DoorEditor::cfmShown(bool heating) const
{
    const QString& flow = heating ? m_in.shown.htgCfm : m_in.shown.clgCfm;
    if (flow.isEmpty() || !hasItem())
        return flow;
    // The row keeps what the traffic gives, so that the door counts again once its wall or
    // room lets outdoor air through it; the system counts it only where it does.
    const calc::elements::DoorOutdoorAir outdoor = calc::elements::DoorAirFromOutdoors(m_ctx, txtID());
    return (heating ? outdoor.heating : outdoor.cooling) ? flow : QStringLiteral("0");
}

void DoorEditor::stageInputs(const QSqlRecord& row, bool saved)
{
    m_in.begin();
    if (!saved)
        return;
    Inputs& in = m_in.staging;
    auto text = [&](const char* column) { return TextOf(row.value(QString::fromLatin1(column))); };
    in.clgCfm = text("DoorInfCfmClg");
    in.htgCfm = text("DoorInfCfmHtg");
    in.inf.useType = text("DoorUseType");
    in.inf.entrances = text("DoorTR");
    in.inf.relief = text("DoorRF");
    in.inf.cycles = text("DoorCycles");
    in.width = lengthText(row.value(QStringLiteral("Width")));
    in.height = lengthText(row.value(QStringLiteral("Height")));
    in.ddIndex = static_cast<int>(NumberOf(row.value(QStringLiteral("DDIndex"))));
    in.typeKey = text("Type");
    in.construction = text("Construction");
}

void DoorEditor::afterLoad(const QSqlRecord& row, bool saved)
{
    rememberOpenedSize(row, saved, m_in.shown.width, m_in.shown.height);
    {
        // The boxes' own steps as they are filled: the name follows the size, the flows
        // follow the traffic; nothing is saved meanwhile.
        FlagGuard busy(m_ctx.EditorBusyFlag);
        popChangedSize(m_in.shown.width, m_in.shown.height);
        if (saved && Val(m_in.shown.inf.entrances) >= 0 && Val(m_in.shown.inf.entrances) <= 200
            && !m_in.shown.inf.entrances.isEmpty())
            m_in.shown.inf.entrances = QString::number(std::floor(Val(m_in.shown.inf.entrances)), 'f', 0);
        GetInfCFM();
    }
    // Filled: from here on the handlers save and recalculate again.
    m_ctx.EditorBusyFlag = false;
    dd_Selected(m_in.shown.typeKey, m_in.shown.construction, m_in.shown.ddIndex);
    CheckValid();
    showResults();
}

void DoorEditor::showResults()
{
    if (!ReadNodeRow(m_ctx, itemNumber()))
        return;
    // The multiplier the door's cooling load is taken with (per sq ft, to 1 decimal), from the
    // moment its construction is chosen.
    m_in.shown.clgHtm = ElementHtms(m_ctx, itemNumber(), 2).cooling;
    notify();
}

void DoorEditor::saveItem()
{
    CheckValid();
    if (!m_ctx.RemovingFlag)
        popChangedSize(m_in.shown.width, m_in.shown.height);
    writeRow();
}

void DoorEditor::writeInputs(RowValues& values)
{
    const Inputs& in = m_in.shown;
    auto number = [](const QString& text) { return text.trimmed().isEmpty() ? QVariant() : QVariant(Val(text)); };
    values << qMakePair(QStringLiteral("DDIndex"), QVariant(in.ddIndex)) << qMakePair(QStringLiteral("Type"), QVariant(in.typeKey))
           << qMakePair(QStringLiteral("Construction"), QVariant(in.construction))
           << qMakePair(QStringLiteral("Width"), QVariant(widthFeet(in.width)))
           << qMakePair(QStringLiteral("Height"), QVariant(heightFeet(in.height)))
           << qMakePair(QStringLiteral("HTGuValue"), number(in.htgU))
           << qMakePair(QStringLiteral("CLGHTM"), number(in.clgMultiplier))
           << qMakePair(QStringLiteral("DoorInfCfmClg"), QVariant(Val(in.clgCfm)))
           << qMakePair(QStringLiteral("DoorInfCfmHtg"), QVariant(Val(in.htgCfm)))
           << qMakePair(QStringLiteral("DoorUseType"), QVariant(in.inf.useType))
           << qMakePair(QStringLiteral("DoorTR"), QVariant(in.inf.entrances))
           << qMakePair(QStringLiteral("DoorRF"), QVariant(in.inf.relief))
           << qMakePair(QStringLiteral("DoorCycles"), QVariant(in.inf.cycles));
}

void DoorEditor::dd_Selected(const QString& key, const QString& selPath, int ddIndex)
{
    Inputs& in = m_in.shown;
    in.typeKey = key;
    in.construction = selPath;
    in.ddIndex = ddIndex;
    if (key.isEmpty()) {
        in.htgU.clear();
        in.clgMultiplier.clear();
        in.lblType = QStringLiteral("Nothing selected.");
        notify();
        saveAndRecalc();
        return;
    }
    if (const std::optional<QSqlRecord> door =
            m_ctx.DbCommTables.firstRecord(QStringLiteral("SELECT * FROM doors WHERE ID = ? LIMIT 1"), {key}))
        in.lblType = DoorDescription(*door);
    SaveNode();
    if (!hasItem())
        return;
    m_ctx.loads().GetDBData(txtID());
    recalc();
    if (const std::optional<QSqlRecord> row = ReadNodeRow(m_ctx, itemNumber())) {
        in.htgU = NumberText(NumberOf(row->value(QStringLiteral("HTGuValue"))));
        // Every digit of the looked-up multiplier, which the next save writes back.
        in.clgMultiplier = StoredNumberText(NumberOf(row->value(QStringLiteral("CLGHTM"))));
    }
    notify();
}

bool DoorEditor::takeEntrances(const QString& text)
{
    const double value = Val(text);
    // A count beyond the table (or below 0, whose negative flows would lower the system's
    // infiltration) is refused: the count, its flows and the row keep what they held.
    if (value > 200 || value < 0) {
        refuse(NamedEntryMessage(value > 200 ? MaximumMessage() : QStringLiteral(" Minimum value is 0")), MsgIcon::None);
        m_entranceFocus = true;
        return false;
    }
    m_in.shown.inf.entrances = QString::number(std::floor(value), 'f', 0);
    GetInfCFM();
    return true;
}

void DoorEditor::fpDS3_Change(int index, const QString& text)
{
    Inputs& in = m_in.shown;
    if (index == 0 || index == 1) {
        // Sizes are never negative, and a wall's doors and windows never outgrow it.
        if (refusedNegative(text) || refusedBeyondBuilding(feetOf(text))
            || refusedOversize(feetOf(index == 0 ? text : in.width), feetOf(index == 0 ? in.height : text))) {
            notify();
            return;
        }
        (index == 0 ? in.width : in.height) = text;
        popSize(in.width, in.height);
    } else if (index == 2 && !takeEntrances(text)) {
        notify();
        return;
    }
    notify();
    saveAndRecalc();
}

void DoorEditor::cmbDinf_Change(int index, const QString& text)
{
    DoorInfInputs& inf = m_in.shown.inf;
    if (index == 0 || index == 1) {
        // The flows are looked up by the text: one that names no row of the list would add no
        // air while the box shows a door in use. Taken as the list spells it, or refused.
        const shell::BoxEntry entry = index == 0 ? shell::JudgeListEntry(text, m_useTypes, shell::kDoorUseTypeCaption)
                                                 : shell::JudgeListEntry(text, ReliefFactors(), shell::kDoorReliefCaption);
        if (!entry.taken) {
            refuse(entry.refusal);
            notify();
            return;
        }
        (index == 0 ? inf.useType : inf.relief) = *entry.taken;
    } else if (index == 2) {
        // The overhead table reads 0 to 10 cycles an hour, each a column of its own: any other
        // text would give no flow while the box shows a count.
        const std::optional<int> cycles = CyclesOf(text);
        if (!cycles) {
            refuse(CyclesMessage());
            notify();
            return;
        }
        inf.cycles = QString::number(*cycles);
    }
    GetInfCFM();
}

void DoorEditor::vaBtn1_Click(int index)
{
    const auto texts = m_sizePresets.presetTexts(index);
    if (!texts)
        return;
    if (refusedNegative(texts->first) || refusedNegative(texts->second) || refusedOversize(feetOf(texts->first), feetOf(texts->second))) {
        notify();
        return;
    }
    {
        FlagGuard busy(m_ctx.EditorBusyFlag);
        fpDS3_Change(0, texts->first);
    }
    fpDS3_Change(1, texts->second);
}

}  // namespace ombrelta::editors::openings
