/*
 * Turns numbers into the text that editor boxes show, judges and refuses entries, and carries an
 * item between its Nodes row, the job tree and the editor. A load runs from LoadNode into loadRow,
 * which stages the inputs, commits them and then shows the name. A save runs from SaveNode through
 * saveItem and writeRow to WriteNodeRow, then places the item in the tree and has the job check
 * rebuilt. Both rest on m_txtID and m_loadFailed: before a load has found a row, and after one has
 * failed, SaveNode writes nothing.
 */
#include "editors/EditorFrame.h"

#include <cmath>

#include "calc/elements/ElementLoad.h"
#include "calc/elements/ElementLoadServices.h"
#include "calc/elements/Recalc.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "store/ShownNumbers.h"
#include "job/ItemTree.h"
#include "job/NodeIds.h"
#include "store/Schema.h"
#include "job/TreeCommand.h"
#include "job/TreeQueries.h"

namespace ombrelta::editors {

using namespace ombrelta::store;

QString NumberText(double value)
{
    // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 reads 0.3 here,
    // while StoredNumberText gives 0.30000000000000004.
    return QString::number(value, 'g', 15);
}

QString StoredNumberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString ResultText(double value, int decimals)
{
    // Rounding comes first and NumberText adds no padding, so 2.5 at two decimals reads 2.5, not
    // 2.50.
    return NumberText(RoundTo(value, decimals));
}

QString ShownNumber(double value)
{
    return store::ShownNumber(value);
}

QString ShownText(const QString& text)
{
    return store::ShownText(text);
}

ElementHtmTexts ElementHtms(AppContext& ctx, int node, int decimals)
{
    ElementHtmTexts texts;
    calc::elements::CalcState* state = calc::elements::InstalledCalcState(ctx);
    const std::optional<QSqlRecord> row = ReadNodeRow(ctx, node);
    // Without the row or the installed calculation there is no multiplier to show, and both texts
    // stay empty.
    if (!row || !state)
        return texts;
    const std::optional<calc::elements::ElementFactors> factors =
        calc::elements::LoadFactors(ctx, *state, QString::number(node), NumberOf(row->value(QStringLiteral("netarea"))));
    if (!factors)
        return texts;
    const double heat = NumberOf(row->value(QStringLiteral("HeatLoad")));
    const double sens = NumberOf(row->value(QStringLiteral("CoolLoadSens")));
    // Before it has an area the element's loads are still to come, and each box shows the
    // multiplier they will be taken with; once sized, the same multiplier wherever it gives
    // the load, so the figure never changes with the size alone.
    texts.heating = NumberText(calc::elements::ShownMultiplier(factors->heating, factors->quantity, heat, decimals));
    // With an area the stored sensible load decides, without one the multiplier does. An element
    // of 120 sq ft whose sensible load is 0 leaves the cooling box empty even if its cooling
    // multiplier is positive.
    if (factors->quantity > 0 ? sens > 0 : factors->cooling > 0)
        texts.cooling = NumberText(calc::elements::ShownMultiplier(factors->cooling, factors->quantity, sens, decimals));
    return texts;
}

QString StoredText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return NumberText(value.toDouble());
}

bool IsNegativeEntry(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The sign is tested as well as the number, since a lone minus or "-0" does not read below 0
    // and would otherwise pass.
    return trimmed.startsWith(QLatin1Char('-')) || Val(trimmed) < 0;
}

namespace {

// One caption is shared by the whole program; EntryCaption scopes set it and put it back.
QString& currentEntryCaption()
{
    static QString caption;
    return caption;
}

}  // namespace

// The outer caption is copied before the body overwrites it, so scopes can nest. They must end in
// the reverse order of their making, or a caption already left comes back.
EntryCaption::EntryCaption(const QString& caption) : m_outer(currentEntryCaption())
{
    currentEntryCaption() = caption;
}

EntryCaption::~EntryCaption()
{
    currentEntryCaption() = m_outer;
}

// The reference follows the live caption and changes when a scope opens or closes; copy it to keep
// it longer.
const QString& EntryCaption::current()
{
    return currentEntryCaption();
}

QString NamedEntryMessage(const QString& message)
{
    const QString& caption = EntryCaption::current();
    // With the caption "Width" the message reads "Width: No building is that large...". Without
    // one it is returned untouched, blanks included.
    return caption.isEmpty() ? message : caption + QStringLiteral(": ") + message.trimmed();
}

QString NegativeEntryMessage(const QString& caption)
{
    return NegativeMessage(caption);
}

const QString& BeyondBuildingMessage()
{
    // The limit is spelled out in the text, so it must be changed together with kLargestSizeFeet.
    static const QString text = QStringLiteral("No building is that large: lengths, widths and heights cannot be more than "
                                               "10,000 ft. Please enter a smaller size.");
    return text;
}

const QString& BeyondPerimeterMessage()
{
    // The 40,000 written here is kLargestPerimeterFeet, 4 x 10,000, and has to follow it.
    static const QString text = QStringLiteral("No building is that large: an exposed perimeter cannot be more than "
                                               "40,000 ft. Please enter a smaller size.");
    return text;
}

namespace {

bool refuseBeyond(AppContext& ctx, double feet, double largest, const QString& message)
{
    // The limit itself is allowed: 10,000 ft passes and 10,000.5 ft is refused. The size is judged
    // without its sign, so -10,001 is refused too.
    if (ctx.LoadingFlag || ctx.EditorBusyFlag || !(std::fabs(feet) > largest))
        return false;
    // Named as every other refusal of a box is, where the window gave its caption.
    ctx.ui().message(NamedEntryMessage(message), MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
    return true;
}

}  // namespace

bool RefuseBeyondBuilding(AppContext& ctx, double feet)
{
    return refuseBeyond(ctx, feet, kLargestSizeFeet, BeyondBuildingMessage());
}

bool RefuseBeyondPerimeter(AppContext& ctx, double feet)
{
    return refuseBeyond(ctx, feet, kLargestPerimeterFeet, BeyondPerimeterMessage());
}

void EditorCore::refuse(const QString& message)
{
    refuse(message, MsgIcon::Exclamation);
}

void EditorCore::refuse(const QString& message, MsgIcon icon)
{
    // Unlike the Refuse functions, this tests neither LoadingFlag nor EditorBusyFlag; a handler
    // that must stay quiet while loading has to test them before it calls.
    ++m_refusals;
    m_ctx.ui().message(message, icon, MsgButtons::Ok, programTitle());
}

bool RefuseNegative(AppContext& ctx, const QString& text)
{
    // The text is reduced to -1 or 0 so that the sign test of IsNegativeEntry counts: a lone minus
    // is refused although its number is not below 0.
    return RefuseNegative(ctx, IsNegativeEntry(text) ? -1.0 : 0.0);
}

bool RefuseNegative(AppContext& ctx, double value)
{
    if (ctx.LoadingFlag || ctx.EditorBusyFlag || !(value < 0))
        return false;
    // The default argument is evaluated at this call, so the message takes the caption of the
    // scope open now.
    ctx.ui().message(NegativeEntryMessage(), MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
    return true;
}

RatingRange FromZero()
{
    return RatingRange();
}

RatingRange FromZeroTo(double most, const QString& unit)
{
    RatingRange range;
    range.most = most;
    range.unit = unit;
    return range;
}

RatingRange AboveZero()
{
    RatingRange range;
    range.leastIncluded = false;
    return range;
}

QString RatingRefusal(const QString& subject, double value, const RatingRange& range)
{
    // For a value of 0, FromZero asks 0 < 0 and lets it pass, while AboveZero asks !(0 > 0) and
    // refuses it.
    const bool belowLeast = range.leastIncluded ? value < range.least : !(value > range.least);
    // The most is itself allowed: with a most of 1, a value of 1 passes and 1.01 is refused.
    const bool aboveMost = range.most && value > *range.most;
    if (!belowLeast && !aboveMost)
        return QString();
    // The wording depends on which bounds exist and whether the least is allowed. An SHGC of 1.2
    // gives "The NFRC SHGC must be greater than 0 and at most 1." Each arg call fills its places
    // in one pass, so a percent sign in the unit stays plain text.
    const QString least = NumberText(range.least);
    // A least that is not taken itself is never offered as an entry.
    if (range.most && !range.leastIncluded)
        return QStringLiteral("%1 must be greater than %2 and at most %3%4.").arg(subject, least, NumberText(*range.most), range.unit);
    if (range.most)
        return QStringLiteral("%1 must be from %2 to %3%4.").arg(subject, least, NumberText(*range.most), range.unit);
    if (!range.leastIncluded)
        return QStringLiteral("%1 must be greater than %2%3.").arg(subject, least, range.unit);
    return QStringLiteral("%1 cannot be below %2%3. Please enter %2 or more.").arg(subject, least, range.unit);
}

QString NfrcSubject(NfrcRating rating)
{
    switch (rating) {
    case NfrcRating::UValue: return QStringLiteral("The NFRC U-Value");
    case NfrcRating::Shgc: return QStringLiteral("The NFRC SHGC");
    case NfrcRating::Q15: return QStringLiteral("The NFRC Q15");
    }
    // Reached only by a value outside the enumerators, as every rating returns inside the switch.
    return QString();
}

RatingRange NfrcRange(NfrcRating rating)
{
    switch (rating) {
    case NfrcRating::UValue: return AboveZero();
    case NfrcRating::Shgc: {
        // Starting from AboveZero keeps 0 refused; adding the most gives the range above 0 up to
        // and including 1.
        RatingRange range = AboveZero();
        range.most = 1;
        return range;
    }
    case NfrcRating::Q15: return FromZero();
    }
    return FromZero();
}

QVariant BoxNumber(const QString& text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(Val(text));
}

bool RefuseRating(AppContext& ctx, const QString& subject, const QString& text, const RatingRange& range)
{
    // Blanks are let through before Val is asked, because a blank read as 0 would be refused by an
    // AboveZero range.
    if (ctx.LoadingFlag || ctx.EditorBusyFlag || text.trimmed().isEmpty())
        return false;
    // An empty message is the sign that the value lies in its range.
    const QString message = RatingRefusal(subject, Val(text), range);
    if (message.isEmpty())
        return false;
    ctx.ui().message(message, MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
    return true;
}

std::optional<QSqlRecord> ReadNodeRow(AppContext& ctx, int node)
{
    // A node number identifies a row only together with the job, so both are bound here and in the
    // writes.
    return ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM Nodes WHERE job = ? AND Node = ? LIMIT 1"),
                                      {workingJob(), node});
}

void WriteNodeRow(AppContext& ctx, int node, const RowValues& values)
{
    // The three lists run in step, one entry per value. The plain names go to AnyColumnDiffersSql,
    // the quoted ones into the statement built here. At least one value is needed, or the SQL is
    // malformed.
    QStringList names;
    QStringList columns;
    QVariantList bound;
    for (const auto& [column, value] : values) {
        names << column;
        columns << quoteId(column);
        bound << value;
    }
    const bool exists =
        !ctx.DbLoadData.scalar(QStringLiteral("SELECT 1 FROM Nodes WHERE job = ? AND Node = ? LIMIT 1"), {workingJob(), node})
             .isNull();
    if (exists) {
        // Leaving an item unchanged writes nothing: every write is flushed to disk.
        const QVariantList set = bound;
        // Bound values must follow the order of the question marks: the new values, the job, the
        // node, then the new values again for the comparison. For columns a and b that is a, b,
        // job, node, a, b.
        bound << workingJob() << node << set;
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET ") + columns.join(QStringLiteral(" = ?, "))
                                + QStringLiteral(" = ? WHERE job = ? AND Node = ? AND ") + AnyColumnDiffersSql(names),
                            bound);
        return;
    }
    // The insert adds no key of its own: job and Node must be among the values, as writeRow puts
    // them, or the new row is not found again under this node.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (") + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
                            + marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                        bound);
}

namespace {

// The stored values of the columns of the item's row; nothing without columns or a row.
QVariantList storedValues(AppContext& ctx, int node, const QStringList& columns)
{
    // An empty column list would make an invalid SELECT; returning nothing also makes two readings
    // equal, so writeRow recalculates nothing.
    if (columns.isEmpty())
        return {};
    QStringList quoted;
    for (const QString& column : columns)
        quoted << quoteId(column);
    const std::optional<QSqlRecord> row = ctx.DbLoadData.firstRecord(
        QStringLiteral("SELECT ") + quoted.join(QLatin1Char(',')) + QStringLiteral(" FROM Nodes WHERE job = ? AND Node = ?"),
        {workingJob(), node});
    QVariantList values;
    // Without a row the loop never starts and the list stays empty. A row then added by writeRow
    // differs from that, so the items below are recalculated.
    for (int i = 0; row && i < columns.size(); ++i)
        values << row->value(i);
    return values;
}

}  // namespace

EditorFrame::EditorFrame(AppContext& ctx, QString windowName) : EditorCore(ctx, std::move(windowName)) {}

int EditorFrame::itemNumber() const
{
    bool ok = false;
    // The leading letter is dropped, so "n12" gives 12. The "Text1" of an editor without an item
    // leaves "ext1", which raises the type mismatch.
    const int number = m_txtID.mid(1).toInt(&ok);
    if (!ok)
        throw RuntimeError(13, QStringLiteral("Type mismatch"), programTitle());
    return number;
}

void EditorFrame::LoadNode(const QString& key)
{
    if (refusesLoad())
        return;
    // Opening an item that could not be computed says nothing already said about it: its
    // empty current item boxes show it.
    std::optional<calc::elements::OpeningItem> opening;
    if (calc::elements::CalcState* state = calc::elements::InstalledCalcState(m_ctx))
        opening.emplace(*state);
    const bool loaded =
        trap(m_ctx, m_windowName, QStringLiteral("LoadNode(") + key + QStringLiteral(")"), [&] { loadRow(key); });
    // Failure is only set here and only cleared in loadRow once a row is committed. A missing row
    // returns normally and so leaves the flag as it was.
    if (!loaded)
        m_loadFailed = true;
}

void EditorFrame::loadRow(const QString& key)
{
    bool ok = false;
    const int number = key.mid(1).toInt(&ok);
    if (!ok)
        throw RuntimeError(13, QStringLiteral("Type mismatch"), programTitle());
    const std::optional<QSqlRecord> row = ReadNodeRow(m_ctx, number);
    if (!row) {
        // Nothing to show: the editor keeps its item. A blocked save stays blocked.
        missingRow();
        return;
    }
    // unsaved True (or Null) is a new item: its inputs take the kind's defaults.
    const QVariant unsaved = row->value(QStringLiteral("unsaved"));
    const bool saved = !unsaved.isNull() && !BoolOf(unsaved);
    // Staging comes before any member changes, so an error raised here leaves the key, name and
    // inputs of the previous item in place.
    stageInputs(*row, saved);

    // The key, the inputs and the cleared flag must come before cmbName_Change: it finds the tree
    // item and the row by m_txtID, and storeName writes nothing while m_loadFailed is set.
    m_txtID = QStringLiteral("n") + QString::number(NumberOf(row->value(QStringLiteral("Node"))), 'f', 0);
    commitInputs();
    m_loadFailed = false;
    cmbName_Change(TextOf(row->value(QStringLiteral("Name"))));
    // The widget gets the loaded values before afterLoad runs, and again afterwards because that
    // step may change them.
    notify();
    afterLoad(*row, saved);
    notify();
}

void EditorFrame::nameLeftEmpty()
{
    if (m_name.isEmpty() && !m_names.isEmpty() && hasItem() && !m_loadFailed)
        cmbName_Change(m_names.front());
}

void EditorFrame::cmbName_LostFocus()
{
    // The empty name is filled first so that the item is placed by the name it ends up with; the
    // job check comes last and reads the finished tree.
    nameLeftEmpty();
    trap(m_ctx, m_windowName, QStringLiteral("cmbName_LostFocus()"), [&] { placeItem(); });
    checkJob(m_txtID);
}

void EditorFrame::writeRow()
{
    if (m_loadFailed)
        return;
    if (!m_ctx.RemovingFlag) {
        // This must run before the values are gathered, or the row would be given the empty name.
        nameLeftEmpty();
        const int number = itemNumber();
        // An item the tree does not hold is written with an empty tag; a missing parent is stored
        // as Null, not 0.
        const QString tag = m_ctx.jobTree().contains(m_txtID) ? m_ctx.jobTree().item(m_txtID).tag : QString();
        const QString parent = GetParentID(m_ctx, m_txtID);
        RowValues values{{QStringLiteral("job"), workingJob()},
                         {QStringLiteral("Node"), number},
                         {QStringLiteral("Parent"), parent.isEmpty() ? QVariant() : QVariant(parent.toInt())},
                         {QStringLiteral("Tag"), tag},
                         {QStringLiteral("Name"), m_name}};
        writeInputs(values);
        // Marks the row as saved, so that the next load takes its stored inputs instead of the
        // kind's defaults.
        values.append({QStringLiteral("unsaved"), false});
        // What the items below read of this one (a wall's direction): when the save changes
        // it, their loads are recomputed at once, not when each is next opened.
        const QStringList& readBelow = calc::elements::ColumnsReadBelow(tag);
        // Must be read before WriteNodeRow. Both sides come back from the database, so a value is
        // compared in the form in which it is stored.
        const QVariantList before = storedValues(m_ctx, number, readBelow);
        WriteNodeRow(m_ctx, number, values);
        if (storedValues(m_ctx, number, readBelow) != before)
            m_ctx.loads().RecalcBelow(m_txtID);
    }
}

void EditorFrame::SaveNode()
{
    // No item loaded yet, or a load failed since: there is no row this editor may write.
    if (m_loadFailed || !savesNow() || !hasItem())
        return;
    // Without the trap an error goes on to the caller, and neither the placing nor the job check
    // runs.
    if (!savesTrapped()) {
        saveItem();
        placeItem();
        checkJob(m_ctx.RemovingFlag ? QString() : m_txtID);
        return;
    }
    // The job check is rebuilt only when both the save and the placing succeeded.
    if (trap(m_ctx, m_windowName, QStringLiteral("SaveNode()"), [&] {
            saveItem();
            placeItem();
        }))
        checkJob(m_ctx.RemovingFlag ? QString() : m_txtID);
}

void EditorFrame::placeItem()
{
    // Only once the name is given: the item does not jump about the tree while it is typed.
    if (m_ctx.jobTree().contains(m_txtID))
        placeRenamed(m_ctx.jobTree(), m_txtID);
}

void EditorFrame::PopNames()
{
    const QString kept = m_name;
    m_names.clear();
    // The table is named by the window name without its first three characters: a window called
    // frmDoor would read the table Door. The order matters because the first entry is the name
    // given to unnamed items.
    const std::vector<QSqlRecord> rows =
        m_ctx.DbNames.records(QStringLiteral("SELECT Name FROM ") + quoteId(m_windowName.mid(3)) + QStringLiteral(" ORDER BY roworder"));
    for (const QSqlRecord& row : rows)
        m_names << TextOf(row.value(0));
    // The name shown stays; an empty one takes the list's first.
    if (!kept.isEmpty())
        cmbName_Change(kept);
    else if (!m_names.isEmpty())
        cmbName_Change(m_names.front());
    // Needed when the name and the list are both empty: cmbName_Change, which would notify, is
    // then not called, and the widget must still drop its old list.
    notify();
}

// The Null test in the statement is needed because in SQL a comparison with Null is not true, so a
// row without a name would never be given one. The binary comparison lets a change from "kitchen"
// to "Kitchen" be written.
void EditorFrame::storeName()
{
    // Nothing shown yet, or a load failed since: the name belongs to no row this editor may write.
    if (m_loadFailed || !hasItem() || m_ctx.RemovingFlag)
        return;
    // Only a name that differs, compared case and all, is written: a load that shows the
    // stored name writes nothing.
    m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = ? WHERE job = ? AND Node = ? "
                                         "AND (Name IS NULL OR Name <> ? COLLATE BINARY)"),
                          {m_name, workingJob(), itemNumber(), m_name});
}

void EditorFrame::cmbName_Change(const QString& text)
{
    // Set first because storeName writes m_name, not the text passed in.
    m_name = text;
    trap(m_ctx, m_windowName, QStringLiteral("cmbName_Change()"), [&] {
        // An item in the tree gets its caption and its row updated. A loaded item missing from the
        // tree is an error. With no item loaded, as when PopNames runs before the first load, only
        // the shown name changes.
        if (m_ctx.jobTree().contains(m_txtID)) {
            m_ctx.jobTree().setCaption(m_txtID, text);
            storeName();
        } else if (hasItem()) {
            throw RuntimeError(35601, QStringLiteral("Element not found"), programTitle());
        }
    });
    // Runs after the trap, whether or not the tree took the name, and before notify so that the
    // widget copies captions already brought up to date.
    nameChanged();
    // Captions that repeat the name (the room's) follow it at once.
    notify();
}

}  // namespace ombrelta::editors
