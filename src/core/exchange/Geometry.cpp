#include "exchange/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ombrelta::exchange {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180.0 / kPi;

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

// Newell's method: the polygon's unit normal and the mean of its corners; its area, 0 for a
// polygon of fewer than three points or without area (the normal then undefined).
double planeOf(const Polygon& polygon, Point3& unit, Point3& centre)
{
    const std::size_t n = polygon.size();
    if (n < 3)
        return 0;
    Point3 normal;
    centre = Point3{};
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
        return 0;
    unit = Point3{normal.x / length, normal.y / length, normal.z / length};
    return length / 2;
}

}  // namespace

Shape ShapeOf(const Polygon& polygon)
{
    Shape shape;
    const std::size_t n = polygon.size();
    Point3 unit;
    Point3 centre;
    shape.area = planeOf(polygon, unit, centre);
    if (!(shape.area > 0))
        return shape;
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

namespace {

// Matching every edge of a room's slabs against every foot of its walls costs less than a grid up
// to this many pairs.
constexpr std::size_t kDirectPairs = 1024;

// Feet whose middles lie this near one line across (ft), running within this angle of it
// (radians), stand on that line: the rounding of a model's coordinates.
constexpr double kOnLine = 0.05;
constexpr double kParallel = 1e-3;

// A line the room's walls stand on: a point of it, its unit direction, and its feet as stretches
// along it (ft from the point) at their levels.
struct WallLine {
    double x0 = 0, y0 = 0, ex = 1, ey = 0;
    struct Stretch {
        double from, to, z;
    };
    std::vector<Stretch> stretches;
};

// The part of a slab's edge laid onto a line: from and to (ft along the line), where the edge
// lies across the line at each (ft, signed), and the slab it bounds.
struct Part {
    double from, to;
    double acrossFrom, acrossTo;
    std::size_t slab;

    double acrossAt(double t) const { return acrossFrom + (t - from) / (to - from) * (acrossTo - acrossFrom); }
};

// The feet grouped by the line they stand on.
std::vector<WallLine> linesOf(const std::vector<Segment>& feet)
{
    // Each foot's direction folded into one half turn, so that feet drawn either way along a
    // line run alike.
    struct Foot {
        double angle, ex, ey, length;
        const Segment* at;
        double across = 0;
    };
    std::vector<Foot> all;
    all.reserve(feet.size());
    for (const Segment& s : feet) {
        const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
        if (length < 1e-9)
            continue;
        double ex = (s.x1 - s.x0) / length;
        double ey = (s.y1 - s.y0) / length;
        if (ey < 0 || (ey == 0 && ex < 0)) {
            ex = -ex;
            ey = -ey;
        }
        double angle = std::atan2(ey, ex);
        if (angle > kPi - kParallel) {  // as near the start of the half turn as its end
            angle -= kPi;
            ex = -ex;
            ey = -ey;
        }
        all.push_back(Foot{angle, ex, ey, length, &s});
    }
    std::sort(all.begin(), all.end(), [](const Foot& a, const Foot& b) { return a.angle < b.angle; });
    std::vector<WallLine> lines;
    for (std::size_t first = 0; first < all.size();) {
        // The feet running one way; across measured square to the longest of them.
        std::size_t last = first + 1;
        while (last < all.size() && all[last].angle - all[last - 1].angle <= kParallel)
            ++last;
        const auto way = std::max_element(all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(last),
                                          [](const Foot& a, const Foot& b) { return a.length < b.length; });
        const double ex = way->ex;
        const double ey = way->ey;
        for (std::size_t i = first; i < last; ++i) {
            const Segment& s = *all[i].at;
            all[i].across = (s.x0 + s.x1) / 2 * ey - (s.y0 + s.y1) / 2 * ex;
        }
        std::sort(all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(last),
                  [](const Foot& a, const Foot& b) { return a.across < b.across; });
        for (std::size_t i = first; i < last;) {
            std::size_t end = i + 1;
            while (end < last && all[end].across - all[end - 1].across <= kOnLine)
                ++end;
            WallLine line;
            line.x0 = all[i].at->x0;
            line.y0 = all[i].at->y0;
            line.ex = ex;
            line.ey = ey;
            for (std::size_t j = i; j < end; ++j) {
                const Segment& s = *all[j].at;
                const double t0 = (s.x0 - line.x0) * ex + (s.y0 - line.y0) * ey;
                const double t1 = (s.x1 - line.x0) * ex + (s.y1 - line.y0) * ey;
                line.stretches.push_back(WallLine::Stretch{std::min(t0, t1), std::max(t0, t1), s.z});
            }
            lines.push_back(std::move(line));
            i = end;
        }
        first = last;
    }
    return lines;
}

// The part of the edge a..b within `across` feet of the line, within `height` feet of the
// stretch's level and between its ends, laid onto the line; none where it has no length there.
std::optional<Part> partAlong(const Point3& a, const Point3& b, const WallLine& line, const WallLine::Stretch& stretch, double across,
                              double height)
{
    const double ta = (a.x - line.x0) * line.ex + (a.y - line.y0) * line.ey;
    const double tb = (b.x - line.x0) * line.ex + (b.y - line.y0) * line.ey;
    const double da = (a.x - line.x0) * line.ey - (a.y - line.y0) * line.ex;
    const double db = (b.x - line.x0) * line.ey - (b.y - line.y0) * line.ex;
    double lo = 0;
    double hi = 1;
    keepWhere(lo, hi, da, db, -across, across);
    keepWhere(lo, hi, ta, tb, stretch.from, stretch.to);
    keepWhere(lo, hi, a.z, b.z, stretch.z - height, stretch.z + height);
    if (!(hi > lo))
        return std::nullopt;
    Part part{ta + lo * (tb - ta), ta + hi * (tb - ta), da + lo * (db - da), da + hi * (db - da), 0};
    if (part.to < part.from) {
        std::swap(part.from, part.to);
        std::swap(part.acrossFrom, part.acrossTo);
    }
    if (!(part.to - part.from > 1e-12))
        return std::nullopt;
    return part;
}

// Gives each stretch of a line the parts cover to the slab whose part lies nearest the line
// there, adding its length to that slab's. Between two points where parts start or end, the
// nearest changes only where two slabs' parts lie equally far across, on the same side or on
// opposite sides.
void shareLine(std::vector<Part>& parts, std::vector<double>& lengths)
{
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.from < b.from; });
    std::vector<double> cuts;
    cuts.reserve(2 * parts.size());
    for (const Part& p : parts) {
        cuts.push_back(p.from);
        cuts.push_back(p.to);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<const Part*> active;
    std::vector<double> at;
    std::size_t next = 0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double u = cuts[i];
        const double v = cuts[i + 1];
        while (next < parts.size() && parts[next].from <= u)
            active.push_back(&parts[next++]);
        std::erase_if(active, [&](const Part* p) { return p->to <= u; });
        if (active.empty())
            continue;
        const std::size_t slab = active.front()->slab;
        if (std::all_of(active.begin(), active.end(), [&](const Part* p) { return p->slab == slab; })) {
            lengths[slab] += v - u;
            continue;
        }
        at.assign({u, v});
        auto crossing = [&](double fu, double fv) {
            if ((fu < 0 && fv > 0) || (fu > 0 && fv < 0))
                at.push_back(u + fu / (fu - fv) * (v - u));
        };
        for (std::size_t p = 0; p < active.size(); ++p) {
            for (std::size_t q = p + 1; q < active.size(); ++q) {
                if (active[p]->slab == active[q]->slab)
                    continue;
                const double pu = active[p]->acrossAt(u), pv = active[p]->acrossAt(v);
                const double qu = active[q]->acrossAt(u), qv = active[q]->acrossAt(v);
                crossing(pu - qu, pv - qv);
                crossing(pu + qu, pv + qv);
            }
        }
        std::sort(at.begin(), at.end());
        for (std::size_t k = 0; k + 1 < at.size(); ++k) {
            const double middle = (at[k] + at[k + 1]) / 2;
            const Part* nearest = nullptr;
            double nearestAcross = 0;
            for (const Part* p : active) {
                const double d = std::abs(p->acrossAt(middle));
                // Of slabs as near (a shared edge, to the rounding), the first.
                if (!nearest || d < nearestAcross - 1e-9 || (d <= nearestAcross + 1e-9 && p->slab < nearest->slab)) {
                    nearest = p;
                    nearestAcross = d;
                }
            }
            lengths[nearest->slab] += at[k + 1] - at[k];
        }
    }
}

// The polygon's perimeter seen from above (ft).
double planPerimeter(const Polygon& polygon)
{
    double sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        sum += std::hypot(polygon[(i + 1) % polygon.size()].x - polygon[i].x, polygon[(i + 1) % polygon.size()].y - polygon[i].y);
    return sum;
}

}  // namespace

std::vector<double> WallLengthsAlong(const std::vector<const Polygon*>& slabs, const std::vector<Segment>& feet, double across, double height)
{
    std::vector<double> lengths(slabs.size(), 0.0);
    // Every edge of every slab, by its slab and its first corner.
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    for (std::size_t s = 0; s < slabs.size(); ++s)
        if (slabs[s]->size() >= 3)
            for (std::size_t i = 0; i < slabs[s]->size(); ++i)
                edges.emplace_back(s, i);
    if (edges.empty() || feet.empty())
        return lengths;
    auto endsOf = [&](const std::pair<std::size_t, std::size_t>& edge) {
        const Polygon& polygon = *slabs[edge.first];
        return std::pair<const Point3&, const Point3&>{polygon[edge.second], polygon[(edge.second + 1) % polygon.size()]};
    };
    // Each edge as a polygon of its two ends, found near a foot through a grid where slabs of
    // many edges meet a room of many walls.
    std::vector<Polygon> edgePolygons;
    std::optional<PlanGrid> grid;
    if (edges.size() * feet.size() > kDirectPairs) {
        edgePolygons.reserve(edges.size());
        for (const auto& edge : edges) {
            const auto [a, b] = endsOf(edge);
            edgePolygons.push_back(Polygon{a, b});
        }
        std::vector<const Polygon*> pointers;
        pointers.reserve(edges.size());
        for (const Polygon& edge : edgePolygons)
            pointers.push_back(&edge);
        grid.emplace(pointers);
    }
    std::vector<Part> parts;
    for (const WallLine& line : linesOf(feet)) {
        parts.clear();
        for (const WallLine::Stretch& stretch : line.stretches) {
            auto take = [&](const std::pair<std::size_t, std::size_t>& edge) {
                const auto [a, b] = endsOf(edge);
                if (auto part = partAlong(a, b, line, stretch, across, height)) {
                    part->slab = edge.first;
                    parts.push_back(*part);
                }
            };
            if (grid) {
                const Polygon foot{{line.x0 + stretch.from * line.ex, line.y0 + stretch.from * line.ey, stretch.z},
                                   {line.x0 + stretch.to * line.ex, line.y0 + stretch.to * line.ey, stretch.z}};
                for (int i : grid->near(foot, across))
                    take(edges[static_cast<std::size_t>(i)]);
            } else {
                for (const auto& edge : edges)
                    take(edge);
            }
        }
        shareLine(parts, lengths);
    }
    // No slab's exposed edge is longer than its edge: one drawn inside a curved wall, shorter
    // round than the wall, takes its own perimeter.
    for (std::size_t s = 0; s < slabs.size(); ++s)
        lengths[s] = std::min(lengths[s], planPerimeter(*slabs[s]));
    return lengths;
}

namespace {

// Where the part of a polygon in front of a plane lies: its extent along a direction d, its
// nearest and farthest points from the plane, its lowest point (ft).
struct FrontPart {
    bool any = false;
    double low = std::numeric_limits<double>::max();  // along d
    double high = std::numeric_limits<double>::lowest();
    double nearest = std::numeric_limits<double>::max();  // from the plane
    double farthest = std::numeric_limits<double>::lowest();
    double bottom = std::numeric_limits<double>::max();  // z

    void take(const Point3& p, const Point3& n, double plane, const Point3& d)
    {
        any = true;
        low = std::min(low, dot(p, d));
        high = std::max(high, dot(p, d));
        nearest = std::min(nearest, dot(p, n) - plane);
        farthest = std::max(farthest, dot(p, n) - plane);
        bottom = std::min(bottom, p.z);
    }
};

// The part of the polygon in front of the plane, on the side its unit normal n faces (where
// dot(p, n) exceeds `plane`): the polygon clipped by the plane, none where none of it is. A
// stretch of its outline lying in the plane belongs to the part in front only where it bounds it.
FrontPart inFrontOf(const Polygon& polygon, const Point3& n, double plane, const Point3& d)
{
    constexpr double kInPlane = 1e-6;  // ft
    FrontPart front;
    const std::size_t count = polygon.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Point3& p = polygon[i];
        const Point3& q = polygon[(i + 1) % count];
        const double dp = dot(p, n) - plane;
        const double dq = dot(q, n) - plane;
        if (dp > kInPlane)
            front.take(p, n, plane, d);
        if ((dp > kInPlane) != (dq > kInPlane)) {
            const double t = std::clamp(dp / (dp - dq), 0.0, 1.0);
            front.take(Point3{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z)}, n, plane, d);
        }
    }
    return front;
}

}  // namespace

std::optional<Overhang> OverhangOf(const Polygon& wall, const Polygon& window, const Polygon& shade, double atWall, double above)
{
    // The rounding of a model's coordinates (ft): a shade this little below the window's top
    // stands at it, one over no more than this of the window's width only meets its side, and
    // one reaching no farther out of the wall's plane lies in it.
    constexpr double kRounding = 0.01;
    Point3 n;
    Point3 centre;
    Point3 s;
    Point3 shadeCentre;
    Point3 d;
    if (window.size() < 3 || !(planeOf(wall, n, centre) > 0) || !alongWall(n, d) || !(planeOf(shade, s, shadeCentre) > 0))
        return std::nullopt;
    if (std::abs(s.z) < 0.5)
        return std::nullopt;
    // The shade by its part in front of the wall's plane.
    const FrontPart front = inFrontOf(shade, n, dot(centre, n), d);
    if (!front.any)
        return std::nullopt;
    double windowLow = 0;
    double windowHigh = 0;
    extent(window, d, windowLow, windowHigh);
    if (std::min(windowHigh, front.high) - std::max(windowLow, front.low) <= kRounding)
        return std::nullopt;
    if (front.nearest > atWall || !(front.farthest > kRounding))
        return std::nullopt;
    double top = std::numeric_limits<double>::lowest();
    for (const Point3& p : window)
        top = std::max(top, p.z);
    const double height = front.bottom - top;
    if (height < -kRounding || height > above)
        return std::nullopt;
    return Overhang{front.farthest, std::max(0.0, height)};
}

namespace {

constexpr double kCell = 10;                   // ft
constexpr long long kMostCells = 4096;         // a polygon over more stands in every cell

}  // namespace

PlanGrid::PlanGrid(const std::vector<const Polygon*>& polygons)
{
    for (int i = 0; i < static_cast<int>(polygons.size()); ++i) {
        const Cells c = cellsOf(*polygons[static_cast<std::size_t>(i)], 0);
        if (c.empty())
            continue;
        if (c.count() > kMostCells) {
            m_everywhere.push_back(i);
            continue;
        }
        for (long long x = c.x0; x <= c.x1; ++x)
            for (long long y = c.y0; y <= c.y1; ++y)
                m_cells[key(x, y)].push_back(i);
    }
}

std::vector<int> PlanGrid::near(const Polygon& polygon, double margin) const
{
    const Cells c = cellsOf(polygon, margin);
    if (c.empty())
        return {};
    std::vector<int> found = m_everywhere;
    auto take = [&](const std::vector<int>& indices) { found.insert(found.end(), indices.begin(), indices.end()); };
    // A polygon over more cells than the grid holds walks the grid instead.
    if (c.count() > static_cast<long long>(m_cells.size())) {
        for (const auto& [cell, indices] : m_cells)
            if (c.holds(cell))
                take(indices);
    } else {
        for (long long x = c.x0; x <= c.x1; ++x)
            for (long long y = c.y0; y <= c.y1; ++y)
                if (const auto it = m_cells.find(key(x, y)); it != m_cells.end())
                    take(it->second);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

bool PlanGrid::Cells::holds(long long cell) const
{
    const long long x = cell >> 32;
    const long long y = static_cast<std::int32_t>(cell & 0xffffffff);
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// Coordinates lie within 10^8 ft of the origin: a cell's number along each axis fits in 32 bits.
long long PlanGrid::key(long long x, long long y)
{
    return static_cast<long long>(static_cast<std::uint64_t>(x) << 32) | (y & 0xffffffff);
}

PlanGrid::Cells PlanGrid::cellsOf(const Polygon& polygon, double margin)
{
    Cells c;
    if (polygon.empty())
        return c;
    double low[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double high[2] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (const Point3& p : polygon) {
        low[0] = std::min(low[0], p.x);
        low[1] = std::min(low[1], p.y);
        high[0] = std::max(high[0], p.x);
        high[1] = std::max(high[1], p.y);
    }
    c.x0 = static_cast<long long>(std::floor((low[0] - margin) / kCell));
    c.y0 = static_cast<long long>(std::floor((low[1] - margin) / kCell));
    c.x1 = static_cast<long long>(std::floor((high[0] + margin) / kCell));
    c.y1 = static_cast<long long>(std::floor((high[1] + margin) / kCell));
    return c;
}

}  // namespace ombrelta::exchange
