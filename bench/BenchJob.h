#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>

#include "BenchFolder.h"
#include "calc/common/PreparedStatement.h"
#include "calc/elements/ElementLoadServices.h"
#include "calc/rollup/Rollup.h"
#include "store/AppContext.h"
#include "store/Database.h"
#include "job/NodeIds.h"
#include "job/RecalcFlags.h"

namespace ombrelta::bench {

inline constexpr int kRoomsPerSystem = 20;
inline constexpr int kZonesPerZonedSystem = 2;

// A job of about the given number of items in a data folder of its own. Every other system has
// two zones; every room has four walls with a window each, a door, a ceiling with a skylight
// and a floor (every fifth one radiant): 13 items per room.
class BenchJob {
public:
    explicit BenchJob(int targetItems)
    {
        bench::OpenDeliveredCopy(ctx, m_dir, m_services);
        generate(targetItems);
        // Every element gets its multipliers once, as its editor would have looked them up.
        for (const QSqlRecord& r : ctx.DbLoadData.records(QStringLiteral(
                 "SELECT Node FROM Nodes WHERE job = 'working' AND Tag IN ('wall','window','door','ceiling','skylight','floor')")))
            m_services.GetDBData(r.value(0).toString());
    }

    TellingUserInterface ui;
    store::AppContext ctx{&ui};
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

    int add(calc::rollup::PreparedStatement& insert, const Item& item)
    {
        const int node = m_nextNode++;
        insert.run({store::workingJob(), node, item.parent < 0 ? QVariant() : QVariant(item.parent),
                    QString::fromLatin1(item.tag), QStringLiteral("%1 %2").arg(QString::fromLatin1(item.tag)).arg(node),
                    item.type, item.construction, item.length, item.height, item.direction, item.floortype,
                    item.heat, item.sens, item.lat, item.windowArea, item.length * item.height});
        ++items;
        return node;
    }

    void addRoom(calc::rollup::PreparedStatement& insert, int parent, int number)
    {
        const QVariant one = QStringLiteral("1");
        // The constructions chosen to the end, as their editors leave them: the path of the
        // delivered window and skylight of ID 1 (sash, correction, glass, panes, frame; panel,
        // glass, panes, frame, curb), so that every opening can be computed.
        static const QVariant kWindowPath = QStringLiteral("Fixed|Flat|Clear|1 Pane|Aluminum");
        static const QVariant kSkylightPath = QStringLiteral("Flat Glass|Clear|1 Pane|Aluminum|Uninsulated Metal Curb");
        const int room = add(insert, {parent, "room", QStringLiteral("Conditioned Area"), {}, 20, 10, 1, {}, 0, next(2000), next(800)});
        for (int side = 0; side < 4; ++side) {
            const int wall = add(insert, {room, "wall", one, QStringLiteral("Wood Frame|Above Grade"), 20, 10, side * 2, {},
                                          std::round(next(3000)), std::round(next(1500))});
            add(insert, {wall, "window", one, kWindowPath, 4, 5, side * 2, {}, std::round(next(1500)), std::round(next(2500)), 0, next(40)});
            if (side == 0)
                add(insert, {wall, "door", one, {}, 3, 7, 0, {}, std::round(next(500)), std::round(next(200))});
        }
        const int ceiling = add(insert, {room, "ceiling", one, {}, 20, 0, {}, {}, std::round(next(2000)), std::round(next(1500))});
        add(insert, {ceiling, "skylight", one, kSkylightPath, 0, 2, 4, {}, std::round(next(800)), std::round(next(1200)), 0, next(20)});
        add(insert, {room, "floor", one, {}, 20, 0, {}, number % 5 == 0 ? QVariant(QStringLiteral("Radiant")) : QVariant(),
                     std::round(next(1500)), 0});
    }

    void generate(int targetItems)
    {
        store::Transaction tx(ctx.DbLoadData);
        calc::rollup::PreparedStatement insert(ctx.DbLoadData,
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
            ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET doHum = 1, humRH = 35, pipeloss = ?, htgsupplytemp = 105, "
                                               "clgsupplytemp = 55 WHERE job = ? AND Node = ?"),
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

// The jobs are made on first use and shared by every benchmark of the run; main() drops them
// with DropJobs() while the application object still exists.
inline std::map<int, std::unique_ptr<BenchJob>>& benchJobs()
{
    static std::map<int, std::unique_ptr<BenchJob>> jobs;
    return jobs;
}

inline BenchJob& JobOfSize(int size)
{
    std::unique_ptr<BenchJob>& job = benchJobs()[size];
    if (!job)
        job = std::make_unique<BenchJob>(size);
    return *job;
}

inline void DropJobs()
{
    benchJobs().clear();
}

// The report generator's start, timed: every item flagged for recalculation (not timed), then
// the recalculation of the flagged items and the roll-up of every system.
inline void TimeRollUp(benchmark::State& state, BenchJob& job)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            store::Transaction tx(job.ctx.DbLoadData);
            calc::rollup::MarkAllRecalc(job.ctx);
            tx.commit();
        }
        state.ResumeTiming();
        if (!calc::rollup::RollUpAllSystems(job.ctx))
            state.SkipWithError("the roll-up failed");
    }
    state.counters["items"] = job.items;
    state.SetItemsProcessed(state.iterations() * job.items);
}

}  // namespace ombrelta::bench
