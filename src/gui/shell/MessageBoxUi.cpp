#include "shell/MessageBoxUi.h"

#include <algorithm>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include "shell/ScreenFit.h"

namespace ombrelta::gui {

using store::MsgAnswer;
using store::MsgButtons;
using store::MsgIcon;

QWidget* MessageBoxUi::askingWindow()
{
    // A dialog waiting for its answer, else the window the user is working in: a box over the
    // main window alone would open behind a tool window kept on top of it, and would bring the
    // main window up over the tool window that asked.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) {
        m_lastAsking = active;
        return active;
    }
    // Right after a box closes no window is active until the window system gives the window
    // under it back its focus: the window that asked last, while it shows, is still the one in use.
    if (m_lastAsking && m_lastAsking->isVisible())
        return m_lastAsking;
    return m_parent;
}

bool MessageBoxUi::keptOnTopShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
}

MsgAnswer MessageBoxUi::message(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title)
{
    // A popup that holds the keyboard may still be opening: a menu opened by its key takes the
    // keyboard from the box being typed in, which commits the entry, before the menu bar has
    // finished opening it. A box shown now closes every popup, that menu too, under the menu
    // bar's hands, and the program ends once the box is answered. A message that only tells
    // waits until the code at work has returned (the refusal it tells of is made already); the
    // box then closes the popup as any window that comes up does, and the keyboard goes back
    // to the box the entry was typed in, for the next one (the menu bar would keep it).
    if (buttons == MsgButtons::Ok && QApplication::activePopupWidget()) {
        const QPointer<QWidget> home = keyboardHome();
        QTimer::singleShot(0, &m_waiting, [this, text, icon, title, home] {
            show(text, icon, MsgButtons::Ok, title);
            giveKeyboardBack(home);
        });
        return MsgAnswer::Ok;
    }
    // The box takes the keyboard from the window, whose window system hands it back only later;
    // by then the box a cell was typed in has closed, and the window would give the keyboard to
    // its first control, the job tree, where the next arrow key would open another item. It goes
    // back at once to where the entry was typed, for the next one.
    const QPointer<QWidget> home = keyboardHome();
    const MsgAnswer answer = show(text, icon, buttons, title);
    giveKeyboardBack(home);
    return answer;
}

QWidget* MessageBoxUi::keyboardHome()
{
    // A box a cell is typed in hands the keyboard to its grid as it closes, once it has it back.
    return JudgedEntry::input() ? JudgedEntry::input() : QApplication::focusWidget();
}

void MessageBoxUi::giveKeyboardBack(QWidget* home)
{
    // A hidden box (the calculator of a grid's cells) given the keyboard would leave the window
    // none to give back: the keyboard stays where it is.
    if (!home || !home->isVisible())
        return;
    home->activateWindow();
    home->setFocus(Qt::OtherFocusReason);
}

namespace {

QPointer<QWidget>& judgedInput()
{
    static QPointer<QWidget> input;
    return input;
}

}  // namespace

JudgedEntry::JudgedEntry(QWidget* input, const QString& caption) : m_caption(caption), m_outer(judgedInput())
{
    judgedInput() = input;
}

JudgedEntry::~JudgedEntry()
{
    judgedInput() = m_outer;
}

QWidget* JudgedEntry::input()
{
    return judgedInput();
}

MsgAnswer MessageBoxUi::show(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title)
{
    QWidget* owner = askingWindow();
    QMessageBox box(owner);
    KeepOnScreen(&box);
    // A window kept above the others (the job checker, the rotation) would hide a box over any
    // other window: while one shows, the box is kept on top too, and opens above it.
    if (keptOnTopShown())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowTitle(title.isEmpty() ? store::programTitle() : title);
    // The texts name the user's items, jobs and files: shown as written, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    }
    // A short text makes a box narrower than its title, which the frame then cuts: keep the
    // box wide enough for the title and the frame's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int titleWidth = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 150;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    // An hourglass must not hide the pointer while a question waits.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    switch (answer) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    default:
        return buttons == MsgButtons::YesNoCancel || buttons == MsgButtons::OkCancel ? MsgAnswer::Cancel
                                                                                    : MsgAnswer::Ok;
    }
}

void MessageBoxUi::processEvents()
{
    QApplication::processEvents();
}

void MessageBoxUi::setBusy(bool busy)
{
    if (busy) {
        ++m_busyDepth;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0) {
        --m_busyDepth;
        QApplication::restoreOverrideCursor();
    }
}

void MessageBoxUi::openFile(const QString& path)
{
    if (!m_open(QUrl::fromLocalFile(path)))
        message(QStringLiteral("No program was found on this computer to open ") + QDir::toNativeSeparators(path)
                    + QStringLiteral(". Open the file with a program of your choice."),
                MsgIcon::Exclamation, MsgButtons::Ok, QString());
}

}  // namespace ombrelta::gui
