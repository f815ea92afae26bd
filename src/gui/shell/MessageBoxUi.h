#pragma once

#include <functional>

#include <QDesktopServices>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "editors/EditorFrame.h"
#include "store/UserInterface.h"

namespace ombrelta::gui {

// The input whose entry a window hands on to be judged, for as long as the scope lives, and the
// caption a refusal names it by (editors::EntryCaption): a message shown meanwhile gives the
// keyboard back to that input once it is answered, wherever leaving the input had taken it.
class JudgedEntry {
public:
    JudgedEntry(QWidget* input, const QString& caption);
    ~JudgedEntry();
    JudgedEntry(const JudgedEntry&) = delete;
    JudgedEntry& operator=(const JudgedEntry&) = delete;
    // The input being judged; null outside every scope.
    static QWidget* input();

private:
    editors::EntryCaption m_caption;
    QPointer<QWidget> m_outer;
};

// The windows' answer to the core's questions: message boxes over the window that asked, the
// main window when no other one is in use.
class MessageBoxUi : public store::UserInterface {
public:
    void setParentWindow(QWidget* parent) { m_parent = parent; }

    // A message that only tells, asked for while a popup holds the keyboard, is shown once the
    // code at work has returned (see message in MessageBoxUi.cpp); any other at once.
    store::MsgAnswer message(const QString& text, store::MsgIcon icon, store::MsgButtons buttons,
                             const QString& title) override;
    void processEvents() override;
    void setBusy(bool busy) override;
    // Hands the file to the desktop's program for it; says so when the desktop has none.
    void openFile(const QString& path) override;
    // What opens a file (the desktop services unless a test puts its own).
    void setOpener(std::function<bool(const QUrl&)> opener) { m_open = std::move(opener); }

private:
    store::MsgAnswer show(const QString& text, store::MsgIcon icon, store::MsgButtons buttons, const QString& title);
    // Where the keyboard goes once a box is answered: the input being judged, else the control
    // that had it.
    static QWidget* keyboardHome();
    static void giveKeyboardBack(QWidget* home);

    std::function<bool(const QUrl&)> m_open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // The window a box opens over: a dialog waiting for its answer, the active window, the
    // window that asked last while it shows, or the main window.
    QWidget* askingWindow();
    // Whether a window kept on top of the others is shown.
    static bool keptOnTopShown();

    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_lastAsking;
    int m_busyDepth = 0;
    // The messages waiting to be shown go with it.
    QObject m_waiting;
};

}  // namespace ombrelta::gui
