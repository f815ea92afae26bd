// Rolling up a whole job against its floor. For jobs of about 500, 2,000 and 8,000 items:
// (a) the report generator's start, recalculating every flagged item and rolling up every
// system; (b) reading every row of the job and writing every computed column, with the flags
// (a) clears, back in one transaction. The ratio (a)/(b) should stay small and the time per
// item flat as jobs grow.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QTemporaryDir>

#include "calc/elements/ElementLoadServices.h"
#include "calc/jobrows/JobRows.h"
#include "calc/common/PreparedStatement.h"
#include "store/RecalcFlags.h"
#include "calc/rollup/Rollup.h"
#include "BenchFolder.h"
#include "store/AppContext.h"
#include "store/Databases.h"
#include "store/NodeIds.h"
#include "store/RowFiles.h"

using namespace ombrelta;
using namespace ombrelta::calc::rollup;
using ombrelta::store::AppContext;

namespace {

constexpr int kRoomsPerSystem = 20;
constexpr int kZonesPerZonedSystem = 2;

// A job of about the given number of items in a data folder of its own. Every other system has
// two zones; every room has four walls with a window each, a door, a ceiling with a skylight
// and a floor (every fifth one radiant): 13 items per room.
class BenchJob {
public:
    explicit BenchJob(int targetItems)
    {
        bench::OpenDeliveredCopy(ctx, m_dir);
        m_services.LoadTables();
        ctx.setLoadServices(&m_services);
        generate(targetItems);
        // Every element gets its multipliers once, as its editor would have looked them up.
        for (const QSqlRecord& r : ctx.DbLoadData.records(QStringLiteral(
                 "SELECT Node FROM Nodes WHERE job = 'working' AND Tag IN ('wall','window','door','ceiling','skylight','floor')")))
            m_services.GetDBData(r.value(0).toString());
    }

    AppContext ctx;
    int items = 0;

private:
    calc::elements::ElementLoadServices m_services{ctx};

    struct Item {
        int parent;
        const char* tag;
        QVariant type{};
        QVariant construction{};
        double length = 0;
        double height = 0;
        QVariant direction{};
        QVariant floortype{};
        double heat = 0;
        double sens = 0;
        double lat = 0;
        double windowArea = 0;
    };

    double next(double scale)
    {
        m_seed = m_seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return scale * static_cast<double>((m_seed >> 33) % 1000) / 1000.0;
    }

    int add(PreparedStatement& insert, const Item& item)
    {
        const int node = m_nextNode++;
        insert.run({store::workingJob(), node, item.parent < 0 ? QVariant() : QVariant(item.parent),
                    QString::fromLatin1(item.tag), QStringLiteral("%1 %2").arg(QString::fromLatin1(item.tag)).arg(node),
                    item.type, item.construction, item.length, item.height, item.direction, item.floortype,
                    item.heat, item.sens, item.lat, item.windowArea, item.length * item.height});
        ++items;
        return node;
    }

    void addRoom(PreparedStatement& insert, int parent, int number)
    {
        const QVariant one = QStringLiteral("1");
        const int room = add(insert, {parent, "room", QStringLiteral("Conditioned Area"), {}, 20, 10, 1, {}, 0, next(2000), next(800)});
        for (int side = 0; side < 4; ++side) {
            const int wall = add(insert, {room, "wall", one, QStringLiteral("Wood Frame|Above Grade"), 20, 10, side * 2, {},
                                          std::round(next(3000)), std::round(next(1500))});
            add(insert, {wall, "window", one, {}, 4, 5, side * 2, {}, std::round(next(1500)), std::round(next(2500)), 0, next(40)});
            if (side == 0)
                add(insert, {wall, "door", one, {}, 3, 7, 0, {}, std::round(next(500)), std::round(next(200))});
        }
        const int ceiling = add(insert, {room, "ceiling", one, {}, 20, 0, {}, {}, std::round(next(2000)), std::round(next(1500))});
        add(insert, {ceiling, "skylight", one, {}, 0, 2, 4, {}, std::round(next(800)), std::round(next(1200)), 0, next(20)});
        add(insert, {room, "floor", one, {}, 20, 0, {}, number % 5 == 0 ? QVariant(QStringLiteral("Radiant")) : QVariant(),
                     std::round(next(1500)), 0});
    }

    void generate(int targetItems)
    {
        store::Transaction tx(ctx.DbLoadData);
        PreparedStatement insert(ctx.DbLoadData,
                                 QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, Type, Construction, Length, "
                                                "Height, Direction, Floortype, HeatLoad, CoolLoadSens, CoolLoadLat, "
                                                "SesWindowArea, SesWallArea) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        add(insert, {-1, "load"});
        const int rooms = std::max(1, targetItems / 13);
        for (int room = 0, systemNumber = 0; room < rooms; ++systemNumber) {
            const int system = add(insert, {0, "system", {}, {}, 0, 0, {}, {}, 0, std::round(next(3000)), 0});
            const int inf = add(insert, {system, "inf", {}, {}, 0, 0, {}, {}, std::round(next(9000)), std::round(next(4000)), std::round(next(2000))});
            add(insert, {system, "vent"});
            add(insert, {system, "duct"});
            ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET doHum = 1, humRH = 35, pipeloss = ? WHERE job = ? AND Node = ?"),
                                {std::round(next(2000)), store::workingJob(), system});
            ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET htginfcfm = ?, htgventcfm = ?, ventheat = ?, ventcoolsens = ?, "
                                               "ventcoollat = ?, ductheat = 0.1, ductheatra = 0.05, ductcoolsens = 0.08, "
                                               "ductcoolsensra2 = 0.02, ductcoollat = 250 WHERE job = ? AND Node = ?"),
                                {next(300), next(200), std::round(next(5000)), std::round(next(3000)), std::round(next(1000)),
                                 store::workingJob(), inf});
            // A whole record as the editor stores it: the infiltration inputs, and two duct runs
            // chosen from the delivered duct systems, so every roll-up calculates both.
            ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IVDSettings (job, Node, DDIndex, ducttype, ductins, ductleakage, "
                                               "ductsupsa, ductperchk, DuctLoc, DDIndexra, ducttypera, ductinsra, ductleakagera, "
                                               "ductretsa, ductperchkra, DuctLocra, method, envtight, firetight, Fireplaces, "
                                               "exposures, bdtype, bdc, bdn, bdpd, htgwind, clgwind, floors, shielding, compleak, "
                                               "codeach, CodeCFM, bedrooms, occupants, BurnerBTUH, specifiedvent, Ventcfm) "
                                               "VALUES (?, ?, 0, ?, 'R6', '0.12/0.24', '300', 0, 'Unconditioned Area', 0, ?, 'R4', "
                                               "'0.24/0.47', '60', 0, 'Unconditioned Area', 'sqft', 'Average', 'Average', 1, '1-2', "
                                               "0, 0, 0, 0, 15, 7.5, 'One', '3', '', 0, 0, 0, 4, 0, 100, '')"),
                                {store::workingJob(), inf, QStringLiteral("Attic|Vented Attic|Asphalt Shingles|Medium"),
                                 QStringLiteral("Crawlspace|Vented Crawlspace|None|None")});
            const bool zoned = systemNumber % 2 == 0;
            for (int zone = 0; zone < (zoned ? kZonesPerZonedSystem : 1) && room < rooms; ++zone) {
                const int parent = zoned ? add(insert, {system, "zone"}) : system;
                const int perParent = zoned ? kRoomsPerSystem / kZonesPerZonedSystem : kRoomsPerSystem;
                for (int i = 0; i < perParent && room < rooms; ++i, ++room)
                    addRoom(insert, parent, room);
            }
        }
        // Widths, and the inputs of the window and skylight editors.
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Width = CASE Tag WHEN 'window' THEN 3 WHEN 'door' THEN 3 "
                                           "WHEN 'skylight' THEN 2 ELSE 10 END, partstd = -999, partwtd = -999, unsaved = 0 "
                                           "WHERE job = 'working'"));
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET windconstruction = 'medium', isNFRC = 0, Angle = '1', shade = '0', "
                                           "shadedd = 'None|Average Ground|None|None|None' WHERE job = 'working' AND Tag = 'window'"));
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET windconstruction = 'medium', isNFRC = 0, Angle = 0, CurbHeight = 4 "
                                           "WHERE job = 'working' AND Tag = 'skylight'"));
        tx.commit();
    }

    QTemporaryDir m_dir;
    quint64 m_seed = 42;
    int m_nextNode = 0;
};

// Made on first use; main() drops them while the application object still exists.
std::map<int, std::unique_ptr<BenchJob>> g_jobs;

BenchJob& jobOfSize(int size)
{
    std::unique_ptr<BenchJob>& job = g_jobs[size];
    if (!job)
        job = std::make_unique<BenchJob>(size);
    return *job;
}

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

void BM_RollUp(benchmark::State& state)
{
    BenchJob& job = jobOfSize(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        {
            store::Transaction tx(job.ctx.DbLoadData);
            MarkAllRecalc(job.ctx);
            tx.commit();
        }
        state.ResumeTiming();
        if (!RollUpAllSystems(job.ctx))
            state.SkipWithError("the roll-up failed");
    }
    state.counters["items"] = job.items;
    state.SetItemsProcessed(state.iterations() * job.items);
}

// Starts, like (a), from a job whose items are all flagged, and clears the flags (a) clears
// with the computed columns: SQLite leaves a page that an update does not change unwritten, so
// without them the floor would write nothing to the file, while (a) writes every page that
// holds an item.
void BM_Floor(benchmark::State& state)
{
    BenchJob& job = jobOfSize(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        {
            store::Transaction tx(job.ctx.DbLoadData);
            MarkAllRecalc(job.ctx);
            tx.commit();
        }
        state.ResumeTiming();
        store::Transaction tx(job.ctx.DbLoadData);
        JobRows rows = JobRows::load(job.ctx.DbLoadData);
        for (int i = 0; i < rows.size(); ++i)
            rows.at(i).written = floorGroups(rows.at(i).tag);
        rows.write(job.ctx.DbLoadData);
        // A system and a room keep their flags through a roll-up.
        PreparedStatement clear(job.ctx.DbLoadData,
                                QStringLiteral("UPDATE Nodes SET reCalculate = 0 WHERE job = ? AND Node = ?"));
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).tag != QLatin1String("system") && rows.at(i).tag != QLatin1String("room"))
                clear.run({store::workingJob(), rows.at(i).node});
        }
        tx.commit();
    }
    state.counters["items"] = job.items;
    state.SetItemsProcessed(state.iterations() * job.items);
}

// The first runs over a job fill SQLite's page cache and the allocator's free lists: a warm-up
// keeps them out of the figures, which would otherwise rest on one run at 8,000 items.
BENCHMARK(BM_RollUp)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(1)->MinTime(2);
BENCHMARK(BM_Floor)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(1)->MinTime(2);

// Shows the usual table and keeps each run's time, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Result {
        double milliseconds = 0;
        double items = 0;
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the mean stands for the size, otherwise the one run.
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !mean))
                continue;
            const QStringList parts = QString::fromStdString(run.benchmark_name()).split(QLatin1Char('/'));
            if (parts.size() < 2)
                continue;
            const auto items = run.counters.find("items");
            results[parts[0]][parts[1].toInt()] = {run.GetAdjustedRealTime(),
                                                   items == run.counters.end() ? 0.0 : double(items->second)};
        }
    }

    std::map<QString, std::map<int, Result>> results;
};

// Every working row of the job database's job tables, all columns, one line a row with each
// value's type, so that two dumps of the same job compare column by column with diff.
bool dumpRows(const QString& path, int size)
{
    BenchJob& job = jobOfSize(size);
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
        g_jobs.clear();
        if (!dumped)
            std::fprintf(stderr, "the rows could not be dumped\n");
        return dumped ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& rollUp = reporter.results[QStringLiteral("BM_RollUp")];
    const auto& floor = reporter.results[QStringLiteral("BM_Floor")];
    std::printf("\n%8s %8s %12s %12s %8s %14s %14s\n", "size", "items", "(a) ms", "(b) ms", "(a)/(b)", "(a) us/item",
                "(b) us/item");
    for (const auto& [size, a] : rollUp) {
        const auto b = floor.find(size);
        if (b == floor.end() || b->second.milliseconds <= 0 || a.items <= 0)
            continue;
        std::printf("%8d %8.0f %12.2f %12.2f %8.2f %14.2f %14.2f\n", size, a.items, a.milliseconds, b->second.milliseconds,
                    a.milliseconds / b->second.milliseconds, 1000 * a.milliseconds / a.items,
                    1000 * b->second.milliseconds / a.items);
    }
    g_jobs.clear();
    benchmark::Shutdown();
    return 0;
}
