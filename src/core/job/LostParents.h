#pragma once

#include <map>
#include <vector>

#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include "store/AppContext.h"

namespace ombrelta::store {

// What giving the working job's items their lost parents back did.
struct LostParents {
    int kept = 0;                  // items whose parent was lost, kept in the job
    std::map<int, int> lostKinds;  // items lost with items under them, by kind (LostKind)
    QStringList made;              // the names of the items made for them, in the order made
    bool systemsCompleted = false; // a system made again got infiltration, ventilation and duct items
    bool any() const { return kept > 0; }
};

// The kinds of the items that are made again, in the order a message names them.
enum LostKind { LostBuilding, LostSystem, LostRoom, LostWall, LostCeiling };

// Gives every working row whose parent row is missing (lost in a repair of the job file) a
// parent of the kind its own kind needs, writing the rows it makes into the working job.
// The building item is made again as it was ("2. Ombrelta", item 0). A lost system, room,
// wall or ceiling is made again under its own item number, so that everything it held goes
// back into one item, named "Recovered system 1", "Recovered room 1" and so on; one made
// again above a room, wall or ceiling goes into a recovered item of the kind above it, made
// once for all of them, and every system made has its infiltration, ventilation and duct
// items. An item whose lost parent was made again as another kind goes into such an item of
// its own parent's kind. Rows on a loop of parents and rows without a whole item number are
// left as they are: loading reports them. Errors reach the caller.
LostParents GiveLostParentsBack(AppContext& ctx, const std::vector<QSqlRecord>& rows);

// The one message that tells the user about it: what the job lost, how many items were kept,
// and where they are.
QString LostParentsMessage(const QString& job, const LostParents& found);

}  // namespace ombrelta::store
