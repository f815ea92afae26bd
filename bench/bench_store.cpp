// Ratios in one run: rounding against a plain floor, and a bound insert against a batch in
// one transaction. (a) RoundTo and (b) the plain floor over 1,000 values; (c) one row per
// transaction and (d) 500 rows in one, per row. (a)/(b) is what rounding as the program rounds
// costs; (c)/(d) what a transaction of its own costs a row.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "BenchRun.h"
#include "RatioReporter.h"
#include "store/Database.h"
#include "store/Databases.h"
#include "store/Helpers.h"
#include "store/RuntimeError.h"

using namespace ombrelta::store;
using ombrelta::bench::BenchExitCode;
using ombrelta::bench::RatioReporter;
using ombrelta::bench::Sized;

namespace {

constexpr int kValues = 1000;

void BM_PlainFloor(benchmark::State& state)
{
    double x = 1.005;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            benchmark::DoNotOptimize(std::floor(x * 100 + 0.5) / 100);
            x += 1e-9;
        }
    }
}
BENCHMARK(BM_PlainFloor)->Apply([](benchmark::internal::Benchmark* b) { Sized(b, {kValues}); });

void BM_RoundTo(benchmark::State& state)
{
    double x = 1.005;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            benchmark::DoNotOptimize(RoundTo(x, 2));
            x += 1e-9;
        }
    }
}
BENCHMARK(BM_RoundTo)->Apply([](benchmark::internal::Benchmark* b) { Sized(b, {kValues}); });

void BM_InsertNodes(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("loaddata.mdb"));
    QString error;
    if (!dir.isValid() || !CreateDatabaseFile(DbId::LoadData, path, &error)) {
        state.SkipWithError((QStringLiteral("cannot make the job file: ") + error).toStdString().c_str());
        return;
    }
    Database db(DbId::LoadData, QStringLiteral("bench"));
    if (!db.open(path, false, &error)) {
        state.SkipWithError((QStringLiteral("cannot open the job file: ") + error).toStdString().c_str());
        return;
    }
    int node = 0;
    for (auto _ : state) {
        try {
            Transaction tx(db);
            for (int i = 0; i < state.range(0); ++i)
                db.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag) VALUES ('bench', ?, 'room')"), {node++});
            tx.commit();
        } catch (const RuntimeError& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertNodes)->Apply([](benchmark::internal::Benchmark* b) { Sized(b, {1, 500}); });

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RatioReporter::Results results = RatioReporter::RunAll(&argc, argv);
    // The times are in nanoseconds, per iteration.
    const auto perValue = [&](const char* name, int size) {
        const auto& runs = results[QString::fromLatin1(name)];
        const auto run = runs.find(size);
        return run == runs.end() ? 0.0 : run->second.milliseconds / size;
    };
    const double rounded = perValue("BM_RoundTo", kValues);
    const double floored = perValue("BM_PlainFloor", kValues);
    if (rounded > 0 && floored > 0)
        std::printf("\n(a) RoundTo %.2f ns a value, (b) plain floor %.2f ns: (a)/(b) %.2f\n", rounded, floored, rounded / floored);
    const double alone = perValue("BM_InsertNodes", 1);
    const double batched = perValue("BM_InsertNodes", 500);
    if (alone > 0 && batched > 0)
        std::printf("(c) a row in its own transaction %.0f ns, (d) in one of 500 %.0f ns: (c)/(d) %.1f\n", alone, batched,
                    alone / batched);
    benchmark::Shutdown();
    return BenchExitCode();
}
