// The report's way out of the program, for generated models of 200 and 2,000 rooms (the model of
// bench_gbxml) imported into the main window: the report with every kind ticked built in the
// core, then written as a PDF and printed (to a printer writing a PDF file) in the same run,
// and the program's memory around a preview from the report generator.
//
// Goals, as ratios in one table: the PDF within 1.5 times the report's build, and its cost per
// page flat (within 1.3 times) from 200 to 2,000 rooms; the preview's peak resident memory
// within 1.5 times the program's size after the import, and, once the preview and the
// generator are closed, the program back within 10 % of its size before. Also shown: the peak
// while the preview's Export PDF writes the file, against the size before it.
//
// Resident memory is read from /proc/self/statm; the peak from VmHWM in /proc/self/status,
// reset before the preview where the kernel lets it (/proc/self/clear_refs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QEventLoop>
#include <QPrinter>
#include <QPushButton>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include "BenchFolder.h"
#include "BenchRun.h"
#include "ImportedInWindow.h"
#include "LoopTurns.h"
#include "RatioReporter.h"
#include "exchange/GbxmlImport.h"
#include "reports/Generator.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportPainter.h"
#include "reports/ReportPreview.h"
#include "shell/MainWindow.h"
#include "store/AppContext.h"
#include "store/Database.h"

using namespace ombrelta;
using namespace ombrelta::bench;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point at)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - at).count();
}

// Resident memory now (MB).
double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The peak resident memory since the start or the last reset (MB).
double peakMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// The peak starts again from the memory now; false where the kernel does not allow it.
bool resetPeak()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return refs.good();
}

double countItems(store::AppContext& ctx)
{
    const std::optional<QSqlRecord> r =
        ctx.DbLoadData.firstRecord(QStringLiteral("SELECT COUNT(*) FROM Nodes WHERE job = 'working'"), {});
    return r ? r->value(0).toDouble() : 0;
}

// The program waits for input for a second, as a designer looks at what it shows, and what it
// hands back to the system meanwhile is done.
void lookAtTheScreen()
{
    QEventLoop wait;
    QTimer::singleShot(1500, &wait, &QEventLoop::quit);
    wait.exec();
    QThreadPool::globalInstance()->waitForDone();
}

// Once the preview shows: turns to its middle and last pages, runs `shown` and closes it.
struct InPreview : QObject {
    std::function<void(gui::ReportPreview&)> shown;
    int pages = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* preview = qobject_cast<gui::ReportPreview*>(watched);
        if (event->type() == QEvent::Show && preview) {
            QTimer::singleShot(0, preview, [this, preview] {
                pages = preview->pageCount();
                for (int page : {pages / 2, pages - 1}) {
                    preview->showPage(page);
                    preview->repaint();
                }
                if (shown)
                    shown(*preview);
                preview->close();
            });
        }
        return false;
    }
};

// Reports' generator over the job, every kind ticked, its preview handled by `inPreview`: as
// Reports, Check All, Preview Reports, Close, Close. False when the generator did not open.
bool previewAll(store::AppContext& ctx, QWidget* window, InPreview& inPreview, const std::function<void()>& pressed = {})
{
    QApplication::instance()->installEventFilter(&inPreview);
    {
        gui::ReportGenerator generator(ctx, window);
        if (!generator.Form_Load()) {
            QApplication::instance()->removeEventFilter(&inPreview);
            return false;
        }
        generator.show();
        generator.vaBtn2_Click(1);
        if (pressed)
            pressed();
        generator.vaBtn1_Click(0);
        generator.vaBtn1_Click(2);
    }
    QApplication::instance()->removeEventFilter(&inPreview);
    QApplication::processEvents();
    return inPreview.pages > 0;
}

void BM_ReportOutput(benchmark::State& state)
{
    std::unique_ptr<ImportedInWindow> job;
    try {
        job = std::make_unique<ImportedInWindow>(static_cast<int>(state.range(0)));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    store::AppContext& ctx = job->ctx;
    for (auto _ : state) {
        // The memory around a preview from the generator, every kind ticked: as Reports, Check
        // All, Preview Reports, Close, Close.
        const double before = residentMb();
        const bool peakReset = resetPeak();
        double shownMb = 0;
        InPreview memory;
        // The memory a closed report held goes back to the system aside, once the program
        // has had nothing to do for a moment: measured once it has.
        memory.shown = [&shownMb](gui::ReportPreview&) {
            lookAtTheScreen();
            shownMb = residentMb();
        };
        if (!previewAll(ctx, job->window.get(), memory)) {
            state.SkipWithError("the preview did not show");
            return;
        }
        lookAtTheScreen();
        const double after = residentMb();
        state.counters["before MB"] = before;
        state.counters["shown MB"] = shownMb;
        state.counters["peak MB"] = peakReset ? peakMb() : 0;
        state.counters["after MB"] = after;

        // The longest the windows stand still: from the press of Preview Reports until the
        // preview shows, then its Export PDF and its Print (to a printer writing a PDF file).
        LoopTurns gap;
        InPreview turns;
        turns.shown = [&](gui::ReportPreview& preview) {
            state.counters["preview gap"] = gap.end();
            preview.setPdfPathChooser([&](const QString&) { return job->dir.filePath(QStringLiteral("exported.pdf")); });
            const double exportBefore = residentMb();
            const bool exportPeakReset = resetPeak();
            gap.begin();
            preview.exportPdf();
            state.counters["pdf gap"] = gap.end();
            state.counters["export before MB"] = exportBefore;
            state.counters["export peak MB"] = exportPeakReset ? peakMb() : 0;
            gui::SetPrinterChooser([&](QWidget*, QPrinter& printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(job->dir.filePath(QStringLiteral("printed.pdf")));
                return true;
            });
            gap.begin();
            preview.print();
            state.counters["print gap"] = gap.end();
            gui::SetPrinterChooser({});
        };
        if (!previewAll(ctx, job->window.get(), turns, [&gap] { gap.begin(); })) {
            state.SkipWithError("the preview did not show");
            return;
        }

        // The same report built in the core, then written and printed.
        std::optional<reports::ReportChoices> choices = reports::OpenReportGenerator(ctx, nullptr);
        if (!choices) {
            state.SkipWithError("the generator's start did not complete");
            return;
        }
        reports::SetAllKinds(*choices, true);
        Clock::time_point at = Clock::now();
        reports::BuiltReport built =
            reports::BuildReport(ctx, reports::ReadReportContext(ctx, nullptr), reports::BuildStack(*choices));
        state.counters["build"] = msSince(at);
        state.counters["pages"] = static_cast<double>(built.document.pages.size());
        at = Clock::now();
        if (!gui::WriteReportPdf(built.document, job->dir.filePath(QStringLiteral("report.pdf")))) {
            state.SkipWithError("the PDF was not written");
            return;
        }
        state.counters["pdf"] = msSince(at);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(job->dir.filePath(QStringLiteral("printed.pdf")));
        at = Clock::now();
        if (!gui::PrintReportDocument(printer, built.document)) {
            state.SkipWithError("the report was not printed");
            return;
        }
        state.counters["print"] = msSince(at);
    }
    state.counters["items"] = countItems(ctx);
}

BENCHMARK(BM_ReportOutput)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply([](benchmark::internal::Benchmark* b) {
    SizedOnce(b, {200, 2000});
});

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenWindows();
    QApplication app(argc, argv);
    RatioReporter::Results results = RatioReporter::RunAll(&argc, argv);
    const auto& runs = results[QStringLiteral("BM_ReportOutput")];
    std::printf("\n%8s %8s %8s %10s %10s %10s %10s %10s %11s %11s\n", "rooms", "items", "pages", "build ms", "pdf ms",
                "print ms", "pdf/build", "pdf us/pg", "print/build", "print us/pg");
    for (const auto& [rooms, r] : runs) {
        const double build = r.counter("build");
        const double pages = r.counter("pages");
        std::printf("%8d %8.0f %8.0f %10.1f %10.1f %10.1f %10.2f %10.1f %11.2f %11.1f\n", rooms, r.items, pages, build,
                    r.counter("pdf"), r.counter("print"), build > 0 ? r.counter("pdf") / build : 0.0,
                    pages > 0 ? 1000 * r.counter("pdf") / pages : 0.0, build > 0 ? r.counter("print") / build : 0.0,
                    pages > 0 ? 1000 * r.counter("print") / pages : 0.0);
    }
    const auto small = runs.find(200);
    const auto big = runs.find(2000);
    if (small != runs.end() && big != runs.end() && small->second.counter("pages") > 0 && big->second.counter("pages") > 0) {
        const double a = small->second.counter("pdf") / small->second.counter("pages");
        const double b = big->second.counter("pdf") / big->second.counter("pages");
        std::printf("PDF cost per page, 2,000 rooms against 200: %.2f\n", a > 0 ? b / a : 0.0);
    }
    std::printf("\nthe longest time between two turns of the event loop (ms)\n%8s %12s %12s %12s\n", "rooms",
                "preview", "export pdf", "print");
    for (const auto& [rooms, r] : runs)
        std::printf("%8d %12.0f %12.0f %12.0f\n", rooms, r.counter("preview gap"), r.counter("pdf gap"), r.counter("print gap"));
    std::printf("\n%8s %12s %12s %12s %12s %12s %12s %14s %14s\n", "rooms", "before MB", "shown MB", "peak MB",
                "after MB", "peak/before", "after/before", "pdf before MB", "pdf peak MB");
    for (const auto& [rooms, r] : runs) {
        const double before = r.counter("before MB");
        std::printf("%8d %12.1f %12.1f %12.1f %12.1f %12.2f %12.2f %14.1f %14.1f\n", rooms, before,
                    r.counter("shown MB"), r.counter("peak MB"), r.counter("after MB"),
                    before > 0 ? r.counter("peak MB") / before : 0.0, before > 0 ? r.counter("after MB") / before : 0.0,
                    r.counter("export before MB"), r.counter("export peak MB"));
    }
    benchmark::Shutdown();
    return BenchExitCode();
}
