#include "ElementFixture.h"

#include <map>
#include <stdexcept>

#include "calc/elements/ElementLoadServices.h"
#include "calc/rollup/Rollup.h"
#include "shell/JobCheck.h"
#include "store/Helpers.h"
#include "job/Jobs.h"
#include "job/RecalcFlags.h"
#include "job/NodeIds.h"

using namespace ombrelta::store;
using namespace ombrelta::calc::elements;
using ombrelta::testing::ElementFixture;

namespace {

using ElementServicesTest = ElementFixture;

// The job store reaches the element sequence through the context.
TEST_F(ElementServicesTest, TreeOperationsReachTheCalculation)
{
    julyAfternoon();
    reference(QStringLiteral("AEDTempGrainsOct"), QStringLiteral("YrlyRange;OTA;OGA\n85;-4;-9"));
    reference(QStringLiteral("walls"), QStringLiteral("ID;Wall Type;Depth #;UValue;group\n1;Frame;0;0.05;A"));
    reference(QStringLiteral("WallCLTD"), QStringLiteral("group;direction;time;cltd\nA;e;15;20"));
    node(3, 2, QStringLiteral("wall"), {{"Direction", 2}, {"Type", QStringLiteral("1")}, {"Length", 10}, {"Height", 10}});
    EXPECT_EQ(InstalledCalcState(ctx), nullptr);

    ElementLoadServices services(ctx);
    services.LoadTables();
    ctx.setLoadServices(&services);
    EXPECT_EQ(InstalledCalcState(ctx), &services.state());
    EXPECT_EQ(services.tables().vsTDGAOct.cell(0, 1), QStringLiteral("-4"));

    ctx.loads().GetDBData(QStringLiteral("n3"));
    EXPECT_EQ(number(3, QStringLiteral("CLGHTM")), 20);
    ctx.loads().CalcElementLoad(QStringLiteral("n3"));
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 300);
    set(3, {{"Length", 20}});
    ctx.loads().CalcWallLoad(QStringLiteral("3"));
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 600);
    EXPECT_EQ(number(3, QStringLiteral("NetArea")), 200);
    ctx.setLoadServices(nullptr);
}

// An item that is not flagged, its loads worked out before, whose lookup now fails (as a paste
// or a batch change runs the lookup, then the calculation): the calculation takes no figure from
// the multipliers the lookup could not refresh. A partition floor whose WTD lies off its charts,
// a wall whose cooling row is gone, a door whose construction is gone: each left at 0, flagged,
// and told once.
TEST_F(ElementServicesTest, ALookupThatFailsLeavesNoFigureForTheCalculationAfterIt)
{
    julyAfternoon();
    reference(QStringLiteral("floors"), QStringLiteral("ID;Number;usefvalue;useptdh;usecltdadj;UValue;GroupNu;20M;20;25\n"
                                                       "7;19;0;1;0;0.5;\\N;4;30;35"));
    reference(QStringLiteral("walls"), QStringLiteral("ID;Wall Type;Depth #;UValue;group\n1;Frame;0;0.05;A"));
    node(3, 2, QStringLiteral("wall"), {{"Direction", 2}, {"Length", 10}, {"Height", 10}});
    const struct {
        const char* name;
        const char* tag;
        ombrelta::testing::Columns columns;
    } cases[] = {
        {"partition floor", "floor", {{"Type", QStringLiteral("7")}, {"partstd", 10}, {"partwtd", 5}, {"Width", 20}, {"Length", 30},
                                      {"HTGuValue", 0.5}, {"HTGHTM", 1.05}}},
        {"wall", "wall", {{"Type", QStringLiteral("1")}, {"Direction", 4}, {"Length", 10}, {"Height", 8}, {"HTGuValue", 0.05},
                          {"CLGHTM", 20}}},
        {"door", "door", {{"Type", QStringLiteral("77")}, {"Width", 3}, {"Height", 7}, {"HTGuValue", 0.4}, {"CLGHTM", 10}}},
    };
    ElementLoadServices services(ctx);
    services.LoadTables();
    ctx.setLoadServices(&services);
    int item = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++item;
        node(item, QString::fromLatin1(c.tag) == QLatin1String("door") ? 3 : 2, QString::fromLatin1(c.tag), c.columns);
        set(item, {{"HeatLoad", 630}, {"CoolLoadSens", 40}});
        ui.shown.clear();
        {
            LoadsCommand paste(services);
            const QString key = QStringLiteral("n") + QString::number(item);
            services.GetDBData(key);
            services.CalcElementLoad(key);
        }
        EXPECT_TRUE(uncomputed(item));
        EXPECT_EQ(ui.shown.size(), 1u) << ui.shownTexts().toStdString();
        EXPECT_FALSE(ui.boxes);
    }
    ctx.setLoadServices(nullptr);
}

// A ceiling whose construction left the catalogue, pasted with its two skylights: the paste
// works out the ceiling, then each skylight, and each skylight works out its ceiling on the way.
// The command's one message names the ceiling once, and logs it once.
TEST_F(ElementServicesTest, AnItemMetThriceInOneCommandIsToldInOneLine)
{
    julyAfternoon();
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'Office' WHERE Node = 2"));
    node(6, 2, QStringLiteral("ceiling"), {{"Name", QStringLiteral("Roof")}, {"Type", QStringLiteral("99")}, {"Width", 10},
                                           {"Length", 10}, {"HTGuValue", 0.1}, {"HeatLoad", 600}});
    node(7, 6, QStringLiteral("skylight"), {{"Width", 2}, {"Height", 2}});
    node(8, 6, QStringLiteral("skylight"), {{"Width", 2}, {"Height", 2}});
    ElementLoadServices services(ctx);
    services.LoadTables();
    ctx.setLoadServices(&services);
    {
        LoadsCommand paste(services);
        for (const QString& key : {QStringLiteral("n6"), QStringLiteral("n7"), QStringLiteral("n8")}) {
            services.GetDBData(key);
            services.CalcElementLoad(key);
        }
    }
    EXPECT_TRUE(uncomputed(6));
    ASSERT_EQ(ui.shown.size(), 1u) << ui.shownTexts().toStdString();
    const QString told = ui.lastText();
    EXPECT_TRUE(told.startsWith(QStringLiteral("The loads of this item could not be computed:"))) << told.toStdString();
    EXPECT_EQ(told.count(QStringLiteral("Roof: the reference tables hold no row for ceilings ID 99")), 1) << told.toStdString();
    EXPECT_EQ(errorLog().count(QStringLiteral("Procedure: CalcElementLoad")), 1) << errorLog().toStdString();
    ctx.setLoadServices(nullptr);
}

// The message a command's end owes may fail to show (here a stand-in that throws, as a window
// system closing under the program would): the failure stays at the end of the command, where
// it would otherwise end the program, and the next command tells the item again.
TEST_F(ElementServicesTest, AMessageThatFailsAtTheEndOfACommandEndsOnlyThatMessage)
{
    struct FailingUi : ombrelta::testing::ScriptedUi {
        MsgAnswer message(const QString&, MsgIcon, MsgButtons, const QString&) override
        {
            throw std::runtime_error("no window to show the message in");
        }
    } failing;
    julyAfternoon();
    node(6, 2, QStringLiteral("ceiling"), {{"Name", QStringLiteral("Roof")}, {"Type", QStringLiteral("99")}, {"Width", 10},
                                           {"Length", 10}});
    ElementLoadServices services(ctx);
    services.LoadTables();
    ctx.setLoadServices(&services);
    ctx.setUi(&failing);
    {
        LoadsCommand paste(services);
        services.CalcElementLoad(QStringLiteral("n6"));
    }
    ctx.setUi(&ui);
    EXPECT_TRUE(uncomputed(6));
    {
        LoadsCommand paste(services);
        services.CalcElementLoad(QStringLiteral("n6"));
    }
    ASSERT_EQ(ui.shown.size(), 1u) << ui.shownTexts().toStdString();
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Roof: the reference tables hold no row for ceilings ID 99")))
        << ui.lastText().toStdString();
    ctx.setLoadServices(nullptr);
}

}  // namespace

namespace {

// The roll-up recalculates flagged items through the installed services, and a recalculated
// infiltration item brings its system's humidification load up to date.
TEST_F(ElementServicesTest, RollUpRecalculatesFlaggedItemsAndHumidification)
{
    julyAfternoon();
    reference(QStringLiteral("walls"), QStringLiteral("ID;Wall Type;Depth #;UValue;group\n1;Frame;0;0.05;A"));
    reference(QStringLiteral("WallCLTD"), QStringLiteral("group;direction;time;cltd\nA;e;15;20"));
    ctx.DbInternalLoads.exec(QStringLiteral("DELETE FROM humidity"));
    rows(ctx.DbInternalLoads, QStringLiteral("humidity"),
         QStringLiteral("airlocation;humtemp;altitude;Grains\noutdoor;10;0;8\nindoor;35;0;38"));
    set(1, {{"dohum", 1}, {"humRH", 35}, {"pipeloss", 100}});
    node(3, 2, QStringLiteral("wall"), {{"Direction", 2}, {"Type", QStringLiteral("1")}, {"Length", 10}, {"Height", 10}});
    node(5, 1, QStringLiteral("inf"), {{"htginfcfm", 50}, {"htgventcfm", -5}});
    ElementLoadServices services(ctx);
    services.LoadTables();
    ctx.setLoadServices(&services);
    services.GetDBData(QStringLiteral("n3"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate = 1, unsaved = 0 WHERE job = 'working'"));

    // The infiltration item's stored air flows stand: only the recalculation is under test.
    const ombrelta::calc::rollup::ScopedInfiltrationStep keepStored{[](AppContext&, const QString&) {}};
    ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 300);
    EXPECT_EQ(number(5, QStringLiteral("htgventcfm")), 0);
    // 0.68 x ACF 1 x 50 CFM x (38 - 8) grains = 1020 Btuh, plus the piping loss.
    EXPECT_EQ(number(1, QStringLiteral("humidloss")), 1020);
    EXPECT_EQ(number(1, QStringLiteral("HeatLoad")), 1120);
    EXPECT_EQ(errorBoxes(), 0) << ui.lastText().toStdString();
    ctx.setLoadServices(nullptr);
}

}  // namespace

namespace {

std::optional<QSqlRecord> nodeRecord(AppContext& ctx, int node)
{
    const std::vector<QSqlRecord> rows = ctx.DbLoadData.records(
        QStringLiteral("SELECT * FROM Nodes WHERE job = ? AND Node = ?"), {workingJob(), node});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

// Items a designer has added but not described yet are normal while a job is entered: pasting
// or dragging them recalculates each without a word, their loads stay 0, and the job checker
// lists what each lacks. A choice naming a row the tables lack is still told.
TEST_F(ElementServicesTest, IncompleteOpeningsAreQuietButUnknownChoicesAreTold)
{
    julyAfternoon();
    reference(QStringLiteral("walls"), QStringLiteral("ID;Wall Type;Depth #;UValue;group\n1;Frame;0;0.05;A"));
    reference(QStringLiteral("WallCLTD"), QStringLiteral("group;direction;time;cltd\nA;e;15;20"));
    reference(QStringLiteral("skylightcurbs"), QStringLiteral("areaopening;curbheight;curbsize\n4;4;Ratio 0.75"));
    reference(QStringLiteral("SLMHrlyJuly"), QStringLiteral("latitude;time;n;ne;e;se;s;sw;w;nw\n44;15;0;0;1.5;0;0;0;0;0"));
    node(3, 2, QStringLiteral("wall"), {{"Direction", 2}, {"Type", QStringLiteral("1")}, {"Length", 10}, {"Height", 10}});
    node(4, 3, QStringLiteral("door"), {{"Width", 3}, {"Height", 7}});
    node(5, 3, QStringLiteral("window"),
         {{"Type", QStringLiteral("12")}, {"isNFRC", 0}, {"Construction", QStringLiteral("12|A||")}, {"Width", 3}, {"Height", 4}});
    node(6, 2, QStringLiteral("ceiling"));
    node(7, 6, QStringLiteral("skylight"));
    ElementLoadServices services(ctx);
    services.LoadTables();
    ctx.setLoadServices(&services);

    for (int item : {4, 5, 7}) {
        SCOPED_TRACE(item);
        const QString key = QStringLiteral("n") + QString::number(item);
        services.GetDBData(key);
        services.CalcElementLoad(key);
        EXPECT_EQ(number(item, QStringLiteral("HeatLoad")), 0);
        EXPECT_EQ(number(item, QStringLiteral("CoolLoadSens")), 0);
        const std::optional<QSqlRecord> row = nodeRecord(ctx, item);
        ASSERT_TRUE(row);
        EXPECT_FALSE(ombrelta::shell::MissingInputs(*row, false).isEmpty());
    }
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();

    // Two choices naming rows the tables lack, pasted in one command: both items are left
    // uncomputed and told in one message when the command ends, each logged.
    set(4, {{"Type", QStringLiteral("99")}, {"Name", QStringLiteral("Door 1")}});
    set(7, {{"skycurbconst", QStringLiteral("Bogus Curb")}, {"CurbHeight", 4}, {"Width", 2}, {"Height", 2},
            {"Name", QStringLiteral("Skylight 1")}});
    {
        LoadsCommand paste(services);
        for (const QString& key : {QStringLiteral("n4"), QStringLiteral("n7")}) {
            services.GetDBData(key);
            services.CalcElementLoad(key);
        }
        EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
    }
    EXPECT_TRUE(uncomputed(4));
    EXPECT_TRUE(uncomputed(7));
    EXPECT_EQ(errorBoxes(), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    const QString told = ui.lastText();
    EXPECT_TRUE(told.startsWith(QStringLiteral("The loads of these items could not be computed:"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Door 1: the reference tables hold no row for doors ID 99"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Skylight 1: "))) << told.toStdString();
    EXPECT_EQ(errorLog().count(QStringLiteral("Procedure: CalcElementLoad")), 2) << errorLog().toStdString();
    ctx.setLoadServices(nullptr);
}

}  // namespace

namespace {

// 15:00 in July with one wall construction of U 0.0567 and a south CLTD of 20 degrees F.
class SouthWallJob : public ElementFixture {
protected:
    void SetUp() override
    {
        ElementFixture::SetUp();
        julyAfternoon();
        reference(QStringLiteral("walls"), QStringLiteral("ID;Wall Type;Depth #;UValue;group\n1;Frame;0;0.0567;A"));
        reference(QStringLiteral("WallCLTD"), QStringLiteral("group;direction;time;cltd\nA;s;15;20"));
        reference(QStringLiteral("SLMHrlyJuly"), QStringLiteral("latitude;time;n;ne;e;se;s;sw;w;nw\n44;15;0;0;0;0;0;0;0;0"));
    }
};

struct ItemLoads {
    double heat, sens, lat, net, totalHeat, totalSens;
    bool operator==(const ItemLoads&) const = default;
};

// Every item's own loads, net area and totals, by item number.
std::map<int, ItemLoads> jobLoads(AppContext& ctx)
{
    std::map<int, ItemLoads> loads;
    for (const QSqlRecord& r : ctx.DbLoadData.records(
             QStringLiteral("SELECT Node, HeatLoad, CoolLoadSens, CoolLoadLat, NetArea, totalheat, totalcoolsens FROM Nodes "
                            "WHERE job = ? ORDER BY Node"),
             {workingJob()}))
        loads[r.value(0).toInt()] = {NumberOf(r.value(1)), NumberOf(r.value(2)), NumberOf(r.value(3)),
                                     NumberOf(r.value(4)), NumberOf(r.value(5)), NumberOf(r.value(6))};
    return loads;
}

// Two rooms with a wall and its windows each, entered as a designer does (each wall, then its
// windows, which recalculate the wall), rolled up, saved, then opened and recalculated in full
// twice: the loads are the same every time, item for item. A wall's cooling factor of
// 20 x 0.0567 = 1.134 Btuh per sq ft rounds to 1.13 in a two-decimal rule, 8 Btuh apart here.
TEST_F(SouthWallJob, TheSameJobGivesTheSameNumbersEachTimeItIsOpened)
{
    node(5, 1, QStringLiteral("inf"));
    node(20, 1, QStringLiteral("room"), {{"Type", QStringLiteral("Conditioned Area")}});
    for (const auto& [wall, room] : {std::pair{3, 2}, std::pair{21, 20}}) {
        node(wall, room, QStringLiteral("wall"), {{"Direction", 4}, {"Type", QStringLiteral("1")}, {"Length", 100}, {"Height", 10}});
        node(wall + 1, wall, QStringLiteral("window"), {{"Width", 3}, {"Height", 5}});
    }
    {
        // The job tree as at start-up, resuming the job above.
        FlagGuard loading(ctx.LoadingFlag);
        ASSERT_TRUE(MakeTree(ctx));
    }
    ElementLoadServices services(ctx);
    services.LoadTables();
    ctx.setLoadServices(&services);
    for (int wall : {3, 21}) {
        services.GetDBData(QStringLiteral("n%1").arg(wall));
        services.CalcElementLoad(QStringLiteral("n%1").arg(wall));
        services.CalcElementLoad(QStringLiteral("n%1").arg(wall + 1));
    }
    const ombrelta::calc::rollup::ScopedInfiltrationStep keepStored{[](AppContext&, const QString&) {}};
    ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
    const std::map<int, ItemLoads> entered = jobLoads(ctx);
    EXPECT_EQ(entered.at(3).sens, 1117);  // 985 sq ft x 1.134
    EXPECT_EQ(entered.at(3).net, 985);

    CopyJob(ctx, workingJob(), QStringLiteral("J1"));
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        {
            FlagGuard loading(ctx.LoadingFlag);
            ASSERT_TRUE(LoadJob(ctx, QStringLiteral("J1"))) << ui.lastText().toStdString();
        }
        ombrelta::calc::rollup::MarkAllRecalc(ctx);
        ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
        const std::map<int, ItemLoads> opened = jobLoads(ctx);
        ASSERT_EQ(opened.size(), entered.size());
        for (const auto& [item, loads] : entered)
            EXPECT_TRUE(opened.at(item) == loads) << "item " << item << ": " << opened.at(item).sens << " vs " << loads.sens;
    }
    EXPECT_EQ(errorBoxes(), 0) << ui.lastText().toStdString();
    ctx.setLoadServices(nullptr);
}

}  // namespace

namespace {

// A job stored before oversized openings were refused (or imported): a 99 x 99 ft window in a
// 30 x 9 ft wall. Its next recalculation leaves the wall a net area of 0 and no negative load,
// and the job checker lists the wall, which keeps the reports closed until it is put right.
TEST_F(SouthWallJob, AStoredWallWithOpeningsLargerThanItselfIsRecalculatedAndListed)
{
    set(2, {{"Length", 30}, {"Width", 20}, {"Height", 9}});
    node(3, 2, QStringLiteral("wall"),
         {{"Direction", 4}, {"Type", QStringLiteral("1")}, {"Construction", QStringLiteral("Frame")}, {"Length", 30}, {"Height", 9},
          {"NetArea", -9531}, {"HeatLoad", -33003}, {"CoolLoadSens", -8863}, {"reCalculate", 1}});
    node(4, 3, QStringLiteral("window"), {{"Width", 99}, {"Height", 99}, {"reCalculate", 1}});
    node(5, 1, QStringLiteral("inf"));
    ElementLoadServices services(ctx);
    services.LoadTables();
    ctx.setLoadServices(&services);
    const ombrelta::calc::rollup::ScopedInfiltrationStep keepStored{[](AppContext&, const QString&) {}};
    ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
    EXPECT_EQ(number(3, QStringLiteral("NetArea")), 0);
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 0);
    EXPECT_EQ(number(3, QStringLiteral("CoolLoadSens")), 0);
    EXPECT_GE(number(2, QStringLiteral("totalheat")), 0);
    EXPECT_GE(number(2, QStringLiteral("totalcoolsens")), 0);
    const std::vector<ombrelta::shell::CheckedItem> listed = ombrelta::shell::CheckWorkingJob(ctx, false, {});
    const auto wall = std::find_if(listed.begin(), listed.end(), [](const auto& item) { return item.key == QLatin1String("n3"); });
    ASSERT_NE(wall, listed.end());
    EXPECT_TRUE(wall->missing.contains(QStringLiteral("windows and doors larger than the wall")));
    ctx.setLoadServices(nullptr);
}

}  // namespace
