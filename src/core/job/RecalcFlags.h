#pragma once

#include <QString>

#include "store/AppContext.h"
#include "store/Schema.h"

namespace ombrelta::calc::rollup {

// The markers that leave stored loads to be computed again by the next recalculation of
// flagged items. Each flag is stored as soon as it is set; errors reach the caller.

// Flags every descendant of the item (not the item itself), or only those whose Tag equals
// the filter exactly; the walk passes through every descendant either way.
void MarkSubtreeRecalc(store::AppContext& ctx, const QString& keyOrNumber, const QString& tagFilter = QString());
// Flags the item's parent; nothing when the item has no row or no parent.
void MarkParentRecalc(store::AppContext& ctx, const QString& keyOrNumber);
// Flags every system of the job (the working one unless another is named) and everything
// below it.
void MarkAllRecalc(store::AppContext& ctx, const QString& job = store::workingJob());

}  // namespace ombrelta::calc::rollup
