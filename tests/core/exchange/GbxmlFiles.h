#pragma once

#include <array>
#include <utility>
#include <vector>

#include <QFile>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QTemporaryDir>

namespace ombrelta::testing {

// Small gbXML files written by hand, piece by piece: a point list in feet becomes a polygon in
// the file's length unit (`scale` units per foot).
using Pts = std::vector<std::array<double, 3>>;

inline QString loop(const Pts& points, double scale = 1)
{
    QString xml = QStringLiteral("<PlanarGeometry><PolyLoop>");
    for (const auto& p : points)
        xml += QStringLiteral("<CartesianPoint><Coordinate>%1</Coordinate><Coordinate>%2</Coordinate><Coordinate>%3</Coordinate></CartesianPoint>")
                   .arg(p[0] * scale, 0, 'g', 15)
                   .arg(p[1] * scale, 0, 'g', 15)
                   .arg(p[2] * scale, 0, 'g', 15);
    return xml + QStringLiteral("</PolyLoop></PlanarGeometry>\n");
}

inline QString opening(const QString& id, const QString& type, const Pts& points, double scale = 1)
{
    return QStringLiteral("<Opening id=\"%1\" openingType=\"%2\" windowTypeIdRef=\"wt1\">").arg(id, type) + loop(points, scale)
        + QStringLiteral("</Opening>\n");
}

inline QString surface(const QString& id, const QString& type, const QStringList& spaces, const QString& geometry,
                       const QString& openings = QString(), const QString& construction = QStringLiteral("c1"))
{
    QString xml = QStringLiteral("<Surface id=\"%1\" surfaceType=\"%2\" constructionIdRef=\"%3\">\n").arg(id, type, construction);
    for (const QString& space : spaces)
        xml += QStringLiteral("<AdjacentSpaceId spaceIdRef=\"%1\"/>\n").arg(space);
    return xml + geometry + openings + QStringLiteral("</Surface>\n");
}

// The walls, roof and slab of a box from (x0, y0, z) to (x1, y1, z + h), outward normals.
struct Box {
    double x0 = 0, y0 = 0, x1 = 20, y1 = 30, h = 9;
    double z = 0;  // its floor's level
};

inline Pts southWall(const Box& b) { return {{b.x0, b.y0, b.z}, {b.x1, b.y0, b.z}, {b.x1, b.y0, b.z + b.h}, {b.x0, b.y0, b.z + b.h}}; }
inline Pts eastWall(const Box& b) { return {{b.x1, b.y0, b.z}, {b.x1, b.y1, b.z}, {b.x1, b.y1, b.z + b.h}, {b.x1, b.y0, b.z + b.h}}; }
inline Pts northWall(const Box& b) { return {{b.x1, b.y1, b.z}, {b.x0, b.y1, b.z}, {b.x0, b.y1, b.z + b.h}, {b.x1, b.y1, b.z + b.h}}; }
inline Pts westWall(const Box& b) { return {{b.x0, b.y1, b.z}, {b.x0, b.y0, b.z}, {b.x0, b.y0, b.z + b.h}, {b.x0, b.y1, b.z + b.h}}; }
inline Pts roofOf(const Box& b)
{
    return {{b.x0, b.y0, b.z + b.h}, {b.x1, b.y0, b.z + b.h}, {b.x1, b.y1, b.z + b.h}, {b.x0, b.y1, b.z + b.h}};
}
inline Pts slabOf(const Box& b, double inset = 0)
{
    return {{b.x0 + inset, b.y0 + inset, b.z}, {b.x0 + inset, b.y1 - inset, b.z}, {b.x1 - inset, b.y1 - inset, b.z}, {b.x1 - inset, b.y0 + inset, b.z}};
}

// The closed shell of the box, its six faces facing out, for a space's ShellGeometry.
inline QString shellOf(const Box& b)
{
    QString xml = QStringLiteral("<ShellGeometry id=\"sh\"><ClosedShell>");
    for (const Pts& face : {southWall(b), eastWall(b), northWall(b), westWall(b), roofOf(b), slabOf(b)})
        xml += loop(face).remove(QStringLiteral("<PlanarGeometry>")).remove(QStringLiteral("</PlanarGeometry>"));
    return xml + QStringLiteral("</ClosedShell></ShellGeometry>");
}

// The four walls of the box, of one type and construction, for the space; their ids the
// prefix, a dash and the side ("b-s").
inline QString wallsOf(const Box& b, const char* type, const QString& space, const char* construction, const char* prefix)
{
    QString xml;
    const std::pair<const char*, Pts> sides[] = {{"s", southWall(b)}, {"e", eastWall(b)}, {"n", northWall(b)}, {"w", westWall(b)}};
    for (const auto& [side, points] : sides)
        xml += surface(QStringLiteral("%1-%2").arg(QString::fromLatin1(prefix), QString::fromLatin1(side)), QString::fromLatin1(type), {space},
                       loop(points), QString(), QString::fromLatin1(construction));
    return xml;
}

inline QString space(const QString& id, const QString& name, const QString& extra, const QString& attributes = QString())
{
    return QStringLiteral("<Space id=\"%1\"%2>%3%4</Space>\n")
        .arg(id, attributes, name.isEmpty() ? QString() : QStringLiteral("<Name>%1</Name>").arg(name), extra);
}

inline QString gbxml(const QString& units, const QString& location, const QString& spaces, const QString& surfaces,
                     const QString& tail = QString(), const QString& buildingArea = QStringLiteral("600"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gbXML xmlns=\"http://www.gbxml.org/schema\" version=\"6.01\" %1>\n"
                          "<Campus id=\"campus\"><Location>%2</Location>\n<Building id=\"b1\" buildingType=\"Office\"><Area>%6</Area>\n%3</Building>\n%4</Campus>\n"
                          "<Construction id=\"c1\"><U-value unit=\"BtuPerHourSquareFtF\">0.08</U-value><Name>Model wall</Name></Construction>\n"
                          "<WindowType id=\"wt1\"><U-value unit=\"WPerSquareMeterK\">2.839</U-value><Name>Model glazing</Name></WindowType>\n%5</gbXML>\n")
        .arg(units, location, spaces, surfaces, tail, buildingArea);
}

// The shoebox: one room 20 ft (east-west) by 30 ft by 9 ft with a window of 6 x 4 ft in the
// south wall, one of 5 x 4 ft in the east wall, a door of 3 x 7 ft in the north wall, a roof
// with a skylight of 4 x 4 ft and a slab. `scale` units per foot; areas and volumes as given.
struct ShoeboxOptions {
    double scale = 1;
    QString units = QStringLiteral("lengthUnit=\"Feet\" areaUnit=\"SquareFeet\" volumeUnit=\"CubicFeet\"");
    QString area = QStringLiteral("600");
    QString volume = QStringLiteral("5400");
    QString location = QStringLiteral("<Name>Atlanta, GA</Name><Latitude>33.64</Latitude><Longitude>-84.43</Longitude>");
    bool twice = false;  // every wall listed a second time, as some exports do
    bool openingsTwice = false;  // every opening listed a second time in its surface
    double slabInset = 0;
};

inline QString shoebox(const ShoeboxOptions& o = {})
{
    const Box b;
    const double s = o.scale;
    const QStringList room{QStringLiteral("sp1")};
    QString surfaces;
    const auto twice = [&o](const QString& opening) { return o.openingsTwice ? opening + opening : opening; };
    const QString south = surface(QStringLiteral("w-s"), QStringLiteral("ExteriorWall"), room, loop(southWall(b), s),
                                  twice(opening(QStringLiteral("o1"), QStringLiteral("FixedWindow"), {{2, 0, 3}, {8, 0, 3}, {8, 0, 7}, {2, 0, 7}}, s)));
    const QString east = surface(QStringLiteral("w-e"), QStringLiteral("ExteriorWall"), room, loop(eastWall(b), s),
                                 twice(opening(QStringLiteral("o2"), QStringLiteral("OperableWindow"), {{20, 5, 3}, {20, 10, 3}, {20, 10, 7}, {20, 5, 7}}, s)));
    const QString north = surface(QStringLiteral("w-n"), QStringLiteral("ExteriorWall"), room, loop(northWall(b), s),
                                  twice(opening(QStringLiteral("o3"), QStringLiteral("NonSlidingDoor"), {{10, 30, 0}, {7, 30, 0}, {7, 30, 7}, {10, 30, 7}}, s)));
    const QString west = surface(QStringLiteral("w-w"), QStringLiteral("ExteriorWall"), room, loop(westWall(b), s));
    surfaces += south + east + north + west;
    if (o.twice)
        surfaces += south + east + north + west;
    surfaces += surface(QStringLiteral("roof"), QStringLiteral("Roof"), room, loop(roofOf(b), s),
                        twice(opening(QStringLiteral("o4"), QStringLiteral("FixedSkylight"), {{8, 13, 9}, {12, 13, 9}, {12, 17, 9}, {8, 17, 9}}, s)));
    surfaces += surface(QStringLiteral("slab"), QStringLiteral("SlabOnGrade"), room, loop(slabOf(b, o.slabInset), s));
    const QString sp = space(QStringLiteral("sp1"), QStringLiteral("Office"),
                             QStringLiteral("<Area>%1</Area><Volume>%2</Volume><PeopleNumber unit=\"NumberOfPeople\">4</PeopleNumber>"
                                            "<LightPowerPerArea unit=\"WattPerSquareFoot\">1</LightPowerPerArea>"
                                            "<EquipPowerPerArea unit=\"WattPerSquareFoot\">0.5</EquipPowerPerArea>")
                                 .arg(o.area, o.volume),
                             QStringLiteral(" conditionType=\"HeatedAndCooled\""));
    return gbxml(o.units, o.location, sp, surfaces, QString(), o.area);
}

// Writes the text into a file of the folder, as UTF-8 or as UTF-16 with its byte-order mark
// and CR LF line ends.
inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QString& text, bool utf16 = false)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    if (utf16) {
        QString crlf = text;
        crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        crlf.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray bytes = encoder.encode(crlf);
        file.write(bytes);
    } else {
        file.write(text.toUtf8());
    }
    return path;
}

}  // namespace ombrelta::testing
