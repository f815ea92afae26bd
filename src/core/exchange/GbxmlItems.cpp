#include "exchange/GbxmlItems.h"

#include <algorithm>
#include <cmath>

#include "calc/elements/ConstructionData.h"
#include "editors/EditorFrame.h"
#include "job/OptionRows.h"
#include "store/Helpers.h"
#include "store/Schema.h"
#include "tools/BatchChange.h"

namespace ombrelta::exchange {

using namespace ombrelta::store;

// A level's value the rows of a kind hold, or with `equal` false one they do not hold.
struct LevelIs {
    const char* level = nullptr;
    const char* value = nullptr;
    bool equal = true;
};

// The delivered rows an imported element of a kind can take: the rows of its reference table
// whose levels (the batch change tab's) hold the conditions, every row where none are given;
// and the row it takes where the file gives no value to match, a row of the kind.
struct ItemDefaults::Choice {
    const char* table;
    int id;
    int tab;  // the batch change tab of the kind, for the levels of the path
    const char* what;  // the elements that take it, as the summary names them
    std::array<LevelIs, 2> levels;
    bool byEdge = false;  // slabs: their loss goes by their exposed edge (F-value), never by a U
    bool byDepth = false;  // below grade: the rows of the element's depth below grade
    bool byCurb = false;   // skylights: the rows of the skylight's own curb size
};

namespace {

using Choice = ItemDefaults::Choice;
const LevelIs kStandardFloor{"Floor Type", "Standard", true};  // radiant floors hold a heating system the file does not give
const Choice kWallChoice{"walls", 85, 0, "walls", {LevelIs{"Basement Wall Type", "Below Grade", false}}};  // steel studs, R-11, stucco
const Choice kBelowGradeChoice{"walls", 188, 0, "below-grade walls", {LevelIs{"Basement Wall Type", "Below Grade"}}, false, true};  // poured concrete 8 in., 4 ft
const Choice kWindowChoice{"windows", 28, 1, "windows", {LevelIs{"Sash", "Fixed"}}};  // fixed, clear, 2 panes, thermal break
const Choice kOperableChoice{"windows", 40, 1, "operable windows", {LevelIs{"Sash", "Operable"}}};  // the same, operable
const Choice kDoorChoice{"doors", 20, 3, "doors", {}};                        // steel, polyurethane core
const Choice kRoofChoice{"ceilings", 38, 4, "roofs", {}};                     // roof deck, no attic, R-19
const Choice kCeilingChoice{"ceilings", 2, 4, "partition ceilings", {LevelIs{"Construction", "Wood Joists"}}};  // under an attic, R-11
const Choice kSkylightChoice{"skylights", 55, 5, "skylights", {}, false, false, true};  // flat glass, 2 panes
const Choice kSlabChoice{"floors", 91, 6, "slabs", {LevelIs{"Type", "Slab on Grade"}, kStandardFloor}, true};  // uninsulated
const Choice kOpenFloorChoice{"floors", 1, 6, "floors over open space",
                              {LevelIs{"Space or Basement Type", "Open (Pier or Cantilever)"}, kStandardFloor}};
const Choice kBasementFloorChoice{"floors", 142, 6, "floors below grade", {LevelIs{"Type", "Basement Floor"}}, false, true};  // 8 ft below grade
const Choice kFloorOverUnconditioned{"floors", 16, 6, "partition floors",
                                     {LevelIs{"Type", "Floor over Unconditioned Space"}, kStandardFloor}};  // over a crawlspace

const Choice& choiceOf(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Wall:
    case ItemKind::PartitionWall:
        return kWallChoice;
    case ItemKind::BelowGradeWall:
        return kBelowGradeChoice;
    case ItemKind::Roof:
        return kRoofChoice;
    case ItemKind::PartitionCeiling:
        return kCeilingChoice;
    case ItemKind::Slab:
        return kSlabChoice;
    case ItemKind::BasementFloor:
        return kBasementFloorChoice;
    case ItemKind::PartitionFloor:
        return kFloorOverUnconditioned;
    case ItemKind::OpenFloor:
        break;
    }
    return kOpenFloorChoice;
}

QStringList levelsOf(const Choice& choice)
{
    return tools::batchTabs()[static_cast<std::size_t>(choice.tab)].typefields.split(QLatin1Char('|'));
}

// Whether the row is one of the kind's.
bool fits(const Choice& choice, const QStringList& names, const ItemDefaults::Row& row)
{
    for (const LevelIs& c : choice.levels) {
        if (!c.level)
            continue;
        const qsizetype at = names.indexOf(QLatin1String(c.level));
        if (at < 0 || (row.levels.value(at) == QLatin1String(c.value)) != c.equal)
            return false;
    }
    return true;
}

const ItemDefaults::Row* rowWithId(const std::vector<ItemDefaults::Row>& rows, int id)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const ItemDefaults::Row& r) { return r.id == id; });
    return found == rows.end() ? nullptr : &*found;
}

// The column that holds a row's depth below grade (ft): a below-grade wall's, a basement floor's
// (for any other floor, the order of its kind of space).
const char* depthColumnOf(const QString& table)
{
    if (table == QLatin1String("walls"))
        return "Depth #";
    if (table == QLatin1String("floors"))
        return "spacenum";
    return nullptr;
}

// How many of the first levels two rows share.
int sharedLevels(const ItemDefaults::Row& a, const ItemDefaults::Row& b)
{
    int n = 0;
    while (n < a.levels.size() && n < b.levels.size() && a.levels[n] == b.levels[n])
        ++n;
    return n;
}

ItemColumns constructionColumns(const Construction& c)
{
    return {{QStringLiteral("DDIndex"), 0}, {QStringLiteral("Type"), c.key}, {QStringLiteral("Construction"), c.path}};
}

double openingsArea(const PlannedSurface& surface)
{
    double area = 0;
    for (const PlannedOpening& opening : surface.openings) {
        const auto [w, h] = RoundedSizes(opening.width, opening.height);
        area += w * h;
    }
    return area;
}

}  // namespace

std::pair<double, double> RoundedSizes(double a, double b)
{
    const double area = a * b;
    for (int decimals = 2;; ++decimals) {
        const double ra = RoundTo(a, decimals);
        const double rb = RoundTo(b, decimals);
        if (std::abs(ra * rb - area) <= 0.005 * std::abs(area) || decimals >= 6)
            return {ra, rb};
    }
}

ItemDefaults::ItemDefaults(AppContext& ctx, const std::optional<QSqlRecord>& defaults) : m_ctx(ctx)
{
    for (int d = 0; d < 8; ++d)
        if (const auto row = setup::FindOption(ctx.DbSettings, QStringLiteral("frmSetup"), QStringLiteral("Wallnames"), QString::number(d)))
            prefixes[static_cast<std::size_t>(d)] = TextOf(row->value1);
    m_shadePath = defaults ? defaults->value(QStringLiteral("shadedd")) : QVariant();
    m_shadeAmount = editors::NumberText(defaults ? NumberOf(defaults->value(QStringLiteral("shadeamt"))) : 0.0);
    m_doorUseTypes = editors::openings::DoorUseTypes(ctx.DbCommTables);
    auto firstItem = [&](const QString& table) {
        return TextOf(ctx.DbCommTables.scalar(QStringLiteral("SELECT Item FROM ") + quoteId(table) + QStringLiteral(" ORDER BY Item LIMIT 1")));
    };
    m_curbConstruction = firstItem(QStringLiteral("SkylightCurbValues"));
    m_shaftConstruction = firstItem(QStringLiteral("SkylightShaftValues"));
}

// The table's rows, read once per import: their levels, U-values and slab marks.
const std::vector<ItemDefaults::Row>& ItemDefaults::rowsOf(const Choice& choice)
{
    const QString table = QString::fromLatin1(choice.table);
    auto found = m_rows.constFind(table);
    if (found != m_rows.constEnd())
        return *found;
    const QStringList names = levelsOf(choice);
    QString sql = QStringLiteral("SELECT ID, UValue");
    for (const QString& name : names)
        sql += QStringLiteral(", ") + quoteId(name);
    const bool floors = table == QLatin1String("floors");
    if (floors)
        sql += QStringLiteral(", usefvalue");
    const char* depth = depthColumnOf(table);
    if (depth)
        sql += QStringLiteral(", ") + quoteId(QString::fromLatin1(depth));
    if (choice.byCurb)
        sql += QStringLiteral(", curb");
    std::vector<Row> rows;
    for (const QSqlRecord& record : m_ctx.DbCommTables.records(sql + QStringLiteral(" FROM ") + quoteId(table) + QStringLiteral(" ORDER BY rowid"))) {
        Row row;
        row.id = record.value(0).toInt();
        row.value = NumberOf(record.value(1));
        int column = 2;
        for (int i = 0; i < names.size(); ++i)
            row.levels << TextOf(record.value(column++));
        if (floors)
            row.slab = NumberOf(record.value(column++)) != 0;
        if (depth)
            row.depth = NumberOf(record.value(column++));
        if (choice.byCurb)
            row.curb = TextOf(record.value(column));
        rows.push_back(std::move(row));
    }
    return *m_rows.insert(table, std::move(rows));
}

// The depth of the kind's rows nearest `depth` (ft below grade): of two as near the shallower,
// whose U is the higher (the heating loss on the safe side); the deepest for anything deeper.
std::optional<double> ItemDefaults::rowDepth(const Choice& choice, double depth)
{
    const QStringList names = levelsOf(choice);
    std::optional<double> best;
    for (const Row& row : rowsOf(choice)) {
        if (!fits(choice, names, row))
            continue;
        const double off = std::abs(row.depth - depth);
        const double bestOff = best ? std::abs(*best - depth) : 0;
        if (!best || off < bestOff || (off == bestOff && row.depth < *best))
            best = row.depth;
    }
    return best;
}

bool ItemDefaults::RowsOf::holds(const Row& row) const
{
    return (!depth || row.depth == *depth) && (!curb || row.curb == *curb);
}

// Of the kind's rows, of the depth and curb given where they are, the one `better` prefers to
// each other; of rows it prefers none of, the first. `better` compares a row with the best so
// far, the kind's default at hand. None when the table lacks the default.
const ItemDefaults::Row* ItemDefaults::best(const Choice& choice, const RowsOf& only, const Preference& better)
{
    const std::vector<Row>& rows = rowsOf(choice);
    const Row* base = rowWithId(rows, choice.id);
    if (!base)
        return nullptr;
    const QStringList names = levelsOf(choice);
    const Row* found = nullptr;
    for (const Row& row : rows) {
        if (!fits(choice, names, row) || !only.holds(row))
            continue;
        if (!found || better(row, *found, *base))
            found = &row;
    }
    return found;
}

// The kind's row whose value lies nearest `value`; of rows as near, the one that shares the most
// first levels with the kind's default.
const ItemDefaults::Row* ItemDefaults::nearest(const Choice& choice, double value, const RowsOf& only)
{
    return best(choice, only, [value](const Row& row, const Row& found, const Row& base) {
        const double distance = std::abs(row.value - value);
        const double foundDistance = std::abs(found.value - value);
        return distance < foundDistance || (distance == foundDistance && sharedLevels(row, base) > sharedLevels(found, base));
    });
}

// The kind's row of that depth or curb most like its default: the most levels alike.
const ItemDefaults::Row* ItemDefaults::likeDefault(const Choice& choice, const RowsOf& only)
{
    const auto alike = [](const Row& a, const Row& b) {
        int n = 0;
        for (qsizetype i = 0; i < a.levels.size() && i < b.levels.size(); ++i)
            n += a.levels[i] == b.levels[i] ? 1 : 0;
        return n;
    };
    return best(choice, only, [&](const Row& row, const Row& found, const Row& base) { return alike(row, base) > alike(found, base); });
}

Construction ItemDefaults::chosen(const Choice& choice, const QString& ref, std::optional<double> depth, const QString& curb)
{
    // A slab is matched only by a loss per foot of edge: a U per square foot does not give it.
    const QHash<QString, double>& given = choice.byEdge ? fileSlabF : fileUValues;
    const auto fileValue = ref.isEmpty() ? given.constEnd() : given.constFind(ref);
    const bool matched = fileValue != given.constEnd();
    const auto fileU = ref.isEmpty() ? fileUValues.constEnd() : fileUValues.constFind(ref);
    const bool uKept = choice.byEdge && !matched && fileU != fileUValues.constEnd();
    // Below grade, the rows of one depth.
    const std::optional<double> depthRows = choice.byDepth && depth ? rowDepth(choice, *depth) : std::nullopt;
    // A skylight, the rows of its own curb: the construction lookup reads the row of the
    // skylight's levels and curb size, so a row of another curb would give another U.
    RowsOf only;
    only.depth = depthRows;
    if (choice.byCurb)
        only.curb = curb;
    QString what = QString::fromLatin1(choice.what);
    if (depthRows)
        what += QStringLiteral(" (%1 ft below grade)").arg(*depthRows);
    if (only.curb)
        what += QStringLiteral(" (curb %1)").arg(curb.isEmpty() ? QStringLiteral("of no size") : curb);
    const QString cacheKey = what + QLatin1Char('|') + (matched || uKept ? ref : QString());
    if (const auto found = m_cache.constFind(cacheKey); found != m_cache.constEnd())
        return *found;

    const Row* row = matched                       ? nearest(choice, *fileValue, only)
                     : (depthRows || only.curb)    ? likeDefault(choice, only)
                                                   : rowWithId(rowsOf(choice), choice.id);
    Construction c;
    if (row) {
        c.key = QString::number(row->id);
        c.path = row->levels.join(QLatin1Char('|'));
        c.slab = row->slab;
        c.floorType = row->levels.value(levelsOf(choice).indexOf(QStringLiteral("Floor Type")));  // none but of a floor
    }
    m_cache.insert(cacheKey, c);

    // The summary's line: the file's value beside the one taken, and how near it is.
    QString path = c.path.isEmpty() ? QStringLiteral("none (the reference table lacks it)") : c.path;
    const QString name = choice.byEdge ? QStringLiteral("F") : QStringLiteral("U");
    if (matched && row) {
        what += QStringLiteral(" of ") + ref + QStringLiteral(" (the file's ") + name + QStringLiteral(" = ") + QString::number(RoundTo(*fileValue, 3))
            + QLatin1Char(')');
        path += QStringLiteral(" (") + name + QStringLiteral(" = ") + QString::number(row->value);
        if (*fileValue <= 0 && row->value > 0)
            path += QStringLiteral("; the file's %1 is 0: check it with Batch Change").arg(name);
        else if (const double off = std::abs(row->value - *fileValue) / *fileValue; off > 0.25)
            path += QStringLiteral("; %1 % from the file's %2, more than 25 %: check it with Batch Change").arg(std::round(off * 100)).arg(name);
        path += QLatin1Char(')');
    } else if (uKept && row) {
        what += QStringLiteral(" of ") + ref + QStringLiteral(" (the file's U = ") + QString::number(RoundTo(*fileU, 3)) + QLatin1Char(')');
        path += QStringLiteral(" (F = ") + QString::number(row->value)
            + QStringLiteral(" per ft of exposed edge, the program's slab kept: a slab loses heat by its edge, which a U per ft² "
                             "does not give)");
    }
    m_used[what] = path;
    return c;
}

Construction ItemDefaults::constructionFor(ItemKind kind, const QString& ref, std::optional<double> depth)
{
    return chosen(choiceOf(kind), ref, depth);
}

Construction ItemDefaults::windowConstruction(const QString& ref, bool operable)
{
    return chosen(operable ? kOperableChoice : kWindowChoice, ref);
}

Construction ItemDefaults::doorConstruction(const QString& ref)
{
    return chosen(kDoorChoice, ref);
}

Construction ItemDefaults::skylightConstruction(const QString& curb, const QString& ref)
{
    return chosen(kSkylightChoice, ref, std::nullopt, curb);
}

QStringList ItemDefaults::assigned() const
{
    QStringList lines;
    for (const auto& [what, path] : m_used)
        lines << what + QStringLiteral(": ") + path;
    return lines;
}

ItemColumns ItemDefaults::wallColumns(const PlannedSurface& surface, const PlannedRoom& room)
{
    const auto [length, height] = RoundedSizes(surface.shape.width, surface.shape.height);
    ItemColumns c = constructionColumns(constructionFor(surface.kind, surface.source->constructionRef, surface.depth));
    c += ItemColumns{{QStringLiteral("Length"), length},
                     {QStringLiteral("Height"), height},
                     {QStringLiteral("seswallarea"), length * height},
                     {QStringLiteral("netarea"), std::max(0.0, RoundTo(length * height - openingsArea(surface), 2))},
                     {QStringLiteral("Direction"), surface.direction},
                     {QStringLiteral("HTGuValue"), 0},
                     {QStringLiteral("CLGHTM"), 0},
                     {QStringLiteral("shade"), 0},
                     {QStringLiteral("partstd"), -999},
                     {QStringLiteral("partwtd"), -999},
                     {QStringLiteral("Color"), QStringLiteral("medium")},
                     // A new wall keeps its room's plan sizes as presets.
                     {QStringLiteral("TmpWidth"), room.width},
                     {QStringLiteral("TmpLength"), room.length}};
    return c;
}

ItemColumns ItemDefaults::ceilingColumns(const PlannedSurface& surface)
{
    const auto [length, width] = RoundedSizes(surface.shape.width, surface.shape.height);
    ItemColumns c = constructionColumns(constructionFor(surface.kind, surface.source->constructionRef));
    c += ItemColumns{{QStringLiteral("Length"), length},         {QStringLiteral("Width"), width},
                     // No slope given, as an editor's empty rise and run boxes store it.
                     {QStringLiteral("rise"), QVariant()},            {QStringLiteral("Run"), QVariant()},
                     {QStringLiteral("HTGuValue"), 0},                {QStringLiteral("CLGHTM"), 0},
                     {QStringLiteral("partstd"), -999},               {QStringLiteral("partwtd"), -999}};
    return c;
}

ItemColumns ItemDefaults::floorColumns(const PlannedSurface& surface)
{
    const Construction construction = constructionFor(surface.kind, surface.source->constructionRef, surface.depth);
    // A slab's length is its exposed perimeter, as its construction takes it.
    const bool slab = construction.slab;
    const double exact = slab ? surface.perimeter : surface.shape.width;
    const auto [length, width] = RoundedSizes(exact, exact > 0 ? surface.shape.area / exact : 0.0);
    return {{QStringLiteral("Type"), construction.key},
            {QStringLiteral("Construction"), construction.path},
            {QStringLiteral("Length"), length},
            {QStringLiteral("Width"), width},
            {QStringLiteral("HTGuValue"), 0},
            {QStringLiteral("CLGHTM"), 0},
            {QStringLiteral("slab"), slab ? 1 : 0},
            {QStringLiteral("floortype"), construction.floorType},
            {QStringLiteral("partstd"), -999},
            {QStringLiteral("partwtd"), -999}};
}

ItemColumns ItemDefaults::windowColumns(const PlannedOpening& opening)
{
    const auto [w, h] = RoundedSizes(opening.width, opening.height);
    // The shade over it as its overhang, kept to 0.01 ft as the window's own sizes; without
    // one, no overhang, as a new window has.
    const double overWidth = opening.overhang ? RoundTo(opening.overhang->projection, 2) : 0.0;
    const double overHeight = opening.overhang ? RoundTo(opening.overhang->height, 2) : 0.0;
    const QString& type = opening.source->type;
    const bool operable = type == QLatin1String("OperableWindow") || type == QLatin1String("OperableSkylight") || type == QLatin1String("SlidingDoor");
    ItemColumns c = constructionColumns(windowConstruction(opening.source->constructionRef, operable));
    c += ItemColumns{{QStringLiteral("shade"), m_shadeAmount}, {QStringLiteral("shadedd"), m_shadePath},
                     {QStringLiteral("SHGC"), 0},              {QStringLiteral("Angle"), 1},
                     {QStringLiteral("isNFRC"), 0},            {QStringLiteral("dooverhang"), 1},
                     {QStringLiteral("overwidth"), overWidth}, {QStringLiteral("overheight"), overHeight},
                     {QStringLiteral("Width"), w},             {QStringLiteral("Height"), h},
                     {QStringLiteral("seswindowarea"), w * h}, {QStringLiteral("windconstruction"), QStringLiteral("medium")}};
    return c;
}

// A door the file says does not slide swings: a single door up to 4.5 ft wide, a double one
// beyond; any other door takes the use a new door takes, the list's first.
const ItemDefaults::DoorUse& ItemDefaults::doorUseOf(const PlannedOpening& opening)
{
    QString use = m_doorUseTypes.value(0, editors::openings::DoorInfInputs().useType);
    if (opening.source->type == QLatin1String("NonSlidingDoor")) {
        const QString swing = opening.width > 4.5 ? QStringLiteral("Double Swing Door (42sqft), no Vestibule")
                                                  : QStringLiteral("Single Swing Door (21sqft), no Vestibule");
        if (m_doorUseTypes.contains(swing))
            use = swing;
    }
    auto found = m_doorUses.constFind(use);
    if (found == m_doorUses.constEnd()) {
        DoorUse door;
        door.inputs.useType = use;
        door.flows = editors::openings::GetInfCFM(m_ctx.DbCommTables, door.inputs);
        found = m_doorUses.insert(use, door);
    }
    return *found;
}

ItemColumns ItemDefaults::doorColumns(const PlannedOpening& opening)
{
    const DoorUse& use = doorUseOf(opening);
    const auto [w, h] = RoundedSizes(opening.width, opening.height);
    ItemColumns c = constructionColumns(doorConstruction(opening.source->constructionRef));
    c += ItemColumns{{QStringLiteral("Width"), w},
                     {QStringLiteral("Height"), h},
                     {QStringLiteral("DoorInfCfmClg"), use.flows.cooling},
                     {QStringLiteral("DoorInfCfmHtg"), use.flows.heating},
                     {QStringLiteral("DoorUseType"), use.inputs.useType},
                     {QStringLiteral("DoorTR"), use.inputs.entrances},
                     {QStringLiteral("DoorRF"), use.inputs.relief},
                     {QStringLiteral("DoorCycles"), use.inputs.cycles}};
    return c;
}

ItemColumns ItemDefaults::skylightColumns(const PlannedOpening& opening)
{
    const auto [w, h] = RoundedSizes(opening.width, opening.height);
    // A new skylight's curb is 4 inches high, as the editor starts it.
    constexpr int curbHeight = 4;
    const Construction construction =
        skylightConstruction(calc::elements::SkylightCurbSize(m_ctx, w, h, curbHeight), opening.source->constructionRef);
    return {{QStringLiteral("Type"), construction.key}, {QStringLiteral("DDIndex"), 0},
            {QStringLiteral("Construction"), construction.path},
            {QStringLiteral("Width"), w},              {QStringLiteral("Height"), h},
            {QStringLiteral("Angle"), RoundTo(opening.slope, 1)},
            {QStringLiteral("SHGC"), 0},               {QStringLiteral("isNFRC"), 0},
            // No curb or shaft figures given, as the editor's empty boxes store them.
            {QStringLiteral("skycurbsa"), QVariant()}, {QStringLiteral("skycurbrvalue"), QVariant()},
            {QStringLiteral("skylightheight"), QVariant()}, {QStringLiteral("skylightrvalue"), QVariant()},
            {QStringLiteral("windconstruction"), QStringLiteral("medium")},
            {QStringLiteral("skyknownsa"), 0},         {QStringLiteral("skyhaslight"), 0},
            {QStringLiteral("skycurbconst"), m_curbConstruction},
            {QStringLiteral("SkylightConst"), m_shaftConstruction},
            {QStringLiteral("CurbHeight"), curbHeight},
            // A skylight in a level roof faces no way: it keeps the editor's first direction.
            {QStringLiteral("Direction"), RoundTo(opening.slope, 1) > 0 ? opening.direction : 0},
            {QStringLiteral("HTGuValue"), 0},          {QStringLiteral("CLGHTM"), 0}};
}

RoomLoads::RoomLoads(AppContext& ctx)
{
    editors::job::RoomEditor editor(ctx);
    editor.SetupInternal(m_blank);
    for (int grid = 0; grid < editors::job::RoomEditor::kGrids; ++grid)
        m_texts[static_cast<std::size_t>(grid)] = GridToText(m_blank.grids[static_cast<std::size_t>(grid)], false);
}

bool RoomLoads::addsCustomRows(const PlannedRoom& room)
{
    return std::round(room.source->lightWatts * room.area) > 0 || std::round(room.source->equipWatts * room.area) > 0;
}

// The occupants' row of the activity the space's people take: the one whose gains per person
// lie nearest the file's, by sensible and latent gain where it gives both (or one and the total),
// by their sum where it gives only the total, by the one it gives else; the grid's first of rows
// as near. Without a gain from the file, moderately active office work. 0 when none fits.
static int activityRow(const Grid& occupants, const GbSpace& space)
{
    using editors::job::RoomEditor;
    std::optional<double> sensible = space.peopleSensible;
    std::optional<double> latent = space.peopleLatent;
    const std::optional<double> total = space.peopleTotal;
    if (total && sensible && !latent)
        latent = std::max(0.0, *total - *sensible);
    else if (total && latent && !sensible)
        sensible = std::max(0.0, *total - *latent);
    const bool given = sensible || latent || total;
    int best = 0;
    double bestDistance = 0;
    for (int row = 1; row < occupants.rowCount(); ++row) {
        if (!given) {
            if (occupants.cell(row, RoomEditor::Description) == QLatin1String("Moderately active office work"))
                return row;
            continue;
        }
        const double s = Val(occupants.cell(row, RoomEditor::Sensible));
        const double l = Val(occupants.cell(row, RoomEditor::Latent));
        const double distance = sensible && latent ? std::hypot(s - *sensible, l - *latent)
                                : total            ? std::abs(s + l - *total)
                                : sensible         ? std::abs(s - *sensible)
                                                   : std::abs(l - *latent);
        if (best == 0 || distance < bestDistance) {
            best = row;
            bestDistance = distance;
        }
    }
    return best;
}

ItemColumns RoomLoads::of(const PlannedRoom& room) const
{
    using editors::job::RoomEditor;
    const GbSpace& space = *room.source;
    const double people = space.peoplePerArea > 0 ? room.area / space.peoplePerArea : space.people;
    Grid occupants = m_blank.grids[kOccupants];
    // The grid keeps whole people, as the room editor takes them.
    if (const int row = activityRow(occupants, space); row > 0 && people > 0)
        occupants.setCell(row, RoomEditor::Quantity, QString::number(std::round(people), 'f', 0));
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
    ItemColumns columns;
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

}  // namespace ombrelta::exchange
