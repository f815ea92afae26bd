#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QAnyStringView>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "store/Database.h"
#include "store/Progress.h"
#include "store/Schema.h"

namespace ombrelta::store {

class AppContext;

// A fixed list of Nodes columns with its select list and each column's position, made once.
class NodeColumns {
public:
    explicit NodeColumns(const QStringList& names);

    const QStringList& names() const { return m_names; }
    const QString& selectList() const { return m_selectList; }
    int size() const { return static_cast<int>(m_names.size()); }
    // Position of the column, compared without regard to case; -1 when it is not in the list.
    int indexOf(const QString& column) const;
    int indexOf(QLatin1String column) const;
    bool covers(const NodeColumns& other) const;

private:
    template <typename Name>
    int find(Name column) const;

    QStringList m_names;
    QString m_selectList;
    // Positions by a cheap hash of the name as spelled: calculations ask rows for their
    // columns by name many times per item.
    std::vector<int> m_slots;
    QHash<QString, int> m_lower;  // in lower case
};

using SharedColumns = std::shared_ptr<const NodeColumns>;
SharedColumns makeColumns(const QStringList& names);

// The values of many rows, each different value of a column kept once: the rows of a big job
// hold few different values in most columns (most cells are Null), so a row keeps a number per
// cell instead of the value. Values are only ever added, so a reference to one stays good as
// long as the table lives.
class CellValues {
public:
    CellValues() = default;
    CellValues(const CellValues&) = delete;
    CellValues& operator=(const CellValues&) = delete;

    // The number of the value among those of the column (a position in the rows' column list),
    // added when the column holds no value exactly alike: of the same type, both Null or
    // neither, numbers to the bit and text to the letter.
    quint32 intern(int column, const QVariant& value);
    const QVariant& at(int column, quint32 index) const
    {
        const int chunk = chunkOf(index);
        return m_columns[static_cast<std::size_t>(column)].chunks[static_cast<std::size_t>(chunk)][index - chunkStart(chunk)];
    }

private:
    // A column's chunk 0 holds its first kFirst values and each later chunk as many as all
    // before it, so that no value ever moves.
    static constexpr int kFirstBits = 4;
    static constexpr quint32 kFirst = 1u << kFirstBits;
    static int chunkOf(quint32 index);
    static quint32 chunkStart(int chunk) { return chunk == 0 ? 0 : kFirst << (chunk - 1); }

    // A column's values, where each lies by hash (number plus one; 0 for none), and the value
    // added or found last, which most cells of a column repeat.
    struct Column {
        std::vector<std::unique_ptr<QVariant[]>> chunks;
        quint32 size = 0;
        std::vector<quint32> places;
        quint32 hashed = 0;
        std::optional<quint32> last;
    };
    quint32 append(Column& column, const QVariant& value);
    std::vector<Column> m_columns;
};

// One working Nodes row as read, by column. Asking for a column that was not read is a
// run-time error, never a silent Null.
class NodeRow {
public:
    NodeRow(SharedColumns columns, QList<QVariant> values);
    // A row whose values lie in a table shared with other rows, its cells given by append().
    NodeRow(SharedColumns columns, std::shared_ptr<CellValues> table);
    // A row seen through a list of columns it holds, in another order or fewer: at(i) is then
    // the list's i-th column, while value() still finds every column the row holds.
    NodeRow(const NodeRow& row, std::shared_ptr<const std::vector<int>> positions);

    const QVariant& value(const QString& column) const;
    const QVariant& value(QLatin1String column) const;
    const QVariant& at(int index) const { return cell(m_positions ? (*m_positions)[index] : index); }
    // The copies of the row made before keep their values.
    void setValue(int index, const QVariant& value);
    // The value of the next column, for a row over a shared table.
    void append(const QVariant& value);
    void reserve(int columns) { m_cells.reserve(columns); }
    // The same row with more columns, read later.
    void extend(SharedColumns columns, const QList<QVariant>& more);

private:
    SharedColumns m_columns;
    // Either the values themselves, or the shared table and the numbers of the values there:
    // kWide for a number past 16 bits, found then in m_wide (position, number, position, ...).
    QList<QVariant> m_values;
    std::shared_ptr<CellValues> m_table;
    QList<quint16> m_cells;
    QList<quint32> m_wide;
    std::shared_ptr<const std::vector<int>> m_positions;
    static constexpr quint16 kWide = 0xFFFF;

    const QVariant& cell(int position) const
    {
        if (!m_table)
            return m_values[position];
        const quint16 number = m_cells[position];
        return m_table->at(position, number != kWide ? number : wideNumber(position));
    }
    quint32 wideNumber(int position) const;
    void putCell(int position, quint32 number);

    // The cell at the column's position; raises RuntimeError, naming the column, for -1.
    const QVariant& named(int index, QAnyStringView column) const;
};

// What one calculation run over the working job would otherwise read again and again: every
// working row (the columns asked for, the tree links, Width and Height), each item's children
// in stored order, and the rows that queries on tables the run never writes return. Installed
// in the context by CachedRun; the row queries consult it when it is there.
//
// Writes of Nodes rows during the run go through WriteWorkingRow (stored at once) or
// QueueWorkingRow (stored when the run commits, all columns of a row in one statement); both
// bring the cached row to what the database holds or will hold. Code that reads Nodes directly
// during a run must only read columns that are not queued.
class RunCache {
public:
    // `progress`, when given, follows the rows read; `reading`, when given, is called now and then
    // while the rows are first read (the report build repaints through it).
    RunCache(AppContext& ctx, const NodeColumns& columns, Progress* progress = nullptr,
             const std::function<void()>& reading = {});

    // Whether the cached rows hold every one of the columns.
    bool covers(const SharedColumns& columns) const;
    // Reads the columns the rows do not hold yet.
    void require(const SharedColumns& columns);
    const NodeColumns& columns() const { return *m_state.columns; }
    const SharedColumns& sharedColumns() const { return m_state.columns; }

    bool jobIsEmpty() const { return m_state.rows.empty(); }
    std::optional<NodeRow> row(int node) const;
    // The row seen through columns the cache covers, as WorkingRow hands it out.
    std::optional<NodeRow> row(int node, const SharedColumns& columns) const;
    const NodeRow* find(int node) const;
    // Item numbers of every working row, in stored order.
    const std::vector<int>& order() const { return m_state.order; }
    // Item numbers of the item's children, in stored order.
    const std::vector<int>& children(int node) const;

    // The first row of a query on a table the run never writes (reference, weather and
    // settings rows, the customer's weather city), read once per query and values.
    std::optional<QSqlRecord> firstRecord(const Database& db, const QString& sql, const QVariantList& params);

    // A record derived for the run and kept under a name, such as the weather city's row.
    const std::optional<QSqlRecord>* kept(const QString& name) const;
    void keep(const QString& name, const std::optional<QSqlRecord>& record) { m_kept.insert(name, record); }

    // An object the run derives from what it never writes (the rows of a picker, the weather
    // city's values), made on first use and kept until the run ends. The token, the address of
    // a static of the caller's, names it.
    template <typename T, typename Make>
    const T& keptObject(const void* token, const Make& make)
    {
        auto it = m_objects.find(token);
        if (it == m_objects.end())
            it = m_objects.emplace(token, std::make_shared<const T>(make())).first;
        return *static_cast<const T*>(it->second.get());
    }

    // What the row queries derive from the tree links and the system rows, kept until a write
    // changes what it rests on.
    enum class Derived {
        SystemId,
        RoomId,
        DesignTime,  // under the system's Node
        LoadMonth,   // under the system's Node
        WallWalkEnd,
        SystemWalkEnd,  // where the walk up towards a system ends, -1 for nowhere
        RoomWalkEnd,
        HeatingTD,  // degrees F
        CoolingTD,
    };
    std::optional<int> derived(Derived kind, int node) const;
    void keepDerived(Derived kind, int node, int value);
    // The same for values that need not be whole.
    std::optional<double> derivedNumber(Derived kind, int node) const;
    void keepDerivedNumber(Derived kind, int node, double value);

    // The columns of the working row were just stored with these values.
    void stored(int node, const QStringList& columns, const QVariantList& values);
    // The columns are to be stored with these values when the run commits. A cell that
    // already holds its value is left out.
    void queue(int node, const QStringList& columns, const QVariantList& values);
    // Columns looked up once, for queueing many rows with the same columns.
    class QueuedColumns {
        friend class RunCache;
        std::vector<int> m_slots;
    };
    QueuedColumns queuedColumns(const QStringList& columns);
    void queue(int node, const QueuedColumns& columns, const QVariantList& values);
    // Stores what is queued, one statement per row.
    // `progress`, when given, follows the rows written.
    void flush(Progress* progress = nullptr);

    // Drops what is queued and reads every row again, as a nested run that failed leaves them.
    // Never raises: when the rows cannot be read, storing the queue raises from then on.
    void readAgain() noexcept;

private:
    void loadAll(Progress* progress = nullptr, const std::function<void()>& reading = {});
    void reloadRow(int node);
    // Brings the cached row to the values, reading it back where they cannot be converted here.
    void update(int node, const std::vector<int>& slotIds, const QVariantList& values);
    // Brings the cached cells to the values; false when a value must be read back instead.
    bool apply(int node, const std::vector<int>& slotIds, const QVariantList& values, bool& relink);

    // A column the run has written, under the spelling first used.
    struct ColumnSlot {
        QString name;
        int index = -1;  // in the cached rows
        const ColumnDef* def = nullptr;
        bool relinks = false;  // Node, Parent, Tag, job: the tree is read again
        // timeofday, LoadMonth, a partition's temperature differences, a space type: the
        // derived values go
        bool derives = false;
    };
    int slotOf(const QString& column);
    std::vector<int> slotsOf(const QStringList& columns);
    // The statement that stores the columns of one row, prepared once per set of columns.
    struct Update {
        QString sql;
        QSqlQuery query;
    };
    Update& updateOf(const std::vector<int>& slotIds);

    struct Queued {
        int slot;
        quint32 value;  // in State::queuedValues
    };
    struct State {
        SharedColumns columns;
        // The values of the rows: made afresh each time every row is read.
        std::shared_ptr<CellValues> values;
        std::unordered_map<int, NodeRow> rows;
        std::vector<int> order;
        std::unordered_map<int, std::vector<int>> children;
        std::unordered_map<qint64, double> derived;
        std::unordered_map<int, std::vector<Queued>> queue;
        std::vector<int> queueOrder;
        // The values queued, each kept once per column: a run queues tens of columns of every
        // row, and few different values.
        std::unique_ptr<CellValues> queuedValues;
    };

    AppContext& m_ctx;
    State m_state;
    QHash<QString, std::optional<QSqlRecord>> m_records;
    QHash<QString, std::optional<QSqlRecord>> m_kept;
    std::unordered_map<const void*, std::shared_ptr<const void>> m_objects;
    // Column lists found covered, each with the positions of its columns in the cached rows
    // (none when they are the same).
    struct Covered {
        SharedColumns columns;
        std::shared_ptr<const std::vector<int>> positions;
    };
    const Covered* coveredAs(const SharedColumns& columns) const;
    mutable std::vector<Covered> m_covered;
    std::vector<ColumnSlot> m_slots;
    QHash<QString, int> m_slotByName;
    QHash<QString, Update> m_updates;
    bool m_broken = false;
};

// One calculation run over the working job in one transaction, with its rows cached. A run
// started inside another joins its cache inside a savepoint, after reading any columns it
// lacks and storing what is queued; when the inner run fails, its savepoint is rolled back and
// the cache read again. commit() stores the queued writes (the outermost run) and commits;
// without it everything of the run is rolled back and nothing it queued is stored.
class CachedRun {
public:
    // `progress`, when given, follows the outermost run's reading of the rows and the writing
    // of what it queued: both take a while in a job of thousands of items. `reading`, when given,
    // is called now and then while a run of its own first reads its rows.
    CachedRun(AppContext& ctx, const SharedColumns& columns, Progress* progress = nullptr,
              const std::function<void()>& reading = {});
    ~CachedRun();
    CachedRun(const CachedRun&) = delete;
    CachedRun& operator=(const CachedRun&) = delete;

    void commit();

private:
    AppContext& m_ctx;
    RunCache* m_outer;
    std::unique_ptr<RunCache> m_own;
    Transaction m_transaction;
    // The outermost run reads the reference, weather and internal-loads databases inside one
    // read transaction each, so SQLite locks and checks each file once for the run rather than
    // once for every statement.
    std::vector<std::unique_ptr<Transaction>> m_reads;
    bool m_committed = false;
    Progress* m_progress;
};

// The working row of the item with the columns: from the run's cache when one is installed
// that holds them, else read now. Nothing when the item has no working row.
std::optional<NodeRow> WorkingRow(AppContext& ctx, int node, const SharedColumns& columns);

// Item numbers of the working item's children in stored order.
std::vector<int> WorkingChildren(AppContext& ctx, int node);

// The first row of a query on a table the run under way never writes: cached for the run,
// else read now.
std::optional<QSqlRecord> CachedFirstRecord(AppContext& ctx, const Database& db, const QString& sql,
                                            const QVariantList& params = {});

// Stores the values in the named columns of the item's working row (one prepared statement)
// and keeps the run's cache in step. Errors reach the caller.
void WriteWorkingRow(AppContext& ctx, int node, const QStringList& columns, const QVariantList& values);
// The same, but inside a cached run the row is stored when the run commits, together with
// everything else queued for it.
void QueueWorkingRow(AppContext& ctx, int node, const QStringList& columns, const QVariantList& values);

}  // namespace ombrelta::store
