#pragma once

#include <optional>

#include <QSqlRecord>
#include <QString>

#include "store/AppContext.h"

namespace ombrelta::calc::elements {

// The working job's rows as the element loads read them. Every item is given as its tree key
// ("n12") or its bare number ("12"). Errors reach the caller.

// The item's working row; nothing when there is none.
std::optional<QSqlRecord> ReadNode(store::AppContext& ctx, int node);
int NodeNumber(const QString& keyOrNumber);

// The system that holds the item (the item itself for a system); 0 for the building root and
// when the job has no rows.
int GetSystemID(store::AppContext& ctx, const QString& keyOrNumber);
// The room that holds a wall, window, door, ceiling, skylight or floor; any other item itself.
int GetRoomID(store::AppContext& ctx, const QString& keyOrNumber);
// The LoadMonth of the item's system: 0 July, 1 October.
int GetLoadMonth(store::AppContext& ctx, const QString& keyOrNumber);
// The design hour of the item's system, or of the job defaults when the system has none.
int GetDesignTime(store::AppContext& ctx, const QString& keyOrNumber);
// The exposure code ("n" ... "nw") of the wall that holds the item; "" while the wall has no
// direction, "err" when no wall holds the item.
QString GetExposure(store::AppContext& ctx, const QString& keyOrNumber);
// As GetExposure, with "w" for a wall without a direction.
QString GetExposureReopen(store::AppContext& ctx, const QString& keyOrNumber);
// Summed Width x Height of the item's children (sq ft), unrounded; an empty size counts 0.
double SumOpeningArea(store::AppContext& ctx, const QString& keyOrNumber);

// A surface is a partition when both its summer and its winter partition temperature
// differences hold a value other than -999; an empty one means no partition.
bool IsPartition(const QSqlRecord& row);

// The exposure code of a compass direction 0 (N) to 7 (NW); "" for any other value.
QString ExposureCode(const QVariant& direction);

}  // namespace ombrelta::calc::elements
