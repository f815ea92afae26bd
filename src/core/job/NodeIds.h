#pragma once

#include <optional>

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include "store/AppContext.h"
#include "store/Schema.h"

namespace ombrelta::store {

inline constexpr qint16 kMaxNodeId = 32767;

// The next free item number of the working job: the largest plus one, 1 for an empty job.
// Item numbers are 16-bit; when 32767 is taken no number is issued (the error is logged and
// told) and the caller gets nothing. 0, the building root's number, is never issued.
std::optional<qint16> GetNextNodeID(AppContext& ctx);

// What the tree knows of an item it has just added: its key ("n7"), its parent's key (empty
// for the building root), tag, caption and expanded state.
struct NewNodeItem {
    QString key;
    QString parentKey;
    QString tag;
    QString caption;
    bool expanded = false;
};

// Appends the item's working row to Nodes, unsaved. False (logged) when it could not.
bool AddNodeToDB(AppContext& ctx, const NewNodeItem& item);

// The Tag of the working row with that number (given without the "n"); "" when the working
// job has no such row.
QString GetNodeTag(AppContext& ctx, const QString& number);

// The item number in a tree key or a bare number: "n12" and "12" both give "12".
QString NodeNumberText(const QString& keyOrNumber);
// The same without a copy of the text.
QStringView NodeNumberView(QStringView keyOrNumber);

// An item number as stored: a whole number. Text, Null and fractions give nothing: such a row
// is malformed, and every walk of the tree passes it over.
std::optional<int> WholeItemNumber(const QVariant& value);

// The items whose chain of parents never ends: those on a loop (a system whose parent is
// itself, a system under its own zone) and everything below one. Every other chain ends at
// the building root or at a missing row. parents maps each item to its parent (none for the
// root).
QSet<int> ItemsInLoops(const QHash<int, std::optional<int>>& parents);

}  // namespace ombrelta::store
