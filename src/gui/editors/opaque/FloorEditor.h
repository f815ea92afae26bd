#pragma once

#include <array>

#include "core/editors/opaque/FloorEditor.h"
#include "editors/opaque/SurfaceEditor.h"

namespace ombrelta::gui {

// frmFloor: construction, the two dimensions (the exposed perimeter alone for a slab) around
// their presets, the gross area or perimeter, the copy button and the partition frame.
class FloorEditor : public SurfaceEditor {
    Q_OBJECT
public:
    FloorEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent = nullptr);

    editors::opaque::FloorEditor& core() { return static_cast<editors::opaque::FloorEditor&>(m_core); }

protected:
    void refreshKind() override;

private:
    std::array<NumericBox*, 2> m_dims{};  // fpDS3(0), (1)
    std::array<QLabel*, 4> m_label1{};    // Label1(0), (1) and (3)
    QLabel* m_uCaption = nullptr;         // Label8(0)
    NumericBox* m_clgHtm = nullptr;       // fpdsinput(1)
    NumericBox* m_gross = nullptr;        // fpDS2(3)
    QPushButton* m_copy = nullptr;
    PresetControls m_presets;
};

}  // namespace ombrelta::gui
