#include "exchange/GbxmlPlan.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QHash>
#include <QSet>

#include "editors/job/RoomEditor.h"

namespace ombrelta::exchange {

bool IsWallKind(ItemKind kind)
{
    return kind == ItemKind::Wall || kind == ItemKind::BelowGradeWall || kind == ItemKind::PartitionWall;
}

bool IsCeilingKind(ItemKind kind)
{
    return kind == ItemKind::Roof || kind == ItemKind::PartitionCeiling;
}

bool IsPartitionKind(ItemKind kind)
{
    return kind == ItemKind::PartitionWall || kind == ItemKind::PartitionCeiling || kind == ItemKind::PartitionFloor;
}

namespace {

QString plural(int n, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

QString number(double v, int decimals = 1)
{
    return QString::number(v, 'f', decimals);
}

// A vertex this far from its surface's plane makes the surface not planar (ft).
double planarTolerance(double area)
{
    return std::max(0.05, 0.01 * std::sqrt(area));
}

bool conditioned(const QString& type)
{
    return type.isEmpty() || type == QLatin1String("HeatedAndCooled") || type == QLatin1String("Heated")
        || type == QLatin1String("Cooled");
}

QString spaceTypeOf(const QString& type)
{
    const QStringList& types = editors::job::RoomEditor::SpaceTypes();
    if (type == QLatin1String("Heated"))
        return types[1];
    if (type == QLatin1String("Cooled"))
        return types[2];
    return types[0];
}

// A polygon's points, to 0.01 ft, in any order.
QString pointsKey(const Polygon& polygon)
{
    QStringList points;
    points.reserve(static_cast<qsizetype>(polygon.size()));
    for (const Point3& p : polygon)
        points << QStringLiteral("%1,%2,%3").arg(std::round(p.x * 100) / 100).arg(std::round(p.y * 100) / 100).arg(std::round(p.z * 100) / 100);
    points.sort();
    return points.join(QLatin1Char(';'));
}

// A surface listed once per adjacent space comes twice: the same kind over the same points.
QString surfaceKey(const GbSurface& s)
{
    return s.type + QLatin1Char(';') + pointsKey(s.polygon);
}

Shape shapeOfRect(const Rectangle& r, bool wall)
{
    Shape shape;
    shape.area = r.width * r.height;
    shape.width = r.width;
    shape.height = r.height;
    shape.azimuth = r.azimuth >= 0 ? r.azimuth : 0;
    shape.tilt = r.tilt >= 0 ? r.tilt : (wall ? 90 : 0);
    return shape;
}

// A wall stands at a slab's level when its foot lies within this much of the slab's edge in
// height (ft); a wall's foot is its bottom edges within this much above its lowest corner. A
// storey is many times higher.
constexpr double kUnderWall = 1.0;

// A slab's edge runs along a wall's foot within this much across (ft). Exports draw a wall by one
// face or its middle and the slab to the wall's inner face, so the slab's edge lies inside the
// wall's line by up to the wall's whole thickness: 1.1 to 1.5 ft in real exports, about 1.7 ft
// for brick on a cavity and 12 in block, the thickest exterior wall commonly built. 2 ft takes
// these in; more would take the edge of a slab cut back from its wall (around a chase, a stair)
// for the wall's.
constexpr double kInsideWall = 2.0;

// A slab runs along less wall than this (ft) runs along none: its edge only touches a wall's end.
constexpr double kNoEdge = 0.01;

constexpr double kRadians = 3.14159265358979323846 / 180.0;

// A shade over a window is its overhang when its part in front of the wall's plane starts at the
// plane or at most this far out (a shade hung off the wall), however far it runs behind the plane
// (an eave or a floor plate drawn through the wall), and its lowest point stands at most this high
// above the window's top (ft).
constexpr double kShadeAtWall = 1.0;
constexpr double kShadeAbove = 6.0;

// Kinds of the file that carry no load the program takes (a shade only as a window's overhang).
bool carriesNoLoad(const QString& type)
{
    return type == QLatin1String("Air") || type == QLatin1String("UndergroundCeiling")
        || type == QLatin1String("FreestandingColumn") || type == QLatin1String("EmbeddedColumn");
}

// What a room's surfaces tell of its geometry.
struct RoomGeometry {
    Point3 low{1e300, 1e300, 1e300};  // the box around its surfaces
    Point3 high{-1e300, -1e300, -1e300};
    std::vector<Segment> wallFeet;        // its exterior walls'
    std::vector<Segment> belowGradeFeet;  // its below-grade walls'
    std::vector<Point3> points;           // the corners of its surfaces
};

// A surface's two sides: the room it belongs to and the space on its other side.
struct Sides {
    int room = -1;      // index into the plan's rooms
    int other = -1;     // index into the model's spaces
    bool anyKnown = false;  // any adjacent space is one of the file
    bool noRoom = false;    // any adjacent space is conditioned but holds no room
};

// The item a surface makes, or why it makes none.
struct KindOrReason {
    std::optional<ItemKind> kind;
    QString reason;
};

class Planner {
public:
    explicit Planner(const GbModel& model) : m_model(model) {}

    Plan run()
    {
        ImportSummary& s = m_plan.summary;
        s.buildingArea = m_model.buildingArea;
        s.locationName = m_model.locationName;
        s.latitude = m_model.latitude;
        s.longitude = m_model.longitude;
        indexSurfaces();
        planRooms();
        compareSizes();
        measureRooms();
        m_geometry.resize(m_plan.rooms.size());
        for (const GbSurface& surface : m_model.surfaces)
            planSurface(surface);
        planOverhangs();
        for (std::size_t r = 0; r < m_plan.rooms.size(); ++r) {
            sizeRoom(r);
            measureSlabs(r);
        }
        measureDepths();
        leaveOutUnexposedSlabs();
        summarizeAreas();
        summarizeConstructions();
        summarizeKinds();
        m_plan.items = static_cast<int>(m_plan.zoneNames.size() + m_plan.rooms.size() + m_plan.surfaces.size());
        for (const PlannedSurface& surface : m_plan.surfaces)
            m_plan.items += static_cast<int>(surface.openings.size());
        return std::move(m_plan);
    }

private:
    KindCount& spaces() { return m_kinds[QStringLiteral("Spaces")]; }

    KindCount& openingKind(const GbOpening& o)
    {
        return m_kinds[QStringLiteral("Openings: ") + (o.type.isEmpty() ? QStringLiteral("without a type") : o.type)];
    }

    // A surface left out takes its openings with it.
    void leaveOut(const GbSurface& surface, KindCount& count, const QString& reason)
    {
        ++count.left[reason];
        for (const GbOpening& o : surface.openings)
            ++openingKind(o).left[QStringLiteral("its surface is left out")];
    }

    // A name a room or zone took before is told apart by its number: "Office (2)".
    // `kinds` names what shares it ("space"), `which` the one renamed ("the room of line 12").
    QString apart(const QString& name, QHash<QString, int>& used, const QString& kinds, const QString& which)
    {
        const int before = used.value(name);
        used.insert(name, before + 1);
        if (before == 0)
            return name;
        m_plan.summary.warnings << QStringLiteral("The name \"%1\" is used by more than one %2; %3 is named \"%1 (%4)\".")
                                       .arg(name, kinds, which).arg(before + 1);
        return QStringLiteral("%1 (%2)").arg(name).arg(before + 1);
    }

    // The surfaces that name each space, by its id, each once: its own geometry where the file
    // gives it no floor area or volume.
    void indexSurfaces()
    {
        for (const GbSurface& surface : m_model.surfaces) {
            QStringList named;
            for (const QString& id : surface.adjacent) {
                if (!named.contains(id)) {
                    named << id;
                    m_surfacesOf[id].push_back(&surface);
                }
            }
        }
    }

    // A space's floor area (ft²) and height (ft), and where they came from where the file does
    // not give them.
    struct SpaceSize {
        double area = 0;
        double height = 0;
        QString areaFrom;    // empty: the file's area
        QString heightFrom;  // empty: the file's volume over the area
    };

    // What the space's own geometry gives, whatever the file states: the area of its shell's
    // floor, else the area seen from above of the surfaces that bound it below its middle height
    // (a plenum's floor is the ceilings of the rooms under it, an Air floor counts as any), else
    // of those above it (ft²); its shell's volume (ft³, 0 without a shell); the height its
    // surfaces span (ft).
    struct DrawnSize {
        double area = 0;
        QString areaFrom;
        double shellVolume = 0;
        double span = 0;

        // Its volume as drawn: the shell's, else the area times the span (ft³).
        double volume() const { return shellVolume > 0 ? shellVolume : area * span; }
    };

    DrawnSize drawnSizeOf(const GbSpace& space) const
    {
        DrawnSize drawn;
        for (const Polygon& polygon : space.shell) {
            const Shape shape = ShapeOf(polygon);
            if (shape.tilt > 179)
                drawn.area += shape.area;
        }
        drawn.areaFrom = QStringLiteral("of its shell's floor");
        // The surfaces that bound it: the height they span, and those below and above its
        // middle, each set of points once (a surface listed once per space comes twice).
        const std::vector<const GbSurface*> surfaces = m_surfacesOf.value(space.id);
        double low = 1e300;
        double high = -1e300;
        for (const GbSurface* surface : surfaces) {
            for (const Point3& p : surface->polygon) {
                low = std::min(low, p.z);
                high = std::max(high, p.z);
            }
        }
        drawn.span = high > low ? high - low : 0.0;
        if (!(drawn.area > 0)) {
            double below = 0;
            double above = 0;
            QSet<QString> seen;
            for (const GbSurface* surface : surfaces) {
                const QString key = pointsKey(surface->polygon);
                if (seen.contains(key))
                    continue;
                seen.insert(key);
                // A wall, standing steeper than 45 degrees as the rooms' walls are told, bounds
                // no floor.
                const Shape shape = ShapeOf(surface->polygon);
                if (shape.tilt > 45 && shape.tilt < 135)
                    continue;
                double z = 0;
                for (const Point3& p : surface->polygon)
                    z += p.z / static_cast<double>(surface->polygon.size());
                (z <= (low + high) / 2 ? below : above) += shape.area * std::abs(std::cos(shape.tilt * kRadians));
            }
            drawn.area = below > 0 ? below : above;
            drawn.areaFrom = below > 0 ? QStringLiteral("of the surfaces below it") : QStringLiteral("of the surfaces above it");
        }
        drawn.shellVolume = space.shell.empty() ? 0.0 : ShellVolume(space.shell);
        return drawn;
    }

    // The space's floor area: the file's, else the one its geometry gives. Its height: the
    // file's volume over the area, else its shell's, else the height its surfaces span. A stated
    // area or volume of 0 is no more than none.
    SpaceSize sizeOf(const GbSpace& space) const
    {
        const DrawnSize drawn = drawnSizeOf(space);
        SpaceSize size;
        size.area = space.area;
        if (!(size.area > 0)) {
            size.area = drawn.area;
            size.areaFrom = drawn.areaFrom;
        }
        if (space.volume > 0) {
            size.height = space.volume / size.area;
        } else if (drawn.shellVolume > 0) {
            size.height = drawn.shellVolume / size.area;
            size.heightFrom = QStringLiteral("its shell's volume over that area");
        } else {
            size.height = drawn.span;
            size.heightFrom = QStringLiteral("the height its surfaces span");
        }
        return size;
    }

    // A room's floor is at least 1 ft² and its height at least 1 ft: a space lower than that is
    // a panel, a membrane or a sliver that no one stands or crawls in, and a room of it would
    // have sizes its editor cannot take.
    static bool holdsRoom(const SpaceSize& size) { return size.area >= 1 && size.height >= 1; }

    static QString spaceName(const GbSpace& space) { return space.name.isEmpty() ? space.id : space.name; }
    // A surface as the designer finds it: by the name its item takes in the tree, the file's
    // own, with its id and line; by its id where the file names it not (its item then takes
    // the default name).
    static QString treeName(const GbSurface& surface)
    {
        if (surface.name.isEmpty())
            return QStringLiteral("\"%1\" (line %2)").arg(surface.id, QString::number(surface.line));
        return QStringLiteral("\"%1\" (id %2, line %3)").arg(surface.name, surface.id, QString::number(surface.line));
    }

    QString noRoomWarning(const GbSpace& space, const SpaceSize& size) const
    {
        const QString what = !(size.area > 0) ? QStringLiteral("it has no floor area, in the file or in its geometry")
                             : size.area < 1  ? QStringLiteral("its floor is %1 ft²").arg(number(size.area, 2))
                                              : QStringLiteral("it is %1 ft high").arg(number(size.height, 2));
        return QStringLiteral("The space \"%1\" (line %2) holds no room (%3, less than a room's 1 ft² and 1 ft): it is not made a room, "
                              "and its surfaces that no room lies beside are left out.")
            .arg(spaceName(space))
            .arg(space.line)
            .arg(what);
    }

    static QString sizedWarning(const GbSpace& space, const SpaceSize& size)
    {
        return QStringLiteral("The space \"%1\" (line %2) gives no floor area: its room takes %3 ft², the area %4, and a height of %5 ft, %6.")
            .arg(spaceName(space))
            .arg(space.line)
            .arg(number(size.area))
            .arg(size.areaFrom)
            .arg(number(size.height, 2))
            .arg(size.heightFrom.isEmpty() ? QStringLiteral("its volume over that area") : size.heightFrom);
    }

    // Each conditioned space that holds a room becomes one, under the zone it names; a name
    // used twice is told apart by a number.
    void planRooms()
    {
        ImportSummary& s = m_plan.summary;
        QHash<QString, int> zoneIndex;
        for (int i = 0; i < static_cast<int>(m_model.zones.size()); ++i)
            if (!zoneIndex.contains(m_model.zones[i].id))
                zoneIndex.insert(m_model.zones[i].id, i);
        QHash<int, int> plannedZone;  // index into model.zones -> index into zoneNames
        QHash<QString, int> namesUsed;  // room name -> how many rooms took it
        QHash<QString, int> zoneNames;  // zone name -> how many zones took it
        for (int i = 0; i < static_cast<int>(m_model.spaces.size()); ++i) {
            const GbSpace& space = m_model.spaces[static_cast<std::size_t>(i)];
            if (m_spaceIndex.contains(space.id)) {
                s.warnings << QStringLiteral("The space \"%1\" (line %2) has the id of an earlier space and is left out.").arg(space.id).arg(space.line);
                ++spaces().left[QStringLiteral("an id used twice")];
                continue;
            }
            m_spaceIndex.insert(space.id, i);
            if (!conditioned(space.conditionType)) {
                ++spaces().left[QStringLiteral("not conditioned (") + space.conditionType + QLatin1Char(')')];
                continue;
            }
            int zone = -1;
            if (!space.zoneRef.isEmpty()) {
                const auto z = zoneIndex.constFind(space.zoneRef);
                if (z == zoneIndex.constEnd()) {
                    ++spaces().left[QStringLiteral("its zone is not in the file")];
                    s.warnings << QStringLiteral("The space \"%1\" (line %2) names the zone \"%3\", which the file does not hold; it is left out.")
                                      .arg(space.name.isEmpty() ? space.id : space.name).arg(space.line).arg(space.zoneRef);
                    continue;
                }
            }
            const SpaceSize size = sizeOf(space);
            if (!holdsRoom(size)) {
                ++spaces().left[QStringLiteral("holds no room")];
                m_noRoom.insert(i);
                s.warnings << noRoomWarning(space, size);
                continue;
            }
            if (!size.areaFrom.isEmpty())
                s.warnings << sizedWarning(space, size);
            if (!space.zoneRef.isEmpty()) {
                const int z = zoneIndex.value(space.zoneRef);
                if (!plannedZone.contains(z)) {
                    plannedZone.insert(z, static_cast<int>(m_plan.zoneNames.size()));
                    const GbNamed& named = m_model.zones[static_cast<std::size_t>(z)];
                    m_plan.zoneNames.push_back(apart(named.name.isEmpty() ? named.id : named.name, zoneNames, QStringLiteral("zone"),
                                                     QStringLiteral("the zone \"%1\"").arg(named.id)));
                }
                zone = plannedZone.value(z);
            }
            PlannedRoom room;
            room.source = &space;
            room.zone = zone;
            room.area = size.area;
            room.height = size.height;
            room.spaceType = spaceTypeOf(space.conditionType);
            room.name = apart(space.name.isEmpty() ? space.id : space.name, namesUsed, QStringLiteral("space"),
                              QStringLiteral("the room of line %1").arg(space.line));
            m_roomOfSpace.insert(i, static_cast<int>(m_plan.rooms.size()));
            m_plan.rooms.push_back(room);
        }
    }

    // Why a surface beside no space of the file is left out: the spaces it names, as the file
    // writes their ids, which the file does not hold; or that it names none.
    static QString noSpaceWarning(const GbSurface& surface)
    {
        QStringList named;
        for (const QString& id : surface.adjacent) {
            const QString quoted = QLatin1Char('"') + id + QLatin1Char('"');
            if (!named.contains(quoted))
                named << quoted;
        }
        if (named.isEmpty())
            return QStringLiteral("The surface \"%1\" (line %2) names no space; it is left out.").arg(surface.id).arg(surface.line);
        return QStringLiteral("The surface \"%1\" (line %2) names the space%3 %4, which the file does not hold; it is left out.")
            .arg(surface.id)
            .arg(surface.line)
            .arg(named.size() > 1 ? QStringLiteral("s") : QString(), named.join(QStringLiteral(" and ")));
    }

    // The areas and volumes the file states for its spaces against their geometry's, each space
    // once (an id used twice is left out above).
    void compareSizes()
    {
        StatedAndDrawn& sizes = m_plan.sizes;
        for (int i = 0; i < static_cast<int>(m_model.spaces.size()); ++i) {
            const GbSpace& space = m_model.spaces[static_cast<std::size_t>(i)];
            if (m_spaceIndex.value(space.id, -1) != i)
                continue;
            const DrawnSize drawn = drawnSizeOf(space);
            if (space.area > 0 && drawn.area > 0) {
                sizes.statedArea += space.area;
                sizes.drawnArea += drawn.area;
            }
            if (space.volume > 0 && drawn.volume() > 0) {
                sizes.statedVolume += space.volume;
                sizes.drawnVolume += drawn.volume();
            }
        }
    }

    // Its room: the first adjacent space that is one; the other side: the next space.
    Sides sidesOf(const GbSurface& surface) const
    {
        Sides sides;
        for (const QString& id : surface.adjacent) {
            const int space = m_spaceIndex.value(id, -1);
            if (space < 0)
                continue;
            sides.anyKnown = true;
            sides.noRoom = sides.noRoom || m_noRoom.contains(space);
            if (sides.room < 0 && m_roomOfSpace.contains(space))
                sides.room = m_roomOfSpace.value(space);
            else if (sides.other < 0)
                sides.other = space;
        }
        return sides;
    }

    // A surface between a room and a space that is not one; none between two rooms. Its kind
    // is the room's own: the surfaceType the room's AdjacentSpaceId gives, else a wall where the
    // file says wall, else a ceiling above the room's middle and a floor below it.
    KindOrReason partitionKind(const GbSurface& surface, const Sides& sides, const Shape& shape) const
    {
        if (sides.other < 0)
            return {std::nullopt, QStringLiteral("no space on its other side")};
        if (m_roomOfSpace.contains(sides.other))
            return {std::nullopt, QStringLiteral("between two rooms")};
        QString own;
        for (qsizetype i = 0; i < surface.adjacent.size(); ++i)
            if (m_roomOfSpace.value(m_spaceIndex.value(surface.adjacent[i], -1), -1) == sides.room)
                own = surface.adjacentTypes.value(i);
        if (own.contains(QLatin1String("Wall")))
            return {ItemKind::PartitionWall, {}};
        if (own == QLatin1String("Ceiling") || own == QLatin1String("Roof") || own == QLatin1String("UndergroundCeiling"))
            return {ItemKind::PartitionCeiling, {}};
        if (own.contains(QLatin1String("Floor")) || own.contains(QLatin1String("Slab")))
            return {ItemKind::PartitionFloor, {}};
        if (surface.type == QLatin1String("InteriorWall"))
            return {ItemKind::PartitionWall, {}};
        return {aboveMiddle(surface, sides.room, shape) ? ItemKind::PartitionCeiling : ItemKind::PartitionFloor, {}};
    }

    // Whether a level surface lies above the middle of its room's height; where the room's
    // surfaces give it no height, whether it faces up away from the room (its outward normal
    // points away from its first space).
    bool aboveMiddle(const GbSurface& surface, int room, const Shape& shape) const
    {
        const auto [low, high] = m_heights.value(room, std::pair{0.0, 0.0});
        if (high - low > 1e-6 && !surface.polygon.empty()) {
            double z = 0;
            for (const Point3& p : surface.polygon)
                z += p.z;
            return z / static_cast<double>(surface.polygon.size()) > (low + high) / 2;
        }
        const int first = m_spaceIndex.value(surface.adjacent.value(0), -1);
        const bool roomFirst = first >= 0 && m_roomOfSpace.value(first, -1) == room;
        return (shape.tilt < 90) == roomFirst;
    }

    // The height each room's surfaces span, and the way its walls run, from every surface that
    // names it, left out or not.
    void measureRooms()
    {
        QHash<int, std::pair<double, double>> turns;  // room -> its walls' sum of length x (cos 4a, sin 4a)
        for (const GbSurface& surface : m_model.surfaces) {
            const Shape shape = ShapeOf(surface.polygon);
            for (const QString& id : surface.adjacent) {
                const int room = m_roomOfSpace.value(m_spaceIndex.value(id, -1), -1);
                if (room < 0)
                    continue;
                if (shape.area > 0 && shape.tilt > 45 && shape.tilt < 135) {
                    // Walls at right angles run the same way: four times the angle folds them together.
                    auto& [c, s] = turns[room];
                    const double folded = std::fmod(4 * shape.azimuth, 360.0) * kRadians;
                    c += shape.width * std::cos(folded);
                    s += shape.width * std::sin(folded);
                }
                auto [low, high] = m_heights.value(room, std::pair{1e300, -1e300});
                for (const Point3& p : surface.polygon) {
                    low = std::min(low, p.z);
                    high = std::max(high, p.z);
                }
                m_heights.insert(room, {low, high});
            }
        }
        for (auto it = turns.cbegin(); it != turns.cend(); ++it)
            m_axes.insert(it.key(), std::atan2(it.value().second, it.value().first) / 4);
    }

    // The longer side of the box around the points, its sides turned by `turn` radians from the
    // model's axes (ft).
    static double longerSide(const std::vector<Point3>& points, double turn)
    {
        const double c = std::cos(turn);
        const double sn = std::sin(turn);
        double low[2] = {1e300, 1e300};
        double high[2] = {-1e300, -1e300};
        for (const Point3& p : points) {
            const double u[2] = {p.x * c - p.y * sn, p.x * sn + p.y * c};
            for (int i = 0; i < 2; ++i) {
                low[i] = std::min(low[i], u[i]);
                high[i] = std::max(high[i], u[i]);
            }
        }
        return std::max(high[0] - low[0], high[1] - low[1]);
    }

    KindOrReason kindOf(const GbSurface& surface, const Sides& sides, const Shape& shape) const
    {
        const QString& type = surface.type;
        if (type == QLatin1String("ExteriorWall"))
            return {ItemKind::Wall, {}};
        if (type == QLatin1String("UndergroundWall"))
            return {ItemKind::BelowGradeWall, {}};
        if (type == QLatin1String("Roof"))
            return {ItemKind::Roof, {}};
        if (type == QLatin1String("SlabOnGrade"))
            return {ItemKind::Slab, {}};
        if (type == QLatin1String("RaisedFloor") || type == QLatin1String("ExposedFloor"))
            return {ItemKind::OpenFloor, {}};
        if (type == QLatin1String("UndergroundSlab"))
            return {ItemKind::BasementFloor, {}};
        if (type == QLatin1String("InteriorWall") || type == QLatin1String("Ceiling") || type == QLatin1String("InteriorFloor"))
            return partitionKind(surface, sides, shape);
        return {std::nullopt, QStringLiteral("a kind of surface the import does not know")};
    }

    // Its geometry from its polygon, from its rectangle only where it has none.
    static Shape shapeOf(const GbSurface& surface, bool wall)
    {
        if (surface.polygon.size() >= 3)
            return ShapeOf(surface.polygon);
        return surface.rect ? shapeOfRect(*surface.rect, wall) : Shape{};
    }

    // A roof or ceiling faces up, away from its room: its slope from level is 0 to 90 degrees,
    // and a skylight in it takes that slope and the way it faces. The file draws a surface
    // facing away from its first space; one that faces down from its room that way (its points
    // run the other way round, a common fault of exports) is taken turned over, and the summary
    // says so.
    void faceUp(const GbSurface& surface, int room, Shape& shape)
    {
        // A polygon's tilt lies within 0 to 180 degrees; a rectangle's is the file's, which
        // may run past the range it should keep to.
        const double tilt = std::clamp(shape.tilt, 0.0, 180.0);
        const int first = m_spaceIndex.value(surface.adjacent.value(0), -1);
        const bool roomFirst = first >= 0 && m_roomOfSpace.value(first, -1) == room;
        // Its tilt seen from the room: 0 a level roof over it, 180 a surface facing down into it.
        const double fromRoom = roomFirst ? tilt : 180 - tilt;
        if (fromRoom > 90)
            m_plan.summary.warnings << QStringLiteral("The %1 %2 faces down into its room (its points run the other way "
                                                      "round); it is taken turned over, facing up at a slope of %3 degrees.")
                                           .arg(surface.type == QLatin1String("Roof") ? QStringLiteral("roof") : QStringLiteral("ceiling"),
                                                treeName(surface), number(180 - fromRoom));
        if (tilt > 90) {
            shape.tilt = 180 - tilt;
            shape.azimuth = std::fmod(shape.azimuth + 180, 360.0);
        } else {
            shape.tilt = tilt;
        }
    }

    void warnIfNotPlanar(const GbSurface& surface, const Shape& shape)
    {
        if (surface.polygon.size() >= 3 && shape.area > 0 && shape.offPlane > planarTolerance(shape.area))
            m_plan.summary.warnings << QStringLiteral("The surface \"%1\" (line %2) is not planar: a corner lies %3 ft off its plane.")
                                           .arg(surface.id).arg(surface.line).arg(number(shape.offPlane, 2));
    }

    void planSurface(const GbSurface& surface)
    {
        ImportSummary& s = m_plan.summary;
        const QString& type = surface.type;
        KindCount& count = m_kinds[type.isEmpty() ? QStringLiteral("Surfaces without a type") : type];
        if (type == QLatin1String("Shade")) {
            m_shades.push_back(&surface);
            return;
        }
        if (carriesNoLoad(type)) {
            leaveOut(surface, count, QStringLiteral("not a load the program takes"));
            return;
        }
        if (!surface.polygon.empty()) {
            const QString key = surfaceKey(surface);
            if (m_seen.contains(key)) {
                leaveOut(surface, count, QStringLiteral("listed twice"));
                return;
            }
            m_seen.insert(key);
        }
        const Sides sides = sidesOf(surface);
        if (!sides.anyKnown) {
            leaveOut(surface, count, QStringLiteral("no space"));
            s.warnings << noSpaceWarning(surface);
            return;
        }
        if (sides.room < 0) {
            leaveOut(surface, count, sides.noRoom ? QStringLiteral("its space holds no room") : QStringLiteral("no conditioned space beside it"));
            return;
        }
        const bool wallType = type.contains(QLatin1String("Wall"));
        Shape shape = shapeOf(surface, wallType);
        const KindOrReason made = kindOf(surface, sides, shape);
        if (!made.kind) {
            leaveOut(surface, count, made.reason);
            return;
        }
        const ItemKind kind = *made.kind;
        warnIfNotPlanar(surface, shape);
        if (!(shape.area > 0)) {
            leaveOut(surface, count, QStringLiteral("zero area"));
            s.warnings << QStringLiteral("The surface \"%1\" (line %2) has no area and is left out.").arg(surface.id).arg(surface.line);
            return;
        }
        if (IsCeilingKind(kind))
            faceUp(surface, sides.room, shape);
        ++count.imported;
        PlannedSurface planned{&surface, kind, sides.room, shape, DirectionOf(shape.azimuth, m_model.azimuth), 0, std::nullopt, {}};
        noteGeometry(planned);
        planOpenings(planned);
        m_plan.rooms[static_cast<std::size_t>(sides.room)].surfaces.push_back(static_cast<int>(m_plan.surfaces.size()));
        m_plan.surfaces.push_back(std::move(planned));
    }

    // What the surface tells of its room's box and walls.
    void noteGeometry(const PlannedSurface& planned)
    {
        RoomGeometry& g = m_geometry[static_cast<std::size_t>(planned.room)];
        const Polygon& polygon = planned.source->polygon;
        for (const Point3& point : polygon) {
            g.low = Point3{std::min(g.low.x, point.x), std::min(g.low.y, point.y), std::min(g.low.z, point.z)};
            g.high = Point3{std::max(g.high.x, point.x), std::max(g.high.y, point.y), std::max(g.high.z, point.z)};
            g.points.push_back(point);
        }
        if (planned.kind == ItemKind::Wall || planned.kind == ItemKind::BelowGradeWall) {
            std::vector<Segment>& feet = planned.kind == ItemKind::Wall ? g.wallFeet : g.belowGradeFeet;
            for (const Segment& foot : FeetOf(polygon, kUnderWall))
                feet.push_back(foot);
        }
    }

    // The item an opening makes in its host: a wall takes doors and windows, a roof or ceiling
    // skylights, a floor none.
    static QString openingTag(const QString& openingType, ItemKind host)
    {
        if (IsWallKind(host))
            return openingType.contains(QLatin1String("Door")) && openingType != QLatin1String("SlidingDoor") ? QStringLiteral("door")
                                                                                                              : QStringLiteral("window");
        if (IsCeilingKind(host))
            return QStringLiteral("skylight");
        return {};
    }

    void planOpenings(PlannedSurface& planned)
    {
        ImportSummary& s = m_plan.summary;
        const GbSurface& surface = *planned.source;
        double openingArea = 0;
        // An opening listed twice in its surface (the same kind over the same points) is one
        // opening: taken twice, its glass would count twice in the loads.
        QSet<QString> seen;
        for (const GbOpening& opening : surface.openings) {
            KindCount& openings = openingKind(opening);
            if (opening.type == QLatin1String("Air")) {
                ++openings.left[QStringLiteral("an opening of air")];
                continue;
            }
            if (!opening.polygon.empty()) {
                const QString key = opening.type + QLatin1Char(';') + pointsKey(opening.polygon);
                if (seen.contains(key)) {
                    ++openings.left[QStringLiteral("listed twice")];
                    continue;
                }
                seen.insert(key);
            }
            const QString tag = openingTag(opening.type, planned.kind);
            if (tag.isEmpty()) {
                ++openings.left[QStringLiteral("its surface takes no opening")];
                continue;
            }
            Shape o;
            if (opening.polygon.size() >= 3)
                o = ShapeOf(opening.polygon);
            else if (opening.rect)
                o = shapeOfRect(*opening.rect, IsWallKind(planned.kind));
            if (!(o.area > 0)) {
                ++openings.left[QStringLiteral("zero area")];
                s.warnings << QStringLiteral("The opening \"%1\" (line %2) has no area and is left out.").arg(opening.id).arg(opening.line);
                continue;
            }
            ++openings.imported;
            openingArea += o.area;
            planned.openings.push_back(PlannedOpening{&opening, tag, o.width, o.height, planned.shape.tilt, planned.direction, std::nullopt, nullptr});
        }
        if (openingArea > planned.shape.area + 1e-6)
            s.warnings << QStringLiteral("The openings of the surface \"%1\" (line %2) are larger than the surface (%3 ft² in %4 ft²).")
                              .arg(surface.id).arg(surface.line).arg(number(openingArea)).arg(number(planned.shape.area));
    }

    // Each window of an exterior wall takes as its overhang the lowest shade over it; a shade
    // may serve several windows of its wall. A shade over no window is counted as any surface
    // that carries no load.
    void planOverhangs()
    {
        std::vector<bool> used(m_shades.size(), false);
        std::vector<const Polygon*> polygons;
        for (const GbSurface* shade : m_shades)
            polygons.push_back(&shade->polygon);
        const PlanGrid grid(polygons);
        for (PlannedSurface& wall : m_plan.surfaces) {
            if (wall.kind != ItemKind::Wall)
                continue;
            for (PlannedOpening& window : wall.openings) {
                if (window.tag != QLatin1String("window"))
                    continue;
                // A shade over the window stands within its reach of the wall, over the window.
                int taken = -1;
                for (int i : grid.near(window.source->polygon, 2 * kShadeAtWall)) {
                    const auto overhang = OverhangOf(wall.source->polygon, window.source->polygon, m_shades[static_cast<std::size_t>(i)]->polygon,
                                                     kShadeAtWall, kShadeAbove);
                    if (overhang && (!window.overhang || overhang->height < window.overhang->height)) {
                        window.overhang = overhang;
                        taken = i;
                    }
                }
                if (taken >= 0) {
                    window.shade = m_shades[static_cast<std::size_t>(taken)];
                    used[static_cast<std::size_t>(taken)] = true;
                }
            }
        }
        for (std::size_t i = 0; i < m_shades.size(); ++i) {
            KindCount& count = m_kinds[m_shades[i]->type];
            if (used[i])
                ++count.imported;
            else
                leaveOut(*m_shades[i], count, QStringLiteral("not a load the program takes"));
        }
    }

    // The room's length and width from the box around its surfaces (its floor area and height
    // were taken with the room).
    void sizeRoom(std::size_t r)
    {
        PlannedRoom& room = m_plan.rooms[r];
        const RoomGeometry& g = m_geometry[r];
        // Its length the longer side of the box around its surfaces, the box turned as its own
        // walls run; its width the area over it.
        double length = std::sqrt(room.area);
        if (g.high.x > g.low.x)
            length = longerSide(g.points, m_axes.value(static_cast<int>(r)));
        room.length = length;
        room.width = length > 0 ? room.area / length : 0;
        ++spaces().imported;
    }

    // A slab's exposed perimeter: the length of its room's exterior walls at its level that its
    // edge runs along, step by step wherever it is drawn stepped inside them; each length of wall
    // once, to the slab of the room whose edge lies nearest it. A slab along none of them but
    // along below-grade walls is the floor of a basement: a floor below grade, as an underground
    // slab is.
    void measureSlabs(std::size_t r)
    {
        std::vector<PlannedSurface*> slabs;
        std::vector<const Polygon*> polygons;
        for (int index : m_plan.rooms[r].surfaces) {
            PlannedSurface& surface = m_plan.surfaces[static_cast<std::size_t>(index)];
            if (surface.kind == ItemKind::Slab) {
                slabs.push_back(&surface);
                polygons.push_back(&surface.source->polygon);
            }
        }
        if (slabs.empty())
            return;
        const RoomGeometry& g = m_geometry[r];
        const std::vector<double> exposed = WallLengthsAlong(polygons, g.wallFeet, kInsideWall, kUnderWall);
        const std::vector<double> belowGrade = WallLengthsAlong(polygons, g.belowGradeFeet, kInsideWall, kUnderWall);
        for (std::size_t i = 0; i < slabs.size(); ++i) {
            slabs[i]->perimeter = exposed[i];
            if (exposed[i] >= kNoEdge)
                continue;
            if (belowGrade[i] >= kNoEdge) {
                slabs[i]->kind = ItemKind::BasementFloor;
                ++m_kinds[slabs[i]->source->type].as[QStringLiteral("as a floor below grade")];
                continue;
            }
            // Along walls of its room that all lie nearer another of its slabs (a slab behind a
            // narrower one along the wall), or along none.
            std::vector<Segment> feet = g.wallFeet;
            feet.insert(feet.end(), g.belowGradeFeet.begin(), g.belowGradeFeet.end());
            if (WallLengthsAlong({polygons[i]}, feet, kInsideWall, kUnderWall)[0] >= kNoEdge)
                m_behindSlab.insert(slabs[i]);
        }
    }

    // How far each below-grade wall and floor below grade lies below grade, and which rooms lie
    // below it. The file draws a below-grade wall as the part of a wall in the soil: grade stands
    // at its top, and it reaches down to its lowest corner (a wall given only by its rectangle,
    // its height). A room's grade is the top of its highest below-grade wall; a room without one
    // (a basement room enclosed by others) takes the top of the file's highest. A floor below grade
    // lies as far below its room's grade as its lowest corner; without a grade, or a polygon, no
    // depth. A room with a below-grade wall or a floor below grade has its floor below grade.
    void measureDepths()
    {
        auto heights = [](const Polygon& polygon) -> std::optional<std::pair<double, double>> {
            if (polygon.empty())
                return std::nullopt;
            double low = polygon.front().z;
            double high = low;
            for (const Point3& p : polygon) {
                low = std::min(low, p.z);
                high = std::max(high, p.z);
            }
            return std::pair{low, high};
        };
        std::vector<std::optional<double>> grades(m_plan.rooms.size());
        std::optional<double> highest;
        for (std::size_t r = 0; r < m_plan.rooms.size(); ++r) {
            for (int index : m_plan.rooms[r].surfaces) {
                PlannedSurface& wall = m_plan.surfaces[static_cast<std::size_t>(index)];
                if (wall.kind != ItemKind::BelowGradeWall)
                    continue;
                m_plan.rooms[r].basement = true;
                const auto z = heights(wall.source->polygon);
                wall.depth = z ? z->second - z->first : wall.shape.height;
                if (z)
                    grades[r] = std::max(grades[r].value_or(z->second), z->second);
            }
            if (grades[r])
                highest = std::max(highest.value_or(*grades[r]), *grades[r]);
        }
        for (std::size_t r = 0; r < m_plan.rooms.size(); ++r) {
            const std::optional<double> grade = grades[r] ? grades[r] : highest;
            for (int index : m_plan.rooms[r].surfaces) {
                PlannedSurface& floor = m_plan.surfaces[static_cast<std::size_t>(index)];
                if (floor.kind != ItemKind::BasementFloor)
                    continue;
                m_plan.rooms[r].basement = true;
                if (const auto z = heights(floor.source->polygon); z && grade)
                    floor.depth = *grade - z->first;
            }
        }
    }

    // A slab that takes no length of wall (an inner room on grade, or a slab behind a narrower
    // one along the wall) loses no heat by its perimeter: it is left out and counted, as a floor
    // without a length cannot be reported.
    void leaveOutUnexposedSlabs()
    {
        auto unexposed = [](const PlannedSurface& s) { return s.kind == ItemKind::Slab && s.perimeter < kNoEdge; };
        std::vector<int> newIndex(m_plan.surfaces.size(), -1);
        std::vector<PlannedSurface> kept;
        for (std::size_t i = 0; i < m_plan.surfaces.size(); ++i) {
            PlannedSurface& surface = m_plan.surfaces[i];
            if (unexposed(surface)) {
                KindCount& count = m_kinds[surface.source->type];
                --count.imported;
                ++count.left[m_behindSlab.contains(&surface) ? QStringLiteral("the walls along its edge nearer another slab of its room")
                                                             : QStringLiteral("no edge under an exterior or below-grade wall of its room")];
                continue;
            }
            newIndex[i] = static_cast<int>(kept.size());
            kept.push_back(std::move(surface));
        }
        m_plan.surfaces = std::move(kept);
        for (PlannedRoom& room : m_plan.rooms) {
            std::vector<int> surfaces;
            for (int index : room.surfaces)
                if (const int now = newIndex[static_cast<std::size_t>(index)]; now >= 0)
                    surfaces.push_back(now);
            room.surfaces = std::move(surfaces);
        }
    }

    // The gross wall and window areas per direction.
    void summarizeAreas()
    {
        ImportSummary& s = m_plan.summary;
        for (const PlannedSurface& surface : m_plan.surfaces) {
            if (surface.kind != ItemKind::Wall)
                continue;
            s.wallArea[surface.direction] += surface.shape.area;
            for (const PlannedOpening& opening : surface.openings)
                if (opening.tag == QLatin1String("window"))
                    s.windowArea[surface.direction] += opening.width * opening.height;
        }
    }

    // The file's constructions and what carries each.
    void summarizeConstructions()
    {
        QHash<QString, std::map<QString, int>> carriers;
        auto carry = [&](const QString& ref, const QString& what) {
            if (!ref.isEmpty())
                ++carriers[ref][what];
        };
        for (const PlannedSurface& surface : m_plan.surfaces) {
            const QString what = IsWallKind(surface.kind)      ? QStringLiteral("wall")
                                 : IsCeilingKind(surface.kind) ? QStringLiteral("ceiling")
                                                               : QStringLiteral("floor");
            carry(surface.source->constructionRef, what);
            for (const PlannedOpening& opening : surface.openings)
                carry(opening.source->constructionRef, opening.tag);
        }
        for (const GbNamed& c : m_model.constructions) {
            QStringList carried;
            for (const auto& [what, n] : carriers.value(c.id))
                carried << plural(n, what, what + QLatin1Char('s'));
            m_plan.summary.constructions << QStringLiteral("%1 (%2): U = %3, carried by %4")
                                                .arg(c.name.isEmpty() ? c.id : c.name, c.id,
                                                     c.uValue ? number(*c.uValue, 3) + QStringLiteral(" Btuh/ft²·°F") : QStringLiteral("not given"),
                                                     carried.isEmpty() ? QStringLiteral("nothing imported") : carried.join(QStringLiteral(", ")));
        }
    }

    // One line per kind of the file: imported, left out, and why.
    void summarizeKinds()
    {
        for (const auto& [kind, count] : m_kinds) {
            QStringList left;
            int leftTotal = 0;
            for (const auto& [reason, n] : count.left) {
                left << QStringLiteral("%1: %2").arg(reason).arg(n);
                leftTotal += n;
            }
            QStringList as;
            for (const auto& [what, n] : count.as)
                as << QStringLiteral("%1: %2").arg(what).arg(n);
            m_plan.summary.kinds << QStringLiteral("%1: %2 imported%3, %4 left out%5")
                                        .arg(kind)
                                        .arg(count.imported)
                                        .arg(as.isEmpty() ? QString() : QStringLiteral(" (") + as.join(QStringLiteral("; ")) + QLatin1Char(')'))
                                        .arg(leftTotal)
                                        .arg(left.isEmpty() ? QString() : QStringLiteral(" (") + left.join(QStringLiteral("; ")) + QLatin1Char(')'));
        }
    }

    const GbModel& m_model;
    Plan m_plan;
    std::map<QString, KindCount> m_kinds;
    QHash<QString, int> m_spaceIndex;  // space id -> index into the model's spaces
    QHash<int, int> m_roomOfSpace;     // index into the model's spaces -> index into rooms
    QSet<int> m_noRoom;                // the conditioned spaces that hold no room, by index into the model's spaces
    QHash<QString, std::vector<const GbSurface*>> m_surfacesOf;  // space id -> the surfaces that name it
    QSet<QString> m_seen;              // the surfaces planned, by kind and points
    std::vector<const GbSurface*> m_shades;  // the file's shades, in its order
    std::vector<RoomGeometry> m_geometry;
    QHash<int, std::pair<double, double>> m_heights;  // room -> the lowest and highest z of its surfaces
    QHash<int, double> m_axes;  // room -> the turn of its walls from the model's axes, radians
    QSet<const PlannedSurface*> m_behindSlab;  // slabs whose walls all lie nearer another slab of their room
};

}  // namespace

Plan plan(const GbModel& model)
{
    return Planner(model).run();
}

}  // namespace ombrelta::exchange
