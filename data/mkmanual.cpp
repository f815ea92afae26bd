// Builds the user manual, a PDF of Letter pages with a table of contents and page numbers,
// from its Markdown source. The level-1 heading is the title; every level-2 heading starts a
// chapter on a new page; chapters and their level-3 sections get a line in the contents and an
// entry in the PDF's outline (the bookmarks a reader shows beside the pages).
// Usage: ombrelta_mkmanual SOURCE.md OUTPUT.pdf
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

const QColor kHeadingColor(0x1f, 0x3a, 0x7a);
const QColor kRuleColor(0x9a, 0xa4, 0xb8);
const QColor kHeaderFill(0xe8, 0xec, 0xf4);
constexpr double kBodyPoints = 10.5;

QString bodyFamily()
{
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"Liberation Sans", "Arial", "Arimo", "DejaVu Sans"}) {
        if (families.contains(QString::fromLatin1(name), Qt::CaseInsensitive))
            return QString::fromLatin1(name);
    }
    return QStringLiteral("Sans Serif");
}

struct Chapter {
    QTextBlock heading;
    QTextTableCell pageCell;
};

// Headings in the manual's colour with room above them; every chapter starts a page.
void styleHeadings(QTextDocument& doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 0)
            continue;
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setTopMargin(level == 1 ? 0 : level == 2 ? 6 : 10);
        format.setBottomMargin(level == 2 ? 8 : 4);
        if (level == 2)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setBlockFormat(format);
        QTextCharFormat chars;
        chars.setForeground(kHeadingColor);
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.mergeCharFormat(chars);
    }
}

// Tables across the page, with ruled cells and a shaded first row.
void styleTables(QTextDocument& doc)
{
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setBorder(0.5);
        format.setBorderBrush(kRuleColor);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellPadding(3);
        format.setCellSpacing(0);
        format.setTopMargin(4);
        format.setBottomMargin(8);
        format.setHeaderRowCount(1);
        if (table->columns() == 2)
            format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 28),
                                              QTextLength(QTextLength::PercentageLength, 72)});
        table->setFormat(format);
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(0, column);
            QTextCharFormat shade = cell.format();
            shade.setBackground(kHeaderFill);
            cell.setFormat(shade);
        }
    }
}

// The contents: one line per chapter and section, after the title page's text, its page number filled in
// once the document is laid out.
std::vector<Chapter> insertContents(QTextDocument& doc)
{
    std::vector<QTextBlock> headings;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 2 || level == 3)
            headings.push_back(block);
    }
    std::vector<Chapter> chapters;
    if (headings.empty())
        return chapters;
    // After the block before the first chapter, so the chapter's heading keeps its own block.
    QTextCursor cursor(headings.front().previous());
    cursor.movePosition(QTextCursor::EndOfBlock);
    QTextBlockFormat title;
    title.setHeadingLevel(2);
    title.setTopMargin(18);
    title.setBottomMargin(8);
    QTextCharFormat titleChars;
    titleChars.setFontPointSize(kBodyPoints * 1.5);
    titleChars.setFontWeight(QFont::Bold);
    titleChars.setForeground(kHeadingColor);
    cursor.insertBlock(title, titleChars);
    cursor.insertText(QStringLiteral("Contents"));
    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setBorder(0);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
    QTextCharFormat plain;
    plain.setFontPointSize(kBodyPoints);
    cursor.insertBlock(QTextBlockFormat(), plain);
    QTextTable* table = cursor.insertTable(static_cast<int>(headings.size()), 2, format);
    for (int row = 0; row < table->rows(); ++row) {
        const QTextBlock& heading = headings[static_cast<std::size_t>(row)];
        QTextCursor name = table->cellAt(row, 0).firstCursorPosition();
        QTextBlockFormat indent;
        const bool section = heading.blockFormat().headingLevel() == 3;
        indent.setLeftMargin(section ? 18 : 0);
        indent.setTopMargin(section ? 0 : 4);
        name.setBlockFormat(indent);
        QTextCharFormat chars = plain;
        chars.setFontWeight(section ? QFont::Normal : QFont::Bold);
        name.insertText(heading.text(), chars);
        QTextCursor page = table->cellAt(row, 1).firstCursorPosition();
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        page.setBlockFormat(right);
        page.insertText(QStringLiteral("00"), chars);
        chapters.push_back({heading, table->cellAt(row, 1)});
    }
    return chapters;
}

// The top of a block's first line in the document, where its text is drawn. A line that does
// not fit above a page's foot goes to the top of the next page with the rest of its block, but
// the block keeps its place (the top of blockBoundingRect) at the foot of the page before: a
// heading there is drawn a page later than its place says.
double drawnTop(const QTextDocument& doc, const QTextBlock& block)
{
    const double top = doc.documentLayout()->blockBoundingRect(block).top();
    const QTextLayout* layout = block.layout();
    return layout && layout->lineCount() > 0 ? top + layout->lineAt(0).y() : top;
}

int pageOf(const QTextDocument& doc, const QTextBlock& block)
{
    return static_cast<int>(drawnTop(doc, block) / doc.pageSize().height()) + 1;
}

// One entry of the outline: a chapter (level 2) or a section of the chapter before it (level 3),
// the index of its page from 0 and the height of its heading's top on that page, in points from
// the page's bottom as PDF measures.
struct OutlineEntry {
    QString title;
    int level = 2;
    int page = 0;
    double top = 0;
};

// A PDF text string that holds any character: UTF-16BE with its byte-order mark, in hex.
QByteArray pdfText(const QString& text)
{
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

// The number after `key` in the dictionary text ("/Root 2 0 R" gives 2).
std::optional<long long> numberAfter(const QByteArray& dictionary, const char* key)
{
    const QRegularExpression pattern(QString::fromLatin1(key) + QStringLiteral("\\s+(\\d+)"));
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(dictionary));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong();
}

// The text of object `number` from "N 0 obj" to its "endobj".
std::optional<QByteArray> objectText(const QByteArray& pdf, long long number)
{
    const QByteArray head = '\n' + QByteArray::number(number) + " 0 obj";
    const qsizetype start = pdf.indexOf(head);
    const qsizetype end = start < 0 ? -1 : pdf.indexOf("endobj", start);
    if (end < 0)
        return std::nullopt;
    return pdf.mid(start + head.size(), end - start - head.size());
}

// Adds the outline to the PDF as an incremental update, the way PDF adds to a finished file:
// the catalog again with the outline named in it, the outline's objects, their cross-reference
// section and a trailer that points back to the first. The toolkit writes a plain file (a
// catalog, one page tree, a cross-reference table), which is all that is read here; anything
// else is refused, so no manual is delivered without its outline.
bool addOutline(const QString& path, const std::vector<OutlineEntry>& entries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray pdf = file.readAll();
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startxrefAt < trailerAt || entries.empty())
        return false;
    const QByteArray trailer = pdf.mid(trailerAt, startxrefAt - trailerAt);
    const std::optional<long long> root = numberAfter(trailer, "/Root");
    const std::optional<long long> size = numberAfter(trailer, "/Size");
    const std::optional<long long> info = numberAfter(trailer, "/Info");
    const std::optional<long long> previous = numberAfter(pdf.mid(startxrefAt), "startxref");
    if (!root || !size || !previous)
        return false;
    const std::optional<QByteArray> catalog = objectText(pdf, *root);
    if (!catalog || !catalog->contains("/Type /Catalog") || catalog->contains("/Outlines"))
        return false;
    const std::optional<long long> pagesNumber = numberAfter(*catalog, "/Pages");
    const std::optional<QByteArray> pageTree = pagesNumber ? objectText(pdf, *pagesNumber) : std::nullopt;
    if (!pageTree)
        return false;
    const qsizetype kidsAt = pageTree->indexOf("/Kids");
    const qsizetype open = pageTree->indexOf('[', kidsAt);
    const qsizetype close = pageTree->indexOf(']', open);
    if (kidsAt < 0 || open < 0 || close < 0)
        return false;
    QStringList pages;
    static const QRegularExpression pageReference(QStringLiteral("(\\d+) 0 R"));
    for (const QRegularExpressionMatch& m : pageReference.globalMatch(QString::fromLatin1(pageTree->mid(open, close - open))))
        pages << m.captured(1) + QStringLiteral(" 0 R");
    for (const OutlineEntry& e : entries) {
        if (e.page < 0 || e.page >= pages.size())
            return false;
    }

    // The outline's root, then one object per entry in order. A section hangs under the chapter
    // before it; a reader shows the chapters with their sections folded.
    const long long first = *size;
    const auto objectOf = [first](std::size_t entry) { return first + 1 + static_cast<long long>(entry); };
    std::vector<std::optional<std::size_t>> parent(entries.size());
    std::vector<std::vector<std::size_t>> children(entries.size());
    std::vector<std::size_t> chapters;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].level > 2 && !chapters.empty()) {
            parent[i] = chapters.back();
            children[chapters.back()].push_back(i);
        } else {
            chapters.push_back(i);
        }
    }
    const auto ref = [](long long number) { return QByteArray::number(number) + " 0 R"; };
    std::vector<QByteArray> objects;
    objects.push_back("<<\n/Type /Outlines\n/First " + ref(objectOf(chapters.front())) + "\n/Last "
                      + ref(objectOf(chapters.back())) + "\n/Count " + QByteArray::number(static_cast<qsizetype>(chapters.size()))
                      + "\n>>");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::vector<std::size_t>& siblings = parent[i] ? children[*parent[i]] : chapters;
        const auto at = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), i) - siblings.begin());
        QByteArray item = "<<\n/Title " + pdfText(entries[i].title) + "\n/Parent " + ref(parent[i] ? objectOf(*parent[i]) : first);
        if (at > 0)
            item += "\n/Prev " + ref(objectOf(siblings[at - 1]));
        if (at + 1 < siblings.size())
            item += "\n/Next " + ref(objectOf(siblings[at + 1]));
        if (!children[i].empty())
            item += "\n/First " + ref(objectOf(children[i].front())) + "\n/Last " + ref(objectOf(children[i].back()))
                    + "\n/Count -" + QByteArray::number(static_cast<qsizetype>(children[i].size()));
        item += "\n/Dest [" + pages[entries[i].page].toLatin1() + " /XYZ null " + QByteArray::number(entries[i].top, 'f', 2)
                + " null]\n>>";
        objects.push_back(item);
    }

    QByteArray update = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const auto entryOf = [](qsizetype at) { return QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n"; };
    const qsizetype catalogAt = pdf.size() + update.size();
    const qsizetype dictionaryOpen = catalog->indexOf("<<");
    const qsizetype dictionaryClose = catalog->lastIndexOf(">>");
    if (dictionaryOpen < 0 || dictionaryClose < dictionaryOpen)
        return false;
    update += QByteArray::number(*root) + " 0 obj\n" + catalog->left(dictionaryClose).mid(dictionaryOpen) + "/Outlines " + ref(first)
              + "\n/PageMode /UseOutlines\n>>\nendobj\n";
    QByteArray table = "xref\n" + QByteArray::number(*root) + " 1\n" + entryOf(catalogAt) + QByteArray::number(first) + ' '
                       + QByteArray::number(static_cast<qsizetype>(objects.size())) + '\n';
    for (std::size_t i = 0; i < objects.size(); ++i) {
        table += entryOf(pdf.size() + update.size());
        update += QByteArray::number(first + static_cast<long long>(i)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype tableAt = pdf.size() + update.size();
    update += table + "trailer\n<<\n/Size " + QByteArray::number(first + static_cast<long long>(objects.size())) + "\n/Root "
              + ref(*root) + (info ? "\n/Info " + ref(*info) : QByteArray()) + "\n/Prev " + QByteArray::number(*previous)
              + "\n>>\nstartxref\n" + QByteArray::number(tableAt) + "\n%%EOF\n";
    return file.seek(pdf.size()) && file.write(update) == update.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    // The build runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: ombrelta_mkmanual SOURCE.md OUTPUT.pdf\n");
        return 2;
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(source.errorString()));
        return 1;
    }
    QString text = QString::fromUtf8(source.readAll());
    text.replace(QStringLiteral("@VERSION@"), QStringLiteral("%1.%2.%3")
                                                  .arg(OMBRELTA_VERSION_MAJOR)
                                                  .arg(OMBRELTA_VERSION_MINOR)
                                                  .arg(OMBRELTA_VERSION_PATCH));

    const QString building = args[2] + QStringLiteral(".building");
    bool written = false;
    std::vector<OutlineEntry> outline;
    {
        QPdfWriter writer(building);
        writer.setTitle(QStringLiteral("Ombrelta User Manual"));
        writer.setCreator(QStringLiteral("Ombrelta"));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(0.85, 0.75, 0.85, 0.6), QPageLayout::Inch));

        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&writer);
        QFont body(bodyFamily());
        body.setPointSizeF(kBodyPoints);
        doc.setDefaultFont(body);
        doc.setMarkdown(text, QTextDocument::MarkdownDialectGitHub);
        styleHeadings(doc);
        styleTables(doc);
        const std::vector<Chapter> chapters = insertContents(doc);

        const double footer = writer.resolution() * 0.35;
        const QSizeF page(writer.width(), writer.height() - footer);
        doc.setPageSize(page);
        // The page numbers are read off the laid-out document and written into the contents; a
        // full layout pass follows each change (an edit alone leaves the layout's record of the
        // blocks to paint stale), until the numbers stand.
        for (bool changed = true; changed;) {
            changed = false;
            doc.markContentsDirty(0, doc.characterCount());
            for (const Chapter& chapter : chapters) {
                const QString number = QString::number(pageOf(doc, chapter.heading));
                QTextCursor cell = chapter.pageCell.firstCursorPosition();
                cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                if (cell.selectedText() != number) {
                    cell.insertText(number);
                    changed = true;
                }
            }
        }

        // Each heading's page and its top on the page, in points from the page's bottom.
        const QRectF paper = writer.pageLayout().fullRectPoints();
        const QRectF paint = writer.pageLayout().paintRectPoints();
        const double pointsPerDot = 72.0 / writer.resolution();
        for (const Chapter& chapter : chapters) {
            const int index = pageOf(doc, chapter.heading) - 1;
            const double top = paper.height() - paint.top() - (drawnTop(doc, chapter.heading) - index * page.height()) * pointsPerDot;
            outline.push_back({chapter.heading.text(), chapter.heading.blockFormat().headingLevel(), index, top});
        }

        QPainter painter;
        if (painter.begin(&writer)) {
            QFont small = body;
            small.setPointSizeF(8.5);
            for (int i = 0; i < doc.pageCount(); ++i) {
                if (i > 0)
                    writer.newPage();
                painter.save();
                painter.translate(0, -i * page.height());
                doc.drawContents(&painter, QRectF(QPointF(0, i * page.height()), page));
                painter.restore();
                painter.setFont(small);
                painter.setPen(kRuleColor);
                const QRectF foot(0, page.height(), page.width(), footer);
                painter.drawLine(QLineF(foot.topLeft(), foot.topRight()));
                painter.setPen(Qt::black);
                painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Ombrelta User Manual"));
                painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom, QString::number(i + 1));
            }
            written = painter.end();
        }
    }
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(building));
        return 1;
    }
    if (!addOutline(building, outline)) {
        std::fprintf(stderr, "cannot add the outline to %s\n", qPrintable(building));
        return 1;
    }
    QFile::remove(args[2]);
    if (!QFile::rename(building, args[2])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
