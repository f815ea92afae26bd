#pragma once

#include <optional>

#include <QString>

namespace ombrelta::shell {

// How a calculator comes to its start value. Opened on purpose over a box or cell (its button,
// F4, Alt+Down), every operation key goes on from the value. Opened by a click on a grid cell,
// the keys are the cell's new entry: a minus pressed first is the sign of the number typed, so
// "-1" over a cell holding 2 is the number -1, judged as the cell judges it, never 2 - 1.
enum class CalculatorStart { OverValue, NewEntry };

// The drop-down calculator of the numeric boxes: a pocket calculator that works from left to
// right as its keys are pressed (2 + 3 * 4 = 20), starting from the box's value.
class PocketCalculator {
public:
    explicit PocketCalculator(double start = 0, CalculatorStart how = CalculatorStart::OverValue);

    // Keys: "0"-"9", ".", "+", "-", "*", "/", "=", "C" (clear all), "CE" (clear the entry),
    // "BS" (the last digit), "+/-" (sign of the entry). Unknown keys do nothing.
    void press(const QString& key);
    // What the display shows.
    QString display() const;
    // The value the calculator closes with: pending operations done; none after an error
    // (a division by zero).
    std::optional<double> result() const;
    bool failed() const { return m_failed; }

private:
    void applyPending();
    double entryValue() const;

    double m_accumulator = 0;
    QChar m_pending;        // the operation waiting for its second number, null for none
    QString m_entry;        // the number being typed, empty while none is
    bool m_failed = false;
    bool m_signFirst = false;  // a minus as the first key starts a negative entry
};

// A number as a box shows it: rounded half up to the box's decimals, without trailing zeros.
QString FormatBoxNumber(double value, int decimals);

}  // namespace ombrelta::shell
