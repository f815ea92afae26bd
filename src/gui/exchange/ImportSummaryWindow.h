#pragma once

#include <functional>

#include <QDialog>

#include "exchange/GbxmlImport.h"
#include "store/UserInterface.h"

class QLabel;
class QListWidget;
class QTabWidget;
class QTableWidget;

namespace ombrelta::gui {

// frmImportSummary: what a gbXML import made of the file, for the designer to check. The tabs
// hold what was imported and left out per kind, the floor area against the file's building
// area with the gross wall and window areas per direction, the constructions the items took
// beside the file's own, and every warning; Save as Text writes the summary's text to a file the user chooses.
class ImportSummaryWindow : public QDialog {
    Q_OBJECT
public:
    ImportSummaryWindow(exchange::ImportSummary summary, store::UserInterface& ui, QWidget* parent = nullptr);

    const exchange::ImportSummary& summary() const { return m_summary; }
    // What chooses the text file; the save dialog unless a test puts its own. An empty answer
    // writes nothing.
    void setTextPathChooser(std::function<QString(const QString& proposed)> chooser) { m_chooseText = std::move(chooser); }

    // Asks for a file and writes the summary's text into it; says so when it cannot.
    void saveAsText();

private:
    void fill();

    exchange::ImportSummary m_summary;
    store::UserInterface& m_ui;
    std::function<QString(const QString&)> m_chooseText;
    QLabel* m_lblFile;
    QLabel* m_lblLocation;
    QTabWidget* m_tabs;
    QListWidget* m_lstKinds;
    QLabel* m_lblFloorArea;
    QTableWidget* m_grdDirections;
    QListWidget* m_lstAssigned;
    QListWidget* m_lstConstructions;
    QListWidget* m_lstWarnings;
};

}  // namespace ombrelta::gui
