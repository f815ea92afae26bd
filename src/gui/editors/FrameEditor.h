#pragma once

#include <functional>
#include <memory>

#include <QComboBox>
#include <QString>

#include "core/editors/EditorFrame.h"
#include "shell/ItemEditor.h"

class QLabel;

namespace ombrelta::gui {

// The widget half of an item editor of a named kind (see editors/EditorFrame.h for the split):
// the hidden txtID box and the name box cmbName over the core frame. It forwards LoadNode,
// PopNames and SaveNode to the core, passes each edit of the name box on, and after every
// handler copies the core's values into its controls through refresh(). A kind adds its own
// controls and overrides refreshInputs() to copy its values; it connects only signals that a
// user's edit raises (textEdited, activated, clicked, NumericBox::Change), so that a refresh
// never runs a handler.
class FrameEditor : public ItemEditor {
    Q_OBJECT
public:
    // Owns the core half for the window's life.
    FrameEditor(std::unique_ptr<editors::EditorFrame> core, store::AppContext& ctx, EditorHost& host,
                QWidget* parent = nullptr);
    ~FrameEditor() override;

    void LoadNode(const QString& key) override;
    void PopNames() override;
    void SaveNode() override;

    QComboBox* nameBox() const { return m_cmbName; }

protected:
    // Copies the kind's values into its controls.
    virtual void refreshInputs() {}
    void refresh();
    // True while a refresh follows a refused entry: a kind that leaves the box with the focus
    // alone puts the kept value into it as well.
    bool refreshingAll() const { return m_forceAll; }
    // Runs a forwarded edit; nothing a handler raises may leave a window event.
    void forward(const QString& procedure, const std::function<void()>& handler);

    std::unique_ptr<editors::EditorFrame> m_owned;
    editors::EditorFrame& m_core;
    QComboBox* m_cmbName;
    bool m_refreshing = false;

private:
    bool m_forceAll = false;
    int m_refusedSeen = 0;
};

// Cuts the controls' signals from the window before the core half goes: a control that
// signals while it is being destroyed reaches no handler.
void DisconnectControls(QWidget* window);

// Runs a handler forwarded from a window event under the window's error trap: nothing a
// handler raises may leave the event, also while DebugMode lets errors through the trap.
void RunEditorHandler(store::AppContext& ctx, const QString& form, const QString& procedure,
                      const std::function<void()>& handler);

// A caption in the editors' look: bold, larger, centred.
QLabel* TitleLabel(const QString& text, const QString& objectName, QWidget* parent);

}  // namespace ombrelta::gui
