#pragma once

#include <array>
#include <initializer_list>

#include <QFont>
#include <QSize>

#include "tools/ArchivedDatabases.h"

class QLabel;
class QProgressBar;
class QWidget;

namespace ombrelta::gui {

// Places a control by its design position (and size) in twips.
void PlaceTwips(QWidget* widget, int left, int top, int width = 0, int height = 0);
QFont ArialFont(double points, bool bold = false);
void CentreOnScreen(QWidget* window);
// Gives a laid-out window of fixed border its size: the design size, or larger where its
// layout, or the layout of a panel that covers it while shown, needs more to show every
// text whole.
void FitToContents(QWidget* window, std::initializer_list<QWidget*> coveringPanels, QSize designSize);

// Escape and the close box of the backup and restore windows: while a run shows its progress
// panel they ask the run to stop, and the window stays (true); otherwise it may close.
bool StopRunInsteadOfClosing(tools::ArchiveToolWindow& core);

// The progress panel of the backup and restore windows.
struct ProgressPanel {
    QWidget* panel = nullptr;
    std::array<QLabel*, 4> lblInProgress{};
    QProgressBar* pb = nullptr;

    // Shows the core's progress values; the panel covers the window while it shows.
    void show(const tools::ArchiveToolWindow& core) const;
};

}  // namespace ombrelta::gui
