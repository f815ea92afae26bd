#pragma once

#include <optional>

#include <QString>

#include "store/AppContext.h"
#include "store/Database.h"

namespace ombrelta::calc::rollup {

// The item number of a tree key or bare number ("n12", "12"); 0 for a text without one.
qint32 NodeNumber(const QString& keyOrNumber);

// The system that holds the working item: its Parent links followed up to the first row tagged
// "system" (a system holds itself); none when the item lies in no system.
std::optional<qint32> ContainingSystem(const store::Database& db, qint32 node);
// The same from the run's cached rows while a run is under way, else from the database.
std::optional<qint32> ContainingSystem(store::AppContext& ctx, qint32 node);

// The system's infiltration item: its first child tagged "inf".
std::optional<qint32> InfiltrationItemOf(const store::Database& db, qint32 system);
std::optional<qint32> InfiltrationItemOf(store::AppContext& ctx, qint32 system);

}  // namespace ombrelta::calc::rollup
