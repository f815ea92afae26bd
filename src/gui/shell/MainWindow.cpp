#include "shell/MainWindow.h"

#include <QCloseEvent>
#include <QLabel>

#include "shell/Startup.h"

namespace ombrelta::gui {

MainWindow::MainWindow(store::AppContext& ctx, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(store::programTitle());
    auto* label = new QLabel(store::programTitle() + QStringLiteral(" ") + shell::VersionText(), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(1024, 700);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
}

}  // namespace ombrelta::gui
