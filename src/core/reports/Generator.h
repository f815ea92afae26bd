#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "reports/PageStore.h"
#include "reports/ReportContext.h"
#include "reports/ReportModel.h"
#include "store/AppContext.h"
#include "store/Progress.h"

namespace ombrelta::reports {

// What the report generator offers: its three item lists and its report-kind boxes, as they
// stand after the window's load.

struct ListEntry {
    QString text;
    int node = -1;  // the item's Node; -1 for the placeholder
    bool checked = false;
};

struct ItemList {
    std::vector<ListEntry> entries;
    bool enabled = false;
};

// The report-kind boxes by their index in chkReport.
enum ReportKind {
    kSystemSummary = 0,
    kZoneSummary = 1,
    kRoomSummary = 2,
    kSystemBreakdown = 4,
    kRoomBreakdown = 5,
    kCoverSheet = 6,
    kSystemSummaryForm = 8,
    kZoneBreakdown = 9,
    kSystemCfm = 11,
};

struct KindBox {
    int index = 0;
    QString caption;
    bool enabled = true;
    bool checked = false;
};

struct ReportChoices {
    ItemList lstsys;
    ItemList lstzones;
    ItemList lstrooms;
    std::vector<KindBox> chkReport;  // every box of the window, in index order

    KindBox* box(int index);
    const KindBox* box(int index) const;
};

// Fills the lists from the working job (systems, zones and rooms by name, without regard to
// case; every entry checked; a placeholder, unchecked and disabled, for an empty list) and
// sets the boxes as the window's load leaves them.
ReportChoices ListReportItems(store::AppContext& ctx);

// Check All (1) and Uncheck All (0): every enabled box takes the value; the rest keep theirs.
void SetAllKinds(ReportChoices& choices, bool checked);

// One sheet to build: a designer and the item it reports on.
struct StackEntry {
    ReportKind kind;
    int node;
};

// The sheets in stacking order: system, zone and room summaries, system, zone and room
// breakdowns, system CFM sheets; in each kind the checked entries of its list in list order.
// No limit on their number.
std::vector<StackEntry> BuildStack(const ReportChoices& choices);

struct BuiltReport {
    Sheet container;
    std::vector<Sheet> sheets;
    ReportDocument document;
    bool stopped = false;  // the user stopped the build: no sheets, no pages
};

// Builds the container and every sheet of the stack from the stored rows and lays them out.
// Each message of the run shows once; progress is told after each sheet, and the user may
// stop the build there (it writes nothing, so nothing is to undo).
BuiltReport BuildReport(store::AppContext& ctx, const ReportContext& context, const std::vector<StackEntry>& stack,
                        store::Progress* progress = nullptr);

// The same report packed page by page as it is built: each sheet laid out on its pages as soon
// as it is built and then let go, so that the sheets and the pages of a big job are never held
// whole. The progress counts the sheets; stopped, the pages are dropped and `stopped` is set.
PageStore BuildReportPages(store::AppContext& ctx, const ReportContext& context, const std::vector<StackEntry>& stack,
                           store::Progress* progress, bool& stopped);

// The system report on its own, as its command shows it: the load summary sheet of the system
// that holds the item (tree key "n12" or a bare number; "" for none chosen), on pages of its own.
// None when no item in a system is given: the sheet then shows its message instead.
// `progress`, when given, follows the reading of the rows.
std::optional<ReportDocument> BuildSystemReport(store::AppContext& ctx, const ReportContext& context,
                                                const QString& itemKey, store::Progress* progress = nullptr);

// The System Report command on the core side: with an item in a system, first the job check
// the Reports command runs (jobClears: true when the job may be reported; the window shows
// the checker otherwise), then recalculates flagged items and rolls up every system, as the
// report generator's start does, and builds the report of BuildSystemReport. Without an item
// in a system only the sheet's message, nothing checked or rolled up. None, and no sheet, when
// the check lists items (an input missing, a size beyond any building: figures from them are
// not printed) or the roll-up did not complete (an item could not be computed): what stopped
// it has been told, and totals without that item are not printed. `progress`, when given,
// follows the recalculation, the roll-up and the reading of the rows for the sheet; it offers no
// stopping (nothing here is undone).
std::optional<ReportDocument> OpenSystemReport(store::AppContext& ctx, const ReportContext& context,
                                               const QString& itemKey, const std::function<bool()>& jobClears = {},
                                               store::Progress* progress = nullptr);

// The whole report generator's start on the core side: runs `first` (the window saves the
// editor in front and settles the systems' air volume there), recalculates flagged items,
// rolls up every system and lists the items, in one unit of work on the job. The October lines
// (empty when the check is off or found nothing) come back in octoberLines. None when the
// roll-up did not complete (an item could not be computed, or an error): what stopped it has
// been told, what was done up to it is kept, and the generator does not open.
// With a progress, tells how far the computing and the roll-up have come. Stopped there, none
// and `stopped` set: the unit is rolled back whole (`first` included) and the job tree put
// back, so the job and its file are as they were before the start.
std::optional<ReportChoices> OpenReportGenerator(store::AppContext& ctx, QStringList* octoberLines,
                                                 store::Progress* progress = nullptr,
                                                 const std::function<void()>& first = {}, bool* stopped = nullptr);

// A file name for the PDF of a report: the job title with the characters file names cannot
// hold removed, and ".pdf".
QString ProposedPdfName(const QString& jobTitle);

}  // namespace ombrelta::reports
