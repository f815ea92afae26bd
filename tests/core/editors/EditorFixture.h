#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlRecord>

#include "job/TreeFixture.h"
#include "store/Helpers.h"

namespace ombrelta::testing {

// The fresh job of the tree fixture (n0 root, n1 system with n2 to n4, room n5) with a
// counter of job-checker rebuilds, and the error log at hand.
struct EditorFixture : TreeFixture {
    int checks = 0;

    template <typename Editor>
    void wire(Editor& editor)
    {
        editor.rebuildChecker = [this](const QString&) { ++checks; };
    }

    QString errorLog() const
    {
        QFile file(folder.file(QStringLiteral("error.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A box of an opening editor given ratings: how it is given an entry, what it shows, the
    // column of the item's row that stores it, and the value it holds before each case.
    struct RatedBox {
        const char* name;
        std::function<void(const QString&)> enter;
        std::function<QString()> shown;
        const char* column;
        const char* kept;
    };
    // An entry typed into one of those boxes, and the message that refuses it (nullptr: taken).
    struct RatingEntry {
        int box;
        const char* typed;
        const QString* refused;
    };
    // Each entry after its box holds its kept value, then the save the shell makes: refused,
    // one message and the box and the row as they were; taken, none, and both hold it.
    void checkRatings(const QString& key, const std::vector<RatedBox>& boxes, const std::vector<RatingEntry>& entries,
                      const std::function<void()>& save)
    {
        for (const RatingEntry& e : entries) {
            const RatedBox& b = boxes[static_cast<std::size_t>(e.box)];
            SCOPED_TRACE(std::string(b.name) + " " + e.typed);
            b.enter(QString::fromLatin1(b.kept));
            ui.shown.clear();
            b.enter(QString::fromLatin1(e.typed));
            save();
            const QString expected = QString::fromLatin1(e.refused ? b.kept : e.typed);
            if (e.refused) {
                ASSERT_EQ(ui.shown.size(), 1U);
                EXPECT_EQ(ui.lastText(), *e.refused);
            } else {
                EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
            }
            EXPECT_EQ(b.shown(), expected);
            EXPECT_DOUBLE_EQ(value(key, QString::fromLatin1(b.column)).toDouble(), expected.toDouble());
        }
    }

    // A window or door sized 30.5 by `height` inches (a half inch, which its boxes show whole),
    // opened again under each stored name after another item: the name, its caption and the
    // size in feet stay as stored.
    template <typename Editor>
    void checkOpeningKeepsItself(Editor& editor, const QString& key, const QString& other, const QString& height,
                                 double heightFeet, const QStringList& names)
    {
        ctx.SettingWindowSize = true;
        ctx.Customer.unit = store::MeasureUnit::Inches;
        editor.LoadNode(key);
        editor.fpDS3_Change(0, QStringLiteral("30.5"));
        editor.fpDS3_Change(1, height);
        ASSERT_EQ(value(key, QStringLiteral("Name")).toString(), names.front());
        for (const QString& stored : names) {
            SCOPED_TRACE(stored.toStdString());
            ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = ? WHERE job = 'working' AND Node = ?"),
                                {stored, key.mid(1).toInt()});
            tree().setCaption(key, stored);
            editor.LoadNode(other);
            editor.LoadNode(key);
            EXPECT_EQ(editor.cmbName(), stored);
            EXPECT_EQ(tree().item(key).caption, stored);
            EXPECT_EQ(value(key, QStringLiteral("Name")).toString(), stored);
            EXPECT_DOUBLE_EQ(value(key, QStringLiteral("Width")).toDouble(), 2.54);
            EXPECT_DOUBLE_EQ(value(key, QStringLiteral("Height")).toDouble(), heightFeet);
        }
    }

    // The item of that tag directly under the parent; "" when none.
    QString childTagged(const QString& parent, const QString& tag)
    {
        for (const QString& key : tree().childKeys(parent)) {
            if (tree().item(key).tag == tag)
                return key;
        }
        return QString();
    }
};

// A size typed into an opening editor's box in the job's unit, and whether the editor refuses
// it as beyond any building (10,000 ft).
struct TypedSize {
    store::MeasureUnit unit;
    int box;
    const char* typed;
    bool refused;
};

// The width (box 0) and height (box 1) entries every opening editor takes or refuses alike:
// 10,000 ft and no more, inches converted to feet first.
inline std::vector<TypedSize> OpeningSizesAtTheLargestBuilding()
{
    using store::MeasureUnit;
    return {{MeasureUnit::Feet, 0, "10000", false},    {MeasureUnit::Feet, 0, "10000.01", true},
            {MeasureUnit::Feet, 1, "10000", false},    {MeasureUnit::Feet, 1, "1e6", true},
            {MeasureUnit::Inches, 0, "120000", false}, {MeasureUnit::Inches, 1, "120001", true}};
}

}  // namespace ombrelta::testing
