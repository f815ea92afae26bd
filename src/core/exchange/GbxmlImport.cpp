#include "exchange/GbxmlImport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlRecord>

#include "calc/elements/DesignConditions.h"
#include "calc/elements/ElementLoadServices.h"
#include "editors/EditorFrame.h"
#include "editors/job/RoomEditor.h"
#include "editors/openings/DoorInfiltration.h"
#include "exchange/GbxmlModel.h"
#include "exchange/Geometry.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "job/OptionRows.h"
#include "job/TreeCommand.h"
#include "shell/Shutdown.h"
#include "store/Helpers.h"
#include "store/RuntimeError.h"
#include "store/Schema.h"
#include "tools/BatchChange.h"

namespace ombrelta::exchange {

using namespace ombrelta::store;

namespace {
const char* const kDirections[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// A vertex this far from its surface's plane makes the surface not planar (ft).
double planarTolerance(double area)
{
    return std::max(0.05, 0.01 * std::sqrt(area));
}

// The construction every imported element of a kind takes: a row of the delivered reference
// tables, by its ID, and the picker levels its path is made of.
struct Choice {
    const char* table;
    int id;
    int tab;  // the batch change tab of the kind, for the levels of the path
    const char* what;  // the elements that take it, as the summary names them
};
const Choice kWallChoice{"walls", 85, 0, "walls"};                       // steel studs, R-11, stucco
const Choice kBelowGradeChoice{"walls", 188, 0, "below-grade walls"};    // poured concrete 8 in.
const Choice kWindowChoice{"windows", 28, 1, "windows"};                 // fixed, clear, 2 panes, thermal break
const Choice kDoorChoice{"doors", 20, 3, "doors"};                       // steel, polyurethane core
const Choice kRoofChoice{"ceilings", 38, 4, "roofs"};                    // roof deck, no attic, R-19
const Choice kCeilingChoice{"ceilings", 2, 4, "partition ceilings"};     // ceiling under an attic, R-11
const Choice kSkylightChoice{"skylights", 55, 5, "skylights"};           // flat glass, 2 panes
const Choice kSlabChoice{"floors", 91, 6, "slabs"};                      // slab on grade
const Choice kOpenFloorChoice{"floors", 1, 6, "floors over open space"};  // open, pier or cantilever
const Choice kBasementFloorChoice{"floors", 142, 6, "floors below grade"};  // 8 ft below grade
const Choice kFloorOverUnconditioned{"floors", 16, 6, "partition floors"};  // over a crawlspace

struct Construction {
    QString key;
    QString path;
    QString floorType;
    bool slab = false;  // a floor taken by its exposed perimeter (F-value)
};

Construction constructionOf(AppContext& ctx, const Choice& choice, QHash<QString, Construction>& cache)
{
    const QString cacheKey = QString::fromLatin1(choice.table) + QString::number(choice.id);
    if (auto found = cache.constFind(cacheKey); found != cache.constEnd())
        return *found;
    Construction c;
    const std::optional<QSqlRecord> row = ctx.DbCommTables.firstRecord(
        QStringLiteral("SELECT * FROM ") + quoteId(QString::fromLatin1(choice.table)) + QStringLiteral(" WHERE ID = ?"), {choice.id});
    if (row) {
        c.key = QString::number(choice.id);
        QStringList levels;
        for (const QString& level : tools::batchTabs()[static_cast<std::size_t>(choice.tab)].typefields.split(QLatin1Char('|')))
            levels << TextOf(row->value(level));
        c.path = levels.join(QLatin1Char('|'));
        if (row->indexOf(QStringLiteral("Floor Type")) >= 0) {
            c.floorType = TextOf(row->value(QStringLiteral("Floor Type")));
            c.slab = NumberOf(row->value(QStringLiteral("usefvalue"))) != 0;
        }
    }
    cache.insert(cacheKey, c);
    return c;
}

// What each kind of the file became.
struct KindCount {
    int imported = 0;
    std::map<QString, int> left;  // reason -> how many
};

enum class ItemKind { Wall, BelowGradeWall, Roof, PartitionCeiling, Slab, OpenFloor, BasementFloor, PartitionFloor, PartitionWall };

struct PlannedOpening {
    const GbOpening* source;
    QString tag;  // window, door, skylight
    double width = 0;
    double height = 0;
};

struct PlannedSurface {
    const GbSurface* source;
    ItemKind kind;
    int room = 0;  // index into rooms
    Shape shape;
    int direction = 0;
    double perimeter = 0;
    std::vector<PlannedOpening> openings;
};

struct PlannedRoom {
    const GbSpace* source;
    QString name;
    QString spaceType;
    double area = 0;
    double height = 0;
    double width = 0;
    double length = 0;
    int zone = -1;  // index into the zones, -1 directly under the system
    std::vector<int> surfaces;
};

struct Plan {
    std::vector<PlannedRoom> rooms;
    std::vector<PlannedSurface> surfaces;
    std::vector<QString> zoneNames;
    ImportSummary summary;
    int items = 0;
};

QString plural(int n, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

QString number(double v, int decimals = 1)
{
    return QString::number(v, 'f', decimals);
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

// A surface listed once per adjacent space comes twice: the same kind over the same points.
QString surfaceKey(const GbSurface& s)
{
    QStringList points;
    points.reserve(static_cast<qsizetype>(s.polygon.size()));
    for (const Point3& p : s.polygon)
        points << QStringLiteral("%1,%2,%3").arg(std::round(p.x * 100) / 100).arg(std::round(p.y * 100) / 100).arg(std::round(p.z * 100) / 100);
    points.sort();
    return s.type + QLatin1Char(';') + points.join(QLatin1Char(';'));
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

Plan plan(const GbModel& model)
{
    Plan p;
    ImportSummary& s = p.summary;
    std::map<QString, KindCount> kinds;
    s.buildingArea = model.buildingArea;
    s.locationName = model.locationName;
    s.latitude = model.latitude;
    s.longitude = model.longitude;

    QHash<QString, int> zoneIndex;
    for (int i = 0; i < static_cast<int>(model.zones.size()); ++i)
        if (!zoneIndex.contains(model.zones[i].id))
            zoneIndex.insert(model.zones[i].id, i);
    QHash<QString, int> spaceIndex;   // space id -> index into model.spaces
    QHash<int, int> roomOfSpace;      // index into model.spaces -> index into rooms
    QHash<int, int> plannedZone;      // index into model.zones -> index into p.zoneNames
    QHash<QString, int> namesUsed;
    for (int i = 0; i < static_cast<int>(model.spaces.size()); ++i) {
        const GbSpace& space = model.spaces[i];
        if (spaceIndex.contains(space.id)) {
            s.warnings << QStringLiteral("The space \"%1\" (line %2) has the id of an earlier space and is left out.").arg(space.id).arg(space.line);
            ++kinds[QStringLiteral("Spaces")].left[QStringLiteral("an id used twice")];
            continue;
        }
        spaceIndex.insert(space.id, i);
        if (!conditioned(space.conditionType)) {
            ++kinds[QStringLiteral("Spaces")].left[QStringLiteral("not conditioned (") + space.conditionType + QLatin1Char(')')];
            continue;
        }
        int zone = -1;
        if (!space.zoneRef.isEmpty()) {
            const auto z = zoneIndex.constFind(space.zoneRef);
            if (z == zoneIndex.constEnd()) {
                ++kinds[QStringLiteral("Spaces")].left[QStringLiteral("its zone is not in the file")];
                s.warnings << QStringLiteral("The space \"%1\" (line %2) names the zone \"%3\", which the file does not hold; it is left out.")
                                  .arg(space.name.isEmpty() ? space.id : space.name).arg(space.line).arg(space.zoneRef);
                continue;
            }
            if (!plannedZone.contains(*z)) {
                plannedZone.insert(*z, static_cast<int>(p.zoneNames.size()));
                const GbNamed& named = model.zones[static_cast<std::size_t>(*z)];
                p.zoneNames.push_back(named.name.isEmpty() ? named.id : named.name);
            }
            zone = plannedZone.value(*z);
        }
        PlannedRoom room;
        room.source = &space;
        room.zone = zone;
        room.spaceType = spaceTypeOf(space.conditionType);
        room.name = space.name.isEmpty() ? space.id : space.name;
        if (const int used = namesUsed.value(room.name); used > 0) {
            s.warnings << QStringLiteral("The name \"%1\" is used by more than one space; the room of line %2 is named \"%1 (%3)\".")
                              .arg(room.name).arg(space.line).arg(used + 1);
            namesUsed.insert(room.name, used + 1);
            room.name = QStringLiteral("%1 (%2)").arg(room.name).arg(used + 1);
        } else {
            namesUsed.insert(room.name, 1);
        }
        roomOfSpace.insert(i, static_cast<int>(p.rooms.size()));
        p.rooms.push_back(room);
    }

    // Surfaces: their room, their kind and their geometry.
    QSet<QString> seen;
    // The corners of the box around each room's surfaces.
    std::vector<Point3> lows(p.rooms.size(), Point3{1e300, 1e300, 1e300});
    std::vector<Point3> highs(p.rooms.size(), Point3{-1e300, -1e300, -1e300});
    std::vector<std::vector<Segment>> wallFeet(p.rooms.size());
    std::vector<Polygon> floorPolygon(p.rooms.size());
    auto spaceOf = [&](const QString& id) { return spaceIndex.value(id, -1); };
    auto openingKind = [&](const GbOpening& o) -> KindCount& {
        return kinds[QStringLiteral("Openings: ") + (o.type.isEmpty() ? QStringLiteral("without a type") : o.type)];
    };
    // A surface left out takes its openings with it.
    auto leaveOut = [&](const GbSurface& surface, KindCount& count, const QString& reason) {
        ++count.left[reason];
        for (const GbOpening& o : surface.openings)
            ++openingKind(o).left[QStringLiteral("its surface is left out")];
    };
    for (const GbSurface& surface : model.surfaces) {
        const QString type = surface.type;
        KindCount& count = kinds[type.isEmpty() ? QStringLiteral("Surfaces without a type") : type];
        const bool none = type == QLatin1String("Shade") || type == QLatin1String("Air") || type == QLatin1String("UndergroundCeiling")
            || type == QLatin1String("FreestandingColumn") || type == QLatin1String("EmbeddedColumn");
        if (none) {
            leaveOut(surface, count, QStringLiteral("not a load the program takes"));
            continue;
        }
        if (!surface.polygon.empty() && !seen.isEmpty() && seen.contains(surfaceKey(surface))) {
            leaveOut(surface, count, QStringLiteral("listed twice"));
            continue;
        }
        if (!surface.polygon.empty())
            seen.insert(surfaceKey(surface));
        // Its room: the first adjacent space that is one.
        int room = -1;
        int other = -1;  // the other adjacent space, an index into model.spaces
        bool anyKnown = false;
        for (const QString& id : surface.adjacent) {
            const int space = spaceOf(id);
            if (space < 0)
                continue;
            anyKnown = true;
            if (room < 0 && roomOfSpace.contains(space))
                room = roomOfSpace.value(space);
            else if (other < 0)
                other = space;
        }
        if (!anyKnown) {
            leaveOut(surface, count, QStringLiteral("no space"));
            s.warnings << QStringLiteral("The surface \"%1\" (line %2) belongs to no space of the file.").arg(surface.id).arg(surface.line);
            continue;
        }
        if (room < 0) {
            leaveOut(surface, count, QStringLiteral("no conditioned space beside it"));
            continue;
        }
        ItemKind kind;
        const bool interior = type == QLatin1String("InteriorWall") || type == QLatin1String("Ceiling")
            || type == QLatin1String("InteriorFloor");
        if (type == QLatin1String("ExteriorWall"))
            kind = ItemKind::Wall;
        else if (type == QLatin1String("UndergroundWall"))
            kind = ItemKind::BelowGradeWall;
        else if (type == QLatin1String("Roof"))
            kind = ItemKind::Roof;
        else if (type == QLatin1String("SlabOnGrade"))
            kind = ItemKind::Slab;
        else if (type == QLatin1String("RaisedFloor") || type == QLatin1String("ExposedFloor"))
            kind = ItemKind::OpenFloor;
        else if (type == QLatin1String("UndergroundSlab"))
            kind = ItemKind::BasementFloor;
        else if (interior) {
            if (other < 0) {
                leaveOut(surface, count, QStringLiteral("no space on its other side"));
                continue;
            }
            if (roomOfSpace.contains(other)) {
                leaveOut(surface, count, QStringLiteral("between two rooms"));
                continue;
            }
            // Named from its first space's side; the room may be on the other.
            const bool roomFirst = spaceOf(surface.adjacent.value(0)) >= 0 && roomOfSpace.value(spaceOf(surface.adjacent.value(0)), -1) == room;
            if (type == QLatin1String("InteriorWall"))
                kind = ItemKind::PartitionWall;
            else if ((type == QLatin1String("Ceiling")) == roomFirst)
                kind = ItemKind::PartitionCeiling;
            else
                kind = ItemKind::PartitionFloor;
        } else {
            leaveOut(surface, count, QStringLiteral("a kind of surface the import does not know"));
            continue;
        }
        const bool wall = kind == ItemKind::Wall || kind == ItemKind::BelowGradeWall || kind == ItemKind::PartitionWall;
        Shape shape;
        if (surface.polygon.size() >= 3) {
            shape = ShapeOf(surface.polygon);
            if (shape.area > 0 && shape.offPlane > planarTolerance(shape.area))
                s.warnings << QStringLiteral("The surface \"%1\" (line %2) is not planar: a corner lies %3 ft off its plane.")
                                  .arg(surface.id).arg(surface.line).arg(number(shape.offPlane, 2));
        } else if (surface.rect) {
            shape = shapeOfRect(*surface.rect, wall);
        }
        if (!(shape.area > 0)) {
            leaveOut(surface, count, QStringLiteral("zero area"));
            s.warnings << QStringLiteral("The surface \"%1\" (line %2) has no area and is left out.").arg(surface.id).arg(surface.line);
            continue;
        }
        ++count.imported;
        PlannedSurface planned{&surface, kind, room, shape, DirectionOf(shape.azimuth, model.azimuth), 0, {}};
        for (const Point3& point : surface.polygon) {
            Point3& low = lows[static_cast<std::size_t>(room)];
            Point3& high = highs[static_cast<std::size_t>(room)];
            low = Point3{std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)};
            high = Point3{std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)};
        }
        if (kind == ItemKind::Wall && surface.polygon.size() >= 3)
            wallFeet[static_cast<std::size_t>(room)].push_back(FootOf(surface.polygon));
        if ((kind == ItemKind::Slab || kind == ItemKind::OpenFloor || kind == ItemKind::BasementFloor || kind == ItemKind::PartitionFloor)
            && floorPolygon[static_cast<std::size_t>(room)].empty())
            floorPolygon[static_cast<std::size_t>(room)] = surface.polygon;
        // Its openings.
        double openingArea = 0;
        const bool ceiling = kind == ItemKind::Roof || kind == ItemKind::PartitionCeiling;
        for (const GbOpening& opening : surface.openings) {
            const QString openingType = opening.type;
            KindCount& openings = openingKind(opening);
            if (openingType == QLatin1String("Air")) {
                ++openings.left[QStringLiteral("an opening of air")];
                continue;
            }
            QString tag;
            if (wall)
                tag = openingType.contains(QLatin1String("Door")) && openingType != QLatin1String("SlidingDoor") ? QStringLiteral("door")
                                                                                                                : QStringLiteral("window");
            else if (ceiling)
                tag = QStringLiteral("skylight");
            if (tag.isEmpty()) {
                ++openings.left[QStringLiteral("its surface takes no opening")];
                continue;
            }
            Shape o;
            if (opening.polygon.size() >= 3)
                o = ShapeOf(opening.polygon);
            else if (opening.rect)
                o = shapeOfRect(*opening.rect, wall);
            if (!(o.area > 0)) {
                ++openings.left[QStringLiteral("zero area")];
                s.warnings << QStringLiteral("The opening \"%1\" (line %2) has no area and is left out.").arg(opening.id).arg(opening.line);
                continue;
            }
            ++openings.imported;
            openingArea += o.area;
            planned.openings.push_back(PlannedOpening{&opening, tag, o.width, o.height});
        }
        if (openingArea > shape.area + 1e-6)
            s.warnings << QStringLiteral("The openings of the surface \"%1\" (line %2) are larger than the surface (%3 ft² in %4 ft²).")
                              .arg(surface.id).arg(surface.line).arg(number(openingArea)).arg(number(shape.area));
        p.rooms[static_cast<std::size_t>(room)].surfaces.push_back(static_cast<int>(p.surfaces.size()));
        p.surfaces.push_back(std::move(planned));
    }

    // The rooms' sizes and the slabs' exposed perimeters.
    for (std::size_t r = 0; r < p.rooms.size(); ++r) {
        PlannedRoom& room = p.rooms[r];
        const GbSpace& space = *room.source;
        double area = space.area;
        if (area < 0) {
            for (const Polygon& polygon : space.shell) {
                const Shape shape = ShapeOf(polygon);
                if (shape.tilt > 179)
                    area = std::max(0.0, area) + shape.area;
            }
        }
        if (area < 0 && !floorPolygon[r].empty())
            area = ShapeOf(floorPolygon[r]).area;
        double volume = space.volume;
        if (volume < 0 && !space.shell.empty())
            volume = ShellVolume(space.shell);
        if (volume < 0 && area > 0 && highs[r].z > lows[r].z)
            volume = area * (highs[r].z - lows[r].z);
        room.area = std::max(0.0, area);
        room.height = room.area > 0 && volume > 0 ? volume / room.area : 0;
        if (room.area <= 0)
            s.warnings << QStringLiteral("The space \"%1\" (line %2) has no floor area.").arg(room.name).arg(space.line);
        // Its length the longer side of the box around its surfaces, its width the area over it.
        double length = std::sqrt(room.area);
        if (highs[r].x > lows[r].x)
            length = std::max(highs[r].x - lows[r].x, highs[r].y - lows[r].y);
        room.length = length;
        room.width = length > 0 ? room.area / length : 0;
        s.floorArea += room.area;
        ++kinds[QStringLiteral("Spaces")].imported;
        for (int index : room.surfaces) {
            PlannedSurface& surface = p.surfaces[static_cast<std::size_t>(index)];
            if (surface.kind == ItemKind::Slab)
                surface.perimeter = EdgeLengthAlong(surface.source->polygon, wallFeet[r], 1.0);
        }
    }

    // The areas per direction.
    for (const PlannedSurface& surface : p.surfaces) {
        if (surface.kind != ItemKind::Wall)
            continue;
        s.wallArea[surface.direction] += surface.shape.area;
        for (const PlannedOpening& opening : surface.openings)
            if (opening.tag == QLatin1String("window"))
                s.windowArea[surface.direction] += opening.width * opening.height;
    }

    // The file's constructions and what carries each.
    QHash<QString, std::map<QString, int>> carriers;
    auto carry = [&](const QString& ref, const QString& what) {
        if (!ref.isEmpty())
            ++carriers[ref][what];
    };
    for (const PlannedSurface& surface : p.surfaces) {
        static const QHash<int, QString> words{{int(ItemKind::Wall), QStringLiteral("wall")},
                                               {int(ItemKind::BelowGradeWall), QStringLiteral("wall")},
                                               {int(ItemKind::PartitionWall), QStringLiteral("wall")},
                                               {int(ItemKind::Roof), QStringLiteral("ceiling")},
                                               {int(ItemKind::PartitionCeiling), QStringLiteral("ceiling")}};
        carry(surface.source->constructionRef, words.value(int(surface.kind), QStringLiteral("floor")));
        for (const PlannedOpening& opening : surface.openings)
            carry(opening.source->constructionRef, opening.tag);
    }
    for (const GbNamed& c : model.constructions) {
        QStringList carried;
        for (const auto& [what, n] : carriers.value(c.id))
            carried << plural(n, what, what + QLatin1Char('s'));
        s.constructions << QStringLiteral("%1 (%2): U = %3, carried by %4")
                               .arg(c.name.isEmpty() ? c.id : c.name, c.id,
                                    c.uValue ? number(*c.uValue, 3) + QStringLiteral(" Btuh/ft²·°F") : QStringLiteral("not given"),
                                    carried.isEmpty() ? QStringLiteral("nothing imported") : carried.join(QStringLiteral(", ")));
    }
    for (const auto& [kind, count] : kinds) {
        QStringList left;
        int leftTotal = 0;
        for (const auto& [reason, n] : count.left) {
            left << QStringLiteral("%1: %2").arg(reason).arg(n);
            leftTotal += n;
        }
        s.kinds << QStringLiteral("%1: %2 imported, %3 left out%4")
                       .arg(kind)
                       .arg(count.imported)
                       .arg(leftTotal)
                       .arg(left.isEmpty() ? QString() : QStringLiteral(" (") + left.join(QStringLiteral("; ")) + QLatin1Char(')'));
    }
    p.items = static_cast<int>(p.zoneNames.size() + p.rooms.size() + p.surfaces.size());
    for (const PlannedSurface& surface : p.surfaces)
        p.items += static_cast<int>(surface.openings.size());
    return p;
}

using Columns = QList<QPair<QString, QVariant>>;

// Adds the new items to the tree and writes their rows, saved and flagged for recalculation.
// Rows of the same columns go in together, many to a statement; flush() writes what waits.
class Writer {
public:
    explicit Writer(AppContext& ctx) : m_ctx(ctx)
    {
        const std::optional<qint16> next = GetNextNodeID(ctx);
        if (!next)
            throw AlreadyReported{};
        m_next = *next;
    }

    QString add(const QString& parent, const QString& tag, const QString& name, const QString& prefix, const Columns& columns)
    {
        if (m_next > kMaxNodeId)
            throw RuntimeError(kErrInvalidUse, QStringLiteral("The job cannot hold more items."), QStringLiteral("Ombrelta"));
        const int node = m_next++;
        const QString key = QStringLiteral("n") + QString::number(node);
        m_ctx.jobTree().add(parent, itemOfTag(key, prefix.isEmpty() ? name : prefix + QLatin1Char(' ') + name, tag));
        QString head = QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, nameprefix, Expanded, unsaved, reCalculate");
        for (const auto& column : columns)
            head += QStringLiteral(", ") + quoteId(column.first);
        Pending& pending = m_pending[head];
        pending.columns = 6 + static_cast<int>(columns.size());
        pending.values << workingJob() << node << NodeNumberText(parent).toInt() << tag << name << prefix;
        for (const auto& column : columns)
            pending.values << column.second;
        ++pending.rows;
        if ((pending.rows + 1) * pending.columns > kMaxParameters)
            write(head, pending);
        return key;
    }

    void flush()
    {
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
            write(it.key(), it.value());
    }

private:
    // Well below the bound parameters SQLite allows in one statement.
    static constexpr int kMaxParameters = 900;

    struct Pending {
        int columns = 0;
        int rows = 0;
        QVariantList values;
    };

    void write(const QString& head, Pending& pending)
    {
        if (pending.rows == 0)
            return;
        QString row = QStringLiteral("(?");
        for (int i = 1; i < pending.columns; ++i)
            row += i == 6 ? QStringLiteral(", 0, 0, 1, ?") : QStringLiteral(", ?");
        if (pending.columns == 6)
            row += QStringLiteral(", 0, 0, 1");
        row += QLatin1Char(')');
        QStringList rows(pending.rows, row);
        m_ctx.DbLoadData.exec(head + QStringLiteral(") VALUES ") + rows.join(QStringLiteral(", ")), pending.values);
        pending.rows = 0;
        pending.values.clear();
    }

    AppContext& m_ctx;
    int m_next = 0;
    QHash<QString, Pending> m_pending;
};

QString firstName(AppContext& ctx, const QString& kind, const QString& fallback)
{
    const std::optional<QSqlRecord> row =
        ctx.DbNames.firstRecord(QStringLiteral("SELECT Name FROM ") + quoteId(kind) + QStringLiteral(" ORDER BY roworder LIMIT 1"));
    return row ? TextOf(row->value(0)) : fallback;
}

// The weather city the location's name names ("Atlanta", "Atlanta, GA", "Atlanta, Georgia, USA"):
// the one of that name in the state the name gives, by its name or its postal abbreviation as
// models write it; without a state, the one city of that name. None otherwise.
std::optional<std::pair<QString, QString>> cityOf(AppContext& ctx, const QString& location)
{
    // The weather table spells states out.
    static const QHash<QString, QString> states{
        {QStringLiteral("AL"), QStringLiteral("Alabama")},        {QStringLiteral("AK"), QStringLiteral("Alaska")},
        {QStringLiteral("AZ"), QStringLiteral("Arizona")},        {QStringLiteral("AR"), QStringLiteral("Arkansas")},
        {QStringLiteral("CA"), QStringLiteral("California")},     {QStringLiteral("CO"), QStringLiteral("Colorado")},
        {QStringLiteral("CT"), QStringLiteral("Connecticut")},    {QStringLiteral("DE"), QStringLiteral("Delaware")},
        {QStringLiteral("DC"), QStringLiteral("District of Columbia")}, {QStringLiteral("FL"), QStringLiteral("Florida")},
        {QStringLiteral("GA"), QStringLiteral("Georgia")},        {QStringLiteral("HI"), QStringLiteral("Hawaii")},
        {QStringLiteral("ID"), QStringLiteral("Idaho")},          {QStringLiteral("IL"), QStringLiteral("Illinois")},
        {QStringLiteral("IN"), QStringLiteral("Indiana")},        {QStringLiteral("IA"), QStringLiteral("Iowa")},
        {QStringLiteral("KS"), QStringLiteral("Kansas")},         {QStringLiteral("KY"), QStringLiteral("Kentucky")},
        {QStringLiteral("LA"), QStringLiteral("Louisiana")},      {QStringLiteral("ME"), QStringLiteral("Maine")},
        {QStringLiteral("MD"), QStringLiteral("Maryland")},       {QStringLiteral("MA"), QStringLiteral("Massachusetts")},
        {QStringLiteral("MI"), QStringLiteral("Michigan")},       {QStringLiteral("MN"), QStringLiteral("Minnesota")},
        {QStringLiteral("MS"), QStringLiteral("Mississippi")},    {QStringLiteral("MO"), QStringLiteral("Missouri")},
        {QStringLiteral("MT"), QStringLiteral("Montana")},        {QStringLiteral("NE"), QStringLiteral("Nebraska")},
        {QStringLiteral("NV"), QStringLiteral("Nevada")},         {QStringLiteral("NH"), QStringLiteral("New Hampshire")},
        {QStringLiteral("NJ"), QStringLiteral("New Jersey")},     {QStringLiteral("NM"), QStringLiteral("New Mexico")},
        {QStringLiteral("NY"), QStringLiteral("New York")},       {QStringLiteral("NC"), QStringLiteral("North Carolina")},
        {QStringLiteral("ND"), QStringLiteral("North Dakota")},   {QStringLiteral("OH"), QStringLiteral("Ohio")},
        {QStringLiteral("OK"), QStringLiteral("Oklahoma")},       {QStringLiteral("OR"), QStringLiteral("Oregon")},
        {QStringLiteral("PA"), QStringLiteral("Pennsylvania")},   {QStringLiteral("RI"), QStringLiteral("Rhode Island")},
        {QStringLiteral("SC"), QStringLiteral("South Carolina")}, {QStringLiteral("SD"), QStringLiteral("South Dakota")},
        {QStringLiteral("TN"), QStringLiteral("Tennessee")},      {QStringLiteral("TX"), QStringLiteral("Texas")},
        {QStringLiteral("UT"), QStringLiteral("Utah")},           {QStringLiteral("VT"), QStringLiteral("Vermont")},
        {QStringLiteral("VA"), QStringLiteral("Virginia")},       {QStringLiteral("WA"), QStringLiteral("Washington")},
        {QStringLiteral("WV"), QStringLiteral("West Virginia")},  {QStringLiteral("WI"), QStringLiteral("Wisconsin")},
        {QStringLiteral("WY"), QStringLiteral("Wyoming")}};
    const QStringList parts = location.split(QLatin1Char(','));
    const QString city = parts.value(0).trimmed();
    if (city.isEmpty())
        return std::nullopt;
    // A second part that names no state ("USA", a county) says nothing of the city.
    QString state = parts.value(1).trimmed();
    state = states.value(state.toUpper(), state);
    const bool stateGiven = std::any_of(states.cbegin(), states.cend(), [&](const QString& name) {
        return name.compare(state, Qt::CaseInsensitive) == 0;
    });
    const std::vector<QSqlRecord> rows = ctx.DbWeather.records(
        QStringLiteral("SELECT DISTINCT State, City FROM bindata WHERE City = ? COLLATE NOCASE ORDER BY State"), {city});
    for (const QSqlRecord& row : rows)
        if (!stateGiven ? rows.size() == 1 : TextOf(row.value(0)).compare(state, Qt::CaseInsensitive) == 0)
            return std::make_pair(TextOf(row.value(0)), TextOf(row.value(1)));
    return std::nullopt;
}

// The job's design conditions: the defaults' city and temperatures, the city the file names
// where the weather table holds it.
void writeDesign(AppContext& ctx, const std::optional<QSqlRecord>& defaults, const std::optional<std::pair<QString, QString>>& city)
{
    auto fromDefaults = [&](const char* column) { return defaults ? defaults->value(QString::fromLatin1(column)) : QVariant(); };
    QString state = TextOf(fromDefaults("BinState"));
    QString name = TextOf(fromDefaults("BinCity"));
    QVariant winter = fromDefaults("BinWinter");
    QVariant summer = fromDefaults("BinSummer");
    if (city) {
        state = city->first;
        name = city->second;
        if (const std::optional<QSqlRecord> row = ctx.DbWeather.firstRecord(
                QStringLiteral("SELECT winter, summer FROM bindata WHERE State = ? AND City = ? LIMIT 1"), {state, name})) {
            winter = row->value(0);
            summer = row->value(1);
        }
    }
    const QVariant indoorWinter = fromDefaults("idesignwin");
    const QVariant indoorSummer = fromDefaults("idesignsum");
    const QString humidity = TextOf(fromDefaults("humidity"));
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata WHERE job = ?"), {workingJob()});
    // Dated today, as the customer editor dates a new job.
    const QString today = ctx.now().date().toString(QStringLiteral("M/d/yyyy"));
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, BinState, BinCity, winteroutdoor, summeroutdoor, idesignwin, "
                                       "idesignsum, humidity, Date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {workingJob(), state, name, editors::StoredText(winter), editors::StoredText(summer), NumberOf(indoorWinter),
                         NumberOf(indoorSummer), humidity, today});
    ctx.Customer.outdoorWinter = NumberOf(winter);
    ctx.Customer.outdoorSummer = NumberOf(summer);
    ctx.Customer.indoorWinter = NumberOf(indoorWinter);
    ctx.Customer.indoorSummer = NumberOf(indoorSummer);
    ctx.Customer.humidityClass = humidity;
}

Columns constructionColumns(const Construction& c)
{
    return {{QStringLiteral("DDIndex"), 0}, {QStringLiteral("Type"), c.key}, {QStringLiteral("Construction"), c.path}};
}

// The room's internal loads: its people in the occupants' grid, its lighting and equipment as
// custom loads in watts; the other grids as a new room has them. The sensible and latent
// totals as the room editor sums them.
class RoomLoads {
public:
    explicit RoomLoads(AppContext& ctx)
    {
        editors::job::RoomEditor editor(ctx);
        editor.SetupInternal(m_blank);
        for (int grid = 0; grid < editors::job::RoomEditor::kGrids; ++grid)
            m_texts[static_cast<std::size_t>(grid)] = GridToText(m_blank.grids[static_cast<std::size_t>(grid)], false);
    }

    Columns of(const PlannedRoom& room) const
    {
        using editors::job::RoomEditor;
        const GbSpace& space = *room.source;
        const double people = space.peoplePerArea > 0 ? room.area / space.peoplePerArea : space.people;
        Grid occupants = m_blank.grids[kOccupants];
        for (int row = 1; row < occupants.rowCount() && people > 0; ++row) {
            // The grid keeps whole people, as the room editor takes them.
            if (occupants.cell(row, RoomEditor::Description) == QLatin1String("Moderately active office work")) {
                occupants.setCell(row, RoomEditor::Quantity, QString::number(std::round(people), 'f', 0));
                break;
            }
        }
        Grid custom = m_blank.grids[kCustom];
        // Whole watts, and their sensible gain as the room editor computes it from them.
        auto addWatts = [&](const QString& what, double watts) {
            watts = std::round(watts);
            if (watts <= 0)
                return;
            custom.rows.append({what, QStringLiteral("1"), QString::number(watts, 'f', 0),
                                QString::number(RoundHalfEven(watts * 3.412, 0), 'f', 0), QStringLiteral("0"), QStringLiteral("1")});
        };
        addWatts(QStringLiteral("Lighting from the model"), space.lightWatts * room.area);
        addWatts(QStringLiteral("Equipment from the model"), space.equipWatts * room.area);
        // Only these two grids hold quantities.
        double sensible = 0;
        double latent = 0;
        if (room.spaceType == RoomEditor::SpaceTypes()[0] || room.spaceType == RoomEditor::SpaceTypes()[2]) {
            for (const Grid* grid : {&custom, &occupants}) {
                for (int row = 1; row < grid->rowCount(); ++row) {
                    const double quantity = Val(grid->cell(row, RoomEditor::Quantity));
                    const double diversity = Val(grid->cell(row, RoomEditor::Diversity));
                    sensible += RoundHalfEven(quantity * Val(grid->cell(row, RoomEditor::Sensible)) * diversity, 0);
                    latent += RoundHalfEven(quantity * Val(grid->cell(row, RoomEditor::Latent)) * diversity, 0);
                }
            }
        }
        Columns columns;
        for (int grid = 0; grid < RoomEditor::kGrids; ++grid) {
            const QString text = grid == static_cast<int>(kOccupants) ? GridToText(occupants, false)
                                 : grid == static_cast<int>(kCustom)  ? GridToText(custom, false)
                                                                      : m_texts[static_cast<std::size_t>(grid)];
            columns.append({QStringLiteral("roomloads") + QString::number(grid), text});
        }
        columns.append({QStringLiteral("CoolLoadSens"), sensible});
        columns.append({QStringLiteral("CoolLoadLat"), latent});
        return columns;
    }

private:
    static constexpr std::size_t kCustom = 0;
    static constexpr std::size_t kOccupants = 5;
    editors::job::RoomEditor::Inputs m_blank;
    std::array<QString, editors::job::RoomEditor::kGrids> m_texts;
};

void build(AppContext& ctx, const Plan& p, ImportSummary& summary)
{
    ItemTree& tree = ctx.jobTree();
    // The fresh job's system, without its first room.
    QString system;
    for (const QString& key : tree.childKeys(rootKey()))
        if (tree.item(key).tag == QLatin1String("system"))
            system = key;
    if (system.isEmpty())
        throw RuntimeError(kErrInvalidUse, QStringLiteral("The new job has no system."), QStringLiteral("Ombrelta"));
    for (const QString& key : tree.childKeys(system)) {
        if (tree.item(key).tag == QLatin1String("room")) {
            ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = ? AND Node = ?"), {workingJob(), itemNumber(key)});
            tree.remove(key);
        }
    }
    const int internalGain = static_cast<int>(NumberOf(ctx.DbLoadData.scalar(
        QStringLiteral("SELECT internalgain FROM Nodes WHERE job = ? AND Node = ?"), {workingJob(), itemNumber(system)})));
    QString prefixes[8];
    for (int d = 0; d < 8; ++d)
        if (const auto row = setup::FindOption(ctx.DbSettings, QStringLiteral("frmSetup"), QStringLiteral("Wallnames"), QString::number(d)))
            prefixes[d] = TextOf(row->value1);
    // The job defaults: the design conditions, and what the opening editors give a new window,
    // door and skylight besides its size and construction.
    const std::optional<QSqlRecord> defaults = ctx.DbSettings.firstRecord(QStringLiteral("SELECT * FROM defaults ORDER BY rowid LIMIT 1"));
    const QVariant shadePath = defaults ? defaults->value(QStringLiteral("shadedd")) : QVariant();
    const QString shadeAmount = editors::NumberText(defaults ? NumberOf(defaults->value(QStringLiteral("shadeamt"))) : 0.0);
    editors::openings::DoorInfInputs doorUse;
    if (const QStringList uses = editors::openings::DoorUseTypes(ctx.DbCommTables); !uses.isEmpty())
        doorUse.useType = uses.front();
    const editors::openings::DoorFlows doorFlows = editors::openings::GetInfCFM(ctx.DbCommTables, doorUse);
    auto firstItem = [&](const QString& table) {
        return TextOf(ctx.DbCommTables.scalar(QStringLiteral("SELECT Item FROM ") + quoteId(table) + QStringLiteral(" ORDER BY Item LIMIT 1")));
    };
    const QString curbConstruction = firstItem(QStringLiteral("SkylightCurbValues"));
    const QString shaftConstruction = firstItem(QStringLiteral("SkylightShaftValues"));
    QHash<QString, Construction> cache;
    std::map<QString, QString> used;  // what took it -> the construction's levels
    auto chosen = [&](const Choice& c) {
        const Construction construction = constructionOf(ctx, c, cache);
        used[QString::fromLatin1(c.what)] = construction.path.isEmpty() ? QStringLiteral("none (the reference table lacks it)") : construction.path;
        return construction;
    };
    const QString wallName = firstName(ctx, QStringLiteral("wall"), QStringLiteral("Wall"));
    const QString windowName = firstName(ctx, QStringLiteral("window"), QStringLiteral("Window"));
    const QString doorName = firstName(ctx, QStringLiteral("door"), QStringLiteral("Door"));
    const QString ceilingName = firstName(ctx, QStringLiteral("ceiling"), QStringLiteral("Ceiling"));
    const QString skylightName = firstName(ctx, QStringLiteral("skylight"), QStringLiteral("Skylight"));
    const QString floorName = firstName(ctx, QStringLiteral("floor"), QStringLiteral("Floor"));

    const std::optional<std::pair<QString, QString>> city = cityOf(ctx, p.summary.locationName);
    writeDesign(ctx, defaults, city);
    summary.weatherCity = city ? city->second + QStringLiteral(", ") + city->first : QString();

    Writer writer(ctx);
    std::vector<QString> zones;
    for (const QString& name : p.zoneNames)
        zones.push_back(writer.add(system, QStringLiteral("zone"), name, QString(), {}));
    const RoomLoads loads(ctx);
    std::vector<QString> partitions;
    for (const PlannedRoom& room : p.rooms) {
        Columns columns{{QStringLiteral("Type"), room.spaceType},
                        {QStringLiteral("Width"), room.width},
                        {QStringLiteral("Length"), room.length},
                        {QStringLiteral("Height"), room.height},
                        {QStringLiteral("SesFloorArea"), room.width * room.length},
                        {QStringLiteral("timeofday"), QStringLiteral("0")},
                        {QStringLiteral("Direction"), 1},
                        {QStringLiteral("internalgain"), internalGain},
                        {QStringLiteral("Angle"), 0},
                        {QStringLiteral("slab"), 0},
                        {QStringLiteral("numpeople"), 0},
                        {QStringLiteral("rise"), 0},
                        {QStringLiteral("Run"), 0}};
        columns += loads.of(room);
        const QString roomKey = writer.add(room.zone >= 0 ? zones[static_cast<std::size_t>(room.zone)] : system,
                                           QStringLiteral("room"), room.name, QString(), columns);
        for (int index : room.surfaces) {
            const PlannedSurface& surface = p.surfaces[static_cast<std::size_t>(index)];
            const Shape& shape = surface.shape;
            const bool partition = surface.kind == ItemKind::PartitionWall || surface.kind == ItemKind::PartitionCeiling
                || surface.kind == ItemKind::PartitionFloor;
            double openings = 0;
            for (const PlannedOpening& opening : surface.openings)
                openings += opening.width * opening.height;
            QString key;
            switch (surface.kind) {
            case ItemKind::Wall:
            case ItemKind::BelowGradeWall:
            case ItemKind::PartitionWall: {
                Columns c = constructionColumns(chosen(surface.kind == ItemKind::BelowGradeWall ? kBelowGradeChoice : kWallChoice));
                c += Columns{{QStringLiteral("Length"), shape.width},
                             {QStringLiteral("Height"), shape.height},
                             {QStringLiteral("seswallarea"), shape.width * shape.height},
                             {QStringLiteral("netarea"), std::max(0.0, RoundTo(shape.width * shape.height - openings, 2))},
                             {QStringLiteral("Direction"), surface.direction},
                             {QStringLiteral("HTGuValue"), 0},
                             {QStringLiteral("CLGHTM"), 0},
                             {QStringLiteral("shade"), 0},
                             {QStringLiteral("partstd"), -999},
                             {QStringLiteral("partwtd"), -999},
                             {QStringLiteral("Color"), QStringLiteral("medium")}};
                key = writer.add(roomKey, QStringLiteral("wall"), wallName, prefixes[surface.direction], c);
                break;
            }
            case ItemKind::Roof:
            case ItemKind::PartitionCeiling: {
                Columns c = constructionColumns(chosen(surface.kind == ItemKind::Roof ? kRoofChoice : kCeilingChoice));
                c += Columns{{QStringLiteral("Length"), shape.width}, {QStringLiteral("Width"), shape.height},
                             {QStringLiteral("rise"), 0},         {QStringLiteral("Run"), 0},
                             {QStringLiteral("HTGuValue"), 0},    {QStringLiteral("CLGHTM"), 0},
                             {QStringLiteral("partstd"), -999},   {QStringLiteral("partwtd"), -999}};
                key = writer.add(roomKey, QStringLiteral("ceiling"), ceilingName, QString(), c);
                break;
            }
            default: {
                const Choice& choice = surface.kind == ItemKind::Slab            ? kSlabChoice
                                       : surface.kind == ItemKind::BasementFloor ? kBasementFloorChoice
                                       : surface.kind == ItemKind::PartitionFloor ? kFloorOverUnconditioned
                                                                                  : kOpenFloorChoice;
                const Construction construction = chosen(choice);
                // A slab's length is its exposed perimeter, as its construction takes it.
                const bool slab = construction.slab;
                const double length = slab ? surface.perimeter : shape.width;
                Columns c{{QStringLiteral("Type"), construction.key},
                          {QStringLiteral("Construction"), construction.path},
                          {QStringLiteral("Length"), length},
                          {QStringLiteral("Width"), length > 0 ? shape.area / length : 0.0},
                          {QStringLiteral("HTGuValue"), 0},
                          {QStringLiteral("CLGHTM"), 0},
                          {QStringLiteral("slab"), slab ? 1 : 0},
                          {QStringLiteral("floortype"), construction.floorType},
                          {QStringLiteral("partstd"), -999},
                          {QStringLiteral("partwtd"), -999}};
                key = writer.add(roomKey, QStringLiteral("floor"), floorName, QString(), c);
                break;
            }
            }
            if (partition)
                partitions.push_back(key);
            for (const PlannedOpening& opening : surface.openings) {
                const double w = opening.width;
                const double h = opening.height;
                if (opening.tag == QLatin1String("window")) {
                    Columns c = constructionColumns(chosen(kWindowChoice));
                    c += Columns{{QStringLiteral("shade"), shadeAmount}, {QStringLiteral("shadedd"), shadePath},
                                 {QStringLiteral("NFRCuvalue"), 0},    {QStringLiteral("SHGC"), 0},
                                 {QStringLiteral("Angle"), 1},         {QStringLiteral("Q15"), 0},
                                 {QStringLiteral("isNFRC"), 0},        {QStringLiteral("dooverhang"), 1},
                                 {QStringLiteral("overwidth"), 0},     {QStringLiteral("overheight"), 0},
                                 {QStringLiteral("Width"), w},         {QStringLiteral("Height"), h},
                                 {QStringLiteral("seswindowarea"), w * h}, {QStringLiteral("windconstruction"), QStringLiteral("medium")}};
                    writer.add(key, QStringLiteral("window"), windowName, QString(), c);
                } else if (opening.tag == QLatin1String("door")) {
                    Columns c = constructionColumns(chosen(kDoorChoice));
                    c += Columns{{QStringLiteral("Width"), w},
                                 {QStringLiteral("Height"), h},
                                 {QStringLiteral("DoorInfCfmClg"), doorFlows.cooling},
                                 {QStringLiteral("DoorInfCfmHtg"), doorFlows.heating},
                                 {QStringLiteral("DoorUseType"), doorUse.useType},
                                 {QStringLiteral("DoorTR"), doorUse.entrances},
                                 {QStringLiteral("DoorRF"), doorUse.relief},
                                 {QStringLiteral("DoorCycles"), doorUse.cycles}};
                    writer.add(key, QStringLiteral("door"), doorName, QString(), c);
                } else {
                    const Construction construction = chosen(kSkylightChoice);
                    Columns c{{QStringLiteral("Type"), construction.key}, {QStringLiteral("DDIndex"), 0},
                              {QStringLiteral("Construction"), construction.path},
                              {QStringLiteral("Width"), w},          {QStringLiteral("Height"), h},
                              {QStringLiteral("Angle"), 0},          {QStringLiteral("NFRCuvalue"), 0},
                              {QStringLiteral("SHGC"), 0},           {QStringLiteral("isNFRC"), 0},
                              {QStringLiteral("windconstruction"), QStringLiteral("medium")},
                              {QStringLiteral("skyknownsa"), 0},    {QStringLiteral("skyhaslight"), 0},
                              {QStringLiteral("skycurbconst"), curbConstruction},
                              {QStringLiteral("SkylightConst"), shaftConstruction},
                              {QStringLiteral("CurbHeight"), 4},    {QStringLiteral("Direction"), 0},
                              {QStringLiteral("HTGuValue"), 0},     {QStringLiteral("CLGHTM"), 0}};
                    writer.add(key, QStringLiteral("skylight"), skylightName, QString(), c);
                }
            }
        }
    }
    writer.flush();
    for (const auto& [what, path] : used)
        summary.assigned << what + QStringLiteral(": ") + path;
    sortSystemChildren(tree, system);
    tree.setExpanded(system, true);

    // Partitions take the differences the partition box gives a surface when it is checked:
    // the item's own design differences, for the designer to change.
    if (calc::elements::CalcState* state = calc::elements::InstalledCalcState(ctx)) {
        for (const QString& key : partitions) {
            const double std = calc::elements::GetCTD(ctx, *state, key);
            const double wtd = calc::elements::GetHTD(ctx, *state, key);
            updateNodeRow(ctx, key, {QStringLiteral("partstd"), QStringLiteral("partwtd")}, {std, wtd});
        }
    } else {
        for (const QString& key : partitions)
            updateNodeRow(ctx, key, {QStringLiteral("partstd"), QStringLiteral("partwtd")}, {0, 0});
    }
    // Every item is flagged for recalculation: the next calculation computes the job whole.
}

}  // namespace

QString ImportSummary::Text() const
{
    QStringList lines;
    lines << QStringLiteral("gbXML import of %1").arg(fileName) << QString();
    lines << QStringLiteral("What was imported and what was left out:");
    for (const QString& kind : kinds)
        lines << QStringLiteral("  ") + kind;
    lines << QString();
    lines << QStringLiteral("Floor area of the rooms: %1 ft²").arg(number(floorArea))
          + (buildingArea > 0 ? QStringLiteral("; the file's building area: %1 ft²").arg(number(buildingArea))
                              : QStringLiteral("; the file gives no building area"));
    lines << QString() << QStringLiteral("Gross wall and window areas per direction (ft²):");
    for (int d = 0; d < 8; ++d)
        if (wallArea[d] > 0 || windowArea[d] > 0)
            lines << QStringLiteral("  %1: walls %2, windows %3").arg(QString::fromLatin1(kDirections[d])).arg(number(wallArea[d])).arg(number(windowArea[d]));
    lines << QString() << QStringLiteral("The file's constructions:");
    if (constructions.isEmpty())
        lines << QStringLiteral("  none");
    for (const QString& c : constructions)
        lines << QStringLiteral("  ") + c;
    lines << QString() << QStringLiteral("The constructions the imported elements took (change them with Batch Change):");
    for (const QString& a : assigned)
        lines << QStringLiteral("  ") + a;
    lines << QString() << QStringLiteral("Location: %1").arg(locationName.isEmpty() ? QStringLiteral("not given") : locationName);
    if (!latitude.isEmpty() || !longitude.isEmpty())
        lines << QStringLiteral("  latitude %1, longitude %2").arg(latitude, longitude);
    lines << (weatherCity.isEmpty() ? QStringLiteral("  No weather city was taken from it: choose the city in the customer information.")
                                    : QStringLiteral("  The job takes the weather city %1.").arg(weatherCity));
    lines << QString() << QStringLiteral("Warnings:");
    if (warnings.isEmpty())
        lines << QStringLiteral("  none");
    for (const QString& w : warnings)
        lines << QStringLiteral("  ") + w;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

ImportOutcome ImportGbxml(AppContext& ctx, const QString& path, const std::function<void()>& beforeQuestion)
{
    ImportOutcome out;
    const QString name = QFileInfo(path).fileName();
    ReadResult read = ReadGbxml(path);
    if (!read.ok) {
        out.message = read.message;
        return out;
    }
    Plan p = plan(read.model);
    p.summary.fileName = name;
    if (p.rooms.empty()) {
        const long long line = read.model.spaces.empty() ? 1 : read.model.spaces.front().line;
        out.message = QStringLiteral("%1, line %2: the file holds no conditioned space that can be imported.").arg(name).arg(line);
        return out;
    }
    // No length the job would take may be beyond a building's, as in the editors (a slab's
    // exposed perimeter may go round a room of that size): told at the first line that gives one.
    long long beyondLine = 0;
    QString beyond;
    const auto check = [&](double feet, double most, long long line, const QString& what, const QString& how) {
        if (!(feet <= most) && (beyond.isEmpty() || line < beyondLine)) {
            beyondLine = line;
            beyond = what + QStringLiteral(" is ") + QString::number(feet, 'g', 6) + QStringLiteral(" ft ") + how;
        }
    };
    const double most = editors::kLargestSizeFeet;
    for (const PlannedRoom& room : p.rooms) {
        const QString what = QStringLiteral("the room of the space \"") + room.name + QLatin1Char('"');
        check(room.length, most, room.source->line, what, QStringLiteral("long"));
        check(room.width, most, room.source->line, what, QStringLiteral("wide"));
        check(room.height, most, room.source->line, what, QStringLiteral("high"));
    }
    for (const PlannedSurface& surface : p.surfaces) {
        const QString what = QStringLiteral("the surface \"") + surface.source->id + QLatin1Char('"');
        check(surface.shape.width, most, surface.source->line, what, QStringLiteral("wide"));
        check(surface.shape.height, most, surface.source->line, what, QStringLiteral("high"));
        check(surface.perimeter, 4 * most, surface.source->line, what, QStringLiteral("round its exposed edges"));
        for (const PlannedOpening& opening : surface.openings) {
            const QString of = QStringLiteral("the opening \"") + opening.source->id + QLatin1Char('"');
            check(opening.width, most, opening.source->line, of, QStringLiteral("wide"));
            check(opening.height, most, opening.source->line, of, QStringLiteral("high"));
        }
    }
    if (!beyond.isEmpty()) {
        out.message = QStringLiteral("%1, line %2: %3, larger than any building (lengths at most 10,000 ft).").arg(name).arg(beyondLine).arg(beyond);
        return out;
    }
    // The fresh job keeps its building root (item 0), its system (1) and the system's
    // infiltration, ventilation and duct items (2 to 4); its first room makes way, and the
    // model's items take the numbers from 5 up.
    const int free = kMaxNodeId - 4;
    if (p.items > free) {
        out.message = QStringLiteral("%1, line 1: the model makes %2 items; a new job has room for %3.").arg(name).arg(p.items).arg(free);
        return out;
    }
    if (beforeQuestion)
        beforeQuestion();
    try {
        // As Open gives the job in progress up: a changed job is offered to be saved.
        if (!shell::MayReplaceWorkingJob(ctx)) {
            out.cancelled = true;
            return out;
        }
        out.imported = StartNewJob(ctx, [&] { build(ctx, p, p.summary); });
        if (!out.imported)
            out.message = QStringLiteral("%1: a new job could not be started; the job is as it was.").arg(name);
    } catch (const RuntimeError& e) {
        out.message = QStringLiteral("%1: the import failed (%2); the job is as it was.").arg(name, e.description());
        return out;
    } catch (const AlreadyReported&) {
        out.message = QStringLiteral("%1: the import failed; the job is as it was.").arg(name);
        return out;
    }
    out.summary = p.summary;
    return out;
}

long long ReadGbxmlModel(const QString& path)
{
    const ReadResult read = ReadGbxml(path);
    return read.ok ? static_cast<long long>(read.model.surfaces.size()) : -1;
}

}  // namespace ombrelta::exchange
