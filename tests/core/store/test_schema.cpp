#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <QSet>

#include "store/Schema.h"

using namespace ombrelta::store;

TEST(Schema, EveryDatabaseHasItsTablesOnce)
{
    for (const DbFileInfo& info : dbFiles())
        EXPECT_FALSE(tablesOf(info.id).empty()) << info.fileName;
    QSet<QString> seen;
    for (const TableDef& t : allTables()) {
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
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->type, ColType::Double) << name;
    }
    EXPECT_EQ(nodes->column(QStringLiteral("partstd"))->defaultSql, QStringLiteral("-999"));
    EXPECT_TRUE(createTableSql(*nodes).contains(QStringLiteral("\"job\" TEXT(50) COLLATE NOCASE")));
    for (const char* table : {"Custdata", "IVDSettings", "IVDAreas", "IntLoads"})
        EXPECT_NE(findTable(DbId::LoadData, QString::fromLatin1(table)), nullptr) << table;
}
