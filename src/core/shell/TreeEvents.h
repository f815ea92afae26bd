#pragma once

#include <functional>

#include <QString>

#include "store/AppContext.h"

namespace ombrelta::shell {

// What the job tree's mouse, drop, expand and collapse handlers decide and store; the window
// only tracks the pointer.

// Zones, rooms and the six element kinds can be dragged; systems, their infiltration,
// ventilation and duct items, the building root and the fixed items cannot.
bool IsDraggableTag(const QString& tag);

// Whether the dragged item may be dropped onto the target (both tree keys): never onto itself
// or anything below it, otherwise as the paste rules allow. Items are told apart by key only,
// so two items of the same caption are still two items.
bool CanDrop(store::AppContext& ctx, const QString& source, const QString& target);

// Copies (copy true) or moves the dragged item with everything below it under the target. A
// skylight first flags the ceiling it is dragged from for recalculation. Returns the key of
// the new top item, or nothing when the job has no item number left (which has been told).
// Other errors reach the caller. On any failure the job and the tree are as before.
QString DropItem(store::AppContext& ctx, const QString& source, const QString& target, bool copy);

// Stores the expanded (1) or collapsed (0) state in the item's working row; nothing for an
// item without a row.
void StoreExpanded(store::AppContext& ctx, const QString& key, bool expanded);

// Runs `change` (Expand all, Collapse all: the tree expanding or collapsing many items, each
// stored by StoreExpanded) with every row it stores written to the file at once at its end,
// not each in a write of its own.
void StoreExpansionsTogether(store::AppContext& ctx, const std::function<void()>& change);

}  // namespace ombrelta::shell
