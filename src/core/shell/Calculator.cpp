#include "shell/Calculator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "store/Helpers.h"
#include "store/RuntimeError.h"
#include "store/ShownNumbers.h"

namespace ombrelta::shell {

PocketCalculator::PocketCalculator(double start, CalculatorStart how)
    : m_accumulator(start), m_signFirst(how == CalculatorStart::NewEntry)
{
}

double PocketCalculator::entryValue() const
{
    // A sign without a digit yet ("-", "-.") is no number: the value stays as it was.
    const bool number = std::any_of(m_entry.begin(), m_entry.end(), [](QChar c) { return c.isDigit(); });
    return number ? store::Val(m_entry) : m_accumulator;
}

void PocketCalculator::applyPending()
{
    const double operand = entryValue();
    if (m_pending.isNull()) {
        m_accumulator = operand;
    } else if (m_pending == QLatin1Char('+')) {
        m_accumulator += operand;
    } else if (m_pending == QLatin1Char('-')) {
        m_accumulator -= operand;
    } else if (m_pending == QLatin1Char('*')) {
        m_accumulator *= operand;
    } else if (m_pending == QLatin1Char('/')) {
        if (operand == 0)
            m_failed = true;
        else
            m_accumulator /= operand;
    }
    if (!std::isfinite(m_accumulator))
        m_failed = true;
    m_pending = QChar();
    m_entry.clear();
}

void PocketCalculator::press(const QString& key)
{
    if (std::exchange(m_signFirst, false) && key == QLatin1String("-")) {
        m_entry = key;
        return;
    }
    if (key == QLatin1String("C")) {
        *this = PocketCalculator();
        return;
    }
    if (m_failed)
        return;
    if (key.size() == 1 && key[0].isDigit()) {
        if (m_entry == QLatin1String("0"))
            m_entry.clear();
        m_entry += key;
    } else if (key == QLatin1String(".")) {
        if (m_entry.isEmpty())
            m_entry = QStringLiteral("0");
        if (!m_entry.contains(QLatin1Char('.')))
            m_entry += key;
    } else if (key == QLatin1String("+") || key == QLatin1String("-") || key == QLatin1String("*") || key == QLatin1String("/")) {
        // A second operation key in a row only replaces the first.
        if (!m_entry.isEmpty() || m_pending.isNull())
            applyPending();
        m_pending = key[0];
    } else if (key == QLatin1String("=")) {
        applyPending();
    } else if (key == QLatin1String("CE")) {
        m_entry.clear();
    } else if (key == QLatin1String("BS")) {
        m_entry.chop(1);
        if (m_entry == QLatin1String("-"))
            m_entry.clear();
    } else if (key == QLatin1String("+/-")) {
        if (m_entry.isEmpty())
            m_entry = FormatBoxNumber(m_accumulator, 15);
        m_entry = m_entry.startsWith(QLatin1Char('-')) ? m_entry.mid(1) : QStringLiteral("-") + m_entry;
    }
}

QString PocketCalculator::display() const
{
    if (m_failed)
        return QStringLiteral("E");
    if (!m_entry.isEmpty())
        return m_entry;
    return FormatBoxNumber(m_accumulator, 15);
}

std::optional<double> PocketCalculator::result() const
{
    PocketCalculator done = *this;
    done.applyPending();
    if (done.m_failed)
        return std::nullopt;
    return done.m_accumulator;
}

QString FormatBoxNumber(double value, int decimals)
{
    // A whole number stays as it is: rounded to fifteen decimals, one of twelve digits would
    // come back off by the last bit of its binary fraction.
    double rounded = value;
    try {
        if (value != std::trunc(value))
            rounded = store::RoundTo(value, decimals);
    } catch (const store::RuntimeError&) {
        // Beyond the decimal range the value is shown as it is.
    }
    // And to no more than the significant digits every display shows a worked-out number with:
    // the display shows the calculator's results to fifteen decimals, which for 0.1 + 0.2 would
    // be the noise of binary fractions (0.300000000000001). A typed entry shows as typed.
    const double shown = store::ShownValue(rounded);
    int places = std::max(0, decimals);
    if (shown != 0 && std::isfinite(shown)) {
        const int whole = static_cast<int>(std::floor(std::log10(std::fabs(shown)))) + 1;
        // A whole part of more digits than those shows them all where a double holds them,
        // else takes an exponent: never zeros in place of digits (123456789 x 987654321).
        if (whole > store::kShownDigits)
            return store::ShownNumber(rounded);
        places = std::clamp(store::kShownDigits - whole, 0, places);
    }
    QString text = QString::number(shown, 'f', places);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

}  // namespace ombrelta::shell
