/*
 * Lists, deletes and opens the jobs saved in the job database. The working job's rows lie in the
 * same tables under a key of their own, so the search leaves that key out and deletion refuses it.
 * Opening first settles whether the working job may go, then loads the chosen one.
 */
#include "shell/SavedJobs.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include "shell/Shutdown.h"
#include "store/Databases.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"

namespace ombrelta::shell {

using store::TextOf;

namespace {

// Returns fixed names only, so SearchJobs can put the result into its SQL text, where a column
// cannot be a bound value.
QString columnOf(JobSearchField field)
{
    switch (field) {
    case JobSearchField::Job:
        return QStringLiteral("job");
    case JobSearchField::Consultant:
        return QStringLiteral("salesconsultant");
    case JobSearchField::Customer:
        break;
    }
    return QStringLiteral("Name");
}

// The search text as a pattern found anywhere in a field: "*" stands for any text and "?"
// for one character, as the manual tells the user; everything else is matched as written.
QRegularExpression searchPattern(const QString& text)
{
    // For example, "12*a" becomes "12.*a", which finds "X-1204A".
    QString pattern;
    for (const QChar c : text) {
        if (c == QLatin1Char('*'))
            pattern += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    // Without the dot option "*" would stop at a line break inside a field.
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace

std::vector<SavedJob> SearchJobs(const store::Database& loadData, JobSearchField field, const QString& text)
{
    const QString column = columnOf(field);
    const std::vector<QSqlRecord> records =
        loadData.records(QStringLiteral("SELECT Name, job, salesconsultant FROM Custdata WHERE job <> ? ORDER BY %1").arg(column),
                         {store::workingJob()});
    const QRegularExpression pattern = searchPattern(text);
    // The enum's numbers double as positions in the SELECT above: 0 Name, 1 job, 2
    // salesconsultant. Reorder one and the other must follow.
    const int searched = static_cast<int>(field);
    std::vector<SavedJob> jobs;
    for (const QSqlRecord& record : records) {
        if (!text.isEmpty() && !pattern.match(TextOf(record.value(searched))).hasMatch())
            continue;
        jobs.push_back({TextOf(record.value(0)), TextOf(record.value(1)), TextOf(record.value(2))});
    }
    return jobs;
}

bool DeleteJob(const store::Database& loadData, const QString& job)
{
    if (job.isEmpty() || job.compare(store::workingJob(), Qt::CaseInsensitive) == 0 || store::HoldsCopyInMemory(loadData))
        return false;
    store::Transaction transaction(loadData);
    for (const char* table : {"Custdata", "IVDAreas", "IVDSettings", "Nodes", "IntLoads"})
        loadData.exec(QStringLiteral("DELETE FROM %1 WHERE job = ?").arg(QLatin1String(table)), {job});
    transaction.commit();
    // Deleted rows are not counted, so a number found in no table also gives true.
    return true;
}

bool OpenSavedJob(store::AppContext& ctx, const QString& job, store::Progress* progress)
{
    bool loaded = false;
    store::trap(ctx, QStringLiteral("frmOpen"), QStringLiteral("vaOpen_Click()"), [&] {
        // The question must come before the load, which replaces the working rows; a Cancel or a
        // failed save leaves loaded false.
        if (MayReplaceWorkingJob(ctx, progress))
            loaded = store::LoadJob(ctx, job, progress);
    });
    return loaded;
}

}  // namespace ombrelta::shell
