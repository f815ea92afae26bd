#pragma once

#include <array>

#include <QDialog>

#include "core/editors/openings/WindowEditor.h"
#include "editors/FrameEditor.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ombrelta::gui {

class DrillDownPicker;
class NumericBox;
class PresetPanel;

// frmSunScreen: the sixteen coefficients of louvred sun screens and "No Sun Screen".
class SunScreenPicker : public QDialog {
    Q_OBJECT
public:
    explicit SunScreenPicker(QWidget* parent = nullptr);
    // The text chosen for the "Sun Screen" box; empty when closed without a choice.
    QString choice() const { return m_choice; }
    QPushButton* button(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }

private:
    std::array<QPushButton*, 17> m_buttons{};
    QString m_choice;
};

// A plain picture of the window with its shaded share hanging from the top.
class ShadePicture : public QWidget {
    Q_OBJECT
public:
    explicit ShadePicture(QWidget* parent = nullptr);
    void setShare(double percent, bool shown);
    double share() const { return m_share; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share = 0;
    bool m_shown = true;
};

// The line drawing of a wall section with its overhang and window: outlines black, dimension
// lines dark red.
class OverhangDiagram : public QWidget {
    Q_OBJECT
public:
    explicit OverhangDiagram(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// frmWindow.
class WindowEditor : public FrameEditor {
    Q_OBJECT
public:
    using Core = editors::openings::WindowEditor;
    WindowEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent = nullptr);

    Core& core() { return static_cast<Core&>(m_core); }
    // The set-up again (the job's unit changed): preset captions and lists in the new unit.
    Q_INVOKABLE void Form_Load();
    void SaveNode() override;
    DrillDownPicker* picker() const { return m_dd; }
    DrillDownPicker* shadePicker() const { return m_dd2; }
    NumericBox* box(int index) const { return m_fpDS3[static_cast<std::size_t>(index)]; }
    NumericBox* result(int index) const { return m_fpdsinput[static_cast<std::size_t>(index)]; }
    QCheckBox* nfrcBox() const { return m_chkNFRC; }
    QLineEdit* shadeBox() const { return m_cdShade; }
    ShadePicture* shadePicture() const { return m_picture; }
    // Opens the sun screen picker above the box; the choice runs as a typed value.
    void vaBtn3_Click();

protected:
    void refreshInputs() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Hands the share typed and not taken yet to the editor.
    void commitShade();
    void configurePicker(bool nfrc);
    // The picker width rule of the NFRC state; a width that comes out at 0 or less is not applied.
    void fitPicker();

    DrillDownPicker* m_dd;
    DrillDownPicker* m_dd2;
    QCheckBox* m_chkNFRC;
    QLabel* m_lblType;
    QLabel* m_nfrcLabel = nullptr;
    QLabel* m_shadeLabel;
    QLineEdit* m_cdShade;
    ShadePicture* m_picture;
    std::array<NumericBox*, 6> m_fpDS3{};
    std::array<NumericBox*, 7> m_fpdsinput{};
    std::array<QRadioButton*, 3> m_optConst{};
    std::array<QLabel*, 5> m_lblUnit{};
    PresetPanel* m_sizePresets;
    PresetPanel* m_overPresets;
    bool m_nfrcShown = false;
};

}  // namespace ombrelta::gui
