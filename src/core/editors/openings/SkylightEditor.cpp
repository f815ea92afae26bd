#include "editors/openings/SkylightEditor.h"

#include <QSqlRecord>

#include "calc/elements/ConstructionData.h"
#include "calc/elements/DesignConditions.h"
#include "calc/elements/ElementLoadServices.h"
#include "job/RecalcFlags.h"
#include "store/Helpers.h"

namespace ombrelta::editors::openings {

using namespace ombrelta::store;

namespace {

const QString kWeights[3] = {QStringLiteral("light"), QStringLiteral("medium"), QStringLiteral("heavy")};
constexpr int kCurbInches[5] = {4, 6, 8, 10, 12};

}  // namespace

const QString& SkylightEditor::SpecifyRValue()
{
    static const QString text = QStringLiteral("Specify R-Value");
    return text;
}

QStringList SkylightEditor::DefaultCurbs()
{
    return {QStringLiteral("Uninsulated Metal Curb"), QStringLiteral("Wood Curb"), SpecifyRValue()};
}

QStringList SkylightEditor::DefaultShafts()
{
    return {QStringLiteral("Plywood Shaft"), SpecifyRValue()};
}

QString SkylightEditor::HtgHtmText(double u, double htd)
{
    return NumberText(RoundTo(htd * u, 2));
}

QString SkylightEditor::TypeLine(const QSqlRecord& reference)
{
    QString line = TextOf(reference.value(QStringLiteral("Number"))) + TextOf(reference.value(QStringLiteral("Number2")))
                   + QStringLiteral(" - ") + TextOf(reference.value(QStringLiteral("Panel Type")));
    for (const char* column : {"Glass", "Panes", "Construction", "Curb Construction"}) {
        const QString value = EmptyIfEqual(TextOf(reference.value(QString::fromLatin1(column))), QStringLiteral("NA"));
        if (!value.isEmpty())
            line += QStringLiteral(", ") + value;
    }
    return line;
}

SkylightEditor::SkylightEditor(AppContext& ctx) : OpeningEditor(ctx, QStringLiteral("frmSkylight"))
{
    m_curbs = DefaultCurbs();
    m_shafts = DefaultShafts();
}

void SkylightEditor::Form_Load()
{
    m_sizePresets.loadCaptions();
    auto fill = [&](const QString& table, QStringList& list) {
        QStringList items;
        for (const QSqlRecord& row : m_ctx.DbCommTables.records(QStringLiteral("SELECT Item FROM ") + table + QStringLiteral(" ORDER BY Item")))
            items << TextOf(row.value(0));
        if (!items.isEmpty())
            list = items << SpecifyRValue();
    };
    fill(QStringLiteral("SkylightCurbValues"), m_curbs);
    fill(QStringLiteral("SkylightShaftValues"), m_shafts);
    listChanged(m_in.shown, 0, m_curbs.front());
    listChanged(m_in.shown, 1, m_shafts.front());
    notify();
}

bool SkylightEditor::CheckValid()
{
    const Inputs& in = m_in.shown;
    bool angleNumeric = false;
    in.fpdsinput[2].trimmed().toDouble(&angleNumeric);
    const bool sized = Val(in.fpDS3[0]) > 0 && Val(in.fpDS3[1]) > 0 && angleNumeric;
    const bool valid = sized && (in.nfrc ? Val(in.nfrcU) > 0 && Val(in.shgc) > 0 : !in.typeKey.isEmpty());
    setValid(valid);
    return valid;
}

void SkylightEditor::listChanged(Inputs& in, int index, const QString& text)
{
    (index == 0 ? in.curbConst : in.shaftConst) = text;
    in.fpDS3[index == 0 ? 3 : 5] = text == SpecifyRValue() ? QStringLiteral("6") : QString();
}

void SkylightEditor::stageInputs(const QSqlRecord& row, bool saved)
{
    m_in.begin();
    if (!saved)
        return;
    Inputs& in = m_in.staging;
    auto text = [&](const char* column) { return TextOf(row.value(QString::fromLatin1(column))); };
    auto number = [&](const char* column) {
        const QVariant v = row.value(QString::fromLatin1(column));
        return v.isNull() ? QString() : NumberText(NumberOf(v));
    };
    in.ddIndex = static_cast<int>(NumberOf(row.value(QStringLiteral("DDIndex"))));
    in.construction = text("Construction");
    in.typeKey = AllPartsNonEmpty(in.construction) ? text("Type") : QString();
    in.fpDS3[0] = lengthText(row.value(QStringLiteral("Width")));
    in.fpDS3[1] = lengthText(row.value(QStringLiteral("Height")));
    in.fpdsinput[2] = number("Angle");
    in.nfrc = BoolOf(row.value(QStringLiteral("isNFRC")));
    in.nfrcU = text("NFRCuvalue");
    in.shgc = text("SHGC");
    in.curbKnown = NumberOf(row.value(QStringLiteral("skyknownsa"))) != 0;
    in.hasShaft = NumberOf(row.value(QStringLiteral("skyhaslight"))) != 0;
    // Each list before its R-value: choosing the list resets the box, the stored value wins.
    if (!text("skycurbconst").isEmpty())
        listChanged(in, 0, text("skycurbconst"));
    in.fpDS3[2] = number("skycurbsa");
    in.fpDS3[3] = number("skycurbrvalue");
    if (!text("SkylightConst").isEmpty())
        listChanged(in, 1, text("SkylightConst"));
    in.fpDS3[4] = number("skylightheight");
    in.fpDS3[5] = number("skylightrvalue");
    const QString weight = text("windconstruction");
    in.weight = weight == kWeights[0] ? 0 : weight == kWeights[1] ? 1 : 2;
    const int curb = static_cast<int>(NumberOf(row.value(QStringLiteral("CurbHeight"))));
    for (int i = 0; i < 5; ++i) {
        if (kCurbInches[i] == curb)
            in.curb = i;
    }
    const int direction = static_cast<int>(NumberOf(row.value(QStringLiteral("Direction"))));
    if (direction >= 0 && direction <= 7)
        in.direction = direction;
    in.fpdsinput[0] = number("HTGuValue");
    in.fpdsinput[1] = number("CLGHTM");
    m_clgHtmShown.clear();
}

void SkylightEditor::afterLoad(const QSqlRecord& row, bool saved)
{
    (void)row;
    if (saved)
        setWeight(m_in.shown.weight);
    m_ctx.EditorBusyFlag = false;
    selectionStep();
}

void SkylightEditor::setWeight(int index)
{
    m_in.shown.weight = index;
    m_constWeight = kWeights[std::clamp(index, 0, 2)];
    if (calc::elements::CalcState* state = calc::elements::InstalledCalcState(m_ctx))
        state->SkylightConstWeight = m_constWeight;
}

void SkylightEditor::saveItem()
{
    m_sizeChanged = false;
    if (m_ctx.RemovingFlag)
        return;
    writeRow();
    if (m_sizeChanged)
        calc::rollup::MarkParentRecalc(m_ctx, txtID());
}

void SkylightEditor::writeInputs(RowValues& values)
{
    const Inputs& in = m_in.shown;
    const double width = feetOf(in.fpDS3[0]);
    const double length = feetOf(in.fpDS3[1]);
    if (const std::optional<QSqlRecord> stored = ReadNodeRow(m_ctx, itemNumber())) {
        SetIfChanged(stored->value(QStringLiteral("Width")), width, m_sizeChanged);
        SetIfChanged(stored->value(QStringLiteral("Height")), length, m_sizeChanged);
    }
    auto add = [&](const char* column, const QVariant& value) { values.append({QString::fromLatin1(column), value}); };
    add("Type", in.typeKey);
    add("DDIndex", in.ddIndex);
    add("Construction", in.construction);
    add("Width", width);
    add("Height", length);
    add("Angle", BoxNumber(in.fpdsinput[2]));
    add("NFRCuvalue", in.nfrcU);
    add("SHGC", in.shgc);
    add("isNFRC", in.nfrc);
    add("windconstruction", kWeights[std::clamp(in.weight, 0, 2)]);
    add("skyknownsa", in.curbKnown ? 1 : 0);
    add("skyhaslight", in.hasShaft ? 1 : 0);
    // The curb's and the shaft's figures are not given while their boxes are empty: the loads
    // leave them out, the job check lists the ones that count, and the boxes open empty again.
    add("skycurbconst", in.curbConst);
    add("skycurbsa", BoxNumber(in.fpDS3[2]));
    add("skycurbrvalue", BoxNumber(in.fpDS3[3]));
    add("SkylightConst", in.shaftConst);
    add("skylightheight", BoxNumber(in.fpDS3[4]));
    add("skylightrvalue", BoxNumber(in.fpDS3[5]));
    if (const int curb = GetCurbHeight(); curb > 0)
        add("CurbHeight", curb);
    if (in.direction >= 0 && in.direction <= 7)
        add("Direction", in.direction);
    add("HTGuValue", Val(in.fpdsinput[0]));
    add("CLGHTM", Val(in.fpdsinput[1]));
}

void SkylightEditor::dd_Selected(const QString& key, const QString& selPath, int ddIndex)
{
    Inputs& in = m_in.shown;
    in.typeKey = key;
    in.construction = selPath;
    in.ddIndex = ddIndex;
    if (m_ctx.LoadingFlag || m_ctx.EditorBusyFlag)
        return;
    if (key.isEmpty() && !in.nfrc) {
        in.fpdsinput[0].clear();
        in.fpdsinput[1].clear();
        in.fpdsinput[3].clear();
        m_clgHtmShown.clear();
        CheckValid();
        in.lblType = QStringLiteral("Nothing selected.");
        notify();
        SaveNode();
        recalc();
        return;
    }
    SaveNode();
    if (!hasItem())
        return;
    m_ctx.loads().GetDBData(txtID());
    recalc();
    CheckValid();
    // Without the element calculation installed there is no temperature difference to show.
    calc::elements::CalcState* state = calc::elements::InstalledCalcState(m_ctx);
    const double htd = state ? calc::elements::GetHTD(m_ctx, *state, txtID()) : 0.0;
    if (in.nfrc) {
        in.lblType = QStringLiteral("NFRC Rated Fenestration");
    } else {
        const std::optional<QSqlRecord> reference =
            m_ctx.DbCommTables.firstRecord(QStringLiteral("SELECT * FROM skylights WHERE ID = ? LIMIT 1"), {key});
        if (!reference) {
            notify();
            return;
        }
        in.lblType = TypeLine(*reference);
    }
    if (const std::optional<QSqlRecord> row = ReadNodeRow(m_ctx, itemNumber())) {
        // "NFRC SHGC" holds the SHGC the skylight was just computed with: a catalogue
        // skylight's is its catalogue row's, which the lookup has just stored, a rated one's
        // its rating. The next save keeps it, and the skylight holds what a copy of it, looked
        // up afresh, does; so do the U-value and the cooling multiplier, every digit.
        in.shgc = TextOf(row->value(QStringLiteral("SHGC")));
        const double u = NumberOf(row->value(QStringLiteral("HTGuValue")));
        in.fpdsinput[0] = StoredNumberText(u);
        const ElementHtmTexts htms = ElementHtms(m_ctx, itemNumber(), 2);
        in.fpdsinput[3] = htms.heating.isEmpty() ? HtgHtmText(u, htd) : htms.heating;
        in.fpdsinput[1] = StoredNumberText(NumberOf(row->value(QStringLiteral("CLGHTM"))));
        m_clgHtmShown = htms.cooling;
    }
    notify();
}

void SkylightEditor::chkNFRC_Click(bool checked)
{
    m_in.shown.nfrc = checked;
    notify();
    selectionStep();
}

void SkylightEditor::Check1_Click(int index, bool checked)
{
    (index == 0 ? m_in.shown.curbKnown : m_in.shown.hasShaft) = checked;
    notify();
    selectionStep();
}

void SkylightEditor::Combo1_Change(int index, const QString& text)
{
    // The curb's and the shaft's constructions set the skylight's U-value: a choice is saved
    // and the skylight recalculated like any other input, or the reports would print the last.
    listChanged(m_in.shown, index, text);
    notify();
    selectionStep();
}

void SkylightEditor::cdNFRC_Change(int index, const QString& text)
{
    // The label's ratings: a U-value or SHGC of 0 is none, and the glass lets in no more than
    // all of the sun's heat. A refused rating leaves the box and the skylight as they were.
    const NfrcRating rating = index == 3 ? NfrcRating::UValue : NfrcRating::Shgc;
    if (refusedRating(NfrcSubject(rating), text, NfrcRange(rating))) {
        notify();
        return;
    }
    (index == 3 ? m_in.shown.nfrcU : m_in.shown.shgc) = text;
    selectionStep();
}

void SkylightEditor::fpDS3_Change(int index, const QString& text)
{
    if (index < 0 || index > 5)
        return;
    Inputs& in = m_in.shown;
    // Sizes, the curb's area and the shaft's height are never negative, no size or shaft (its
    // height is typed in feet whatever the job's unit) is beyond any building, and the
    // skylights of a ceiling never outgrow it. An R-value is above 0: its U-value is 1 / R.
    const bool rValue = index == 3 || index == 5;
    if ((rValue && refusedRating(index == 3 ? QStringLiteral("The R-Value of the curb") : QStringLiteral("The R-Value of the light shaft"),
                                 text, AboveZero()))
        || (!rValue && refusedNegative(text)) || (index <= 1 && refusedBeyondBuilding(feetOf(text)))
        || (index == 4 && refusedBeyondBuilding(Val(text)))
        || (index <= 1 && refusedOversize(feetOf(index == 0 ? text : in.fpDS3[0]), feetOf(index == 0 ? in.fpDS3[1] : text)))) {
        notify();
        return;
    }
    in.fpDS3[static_cast<std::size_t>(index)] = text;
    selectionStep();
}

QString SkylightEditor::fpdsinputShown(int index) const
{
    if (index < 0 || index > 3)
        return QString();
    const QString& held = m_in.shown.fpdsinput[static_cast<std::size_t>(index)];
    // The looked-up U-value and cooling HTM are kept whole for the save. The U-value box shows
    // every digit the heating load is taken with; the cooling HTM two decimals (the heating HTM
    // is rounded so already), more where the load needs them.
    if (index == 1 && !held.trimmed().isEmpty() && !m_clgHtmShown.isEmpty())
        return m_clgHtmShown;
    if (index == 0 && !held.trimmed().isEmpty())
        return ShownNumber(Val(held));
    if (index == 1 && !held.trimmed().isEmpty())
        return ResultText(Val(held));
    return held;
}

void SkylightEditor::fpdsinput_Change(int index, const QString& text)
{
    if (index < 0 || index > 3)
        return;
    // The tilt from horizontal splits the sun's gain between the roof and the wall: flat to
    // upright.
    if (index == 2
        && refusedRating(QStringLiteral("The Skylight Angle"), text, FromZeroTo(calc::elements::kMostSkylightAngle, QStringLiteral(" degrees")))) {
        notify();
        return;
    }
    m_in.shown.fpdsinput[static_cast<std::size_t>(index)] = text;
    selectionStep();
}

int SkylightEditor::GetCurbHeight() const
{
    const int curb = m_in.shown.curb;
    return curb >= 0 && curb < 5 ? kCurbInches[curb] : 0;
}

void SkylightEditor::ShowSelectionPath()
{
    m_ctx.ui().message(m_in.shown.construction, MsgIcon::None);
}

void SkylightEditor::optCurb_Click(int index)
{
    m_in.shown.curb = index;
    selectionStep();
}

void SkylightEditor::optDirection_Click(int index)
{
    m_in.shown.direction = index;
    selectionStep();
}

void SkylightEditor::OptConst_Click(int index)
{
    setWeight(index);
    selectionStep();
    saveAndRecalc();
}

void SkylightEditor::vaBtn1_Click(int index)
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
        fpDS3_Change(1, texts->second);
    }
    fpDS3_Change(0, m_in.shown.fpDS3[0]);
}

}  // namespace ombrelta::editors::openings
