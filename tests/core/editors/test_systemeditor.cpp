#include "editors/EditorFixture.h"

#include "editors/job/SystemEditor.h"
#include "shell/JobCheck.h"
#include "store/Databases.h"
#include "shell/Startup.h"
#include "job/AddItems.h"
#include "setup/SetupEditor.h"

namespace editors = ombrelta::editors;
namespace store = ombrelta::store;
using editors::job::SystemEditor;

namespace {

// System n1 of the fresh job, opened once (its first opening saves it).
struct SystemFixture : ombrelta::testing::EditorFixture {
    std::unique_ptr<SystemEditor> editor;

    void SetUp() override
    {
        EditorFixture::SetUp();
        // The humidification of the system's air, brought up to date as it opens, reads the
        // weather city.
        store::RebuildBindata(ctx);
        // The supply air temperatures are judged against the job's indoor ones.
        ctx.Customer.indoorWinter = 70;
        ctx.Customer.indoorSummer = 75;
        editor = std::make_unique<SystemEditor>(ctx);
        wire(*editor);
    }
    void open(const QString& key = QStringLiteral("n1"))
    {
        store::FlagGuard busy(ctx.EditorBusyFlag);
        editor->LoadNode(key);
        editor->PopNames();
    }
    const SystemEditor::Inputs& in() const { return editor->inputs(); }
    double lastSens() const { return ui.currentLoads.empty() ? -1 : ui.currentLoads.back().sens; }
    double lastHeat() const { return ui.currentLoads.empty() ? -1 : ui.currentLoads.back().heat; }
    void addRun(const QString& key, const char* heatLoss)
    {
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IntLoads (Job, node, tag, pipesize, heatloss, ID) VALUES "
                                           "('working', ?, 'system', '3/4 in.', ?, 9)"),
                            {store::NodeNumberText(key).toInt(), QString::fromLatin1(heatLoss)});
    }
    QStringList runs(const QString& key)
    {
        QStringList result;
        for (const QSqlRecord& r : ctx.DbLoadData.records(
                 QStringLiteral("SELECT pipesize, length, heatloss FROM IntLoads WHERE job = 'working' AND node = ? ORDER BY rowid"),
                 {store::NodeNumberText(key).toInt()}))
            result << r.value(0).toString() + QLatin1Char('/') + r.value(1).toString() + QLatin1Char('/') + r.value(2).toString();
        return result;
    }
};

TEST_F(SystemFixture, NewSystemTakesTheDefaultsAndItsFirstOpeningSavesThem)
{
    ctx.SettingWinterHumidLoad = true;
    open();
    EXPECT_EQ(in().designHour, QStringLiteral("3:00 PM"));
    EXPECT_EQ(in().scenario, 1);
    EXPECT_EQ(in().htgSupply, QStringLiteral("105"));
    EXPECT_EQ(in().sysType, 0);
    EXPECT_TRUE(in().cfm.isEmpty());
    EXPECT_TRUE(in().hum);
    EXPECT_FALSE(value(QStringLiteral("n1"), QStringLiteral("unsaved")).toBool());
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("timeofday")).toString(), QStringLiteral("15"));
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("internalgain")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("htgsupplytemp")).toDouble(), 105);
    // The box shows humidification on: the row says so, with 35 % for the empty humidity.
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("dohum")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("humrh")).toInt(), 35);
    EXPECT_TRUE(value(QStringLiteral("n1"), QStringLiteral("systemcfm")).isNull());
    EXPECT_EQ(ctx.CurrentDesignHour, 15);
    EXPECT_GE(checks, 1);
}

TEST_F(SystemFixture, BlowerHeatOfEachMode)
{
    open();
    struct Case {
        int mode;
        const char* rating;
        const char* units;
        double blowerheat;
        double sens;
        const char* ratingShown;
        const char* unitsShown;
    } cases[] = {
        {2, "0.25", "Kilowatts", 853.25, 853, "0.25", "Kilowatts"},
        {2, "0.25", "HP", 900, 900, "0.25", "HP"},
        {2, "500", "Watts", 1706.5, 1707, "500", "Watts"},
        {2, "3", "watts", 1706.5, 1707, "500", "Watts"},  // a unit outside the list
        {1, "3", "HP", 1707, 1707, "3", "HP"},
        {0, "3", "HP", 0, 0, "3", "HP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        // The unit chosen, the rating typed in it, and the unit chosen once more, which
        // changes nothing.
        editor->optBlower_Click(c.mode);
        editor->Combo2_Change(QString::fromLatin1(c.units));
        editor->cD1_Change(4, QString::fromLatin1(c.rating));
        editor->Combo2_Change(QString::fromLatin1(c.units));
        EXPECT_DOUBLE_EQ(value(QStringLiteral("n1"), QStringLiteral("blowerheat")).toDouble(), c.blowerheat);
        EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("CoolLoadSens")).toDouble(), c.sens);
        EXPECT_EQ(lastSens(), c.sens);
        EXPECT_EQ(in().rating, QString::fromLatin1(c.ratingShown));
        EXPECT_EQ(in().units, QString::fromLatin1(c.unitsShown));
        EXPECT_EQ(editor->ratingEnabled(), c.mode == 2);
    }
}

// Another unit shows the same motor: the rating is converted, so the blower heat, the system's
// sensible cooling and the row's motor stay what they were; a unit off the list still falls
// back to 500 W.
TEST_F(SystemFixture, AUnitSwitchConvertsTheRatingShown)
{
    open();
    editor->optBlower_Click(2);
    editor->Combo2_Change(QStringLiteral("Watts"));
    editor->cD1_Change(4, QStringLiteral("500"));
    const struct {
        const char* units;
        const char* shown;
    } steps[] = {{"Kilowatts", "0.5"}, {"HP", "0.474027777777778"}, {"Watts", "500"}, {"HP", "0.474027777777778"},
                 {"Kilowatts", "0.5"}, {"Watts", "500"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.units);
        editor->Combo2_Change(QString::fromLatin1(step.units));
        EXPECT_EQ(in().rating, QString::fromLatin1(step.shown));
        EXPECT_EQ(in().units, QString::fromLatin1(step.units));
        EXPECT_NEAR(value(QStringLiteral("n1"), QStringLiteral("blowerheat")).toDouble(), 1706.5, 1e-9);
        EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("CoolLoadSens")).toDouble(), 1707);
        EXPECT_EQ(lastSens(), 1707);
        EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("blowerunits")).toString(), QString::fromLatin1(step.units));
    }
    editor->Combo2_Change(QStringLiteral("watts"));
    EXPECT_EQ(in().rating, QStringLiteral("500"));
    EXPECT_EQ(in().units, QStringLiteral("Watts"));
}

// With the motor data known, an emptied Motor Rating is no motor of 0 W: it is refused naming
// the box, and the rating, the blower heat and the loads stay those of the 0.25 kW given; a
// negative one likewise.
TEST_F(SystemFixture, AnEmptiedOrNegativeMotorRatingIsRefused)
{
    open();
    editor->optBlower_Click(2);
    editor->Combo2_Change(QStringLiteral("Kilowatts"));
    editor->cD1_Change(4, QStringLiteral("0.25"));
    for (const char* typed : {"", "  ", "-1"}) {
        SCOPED_TRACE(typed);
        ui.shown.clear();
        editor->cD1_Change(4, QString::fromLatin1(typed));
        ASSERT_EQ(ui.shown.size(), 1U);
        EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Motor Rating cannot be"))) << ui.lastText().toStdString();
        EXPECT_EQ(in().rating, QStringLiteral("0.25"));
        EXPECT_DOUBLE_EQ(value(QStringLiteral("n1"), QStringLiteral("blowerheat")).toDouble(), 853.25);
        EXPECT_EQ(lastSens(), 853);
    }
}

// A saved system opens with its motor as stored, whatever the blower mode, and the opening's
// save keeps it; a unit off the list becomes 500 Watts where the rating counts, and an empty
// box in Watts where it does not (the defaults of the first two modes store no motor).
TEST_F(SystemFixture, ASavedSystemShowsItsStoredMotorInEveryMode)
{
    open();
    struct Case {
        int mode;
        const char* size;
        const char* units;
        const char* ratingShown;
        const char* unitsShown;
        const char* sizeStored;
    } cases[] = {
        {0, "750", "Watts", "750", "Watts", "750"},
        {1, "0.5", "HP", "0.5", "HP", "0.5"},
        {2, "1.5", "Kilowatts", "1.5", "Kilowatts", "1.5"},
        {2, "3", "watts", "500", "Watts", "500"},
        {0, "0", "", "", "Watts", "0"},
        {1, "0", "", "", "Watts", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET blowertype = ?, blowersize = ?, blowerunits = ? "
                                           "WHERE job = 'working' AND Node = 1"),
                            {c.mode, QString::fromLatin1(c.size), QString::fromLatin1(c.units)});
        open();
        EXPECT_EQ(in().rating, QString::fromLatin1(c.ratingShown));
        EXPECT_EQ(in().units, QString::fromLatin1(c.unitsShown));
        EXPECT_EQ(editor->ratingEnabled(), c.mode == 2);
        EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("blowersize")).toString(), QString::fromLatin1(c.sizeStored));
        EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("blowerunits")).toString(), QString::fromLatin1(c.unitsShown));
    }
}

// The system's own heating, stored and shown in the Current Item box alike, is its piping
// loss and its humidification load, as its totals count them: the humidification of the air
// the job takes in as it stands (none here), whatever an earlier roll-up left in its row; a
// system that humidifies nothing has none.
TEST_F(SystemFixture, PipingTotalAndHumidificationMakeTheHeatingLoad)
{
    addRun(QStringLiteral("n1"), "200");
    addRun(QStringLiteral("n1"), "34.5");
    open();  // saved: it opens from now on as stored
    for (const auto& [dohum, heating] : {std::pair{1, 235.0}, std::pair{0, 235.0}}) {
        SCOPED_TRACE(dohum);
        set(QStringLiteral("n1"), QStringLiteral("dohum"), dohum);
        set(QStringLiteral("n1"), QStringLiteral("humidloss"), 300);
        open();
        EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("humidloss")).toDouble(), 0);
        EXPECT_EQ(in().pipeTotal, QStringLiteral("234.5"));
        EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("pipeloss")).toDouble(), 235);
        EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("HeatLoad")).toDouble(), heating);
        EXPECT_EQ(lastHeat(), heating);
        EXPECT_EQ(lastSens(), value(QStringLiteral("n1"), QStringLiteral("CoolLoadSens")).toDouble());
    }
    // Saved twice without changes: the same runs in the same order.
    editor->SaveNode();
    editor->SaveNode();
    EXPECT_EQ(runs(QStringLiteral("n1")), (QStringList{QStringLiteral("3/4 in.//200"), QStringLiteral("3/4 in.//34.5")}));
}

// A humidification that cannot be brought up to date as the system opens (its weather table
// unreadable) is logged and told as an error, and the system still opens and saves.
TEST_F(SystemFixture, AHumidificationThatCannotBeWorkedOutLeavesTheSystemOpen)
{
    ctx.DbWeather.exec(QStringLiteral("DROP VIEW IF EXISTS temp.bindata"));
    ctx.SettingWinterHumidLoad = true;
    open();
    EXPECT_TRUE(in().hum);
    EXPECT_FALSE(editor->saveBlocked());
    EXPECT_FALSE(value(QStringLiteral("n1"), QStringLiteral("unsaved")).toBool());
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("timeofday")).toString(), QStringLiteral("15"));
    EXPECT_EQ(errorLog().count(QStringLiteral("no such table: bindata")), 1) << errorLog().toStdString();
}

TEST_F(SystemFixture, DesignHourAndCoolingChoices)
{
    open();
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate = 0"));
    editor->cmbbindata_Click(2, QStringLiteral("6:00 PM"));
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("timeofday")).toString(), QStringLiteral("18"));
    EXPECT_EQ(ctx.CurrentDesignHour, 18);
    EXPECT_TRUE(value(QStringLiteral("n5"), QStringLiteral("reCalculate")).toBool());

    editor->cD1_Change(1, QStringLiteral("0"));
    EXPECT_TRUE(value(QStringLiteral("n1"), QStringLiteral("systemcfm")).isNull());
    EXPECT_TRUE(ombrelta::shell::MissingInputs(*row(QStringLiteral("n1")), true).contains(QStringLiteral("System Blower CFM is 0")));
    editor->Check1_Click(true);
    EXPECT_EQ(in().clgSupply, QString());
    EXPECT_FALSE(editor->clgSupplyEnabled());
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("clgsupplytemp")).toDouble(), -999);
    editor->Check1_Click(false);
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("clgsupplytemp")).toDouble(), 55);

    // Stored 18 opens with "6:00 PM"; an empty hour opens with "3:00 PM" and stores 15.
    open();
    EXPECT_EQ(in().designHour, QStringLiteral("6:00 PM"));
    set(QStringLiteral("n1"), QStringLiteral("timeofday"), QVariant());
    open();
    EXPECT_EQ(in().designHour, QStringLiteral("3:00 PM"));
    EXPECT_EQ(ctx.CurrentDesignHour, 15);
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("timeofday")).toString(), QStringLiteral("15"));

    ui.shown.clear();
    editor->optLoadMo_Click(1);
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("LoadMonth")).toInt(), 1);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("month of October")));
    ui.shown.clear();
    open();
    EXPECT_EQ(in().loadMonth, 1);
    EXPECT_TRUE(ui.shown.empty());
}

// Supply air on the wrong side of the room's temperature would give an infinite or a negative
// air flow: a heating supply at or below the indoor winter temperature and a cooling supply at
// or above the indoor summer one are refused naming both, and so is one within half a degree
// of it, whose difference the CFM report would count as 0; the box and the row keep what they
// held. While the SHR gives the cooling difference the cooling box is not judged.
TEST_F(SystemFixture, SupplyTemperaturesOnTheWrongSideOfTheRoomAreRefused)
{
    open();
    const QString heating = QStringLiteral("The Heating Supply Air Temperature (%1 \u00B0F) must be above the indoor winter "
                                           "design temperature (70 \u00B0F): heating air is supplied warmer than the room.");
    const QString cooling = QStringLiteral("The Cooling Supply Air Temperature (%1 \u00B0F) must be below the indoor summer "
                                           "design temperature (75 \u00B0F): cooling air is supplied colder than the room.");
    const struct {
        int box;
        const char* typed;
        bool refused;
    } cases[] = {{0, "65", true},  {0, "70", true},    {0, "", true},     {0, "70.5", true}, {0, "70.6", false},
                 {0, "110", false}, {2, "80", true},   {2, "75", true},   {2, "74.6", true}, {2, "74.5", false},
                 {2, "55", false},  {2, "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
        const QString kept = c.box == 0 ? QStringLiteral("105") : QStringLiteral("57");
        editor->cD1_Change(c.box, kept);
        ui.shown.clear();
        editor->cD1_Change(c.box, QString::fromLatin1(c.typed));
        const QString shown = c.box == 0 ? in().htgSupply : in().clgSupply;
        const QString column = c.box == 0 ? QStringLiteral("htgsupplytemp") : QStringLiteral("clgsupplytemp");
        if (c.refused) {
            ASSERT_EQ(ui.shown.size(), 1U);
            // An emptied box is no temperature, never one of 0 F.
            const QString typed = QString::fromLatin1(c.typed);
            const QString empty = QStringLiteral("The %1 Supply Air Temperature cannot be empty: the system's air flow is "
                                                 "worked out from it.")
                                      .arg(c.box == 0 ? QStringLiteral("Heating") : QStringLiteral("Cooling"));
            // Half a degree from the room's temperature is a difference of 0 in the whole
            // degrees the air flows are worked out from.
            const QString near = QStringLiteral("The %1 Supply Air Temperature (%2 \u00B0F) is too close to the indoor %3 "
                                                "design temperature (%4 \u00B0F): the air flows are worked out from their "
                                                "difference in whole degrees, and it would be 0.")
                                     .arg(c.box == 0 ? QStringLiteral("Heating") : QStringLiteral("Cooling"), typed,
                                          c.box == 0 ? QStringLiteral("winter") : QStringLiteral("summer"),
                                          c.box == 0 ? QStringLiteral("70") : QStringLiteral("75"));
            // 70.5 F is 70 in whole degrees (halves to even), 74.6 F 75.
            const bool close = typed == QLatin1String("70.5") || typed == QLatin1String("74.6");
            EXPECT_EQ(ui.lastText(), typed.isEmpty() ? empty : close ? near : (c.box == 0 ? heating : cooling).arg(typed));
        } else {
            EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
        }
        EXPECT_EQ(shown, c.refused ? kept : QString::fromLatin1(c.typed));
        EXPECT_EQ(value(QStringLiteral("n1"), column).toDouble(), shown.toDouble());
    }
    // With the SHR ticked the box is empty, no air flow being worked out from it: taken whatever
    // the indoor temperature (here none given yet). Where the indoor summer temperature refuses
    // the supply that clearing it would give back, it stays ticked.
    ctx.Customer.indoorSummer = 0;
    ui.shown.clear();
    editor->Check1_Click(true);
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("clgsupplytemp")).toDouble(), -999);
    editor->Check1_Click(false);
    ASSERT_EQ(ui.shown.size(), 1U);
    EXPECT_TRUE(in().shr);
    EXPECT_FALSE(editor->clgSupplyEnabled());
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("clgsupplytemp")).toDouble(), -999);
}

// The SHR box stores only -999: the supply the user had is given back when it is cleared, and
// stored again, however often it is ticked, and over a reload of the same system (a roll-up).
// Opening another system, or the same one afresh, gives 55 F as the row holds nothing else.
TEST_F(SystemFixture, ClearingTheShrGivesBackTheSupplyTypedBefore)
{
    const QString n1 = QStringLiteral("n1");
    open();
    editor->cD1_Change(2, QStringLiteral("58"));
    ASSERT_EQ(value(n1, QStringLiteral("clgsupplytemp")).toDouble(), 58);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        editor->Check1_Click(true);
        EXPECT_TRUE(in().shr);
        EXPECT_EQ(in().clgSupply, QString());
        EXPECT_EQ(value(n1, QStringLiteral("clgsupplytemp")).toDouble(), -999);
        if (round == 1) {
            // A roll-up reloads the system it shows.
            store::FlagGuard busy(ctx.EditorBusyFlag);
            editor->LoadNode(n1);
            EXPECT_TRUE(in().shr);
            EXPECT_EQ(in().clgSupply, QString());
        }
        editor->Check1_Click(false);
        EXPECT_FALSE(in().shr);
        EXPECT_EQ(in().clgSupply, QStringLiteral("58"));
        EXPECT_EQ(value(n1, QStringLiteral("clgsupplytemp")).toDouble(), 58);
    }

    // A supply the indoor temperature now refuses is not given back: the SHR stays ticked
    // and keeps it for a later clearing.
    editor->Check1_Click(true);
    ctx.Customer.indoorSummer = 56;
    ui.shown.clear();
    editor->Check1_Click(false);
    ASSERT_EQ(ui.shown.size(), 1U);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Cooling Supply Air Temperature (58 \u00B0F)"))) << ui.lastText().toStdString();
    EXPECT_TRUE(in().shr);
    EXPECT_EQ(in().clgSupply, QString());
    EXPECT_EQ(value(n1, QStringLiteral("clgsupplytemp")).toDouble(), -999);
    ctx.Customer.indoorSummer = 75;
    editor->Check1_Click(false);
    EXPECT_EQ(value(n1, QStringLiteral("clgsupplytemp")).toDouble(), 58);

    // Opened again after another system, nothing is known but the -999: not the supply the
    // other system kept.
    editor->Check1_Click(true);
    tree().select(QStringLiteral("n0"));
    ASSERT_TRUE(store::AddSystem(ctx));
    const QString other = tree().childKeys(QStringLiteral("n0")).last();
    open(other);
    open(other);
    editor->cD1_Change(2, QStringLiteral("60"));
    editor->Check1_Click(true);
    open();
    EXPECT_TRUE(in().shr);
    editor->Check1_Click(false);
    EXPECT_EQ(in().clgSupply, QStringLiteral("55"));
    EXPECT_EQ(value(n1, QStringLiteral("clgsupplytemp")).toDouble(), 55);
}

TEST_F(SystemFixture, UnreadableStoredChoicesOpenAsDefaultsAndAreToldOnce)
{
    open();
    EXPECT_TRUE(ui.shown.empty());
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET internalgain = NULL, LoadMonth = 5, VAV = 3, blowertype = 9, "
                                       "htgsupplytemp = NULL WHERE job = 'working' AND Node = 1"));
    open();
    EXPECT_EQ(in().scenario, 0);
    EXPECT_EQ(in().loadMonth, 0);
    EXPECT_EQ(in().sysType, 0);
    EXPECT_EQ(in().blower, 1);
    EXPECT_EQ(in().htgSupply, QStringLiteral("120"));
    // One message names every value replaced and the default it was replaced by.
    ASSERT_EQ(ui.shown.size(), 1U);
    for (const char* line : {"Load Calculation Month: \"5\" replaced by July Load", "System Type: \"3\" replaced by Constant Volume",
                             "Blower Heat: \"9\" replaced by 500 Watts (1707 Btuh)",
                             "System Internal Loads: \"\" replaced by 1200 BTUH Scenario",
                             "Supply Air Temperature (\u00B0F): \"\" replaced by 120"})
        EXPECT_TRUE(ui.lastText().contains(QString::fromUtf8(line))) << line << "\n" << ui.lastText().toStdString();
    EXPECT_EQ(errorLog().count(QStringLiteral("read as their defaults")), 1);
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("internalgain")).toInt(), 1);
    // Told once per system.
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET LoadMonth = 7 WHERE job = 'working' AND Node = 1"));
    open();
    EXPECT_EQ(ui.shown.size(), 1U);
    EXPECT_EQ(errorLog().count(QStringLiteral("read as their defaults")), 1);

    // Another system holding a text where the month is: July, and the user hears it.
    tree().select(QStringLiteral("n0"));
    ASSERT_TRUE(store::AddSystem(ctx));
    const QString second = tree().childKeys(QStringLiteral("n0")).last();
    open(second);
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET LoadMonth = 'x' WHERE job = 'working' AND Node = ?"),
                        {store::NodeNumberText(second).toInt()});
    ui.shown.clear();
    open(second);
    EXPECT_EQ(in().loadMonth, 0);
    ASSERT_EQ(ui.shown.size(), 1U);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Load Calculation Month: \"x\" replaced by July Load")));
    EXPECT_EQ(ui.shown.back().icon, store::MsgIcon::Exclamation);
    EXPECT_EQ(value(second, QStringLiteral("LoadMonth")).toInt(), 0);
}

TEST_F(SystemFixture, FailedLoadSavesNothingUntilALoadSucceeds)
{
    tree().select(QStringLiteral("n0"));
    ASSERT_TRUE(store::AddSystem(ctx));
    const QString second = tree().childKeys(QStringLiteral("n0")).last();
    addRun(QStringLiteral("n1"), "100");
    addRun(second, "50");
    open(second);
    open();
    editor->cD1_Change(1, QStringLiteral("1200"));
    const auto before1 = row(QStringLiteral("n1"));
    const auto before2 = row(second);

    // The runs cannot be read: the opening fails.
    ctx.DbLoadData.exec(QStringLiteral("ALTER TABLE IntLoads RENAME TO IntLoadsAway"));
    open(second);
    ctx.DbLoadData.exec(QStringLiteral("ALTER TABLE IntLoadsAway RENAME TO IntLoads"));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("LoadNode(") + second + QStringLiteral(")")));
    EXPECT_EQ(editor->txtID(), QStringLiteral("n1"));
    // Another item is opened: the shell saves the editor in front.
    editor->SaveNode();
    editor->cD1_Change(1, QStringLiteral("900"));
    for (const auto& [key, before] : {std::pair{QStringLiteral("n1"), before1}, std::pair{second, before2}}) {
        SCOPED_TRACE(key.toStdString());
        const auto after = row(key);
        for (int i = 0; i < before->count(); ++i)
            EXPECT_EQ(after->value(i), before->value(i)) << before->fieldName(i).toStdString();
    }
    EXPECT_EQ(runs(QStringLiteral("n1")), QStringList{QStringLiteral("3/4 in.//100")});
    EXPECT_EQ(runs(second), QStringList{QStringLiteral("3/4 in.//50")});

    open(second);
    EXPECT_FALSE(editor->saveBlocked());
}

TEST_F(SystemFixture, HumidityBoxesWriteStraightIntoTheRow)
{
    store::RebuildBindata(ctx);
    open();
    set(QStringLiteral("n1"), QStringLiteral("humrh"), 150);
    open();
    EXPECT_EQ(in().rh, QStringLiteral("35"));
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("humrh")).toInt(), 35);
    set(QStringLiteral("n1"), QStringLiteral("humidloss"), 300);
    editor->chkhum_Click(false);
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("dohum")).toInt(), 0);
    EXPECT_FALSE(editor->rhEnabled());
    // Cleared, the system has no humidification load: its row and its heating say so at once.
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("humidloss")).toDouble(), 0);
    EXPECT_EQ(lastHeat(), 0);
    editor->chkhum_Click(true);
    editor->fpdRH_ValueSet(QStringLiteral("45"));
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("humrh")).toInt(), 45);
    ui.shown.clear();
    editor->fpdRH_ValueSet(QStringLiteral("140"));
    EXPECT_EQ(ui.shown.size(), 1U);
    EXPECT_EQ(in().rh, QStringLiteral("45"));
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("humrh")).toInt(), 45);
}

TEST_F(SystemFixture, RunsAndRowAreWrittenTogetherOrNotAtAll)
{
    addRun(QStringLiteral("n1"), "100");
    addRun(QStringLiteral("n1"), "20");
    open();
    editor->cD1_Change(1, QStringLiteral("800"));
    failWhen(QStringLiteral("INSERT ON IntLoads"), QStringLiteral("NEW.heatloss = '20'"));
    EXPECT_THROW(editor->cD1_Change(1, QStringLiteral("900")), store::RuntimeError);
    EXPECT_EQ(runs(QStringLiteral("n1")), (QStringList{QStringLiteral("3/4 in.//100"), QStringLiteral("3/4 in.//20")}));
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("systemcfm")).toDouble(), 800);
}

TEST_F(SystemFixture, PipeRunLossRoundsHalvesToEven)
{
    EXPECT_EQ(editors::job::PipeRunLoss(100, 0.5, 70, 180), 6050);
    EXPECT_EQ(editors::job::PipeRunLoss(100, 0.5, 180, 70), -6050);
    EXPECT_EQ(editors::job::PipeRunLoss(0, 0.5, 70, 180), 0);
    // Raw losses of exactly a half, whatever the binary noise of the factor 1.1.
    for (const auto& [raw, whole] : {std::pair{10.5, 10.0}, std::pair{11.5, 12.0}, std::pair{-2.5, -2.0}}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(editors::job::PipeRunLoss(1, raw / 1.1, 0, 1), whole);
    }
}

// The "BTUH Loss" box shows the loss of the run as its inputs stand, after every entry, and
// nothing while the run lacks an input; a water temperature at or below the room's is refused
// whichever of the two is typed, so that no run colder than its room goes in.
TEST_F(SystemFixture, TheRunLossFollowsTheEntriesAndColdWaterIsRefused)
{
    open();
    const double factor = ctx.DbInternalLoads.scalar(QStringLiteral("SELECT PipeFactor FROM piping WHERE ID = 41")).toDouble();
    const auto loss = [factor](double length, double room, double water) {
        return QString::number(editors::job::PipeRunLoss(length, factor, room, water));
    };
    editor->dd2_Selected(QStringLiteral("41"));  // 2 in. copper, no insulation
    struct Step {
        int box;
        const char* typed;
        bool refused;
        QString runLoss;
        const char* kept;  // what the box holds after the entry
    };
    const Step steps[] = {
        {0, "100", false, QString(), "100"},
        {1, "70", false, QString(), "70"},
        {2, "180", false, QStringLiteral("13109"), "180"},
        {2, "60", true, QStringLiteral("13109"), "180"},
        {2, "70", true, QStringLiteral("13109"), "180"},
        {1, "180", true, QStringLiteral("13109"), "70"},
        {1, "200", true, QStringLiteral("13109"), "70"},
        {2, "150", false, loss(100, 70, 150), "150"},
        {0, "50", false, loss(50, 70, 150), "50"},
        {1, "-10", false, loss(50, -10, 150), "-10"},
        {2, "0", false, QString(), "0"},
        {1, "200", false, QString(), "200"},
        {2, "190", true, QString(), "0"},
        {1, "70", false, QString(), "70"},
        {2, "180", false, loss(50, 70, 180), "180"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(QStringLiteral("box %1: %2").arg(step.box).arg(QLatin1String(step.typed)).toStdString());
        ui.shown.clear();
        editor->fpDS3_Change(step.box, QString::fromLatin1(step.typed));
        EXPECT_EQ(ui.shown.size(), step.refused ? 1U : 0U);
        if (step.refused)
            EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("The water temperature ("))) << ui.lastText().toStdString();
        EXPECT_EQ(editor->pipeEntry().runLoss, step.runLoss);
        EXPECT_EQ(editor->pipeEntry().fpDS3[static_cast<std::size_t>(step.box)], QString::fromLatin1(step.kept));
    }
    // The run goes in with the loss its box showed.
    editor->vbtinternal_Click(0);
    EXPECT_EQ(runs(QStringLiteral("n1")), QStringList{QStringLiteral("2 in./50/") + loss(50, 70, 180)});
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("pipeloss")).toDouble(), loss(50, 70, 180).toDouble());
}

TEST_F(SystemFixture, PipeButtonsAddUpdateAndRemoveRuns)
{
    open();
    const QString choose = QStringLiteral("Please select the Pipe size, type and insulation.");
    // No pipe chosen yet: nothing is added, and the user is told why.
    editor->vbtinternal_Click(0);
    EXPECT_TRUE(runs(QStringLiteral("n1")).isEmpty());
    EXPECT_EQ(ui.lastText(), choose);

    editor->dd2_Selected(QStringLiteral("9"));  // 3/4 in. copper, no insulation
    editor->fpDS3_Change(0, QStringLiteral("100"));
    editor->vbtinternal_Click(0);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Please input room temperature"));
    EXPECT_EQ(editor->takeFocusRequest(), 1);
    EXPECT_TRUE(runs(QStringLiteral("n1")).isEmpty());

    editor->fpDS3_Change(1, QStringLiteral("70"));
    editor->fpDS3_Change(2, QStringLiteral("180"));
    const double loss = editors::job::PipeRunLoss(100, 0.5146, 70, 180);
    EXPECT_EQ(editor->pipeEntry().runLoss, QString::number(loss));
    editor->vbtinternal_Click(0);
    const QString first = QStringLiteral("3/4 in./100/") + QString::number(loss);
    EXPECT_EQ(runs(QStringLiteral("n1")), QStringList{first});

    // A size picked anew leaves the choice incomplete: the run loss box shows no figure, and
    // neither "Add Line" nor "Update Line" puts in the pipe chosen before, which the picker no
    // longer shows. The system keeps its runs and its own loads.
    editor->dd2_Selected(QString());
    EXPECT_TRUE(editor->pipeEntry().runLoss.isEmpty());
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("HeatLoad")).toDouble(), loss);
    editor->fpDS3_Change(0, QStringLiteral("50"));
    EXPECT_TRUE(editor->pipeEntry().runLoss.isEmpty());
    for (const int button : {0, 2}) {
        SCOPED_TRACE(button);
        ui.shown.clear();
        editor->setSelectedRuns({1});
        editor->vbtinternal_Click(button);
        EXPECT_EQ(ui.lastText(), choose);
        EXPECT_EQ(runs(QStringLiteral("n1")), QStringList{first});
        EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("HeatLoad")).toDouble(), loss);
    }
    editor->setSelectedRuns({});
    // A key the table does not hold is no pipe either.
    editor->dd2_Selected(QStringLiteral("99999"));
    EXPECT_TRUE(editor->pipeEntry().runLoss.isEmpty());
    editor->vbtinternal_Click(0);
    EXPECT_EQ(ui.lastText(), choose);
    EXPECT_EQ(runs(QStringLiteral("n1")), QStringList{first});
    // The same pipe chosen again: its loss is shown and the run goes in.
    editor->dd2_Selected(QStringLiteral("9"));
    EXPECT_EQ(editor->pipeEntry().runLoss, QString::number(editors::job::PipeRunLoss(50, 0.5146, 70, 180)));
    editor->vbtinternal_Click(0);
    const QString half = QStringLiteral("3/4 in./50/") + QString::number(editors::job::PipeRunLoss(50, 0.5146, 70, 180));
    EXPECT_EQ(runs(QStringLiteral("n1")), (QStringList{first, half}));
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("pipeloss")).toDouble(),
              loss + editors::job::PipeRunLoss(50, 0.5146, 70, 180));

    ui.shown.clear();
    editor->setSelectedRuns({1, 2});
    editor->fpDS3_Change(0, QStringLiteral("10"));
    editor->vbtinternal_Click(2);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Please only select one record"));
    EXPECT_EQ(runs(QStringLiteral("n1")), (QStringList{first, half}));

    editor->setSelectedRuns({2});
    editor->vbtinternal_Click(2);
    EXPECT_EQ(runs(QStringLiteral("n1")).last(),
              QStringLiteral("3/4 in./10/") + QString::number(editors::job::PipeRunLoss(10, 0.5146, 70, 180)));

    editor->setSelectedRuns({1, 2});
    editor->vbtinternal_Click(1);
    EXPECT_TRUE(runs(QStringLiteral("n1")).isEmpty());
    EXPECT_TRUE(in().pipeTotal.isEmpty());
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("pipeloss")).toDouble(), 0);
}

}  // namespace

namespace {

// One run of the program over a data folder, from its start to its exit: the setup editor
// as it loads at start-up, and a fresh job.
struct ProgramRun {
    ombrelta::testing::ScriptedUi ui;
    store::AppContext ctx{&ui};
    ombrelta::testing::RecordingLoads loads;
    ombrelta::testing::FakeShell shell{ctx};
    ombrelta::setup::SetupEditor setup{ctx};

    explicit ProgramRun(const QString& folder)
    {
        ctx.DataFolder = folder;
        ctx.setLoadServices(&loads);
        ctx.setShellServices(&shell);
        started = ombrelta::shell::PrepareDataFolder(ctx, ombrelta::testing::deliveredDir())
            && ombrelta::shell::StartProgram(ctx, QString());
        if (!started)
            return;
        setup.Form_Load();
        store::FlagGuard loading(ctx.LoadingFlag);
        started = store::MakeTree(ctx);
    }
    ~ProgramRun() { ombrelta::shell::CloseAndBackUp(ctx); }

    QVariant defaultsValue(const char* column) const
    {
        return ctx.DbSettings.scalar(QStringLiteral("SELECT %1 FROM defaults ORDER BY rowid LIMIT 1").arg(QLatin1String(column)));
    }
    QVariant nodeValue(const QString& key, const char* column) const
    {
        return ctx.DbLoadData.scalar(QStringLiteral("SELECT %1 FROM Nodes WHERE job = 'working' AND Node = ?").arg(QLatin1String(column)),
                                     {store::NodeNumberText(key).toInt()});
    }

    bool started = false;
};

}  // namespace

// A motor given in Setup > Defaults - System with motor data known, then Save Defaults in each
// blower mode: after every restart the saved mode shows (the first two with the rating box
// empty in Watts), choosing motor data known shows the motor again, Save Defaults keeps it
// over the next restart as well, and a new system takes it, its blower heat following the
// mode and, once switched to motor data known, the motor.
TEST(BlowerDefaultsOverARestart, EachModeKeepsTheMotorForTheDefaultsAndNewSystems)
{
    const struct {
        int mode;
        const char* rating;
        const char* units;
        double heatOfMotor;  // the motor's blower heat in Btuh, rounded
    } cases[] = {
        {0, "750", "Watts", 2560}, {1, "750", "Watts", 2560}, {2, "750", "Watts", 2560},
        {0, "2", "Kilowatts", 6826}, {1, "1.5", "HP", 5400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.rating << " " << c.units);
        const QString rating = QString::fromLatin1(c.rating);
        const QString units = QString::fromLatin1(c.units);
        const double heatOfMode[] = {0, 1707, c.heatOfMotor};
        ombrelta::testing::TestDataFolder folder;
        folder.install();
        {
            ProgramRun first(folder.path());
            ASSERT_TRUE(first.started);
            first.setup.optBlower_Click(2);
            first.setup.defaults.motorRating = rating;
            first.setup.defaults.motorUnits = units;
            ASSERT_TRUE(first.setup.saveDefaults());
            first.setup.optBlower_Click(c.mode);
            ASSERT_TRUE(first.setup.saveDefaults());
        }
        // Two restarts: the second follows a Save Defaults of the defaults just as loaded.
        for (int restart = 1; restart <= 2; ++restart) {
            SCOPED_TRACE(testing::Message() << "restart " << restart);
            ProgramRun run(folder.path());
            ASSERT_TRUE(run.started);
            const ombrelta::setup::DefaultsControls& shown = run.setup.defaults;
            EXPECT_EQ(shown.blower, c.mode);
            EXPECT_EQ(shown.motorRating, c.mode == 2 ? rating : QString());
            EXPECT_EQ(shown.motorUnits, c.mode == 2 ? units : QStringLiteral("Watts"));
            EXPECT_EQ(run.defaultsValue("blowersize").toDouble(), rating.toDouble());
            EXPECT_EQ(run.defaultsValue("blowerunits").toString(), units);
            EXPECT_EQ(store::RoundTo(run.defaultsValue("blowerheat").toDouble(), 0), heatOfMode[c.mode]);

            // A new system takes the mode and the motor; its blower heat follows the mode.
            run.ctx.jobTree().select(QStringLiteral("n0"));
            ASSERT_TRUE(store::AddSystem(run.ctx));
            const QString system = run.ctx.jobTree().childKeys(QStringLiteral("n0")).last();
            EXPECT_EQ(run.nodeValue(system, "blowertype").toInt(), c.mode);
            EXPECT_EQ(run.nodeValue(system, "CoolLoadSens").toDouble(), heatOfMode[c.mode]);
            SystemEditor editor(run.ctx);
            {
                store::FlagGuard busy(run.ctx.EditorBusyFlag);
                editor.LoadNode(system);
                editor.PopNames();
            }
            EXPECT_EQ(editor.inputs().blower, c.mode);
            EXPECT_EQ(editor.inputs().rating, rating);
            EXPECT_EQ(editor.inputs().units, units);
            EXPECT_EQ(run.nodeValue(system, "CoolLoadSens").toDouble(), heatOfMode[c.mode]);
            editor.optBlower_Click(2);
            EXPECT_EQ(editor.inputs().rating, rating);
            EXPECT_EQ(editor.inputs().units, units);
            EXPECT_EQ(run.nodeValue(system, "CoolLoadSens").toDouble(), c.heatOfMotor);
            EXPECT_EQ(run.ui.currentLoads.back().sens, c.heatOfMotor);

            // Motor data known brings the motor back in Setup too; the saved mode is saved again.
            run.setup.optBlower_Click(2);
            EXPECT_EQ(shown.motorRating, rating);
            EXPECT_EQ(shown.motorUnits, units);
            run.setup.optBlower_Click(c.mode);
            ASSERT_TRUE(run.setup.saveDefaults());
        }
    }
}

// Switched to motor data known with no motor in the box (defaults saved without one), a system
// takes the 500 W assumed without motor data instead of a blower heat of 0; a motor in the box
// stays.
TEST_F(SystemFixture, MotorDataKnownWithoutAMotorStartsAt500Watts)
{
    const struct {
        const char* size;
        const char* units;
        const char* ratingShown;
        const char* unitsShown;
        double sens;
    } cases[] = {
        {"0", "", "500", "Watts", 1707},
        {"0", "Watts", "500", "Watts", 1707},
        {"3", "HP", "3", "HP", 10800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET blowertype = 1, blowersize = ?, blowerunits = ? "
                                           "WHERE job = 'working' AND Node = 1"),
                            {QString::fromLatin1(c.size), QString::fromLatin1(c.units)});
        open();
        editor->optBlower_Click(2);
        EXPECT_EQ(in().rating, QString::fromLatin1(c.ratingShown));
        EXPECT_EQ(in().units, QString::fromLatin1(c.unitsShown));
        EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("CoolLoadSens")).toDouble(), c.sens);
        EXPECT_EQ(lastSens(), c.sens);
    }
}
