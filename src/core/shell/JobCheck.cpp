#include "shell/JobCheck.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include <QHash>
#include <QSqlQuery>

#include "calc/elements/ConstructionData.h"
#include "calc/elements/ItemQueries.h"
#include "shell/ListEntries.h"
#include "store/Helpers.h"
#include "store/Schema.h"
#include "job/NodeIds.h"
#include "job/TreeQueries.h"

namespace ombrelta::shell {

using store::AllPartsNonEmpty;
using store::BoolOf;
using store::NumberOf;
using store::TextOf;

namespace {

const QString kSpecifyRValue = QStringLiteral("Specify R-Value");

// Whether the roll-up's rounding takes x to that many decimals with every step told apart: x
// is finite and, once scaled, below 10^15, the 15 significant digits the rounding keeps. Past
// it a whole number of Btuh is no longer exact, and a report would print its figure in full
// with digits that mean nothing.
bool withinRoundingDigits(double x, int decimals)
{
    const double t = std::pow(10.0, decimals) * x;
    return std::isfinite(t) && std::fabs(t) < 1e15;
}

bool isEmptyValue(const QVariant& v)
{
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

std::optional<int> numberRounding(const QString& column);

// The columns of a query's rows, found once: a record finds a column by name by comparing it
// with each of its fields, and the checker asks a row of the full Nodes table for a column
// dozens of times, for each of a job's thousands of items.
class Columns {
public:
    explicit Columns(const QSqlRecord& layout) : m_layout(layout)
    {
        m_layout.clearValues();
        m_rounding.reserve(static_cast<std::size_t>(layout.count()));
        for (int i = 0; i < layout.count(); ++i)
            m_rounding.push_back(numberRounding(layout.fieldName(i)));
    }

    // The column's position, -1 when the rows lack it. The names are the checker's literals,
    // so their addresses key the positions found.
    int indexOf(const char* column) const
    {
        const auto found = m_found.find(column);
        if (found != m_found.end())
            return found->second;
        const int index = m_layout.indexOf(QString::fromLatin1(column));
        m_found.emplace(column, index);
        return index;
    }
    // How the calculations read the column at that position (see numberRounding).
    const std::optional<int>& rounding(int index) const { return m_rounding[static_cast<std::size_t>(index)]; }
    int count() const { return m_layout.count(); }
    QString name(int index) const { return m_layout.fieldName(index); }
    // The values as a record of the query's fields.
    QSqlRecord record(const QVariantList& values) const
    {
        QSqlRecord record = m_layout;
        for (int i = 0; i < record.count(); ++i)
            record.setValue(i, values[i]);
        return record;
    }

private:
    QSqlRecord m_layout;
    std::vector<std::optional<int>> m_rounding;
    mutable std::unordered_map<const char*, int> m_found;
};

// One row's values in the order of its columns, with their positions and names.
struct Row {
    const QVariantList& values;
    const Columns& columns;

    // Invalid, as a record gives it, for a column the row lacks.
    QVariant value(const char* column) const
    {
        const int index = columns.indexOf(column);
        return index < 0 ? QVariant() : values[index];
    }
};

// No value or 0; any other number, negative ones too, is given.
bool missing(const Row& row, const char* column)
{
    const QVariant v = row.value(column);
    return isEmptyValue(v) || NumberOf(v) == 0;
}

bool typeChosen(const Row& row)
{
    return !missing(row, "Type") && AllPartsNonEmpty(TextOf(row.value("Construction")));
}

// A window or skylight counts as NFRC-rated unless its isNFRC says no; an empty one does.
bool nfrcFalse(const Row& row)
{
    const QVariant v = row.value("isNFRC");
    return !isEmptyValue(v) && !BoolOf(v);
}

bool isOne(const Row& row, const char* column)
{
    const QVariant v = row.value(column);
    return !isEmptyValue(v) && NumberOf(v) == 1;
}

bool textIs(const Row& row, const char* column, const QString& text)
{
    return TextOf(row.value(column)) == text;
}

struct SizeInput {
    const char* column;
    const char* message;
};
constexpr SizeInput kLength{"Length", "no length specified"};
constexpr SizeInput kWidth{"Width", "no width specified"};
constexpr SizeInput kHeight{"Height", "no height specified"};

void sizeChecks(const Row& row, QStringList& out, std::initializer_list<SizeInput> inputs)
{
    for (const SizeInput& input : inputs) {
        if (missing(row, input.column))
            out << QString::fromLatin1(input.message);
        // A size typed before negative ones were refused, or imported.
        else if (NumberOf(row.value(input.column)) < 0)
            out << QStringLiteral("negative ") + QString::fromLatin1(input.column).toLower();
    }
}

// How the calculations read a column of Nodes: as a number rounded to that many decimals, or
// (none) as text. Every column the schema does not declare as text is read as a number, and
// so are the two NFRC ratings, which it keeps as text. The decimals are the most the roll-up
// gives the value or its first product: a wall's cooling factor (CLGHTM x HTGuValue) to 3,
// areas, overhang shadows and the NFRC ratings to 2, loads and every other number to whole
// Btuh, CFM or degrees.
std::optional<int> numberRounding(const QString& column)
{
    static const QHash<QString, std::optional<int>> rounding = [] {
        QHash<QString, std::optional<int>> byColumn;
        if (const store::TableDef* nodes = store::findTable(store::DbId::LoadData, QStringLiteral("Nodes"))) {
            for (const store::ColumnDef& c : nodes->columns) {
                const bool text = c.type == store::ColType::Text || c.type == store::ColType::Memo;
                byColumn.insert(c.name.toLower(), text ? std::nullopt : std::optional<int>(0));
            }
        }
        for (const char* name : {"HTGuValue", "CLGHTM"})
            byColumn.insert(QString::fromLatin1(name).toLower(), 3);
        for (const char* name : {"Length", "Width", "Height", "overwidth", "overheight", "rise", "Run", "skycurbsa",
                                 "skylightheight", "NFRCuvalue", "SHGC"})
            byColumn.insert(QString::fromLatin1(name).toLower(), 2);
        return byColumn;
    }();
    const auto found = rounding.constFind(column.toLower());
    return found == rounding.constEnd() ? std::optional<int>(0) : *found;
}

// Numbers stored past what the calculations can hold (a job file written elsewhere, or
// damaged): the item is listed, so the user can find it, instead of failing a later check.
// A number is read as the calculations read it, whatever its storage class: a text such as
// "1e300" in a numeric column, or in an NFRC rating, counts as that number.
void rangeCheck(const Row& row, QStringList& out)
{
    QStringList columns;
    for (int i = 0; i < row.columns.count(); ++i) {
        const std::optional<int>& decimals = row.columns.rounding(i);
        if (!decimals)
            continue;
        const QVariant& v = row.values[i];
        if (!v.isNull() && !withinRoundingDigits(NumberOf(v), *decimals))
            columns << row.columns.name(i);
    }
    if (!columns.isEmpty())
        out << (columns.size() == 1 ? QStringLiteral("number out of range (") : QStringLiteral("numbers out of range ("))
                + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// One figure the roll-up forms from stored numbers: its factors by column (a factor may be
// a figure named before it, such as "area"), and the decimals it is rounded to.
struct Product {
    QString name;  // how the checker names it: the factors joined with " x "
    double value;
    int decimals;
};

// The areas, volumes and loads (U x area x TD) the calculations form from an item's sizes and
// multipliers. Each number alone can be in range while their product is not: a wall of
// 1e14 by 1e14 ft. heatingTD is the job's design difference; a partition's own stands in
// for it, and a floor may be radiant (25 F more).
std::vector<Product> productsOf(const Row& row, const QString& tag, double heatingTD)
{
    const auto n = [&](const char* column) { return NumberOf(row.value(column)); };
    const bool partition = (tag == QLatin1String("wall") || tag == QLatin1String("ceiling"))
        && calc::elements::IsPartition(row.value("partstd"), row.value("partwtd"));
    double td = partition ? std::fabs(n("partwtd")) : heatingTD;
    if (tag == QLatin1String("floor"))
        td += 25;
    std::vector<Product> out;
    const auto envelope = [&](const QString& areaName, double area, int decimals, bool coolingTimesU) {
        out.push_back({areaName, area, decimals});
        out.push_back({QStringLiteral("HTGuValue x area x TD"), n("HTGuValue") * area * td, 0});
        if (coolingTimesU && !partition)
            out.push_back({QStringLiteral("CLGHTM x HTGuValue x area"), n("CLGHTM") * n("HTGuValue") * area, 0});
        else
            out.push_back({QStringLiteral("CLGHTM x area"), n("CLGHTM") * area, 0});
    };
    if (tag == QLatin1String("room")) {
        out.push_back({QStringLiteral("Length x Width"), n("Length") * n("Width"), 2});
        out.push_back({QStringLiteral("Length x Width x Height"), n("Length") * n("Width") * n("Height"), 2});
    } else if (tag == QLatin1String("wall")) {
        envelope(QStringLiteral("Length x Height"), n("Length") * n("Height"), 2, true);
    } else if (tag == QLatin1String("door")) {
        envelope(QStringLiteral("Width x Height"), n("Width") * n("Height"), 1, true);
    } else if (tag == QLatin1String("window") || tag == QLatin1String("skylight")) {
        const double area = n("Width") * n("Height");
        envelope(QStringLiteral("Width x Height"), area, 2, false);
        if (tag == QLatin1String("window"))
            out.push_back({QStringLiteral("CLGHTMNorth x area"), n("CLGHTMNorth") * area, 0});
    } else if (tag == QLatin1String("ceiling")) {
        double area = n("Width") * n("Length");
        const double rise = n("rise");
        const double run = n("Run");
        QString name = QStringLiteral("Width x Length");
        if (rise != 0 && run != 0) {
            // A pitched ceiling: the plan area turned into the sloped area.
            area /= std::cos(std::atan(rise / run));
            name += QStringLiteral(" sloped by rise / Run");
        }
        envelope(name, area, 2, true);
    } else if (tag == QLatin1String("floor")) {
        const bool slab = n("slab") == 1;
        const double area = slab ? n("Length") : n("Width") * n("Length");
        envelope(slab ? QStringLiteral("Length") : QStringLiteral("Width x Length"), area, 2, false);
        out.push_back({QStringLiteral("HTGHTM x area"), n("HTGHTM") * area, 0});
    }
    return out;
}

// The figures of productsOf that leave the range the roll-up rounds in; checked only when
// every number of the row is within it, so a number out of range is told once, by itself.
void productCheck(const Row& row, const QString& tag, double heatingTD, QStringList& out)
{
    QStringList names;
    for (const Product& p : productsOf(row, tag, heatingTD)) {
        if (!withinRoundingDigits(p.value, p.decimals) && !names.contains(p.name))
            names << p.name;
    }
    if (!names.isEmpty())
        out << (names.size() == 1 ? QStringLiteral("size out of range (") : QStringLiteral("sizes out of range ("))
                + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The kinds the checker lists; rows of any other tag never are.
const QStringList kCheckedKinds{QStringLiteral("system"), QStringLiteral("zone"),    QStringLiteral("room"),
                                QStringLiteral("wall"),   QStringLiteral("window"),  QStringLiteral("door"),
                                QStringLiteral("ceiling"), QStringLiteral("floor"),  QStringLiteral("skylight")};

// An item's caption in a title, with its place among the namesakes it has.
QString titleCaption(const TreeItemInfo& item)
{
    if (item.namesakes <= 1)
        return item.text;
    return item.text + QStringLiteral(" (%1 of %2)").arg(item.place).arg(item.namesakes);
}

}  // namespace

TreeLookup LookupIn(const store::ItemTree& tree)
{
    return [&tree](const QString& key) -> std::optional<TreeItemInfo> {
        if (!tree.contains(key))
            return std::nullopt;
        const store::TreeItem& item = tree.item(key);
        const store::ItemTree::Namesakes namesakes = tree.namesakes(key);
        return TreeItemInfo{item.caption, tree.parentKey(key), item.tag, namesakes.place, namesakes.count,
                            tree.indexOf(key).row()};
    };
}

namespace {

// The item's row under each of its ancestors from the top, then its own; empty when the tree
// does not show it.
std::vector<int> treePath(const TreeLookup& tree, const QString& key)
{
    std::vector<int> path;
    QString at = key;
    // The guard against a tree that loops back on itself costs nothing on a sound one.
    for (int depth = 0; tree && depth < 64 && !at.isEmpty(); ++depth) {
        const std::optional<TreeItemInfo> item = tree(at);
        if (!item)
            return {};
        path.insert(path.begin(), item->row);
        at = item->parentKey;
    }
    return path;
}

qint64 itemNumberOf(const QString& key)
{
    bool ok = false;
    const qint64 node = key.mid(1).toLongLong(&ok);
    return ok ? node : -1;
}

// Sorts the lines, given in item-number order, as the tree shows their items.
void intoTreeOrder(std::vector<CheckedItem>& items, const TreeLookup& tree)
{
    std::vector<std::pair<std::vector<int>, CheckedItem>> placed;
    placed.reserve(items.size());
    for (CheckedItem& item : items)
        placed.emplace_back(treePath(tree, item.key), std::move(item));
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        if (a.first.empty() || b.first.empty())
            return !a.first.empty() && b.first.empty();
        return a.first < b.first;
    });
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = std::move(placed[i].second);
}

}  // namespace

bool TreeOrderLess(const TreeLookup& tree, const QString& a, const QString& b)
{
    const std::vector<int> pathA = treePath(tree, a);
    const std::vector<int> pathB = treePath(tree, b);
    if (pathA.empty() != pathB.empty())
        return pathB.empty();
    if (pathA != pathB)
        return pathA < pathB;
    return itemNumberOf(a) < itemNumberOf(b);
}

QString GenNodeTitle(const TreeLookup& tree, const QString& key)
{
    if (!tree)
        return QString();
    std::optional<TreeItemInfo> item = tree(key);
    if (!item)
        return QString();
    QString title = titleCaption(*item);
    // Up to and including the system; the building root is never named. The guard against a
    // tree that loops back on itself costs nothing on a sound one.
    for (int depth = 0; depth < 64; ++depth) {
        if (item->parentKey.isEmpty() || item->tag == QLatin1String("system"))
            break;
        item = tree(item->parentKey);
        if (!item)
            break;
        title += QStringLiteral(", in ") + titleCaption(*item);
    }
    return title;
}

namespace {

QStringList missingInputs(const Row& row, bool checkSystemCfm, double heatingTD)
{
    QStringList out;
    const QString tag = TextOf(row.value("Tag"));
    if (tag == QLatin1String("system")) {
        if (checkSystemCfm && missing(row, "systemcfm"))
            out << QStringLiteral("System Blower CFM is 0");
    } else if (tag == QLatin1String("room")) {
        sizeChecks(row, out, {kLength, kWidth, kHeight});
    } else if (tag == QLatin1String("wall")) {
        if (!typeChosen(row))
            out << QStringLiteral("no wall type selected");
        const QVariant direction = row.value("Direction");
        if (isEmptyValue(direction) || NumberOf(direction) < 0 || NumberOf(direction) > 7)
            out << QStringLiteral("no direction specified");
        sizeChecks(row, out, {kLength, kHeight});
    } else if (tag == QLatin1String("window")) {
        if (!typeChosen(row))
            out << QStringLiteral("no window type selected");
        if (!nfrcFalse(row)) {
            if (missing(row, "NFRCuvalue"))
                out << QStringLiteral("no U-value specified in NFRC mode");
            if (missing(row, "SHGC"))
                out << QStringLiteral("no SHGC specified in NFRC mode");
        }
        if (!AllPartsNonEmpty(TextOf(row.value("shadedd"))))
            out << QStringLiteral("no screen/foreground reflectance/shading selected");
        sizeChecks(row, out, {kWidth, kHeight});
    } else if (tag == QLatin1String("door")) {
        if (!typeChosen(row))
            out << QStringLiteral("no door type selected");
        sizeChecks(row, out, {kWidth, kHeight});
    } else if (tag == QLatin1String("ceiling")) {
        if (!typeChosen(row))
            out << QStringLiteral("no ceiling type selected");
        sizeChecks(row, out, {kLength, kWidth});
        if (missing(row, "rise") != missing(row, "Run"))
            out << QStringLiteral("rise/run input only partially completed");
    } else if (tag == QLatin1String("floor")) {
        if (!typeChosen(row))
            out << QStringLiteral("no floor type selected");
        sizeChecks(row, out, {kLength});
        // A slab floor is measured by its perimeter and needs no width.
        if (missing(row, kWidth.column) && missing(row, "slab"))
            out << QString::fromLatin1(kWidth.message);
    } else if (tag == QLatin1String("skylight")) {
        if (nfrcFalse(row)) {
            if (!typeChosen(row))
                out << QStringLiteral("no skylight type selected");
        } else {
            if (isOne(row, "skyknownsa") && missing(row, "skycurbsa"))
                out << QStringLiteral("no curb surface area specifed");
            if (textIs(row, "skycurbconst", kSpecifyRValue) && missing(row, "skycurbrvalue"))
                out << QStringLiteral("no curb R-Value specified");
            if (isOne(row, "skyhaslight") && missing(row, "skylightheight"))
                out << QStringLiteral("no lightshaft height specified");
            if (isOne(row, "skyhaslight") && textIs(row, "SkylightConst", kSpecifyRValue) && missing(row, "skylightrvalue"))
                out << QStringLiteral("no lightshaft R-Value specified");
            if (missing(row, "NFRCuvalue"))
                out << QStringLiteral("no U-value specified in NFRC mode");
            if (missing(row, "SHGC"))
                out << QStringLiteral("no SHGC specified in NFRC mode");
        }
        sizeChecks(row, out, {kWidth, kHeight});
        // An angle stored past upright (an older import's roof drawn facing down) would take
        // the sun off the room.
        if (const QVariant angle = row.value("Angle"); !isEmptyValue(angle) && !calc::elements::SkylightAngleHeld(NumberOf(angle)))
            out << QStringLiteral("angle outside 0 to %1 degrees").arg(calc::elements::kMostSkylightAngle);
    }
    if (kCheckedKinds.contains(tag)) {
        const qsizetype before = out.size();
        rangeCheck(row, out);
        if (out.size() == before)
            productCheck(row, tag, heatingTD, out);
    }
    return out;
}

}  // namespace

QStringList MissingInputs(const QSqlRecord& row, bool checkSystemCfm, double heatingTD)
{
    const Columns columns(row);
    QVariantList values;
    values.reserve(row.count());
    for (int i = 0; i < row.count(); ++i)
        values << row.value(i);
    return missingInputs(Row{values, columns}, checkSystemCfm, heatingTD);
}

QString CheckedItem::text() const
{
    return title + QStringLiteral(" - ") + missing.join(QStringLiteral(", "));
}

namespace {

// The summed Width x Height of the children of each parent the query's rows name: the
// openings of walls and ceilings. `counted`, when given, hears every row read.
std::unordered_map<qint64, double> openingsOf(QSqlQuery& links, int* counted = nullptr)
{
    std::unordered_map<qint64, double> openings;
    while (links.next()) {
        if (counted)
            ++*counted;
        if (!links.value(0).isNull())
            openings[static_cast<qint64>(NumberOf(links.value(0)))] += NumberOf(links.value(1)) * NumberOf(links.value(2));
    }
    links.finish();
    return openings;
}

// Walks the rows of `rows` (every column of Nodes) in their order; `found` hears each item
// that lacks something.
class RowChecker {
public:
    RowChecker(store::AppContext& ctx, QSqlQuery& rows, bool checkSystemCfm, const TreeLookup& tree,
               std::unordered_map<qint64, double> openings)
        : m_rows(rows), m_columns(rows.record()), m_values(m_columns.count()), m_checkSystemCfm(checkSystemCfm),
          m_tree(tree), m_openings(std::move(openings)),
          m_heatingTD(std::max(0.0, ctx.Customer.indoorWinter - ctx.Customer.outdoorWinter)),
          m_doorUseTypes(DoorUseTypes(ctx.DbCommTables))
    {
    }

    // Reads and checks the next row; false past the last. `found` is set when it lacks something.
    bool next(std::optional<CheckedItem>& found)
    {
        found.reset();
        if (!m_rows.next())
            return false;
        const int count = m_columns.count();
        for (int i = 0; i < count; ++i)
            m_values[i] = m_rows.value(i);
        const Row row{m_values, m_columns};
        QStringList missing = missingInputs(row, m_checkSystemCfm, m_heatingTD);
        const auto held = m_openings.find(static_cast<qint64>(NumberOf(row.value("Node"))));
        if (held != m_openings.end()
            && store::OpeningsExceedHost(held->second, store::OpeningHostArea(m_columns.record(m_values))))
            missing << (TextOf(row.value("Tag")) == QLatin1String("wall")
                            ? QStringLiteral("windows and doors larger than the wall")
                            : QStringLiteral("skylights larger than the ceiling"));
        // A door's traffic named by a text no list holds adds no air: told, never a silent 0.
        if (TextOf(row.value("Tag")) == QLatin1String("door"))
            missing << DoorTrafficFaults(m_doorUseTypes, TextOf(row.value("DoorUseType")), TextOf(row.value("DoorRF")),
                                         TextOf(row.value("DoorCycles")));
        if (missing.isEmpty())
            return true;
        CheckedItem item;
        item.key = QStringLiteral("n") + TextOf(row.value("Node"));
        item.title = GenNodeTitle(m_tree, item.key);
        item.missing = std::move(missing);
        found = std::move(item);
        return true;
    }

private:
    QSqlQuery& m_rows;
    const Columns m_columns;
    // The row's values read into one list: a record of each row would copy its hundred-odd
    // fields with their names.
    QVariantList m_values;
    bool m_checkSystemCfm;
    const TreeLookup& m_tree;
    std::unordered_map<qint64, double> m_openings;
    double m_heatingTD;
    QStringList m_doorUseTypes;
};

}  // namespace

std::vector<CheckedItem> CheckWorkingJob(store::AppContext& ctx, bool checkSystemCfm, const TreeLookup& tree,
                                         store::Progress* progress)
{
    // Every row is counted on the way, for the progress.
    int total = 0;
    QSqlQuery links =
        ctx.DbLoadData.exec(QStringLiteral("SELECT Parent, Width, Height FROM Nodes WHERE job = ?"), {store::workingJob()});
    std::unordered_map<qint64, double> openings = openingsOf(links, &total);

    std::vector<CheckedItem> items;
    QSqlQuery rows = ctx.DbLoadData.exec(QStringLiteral("SELECT * FROM Nodes WHERE job = ? ORDER BY Node, Parent"),
                                         {store::workingJob()});
    RowChecker checker(ctx, rows, checkSystemCfm, tree, std::move(openings));
    store::ProgressStep step(progress, QStringLiteral("Checking the items..."), total);
    const int every = std::max(1, total / 100);
    std::optional<CheckedItem> found;
    for (int done = 0; checker.next(found); ++done) {
        if (done % every == 0)
            step.advance(done);
        if (found)
            items.push_back(std::move(*found));
    }
    intoTreeOrder(items, tree);
    return items;
}

std::vector<CheckedItem> CheckItems(store::AppContext& ctx, bool checkSystemCfm, const TreeLookup& tree,
                                    const QList<int>& nodes)
{
    if (nodes.isEmpty())
        return {};
    QStringList marks;
    QVariantList params{store::workingJob()};
    for (int node : nodes) {
        marks << QStringLiteral("?");
        params << node;
    }
    const QString among = QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    QSqlQuery links = ctx.DbLoadData.exec(
        QStringLiteral("SELECT Parent, Width, Height FROM Nodes WHERE job = ? AND Parent") + among, params);
    std::unordered_map<qint64, double> openings = openingsOf(links);

    std::vector<CheckedItem> items;
    QSqlQuery rows = ctx.DbLoadData.exec(
        QStringLiteral("SELECT * FROM Nodes WHERE job = ? AND Node") + among + QStringLiteral(" ORDER BY Node, Parent"),
        params);
    RowChecker checker(ctx, rows, checkSystemCfm, tree, std::move(openings));
    std::optional<CheckedItem> found;
    while (checker.next(found)) {
        if (found)
            items.push_back(std::move(*found));
    }
    intoTreeOrder(items, tree);
    return items;
}

}  // namespace ombrelta::shell
