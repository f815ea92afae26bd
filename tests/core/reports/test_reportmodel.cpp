#include <gtest/gtest.h>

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
