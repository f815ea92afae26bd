#include "shell/BoxEntry.h"

#include <cmath>

#include <QRegularExpression>

#include "shell/Calculator.h"

namespace ombrelta::shell {

namespace {

// A number as a person types one: digits with at most one decimal point, no sign.
#define BOX_DIGITS "(\\d+(?:\\.\\d*)?|\\.\\d+)"
#define FEET_MARK "['\u2032\u2019]"
#define INCH_MARK "(?:[\"\u2033\u201D]|'')"

const QRegularExpression& plainNumber()
{
    static const QRegularExpression pattern(QStringLiteral("^-?" BOX_DIGITS "$"));
    return pattern;
}

const QRegularExpression& feetAndInches()
{
    // Feet with their mark, then inches (a hyphen or blanks between, the inches mark optional);
    // or inches alone with their mark.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:" BOX_DIGITS "\\s*" FEET_MARK "(?:\\s*-?\\s*" BOX_DIGITS "\\s*" INCH_MARK "?)?"
                       "|" BOX_DIGITS "\\s*" INCH_MARK ")$"));
    return pattern;
}

#undef BOX_DIGITS
#undef FEET_MARK
#undef INCH_MARK

int decimalsOf(const QString& number)
{
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : static_cast<int>(number.size() - point - 1);
}

// The refusal of a number beyond the box's largest either way, the entry quoted.
QString rangeRefusal(const QString& quoted, double value, double largest)
{
    return value < 0 ? quoted + QStringLiteral(" is smaller than this box takes (at least -%1).").arg(FormatBoxNumber(largest, 0))
                     : quoted + QStringLiteral(" is larger than this box takes (at most %1).").arg(FormatBoxNumber(largest, 0));
}

}  // namespace

std::optional<double> FeetAndInches(const QString& text)
{
    const QRegularExpressionMatch match = feetAndInches().match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    if (match.hasCaptured(3))
        return match.captured(3).toDouble();
    const double feet = match.captured(1).toDouble();
    const double inches = match.hasCaptured(2) ? match.captured(2).toDouble() : 0.0;
    if (inches >= 12)
        return std::nullopt;
    return feet * 12 + inches;
}

BoxEntry JudgeBoxEntry(const QString& typed, const BoxRules& rules)
{
    const QString text = typed.trimmed();
    const QString quoted = QStringLiteral("\u201C%1\u201D").arg(typed);
    BoxEntry entry;
    double value = 0;
    QString taken;
    if (plainNumber().match(text).hasMatch()) {
        if (decimalsOf(text) > rules.decimals) {
            entry.refusal = rules.decimals <= 0
                                ? quoted + QStringLiteral(" is not a whole number: this box takes whole numbers only.")
                                : quoted + QStringLiteral(" has more decimals than this box takes (at most %1).").arg(rules.decimals);
            return entry;
        }
        value = text.toDouble();
        taken = text;
    } else if (const std::optional<double> inches = rules.unit == LengthUnit::None ? std::nullopt : FeetAndInches(text)) {
        value = rules.unit == LengthUnit::Feet ? *inches / 12 : *inches;
        taken = FormatBoxNumber(value, rules.decimals);
    } else {
        // The example is one the box takes: a box of whole numbers would refuse 12.5 next.
        entry.refusal = quoted + QStringLiteral(" is not a number this box can read. Type a number such as %1")
                                     .arg(rules.decimals <= 0 ? QStringLiteral("12") : QStringLiteral("12.5"));
        if (rules.unit != LengthUnit::None)
            entry.refusal += QStringLiteral(", or a size in feet and inches such as 12'6\" or 12' 6\"");
        entry.refusal += QLatin1Char('.');
        return entry;
    }
    if (!(std::fabs(value) <= rules.largest)) {
        entry.refusal = rangeRefusal(quoted, value, rules.largest);
        return entry;
    }
    entry.taken = taken;
    return entry;
}

BoxEntry JudgeCalculatorResult(double value, const BoxRules& rules)
{
    // Rounded half up to the box's decimals, as the box would show it: a division seldom ends
    // within them, and 120 / 7 is meant as 17.14, not refused.
    const QString shown = FormatBoxNumber(value, rules.decimals);
    // A result too large for the box may be shown with an exponent, which no box reads: it
    // is told as out of range, as that number typed out would be.
    if (!(std::fabs(value) <= rules.largest))
        return {std::nullopt, rangeRefusal(QStringLiteral("\u201C%1\u201D").arg(shown), value, rules.largest)};
    return JudgeBoxEntry(shown, rules);
}

}  // namespace ombrelta::shell
