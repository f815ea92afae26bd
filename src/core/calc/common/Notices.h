#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "store/AppContext.h"

namespace ombrelta::calc::rollup {

// One command of the user's (an editor's change, a click in the job tree): what the
// calculations it runs find about the building is told once, in one information box, when the
// command ends, however many roll-ups and editor loads it runs. A command started inside
// another joins it.
class CommandInformation {
public:
    explicit CommandInformation(store::AppContext& ctx);
    ~CommandInformation();
    CommandInformation(const CommandInformation&) = delete;
    CommandInformation& operator=(const CommandInformation&) = delete;

private:
    store::AppContext& m_ctx;
    QStringList m_information;
    bool m_outermost;
};

// One calculation run, such as a roll-up of every system: reference rows it could not find are
// gathered while it runs and told once, through the error log, when the outermost run ends;
// what it found about the building is told once too, in one information box, and not logged.
// A run started inside another joins it.
class NoticeRun {
public:
    NoticeRun(store::AppContext& ctx, QString form, QString procedure);
    ~NoticeRun();
    NoticeRun(const NoticeRun&) = delete;
    NoticeRun& operator=(const NoticeRun&) = delete;

private:
    store::AppContext& m_ctx;
    QString m_form;
    QString m_procedure;
    QStringList m_notices;
    // Told before the notices are logged.
    std::optional<CommandInformation> m_information;
    bool m_outermost;
};

// Adds a notice to the run under way; the same text is told once.
void AddNotice(store::AppContext& ctx, const QString& notice);

// Tells a fact about the building that keeps a figure from being worked out (a valid job, so no
// program error): joined to the run under way, the same text once, or told at once outside one.
void TellInformation(store::AppContext& ctx, const QString& text);

}  // namespace ombrelta::calc::rollup
