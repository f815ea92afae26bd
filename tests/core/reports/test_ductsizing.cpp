#include "reports/ReportFixture.h"

#include "reports/DuctSizing.h"

using namespace ombrelta::reports;
using ombrelta::testing::ReportFixture;

namespace {

// Schedules: 1 round by 2 "all", 2 round by 2 "even", 3 rectangular 8-20/2 x 8-40/2, 4 round
// by 1, 5 rectangular too narrow for 1000 CFM, 6 rectangular of one odd width, 7 round by 0,
// 8 rectangular by 0 and too narrow, 9 missing, 10 rectangular stored with its starts beyond
// its maximums (10 x 10 to 4 x 4), 11 round from 5 by 3, 12 rectangular 8-20/2 x 7-40/4.
struct SizingFixture : ReportFixture {
    void SetUp() override
    {
        ReportFixture::SetUp();
        addRows(ctx.DbDuct, "sizing", R"(
            Schedule; ductshape; startdia; maxdia; incdia; starthi; maxhi; inchi; startwi; maxwi; incwi; typenumber
            1;        Round;     4;        30;     2;      \N;      \N;    \N;    \N;      \N;    \N;    all
            2;        Round;     4;        30;     2;      \N;      \N;    \N;    \N;      \N;    \N;    even
            3;        Rect.;     \N;       \N;     \N;     8;       20;    2;     8;       40;    2;     even
            4;        Round;     4;        20;     1;      \N;      \N;    \N;    \N;      \N;    \N;    all
            5;        Rect.;     \N;       \N;     \N;     8;       20;    2;     8;       8;     2;     all
            6;        Rect.;     \N;       \N;     \N;     8;       20;    2;     27;      27;    2;     even
            7;        Round;     4;        30;     0;      \N;      \N;    \N;    \N;      \N;    \N;    all
            8;        Rect.;     \N;       \N;     \N;     8;       20;    0;     8;       12;    2;     all
            10;       Rect.;     \N;       \N;     \N;     10;      4;     2;     10;      4;     2;     all
            11;       Round;     5;        30;     3;      \N;      \N;    \N;    \N;      \N;    \N;    all
            12;       Rect.;     \N;       \N;     \N;     8;       20;    2;     7;       40;    4;     all
        )");
    }

    void setOption(const char* option, const char* value)
    {
        ctx.DbSettings.exec(QStringLiteral("UPDATE settings SET value1 = ? WHERE Form = 'frmSetup' AND Option = ?"),
                            {QString::fromLatin1(value), QString::fromLatin1(option)});
    }
};

}  // namespace

// A duct never leaves its schedule: where even its narrowest width (or smallest diameter) is
// too slow for the air, the search keeps that size and says it lies below the minimum velocity
// (supply mains 650 FPM, supply runouts 450 FPM).
TEST_F(SizingFixture, SupplySizesBySchedule)
{
    struct Case {
        const char* mainSchedule;
        const char* roomSchedule;
        DuctKind kind;
        double cfm;
        const char* text;
        int velocity;
        const char* belowMinimum;
    };
    const Case cases[] = {
        {"1", "4", DuctKind::Main, 1000, "15", 815, ""},
        {"2", "4", DuctKind::Main, 1000, "16", 717, ""},
        {"3", "4", DuctKind::Main, 1000, "26 x 8", 693, ""},
        // A room's runouts are each sized for 110 CFM (6 in. round, 28.27 in2, 561 FPM at 110
        // CFM); the velocity shown is the room's air through all of them, marked below the
        // runouts' minimum of 450 FPM: 250 CFM through 3 at 425, 120 through 2 at 306, 220
        // through 2 at 561, 100 through 1 at 510.
        {"1", "4", DuctKind::Runout, 250, "3-6\" Runs", 425,
         "the runouts of supply schedule 4 carry their room's air slower than the minimum velocity of 450 FPM."},
        {"1", "4", DuctKind::Runout, 120, "2-6\" Runs", 306,
         "the runouts of supply schedule 4 carry their room's air slower than the minimum velocity of 450 FPM."},
        {"1", "4", DuctKind::Runout, 220, "2-6\" Runs", 561, ""},
        {"1", "4", DuctKind::Runout, 100, "1-6\" Run", 510, ""},
        {"7", "4", DuctKind::Main, 1000, "17", 635, ""},   // no step to take below the minimum: ends
        // 300 CFM: 8 x 8 at 675 is the narrowest and fast enough
        {"3", "4", DuctKind::Main, 300, "8 x 8", 675, ""},
        // 215 CFM: 8 x 8 at 484; 6 x 8 (645) and 4 x 8 are no sizes of the schedule
        {"3", "4", DuctKind::Main, 215, "8 x 8", 484,
         "even the narrowest width of supply schedule 3 is slower than the minimum velocity of 650 FPM."},
        // 20 CFM: 8 x 8 at 45, never 2 x 8
        {"3", "4", DuctKind::Main, 20, "8 x 8", 45,
         "even the narrowest width of supply schedule 3 is slower than the minimum velocity of 650 FPM."},
        // runouts keep the starting height, and 8 wide is the narrowest: 110 CFM at 248; the
        // room's 250 CFM through three of them at 188
        {"1", "5", DuctKind::Runout, 250, "3-8 x 8 Runs", 188,
         "even the narrowest width of supply schedule 5 is slower than the minimum velocity of 450 FPM."},
        // 20 CFM wants 3 in. round, the schedule starts at 4 in.: 230, never 2 in. at 917
        {"4", "4", DuctKind::Main, 20, "4", 230,
         "even the smallest diameter of supply schedule 4 is slower than the minimum velocity of 650 FPM."},
        // A step that would pass the smallest size stops on it. 100 CFM wants 6 in. at 510; a
        // step of 3 lands on the smallest, 5 in., at 734, never 3 in.
        {"11", "4", DuctKind::Main, 100, "5", 734, ""},
        // 280 CFM: 8 x 8 at 630; a step of 4 lands on the narrowest, 7 x 8, at 720, never 4 x 8.
        {"12", "4", DuctKind::Main, 280, "7 x 8", 720, ""},
    };
    std::vector<QString> told;
    DuctSizer sizer(ctx, [&told](const QString& text) { told.push_back(text); });
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 CFM, %2").arg(c.cfm).arg(QString::fromUtf8(c.text)).toStdString());
        ctx.DuctSettings[12] = QString::fromLatin1(c.mainSchedule);
        ctx.DuctSettings[13] = QString::fromLatin1(c.roomSchedule);
        const RowDucts ducts = sizer.SizeRow(c.kind, c.cfm);
        EXPECT_EQ(ducts.supply.text, QString::fromUtf8(c.text));
        EXPECT_EQ(ducts.supply.velocity, c.velocity);
        EXPECT_EQ(ducts.supply.belowMinimum, QString::fromLatin1(c.belowMinimum));
    }
    EXPECT_TRUE(told.empty());
}

// Where no size of a rectangular schedule carries the air, the cells stay empty as for a
// schedule not found, and the run says so once per schedule, however many rows meet it.
TEST_F(SizingFixture, NoSizeThatCarriesTheAirIsToldAndLeftEmpty)
{
    struct Case {
        const char* mainSchedule;
        const char* roomSchedule;
        DuctKind kind;
        double cfm;
    };
    const Case cases[] = {
        // 1000 CFM at 700 FPM: 206 in2; 8 in. wide holds 8 x 8 = 64 at most, at every height.
        {"5", "4", DuctKind::Main, 1000},
        // The same with a height increment of 0: the one height 8 is tried until the search
        // gives up; widths 8 to 12 hold 96 in2 at most.
        {"8", "4", DuctKind::Main, 1000},
        // Starting heights and widths beyond their maximums: no height and no width is tried,
        // for a main or for a runout (110 CFM at 600 FPM, 27 in2).
        {"10", "4", DuctKind::Main, 1000},
        {"1", "10", DuctKind::Runout, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(QLatin1String(c.mainSchedule), QLatin1String(c.roomSchedule)).toStdString());
        ui.shown.clear();
        auto run = newRun();
        DuctSizer sizer(ctx, [&run](const QString& text) { run->tellOnce(text); });
        ctx.DuctSettings[12] = QString::fromLatin1(c.mainSchedule);
        ctx.DuctSettings[13] = QString::fromLatin1(c.roomSchedule);
        const QString schedule = QString::fromLatin1(c.kind == DuctKind::Main ? c.mainSchedule : c.roomSchedule);
        for (int row = 0; row < 2; ++row) {
            const RowDucts ducts = sizer.SizeRow(c.kind, c.cfm);
            EXPECT_EQ(ducts.supply.text, QString());
            EXPECT_EQ(ducts.supply.velocity, 0);
            EXPECT_FALSE(ducts.ret.text.isEmpty());  // the return schedules 3 and 4 size it
        }
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.lastText(), QStringLiteral("Duct Schedule '") + schedule +
                                     QStringLiteral("' holds no size that carries the air of some ducts; their sizes "
                                                    "are left empty, please check 'Setup' tab"));
    }
}

TEST_F(SizingFixture, EvenRuleMayPassTheWidestWidth)
{
    setOption("MinSaMainVel", "600");
    ctx.DuctSettings[12] = QStringLiteral("6");
    DuctSizer sizer(ctx, [](const QString&) {});
    const RowDucts ducts = sizer.SizeRow(DuctKind::Main, 1000);
    EXPECT_EQ(ducts.supply.text, QStringLiteral("28 x 8"));
    EXPECT_EQ(ducts.supply.velocity, 643);
}

TEST_F(SizingFixture, MaximumNoSizeMeetsEndsWithTheLastSize)
{
    // A settings file may hold a maximum below the minimum, which no whole velocity meets.
    setOption("MaxSaMainVel", "0.1");
    ctx.DuctSettings[12] = QStringLiteral("7");  // an increment of 0 never reaches it
    DuctSizer sizer(ctx, [](const QString&) {});
    EXPECT_EQ(sizer.SizeRow(DuctKind::Main, 1000).supply.text, QStringLiteral("17"));
    // Growing by 2 for 500 steps: 162" carries 100,000 CFM at 699 FPM, 1162" at 14 FPM.
    ctx.DuctSettings[12] = QStringLiteral("1");
    const DuctSize grown = sizer.SizeRow(DuctKind::Main, 100000).supply;
    EXPECT_EQ(grown.text, QStringLiteral("1162"));
    EXPECT_EQ(grown.velocity, 14);
}

TEST_F(SizingFixture, LookupsAndCheckRows)
{
    DuctSizer sizer(ctx, [](const QString&) {});
    EXPECT_EQ(sizer.GetDuctShape(QStringLiteral("3")), QStringLiteral("Rect."));
    EXPECT_EQ(sizer.GetEvenOdd(QStringLiteral("9")), QStringLiteral("all"));
    EXPECT_FALSE(sizer.LoadDuctVar(QStringLiteral("9")));
    ASSERT_TRUE(sizer.LoadDuctVar(QStringLiteral("3")));
    EXPECT_EQ(sizer.DuctVar[maxwi], 40);
    EXPECT_EQ(sizer.DuctVar[incdia], 0);
    EXPECT_TRUE(CheckMinSaMainVel(ctx, 650));
    EXPECT_FALSE(CheckMinSaMainVel(ctx, 649));
    EXPECT_TRUE(CheckMaxRaRoomVel(ctx, 700));
    EXPECT_FALSE(CheckMaxRaRoomVel(ctx, 701));
    ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings WHERE Option = 'MinRaMainVel'"));
    EXPECT_FALSE(CheckMinRaMainVel(ctx, 100000));
}

TEST_F(SizingFixture, MissingScheduleAndBadSettingsAreToldOncePerRun)
{
    auto run = newRun();
    DuctSizer sizer(ctx, [&run](const QString& text) { run->tellOnce(text); });
    ctx.DuctSettings[12] = QStringLiteral("9");
    ctx.DuctSettings[14] = QStringLiteral("9");
    for (int row = 0; row < 3; ++row) {
        const RowDucts ducts = sizer.SizeRow(DuctKind::Main, 1000);
        EXPECT_EQ(ducts.supply.text, QString());
        EXPECT_EQ(ducts.ret.velocity, 0);
    }
    EXPECT_EQ(shownCount(QStringLiteral("Duct Schedule '9' not found in database, please check 'Setup' tab")), 1);
    EXPECT_EQ(shownCount(QStringLiteral("No matching duct schedule in database")), 1);

    ctx.DuctSettings[20] = QStringLiteral("0");
    const std::size_t before = ui.shown.size();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(sizer.SizeRow(DuctKind::Runout, 250).supply.text, QString());
    EXPECT_EQ(ui.shown.size(), before + 1);
}

// A settings file that holds a velocity or CFM per Runout no duct can be sized by (0, a
// negative number, an empty or missing row) leaves the ducts that read it without a size, says
// why under the table, and tells once per run which boxes to correct; the other ducts are sized.
TEST_F(SizingFixture, AStoredFigureNoDuctCanBeSizedByIsToldByItsBox)
{
    struct Case {
        const char* option;
        int entry;           // its DuctSettings entry, where the sizing reads it from there; -1: its row
        const char* stored;  // nullptr: no row
        DuctKind kind;
        const char* supplyNote;  // empty: sized
        const char* returnNote;
    };
    const Case cases[] = {
        {"TargetSaMainVel", 0, "0", DuctKind::Main,
         "supply ducts cannot be sized: Target Velocity (Supply Side, System and Zones) holds 0, where a number above 0 is "
         "needed.",
         ""},
        {"CFMperRun", 20, "-5", DuctKind::Runout,
         "supply ducts cannot be sized: CFM per Runout holds -5, where a number above 0 is needed.",
         "return ducts cannot be sized: CFM per Runout holds -5, where a number above 0 is needed."},
        {"CFMperRun", 20, "-5", DuctKind::Main, "", ""},
        {"TargetRaRoomVel", 7, "-10", DuctKind::Runout, "",
         "return ducts cannot be sized: Target Velocity (Return Side, Runouts) holds -10, where a number above 0 is needed."},
        {"MaxRaMainVel", -1, "", DuctKind::Main, "",
         "return ducts cannot be sized: Max. Velocity (Return Side, System and Zones) is empty, where a number above 0 is "
         "needed."},
        {"MinSaRoomVel", -1, nullptr, DuctKind::Runout,
         "supply ducts cannot be sized: Min. Velocity (Supply Side, Runouts) is missing, where a number above 0 is needed.",
         ""},
    };
    ctx.DuctSettings[12] = QStringLiteral("1");
    ctx.DuctSettings[13] = QStringLiteral("4");
    ctx.DuctSettings[14] = QStringLiteral("3");
    ctx.DuctSettings[15] = QStringLiteral("4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const QString key = QString::fromLatin1(c.option);
        const QVariant row = ctx.DbSettings.scalar(
            QStringLiteral("SELECT value1 FROM settings WHERE Form = 'frmSetup' AND Option = ?"), {key});
        const QString loaded = c.entry >= 0 ? ctx.DuctSettings[static_cast<std::size_t>(c.entry)] : QString();
        if (!c.stored)
            ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings WHERE Form = 'frmSetup' AND Option = ?"), {key});
        else if (c.entry >= 0)
            ctx.DuctSettings[static_cast<std::size_t>(c.entry)] = QString::fromLatin1(c.stored);
        else
            setOption(c.option, c.stored);

        auto run = newRun();
        DuctSizer sizer(ctx, [&run](const QString& text) { run->tellOnce(text); });
        const std::size_t before = ui.shown.size();
        for (int row = 0; row < 2; ++row) {
            const RowDucts ducts = sizer.SizeRow(c.kind, 1000);
            for (const auto& [duct, note] : {std::pair{ducts.supply, c.supplyNote}, std::pair{ducts.ret, c.returnNote}}) {
                EXPECT_EQ(duct.unsized, QString::fromLatin1(note));
                EXPECT_EQ(duct.text.isEmpty(), *note != '\0');
            }
        }
        const bool faulty = *c.supplyNote || *c.returnNote;
        ASSERT_EQ(ui.shown.size(), before + (faulty ? 1 : 0));
        if (faulty) {
            const QString told = ui.shown.back().text;
            EXPECT_TRUE(told.startsWith(QStringLiteral("The duct sizing settings hold figures no duct can be sized by: ")))
                << told.toStdString();
            // The box and what it holds, as the note names them.
            const QString note = QString::fromLatin1(*c.supplyNote ? c.supplyNote : c.returnNote);
            const QString named = note.section(QStringLiteral(": "), 1).section(QStringLiteral(", where"), 0, 0);
            EXPECT_FALSE(named.isEmpty());
            EXPECT_TRUE(told.contains(named)) << told.toStdString();
        }

        if (!c.stored)
            ctx.DbSettings.exec(QStringLiteral("INSERT INTO settings (Form, Option, value1) VALUES ('frmSetup', ?, ?)"), {key, row});
        else if (c.entry >= 0)
            ctx.DuctSettings[static_cast<std::size_t>(c.entry)] = loaded;
        else
            setOption(c.option, row.toString().toLatin1().constData());
    }
}
