#pragma once

#include <optional>

#include "store/AppContext.h"

namespace ombrelta::shell {

// What the main window keeps in the defaults row: the left pane's width and the default
// design hour, read once at start-up.
struct PaneDefaults {
    double paneWidth = 0;  // twips; never below kMinPaneWidth
    int designHour = 15;   // 9, 12, 15 or 18
};

// The narrowest the left pane gets, in twips.
inline constexpr double kMinPaneWidth = 500;

// The first defaults row of the settings database: a stored width of 500 or less (or none)
// gives 500; a DesignTime other than the text "9", "12", "15" or "18" gives 15. Nothing
// when the table has no row.
std::optional<PaneDefaults> ReadPaneDefaults(store::AppContext& ctx);

// Writes leftwidth (twips) into the defaults row, adding a row that holds only it when the
// table is empty.
void StorePaneWidth(store::AppContext& ctx, double paneWidth);

// Before the reports: a system without zones becomes constant volume (VAV 0); a constant-
// volume system with zones (VAV 0 or empty) becomes variable air volume (VAV 1) when AutoPeak
// is on. Any other value stays. One transaction.
void SettleSystemVAV(store::AppContext& ctx);

// The main window's title: "Ombrelta - <job number> - <customer name>" for a job that has
// been opened or saved (its customer name from the working job's customer row), the
// program's own caption while the job has no number.
QString MainWindowTitle(store::AppContext& ctx);

}  // namespace ombrelta::shell
