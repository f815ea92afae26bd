#include "exchange/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ombrelta::exchange {

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

double dot(const Point3& a, const Point3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The horizontal direction along a wall whose unit normal is n; none for a level surface.
bool alongWall(const Point3& n, Point3& d)
{
    const double h = std::hypot(n.x, n.y);
    if (h < 1e-9)
        return false;
    d = Point3{-n.y / h, n.x / h, 0};
    return true;
}

// The extent of the points along the unit direction d.
void extent(const Polygon& polygon, const Point3& d, double& low, double& high, std::size_t* lowAt = nullptr,
            std::size_t* highAt = nullptr)
{
    low = std::numeric_limits<double>::max();
    high = std::numeric_limits<double>::lowest();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const double t = dot(polygon[i], d);
        if (t < low) {
            low = t;
            if (lowAt)
                *lowAt = i;
        }
        if (t > high) {
            high = t;
            if (highAt)
                *highAt = i;
        }
    }
}

}  // namespace

Shape ShapeOf(const Polygon& polygon)
{
    Shape shape;
    const std::size_t n = polygon.size();
    if (n < 3)
        return shape;
    Point3 normal;
    Point3 centre;
    for (std::size_t i = 0; i < n; ++i) {
        const Point3& a = polygon[i];
        const Point3& b = polygon[(i + 1) % n];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
        centre.x += a.x / static_cast<double>(n);
        centre.y += a.y / static_cast<double>(n);
        centre.z += a.z / static_cast<double>(n);
    }
    const double length = std::sqrt(dot(normal, normal));
    if (!(length > 1e-12))
        return shape;
    shape.area = length / 2;
    const Point3 unit{normal.x / length, normal.y / length, normal.z / length};
    shape.tilt = std::acos(std::clamp(unit.z, -1.0, 1.0)) * kDegrees;
    if (std::hypot(unit.x, unit.y) > 1e-9) {
        shape.azimuth = std::atan2(unit.x, unit.y) * kDegrees;
        if (shape.azimuth < 0)
            shape.azimuth += 360;
    }
    for (const Point3& p : polygon)
        shape.offPlane = std::max(shape.offPlane, std::abs(dot(unit, Point3{p.x - centre.x, p.y - centre.y, p.z - centre.z})));
    Point3 d;
    if (std::abs(unit.z) >= 0.5 || !alongWall(unit, d)) {
        // Not a wall: along the longest edge.
        double longest = -1;
        for (std::size_t i = 0; i < n; ++i) {
            const Point3& a = polygon[i];
            const Point3& b = polygon[(i + 1) % n];
            const Point3 e{b.x - a.x, b.y - a.y, b.z - a.z};
            const double l = std::sqrt(dot(e, e));
            if (l > longest) {
                longest = l;
                d = Point3{e.x / l, e.y / l, e.z / l};
            }
        }
    }
    double low = 0;
    double high = 0;
    extent(polygon, d, low, high);
    shape.width = high - low;
    shape.height = shape.width > 1e-9 ? shape.area / shape.width : 0;
    return shape;
}

int DirectionOf(double azimuth, double turn)
{
    double a = std::fmod(azimuth + turn, 360.0);
    if (a < 0)
        a += 360.0;
    return static_cast<int>(std::floor((a + 22.5) / 45.0)) % 8;
}

double ShellVolume(const std::vector<Polygon>& shell)
{
    double sum = 0;
    for (const Polygon& polygon : shell) {
        if (polygon.size() < 3)
            continue;
        const Point3& o = polygon[0];
        for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
            const Point3& a = polygon[i];
            const Point3& b = polygon[i + 1];
            const Point3 cross{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
            sum += dot(o, cross);
        }
    }
    return std::abs(sum) / 6.0;
}

Segment FootOf(const Polygon& polygon)
{
    const Shape shape = ShapeOf(polygon);
    const double a = shape.azimuth / kDegrees;
    Point3 d;
    if (polygon.empty() || !alongWall(Point3{std::sin(a), std::cos(a), 0}, d))
        return Segment{0, 0, 0, 0};
    double low = 0;
    double high = 0;
    std::size_t lowAt = 0;
    std::size_t highAt = 0;
    extent(polygon, d, low, high, &lowAt, &highAt);
    return Segment{polygon[lowAt].x, polygon[lowAt].y, polygon[highAt].x, polygon[highAt].y};
}

double EdgeLengthAlong(const Polygon& polygon, const std::vector<Segment>& segments, double tolerance)
{
    double total = 0;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n && n >= 3; ++i) {
        const Point3& a = polygon[i];
        const Point3& b = polygon[(i + 1) % n];
        const double edge = std::hypot(b.x - a.x, b.y - a.y);
        if (edge < 1e-9)
            continue;
        double covered = 0;
        for (const Segment& s : segments) {
            const double ls = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
            if (ls < 1e-9)
                continue;
            const double ex = (s.x1 - s.x0) / ls;
            const double ey = (s.y1 - s.y0) / ls;
            // Both ends of the edge near the wall's line, and the overlap along it.
            const double da = std::abs((a.x - s.x0) * ey - (a.y - s.y0) * ex);
            const double db = std::abs((b.x - s.x0) * ey - (b.y - s.y0) * ex);
            if (da > tolerance || db > tolerance)
                continue;
            const double ta = (a.x - s.x0) * ex + (a.y - s.y0) * ey;
            const double tb = (b.x - s.x0) * ex + (b.y - s.y0) * ey;
            const double lo = std::max(std::min(ta, tb), -tolerance);
            const double hi = std::min(std::max(ta, tb), ls + tolerance);
            if (hi > lo)
                covered += hi - lo;
        }
        total += std::min(covered, edge);
    }
    return total;
}

}  // namespace ombrelta::exchange
