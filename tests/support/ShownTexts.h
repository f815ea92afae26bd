#pragma once

#include <functional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

namespace ombrelta::testing {

// What a person sees of a text shown in that format: where the text is read as markup (rich
// text, or automatic and looking like markup) its tags format it and do not show.
inline QString Seen(const QString& text, Qt::TextFormat format)
{
    if (format == Qt::PlainText || (format != Qt::RichText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Every text a window shows, as a person sees it, in the window and everything shown in it: its
// title, captions, buttons, frame titles, boxes, the rows of its lists, trees and grids, and
// the tooltips of all of them (a tooltip is read as markup when it looks like markup).
inline QStringList ShownTexts(const QWidget* window)
{
    QStringList shown;
    const auto add = [&shown](const QString& text, Qt::TextFormat format) {
        if (!text.isEmpty())
            shown << Seen(text, format);
    };
    const auto addWidget = [&](const QWidget* w) {
        if (w->isWindow())
            add(w->windowTitle(), Qt::PlainText);
        add(w->toolTip(), Qt::AutoText);
        if (const auto* label = qobject_cast<const QLabel*>(w))
            add(label->text(), label->textFormat());
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            add(button->text(), Qt::PlainText);
        if (const auto* frame = qobject_cast<const QGroupBox*>(w))
            add(frame->title(), Qt::PlainText);
        if (const auto* box = qobject_cast<const QComboBox*>(w))
            add(box->currentText(), Qt::PlainText);
        if (const auto* line = qobject_cast<const QLineEdit*>(w))
            add(line->text(), Qt::PlainText);
        const auto* view = qobject_cast<const QAbstractItemView*>(w);
        if (!view || !view->model())
            return;
        const QAbstractItemModel* model = view->model();
        std::function<void(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                for (int column = 0; column < model->columnCount(parent); ++column) {
                    const QModelIndex at = model->index(row, column, parent);
                    add(at.data(Qt::DisplayRole).toString(), Qt::PlainText);
                    add(at.data(Qt::ToolTipRole).toString(), Qt::AutoText);
                }
                rows(model->index(row, 0, parent));
            }
        };
        rows(QModelIndex());
    };
    addWidget(window);
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisibleTo(window))
            addWidget(w);
    }
    return shown;
}

}  // namespace ombrelta::testing
