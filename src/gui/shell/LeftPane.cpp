#include "shell/LeftPane.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "shell/JobTreeView.h"
#include "shell/WindowConventions.h"
#include "shell/MainWindowRows.h"

namespace ombrelta::gui {

namespace {

// Where the tree starts in the pane and how much room the loads take under it, twips.
constexpr double kTreeLeft = 15;
constexpr double kTreeTop = 60;
constexpr double kLoadsHeight = 1560;
// The three boxes start at 1395 and end 60 short of the inner width.
constexpr double kBoxLeft = 1395;
constexpr double kBoxHeight = 375;
constexpr double kBoxMargin = 1455;
constexpr double kCaptionHeight = 240;
// The captions beside the boxes end here, 45 short of the boxes' left.
constexpr double kCaptionsRight = 1350;
// Where "Heating", "Sens. Cooling" and "Lat. Cooling" start as drawn in Arial.
constexpr std::array<double, 3> kCaptionLefts = {375, 135, 135};
constexpr double kCurrentItemWidth = 1965;

QFont arial()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    return font;
}

int px(double twips)
{
    return TwipsToPixels(twips);
}

}  // namespace

LeftPane::LeftPane(store::AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx), m_picSize(new QWidget(this))
{
    setObjectName(QStringLiteral("Picture1"));
    m_picSize->setObjectName(QStringLiteral("picSize"));
    m_picSize->setCursor(Qt::SizeHorCursor);
    m_picSize->installEventFilter(this);

    m_caption = new QLabel(QStringLiteral("Current Item"), this);
    m_caption->setObjectName(ArrayName(QStringLiteral("Label1"), 0));
    m_caption->setFont(arial());
    m_caption->setAlignment(Qt::AlignCenter);
    const char* captions[] = {"Heating", "Sens. Cooling", "Lat. Cooling"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromLatin1(captions[i]), this);
        label->setObjectName(ArrayName(QStringLiteral("Label1"), i + 2));
        label->setFont(arial());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_captions[static_cast<std::size_t>(i)] = label;
        auto* box = new QLineEdit(this);
        box->setObjectName(ArrayName(QStringLiteral("fpLoad1"), i));
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setAutoFillBackground(true);
        m_loads[static_cast<std::size_t>(i)] = box;
    }
    for (QLineEdit* box : m_loads)
        box->setGeometry(px(kBoxLeft), 0, px(1455), px(kBoxHeight));
    setPaneWidth(kDesignWidth);
}

void LeftPane::setTree(JobTreeView* tree)
{
    m_tree = tree;
    tree->setParent(this);
    tree->move(px(kTreeLeft), px(kTreeTop));
    tree->show();
    layOut();
}

void LeftPane::restoreWidth(double twips)
{
    setPaneWidth(twips);
    m_innerWidth = twips - kSplitterWidth;
    m_splitterLeft = m_innerWidth;
    layOut();
}

void LeftPane::setLoadsColor(const QColor& color)
{
    for (QLineEdit* box : m_loads) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, color);
        box->setPalette(palette);
    }
}

void LeftPane::setPaneWidth(double twips)
{
    m_paneWidth = twips;
    setFixedWidth(std::max(1, px(twips)));
    layOut();
}

void LeftPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void LeftPane::layOut()
{
    const double paneHeight = static_cast<double>(height()) * kTwipsPerPixel;
    if (m_paneWidth - kSplitterWidth > 0)
        m_innerWidth = m_paneWidth - kSplitterWidth;
    m_paneWidth = m_innerWidth + kSplitterWidth;
    m_splitterLeft = m_innerWidth;
    m_picSize->setGeometry(px(m_splitterLeft), 0, std::max(1, px(kSplitterWidth)), height());
    if (!m_tree)
        return;
    const double treeHeight = paneHeight - kTreeTop - kLoadsHeight;
    const double treeWidth = m_innerWidth - 2 * kTreeLeft;
    m_tree->setGeometry(px(kTreeLeft), px(kTreeTop), treeWidth > 0 ? px(treeWidth) : 1, treeHeight > 0 ? px(treeHeight) : 1);
    const double bottom = kTreeTop + (treeHeight > 0 ? treeHeight : 15);
    // The captions take the room their font needs, never less than drawn: a caption wider than
    // its place reaches further left, and one wider than the room left of the boxes moves the
    // boxes right by what it lacks, so that none is cut or runs under its box.
    int captionsRight = px(kCaptionsRight);
    for (const QLabel* caption : m_captions)
        captionsRight = std::max(captionsRight, px(kTreeLeft) + caption->sizeHint().width());
    const int shift = captionsRight - px(kCaptionsRight);
    const double captionTops[] = {bottom + 310, bottom + 730, bottom + 1150};
    for (std::size_t i = 0; i < m_captions.size(); ++i) {
        QLabel* caption = m_captions[i];
        const QSize need = caption->sizeHint();
        const int width = std::max(px(kCaptionsRight - kCaptionLefts[i]), need.width());
        // A taller font keeps the caption's middle where it was.
        const int height = std::max(px(kCaptionHeight), need.height());
        caption->setGeometry(captionsRight - width, px(captionTops[i]) - (height - px(kCaptionHeight)) / 2, width, height);
    }
    const double tops[] = {bottom + 265, bottom + 685, bottom + 1105};
    for (std::size_t i = 0; i < m_loads.size(); ++i) {
        QLineEdit* box = m_loads[i];
        const int width = m_innerWidth - kBoxMargin > 0 ? std::max(1, px(m_innerWidth - kBoxMargin) - shift) : box->width();
        box->setGeometry(px(kBoxLeft) + shift, px(tops[i]), width, px(kBoxHeight));
    }
    // Centred over the boxes, and kept inside the pane where it is wider than they are; it
    // grows downwards, towards the boxes, off the tree it touches.
    const QSize need = m_caption->sizeHint();
    const int width = std::max(px(kCurrentItemWidth), need.width());
    const int centred = m_loads[0]->x() + m_loads[0]->width() / 2 - width / 2;
    m_caption->setGeometry(std::max(0, std::min(centred, px(m_innerWidth) - width)), px(bottom - 15), width,
                           std::max(px(kCaptionHeight), need.height()));
}

bool LeftPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_picSize)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_grabbedAt = static_cast<QMouseEvent*>(event)->position().x();
        picSize_MouseDown();
        return true;
    case QEvent::MouseMove:
        // How far the pointer has gone from the point of the splitter it took hold of, in twips:
        // the pane grows by that much, so that the splitter stays under the pointer however few
        // moves a quick drag brings.
        picSize_MouseMove((static_cast<QMouseEvent*>(event)->position().x() - m_grabbedAt) * kTwipsPerPixel);
        return true;
    case QEvent::MouseButtonRelease:
        picSize_MouseUp();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void LeftPane::picSize_MouseDown()
{
    m_dragging = true;
    if (onSplitterDragging)
        onSplitterDragging(true);
}

void LeftPane::picSize_MouseMove(double x)
{
    if (m_ctx.LoadingFlag) {
        m_dragging = false;
        return;
    }
    if (!m_dragging)
        return;
    if (m_splitterLeft + x > shell::kMinPaneWidth && m_paneWidth + x - kSplitterWidth > 1) {
        setPaneWidth(m_paneWidth + x);
        m_splitterLeft = m_paneWidth - kSplitterWidth;
    } else {
        m_innerWidth = shell::kMinPaneWidth - kSplitterWidth;
        setPaneWidth(shell::kMinPaneWidth);
    }
}

void LeftPane::picSize_MouseUp()
{
    m_dragging = false;
    if (onSplitterDragging)
        onSplitterDragging(false);
    if (onSplitterReleased)
        onSplitterReleased(m_paneWidth);
}

}  // namespace ombrelta::gui
