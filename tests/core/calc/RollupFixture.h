#pragma once

#include <QSet>

#include "store/Schema.h"

#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <QStringList>

#include "store/AppContext.h"
#include "store/Database.h"
#include "store/Helpers.h"
#include "store/RowFiles.h"
#include "support/ScriptedUi.h"
#include "support/TestDataFolder.h"

namespace ombrelta::testing {

// A data folder with the delivered databases and helpers to put small jobs and reference rows
// into it. Rows are written as in a row file, with cells separated by ';' for legibility and
// "\N" for Null; Nodes rows get job "working" in front.
struct RollupFixture : ::testing::Test {
    TestDataFolder folder;
    ScriptedUi ui;
    store::AppContext ctx{&ui};

    void SetUp() override
    {
        folder.install();
        ASSERT_TRUE(folder.open(ctx));
    }

    static QString rowText(const QString& text, const QString& prefix = QString())
    {
        QStringList lines;
        bool header = true;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (line.trimmed().isEmpty())
                continue;
            QStringList cells;
            for (const QString& cell : line.split(QLatin1Char(';')))
                cells << cell.trimmed();
            if (!prefix.isEmpty())
                cells.prepend(header ? QStringLiteral("job") : prefix);
            header = false;
            lines << cells.join(QLatin1Char('\t'));
        }
        return lines.join(QLatin1Char('\n'));
    }

    // A table a test fills holds the test's rows only: the delivered rows go the first time.
    void addRows(const store::Database& db, const char* table, const char* text)
    {
        const QString name = QString::fromLatin1(table);
        const QString key = db.handleName() + QLatin1Char('.') + name.toLower();
        if (!m_replaced.contains(key)) {
            db.exec(QStringLiteral("DELETE FROM ") + store::quoteId(name));
            m_replaced.insert(key);
        }
        store::LoadRows(db, name, rowText(QString::fromUtf8(text)));
    }

    void addNodes(const char* text)
    {
        store::LoadRows(ctx.DbLoadData, QStringLiteral("Nodes"), rowText(QString::fromUtf8(text), QStringLiteral("working")));
    }

    // The reference database is opened read-only; tests that need its rows reopen it writable.
    void addReferenceRows(const char* table, const char* text)
    {
        ctx.DbCommTables.open(ctx.dbPath(store::DbId::CommTables), false);
        addRows(ctx.DbCommTables, table, text);
    }

    QVariant value(int node, const char* column)
    {
        return ctx.DbLoadData.scalar(QStringLiteral("SELECT %1 FROM Nodes WHERE job = 'working' AND Node = ?")
                                         .arg(QString::fromLatin1(column)),
                                     {node});
    }

    double number(int node, const char* column) { return store::NumberOf(value(node, column)); }

    void setValue(int node, const char* column, const QVariant& v)
    {
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET %1 = ? WHERE job = 'working' AND Node = ?")
                                .arg(QString::fromLatin1(column)),
                            {v, node});
    }

    int errorBoxes() const
    {
        int n = 0;
        for (const auto& shown : ui.shown)
            n += shown.title == QLatin1String("Error") ? 1 : 0;
        return n;
    }

private:
    QSet<QString> m_replaced;
};

}  // namespace ombrelta::testing
