#pragma once

#include <memory>
#include <optional>

#include <QAbstractItemModel>
#include <QHash>
#include <QString>
#include <QStringList>

namespace ombrelta::store {

// Text colour of a tree item.
struct ItemColor {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const ItemColor&) const = default;
};

// What the job tree shows for one item. The key is unique in the tree: "n" + Node for an
// item with a row, "custinfo" and "setup" for the two fixed items.
struct TreeItem {
    QString key;
    QString caption;
    QString tag;
    QString image;                  // key of the main window's image list; empty for none
    std::optional<ItemColor> color;  // none: the view's default text colour
    bool bold = false;
    bool expanded = false;
};

// The three program-wide texts that Cut, Copy, Paste and the tablet drag share.
struct ItemClipboard {
    QString ClipboardKey;
    QString ClipboardMode;  // "cut" or "copy"
    QString DropTargetKey;
};

// The job tree as a model of its own: the working job's items with their captions, images,
// colours, expanded state and order of children, the selected item and the clipboard. The
// job tree view only shows it; every tree rule of the job store works on it.
//
// Each item has a sort switch (the tree has one for its top-level items): switching it on
// sorts the item's children by caption at once, and while it stays on, children added are
// put in caption order; switched off, the order reached stays and later children are
// appended.
//
// Asking for a key the tree does not hold raises RuntimeError 35601, adding a key it already
// holds 35602.
class ItemTree : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TagRole,
        ImageRole,     // QString, empty for none
        ColorRole,     // uint 0xRRGGBB, or an invalid QVariant for the default colour
        BoldRole,      // bool
        ExpandedRole,  // bool
    };

    explicit ItemTree(QObject* parent = nullptr);
    ~ItemTree() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QModelIndex indexOf(const QString& key) const;
    QString keyOf(const QModelIndex& index) const;

    bool contains(const QString& key) const;
    const TreeItem& item(const QString& key) const;
    // The parent's key; empty for a top-level item.
    QString parentKey(const QString& key) const;
    // The children in display order; an empty key gives the top-level items.
    QStringList childKeys(const QString& key) const;
    // Items at every level.
    int count() const;
    // Where the item stands among the children of its parent that show the same caption:
    // its place (1 for the first in display order) and how many they are, itself included.
    struct Namesakes {
        int place = 1;
        int count = 1;
    };
    Namesakes namesakes(const QString& key) const;

    // Adds the item as the last child of parentKey (empty: at the top level), or in caption
    // order while the parent's sort switch is on.
    void add(const QString& parentKey, const TreeItem& item);
    // Removes the item with everything below it.
    void remove(const QString& key);
    void clear();
    void setCaption(const QString& key, const QString& caption);
    void setExpanded(const QString& key, bool expanded);

    // The sort switch of an item; an empty key is the tree's switch for its top-level items.
    bool isSorted(const QString& key) const;
    void setSorted(const QString& key, bool on);
    // Puts the children in the order given; the keys must be exactly the item's children.
    void reorderChildren(const QString& key, const QStringList& order);

    // The selected item; empty when nothing is selected. Removing it selects nothing.
    QString selectedKey() const { return m_selected; }
    void select(const QString& key);

    // The clipboard forgets an item that leaves the tree, and everything when the tree is
    // cleared, so that no paste can reach a key that another item may take later.
    ItemClipboard& clipboard() { return m_clipboard; }
    const ItemClipboard& clipboard() const { return m_clipboard; }

    // The whole tree, selection and clipboard as they stand, to go back to when a command
    // fails halfway.
    class State;
    State saveState() const;
    void restoreState(const State& state);

    // Caption order: letter case ignored, numbers in captions by their value ("Zone 2" before
    // "Zone 10"), items of equal captions keep their order.
    static bool captionLess(const QString& a, const QString& b);

signals:
    void selectionChanged(const QString& key);
    void expandedChanged(const QString& key, bool expanded);

private:
    struct Node;
    Node* nodeOf(const QString& key) const;
    Node* parentNodeOf(const QString& key) const;
    QModelIndex indexOfNode(const Node* node) const;
    void applyOrder(Node* node, std::vector<Node*> order);
    void forget(Node* node);
    void reindex(Node* node);

    std::unique_ptr<Node> m_root;
    QHash<QString, Node*> m_byKey;
    QString m_selected;
    ItemClipboard m_clipboard;
};

class ItemTree::State {
public:
    State();
    ~State();
    State(const State&);
    State& operator=(const State&);

private:
    friend class ItemTree;
    std::shared_ptr<const Node> m_root;
    QString m_selected;
    ItemClipboard m_clipboard;
};

}  // namespace ombrelta::store
