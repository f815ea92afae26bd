#include "exchange/GbxmlModel.h"

#include <cmath>

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "editors/EditorFrame.h"

namespace ombrelta::exchange {

namespace {

// A gbXML file nests about ten levels deep; anything far deeper is no model.
constexpr int kMaxDepth = 64;

// No map grid puts a point this far from its origin (UTM northings reach 3.3e7 ft), and the
// geometry's sums over such coordinates keep their hundredths of a foot: a coordinate beyond it
// is no building's (ft).
constexpr double kFarthestCoordinateFeet = 1e8;

// The elements the reading acts on; every other one is walked over.
enum class El {
    Other,
    Root,
    Campus,
    Location,
    Building,
    Space,
    Surface,
    Opening,
    Zone,
    Construction,
    WindowType,
    AdjacentSpaceId,
    RectangularGeometry,
    PlanarGeometry,
    ShellGeometry,
    PolyLoop,
    CartesianPoint,
    Coordinate,
    Name,
    Area,
    Volume,
    PeopleNumber,
    PeopleHeatGain,
    LightPowerPerArea,
    EquipPowerPerArea,
    Latitude,
    Longitude,
    CADModelAzimuth,
    Width,
    Height,
    Azimuth,
    Tilt,
    UValue,
    SlabLoss,
};

El elementOf(QStringView name)
{
    struct Entry {
        const char16_t* name;
        El el;
    };
    static const Entry entries[] = {
        {u"gbXML", El::Root},
        {u"Campus", El::Campus},
        {u"Location", El::Location},
        {u"Building", El::Building},
        {u"Space", El::Space},
        {u"Surface", El::Surface},
        {u"Opening", El::Opening},
        {u"Zone", El::Zone},
        {u"Construction", El::Construction},
        {u"WindowType", El::WindowType},
        {u"AdjacentSpaceId", El::AdjacentSpaceId},
        {u"RectangularGeometry", El::RectangularGeometry},
        {u"PlanarGeometry", El::PlanarGeometry},
        {u"ShellGeometry", El::ShellGeometry},
        {u"PolyLoop", El::PolyLoop},
        {u"CartesianPoint", El::CartesianPoint},
        {u"Coordinate", El::Coordinate},
        {u"Name", El::Name},
        {u"Area", El::Area},
        {u"Volume", El::Volume},
        {u"PeopleNumber", El::PeopleNumber},
        {u"PeopleHeatGain", El::PeopleHeatGain},
        {u"LightPowerPerArea", El::LightPowerPerArea},
        {u"EquipPowerPerArea", El::EquipPowerPerArea},
        {u"Latitude", El::Latitude},
        {u"Longitude", El::Longitude},
        {u"CADModelAzimuth", El::CADModelAzimuth},
        {u"Width", El::Width},
        {u"Height", El::Height},
        {u"Azimuth", El::Azimuth},
        {u"Tilt", El::Tilt},
        {u"U-value", El::UValue},
        {u"FloorSlabHeatLossCoefficient", El::SlabLoss},
    };
    for (const Entry& e : entries) {
        if (name == QStringView(e.name))
            return e.el;
    }
    return El::Other;
}

// Feet per unit of length; none for a unit the import does not know.
std::optional<double> feetPer(const QString& unit)
{
    if (unit.isEmpty() || unit == QLatin1String("Feet"))
        return 1.0;
    if (unit == QLatin1String("Inches"))
        return 1.0 / 12.0;
    if (unit == QLatin1String("Meters"))
        return 1.0 / 0.3048;
    if (unit == QLatin1String("Centimeters"))
        return 1.0 / 30.48;
    if (unit == QLatin1String("Millimeters"))
        return 1.0 / 304.8;
    return std::nullopt;
}

struct Failure {
    QString what;
    long long line;
};

class Reader {
public:
    Reader(QIODevice* device, GbModel& model) : m_xml(device), m_model(model) {}

    void run();

private:
    [[noreturn]] void fail(const QString& what) const { throw Failure{what, m_xml.lineNumber()}; }
    [[noreturn]] void failXml() const;
    QString text();
    double number(const char* what);
    double nonNegative(const char* what);
    double size(const char* what, double feetPer, int dimensions);
    El parent(int up = 1) const { return m_stack.size() > static_cast<std::size_t>(up) ? m_stack[m_stack.size() - 1 - up] : El::Other; }
    bool inside(El el) const;
    void units();
    void peopleHeatGain();
    void start(El el);
    void end(El el);
    Rectangle& rect();

    QXmlStreamReader m_xml;
    GbModel& m_model;
    std::vector<El> m_stack;
    double m_length = 1;  // feet per length unit
    double m_area = 1;    // ft² per area unit
    double m_volume = 1;  // ft³ per volume unit
    GbSpace* m_space = nullptr;
    GbSurface* m_surface = nullptr;
    GbOpening* m_opening = nullptr;
    GbNamed* m_named = nullptr;
    bool m_inLocation = false;
    Polygon m_loop;
    std::vector<double> m_coordinates;
};

void Reader::failXml() const
{
    // A file cut off, as by a copy that stopped, reads as an element without its end.
    if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        fail(QStringLiteral("the file ends early, before its elements are closed: it is incomplete"));
    // The parser's own text ends in a period ("Start tag expected."), which the message's own
    // period follows.
    QString what = m_xml.errorString().trimmed();
    while (what.endsWith(QLatin1Char('.')))
        what.chop(1);
    fail(QStringLiteral("this is not well-formed XML: %1").arg(what));
}

QString Reader::text()
{
    const QString value = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
    // A file that ends inside the element gives what was read so far, which is not its value.
    if (m_xml.hasError())
        failXml();
    // readElementText consumed the end element.
    m_stack.pop_back();
    return value;
}

double Reader::number(const char* what)
{
    const QString value = text().trimmed();
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        fail(QStringLiteral("%1 \"%2\" is not a number").arg(QString::fromLatin1(what), value.left(40)));
    if (!std::isfinite(v))
        fail(QStringLiteral("%1 \"%2\" is not a finite number").arg(QString::fromLatin1(what), value.left(40)));
    return v;
}

double Reader::nonNegative(const char* what)
{
    const double v = number(what);
    if (v < 0)
        fail(QStringLiteral("%1 is negative (%2)").arg(QString::fromLatin1(what)).arg(v));
    return v;
}

// A length (1 dimension), area (2) or volume (3) in the file's unit, `feetPer` feet (ft², ft³)
// to the unit: in feet, and no larger than a building's.
double Reader::size(const char* what, double feetPer, int dimensions)
{
    const double v = nonNegative(what) * feetPer;
    const double largest = std::pow(editors::kLargestSizeFeet, dimensions);
    if (!(v <= largest)) {
        const QString unit = dimensions == 1 ? QStringLiteral("ft") : dimensions == 2 ? QStringLiteral("ft²") : QStringLiteral("ft³");
        fail(QStringLiteral("%1 (%2 %3) is larger than any building: lengths are at most 10,000 ft")
                 .arg(QString::fromLatin1(what), QString::number(v, 'g', 6), unit));
    }
    return v;
}

bool Reader::inside(El el) const
{
    for (El e : m_stack)
        if (e == el)
            return true;
    return false;
}

void Reader::units()
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QString length = attributes.value(QLatin1String("lengthUnit")).toString();
    const QString area = attributes.value(QLatin1String("areaUnit")).toString();
    const QString volume = attributes.value(QLatin1String("volumeUnit")).toString();
    m_model.lengthUnit = length;
    m_model.areaUnit = area;
    m_model.volumeUnit = volume;
    m_model.unitsLine = m_xml.lineNumber();
    const std::optional<double> l = feetPer(length);
    if (!l)
        fail(QStringLiteral("the length unit \"%1\" is not one the import reads").arg(length));
    m_length = *l;
    QString areaBase = area;
    if (!area.isEmpty() && !area.startsWith(QLatin1String("Square")))
        fail(QStringLiteral("the area unit \"%1\" is not one the import reads").arg(area));
    areaBase.remove(0, area.isEmpty() ? 0 : 6);
    // "SquareMeters", "SquareFeet": the length unit squared.
    const std::optional<double> a = feetPer(areaBase == QLatin1String("Meter") ? QStringLiteral("Meters") : areaBase);
    if (!a)
        fail(QStringLiteral("the area unit \"%1\" is not one the import reads").arg(area));
    m_area = *a * *a;
    QString volumeBase = volume;
    if (!volume.isEmpty() && !volume.startsWith(QLatin1String("Cubic")))
        fail(QStringLiteral("the volume unit \"%1\" is not one the import reads").arg(volume));
    volumeBase.remove(0, volume.isEmpty() ? 0 : 5);
    const std::optional<double> v = feetPer(volumeBase);
    if (!v)
        fail(QStringLiteral("the volume unit \"%1\" is not one the import reads").arg(volume));
    m_volume = *v * *v * *v;
}

// A space's heat per person of one kind (total, sensible or latent), in Btuh per person. A kind
// or unit the schema does not list leaves the gain out: the room's people then keep the
// activity they take without one.
void Reader::peopleHeatGain()
{
    const QXmlStreamAttributes a = m_xml.attributes();
    const QStringView unit = a.value(QLatin1String("unit"));
    const QStringView kind = a.value(QLatin1String("heatGainType"));
    const double v = nonNegative("a people heat gain");
    std::optional<double> btuh;
    if (unit == QLatin1String("BtuPerHourPerson"))
        btuh = v;
    else if (unit == QLatin1String("WattPerPerson"))
        btuh = v * 3.412;
    if (!btuh)
        return;
    if (kind == QLatin1String("Total"))
        m_space->peopleTotal = btuh;
    else if (kind == QLatin1String("Sensible"))
        m_space->peopleSensible = btuh;
    else if (kind == QLatin1String("Latent"))
        m_space->peopleLatent = btuh;
}

Rectangle& Reader::rect()
{
    std::optional<Rectangle>& r = m_opening ? m_opening->rect : m_surface->rect;
    if (!r)
        r = Rectangle{};
    return *r;
}

void Reader::start(El el)
{
    const El up = parent();
    switch (el) {
    case El::Campus:
        if (up == El::Root)
            ++m_model.campuses;
        return;
    case El::Location:
        m_inLocation = up == El::Campus && m_model.campuses == 1;
        return;
    case El::Building:
        if (up == El::Campus)
            ++m_model.buildings;
        return;
    case El::Space:
        if (up == El::Building) {
            const QXmlStreamAttributes a = m_xml.attributes();
            GbSpace space;
            space.id = a.value(QLatin1String("id")).toString();
            space.conditionType = a.value(QLatin1String("conditionType")).toString();
            space.zoneRef = a.value(QLatin1String("zoneIdRef")).toString();
            space.line = m_xml.lineNumber();
            m_model.spaces.push_back(std::move(space));
            m_space = &m_model.spaces.back();
        }
        return;
    case El::Surface:
        if (up == El::Campus) {
            const QXmlStreamAttributes a = m_xml.attributes();
            GbSurface surface;
            surface.id = a.value(QLatin1String("id")).toString();
            surface.type = a.value(QLatin1String("surfaceType")).toString();
            surface.constructionRef = a.value(QLatin1String("constructionIdRef")).toString();
            surface.line = m_xml.lineNumber();
            m_model.surfaces.push_back(std::move(surface));
            m_surface = &m_model.surfaces.back();
        }
        return;
    case El::Opening:
        if (up == El::Surface && m_surface) {
            const QXmlStreamAttributes a = m_xml.attributes();
            GbOpening opening;
            opening.id = a.value(QLatin1String("id")).toString();
            opening.type = a.value(QLatin1String("openingType")).toString();
            opening.constructionRef = a.value(QLatin1String("windowTypeIdRef")).toString();
            if (opening.constructionRef.isEmpty())
                opening.constructionRef = a.value(QLatin1String("constructionIdRef")).toString();
            opening.line = m_xml.lineNumber();
            m_surface->openings.push_back(std::move(opening));
            m_opening = &m_surface->openings.back();
        }
        return;
    case El::Zone:
    case El::Construction:
    case El::WindowType:
        if (up == El::Root) {
            std::vector<GbNamed>& list = el == El::Zone ? m_model.zones : m_model.constructions;
            list.push_back(GbNamed{m_xml.attributes().value(QLatin1String("id")).toString(), QString(), std::nullopt, std::nullopt});
            m_named = &list.back();
        }
        return;
    case El::AdjacentSpaceId:
        if (up == El::Surface && m_surface) {
            m_surface->adjacent << m_xml.attributes().value(QLatin1String("spaceIdRef")).toString();
            m_surface->adjacentTypes << m_xml.attributes().value(QLatin1String("surfaceType")).toString();
        }
        return;
    case El::PolyLoop:
        m_loop.clear();
        return;
    case El::CartesianPoint:
        m_coordinates.clear();
        return;
    case El::Coordinate:
        if (up == El::CartesianPoint) {
            if (m_coordinates.size() >= 3)
                fail(QStringLiteral("a point has more than three coordinates"));
            const double v = number("a coordinate") * m_length;
            if (std::fabs(v) > kFarthestCoordinateFeet)
                fail(QStringLiteral("a coordinate (%1 ft) lies farther from the model's origin than any building does: "
                                    "at most 100,000,000 ft")
                         .arg(QString::number(v, 'g', 6)));
            m_coordinates.push_back(v);
        }
        return;
    case El::Name:
        if (up == El::Location && m_inLocation)
            m_model.locationName = text().trimmed();
        else if (up == El::Space && m_space)
            m_space->name = text().trimmed();
        else if (up == El::Opening && m_opening)
            m_opening->name = text().trimmed();
        else if (up == El::Surface && m_surface)
            m_surface->name = text().trimmed();
        else if ((up == El::Zone || up == El::Construction || up == El::WindowType) && m_named)
            m_named->name = text().trimmed();
        return;
    case El::Latitude:
        if (up == El::Location && m_inLocation)
            m_model.latitude = text().trimmed();
        return;
    case El::Longitude:
        if (up == El::Location && m_inLocation)
            m_model.longitude = text().trimmed();
        return;
    case El::CADModelAzimuth:
        if (up == El::Location && m_inLocation)
            m_model.azimuth = number("the model's azimuth");
        return;
    case El::Area:
        if (up == El::Space && m_space)
            m_space->area = size("a space's area", m_area, 2);
        else if (up == El::Building)
            m_model.buildingArea += nonNegative("a building's area") * m_area;
        return;
    case El::Volume:
        if (up == El::Space && m_space)
            m_space->volume = size("a space's volume", m_volume, 3);
        return;
    case El::PeopleNumber:
        if (up == El::Space && m_space) {
            const QString unit = m_xml.attributes().value(QLatin1String("unit")).toString();
            const double v = nonNegative("a number of people");
            if (unit == QLatin1String("SquareFtPerPerson"))
                m_space->peoplePerArea = v;
            else if (unit == QLatin1String("SquareMPerPerson"))
                m_space->peoplePerArea = v / (0.3048 * 0.3048);
            else
                m_space->people = v;
        }
        return;
    case El::PeopleHeatGain:
        if (up == El::Space && m_space)
            peopleHeatGain();
        return;
    case El::LightPowerPerArea:
    case El::EquipPowerPerArea:
        if (up == El::Space && m_space) {
            const bool metric = m_xml.attributes().value(QLatin1String("unit")) == QLatin1String("WattPerSquareMeter");
            const double v = nonNegative("a power per area") * (metric ? 0.3048 * 0.3048 : 1.0);
            (el == El::LightPowerPerArea ? m_space->lightWatts : m_space->equipWatts) = v;
        }
        return;
    case El::Width:
    case El::Height:
    case El::Azimuth:
    case El::Tilt:
        if (up == El::RectangularGeometry && (m_opening || m_surface) && parent(2) != El::Space) {
            Rectangle& r = rect();
            if (el == El::Width)
                r.width = size("a width", m_length, 1);
            else if (el == El::Height)
                r.height = size("a height", m_length, 1);
            else if (el == El::Azimuth)
                r.azimuth = number("an azimuth");
            else
                r.tilt = number("a tilt");
        }
        return;
    case El::UValue:
        if ((up == El::Construction || up == El::WindowType) && m_named) {
            const bool metric = m_xml.attributes().value(QLatin1String("unit")).startsWith(QLatin1String("W"));
            bool ok = false;
            const double v = text().trimmed().toDouble(&ok);
            // A construction's U-value only informs the summary: one that does not read is left out.
            if (ok && std::isfinite(v) && v >= 0)
                m_named->uValue = metric ? v / 5.678263 : v;
        }
        return;
    case El::SlabLoss:
        // A construction's loss per foot of a slab's exposed edge, among its load calculation inputs.
        if (parent(2) == El::Construction && m_named) {
            const bool metric = m_xml.attributes().value(QLatin1String("floorSlabPerimeterHeatLossCoefficientUnitTypeEnum"))
                                == QLatin1String("wattDegreeCPerLinearMeter");
            bool ok = false;
            const double v = text().trimmed().toDouble(&ok);
            // W/m·K to Btuh/ft·°F: 3.412142 Btuh per W, over 3.280840 ft per m and 1.8 °F per K.
            if (ok && std::isfinite(v) && v >= 0)
                m_named->slabF = metric ? v * 3.412142 / (3.280840 * 1.8) : v;
        }
        return;
    default:
        return;
    }
}

void Reader::end(El el)
{
    switch (el) {
    case El::Location:
        m_inLocation = false;
        return;
    case El::Space:
        if (parent() == El::Building)
            m_space = nullptr;
        return;
    case El::Surface:
        if (parent() == El::Campus)
            m_surface = nullptr;
        return;
    case El::Opening:
        m_opening = nullptr;
        return;
    case El::Zone:
    case El::Construction:
    case El::WindowType:
        if (parent() == El::Root)
            m_named = nullptr;
        return;
    case El::CartesianPoint:
        if (parent() == El::PolyLoop) {
            if (m_coordinates.size() < 2)
                fail(QStringLiteral("a point has fewer than two coordinates"));
            m_loop.push_back(Point3{m_coordinates[0], m_coordinates[1], m_coordinates.size() > 2 ? m_coordinates[2] : 0.0});
        }
        return;
    case El::PolyLoop:
        if (parent() == El::PlanarGeometry) {
            if (m_opening && parent(2) == El::Opening)
                m_opening->polygon = std::move(m_loop);
            else if (m_surface && parent(2) == El::Surface)
                m_surface->polygon = std::move(m_loop);
        } else if (m_space && inside(El::ShellGeometry)) {
            m_space->shell.push_back(std::move(m_loop));
        }
        m_loop.clear();
        return;
    default:
        return;
    }
}

void Reader::run()
{
    bool rootSeen = false;
    while (!m_xml.atEnd()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::DTD: {
            // Entities are never expanded, inside the file or from outside it. The reader
            // stands at the declaration's end; it is told at its first line, which the text
            // of the declaration (after the blanks before it) leads back to.
            const QStringView declaration = m_xml.text().trimmed();
            throw Failure{QStringLiteral("the file declares a document type; a gbXML file has none and its entities are not read"),
                          m_xml.lineNumber() - declaration.count(QLatin1Char('\n'))};
        }
        case QXmlStreamReader::EntityReference:
            fail(QStringLiteral("the file refers to an entity (&%1;), which is not read").arg(m_xml.name().toString()));
        case QXmlStreamReader::StartElement: {
            if (m_stack.size() >= static_cast<std::size_t>(kMaxDepth))
                fail(QStringLiteral("the elements nest deeper than a gbXML file does"));
            const El el = elementOf(m_xml.name());
            if (!rootSeen) {
                if (el != El::Root)
                    fail(QStringLiteral("this is not a gbXML file (its first element is <%1>)").arg(m_xml.name().toString()));
                rootSeen = true;
                units();
            }
            m_stack.push_back(el);
            // A leaf start() reads takes its own end element and leaves the stack.
            start(el);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!m_stack.empty()) {
                end(m_stack.back());
                m_stack.pop_back();
            }
            break;
        default:
            break;
        }
    }
    if (m_xml.hasError()) {
        if (!rootSeen && m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && m_xml.lineNumber() <= 1
            && m_xml.characterOffset() == 0)
            fail(QStringLiteral("the file is empty"));
        failXml();
    }
    if (!rootSeen)
        fail(QStringLiteral("this is not a gbXML file"));
}

}  // namespace

ReadResult ReadGbxml(const QString& path)
{
    ReadResult result;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.message = QStringLiteral("%1 could not be opened: %2").arg(name, file.errorString());
        return result;
    }
    Reader reader(&file, result.model);
    try {
        reader.run();
    } catch (const Failure& failure) {
        result.model = GbModel{};
        result.message = QStringLiteral("%1, line %2: %3.").arg(name).arg(failure.line).arg(failure.what);
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace ombrelta::exchange
