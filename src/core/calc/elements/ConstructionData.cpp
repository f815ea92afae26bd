#include "calc/elements/ConstructionData.h"

#include <algorithm>
#include <optional>

#include "calc/elements/ConstructionBranches.h"
#include "calc/elements/CoolingLookups.h"
#include "calc/elements/DesignConditions.h"
#include "calc/elements/ElementLoad.h"
#include "calc/elements/ItemQueries.h"
#include "store/Helpers.h"
#include "store/ShownNumbers.h"
#include "job/NodeIds.h"
#include "store/Schema.h"

namespace ombrelta::calc::elements {

using namespace ombrelta::store;
using detail::cellNumber;
using detail::DesignValues;
using detail::RowUpdate;

namespace detail {

void RowUpdate::set(const QString& column, const QVariant& value)
{
    for (auto& entry : m_values) {
        if (entry.first == column) {
            entry.second = value;
            return;
        }
    }
    m_values.emplace_back(column, value);
}

void RowUpdate::write(AppContext& ctx, int node) const
{
    QStringList columns;
    QVariantList values;
    columns.reserve(static_cast<qsizetype>(m_values.size()));
    values.reserve(static_cast<qsizetype>(m_values.size()));
    for (const auto& [column, value] : m_values) {
        columns << column;
        values << value;
    }
    QueueWorkingRow(ctx, node, columns, values);
}

double cellNumber(const QSqlRecord& row, const QString& column)
{
    if (row.indexOf(column) < 0)
        throw ItemNotFound(column);
    return NumberOf(row.value(column));
}

QString pathPart(const QStringList& parts, int index, const QString& what)
{
    if (index < 0 || index >= parts.size())
        throw SubscriptOutOfRange(what);
    return parts[index];
}

}  // namespace detail

namespace {

std::optional<QSqlRecord> referenceRow(AppContext& ctx, const QString& table, const QVariant& id)
{
    return CachedFirstRecord(ctx, ctx.DbCommTables, QStringLiteral("SELECT * FROM %1 WHERE ID = ? ORDER BY rowid LIMIT 1").arg(table),
                             {id});
}

// The step column a floor's heating TD reads: its whole degrees to the nearest 5, halves up.
int stepColumn(double htd)
{
    return static_cast<int>(RoundTo(RoundHalfEven(htd) / 5.0, 0) * 5.0);
}

FloorCharts chartsOf(const QSqlRecord& floor)
{
    FloorCharts charts;
    charts.used = BoolOf(floor.value(QStringLiteral("useptdh")));
    // The step columns are the ones named by a number alone.
    for (int i = 0; i < floor.count(); ++i) {
        bool number = false;
        const int td = floor.fieldName(i).toInt(&number);
        if (!number)
            continue;
        charts.least = charts.least == 0 ? td : std::min(charts.least, td);
        charts.most = std::max(charts.most, td);
    }
    return charts;
}

// What keeps a floor off its charts, in the words of the floor and customer editors.
QString offChartsProblem(AppContext& ctx, const NodeRow& row, const FloorCharts& charts)
{
    const QString span = QStringLiteral("the MJ8 charts its construction is read from, which run from %1 to %2 degrees F")
                             .arg(charts.least)
                             .arg(charts.most);
    if (IsPartition(row))
        return QStringLiteral("its WTD of %1 lies outside %2 (a WTD from %3 to %4)")
            .arg(ShownNumber(NumberOf(row.value(QStringLiteral("partwtd")))), span, ShownNumber(charts.leastTD()),
                 ShownNumber(charts.mostTD()));
    return QStringLiteral("the difference of %1 degrees F between the indoor and the outdoor winter design temperature "
                          "(Customer Information) lies outside %2")
        .arg(ShownNumber(ctx.Customer.indoorWinter - ctx.Customer.outdoorWinter), span);
}

// The cooling column of the door and floor tables: TD column and range letter, as 20M.
QString coolingColumn(const DesignValues& dv)
{
    return QString::number(dv.tdColumn) + dv.rangeLetter;
}

// A cooling temperature difference of a wall, door or roof: the table's row of the hour (the
// sun and the air together) with the corrections for the job's design temperatures. Where
// those corrections pull it below 0 (a cool design day, an early hour), the air takes away
// no more than the sun brings: no opaque element of a cooled room gives a negative gain.
double neverBelowZero(double td)
{
    return td < 0 ? 0 : td;
}

double cltdNumber(const QString& text, const QString& what)
{
    if (text.trimmed().isEmpty())
        throw TypeMismatch(QStringLiteral("no CLTD for ") + what);
    return Val(text);
}

void ceilingBranch(AppContext& ctx, CalcState& state, const NodeRow& row, const DesignValues& dv, DBData& out, RowUpdate& update)
{
    const QString type = TextOf(row.value(QStringLiteral("Type")));
    // No construction chosen yet: nothing to look up.
    if (type.isEmpty())
        return;
    if (const std::optional<QSqlRecord> ceiling = referenceRow(ctx, QStringLiteral("ceilings"), type)) {
        out.U = NumberOf(ceiling->value(QStringLiteral("UValue")));
        update.set(QStringLiteral("HTGuValue"), out.U);
        // A space that is not cooled takes no gain, so the tables are not read. A cooled one
        // takes the roof's row of its hour also when the air outdoors is no warmer than the
        // room: the sun still heats the roof.
        if (dv.cooled) {
            if (IsPartition(row)) {
                out.HTM = out.U * NumberOf(row.value(QStringLiteral("partstd")));
            } else {
                const QString group = TextOf(ceiling->value(QStringLiteral("GroupNu")));
                out.HTM = neverBelowZero(cltdNumber(GetCeilingCLTD(ctx, group, dv.tdColumn, dv.rangeLetter,
                                                                   TextOf(ceiling->value(QStringLiteral("ClF")))),
                                                    QStringLiteral("ceiling group ") + group));
            }
            update.set(QStringLiteral("CLGHTM"), out.HTM);
        }
    } else {
        state.notices.missingRow(ctx, QStringLiteral("ceilings ID %1").arg(type), QStringLiteral("GetDBData"));
    }
    if (!dv.cooled) {
        update.set(QStringLiteral("CLGHTM"), 0.0);
        out.HTM = 0;
    }
    update.set(QStringLiteral("UValue"), out.U);
}

void doorBranch(AppContext& ctx, CalcState& state, const NodeRow& row, const DesignValues& dv, DBData& out, RowUpdate& update)
{
    const QString type = TextOf(row.value(QStringLiteral("Type")));
    // A door whose type is not chosen yet is simply not complete: its loads stay 0 and the job
    // checker lists it. Only a type naming no row of the table is worth a message.
    if (type.isEmpty())
        return;
    const QString key = QStringLiteral("n") + row.value(QStringLiteral("Node")).toString();
    if (const std::optional<QSqlRecord> door = referenceRow(ctx, QStringLiteral("doors"), type)) {
        out.U = NumberOf(door->value(QStringLiteral("UValue")));
        // The door columns hold cooling temperature differences; the load multiplies by U. The
        // sun on the door counts at any hour of a cooled space; a door in a partition wall
        // sees no sun, only the partition's summer TD.
        const std::optional<double> partitionSTD = PartitionHostSTD(ctx, key);
        if (dv.cooled && partitionSTD)
            out.HTM = *partitionSTD;
        else if (dv.cooled)
            out.HTM = neverBelowZero(cellNumber(*door, coolingColumn(dv)) * NumberOf(door->value(QStringLiteral("ColorF")))
                                     + GetHourlyTempCorrection(ctx, state, key));
    } else {
        state.notices.missingRow(ctx, QStringLiteral("doors ID %1").arg(type), QStringLiteral("GetDBData"));
    }
    if (!dv.cooled)
        out.HTM = 0;
    update.set(QStringLiteral("HTGuValue"), out.U);
    update.set(QStringLiteral("CLGHTM"), out.HTM);
    update.set(QStringLiteral("UValue"), out.U);
}

void floorBranch(AppContext& ctx, CalcState& state, const NodeRow& row, const DesignValues& dv, DBData& out, RowUpdate& update)
{
    const QString type = TextOf(row.value(QStringLiteral("Type")));
    if (type.isEmpty())
        return;
    double heatingHTM = 0;
    if (const std::optional<QSqlRecord> floor = referenceRow(ctx, QStringLiteral("floors"), type)) {
        if (BoolOf(floor->value(QStringLiteral("usefvalue"))))
            out.FValueFlag = true;
        const auto coolingValue = [&]() -> double {
            if (dv.CTD == 0)
                return 0;
            if (BoolOf(floor->value(QStringLiteral("usecltdadj")))) {
                const QString group = TextOf(floor->value(QStringLiteral("GroupNu")));
                return cltdNumber(GetFloorCLTD(ctx, group, dv.tdColumn, dv.rangeLetter, QStringLiteral("1")),
                                  QStringLiteral("floor group ") + group);
            }
            return cellNumber(*floor, coolingColumn(dv));
        };
        out.U = NumberOf(floor->value(QStringLiteral("UValue")));
        if (BoolOf(floor->value(QStringLiteral("useptdh")))) {
            double step = 0;
            if (dv.HTD != 0) {
                const FloorCharts charts = chartsOf(*floor);
                if (charts.off(dv.HTD)) {
                    // Nothing to read for this floor: the item's calculation tells it by name.
                    state.notices.itemProblem(offChartsProblem(ctx, row, charts));
                    out.HTDOffCharts = true;
                    return;
                }
                step = cellNumber(*floor, QString::number(stepColumn(dv.HTD)));
            }
            heatingHTM = RoundTo(step * out.U, 2);
            out.HTM = RoundTo(coolingValue() * out.U, 2);
        } else {
            heatingHTM = RoundTo(dv.HTD * out.U, 2);
            const double number = NumberOf(floor->value(QStringLiteral("Number")));
            if (number == 21 || number == 22 || dv.CTD == 0)
                out.HTM = 0;
            else
                out.HTM = RoundTo(coolingValue() * out.U, 2);
        }
    } else {
        state.notices.missingRow(ctx, QStringLiteral("floors ID %1").arg(type), QStringLiteral("GetDBData"));
    }
    update.set(QStringLiteral("UValue"), out.U);
    update.set(QStringLiteral("HTGuValue"), out.U);
    update.set(QStringLiteral("CLGHTM"), out.HTM);
    update.set(QStringLiteral("HTGHTM"), heatingHTM);
}

void wallBranch(AppContext& ctx, CalcState& state, const NodeRow& row, const DesignValues& dv, DBData& out, RowUpdate& update)
{
    const int node = row.value(QStringLiteral("Node")).toInt();
    const QString exposure = GetExposureReopen(ctx, QString::number(node));
    bool basement = false;
    QString group;
    const QString type = TextOf(row.value(QStringLiteral("Type")));
    const std::optional<QSqlRecord> wall = referenceRow(ctx, QStringLiteral("walls"), Val(type));
    // A wall whose type is not chosen yet is not complete (the job checker lists it); a type
    // naming no row of the table leaves the wall without its U-value.
    if (!wall && !type.trimmed().isEmpty())
        state.notices.missingRow(ctx, QStringLiteral("walls ID %1").arg(type), QStringLiteral("GetDBData"));
    if (wall) {
        basement = TextOf(wall->value(QStringLiteral("Wall Type"))) == QLatin1String("Basement Wall")
            && NumberOf(wall->value(QStringLiteral("Depth #"))) > 0;
        out.U = NumberOf(wall->value(QStringLiteral("UValue")));
        group = TextOf(wall->value(QStringLiteral("group")));
    }
    // The wall table's range term runs the other way from the ceiling and floor tables'.
    const QString letter = dv.rangeLetter.toUpper();
    const double rangeTerm = letter == QLatin1String("L") ? 4 : letter == QLatin1String("M") ? 0 : -5;
    const QString color = TextOf(row.value(QStringLiteral("Color")));
    const double colorFactor = color == QLatin1String("dark") ? 1.2 : color == QLatin1String("white") ? 0.78 : 1.0;

    // A space that is not cooled takes no gain; a cooled one takes its wall's row of the hour
    // also when the air outdoors is no warmer than the room, as the sun still heats the wall.
    if (basement || !dv.cooled) {
        out.HTM = 0;
    } else if (IsPartition(row)) {
        // A partition's multiplier is its U-value times its own summer TD: no table to read.
        out.HTM = out.U * NumberOf(row.value(QStringLiteral("partstd")));
    } else {
        // A shaded wall reads the north row whatever its own exposure.
        const QString direction = NumberOf(row.value(QStringLiteral("shade"))) != 0 ? QStringLiteral("n") : exposure;
        const QString hour = QString::number(ctx.CurrentDesignHour);
        const std::optional<QSqlRecord> cltd = CachedFirstRecord(
            ctx, ctx.DbCommTables,
            QStringLiteral("SELECT cltd FROM WallCLTD WHERE \"group\" = ? AND direction = ? AND time = ? ORDER BY rowid LIMIT 1"),
            {group, direction, hour});
        if (cltd) {
            // The table is drawn for 95 F outdoors and 75 F indoors: a warmer room takes less
            // through the wall, as a roof's row does.
            out.HTM = neverBelowZero(NumberOf(cltd->value(0)) * colorFactor + (ctx.Customer.outdoorSummer - 95)
                                     + (75 - ctx.Customer.indoorSummer) + rangeTerm);
        } else if (wall) {
            state.notices.missingRow(ctx,
                                     QStringLiteral("WallCLTD group \"%1\" direction \"%2\" time \"%3\"").arg(group, direction, hour),
                                     QStringLiteral("GetDBData"));
        }
    }
    update.set(QStringLiteral("HTGuValue"), out.U);
    update.set(QStringLiteral("CLGHTM"), out.HTM);
    update.set(QStringLiteral("UValue"), out.U);
}

}  // namespace

DBData GetDBData(AppContext& ctx, CalcState& state, const QString& keyOrNumber)
{
    CommandScope command(ctx, state);
    DBData out;
    ItemProblems problems(state, true);
    TrapOnce(ctx, state, QStringLiteral("GetDBData"), [&] {
        DesignValues dv;
        dv.rangeLetter = GetDailyRange(ctx);
        dv.CTD = static_cast<int>(RoundHalfEven(GetCTD(ctx, state, keyOrNumber)));
        dv.cooled = IsCooledItem(ctx, keyOrNumber);
        dv.tdColumn = static_cast<int>(RoundHalfEven(GetTDColumn(ctx, dv.CTD)));
        dv.HTD = static_cast<int>(RoundHalfEven(GetHTD(ctx, state, keyOrNumber)));
        const int node = NodeNumber(keyOrNumber);
        ctx.CurrentDesignHour = GetDesignTime(ctx, QString::number(node));
        RowUpdate update;
        {
            // The row is let go before it is written, so the run's cache changes it in place.
            const std::optional<NodeRow> row = ReadNode(ctx, node);
            if (!row)
                return;
            const QString tag = row->value(QStringLiteral("Tag")).toString();
            if (tag == QLatin1String("ceiling"))
                ceilingBranch(ctx, state, *row, dv, out, update);
            else if (tag == QLatin1String("door"))
                doorBranch(ctx, state, *row, dv, out, update);
            else if (tag == QLatin1String("floor"))
                floorBranch(ctx, state, *row, dv, out, update);
            else if (tag == QLatin1String("skylight"))
                detail::skylightBranch(ctx, state, *row, dv, out, update);
            else if (tag == QLatin1String("wall"))
                wallBranch(ctx, state, *row, dv, out, update);
            else if (tag == QLatin1String("window"))
                detail::windowBranch(ctx, state, *row, dv, out, update);
        }
        update.write(ctx, node);
    });
    out.problems = problems.list();
    if (!out.problems.isEmpty())
        StoreUncomputed(ctx, NodeNumber(keyOrNumber));
    return out;
}

bool FloorCharts::off(double htd) const
{
    if (htd == 0)
        return false;
    const int column = stepColumn(htd);
    return column < least || column > most;
}

FloorCharts FloorChartsOf(AppContext& ctx, const QString& floorType)
{
    const std::optional<QSqlRecord> floor = referenceRow(ctx, QStringLiteral("floors"), floorType);
    return floor ? chartsOf(*floor) : FloorCharts{};
}

QString FloorWtdRefusal(const FloorCharts& charts, double wtd)
{
    if (!charts.used || !charts.off(wtd))
        return QString();
    const bool low = wtd < charts.leastTD();
    return QStringLiteral("Design temperature difference too %1 for MJ8 charts: this floor's heat loss is read from charts "
                          "that %2 at %3 degrees F, so its WTD must be from %4 to %5, or 0 where the space below is as "
                          "warm as the room.")
        .arg(low ? QStringLiteral("low") : QStringLiteral("high"), low ? QStringLiteral("start") : QStringLiteral("end"))
        .arg(low ? charts.least : charts.most)
        .arg(ShownNumber(charts.leastTD()), ShownNumber(charts.mostTD()));
}

QString LookupWindowType(AppContext& ctx, const QString& numberPath)
{
    const QStringList n = numberPath.split(QLatin1Char('|'));
    const QString what = QStringLiteral("catalogue number path");
    const std::optional<QSqlRecord> window = CachedFirstRecord(
        ctx, ctx.DbCommTables,
        QStringLiteral("SELECT * FROM windows WHERE Number = ? AND Number2 = ? AND Construction = ? ORDER BY rowid LIMIT 1"),
        {Val(detail::pathPart(n, 0, what)), detail::pathPart(n, 1, what), detail::pathPart(n, 2, what)});
    if (!window)
        throw NoCurrentRecord(QStringLiteral("windows for catalogue number ") + numberPath);
    return QStringList{TextOf(window->value(QStringLiteral("Sash"))), detail::pathPart(n, 3, what),
                       TextOf(window->value(QStringLiteral("Glass"))), TextOf(window->value(QStringLiteral("Panes"))),
                       TextOf(window->value(QStringLiteral("Construction")))}
        .join(QLatin1Char('|'));
}

}  // namespace ombrelta::calc::elements
