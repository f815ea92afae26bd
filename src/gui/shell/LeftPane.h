#pragma once

#include <array>
#include <functional>

#include <QWidget>

#include "store/AppContext.h"

class QLabel;
class QLineEdit;

namespace ombrelta::gui {

class JobTreeView;

// The left pane, Picture1: the job tree, the splitter picSize at its right edge and the three
// current item loads under the caption "Current Item". Sizes are kept in twips (15 to the
// pixel) so that the splitter's small steps add up; the pane is never narrower than 500.
class LeftPane : public QWidget {
    Q_OBJECT
public:
    // Designed width of the pane and of the splitter, twips.
    static constexpr double kDesignWidth = 3585;
    static constexpr double kSplitterWidth = 30;

    LeftPane(store::AppContext& ctx, QWidget* parent = nullptr);

    // The tree goes in at its place; the pane lays it out from then on.
    void setTree(JobTreeView* tree);

    double paneWidth() const { return m_paneWidth; }
    double innerWidth() const { return m_innerWidth; }
    double splitterLeft() const { return m_splitterLeft; }
    // The width restored at start-up: the splitter's left edge follows.
    void restoreWidth(double twips);

    // fpLoad1(0..2): heating, sensible and latent cooling, whole Btuh, as text.
    QLineEdit* load(int index) const { return m_loads[static_cast<std::size_t>(index)]; }
    void setLoadsColor(const QColor& color);

    // Runs after a release of the splitter, with the pane's width in twips to store.
    std::function<void(double)> onSplitterReleased;
    // Runs at a press and after a release of the splitter, so the editor in front can hold
    // its layout while the pane moves.
    std::function<void(bool dragging)> onSplitterDragging;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPaneWidth(double twips);
    void layOut();
    void picSize_MouseDown();
    // x: the pointer's distance from where it took hold of the splitter, twips.
    void picSize_MouseMove(double x);
    void picSize_MouseUp();

    store::AppContext& m_ctx;
    QWidget* m_picSize;
    JobTreeView* m_tree = nullptr;
    QLabel* m_caption;
    std::array<QLabel*, 3> m_captions{};
    std::array<QLineEdit*, 3> m_loads{};
    double m_paneWidth = kDesignWidth;
    double m_innerWidth = kDesignWidth - kSplitterWidth;
    double m_splitterLeft = kDesignWidth - kSplitterWidth;
    bool m_dragging = false;
    // Where the pointer took hold of the splitter, pixels from its left edge.
    double m_grabbedAt = 0;
};

}  // namespace ombrelta::gui
