#include "setup/SetupFixture.h"

#include "setup/WeatherCities.h"

#include "calc/elements/DesignConditions.h"
#include "editors/job/CustomerEditor.h"
#include "job/JobWeather.h"
#include "store/Schema.h"

#include <QSet>

#include <functional>
#include <string>
#include <tuple>

using namespace ombrelta::setup;
using ombrelta::store::MsgAnswer;
using ombrelta::store::MsgIcon;
using ombrelta::testing::SetupFixture;

namespace {

struct Cities : SetupFixture {
    void SetUp() override
    {
        SetupFixture::SetUp();
        // A delivered city that is not an MJ8 Table 1 entry.
        ctx.DbWeather.exec(QStringLiteral(
            "INSERT INTO bindata_tavik (State, City, Elevation, Latitude, winter, summer, cwetbulb, grains55, "
            "grains50, grains45, \"Range\", MJ8) VALUES ('Alabama', 'Anniston', 600, 33.6, 20, 95, 76, 30, 37, 44, 'M', 0)"));
    }
    int custRows() const { return ctx.DbWeatherCust.scalar(QStringLiteral("SELECT count(*) FROM bindata_cust")).toInt(); }
};

}  // namespace

TEST_F(Cities, LoadShowsTheFirstStateAndCityAndTypingFollows)
{
    CityEditor editor(ctx);
    editor.fillStates();
    EXPECT_EQ(editor.state, QStringLiteral("Alabama"));
    EXPECT_EQ(editor.states.first(), QStringLiteral("Alabama"));
    EXPECT_EQ(editor.states.size(), QSet<QString>(editor.states.begin(), editor.states.end()).size());
    EXPECT_EQ(editor.city, QStringLiteral("Anniston"));
    EXPECT_EQ(QStringList(editor.fpBin.begin(), editor.fpBin.end()), texts({"600", "33.6", "20", "95", "76", "30", "37", "44"}));
    EXPECT_EQ(editor.range, 1);
    EXPECT_FALSE(editor.mj8Shown);

    editor.cityChanged(QStringLiteral("Birmingham"));
    EXPECT_TRUE(editor.mj8Shown);
    EXPECT_EQ(editor.fpBin[0], QStringLiteral("620"));

    // A typed city that does not exist keeps the numbers shown for the user to adapt, and is
    // not marked as an MJ8 Table 1 city.
    editor.cityChanged(QStringLiteral("Birmingham Heights"));
    EXPECT_EQ(editor.fpBin[0], QStringLiteral("620"));
    EXPECT_FALSE(editor.mj8Shown);

    editor.stateChanged(QStringLiteral("Atlantis"));
    EXPECT_TRUE(editor.cities.isEmpty());
    EXPECT_FALSE(editor.mj8Shown);
}

TEST_F(Cities, ANewCityIsTheUsersAndShowsAfterItsSave)
{
    CityEditor editor(ctx);
    editor.fillStates();
    editor.stateChanged(QStringLiteral("Idaho"));
    editor.cityChanged(QStringLiteral("Coeur d'Alene"));
    editor.fpBin = {QStringLiteral("2180"), QStringLiteral("47.7"), QStringLiteral("1"),  QStringLiteral("92"),
                    QStringLiteral("63"),   QStringLiteral("-10"),  QStringLiteral("-3"), QStringLiteral("4")};
    editor.range = 2;
    editor.AddUpdate();
    EXPECT_EQ(shownTexts(), texts({"Are you sure you want to add or update this city?", "Record added/updated."}));
    const auto row = ctx.DbWeatherCust.firstRecord(QStringLiteral("SELECT * FROM bindata_cust"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("City")).toString(), QStringLiteral("Coeur d'Alene"));
    EXPECT_EQ(row->value(QStringLiteral("Range")).toString(), QStringLiteral("l"));
    EXPECT_EQ(row->value(QStringLiteral("Latitude")).toDouble(), 47.7);
    EXPECT_TRUE(row->value(QStringLiteral("MJ8")).isNull());
    EXPECT_EQ(editor.state, QStringLiteral("Idaho"));
    EXPECT_EQ(editor.city, QStringLiteral("Coeur d'Alene"));
    EXPECT_TRUE(editor.cities.contains(QStringLiteral("Coeur d'Alene")));
    EXPECT_EQ(editor.fpBin[5], QStringLiteral("-10"));

    // Updating keeps the one row; no daily range chosen leaves the stored one.
    editor.fpBin[0] = QStringLiteral("2200");
    editor.range = -1;
    editor.AddUpdate();
    EXPECT_EQ(custRows(), 1);
    const auto updated = ctx.DbWeatherCust.firstRecord(QStringLiteral("SELECT Elevation, \"Range\" FROM bindata_cust"));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->value(0).toInt(), 2200);
    EXPECT_EQ(updated->value(1).toString(), QStringLiteral("l"));

    ui.shown.clear();
    editor.Delete();
    EXPECT_EQ(shownTexts(), texts({"Are you sure you want to remove this entry?", "Record deleted."}));
    EXPECT_EQ(custRows(), 0);
    EXPECT_EQ(editor.state, QStringLiteral("Alabama"));
}

TEST_F(Cities, QuotesInNamesWork)
{
    CityEditor editor(ctx);
    editor.fillStates();
    editor.stateChanged(QStringLiteral("Texas \"TX\""));
    editor.cityChanged(QStringLiteral("O'Donnell \"Big\" Spring"));
    editor.AddUpdate();
    EXPECT_EQ(editor.city, QStringLiteral("O'Donnell \"Big\" Spring"));
    EXPECT_TRUE(editor.states.contains(QStringLiteral("Texas \"TX\"")));
    EXPECT_EQ(editor.fpBin[0], QStringLiteral("600"));  // the numbers shown last were saved
    editor.Delete();
    EXPECT_EQ(custRows(), 0);
}

TEST_F(Cities, MJ8CitiesAreNeitherChangedNorDeleted)
{
    CityEditor editor(ctx);
    editor.fillStates();
    editor.cityChanged(QStringLiteral("Birmingham"));
    editor.AddUpdate();
    editor.Delete();
    EXPECT_EQ(shownTexts(), texts({"This city is an entry provided by ACCA in MJ8 Table 1 and cannot be modified.",
                                   "This city is an entry provided by ACCA in MJ8 Table 1 and cannot be deleted."}));
    for (const auto& s : ui.shown)
        EXPECT_EQ(s.icon, MsgIcon::None);
    EXPECT_EQ(custRows(), 0);
}

TEST_F(Cities, DeletingWhatIsNotTheUsers)
{
    CityEditor editor(ctx);
    editor.fillStates();
    ASSERT_EQ(editor.city, QStringLiteral("Anniston"));
    editor.Delete();
    EXPECT_EQ(shownTexts(), texts({"Are you sure you want to remove this entry?", "Record not found!"}));

    // Not in the weather query at all: not even the question.
    ui.shown.clear();
    editor.city = QStringLiteral("Nowhere");
    editor.Delete();
    EXPECT_TRUE(ui.shown.empty());

    // No to the question stops the add.
    editor.city = QStringLiteral("Nowhere");
    ui.answer(MsgAnswer::No);
    editor.AddUpdate();
    EXPECT_EQ(custRows(), 0);
}

// What would leave a city no one can choose is refused before the question, and changes
// nothing: a city without a state or a name, and the deletion of the city new jobs open on
// while no delivered row of its name would stay behind.
TEST_F(Cities, WhatWouldLeaveACityNoOneCanChooseIsRefused)
{
    const QString refusedName = QStringLiteral("Please enter the state and the name of the city.");
    const QString refusedDefault = QStringLiteral("Ashford, Westland is the weather city of new jobs. Please choose another city "
                                                  "in Customer Information and press Save as Default before deleting it.");
    struct Case {
        const char* name;
        const char* state;
        const char* city;
        bool add;
        const QString* refusal;
    };
    const Case cases[] = {
        {"a city without a name", "Westland", "", true, &refusedName},
        {"a city named by blanks", "Westland", "   ", true, &refusedName},
        {"a city without a state", "", "Ashford", true, &refusedName},
        {"the user's city that new jobs open on, written in another case", "WESTLAND", "ashford", false, &refusedDefault},
        {"the user's copy of a delivered city that new jobs open on", "Alabama", "Anniston", false, nullptr},
        {"a user's city that new jobs do not open on", "Westland", "Brookfield", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.DbWeatherCust.exec(QStringLiteral("DELETE FROM bindata_cust"));
        // The user's row of the case, and the city new jobs open on.
        const bool delivered = QLatin1String(c.state) == QLatin1String("Alabama");
        const QString own = QLatin1String(c.city) == QLatin1String("Brookfield") ? QStringLiteral("Brookfield")
                                                                                 : QStringLiteral("Ashford");
        ctx.DbWeatherCust.exec(QStringLiteral("INSERT INTO bindata_cust (State, City, Elevation) VALUES (?, ?, 2700)"),
                               {delivered ? QStringLiteral("Alabama") : QStringLiteral("Westland"),
                                delivered ? QStringLiteral("Anniston") : own});
        ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET BinState = ?, BinCity = ?"),
                            {delivered ? QStringLiteral("Alabama") : QStringLiteral("Westland"),
                             delivered ? QStringLiteral("Anniston") : QStringLiteral("Ashford")});
        CityEditor editor(ctx);
        editor.fillStates();
        editor.state = QString::fromLatin1(c.state);
        editor.city = QString::fromLatin1(c.city);
        ui.shown.clear();
        const int before = custRows();
        if (c.add)
            editor.AddUpdate();
        else
            editor.Delete();
        if (c.refusal) {
            EXPECT_EQ(shownTexts(), QStringList{*c.refusal});
            EXPECT_EQ(ui.shown.front().icon, MsgIcon::Exclamation);
            EXPECT_EQ(custRows(), before);
        } else {
            EXPECT_EQ(ui.lastText(), QStringLiteral("Record deleted."));
            EXPECT_EQ(custRows(), before - 1);
        }
    }
}

TEST_F(Cities, AUsersCopyOfADeliveredCityStaysBehindTheDeliveredRow)
{
    CityEditor editor(ctx);
    editor.fillStates();
    editor.fpBin[0] = QStringLiteral("9999");
    editor.AddUpdate();
    EXPECT_EQ(custRows(), 1);
    EXPECT_EQ(editor.fpBin[0], QStringLiteral("600"));
    const auto kept = FindWeatherCity(ctx, QStringLiteral("alabama"), QStringLiteral("ANNISTON"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value(QStringLiteral("Elevation")).toInt(), 600);
    EXPECT_EQ(editor.cities.count(QStringLiteral("Anniston")), 1);
    ui.shown.clear();
    editor.Delete();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Record deleted."));
    EXPECT_EQ(custRows(), 0);
}

// The delivered cities carry tenths and a job takes them as stored: the tab shows them and
// writes a city of one's own to one decimal. At 31.9 degrees north a city lies in the
// 28-degree band of the cooling tables (written as a whole 32 it would fall in the 36-degree
// band), and its 20.5 F heating dry bulb is the job's outdoor winter temperature (not 20 or 21).
TEST_F(Cities, TenthsAreShownAndWrittenAsAJobTakesThem)
{
    CityEditor editor(ctx);
    editor.fillStates();
    editor.stateChanged(QStringLiteral("Georgia"));
    editor.cityChanged(QStringLiteral("Atlanta"));
    EXPECT_EQ(QStringList(editor.fpBin.begin(), editor.fpBin.end()),
              texts({"1027", "33.6", "25.7", "91.4", "73.9", "29", "35", "42"}));

    editor.stateChanged(QStringLiteral("Zland"));
    editor.cityChanged(QStringLiteral("Tenthtown"));
    // A second decimal, had one come in, is rounded half up to the first: 90.25 to 90.3.
    editor.fpBin = {QStringLiteral("100.4"), QStringLiteral("31.9"), QStringLiteral("20.5"), QStringLiteral("90.25"),
                    QStringLiteral("70"),    QStringLiteral("-10.5"), QStringLiteral("-3"),  QStringLiteral("4")};
    editor.range = 1;
    editor.AddUpdate();
    EXPECT_EQ(QStringList(editor.fpBin.begin(), editor.fpBin.end()),
              texts({"100.4", "31.9", "20.5", "90.3", "70", "-10.5", "-3", "4"}));
    const auto row = ctx.DbWeatherCust.firstRecord(QStringLiteral("SELECT Latitude, winter, grains55 FROM bindata_cust"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(0).toDouble(), 31.9);
    EXPECT_EQ(row->value(1).toDouble(), 20.5);
    EXPECT_EQ(row->value(2).toDouble(), -10.5);

    ombrelta::editors::job::CustomerEditor customer(ctx);
    customer.cmbbindata_Click(1, QStringLiteral("Zland"));
    customer.cmbbindata_Click(0, QStringLiteral("Tenthtown"));
    EXPECT_EQ(customer.values().cD1[0], QStringLiteral("20.5"));
    EXPECT_EQ(customer.values().cD1[1], QStringLiteral("90.3"));
    EXPECT_EQ(ctx.Customer.outdoorWinter, 20.5);
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata"));
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, BinCity, BinState) VALUES (?, 'Tenthtown', 'Zland')"),
                        {ombrelta::store::workingJob()});
    EXPECT_EQ(ombrelta::calc::elements::GetLatitudeBand(ctx), 28);
}

namespace {

// A city of one's own that jobs may use: the open job, a saved job, or none of them.
struct CityInUse : Cities {
    void SetUp() override
    {
        Cities::SetUp();
        ctx.DbWeatherCust.exec(QStringLiteral(
            "INSERT INTO bindata_cust (State, City, Elevation, Latitude, winter, summer, cwetbulb, grains55, grains50, "
            "grains45, \"Range\") VALUES ('Zland', 'Mytown', 500, 33.4, 20, 95, 75, 30, 37, 44, 'h')"));
    }
    void job(const char* job, const char* number, const char* name, const char* state, const char* city)
    {
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, tempjob, Name, BinState, BinCity) VALUES (?, ?, ?, ?, ?)"),
                            {QString::fromLatin1(job), QString::fromLatin1(number), QString::fromLatin1(name),
                             QString::fromLatin1(state), QString::fromLatin1(city)});
    }
    // What a job keeps of its city: elevation, latitude, range, grains 45, 50, 55.
    QStringList kept(const char* job) const
    {
        const auto row = ctx.DbLoadData.firstRecord(
            QStringLiteral("SELECT BinElevation, BinLatitude, BinRange, BinGrains45, BinGrains50, BinGrains55 FROM Custdata "
                           "WHERE job = ?"),
            {QString::fromLatin1(job)});
        QStringList out;
        for (int i = 0; row && i < 6; ++i)
            out << (row->value(i).isNull() ? QStringLiteral("-") : row->value(i).toString());
        return out;
    }
};

}  // namespace

// Deleting a city of one's own that a job uses (the open one, or one saved only) names the
// jobs in the question, each once; No keeps the city, Yes deletes it and each of those jobs keeps the
// city's figures in its customer row, while a job of another city keeps nothing. A city no
// job uses, or a user's copy of a delivered city (the delivered row stays for the jobs), is
// asked about as before.
TEST_F(CityInUse, DeletingACityAJobUsesNamesTheJobsAndTheyKeepItsFigures)
{
    const QStringList figures = texts({"500", "33.4", "h", "44", "37", "30"});
    const QStringList none = texts({"-", "-", "-", "-", "-", "-"});
    struct Case {
        const char* what;
        std::function<void()> jobs;
        QStringList named;  // lines the question names, none for the plain question
        const char* keeper;  // the job of the city, none
        const char* other;   // a job of another city
    };
    const Case cases[] = {
        {"the open job",
         [&] {
             job("working", "J100", "Smith", "Zland", "Mytown");
             job("J7", "J7", "Lee", "Georgia", "Atlanta");
         },
         texts({"  - the job open now, J100 (Smith)"}), "working", "J7"},
        {"a saved job only",
         [&] {
             job("working", "J7", "Lee", "Georgia", "Atlanta");
             job("J200", "J200", "Jones", "zland", "MYTOWN");
         },
         texts({"  - job J200 (Jones)"}), "J200", "working"},
        // The open job saved before: one job, named once, as the open one.
        {"the open job, its saved copy and another saved job",
         [&] {
             job("working", "J100", "Smith", "Zland", "Mytown");
             job("J100", "J100", "Smith", "Zland", "Mytown");
             job("J300", "J300", "Ng", "Zland", "Mytown");
             job("J7", "J7", "Lee", "Georgia", "Atlanta");
         },
         texts({"  - the job open now, J100 (Smith)", "  - job J300 (Ng)"}), "J100", "J7"},
        // The open job given another city since its save: its saved copy still uses this one.
        {"the saved copy of the open job only",
         [&] {
             job("working", "J100", "Smith", "Georgia", "Atlanta");
             job("J100", "J100", "Smith", "Zland", "Mytown");
         },
         texts({"  - job J100 (Smith)"}), "J100", "working"},
        {"no job", [&] { job("working", "J7", "Lee", "Georgia", "Atlanta"); }, {}, nullptr, "working"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata"));
        c.jobs();
        CityEditor editor(ctx);
        editor.fillStates(QStringLiteral("Zland"));
        ASSERT_EQ(editor.city, QStringLiteral("Mytown"));

        ui.shown.clear();
        ui.answer(MsgAnswer::No);
        editor.Delete();
        ASSERT_EQ(ui.shown.size(), 1u);
        const QString question = ui.shown.front().text;
        EXPECT_EQ(ui.shown.front().icon, MsgIcon::Question);
        EXPECT_TRUE(question.endsWith(QStringLiteral("Are you sure you want to remove this entry?")));
        if (c.named.isEmpty()) {
            EXPECT_EQ(question, QStringLiteral("Are you sure you want to remove this entry?"));
        } else {
            EXPECT_TRUE(question.startsWith(QStringLiteral("Mytown, Zland is the weather city of:\n") + c.named.join(QLatin1Char('\n'))
                                            + QStringLiteral("\n\n")))
                << question.toStdString();
            EXPECT_FALSE(question.contains(QStringLiteral("Lee")));
            EXPECT_TRUE(question.contains(c.named.size() == 1 ? QStringLiteral("\n\nThis job keeps its figures")
                                                              : QStringLiteral("\n\nThese jobs keep its figures")))
                << question.toStdString();
        }
        EXPECT_EQ(custRows(), 1);
        if (c.keeper)
            EXPECT_EQ(kept(c.keeper), none);

        ui.shown.clear();
        editor.Delete();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Record deleted."));
        EXPECT_EQ(custRows(), 0);
        EXPECT_FALSE(editor.states.contains(QStringLiteral("Zland")));
        if (c.keeper)
            EXPECT_EQ(kept(c.keeper), figures);
        EXPECT_EQ(kept(c.other), none);

        // The city again, for the next case.
        ctx.DbWeatherCust.exec(QStringLiteral(
            "INSERT INTO bindata_cust (State, City, Elevation, Latitude, winter, summer, cwetbulb, grains55, grains50, "
            "grains45, \"Range\") VALUES ('Zland', 'Mytown', 500, 33.4, 20, 95, 75, 30, 37, 44, 'h')"));
    }

    // A user's row behind a delivered city of the same name: the jobs keep the delivered row.
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata"));
    job("working", "J1", "Ames", "Alabama", "Anniston");
    CityEditor editor(ctx);
    editor.fillStates();
    editor.fpBin[0] = QStringLiteral("9999");
    editor.AddUpdate();
    ui.shown.clear();
    editor.Delete();
    EXPECT_EQ(shownTexts(), texts({"Are you sure you want to remove this entry?", "Record deleted."}));
    EXPECT_EQ(kept("working"), none);
}

// A city's numbers are judged as they are entered: a latitude beyond the poles, a heating dry
// bulb warmer than the cooling one and a wet bulb above its dry bulb are refused, the message
// naming the boxes as the tab captions them, and the box keeps the number it held, which a
// save then writes; the bounds themselves are taken. Anniston shows 33.6, 20, 95 and 76.
TEST_F(Cities, ANumberACityCannotHaveIsRefusedAtEntry)
{
    struct Case {
        int box;
        const char* typed;
        const char* told;  // the refusal; none when the number is taken
    };
    const Case cases[] = {
        // The solar tables are those of northern latitudes: a southern one would print "-34° N".
        {1, "95", "Latitude (degrees north) must lie from 0 to 90 degrees north: 95 is no latitude north of the equator."},
        {1, "-90.1", "Latitude (degrees north) must lie from 0 to 90 degrees north: -90.1 is no latitude north of the equator."},
        {1, "-34", "Latitude (degrees north) must lie from 0 to 90 degrees north: -34 is no latitude north of the equator."},
        {1, "90", nullptr},
        {1, "0", nullptr},
        {2, "96", "Heating 99% Dry Bulb (96) cannot be warmer than Cooling 1% Dry Bulb (95): the heating design temperature is "
                  "the colder one."},
        {2, "95", nullptr},
        {3, "19.5", "Heating 99% Dry Bulb (20) cannot be warmer than Cooling 1% Dry Bulb (19.5): the heating design temperature "
                    "is the colder one."},
        {3, "75", "Coincident Wet Bulb (76) cannot be above Cooling 1% Dry Bulb (75): the wet bulb is never warmer than the dry "
                  "bulb."},
        {3, "76", nullptr},
        {4, "95.1", "Coincident Wet Bulb (95.1) cannot be above Cooling 1% Dry Bulb (95): the wet bulb is never warmer than the "
                    "dry bulb."},
        {4, "95", nullptr},
        // An elevation lies within the bands of the altitude correction (-1000 ft up to 20000 ft),
        // below sea level included; beyond them every infiltration load would be 0.
        {0, "-100", nullptr},
        {0, "-1000", nullptr},
        {0, "19999", nullptr},
        {0, "25000", "Elevation (feet) must lie from -1000 to below 20000 feet, the elevations the altitude correction is "
                     "given for: 25000 is outside them."},
        {0, "20000", "Elevation (feet) must lie from -1000 to below 20000 feet, the elevations the altitude correction is "
                     "given for: 20000 is outside them."},
        {0, "-1001", "Elevation (feet) must lie from -1000 to below 20000 feet, the elevations the altitude correction is "
                     "given for: -1001 is outside them."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
        CityEditor editor(ctx);
        editor.fillStates();
        ASSERT_EQ(editor.city, QStringLiteral("Anniston"));
        const auto before = editor.fpBin;
        ui.shown.clear();
        const bool taken = editor.fpBin_Change(c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(taken, c.told == nullptr);
        if (c.told) {
            EXPECT_EQ(shownTexts(), texts({c.told}));
            EXPECT_EQ(ui.shown.front().icon, MsgIcon::Exclamation);
            EXPECT_EQ(editor.fpBin, before);
        } else {
            EXPECT_TRUE(ui.shown.empty());
            EXPECT_EQ(editor.fpBin[static_cast<std::size_t>(c.box)], QString::fromLatin1(c.typed));
        }
        // Saved as a city of one's own: the number taken, or the one the box kept.
        editor.city = QStringLiteral("Newtown");
        editor.AddUpdate();
        const char* columns[] = {"Elevation", "Latitude", "winter", "summer", "cwetbulb"};
        EXPECT_EQ(ctx.DbWeatherCust
                      .scalar(QStringLiteral("SELECT %1 FROM bindata_cust WHERE City = 'Newtown'").arg(QString::fromLatin1(columns[c.box])))
                      .toDouble(),
                  (c.told ? before[static_cast<std::size_t>(c.box)] : QString::fromLatin1(c.typed)).toDouble());
        ctx.DbWeatherCust.exec(QStringLiteral("DELETE FROM bindata_cust"));
    }

    // With the cooling dry bulb empty, neither temperature is judged against it.
    CityEditor editor(ctx);
    editor.fillStates();
    editor.fpBin[3].clear();
    ui.shown.clear();
    EXPECT_TRUE(editor.fpBin_Change(2, QStringLiteral("100")));
    EXPECT_TRUE(editor.fpBin_Change(4, QStringLiteral("100")));
    EXPECT_TRUE(ui.shown.empty());
}

// Add/Update judges every box as entering it does, also figures set without an entry (a
// city of one's own written before these judges, shown as it stands): the refusal is told
// before anything is asked, and nothing is written.
TEST_F(Cities, AddUpdateRefusesWhatAnEntryWouldRefuse)
{
    struct Case {
        int box;
        const char* held;
        const char* told;
    };
    const Case cases[] = {
        {0, "25000", "Elevation (feet) must lie from -1000 to below 20000 feet, the elevations the altitude correction is given "
                     "for: 25000 is outside them."},
        {1, "-34", "Latitude (degrees north) must lie from 0 to 90 degrees north: -34 is no latitude north of the equator."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        CityEditor editor(ctx);
        editor.fillStates();
        editor.stateChanged(QStringLiteral("Idaho"));
        editor.cityChanged(QStringLiteral("Hightown"));
        editor.fpBin = {QStringLiteral("2180"), QStringLiteral("47.7"), QStringLiteral("1"),  QStringLiteral("92"),
                        QStringLiteral("63"),   QStringLiteral("-10"),  QStringLiteral("-3"), QStringLiteral("4")};
        editor.fpBin[static_cast<std::size_t>(c.box)] = QString::fromLatin1(c.held);
        ui.shown.clear();
        editor.AddUpdate();
        EXPECT_EQ(shownTexts(), texts({c.told}));
        EXPECT_EQ(custRows(), 0);
    }
}

namespace {

// The jobs of CityInUse with a system, a room and a wall each, their loads as computed.
struct CityLoads : CityInUse {
    void items(const char* job)
    {
        for (const auto& [node, parent, tag] : {std::tuple{1, 0, "system"}, std::tuple{2, 1, "room"}, std::tuple{3, 2, "wall"}})
            ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, reCalculate) VALUES (?, ?, ?, ?, 0)"),
                                {QString::fromLatin1(job), node, parent, QString::fromLatin1(tag)});
    }
    // The job's items flagged for recalculation.
    int flagged(const char* job) const
    {
        return ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = ? AND reCalculate = 1"), {QString::fromLatin1(job)})
            .toInt();
    }
    void clearFlags() { ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate = 0")); }
};

}  // namespace

// A change to a city's figures changes the loads of every job that takes them: the open job's
// and each saved one's items are all flagged for their next recalculation, whichever figure
// changed; a job of another city is not, nor is any job when Add/Update writes the city as it
// was.
TEST_F(CityLoads, AChangeToACitysFiguresFlagsEveryLoadOfTheJobsOfIt)
{
    job("working", "J100", "Smith", "Zland", "Mytown");
    job("J100", "J100", "Smith", "Zland", "Mytown");
    job("J200", "J200", "Jones", "zland", "MYTOWN");
    job("J7", "J7", "Lee", "Georgia", "Atlanta");
    for (const char* j : {"working", "J100", "J200", "J7"})
        items(j);
    struct Case {
        const char* what;
        int box;  // -1: the daily range
        const char* typed;
    };
    const Case cases[] = {{"nothing", 0, "500"},         {"elevation", 0, "5000"},     {"latitude", 1, "45"},
                          {"heating dry bulb", 2, "10"}, {"cooling dry bulb", 3, "99"}, {"wet bulb", 4, "70"},
                          {"grains at 55 %", 5, "20"},   {"grains at 50 %", 6, "27"},   {"grains at 45 %", 7, "34"},
                          {"daily range", -1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CityEditor editor(ctx);
        editor.fillStates(QStringLiteral("Zland"));
        ASSERT_EQ(editor.city, QStringLiteral("Mytown"));
        const bool changes = c.box >= 0 ? editor.fpBin[static_cast<std::size_t>(c.box)] != QString::fromLatin1(c.typed) : true;
        if (c.box >= 0)
            ASSERT_TRUE(editor.fpBin_Change(c.box, QString::fromLatin1(c.typed)));
        else
            editor.range = editor.range == 1 ? 2 : 1;
        editor.AddUpdate();
        for (const char* j : {"working", "J100", "J200"})
            EXPECT_EQ(flagged(j), changes ? 3 : 0) << j;
        EXPECT_EQ(flagged("J7"), 0);
        clearFlags();
    }
}

// A city of one's own that jobs use, deleted after its question and then added again under the
// same name with other figures: each job goes on with the deleted city's figures, in its loads,
// its report and Customer Information (which says why), and is not flagged by changes to the
// new city, until a city is chosen for it in Customer Information; then it takes that city's
// figures and its loads are worked out again. Deleting the new city names none of them.
TEST_F(CityLoads, AJobKeepsADeletedCitysFiguresWhenACityOfTheSameNameIsAdded)
{
    job("working", "J100", "Smith", "Zland", "Mytown");
    job("J200", "J200", "Jones", "Zland", "Mytown");
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Custdata SET winteroutdoor = '20', summeroutdoor = '95', idesignwin = 70, "
                                       "idesignsum = 75, humidity = '50%'"));
    items("working");
    items("J200");
    const QStringList deleted = texts({"500", "33.4", "h", "44", "37", "30"});
    const auto figuresOf = [&](const char* j) {
        const auto row = ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM Custdata WHERE job = ?"), {QString::fromLatin1(j)});
        const auto figures = ombrelta::store::CityOfJob(ctx, row).figures;
        return figures ? QStringList{figures->elevation.toString(), figures->latitude.toString(), figures->range}
                       : QStringList();
    };

    CityEditor editor(ctx);
    editor.fillStates(QStringLiteral("Zland"));
    editor.Delete();
    ASSERT_EQ(ui.lastText(), QStringLiteral("Record deleted."));
    editor.stateChanged(QStringLiteral("Zland"));
    editor.cityChanged(QStringLiteral("Mytown"));
    // Its temperatures are the job's, so that only the figures differ.
    editor.fpBin = {QStringLiteral("5000"), QStringLiteral("45"), QStringLiteral("20"), QStringLiteral("95"),
                    QStringLiteral("65"),   QStringLiteral("10"), QStringLiteral("17"), QStringLiteral("24")};
    editor.range = 2;
    editor.AddUpdate();
    ASSERT_EQ(ui.lastText(), QStringLiteral("Record added/updated."));
    clearFlags();

    for (const char* j : {"working", "J200"}) {
        EXPECT_EQ(kept(j), deleted) << j;
        EXPECT_EQ(figuresOf(j), texts({"500", "33.4", "h"})) << j;
    }
    EXPECT_EQ(ombrelta::calc::elements::GetElevation(ctx), 500);

    // A change to the new city flags none of them.
    editor.fpBin_Change(1, QStringLiteral("46"));
    editor.AddUpdate();
    EXPECT_EQ(flagged("working") + flagged("J200"), 0);

    // Customer Information shows the kept figures and says why; a save keeps them.
    ombrelta::editors::job::CustomerEditor customer(ctx);
    customer.Form_Load();
    customer.LoadNode(QString());
    clearFlags();  // a new job's window flags the job it starts
    EXPECT_EQ(customer.values().city, QStringLiteral("Mytown"));
    EXPECT_EQ(customer.values().lblBinData[0], QStringLiteral("500 ft"));
    EXPECT_EQ(customer.values().lblBinData[2], QStringLiteral("High"));
    EXPECT_TRUE(customer.values().cityGone.startsWith(QStringLiteral("Mytown, Zland was deleted from the list of weather cities")))
        << customer.values().cityGone.toStdString();
    customer.txtcust_Change(0, QStringLiteral("Smith & Sons"));
    customer.SaveNode();
    EXPECT_EQ(kept("working"), deleted);
    EXPECT_EQ(figuresOf("working"), texts({"500", "33.4", "h"}));
    EXPECT_EQ(flagged("working"), 0);

    // Deleting the new city asks the plain question: no job uses it.
    ui.shown.clear();
    ui.answer(MsgAnswer::No);
    editor.fillStates(QStringLiteral("Zland"));
    editor.Delete();
    EXPECT_EQ(shownTexts(), texts({"Are you sure you want to remove this entry?"}));

    // The city chosen again: the job takes its figures, and its loads are worked out again.
    customer.cmbbindata_Click(0, QStringLiteral("Mytown"));
    EXPECT_EQ(customer.values().lblBinData[0], QStringLiteral("5000 ft"));
    EXPECT_TRUE(customer.values().cityGone.isEmpty());
    EXPECT_EQ(flagged("working"), 0);
    customer.SaveNode();
    EXPECT_EQ(figuresOf("working"), texts({"5000", "46", "l"}));
    EXPECT_EQ(kept("working"), texts({"5000", "46", "l", "24", "17", "10"}));
    EXPECT_EQ(flagged("working"), 3);
    EXPECT_EQ(figuresOf("J200"), texts({"500", "33.4", "h"}));

    // The new city deleted in turn: the question names the job that took it, which keeps its
    // figures, and none of the job that keeps those of the city deleted first.
    ui.shown.clear();
    editor.fillStates(QStringLiteral("Zland"));
    editor.Delete();
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_TRUE(ui.shown.front().text.contains(QStringLiteral("  - the job open now")));
    EXPECT_FALSE(ui.shown.front().text.contains(QStringLiteral("J200")));
    EXPECT_EQ(figuresOf("working"), texts({"5000", "46", "l"}));
    EXPECT_EQ(figuresOf("J200"), texts({"500", "33.4", "h"}));
    EXPECT_EQ(kept("J200"), deleted);
}

// Customer Information, open on a job whose city is deleted and added again meanwhile, shows
// what the job keeps once told the cities changed; a city it refuses (a winter warmer than the
// rooms) leaves the job keeping them.
TEST_F(CityLoads, CustomerInformationFollowsADeletionMadeWhileItIsOpen)
{
    job("working", "J100", "Smith", "Zland", "Mytown");
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Custdata SET winteroutdoor = '20', summeroutdoor = '95', idesignwin = 70, "
                                       "idesignsum = 75, humidity = '50%'"));
    ombrelta::editors::job::CustomerEditor customer(ctx);
    customer.Form_Load();
    customer.LoadNode(QString());
    ASSERT_EQ(customer.values().lblBinData[0], QStringLiteral("500 ft"));

    CityEditor editor(ctx);
    int told = 0;
    editor.citiesChanged = [&] {
        ++told;
        customer.WeatherCitiesChanged();
    };
    editor.fillStates(QStringLiteral("Zland"));
    editor.Delete();
    EXPECT_EQ(told, 1);
    editor.stateChanged(QStringLiteral("Zland"));
    editor.cityChanged(QStringLiteral("Mytown"));
    editor.fpBin[0] = QStringLiteral("5000");
    editor.AddUpdate();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(customer.values().lblBinData[0], QStringLiteral("500 ft"));
    EXPECT_TRUE(customer.values().cityGone.startsWith(QStringLiteral("Mytown, Zland was deleted")));

    // A city whose winter is warmer than the rooms is refused: the job still keeps its figures.
    ctx.DbWeatherCust.exec(QStringLiteral("INSERT INTO bindata_cust (State, City, Elevation, Latitude, winter, summer, \"Range\") "
                                          "VALUES ('Zland', 'Hotplace', 100, 10, 80, 99, 'l')"));
    customer.cmbbindata_Click(0, QStringLiteral("Hotplace"));
    EXPECT_EQ(customer.values().city, QStringLiteral("Mytown"));
    customer.SaveNode();
    EXPECT_EQ(kept("working"), texts({"500", "33.4", "h", "44", "37", "30"}));
    const auto row = ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM Custdata WHERE job = 'working'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(ombrelta::store::CityOfJob(ctx, row).figures->elevation.toInt(), 500);
}
