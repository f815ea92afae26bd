#include "setup/SetupFixture.h"

#include "setup/CompanyData.h"
#include "setup/JobDefaults.h"
#include "setup/SetupEditor.h"

using namespace ombrelta::setup;
using ombrelta::store::MsgAnswer;
using ombrelta::testing::SetupFixture;

namespace {

using Defaults = SetupFixture;

QVariant valueOf(const std::vector<std::pair<QString, QVariant>>& fields, const char* column)
{
    for (const auto& [name, value] : fields) {
        if (name == QLatin1String(column))
            return value;
    }
    return QStringLiteral("<not written>");
}

}  // namespace

TEST(DefaultsMapping, DesignHourBothWays)
{
    const struct {
        QVariant stored;
        const char* shown;
        int saved;
    } cases[] = {{9, "9:00 AM", 9},   {QStringLiteral("12"), "12:00 PM", 12}, {15, "3:00 PM", 15},
                 {18, "6:00 PM", 18}, {21, "3:00 PM", 15},                    {QVariant(), "3:00 PM", 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const int index = DesignTimeIndex(c.stored);
        EXPECT_EQ(DesignTimeCaptions().at(index), QString::fromLatin1(c.shown));
        EXPECT_EQ(DesignTimeValue(index), c.saved);
    }
    EXPECT_FALSE(DesignTimeValue(-1).has_value());
}

// Another unit chosen for the defaults' motor shows the same motor in it: new systems get the
// blower heat they had. An empty box stays empty.
TEST(DefaultsMapping, AUnitSwitchConvertsTheMotorRating)
{
    const struct {
        const char* rating;
        const char* from;
        const char* to;
        const char* shown;
    } cases[] = {{"500", "Watts", "Kilowatts", "0.5"},
                 {"2", "Kilowatts", "Watts", "2000"},
                 {"1", "HP", "Watts", "1054.79050688544"},
                 {"0.25", "Kilowatts", "HP", "0.237013888888889"},
                 {"", "Watts", "HP", ""},
                 // a unit the row holds off the list: nothing to convert from, no heat to keep
                 {"750", "watts", "HP", "750"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rating << " " << c.from << " to " << c.to);
        DefaultsControls controls;
        controls.blower = 2;
        controls.motorRating = QString::fromLatin1(c.rating);
        controls.motorUnits = QString::fromLatin1(c.from);
        const double before = valueOf(ControlsToDefaults(controls), "blowerheat").toDouble();
        ApplyMotorUnits(controls, QString::fromLatin1(c.to));
        EXPECT_EQ(controls.motorRating, QString::fromLatin1(c.shown));
        EXPECT_EQ(controls.motorUnits, QString::fromLatin1(c.to));
        if (QString::fromLatin1(c.from) != QLatin1String("watts"))
            EXPECT_NEAR(valueOf(ControlsToDefaults(controls), "blowerheat").toDouble(), before, 1e-9);
    }
}

// The rating counts in the third mode only, yet every mode stores a motor: the one of the box,
// else the one the row held, so that leaving the third mode loses no motor.
TEST(DefaultsMapping, BlowerFieldsByOptionAndUnit)
{
    const struct {
        int option;
        const char* rating;
        const char* units;
        const char* storedRating;
        const char* storedUnits;
        double size;
        const char* unitsWritten;
        double heat;
    } cases[] = {{2, "2", "Kilowatts", "", "", 2, "Kilowatts", 6826},
                 {2, "1", "HP", "", "", 1, "HP", 3600},
                 {2, "500", "Watts", "", "", 500, "Watts", 1706.5},
                 {1, "500", "Watts", "", "", 500, "Watts", 1707},
                 {0, "750", "HP", "", "", 750, "HP", 0},
                 {1, "", "Watts", "750", "Watts", 750, "Watts", 1707},
                 {0, "", "Watts", "2", "Kilowatts", 2, "Kilowatts", 0},
                 {0, "", "Watts", "0", "", 0, "", 0},
                 {1, "", "Watts", "", "", 0, "", 1707}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << " " << c.rating << " " << c.units << " / " << c.storedRating);
        DefaultsControls controls;
        controls.blower = c.option;
        controls.motorRating = QString::fromLatin1(c.rating);
        controls.motorUnits = QString::fromLatin1(c.units);
        controls.storedRating = QString::fromLatin1(c.storedRating);
        controls.storedUnits = QString::fromLatin1(c.storedUnits);
        const auto fields = ControlsToDefaults(controls);
        EXPECT_EQ(valueOf(fields, "blowertype").toInt(), c.option);
        EXPECT_DOUBLE_EQ(valueOf(fields, "blowersize").toDouble(), c.size);
        EXPECT_EQ(valueOf(fields, "blowerunits").toString(), QString::fromLatin1(c.unitsWritten));
        EXPECT_DOUBLE_EQ(valueOf(fields, "blowerheat").toDouble(), c.heat);
    }
}

TEST(DefaultsMapping, BlowerAndShrControlRules)
{
    DefaultsControls c;
    EXPECT_FALSE(c.motorEnabled);
    ApplyBlowerOption(c, 2);
    EXPECT_TRUE(c.motorEnabled);
    EXPECT_EQ(c.motorRating, QStringLiteral("500"));
    EXPECT_EQ(c.motorUnits, QStringLiteral("Watts"));
    c.motorRating = QStringLiteral("3");
    c.motorUnits = QStringLiteral("HP");
    ApplyBlowerOption(c, 0);
    EXPECT_FALSE(c.motorEnabled);
    EXPECT_EQ(c.motorRating, QStringLiteral("3"));
    // Back to motor data known: the motor of the box stays.
    ApplyBlowerOption(c, 2);
    EXPECT_EQ(c.motorRating, QStringLiteral("3"));
    EXPECT_EQ(c.motorUnits, QStringLiteral("HP"));
    // An empty box takes the motor the row holds, and 500 Watts where it holds none.
    c.motorRating.clear();
    c.storedRating = QStringLiteral("750");
    c.storedUnits = QStringLiteral("Watts");
    ApplyBlowerOption(c, 2);
    EXPECT_EQ(c.motorRating, QStringLiteral("750"));
    c.motorRating.clear();
    c.storedRating = QStringLiteral("0");
    ApplyBlowerOption(c, 2);
    EXPECT_EQ(c.motorRating, QStringLiteral("500"));
    EXPECT_EQ(c.motorUnits, QStringLiteral("Watts"));
    ApplyBlowerOption(c, 0);

    c.coolingSupply = QStringLiteral("58");
    ApplyShrCheck(c, true);
    EXPECT_EQ(c.coolingSupply, QStringLiteral("0"));
    EXPECT_FALSE(c.coolingEnabled);
    EXPECT_EQ(valueOf(ControlsToDefaults(c), "ClgSupplyTemp").toDouble(), -999);
    c.coolingSupply = QStringLiteral("52");  // whatever the box shows
    EXPECT_EQ(valueOf(ControlsToDefaults(c), "ClgSupplyTemp").toDouble(), -999);
    ApplyShrCheck(c, false);
    EXPECT_EQ(c.coolingSupply, QStringLiteral("55"));
    EXPECT_TRUE(c.coolingEnabled);
}

TEST_F(Defaults, LoadShowsTheRowAndSaveWritesItBack)
{
    ctx.DbSettings.exec(QStringLiteral(
        "UPDATE defaults SET DesignTime=18, LoadMonth=1, blowertype=2, blowersize=2, blowerunits='Kilowatts', "
        "internalgain=3, htgsupplytemp=110, ClgSupplyTemp=57, shadekey='12', shadedd='None|Other|Blinds', shadeamt=40"));
    SetupEditor editor(ctx);
    editor.Form_Load();
    const DefaultsControls& c = editor.defaults;
    EXPECT_EQ(DesignTimeCaptions().at(c.designTime), QStringLiteral("6:00 PM"));
    EXPECT_EQ(c.loadMonth, 1);
    EXPECT_EQ(c.blower, 2);
    EXPECT_TRUE(c.motorEnabled);
    EXPECT_EQ(c.motorRating, QStringLiteral("2"));
    EXPECT_EQ(c.motorUnits, QStringLiteral("Kilowatts"));
    EXPECT_EQ(c.internalGain, 2);
    EXPECT_EQ(c.heatingSupply, QStringLiteral("110"));
    EXPECT_FALSE(c.shrCooling);
    EXPECT_EQ(c.coolingSupply, QStringLiteral("57"));
    EXPECT_TRUE(c.restoreShading);
    EXPECT_EQ(c.shadeKey, QStringLiteral("12"));
    EXPECT_EQ(c.shadePath, QStringLiteral("None|Other|Blinds"));
    EXPECT_EQ(c.shadeAmount, QStringLiteral("40"));

    ASSERT_TRUE(editor.saveDefaults());
    const auto row = ctx.DbSettings.firstRecord(QStringLiteral("SELECT * FROM defaults"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("DesignTime")).toInt(), 18);
    EXPECT_EQ(row->value(QStringLiteral("LoadMonth")).toInt(), 1);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("blowerheat")).toDouble(), 6826);
    EXPECT_EQ(row->value(QStringLiteral("internalgain")).toInt(), 3);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("ClgSupplyTemp")).toDouble(), 57);
    EXPECT_EQ(row->value(QStringLiteral("shadedd")).toString(), QStringLiteral("None|Other|Blinds"));
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("shadeamt")).toDouble(), 40);
    EXPECT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT count(*) FROM defaults")).toInt(), 1);
}

// The share shaded new windows start with lies from 0 to 100 %, as the window editor holds a
// window's: one beyond is refused and told, and Save Defaults stores the share kept.
TEST_F(Defaults, AShareShadedBeyondZeroToOneHundredIsRefused)
{
    SetupEditor editor(ctx);
    editor.Form_Load();
    const struct {
        const char* typed;
        bool refused;
    } cases[] = {{"40", false}, {"150", true}, {"100.01", true}, {"-5", true}, {"100", false}, {"0", false}, {"12.5", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(editor.fpShade_Change(QStringLiteral("40")));
        ui.shown.clear();
        EXPECT_EQ(editor.fpShade_Change(QString::fromLatin1(c.typed)), !c.refused);
        const QString kept = c.refused ? QStringLiteral("40") : QString::fromLatin1(c.typed);
        EXPECT_EQ(editor.defaults.shadeAmount, kept);
        if (c.refused) {
            ASSERT_EQ(ui.shown.size(), 1U);
            EXPECT_EQ(ui.shown.back().text, QStringLiteral("% Shaded must be from 0 to 100."));
        } else {
            EXPECT_TRUE(ui.shown.empty());
        }
        ASSERT_TRUE(editor.saveDefaults());
        EXPECT_DOUBLE_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT shadeamt FROM defaults")).toDouble(), kept.toDouble());
    }
}

// The first two blower modes load with the rating box empty in Watts, whatever the row holds
// (their save stores 0 and no unit); the third shows the stored rating and unit.
TEST_F(Defaults, MotorRatingLoadsByBlowerMode)
{
    const struct {
        int mode;
        QVariant size;
        const char* units;
        const char* rating;
        const char* unitsShown;
        bool enabled;
    } cases[] = {{0, 750, "HP", "", "Watts", false},
                 {1, 500, "Watts", "", "Watts", false},
                 {1, 0, "", "", "Watts", false},
                 {0, 0, "", "", "Watts", false},
                 {2, 2.5, "Kilowatts", "2.5", "Kilowatts", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET blowertype = ?, blowersize = ?, blowerunits = ?"),
                            {c.mode, c.size, QString::fromLatin1(c.units)});
        SetupEditor editor(ctx);
        editor.Form_Load();
        EXPECT_EQ(editor.defaults.blower, c.mode);
        EXPECT_EQ(editor.defaults.motorRating, QString::fromLatin1(c.rating));
        EXPECT_EQ(editor.defaults.motorUnits, QString::fromLatin1(c.unitsShown));
        EXPECT_EQ(editor.defaults.motorEnabled, c.enabled);
    }
}

// Saved in either mode without motor data, the defaults come back at the next start with the
// box empty in Watts, not as the stored 0 with no unit.
TEST_F(Defaults, SavedWithoutMotorDataTheNextLoadShowsAnEmptyBoxInWatts)
{
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        SetupEditor first(ctx);
        first.Form_Load();
        first.optBlower_Click(mode);
        ASSERT_TRUE(first.saveDefaults());
        SetupEditor next(ctx);
        next.Form_Load();
        EXPECT_EQ(next.defaults.blower, mode);
        EXPECT_EQ(next.defaults.motorRating, QString());
        EXPECT_EQ(next.defaults.motorUnits, QStringLiteral("Watts"));
    }
}

TEST_F(Defaults, NullCoolingTemperatureAndNoShadingLoadAsTheProgramsOwn)
{
    ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET ClgSupplyTemp=NULL, shadedd=NULL, shadekey='5', "
                                       "DesignTime=21, blowertype=0"));
    SetupEditor editor(ctx);
    editor.Form_Load();
    EXPECT_TRUE(editor.defaults.shrCooling);
    EXPECT_EQ(editor.defaults.coolingSupply, QStringLiteral("0"));
    EXPECT_FALSE(editor.defaults.restoreShading);
    EXPECT_EQ(editor.defaults.blower, 0);
    ASSERT_TRUE(editor.saveDefaults());
    const auto row = ctx.DbSettings.firstRecord(QStringLiteral("SELECT * FROM defaults"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("DesignTime")).toInt(), 15);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("ClgSupplyTemp")).toDouble(), -999);
    // No shading chosen stays "no default shading".
    EXPECT_TRUE(row->value(QStringLiteral("shadedd")).isNull());
    EXPECT_TRUE(row->value(QStringLiteral("shadekey")).isNull());
}

TEST_F(Defaults, AnEmptyTableGetsItsRowWithEveryField)
{
    ctx.DbSettings.exec(QStringLiteral("DELETE FROM defaults"));
    SetupEditor editor(ctx);
    editor.Form_Load();
    EXPECT_EQ(editor.defaults.designTime, -1);
    editor.Check1_Click(true);
    editor.optBlower_Click(2);
    ASSERT_TRUE(editor.saveDefaults());
    EXPECT_EQ(ui.lastText(), QStringLiteral("Defaults Saved."));
    const auto row = ctx.DbSettings.firstRecord(QStringLiteral("SELECT * FROM defaults"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("DesignTime")).toInt(), 15);
    EXPECT_EQ(row->value(QStringLiteral("internalgain")).toInt(), 1);
    EXPECT_EQ(row->value(QStringLiteral("LoadMonth")).toInt(), 0);
    EXPECT_EQ(row->value(QStringLiteral("blowertype")).toInt(), 2);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("blowerheat")).toDouble(), 1706.5);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("htgsupplytemp")).toDouble(), 120);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("ClgSupplyTemp")).toDouble(), -999);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("shadeamt")).toDouble(), 0);
}

TEST_F(Defaults, AFailureMidwayWritesNothingAndIsTold)
{
    ctx.DbSettings.exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON defaults BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    SetupEditor editor(ctx);
    editor.Form_Load();
    editor.defaults.wallPrefixes[0] = QStringLiteral("N");
    editor.defaults.measure = 1;
    editor.defaults.baseBoard = QStringLiteral("700");
    EXPECT_FALSE(editor.saveDefaults());
    EXPECT_EQ(optionRows(QStringLiteral("Wallnames")), 0);
    EXPECT_FALSE(option(QStringLiteral("defaultmeasure")).isValid());
    EXPECT_EQ(option(QStringLiteral("BaseBoardBTU")), QStringLiteral("510"));
    EXPECT_EQ(ctx.NumericSettings[0], 510);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("disk full")));
    EXPECT_FALSE(shownTexts().contains(QStringLiteral("Defaults Saved.")));
}

TEST_F(Defaults, CompanyApplyAndCancelFollowTheAnswers)
{
    ASSERT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT count(*) FROM company")).toInt(), 0);
    ctx.Company.company = QStringLiteral("Acme \"Air\" O'Hara");
    ctx.Company.email = QStringLiteral("a@b.c");

    // Cancel on an empty table changes nothing; No to Apply neither.
    EXPECT_FALSE(CancelCompany(ctx));
    EXPECT_EQ(ctx.Company.company, QStringLiteral("Acme \"Air\" O'Hara"));
    ui.answer(MsgAnswer::No);
    EXPECT_FALSE(ApplyCompany(ctx));
    EXPECT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT count(*) FROM company")).toInt(), 0);
    EXPECT_TRUE(ctx.CompanyName.isEmpty());

    ASSERT_TRUE(ApplyCompany(ctx));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Updated company data."));
    EXPECT_EQ(ctx.CompanyName, QStringLiteral("Acme \"Air\" O'Hara"));
    ctx.Company.company = QStringLiteral("Typed, not applied");
    ASSERT_TRUE(ApplyCompany(ctx));
    EXPECT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT count(*) FROM company")).toInt(), 1);

    ctx.Company.company = QStringLiteral("Edited again");
    ui.answer(MsgAnswer::No);
    EXPECT_FALSE(CancelCompany(ctx));
    EXPECT_EQ(ctx.Company.company, QStringLiteral("Edited again"));
    EXPECT_TRUE(CancelCompany(ctx));
    EXPECT_EQ(ctx.Company.company, QStringLiteral("Typed, not applied"));
    EXPECT_EQ(ctx.Company.email, QStringLiteral("a@b.c"));
    EXPECT_EQ(ctx.CompanyName, QStringLiteral("Typed, not applied"));
}

// The supply temperatures and the motor rating new systems take are judged as the system
// editor judges a system's own, against the indoor design temperatures new jobs take: a box
// committed with one it would refuse is told and keeps what it held, and Save Defaults of
// controls holding one (a settings file written before the rule) writes nothing at all.
TEST_F(Defaults, SupplyTemperaturesAndMotorRatingANewSystemCouldNotTakeAreRefused)
{
    ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET idesignwin=70, idesignsum=75, htgsupplytemp=120, ClgSupplyTemp=55, "
                                       "blowertype=2, blowersize=500, blowerunits='Watts'"));
    SetupEditor editor(ctx);
    editor.Form_Load();
    const QString heatingWrongSide = QStringLiteral("The Heating Supply Air Temperature (%1 \u00B0F) must be above the indoor "
                                                    "winter design temperature (70 \u00B0F): heating air is supplied warmer than "
                                                    "the room.");
    const QString coolingWrongSide = QStringLiteral("The Cooling Supply Air Temperature (%1 \u00B0F) must be below the indoor "
                                                    "summer design temperature (75 \u00B0F): cooling air is supplied colder than "
                                                    "the room.");
    const QString motorEmptied = QStringLiteral("Motor Rating cannot be empty while the motor data is known: the blower "
                                                 "heat is worked out from it. Please enter the motor's rating, 0 or more.");
    const struct {
        int box;
        const char* typed;
        QString message;  // empty: taken
    } cases[] = {
        {kHeatingSupplyBox, "60", heatingWrongSide.arg(60)},
        {kHeatingSupplyBox, "70", heatingWrongSide.arg(70)},
        {kHeatingSupplyBox, "", QStringLiteral("The Heating Supply Air Temperature cannot be empty: the system's air flow is "
                                               "worked out from it.")},
        {kHeatingSupplyBox, "70.6", QString()},
        {kCoolingSupplyBox, "80", coolingWrongSide.arg(80)},
        {kCoolingSupplyBox, "75", coolingWrongSide.arg(75)},
        {kCoolingSupplyBox, "74", QString()},
        {kMotorRatingBox, "-5", QStringLiteral("Motor Rating cannot be negative. Please enter 0 or more.")},
        {kMotorRatingBox, "", motorEmptied},
        {kMotorRatingBox, " ", motorEmptied},
        {kMotorRatingBox, "0", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
        QString& held = c.box == kHeatingSupplyBox ? editor.defaults.heatingSupply
            : c.box == kCoolingSupplyBox          ? editor.defaults.coolingSupply
                                                  : editor.defaults.motorRating;
        const QString before = held;
        ui.shown.clear();
        EXPECT_EQ(editor.cD1_Change(c.box, QString::fromLatin1(c.typed)), c.message.isEmpty());
        EXPECT_EQ(held, c.message.isEmpty() ? QString::fromLatin1(c.typed) : before);
        EXPECT_EQ(ui.shown.empty() ? QString() : ui.lastText(), c.message);
        held = before;
    }

    // Controls holding supply air on the wrong side: nothing is saved, the wall prefixes
    // neither. The SHR's cooling and a motor rating outside the third mode are not judged.
    const auto north = [&] {
        return ctx.DbSettings.scalar(QStringLiteral("SELECT value1 FROM settings WHERE Option='Wallnames' AND \"Index\"='0'"))
            .toString();
    };
    editor.defaults.wallPrefixes[0] = QStringLiteral("Nord");
    for (const auto& [heating, shr, cooling, blower, rating, refused] :
         {std::tuple{"60", false, "55", 2, "500", true}, std::tuple{"120", false, "80", 2, "500", true},
          std::tuple{"120", false, "55", 2, "-1", true}, std::tuple{"120", false, "55", 2, "", true},
          std::tuple{"110", true, "80", 1, "-1", false}}) {
        SCOPED_TRACE(std::string(heating) + " " + cooling + " " + rating);
        editor.defaults.heatingSupply = QString::fromLatin1(heating);
        editor.defaults.shrCooling = shr;
        editor.defaults.coolingSupply = QString::fromLatin1(cooling);
        editor.defaults.blower = blower;
        editor.defaults.motorRating = QString::fromLatin1(rating);
        ui.shown.clear();
        EXPECT_EQ(editor.saveDefaults(), !refused);
        ASSERT_EQ(ui.shown.size(), 1U);
        EXPECT_EQ(ui.lastText() == QStringLiteral("Defaults Saved."), !refused) << ui.lastText().toStdString();
        EXPECT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT htgsupplytemp FROM defaults")).toDouble(), refused ? 120 : 110);
        EXPECT_EQ(north() == QStringLiteral("Nord"), !refused);
    }
}
