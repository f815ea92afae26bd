#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

namespace ombrelta::reports {

// Every position and size on a report is in twips (1/1440 inch), measured from the top left
// corner of the section that holds the control.

// Colours as the report designers give them: &H00BBGGRR, the high byte ignored.
inline constexpr quint32 kWhite = 0x00FFFFFF;
inline constexpr quint32 kBlue = 0x00FF0000;
inline constexpr quint32 kRed = 0x000000FF;
inline constexpr quint32 kBlack = 0x00000000;
inline constexpr quint32 kRowSeparator = 0x08C0C0C0;

enum class Align { Left = 0, Right = 1, Center = 2 };
// Line styles of the designers: 1 solid, 2 dashed, 3 dotted, 4 dash-dot.
enum class LineStyle { Solid = 1, Dash = 2, Dot = 3, DashDot = 4 };

// Every report font is Arial; the renderer maps it to a metric twin where Arial is missing.
struct ReportFont {
    double size = 10;  // points
    bool bold = true;
    bool italic = false;
    friend bool operator==(const ReportFont&, const ReportFont&) = default;
};

struct ReportLabel {
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 270;
    QString caption;
    ReportFont font;
    Align align = Align::Left;
    quint32 foreColor = kBlue;
    quint32 backColor = kWhite;
    // Run-time rows: the labels and line of one row share a number, so a page never splits a
    // row; static controls have none.
    int row = -1;
};

struct ReportLine {
    QString name;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    quint32 color = kRed;
    LineStyle style = LineStyle::Dash;
    int weight = 1;
    int row = -1;
};

struct Section {
    int height = 0;
    std::vector<ReportLabel> labels;
    std::vector<ReportLine> lines;

    ReportLabel& add(const ReportLabel& label);
    ReportLine& add(const ReportLine& line);
    // The control of that name; null when the section has none.
    ReportLabel* label(const QString& name);
    const ReportLabel* label(const QString& name) const;
    // Grows the section to hold `bottom`; never shrinks it.
    void growTo(int bottom);
    // One more than the highest row number a label holds (0 for none). A sheet of thousands
    // of rows asks it at every row: only the labels added since the last call are looked at.
    int nextRow() const;
    // Takes out the labels and lines of the rows `placed` names, the rows added later still
    // numbered on from the highest row held before; the lowest bottom of those taken out.
    int dropRows(const std::function<bool(int row)>& placed);

private:
    mutable std::size_t m_rowsScanned = 0;
    mutable int m_highestRow = -1;
};

// One report designer's instance as its report start left it.
struct Sheet {
    QString name;     // the designer's name: "arMainReport", "arSystemReport", ...
    QString caption;  // the job title, also the report's Tag
    QString rptNode;
    int printWidth = 11490;
    Section pageHeader;
    Section detail;
    Section pageFooter;
    // A table's head as each further page of the sheet repeats it above its rows: the title,
    // said to be continued, and the column headings; its height is where the rows begin in
    // the Detail section. Empty for a sheet that is no table.
    Section continuedHead;
};

// Every control lies between these two x positions of its section (twips).
inline constexpr int kContentLeft = 90;
inline constexpr int kContentRight = 11430;

// The page: Letter portrait with the designers' margins of 360 twips on all four sides.
inline constexpr int kPageWidth = 12240;
inline constexpr int kPageHeight = 15840;
inline constexpr int kMargin = 360;

// A control placed on a page, in twips from the page's top left corner.
struct PlacedPage {
    std::vector<ReportLabel> labels;
    std::vector<ReportLine> lines;
};

struct ReportDocument {
    QString title;
    std::vector<PlacedPage> pages;
};

// Lays the container out: its page header and footer on every page, each sheet's Detail
// section after the one before with a page break between them, a sheet taller than the
// space between header and footer continued on the next page without cutting a row, and the
// footer's lblPgNum set to "Page " and the page number in one run from 1.
ReportDocument Paginate(const Sheet& container, const std::vector<Sheet>& sheets);

// A sheet's Detail as the layout reads it, made once for all its pages.
struct DetailIndex;

// The same layout a sheet at a time, each page handed on as soon as it is laid out, so that a
// sheet can be let go before the next is built. The page numbers run on from sheet to sheet.
class Paginator {
public:
    using PageSink = std::function<void(PlacedPage&&)>;
    Paginator(const Sheet& container, PageSink sink);

    // The pages of the next sheet, or of the rest of the sheet part() was given.
    void add(const Sheet& sheet);
    // The sheet being built, whose controls still to come all start at `finalBelow` or lower
    // and whose rows above it are whole: once it holds a few pages, the pages that lie wholly
    // above `finalBelow` are laid out as add() would lay them out, and the rows placed are let
    // go (its controls of no row stay). add() then lays out the rest of the same sheet.
    void part(Sheet& sheet, int finalBelow);
    // The report's end: without any sheet, one page of header and footer.
    void finish();
    int pages() const { return m_number; }

private:
    PlacedPage headed() const;
    // How much of the next page of `sheet` its repeated head takes (twips): none on the
    // sheet's first page, nor where the head would leave less than half the page for rows.
    int headOn(const Sheet& sheet) const;
    // The page of `sheet` whose rows start at `offset` of its Detail and end above `cut`, its
    // head repeated on a further page; `offset` then moves to `cut`.
    void layPage(const Sheet& sheet, const DetailIndex& index, int& offset, int cut);
    // The footer with the page's number, then the page to the sink.
    void footAndSend(PlacedPage&& page);

    const Sheet& m_container;
    PageSink m_sink;
    int m_bodyTop;
    int m_footerTop;
    int m_bodyHeight;
    int m_number = 0;
    // The sheet part() has begun: where its next page starts, the lowest bottom of the
    // controls let go, and how far the sheet must reach before part() looks again.
    bool m_inSheet = false;
    // The pages of the sheet under way laid out so far.
    int m_sheetPages = 0;
    int m_offset = 0;
    int m_placedBottom = 0;
    int m_nextLook = 0;
};

// The width (twips) of `text` on one line in the report font of `font`: Arial's advance widths,
// which its metric twins share; a character outside them counts as wide as Arial's widest, so
// a text measured here never takes more room when drawn.
double TextWidth(const QString& text, const ReportFont& font);
// Where the pages are drawn with fonts at hand, the width (twips) a text takes drawn in them,
// which TextWidth gives from then on in place of the tables. Set once, before any report is
// laid out.
using TextMeasure = std::function<double(const QString& text, const ReportFont& font)>;
void SetTextMeasure(TextMeasure measure);
// `text` in lines that each fit `width` twips in `font`: broken at spaces, and a word too long
// for a line of its own broken between its letters. At least one line, every line not empty
// unless the text is.
QStringList WrapToWidth(const QString& text, double width, const ReportFont& font);

// The general text form of a number: up to 15 significant digits, no grouping, no trailing
// zeros, a point only for a fraction ("0.3", "1200", "-35"), and never an exponent: a
// figure past 15 digits is written out in full ("300000000000000000000000000").
QString GeneralText(double value);

// The first part followed by each further part that is not empty, each with its separator in
// front unless nothing stands before it: ("", {{" - ", "Salem"}, {", ", "OR"}}) gives "Salem, OR".
QString JoinPresent(const QString& first, std::initializer_list<std::pair<QString, QString>> parts);

// "Ombrelta Report", then " - Job: " and the job number, then " - Customer: " and the
// customer name, each part left out when its value is empty.
QString JobTitle(const QString& jobNumber, const QString& customerName);

}  // namespace ombrelta::reports
