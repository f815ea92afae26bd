#pragma once

#include <functional>

#include "editors/PresetSet.h"
#include "editors/opaque/SurfaceEditor.h"

namespace ombrelta::editors::opaque {

// The wall's help text on partitions, shown by its help button.
QString PartitionWallHelp();
// The construction's description from its walls row, as the line under the picker shows it.
QString WallDescription(const QSqlRecord& row);

// frmWall: a wall's construction, colour, shading, compass direction, length and height, and
// its partition frame. A new wall takes over what the editor shows (the wall before it) and
// is saved at once without a direction; pressing a direction releases the new-wall lock.
class WallEditor : public SurfaceEditor {
public:
    enum { NoDirection = 8 };
    enum Colour { Dark = 0, Medium = 1, White = 2 };

    struct Inputs : SurfaceInputs {
        int colour = Medium;          // Optclr
        bool shade = false;           // chkShade
        int direction = NoDirection;  // vaBtn1: the pressed button, 8 for none
        QString prefix;               // lblPrefix
        QString length;               // fpDS3(0)
        QString height;               // fpDS3(1)
        QString gross;                // fpDS2(0)
        QString net;                  // fpDS2(1)
        QString clgHtm;               // fpdsinput(2): after every calculation
    };

    explicit WallEditor(store::AppContext& ctx);

    const Inputs& inputs() const { return m_in.shown; }
    const SurfaceInputs& surface() const override { return m_in.shown; }
    PresetSet& presets() { return m_presets; }

    // The block-load generator's check of the whole job (frmOmbrCheck.AutoGenerate with the
    // air-flow check left out): true when it may go on; otherwise the checker is on top.
    std::function<bool()> jobCheckClears;

    int GetSelectedDirection() const { return m_in.shown.direction; }

    void dd_Selected(const QString& key) override;
    void vaBtn1_Click(int index);
    void Optclr_Click(int index);
    void chkShade_Click(bool checked);
    // 0 length, 1 height, 2 STD, 3 WTD.
    void fpDS3_Change(int index, const QString& text);
    // Size presets 0..19 and the toggle 21.
    void vaBtn2_Click(int index);
    // "Add Block Load Walls".
    void vaBtn3_Click();
    void vaHelp_Click(int index);

protected:
    SurfaceInputs& shownSurface() override { return m_in.shown; }
    bool isComplete() const override;
    void stageInputs(const QSqlRecord& row, bool saved) override;
    void commitInputs() override;
    void afterLoad(const QSqlRecord& row, bool saved) override;
    void writeInputs(RowValues& values) override;
    void saveItem() override;
    void nameChanged() override;
    // "Clg HTM": CoolLoadSens / netarea to 3 decimals, empty without either.
    void showResults() override;

private:
    // The Wallnames prefix of a direction; none when its row is missing.
    std::optional<QString> wallPrefix(int direction) const;
    void areas(Inputs& in, int node) const;

    Staged<Inputs> m_in;
    PresetSet m_presets;
    // The room's width and length for presets 18 and 19, taken when a load succeeds.
    std::optional<std::pair<QString, QString>> m_roomSize;
};

}  // namespace ombrelta::editors::opaque
