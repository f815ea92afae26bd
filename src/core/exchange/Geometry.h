#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "exchange/GbxmlModel.h"

namespace ombrelta::exchange {

// What a planar polygon gives: its area (ft²), tilt (degrees from facing up: 0 a roof, 90 a
// wall, 180 a floor seen from above), azimuth of its outward normal (degrees clockwise from the
// model's north, its y axis), the largest distance of a vertex from its plane (ft), and its width
// and height as an item takes them: a wall's width is its horizontal extent, any other
// surface's its extent along its longest edge; the height is the area over the width.
struct Shape {
    double area = 0;
    double tilt = 0;
    double azimuth = 0;
    double offPlane = 0;
    double width = 0;
    double height = 0;
};

// Newell's method; a polygon of fewer than three points, or one without area, gives area 0.
Shape ShapeOf(const Polygon& polygon);

// The compass direction (0 north clockwise to 7 north-west) of an azimuth, the model turned
// clockwise by `turn` degrees: the nearest of the eight, from the unrounded angle.
int DirectionOf(double azimuth, double turn);

// The volume enclosed by a closed shell of polygons (ft³).
double ShellVolume(const std::vector<Polygon>& shell);

// A wall's foot seen from above: one of its bottom edges, at its height z (ft).
struct Segment {
    double x0, y0, x1, y1;
    double z = 0;
};

// The bottom edges of a wall: its polygon's edges whose both ends lie within `tolerance` feet
// above its lowest corner; a wall of another storey stands on other feet.
std::vector<Segment> FeetOf(const Polygon& wall, double tolerance);

// The length of wall each slab of a room runs along (ft), in the slabs' order. The feet lying on
// one line (within 0.05 ft; a wall drawn twice, a sliver standing over other walls' feet) make
// one length of wall line, each stretch of it counted once. For each foot, the parts of the
// slabs' edges within `across` feet of the line, within `height` feet of the foot's level and
// between its ends, whatever way they run, are laid onto the line; each stretch of the line goes
// to the slab whose part there lies nearest the line across (of slabs as near, the first), each
// stretch once. A slab drawn stepped inside a wall thus takes the wall's length, not the length
// of its steps, and two slabs meeting at a wall do not both take its end. No slab takes more than
// its own perimeter seen from above: a slab inside a curved wall, a little shorter round than
// the wall, takes its own. Near-linear in the edges and feet.
std::vector<double> WallLengthsAlong(const std::vector<const Polygon*>& slabs, const std::vector<Segment>& feet, double across, double height);

// An overhang as a window takes it: how far it reaches out from its wall's plane, and how high
// its lowest point stands above the window's top (ft).
struct Overhang {
    double projection = 0;
    double height = 0;
};

// A shade taken as the overhang of a window of the wall, by its part in front of the wall's
// plane, however far the shade runs behind it (an eave or a floor plate drawn through the wall):
// its plane within 60 degrees of level (no fin, no screen standing before the glass), that part's
// nearest point at the wall's plane or at most `atWall` feet in front of it, reaching out of it,
// running over part of the window's width along the wall, and its lowest point at the window's
// top or at most `above` feet higher; the reach is measured from the wall's plane. None when it
// is not one, or when the wall or the window has no polygon to place it by.
std::optional<Overhang> OverhangOf(const Polygon& wall, const Polygon& window, const Polygon& shade, double atWall, double above);

// Polygons by where they stand seen from above, in cells of 10 ft, so that matching many against
// many (each window against the model's shades) stays linear in their number.
class PlanGrid {
public:
    explicit PlanGrid(const std::vector<const Polygon*>& polygons);

    // The indices, ascending, of the polygons that may meet this one's box seen from above
    // grown by `margin` feet: every one whose box meets it, and those of the same cells.
    std::vector<int> near(const Polygon& polygon, double margin) const;

private:
    struct Cells {
        long long x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool empty() const { return x1 < x0; }
        long long count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
        bool holds(long long cell) const;
    };
    static Cells cellsOf(const Polygon& polygon, double margin);
    static long long key(long long x, long long y);

    std::unordered_map<long long, std::vector<int>> m_cells;
    std::vector<int> m_everywhere;  // polygons over too many cells to list them in each
};

}  // namespace ombrelta::exchange
