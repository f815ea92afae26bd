#include "editors/EditorFixture.h"

#include <cmath>
#include <functional>

#include "editors/EditorFrame.h"
#include "editors/job/ZoneEditor.h"
#include "job/AddItems.h"
#include "job/RunCache.h"


namespace editors = ombrelta::editors;
namespace store = ombrelta::store;
using editors::job::ZoneEditor;

namespace {

// A zone n6 under system n1 (the room moves into it).
struct ZoneFrame : ombrelta::testing::EditorFixture {
    std::unique_ptr<ZoneEditor> zone;
    QString key;

    void SetUp() override
    {
        EditorFixture::SetUp();
        listName(QStringLiteral("Zone"), QStringLiteral("North Zone"), 1);
        listName(QStringLiteral("Zone"), QStringLiteral("South Zone"), 2);
        ASSERT_TRUE(on(QStringLiteral("n1"), store::AddZone));
        key = childTagged(QStringLiteral("n1"), QStringLiteral("zone"));
        ASSERT_FALSE(key.isEmpty());
        zone = std::make_unique<ZoneEditor>(ctx);
        wire(*zone);
        clearRecords();
    }
};

TEST_F(ZoneFrame, KeyBoxHoldsText1UntilALoadFindsARow)
{
    EXPECT_EQ(zone->txtID(), QStringLiteral("Text1"));
    zone->LoadNode(QStringLiteral("n999"));
    EXPECT_EQ(zone->txtID(), QStringLiteral("Text1"));
    // Nothing loaded: a save writes no row and adds none.
    const int rows = rowCount();
    zone->SaveNode();
    EXPECT_EQ(rowCount(), rows);

    zone->LoadNode(key);
    EXPECT_EQ(zone->txtID(), key);
    EXPECT_EQ(zone->cmbName(), QStringLiteral("North Zone"));
    // A missing row keeps the item shown.
    zone->LoadNode(QStringLiteral("n999"));
    EXPECT_EQ(zone->txtID(), key);
}

// The name the tree shows is the row's at once, as every other entry is; the rest of the
// item's inputs wait for the save.
TEST_F(ZoneFrame, RenamingReachesTheTreeAndTheRowAtOnce)
{
    zone->LoadNode(key);
    zone->PopNames();
    const int writes = static_cast<int>(ctx.DbLoadData.scalar(QStringLiteral("SELECT total_changes()")).toLongLong());
    zone->cmbName_Change(QStringLiteral("Lobby Zone"));
    EXPECT_EQ(tree().item(key).caption, QStringLiteral("Lobby Zone"));
    EXPECT_EQ(value(key, QStringLiteral("Name")).toString(), QStringLiteral("Lobby Zone"));
    EXPECT_TRUE(value(key, QStringLiteral("unsaved")).toBool());
    // Another case is another name; the same name again writes nothing.
    zone->cmbName_Change(QStringLiteral("lobby zone"));
    EXPECT_EQ(value(key, QStringLiteral("Name")).toString(), QStringLiteral("lobby zone"));
    zone->cmbName_Change(QStringLiteral("Lobby Zone"));
    const int renamed = static_cast<int>(ctx.DbLoadData.scalar(QStringLiteral("SELECT total_changes()")).toLongLong());
    zone->cmbName_Change(QStringLiteral("Lobby Zone"));
    zone->LoadNode(key);
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT total_changes()")).toLongLong(), renamed);
    EXPECT_EQ(renamed - writes, 3);

    zone->SaveNode();
    EXPECT_EQ(value(key, QStringLiteral("Name")).toString(), QStringLiteral("Lobby Zone"));
    EXPECT_EQ(value(key, QStringLiteral("Tag")).toString(), QStringLiteral("zone"));
    EXPECT_EQ(value(key, QStringLiteral("Parent")).toInt(), 1);
    EXPECT_EQ(value(key, QStringLiteral("job")).toString(), QStringLiteral("working"));
    EXPECT_FALSE(value(key, QStringLiteral("unsaved")).toBool());
    EXPECT_EQ(checks, 1);
}

TEST_F(ZoneFrame, NameListKeepsTheNameOrOffersTheFirst)
{
    struct Case {
        const char* stored;
        bool emptyList;
        const char* shown;
    } cases[] = {
        {"", false, "North Zone"},           // an empty name takes the list's first
        {"My Zone", false, "My Zone"},       // a name not in the list stays
        {"", true, ""},                      // an empty list leaves the name alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.emptyList)
            ctx.DbNames.exec(QStringLiteral("DELETE FROM Zone"));
        set(key, QStringLiteral("Name"), QString::fromLatin1(c.stored));
        zone->LoadNode(key);
        zone->PopNames();
        EXPECT_EQ(zone->cmbName(), QString::fromLatin1(c.shown));
        EXPECT_EQ(tree().item(key).caption, QString::fromLatin1(c.shown));
        EXPECT_EQ(zone->nameList(), c.emptyList ? QStringList()
                                                : QStringList({QStringLiteral("North Zone"), QStringLiteral("South Zone")}));
    }
}

TEST_F(ZoneFrame, SaveWhileRemovingWritesNothingButRebuildsTheChecker)
{
    zone->LoadNode(key);
    {
        store::FlagGuard removing(ctx.RemovingFlag);
        zone->cmbName_Change(QStringLiteral("Changed"));
        zone->SaveNode();
    }
    EXPECT_EQ(value(key, QStringLiteral("Name")).toString(), QStringLiteral("North Zone"));
    EXPECT_EQ(checks, 1);
}

TEST_F(ZoneFrame, FailedSaveIsLoggedAndLeavesTheRow)
{
    zone->LoadNode(key);
    failWhen(QStringLiteral("UPDATE ON Nodes"), QStringLiteral("1"));
    zone->cmbName_Change(QStringLiteral("Changed"));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Form: frmZone - Procedure: cmbName_Change()")));
    zone->SaveNode();
    EXPECT_EQ(value(key, QStringLiteral("Name")).toString(), QStringLiteral("North Zone"));
    EXPECT_EQ(checks, 0);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Form: frmZone - Procedure: SaveNode()")));
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("SaveNode()")));
}

TEST_F(ZoneFrame, FailedLoadBlocksEverySaveUntilALoadSucceeds)
{
    zone->LoadNode(key);
    zone->LoadNode(QStringLiteral("custinfo"));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Procedure: LoadNode(custinfo)")));
    EXPECT_TRUE(zone->saveBlocked());
    // Neither the name nor the save reaches the row meanwhile.
    zone->cmbName_Change(QStringLiteral("Typed"));
    zone->SaveNode();
    EXPECT_EQ(value(key, QStringLiteral("Name")).toString(), QStringLiteral("North Zone"));

    zone->LoadNode(key);
    EXPECT_FALSE(zone->saveBlocked());
    zone->cmbName_Change(QStringLiteral("Typed"));
    zone->SaveNode();
    EXPECT_EQ(value(key, QStringLiteral("Name")).toString(), QStringLiteral("Typed"));
}

// A display box shows a worked-out number to the digits its inputs carry, never the noise
// of binary fractions that fifteen digits would show; a number ten digits hold stands as it is.
TEST(ShownNumbers, WorkedOutNumbersLoseTheirNoiseAndTypedOnesStand)
{
    struct Worked {
        double value;
        const char* fifteen;  // what fifteen digits show
        const char* shown;
    };
    const Worked worked[] = {
        // A small imported wall: 43.6836 gross less 43.1552 of openings.
        {43.6836 - 43.1552, "0.528399999999998", "0.5284"},
        // A 5 x 8 wall less a 4.9 x 7.9 window, and less a 5.15 x 7.65 one the other way.
        {5.0 * 8.0 - 4.9 * 7.9, "1.28999999999999", "1.29"},
        {5.15 * 7.65 - 5.0 * 8.0, "-0.602499999999992", "-0.6025"},
        // 120 / cos(atan(1/3)) = 126.49110640673518...: ten digits of a sloped area.
        {120 / std::cos(std::atan(1.0 / 3.0)), "126.491106406735", "126.4911064"},
        {87.125, "87.125", "87.125"},
        {0, "0", "0"},
    };
    for (const Worked& w : worked) {
        SCOPED_TRACE(w.shown);
        EXPECT_EQ(editors::NumberText(w.value), QString::fromLatin1(w.fifteen));
        EXPECT_EQ(editors::ShownNumber(w.value), QString::fromLatin1(w.shown));
    }

    struct Text {
        const char* text;
        const char* shown;
    };
    const Text texts[] = {
        {"0.528399999999998", "0.5284"}, {"632.455532033676", "632.455532"}, {"-0.602499999999992", "-0.6025"},
        // Texts ten digits hold stand as they are, decimals and all.
        {"12.0", "12.0"}, {"0.50", "0.50"}, {"75.125", "75.125"}, {"116", "116"}, {"123456789.5", "123456789.5"},
        {"0.0625", "0.0625"}, {"1e-07", "1e-07"}, {"", ""}, {"N/A", "N/A"},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(editors::ShownText(QString::fromLatin1(t.text)), QString::fromLatin1(t.shown));
    }
}

TEST_F(ZoneFrame, HelpPageComesFromTheDataFolder)
{
    EXPECT_EQ(zone->helpPath(), folder.file(QStringLiteral("rtf/zoneinfo1.rtf")));
    EXPECT_TRUE(zone->helpText().isEmpty());
    QDir().mkpath(folder.file(QStringLiteral("rtf")));
    ASSERT_TRUE(QFile::copy(ombrelta::testing::deliveredDir() + QStringLiteral("/rtf/zoneinfo1.rtf"), zone->helpPath()));
    EXPECT_TRUE(zone->helpText().contains(QStringLiteral("Zones")));
}

// Both writers of an item's row (the editors' and the loads') write nothing when the row
// already holds the values: every write the job file takes is flushed to disk, and leaving
// an item as it was must not cost one. Text is compared case and all, so that a change of case
// alone is written; a number typed as text is the number its column stores.
TEST_F(ZoneFrame, WritingWhatTheRowHoldsWritesNothing)
{
    struct Case {
        const char* column;
        QVariant first;
        QVariant again;
        int written;         // rows the second write changes
        const char* stored;  // the column then, as SQL quotes it
    } cases[] = {
        {"Construction", QStringLiteral("abc"), QStringLiteral("abc"), 0, "'abc'"},
        {"Construction", QStringLiteral("abc"), QStringLiteral("ABC"), 1, "'ABC'"},  // the column's NOCASE not applied
        {"Construction", QVariant(), QVariant(), 0, "NULL"},
        {"Construction", QVariant(), QStringLiteral(""), 1, "''"},                  // empty text is not Null
        {"Length", 20, QStringLiteral("20"), 0, "20.0"},                            // stored as 20.0 either way
        {"Length", QStringLiteral("20"), 20.0, 0, "20.0"},
        {"Length", 20, 20.5, 1, "20.5"},
    };
    const int node = store::NodeNumberText(key).toInt();  // the zone's row
    const auto changes = [this] { return ctx.DbLoadData.scalar(QStringLiteral("SELECT total_changes()")).toLongLong(); };
    const auto rows = [&] { return ctx.DbLoadData.scalar(QStringLiteral("SELECT COUNT(*) FROM Nodes WHERE Node = ?"), {node}).toInt(); };
    const std::function<void(const QString&, const QVariant&)> writers[] = {
        [&](const QString& column, const QVariant& v) { editors::WriteNodeRow(ctx, node, {{column, v}}); },
        [&](const QString& column, const QVariant& v) { store::WriteWorkingRow(ctx, node, {column}, {v}); },
    };
    for (int w = 0; w < 2; ++w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("writer %1, %2: %3 then %4")
                             .arg(w)
                             .arg(QLatin1String(c.column), c.first.toString(), c.again.toString())
                             .toStdString());
            writers[w](QLatin1String(c.column), c.first);
            const qint64 before = changes();
            writers[w](QLatin1String(c.column), c.again);
            EXPECT_EQ(changes() - before, c.written);
            EXPECT_EQ(ctx.DbLoadData
                          .scalar(QStringLiteral("SELECT quote(\"%1\") FROM Nodes WHERE job = 'working' AND Node = ?")
                                      .arg(QLatin1String(c.column)),
                                  {node})
                          .toString(),
                      QLatin1String(c.stored));
            // A row left alone is still the one row: it is not taken for missing and added again.
            EXPECT_EQ(rows(), 1);
        }
    }
}

}  // namespace
