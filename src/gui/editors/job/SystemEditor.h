#pragma once

#include <array>

#include "core/editors/job/SystemEditor.h"
#include "editors/FrameEditor.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace ombrelta::gui {

class DrillDownPicker;
class NumericBox;

// frmSystem: two tabs, "System Parameters" and "Misc System Loads" (humidification and the
// hot-water piping runs) over the core system editor.
class SystemEditor : public FrameEditor {
    Q_OBJECT
public:
    SystemEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent = nullptr);

    editors::job::SystemEditor& core() { return static_cast<editors::job::SystemEditor&>(m_core); }

    // The Reports command settles every system's air-volume type: the editor shows its row
    // as it now stands, so that it writes back what the reports print.
    void RolledUp() override;

protected:
    void refreshInputs() override;

private:
    QWidget* parametersTab();
    QWidget* loadsTab();
    NumericBox* numericBox(const QString& name, int index);
    QRadioButton* option(const QString& name, int index, const QString& caption, QWidget* parent,
                         const std::function<void(int)>& handler);

    QComboBox* m_designHour = nullptr;
    std::array<QRadioButton*, 2> m_loadMonth{};
    std::array<QRadioButton*, 2> m_sysType{};
    std::array<QRadioButton*, 4> m_scenario{};
    std::array<QRadioButton*, 3> m_blower{};
    std::array<NumericBox*, 5> m_cD1{};
    QCheckBox* m_check1 = nullptr;
    QLabel* m_clgLabel = nullptr;
    QLabel* m_ratingLabel = nullptr;
    QComboBox* m_units = nullptr;
    QCheckBox* m_chkhum = nullptr;
    NumericBox* m_rh = nullptr;
    DrillDownPicker* m_dd2 = nullptr;
    std::array<NumericBox*, 3> m_fpDS3{};
    QLineEdit* m_runLoss = nullptr;
    QLineEdit* m_pipeTotal = nullptr;
    QTableWidget* m_pipes = nullptr;
};

}  // namespace ombrelta::gui
