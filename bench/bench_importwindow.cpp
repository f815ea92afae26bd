// File > Import gbXML... through the main window against the import alone, for the generated
// models of bench_gbxml at 200 and 2,000 rooms, each once into a fresh job: (a) the import in
// the core (exchange::ImportGbxml over a data folder with no window); (b) the same file through
// the main window's command, its file chooser stubbed, from the choice until the summary shows,
// with the job tree view, the editors and the progress window the command brings. The goal, as
// a ratio in one run: (b) within 3 times (a) at 2,000 rooms, and both flat per item from 200
// to 2,000 rooms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "BenchFolder.h"
#include "BenchRun.h"
#include "GbxmlModel.h"
#include "RatioReporter.h"
#include "calc/elements/ElementLoadServices.h"
#include "exchange/GbxmlImport.h"
#include "exchange/ImportSummaryWindow.h"
#include "job/Jobs.h"
#include "shell/MainWindow.h"
#include "store/AppContext.h"

using namespace ombrelta;
using namespace ombrelta::bench;

namespace {

// The generated model in a file of its own, beside a copy of the delivered databases.
struct ModelFolder {
    explicit ModelFolder(int rooms)
    {
        path = m_dir.filePath(QStringLiteral("model.xml"));
        if (WriteModelFile(path, rooms) < 0)
            throw std::runtime_error("cannot write the model");
    }

    double items() const
    {
        const std::optional<QSqlRecord> r =
            ctx.DbLoadData.firstRecord(QStringLiteral("SELECT COUNT(*) FROM Nodes WHERE job = 'working'"), {});
        return r ? r->value(0).toDouble() : 0;
    }

    QTemporaryDir m_dir;
    StartAfresh m_ui;
    store::AppContext ctx{&m_ui};
    QString path;
};

void BM_ImportCore(benchmark::State& state)
{
    ModelFolder folder(static_cast<int>(state.range(0)));
    calc::elements::ElementLoadServices services(folder.ctx);
    OpenDeliveredCopy(folder.ctx, folder.m_dir, services);
    {
        store::FlagGuard loading(folder.ctx.LoadingFlag);
        if (!store::MakeTree(folder.ctx)) {
            state.SkipWithError("cannot build a fresh job");
            return;
        }
    }
    for (auto _ : state) {
        const exchange::ImportOutcome outcome = exchange::ImportGbxml(folder.ctx, folder.path);
        if (!outcome.imported) {
            state.SkipWithError((QStringLiteral("the import failed: ") + outcome.message).toStdString().c_str());
            return;
        }
    }
    state.counters["items"] = folder.items();
}

void BM_ImportWindow(benchmark::State& state)
{
    ModelFolder folder(static_cast<int>(state.range(0)));
    OpenDeliveredCopy(folder.ctx, folder.m_dir);
    gui::MainWindow window(folder.ctx);
    window.setProgramEnd([] {});
    window.resize(1000, 700);
    window.show();
    window.MDIForm_Load();
    QApplication::processEvents();
    window.setGbxmlFileChooser([&folder](QWidget*, const QString&, const QString&, const QString&) { return folder.path; });
    auto* command = window.findChild<QAction*>(QStringLiteral("mnuFileImportGbxml"));
    if (!command) {
        state.SkipWithError("the main window has no import command");
        return;
    }
    for (auto _ : state) {
        command->trigger();
        QApplication::processEvents();
        if (!window.findChild<gui::ImportSummaryWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
            state.SkipWithError("the import showed no summary");
            return;
        }
    }
    state.counters["items"] = folder.items();
}

void sizes(benchmark::internal::Benchmark* b)
{
    SizedOnce(b, {200, 2000});
}

BENCHMARK(BM_ImportCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(sizes);
BENCHMARK(BM_ImportWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(sizes);

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenWindows();
    QApplication app(argc, argv);
    RatioReporter::Results results = RatioReporter::RunAll(&argc, argv);
    const auto& core = results[QStringLiteral("BM_ImportCore")];
    const auto& windows = results[QStringLiteral("BM_ImportWindow")];
    std::printf("\n%8s %8s %12s %14s %10s %16s %16s\n", "rooms", "items", "(a) core ms", "(b) window ms", "(b)/(a)",
                "(a) us per item", "(b) us per item");
    std::map<int, std::pair<double, double>> perItem;
    for (const auto& [rooms, a] : core) {
        const auto b = windows.find(rooms);
        if (a.items <= 0 || b == windows.end() || b->second.items <= 0 || a.milliseconds <= 0)
            continue;
        perItem[rooms] = {1000 * a.milliseconds / a.items, 1000 * b->second.milliseconds / b->second.items};
        std::printf("%8d %8.0f %12.1f %14.1f %10.2f %16.2f %16.2f\n", rooms, a.items, a.milliseconds, b->second.milliseconds,
                    b->second.milliseconds / a.milliseconds, perItem[rooms].first, perItem[rooms].second);
    }
    if (perItem.count(200) && perItem.count(2000))
        std::printf("cost per item, 2,000 rooms against 200: core %.2f, through the window %.2f\n",
                    perItem[2000].first / perItem[200].first, perItem[2000].second / perItem[200].second);
    benchmark::Shutdown();
    return BenchExitCode();
}
