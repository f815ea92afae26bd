#pragma once

#include <vector>

#include <QString>

#include "store/AppContext.h"
#include "store/Progress.h"

namespace ombrelta::shell {

// The column a saved-job search looks in, and orders by.
enum class JobSearchField { Customer = 0, Job = 1, Consultant = 2 };

// One saved job as the open dialog lists it; Null fields read as empty text.
struct SavedJob {
    QString customer;    // Custdata.Name
    QString job;         // Custdata.job
    QString consultant;  // Custdata.salesconsultant
};

// The saved jobs whose field holds the text anywhere, without regard to case, ordered by that
// field; every saved job when the text is empty. The working job is never listed. In the text
// "*" stands for any run of characters and "?" for any one character; every other character,
// quotes and "%" and "_" among them, stands for itself.
std::vector<SavedJob> SearchJobs(const store::Database& loadData, JobSearchField field, const QString& text);

// Deletes one saved job from the five job tables in one transaction. The working job is never
// deleted this way: false, and nothing done, for "working" or an empty number, and while the
// job file is read-only (its copy in memory is not to look deleted from).
bool DeleteJob(const store::Database& loadData, const QString& job);

// The dialog's Open: replaces the working job with the saved job, after the exit's question
// when the working job holds work that would be lost (MayReplaceWorkingJob, shell/Shutdown.h).
// True when the job was loaded; errors are logged as "vaOpen_Click()" of frmOpen. The save
// the question may lead to and the open show their progress.
bool OpenSavedJob(store::AppContext& ctx, const QString& job, store::Progress* progress = nullptr);

}  // namespace ombrelta::shell
