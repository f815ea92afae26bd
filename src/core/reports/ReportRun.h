#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <QString>

#include "calc/jobrows/JobRows.h"
#include "job/ItemTree.h"
#include "job/RunCache.h"
#include "reports/ReportContext.h"
#include "store/AppContext.h"

namespace ombrelta::calc::elements {
struct CalcState;
class PanelTables;
}

namespace ombrelta::reports {

struct Sheet;

// The working job's Nodes rows as one report run reads them: every column, read once when the
// run starts (after the roll-up), each item's children in stored order. Every list a report
// prints takes the items in the order the job tree shows them (followTree).
class ReportRows {
public:
    // `reading`, when given, is called now and then while the rows are read.
    explicit ReportRows(const store::Database& db, const std::function<void()>& reading = {});
    // Only the columns named (a select list that holds Node and Parent), for a reader that
    // needs few of the many.
    ReportRows(const store::Database& db, const QString& selectList, const std::function<void()>& reading = {});
    // The rows a run's cache holds now, sharing their values rather than a second copy of a big
    // job: a row the run writes later is copied there, and these keep what they hold now.
    explicit ReportRows(const store::RunCache& cache);

    bool has(int node) const { return m_rows.count(node) != 0; }
    // Children in stored order.
    const std::vector<int>& children(int node) const;
    // Takes the order in which the tree shows its items now, each item before its children and
    // the children as they stand under their parent. A report moves no item, so the order is
    // taken once, when the rows are read.
    void followTree(const store::ItemTree& tree);
    // Children in the order the job tree shows them.
    std::vector<int> childrenInTreeOrder(int node) const;
    // The items given in the order the job tree shows them. Items the tree does not hold (no
    // tree was followed, as in a context without a main window, or a row the tree left out)
    // come after those it holds, in stored order.
    std::vector<int> inTreeOrder(std::vector<int> nodes) const;
    // Rows of one tag (compared without regard to case) in stored order.
    std::vector<int> tagged(const QString& tag) const;

    // The stored value; Null when the item has no row or the rows lack the column.
    QVariant value(int node, const QString& column) const;
    double number(int node, const QString& column) const;
    QString text(int node, const QString& column) const;
    QString tag(int node) const { return text(node, QStringLiteral("Tag")); }

private:
    void add(int node, store::NodeRow row);

    store::SharedColumns m_columns;
    std::unordered_map<int, store::NodeRow> m_rows;
    std::vector<int> m_order;
    std::map<int, std::vector<int>> m_children;
    // Each tree key's place, the tree walked from the top, each parent before its children.
    QHash<QString, int> m_treePlace;
    // What tagged() found for each tag asked for: the rows do not change once read, and the
    // summary sheets ask for every room of the job.
    mutable std::map<QString, std::vector<int>> m_tagged;
};

// One press of Preview or Print: the rows, the context of the header and the sheets, and what
// has already been told, so each message shows once per run however many rows meet it.
class ReportRun {
public:
    // `alive`, when given, is called at least every tenth of a second or so while the run reads
    // its rows and its sheets go through the items: the window lets the screen repaint and
    // shows the progress of a long build there. With `cache`, a run's cache that holds every
    // column, the rows are those it holds; else they are read here.
    ReportRun(store::AppContext& ctx, ReportContext report, std::function<void()> alive = {},
              const store::RunCache* cache = nullptr);
    ~ReportRun();
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    store::AppContext& ctx;
    const ReportContext report;

    const ReportRows& rows() const { return *m_rows; }
    // The working job's rows as the load sums take them, read once on first use: the sheets
    // ask for the sums below every item they print.
    const calc::rollup::OwnLoadRows& ownLoads();
    // The element calculation state: the installed one, else one over tables read here.
    calc::elements::CalcState& calcState();

    // A message box (OK only) once per run for the same text.
    void tellOnce(const QString& text, store::MsgIcon icon = store::MsgIcon::None);
    // A row or tree item a sheet needed and did not find: logged once per run for the same
    // text, under the sheet's name and "ReportStart()"; its cells stay empty.
    void missing(const QString& what, const QString& sheetName);

    // The system that holds the item, as GetSystemID finds it (0 for none), looked up once per
    // run: a report moves no item, and each system's summary asks it of every room in the job.
    int systemOf(int node);

    // The caption of the item's job tree item, or, when the tree does not hold it, the caption
    // the tree would give it (the wall prefix, a space and the name).
    QString caption(int node) const;

    // Calls `alive` when a tenth of a second has passed since the last call. The sheets call it
    // for each item they go through.
    void keepAlive();
    // How many times keepAlive was called: the items the sheets have gone through so far.
    int itemsGoneThrough() const { return m_itemsGoneThrough; }

    // A sheet of run-time rows is about to add a row at `top`: every row above is whole and
    // nothing it adds later lies above. A build that lays its pages out as it goes takes
    // them here, so that a sheet of thousands of rows is never held whole.
    void rowStarts(Sheet& sheet, int top)
    {
        if (m_rowStarts)
            m_rowStarts(sheet, top);
    }
    void setRowStarts(std::function<void(Sheet&, int)> take) { m_rowStarts = std::move(take); }

private:
    std::function<void()> m_alive;
    std::function<void(Sheet&, int)> m_rowStarts;
    QElapsedTimer m_sinceAlive;
    int m_itemsGoneThrough = 0;
    std::unique_ptr<ReportRows> m_rows;
    std::unique_ptr<calc::rollup::OwnLoadRows> m_ownLoads;
    std::unique_ptr<calc::elements::PanelTables> m_tables;
    std::unique_ptr<calc::elements::CalcState> m_state;
    QSet<QString> m_told;
    std::map<int, int> m_systems;
};

}  // namespace ombrelta::reports
