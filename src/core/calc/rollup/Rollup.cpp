#include "calc/rollup/Rollup.h"

#include <QSet>

#include <algorithm>

#include <QSqlRecord>

#include "calc/airflow/ducts/SystemDucts.h"
#include "calc/airflow/infiltration/Infiltration.h"
#include "calc/elements/ItemQueries.h"
#include "calc/jobrows/AreaSums.h"
#include "calc/elements/Humidification.h"
#include "calc/common/RowQueries.h"
#include "calc/common/Notices.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "job/NodeIds.h"
#include "job/RunCache.h"

namespace ombrelta::calc::rollup {

using namespace ombrelta::store;

namespace {

const QString& modMain()
{
    static const QString name = QStringLiteral("modMain");
    return name;
}

bool isTag(const ItemRow& row, const char* tag)
{
    return row.tag == QLatin1String(tag);
}

// The infiltration, ventilation and duct items carry the system's values, not loads to sum.
bool isSystemValueItem(const ItemRow& row)
{
    return isTag(row, "inf") || isTag(row, "vent") || isTag(row, "duct");
}

LoadTriple rounded(const LoadTriple& t)
{
    return {RoundTo(t.heat, 0), RoundTo(t.sens, 0), RoundTo(t.lat, 0)};
}

double wallAreaBelow(const JobRows& rows, qint32 node, bool inRoom)
{
    double area = 0;
    for (int child : rows.children(node)) {
        const ItemRow& row = rows.at(child);
        if (isTag(row, "zone") || isTag(row, "room"))
            area += wallAreaBelow(rows, row.node, isTag(row, "room"));
        else if (inRoom && row.exposedWall)
            area += row.length * row.height;
    }
    return area;
}

// The room's shares of the system-level loads by its load ratios, added to its totals. Every
// share is rounded by itself; the totals are rounded once from the unrounded products.
struct SystemLevelLoads {
    LoadTriple rolled;  // H0, S0, L0: the system's sums as the walk left them
    LoadTriple own;
    LoadTriple ventilation;
    DuctRuns runs;      // run loads; the return latent gains unrounded
};

void shareRoom(ItemRow& room, const SystemLevelLoads& s)
{
    const double rlrh = s.rolled.heat > 0 ? room.total.heat / s.rolled.heat : 0;
    const double rlrc = s.rolled.sens > 0 ? room.total.sens / s.rolled.sens : 0;
    room.rlrh = rlrh;
    room.rlrc = rlrc;
    room.sys = rounded({rlrh * s.own.heat, rlrc * s.own.sens, rlrc * s.own.lat});
    room.vent = rounded({rlrh * s.ventilation.heat, rlrc * s.ventilation.sens, rlrc * s.ventilation.lat});
    double heat = room.total.heat + rlrh * s.own.heat + rlrh * s.ventilation.heat;
    double sens = room.total.sens + rlrc * s.own.sens + rlrc * s.ventilation.sens;
    double lat = room.total.lat + rlrc * s.own.lat + rlrc * s.ventilation.lat;
    for (std::size_t n = 0; n < kDuctRunCount; ++n) {
        room.ducts.supplyHeat[n] = RoundTo(rlrh * s.runs.supplyHeat[n], 0);
        room.ducts.supplySens[n] = RoundTo(rlrc * s.runs.supplySens[n], 0);
        room.ducts.returnLat[n] = RoundTo(rlrc * s.runs.returnLat[n], 0);
        room.ducts.returnHeat[n] = RoundTo(rlrh * s.runs.returnHeat[n], 0);
        room.ducts.returnSens[n] = RoundTo(rlrc * s.runs.returnSens[n], 0);
        heat += rlrh * s.runs.supplyHeat[n];
        sens += rlrc * s.runs.supplySens[n];
    }
    for (std::size_t n = 0; n < kDuctRunCount; ++n) {
        heat += rlrh * s.runs.returnHeat[n];
        sens += rlrc * s.runs.returnSens[n];
        lat += rlrc * s.runs.returnLat[n];
    }
    room.total = rounded({heat, sens, lat});
    room.written |= kTotals | kRatios | kSystemShare | kVentilation | kDuctRuns;
}

LoadTriple rollUpSystem(AppContext& ctx, JobRows& rows, int systemIndex, bool basisOnly)
{
    const qint32 system = rows.at(systemIndex).node;
    const std::optional<int> inf = rows.infiltrationItem(system);
    SystemWalk walk;
    if (inf)
        walk.infiltration = rows.at(*inf).own;
    walk.exposedWallArea = ExposedWallArea(rows, system);
    CSChild(ctx, rows, systemIndex, walk, QString());
    // The duct factors rest on this walk's sums, so the same inputs always give the same totals.
    // The system's duct record is written too, as opening its duct item and saving it would;
    // a system without a record keeps the factors it holds.
    if (inf) {
        ItemRow& infRow = rows.at(*inf);
        if (std::optional<DuctRuns> factors = airflow::ducts::RecalcDuctRecord(ctx, infRow.node, rows.at(systemIndex).sn)) {
            infRow.ducts = *factors;
            infRow.written |= kDuctRuns;
        }
    }
    return SystemTotals(rows, systemIndex, basisOnly);
}

}  // namespace

double ExposedWallArea(const JobRows& rows, qint32 item)
{
    const std::optional<int> index = rows.indexOf(item);
    return wallAreaBelow(rows, item, index && isTag(rows.at(*index), "room"));
}

LoadTriple CSChild(AppContext& ctx, JobRows& rows, int index, SystemWalk& walk, const QString& parentType)
{
    LoadTriple sums;
    const qint32 node = rows.at(index).node;
    const QString type = rows.at(index).type;
    for (int child : rows.children(node)) {
        if (!isSystemValueItem(rows.at(child)))
            sums += CSChild(ctx, rows, child, walk, type);
    }

    ItemRow& item = rows.at(index);
    const bool room = isTag(item, "room");
    LoadTriple contribution;
    trap(ctx, modMain(), QStringLiteral("CSChild()"), [&] {
        LoadTriple share;
        if (room && walk.exposedWallArea > 0) {
            share.heat = walk.heatedWallArea / walk.exposedWallArea * walk.infiltration.heat;
            share.sens = walk.cooledWallArea / walk.exposedWallArea * walk.infiltration.sens;
            share.lat = walk.cooledWallArea / walk.exposedWallArea * walk.infiltration.lat;
        }
        const LoadTriple storedShare = room ? rounded(share) : LoadTriple{};
        if (item.exposedWall) {
            // Gross area, openings not deducted; a wall counts by its room's space type.
            const double area = item.length * item.height;
            if (IsHeatedSpace(parentType))
                walk.heatedWallArea += area;
            if (IsCooledSpace(parentType))
                walk.cooledWallArea += area;
        }
        LoadTriple total;
        if (isTag(item, "system")) {
            // The system's own loads wait for SystemTotals.
            total = sums;
        } else if (room) {
            total = {item.own.heat + sums.heat + share.heat, item.own.sens + sums.sens + share.sens,
                     item.own.lat + sums.lat + share.lat};
        } else {
            total = {item.own.heat + sums.heat, item.own.sens + sums.sens, item.own.lat + sums.lat};
        }
        item.sn = sums;
        item.total = total;
        item.written |= kSubtreeSums | kTotals;
        if (room) {
            item.inf = storedShare;
            item.written |= kInfiltration;
        }
        contribution = total;
    });
    // The next room starts from nothing, also after an error in this one.
    if (room) {
        walk.heatedWallArea = 0;
        walk.cooledWallArea = 0;
    }
    return contribution;
}

LoadTriple SystemTotals(JobRows& rows, int systemIndex, bool BasisOnly)
{
    ItemRow& system = rows.at(systemIndex);
    SystemLevelLoads s;
    s.rolled = system.total;
    s.own = system.own;
    LoadTriple infiltration;
    DuctRuns factors;
    if (const std::optional<int> inf = rows.infiltrationItem(system.node)) {
        const ItemRow& infRow = rows.at(*inf);
        infiltration = infRow.own;
        s.ventilation = infRow.vent;
        if (!BasisOnly)
            factors = infRow.ducts;
    }

    // Even when every rolled sum is 0 the current values are written, so nothing of an earlier
    // roll-up survives on the system or its rooms.
    LoadTriple sum = s.rolled;
    if (!BasisOnly) {
        sum.heat = sum.heat + s.own.heat + s.ventilation.heat;
        sum.sens = sum.sens + s.own.sens + s.ventilation.sens;
        sum.lat = sum.lat + s.own.lat + s.ventilation.lat;
        // Radiant floors heat the rooms without the ducts: their heat is no part of the runs' basis.
        const double heatBasis = s.rolled.heat - RadiantFloorHeat(rows, system.node);
        for (std::size_t n = 0; n < kDuctRunCount; ++n) {
            s.runs.supplyHeat[n] = RoundTo(heatBasis * factors.supplyHeat[n], 0);
            s.runs.supplySens[n] = RoundTo(s.rolled.sens * factors.supplySens[n], 0);
            s.runs.returnHeat[n] = RoundTo(heatBasis * factors.returnHeat[n], 0);
            s.runs.returnSens[n] = RoundTo(s.rolled.sens * factors.returnSens[n], 0);
            s.runs.returnLat[n] = factors.returnLat[n];
        }
        for (std::size_t n = 0; n < kDuctRunCount; ++n)
            sum.heat += s.runs.supplyHeat[n];
        for (std::size_t n = 0; n < kDuctRunCount; ++n)
            sum.heat += s.runs.returnHeat[n];
        for (std::size_t n = 0; n < kDuctRunCount; ++n)
            sum.sens += s.runs.supplySens[n];
        for (std::size_t n = 0; n < kDuctRunCount; ++n)
            sum.sens += s.runs.returnSens[n];
        for (std::size_t n = 0; n < kDuctRunCount; ++n)
            sum.lat += s.runs.returnLat[n];
    }
    const LoadTriple totals = rounded(sum);

    for (int child : rows.children(system.node)) {
        if (isTag(rows.at(child), "room"))
            shareRoom(rows.at(child), s);
    }
    for (int child : rows.children(system.node)) {
        ItemRow& zone = rows.at(child);
        if (!isTag(zone, "zone"))
            continue;
        zone.total = {};
        zone.inf = {};
        for (int roomIndex : rows.children(zone.node)) {
            ItemRow& room = rows.at(roomIndex);
            if (!isTag(room, "room"))
                continue;
            shareRoom(room, s);
            zone.total = rounded({zone.total.heat + room.total.heat, zone.total.sens + room.total.sens,
                                  zone.total.lat + room.total.lat});
            zone.inf = rounded({zone.inf.heat + room.inf.heat, zone.inf.sens + room.inf.sens, zone.inf.lat + room.inf.lat});
        }
        zone.written |= kTotals | kInfiltration;
    }

    system.inf = infiltration;
    system.vent = s.ventilation;
    system.ducts = s.runs;
    for (double& latent : system.ducts.returnLat)
        latent = RoundTo(latent, 0);
    system.total = totals;
    system.written |= kInfiltration | kVentilation | kDuctRuns | kTotals;
    return totals;
}

namespace {

InfiltrationStep& infiltrationStep()
{
    static InfiltrationStep step;
    return step;
}

}  // namespace

ScopedInfiltrationStep::ScopedInfiltrationStep(InfiltrationStep step) : m_previous(std::move(infiltrationStep()))
{
    infiltrationStep() = std::move(step);
}

ScopedInfiltrationStep::~ScopedInfiltrationStep()
{
    infiltrationStep() = std::move(m_previous);
}

void RecalcSystemIVD(AppContext& ctx, const QString& key)
{
    if (const InfiltrationStep& step = infiltrationStep())
        step(ctx, key);
    else
        airflow::infiltration::RecalcInfiltrationRecord(ctx, key);
}

std::optional<LoadTriple> CalcNode(AppContext& ctx, const QString& systemKey, bool BasisOnly)
{
    return trapped<std::optional<LoadTriple>>(ctx, modMain(), QStringLiteral("CalcNode()"), std::nullopt,
                                              [&]() -> std::optional<LoadTriple> {
        NoticeRun run(ctx, modMain(), QStringLiteral("CalcNode()"));
        const qint32 system = NodeNumber(systemKey);
        Transaction tx(ctx.DbLoadData);
        RecalcSystemIVD(ctx, QString::number(system));
        JobRows rows = JobRows::load(ctx.DbLoadData, system);
        const std::optional<int> index = rows.indexOf(system);
        if (!index || !isTag(rows.at(*index), "system"))
            throw RuntimeError(kErrNoCurrentRecord, QStringLiteral("No current record"), QStringLiteral("Ombrelta"));
        const LoadTriple totals = rollUpSystem(ctx, rows, *index, BasisOnly);
        rows.write(ctx.DbLoadData);
        tx.commit();
        return totals;
    });
}

bool RollUpAllSystems(AppContext& ctx, Progress* progress)
{
    bool complete = true;
    const bool ran = trap(ctx, modMain(), QStringLiteral("RollUpAllSystems()"), [&] {
        NoticeRun run(ctx, modMain(), QStringLiteral("RollUpAllSystems()"));
        // The recalculation of flagged items joins this run: the rows are read once, with what
        // both read, and each row is stored once with its own loads and its rolled-up values.
        // With what the infiltration, humidification and duct steps read of the rows, so that
        // none of them goes back to the database for a row, and with what the recalculation
        // writes besides, so that a value that stays the same is not written again.
        // Each column once: the lists share the tree links and the elements' sizes.
        static const SharedColumns columns = makeColumns([] {
            QStringList names = JobRows::columns()->names() + elements::ElementColumns()->names()
                + QStringList{QStringLiteral("DoorInfCfmHtg"), QStringLiteral("DoorInfCfmClg"), QStringLiteral("htginfcfm"),
                              QStringLiteral("htgventcfm"), QStringLiteral("doHum"), QStringLiteral("pipeloss"),
                              QStringLiteral("humRH"), QStringLiteral("UValue"), QStringLiteral("NetArea"),
                              QStringLiteral("SesWindowArea")};
            names.removeDuplicates();
            return names;
        }());
        CachedRun cached(ctx, columns, progress);
        if (!ctx.loads().RecalcAllSystems(progress)) {
            complete = false;
            cached.commit();
            return;
        }
        // The systems the tree reaches from the building root, in stored order: a system on a
        // loop of parents, or under a malformed row, is no part of the job the walks see.
        std::vector<int> systems;
        std::vector<int> pending{0};
        QSet<int> reached;
        while (!pending.empty()) {
            const int node = pending.back();
            pending.pop_back();
            for (int child : ctx.runCache->children(node)) {
                if (reached.contains(child))
                    continue;
                reached.insert(child);
                pending.push_back(child);
            }
        }
        for (int node : ctx.runCache->order()) {
            const NodeRow* row = ctx.runCache->find(node);
            if (reached.contains(node) && row && row->value(QStringLiteral("Tag")).toString() == QLatin1String("system"))
                systems.push_back(node);
        }
        {
            // Each system twice: its air items brought up to date, then its walk; and the rows
            // taken up for the walks and queued to be stored after them.
            const int parts = 2 * static_cast<int>(systems.size()) + 2;
            ProgressStep step(progress, QStringLiteral("Rolling up the loads..."), parts);
            int done = 0;
            const auto advance = [&] {
                done = std::min(done + 1, parts);
                if (!step.advance(done))
                    throw Stopped{};
            };
            for (int system : systems) {
                RecalcSystemIVD(ctx, QString::number(system));
                advance();
            }
            JobRows rows = JobRows::load(*ctx.runCache);
            advance();
            for (int i = 0; i < rows.size(); ++i) {
                if (!isTag(rows.at(i), "system"))
                    continue;
                rollUpSystem(ctx, rows, i, false);
                advance();
            }
            rows.queue(ctx);
            advance();
        }
        cached.commit();
    });
    return ran && complete;
}

bool GetNodeTotals(AppContext& ctx, const QString& number, LoadTriple& totals)
{
    const std::optional<QSqlRecord> row = ctx.DbLoadData.firstRecord(
        QStringLiteral("SELECT totalheat, totalcoolsens, totalcoollat FROM Nodes WHERE job = ? AND Node = ?"),
        {workingJob(), NodeNumber(number)});
    if (!row)
        return false;
    totals = {NumberOf(row->value(0)), NumberOf(row->value(1)), NumberOf(row->value(2))};
    return true;
}

}  // namespace ombrelta::calc::rollup
