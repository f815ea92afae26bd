// The steps of a big job that the windows wait for, at 200 and 2,000 rooms of the generated
// model of bench_gbxml, each once: (a) the open of the saved job in the core (its rows made
// the working job and the item tree built from them); (b) the same open with the main window's
// job tree view showing the tree, as File > Open and the import build it; (c) a click on a
// wall in the tree: the item selected in the view, and its editor's load with what the main
// window does around it (the check that the look changes nothing). Each should cost the same
// per item at both sizes, and (c) the same at both.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include <QApplication>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "BenchFolder.h"
#include "BenchRun.h"
#include "GbxmlModel.h"
#include "RatioReporter.h"
#include "calc/elements/ElementLoadServices.h"
#include "editors/opaque/WallEditor.h"
#include "exchange/GbxmlImport.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "shell/JobTreeView.h"
#include "store/AppContext.h"

using namespace ombrelta;
using namespace ombrelta::bench;

namespace {

class NoTreeEvents : public gui::JobTreeEvents {
public:
    void trvMain_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint&) override {}
    void trvMain_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint&) override {}
    void trvMain_MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint&) override {}
    void trvMain_Expand(const QString&) override {}
    void trvMain_Collapse(const QString&) override {}
    void trvMain_KeyMove(const QString&) override {}
};

// The model imported into a data folder of its own and saved as job "big".
struct SavedJob {
    explicit SavedJob(int rooms)
    {
        QFile file(m_dir.filePath(QStringLiteral("model.xml")));
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the model");
        ModelWriter(&file).write(rooms);
        file.close();
        OpenDeliveredCopy(ctx, m_dir, m_services);
        {
            store::FlagGuard loading(ctx.LoadingFlag);
            if (!store::MakeTree(ctx))
                throw std::runtime_error("cannot build a fresh job");
        }
        if (!exchange::ImportGbxml(ctx, file.fileName()).imported)
            throw std::runtime_error("the import failed");
        ctx.Customer.jobNumber = QStringLiteral("big");
        if (!store::SaveJob(ctx))
            throw std::runtime_error("the job was not saved");
        const std::optional<QSqlRecord> wall = ctx.DbLoadData.firstRecord(QStringLiteral(
            "SELECT Node FROM Nodes WHERE job = 'working' AND Tag = 'wall' ORDER BY Node LIMIT 1 OFFSET ?"),
            {static_cast<int>(items()) / 20});
        if (!wall)
            throw std::runtime_error("the job has no walls");
        wallKey = QStringLiteral("n") + wall->value(0).toString();
    }

    double items() const
    {
        const std::optional<QSqlRecord> r =
            ctx.DbLoadData.firstRecord(QStringLiteral("SELECT COUNT(*) FROM Nodes WHERE job = 'working'"), {});
        return r ? r->value(0).toDouble() : 0;
    }

    bool open()
    {
        store::FlagGuard loading(ctx.LoadingFlag);
        return store::LoadJob(ctx, QStringLiteral("big"));
    }

    QTemporaryDir m_dir;
    StartAfresh m_ui;
    store::AppContext ctx{&m_ui};
    calc::elements::ElementLoadServices m_services{ctx};
    QString wallKey;
};

// The main window's job tree view over the job's tree, shown.
struct ShownTree {
    explicit ShownTree(SavedJob& job) : view(job.ctx.jobTree(), events)
    {
        view.resize(300, 600);
        view.show();
    }
    NoTreeEvents events;
    gui::JobTreeView view;
};

std::map<int, std::unique_ptr<SavedJob>> g_jobs;

SavedJob& jobOf(int rooms)
{
    std::unique_ptr<SavedJob>& job = g_jobs[rooms];
    if (!job)
        job = std::make_unique<SavedJob>(rooms);
    return *job;
}

void BM_OpenCore(benchmark::State& state)
{
    SavedJob& job = jobOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!job.open()) {
            state.SkipWithError("the open failed");
            return;
        }
    }
    state.counters["items"] = job.items();
}

void BM_OpenWithTreeView(benchmark::State& state)
{
    SavedJob& job = jobOf(static_cast<int>(state.range(0)));
    ShownTree tree(job);
    for (auto _ : state) {
        if (!job.open()) {
            state.SkipWithError("the open failed");
            return;
        }
        QApplication::processEvents();
    }
    state.counters["items"] = job.items();
}

void BM_ClickWall(benchmark::State& state)
{
    SavedJob& job = jobOf(static_cast<int>(state.range(0)));
    ShownTree tree(job);
    if (!job.open()) {
        state.SkipWithError("the open failed");
        return;
    }
    QApplication::processEvents();
    editors::opaque::WallEditor editor(job.ctx);
    for (auto _ : state) {
        job.ctx.jobTree().select(job.wallKey);
        store::KeepUnchangedThrough(job.ctx, [&] {
            store::FlagGuard busy(job.ctx.EditorBusyFlag);
            editor.LoadNode(job.wallKey);
        });
        QApplication::processEvents();
    }
    state.counters["items"] = job.items();
}

void sizes(benchmark::internal::Benchmark* b)
{
    SizedOnce(b, {200, 2000});
}

BENCHMARK(BM_OpenCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(sizes);
BENCHMARK(BM_OpenWithTreeView)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(sizes);
BENCHMARK(BM_ClickWall)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(sizes);

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenWindows();
    QApplication app(argc, argv);
    RatioReporter::Results results = RatioReporter::RunAll(&argc, argv);
    std::printf("\n%22s %8s %8s %12s %14s\n", "step", "rooms", "items", "ms", "us per item");
    std::map<QString, std::map<int, double>> perItem;
    for (const char* name : {"BM_OpenCore", "BM_OpenWithTreeView", "BM_ClickWall"}) {
        for (const auto& [rooms, r] : results[QString::fromLatin1(name)]) {
            if (r.items <= 0)
                continue;
            perItem[QString::fromLatin1(name)][rooms] = 1000 * r.milliseconds / r.items;
            std::printf("%22s %8d %8.0f %12.1f %14.2f\n", name, rooms, r.items, r.milliseconds, 1000 * r.milliseconds / r.items);
        }
    }
    for (const auto& [name, byRooms] : perItem) {
        if (byRooms.count(200) && byRooms.count(2000) && byRooms.at(200) > 0)
            std::printf("%s: cost per item, 2,000 rooms against 200: %.2f\n", qPrintable(name), byRooms.at(2000) / byRooms.at(200));
    }
    g_jobs.clear();
    benchmark::Shutdown();
    return BenchExitCode();
}
