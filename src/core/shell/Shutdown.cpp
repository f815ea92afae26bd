#include "shell/Shutdown.h"

#include "shell/Startup.h"
#include "store/Databases.h"
#include "store/ErrorLog.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"

namespace ombrelta::shell {

using namespace ombrelta::store;

bool MayReplaceWorkingJob(AppContext& ctx, Progress* progress)
{
    const bool hasCustomer =
        !ctx.DbLoadData.scalar(QStringLiteral("SELECT 1 FROM Custdata WHERE job = ? LIMIT 1"), {workingJob()}).isNull();
    // A job file kept read-only can keep nothing: the start said so, and a question whose
    // Yes could not be honoured is not asked.
    if (!hasCustomer || HoldsCopyInMemory(ctx.DbLoadData) || !WorkingJobChanged(ctx, progress))
        return true;
    switch (ctx.ui().message(QStringLiteral("Would you like to save the current job?"), MsgIcon::Question,
                             MsgButtons::YesNoCancel, programTitle())) {
    case MsgAnswer::Yes:
        // The save refuses a job without a number itself, and brings the customer editor
        // forward for it unless the editor in front cannot be left yet.
        return SaveJob(ctx, progress);
    case MsgAnswer::No:
        return true;
    default:
        return false;
    }
}

void CheckExit(AppContext& ctx, bool& cancel, const std::function<void()>& appExit, Progress* progress)
{
    bool leave = false;
    trap(ctx, QStringLiteral("modMain"), QStringLiteral("CheckExit()"), [&] {
        if (!MayReplaceWorkingJob(ctx, progress)) {
            cancel = true;
            return;
        }
        leave = true;
        // The working rows go as the program ends; a job file that cannot be written is
        // reported, and must not keep the program from ending.
        try {
            DeleteWorkingRows(ctx, progress);
        } catch (const RuntimeError& e) {
            LogError(ctx, e, QStringLiteral("modMain"), QStringLiteral("CheckExit()"));
        }
    });
    // Outside the trap: leaving ends the program and must not be taken for an error of the check.
    if (leave && appExit)
        appExit();
}

}  // namespace ombrelta::shell
