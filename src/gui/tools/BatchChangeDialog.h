#pragma once

#include <array>
#include <memory>

#include <QWidget>

#include "store/AppContext.h"
#include "tools/BatchChange.h"

class QCheckBox;
class QLabel;
class QTabBar;

namespace ombrelta::gui {

class DrillDownPicker;
class NumericBox;

// frmBatchChange: the tab strip, the picker and the NFRC boxes over the core's batch change.
class BatchChangeDialog : public QWidget {
    Q_OBJECT
public:
    explicit BatchChangeDialog(store::AppContext& ctx, QWidget* parent = nullptr);
    ~BatchChangeDialog() override;

    tools::BatchChangeWindow& core() { return *m_core; }

private:
    void pull();
    void push();
    // The height of the picker at its tallest, over every tab, mode and NFRC state (pixels).
    int tallestPicker();
    // Hands the picker the table and columns the core's tab names.
    void showTable(const tools::BatchChangeWindow& core);
    void layOut();

    store::AppContext& m_ctx;
    std::unique_ptr<tools::BatchChangeWindow> m_core;
    QTabBar* m_tabs;
    DrillDownPicker* m_dd;
    QWidget* m_frmNFRC;
    std::array<NumericBox*, 3> m_fpdsinput{};
    QLabel* m_q15Label;
    QCheckBox* m_chkNFRC;
    QWidget* m_apply;
    QWidget* m_close;
    int m_pickerHeight = 0;
    bool m_pushing = false;
};

}  // namespace ombrelta::gui
