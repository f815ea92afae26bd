// The report generator's report with every report kind ticked, for jobs of about 500, 2,000 and
// 8,000 items: what a press of Preview does before the preview window opens, every sheet built
// from the stored rows, laid out and broken into pages. Nothing is painted, printed or written
// to a file. Beside it, the generator's start (a) of bench_rollup on the same job in the same
// run. The time per item should stay flat as jobs grow, and the report within a small multiple
// of (a).
//
// The pages are cut in the core (reports::Paginate, at the end of BuildReport): no window
// system is needed. A caption's font fitting (gui::LayOutLabel) is part of painting a page.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>

#include <QCoreApplication>

#include "BenchJob.h"
#include "RatioReporter.h"
#include "calc/rollup/Rollup.h"
#include "reports/Generator.h"
#include "reports/ReportContext.h"
#include "shell/CheckTables.h"
#include "store/Database.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "job/RecalcFlags.h"

using namespace ombrelta;
using namespace ombrelta::bench;
using namespace ombrelta::reports;

namespace {

// The job as the program holds it when the report generator opens: the duct and baseboard
// options the start reads into the settings, and the job tree the main window shows, whose
// captions the sheet titles take. Done once a size, before anything of that size is timed.
BenchJob& reportJob(int size)
{
    static std::map<int, bool> ready;
    BenchJob& job = JobOfSize(size);
    if (!ready[size]) {
        shell::CheckTables(job.ctx);
        // The start finds the working job left behind and resumes it (the silent interface
        // answers Yes), building the tree from its rows.
        store::FlagGuard loading(job.ctx.LoadingFlag);
        if (!store::MakeTree(job.ctx) || !job.ctx.jobTree().contains(QStringLiteral("n1")))
            throw std::runtime_error("cannot build the job tree of the bench job");
        ready[size] = true;
    }
    return job;
}

void BM_RollUp(benchmark::State& state)
{
    TimeRollUp(state, reportJob(static_cast<int>(state.range(0))));
}

void BM_Report(benchmark::State& state)
{
    BenchJob& job = reportJob(static_cast<int>(state.range(0)));
    // Not timed: the generator's start, as the window's load runs it (every item flagged, the
    // roll-up, the lists filled), then Check All.
    {
        store::Transaction tx(job.ctx.DbLoadData);
        calc::rollup::MarkAllRecalc(job.ctx);
        tx.commit();
    }
    std::optional<ReportChoices> opened = OpenReportGenerator(job.ctx, nullptr);
    if (!opened) {
        state.SkipWithError("the generator's start did not complete");
        return;
    }
    ReportChoices choices = std::move(*opened);
    SetAllKinds(choices, true);

    double sheets = 0;
    double pages = 0;
    for (auto _ : state) {
        // Timed: what the press of Preview waits for. The header's context read as the main
        // window hands it over (no customer editor open: the saved rows), the stack of sheets
        // from the ticked choices, and BuildReport: the rows read once, every sheet built and
        // the whole laid out on pages.
        std::optional<BuiltReport> built;
        built.emplace(BuildReport(job.ctx, ReadReportContext(job.ctx, nullptr), BuildStack(choices)));
        // Not timed: freeing the report, which happens once the preview is closed.
        state.PauseTiming();
        sheets = static_cast<double>(built->sheets.size());
        pages = static_cast<double>(built->document.pages.size());
        built.reset();
        state.ResumeTiming();
    }
    if (pages == 0)
        state.SkipWithError("the report has no pages");
    state.counters["items"] = job.items;
    state.counters["sheets"] = sheets;
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * job.items);
}

BENCHMARK(BM_RollUp)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply([](benchmark::internal::Benchmark* b) {
    Sized(b, {500, 2000, 8000}, 0, 1);
});
BENCHMARK(BM_Report)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply([](benchmark::internal::Benchmark* b) {
    Sized(b, {500, 2000, 8000});
});

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RatioReporter::Results results = RatioReporter::RunAll(&argc, argv);
    const auto& report = results[QStringLiteral("BM_Report")];
    const auto& rollUp = results[QStringLiteral("BM_RollUp")];
    std::printf("\n%8s %8s %8s %8s %12s %16s %12s %12s\n", "size", "items", "sheets", "pages", "report ms",
                "report us/item", "(a) ms", "report/(a)");
    for (const auto& [size, r] : report) {
        const auto a = rollUp.find(size);
        if (r.items <= 0)
            continue;
        const bool withA = a != rollUp.end() && a->second.milliseconds > 0;
        std::printf("%8d %8.0f %8.0f %8.0f %12.2f %16.2f", size, r.items, r.counter("sheets"), r.counter("pages"),
                    r.milliseconds, 1000 * r.milliseconds / r.items);
        if (withA)
            std::printf(" %12.2f %12.2f\n", a->second.milliseconds, r.milliseconds / a->second.milliseconds);
        else
            std::printf(" %12s %12s\n", "-", "-");
    }
    DropJobs();
    benchmark::Shutdown();
    return BenchExitCode();
}
