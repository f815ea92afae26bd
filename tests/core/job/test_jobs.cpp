#include "TreeFixture.h"

#include <algorithm>

#include <sqlite3.h>

#include <QSqlDriver>

#include "job/AddItems.h"
#include "job/Jobs.h"
#include "store/RowFiles.h"
#include "store/Schema.h"

using namespace ombrelta::store;
using ombrelta::testing::TreeFixture;

namespace {

struct JobFixture : TreeFixture {
    // Gives the working job rows in all five tables and a distinct value in every column that
    // is not part of an item's identity, so that a copy that drops or mixes up any column shows.
    void fillEveryColumn()
    {
        ASSERT_TRUE(on(QStringLiteral("n5"), AddWall));
        ctx.RequiredEntryFlag = false;
        ASSERT_TRUE(on(QStringLiteral("n6"), AddWindow));
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job) VALUES ('working')"));
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IVDSettings (job, Node) VALUES ('working', 2)"));
        for (int i = 0; i < 2; ++i) {
            ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IVDAreas (job, Node) VALUES ('working', 2)"));
            ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IntLoads (Job, node) VALUES ('working', 1)"));
        }
        const QStringList identity = texts({"job", "Node", "Parent", "Tag", "Name", "Expanded"});
        Transaction transaction(ctx.DbLoadData);
        for (const QString& table : jobTables()) {
            const TableDef* def = findTable(DbId::LoadData, table);
            ASSERT_TRUE(def) << table;
            for (const QVariant& rowid : rowids(table)) {
                QStringList assignments;
                QVariantList values;
                int n = 0;
                for (const ColumnDef& column : def->columns) {
                    ++n;
                    if (column.name.compare(QLatin1String("job"), Qt::CaseInsensitive) == 0
                        || (table == QLatin1String("Nodes") && identity.contains(column.name, Qt::CaseInsensitive)))
                        continue;
                    assignments << quoteId(column.name) + QStringLiteral(" = ?");
                    values << valueFor(column, rowid.toInt(), n);
                }
                values << rowid;
                ctx.DbLoadData.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ")
                                        + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"),
                                    values);
            }
        }
        transaction.commit();
    }

    QVariantList rowids(const QString& table)
    {
        QVariantList ids;
        for (const QSqlRecord& r : ctx.DbLoadData.records(QStringLiteral("SELECT rowid FROM ") + table
                                                          + QStringLiteral(" WHERE job = 'working'")))
            ids << r.value(0);
        return ids;
    }

    static QVariant valueFor(const ColumnDef& column, int rowid, int n)
    {
        switch (column.type) {
        case ColType::Int:
            return rowid * 1000 + n;
        case ColType::Double:
            return rowid * 1000 + n + 0.125;
        case ColType::Bool:
            return (rowid + n) % 2;
        case ColType::Text:
        case ColType::Memo:
            break;
        }
        return QStringLiteral("%1 of row %2, O'Hara").arg(column.name).arg(rowid);
    }

    // Every row of a job in the five tables, without the job column, in a fixed order.
    QStringList dump(const QString& job)
    {
        QStringList lines;
        for (const QString& table : jobTables()) {
            for (const QSqlRecord& r : ctx.DbLoadData.records(QStringLiteral("SELECT * FROM ") + table
                                                              + QStringLiteral(" WHERE job = ?"),
                                                              {job})) {
                QStringList cells{table};
                for (int i = 0; i < r.count(); ++i) {
                    if (r.fieldName(i).compare(QLatin1String("job"), Qt::CaseInsensitive) != 0)
                        cells << (r.value(i).isNull() ? QStringLiteral("\\N") : r.value(i).toString());
                }
                lines << cells.join(QLatin1Char('\t'));
            }
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    QStringList allKeys()
    {
        QStringList keys;
        std::function<void(const QString&)> walk = [&](const QString& key) {
            for (const QString& child : tree().childKeys(key)) {
                keys << child;
                walk(child);
            }
        };
        walk(QString());
        return keys;
    }

    // `count` walls more in the room, items 101 on.
    void addWalls(int count)
    {
        ctx.DbLoadData.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                           "INSERT INTO Nodes (job, Node, Parent, Tag, Name) SELECT 'working', 100 + i, 5, "
                                           "'wall', 'Wall' FROM n")
                                .arg(count));
    }

    bool saveAs(const QString& job)
    {
        ctx.Customer.jobNumber = job;
        return SaveJob(ctx);
    }
};

}  // namespace

// A number with a quote, or the working job's reserved name in any letter case and with blanks
// around it, is refused as the customer editor refuses it when its box is left: the box given back the number it held,
// B7 (before the message, so that leaving the box then finds nothing to refuse), and the
// focus, no icon; the message names the symbol or the reserved name.
TEST_F(JobFixture, SaveRefusesEmptyReservedAndQuotedNumbers)
{
    struct Case {
        QString job;
        QString message;
        MsgIcon icon;
    };
    const QString reserved = QStringLiteral("Job Number cannot be 'working', in any letter case: the program keeps that "
                                            "name for the job being worked on. Please enter another job number.");
    const QString quoted = QStringLiteral("Job Number cannot contain this symbol: ' (apostrophe).");
    const Case cases[] = {
        {QString(), QStringLiteral("You must enter a job number before saving!"), MsgIcon::Exclamation},
        {QStringLiteral("working"), reserved, MsgIcon::None},
        {QStringLiteral("WORKING"), reserved, MsgIcon::None},
        {QStringLiteral("Working"), reserved, MsgIcon::None},
        {QStringLiteral(" working "), reserved, MsgIcon::None},
        {QStringLiteral("\tWORKING "), reserved, MsgIcon::None},
        {QStringLiteral("O'Brien"), quoted, MsgIcon::None},
        {QStringLiteral("12\""), QStringLiteral("Job Number cannot contain this symbol: \" (double quote)."), MsgIcon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job.toStdString());
        clearRecords();
        shell.inFront = {ActiveFormKind::ItemEditor, QStringLiteral("n5")};
        ctx.Customer.jobNumberTaken = QStringLiteral("B7");
        const bool givenBack = c.icon == MsgIcon::None;
        EXPECT_FALSE(saveAs(c.job));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, c.message);
        EXPECT_EQ(ui.shown[0].icon, c.icon);
        EXPECT_EQ(ctx.Customer.jobNumber, givenBack ? QStringLiteral("B7") : c.job);
        // The item editor in front keeps what it holds before the customer editor comes forward.
        const std::vector<QString> emptied{QStringLiteral("SaveActiveEditor"), QStringLiteral("JobNumberChanged B7"),
                                           QStringLiteral("ShowCustomerEditor focus")};
        const std::vector<QString> refused{QStringLiteral("SaveActiveEditor"), QStringLiteral("ShowCustomerEditor focus")};
        EXPECT_EQ(shell.calls, givenBack ? emptied : refused);
        EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job <> 'working'")).toInt(), 0);
        EXPECT_EQ(rowCount(), 6);
    }
}

TEST_F(JobFixture, SaveAndOpenGiveBackEveryColumnOfEveryRow)
{
    fillEveryColumn();
    const QStringList working = dump(QStringLiteral("working"));
    ASSERT_EQ(working.size(), 8 + 1 + 1 + 2 + 2);
    shell.inFront = {ActiveFormKind::ItemEditor, QStringLiteral("n7")};
    clearRecords();

    ASSERT_TRUE(saveAs(QStringLiteral("J1")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Saved job J1 successfully!"));
    EXPECT_EQ(ui.shown.back().icon, MsgIcon::Information);
    EXPECT_EQ(shell.calls, std::vector<QString>{QStringLiteral("SaveActiveEditor")});
    EXPECT_EQ(dump(QStringLiteral("J1")), working);
    EXPECT_EQ(dump(QStringLiteral("working")), working);

    {
        FlagGuard loading(ctx.LoadingFlag);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working'"));
        ASSERT_TRUE(MakeTree(ctx));
    }
    ctx.Customer.jobNumber.clear();
    clearRecords();
    ASSERT_TRUE(LoadJob(ctx, QStringLiteral("J1")));
    EXPECT_EQ(dump(QStringLiteral("working")), working);
    EXPECT_EQ(ctx.Customer.jobNumber, QStringLiteral("J1"));
    EXPECT_TRUE(shell.called(QStringLiteral("NodeClick custinfo")));
    EXPECT_EQ(allKeys(), texts({"custinfo", "n0", "n1", "n5", "n6", "n7", "n2", "n3", "n4", "setup"}));
}

// Records the steps of a long operation: what each says, its parts, the parts done as they
// were told, and how many messages had shown when it ended.
struct StepRecorder : Progress {
    struct Step {
        QString what;
        int parts = 0;
        std::vector<int> done;
        std::size_t messagesAtEnd = 0;
    };
    explicit StepRecorder(const ombrelta::testing::ScriptedUi& ui) : m_ui(ui) {}
    void begin(const QString& what, int parts) override { steps.push_back({what, parts, {}, 0}); }
    bool advance(int done) override
    {
        steps.back().done.push_back(done);
        return true;
    }
    void end() override { steps.back().messagesAtEnd = m_ui.shown.size(); }
    std::vector<Step> steps;

private:
    const ombrelta::testing::ScriptedUi& m_ui;
};

// A save and an open of a job of more items than the progress looks at in one go: each is one
// step, told from the start to all its parts (the rows copied, the items placed, the rows read
// back), and the save's over before its message shows.
TEST_F(JobFixture, SaveAndOpenTellTheirProgressToTheEnd)
{
    fillEveryColumn();
    addWalls(1200);
    const int rows = JobRowCount(ctx, QStringLiteral("working"));
    const int items = ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'working'")).toInt();
    ASSERT_EQ(rows, 1200 + 8 + 1 + 1 + 2 + 2);
    // `after`: the messages shown once the step had ended.
    const auto check = [&](const StepRecorder& recorder, const QString& what, int parts, std::size_t after) {
        SCOPED_TRACE(what.toStdString());
        ASSERT_EQ(recorder.steps.size(), 1u);
        const StepRecorder::Step& step = recorder.steps.front();
        EXPECT_EQ(step.what, what);
        EXPECT_EQ(step.parts, parts);
        // Told often on the way, never backwards, and to the end.
        EXPECT_GT(step.done.size(), 5u);
        EXPECT_TRUE(std::is_sorted(step.done.begin(), step.done.end()));
        ASSERT_FALSE(step.done.empty());
        EXPECT_EQ(step.done.back(), parts);
        // The read-back of the whole job, the last `rows` parts, moves the bar as it reads:
        // it does not stand at one value until the end.
        const auto readBack = std::count_if(step.done.begin(), step.done.end(),
                                            [&](int done) { return done > parts - 1 - rows && done < parts - 1; });
        EXPECT_GE(readBack, 2);
        EXPECT_LE(std::count(step.done.begin(), step.done.end(), parts - 1), 1);
        EXPECT_EQ(step.messagesAtEnd + after, ui.shown.size());
    };

    ctx.Customer.jobNumber = QStringLiteral("J1");
    StepRecorder saving(ui);
    ASSERT_TRUE(SaveJob(ctx, &saving));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Saved job J1 successfully!"));
    check(saving, QStringLiteral("Saving job J1..."), 2 * rows + 1, 1);

    ui.shown.clear();
    StepRecorder opening(ui);
    ASSERT_TRUE(LoadJob(ctx, QStringLiteral("J1"), &opening));
    check(opening, QStringLiteral("Opening job J1..."), 2 * rows + items + 1, 0);
    EXPECT_EQ(JobRowCount(ctx, QStringLiteral("working")), rows);
}

// A copy of a job is whole and keeps the order of its item numbers, whatever its rows hold: a
// job of thousands of items, rows without a number, with a fraction or with text for one.
TEST_F(JobFixture, CopyKeepsEveryRowInItemNumberOrder)
{
    fillEveryColumn();
    ctx.DbLoadData.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4500) "
                                       "INSERT INTO Nodes (job, Node, Parent, Tag, Name) SELECT 'working', 9000 - i, 5, "
                                       "'wall', 'Wall ' || i FROM n"));
    for (const char* node : {"NULL", "'x'", "2.5", "-3", "20000.5"})
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name) VALUES ('working', %1, 5, 'wall', 'Odd')")
                                .arg(QString::fromLatin1(node)));
    const auto inOrder = [&](const QString& job) {
        QStringList nodes;
        for (const QSqlRecord& r : ctx.DbLoadData.records(QStringLiteral("SELECT Node, Name FROM Nodes WHERE job = ? ORDER BY rowid"), {job}))
            nodes << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString();
        return nodes;
    };
    const auto byNumber = [&](const QString& job) {
        QStringList nodes;
        for (const QSqlRecord& r : ctx.DbLoadData.records(QStringLiteral("SELECT Node, Name FROM Nodes WHERE job = ? ORDER BY Node"), {job}))
            nodes << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString();
        return nodes;
    };
    int told = 0;
    CopyJob(ctx, QStringLiteral("working"), QStringLiteral("J9"), [&](int rows) { told += rows; });
    EXPECT_EQ(dump(QStringLiteral("J9")), dump(QStringLiteral("working")));
    EXPECT_EQ(told, JobRowCount(ctx, QStringLiteral("working")));
    EXPECT_EQ(inOrder(QStringLiteral("J9")), byNumber(QStringLiteral("working")));
}

// Whether a big job changed, asked before it is given up (the exit, an import): when every row
// must be read again, its progress follows the rows read, to the end; when the rows are more or
// fewer than at the baseline, the answer comes without reading them, and no step is told.
TEST_F(JobFixture, LookingForChangesTellsItsProgressOrNeedsNone)
{
    fillEveryColumn();
    addWalls(1200);
    const int rows = JobRowCount(ctx, QStringLiteral("working"));
    struct Case {
        const char* change;
        bool read;  // every row read again
    };
    const Case cases[] = {
        {"UPDATE Nodes SET Name = Name || ' 2' WHERE job = 'working'", true},
        {"DELETE FROM Nodes WHERE job = 'working' AND Node > 1200", false},
        {"INSERT INTO Nodes (job, Node, Parent, Tag, Name) VALUES ('working', 5000, 5, 'wall', 'More')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TakeWorkingJobBaseline(ctx, QString());
        ctx.DbLoadData.exec(QString::fromUtf8(c.change));
        StepRecorder looking(ui);
        EXPECT_TRUE(WorkingJobChanged(ctx, &looking));
        if (!c.read) {
            EXPECT_TRUE(looking.steps.empty());
            continue;
        }
        ASSERT_EQ(looking.steps.size(), 1u);
        const StepRecorder::Step& step = looking.steps.front();
        EXPECT_EQ(step.what, QStringLiteral("Looking for changes to the job..."));
        EXPECT_EQ(step.parts, rows);
        EXPECT_GT(step.done.size(), 2u);
        EXPECT_TRUE(std::is_sorted(step.done.begin(), step.done.end()));
        EXPECT_EQ(step.done.back(), rows);
    }
}

TEST_F(JobFixture, SaveThatFailsHalfwayKeepsTheEarlierSave)
{
    fillEveryColumn();
    ASSERT_TRUE(saveAs(QStringLiteral("J1")));
    const QStringList saved = dump(QStringLiteral("J1"));
    ASSERT_TRUE(on(QStringLiteral("n1"), AddRoom));
    // The last of the five tables refuses the new copy.
    failWhen(QStringLiteral("INSERT ON IVDSettings"), QStringLiteral("NEW.job = 'J1'"));
    clearRecords();

    EXPECT_FALSE(saveAs(QStringLiteral("J1")));
    EXPECT_EQ(ui.shown.at(0).text, QStringLiteral("Job J1 already exists. Do you want to overwrite it?"));
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("SaveJob()")));
    EXPECT_EQ(dump(QStringLiteral("J1")), saved);
}

TEST_F(JobFixture, OverwriteDeclinedAfterTheEditorIsSaved)
{
    ASSERT_TRUE(saveAs(QStringLiteral("J1")));
    const QStringList saved = dump(QStringLiteral("J1"));
    ASSERT_TRUE(on(QStringLiteral("n1"), AddRoom));
    clearRecords();
    shell.inFront = {ActiveFormKind::CustomerEditor, QString()};
    ui.answer(MsgAnswer::No);
    EXPECT_FALSE(saveAs(QStringLiteral("j1")));
    EXPECT_EQ(shell.calls, std::vector<QString>{QStringLiteral("SaveActiveEditor")});
    EXPECT_EQ(dump(QStringLiteral("J1")), saved);
}

TEST_F(JobFixture, OpeningAnUnknownJobChangesNothing)
{
    fillEveryColumn();
    ctx.Customer.jobNumber = QStringLiteral("J0");
    const QStringList working = dump(QStringLiteral("working"));
    const QStringList keys = allKeys();
    tree().select(QStringLiteral("n6"));
    clearRecords();

    EXPECT_FALSE(LoadJob(ctx, QStringLiteral("nope")));
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Sorry, Job nope not found!"));
    EXPECT_EQ(ui.shown.back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(dump(QStringLiteral("working")), working);
    EXPECT_EQ(allKeys(), keys);
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("n6"));
    EXPECT_EQ(ctx.Customer.jobNumber, QStringLiteral("J0"));
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(JobFixture, OpenThatFailsHalfwayKeepsTheWorkingJob)
{
    fillEveryColumn();
    ASSERT_TRUE(saveAs(QStringLiteral("J1")));
    ASSERT_TRUE(on(QStringLiteral("n1"), AddRoom));
    const QStringList working = dump(QStringLiteral("working"));
    const QStringList keys = allKeys();
    failWhen(QStringLiteral("INSERT ON IVDAreas"), QStringLiteral("NEW.job = 'working'"));
    clearRecords();
    EXPECT_FALSE(LoadJob(ctx, QStringLiteral("J1")));
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("LoadJob()")));
    EXPECT_EQ(dump(QStringLiteral("working")), working);
    EXPECT_EQ(allKeys(), keys);
}

// A job saved under a number with apostrophes before such numbers were refused still opens
// whole: the number reaches every statement as a value.
TEST_F(JobFixture, JobNumberWithApostrophes)
{
    const QString job = QStringLiteral("O'Brien's #1");
    ASSERT_TRUE(on(QStringLiteral("n1"), AddRoom));
    const QStringList working = dump(QStringLiteral("working"));
    CopyJob(ctx, QStringLiteral("working"), job);
    EXPECT_EQ(dump(job), working);

    NewJob(ctx);
    EXPECT_EQ(rowCount(), 6);
    ASSERT_TRUE(LoadJob(ctx, job));
    EXPECT_EQ(dump(QStringLiteral("working")), working);
    EXPECT_EQ(ctx.Customer.jobNumber, job);
    EXPECT_EQ(children(QStringLiteral("n1")).size(), 5);
}

TEST_F(JobFixture, LoadingShowsTheTreeAsStored)
{
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes"));
    LoadRows(ctx.DbLoadData, QStringLiteral("Nodes"),
             QStringLiteral("job\tNode\tParent\tTag\tName\tnameprefix\tExpanded\n"
                            "J2\t0\t\\N\tload\t2. Ombrelta\t\\N\t0\n"
                            "J2\t1\t0\tsystem\tAir 1\t\\N\t1\n"
                            "J2\t2\t1\tinf\tInfiltration\t\\N\t0\n"
                            "J2\t3\t1\tvent\tVentilation\t\\N\t0\n"
                            "J2\t4\t1\tduct\tDuct Load\t\\N\t0\n"
                            "J2\t5\t1\tzone\tEast\t\\N\t1\n"
                            "J2\t6\t5\troom\tOffice\t\\N\t0\n"
                            "J2\t7\t6\twall\tFront\tN\t0\n"
                            "J2\t8\t40\troom\tLost\t\\N\t0\n"
                            "J2\t9\t8\twall\tLost wall\t\\N\t0\n"
                            "J3\t0\t\\N\tload\t2. Ombrelta\t\\N\t0\n"
                            "J3\t7\t\\N\tblock\tTotals\t\\N\t0\n"));
    // A job whose top-level items include one keyed like an item of the next job.
    ASSERT_TRUE(LoadJob(ctx, QStringLiteral("J3")));
    EXPECT_EQ(tree().item(QStringLiteral("n7")).image, QStringLiteral("House"));
    clearRecords();
    ASSERT_TRUE(LoadJob(ctx, QStringLiteral("J2")));

    // A room whose system was lost goes, with its wall, into a system made again under the
    // lost number, which gets the infiltration, ventilation and duct items of a system; the
    // user is told once.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Job J2 lost items in a repair of the job file, among them 1 system that held "
                                            "other items. The 1 item left without its parent is kept, in the items made "
                                            "for it: \"Recovered system 1\". A system made again has new infiltration, "
                                            "ventilation and duct items. Check these items and fill in what they lack, "
                                            "then save the job."));
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(children(QStringLiteral("n0")), texts({"n1", "n40"}));
    EXPECT_EQ(tree().item(QStringLiteral("n40")).caption, QStringLiteral("Recovered system 1"));
    EXPECT_EQ(children(QStringLiteral("n40")), texts({"n8", "n41", "n42", "n43"}));
    EXPECT_EQ(children(QStringLiteral("n8")), texts({"n9"}));
    EXPECT_EQ(rowCount(QStringLiteral("Nodes")), 14);
    // It holds more than the saved job: leaving it asks to save.
    EXPECT_TRUE(WorkingJobChanged(ctx));

    EXPECT_EQ(children(QStringLiteral("n1")), texts({"n5", "n2", "n3", "n4"}));
    EXPECT_EQ(tree().item(QStringLiteral("n7")).caption, QStringLiteral("N Front"));
    EXPECT_TRUE(tree().item(QStringLiteral("n0")).expanded);
    EXPECT_TRUE(tree().item(QStringLiteral("n5")).expanded);
    EXPECT_FALSE(tree().item(QStringLiteral("n6")).expanded);
    EXPECT_EQ(tree().item(QStringLiteral("n5")).color, std::optional<ItemColor>(ItemColor{255, 0, 0}));
    EXPECT_EQ(tree().item(QStringLiteral("n7")).image, QStringLiteral("Wall"));
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("custinfo"));
    EXPECT_TRUE(shell.called(QStringLiteral("SelectJobTreeTab")));
    EXPECT_FALSE(ctx.LoadingFlag);
}

TEST_F(JobFixture, StartUpResumesOrDiscardsAJobLeftBehind)
{
    ASSERT_TRUE(on(QStringLiteral("n1"), AddRoom));
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, tempjob) VALUES ('working', 'J-7')"));
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IntLoads (Job, node) VALUES ('working', 1)"));
    const QStringList keys = allKeys();
    FlagGuard loading(ctx.LoadingFlag);

    clearRecords();
    ASSERT_TRUE(MakeTree(ctx));
    EXPECT_EQ(ui.shown.at(0).text, QStringLiteral("There appears to have been a job in progress when the program was last "
                                                  "quit. This could be because of a program error or computer crash. "
                                                  "Would you like to resume it?"));
    EXPECT_EQ(allKeys(), keys);
    EXPECT_EQ(ctx.Customer.jobNumber, QStringLiteral("J-7"));
    EXPECT_TRUE(ctx.LoadingFlag);

    // Without a customer row, or with one that holds the reserved name, the box stays empty
    // (never "working"), so saving asks for a number.
    for (const bool reservedName : {false, true}) {
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata"));
        if (reservedName)
            ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, tempjob) VALUES ('working', 'WORKING')"));
        ctx.Customer.jobNumber = QStringLiteral("J-7");
        ASSERT_TRUE(MakeTree(ctx));
        EXPECT_EQ(ctx.Customer.jobNumber, QString()) << reservedName;
        ui.shown.clear();
        EXPECT_FALSE(SaveJob(ctx));
        EXPECT_EQ(ui.lastText(), QStringLiteral("You must enter a job number before saving!"));
    }

    ui.answer(MsgAnswer::No);
    ASSERT_TRUE(MakeTree(ctx));
    for (const QString& table : jobTables())
        EXPECT_EQ(rowCount(table), table == QLatin1String("Nodes") ? 6 : 0) << table;
    EXPECT_EQ(children(QStringLiteral("n1")), texts({"n5", "n2", "n3", "n4"}));
}

TEST_F(JobFixture, NewJobStartsAfresh)
{
    ASSERT_TRUE(on(QStringLiteral("n1"), AddRoom));
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, tempjob) VALUES ('working', 'J-7')"));
    ctx.Customer.jobNumber = QStringLiteral("J-7");
    ui.answer(MsgAnswer::No);
    NewJob(ctx);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Are you sure you want to clear this job and start a new job?"));
    EXPECT_EQ(rowCount(), 7);

    clearRecords();
    ctx.RequiredEntryFlag = true;
    NewJob(ctx);
    EXPECT_EQ(rowCount(), 6);
    EXPECT_EQ(rowCount(QStringLiteral("Custdata")), 0);
    EXPECT_EQ(children(QStringLiteral("n1")), texts({"n5", "n2", "n3", "n4"}));
    EXPECT_EQ(tree().selectedKey(), QStringLiteral("custinfo"));
    EXPECT_EQ(shell.calls, (std::vector<QString>{QStringLiteral("ReloadEditors"), QStringLiteral("SelectJobTreeTab"),
                                                 QStringLiteral("NodeClick custinfo")}));
    EXPECT_EQ(ctx.Customer.jobNumber, QString());
    EXPECT_FALSE(ctx.RequiredEntryFlag);
    EXPECT_FALSE(ctx.LoadingFlag);
}

// A new job's step goes on telling its progress while the editors are loaded again, one by one,
// after the job is stored and before the customer editor shows it: the windows repaint there.
TEST_F(JobFixture, ANewJobTellsItsProgressWhileTheEditorsLoadAgain)
{
    shell.editorsLoaded = 4;
    std::vector<QString> callsAtAdvance;
    struct Recorder : StepRecorder {
        using StepRecorder::StepRecorder;
        std::function<void()> atAdvance;
        bool advance(int done) override
        {
            atAdvance();
            return StepRecorder::advance(done);
        }
    } recorder(ui);
    recorder.atAdvance = [&] { callsAtAdvance.push_back(shell.calls.empty() ? QString() : shell.calls.back()); };
    ASSERT_TRUE(StartNewJob(ctx, {}, &recorder));
    ASSERT_EQ(recorder.steps.size(), 1u);
    const StepRecorder::Step& step = recorder.steps.front();
    EXPECT_EQ(step.what, QStringLiteral("Opening the new job..."));
    EXPECT_EQ(step.done, (std::vector<int>{0, 1, 1, 1, 1, 1, 2}));
    // Four of the advances fall inside the reload, the last once the customer item is shown.
    EXPECT_EQ(std::count(callsAtAdvance.begin(), callsAtAdvance.end(), QStringLiteral("ReloadEditors")), 4);
    EXPECT_EQ(callsAtAdvance.back(), QStringLiteral("NodeClick custinfo"));
}

TEST_F(JobFixture, SaveActiveFormSavesOnlyAnEditorWithAnItem)
{
    struct Case {
        ActiveFormKind kind;
        const char* txtID;
        bool loading;
        bool saved;
    };
    for (const Case& c : {Case{ActiveFormKind::CustomerEditor, "", false, true},
                          Case{ActiveFormKind::ItemEditor, "n5", false, true},
                          Case{ActiveFormKind::ItemEditor, "n77", false, false},
                          Case{ActiveFormKind::Other, "", false, false}, Case{ActiveFormKind::None, "", false, false},
                          Case{ActiveFormKind::CustomerEditor, "", true, false}}) {
        SCOPED_TRACE(c.txtID);
        clearRecords();
        shell.inFront = {c.kind, QString::fromUtf8(c.txtID)};
        ctx.LoadingFlag = c.loading;
        SaveActiveForm(ctx);
        EXPECT_EQ(shell.called(QStringLiteral("SaveActiveEditor")), c.saved);
    }
}

TEST_F(JobFixture, WorkingJobCountsAsChangedOnlyWhenItDiffers)
{
    fillEveryColumn();
    CopyJob(ctx, QStringLiteral("working"), QStringLiteral("base"));
    struct Case {
        const char* what;
        const char* savedAs;  // the baseline's saved copy
        const char* change;   // statements run on the working job and its saved copy J1
        bool changed;
    };
    const Case cases[] = {
        {"nothing changed", "J1", "", false},
        {"a job never saved, nothing changed", "", "", false},
        {"an item shown expanded", "J1", "UPDATE Nodes SET Expanded = 1 - Expanded WHERE job = 'working'", false},
        {"an empty text for a Null one", "J1",
         "UPDATE Nodes SET nameprefix = '' WHERE job = 'working' AND Node = 6; "
         "UPDATE Nodes SET nameprefix = NULL WHERE job = 'working' AND Node = 7",
         false},
        {"an item renamed", "J1", "UPDATE Nodes SET Name = 'Front' WHERE job = 'working' AND Node = 6", true},
        {"a number typed", "", "UPDATE Nodes SET Length = Length + 1 WHERE job = 'working' AND Node = 7", true},
        {"the job number typed", "J1", "UPDATE Custdata SET tempjob = 'J2' WHERE job = 'working'", true},
        {"an infiltration area gone", "J1",
         "DELETE FROM IVDAreas WHERE rowid = (SELECT min(rowid) FROM IVDAreas WHERE job = 'working')", true},
        {"the infiltration settings gone", "J1", "DELETE FROM IVDSettings WHERE job = 'working'", true},
        {"a piping run added", "J1", "INSERT INTO IntLoads (Job, node) VALUES ('working', 1)", true},
        {"the saved copy deleted", "J1", "DELETE FROM Nodes WHERE job = 'J1'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& table : jobTables())
            ctx.DbLoadData.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE job IN ('working', 'J1')"));
        CopyJob(ctx, QStringLiteral("base"), QStringLiteral("working"));
        CopyJob(ctx, QStringLiteral("base"), QStringLiteral("J1"));
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET nameprefix = NULL WHERE job = 'working' AND Node = 6"));
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET nameprefix = '' WHERE job = 'working' AND Node = 7"));
        TakeWorkingJobBaseline(ctx, QString::fromUtf8(c.savedAs));
        for (const QString& statement : QString::fromUtf8(c.change).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            ctx.DbLoadData.exec(statement.trimmed());
        EXPECT_EQ(WorkingJobChanged(ctx), c.changed);
    }

    // Opening an item writes what it fills in: while nothing else changed, that is no change;
    // after a change it is not taken for the unchanged state.
    TakeWorkingJobBaseline(ctx, QString());
    const auto look = [&](int heat) {
        return [&, heat] { ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET HeatLoad = ? WHERE job = 'working'"), {heat}); };
    };
    KeepUnchangedThrough(ctx, look(77));
    EXPECT_FALSE(WorkingJobChanged(ctx));
    const QVariant name = ctx.DbLoadData.scalar(QStringLiteral("SELECT Name FROM Nodes WHERE job = 'working' AND Node = 6"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'Front' WHERE job = 'working' AND Node = 6"));
    KeepUnchangedThrough(ctx, look(88));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = ? WHERE job = 'working' AND Node = 6"), {name});
    EXPECT_TRUE(WorkingJobChanged(ctx));

    // The count of changed rows starts again with every opening of the file (compaction,
    // backup, restore): a change made before the file was opened again is still a change,
    // though the new connection has counted as many changes as the old one had at the baseline.
    {
        const QString path = ctx.DbLoadData.path();
        ctx.DbLoadData.close();
        ASSERT_TRUE(ctx.DbLoadData.open(path, false));
        TakeWorkingJobBaseline(ctx, QString());
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'Renamed' WHERE job = 'working' AND Node = 6"));
        ctx.DbLoadData.close();
        ASSERT_TRUE(ctx.DbLoadData.open(path, false));
        EXPECT_TRUE(WorkingJobChanged(ctx));
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = ? WHERE job = 'working' AND Node = 6"), {name});
    }

    // Saving takes the state; a job resumed after an abnormal end has none and counts as changed.
    ctx.Customer.jobNumber = QStringLiteral("J3");
    ASSERT_TRUE(SaveJob(ctx));
    EXPECT_FALSE(WorkingJobChanged(ctx));
    ASSERT_TRUE(LoadJob(ctx, QStringLiteral("working")));
    EXPECT_TRUE(WorkingJobChanged(ctx));
    ASSERT_TRUE(LoadJob(ctx, QStringLiteral("J3")));
    EXPECT_FALSE(WorkingJobChanged(ctx));
}

// A watch over the working job tells a change made since it looked, by any path and in any job
// table, and nothing else: the expansion of items, a row written again with its values, a row
// changed and changed back. What a unit of work still open has written is told once the unit
// is over, and not when it is undone.
TEST_F(JobFixture, AWatchOverTheWorkingJobTellsEveryChangeSinceItLooked)
{
    fillEveryColumn();
    CopyJob(ctx, QStringLiteral("working"), QStringLiteral("base"));
    struct Case {
        const char* what;
        const char* change;  // statements run on the working job
        bool changed;
    };
    const Case cases[] = {
        {"nothing", "", false},
        {"an item shown expanded", "UPDATE Nodes SET Expanded = 1 - Expanded WHERE job = 'working'", false},
        {"a row written with its own values", "UPDATE Nodes SET Name = Name, Length = Length WHERE job = 'working'", false},
        {"a load changed", "UPDATE Nodes SET HeatLoad = 1234 WHERE job = 'working' AND Node = 7", true},
        {"changed and changed back",
         "UPDATE Nodes SET Name = 'Front' WHERE job = 'working' AND Node = 6; "
         "UPDATE Nodes SET Name = (SELECT Name FROM Nodes WHERE job = 'base' AND Node = 6) WHERE job = 'working' AND Node = 6",
         false},
        {"the design conditions", "UPDATE Custdata SET tempjob = 'J2' WHERE job = 'working'", true},
        {"an internal load added", "INSERT INTO IntLoads (Job, node) VALUES ('working', 1)", true},
        {"an item removed", "DELETE FROM Nodes WHERE job = 'working' AND Node = 7", true},
        {"another job's rows", "INSERT INTO IntLoads (Job, node) VALUES ('other', 1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& table : jobTables())
            ctx.DbLoadData.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE job = 'working'"));
        CopyJob(ctx, QStringLiteral("base"), QStringLiteral("working"));
        WorkingJobWatch watch(ctx);
        watch.take();
        EXPECT_FALSE(watch.changed());
        for (const QString& statement : QString::fromUtf8(c.change).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            ctx.DbLoadData.exec(statement.trimmed());
        EXPECT_EQ(watch.changed(), c.changed);
        EXPECT_EQ(watch.changed(), c.changed);
    }

    WorkingJobWatch watch(ctx);
    watch.take();
    {
        Transaction unit(ctx.DbLoadData);
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET HeatLoad = 99 WHERE job = 'working' AND Node = 6"));
        EXPECT_FALSE(watch.changed());  // not over yet
    }  // undone
    EXPECT_FALSE(watch.changed());
    {
        Transaction unit(ctx.DbLoadData);
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET HeatLoad = 99 WHERE job = 'working' AND Node = 6"));
        EXPECT_FALSE(watch.changed());
        unit.commit();
    }
    EXPECT_TRUE(watch.changed());
    watch.take();
    EXPECT_FALSE(watch.changed());
}

// A look (an editor opening its item) writes a few rows; what it leaves is taken as the
// unchanged state. Each case: the look's statements, then statements run outside any look,
// and whether the job then counts as changed.
TEST_F(JobFixture, WhatALookLeavesIsTheUnchangedState)
{
    fillEveryColumn();
    CopyJob(ctx, QStringLiteral("working"), QStringLiteral("base"));
    CopyJob(ctx, QStringLiteral("working"), QStringLiteral("J1"));
    const char* const name6 = "(SELECT Name FROM Nodes WHERE job = 'base' AND Node = 6)";
    struct Case {
        const char* what;
        const char* look;
        QString after;
        bool changed;
    };
    const Case cases[] = {
        {"a look that writes what stood there", "UPDATE Nodes SET Name = Name, HeatLoad = HeatLoad WHERE job = 'working'", {},
         false},
        {"what the look wrote, put back as it was before", "UPDATE Nodes SET Name = 'Seen' WHERE job = 'working' AND Node = 6",
         QStringLiteral("UPDATE Nodes SET Name = %1 WHERE job = 'working' AND Node = 6").arg(QLatin1String(name6)), true},
        {"a change after the look, undone", "UPDATE Nodes SET HeatLoad = 77 WHERE job = 'working' AND Node = 6",
         QStringLiteral("UPDATE Nodes SET Name = 'Front' WHERE job = 'working' AND Node = 6; "
                        "UPDATE Nodes SET Name = %1 WHERE job = 'working' AND Node = 6")
             .arg(QLatin1String(name6)),
         false},
        {"a row the look added, removed", "INSERT INTO IVDAreas (job, Node) VALUES ('working', 2)",
         QStringLiteral("DELETE FROM IVDAreas WHERE rowid = (SELECT max(rowid) FROM IVDAreas)"), true},
        {"a row the look removed, added again",
         "DELETE FROM IVDSettings WHERE job = 'working'",
         QStringLiteral("INSERT INTO IVDSettings SELECT * FROM IVDSettings WHERE job = 'base'; "
                        "UPDATE IVDSettings SET job = 'working' WHERE rowid = (SELECT max(rowid) FROM IVDSettings)"),
         true},
        {"a look whose writes were rolled back",
         "SAVEPOINT look; UPDATE Nodes SET Name = 'Gone' WHERE job = 'working' AND Node = 6; ROLLBACK TO look; RELEASE look",
         QStringLiteral("UPDATE Nodes SET Name = 'Gone' WHERE job = 'working' AND Node = 6"), true},
        {"a look that wrote another job only", "UPDATE Nodes SET Name = 'Other' WHERE job = 'J1' AND Node = 6",
         QStringLiteral("UPDATE Nodes SET Name = 'Other' WHERE job = 'working' AND Node = 6"), true},
    };
    const auto run = [&](const QString& statements) {
        for (const QString& statement : statements.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            ctx.DbLoadData.exec(statement.trimmed());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& table : jobTables())
            ctx.DbLoadData.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE job = 'working'"));
        CopyJob(ctx, QStringLiteral("base"), QStringLiteral("working"));
        TakeWorkingJobBaseline(ctx, QString());
        KeepUnchangedThrough(ctx, [&] { run(QString::fromUtf8(c.look)); });
        EXPECT_FALSE(WorkingJobChanged(ctx));
        run(c.after);
        EXPECT_EQ(WorkingJobChanged(ctx), c.changed);
    }
}

// A table emptied whole is cleared by the engine without a report of each row, yet counted:
// the look is taken in whole, and its rows put back as they stood before it are a change.
TEST_F(JobFixture, ALookThatEmptiesATableIsTakenInWhole)
{
    fillEveryColumn();
    ctx.DbLoadData.exec(QStringLiteral("CREATE TEMP TABLE loads AS SELECT * FROM IntLoads ORDER BY rowid"));
    TakeWorkingJobBaseline(ctx, QString());
    KeepUnchangedThrough(ctx, [&] { ctx.DbLoadData.exec(QStringLiteral("DELETE FROM IntLoads")); });
    EXPECT_FALSE(WorkingJobChanged(ctx));
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IntLoads SELECT * FROM temp.loads"));
    EXPECT_TRUE(WorkingJobChanged(ctx));
}

// A transaction may be rolled back, wholly or to a savepoint, to rows the engine neither
// reports nor counts: what a comparison saw before does not stand for after.
TEST_F(JobFixture, AComparisonWithinATransactionRolledBackStandsForNothingAfter)
{
    fillEveryColumn();
    const QVariant name = ctx.DbLoadData.scalar(QStringLiteral("SELECT Name FROM Nodes WHERE job = 'working' AND Node = 6"));
    const auto rename = [&](const QVariant& to) {
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = ? WHERE job = 'working' AND Node = 6"), {to});
    };
    TakeWorkingJobBaseline(ctx, QString());
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "to a savepoint" : "wholly");
        // A change seen within the transaction is gone with it.
        {
            Transaction outer(ctx.DbLoadData);
            {
                Transaction inner(ctx.DbLoadData);
                rename(QStringLiteral("Midway"));
                EXPECT_TRUE(WorkingJobChanged(ctx));
                if (!nested)
                    inner.commit();
            }
            if (nested) {
                EXPECT_FALSE(WorkingJobChanged(ctx));
                outer.commit();
            }
        }
        EXPECT_FALSE(WorkingJobChanged(ctx));
        // A change undone within the transaction is back with its end.
        rename(QStringLiteral("Front"));
        ASSERT_TRUE(WorkingJobChanged(ctx));
        {
            Transaction outer(ctx.DbLoadData);
            {
                Transaction inner(ctx.DbLoadData);
                rename(name);
                EXPECT_FALSE(WorkingJobChanged(ctx));
                if (!nested)
                    inner.commit();
            }
            if (nested)
                outer.commit();
        }
        EXPECT_TRUE(WorkingJobChanged(ctx));
        rename(name);
        ASSERT_FALSE(WorkingJobChanged(ctx));
    }
}

// After a look at one item of a big job, the comparison reads the rows the look wrote, not
// every row of the job again.
TEST_F(JobFixture, ALookAtOneItemReadsOnlyWhatItWrote)
{
    fillEveryColumn();
    for (int copy = 0; copy < 6; ++copy) {
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name) SELECT job, Node + ?, Parent, "
                                           "Tag, Name FROM Nodes WHERE job = 'working' AND Node BETWEEN 1 AND 99"),
                            {100 * (copy + 1)});
    }
    const int rows = ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'working'")).toInt();
    ASSERT_GT(rows, 40);
    TakeWorkingJobBaseline(ctx, QString());

    const QVariant handle = ctx.DbLoadData.connection().driver()->handle();
    sqlite3* engine = *static_cast<sqlite3* const*>(handle.constData());
    int read = 0;
    sqlite3_trace_v2(
        engine, SQLITE_TRACE_ROW,
        [](unsigned, void* count, void*, void*) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &read);
    KeepUnchangedThrough(ctx, [&] {
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET HeatLoad = 12 WHERE job = 'working' AND Node = 6"));
    });
    const bool changed = WorkingJobChanged(ctx);
    sqlite3_trace_v2(engine, 0, nullptr, nullptr);
    EXPECT_FALSE(changed);
    EXPECT_LT(read, 10) << "of " << rows << " rows";
}
