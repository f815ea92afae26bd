#include "store/Helpers.h"

#include <QFileInfo>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "store/AppContext.h"
#include "store/RuntimeError.h"
#include "store/ShownNumbers.h"

namespace ombrelta::store {

namespace {

// Largest magnitude rounding accepts: that of a 28-digit decimal (2^96 - 1). No load, area or
// air flow of a building comes near it, so a value beyond it is a fault, reported as an
// overflow rather than rounded into a number that looks valid.
constexpr long double kDecimalMax = 79228162514264337593543950335.0L;

// t as a decimal of 15 significant digits: this drops the binary noise of a product such as
// 1.005 x 100 + 0.5, which is 100.999999999999986 in double precision and 101 here. The value
// is that of printf's "%.15g" text read back by strtold. std::to_chars writes the same text
// much faster; its digits make a whole number below 10^15 and a power of ten, both exact in a
// long double while the power stays within 10^27, so one rounded product or quotient is the
// nearest long double, as strtold gives. Beyond that the text itself is read back.
long double toDecimal15(double t)
{
    if (!std::isfinite(t) || std::fabs(static_cast<long double>(t)) > kDecimalMax)
        throw RuntimeError(kErrOverflow, QStringLiteral("Overflow"));
    char buffer[64];
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer - 1, t, std::chars_format::general, 15);
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::uint64_t digits = 0;
    int exponent = 0;
    bool fraction = false;
    for (; p < end.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        digits = digits * 10 + static_cast<unsigned>(*p - '0');
        if (fraction)
            --exponent;
    }
    if (p < end.ptr) {
        int written = 0;
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end.ptr, written);
        exponent += written;
    }
    constexpr int kExactPowers = 28;
    static const std::array<long double, kExactPowers> powers = [] {
        std::array<long double, kExactPowers> p{};
        long double power = 1;
        for (long double& v : p) {
            v = power;
            power *= 10;
        }
        return p;
    }();
    if (exponent <= -kExactPowers || exponent >= kExactPowers) {
        std::snprintf(buffer, sizeof buffer, "%.15g", t);
        return std::strtold(buffer, nullptr);
    }
    long double value = static_cast<long double>(digits);
    value = exponent >= 0 ? value * powers[static_cast<std::size_t>(exponent)] : value / powers[static_cast<std::size_t>(-exponent)];
    return negative ? -value : value;
}

double roundWithOffset(double x, int decimals, double offset)
{
    const double p = std::pow(10.0, decimals);
    const double t = p * x + offset;
    const long double whole = std::floor(toDecimal15(t));
    return static_cast<double>(whole) / p;
}

bool isNumberText(const QString& s, double* value)
{
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    if (ok && value)
        *value = v;
    return ok && !s.trimmed().isEmpty();
}

}  // namespace

bool Roundable(double x, int decimals)
{
    const double t = std::pow(10.0, decimals) * x;
    return std::isfinite(t) && std::fabs(static_cast<long double>(t)) <= kDecimalMax;
}

double RoundTo(double x, int decimals)
{
    return roundWithOffset(x, decimals, 0.5);
}

double RoundUpTo(double x, int decimals)
{
    return roundWithOffset(x, decimals, 0.99);
}

double RoundHalfEven(double x, int decimals)
{
    const double p = std::pow(10.0, decimals);
    const long double v = toDecimal15(x * p);
    const long double below = std::floor(v);
    const long double fraction = v - below;
    long double whole = below;
    if (fraction > 0.5L)
        whole = below + 1;
    else if (fraction == 0.5L)
        whole = std::fmod(below, 2.0L) == 0 ? below : below + 1;
    return static_cast<double>(whole) / p;
}

qint64 WholeNumber(double x)
{
    // 2^63 is exact in a double; every double below it converts without overflow.
    constexpr double limit = 9223372036854775808.0;
    if (std::isnan(x))
        return 0;
    if (x >= limit)
        return std::numeric_limits<qint64>::max();
    if (x <= -limit)
        return std::numeric_limits<qint64>::min();
    // Past 2^53 a double holds whole numbers only.
    const double whole = std::abs(x) < 9007199254740992.0 ? RoundHalfEven(x, 0) : x;
    return static_cast<qint64>(whole);
}

double ShownValue(double x)
{
    // The decimal text of the nearest ten-digit number, read back: fifteen digits then give
    // exactly those digits. An infinity or a NaN reads back as itself ("inf", "nan").
    return QString::number(x, 'e', kShownDigits - 1).toDouble();
}

QString ShownNumber(double x)
{
    if (std::fabs(x) < kShownWholeLimit && x == std::trunc(x))
        return QString::number(x, 'f', 0);
    const double shown = ShownValue(x);
    // Fifteen digits would write the ten of a number beyond 10^10 with zeros after them, as
    // if they were its digits; ten write it with an exponent.
    return QString::number(shown, 'g', std::fabs(shown) >= 1e10 ? kShownDigits : 15);
}

QString ShownText(const QString& text)
{
    // A text that is no number reads as 0, which ten digits hold: it stands, as a number
    // that loses nothing to them does.
    const double value = text.toDouble();
    const QString shown = ShownNumber(value);
    return shown.toDouble() == value ? text : shown;
}

bool IsEven(qint32 n)
{
    return n % 2 == 0;
}

double ToFeet(double x, MeasureUnit unit)
{
    if (unit == MeasureUnit::Feet)
        return x;
    return RoundHalfEven(x / 12.0, 2);
}

double FromFeet(double x, MeasureUnit unit)
{
    if (unit == MeasureUnit::Feet)
        return x;
    return RoundHalfEven(x * 12.0, 0);
}

QString MeasureUnitLabel(MeasureUnit unit)
{
    return unit == MeasureUnit::Feet ? QStringLiteral("ft") : QStringLiteral("in");
}

QString Grid::cell(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return QString();
    return rows[row][column];
}

void Grid::setCell(int row, int column, const QString& text)
{
    if (row < 0 || column < 0)
        return;
    while (rows.size() <= row)
        rows.append(QStringList());
    QStringList& r = rows[row];
    while (r.size() <= column)
        r.append(QString());
    r[column] = text;
    if (column >= columns)
        columns = column + 1;
}

void Grid::addRow(const QString& tabSeparated)
{
    QStringList cells = tabSeparated.split(QLatin1Char('\t'));
    // The grid has as many cells per row as it has columns; extra pieces are dropped.
    while (cells.size() < columns)
        cells.append(QString());
    while (cells.size() > columns && columns > 0)
        cells.removeLast();
    rows.append(cells);
}

QString GridToText(const Grid& grid, bool includeHeader)
{
    QString text;
    const int first = includeHeader ? 0 : 1;
    const int last = grid.rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            text += grid.cell(row, column);
            if (column < grid.columns - 1)
                text += QLatin1Char('\t');
        }
        if (row < last)
            text += QStringLiteral("\r\n");
    }
    return text;
}

void TextToGrid(Grid& grid, const QString& text)
{
    if (text.isEmpty())
        return;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    while (grid.rows.size() > 1)
        grid.rows.removeLast();
    for (const QString& line : lines)
        grid.addRow(line);
}

QString EmptyIfEqual(const QString& a, const QString& b)
{
    return a == b ? QString() : a;
}

bool AllPartsNonEmpty(const QString& s)
{
    if (s.isEmpty())
        return true;
    const QStringList parts = s.split(QLatin1Char('|'));
    for (const QString& part : parts) {
        if (part.isEmpty())
            return false;
    }
    return true;
}

void SetIfChanged(const QVariant& a, const QVariant& b, bool& flag)
{
    if (a.isNull() || b.isNull() || !a.isValid() || !b.isValid())
        return;
    double x = 0;
    double y = 0;
    const bool aNumber = a.typeId() == QMetaType::QString ? isNumberText(a.toString(), &x) : a.canConvert<double>();
    const bool bNumber = b.typeId() == QMetaType::QString ? isNumberText(b.toString(), &y) : b.canConvert<double>();
    if (aNumber && bNumber) {
        if (a.typeId() != QMetaType::QString)
            x = a.toDouble();
        if (b.typeId() != QMetaType::QString)
            y = b.toDouble();
        if (x != y)
            flag = true;
        return;
    }
    if (a.toString() != b.toString())
        flag = true;
}

QString SanitizeFilename(QString& s)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : forbidden)
        s.remove(c);
    return s;
}

QString WithExtension(const QString& path, const QString& extension)
{
    if (path.isEmpty() || path.endsWith(extension, Qt::CaseInsensitive))
        return path;
    return path + extension;
}

bool IsXP(const OsVersion& version)
{
    return version.platformId == 2 && version.major >= 5 && version.minor >= 1;
}

bool IsXP()
{
    return false;
}

bool CheckRequiredEntry(AppContext& ctx)
{
    if (!ctx.RequiredEntryFlag)
        return false;
    ctx.ui().message(ctx.RequiredEntryMessage, MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
    return true;
}

void OpenDataFolderFile(AppContext& ctx, const QString& name, const QString& notFound)
{
    QString relative = name;
    while (relative.startsWith(QLatin1Char('\\')) || relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    const QString path = ctx.dataPath(relative);
    if (!QFileInfo(path).isFile()) {
        ctx.ui().message(notFound, MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
        return;
    }
    ctx.ui().openFile(path);
}

double Val(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s.append(c);
    }
    int i = 0;
    const int n = static_cast<int>(s.size());
    QString number;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        number.append(s[i++]);
    bool digits = false;
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        number.append(s[i++]);
        digits = true;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        number.append(s[i++]);
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            number.append(s[i++]);
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d')
                  || s[i] == QLatin1Char('D'))) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exponent.append(s[j++]);
        bool expDigits = false;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128) {
            exponent.append(s[j++]);
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

double NumberOf(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return 0.0;
    if (value.typeId() == QMetaType::QString)
        return Val(value.toString());
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    return value.toDouble();
}

QString TextOf(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    return value.toString();
}

QString NegativeMessage(const QString& caption)
{
    if (caption.isEmpty())
        return QStringLiteral("Sizes, lengths, heights, perimeters, areas and counts cannot be negative. Please enter 0 or more.");
    return caption + QStringLiteral(" cannot be negative. Please enter 0 or more.");
}

bool BoolOf(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        if (s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        return Val(s) != 0.0;
    }
    return value.toDouble() != 0.0;
}

}  // namespace ombrelta::store
