/*
 * Shows the core's item tree in a Qt view and keeps the two in step by item key. A proxy model
 * turns the tree's image, colour and bold roles into what Qt paints, and converts between keys and
 * indexes. Signals from the tree and the proxy make the view copy the core's selection and
 * expanded states, with m_following set meanwhile. Input goes the other way: mouse events and
 * moving keys reach the main window through JobTreeEvents, as do expansions the view did not
 * merely copy.
 */
#include "shell/JobTreeView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "shell/ItemIcons.h"
#include "store/AppContext.h"

namespace ombrelta::gui {

// While code moves the view to the core's state, the view's own signals are not the user's:
// m_following is held for that time.
using Following = store::FlagGuard;

JobTreeDisplayModel::JobTreeDisplayModel(store::ItemTree& tree, QObject* parent)
    : QIdentityProxyModel(parent), m_tree(tree)
{
    setSourceModel(&tree);
}

QVariant JobTreeDisplayModel::data(const QModelIndex& index, int role) const
{
    switch (role) {
    case Qt::DecorationRole: {
        const QString image = QIdentityProxyModel::data(index, store::ItemTree::ImageRole).toString();
        return image.isEmpty() ? QVariant() : QVariant(ItemIcon(image));
    }
    case Qt::ForegroundRole: {
        const QVariant color = QIdentityProxyModel::data(index, store::ItemTree::ColorRole);
        if (!color.isValid())
            return QVariant();
        // The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128 and blue 0. Higher
        // bits are ignored.
        const uint rgb = color.toUInt();
        return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    case Qt::FontRole: {
        if (!QIdentityProxyModel::data(index, store::ItemTree::BoldRole).toBool())
            return QVariant();
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::BackgroundRole:
        // The empty check matters because keyAt gives an empty key for an invalid index, which
        // would otherwise match "no highlight".
        if (!m_dropHighlight.isEmpty() && keyAt(index) == m_dropHighlight)
            return QColor(180, 210, 255);
        return QVariant();
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

void JobTreeDisplayModel::setDropHighlight(const QString& key)
{
    if (key == m_dropHighlight)
        return;
    // Looked up before the key is overwritten, so that the old row is repainted too. If that item
    // has left the tree, the index is invalid and nothing is sent for it.
    const QModelIndex before = indexOfKey(m_dropHighlight);
    m_dropHighlight = key;
    if (before.isValid())
        emit dataChanged(before, before, {Qt::BackgroundRole});
    const QModelIndex now = indexOfKey(key);
    if (now.isValid())
        emit dataChanged(now, now, {Qt::BackgroundRole});
}

QModelIndex JobTreeDisplayModel::indexOfKey(const QString& key) const
{
    if (key.isEmpty() || !m_tree.contains(key))
        return QModelIndex();
    // The tree's own index belongs to the source model; the view accepts only indexes of the
    // proxy.
    return mapFromSource(m_tree.indexOf(key));
}

QString JobTreeDisplayModel::keyAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return QString();
    return QIdentityProxyModel::data(index, store::ItemTree::KeyRole).toString();
}

JobTreeView::JobTreeView(store::ItemTree& tree, JobTreeEvents& events, QWidget* parent)
    : QTreeView(parent), m_tree(tree), m_events(events), m_display(new JobTreeDisplayModel(tree, this))
{
    setObjectName(QStringLiteral("trvMain"));
    // Comes before the connections below: setModel creates the selection model they use, and slots
    // run in the order connected, so the view has handled an insert or a reset before it follows
    // the core.
    setModel(m_display);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setExpandsOnDoubleClick(false);
    // Lets Qt measure one row and use its height for the rest, which holds only while rows are
    // equally high.
    setUniformRowHeights(true);

    connect(&tree, &store::ItemTree::selectionChanged, this, &JobTreeView::followSelection);
    connect(&tree, &store::ItemTree::expandedChanged, this, [this](const QString& key, bool expanded) {
        Following following(m_following);
        setExpanded(m_display->indexOfKey(key), expanded);
    });
    auto followAll = [this] {
        // Expansion first, so that the scroll to the selected item works on the rows as they
        // finally stand.
        followExpansion(QModelIndex());
        followSelection(m_tree.selectedKey());
    };
    // An added item brings only its own rows to follow: a job of thousands of items is built
    // one item at a time, and following the whole tree at each would cost the square of it.
    connect(m_display, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        {
            Following following(m_following);
            if (parent.isValid())
                setExpanded(parent, m_display->data(parent, store::ItemTree::ExpandedRole).toBool());
            // Both ends count: first 3 and last 5 means three rows, each with the subtree it may
            // bring.
            for (int row = first; row <= last; ++row) {
                const QModelIndex index = m_display->index(row, 0, parent);
                setExpanded(index, m_display->data(index, store::ItemTree::ExpandedRole).toBool());
                followExpansion(index);
            }
        }
        // Skipped when the current item is already right, so that inserts do not keep scrolling
        // the view back to it.
        if (m_display->keyAt(currentIndex()) != m_tree.selectedKey())
            followSelection(m_tree.selectedKey());
    });
    connect(m_display, &QAbstractItemModel::modelReset, this, followAll);
    connect(m_display, &QAbstractItemModel::layoutChanged, this, followAll);

    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (!m_following)
            m_events.trvMain_Expand(m_display->keyAt(index));
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (!m_following)
            m_events.trvMain_Collapse(m_display->keyAt(index));
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (m_following)
            return;
        // Reached when the view itself moves the current item, as Qt's search by typed letters
        // does. The core is told directly, and the guard keeps changes made during select from
        // coming back here.
        const QString key = m_display->keyAt(current);
        if (!key.isEmpty() && key != m_tree.selectedKey()) {
            Following following(m_following);
            m_tree.select(key);
        }
    });
    followAll();
}

QString JobTreeView::keyAt(const QPoint& at) const
{
    return m_display->keyAt(indexAt(at));
}

QRect JobTreeView::itemRect(const QString& key) const
{
    return visualRect(m_display->indexOfKey(key));
}

void JobTreeView::setItemExpanded(const QString& key, bool expanded)
{
    setExpanded(m_display->indexOfKey(key), expanded);
}

void JobTreeView::setItemsExpanded(const QStringList& keys, bool expanded)
{
    // With a layout pending, each item is only marked: laying the rows out again at each
    // would cost the square of the rows shown.
    scheduleDelayedItemsLayout();
    for (const QString& key : keys)
        setItemExpanded(key, expanded);
}

bool JobTreeView::isItemExpanded(const QString& key) const
{
    return isExpanded(m_display->indexOfKey(key));
}

bool JobTreeView::onExpandMark(const QPoint& at) const
{
    const QModelIndex index = indexAt(at);
    if (!index.isValid() || !model()->hasChildren(index))
        return false;
    const QRect item = visualRect(index);
    // With an indentation of 20 and the item's left at 40, x from 20 to 39 is the mark; 19 belongs
    // to an outer level and 40 to the item.
    return at.x() < item.left() && at.x() >= item.left() - indentation();
}

void JobTreeView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton && onExpandMark(event->position().toPoint())) {
        const QModelIndex index = indexAt(event->position().toPoint());
        // m_following is not set, so the main window hears of this through the expanded or
        // collapsed signal instead of a mouse press.
        setExpanded(index, !isExpanded(index));
        return;
    }
    // The base handler is not called, so the press selects nothing by itself.
    m_events.trvMain_MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void JobTreeView::mouseMoveEvent(QMouseEvent* event)
{
    m_events.trvMain_MouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
}

void JobTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // Also sent after a press on an expand mark, so a release can arrive without a
    // trvMain_MouseDown before it.
    m_events.trvMain_MouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void JobTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click opens or closes the item; it opens no editor again.
    const QModelIndex index = indexAt(event->position().toPoint());
    // On an expand mark the first press has already toggled the item, so the double click toggles
    // it back, as two single clicks would.
    if (index.isValid() && model()->hasChildren(index))
        setExpanded(index, !isExpanded(index));
}

void JobTreeView::keyPressEvent(QKeyEvent* event)
{
    CursorAction action;
    switch (event->key()) {
    case Qt::Key_Up: action = MoveUp; break;
    case Qt::Key_Down: action = MoveDown; break;
    case Qt::Key_Home: action = MoveHome; break;
    case Qt::Key_End: action = MoveEnd; break;
    case Qt::Key_PageUp: action = MovePageUp; break;
    case Qt::Key_PageDown: action = MovePageDown; break;
    default: QTreeView::keyPressEvent(event); return;
    }
    event->accept();
    // moveCursor only works out the target and leaves the current item alone. At the first or last
    // row the key stays the same and nothing is sent.
    const QString key = m_display->keyAt(moveCursor(action, event->modifiers()));
    if (!key.isEmpty() && key != m_tree.selectedKey())
        m_events.trvMain_KeyMove(key);
}

void JobTreeView::followSelection(const QString& key)
{
    // Held to the end: setting the current index emits currentChanged, and scrollTo opens
    // collapsed ancestors, which emits expanded.
    Following following(m_following);
    const QModelIndex index = m_display->indexOfKey(key);
    if (!index.isValid()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void JobTreeView::followExpansion(const QModelIndex& parent)
{
    Following following(m_following);
    // Visits the whole subtree, parents before children; an invalid parent starts at the top
    // level, and an item without rows ends the recursion.
    for (int row = 0; row < m_display->rowCount(parent); ++row) {
        const QModelIndex index = m_display->index(row, 0, parent);
        setExpanded(index, m_display->data(index, store::ItemTree::ExpandedRole).toBool());
        followExpansion(index);
    }
}

}  // namespace ombrelta::gui
