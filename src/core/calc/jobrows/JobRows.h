#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QVariant>

#include "calc/jobrows/LoadFamilies.h"
#include "calc/common/TreeIndex.h"
#include "store/AppContext.h"
#include "store/Database.h"
#include "job/RunCache.h"

namespace ombrelta::calc::rollup {

// The column groups the roll-up writes; a row is written with exactly the groups it was given.
enum RowGroup : unsigned {
    kSubtreeSums = 1u << 0,    // snHeatLoad, snCoolLoadSens, snCoolLoadLat
    kTotals = 1u << 1,         // totalheat, totalcoolsens, totalcoollat
    kInfiltration = 1u << 2,   // InfHeat, InfCoolSens, InfCoolLat
    kRatios = 1u << 3,         // RLRH, RLRC
    kSystemShare = 1u << 4,    // Sysheat, SysCoolSens, SysCoolLat
    kVentilation = 1u << 5,    // ventheat, ventcoolsens, ventcoollat
    kDuctRuns = 1u << 6,       // the 20 duct columns
    kOwnLoads = 1u << 7,       // HeatLoad, CoolLoadSens, CoolLoadLat
};

// One working Nodes row as the roll-up reads and writes it. Every number reads a Null as 0.
struct ItemRow : ItemIdentity {
    QString type;  // a room's space type; Null reads ""
    bool exposedWall = false;
    bool radiantFloor = false;
    double length = 0;  // ft
    double height = 0;  // ft
    double width = 0;   // ft; a room's floor is its length by its width

    LoadTriple own;    // HeatLoad, CoolLoadSens, CoolLoadLat
    LoadTriple sn;     // subtree sums
    LoadTriple total;  // totals
    LoadTriple inf;    // infiltration share or loads
    LoadTriple sys;    // share of the system's own loads
    LoadTriple vent;   // ventilation
    double rlrh = 0;
    double rlrc = 0;
    DuctRuns ducts;

    unsigned written = 0;  // RowGroup bits to store
};

// The working job's rows, read in one statement and written back in one prepared statement per
// set of column groups: the roll-up computes in memory between the two.
class JobRows {
public:
    // All rows of the working job, or those of one item's subtree (the item included).
    static JobRows load(const store::Database& db, std::optional<qint32> subtreeRoot = std::nullopt);
    // All rows of the working job as the run under way has them cached.
    static JobRows load(store::RunCache& cache);
    // The columns a roll-up reads.
    static const store::SharedColumns& columns();

    int size() const { return static_cast<int>(m_rows.size()); }
    ItemRow& at(int index) { return m_rows[static_cast<std::size_t>(index)]; }
    const ItemRow& at(int index) const { return m_rows[static_cast<std::size_t>(index)]; }
    std::optional<int> indexOf(qint32 node) const { return m_tree.indexOf(node); }
    // Indexes of the rows whose Parent is the node, in stored order.
    const std::vector<int>& children(qint32 node) const { return m_tree.children(node); }
    // The system's infiltration item: its first child tagged "inf".
    std::optional<int> infiltrationItem(qint32 system) const;

    // Stores the written groups of every row; the caller holds the transaction.
    void write(const store::Database& db) const;
    // Queues the written groups of every row in the run under way, stored when it commits.
    void queue(store::AppContext& ctx) const;

private:
    std::vector<ItemRow> m_rows;
    TreeIndex m_tree;
};

// One working Nodes row as a report's load sums take it: its place in the tree and its own
// loads, read as the roll-up's rows read them.
struct OwnLoadRow : ItemIdentity {
    LoadTriple own;  // HeatLoad, CoolLoadSens, CoolLoadLat
};

// The working job's rows for the load sums a report asks of every item it prints: a fifth of
// the size of the roll-up's rows, which a job of tens of thousands of items feels.
class OwnLoadRows {
public:
    // All rows of the working job, in stored order.
    static OwnLoadRows load(const store::Database& db);
    // The same as the run under way has them cached.
    static OwnLoadRows load(store::RunCache& cache);

    const OwnLoadRow& at(int index) const { return m_rows[static_cast<std::size_t>(index)]; }
    std::optional<int> indexOf(qint32 node) const { return m_tree.indexOf(node); }
    const std::vector<int>& children(qint32 node) const { return m_tree.children(node); }

private:
    std::vector<OwnLoadRow> m_rows;
    TreeIndex m_tree;
};

}  // namespace ombrelta::calc::rollup
