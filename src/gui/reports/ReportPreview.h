#pragma once

#include <functional>

#include <QDialog>

#include "reports/PageStore.h"
#include "reports/ReportModel.h"

class QComboBox;
class QLabel;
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

private:
    class PageView;

    void updatePage();

    reports::PageStore m_pages;
    reports::PlacedPage m_shown;
    int m_page = 0;
    double m_zoom = 1.0;
    PageView* m_view;
    QScrollArea* m_scroll;
    QSpinBox* m_pageBox;
    QLabel* m_pageCountLabel;
    QComboBox* m_zoomBox;
    std::function<QString(const QString&)> m_choosePdf;
};

}  // namespace ombrelta::gui
