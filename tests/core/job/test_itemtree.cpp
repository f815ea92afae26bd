/*
 * Checks the item tree as a keyed store and as a Qt item model at once. Items are added under a
 * parent's key, with an empty key standing for the top level, and are then read back by key, by
 * model index and role, or through signals. Sorting, selection, expansion and the clipboard are
 * state of the same tree, so the tests look at how removing, clearing or restoring items changes
 * them together. A model tester watches the tree through each test.
 */
#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <vector>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "job/ItemTree.h"
#include "store/RuntimeError.h"

using namespace ombrelta::store;

namespace {

// The tag defaults to a room because many tests look only at keys and captions.
TreeItem item(const QString& key, const QString& caption, const QString& tag = QStringLiteral("room"))
{
    TreeItem it;
    it.key = key;
    it.caption = caption;
    it.tag = tag;
    return it;
}

struct ItemTreeTest : ::testing::Test {
    // Must stand before the tester, which is given its address: members are built in this order
    // and destroyed in reverse, so the tester goes first.
    ItemTree tree;
    // Checks every change against the rules views rely on; a broken rule aborts the test.
    QAbstractItemModelTester tester{&tree, QAbstractItemModelTester::FailureReportingMode::Fatal};

    // Returns the captions in the tree's current child order, without sorting them, so that
    // comparisons can check that order.
    QStringList captions(const QString& key)
    {
        QStringList result;
        for (const QString& child : tree.childKeys(key))
            result << tree.item(child).caption;
        return result;
    }
};

}  // namespace

TEST_F(ItemTreeTest, AddFindRemoveAndCount)
{
    tree.add(QString(), item(QStringLiteral("n0"), QStringLiteral("2. Ombrelta"), QStringLiteral("load")));
    tree.add(QStringLiteral("n0"), item(QStringLiteral("n1"), QStringLiteral("System 1"), QStringLiteral("system")));
    tree.add(QStringLiteral("n1"), item(QStringLiteral("n2"), QStringLiteral("Room")));
    tree.add(QStringLiteral("n2"), item(QStringLiteral("n3"), QStringLiteral("Wall"), QStringLiteral("wall")));

    EXPECT_EQ(tree.count(), 4);
    EXPECT_EQ(tree.parentKey(QStringLiteral("n3")), QStringLiteral("n2"));
    EXPECT_EQ(tree.parentKey(QStringLiteral("n0")), QString());
    // Checks the same parent link through the model: from the key to an index, up one level, and
    // back to a key.
    const QModelIndex wall = tree.indexOf(QStringLiteral("n3"));
    EXPECT_EQ(tree.keyOf(wall.parent()), QStringLiteral("n2"));
    EXPECT_EQ(wall.data(ItemTree::TagRole).toString(), QStringLiteral("wall"));

    try {
        tree.add(QStringLiteral("n2"), item(QStringLiteral("n3"), QStringLiteral("again")));
        // FAIL returns from the test, so a missing exception is reported here and nothing after it
        // runs.
        FAIL() << "a key twice";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 35602);
    }
    try {
        tree.item(QStringLiteral("n9"));
        FAIL() << "an unknown key";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 35601);
    }

    tree.select(QStringLiteral("n3"));
    // Created after the selection is made, so the single signal counted below comes from the
    // removal.
    QSignalSpy selection(&tree, &ItemTree::selectionChanged);
    // Takes wall n3 along with its room, leaving 2 of 4 items. The selected item was n3, not the
    // removed key itself, and the selection must still be emptied.
    tree.remove(QStringLiteral("n2"));
    EXPECT_EQ(tree.count(), 2);
    EXPECT_FALSE(tree.contains(QStringLiteral("n3")));
    EXPECT_EQ(tree.selectedKey(), QString());
    EXPECT_EQ(selection.count(), 1);
}

TEST_F(ItemTreeTest, SortSwitchSortsNowAndWhileOn)
{
    tree.add(QString(), item(QStringLiteral("n1"), QStringLiteral("System")));
    for (const char* name : {"delta", "Bravo", "charlie"})
        tree.add(QStringLiteral("n1"), item(QStringLiteral("k") + QLatin1String(name), QLatin1String(name)));
    // A persistent index follows its item when rows move. It starts at row 0, as delta was added
    // first, and must be at row 2 once the children are sorted; sorting without updating such
    // indexes would leave it on another item.
    const QPersistentModelIndex delta = tree.indexOf(QStringLiteral("kdelta"));

    tree.setSorted(QStringLiteral("n1"), true);
    EXPECT_EQ(captions(QStringLiteral("n1")), texts({"Bravo", "charlie", "delta"}));
    EXPECT_EQ(delta.row(), 2);
    // Added while sorting is on, so it is placed at once. It goes ahead of Bravo only because
    // letter case is ignored; by character code the capital B would come first.
    tree.add(QStringLiteral("n1"), item(QStringLiteral("kalpha"), QStringLiteral("alpha")));
    EXPECT_EQ(captions(QStringLiteral("n1")).first(), QStringLiteral("alpha"));

    tree.setSorted(QStringLiteral("n1"), false);
    // By caption this would go ahead of alpha. Landing at the end shows that new items are simply
    // appended once sorting is off.
    tree.add(QStringLiteral("n1"), item(QStringLiteral("kable"), QStringLiteral("able")));
    EXPECT_EQ(captions(QStringLiteral("n1")).last(), QStringLiteral("able"));

    // The tree's own switch orders its top-level items.
    tree.add(QString(), item(QStringLiteral("custinfo"), QStringLiteral("1. Customer Information")));
    tree.add(QString(), item(QStringLiteral("setup"), QStringLiteral("Setup")));
    // An empty key addresses the top level, whose items were added with System first.
    tree.setSorted(QString(), true);
    EXPECT_EQ(captions(QString()), texts({"1. Customer Information", "Setup", "System"}));
}

// Numbers in captions sort by their value, wherever they stand and however long; captions
// without numbers, and what stands around the numbers, keep the order of the captions as text,
// letter case ignored.
TEST_F(ItemTreeTest, NumbersInCaptionsSortByTheirValue)
{
    struct Case {
        const char* name;
        std::vector<const char*> sorted;  // in the order expected
    };
    // Equal values fall back to the text, so Room 01 precedes Room 1, yet Room 010 comes after
    // Room 2 because 10 is more than 2. The twenty nines exceed a 64-bit integer, so a comparison
    // that converts the digits to one would fail there. In a-b, a1 and ab a digit meets another
    // character, and the text order decides.
    const Case cases[] = {
        {"zones as an export numbers them", {"Zone 1", "Zone 2", "Zone 10", "Zone 11", "Zone 100"}},
        {"after a dash", {"PTAC-1", "PTAC-2", "PTAC-10"}},
        {"two numbers", {"L1-R2", "L1-R10", "L2-R1", "L10-R1"}},
        {"leading zeros write nothing, then the text decides", {"Room 01", "Room 1", "Room 2", "Room 010"}},
        {"longer than any integer", {"Wall 99999999999999999999", "Wall 100000000000000000000"}},
        {"a number before a letter as the text has it", {"a-b", "a1", "a2b", "a10", "ab"}},
        {"letter case ignored, numbers or not", {"alpha 2", "Alpha 3", "ALPHA 20", "beta"}},
        {"no numbers: as text", {"Bravo", "charlie", "Charlie Room", "delta"}},
    };
    // One counter serves parents and children, because keys must be unique in the whole tree: the
    // first case uses p0 and k1 to k5, the next starts at p6.
    int key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString parent = QStringLiteral("p%1").arg(key++);
        tree.add(QString(), item(parent, QString::fromLatin1(c.name)));
        // Added in reverse, then in order while sorted: the same order either way.
        for (auto it = c.sorted.rbegin(); it != c.sorted.rend(); ++it)
            tree.add(parent, item(QStringLiteral("k%1").arg(key++), QString::fromLatin1(*it)));
        // The captions went in backwards, Zone 100 first in the first case, so the expected order
        // has to come from this switch.
        tree.setSorted(parent, true);
        QStringList expected;
        for (const char* caption : c.sorted)
            expected << QString::fromLatin1(caption);
        EXPECT_EQ(captions(parent), expected);
        // Compares each pair in both directions and each caption with itself. The result must be
        // true only for i < j, so equal captions are not less than each other, as a sort needs.
        for (std::size_t i = 0; i < c.sorted.size(); ++i) {
            for (std::size_t j = 0; j < c.sorted.size(); ++j) {
                EXPECT_EQ(ItemTree::captionLess(expected[static_cast<qsizetype>(i)], expected[static_cast<qsizetype>(j)]), i < j)
                    << c.sorted[i] << " against " << c.sorted[j];
            }
        }
    }
}

TEST_F(ItemTreeTest, ClipboardForgetsItemsThatLeave)
{
    tree.add(QString(), item(QStringLiteral("n1"), QStringLiteral("System")));
    tree.add(QStringLiteral("n1"), item(QStringLiteral("n2"), QStringLiteral("Room")));
    tree.add(QStringLiteral("n2"), item(QStringLiteral("n3"), QStringLiteral("Wall")));
    tree.clipboard().ClipboardKey = QStringLiteral("n3");
    tree.clipboard().ClipboardMode = QStringLiteral("copy");

    // The clipboard holds n3, two levels below the removed item, so the whole branch has to be
    // checked. Key and mode are both emptied.
    tree.remove(QStringLiteral("n1"));  // the clipboard item goes with its ancestor
    EXPECT_EQ(tree.clipboard().ClipboardKey, QString());
    EXPECT_EQ(tree.clipboard().ClipboardMode, QString());

    tree.add(QString(), item(QStringLiteral("n4"), QStringLiteral("Other")));
    tree.clipboard().ClipboardKey = QStringLiteral("n4");
    // Clearing the tree must also drop the clipboard key, or it would name an item that is gone.
    tree.clear();
    EXPECT_EQ(tree.clipboard().ClipboardKey, QString());
}

TEST_F(ItemTreeTest, RestoreGivesBackItemsOrderSelectionAndClipboard)
{
    tree.add(QString(), item(QStringLiteral("n1"), QStringLiteral("System")));
    tree.add(QStringLiteral("n1"), item(QStringLiteral("n2"), QStringLiteral("b")));
    tree.add(QStringLiteral("n1"), item(QStringLiteral("n3"), QStringLiteral("a")));
    tree.select(QStringLiteral("n2"));
    tree.clipboard().ClipboardKey = QStringLiteral("n2");
    // Taken while the children stand in the order they were added, b then a, with n2 both selected
    // and on the clipboard.
    const ItemTree::State before = tree.saveState();

    tree.setSorted(QStringLiteral("n1"), true);
    tree.setExpanded(QStringLiteral("n1"), true);
    // Removing n2 loses the selection and the clipboard entry as well, so the saved state must
    // hold both itself.
    tree.remove(QStringLiteral("n2"));
    tree.add(QStringLiteral("n1"), item(QStringLiteral("n4"), QStringLiteral("c")));

    tree.restoreState(before);
    // Back to n2, n3, which is captions b, a: the order of adding, not the sorted one.
    EXPECT_EQ(tree.childKeys(QStringLiteral("n1")), texts({"n2", "n3"}));
    EXPECT_FALSE(tree.contains(QStringLiteral("n4")));
    EXPECT_FALSE(tree.isSorted(QStringLiteral("n1")));
    EXPECT_FALSE(tree.item(QStringLiteral("n1")).expanded);
    EXPECT_EQ(tree.selectedKey(), QStringLiteral("n2"));
    EXPECT_EQ(tree.clipboard().ClipboardKey, QStringLiteral("n2"));
}

TEST_F(ItemTreeTest, RolesCarryTheLook)
{
    TreeItem system = item(QStringLiteral("n1"), QStringLiteral("System 1"), QStringLiteral("system"));
    system.image = QStringLiteral("system");
    system.color = ItemColor{0, 0, 255};
    system.bold = true;
    tree.add(QString(), system);
    QSignalSpy expanded(&tree, &ItemTree::expandedChanged);
    tree.setExpanded(QStringLiteral("n1"), true);

    const QModelIndex idx = tree.indexOf(QStringLiteral("n1"));
    EXPECT_EQ(idx.data().toString(), QStringLiteral("System 1"));
    EXPECT_EQ(idx.data(ItemTree::ImageRole).toString(), QStringLiteral("system"));
    // The three colour parts are packed with the third in the lowest byte, so 0, 0, 255 reads as
    // 0x0000ff; the opposite packing would give 0xff0000.
    EXPECT_EQ(idx.data(ItemTree::ColorRole).toUInt(), 0x0000ffu);
    EXPECT_TRUE(idx.data(ItemTree::BoldRole).toBool());
    EXPECT_TRUE(idx.data(ItemTree::ExpandedRole).toBool());
    EXPECT_EQ(expanded.count(), 1);
    tree.add(QString(), item(QStringLiteral("n2"), QStringLiteral("plain")));
    // An item without a colour gives an invalid value instead of 0, which would read as black.
    EXPECT_FALSE(tree.indexOf(QStringLiteral("n2")).data(ItemTree::ColorRole).isValid());
}
