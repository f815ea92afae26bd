#pragma once

#include <vector>

#include <QSqlRecord>
#include <QString>

#include "store/AppContext.h"
#include "job/NodeIds.h"
#include "job/RunCache.h"

namespace ombrelta::store {

class ItemTree;

// What a calculation derives for an item (tree key or bare number) from rows a run never
// changes, kept for the run while one is under way; computed afresh otherwise, and for a key
// that names no item number.
template <typename Compute>
auto KeptForRun(AppContext& ctx, RunCache::Derived kind, int node, const Compute& compute) -> decltype(compute())
{
    if (!ctx.runCache)
        return compute();
    if (const std::optional<double> value = ctx.runCache->derivedNumber(kind, node))
        return static_cast<decltype(compute())>(*value);
    const auto value = compute();
    ctx.runCache->keepDerivedNumber(kind, node, static_cast<double>(value));
    return value;
}

template <typename Compute>
auto KeptForRun(AppContext& ctx, RunCache::Derived kind, const QString& item, const Compute& compute)
    -> decltype(compute())
{
    bool ok = false;
    const int node = NodeNumberView(item).trimmed().toInt(&ok);
    return ok ? KeptForRun(ctx, kind, node, compute) : compute();
}

// An object a run derives from what it never writes, kept for the run under the token (the
// address of a static of the caller's) while one is under way; made afresh otherwise.
template <typename T, typename Make>
T KeptObject(AppContext& ctx, const void* token, const Make& make)
{
    return ctx.runCache ? ctx.runCache->keptObject<T>(token, make) : T(make());
}

// Row queries: they read the working job's Nodes rows as they are at the moment of the call
// and never look at the tree. An item is its tree key ("n12") or its bare number ("12"). They
// trap nothing: a text that is neither (such as "custinfo") raises RuntimeError.

// The Node of the system that holds the item (the item itself for a system); 0 when the
// working job is empty or no system lies above the item.
int GetSystemID(AppContext& ctx, const QString& item);
// For a wall, window, door, ceiling, skylight or floor the Node of its room (0 when none lies
// above it); for any other kind the item's own Node; 0 when the item has no row.
int GetRoomID(AppContext& ctx, const QString& item);
// The Node of the system's infiltration item; 0 when it has none.
int GetInfNodeID(AppContext& ctx, const QString& item);

// Parameters of the item's system. A missing system row gives 0.
// 0 July, 1 October.
int GetLoadMonth(AppContext& ctx, const QString& item);
// The design hour (9, 12, 15 or 18): the system's own, or the default of new systems when the
// system has none.
int GetDesignTime(AppContext& ctx, const QString& item);
// 0 constant volume (also for a system stored without one), 1 variable air volume.
int GetSystemVAV(AppContext& ctx, const QString& item);
// Degrees F.
int GetHtgSupplyTemp(AppContext& ctx, const QString& item);
// Degrees F; an empty value is stored as -999 (derive from the sensible heat ratio) first.
int GetClgSupplyTemp(AppContext& ctx, const QString& item);
// CFM, whole; not limited to 16 bits.
int GetSystemCFM(AppContext& ctx, const QString& item);

// The exposure code ("n", "ne", ... "nw") of the wall that holds the item (the item itself
// for a wall): "" while the wall has no direction, "err" when no wall holds the item, "" when
// the working job is empty. The overload taking a variable drops a leading "n" from it, as
// callers that go on with the bare number expect.
QString GetExposure(AppContext& ctx, const QString& item);
QString GetExposure(AppContext& ctx, QString& item);
// As GetExposure, but a wall without a direction counts as facing west.
QString GetExposureReopen(AppContext& ctx, const QString& item);

// Sum of Width x Height (sq ft, unrounded) over the item's children: the windows and doors of a
// wall, the skylights of a ceiling. An empty size counts as 0. The overload taking a variable
// drops a leading "n" from it.
double SumOpeningArea(AppContext& ctx, const QString& item);
double SumOpeningArea(AppContext& ctx, QString& item);

// The area a row's openings may take, sq ft: a wall's gross area (Length x Height), a
// ceiling's plan area (Width x Length); 0 for any other kind.
double OpeningHostArea(const QSqlRecord& row);
// Whether openings of that summed area (sq ft) take more than their wall's or ceiling's area
// (both to 2 decimals). A wall or ceiling without area yet is not over: its size is missing.
bool OpeningsExceedHost(double openings, double hostArea);

// An opening under a wall or ceiling with its size in feet.
struct OpeningSize {
    int node = 0;
    double width = 0;
    double height = 0;
};
// The windows and doors of a wall, the skylights of a ceiling, in stored order.
std::vector<OpeningSize> OpeningSizes(AppContext& ctx, int host);
// The one judge of a wall's or ceiling's openings against its sizes, whichever side changes
// (an opening's size, the wall's or ceiling's, a paste or drop): the sentence that refuses the
// state, empty while it holds. A wall ("wall": first its Length, then its Height) holds its
// windows and doors within its gross area, none wider than it is long nor taller than it is
// high; a ceiling ("ceiling": Width, Length) its skylights within its area. A size not given
// yet (0) is not judged: the item is not complete.
QString OpeningsFitRefusal(const QString& hostTag, double first, double second, const std::vector<OpeningSize>& openings);

// Tree queries on the job tree (or, where given, another tree such as the summary tree).
// Unless DebugMode is on, their errors are logged under "modMain" and they return "".

// The parent's item number ("0" for a system); "" when the key is not in the tree.
QString GetParentID(AppContext& ctx, const QString& key);
// Whether the tree holds the key; never fails, never tells.
bool TreeNodeExists(AppContext& ctx, const QString& key, const ItemTree* items = nullptr);
// The top-level item above the item (the item itself at the top).
QString RootNode(AppContext& ctx, const QString& key);
QString CurRootNode(AppContext& ctx);
// The nearest item at or above the item tagged "system"; "" when there is none.
QString RootSystem(AppContext& ctx, const QString& key);
QString CurSystem(AppContext& ctx);
// Switches on the sort switch of the top-level item above the selection.
void SortHouse(AppContext& ctx);
// Sorts the system's children by caption with its infiltration, ventilation and duct items
// last, in that order, whatever their captions. With no key, the system of the selected
// item. Nothing changes when the duct item is already the last child. Returns the system.
QString SortSystem(AppContext& ctx, const QString& systemKey = QString());

}  // namespace ombrelta::store
