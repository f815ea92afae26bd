#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ombrelta::store {

class AppContext;

// Half up through a 15-digit decimal, so 1.005 to 2 decimals is 1.01 and -2.5 to 0 is -2.
// Raises RuntimeError (overflow) beyond the decimal range.
double RoundTo(double x, int decimals);
// Whether RoundTo and RoundUpTo can take x to that many decimals: x is a finite number and
// within the decimal range once scaled.
bool Roundable(double x, int decimals);
// As RoundTo, going up to the next step when the part beyond it is at least 0.01.
double RoundUpTo(double x, int decimals);
// Whole-number rounding with an exact half going to the even neighbour.
double RoundHalfEven(double x, int decimals = 0);
bool IsEven(qint32 n);
// A whole number of Btuh, CFM or sq ft held in 64 bits, halves to the even neighbour. Beyond
// the 64-bit range it stops at the limit: a sum never wraps round to another number.
qint64 WholeNumber(double x);

// The job's unit for window, door and skylight sizes.
enum class MeasureUnit { Feet = 0, Inches = 1 };
// A size as typed in the job's unit, in feet (inches: /12 to 2 decimals, halves to even).
double ToFeet(double x, MeasureUnit unit);
// A size in feet in the job's unit (inches: x12 to a whole number, halves to even).
double FromFeet(double x, MeasureUnit unit);
QString MeasureUnitLabel(MeasureUnit unit);

// A grid kept apart from any widget: row 0 is the header row.
struct Grid {
    int columns = 0;
    QList<QStringList> rows;

    int rowCount() const { return static_cast<int>(rows.size()); }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    void addRow(const QString& tabSeparated);
};

// Rows joined by CR LF, cells by TAB; the header row only when asked for.
QString GridToText(const Grid& grid, bool includeHeader);
// Empty text leaves the grid alone; otherwise the grid is cut to its header and one row is
// added per line.
void TextToGrid(Grid& grid, const QString& text);

QString EmptyIfEqual(const QString& a, const QString& b);
bool AllPartsNonEmpty(const QString& s);
// Sets flag when a and b differ; never clears it; a Null on either side changes nothing.
// Numbers compare as numbers, whether stored or typed.
void SetIfChanged(const QVariant& a, const QVariant& b, bool& flag);
// Removes / \ : * ? " < > | from s, in place, and returns the result.
QString SanitizeFilename(QString& s);
// The path of a file the program writes from a name the user typed: the name with the
// extension (".pdf") added unless it already ends in it, in any letter case. An empty name
// stays empty.
QString WithExtension(const QString& path, const QString& extension);

// Windows version test of the CD-burning choice: 5.1 and later of the NT family.
struct OsVersion {
    int platformId = 0;
    int major = 0;
    int minor = 0;
};
bool IsXP(const OsVersion& version);
// This platform has no Windows version to ask: always false.
bool IsXP();

// Shows RequiredEntryMessage and answers true while RequiredEntryFlag is set.
bool CheckRequiredEntry(AppContext& ctx);
// Opens DataFolder + name (a name with a leading backslash) with the desktop's program; a
// file that is not there is told with notFound instead.
void OpenDataFolderFile(AppContext& ctx, const QString& name, const QString& notFound);

// The leading number of a text, as the program reads numbers typed or stored as text:
// blanks are skipped, reading stops at the first character that cannot belong to a number,
// and a text without one gives 0.
double Val(const QString& text);
// A stored value as a number: Null and empty read as 0, text through Val.
double NumberOf(const QVariant& value);
// A stored value as text: Null reads as "".
QString TextOf(const QVariant& value);
// The refusal of a negative entry of the input called `caption` ("Motor Rating cannot be
// negative. Please enter 0 or more."); without a caption, the one that names every size,
// length, height, perimeter, area and count.
QString NegativeMessage(const QString& caption);
// A stored Yes/No: non-zero is true, Null false.
bool BoolOf(const QVariant& value);

}  // namespace ombrelta::store
