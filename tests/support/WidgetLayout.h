#pragma once

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace ombrelta::testing {

namespace detail {

inline QString nameOf(const QWidget* w)
{
    const QString text = qobject_cast<const QLabel*>(w)           ? qobject_cast<const QLabel*>(w)->text()
                         : qobject_cast<const QAbstractButton*>(w) ? qobject_cast<const QAbstractButton*>(w)->text()
                                                                   : QString();
    return w->objectName() + (text.isEmpty() ? QString() : QStringLiteral(" \"") + text + QLatin1Char('"'));
}

inline QString sizeText(const QSize& s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Why the text of a label, button or frame title does not show whole in its place; empty when
// it does. A wrapped label needs the height its width gives and room for its longest word.
inline QString textFault(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty())
            return QString();
        if (!label->wordWrap()) {
            const QSize need = label->sizeHint();
            return need.width() <= w->width() && need.height() <= w->height()
                       ? QString()
                       : QStringLiteral("needs %1, has %2").arg(sizeText(need), sizeText(w->size()));
        }
        const int height = label->heightForWidth(w->width());
        if (height > w->height())
            return QStringLiteral("needs %1 px of height, has %2").arg(height).arg(w->height());
        const QFontMetrics metrics(label->font());
        const int room = label->contentsRect().width() - 2 * label->margin();
        for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            if (metrics.horizontalAdvance(word) > room)
                return QStringLiteral("\"%1\" needs %2 px of width, has %3").arg(word).arg(metrics.horizontalAdvance(word)).arg(room);
        }
        return QString();
    }
    if (qobject_cast<const QAbstractButton*>(w)) {
        const QSize need = w->sizeHint();
        return need.width() <= w->width() && need.height() <= w->height()
                   ? QString()
                   : QStringLiteral("needs %1, has %2").arg(sizeText(need), sizeText(w->size()));
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(w)) {
        const int need = QFontMetrics(frame->font()).horizontalAdvance(frame->title());
        return need <= frame->contentsRect().width() ? QString()
                                                     : QStringLiteral("its title needs %1 px, has %2").arg(need).arg(frame->contentsRect().width());
    }
    return QString();
}

inline void collectFaults(const QWidget* parent, QStringList& faults)
{
    if (const QString fault = textFault(parent); !fault.isEmpty())
        faults << nameOf(parent) + QStringLiteral(": ") + fault;
    std::vector<const QWidget*> shown;
    for (const QObject* object : parent->children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (child && !child->isWindow() && child->isVisibleTo(parent))
            shown.push_back(child);
    }
    // Inside the frame's border and below its title, or inside the window.
    const QRect room = parent->contentsRect();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!room.contains(shown[i]->geometry()))
            faults << nameOf(shown[i]) + QStringLiteral(" lies outside ") + nameOf(parent);
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults << nameOf(shown[i]) + QStringLiteral(" lies over ") + nameOf(shown[j]);
        }
        collectFaults(shown[i], faults);
    }
}

}  // namespace detail

// What keeps the shown controls of a window (or of a panel, taken alone) from showing whole
// and apart, one line each; empty when nothing does. Looked for: a label, button or frame
// title that has less room than its text needs, two sibling controls over each other, and a
// control outside its parent or its frame's border and title.
inline QStringList LayoutFaults(const QWidget* root)
{
    QStringList faults;
    detail::collectFaults(root, faults);
    return faults;
}

}  // namespace ombrelta::testing
