#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "editors/airflow/FrameDuct.h"
#include "editors/airflow/InfVentDuct.h"
#include "shell/DrillDownPicker.h"
#include "shell/LeftPane.h"
#include "shell/MainWindow.h"
#include "shell/NumericBox.h"
#include "shell/OmbrCheck.h"
#include "shell/WindowConventions.h"
#include "store/Databases.h"
#include "support/OpenedDataFolder.h"
#include "support/PickerPath.h"
#include "support/PrintsToFile.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::DrillDownPicker;
using ombrelta::gui::InfVentDuct;
using ombrelta::gui::NumericBox;
using ombrelta::testing::pickPath;

namespace {

const QString kAttic = QStringLiteral("Attic|Vented Attic|Asphalt Shingles|Medium");

// The whole stored record of the infiltration item, column by column.
QStringList storedRecord(ombrelta::store::AppContext& ctx, int node)
{
    QStringList cells;
    const auto row = ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM IVDSettings WHERE job = 'working' AND Node = ?"), {node});
    for (int i = 0; row && i < row->count(); ++i)
        cells << row->fieldName(i) + QLatin1Char('=') + row->value(i).toString();
    return cells;
}

struct Host : ombrelta::gui::EditorHost {
    explicit Host(ombrelta::store::AppContext& ctx) : check(ctx) {}
    void setCurrentLoadsValid(bool v) override { valid.append(v); }
    ombrelta::gui::OmbrCheck& checker() override { return check; }
    ombrelta::gui::OmbrCheck check;
    QList<bool> valid;
};

}  // namespace

// The window over a delivered data folder: a system with one conditioned room, its three
// items and a stored record.
class TstInfVentDuct : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<InfVentDuct> m_window;

    ombrelta::store::AppContext& ctx() { return m_data->ctx; }

    template <typename T>
    T* child(const QString& name)
    {
        T* found = m_window->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    double stored(const char* column)
    {
        return ctx().DbLoadData.scalar(QStringLiteral("SELECT %1 FROM Nodes WHERE job = 'working' AND Node = 2")
                                           .arg(QString::fromLatin1(column))).toDouble();
    }

    void type(NumericBox* box, const QString& text)
    {
        box->editor()->selectAll();
        QTest::keyClicks(box->editor(), text);
        QTest::keyClick(box->editor(), Qt::Key_Return);
        QTest::keyClick(box->editor(), Qt::Key_Tab);
    }

    // The program's main window over its own fresh job, built at the start; none when it
    // could not be shown.
    std::unique_ptr<ombrelta::gui::MainWindow> startMainWindow()
    {
        m_window.reset();
        ctx().DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working'"));
        auto main = std::make_unique<ombrelta::gui::MainWindow>(ctx());
        main->show();
        if (!QTest::qWaitForWindowExposed(main.get()))
            return nullptr;
        main->MDIForm_Load(nullptr);
        return main;
    }
    // A click on the item in the main window's job tree.
    static void pressItem(ombrelta::gui::MainWindow& main, const QString& key)
    {
        main.tree()->scrollTo(main.tree()->display()->indexOfKey(key));
        const QPoint at = main.tree()->itemRect(key).center();
        QTest::mousePress(main.tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(main.tree()->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(ctx());
        ctx().Customer.outdoorWinter = 0;
        ctx().Customer.indoorWinter = 70;
        ctx().Customer.outdoorSummer = 90;
        ctx().Customer.indoorSummer = 75;
        for (const char* sql :
             {"INSERT INTO Nodes (job, Node, Parent, Tag, Name) VALUES ('working', 1, 0, 'system', 'Main')",
              "INSERT INTO Nodes (job, Node, Parent, Tag, Name) VALUES ('working', 2, 1, 'inf', 'Infiltration')",
              "INSERT INTO Nodes (job, Node, Parent, Tag, Name) VALUES ('working', 3, 1, 'vent', 'Ventilation')",
              "INSERT INTO Nodes (job, Node, Parent, Tag, Name, Type, Length, Width, Height) "
              "VALUES ('working', 5, 1, 'room', 'Office', 'Conditioned Area', 20, 10, 8)",
              "UPDATE Nodes SET ductheat = 0.2 WHERE Node = 2"})
            ctx().DbLoadData.exec(QString::fromLatin1(sql));
        m_host = std::make_unique<Host>(ctx());
        m_window = std::make_unique<InfVentDuct>(ctx(), *m_host);
    }

    void cleanup()
    {
        m_window.reset();
        m_host.reset();
        m_data.reset();
    }

    // Opening an item fills every frame from the record, the Areas grid from the rooms, and
    // never colours the current item loads as incomplete.
    void loadShowsTheSystemsRooms()
    {
        m_window->LoadNode(QStringLiteral("n2"));
        QCOMPARE(m_window->txtID(), QStringLiteral("n2"));
        auto* areas = child<QTableWidget>(QStringLiteral("vsfg"));
        QCOMPARE(areas->rowCount(), 1);
        QStringList cells;
        for (int c = 0; c < 8; ++c)
            cells << areas->item(0, c)->text();
        QCOMPARE(cells.join(QLatin1Char(' ')), QStringLiteral("Office 200 8 1600 1 200 8 1600"));
        QCOMPARE(child<QLineEdit>(ArrayName(QStringLiteral("fpdsinput"), 22))->text(), QStringLiteral("1600"));
        QCOMPARE(child<QComboBox>(ArrayName(QStringLiteral("cmbTight"), 0))->currentText(), QStringLiteral("Average"));
        QCOMPARE(child<QComboBox>(QStringLiteral("cmbFloors"))->currentText(), QStringLiteral("One"));
        QVERIFY(child<QTreeWidget>(QStringLiteral("vsfgCL"))->topLevelItemCount() > 0);
        QVERIFY(!m_host->valid.isEmpty() && m_host->valid.last());
    }

    // Typing the ventilation air flow computes the loads and stores htgventcfm at once; the
    // save stores the record whole, the duct factors being the duct frame's (no duct system
    // chosen: 0), not what the row held before.
    void typedVentilationReachesTheStore()
    {
        m_window->LoadNode(QStringLiteral("n2"));
        type(child<NumericBox>(ArrayName(QStringLiteral("calcInput"), 13)), QStringLiteral("100"));
        QCOMPARE(stored("htgventcfm"), 100.0);
        QVERIFY(child<QLineEdit>(ArrayName(QStringLiteral("fpdsinput"), 9))->text().toDouble() > 0);
        child<QTabBar>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
        QVERIFY(child<QWidget>(QStringLiteral("frameBlowDoor"))->isVisibleTo(m_window.get()));
        QVERIFY(!child<QWidget>(ArrayName(QStringLiteral("frameSqFt"), 1))->isVisibleTo(m_window.get()));
        m_window->SaveNode();
        QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT method FROM IVDSettings WHERE Node = 2")).toString(),
                 QStringLiteral("bd"));
        QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT specifiedvent FROM IVDSettings WHERE Node = 2")).toDouble(), 100.0);
        QCOMPARE(stored("ductheat"), 0.0);
        QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM IVDAreas WHERE Node = 2")).toInt(), 1);
    }

    // A quantity typed into the ventilation grid gives the row's total and the grid total;
    // letters are refused as a numeric box refuses them, and the cell and the totals keep what
    // they held.
    void typedQuantityInTheVentilationGrid()
    {
        m_window->LoadNode(QStringLiteral("n2"));
        auto* tree = child<QTreeWidget>(QStringLiteral("vsfvent"));
        QTreeWidgetItem* first = tree->topLevelItem(0)->child(0);
        const double cfm = first->text(3).toDouble();
        first->setText(2, QStringLiteral("3"));
        QTRY_COMPARE(child<QLineEdit>(ArrayName(QStringLiteral("fpdsinput"), 5))->text().toDouble(), 3 * cfm);
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(4).toDouble(), 3 * cfm);
        const std::size_t told = m_data->ui.shown.size();
        tree->topLevelItem(0)->child(0)->setText(2, QStringLiteral("abc"));
        QTRY_COMPARE(m_data->ui.shown.size(), told + 1);
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Qty: \u201Cabc\u201D is not a number this box can read. Type a number such as 12.5."));
        QTRY_COMPARE(tree->topLevelItem(0)->child(0)->text(2), QStringLiteral("3"));
        QCOMPARE(child<QLineEdit>(ArrayName(QStringLiteral("fpdsinput"), 5))->text().toDouble(), 3 * cfm);
    }

    // A quantity typed in a subgroup of the component leakage grid keeps that subgroup and the
    // group above it open: the grid is filled anew after each entry, with the groups as they were.
    void anEntryKeepsItsSubgroupOpen()
    {
        m_window->LoadNode(QStringLiteral("n2"));
        auto* tree = child<QTreeWidget>(QStringLiteral("vsfgCL"));
        // The first data row inside a group inside a group, and its first quantity column; found
        // anew after each entry, the grid's items being made again.
        struct Spot {
            QTreeWidgetItem* row = nullptr;
            int column = -1;
        };
        const auto find = [&] {
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                QTreeWidgetItem* item = *it;
                if (item->childCount() > 0 || !item->parent() || !item->parent()->parent())
                    continue;
                for (int c = 0; c < tree->columnCount(); ++c) {
                    const int gridColumn = item->data(c, Qt::UserRole + 2).toInt();
                    if (gridColumn == 4 || gridColumn == 7 || gridColumn == 10)
                        return Spot{item, c};
                }
            }
            return Spot{};
        };
        Spot spot = find();
        QVERIFY2(spot.row, "a subgroup with a quantity");
        spot.row->parent()->parent()->setExpanded(true);
        spot.row->parent()->setExpanded(true);
        for (const char* quantity : {"2", "3"}) {
            spot.row->setText(spot.column, QString::fromLatin1(quantity));
            // The entry reaches the grid's core by a queued call, which fills the grid anew: deliver
            // it, so that what follows looks at the rows made after the entry.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            spot = find();
            QVERIFY(spot.row);
            QCOMPARE(spot.row->text(spot.column), QString::fromLatin1(quantity));
            QVERIFY(spot.row->parent()->isExpanded());
            QVERIFY(spot.row->parent()->parent()->isExpanded());
        }
    }

    // A click on a quantity of the component leakage or the ventilation grid gives it a new entry
    // through its calculator: "-1" over 4 is the number -1, refused as every negative quantity,
    // and the cell, every figure the window shows and the stored record keep what they held.
    void aMinusTypedOverAQuantityIsANegativeEntry()
    {
        m_window->LoadNode(QStringLiteral("n2"));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        struct Spot {
            QTreeWidgetItem* row = nullptr;
            int column = -1;
        };
        // The first quantity of a grid, found anew after each entry, the grid's items being made again.
        const auto firstQuantity = [](QTreeWidget* tree, QList<int> gridColumns) {
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                for (int c = 0; c < tree->columnCount() && (*it)->childCount() == 0; ++c) {
                    if (gridColumns.contains((*it)->data(c, Qt::UserRole + 2).toInt()))
                        return Spot{*it, c};
                }
            }
            return Spot{};
        };
        const auto figures = [this] {
            QStringList shown;
            // What shows: the grid's hidden calculator box takes each cell's text.
            for (const QLineEdit* box : m_window->findChildren<QLineEdit*>()) {
                if (box->isVisible())
                    shown << box->objectName() + QLatin1Char('=') + box->text();
            }
            return shown;
        };
        const struct {
            const char* grid;
            int tab;  // the method tab that shows it; -1 for a grid always shown
            QList<int> quantityColumns;
        } cases[] = {
            {"vsfgCL", 2, {4, 7, 10}},
            {"vsfvent", -1, {4}},
        };
        for (const auto& c : cases) {
            if (c.tab >= 0)
                child<QTabBar>(QStringLiteral("TabStrip1"))->setCurrentIndex(c.tab);
            auto* tree = child<QTreeWidget>(QString::fromLatin1(c.grid));
            Spot spot = firstQuantity(tree, c.quantityColumns);
            QVERIFY2(spot.row, c.grid);
            spot.row->setText(spot.column, QStringLiteral("4"));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            spot = firstQuantity(tree, c.quantityColumns);
            QCOMPARE(spot.row->text(spot.column), QStringLiteral("4"));
            for (QTreeWidgetItem* up = spot.row->parent(); up; up = up->parent())
                up->setExpanded(true);
            tree->scrollToItem(spot.row);
            QVERIFY2(tree->isVisible(), c.grid);
            const QStringList shown = figures();
            const QStringList stored = storedRecord(ctx(), 2);
            const std::size_t told = m_data->ui.shown.size();

            // Keys into the calculator once it shows, whenever the grid's queued call opens it.
            QTimer keyer;
            connect(&keyer, &QTimer::timeout, this, [&keyer] {
                if (auto* popup = qobject_cast<ombrelta::gui::CalculatorPopup*>(QApplication::activePopupWidget())) {
                    keyer.stop();
                    QTest::keyClicks(popup, QStringLiteral("-1"));
                    QTest::keyClick(popup, Qt::Key_Return);
                }
            });
            keyer.start(10);
            const QRect row = tree->visualItemRect(spot.row);
            const QPoint at(tree->header()->sectionViewportPosition(spot.column) + tree->header()->sectionSize(spot.column) / 2,
                            row.center().y());
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
            // The calculator opens once the grid's own signal is done with the item.
            QTRY_COMPARE(m_data->ui.shown.size(), told + 1);
            QVERIFY(!keyer.isActive());
            QVERIFY2(m_data->ui.lastText().contains(QStringLiteral("cannot be negative")), qPrintable(m_data->ui.lastText()));
            spot = firstQuantity(tree, c.quantityColumns);
            QCOMPARE(spot.row->text(spot.column), QStringLiteral("4"));
            QCOMPARE(figures(), shown);
            QCOMPARE(storedRecord(ctx(), 2), stored);
        }
    }

    // A multipoint blower door test works its ELA4 out of C and n: the box shows it as every
    // display shows a worked-out number, to ten significant digits (6.936321785, not
    // 6.93632178487606), while the record keeps every digit; so it shows again on reopening.
    void multipointElaShowsAsWorkedOut()
    {
        m_window->LoadNode(QStringLiteral("n2"));
        child<QTabBar>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
        child<QRadioButton>(ArrayName(QStringLiteral("Option2"), 1))->click();
        type(child<NumericBox>(ArrayName(QStringLiteral("fpBlowDoor"), 0)), QStringLiteral("1.5"));
        type(child<NumericBox>(ArrayName(QStringLiteral("fpBlowDoor"), 1)), QStringLiteral("0.65"));
        m_window->SaveNode();
        const double ela = ctx().DbLoadData.scalar(QStringLiteral("SELECT bdpd FROM IVDSettings WHERE Node = 2")).toDouble();
        QVERIFY(ela > 0);
        const auto significant = [](QString text) {
            text.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
            while (text.startsWith(QLatin1Char('0')))
                text.remove(0, 1);
            return text.size();
        };
        for (int opening = 0; opening < 2; ++opening) {
            const QString shown = child<NumericBox>(ArrayName(QStringLiteral("fpBlowDoor"), 2))->text();
            QVERIFY2(significant(shown) <= 10, qPrintable(shown));
            QVERIFY2(std::abs(shown.toDouble() - ela) <= 5e-10 * ela, qPrintable(shown));
            QVERIFY(shown.toDouble() != ela);  // the record keeps the digits the box leaves out
            m_window->LoadNode(QStringLiteral("n2"));
        }
        // A single point test takes its ELA4 as an entry: the box shows what the load uses,
        // every digit of the value the multipoint test left.
        child<QRadioButton>(ArrayName(QStringLiteral("Option2"), 0))->click();
        QCOMPARE(child<NumericBox>(ArrayName(QStringLiteral("fpBlowDoor"), 2))->text().toDouble(), ela);
    }

    // An SER above 1 is told when the value is committed, and the focus goes back to it.
    // The duct frame sits in the window: it shows the floor areas the infiltration frame
    // shows, and one save writes the infiltration fields and the duct runs into one record,
    // the row holding the duct frame's runs and factors. Load, save, load gives the same
    // record; neither part's values are lost to the other's.
    void infiltrationAndDuctRunsSaveAsOneRecord()
    {
        // A first-floor room, so the runs have a floor-area basis.
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Direction = 1 WHERE Node = 5"));
        m_window->LoadNode(QStringLiteral("n2"));
        ombrelta::gui::frameDuct& duct = m_window->ductFrame();
        QCOMPARE(child<QLineEdit>(ArrayName(QStringLiteral("fpdsinput"), 21))->text(), QStringLiteral("200"));
        QCOMPARE(duct.core().heatedArea(), 200.0);
        QCOMPARE(duct.core().cooledArea(), 200.0);
        type(child<NumericBox>(ArrayName(QStringLiteral("calcInput"), 13)), QStringLiteral("100"));
        pickPath(child<DrillDownPicker>(ArrayName(QStringLiteral("DuctDD"), 1)), kAttic);
        type(child<NumericBox>(ArrayName(QStringLiteral("fpDuct"), 0)), QStringLiteral("300"));
        m_window->SaveNode();
        const auto text = [&](const char* column) {
            return ctx().DbLoadData.scalar(QStringLiteral("SELECT %1 FROM IVDSettings WHERE Node = 2").arg(QLatin1String(column))).toString();
        };
        QCOMPARE(text("specifiedvent"), QStringLiteral("100"));
        QCOMPARE(text("ducttype"), kAttic);
        QCOMPARE(text("ductsupsa"), QStringLiteral("300"));
        QVERIFY(duct.core().result(0).heatFactor > 0);
        QCOMPARE(stored("ductheat"), duct.core().result(0).heatFactor);
        const QStringList first = storedRecord(ctx(), 2);

        // The duct frame's own save leaves the infiltration fields as they are.
        duct.SaveNode();
        QCOMPARE(storedRecord(ctx(), 2), first);

        // Another window loads both parts; its save writes the same record.
        InfVentDuct again(ctx(), *m_host);
        again.LoadNode(QStringLiteral("2"));
        QCOMPARE(again.findChild<NumericBox*>(ArrayName(QStringLiteral("calcInput"), 13))->text(), QStringLiteral("100"));
        QCOMPARE(again.findChild<DrillDownPicker*>(ArrayName(QStringLiteral("DuctDD"), 1))->selpath(), kAttic);
        QCOMPARE(again.findChild<NumericBox*>(ArrayName(QStringLiteral("fpDuct"), 0))->text(), QStringLiteral("300"));
        again.SaveNode();
        QCOMPARE(storedRecord(ctx(), 2), first);

        // Preview saves the whole editor, the infiltration part with the runs.
        type(again.findChild<NumericBox*>(ArrayName(QStringLiteral("calcInput"), 13)), QStringLiteral("120"));
        again.findChild<QPushButton*>(ArrayName(QStringLiteral("vaBtn1"), 3))->click();
        QCOMPARE(text("specifiedvent"), QStringLiteral("120"));
        QCOMPARE(text("ductsupsa"), QStringLiteral("300"));
        QVERIFY(m_data->ui.shown.empty());
    }

    // Through the main window: a run edited on the Duct Load item and a ventilation flow typed
    // on the Infiltration item are both saved when the user moves on, and both are shown again.
    void ductLoadItemThroughTheMainWindow()
    {
        // The program's own fresh job, built at the start.
        const std::unique_ptr<ombrelta::gui::MainWindow> window = startMainWindow();
        QVERIFY(window);
        ombrelta::gui::MainWindow& main = *window;
        const auto press = [&](const QString& key) { pressItem(main, key); };
        const auto editor = [&] { return main.activeEditor(); };
        const auto inEditor = [&](const QString& name) { return editor()->findChild<QWidget*>(name); };
        const auto text = [&](const char* column) {
            return ctx().DbLoadData.scalar(QStringLiteral("SELECT %1 FROM IVDSettings WHERE Node = 2").arg(QLatin1String(column))).toString();
        };

        press(QStringLiteral("n4"));
        QCOMPARE(editor()->objectName(), QStringLiteral("frmInfVentDuct"));
        QVERIFY(inEditor(QStringLiteral("frameDuct"))->isVisibleTo(editor()));
        QVERIFY(!inEditor(QStringLiteral("frameInf"))->isVisibleTo(editor()));
        pickPath(qobject_cast<DrillDownPicker*>(inEditor(ArrayName(QStringLiteral("DuctDD"), 1))), kAttic);
        type(qobject_cast<NumericBox*>(inEditor(ArrayName(QStringLiteral("fpDuct"), 0))), QStringLiteral("250"));
        press(QStringLiteral("n1"));
        QCOMPARE(text("ducttype"), kAttic);
        QCOMPARE(text("ductsupsa"), QStringLiteral("250"));

        press(QStringLiteral("n2"));
        QVERIFY(inEditor(QStringLiteral("frameInf"))->isVisibleTo(editor()));
        type(qobject_cast<NumericBox*>(inEditor(ArrayName(QStringLiteral("calcInput"), 13))), QStringLiteral("80"));
        press(QStringLiteral("n1"));
        QCOMPARE(text("specifiedvent"), QStringLiteral("80"));
        QCOMPARE(text("ductsupsa"), QStringLiteral("250"));

        press(QStringLiteral("n4"));
        QCOMPARE(qobject_cast<DrillDownPicker*>(inEditor(ArrayName(QStringLiteral("DuctDD"), 1)))->selpath(), kAttic);
        QCOMPARE(qobject_cast<NumericBox*>(inEditor(ArrayName(QStringLiteral("fpDuct"), 0)))->text(), QStringLiteral("250"));
        QCOMPARE(qobject_cast<NumericBox*>(inEditor(ArrayName(QStringLiteral("calcInput"), 13)))->text(), QStringLiteral("80"));
        // The fresh job's rooms have no floor area yet: the run chosen is told to count nothing,
        // as information, once for each opening of the system's items, and nothing else is shown.
        QVERIFY(!m_data->ui.shown.empty());
        for (const auto& shown : m_data->ui.shown) {
            QCOMPARE(shown.icon, ombrelta::store::MsgIcon::Information);
            QVERIFY2(shown.text.contains(QStringLiteral("the duct runs SA1 have no duct loss or gain")), qPrintable(shown.text));
        }
        QVERIFY(m_data->ui.shown.size() <= 3);
    }

    // The system's last conditioned room made unconditioned leaves its duct runs nothing to be
    // worked out on: the designer hears it once for that choice, and once again for the click
    // that opens the duct item while the room is still open, not once for each roll-up or
    // notice the command runs.
    void aSystemWithoutFloorAreaIsToldOncePerCommand()
    {
        const std::unique_ptr<ombrelta::gui::MainWindow> window = startMainWindow();
        QVERIFY(window);
        ombrelta::gui::MainWindow& main = *window;
        const auto press = [&](const QString& key) { pressItem(main, key); };
        press(QStringLiteral("n0"));
        ctx().DbLoadData.exec(QStringLiteral(
            "UPDATE Nodes SET unsaved = 0, Type = 'Conditioned Area', Length = 40, Width = 30, Height = 9, Direction = 1 "
            "WHERE job = 'working' AND Node = 5"));
        press(QStringLiteral("n4"));
        pickPath(qobject_cast<DrillDownPicker*>(main.activeEditor()->findChild<QWidget*>(ArrayName(QStringLiteral("DuctDD"), 1))), kAttic);
        press(QStringLiteral("n5"));
        QCOMPARE(main.activeEditor()->objectName(), QStringLiteral("frmRoom"));

        const auto toldSince = [&](std::size_t from) {
            int told = 0;
            for (std::size_t i = from; i < m_data->ui.shown.size(); ++i) {
                if (m_data->ui.shown[i].text.contains(QStringLiteral("the duct runs SA1 have no duct loss or gain")))
                    ++told;
            }
            return told;
        };
        std::size_t before = m_data->ui.shown.size();
        auto* setup = main.activeEditor()->findChild<QComboBox*>(QStringLiteral("Combo2"));
        QVERIFY(setup);
        setup->setCurrentIndex(setup->findText(QStringLiteral("Unconditioned Area")));
        emit setup->textActivated(setup->currentText());
        QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT Type FROM Nodes WHERE job = 'working' AND Node = 5")).toString(),
                 QStringLiteral("Unconditioned Area"));
        QCOMPARE(toldSince(before), 1);

        before = m_data->ui.shown.size();
        press(QStringLiteral("n4"));
        QCOMPARE(main.activeEditor()->objectName(), QStringLiteral("frmInfVentDuct"));
        QCOMPARE(toldSince(before), 1);
    }

    // Opened after a report, the duct item shows at once every run's loads, those the report's
    // roll-up applied the factors to, and the duct loads the system's totals hold; the current
    // item boxes add them up.
    void ductItemOpenedAfterAReportShowsEveryRunsLoads()
    {
        const std::unique_ptr<ombrelta::gui::MainWindow> window = startMainWindow();
        QVERIFY(window);
        ombrelta::gui::MainWindow& main = *window;
        const auto press = [&](const QString& key) { pressItem(main, key); };
        const auto box = [&](const char* array, int index) {
            return qobject_cast<NumericBox*>(main.activeEditor()->findChild<QWidget*>(ArrayName(QString::fromLatin1(array), index)));
        };
        const auto system = [&](const char* column) {
            return ctx().DbLoadData.scalar(QStringLiteral("SELECT %1 FROM Nodes WHERE job = 'working' AND Node = 1")
                                               .arg(QLatin1String(column))).toDouble();
        };
        // The customer row first: its first save flags every item, and the wall below is to
        // keep the loads it is given.
        press(QStringLiteral("n0"));
        ctx().DbLoadData.exec(QStringLiteral(
            "UPDATE Nodes SET unsaved = 0, Type = 'Conditioned Area', Length = 40, Width = 30, Height = 9, Direction = 1 "
            "WHERE job = 'working' AND Node = 5"));
        ctx().DbLoadData.exec(QStringLiteral(
            "INSERT INTO Nodes (job, Node, Parent, Tag, Name, Type, Direction, Length, Height, partstd, partwtd, Construction, "
            "HeatLoad, CoolLoadSens, CoolLoadLat, unsaved, reCalculate) VALUES "
            "('working', 40, 5, 'wall', 'North', '12', 0, 40, 9, -999, -999, 'Frame', 30000, 20000, 0, 0, 0)"));

        // SA1 and RA1 in the attic, saved when another item opens.
        press(QStringLiteral("n4"));
        pickPath(qobject_cast<DrillDownPicker*>(main.activeEditor()->findChild<QWidget*>(ArrayName(QStringLiteral("DuctDD"), 1))), kAttic);
        pickPath(qobject_cast<DrillDownPicker*>(main.activeEditor()->findChild<QWidget*>(ArrayName(QStringLiteral("DuctDDRa"), 1))), kAttic);
        type(box("fpDuct", 0), QStringLiteral("400"));
        type(box("fpDuct", 1), QStringLiteral("120"));
        press(QStringLiteral("n1"));

        main.ActiveBar1_ToolClick(QStringLiteral("mnuReportsSystem"));
        auto* sheet = main.findChild<QWidget*>(QStringLiteral("arSystemReport"));
        QVERIFY(sheet);
        sheet->close();
        const double heating = system("snHeatLoad");
        const double sensible = system("snCoolLoadSens");
        QVERIFY(heating > 30000);

        press(QStringLiteral("n4"));
        constexpr int heatLoad[] = {15, 38, 44, 50, 33, 57, 64, 71};
        constexpr int sensLoad[] = {25, 39, 45, 51, 34, 58, 65, 72};
        for (int run = 0; run < 8; ++run) {
            QCOMPARE(box("fpdsinput", heatLoad[run])->numericvalue(), std::floor(heating + 0.5));
            QCOMPARE(box("fpdsinput", sensLoad[run])->numericvalue(), std::floor(sensible + 0.5));
        }
        QVERIFY(system("ductheat") > 0);
        QCOMPARE(box("fpdsinput", 14)->numericvalue(), system("ductheat"));
        QCOMPARE(box("fpdsinput", 13)->numericvalue(), system("ductcoolsens"));
        QCOMPARE(box("fpdsinput", 32)->numericvalue(), system("ductheatra"));
        QCOMPARE(box("fpdsinput", 31)->numericvalue(), system("ductcoolsensra"));
        QCOMPARE(box("fpdsinput", 8)->numericvalue(), system("ductcoollat"));
        const auto current = [&](int i) {
            return main.pane()->findChild<QLineEdit*>(ArrayName(QStringLiteral("fpLoad1"), i))->text().toDouble();
        };
        QCOMPARE(current(0), system("ductheat") + system("ductheatra"));
        QCOMPARE(current(1), system("ductcoolsens") + system("ductcoolsensra"));
        QCOMPARE(current(2), system("ductcoollat"));
        QVERIFY(m_data->ui.shown.empty());
    }

    // "Print Screen" goes through the printer every print is chosen by and puts each grid on the
    // page as the screen shows it, rows and all: the page's picture (pdfimages) has a dark pixel
    // inside the frame, where the rows' text is.
    void printScreenShowsTheGridsRows()
    {
        const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
        QVERIFY(!pdfimages.isEmpty());
        m_window->LoadNode(QStringLiteral("n2"));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTemporaryDir dir;
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        const ombrelta::testing::PrintsToFile toFile(printed);
        // Component leakage shows its grid on its tab.
        child<QTabBar>(QStringLiteral("TabStrip1"))->setCurrentIndex(2);
        const std::pair<const char*, const char*> grids[] = {{"vsfgCL", "vaBtn1(5)"}, {"vsfvent", "vaBtn1(0)"}};
        for (const auto& [name, button] : grids) {
            auto* tree = child<QTreeWidget>(QString::fromLatin1(name));
            tree->insertTopLevelItem(0, new QTreeWidgetItem(QStringList{QStringLiteral("Office")}));
            QVERIFY2(tree->isVisible(), name);
            QFile::remove(printed);
            child<QPushButton>(QString::fromLatin1(button))->click();
            QVERIFY2(QFile::exists(printed), name);
            QProcess images;
            images.start(pdfimages, {QStringLiteral("-png"), printed, dir.filePath(QStringLiteral("page"))});
            QVERIFY(images.waitForFinished(-1) && images.exitCode() == 0);
            QImage page(dir.filePath(QStringLiteral("page-000.png")));
            QVERIFY2(!page.isNull(), name);
            page = page.convertToFormat(QImage::Format_Grayscale8);
            bool drawn = false;
            for (int y = 3; y < page.height() - 3 && !drawn; ++y)
                for (int x = 3; x < page.width() - 3 && !drawn; ++x)
                    drawn = qGray(page.pixel(x, y)) < 128;
            QVERIFY2(drawn, qPrintable(QStringLiteral("%1: nothing drawn inside the frame of a %2 x %3 picture").arg(QString::fromLatin1(name)).arg(page.width()).arg(page.height())));
        }
    }

    void serOutOfRangeIsTold()
    {
        m_window->show();
        m_window->LoadNode(QStringLiteral("n2"));
        child<QCheckBox>(QStringLiteral("chkHRV"))->setChecked(true);
        auto* heating = child<NumericBox>(ArrayName(QStringLiteral("calcInput"), 14));
        heating->editor()->selectAll();
        QTest::keyClicks(heating->editor(), QStringLiteral("1.2"));
        QTest::keyClick(heating->editor(), Qt::Key_Return);
        QCOMPARE(m_data->ui.lastText(), ombrelta::airflow::infiltration::InfVentDuctEditor::serMessage(14, 1.2));
        QVERIFY(m_data->ui.lastText().startsWith(QStringLiteral("Heating SER: 1.2 ")));
    }
};

QTEST_MAIN(TstInfVentDuct)
#include "tst_infventduct.moc"
