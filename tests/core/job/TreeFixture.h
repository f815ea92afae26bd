#pragma once

#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <functional>
#include <optional>

#include <QSqlRecord>
#include <QStringList>

#include "job/AddItems.h"
#include "store/AppContext.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "support/ScriptedUi.h"
#include "support/TestDataFolder.h"

namespace ombrelta::testing {

// Records the element-load entry points the tree commands call, in order ("CalcWallLoad n4").
class RecordingLoads : public store::LoadServices {
public:
    void GetDBData(const QString& key) override { record(QStringLiteral("GetDBData"), key); }
    void CalcElementLoad(const QString& key) override { record(QStringLiteral("CalcElementLoad"), key); }
    void CalcWallLoad(const QString& key) override { record(QStringLiteral("CalcWallLoad"), key); }

    std::vector<QString> calls;
    // Runs at each call, to look at the rows as the calculation would see them.
    std::function<void(const QString& call)> onCall;

private:
    void record(const QString& name, const QString& key)
    {
        calls.push_back(name + QStringLiteral(" ") + key);
        if (onCall)
            onCall(calls.back());
    }
};

// The main window as far as the job store sees it. Records every call ("NodeClick n5"); the
// wall editor's direction button and length box write what the real editor would.
class FakeShell : public store::ShellServices {
public:
    explicit FakeShell(store::AppContext& ctx) : m_ctx(ctx) {}

    void NodeClick(const QString& key) override
    {
        calls.push_back(QStringLiteral("NodeClick ") + key);
        if (onNodeClick)
            onNodeClick(key);
    }
    store::ActiveFormInfo ActiveForm() const override { return inFront; }
    void SaveActiveEditor() override { calls.push_back(QStringLiteral("SaveActiveEditor")); }
    void ShowCustomerEditor(bool focusJobNumber) override
    {
        calls.push_back(focusJobNumber ? QStringLiteral("ShowCustomerEditor focus") : QStringLiteral("ShowCustomerEditor"));
    }
    void JobNumberChanged() override { calls.push_back(QStringLiteral("JobNumberChanged ") + m_ctx.Customer.jobNumber); }
    void ReloadEditors(const std::function<void()>& loaded) override
    {
        calls.push_back(QStringLiteral("ReloadEditors"));
        for (int i = 0; loaded && i < editorsLoaded; ++i)
            loaded();
    }
    void SelectJobTreeTab() override { calls.push_back(QStringLiteral("SelectJobTreeTab")); }
    void PressWallDirection(int direction) override
    {
        calls.push_back(QStringLiteral("PressWallDirection %1").arg(direction));
        writeWall(QStringLiteral("Direction"), direction);
        m_ctx.RequiredEntryFlag = false;
        m_ctx.RequiredEntryMessage.clear();
    }
    void SetWallLength(const QString& text) override
    {
        calls.push_back(QStringLiteral("SetWallLength ") + text);
        writeWall(QStringLiteral("Length"), text.toDouble());
    }

    // Kept apart from `calls`: whether the editors were last told to hold no item.
    void ClearItemKeys() override { itemKeysCleared = true; }
    bool itemKeysCleared = false;

    bool called(const QString& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    std::vector<QString> calls;
    store::ActiveFormInfo inFront;
    // How many editor windows ReloadEditors loads again, each told to its caller.
    int editorsLoaded = 0;
    std::function<void(const QString& key)> onNodeClick;

private:
    void writeWall(const QString& column, const QVariant& value)
    {
        const QString wall = m_ctx.jobTree().selectedKey();
        m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET ") + column + QStringLiteral(" = ? WHERE job = 'working' AND Node = ?"),
                              {value, store::NodeNumberText(wall).toInt()});
    }

    store::AppContext& m_ctx;
};

// Every column of an item's row but its number and parent, as text: what a copy of the item
// holds as its source does.
inline QStringList RowValues(const QSqlRecord& r)
{
    QStringList values;
    for (int i = 0; i < r.count(); ++i) {
        const QString name = r.fieldName(i);
        if (name.compare(QLatin1String("Node"), Qt::CaseInsensitive) != 0
            && name.compare(QLatin1String("Parent"), Qt::CaseInsensitive) != 0)
            values << name + QStringLiteral("=") + (r.value(i).isNull() ? QStringLiteral("\\N") : r.value(i).toString());
    }
    return values;
}

// A data folder with the delivered databases, empty name lists, one defaults row, recording
// fakes for the element loads and the main window, and a fresh job built as at start-up.
struct TreeFixture : ::testing::Test {
    TestDataFolder folder;
    ScriptedUi ui;
    store::AppContext ctx{&ui};
    RecordingLoads loads;
    FakeShell shell{ctx};

    void SetUp() override
    {
        folder.install();
        ASSERT_TRUE(folder.open(ctx));
        ctx.setLoadServices(&loads);
        ctx.setShellServices(&shell);
        for (const QString& kind : QStringLiteral("system zone room wall window door ceiling skylight floor").split(QLatin1Char(' ')))
            ctx.DbNames.exec(QStringLiteral("DELETE FROM ") + kind);
        ctx.DbSettings.exec(QStringLiteral("DELETE FROM defaults"));
        ctx.DbSettings.exec(QStringLiteral("INSERT INTO defaults (DesignTime, LoadMonth, blowertype, blowersize, blowerunits, "
                                           "internalgain, htgsupplytemp, ClgSupplyTemp) VALUES (15, 0, 0, 0, 'Watts', 2, 105, 55)"));
        store::FlagGuard loading(ctx.LoadingFlag);
        ASSERT_TRUE(store::MakeTree(ctx));
        clearRecords();
    }

    store::ItemTree& tree() { return ctx.jobTree(); }

    void clearRecords()
    {
        ui.shown.clear();
        loads.calls.clear();
        shell.calls.clear();
    }

    void listName(const QString& kind, const QString& name, int order = 1)
    {
        ctx.DbNames.exec(QStringLiteral("INSERT INTO ") + kind + QStringLiteral(" (Name, roworder) VALUES (?, ?)"),
                         {name, order});
    }

    std::optional<QSqlRecord> row(const QString& key)
    {
        return ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM Nodes WHERE job = 'working' AND Node = ?"),
                                          {store::NodeNumberText(key).toInt()});
    }
    QVariant value(const QString& key, const QString& column)
    {
        const auto r = row(key);
        return r ? r->value(column) : QVariant();
    }
    void set(const QString& key, const QString& column, const QVariant& v)
    {
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET ") + column + QStringLiteral(" = ? WHERE job = 'working' AND Node = ?"),
                            {v, store::NodeNumberText(key).toInt()});
    }
    int rowCount(const QString& table = QStringLiteral("Nodes"), const QString& job = QStringLiteral("working"))
    {
        return ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE job = ?"), {job})
            .toInt();
    }
    // Makes a write to the job database fail, as a full disk would: `when` is the statement
    // ("INSERT ON Nodes") and `condition` picks the rows ("NEW.Node = 9").
    void failWhen(const QString& when, const QString& condition)
    {
        static int serial = 0;
        ctx.DbLoadData.exec(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                                .arg(++serial)
                                .arg(when, condition));
    }

    QStringList children(const QString& key) { return tree().childKeys(key); }
    QStringList captions(const QString& key)
    {
        QStringList result;
        for (const QString& child : tree().childKeys(key))
            result << tree().item(child).caption;
        return result;
    }

    // Selects the item and runs the command, as the main window's buttons do.
    template <typename Fn>
    auto on(const QString& key, Fn&& command)
    {
        tree().select(key);
        return command(ctx);
    }

    // Room n5 of the fresh job gets a wall n6 with a window n7 and a ceiling n8, and with
    // `skylight` a skylight n9 in the ceiling.
    void addRoomParts(bool skylight = false)
    {
        ASSERT_TRUE(on(QStringLiteral("n5"), store::AddWall));
        ctx.RequiredEntryFlag = false;
        ASSERT_TRUE(on(QStringLiteral("n6"), store::AddWindow));
        ASSERT_TRUE(on(QStringLiteral("n5"), store::AddCeiling));
        if (skylight) {
            ASSERT_TRUE(on(QStringLiteral("n8"), store::AddSkylight));
        }
    }
};

}  // namespace ombrelta::testing
