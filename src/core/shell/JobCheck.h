#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QSqlRecord>
#include <QString>

#include "job/ItemTree.h"
#include "store/AppContext.h"
#include "store/Progress.h"

namespace ombrelta::shell {

// What the job tree shows of one item, for titles: its caption, its parent's key (empty at
// the top) and its tag; and, where siblings show the same caption, its place among them (1 for
// the first in the tree) and how many they are. For the order of the checker's lines: where it
// stands among all its parent's children (0 for the first).
struct TreeItemInfo {
    QString text;
    QString parentKey;
    QString tag;
    int place = 1;
    int namesakes = 1;
    int row = 0;
};

// Finds a job-tree item by key; nothing when the tree has no such item.
using TreeLookup = std::function<std::optional<TreeItemInfo>(const QString& key)>;

// Looks items up in the job tree itself.
TreeLookup LookupIn(const store::ItemTree& tree);

// The title of a tree item: its caption, then ", in " and each parent's caption up to and
// including its system; empty when the tree lacks the key. A caption that siblings share is
// followed by its place among them, " (2 of 3)", so that two items never read the same.
QString GenNodeTitle(const TreeLookup& tree, const QString& key);

// Whether the item of key `a` stands before that of key `b` in the tree: each parent before its
// children, siblings as the tree shows them. Items the tree does not show come after those it
// shows; among themselves, and where the lookup tells no order, by item number.
bool TreeOrderLess(const TreeLookup& tree, const QString& a, const QString& b);

// The missing inputs of one Nodes row in the order they are checked, in the checker's words,
// then the columns holding a number out of range: not finite, or past the 15 digits the
// roll-up rounds in (below 10^15 once scaled) once rounded as it rounds that column, whether
// stored as a number or as text; then, with every number in range, the areas, volumes and
// loads (U x area x TD, heatingTD the job's design difference) the calculations form from
// them that leave that range. The system's air flow is checked only when asked for.
QStringList MissingInputs(const QSqlRecord& row, bool checkSystemCfm, double heatingTD = 0);

// One item that still lacks inputs.
struct CheckedItem {
    QString key;       // "n" + Node
    QString title;     // GenNodeTitle
    QStringList missing;

    // The checker's line: title, " - " and the missing inputs joined with ", ".
    QString text() const;
};

// Every item of the working job that lacks an input, has a negative size, holds a number out
// of range or sizes whose products are, or (a wall or a ceiling) holds openings larger than
// itself, in the order the tree shows them (TreeOrderLess).
// Reads Nodes once (and its links once before, for the openings) and writes nothing. The
// progress, when given, follows the items checked; the check cannot be stopped.
std::vector<CheckedItem> CheckWorkingJob(store::AppContext& ctx, bool checkSystemCfm, const TreeLookup& tree,
                                         store::Progress* progress = nullptr);

// The same check of a few items of the working job, given by item number: the lines the whole
// check gives them, in the order the tree shows them. An item that lacks nothing, or whose row is gone,
// has none. Reads only their rows and their children's sizes.
std::vector<CheckedItem> CheckItems(store::AppContext& ctx, bool checkSystemCfm, const TreeLookup& tree,
                                    const QList<int>& nodes);

}  // namespace ombrelta::shell
