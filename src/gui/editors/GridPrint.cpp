#include "editors/GridPrint.h"

#include <vector>

#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "reports/ReportPainter.h"

namespace ombrelta::gui {

namespace {

std::function<void(const GridPrintJob&)>& replacement()
{
    static std::function<void(const GridPrintJob&)> printer;
    return printer;
}

// Lays the grid out in equal columns, header row bold, a new page when one is full; the pages
// laid out first, then sent in the order and number the print dialog asked for.
void paintGrid(QPrinter& printer, const GridPrintJob& job)
{
    const QFont font = LettersApart(QFont());
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int columns = job.grid.columns > 0 ? job.grid.columns : 1;
    const int columnWidth = page.width() / columns;
    const int lineHeight = QFontMetrics(font, &printer).height() * 2;
    // Each page's rows, with where the page puts each; the document name heads the first.
    std::vector<std::vector<std::pair<int, int>>> pages(1);
    int y = lineHeight;
    for (int row = 0; row < job.grid.rowCount(); ++row) {
        if (y + lineHeight > page.height()) {
            pages.emplace_back();
            y = 0;
        }
        pages.back().push_back({row, y});
        y += lineHeight;
    }
    PaintPrintedPages(printer, static_cast<int>(pages.size()), [&](QPainter& painter, int index) {
        painter.setFont(font);
        if (index == 0)
            painter.drawText(QRect(0, 0, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, job.documentName);
        for (const auto& [row, top] : pages[static_cast<std::size_t>(index)]) {
            QFont rowFont = font;
            rowFont.setBold(row == 0);
            painter.setFont(rowFont);
            for (int column = 0; column < columns; ++column) {
                const QRect cell(column * columnWidth, top, columnWidth, lineHeight);
                painter.drawRect(cell);
                painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::TextWordWrap, job.grid.cell(row, column));
            }
        }
    });
}

}  // namespace

void SetGridPrinter(std::function<void(const GridPrintJob&)> printer)
{
    replacement() = std::move(printer);
}

void PrintGrid(const GridPrintJob& job, QWidget* parent)
{
    if (replacement()) {
        replacement()(job);
        return;
    }
    QPrinter printer;
    printer.setDocName(job.documentName);
    printer.setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    if (!ChoosePrinter(parent, printer))
        return;
    paintGrid(printer, job);
}

}  // namespace ombrelta::gui
