#include "job/ItemTree.h"

#include <algorithm>

#include "store/AppContext.h"
#include "store/RuntimeError.h"

namespace ombrelta::store {

namespace {

constexpr long kErrElementNotFound = 35601;
constexpr long kErrKeyNotUnique = 35602;

}  // namespace

struct ItemTree::Node {
    TreeItem item;
    bool sorted = false;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    // Where the item stood when last asked: the view asks every item's row again and again,
    // and an item under a system of thousands of rooms would otherwise search them each time.
    mutable std::size_t rowHint = 0;

    int row() const
    {
        if (!parent)
            return 0;
        const auto& siblings = parent->children;
        if (rowHint < siblings.size() && siblings[rowHint].get() == this)
            return static_cast<int>(rowHint);
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == this) {
                rowHint = i;
                return static_cast<int>(i);
            }
        }
        return 0;
    }

    std::unique_ptr<Node> clone(Node* newParent) const
    {
        auto copy = std::make_unique<Node>();
        copy->item = item;
        copy->sorted = sorted;
        copy->parent = newParent;
        for (const auto& child : children)
            copy->children.push_back(child->clone(copy.get()));
        return copy;
    }
};

ItemTree::State::State() = default;
ItemTree::State::~State() = default;
ItemTree::State::State(const State&) = default;
ItemTree::State& ItemTree::State::operator=(const State&) = default;

ItemTree::ItemTree(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {}

ItemTree::~ItemTree() = default;

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The characters of one place: a surrogate pair whole, so that letter case is folded as the
// whole text's comparison folds it.
qsizetype charLength(QStringView text, qsizetype at)
{
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

// Compares the texts place by place, letter case ignored, a run of digits in both at the same
// place by the number it writes: "Zone 2" before "Zone 10". Anywhere else, and between a digit
// and any other character, as the texts compare whole, so that captions without numbers keep
// the order they had. 0 when they differ only in leading zeros ("Room 01", "Room 1").
int naturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // Leading zeros write nothing; then the longer number is the larger, and numbers
            // of one length compare digit by digit.
            while (i < endA - 1 && a[i] == QLatin1Char('0'))
                ++i;
            while (j < endB - 1 && b[j] == QLatin1Char('0'))
                ++j;
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            if (const int c = a.sliced(i, endA - i).compare(b.sliced(j, endB - j)); c != 0)
                return c;
            i = endA;
            j = endB;
            continue;
        }
        const qsizetype lengthA = charLength(a, i);
        const qsizetype lengthB = charLength(b, j);
        if (const int c = a.sliced(i, lengthA).compare(b.sliced(j, lengthB), Qt::CaseInsensitive); c != 0)
            return c;
        i += lengthA;
        j += lengthB;
    }
    return (i < a.size()) - (j < b.size());
}

}  // namespace

bool ItemTree::captionLess(const QString& a, const QString& b)
{
    if (const int c = naturalCompare(a, b); c != 0)
        return c < 0;
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

ItemTree::Node* ItemTree::nodeOf(const QString& key) const
{
    Node* node = m_byKey.value(key, nullptr);
    if (!node)
        throw RuntimeError(kErrElementNotFound, QStringLiteral("Element not found: ") + key, QStringLiteral("TreeView"));
    return node;
}

ItemTree::Node* ItemTree::parentNodeOf(const QString& key) const
{
    return key.isEmpty() ? m_root.get() : nodeOf(key);
}

QModelIndex ItemTree::indexOfNode(const Node* node) const
{
    if (!node || node == m_root.get())
        return QModelIndex();
    return createIndex(node->row(), 0, const_cast<Node*>(node));
}

QModelIndex ItemTree::index(int row, int column, const QModelIndex& parent) const
{
    const Node* p = parent.isValid() ? static_cast<Node*>(parent.internalPointer()) : m_root.get();
    if (column != 0 || row < 0 || row >= static_cast<int>(p->children.size()))
        return QModelIndex();
    return createIndex(row, 0, p->children[static_cast<std::size_t>(row)].get());
}

QModelIndex ItemTree::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    return indexOfNode(static_cast<Node*>(child.internalPointer())->parent);
}

int ItemTree::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node* p = parent.isValid() ? static_cast<Node*>(parent.internalPointer()) : m_root.get();
    return static_cast<int>(p->children.size());
}

int ItemTree::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ItemTree::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const TreeItem& it = static_cast<Node*>(index.internalPointer())->item;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return it.caption;
    case KeyRole:
        return it.key;
    case TagRole:
        return it.tag;
    case ImageRole:
        return it.image;
    case ColorRole:
        if (!it.color)
            return QVariant();
        return static_cast<uint>((it.color->red << 16) | (it.color->green << 8) | it.color->blue);
    case BoldRole:
        return it.bold;
    case ExpandedRole:
        return it.expanded;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ItemTree::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    names.insert(KeyRole, "key");
    names.insert(TagRole, "tag");
    names.insert(ImageRole, "image");
    names.insert(ColorRole, "color");
    names.insert(BoldRole, "bold");
    names.insert(ExpandedRole, "expanded");
    return names;
}

QModelIndex ItemTree::indexOf(const QString& key) const
{
    const Node* node = m_byKey.value(key, nullptr);
    return node ? indexOfNode(node) : QModelIndex();
}

QString ItemTree::keyOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer())->item.key : QString();
}

bool ItemTree::contains(const QString& key) const
{
    return m_byKey.contains(key);
}

const TreeItem& ItemTree::item(const QString& key) const
{
    return nodeOf(key)->item;
}

QString ItemTree::parentKey(const QString& key) const
{
    const Node* parent = nodeOf(key)->parent;
    return parent == m_root.get() ? QString() : parent->item.key;
}

QStringList ItemTree::childKeys(const QString& key) const
{
    QStringList keys;
    for (const auto& child : parentNodeOf(key)->children)
        keys << child->item.key;
    return keys;
}

ItemTree::Namesakes ItemTree::namesakes(const QString& key) const
{
    const Node* node = nodeOf(key);
    Namesakes found{0, 0};
    for (const auto& sibling : node->parent->children) {
        if (sibling->item.caption != node->item.caption)
            continue;
        ++found.count;
        if (sibling.get() == node)
            found.place = found.count;
    }
    return found;
}

int ItemTree::count() const
{
    return static_cast<int>(m_byKey.size());
}

void ItemTree::add(const QString& parentKey, const TreeItem& item)
{
    Node* parent = parentNodeOf(parentKey);
    if (item.key.isEmpty() || m_byKey.contains(item.key))
        throw RuntimeError(kErrKeyNotUnique, QStringLiteral("Key is not unique in collection: ") + item.key,
                           QStringLiteral("TreeView"));
    auto node = std::make_unique<Node>();
    node->item = item;
    node->parent = parent;
    auto position = parent->children.end();
    if (parent->sorted) {
        position = std::upper_bound(parent->children.begin(), parent->children.end(), item.caption,
                                    [](const QString& caption, const std::unique_ptr<Node>& other) {
                                        return captionLess(caption, other->item.caption);
                                    });
    }
    const int row = static_cast<int>(position - parent->children.begin());
    node->rowHint = static_cast<std::size_t>(row);
    beginInsertRows(indexOfNode(parent), row, row);
    m_byKey.insert(item.key, node.get());
    parent->children.insert(position, std::move(node));
    endInsertRows();
}

void ItemTree::forget(Node* node)
{
    for (const auto& child : node->children)
        forget(child.get());
    m_byKey.remove(node->item.key);
    if (m_clipboard.ClipboardKey == node->item.key) {
        m_clipboard.ClipboardKey.clear();
        m_clipboard.ClipboardMode.clear();
    }
    if (m_clipboard.DropTargetKey == node->item.key)
        m_clipboard.DropTargetKey.clear();
}

void ItemTree::remove(const QString& key)
{
    Node* node = nodeOf(key);
    Node* parent = node->parent;
    const int row = node->row();
    bool selectionGone = false;
    for (const Node* n = m_byKey.value(m_selected, nullptr); n; n = n->parent)
        selectionGone = selectionGone || n == node;
    beginRemoveRows(indexOfNode(parent), row, row);
    forget(node);
    parent->children.erase(parent->children.begin() + row);
    endRemoveRows();
    if (selectionGone) {
        m_selected.clear();
        emit selectionChanged(m_selected);
    }
}

void ItemTree::clear()
{
    beginResetModel();
    m_root->children.clear();
    m_byKey.clear();
    m_clipboard = ItemClipboard();
    const bool hadSelection = !m_selected.isEmpty();
    m_selected.clear();
    endResetModel();
    if (hadSelection)
        emit selectionChanged(m_selected);
}

void ItemTree::setCaption(const QString& key, const QString& caption)
{
    Node* node = nodeOf(key);
    node->item.caption = caption;
    const QModelIndex idx = indexOfNode(node);
    emit dataChanged(idx, idx, {Qt::DisplayRole});
}

void ItemTree::setExpanded(const QString& key, bool expanded)
{
    Node* node = nodeOf(key);
    if (node->item.expanded == expanded)
        return;
    node->item.expanded = expanded;
    const QModelIndex idx = indexOfNode(node);
    emit dataChanged(idx, idx, {ExpandedRole});
    emit expandedChanged(key, expanded);
}

bool ItemTree::isSorted(const QString& key) const
{
    return parentNodeOf(key)->sorted;
}

void ItemTree::setSorted(const QString& key, bool on)
{
    Node* node = parentNodeOf(key);
    node->sorted = on;
    if (!on)
        return;
    std::vector<Node*> order;
    for (const auto& child : node->children)
        order.push_back(child.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Node* a, const Node* b) { return captionLess(a->item.caption, b->item.caption); });
    applyOrder(node, std::move(order));
}

void ItemTree::reorderChildren(const QString& key, const QStringList& order)
{
    Node* node = parentNodeOf(key);
    std::vector<Node*> wanted;
    for (const QString& childKey : order) {
        Node* child = nodeOf(childKey);
        if (child->parent != node || std::find(wanted.begin(), wanted.end(), child) != wanted.end())
            throw RuntimeError(kErrElementNotFound, QStringLiteral("Not a child of ") + key + QStringLiteral(": ") + childKey,
                               QStringLiteral("TreeView"));
        wanted.push_back(child);
    }
    if (wanted.size() != node->children.size())
        throw RuntimeError(kErrElementNotFound, QStringLiteral("Children of ") + key + QStringLiteral(" missing"),
                           QStringLiteral("TreeView"));
    applyOrder(node, std::move(wanted));
}

void ItemTree::applyOrder(Node* node, std::vector<Node*> order)
{
    bool same = true;
    for (std::size_t i = 0; i < order.size(); ++i)
        same = same && node->children[i].get() == order[i];
    if (same)
        return;
    const QModelIndex parentIndex = indexOfNode(node);
    emit layoutAboutToBeChanged({QPersistentModelIndex(parentIndex)}, QAbstractItemModel::VerticalSortHint);
    QModelIndexList moved;
    for (const QModelIndex& idx : persistentIndexList()) {
        if (idx.isValid() && static_cast<Node*>(idx.internalPointer())->parent == node)
            moved << idx;
    }
    std::vector<std::unique_ptr<Node>> reordered;
    for (Node* child : order) {
        auto it = std::find_if(node->children.begin(), node->children.end(),
                               [child](const std::unique_ptr<Node>& p) { return p.get() == child; });
        reordered.push_back(std::move(*it));
    }
    node->children = std::move(reordered);
    for (const QModelIndex& idx : moved) {
        auto* child = static_cast<Node*>(idx.internalPointer());
        changePersistentIndex(idx, createIndex(child->row(), idx.column(), child));
    }
    emit layoutChanged({QPersistentModelIndex(parentIndex)}, QAbstractItemModel::VerticalSortHint);
}

void ItemTree::select(const QString& key)
{
    if (!key.isEmpty())
        nodeOf(key);
    if (m_selected == key)
        return;
    m_selected = key;
    emit selectionChanged(m_selected);
}

ItemTree::State ItemTree::saveState() const
{
    State state;
    state.m_root = m_root->clone(nullptr);
    state.m_selected = m_selected;
    state.m_clipboard = m_clipboard;
    return state;
}

void ItemTree::reindex(Node* node)
{
    for (const auto& child : node->children) {
        m_byKey.insert(child->item.key, child.get());
        reindex(child.get());
    }
}

void ItemTree::restoreState(const State& state)
{
    beginResetModel();
    m_root = state.m_root ? state.m_root->clone(nullptr) : std::make_unique<Node>();
    m_byKey.clear();
    reindex(m_root.get());
    m_clipboard = state.m_clipboard;
    const bool selectionMoved = m_selected != state.m_selected;
    m_selected = state.m_selected;
    endResetModel();
    if (selectionMoved)
        emit selectionChanged(m_selected);
}

ItemTree* MakeItemTree()
{
    return new ItemTree;
}

void ItemTreeDeleter::operator()(ItemTree* tree) const
{
    delete tree;
}

}  // namespace ombrelta::store
