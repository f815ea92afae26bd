#pragma once

#include <QMainWindow>

#include "store/AppContext.h"

namespace ombrelta::gui {

// The main window, frmMain. For now it shows the program's frame; closing it runs the
// database half of leaving the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(store::AppContext& ctx, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    store::AppContext& m_ctx;
};

}  // namespace ombrelta::gui
