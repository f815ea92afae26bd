#pragma once

#include "editors/PresetSet.h"
#include "editors/opaque/SurfaceEditor.h"

namespace ombrelta::editors::opaque {

// The construction's description from its floors row.
QString FloorDescription(const QSqlRecord& row);

// frmFloor: a floor's construction, its length and width, or for a slab its exposed perimeter
// alone, the construction's floor type ("Radiant"), its partition frame and size presets.
// Every input saves, looks the construction up again and recalculates.
class FloorEditor : public SurfaceEditor {
public:
    struct Inputs : SurfaceInputs {
        QString length;     // fpDS3(0) "Floor Length" / "Exposed Perimeter"
        QString width;      // fpDS3(1) "Floor Width"
        bool slab = false;  // chkSlab: the slab layout
        QString floortype;  // txtfltype
        QString gross;      // fpDS2(3)
        // A slab construction chosen: the gross area and the copy of the room's size hide. The
        // first box, captioned "Exposed Perimeter", then shows the one dimension a slab has.
        bool slabChosen = false;
    };

    explicit FloorEditor(store::AppContext& ctx);

    const Inputs& inputs() const { return m_in.shown; }
    const SurfaceInputs& surface() const override { return m_in.shown; }
    PresetSet& presets() { return m_presets; }

    // The captions the slab state gives.
    QString uValueCaption() const;
    // "Clg HTM": the lookup's cooling multiplier to 2 decimals (the full one is saved).
    QString clgHtmShown() const;
    QString firstDimensionCaption() const;

    void dd_Selected(const QString& key) override;
    // 0 first dimension, 1 second, 2 STD, 3 WTD. A partition's WTD off the MJ8 charts its
    // construction is read from is refused.
    void fpDS3_Change(int index, const QString& text);
    void chkSlab_Click(bool checked);
    // "Copy Dimensions from Room".
    void vaBtn_Click();
    // Size presets 0..9 and their toggle 11.
    void vaBtn2_Click(int index);

protected:
    SurfaceInputs& shownSurface() override { return m_in.shown; }
    bool isComplete() const override;
    void stageInputs(const QSqlRecord& row, bool saved) override;
    void commitInputs() override { m_in.commit(); }
    void afterLoad(const QSqlRecord& row, bool saved) override;
    void missingRow() override;
    bool savesNow() override { return !quiet(); }
    void writeInputs(RowValues& values) override;
    bool refusedChoice(const PickerState& state) override;

private:
    void areas(Inputs& in) const;
    void followLoad();
    // A partition's WTD off the charts of the construction (a floors ID): told, true.
    bool refusedWtd(const QString& construction, const QString& wtd);

    Staged<Inputs> m_in;
    PresetSet m_presets;
};

}  // namespace ombrelta::editors::opaque
