#pragma once

#include <array>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QtTest>

#include "exchange/ImportSummaryWindow.h"
#include "reports/ReportGenerator.h"
#include "shell/JobTreeView.h"
#include "shell/MainWindow.h"
#include "job/ItemTree.h"
#include "store/AppContext.h"
#include "support/ModalWindow.h"

namespace ombrelta::testing {

// Where a person points at an item of the main window's job tree: the middle of its row,
// scrolled into view first.
inline QPoint TreePoint(gui::MainWindow& window, const QString& key)
{
    window.tree()->scrollTo(window.tree()->display()->indexOfKey(key));
    return window.tree()->itemRect(key).center();
}

// A press and a release of the button on the item.
inline void PressTreeItem(gui::MainWindow& window, const QString& key, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* viewport = window.tree()->viewport();
    QTest::mousePress(viewport, button, {}, TreePoint(window, key));
    QTest::mouseRelease(viewport, button, {}, TreePoint(window, key));
}

// A press on one item, a movement onto another with these keys held, and the release.
inline void DragTreeItem(gui::MainWindow& window, const QString& from, const QString& to, Qt::KeyboardModifiers keys)
{
    QWidget* viewport = window.tree()->viewport();
    const QPoint start = TreePoint(window, from);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    const QPoint end = TreePoint(window, to);
    for (const QPoint& point : {QPoint(start.x(), start.y() + 3), end}) {
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::LeftButton, keys);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, keys, end);
}

// Runs the command of the main window's tool of that name, as a click on its menu entry does.
inline void TriggerTool(gui::MainWindow& window, const char* tool)
{
    auto* action = window.findChild<QAction*>(QString::fromLatin1(tool));
    QVERIFY2(action, tool);
    action->trigger();
}

// Adds an item under `under` with the add-item bar's tool, the required entry it leaves
// cleared; the new item's key.
inline QString AddTreeItem(gui::MainWindow& window, store::AppContext& ctx, const QString& under, const char* tool)
{
    ctx.jobTree().select(under);
    TriggerTool(window, tool);
    ctx.RequiredEntryFlag = false;
    return ctx.jobTree().selectedKey();
}

// A wall with a window and a door, a ceiling with a skylight and a floor in the room, added
// through the add-item bar; their keys in that order.
inline std::array<QString, 6> AddOneOfEachElement(gui::MainWindow& window, store::AppContext& ctx, const QString& room)
{
    const QString wall = AddTreeItem(window, ctx, room, "ItemWall");
    const QString opening = AddTreeItem(window, ctx, wall, "ItemWindow");
    const QString door = AddTreeItem(window, ctx, wall, "ItemDoor");
    const QString ceiling = AddTreeItem(window, ctx, room, "ItemCeiling");
    const QString skylight = AddTreeItem(window, ctx, ceiling, "ItemSkylight");
    const QString floor = AddTreeItem(window, ctx, room, "ItemFloor");
    return {wall, opening, door, ceiling, skylight, floor};
}

// Writes the gbXML text into the file and makes it the user's choice for File > Import gbXML...
inline void ChooseGbxmlFile(gui::MainWindow& window, const QString& path, const char* text)
{
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();
    window.setGbxmlFileChooser([path](QWidget*, const QString&, const QString&, const QString&) { return path; });
}

// Closes the summary windows the imports left open.
inline void CloseImportSummaries()
{
    for (QWidget* summary : QApplication::topLevelWidgets()) {
        if (qobject_cast<gui::ImportSummaryWindow*>(summary))
            summary->close();
    }
}

// Runs the Reports command; when its report generator opens, closes it at once. Whether it
// opened.
inline bool RunReports(gui::MainWindow& window)
{
    bool opened = false;
    const WhenModalShows<gui::ReportGenerator> close([&opened](gui::ReportGenerator& modal) {
        opened = true;
        modal.vaBtn1_Click(2);
    });
    TriggerTool(window, "mnuReports");
    return opened;
}

// The window name of the editor in front; empty when none is.
inline QString FrontEditor(const gui::MainWindow& window)
{
    QWidget* editor = window.activeEditor();
    return editor ? editor->objectName() : QString();
}

}  // namespace ombrelta::testing
