#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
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

// The text of a PDF's pages first to last (all pages when both are 0), the manual's by default.
QString pdfText(int first = 0, int last = 0, const QString& path = manualPath())
{
    QStringList args;
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l") << QString::number(last);
    args << QStringLiteral("-layout") << path << QStringLiteral("-");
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

// A chapter of a manual's source with its sections, in order.
struct Chapter {
    QString title;
    QStringList sections;
    int page = 0;             // in the PDF's outline: the page it sends the reader to
    QList<int> sectionPages;  // the same for each section
};

std::vector<Chapter> chaptersOf(const QString& markdown)
{
    std::vector<Chapter> chapters;
    for (const QString& line : markdown.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("## ")))
            chapters.push_back({line.mid(3).trimmed(), {}, 0, {}});
        else if (line.startsWith(QStringLiteral("### ")) && !chapters.empty())
            chapters.back().sections << line.mid(4).trimmed();
    }
    return chapters;
}

std::vector<Chapter> sourceChapters()
{
    QFile file(QStringLiteral(OMBRELTA_DATA_SOURCE_DIR "/manual/Ombrelta_Manual.md"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return chaptersOf(QString::fromUtf8(file.readAll()));
}

// The text of each page of a PDF, the first at 0: pdftotext ends each page with a form feed.
QStringList pagesOf(const QString& path)
{
    return pdfText(0, 0, path).split(QLatin1Char('\f'));
}

// Whether the page (from 1) holds the heading as a line of its own: the page it is drawn on.
bool showsHeading(const QStringList& pages, int page, const QString& heading)
{
    if (page < 1 || page > pages.size())
        return false;
    for (const QString& line : pages[page - 1].split(QLatin1Char('\n'))) {
        if (line.trimmed() == heading)
            return true;
    }
    return false;
}

// Where the contents of a PDF built from `source` send the reader elsewhere than to the page a
// heading is drawn on (a chapter's at the top of its page), or name no page for it; empty when
// every line is right. The contents fill the pages before the first chapter's and list the
// headings in the source's order; the same section title may stand in two chapters ("Names"),
// so each is looked for after the one before.
QStringList contentsFaults(const QString& path, const std::vector<Chapter>& source)
{
    const QStringList pages = pagesOf(path);
    QStringList contents;
    for (const QString& page : pages) {
        if (!source.empty() && page.trimmed().startsWith(source.front().title))
            break;
        contents << page.split(QLatin1Char('\n'));
    }
    qsizetype at = 0;
    const auto pageInContents = [&](const QString& heading) {
        const QRegularExpression line(QStringLiteral("^\\s*") + QRegularExpression::escape(heading) + QStringLiteral("\\s+(\\d+)\\s*$"));
        for (; at < contents.size(); ++at) {
            const QRegularExpressionMatch m = line.match(contents[at]);
            if (m.hasMatch()) {
                ++at;
                return m.captured(1).toInt();
            }
        }
        return 0;
    };
    QStringList faults;
    for (const Chapter& chapter : source) {
        const int page = pageInContents(chapter.title);
        if (page < 1 || page > pages.size() || !pages[page - 1].trimmed().startsWith(chapter.title))
            faults << QStringLiteral("%1: page %2 in the contents").arg(chapter.title).arg(page);
        for (const QString& section : chapter.sections) {
            const int sectionPage = pageInContents(section);
            if (!showsHeading(pages, sectionPage, section))
                faults << QStringLiteral("%1: page %2 in the contents").arg(section).arg(sectionPage);
        }
    }
    return faults;
}

// The PDF's outline as poppler reads it: its top-level entries with the entries under each.
std::vector<Chapter> pdfOutline(const QString& path = manualPath())
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftohtml")),
            {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-q"), QStringLiteral("-stdout"), path});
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
            if (depth == 1) {
                chapters.push_back({title, {}, page, {}});
            } else if (depth == 2 && !chapters.empty()) {
                chapters.back().sections << title;
                chapters.back().sectionPages << page;
            }
        }
    }
    return chapters;
}

// Where the outline of a PDF built from `source` differs from it, or sends the reader elsewhere
// than to the page a heading is drawn on (a chapter's at the top of its page); empty when every
// entry is right.
QStringList outlineFaults(const QString& path, const std::vector<Chapter>& source)
{
    const QStringList pages = pagesOf(path);
    const std::vector<Chapter> outline = pdfOutline(path);
    if (outline.size() != source.size())
        return {QStringLiteral("%1 chapters in the outline, %2 in the source").arg(outline.size()).arg(source.size())};
    QStringList faults;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const Chapter& entry = outline[i];
        if (entry.title != source[i].title || entry.sections != source[i].sections)
            faults << QStringLiteral("%1: the outline holds %2 with %3").arg(source[i].title, entry.title, entry.sections.join(QStringLiteral(", ")));
        if (entry.page < 1 || entry.page > pages.size() || !pages[entry.page - 1].trimmed().startsWith(source[i].title))
            faults << QStringLiteral("%1: page %2 in the outline").arg(source[i].title).arg(entry.page);
        for (qsizetype s = 0; s < entry.sections.size() && s < entry.sectionPages.size(); ++s) {
            if (!showsHeading(pages, entry.sectionPages[s], entry.sections[s]))
                faults << QStringLiteral("%1: page %2 in the outline").arg(entry.sections[s]).arg(entry.sectionPages[s]);
        }
    }
    return faults;
}

// Every chapter a designer needs is there, and the contents send the reader to the page of every
// chapter and section: the page its heading is drawn on.
TEST_F(Manual, ContentsNameThePageOfEveryChapterAndSection)
{
    const std::vector<Chapter> source = sourceChapters();
    ASSERT_FALSE(source.empty());
    const QStringList faults = contentsFaults(manualPath(), source);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n'));
    for (const char* needed : {"Entering a job step by step", "Customer information and design conditions",
                               "Systems, zones and rooms", "Walls, ceilings and floors", "Windows, doors and skylights",
                               "Infiltration, ventilation and ducts", "Setup", "Reports", "Backup and restore",
                               "Where the data comes from"}) {
        bool found = false;
        for (const Chapter& chapter : source)
            found = found || chapter.title.endsWith(QString::fromLatin1(needed));
        EXPECT_TRUE(found) << needed;
    }
}

// Each chapter carries its own number, the numbers running 1, 2, 3... in the order of the
// chapters; the PDF's outline lists every chapter, on the page where it starts, with its
// sections under it, each on the page its heading is drawn on.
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

    const QStringList faults = outlineFaults(manualPath(), source);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n'));
}

// A heading is drawn on the page the contents and the outline give, wherever it falls: also one
// whose line no longer fits at the foot of a page and goes to the top of the next. A document of
// many short sections, whose paragraphs run from one sentence to four, puts headings at every
// height of a page's foot, whatever the font.
TEST_F(Manual, HeadingsAtAPagesFootAreListedOnThePageTheyAreDrawnOn)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty())
        GTEST_SKIP() << "pdftohtml is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString markdown = QStringLiteral("# A manual\n\nVersion @VERSION@.\n\n");
    const QString sentence = QStringLiteral("Every word of this sentence takes its room on the line as body text does. ");
    markdown += QStringLiteral("## 1. Chapter\n\n");
    for (int section = 1; section <= 100; ++section)
        markdown += QStringLiteral("### Section %1\n\n").arg(section) + sentence.repeated(1 + section * 3 % 4) + QStringLiteral("\n\n");
    const QString source = dir.filePath(QStringLiteral("manual.md"));
    const QString pdf = dir.filePath(QStringLiteral("manual.pdf"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(markdown.toUtf8());
    file.close();
    QProcess build;
    build.start(QStringLiteral(OMBRELTA_MKMANUAL), {source, pdf});
    ASSERT_TRUE(build.waitForFinished(120000));
    ASSERT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();

    const std::vector<Chapter> chapters = chaptersOf(markdown);
    const QStringList contents = contentsFaults(pdf, chapters);
    EXPECT_TRUE(contents.isEmpty()) << contents.join(QLatin1Char('\n'));
    const QStringList outline = outlineFaults(pdf, chapters);
    EXPECT_TRUE(outline.isEmpty()) << outline.join(QLatin1Char('\n'));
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
