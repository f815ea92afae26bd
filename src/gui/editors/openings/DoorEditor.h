#pragma once

#include <array>

#include "core/editors/openings/DoorEditor.h"
#include "editors/FrameEditor.h"

class QComboBox;
class QLabel;

namespace ombrelta::gui {

class DrillDownPicker;
class NumericBox;
class PresetPanel;

// frmDoor: construction picker, size with its presets, and the door's traffic with the
// infiltration flows it gives.
class DoorEditor : public FrameEditor {
    Q_OBJECT
public:
    using Core = editors::openings::DoorEditor;
    DoorEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent = nullptr);

    Core& core() { return static_cast<Core&>(m_core); }
    // The set-up again (the job's unit changed): preset captions and lists in the new unit.
    Q_INVOKABLE void Form_Load();
    void SaveNode() override;
    DrillDownPicker* picker() const { return m_dd; }
    NumericBox* box(int index) const { return m_fpDS3[static_cast<std::size_t>(index)]; }
    QComboBox* choice(int index) const { return m_cmbDinf[static_cast<std::size_t>(index)]; }
    PresetPanel* presets() const { return m_presets; }

protected:
    void refreshInputs() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Hands the use type (0), relief factor (1) or cycles (2) typed and not taken yet to the
    // editor.
    void commitChoice(int index);
    // The text the editor holds for that box.
    const QString& choiceHeld(int index);

    DrillDownPicker* m_dd;
    QLabel* m_lblType;
    std::array<NumericBox*, 3> m_fpDS3{};
    std::array<NumericBox*, 5> m_fpdsinput{};
    std::array<QComboBox*, 3> m_cmbDinf{};
    std::array<QLabel*, 2> m_lblUnit{};
    PresetPanel* m_presets;
};

}  // namespace ombrelta::gui
