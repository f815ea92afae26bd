#pragma once

#include <array>
#include <memory>

#include <QHash>

#include "core/editors/job/CustomerEditor.h"
#include "shell/ItemEditor.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ombrelta::gui {

class NumericBox;

// frmCustInfo, "Customer Information": the job's identity, weather city and design
// conditions. The core half holds the values (see core/editors/EditorFrame.h for the split).
class CustomerEditor : public ItemEditor {
    Q_OBJECT
public:
    CustomerEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent = nullptr);
    ~CustomerEditor() override;

    void LoadNode(const QString& key) override;
    void SaveNode() override;

    editors::job::CustomerEditor& core() { return *m_core; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // The date judged as the box is left or Enter pressed; the keyboard goes back to a refused one.
    void judgeDate();
    void forward(const QString& procedure, const std::function<void()>& handler);
    QLineEdit* textBox(int index);

    std::unique_ptr<editors::job::CustomerEditor> m_core;
    QHash<int, QLineEdit*> m_txtcust;
    QPlainTextEdit* m_notes;
    QLineEdit* m_date;
    std::array<QComboBox*, 2> m_bindata{};
    std::array<NumericBox*, 4> m_cD1{};
    QComboBox* m_cmbRH;
    std::array<QRadioButton*, 2> m_optMeasure{};
    std::array<QLabel*, 3> m_lblBinData{};
    QLabel* m_lblCityGone;
    std::array<QPushButton*, 2> m_vbtNotes{};
    QGroupBox* m_frameNotes;
    QWidget* m_designFrames;
    bool m_refreshing = false;
};

}  // namespace ombrelta::gui
