/*
 * Streams a synthetic gbXML building of any requested size to a device, so that an import can be
 * measured against a known geometry. WriteModelFile opens the file and hands it to a ModelWriter,
 * which goes through the document once, front to back: the spaces, then their surfaces, the zones
 * and the constructions. Nothing is kept in memory but the XML stream and two running counters,
 * which supply the ids. Since elements are nested by paired start and end calls, the order of the
 * calls is the structure of the document. StartAfresh goes with it as the interface that answers
 * the questions an import asks.
 */
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include "store/UserInterface.h"

// A generated gbXML model: spaces of 20 x 30 x 10 ft in rows of 50, about ten surfaces each (two
// wall pieces on each long side, the wall shared with the next space, two roof halves, two slab
// halves and an overhang), with three windows, a door and a skylight per space.
namespace ombrelta::bench {

constexpr int kSpacesPerRow = 50;
constexpr double kWidth = 20;   // ft, along a row
constexpr double kDepth = 30;   // ft, across it
constexpr double kHeight = 10;  // ft
// 40 ft from row to row: the 10 ft gap keeps the long sides of neighbouring rows apart, so both
// can be exterior walls and the overhang, 2 ft deep, touches no other row.
constexpr double kRowPitch = kDepth + 10;

// A corner in feet: x runs east along a row, y north across it, z up from the slab.
struct Point {
    double x, y, z;
};

// Writes a gbXML model of `spaces` spaces; the number of surfaces written.
class ModelWriter {
public:
    // The device is not owned: it must be open for writing and outlive the writer.
    explicit ModelWriter(QIODevice* file) : m_xml(file) { m_xml.setAutoFormatting(true); }

    // Meant for one call per object, since the counters are not reset. The result counts surfaces,
    // not openings: ten per space and one more for the west end of each row, so 1 space gives 11,
    // 50 give 501 and 51 give 512.
    int write(int spaces)
    {
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("gbXML"));
        m_xml.writeDefaultNamespace(QStringLiteral("http://www.gbxml.org/schema"));
        m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("6.01"));
        // The units declared here let the ft constants go out unconverted.
        m_xml.writeAttribute(QStringLiteral("lengthUnit"), QStringLiteral("Feet"));
        m_xml.writeAttribute(QStringLiteral("areaUnit"), QStringLiteral("SquareFeet"));
        m_xml.writeAttribute(QStringLiteral("volumeUnit"), QStringLiteral("CubicFeet"));
        m_xml.writeAttribute(QStringLiteral("temperatureUnit"), QStringLiteral("F"));
        m_xml.writeAttribute(QStringLiteral("useSIUnitsForResults"), QStringLiteral("false"));
        m_xml.writeStartElement(QStringLiteral("Campus"));
        m_xml.writeAttribute(QStringLiteral("id"), QStringLiteral("campus"));
        m_xml.writeStartElement(QStringLiteral("Location"));
        m_xml.writeTextElement(QStringLiteral("Name"), QStringLiteral("Atlanta, GA"));
        m_xml.writeTextElement(QStringLiteral("Latitude"), QStringLiteral("33.64"));
        m_xml.writeTextElement(QStringLiteral("Longitude"), QStringLiteral("-84.43"));
        m_xml.writeEndElement();
        m_xml.writeStartElement(QStringLiteral("Building"));
        m_xml.writeAttribute(QStringLiteral("id"), QStringLiteral("building"));
        m_xml.writeAttribute(QStringLiteral("buildingType"), QStringLiteral("Office"));
        m_xml.writeTextElement(QStringLiteral("Area"), QString::number(spaces * kWidth * kDepth));
        for (int s = 0; s < spaces; ++s)
            writeSpace(s);
        m_xml.writeEndElement();
        // A second pass, because the surfaces are children of Campus while the spaces stand inside
        // Building, which has just been closed.
        for (int s = 0; s < spaces; ++s)
            writeSurfaces(s, spaces);
        m_xml.writeEndElement();
        // One zone for every ten spaces begun: 25 spaces give zone-0 to zone-2. The ten must match
        // the division in writeSpace, or spaces would refer to zones that are not written.
        for (int z = 0; z * 10 < spaces; ++z) {
            m_xml.writeStartElement(QStringLiteral("Zone"));
            m_xml.writeAttribute(QStringLiteral("id"), QStringLiteral("zone-%1").arg(z));
            m_xml.writeTextElement(QStringLiteral("Name"), QStringLiteral("Zone %1").arg(z + 1));
            m_xml.writeEndElement();
        }
        // The ids are those that writeSurfaces and opening refer to; a new one used there needs an
        // entry here.
        const std::array<std::pair<const char*, const char*>, 5> constructions = {
            {{"c-wall", "0.064"}, {"c-roof", "0.032"}, {"c-slab", "0.10"}, {"c-window", "0.45"}, {"c-door", "0.37"}}};
        for (const auto& [id, u] : constructions) {
            m_xml.writeStartElement(QStringLiteral("Construction"));
            m_xml.writeAttribute(QStringLiteral("id"), QString::fromLatin1(id));
            m_xml.writeStartElement(QStringLiteral("U-value"));
            m_xml.writeAttribute(QStringLiteral("unit"), QStringLiteral("BtuPerHourSquareFtF"));
            m_xml.writeCharacters(QString::fromLatin1(u));
            m_xml.writeEndElement();
            // Skips the two characters of the "c-" prefix: "c-wall" is named "wall".
            m_xml.writeTextElement(QStringLiteral("Name"), QString::fromLatin1(id + 2));
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
        return m_surfaces;
    }

private:
    static QString spaceId(int s) { return QStringLiteral("sp-%1").arg(s); }
    // Integer remainder and quotient place the space in the grid: space 51 is the second of the
    // second row, at x = 20, y = 40.
    static double x0(int s) { return (s % kSpacesPerRow) * kWidth; }
    static double y0(int s) { return (s / kSpacesPerRow) * kRowPitch; }

    void writeSpace(int s)
    {
        m_xml.writeStartElement(QStringLiteral("Space"));
        m_xml.writeAttribute(QStringLiteral("id"), spaceId(s));
        m_xml.writeAttribute(QStringLiteral("conditionType"), QStringLiteral("HeatedAndCooled"));
        m_xml.writeAttribute(QStringLiteral("zoneIdRef"), QStringLiteral("zone-%1").arg(s / 10));
        m_xml.writeTextElement(QStringLiteral("Name"), QStringLiteral("Office %1").arg(s + 1));
        m_xml.writeTextElement(QStringLiteral("Area"), QString::number(kWidth * kDepth));
        m_xml.writeTextElement(QStringLiteral("Volume"), QString::number(kWidth * kDepth * kHeight));
        // The people are a head count, while lights and equipment are per square foot: over 600 sq
        // ft they come to 600 W and 900 W.
        valueElement(QStringLiteral("PeopleNumber"), QStringLiteral("NumberOfPeople"), 3);
        valueElement(QStringLiteral("LightPowerPerArea"), QStringLiteral("WattPerSquareFoot"), 1.0);
        valueElement(QStringLiteral("EquipPowerPerArea"), QStringLiteral("WattPerSquareFoot"), 1.5);
        m_xml.writeEndElement();
    }

    void valueElement(const QString& name, const QString& unit, double value)
    {
        m_xml.writeStartElement(name);
        m_xml.writeAttribute(QStringLiteral("unit"), unit);
        m_xml.writeCharacters(QString::number(value));
        m_xml.writeEndElement();
    }

    // Each polygon runs counter-clockwise as seen from outside, so its normal points out of the
    // space, and its first edge is horizontal, which geometry() relies on for the width. Openings
    // follow the direction of their surface.
    void writeSurfaces(int s, int spaces)
    {
        const double x = x0(s), y = y0(s), h = kHeight;
        const int inRow = s % kSpacesPerRow;
        // The last space of all also ends its row, even a part-filled one: with 60 spaces these
        // are 49 and 59.
        const bool lastInRow = inRow == kSpacesPerRow - 1 || s == spaces - 1;
        const double half = kWidth / 2;
        // The south side in two pieces, each with a window; the north side with a window and a door.
        for (int piece = 0; piece < 2; ++piece) {
            const double a = x + piece * half, b = a + half;
            openSurface(QStringLiteral("ExteriorWall"), QStringLiteral("c-wall"), {spaceId(s)}, 180,
                        {{a, y, 0}, {b, y, 0}, {b, y, h}, {a, y, h}});
            // Written before the end call below, so that the opening is nested in its wall: 4 x 4
            // ft, centred in the 10 ft piece.
            opening(QStringLiteral("FixedWindow"), {{a + 3, y, 3}, {a + 7, y, 3}, {a + 7, y, 7}, {a + 3, y, 7}});
            m_xml.writeEndElement();
            openSurface(QStringLiteral("ExteriorWall"), QStringLiteral("c-wall"), {spaceId(s)}, 0,
                        {{b, y + kDepth, 0}, {a, y + kDepth, 0}, {a, y + kDepth, h}, {b, y + kDepth, h}});
            if (piece == 0)
                opening(QStringLiteral("OperableWindow"),
                        {{a + 7, y + kDepth, 3}, {a + 3, y + kDepth, 3}, {a + 3, y + kDepth, 7}, {a + 7, y + kDepth, 7}});
            else
                opening(QStringLiteral("NonSlidingDoor"),
                        {{a + 6, y + kDepth, 0}, {a + 3, y + kDepth, 0}, {a + 3, y + kDepth, 7}, {a + 6, y + kDepth, 7}});
            m_xml.writeEndElement();
        }
        // The east side: shared with the next space, or the row's end.
        const double e = x + kWidth;
        if (lastInRow) {
            openSurface(QStringLiteral("ExteriorWall"), QStringLiteral("c-wall"), {spaceId(s)}, 90,
                        {{e, y, 0}, {e, y + kDepth, 0}, {e, y + kDepth, h}, {e, y, h}});
        } else {
            // The shared wall is written once, by the space to its west, and names both
            // neighbours. That is why only the first space of a row writes a west wall.
            openSurface(QStringLiteral("InteriorWall"), QStringLiteral("c-wall"), {spaceId(s), spaceId(s + 1)}, 90,
                        {{e, y, 0}, {e, y + kDepth, 0}, {e, y + kDepth, h}, {e, y, h}});
        }
        m_xml.writeEndElement();
        if (inRow == 0) {
            openSurface(QStringLiteral("ExteriorWall"), QStringLiteral("c-wall"), {spaceId(s)}, 270,
                        {{x, y + kDepth, 0}, {x, y, 0}, {x, y, h}, {x, y + kDepth, h}});
            m_xml.writeEndElement();
        }
        // Roof and slab in two halves across the depth; a skylight in the first roof half.
        for (int piece = 0; piece < 2; ++piece) {
            // The product is a double before it is halved, so the pieces run from 0 to 15 and from
            // 15 to 30 ft.
            const double c = y + piece * kDepth / 2, d = c + kDepth / 2;
            openSurface(QStringLiteral("Roof"), QStringLiteral("c-roof"), {spaceId(s)}, 0,
                        {{x, c, h}, {e, c, h}, {e, d, h}, {x, d, h}});
            if (piece == 0)
                opening(QStringLiteral("FixedSkylight"), {{x + 8, c + 5, h}, {x + 12, c + 5, h}, {x + 12, c + 9, h}, {x + 8, c + 9, h}});
            m_xml.writeEndElement();
            // The corners run the opposite way to the roof's, so that the slab faces down.
            openSurface(QStringLiteral("SlabOnGrade"), QStringLiteral("c-slab"), {spaceId(s)}, 0,
                        {{x, d, 0}, {e, d, 0}, {e, c, 0}, {x, c, 0}});
            m_xml.writeEndElement();
        }
        // An overhang over the south windows: belongs to no space.
        openSurface(QStringLiteral("Shade"), QString(), {}, 180,
                    {{x, y - 2, 8}, {e, y - 2, 8}, {e, y, 8}, {x, y, 8}});
        m_xml.writeEndElement();
    }

    // Starts a surface element (the caller ends it after its openings).
    void openSurface(const QString& type, const QString& construction, const QStringList& spaces, double azimuth,
                     const std::vector<Point>& polygon)
    {
        // Raised before use: ids start at 1, and the counter is also the total that write()
        // returns.
        ++m_surfaces;
        m_xml.writeStartElement(QStringLiteral("Surface"));
        m_xml.writeAttribute(QStringLiteral("id"), QStringLiteral("su-%1").arg(m_surfaces));
        m_xml.writeAttribute(QStringLiteral("surfaceType"), type);
        // The overhang passes an empty name and no spaces, so it gets neither this reference nor
        // an AdjacentSpaceId.
        if (!construction.isEmpty())
            m_xml.writeAttribute(QStringLiteral("constructionIdRef"), construction);
        m_xml.writeTextElement(QStringLiteral("Name"), QStringLiteral("%1 %2").arg(type).arg(m_surfaces));
        for (const QString& space : spaces) {
            // An empty element closes itself; it still takes the attribute that follows and needs
            // no end call.
            m_xml.writeEmptyElement(QStringLiteral("AdjacentSpaceId"));
            m_xml.writeAttribute(QStringLiteral("spaceIdRef"), space);
        }
        geometry(polygon, azimuth);
    }

    // Call it only between openSurface and the end of that surface.
    void opening(const QString& type, const std::vector<Point>& polygon)
    {
        ++m_openings;
        m_xml.writeStartElement(QStringLiteral("Opening"));
        m_xml.writeAttribute(QStringLiteral("id"), QStringLiteral("op-%1").arg(m_openings));
        m_xml.writeAttribute(QStringLiteral("openingType"), type);
        // The type's ending decides: NonSlidingDoor gets c-door, while both window types and the
        // skylight get c-window.
        m_xml.writeAttribute(QStringLiteral("constructionIdRef"),
                             type.endsWith(QLatin1String("Door")) ? QStringLiteral("c-door") : QStringLiteral("c-window"));
        // A negative azimuth means none is written.
        geometry(polygon, -1);
        m_xml.writeEndElement();
    }

    // Both geometries, as most exports write them: the rectangle's width along the first edge
    // and its height along the second.
    void geometry(const std::vector<Point>& polygon, double azimuth)
    {
        const auto length = [](const Point& a, const Point& b) {
            return std::hypot(b.x - a.x, std::hypot(b.y - a.y, b.z - a.z));
        };
        m_xml.writeStartElement(QStringLiteral("RectangularGeometry"));
        // Zero is a real direction, north, so it must pass the test.
        if (azimuth >= 0)
            m_xml.writeTextElement(QStringLiteral("Azimuth"), QString::number(azimuth));
        cartesianPoint(polygon.front());
        // Needs at least three corners. A roof half gives width 20 and height 15.
        m_xml.writeTextElement(QStringLiteral("Width"), QString::number(length(polygon[0], polygon[1])));
        m_xml.writeTextElement(QStringLiteral("Height"), QString::number(length(polygon[1], polygon[2])));
        m_xml.writeEndElement();
        m_xml.writeStartElement(QStringLiteral("PlanarGeometry"));
        m_xml.writeStartElement(QStringLiteral("PolyLoop"));
        // The first corner is not repeated at the end.
        for (const Point& p : polygon)
            cartesianPoint(p);
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    void cartesianPoint(const Point& p)
    {
        m_xml.writeStartElement(QStringLiteral("CartesianPoint"));
        // The three coordinates carry no names, so their order alone tells x, y and z apart.
        for (double c : {p.x, p.y, p.z})
            m_xml.writeTextElement(QStringLiteral("Coordinate"), QString::number(c));
        m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
    int m_surfaces = 0;
    // Only numbers the opening ids, apart from the surface count.
    int m_openings = 0;
};

// Answers the import's questions as a designer starting afresh: yes to clearing the job, no to
// saving it.
class StartAfresh : public store::SilentUserInterface {
public:
    store::MsgAnswer message(const QString& text, store::MsgIcon icon, store::MsgButtons buttons,
                             const QString& title) override
    {
        // The question is recognised by its buttons alone, not its text: whatever offers Yes, No
        // and Cancel is answered No, and the rest goes to the silent interface.
        if (buttons == store::MsgButtons::YesNoCancel)
            return store::MsgAnswer::No;
        return SilentUserInterface::message(text, icon, buttons, title);
    }
};

// Writes a model of `spaces` spaces to the file at `path`: the number of surfaces written, or
// -1 when the file cannot be written.
inline int WriteModelFile(const QString& path, int spaces)
{
    // Opening for writing empties an existing file. The file is declared ahead of the temporary
    // writer, so it outlives it and is closed on return.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    return ModelWriter(&file).write(spaces);
}

}  // namespace ombrelta::bench
