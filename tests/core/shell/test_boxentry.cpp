#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include "shell/BoxEntry.h"
#include "shell/ListEntries.h"

using namespace ombrelta::shell;

// A size in feet and inches reads as the designer wrote it, whichever of the usual ways;
// nothing else is a size in feet and inches.
TEST(BoxEntry, FeetAndInchesReadAsWritten)
{
    struct Case {
        const char* text;
        std::optional<double> inches;
    };
    const Case cases[] = {
        {"12'6\"", 150},  {"12' 6\"", 150},  {"12'-6\"", 150},   {"12' - 6\"", 150}, {"12'6", 150},
        {"12'", 144},     {"6\"", 6},        {"30\"", 30},       {"12'6.5\"", 150.5}, {"0'9\"", 9},
        {" 12'6\" ", 150}, {"12.5'", 150},   {"12'6''", 150},    {"6''", 6},
        {"12\u20326\u2033", 150}, {"12\u20196\u201D", 150},
        // Inches past a foot after feet are a slip, not a size; a plain number is no size in
        // feet and inches; a sign, a second mark or any other character makes no size either.
        {"12'14\"", std::nullopt}, {"12'12\"", std::nullopt}, {"12", std::nullopt}, {"12.5", std::nullopt},
        {"-12'6\"", std::nullopt}, {"12'6\"3", std::nullopt}, {"'6\"", std::nullopt}, {"12'\"", std::nullopt},
        {"12\"6'", std::nullopt},  {"12 6", std::nullopt},    {"1e3", std::nullopt},  {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FeetAndInches(QString::fromUtf8(c.text)), c.inches);
    }
}

// An entry is taken as typed or refused whole; a character is never dropped to make a number.
TEST(BoxEntry, AnEntryIsTakenAsTypedOrRefusedWhole)
{
    const BoxRules plain{2, 900000000, LengthUnit::None};
    const BoxRules feet{2, 900000000, LengthUnit::Feet};
    const BoxRules inches{2, 900000000, LengthUnit::Inches};
    const BoxRules whole{0, 500, LengthUnit::None};
    struct Case {
        const char* typed;
        BoxRules rules;
        const char* taken;    // nullptr: refused
        const char* refusal;  // how the message goes on after the quoted entry
    };
    const Case cases[] = {
        {"12.5", plain, "12.5", nullptr},
        {" 12 ", plain, "12", nullptr},
        {"-40", plain, "-40", nullptr},
        {".5", plain, ".5", nullptr},
        {"12.", plain, "12.", nullptr},
        {"12'6\"", feet, "12.5", nullptr},
        {"12' 6\"", feet, "12.5", nullptr},
        {"12'", feet, "12", nullptr},
        {"6\"", feet, "0.5", nullptr},
        // To the box's decimals, as the calculator's result.
        {"12'7\"", feet, "12.58", nullptr},
        {"4'6\"", inches, "54", nullptr},
        {"12", feet, "12", nullptr},
        {"12'6\"", plain, nullptr, " is not a number this box can read. Type a number such as 12.5."},
        {"1e3", plain, nullptr, " is not a number this box can read."},
        {"1e3", feet, nullptr, " is not a number this box can read. Type a number such as 12.5, or a size in feet and inches"},
        {"12a", feet, nullptr, " is not a number this box can read."},
        {"1,200", plain, nullptr, " is not a number this box can read."},
        {"1.2.3", plain, nullptr, " is not a number this box can read."},
        {"+5", plain, nullptr, " is not a number this box can read."},
        {"12'14\"", feet, nullptr, " is not a number this box can read."},
        {"12.345", plain, nullptr, " has more decimals than this box takes (at most 2)."},
        {"45.5", whole, nullptr, " is not a whole number: this box takes whole numbers only."},
        // The example of a number is one the box would take.
        {"abc", whole, nullptr, " is not a number this box can read. Type a number such as 12."},
        {"1e2", BoxRules{0, 500, LengthUnit::Inches}, nullptr, " is not a number this box can read. Type a number such as 12,"},
        {"45", whole, "45", nullptr},
        {"5000", whole, nullptr, " is larger than this box takes (at most 500)."},
        {"-5000", whole, nullptr, " is smaller than this box takes (at least -500)."},
        {"-9999999999", plain, nullptr, " is smaller than this box takes (at least -900000000)."},
        {"500", whole, "500", nullptr},
        {"1000000000", plain, nullptr, " is larger than this box takes (at most 900000000)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const BoxEntry entry = JudgeBoxEntry(QString::fromUtf8(c.typed), c.rules);
        if (c.taken) {
            EXPECT_EQ(entry.taken, QString::fromUtf8(c.taken));
            EXPECT_TRUE(entry.refusal.isEmpty()) << entry.refusal.toStdString();
        } else {
            EXPECT_FALSE(entry.taken.has_value());
            const QString start = QStringLiteral("\u201C%1\u201D").arg(QString::fromUtf8(c.typed));
            EXPECT_TRUE(entry.refusal.startsWith(start + QString::fromUtf8(c.refusal))) << entry.refusal.toStdString();
        }
    }
}

// The calculator's result is judged as the same number typed, once rounded half up to the
// box's decimals: taken, or refused with the typed entry's message, never dropped unseen.
TEST(BoxEntry, ACalculatorResultIsJudgedAsTheSameNumberTyped)
{
    const BoxRules plain{2, 900000000, LengthUnit::None};
    const BoxRules whole{0, 30000, LengthUnit::None};
    const BoxRules feet{2, 900000000, LengthUnit::Feet};
    struct Case {
        double result;
        BoxRules rules;
        const char* typed;  // as the display writes it
    };
    const Case cases[] = {
        {2.125, plain, "2.13"}, {120.0 / 7, plain, "17.14"}, {510.55, plain, "510.55"}, {40000, whole, "40000"},
        {30000, whole, "30000"}, {245.5, whole, "246"},      {0.1 + 0.2, plain, "0.3"},   {12.5, feet, "12.5"},
        {-1e10, plain, "-10000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const BoxEntry typed = JudgeBoxEntry(QString::fromLatin1(c.typed), c.rules);
        const BoxEntry result = JudgeCalculatorResult(c.result, c.rules);
        EXPECT_EQ(result.taken, typed.taken);
        EXPECT_EQ(result.refusal, typed.refusal);
    }
    EXPECT_EQ(JudgeCalculatorResult(2.125, plain).taken, QStringLiteral("2.13"));
    EXPECT_EQ(JudgeCalculatorResult(245.5, whole).taken, QStringLiteral("246"));
    EXPECT_FALSE(JudgeCalculatorResult(40000, whole).taken.has_value());
    EXPECT_EQ(JudgeCalculatorResult(510.55, plain).taken, QStringLiteral("510.55"));
    // A result beyond the box that the display writes with an exponent is told as beyond it,
    // not as a text no box reads.
    EXPECT_EQ(JudgeCalculatorResult(123456789.0 * 987654321.0, plain).refusal,
              QStringLiteral("\u201C1.219326311e+17\u201D is larger than this box takes (at most 900000000)."));
    EXPECT_EQ(JudgeCalculatorResult(-123456789.0 * 987654321.0, plain).refusal,
              QStringLiteral("\u201C-1.219326311e+17\u201D is smaller than this box takes (at least -900000000)."));
}

// A box whose text must name an entry of its list takes the entry as the list spells it, blanks
// around and letter case aside, and refuses any other text naming the box and what it accepts.
TEST(ListEntry, TakesAnEntryOfItsListAndNothingElse)
{
    const QStringList relief = DoorReliefFactors();
    const QStringList uses{QStringLiteral("Automatic Sliding Door (42sqft), no Vestibule"),
                           QStringLiteral("Single Swing Door (21sqft), no Vestibule"),
                           QStringLiteral("Single Swing Door (21sqft), with Vestibule")};
    const QString reliefRefused = QStringLiteral(" is not in its list. Please enter one of 1.0, 0.80, 0.65, 0.50, 0.35.");
    const QString useRefused = QStringLiteral(" is not in its list. Please pick an entry from the list.");
    struct Case {
        const QStringList* list;
        const char* typed;
        const char* taken;  // nullptr: refused
    };
    const Case cases[] = {
        {&relief, "0.80", "0.80"},
        {&relief, " 0.35 ", "0.35"},
        {&relief, "1,0", nullptr},
        {&relief, "abc", nullptr},
        {&relief, "0.5", nullptr},
        {&relief, "1", nullptr},
        {&relief, "", nullptr},
        {&relief, "   ", nullptr},
        {&uses, "Single Swing Door (21sqft), no Vestibule ", "Single Swing Door (21sqft), no Vestibule"},
        {&uses, "single swing door (21sqft), WITH vestibule", "Single Swing Door (21sqft), with Vestibule"},
        {&uses, "Single Swing Door", nullptr},
        {&uses, "Single  Swing Door (21sqft), no Vestibule", nullptr},
        {&uses, "xyz", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const bool isRelief = c.list == &relief;
        const QString caption = isRelief ? kDoorReliefCaption : kDoorUseTypeCaption;
        const BoxEntry entry = JudgeListEntry(QString::fromLatin1(c.typed), *c.list, caption);
        if (c.taken) {
            EXPECT_EQ(entry.taken, QString::fromLatin1(c.taken));
            EXPECT_TRUE(entry.refusal.isEmpty());
        } else {
            EXPECT_FALSE(entry.taken.has_value());
            EXPECT_EQ(entry.refusal, caption + QStringLiteral(": \u201C%1\u201D").arg(QString::fromLatin1(c.typed))
                                         + (isRelief ? reliefRefused : useRefused));
        }
    }
    // An empty list takes nothing.
    EXPECT_FALSE(JudgeListEntry(QStringLiteral("1.0"), {}, kDoorReliefCaption).taken.has_value());
}
