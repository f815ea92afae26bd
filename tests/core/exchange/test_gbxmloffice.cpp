#include "exchange/GbxmlFixture.h"

#include <cmath>
#include <vector>

#include <QSqlRecord>

#include "calc/rollup/Rollup.h"
#include "editors/job/RoomEditor.h"
#include "exchange/GbxmlFiles.h"
#include "exchange/GbxmlImport.h"
#include "exchange/TwoRoomOffice.h"
#include "job/Jobs.h"
#include "reports/Generator.h"
#include "shell/JobCheck.h"
#include "store/Helpers.h"

namespace ombrelta::testing {
namespace {

using exchange::ImportGbxml;
using exchange::ImportOutcome;

struct GbxmlOffice : GbxmlFixture {
    // The occupants' rows of a room that hold people, as "description quantity".
    static QStringList occupants(const QSqlRecord& room)
    {
        store::Grid grid;
        grid.columns = editors::job::RoomEditor::LoadColumns;
        store::TextToGrid(grid, room.value(QStringLiteral("roomloads5")).toString());
        QStringList held;
        for (int row = 0; row < grid.rowCount(); ++row)
            if (store::Val(grid.cell(row, editors::job::RoomEditor::Quantity)) > 0)
                held << grid.cell(row, editors::job::RoomEditor::Description) + QLatin1Char(' ')
                            + grid.cell(row, editors::job::RoomEditor::Quantity);
        return held;
    }
};

const QString kSeated = QStringLiteral("Seated, very light work (offices, hotels, apartments)");

// The shoebox's four people take the delivered activity nearest the heat the file gives for
// each: by sensible and latent gain per person, by their sum where only the total is given;
// the grid's first of two as near; moderately active office work where the file gives none.
TEST_F(GbxmlOffice, PeopleTakeTheActivityNearestTheirHeatGain)
{
    struct Case {
        const char* name;
        const char* gains;  // the space's PeopleHeatGain elements
        const char* activity;
        double sensible, latent;  // the activity's gains per person, Btuh
    };
    const Case cases[] = {
        {"seated office, Btuh", R"(<PeopleHeatGain unit="BtuPerHourPerson" heatGainType="Sensible">245</PeopleHeatGain>
                                  <PeopleHeatGain unit="BtuPerHourPerson" heatGainType="Latent">155</PeopleHeatGain>)",
         "Seated, very light work (offices, hotels, apartments)", 245, 155},
        {"seated office, W", R"(<PeopleHeatGain unit="WattPerPerson" heatGainType="Sensible">70</PeopleHeatGain>
                               <PeopleHeatGain unit="WattPerPerson" heatGainType="Latent">45</PeopleHeatGain>)",
         "Seated, very light work (offices, hotels, apartments)", 245, 155},
        // 117 W is 399 Btuh: seated (400) rather than moderately active (450).
        {"total only, W", R"(<PeopleHeatGain unit="WattPerPerson" heatGainType="Total">117</PeopleHeatGain>)",
         "Seated, very light work (offices, hotels, apartments)", 245, 155},
        // The latent gain is what the total leaves over the sensible one: 625.
        {"total and sensible", R"(<PeopleHeatGain unit="BtuPerHourPerson" heatGainType="Total">1000</PeopleHeatGain>
                                 <PeopleHeatGain unit="BtuPerHourPerson" heatGainType="Sensible">375</PeopleHeatGain>)",
         "Walking 3 mph; light machine work (factory)", 375, 625},
        // 500 alone would be walking and standing (250 + 250); with 350 sensible the latent is
        // 150, and the seated office's 245 and 155 lie nearest.
        {"total and sensible, the total alone nearer another", R"(<PeopleHeatGain unit="BtuPerHourPerson" heatGainType="Total">500</PeopleHeatGain>
                                 <PeopleHeatGain unit="BtuPerHourPerson" heatGainType="Sensible">350</PeopleHeatGain>)",
         "Seated, very light work (offices, hotels, apartments)", 245, 155},
        // 900 alone would be moderate dancing (850); with 300 latent the sensible is 600, and
        // the restaurant's 275 and 275 lie nearest.
        {"total and latent, the total alone nearer another", R"(<PeopleHeatGain unit="BtuPerHourPerson" heatGainType="Total">900</PeopleHeatGain>
                                 <PeopleHeatGain unit="BtuPerHourPerson" heatGainType="Latent">300</PeopleHeatGain>)",
         "Sedentary work (restaurant)", 275, 275},
        // Bowling and heavy factory work give the same: the grid lists bowling first.
        {"a tie", R"(<PeopleHeatGain unit="BtuPerHourPerson" heatGainType="Total">1450</PeopleHeatGain>)", "Bowling (bowling alley)", 580, 870},
        {"none given", "", "Moderately active office work", 250, 200},
        {"a unit the schema does not list", R"(<PeopleHeatGain unit="KcalPerHourPerson" heatGainType="Total">100</PeopleHeatGain>)",
         "Moderately active office work", 250, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = shoebox().replace(QStringLiteral("</PeopleNumber>"), QStringLiteral("</PeopleNumber>") + QString::fromLatin1(c.gains));
        const ImportOutcome out = importText(file);
        ASSERT_TRUE(out.imported) << out.message.toStdString();
        const QSqlRecord room = itemRows("room").at(0);
        EXPECT_EQ(occupants(room), QStringList{QString::fromLatin1(c.activity) + QStringLiteral(" 4")});
        // With 600 W of lighting and 300 W of equipment (2047 and 1024 Btuh).
        EXPECT_EQ(room.value(QStringLiteral("CoolLoadSens")).toDouble(), 4 * c.sensible + 2047 + 1024);
        EXPECT_EQ(room.value(QStringLiteral("CoolLoadLat")).toDouble(), 4 * c.latent);
    }
}

// The two-room office imported as it is needs nothing set by hand before its report: every
// element has the delivered construction nearest the file's U-value, the door swings, the
// windows under shades have their overhangs, the people sit at office work, lighting and
// equipment are in, the items carry the file's names, the job checker lists nothing and the
// report generator opens.
TEST_F(GbxmlOffice, TheTwoRoomOfficeNeedsNothingSetByHand)
{
    ctx.SettingWindowSize = false;
    const ImportOutcome out = importText(QString::fromUtf8(kTwoRoomOffice));
    ASSERT_TRUE(out.imported) << out.message.toStdString();
    EXPECT_EQ(out.summary.weatherCity, QStringLiteral("Atlanta, Georgia"));

    auto names = [&](const char* tag) {
        QStringList list;
        for (const QSqlRecord& r : itemRows(tag))
            list << r.value(QStringLiteral("Name")).toString();
        return list;
    };
    EXPECT_EQ(names("zone"), QStringList{QStringLiteral("Offices")});
    EXPECT_EQ(names("room"), (QStringList{QStringLiteral("Open Office"), QStringLiteral("Private Office")}));
    EXPECT_EQ(names("wall"), (QStringList{QStringLiteral("Open Office S Wall"), QStringLiteral("Open Office W Wall"), QStringLiteral("Open Office N Wall"),
                                          QStringLiteral("Private Office S Wall"), QStringLiteral("Private Office E Wall"),
                                          QStringLiteral("Private Office N Wall")}));
    EXPECT_EQ(names("window"), (QStringList{QStringLiteral("Open Office S Window 1"), QStringLiteral("Open Office S Window 2"),
                                            QStringLiteral("Open Office W Window"), QStringLiteral("Private Office S Window"),
                                            QStringLiteral("Private Office E Window"), QStringLiteral("Private Office N Window")}));
    EXPECT_EQ(names("door"), QStringList{QStringLiteral("Entry Door")});
    EXPECT_EQ(names("ceiling"), (QStringList{QStringLiteral("Open Office Roof"), QStringLiteral("Private Office Roof")}));
    EXPECT_EQ(names("skylight"), QStringList{QStringLiteral("Open Office Skylight")});
    EXPECT_EQ(names("floor"), (QStringList{QStringLiteral("Open Office Slab"), QStringLiteral("Private Office Slab")}));

    // Each element took the delivered row of its own kind nearest the file's U-value: the wall's
    // 0.064 a metal-frame wall of 0.064; the glazing's 2.27 W/m²K (0.3998) a fixed window of
    // 0.396 and, for the two that open, an operable one of 0.42; the door's 0.13 a steel door
    // with a storm door (0.129); the roof's 0.032 a steel deck of 0.032; the skylight's 0.55,
    // among the rows of its own curb (16 ft² on a 4 in. curb, "Ratio 0.25"), one of 0.56. The
    // slabs' U per ft² does not give a loss per foot of edge: they keep the uninsulated slab.
    struct Kind {
        const char* tag;
        std::vector<int> taken;  // each item's row, in item order
    };
    const Kind kinds[] = {{"wall", {125, 125, 125, 125, 125, 125}},
                          {"window", {55, 163, 55, 55, 163, 55}},
                          {"door", {22}},
                          {"ceiling", {57, 57}},
                          {"skylight", {103}},
                          {"floor", {91, 91}}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.tag);
        std::vector<int> taken;
        for (const QSqlRecord& item : itemRows(k.tag))
            taken.push_back(item.value(QStringLiteral("Type")).toInt());
        EXPECT_EQ(taken, k.taken);
    }

    // The slabs take the exterior walls along their edges: 30 + 20 + 30 and 15 + 20 + 15 ft.
    const auto floors = itemRows("floor");
    ASSERT_EQ(floors.size(), 2u);
    EXPECT_EQ(floors[0].value(QStringLiteral("Length")).toDouble(), 80);
    EXPECT_EQ(floors[1].value(QStringLiteral("Length")).toDouble(), 50);

    EXPECT_EQ(itemRows("door").at(0).value(QStringLiteral("DoorUseType")).toString(), QStringLiteral("Single Swing Door (21sqft), no Vestibule"));

    // The four windows with a shade 1 ft above their heads, reaching 3 ft out, take it as their
    // overhang; the others keep a new window's none.
    const double reach[] = {3, 3, 0, 3, 3, 0};
    const double above[] = {1, 1, 0, 1, 1, 0};
    const auto windows = itemRows("window");
    ASSERT_EQ(windows.size(), 6u);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(windows[i].value(QStringLiteral("Name")).toString().toStdString());
        EXPECT_DOUBLE_EQ(windows[i].value(QStringLiteral("overwidth")).toDouble(), reach[i]);
        EXPECT_DOUBLE_EQ(windows[i].value(QStringLiteral("overheight")).toDouble(), above[i]);
    }

    // 6 people in the open office, 300 ft² at 150 ft² a person in the private one; 0.9 and
    // 1 W/ft² of lighting and equipment.
    struct Room {
        const char* people;
        const char* lighting;
        const char* equipment;
    };
    const Room expected[] = {{"6", "540", "600"}, {"2", "270", "300"}};
    const auto rooms = itemRows("room");
    ASSERT_EQ(rooms.size(), 2u);
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(occupants(rooms[i]), QStringList{kSeated + QLatin1Char(' ') + QString::fromLatin1(expected[i].people)});
        const QString custom = rooms[i].value(QStringLiteral("roomloads0")).toString();
        EXPECT_TRUE(custom.contains(QStringLiteral("Lighting from the model\t1\t%1\t").arg(QString::fromLatin1(expected[i].lighting)))) << custom.toStdString();
        EXPECT_TRUE(custom.contains(QStringLiteral("Equipment from the model\t1\t%1\t").arg(QString::fromLatin1(expected[i].equipment)))) << custom.toStdString();
    }

    // The check the Reports command runs first; the blower's air flow is the chosen
    // equipment's, which a building model does not hold.
    QStringList listed;
    for (const shell::CheckedItem& item : shell::CheckWorkingJob(ctx, false, {}))
        listed << item.text();
    EXPECT_TRUE(listed.isEmpty()) << listed.join(QLatin1Char('\n')).toStdString();
    ui.shown.clear();
    EXPECT_TRUE(reports::OpenReportGenerator(ctx, nullptr)) << ui.lastText().toStdString();
}

}  // namespace
}  // namespace ombrelta::testing
