#include "calc/elements/Recalc.h"

#include <algorithm>

#include <QSet>
#include <QSqlRecord>

#include "calc/elements/ConstructionData.h"
#include "calc/elements/DesignConditions.h"
#include "calc/elements/ElementLoad.h"
#include "calc/elements/ItemQueries.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/JobWeather.h"
#include "job/NodeIds.h"
#include "job/RecalcFlags.h"
#include "job/TreeCommand.h"

namespace ombrelta::calc::elements {

using namespace ombrelta::store;

namespace {

std::vector<QSqlRecord> childRows(AppContext& ctx, int node)
{
    return ctx.DbLoadData.records(QStringLiteral("SELECT * FROM Nodes WHERE job = ? AND Parent = ? ORDER BY rowid"),
                                  {workingJob(), node});
}

// True only for a stored True: an empty flag does not qualify.
bool isTrue(const QVariant& flag)
{
    return !flag.isNull() && BoolOf(flag);
}

bool isFalse(const QVariant& flag)
{
    return !flag.isNull() && !BoolOf(flag);
}

// GetDBData, then the item's calculation, which judges whether its loads could be computed
// (false: left at 0 and flagged). With passUp, what kept them from it goes to the gatherer
// of the recalculation of flagged items, which tells it; otherwise the command tells it.
bool recalcOne(AppContext& ctx, CalcState& state, int node, bool passUp)
{
    const QString key = QStringLiteral("n") + QString::number(node);
    const DBData looked = GetDBData(ctx, state, key);
    // A window's or a ceiling's load looks its multipliers up first, as does a flagged item's;
    // in the same command with nothing written since, that lookup would find and write what
    // this one just did. Multipliers that could not be looked up are not fresh: the
    // calculation meets what kept them from it itself.
    struct Fresh {
        CalcState& state;
        ~Fresh() { state.multipliersFresh = -1; }
    } fresh{state};
    state.multipliersFresh = looked.problems.isEmpty() ? node : -1;
    return ComputeElementLoad(ctx, state, key, passUp);
}

// No job nests items deeper than this; a walk that gets there is going round a loop of
// parents in a malformed job.
class WalkDepth {
public:
    explicit WalkDepth(int& depth) : m_depth(depth) { ++m_depth; }
    ~WalkDepth() { --m_depth; }
    WalkDepth(const WalkDepth&) = delete;
    WalkDepth& operator=(const WalkDepth&) = delete;
    bool tooDeep() const { return m_depth > 64; }

private:
    int& m_depth;
};

// How far the walk over the job has come, told about a hundred times in all: each telling lets
// the window's events through, which costs more than computing an item.
class WalkProgress {
public:
    WalkProgress(ProgressStep& step, int items) : m_step(step), m_every(std::max(1, items / 100)) {}

    // One more item passed; raises Stopped once the user asked to stop.
    void passed()
    {
        if (++m_done % m_every == 0 && !m_step.advance(m_done))
            throw Stopped{};
    }

private:
    ProgressStep& m_step;
    int m_every;
    int m_done = 0;
};

void recalcFlagged(AppContext& ctx, CalcState& state, int node, std::vector<FailedItem>* failed, WalkProgress* walk);

}  // namespace

double sumExposedWallArea(AppContext& ctx, int node);

QString ItemPathTitle(AppContext& ctx, int node)
{
    QStringList names;
    QSet<int> seen;
    for (std::optional<int> at = node; at && !seen.contains(*at); ) {
        seen.insert(*at);
        const std::optional<QSqlRecord> row = ctx.DbLoadData.firstRecord(
            QStringLiteral("SELECT Parent, Tag, nameprefix, Name FROM Nodes WHERE job = ? AND Node = ?"), {workingJob(), *at});
        if (!row || row->value(0).isNull())
            break;  // the building root is never named
        const QString key = QStringLiteral("n") + QString::number(*at);
        const ItemTree& tree = ctx.jobTree();
        names.prepend(tree.contains(key) ? tree.item(key).caption : captionOfRow(row->value(2), row->value(3)));
        if (row->value(1).toString() == QLatin1String("system"))
            break;
        at = WholeItemNumber(row->value(0));
    }
    return names.join(QStringLiteral(" > "));
}

bool RecalcAllSystems(AppContext& ctx, CalcState& state, Progress* progress)
{
    // Winter design temperatures the wrong way round leave no heating load to work out: said
    // once, and nothing is computed, so that no report prints the heating as 0.
    if (const QString reversed = WinterDesignReversed(ctx.Customer.indoorWinter, ctx.Customer.outdoorWinter);
        !reversed.isEmpty()) {
        ctx.ui().message(QStringLiteral("The loads cannot be worked out. Customer Information: ") + reversed
                             + QStringLiteral("\n\nPlease correct the temperatures there; no totals are printed meanwhile."),
                         MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
        return false;
    }
    // A weather city that left the weather table, of which the job keeps no figures, gives
    // no item a load: said once, naming the city, rather than as a fault of each item.
    if (const JobCity city = WorkingJobCity(ctx); city.unusable()) {
        ctx.ui().message(UnusableCityMessage(city), MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
        return false;
    }
    // What the recalculation noted is told once it is over, with the pointer restored.
    CommandScope command(ctx, state);
    BusyPointer busy(ctx.ui());
    FlagGuard recalculating(ctx.RecalcAllFlag);
    std::vector<FailedItem> failed;
    const bool ran = trap(ctx, QStringLiteral("modMain"), QStringLiteral("RecalcAllSystems()"), [&] {
        CachedRun run(ctx, ElementColumns());
        const std::vector<QSqlRecord> systems = ctx.DbLoadData.records(
            QStringLiteral("SELECT Node FROM Nodes WHERE job = ? AND Tag = 'system' ORDER BY rowid"), {workingJob()});
        const int items = static_cast<int>(ctx.runCache->order().size());
        ProgressStep step(progress, QStringLiteral("Computing the items..."), items);
        WalkProgress walk(step, items);
        for (const QSqlRecord& system : systems)
            recalcFlagged(ctx, state, system.value(0).toInt(), &failed, &walk);
        run.commit();
    });
    if (!ran || failed.empty())
        return ran;
    state.notices.tellFailed(ctx, failed, QStringLiteral("RecalcAllSystems()"));
    return false;
}

void RecalcFlagged(AppContext& ctx, CalcState& state, int node, std::vector<FailedItem>* failed)
{
    recalcFlagged(ctx, state, node, failed, nullptr);
}

namespace {

void recalcFlagged(AppContext& ctx, CalcState& state, int node, std::vector<FailedItem>* failed, WalkProgress* walk)
{
    static thread_local int depth = 0;
    const WalkDepth level(depth);
    if (level.tooDeep())
        return;
    for (int child : WorkingChildren(ctx, node))
        recalcFlagged(ctx, state, child, failed, walk);
    if (walk)
        walk->passed();
    {
        const std::optional<NodeRow> row = ReadNode(ctx, node);
        if (!row)
            return;
        const QString tag = row->value(QStringLiteral("Tag")).toString();
        if (row->value(QStringLiteral("Parent")).isNull() || !isTrue(row->value(QStringLiteral("reCalculate")))
            || !isFalse(row->value(QStringLiteral("unsaved"))) || tag == QLatin1String("system")
            || tag == QLatin1String("room"))
            return;
    }
    // Only a calculation that found all it needed clears the flag (an item that calculation
    // writes nothing for, as an "ivd" row, has it cleared here).
    if (!failed) {
        // Each item that cannot be computed is told by the command around.
        if (recalcOne(ctx, state, node, false))
            QueueWorkingRow(ctx, node, {QStringLiteral("reCalculate")}, {0});
        return;
    }
    // Each item on its own: one that cannot be computed keeps no load of its own and stays
    // flagged, and the walk goes on with the others.
    long error = kErrNoCurrentRecord;  // what the lookups that go on past a missing row met
    ItemProblems problems(state, false);
    if (ctx.DebugMode) {
        // Errors reach the caller; what the lookups go on past is still the item's.
        recalcOne(ctx, state, node, true);
    } else {
        try {
            recalcOne(ctx, state, node, true);
        } catch (const RuntimeError& e) {
            state.notices.itemProblem(PlainProblem(e));
            error = e.number();
        } catch (const std::exception& e) {
            state.notices.itemProblem(QString::fromLocal8Bit(e.what()));
            error = kErrInvalidUse;
        }
    }
    if (problems.empty()) {
        QueueWorkingRow(ctx, node, {QStringLiteral("reCalculate")}, {0});
        return;
    }
    StoreUncomputed(ctx, node);
    failed->push_back({node, problems.list(), error});
}

}  // namespace

void RecalcSubtree(AppContext& ctx, CalcState& state, const QString& keyOrNumber)
{
    CommandScope command(ctx, state);
    CachedRun run(ctx, ElementColumns());
    QSet<int> seen;
    const auto walk = [&](const auto& self, int node) -> void {
        for (int childNode : WorkingChildren(ctx, node)) {
            if (seen.contains(childNode))
                continue;  // a loop of parents in a malformed job
            seen.insert(childNode);
            recalcOne(ctx, state, childNode, false);
            self(self, childNode);
        }
    };
    walk(walk, NodeNumber(keyOrNumber));
    run.commit();
}

const QStringList& ColumnsReadBelow(const QString& tag)
{
    // Its windows and doors take a partition wall's TDs.
    static const QStringList wall{QStringLiteral("Direction"), QStringLiteral("partstd"), QStringLiteral("partwtd")};
    static const QStringList none;
    return tag == QLatin1String("wall") ? wall : none;
}

void RecalcBelow(AppContext& ctx, CalcState& state, const QString& keyOrNumber)
{
    CommandScope command(ctx, state);
    const int top = NodeNumber(keyOrNumber);
    // Each flag is stored before anything is computed: should the walk stop at an item it
    // cannot compute, what it did not reach still waits for the report's recalculation.
    rollup::MarkSubtreeRecalc(ctx, QString::number(top));
    CachedRun run(ctx, ElementColumns());
    RecalcSubtree(ctx, state, QString::number(top));
    // Last the item itself: a wall's loads take in its openings' area, and the current item
    // boxes end on it rather than on its last opening.
    recalcOne(ctx, state, top, false);
    run.commit();
}

double SumExposedWallArea(AppContext& ctx, int node)
{
    static thread_local int depth = 0;
    const WalkDepth level(depth);
    return level.tooDeep() ? 0 : sumExposedWallArea(ctx, node);
}

double sumExposedWallArea(AppContext& ctx, int node)
{
    const QString basementWall = QStringLiteral("Basement Wall");
    const QString aboveGrade = QStringLiteral("Above Grade");
    double sum = 0;
    for (const QSqlRecord& child : childRows(ctx, node)) {
        const QString tag = child.value(QStringLiteral("Tag")).toString();
        if (tag == QLatin1String("wall")) {
            const QVariant construction = child.value(QStringLiteral("Construction"));
            if (IsPartition(child) || construction.isNull())
                continue;
            const QString text = construction.toString();
            if (!text.contains(basementWall) || text.contains(aboveGrade))
                sum += NumberOf(child.value(QStringLiteral("Length"))) * NumberOf(child.value(QStringLiteral("Height")));
        } else if (tag == QLatin1String("zone") || tag == QLatin1String("room")) {
            sum += SumExposedWallArea(ctx, child.value(QStringLiteral("Node")).toInt());
        }
    }
    return sum;
}

}  // namespace ombrelta::calc::elements
