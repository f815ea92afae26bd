#pragma once

#include <QWidget>

namespace ombrelta::gui {

// The information panel, frmCompare: what the editor area shows for the building root and
// for the block, cfm and summary items. It edits nothing: the program's name, the maker, the
// version and the support texts. Its lookup tables live in the core (PanelTables).
class CompareWindow : public QWidget {
    Q_OBJECT
public:
    explicit CompareWindow(QWidget* parent = nullptr);

    // The editor area saves the window in front before the summary tab opens; there is
    // nothing to save here.
    void SaveNode() {}
};

}  // namespace ombrelta::gui
