#include "reports/Generator.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <QElapsedTimer>
#include <QSqlQuery>

#include "calc/common/RowQueries.h"
#include "calc/elements/CalcState.h"
#include "calc/rollup/OctoberCheck.h"
#include "calc/rollup/Rollup.h"
#include "reports/ReportRun.h"
#include "reports/Sheets.h"
#include "job/ItemTree.h"
#include "job/RunCache.h"
#include "store/Helpers.h"
#include "store/Schema.h"

namespace ombrelta::reports {

using namespace ombrelta::store;

KindBox* ReportChoices::box(int index)
{
    for (KindBox& b : chkReport) {
        if (b.index == index)
            return &b;
    }
    return nullptr;
}

const KindBox* ReportChoices::box(int index) const
{
    return const_cast<ReportChoices*>(this)->box(index);
}

namespace {

std::vector<int> childrenTagged(const ReportRows& rows, int parent, const char* tag)
{
    std::vector<int> found;
    for (int child : rows.children(parent)) {
        if (rows.tag(child) == QLatin1String(tag))
            found.push_back(child);
    }
    return rows.inTreeOrder(std::move(found));
}

void addEntry(ItemList& list, const QString& text, int node)
{
    list.entries.push_back({text, node, true});
    list.enabled = true;
}

void placeholderIfEmpty(ReportChoices& c, ItemList& list, const char* text, int firstBox, int secondBox)
{
    if (!list.entries.empty())
        return;
    list.entries.push_back({QString::fromLatin1(text), -1, false});
    list.enabled = false;
    for (int index : {firstBox, secondBox}) {
        KindBox* b = c.box(index);
        b->enabled = false;
        b->checked = false;
    }
}

// Every column of the working rows. A report asks the same rows again and again (each item's
// own line, the design temperatures and the room and system it lies in): read once for the
// whole report, in one read transaction, rather than a statement, a lock and a check of the
// file for every question.
const SharedColumns& everyNodesColumn()
{
    static const SharedColumns columns = makeColumns([] {
        QStringList names;
        for (const ColumnDef& column : findTable(DbId::LoadData, QStringLiteral("Nodes"))->columns)
            names << column.name;
        return names;
    }());
    return columns;
}

}  // namespace

ReportChoices ListReportItems(AppContext& ctx)
{
    ReportChoices c;
    c.chkReport = {
        {kSystemSummary, QStringLiteral("System Summary Reports"), true, true},
        {kZoneSummary, QStringLiteral("Zone Summary Reports"), true, false},
        {kRoomSummary, QStringLiteral("Room Summary Reports"), true, false},
        {kSystemBreakdown, QStringLiteral("System Load Breakdowns"), true, true},
        {kRoomBreakdown, QStringLiteral("Room Load Breakdowns"), true, false},
        {kCoverSheet, QStringLiteral("Cover Sheet"), false, false},
        {kSystemSummaryForm, QStringLiteral("System Summary Form"), true, true},
        {kZoneBreakdown, QStringLiteral("Zone Load Breakdowns"), true, false},
        {kSystemCfm, QStringLiteral("System CFM Reports"), true, true},
    };

    // The lists need the tree and the names alone: every column of a big job's rows would
    // cost more than the rest of the listing.
    ReportRows rows(ctx.DbLoadData, QStringLiteral("Node, Parent, Tag, Name"));
    rows.followTree(ctx.jobTree());
    const std::vector<int> systems = rows.inTreeOrder(rows.tagged(QStringLiteral("system")));
    const QString sep = QStringLiteral(", ");
    for (int system : systems) {
        const QString systemName = rows.text(system, QStringLiteral("Name"));
        addEntry(c.lstsys, systemName, system);
        for (int zone : childrenTagged(rows, system, "zone"))
            addEntry(c.lstzones, systemName + sep + rows.text(zone, QStringLiteral("Name")), zone);
        for (int room : childrenTagged(rows, system, "room"))
            addEntry(c.lstrooms, systemName + sep + rows.text(room, QStringLiteral("Name")), room);
        for (int zone : childrenTagged(rows, system, "zone")) {
            const QString zoneName = rows.text(zone, QStringLiteral("Name"));
            for (int room : childrenTagged(rows, zone, "room"))
                addEntry(c.lstrooms, systemName + sep + zoneName + sep + rows.text(room, QStringLiteral("Name")), room);
        }
    }
    placeholderIfEmpty(c, c.lstsys, "No systems found.", kSystemSummary, kSystemBreakdown);
    placeholderIfEmpty(c, c.lstzones, "No zones found.", kZoneSummary, kZoneBreakdown);
    placeholderIfEmpty(c, c.lstrooms, "No rooms found.", kRoomSummary, kRoomBreakdown);
    return c;
}

void SetAllKinds(ReportChoices& choices, bool checked)
{
    for (KindBox& b : choices.chkReport) {
        if (b.enabled)
            b.checked = checked;
    }
}

std::vector<StackEntry> BuildStack(const ReportChoices& choices)
{
    struct Kind {
        ReportKind kind;
        const ItemList* list;
    };
    const Kind order[] = {
        {kSystemSummary, &choices.lstsys},    {kZoneSummary, &choices.lstzones},
        {kRoomSummary, &choices.lstrooms},    {kSystemBreakdown, &choices.lstsys},
        {kZoneBreakdown, &choices.lstzones},  {kRoomBreakdown, &choices.lstrooms},
        {kSystemCfm, &choices.lstsys},
    };
    std::vector<StackEntry> stack;
    for (const Kind& k : order) {
        const KindBox* b = choices.box(k.kind);
        if (!b || !b->checked)
            continue;
        for (const ListEntry& e : k.list->entries) {
            if (e.checked && e.node >= 0)
                stack.push_back({k.kind, e.node});
        }
    }
    return stack;
}

namespace {

std::optional<Sheet> buildSheet(ReportRun& run, const StackEntry& entry)
{
    const QString node = QString::number(entry.node);
    switch (entry.kind) {
    case kSystemSummary:
    case kZoneSummary:
    case kRoomSummary:
        return arSystemReport(run, node);
    case kSystemBreakdown:
    case kZoneBreakdown:
    case kRoomBreakdown:
        return arBreakDowns(run, node);
    case kSystemCfm:
        return arCFMReport(run, node);
    default:
        break;
    }
    return std::nullopt;
}

// The parts of a report's build, so that its bar moves with the work: one for every 256
// working rows read (the reading calls back that often), then each sheet weighed by the items
// it goes through (a breakdown every item below its own but the air items and what lies under
// them, a CFM sheet the zones and rooms below its own, a summary its own alone).
class BuildParts {
public:
    BuildParts(AppContext& ctx, const std::vector<StackEntry>& stack)
    {
        // The tree links alone, in no order: only how many items lie below each is asked.
        QSqlQuery q = ctx.DbLoadData.exec(QStringLiteral("SELECT Node, Parent, Tag FROM Nodes WHERE job = ?"),
                                          {workingJob()});
        int rows = 0;
        while (q.next()) {
            ++rows;
            const QVariant parent = q.value(1);
            if (!parent.isNull())
                m_children[static_cast<int>(NumberOf(parent))].push_back(
                    {static_cast<int>(NumberOf(q.value(0))), tagOf(q.value(2).toString())});
        }
        m_reading = rows / 256;
        m_total = m_reading;
        m_sheets.reserve(stack.size());
        for (const StackEntry& entry : stack) {
            m_sheets.push_back(itemsGoneThrough(entry));
            m_total += m_sheets.back();
        }
        m_children.clear();
    }

    int reading() const { return m_reading; }
    int sheet(std::size_t index) const { return m_sheets[index]; }
    int total() const { return m_total; }

private:
    enum class Kind { Air, Area, Other };  // inf, vent and duct; zone and room; the rest
    struct Child {
        int node;
        Kind kind;
    };
    static Kind tagOf(const QString& tag)
    {
        if (tag == QLatin1String("inf") || tag == QLatin1String("vent") || tag == QLatin1String("duct"))
            return Kind::Air;
        if (tag == QLatin1String("zone") || tag == QLatin1String("room"))
            return Kind::Area;
        return Kind::Other;
    }

    int itemsGoneThrough(const StackEntry& entry) const
    {
        const bool breakdown =
            entry.kind == kSystemBreakdown || entry.kind == kZoneBreakdown || entry.kind == kRoomBreakdown;
        if (!breakdown && entry.kind != kSystemCfm)
            return 1;
        int items = 1;
        std::unordered_set<int> seen{entry.node};
        std::vector<int> pending{entry.node};
        while (!pending.empty()) {
            const auto children = m_children.find(pending.back());
            pending.pop_back();
            if (children == m_children.end())
                continue;
            for (const Child& child : children->second) {
                const bool goneThrough = breakdown ? child.kind != Kind::Air : child.kind == Kind::Area;
                if (goneThrough && seen.insert(child.node).second) {
                    ++items;
                    pending.push_back(child.node);
                }
            }
        }
        return items;
    }

    std::unordered_map<int, std::vector<Child>> m_children;
    int m_reading = 0;
    std::vector<int> m_sheets;
    int m_total = 0;
};

// Builds the container, then each sheet of the stack, handing each to `sheetDone`; false when
// the user stopped it. `rowStarts`, when given, takes each sheet's rows as they are added (see
// ReportRun::rowStarts).
bool buildSheets(AppContext& ctx, const ReportContext& context, const std::vector<StackEntry>& stack, Progress* progress,
                 const std::function<void(const Sheet&)>& containerDone, const std::function<void(Sheet&&)>& sheetDone,
                 const std::function<void(Sheet&, int)>& rowStarts = {})
{
    const BuildParts parts(ctx, stack);
    ProgressStep step(progress, QStringLiteral("Building the report..."), parts.total());
    // The windows repaint while the rows are read and a sheet of thousands of items is built,
    // and the bar moves with both; it shows once the build has taken half a second. A Cancel
    // pressed meanwhile stops the build after the sheet under way. The report's rows are the
    // run's own, not a second copy of every column.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    int done = 0;
    const auto tell = [&](int reached) {
        if (sinceEvents.elapsed() < 100)
            return;
        step.advance(std::max(done, reached));
        ctx.ui().processEvents();
        sinceEvents.restart();
    };
    int read = 0;
    CachedRun cached(ctx, everyNodesColumn(), nullptr, [&] { tell(std::min(++read, parts.reading())); });
    done = parts.reading();
    const ReportRun* building = nullptr;
    int itemsBefore = 0;
    int weight = 1;
    ReportRun run(ctx, context, [&] {
        if (building)
            tell(done + std::min(building->itemsGoneThrough() - itemsBefore, weight - 1));
    }, ctx.runCache);
    building = &run;
    run.setRowStarts(rowStarts);
    ReportDesignScope design(ctx, context);
    calc::elements::CommandScope once(ctx, run.calcState());
    containerDone(arMainReport(run));
    for (std::size_t i = 0; i < stack.size(); ++i) {
        itemsBefore = run.itemsGoneThrough();
        weight = parts.sheet(i);
        if (std::optional<Sheet> sheet = buildSheet(run, stack[i]))
            sheetDone(std::move(*sheet));
        ctx.ui().processEvents();
        done += weight;
        if (!step.advance(done))
            return false;
    }
    cached.commit();
    return true;
}

}  // namespace

BuiltReport BuildReport(AppContext& ctx, const ReportContext& context, const std::vector<StackEntry>& stack,
                        Progress* progress)
{
    BuiltReport built;
    const bool whole = buildSheets(
        ctx, context, stack, progress, [&built](const Sheet& container) { built.container = container; },
        [&built](Sheet&& sheet) { built.sheets.push_back(std::move(sheet)); });
    if (!whole) {
        BuiltReport stopped;
        stopped.stopped = true;
        return stopped;
    }
    built.document = Paginate(built.container, built.sheets);
    return built;
}

PageStore BuildReportPages(AppContext& ctx, const ReportContext& context, const std::vector<StackEntry>& stack,
                           Progress* progress, bool& stopped)
{
    PageStore pages;
    Sheet container;
    std::optional<Paginator> paginator;
    // A sheet of thousands of items runs to hundreds of pages: the windows repaint meanwhile.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const auto keep = [&](PlacedPage&& page) {
        pages.add(page);
        if (sinceEvents.elapsed() >= 100) {
            ctx.ui().processEvents();
            sinceEvents.restart();
        }
    };
    stopped = !buildSheets(
        ctx, context, stack, progress,
        [&](const Sheet& built) {
            container = built;
            pages.title = container.caption;
            paginator.emplace(container, keep);
        },
        [&paginator](Sheet&& sheet) { paginator->add(sheet); },
        // A big system's breakdown runs to thousands of pages: laid out as its rows come.
        [&paginator](Sheet& sheet, int top) { paginator->part(sheet, top); });
    if (stopped)
        return {};
    paginator->finish();
    return pages;
}

std::optional<ReportDocument> BuildSystemReport(AppContext& ctx, const ReportContext& context, const QString& itemKey,
                                                Progress* progress)
{
    std::optional<qint32> system;
    if (!itemKey.isEmpty())
        system = calc::rollup::ContainingSystem(ctx.DbLoadData, calc::rollup::NodeNumber(itemKey));
    // Nothing to report: said at once, with no item read for it.
    if (!system) {
        TellNoSystemChosen(ctx);
        return std::nullopt;
    }
    // The rows from a run's cache, as the report generator's build takes them: read with their
    // progress, and the system each room lies in found there rather than walked up in the file.
    CachedRun cached(ctx, everyNodesColumn(), progress);
    ReportRun run(ctx, context, [&ctx] { ctx.ui().processEvents(); }, ctx.runCache);
    ReportDesignScope design(ctx, context);
    calc::elements::CommandScope once(ctx, run.calcState());
    const Sheet sheet = arSystemReport(run, QString::number(*system));
    cached.commit();
    // Shown alone, the sheet's own empty page header and footer frame its pages.
    return Paginate(sheet, {sheet});
}

std::optional<ReportDocument> OpenSystemReport(AppContext& ctx, const ReportContext& context, const QString& itemKey,
                                               const std::function<bool()>& jobClears, Progress* progress)
{
    if (!itemKey.isEmpty() && calc::rollup::ContainingSystem(ctx.DbLoadData, calc::rollup::NodeNumber(itemKey))) {
        if (jobClears && !jobClears())
            return std::nullopt;
        BusyPointer busy(ctx.ui());
        if (!calc::rollup::RollUpAllSystems(ctx, progress))
            return std::nullopt;
    }
    return BuildSystemReport(ctx, context, itemKey, progress);
}

std::optional<ReportChoices> OpenReportGenerator(AppContext& ctx, QStringList* octoberLines, Progress* progress,
                                                 const std::function<void()>& first, bool* stopped)
{
    BusyPointer busy(ctx.ui());
    if (octoberLines)
        octoberLines->clear();
    if (stopped)
        *stopped = false;
    Transaction unit(ctx.DbLoadData);
    // The editor saved first may rename its item in the tree.
    const ItemTree::State tree = ctx.jobTree().saveState();
    try {
        if (first)
            first();
        if (!calc::rollup::RollUpAllSystems(ctx, progress)) {
            unit.commit();
            return std::nullopt;
        }
        // The lists, then the whole start stored at once: the windows repaint between them.
        ProgressStep listing(progress, QStringLiteral("Listing the items..."), 2);
        if (!listing.advance(0))
            throw Stopped{};
        ReportChoices choices = ListReportItems(ctx);
        if (octoberLines && ctx.SettingOctoberFlag)
            *octoberLines = calc::rollup::OctoberWarnings(ctx);
        if (!listing.advance(1))
            throw Stopped{};
        unit.commit();
        return choices;
    } catch (const Stopped&) {
        unit.rollback();
        ctx.jobTree().restoreState(tree);
        if (octoberLines)
            octoberLines->clear();
        if (stopped)
            *stopped = true;
        return std::nullopt;
    } catch (...) {
        // An error let through (DebugMode) keeps what was done before it, as without the unit.
        unit.commit();
        throw;
    }
}

QString ProposedPdfName(const QString& jobTitle)
{
    QString name = jobTitle;
    SanitizeFilename(name);
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Ombrelta Report");
    return name + QStringLiteral(".pdf");
}

}  // namespace ombrelta::reports
