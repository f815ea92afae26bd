#pragma once

#include <QDialog>
#include <QString>

#include "store/AppContext.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace ombrelta::gui {

// The open-job dialog, frmOpen: lists the saved jobs, searches them by customer, job number
// or consultant, opens one or deletes one for good. Opening hands the job number to whoever
// loads jobs (jobChosen); the dialog itself never touches the working job.
class OpenJobDialog : public QDialog {
    Q_OBJECT
public:
    explicit OpenJobDialog(store::AppContext& ctx, QWidget* parent = nullptr);

    // The four buttons: 0 Search, 1 Open, 2 Cancel, 3 Delete.
    void vaOpen_Click(int index);
    void Search();
    // The job number of the current line; empty when no job line is current.
    QString currentJob() const;

signals:
    // Open: the dialog has hidden itself; the job is to replace the working job.
    void jobChosen(const QString& job);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openCurrent();
    void deleteCurrent();

    store::AppContext& m_ctx;
    QRadioButton* m_options[3];
    QLineEdit* m_search;
    QTableWidget* m_grid;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_openButton = nullptr;
};

}  // namespace ombrelta::gui
