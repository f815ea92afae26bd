/*
 * Pins down the small pure helpers of the store: rounding, display of numbers, inch and foot
 * conversion, grid text, string checks and lenient number reading. Most tests run a table of
 * inputs and expected results through one or two functions, with SCOPED_TRACE naming the failing
 * row. The last test is different: it drives an AppContext with a scripted UI and a temporary
 * folder, and its steps build on each other because the recorded boxes and opened files
 * accumulate.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/QtGTest.h"

#include "store/AppContext.h"
#include "store/Helpers.h"
#include "store/RuntimeError.h"
#include "store/ShownNumbers.h"
#include "support/ScriptedUi.h"

using namespace ombrelta::store;

TEST(Rounding, HalfUpThroughFifteenDigitDecimal)
{
    struct Case {
        double x;
        int n;
        double roundTo;
        double roundUpTo;
    };
    const Case cases[] = {
        {2.5, 0, 3, 3},        {-2.5, 0, -2, -2},     {-2.6, 0, -3, -2},     {1.005, 2, 1.01, 1.01},
        {0.125, 2, 0.13, 0.13}, {2.0, 0, 2, 2},        {2.01, 0, 2, 3},       {2.005, 0, 2, 2},
        {2.4999, 0, 2, 3},     {1234.5678, 4, 1234.5678, 1234.5678},      {0.0, 0, 0, 0},
        {-0.4, 0, 0, 0},       {1e15, 0, 1e15, 1e15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " n=" << c.n);
        EXPECT_DOUBLE_EQ(RoundTo(c.x, c.n), c.roundTo);
        EXPECT_DOUBLE_EQ(RoundUpTo(c.x, c.n), c.roundUpTo);
    }
}

TEST(Rounding, OverflowIsAnError)
{
    EXPECT_THROW(RoundTo(1e300, 0), RuntimeError);
    EXPECT_THROW(RoundUpTo(1e29, 0), RuntimeError);
    // EXPECT_THROW checks the exception type alone, so this call catches the error to look at its
    // number as well.
    try {
        RoundTo(1e300, 2);
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), kErrOverflow);
    }
}

// A worked-out number is shown to ten significant digits, which drop the noise of binary
// fractions and keep every digit a person types; what is no finite number stays as it is.
TEST(Rounding, ShownValuesKeepTenSignificantDigits)
{
    const struct {
        double x;
        double shown;
    } cases[] = {
        {0.1 + 0.2, 0.3},
        {43.6836 - 43.1552, 0.5284},
        {1.0 / 3.0, 0.3333333333},
        {-2.0 / 3.0, -0.6666666667},
        {87.125, 87.125},
        {123456789.5, 123456789.5},
        {1e-7 / 3.0, 3.333333333e-8},
        {0, 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
        {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x);
        // Exact comparison is deliberate here. 0.1 + 0.2 is one step above the double 0.3, and
        // EXPECT_DOUBLE_EQ would accept that noise as equal.
        EXPECT_EQ(ShownValue(c.x), c.shown);
    }
    // NaN is unequal even to itself, so it can't be a row in the table above.
    EXPECT_TRUE(std::isnan(ShownValue(std::nan(""))));
    // Shown, a whole number of up to fifteen digits keeps every digit; any other whose whole part
    // passes ten digits takes an exponent rather than zeros in place of the digits it drops.
    const struct {
        double x;
        const char* shown;
    } texts[] = {
        {9259.5 - 3e-11, "9259.5"},
        {1e-7, "1e-07"},
        {999999.0 * 999999.0, "999998000001"},
        {-999999999999999.0, "-999999999999999"},
        {1e15, "1e+15"},
        {123456789.0 * 987654321.0, "1.219326311e+17"},
        {12345678901.5, "1.23456789e+10"},
        {1e15 / 3, "3.333333333e+14"},
        {9999999999.9, "1e+10"},
        {1234567890.25, "1234567890"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(testing::Message() << "x=" << t.x);
        // 999998000001 is whole and keeps its twelve digits, while 12345678901.5 has a fraction
        // and eleven digits before the point, so it takes an exponent. 9999999999.9 has ten such
        // digits, but rounding to ten significant digits carries it to 1e+10.
        EXPECT_EQ(ShownNumber(t.x), QLatin1String(t.shown));
    }
    // Text follows the same display rule without being tidied: "12.0" keeps its zero, and an
    // integer of eighteen digits is shortened to an exponent.
    EXPECT_EQ(ShownText(QStringLiteral("12.0")), QStringLiteral("12.0"));
    EXPECT_EQ(ShownText(QStringLiteral("999998000001")), QStringLiteral("999998000001"));
    EXPECT_EQ(ShownText(QStringLiteral("121932631112635269")), QStringLiteral("1.219326311e+17"));
}

// Whole Btuh, CFM and sq ft past 32 bits stay whole; past 64 bits they stop at the limit.
TEST(Rounding, WholeNumbersHoldSixtyFourBits)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, unlike RoundTo, which turns
    // 2.5 into 3.
    EXPECT_EQ(WholeNumber(2.5), 2);
    EXPECT_EQ(WholeNumber(3.5), 4);
    EXPECT_EQ(WholeNumber(-2.5), -2);
    EXPECT_EQ(WholeNumber(2999999970.4), Q_INT64_C(2999999970));
    EXPECT_EQ(WholeNumber(1e30), std::numeric_limits<qint64>::max());
    EXPECT_EQ(WholeNumber(-1e30), std::numeric_limits<qint64>::min());
    // NaN has no nearest integer and no limit to stop at, so it must come out as 0.
    EXPECT_EQ(WholeNumber(std::nan("")), 0);
}

TEST(Units, InchesRoundHalvesToEven)
{
    struct Case {
        double typed;
        double feet;
    };
    // 1.5 in is 0.125 ft exactly: the even neighbour 0.12, not 0.13.
    for (const Case c : {Case{18, 1.5}, Case{1, 0.08}, Case{1.5, 0.12}, Case{4.5, 0.38}, Case{0, 0}}) {
        SCOPED_TRACE(c.typed);
        // Inches become feet rounded to hundredths: 1 / 12 = 0.0833 gives 0.08, and 4.5 / 12 =
        // 0.375 gives the even 0.38. Feet pass through unrounded.
        EXPECT_DOUBLE_EQ(ToFeet(c.typed, MeasureUnit::Inches), c.feet);
        EXPECT_DOUBLE_EQ(ToFeet(c.typed, MeasureUnit::Feet), c.typed);
    }
    for (const Case c : {Case{4, 0.375}, Case{2, 0.125}, Case{18, 1.5}, Case{6, 0.5}, Case{2, 0.2083}}) {
        SCOPED_TRACE(c.feet);
        // The way back rounds to whole inches, again with halves to even: 0.375 ft is 4.5 in and
        // gives 4, 0.125 ft is 1.5 in and gives 2. The two conversions are therefore not exact
        // inverses.
        EXPECT_DOUBLE_EQ(FromFeet(c.feet, MeasureUnit::Inches), c.typed);
        EXPECT_DOUBLE_EQ(FromFeet(c.feet, MeasureUnit::Feet), c.feet);
    }
    EXPECT_EQ(MeasureUnitLabel(MeasureUnit::Feet), QStringLiteral("ft"));
    EXPECT_EQ(MeasureUnitLabel(MeasureUnit::Inches), QStringLiteral("in"));
    EXPECT_TRUE(IsEven(-4));
    EXPECT_FALSE(IsEven(-3));
}

TEST(GridText, RoundTripAndEdges)
{
    Grid grid;
    grid.columns = 3;
    grid.rows = {{QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Btuh")},
                 {QStringLiteral("Lights"), QStringLiteral("2"), QStringLiteral("341.2")},
                 {QStringLiteral("People"), QString(), QStringLiteral("250")}};
    // Row 0 is the header, and false leaves it out of the text. The empty Qty cell still takes its
    // place, which is why two tabs follow People.
    const QString text = GridToText(grid, false);
    EXPECT_EQ(text, QStringLiteral("Lights\t2\t341.2\r\nPeople\t\t250"));

    Grid copy;
    copy.columns = 3;
    // The copy starts with the header and a stale row. TextToGrid must keep row 0 and replace
    // everything below it.
    copy.rows = {grid.rows[0], {QStringLiteral("old"), QStringLiteral("row"), QStringLiteral("!")}};
    TextToGrid(copy, text);
    EXPECT_EQ(copy.rows, grid.rows);

    Grid headerOnly;
    headerOnly.columns = 2;
    headerOnly.rows = {{QStringLiteral("A"), QStringLiteral("B")}};
    EXPECT_EQ(GridToText(headerOnly, false), QString());
    EXPECT_EQ(GridToText(headerOnly, true), QStringLiteral("A\tB"));

    // Empty text leaves the rows alone; a trailing CR LF adds an empty row.
    TextToGrid(copy, QString());
    EXPECT_EQ(copy.rowCount(), 3);
    TextToGrid(headerOnly, QStringLiteral("x\ty\r\n"));
    // The header counts as a row: header, "x y" and the empty row after the last CR LF make three.
    ASSERT_EQ(headerOnly.rowCount(), 3);
    EXPECT_EQ(headerOnly.cell(1, 1), QStringLiteral("y"));
    EXPECT_EQ(headerOnly.cell(2, 0), QString());
}

TEST(TextHelpers, SmallRules)
{
    EXPECT_TRUE(AllPartsNonEmpty(QStringLiteral("Frame|R-13|Brick")));
    EXPECT_FALSE(AllPartsNonEmpty(QStringLiteral("Frame||Brick")));
    EXPECT_FALSE(AllPartsNonEmpty(QStringLiteral("Frame|R-13|")));
    // An empty string passes as a whole, although an empty part between or after separators fails.
    EXPECT_TRUE(AllPartsNonEmpty(QString()));

    EXPECT_EQ(EmptyIfEqual(QStringLiteral("NA, "), QStringLiteral("NA, ")), QString());
    EXPECT_EQ(EmptyIfEqual(QStringLiteral("na, "), QStringLiteral("NA, ")), QStringLiteral("na, "));

    // SanitizeFilename changes its argument in place and also returns the text, so it needs a
    // named variable, and both results are checked. Forbidden characters are dropped, not
    // replaced, and spaces stay.
    QString company = QStringLiteral("A/B: Heating? \"Co\" <1>|*\\");
    const QString result = SanitizeFilename(company);
    EXPECT_EQ(result, QStringLiteral("AB Heating Co 1"));
    EXPECT_EQ(company, result);

    // With 2 as the first number, a last number of 0 is refused and 1 or 2 accepted, for 5 and 6
    // alike. Another first number fails even with 5 and 1.
    EXPECT_FALSE(IsXP(OsVersion{2, 5, 0}));
    EXPECT_FALSE(IsXP(OsVersion{2, 6, 0}));
    EXPECT_TRUE(IsXP(OsVersion{2, 5, 1}));
    EXPECT_TRUE(IsXP(OsVersion{2, 6, 2}));
    EXPECT_FALSE(IsXP(OsVersion{1, 5, 1}));
    EXPECT_FALSE(IsXP());
}

TEST(TextHelpers, SetIfChangedNeverClearsAndIgnoresNull)
{
    // Values of different types can be equal, as text "70" and the number 70.0 are. A QVariant
    // without a value on either side counts as no change, but one holding an empty QString is a
    // real value and differs from "x".
    struct Case {
        QVariant a;
        QVariant b;
        bool changed;
    };
    const Case cases[] = {
        {QStringLiteral("70"), 70.0, false},
        {QStringLiteral("70"), 71, true},
        {QStringLiteral("Denver"), QStringLiteral("Denver"), false},
        {QStringLiteral("Denver"), QStringLiteral("denver"), true},
        {QVariant(), QStringLiteral("x"), false},
        {QStringLiteral("x"), QVariant(), false},
        {QString(), QStringLiteral("x"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.toString() + QStringLiteral(" vs ") + c.b.toString());
        bool flag = false;
        SetIfChanged(c.a, c.b, flag);
        EXPECT_EQ(flag, c.changed);
        // Starting from true shows that equal values don't reset the flag, so one flag can collect
        // the result of several calls.
        bool set = true;
        SetIfChanged(c.a, c.b, set);
        EXPECT_TRUE(set);
    }
}

TEST(NumberReading, LeadingNumberAndNull)
{
    // Spaces are skipped even between digits, so " 12 34" reads as 1234. Reading stops at the
    // first character that can't continue the number: "1.5e2x" gives 150. Text with no leading
    // number gives 0.
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"510.5", 510.5}, {" 12 34", 1234}, {"5280 ft", 5280}, {"-10", -10}, {"abc", 0},
                          {"", 0},          {"1.5e2x", 150},  {".5", 0.5},       {"3.", 3},    {"+7", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(c.text)), c.value);
    }
    EXPECT_DOUBLE_EQ(NumberOf(QVariant()), 0.0);
    EXPECT_DOUBLE_EQ(NumberOf(QVariant(QStringLiteral("12 ft"))), 12.0);
    EXPECT_DOUBLE_EQ(NumberOf(QVariant(3.25)), 3.25);
    EXPECT_EQ(TextOf(QVariant()), QString());
    EXPECT_TRUE(BoolOf(QVariant(-1)));
    EXPECT_FALSE(BoolOf(QVariant()));
}

TEST(RequiredEntry, ShowsTheMessageOnlyWhileSet)
{
    ombrelta::testing::ScriptedUi ui;
    AppContext ctx(&ui);
    EXPECT_FALSE(CheckRequiredEntry(ctx));
    EXPECT_TRUE(ui.shown.empty());
    ctx.RequiredEntryFlag = true;
    ctx.RequiredEntryMessage = QStringLiteral("You must set the wall direction.");
    EXPECT_TRUE(CheckRequiredEntry(ctx));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("You must set the wall direction."));
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Exclamation);

    QTemporaryDir folder;
    ctx.DataFolder = folder.path();
    const QString notFound = QStringLiteral("The user manual was not found.");
    // The name comes with a leading backslash, yet the path handed to the UI must match the one
    // QTemporaryDir builds. The file doesn't exist yet, so this first call shows the message and
    // opens nothing.
    OpenDataFolderFile(ctx, QStringLiteral("\\Ombrelta_Manual.pdf"), notFound);
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_EQ(ui.shown.back().text, notFound);
    QFile manual(folder.filePath(QStringLiteral("Ombrelta_Manual.pdf")));
    // Opening for writing creates an empty file; its existence is enough for the second call to
    // succeed.
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    OpenDataFolderFile(ctx, QStringLiteral("\\Ombrelta_Manual.pdf"), notFound);
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_EQ(ui.opened[0], folder.filePath(QStringLiteral("Ombrelta_Manual.pdf")));
    // One box came from the required entry and one from the missing manual; the successful open
    // adds none.
    EXPECT_EQ(ui.shown.size(), 2u);
}
