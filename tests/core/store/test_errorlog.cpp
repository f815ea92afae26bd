/*
 * Checks the error log and the message box that goes with it. LogError appends a line to error.log
 * in ctx.DataFolder and shows a box through the scripted UI, which records it in ui.shown. trap
 * and trapped run a callable and turn its RuntimeError into a return value, but with DebugMode on
 * trap lets it through. The fixture gives each test a fresh folder and context.
 */
#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <QFile>
#include <QTemporaryDir>

#include "store/AppContext.h"
#include "store/ErrorLog.h"
#include "support/ScriptedUi.h"

using namespace ombrelta::store;
using ombrelta::testing::ScriptedUi;

namespace {

QByteArray readLog(const QString& folder)
{
    QFile file(folder + QStringLiteral("/error.log"));
    // Opened without the Text flag, so CR LF endings come back untranslated for the tests to see.
    // A file that can't be opened reads as empty.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

struct LogFixture : ::testing::Test {
    QTemporaryDir dir;
    ScriptedUi ui;
    AppContext ctx{&ui};
    void SetUp() override
    {
        ctx.DataFolder = dir.path();
        // A fixed clock makes the log line predictable: 14:05:09 on 7 March must be written as
        // 03/07/2026 02:05:09 PM.
        ctx.now = [] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); };
    }
};

}  // namespace

TEST_F(LogFixture, OneQuotedLineThenTheBox)
{
    LogError(ctx, QStringLiteral("-2147217900"), QStringLiteral("Syntax error in \"FROM\" clause"), QString(),
             QStringLiteral("frmWall"), QStringLiteral("SaveNode()"));
    EXPECT_EQ(readLog(dir.path()),
              QByteArray("\"03/07/2026 02:05:09 PM - Form: frmWall - Procedure: SaveNode() - Errnum: -2147217900 - "
                         "Errdesc: Syntax error in \"FROM\" clause - Source: \"\r\n"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Error"));
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui.shown[0].text,
              QStringLiteral("Error in procedure SaveNode().\r\nForm: frmWall\r\nError Number: -2147217900\r\n"
                             "Description: Syntax error in \"FROM\" clause\r\nSource: \r\n\r\n"
                             "Please record this information and call technical support."));
}

TEST_F(LogFixture, LinesAppendInOrder)
{
    LogError(ctx, QStringLiteral("1"), QStringLiteral("first"), QStringLiteral("src"), QStringLiteral("modMain"),
             QStringLiteral("A()"));
    const QByteArray afterFirst = readLog(dir.path());
    LogError(ctx, QStringLiteral("2"), QStringLiteral("second"), QStringLiteral("src"), QStringLiteral("modMain"),
             QStringLiteral("B()"));
    const QByteArray both = readLog(dir.path());
    // The earlier bytes must survive as a prefix, which shows that the second call appended
    // instead of rewriting.
    EXPECT_TRUE(both.startsWith(afterFirst));
    EXPECT_EQ(both.count("\r\n"), 2);
    EXPECT_LT(both.indexOf("first"), both.indexOf("second"));
}

TEST_F(LogFixture, MissingFolderStillShowsTheBox)
{
    // This subfolder is not created, so the log can't be opened there, yet the user must still get
    // the box.
    ctx.DataFolder = dir.path() + QStringLiteral("/gone");
    LogError(ctx, QStringLiteral("5"), QStringLiteral("x"), QString(), QStringLiteral("modMain"), QStringLiteral("C()"));
    EXPECT_FALSE(QFile::exists(ctx.DataFolder + QStringLiteral("/error.log")));
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST_F(LogFixture, TrappingDependsOnDebugMode)
{
    auto failing = [] { throw RuntimeError(3021, QStringLiteral("No current record."), QStringLiteral("DAO")); };
    EXPECT_FALSE(trap(ctx, QStringLiteral("modMain"), QStringLiteral("GetParentID()"), failing));
    EXPECT_TRUE(readLog(dir.path()).contains("Procedure: GetParentID() - Errnum: 3021 - Errdesc: No current record."));
    EXPECT_EQ(trapped(ctx, QStringLiteral("modMain"), QStringLiteral("F()"), 7, [] {
                  throw RuntimeError(6, QStringLiteral("Overflow"));
                  // Not reached, but it gives the lambda its int return type, matching the
                  // fallback 7.
                  return 1;
              }),
              7);

    ctx.DebugMode = true;
    // The trapped errors above may have added boxes, so the count is compared before and after.
    const std::size_t boxes = ui.shown.size();
    EXPECT_THROW(trap(ctx, QStringLiteral("modMain"), QStringLiteral("GetParentID()"), failing), RuntimeError);
    EXPECT_EQ(ui.shown.size(), boxes);
}
