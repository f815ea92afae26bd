#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include "job/LostParents.h"
#include "shell/Startup.h"
#include "support/TestDataFolder.h"

using ombrelta::testing::bytesOf;
using ombrelta::testing::deliveredDir;

namespace {

QString manualPath()
{
    return deliveredDir() + QStringLiteral("/Ombrelta_Manual.pdf");
}

// The text of the manual's pages first to last (all pages when both are 0).
QString pdfText(int first = 0, int last = 0)
{
    QStringList args;
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l") << QString::number(last);
    args << QStringLiteral("-layout") << manualPath() << QStringLiteral("-");
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Manual : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
    }
};

}  // namespace

TEST_F(Manual, IsADeliveredPdfOfTheProgramsVersion)
{
    ASSERT_TRUE(bytesOf(manualPath()).startsWith("%PDF-"));
    const QString text = pdfText(1, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Ombrelta User Manual")));
    EXPECT_TRUE(text.contains(QStringLiteral("Version %1.%2.%3.")
                                  .arg(OMBRELTA_VERSION_MAJOR)
                                  .arg(OMBRELTA_VERSION_MINOR)
                                  .arg(OMBRELTA_VERSION_PATCH)));
}

// Every chapter a designer needs is there, and the contents send the reader to its page.
TEST_F(Manual, ContentsNameTheFirstPageOfEveryChapter)
{
    const QString contents = pdfText(1, 3);
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d+\\. [^\\n]*?)\\s+(\\d+)\\s*$"),
                                         QRegularExpression::MultilineOption);
    QStringList chapters;
    for (const QRegularExpressionMatch& m : line.globalMatch(contents)) {
        const QString chapter = m.captured(1).trimmed();
        chapters << chapter;
        const QString page = pdfText(m.captured(2).toInt(), m.captured(2).toInt());
        EXPECT_TRUE(page.trimmed().startsWith(chapter)) << chapter << " on page " << m.captured(2) << ": "
                                                        << page.left(80);
    }
    for (const char* needed : {"Entering a job step by step", "Customer information and design conditions",
                               "Systems, zones and rooms", "Walls, ceilings and floors", "Windows, doors and skylights",
                               "Infiltration, ventilation and ducts", "Setup", "Reports", "Backup and restore",
                               "Where the data comes from"}) {
        bool found = false;
        for (const QString& chapter : chapters)
            found = found || chapter.endsWith(QString::fromLatin1(needed));
        EXPECT_TRUE(found) << needed;
    }
}

// A chapter of the manual's source with its sections, in order.
struct Chapter {
    QString title;
    QStringList sections;
    int page = 0;  // in the PDF's outline: the page it sends the reader to
};

std::vector<Chapter> sourceChapters()
{
    QFile file(QStringLiteral(OMBRELTA_DATA_SOURCE_DIR "/manual/Ombrelta_Manual.md"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    std::vector<Chapter> chapters;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("## ")))
            chapters.push_back({line.mid(3).trimmed(), {}});
        else if (line.startsWith(QStringLiteral("### ")) && !chapters.empty())
            chapters.back().sections << line.mid(4).trimmed();
    }
    return chapters;
}

// The PDF's outline as poppler reads it: its top-level entries with the entries under each.
std::vector<Chapter> pdfOutline()
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftohtml")),
            {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-q"), QStringLiteral("-stdout"), manualPath()});
    p.waitForFinished(60000);
    QXmlStreamReader xml(p.readAllStandardOutput());
    std::vector<Chapter> chapters;
    int depth = 0;  // of the outline element being read
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("outline")) {
            ++depth;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("outline")) {
            --depth;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("item")) {
            const int page = xml.attributes().value(QStringLiteral("page")).toInt();
            const QString title = xml.readElementText().trimmed();
            if (depth == 1)
                chapters.push_back({title, {}, page});
            else if (depth == 2 && !chapters.empty())
                chapters.back().sections << title;
        }
    }
    return chapters;
}

// Each chapter carries its own number, the numbers running 1, 2, 3... in the order of the
// chapters; the PDF's outline lists every chapter, on the page where it starts, with its
// sections under it.
TEST_F(Manual, EveryChapterIsNumberedOnceInOrderAndInTheOutline)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty())
        GTEST_SKIP() << "pdftohtml is not installed";
    const std::vector<Chapter> source = sourceChapters();
    ASSERT_FALSE(source.empty());
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)\\. \\S"));
    for (std::size_t i = 0; i < source.size(); ++i) {
        SCOPED_TRACE(source[i].title.toStdString());
        const QRegularExpressionMatch m = numbered.match(source[i].title);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(m.captured(1).toInt(), static_cast<int>(i) + 1);
    }

    // The outline is added as an update a reader follows as written: one whose cross-reference
    // table points beside its objects is read only after a repair, which poppler tells.
    QProcess info;
    info.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {manualPath()});
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(info.readAllStandardError()).trimmed(), QString());

    // Each entry of the last cross-reference section (the outline's update) points at its object.
    QFile pdf(manualPath());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    const qsizetype xref = bytes.lastIndexOf("\nxref\n");
    ASSERT_GE(xref, 0);
    const QList<QByteArray> lines = bytes.mid(xref + 6, bytes.indexOf("trailer", xref) - xref - 6).split('\n');
    long long number = 0;
    int pointed = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() == 2) {
            number = fields[0].toLongLong();
        } else if (fields.size() == 3) {
            if (fields[2] == "n") {
                EXPECT_TRUE(bytes.mid(fields[0].toLongLong()).startsWith(QByteArray::number(number) + " 0 obj")) << number;
                ++pointed;
            }
            ++number;
        }
    }
    EXPECT_GT(pointed, 1);

    const std::vector<Chapter> outline = pdfOutline();
    ASSERT_EQ(outline.size(), source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        SCOPED_TRACE(source[i].title.toStdString());
        EXPECT_EQ(outline[i].title, source[i].title);
        EXPECT_EQ(outline[i].sections, source[i].sections);
        const QString page = pdfText(outline[i].page, outline[i].page);
        EXPECT_TRUE(page.trimmed().startsWith(source[i].title)) << "page " << outline[i].page << ": " << page.left(80);
    }
}

TEST_F(Manual, CarriesTheVersionItWasBuiltWith)
{
    EXPECT_FALSE(pdfText().contains(QStringLiteral("@VERSION@")));
}

// Where the manual quotes what the program says of a read-only job file and of a job that lost
// items in a repair, it quotes the program's own words (a path stands as "...").
TEST(ManualSource, QuotesWhatAReadOnlyJobFileAndAJobThatLostItemsShow)
{
    QFile file(QStringLiteral(OMBRELTA_DATA_SOURCE_DIR "/manual/Ombrelta_Manual.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString manual = QString::fromUtf8(file.readAll()).simplified();
    const QString start = ombrelta::shell::ReadOnlyJobFileMessage(QStringLiteral("..."));
    const QString quoted = start.left(start.indexOf(QStringLiteral(" To work as usual")));
    EXPECT_TRUE(manual.contains(QLatin1Char('"') + quoted + QLatin1Char('"'))) << quoted.toStdString();
    EXPECT_TRUE(manual.contains(QStringLiteral("\"The job cannot be saved: the job database ... is read-only. Make the file "
                                               "writable, then start Ombrelta again.\"")));

    ombrelta::store::LostParents found;
    found.kept = 9;
    found.lostKinds = {{ombrelta::store::LostSystem, 1}, {ombrelta::store::LostWall, 1}};
    found.made = QStringList{QStringLiteral("Recovered system 1"), QStringLiteral("Recovered room 1"),
                             QStringLiteral("Recovered wall 1")};
    found.systemsCompleted = true;
    const QString lost = ombrelta::store::LostParentsMessage(QStringLiteral("GT101"), found);
    EXPECT_TRUE(manual.contains(QLatin1Char('"') + lost + QLatin1Char('"'))) << lost.toStdString();
}
