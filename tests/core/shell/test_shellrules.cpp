#include "core/job/TreeFixture.h"

#include "shell/MainWindowRows.h"
#include "shell/Shutdown.h"
#include "shell/TreeEvents.h"
#include "job/Clipboard.h"

using namespace ombrelta;
using namespace ombrelta::store;
using ombrelta::testing::TreeFixture;

namespace {

// The fresh job of the fixture: n0 the building root, n1 the system with its infiltration,
// ventilation and duct items n2, n3, n4 and its room n5.
struct ShellRules : TreeFixture {
    void setDefaults(const QVariant& leftwidth, const QVariant& designTime)
    {
        ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET leftwidth = ?, DesignTime = ?"), {leftwidth, designTime});
    }
    void addCustomer(const QString& tempjob = QString())
    {
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, tempjob) VALUES ('working', ?)"), {tempjob});
    }
    // The exit check with the answer given; "exit" when it ended the program.
    QString exitWith(std::optional<MsgAnswer> answer, bool& cancel)
    {
        if (answer)
            ui.answer(*answer);
        QString outcome = QStringLiteral("stay");
        shell::CheckExit(ctx, cancel, [&] { outcome = QStringLiteral("exit"); });
        return outcome;
    }
};

}  // namespace

TEST_F(ShellRules, PaneDefaultsFollowTheStoredRow)
{
    struct Case {
        QVariant leftwidth;
        QVariant designTime;
        double width;
        int hour;
    };
    const Case cases[] = {
        {500, 9, 500, 9},           {400, 12, 500, 12},         {QVariant(), 18, 500, 18},
        {501, 15, 501, 15},         {4200.5, 21, 4200.5, 15},   {3585, QStringLiteral("3:00 PM"), 3585, 15},
        {3585, QVariant(), 3585, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftwidth.toString().toStdString() + " / " + c.designTime.toString().toStdString());
        setDefaults(c.leftwidth, c.designTime);
        const std::optional<shell::PaneDefaults> read = shell::ReadPaneDefaults(ctx);
        ASSERT_TRUE(read);
        EXPECT_DOUBLE_EQ(read->paneWidth, c.width);
        EXPECT_EQ(read->designHour, c.hour);
    }
    ctx.DbSettings.exec(QStringLiteral("DELETE FROM defaults"));
    EXPECT_FALSE(shell::ReadPaneDefaults(ctx));
}

TEST_F(ShellRules, PaneWidthIsWrittenIntoTheFirstRowOrANewOne)
{
    shell::StorePaneWidth(ctx, 3600);
    EXPECT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT count(*) FROM defaults")).toInt(), 1);
    EXPECT_DOUBLE_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT leftwidth FROM defaults")).toDouble(), 3600);
    EXPECT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT blowertype FROM defaults")).toInt(), 0);

    ctx.DbSettings.exec(QStringLiteral("DELETE FROM defaults"));
    shell::StorePaneWidth(ctx, 512.25);
    const auto row = ctx.DbSettings.firstRecord(QStringLiteral("SELECT leftwidth, DesignTime FROM defaults"));
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->value(0).toDouble(), 512.25);
    EXPECT_TRUE(row->value(1).isNull());
}

TEST_F(ShellRules, SystemsAreSettledBeforeTheReports)
{
    // A second system n6 gets a zone; the first keeps its room directly.
    tree().select(QStringLiteral("n0"));
    ASSERT_TRUE(AddSystem(ctx));
    const QString second = tree().childKeys(QStringLiteral("n0")).last();
    ui.answer(MsgAnswer::Yes);
    ASSERT_TRUE(on(second, AddZone));

    struct Case {
        QVariant firstVav;
        QVariant secondVav;
        bool autoPeak;
        int firstAfter;
        QVariant secondAfter;
    };
    const Case cases[] = {
        {1, 0, true, 0, 1},
        {QVariant(), 0, false, 0, 0},
        {0, 1, false, 0, 1},
        {0, 2, true, 0, 2},
        // A system stored without a type (as an import may leave it) is constant volume.
        {0, QVariant(), true, 0, 1},
        {0, QStringLiteral(""), true, 0, 1},
        {0, QVariant(), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "autoPeak " << c.autoPeak << " second " << c.secondVav.toString().toStdString());
        set(QStringLiteral("n1"), QStringLiteral("VAV"), c.firstVav);
        set(second, QStringLiteral("VAV"), c.secondVav);
        ctx.SettingAutoPeak = c.autoPeak;
        shell::SettleSystemVAV(ctx);
        EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("VAV")).toInt(), c.firstAfter);
        EXPECT_EQ(value(second, QStringLiteral("VAV")).toInt(), c.secondAfter.toInt());
    }
}

TEST_F(ShellRules, DropsAreToldApartByKeyNeverByCaption)
{
    // Two zones; the rooms move into the first. The second zone is captioned like the room.
    ui.answer(MsgAnswer::Yes);
    ASSERT_TRUE(on(QStringLiteral("n1"), AddZone));
    const QString zone = tree().selectedKey();
    ASSERT_TRUE(on(QStringLiteral("n1"), AddZone));
    const QString otherZone = tree().selectedKey();
    const QString room = tree().childKeys(zone).first();
    tree().setCaption(otherZone, tree().item(room).caption);

    EXPECT_TRUE(shell::CanDrop(ctx, room, otherZone));
    EXPECT_FALSE(shell::CanDrop(ctx, room, room));
    EXPECT_FALSE(shell::CanDrop(ctx, zone, room));
    EXPECT_FALSE(shell::CanDrop(ctx, room, QStringLiteral("n1")));  // the system holds zones
    EXPECT_FALSE(shell::CanDrop(ctx, room, QStringLiteral("n99")));
    EXPECT_FALSE(shell::CanDrop(ctx, QString(), otherZone));

    const QString moved = shell::DropItem(ctx, room, otherZone, false);
    EXPECT_FALSE(tree().contains(room));
    EXPECT_EQ(tree().childKeys(otherZone), QStringList{moved});
    EXPECT_EQ(value(moved, QStringLiteral("Parent")).toInt(), NodeNumberText(otherZone).toInt());
}

TEST_F(ShellRules, DraggedSkylightFlagsTheCeilingItLeaves)
{
    addRoomParts(true);  // wall n6, window n7, ceiling n8, skylight n9
    ASSERT_TRUE(on(QStringLiteral("n5"), AddCeiling));
    const QString otherCeiling = tree().selectedKey();
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        set(QStringLiteral("n8"), QStringLiteral("reCalculate"), 0);
        const QString placed = shell::DropItem(ctx, QStringLiteral("n9"), otherCeiling, copy);
        EXPECT_TRUE(value(QStringLiteral("n8"), QStringLiteral("reCalculate")).toBool());
        EXPECT_EQ(tree().contains(QStringLiteral("n9")), copy);
        EXPECT_EQ(tree().parentKey(placed), otherCeiling);
    }
}

TEST_F(ShellRules, ExpandedStateIsStoredOnItemsWithRows)
{
    shell::StoreExpanded(ctx, QStringLiteral("n1"), false);
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("Expanded")).toInt(), 0);
    shell::StoreExpanded(ctx, QStringLiteral("n1"), true);
    EXPECT_EQ(value(QStringLiteral("n1"), QStringLiteral("Expanded")).toInt(), 1);
    shell::StoreExpanded(ctx, QStringLiteral("custinfo"), true);
    shell::StoreExpanded(ctx, QStringLiteral("n77"), true);
    EXPECT_EQ(rowCount(), 6);
}

TEST_F(ShellRules, ExitWithoutCustomerRowAsksNothing)
{
    bool cancel = false;
    EXPECT_EQ(exitWith(std::nullopt, cancel), QStringLiteral("exit"));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_FALSE(cancel);
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(ShellRules, ExitQuestionAnswers)
{
    struct Case {
        MsgAnswer answer;
        QString jobNumber;
        QString outcome;
        bool cancel;
        bool workingKept;
        QStringList messages;
    };
    const QString question = QStringLiteral("Would you like to save the current job?");
    const Case cases[] = {
        {MsgAnswer::Yes, QStringLiteral("J-17"), QStringLiteral("exit"), false, false,
         {question, QStringLiteral("Saved job J-17 successfully!")}},
        {MsgAnswer::Yes, QString(), QStringLiteral("stay"), true, true,
         {question, QStringLiteral("You must enter a job number before saving!")}},
        {MsgAnswer::Yes, QStringLiteral("working"), QStringLiteral("stay"), true, true,
         {question, QStringLiteral("Job Number cannot be 'working', in any letter case: the program keeps that name for the "
                                   "job being worked on. Please enter another job number.")}},
        {MsgAnswer::No, QStringLiteral("J-17"), QStringLiteral("exit"), false, false, {question}},
        {MsgAnswer::Cancel, QStringLiteral("J-17"), QStringLiteral("stay"), true, true, {question}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jobNumber.toStdString() + " " + std::to_string(static_cast<int>(c.answer)));
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata"));
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job <> 'working'"));
        if (rowCount() == 0) {
            FlagGuard loading(ctx.LoadingFlag);
            ASSERT_TRUE(MakeTree(ctx));
        }
        addCustomer(c.jobNumber);
        ctx.Customer.jobNumber = c.jobNumber;
        clearRecords();

        bool cancel = false;
        EXPECT_EQ(exitWith(c.answer, cancel), c.outcome);
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_EQ(rowCount() > 0, c.workingKept);
        QStringList messages;
        for (const auto& shown : ui.shown)
            messages << shown.text;
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(shell.called(QStringLiteral("ShowCustomerEditor focus")), c.cancel && c.answer == MsgAnswer::Yes);
        if (c.outcome == QStringLiteral("exit") && c.answer == MsgAnswer::Yes) {
            EXPECT_GT(rowCount(QStringLiteral("Nodes"), c.jobNumber), 0);
        }
    }
}

TEST_F(ShellRules, ExitCheckNeverClearsCancel)
{
    addCustomer(QStringLiteral("J-1"));
    bool cancel = true;
    EXPECT_EQ(exitWith(MsgAnswer::No, cancel), QStringLiteral("exit"));
    EXPECT_TRUE(cancel);
}
