#include "editors/opaque/SurfaceEditor.h"

#include <cmath>

#include "calc/elements/CalcState.h"
#include "calc/elements/ConstructionData.h"
#include "calc/elements/DesignConditions.h"
#include "calc/elements/ElementLoad.h"
#include "calc/elements/ElementLoadServices.h"
#include "calc/elements/ItemQueries.h"
#include "calc/elements/PanelTables.h"
#include "store/Helpers.h"
#include "job/NodeIds.h"
#include "job/TreeQueries.h"
#include "store/Schema.h"

namespace ombrelta::editors::opaque {

using namespace ombrelta::store;
namespace calc = ombrelta::calc::elements;

QString BoxText(double value)
{
    return QString::number(value, 'g', 15);
}

QString StoredBoxText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text.isEmpty() ? QString() : BoxText(Val(text));
    }
    return BoxText(value.toDouble());
}

SurfaceEditor::SurfaceEditor(AppContext& ctx, QString windowName) : EditorFrame(ctx, std::move(windowName)) {}

SurfaceEditor::~SurfaceEditor() = default;

std::unique_ptr<calc::CommandScope> SurfaceEditor::command()
{
    if (calc::CalcState* state = calc::InstalledCalcState(m_ctx))
        return std::make_unique<calc::CommandScope>(m_ctx, *state);
    return nullptr;
}

void SurfaceEditor::pickerChanged(const PickerState& state)
{
    if (refusedChoice(state)) {
        notify();
        return;
    }
    shownSurface().dd = state;
    dd_Selected(state.key);
}

void SurfaceEditor::CheckValid()
{
    m_complete = isComplete();
    if (showComplete)
        showComplete(m_complete);
}

void SurfaceEditor::StagePartition(const QSqlRecord& row, PartitionInputs& part)
{
    // The boxes show what this item's loads use: nothing for a surface that is no partition,
    // never the pair of the item shown before it.
    if (!calc::IsPartition(row)) {
        part.checked = false;
        part.std.clear();
        part.wtd.clear();
        return;
    }
    part.checked = true;
    part.std = StoredBoxText(row.value(QStringLiteral("partstd")));
    part.wtd = StoredBoxText(row.value(QStringLiteral("partwtd")));
}

void SurfaceEditor::writePartition(RowValues& values) const
{
    const PartitionInputs& part = surface().part;
    values.append({QStringLiteral("partstd"), part.checked ? Val(part.std) : -999.0});
    values.append({QStringLiteral("partwtd"), part.checked ? Val(part.wtd) : -999.0});
}

bool SurfaceEditor::refusedUnderOpenings(double first, double second)
{
    if (quiet() || !hasItem())
        return false;
    const std::optional<QSqlRecord> row = ReadNodeRow(m_ctx, itemNumber());
    if (!row)
        return false;
    const QString refusal =
        OpeningsFitRefusal(TextOf(row->value(QStringLiteral("Tag"))), first, second, OpeningSizes(m_ctx, itemNumber()));
    if (refusal.isEmpty())
        return false;
    refuse(refusal);
    return true;
}

QString EmptyDifferenceMessage(const QString& box)
{
    return box + QStringLiteral(" cannot be empty while this is a partition: the loads through it are worked out from "
                                "the STD and the WTD. Please enter the temperature difference in \u00B0F, 0 or more.");
}

bool SurfaceEditor::refusedEmptyDifference(int index, const QString& text)
{
    if (quiet() || (index != 2 && index != 3) || !surface().part.checked || !text.trimmed().isEmpty())
        return false;
    refuse(EmptyDifferenceMessage(index == 2 ? QStringLiteral("STD") : QStringLiteral("WTD")));
    return true;
}

void SurfaceEditor::chkPart_Click(bool checked)
{
    PartitionInputs& part = shownSurface().part;
    part.checked = checked;
    notify();
    m_ctx.ui().processEvents();
    if (!m_ctx.EditorBusyFlag && hasItem()) {
        FlagGuard busy(m_ctx.EditorBusyFlag);
        if (checked) {
            // The item's own design differences, from its row before the new state is saved.
            calc::CalcState* state = calc::InstalledCalcState(m_ctx);
            std::optional<calc::PanelTables> tables;
            std::optional<calc::CalcState> local;
            if (!state) {
                tables.emplace();
                local.emplace(*tables);
                state = &*local;
            }
            calc::CommandScope command(m_ctx, *state);
            part.std = BoxText(calc::GetCTD(m_ctx, *state, txtID()));
            part.wtd = BoxText(calc::GetHTD(m_ctx, *state, txtID()));
        } else {
            part.std = QStringLiteral("0");
            part.wtd = QStringLiteral("0");
        }
    }
    reselect();
    notify();
}

SurfaceEditor::Lookup SurfaceEditor::lookUp()
{
    Lookup result;
    if (calc::CalcState* state = calc::InstalledCalcState(m_ctx)) {
        const calc::DBData data = calc::GetDBData(m_ctx, *state, txtID());
        result.U = data.U;
        result.HTM = data.HTM;
        result.slab = data.FValueFlag;
        result.htdOffCharts = data.HTDOffCharts;
        return result;
    }
    m_ctx.loads().GetDBData(txtID());
    if (const std::optional<QSqlRecord> row = ReadNodeRow(m_ctx, itemNumber())) {
        result.U = NumberOf(row->value(QStringLiteral("HTGuValue")));
        result.HTM = NumberOf(row->value(QStringLiteral("CLGHTM")));
        if (TextOf(row->value(QStringLiteral("Tag"))) == QLatin1String("floor")) {
            if (const auto floor = referenceRow(QStringLiteral("floors"), TextOf(row->value(QStringLiteral("Type")))))
                result.slab = BoolOf(floor->value(QStringLiteral("usefvalue")));
        }
    }
    return result;
}

void SurfaceEditor::calcElement()
{
    m_ctx.loads().CalcElementLoad(txtID());
    showResults();
}

std::optional<double> SurfaceEditor::coolingPerArea(int decimals)
{
    const std::optional<QSqlRecord> row = ReadNodeRow(m_ctx, itemNumber());
    if (!row)
        return std::nullopt;
    const double sens = NumberOf(row->value(QStringLiteral("CoolLoadSens")));
    const double area = NumberOf(row->value(QStringLiteral("netarea")));
    if (sens > 0 && area > 0)
        return calc::ShownMultiplier(sens / area, area, sens, decimals);
    return std::nullopt;
}

std::optional<QSqlRecord> SurfaceEditor::referenceRow(const QString& table, const QString& key) const
{
    bool ok = false;
    const qlonglong id = key.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return m_ctx.DbCommTables.firstRecord(QStringLiteral("SELECT * FROM ") + quoteId(table) + QStringLiteral(" WHERE ID = ?"),
                                          {id});
}

bool SurfaceEditor::presetBoxChanged(PresetSet& set, int index, bool second, const QString& text)
{
    const double feet = Val(text);
    const bool beyond = set.largest() > 0 && std::fabs(feet) > set.largest()
                        && (set.largest() >= kLargestPerimeterFeet ? refusedBeyondPerimeter(feet) : refusedBeyondBuilding(feet));
    if (beyond || refusedNegative(text)) {
        notify();
        return false;
    }
    if (second)
        set.setSecondBox(index, text);
    else
        set.setBox(index, text);
    return true;
}

void SurfaceEditor::pressPreset(PresetSet& set, int index, int toggleIndex, const QString& gridBox, bool useCaption,
                                const std::function<void(const PresetSet::Press&)>& apply)
{
    if (index == toggleIndex) {
        set.toggle();
        notify();
        return;
    }
    const PresetSet::Press press = set.press(index, useCaption);
    if (press.kind == PresetSet::Press::Apply)
        apply(press);
    else if (press.kind == PresetSet::Press::Focus)
        m_focus = gridBox + QStringLiteral("(%1)").arg(press.focusBox);
    notify();
}

void SurfaceEditor::copyRoomSize(const std::function<void(const QString&)>& first,
                                 const std::function<void(const QString&)>& second)
{
    if (!hasItem())
        return;
    const std::optional<RoomSize> room = ParentRoomSize(m_ctx, itemNumber());
    if (!room)
        return;
    first(BoxText(room->width));
    second(BoxText(room->length));
}

std::optional<RoomSize> ParentRoomSize(AppContext& ctx, int node)
{
    const std::optional<QSqlRecord> item = ReadNodeRow(ctx, node);
    if (!item || item->value(QStringLiteral("Parent")).isNull())
        return std::nullopt;
    const std::optional<QSqlRecord> room = ReadNodeRow(ctx, static_cast<int>(NumberOf(item->value(QStringLiteral("Parent")))));
    if (!room)
        return std::nullopt;
    return RoomSize{NumberOf(room->value(QStringLiteral("Width"))), NumberOf(room->value(QStringLiteral("Length")))};
}

}  // namespace ombrelta::editors::opaque
