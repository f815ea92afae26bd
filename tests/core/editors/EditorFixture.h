#pragma once

#include <vector>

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
