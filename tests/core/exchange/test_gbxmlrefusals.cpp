#include "exchange/GbxmlFixture.h"

#include <cmath>

#include <QCryptographicHash>
#include <QFile>
#include <QSqlRecord>

#include "calc/rollup/Rollup.h"
#include "exchange/GbxmlFiles.h"
#include "exchange/GbxmlImport.h"
#include "reports/ReportRun.h"
#include "reports/Sheets.h"

namespace ombrelta::testing {
namespace {

using exchange::ImportGbxml;
using exchange::ImportOutcome;
using store::MsgAnswer;

// What an import refuses, what it asks and what a refusal or a failure leaves.
struct GbxmlRefusals : GbxmlFixture {
    ImportOutcome import(const QString& text, const QString& name = QStringLiteral("model.xml"))
    {
        return ImportGbxml(ctx, writeFile(dir, name, text));
    }

    // The job in progress: the shoebox imported with the defaults' city and computed. It has
    // changed since it was started: giving it up asks first.
    void startJobInProgress()
    {
        store::TakeWorkingJobBaseline(ctx, QString());
        ShoeboxOptions o;
        o.location = QString();
        const ImportOutcome out = import(shoebox(o), QStringLiteral("in progress.xml"));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        ASSERT_TRUE(calc::rollup::RollUpAllSystems(ctx)) << ui.lastText().toStdString();
        ASSERT_TRUE(store::WorkingJobChanged(ctx));
        clearRecords();
    }

    // Every item computed afresh from its inputs and the design values the program holds, then
    // each working row's own loads and each room's, zone's and system's totals, in item order.
    QStringList computedLoads()
    {
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate = 1 WHERE job = 'working'"));
        EXPECT_TRUE(calc::rollup::RollUpAllSystems(ctx)) << ui.lastText().toStdString();
        QStringList lines;
        for (const QSqlRecord& r : ctx.DbLoadData.records(
                 QStringLiteral("SELECT Node, Tag, HeatLoad, CoolLoadSens, CoolLoadLat FROM Nodes WHERE job = 'working' ORDER BY Node"))) {
            const QString tag = r.value(1).toString();
            calc::rollup::LoadTriple t{r.value(2).toDouble(), r.value(3).toDouble(), r.value(4).toDouble()};
            if (tag == QLatin1String("room") || tag == QLatin1String("zone") || tag == QLatin1String("system")) {
                EXPECT_TRUE(calc::rollup::GetNodeTotals(ctx, r.value(0).toString(), t));
            }
            lines << QStringLiteral("n%1 %2: %3 / %4 / %5").arg(r.value(0).toString(), tag).arg(t.heat).arg(t.sens).arg(t.lat);
        }
        return lines;
    }

    // The job file's bytes, and its journal's when one is left.
    std::string jobFileSum()
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString& path : {ctx.dbPath(store::DbId::LoadData), ctx.dbPath(store::DbId::LoadData) + QStringLiteral("-journal")}) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                hash.addData(file.readAll());
        }
        return hash.result().toHex().toStdString();
    }

    QStringList treeText()
    {
        QStringList lines;
        std::function<void(const QString&)> walk = [&](const QString& key) {
            for (const QString& child : tree().childKeys(key)) {
                lines << child + QLatin1Char(' ') + tree().item(child).caption;
                walk(child);
            }
        };
        walk(QString());
        return lines << QStringLiteral("selected ") + tree().selectedKey();
    }

    // The values the program holds besides the rows: the customer editor's design values and
    // job number, the guard flags and the working job's unchanged state.
    QStringList heldValues()
    {
        const store::CustomerBoxes& c = ctx.Customer;
        QStringList values{QStringLiteral("design %1 %2 %3 %4 %5 %6")
                               .arg(c.outdoorWinter)
                               .arg(c.outdoorSummer)
                               .arg(c.indoorWinter)
                               .arg(c.indoorSummer)
                               .arg(c.humidityClass)
                               .arg(static_cast<int>(c.unit)),
                           QStringLiteral("job number ") + c.jobNumber,
                           QStringLiteral("flags %1 %2 %3 %4 %5 %6")
                               .arg(ctx.LoadingFlag)
                               .arg(ctx.EditorBusyFlag)
                               .arg(ctx.RemovingFlag)
                               .arg(ctx.RecalcAllFlag)
                               .arg(ctx.RequiredEntryFlag)
                               .arg(ctx.RequiredEntryMessage),
                           QStringLiteral("changed %1").arg(store::WorkingJobChanged(ctx))};
        if (ctx.WorkingJobBaseline)
            values << ctx.WorkingJobBaseline->rows << QStringLiteral("saved as ") + ctx.WorkingJobBaseline->savedAs;
        return values;
    }

    QStringList workingRows()
    {
        QStringList rows;
        for (const QString& table : store::jobTables())
            for (const QSqlRecord& r : ctx.DbLoadData.records(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"))) {
                QStringList cells{table};
                for (int i = 0; i < r.count(); ++i)
                    cells << r.value(i).toString();
                rows << cells.join(QLatin1Char('|'));
            }
        return rows;
    }
};

// The line of the file on which `needle` first stands.
int lineOf(const QString& text, const QString& needle)
{
    const qsizetype at = text.indexOf(needle);
    EXPECT_GE(at, 0) << needle.toStdString();
    return static_cast<int>(text.left(at).count(QLatin1Char('\n'))) + 1;
}

// An import that fails after it set the new job's design values (its city is Atlanta, 25.7 °F
// in winter) leaves the job in progress computed with its own (Chicago, -1.5 °F), and every
// value the program holds as it was: a lock for a required entry stands, the tree and its
// selection are as they were.
TEST_F(GbxmlRefusals, AFailedImportLeavesTheJobInProgressComputedAsBefore)
{
    startJobInProgress();
    struct Case {
        const char* name;
        const char* when;
        const char* which;
        const char* says;
    };
    const Case cases[] = {
        {"the disk fills while the skylight is written", "INSERT ON Nodes", "NEW.Tag = 'skylight'", "the job is as it was"},
        {"the fresh job cannot be built", "INSERT ON Nodes", "NEW.Tag = 'vent' AND NEW.job = 'working'", "could not be started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList loads = computedLoads();
        ASSERT_NE(ctx.Customer.outdoorWinter, 25.7);
        ctx.RequiredEntryFlag = true;
        ctx.RequiredEntryMessage = QStringLiteral("Select the wall's direction first.");
        tree().select(tree().childKeys(tree().childKeys(store::rootKey())[0])[0]);
        failWhen(QString::fromLatin1(c.when), QString::fromLatin1(c.which));
        const QStringList held = heldValues();
        const QStringList rows = workingRows();
        const QStringList shape = treeText();
        const std::string sum = jobFileSum();
        ui.answer(MsgAnswer::No);
        const ImportOutcome out = import(shoebox());
        EXPECT_FALSE(out.imported);
        EXPECT_TRUE(out.message.contains(QString::fromLatin1(c.says))) << out.message.toStdString();
        EXPECT_EQ(heldValues(), held);
        EXPECT_EQ(workingRows(), rows);
        EXPECT_EQ(treeText(), shape);
        EXPECT_EQ(jobFileSum(), sum);
        ctx.RequiredEntryFlag = false;
        ctx.RequiredEntryMessage.clear();
        EXPECT_EQ(computedLoads(), loads);
        for (const QSqlRecord& r : ctx.DbLoadData.records(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
            ctx.DbLoadData.exec(QStringLiteral("DROP TRIGGER ") + r.value(0).toString());
    }
}

// A file that cannot become a building is refused before anything is asked or written, with
// its name and the line that shows why; the job file keeps every byte.
TEST_F(GbxmlRefusals, RefusedBeforeAnyQuestionAtItsLineWithTheJobFileAsItWas)
{
    startJobInProgress();
    const QString good = shoebox();
    ShoeboxOptions huge;
    huge.area = QStringLiteral("2e8");
    ShoeboxOptions deep;
    deep.volume = QStringLiteral("2e12");
    ShoeboxOptions tall;  // one square foot of floor under 50,000 ft³
    tall.area = QStringLiteral("1");
    tall.volume = QStringLiteral("50000");
    const QString wideRect = QString(good).replace(
        QStringLiteral("<Surface id=\"w-w\" surfaceType=\"ExteriorWall\" constructionIdRef=\"c1\">\n"),
        QStringLiteral("<Surface id=\"w-w\" surfaceType=\"ExteriorWall\" constructionIdRef=\"c1\">\n"
                       "<RectangularGeometry><Width>20000</Width><Height>9</Height></RectangularGeometry>\n"));
    const QString cutInCoordinate = good.left(good.indexOf(QStringLiteral("<Coordinate>9</Coordinate>")) + 13);
    const QString cutBetween = good.left(good.indexOf(QStringLiteral("<Surface id=\"roof\"")));
    const QString doctype = QStringLiteral("<?xml version=\"1.0\"?>\n\n\n<!DOCTYPE gbXML [\n<!ENTITY a \"aaaa\">\n<!ENTITY b \"&a;&a;\">\n]>\n<gbXML/>\n");
    // Units that disagree with what the file is written in: coordinates in feet under
    // millimeters, or in inches under feet; areas and volumes in square and cubic feet under
    // metric units.
    ShoeboxOptions millimeters;
    millimeters.units = QStringLiteral("lengthUnit=\"Millimeters\" areaUnit=\"SquareFeet\" volumeUnit=\"CubicFeet\"");
    ShoeboxOptions inchesUnderFeet;
    inchesUnderFeet.scale = 12;
    ShoeboxOptions squareMeters;
    squareMeters.units = QStringLiteral("lengthUnit=\"Feet\" areaUnit=\"SquareMeters\" volumeUnit=\"CubicMeters\"");
    ShoeboxOptions cubicMeters;
    cubicMeters.units = QStringLiteral("lengthUnit=\"Feet\" areaUnit=\"SquareFeet\" volumeUnit=\"CubicMeters\"");
    ShoeboxOptions noUnits;
    noUnits.units.clear();
    noUnits.scale = 304.8;
    struct Case {
        const char* name;
        QString text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"coordinates of 1e300", QString(good).replace(QStringLiteral("<Coordinate>9</Coordinate>"), QStringLiteral("<Coordinate>1e300</Coordinate>")),
         lineOf(good, QStringLiteral("<Coordinate>9</Coordinate>")), "a coordinate (1e+300 ft) lies farther"},
        {"a room of 1e8 ft", QString(good).replace(QStringLiteral("<Coordinate>20</Coordinate>"), QStringLiteral("<Coordinate>1e8</Coordinate>")),
         lineOf(good, QStringLiteral("<Space id=\"sp1\"")), "the room of the space \"Office\" is 1e+08 ft long, larger than any building"},
        {"a room 50,000 ft high", shoebox(tall), lineOf(good, QStringLiteral("<Space id=\"sp1\"")), "is 50000 ft high"},
        {"a wall 20,000 ft wide", wideRect, lineOf(wideRect, QStringLiteral("<Width>20000")), "a width (20000 ft) is larger than any building"},
        {"a space of 2e8 ft²", shoebox(huge), lineOf(shoebox(huge), QStringLiteral("<Area>2e8</Area><Volume>")),
         "a space's area (2e+08 ft²) is larger than any building"},
        {"a space of 2e12 ft³", shoebox(deep), lineOf(shoebox(deep), QStringLiteral("<Volume>2e12")), "a space's volume (2e+12 ft³) is larger"},
        {"cut off inside a coordinate", cutInCoordinate, static_cast<int>(cutInCoordinate.count(QLatin1Char('\n'))) + 1, "the file ends early"},
        {"cut off between surfaces", cutBetween, static_cast<int>(cutBetween.count(QLatin1Char('\n'))) + 1, "the file ends early"},
        {"a document type over four lines", doctype, 4, "declares a document type"},
        {"millimeters for coordinates in feet", shoebox(millimeters), 2,
         "the spaces' floor area as their geometry draws it (0.00646 ft²) and as the file's figures give it (600 ft²) differ 92,903-fold: "
         "the file's units disagree. Check the lengthUnit (\"Millimeters\") and areaUnit (\"SquareFeet\") of its <gbXML> element"},
        {"feet for coordinates in inches", shoebox(inchesUnderFeet), 2, "(86,400 ft²) and as the file's figures give it (600 ft²) differ 144-fold"},
        {"square meters for figures in square feet", shoebox(squareMeters), 2,
         "(600 ft²) and as the file's figures give it (6,458 ft²) differ 10.8-fold: the file's units disagree. Check the lengthUnit "
         "(\"Feet\") and areaUnit (\"SquareMeters\")"},
        {"cubic meters for a volume in cubic feet", shoebox(cubicMeters), 2,
         "the spaces' volume as their geometry draws it (5,400 ft³) and as the file's figures give it (190,699 ft³) differ 35.3-fold: "
         "the file's units disagree. Check the lengthUnit (\"Feet\") and volumeUnit (\"CubicMeters\")"},
        {"no units named, coordinates in millimeters", shoebox(noUnits), 2, "Check the lengthUnit (none given, so feet) and areaUnit (none given, so feet)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearRecords();
        const QStringList held = heldValues();
        const std::string sum = jobFileSum();
        bool saveRan = false;
        const ImportOutcome out = ImportGbxml(ctx, writeFile(dir, QStringLiteral("bad.xml"), c.text), [&] { saveRan = true; });
        EXPECT_FALSE(out.imported);
        EXPECT_FALSE(out.cancelled);
        EXPECT_TRUE(out.message.startsWith(QStringLiteral("bad.xml, line %1: ").arg(c.line))) << out.message.toStdString();
        EXPECT_TRUE(out.message.contains(QString::fromUtf8(c.says))) << out.message.toStdString();
        EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
        EXPECT_FALSE(saveRan) << "the editor in front was saved for a file that is refused";
        EXPECT_EQ(jobFileSum(), sum);
        EXPECT_EQ(heldValues(), held);
    }
}

// A file's own Area and Volume figures differ from what its geometry draws as much as real
// exports do (a floor its surfaces leave partly undrawn, a space under a high ridge): it is
// imported with the figures it states. The summary gives the rooms' floor area as the job holds
// it, each room's width times its length as the reports take it, not the file's figure, in
// whole ft² as the System Summary prints it.
TEST_F(GbxmlRefusals, FiguresThatDifferFromTheGeometryAsExportsDoAreImported)
{
    struct Case {
        const char* name;
        const char* area;
        const char* volume;
        double width;   // ft, the room's as the job holds it (its length is the drawn 30 ft)
        double height;  // ft
        double printed;  // ft², the rooms' floor area the summary gives
    };
    const Case cases[] = {
        {"four times the floor drawn", "2400", "21600", 80, 9, 2400},
        {"nine times the volume drawn", "600", "48600", 20, 81, 600},
        {"a quarter of the floor drawn", "150", "1350", 5, 9, 150},
        // 601.3 ft² over the 30 ft drawn: 20.0433 ft, kept as 20.04 ft (601.2 ft²).
        {"a floor area the room's sizes round", "601.3", "5400", 20.04, 8.98, 601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShoeboxOptions o;
        o.area = QString::fromLatin1(c.area);
        o.volume = QString::fromLatin1(c.volume);
        store::TakeWorkingJobBaseline(ctx, QString());
        const ImportOutcome out = import(shoebox(o));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const std::vector<QSqlRecord> rooms = itemRows("room");
        ASSERT_EQ(rooms.size(), 1u);
        const double width = rooms[0].value(QStringLiteral("Width")).toDouble();
        const double length = rooms[0].value(QStringLiteral("Length")).toDouble();
        EXPECT_NEAR(width, c.width, 1e-9);
        EXPECT_NEAR(length, 30, 1e-9);
        EXPECT_NEAR(rooms[0].value(QStringLiteral("Height")).toDouble(), c.height, 0.01);
        EXPECT_EQ(out.summary.floorArea, c.printed);
        EXPECT_TRUE(out.summary.Text().contains(QStringLiteral("Floor area of the rooms as the job holds them: %1 ft²;").arg(c.printed)))
            << out.summary.Text().toStdString();
    }
}

// Rooms whose floor areas carry fractions of a square foot: the summary gives the figure the
// System Summary prints as the system's heated and cooled area, each room's area added in turn
// and the sum rounded to the whole ft² after each, where the rounded sum of the areas would be
// larger. Three rooms of 20.04 by 30 ft (601.2 ft² each): 1,803 ft², not 1,803.6 rounded to 1,804.
TEST_F(GbxmlRefusals, TheSummarysFloorAreaIsTheSystemSummarysHeatedAndCooledArea)
{
    QString spaces;
    QString surfaces;
    for (int i = 0; i < 3; ++i) {
        const Box b{40.0 * i, 0, 40.0 * i + 20, 30, 9};
        const QString id = QStringLiteral("sp%1").arg(i);
        spaces += space(id, QStringLiteral("Office %1").arg(i), QStringLiteral("<Area>601.3</Area><Volume>5400</Volume>"),
                        QStringLiteral(" conditionType=\"HeatedAndCooled\""));
        const QByteArray prefix = QStringLiteral("w%1").arg(i).toLatin1();
        surfaces += wallsOf(b, "ExteriorWall", id, "c1", prefix.constData());
        surfaces += surface(QStringLiteral("r%1").arg(i), QStringLiteral("Roof"), {id}, loop(roofOf(b)));
        surfaces += surface(QStringLiteral("f%1").arg(i), QStringLiteral("SlabOnGrade"), {id}, loop(slabOf(b)));
    }
    const ImportOutcome out = importText(gbxml(QStringLiteral("lengthUnit=\"Feet\" areaUnit=\"SquareFeet\" volumeUnit=\"CubicFeet\""),
                                               QString(), spaces, surfaces, QString(), QStringLiteral("1803.9")));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    const std::vector<QSqlRecord> rooms = itemRows("room");
    ASSERT_EQ(rooms.size(), 3u);
    for (const QSqlRecord& room : rooms)
        EXPECT_NEAR(room.value(QStringLiteral("Width")).toDouble() * room.value(QStringLiteral("Length")).toDouble(), 601.2, 1e-9);
    EXPECT_EQ(out.summary.floorArea, 1803);
    EXPECT_TRUE(out.summary.Text().contains(QStringLiteral("Floor area of the rooms as the job holds them: 1803 ft²;"))) << out.summary.Text().toStdString();

    const std::vector<QSqlRecord> systems = itemRows("system");
    ASSERT_EQ(systems.size(), 1u);
    reports::ReportRun run(ctx, reports::ReportContext{});
    const reports::Sheet sheet = reports::arSystemReport(run, systems[0].value(QStringLiteral("Node")).toString());
    for (const char* label : {"Label101", "Label102"}) {
        const reports::ReportLabel* printed = sheet.detail.label(QString::fromLatin1(label));
        ASSERT_NE(printed, nullptr) << label;
        EXPECT_EQ(printed->caption, QStringLiteral("1803 Sq.Ft.")) << label;
    }
}

// File > Import gbXML... gives the job in progress up as Open does: a changed job is offered to
// be saved (Yes saves it as Save does, No gives it up, Cancel keeps it and stops the import);
// an unchanged one goes without a question. The editor in front is saved just before.
TEST_F(GbxmlRefusals, TheImportAsksOpensQuestionForAChangedJob)
{
    const QString question = QStringLiteral("Would you like to save the current job?");
    struct Case {
        const char* name;
        bool changed;
        MsgAnswer answer;
        const char* number;  // the job number box
        bool imported;
        bool savedAsJ7;
        const char* last;  // the last message shown, "" for none
    };
    const Case cases[] = {
        {"unchanged", false, MsgAnswer::Yes, "", true, false, ""},
        {"changed, No", true, MsgAnswer::No, "J-7", true, false, "Would you like to save the current job?"},
        {"changed, Yes", true, MsgAnswer::Yes, "J-7", true, true, "Saved job J-7 successfully!"},
        {"changed, Yes without a job number", true, MsgAnswer::Yes, "", false, false, "You must enter a job number before saving!"},
        {"changed, Cancel", true, MsgAnswer::Cancel, "J-7", false, false, "Would you like to save the current job?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startJobInProgress();
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'J-7'"));
        if (!c.changed)
            store::TakeWorkingJobBaseline(ctx, QString());
        ctx.Customer.jobNumber = QString::fromLatin1(c.number);
        const QStringList rows = workingRows();
        const std::string sum = jobFileSum();
        std::size_t shownAtSave = 99;
        if (c.changed)
            ui.answer(c.answer);
        ShoeboxOptions o;
        o.location = QStringLiteral("<Name>Columbus, OH</Name>");
        const ImportOutcome out = ImportGbxml(ctx, writeFile(dir, QStringLiteral("next.xml"), shoebox(o)), [&] { shownAtSave = ui.shown.size(); });
        EXPECT_EQ(shownAtSave, 0u) << "the editor in front was not saved before the question";
        EXPECT_EQ(out.imported, c.imported) << out.message.toStdString();
        EXPECT_EQ(out.cancelled, !c.imported);
        ASSERT_EQ(ui.shown.empty(), !c.changed);
        if (c.changed) {
            EXPECT_EQ(ui.shown[0].text, question);
            EXPECT_EQ(ui.shown[0].buttons, store::MsgButtons::YesNoCancel);
        }
        EXPECT_EQ(ui.lastText(), QString::fromLatin1(c.last));
        EXPECT_EQ(rowCount(QStringLiteral("Nodes"), QStringLiteral("J-7")) > 0, c.savedAsJ7);
        if (!c.imported) {
            EXPECT_EQ(workingRows(), rows);
            EXPECT_EQ(jobFileSum(), sum);
        }
        clearRecords();
    }
}

// A location as models write it finds its weather city: a state by its postal abbreviation or
// its name, a country after it; a state named that is not the city's takes none.
TEST_F(GbxmlRefusals, TheLocationFindsItsCityByTheStatesAbbreviation)
{
    struct Case {
        const char* location;
        const char* state;  // empty: none taken, the defaults' Chicago stays
        const char* city;
    };
    const Case cases[] = {
        {"Columbus, OH", "Ohio", "Columbus"},
        {"Columbus, OH, USA", "Ohio", "Columbus"},
        {"columbus, oh", "Ohio", "Columbus"},
        {"Columbus, GA", "Georgia", "Columbus"},
        {"Columbus, Georgia, United States", "Georgia", "Columbus"},
        {"Atlanta, GA, USA", "Georgia", "Atlanta"},
        {"Washington, DC", "District of Columbia", "Washington"},
        {"Portland, USA", "Oregon", "Portland"},
        {"Columbus, USA", "", ""},  // two of that name, and no state to tell them apart
        {"Portland, ME", "", ""},   // Maine's Portland is not in the table: Oregon's would be wrong
        {"Columbus, TX", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        store::TakeWorkingJobBaseline(ctx, QString());
        ShoeboxOptions o;
        o.location = QStringLiteral("<Name>%1</Name>").arg(QString::fromLatin1(c.location));
        const ImportOutcome out = import(shoebox(o));
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const auto row = ctx.DbLoadData.firstRecord(QStringLiteral("SELECT BinState, BinCity FROM Custdata WHERE job = 'working'"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value(0).toString(), QString::fromLatin1(*c.state ? c.state : "Illinois"));
        EXPECT_EQ(row->value(1).toString(), QString::fromLatin1(*c.city ? c.city : "Chicago"));
        EXPECT_EQ(out.summary.weatherCity, *c.city ? QStringLiteral("%1, %2").arg(QString::fromLatin1(c.city), QString::fromLatin1(c.state)) : QString());
    }
}

// One room and `items` - 1 walls given by their rectangles: `items` items in all.
QString modelOf(int items)
{
    QString surfaces;
    surfaces.reserve(items * 200);
    for (int i = 1; i < items; ++i)
        surfaces += QStringLiteral("<Surface id=\"w%1\" surfaceType=\"ExteriorWall\"><AdjacentSpaceId spaceIdRef=\"sp1\"/>"
                                   "<RectangularGeometry><Azimuth>180</Azimuth><Tilt>90</Tilt><Width>10</Width><Height>9</Height>"
                                   "</RectangularGeometry></Surface>\n")
                        .arg(i);
    return gbxml(QString(), QString(),
                 space(QStringLiteral("sp1"), QStringLiteral("Hall"), QStringLiteral("<Area>600</Area><Volume>5400</Volume>")), surfaces);
}

// A new job keeps item numbers 0 to 4 (building root, system, infiltration, ventilation, duct):
// a model fills 5 to 32,767 and no further. One item more is refused before the question; a
// job that took more numbers than counted on is stopped by the row writer, and nothing stays.
TEST_F(GbxmlRefusals, TheModelFillsTheJobToItsLastItemNumberAndNoFurther)
{
    const int room = store::kMaxNodeId - 4;
    const QString atCap = writeFile(dir, QStringLiteral("at.xml"), modelOf(room));
    const QString overCap = writeFile(dir, QStringLiteral("over.xml"), modelOf(room + 1));
    const auto maxNode = [&] { return ctx.DbLoadData.scalar(QStringLiteral("SELECT max(Node) FROM Nodes WHERE job = 'working'")).toInt(); };

    ImportOutcome out = ImportGbxml(ctx, overCap);
    EXPECT_FALSE(out.imported);
    EXPECT_EQ(out.message, QStringLiteral("over.xml, line 1: the model makes 32764 items; a new job has room for 32763."));
    EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();

    // The fresh job takes one number more than the count allowed for.
    ctx.DbLoadData.exec(QStringLiteral("CREATE TRIGGER taken AFTER INSERT ON Nodes WHEN NEW.Tag = 'duct' AND NEW.job = 'working' BEGIN "
                                       "INSERT INTO Nodes (job, Node, Parent, Tag, Name, unsaved) VALUES ('working', 30000, 1, 'inf', 'Taken', 1); END"));
    const QStringList rows = workingRows();
    out = ImportGbxml(ctx, atCap);
    EXPECT_FALSE(out.imported);
    EXPECT_TRUE(out.message.contains(QStringLiteral("the job is as it was"))) << out.message.toStdString();
    EXPECT_EQ(workingRows(), rows);
    ctx.DbLoadData.exec(QStringLiteral("DROP TRIGGER taken"));

    out = ImportGbxml(ctx, atCap);
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    EXPECT_EQ(maxNode(), store::kMaxNodeId);
    EXPECT_EQ(rowCount(), store::kMaxNodeId + 1);
}

}  // namespace
}  // namespace ombrelta::testing
