#pragma once

#include <QString>
#include <QVariantList>

#include "store/AppContext.h"
#include "store/Database.h"
#include "store/ErrorLog.h"
#include "job/ItemTree.h"

// The working parts shared by the tree and job commands; not for callers outside the store.
namespace ombrelta::store {

// The building root's key and the customer information item's, which every job tree has.
inline const QString& rootKey()
{
    static const QString key = QStringLiteral("n0");
    return key;
}

inline const QString& customerKey()
{
    static const QString key = QStringLiteral("custinfo");
    return key;
}

// Thrown when a procedure called on the way has already logged and told its error, so the
// command only has to undo its work.
struct AlreadyReported {};

// One command on the working job: its rows change in one transaction and the job tree is
// put back as it was unless the command commits. A commit tells the shell that the job's
// items may have changed.
class TreeCommand {
public:
    explicit TreeCommand(AppContext& ctx);
    ~TreeCommand();
    TreeCommand(const TreeCommand&) = delete;
    TreeCommand& operator=(const TreeCommand&) = delete;

    void commit();

private:
    AppContext& m_ctx;
    // First, so that it ends last: what the calculations of the command met is told once the
    // rows are stored or put back.
    LoadsCommand m_loadsCommand;
    ItemTree& m_tree;
    ItemTree::State m_state;
    Transaction m_transaction;
    bool m_done = false;
};

// trap() under "modMain" for a command: also ends quietly when a procedure below has
// already reported its error.
template <typename Fn>
bool runCommand(AppContext& ctx, const QString& procedure, Fn&& fn)
{
    try {
        return trap(ctx, QStringLiteral("modMain"), procedure, std::forward<Fn>(fn));
    } catch (const AlreadyReported&) {
        return false;
    }
}

// The error of a command that needs an item and has none.
RuntimeError noItemError();
// The selected item of the job tree; noItemError when nothing is selected.
QString selectedItem(const ItemTree& tree);

// "n" + the next free item number; AlreadyReported when none can be issued.
QString nextNodeKey(AppContext& ctx);
// Writes the row of a tree item just added; AlreadyReported when it could not.
void addNodeRow(AppContext& ctx, const QString& key, const QString& parentKey);

// How an item of the tag looks in the tree: image, colour and bold.
TreeItem itemOfTag(const QString& key, const QString& caption, const QString& tag);
// The tree caption of a row below the top: the name prefix and a blank, when there is a
// prefix, then the name.
QString captionOfRow(const QVariant& namePrefix, const QVariant& name);

// The item itself or its nearest ancestor with the tag; "" when none up to the top.
QString ancestorTagged(const ItemTree& tree, const QString& key, const QString& tag);
// The top-level item above the item (the item itself at the top).
QString topLevelOf(const ItemTree& tree, const QString& key);
// Whether a direct child of the item has the tag.
bool hasChildTagged(const ItemTree& tree, const QString& key, const QString& tag);
// SortSystem without its error trap.
void sortSystemChildren(ItemTree& tree, const QString& systemKey);
// Switches the sort switch on and off again: the children are in caption order once.
void sortChildrenOnce(ItemTree& tree, const QString& key);
// A wall's or a ceiling's windows, doors and skylights in caption order, wherever they came
// from (added, moved, copied or read back as the job opens); other items are left as they are.
void sortOpeningsOf(ItemTree& tree, const QString& key);
// A renamed item to the place its new caption gives it where its siblings stand by caption (a
// system's zones and rooms, a wall's or a ceiling's openings), where adding it and opening the
// job again put it; elsewhere it stays where it was made or moved to.
void placeRenamed(ItemTree& tree, const QString& key);

// The item number of a key or bare number; RuntimeError when it is not one.
int itemNumber(const QString& keyOrNumber);
QString keyOfNode(const QVariant& node);

// Writes the values into the named columns of the working row of an item.
void updateNodeRow(AppContext& ctx, const QString& key, const QStringList& columns, const QVariantList& values);

// Expands the item in the tree and stores it in its row, as the user's expanding does: the job
// opens again, saved, resumed or restored, with the item expanded as it was left.
void expandItem(AppContext& ctx, const QString& key);

}  // namespace ombrelta::store
