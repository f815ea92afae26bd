#pragma once

#include <functional>

#include "store/AppContext.h"

namespace ombrelta::shell {

// The exit check of the close box and the Exit command. A working job without a customer row
// is discarded without a question; otherwise "Would you like to save the current job?": Yes
// saves under the job number (refused without one: the customer editor comes forward with
// the focus in its job number box), No discards. When the program is to end, the working
// rows are deleted and appExit runs; otherwise cancel is set true. cancel is never cleared.
// Errors are logged as "CheckExit()" (unless DebugMode is on) and leave cancel as it was.
void CheckExit(store::AppContext& ctx, bool& cancel, const std::function<void()>& appExit);

}  // namespace ombrelta::shell
