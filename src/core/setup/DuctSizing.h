#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QSqlRecord>
#include <QString>

#include "store/AppContext.h"

namespace ombrelta::setup {

// One duct option and the box of the Duct Sizing tab that shows it: a velocity or CFM box
// fpDuct(index), or a schedule box fpdsduct(index), 10 to 13.
struct DuctOptionBox {
    const char* key;
    bool schedule;
    int index;
};
// In the order the tab is filled.
const std::vector<DuctOptionBox>& DuctOptionBoxes();
// The DuctSettings entry of a duct option key; -1 for another key.
int DuctSettingsEntry(const QString& key);

// The texts of the tab's option boxes.
struct DuctBoxes {
    std::array<QString, 13> fpDuct;
    std::array<QString, 4> schedule;  // fpdsduct(10) to (13)
    QString& box(const DuctOptionBox& b)
    {
        return b.schedule ? schedule[static_cast<std::size_t>(b.index - 10)] : fpDuct[static_cast<std::size_t>(b.index)];
    }
};

// Puts the value1 of every duct option row there is into its box; a key without a row leaves
// its box as it was. Adds no row and leaves DuctSettings alone.
void LoadDuctSettings(const store::AppContext& ctx, DuctBoxes& boxes);

// A schedule number in the one form every look-up and every write uses: a whole number
// without decimals ("7", never "7.0"); any other text as it stands.
QString ScheduleNumberText(const QString& text);

// The name of a velocity or CFM box as the tab shows it: "Target Velocity (Supply Side,
// Runouts)", "CFM per Runout".
QString DuctBoxName(const DuctOptionBox& box);

// What a velocity or CFM per Runout text gives the duct sizing: a number above 0, which it
// divides by or holds the duct's air speed to; nothing for an empty text, one that is no
// number, 0 or a negative number.
std::optional<double> DuctFigure(const QString& text);

// Why a velocity or CFM box may not take `text`: no number above 0 (see DuctFigure), a Min.
// Velocity above the Max. Velocity stored for the same ducts (supply or return, main or
// room), or a Max. Velocity below their Min. Velocity; empty when it may.
QString DuctOptionRefusal(const store::AppContext& ctx, const DuctOptionBox& box, const QString& text);

// An option box the user changed: the key's first row gets the text (added when missing) and
// so does its DuctSettings entry. Schedule boxes store the number's whole-number form. A text
// DuctOptionRefusal refuses is written nowhere: its refusal is returned, empty when written.
QString WriteDuctOption(store::AppContext& ctx, const DuctOptionBox& box, const QString& text);

// Why a schedule of that shape with those sizes (fpdsduct(1) to (9), in inches; [0] unused)
// could size no duct, as the message that refuses it; nothing when it can. Every size of the
// shape is a number above 0 and no start exceeds its maximum, so the increment steps from
// the start towards the maximum. Rectangular heights and widths are whole inches, since the
// sizing steps them in whole inches: a start of 8.4 lies below every whole height it tries
// and an increment of 0.4 is rounded away.
std::optional<QString> ScheduleFault(bool round, const std::array<QString, 10>& sizes);

// The schedule editor of the Duct Sizing tab as plain values.
class DuctScheduleEditor {
public:
    // Nothing shown yet is nothing edited.
    explicit DuctScheduleEditor(store::AppContext& ctx) : m_ctx(ctx) { markShown(); }

    QString number;                         // fpdsduct(0) "Schedule#"
    QString description;                    // txtduct(0)
    // "No Current Record" shows over the empty description box while the number names no
    // schedule: a notice, never the box's text, so nothing of it is typed into or saved.
    bool noRecord = false;
    QString shape = QStringLiteral("Rect.");  // cmbduct(8), editable
    std::array<QString, 10> sizes;          // fpdsduct(1) to (9); [0] unused
    int typeOption = 0;                     // optnum: 0 even, 1 odd, 2 all
    bool roundShown = false;                // the round frame; the rectangular one otherwise

    // fpdsduct_Change(0): the typed number's schedule, or "No Current Record". Over edits not
    // saved, asked first (mayLeave); kept, the number goes back to the schedule edited.
    void numberChanged(const QString& text);
    // The schedule named by a schedule box: shown with its number in "Schedule#", or
    // "No Current Record" with "Use All numbers" and the number box as it was. Over edits
    // not saved, asked first (mayLeave); kept, the editor shows them still.
    void RefreshDuctScreen(const QString& scheduleNumber);
    // Whether the description, shape, sizes or number choice differ from the schedule as it
    // was last shown or saved.
    bool edited() const;
    // Before another schedule is shown over edits not saved: "The duct schedule N has changes
    // that are not saved. Do you want to save them?" Yes saves them as Add/Update does, No
    // lets them go, Cancel keeps them. False when the editor must keep them (Cancel, or a
    // save refused); true at once without edits.
    bool mayLeave();
    // cmbduct_Click(8): a shape picked from the list.
    void shapePicked();
    // vaBtn1(11) and vaBtn1(12). Add/Update refuses, with a message and nothing written, a
    // schedule that could size no duct: see ScheduleFault; false when refused.
    bool AddUpdate();
    void Delete();

    // fpDuct_Change and fpdsduct_Change(10 to 13): the option written, and a schedule box
    // shows its schedule. A velocity DuctOptionRefusal refuses is told and nothing is
    // written: false then, and the box shows again what the option holds.
    bool optionChanged(const DuctOptionBox& box, const QString& text);

private:
    void showRow(const QSqlRecord& row, bool fillNumber);
    void showMissing(int option);
    // What the editor shows now is what the schedule holds: edits start from here.
    void markShown();

    // The editor as last shown or saved.
    struct Shown {
        QString number;
        QString description;
        QString shape;
        std::array<QString, 10> sizes;
        int typeOption = 0;
    };
    Shown m_shown;

    store::AppContext& m_ctx;
};

}  // namespace ombrelta::setup
