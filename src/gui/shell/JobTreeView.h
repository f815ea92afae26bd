#pragma once

#include <QIdentityProxyModel>
#include <QString>
#include <QTreeView>

#include "job/ItemTree.h"

namespace ombrelta::gui {

// How the job tree looks: the item's image as its icon, its colour and bold flag as its
// font, and the drop target of a drag highlighted.
class JobTreeDisplayModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit JobTreeDisplayModel(store::ItemTree& tree, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;

    // The item shown as drop target; empty for none.
    QString dropHighlight() const { return m_dropHighlight; }
    void setDropHighlight(const QString& key);

    QModelIndex indexOfKey(const QString& key) const;
    QString keyAt(const QModelIndex& index) const;

private:
    store::ItemTree& m_tree;
    QString m_dropHighlight;
};

// What the main window does with the job tree's mouse, expand and collapse events. Points are
// in the tree's viewport, in pixels.
class JobTreeEvents {
public:
    virtual ~JobTreeEvents() = default;
    virtual void trvMain_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& at) = 0;
    virtual void trvMain_MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, const QPoint& at) = 0;
    virtual void trvMain_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& at) = 0;
    virtual void trvMain_Expand(const QString& key) = 0;
    virtual void trvMain_Collapse(const QString& key) = 0;
    // The arrow, Home, End and page keys move to another item as a click on it would.
    virtual void trvMain_KeyMove(const QString& key) = 0;
};

// The job tree trvMain, a view of the core's item tree. The tree's selection and expanded
// states are the core's: the view follows them. Mouse presses, drags and the keys that move
// to another item go to the main window; a press on an item's expand mark expands or
// collapses it.
class JobTreeView : public QTreeView {
    Q_OBJECT
public:
    JobTreeView(store::ItemTree& tree, JobTreeEvents& events, QWidget* parent = nullptr);

    JobTreeDisplayModel* display() const { return m_display; }

    // The key of the item at a point of the viewport; empty for none.
    QString keyAt(const QPoint& at) const;
    // Where an item is shown, in viewport pixels; an empty rectangle for an item not shown.
    QRect itemRect(const QString& key) const;

    // Expands or collapses the item as a user would, so its handler runs.
    void setItemExpanded(const QString& key, bool expanded);
    // The same for many items at once (Expand all, Collapse all): the view lays its rows out
    // once afterwards, not once per item.
    void setItemsExpanded(const QStringList& keys, bool expanded);
    bool isItemExpanded(const QString& key) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool onExpandMark(const QPoint& at) const;
    void followSelection(const QString& key);
    void followExpansion(const QModelIndex& parent);

    store::ItemTree& m_tree;
    JobTreeEvents& m_events;
    JobTreeDisplayModel* m_display;
    bool m_following = false;
};

}  // namespace ombrelta::gui
