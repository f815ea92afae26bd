#include <gtest/gtest.h>

#include "editors/EditorFixture.h"
#include "editors/openings/OpeningNames.h"
#include "editors/openings/OpeningPresets.h"
#include "store/Helpers.h"

namespace openings = ombrelta::editors::openings;
namespace store = ombrelta::store;
using openings::OpeningPresets;

namespace {

// The size goes after the name, in place of a size the name already ends in; the rest of the
// name is kept, its own dashes and anything in it that reads as a size but does not end it.
TEST(OpeningNames, TheSizeReplacesOnlyTheSizeTheNameEndsIn)
{
    struct Case {
        const char* name;
        const char* width;
        const char* height;
        const char* expected;
    } cases[] = {
        {"Office", "3", "5", "Office-3x5"},
        {"Office-3x5", "4", "5", "Office-4x5"},
        {"Office-36x60", "3", "5", "Office-3x5"},
        {"Office-2.5x4.75", "3", "5", "Office-3x5"},
        {"Office-x5", "3", "5", "Office-3x5"},
        {"Office-3x", "3", "5", "Office-3x5"},
        {"Office-x", "3", "5", "Office-3x5"},
        // A sign typed before a size, then the number: a negative size is refused unnamed.
        {"Office--x5", "3", "5", "Office-3x5"},
        {"Office--.x5", "3", "5", "Office-3x5"},
        {"Office-3x-", "3", "5", "Office-3x5"},
        {"Rear-", "3", "7", "Rear--3x7"},
        {"Rear--3x7", "4", "7", "Rear--4x7"},
        {"Rear--.5x7", "4", "7", "Rear--4x7"},
        {"North-East", "3", "5", "North-East-3x5"},
        {"S-100-E-W-415-D-1", "3.33", "5.84", "S-100-E-W-415-D-1-3.33x5.84"},
        {"S-100-E-W-415-D-1-3.33x5.84", "4", "5.84", "S-100-E-W-415-D-1-4x5.84"},
        {"W-3x5 North", "3", "5", "W-3x5 North-3x5"},
        {"Box", "3", "5", "Box-3x5"},
        {"Box-X5", "3", "5", "Box-X5-3x5"},
        {"Bay-4x5x6", "3", "5", "Bay-4x5x6-3x5"},
        {"3x5", "4", "5", "3x5-4x5"},
        {"-", "3", "5", "--3x5"},
        {"", "3", "5", "-3x5"},
        {"Office", "36", "60", "Office-36x60"},
        {"Office", "", "5", "Office-x5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openings::SizedName(QString::fromUtf8(c.name), QString::fromUtf8(c.width), QString::fromUtf8(c.height)),
                  QString::fromUtf8(c.expected));
    }
}

struct Presets : ombrelta::testing::EditorFixture {
    void SetUp() override
    {
        EditorFixture::SetUp();
        ctx.DbSettings.exec(QStringLiteral("DELETE FROM settings WHERE Form = 'frmTest'"));
    }
    void store(int index, const QString& v1, const QString& v2)
    {
        ctx.DbSettings.exec(QStringLiteral("INSERT INTO settings (Form, \"Option\", \"Index\", value1, value2) VALUES "
                                           "('frmTest', 'sizebuttons', ?, ?, ?)"),
                            {QString::number(index), v1, v2});
    }
    int rows()
    {
        return ctx.DbSettings.scalar(QStringLiteral("SELECT COUNT(*) FROM settings WHERE Form = 'frmTest'")).toInt();
    }
    QString stored(int index, const char* column)
    {
        return ctx.DbSettings
            .scalar(QStringLiteral("SELECT ") + QString::fromLatin1(column)
                        + QStringLiteral(" FROM settings WHERE Form = 'frmTest' AND \"Index\" = ?"),
                    {QString::number(index)})
            .toString();
    }
};

TEST_F(Presets, CaptionsAndAppliedTextsFollowTheUnit)
{
    OpeningPresets set(ctx, QStringLiteral("frmTest"), QStringLiteral("sizebuttons"));
    set.loadCaptions();
    EXPECT_EQ(set.captions()[0], QStringLiteral("2x2"));
    EXPECT_FALSE(set.presetTexts(0));

    store(0, QStringLiteral("2.5"), QStringLiteral("5"));
    store(1, QString(), QStringLiteral("abc"));
    set.loadCaptions();
    EXPECT_EQ(set.captions()[0], QStringLiteral("2.5x5"));
    EXPECT_EQ(set.captions()[1], QStringLiteral("0x0"));
    EXPECT_EQ(set.captions()[2], QStringLiteral("2x2"));
    ctx.Customer.unit = store::MeasureUnit::Inches;
    set.loadCaptions();
    EXPECT_EQ(set.captions()[0], QStringLiteral("30x60"));
    ASSERT_TRUE(set.presetTexts(0));
    EXPECT_EQ(set.presetTexts(0)->first, QStringLiteral("30"));
    EXPECT_EQ(set.presetTexts(0)->second, QStringLiteral("60"));
}

TEST_F(Presets, ClosingTheGridWritesAllNineRowsThroughFeet)
{
    ctx.Customer.unit = store::MeasureUnit::Inches;
    store(0, QStringLiteral("2.55"), QStringLiteral("2.5"));
    OpeningPresets set(ctx, QStringLiteral("frmTest"), QStringLiteral("sizebuttons"));
    ASSERT_TRUE(set.toggle());
    EXPECT_TRUE(set.isOpen());
    EXPECT_EQ(set.captions()[3], QStringLiteral("B4"));
    EXPECT_EQ(set.firstBoxes()[0], QStringLiteral("31"));
    // A preset button does nothing while the grid is open.
    EXPECT_FALSE(set.presetTexts(0));
    set.setBox(4, 0, QStringLiteral("24.0"));
    ASSERT_TRUE(set.toggle());
    EXPECT_FALSE(set.isOpen());
    EXPECT_EQ(rows(), 9);
    EXPECT_EQ(stored(0, "value1"), QStringLiteral("2.58"));
    EXPECT_EQ(stored(0, "value2"), QStringLiteral("2.5"));
    EXPECT_EQ(stored(4, "value1"), QStringLiteral("2"));
    // Blank boxes read 0.
    EXPECT_EQ(stored(8, "value2"), QStringLiteral("0"));
    // The captions show the boxes as typed.
    EXPECT_EQ(set.captions()[4], QStringLiteral("24.0x"));
}

TEST_F(Presets, ABoxThatIsNoNumberKeepsTheGridOpenAndWritesNothing)
{
    store(0, QStringLiteral("3"), QStringLiteral("4"));
    OpeningPresets set(ctx, QStringLiteral("frmTest"), QStringLiteral("sizebuttons"));
    set.toggle();
    set.setBox(0, 0, QStringLiteral("5"));
    set.setBox(7, 1, QStringLiteral("4 ft"));
    EXPECT_FALSE(set.toggle());
    EXPECT_TRUE(set.isOpen());
    EXPECT_EQ(ui.shown.size(), 1U);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(stored(0, "value1"), QStringLiteral("3"));
    set.setBox(7, 1, QStringLiteral("4"));
    EXPECT_TRUE(set.toggle());
    EXPECT_EQ(rows(), 9);
    EXPECT_EQ(stored(0, "value1"), QStringLiteral("5"));
}

}  // namespace
