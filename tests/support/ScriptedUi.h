#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "store/UserInterface.h"

namespace ombrelta::testing {

// Answers the core's questions from a script and records every message shown.
class ScriptedUi : public store::UserInterface {
public:
    struct Shown {
        QString text;
        store::MsgIcon icon;
        store::MsgButtons buttons;
        QString title;
    };

    void answer(store::MsgAnswer a) { m_answers.push_back(a); }

    store::MsgAnswer message(const QString& text, store::MsgIcon icon, store::MsgButtons buttons,
                             const QString& title) override
    {
        shown.push_back({text, icon, buttons, title});
        if (!m_answers.empty()) {
            const store::MsgAnswer a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        // Unscripted, every question takes its default.
        if (buttons == store::MsgButtons::YesNoDefaultNo)
            return store::MsgAnswer::No;
        return buttons == store::MsgButtons::YesNo || buttons == store::MsgButtons::YesNoCancel ? store::MsgAnswer::Yes
                                                                                               : store::MsgAnswer::Ok;
    }
    void openFile(const QString& path) override { opened.push_back(path); }
    void setCurrentLoads(double heat, double sens, double lat) override
    {
        currentLoads.push_back({heat, sens, lat});
        boxes = currentLoads.back();
    }
    void clearCurrentLoads() override { boxes.reset(); }

    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }
    // Every message shown so far, joined with "|".
    QString shownTexts() const
    {
        QStringList texts;
        for (const Shown& message : shown)
            texts << message.text;
        return texts.join(QLatin1Char('|'));
    }

    std::vector<Shown> shown;
    std::vector<QString> opened;
    struct Loads {
        double heat;
        double sens;
        double lat;
    };
    std::vector<Loads> currentLoads;
    // What the current item boxes show now: nothing once emptied.
    std::optional<Loads> boxes;

private:
    std::deque<store::MsgAnswer> m_answers;
};

}  // namespace ombrelta::testing
