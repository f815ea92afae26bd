#include "shell/ElidedLabel.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>

namespace ombrelta::gui {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_full = text;
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide()
{
    // Until it shows in the width its layout gives it, the whole caption: the line's height
    // comes from it.
    const int room = contentsRect().width() - 2 * margin() - std::max(0, indent());
    const QString shown = isVisible() && room > 0 ? fontMetrics().elidedText(m_full, Qt::ElideRight, room) : m_full;
    if (shown != text())
        setText(shown);
}

}  // namespace ombrelta::gui
