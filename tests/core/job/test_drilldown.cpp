#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <QTemporaryDir>

#include "job/DrillDown.h"
#include "store/RuntimeError.h"
#include "support/ReferenceFile.h"

using namespace ombrelta::shell;
using ombrelta::store::DbId;

namespace {

DrillDownSettings ceilingSettings()
{
    DrillDownSettings s;
    s.tableName = QStringLiteral("ceilings");
    s.typeFields = QStringLiteral("Type|Construction|Roofing Material|Color|Insulation").split(QLatin1Char('|'));
    s.numberFields = QStringLiteral("Number|Number2|Number3|Color").split(QLatin1Char('|'));
    s.sortFields = QStringLiteral("Insulation-insnum");
    return s;
}

class DrillDownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("commtables.mdb"));
        ombrelta::testing::WriteRowsFile(DbId::CommTables, m_path, QStringLiteral("ceilings"), ombrelta::testing::CeilingRows());
        m_table = std::make_shared<DrillDownTable>(DrillDownTable::readFile(m_path, QStringLiteral("pw"), ceilingSettings()));
    }

    QString join(const QStringList& list) const { return list.join(QLatin1Char('|')); }

    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<DrillDownTable> m_table;
};

}  // namespace

TEST_F(DrillDownTest, LevelsFollowTheChoicesToTheirLeftInTheirOrder)
{
    struct Case {
        int mode;
        int level;
        const char* left;
        const char* expected;
    };
    const Case cases[] = {
        // "attic" of row 7 is the same type as "Attic"; texts alphabetically.
        {kTypeSelection, 0, "", "Attic|Cathedral"},
        {kTypeSelection, 1, "Attic", "Sealed|Vented"},
        {kTypeSelection, 1, "ATTIC", "Sealed|Vented"},
        // The sort map orders insulation by insnum, so R-4 comes before R-11.
        {kTypeSelection, 4, "Attic|Vented|Asphalt|Dark", "R-4|R-11|R-19"},
        // Numbers by value, not as text.
        {kNumberSelection, 0, "", "9|16|18|100"},
        {kNumberSelection, 1, "16", "A|B|C|D|E"},
        {kTypeSelection, 2, "Cathedral|Vented", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.mode).arg(c.level).arg(QLatin1String(c.left)));
        const QStringList left = QString::fromLatin1(c.left).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        EXPECT_EQ(join(m_table->choices(c.mode, c.level, left)), QLatin1String(c.expected));
    }
}

TEST_F(DrillDownTest, KeyOnlyOnceEveryLevelIsChosen)
{
    DrillDownSelection selection(m_table);
    const QStringList path = {QStringLiteral("Attic"), QStringLiteral("Vented"), QStringLiteral("Asphalt"),
                              QStringLiteral("Dark"), QStringLiteral("R-4")};
    for (int level = 0; level < path.size(); ++level) {
        EXPECT_EQ(selection.selectedKey(), QString()) << "before level " << level;
        ASSERT_TRUE(selection.choose(level, path[level]));
    }
    EXPECT_EQ(selection.selectedKey(), QStringLiteral("2"));
    EXPECT_EQ(selection.selPath(), QStringLiteral("Attic|Vented|Asphalt|Dark|R-4"));

    // A new choice on the left starts the levels to its right again.
    ASSERT_TRUE(selection.choose(2, QStringLiteral("Tile")));
    EXPECT_EQ(selection.selPath(), QStringLiteral("Attic|Vented|Tile||"));
    EXPECT_EQ(selection.selectedKey(), QString());
    EXPECT_FALSE(selection.choose(3, QStringLiteral("Light")));  // not offered under Tile
    EXPECT_FALSE(selection.choose(4, QStringLiteral("R-19")));   // its left is not chosen
    EXPECT_EQ(selection.selPath(), QStringLiteral("Attic|Vented|Tile||"));
}

TEST_F(DrillDownTest, StoredSelectionIsRestored)
{
    struct Case {
        int ddIndex;
        const char* construction;
        const char* type;
        const char* path;
        const char* key;
    };
    const Case cases[] = {
        {0, "Attic|Vented|Asphalt|Dark|R-4", "2", "Attic|Vented|Asphalt|Dark|R-4", "2"},
        // Two rows share these levels: the stored key keeps the one that was chosen.
        {0, "Attic|Vented|Asphalt|Dark|R-19", "8", "Attic|Vented|Asphalt|Dark|R-19", "8"},
        {1, "16|B|00|Dark", "2", "16|B|00|Dark", "2"},
        // A path alone finds its row; the table's spelling is kept.
        {0, "ATTIC|vented|asphalt|dark|r-4", "", "Attic|Vented|Asphalt|Dark|R-4", "2"},
        // Incomplete and stale paths restore what still holds, and no key.
        {0, "Attic|Vented||Dark|R-4", "", "Attic|Vented|||", ""},
        {0, "Attic|Vented|Slate|Dark|R-4", "", "Attic|Vented|||", ""},
        {0, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QLatin1String(c.construction));
        // The element editors set the mode, then the path and the key; the ceiling editor
        // sets the key before the path. Both orders give the same selection.
        for (bool keyFirst : {false, true}) {
            DrillDownSelection selection(m_table);
            selection.setMode(c.ddIndex);
            if (keyFirst)
                selection.setSelectedKey(QLatin1String(c.type));
            selection.setSelPath(QLatin1String(c.construction));
            if (!keyFirst && *c.type)
                selection.setSelectedKey(QLatin1String(c.type));
            EXPECT_EQ(selection.mode(), c.ddIndex);
            EXPECT_EQ(selection.selPath(), QLatin1String(c.path)) << "key first " << keyFirst;
            EXPECT_EQ(selection.selectedKey(), QLatin1String(c.key)) << "key first " << keyFirst;
        }
    }
}

TEST_F(DrillDownTest, ModeChangeShowsTheChosenRowInTheNewColumns)
{
    DrillDownSelection selection(m_table);
    selection.setSelectedKey(QStringLiteral("8"));
    selection.setMode(kNumberSelection);
    EXPECT_EQ(selection.selPath(), QStringLiteral("16|E|00|Dark"));
    EXPECT_EQ(selection.selectedKey(), QStringLiteral("8"));
    selection.setMode(kTypeSelection);
    EXPECT_EQ(selection.selectedKey(), QStringLiteral("8"));

    // An incomplete choice does not carry over.
    selection.choose(0, QStringLiteral("Cathedral"));
    selection.setMode(kNumberSelection);
    EXPECT_EQ(selection.selPath(), QString());
}

TEST_F(DrillDownTest, PickerWithoutNumberSelectionStaysInTypeSelection)
{
    DrillDownSettings settings = ceilingSettings();
    settings.typeOnly = true;
    auto table = std::make_shared<DrillDownTable>(DrillDownTable::readFile(m_path, QString(), settings));
    DrillDownSelection selection(table);
    selection.setMode(kNumberSelection);
    EXPECT_EQ(selection.mode(), kTypeSelection);
    selection.setSelPath(QStringLiteral("Cathedral|Exposed|Asphalt|Dark|R-19"));
    EXPECT_EQ(selection.selectedKey(), QStringLiteral("6"));
}

TEST_F(DrillDownTest, RereadRowsKeepTheChoice)
{
    DrillDownSelection selection(m_table);
    selection.setSelectedKey(QStringLiteral("8"));
    selection.setTable(std::make_shared<DrillDownTable>(DrillDownTable::readFile(m_path, QString(), ceilingSettings())));
    EXPECT_EQ(selection.selectedKey(), QStringLiteral("8"));

    // Other levels: what no longer fits is dropped.
    DrillDownSettings fewer = ceilingSettings();
    fewer.typeFields = QStringList{QStringLiteral("Type"), QStringLiteral("Construction")};
    selection.setTable(std::make_shared<DrillDownTable>(DrillDownTable::readFile(m_path, QString(), fewer)));
    EXPECT_EQ(selection.selPath(), QStringLiteral("Attic|Vented"));
    EXPECT_EQ(selection.selectedKey(), QStringLiteral("8"));
}

TEST_F(DrillDownTest, MissingTableOrColumnIsAnError)
{
    DrillDownSettings settings = ceilingSettings();
    settings.tableName = QStringLiteral("nosuchtable");
    EXPECT_THROW(DrillDownTable::readFile(m_path, QString(), settings), ombrelta::store::RuntimeError);
    settings = ceilingSettings();
    settings.typeFields << QStringLiteral("No Such Level");
    EXPECT_THROW(DrillDownTable::readFile(m_path, QString(), settings), ombrelta::store::RuntimeError);
    EXPECT_THROW(DrillDownTable::readFile(m_dir.filePath(QStringLiteral("missing/x.mdb")), QString(), ceilingSettings()),
                 ombrelta::store::RuntimeError);
}

// A choice made in number selection is stored by its type columns and read back in either
// mode; a path of number values, as such choices were once stored, still reads.
TEST_F(DrillDownTest, TypePathServesBothModes)
{
    struct Case {
        int mode;
        const char* stored;
        const char* key;
        const char* path;      // selPath after restoring
        const char* typePath;  // typePath after restoring
    };
    const Case cases[] = {
        {kNumberSelection, "Attic|Vented|Asphalt|Dark|R-4", "2", "16|B|00|Dark", "Attic|Vented|Asphalt|Dark|R-4"},
        {kNumberSelection, "attic|vented|asphalt|dark|r-4", "2", "16|B|00|Dark", "Attic|Vented|Asphalt|Dark|R-4"},
        {kNumberSelection, "16|B|00|Dark", "2", "16|B|00|Dark", "Attic|Vented|Asphalt|Dark|R-4"},
        {kNumberSelection, "Attic|Vented|Slate|Dark|R-4", "", "", ""},
        {kNumberSelection, "16|B||", "", "16|B||", "16|B||"},
        {kTypeSelection, "Attic|Vented|Asphalt|Dark|R-4", "2", "Attic|Vented|Asphalt|Dark|R-4", "Attic|Vented|Asphalt|Dark|R-4"},
        {kTypeSelection, "Attic|Vented||", "", "Attic|Vented|||", "Attic|Vented|||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.mode).arg(QLatin1String(c.stored)).toStdString());
        DrillDownSelection selection(m_table);
        selection.setMode(c.mode);
        selection.setTypePath(QLatin1String(c.stored));
        EXPECT_EQ(selection.selectedKey(), QLatin1String(c.key));
        EXPECT_EQ(selection.selPath(), QLatin1String(c.path));
        EXPECT_EQ(selection.typePath(), QLatin1String(c.typePath));
    }
    // Two rows share the type values: the row chosen by number stays chosen.
    DrillDownSelection selection(m_table);
    selection.setMode(kNumberSelection);
    selection.setSelPath(QStringLiteral("16|E|00|Dark"));
    selection.setTypePath(selection.typePath());
    EXPECT_EQ(selection.selectedKey(), QStringLiteral("8"));
}

// Catalogue numbers are often stored as text: a level sorts them by value, then the texts
// that are no number ("1, 10, 11, 2" would hide 2 behind the teens).
TEST_F(DrillDownTest, NumbersStoredAsTextSortByValue)
{
    const QString path = m_dir.filePath(QStringLiteral("walls.mdb"));
    ombrelta::testing::WriteRowsFile(DbId::CommTables, path, QStringLiteral("walls"),
                                     QStringLiteral("ID\tNumber\tNumber2\tWall Type\n"
                                                    "1\t1\t10\tFrame\n"
                                                    "2\t1\t2\tFrame\n"
                                                    "3\t1\tB\tFrame\n"
                                                    "4\t1\t11\tFrame\n"
                                                    "5\t1\t1\tFrame\n"
                                                    "6\t1\ta\tFrame\n"
                                                    "7\t1\t2.5\tFrame\n"
                                                    "8\t1\t20\tFrame\n"));
    DrillDownSettings s;
    s.tableName = QStringLiteral("walls");
    s.typeFields = QStringList{QStringLiteral("Wall Type")};
    s.numberFields = QStringLiteral("Number|Number2").split(QLatin1Char('|'));
    const DrillDownTable table = DrillDownTable::readFile(path, QString(), s);
    EXPECT_EQ(join(table.choices(kNumberSelection, 1, {QStringLiteral("1")})), QStringLiteral("1|2|2.5|10|11|20|a|B"));
}

// What a batch tool stores for a choice: the same key and paths whichever mode it was made
// in, and the levels still to choose while it is incomplete.
TEST_F(DrillDownTest, ChoiceIsTheSameRowInBothModes)
{
    struct Case {
        int mode;
        const char* chosen;
        const char* key;
        const char* typePath;
        const char* numberPath;
        const char* missing;
    };
    const Case cases[] = {
        {kTypeSelection, "Attic|Vented|Asphalt|Dark|R-4", "2", "Attic|Vented|Asphalt|Dark|R-4", "16|B|00|Dark", ""},
        {kNumberSelection, "16|B|00|Dark", "2", "Attic|Vented|Asphalt|Dark|R-4", "16|B|00|Dark", ""},
        // Rows 1 and 8 share their type values: type selection gives row 1, and so does the
        // number of row 8.
        {kTypeSelection, "Attic|Vented|Asphalt|Dark|R-19", "1", "Attic|Vented|Asphalt|Dark|R-19", "16|A|00|Dark", ""},
        {kNumberSelection, "16|E|00|Dark", "1", "Attic|Vented|Asphalt|Dark|R-19", "16|A|00|Dark", ""},
        {kNumberSelection, "16|B", "", "", "", "Number3|Color"},
        {kTypeSelection, "Attic|Vented|Asphalt|Dark", "", "", "", "Insulation"},
        {kTypeSelection, "", "", "", "", "Type|Construction|Roofing Material|Color|Insulation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.mode).arg(QLatin1String(c.chosen)).toStdString());
        DrillDownSelection selection(m_table);
        selection.setMode(c.mode);
        const QStringList chosen = QString::fromLatin1(c.chosen).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (int level = 0; level < chosen.size(); ++level)
            ASSERT_TRUE(selection.choose(level, chosen[level]));
        const DrillDownChoice choice = selection.choice();
        EXPECT_EQ(choice.key, QLatin1String(c.key));
        EXPECT_EQ(choice.complete(), *c.key != 0);
        EXPECT_EQ(choice.typePath, QLatin1String(c.typePath));
        EXPECT_EQ(choice.numberPath, QLatin1String(c.numberPath));
        EXPECT_EQ(join(choice.missing), QLatin1String(c.missing));
    }
}
