#include "editors/opaque/WallEditor.h"

#include <algorithm>

#include "calc/elements/CalcState.h"
#include "job/OptionRows.h"
#include "job/AddItems.h"
#include "store/Database.h"
#include "job/ItemTree.h"
#include "store/Helpers.h"
#include "job/TreeQueries.h"
#include "store/UserInterface.h"

namespace ombrelta::editors::opaque {

using namespace ombrelta::store;

QString PartitionWallHelp()
{
    return QStringLiteral(
               "Partition walls are walls where the temperature difference is not equal to the full heating or cooling "
               "temperature difference. An example of this would be a wall between conditioned and unconditioned sections "
               "of a basement. If the room has no heating or cooling, enter both the summer (STD) and winter (WTD) "
               "temperature differences. If the room is heated but not cooled, set the WTD to 0 and the STD to an "
               "appropriate value. If the room is cooled but not heated, set the STD to 0 and the WTD to an appropriate "
               "value.")
        + QStringLiteral("\r\n\r\n")
        + QStringLiteral("NOTE: This does not apply to below-grade basement walls. This only applies to walls that divide a "
                         "closed but partially or completely uncondtioned space from a conditioned space.");
}

QString WallDescription(const QSqlRecord& row)
{
    auto part = [&](const char* column) { return TextOf(row.value(QString::fromLatin1(column))); };
    return part("Number") + QLatin1Char(' ') + part("number2") + QStringLiteral(" - ") + part("Wall Type")
           + QStringLiteral(", Cavity: ") + part("Frame Ins") + QStringLiteral(", Board: ") + part("Brd Ins")
           + QStringLiteral(", Exterior: ") + part("Ext Finish") + QStringLiteral(", Depth: ") + part("Depth");
}

WallEditor::WallEditor(AppContext& ctx)
    : SurfaceEditor(ctx, QStringLiteral("frmWall")),
      m_presets(ctx.DbSettings, QStringLiteral("frmWall"), QStringLiteral("sizebuttons"), 20)
{
    m_presets.fillCaptions();
    m_presets.setLargest(kLargestSizeFeet);
}

std::optional<QString> WallEditor::wallPrefix(int direction) const
{
    const auto row = setup::FindOption(m_ctx.DbSettings, QStringLiteral("frmSetup"), QStringLiteral("Wallnames"),
                                       QString::number(direction));
    if (!row)
        return std::nullopt;
    return TextOf(row->value1);
}

void WallEditor::areas(Inputs& in, int node) const
{
    const double gross = Val(in.length) * Val(in.height);
    in.gross = BoxText(gross);
    // Openings larger than the wall (a job typed before they were refused) leave no wall.
    in.net = BoxText(std::max(0.0, gross - SumOpeningArea(m_ctx, QString::number(node))));
}

void WallEditor::stageInputs(const QSqlRecord& row, bool saved)
{
    m_in.begin();
    m_roomSize.reset();
    Inputs& in = m_in.staging;
    const int node = static_cast<int>(NumberOf(row.value(QStringLiteral("Node"))));
    if (saved) {
        in.dd.mode = static_cast<int>(NumberOf(row.value(QStringLiteral("DDIndex"))));
        in.dd.key = TextOf(row.value(QStringLiteral("Type")));
        in.dd.path = TextOf(row.value(QStringLiteral("Construction")));
        in.length = StoredBoxText(row.value(QStringLiteral("Length")));
        in.height = StoredBoxText(row.value(QStringLiteral("Height")));
        const QVariant direction = row.value(QStringLiteral("Direction"));
        const int d = direction.isNull() ? NoDirection : static_cast<int>(NumberOf(direction));
        if (d < 0 || d > 7) {
            in.direction = NoDirection;
            in.prefix.clear();
        } else {
            in.direction = d;
            if (const std::optional<QString> prefix = wallPrefix(d))
                in.prefix = *prefix;
        }
        const QString colour = TextOf(row.value(QStringLiteral("Color")));
        in.colour = colour == QLatin1String("dark") ? Dark : colour == QLatin1String("medium") ? Medium : White;
        in.uValue = StoredBoxText(row.value(QStringLiteral("HTGuValue")));
        in.clgMult = StoredBoxText(row.value(QStringLiteral("CLGHTM")));
        in.shade = NumberOf(row.value(QStringLiteral("shade"))) != 0;
        StagePartition(row, in.part);
    } else {
        in.direction = NoDirection;
        in.prefix.clear();
        in.shade = false;
        const double height = NumberOf(row.value(QStringLiteral("Height")));
        if (height != 0)
            in.height = BoxText(height);
        if (m_ctx.SettingRoomSet)
            m_roomSize = std::make_pair(BoxText(NumberOf(row.value(QStringLiteral("tmpWidth")))),
                                        BoxText(NumberOf(row.value(QStringLiteral("tmpLength")))));
    }
    areas(in, node);
}

void WallEditor::commitInputs()
{
    m_in.commit();
    if (m_roomSize) {
        m_presets.setCaption(18, m_roomSize->first);
        m_presets.setCaption(19, m_roomSize->second);
    }
}

void WallEditor::afterLoad(const QSqlRecord& row, bool saved)
{
    (void)row;
    (void)saved;
    m_ctx.EditorBusyFlag = false;
    CheckValid();
    reselect();
    showResults();
}

void WallEditor::showResults()
{
    if (!hasItem())
        return;
    const std::optional<double> perArea = coolingPerArea(3);
    m_in.shown.clgHtm = perArea ? BoxText(*perArea) : QString();
    notify();
}

bool WallEditor::isComplete() const
{
    const Inputs& in = m_in.shown;
    return !in.dd.key.isEmpty() && Val(in.length) > 0 && Val(in.height) > 0 && in.direction >= 0 && in.direction <= 7;
}

void WallEditor::saveItem()
{
    CheckValid();
    if (m_ctx.EditorBusyFlag)
        return;
    writeRow();
}

void WallEditor::writeInputs(RowValues& values)
{
    const Inputs& in = m_in.shown;
    const double length = Val(in.length);
    const double height = Val(in.height);
    const int node = itemNumber();
    values.append({QStringLiteral("nameprefix"), in.prefix});
    values.append({QStringLiteral("DDIndex"), in.dd.mode});
    values.append({QStringLiteral("Type"), in.dd.key});
    values.append({QStringLiteral("Construction"), in.dd.path});
    values.append({QStringLiteral("Length"), BoxNumber(in.length)});
    values.append({QStringLiteral("Height"), BoxNumber(in.height)});
    values.append({QStringLiteral("seswallarea"), height * length});
    values.append({QStringLiteral("netarea"), std::max(0.0, RoundTo(length * height - SumOpeningArea(m_ctx, QString::number(node)), 2))});
    values.append({QStringLiteral("Direction"), in.direction == NoDirection ? QVariant() : QVariant(in.direction)});
    values.append({QStringLiteral("HTGuValue"), Val(in.uValue)});
    values.append({QStringLiteral("CLGHTM"), Val(in.clgMult)});
    values.append({QStringLiteral("shade"), in.shade ? 1 : 0});
    writePartition(values);
    values.append({QStringLiteral("Color"), in.colour == Dark     ? QStringLiteral("dark")
                                            : in.colour == Medium ? QStringLiteral("medium")
                                                                  : QStringLiteral("white")});
}

void WallEditor::nameChanged()
{
    // The tree caption carries the prefix of the direction pressed; the name alone without one.
    const QString prefix = m_in.shown.direction == NoDirection ? QString() : wallPrefix(m_in.shown.direction).value_or(QString());
    if (m_ctx.jobTree().contains(txtID()))
        m_ctx.jobTree().setCaption(txtID(), EmptyIfEqual(prefix + QLatin1Char(' '), QStringLiteral(" ")) + cmbName());
}

void WallEditor::dd_Selected(const QString& key)
{
    if (quiet())
        return;
    Inputs& in = m_in.shown;
    const auto scope = command();
    if (key.isEmpty()) {
        in.uValue.clear();
        in.clgMult.clear();
        in.lblType = QStringLiteral("Nothing selected.");
        SaveNode();
        calcElement();
        notify();
        return;
    }
    SaveNode();
    const Lookup found = lookUp();
    calcElement();
    in.uValue = BoxText(found.U);
    in.clgMult = BoxText(found.HTM);
    if (const std::optional<QSqlRecord> wall = referenceRow(QStringLiteral("walls"), key)) {
        in.lblType = WallDescription(*wall);
    }
    notify();
}

void WallEditor::vaBtn1_Click(int index)
{
    if (index < 0 || index > 7)
        return;
    BusyPointer busy(m_ctx.ui());
    Inputs& in = m_in.shown;
    in.direction = index;
    if (const std::optional<QString> prefix = wallPrefix(index))
        in.prefix = *prefix;
    cmbName_Change(cmbName());
    if (!quiet())
        SaveNode();
    reselect();
    m_ctx.RequiredEntryFlag = false;
    m_ctx.RequiredEntryMessage.clear();
    notify();
}

void WallEditor::Optclr_Click(int index)
{
    m_in.shown.colour = index;
    reselect();
    notify();
}

void WallEditor::chkShade_Click(bool checked)
{
    m_in.shown.shade = checked;
    reselect();
    notify();
}

void WallEditor::fpDS3_Change(int index, const QString& text)
{
    Inputs& in = m_in.shown;
    // Sizes and a partition's temperature differences are never below 0: a negative STD or
    // WTD would take heat out of the room's loads.
    if (refusedEmptyDifference(index, text) || (index <= 3 && refusedNegative(text))
        || (index <= 1 && refusedBeyondBuilding(Val(text)))) {
        notify();
        return;
    }
    // Its windows and doors never outgrow the wall, from its side as from theirs.
    if (index <= 1 && Val(text) != Val(index == 0 ? in.length : in.height)
        && refusedUnderOpenings(index == 0 ? Val(text) : Val(in.length), index == 1 ? Val(text) : Val(in.height))) {
        notify();
        return;
    }
    switch (index) {
    case 0:
        in.length = text;
        break;
    case 1:
        in.height = text;
        break;
    case 2:
        in.part.std = text;
        break;
    case 3:
        in.part.wtd = text;
        break;
    default:
        return;
    }
    const auto scope = command();
    // The save and the recalculation land together or not at all.
    Transaction tx(m_ctx.DbLoadData);
    if (index <= 1 && hasItem())
        areas(in, itemNumber());
    if (index >= 2) {
        if (!quiet())
            SaveNode();
        reselect();
        if (!quiet())
            calcElement();
    }
    notify();
    if (!m_ctx.LoadingFlag) {
        if (!m_ctx.EditorBusyFlag)
            SaveNode();
        if (!quiet())
            calcElement();
    }
    tx.commit();
}

void WallEditor::vaBtn2_Click(int index)
{
    if (index != 21 && (index < 0 || index > 19))
        return;
    pressPreset(m_presets, index, 21, QStringLiteral("fpDS1"), m_ctx.SettingRoomSet && index >= 18,
                [&](const PresetSet::Press& press) { fpDS3_Change(index < 10 ? 1 : 0, press.first); });
}

void WallEditor::vaBtn3_Click()
{
    const int d = GetSelectedDirection();
    if (d == NoDirection) {
        m_ctx.ui().message(QStringLiteral("Please enter wall direction"), MsgIcon::None);
        return;
    }
    if (!hasItem() || (jobCheckClears && !jobCheckClears()))
        return;
    // The room's own size, read from its row: the preset captions hold it only after a new
    // wall of this room was loaded with the room-size option on.
    const std::optional<RoomSize> room = ParentRoomSize(m_ctx, itemNumber());
    if (!room)
        return;
    AddRoomWalls(m_ctx, d, Val(m_in.shown.length), room->width, room->length);
}

void WallEditor::vaHelp_Click(int index)
{
    if (index == 0)
        m_ctx.ui().message(PartitionWallHelp(), MsgIcon::Information);
}

}  // namespace ombrelta::editors::opaque
