#include "editors/EditorFixture.h"

#include <algorithm>
#include <functional>

#include "editors/job/CustomerEditor.h"
#include "editors/job/IniFile.h"
#include "job/Jobs.h"
#include "job/RecalcFlags.h"
#include "job/SupplyAir.h"
#include "store/Databases.h"

namespace editors = ombrelta::editors;
namespace store = ombrelta::store;
using editors::job::CustomerEditor;

namespace {

// The delivered weather cities, the fixture's defaults row completed with Chicago's design
// values, and a user city of each kind of daily range.
struct CustomerFixture : ombrelta::testing::EditorFixture {
    std::unique_ptr<CustomerEditor> editor;

    void SetUp() override
    {
        EditorFixture::SetUp();
        ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET BinState = 'Illinois', BinCity = 'Chicago', BinWinter = '-1', "
                                           "BinSummer = '89', idesignwin = 70, idesignsum = 75, humidity = '50%'"));
        for (const auto& [city, range] : {std::pair{"Mtown", "m"}, std::pair{"Xtown", "X"}})
            ctx.DbWeatherCust.exec(QStringLiteral("INSERT INTO bindata_cust (State, City, Elevation, Latitude, winter, summer, "
                                                  "\"Range\") VALUES ('Zland', ?, 100, 30, 10, 90, ?)"),
                                   {QString::fromLatin1(city), QString::fromLatin1(range)});
        store::RebuildBindata(ctx);
        editor = std::make_unique<CustomerEditor>(ctx);
        editor->Form_Load();
    }
    const CustomerEditor::Values& v() const { return editor->values(); }
    void clearFlags() { ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate = 0")); }
    bool systemFlagged() { return value(QStringLiteral("n1"), QStringLiteral("reCalculate")).toBool(); }
    QVariant customer(const QString& column)
    {
        return ctx.DbLoadData.scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Custdata WHERE job = 'working'"));
    }
};

TEST_F(CustomerFixture, NewJobTakesTheDefaultsAndPublishesThem)
{
    EXPECT_EQ(v().state, QStringLiteral("Illinois"));
    EXPECT_EQ(v().city, QStringLiteral("Chicago"));
    EXPECT_TRUE(v().cities.contains(QStringLiteral("Peoria")));
    EXPECT_EQ(v().cD1, (std::array<QString, 4>{QStringLiteral("-1"), QStringLiteral("89"), QStringLiteral("70"), QStringLiteral("75")}));
    EXPECT_EQ(v().lblBinData[0], QStringLiteral("659 ft"));
    EXPECT_EQ(v().lblBinData[1], QStringLiteral("42\u00B0 N"));
    EXPECT_EQ(v().lblBinData[2], QStringLiteral("Medium"));
    EXPECT_EQ(ctx.Customer.outdoorWinter, -1);
    EXPECT_EQ(ctx.Customer.indoorSummer, 75);
    EXPECT_EQ(ctx.Customer.humidityClass, QStringLiteral("50%"));
    EXPECT_FALSE(v().fpddate.isEmpty());

    // Every change reaches the calculations at once, saved or not.
    editor->cD1_Change(3, QStringLiteral("72.5"));
    editor->cmbRH_Click(QStringLiteral("55%"));
    editor->txtcust_Change(CustomerEditor::kJobNumber, QStringLiteral("J-100"));
    editor->optMeasure_Click(1);
    EXPECT_EQ(ctx.Customer.indoorSummer, 72.5);
    EXPECT_EQ(ctx.Customer.humidityClass, QStringLiteral("55%"));
    EXPECT_EQ(ctx.Customer.jobNumber, QStringLiteral("J-100"));
    EXPECT_EQ(ctx.Customer.unit, store::MeasureUnit::Inches);
}

TEST_F(CustomerFixture, ChoosingACityTakesItsTableValues)
{
    editor->cmbbindata_Click(1, QStringLiteral("Zland"));
    EXPECT_EQ(v().cities, (QStringList{QStringLiteral("Mtown"), QStringLiteral("Xtown")}));
    EXPECT_EQ(v().city, QStringLiteral("Mtown"));
    EXPECT_EQ(v().lblBinData[2], QStringLiteral("Medium"));  // lower-case "m"
    editor->cmbbindata_Click(1, QStringLiteral("Illinois"));
    editor->cmbbindata_Click(0, QStringLiteral("Peoria"));
    EXPECT_EQ(v().cD1[0], QStringLiteral("2.3"));
    EXPECT_EQ(v().cD1[1], QStringLiteral("90.1"));
    EXPECT_EQ(v().cD1[2], QStringLiteral("70"));  // indoor values stay
    EXPECT_EQ(v().lblBinData[0], QStringLiteral("653 ft"));
    editor->cmbbindata_Click(1, QStringLiteral("Zland"));
    editor->cmbbindata_Click(0, QStringLiteral("Xtown"));
    EXPECT_EQ(v().lblBinData[2], QStringLiteral("Medium"));  // "X" keeps the previous text
    EXPECT_EQ(v().lblBinData[0], QStringLiteral("100 ft"));
}

TEST_F(CustomerFixture, SaveFlagsTheSystemsOnlyWhenTheDesignChanged)
{
    clearFlags();
    // The first save brings the weather city, which the loads worked out before it lacked.
    editor->SaveNode();
    EXPECT_TRUE(systemFlagged());
    EXPECT_EQ(customer(QStringLiteral("BinCity")).toString(), QStringLiteral("Chicago"));
    EXPECT_EQ(customer(QStringLiteral("idesignwin")).toDouble(), 70);

    const std::function<void()> edits[] = {
        [&] {
            editor->txtcust_Change(0, QStringLiteral("Acme"));
            editor->txtcust_Change(CustomerEditor::kJobNumber, QStringLiteral("J1"));
            editor->optMeasure_Click(1);
        },
        [&] {
            // Another city of the state, the temperatures typed back to the old ones.
            editor->cmbbindata_Click(0, QStringLiteral("Peoria"));
            editor->cD1_Change(0, QStringLiteral("-1"));
            editor->cD1_Change(1, QStringLiteral("89"));
        },
        [&] { editor->cmbRH_Click(QStringLiteral("45%")); },
    };
    const bool flagged[] = {false, true, true};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        edits[i]();
        clearFlags();
        editor->SaveNode();
        EXPECT_EQ(systemFlagged(), flagged[i]);
    }
    EXPECT_EQ(customer(QStringLiteral("Name")).toString(), QStringLiteral("Acme"));
    EXPECT_EQ(customer(QStringLiteral("tempjob")).toString(), QStringLiteral("J1"));
    EXPECT_EQ(customer(QStringLiteral("FtOrIn")).toInt(), 1);
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Custdata WHERE job = 'working'")).toInt(), 1);
}

TEST_F(CustomerFixture, ATemperatureChangeFlagsEverySystemAtOnce)
{
    clearFlags();
    editor->cD1_Change(2, QStringLiteral("68"));
    EXPECT_TRUE(systemFlagged());
}

// A building is heated to its indoor temperature because it is colder outdoors, and cooled to
// it because it is warmer: a typed temperature that puts a season's pair the wrong way round is
// refused with one message naming both, and the box, the loads and the flags keep what they
// had. Equal temperatures are taken (no heating, or no cooling, by their difference).
TEST_F(CustomerFixture, ATemperatureThatTurnsItsSeasonTheWrongWayRoundIsRefused)
{
    const struct {
        int box;
        const char* typed;
        const char* refused;  // nullptr: taken
    } cases[] = {
        {2, "20", "The indoor winter design temperature (20) is below the outdoor winter design temperature (25.7): "
                  "a building is heated to its indoor temperature because it is colder outdoors."},
        {0, "80", "The indoor winter design temperature (70) is below the outdoor winter design temperature (80): "
                  "a building is heated to its indoor temperature because it is colder outdoors."},
        {3, "95", "The indoor summer design temperature (95) is above the outdoor summer design temperature (91.4): "
                  "a building is cooled to its indoor temperature because it is warmer outdoors."},
        {1, "74", "The indoor summer design temperature (75) is above the outdoor summer design temperature (74): "
                  "a building is cooled to its indoor temperature because it is warmer outdoors."},
        {2, "25.7", nullptr},
        {0, "70", nullptr},
        {3, "91.4", nullptr},
        {1, "75", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
        for (const auto& [box, text] : {std::pair{0, "25.7"}, {1, "91.4"}, {2, "70"}, {3, "75"}})
            editor->cD1_Change(box, QString::fromLatin1(text));
        const std::array<QString, 4> before = v().cD1;
        clearFlags();
        ui.shown.clear();
        editor->cD1_Change(c.box, QString::fromLatin1(c.typed));
        const double published[] = {ctx.Customer.outdoorWinter, ctx.Customer.outdoorSummer, ctx.Customer.indoorWinter,
                                    ctx.Customer.indoorSummer};
        if (!c.refused) {
            EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
            EXPECT_EQ(v().cD1[static_cast<std::size_t>(c.box)], QString::fromLatin1(c.typed));
            continue;
        }
        ASSERT_EQ(ui.shown.size(), 1U);
        EXPECT_EQ(ui.lastText(), QString::fromLatin1(c.refused));
        EXPECT_EQ(v().cD1, before);
        EXPECT_EQ(published[c.box], before[static_cast<std::size_t>(c.box)].toDouble());
        EXPECT_FALSE(systemFlagged());
    }
}

// A job stored with its winter temperatures the wrong way round takes no entry that leaves them
// so; one that puts them in order is taken.
TEST_F(CustomerFixture, AJobStoredWithItsWinterTheWrongWayRoundTakesOnlyAnEntryThatMendsIt)
{
    editor->SaveNode();
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Custdata SET winteroutdoor = '25.7', idesignwin = 20 WHERE job = 'working'"));
    editor->LoadNode(QStringLiteral("custinfo"));
    EXPECT_EQ(ctx.Customer.indoorWinter, 20);
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
    editor->cD1_Change(2, QStringLiteral("22"));
    ASSERT_EQ(ui.shown.size(), 1U);
    EXPECT_EQ(ui.lastText(), QStringLiteral("The indoor winter design temperature (22) is below the outdoor winter design "
                                            "temperature (25.7): a building is heated to its indoor temperature because it is "
                                            "colder outdoors."));
    EXPECT_EQ(v().cD1[2], QStringLiteral("20"));
    editor->cD1_Change(2, QStringLiteral("70"));
    EXPECT_EQ(ui.shown.size(), 1U);
    EXPECT_EQ(ctx.Customer.indoorWinter, 70);
}

// A job begun without defaults has no indoor temperatures yet: a city or an outdoor temperature
// is taken whatever it is, there being no pair to judge.
TEST_F(CustomerFixture, NoPairIsJudgedWhileItsIndoorTemperatureIsEmpty)
{
    ctx.DbSettings.exec(QStringLiteral("DELETE FROM defaults"));
    CustomerEditor fresh(ctx);
    fresh.Form_Load();
    ASSERT_TRUE(fresh.values().cD1[2].isEmpty());
    ASSERT_TRUE(fresh.values().cD1[3].isEmpty());
    fresh.cmbbindata_Click(1, QStringLiteral("Zland"));
    EXPECT_EQ(fresh.values().city, QStringLiteral("Mtown"));
    fresh.cD1_Change(0, QStringLiteral("40"));
    fresh.cD1_Change(1, QStringLiteral("60"));
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
    EXPECT_EQ(fresh.values().cD1[0], QStringLiteral("40"));
    EXPECT_EQ(fresh.values().cD1[1], QStringLiteral("60"));
    // Nor is a summer below freezing, which an empty indoor box read as 0 would turn the wrong
    // way round.
    fresh.cD1_Change(1, QStringLiteral("-5"));
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
    EXPECT_EQ(fresh.values().cD1[1], QStringLiteral("-5"));
}

// A city is the climate: one whose summer is cooler than the rooms is taken, and its
// temperatures stay open to change; one whose winter is warmer than the rooms leaves nothing to
// heat against and is refused, the state, the city and the temperatures kept.
TEST_F(CustomerFixture, ACityIsRefusedOnlyForAWinterWarmerThanTheRooms)
{
    ctx.DbWeatherCust.exec(QStringLiteral("INSERT INTO bindata_cust (State, City, Elevation, Latitude, winter, summer, \"Range\") "
                                          "VALUES ('Yland', 'Coolport', 10, 41, 30, 65.1, 'L'), ('Yland', 'Warmport', 10, 20, 72, 95, 'L')"));
    store::RebuildBindata(ctx);
    editor->cmbbindata_Click(1, QStringLiteral("Yland"));
    EXPECT_EQ(v().city, QStringLiteral("Coolport"));
    EXPECT_EQ(v().cD1[1], QStringLiteral("65.1"));
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
    // Already cooler outdoors than in: the summer temperatures may still change.
    editor->cD1_Change(3, QStringLiteral("76"));
    editor->cD1_Change(1, QStringLiteral("66"));
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
    EXPECT_EQ(ctx.Customer.indoorSummer, 76);

    const CustomerEditor::Values before = v();
    clearFlags();
    editor->cmbbindata_Click(0, QStringLiteral("Warmport"));
    ASSERT_EQ(ui.shown.size(), 1U);
    EXPECT_EQ(ui.lastText(), QStringLiteral("The indoor winter design temperature (70) is below the outdoor winter design "
                                            "temperature (72): a building is heated to its indoor temperature because it is "
                                            "colder outdoors."));
    EXPECT_EQ(v().city, QStringLiteral("Coolport"));
    EXPECT_EQ(v().cD1, before.cD1);
    EXPECT_EQ(v().lblBinData, before.lblBinData);
    EXPECT_EQ(ctx.Customer.outdoorWinter, 30);
    EXPECT_FALSE(systemFlagged());
    editor->cmbbindata_Click(1, QStringLiteral("Illinois"));
    EXPECT_EQ(v().state, QStringLiteral("Illinois"));
    EXPECT_TRUE(systemFlagged());
}

TEST_F(CustomerFixture, LoadingShowsTheRowAndFallsBackToTheDefaultsWithoutHumidity)
{
    ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET DesignTime = 14, idesignwin = 68, idesignsum = 76, humidity = '45%'"));
    ctx.DbLoadData.exec(QStringLiteral(
        "INSERT INTO Custdata (job, tempjob, Name, BinState, BinCity, winteroutdoor, summeroutdoor, idesignwin, idesignsum, "
        "humidity, FtOrIn) VALUES ('working', 'J9', 'Acme', 'Gone State', 'Gone City', '5', '95', 72, 74, NULL, 1)"));
    ctx.CurrentDesignHour = 9;
    editor->LoadNode(QStringLiteral("custinfo"));
    EXPECT_EQ(v().txtcust[0], QStringLiteral("Acme"));
    EXPECT_TRUE(v().txtcust[CustomerEditor::kJobNumber].isEmpty());  // the job number box is the job store's
    EXPECT_EQ(v().state, QStringLiteral("Gone State"));
    EXPECT_EQ(v().city, QStringLiteral("Gone City"));
    EXPECT_EQ(v().cD1, (std::array<QString, 4>{QStringLiteral("5"), QStringLiteral("95"), QStringLiteral("68"), QStringLiteral("76")}));
    EXPECT_EQ(v().cmbRH, QStringLiteral("45%"));
    EXPECT_EQ(ctx.CurrentDesignHour, 15);
    EXPECT_EQ(v().unit, store::MeasureUnit::Inches);
    editor->SaveNode();
    EXPECT_EQ(customer(QStringLiteral("BinState")).toString(), QStringLiteral("Gone State"));
    EXPECT_EQ(customer(QStringLiteral("BinCity")).toString(), QStringLiteral("Gone City"));
}

// A job whose weather city is no longer in the weather table (deleted since the job was saved,
// or a job from another installation's file) shows the city by name with the figures the job
// keeps of it, never those of the city shown before, and says so; the lists do not offer it. A
// save keeps those figures; choosing a city of the lists takes its figures and ends the note.
TEST_F(CustomerFixture, AJobWhoseCityIsGoneShowsItByNameWithTheFiguresItKeeps)
{
    const struct {
        const char* what;
        const char* state;
        bool kept;
        std::array<QString, 3> texts;
        const char* note;
    } cases[] = {
        {"its state still listed, figures kept", "Zland", true,
         {QStringLiteral("500 ft"), QStringLiteral("33.4\u00B0 N"), QStringLiteral("High")},
         "Gonetown, Zland is no longer in the list of weather cities: the job keeps its figures until another city is "
         "chosen."},
        {"its state gone too, nothing kept", "Atlantis", false, {},
         "Gonetown, Atlantis is no longer in the list of weather cities, and the job keeps none of its figures: choose "
         "another city."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata"));
        ctx.DbLoadData.exec(QStringLiteral(
            "INSERT INTO Custdata (job, BinState, BinCity, winteroutdoor, summeroutdoor, idesignwin, idesignsum, humidity) "
            "VALUES ('working', ?, 'Gonetown', '20', '95', 70, 75, '50%')"),
            {QString::fromLatin1(c.state)});
        if (c.kept)
            ctx.DbLoadData.exec(QStringLiteral("UPDATE Custdata SET BinElevation = 500, BinLatitude = 33.4, BinRange = 'h', "
                                               "BinGrains45 = 44, BinGrains50 = 37, BinGrains55 = 30"));
        // The city is deleted after the window was made.
        ctx.DbWeatherCust.exec(QStringLiteral("INSERT INTO bindata_cust (State, City, Elevation, \"Range\") VALUES (?, 'Gonetown', 1, 'l')"),
                               {QString::fromLatin1(c.state)});
        editor = std::make_unique<CustomerEditor>(ctx);
        editor->Form_Load();
        ASSERT_EQ(v().lblBinData[0], QStringLiteral("659 ft"));  // Chicago, the defaults' city
        ASSERT_TRUE(v().states.contains(QString::fromLatin1(c.state)));
        ctx.DbWeatherCust.exec(QStringLiteral("DELETE FROM bindata_cust WHERE City = 'Gonetown'"));
        editor->LoadNode(QStringLiteral("custinfo"));
        EXPECT_EQ(v().state, QString::fromLatin1(c.state));
        EXPECT_EQ(v().city, QStringLiteral("Gonetown"));
        EXPECT_FALSE(v().cities.contains(QStringLiteral("Gonetown")));
        EXPECT_EQ(v().states.contains(QString::fromLatin1(c.state)), c.kept);
        EXPECT_EQ(v().lblBinData, c.texts);
        EXPECT_EQ(v().cityGone, QString::fromLatin1(c.note));
        EXPECT_EQ(v().cD1[0], QStringLiteral("20"));

        editor->SaveNode();
        EXPECT_EQ(customer(QStringLiteral("BinCity")).toString(), QStringLiteral("Gonetown"));
        EXPECT_EQ(customer(QStringLiteral("BinElevation")).isNull(), !c.kept);
        EXPECT_EQ(customer(QStringLiteral("BinElevation")).toDouble(), c.kept ? 500 : 0);
        EXPECT_EQ(customer(QStringLiteral("BinRange")).toString(), c.kept ? QStringLiteral("h") : QString());

        editor->cmbbindata_Click(1, QStringLiteral("Zland"));
        EXPECT_EQ(v().city, QStringLiteral("Mtown"));
        EXPECT_TRUE(v().cityGone.isEmpty());
        EXPECT_EQ(v().lblBinData[0], QStringLiteral("100 ft"));
        EXPECT_EQ(v().lblBinData[2], QStringLiteral("Medium"));
        editor->SaveNode();
        EXPECT_EQ(customer(QStringLiteral("BinElevation")).toDouble(), 100);
        EXPECT_EQ(customer(QStringLiteral("BinLatitude")).toDouble(), 30);
        EXPECT_EQ(customer(QStringLiteral("BinRange")).toString(), QStringLiteral("m"));
    }
}

// A load marks the job at most once, and only for a temperature it really changes: one the
// job stored was what its loads were worked out with. The rows written count the passes.
TEST_F(CustomerFixture, LoadingMarksTheJobOnceAndOnlyForAChangedTemperature)
{
    const auto rowsWritten = [&](const std::function<void()>& work) {
        const qint64 before = ctx.DbLoadData.scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
        work();
        return ctx.DbLoadData.scalar(QStringLiteral("SELECT total_changes()")).toLongLong() - before;
    };
    const qint64 onePass = rowsWritten([&] { ombrelta::calc::rollup::MarkAllRecalc(ctx); });
    ASSERT_GT(onePass, 1);
    ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET idesignwin = 68, idesignsum = 76"));
    ctx.DbLoadData.exec(QStringLiteral(
        "INSERT INTO Custdata (job, BinState, BinCity, winteroutdoor, summeroutdoor, idesignwin, idesignsum, humidity) "
        "VALUES ('working', 'Illinois', 'Peoria', '5', '95', 72, 74, ?)"),
        {QVariant()});
    struct Case {
        const char* name;
        QVariant humidity;  // none: the indoor values come from the defaults
        qint64 passes;
    };
    const Case cases[] = {
        {"indoor values from the defaults", QVariant(), 1},
        // Every box changes, the city's values first, and ends as the job stored it.
        {"as stored", QStringLiteral("50%"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor = std::make_unique<CustomerEditor>(ctx);
        editor->Form_Load();
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Custdata SET humidity = ?"), {c.humidity});
        clearFlags();
        EXPECT_EQ(rowsWritten([&] { editor->LoadNode(QStringLiteral("custinfo")); }), c.passes * onePass);
        EXPECT_EQ(systemFlagged(), c.passes > 0);
        EXPECT_EQ(v().cD1[0], QStringLiteral("5"));
    }
    // Loaded again as stored, nothing is marked.
    clearFlags();
    EXPECT_EQ(rowsWritten([&] { editor->LoadNode(QStringLiteral("custinfo")); }), 0);
    // A new job's defaults mark the job once at most.
    EXPECT_LE(rowsWritten([&] {
                  editor = std::make_unique<CustomerEditor>(ctx);
                  editor->Form_Load();
              }),
              onePass);
}

// A job number with a quote, or the working job's reserved name in any letter case and with
// blanks around it, is refused on every path into the box (leaving it, the editor's save with
// the box not left, the import of the consultant file, the job's save with the box not left):
// one message names the box and the symbol or the name, the box and the stored row keep the
// number taken before, B7. The number refused is never the job's: the exit's save after it
// saves the job under B7, and a job resumed after an abnormal end still has its number. A
// number taken loses the blanks around it; one that merely begins with the name is a number.
TEST_F(CustomerFixture, QuotedOrReservedJobNumberIsRefusedAndTheBoxKeepsItsNumber)
{
    const char* reserved = "Job Number cannot be 'working', in any letter case: the program keeps that name for the job "
                           "being worked on. Please enter another job number.";
    const auto refusals = [&] {
        return std::count_if(ui.shown.begin(), ui.shown.end(),
                             [](const auto& shown) { return shown.text.startsWith(QStringLiteral("Job Number cannot")); });
    };
    // Ctrl+S with the customer editor in front and the keyboard in the box: the job's save, then
    // the window shows what the save left in the box, and the box is left for the message.
    const auto savedByKey = [&](const QString& number) {
        shell.inFront = {store::ActiveFormKind::CustomerEditor, QString()};
        editor->txtcust_Change(CustomerEditor::kJobNumber, number);
        store::SaveJob(ctx);
        editor->txtcust_Change(CustomerEditor::kJobNumber, ctx.Customer.jobNumber);
        editor->txtcust_LostFocus(CustomerEditor::kJobNumber);
        return refusals() > 0;
    };
    struct Path {
        const char* name;
        std::function<bool(const QString&)> enter;  // true when refused
    };
    const Path paths[] = {
        {"box left",
         [&](const QString& number) {
             editor->txtcust_Change(CustomerEditor::kJobNumber, number);
             return editor->txtcust_LostFocus(CustomerEditor::kJobNumber);
         }},
        {"editor saved",
         [&](const QString& number) {
             editor->txtcust_Change(CustomerEditor::kJobNumber, number);
             editor->SaveNode();
             return refusals() > 0;
         }},
        {"consultant file imported",
         [&](const QString& number) {
             QFile ini(folder.file(QStringLiteral("Tavik.ini")));
             EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
             ini.write("[Consultant]\nProposal#=" + number.toUtf8() + "\nName=Jane Roe\n");
             ini.close();
             editor->vbtnav_Click(31);
             return refusals() > 0;
         }},
        {"job saved with the box not left", savedByKey},
        {"job saved with the box not left, then the exit's save",
         [&](const QString& number) {
             const bool refused = savedByKey(number);
             // The exit saves the editor in front, then the job when the user says Yes.
             editor->SaveNode();
             EXPECT_TRUE(store::SaveJob(ctx));
             return refused;
         }},
        {"job saved with the box not left, then resumed after an abnormal end",
         [&](const QString& number) {
             const bool refused = savedByKey(number);
             // Another item clicked saves the editor; then the program is killed and started
             // again, and the user resumes the job in progress.
             editor->SaveNode();
             ctx.Customer.jobNumber.clear();
             ctx.Customer.jobNumberTaken.clear();
             editor = std::make_unique<CustomerEditor>(ctx);
             editor->Form_Load();
             EXPECT_TRUE(store::LoadJob(ctx, store::workingJob()));
             editor->txtcust_Change(CustomerEditor::kJobNumber, ctx.Customer.jobNumber);
             editor->LoadNode(QStringLiteral("custinfo"));
             return refused;
         }},
    };
    struct Number {
        const char* typed;
        const char* message;  // nullptr: taken
        const char* held;
    };
    const Number numbers[] = {
        {"A'7", "Job Number cannot contain this symbol: ' (apostrophe).", "B7"},
        {"A\"7", "Job Number cannot contain this symbol: \" (double quote).", "B7"},
        {"working", reserved, "B7"},
        {" working ", reserved, "B7"},
        {" WorKing ", reserved, "B7"},
        {"A7", nullptr, "A7"},
        {" A7 ", nullptr, "A7"},
        {"working2", nullptr, "working2"},
    };
    for (const Path& path : paths) {
        for (const Number& number : numbers) {
            SCOPED_TRACE(std::string(path.name) + ", " + number.typed);
            editor->txtcust_Change(CustomerEditor::kJobNumber, QStringLiteral("B7"));
            ASSERT_FALSE(editor->txtcust_LostFocus(CustomerEditor::kJobNumber));
            editor->SaveNode();
            ui.shown.clear();
            const bool refused = path.enter(QString::fromLatin1(number.typed));
            EXPECT_EQ(refused, number.message != nullptr);
            const QString held = QString::fromLatin1(number.held);
            EXPECT_EQ(v().txtcust[CustomerEditor::kJobNumber], held);
            EXPECT_EQ(ctx.Customer.jobNumber, held);
            editor->SaveNode();
            EXPECT_EQ(customer(QStringLiteral("tempjob")).toString(), held);
            ASSERT_EQ(refusals(), number.message ? 1 : 0) << ui.shownTexts().toStdString();
            if (number.message) {
                EXPECT_EQ(ui.shown.front().text, QString::fromLatin1(number.message));
            }
        }
    }
}

// A job date the calendar lacks is refused on leaving the box and on the editor's save: the
// box and the stored row keep the date taken before, 12/18/2026.
TEST_F(CustomerFixture, AnImpossibleDateIsRefusedAndTheBoxKeepsItsDate)
{
    const std::pair<const char*, std::function<bool()>> paths[] = {
        {"box left", [&] { return editor->fpddate_LostFocus(); }},
        {"editor saved",
         [&] {
             const std::size_t told = ui.shown.size();
             editor->SaveNode();
             return ui.shown.size() > told;
         }},
    };
    for (const auto& [path, commit] : paths) {
        for (const auto& [date, refused] : {std::pair{"13/45/2026", true}, {"2/31/2026", true}, {"1/2/2027", false}}) {
            SCOPED_TRACE(std::string(path) + ", " + date);
            editor->fpddate_Change(QStringLiteral("12/18/2026"));
            ASSERT_FALSE(editor->fpddate_LostFocus());
            editor->SaveNode();
            ui.shown.clear();
            editor->fpddate_Change(QString::fromLatin1(date));
            EXPECT_EQ(commit(), refused);
            const QString held = refused ? QStringLiteral("12/18/2026") : QString::fromLatin1(date);
            EXPECT_EQ(v().fpddate, held);
            editor->SaveNode();
            EXPECT_EQ(customer(QStringLiteral("Date")).toString(), held);
            ASSERT_EQ(ui.shown.size(), refused ? 1U : 0U);
        }
    }
}

// No air is colder than absolute zero: a design temperature or a supply temperature below it is
// refused, absolute zero itself taken (as far as the other rules allow).
TEST_F(CustomerFixture, NoTemperatureBelowAbsoluteZero)
{
    const struct {
        int box;
        const char* typed;
        bool refused;
    } cases[] = {{0, "-1000000", true}, {0, "-459.68", true}, {0, "-459.67", false}, {1, "-500", true}, {3, "-460", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto before = v().cD1;
        ui.shown.clear();
        editor->cD1_Change(c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(v().cD1[static_cast<std::size_t>(c.box)], c.refused ? before[static_cast<std::size_t>(c.box)] : QString::fromLatin1(c.typed));
        if (c.refused) {
            ASSERT_EQ(ui.shown.size(), 1U);
            EXPECT_TRUE(ui.lastText().contains(QStringLiteral("is below absolute zero (-459.67 \u00B0F)"))) << ui.lastText().toStdString();
        } else {
            EXPECT_TRUE(ui.shown.empty());
        }
    }
    const store::IndoorDesign indoor{70, 75};
    EXPECT_TRUE(store::SupplyTemperatureRefusal(store::SupplyAir::Cooling, -460, indoor).contains(QStringLiteral("absolute zero")));
    EXPECT_EQ(store::SupplyTemperatureRefusal(store::SupplyAir::Cooling, -459.67, indoor), QString());
}

TEST_F(CustomerFixture, ImportReadsTheConsultantSection)
{
    editor->txtcust_Change(6, QStringLiteral("555-1000"));
    editor->vbtnav_Click(31);  // no file
    ASSERT_EQ(ui.shown.size(), 1U);
    EXPECT_TRUE(v().txtcust[0].isEmpty());

    QFile ini(folder.file(QStringLiteral("Tavik.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Other]\nName=Wrong\n");
    ini.close();
    editor->vbtnav_Click(31);  // no section
    EXPECT_EQ(ui.shown.size(), 2U);
    EXPECT_TRUE(v().txtcust[0].isEmpty());

    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[Consultant]\nProposal#=P12\nname = Jane Roe\nSalesConsultant=Sam\n");
    ini.close();
    editor->vbtnav_Click(31);
    EXPECT_EQ(ui.shown.size(), 2U);
    EXPECT_EQ(v().txtcust[CustomerEditor::kJobNumber], QStringLiteral("P12"));
    EXPECT_EQ(v().txtcust[0], QStringLiteral("Jane Roe"));
    EXPECT_EQ(v().txtcust[11], QStringLiteral("Sam"));
    EXPECT_EQ(v().txtcust[6], QStringLiteral("555-1000"));  // a missing key leaves its box
}

TEST_F(CustomerFixture, SaveAsDefaultFeedsTheNextJob)
{
    ctx.DbSettings.exec(QStringLiteral("DELETE FROM defaults"));
    editor->cmbbindata_Click(1, QStringLiteral("Zland"));
    editor->cD1_Change(2, QStringLiteral("69"));
    editor->vbtnav_Click(0);
    EXPECT_TRUE(ui.shown.empty());
    CustomerEditor next(ctx);
    next.Form_Load();
    EXPECT_EQ(next.values().state, QStringLiteral("Zland"));
    EXPECT_EQ(next.values().city, QStringLiteral("Mtown"));
    EXPECT_EQ(next.values().cD1[2], QStringLiteral("69"));
    EXPECT_EQ(next.values().cmbRH, QStringLiteral("50%"));
}

}  // namespace

namespace {

// A job date is a day of the calendar written month/day/year, or none at all.
TEST(JobDate, OnlyADayOfTheCalendarIsADate)
{
    const std::pair<const char*, bool> cases[] = {
        {"12/18/2026", true}, {"1/5/26", true},      {"01/05/2026", true},  {"2/29/2028", true},
        {"", true},           {"13/45/2026", false}, {"2/31/2026", false},  {"2/29/2027", false},
        {"0/1/2026", false},  {"next week", false},  {"18/12/2026", false}, {"12/18", false},
    };
    for (const auto& [date, taken] : cases) {
        SCOPED_TRACE(date);
        const QString refusal = editors::job::JobDateRefusal(QString::fromLatin1(date));
        EXPECT_EQ(refusal.isEmpty(), taken) << refusal.toStdString();
        if (!taken) {
            EXPECT_TRUE(refusal.startsWith(QStringLiteral("Date: \u201C%1\u201D is no date.").arg(QString::fromLatin1(date))));
        }
    }
}

}  // namespace
