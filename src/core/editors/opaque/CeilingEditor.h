#pragma once

#include "editors/PresetSet.h"
#include "editors/opaque/SurfaceEditor.h"

namespace ombrelta::editors::opaque {

// Gross area of a ceiling: the plan area, enlarged by the slope when rise and run are both
// given (a negative rise slopes the other way, same area).
double CeilingGrossArea(double width, double length, double rise, double run);
// The net area the ceiling's load is worked on, sq ft, unrounded (the load takes it to 2
// decimals): the plan area less the skylights' sq ft, never below 0, turned into the sloped
// area as the gross area is. The net area box shows it, as the wall editor's shows the net
// wall its load is worked on.
double CeilingNetArea(double width, double length, double rise, double run, double skylights);
// The construction's description from its ceilings row.
QString CeilingDescription(const QSqlRecord& row);

// frmCeiling: a ceiling's construction, plan size ("Ceiling Width" is stored in Length and
// "Ceiling Length" in Width), slope, partition frame and its two preset sets.
class CeilingEditor : public SurfaceEditor {
public:
    struct Inputs : SurfaceInputs {
        QString width;   // fpDS4(0) "Ceiling Width", stored in Length
        QString length;  // fpDS4(1) "Ceiling Length", stored in Width
        QString rise;    // fpDS4(2)
        QString run;     // fpDS4(3)
        QString gross;   // fpDS5(2)
        QString net;     // fpDS5(3)
        QString clgHtm;  // fpdsinput(2)
    };

    explicit CeilingEditor(store::AppContext& ctx);

    const Inputs& inputs() const { return m_in.shown; }
    const SurfaceInputs& surface() const override { return m_in.shown; }
    PresetSet& sizePresets() { return m_sizes; }
    PresetSet& slopePresets() { return m_slopes; }

    void dd_Selected(const QString& key) override;
    // 0 "Ceiling Width", 1 "Ceiling Length", 2 rise, 3 run.
    void fpDS4_Change(int index, const QString& text);
    // Index 2: the net area again (after a skylight changed, as the window repaints).
    void fpDS5_Change(int index);
    // 2 STD, 3 WTD.
    void fpDS3_Change(int index, const QString& text);
    // "Copy Dimensions from Room".
    void vaBtn_Click();
    // Size presets 0..9 and their toggle 11.
    void vaBtn2_Click(int index);
    // Rise/run presets 0..5 and their toggle 11.
    void vaBtn1_Click(int index);

protected:
    bool refusesLoad() const override { return m_ctx.RemovingFlag; }
    SurfaceInputs& shownSurface() override { return m_in.shown; }
    bool isComplete() const override;
    void stageInputs(const QSqlRecord& row, bool saved) override;
    void commitInputs() override { m_in.commit(); }
    void afterLoad(const QSqlRecord& row, bool saved) override;
    void missingRow() override;
    bool savesNow() override;
    void writeInputs(RowValues& values) override;
    // "Clg HTM": CoolLoadSens / netarea to 2 decimals, else the stored CLGHTM to 2 decimals.
    void showResults() override;

private:
    void areas(Inputs& in, int node) const;
    void saveAndCalc();
    void followLoad();

    Staged<Inputs> m_in;
    PresetSet m_sizes;
    PresetSet m_slopes;
};

}  // namespace ombrelta::editors::opaque
