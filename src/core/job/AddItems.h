#pragma once

#include "job/SupplyAir.h"
#include "store/AppContext.h"

namespace ombrelta::store {

// The add commands. Each finds its parent from the item selected in the job tree (the item
// itself or its nearest ancestor of the parent's kind), refuses with the kind's message when
// there is none, writes the new row (unsaved, named with the first name of the kind's name
// list, or the kind and the key when the list is empty) and the tree item in one go, keeps a
// system's infiltration, ventilation and duct items last, selects the new item and opens its
// editor. A failure leaves the job and the tree as they were; unless DebugMode is on it is
// logged under the command's name. True when the item was added.

// A wall under a room. It takes the room's height (whole feet, halves to even) and offers the
// room's width and length as presets; the required-entry lock holds until its direction is
// chosen.
bool AddWall(AppContext& ctx);
bool AddWindow(AppContext& ctx);
bool AddDoor(AppContext& ctx);
bool AddCeiling(AppContext& ctx);
bool AddSkylight(AppContext& ctx);
bool AddFloor(AppContext& ctx);
// A room under the selected item's system, or under its zone when the system has zones.
bool AddRoom(AppContext& ctx);

// A system under the building root, after a question unless the tree is being built, with
// the defaults of new systems, its blower heat (Btuh, sensible cooling), its infiltration,
// ventilation and duct items and a first room. Opens its editor unless LoadingFlag or
// EditorBusyFlag is set.
bool AddSystem(AppContext& ctx);

// Writes into a system's row what a new system starts with: no latent load and no piping loss
// of its own (0 Btuh), constant volume, the winter humidification of the program's setting at
// 35 % indoor humidity, the blower, internal gain, load month and design hour of the job
// defaults with their supply temperatures as judged against the job's indoor design
// temperatures (NewSystemSupply), and the blower heat onto its sensible cooling load. Every
// path that makes a system (File > New, Add System, the import, the repair of a lost system)
// writes them, so that its loads and reports are those its editor shows before it is opened.
// Returns what it passed over of the defaults and why (SupplyTemperatures::passedOver).
QStringList WriteNewSystemDefaults(AppContext& ctx, const QString& system, const IndoorDesign& indoor);

// The design hour that a stored design time names: 9, 12, 15 or 18 (o'clock); 15 for any
// other value.
int NamedDesignHour(const QVariant& stored);

// A zone under the selected item's system; rooms lying directly under the system move into
// it (after a question), under new item numbers.
bool AddZone(AppContext& ctx);

// Completes a rectangular room from the wall being edited (facing `direction`, 0 north
// clockwise to 7 north-west, `wallLength` feet long): three walls facing direction + 2, + 4
// and + 6, the opposite one as long as the first and the two others as long as the other
// room dimension. A wall length equal to neither room dimension is replaced by the room
// width. Nothing for a direction outside 0 to 7. All three walls or none.
void AddRoomWalls(AppContext& ctx, int direction, double wallLength, double roomWidth, double roomLength);

}  // namespace ombrelta::store
