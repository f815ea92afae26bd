#include "calc/airflow/DuctFixture.h"

#include <functional>
#include <memory>

#include <QFile>
#include <QSqlRecord>

#include "editors/EditorFrame.h"
#include "editors/airflow/DuctFrame.h"
#include "editors/airflow/InfVentDuctEditor.h"
#include "calc/airflow/ducts/SystemDucts.h"
#include "calc/rollup/Rollup.h"
#include "calc/elements/ElementLoadServices.h"
#include "job/ItemTree.h"

using namespace ombrelta::airflow::ducts;
using ombrelta::testing::DuctJobFixture;

namespace {

const DuctRunResult kSA1{0.1485, 0.1924, 0};
const DuctRunResult kRA1{0.088, 0.114, 315};

TEST_F(DuctJobFixture, LoadCalculatesEveryRunFromTheStoredRecord)
{
    storeRecord();
    // the room's loads below the system, whose sums the stored ones are
    addWallLoads();
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    EXPECT_EQ(frame.key(0), QStringLiteral("12"));
    EXPECT_EQ(frame.key(4), QStringLiteral("12"));
    EXPECT_EQ(frame.typeLabel(0), QStringLiteral("Attic ducts"));
    EXPECT_EQ(frame.typeLabel(1), QString());
    EXPECT_EQ(frame.result(0), kSA1);
    EXPECT_EQ(frame.result(4), kRA1);
    // an empty stored space type reads "Unconditioned Area"
    EXPECT_EQ(frame.run(4).spaceType, QStringLiteral("Unconditioned Area"));
    EXPECT_DOUBLE_EQ(frame.heatedArea(), 2000);
    // every run shows the system's loads of the last roll-up, and its duct loads on them
    for (int run = 0; run < kRunCount; ++run) {
        EXPECT_DOUBLE_EQ(frame.heatingLoad(run), 71500);
        EXPECT_DOUBLE_EQ(frame.coolingLoad(run), 52800);
    }
    EXPECT_DOUBLE_EQ(frame.heatingDuctLoad(0), 10618);  // 71,500 x 0.1485
    EXPECT_DOUBLE_EQ(frame.coolingDuctLoad(4), 6019);   // 52,800 x 0.114
    frame.setRunLoads(80000, 60000);
    double heat = 0;
    double sens = 0;
    for (int run = 0; run < kRunCount; ++run) {
        heat += frame.heatingDuctLoad(run);
        sens += frame.coolingDuctLoad(run);
    }
    EXPECT_DOUBLE_EQ(heat, 18920);
    EXPECT_DOUBLE_EQ(sens, 18384);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(DuctJobFixture, ANewSystemStartsFromTheDefaultsNotFromTheSystemShownBefore)
{
    storeRecord();
    // a second system, never saved in the frame
    addNodes(R"(
        Node; Parent; Tag;    Name
        20;   0;      system; Second
        22;   20;     inf;    Infiltration
    )");
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    frame.chkDuctConf_Click(1, kPercentMode);
    ASSERT_TRUE(frame.fpDuct_Change(1, RunBox::Percentage, QStringLiteral("40")));
    frame.LoadNode(QStringLiteral("22"));
    for (int run = 0; run < kRunCount; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(frame.run(run), DuctRunInput{});
        EXPECT_EQ(frame.run(run).ductins, QStringLiteral("R6"));
        EXPECT_EQ(frame.run(run).ductleakage, QStringLiteral("0.12/0.24"));
        EXPECT_EQ(frame.run(run).spaceType, QStringLiteral("Unconditioned Area"));
        EXPECT_EQ(frame.run(run).surfaceArea, QStringLiteral("0"));
        EXPECT_FALSE(frame.run(run).inPercentMode());
        EXPECT_EQ(frame.key(run), QString());
        EXPECT_EQ(frame.result(run), DuctRunResult{});
    }
    EXPECT_DOUBLE_EQ(frame.supplyTotal(), 0);
    // a system without rooms has no basis: its runs are 0, not the other system's
    frame.SaveNode();
    EXPECT_DOUBLE_EQ(number(22, "ductheat"), 0);
    EXPECT_DOUBLE_EQ(number(22, "ductcoollat"), 0);
}

TEST_F(DuctJobFixture, EveryRunRoundTripsThroughItsOwnColumns)
{
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    for (int run = 0; run < kRunCount; ++run) {
        frame.DuctSelected(run, 0, QStringLiteral("Furnace|Crawlspace|None|None"), QStringLiteral("7"));
        frame.setInsulation(run, InsulationList()[run % 4]);
        frame.setLeakage(run, LeakageList()[run % 5]);
        frame.Combo2_Change(run, SpaceTypeList()[run % 4]);
        frame.fpDuct_Change(run, RunBox::SurfaceArea, QString::number(10 * (run + 1)));
        frame.fpDuct_Change(run, RunBox::Percentage, QString::number(run + 1));
        frame.chkDuctConf_Click(run, run % 2);
    }
    const DuctRunSet before = frame.runs();
    frame.SaveNode();
    // each run's check box from its own column
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT ductperchkra4 FROM IVDSettings WHERE Node = 2")).toInt(), 1);
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT ductperchkra3 FROM IVDSettings WHERE Node = 2")).toInt(), 0);
    DuctFrame other(ctx);
    other.LoadNode(QStringLiteral("2"));
    for (int run = 0; run < kRunCount; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(other.run(run).ductins, before[static_cast<std::size_t>(run)].ductins);
        EXPECT_EQ(other.run(run).ductleakage, before[static_cast<std::size_t>(run)].ductleakage);
        EXPECT_EQ(other.run(run).spaceType, before[static_cast<std::size_t>(run)].spaceType);
        EXPECT_EQ(other.run(run).percentMode, before[static_cast<std::size_t>(run)].percentMode);
        EXPECT_EQ(other.run(run).percentage, before[static_cast<std::size_t>(run)].percentage);
        EXPECT_EQ(other.run(run).ducttype, QStringLiteral("Furnace|Crawlspace|None|None"));
        EXPECT_EQ(other.key(run), QStringLiteral("7"));
        EXPECT_EQ(other.enabled(run), *EnabledFor(before[static_cast<std::size_t>(run)].spaceType));
    }
    // every run keeps the surface area typed into it, in either mode
    EXPECT_EQ(other.run(1).surfaceArea, QStringLiteral("20"));
    EXPECT_EQ(other.run(5).surfaceArea, QStringLiteral("60"));
    EXPECT_EQ(other.run(0).surfaceArea, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(other.supplyTotal(), 1 + 2 + 3 + 4);
    EXPECT_DOUBLE_EQ(other.returnTotal(), 5 + 6 + 7 + 8);
}

TEST_F(DuctJobFixture, ResultsAreStoredOnTheInfiltrationItemAndReachTheRollUp)
{
    storeRecord();
    // the room's loads below the system, whose sums the stored ones are
    addWallLoads();
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    frame.SaveNode();
    struct Stored {
        const char* column;
        double value;
    };
    const Stored stored[] = {{"ductheat", 0.1485}, {"ductcoolsens", 0.1924}, {"ductheatra", 0.088},
                             {"ductcoolsensra", 0.114}, {"ductcoollat", 315}, {"ductheat2", 0}, {"ductcoollat4", 0}};
    for (const Stored& s : stored)
        EXPECT_DOUBLE_EQ(number(2, s.column), s.value) << s.column;
    // The record's supply-run copies: heating factor, sensible factor under the latent name,
    // sensible duct load as shown (60,000 x 0.1924).
    frame.setRunLoads(80000, 60000);
    frame.SaveNode();
    const Stored copies[] = {{"ductheat", 0.1485}, {"ductcoollat", 0.1924}, {"ductcoolsens", 11544}, {"ductheat2", 0}};
    for (const Stored& s : copies)
        EXPECT_DOUBLE_EQ(ombrelta::store::NumberOf(ctx.DbLoadData.scalar(
                             QStringLiteral("SELECT %1 FROM IVDSettings WHERE Node = 2").arg(QLatin1String(s.column)))),
                         s.value)
            << s.column;

    // Rolled up twice: the same totals with the duct loads, computed from the record and the
    // roll-up's own sums.
    ombrelta::calc::rollup::LoadTriple first;
    for (int pass = 0; pass < 2; ++pass) {
        const std::optional<ombrelta::calc::rollup::LoadTriple> totals = ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false);
        ASSERT_TRUE(totals);
        if (pass == 0)
            first = *totals;
        else
            EXPECT_EQ(*totals, first);
    }
    EXPECT_EQ(first, (ombrelta::calc::rollup::LoadTriple{71500 + 10618 + 6292, 52800 + 10159 + 6019, 315}));
    EXPECT_DOUBLE_EQ(number(1, "ductheat"), 10618);
    EXPECT_DOUBLE_EQ(number(1, "ductcoollat"), 315);
    EXPECT_DOUBLE_EQ(number(2, "ductheat"), 0.1485);
    EXPECT_EQ(errorBoxes(), 0);
}

// Opened after a roll-up (as after a report), every run shows the loads the roll-up applied its
// factors to and the duct loads the system's totals hold: its heating less the radiant floors,
// its sensible cooling, each run's latent gain. A system never rolled up shows 0.
TEST_F(DuctJobFixture, OpenedAfterARollUpEveryRunShowsTheSystemsDuctLoads)
{
    storeRecord();
    addWallLoads();
    addNodes(R"(
        Node; Parent; Tag;   floortype; HeatLoad; CoolLoadSens; CoolLoadLat
        13;   10;     floor; Radiant;   1500;     0;            0
    )");
    setValue(1, "snHeatLoad", QVariant());
    setValue(1, "snCoolLoadSens", QVariant());
    {
        DuctFrame frame(ctx);
        frame.LoadNode(QStringLiteral("n2"));
        EXPECT_DOUBLE_EQ(frame.heatingLoad(0), 0);
        EXPECT_DOUBLE_EQ(frame.heatingDuctLoad(0), 0);
    }
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    struct Shown {
        int run;
        const char* heat;
        const char* sens;
        const char* lat;
    };
    const Shown shown[] = {{0, "ductheat", "ductcoolsens", nullptr}, {4, "ductheatra", "ductcoolsensra", "ductcoollat"}};
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.run);
        EXPECT_DOUBLE_EQ(frame.heatingLoad(s.run), 73000 - 1500);
        EXPECT_DOUBLE_EQ(frame.coolingLoad(s.run), 52800);
        EXPECT_GT(frame.heatingDuctLoad(s.run), 0);
        EXPECT_DOUBLE_EQ(frame.heatingDuctLoad(s.run), number(1, s.heat));
        EXPECT_DOUBLE_EQ(frame.coolingDuctLoad(s.run), number(1, s.sens));
        if (s.lat)
            EXPECT_DOUBLE_EQ(frame.result(s.run).latent, number(1, s.lat));
    }
    EXPECT_EQ(errorBoxes(), 0);
}

// Opened before the first roll-up, or after a change the last roll-up has not seen, the frame
// shows the factors the next roll-up applies: they rest on the sums that roll-up will find
// below the system, not on the sums (if any) an earlier one stored. Opening stores nothing.
TEST_F(DuctJobFixture, OpenedBeforeARollUpTheFactorsAreThoseItApplies)
{
    struct Case {
        const char* name;
        QVariant storedHeat;  // the system's sums as an earlier roll-up left them
        QVariant storedSens;
        double wallSens;      // what the room's wall gains now
        DuctRunResult sa1;    // SA1 as that roll-up works it out
    };
    const Case cases[] = {
        // cooling 52,800 / (1.1 x 20) / 2,000 ft2 = 1.2 CFM per ft2: the step 1.5 of the tables
        {"never rolled up", QVariant(), QVariant(), 52800, kSA1},
        {"rolled up, unchanged", 71500, 52800, 52800, kSA1},
        // 1.2 then, 1.4 now: still the step 1.5
        {"a gain added since, same step", 71500, 52800, 61600, kSA1},
        // 1.2 then, 1.8 now: the step 2.0, which the tables lack
        {"a gain added since, next step", 71500, 52800, 79200, DuctRunResult{}},
        // 2.0 then, 1.2 now
        {"a gain taken off since", 71500, 88000, 52800, kSA1},
    };
    storeRecord();
    addWallLoads();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setValue(1, "snHeatLoad", c.storedHeat);
        setValue(1, "snCoolLoadSens", c.storedSens);
        setValue(12, "CoolLoadSens", c.wallSens);
        DuctFrame frame(ctx);
        frame.LoadNode(QStringLiteral("n2"));
        EXPECT_EQ(frame.result(0), c.sa1);
        // nothing of the sums worked out on opening is stored
        EXPECT_EQ(value(1, "snCoolLoadSens").isNull(), c.storedSens.isNull());
        EXPECT_DOUBLE_EQ(number(1, "snCoolLoadSens"), ombrelta::store::NumberOf(c.storedSens));
        ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
        EXPECT_DOUBLE_EQ(number(2, "ductheat"), frame.result(0).heatFactor);
        EXPECT_DOUBLE_EQ(number(2, "ductcoolsens"), frame.result(0).coolFactor);
        EXPECT_DOUBLE_EQ(number(2, "ductheatra"), frame.result(4).heatFactor);
        // and what a second opening shows is what the roll-up stored
        DuctFrame again(ctx);
        again.LoadNode(QStringLiteral("n2"));
        EXPECT_EQ(again.result(0), frame.result(0));
        EXPECT_EQ(again.result(4), frame.result(4));
    }
    // What the roll-up's steps write while the frame opens (the infiltration record, worked
    // out afresh) is undone.
    {
        const ombrelta::calc::rollup::ScopedInfiltrationStep writes{[](ombrelta::store::AppContext& c, const QString&) {
            c.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET HeatLoad = 999 WHERE job = 'working' AND Node = 2"));
        }};
        const double before = number(2, "HeatLoad");
        DuctFrame frame(ctx);
        frame.LoadNode(QStringLiteral("n2"));
        EXPECT_DOUBLE_EQ(number(2, "HeatLoad"), before);
    }
    // Left open while a gain is added and the system is rolled up (elsewhere, or by Preview),
    // the frame takes the sums that roll-up stored, not those it worked out on opening.
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "Preview" : "a roll-up elsewhere");
        setValue(12, "CoolLoadSens", 52800);
        ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
        DuctFrame open(ctx);
        open.LoadNode(QStringLiteral("n2"));
        ASSERT_EQ(open.result(0), kSA1);
        setValue(12, "CoolLoadSens", 79200);
        if (preview) {
            open.Preview();
        } else {
            ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
            open.RolledUp();
        }
        EXPECT_EQ(open.result(0), DuctRunResult{});
    }
    EXPECT_EQ(errorBoxes(), 0);
}

// The frame stays open while roll-ups start elsewhere (a report, the System Report): told of
// each, every run takes the loads that roll-up left and its duct loads are the system's. A job
// never rolled up reads 0.
TEST_F(DuctJobFixture, AnOpenFrameTakesTheLoadsOfEachRollUpStartedElsewhere)
{
    storeRecord();
    addWallLoads();
    setValue(1, "snHeatLoad", QVariant());
    setValue(1, "snCoolLoadSens", QVariant());
    DuctFrame frame(ctx);
    frame.RolledUp();
    frame.LoadNode(QStringLiteral("n2"));
    for (int run = 0; run < kRunCount; ++run) {
        EXPECT_DOUBLE_EQ(frame.heatingLoad(run), 0);
        EXPECT_DOUBLE_EQ(frame.coolingLoad(run), 0);
        EXPECT_DOUBLE_EQ(frame.heatingDuctLoad(run), 0);
    }
    for (const double heat : {71500.0, 90000.0}) {
        SCOPED_TRACE(heat);
        setValue(12, "HeatLoad", heat);
        ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
        frame.RolledUp();
        for (int run = 0; run < kRunCount; ++run) {
            EXPECT_DOUBLE_EQ(frame.heatingLoad(run), heat);
            EXPECT_DOUBLE_EQ(frame.coolingLoad(run), 52800);
        }
        EXPECT_GT(frame.heatingDuctLoad(0), 0);
        EXPECT_DOUBLE_EQ(frame.heatingDuctLoad(0), number(1, "ductheat"));
        EXPECT_DOUBLE_EQ(frame.coolingDuctLoad(0), number(1, "ductcoolsens"));
        EXPECT_DOUBLE_EQ(frame.heatingDuctLoad(4), number(1, "ductheatra"));
    }
    EXPECT_EQ(errorBoxes(), 0);
}

// A run chosen by catalogue number counts like the same duct system chosen by type, whether its
// record holds the type path (as every save writes it) or the number values (as this program
// once saved such runs); a save writes the type path.
TEST_F(DuctJobFixture, RunsChosenByNumberCountLikeRunsChosenByType)
{
    storeRecord();
    addWallLoads();
    const QString typePath = QStringLiteral("Heat pump|Attic|Asphalt|Dark");
    struct Case {
        int mode;
        const char* stored;
    };
    const Case cases[] = {{0, "Heat pump|Attic|Asphalt|Dark"}, {1, "Heat pump|Attic|Asphalt|Dark"}, {1, "12|a"}, {1, "heat pump|attic|asphalt|dark"}};
    const auto store = [&](const Case& c) {
        ctx.DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET DDIndex = ?, ducttype = ?, DDIndexra = ?, ducttypera = ? WHERE Node = 2"),
                            {c.mode, QLatin1String(c.stored), c.mode, QLatin1String(c.stored)});
    };
    const auto expectTypePaths = [&](int mode) {
        const auto row = ctx.DbLoadData.firstRecord(
            QStringLiteral("SELECT ducttype, ducttypera, DDIndex, DDIndexra FROM IVDSettings WHERE Node = 2"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value(0).toString(), typePath);
        EXPECT_EQ(row->value(1).toString(), typePath);
        EXPECT_EQ(row->value(2).toInt(), mode);
        EXPECT_EQ(row->value(3).toInt(), mode);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.mode).arg(QLatin1String(c.stored)).toStdString());
        store(c);
        DuctFrame frame(ctx);
        frame.LoadNode(QStringLiteral("n2"));
        EXPECT_EQ(frame.key(0), QStringLiteral("12"));
        EXPECT_EQ(frame.key(4), QStringLiteral("12"));
        EXPECT_EQ(frame.run(0).DDIndex, c.mode);
        EXPECT_EQ(frame.typeLabel(0), QStringLiteral("Attic ducts"));
        EXPECT_EQ(frame.result(0), kSA1);
        EXPECT_EQ(frame.result(4), kRA1);
        frame.SaveNode();
        expectTypePaths(c.mode);

        store(c);
        const std::optional<ombrelta::calc::rollup::LoadTriple> totals =
            ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false);
        ASSERT_TRUE(totals);
        EXPECT_EQ(*totals, (ombrelta::calc::rollup::LoadTriple{71500 + 10618 + 6292, 52800 + 10159 + 6019, 315}));
        EXPECT_DOUBLE_EQ(number(1, "ductheat"), 10618);
        EXPECT_DOUBLE_EQ(number(2, "ductheat"), kSA1.heatFactor);
        EXPECT_DOUBLE_EQ(number(2, "ductcoollat"), kRA1.latent);
        expectTypePaths(c.mode);
    }
    EXPECT_EQ(errorBoxes(), 0);
}

// The ducts of a system above the second floor lose and gain as the second floor's do: its
// third-floor rooms give the floor area the second floor's would, in the frame and in the
// roll-up, and nothing is told. A system without heated or cooled floor area at all (every room
// unconditioned, or without its length and width) cannot have its runs worked out: they count
// 0, and the designer is told so as a fact about the building, naming the runs and the system,
// once when the item opens and once per roll-up; never as a program error, nor in error.log.
TEST_F(DuctJobFixture, RunsThatCannotBeSizedForWantOfFloorAreaAreTold)
{
    struct Case {
        const char* name;
        int floor;
        const char* type;
        int length;  // ft, by 40 ft wide
        bool told;
    };
    // 2,400 ft2 on an upper floor: a basis of 1,800 ft2, the tables' bin and step of the worked runs
    const Case cases[] = {
        {"second floor", 2, "Conditioned Area", 60, false},
        {"third floor", 3, "Conditioned Area", 60, false},
        {"third floor, heated only", 3, "Heated, not Cooled Area", 60, false},
        {"third floor, cooled only", 3, "Cooled, not Heated Area", 60, false},
        {"unconditioned", 3, "Unconditioned Area", 60, true},
        {"without dimensions", 1, "Conditioned Area", 0, true},
    };
    storeRecord();
    addWallLoads();
    const QString information = QStringLiteral("Duct Load of system 1 \"Main\": the duct runs SA1, RA1 have no duct loss or gain");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Direction = ?, Type = ?, Length = ? WHERE Node = 10"),
                            {c.floor, QString::fromLatin1(c.type), c.length});
        const std::size_t before = ui.shown.size();
        DuctFrame frame(ctx);
        frame.LoadNode(QStringLiteral("n2"));
        // the frame's own edits tell nothing more
        frame.setLeakage(0, QStringLiteral("0.12/0.24"));
        frame.fpDuct_Change(4, RunBox::SurfaceArea, QStringLiteral("75"));
        const DuctRunResult sa1 = c.told ? DuctRunResult{} : kSA1;
        const DuctRunResult ra1 = c.told ? DuctRunResult{} : kRA1;
        EXPECT_EQ(frame.result(0), sa1);
        EXPECT_EQ(frame.result(4), ra1);
        ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
        EXPECT_DOUBLE_EQ(number(2, "ductheat"), sa1.heatFactor);
        EXPECT_DOUBLE_EQ(number(2, "ductcoolsensra"), ra1.coolFactor);
        EXPECT_DOUBLE_EQ(number(2, "ductcoollat"), ra1.latent);
        int told = 0;
        for (std::size_t i = before; i < ui.shown.size(); ++i) {
            if (ui.shown[i].text.contains(information)) {
                ++told;
                EXPECT_EQ(ui.shown[i].icon, ombrelta::store::MsgIcon::Information);
            }
        }
        EXPECT_EQ(told, c.told ? 2 : 0);
        EXPECT_EQ(ui.shown.size() - before, static_cast<std::size_t>(told));
    }
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_FALSE(QFile::exists(ctx.dataPath(QStringLiteral("error.log"))));
}

// A complete stored path that the duct system table does not hold counts 0, is kept for the
// next save and is told once in the frame and once per roll-up, naming the run and the system.
TEST_F(DuctJobFixture, AStoredDuctSystemThatIsGoneIsToldAndCountsNothing)
{
    storeRecord();
    addWallLoads();
    const QString gone = QStringLiteral("Heat pump|Attic|Slate|Dark");
    ctx.DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET ducttype = ? WHERE Node = 2"), {gone});
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    EXPECT_EQ(frame.key(0), QString());
    EXPECT_EQ(frame.result(0), DuctRunResult{});
    EXPECT_EQ(frame.result(4), kRA1);
    ASSERT_EQ(errorBoxes(), 1);
    for (const char* part : {"SA1", "system 1", "Main"})
        EXPECT_TRUE(ui.lastText().contains(QLatin1String(part))) << part;
    frame.fpDuct_Change(4, RunBox::SurfaceArea, QStringLiteral("75"));
    EXPECT_EQ(errorBoxes(), 1);
    frame.SaveNode();
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT ducttype FROM IVDSettings WHERE Node = 2")).toString(), gone);

    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    EXPECT_EQ(errorBoxes(), 2);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Duct run SA1 of system 1")));
    EXPECT_DOUBLE_EQ(number(2, "ductheat"), 0);
    EXPECT_DOUBLE_EQ(number(2, "ductheatra"), kRA1.heatFactor);
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT ducttype FROM IVDSettings WHERE Node = 2")).toString(), gone);
    // an incomplete path is a choice not finished: nothing to tell
    ctx.DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET ducttype = 'Heat pump|Attic||' WHERE Node = 2"));
    frame.LoadNode(QStringLiteral("n2"));
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    EXPECT_EQ(errorBoxes(), 2);
}

// A surface area typed into a run outlasts its percentage mode on every path that reads the
// record (the frame's load, a roll-up): unticking brings it back as typed and the area-mode
// load uses it. A percentage run without one shows its duct system's default (no alf, first
// row, the bin of its floor area).
TEST_F(DuctJobFixture, ATypedSurfaceAreaOutlastsPercentageMode)
{
    storeRecord();
    addWallLoads();
    struct Case {
        const char* path;
        const char* typed;
        const char* shown;  // in percentage mode after the path
    };
    const Case cases[] = {
        {"reload", "60", "60"}, {"roll-up", "60", "60"}, {"reload", "0", "150"}, {"roll-up", "", "150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.typed);
        {
            DuctFrame frame(ctx);
            frame.LoadNode(QStringLiteral("n2"));
            ASSERT_TRUE(frame.fpDuct_Change(4, RunBox::SurfaceArea, QString::fromLatin1(c.typed)));
            frame.chkDuctConf_Click(4, kPercentMode);
            frame.fpDuct_Change(4, RunBox::Percentage, QStringLiteral("100"));
            frame.SaveNode();
        }
        if (QLatin1String(c.path) == QLatin1String("roll-up"))
            ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
        DuctFrame frame(ctx);
        frame.LoadNode(QStringLiteral("n2"));
        EXPECT_EQ(frame.run(4).surfaceArea, QString::fromLatin1(c.shown));
        frame.chkDuctConf_Click(4, kAreaMode);
        EXPECT_EQ(frame.run(4).surfaceArea, QString::fromLatin1(c.shown));
        // area mode over the default 150 ft2 of the 3000 bin
        EXPECT_NEAR(frame.result(4).heatFactor, kRA1.heatFactor * ombrelta::store::Val(QString::fromLatin1(c.shown)) / 75, 1e-4);
        frame.SaveNode();
        ctx.DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET ductperchkra = 0, ductretsa = '75' WHERE Node = 2"));
    }
}

// A roll-up stores the duct part of the record as loading the item into the duct frame and
// saving it would: the default surface areas of the percentage runs without one of their own,
// and the supply-run copies.
TEST_F(DuctJobFixture, ARollUpStoresTheDuctRecordThatLoadThenSaveGives)
{
    storeRecord();
    ctx.DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET ductperchk = 1, ductpervalue = 50, ductperchkra = 1, "
                                       "ductpervaluera = 100, ductsupsa = '0', ductretsa = '', ductheat = 9, "
                                       "ductcoollat = 9, ductcoolsens = 9, ductheat3 = 9 WHERE Node = 2"));
    addWallLoads();
    const auto record = [&] {
        QStringList cells;
        for (const char* sql : {"SELECT * FROM IVDSettings WHERE Node = 2", "SELECT * FROM Nodes WHERE Node = 2"}) {
            const auto row = ctx.DbLoadData.firstRecord(QString::fromLatin1(sql));
            for (int i = 0; row && i < row->count(); ++i)
                cells << row->fieldName(i) + QLatin1Char('=') + row->value(i).toString();
        }
        return cells;
    };
    const auto settings = [&](const char* column) {
        return ctx.DbLoadData.scalar(QStringLiteral("SELECT %1 FROM IVDSettings WHERE Node = 2").arg(QLatin1String(column)));
    };
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    // 2000 ft2 of floor: the 3000 bin of duct system 12
    EXPECT_EQ(settings("ductsupsa").toString(), QStringLiteral("400"));
    EXPECT_EQ(settings("ductretsa").toString(), QStringLiteral("150"));
    EXPECT_GT(number(2, "ductheat"), 0);
    EXPECT_DOUBLE_EQ(settings("ductheat").toDouble(), number(2, "ductheat"));
    EXPECT_DOUBLE_EQ(settings("ductcoollat").toDouble(), number(2, "ductcoolsens"));
    // SA1's sensible duct load as the item shows it, on the rolled-up 52,800
    EXPECT_DOUBLE_EQ(settings("ductcoolsens").toDouble(), RunDuctLoad(52800, number(2, "ductcoolsens")));
    EXPECT_DOUBLE_EQ(settings("ductheat3").toDouble(), 0);
    const QStringList rolled = record();

    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    frame.SaveNode();
    EXPECT_EQ(record(), rolled);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(DuctJobFixture, ARefusedPercentageRevertsAndIsNeverSaved)
{
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    EXPECT_TRUE(frame.fpDuct_Change(0, RunBox::Percentage, QStringLiteral("40")));
    EXPECT_TRUE(frame.fpDuct_Change(1, RunBox::Percentage, QStringLiteral("30")));
    EXPECT_TRUE(frame.fpDuct_Change(2, RunBox::Percentage, QStringLiteral("30")));
    EXPECT_DOUBLE_EQ(frame.supplyTotal(), 100);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_FALSE(frame.fpDuct_Change(3, RunBox::Percentage, QStringLiteral("1")));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Total Supply Duct % cannot be greater than 100"));
    EXPECT_EQ(ui.shown.back().icon, ombrelta::store::MsgIcon::None);
    EXPECT_EQ(frame.run(3).percentage, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(frame.supplyTotal(), 100);
    // a supply total at 100 never blocks a return percentage; a return total is checked alike
    EXPECT_TRUE(frame.fpDuct_Change(4, RunBox::Percentage, QStringLiteral("100")));
    EXPECT_FALSE(frame.fpDuct_Change(5, RunBox::Percentage, QStringLiteral("0.5")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Total Return Duct % cannot be greater than 100"));
    // surface areas never ask
    EXPECT_TRUE(frame.fpDuct_Change(3, RunBox::SurfaceArea, QStringLiteral("500")));
    frame.SaveNode();
    EXPECT_DOUBLE_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT ductpervalue4 FROM IVDSettings WHERE Node = 2")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT ductpervaluera2 FROM IVDSettings WHERE Node = 2")).toDouble(), 0);
}

// Surface areas and percentages are never negative: refused with the message, the run keeps
// its value and its results.
TEST_F(DuctJobFixture, NegativeEntriesAreRefusedAndChangeNothing)
{
    storeRecord();
    // the room's loads below the system, whose sums the stored ones are
    addWallLoads();
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    const struct {
        int run;
        RunBox box;
        const char* text;
    } cases[] = {
        {0, RunBox::SurfaceArea, "-1"}, {4, RunBox::SurfaceArea, "-"},   {7, RunBox::SurfaceArea, "-0.5"},
        {1, RunBox::Percentage, "-5"},  {5, RunBox::Percentage, "-100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DuctRunInput before = frame.run(c.run);
        const DuctRunResult result = frame.result(c.run);
        const double supplyTotal = frame.supplyTotal();
        ui.shown.clear();
        EXPECT_FALSE(frame.fpDuct_Change(c.run, c.box, QString::fromLatin1(c.text)));
        EXPECT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.lastText(), ombrelta::editors::NegativeEntryMessage());
        EXPECT_EQ(frame.run(c.run).surfaceArea, before.surfaceArea);
        EXPECT_EQ(frame.run(c.run).percentage, before.percentage);
        EXPECT_EQ(frame.result(c.run), result);
        EXPECT_DOUBLE_EQ(frame.supplyTotal(), supplyTotal);
    }
    EXPECT_EQ(frame.result(0), kSA1);
    EXPECT_EQ(frame.result(4), kRA1);
}

TEST_F(DuctJobFixture, ARecordWithoutDuctInputsReadsTheDefaults)
{
    // an infiltration record saved before any duct input
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IVDSettings (job, Node, method) VALUES ('working', 2, 'sqft')"));
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    for (int run = 0; run < kRunCount; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(frame.run(run).ductins, QStringLiteral("R6"));
        EXPECT_EQ(frame.run(run).ductleakage, QStringLiteral("0.12/0.24"));
        EXPECT_EQ(frame.run(run).surfaceArea, QStringLiteral("0"));
        EXPECT_EQ(frame.run(run).spaceType, QStringLiteral("Unconditioned Area"));
        EXPECT_EQ(frame.run(run).percentage, QString());
    }
    frame.SaveNode();
    // the save fills the row it found, and keeps its other inputs
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT COUNT(*) FROM IVDSettings WHERE Node = 2")).toInt(), 1);
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT method || '/' || ductinsra4 FROM IVDSettings WHERE Node = 2")).toString(),
              QStringLiteral("sqft/R6"));
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(DuctJobFixture, ALoadNeverChecksPercentagesItFillsIn)
{
    storeRecord();
    ctx.DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET ductpervalue = 80, ductpervalue2 = 80, ductperchk2 = 1 WHERE Node = 2"));
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_DOUBLE_EQ(frame.supplyTotal(), 160);
    // the next supply edit is the user's and is checked against the whole total
    EXPECT_FALSE(frame.fpDuct_Change(2, RunBox::Percentage, QStringLiteral("1")));
    EXPECT_EQ(frame.run(2).percentage, QString());  // as stored: Null shows empty
}

TEST_F(DuctJobFixture, ADuctSystemWithoutADefaultAreaSkipsOnlyTheFill)
{
    storeRecord();
    // the room's loads below the system, whose sums the stored ones are
    addWallLoads();
    ctx.DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET ductperchk = 1, ductpervalue = 50 WHERE Node = 2"));
    ctx.DbCommTables.exec(QStringLiteral("DELETE FROM DuctSysDDWSA WHERE number = '12'"));
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    EXPECT_EQ(frame.run(0).surfaceArea, QStringLiteral("300"));  // not filled, kept
    EXPECT_EQ(frame.typeLabel(0), QStringLiteral("Attic ducts"));
    // SA1 in percentage mode still calculates, half its side's share Ks: .2 x 1 x 1.1 x .9 x .5
    EXPECT_DOUBLE_EQ(frame.result(0).heatFactor, 0.099);
    // RA1 in area mode without a default area: 0, no error
    EXPECT_EQ(frame.result(4), DuctRunResult{});
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(DuctJobFixture, SpaceTypeSetsTheRunsControlsAndItsFrameFollowsTheCheckBox)
{
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    struct Case {
        int run;
        const char* space;
        RunEnabled expected;
    };
    const Case cases[] = {
        {6, "Conditioned Area", {false, false, false, false, false}},
        {5, "Heated, not Cooled Area", {true, false, true, true, true}},
        {7, "Cooled, not Heated Area", {true, true, false, false, true}},
        {6, "Unconditioned Area", {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        frame.Combo2_Change(c.run, QString::fromLatin1(c.space));
        EXPECT_EQ(frame.enabled(c.run), c.expected);
    }
    // a text off the list changes no state; another run is never touched
    frame.Combo2_Change(5, QStringLiteral("conditioned area"));
    EXPECT_EQ(frame.enabled(5), (RunEnabled{true, false, true, true, true}));
    EXPECT_EQ(frame.enabled(4), RunEnabled{});
    // the frame follows the check box; grayed leaves it
    frame.chkDuctConf_Click(0, kPercentMode);
    EXPECT_TRUE(frame.percentFrameShown(0));
    frame.chkDuctConf_Click(0, kPercentGrayed);
    EXPECT_TRUE(frame.percentFrameShown(0));
    frame.chkDuctConf_Click(0, kAreaMode);
    EXPECT_FALSE(frame.percentFrameShown(0));
}

TEST_F(DuctJobFixture, CurrentItemLoadsOnlyWhileThisSystemsDuctItemIsSelected)
{
    storeRecord();
    // the room's loads below the system, whose sums the stored ones are
    addWallLoads();
    auto& tree = ctx.jobTree();
    tree.add(QString(), {QStringLiteral("n1"), QStringLiteral("Main"), QStringLiteral("system")});
    tree.add(QStringLiteral("n1"), {QStringLiteral("n2"), QStringLiteral("Infiltration"), QStringLiteral("inf")});
    tree.add(QStringLiteral("n1"), {QStringLiteral("n4"), QStringLiteral("Duct Load"), QStringLiteral("duct")});
    tree.add(QString(), {QStringLiteral("n20"), QStringLiteral("Other"), QStringLiteral("system")});
    tree.add(QStringLiteral("n20"), {QStringLiteral("n24"), QStringLiteral("Duct Load"), QStringLiteral("duct")});
    DuctFrame frame(ctx);
    tree.select(QStringLiteral("n2"));
    frame.LoadNode(QStringLiteral("n2"));
    EXPECT_TRUE(ui.currentLoads.empty());
    tree.select(QStringLiteral("n24"));
    frame.CalcDuct();
    EXPECT_TRUE(ui.currentLoads.empty());
    tree.select(QStringLiteral("n4"));
    frame.setRunLoads(80000, 60000);
    frame.CalcDuct();
    ASSERT_EQ(ui.currentLoads.size(), 1u);
    EXPECT_DOUBLE_EQ(ui.currentLoads.back().heat, 18920);
    EXPECT_DOUBLE_EQ(ui.currentLoads.back().sens, 18384);
    EXPECT_DOUBLE_EQ(ui.currentLoads.back().lat, 315);
}

TEST_F(DuctJobFixture, PreviewAppliesTheFactorsToTheRolledUpBasis)
{
    storeRecord();
    addNodes(R"(
        Node; Parent; Tag;   Floortype; HeatLoad; CoolLoadSens; CoolLoadLat
        11;   10;     floor; Radiant;   1000;     0;            0
        12;   10;     wall;  \N;        79000;    60000;        0
    )");
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    frame.Preview();
    for (int run = 0; run < kRunCount; ++run) {
        EXPECT_DOUBLE_EQ(frame.heatingLoad(run), 79000);  // 80,000 less the radiant floor
        EXPECT_DOUBLE_EQ(frame.coolingLoad(run), 60000);
    }
    EXPECT_DOUBLE_EQ(frame.heatingDuctLoad(0), ombrelta::store::RoundTo(79000 * frame.result(0).heatFactor, 0));
    EXPECT_DOUBLE_EQ(frame.coolingDuctLoad(4), ombrelta::store::RoundTo(60000 * frame.result(4).coolFactor, 0));
    // the inputs were saved first
    EXPECT_FALSE(ctx.DbLoadData.scalar(QStringLiteral("SELECT ductsupsa FROM IVDSettings WHERE Node = 2")).isNull());
    EXPECT_EQ(errorBoxes(), 0);
}

// Preview computes the items not computed since they changed before it rolls the system up, as
// the reports do: a wall of the room whose stored loads (5 Btuh) are stale shows its computed
// loads in every run, the loads the reports' roll-up leaves; where the loads cannot be worked
// out at all (winter design temperatures the wrong way round), that is told once and the runs
// keep what they showed.
TEST_F(DuctJobFixture, PreviewComputesTheItemsNotComputedYet)
{
    storeRecord();
    ombrelta::calc::elements::ElementLoadServices services(ctx);
    services.LoadTables();
    ctx.setLoadServices(&services);
    const std::unique_ptr<void, std::function<void(void*)>> uninstall(&services, [this](void*) { ctx.setLoadServices(nullptr); });
    const QString wallType = ctx.DbCommTables.scalar(QStringLiteral("SELECT ID FROM walls ORDER BY ID LIMIT 1")).toString();
    ASSERT_FALSE(wallType.isEmpty());
    const struct {
        const char* what;
        double indoorWinter;
        bool computed;
    } cases[] = {{"stale wall", 70, true}, {"design temperatures the wrong way round", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working' AND Node = 12"));
        addNodes(R"(
            Node; Parent; Tag;  Name; Length; Height; Direction; HeatLoad; CoolLoadSens; CoolLoadLat; reCalculate
            12;   10;     wall; W;    40;     10;     4;         5;        5;            0;           1
        )");
        setValue(12, "Type", wallType);
        ctx.Customer.indoorWinter = c.indoorWinter;
        DuctFrame frame(ctx);
        frame.LoadNode(QStringLiteral("n2"));
        frame.setRunLoads(1234, 567);
        ui.shown.clear();
        frame.Preview();
        if (!c.computed) {
            EXPECT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(number(12, "HeatLoad"), 5);
            for (int run = 0; run < kRunCount; ++run) {
                EXPECT_DOUBLE_EQ(frame.heatingLoad(run), 1234);
                EXPECT_DOUBLE_EQ(frame.coolingLoad(run), 567);
            }
            continue;
        }
        EXPECT_EQ(errorBoxes(), 0) << ui.lastText().toStdString();
        EXPECT_EQ(number(12, "reCalculate"), 0);
        EXPECT_GT(number(12, "HeatLoad"), 5);
        EXPECT_GT(number(12, "CoolLoadSens"), 5);
        // What the reports' roll-up leaves, and an editor opened after it shows.
        ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
        DuctFrame after(ctx);
        after.LoadNode(QStringLiteral("n2"));
        for (int run = 0; run < kRunCount; ++run) {
            SCOPED_TRACE(run);
            EXPECT_DOUBLE_EQ(frame.heatingLoad(run), number(12, "HeatLoad"));
            EXPECT_DOUBLE_EQ(frame.coolingLoad(run), number(12, "CoolLoadSens"));
            EXPECT_DOUBLE_EQ(frame.heatingLoad(run), after.heatingLoad(run));
            EXPECT_DOUBLE_EQ(frame.coolingLoad(run), after.coolingLoad(run));
        }
    }
}

// The editor's save writes the infiltration item's row whole, so a new system's item, flagged
// and never saved, counts as saved and calculated after the duct frame's Preview.
TEST_F(DuctJobFixture, PreviewLeavesTheInfiltrationItemSavedAndUnflagged)
{
    setValue(2, "unsaved", 1);
    setValue(2, "reCalculate", 1);
    ombrelta::airflow::infiltration::InfVentDuctEditor editor(ctx);
    editor.Form_Load();
    DuctFrame frame(ctx);
    ASSERT_TRUE(editor.LoadNode(QStringLiteral("n2")));
    frame.LoadNode(editor.txtID);
    frame.Preview([&] { editor.SaveNode([&] { frame.SaveNode(); }); });
    EXPECT_FALSE(ombrelta::store::BoolOf(value(2, "unsaved")));
    EXPECT_FALSE(ombrelta::store::BoolOf(value(2, "reCalculate")));
    EXPECT_FALSE(value(2, "unsaved").isNull());
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(DuctJobFixture, ARunOffTheListsIsToldOnceAndCountsAsNothing)
{
    storeRecord();
    // the room's loads below the system, whose sums the stored ones are
    addWallLoads();
    ctx.DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET ductins = 'R5' WHERE Node = 2"));
    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    EXPECT_EQ(frame.run(0).ductins, QStringLiteral("R5"));  // kept as stored, never lost
    EXPECT_EQ(frame.result(0), DuctRunResult{});
    EXPECT_EQ(frame.result(4), kRA1);
    frame.setRunLoads(1000, 1000);
    frame.CalcDuct();
    frame.fpDuct_Change(4, RunBox::SurfaceArea, QStringLiteral("75"));
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("SA1")));
    frame.SaveNode();
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT ductins FROM IVDSettings WHERE Node = 2")).toString(), QStringLiteral("R5"));
}

TEST_F(DuctJobFixture, EstimatorAreasAndItsReturnCount)
{
    const DuctEstimate start = DuctEstimate::start(2000, 2400);
    EXPECT_DOUBLE_EQ(start.supplyFloor, 2400);
    EXPECT_DOUBLE_EQ(start.returnFloor, 2400);
    EXPECT_DOUBLE_EQ(start.supplyArea(), 648);
    EXPECT_DOUBLE_EQ(start.returnArea(), 120);
    DuctEstimate three;
    three.returnFloor = 2000;
    three.returns = 3;
    EXPECT_DOUBLE_EQ(three.returnArea(), 300);

    DuctFrame frame(ctx);
    frame.LoadNode(QStringLiteral("n2"));
    DuctEstimate e = start;
    for (double returns : {0.0, 6.0}) {
        e.returns = returns;
        EXPECT_FALSE(frame.ApplyEstimate(e));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Error: number of returns must be between one and five (if there are "
                                                "more than five returns, use five as the input)."));
        EXPECT_EQ(frame.run(0).surfaceArea, QStringLiteral("0"));
    }
    EXPECT_EQ(ui.shown.size(), 2u);
    e.returns = 2.5;
    EXPECT_TRUE(frame.ApplyEstimate(e));
    EXPECT_EQ(frame.run(0).surfaceArea, QStringLiteral("648"));
    EXPECT_EQ(frame.run(4).surfaceArea, QStringLiteral("300"));
}

// The airflow ratio that picks a duct system's loss row is the air that carries the system's
// loads at the job's altitude, per ft2 of its floor: 71,500 Btuh / (1.1 x ACF x 65 F) and
// 52,800 Btuh / (1.1 x ACF x 20 F) over 2000 ft2, the larger of the two. The thinner air at
// altitude moves more of it and may step the run up a row; sea level keeps 1.2. A weather
// city above the altitude table (no factor: the air loads count 0) gives a ratio of 0.
TEST_F(DuctJobFixture, AirflowRatioCarriesTheLoadsAtTheJobsAltitude)
{
    const struct {
        double elevation;  // ft
        double acf;
        double ratio;      // CFM per ft2
        double alf;        // the step of alfID "5"
    } cases[] = {
        {0, 1, 1.2, 1.5},
        {5280, 0.82, 1.2 / 0.82, 1.5},    // 1.463
        {10150, 0.68, 1.2 / 0.68, 2.0},   // 1.765
        {30000, 0, 0, 0.5},
    };
    const DuctCalcInput runs = oneStorey();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elevation);
        ctx.DbWeatherCust.exec(QStringLiteral("UPDATE bindata_cust SET Elevation = %1").arg(c.elevation));
        const DuctCalcInput in = GatherDuctInput(ctx, 2, runs.runs, runs.keys, std::nullopt);
        EXPECT_DOUBLE_EQ(in.design.acf, c.acf);
        const DuctCalcResult r = CalcDuct(in, DuctTables(ctx.DbCommTables));
        ASSERT_EQ(r.status, DuctStatus::Ok);
        EXPECT_NEAR(r.ratio, c.ratio, 1e-9);
        EXPECT_DOUBLE_EQ(r.alf[0], c.alf);
    }
}

}  // namespace
