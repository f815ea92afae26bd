#pragma once

#include <QString>

namespace ombrelta::store {

enum class MsgIcon { None, Information, Exclamation, Question, Critical };
// YesNoDefaultNo: Yes and No with No the default, for a Yes that gives something up.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// How core code talks to the person at the screen. The windows answer with message boxes;
// tests answer from a script. Calculations never call it.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // Shows a message box and returns the button chosen. An empty title means the
    // program's title.
    virtual MsgAnswer message(const QString& text, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok,
                              const QString& title = QString()) = 0;

    // Lets pending window messages through at the points where a long operation allows it.
    virtual void processEvents() {}
    // Hourglass pointer on and off.
    virtual void setBusy(bool busy) { (void)busy; }
    // Hands a file to the desktop to open with its associated program.
    virtual void openFile(const QString& path) { (void)path; }
    // Fills the main window's current item boxes "Heating", "Sens. Cooling" and "Lat. Cooling"
    // (Btuh).
    virtual void setCurrentLoads(double heat, double sens, double lat)
    {
        (void)heat;
        (void)sens;
        (void)lat;
    }
    // Empties those boxes: the item shown has no load to show (it could not be computed).
    virtual void clearCurrentLoads() {}
};

// Answers every question with its default and shows nothing: for batch runs and tools.
class SilentUserInterface : public UserInterface {
public:
    MsgAnswer message(const QString&, MsgIcon, MsgButtons buttons, const QString&) override
    {
        switch (buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Yes;
        case MsgButtons::YesNoDefaultNo:
            return MsgAnswer::No;
        }
        return MsgAnswer::Ok;
    }
};

// The hourglass for one scope: restored however the scope ends.
class BusyPointer {
public:
    explicit BusyPointer(UserInterface& ui) : m_ui(ui) { m_ui.setBusy(true); }
    ~BusyPointer() { m_ui.setBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    UserInterface& m_ui;
};

inline const QString& programTitle()
{
    static const QString title = QStringLiteral("Ombrelta");
    return title;
}

}  // namespace ombrelta::store
