// Importing a building from a gbXML file against reading the same file with the same XML reader
// and nothing more. The model is generated: 200 or 2,000 spaces of 20 x 30 x 10 ft in rows of
// 50, about ten surfaces each (two wall pieces on each long side, the wall shared with the next
// space, two roof halves, two slab halves and an overhang), with three windows, a door and a
// skylight per space. (a) the whole import: reading, mapping, building and computing the job;
// (b) the bare read. The ratio (a)/(b) should stay within 3 and the cost of (a) per surface
// flat from 200 to 2,000 spaces. Both warm up for a second first, so that they are compared in
// the same state: a first run in the process pays the first touch of the memory it grows into,
// and an import long enough to be measured once would count that against the import alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchFolder.h"
#include "GbxmlModel.h"
#include "RatioReporter.h"
#include "calc/elements/ElementLoadServices.h"
#include "exchange/GbxmlImport.h"
#include "job/Jobs.h"
#include "store/AppContext.h"

using namespace ombrelta;
using namespace ombrelta::bench;

namespace {

// A generated model in a file of its own, and a data folder to import it into.
struct Model {
    explicit Model(int spaces)
    {
        path = m_dir.filePath(QStringLiteral("model.xml"));
        surfaces = WriteModelFile(path, spaces);
        if (surfaces < 0)
            throw std::runtime_error("cannot write the model");
        OpenDeliveredCopy(ctx, m_dir, m_services);
        store::FlagGuard loading(ctx.LoadingFlag);
        if (!store::MakeTree(ctx))
            throw std::runtime_error("cannot build a fresh job");
    }

    QTemporaryDir m_dir;
    StartAfresh m_ui;
    store::AppContext ctx{&m_ui};
    calc::elements::ElementLoadServices m_services{ctx};
    QString path;
    int surfaces = 0;
};

std::map<int, std::unique_ptr<Model>> g_models;

Model& modelOf(int spaces)
{
    std::unique_ptr<Model>& model = g_models[spaces];
    if (!model)
        model = std::make_unique<Model>(spaces);
    return *model;
}

void BM_Import(benchmark::State& state)
{
    Model& model = modelOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const exchange::ImportOutcome outcome = exchange::ImportGbxml(model.ctx, model.path);
        if (!outcome.imported) {
            state.SkipWithError((QStringLiteral("the import failed: ") + outcome.message).toStdString().c_str());
            break;
        }
    }
    state.counters["surfaces"] = model.surfaces;
}

void BM_BareRead(benchmark::State& state)
{
    Model& model = modelOf(static_cast<int>(state.range(0)));
    long long read = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(read = exchange::ReadGbxmlModel(model.path));
    if (read != model.surfaces)
        state.SkipWithError("the bare read did not find every surface");
    state.counters["surfaces"] = model.surfaces;
}

BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply([](benchmark::internal::Benchmark* b) {
    Sized(b, {200, 2000}, 0, 1);
});
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply([](benchmark::internal::Benchmark* b) {
    Sized(b, {200, 2000}, 0, 1);
});

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RatioReporter::Results results = RatioReporter::RunAll(&argc, argv);
    const auto& import = results[QStringLiteral("BM_Import")];
    const auto& read = results[QStringLiteral("BM_BareRead")];
    std::printf("\n%8s %10s %12s %12s %10s %18s\n", "spaces", "surfaces", "(a) ms", "(b) ms", "(a)/(b)", "(a) us/surface");
    std::map<int, double> perSurface;
    for (const auto& [spaces, a] : import) {
        const double surfaces = a.counter("surfaces");
        if (surfaces <= 0)
            continue;
        perSurface[spaces] = 1000 * a.milliseconds / surfaces;
        const auto b = read.find(spaces);
        if (b != read.end() && b->second.milliseconds > 0)
            std::printf("%8d %10.0f %12.2f %12.2f %10.2f %18.2f\n", spaces, surfaces, a.milliseconds, b->second.milliseconds,
                        a.milliseconds / b->second.milliseconds, perSurface[spaces]);
        else
            std::printf("%8d %10.0f %12.2f %12s %10s %18.2f\n", spaces, surfaces, a.milliseconds, "-", "-", perSurface[spaces]);
    }
    if (perSurface.count(200) && perSurface.count(2000) && perSurface[200] > 0)
        std::printf("cost per surface, 2,000 spaces against 200: %.2f\n", perSurface[2000] / perSurface[200]);
    g_models.clear();
    benchmark::Shutdown();
    return BenchExitCode();
}
