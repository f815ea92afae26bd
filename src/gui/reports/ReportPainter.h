#pragma once

#include <functional>
#include <vector>

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include "reports/PageStore.h"
#include "reports/ReportModel.h"
#include "store/Progress.h"

class QPainter;
class QPrinter;
class QWidget;

namespace ombrelta::gui {

// How a label's caption goes onto the page: in the label's own font on one line when it fits
// the label's width; wrapped when it does not and the label is tall enough for the wrapped
// lines; else on one line in a font shrunk until it fits. So no caption runs into its neighbour.
struct LabelText {
    QFont font;  // pixel size in twips
    int flags = 0;  // Qt::AlignmentFlag and Qt::TextFlag for QPainter::drawText
    double dy = 0;  // twips the text moves down in its label (a shrunk font keeps the baseline)
    double advance = -1;  // the caption's width on one line in `font`, where measured
};
LabelText LayOutLabel(const reports::ReportLabel& label);
// Where the caption lands as LayOutLabel lays it out (twips, in the label's coordinates).
QRectF LabelTextBounds(const reports::ReportLabel& label);
// Has the reports measure their text (a long name wrapped within its cell) in the fonts that
// draw the pages here, whichever family stands in for the report font.
void MeasureReportTextAsDrawn();

// Draws one page of a report into `target` (device coordinates), the Letter page scaled to
// fit it whole and centred.
void PaintReportPage(QPainter& painter, const reports::PlacedPage& page, const QRectF& target);

// The page as an image at `dpi` (96 shows it at its size on the screen).
QImage RenderReportPage(const reports::PlacedPage& page, double dpi);

// Sends the pages PrintedPages gives to a printer already set up (by the print dialog); paper
// other than Letter gets each page scaled to fit. False when the printer cannot start.
bool PrintReportDocument(QPrinter& printer, const reports::ReportDocument& document);
// The same, telling its progress page by page, the pages PrintedPages gives (with the page
// shown, `currentPage`, for a print of the page shown). Stopped midway, no further page is
// made and `stopped` is set. A printer that prints to a file writes it aside and puts it in
// place whole, so a stopped or failed print leaves the file as it was (none, or the earlier one).
bool PrintReportPages(QPrinter& printer, const reports::PageStore& pages, store::Progress* progress, bool& stopped,
                      int currentPage = -1);

// The pages (from 0) a printer set up by the print dialog makes of a report of `count` pages,
// in the order it makes them: the range chosen (every page, the pages from-to, or the page
// shown, `currentPage` from 0), last page first when asked, and each copy asked for where the
// printer does not make copies itself (a file): collated, the whole run again; else each page
// again at once. Pages outside the report are left out.
std::vector<int> PrintedPages(const QPrinter& printer, int count, int currentPage = -1);

// Print through the print dialog (Letter portrait proposed), the pages made under a progress
// dialog with Cancel once the print dialog is off the screen; a printer that cannot start is
// told in a message box. Nothing happens when the dialog is cancelled. The dialog offers a
// range of the report's pages and, with `currentPage` (from 0), the page shown.
void PrintWithDialog(QWidget* parent, const reports::PageStore& pages, int currentPage = -1);

// What the print dialog offers to choose of a print besides the printer and the copies: a
// range of `pages` pages (none when 0: a print whose pages are not known before it is made),
// and the page shown (from 0; none when -1).
struct PrintOffer {
    int pages = 0;
    int currentPage = -1;
};

// Has the printer chosen for a print, the report's or any other (a grid, the October flags):
// through the print dialog, or the chooser set below. A print offered no range is offered
// none in the dialog either. A file chosen in the dialog to print to is a PDF: a name without
// ".pdf" gets it, and an existing file of that name is replaced only after a question. False:
// print nothing.
bool ChoosePrinter(QWidget* parent, QPrinter& printer, const PrintOffer& offer = {});
// Sends a print that lays out its own pages (a grid, the October flags; `count` pages, page i
// drawn by `draw`) to a printer ChoosePrinter set up, the pages PrintedPages gives in its
// order: last page first when asked, and the copies a file is to hold. False when the printer
// cannot start or take a page.
bool PaintPrintedPages(QPrinter& printer, int count, const std::function<void(QPainter&, int)>& draw);
// How ChoosePrinter has the printer chosen: the print dialog, or a test's own (a printer that
// writes a PDF file, say), given the parent and the printer set up with the proposed page and
// range; false to print nothing. Empty: the print dialog.
void SetPrinterChooser(std::function<bool(QWidget* parent, QPrinter& printer)> chooser);
// The same, the chooser also given what the dialog would offer.
void SetOfferedPrinterChooser(std::function<bool(QWidget* parent, QPrinter& printer, const PrintOffer& offer)> chooser);

// Writes the document as a PDF of Letter pages with real, searchable text. False, with the
// file left as the writer left it, when the file cannot be written.
bool WriteReportPdf(const reports::ReportDocument& document, const QString& path);
// The same, telling its progress page by page. Stopped midway, it leaves the file as it was
// before (none, or the earlier one) and sets `stopped`.
bool WriteReportPdf(const reports::PageStore& pages, const QString& path, store::Progress* progress, bool& stopped);

// Gives the memory a closed report held back to the system, aside, once the program has had
// nothing to do for half a second.
void ReleaseFreedMemory();

// The report font: Arial, or its metric twin where Arial is not installed.
QString ReportFontFamily();
// `font` with each letter drawn as a glyph of its own, never joined with the next into one:
// what every page the program prints or writes draws its text in, so that the words a reader
// searches for are found in it.
QFont LettersApart(QFont font);

}  // namespace ombrelta::gui
