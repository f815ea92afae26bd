#include "job/Jobs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

#include "job/AddItems.h"
#include "store/Database.h"
#include "store/Databases.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/LostParents.h"
#include "job/NodeIds.h"
#include "store/Schema.h"
#include "job/TreeCommand.h"
#include "job/TreeQueries.h"

namespace ombrelta::store {

namespace {

constexpr long kErrMalformedJob = 513;

// Items placed in the tree between two looks at the progress of an open: the windows repaint
// many times a second, and the looks cost nothing beside the work.
constexpr int kProgressEvery = 500;
// Rows read back between two looks at the progress, for the same reason.
constexpr int kRowsPerTick = 500;
// Item numbers copied between two looks at the progress of a save or an open.
constexpr qint64 kCopiedPerRun = 2000;

bool isWorking(const QString& job)
{
    return job.compare(workingJob(), Qt::CaseInsensitive) == 0;
}

MsgAnswer ask(AppContext& ctx, const QString& question)
{
    return ctx.ui().message(question, MsgIcon::Question, MsgButtons::YesNo, programTitle());
}

void tell(AppContext& ctx, const QString& text, MsgIcon icon)
{
    ctx.ui().message(text, icon, MsgButtons::Ok, programTitle());
}

void setJobNumberBox(AppContext& ctx, const QString& job)
{
    ctx.Customer.jobNumber = job;
    ctx.Customer.jobNumberTaken = job;
    ctx.shell().JobNumberChanged();
}

// The job number a typed text names: the text without the blanks around it.
QString typedJobNumber(const QString& typed)
{
    return typed.trimmed();
}

bool jobNumberRefused(const QString& number)
{
    return number.contains(QLatin1Char('\'')) || number.contains(QLatin1Char('"')) || isWorking(number);
}

QString jobNumberRefusal(const QString& number)
{
    if (isWorking(number))
        return QStringLiteral("Job Number cannot be 'working', in any letter case: the program keeps that name for the job "
                              "being worked on. Please enter another job number.");
    for (const QChar c : number) {
        if (c == QLatin1Char('\''))
            return QStringLiteral("Job Number cannot contain this symbol: ' (apostrophe).");
        if (c == QLatin1Char('"'))
            return QStringLiteral("Job Number cannot contain this symbol: \" (double quote).");
    }
    return QString();
}

// `deleted`, when given, is told after each table.
void deleteJobRows(AppContext& ctx, const QString& job, const std::function<void()>& deleted = {})
{
    for (const QString& table : jobTables()) {
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM ") + quoteId(table) + QStringLiteral(" WHERE job = ?"), {job});
        if (deleted)
            deleted();
    }
}

bool hasNodeRows(AppContext& ctx, const QString& job)
{
    return !ctx.DbLoadData.scalar(QStringLiteral("SELECT 1 FROM Nodes WHERE job = ? LIMIT 1"), {job}).isNull();
}

void addFixedItems(ItemTree& tree)
{
    TreeItem customer{customerKey(), QStringLiteral("1. Customer Information"), customerKey(), customerKey(), {}, false, false};
    TreeItem setup{QStringLiteral("setup"), QStringLiteral("Setup"), QStringLiteral("setup"), QStringLiteral("setup"),
                   {}, false, false};
    tree.add(QString(), customer);
    tree.add(QString(), setup);
    // "1. Customer Information", "2. Ombrelta", "Setup", whether the job is new or resumed.
    tree.setSorted(QString(), true);
}

// Builds the job's items from its rows, each parent before its children and the children of
// an item in item-number order. A row without a whole item number, or whose chain of parents
// never reaches the top (a loop), is reported and left out, one by one. `placed`, when given,
// hears every so many items placed.
void buildTree(AppContext& ctx, const std::vector<QSqlRecord>& rows, const std::function<void(int)>& placed = {})
{
    ItemTree& tree = ctx.jobTree();
    // Everything of the previous job goes, the building root and any other top-level item
    // it had, so no key of it can clash with the job coming in.
    for (const QString& top : tree.childKeys(QString())) {
        if (top != customerKey() && top != QLatin1String("setup"))
            tree.remove(top);
    }
    const auto malformed = [&](const QString& node, const QString& caption, const QString& fault) {
        const RuntimeError error(kErrMalformedJob,
                                 QStringLiteral("Invalid node - possible malformed job.\r\nNode ") + node
                                     + QStringLiteral(" - ") + caption + fault,
                                 QStringLiteral("modMain"));
        if (ctx.DebugMode)
            throw error;
        LogError(ctx, error, QStringLiteral("modMain"), QStringLiteral("LoadJob()"));
    };
    const auto captionOf = [](const QSqlRecord& row) {
        return captionOfRow(row.value(QStringLiteral("nameprefix")), row.value(QStringLiteral("Name")));
    };
    std::vector<const QSqlRecord*> tops;
    QHash<QString, std::vector<const QSqlRecord*>> childrenOf;
    for (const QSqlRecord& row : rows) {
        const QVariant parent = row.value(QStringLiteral("Parent"));
        const bool topLevel = parent.isNull() || TextOf(parent).isEmpty();
        // Text, Null or a fraction would read as 0, the building root's number, and clash
        // with it: such a row is reported and left out like a row without its parent.
        if (!WholeItemNumber(row.value(QStringLiteral("Node"))) || (!topLevel && !WholeItemNumber(parent))) {
            malformed(QStringLiteral("n") + TextOf(row.value(QStringLiteral("Node"))), captionOf(row),
                      QStringLiteral(" has no valid item number."));
            continue;
        }
        if (topLevel)
            tops.push_back(&row);
        else
            childrenOf[keyOfNode(parent)].push_back(&row);
    }
    std::vector<const QSqlRecord*> placing = tops;
    for (std::size_t i = 0; i < placing.size(); ++i) {
        const QSqlRecord& row = *placing[i];
        const QString key = keyOfNode(row.value(QStringLiteral("Node")));
        const QString tag = TextOf(row.value(QStringLiteral("Tag")));
        if (i < tops.size())
            tree.add(QString(), itemOfTag(key, TextOf(row.value(QStringLiteral("Name"))), tag));
        else
            tree.add(keyOfNode(row.value(QStringLiteral("Parent"))), itemOfTag(key, captionOf(row), tag));
        tree.setExpanded(key, NumberOf(row.value(QStringLiteral("Expanded"))) == 1);
        const auto children = childrenOf.find(key);
        if (children != childrenOf.end()) {
            placing.insert(placing.end(), children->begin(), children->end());
            childrenOf.erase(children);
        }
        if (placed && (i + 1) % kProgressEvery == 0)
            placed(kProgressEvery);
    }
    if (placed)
        placed(static_cast<int>(placing.size() % kProgressEvery));
    // What is left hangs below no row the tree reached.
    std::vector<const QSqlRecord*> unplaced;
    for (const auto& waiting : std::as_const(childrenOf))
        unplaced.insert(unplaced.end(), waiting.begin(), waiting.end());
    // The rows lie in item-number order: so are the reports.
    std::sort(unplaced.begin(), unplaced.end());
    for (const QSqlRecord* row : unplaced)
        malformed(keyOfNode(row->value(QStringLiteral("Node"))), captionOf(*row), QStringLiteral(" has no parent."));
    // The systems' children as the add commands order them, and each wall's and ceiling's
    // openings by caption, as adding, moving or copying them leaves them: the job shows what
    // it showed when it was saved. The other items stand in item-number order, the order they
    // were made or moved in.
    for (const QSqlRecord& row : rows) {
        const QString key = keyOfNode(row.value(QStringLiteral("Node")));
        if (!WholeItemNumber(row.value(QStringLiteral("Node"))) || !tree.contains(key))
            continue;
        if (TextOf(row.value(QStringLiteral("Tag"))).compare(QLatin1String("system"), Qt::CaseInsensitive) == 0)
            sortSystemChildren(tree, key);
        else
            sortOpeningsOf(tree, key);
    }
}

// The rows this connection to the job file has inserted, updated or deleted since it opened,
// in any table, with the opening it counts on: while both stand still, the working job is as
// it was. A look at an item of a job of thousands then costs no reading of the whole job. The
// count starts again whenever the file is opened again (compaction, backup, restore), so a
// count of another opening never passes for this one.
struct ChangeMark {
    quint64 opening = 0;
    qint64 changes = -1;
    bool operator==(const ChangeMark&) const = default;
};

ChangeMark changeMark(AppContext& ctx)
{
    return ChangeMark{ctx.DbLoadData.openSerial(), ctx.DbLoadData.scalar(QStringLiteral("SELECT total_changes()")).toLongLong()};
}

// For each context, the mark when the working rows last compared equal to its baseline; none
// when not known. Taking a baseline sets it.
QHash<const AppContext*, ChangeMark>& unchangedMarks()
{
    static QHash<const AppContext*, ChangeMark> marks;
    return marks;
}

// A row of a job table by where it lies in the file: the table's place in jobTables() and the
// row's rowid.
using RowPlace = std::pair<int, qint64>;

// The working rows as texts (the table's name, then the row without the job number and the
// tree's expansion state; a Null reads as an empty text), by where they lie and sorted.
struct RowImage {
    QHash<RowPlace, QString> byPlace;
    QStringList sorted;
};

// The working rows as they stood at `mark`, with every place the connection wrote since: the
// engine reports each row it inserts, updates or deletes. Reading the few rows written brings
// them up to date, so a comparison after a look at one item does not read a job of thousands
// of rows again. The rows are kept only as they stand outside a transaction: one still open
// may be rolled back, wholly or to a savepoint, which the engine neither reports nor counts.
struct KeptRows {
    bool held = false;
    ChangeMark mark;
    RowImage image;
    std::array<QString, 5> readRow;  // per table: reads one working row by rowid
    std::array<QString, 5> prefix;

    // Filled by the engine's report on the opening `watched`. Past `worthReading` places
    // written, the whole job is read again instead, and the places are no longer gathered.
    quint64 watched = 0;
    QSet<RowPlace> written;
    qsizetype worthReading = 0;
    bool tooMany = false;
    qint64 writes = 0;  // rows of any table and database reported since `mark`

    void startOver(const ChangeMark& now)
    {
        held = true;
        mark = now;
        written.clear();
        writes = 0;
        tooMany = false;
        worthReading = image.byPlace.size() / 4 + 64;
    }
};

int jobTableIndex(const char* table)
{
    static const QList<QByteArray> names = [] {
        QList<QByteArray> list;
        for (const QString& name : jobTables())
            list << name.toLatin1();
        return list;
    }();
    for (int i = 0; i < names.size(); ++i) {
        if (qstricmp(table, names[i].constData()) == 0)
            return i;
    }
    return -1;
}

void noteWrite(void* kept, int, const char* database, const char* table, sqlite3_int64 rowid)
{
    auto* rows = static_cast<KeptRows*>(kept);
    ++rows->writes;
    if (rows->tooMany || qstrcmp(database, "main") != 0)
        return;
    if (const int index = jobTableIndex(table); index >= 0) {
        rows->written.insert({index, rowid});
        if (rows->written.size() > rows->worthReading) {
            rows->tooMany = true;
            rows->written.clear();
        }
    }
}

sqlite3* engineOf(const Database& db)
{
    const QSqlDatabase connection = db.connection();
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Whether no transaction is open on the job file: what stands now stays, whatever follows.
bool settled(const AppContext& ctx)
{
    sqlite3* engine = engineOf(ctx.DbLoadData);
    return engine && sqlite3_get_autocommit(engine) != 0;
}

// One per context, never freed: the engine holds its address for as long as the connection
// lives.
KeptRows& keptRows(const AppContext& ctx)
{
    static auto* kept = new QHash<const AppContext*, KeptRows*>;
    KeptRows*& rows = (*kept)[&ctx];
    if (!rows)
        rows = new KeptRows;
    return *rows;
}

QString rowText(const QString& prefix, const QSqlRecord& row)
{
    QStringList cells;
    for (int i = 1; i < row.count(); ++i)
        cells << TextOf(row.value(i));
    return prefix + cells.join(QChar(0x1f));
}

// Reads every working row afresh, the engine reporting the rows written from here on.
// `tick`, when given, hears every few hundred rows read: a big job takes a while to read.
RowImage readAllRows(AppContext& ctx, KeptRows& rows, quint64 opening, const std::function<void(int)>& tick)
{
    if (rows.watched != opening) {
        if (sqlite3* engine = engineOf(ctx.DbLoadData)) {
            sqlite3_update_hook(engine, &noteWrite, &rows);
            rows.watched = opening;
        }
    }
    RowImage image;
    const QStringList& tables = jobTables();
    for (int t = 0; t < tables.size(); ++t) {
        const QString& table = tables[t];
        QStringList kept;
        QString jobColumn;
        for (const QString& column : ctx.DbLoadData.columnNames(table)) {
            if (column.compare(QLatin1String("job"), Qt::CaseInsensitive) == 0)
                jobColumn = column;
            else if (column.compare(QLatin1String("Expanded"), Qt::CaseInsensitive) != 0)
                kept << quoteId(column);
        }
        rows.prefix[t] = table + QChar(0x1e);
        rows.readRow[t].clear();
        if (jobColumn.isEmpty() || kept.isEmpty())
            continue;
        const QString select = QStringLiteral("SELECT rowid, ") + kept.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
            + quoteId(table) + QStringLiteral(" WHERE ") + quoteId(jobColumn) + QStringLiteral(" = ?");
        rows.readRow[t] = select + QStringLiteral(" AND rowid = ?");
        QSqlQuery query = ctx.DbLoadData.exec(select, {workingJob()});
        int read = 0;
        while (query.next()) {
            ++read;
            const QSqlRecord row = query.record();
            const QString text = rowText(rows.prefix[t], row);
            image.byPlace.insert({t, row.value(0).toLongLong()}, text);
            image.sorted << text;
            if (tick && read % kRowsPerTick == 0)
                tick(kRowsPerTick);
        }
        if (tick)
            tick(read % kRowsPerTick);
    }
    image.sorted.sort();
    return image;
}

// Reads again the rows written since the image was taken.
void bringUpToDate(AppContext& ctx, const KeptRows& rows, RowImage& image)
{
    for (const RowPlace& place : rows.written) {
        if (const auto old = image.byPlace.find(place); old != image.byPlace.end()) {
            const auto at = std::lower_bound(image.sorted.begin(), image.sorted.end(), *old);
            if (at != image.sorted.end() && *at == *old)
                image.sorted.erase(at);
            image.byPlace.erase(old);
        }
        if (rows.readRow[place.first].isEmpty())
            continue;
        if (const std::optional<QSqlRecord> row =
                ctx.DbLoadData.firstRecord(rows.readRow[place.first], {workingJob(), place.second})) {
            const QString text = rowText(rows.prefix[place.first], *row);
            image.byPlace.insert(place, text);
            image.sorted.insert(std::lower_bound(image.sorted.begin(), image.sorted.end(), text) - image.sorted.begin(), text);
        }
    }
}

// The working rows as texts, sorted, as they stand now.
QStringList workingRowTexts(AppContext& ctx, const std::function<void(int)>& tick = {})
{
    KeptRows& rows = keptRows(ctx);
    const ChangeMark now = changeMark(ctx);
    const bool held = rows.held && rows.watched == now.opening && rows.mark.opening == now.opening;
    if (held && rows.mark == now)
        return rows.image.sorted;
    const bool kept = settled(ctx);
    // Only what the engine reported, and every row it changed, can be brought up to date;
    // many rows written are read faster all at once.
    if (held && !rows.tooMany && rows.writes >= now.changes - rows.mark.changes) {
        if (!kept) {
            RowImage image = rows.image;
            bringUpToDate(ctx, rows, image);
            return image.sorted;
        }
        bringUpToDate(ctx, rows, rows.image);
    } else {
        RowImage image = readAllRows(ctx, rows, now.opening, tick);
        if (!kept)
            return image.sorted;
        rows.image = std::move(image);
    }
    rows.startOver(now);
    return rows.image.sorted;
}

}  // namespace

const QStringList& jobTables()
{
    static const QStringList tables{QStringLiteral("IntLoads"), QStringLiteral("Custdata"), QStringLiteral("Nodes"),
                                    QStringLiteral("IVDAreas"), QStringLiteral("IVDSettings")};
    return tables;
}

int JobRowCount(AppContext& ctx, const QString& job)
{
    int rows = 0;
    for (const QString& table : jobTables())
        rows += ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM ") + quoteId(table) + QStringLiteral(" WHERE job = ?"), {job})
                    .toInt();
    return rows;
}

void CopyJob(AppContext& ctx, const QString& from, const QString& to, const std::function<void(int)>& copied)
{
    if (from.compare(to, Qt::CaseInsensitive) == 0)
        return;
    Transaction transaction(ctx.DbLoadData);
    for (const QString& table : jobTables()) {
        // The columns as the file has them: whatever the table holds is copied.
        const QStringList columns = ctx.DbLoadData.columnNames(table);
        QStringList names;
        QStringList values;
        QString jobColumn;
        for (const QString& column : columns) {
            names << quoteId(column);
            const bool isJob = column.compare(QLatin1String("job"), Qt::CaseInsensitive) == 0;
            if (isJob)
                jobColumn = quoteId(column);
            values << (isJob ? QStringLiteral("?") : quoteId(column));
        }
        if (jobColumn.isEmpty())
            throw RuntimeError(3265, QStringLiteral("Item not found in this collection: ") + table + QStringLiteral(".job"),
                               QStringLiteral("Ombrelta"));
        const QString copy = QStringLiteral("INSERT INTO ") + quoteId(table) + QStringLiteral(" (") + names.join(QLatin1Char(','))
            + QStringLiteral(") SELECT ") + values.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + quoteId(table)
            + QStringLiteral(" WHERE ") + jobColumn + QStringLiteral(" = ?");
        const auto run = [&](const QString& sql, const QVariantList& params) {
            const QSqlQuery insert = ctx.DbLoadData.exec(sql, params);
            if (copied)
                copied(std::max(0, insert.numRowsAffected()));
        };
        if (table != QLatin1String("Nodes")) {
            run(copy, {to, from});
            continue;
        }
        // The items of a big job in runs of item numbers, so that the progress is told between
        // them; in the order of the item numbers' index, as one statement copies them: the rows
        // without a number, the numbers from the least, then what is not a number.
        const std::optional<QSqlRecord> range = ctx.DbLoadData.firstRecord(
            QStringLiteral("SELECT min(Node), max(Node) FROM Nodes WHERE job = ? AND typeof(Node) IN ('integer', 'real')"),
            {from});
        if (!range || range->value(0).isNull()) {
            run(copy, {to, from});
            continue;
        }
        const qint64 least = static_cast<qint64>(std::floor(range->value(0).toDouble()));
        const qint64 most = static_cast<qint64>(std::floor(range->value(1).toDouble()));
        run(copy + QStringLiteral(" AND Node IS NULL"), {to, from});
        qint64 start = least;
        for (; start <= most; start += kCopiedPerRun)
            run(copy + QStringLiteral(" AND Node >= ? AND Node < ?"), {to, from, start, start + kCopiedPerRun});
        run(copy + QStringLiteral(" AND Node >= ?"), {to, from, start});
    }
    transaction.commit();
}

bool MakeTree(AppContext& ctx)
{
    bool built = false;
    bool resume = false;
    runCommand(ctx, QStringLiteral("MakeTree()"), [&] {
        ItemTree& tree = ctx.jobTree();
        const bool leftBehind = hasNodeRows(ctx, workingJob());
        TreeCommand command(ctx);
        tree.clear();
        addFixedItems(tree);
        if (leftBehind) {
            if (ask(ctx, QStringLiteral("There appears to have been a job in progress when the program was last quit. "
                                        "This could be because of a program error or computer crash. Would you like to "
                                        "resume it?"))
                == MsgAnswer::Yes) {
                command.commit();
                resume = true;
                return;
            }
            deleteJobRows(ctx, workingJob());
        }
        tree.add(QString(), itemOfTag(rootKey(), QStringLiteral("2. Ombrelta"), QStringLiteral("load")));
        addNodeRow(ctx, rootKey(), QString());
        if (!AddSystem(ctx))
            throw AlreadyReported{};
        expandItem(ctx, rootKey());
        command.commit();
        built = true;
    });
    if (built)
        TakeWorkingJobBaseline(ctx, QString());
    if (resume)
        return LoadJob(ctx, workingJob());
    return built;
}

void NewJob(AppContext& ctx)
{
    if (ConfirmNewJob(ctx))
        StartNewJob(ctx);
}

bool ConfirmNewJob(AppContext& ctx)
{
    return ask(ctx, QStringLiteral("Are you sure you want to clear this job and start a new job?")) == MsgAnswer::Yes;
}

bool StartNewJob(AppContext& ctx, const std::function<void()>& fill, Progress* progress)
{
    BusyPointer busy(ctx.ui());
    // Until the new job stands, what the program holds of the job in progress stays as it is
    // for it: a fill that sets the design values for the new job and then fails must not leave
    // the job in progress computed with them.
    const std::optional<JobBaseline> baseline = ctx.WorkingJobBaseline;
    const CustomerBoxes customer = ctx.Customer;
    const bool requiredEntry = ctx.RequiredEntryFlag;
    bool started = false;
    const auto restore = qScopeGuard([&] {
        if (started)
            return;
        ctx.WorkingJobBaseline = baseline;
        ctx.Customer = customer;
        ctx.RequiredEntryFlag = requiredEntry;
    });
    ctx.RequiredEntryFlag = false;
    std::optional<ProgressStep> opening;
    {
        FlagGuard loading(ctx.LoadingFlag);
        TreeCommand command(ctx);
        deleteJobRows(ctx, workingJob());
        if (!MakeTree(ctx))
            return false;
        if (fill)
            fill();
        opening.emplace(progress, QStringLiteral("Opening the new job..."), 2);
        opening->advance(0);
        command.commit();
    }
    started = true;
    opening->advance(1);
    ctx.Customer = CustomerBoxes();
    const auto show = [&] {
        // Loading the editors again takes a while with a big job: the windows repaint between
        // them.
        ctx.shell().ReloadEditors([&] { opening->advance(1); });
        ctx.shell().SelectJobTreeTab();
        ctx.jobTree().select(customerKey());
        ctx.shell().NodeClick(customerKey());
    };
    // The editors fill in a new job's defaults as they load: the new job is unchanged still.
    // A filled job differs from its fresh state whatever they fill in.
    if (fill)
        show();
    else
        KeepUnchangedThrough(ctx, show);
    opening->advance(2);
    ctx.shell().WorkingJobReplaced();
    return true;
}

bool LoadJob(AppContext& ctx, const QString& job, Progress* progress)
{
    const bool resuming = isWorking(job);
    bool loaded = false;
    bool found = true;
    LostParents lostParents;
    // The rows copied, the items placed and, as one part, the rows read back for the unchanged
    // state; the step ends before any message of the open shows.
    std::optional<ProgressStep> step;
    int done = 0;
    int parts = 0;
    const auto advance = [&](int more) {
        done += more;
        step->advance(done);
    };
    runCommand(ctx, QStringLiteral("LoadJob()"), [&] {
        ctx.RequiredEntryFlag = false;
        ItemTree& tree = ctx.jobTree();
        {
            const int copied = progress ? JobRowCount(ctx, job) : 0;
            const int items = progress ? ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = ?"), {job}).toInt()
                                       : 0;
            // The rows copied, the items placed, and the rows copied read back again.
            parts = resuming ? items + 1 : 2 * copied + items + 1;
            step.emplace(progress, QStringLiteral("Opening job ") + job + QStringLiteral("..."), parts);
            TreeCommand command(ctx);
            if (!resuming) {
                deleteJobRows(ctx, workingJob(), [&] { advance(0); });
                CopyJob(ctx, job, workingJob(), advance);
            }
            // What the tree and the recovery of lost parents read of the rows.
            const QString byNumber = QStringLiteral("SELECT Node, Parent, Tag, Name, nameprefix, Expanded FROM Nodes "
                                                    "WHERE job = ? ORDER BY Node, Parent");
            std::vector<QSqlRecord> rows = ctx.DbLoadData.records(byNumber, {workingJob()});
            found = !rows.empty();
            if (!found)
                return;
            // Items whose parent was lost in a repair of the job file get one back.
            lostParents = GiveLostParentsBack(ctx, rows);
            if (lostParents.any())
                rows = ctx.DbLoadData.records(byNumber, {workingJob()});
            buildTree(ctx, rows, advance);
            tree.select(customerKey());
            command.commit();
        }
        // The rows just loaded are not the unchanged state of the job that was open: the look
        // at the customer item below need not compare them with it, and the state is taken
        // afresh once the open is done.
        ctx.WorkingJobBaseline.reset();
        // The working job's reserved name is no job number: a resumed job gets its own number
        // from its customer row below.
        setJobNumberBox(ctx, resuming ? QString() : job);
        {
            // The editor in front is not saved into the rows just loaded.
            FlagGuard loading(ctx.LoadingFlag);
            ctx.shell().NodeClick(customerKey());
        }
        if (tree.contains(rootKey()))
            tree.setExpanded(rootKey(), true);
        ctx.shell().SelectJobTreeTab();
        loaded = true;
    });
    // A job resumed after an abnormal end holds what was never saved; so does one whose
    // items were given parents back.
    if (loaded && !resuming && !lostParents.any()) {
        TakeWorkingJobBaseline(ctx, job, advance);
        step->advance(parts);
    } else if (loaded) {
        ctx.WorkingJobBaseline.reset();
    }
    step.reset();
    if (loaded)
        ctx.shell().WorkingJobReplaced();
    if (!found)
        tell(ctx, QStringLiteral("Sorry, Job ") + job + QStringLiteral(" not found!"), MsgIcon::Exclamation);
    if (loaded && lostParents.any())
        tell(ctx, LostParentsMessage(job, lostParents), MsgIcon::Exclamation);
    if (resuming) {
        // A resumed job gets back the number its customer row was saved with. A row holding
        // the reserved name gives no number, and the box stays empty as the load left it.
        trap(ctx, QStringLiteral("modMain"), QStringLiteral("LoadJob()"), [&] {
            const std::optional<QSqlRecord> customer = ctx.DbLoadData.firstRecord(
                QStringLiteral("SELECT tempjob FROM Custdata WHERE job = ? LIMIT 1"), {workingJob()});
            const QString number = customer ? TextOf(customer->value(0)) : QString();
            if (!number.isEmpty() && !isWorking(number))
                setJobNumberBox(ctx, number);
        });
    }
    return loaded;
}

bool JobFileWritable(AppContext& ctx, const QString& refused)
{
    if (!HoldsCopyInMemory(ctx.DbLoadData))
        return true;
    tell(ctx,
         refused + QStringLiteral(": the job database ") + ctx.dbPath(DbId::LoadData)
             + QStringLiteral(" is read-only. Make the file writable, then start Ombrelta again."),
         MsgIcon::Exclamation);
    return false;
}

std::optional<QString> JudgeJobNumber(AppContext& ctx, const QString& typed,
                                      const std::function<void(const QString& shown)>& show)
{
    const QString number = typedJobNumber(typed);
    if (jobNumberRefused(number)) {
        // The box shows again the number it held before the refusal is told, so that leaving
        // the box then finds nothing to refuse.
        show(ctx.Customer.jobNumberTaken);
        tell(ctx, jobNumberRefusal(number), MsgIcon::None);
        return std::nullopt;
    }
    ctx.Customer.jobNumberTaken = number;
    if (number != typed)
        show(number);
    return number;
}

bool SaveJob(AppContext& ctx, Progress* progress)
{
    if (!JobFileWritable(ctx, QStringLiteral("The job cannot be saved")))
        return false;
    bool saved = false;
    runCommand(ctx, QStringLiteral("SaveJob()"), [&] {
        const QString job = typedJobNumber(ctx.Customer.jobNumber);
        // A refused number brings the customer editor forward. An editor in front that cannot
        // be left yet (a room short of a dimension, a new wall without its direction) refuses
        // first and stays in front: the customer editor over it could never be left for it,
        // as every way back refuses while its entry is outstanding.
        if ((job.isEmpty() || jobNumberRefused(job)) && CheckRequiredEntry(ctx))
            return;
        // An item editor in front keeps what it holds before a refused number brings the
        // customer editor forward over it; the customer editor stays in front and is saved
        // once its number passes.
        const ActiveFormKind inFront = ctx.shell().ActiveForm().kind;
        if (inFront == ActiveFormKind::ItemEditor)
            ctx.shell().SaveActiveEditor();
        // The box still holds what was typed when the save comes before the box is left (a
        // shortcut, the tool bar): the number is judged as leaving the box judges it, and the
        // box shows the number the job is saved under.
        if (!JudgeJobNumber(ctx, ctx.Customer.jobNumber, [&](const QString& shown) { setJobNumberBox(ctx, shown); })) {
            ctx.shell().ShowCustomerEditor(true);
            return;
        }
        if (job.isEmpty()) {
            tell(ctx, QStringLiteral("You must enter a job number before saving!"), MsgIcon::Exclamation);
            ctx.shell().ShowCustomerEditor(true);
            return;
        }
        if (inFront == ActiveFormKind::CustomerEditor)
            ctx.shell().SaveActiveEditor();
        if (hasNodeRows(ctx, job)
            && ask(ctx, QStringLiteral("Job ") + job + QStringLiteral(" already exists. Do you want to overwrite it?"))
                   != MsgAnswer::Yes)
            return;
        {
            // The rows copied, then read back for the unchanged state.
            const int rows = JobRowCount(ctx, workingJob());
            ProgressStep step(progress, QStringLiteral("Saving job ") + job + QStringLiteral("..."), 2 * rows + 1);
            int done = 0;
            const auto advance = [&](int parts) {
                done += parts;
                step.advance(done);
            };
            {
                // The saved job is replaced only by a complete copy.
                Transaction transaction(ctx.DbLoadData);
                deleteJobRows(ctx, job, [&] { advance(0); });
                CopyJob(ctx, workingJob(), job, advance);
                transaction.commit();
            }
            TakeWorkingJobBaseline(ctx, job, advance);
            step.advance(2 * rows + 1);
        }
        ctx.Customer.jobNumberTaken = job;
        tell(ctx, QStringLiteral("Saved job ") + job + QStringLiteral(" successfully!"), MsgIcon::Information);
        saved = true;
    });
    return saved;
}

void TakeWorkingJobBaseline(AppContext& ctx, const QString& savedAs, const std::function<void(int)>& tick)
{
    ctx.WorkingJobBaseline = JobBaseline{workingRowTexts(ctx, tick), savedAs, false};
    unchangedMarks().insert(&ctx, changeMark(ctx));
}

bool WorkingJobChanged(AppContext& ctx, Progress* progress)
{
    if (!ctx.WorkingJobBaseline)
        return true;
    JobBaseline& baseline = *ctx.WorkingJobBaseline;
    const ChangeMark now = changeMark(ctx);
    bool rowsDiffer = false;
    if (unchangedMarks().value(&ctx) != now) {
        // As many rows as before or not, counted without reading them: an import or a removal
        // of thousands of items is a change found at once.
        const int rows = JobRowCount(ctx, workingJob());
        std::optional<ProgressStep> step;
        int read = 0;
        const auto tick = [&](int more) {
            if (!step)
                step.emplace(progress, QStringLiteral("Looking for changes to the job..."), rows);
            read += more;
            step->advance(read);
        };
        rowsDiffer = rows != baseline.rows.size() || workingRowTexts(ctx, tick) != baseline.rows;
        // A transaction still open may be rolled back to rows that differ, uncounted.
        if (rowsDiffer || !settled(ctx))
            unchangedMarks().remove(&ctx);
        else
            unchangedMarks().insert(&ctx, now);
    }
    baseline.knownChanged = (!baseline.savedAs.isEmpty() && !hasNodeRows(ctx, baseline.savedAs)) || rowsDiffer;
    return baseline.knownChanged;
}

void KeepUnchangedThrough(AppContext& ctx, const std::function<void()>& look)
{
    const bool unchanged = ctx.WorkingJobBaseline && !ctx.WorkingJobBaseline->knownChanged && !WorkingJobChanged(ctx);
    look();
    // A look may open other items on its way (and compare while it runs): what stands at its
    // end is the unchanged state.
    if (unchanged && ctx.WorkingJobBaseline) {
        JobBaseline& baseline = *ctx.WorkingJobBaseline;
        const ChangeMark now = changeMark(ctx);
        if (unchangedMarks().value(&ctx) != now) {
            baseline.rows = workingRowTexts(ctx);
            unchangedMarks().insert(&ctx, now);
        }
        baseline.knownChanged = false;
    }
}

void SaveActiveForm(AppContext& ctx)
{
    if (ctx.LoadingFlag)
        return;
    const ActiveFormInfo inFront = ctx.shell().ActiveForm();
    if (inFront.kind == ActiveFormKind::CustomerEditor
        || (inFront.kind == ActiveFormKind::ItemEditor && TreeNodeExists(ctx, inFront.txtID)))
        ctx.shell().SaveActiveEditor();
}

void WorkingJobWatch::take()
{
    const ChangeMark now = changeMark(m_ctx);
    m_rows = workingRowTexts(m_ctx);
    m_opening = now.opening;
    m_changes = now.changes;
    m_changed = false;
}

bool WorkingJobWatch::changed()
{
    const ChangeMark now = changeMark(m_ctx);
    if (now == ChangeMark{m_opening, m_changes} || !settled(m_ctx))
        return m_changed;
    m_changed = workingRowTexts(m_ctx) != m_rows;
    m_opening = now.opening;
    m_changes = now.changes;
    return m_changed;
}

}  // namespace ombrelta::store
