#include "shell/Shutdown.h"

#include "shell/Startup.h"
#include "store/ErrorLog.h"
#include "store/Jobs.h"
#include "store/NodeIds.h"

namespace ombrelta::shell {

using namespace ombrelta::store;

void CheckExit(AppContext& ctx, bool& cancel, const std::function<void()>& appExit)
{
    bool leave = false;
    trap(ctx, QStringLiteral("modMain"), QStringLiteral("CheckExit()"), [&] {
        const bool hasCustomer =
            !ctx.DbLoadData.scalar(QStringLiteral("SELECT 1 FROM Custdata WHERE job = ? LIMIT 1"), {workingJob()}).isNull();
        if (!hasCustomer) {
            DeleteWorkingRows(ctx);
            leave = true;
            return;
        }
        switch (ctx.ui().message(QStringLiteral("Would you like to save the current job?"), MsgIcon::Question,
                                 MsgButtons::YesNoCancel, programTitle())) {
        case MsgAnswer::Yes:
            if (ctx.Customer.jobNumber.isEmpty()) {
                ctx.ui().message(QStringLiteral("You must enter a job number before saving!"), MsgIcon::Exclamation,
                                 MsgButtons::Ok, programTitle());
                ctx.shell().ShowCustomerEditor(true);
                cancel = true;
                return;
            }
            if (!SaveJob(ctx)) {
                cancel = true;
                return;
            }
            DeleteWorkingRows(ctx);
            leave = true;
            return;
        case MsgAnswer::No:
            DeleteWorkingRows(ctx);
            leave = true;
            return;
        default:
            cancel = true;
            return;
        }
    });
    // Outside the trap: leaving ends the program and must not be taken for an error of the check.
    if (leave && appExit)
        appExit();
}

}  // namespace ombrelta::shell
