// Builds the user manual, a PDF of Letter pages with a table of contents and page numbers,
// from its Markdown source. The level-1 heading is the title; every level-2 heading starts a
// chapter on a new page; chapters and their level-3 sections get a line in the contents.
// Usage: ombrelta_mkmanual SOURCE.md OUTPUT.pdf
#include <cstdio>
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

int pageOf(const QTextDocument& doc, const QTextBlock& block)
{
    const QRectF rect = doc.documentLayout()->blockBoundingRect(block);
    return static_cast<int>(rect.top() / doc.pageSize().height()) + 1;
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
    QFile::remove(args[2]);
    if (!QFile::rename(building, args[2])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
