#pragma once

#include <functional>

#include "store/AppContext.h"
#include "store/Progress.h"

namespace ombrelta::shell {

// Whether the working job may be given up (by the exit or by opening another job). A job
// without a customer row, or one unchanged since it was saved, opened or started afresh
// (store::WorkingJobChanged), goes without a question; otherwise "Would you like to save the current job?": Yes saves it
// under the job number (refused without one: the customer editor comes forward with the focus
// in its job number box) and goes on only when the save succeeded, No goes on, Cancel stays.
// While the job file is read-only nothing can be saved, and nothing is asked. Database errors
// reach the caller. The save shows its progress.
bool MayReplaceWorkingJob(store::AppContext& ctx, store::Progress* progress = nullptr);

// The exit check of the close box and the Exit command: when the working job may be given up
// (above), its rows are deleted and appExit runs; otherwise cancel is set true. cancel is never
// cleared. Errors are logged as "CheckExit()" (unless DebugMode is on) and leave cancel as it was.
// The save and the deletion of a big working job show their progress.
void CheckExit(store::AppContext& ctx, bool& cancel, const std::function<void()>& appExit,
               store::Progress* progress = nullptr);

}  // namespace ombrelta::shell
