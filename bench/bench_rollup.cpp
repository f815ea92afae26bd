// Rolling up a whole job against its floor. For jobs of about 500, 2,000 and 8,000 items:
// (a) the report generator's start, recalculating every flagged item and rolling up every
// system; (b) reading every row of the job and writing every computed column, with the flags
// (a) clears, back in one transaction. The ratio (a)/(b) should stay small and the time per
// item flat as jobs grow.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include "BenchJob.h"
#include "RatioReporter.h"
#include "calc/jobrows/JobRows.h"
#include "calc/rollup/Rollup.h"
#include "store/Database.h"
#include "job/RecalcFlags.h"

using namespace ombrelta;
using namespace ombrelta::bench;
using namespace ombrelta::calc::rollup;

namespace {

// The columns a roll-up computes, by item kind; the elements' own loads stand for what the
// recalculation of flagged items writes.
unsigned floorGroups(const QString& tag)
{
    if (tag == QLatin1String("room"))
        return kSubtreeSums | kTotals | kInfiltration | kRatios | kSystemShare | kVentilation | kDuctRuns;
    if (tag == QLatin1String("zone"))
        return kSubtreeSums | kTotals | kInfiltration;
    if (tag == QLatin1String("system"))
        return kOwnLoads | kSubtreeSums | kTotals | kInfiltration | kVentilation | kDuctRuns;
    if (tag == QLatin1String("inf"))
        return kOwnLoads | kDuctRuns;
    if (tag == QLatin1String("vent") || tag == QLatin1String("duct") || tag == QLatin1String("load"))
        return 0;
    return kOwnLoads | kSubtreeSums | kTotals;
}

// Every item flagged for recalculation, as the report generator finds a job that was just
// changed everywhere.
void markAll(BenchJob& job)
{
    store::Transaction tx(job.ctx.DbLoadData);
    MarkAllRecalc(job.ctx);
    tx.commit();
}

// (b). It starts, like (a), from a job whose items are all flagged, and clears the flags (a)
// clears with the computed columns: SQLite leaves a page that an update does not change
// unwritten, so without them the floor would write nothing to the file, while (a) writes every
// page that holds an item.
void floorOnce(BenchJob& job)
{
    store::Transaction tx(job.ctx.DbLoadData);
    JobRows rows = JobRows::load(job.ctx.DbLoadData);
    for (int i = 0; i < rows.size(); ++i)
        rows.at(i).written = floorGroups(rows.at(i).tag);
    rows.write(job.ctx.DbLoadData);
    // A system and a room keep their flags through a roll-up.
    PreparedStatement clear(job.ctx.DbLoadData, QStringLiteral("UPDATE Nodes SET reCalculate = 0 WHERE job = ? AND Node = ?"));
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).tag != QLatin1String("system") && rows.at(i).tag != QLatin1String("room"))
            clear.run({store::workingJob(), rows.at(i).node});
    }
    tx.commit();
}

// (a) and (b) in turns on the same job, each timed on its own: a change in the machine's speed
// during the run weighs on both alike, so that their ratio holds from one run to the next.
void BM_RollUpAndFloor(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    BenchJob& job = JobOfSize(static_cast<int>(state.range(0)));
    Clock::duration rollUp{};
    Clock::duration floor{};
    for (auto _ : state) {
        state.PauseTiming();
        markAll(job);
        state.ResumeTiming();
        const Clock::time_point a = Clock::now();
        const bool rolledUp = RollUpAllSystems(job.ctx);
        rollUp += Clock::now() - a;
        if (!rolledUp) {
            state.SkipWithError("the roll-up failed");
            break;
        }
        state.PauseTiming();
        markAll(job);
        state.ResumeTiming();
        const Clock::time_point b = Clock::now();
        floorOnce(job);
        floor += Clock::now() - b;
    }
    const auto milliseconds = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    state.counters["a_ms"] = benchmark::Counter(milliseconds(rollUp), benchmark::Counter::kAvgIterations);
    state.counters["b_ms"] = benchmark::Counter(milliseconds(floor), benchmark::Counter::kAvgIterations);
    state.counters["items"] = job.items;
}

// The first runs over a job fill SQLite's page cache and the allocator's free lists: a warm-up
// keeps them out of the figures, which would otherwise rest on one run at 8,000 items.
BENCHMARK(BM_RollUpAndFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply([](benchmark::internal::Benchmark* b) {
    Sized(b, {500, 2000, 8000}, 4, 1);
});

// Every working row of the job database's job tables, all columns, one line a row with each
// value's type, so that two dumps of the same job compare column by column with diff.
bool dumpRows(const QString& path, int size)
{
    BenchJob& job = JobOfSize(size);
    {
        store::Transaction tx(job.ctx.DbLoadData);
        MarkAllRecalc(job.ctx);
        tx.commit();
    }
    if (!RollUpAllSystems(job.ctx))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    for (const char* table : {"Nodes", "IVDSettings", "IVDAreas", "Custdata", "IntLoads"}) {
        const QString name = QString::fromLatin1(table);
        QSqlQuery q = job.ctx.DbLoadData.exec(
            QStringLiteral("SELECT * FROM %1 WHERE job = 'working' ORDER BY %2").arg(name, name == QLatin1String("Custdata")
                                                                                             ? QStringLiteral("rowid")
                                                                                             : QStringLiteral("Node, rowid")));
        while (q.next()) {
            const QSqlRecord r = q.record();
            out << name;
            for (int i = 0; i < r.count(); ++i) {
                const QVariant v = r.value(i);
                out << '\t' << r.fieldName(i) << '=';
                if (v.isNull())
                    out << "NULL";
                else if (v.typeId() == QMetaType::Double)
                    out << "d:" << QString::number(v.toDouble(), 'g', 17);
                else
                    out << v.typeName() << ':' << v.toString();
            }
            out << '\n';
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // --dump-rows=PATH[,SIZE]: rolls the job of SIZE items (8000 unless given) up once and
    // writes its stored rows to PATH instead of timing anything.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (!arg.startsWith(QLatin1String("--dump-rows=")))
            continue;
        const QStringList parts = arg.mid(12).split(QLatin1Char(','));
        const bool dumped = dumpRows(parts[0], parts.size() > 1 ? parts[1].toInt() : 8000);
        DropJobs();
        if (!dumped)
            std::fprintf(stderr, "the rows could not be dumped\n");
        return dumped ? 0 : 1;
    }
    RatioReporter::Results results = RatioReporter::RunAll(&argc, argv);
    std::printf("\n%8s %8s %12s %12s %8s %14s %14s\n", "size", "items", "(a) ms", "(b) ms", "(a)/(b)", "(a) us/item",
                "(b) us/item");
    for (const auto& [size, run] : results[QStringLiteral("BM_RollUpAndFloor")]) {
        const double a = run.counter("a_ms");
        const double b = run.counter("b_ms");
        if (b <= 0 || run.items <= 0)
            continue;
        std::printf("%8d %8.0f %12.2f %12.2f %8.2f %14.2f %14.2f\n", size, run.items, a, b, a / b, 1000 * a / run.items,
                    1000 * b / run.items);
    }
    DropJobs();
    benchmark::Shutdown();
    return BenchExitCode();
}
