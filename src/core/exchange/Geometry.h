#pragma once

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

// The length of the polygon's edges that lie under any of the feet given: within `tolerance`
// feet of the foot's line across and in height, running along it (within 30 degrees) and
// between its ends, never past them. Each part of an edge counts once, however many feet stand
// over it (ft).
double EdgeLengthAlong(const Polygon& polygon, const std::vector<Segment>& feet, double tolerance);

}  // namespace ombrelta::exchange
