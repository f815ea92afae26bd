#pragma once

#include <QString>

namespace ombrelta::store {

// How many significant digits a worked-out number is shown with, in every box and display
// (areas, volumes, U-values, HTMs, flows, the calculator's results). A double carries fifteen
// or sixteen, and a sum or a difference of typed sizes keeps the noise of binary fractions in
// the last of them, the more so the more leading digits cancel (43.6836 - 43.1552 is
// 0.528399999999998 to fifteen; 0.1 + 0.2 is 0.300000000000000044). Ten leave five digits for
// such cancelling and still hold every digit of the sizes and areas a person types (0.5284,
// 75.125, 87.125). What is typed is shown as typed; only worked-out numbers take this rule.
constexpr int kShownDigits = 10;

// A whole number below this is shown with every digit: a double holds each of them exactly
// (999999 x 999999 is 999998000001), and fifteen digits are no noise.
constexpr double kShownWholeLimit = 1e15;

// The number of kShownDigits significant digits nearest x; an infinity or a NaN as it is.
double ShownValue(double x);
// A worked-out number as a display shows it. A whole number below kShownWholeLimit shows every
// digit ("999998000001"). Any other shows ShownValue's digits, trailing zeros dropped: with an
// exponent where its whole part has more than kShownDigits digits, so that no zero stands in
// place of a digit it lost ("1.219326311e+17", not 121932631100000000); else as fifteen digits
// write it ("0.5284", "9259.5", "1e-07"). Only the text shown is rounded; what the program
// holds and stores keeps every digit.
QString ShownNumber(double x);
// A box text as a display box shows it: a number that kShownDigits do not hold as ShownNumber
// gives it; any other text as it stands ("12.0", "116", empty, a word).
QString ShownText(const QString& text);

}  // namespace ombrelta::store
