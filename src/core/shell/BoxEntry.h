#pragma once

#include <optional>

#include <QString>

namespace ombrelta::shell {

// What the sizes of a numeric box are counted in. A box of lengths also reads a size typed in
// feet and inches, in its own unit.
enum class LengthUnit { None, Feet, Inches };

// A size typed in feet and inches, in inches: 12'6", 12' 6", 12'-6", 12'6 (the inches mark
// left off), 12' and 6" (the marks ′ ″ ’ ” also serve). Feet and inches may carry a decimal
// point (12'6.5"); the inches after feet stay below 12. None for any other text, a plain
// number included.
std::optional<double> FeetAndInches(const QString& text);

// How a numeric box takes an entry.
struct BoxRules {
    int decimals = 2;
    double largest = 900000000;
    LengthUnit unit = LengthUnit::None;
};

// What a committed entry comes to: the text the box takes, or why it is refused.
struct BoxEntry {
    std::optional<QString> taken;
    QString refusal;
};

// Judges a committed entry whole. A plain number (an optional minus, digits, at most one decimal
// point with no more decimals than the box takes, no larger than its largest value) is taken as
// typed, without the blanks around it. In a box of lengths a size in feet and inches is taken as
// the number of the box's unit, to the box's decimals (12'6" is 12.5 in feet, 150 in inches).
// Anything else is refused with a message that quotes it: no character is ever dropped to make
// a number of it. The empty text and a lone "-" or "." are the box's own (it takes the first
// and goes back from the others) and are refused here.
BoxEntry JudgeBoxEntry(const QString& typed, const BoxRules& rules);

// The drop-down calculator's result, rounded half up to the box's decimals: judged as that
// text typed, so that a result is taken, or refused with the same message, as the same number
// typed.
BoxEntry JudgeCalculatorResult(double value, const BoxRules& rules);

}  // namespace ombrelta::shell
