#include "shell/WindowKeys.h"

#include <utility>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace ombrelta::gui {

namespace {

// Watches the key presses that reach the window itself: those the control with the keyboard
// left alone, and those sent to the window.
class KeyAnswer : public QObject {
public:
    KeyAnswer(QWidget* window, const QList<QAbstractButton*>& closers, EscapeKey escape)
        : QObject(window), m_window(window), m_closers(closers), m_escape(escape)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return pressFocusedButton();
        case Qt::Key_Escape:
            return m_escape == EscapeKey::Closes && close();
        default:
            return false;
        }
    }

private:
    static bool pressFocusedButton()
    {
        // A check box or an option button is no button to press: Enter there is the dialog's.
        QWidget* focus = QApplication::focusWidget();
        auto* button = qobject_cast<QAbstractButton*>(focus);
        if (!qobject_cast<QPushButton*>(focus) && !qobject_cast<QToolButton*>(focus))
            return false;
        button->click();
        return true;
    }

    bool close()
    {
        for (QAbstractButton* closer : m_closers) {
            if (closer->isVisible()) {
                closer->click();
                return true;
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(m_window))
            dialog->reject();
        else
            m_window->close();
        return true;
    }

    QWidget* m_window;
    QList<QAbstractButton*> m_closers;
    EscapeKey m_escape;
};

// Puts a text box's kept text back on Escape while it shows another.
class EscapeRestore : public QObject {
public:
    EscapeRestore(QLineEdit* box, std::function<QString()> kept) : QObject(box), m_box(box), m_kept(std::move(kept))
    {
        box->installEventFilter(this);
        // An editable list takes Escape itself, before its text box sees it.
        if (auto* list = qobject_cast<QComboBox*>(box->parentWidget()); list && list->lineEdit() == box)
            list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        (void)watched;
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        // A list's completion may have written the typing in: what differs from the kept text
        // is what has not been taken.
        const QString kept = m_kept();
        if (m_box->text() == kept)
            return false;
        m_box->setText(kept);
        return true;
    }

private:
    QLineEdit* m_box;
    std::function<QString()> m_kept;
};

// A list's or grid's cell editor that hands Tab and Shift+Tab on as the list itself does: the
// typing is taken, the editor closes and the key goes on from the list to the window's next or
// previous control, where a plain cell editor would open the next cell's and keep the keyboard
// in the grid.
class TabLeavingDelegate : public QStyledItemDelegate {
public:
    explicit TabLeavingDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), m_view(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                QKeyEvent onward(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
                auto* editor = static_cast<QWidget*>(watched);
                emit commitData(editor);
                emit closeEditor(editor, NoHint);
                QCoreApplication::sendEvent(m_view, &onward);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    QAbstractItemView* m_view;
};

}  // namespace

void EscapeRestores(QLineEdit* box, std::function<QString()> kept)
{
    new EscapeRestore(box, std::move(kept));
}

void TabLeaves(QAbstractItemView* view)
{
    view->setTabKeyNavigation(false);
    view->setItemDelegate(new TabLeavingDelegate(view));
}

void AnswerKeys(QWidget* window, const QList<QAbstractButton*>& closers, EscapeKey escape)
{
    new KeyAnswer(window, closers, escape);
}

}  // namespace ombrelta::gui
