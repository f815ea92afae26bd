#pragma once

#include <functional>
#include <map>

#include <QDialog>
#include <QRect>

#include "reports/Generator.h"
#include "reports/ReportContext.h"
#include "store/AppContext.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QSettings;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace ombrelta::gui {

// The report generator, frmReports: report kinds, the systems, zones and rooms to report on,
// Preview, Print and Close, with the October flags panel laid over the choices when the check
// finds flags. Modal over the main window.
class ReportGenerator : public QDialog {
    Q_OBJECT
public:
    ReportGenerator(store::AppContext& ctx, QWidget* parent = nullptr);
    ~ReportGenerator() override;

    // Runs `first` (the caller's part of the start), brings the stored loads up to date, fills
    // the lists and runs the October check, its progress shown in a dialog with Cancel. False,
    // with the lists left empty, when the loads could not all be brought up to date (what
    // stopped them has been told) or Cancel was pressed (the job is then as it was before,
    // `first` undone too): the generator is then not to be shown.
    bool Form_Load(const std::function<void()>& first = {});

    // 0 Preview Reports, 1 Print Reports, 2 Close.
    void vaBtn1_Click(int index);
    // 1 Check All, 0 Uncheck All.
    void vaBtn2_Click(int index);
    // Flags panel: 0 Close, 1 Print.
    void cmdFlag_Click(int index);

    // Where the header and the sheets take the customer and company data from: the main window
    // hands over the open editors' boxes; without a source, the saved rows.
    void setContextSource(std::function<reports::ReportContext()> source) { m_contextSource = std::move(source); }
    // How a built report is previewed and printed; tests replace them (by default the preview
    // window and the print dialog, the pages kept packed).
    void setPreview(std::function<void(const reports::ReportDocument&)> preview) { m_preview = std::move(preview); }
    void setPrint(std::function<void(const reports::ReportDocument&)> print) { m_print = std::move(print); }

    // Where the window's size is kept from one opening to the next (the per-user settings);
    // the size kept there is taken at once. Without settings it opens at its designed size.
    void setPlacementSettings(QSettings* settings);

    // The choices as the window's controls hold them now.
    reports::ReportChoices choices() const;
    // The report a press of Preview or Print builds from the choices of this moment, telling
    // its progress to `progress` when given.
    reports::BuiltReport buildReport(store::Progress* progress = nullptr);

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(QWidget* widget, int left, int top, int width, int height);
    void fillList(QListWidget* list, const reports::ItemList& items);
    void showChoices(const reports::ReportChoices& choices);
    void vf1_AutoFit();
    // Runs a handler's core work; an error that reaches it is logged and ends it (false).
    bool handled(const QString& procedure, const std::function<void()>& fn);
    void printFlags();

    store::AppContext& m_ctx;
    std::map<int, QCheckBox*> m_chkReport;
    QListWidget* m_lstsys;
    QListWidget* m_lstzones;
    QLabel* m_zonesCaption;
    QListWidget* m_lstrooms;
    QGroupBox* m_frame1;
    QTableWidget* m_vf1;
    std::map<QWidget*, QRect> m_design;  // twips, in the window or in the flags panel
    QSettings* m_placement = nullptr;
    std::function<reports::ReportContext()> m_contextSource;
    std::function<void(const reports::ReportDocument&)> m_preview;
    std::function<void(const reports::ReportDocument&)> m_print;
};

}  // namespace ombrelta::gui
