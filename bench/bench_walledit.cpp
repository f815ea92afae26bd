// Editing a wall's length through the wall editor against its floor. For jobs of about 500,
// 2,000 and 8,000 items: (a) the editor's length change on an open wall (the save, the wall's
// element and wall recalculation, the commit); (b) writing the same row's changed columns
// (length, areas, loads) in one transaction. The ratio (a)/(b) should stay at 5 or less and the
// time of (a) flat as jobs grow.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "calc/elements/ElementLoadServices.h"
#include "editors/opaque/WallEditor.h"
#include "BenchFolder.h"
#include "BenchRun.h"
#include "store/AppContext.h"
#include "store/Databases.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "store/RowFiles.h"

using namespace ombrelta;
using ombrelta::store::AppContext;

namespace {

// A job of about the given number of items in a data folder of its own: one system whose rooms
// each have four walls with a window, a ceiling and a floor (11 items per room). The walls are
// saved as their editor leaves them; the wall edited is the first one.
class BenchJob {
public:
    explicit BenchJob(int targetItems)
    {
        bench::OpenDeliveredCopy(ctx, m_dir, m_services);
        {
            // The fresh job's tree first (its fixed items), then this job's rows in its place.
            store::FlagGuard loading(ctx.LoadingFlag);
            if (!store::MakeTree(ctx))
                throw std::runtime_error("cannot build a fresh job");
            ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working'"));
        }
        generate(targetItems);
        {
            store::FlagGuard loading(ctx.LoadingFlag);
            if (!store::LoadJob(ctx, store::workingJob()))
            {
                QFile log(m_dir.filePath(QStringLiteral("error.log")));
                log.open(QIODevice::ReadOnly);
                throw std::runtime_error("cannot build the bench job's tree: " + log.readAll().toStdString());
            }
        }
        editor = std::make_unique<editors::opaque::WallEditor>(ctx);
        store::FlagGuard busy(ctx.EditorBusyFlag);
        editor->LoadNode(QStringLiteral("n") + QString::number(wall));
    }

    AppContext ctx;
    int items = 0;
    int wall = 0;
    std::unique_ptr<editors::opaque::WallEditor> editor;

private:
    calc::elements::ElementLoadServices m_services{ctx};

    int add(int parent, const char* tag, const QString& extra = {}, const QVariantList& values = {})
    {
        const int node = m_next++;
        QVariantList bound{store::workingJob(), node, parent < 0 ? QVariant() : QVariant(parent), QString::fromLatin1(tag),
                           QStringLiteral("%1 %2").arg(QString::fromLatin1(tag)).arg(node)};
        bound << values;
        QString marks;
        for (qsizetype i = 0; i < values.size(); ++i)
            marks += QStringLiteral(", ?");
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, unsaved%1) VALUES (?, ?, ?, ?, ?, 0%2)")
                                .arg(extra, marks),
                            bound);
        ++items;
        return node;
    }

    void generate(int targetItems)
    {
        store::Transaction tx(ctx.DbLoadData);
        add(-1, "load");
        const int system = add(0, "system", QStringLiteral(", timeofday"), {15});
        add(system, "inf");
        add(system, "vent");
        add(system, "duct");
        const QString wallColumns = QStringLiteral(", Type, Construction, Length, Height, Direction, Color, shade, partstd, partwtd, DDIndex");
        for (int room = 0; room * 11 < targetItems; ++room) {
            const int r = add(system, "room", QStringLiteral(", Type, Width, Length, Height"),
                              {QStringLiteral("Conditioned Area"), 20, 30, 8});
            for (int side = 0; side < 4; ++side) {
                const int w = add(r, "wall", wallColumns,
                                  {QStringLiteral("1"), QStringLiteral("1|1"), side % 2 ? 30 : 20, 8, side * 2,
                                   QStringLiteral("medium"), 0, -999, -999, 1});
                if (!wall)
                    wall = w;
                add(w, "window", QStringLiteral(", Type, Width, Height, Direction, windconstruction, isNFRC, Angle, shade"),
                    {QStringLiteral("1"), 3, 4, side * 2, QStringLiteral("medium"), 0, QStringLiteral("1"), QStringLiteral("0")});
            }
            add(r, "ceiling", QStringLiteral(", Type, Length, Width, partstd, partwtd"), {QStringLiteral("1"), 20, 30, -999, -999});
            add(r, "floor", QStringLiteral(", Type, Length, Width, partstd, partwtd"), {QStringLiteral("1"), 20, 30, -999, -999});
        }
        tx.commit();
        for (const QSqlRecord& row : ctx.DbLoadData.records(QStringLiteral("SELECT Node FROM Nodes WHERE job = 'working' AND Tag IN ('wall','window','ceiling','floor')")))
            m_services.GetDBData(row.value(0).toString());
    }

    QTemporaryDir m_dir;
    int m_next = 0;
};

std::map<int, std::unique_ptr<BenchJob>> g_jobs;

BenchJob& jobOfSize(int size)
{
    std::unique_ptr<BenchJob>& job = g_jobs[size];
    if (!job)
        job = std::make_unique<BenchJob>(size);
    return *job;
}

void BM_EditLength(benchmark::State& state)
{
    BenchJob& job = jobOfSize(static_cast<int>(state.range(0)));
    int turn = 0;
    for (auto _ : state)
        job.editor->fpDS3_Change(0, (++turn % 2) ? QStringLiteral("21") : QStringLiteral("20"));
    state.counters["items"] = job.items;
}

void BM_Floor(benchmark::State& state)
{
    BenchJob& job = jobOfSize(static_cast<int>(state.range(0)));
    int turn = 0;
    for (auto _ : state) {
        const double length = (++turn % 2) ? 21 : 20;
        store::Transaction tx(job.ctx.DbLoadData);
        job.ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Length = ?, seswallarea = ?, netarea = ?, HeatLoad = ?, "
                                               "CoolLoadSens = ?, CoolLoadLat = 0, reCalculate = 0 WHERE job = ? AND Node = ?"),
                                {length, length * 8, length * 8 - 12, length * 30, length * 12, store::workingJob(), job.wall});
        tx.commit();
    }
    state.counters["items"] = job.items;
}

BENCHMARK(BM_EditLength)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply([](benchmark::internal::Benchmark* b) {
    bench::Sized(b, {500, 2000, 8000});
});
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply([](benchmark::internal::Benchmark* b) {
    bench::Sized(b, {500, 2000, 8000});
});

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                bench::BenchExitCode() = 1;
            if (run.error_occurred || run.run_type == Run::RT_Aggregate)
                continue;
            const QStringList parts = QString::fromStdString(run.benchmark_name()).split(QLatin1Char('/'));
            if (parts.size() >= 2)
                results[parts[0]][parts[1].toInt()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
    }
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    std::map<QString, std::map<int, Times>> results;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& edit = reporter.results[QStringLiteral("BM_EditLength")];
    const auto& floor = reporter.results[QStringLiteral("BM_Floor")];
    // Both write one transaction; on a busy disk its sync dominates the real time, so the
    // processor times are shown beside it.
    std::printf("\n%8s %12s %12s %8s %12s %12s %8s\n", "size", "(a) us", "(b) us", "(a)/(b)", "(a) cpu us", "(b) cpu us",
                "cpu a/b");
    for (const auto& [size, a] : edit) {
        const auto b = floor.find(size);
        if (b == floor.end() || b->second.real <= 0 || b->second.cpu <= 0)
            continue;
        std::printf("%8d %12.1f %12.1f %8.2f %12.1f %12.1f %8.2f\n", size, a.real, b->second.real, a.real / b->second.real,
                    a.cpu, b->second.cpu, a.cpu / b->second.cpu);
    }
    g_jobs.clear();
    benchmark::Shutdown();
    return bench::BenchExitCode();
}
