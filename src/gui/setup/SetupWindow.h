#pragma once

#include <array>
#include <functional>
#include <memory>

#include "setup/SetupEditor.h"
#include "shell/ItemEditor.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace ombrelta::gui {

class DrillDownPicker;
class NumericBox;

// frmSetup, the editor of the tree's "Setup" item: loaded hidden once at start-up and shown
// again with whatever the user left in it. Its six tabs hold the company data, the weather
// cities, the duct sizing options and schedules, the name lists, and the defaults and
// program options. The window only moves values between its controls and the setup core.
class SetupWindow : public ItemEditor {
    Q_OBJECT
public:
    SetupWindow(store::AppContext& ctx, EditorHost& host, QWidget* parent = nullptr);
    ~SetupWindow() override;

    // Nothing to save: the tabs write through their own buttons and boxes.
    void SaveNode() override {}

    setup::SetupEditor& core() { return m_core; }

    // The program ends: the company data and defaults shown and not saved are offered for
    // saving. False when the program must not end.
    bool QueryExit();

private:
    void Form_Load();
    QWidget* buildCompanyTab();
    QWidget* buildCityTab();
    QWidget* buildDuctTab();
    QWidget* buildNamesTab();
    QWidget* buildOtherDefaultsTab();
    QWidget* buildSystemDefaultsTab();

    // Runs a handler; an error it raises is logged under this window's name.
    void run(const QString& procedure, const std::function<void()>& fn);

    void vaBtn1_Click(int index);

    void showCompany();
    void showChecks();
    void showDefaults();
    void readDefaults();
    void showCities();
    void readCityNumbers();
    void showDuctBoxes();
    void showSchedule();
    void readSchedule();
    void showNames();

    setup::SetupEditor m_core;
    bool m_filling = false;

    QTabWidget* m_tabs = nullptr;
    std::array<QLineEdit*, 9> m_company{};
    std::array<QCheckBox*, setup::kSwitchCount> m_checks{};

    // Defaults - Other and Defaults - System.
    DrillDownPicker* m_shading = nullptr;
    NumericBox* m_shadeAmount = nullptr;
    std::array<QLineEdit*, 8> m_walls{};
    std::array<QRadioButton*, 2> m_measure{};
    QComboBox* m_designTime = nullptr;
    std::array<QRadioButton*, 2> m_loadMonth{};
    NumericBox* m_heating = nullptr;
    QCheckBox* m_shr = nullptr;
    QLabel* m_coolingLabel = nullptr;
    NumericBox* m_cooling = nullptr;
    NumericBox* m_baseBoard = nullptr;
    std::array<QRadioButton*, 3> m_blower{};
    QLabel* m_motorLabel = nullptr;
    NumericBox* m_motor = nullptr;
    QComboBox* m_motorUnits = nullptr;
    std::array<QRadioButton*, 4> m_gains{};

    // City Data.
    QComboBox* m_state = nullptr;
    QComboBox* m_city = nullptr;
    std::array<NumericBox*, 8> m_bin{};
    std::array<QRadioButton*, 3> m_range{};
    QButtonGroup* m_rangeGroup = nullptr;
    QLabel* m_mj8 = nullptr;

    // Duct Sizing.
    std::array<NumericBox*, 13> m_duct{};
    std::array<NumericBox*, 14> m_ds{};  // fpdsduct(0) to (13)
    QLineEdit* m_description = nullptr;
    QComboBox* m_shape = nullptr;
    QGroupBox* m_rectFrame = nullptr;
    QGroupBox* m_roundFrame = nullptr;
    std::array<QRadioButton*, 3> m_typeNumber{};

    // Names.
    std::array<QRadioButton*, 10> m_kinds{};
    QTableWidget* m_grid = nullptr;
    QLineEdit* m_name = nullptr;
};

}  // namespace ombrelta::gui
