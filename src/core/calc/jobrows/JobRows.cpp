#include "calc/jobrows/JobRows.h"

#include <map>

#include <QSqlQuery>
#include <QStringList>

#include "calc/common/PreparedStatement.h"
#include "store/Helpers.h"
#include "job/NodeIds.h"
#include "job/RunCache.h"

namespace ombrelta::calc::rollup {

using store::NumberOf;
using store::TextOf;

namespace {

QStringList tripleColumns(const char* heat, const char* sens, const char* lat)
{
    return {QString::fromLatin1(heat), QString::fromLatin1(sens), QString::fromLatin1(lat)};
}

QStringList ductColumns()
{
    QStringList columns;
    for (const char* family : {"ductheat", "ductcoolsens", "ductheatra", "ductcoolsensra", "ductcoollat"}) {
        for (int run = 0; run < kDuctRunCount; ++run)
            columns << QString::fromLatin1(family) + (run == 0 ? QString() : QString::number(run + 1));
    }
    return columns;
}

struct GroupColumns {
    RowGroup group;
    QStringList columns;
};

// In the order of the select list after the fixed columns; the duct columns family by family.
const std::vector<GroupColumns>& groupColumns()
{
    static const std::vector<GroupColumns> groups = {
        {kOwnLoads, tripleColumns("HeatLoad", "CoolLoadSens", "CoolLoadLat")},
        {kSubtreeSums, tripleColumns("snHeatLoad", "snCoolLoadSens", "snCoolLoadLat")},
        {kTotals, tripleColumns("totalheat", "totalcoolsens", "totalcoollat")},
        {kInfiltration, tripleColumns("InfHeat", "InfCoolSens", "InfCoolLat")},
        {kRatios, {QStringLiteral("RLRH"), QStringLiteral("RLRC")}},
        {kSystemShare, tripleColumns("Sysheat", "SysCoolSens", "SysCoolLat")},
        {kVentilation, tripleColumns("ventheat", "ventcoolsens", "ventcoollat")},
        {kDuctRuns, ductColumns()},
    };
    return groups;
}

const QString& fixedColumns()
{
    static const QString columns = QStringLiteral(
        "Node, Parent, Tag, Name, Type, partstd, partwtd, Construction, Length, Height, Floortype, Width");
    return columns;
}
constexpr int kFixedColumnCount = 12;

// The fields of a row that a group's columns hold, in column order.
template <typename Row>
auto groupFields(Row& row, RowGroup group)
{
    using Field = decltype(&row.rlrh);
    auto triple = [](auto& t) { return std::vector<Field>{&t.heat, &t.sens, &t.lat}; };
    switch (group) {
    case kOwnLoads:
        return triple(row.own);
    case kSubtreeSums:
        return triple(row.sn);
    case kTotals:
        return triple(row.total);
    case kInfiltration:
        return triple(row.inf);
    case kRatios:
        return std::vector<Field>{&row.rlrh, &row.rlrc};
    case kSystemShare:
        return triple(row.sys);
    case kVentilation:
        return triple(row.vent);
    case kDuctRuns: {
        std::vector<Field> fields;
        for (auto* family : {&row.ducts.supplyHeat, &row.ducts.supplySens, &row.ducts.returnHeat,
                             &row.ducts.returnSens, &row.ducts.returnLat}) {
            for (auto& v : *family)
                fields.push_back(&v);
        }
        return fields;
    }
    }
    return std::vector<Field>{};
}

QStringList selectColumns()
{
    QStringList columns = fixedColumns().split(QStringLiteral(", "));
    for (const GroupColumns& g : groupColumns())
        columns << g.columns;
    return columns;
}

QString selectList()
{
    return selectColumns().join(QStringLiteral(", "));
}

// The columns a row is written with, for a set of groups.
QStringList writtenColumns(unsigned mask)
{
    QStringList columns;
    for (const GroupColumns& g : groupColumns()) {
        if (mask & g.group)
            columns << g.columns;
    }
    return columns;
}

QString updateSql(unsigned mask)
{
    return QStringLiteral("UPDATE Nodes SET ") + writtenColumns(mask).join(QStringLiteral(" = ?, "))
        + QStringLiteral(" = ? WHERE job = ? AND Node = ?");
}

// A row from the values of the select list's columns, value(i) being the i-th.
template <typename Value>
ItemRow readRow(const Value& value)
{
    ItemRow row;
    readIdentity(value(0), value(1), value(2), value(3), row);
    row.type = TextOf(value(4));
    row.exposedWall = row.tag == QLatin1String("wall") && IsExposedWall(value(5), value(6), value(7));
    // A wall without a length or height has no area; it does not leave its room's loads out.
    row.length = NumberOf(value(8));
    row.height = NumberOf(value(9));
    row.radiantFloor = IsRadiantFloor(row.tag, TextOf(value(10)));
    row.width = NumberOf(value(11));
    int column = kFixedColumnCount;
    for (const GroupColumns& g : groupColumns()) {
        for (double* field : groupFields(row, g.group))
            *field = NumberOf(value(column++));
    }
    return row;
}

QVariantList writtenValues(const ItemRow& row)
{
    QVariantList values;
    values.reserve(64);
    for (const GroupColumns& g : groupColumns()) {
        if (row.written & g.group) {
            for (const double* field : groupFields(row, g.group))
                values << *field;
        }
    }
    return values;
}

}  // namespace

JobRows JobRows::load(const store::Database& db, std::optional<qint32> subtreeRoot)
{
    JobRows rows;
    QSqlQuery q = subtreeRoot
        ? db.exec(QStringLiteral("WITH RECURSIVE subtree(n) AS (SELECT ? UNION SELECT Nodes.Node FROM Nodes "
                                 "JOIN subtree ON Nodes.Parent = subtree.n WHERE Nodes.job = ?) "
                                 "SELECT %1 FROM Nodes WHERE job = ? AND Node IN subtree ORDER BY rowid")
                      .arg(selectList()),
                  {*subtreeRoot, store::workingJob(), store::workingJob()})
        : db.exec(QStringLiteral("SELECT %1 FROM Nodes WHERE job = ? ORDER BY rowid").arg(selectList()),
                  {store::workingJob()});
    while (q.next())
        rows.m_rows.push_back(readRow([&](int i) { return q.value(i); }));
    rows.m_tree.build(rows.m_rows);
    return rows;
}

const store::SharedColumns& JobRows::columns()
{
    static const store::SharedColumns read = store::makeColumns(selectColumns());
    return read;
}

namespace {

// Every row the run has cached, in stored order, each made by `make` from the values of the
// columns (value(i) being the i-th).
template <typename Row, typename Make>
std::vector<Row> cachedRows(store::RunCache& cache, const store::SharedColumns& columns, const Make& make)
{
    cache.require(columns);
    std::vector<Row> rows;
    rows.reserve(cache.order().size());
    std::vector<int> positions;
    for (const QString& name : columns->names())
        positions.push_back(cache.columns().indexOf(name));
    for (int node : cache.order()) {
        const store::NodeRow& cached = *cache.find(node);
        rows.push_back(make([&](int i) -> const QVariant& { return cached.at(positions[static_cast<std::size_t>(i)]); }));
    }
    return rows;
}

}  // namespace

JobRows JobRows::load(store::RunCache& cache)
{
    JobRows rows;
    rows.m_rows = cachedRows<ItemRow>(cache, columns(), [](const auto& value) { return readRow(value); });
    rows.m_tree.build(rows.m_rows);
    return rows;
}

namespace {

const QStringList& ownLoadColumns()
{
    static const QStringList names = {QStringLiteral("Node"),     QStringLiteral("Parent"),       QStringLiteral("Tag"),
                                      QStringLiteral("Name"),     QStringLiteral("HeatLoad"),     QStringLiteral("CoolLoadSens"),
                                      QStringLiteral("CoolLoadLat")};
    return names;
}

template <typename Value>
OwnLoadRow readOwnLoads(const Value& value)
{
    OwnLoadRow row;
    readIdentity(value(0), value(1), value(2), value(3), row);
    row.own = {NumberOf(value(4)), NumberOf(value(5)), NumberOf(value(6))};
    return row;
}

}  // namespace

OwnLoadRows OwnLoadRows::load(const store::Database& db)
{
    OwnLoadRows rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM Nodes WHERE job = ? ORDER BY rowid").arg(ownLoadColumns().join(QStringLiteral(", "))),
                          {store::workingJob()});
    while (q.next())
        rows.m_rows.push_back(readOwnLoads([&](int i) { return q.value(i); }));
    rows.m_tree.build(rows.m_rows);
    return rows;
}

OwnLoadRows OwnLoadRows::load(store::RunCache& cache)
{
    static const store::SharedColumns read = store::makeColumns(ownLoadColumns());
    OwnLoadRows rows;
    rows.m_rows = cachedRows<OwnLoadRow>(cache, read, [](const auto& value) { return readOwnLoads(value); });
    rows.m_tree.build(rows.m_rows);
    return rows;
}

std::optional<int> JobRows::infiltrationItem(qint32 system) const
{
    for (int child : children(system)) {
        if (at(child).tag == QLatin1String("inf"))
            return child;
    }
    return std::nullopt;
}

void JobRows::write(const store::Database& db) const
{
    // One statement per set of groups, prepared once for the whole run.
    std::map<unsigned, PreparedStatement> statements;
    for (const ItemRow& row : m_rows) {
        if (!row.written)
            continue;
        auto it = statements.find(row.written);
        if (it == statements.end())
            it = statements.try_emplace(row.written, db, updateSql(row.written)).first;
        QVariantList values = writtenValues(row);
        values << store::workingJob() << row.node;
        it->second.run(values);
    }
}

void JobRows::queue(store::AppContext& ctx) const
{
    if (!ctx.runCache) {
        for (const ItemRow& row : m_rows) {
            if (row.written)
                store::QueueWorkingRow(ctx, row.node, writtenColumns(row.written), writtenValues(row));
        }
        return;
    }
    // The columns of each set of groups are looked up once for the whole job.
    std::map<unsigned, store::RunCache::QueuedColumns> columns;
    for (const ItemRow& row : m_rows) {
        if (!row.written)
            continue;
        auto it = columns.find(row.written);
        if (it == columns.end())
            it = columns.emplace(row.written, ctx.runCache->queuedColumns(writtenColumns(row.written))).first;
        ctx.runCache->queue(row.node, it->second, writtenValues(row));
    }
}

}  // namespace ombrelta::calc::rollup
