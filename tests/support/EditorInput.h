#pragma once

#include <QComboBox>
#include <QDebug>
#include <QtTest>

#include "shell/DrillDownPicker.h"
#include "shell/MainWindow.h"
#include "store/AppContext.h"
#include "job/NodeIds.h"
#include "store/Databases.h"

namespace ombrelta::testing {

// The control of that name in the editor in front of the main window; a warning names it when
// the editor has none.
template <typename T>
T* FrontControl(const gui::MainWindow& window, const QString& name)
{
    QWidget* editor = window.activeEditor();
    T* found = editor ? editor->findChild<T*>(name) : nullptr;
    if (!found)
        qWarning() << "no control" << name;
    return found;
}

// A column of an item's stored row in the job in progress.
inline QVariant StoredItemValue(store::AppContext& ctx, const QString& key, const QString& column)
{
    const auto row = ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM Nodes WHERE job='working' AND Node=?"),
                                                {store::NodeNumberText(key).toInt()});
    return row ? row->value(column) : QVariant();
}

// Chooses the first complete construction of the picker by catalogue number, as a user would.
inline void ChooseFirstByNumber(gui::DrillDownPicker* dd)
{
    QVERIFY(dd);
    dd->setDdindex(1);
    for (int level = 0; level < dd->levelCount(); ++level) {
        QComboBox* box = dd->levelBox(level);
        QVERIFY(box->count() > 0);
        const int row = box->currentIndex() < 0 ? 0 : box->currentIndex();
        box->setCurrentIndex(row);
        emit box->activated(row);
    }
    QVERIFY(!dd->selectedkey().isEmpty());
}

}  // namespace ombrelta::testing
