// A big building from its import to the printed report, each step once, for generated models
// of 200 and 2,000 rooms (the model of bench_gbxml): the import, the report generator's start
// (every item computed afresh and rolled up), the report with every kind ticked, its PDF
// written, the job saved and opened again. One table of one run; the goals, as ratios in it:
// the report within 3 times the start, and the report's and the PDF's cost per item flat
// (within 1.3 times) from 200 to 2,000 rooms. Then File > Save and File > Open of the imported
// job through the main window, as a designer runs them (the window's tree shown, the customer
// editor in front, the open chosen in its dialog), at both sizes in a second table; the goal:
// the open within 3 times the save, and either's cost per item flat; the exit that follows
// (the working rows deleted, the files copied to the folder Backup) beside them. Then the
// generator's start again, in the core and through the main window (Reports until the
// generator shows, its progress dialog included), in a third table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "BenchFolder.h"
#include "BenchRun.h"
#include "GbxmlModel.h"
#include "ImportedInWindow.h"
#include "RatioReporter.h"
#include "calc/elements/ElementLoadServices.h"
#include "calc/rollup/Rollup.h"
#include "exchange/GbxmlImport.h"
#include "job/Jobs.h"
#include "job/RecalcFlags.h"
#include "reports/Generator.h"
#include "reports/ReportPainter.h"
#include "shell/MainWindow.h"
#include "shell/WindowConventions.h"
#include "job/TreeCommand.h"
#include "support/OpenDialogChoice.h"
#include "store/AppContext.h"
#include "store/Database.h"

using namespace ombrelta;
using namespace ombrelta::bench;

namespace {

// The steps in their order, as the table shows them.
const char* const kSteps[] = {"import", "start", "report", "pdf", "save", "open"};

double countItems(store::AppContext& ctx)
{
    const std::optional<QSqlRecord> r =
        ctx.DbLoadData.firstRecord(QStringLiteral("SELECT COUNT(*) FROM Nodes WHERE job = 'working'"), {});
    return r ? r->value(0).toDouble() : 0;
}

// Reports until the generator shows, for the imported model with every item to compute afresh:
// the core's start alone, then the Reports command of the main window (the job check, the
// editor in front saved, the systems' air volume settled, the start with its progress) until
// the generator's window shows.
void BM_ReportsStart(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    QTemporaryDir dir;
    const QString model = dir.filePath(QStringLiteral("model.xml"));
    if (WriteModelFile(model, static_cast<int>(state.range(0))) < 0) {
        state.SkipWithError("cannot write the model");
        return;
    }
    StartAfresh ui;
    store::AppContext ctx(&ui);
    // The window installs its own element load services, as at a start.
    OpenDeliveredCopy(ctx, dir);
    gui::MainWindow window(ctx);
    window.setProgramEnd([] {});
    window.show();
    window.MDIForm_Load();
    if (!exchange::ImportGbxml(ctx, model).imported) {
        state.SkipWithError("the import failed");
        return;
    }
    QApplication::processEvents();
    const auto markAll = [&ctx] {
        store::Transaction tx(ctx.DbLoadData);
        calc::rollup::MarkAllRecalc(ctx);
        tx.commit();
    };
    // The generator, once it shows, is timed and closed.
    struct Shown : QObject {
        Clock::time_point at;
        bool shown = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("frmReports")) {
                at = Clock::now();
                shown = true;
                QTimer::singleShot(0, qobject_cast<QWidget*>(watched), &QWidget::close);
            }
            return false;
        }
    } shown;
    QApplication::instance()->installEventFilter(&shown);
    double core = 0;
    double windowed = 0;
    for (auto _ : state) {
        markAll();
        const Clock::time_point at = Clock::now();
        const bool started = reports::OpenReportGenerator(ctx, nullptr).has_value();
        core = std::chrono::duration<double, std::milli>(Clock::now() - at).count();
        markAll();
        shown.shown = false;
        const Clock::time_point pressed = Clock::now();
        window.findChild<QAction*>(QStringLiteral("mnuReports"))->trigger();
        windowed = std::chrono::duration<double, std::milli>(shown.at - pressed).count();
        if (!started || !shown.shown) {
            state.SkipWithError("the generator did not show");
            break;
        }
    }
    QApplication::instance()->removeEventFilter(&shown);
    state.counters["start"] = core;
    state.counters["window"] = windowed;
    state.counters["items"] = countItems(ctx);
}

BENCHMARK(BM_ReportsStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply([](benchmark::internal::Benchmark* b) {
    SizedOnce(b, {200, 2000});
});

void BM_Chain(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    QTemporaryDir dir;
    const QString model = dir.filePath(QStringLiteral("model.xml"));
    if (WriteModelFile(model, static_cast<int>(state.range(0))) < 0) {
        state.SkipWithError("cannot write the model");
        return;
    }
    StartAfresh ui;
    store::AppContext ctx(&ui);
    calc::elements::ElementLoadServices services(ctx);
    OpenDeliveredCopy(ctx, dir, services);
    {
        store::FlagGuard loading(ctx.LoadingFlag);
        if (!store::MakeTree(ctx)) {
            state.SkipWithError("cannot build a fresh job");
            return;
        }
    }
    std::map<std::string, double> ms;
    Clock::time_point at;
    const auto start = [&at] { at = Clock::now(); };
    const auto stop = [&at, &ms](const char* step) {
        ms[step] = std::chrono::duration<double, std::milli>(Clock::now() - at).count();
    };
    double pages = 0;
    for (auto _ : state) {
        start();
        const exchange::ImportOutcome outcome = exchange::ImportGbxml(ctx, model);
        stop("import");
        if (!outcome.imported) {
            state.SkipWithError((QStringLiteral("the import failed: ") + outcome.message).toStdString().c_str());
            return;
        }
        {
            // Every item computed afresh by the start, as after a change everywhere.
            store::Transaction tx(ctx.DbLoadData);
            calc::rollup::MarkAllRecalc(ctx);
            tx.commit();
        }
        start();
        std::optional<reports::ReportChoices> choices = reports::OpenReportGenerator(ctx, nullptr);
        stop("start");
        if (!choices) {
            state.SkipWithError("the generator's start did not complete");
            return;
        }
        reports::SetAllKinds(*choices, true);
        start();
        const reports::BuiltReport built =
            reports::BuildReport(ctx, reports::ReadReportContext(ctx, nullptr), reports::BuildStack(*choices));
        stop("report");
        pages = static_cast<double>(built.document.pages.size());
        start();
        const bool written = gui::WriteReportPdf(built.document, dir.filePath(QStringLiteral("report.pdf")));
        stop("pdf");
        if (!written || pages == 0) {
            state.SkipWithError("the PDF was not written");
            return;
        }
        ctx.Customer.jobNumber = QStringLiteral("chain");
        start();
        const bool saved = store::SaveJob(ctx);
        stop("save");
        start();
        bool opened = false;
        {
            store::FlagGuard loading(ctx.LoadingFlag);
            opened = store::LoadJob(ctx, QStringLiteral("chain"));
        }
        stop("open");
        if (!saved || !opened) {
            state.SkipWithError("the job was not saved and opened again");
            return;
        }
    }
    for (const char* step : kSteps)
        state.counters[step] = ms[step];
    state.counters["items"] = countItems(ctx);
    state.counters["pages"] = pages;
}

// The imported model's File > Save and File > Open through the main window.
struct FilesInWindow : ImportedInWindow {
    using ImportedInWindow::ImportedInWindow;

    // The job number typed into the customer editor's box, then File > Save.
    bool save(const QString& job)
    {
        ctx.jobTree().select(store::customerKey());
        window->NodeClick(store::customerKey());
        auto* box = window->activeEditor() ? window->activeEditor()->findChild<QLineEdit*>(gui::ArrayName(QStringLiteral("txtcust"), 10))
                                           : nullptr;
        if (!box)
            return false;
        box->setText(job);
        const Clock::time_point at = Clock::now();
        window->findChild<QAction*>(QStringLiteral("mnuFileSave"))->trigger();
        QApplication::processEvents();
        saveMs = std::chrono::duration<double, std::milli>(Clock::now() - at).count();
        return ctx.Customer.jobNumber == job
            && !ctx.DbLoadData.scalar(QStringLiteral("SELECT 1 FROM Nodes WHERE job = ? LIMIT 1"), {job}).isNull();
    }

    // File > Open, the job chosen in the dialog: from the press of its Open button until the
    // job stands in the window.
    bool open(const QString& job)
    {
        bool pressed = false;
        Clock::time_point at;
        testing::ChooseInOpenDialog(
            job, [this] { window->findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger(); },
            [&] {
                pressed = true;
                at = Clock::now();
            });
        QApplication::processEvents();
        openMs = std::chrono::duration<double, std::milli>(Clock::now() - at).count();
        return pressed && ctx.Customer.jobNumber == job;
    }

    using Clock = std::chrono::steady_clock;
    double saveMs = 0;
    double openMs = 0;
};

void BM_FilesThroughWindows(benchmark::State& state)
{
    FilesInWindow job(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!job.save(QStringLiteral("files"))) {
            state.SkipWithError("File > Save did not save the job");
            return;
        }
        if (!job.open(QStringLiteral("files"))) {
            state.SkipWithError("File > Open did not open the saved job");
            return;
        }
    }
    state.counters["items"] = countItems(job.ctx);
    // The exit of the job just opened: no question, the working rows deleted, the databases
    // closed and copied to the folder Backup.
    const FilesInWindow::Clock::time_point at = FilesInWindow::Clock::now();
    if (!job.window->close()) {
        state.SkipWithError("the exit did not end the program");
        return;
    }
    state.counters["exit"] = std::chrono::duration<double, std::milli>(FilesInWindow::Clock::now() - at).count();
    state.counters["save"] = job.saveMs;
    state.counters["open"] = job.openMs;
}

BENCHMARK(BM_Chain)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply([](benchmark::internal::Benchmark* b) {
    SizedOnce(b, {200, 2000});
});
BENCHMARK(BM_FilesThroughWindows)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply([](benchmark::internal::Benchmark* b) {
    SizedOnce(b, {200, 2000});
});

}  // namespace

int main(int argc, char** argv)
{
    // The PDF is laid out with the report fonts.
    UseOffscreenWindows();
    QApplication app(argc, argv);
    RatioReporter::Results results = RatioReporter::RunAll(&argc, argv);
    const auto& chain = results[QStringLiteral("BM_Chain")];
    std::printf("\n%8s %8s %8s", "rooms", "items", "pages");
    for (const char* step : kSteps)
        std::printf(" %10s", step);
    std::printf("   (ms)\n");
    for (const auto& [rooms, r] : chain) {
        std::printf("%8d %8.0f %8.0f", rooms, r.items, r.counter("pages"));
        for (const char* step : kSteps)
            std::printf(" %10.1f", r.counter(step));
        std::printf("\n");
    }
    std::printf("\n%8s", "rooms");
    for (const char* step : kSteps)
        std::printf(" %10s", step);
    std::printf(" %14s   (us per item)\n", "report/start");
    for (const auto& [rooms, r] : chain) {
        if (r.items <= 0)
            continue;
        std::printf("%8d", rooms);
        for (const char* step : kSteps)
            std::printf(" %10.1f", 1000 * r.counter(step) / r.items);
        std::printf(" %14.2f\n", r.counter("start") > 0 ? r.counter("report") / r.counter("start") : 0.0);
    }
    const auto small = chain.find(200);
    const auto big = chain.find(2000);
    if (small != chain.end() && big != chain.end() && small->second.items > 0 && big->second.items > 0) {
        std::printf("\ncost per item, 2,000 rooms against 200:");
        for (const char* step : kSteps) {
            const double a = small->second.counter(step) / small->second.items;
            const double b = big->second.counter(step) / big->second.items;
            std::printf("  %s %.2f", step, a > 0 ? b / a : 0.0);
        }
        std::printf("\n");
    }
    const auto& files = results[QStringLiteral("BM_FilesThroughWindows")];
    std::printf("\nthrough the windows\n%8s %8s %10s %10s %10s %14s %14s %10s\n", "rooms", "items", "save ms", "open ms",
                "exit ms", "save us/item", "open us/item", "open/save");
    for (const auto& [rooms, r] : files) {
        if (r.items <= 0)
            continue;
        const double save = r.counter("save");
        const double open = r.counter("open");
        std::printf("%8d %8.0f %10.1f %10.1f %10.1f %14.2f %14.2f %10.2f\n", rooms, r.items, save, open, r.counter("exit"),
                    1000 * save / r.items, 1000 * open / r.items, save > 0 ? open / save : 0.0);
    }
    std::printf("\nReports until the generator shows\n%8s %8s %10s %10s %14s   (ms)\n", "rooms", "items", "start",
                "window", "window/start");
    for (const auto& [rooms, r] : results[QStringLiteral("BM_ReportsStart")]) {
        std::printf("%8d %8.0f %10.1f %10.1f %14.2f\n", rooms, r.items, r.counter("start"), r.counter("window"),
                    r.counter("start") > 0 ? r.counter("window") / r.counter("start") : 0.0);
    }
    benchmark::Shutdown();
    return BenchExitCode();
}
