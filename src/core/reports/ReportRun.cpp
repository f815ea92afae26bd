#include "reports/ReportRun.h"

#include <algorithm>
#include <climits>

#include <QSqlQuery>

#include "calc/elements/CalcState.h"
#include "calc/elements/ElementLoadServices.h"
#include "calc/elements/PanelTables.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/NodeIds.h"
#include "job/TreeQueries.h"

namespace ombrelta::reports {

using namespace ombrelta::store;

ReportRows::ReportRows(const Database& db, const std::function<void()>& reading)
    : ReportRows(db, QStringLiteral("*"), reading)
{
}

ReportRows::ReportRows(const Database& db, const QString& selectList, const std::function<void()>& reading)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM Nodes WHERE job = ? ORDER BY rowid").arg(selectList), {workingJob()});
    const auto values = std::make_shared<CellValues>();
    for (int read = 1; q.next(); ++read) {
        if (reading && read % 256 == 0)
            reading();
        const QSqlRecord record = q.record();
        if (!m_columns) {
            QStringList names;
            for (int i = 0; i < record.count(); ++i)
                names << record.fieldName(i);
            m_columns = makeColumns(names);
        }
        NodeRow row(m_columns, values);
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row.append(record.value(i));
        add(static_cast<int>(NumberOf(record.value(QStringLiteral("Node")))), std::move(row));
    }
}

ReportRows::ReportRows(const RunCache& cache) : m_columns(cache.sharedColumns())
{
    for (int node : cache.order())
        add(node, *cache.find(node));
}

void ReportRows::add(int node, NodeRow row)
{
    if (m_rows.count(node))
        return;
    const int parent = m_columns->indexOf(QLatin1String("Parent"));
    const QVariant parentNode = parent < 0 ? QVariant() : row.at(parent);
    m_rows.emplace(node, std::move(row));
    m_order.push_back(node);
    if (!parentNode.isNull())
        m_children[static_cast<int>(NumberOf(parentNode))].push_back(node);
}

const std::vector<int>& ReportRows::children(int node) const
{
    static const std::vector<int> none;
    const auto it = m_children.find(node);
    return it == m_children.end() ? none : it->second;
}

void ReportRows::followTree(const ItemTree& tree)
{
    m_treePlace.clear();
    std::vector<QString> walk{QString()};
    while (!walk.empty()) {
        const QString key = walk.back();
        walk.pop_back();
        m_treePlace.insert(key, static_cast<int>(m_treePlace.size()));
        const QStringList children = tree.childKeys(key);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            walk.push_back(*it);
    }
}

std::vector<int> ReportRows::childrenInTreeOrder(int node) const
{
    return inTreeOrder(children(node));
}

std::vector<int> ReportRows::inTreeOrder(std::vector<int> nodes) const
{
    // Items the tree does not hold stand after those it holds.
    std::vector<std::pair<int, int>> placed;
    placed.reserve(nodes.size());
    for (int node : nodes)
        placed.emplace_back(m_treePlace.value(QStringLiteral("n") + QString::number(node), INT_MAX), node);
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < placed.size(); ++i)
        nodes[i] = placed[i].second;
    return nodes;
}

std::vector<int> ReportRows::tagged(const QString& tag) const
{
    const auto known = m_tagged.find(tag);
    if (known != m_tagged.end())
        return known->second;
    std::vector<int> found;
    for (int node : m_order) {
        if (this->tag(node).compare(tag, Qt::CaseInsensitive) == 0)
            found.push_back(node);
    }
    m_tagged.emplace(tag, found);
    return found;
}

QVariant ReportRows::value(int node, const QString& column) const
{
    const auto it = m_rows.find(node);
    if (it == m_rows.end())
        return QVariant();
    const int index = m_columns->indexOf(column);
    return index < 0 ? QVariant() : it->second.at(index);
}

double ReportRows::number(int node, const QString& column) const
{
    return NumberOf(value(node, column));
}

QString ReportRows::text(int node, const QString& column) const
{
    return TextOf(value(node, column));
}

ReportRun::ReportRun(AppContext& context, ReportContext reportContext, std::function<void()> alive, const RunCache* cache)
    : ctx(context), report(std::move(reportContext)), m_alive(std::move(alive))
{
    m_sinceAlive.start();
    m_rows = cache ? std::make_unique<ReportRows>(*cache)
                   : std::make_unique<ReportRows>(context.DbLoadData, [this] { keepAlive(); });
    m_rows->followTree(ctx.jobTree());
}

void ReportRun::keepAlive()
{
    ++m_itemsGoneThrough;
    if (!m_alive || m_sinceAlive.elapsed() < 100)
        return;
    m_alive();
    m_sinceAlive.restart();
}

ReportRun::~ReportRun() = default;

calc::elements::CalcState& ReportRun::calcState()
{
    if (calc::elements::CalcState* installed = calc::elements::InstalledCalcState(ctx))
        return *installed;
    if (!m_state) {
        m_tables = std::make_unique<calc::elements::PanelTables>();
        m_tables->Load(ctx.DbCommTables);
        m_state = std::make_unique<calc::elements::CalcState>(*m_tables);
    }
    return *m_state;
}

const calc::rollup::OwnLoadRows& ReportRun::ownLoads()
{
    if (!m_ownLoads) {
        m_ownLoads = std::make_unique<calc::rollup::OwnLoadRows>(ctx.runCache ? calc::rollup::OwnLoadRows::load(*ctx.runCache)
                                                                              : calc::rollup::OwnLoadRows::load(ctx.DbLoadData));
    }
    return *m_ownLoads;
}

void ReportRun::tellOnce(const QString& text, MsgIcon icon)
{
    if (m_told.contains(text))
        return;
    m_told.insert(text);
    ctx.ui().message(text, icon, MsgButtons::Ok);
}

void ReportRun::missing(const QString& what, const QString& sheetName)
{
    const QString key = QStringLiteral("missing:") + what;
    if (m_told.contains(key))
        return;
    m_told.insert(key);
    LogError(ctx, QString::number(kErrNoCurrentRecord), QStringLiteral("No current record: ") + what, programTitle(),
             sheetName, QStringLiteral("ReportStart()"));
}

int ReportRun::systemOf(int node)
{
    const auto known = m_systems.find(node);
    if (known != m_systems.end())
        return known->second;
    const int system = GetSystemID(ctx, QString::number(node));
    m_systems.emplace(node, system);
    return system;
}

QString ReportRun::caption(int node) const
{
    const QString key = QStringLiteral("n") + QString::number(node);
    if (ctx.jobTree().contains(key))
        return ctx.jobTree().item(key).caption;
    const QString prefix = m_rows->text(node, QStringLiteral("nameprefix"));
    return EmptyIfEqual(prefix + QLatin1Char(' '), QStringLiteral(" ")) + m_rows->text(node, QStringLiteral("Name"));
}

}  // namespace ombrelta::reports
