#pragma once

#include <array>
#include <memory>

#include <QDialog>

#include "store/AppContext.h"
#include "tools/Backup.h"
#include "tools/ToolWindowParts.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace ombrelta::gui {

// frmBackup: the window's controls over the core's backup values; every click goes to the
// core's handler and the controls then show what it left.
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    BackupDialog(store::AppContext& ctx, tools::BackupServices services, QWidget* parent = nullptr);
    ~BackupDialog() override;

    tools::BackupWindow& core() { return *m_core; }

    // Escape or the close box while an archive is written or verified stops that run, as the
    // restore's Cancel does; the window closes only when nothing runs.
    void reject() override;

private:
    void pull();
    void push();
    void pushProgress();
    void click(int index);

    std::unique_ptr<tools::BackupWindow> m_core;
    std::array<QCheckBox*, 4> m_groups{};
    QStackedWidget* m_pages;
    QCheckBox* m_chkPW;
    std::array<QLabel*, 2> m_lblPW{};
    std::array<QLineEdit*, 2> m_txtPW{};
    QCheckBox* m_chkSpan;
    QCheckBox* m_chkVerify;
    std::array<QRadioButton*, 2> m_optSave{};
    QPushButton* m_options;
    QWidget* m_saveDefaultFrame;
    ProgressPanel m_progress;
    bool m_pushing = false;
};

}  // namespace ombrelta::gui
