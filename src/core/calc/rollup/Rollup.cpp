#include "calc/rollup/Rollup.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

#include <QSqlRecord>

#include "calc/airflow/ducts/SystemDucts.h"
#include "calc/airflow/infiltration/Infiltration.h"
#include "calc/elements/ItemQueries.h"
#include "calc/jobrows/AreaSums.h"
#include "calc/elements/ElementLoadServices.h"
#include "calc/elements/Humidification.h"
#include "calc/elements/Recalc.h"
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

double floorArea(const ItemRow& room)
{
    return room.length * room.width;
}

double wholeBtuh(double load)
{
    return Roundable(load, 0) ? RoundTo(load, 0) : load;
}

LoadTriple rollUpSystem(AppContext& ctx, JobRows& rows, int systemIndex, bool basisOnly)
{
    const qint32 system = rows.at(systemIndex).node;
    const std::optional<int> inf = rows.infiltrationItem(system);
    SystemWalk walk;
    if (inf)
        walk.infiltration = rows.at(*inf).own;
    ShareInfiltration(rows, system, walk);
    CSChild(ctx, rows, systemIndex, walk);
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
    return SystemTotals(rows, systemIndex, walk, basisOnly);
}

}  // namespace

double ExposedWallArea(const JobRows& rows, qint32 item)
{
    const std::optional<int> index = rows.indexOf(item);
    return wallAreaBelow(rows, item, index && isTag(rows.at(*index), "room"));
}

std::vector<int> SystemRooms(const JobRows& rows, qint32 system)
{
    std::vector<int> rooms;
    for (int child : rows.children(system)) {
        if (isTag(rows.at(child), "room"))
            rooms.push_back(child);
    }
    for (int child : rows.children(system)) {
        if (!isTag(rows.at(child), "zone"))
            continue;
        for (int room : rows.children(rows.at(child).node)) {
            if (isTag(rows.at(room), "room"))
                rooms.push_back(room);
        }
    }
    return rooms;
}

std::vector<double> Apportion(double load, const std::vector<double>& weights)
{
    double sum = 0;
    for (double w : weights)
        sum += w;
    std::vector<double> shares(weights.size(), 0.0);
    if (!(sum > 0))
        return shares;
    if (!Roundable(load, 0)) {
        for (std::size_t i = 0; i < weights.size(); ++i)
            shares[i] = load * (weights[i] / sum);
        return shares;
    }
    const double whole = RoundTo(load, 0);
    std::vector<double> remainders(weights.size(), 0.0);
    double given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const double exact = whole * (weights[i] / sum);
        shares[i] = std::floor(exact);
        remainders[i] = exact - shares[i];
        given += shares[i];
    }
    std::vector<std::size_t> order(weights.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return remainders[x] > remainders[y]; });
    const double left = whole - given;
    for (std::size_t k = 0; k < order.size() && static_cast<double>(k) + 0.5 < left; ++k)
        shares[order[k]] += 1;
    return shares;
}

std::vector<double> SharingWeights(const JobRows& rows, const std::vector<int>& rooms, bool heating,
                                   const std::function<double(const ItemRow&)>& measure)
{
    const auto takes = [heating](const ItemRow& room) { return heating ? IsHeatedSpace(room.type) : IsCooledSpace(room.type); };
    for (const std::function<double(const ItemRow&)>& by : {measure, std::function<double(const ItemRow&)>(floorArea)}) {
        std::vector<double> weights;
        double sum = 0;
        for (int index : rooms) {
            const ItemRow& room = rows.at(index);
            weights.push_back(takes(room) ? by(room) : 0.0);
            sum += weights.back();
        }
        if (sum > 0)
            return weights;
    }
    return {};
}

void ShareInfiltration(const JobRows& rows, qint32 system, SystemWalk& walk)
{
    walk.infiltrationShares.clear();
    walk.unplacedInfiltration = {};
    const std::vector<int> rooms = SystemRooms(rows, system);
    const auto wall = [&rows](const ItemRow& room) { return ExposedWallArea(rows, room.node); };
    const std::vector<double> heating = SharingWeights(rows, rooms, true, wall);
    const std::vector<double> cooling = SharingWeights(rows, rooms, false, wall);
    const auto share = [&](double load, const std::vector<double>& weights, double& unplaced) {
        if (weights.empty())
            unplaced = load;
        return weights.empty() ? std::vector<double>(rooms.size(), 0.0) : Apportion(load, weights);
    };
    const std::vector<double> heat = share(walk.infiltration.heat, heating, walk.unplacedInfiltration.heat);
    const std::vector<double> sens = share(walk.infiltration.sens, cooling, walk.unplacedInfiltration.sens);
    const std::vector<double> lat = share(walk.infiltration.lat, cooling, walk.unplacedInfiltration.lat);
    for (std::size_t i = 0; i < rooms.size(); ++i)
        walk.infiltrationShares[rows.at(rooms[i]).node] = {heat[i], sens[i], lat[i]};
}

LoadTriple CSChild(AppContext& ctx, JobRows& rows, int index, const SystemWalk& walk)
{
    LoadTriple sums;
    const qint32 node = rows.at(index).node;
    for (int child : rows.children(node)) {
        if (!isSystemValueItem(rows.at(child)))
            sums += CSChild(ctx, rows, child, walk);
    }

    ItemRow& item = rows.at(index);
    const bool room = isTag(item, "room");
    LoadTriple contribution;
    trap(ctx, modMain(), QStringLiteral("CSChild()"), [&] {
        LoadTriple share;
        if (room) {
            const auto found = walk.infiltrationShares.find(node);
            if (found != walk.infiltrationShares.end())
                share = found->second;
        }
        // The shares are whole Btuh already; one beyond that range is an error of this room.
        const LoadTriple storedShare = room ? rounded(share) : LoadTriple{};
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
    return contribution;
}

LoadTriple SystemTotals(JobRows& rows, int systemIndex, const SystemWalk& walk, bool BasisOnly)
{
    ItemRow& system = rows.at(systemIndex);
    const LoadTriple rolled = system.total;  // H0, S0, L0: the system's sums as the walk left them
    const LoadTriple own{wholeBtuh(system.own.heat), wholeBtuh(system.own.sens), wholeBtuh(system.own.lat)};
    LoadTriple infiltration;
    LoadTriple ventilation;
    DuctRuns factors;
    if (const std::optional<int> inf = rows.infiltrationItem(system.node)) {
        const ItemRow& infRow = rows.at(*inf);
        infiltration = infRow.own;
        ventilation = {wholeBtuh(infRow.vent.heat), wholeBtuh(infRow.vent.sens), wholeBtuh(infRow.vent.lat)};
        if (!BasisOnly)
            factors = infRow.ducts;
    }

    DuctRuns runs;
    if (!BasisOnly) {
        // Radiant floors heat the rooms without the ducts: their heat is no part of the runs' basis.
        const double heatBasis = rolled.heat - RadiantFloorHeat(rows, system.node);
        for (std::size_t n = 0; n < kDuctRunCount; ++n) {
            runs.supplyHeat[n] = RoundTo(heatBasis * factors.supplyHeat[n], 0);
            runs.supplySens[n] = RoundTo(rolled.sens * factors.supplySens[n], 0);
            runs.returnHeat[n] = RoundTo(heatBasis * factors.returnHeat[n], 0);
            runs.returnSens[n] = RoundTo(rolled.sens * factors.returnSens[n], 0);
            runs.returnLat[n] = wholeBtuh(factors.returnLat[n]);
        }
    }

    // The rooms that take each kind of load, by their rolled-up totals; their load ratios.
    const std::vector<int> rooms = SystemRooms(rows, system.node);
    const std::vector<double> heating =
        SharingWeights(rows, rooms, true, [](const ItemRow& room) { return room.total.heat; });
    const std::vector<double> cooling =
        SharingWeights(rows, rooms, false, [](const ItemRow& room) { return room.total.sens; });
    const auto sumOf = [](const std::vector<double>& weights) {
        double sum = 0;
        for (double w : weights)
            sum += w;
        return sum;
    };
    const double heatingSum = sumOf(heating);
    const double coolingSum = sumOf(cooling);
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        ItemRow& room = rows.at(rooms[i]);
        room.rlrh = heating.empty() ? 0.0 : heating[i] / heatingSum;
        room.rlrc = cooling.empty() ? 0.0 : cooling[i] / coolingSum;
        room.sys = {};
        room.vent = {};
        room.ducts = {};
    }

    // Each system-level load in whole Btuh among the rooms that take it; a load that no room
    // takes is left with the system, whose totals hold every one of them.
    const auto spread = [&](double load, const std::vector<double>& weights, const std::function<void(ItemRow&, double)>& put) {
        if (weights.empty())
            return;
        const std::vector<double> parts = Apportion(load, weights);
        for (std::size_t i = 0; i < rooms.size(); ++i)
            put(rows.at(rooms[i]), parts[i]);
    };
    spread(own.heat, heating, [](ItemRow& r, double v) { r.sys.heat = v; });
    spread(own.sens, cooling, [](ItemRow& r, double v) { r.sys.sens = v; });
    spread(own.lat, cooling, [](ItemRow& r, double v) { r.sys.lat = v; });
    spread(ventilation.heat, heating, [](ItemRow& r, double v) { r.vent.heat = v; });
    spread(ventilation.sens, cooling, [](ItemRow& r, double v) { r.vent.sens = v; });
    spread(ventilation.lat, cooling, [](ItemRow& r, double v) { r.vent.lat = v; });
    for (std::size_t n = 0; n < kDuctRunCount; ++n) {
        spread(runs.supplyHeat[n], heating, [n](ItemRow& r, double v) { r.ducts.supplyHeat[n] = v; });
        spread(runs.supplySens[n], cooling, [n](ItemRow& r, double v) { r.ducts.supplySens[n] = v; });
        spread(runs.returnHeat[n], heating, [n](ItemRow& r, double v) { r.ducts.returnHeat[n] = v; });
        spread(runs.returnSens[n], cooling, [n](ItemRow& r, double v) { r.ducts.returnSens[n] = v; });
        spread(runs.returnLat[n], cooling, [n](ItemRow& r, double v) { r.ducts.returnLat[n] = v; });
    }

    // A room's totals: its rolled-up totals and its shares, each a line of its page.
    for (int index : rooms) {
        ItemRow& room = rows.at(index);
        double heat = room.total.heat + room.sys.heat + room.vent.heat;
        double sens = room.total.sens + room.sys.sens + room.vent.sens;
        double lat = room.total.lat + room.sys.lat + room.vent.lat;
        for (std::size_t n = 0; n < kDuctRunCount; ++n) {
            heat += room.ducts.supplyHeat[n] + room.ducts.returnHeat[n];
            sens += room.ducts.supplySens[n] + room.ducts.returnSens[n];
            lat += room.ducts.returnLat[n];
        }
        room.total = rounded({heat, sens, lat});
        room.written |= kTotals | kRatios | kSystemShare | kVentilation | kDuctRuns;
    }
    for (int child : rows.children(system.node)) {
        ItemRow& zone = rows.at(child);
        if (!isTag(zone, "zone"))
            continue;
        zone.total = {};
        zone.inf = {};
        for (int roomIndex : rows.children(zone.node)) {
            const ItemRow& room = rows.at(roomIndex);
            if (!isTag(room, "room"))
                continue;
            zone.total = rounded({zone.total.heat + room.total.heat, zone.total.sens + room.total.sens,
                                  zone.total.lat + room.total.lat});
            zone.inf = rounded({zone.inf.heat + room.inf.heat, zone.inf.sens + room.inf.sens, zone.inf.lat + room.inf.lat});
        }
        zone.written |= kTotals | kInfiltration;
    }

    // Even when every rolled sum is 0 the current values are written, so nothing of an earlier
    // roll-up survives on the system or its rooms.
    LoadTriple sum = rolled;
    if (!BasisOnly) {
        sum.heat += own.heat + ventilation.heat + walk.unplacedInfiltration.heat;
        sum.sens += own.sens + ventilation.sens + walk.unplacedInfiltration.sens;
        sum.lat += own.lat + ventilation.lat + walk.unplacedInfiltration.lat;
        for (std::size_t n = 0; n < kDuctRunCount; ++n) {
            sum.heat += runs.supplyHeat[n] + runs.returnHeat[n];
            sum.sens += runs.supplySens[n] + runs.returnSens[n];
            sum.lat += runs.returnLat[n];
        }
    }
    const LoadTriple totals = rounded(sum);
    system.inf = infiltration;
    system.vent = ventilation;
    system.ducts = runs;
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

std::optional<LoadTriple> NextDuctBasis(AppContext& ctx, qint32 system)
{
    // What the steps would tell stays here: the roll-up that follows tells it.
    QStringList notices;
    QStringList information;
    QStringList* const outerNotices = std::exchange(ctx.PendingNotices, &notices);
    QStringList* const outerInformation = std::exchange(ctx.PendingInformation, &information);
    std::optional<LoadTriple> basis;
    try {
        Transaction tx(ctx.DbLoadData);
        RecalcSystemIVD(ctx, QString::number(system));
        JobRows rows = JobRows::load(ctx.DbLoadData, system);
        const std::optional<int> index = rows.indexOf(system);
        if (index && isTag(rows.at(*index), "system")) {
            SystemWalk walk;
            if (const std::optional<int> inf = rows.infiltrationItem(system))
                walk.infiltration = rows.at(*inf).own;
            ShareInfiltration(rows, system, walk);
            CSChild(ctx, rows, *index, walk);
            basis = rows.at(*index).sn;
        }
        tx.rollback();
    } catch (const std::exception&) {
        basis.reset();
    }
    ctx.PendingNotices = outerNotices;
    ctx.PendingInformation = outerInformation;
    return basis;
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

namespace {

// The totals of a room or zone (item) under a system as the reports would now print them,
// `gains` standing for the internal gains of `room`; nothing stored.
std::optional<LoadTriple> totalsAsTheyStand(AppContext& ctx, qint32 item, qint32 room,
                                            const std::optional<std::pair<double, double>>& gains)
{
    const int system = GetSystemID(ctx, QString::number(item));
    if (system == 0 || system == item)
        return std::nullopt;
    try {
        Transaction work(ctx.DbLoadData);
        if (elements::CalcState* state = elements::InstalledCalcState(ctx)) {
            // The boxes are left alone while the items are computed; an item that cannot be
            // computed keeps the reports shut, and is told where it is opened or reported.
            FlagGuard recalculating(ctx.RecalcAllFlag);
            std::vector<elements::FailedItem> failed;
            elements::RecalcFlagged(ctx, *state, system, &failed);
            if (!failed.empty())
                return std::nullopt;
        }
        RecalcSystemIVD(ctx, QString::number(system));
        JobRows rows = JobRows::load(ctx.DbLoadData, system);
        const std::optional<int> systemIndex = rows.indexOf(system);
        const std::optional<int> itemIndex = rows.indexOf(item);
        if (!systemIndex || !itemIndex)
            return std::nullopt;
        if (gains) {
            const std::optional<int> roomIndex = rows.indexOf(room);
            if (!roomIndex)
                return std::nullopt;
            rows.at(*roomIndex).own.sens = gains->first;
            rows.at(*roomIndex).own.lat = gains->second;
        }
        rollUpSystem(ctx, rows, *systemIndex, false);
        work.rollback();
        return rows.at(*itemIndex).total;
    } catch (const std::exception&) {
        // What stops the figure is told by the reports, which work it out again.
        return std::nullopt;
    }
}

}  // namespace

std::optional<LoadTriple> RoomTotalsAsTheyStand(AppContext& ctx, qint32 room, const std::optional<std::pair<double, double>>& gains)
{
    return totalsAsTheyStand(ctx, room, room, gains);
}

std::optional<LoadTriple> ZoneTotalsAsTheyStand(AppContext& ctx, qint32 zone)
{
    return totalsAsTheyStand(ctx, zone, 0, std::nullopt);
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
