#include "editors/opaque/FloorEditor.h"

#include "calc/elements/CalcState.h"
#include "calc/elements/ConstructionData.h"
#include "store/Helpers.h"

namespace ombrelta::editors::opaque {

using namespace ombrelta::store;

QString FloorDescription(const QSqlRecord& row)
{
    auto part = [&](const char* column) { return TextOf(row.value(QString::fromLatin1(column))); };
    const QString na = QStringLiteral(", NA");
    return EmptyIfEqual(part("Number") + part("subType") + QStringLiteral(" - "), QStringLiteral("00 - ")) + part("Type")
        + EmptyIfEqual(QStringLiteral(", ") + part("Insulation"), na)
        + EmptyIfEqual(QStringLiteral(", ") + part("Floor Covering"), na)
        + EmptyIfEqual(QStringLiteral(", ") + part("Slab Width"), na) + EmptyIfEqual(QStringLiteral(", ") + part("Soil Type"), na);
}

FloorEditor::FloorEditor(AppContext& ctx)
    : SurfaceEditor(ctx, QStringLiteral("frmFloor")),
      m_presets(ctx.DbSettings, QStringLiteral("frmFloor"), QStringLiteral("sizebuttons"), 10)
{
    m_presets.fillCaptions();
    // A slab's presets fill its exposed perimeter.
    m_presets.setLargest(kLargestPerimeterFeet);
}

QString FloorEditor::uValueCaption() const
{
    return m_in.shown.slab ? QStringLiteral("Htg F-Value") : QStringLiteral("Htg U-Value");
}

QString FloorEditor::firstDimensionCaption() const
{
    return m_in.shown.slab ? QStringLiteral("Exposed Perimeter") : QStringLiteral("Floor Length");
}

void FloorEditor::areas(Inputs& in) const
{
    in.gross = BoxText(Val(in.width) * Val(in.length));
}

void FloorEditor::stageInputs(const QSqlRecord& row, bool saved)
{
    m_in.begin();
    Inputs& in = m_in.staging;
    if (saved) {
        in.dd.key = TextOf(row.value(QStringLiteral("Type")));
        in.dd.path = TextOf(row.value(QStringLiteral("Construction")));
        in.length = StoredBoxText(row.value(QStringLiteral("Length")));
        in.width = StoredBoxText(row.value(QStringLiteral("Width")));
        in.uValue = StoredBoxText(row.value(QStringLiteral("HTGuValue")));
        in.clgMult = StoredBoxText(row.value(QStringLiteral("CLGHTM")));
        in.slab = NumberOf(row.value(QStringLiteral("slab"))) != 0;
        in.floortype = TextOf(row.value(QStringLiteral("floortype")));
        StagePartition(row, in.part);
    }
    areas(in);
}

void FloorEditor::afterLoad(const QSqlRecord& row, bool saved)
{
    (void)row;
    (void)saved;
    followLoad();
}

void FloorEditor::missingRow()
{
    // The floor shown stays, and is saved, looked up and recalculated as after a load.
    if (hasItem() && !saveBlocked())
        followLoad();
}

void FloorEditor::followLoad()
{
    m_ctx.EditorBusyFlag = false;
    const auto scope = command();
    CheckValid();
    reselect();
    calcElement();
}

bool FloorEditor::isComplete() const
{
    const Inputs& in = m_in.shown;
    if (in.dd.key.isEmpty() || Val(in.length) <= 0)
        return false;
    return in.slab || Val(in.width) > 0;
}

void FloorEditor::writeInputs(RowValues& values)
{
    const Inputs& in = m_in.shown;
    values.append({QStringLiteral("Type"), in.dd.key});
    values.append({QStringLiteral("Construction"), in.dd.path});
    values.append({QStringLiteral("Length"), BoxNumber(in.length)});
    values.append({QStringLiteral("Width"), BoxNumber(in.width)});
    values.append({QStringLiteral("HTGuValue"), Val(in.uValue)});
    values.append({QStringLiteral("CLGHTM"), Val(in.clgMult)});
    values.append({QStringLiteral("slab"), in.slab ? 1 : 0});
    values.append({QStringLiteral("floortype"), in.floortype});
    // The heating multiplier the lookup stored belongs to the construction: with none chosen
    // (a level of the picker left empty) the floor keeps none, and loses nothing by it.
    if (in.dd.key.isEmpty())
        values.append({QStringLiteral("HTGHTM"), 0});
    writePartition(values);
    CheckValid();
}

QString FloorEditor::clgHtmShown() const
{
    const QString& multiplier = m_in.shown.clgMult;
    if (multiplier.trimmed().isEmpty())
        return QString();
    // Once computed, the multiplier the load was taken with, to as many decimals as give it.
    const QString computed = hasItem() ? ElementHtms(m_ctx, itemNumber(), 2).cooling : QString();
    return computed.isEmpty() ? ResultText(Val(multiplier)) : computed;
}

void FloorEditor::dd_Selected(const QString& key)
{
    Inputs& in = m_in.shown;
    const auto scope = command();
    if (!key.isEmpty()) {
        if (const std::optional<QSqlRecord> floor = referenceRow(QStringLiteral("floors"), key)) {
            in.lblType = FloorDescription(*floor);
            in.floortype = TextOf(floor->value(QStringLiteral("Floor Type")));
        }
        Lookup found;
        if (!m_ctx.LoadingFlag) {
            if (!m_ctx.EditorBusyFlag)
                SaveNode();
            if (!quiet()) {
                found = lookUp();
                if (found.htdOffCharts)
                    m_focus = QStringLiteral("fpDS3(3)");
            }
        }
        in.uValue = BoxText(found.U);
        in.clgMult = BoxText(found.HTM);
        if (in.slab != found.slab)
            chkSlab_Click(found.slab);
        in.slabChosen = found.slab;
    } else {
        in.uValue.clear();
        in.clgMult.clear();
        in.lblType = QStringLiteral("Nothing selected.");
        // No construction is no slab: the size boxes ask for a length and a width again.
        in.slab = false;
        in.slabChosen = false;
    }
    if (!m_ctx.LoadingFlag) {
        if (!m_ctx.EditorBusyFlag)
            SaveNode();
        if (!quiet())
            calcElement();
    }
    notify();
}

void FloorEditor::chkSlab_Click(bool checked)
{
    m_in.shown.slab = checked;
    if (m_ctx.LoadingFlag)
        return;
    if (!m_ctx.EditorBusyFlag)
        SaveNode();
    if (!quiet())
        calcElement();
}

void FloorEditor::fpDS3_Change(int index, const QString& text)
{
    Inputs& in = m_in.shown;
    QString* boxes[] = {&in.length, &in.width, &in.part.std, &in.part.wtd};
    if (index < 0 || index > 3)
        return;
    // A partition's WTD reads its construction's MJ8 charts, where it has them (which tell the
    // range they read). Sizes and a partition's temperature differences are never below 0: a
    // negative STD or WTD would take heat out of the room's loads.
    if (refusedEmptyDifference(index, text) || (index == 3 && refusedWtd(in.dd.key, text)) || refusedNegative(text)) {
        notify();
        return;
    }
    // A slab's first box is its exposed perimeter, which may run all round the largest room.
    const bool perimeter = index == 0 && in.slab;
    if (index <= 1 && (perimeter ? refusedBeyondPerimeter(Val(text)) : refusedBeyondBuilding(Val(text)))) {
        notify();
        return;
    }
    *boxes[index] = text;
    if (index <= 1)
        areas(in);
    reselect();
}

bool FloorEditor::refusedWtd(const QString& construction, const QString& wtd)
{
    if (quiet() || !m_in.shown.part.checked)
        return false;
    const QString refusal = calc::elements::FloorWtdRefusal(calc::elements::FloorChartsOf(m_ctx, construction), Val(wtd));
    if (refusal.isEmpty())
        return false;
    refuse(refusal);
    return true;
}

bool FloorEditor::refusedChoice(const PickerState& state)
{
    // A construction read from charts the partition's WTD lies off: chosen, it could not be
    // looked up.
    return !state.key.isEmpty() && state.key != m_in.shown.dd.key && refusedWtd(state.key, m_in.shown.part.wtd);
}

void FloorEditor::vaBtn_Click()
{
    copyRoomSize([this](const QString& width) { fpDS3_Change(0, width); },
                 [this](const QString& length) { fpDS3_Change(1, length); });
}

void FloorEditor::vaBtn2_Click(int index)
{
    pressPreset(m_presets, index, 11, QStringLiteral("fpDS1"), false,
                [&](const PresetSet::Press& press) { fpDS3_Change(index < 5 ? 1 : 0, press.first); });
}

}  // namespace ombrelta::editors::opaque
