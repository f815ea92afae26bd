#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QString>

#include "exchange/GbxmlImport.h"
#include "exchange/GbxmlModel.h"
#include "exchange/Geometry.h"

namespace ombrelta::exchange {

// The import's plan: what the file's spaces and surfaces become, worked out before anything is
// asked or written, so that a file that cannot be imported changes nothing.

// What each kind of the file became.
struct KindCount {
    int imported = 0;
    std::map<QString, int> left;  // reason -> how many
    std::map<QString, int> as;    // of those imported, taken as another kind than the file's: which -> how many
};

enum class ItemKind { Wall, BelowGradeWall, Roof, PartitionCeiling, Slab, OpenFloor, BasementFloor, PartitionFloor, PartitionWall };

bool IsWallKind(ItemKind kind);
bool IsCeilingKind(ItemKind kind);
bool IsPartitionKind(ItemKind kind);

struct PlannedOpening {
    const GbOpening* source;
    QString tag;  // window, door, skylight
    double width = 0;   // ft
    double height = 0;  // ft
    double slope = 0;   // a skylight's: its roof's tilt, degrees from level
    int direction = 0;  // a skylight's: the direction its roof faces (0 north .. 7 north-west)
    std::optional<Overhang> overhang;  // a window's: the shade over it (ft), none without one
    const GbSurface* shade = nullptr;   // the shade it took
};

struct PlannedSurface {
    const GbSurface* source;
    ItemKind kind;
    int room = 0;  // index into rooms
    Shape shape;
    int direction = 0;
    double perimeter = 0;  // a slab's exposed perimeter, ft
    // How far a below-grade wall, or a floor below grade, lies below grade (ft); none where the
    // file gives no grade to measure a floor from.
    std::optional<double> depth;
    std::vector<PlannedOpening> openings;
};

struct PlannedRoom {
    const GbSpace* source;
    QString name;
    QString spaceType;
    double area = 0;    // ft²
    double height = 0;  // ft
    double width = 0;   // ft
    double length = 0;  // ft
    int zone = -1;  // index into the zones, -1 directly under the system
    bool basement = false;  // its floor lies below grade
    std::vector<int> surfaces;
};

// The floor area and volume the file states for its spaces against those their geometry gives,
// each summed over the spaces that have both (ft², ft³): a file whose units disagree shows it here.
struct StatedAndDrawn {
    double statedArea = 0;
    double drawnArea = 0;
    double statedVolume = 0;
    double drawnVolume = 0;
};

struct Plan {
    std::vector<PlannedRoom> rooms;
    std::vector<PlannedSurface> surfaces;
    std::vector<QString> zoneNames;
    ImportSummary summary;
    StatedAndDrawn sizes;
    int items = 0;
};

// The whole mapping of the model: rooms, surfaces and their openings, the rooms' sizes, the
// slabs' perimeters and the summary. Writes nothing.
Plan plan(const GbModel& model);

}  // namespace ombrelta::exchange
