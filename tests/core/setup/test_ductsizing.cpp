#include "setup/SetupFixture.h"

#include "setup/DuctSizing.h"

using namespace ombrelta::setup;
using ombrelta::store::MsgAnswer;
using ombrelta::testing::SetupFixture;

namespace {

struct Schedules : SetupFixture {
    std::optional<QSqlRecord> schedule(const QString& number) const
    {
        return ctx.DbDuct.firstRecord(QStringLiteral("SELECT * FROM sizing WHERE Schedule=?"), {number});
    }
    QString sizesOf(const DuctScheduleEditor& editor) const
    {
        return QStringList(editor.sizes.begin() + 1, editor.sizes.end()).join(QLatin1Char(','));
    }
};

const DuctOptionBox kCfmPerRun{"CFMperRun", false, 6};
const DuctOptionBox kReturnRunouts{"RoomRaSch", true, 13};

}  // namespace

TEST(ScheduleNumbers, OneWholeNumberFormEverywhere)
{
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"7", "7"}, {"7.0", "7"}, {"07", "7"}, {" 12 ", "12"}, {"7.5", "7.5"}, {"", ""}, {"A1", "A1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ScheduleNumberText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.stored));
    }
}

TEST_F(Schedules, AnUnknownNumberIsANewScheduleOnAdd)
{
    DuctScheduleEditor editor(ctx);
    editor.numberChanged(QStringLiteral("2"));
    EXPECT_EQ(editor.shape, QStringLiteral("Round"));
    EXPECT_TRUE(editor.roundShown);
    EXPECT_EQ(sizesOf(editor), QStringLiteral(",,,,,,4,20,1"));
    EXPECT_EQ(editor.typeOption, 2);

    // The notice shows over an empty description: what is typed is the description alone.
    editor.numberChanged(QStringLiteral("7"));
    EXPECT_TRUE(editor.noRecord);
    EXPECT_EQ(editor.description, QString());
    EXPECT_EQ(editor.shape, QStringLiteral("Rect."));
    EXPECT_FALSE(editor.roundShown);
    EXPECT_EQ(sizesOf(editor), QStringLiteral(",,,,,,,,"));
    EXPECT_EQ(editor.typeOption, 0);

    editor.description = QStringLiteral("Kitchen \"exhaust\" O'Neil");
    editor.sizes = {QString(), QStringLiteral("6"), QStringLiteral("18"), QStringLiteral("2"), QStringLiteral("8"),
                    QStringLiteral("30"), QStringLiteral("2"), QStringLiteral("99"), QString(), QString()};
    editor.typeOption = 1;
    editor.number = QStringLiteral("7.0");
    editor.AddUpdate();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Record Added!"));
    EXPECT_EQ(ui.shown.back().icon, ombrelta::store::MsgIcon::None);
    EXPECT_FALSE(editor.noRecord);
    const auto row = schedule(QStringLiteral("7"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("Schedule")).toString(), QStringLiteral("7"));
    EXPECT_EQ(row->value(QStringLiteral("Description")).toString(), QStringLiteral("Kitchen \"exhaust\" O'Neil"));
    EXPECT_EQ(row->value(QStringLiteral("ductshape")).toString(), QStringLiteral("Rect."));
    EXPECT_EQ(row->value(QStringLiteral("maxwi")).toDouble(), 30);
    EXPECT_EQ(row->value(QStringLiteral("typenumber")).toString(), QStringLiteral("odd"));
    // The other shape's columns are not written.
    EXPECT_TRUE(row->value(QStringLiteral("startdia")).isNull());
}

TEST_F(Schedules, AnUpdateWritesTheEditedDescriptionAndItsShapesColumnsOnly)
{
    DuctScheduleEditor editor(ctx);
    editor.numberChanged(QStringLiteral("4"));
    editor.description = QStringLiteral("Return runouts, now rectangular");
    editor.shape = QStringLiteral("Rect.");
    editor.shapePicked();
    EXPECT_FALSE(editor.roundShown);
    editor.sizes[1] = QStringLiteral("4");
    editor.sizes[2] = QStringLiteral("12");
    editor.sizes[3] = QStringLiteral("2");
    editor.sizes[4] = QStringLiteral("6");
    editor.sizes[5] = QStringLiteral("24");
    editor.sizes[6] = QStringLiteral("2");
    editor.typeOption = 2;
    editor.AddUpdate();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Record Updated!"));
    const auto row = schedule(QStringLiteral("4"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("Description")).toString(), QStringLiteral("Return runouts, now rectangular"));
    EXPECT_EQ(row->value(QStringLiteral("ductshape")).toString(), QStringLiteral("Rect."));
    EXPECT_EQ(row->value(QStringLiteral("starthi")).toDouble(), 4);
    EXPECT_EQ(row->value(QStringLiteral("maxwi")).toDouble(), 24);
    EXPECT_EQ(row->value(QStringLiteral("startdia")).toDouble(), 6);
    EXPECT_EQ(row->value(QStringLiteral("maxdia")).toDouble(), 24);
    EXPECT_EQ(row->value(QStringLiteral("typenumber")).toString(), QStringLiteral("all"));
    EXPECT_EQ(ctx.DbDuct.scalar(QStringLiteral("SELECT count(*) FROM sizing")).toInt(), 4);
}

TEST_F(Schedules, ATypedShapeOtherThanRoundIsSavedRectangular)
{
    DuctScheduleEditor editor(ctx);
    // The rectangular boxes keep schedule 3's sizes behind the round frame of schedule 2.
    editor.numberChanged(QStringLiteral("3"));
    editor.numberChanged(QStringLiteral("2"));
    editor.shape = QStringLiteral("Oval");  // typed, not picked: the frames stay
    EXPECT_TRUE(editor.roundShown);
    editor.AddUpdate();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Record Updated!"));
    const auto row = schedule(QStringLiteral("2"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("ductshape")).toString(), QStringLiteral("Rect."));
    EXPECT_EQ(row->value(QStringLiteral("maxwi")).toDouble(), 40);
}

// A schedule that could size no duct is refused at Add/Update with the reason, and nothing is
// written, neither a new schedule nor over a stored one.
TEST_F(Schedules, AScheduleThatCouldSizeNoDuctIsRefused)
{
    const QString refused = QStringLiteral(" No duct could be sized by this schedule; it was not saved.");
    struct Case {
        const char* number;  // "3" is stored (rectangular 8-20/2 x 8-40/2), "5" is not
        const char* shape;
        // start, maximum, increment: heights and widths of a rectangular schedule, diameters
        // of a round one
        std::array<const char*, 3> first;
        std::array<const char*, 3> second;
        const char* message;  // nullptr: saved
    };
    const Case cases[] = {
        // Starting 10 x 10, Maximum 4 x 4: no height from 10 up to 4.
        {"5", "Rect.", {"10", "4", "2"}, {"10", "4", "2"}, "The starting height (10) exceeds the maximum height (4)."},
        {"3", "Rect.", {"10", "4", "2"}, {"10", "4", "2"}, "The starting height (10) exceeds the maximum height (4)."},
        {"5", "Rect.", {"8", "20", "2"}, {"30", "8", "2"}, "The starting width (30) exceeds the maximum width (8)."},
        {"5", "Rect.", {"8", "20", "0"}, {"8", "40", "2"}, "The height increment must be a number above 0."},
        {"5", "Rect.", {"8", "20", "2"}, {"8", "40", "-2"}, "The width increment must be a number above 0."},
        {"5", "Rect.", {"8", "", "2"}, {"8", "40", "2"}, "The maximum height must be a number above 0."},
        {"5", "Rect.", {"0", "20", "2"}, {"8", "40", "2"}, "The starting height must be a number above 0."},
        // Heights step in whole inches: 8 + 0.5 rounds back to 8 (halves to even), and a start
        // of 8.4 is tried as 8, which lies below the start, so no height is tried at all.
        {"5", "Rect.", {"8", "20", "0.5"}, {"8", "40", "2"},
         "The height increment (0.5) is not a whole number of inches, as the heights and widths of a rectangular "
         "schedule are."},
        {"5", "Rect.", {"8.4", "20", "2"}, {"8", "40", "2"},
         "The starting height (8.4) is not a whole number of inches, as the heights and widths of a rectangular "
         "schedule are."},
        {"5", "Rect.", {"8", "8", "2"}, {"8", "8", "2"}, nullptr},  // one size, 8 x 8
        {"5", "Round", {"10", "4", "1"}, {"", "", ""}, "The starting diameter (10) exceeds the maximum diameter (4)."},
        {"5", "Round", {"4", "20", "0"}, {"", "", ""}, "The diameter increment must be a number above 0."},
        // Diameters may step by a fraction of an inch; the rectangular boxes are not the
        // round schedule's.
        {"5", "Round", {"4", "20", "0.5"}, {"", "", ""}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(c.number), QLatin1String(c.shape),
                                                       QLatin1String(c.first[0]), QLatin1String(c.first[2]))
                         .toStdString());
        ctx.DbDuct.exec(QStringLiteral("DELETE FROM sizing WHERE Schedule='5'"));
        ui.shown.clear();
        const bool round = QLatin1String(c.shape) == QLatin1String("Round");
        DuctScheduleEditor editor(ctx);
        editor.numberChanged(QString::fromLatin1(c.number));
        const auto before = schedule(QStringLiteral("3"));
        editor.shape = QString::fromLatin1(c.shape);
        for (int i = 0; i < 3; ++i) {
            editor.sizes[static_cast<std::size_t>(round ? 7 + i : 1 + i)] = QString::fromLatin1(c.first[static_cast<std::size_t>(i)]);
            if (!round)
                editor.sizes[static_cast<std::size_t>(4 + i)] = QString::fromLatin1(c.second[static_cast<std::size_t>(i)]);
        }
        editor.AddUpdate();
        ASSERT_EQ(ui.shown.size(), 1u);
        if (c.message) {
            EXPECT_EQ(ui.lastText(), QString::fromLatin1(c.message) + refused);
            EXPECT_EQ(ui.shown.back().icon, ombrelta::store::MsgIcon::Exclamation);
            EXPECT_FALSE(schedule(QStringLiteral("5")));
            EXPECT_EQ(schedule(QStringLiteral("3")), before);
        } else {
            EXPECT_EQ(ui.lastText(), QStringLiteral("Record Added!"));
            const auto saved = schedule(QStringLiteral("5"));
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->value(QStringLiteral("ductshape")).toString(), QString::fromLatin1(c.shape));
        }
    }
}

TEST_F(Schedules, ScheduleBoxesAndRunoutFlowWriteTheirOptionAtOnce)
{
    DuctScheduleEditor editor(ctx);
    editor.number = QStringLiteral("as before");
    editor.optionChanged(kReturnRunouts, QStringLiteral("9.0"));
    EXPECT_EQ(option(QStringLiteral("RoomRaSch")), QStringLiteral("9"));
    EXPECT_EQ(ctx.DuctSettings[15], QStringLiteral("9"));
    EXPECT_TRUE(editor.noRecord);
    EXPECT_EQ(editor.description, QString());
    EXPECT_EQ(editor.typeOption, 2);
    EXPECT_EQ(editor.number, QStringLiteral("as before"));

    editor.optionChanged(kReturnRunouts, QStringLiteral("3"));
    EXPECT_EQ(editor.number, QStringLiteral("3"));
    EXPECT_FALSE(editor.noRecord);
    EXPECT_EQ(editor.description, QStringLiteral("Return mains, rectangular"));

    editor.optionChanged(kCfmPerRun, QStringLiteral("150"));
    EXPECT_EQ(option(QStringLiteral("CFMperRun")), QStringLiteral("150"));
    EXPECT_EQ(ctx.DuctSettings[20], QStringLiteral("150"));
    EXPECT_EQ(editor.number, QStringLiteral("3"));
    EXPECT_TRUE(ui.shown.empty());
}

// A Min. Velocity above the Max. Velocity of the same ducts, or a Max. Velocity below their
// Min., is refused and written nowhere; the bounds and the other classes' values are taken.
TEST_F(Schedules, AMinVelocityAboveItsMaxIsRefused)
{
    const DuctOptionBox minSupplyMain{"MinSaMainVel", false, 0};
    const DuctOptionBox maxSupplyMain{"MaxSaMainVel", false, 2};
    const DuctOptionBox minReturnRoom{"MinRaRoomVel", false, 8};
    const DuctOptionBox maxReturnRoom{"MaxRaRoomVel", false, 10};
    DuctScheduleEditor editor(ctx);
    for (const auto& [box, text] : {std::pair{minSupplyMain, "650"}, {maxSupplyMain, "900"}, {minReturnRoom, "300"},
                                    {maxReturnRoom, "500"}})
        ASSERT_TRUE(editor.optionChanged(box, QString::fromLatin1(text)));
    struct Case {
        DuctOptionBox box;
        const char* typed;
        const char* told;  // none: taken
    };
    const Case cases[] = {
        {minSupplyMain, "950", "The Min. Velocity (950) cannot be above the Max. Velocity (900) of the same ducts."},
        {maxSupplyMain, "600", "The Max. Velocity (600) cannot be below the Min. Velocity (650) of the same ducts."},
        {minReturnRoom, "501", "The Min. Velocity (501) cannot be above the Max. Velocity (500) of the same ducts."},
        {maxReturnRoom, "299", "The Max. Velocity (299) cannot be below the Min. Velocity (300) of the same ducts."},
        {minSupplyMain, "900", nullptr},
        {minReturnRoom, "450", nullptr},
        {maxSupplyMain, "900", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box.key) + " " + c.typed);
        const QString key = QString::fromLatin1(c.box.key);
        const QString before = option(key).toString();
        ui.shown.clear();
        EXPECT_EQ(editor.optionChanged(c.box, QString::fromLatin1(c.typed)), c.told == nullptr);
        EXPECT_EQ(option(key).toString(), c.told ? before : QString::fromLatin1(c.typed));
        if (c.told) {
            EXPECT_EQ(shownTexts(), texts({c.told}));
        } else {
            EXPECT_TRUE(ui.shown.empty());
        }
    }
}

// Every velocity and the CFM per Runout size ducts by dividing by them or holding the air's
// speed to them: 0, a negative number, an empty box or a text that is no number is refused by
// its box's name, the row and the loaded figure keep what they held.
TEST_F(Schedules, ADuctFigureIsANumberAboveZero)
{
    struct Case {
        DuctOptionBox box;
        int entry;
        const char* typed;
        const char* told;  // none: taken
    };
    const Case cases[] = {
        {{"TargetSaMainVel", false, 4}, 0, "0",
         "Target Velocity (Supply Side, System and Zones) must be a number above 0 (feet per minute): 0 sizes no duct."},
        {kCfmPerRun, 20, "-5", "CFM per Runout must be a number above 0 (cubic feet per minute): -5 sizes no duct."},
        {{"TargetRaRoomVel", false, 12}, 7, "-10",
         "Target Velocity (Return Side, Runouts) must be a number above 0 (feet per minute): -10 sizes no duct."},
        {{"TargetSaRoomVel", false, 5}, 1, "  ",
         "Target Velocity (Supply Side, Runouts) cannot be empty: please enter a number above 0 (feet per minute)."},
        {{"MinRaMainVel", false, 7}, 8, "",
         "Min. Velocity (Return Side, System and Zones) cannot be empty: please enter a number above 0 (feet per minute)."},
        {{"MaxSaRoomVel", false, 3}, 5, "fast",
         "Max. Velocity (Supply Side, Runouts) must be a number above 0 (feet per minute): fast sizes no duct."},
        {{"MinSaMainVel", false, 0}, 2, "-650",
         "Min. Velocity (Supply Side, System and Zones) must be a number above 0 (feet per minute): -650 sizes no duct."},
        {kCfmPerRun, 20, "inf", "CFM per Runout must be a number above 0 (cubic feet per minute): inf sizes no duct."},
        {kCfmPerRun, 20, "0.5", nullptr},
        {{"TargetRaRoomVel", false, 12}, 7, "450", nullptr},
    };
    DuctScheduleEditor editor(ctx);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box.key) + " '" + c.typed + "'");
        const QString key = QString::fromLatin1(c.box.key);
        const QString before = option(key).toString();
        const QString loaded = ctx.DuctSettings[static_cast<std::size_t>(c.entry)];
        ui.shown.clear();
        EXPECT_EQ(editor.optionChanged(c.box, QString::fromLatin1(c.typed)), c.told == nullptr);
        const QString kept = c.told ? before : QString::fromLatin1(c.typed);
        EXPECT_EQ(option(key).toString(), kept);
        EXPECT_EQ(ctx.DuctSettings[static_cast<std::size_t>(c.entry)], c.told ? loaded : kept);
        if (c.told) {
            EXPECT_EQ(shownTexts(), texts({c.told}));
            // The store judges every caller alike.
            EXPECT_EQ(WriteDuctOption(ctx, c.box, QString::fromLatin1(c.typed)), QString::fromLatin1(c.told));
            EXPECT_EQ(option(key).toString(), before);
        } else {
            EXPECT_TRUE(ui.shown.empty());
        }
    }
}

TEST_F(Schedules, DeleteAsksAndTellsWhatItFound)
{
    DuctScheduleEditor editor(ctx);
    editor.numberChanged(QStringLiteral("8"));
    editor.Delete();
    EXPECT_EQ(shownTexts(), texts({"Record not found!"}));

    editor.numberChanged(QStringLiteral("3"));
    ui.answer(MsgAnswer::No);
    editor.Delete();
    EXPECT_TRUE(schedule(QStringLiteral("3")));
    editor.Delete();
    EXPECT_FALSE(schedule(QStringLiteral("3")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Record deleted."));
    // The editor keeps showing what was deleted; the option naming it stays.
    EXPECT_EQ(editor.description, QStringLiteral("Return mains, rectangular"));
    EXPECT_EQ(option(QStringLiteral("SysRaSch")), QStringLiteral("3"));
}
