#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace ombrelta::exchange {

// A point of a polygon, in feet once read (x east, y north, z up).
struct Point3 {
    double x = 0;
    double y = 0;
    double z = 0;
};
using Polygon = std::vector<Point3>;

// A RectangularGeometry as the file gives it, lengths in feet; angles in degrees (-1 when absent).
struct Rectangle {
    double width = 0;
    double height = 0;
    double azimuth = -1;
    double tilt = -1;
};

struct GbOpening {
    QString id;
    QString type;  // openingType
    QString name;
    QString constructionRef;  // windowTypeIdRef, else constructionIdRef
    Polygon polygon;
    std::optional<Rectangle> rect;
    long long line = 0;
};

struct GbSurface {
    QString id;
    QString type;  // surfaceType
    QString name;
    QString constructionRef;
    QStringList adjacent;  // spaceIdRef of each AdjacentSpaceId, in order
    QStringList adjacentTypes;  // the surfaceType each AdjacentSpaceId gives (empty where none), in order
    Polygon polygon;
    std::optional<Rectangle> rect;
    std::vector<GbOpening> openings;
    long long line = 0;
};

struct GbSpace {
    QString id;
    QString name;
    QString conditionType;  // as given; empty when absent
    QString zoneRef;
    double area = -1;    // ft², -1 when the file gives none
    double volume = -1;  // ft³, -1 when the file gives none
    double people = 0;   // persons
    double lightWatts = 0;  // W per ft²
    double equipWatts = 0;  // W per ft²
    double peoplePerArea = 0;  // ft² per person when given that way (0 when not)
    // The heat each person gives, as the file's PeopleHeatGain gives it (Btuh per person); none
    // of a kind the file does not give.
    std::optional<double> peopleTotal, peopleSensible, peopleLatent;
    std::vector<Polygon> shell;  // ShellGeometry's closed shell, for a space given only by it
    long long line = 0;
};

struct GbNamed {
    QString id;
    QString name;
    std::optional<double> uValue;  // Btuh/ft²·°F
    std::optional<double> slabF;   // a slab's heat loss per foot of exposed edge, Btuh/ft·°F
};

// The file as the import reads it: lengths in feet, areas in ft², volumes in ft³.
struct GbModel {
    // The units the root element names, as written (empty where it names none), and its line.
    QString lengthUnit;
    QString areaUnit;
    QString volumeUnit;
    long long unitsLine = 0;
    QString locationName;
    QString latitude;
    QString longitude;
    double azimuth = 0;  // CADModelAzimuth of the first campus, degrees
    int campuses = 0;
    int buildings = 0;
    double buildingArea = 0;  // the sum of the buildings' Area, ft²; 0 when none
    std::vector<GbSpace> spaces;
    std::vector<GbSurface> surfaces;
    std::vector<GbNamed> zones;
    std::vector<GbNamed> constructions;  // constructions and window types
};

// The reading's answer: the model, or a message naming the file and the line.
struct ReadResult {
    bool ok = false;
    QString message;
    GbModel model;
};

// Reads a gbXML file. A document type declaration, an entity reference, nesting deeper than a
// gbXML file needs, a number that is not a finite number where one is needed, a negative area
// or size: refused with the line. Everything is bounded by the file's own size.
ReadResult ReadGbxml(const QString& path);

}  // namespace ombrelta::exchange
