#pragma once

#include <array>
#include <functional>
#include <optional>
#include <utility>

#include <QString>
#include <QStringList>

#include "editors/EditorFrame.h"
#include "store/Helpers.h"

namespace ombrelta::editors::job {

// frmRoom: a room's space type, floor level, dimensions and its internal loads in nine grids.
// Every change of the space type, the floor level or a dimension saves the whole row; loading
// ends with a save. The internal gains (Btuh) are the room's own cooling loads.
class RoomEditor : public EditorFrame {
public:
    static constexpr int kGrids = 9;
    // Columns of an internal-load grid.
    enum LoadColumn { Description, Quantity, Watts, Sensible, Latent, Diversity, LoadColumns };
    static const QStringList& SpaceTypes();
    static const QStringList& LoadHeaders();
    // The grid shown on each tab (0 Occupants, 1 the custom loads, ...), its tab caption and its
    // category in the reference table.
    static int GridOfTab(int tab);
    static const QStringList& TabCaptions();
    static QString CategoryOfGrid(int grid);

    struct Inputs {
        QString spaceType = SpaceTypes().front();  // Combo2
        int floor = 1;                             // optFloor: 0 basement .. 3 third floor
        // cD1(0)..(4) the hidden gain quantities, (5) length, (6) width, (7) height; feet.
        std::array<QString, 8> cD1{};
        int tab = 0;                               // SSTab1
        std::array<store::Grid, kGrids> grids{};   // vsIL(0)..(8), header row first
    };

    explicit RoomEditor(store::AppContext& ctx);

    const Inputs& inputs() const { return m_in.shown; }

    // The internal gains (sensible, latent; Btuh) of what the editor shows. The current item
    // boxes show the room's loads with them as the report would count them (heating,
    // sensible, latent), or nothing while the report would print no totals.
    std::pair<double, double> UpdateTotals();

    void cD1_Change(int index, const QString& text);
    void Combo2_Click(const QString& text);
    void optFloor_Click(int index);
    void SSTab1_Click(int tab);
    // Told whether the room has its length, width and height, at each load and each change of
    // them: the current item boxes show a room without them as lacking a required input.
    std::function<void(bool complete)> showComplete;

    // A grid cell given a value through its calculator (columns 1 to 5): rounded to 2
    // decimals, 0 empties it; a Watts change with Watts given sets Sensible. A
    // Quantity with decimals is refused (told, the cell unchanged).
    void vsIL_CalcResult(int grid, int row, int column, double value);
    // Typing into a cell has ended: the typed text is checked, then the totals follow.
    void vsIL_AfterEdit(int grid, int row, int column, const QString& text);
    // A right press on a custom row's Description from the second row on: asks, then deletes.
    // True when the row was deleted.
    bool vsIL_AskDelete(int grid, int row);
    // 0 "Add Custom Internal Load".
    void vbtadd_Click(int index);
    // Fills the nine internal-load grids with the reference rows of their categories, none used.
    void SetupInternal(Inputs& in) const;

protected:
    void stageInputs(const QSqlRecord& row, bool saved) override;
    void commitInputs() override { m_in.commit(); }
    void afterLoad(const QSqlRecord& row, bool saved) override;
    void missingRow() override { SaveNode(); }
    void writeInputs(RowValues& values) override;
    void saveItem() override;

private:
    std::pair<double, double> internalGains() const;
    void checkDimensions();
    void setCell(int grid, int row, int column, const QString& text);
    // A Watts change with Watts given sets the row's Sensible to Watts x 3.412; a Quantity
    // change leaves it.
    void followWatts(int grid, int row, int column);

    Staged<Inputs> m_in;
};

}  // namespace ombrelta::editors::job
