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

std::vector<Segment> FeetOf(const Polygon& wall, double tolerance)
{
    std::vector<Segment> feet;
    if (wall.size() < 3)
        return feet;
    double lowest = std::numeric_limits<double>::max();
    for (const Point3& p : wall)
        lowest = std::min(lowest, p.z);
    for (std::size_t i = 0; i < wall.size(); ++i) {
        const Point3& a = wall[i];
        const Point3& b = wall[(i + 1) % wall.size()];
        if (a.z - lowest <= tolerance && b.z - lowest <= tolerance && std::hypot(b.x - a.x, b.y - a.y) > 1e-9)
            feet.push_back(Segment{a.x, a.y, b.x, b.y, (a.z + b.z) / 2});
    }
    return feet;
}

namespace {

// Narrows [lo, hi] to the s where v0 + s (v1 - v0) lies within [min, max].
void keepWhere(double& lo, double& hi, double v0, double v1, double min, double max)
{
    const double dv = v1 - v0;
    if (std::abs(dv) < 1e-12) {
        if (v0 < min || v0 > max)
            hi = lo;
        return;
    }
    const double s0 = (min - v0) / dv;
    const double s1 = (max - v0) / dv;
    lo = std::max(lo, std::min(s0, s1));
    hi = std::min(hi, std::max(s0, s1));
}

}  // namespace

double EdgeLengthAlong(const Polygon& polygon, const std::vector<Segment>& feet, double tolerance)
{
    static const double kAlong = std::cos(30.0 / kDegrees);
    double total = 0;
    const std::size_t n = polygon.size();
    std::vector<std::pair<double, double>> parts;
    for (std::size_t i = 0; i < n && n >= 3; ++i) {
        const Point3& a = polygon[i];
        const Point3& b = polygon[(i + 1) % n];
        const double edge = std::hypot(b.x - a.x, b.y - a.y);
        if (edge < 1e-9)
            continue;
        // The parts of the edge, as fractions of it, under some foot.
        parts.clear();
        for (const Segment& s : feet) {
            const double ls = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
            if (ls < 1e-9)
                continue;
            const double ex = (s.x1 - s.x0) / ls;
            const double ey = (s.y1 - s.y0) / ls;
            if (std::abs((b.x - a.x) * ex + (b.y - a.y) * ey) < kAlong * edge)
                continue;
            double lo = 0;
            double hi = 1;
            keepWhere(lo, hi, (a.x - s.x0) * ey - (a.y - s.y0) * ex, (b.x - s.x0) * ey - (b.y - s.y0) * ex, -tolerance, tolerance);
            keepWhere(lo, hi, (a.x - s.x0) * ex + (a.y - s.y0) * ey, (b.x - s.x0) * ex + (b.y - s.y0) * ey, 0, ls);
            keepWhere(lo, hi, a.z, b.z, s.z - tolerance, s.z + tolerance);
            if (hi > lo)
                parts.emplace_back(lo, hi);
        }
        std::sort(parts.begin(), parts.end());
        double covered = 0;
        double end = 0;
        for (const auto& [lo, hi] : parts) {
            const double from = std::max(lo, end);
            if (hi > from)
                covered += hi - from;
            end = std::max(end, hi);
        }
        total += covered * edge;
    }
    return total;
}

}  // namespace ombrelta::exchange
