#pragma once

#include <QStringList>

#include "store/AppContext.h"

namespace ombrelta::calc::rollup {

// The October check: rebuilds table October of the flags database with one row per room whose
// glass facing southeast, south or southwest is large against its floor area ("A", 15 % or
// more) or against the wall area of one exposure ("B" windows and sloped skylights, "C" for
// south and southwest also flat skylights; 25 % or more). Returns the lines of the report
// generator's October list: the heading of table Warnings, then one line per row; no lines
// when no room is flagged, and the panel then stays hidden. Run after the roll-up, so the
// window and skylight areas are current. Errors reach the caller.
QStringList OctoberWarnings(store::AppContext& ctx);

}  // namespace ombrelta::calc::rollup
