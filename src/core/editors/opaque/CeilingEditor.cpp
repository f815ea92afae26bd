#include "editors/opaque/CeilingEditor.h"

#include <algorithm>
#include <cmath>

#include "calc/elements/CalcState.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/TreeQueries.h"

namespace ombrelta::editors::opaque {

using namespace ombrelta::store;

namespace {

// A plan area as the sloped area over it when rise and run are both given (a negative rise
// slopes the other way, same area), in the order of operations the ceiling's load takes.
double SlopedArea(double plan, double rise, double run)
{
    if (rise != 0 && run != 0)
        return plan / std::cos(std::atan(rise / run));
    return plan;
}

}  // namespace

double CeilingGrossArea(double width, double length, double rise, double run)
{
    return SlopedArea(length * width, rise, run);
}

double CeilingNetArea(double width, double length, double rise, double run, double skylights)
{
    return SlopedArea(std::max(0.0, length * width - skylights), rise, run);
}

QString CeilingDescription(const QSqlRecord& row)
{
    auto part = [&](const char* column) { return TextOf(row.value(QString::fromLatin1(column))); };
    return EmptyIfEqual(part("Number") + part("number2") + QStringLiteral(" - "), QStringLiteral("00 - "))
        + EmptyIfEqual(part("Construction") + QStringLiteral(", "), QStringLiteral("NA, "))
        + EmptyIfEqual(part("Roofing Material") + QStringLiteral(", "), QStringLiteral("NA, "))
        + EmptyIfEqual(part("Color") + QStringLiteral(", "), QStringLiteral("NA, "))
        + EmptyIfEqual(part("Insulation"), QStringLiteral("NA"))
        + EmptyIfEqual(QStringLiteral(" (") + part("Attic Temp") + QStringLiteral("\u00B0)"), QStringLiteral(" (NA\u00B0)"));
}

CeilingEditor::CeilingEditor(AppContext& ctx)
    : SurfaceEditor(ctx, QStringLiteral("frmCeiling")),
      m_sizes(ctx.DbSettings, QStringLiteral("frmCeiling"), QStringLiteral("sizebuttons"), 10),
      m_slopes(ctx.DbSettings, QStringLiteral("frmCeiling"), QStringLiteral("rrbuttons"), 6, true)
{
    m_sizes.fillCaptions();
    m_sizes.setLargest(kLargestSizeFeet);
    m_slopes.fillCaptions();
}

void CeilingEditor::areas(Inputs& in, int node) const
{
    const double width = Val(in.width);
    const double length = Val(in.length);
    const double rise = Val(in.rise);
    const double run = Val(in.run);
    in.gross = BoxText(CeilingGrossArea(width, length, rise, run));
    in.net = BoxText(CeilingNetArea(width, length, rise, run, node > 0 ? SumOpeningArea(m_ctx, QString::number(node)) : 0));
}

void CeilingEditor::stageInputs(const QSqlRecord& row, bool saved)
{
    m_in.begin();
    Inputs& in = m_in.staging;
    if (saved) {
        in.dd.mode = static_cast<int>(NumberOf(row.value(QStringLiteral("DDIndex"))));
        // The ceiling's own construction, none when its row holds none: never the one of the
        // ceiling shown before it.
        in.dd.key = TextOf(row.value(QStringLiteral("Type")));
        in.dd.path = TextOf(row.value(QStringLiteral("Construction")));
        in.width = StoredBoxText(row.value(QStringLiteral("Length")));
        in.length = StoredBoxText(row.value(QStringLiteral("Width")));
        in.rise = StoredBoxText(row.value(QStringLiteral("rise")));
        in.run = StoredBoxText(row.value(QStringLiteral("Run")));
        in.uValue = StoredBoxText(row.value(QStringLiteral("HTGuValue")));
        in.clgMult = StoredBoxText(row.value(QStringLiteral("CLGHTM")));
        StagePartition(row, in.part);
    }
    areas(in, static_cast<int>(NumberOf(row.value(QStringLiteral("Node")))));
}

void CeilingEditor::afterLoad(const QSqlRecord& row, bool saved)
{
    (void)row;
    (void)saved;
    followLoad();
}

void CeilingEditor::missingRow()
{
    // The ceiling shown stays, and is saved, looked up and recalculated as after a load.
    if (hasItem() && !saveBlocked())
        followLoad();
}

void CeilingEditor::followLoad()
{
    m_ctx.EditorBusyFlag = false;
    const auto scope = command();
    reselect();
    CheckValid();
    calcElement();
}

void CeilingEditor::showResults()
{
    Inputs& in = m_in.shown;
    const std::optional<QSqlRecord> stored = hasItem() ? ReadNodeRow(m_ctx, itemNumber()) : std::nullopt;
    if (!stored)
        return;
    // The cooling load per sq ft as just computed; without one the lookup's multiplier.
    const QVariant multiplier = stored->value(QStringLiteral("CLGHTM"));
    if (const std::optional<double> perArea = coolingPerArea(2))
        in.clgHtm = BoxText(*perArea);
    else if (in.dd.key.isEmpty() || StoredBoxText(multiplier).isEmpty())
        in.clgHtm.clear();
    else
        in.clgHtm = ResultText(NumberOf(multiplier));
    notify();
}

bool CeilingEditor::isComplete() const
{
    const Inputs& in = m_in.shown;
    return Val(in.width) > 0 && Val(in.length) > 0 && !in.dd.key.isEmpty();
}

bool CeilingEditor::savesNow()
{
    CheckValid();
    // A ceiling whose item has left the tree is neither written nor checked.
    return m_ctx.jobTree().contains(txtID());
}

void CeilingEditor::writeInputs(RowValues& values)
{
    const Inputs& in = m_in.shown;
    values.append({QStringLiteral("DDIndex"), in.dd.mode});
    values.append({QStringLiteral("Type"), in.dd.key});
    values.append({QStringLiteral("Construction"), in.dd.path});
    values.append({QStringLiteral("Length"), BoxNumber(in.width)});
    values.append({QStringLiteral("Width"), BoxNumber(in.length)});
    values.append({QStringLiteral("rise"), BoxNumber(in.rise)});
    values.append({QStringLiteral("Run"), BoxNumber(in.run)});
    values.append({QStringLiteral("HTGuValue"), Val(in.uValue)});
    values.append({QStringLiteral("CLGHTM"), Val(in.clgMult)});
    writePartition(values);
}

void CeilingEditor::saveAndCalc()
{
    if (m_ctx.LoadingFlag)
        return;
    if (!m_ctx.EditorBusyFlag)
        SaveNode();
    if (!quiet())
        calcElement();
}

void CeilingEditor::dd_Selected(const QString& key)
{
    Inputs& in = m_in.shown;
    const auto scope = command();
    if (key.isEmpty()) {
        in.uValue.clear();
        in.clgMult.clear();
        in.clgHtm.clear();
        in.lblType = QStringLiteral("Nothing selected.");
        saveAndCalc();
        notify();
        return;
    }
    if (const std::optional<QSqlRecord> ceiling = referenceRow(QStringLiteral("ceilings"), key))
        in.lblType = CeilingDescription(*ceiling);
    Lookup found;
    if (!m_ctx.LoadingFlag) {
        if (!m_ctx.EditorBusyFlag)
            SaveNode();
        if (!quiet())
            found = lookUp();
    }
    in.uValue = BoxText(found.U);
    in.clgMult = BoxText(found.HTM);
    if (hasItem())
        calcElement();
    notify();
}

void CeilingEditor::fpDS4_Change(int index, const QString& text)
{
    Inputs& in = m_in.shown;
    QString* boxes[] = {&in.width, &in.length, &in.rise, &in.run};
    if (index < 0 || index > 3)
        return;
    // The rise and run are lengths within the building too, bounded as its sizes are.
    if (refusedNegative(text) || refusedBeyondBuilding(Val(text))) {
        notify();
        return;
    }
    // Its skylights never outgrow the ceiling, from its side as from theirs.
    if (index <= 1 && Val(text) != Val(*boxes[index])
        && refusedUnderOpenings(index == 0 ? Val(text) : Val(in.width), index == 1 ? Val(text) : Val(in.length))) {
        notify();
        return;
    }
    *boxes[index] = text;
    const auto scope = command();
    if (index >= 2)
        fpDS4_Change(0, in.width);
    else
        areas(in, hasItem() ? itemNumber() : 0);
    saveAndCalc();
    notify();
}

void CeilingEditor::fpDS5_Change(int index)
{
    if (index != 2)
        return;
    areas(m_in.shown, hasItem() ? itemNumber() : 0);
    notify();
}

void CeilingEditor::fpDS3_Change(int index, const QString& text)
{
    // A partition's temperature differences are never below 0: a negative one would take heat
    // out of the room's loads.
    if (refusedEmptyDifference(index, text) || ((index == 2 || index == 3) && refusedNegative(text))) {
        notify();
        return;
    }
    if (index == 2)
        m_in.shown.part.std = text;
    else if (index == 3)
        m_in.shown.part.wtd = text;
    else
        return;
    reselect();
}

void CeilingEditor::vaBtn_Click()
{
    copyRoomSize([this](const QString& width) { fpDS4_Change(0, width); },
                 [this](const QString& length) { fpDS4_Change(1, length); });
}

void CeilingEditor::vaBtn2_Click(int index)
{
    pressPreset(m_sizes, index, 11, QStringLiteral("fpDS1"), false,
                [&](const PresetSet::Press& press) { fpDS4_Change(index < 5 ? 1 : 0, press.first); });
}

void CeilingEditor::vaBtn1_Click(int index)
{
    pressPreset(m_slopes, index, 11, QStringLiteral("fpDS2"), false, [&](const PresetSet::Press& press) {
        fpDS4_Change(2, press.first);
        fpDS4_Change(3, press.second);
    });
}

}  // namespace ombrelta::editors::opaque
