#pragma once

#include <array>
#include <functional>

#include <QDialog>
#include <QWidget>

#include "editors/airflow/DuctFrame.h"
#include "store/AppContext.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

namespace ombrelta::gui {

class DrillDownPicker;
class NumericBox;

// The duct frame of the infiltration, ventilation and duct editor: eight run tabs (SA1, RA1,
// SA2, RA2, SA3, RA3, SA4, RA4), the two percentage totals and Preview. Controls carry the
// object names of the editor's control arrays (DuctDD(1), Combo1(3), fpDuct(0), fpdsinput(6),
// chkDuctConf(0), lblDuctType(0), vaBtn1(3) ...). Every value lives in the core frame; the
// widget copies it into its controls with their signals blocked and hands each user edit to
// the core, which recalculates once.
//
// The editor that holds the frame calls LoadNode from its own LoadNode with the key of the
// system's infiltration item and SaveNode from its own SaveNode; SaveNode's errors reach that
// caller's trap. After each of its buttons' own action the frame raises buttonClicked(index),
// on which the editor runs its infiltration and ventilation recalculation.
class frameDuct : public QWidget {
    Q_OBJECT
public:
    explicit frameDuct(store::AppContext& ctx, QWidget* parent = nullptr);

    void LoadNode(const QString& infKey);
    void SaveNode();

    airflow::ducts::DuctFrame& core() { return m_core; }
    // Copies every value of the core into the controls.
    void refresh();
    // A roll-up of the main window's has run: the runs show its loads.
    void RolledUp();

    // What Preview saves first: the holding editor's whole SaveNode (which calls this frame's
    // SaveNode); without one, the frame's own.
    void setEditorSave(std::function<void()> save) { m_editorSave = std::move(save); }

    // Opens the duct surface area estimator over SA1 and RA1 (the Estimate button of SA1).
    void Estimate();

signals:
    void buttonClicked(int index);

private:
    struct RunControls {
        DrillDownPicker* picker = nullptr;
        QComboBox* space = nullptr;
        QComboBox* insulation = nullptr;
        QComboBox* leakage = nullptr;
        NumericBox* surface = nullptr;
        NumericBox* percent = nullptr;
        QCheckBox* check = nullptr;
        QFrame* percentFrame = nullptr;
        QLabel* type = nullptr;
        QPushButton* estimate = nullptr;
        std::vector<QWidget*> inputs;     // labels and controls of the input group
        std::vector<QWidget*> heatRow;
        std::vector<QWidget*> coolRow;
        std::vector<QWidget*> latentRow;
        // heating load, sensible load, heating factor, cooling factor, heating duct load,
        // sensible duct load, latent duct load (return runs)
        std::array<NumericBox*, 7> results{};
    };

    QWidget* buildRun(int run);
    void connectRun(int run);
    void userPercent(int run, airflow::ducts::RunBox box);

    store::AppContext& m_ctx;
    airflow::ducts::DuctFrame m_core;
    QTabWidget* m_tabs;
    std::array<RunControls, airflow::ducts::kRunCount> m_runs;
    NumericBox* m_supplyTotal;
    NumericBox* m_returnTotal;
    QPushButton* m_preview;
    std::function<void()> m_editorSave;
};

// The duct surface area estimator (frmDuctEst): supply and return duct surface areas from a
// floor area and the number of returns; Return writes them into SA1 and RA1.
class frmDuctEst : public QDialog {
    Q_OBJECT
public:
    frmDuctEst(store::AppContext& ctx, airflow::ducts::DuctFrame& frame, QWidget* parent = nullptr);

    NumericBox* box(int index) const { return m_cD[static_cast<std::size_t>(index)]; }

    // The Return button.
    void vaBtn1_Click();

private:
    // A floor area or count typed into box `index`; a negative one is refused naming the box,
    // which goes back to what it held.
    void cD_Change(int index);
    void showResults();

    store::AppContext& m_ctx;
    airflow::ducts::DuctFrame& m_frame;
    std::array<NumericBox*, 5> m_cD{};
    std::array<QString, 5> m_held{};
};

}  // namespace ombrelta::gui
