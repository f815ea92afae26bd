#pragma once

#include <QString>
#include <QStringList>

#include "editors/openings/OpeningEditor.h"

namespace ombrelta::editors::openings {

// The sun screen picker's sixteen coefficients, row by row (angles 10, 20, 30, 40-50; screens
// black 23 slats, light 23, dark 17, light 17), as their buttons show them.
const QStringList& SunScreenCoefficients();
// What a picker button puts into the "Sun Screen" box: "1" for "No Sun Screen".
QString SunScreenValue(const QString& caption);

// frmWindow: a window's construction (table windows, or its NFRC ratings), interior shading,
// sun screen, size and overhang. Every change of those saves the row and recalculates the
// window and its wall.
class WindowEditor : public OpeningEditor {
public:
    struct Inputs {
        bool nfrc = false;          // chkNFRC
        int ddIndex = 0;            // dd.ddindex
        QString typeKey;            // dd.selectedkey
        QString construction;       // dd.selpath
        QString shadeKey;           // dd2.selectedkey
        QString shadePath;          // dd2.selpath
        QString shade;              // cdShade "% Shaded (ex. 50)"
        bool shadeEnabled = true;   // the shaded share applies (the shade is not "None")
        QString lblType;
        QString htgU;               // fpdsinput(0)
        QString clgHtm;             // fpdsinput(1)
        QString nfrcU;              // fpdsinput(3)
        QString shgc;               // fpdsinput(4)
        QString htgHtm;             // fpdsinput(5)
        QString q15;                // fpdsinput(6)
        QString width;              // fpDS3(0)
        QString height;             // fpDS3(1)
        QString overWidth;          // fpDS3(2)
        QString overDistance;       // fpDS3(3)
        QString diagramHeight;      // fpDS3(4)
        QString sunScreen = QStringLiteral("1");  // fpDS3(5)
        int weight = 1;             // OptConst: 0 light, 1 medium, 2 heavy
    };

    static const QString& SunScreenMessage();
    static const QString& SunScreenAboveOneMessage();
    // The construction picker's levels in each state.
    static QString ConstructionLevels(bool nfrc);
    // The construction picker's width: with NFRC it ends before the "NFRC U-Value" label, as far
    // from the label as the label is from the editor's right edge; otherwise it reaches the edge.
    static int PickerWidth(bool nfrc, int editorWidth, int pickerLeft, int labelWidth, int labelRight);

    explicit WindowEditor(store::AppContext& ctx);

    const Inputs& inputs() const { return m_in.shown; }
    // "Htg U-Value" as its box shows it: every digit of the U-value the heating load is taken
    // with, as the reports print it.
    QString htgUShown() const;
    bool presetApplying() const { return m_presetApplying; }
    OpeningPresets& overhangPresets() { return m_overPresets; }

    // Set-up: preset captions, the shading defaults of the defaults row.
    void Form_Load();
    bool CheckValid();

    // The selection step with the construction picker's report.
    void dd_Selected(const QString& key, const QString& selPath, int ddIndex);
    // The same with the choice shown.
    void selectionStep() { dd_Selected(m_in.shown.typeKey, m_in.shown.construction, m_in.shown.ddIndex); }
    void dd2_Selected(const QString& key, const QString& selPath);
    void chkNFRC_Click(bool checked);
    void cdShade_Change(const QString& text);
    void fpDS3_Change(int index, const QString& text);
    void fpdsinput_Change(int index, const QString& text);
    void OptConst_Click(int index);
    void vaBtn1_Click(int index) { applyPreset(m_sizePresets, 0, index); }
    void vaBtn2_Click(int index) { applyPreset(m_overPresets, 2, index); }

    // The type line of a windows row for the levels and path chosen.
    static QString TypeLine(const QSqlRecord& reference, const QString& levels, const QString& selPath);

protected:
    void stageInputs(const QSqlRecord& row, bool saved) override;
    void commitInputs() override { m_in.commit(); }
    void afterLoad(const QSqlRecord& row, bool saved) override;
    void writeInputs(RowValues& values) override;
    void saveItem() override;
    // "Clg HTM" and "Htg HTM" from the row after every calculation of a complete selection.
    void showResults() override;

private:
    // The construction or the shading choice lacks a level: there are no results to show.
    bool selectionIncomplete() const;
    void applyPreset(OpeningPresets& set, int firstBox, int index);
    QString shadeKeyOf(const QString& path) const;
    void checkSunScreen();

    Staged<Inputs> m_in;
    OpeningPresets m_overPresets;
    bool m_presetApplying = false;
};

}  // namespace ombrelta::editors::openings
