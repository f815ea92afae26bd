#include "editors/EditorFixture.h"

#include "editors/job/ZoneEditor.h"
#include "job/AddItems.h"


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

TEST_F(ZoneFrame, HelpPageComesFromTheDataFolder)
{
    EXPECT_EQ(zone->helpPath(), folder.file(QStringLiteral("rtf/zoneinfo1.rtf")));
    EXPECT_TRUE(zone->helpText().isEmpty());
    QDir().mkpath(folder.file(QStringLiteral("rtf")));
    ASSERT_TRUE(QFile::copy(ombrelta::testing::deliveredDir() + QStringLiteral("/rtf/zoneinfo1.rtf"), zone->helpPath()));
    EXPECT_TRUE(zone->helpText().contains(QStringLiteral("Zones")));
}

}  // namespace
