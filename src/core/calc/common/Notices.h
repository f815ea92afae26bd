#pragma once

#include <QString>
#include <QStringList>

#include "store/AppContext.h"

namespace ombrelta::calc::rollup {

// One calculation run, such as a roll-up of every system: reference rows it could not find are
// gathered while it runs and told once, through the error log, when the outermost run ends.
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
    bool m_outermost;
};

// Adds a notice to the run under way; the same text is told once.
void AddNotice(store::AppContext& ctx, const QString& notice);

}  // namespace ombrelta::calc::rollup
