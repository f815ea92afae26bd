#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <QFile>
#include <QSqlRecord>

#include "shell/CheckTables.h"
#include "store/AppContext.h"
#include "store/Databases.h"
#include "support/ScriptedUi.h"
#include "support/TestDataFolder.h"

using namespace ombrelta::store;
using namespace ombrelta::shell;
using ombrelta::testing::ScriptedUi;
using ombrelta::testing::TestDataFolder;

namespace {

// Everything a database holds, as text: its schema and every row of every table.
QString dump(const Database& db)
{
    QString text;
    for (const QSqlRecord& r : db.records(QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name"))) {
        text += r.value(1).toString() + QLatin1Char('\n');
        if (!r.value(1).toString().startsWith(QStringLiteral("CREATE TABLE")))
            continue;
        for (const QSqlRecord& row :
             db.records(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(r.value(0).toString()))) {
            for (int i = 0; i < row.count(); ++i)
                text += row.value(i).toString() + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
    }
    return text;
}

struct CheckFixture : ::testing::Test {
    TestDataFolder folder;
    ScriptedUi ui;
    AppContext ctx{&ui};
    void SetUp() override
    {
        folder.install();
        ASSERT_TRUE(folder.open(ctx));
    }
    // Turns the job and settings files into those of an earlier version.
    void makeOld()
    {
        const Database& job = ctx.DbLoadData;
        job.exec(QStringLiteral("DROP TABLE IntLoads"));
        job.exec(QStringLiteral("DROP TABLE Nodes"));
        job.exec(QStringLiteral("CREATE TABLE Nodes (job TEXT(50) COLLATE NOCASE, Node INTEGER, Parent INTEGER, "
                                "Tag TEXT, Name TEXT, HeatLoad DOUBLE)"));
        job.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, HeatLoad) VALUES "
                                "('1001', 0, NULL, 'load', '2. Ombrelta', 0), ('1001', 1, 0, 'system', 'AHU', 1200)"));
        job.exec(QStringLiteral("DROP TABLE Custdata"));
        job.exec(QStringLiteral("CREATE TABLE Custdata (job TEXT(50) COLLATE NOCASE, Name TEXT)"));
        job.exec(QStringLiteral("INSERT INTO Custdata VALUES ('1001', 'Smith')"));

        const Database& settings = ctx.DbSettings;
        settings.exec(QStringLiteral("DROP TABLE settings"));
        settings.exec(QStringLiteral("CREATE TABLE settings (Form TEXT(50) COLLATE NOCASE, Option TEXT(50) COLLATE "
                                     "NOCASE, \"Index\" TEXT(50), value1 TEXT(50), value2 TEXT(50), value3 TEXT(50))"));
        settings.exec(QStringLiteral("INSERT INTO settings (Form, Option, value1) VALUES ('frmSetup', 'MaxSaMainVel', "
                                     "'1200'), ('frmSetup', 'BaseBoardBTU', '511.5'), ('frmSetup', 'CFMperRun', NULL)"));
        settings.exec(QStringLiteral("DROP TABLE defaults"));
        settings.exec(QStringLiteral("CREATE TABLE defaults (DesignTime INTEGER, shadedd TEXT(50))"));
        settings.exec(QStringLiteral("INSERT INTO defaults VALUES (15, 'Screen|None')"));
    }
};

}  // namespace

TEST_F(CheckFixture, OptionRowsAddedWithDefaults)
{
    ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings"));
    CheckTables(ctx);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT count(*) FROM settings WHERE Form='frmSetup'")).toInt(), 18);
    EXPECT_EQ(ctx.NumericSettings[0], 510);
    const char* expected[24] = {"700", "600", "650", "450", "900", "900", "600", "500", "500", "500", "700", "700",
                                "1",   "2",   "3",   "4",   "",    "",    "",    "",    "110", "",    "",    ""};
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(ctx.DuctSettings[i], QString::fromLatin1(expected[i])) << "entry " << i;
    const auto row = ctx.DbSettings.firstRecord(QStringLiteral("SELECT * FROM settings WHERE option='sysrasch'"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->value(QStringLiteral("Index")).isNull());
    EXPECT_TRUE(row->value(QStringLiteral("value2")).isNull());
}

TEST_F(CheckFixture, StoredValuesAreKept)
{
    struct Case {
        const char* stored;
        qint16 baseboard;
    };
    for (const Case c : {Case{"510.5", 510}, Case{"511.5", 512}, Case{"no number", 0}, Case{" 600 Btuh", 600}}) {
        SCOPED_TRACE(c.stored);
        ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings"));
        ctx.DbSettings.exec(
            QStringLiteral("INSERT INTO settings (Form, Option, value1) VALUES ('frmSetup','BaseBoardBTU',?), "
                           "('frmSetup','MaxSaMainVel','1200')"),
            {QString::fromLatin1(c.stored)});
        CheckTables(ctx);
        EXPECT_EQ(ctx.NumericSettings[0], c.baseboard);
        EXPECT_EQ(ctx.DuctSettings[4], QStringLiteral("1200"));
        EXPECT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT count(*) FROM settings")).toInt(), 18);
    }
}

TEST_F(CheckFixture, UpgradesAnOldFileOnceAndThenChangesNothing)
{
    makeOld();
    ctx.DbLoadData.exec(QStringLiteral("ALTER TABLE Nodes ADD COLUMN doHum INTEGER"));
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET doHum = 1"));
    CheckTables(ctx);
    EXPECT_TRUE(ui.shown.empty()) << qPrintable(ui.lastText());

    // Every column of every group, not just the first of each.
    for (const char* column : {"doHum", "humRH", "htginfcfm", "humidloss", "RLRC", "InfHeat", "DDIndex", "NetArea",
                               "TmpWidth", "Floortype", "Uvalue", "timeofday", "ClgSupplyTemp", "partstd"})
        EXPECT_TRUE(FieldExists(ctx.DbLoadData, QStringLiteral("NODES"), QString::fromLatin1(column))) << column;
    EXPECT_TRUE(FieldExists(ctx.DbLoadData, QStringLiteral("custdata"), QStringLiteral("TEMPJOB")));
    EXPECT_TRUE(FieldExists(ctx.DbLoadData, QStringLiteral("IntLoads"), QStringLiteral("heatloss")));
    EXPECT_FALSE(FieldExists(ctx.DbLoadData, QStringLiteral("nosuchtable"), QStringLiteral("job")));

    // Humidity arrives with 35 % and the switch off; the stored rows keep their loads.
    for (const QSqlRecord& r : ctx.DbLoadData.records(QStringLiteral("SELECT doHum, humRH, HeatLoad FROM Nodes"))) {
        EXPECT_EQ(r.value(0).toInt(), 0);
        EXPECT_EQ(r.value(1).toInt(), 35);
    }
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT HeatLoad FROM Nodes WHERE Node=1")).toDouble(), 1200.0);

    EXPECT_EQ(ctx.DbSettings.declaredType(QStringLiteral("settings"), QStringLiteral("value3")), QStringLiteral("TEXT(255)"));
    EXPECT_EQ(ctx.DbSettings.declaredType(QStringLiteral("defaults"), QStringLiteral("shadedd")), QStringLiteral("TEXT(255)"));
    EXPECT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT shadedd FROM defaults")).toString(), QStringLiteral("Screen|None"));
    EXPECT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT autoupd FROM defaults")).toInt(), 1);
    // The Null option got its default; the stored ones stayed.
    EXPECT_EQ(ctx.DuctSettings[20], QStringLiteral("110"));
    EXPECT_EQ(ctx.DbSettings.scalar(QStringLiteral("SELECT value1 FROM settings WHERE option='CFMperRun'")).toString(),
              QStringLiteral("110"));
    EXPECT_EQ(ctx.DuctSettings[4], QStringLiteral("1200"));
    EXPECT_EQ(ctx.NumericSettings[0], 512);

    // A user's switch set after the upgrade survives every later start.
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET doHum = 1, humRH = 40 WHERE Node = 1"));
    const QString jobBefore = dump(ctx.DbLoadData);
    const QString settingsBefore = dump(ctx.DbSettings);
    CheckTables(ctx);
    EXPECT_EQ(dump(ctx.DbLoadData), jobBefore);
    EXPECT_EQ(dump(ctx.DbSettings), settingsBefore);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(CheckFixture, AFailureIsReportedAndTheStartGoesOn)
{
    // A settings file whose table cannot take rows: the error is shown once under the
    // upgrade's names.
    ctx.DbSettings.exec(QStringLiteral("DROP TABLE settings"));
    ctx.DbSettings.exec(QStringLiteral("CREATE VIEW settings AS SELECT 1 AS Form, 2 AS Option, 3 AS value1, 4 AS value2"));
    CheckTables(ctx);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.shown[0].text.startsWith(QStringLiteral("Error in procedure MDIForm_Load().\r\nForm: Check Tables")));
}
