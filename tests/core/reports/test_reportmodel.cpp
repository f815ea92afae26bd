#include <gtest/gtest.h>

#include <map>

#include "reports/ReportModel.h"
#include "support/QtGTest.h"

using namespace ombrelta::reports;

namespace {

Sheet container()
{
    Sheet c;
    c.name = QStringLiteral("arMainReport");
    c.pageHeader.height = 2025;
    c.pageFooter.height = 450;
    ReportLabel company;
    company.name = QStringLiteral("lblcompany");
    company.top = 90;
    company.caption = QStringLiteral("Acme");
    c.pageHeader.add(company);
    ReportLabel page;
    page.name = QStringLiteral("lblPgNum");
    page.top = 90;
    c.pageFooter.add(page);
    return c;
}

// A sheet of `rows` run-time rows of two text lines each, as a breakdown lays them out.
Sheet rowsSheet(int rows)
{
    Sheet s;
    ReportLabel title;
    title.caption = QStringLiteral("title");
    title.top = 90;
    s.detail.add(title);
    int top = 1140;
    for (int r = 0; r < rows; ++r) {
        ReportLabel name;
        name.top = top;
        name.row = r;
        name.caption = QStringLiteral("row %1").arg(r);
        s.detail.add(name);
        ReportLabel second = name;
        second.top = top + 270;
        s.detail.add(second);
        ReportLine line;
        line.y1 = line.y2 = top;
        line.row = r;
        s.detail.add(line);
        top += 540;
    }
    s.detail.growTo(top + 300);
    return s;
}

QStringList captionsOn(const PlacedPage& page)
{
    QStringList out;
    for (const ReportLabel& l : page.labels)
        out << l.caption;
    return out;
}

}  // namespace

TEST(ReportModel, GeneralTextIsShortestDecimal)
{
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, "0.3"}, {1200, "1200"}, {-35, "-35"}, {0.08, "0.08"}, {120.50, "120.5"},
        {-0.0, "0"},        {40000, "40000"}, {1234567.25, "1234567.25"}, {41.67, "41.67"},
        // Never an exponent: the same 15 digits written out in full.
        {999999999999999, "999999999999999"}, {1e15, "1000000000000000"}, {3e26, "300000000000000000000000000"},
        {-2.5e17, "-250000000000000000"},      {0.000015, "0.000015"},      {-1.25e-7, "-0.000000125"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(GeneralText(value), QString::fromLatin1(text));
    }
}

TEST(ReportModel, JobTitleDropsEmptyParts)
{
    EXPECT_EQ(JobTitle(QString(), QString()), QStringLiteral("Ombrelta Report"));
    EXPECT_EQ(JobTitle(QStringLiteral("12"), QString()), QStringLiteral("Ombrelta Report - Job: 12"));
    EXPECT_EQ(JobTitle(QString(), QStringLiteral("Smith")), QStringLiteral("Ombrelta Report - Customer: Smith"));
    EXPECT_EQ(JobTitle(QStringLiteral("12"), QStringLiteral("Smith")),
              QStringLiteral("Ombrelta Report - Job: 12 - Customer: Smith"));
}

TEST(ReportModel, EmptyContainerIsOnePageWithHeaderAndFooter)
{
    const ReportDocument doc = Paginate(container(), {});
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList captions = captionsOn(doc.pages[0]);
    EXPECT_TRUE(captions.contains(QStringLiteral("Acme")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Page 1")));
}

TEST(ReportModel, TallSheetsContinueOnNextPageWithOneRunOfPageNumbers)
{
    // 12645 twips lie between header and footer; 30 rows of 540 reach 17340: two pages each.
    const ReportDocument doc = Paginate(container(), {rowsSheet(30), rowsSheet(30), rowsSheet(2)});
    ASSERT_EQ(doc.pages.size(), 5u);
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        SCOPED_TRACE(i);
        const QStringList captions = captionsOn(doc.pages[i]);
        EXPECT_TRUE(captions.contains(QStringLiteral("Acme")));
        EXPECT_TRUE(captions.contains(QStringLiteral("Page %1").arg(i + 1)));
    }
    // No row is cut: both text lines of every row sit on one page, inside the body.
    for (const PlacedPage& page : doc.pages) {
        for (const ReportLabel& l : page.labels) {
            if (l.row < 0)
                continue;
            EXPECT_GE(l.top, kMargin + 2025);
            EXPECT_LE(l.top + l.height, kPageHeight - kMargin - 450);
        }
    }
    // Each row's two lines land on the same page.
    for (int sheetStart : {0, 2}) {
        const QStringList first = captionsOn(doc.pages[static_cast<std::size_t>(sheetStart)]);
        const QStringList second = captionsOn(doc.pages[static_cast<std::size_t>(sheetStart) + 1]);
        for (int r = 0; r < 30; ++r) {
            const QString row = QStringLiteral("row %1").arg(r);
            EXPECT_EQ(first.count(row) + second.count(row), 2) << r;
            EXPECT_TRUE(first.count(row) == 2 || second.count(row) == 2) << r;
        }
    }
    // The third sheet starts on a page of its own, at the top of the body.
    EXPECT_TRUE(captionsOn(doc.pages[4]).contains(QStringLiteral("title")));
}

TEST(ReportModel, ThreeSheetsOfWhichTheFirstTakesTwoPagesMakeFourPages)
{
    const ReportDocument doc = Paginate(container(), {rowsSheet(30), rowsSheet(1), rowsSheet(1)});
    ASSERT_EQ(doc.pages.size(), 4u);
    EXPECT_TRUE(captionsOn(doc.pages[3]).contains(QStringLiteral("Page 4")));
}

namespace {

// rowsSheet's table with its head kept as the sheets keep it: the title, said to be continued,
// a heading and the line under it, above the first row at 1140.
Sheet tableSheet(int rows, int headHeight = 1140)
{
    Sheet s = rowsSheet(rows);
    Section& head = s.continuedHead;
    ReportLabel title = *s.detail.label(QString());
    title.caption = QStringLiteral("title (continued)");
    head.add(title);
    ReportLabel heading;
    heading.top = 540;
    heading.caption = QStringLiteral("Winter CFM");
    head.add(heading);
    ReportLine line;
    line.y1 = line.y2 = 1080;
    head.add(line);
    head.height = headHeight;
    return s;
}

}  // namespace

// A table over several pages repeats its title, said to be continued, and its headings at the
// top of each further page, its rows below them; no row is lost, cut or shown twice, and a
// sheet laid out as its rows come (part) gives the same pages.
TEST(ReportModel, EveryFurtherPageOfATableRepeatsItsTitleAndHeadings)
{
    const int bodyTop = kMargin + 2025;
    const int bodyBottom = kPageHeight - kMargin - 450;
    for (bool inParts : {false, true}) {
        SCOPED_TRACE(inParts);
        std::vector<PlacedPage> pages;
        const Sheet frame = container();
        Paginator paginator(frame, [&pages](PlacedPage&& page) { pages.push_back(std::move(page)); });
        Sheet table = tableSheet(120);
        if (inParts) {
            // As the breakdown hands its rows on: before each row, where it starts.
            Sheet growing = tableSheet(0);
            for (int r = 0; r < 120; ++r) {
                paginator.part(growing, 1140 + 540 * r);
                for (const ReportLabel& l : table.detail.labels) {
                    if (l.row == r)
                        growing.detail.add(l);
                }
                for (const ReportLine& l : table.detail.lines) {
                    if (l.row == r)
                        growing.detail.add(l);
                }
                growing.detail.growTo(table.detail.height);
            }
            paginator.add(growing);
        } else {
            paginator.add(table);
        }
        paginator.add(tableSheet(1));
        // 120 rows of 540 from 1140: 21 on the first page and on each further page below its
        // head, then the next sheet.
        ASSERT_EQ(pages.size(), 7u);
        std::map<QString, int> seen;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p);
            const QStringList captions = captionsOn(pages[p]);
            const bool further = p >= 1 && p <= 5;
            EXPECT_EQ(captions.count(QStringLiteral("title (continued)")), further ? 1 : 0);
            EXPECT_EQ(captions.count(QStringLiteral("Winter CFM")), further ? 1 : 0);
            // The next table starts with its own title, not continued.
            EXPECT_EQ(captions.count(QStringLiteral("title")), further ? 0 : 1);
            int lines = 0;
            for (const ReportLine& l : pages[p].lines)
                lines += l.row < 0 && l.y1 == bodyTop + 1080 ? 1 : 0;
            EXPECT_EQ(lines, further ? 1 : 0);
            for (const ReportLabel& l : pages[p].labels) {
                if (l.caption == QLatin1String("title (continued)")) {
                    EXPECT_EQ(l.top, bodyTop + 90);
                }
                if (l.row < 0)
                    continue;
                ++seen[l.caption];
                EXPECT_GE(l.top, bodyTop + 1140) << qPrintable(l.caption);
                EXPECT_LE(l.top + l.height, bodyBottom) << qPrintable(l.caption);
            }
        }
        EXPECT_EQ(seen.size(), 120u);
        for (const auto& [row, count] : seen)
            EXPECT_EQ(count, row == QLatin1String("row 0") ? 4 : 2) << qPrintable(row);  // the last sheet's row 0 too
    }
}

// A head that would leave less than half a page for the rows is not repeated: a page always
// moves the table on.
TEST(ReportModel, AHeadTallerThanHalfThePageIsNotRepeated)
{
    const ReportDocument doc = Paginate(container(), {tableSheet(30, 7000)});
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_FALSE(captionsOn(doc.pages[1]).contains(QStringLiteral("title (continued)")));
}

// Lines of a given width: broken at spaces, a word wider than a line between its letters,
// never an empty line, the text whole.
TEST(ReportModel, WrapToWidthKeepsEveryLineWithinItsWidth)
{
    const ReportFont font{9.75, false, false};
    // Ten digits, each as wide as the others.
    const double w = TextWidth(QStringLiteral("0123456789"), font);
    struct Case {
        const char* text;
        double width;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"Lobby", w, {"Lobby"}},
        {"", w, {""}},
        {"AB CD EF GH IJ KL", w, {"AB CD EF", "GH IJ KL"}},
        {"012345678901234567890123", w, {"0123456789", "0123456789", "0123"}},
        {"12 0123456789012345678901234 34", w, {"12", "0123456789", "0123456789", "01234 34"}},
        {"ABC", 1, {"A", "B", "C"}},  // narrower than a letter: a letter a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QStringList lines = WrapToWidth(QString::fromLatin1(c.text), c.width, font);
        QStringList expected;
        for (const char* line : c.lines)
            expected << QString::fromLatin1(line);
        EXPECT_EQ(lines, expected);
        for (const QString& line : lines)
            EXPECT_TRUE(line.size() == 1 || TextWidth(line, font) <= c.width) << qPrintable(line);
    }
}

// Arial's widths at the font's size in whole twips; an accented letter as wide as its letter,
// and any character the table lacks as wide as the widest.
TEST(ReportModel, TextWidthTakesArialsWidths)
{
    const ReportFont regular{10, false, false};
    const ReportFont bold{10, true, false};
    EXPECT_DOUBLE_EQ(TextWidth(QStringLiteral("Wall 1"), regular), (944 + 556 + 222 + 222 + 278 + 556) * 0.2);
    EXPECT_DOUBLE_EQ(TextWidth(QStringLiteral("Wall 1"), bold), (944 + 556 + 278 + 278 + 278 + 556) * 0.2);
    EXPECT_DOUBLE_EQ(TextWidth(QStringLiteral("Wall"), {9.75, false, false}), (944 + 556 + 222 + 222) * 0.195);
    EXPECT_DOUBLE_EQ(TextWidth(QStringLiteral("Caf\u00e9"), regular), TextWidth(QStringLiteral("Cafe"), regular));
    EXPECT_DOUBLE_EQ(TextWidth(QString(QChar(0x6C34)), regular), 1015 * 0.2);
    EXPECT_DOUBLE_EQ(TextWidth(QStringLiteral("\t"), regular), 1015 * 0.2);
}
