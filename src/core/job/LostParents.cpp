#include "job/LostParents.h"

#include <cmath>
#include <functional>
#include <optional>

#include <QHash>
#include <QSet>

#include "job/AddItems.h"
#include "job/NodeIds.h"
#include "job/TreeCommand.h"
#include "store/Helpers.h"
#include "store/Schema.h"

namespace ombrelta::store {

namespace {

const QString kBuilding = QStringLiteral("load");
const QString kSystem = QStringLiteral("system");
const QString kRoom = QStringLiteral("room");
const QString kWall = QStringLiteral("wall");
const QString kCeiling = QStringLiteral("ceiling");

// The kind of item an item of the tag lies in.
QString parentKindOf(const QString& tag)
{
    if (tag == kSystem)
        return kBuilding;
    if (tag == QLatin1String("zone") || tag == QLatin1String("inf") || tag == QLatin1String("vent")
        || tag == QLatin1String("duct") || tag == kRoom)
        return kSystem;
    if (tag == kWall || tag == kCeiling || tag == QLatin1String("floor"))
        return kRoom;
    if (tag == QLatin1String("window") || tag == QLatin1String("door"))
        return kWall;
    if (tag == QLatin1String("skylight"))
        return kCeiling;
    // A tag the program does not know lies in the building.
    return kBuilding;
}

LostKind lostKindOf(const QString& kind)
{
    if (kind == kSystem)
        return LostSystem;
    if (kind == kRoom)
        return LostRoom;
    if (kind == kWall)
        return LostWall;
    if (kind == kCeiling)
        return LostCeiling;
    return LostBuilding;
}

QString counted(int n, const char* kind)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(kind)).arg(n == 1 ? QString() : QStringLiteral("s"));
}

QString listed(QStringList parts)
{
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// The job's items and what the recovery has made of them so far.
class Recovery {
public:
    Recovery(AppContext& ctx, const std::vector<QSqlRecord>& rows) : m_ctx(ctx)
    {
        for (const QSqlRecord& row : rows) {
            const std::optional<int> node = WholeItemNumber(row.value(QStringLiteral("Node")));
            if (!node)
                continue;
            const QVariant parent = row.value(QStringLiteral("Parent"));
            const bool topLevel = parent.isNull() || TextOf(parent).isEmpty();
            const std::optional<int> parentNode = topLevel ? std::nullopt : WholeItemNumber(parent);
            if (!topLevel && !parentNode)
                continue;
            m_parents.insert(*node, parentNode);
            m_tags.insert(*node, TextOf(row.value(QStringLiteral("Tag"))).toLower());
            m_order.push_back(*node);
        }
    }

    LostParents run()
    {
        const QSet<int> looped = ItemsInLoops(m_parents);
        std::vector<int> orphans;
        for (int node : m_order) {
            const std::optional<int> parent = m_parents.value(node);
            if (!looped.contains(node) && parent && !m_parents.contains(*parent))
                orphans.push_back(node);
        }
        if (orphans.empty())
            return m_found;
        firstFreeNumber(orphans);
        for (int node : orphans) {
            const int lost = *m_parents.value(node);
            const QString kind = parentKindOf(m_tags.value(node));
            ++m_found.kept;
            if (!issuable(lost) || (kind == kBuilding && lost != 0)) {
                // A building has one root, item 0: what lay under another lost top goes
                // there; so does an item whose lost parent had no number an item may have.
                moveInto(node, holder(kind));
            } else if (m_made.contains(lost)) {
                if (m_made.value(lost) != kind)
                    moveInto(node, holder(kind));
            } else {
                make(lost, kind, kind == kBuilding ? std::nullopt : std::optional<int>(holder(parentKindOf(kind))));
                ++m_found.lostKinds[lostKindOf(kind)];
            }
        }
        completeSystems();
        return m_found;
    }

private:
    // The numbers the recovery gives start above every number the job holds or refers to.
    void firstFreeNumber(const std::vector<int>& orphans)
    {
        // A number past the range items may have (a damaged row) takes no number from them.
        const QVariant top = m_ctx.DbLoadData.scalar(
            QStringLiteral("SELECT Max(CASE WHEN typeof(Node) IN ('integer', 'real') AND Node <= ? THEN Node END) "
                           "FROM Nodes WHERE job=?"),
            {static_cast<int>(kMaxNodeId), workingJob()});
        double highest = std::floor(NumberOf(top));
        for (int node : orphans) {
            if (issuable(*m_parents.value(node)))
                highest = std::max(highest, static_cast<double>(*m_parents.value(node)));
        }
        m_next = static_cast<int>(std::max(highest, 0.0)) + 1;
    }

    // A number an item may have: a parent number out of that range cannot be made again.
    static bool issuable(int node) { return node >= 0 && node <= kMaxNodeId; }

    int freshNumber()
    {
        if (m_next > kMaxNodeId)
            throw RuntimeError(kErrOverflow, QStringLiteral("Overflow"), QStringLiteral("Ombrelta"));
        return m_next++;
    }

    // The item that holds items of the kind whose own parent is not known: the building
    // root, or one recovered item of the kind made for all of them.
    int holder(const QString& kind)
    {
        if (kind == kBuilding) {
            if (!m_parents.contains(0) && !m_made.contains(0)) {
                make(0, kBuilding, std::nullopt);
                ++m_found.lostKinds[LostBuilding];
            }
            return 0;
        }
        const auto known = m_holders.constFind(kind);
        if (known != m_holders.constEnd())
            return *known;
        const int node = freshNumber();
        m_holders.insert(kind, node);
        make(node, kind, holder(parentKindOf(kind)));
        return node;
    }

    void make(int node, const QString& kind, std::optional<int> parent)
    {
        const QString name = kind == kBuilding
            ? QStringLiteral("2. Ombrelta")
            : QStringLiteral("Recovered %1 %2").arg(kind).arg(++m_counters[kind]);
        insertRow(node, parent, kind, name);
        m_made.insert(node, kind);
        m_found.made << name;
        if (kind == kSystem)
            WriteNewSystemDefaults(m_ctx, keyOfNode(node), StoredIndoorDesign(m_ctx));
    }

    void insertRow(int node, std::optional<int> parent, const QString& tag, const QString& name)
    {
        m_ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, Expanded, unsaved) "
                                             "VALUES (?, ?, ?, ?, ?, 1, 1)"),
                              {workingJob(), node, parent ? QVariant(*parent) : QVariant(), tag, name});
        m_parents.insert(node, parent);
        m_tags.insert(node, tag);
    }

    void moveInto(int node, int parent)
    {
        m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Parent = ? WHERE job = ? AND Node = ?"),
                              {parent, workingJob(), node});
        m_parents.insert(node, parent);
    }

    // Every system made gets the infiltration, ventilation and duct items a system has, where
    // its own were lost with it.
    void completeSystems()
    {
        const std::pair<const char*, const char*> parts[] = {
            {"inf", "Infiltration"}, {"vent", "Ventilation"}, {"duct", "Duct Load"}};
        for (auto it = m_made.constBegin(); it != m_made.constEnd(); ++it) {
            if (it.value() != kSystem)
                continue;
            const int system = it.key();
            for (const auto& [tag, name] : parts) {
                bool present = false;
                for (auto child = m_parents.constBegin(); child != m_parents.constEnd() && !present; ++child)
                    present = child.value() == system && m_tags.value(child.key()) == QLatin1String(tag);
                if (present)
                    continue;
                insertRow(freshNumber(), system, QString::fromLatin1(tag), QString::fromLatin1(name));
                m_found.systemsCompleted = true;
            }
        }
    }

    AppContext& m_ctx;
    QHash<int, std::optional<int>> m_parents;
    QHash<int, QString> m_tags;
    std::vector<int> m_order;
    QHash<int, QString> m_made;  // item number -> kind, for the items made
    QHash<QString, int> m_holders;
    QHash<QString, int> m_counters;
    int m_next = 1;
    LostParents m_found;
};

}  // namespace

LostParents GiveLostParentsBack(AppContext& ctx, const std::vector<QSqlRecord>& rows)
{
    return Recovery(ctx, rows).run();
}

QString LostParentsMessage(const QString& job, const LostParents& found)
{
    // The words of each LostKind but the building, in its order.
    static const char* const kinds[] = {"", "system", "room", "wall", "ceiling"};
    QStringList lost;
    for (const auto& [kind, n] : found.lostKinds)
        lost << (kind == LostBuilding ? QStringLiteral("its building item") : counted(n, kinds[kind]));
    QStringList made;
    for (const QString& name : found.made)
        made << QLatin1Char('"') + name + QLatin1Char('"');
    const QString who = job.compare(workingJob(), Qt::CaseInsensitive) == 0 ? QStringLiteral("The job in progress")
                                                                            : QStringLiteral("Job ") + job;
    QString text = who + QStringLiteral(" lost items in a repair of the job file");
    text += lost.isEmpty() ? QStringLiteral(".")
                           : QStringLiteral(", among them ") + listed(lost) + QStringLiteral(" that held other items.");
    text += found.kept == 1 ? QStringLiteral(" The 1 item left without its parent is kept")
                            : QStringLiteral(" The %1 items left without their parent are kept").arg(found.kept);
    const QString them = found.kept == 1 ? QStringLiteral("it") : QStringLiteral("them");
    text += made.isEmpty() ? QStringLiteral(", in the building item.")
                           : QStringLiteral(", in the items made for %1: ").arg(them) + listed(made) + QStringLiteral(".");
    if (found.systemsCompleted)
        text += QStringLiteral(" A system made again has new infiltration, ventilation and duct items.");
    text += QStringLiteral(" Check these items and fill in what they lack, then save the job.");
    return text;
}

}  // namespace ombrelta::store
