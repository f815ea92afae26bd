#include "exchange/GbxmlImport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <memory>

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlRecord>

#include "calc/elements/DesignConditions.h"
#include "calc/elements/ElementLoadServices.h"
#include "calc/jobrows/AreaSums.h"
#include "editors/EditorFrame.h"
#include "editors/job/RoomEditor.h"
#include "editors/job/SystemEditor.h"
#include "editors/openings/DoorInfiltration.h"
#include "editors/openings/OpeningNames.h"
#include "exchange/GbxmlItems.h"
#include "exchange/GbxmlModel.h"
#include "exchange/GbxmlPlan.h"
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

// The user stopped the import at its progress: thrown out of the new job's building, so that
// the job is put back as a failed import leaves it.
struct Stopped {};

// The file read and mapped. The plan points into the model: both stay where they were made.
struct Parsed {
    ReadResult read;
    Plan plan;
};

std::unique_ptr<Parsed> parse(const QString& path)
{
    auto parsed = std::make_unique<Parsed>();
    parsed->read = ReadGbxml(path);
    if (parsed->read.ok)
        parsed->plan = plan(parsed->read.model);
    return parsed;
}

// The reading and the mapping touch no database and hold nothing of the program's: with a
// progress they run beside the windows, which keep repainting meanwhile. The reader tells
// nothing on the way, so the bar moves without telling how far. `stopped` once the user
// stopped it; the reading ends first, as it cannot be stopped midway.
std::unique_ptr<Parsed> parse(const QString& path, Progress* progress, bool& stopped)
{
    if (!progress)
        return parse(path);
    ProgressStep step(progress, QStringLiteral("Reading the file..."), 0);
    std::future<std::unique_ptr<Parsed>> reading =
        std::async(std::launch::async, [path] { return parse(path); });
    while (reading.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        stopped = !step.advance(0) || stopped;
    return reading.get();
}

// The file's areas and its geometry's may differ this much before the file is refused (a factor
// either way, summed over the spaces that give both); its volumes this much. Real exports stay
// under 3 for either: a space's drawn area misses what its floor surfaces leave out, and its
// drawn volume spans its highest point, twice a gabled space's. A file whose units disagree
// differs at least by the smallest step between the units read: 10.8 for an area (square meters
// and square feet), 35.3 for a volume (cubic meters and cubic feet).
constexpr double kAreasDisagree = 5.0;
constexpr double kVolumesDisagree = 10.0;

// A figure of the unit check, as a reader takes it in: 900, 1,234, 0.00969.
QString figure(double v)
{
    const QLocale english(QLocale::English);
    if (v >= 100)
        return english.toString(v, 'f', 0);
    return english.toString(v, 'g', 3);
}

QString unitNamed(const QString& attribute, const QString& unit)
{
    return QStringLiteral("%1 (%2)").arg(attribute, unit.isEmpty() ? QStringLiteral("none given, so feet") : QLatin1Char('"') + unit + QLatin1Char('"'));
}

// Why the file's units disagree, when its own Area or Volume figures and its geometry differ by
// more than a building's drawing ever does: a length unit that is not the one its figures are
// written in gives rooms a thousand feet long and walls of a hundredth of a square foot. Empty
// when they agree.
QString unitsDisagree(const Plan& p, const GbModel& model)
{
    const StatedAndDrawn& s = p.sizes;
    const auto factor = [](double stated, double drawn) { return stated > 0 && drawn > 0 ? std::max(stated / drawn, drawn / stated) : 1.0; };
    const auto told = [&](double stated, double drawn, const char* what, const char* unit, const QString& check) {
        return QStringLiteral("the spaces' %1 as their geometry draws it (%2 %3) and as the file's figures give it (%4 %3) differ "
                              "%5-fold: the file's units disagree. Check the %6 of its <gbXML> element: each must be the unit its "
                              "coordinates or figures are written in")
            .arg(QString::fromLatin1(what), figure(drawn), QString::fromUtf8(unit), figure(stated), figure(factor(stated, drawn)), check);
    };
    if (factor(s.statedArea, s.drawnArea) > kAreasDisagree)
        return told(s.statedArea, s.drawnArea, "floor area", "ft²",
                    unitNamed(QStringLiteral("lengthUnit"), model.lengthUnit) + QStringLiteral(" and ") + unitNamed(QStringLiteral("areaUnit"), model.areaUnit));
    if (factor(s.statedVolume, s.drawnVolume) > kVolumesDisagree)
        return told(s.statedVolume, s.drawnVolume, "volume", "ft³",
                    unitNamed(QStringLiteral("lengthUnit"), model.lengthUnit) + QStringLiteral(" and ") + unitNamed(QStringLiteral("volumeUnit"), model.volumeUnit));
    return QString();
}

QString number(double v, int decimals = 1)
{
    return QString::number(v, 'f', decimals);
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

// The unit a new job takes: Setup's default, feet where none was saved.
MeasureUnit newJobUnit(AppContext& ctx)
{
    const std::optional<setup::OptionRow> measure = setup::FindOption(ctx.DbSettings, QStringLiteral("frmSetup"), QStringLiteral("defaultmeasure"));
    return measure && Val(TextOf(measure->value1)) == 1 ? MeasureUnit::Inches : MeasureUnit::Feet;
}

// The job's design conditions: the defaults' city and temperatures, the city the file names
// where the weather table holds it; and the unit a new job takes.
void writeDesign(AppContext& ctx, const std::optional<QSqlRecord>& defaults, const std::optional<std::pair<QString, QString>>& city,
                 MeasureUnit unit)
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
                                       "idesignsum, humidity, Date, FtOrIn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {workingJob(), state, name, editors::StoredText(winter), editors::StoredText(summer), NumberOf(indoorWinter),
                         NumberOf(indoorSummer), humidity, today, unit == MeasureUnit::Inches ? 1 : 0});
    ctx.Customer.outdoorWinter = NumberOf(winter);
    ctx.Customer.outdoorSummer = NumberOf(summer);
    ctx.Customer.indoorWinter = NumberOf(indoorWinter);
    ctx.Customer.indoorSummer = NumberOf(indoorSummer);
    ctx.Customer.humidityClass = humidity;
}

// The fresh job's system, without its first room.
QString emptySystem(AppContext& ctx)
{
    ItemTree& tree = ctx.jobTree();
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
    return system;
}

// The room's width and length as the job holds them (ft): their product is the floor area the
// loads and the reports take.
std::pair<double, double> roomSizes(const PlannedRoom& room)
{
    return RoundedSizes(room.width, room.length);
}

Columns roomColumns(const PlannedRoom& room, int internalGain, const RoomLoads& loads)
{
    const auto [width, length] = roomSizes(room);
    // The height as finely as keeps the room's volume within 0.5 %.
    const double height = RoundedSizes(room.height, room.area).first;
    Columns columns{{QStringLiteral("Type"), room.spaceType},
                    {QStringLiteral("Width"), width},
                    {QStringLiteral("Length"), length},
                    {QStringLiteral("Height"), height},
                    {QStringLiteral("SesFloorArea"), width * length},
                    // The internal loads' tab the room editor shows: the custom loads' once a row is added there.
                    {QStringLiteral("timeofday"), loads.addsCustomRows(room) ? QStringLiteral("1") : QStringLiteral("0")},
                    // Room Location: the basement for a room whose floor lies below grade,
                    // else the first floor, where a new room stands.
                    {QStringLiteral("Direction"), room.basement ? 0 : 1},
                    {QStringLiteral("internalgain"), internalGain},
                    {QStringLiteral("Angle"), 0},
                    {QStringLiteral("slab"), 0},
                    {QStringLiteral("numpeople"), 0},
                    {QStringLiteral("rise"), 0},
                    {QStringLiteral("Run"), 0}};
    columns += loads.of(room);
    return columns;
}

// An item takes the file's name where it gives one, so that the designer finds it in the model.
QString nameOf(const QString& fromFile, const QString& fallback)
{
    return fromFile.isEmpty() ? fallback : fromFile;
}

// While the option is on, the window and door editors put an item's size into its name as
// they first load it; an imported item carries that name from the start, so that opening it
// changes nothing in the job. Its sizes as the editors' boxes show them, in the job's unit,
// after the file's name kept whole ("S-100-E-W-415-D-1-3.33x5.84"), so that a line of the report
// is still matched to the model; the editors replace only that size when it changes. A name
// the file already ends with that very size ("Window-4x5" for a window of 4 by 5 ft) carries it
// once: it is the name the editor would give.
QString sizedName(const ItemDefaults& items, const QString& name, const ItemColumns& columns)
{
    if (!items.sizedNames)
        return name;
    QVariant width;
    QVariant height;
    for (const auto& [column, value] : columns) {
        if (column == QLatin1String("Width"))
            width = value;
        else if (column == QLatin1String("Height"))
            height = value;
    }
    using editors::openings::LengthText;
    const QString sized = editors::openings::WithSize(QString(), LengthText(width, items.unit), LengthText(height, items.unit));
    return name.endsWith(sized) ? name : name + sized;
}

void writeOpenings(Writer& writer, ItemDefaults& items, const QString& hostKey, const PlannedSurface& surface)
{
    for (const PlannedOpening& opening : surface.openings) {
        const QString& name = opening.source->name;
        if (opening.tag == QLatin1String("window")) {
            const ItemColumns columns = items.windowColumns(opening);
            writer.add(hostKey, QStringLiteral("window"), sizedName(items, nameOf(name, items.windowName), columns), QString(), columns);
        } else if (opening.tag == QLatin1String("door")) {
            const ItemColumns columns = items.doorColumns(opening);
            writer.add(hostKey, QStringLiteral("door"), sizedName(items, nameOf(name, items.doorName), columns), QString(), columns);
        } else {
            // Skylight names never carry a size.
            writer.add(hostKey, QStringLiteral("skylight"), nameOf(name, items.skylightName), QString(), items.skylightColumns(opening));
        }
    }
}

// The surface's item under its room and its openings under it; its key.
QString writeSurface(Writer& writer, ItemDefaults& items, const QString& roomKey, const PlannedRoom& room, const PlannedSurface& surface)
{
    QString key;
    const QString& name = surface.source->name;
    if (IsWallKind(surface.kind))
        key = writer.add(roomKey, QStringLiteral("wall"), nameOf(name, items.wallName), items.prefixes[static_cast<std::size_t>(surface.direction)],
                         items.wallColumns(surface, room));
    else if (IsCeilingKind(surface.kind))
        key = writer.add(roomKey, QStringLiteral("ceiling"), nameOf(name, items.ceilingName), QString(), items.ceilingColumns(surface));
    else
        key = writer.add(roomKey, QStringLiteral("floor"), nameOf(name, items.floorName), QString(), items.floorColumns(surface));
    writeOpenings(writer, items, key, surface);
    return key;
}

// Partitions take the differences the partition box gives a surface when it is checked:
// the item's own design differences, for the designer to change.
void setPartitionDifferences(AppContext& ctx, const std::vector<QString>& partitions)
{
    calc::elements::CalcState* state = calc::elements::InstalledCalcState(ctx);
    for (const QString& key : partitions) {
        const double std = state ? calc::elements::GetCTD(ctx, *state, key) : 0;
        const double wtd = state ? calc::elements::GetHTD(ctx, *state, key) : 0;
        updateNodeRow(ctx, key, {QStringLiteral("partstd"), QStringLiteral("partwtd")}, {std, wtd});
    }
}

void build(AppContext& ctx, const Plan& p, const GbModel& model, ImportSummary& summary, Progress* progress)
{
    const QString system = emptySystem(ctx);
    summary.floorArea = 0;
    const int internalGain = static_cast<int>(NumberOf(ctx.DbLoadData.scalar(
        QStringLiteral("SELECT internalgain FROM Nodes WHERE job = ? AND Node = ?"), {workingJob(), itemNumber(system)})));
    // The job defaults: the design conditions, and what the opening editors give a new window,
    // door and skylight besides its size and construction.
    const std::optional<QSqlRecord> defaults = ctx.DbSettings.firstRecord(QStringLiteral("SELECT * FROM defaults ORDER BY rowid LIMIT 1"));
    ItemDefaults items(ctx, defaults);
    for (const GbNamed& c : model.constructions) {
        if (c.uValue)
            items.fileUValues.insert(c.id, *c.uValue);
        if (c.slabF)
            items.fileSlabF.insert(c.id, *c.slabF);
    }
    items.wallName = firstName(ctx, QStringLiteral("wall"), QStringLiteral("Wall"));
    items.windowName = firstName(ctx, QStringLiteral("window"), QStringLiteral("Window"));
    items.doorName = firstName(ctx, QStringLiteral("door"), QStringLiteral("Door"));
    items.ceilingName = firstName(ctx, QStringLiteral("ceiling"), QStringLiteral("Ceiling"));
    items.skylightName = firstName(ctx, QStringLiteral("skylight"), QStringLiteral("Skylight"));
    items.floorName = firstName(ctx, QStringLiteral("floor"), QStringLiteral("Floor"));
    items.sizedNames = ctx.SettingWindowSize;
    items.unit = newJobUnit(ctx);

    const std::optional<std::pair<QString, QString>> city = cityOf(ctx, p.summary.locationName);
    writeDesign(ctx, defaults, city, items.unit);
    summary.weatherCity = city ? city->second + QStringLiteral(", ") + city->first : QString();

    Writer writer(ctx);
    std::vector<QString> zones;
    for (const QString& name : p.zoneNames)
        zones.push_back(writer.add(system, QStringLiteral("zone"), name, QString(), {}));
    const RoomLoads loads(ctx);
    std::vector<QString> partitions;
    // Each room, then the rows stored, the system's children sorted and shown, and the
    // partitions' temperature differences: each of those takes a while in a job of thousands.
    const int rooms = static_cast<int>(p.rooms.size());
    ProgressStep step(progress, QStringLiteral("Building the rooms..."), rooms + 4);
    int built = 0;
    const auto finished = [&] {
        if (!step.advance(++built))
            throw Stopped{};
    };
    for (const PlannedRoom& room : p.rooms) {
        const QString parent = room.zone >= 0 ? zones[static_cast<std::size_t>(room.zone)] : system;
        const QString roomKey = writer.add(parent, QStringLiteral("room"), room.name, QString(), roomColumns(room, internalGain, loads));
        for (int index : room.surfaces) {
            const PlannedSurface& surface = p.surfaces[static_cast<std::size_t>(index)];
            const QString key = writeSurface(writer, items, roomKey, room, surface);
            if (IsPartitionKind(surface.kind))
                partitions.push_back(key);
        }
        finished();
    }
    writer.flush();
    // The rooms' floor area as the System Summary prints it, from the rooms' stored sizes in
    // stored order, so that the two give one figure.
    for (const QSqlRecord& row : ctx.DbLoadData.records(
             QStringLiteral("SELECT Width, Length FROM Nodes WHERE job = ? AND Tag = 'room' ORDER BY rowid"), {workingJob()}))
        summary.floorArea = calc::rollup::AddToPrintedArea(summary.floorArea, NumberOf(row.value(0)) * NumberOf(row.value(1)));
    finished();
    summary.assigned << items.assigned();
    sortSystemChildren(ctx.jobTree(), system);
    finished();
    expandItem(ctx, system);
    finished();
    setPartitionDifferences(ctx, partitions);
    finished();
    // The system as Add System leaves it: its editor shows it once and saves every column it
    // holds, its type among them.
    editors::job::SystemEditor(ctx).LoadNode(system);
    // Every item is flagged for recalculation: the next calculation computes the job whole.
    // The new job is not the one it replaces: the first look at an item need not compare its
    // every row to learn that (the exit and Open compare afresh). A stopped import puts the
    // mark back with the job.
    if (ctx.WorkingJobBaseline)
        ctx.WorkingJobBaseline->knownChanged = true;
}


// The zones the file's spaces name that it does not hold, each once, in the order first
// named; none unless every space names such a zone.
QStringList missingZones(const GbModel& model)
{
    QSet<QString> held;
    for (const GbNamed& zone : model.zones)
        held.insert(zone.id);
    QStringList missing;
    QSet<QString> named;
    for (const GbSpace& space : model.spaces) {
        if (space.zoneRef.isEmpty() || held.contains(space.zoneRef))
            return {};
        if (!named.contains(space.zoneRef)) {
            named.insert(space.zoneRef);
            missing << space.zoneRef;
        }
    }
    return missing;
}

}  // namespace

QString ImportSummary::LocationText() const
{
    QString text = locationName.isEmpty() ? QStringLiteral("The file names no location")
                                          : QStringLiteral("Location in the file: %1").arg(locationName);
    if (!latitude.isEmpty() || !longitude.isEmpty())
        text += QStringLiteral(" (latitude %1, longitude %2)").arg(latitude, longitude);
    return text;
}

QString ImportSummary::WeatherText() const
{
    return weatherCity.isEmpty()
               ? QStringLiteral("No weather city was taken from the file: the job keeps the default city; choose the weather city in "
                                "Customer Information.")
               : QStringLiteral("The job takes the weather city %1.").arg(weatherCity);
}

QString ImportSummary::Text() const
{
    QStringList lines;
    lines << QStringLiteral("gbXML import of %1").arg(fileName) << QString();
    lines << QStringLiteral("What was imported and what was left out:");
    for (const QString& kind : kinds)
        lines << QStringLiteral("  ") + kind;
    lines << QString();
    lines << QStringLiteral("Floor area of the rooms as the job holds them: %1 ft²").arg(number(floorArea, 0))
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
    lines << QString() << LocationText() + QLatin1Char('.') << WeatherText();
    lines << QString() << QStringLiteral("Warnings:");
    if (warnings.isEmpty())
        lines << QStringLiteral("  none");
    for (const QString& w : warnings)
        lines << QStringLiteral("  ") + w;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

ImportOutcome ImportGbxml(AppContext& ctx, const QString& path, const std::function<void()>& beforeQuestion, Progress* progress)
{
    ImportOutcome out;
    const QString name = QFileInfo(path).fileName();
    bool stopped = false;
    const std::unique_ptr<Parsed> parsed = parse(path, progress, stopped);
    if (stopped) {
        out.cancelled = true;
        return out;
    }
    const ReadResult& read = parsed->read;
    if (!read.ok) {
        out.message = read.message;
        return out;
    }
    Plan& p = parsed->plan;
    p.summary.fileName = name;
    if (p.rooms.empty()) {
        const long long line = read.model.spaces.empty() ? 1 : read.model.spaces.front().line;
        const QStringList missing = missingZones(read.model);
        out.message = QStringLiteral("%1, line %2: the file holds no conditioned space that can be imported").arg(name).arg(line)
                      + (missing.isEmpty() ? QStringLiteral(".")
                                           : QStringLiteral(": every space names a zone the file does not hold (%1).")
                                                 .arg(missing.join(QStringLiteral(", "))));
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
            if (opening.overhang)
                check(opening.overhang->projection, most, opening.shade->line, QStringLiteral("the shade \"") + opening.shade->id + QLatin1Char('"'),
                      QStringLiteral("deep"));
        }
    }
    if (!beyond.isEmpty()) {
        out.message = QStringLiteral("%1, line %2: %3, larger than any building (lengths at most 10,000 ft).").arg(name).arg(beyondLine).arg(beyond);
        return out;
    }
    if (const QString units = unitsDisagree(p, read.model); !units.isEmpty()) {
        out.message = QStringLiteral("%1, line %2: %3.").arg(name).arg(read.model.unitsLine).arg(units);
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
        // As Open gives the job in progress up: a changed job is offered to be saved. Whether
        // it changed is looked for under the import's progress: a big job takes a while to
        // compare, and the question then finds it compared.
        WorkingJobChanged(ctx, progress);
        if (!shell::MayReplaceWorkingJob(ctx)) {
            out.cancelled = true;
            return out;
        }
        out.imported = StartNewJob(ctx, [&] { build(ctx, p, read.model, p.summary, progress); }, progress);
        if (!out.imported)
            out.message = QStringLiteral("%1: a new job could not be started; the job is as it was.").arg(name);
    } catch (const RuntimeError& e) {
        out.message = QStringLiteral("%1: the import failed (%2); the job is as it was.").arg(name, e.description());
        return out;
    } catch (const AlreadyReported&) {
        out.message = QStringLiteral("%1: the import failed; the job is as it was.").arg(name);
        return out;
    } catch (const Stopped&) {
        out.cancelled = true;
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
