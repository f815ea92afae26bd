// The steps of a big job that the windows wait for, at 200 and 2,000 rooms of the generated
// model of bench_gbxml: (a) the open of the saved job in the core (its rows made the working
// job and the item tree built from them); (b) the same open with the main window's job tree
// view showing the tree, as File > Open and the import build it; (c) a click in the main
// window's tree on an item of each kind (system, zone, room, wall, window, ceiling, floor):
// the item selected and the main window's NodeClick, which leaves the editor in front, opens
// the item's editor and keeps the job unchanged through the look, until the events are
// through; (d) the same clicks with the job checker open. (a) and (b) should cost the same per
// item at both sizes; a click the same time at both, whatever the size of the job, and with the
// checker open within 300 ms of the same click with it closed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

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
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/TreeCommand.h"
#include "shell/JobTreeView.h"
#include "shell/MainWindow.h"
#include "shell/OmbrCheck.h"
#include "shell/SavedJobs.h"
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
        const QString model = m_dir.filePath(QStringLiteral("model.xml"));
        if (WriteModelFile(model, rooms) < 0)
            throw std::runtime_error("cannot write the model");
        OpenDeliveredCopy(ctx, m_dir, m_services);
        {
            store::FlagGuard loading(ctx.LoadingFlag);
            if (!store::MakeTree(ctx))
                throw std::runtime_error("cannot build a fresh job");
        }
        if (!exchange::ImportGbxml(ctx, model).imported)
            throw std::runtime_error("the import failed");
        ctx.Customer.jobNumber = QStringLiteral("big");
        if (!store::SaveJob(ctx))
            throw std::runtime_error("the job was not saved");
    }

    // Two items of a kind, a twentieth and half way into the job's items of that kind, so that
    // a click comes from another item as the user's do; with one item of the kind (the
    // system), it and the building's root.
    std::optional<std::pair<QString, QString>> itemsOfKind(const QString& tag) const
    {
        const auto nth = [&](const char* part) -> QString {
            const std::optional<QSqlRecord> r = ctx.DbLoadData.firstRecord(
                QStringLiteral("SELECT Node FROM Nodes WHERE job = 'working' AND Tag = ? ORDER BY Node LIMIT 1 OFFSET "
                               "(SELECT COUNT(*) FROM Nodes WHERE job = 'working' AND Tag = ?) / ")
                    + QLatin1String(part),
                {tag, tag});
            return r ? QStringLiteral("n") + r->value(0).toString() : QString();
        };
        const QString first = nth("20");
        const QString second = nth("2");
        if (first.isEmpty())
            return std::nullopt;
        if (second.isEmpty() || first == second)
            return std::make_pair(first, store::rootKey());
        return std::make_pair(first, second);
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
    // The main window over the job, made for the first click and kept for the next ones.
    std::unique_ptr<gui::MainWindow> window;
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

// The main window as the program shows it, with the saved job opened as File > Open opens it.
gui::MainWindow& windowOver(SavedJob& job)
{
    if (!job.window) {
        job.window = std::make_unique<gui::MainWindow>(job.ctx);
        job.window->setProgramEnd([] {});
        job.window->resize(1000, 700);
        job.window->show();
        job.window->MDIForm_Load();
        if (!shell::OpenSavedJob(job.ctx, QStringLiteral("big")))
            throw std::runtime_error("the saved job did not open in the window");
        QApplication::processEvents();
    }
    return *job.window;
}

// A press on an item of the tree: selected, and its editor opened as NodeClick opens it.
void click(SavedJob& job, gui::MainWindow& window, const QString& key)
{
    job.ctx.jobTree().select(key);
    window.NodeClick(key);
    QApplication::processEvents();
}

// Clicks in turn on two items of a kind; each iteration is one click. With `checking`, the job
// checker is open through the clicks, as the OmbrCheck command leaves it, and closed after.
void BM_Click(benchmark::State& state, const QString& tag, bool checking)
{
    SavedJob& job = jobOf(static_cast<int>(state.range(0)));
    gui::MainWindow& window = windowOver(job);
    const std::optional<std::pair<QString, QString>> keys = job.itemsOfKind(tag);
    if (!keys) {
        state.SkipWithError("the job has no item of the kind");
        return;
    }
    struct Checker {
        gui::OmbrCheck& check;
        bool open;
        ~Checker()
        {
            if (open && check.window())
                check.window()->close();
            QApplication::processEvents();
        }
    } checker{window.checker(), checking};
    if (checking) {
        window.checker().SkipCFMCheck = false;
        if (window.checker().Generate())
            window.checker().ShowOnTop();
        QApplication::processEvents();
    }
    click(job, window, keys->second);
    bool first = true;
    for (auto _ : state) {
        click(job, window, first ? keys->first : keys->second);
        first = !first;
    }
    // Looking at items is no change of the job: Exit would not ask to save it.
    if (store::WorkingJobChanged(job.ctx)) {
        state.SkipWithError("the clicks counted as a change of the job");
        return;
    }
    state.counters["items"] = job.items();
}

// Both sizes, a few clicks each; once at the smallest in a smoke run.
void clicks(benchmark::internal::Benchmark* b)
{
    Sized(b, {200, 2000});
    if (!SmokeRun())
        b->Iterations(20);
}

void sizes(benchmark::internal::Benchmark* b)
{
    SizedOnce(b, {200, 2000});
}

BENCHMARK(BM_OpenCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(sizes);
BENCHMARK(BM_OpenWithTreeView)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(sizes);

// The kinds a click is measured on, by their tree tag.
const char* const kClickedKinds[] = {"system", "zone", "room", "wall", "window", "ceiling", "floor"};

std::string clickName(const char* tag, bool checking = false)
{
    return std::string(checking ? "BM_ClickChecking_" : "BM_Click_") + tag;
}

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenWindows();
    QApplication app(argc, argv);
    for (bool checking : {false, true}) {
        for (const char* tag : kClickedKinds) {
            benchmark::RegisterBenchmark(clickName(tag, checking).c_str(), BM_Click, QString::fromLatin1(tag), checking)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Apply(clicks);
        }
    }
    RatioReporter::Results results = RatioReporter::RunAll(&argc, argv);
    std::printf("\n%22s %8s %8s %12s %14s\n", "step", "rooms", "items", "ms", "us per item");
    for (const char* name : {"BM_OpenCore", "BM_OpenWithTreeView"}) {
        const auto& byRooms = results[QString::fromLatin1(name)];
        for (const auto& [rooms, r] : byRooms) {
            if (r.items > 0)
                std::printf("%22s %8d %8.0f %12.1f %14.2f\n", name, rooms, r.items, r.milliseconds, 1000 * r.milliseconds / r.items);
        }
        if (byRooms.count(200) && byRooms.count(2000) && byRooms.at(200).items > 0 && byRooms.at(2000).items > 0)
            std::printf("%s: cost per item, 2,000 rooms against 200: %.2f\n", name,
                        (byRooms.at(2000).milliseconds / byRooms.at(2000).items)
                            / (byRooms.at(200).milliseconds / byRooms.at(200).items));
    }
    std::printf("\n%22s %14s %14s %10s %16s %16s %12s\n", "a click on a", "200 rooms, ms", "2,000 rooms, ms", "ratio",
                "checker open 200", "checker open 2,000", "open-closed");
    for (const char* tag : kClickedKinds) {
        const auto& closed = results[QString::fromStdString(clickName(tag))];
        const auto& open = results[QString::fromStdString(clickName(tag, true))];
        const auto ms = [](const auto& byRooms, int rooms) {
            return byRooms.count(rooms) ? byRooms.at(rooms).milliseconds : 0.0;
        };
        std::printf("%22s %14.1f %14.1f %10.2f %16.1f %16.1f %12.1f\n", tag, ms(closed, 200), ms(closed, 2000),
                    ms(closed, 200) > 0 ? ms(closed, 2000) / ms(closed, 200) : 0.0, ms(open, 200), ms(open, 2000),
                    ms(open, 2000) - ms(closed, 2000));
    }
    std::printf("goal: a click with the checker open within 300 ms of one with it closed at 2,000 rooms\n");
    g_jobs.clear();
    benchmark::Shutdown();
    return BenchExitCode();
}
