#include "editors/GridPrint.h"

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

// Lays the grid out in equal columns, header row bold, a new page when one is full.
void paintGrid(QPrinter& printer, const GridPrintJob& job)
{
    QPainter painter(&printer);
    painter.setFont(LettersApart(painter.font()));
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int columns = job.grid.columns > 0 ? job.grid.columns : 1;
    const int columnWidth = page.width() / columns;
    const int lineHeight = painter.fontMetrics().height() * 2;
    painter.drawText(QRect(0, 0, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, job.documentName);
    int y = lineHeight;
    for (int row = 0; row < job.grid.rowCount(); ++row) {
        if (y + lineHeight > page.height()) {
            printer.newPage();
            y = 0;
        }
        QFont font = painter.font();
        font.setBold(row == 0);
        painter.setFont(font);
        for (int column = 0; column < columns; ++column) {
            const QRect cell(column * columnWidth, y, columnWidth, lineHeight);
            painter.drawRect(cell);
            painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::TextWordWrap, job.grid.cell(row, column));
        }
        y += lineHeight;
    }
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
