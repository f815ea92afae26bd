/*
 * Shows a report one page at a time in a modal window and hands the same packed pages to the
 * printer or the PDF writer. Moves through the pages go through showPage and zooming through
 * setZoom; both end in updatePage, which unpacks the current page into m_shown and points the view
 * at it. setDocument swaps the pages in place, while setOutOfDate hides them behind a notice whose
 * Update button emits updateRequested. Pages count from 0 in the code and from 1 in the page box.
 */
#include "reports/ReportPreview.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include "reports/Generator.h"
#include "reports/ReportPainter.h"
#include "shell/ProgressDialog.h"
#include "shell/SaveFileDialog.h"
#include "shell/ScreenFit.h"
#include "shell/WindowKeys.h"
#include "store/Helpers.h"

namespace ombrelta::gui {

using namespace ombrelta::reports;

// The sheet inside the scroll area. It borrows the page it draws: the pointer must stay good until
// the next setPage, which holds because it points at the window's own m_shown.
class ReportPreview::PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) {}

    // Sizes the widget to the zoomed page, so the scroll area knows when to scroll. An inch, 1440
    // twips, takes 96 pixels at zoom 1 and 144 at 1.5; a fraction of a pixel is cut off.
    void setPage(const PlacedPage* page, double zoom)
    {
        m_page = page;
        // 96 dpi at zoom 1: a twip is 1/15 of a pixel.
        setFixedSize(static_cast<int>(kPageWidth / 15.0 * zoom), static_cast<int>(kPageHeight / 15.0 * zoom));
        // Another page at the same zoom leaves the size as it was, so the repaint has to be asked
        // for.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Without a page the widget stays a blank white sheet.
        painter.fillRect(rect(), Qt::white);
        if (m_page)
            PaintReportPage(painter, *m_page, QRectF(rect()));
    }

private:
    const PlacedPage* m_page = nullptr;
};

ReportPreview::ReportPreview(const ReportDocument& document, QWidget* parent)
    : ReportPreview(PageStore(document), parent)
{
}

// The controls get their first values before their signals are connected, so nothing reaches
// showPage or setZoom until the closing updatePage has members to work on.
ReportPreview::ReportPreview(PageStore pages, QWidget* parent) : QDialog(parent), m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_pages.title);
    KeepOnScreen(this);
    setModal(true);
    setSizeGripEnabled(true);

    auto* bar = new QHBoxLayout;
    auto button = [this, bar](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons in a dialog are auto-default unless told otherwise, and Enter in the page box
        // would then press one of them.
        b->setAutoDefault(false);
        // On a narrow screen a button may give up the style's least width down to what its
        // text needs, so that the whole bar fits the window fitted onto that screen.
        const QStyle* st = b->style();
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + 2 * st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
                           + 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
        bar->addWidget(b);
        return b;
    };
    QPushButton* printButton = button("cmdPrint", QStringLiteral("&Print..."));
    QPushButton* pdfButton = button("cmdExportPdf", QStringLiteral("&Export PDF..."));
    bar->addSpacing(12);
    QPushButton* first = button("cmdFirstPage", QStringLiteral("|<"));
    QPushButton* previous = button("cmdPreviousPage", QStringLiteral("<"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("spnPage"));
    // An empty report still gets the range 1 to 1, since a maximum below the minimum makes no
    // range.
    m_pageBox->setRange(1, std::max(1, pageCount()));
    bar->addWidget(m_pageBox);
    m_pageCountLabel = new QLabel(QStringLiteral("of %1").arg(pageCount()), this);
    bar->addWidget(m_pageCountLabel);
    QPushButton* next = button("cmdNextPage", QStringLiteral(">"));
    QPushButton* last = button("cmdLastPage", QStringLiteral(">|"));
    bar->addSpacing(12);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cmbZoom"));
    for (int percent : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    // The third entry, 100%, matches the initial m_zoom of 1.0; the two must be changed together.
    m_zoomBox->setCurrentIndex(2);
    bar->addWidget(m_zoomBox);
    bar->addStretch();
    QPushButton* close = button("cmdClose", QStringLiteral("&Close"));

    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    // Close is left out, so a window marked out of date can still be closed.
    m_pageControls = {printButton, pdfButton, first, previous, m_pageBox, next, last, m_zoomBox};

    m_outOfDateNotice = new QFrame(this);
    m_outOfDateNotice->setObjectName(QStringLiteral("fraOutOfDate"));
    m_outOfDateNotice->setFrameShape(QFrame::StyledPanel);
    auto* notice = new QVBoxLayout(m_outOfDateNotice);
    auto* noticeText = new QLabel(QStringLiteral("The job has changed since this sheet was made, so its figures may no longer "
                                                 "be the job's. Press Update to see the loads as they are now."),
                                  m_outOfDateNotice);
    noticeText->setObjectName(QStringLiteral("lblOutOfDate"));
    noticeText->setWordWrap(true);
    notice->addWidget(noticeText);
    auto* update = new QPushButton(QStringLiteral("&Update"), m_outOfDateNotice);
    update->setObjectName(QStringLiteral("cmdUpdate"));
    update->setAutoDefault(false);
    notice->addWidget(update, 0, Qt::AlignLeft);
    notice->addStretch();
    m_outOfDateNotice->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_outOfDateNotice, 1);
    resize(900, 760);

    connect(printButton, &QPushButton::clicked, this, &ReportPreview::print);
    connect(pdfButton, &QPushButton::clicked, this, &ReportPreview::exportPdf);
    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { setZoom(m_zoomBox->itemData(index).toDouble()); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(update, &QPushButton::clicked, this, &ReportPreview::updateRequested);
    AnswerKeys(this, {close});

    // The default chooser, in place until setPdfPathChooser puts another there; it proposes the
    // name in the user's documents folder.
    m_choosePdf = [this](const QString& proposed) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        SaveFileDialog dialog(this, QStringLiteral("Export PDF"), folder + QLatin1Char('/') + proposed, QStringLiteral("PDF files (*.pdf)"));
        // A name typed without ".pdf" gets it before the dialog asks about replacing a file.
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        return dialog.choose();
    };
    updatePage();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const
{
    return m_pages.size();
}

// Takes any number and brings it into the report: of 5 pages, 7 shows page 4 and -1 shows page 0,
// so the arrow buttons need no check at the ends. It returns early only when the page box agrees
// as well, so a box showing another number is put right.
void ReportPreview::showPage(int page)
{
    const int bounded = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (bounded == m_page && m_pageBox->value() == bounded + 1)
        return;
    m_page = bounded;
    updatePage();
}

void ReportPreview::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    updatePage();
}

void ReportPreview::updatePage()
{
    // Keeps the number set here from coming back through showPage as if the user had entered it.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_page + 1);
    // The view holds the address of m_shown, so the page is replaced inside that same object.
    m_shown = pageCount() > 0 ? m_pages.page(m_page) : PlacedPage();
    m_view->setPage(pageCount() > 0 ? &m_shown : nullptr, m_zoom);
}

void ReportPreview::setDocument(const ReportDocument& document)
{
    m_pages = PageStore(document);
    setWindowTitle(m_pages.title);
    // On page 6 of 8 (m_page 5), a new report of 4 pages lands on its last page (m_page 3).
    m_page = std::clamp(m_page, 0, std::max(0, pageCount() - 1));
    {
        // A smaller range can change the box's value by itself; blocked, that does not start a
        // page change before updatePage runs.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(1, std::max(1, pageCount()));
    }
    m_pageCountLabel->setText(QStringLiteral("of %1").arg(pageCount()));
    updatePage();
    // Comes last, so the pages reappear with the new document already in the view.
    setOutOfDate(false);
}

void ReportPreview::setOutOfDate(bool outOfDate)
{
    m_outOfDate = outOfDate;
    updateControls();
}

void ReportPreview::updateControls()
{
    m_scroll->setVisible(!m_outOfDate);
    m_outOfDateNotice->setVisible(m_outOfDate);
    for (QWidget* control : m_pageControls)
        control->setEnabled(!m_outOfDate);
}

void ReportPreview::print()
{
    PrintWithDialog(this, m_pages, m_page);
}

void ReportPreview::exportPdf()
{
    // The file is a PDF whatever name was typed, so the next Export PDF lists it.
    const QString path = store::WithExtension(m_choosePdf(ProposedPdfName(m_pages.title)), QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    ProgressDialog progress(this);
    // Tells a cancelled export from a failed one: both return false, but only the failure is
    // reported.
    bool stopped = false;
    if (!WriteReportPdf(m_pages, path, &progress, stopped) && !stopped)
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The PDF file could not be written:\n") + path);
}

}  // namespace ombrelta::gui
