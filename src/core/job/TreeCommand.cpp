#include "job/TreeCommand.h"

#include "store/Helpers.h"
#include "job/NodeIds.h"
#include "job/RunCache.h"
#include "store/Schema.h"

namespace ombrelta::store {

TreeCommand::TreeCommand(AppContext& ctx)
    : m_ctx(ctx), m_loadsCommand(ctx.loads()), m_tree(ctx.jobTree()), m_state(m_tree.saveState()), m_transaction(ctx.DbLoadData)
{
}

TreeCommand::~TreeCommand()
{
    if (!m_done)
        m_tree.restoreState(m_state);
}

void TreeCommand::commit()
{
    m_transaction.commit();
    m_done = true;
    m_ctx.shell().JobItemsChanged();
}

RuntimeError noItemError()
{
    return RuntimeError(91, QStringLiteral("Object variable or With block variable not set"), QStringLiteral("Ombrelta"));
}

QString selectedItem(const ItemTree& tree)
{
    const QString selected = tree.selectedKey();
    if (selected.isEmpty())
        throw noItemError();
    return selected;
}

QString nextNodeKey(AppContext& ctx)
{
    const std::optional<qint16> next = GetNextNodeID(ctx);
    if (!next)
        throw AlreadyReported{};
    return QStringLiteral("n") + QString::number(*next);
}

void addNodeRow(AppContext& ctx, const QString& key, const QString& parentKey)
{
    const TreeItem& item = ctx.jobTree().item(key);
    if (!AddNodeToDB(ctx, {item.key, parentKey, item.tag, item.caption, item.expanded}))
        throw AlreadyReported{};
}

TreeItem itemOfTag(const QString& key, const QString& caption, const QString& tag)
{
    static const ItemColor blue{0, 0, 255};
    static const ItemColor red{255, 0, 0};
    TreeItem item;
    item.key = key;
    item.caption = caption;
    item.tag = tag;
    if (tag == QLatin1String("load") || tag == QLatin1String("block") || tag == QLatin1String("cfm")) {
        item.image = QStringLiteral("House");
    } else if (tag == QLatin1String("system")) {
        item.image = QStringLiteral("system");
        item.color = blue;
        item.bold = true;
    } else if (tag == QLatin1String("zone")) {
        item.color = red;
        item.bold = true;
    } else if (tag == QLatin1String("room")) {
        item.image = QStringLiteral("room");
        item.bold = true;
    } else if (tag == QLatin1String("wall")) {
        item.image = QStringLiteral("Wall");
    } else if (tag == QLatin1String("window")) {
        item.image = QStringLiteral("Window");
    } else if (tag == QLatin1String("door")) {
        item.image = QStringLiteral("Door");
    } else if (tag == QLatin1String("ceiling")) {
        item.image = QStringLiteral("ceiling");
    } else if (tag == QLatin1String("skylight")) {
        item.image = QStringLiteral("Skylight");
    } else if (tag == QLatin1String("floor")) {
        item.image = QStringLiteral("floor");
    }
    return item;
}

QString captionOfRow(const QVariant& namePrefix, const QVariant& name)
{
    return EmptyIfEqual(TextOf(namePrefix) + QStringLiteral(" "), QStringLiteral(" ")) + TextOf(name);
}

QString ancestorTagged(const ItemTree& tree, const QString& key, const QString& tag)
{
    for (QString k = key; !k.isEmpty(); k = tree.parentKey(k)) {
        if (tree.item(k).tag == tag)
            return k;
    }
    return QString();
}

QString topLevelOf(const ItemTree& tree, const QString& key)
{
    QString top = key;
    tree.item(top);
    for (QString up = tree.parentKey(top); !up.isEmpty(); up = tree.parentKey(top))
        top = up;
    return top;
}

bool hasChildTagged(const ItemTree& tree, const QString& key, const QString& tag)
{
    for (const QString& child : tree.childKeys(key)) {
        if (tree.item(child).tag == tag)
            return true;
    }
    return false;
}

namespace {

// The system's children by caption, its infiltration, ventilation and duct items last. The
// infiltration item is looked for from the first child, the ventilation item after it and the
// duct item after that; without all three in that order nothing is sorted, and unless
// `renamed`, a duct item that is already last means nothing was added since the last sort.
void orderSystemChildren(ItemTree& tree, const QString& systemKey, bool renamed)
{
    const QStringList children = tree.childKeys(systemKey);
    const QStringList tags{QStringLiteral("inf"), QStringLiteral("vent"), QStringLiteral("duct")};
    QStringList last;
    qsizetype at = 0;
    for (const QString& tag : tags) {
        while (at < children.size() && tree.item(children[at]).tag != tag)
            ++at;
        const bool duct = tag == QLatin1String("duct");
        if (at >= children.size() || (at == children.size() - 1 && !(renamed && duct)))
            return;
        last << children[at++];
    }
    QStringList others;
    for (const QString& child : children) {
        if (!last.contains(child))
            others << child;
    }
    std::stable_sort(others.begin(), others.end(), [&](const QString& a, const QString& b) {
        return ItemTree::captionLess(tree.item(a).caption, tree.item(b).caption);
    });
    tree.reorderChildren(systemKey, others + last);
    tree.setSorted(systemKey, false);
}

}  // namespace

void sortSystemChildren(ItemTree& tree, const QString& systemKey)
{
    orderSystemChildren(tree, systemKey, false);
}

void sortChildrenOnce(ItemTree& tree, const QString& key)
{
    tree.setSorted(key, true);
    tree.setSorted(key, false);
}

void sortOpeningsOf(ItemTree& tree, const QString& key)
{
    const QString tag = tree.item(key).tag;
    if (tag == QLatin1String("wall") || tag == QLatin1String("ceiling"))
        sortChildrenOnce(tree, key);
}

void placeRenamed(ItemTree& tree, const QString& key)
{
    const QString parent = tree.parentKey(key);
    if (parent.isEmpty())
        return;
    if (tree.item(parent).tag == QLatin1String("system"))
        orderSystemChildren(tree, parent, true);
    else
        sortOpeningsOf(tree, parent);
}

int itemNumber(const QString& keyOrNumber)
{
    bool ok = false;
    const int number = NodeNumberView(keyOrNumber).trimmed().toInt(&ok);
    if (!ok)
        throw RuntimeError(3075, QStringLiteral("Not an item number: '") + keyOrNumber + QStringLiteral("'"),
                           QStringLiteral("Ombrelta"));
    return number;
}

QString keyOfNode(const QVariant& node)
{
    return QStringLiteral("n") + QString::number(node.toInt());
}

void updateNodeRow(AppContext& ctx, const QString& key, const QStringList& columns, const QVariantList& values)
{
    WriteWorkingRow(ctx, itemNumber(key), columns, values);
}

void expandItem(AppContext& ctx, const QString& key)
{
    ctx.jobTree().setExpanded(key, true);
    updateNodeRow(ctx, key, {QStringLiteral("Expanded")}, {1});
}

}  // namespace ombrelta::store
