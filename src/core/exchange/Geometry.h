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

// The length of the polygon's edges (seen from above) that lie along any of the segments
// given (each a wall's foot, seen from above), within `tolerance` feet.
struct Segment {
    double x0, y0, x1, y1;
};
double EdgeLengthAlong(const Polygon& polygon, const std::vector<Segment>& segments, double tolerance);

// A wall's foot seen from above: the two ends of its horizontal extent.
Segment FootOf(const Polygon& polygon);

}  // namespace ombrelta::exchange
