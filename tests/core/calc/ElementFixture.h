#pragma once

#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <initializer_list>
#include <utility>

#include <QString>
#include <QVariant>

#include "calc/elements/CalcState.h"
#include "calc/elements/PanelTables.h"
#include "store/AppContext.h"
#include "support/ScriptedUi.h"
#include "support/TestDataFolder.h"

namespace ombrelta::testing {

using Columns = std::initializer_list<std::pair<const char*, QVariant>>;

// A data folder with empty reference tables that each test fills with the few rows it needs,
// a job with a building root, and the element calculation's state over it.
class ElementFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Rows for a table: a header line of column names, then one line per row; cells are
    // separated by ';' and "\N" is Null.
    void rows(store::Database& db, const QString& table, const QString& text);
    void reference(const QString& table, const QString& text) { rows(ctx.DbCommTables, table, text); }
    // Refills the information panel's tables from the reference rows loaded so far.
    void loadTables() { tables.Load(ctx.DbCommTables); }

    // A saved working row of Nodes; partitions marked absent unless given.
    void node(int number, const QVariant& parent, const QString& tag, Columns columns = {});
    void set(int number, Columns columns);
    QVariant value(int number, const QString& column);
    double number(int number, const QString& column) { return value(number, column).toDouble(); }

    // The weather city of the working job, and its row in the delivered weather table.
    void weatherCity(const QString& range, double latitude = 44, double elevation = 0);
    void design(double outdoorWinter, double outdoorSummer, double indoorWinter, double indoorSummer,
                const QString& humidity = QStringLiteral("50%"));
    // Root 0, system 1 (design hour, load month), room 2 of the space type.
    void basicJob(int hour = 15, int loadMonth = 0, const QString& spaceType = QStringLiteral("Conditioned Area"));
    // The usual design: basicJob at 15:00 in July, range M at latitude 44, HTD 60 and CTD 20.
    void julyAfternoon();

    // The item is stored as one whose loads could not be computed: loads 0, still flagged.
    bool uncomputed(int number);

    int errorBoxes() const;
    int messages(const QString& text) const;
    QString errorLog() const;

    TestDataFolder folder;
    ScriptedUi ui;
    store::AppContext ctx{&ui};
    calc::elements::PanelTables tables;
    calc::elements::CalcState state{tables};
};

}  // namespace ombrelta::testing
