#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <algorithm>
#include <limits>
#include <map>

#include "shell/JobCheck.h"
#include "store/AppContext.h"
#include "support/TestDataFolder.h"

using namespace ombrelta::shell;
using namespace ombrelta::store;
using ombrelta::testing::TestDataFolder;

namespace {

// Writes one working Nodes row from "column=value" pairs; "~" is Null.
void addRow(AppContext& ctx, int node, const QVariant& parent, const QString& tag, const QString& values = QString())
{
    QStringList columns = {QStringLiteral("job"), QStringLiteral("Node"), QStringLiteral("Parent"), QStringLiteral("Tag")};
    QVariantList params = {QStringLiteral("working"), node, parent, tag};
    for (const QString& pair : values.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        columns << pair.left(eq).trimmed();
        const QString value = pair.mid(eq + 1);
        params << (value == QLatin1String("~") ? QVariant() : QVariant(value));
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                        params);
}

// A job tree as the main window would show it: key -> caption, parent key, tag.
TreeLookup treeOf(std::map<QString, TreeItemInfo> items)
{
    return [items = std::move(items)](const QString& key) -> std::optional<TreeItemInfo> {
        const auto found = items.find(key);
        if (found == items.end())
            return std::nullopt;
        return found->second;
    };
}

class JobCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.install();
        ASSERT_TRUE(m_folder.open(m_ctx));
    }

    // The checker's lines by key.
    std::map<QString, QString> check(bool checkSystemCfm, const TreeLookup& tree = {})
    {
        std::map<QString, QString> lines;
        for (const CheckedItem& item : CheckWorkingJob(m_ctx, checkSystemCfm, tree))
            lines[item.key] = item.missing.join(QStringLiteral(", "));
        return lines;
    }

    TestDataFolder m_folder;
    AppContext m_ctx;
};

const QString kWallDone = QStringLiteral("Type=12;Construction=Frame|R-13;Direction=0;Length=10;Height=8");

}  // namespace

TEST_F(JobCheckTest, EachKindIsCheckedForWhatItsLoadNeeds)
{
    struct Case {
        const char* tag;
        const char* values;
        const char* missing;  // "" when the item is complete
    };
    const Case cases[] = {
        {"wall", "", "no wall type selected, no direction specified, no length specified, no height specified"},
        {"wall", "Type=12;Construction=Frame|R-13;Direction=8;Length=10;Height=8", "no direction specified"},
        {"wall", "Type=12;Construction=Frame|R-13;Direction=-1;Length=10;Height=8", "no direction specified"},
        // A negative size, typed before such sizes were refused or imported, is listed.
        {"wall", "Type=12;Construction=Frame|R-13;Direction=0;Length=-3;Height=8", "negative length"},
        {"room", "Length=20;Width=-5;Height=8", "negative width"},
        {"wall", "Type=12;Construction=Frame||R-13;Direction=7;Length=10;Height=8", "no wall type selected"},
        {"wall", "Type=0;Construction=;Direction=3;Length=10;Height=8", "no wall type selected"},
        {"wall", "Type=12;Construction=;Direction=3;Length=10;Height=0", "no height specified"},
        {"room", "Length=20;Height=8", "no width specified"},
        {"room", "Length=20;Width=12;Height=8", ""},
        {"ceiling", "Type=3;Construction=a|b;Length=20;Width=12;rise=4;Run=0", "rise/run input only partially completed"},
        {"ceiling", "Type=3;Construction=a|b;Length=20;Width=12;rise=~;Run=12", "rise/run input only partially completed"},
        {"ceiling", "Type=3;Construction=a|b;Length=20;Width=12", ""},
        {"ceiling", "Type=3;Construction=a|b;Length=20;Width=12;rise=4;Run=12", ""},
        {"ceiling", "", "no ceiling type selected, no length specified, no width specified"},
        {"floor", "Type=4;Construction=a;slab=1;Width=0", "no length specified"},
        {"floor", "Type=4;Construction=a;slab=0;Width=0;Length=30", "no width specified"},
        {"floor", "", "no floor type selected, no length specified, no width specified"},
        {"door", "Type=9;Construction=a|b;Width=3", "no height specified"},
        {"door", "", "no door type selected, no width specified, no height specified"},
        {"window", "Type=5;Construction=a|b;isNFRC=0;shadedd=;Width=3;Height=4", ""},
        {"window", "Type=5;Construction=a|b;isNFRC=0;shadedd=None|Light||0.8|White;Width=3;Height=4",
         "no screen/foreground reflectance/shading selected"},
        {"window", "Type=5;Construction=a|b;isNFRC=1;NFRCuvalue=0.35;SHGC=;Width=3;Height=4", "no SHGC specified in NFRC mode"},
        // An empty isNFRC is checked as NFRC-rated.
        {"window", "Type=5;Construction=a|b;isNFRC=~;Width=3;Height=4",
         "no U-value specified in NFRC mode, no SHGC specified in NFRC mode"},
        {"window", "", "no window type selected, no U-value specified in NFRC mode, no SHGC specified in NFRC mode, no width specified, no height specified"},
        // A rated skylight needs no type; one that is not rated needs only its type and size.
        {"skylight", "isNFRC=0;Type=2;Construction=a;Width=2;Height=4;skyknownsa=1;skycurbsa=0;skycurbconst=Specify R-Value", ""},
        {"skylight", "isNFRC=0;Width=2;Height=4", "no skylight type selected"},
        {"skylight", "isNFRC=1;NFRCuvalue=0.5;SHGC=0.4;Width=2;Height=4;skyknownsa=1;skycurbsa=0;skycurbconst=Specify R-Value;skycurbrvalue=0",
         "no curb surface area specifed, no curb R-Value specified"},
        {"skylight", "isNFRC=1;NFRCuvalue=0.5;SHGC=0.4;Width=2;Height=4;skycurbconst=specify r-value;skycurbrvalue=0", ""},
        {"skylight", "isNFRC=1;NFRCuvalue=0.5;SHGC=0.4;Width=2;Height=4;skyhaslight=0;SkylightConst=Specify R-Value;skylightrvalue=0", ""},
        {"skylight", "isNFRC=1;NFRCuvalue=0.5;SHGC=0.4;Width=2;Height=4;skyhaslight=1;SkylightConst=Specify R-Value;skylightrvalue=0",
         "no lightshaft height specified, no lightshaft R-Value specified"},
        {"skylight", "isNFRC=~", "no U-value specified in NFRC mode, no SHGC specified in NFRC mode, no width specified, no height specified"},
        // A skylight's angle runs from flat to upright, both included; past them its sun would
        // turn negative (an angle of 180 from a roof an older import took facing down).
        {"skylight", "isNFRC=0;Type=2;Construction=a;Width=2;Height=4;Angle=180", "angle outside 0 to 90 degrees"},
        {"skylight", "isNFRC=0;Type=2;Construction=a;Width=2;Height=4;Angle=90.1", "angle outside 0 to 90 degrees"},
        {"skylight", "isNFRC=0;Type=2;Construction=a;Width=2;Height=4;Angle=-5", "angle outside 0 to 90 degrees"},
        {"skylight", "isNFRC=0;Type=2;Construction=a;Width=2;Height=4;Angle=90", ""},
        {"skylight", "isNFRC=0;Type=2;Construction=a;Width=2;Height=4;Angle=0", ""},
        {"skylight", "isNFRC=0;Type=2;Construction=a;Width=2;Height=4;Angle=~", ""},
        {"system", "systemcfm=~", "System Blower CFM is 0"},
        {"system", "systemcfm=1200", ""},
        // Kinds without checks, and tags in another case, are never listed.
        {"zone", "", ""},
        {"inf", "", ""},
        {"load", "", ""},
        {"Wall", "", ""},
    };
    int node = 1;
    for (const Case& c : cases)
        addRow(m_ctx, node++, 0, QString::fromLatin1(c.tag), QString::fromLatin1(c.values));

    const std::map<QString, QString> lines = check(true);
    node = 1;
    for (const Case& c : cases) {
        const QString key = QStringLiteral("n%1").arg(node++);
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(key, QLatin1String(c.tag), QLatin1String(c.values)));
        const auto found = lines.find(key);
        EXPECT_EQ(found == lines.end() ? QString() : found->second, QLatin1String(c.missing));
    }
}

// A wall whose windows and doors add up to more than its gross area, or a ceiling whose
// skylights add up to more than its area, is listed; up to the area itself it is not.
TEST_F(JobCheckTest, OpeningsLargerThanTheirWallOrCeilingAreListed)
{
    addRow(m_ctx, 1, 0, QStringLiteral("wall"), QStringLiteral("Type=12;Construction=Frame|R-13;Direction=4;Length=30;Height=9"));
    addRow(m_ctx, 2, 1, QStringLiteral("window"), QStringLiteral("Type=5;Construction=a|b;isNFRC=0;Width=99;Height=99"));
    addRow(m_ctx, 3, 0, QStringLiteral("wall"), QStringLiteral("Type=12;Construction=Frame|R-13;Direction=4;Length=30;Height=9"));
    addRow(m_ctx, 4, 3, QStringLiteral("window"), QStringLiteral("Type=5;Construction=a|b;isNFRC=0;Width=30;Height=6"));
    addRow(m_ctx, 5, 3, QStringLiteral("door"), QStringLiteral("Type=9;Construction=a|b;Width=30;Height=3"));
    addRow(m_ctx, 6, 0, QStringLiteral("ceiling"), QStringLiteral("Type=3;Construction=a|b;Length=10;Width=10"));
    addRow(m_ctx, 7, 6, QStringLiteral("skylight"), QStringLiteral("isNFRC=0;Type=2;Construction=a;Width=10;Height=10.5"));
    const std::map<QString, QString> lines = check(false);
    EXPECT_EQ(lines.at(QStringLiteral("n1")), QStringLiteral("windows and doors larger than the wall"));
    EXPECT_EQ(lines.count(QStringLiteral("n3")), 0u);  // 270 of 270 sq ft
    EXPECT_EQ(lines.at(QStringLiteral("n6")), QStringLiteral("skylights larger than the ceiling"));
    EXPECT_EQ(lines.size(), 2u);
}

// A door whose traffic names no entry of its box's list (a job saved before such texts were
// refused, or written elsewhere) would add no air: its use type, relief factor or cycles are
// listed as stored. A door never opened, its traffic never given, is not.
TEST_F(JobCheckTest, DoorTrafficNamingNoEntryOfItsListIsListed)
{
    const QString use = QStringLiteral("Single Swing Door (21sqft), no Vestibule");
    struct Case {
        const char* name;
        QString useType;
        const char* relief;
        const char* cycles;
        const char* line;
    };
    const Case cases[] = {
        {"each as listed", use, "0.80", "2", ""},
        {"never given", QString(), "", "", ""},
        {"use type with a blank more", use + QLatin1Char(' '), "1.0", "0", "door use type \u201CSingle Swing Door (21sqft), no Vestibule \u201D not in its list"},
        {"use type of another case", use.toLower(), "1.0", "0", "door use type \u201Csingle swing door (21sqft), no vestibule\u201D not in its list"},
        {"use type unknown", QStringLiteral("xyz"), "1.0", "0", "door use type \u201Cxyz\u201D not in its list"},
        {"relief with a comma", use, "1,0", "2", "relief area factor \u201C1,0\u201D not in its list"},
        {"relief short of its list's spelling", use, "0.5", "2", "relief area factor \u201C0.5\u201D not in its list"},
        {"cycles with decimals", use, "1.0", "2.5", "operating cycles \u201C2.5\u201D not a whole number from 0 to 10"},
        {"cycles above 10", use, "1.0", "11", "operating cycles \u201C11\u201D not a whole number from 0 to 10"},
        {"cycles with a blank", use, "1.0", " 5", "operating cycles \u201C 5\u201D not a whole number from 0 to 10"},
        {"all three", QStringLiteral("xyz"), "abc", "x",
         "door use type \u201Cxyz\u201D not in its list, relief area factor \u201Cabc\u201D not in its list, operating cycles "
         "\u201Cx\u201D not a whole number from 0 to 10"},
    };
    int node = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes"));
        addRow(m_ctx, node, 0, QStringLiteral("door"), QStringLiteral("Type=9;Construction=a|b;Width=3;Height=7"));
        m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET DoorUseType = ?, DoorRF = ?, DoorCycles = ?"),
                              {c.useType.isNull() ? QVariant() : QVariant(c.useType), QString::fromLatin1(c.relief),
                               QString::fromLatin1(c.cycles)});
        const std::map<QString, QString> lines = check(false);
        const QString key = QStringLiteral("n%1").arg(node);
        EXPECT_EQ(lines.count(key) ? lines.at(key) : QString(), QString::fromUtf8(c.line));
        // The check of the item alone, as each save of the editor runs it, says the same.
        const std::vector<CheckedItem> alone = CheckItems(m_ctx, false, {}, {node});
        EXPECT_EQ(alone.empty() ? QString() : alone.front().missing.join(QStringLiteral(", ")), QString::fromUtf8(c.line));
        ++node;
    }
}

// Numbers past what the calculations hold (a job file written elsewhere, or damaged) are
// listed under their columns; the check never fails on them, and the openings of a wall are
// still weighed against it.
TEST_F(JobCheckTest, NumbersOutOfRangeAreListedAndNeverStopTheCheck)
{
    const QString wall = QStringLiteral("Type=12;Construction=Frame|R-13;Direction=0;Height=8;Length=");
    const QString window = QStringLiteral("Type=5;Construction=a|b;isNFRC=0;");
    addRow(m_ctx, 1, 0, QStringLiteral("wall"), wall + QStringLiteral("1e300"));
    addRow(m_ctx, 2, 1, QStringLiteral("window"), window + QStringLiteral("Width=3;Height=4"));
    addRow(m_ctx, 3, 0, QStringLiteral("wall"), wall + QStringLiteral("10"));
    addRow(m_ctx, 4, 3, QStringLiteral("window"), window + QStringLiteral("Width=1e200;Height=1e200"));
    addRow(m_ctx, 5, 0, QStringLiteral("room"), QStringLiteral("Length=-1e300;Width=12;Height=8"));
    addRow(m_ctx, 6, 0, QStringLiteral("room"), QStringLiteral("Length=20;Width=12;Height=8"));
    m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Height = ? WHERE Node = 6"), {std::numeric_limits<double>::infinity()});
    // Just past the 15 digits the roll-up rounds in, and just within them.
    addRow(m_ctx, 7, 0, QStringLiteral("room"), QStringLiteral("Length=20;Width=12;Height=8;HeatLoad=1e15"));
    addRow(m_ctx, 8, 0, QStringLiteral("room"), QStringLiteral("Length=20;Width=12;Height=8;HeatLoad=999999999999999"));
    // Kinds the checker never lists stay unlisted.
    addRow(m_ctx, 9, 0, QStringLiteral("inf"), QStringLiteral("HeatLoad=1e300"));

    std::map<QString, QString> lines;
    ASSERT_NO_THROW(lines = check(true));
    const std::map<QString, QString> expected = {
        {QStringLiteral("n1"), QStringLiteral("number out of range (Length)")},
        {QStringLiteral("n3"), QStringLiteral("windows and doors larger than the wall")},
        {QStringLiteral("n4"), QStringLiteral("numbers out of range (Width, Height)")},
        {QStringLiteral("n5"), QStringLiteral("negative length, number out of range (Length)")},
        {QStringLiteral("n6"), QStringLiteral("number out of range (Height)")},
        {QStringLiteral("n7"), QStringLiteral("number out of range (HeatLoad)")},
    };
    EXPECT_EQ(lines, expected);
}

// Every number the roll-up reads is weighed against the rounding it gets there, whatever
// its storage class: sizes to 2 decimals, a wall's cooling multipliers to 3, loads to whole
// Btuh; a text in a numeric column, and an NFRC rating kept as text, count as their numbers.
// Text the calculations read as text is never a number.
TEST_F(JobCheckTest, NumbersAreWeighedAsTheRollUpRoundsThemWhateverTheirStorage)
{
    const QString room = QStringLiteral("Length=20;Width=12;Height=8");
    const QString window = QStringLiteral("Type=5;Construction=a|b;isNFRC=0;shadedd=x|y|z;Width=3;Height=4");
    struct Case {
        const char* tag;
        const QString& complete;
        const char* column;
        QVariant stored;
        const char* storage;  // SQLite's storage class of the value as written
        bool listed;
    } cases[] = {
        {"wall", kWallDone, "Length", 1e28, "real", true},
        {"wall", kWallDone, "Length", 7e26, "real", true},
        {"wall", kWallDone, "Length", 1e12, "real", false},
        {"wall", kWallDone, "Length", QStringLiteral("8e26 ft"), "text", true},
        {"wall", kWallDone, "Height", QStringLiteral("1e300"), "real", true},
        {"wall", kWallDone, "CLGHTM", 1e26, "real", true},
        {"wall", kWallDone, "CLGHTM", 7e25, "real", true},
        {"wall", kWallDone, "CLGHTM", 9e11, "real", false},
        {"wall", kWallDone, "Type", QStringLiteral("1e300"), "text", false},
        {"room", room, "HeatLoad", 1e28, "real", true},
        {"room", room, "HeatLoad", 9e14, "real", false},
        {"room", room, "HeatLoad", QStringLiteral("1e300 Btuh"), "text", true},
        {"room", room, "Name", QStringLiteral("1e300"), "text", false},
        {"window", window, "NFRCuvalue", QStringLiteral("1e300"), "text", true},
        {"window", window, "SHGC", QStringLiteral("1e27"), "text", true},
        {"window", window, "SHGC", QStringLiteral("0.4"), "text", false},
        {"window", window, "overwidth", 1e27, "real", true},
    };
    int node = 0;
    for (const Case& c : cases) {
        ++node;
        addRow(m_ctx, node, 0, QString::fromLatin1(c.tag), c.complete);
        m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET %1 = ? WHERE Node = ?").arg(QString::fromLatin1(c.column)),
                              {c.stored, node});
    }
    std::map<QString, QString> lines;
    ASSERT_NO_THROW(lines = check(true));
    node = 0;
    for (const Case& c : cases) {
        ++node;
        SCOPED_TRACE(QStringLiteral("%1 %2 = %3").arg(QString::fromLatin1(c.tag), QString::fromLatin1(c.column), c.stored.toString()).toStdString());
        EXPECT_EQ(m_ctx.DbLoadData
                      .scalar(QStringLiteral("SELECT typeof(%1) FROM Nodes WHERE Node = ?").arg(QString::fromLatin1(c.column)), {node})
                      .toString(),
                  QString::fromLatin1(c.storage));
        const QString key = QStringLiteral("n%1").arg(node);
        if (c.listed)
            EXPECT_EQ(QString(lines[key]), QStringLiteral("number out of range (") + QString::fromLatin1(c.column) + QLatin1Char(')'));
        else
            EXPECT_EQ(lines.count(key), 0u) << lines[key].toStdString();
    }
}

// Each size alone can be within range while the area, volume or load the calculations form
// from them is not: every such figure is listed under the item, by the factors that form it.
TEST_F(JobCheckTest, ProductsOfSizesOutOfRangeAreListed)
{
    m_ctx.Customer.indoorWinter = 70;
    m_ctx.Customer.outdoorWinter = 10;
    const QString wall = QStringLiteral("Type=12;Construction=Frame|R-13;Direction=0;partstd=-999;partwtd=-999;");
    const QString window = QStringLiteral("Type=5;Construction=a|b;isNFRC=0;shadedd=x|y|z;");
    const QString door = QStringLiteral("Type=9;Construction=a;");
    const QString ceiling = QStringLiteral("Type=3;Construction=a|b;partstd=-999;partwtd=-999;");
    const QString floor = QStringLiteral("Type=2;Construction=a;");
    const struct {
        const char* tag;
        QString values;
        const char* listed;  // nullptr: not listed
    } cases[] = {
        {"wall", wall + QStringLiteral("Length=1e14;Height=1e14"), "numbers out of range (Length, Height)"},
        {"wall", wall + QStringLiteral("Length=7e26;Height=8"), "number out of range (Length)"},
        {"wall", wall + QStringLiteral("Length=1e13;Height=1e13"), "numbers out of range (Length, Height)"},
        {"wall", wall + QStringLiteral("Length=4e6;Height=3e6"), "size out of range (Length x Height)"},
        {"wall", wall + QStringLiteral("Length=3e6;Height=3e6;HTGuValue=0.5;CLGHTM=30"), nullptr},
        {"wall", wall + QStringLiteral("Length=3e6;Height=3e6;HTGuValue=2"), "size out of range (HTGuValue x area x TD)"},
        {"wall", wall + QStringLiteral("Length=3e6;Height=3e6;HTGuValue=0.5;CLGHTM=300"),
         "size out of range (CLGHTM x HTGuValue x area)"},
        // A partition's own temperature difference stands in for the job's.
        {"wall", QStringLiteral("Type=12;Construction=Frame|R-13;Direction=0;partstd=20;partwtd=9e12;Length=10;Height=10;HTGuValue=20"),
         "size out of range (HTGuValue x area x TD)"},
        {"room", QStringLiteral("Length=1e5;Width=1e5;Height=1e5"), "size out of range (Length x Width x Height)"},
        {"room", QStringLiteral("Length=1e5;Width=1e5;Height=10"), nullptr},
        {"window", window + QStringLiteral("Width=1e7;Height=2e6;CLGHTMNorth=1"),
         "size out of range (Width x Height)"},
        {"window", window + QStringLiteral("Width=1e6;Height=1e6;CLGHTMNorth=2000"), "size out of range (CLGHTMNorth x area)"},
        {"door", door + QStringLiteral("Width=1e7;Height=1e7"), "size out of range (Width x Height)"},
        {"ceiling", ceiling + QStringLiteral("Width=1e6;Length=1e6;rise=1e9;Run=1"),
         "size out of range (Width x Length sloped by rise / Run)"},
        {"ceiling", ceiling + QStringLiteral("Width=1e6;Length=1e6;rise=4;Run=12"), nullptr},
        {"floor", floor + QStringLiteral("slab=1;Length=1e12;HTGHTM=2000"), "size out of range (HTGHTM x area)"},
        {"floor", floor + QStringLiteral("Width=1e6;Length=1e6;HTGuValue=20"), "size out of range (HTGuValue x area x TD)"},
        // 15 x 1e12 x 60 F stays in range; a radiant floor's 25 F more does not.
        {"floor", floor + QStringLiteral("Width=1e6;Length=1e6;HTGuValue=15"), "size out of range (HTGuValue x area x TD)"},
        {"floor", floor + QStringLiteral("Width=1e6;Length=1e6;HTGuValue=11"), nullptr},
    };
    int node = 0;
    for (const auto& c : cases)
        addRow(m_ctx, ++node, 0, QString::fromLatin1(c.tag), c.values);
    const std::map<QString, QString> lines = check(false);
    node = 0;
    for (const auto& c : cases) {
        const QString key = QStringLiteral("n%1").arg(++node);
        SCOPED_TRACE((key + QLatin1Char(' ') + c.values).toStdString());
        const auto found = lines.find(key);
        if (!c.listed)
            EXPECT_TRUE(found == lines.end()) << found->second.toStdString();
        else if (found == lines.end())
            ADD_FAILURE() << "not listed";
        else
            EXPECT_EQ(found->second, QString::fromLatin1(c.listed));
    }
}

TEST_F(JobCheckTest, SystemAirFlowOnlyWhenAsked)
{
    addRow(m_ctx, 1, 0, QStringLiteral("system"), QStringLiteral("systemcfm=0"));
    EXPECT_EQ(check(true).size(), 1u);
    EXPECT_TRUE(check(false).empty());
}

TEST_F(JobCheckTest, NewWallIsListedUnderItsTitleAndLeavesOnceComplete)
{
    const TreeLookup tree = treeOf({
        {QStringLiteral("n0"), {QStringLiteral("2. Ombrelta"), QString(), QStringLiteral("load")}},
        {QStringLiteral("n1"), {QStringLiteral("System 1"), QStringLiteral("n0"), QStringLiteral("system")}},
        {QStringLiteral("n2"), {QStringLiteral("Zone 1"), QStringLiteral("n1"), QStringLiteral("zone")}},
        {QStringLiteral("n3"), {QStringLiteral("Office"), QStringLiteral("n2"), QStringLiteral("room")}},
        {QStringLiteral("n4"), {QStringLiteral("N Wall"), QStringLiteral("n3"), QStringLiteral("wall")}},
        {QStringLiteral("n6"), {QStringLiteral("Wall"), QStringLiteral("n3"), QStringLiteral("wall")}},
    });
    addRow(m_ctx, 0, QVariant(), QStringLiteral("load"));
    addRow(m_ctx, 1, 0, QStringLiteral("system"), QStringLiteral("systemcfm=1200"));
    addRow(m_ctx, 2, 1, QStringLiteral("zone"));
    addRow(m_ctx, 3, 2, QStringLiteral("room"), QStringLiteral("Length=20;Width=12;Height=8"));
    addRow(m_ctx, 4, 3, QStringLiteral("wall"), kWallDone);
    addRow(m_ctx, 6, 3, QStringLiteral("wall"));
    // A row the tree does not show (removed, or of a job opened since) gets no title, and its
    // line comes after those of the items the tree shows.
    addRow(m_ctx, 5, 3, QStringLiteral("door"), QStringLiteral("Type=9;Width=3"));

    std::vector<CheckedItem> items = CheckWorkingJob(m_ctx, true, tree);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].key, QStringLiteral("n6"));
    EXPECT_EQ(items[0].title, QStringLiteral("Wall, in Office, in Zone 1, in System 1"));
    EXPECT_EQ(items[0].text(), QStringLiteral("Wall, in Office, in Zone 1, in System 1 - no wall type selected, "
                                              "no direction specified, no length specified, no height specified"));
    EXPECT_EQ(items[1].key, QStringLiteral("n5"));
    EXPECT_EQ(items[1].text(), QStringLiteral(" - no height specified"));

    m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Type='12', Construction='Frame|R-13', Direction=0, Length=10, Height=8 "
                                         "WHERE job='working' AND Node=6"));
    items = CheckWorkingJob(m_ctx, true, tree);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].key, QStringLiteral("n5"));

    // Saved jobs are not checked.
    m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET job='J-100' WHERE Node=5"));
    EXPECT_TRUE(CheckWorkingJob(m_ctx, true, tree).empty());
}

// A job of thousands of items takes a while to check: the check tells how far it has come
// over every item of the job, and lists the same as without a progress.
TEST_F(JobCheckTest, TellsItsProgressOverEveryItem)
{
    struct Recorder : Progress {
        QString what;
        int parts = -1;
        std::vector<int> done;
        int ends = 0;
        void begin(const QString& w, int p) override { what = w, parts = p; }
        bool advance(int d) override
        {
            done.push_back(d);
            return true;
        }
        void end() override { ++ends; }
    } recorder;
    for (int node = 1; node <= 300; ++node)
        addRow(m_ctx, node, 0, QStringLiteral("wall"), node % 3 ? kWallDone : QString());
    const int items = m_ctx.DbLoadData.scalar(QStringLiteral("SELECT COUNT(*) FROM Nodes WHERE job = 'working'")).toInt();
    const std::vector<CheckedItem> listed = CheckWorkingJob(m_ctx, true, {}, &recorder);
    EXPECT_EQ(listed.size(), 100u);
    EXPECT_EQ(listed.size(), CheckWorkingJob(m_ctx, true, {}).size());
    EXPECT_EQ(recorder.what, QStringLiteral("Checking the items..."));
    EXPECT_EQ(recorder.parts, items);
    EXPECT_EQ(recorder.ends, 1);
    ASSERT_GE(recorder.done.size(), 100u);
    EXPECT_TRUE(std::is_sorted(recorder.done.begin(), recorder.done.end()));
    EXPECT_LT(recorder.done.back(), items);
    EXPECT_GE(recorder.done.back(), items - items / 100);
}

TEST(JobCheckTitle, RunsUpToTheSystemAndNeverNamesTheRoot)
{
    const TreeLookup tree = treeOf({
        {QStringLiteral("n0"), {QStringLiteral("2. Ombrelta"), QString(), QStringLiteral("load")}},
        {QStringLiteral("n1"), {QStringLiteral("System 1"), QStringLiteral("n0"), QStringLiteral("system")}},
        {QStringLiteral("n2"), {QStringLiteral("Room"), QStringLiteral("n1"), QStringLiteral("room")}},
        {QStringLiteral("n3"), {QStringLiteral("S Wall"), QStringLiteral("n2"), QStringLiteral("wall")}},
        {QStringLiteral("n4"), {QStringLiteral("Window"), QStringLiteral("n3"), QStringLiteral("window")}},
    });
    EXPECT_EQ(GenNodeTitle(tree, QStringLiteral("n4")), QStringLiteral("Window, in S Wall, in Room, in System 1"));
    EXPECT_EQ(GenNodeTitle(tree, QStringLiteral("n1")), QStringLiteral("System 1"));
    EXPECT_EQ(GenNodeTitle(tree, QStringLiteral("n9")), QString());
    EXPECT_EQ(GenNodeTitle(TreeLookup(), QStringLiteral("n4")), QString());
}

// Items the tree shows with the same caption under one parent are told apart by their place
// there; the others keep their bare caption.
TEST(JobCheckTitle, NamesakesAreToldApartByTheirPlaceInTheTree)
{
    ombrelta::store::ItemTree tree;
    const auto add = [&tree](const char* parent, const char* key, const char* caption, const char* tag) {
        ombrelta::store::TreeItem item;
        item.key = QString::fromLatin1(key);
        item.caption = QString::fromLatin1(caption);
        item.tag = QString::fromLatin1(tag);
        tree.add(QString::fromLatin1(parent), item);
    };
    add("", "n0", "2. Ombrelta", "load");
    add("n0", "n1", "System", "system");
    add("n1", "n2", "Room", "room");
    add("n0", "n3", "System", "system");
    add("n3", "n4", "Room", "room");
    add("n3", "n5", "Office", "room");
    add("n3", "n6", "Room", "room");
    add("n6", "n7", "Wall", "wall");
    add("n0", "n8", "system", "system");
    add("n8", "n9", "Room", "room");
    const TreeLookup lookup = LookupIn(tree);
    const std::pair<const char*, const char*> cases[] = {
        {"n2", "Room, in System (1 of 2)"},
        {"n4", "Room (1 of 2), in System (2 of 2)"},
        {"n5", "Office, in System (2 of 2)"},
        {"n7", "Wall, in Room (2 of 2), in System (2 of 2)"},
        {"n3", "System (2 of 2)"},
        // Letter case tells them apart as it does in the tree.
        {"n9", "Room, in system"},
        {"n10", ""},
    };
    for (const auto& [key, title] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(GenNodeTitle(lookup, QString::fromLatin1(key)), QString::fromLatin1(title));
    }
    // A rename that makes the captions unique gives back the bare ones.
    tree.setCaption(QStringLiteral("n3"), QStringLiteral("System 2"));
    EXPECT_EQ(GenNodeTitle(lookup, QStringLiteral("n2")), QStringLiteral("Room, in System"));
}

// The checker lists its lines as the tree shows the items, each item before the items below
// it, whatever their item numbers; a row the tree does not show comes last. The whole check
// and the check of a few items agree.
TEST_F(JobCheckTest, LinesStandInTheTreesOrder)
{
    addRow(m_ctx, 0, QVariant(), QStringLiteral("load"));
    addRow(m_ctx, 1, 0, QStringLiteral("system"), QStringLiteral("systemcfm=1200"));
    addRow(m_ctx, 2, 1, QStringLiteral("zone"));
    addRow(m_ctx, 3, 2, QStringLiteral("room"));  // Office
    addRow(m_ctx, 4, 2, QStringLiteral("room"));  // Conference Room
    addRow(m_ctx, 5, 3, QStringLiteral("wall"));
    addRow(m_ctx, 6, 3, QStringLiteral("wall"));
    addRow(m_ctx, 7, 2, QStringLiteral("room"));  // no longer in the tree

    struct Case {
        const char* what;
        QStringList zone;   // the zone's rooms as the tree shows them
        QStringList walls;  // Office's walls
        QStringList lines;
    };
    const Case cases[] = {
        {"in item-number order", {QStringLiteral("n3"), QStringLiteral("n4")}, {QStringLiteral("n5"), QStringLiteral("n6")},
         {QStringLiteral("n3"), QStringLiteral("n5"), QStringLiteral("n6"), QStringLiteral("n4"), QStringLiteral("n7")}},
        {"in another order", {QStringLiteral("n4"), QStringLiteral("n3")}, {QStringLiteral("n6"), QStringLiteral("n5")},
         {QStringLiteral("n4"), QStringLiteral("n3"), QStringLiteral("n6"), QStringLiteral("n5"), QStringLiteral("n7")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ombrelta::store::ItemTree tree;
        const auto add = [&tree](const QString& parent, const QString& key, const char* tag) {
            ombrelta::store::TreeItem item;
            item.key = key;
            item.caption = key;
            item.tag = QString::fromLatin1(tag);
            tree.add(parent, item);
        };
        add(QString(), QStringLiteral("n0"), "load");
        add(QStringLiteral("n0"), QStringLiteral("n1"), "system");
        add(QStringLiteral("n1"), QStringLiteral("n2"), "zone");
        for (const QString& room : c.zone)
            add(QStringLiteral("n2"), room, "room");
        for (const QString& wall : c.walls)
            add(QStringLiteral("n3"), wall, "wall");
        const TreeLookup lookup = LookupIn(tree);

        QStringList whole;
        for (const CheckedItem& item : CheckWorkingJob(m_ctx, false, lookup))
            whole << item.key;
        EXPECT_EQ(whole, c.lines);
        QStringList few;
        for (const CheckedItem& item : CheckItems(m_ctx, false, lookup, {7, 6, 5, 4, 3}))
            few << item.key;
        EXPECT_EQ(few, c.lines);
        for (qsizetype i = 0; i + 1 < c.lines.size(); ++i) {
            EXPECT_TRUE(TreeOrderLess(lookup, c.lines[i], c.lines[i + 1])) << c.lines[i].toStdString();
            EXPECT_FALSE(TreeOrderLess(lookup, c.lines[i + 1], c.lines[i])) << c.lines[i].toStdString();
        }
    }
}
