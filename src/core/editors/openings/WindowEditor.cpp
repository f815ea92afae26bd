#include "editors/openings/WindowEditor.h"

#include <QSqlRecord>

#include "job/DrillDown.h"
#include "shell/BoxEntry.h"
#include "store/Helpers.h"

namespace ombrelta::editors::openings {

using namespace ombrelta::store;

const QStringList& SunScreenCoefficients()
{
    static const QStringList list{QStringLiteral("0.23"), QStringLiteral("0.33"), QStringLiteral("0.51"), QStringLiteral("0.59"),
                                  QStringLiteral("0.06"), QStringLiteral("0.23"), QStringLiteral("0.42"), QStringLiteral("0.50"),
                                  QStringLiteral("0.04"), QStringLiteral("0.21"), QStringLiteral("0.31"), QStringLiteral("0.38"),
                                  QStringLiteral("0.04"), QStringLiteral("0.20"), QStringLiteral("0.18"), QStringLiteral("0.30")};
    return list;
}

QString SunScreenValue(const QString& caption)
{
    return caption == QLatin1String("No Sun Screen") ? QStringLiteral("1") : caption;
}

const QString& WindowEditor::SunScreenMessage()
{
    static const QString text = QStringLiteral("Window shading value must be greater than 0, default for no external shading is 1");
    return text;
}

const QString& WindowEditor::SunScreenAboveOneMessage()
{
    static const QString text = QStringLiteral("Window shading value cannot be more than 1, default for no external shading is 1");
    return text;
}

QString WindowEditor::ConstructionLevels(bool nfrc)
{
    return nfrc ? QStringLiteral("Glass|Panes|Correction") : QStringLiteral("Sash|Correction|Glass|Panes|Construction");
}

int WindowEditor::PickerWidth(bool nfrc, int editorWidth, int pickerLeft, int labelWidth, int labelRight)
{
    if (!nfrc)
        return editorWidth - pickerLeft;
    return editorWidth - pickerLeft - labelWidth - 2 * (editorWidth - labelRight);
}

WindowEditor::WindowEditor(AppContext& ctx)
    : OpeningEditor(ctx, QStringLiteral("frmWindow")), m_overPresets(ctx, QStringLiteral("frmWindow"), QStringLiteral("overbuttons"))
{
}

void WindowEditor::Form_Load()
{
    m_presetApplying = false;
    m_sizePresets.loadCaptions();
    m_overPresets.loadCaptions();
    Inputs& in = m_in.shown;
    in.nfrc = false;
    in.ddIndex = 0;
    if (const auto defaults = m_ctx.DbSettings.firstRecord(QStringLiteral("SELECT * FROM defaults LIMIT 1"))) {
        if (!defaults->value(QStringLiteral("shadedd")).isNull()) {
            in.shadeKey = TextOf(defaults->value(QStringLiteral("shadekey")));
            in.shadePath = TextOf(defaults->value(QStringLiteral("shadedd")));
        }
        in.shade = NumberText(NumberOf(defaults->value(QStringLiteral("shadeamt"))));
    }
    notify();
}

bool WindowEditor::CheckValid()
{
    // A rated window lacks its ratings while either is empty or 0, as the job check lists it:
    // its loads are not complete, and the current item boxes say so.
    const Inputs& in = m_in.shown;
    const bool rated = !in.nfrc || (Val(in.nfrcU) > 0 && Val(in.shgc) > 0);
    if (!rated) {
        setValid(false);
        return false;
    }
    return checkSized(in.width, in.height, in.typeKey);
}

QString WindowEditor::shadeKeyOf(const QString& path) const
{
    const QStringList parts = path.split(QLatin1Char('|'));
    if (path.isEmpty() || parts.size() != 5)
        return QString();
    const QVariantList bound(parts.begin(), parts.end());
    return TextOf(m_ctx.DbCommTables.scalar(QStringLiteral("SELECT ID FROM windowsdd2 WHERE Screen = ? AND Surface = ? AND Shade = ? "
                                                           "AND ISC = ? AND Color = ? LIMIT 1"),
                                            bound));
}

void WindowEditor::stageInputs(const QSqlRecord& row, bool saved)
{
    m_in.begin();
    if (!saved)
        return;
    Inputs& in = m_in.staging;
    auto text = [&](const char* column) { return TextOf(row.value(QString::fromLatin1(column))); };
    in.overWidth = lengthText(row.value(QStringLiteral("overwidth")));
    in.overDistance = lengthText(row.value(QStringLiteral("overheight")));
    in.width = lengthText(row.value(QStringLiteral("Width")));
    in.height = lengthText(row.value(QStringLiteral("Height")));
    const QVariant angle = row.value(QStringLiteral("Angle"));
    in.sunScreen = angle.isNull() ? QStringLiteral("1") : NumberText(NumberOf(angle));
    in.nfrc = BoolOf(row.value(QStringLiteral("isNFRC")));
    in.htgU = text("HTGuValue");
    in.nfrcU = text("NFRCuvalue");
    in.shgc = text("SHGC");
    in.q15 = text("Q15");
    in.shade = text("shade");
    const QString weight = text("windconstruction");
    in.weight = weight == QLatin1String("light") ? 0 : weight == QLatin1String("medium") ? 1 : 2;
    in.ddIndex = in.nfrc ? 0 : static_cast<int>(NumberOf(row.value(QStringLiteral("DDIndex"))));
    in.construction = text("Construction");
    in.typeKey = AllPartsNonEmpty(in.construction) ? text("Type") : QString();
    in.shadePath = text("shadedd");
    in.shadeKey = shadeKeyOf(in.shadePath);
}

void WindowEditor::checkSunScreen()
{
    if (Val(m_in.shown.sunScreen) > 0)
        return;
    m_ctx.ui().message(SunScreenMessage(), MsgIcon::None);
    m_in.shown.sunScreen = QStringLiteral("1");
}

void WindowEditor::afterLoad(const QSqlRecord& row, bool saved)
{
    rememberOpenedSize(row, saved, m_in.shown.width, m_in.shown.height);
    {
        FlagGuard busy(m_ctx.EditorBusyFlag);
        m_in.shown.diagramHeight = m_in.shown.height;
        popChangedSize(m_in.shown.width, m_in.shown.height);
        checkSunScreen();
    }
    notify();
    // Filled: from here on the handlers save and recalculate again.
    m_ctx.EditorBusyFlag = false;
    CheckValid();
    selectionStep();
}

void WindowEditor::saveItem()
{
    if (m_ctx.RemovingFlag)
        return;
    popChangedSize(m_in.shown.width, m_in.shown.height);
    writeRow();
}

void WindowEditor::writeInputs(RowValues& values)
{
    const Inputs& in = m_in.shown;
    const double width = widthFeet(in.width);
    const double height = heightFeet(in.height);
    auto add = [&](const char* column, const QVariant& value) { values.append({QString::fromLatin1(column), value}); };
    add("shade", in.shade);
    add("DDIndex", in.ddIndex);
    add("Type", in.typeKey);
    add("Construction", in.construction);
    add("shadedd", in.shadePath);
    add("HTGuValue", in.htgU.trimmed().isEmpty() ? QVariant() : QVariant(Val(in.htgU)));
    add("NFRCuvalue", in.nfrcU);
    add("SHGC", in.shgc);
    add("Angle", Val(in.sunScreen));
    add("Q15", in.q15);
    add("isNFRC", in.nfrc);
    add("UValue", Val(in.nfrc ? in.nfrcU : in.htgU));
    add("dooverhang", true);
    add("overwidth", feetOf(in.overWidth));
    add("overheight", feetOf(in.overDistance));
    add("Width", width);
    add("Height", height);
    add("seswindowarea", width * height);
    add("windconstruction", in.weight == 0 ? QStringLiteral("light") : in.weight == 1 ? QStringLiteral("medium") : QStringLiteral("heavy"));
}

QString WindowEditor::TypeLine(const QSqlRecord& reference, const QString& levels, const QString& selPath)
{
    const QStringList names = levels.split(QLatin1Char('|'));
    const QStringList path = selPath.split(QLatin1Char('|'));
    QString line = TextOf(reference.value(QStringLiteral("Number"))) + TextOf(reference.value(QStringLiteral("number2")))
                   + QStringLiteral(" - ");
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        const QString value = names[i] == QLatin1String("Correction") ? path.value(1) : TextOf(reference.value(names[i]));
        line += EmptyIfEqual(value + QStringLiteral(", "), QStringLiteral("NA, "));
    }
    line += EmptyIfEqual(TextOf(reference.value(names.back())), QStringLiteral("NA"));
    return line;
}

void WindowEditor::dd_Selected(const QString& key, const QString& selPath, int ddIndex)
{
    Inputs& in = m_in.shown;
    in.typeKey = key;
    in.construction = selPath;
    in.ddIndex = ddIndex;
    if (m_presetApplying || m_ctx.LoadingFlag || m_ctx.EditorBusyFlag)
        return;
    if (selectionIncomplete()) {
        in.htgU.clear();
        in.clgHtm.clear();
        in.htgHtm.clear();
        in.lblType.clear();
        CheckValid();
        in.shadeEnabled = false;
        notify();
        SaveNode();
        emptyLoads();
        return;
    }
    SaveNode();
    recalc();
    CheckValid();
    if (!hasItem())
        return;
    const std::optional<QSqlRecord> row = ReadNodeRow(m_ctx, itemNumber());
    const std::optional<QSqlRecord> reference =
        m_ctx.DbCommTables.firstRecord(QStringLiteral("SELECT * FROM windows WHERE ID = ? LIMIT 1"), {key});
    // A path of catalogue numbers holds no correction in its second value: the row's own
    // correction is the one chosen, and the line names the window as the reports do.
    if (reference) {
        const QString typePath = ddIndex == shell::kNumberSelection
            ? QLatin1Char('|') + TextOf(reference->value(QStringLiteral("Correction")))
            : in.construction;
        in.lblType = TypeLine(*reference, ConstructionLevels(in.nfrc), typePath);
    }
    in.shadeEnabled = in.shadePath.split(QLatin1Char('|')).value(2) != QLatin1String("None");
    if (row)
        in.htgU = TextOf(row->value(QStringLiteral("HTGuValue")));
    notify();
}

QString WindowEditor::htgUShown() const
{
    const QString& u = m_in.shown.htgU;
    return u.trimmed().isEmpty() ? QString() : ShownNumber(Val(u));
}

bool WindowEditor::selectionIncomplete() const
{
    const Inputs& in = m_in.shown;
    return in.typeKey.isEmpty() || !AllPartsNonEmpty(in.construction) || !AllPartsNonEmpty(in.shadePath) || in.shadeKey.isEmpty();
}

void WindowEditor::showResults()
{
    if (selectionIncomplete())
        return;
    const std::optional<QSqlRecord> row = ReadNodeRow(m_ctx, itemNumber());
    if (!row)
        return;
    Inputs& in = m_in.shown;
    // "NFRC SHGC" shows the SHGC the window was just computed with: a catalogue window's is its
    // catalogue row's, which the lookup has just stored, a rated one's its rating. The next
    // save keeps it, and the window holds what a copy of it, looked up afresh, does.
    in.shgc = TextOf(row->value(QStringLiteral("SHGC")));
    const QVariant clghtm = row->value(QStringLiteral("CLGHTM"));
    // The multipliers the loads are taken with, sized or not: the heating one is the corrected
    // U-value times the HTD. The stored HTGHTM is the glass's without its correction, which no
    // load uses, so it is never shown.
    const ElementHtmTexts htms = ElementHtms(m_ctx, itemNumber(), 2);
    if (!htms.cooling.isEmpty())
        in.clgHtm = htms.cooling;
    else
        in.clgHtm = TextOf(clghtm).trimmed().isEmpty() ? QString() : ResultText(NumberOf(clghtm));
    in.htgHtm = htms.heating;
    notify();
}

void WindowEditor::dd2_Selected(const QString& key, const QString& selPath)
{
    m_in.shown.shadeKey = key;
    m_in.shown.shadePath = selPath;
    selectionStep();
}

void WindowEditor::chkNFRC_Click(bool checked)
{
    Inputs& in = m_in.shown;
    in.nfrc = checked;
    // The picker changes table: its levels start again.
    in.ddIndex = 0;
    in.typeKey.clear();
    in.construction.clear();
    notify();
    selectionStep();
}

void WindowEditor::cdShade_Change(const QString& text)
{
    // A number as the numeric boxes take one (the box may be left empty), then a share of the
    // glass: none of it to all of it.
    const shell::BoxEntry entry = shell::JudgeBoxEntry(text, {2});
    if (!text.trimmed().isEmpty() && !entry.taken) {
        refuse(NamedEntryMessage(entry.refusal));
        notify();
        return;
    }
    if (refusedRating(QStringLiteral("% Shaded"), text, FromZeroTo(100))) {
        notify();
        return;
    }
    m_in.shown.shade = entry.taken.value_or(QString());
    if (!m_ctx.EditorBusyFlag)
        selectionStep();
    notify();
}

void WindowEditor::fpDS3_Change(int index, const QString& text)
{
    Inputs& in = m_in.shown;
    // Sizes and overhang distances are never negative; the glass never outgrows its wall.
    if (index >= 0 && index <= 4 && (refusedNegative(text) || refusedBeyondBuilding(feetOf(text)))) {
        notify();
        return;
    }
    if (!m_presetApplying && (index == 0 || index == 1 || index == 4)
        && refusedOversize(feetOf(index == 0 ? text : in.width), feetOf(index == 0 ? in.height : text))) {
        notify();
        return;
    }
    switch (index) {
    case 0:
        in.width = text;
        popSize(in.width, in.height);
        break;
    case 1:
        in.height = text;
        in.diagramHeight = text;
        popSize(in.width, in.height);
        break;
    case 2:
        in.overWidth = text;
        break;
    case 3:
        in.overDistance = text;
        break;
    case 4:
        in.diagramHeight = text;
        in.height = text;
        popSize(in.width, in.height);
        break;
    case 5:
        // A shading value at or below 0 is refused, and so is one above 1: the screen keeps
        // that fraction of the sun the bare glass lets in, and adds none. The box keeps the
        // value it had.
        if (Val(text) <= 0 || Val(text) > 1) {
            refuse(Val(text) <= 0 ? SunScreenMessage() : SunScreenAboveOneMessage(), MsgIcon::None);
            notify();
            return;
        }
        in.sunScreen = text;
        break;
    default:
        return;
    }
    notify();
    if (m_presetApplying)
        return;
    CheckValid();
    saveAndRecalc();
}

void WindowEditor::fpdsinput_Change(int index, const QString& text)
{
    Inputs& in = m_in.shown;
    // The label's ratings: a U-value or SHGC of 0 is none, no air leakage is below 0, and the
    // glass lets in no more than all of the sun's heat. A refused rating leaves the box and the
    // window as they were.
    const auto refused = [&](NfrcRating rating) { return refusedRating(NfrcSubject(rating), text, NfrcRange(rating)); };
    if ((index == 3 && refused(NfrcRating::UValue)) || (index == 4 && refused(NfrcRating::Shgc))
        || (index == 6 && refused(NfrcRating::Q15))) {
        notify();
        return;
    }
    if (index == 3)
        in.nfrcU = text;
    else if (index == 4)
        in.shgc = text;
    else if (index == 6)
        in.q15 = text;
    if (index == 3 || index == 4)
        selectionStep();
}

void WindowEditor::OptConst_Click(int index)
{
    m_in.shown.weight = index;
    selectionStep();
    saveAndRecalc();
}

void WindowEditor::applyPreset(OpeningPresets& set, int firstBox, int index)
{
    const auto texts = set.presetTexts(index);
    if (!texts)
        return;
    if (refusedNegative(texts->first) || refusedNegative(texts->second)
        || (firstBox == 0 && refusedOversize(feetOf(texts->first), feetOf(texts->second)))) {
        notify();
        return;
    }
    {
        FlagGuard applying(m_presetApplying);
        fpDS3_Change(firstBox, texts->first);
        fpDS3_Change(firstBox + 1, texts->second);
    }
    selectionStep();
    CheckValid();
    saveAndRecalc();
}

}  // namespace ombrelta::editors::openings
