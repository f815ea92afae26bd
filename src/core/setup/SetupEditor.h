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
    void Combo2_Change(const QString& text) { ApplyMotorUnits(defaults, text); }
    void Check1_Click(bool checked) { ApplyShrCheck(defaults, checked); }
    // fpShade committed: false when refused (told).
    bool fpShade_Change(const QString& text) { return TakeShadeAmount(m_ctx, defaults, text); }
    // cD1(0), cD1(2) or cD1(4) of the system defaults committed: false when refused (told).
    bool cD1_Change(int index, const QString& text) { return TakeSystemDefault(m_ctx, defaults, index, text); }
    // vaBtn1(7) and vaBtn1(10); what is saved is what the tabs hold unsaved from then on.
    bool saveDefaults();
    // The defaults as the window shows them after the load: nothing unsaved yet.
    void defaultsShown() { m_savedDefaults = defaults; }
    // Whether the defaults differ from those last loaded or saved.
    bool defaultsUnsaved() const { return !SameDefaults(defaults, m_savedDefaults); }

    // The end of the program: company data not applied and defaults not saved are offered
    // for saving, as the job is: Yes saves them (each as its button does, without its own
    // question), No lets them go, Cancel stays. False when the program must not end: Cancel,
    // or a save that failed. Nothing is asked when nothing is unsaved.
    bool QueryExit();

    CityEditor cities;
    NameListEditor names;
    DuctBoxes duct;
    DuctScheduleEditor schedule;

private:
    store::AppContext& m_ctx;
    DefaultsControls m_savedDefaults;
};

}  // namespace ombrelta::setup
