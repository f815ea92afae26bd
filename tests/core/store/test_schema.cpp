/*
 * Checks the declared table schema without opening a database. The first test walks the list of
 * database files and the full table list for files without tables and for repeated names. The
 * second looks up the load data's tables and checks column types, a default and a piece of
 * generated SQL. The last asks for the counted description of each table in files that hold user
 * data. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <QSet>

#include "store/Databases.h"
#include "store/Schema.h"
#include "store/TableNames.h"

using namespace ombrelta::store;

TEST(Schema, EveryDatabaseHasItsTablesOnce)
{
    for (const DbFileInfo& info : dbFiles())
        EXPECT_FALSE(tablesOf(info.id).empty()) << info.fileName;
    QSet<QString> seen;
    for (const TableDef& t : allTables()) {
        // The key joins the file's number and the lower-cased name, so two spellings of one name
        // in a file collide, while two files may each have a table of that name.
        const QString key = QString::number(static_cast<int>(t.db)) + t.name.toLower();
        EXPECT_FALSE(seen.contains(key)) << qPrintable(t.name);
        seen.insert(key);
    }
}

TEST(Schema, JobTablesHoldWhatTheLoadsNeed)
{
    const TableDef* nodes = findTable(DbId::LoadData, QStringLiteral("nodes"));
    ASSERT_NE(nodes, nullptr);
    // Loads, air flows and areas are doubles: nothing a user builds overflows them.
    for (const char* name : {"HeatLoad", "totalheat", "snCoolLoadSens", "systemcfm", "htginfcfm", "NetArea",
                             "Length", "ductheat4"}) {
        const ColumnDef* c = nodes->column(QString::fromLatin1(name));
        // A missing column has to end the test here, as the next line reads through the pointer.
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->type, ColType::Double) << name;
    }
    EXPECT_EQ(nodes->column(QStringLiteral("partstd"))->defaultSql, QStringLiteral("-999"));
    EXPECT_TRUE(createTableSql(*nodes).contains(QStringLiteral("\"job\" TEXT(50) COLLATE NOCASE")));
    for (const char* table : {"Custdata", "IVDSettings", "IVDAreas", "IntLoads"})
        EXPECT_NE(findTable(DbId::LoadData, QString::fromLatin1(table)), nullptr) << table;
}

// Every table of a file of the user's has words for what it holds, with the count in them, so
// that a repair's report never falls back on a table's internal name.
TEST(Schema, EveryTableOfTheUsersFilesIsNamedInTheirWords)
{
    for (const DbFileInfo& info : dbFiles()) {
        if (!HoldsUserData(info.id))
            continue;
        for (const TableDef* table : tablesOf(info.id)) {
            SCOPED_TRACE(table->name.toStdString());
            const QString one = CountedContents(info.id, table->name, QStringLiteral("1"), 1);
            // The count goes in as text and as a number; the text has to come through whole, even
            // when it reads "0 of 2".
            const QString many = CountedContents(info.id, table->name, QStringLiteral("0 of 2"), 2);
            EXPECT_TRUE(one.contains(QLatin1String("1"))) << one.toStdString();
            EXPECT_TRUE(many.contains(QLatin1String("0 of 2"))) << many.toStdString();
        }
    }
    EXPECT_EQ(CountedContents(DbId::LoadData, QStringLiteral("ivdsettings"), QStringLiteral("0 of 2"), 2),
              QStringLiteral("infiltration, ventilation and duct settings of 0 of 2 systems"));
    // A table without such words gives an empty string.
    EXPECT_TRUE(CountedContents(DbId::CommTables, QStringLiteral("walls"), QStringLiteral("3"), 3).isEmpty());
}
