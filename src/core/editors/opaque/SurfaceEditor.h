#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QSqlRecord>
#include <QString>

#include "editors/EditorFrame.h"
#include "editors/PresetSet.h"

namespace ombrelta::calc::elements {
class CommandScope;
}

namespace ombrelta::editors::opaque {

// The construction picker's state as the surface editors keep it: selection mode (DDIndex),
// the chosen row's key (Type; empty while the choice is incomplete) and the chosen levels
// joined by "|" (Construction).
struct PickerState {
    int mode = 0;
    QString key;
    QString path;
};

// The partition frame: the check box and the STD and WTD boxes. A saved surface that is no
// partition opens with both boxes empty, whatever the item shown before it held.
struct PartitionInputs {
    bool checked = false;
    QString std;
    QString wtd;
};

// What the three surface editors show alike.
struct SurfaceInputs {
    PickerState dd;
    QString lblType = QStringLiteral("Nothing selected.");
    QString uValue;   // fpdsinput(0) "Htg U-Value"
    QString clgMult;  // fpdsinput(1), the lookup's cooling multiplier
    PartitionInputs part;
};

// The refusal of an emptied partition box ("STD" or "WTD").
QString EmptyDifferenceMessage(const QString& box);

// A number as the boxes show it: plain decimals, up to 15 significant digits.
QString BoxText(double value);
// A stored value as box text: empty for Null or an empty text.
QString StoredBoxText(const QVariant& value);

// The wall, ceiling and floor editors: the frame with a construction picker, the partition
// frame, the lookup and recalculation of the element, and the completeness colour.
class SurfaceEditor : public EditorFrame {
public:
    SurfaceEditor(store::AppContext& ctx, QString windowName);
    ~SurfaceEditor() override;

    // CheckValid's answer for the current item boxes: light red while false.
    std::function<void(bool complete)> showComplete;

    virtual const SurfaceInputs& surface() const = 0;
    bool complete() const { return m_complete; }

    // The user's choice in the picker: its state, then the kind's selection handling. A choice
    // the kind refuses leaves the picker and the item as they were.
    void pickerChanged(const PickerState& state);
    // The selection handling (dd_Selected) with the key given.
    virtual void dd_Selected(const QString& key) = 0;
    // The partition check box (chkPart_Click): checking fills STD and WTD with the item's own
    // design differences, clearing gives "0" and "0"; either way the item is saved (the pair,
    // or -999 twice), looked up and recalculated at once.
    void chkPart_Click(bool checked);
    // Colours the current item boxes by the kind's completeness rule.
    void CheckValid();
    // The edit-grid box a preset press asked the focus for ("fpDS1(2)"); empty for none. Read once.
    QString takeFocusRequest() { return std::exchange(m_focus, QString()); }

    // A box of a preset grid committed (second: the run box of a rise/run row): refused, told,
    // as the dimension box its button fills refuses it (never negative, no size beyond the
    // set's largest), the box then showing what the set holds; true when the set takes it.
    bool presetBoxChanged(PresetSet& set, int index, bool second, const QString& text);

protected:
    virtual SurfaceInputs& shownSurface() = 0;
    virtual bool isComplete() const = 0;
    // True when the kind refuses a construction chosen in the picker (it has told why).
    virtual bool refusedChoice(const PickerState& state)
    {
        (void)state;
        return false;
    }

    bool quiet() const { return m_ctx.LoadingFlag || m_ctx.EditorBusyFlag; }
    // A wall's (length, height) or ceiling's (width, length) sizes in feet that its openings
    // would outgrow (OpeningsFitRefusal): true, told and counted. Filling the editor is not
    // judged.
    bool refusedUnderOpenings(double first, double second);
    // A partition's STD (index 2) or WTD (index 3) emptied while the box is checked: refused,
    // told naming the box, true. The loads through a partition are worked out from both
    // differences, and an empty box is no difference (it would pass for 0).
    bool refusedEmptyDifference(int index, const QString& text);
    // Reruns the selection handling with the picker's current key.
    void reselect() { dd_Selected(shownSurface().dd.key); }

    // The partition step of a load: a row is a partition by the calculation's own rule, so a
    // row with one marker or a Null marker opens cleared (and its next save writes -999 twice).
    static void StagePartition(const QSqlRecord& row, PartitionInputs& part);
    // The pair SaveNode writes.
    void writePartition(RowValues& values) const;

    // The element's multipliers looked up again; they are read back from the row.
    struct Lookup {
        double U = 0;
        double HTM = 0;
        bool slab = false;
        bool htdOffCharts = false;
    };
    Lookup lookUp();
    // One command for the lookups and calculations of a handler: their messages show once.
    std::unique_ptr<calc::elements::CommandScope> command();
    // CalcElementLoad of the item, then the kind's result boxes.
    void calcElement();
    // The kind's result boxes after a calculation, from the item's row.
    virtual void showResults() {}
    // CoolLoadSens / netarea of the stored row rounded half up, when both are above 0.
    std::optional<double> coolingPerArea(int decimals);
    // The reference row of the chosen construction; none when missing.
    std::optional<QSqlRecord> referenceRow(const QString& table, const QString& key) const;

    // A press of a preset button or of its set's toggle (toggleIndex): the value is applied
    // through `apply`, which sets the target box as typing would; in the open grid the focus
    // is asked for the button's box (gridBox followed by "(index)").
    void pressPreset(PresetSet& set, int index, int toggleIndex, const QString& gridBox, bool useCaption,
                     const std::function<void(const PresetSet::Press&)>& apply);
    // "Copy Dimensions from Room": the room's width into the first box, then its length into
    // the second, each through the box's change handling. Nothing without the rows.
    void copyRoomSize(const std::function<void(const QString&)>& first, const std::function<void(const QString&)>& second);

    QString m_focus;

private:
    bool m_complete = false;
};

// A room's plan size for the copy buttons: the Width and Length of the item's parent row.
struct RoomSize {
    double width = 0;
    double length = 0;
};
std::optional<RoomSize> ParentRoomSize(store::AppContext& ctx, int node);

}  // namespace ombrelta::editors::opaque
