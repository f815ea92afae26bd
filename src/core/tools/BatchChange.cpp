#include "tools/BatchChange.h"

#include <QSqlRecord>

#include "calc/elements/ConstructionData.h"
#include "calc/elements/ItemQueries.h"
#include "editors/EditorFrame.h"
#include "job/RecalcFlags.h"
#include "store/Database.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/NodeIds.h"

namespace ombrelta::tools {

using store::MsgAnswer;
using store::MsgButtons;
using store::MsgIcon;
using store::NumberOf;

namespace {

constexpr int kWindowTypesTab = 2;
constexpr int kSkylightsTab = 6;

// A field of the row that holds an empty text, as opposed to a number or no value at all.
bool isEmptyText(const QVariant& value)
{
    return !value.isNull() && value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

// "the A, the B and the C".
QString listed(const QStringList& names)
{
    QStringList items;
    for (const QString& name : names)
        items << QStringLiteral("the ") + name;
    const QString last = items.takeLast();
    return items.isEmpty() ? last : items.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

}  // namespace

QString IncompleteChoiceMessage(const QStringList& missing)
{
    if (missing.isEmpty())
        return QStringLiteral("Please complete the selection in every box before clicking Apply.");
    return QStringLiteral("The selection is not complete: please choose %1 before clicking Apply.").arg(listed(missing));
}

QString IncompleteRatingsMessage(const QStringList& missing)
{
    return QStringLiteral("The NFRC ratings are not complete: please enter %1 before clicking Apply.").arg(listed(missing));
}

QString NfrcRatingsRefusal(const std::array<double, 3>& ratings, bool withQ15)
{
    using editors::NfrcRating;
    // A rating of 0 is none, as the boxes start: an item rated without a U-value or an SHGC
    // has no loads to give, and the job check lists it.
    QStringList missing;
    if (ratings[0] == 0)
        missing << QStringLiteral("NFRC U-Value");
    if (ratings[1] == 0)
        missing << QStringLiteral("NFRC SHGC");
    if (!missing.isEmpty())
        return IncompleteRatingsMessage(missing);
    // Then each as the editors judge it.
    const std::pair<NfrcRating, double> judged[] = {
        {NfrcRating::UValue, ratings[0]}, {NfrcRating::Shgc, ratings[1]}, {NfrcRating::Q15, ratings[2]}};
    for (const auto& [rating, value] : judged) {
        if (rating == NfrcRating::Q15 && !withQ15)
            continue;
        const QString refusal = editors::RatingRefusal(editors::NfrcSubject(rating), value, editors::NfrcRange(rating));
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

QString PartitionFloorsRefusal(store::AppContext& ctx, const QString& construction)
{
    const calc::elements::FloorCharts charts = calc::elements::FloorChartsOf(ctx, construction);
    if (!charts.used)
        return QString();
    QStringList names;
    QString first;
    for (const QSqlRecord& floor : ctx.DbLoadData.records(
             QStringLiteral("SELECT Name, partstd, partwtd FROM Nodes WHERE job=? AND Tag='floor' ORDER BY rowid"),
             {store::workingJob()})) {
        if (!calc::elements::IsPartition(floor))
            continue;
        const QString refusal = calc::elements::FloorWtdRefusal(charts, NumberOf(floor.value(2)));
        if (refusal.isEmpty())
            continue;
        if (first.isEmpty())
            first = refusal;
        names << QStringLiteral("\u201C%1\u201D").arg(store::TextOf(floor.value(0)));
    }
    if (names.isEmpty())
        return QString();
    QString message = QStringLiteral("Partition floor %1: %2").arg(names.takeFirst(), first);
    if (!names.isEmpty())
        message += QStringLiteral("\n\nThe WTD of %1 more partition floor%2 lies off these charts too: %3.")
                       .arg(names.size())
                       .arg(names.size() == 1 ? QString() : QStringLiteral("s"), names.join(QStringLiteral(", ")));
    return message;
}

// Each tab's columns go as far as the item editors' pickers do, so that a complete choice names
// the row the user means and not the first of several they could not tell apart (a window's
// frame and correction, a door's or a ceiling's colour, a skylight's curb); the number columns
// are the editors' own, whose paths the load lookups read for items stored in number selection.
const std::array<BatchTab, 7>& batchTabs()
{
    static const std::array<BatchTab, 7> tabs{{
        {QStringLiteral("Walls"), QStringLiteral("walls"),
         QStringLiteral("Wall Type|Alternative Wall Type|Basement Wall Type|Stud Type|Frame Ins|Brd Ins|Block Core|Ext "
                        "Finish|Depth"),
         QString(), QStringLiteral("Number|Number2"), QStringLiteral("wall"), QStringLiteral("wall"), false, false, 1},
        {QStringLiteral("Window Types"), QStringLiteral("windows"), QStringLiteral("Sash|Correction|Glass|Panes|Construction"),
         QStringLiteral("Glass|Panes|Correction"), QStringLiteral("Number|Number2|Construction|Correction"),
         QStringLiteral("window type"), QStringLiteral("window"), false, true, 2},
        {QStringLiteral("Window Shading"), QStringLiteral("windowsdd2"), QStringLiteral("Screen|Surface|Shade|ISC|Color"),
         QString(), QStringLiteral("Screen|Surface|Shade|ISC|Color"), QStringLiteral("window setting"),
         QStringLiteral("window"), true, false, 2},
        {QStringLiteral("Doors"), QStringLiteral("doors"), QStringLiteral("Panel Type|Panel Construction|Storm|Color"), QString(),
         QStringLiteral("Number|Subtype|Color"), QStringLiteral("door"), QStringLiteral("door"), false, false, 3},
        {QStringLiteral("Ceilings"), QStringLiteral("ceilings"), QStringLiteral("Construction|Roofing Material|Color|Insulation"),
         QString(), QStringLiteral("Number|Number2|Number3|Color"), QStringLiteral("ceiling"), QStringLiteral("ceiling"), false,
         false, 4},
        {QStringLiteral("Skylights"), QStringLiteral("skylights"),
         QStringLiteral("Panel Type|Glass|Panes|Construction|Curb Construction"), QString(),
         QStringLiteral("Number|Number2|Curb Construction"),
         QStringLiteral("skylight"), QStringLiteral("skylight"), false, true, 5},
        {QStringLiteral("Floors"), QStringLiteral("floors"),
         QStringLiteral("Type|Space or Basement Type|Floor Type|Insulation Type|Insulation|Floor Covering|Slab Width|Soil "
                        "Type"),
         QString(), QStringLiteral("Number|Subtype"), QStringLiteral("floor"), QStringLiteral("floor"), false, false, 6},
    }};
    return tabs;
}

BatchChangeWindow::BatchChangeWindow(store::AppContext& ctx) : m_ctx(ctx) {}

void BatchChangeWindow::Form_Load()
{
    selectedTab = 1;
    chkNFRC = false;
    TabStrip1_Click();
    tabGroup = 0;
}

void BatchChangeWindow::TabStrip1_Click()
{
    if (selectedTab < 1 || selectedTab > 7)
        return;
    const BatchTab& tab = batchTabs()[static_cast<std::size_t>(selectedTab - 1)];
    chkNFRCVisible = tab.nfrc;
    if (tab.nfrc) {
        // Coming from a tab of another group starts without NFRC ratings.
        if (tabGroup != tab.group)
            chkNFRC = false;
        q15Visible = selectedTab == kWindowTypesTab;
    }
    // The NFRC boxes show, with the picker narrowed beside them, only on a tab that offers
    // them: elsewhere the box keeps its value hidden, for the tab group to settle when Window
    // Types or Skylights is shown again, and the picker spans the window.
    ddWidth = nfrcFrameVisible() ? kBatchStripWidth - kBatchNfrcWidth - 240 : kBatchStripWidth - 2 * kBatchPickerLeft;
    ddTypefields.clear();
    ddNumberfields.clear();
    ddTablename = tab.tablename;
    ddTypefields = chkNFRC && !tab.typefieldsNFRC.isEmpty() ? tab.typefieldsNFRC : tab.typefields;
    ddNumberfields = tab.numberfields;
    ddEnabled = !ratedSkylights();
    tabGroup = tab.group;
}

void BatchChangeWindow::chkNFRC_Click()
{
    // The set-up sizes the picker for the box's new value; the tab group is unchanged, so the
    // box keeps it.
    TabStrip1_Click();
}

bool BatchChangeWindow::ratedSkylights() const
{
    return selectedTab == kSkylightsTab && chkNFRC;
}

void BatchChangeWindow::Apply(const shell::DrillDownChoice& choice)
{
    if (selectedTab < 1 || selectedTab > 7)
        return;
    const BatchTab& tab = batchTabs()[static_cast<std::size_t>(selectedTab - 1)];
    // Rated skylights take their ratings from the NFRC boxes, with the picker disabled: its
    // choice is written when complete, and otherwise every skylight keeps its own.
    const bool rated = ratedSkylights();
    store::trap(m_ctx, QStringLiteral("frmBatchChange"), QStringLiteral("vaBtn1_Click(2)"), [&] {
        // Ratings every window or skylight would take, judged before the question.
        if (tab.nfrc && chkNFRC) {
            const QString refusal = NfrcRatingsRefusal(fpdsinput, q15Visible);
            if (!refusal.isEmpty()) {
                m_ctx.ui().message(refusal, MsgIcon::Exclamation);
                return;
            }
        }
        if (!rated && !choice.complete()) {
            // An incomplete choice names no row: every item would get a key and a path that no
            // lookup can read.
            m_ctx.ui().message(IncompleteChoiceMessage(choice.missing), MsgIcon::Exclamation);
            return;
        }
        // A partition floor's WTD is judged against the new construction's MJ8 charts, as the
        // floor editor judges a construction chosen for it: off them, its load could not be
        // looked up.
        if (tab.tag == QLatin1String("floor")) {
            const QString refusal = PartitionFloorsRefusal(m_ctx, choice.key);
            if (!refusal.isEmpty()) {
                m_ctx.ui().message(refusal, MsgIcon::Exclamation);
                return;
            }
        }
        const bool keepConstruction = rated && !choice.complete();
        if (m_ctx.ui().message(QStringLiteral("This process will update all ") + tab.kindWord
                                   + QStringLiteral("s. Are you sure you wish to continue?"),
                               MsgIcon::Question, MsgButtons::YesNo)
            != MsgAnswer::Yes)
            return;
        {
        store::BusyPointer busy(m_ctx.ui());
        // An item waiting for a required entry keeps its editor open, and that editor would
        // later save its own values over the rows written here.
        if (store::CheckRequiredEntry(m_ctx))
            return;
        // (the pointer returns to the default before "Done!")
        const QString customer = QStringLiteral("custinfo");
        m_ctx.shell().NodeClick(customer);
        m_ctx.shell().SelectJobTreeTab();
        m_ctx.jobTree().select(customer);
        m_ctx.shell().NodeClick(customer);

        // The items that cannot be computed with the new construction are told in one
        // message, once the pass is stored.
        store::LoadsCommand command(m_ctx.loads());
        store::Transaction tx(m_ctx.DbLoadData);
        // The items are recalculated behind the customer editor: like a recalculation of all
        // systems, the pass leaves the current item boxes to the item in front.
        store::FlagGuard behind(m_ctx.RecalcAllFlag);
        const std::vector<QSqlRecord> items = m_ctx.DbLoadData.records(
            QStringLiteral("SELECT Node, DDIndex FROM Nodes WHERE job=? AND Tag=? ORDER BY rowid"),
            {store::workingJob(), tab.tag});
        // Rated windows are always stored in type selection.
        const bool typeOnly = selectedTab == kWindowTypesTab && chkNFRC;
        for (const QSqlRecord& item : items) {
            const QVariant node = item.value(0);
            // Each item keeps its selection mode: the path is the one its mode reads.
            const bool byNumber = !typeOnly && !choice.numberPath.isEmpty()
                && static_cast<int>(NumberOf(item.value(1))) == shell::kNumberSelection;
            const QString& selPath = byNumber ? choice.numberPath : choice.typePath;
            const QString& selectedKey = choice.key;
            if (tab.shading) {
                m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET shadedd=? WHERE job=? AND Node=?"),
                                      {choice.typePath, store::workingJob(), node});
            } else if (tab.nfrc) {
                // An item that is not rated carries no ratings: its NFRC boxes stay empty.
                const auto rating = [&](double value) { return chkNFRC ? QString::number(value) : QString(); };
                const QVariantList ratings{chkNFRC, rating(fpdsinput[0]), fpdsinput[0], rating(fpdsinput[1]), rating(fpdsinput[2])};
                if (keepConstruction) {
                    m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET isNFRC=?, NFRCuvalue=?, HTGuValue=?, SHGC=?, Q15=? "
                                                         "WHERE job=? AND Node=?"),
                                          ratings + QVariantList{store::workingJob(), node});
                } else {
                    m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Type=?, Construction=?, isNFRC=?, NFRCuvalue=?, "
                                                         "HTGuValue=?, SHGC=?, Q15=? WHERE job=? AND Node=?"),
                                          QVariantList{selectedKey, selPath} + ratings + QVariantList{store::workingJob(), node});
                }
            } else {
                m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Type=?, Construction=? WHERE job=? AND Node=?"),
                                      {selectedKey, selPath, store::workingJob(), node});
            }
            const std::optional<QSqlRecord> written = m_ctx.DbLoadData.firstRecord(
                QStringLiteral("SELECT HTGuValue, CLGHTM FROM Nodes WHERE job=? AND Node=?"), {store::workingJob(), node});
            const QString key = QStringLiteral("n") + node.toString();
            if (written && !isEmptyText(written->value(0)) && !isEmptyText(written->value(1)))
                m_ctx.loads().GetDBData(key);
            m_ctx.loads().CalcElementLoad(key);
        }
        calc::rollup::MarkAllRecalc(m_ctx);
        tx.commit();
        }
        m_ctx.ui().message(QStringLiteral("Done!"), MsgIcon::None);
    });
}

}  // namespace ombrelta::tools
