#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include "shell/Calculator.h"

using namespace ombrelta::shell;

TEST(Calculator, KeysWorkFromLeftToRight)
{
    struct Case {
        double start;
        const char* keys;  // separated by blanks
        const char* display;
        std::optional<double> result;
    };
    const Case cases[] = {
        {0, "2 + 3 * 4 =", "20", 20},
        {120, "", "120", 120},
        // Typing replaces the start value; an operation key goes on from it.
        {120, "5 5", "55", 55},
        {120, "/ 2 =", "60", 60},
        {10, "+ 5", "5", 15},       // pending operation done on closing
        {10, "* - 3 =", "7", 7},    // the second operation key replaces the first
        {0, "1 . 5 . 2", "1.52", 1.52},
        {0, ". 2 5", "0.25", 0.25},
        {0, "7 BS 9", "9", 9},
        {0, "4 +/-", "-4", -4},
        {3, "+/- =", "-3", -3},
        {8, "/ 0 =", "E", std::nullopt},
        {8, "/ 0 = C 6", "6", 6},
        {8, "+ 1 2 CE 3 =", "11", 11},
        // A worked-out number shows as every display shows one, to ten significant digits,
        // never the noise of binary fractions; the result keeps every digit for the box.
        {0, ". 1 + . 2 =", "0.3", 0.1 + 0.2},
        {43.6836, "- 4 3 . 1 5 5 2 =", "0.5284", 43.6836 - 43.1552},
        {1, "/ 3 =", "0.3333333333", 1.0 / 3.0},
        {2, "/ 3 =", "0.6666666667", 2.0 / 3.0},
        {1234.5, "* 1 0 0 0 0 0 0 =", "1234500000", 1234500000},
        {1234.5, "* 1 . 1 =", "1357.95", 1234.5 * 1.1},
        {1, "/ 3 0 0 0 0 0 0 0 =", "0.000000033333333", 1.0 / 30000000.0},
        // A whole number of up to fifteen digits shows every digit; a larger or broken one whose
        // whole part passes ten digits shows ten with an exponent, never zeros for digits.
        {999999, "* 9 9 9 9 9 9 =", "999998000001", 999998000001.0},
        {0, "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 + 0 =", "999999999999999", 999999999999999.0},
        {123456789, "* 9 8 7 6 5 4 3 2 1 =", "1.219326311e+17", 123456789.0 * 987654321.0},
        {0, "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 + 0 =", "1e+15", 1e15},
        {0, "1 2 3 4 5 6 7 8 9 0 1 . 5 + 0 =", "1.23456789e+10", 12345678901.5},
        {0, "9 9 9 9 9 9 9 9 9 9 . 9 + 0 =", "1e+10", 9999999999.9},
        // The sign key takes the number as shown.
        {0, ". 1 + . 2 = +/-", "-0.3", -0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(c.start).arg(QLatin1String(c.keys)));
        PocketCalculator calc(c.start);
        for (const QString& key : QString::fromLatin1(c.keys).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            calc.press(key);
        EXPECT_EQ(calc.display(), QLatin1String(c.display));
        EXPECT_EQ(calc.result(), c.result);
    }
}

// Opened by a click on a grid cell, the keys are the cell's new entry: a minus pressed first
// is the sign of the number typed. Opened on purpose over the value, it subtracts from it.
TEST(Calculator, AMinusFirstSignsANewEntry)
{
    struct Case {
        CalculatorStart how;
        double start;
        const char* keys;  // separated by blanks
        const char* display;
        double result;
    };
    const Case cases[] = {
        {CalculatorStart::NewEntry, 2, "- 1", "-1", -1},
        {CalculatorStart::NewEntry, 1, "- . 5", "-.5", -0.5},
        {CalculatorStart::NewEntry, 2, "- 1 =", "-1", -1},
        // A sign with no digit yet is no number: closing keeps the value.
        {CalculatorStart::NewEntry, 2, "-", "-", 2},
        {CalculatorStart::NewEntry, 2, "- .", "-.", 2},
        {CalculatorStart::NewEntry, 2, "- BS", "2", 2},
        // Only the first key: after it a minus subtracts.
        {CalculatorStart::NewEntry, 2, "5 - 1", "1", 4},
        {CalculatorStart::NewEntry, 2, "+ - 1", "1", 1},
        {CalculatorStart::OverValue, 2, "- 1", "1", 1},
        {CalculatorStart::OverValue, 1, "- . 5", "0.5", 0.5},
    };
    for (const Case& c : cases) {
        const QLatin1String how(c.how == CalculatorStart::NewEntry ? "new entry" : "over value");
        SCOPED_TRACE(QStringLiteral("%1 %2: %3").arg(how).arg(c.start).arg(QLatin1String(c.keys)));
        PocketCalculator calc(c.start, c.how);
        for (const QString& key : QString::fromLatin1(c.keys).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            calc.press(key);
        EXPECT_EQ(calc.display(), QLatin1String(c.display));
        EXPECT_EQ(calc.result(), c.result);
    }
}

TEST(Calculator, BoxNumbersRoundHalfUpWithoutTrailingZeros)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {10.0 / 3.0, 2, "3.33"}, {2.675, 2, "2.68"}, {1.005, 2, "1.01"}, {12, 2, "12"},
        {12.5, 0, "13"},         {0.1 + 0.2, 3, "0.3"}, {-0.0001, 2, "0"},  {-2.25, 1, "-2.2"},
        // Many decimals show no more than ten significant digits: the fifteenth decimal of a
        // worked-out number is noise (0.1 + 0.2 to fifteen decimals is 0.300000000000001).
        {0.1 + 0.2, 15, "0.3"},  {43.6836 - 43.1552, 15, "0.5284"}, {1.0 / 3.0, 15, "0.3333333333"},
        {-2.0 / 3.0, 15, "-0.6666666667"}, {120 / 7.0, 15, "17.14285714"}, {6.93632178487606, 15, "6.936321785"},
        {1e-7, 15, "0.0000001"}, {1e15 / 3, 15, "3.333333333e+14"}, {999998000001, 2, "999998000001"},
        {123456789.0 * 987654321.0, 0, "1.219326311e+17"}, {12345678901.25, 2, "1.23456789e+10"},
        // Fifteen decimals of a number of four whole digits would show the binary fraction's
        // own digits (1357.950000000000045).
        {1234.5 * 1.1, 15, "1357.95"}, {-1234.5 * 1.1, 15, "-1357.95"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatBoxNumber(c.value, c.decimals), QLatin1String(c.text));
    }
}
