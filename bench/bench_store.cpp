// Ratios in one run: rounding against a plain floor, and a bound insert against a batch in
// one transaction.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QTemporaryDir>

#include "BenchRun.h"
#include "store/Database.h"
#include "store/Databases.h"
#include "store/Helpers.h"

using namespace ombrelta::store;
using ombrelta::bench::Sized;

static void BM_PlainFloor(benchmark::State& state)
{
    double x = 1.005;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::floor(x * 100 + 0.5) / 100);
        x += 1e-9;
    }
}
BENCHMARK(BM_PlainFloor)->Apply([](benchmark::internal::Benchmark* b) { Sized(b, {}); });

static void BM_RoundTo(benchmark::State& state)
{
    double x = 1.005;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RoundTo(x, 2));
        x += 1e-9;
    }
}
BENCHMARK(BM_RoundTo)->Apply([](benchmark::internal::Benchmark* b) { Sized(b, {}); });

static void BM_InsertNodes(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("loaddata.mdb"));
    CreateDatabaseFile(DbId::LoadData, path);
    Database db(DbId::LoadData, QStringLiteral("bench"));
    db.open(path, false);
    int node = 0;
    for (auto _ : state) {
        Transaction tx(db);
        for (int i = 0; i < state.range(0); ++i)
            db.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag) VALUES ('bench', ?, 'room')"), {node++});
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertNodes)->Apply([](benchmark::internal::Benchmark* b) { Sized(b, {1, 500}); });

BENCHMARK_MAIN();
