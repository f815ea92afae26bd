#include "exchange/GbxmlItems.h"

#include <algorithm>
#include <cmath>

#include "editors/EditorFrame.h"
#include "job/OptionRows.h"
#include "store/Helpers.h"
#include "store/Schema.h"
#include "tools/BatchChange.h"

namespace ombrelta::exchange {

using namespace ombrelta::store;

// The construction every imported element of a kind takes: a row of the delivered reference
// tables, by its ID, and the picker levels its path is made of.
struct ItemDefaults::Choice {
    const char* table;
    int id;
    int tab;  // the batch change tab of the kind, for the levels of the path
    const char* what;  // the elements that take it, as the summary names them
};

namespace {

using Choice = ItemDefaults::Choice;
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

Construction constructionOf(AppContext& ctx, const Choice& choice)
{
    Construction c;
    const std::optional<QSqlRecord> row = ctx.DbCommTables.firstRecord(
        QStringLiteral("SELECT * FROM ") + quoteId(QString::fromLatin1(choice.table)) + QStringLiteral(" WHERE ID = ?"), {choice.id});
    if (!row)
        return c;
    c.key = QString::number(choice.id);
    QStringList levels;
    for (const QString& level : tools::batchTabs()[static_cast<std::size_t>(choice.tab)].typefields.split(QLatin1Char('|')))
        levels << TextOf(row->value(level));
    c.path = levels.join(QLatin1Char('|'));
    if (row->indexOf(QStringLiteral("Floor Type")) >= 0) {
        c.floorType = TextOf(row->value(QStringLiteral("Floor Type")));
        c.slab = NumberOf(row->value(QStringLiteral("usefvalue"))) != 0;
    }
    return c;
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

// The delivered rows a kind can take are those of its table that share the default's first
// level (walls of its wall type, slabs among slabs): the one whose U-value is nearest the file's.
static int nearestId(AppContext& ctx, const Choice& choice, double u)
{
    const QString table = quoteId(QString::fromLatin1(choice.table));
    const QString level = tools::batchTabs()[static_cast<std::size_t>(choice.tab)].typefields.section(QLatin1Char('|'), 0, 0);
    const std::optional<QSqlRecord> base = ctx.DbCommTables.firstRecord(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID = ?"), {choice.id});
    if (!base)
        return choice.id;
    QString sql = QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE ") + quoteId(level) + QStringLiteral(" = ?");
    QVariantList args{base->value(level)};
    if (base->indexOf(QStringLiteral("usefvalue")) >= 0) {
        sql += QStringLiteral(" AND usefvalue = ?");
        args << base->value(QStringLiteral("usefvalue"));
    }
    args << u;
    sql += QStringLiteral(" ORDER BY abs(UValue - ?), rowid LIMIT 1");
    const QVariant id = ctx.DbCommTables.scalar(sql, args);
    return id.isValid() ? id.toInt() : choice.id;
}

Construction ItemDefaults::chosen(const Choice& choice, const QString& ref)
{
    const auto fileU = fileUValues.constFind(ref);
    const bool byU = !ref.isEmpty() && fileU != fileUValues.constEnd();
    const QString cacheKey = QString::fromLatin1(choice.what) + QLatin1Char('|') + (byU ? ref : QString());
    auto found = m_cache.constFind(cacheKey);
    if (found == m_cache.constEnd()) {
        Choice taken = choice;
        if (byU)
            taken.id = nearestId(m_ctx, choice, *fileU);
        found = m_cache.insert(cacheKey, constructionOf(m_ctx, taken));
        if (byU)
            m_takenU.insert(cacheKey, m_ctx.DbCommTables.scalar(QStringLiteral("SELECT UValue FROM ") + quoteId(QString::fromLatin1(choice.table))
                                                                    + QStringLiteral(" WHERE ID = ?"),
                                                                {found->key}));
    }
    QString what = QString::fromLatin1(choice.what);
    QString path = found->path.isEmpty() ? QStringLiteral("none (the reference table lacks it)") : found->path;
    if (byU) {
        const QVariant u = m_takenU.value(cacheKey);
        what += QStringLiteral(" of ") + ref + QStringLiteral(" (the file's U = ") + QString::number(RoundTo(*fileU, 3)) + QLatin1Char(')');
        path += QStringLiteral(" (U = ") + QString::number(NumberOf(u)) + QLatin1Char(')');
    }
    m_used[what] = path;
    return *found;
}

Construction ItemDefaults::constructionFor(ItemKind kind, const QString& ref)
{
    return chosen(choiceOf(kind), ref);
}

Construction ItemDefaults::windowConstruction(const QString& ref)
{
    return chosen(kWindowChoice, ref);
}

Construction ItemDefaults::doorConstruction(const QString& ref)
{
    return chosen(kDoorChoice, ref);
}

Construction ItemDefaults::skylightConstruction(const QString& ref)
{
    return chosen(kSkylightChoice, ref);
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
    ItemColumns c = constructionColumns(constructionFor(surface.kind, surface.source->constructionRef));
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
                     {QStringLiteral("rise"), 0},                     {QStringLiteral("Run"), 0},
                     {QStringLiteral("HTGuValue"), 0},                {QStringLiteral("CLGHTM"), 0},
                     {QStringLiteral("partstd"), -999},               {QStringLiteral("partwtd"), -999}};
    return c;
}

ItemColumns ItemDefaults::floorColumns(const PlannedSurface& surface)
{
    const Construction construction = constructionFor(surface.kind, surface.source->constructionRef);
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
    ItemColumns c = constructionColumns(windowConstruction(opening.source->constructionRef));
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
    const Construction construction = skylightConstruction(opening.source->constructionRef);
    const auto [w, h] = RoundedSizes(opening.width, opening.height);
    return {{QStringLiteral("Type"), construction.key}, {QStringLiteral("DDIndex"), 0},
            {QStringLiteral("Construction"), construction.path},
            {QStringLiteral("Width"), w},              {QStringLiteral("Height"), h},
            {QStringLiteral("Angle"), RoundTo(opening.slope, 1)},
            {QStringLiteral("SHGC"), 0},               {QStringLiteral("isNFRC"), 0},
            {QStringLiteral("skycurbsa"), 0},          {QStringLiteral("skycurbrvalue"), 0},
            {QStringLiteral("skylightheight"), 0},     {QStringLiteral("skylightrvalue"), 0},
            {QStringLiteral("windconstruction"), QStringLiteral("medium")},
            {QStringLiteral("skyknownsa"), 0},         {QStringLiteral("skyhaslight"), 0},
            {QStringLiteral("skycurbconst"), m_curbConstruction},
            {QStringLiteral("SkylightConst"), m_shaftConstruction},
            {QStringLiteral("CurbHeight"), 4},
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
