#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include "editors/job/RoomEditor.h"
#include "editors/openings/DoorInfiltration.h"
#include "exchange/GbxmlPlan.h"
#include "store/AppContext.h"

namespace ombrelta::exchange {

// The columns of one item's row, as the import writes them.
using ItemColumns = QList<QPair<QString, QVariant>>;

// Two sizes whose product is an area (ft, ft²) as an item keeps them: to 0.01 ft, or to as
// many more decimals as keep their product within 0.5 % of the unrounded one; so that an
// editor shows 20, not 20.0000003936042, from a file's metric coordinates.
std::pair<double, double> RoundedSizes(double a, double b);

// A construction of the delivered reference tables as an item's row holds it.
struct Construction {
    QString key;
    QString path;
    QString floorType;
    bool slab = false;  // a floor taken by its exposed perimeter (F-value)
};

// What the editors give a new item besides its size and construction, read once per import;
// and the constructions the items take, looked up once each and named in the summary.
class ItemDefaults {
public:
    // `defaults`: the job defaults' row, as the design conditions take it too.
    ItemDefaults(store::AppContext& ctx, const std::optional<QSqlRecord>& defaults);

    // The item names the name lists give a new item of each kind (the caller's to fill).
    QString wallName, windowName, doorName, ceilingName, skylightName, floorName;
    std::array<QString, 8> prefixes;  // a wall's name prefix per direction
    // Window and door names carry their size ("Add size to window description"), in the job's
    // unit (the caller's).
    bool sizedNames = false;
    store::MeasureUnit unit = store::MeasureUnit::Feet;
    int internalGain = 0;  // the system's, for its rooms

    // The construction each kind of item takes; the summary's lines of what took which.
    // `ref`: the file's construction (or window type) the element carries. Where the file gives
    // its U-value, the element takes the delivered row of its own kind with the nearest U; a slab
    // on grade is matched only by the loss per foot of exposed edge the file gives for it. A
    // below-grade wall or a floor below grade `depth` ft below grade takes a row of the depth
    // nearest it (of two as near the shallower, the deepest for anything deeper): the one nearest
    // the file's U among them, or the one most like the kind's default; without a depth, any.
    Construction constructionFor(ItemKind kind, const QString& ref = QString(), std::optional<double> depth = std::nullopt);
    // `operable`: an opening the file says opens (an operable window, a sliding door).
    Construction windowConstruction(const QString& ref = QString(), bool operable = false);
    Construction doorConstruction(const QString& ref = QString());
    // A skylight takes a row of its own curb size (calc::elements::SkylightCurbSize).
    Construction skylightConstruction(const QString& curb, const QString& ref = QString());
    QHash<QString, double> fileUValues;  // the file's construction id -> its U-value, Btuh/ft²·°F
    QHash<QString, double> fileSlabF;    // the file's construction id -> its slab edge loss, Btuh/ft·°F
    QStringList assigned() const;

    ItemColumns wallColumns(const PlannedSurface& surface, const PlannedRoom& room);
    ItemColumns ceilingColumns(const PlannedSurface& surface);
    ItemColumns floorColumns(const PlannedSurface& surface);
    ItemColumns windowColumns(const PlannedOpening& opening);
    ItemColumns doorColumns(const PlannedOpening& opening);
    ItemColumns skylightColumns(const PlannedOpening& opening);

    struct Choice;  // the delivered rows a kind of item can take, and the one it takes by default
    // A delivered row as the choice reads it.
    struct Row {
        int id = 0;
        double value = 0;  // U-value, or a slab's F-value
        QStringList levels;
        bool slab = false;  // a floor taken by its exposed perimeter
        double depth = 0;   // how far below grade a below-grade wall's or a basement floor's row is, ft
        QString curb;       // a skylight's row: its curb size
    };

private:
    Construction chosen(const Choice& choice, const QString& ref, std::optional<double> depth = std::nullopt,
                        const QString& curb = QString());
    // The rows a choice is made among: of one depth, of one curb size, where given.
    struct RowsOf {
        std::optional<double> depth;
        std::optional<QString> curb;
        bool holds(const Row& row) const;
    };
    const std::vector<Row>& rowsOf(const Choice& choice);
    std::optional<double> rowDepth(const Choice& choice, double depth);
    using Preference = std::function<bool(const Row& row, const Row& found, const Row& base)>;
    const Row* best(const Choice& choice, const RowsOf& only, const Preference& better);
    const Row* nearest(const Choice& choice, double value, const RowsOf& only);
    const Row* likeDefault(const Choice& choice, const RowsOf& only);

    store::AppContext& m_ctx;
    QVariant m_shadePath;
    QString m_shadeAmount;
    // A door's use as a new door takes it, and as the file's door type says it where it does.
    struct DoorUse {
        editors::openings::DoorInfInputs inputs;
        editors::openings::DoorFlows flows;
    };
    const DoorUse& doorUseOf(const PlannedOpening& opening);
    QStringList m_doorUseTypes;
    QHash<QString, DoorUse> m_doorUses;  // use type -> its inputs and flows
    QString m_curbConstruction;
    QString m_shaftConstruction;
    QHash<QString, std::vector<Row>> m_rows;  // table -> its rows, read once per import
    QHash<QString, Construction> m_cache;     // what takes it and the file's construction -> the row taken
    std::map<QString, QString> m_used;  // what took it -> the construction's levels
};

// The room's internal loads: its people in the occupants' grid, its lighting and equipment as
// custom loads in watts; the other grids as a new room has them. The sensible and latent
// totals (Btuh) as the room editor sums them.
class RoomLoads {
public:
    explicit RoomLoads(store::AppContext& ctx);
    ItemColumns of(const PlannedRoom& room) const;
    // Whether the room's lighting or equipment makes a row of custom loads.
    static bool addsCustomRows(const PlannedRoom& room);

private:
    static constexpr std::size_t kCustom = 0;
    static constexpr std::size_t kOccupants = 5;
    editors::job::RoomEditor::Inputs m_blank;
    std::array<QString, editors::job::RoomEditor::kGrids> m_texts;
};

}  // namespace ombrelta::exchange
