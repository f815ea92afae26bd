#include "setup/SetupFixture.h"

#include "setup/WeatherCities.h"

#include "calc/elements/DesignConditions.h"
#include "editors/job/CustomerEditor.h"
#include "store/Schema.h"

#include <QSet>

#include <functional>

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
// jobs in the question; No keeps the city, Yes deletes it and each of those jobs keeps the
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
