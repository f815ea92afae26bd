#pragma once

#include <array>

#include "setup/DuctSizing.h"
#include "setup/JobDefaults.h"
#include "setup/NameLists.h"
#include "setup/Settings.h"
#include "setup/WeatherCities.h"
#include "store/AppContext.h"

namespace ombrelta::setup {

// The setup editor without its window: what every tab shows, as plain values, and the
// handlers that read and write the settings, names, weather and duct databases. The window
// copies these values into its controls and forwards each user action here. The company
// boxes are the context's (AppContext::Company), so reports see what is typed at once.
class SetupEditor {
public:
    explicit SetupEditor(store::AppContext& ctx);

    store::AppContext& context() { return m_ctx; }

    // Form_Load: every tab filled from the databases and the option copies set. Runs once
    // per program run; raises what it cannot read.
    void Form_Load();
    // Nothing to save: every tab writes through its own buttons and boxes.
    void SaveNode() {}

    // The six option check boxes, by SetupSwitch; their starting state before the load.
    std::array<bool, kSwitchCount> checks{};
    // A check box clicked: its row and copy written at once.
    void checkClicked(SetupSwitch which, bool checked);

    DefaultsControls defaults;
    void optBlower_Click(int index) { ApplyBlowerOption(defaults, index); }
    void Check1_Click(bool checked) { ApplyShrCheck(defaults, checked); }
    // fpShade committed: false when refused (told).
    bool fpShade_Change(const QString& text) { return TakeShadeAmount(m_ctx, defaults, text); }
    // cD1(0), cD1(2) or cD1(4) of the system defaults committed: false when refused (told).
    bool cD1_Change(int index, const QString& text) { return TakeSystemDefault(m_ctx, defaults, index, text); }
    // vaBtn1(7) and vaBtn1(10).
    bool saveDefaults() { return SaveDefaults(m_ctx, defaults); }

    CityEditor cities;
    NameListEditor names;
    DuctBoxes duct;
    DuctScheduleEditor schedule;

private:
    store::AppContext& m_ctx;
};

}  // namespace ombrelta::setup
