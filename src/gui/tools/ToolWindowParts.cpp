#include "tools/ToolWindowParts.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>

#include "shell/WindowConventions.h"

namespace ombrelta::gui {

void PlaceTwips(QWidget* widget, int left, int top, int width, int height)
{
    if (width > 0)
        widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
    else
        widget->move(TwipsToPixels(left), TwipsToPixels(top));
}

QFont ArialFont(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void CentreOnScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

void FitToContents(QWidget* window, std::initializer_list<QWidget*> coveringPanels, QSize designSize)
{
    QSize size = designSize.expandedTo(window->sizeHint());
    for (QWidget* panel : coveringPanels)
        size = size.expandedTo(panel->sizeHint());
    // Wrapped texts take more lines, and so more height, the narrower they are.
    for (QWidget* part : coveringPanels) {
        if (QLayout* layout = part->layout(); layout && layout->hasHeightForWidth())
            size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
    }
    if (QLayout* layout = window->layout(); layout && layout->hasHeightForWidth())
        size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
    window->setFixedSize(size);
}

bool StopRunInsteadOfClosing(tools::ArchiveToolWindow& core)
{
    if (!core.frameProgressVisible)
        return false;
    core.cmdCancel_Click();
    if (core.progressChanged)
        core.progressChanged();
    return true;
}

void ProgressPanel::show(const tools::ArchiveToolWindow& core) const
{
    for (std::size_t i = 0; i < lblInProgress.size(); ++i)
        lblInProgress[i]->setText(core.lblInProgress[i]);
    pb->setValue(core.pb);
    if (QWidget* window = panel->parentWidget())
        panel->setGeometry(window->rect());
    panel->setVisible(core.frameProgressVisible);
    if (core.frameProgressVisible)
        panel->raise();
}

}  // namespace ombrelta::gui
