#include "shell/TextFitButton.h"

#include <algorithm>

#include <QStyle>
#include <QStyleOptionButton>

namespace ombrelta::gui {

TextFitButton::TextFitButton(int leastWidth, QWidget* parent) : QPushButton(parent), m_leastWidth(leastWidth)
{
    // The layout may shrink the button from its usual width down to minimumSizeHint.
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    setSizePolicy(policy);
}

QSize TextFitButton::minimumSizeHint() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // What the style keeps around the caption (frame, border, padding), measured on a wide
    // button, and a margin each side so that the caption does not touch the frame.
    option.rect = QRect(0, 0, 1000, std::max(height(), 1));
    const int around = option.rect.width() - style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    const int caption = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    return {std::max(m_leastWidth, caption + around + margin), QPushButton::minimumSizeHint().height()};
}

}  // namespace ombrelta::gui
