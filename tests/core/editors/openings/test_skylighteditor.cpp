#include <gtest/gtest.h>

#include <QSqlField>
#include <QSqlRecord>

#include "editors/EditorFixture.h"
#include "editors/openings/SkylightEditor.h"
#include "job/AddItems.h"
#include "shell/JobCheck.h"

namespace openings = ombrelta::editors::openings;
namespace store = ombrelta::store;
using openings::SkylightEditor;

namespace {

TEST(SkylightTypeLine, NaColumnsAreLeftOut)
{
    QSqlRecord record;
    for (const auto& [name, value] : {std::pair{"Number", "12"}, {"Number2", "A"}, {"Panel Type", "Dome"}, {"Glass", "Clear"},
                                      {"Panes", "NA"}, {"Construction", "Metal"}, {"Curb Construction", "NA"}}) {
        QSqlField field(QString::fromLatin1(name), QMetaType(QMetaType::QString));
        field.setValue(QString::fromLatin1(value));
        record.append(field);
    }
    EXPECT_EQ(SkylightEditor::TypeLine(record), QStringLiteral("12A - Dome, Clear, Metal"));
}

TEST(SkylightHeatingHtm, RoundsHalfUpToTwoDecimals)
{
    struct Case {
        double u, htd;
        const char* shown;
    } cases[] = {{0.55, 70, "38.5"}, {0.123, 1, "0.12"}, {0.125, 1, "0.13"}};
    for (const Case& c : cases)
        EXPECT_EQ(SkylightEditor::HtgHtmText(c.u, c.htd), QString::fromLatin1(c.shown));
}

// A ceiling under room n5 with one skylight, the editor after its set-up.
struct SkylightFrame : ombrelta::testing::EditorFixture {
    std::unique_ptr<SkylightEditor> skylight;
    QString ceiling;
    QString key;

    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_TRUE(on(QStringLiteral("n5"), store::AddCeiling));
        ceiling = childTagged(QStringLiteral("n5"), QStringLiteral("ceiling"));
        ASSERT_TRUE(on(ceiling, store::AddSkylight));
        key = tree().childKeys(ceiling).back();
        skylight = std::make_unique<SkylightEditor>(ctx);
        wire(*skylight);
        skylight->Form_Load();
        clearRecords();
    }
    void clearCeilingFlag()
    {
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET reCalculate = 0 WHERE job = 'working' AND Node = ?"),
                            {ceiling.mid(1).toInt()});
    }
    bool ceilingFlagged() { return value(ceiling, QStringLiteral("reCalculate")).toBool(); }
    // The skylight opened, 2 x 4, NFRC-rated with a U-value of 0.5 and an SHGC of 0.4.
    void sizedAndRated()
    {
        skylight->LoadNode(key);
        skylight->fpDS3_Change(0, QStringLiteral("2"));
        skylight->fpDS3_Change(1, QStringLiteral("4"));
        skylight->cdNFRC_Change(3, QStringLiteral("0.5"));
        skylight->cdNFRC_Change(4, QStringLiteral("0.4"));
        skylight->chkNFRC_Click(true);
    }
};

TEST_F(SkylightFrame, OnlyAChangedSizeFlagsTheCeiling)
{
    clearCeilingFlag();
    // The first save of a row without sizes flags nothing.
    skylight->LoadNode(key);
    EXPECT_FALSE(value(key, QStringLiteral("unsaved")).toBool());
    EXPECT_FALSE(ceilingFlagged());
    skylight->fpDS3_Change(0, QStringLiteral("2"));
    EXPECT_TRUE(ceilingFlagged());
    clearCeilingFlag();
    skylight->fpDS3_Change(0, QStringLiteral("2"));
    EXPECT_FALSE(ceilingFlagged());
    ctx.Customer.unit = store::MeasureUnit::Inches;
    skylight->fpDS3_Change(1, QStringLiteral("31"));
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("Height")).toDouble(), 2.58);
    EXPECT_TRUE(ceilingFlagged());
}

TEST_F(SkylightFrame, SpecifyRValueEnablesItsBoxAndAStoredValueWins)
{
    ASSERT_TRUE(skylight->curbList().contains(SkylightEditor::SpecifyRValue()));
    EXPECT_FALSE(skylight->curbREnabled());
    skylight->Combo1_Change(0, SkylightEditor::SpecifyRValue());
    EXPECT_TRUE(skylight->curbREnabled());
    EXPECT_EQ(skylight->inputs().fpDS3[3], QStringLiteral("6"));
    skylight->Combo1_Change(0, skylight->curbList().front());
    EXPECT_FALSE(skylight->curbREnabled());
    EXPECT_TRUE(skylight->inputs().fpDS3[3].isEmpty());

    skylight->LoadNode(key);
    skylight->optCurb_Click(2);
    ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET skycurbconst = ?, skycurbrvalue = 3, windconstruction = 'Heavy', "
                                       "CurbHeight = 0 WHERE job = 'working' AND Node = ?"),
                        {SkylightEditor::SpecifyRValue(), key.mid(1).toInt()});
    skylight->LoadNode(key);
    EXPECT_TRUE(skylight->curbREnabled());
    EXPECT_EQ(skylight->inputs().fpDS3[3], QStringLiteral("3"));
    EXPECT_EQ(skylight->constWeight(), QStringLiteral("heavy"));
    // A curb height of 0 keeps the option shown, and the save writes it.
    EXPECT_EQ(skylight->inputs().curb, 2);
    EXPECT_EQ(value(key, QStringLiteral("CurbHeight")).toInt(), 8);
}

TEST_F(SkylightFrame, NfrcNeedsBothRatingsAndANumericAngle)
{
    sizedAndRated();
    EXPECT_EQ(skylight->inputs().lblType, QStringLiteral("NFRC Rated Fenestration"));
    EXPECT_FALSE(skylight->loadsValid());
    skylight->fpdsinput_Change(2, QStringLiteral("0"));
    EXPECT_TRUE(skylight->loadsValid());
    skylight->chkNFRC_Click(false);
    EXPECT_EQ(skylight->inputs().lblType, QStringLiteral("Nothing selected."));
    EXPECT_FALSE(skylight->loadsValid());
    EXPECT_TRUE(value(key, QStringLiteral("isNFRC")).toInt() == 0);
}

// A skylight's ratings lie in what they can be: no U-value below 0, no SHGC beyond 0 to 1, an
// R-value above 0 (its U-value is 1 / R) and the tilt from flat to upright. One outside is
// refused naming its box, and the box and the row keep what they held; the bounds are taken.
// An emptied R-value box is no R-value of 0: it is taken, left for the job's check to report
// as not specified.
TEST_F(SkylightFrame, RatingsOutsideWhatTheyCanBeAreRefused)
{
    skylight->LoadNode(key);
    skylight->chkNFRC_Click(true);
    skylight->Combo1_Change(0, SkylightEditor::SpecifyRValue());
    skylight->Check1_Click(1, true);
    skylight->Combo1_Change(1, SkylightEditor::SpecifyRValue());
    const std::vector<RatedBox> boxes = {
        {"NFRC U-Value", [&](const QString& t) { skylight->cdNFRC_Change(3, t); }, [&] { return skylight->inputs().nfrcU; },
         "NFRCuvalue", "0.5"},
        {"NFRC SHGC", [&](const QString& t) { skylight->cdNFRC_Change(4, t); }, [&] { return skylight->inputs().shgc; }, "SHGC",
         "0.6"},
        {"Skylight Angle", [&](const QString& t) { skylight->fpdsinput_Change(2, t); },
         [&] { return skylight->inputs().fpdsinput[2]; }, "Angle", "30"},
        {"curb R-Value", [&](const QString& t) { skylight->fpDS3_Change(3, t); }, [&] { return skylight->inputs().fpDS3[3]; },
         "skycurbrvalue", "6"},
        {"shaft R-Value", [&](const QString& t) { skylight->fpDS3_Change(5, t); }, [&] { return skylight->inputs().fpDS3[5]; },
         "skylightrvalue", "6"},
    };
    const QString negativeU = QStringLiteral("The NFRC U-Value must be greater than 0.");
    const QString shgc = QStringLiteral("The NFRC SHGC must be greater than 0 and at most 1.");
    const QString angle = QStringLiteral("The Skylight Angle must be from 0 to 90 degrees.");
    const QString curbR = QStringLiteral("The R-Value of the curb must be greater than 0.");
    const QString shaftR = QStringLiteral("The R-Value of the light shaft must be greater than 0.");
    const std::vector<RatingEntry> entries = {
        {0, "-0.5", &negativeU}, {0, "0", &negativeU}, {1, "1.2", &shgc},  {1, "-0.1", &shgc},  {1, "1", nullptr},
        {1, "0", &shgc},         {2, "150", &angle},  {2, "-10", &angle},  {2, "90", nullptr},  {2, "0", nullptr},
        {3, "0", &curbR},        {3, "0.5", nullptr}, {3, "", nullptr},    {4, "0", &shaftR},   {4, "0.5", nullptr},
        {4, "", nullptr}};
    checkRatings(key, boxes, entries, [] {});
}

// A box of the skylight emptied is no figure given, never one of 0: the row keeps no value,
// the box opens empty again (where a 0 would be refused if typed: an R-value of 0), and the
// job check lists the ones that count as not specified. Each box is given a figure first.
TEST_F(SkylightFrame, AnEmptiedBoxOpensEmptyAgainAndIsToldAsMissing)
{
    sizedAndRated();
    skylight->Check1_Click(0, true);
    skylight->Combo1_Change(0, SkylightEditor::SpecifyRValue());
    skylight->Check1_Click(1, true);
    skylight->Combo1_Change(1, SkylightEditor::SpecifyRValue());
    const struct {
        int box;  // of fpDS3, or -1 for the angle
        const char* column;
        const char* given;
        const char* told;  // the job check's line, or none
    } cases[] = {
        {2, "skycurbsa", "3", "no curb surface area specifed"},
        {3, "skycurbrvalue", "5", "no curb R-Value specified"},
        {4, "skylightheight", "2", "no lightshaft height specified"},
        {5, "skylightrvalue", "5", "no lightshaft R-Value specified"},
        {-1, "Angle", "30", nullptr},
    };
    const auto enter = [&](int box, const QString& text) {
        if (box < 0)
            skylight->fpdsinput_Change(2, text);
        else
            skylight->fpDS3_Change(box, text);
    };
    const auto shown = [&](int box) { return box < 0 ? skylight->inputs().fpdsinput[2] : skylight->inputs().fpDS3[box]; };
    const auto told = [&] {
        const std::optional<QSqlRecord> row = ctx.DbLoadData.firstRecord(
            QStringLiteral("SELECT * FROM Nodes WHERE job = 'working' AND Node = ?"), {key.mid(1).toInt()});
        return row ? ombrelta::shell::MissingInputs(*row, false) : QStringList{QStringLiteral("no row")};
    };
    for (const auto& c : cases)
        enter(c.box, QString::fromLatin1(c.given));
    ASSERT_EQ(told(), QStringList());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        enter(c.box, QString::fromLatin1(c.given));
        for (const char* emptied : {"", "  "}) {
            ui.shown.clear();
            enter(c.box, QString::fromLatin1(emptied));
            EXPECT_TRUE(ui.shown.empty());
            EXPECT_TRUE(value(key, QString::fromLatin1(c.column)).isNull()) << value(key, QString::fromLatin1(c.column)).toString().toStdString();
            EXPECT_EQ(told(), c.told ? QStringList{QString::fromLatin1(c.told)} : QStringList());
            skylight->LoadNode(key);
            EXPECT_EQ(shown(c.box), QString());
        }
        enter(c.box, QString::fromLatin1(c.given));
        EXPECT_EQ(value(key, QString::fromLatin1(c.column)).toDouble(), QString::fromLatin1(c.given).toDouble());
    }
}

TEST_F(SkylightFrame, CurbHeightFollowsTheChosenOptionAndThePathIsTold)
{
    skylight->LoadNode(key);
    for (const auto& [option, inches] : {std::pair{0, 4}, {1, 6}, {2, 8}, {3, 10}, {4, 12}}) {
        skylight->optCurb_Click(option);
        EXPECT_EQ(skylight->GetCurbHeight(), inches) << option;
        EXPECT_EQ(value(key, QStringLiteral("CurbHeight")).toInt(), inches) << option;
    }
    skylight->dd_Selected(QString(), QStringLiteral("Dome|Clear"), 0);
    ui.shown.clear();
    skylight->ShowSelectionPath();
    ASSERT_EQ(ui.shown.size(), 1U);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Dome|Clear"));
}

}  // namespace

namespace {

// A skylight's sizes, curb area and shaft height are never negative, its R-values are above 0, and a ceiling's
// skylights never add up to more than its area; the Clg HTM box shows two decimals while the
// row keeps the whole multiplier.
TEST_F(SkylightFrame, NegativeInputsAndSkylightsLargerThanTheirCeilingAreRefused)
{
    set(ceiling, QStringLiteral("Width"), 10);
    set(ceiling, QStringLiteral("Length"), 12);
    skylight->LoadNode(key);
    skylight->fpDS3_Change(0, QStringLiteral("2"));
    skylight->fpDS3_Change(1, QStringLiteral("4"));
    const QString curbR = QStringLiteral("The R-Value of the curb must be greater than 0.");
    const QString shaftR = QStringLiteral("The R-Value of the light shaft must be greater than 0.");
    const QString negative = ombrelta::editors::NegativeEntryMessage();
    const QString* messages[] = {&negative, &negative, &negative, &curbR, &negative, &shaftR};
    for (int box = 0; box < 6; ++box) {
        SCOPED_TRACE(box);
        ui.shown.clear();
        const std::array<QString, 6> before = skylight->inputs().fpDS3;
        skylight->fpDS3_Change(box, QStringLiteral("-1"));
        EXPECT_EQ(ui.lastText(), *messages[box]);
        EXPECT_EQ(skylight->inputs().fpDS3, before);
    }
    ui.shown.clear();
    skylight->fpDS3_Change(0, QStringLiteral("40"));
    EXPECT_EQ(ui.lastText(),
              QStringLiteral("The skylights of this ceiling would add up to 160 sq ft, more than the ceiling's area of 120 sq ft."));
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("Width")).toDouble(), 2);

    set(key, QStringLiteral("isNFRC"), 1);
    set(key, QStringLiteral("CLGHTM"), 139.073609195402);
    skylight->LoadNode(key);
    EXPECT_EQ(skylight->fpdsinputShown(1), QStringLiteral("139.07"));
    skylight->SaveNode();
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("CLGHTM")).toDouble(), 139.073609195402);
}

// No skylight is wider or longer than the largest building, 10,000 ft (typed in inches,
// converted first), and no light shaft higher (typed in feet whatever the job's unit); on a
// ceiling large enough to hold it, such a skylight is refused for its size alone.
TEST_F(SkylightFrame, SizesAndShaftsBeyondAnyBuildingAreRefused)
{
    set(ceiling, QStringLiteral("Width"), 10000);
    set(ceiling, QStringLiteral("Length"), 10000);
    skylight->LoadNode(key);
    skylight->Check1_Click(1, true);
    std::vector<ombrelta::testing::TypedSize> cases = ombrelta::testing::OpeningSizesAtTheLargestBuilding();
    cases.insert(cases.end(), {{store::MeasureUnit::Feet, 4, "10000", false},
                               {store::MeasureUnit::Feet, 4, "10000.01", true},
                               {store::MeasureUnit::Inches, 4, "10001", true}});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
        ctx.Customer.unit = store::MeasureUnit::Feet;
        for (int box : {0, 1, 4})
            skylight->fpDS3_Change(box, QStringLiteral("2"));
        ctx.Customer.unit = c.unit;
        ui.shown.clear();
        skylight->fpDS3_Change(c.box, QString::fromLatin1(c.typed));
        const QString& shown = skylight->inputs().fpDS3[static_cast<std::size_t>(c.box)];
        if (!c.refused) {
            EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
            EXPECT_EQ(shown, QString::fromLatin1(c.typed));
            continue;
        }
        ASSERT_EQ(ui.shown.size(), 1U);
        EXPECT_EQ(ui.lastText(), ombrelta::editors::BeyondBuildingMessage());
        EXPECT_EQ(shown, QStringLiteral("2"));
        EXPECT_DOUBLE_EQ(value(key, c.box == 0 ? QStringLiteral("Width") : QStringLiteral("Height")).toDouble(), 2);
    }
    EXPECT_DOUBLE_EQ(value(key, QStringLiteral("skylightheight")).toDouble(), 2);
}

}  // namespace
