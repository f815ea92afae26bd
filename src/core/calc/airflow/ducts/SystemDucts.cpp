/*
 * Connects the duct calculation with the job's stored rows. The run inputs come from IVDSettings,
 * their picker paths are resolved to duct system keys, and floor areas, design values and system
 * loads are gathered around them for CalcDuct; inputs and results are then written back.
 * RecalcDuctRecord walks this whole chain for one infiltration item, and its order counts: keys
 * first, then default surface areas, which need the keys, then the calculation. Messages are built
 * from the finished result by separate functions, since the calculation itself shows nothing.
 */
#include "calc/airflow/ducts/SystemDucts.h"

#include <algorithm>

#include "calc/elements/DesignConditions.h"
#include "calc/elements/ElementLoadServices.h"
#include "calc/elements/PanelTables.h"
#include "calc/jobrows/AreaSums.h"
#include "calc/common/RowQueries.h"
#include "calc/common/Notices.h"
#include "store/Helpers.h"
#include "job/NodeIds.h"
#include "job/RunCache.h"
#include "store/Schema.h"
#include "job/TreeQueries.h"

namespace ombrelta::airflow::ducts {

using namespace ombrelta::store;

// Supply and return differ only in the second type field, the location, so a stored path has to be
// resolved with the settings of its own side.
shell::DrillDownSettings DuctPickerSettings(bool returnRun)
{
    shell::DrillDownSettings s;
    s.tableName = QStringLiteral("DuctSysNames");
    s.keyField = QStringLiteral("ID");
    s.typeFields = QStringList{QStringLiteral("System Type"),
                               returnRun ? QStringLiteral("Return Location") : QStringLiteral("Supply Location"),
                               QStringLiteral("Roofing Material"), QStringLiteral("Color of Roofing Material")};
    s.numberFields = QStringList{QStringLiteral("Number"), QStringLiteral("Number2")};
    return s;
}

// Both tables are read in full here and held through shared pointers to const, so copies of the
// object share the rows instead of reading them again.
DuctPickerRows DuctPickerRows::read(const Database& db)
{
    DuctPickerRows rows;
    rows.m_supply = std::make_shared<const shell::DrillDownTable>(shell::DrillDownTable::read(db, DuctPickerSettings(false)));
    rows.m_return = std::make_shared<const shell::DrillDownTable>(shell::DrillDownTable::read(db, DuctPickerSettings(true)));
    return rows;
}

// Rebuilds the picker's state from the stored mode and path on the table of the run's side. keyOf
// and resolve both take their key from it, so a run gets the same key either way.
shell::DrillDownSelection DuctPickerRows::restored(int run, const DuctRunInput& input) const
{
    shell::DrillDownSelection selection(table(isReturnRun(run)));
    selection.setMode(input.DDIndex);
    selection.setTypePath(input.ducttype);
    return selection;
}

QString DuctPickerRows::keyOf(int run, const DuctRunInput& input) const
{
    return input.ducttype.isEmpty() ? QString() : restored(run, input).selectedKey();
}

// Returns one key per run at the run's own index, "" where there is none, and may rewrite the
// caller's runs: a path that finds a key is replaced by the selection's own form of it. An empty
// key beside a path that is still there marks a run whose duct system was not found, as opposed to
// a run that has none.
std::array<QString, kRunCount> DuctPickerRows::resolve(DuctRunSet& runs) const
{
    std::array<QString, kRunCount> keys;
    for (int run = 0; run < kRunCount; ++run) {
        DuctRunInput& in = runs[static_cast<std::size_t>(run)];
        if (in.ducttype.isEmpty())
            continue;
        const shell::DrillDownSelection selection = restored(run, in);
        keys[static_cast<std::size_t>(run)] = selection.selectedKey();
        // A path that names nothing stays as stored, so a save never loses it.
        if (!keys[static_cast<std::size_t>(run)].isEmpty())
            in.ducttype = selection.typePath();
    }
    return keys;
}

// Should a node have several rows, the one with the lowest rowid is read, so repeated reads agree.
// The update in SaveDuctRecord has no such limit and writes every matching row.
std::optional<QSqlRecord> ReadDuctRecord(AppContext& ctx, qint32 infItem)
{
    // The column list depends on no job or context, so the statement is built on the first call
    // and reused; job and node are bound each time.
    static const QString sql = [] {
        QStringList columns;
        for (const QString& c : DuctInputColumns())
            columns << quoteId(c);
        return QStringLiteral("SELECT %1 FROM IVDSettings WHERE job = ? AND Node = ? ORDER BY rowid LIMIT 1")
            .arg(columns.join(QStringLiteral(", ")));
    }();
    return ctx.DbLoadData.firstRecord(sql, {workingJob(), infItem});
}

namespace {

// The heated and cooled floor area (ft2) of each floor level of the item's system.
void systemLevelAreas(AppContext& ctx, const QString& key, LevelAreas& heated, LevelAreas& cooled)
{
    for (qint16 level = 0; level < static_cast<qint16>(kFloorLevels); ++level) {
        // The fifth argument picks the kind of area, true for heated and false for cooled. The sum
        // comes back through the reference to the array element.
        calc::rollup::SumRoomAreaByDirection(ctx, key, level, heated[static_cast<std::size_t>(level)], true, true);
        calc::rollup::SumRoomAreaByDirection(ctx, key, level, cooled[static_cast<std::size_t>(level)], false, true);
    }
}

// The pickers' rows come from the reference database, which no run writes: a roll-up of every
// system reads them once.
DuctPickerRows keptPickerRows(AppContext& ctx)
{
    // Only the address of this static is used: it is unique in the program and so identifies the
    // kept object. Its value is not read.
    static const char pickersToken = 0;
    return KeptObject<DuctPickerRows>(ctx, &pickersToken, [&] { return DuctPickerRows::read(ctx.DbCommTables); });
}

// Without a system number the title is just "system"; with a number whose row is missing, the name
// stays empty between its quotes.
QString systemTitle(AppContext& ctx, const std::optional<qint32>& number)
{
    if (!number)
        return QStringLiteral("system");
    static const SharedColumns name = makeColumns({QStringLiteral("Name")});
    const std::optional<NodeRow> row = WorkingRow(ctx, *number, name);
    return QStringLiteral("system %1 \"%2\"").arg(*number).arg(row ? TextOf(row->at(0)) : QString());
}

}  // namespace

// The keys must belong to the given runs, index by index, as resolve returns them. With rolledSums
// the system's heating and sensible cooling come from the caller instead of the stored row.
DuctCalcInput GatherDuctInput(AppContext& ctx, qint32 infItem, const DuctRunSet& runs,
                              const std::array<QString, kRunCount>& keys,
                              const std::optional<calc::rollup::LoadTriple>& rolledSums)
{
    DuctCalcInput in;
    in.runs = runs;
    in.keys = keys;
    const QString key = QString::number(infItem);
    systemLevelAreas(ctx, key, in.heatedArea, in.cooledArea);
    // Without the element services (a bare context) the design values need no panel tables
    // beyond what an empty set gives: October corrections then read as none.
    calc::elements::CalcState* state = calc::elements::InstalledCalcState(ctx);
    static const calc::elements::PanelTables noTables;
    // The fallback lives only for this call, so the state pointer must not be kept beyond it.
    calc::elements::CalcState fallback(noTables);
    if (!state)
        state = &fallback;
    in.design.outdoorWinter = ctx.Customer.outdoorWinter;
    in.design.outdoorSummer = ctx.Customer.outdoorSummer;
    in.design.grainDiff = calc::elements::GetGrainDiff(ctx, *state, key);
    in.design.HTD = calc::elements::GetHTD(ctx, *state, key);
    in.design.CTD = calc::elements::GetCTD(ctx, *state, key);
    in.design.acf = calc::elements::GetACF(ctx, *state);

    in.system = ReadDuctSystemLoads(ctx, infItem);
    // Only the two sums are replaced; CoolLoadSens still comes from the row. When the system row
    // is missing, the sums do not stand in for it and the loads stay absent.
    if (in.system && rolledSums) {
        in.system->snHeatLoad = rolledSums->heat;
        in.system->snCoolLoadSens = rolledSums->sens;
    }
    return in;
}

// Gives none in two cases: the item lies in no system, or the system's row cannot be found. The
// positions 0 to 2 read below follow the order of the column list.
std::optional<DuctSystemLoads> ReadDuctSystemLoads(AppContext& ctx, qint32 infItem)
{
    const std::optional<qint32> system = calc::rollup::ContainingSystem(ctx, infItem);
    if (!system)
        return std::nullopt;
    static const SharedColumns columns =
        makeColumns({QStringLiteral("snHeatLoad"), QStringLiteral("snCoolLoadSens"), QStringLiteral("CoolLoadSens")});
    const std::optional<NodeRow> row = WorkingRow(ctx, *system, columns);
    if (!row)
        return std::nullopt;
    DuctSystemLoads loads;
    loads.snHeatLoad = NumberOf(row->at(0));
    loads.snCoolLoadSens = NumberOf(row->at(1));
    loads.CoolLoadSens = NumberOf(row->at(2));
    return loads;
}

// The title is looked up only after the early return, so a result with nothing to report costs no
// query. A missing floor-area basis gives no notice here; DuctBasisInformation covers it.
QStringList DuctNotices(AppContext& ctx, qint32 infItem, const DuctCalcResult& result)
{
    QStringList notices;
    if (result.status != DuctStatus::Error && result.offList.isEmpty() && result.notFound.isEmpty())
        return notices;
    const QString system = systemTitle(ctx, calc::rollup::ContainingSystem(ctx, infItem));
    // The two-text form of arg fills both places in one pass, so a "%2" inside a system's name is
    // left as text. Chained calls would replace it.
    if (result.status == DuctStatus::Error)
        notices << QStringLiteral("Duct runs of %1 not calculated: %2").arg(system, result.error);
    for (const QString& run : result.notFound)
        notices << QStringLiteral("Duct run %1 of %2: its duct system is not in the reference table, run counted as 0")
                       .arg(run, system);
    for (const QString& run : result.offList)
        notices << QStringLiteral("Duct run %1 of %2: insulation or leakage not on its list, run counted as 0").arg(run, system);
    return notices;
}

// An empty text means there is nothing to tell. A system without a floor-area basis but also
// without any run that has a duct system stays quiet.
QString DuctBasisInformation(AppContext& ctx, qint32 infItem, const DuctCalcResult& result)
{
    // The tables are entered on the system's conditioned floor area; a system with none (every
    // room unconditioned or without its length and width) is a building the duct runs cannot be
    // worked out for, which the designer must hear rather than read a 0 as no loss.
    if (result.status != DuctStatus::NoBasis || result.unsized.isEmpty())
        return QString();
    return QStringLiteral("Duct Load of %1: the duct runs %2 have no duct loss or gain, because the system has no heated "
                          "or cooled floor area to work them out on.\n\nThe duct loads count the floor area (Length x "
                          "Width) of the system's rooms that are heated or cooled, from the basement to the third floor. "
                          "Give the rooms their space type and dimensions to have the duct loads worked out.")
        .arg(systemTitle(ctx, calc::rollup::ContainingSystem(ctx, infItem)), result.unsized.join(QStringLiteral(", ")));
}

// Finds the runs left without a floor-area basis without calculating or storing anything; resolve
// changes only the local copy of the runs. The basis is tested before the picker rows are fetched,
// so a system with floor area ends early. Runs whose path finds no key are left out.
QStringList UnsizedDuctRuns(AppContext& ctx, qint32 infItem)
{
    const std::optional<QSqlRecord> record = ReadDuctRecord(ctx, infItem);
    if (!record)
        return {};
    DuctRunSet runs = ReadDuctRuns(record);
    if (SystemDuctBasis(ctx, infItem) > 0)
        return {};
    const std::array<QString, kRunCount> keys = keptPickerRows(ctx).resolve(runs);
    QStringList unsized;
    for (int run = 0; run < kRunCount; ++run) {
        if (!keys[static_cast<std::size_t>(run)].isEmpty())
            unsized << runName(run);
    }
    return unsized;
}

// Splits the run order into a supply and a return half: index 1 takes SA2 from results[1] and RA2
// from results[5]. The heat and sens values are fractions, while returnLat is a load in Btuh, so
// the two kinds must not be applied alike.
calc::rollup::DuctRuns DuctFactors(const std::array<DuctRunResult, kRunCount>& results)
{
    calc::rollup::DuctRuns f;
    for (std::size_t n = 0; n < kSupplyRuns; ++n) {
        f.supplyHeat[n] = results[n].heatFactor;
        f.supplySens[n] = results[n].coolFactor;
        f.returnHeat[n] = results[n + kSupplyRuns].heatFactor;
        f.returnSens[n] = results[n + kSupplyRuns].coolFactor;
        f.returnLat[n] = results[n + kSupplyRuns].latent;
    }
    return f;
}

// Sums the same level areas that GatherDuctInput passes to the calculation, so a check made with
// this basis agrees with the areas used there.
double SystemDuctBasis(AppContext& ctx, qint32 infItem)
{
    LevelAreas heated{};
    LevelAreas cooled{};
    systemLevelAreas(ctx, QString::number(infItem), heated, cooled);
    return FloorAreaBasis(heated, cooled);
}

// Returns true only when the input was changed. The grayed state does not count as percentage mode
// here, although inPercentMode() includes it, so a grayed run is not filled.
bool FillDefaultSurfaceArea(const DuctTables& tables, int run, DuctRunInput& input, const QString& key, double basis)
{
    // A surface area the designer typed is kept whatever the mode: a percentage-mode run does not
    // use it, and unticking the box brings it back as typed. Only a run without one shows its
    // duct system's default.
    if (input.percentMode != kPercentMode || key.isEmpty() || Val(input.surfaceArea) != 0)
        return false;
    // No alf step is passed, so the default comes from the system's first row, not from the row of
    // the actual airflow ratio. A basis of 0 gives no area and leaves the input as it was.
    const std::optional<double> area = tables.defaultWall(key, std::nullopt, basis, isReturnRun(run));
    if (!area)
        return false;
    // The area is kept as text like a typed one: 400 ft2 in bin "3000" at a basis of 4,000 ft2 is
    // 400 x 4/3, stored as "533.333333333333". Being nonzero, it is then treated as typed and does
    // not follow later changes of the floor area.
    input.surfaceArea = QString::number(*area, 'g', 15);
    return true;
}

// Writes the inputs with the supply copies to IVDSettings, then the results to the item's own row.
// The commit comes after both, so an error thrown on the way never reaches it.
void SaveDuctRecord(AppContext& ctx, qint32 infItem, const DuctRunSet& runs,
                    const std::array<DuctRunResult, kRunCount>& results,
                    const std::array<double, kSupplyRuns>& supplyCoolingLoads)
{
    Transaction tx(ctx.DbLoadData);
    QStringList columns = DuctInputColumns();
    QVariantList values = DuctInputValues(runs);
    // The supply-run copies reuse Nodes column names for other values: the heating factor, the
    // sensible factor under the latent name, and the sensible duct load.
    for (int run = 0; run < kSupplyRuns; ++run) {
        const DuctRunResult& r = results[static_cast<std::size_t>(run)];
        // the latent column of the return run with the same number has the copy's name
        columns << HeatFactorColumn(run) << LatentColumn(run + kSupplyRuns) << CoolFactorColumn(run);
        values << r.heatFactor << r.coolFactor << supplyCoolingLoads[static_cast<std::size_t>(run)];
    }
    QStringList quoted;
    for (const QString& c : columns)
        quoted << quoteId(c);
    // SELECT 1 cannot yield Null for an existing row, so a Null answer means there is none and the
    // record has to be inserted.
    const bool stored = !ctx.DbLoadData.scalar(QStringLiteral("SELECT 1 FROM IVDSettings WHERE job = ? AND Node = ?"),
                                               {workingJob(), infItem})
                             .isNull();
    if (stored) {
        // Placeholders are filled by position, and those of the WHERE clause come last, so job and
        // node go behind the column values.
        values << workingJob() << infItem;
        // The separator supplies " = ?" after every name but the last, and the statement text
        // supplies that one.
        ctx.DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET %1 = ? WHERE job = ? AND Node = ?")
                                .arg(quoted.join(QStringLiteral(" = ?, "))),
                            values);
    } else {
        // In the insert job and node come first. Prepending the node and then the job leaves them
        // in the order job, Node.
        values.prepend(infItem);
        values.prepend(workingJob());
        // The 64 input columns and 4 x 3 copies make 76 repeated placeholders, plus the two for
        // job and node.
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IVDSettings (job, Node, %1) VALUES (?, ?%2)")
                                .arg(quoted.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size())),
                            values);
    }
    QStringList resultColumns;
    QVariantList resultValues;
    // In this row the factors stand under their own names: ductcoolsens holds the sensible factor
    // here but a load in IVDSettings. Two columns for each of eight runs and four latent ones make
    // 20.
    for (int run = 0; run < kRunCount; ++run) {
        const DuctRunResult& r = results[static_cast<std::size_t>(run)];
        resultColumns << HeatFactorColumn(run) << CoolFactorColumn(run);
        resultValues << r.heatFactor << r.coolFactor;
        if (isReturnRun(run)) {
            resultColumns << LatentColumn(run);
            resultValues << r.latent;
        }
    }
    WriteWorkingRow(ctx, infItem, resultColumns, resultValues);
    tx.commit();
}

// Without a stored record nothing is written and none is returned, which the caller can tell apart
// from factors of 0. Otherwise the record is saved again with resolved paths and filled-in surface
// areas, and the saved factors are returned.
std::optional<calc::rollup::DuctRuns> RecalcDuctRecord(AppContext& ctx, qint32 infItem, const calc::rollup::LoadTriple& rolledSums)
{
    const std::optional<QSqlRecord> record = ReadDuctRecord(ctx, infItem);
    if (!record)
        return std::nullopt;
    DuctRunSet runs = ReadDuctRuns(record);
    // Starts at 0, and the save below runs even when no run has a duct system, so results of an
    // earlier duct system are overwritten.
    std::array<DuctRunResult, kRunCount> results{};
    // Without a duct system every run is 0, whatever the design values: nothing to look up.
    if (std::any_of(runs.begin(), runs.end(), [](const DuctRunInput& run) { return !run.ducttype.isEmpty(); })) {
        const std::array<QString, kRunCount> keys = keptPickerRows(ctx).resolve(runs);
        const double basis = SystemDuctBasis(ctx, infItem);
        const DuctTables tables(ctx.DbCommTables);
        for (int run = 0; run < kRunCount; ++run) {
            const std::size_t i = static_cast<std::size_t>(run);
            FillDefaultSurfaceArea(tables, run, runs[i], keys[i], basis);
        }
        // The rolled-up sums are passed on so that the calculation works with the caller's loads
        // and not with those last stored in the system's row.
        const DuctCalcResult result = CalcDuct(GatherDuctInput(ctx, infItem, runs, keys, rolledSums), tables);
        for (const QString& notice : DuctNotices(ctx, infItem, result))
            calc::rollup::AddNotice(ctx, notice);
        if (const QString information = DuctBasisInformation(ctx, infItem, result); !information.isEmpty())
            calc::rollup::TellInformation(ctx, information);
        // Taken over whatever the status: after an error or without a basis the runs are 0, and
        // those zeros replace the earlier stored results.
        results = result.runs;
    }
    // The supply runs' sensible duct loads as the item shows them when it opens: on the
    // system's rolled-up sensible cooling.
    std::array<double, kSupplyRuns> shown{};
    for (std::size_t run = 0; run < kSupplyRuns; ++run)
        shown[run] = RunDuctLoad(rolledSums.sens, results[run].coolFactor);
    SaveDuctRecord(ctx, infItem, runs, results, shown);
    return DuctFactors(results);
}

}  // namespace ombrelta::airflow::ducts
