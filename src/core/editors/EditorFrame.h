#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "store/AppContext.h"

namespace ombrelta::editors {

// The caption of the box or grid column whose entry a window is handing to its editor, in
// the window's words, for as long as the scope lives; empty otherwise. A refusal names the
// input it refuses by it.
class EntryCaption {
public:
    explicit EntryCaption(const QString& caption);
    ~EntryCaption();
    EntryCaption(const EntryCaption&) = delete;
    EntryCaption& operator=(const EntryCaption&) = delete;
    static const QString& current();

private:
    QString m_outer;
};
// A message about the entry being judged, headed by its caption where a window gave one.
QString NamedEntryMessage(const QString& message);

// Sizes, lengths, heights, perimeters, areas and counts are never negative: a text that starts
// with a minus sign or reads below 0 is one.
bool IsNegativeEntry(const QString& text);
// The refusal of a negative entry: it names the input ("Motor Rating cannot be negative.
// Please enter 0 or more.") where a window gave its caption.
QString NegativeEntryMessage(const QString& caption = EntryCaption::current());
// Tells NegativeEntryMessage (exclamation icon) when the user gave such a value; true when it
// is refused. What code fills in while LoadingFlag or EditorBusyFlag is set passes.
bool RefuseNegative(store::AppContext& ctx, const QString& text);
bool RefuseNegative(store::AppContext& ctx, double value);

// What a rating the user types may be (a U-value, an R-value, a solar heat gain or shading
// coefficient, a share, an angle): from `least` to `most`, `most` open when not given. A U-value
// may be 0 (nothing passes); an R-value may not, its U-value being 1 / R.
struct RatingRange {
    double least = 0;
    bool leastIncluded = true;
    std::optional<double> most;
    QString unit;  // after the bounds in the message (" degrees"), when they have one
};
// The ranges of the kinds: 0 or more (a U-value, an air leakage), from 0 to a most (an SHGC to
// 1, a share to 100 %), above 0 (an R-value).
RatingRange FromZero();
RatingRange FromZeroTo(double most, const QString& unit = QString());
RatingRange AboveZero();
// The message that refuses `value` for the input called `subject` in the message ("The NFRC
// U-Value"); empty when the value lies in the range.
QString RatingRefusal(const QString& subject, double value, const RatingRange& range);
// The ratings of an NFRC label that a rated window or skylight carries.
enum class NfrcRating { UValue, Shgc, Q15 };
// The rating as the messages name it ("The NFRC U-Value").
QString NfrcSubject(NfrcRating rating);
// What the rating may be. A U-value or an SHGC of 0 is no rating at all (the job check lists the
// item as lacking it, and it would lose or gain nothing): each lies above 0, the SHGC at most 1.
// The Q15, an air leakage, may be 0.
RatingRange NfrcRange(NfrcRating rating);
// Tells RatingRefusal (exclamation icon) for a rating the user gave; true when it is refused.
// An empty box passes, and so does what code fills in while LoadingFlag or EditorBusyFlag is set.
bool RefuseRating(store::AppContext& ctx, const QString& subject, const QString& text, const RatingRange& range);

// A box's text as it is stored where an empty box means the figure was not given: Null for
// blanks alone (no number, so that the box opens empty again and the job check lists it as
// missing where it counts), else the number Val reads. The loads read Null as they read 0.
QVariant BoxNumber(const QString& text);

// No building has a length, width or height beyond this many feet: a whole campus is smaller,
// and within it every area, volume and load the calculations form stays far inside the
// digits they round in.
inline constexpr double kLargestSizeFeet = 10000;
const QString& BeyondBuildingMessage();
// Tells BeyondBuildingMessage (exclamation icon), headed by the caption of the box being judged
// (NamedEntryMessage), when the user gave a size (in feet) beyond kLargestSizeFeet; true when it
// is refused. What code fills in while LoadingFlag or EditorBusyFlag is set passes.
bool RefuseBeyondBuilding(store::AppContext& ctx, double feet);
// A slab's exposed perimeter can run all round the largest room: 2 x (10,000 + 10,000) ft.
inline constexpr double kLargestPerimeterFeet = 4 * kLargestSizeFeet;
const QString& BeyondPerimeterMessage();
// As RefuseBeyondBuilding, for a perimeter (in feet) beyond kLargestPerimeterFeet.
bool RefuseBeyondPerimeter(store::AppContext& ctx, double feet);

// How an editor is split. Every editor window comes in two halves at the same path on both
// sides (src/core/editors/job/ZoneEditor.* and src/gui/editors/job/ZoneEditor.*; the window
// includes its core half as "core/editors/job/ZoneEditor.h"):
//  - the core half (this class and its kinds) holds every input the window shows as a plain
//    value and runs every handler: LoadNode, SaveNode, PopNames, each change reaction with its
//    saves, lookups, recalculations and messages (through ctx.ui()). A test drives it without
//    a window.
//  - the widget half only copies those values into its controls (after every handler, through
//    `changed`) and forwards each user edit to the matching handler. It computes nothing and
//    reads no row.
// Handlers that change several inputs at once (a reset unit, a cleared box) change the values
// here; the widget follows when `changed` fires.
//
// A kind of item editor (see job/RoomEditor.* and job/SystemEditor.*):
//  - derives from EditorFrame, keeps its inputs in one struct held in Staged<Inputs>;
//  - stageInputs() reads the row into the staging copy (m_in.begin() first; raise on a row it
//    cannot read), commitInputs() makes it the shown copy, afterLoad() runs what follows the
//    filling (its flags, its closing save or recalculation), writeInputs() adds its columns;
//  - a handler that must not run while the editor loads or is busy tests EditorBusyFlag or
//    LoadingFlag itself; a flag the kind sets is set through store::FlagGuard;
//  - its window derives from gui/editors/FrameEditor, builds its controls with the kind's
//    object names (cmbName, fpDS1, ...), connects user-only signals to the handlers and
//    copies the values back in refreshInputs(); MakeEditor (gui/shell/ItemEditor.cpp) makes
//    it by window name.
class EditorCore {
public:
    EditorCore(store::AppContext& ctx, QString windowName) : m_ctx(ctx), m_windowName(std::move(windowName)) {}
    virtual ~EditorCore() = default;
    EditorCore(const EditorCore&) = delete;
    EditorCore& operator=(const EditorCore&) = delete;

    const QString& windowName() const { return m_windowName; }

    // The widget copies the values back into its controls.
    std::function<void()> changed;
    // How many entries the editor has refused so far: a widget that leaves the box being typed
    // in alone when it copies values back puts the kept value there after a refusal.
    int refusals() const { return m_refusals; }
    // frmOmbrCheck.Generate, which the named editors run after every save, with the key of the
    // item the save wrote (empty when it wrote nothing, while a subtree is being removed).
    std::function<void(const QString& written)> rebuildChecker;

protected:
    void notify()
    {
        if (changed)
            changed();
    }
    void checkJob(const QString& written)
    {
        if (rebuildChecker)
            rebuildChecker(written);
    }
    // A size, length, height, perimeter, area or count the user gave below 0 (a minus sign
    // typed, or a calculator's result): RefuseNegative, counted as refused. True when refused;
    // the caller keeps what it showed.
    bool refusedNegative(const QString& text) { return counted(RefuseNegative(m_ctx, text)); }
    bool refusedNegative(double value) { return counted(RefuseNegative(m_ctx, value)); }
    // A length, width or height (in feet) beyond any building: RefuseBeyondBuilding, counted
    // as refused.
    bool refusedBeyondBuilding(double feet) { return counted(RefuseBeyondBuilding(m_ctx, feet)); }
    bool refusedBeyondPerimeter(double feet) { return counted(RefuseBeyondPerimeter(m_ctx, feet)); }
    // A rating the user gave outside what its kind can be: RefuseRating, counted as refused.
    bool refusedRating(const QString& subject, const QString& text, const RatingRange& range)
    {
        return counted(RefuseRating(m_ctx, subject, text, range));
    }
    // Tells a refused entry with the exclamation icon (or the one given) and counts it.
    void refuse(const QString& message);
    void refuse(const QString& message, store::MsgIcon icon);

    store::AppContext& m_ctx;
    QString m_windowName;

private:
    bool counted(bool refused)
    {
        m_refusals += refused ? 1 : 0;
        return refused;
    }

    int m_refusals = 0;
};


// A number as the editors' boxes and grids show it: plain decimals, up to 15 significant
// digits (100, 72.5, -40).
QString NumberText(double value);
// A looked-up number as an editor holds it for its next save: every digit the row holds (the
// shortest text that reads back as the same double), so that the save writes back what the
// lookup stored and the item holds what a copy of it, looked up afresh, does. Its box shows it
// through ShownNumber or ResultText.
QString StoredNumberText(double value);
// A computed result (a cooling or heating HTM) as its box shows it: rounded half up to the
// decimals of its kind, two where the kind names none.
QString ResultText(double value, int decimals = 2);
// A worked-out number as a display box shows it (areas, volumes, U-values, HTMs, flows):
// rounded to ten significant digits, trailing zeros dropped. A double carries fifteen or
// sixteen, and a difference of typed or imported sizes keeps the noise of binary fractions
// in the last of them, the more so the more leading digits cancel (43.6836 - 43.1552 is
// 0.528399999999998 to fifteen). Ten leave five digits for such cancelling and still hold
// every digit of the sizes and areas a person types (0.5284, 75.125, 87.125).
// Only the text shown is rounded; what the editor holds and stores keeps every digit.
QString ShownNumber(double value);
// A box text as a display box shows it: a number that ten significant digits do not hold
// as ShownNumber gives it; any other text as it stands ("12.0", "116", empty, a word).
QString ShownText(const QString& text);
// The multipliers an element's loads are taken with, as its "Htg HTM" and "Clg HTM" boxes show
// them from the moment its construction is chosen: each to `decimals`, or to as many more as it
// takes for the multiplier times the element's area to give its load to whole Btuh; where no
// multiplier does (a window partly shaded by its overhang), the load per unit of area. Cooling
// is empty without a positive load once the element has an area, and without a positive
// multiplier before; both are empty without the element calculation installed.
struct ElementHtmTexts {
    QString heating;
    QString cooling;
};
ElementHtmTexts ElementHtms(store::AppContext& ctx, int node, int decimals);
// A stored value as a box shows it: Null empty, text as it stands, numbers by NumberText.
QString StoredText(const QVariant& value);

// Columns to write into one row, in the order they are written.
using RowValues = QList<QPair<QString, QVariant>>;

// Edits the working Nodes row of the item, or adds it when it is missing, with the values in
// their order. Column names come from the program, values are bound.
void WriteNodeRow(store::AppContext& ctx, int node, const RowValues& values);
// The working Nodes row of the item; none when it is missing.
std::optional<QSqlRecord> ReadNodeRow(store::AppContext& ctx, int node);

// The frame of the item editors of named kinds: the item key box txtID ("Text1" until a load
// finds a row), the name box and its list, LoadNode and SaveNode on the item's Nodes row with
// the frame columns (job, Node, Parent, Tag, Name, unsaved) and the error trap.
//
// Loading is staged: a kind reads the row into a staging copy of its inputs, and only when
// the whole read succeeded do the key, the name and the inputs change together. A load that
// fails shows the previous item unchanged and blocks every save until a load succeeds, so no
// row ever receives another item's inputs.
class EditorFrame : public EditorCore {
public:
    EditorFrame(store::AppContext& ctx, QString windowName);

    // The tree key of the item shown; "Text1" before the first load that found a row.
    const QString& txtID() const { return m_txtID; }
    bool hasItem() const { return m_txtID != QLatin1String("Text1"); }
    // The name box's text and list.
    const QString& cmbName() const { return m_name; }
    const QStringList& nameList() const { return m_names; }
    // True from a failed load until a load succeeds: SaveNode writes nothing meanwhile.
    bool saveBlocked() const { return m_loadFailed; }

    // Shows the item whose tree key is key ("n" + Node). A missing row changes nothing.
    void LoadNode(const QString& key);
    // Writes the item shown into its row (edited or added), then rebuilds the job checker.
    void SaveNode();
    // Refills the name list from the kind's names table in roworder, keeping the name shown
    // unless it is empty.
    void PopNames();
    // The name box changed: the tree item takes the name, and so does the item's row at once,
    // so that a name the tree shows survives the program's end as every other entry does.
    void cmbName_Change(const QString& text);
    void cmbName_Click(const QString& text) { cmbName_Change(text); }
    // The name box was left (or Return pressed in it). An emptied name takes the kind's first
    // listed name (nameLeftEmpty). The job checker titles its lines with the tree's captions,
    // and a rename runs no save: an open checker follows it here, as it follows the save of any
    // other input.
    void cmbName_LostFocus();

protected:
    // A name box left empty names the item with the kind's first listed name, as an item
    // stored without a name opens: the box, the tree and the row then say the same whichever
    // way the box is left. With an empty list the name stays empty.
    void nameLeftEmpty();
    // What the kinds add to the frame.
    // True while a kind's LoadNode must read and change nothing at all.
    virtual bool refusesLoad() const { return false; }
    // LoadNode and SaveNode trap their errors under the window's name (not the system's save).
    virtual bool savesTrapped() const { return true; }
    // Reads the kind's inputs from its row into the staging copy; raises on a bad row. saved
    // is false while the row is a new item's (unsaved), whose inputs take the kind's defaults.
    virtual void stageInputs(const QSqlRecord& row, bool saved)
    {
        (void)row;
        (void)saved;
    }
    // The staging copy becomes what the editor shows.
    virtual void commitInputs() {}
    // Steps after the inputs are shown (a kind's closing save, its required entry).
    virtual void afterLoad(const QSqlRecord& row, bool saved)
    {
        (void)row;
        (void)saved;
    }
    // The load found no row for the key: the editor keeps its item.
    virtual void missingRow() {}
    // False when this save must neither write nor rebuild the job checker (a kind's own
    // conditions, tested before anything else of the save).
    virtual bool savesNow() { return true; }
    // The kind's own columns, after the frame's.
    virtual void writeInputs(RowValues& values) { (void)values; }
    // The write of SaveNode; a kind that writes more than the row wraps it in one transaction.
    virtual void saveItem() { writeRow(); }
    // The name changed: captions that repeat it.
    virtual void nameChanged() {}

    int itemNumber() const;
    // Saves without the trap and without the checker: the kind's own save steps may wrap it.
    void writeRow();

private:
    void loadRow(const QString& key);
    // Writes the name shown into the item's row when it differs from the stored one.
    void storeName();
    // The item to its place by its caption where its siblings stand by caption.
    void placeItem();

    QString m_txtID = QStringLiteral("Text1");
    QString m_name;
    QStringList m_names;
    bool m_loadFailed = false;
};

// A copy of an editor's inputs that a load fills before it shows them.
template <typename Inputs>
struct Staged {
    Inputs shown;
    Inputs staging;
    void begin() { staging = shown; }
    void commit() { shown = staging; }
};

}  // namespace ombrelta::editors
