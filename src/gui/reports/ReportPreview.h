#pragma once

#include <functional>

#include <QDialog>

#include "reports/PageStore.h"
#include "reports/ReportModel.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace ombrelta::gui {

// The preview window of a report: one page at a time at a chosen zoom, page navigation, Print
// and "Export PDF...". Modal over the window that opens it; the pages are its own, kept packed,
// and only the page shown is unpacked.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(const reports::ReportDocument& document, QWidget* parent = nullptr);
    explicit ReportPreview(reports::PageStore pages, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // The pages the window shows.
    const reports::PageStore& pages() const { return m_pages; }
    reports::PlacedPage page(int index) const { return m_pages.page(index); }
    int pageCount() const;
    int currentPage() const { return m_page; }  // from 0
    void showPage(int page);
    double zoom() const { return m_zoom; }       // 1 is the page at its size on the screen
    void setZoom(double zoom);

    // Print through the print dialog, which offers the page shown besides a range of pages;
    // PDF through the save dialog, the name proposed from the job title. The dialogs can be
    // replaced (tests): the PDF one returns the chosen path, empty to cancel.
    void print();
    void exportPdf();
    void setPdfPathChooser(std::function<QString(const QString& proposed)> chooser) { m_choosePdf = std::move(chooser); }

    // Shows another document in the same window, on the page of the same number where it has
    // one, and takes back a mark of being out of date.
    void setDocument(const reports::ReportDocument& document);
    // A sheet whose figures the job no longer gives shows none of them: in place of its pages
    // the window says so and offers Update, and nothing of it can be printed or exported.
    void setOutOfDate(bool outOfDate);
    bool isOutOfDate() const { return m_outOfDate; }

signals:
    // Update was pressed on a window marked out of date.
    void updateRequested();

private:
    class PageView;

    void updatePage();
    void updateControls();

    reports::PageStore m_pages;
    reports::PlacedPage m_shown;
    int m_page = 0;
    double m_zoom = 1.0;
    PageView* m_view;
    QScrollArea* m_scroll;
    QSpinBox* m_pageBox;
    QLabel* m_pageCountLabel;
    QComboBox* m_zoomBox;
    QFrame* m_outOfDateNotice;
    QList<QWidget*> m_pageControls;  // what prints, exports and goes through the pages
    bool m_outOfDate = false;
    std::function<QString(const QString&)> m_choosePdf;
};

}  // namespace ombrelta::gui
