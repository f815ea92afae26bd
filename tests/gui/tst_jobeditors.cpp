#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTimer>

#include "core/editors/EditorFrame.h"
#include "editors/GridPrint.h"
#include "shell/DrillDownPicker.h"
#include "shell/ItemEditor.h"
#include "shell/LeftPane.h"
#include "shell/MessageBoxUi.h"
#include "shell/NumericBox.h"
#include "shell/JobTreeView.h"
#include "shell/MainWindow.h"
#include "shell/WindowConventions.h"
#include "job/AddItems.h"
#include "store/Databases.h"
#include "job/ItemTree.h"
#include "job/NodeIds.h"
#include "job/RecalcFlags.h"
#include "support/EditorInput.h"
#include "support/MainWindowInput.h"
#include "support/OpenDialogChoice.h"
#include "support/OpenedDataFolder.h"
#include "support/WindowInput.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::MainWindow;

// The job editors opened through the main window over the delivered data: n0 the building
// root, n1 the system with n2 to n4, and its room n5.
class TstJobEditors : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    std::unique_ptr<MainWindow> m_window;

    ombrelta::store::AppContext& ctx() { return m_data->ctx; }
    ombrelta::testing::ScriptedUi& ui() { return m_data->ui; }
    ombrelta::store::ItemTree& items() { return ctx().jobTree(); }

    void start()
    {
        m_window = std::make_unique<MainWindow>(ctx());
        m_window->setProgramEnd([] {});
        ombrelta::testing::showActive(m_window.get());
        m_window->MDIForm_Load();
    }
    void open(const QString& key)
    {
        items().select(key);
        m_window->NodeClick(key);
    }
    QWidget* front() const { return m_window->activeEditor(); }
    // A new job's room, given its sizes by typing, so that it can be left.
    void openSizedRoom()
    {
        start();
        open(QStringLiteral("n5"));
        for (int index : {5, 6, 7}) {
            QLineEdit* size = control<ombrelta::gui::NumericBox>(ArrayName(QStringLiteral("cD1"), index))->editor();
            QTest::keyClicks(size, QStringLiteral("9"));
            QTest::keyClick(size, Qt::Key_Return);
        }
    }
    template <typename T>
    T* control(const QString& name)
    {
        return ombrelta::testing::FrontControl<T>(*m_window, name);
    }
    QVariant rowValue(const QString& key, const QString& column) { return ombrelta::testing::StoredItemValue(ctx(), key, column); }
    // Why a grid's rows do not take the height they need at its width, once its columns have
    // taken that width; empty when they do.
    static QString rowFault(QTableWidget* grid)
    {
        if (grid->horizontalHeader()->length() != grid->viewport()->width())
            return QStringLiteral("%1: columns %2 px across a grid of %3")
                .arg(grid->objectName())
                .arg(grid->horizontalHeader()->length())
                .arg(grid->viewport()->width());
        const QHeaderView* rows = grid->verticalHeader();
        for (int row = 0; row < grid->rowCount(); ++row) {
            const int need = std::max(static_cast<QAbstractItemView*>(grid)->sizeHintForRow(row), rows->sectionSizeHint(row));
            if (grid->rowHeight(row) != need)
                return QStringLiteral("%1 row %2 (\"%3\"): %4 px tall, needs %5 at %6 px")
                    .arg(grid->objectName())
                    .arg(row)
                    .arg(grid->item(row, 0)->text())
                    .arg(grid->rowHeight(row))
                    .arg(need)
                    .arg(grid->columnWidth(0));
        }
        return QString();
    }
    QString childTagged(const QString& parent, const QString& tag)
    {
        for (const QString& key : items().childKeys(parent)) {
            if (items().item(key).tag == tag)
                return key;
        }
        return QString();
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(ctx());
    }
    void cleanup()
    {
        m_window.reset();
        m_data.reset();
    }

    void zoneNameTypedRenamesTheTreeAndIsSavedWhenAnotherItemOpens()
    {
        start();
        items().select(QStringLiteral("n1"));
        QVERIFY(ombrelta::store::AddZone(ctx()));
        const QString zone = childTagged(QStringLiteral("n1"), QStringLiteral("zone"));
        QCOMPARE(front()->objectName(), QStringLiteral("frmZone"));
        auto* name = control<QComboBox>(QStringLiteral("cmbName"));
        QVERIFY(name);
        QCOMPARE(name->currentText(), QStringLiteral("Zone"));
        QVERIFY(name->count() > 1);
        QCOMPARE(control<QLineEdit>(QStringLiteral("txtID"))->text(), zone);

        name->lineEdit()->selectAll();
        QTest::keyClicks(name->lineEdit(), QStringLiteral("East Wing"));
        QCOMPARE(items().item(zone).caption, QStringLiteral("East Wing"));
        QCOMPARE(rowValue(zone, QStringLiteral("Name")).toString(), QStringLiteral("East Wing"));

        open(QStringLiteral("custinfo"));
        QCOMPARE(rowValue(zone, QStringLiteral("Name")).toString(), QStringLiteral("East Wing"));
        QCOMPARE(rowValue(zone, QStringLiteral("unsaved")).toBool(), false);
    }

    void newJobIsEnteredAndSavedFromTheCustomerEditor()
    {
        start();
        QCOMPARE(front()->objectName(), QStringLiteral("frmCustInfo"));
        auto* number = control<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 10));
        auto* name = control<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 0));
        QVERIFY(number && name);
        QCOMPARE(control<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 0))->currentText(), QStringLiteral("Chicago"));
        number->setFocus();
        QTest::keyClicks(number, QStringLiteral("J-7"));
        QTest::keyClicks(name, QStringLiteral("Acme Offices"));
        QCOMPARE(ctx().Customer.jobNumber, QStringLiteral("J-7"));

        // The shell saves the customer editor when another item opens.
        open(QStringLiteral("n5"));
        QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT Name FROM Custdata WHERE job='working'")).toString(),
                 QStringLiteral("Acme Offices"));
        m_window->ActiveBar1_ToolClick(QStringLiteral("mnuFileSave"));
        QCOMPARE(ui().lastText(), QStringLiteral("Saved job J-7 successfully!"));
        QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT tempjob FROM Custdata WHERE job='J-7'")).toString(),
                 QStringLiteral("J-7"));

        // A change after the save makes the exit ask before it discards anything. (The room's
        // dimensions, which would lock the tree, are not what is tested here.)
        ctx().RequiredEntryFlag = false;
        open(QStringLiteral("custinfo"));
        QCOMPARE(front()->objectName(), QStringLiteral("frmCustInfo"));
        QTest::keyClicks(name, QStringLiteral(" Ltd"));
        ui().answer(ombrelta::store::MsgAnswer::Cancel);
        QVERIFY(!m_window->close());
        QCOMPARE(ui().lastText(), QStringLiteral("Would you like to save the current job?"));
    }

    // A job saved with a city of one's own; the city then deleted in Setup > City Data, whose
    // question names the job, open and saved. The job, opened again, shows the city by name with
    // the figures it keeps and says it is gone; neither list offers it again, and Reports
    // works from those figures. A job that keeps none (saved by an older program) is refused
    // Reports with one message naming the city. Choosing another city ends the note.
    void aJobWhoseCityWasDeletedKeepsItsFiguresAndSaysSo()
    {
        ctx().DbWeatherCust.exec(QStringLiteral(
            "INSERT INTO bindata_cust (State, City, Elevation, Latitude, winter, summer, cwetbulb, grains55, grains50, "
            "grains45, \"Range\") VALUES ('Zland', 'Mytown', 500, 33.4, 20, 95, 75, 30, 37, 44, 'h')"));
        start();
        auto* state = control<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 1));
        auto* city = control<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 0));
        state->setFocus();
        QTest::keyClicks(state, QStringLiteral("Zland"));
        QCOMPARE(city->currentText(), QStringLiteral("Mytown"));
        QTest::keyClicks(control<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 10)), QStringLiteral("J100"));
        QTest::keyClicks(control<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 0)), QStringLiteral("Smith"));
        open(QStringLiteral("n1"));
        m_window->ActiveBar1_ToolClick(QStringLiteral("mnuFileSave"));
        QCOMPARE(ui().lastText(), QStringLiteral("Saved job J100 successfully!"));

        open(QStringLiteral("setup"));
        control<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
        auto* cityState = control<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 0));
        cityState->lineEdit()->setFocus();
        cityState->lineEdit()->selectAll();
        QTest::keyClicks(cityState->lineEdit(), QStringLiteral("Zland"));
        QCOMPARE(control<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 1))->currentText(), QStringLiteral("Mytown"));
        ui().shown.clear();
        control<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 0))->click();
        QCOMPARE(ui().shown.size(), 2u);
        QCOMPARE(ui().shown.front().text,
                 QStringLiteral("Mytown, Zland is the weather city of:\n  - the job open now, J100 (Smith)\n\n"
                                "This job keeps its figures (elevation, latitude, daily range, design temperatures and grains) "
                                "until a city is chosen for it in Customer Information.\n\nAre you sure you want to remove this entry?"));
        QCOMPARE(ui().lastText(), QStringLiteral("Record deleted."));

        ctx().RequiredEntryFlag = false;
        m_window->ActiveBar1_ToolClick(QStringLiteral("mnuFileNew"));
        ombrelta::testing::ChooseInOpenDialog(QStringLiteral("J100"), [this] { m_window->ActiveBar1_ToolClick(QStringLiteral("mnuFileOpen")); });
        QCOMPARE(front()->objectName(), QStringLiteral("frmCustInfo"));
        state = control<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 1));
        city = control<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 0));
        for (QComboBox* list : {state, city}) {
            QCOMPARE(list->currentIndex(), -1);
            for (int i = 0; i < list->count(); ++i)
                QVERIFY2(list->itemText(i) != QLatin1String("Mytown") && list->itemText(i) != QLatin1String("Zland"),
                         qPrintable(list->itemText(i)));
        }
        QCOMPARE(state->placeholderText(), QStringLiteral("Zland"));
        QCOMPARE(city->placeholderText(), QStringLiteral("Mytown"));
        const QStringList figures{control<QLabel>(ArrayName(QStringLiteral("lblBinData"), 0))->text(),
                                  control<QLabel>(ArrayName(QStringLiteral("lblBinData"), 1))->text(),
                                  control<QLabel>(ArrayName(QStringLiteral("lblBinData"), 2))->text()};
        QCOMPARE(figures, (QStringList{QStringLiteral("500 ft"), QStringLiteral("33.4\u00B0 N"), QStringLiteral("High")}));
        auto* gone = control<QLabel>(QStringLiteral("lblCityGone"));
        QVERIFY(gone->isVisible());
        QVERIFY2(gone->text().startsWith(QStringLiteral("Mytown, Zland is no longer in the list of weather cities")),
                 qPrintable(gone->text()));
        // The room's sizes, which the job checker asks for before any report.
        ctx().DbLoadData.exec(QStringLiteral(
            "UPDATE Nodes SET unsaved = 0, Width = 10, Length = 12, Height = 8 WHERE job = 'working' AND Tag = 'room'"));
        ui().shown.clear();
        const bool reported = ombrelta::testing::RunReports(*m_window);
        QVERIFY2(ui().shown.empty(), qPrintable(ui().shownTexts()));
        QVERIFY(reported);

        // A job that keeps nothing of the city gives no load, and says which city.
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Custdata SET BinElevation = NULL, BinLatitude = NULL, BinRange = NULL, "
                                             "BinGrains45 = NULL, BinGrains50 = NULL, BinGrains55 = NULL"));
        ombrelta::calc::rollup::MarkAllRecalc(ctx());
        QVERIFY(!ombrelta::testing::RunReports(*m_window));
        QVERIFY2(ui().lastText().startsWith(QStringLiteral("The weather city of this job, Mytown, Zland, is no longer")),
                 qPrintable(ui().lastText()));

        open(QStringLiteral("custinfo"));
        state->setFocus();
        QTest::keyClicks(state, QStringLiteral("Georgia"));
        QCOMPARE(state->currentText(), QStringLiteral("Georgia"));
        QVERIFY(!city->currentText().isEmpty());
        QVERIFY(!gone->isVisible());
    }

    void typedCustomerIsNotDroppedAtExit()
    {
        start();
        QTest::keyClicks(control<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 0)), QStringLiteral("Acme"));
        ui().answer(ombrelta::store::MsgAnswer::Cancel);
        QVERIFY(!m_window->close());
        QCOMPARE(ui().lastText(), QStringLiteral("Would you like to save the current job?"));
        QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT Name FROM Custdata WHERE job='working'")).toString(),
                 QStringLiteral("Acme"));
    }

    void newJobStartsTheEditorsAfresh()
    {
        start();
        QTest::keyClicks(control<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 0)), QStringLiteral("Acme"));
        open(QStringLiteral("n1"));
        open(QStringLiteral("n5"));
        control<ombrelta::gui::NumericBox>(ArrayName(QStringLiteral("cD1"), 7))->setText(QStringLiteral("9"));
        ctx().RequiredEntryFlag = false;
        m_window->ActiveBar1_ToolClick(QStringLiteral("mnuFileNew"));
        QCOMPARE(front()->objectName(), QStringLiteral("frmCustInfo"));
        QCOMPARE(control<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 0))->text(), QString());
        QCOMPARE(ctx().Customer.outdoorSummer, 88.9);
        open(QStringLiteral("n1"));
        QCOMPARE(control<QLineEdit>(QStringLiteral("txtID"))->text(), QStringLiteral("n1"));
        QCOMPARE(rowValue(QStringLiteral("n1"), QStringLiteral("unsaved")).toBool(), false);
    }

    // The number typed over is not lost: the box shows again the one it held, B7.
    void jobNumberWithAQuoteIsRefusedWhenTheBoxIsLeft()
    {
        start();
        auto* number = control<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 10));
        number->setFocus();
        QTest::keyClicks(number, QStringLiteral("B7"));
        control<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 0))->setFocus();
        number->setFocus();
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("A'7"));
        control<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 0))->setFocus();
        QCOMPARE(number->text(), QStringLiteral("B7"));
        QCOMPARE(ui().lastText(), QStringLiteral("Job Number cannot contain this symbol: ' (apostrophe)."));
        QCOMPARE(ctx().Customer.jobNumber, QStringLiteral("B7"));
    }

    // A city is the climate. One whose summer is cooler than the rooms (coastal California) is
    // taken; one whose winter is warmer than the rooms leaves nothing to heat against and is
    // refused, the lists and the temperatures showing what they did.
    void aCityIsRefusedOnlyForAWinterWarmerThanTheRooms()
    {
        start();
        const auto choose = [&](int list, const QString& entry) {
            auto* box = control<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), list));
            QVERIFY(box);
            const int at = box->findText(entry);
            QVERIFY2(at >= 0, qPrintable(entry));
            box->setCurrentIndex(at);
            emit box->textActivated(entry);
        };
        const auto temperature = [&](int index) { return control<ombrelta::gui::NumericBox>(ArrayName(QStringLiteral("cD1"), index)); };
        const std::size_t told = ui().shown.size();
        choose(1, QStringLiteral("California"));
        choose(0, QStringLiteral("Crescent City"));
        QCOMPARE(temperature(1)->text(), QStringLiteral("65.1"));
        QCOMPARE(temperature(3)->text(), QStringLiteral("75"));
        QCOMPARE(ui().shown.size(), told);

        auto* indoorWinter = temperature(2)->editor();
        indoorWinter->setFocus();
        indoorWinter->selectAll();
        QTest::keyClicks(indoorWinter, QStringLiteral("60"));
        QTest::keyClick(indoorWinter, Qt::Key_Return);
        QCOMPARE(ctx().Customer.indoorWinter, 60.0);
        choose(1, QStringLiteral("Hawaii"));
        QCOMPARE(ui().shown.size(), told + 1);
        QVERIFY2(ui().lastText().startsWith(QStringLiteral("The indoor winter design temperature (60) is below the outdoor "
                                                           "winter design temperature (63.3)")),
                 qPrintable(ui().lastText()));
        QCOMPARE(control<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 1))->currentText(), QStringLiteral("California"));
        QCOMPARE(control<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 0))->currentText(), QStringLiteral("Crescent City"));
        QCOMPARE(temperature(0)->text(), QStringLiteral("36.7"));
        QCOMPARE(ctx().Customer.outdoorWinter, 36.7);
    }

    void systemBlowerHeatShowsAndIsStored()
    {
        start();
        open(QStringLiteral("n1"));
        QCOMPARE(front()->objectName(), QStringLiteral("frmSystem"));
        const auto box = [this](int i) {
            return m_window->pane()->findChild<QLineEdit*>(ArrayName(QStringLiteral("fpLoad1"), i))->text();
        };
        QCOMPARE(box(1), QStringLiteral("1707"));
        QVERIFY(!control<ombrelta::gui::NumericBox>(ArrayName(QStringLiteral("cD1"), 4))->isEnabled());

        control<QRadioButton>(ArrayName(QStringLiteral("optBlower"), 2))->click();
        auto* rating = control<ombrelta::gui::NumericBox>(ArrayName(QStringLiteral("cD1"), 4));
        QVERIFY(rating->isEnabled());
        // The 500 W offered, shown in the unit chosen, then the motor's own rating typed.
        auto* units = control<QComboBox>(QStringLiteral("Combo2"));
        units->setCurrentIndex(1);
        emit units->textActivated(units->currentText());
        QCOMPARE(units->currentText(), QStringLiteral("Kilowatts"));
        QCOMPARE(rating->text(), QStringLiteral("0.5"));
        QCOMPARE(box(1), QStringLiteral("1707"));
        rating->editor()->selectAll();
        QTest::keyClicks(rating->editor(), QStringLiteral("0.25"));
        QTest::keyClick(rating->editor(), Qt::Key_Return);
        QCOMPARE(box(1), QStringLiteral("853"));
        QCOMPARE(rowValue(QStringLiteral("n1"), QStringLiteral("CoolLoadSens")).toDouble(), 853.0);
        // Back to the 500 W allowance and opened again: the motor given stays in its boxes.
        control<QRadioButton>(ArrayName(QStringLiteral("optBlower"), 1))->click();
        open(QStringLiteral("custinfo"));
        open(QStringLiteral("n1"));
        QCOMPARE(rating->text(), QStringLiteral("0.25"));
        QCOMPARE(units->currentText(), QStringLiteral("Kilowatts"));
        QVERIFY(!rating->isEnabled());
        QCOMPARE(box(1), QStringLiteral("1707"));

        // A unit is chosen, never half typed: a letter on the list chooses the unit it begins,
        // and the motor given stays, its rating shown in that unit.
        control<QRadioButton>(ArrayName(QStringLiteral("optBlower"), 2))->click();
        QVERIFY(!units->isEditable());
        units->setFocus();
        QTest::keyClicks(units, QStringLiteral("H"));
        QCOMPARE(units->currentText(), QStringLiteral("HP"));
        QCOMPARE(rating->text(), QStringLiteral("0.237013888888889"));
        QCOMPARE(box(1), QStringLiteral("853"));
        QCOMPARE(rowValue(QStringLiteral("n1"), QStringLiteral("blowerunits")).toString(), QStringLiteral("HP"));
        QCOMPARE(rowValue(QStringLiteral("n1"), QStringLiteral("blowersize")).toDouble(), 0.237013888888889);
        QCOMPARE(rowValue(QStringLiteral("n1"), QStringLiteral("CoolLoadSens")).toDouble(), 853.0);

        QString printed;
        ombrelta::gui::SetGridPrinter([&](const ombrelta::gui::GridPrintJob& job) { printed = job.documentName; });
        control<QPushButton>(ArrayName(QStringLiteral("vbtinternal"), 3))->click();
        ombrelta::gui::SetGridPrinter(nullptr);
        QCOMPARE(printed, QStringLiteral("Hot Water Piping Loss"));
    }

    // Two systems whose blower motors are rated in different units: going from one to the
    // other, the unit list shows the unit of the system opened, which is the unit its row
    // keeps and its blower heat is worked out in.
    void eachSystemShowsItsOwnBlowerUnit()
    {
        start();
        const auto heat = [this] {
            return m_window->pane()->findChild<QLineEdit*>(ArrayName(QStringLiteral("fpLoad1"), 1))->text();
        };
        const auto units = [this] { return control<QComboBox>(QStringLiteral("Combo2")); };
        const auto rateMotor = [&](const QString& rating, const QString& unit) {
            control<QRadioButton>(ArrayName(QStringLiteral("optBlower"), 2))->click();
            QComboBox* list = units();
            list->setFocus();
            QTest::keyClicks(list, unit.left(1));
            QCOMPARE(list->currentText(), unit);
            QLineEdit* box = control<ombrelta::gui::NumericBox>(ArrayName(QStringLiteral("cD1"), 4))->editor();
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, rating);
            QTest::keyClick(box, Qt::Key_Return);
        };
        open(QStringLiteral("n1"));
        rateMotor(QStringLiteral("0.25"), QStringLiteral("Kilowatts"));
        QCOMPARE(heat(), QStringLiteral("853"));

        items().select(QStringLiteral("n0"));
        QVERIFY(ombrelta::store::AddSystem(ctx()));
        const QString second = items().selectedKey();
        QVERIFY(second != QStringLiteral("n1"));
        open(second);
        QCOMPARE(front()->objectName(), QStringLiteral("frmSystem"));
        QCOMPARE(rowValue(second, QStringLiteral("blowerunits")).toString(), QStringLiteral("Watts"));
        QCOMPARE(units()->currentText(), QStringLiteral("Watts"));
        rateMotor(QStringLiteral("250"), QStringLiteral("Watts"));
        QCOMPARE(heat(), QStringLiteral("853"));
        QCOMPARE(rowValue(second, QStringLiteral("blowerunits")).toString(), QStringLiteral("Watts"));
        QCOMPARE(rowValue(second, QStringLiteral("blowersize")).toDouble(), 250.0);

        const QString first = QStringLiteral("n1");
        for (const auto& [key, unit] : {std::pair{first, QStringLiteral("Kilowatts")}, std::pair{second, QStringLiteral("Watts")},
                                        std::pair{first, QStringLiteral("Kilowatts")}}) {
            open(key);
            QCOMPARE(units()->currentText(), unit);
            QCOMPARE(heat(), QStringLiteral("853"));
            QCOMPARE(rowValue(key, QStringLiteral("blowerunits")).toString(), unit);
        }
    }

    // The name box takes a typed name as typed, never completed from the kind's list: the
    // item, its tree caption and the room's own captions all take the name the box shows.
    void aTypedNameIsTheNameEverywhere()
    {
        start();
        open(QStringLiteral("n5"));
        auto* name = control<QComboBox>(QStringLiteral("cmbName"));
        const QString listed = name->itemText(name->count() - 1);
        QVERIFY(listed.size() > 3);
        QTest::mouseClick(name->lineEdit(), Qt::LeftButton);
        name->lineEdit()->selectAll();
        QTest::keyClicks(name, listed.left(3));
        QCOMPARE(name->currentText(), listed.left(3));
        QCOMPARE(items().item(QStringLiteral("n5")).caption, listed.left(3));
        QCOMPARE(control<QLabel>(QStringLiteral("lblDimensions"))->text(), listed.left(3) + QStringLiteral(" Dimensions:"));
        // A name of the user's own, typed past the completion.
        name->lineEdit()->selectAll();
        QTest::keyClicks(name->lineEdit(), QStringLiteral("Lab 7"));
        QCOMPARE(items().item(QStringLiteral("n5")).caption, QStringLiteral("Lab 7"));
        QCOMPARE(control<QLabel>(QStringLiteral("lblDimensions"))->text(), QStringLiteral("Lab 7 Dimensions:"));
        ctx().RequiredEntryFlag = false;
        open(QStringLiteral("custinfo"));
        QCOMPARE(rowValue(QStringLiteral("n5"), QStringLiteral("Name")).toString(), QStringLiteral("Lab 7"));
    }

    void roomDimensionsUnlockTheTreeAndTheSpaceTypeIsSaved()
    {
        start();
        open(QStringLiteral("n5"));
        QCOMPARE(front()->objectName(), QStringLiteral("frmRoom"));
        QVERIFY(ctx().RequiredEntryFlag);
        open(QStringLiteral("custinfo"));
        QCOMPARE(front()->objectName(), QStringLiteral("frmRoom"));
        QCOMPARE(ui().lastText(), QStringLiteral("You must set the room dimensions."));

        for (const auto& [index, text] : {std::pair{6, "12"}, std::pair{5, "20"}, std::pair{7, "9"}}) {
            auto* box = control<ombrelta::gui::NumericBox>(ArrayName(QStringLiteral("cD1"), index));
            QVERIFY(box->isVisible());
            QTest::keyClicks(box->editor(), QString::fromLatin1(text));
            QTest::keyClick(box->editor(), Qt::Key_Return);
        }
        QVERIFY(!ctx().RequiredEntryFlag);
        QCOMPARE(rowValue(QStringLiteral("n5"), QStringLiteral("SesFloorArea")).toDouble(), 240.0);

        auto* type = control<QComboBox>(QStringLiteral("Combo2"));
        type->setCurrentIndex(3);
        emit type->textActivated(type->currentText());
        QCOMPARE(rowValue(QStringLiteral("n5"), QStringLiteral("Type")).toString(), QStringLiteral("Unconditioned Area"));

        QString printed;
        bool landscape = false;
        ombrelta::gui::SetGridPrinter([&](const ombrelta::gui::GridPrintJob& job) {
            printed = job.documentName + QLatin1Char('/') + QString::number(job.grid.rowCount() > 1);
            landscape = job.landscape;
        });
        control<QPushButton>(ArrayName(QStringLiteral("vbtadd"), 3))->click();
        ombrelta::gui::SetGridPrinter(nullptr);
        QCOMPARE(printed, QStringLiteral("Ombrelta Internal Loads Report/1"));
        QVERIFY(landscape);

        open(QStringLiteral("custinfo"));
        QCOMPARE(front()->objectName(), QStringLiteral("frmCustInfo"));
    }

    void gridCalculatorShowsWhatIsTypedOnTheScreenAndTheCellTakesIt()
    {
        start();
        open(QStringLiteral("n5"));
        auto* occupants = control<QTableWidget>(ArrayName(QStringLiteral("vsIL"), 5));
        QVERIFY(occupants && occupants->rowCount() > 0);
        QTableWidgetItem* cell = occupants->item(0, 1);
        QString shown;
        bool onScreen = false;
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<ombrelta::gui::CalculatorPopup*>(QApplication::activePopupWidget());
            QVERIFY(popup);
            onScreen = popup->screen()->availableGeometry().contains(popup->frameGeometry());
            QTest::keyClick(popup, Qt::Key_5);
            QTest::keyClick(popup, Qt::Key_5);
            shown = popup->findChild<QLineEdit*>(QStringLiteral("display"))->text();
            QTest::keyClick(popup, Qt::Key_Return);
        });
        QTest::mouseClick(occupants->viewport(), Qt::LeftButton, {}, occupants->visualItemRect(cell).center());
        QCOMPARE(shown, QStringLiteral("55"));
        QVERIFY(onScreen);
        QCOMPARE(occupants->item(0, 1)->text(), QStringLiteral("55"));

        // A negative count from the calculator is refused: the cell keeps its 55.
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<ombrelta::gui::CalculatorPopup*>(QApplication::activePopupWidget());
            QVERIFY(popup);
            QTest::keyClick(popup, Qt::Key_Minus);
            QTest::keyClick(popup, Qt::Key_6);
            QTest::keyClick(popup, Qt::Key_0);
            QTest::keyClick(popup, Qt::Key_Return);
        });
        QTest::mouseClick(occupants->viewport(), Qt::LeftButton, {}, occupants->visualItemRect(occupants->item(0, 1)).center());
        QCOMPARE(ui().lastText(), QStringLiteral("Quantity cannot be negative. Please enter 0 or more."));
        QCOMPARE(occupants->item(0, 1)->text(), QStringLiteral("55"));

        // Nor is a fraction of an occupant taken: the count stays whole.
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<ombrelta::gui::CalculatorPopup*>(QApplication::activePopupWidget());
            QVERIFY(popup);
            for (const Qt::Key key : {Qt::Key_5, Qt::Key_Slash, Qt::Key_2, Qt::Key_Return})
                QTest::keyClick(popup, key);
        });
        QTest::mouseClick(occupants->viewport(), Qt::LeftButton, {}, occupants->visualItemRect(occupants->item(0, 1)).center());
        QCOMPARE(ui().lastText(), QStringLiteral("Quantity: \u201C2.5\u201D is not a whole number: this box takes whole numbers only."));
        QCOMPARE(occupants->item(0, 1)->text(), QStringLiteral("55"));
    }

    // A click on a gain cell gives it a new entry through its calculator: "-1" over a Quantity
    // of 2 is the number -1, refused as every negative count, and the cell, the room's loads and
    // what the room stores keep what they held; "-.5" over a Diversity of 1 likewise. The
    // calculator opened on purpose (F4) over the value subtracts from it.
    void aMinusTypedOverAGainCellIsANegativeEntry()
    {
        openSizedRoom();
        const auto sensible = [this] {
            return m_window->pane()->findChild<QLineEdit*>(ArrayName(QStringLiteral("fpLoad1"), 1))->text();
        };
        const struct {
            int grid;
            const char* description;
            int column;
            const char* start;
            const char* keys;
            const char* message;
            const char* subtracted;  // the cell after the same keys in the calculator F4 opens
        } cases[] = {
            {2, "Server, 500 W average input", 1, "2", "-1", "Quantity cannot be negative. Please enter 0 or more.", "1"},
            {5, nullptr, 5, "1", "-.5", "Diversity cannot be negative. Please enter 0 or more.", "0.5"},
        };
        for (const auto& c : cases) {
            auto* grid = control<QTableWidget>(ArrayName(QStringLiteral("vsIL"), c.grid));
            QVERIFY(grid && grid->rowCount() > 0);
            control<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentWidget(grid);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            int row = 0;
            while (c.description && row < grid->rowCount() && grid->item(row, 0)->text() != QLatin1String(c.description))
                ++row;
            QVERIFY(row < grid->rowCount());
            // The start value typed into the cell, and a Quantity to count the Diversity by.
            for (const auto& [column, text] : {std::pair{1, c.column == 1 ? c.start : "3"}, std::pair{c.column, c.start}}) {
                // The calculator of the case before took the window's activation.
                ombrelta::testing::showActive(m_window.get());
                grid->setFocus();
                grid->setCurrentCell(row, column);
                QTest::keyClick(grid, Qt::Key_F2);
                auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                QVERIFY2(box && grid->isAncestorOf(box), c.keys);
                box->selectAll();
                QTest::keyClicks(box, QString::fromLatin1(text));
                QTest::keyClick(box, Qt::Key_Return);
                QCoreApplication::processEvents();
            }
            QCOMPARE(grid->item(row, c.column)->text(), QString::fromLatin1(c.start));
            const QString before = sensible();
            QVERIFY(before.toDouble() > 0);
            // What the room stores once it is saved, by going to another item and back.
            open(QStringLiteral("n1"));
            const QString stored = rowValue(QStringLiteral("n5"), QStringLiteral("CoolLoadSens")).toString();
            open(QStringLiteral("n5"));
            grid = control<QTableWidget>(ArrayName(QStringLiteral("vsIL"), c.grid));
            control<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentWidget(grid);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const auto keyIn = [&] {
                QTimer::singleShot(0, m_window.get(), [keys = QString::fromLatin1(c.keys)] {
                    auto* popup = qobject_cast<ombrelta::gui::CalculatorPopup*>(QApplication::activePopupWidget());
                    QVERIFY(popup);
                    QTest::keyClicks(popup, keys);
                    QTest::keyClick(popup, Qt::Key_Return);
                });
            };
            ui().shown.clear();
            keyIn();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, c.column)).center());
            QCOMPARE(ui().shown.empty() ? QString() : ui().lastText(), QString::fromLatin1(c.message));
            QCOMPARE(grid->item(row, c.column)->text(), QString::fromLatin1(c.start));
            QCOMPARE(sensible(), before);
            open(QStringLiteral("n1"));
            QCOMPARE(rowValue(QStringLiteral("n5"), QStringLiteral("CoolLoadSens")).toString(), stored);
            open(QStringLiteral("n5"));
            grid = control<QTableWidget>(ArrayName(QStringLiteral("vsIL"), c.grid));
            control<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentWidget(grid);
            QCOMPARE(grid->item(row, c.column)->text(), QString::fromLatin1(c.start));

            ui().shown.clear();
            grid->setCurrentCell(row, c.column);
            keyIn();
            QTest::keyClick(grid, Qt::Key_F4);
            QVERIFY(ui().shown.empty());
            QCOMPARE(grid->item(row, c.column)->text(), QString::fromLatin1(c.subtracted));
            QVERIFY(sensible().toDouble() < before.toDouble());
        }
    }

    // A double click on a Quantity cell, a digit and Return: the calculator its first press
    // opened stays open through the second press, takes the digit and gives it to the cell,
    // and the room keeps it. A 0 empties the cell, which reads 0 in the gains.
    void aDoubleClickOnAQuantityTakesTheDigitTyped()
    {
        openSizedRoom();
        QVERIFY(!ctx().RequiredEntryFlag);
        auto* occupants = control<QTableWidget>(ArrayName(QStringLiteral("vsIL"), 5));
        QVERIFY(occupants && occupants->rowCount() > 0);
        const QString description = occupants->item(0, 0)->text();
        for (const auto& [key, shown] : {std::pair{Qt::Key_3, "3"}, std::pair{Qt::Key_0, ""}}) {
            // The cell where the table shows it: an editor just put in front takes the room the
            // window gives it when its layout requests come round (in a wide font it first stands
            // squeezed), and one opened again may lay its rows out anew.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QPoint cell = occupants->visualItemRect(occupants->item(0, 1)).center();
            bool opened = false;
            bool stayed = false;
            // Tied to the window: should no calculator open, nothing of this runs after the test.
            QTimer::singleShot(0, m_window.get(), [&, key = key] {
                auto* popup = qobject_cast<ombrelta::gui::CalculatorPopup*>(QApplication::activePopupWidget());
                QVERIFY(popup);
                opened = true;
                // The rest of the double click comes through the window system, which hands
                // it to the open calculator.
                QWindow* window = m_window->windowHandle();
                const QPoint at = occupants->viewport()->mapTo(m_window.get(), cell);
                QTest::mouseRelease(window, Qt::LeftButton, {}, at);
                QTest::mousePress(window, Qt::LeftButton, {}, at);
                QMouseEvent twice(QEvent::MouseButtonDblClick, popup->mapFromGlobal(m_window->mapToGlobal(at)),
                                  m_window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
                if (QApplication::activePopupWidget() == popup)
                    QApplication::sendEvent(popup, &twice);
                QTest::mouseRelease(window, Qt::LeftButton, {}, at);
                stayed = QApplication::activePopupWidget() == popup;
                if (!stayed)
                    return;
                QTest::keyClick(popup, key);
                QTest::keyClick(popup, Qt::Key_Return);
            });
            QTest::mousePress(occupants->viewport(), Qt::LeftButton, {}, cell);
            QVERIFY2(opened, shown);
            QVERIFY2(stayed, shown);
            QCOMPARE(occupants->item(0, 1)->text(), QString::fromLatin1(shown));
            open(QStringLiteral("n1"));
            const QString stored = rowValue(QStringLiteral("n5"), QStringLiteral("roomloads5")).toString();
            QVERIFY2(stored.startsWith(description + QLatin1Char('\t') + QString::fromLatin1(shown) + QLatin1Char('\t')),
                     qPrintable(stored));
            open(QStringLiteral("n5"));
            occupants = control<QTableWidget>(ArrayName(QStringLiteral("vsIL"), 5));
            QCOMPARE(occupants->item(0, 1)->text(), QString::fromLatin1(shown));
        }
    }

    // A count typed in a gain cell (the right button opens the cell for typing) is taken when
    // Tab or Shift+Tab leaves it, and the key goes on out of the grid, the cell still chosen,
    // instead of opening the next cell: Tab reaches the buttons below.
    void aCellTypedInIsTakenAsTabLeavesTheGrid()
    {
        openSizedRoom();
        auto* occupants = control<QTableWidget>(ArrayName(QStringLiteral("vsIL"), 5));
        QVERIFY(occupants && occupants->rowCount() > 1);
        const QString description = occupants->item(1, 0)->text();
        for (const auto& [key, typed] : {std::pair{Qt::Key_Tab, "4"}, std::pair{Qt::Key_Backtab, "2"}}) {
            QTest::mousePress(occupants->viewport(), Qt::RightButton, {}, occupants->visualItemRect(occupants->item(1, 1)).center());
            QWidget* editor = QApplication::focusWidget();
            QVERIFY(editor && occupants->isAncestorOf(editor));
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QString::fromLatin1(typed));
            QTest::keyClick(editor, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* at = QApplication::focusWidget();
            QVERIFY2(at && at != occupants && !occupants->isAncestorOf(at), typed);
            if (key == Qt::Key_Tab)
                QCOMPARE(at, control<QPushButton>(ArrayName(QStringLiteral("vbtadd"), 0)));
            QCOMPARE(occupants->currentRow(), 1);
            QCOMPARE(occupants->currentColumn(), 1);
            QCOMPARE(occupants->item(1, 1)->text(), QString::fromLatin1(typed));
            open(QStringLiteral("n1"));
            const QString stored = rowValue(QStringLiteral("n5"), QStringLiteral("roomloads5")).toString();
            QVERIFY2(stored.section(QLatin1Char('\n'), 1, 1).startsWith(description + QLatin1Char('\t') + QString::fromLatin1(typed) + QLatin1Char('\t')),
                     qPrintable(stored));
            open(QStringLiteral("n5"));
            occupants = control<QTableWidget>(ArrayName(QStringLiteral("vsIL"), 5));
        }
    }

    // The gain grids answer the keyboard on the current cell: F2 and Enter open it for typing,
    // a digit typed on a number cell starts its entry with that digit, F4 and Alt+Down open the
    // calculator over it; Escape leaves the cell as it was. Each entry is judged as one the
    // mouse makes: a negative count is refused with the same message, the cell keeping its value.
    void gainCellsAreEnteredFromTheKeyboard()
    {
        openSizedRoom();
        auto* occupants = control<QTableWidget>(ArrayName(QStringLiteral("vsIL"), 5));
        QVERIFY(occupants && occupants->rowCount() > 0);
        // The cell open for typing: its box over the grid (a closed one is hidden at once).
        const auto typing = [occupants]() -> QLineEdit* {
            for (QLineEdit* box : occupants->viewport()->findChildren<QLineEdit*>()) {
                if (box->isVisible())
                    return box;
            }
            return nullptr;
        };
        // Clears the calculator, keys a digit in and closes it with OK (Return) or Escape.
        const auto calculate = [this](Qt::Key digit, Qt::Key close) {
            QTimer::singleShot(0, m_window.get(), [digit, close] {
                auto* popup = qobject_cast<ombrelta::gui::CalculatorPopup*>(QApplication::activePopupWidget());
                QVERIFY(popup);
                QTest::keyClick(popup, Qt::Key_Delete);
                QTest::keyClick(popup, digit);
                QTest::keyClick(popup, close);
            });
        };
        const struct {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* typed;  // into the open cell (after Ctrl+A but for a key that starts it)
            Qt::Key digit;      // keyed into the calculator where no cell opens for typing
            Qt::Key end;        // Return takes the entry, Escape drops it
            const char* shown;
            const char* message;
        } cases[] = {
            {"F2", Qt::Key_F2, {}, "3", {}, Qt::Key_Return, "3", ""},
            {"Enter", Qt::Key_Return, {}, "4", {}, Qt::Key_Return, "4", ""},
            {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "6", {}, Qt::Key_Return, "6", ""},
            {"F2 then Escape", Qt::Key_F2, {}, "9", {}, Qt::Key_Escape, "6", ""},
            {"a digit", Qt::Key_7, {}, "", {}, Qt::Key_Return, "7", ""},
            {"a minus", Qt::Key_Minus, {}, "2", {}, Qt::Key_Return, "7", "Quantity cannot be negative. Please enter 0 or more."},
            {"F4", Qt::Key_F4, {}, nullptr, Qt::Key_5, Qt::Key_Return, "5", ""},
            {"Alt+Down", Qt::Key_Down, Qt::AltModifier, nullptr, Qt::Key_8, Qt::Key_Return, "8", ""},
            {"F4 then Escape", Qt::Key_F4, {}, nullptr, Qt::Key_9, Qt::Key_Escape, "8", ""},
        };
        for (const auto& c : cases) {
            occupants->setCurrentCell(0, 1);
            ui().shown.clear();
            if (!c.typed)
                calculate(c.digit, c.end);
            QTest::keyClick(occupants, c.key, c.modifiers);
            if (c.typed) {
                QLineEdit* box = typing();
                QVERIFY2(box, c.name);
                if (c.key == Qt::Key_7 || c.key == Qt::Key_Minus)
                    // The key typed on the cell starts the entry in place of the cell's text.
                    QCOMPARE(box->text(), QString(QLatin1Char(c.key == Qt::Key_7 ? '7' : '-')));
                else
                    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, QString::fromLatin1(c.typed));
                QTest::keyClick(box, c.end);
                // The cell takes the typing once the editor's queued commit has run.
                QCoreApplication::processEvents();
            }
            QVERIFY2(!typing(), c.name);
            QCOMPARE(occupants->item(0, 1)->text(), QString::fromLatin1(c.shown));
            QCOMPARE(ui().shown.empty() ? QString() : ui().lastText(), QString::fromLatin1(c.message));
        }

        // A left click only chooses a Description: the next key does not land in its text, nor
        // does it open it. F2 opens it, Escape leaves it as it was; a double click opens it.
        const QString description = occupants->item(0, 0)->text();
        const QPoint at = occupants->visualItemRect(occupants->item(0, 0)).center();
        QTest::mouseClick(occupants->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(occupants->currentColumn(), 0);
        QVERIFY(!typing());
        QTest::keyClick(occupants, Qt::Key_3);
        QVERIFY(!typing());
        QCOMPARE(occupants->item(0, 0)->text(), description);
        QTest::keyClick(occupants, Qt::Key_F2);
        QVERIFY(typing());
        QTest::keyClicks(typing(), QStringLiteral("x"));
        QTest::keyClick(typing(), Qt::Key_Escape);
        QVERIFY(!typing());
        QCOMPARE(occupants->item(0, 0)->text(), description);
        QTest::mouseDClick(occupants->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(typing());
        QTest::keyClick(typing(), Qt::Key_Escape);
        QCOMPARE(occupants->item(0, 0)->text(), description);
    }

    // A refusal, answered, leaves the keyboard where the refused entry was typed, in every kind
    // of input: a gain cell typed in (its box closes while the message shows), a cell given a
    // result of its calculator, a numeric box ended by Enter or left by Tab. The message box
    // takes the keyboard from the window, and the window, active again, gave it to its first
    // control, the job tree: Down then opened the next item.
    void aRefusalLeavesTheKeyboardWhereTheEntryWas()
    {
        openSizedRoom();
        open(QStringLiteral("n5"));
        ombrelta::gui::MessageBoxUi boxes;
        boxes.setParentWindow(m_window.get());
        ctx().setUi(&boxes);
        ombrelta::store::UserInterface* boxMessages = ombrelta::gui::NumericBox::messages();
        ombrelta::gui::NumericBox::setMessages(&boxes);
        QStringList told;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, this, [&] {
            if (auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); message && message->isVisible()) {
                told << message->text();
                QTest::keyClick(message, Qt::Key_Return);
            }
        });
        answerer.start(10);
        auto* occupants = control<QTableWidget>(ArrayName(QStringLiteral("vsIL"), 5));
        QVERIFY(occupants && occupants->rowCount() > 1);
        control<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentWidget(occupants);
        auto* length = control<ombrelta::gui::NumericBox>(ArrayName(QStringLiteral("cD1"), 5));
        auto* tree = m_window->findChild<ombrelta::gui::JobTreeView*>();
        QVERIFY(tree);
        const auto typeInCell = [&](int column, const char* typed) {
            occupants->setCurrentCell(0, column);
            QTest::keyClick(occupants, Qt::Key_F2);
            QLineEdit* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(box && occupants->isAncestorOf(box));
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(typed));
            QTest::keyClick(box, Qt::Key_Return);
        };
        // F4 on the first Quantity, the keys into its cleared calculator, and OK.
        const auto calculateInCell = [&](const QList<Qt::Key>& keys) {
            occupants->setCurrentCell(0, 1);
            QTimer::singleShot(0, m_window.get(), [keys] {
                auto* popup = qobject_cast<ombrelta::gui::CalculatorPopup*>(QApplication::activePopupWidget());
                QVERIFY(popup);
                QTest::keyClick(popup, Qt::Key_Delete);
                for (const Qt::Key key : keys)
                    QTest::keyClick(popup, key);
                QTest::keyClick(popup, Qt::Key_Return);
            });
            QTest::keyClick(occupants, Qt::Key_F4);
        };
        const auto typeInBox = [&](const char* typed, Qt::Key end) {
            length->editor()->setFocus();
            length->editor()->selectAll();
            QTest::keyClicks(length->editor(), QString::fromLatin1(typed));
            QTest::keyClick(length->editor(), end);
        };
        const struct {
            const char* name;
            std::function<void()> enter;
            QWidget* input;
            const char* message;
        } cases[] = {
            {"a Quantity typed", [&] { typeInCell(1, "1e2"); }, occupants, "Quantity: \u201C1e2\u201D is not a number"},
            {"a Diversity typed", [&] { typeInCell(5, "1.5"); }, occupants, "Diversity: \u201C1.5\u201D is more than 1"},
            {"a Quantity from its calculator", [&] { calculateInCell({Qt::Key_Minus, Qt::Key_6}); }, occupants,
             "Quantity cannot be negative"},
            // The calculator over the cells is a box of its own, hidden, that refuses a result
            // too large for any box.
            {"a Quantity too large for the calculator", [&] { calculateInCell(QList<Qt::Key>(10, Qt::Key_9)); }, occupants,
             "is larger than this box takes"},
            {"a box ended by Enter", [&] { typeInBox("abc", Qt::Key_Return); }, length, "\u201Cabc\u201D is not a number"},
            {"a box left by Tab", [&] { typeInBox("abc", Qt::Key_Tab); }, length, "\u201Cabc\u201D is not a number"},
        };
        for (const auto& c : cases) {
            told.clear();
            const QString item = items().selectedKey();
            c.enter();
            QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 5000);
            QCoreApplication::processEvents();
            QVERIFY2(told.front().contains(QString::fromUtf8(c.message)), qPrintable(told.front()));
            // The window is active again (the window manager's part, which the offscreen platform
            // lacks): the keyboard is in the refused input, and Down acts there.
            ombrelta::testing::showActive(m_window.get());
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus && (focus == c.input || c.input->isAncestorOf(focus)),
                     qPrintable(QStringLiteral("%1: the keyboard is in %2")
                                    .arg(QString::fromLatin1(c.name),
                                         QString::fromLatin1(focus ? focus->metaObject()->className() : "nothing"))));
            QTest::keyClick(focus, Qt::Key_Down);
            QCOMPARE(items().selectedKey(), item);
            QCOMPARE(front()->objectName(), QStringLiteral("frmRoom"));
            QVERIFY(!tree->hasFocus());
            // Each cell is one of the first row: Down goes to the second.
            if (c.input == occupants)
                QCOMPARE(occupants->currentRow(), 1);
        }
        answerer.stop();
        ombrelta::gui::NumericBox::setMessages(boxMessages);
        ctx().setUi(&ui());
    }

    // The rows of the room's gain grids are as tall as their text needs in the width the grid
    // shows them at (a description that fits its column takes one line, one that wraps takes
    // its lines), from the first time the room opens, at whatever width the window opens it:
    // the rows were first sized while the editor still stood squeezed, before the window gave
    // it its room, and kept those heights (33 px for one line of a wide font's 20); and rows
    // wrapped at the width beside a scroll bar that ran past the grid's height, unwrapped at the
    // width without one, fitted it, so a scroll bar that came and went with them flipped them
    // for ever. They follow a later change of the width too.
    void gainRowsTakeTheHeightTheirTextNeeds()
    {
        const auto eachGrid = [&](const QString& when) {
            auto* tabs = control<QTabWidget>(QStringLiteral("SSTab1"));
            QVERIFY(tabs);
            for (int tab = 0; tab < tabs->count(); ++tab) {
                tabs->setCurrentIndex(tab);
                // The editor takes the room the window gives it when its layout requests come round.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                auto* grid = qobject_cast<QTableWidget*>(tabs->currentWidget());
                QVERIFY(grid && grid->rowCount() > 0);
                QString fault;
                QTRY_VERIFY2((fault = rowFault(grid)).isEmpty(), qPrintable(when + QStringLiteral(": ") + fault));
            }
        };
        start();
        const QSize first = m_window->size();
        for (int narrower = 0; narrower <= 120; narrower += 4) {
            m_window.reset();
            start();
            m_window->resize(first.width() - narrower, first.height());
            open(QStringLiteral("n5"));
            eachGrid(QStringLiteral("first open in a window %1 px narrower").arg(narrower));
            if (QTest::currentTestFailed())
                return;
        }
        m_window->resize(m_window->width() + 120, m_window->height());
        eachGrid(QStringLiteral("window widened by 120 px"));
    }

    void negativeRoomSizeIsRefusedAndNothingSaved()
    {
        start();
        open(QStringLiteral("n5"));
        auto* width = control<ombrelta::gui::NumericBox>(ArrayName(QStringLiteral("cD1"), 6));
        width->editor()->setFocus();
        width->editor()->selectAll();
        QTest::keyClicks(width->editor(), QStringLiteral("5"));
        QTest::keyClick(width->editor(), Qt::Key_Return);
        QCOMPARE(rowValue(QStringLiteral("n5"), QStringLiteral("Width")).toDouble(), 5.0);
        // The whole entry is judged: the box goes back to what the editor holds.
        const std::size_t before = ui().shown.size();
        width->editor()->selectAll();
        QTest::keyClicks(width->editor(), QStringLiteral("-5"));
        QCOMPARE(ui().shown.size(), before);
        QTest::keyClick(width->editor(), Qt::Key_Return);
        QCOMPARE(ui().lastText(), QStringLiteral("Width cannot be negative. Please enter 0 or more."));
        QCOMPARE(width->text(), QStringLiteral("5"));
        QCOMPARE(rowValue(QStringLiteral("n5"), QStringLiteral("Width")).toDouble(), 5.0);
        // A lone sign is no number: the box keeps what it had, and nothing is told.
        const std::size_t told = ui().shown.size();
        width->editor()->selectAll();
        QTest::keyClicks(width->editor(), QStringLiteral("-"));
        QTest::keyClick(width->editor(), Qt::Key_Return);
        QCOMPARE(width->text(), QStringLiteral("5"));
        QCOMPARE(ui().shown.size(), told);
        QCOMPARE(rowValue(QStringLiteral("n5"), QStringLiteral("Width")).toDouble(), 5.0);
    }

    // The infiltration editor shows its system's summed floor area and volume as worked out:
    // 150 rooms of 6.173 x 10 x 8 ft add up to 9259.5 sq ft and 74076 cu ft, which fifteen
    // digits of the double sums show as 9259.49999999997 and 74075.9999999997.
    void systemAreaSumsShowAsWorkedOut()
    {
        start();
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Type = 'Conditioned Area', Width = 6.173, Length = 10, Height = 8 "
                                             "WHERE job = 'working' AND Node = 5"));
        for (int node = 1000; node < 1149; ++node)
            ctx().DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, Type, Width, Length, Height, unsaved) "
                                                 "VALUES ('working', ?, 1, 'room', 'Room', 'Conditioned Area', 6.173, 10, 8, 0)"),
                                  {node});
        open(childTagged(QStringLiteral("n1"), QStringLiteral("inf")));
        QCOMPARE(front()->objectName(), QStringLiteral("frmInfVentDuct"));
        const auto box = [this](int i) { return control<QLineEdit>(ArrayName(QStringLiteral("fpdsinput"), i))->text(); };
        QCOMPARE(box(21), QStringLiteral("9259.5"));
        QCOMPARE(box(22), QStringLiteral("74076"));
    }

    // The system's Current Item boxes show its own loads as its totals and the reports count
    // them: the piping loss and the humidification load as heating, the blower heat as
    // sensible cooling; with the humidification ticked, then with a pipe run added, before the
    // roll-up of the reports and after it.
    void systemCurrentItemShowsItsOwnLoadsAsTheReportsCountThem()
    {
        start();
        // A room of 30 x 40 x 8.5 ft, whose air the system humidifies.
        open(QStringLiteral("n5"));
        for (const auto& [index, size] : {std::pair{6, "30"}, std::pair{5, "40"}, std::pair{7, "8.5"}}) {
            QLineEdit* edit = control<ombrelta::gui::NumericBox>(ArrayName(QStringLiteral("cD1"), index))->editor();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(size));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        open(QStringLiteral("n1"));
        const auto shown = [this] {
            const auto box = [this](int i) {
                return m_window->pane()->findChild<QLineEdit*>(ArrayName(QStringLiteral("fpLoad1"), i))->text();
            };
            return box(0) + QLatin1Char('/') + box(1) + QLatin1Char('/') + box(2);
        };
        // What the system's page prints as its own loads: the piping and humidification lines,
        // the blower heat and the latent load.
        const auto reported = [this] {
            const auto number = [this](const char* column) { return rowValue(QStringLiteral("n1"), QLatin1String(column)).toDouble(); };
            return QStringLiteral("%1/%2/%3")
                .arg(number("pipeloss") + number("humidloss"))
                .arg(number("CoolLoadSens"))
                .arg(number("CoolLoadLat"));
        };
        auto* tabs = front()->findChild<QTabWidget*>();
        QVERIFY(tabs);
        tabs->setCurrentIndex(1);
        auto* humidify = control<QCheckBox>(QStringLiteral("chkhum"));
        QVERIFY(humidify);
        if (humidify->isChecked())
            ombrelta::testing::clickButton(humidify);
        QCOMPARE(shown(), QStringLiteral("0/1707/0"));

        ombrelta::testing::clickButton(humidify);
        const QString at35 = shown();
        QVERIFY2(at35.section(QLatin1Char('/'), 0, 0).toDouble() > 0, qPrintable(at35));
        // More humid indoor air takes more water, and more heat to evaporate it.
        QLineEdit* rh = control<ombrelta::gui::NumericBox>(QStringLiteral("fpdRH"))->editor();
        rh->setFocus();
        rh->selectAll();
        QTest::keyClicks(rh, QStringLiteral("50"));
        QTest::keyClick(rh, Qt::Key_Return);
        const QString humidified = shown();
        const double humidification = humidified.section(QLatin1Char('/'), 0, 0).toDouble();
        QVERIFY2(humidification > at35.section(QLatin1Char('/'), 0, 0).toDouble(), qPrintable(humidified));
        QVERIFY(ombrelta::testing::RunReports(*m_window));
        QCOMPARE(reported(), humidified);
        QCOMPARE(shown(), humidified);

        // A run of 2 in. bare copper, 100 ft at 70 and 180 F: 13,109 Btuh.
        auto* pipes = control<ombrelta::gui::DrillDownPicker>(QStringLiteral("dd2"));
        QVERIFY(pipes);
        pipes->setSelectedkey(QStringLiteral("41"));
        QComboBox* last = pipes->levelBox(pipes->levelCount() - 1);
        emit last->activated(last->currentIndex());
        const char* entries[] = {"100", "70", "180"};
        for (int i = 0; i < 3; ++i) {
            QLineEdit* edit = control<ombrelta::gui::NumericBox>(ArrayName(QStringLiteral("fpDS3"), i))->editor();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(entries[i]));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        control<QPushButton>(ArrayName(QStringLiteral("vbtinternal"), 0))->click();
        const QString piped = shown();
        QCOMPARE(piped, QStringLiteral("%1/1707/0").arg(13109 + humidification));
        QVERIFY(ombrelta::testing::RunReports(*m_window));
        QCOMPARE(reported(), piped);
        QCOMPARE(shown(), piped);
    }

    // The pipe picker lists sizes and insulation from the smallest up, not as texts sort
    // ("1-1/2 in." before "1/2 in."); the run keeps the size as the table spells it.
    void pipeSizesAndInsulationAreListedSmallestFirst()
    {
        start();
        open(QStringLiteral("n1"));
        auto* pipes = control<ombrelta::gui::DrillDownPicker>(QStringLiteral("dd2"));
        QVERIFY(pipes && pipes->levelCount() == 3);
        const auto items = [pipes](int level) {
            QStringList texts;
            for (int i = 0; i < pipes->levelBox(level)->count(); ++i)
                texts << pipes->levelBox(level)->itemText(i);
            return texts;
        };
        const QStringList sizes = {QStringLiteral("1/2 in."),   QStringLiteral("3/4 in."), QStringLiteral("1 in."),
                                   QStringLiteral("1-1/4 in."), QStringLiteral("1-1/2 in."), QStringLiteral("2 in."),
                                   QStringLiteral("2-1/2 in."), QStringLiteral("3 in."),   QStringLiteral("4 in.")};
        QCOMPARE(items(0), sizes);
        // Key 41 is 2 in. bare copper.
        pipes->setSelectedkey(QStringLiteral("41"));
        QCOMPARE(pipes->levelBox(0)->currentText(), QStringLiteral("2 in."));
        QCOMPARE(items(2), QStringList({QStringLiteral("None"), QStringLiteral("1/2 in. Fiberglass"),
                                        QStringLiteral("1 in. Fiberglass"), QStringLiteral("1-1/2 in. Fiberglass")}));
    }

    void typedGainsShowInTheCurrentItemBoxes()
    {
        start();
        open(QStringLiteral("n5"));
        auto* occupants = control<QTableWidget>(ArrayName(QStringLiteral("vsIL"), 5));
        QVERIFY(occupants && occupants->rowCount() > 0);
        const int row = occupants->findItems(QStringLiteral("Moderately active office work"), Qt::MatchExactly).first()->row();
        const auto box = [this](int i) {
            return m_window->pane()->findChild<QLineEdit*>(ArrayName(QStringLiteral("fpLoad1"), i))->text().toDouble();
        };
        // The room's loads as the report counts them: 4 people at 250 / 200 Btuh add at least
        // 1,000 and 800 (the system's shares that follow the room's cooling come on top).
        const double sensBefore = box(1);
        const double latBefore = box(2);
        occupants->item(row, 1)->setText(QStringLiteral("4"));  // as typing ends
        const double sens = box(1);
        const double lat = box(2);
        QVERIFY2(sens >= sensBefore + 1000, qPrintable(QStringLiteral("%1 -> %2").arg(sensBefore).arg(sens)));
        QVERIFY2(lat >= latBefore + 800, qPrintable(QStringLiteral("%1 -> %2").arg(latBefore).arg(lat)));
        occupants->item(row, 1)->setText(QStringLiteral("2.5"));
        QCOMPARE(ui().lastText(), QStringLiteral("Quantity: \u201C2.5\u201D is not a whole number: this box takes whole numbers only."));
        // Refused: the cell and the gains keep the 4 it held.
        QCOMPARE(occupants->item(row, 1)->text(), QStringLiteral("4"));
        QCOMPARE(box(1), sens);
        QCOMPARE(box(2), lat);
    }
};

QTEST_MAIN(TstJobEditors)
#include "tst_jobeditors.moc"
