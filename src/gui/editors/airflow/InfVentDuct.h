#pragma once

#include <array>

#include <QString>

#include "editors/airflow/InfVentDuctEditor.h"
#include "shell/ItemEditor.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace ombrelta::gui {

class NumericBox;
class frameDuct;

// frmInfVentDuct: the one editor of a system's infiltration, ventilation and duct items. It
// copies values between its controls and the editor core and forwards every edit to the
// core's handler; the main window shows one of its three frames. The duct frame is the
// duct-run editor, loaded after the infiltration part and saved with it in one transaction.
class InfVentDuct : public ItemEditor {
    Q_OBJECT
public:
    InfVentDuct(store::AppContext& ctx, EditorHost& host, QWidget* parent = nullptr);

    void LoadNode(const QString& key) override;
    void SaveNode() override;
    void RolledUp() override;
    // The current item loads are never shown as incomplete for these items.
    void CheckValid();

    airflow::infiltration::InfVentDuctEditor& core() { return m_core; }
    frameDuct& ductFrame() { return *m_duct; }

    // Copies every value the core holds into the controls.
    void showValues();

private:
    void build();
    QGroupBox* buildInfiltration();
    QGroupBox* buildVentilation();
    NumericBox* numeric(const QString& name, int index);
    QLineEdit* display(int index);
    void updateFrames();
    void fillTree(QTreeWidget* tree, const airflow::infiltration::LeakageGrid& grid);
    void gridPressed(QTreeWidget* tree, QTreeWidgetItem* item, int column);
    void gridEdited(QTreeWidget* tree, QTreeWidgetItem* item, int column);
    void printGrid(QTreeWidget* tree);
    void run(const std::function<void()>& handler);

    airflow::infiltration::InfVentDuctEditor m_core;
    bool m_filling = false;

    QTabBar* m_tabs = nullptr;
    QTableWidget* m_areas = nullptr;
    QTreeWidget* m_compLeak = nullptr;
    QTreeWidget* m_vent = nullptr;
    std::array<QComboBox*, 3> m_tight{};
    QComboBox* m_floors = nullptr;
    QComboBox* m_shield = nullptr;
    QLabel* m_shieldDesc = nullptr;
    std::array<QRadioButton*, 2> m_bdType{};
    std::array<NumericBox*, 3> m_blowDoor{};
    std::array<NumericBox*, 2> m_wind{};
    std::array<NumericBox*, 17> m_calc{};
    std::array<QLineEdit*, 75> m_ds{};
    std::array<QLineEdit*, 9> m_bdo{};
    QCheckBox* m_check3 = nullptr;
    QCheckBox* m_hrv = nullptr;
    NumericBox* m_cdl = nullptr;
    QGroupBox* m_frameSqFt[3]{};
    QGroupBox* m_frameBlowDoor = nullptr;
    QGroupBox* m_frameCompLeak = nullptr;
    QGroupBox* m_frameShield = nullptr;
    QPushButton* m_help = nullptr;
    frameDuct* m_duct = nullptr;
};

}  // namespace ombrelta::gui
