#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>

#include "editors/airflow/FrameDuct.h"
#include "shell/DrillDownPicker.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "store/Databases.h"
#include "store/RowFiles.h"
#include "support/OpenedDataFolder.h"
#include "support/PickerPath.h"
#include "support/WindowInput.h"

using namespace ombrelta::airflow::ducts;
using ombrelta::gui::ArrayName;
using ombrelta::gui::DrillDownPicker;
using ombrelta::gui::frameDuct;
using ombrelta::gui::frmDuctEst;
using ombrelta::gui::NumericBox;
using ombrelta::testing::pickPath;

namespace {

// Control indexes by run (SA1..SA4, RA1..RA4).
constexpr int kSpace[kRunCount] = {0, 2, 3, 4, 1, 5, 6, 7};
constexpr int kInsulation[kRunCount] = {1, 4, 7, 9, 3, 11, 13, 15};
constexpr int kLeakage[kRunCount] = {2, 5, 6, 8, 0, 10, 12, 14};
constexpr int kPercent[kRunCount] = {2, 4, 6, 8, 3, 10, 12, 14};
constexpr int kSurface[kRunCount] = {0, 5, 7, 9, 1, 11, 13, 15};
constexpr int kHeatFactor[kRunCount] = {6, 30, 40, 46, 28, 52, 59, 66};
constexpr int kHeatLoad[kRunCount] = {15, 38, 44, 50, 33, 57, 64, 71};
constexpr int kLatent[kRunCount] = {-1, -1, -1, -1, 8, 54, 61, 68};

const QString kAttic = QStringLiteral("Attic|Vented Attic|Asphalt Shingles|Medium");

}  // namespace

class TstFrameDuct : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    ombrelta::store::AppContext* m_ctx = nullptr;
    ombrelta::testing::ScriptedUi* m_ui = nullptr;

    template <typename T>
    static T* child(QWidget& w, const QString& name, int index)
    {
        T* found = w.findChild<T*>(ArrayName(name, index));
        if (!found)
            qWarning() << "missing" << ArrayName(name, index);
        return found;
    }

    static void choose(QComboBox* box, const QString& text)
    {
        const int row = box->findText(text);
        QVERIFY2(row >= 0, qPrintable(text));
        box->setCurrentIndex(row);
        emit box->activated(row);
    }

    // Replaces a box's text as a user would, and commits it with Enter.
    static void type(NumericBox* box, const QString& text)
    {
        box->editor()->selectAll();
        QTest::keyClicks(box->editor(), text);
        QTest::keyClick(box->editor(), Qt::Key_Return);
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        m_ctx = &m_data->ctx;
        m_ui = &m_data->ui;
        ombrelta::store::RebuildBindata(*m_ctx);
        ombrelta::store::LoadRows(m_ctx->DbLoadData, QStringLiteral("Custdata"),
                                  QStringLiteral("job\tBinCity\tBinState\nworking\tChicago\tIllinois\n"));
        m_ctx->Customer = {0, 91, 70, 75, QStringLiteral("50%")};
        ombrelta::store::LoadRows(
            m_ctx->DbLoadData, QStringLiteral("Nodes"),
            QStringLiteral("job\tNode\tParent\tTag\tName\tType\tWidth\tLength\tDirection\ttimeofday\tHeatLoad\tCoolLoadSens\tFloortype\n"
                           "working\t0\t\\N\tload\tJob\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
                           "working\t1\t0\tsystem\tMain\t\\N\t\\N\t\\N\t\\N\t15\t0\t0\t\\N\n"
                           "working\t10\t1\troom\tOffice\tConditioned Area\t40\t50\t1\t\\N\t\\N\t\\N\t\\N\n"
                           "working\t11\t10\tfloor\tSlab\t\\N\t\\N\t\\N\t\\N\t\\N\t2000\t0\tRadiant\n"
                           "working\t12\t10\twall\tNorth\t\\N\t\\N\t\\N\t\\N\t\\N\t60000\t40000\t\\N\n"
                           "working\t2\t1\tinf\tInfiltration\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
                           "working\t4\t1\tduct\tDuct Load\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"));
    }

    void cleanup()
    {
        m_data.reset();
    }

    void controlsStandWhereTheEditorNamesThem()
    {
        frameDuct frame(*m_ctx);
        auto* tabs = frame.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        QVERIFY(tabs);
        auto* caption = qobject_cast<QGroupBox*>(tabs->parentWidget());
        QVERIFY(caption);
        QCOMPARE(caption->title(), QStringLiteral("Duct"));
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        QCOMPARE(captions, (QStringList{QStringLiteral("SA1"), QStringLiteral("RA1"), QStringLiteral("SA2"), QStringLiteral("RA2"),
                                        QStringLiteral("SA3"), QStringLiteral("RA3"), QStringLiteral("SA4"), QStringLiteral("RA4")}));
        for (int run = 0; run < kRunCount; ++run) {
            const int n = run % 4 + 1;
            QVERIFY(child<DrillDownPicker>(frame, isReturnRun(run) ? QStringLiteral("DuctDDRa") : QStringLiteral("DuctDD"), n));
            QVERIFY(child<QComboBox>(frame, QStringLiteral("Combo2"), kSpace[run]));
            QVERIFY(child<QCheckBox>(frame, QStringLiteral("chkDuctConf"), kSpace[run]));
            QVERIFY(child<QLabel>(frame, QStringLiteral("lblDuctType"), kSpace[run]));
            QCOMPARE(child<QComboBox>(frame, QStringLiteral("Combo1"), kInsulation[run])->itemText(0), QStringLiteral("R2"));
            QCOMPARE(child<QComboBox>(frame, QStringLiteral("Combo1"), kLeakage[run])->itemText(0), QStringLiteral("0.06/0.06"));
            QVERIFY(child<NumericBox>(frame, QStringLiteral("fpDuct"), kSurface[run]));
            QVERIFY(child<NumericBox>(frame, QStringLiteral("fpDuct"), kPercent[run]));
            QVERIFY(child<NumericBox>(frame, QStringLiteral("fpdsinput"), kHeatFactor[run]));
            QVERIFY(child<NumericBox>(frame, QStringLiteral("fpdsinput"), kHeatLoad[run]));
            QCOMPARE(frame.findChild<NumericBox*>(ArrayName(QStringLiteral("fpdsinput"), kLatent[run])) != nullptr, kLatent[run] >= 0);
        }
        QVERIFY(child<NumericBox>(frame, QStringLiteral("fpdsinput"), 73));
        QVERIFY(child<NumericBox>(frame, QStringLiteral("fpdsinput"), 74));
        QCOMPARE(child<QPushButton>(frame, QStringLiteral("vaBtn1"), 3)->text(), QStringLiteral("Preview"));
        // only SA1's Estimate button is shown
        for (int index : {4, 6, 7, 8, 9, 10, 11, 12})
            QCOMPARE(child<QPushButton>(frame, QStringLiteral("vaBtn1"), index)->isVisibleTo(&frame), index == 4);
    }

    void aNewSystemShowsTheDefaults()
    {
        frameDuct frame(*m_ctx);
        frame.LoadNode(QStringLiteral("n2"));
        for (int run = 0; run < kRunCount; ++run) {
            QCOMPARE(child<QComboBox>(frame, QStringLiteral("Combo1"), kInsulation[run])->currentText(), QStringLiteral("R6"));
            QCOMPARE(child<QComboBox>(frame, QStringLiteral("Combo1"), kLeakage[run])->currentText(), QStringLiteral("0.12/0.24"));
            QCOMPARE(child<QComboBox>(frame, QStringLiteral("Combo2"), kSpace[run])->currentText(), QStringLiteral("Unconditioned Area"));
            QCOMPARE(child<NumericBox>(frame, QStringLiteral("fpDuct"), kSurface[run])->text(), QStringLiteral("0"));
            QVERIFY(!child<QCheckBox>(frame, QStringLiteral("chkDuctConf"), kSpace[run])->isChecked());
            QCOMPARE(child<NumericBox>(frame, QStringLiteral("fpdsinput"), kHeatFactor[run])->text(), QStringLiteral("0.0000"));
        }
    }

    void everyRunRoundTripsThroughTheControls()
    {
        {
            frameDuct frame(*m_ctx);
            frame.LoadNode(QStringLiteral("n2"));
            for (int run = 0; run < kRunCount; ++run) {
                pickPath(child<DrillDownPicker>(frame, isReturnRun(run) ? QStringLiteral("DuctDDRa") : QStringLiteral("DuctDD"), run % 4 + 1),
                         kAttic);
                choose(child<QComboBox>(frame, QStringLiteral("Combo1"), kInsulation[run]), InsulationList()[run % 4]);
                choose(child<QComboBox>(frame, QStringLiteral("Combo1"), kLeakage[run]), LeakageList()[run % 5]);
                choose(child<QComboBox>(frame, QStringLiteral("Combo2"), kSpace[run]), SpaceTypeList()[run % 3]);
                type(child<NumericBox>(frame, QStringLiteral("fpDuct"), kSurface[run]), QString::number(100 + run));
                type(child<NumericBox>(frame, QStringLiteral("fpDuct"), kPercent[run]), QString::number(run + 1));
            }
            QCOMPARE(child<QLabel>(frame, QStringLiteral("lblDuctType"), 0)->text(),
                     QStringLiteral("Ducts in a vented attic under medium asphalt shingles"));
            // an unconditioned run on a real duct system gets factors from the delivered tables
            QVERIFY(child<NumericBox>(frame, QStringLiteral("fpdsinput"), 6)->numericvalue() > 0);
            QCOMPARE(child<NumericBox>(frame, QStringLiteral("fpdsinput"), 73)->text(), QStringLiteral("10"));
            frame.SaveNode();
        }
        frameDuct again(*m_ctx);
        again.LoadNode(QStringLiteral("2"));
        for (int run = 0; run < kRunCount; ++run) {
            auto* picker = child<DrillDownPicker>(again, isReturnRun(run) ? QStringLiteral("DuctDDRa") : QStringLiteral("DuctDD"), run % 4 + 1);
            QCOMPARE(picker->selpath(), kAttic);
            QCOMPARE(child<QComboBox>(again, QStringLiteral("Combo1"), kInsulation[run])->currentText(), InsulationList()[run % 4]);
            QCOMPARE(child<QComboBox>(again, QStringLiteral("Combo1"), kLeakage[run])->currentText(), LeakageList()[run % 5]);
            QCOMPARE(child<QComboBox>(again, QStringLiteral("Combo2"), kSpace[run])->currentText(), SpaceTypeList()[run % 3]);
            QCOMPARE(child<NumericBox>(again, QStringLiteral("fpDuct"), kSurface[run])->text(), QString::number(100 + run));
            QCOMPARE(child<NumericBox>(again, QStringLiteral("fpDuct"), kPercent[run])->text(), QString::number(run + 1));
        }
        QCOMPARE(child<NumericBox>(again, QStringLiteral("fpdsinput"), 74)->text(), QStringLiteral("26"));
        // "Heated, not Cooled Area" (RA1 is run 4: 4 % 3 = 1) greys its heating row only
        QVERIFY(!child<NumericBox>(again, QStringLiteral("fpdsinput"), 28)->isEnabled());
        QVERIFY(child<NumericBox>(again, QStringLiteral("fpdsinput"), 29)->isEnabled());
        QVERIFY(m_ui->shown.empty());
    }

    // A run chosen by catalogue number is stored by its type path, and the picker shows the
    // number choice again after a reload.
    void aRunPickedByNumberIsStoredByItsTypePath()
    {
        const char* const pickers[] = {"DuctDD", "DuctDDRa"};
        {
            frameDuct frame(*m_ctx);
            frame.LoadNode(QStringLiteral("n2"));
            for (const char* name : pickers) {
                auto* picker = child<DrillDownPicker>(frame, QString::fromLatin1(name), 1);
                child<QRadioButton>(*picker, QStringLiteral("optMode"), 1)->click();
                pickPath(picker, QStringLiteral("2|2"));
            }
            type(child<NumericBox>(frame, QStringLiteral("fpDuct"), 0), QStringLiteral("300"));
            type(child<NumericBox>(frame, QStringLiteral("fpDuct"), 1), QStringLiteral("75"));
            QCOMPARE(child<QLabel>(frame, QStringLiteral("lblDuctType"), 0)->text(),
                     QStringLiteral("Ducts in a vented attic under medium asphalt shingles"));
            QVERIFY(child<NumericBox>(frame, QStringLiteral("fpdsinput"), 6)->numericvalue() > 0);
            frame.SaveNode();
        }
        const auto stored = m_ctx->DbLoadData.firstRecord(
            QStringLiteral("SELECT ducttype, DDIndex, ducttypera, DDIndexra FROM IVDSettings WHERE Node = 2"));
        QVERIFY(stored);
        QCOMPARE(stored->value(0).toString(), kAttic);
        QCOMPARE(stored->value(1).toInt(), 1);
        QCOMPARE(stored->value(2).toString(), kAttic);
        QCOMPARE(stored->value(3).toInt(), 1);

        frameDuct again(*m_ctx);
        again.LoadNode(QStringLiteral("2"));
        for (const char* name : pickers) {
            auto* picker = child<DrillDownPicker>(again, QString::fromLatin1(name), 1);
            QCOMPARE(picker->ddindex(), 1);
            QCOMPARE(picker->selpath(), QStringLiteral("2|2"));
            QCOMPARE(picker->selectedkey(), QStringLiteral("2"));
        }
        QVERIFY(child<NumericBox>(again, QStringLiteral("fpdsinput"), 28)->numericvalue() > 0);
        QVERIFY(m_ui->shown.empty());
    }

    void aRefusedPercentageRevertsInTheBox()
    {
        frameDuct frame(*m_ctx);
        frame.LoadNode(QStringLiteral("n2"));
        type(child<NumericBox>(frame, QStringLiteral("fpDuct"), 2), QStringLiteral("40"));
        type(child<NumericBox>(frame, QStringLiteral("fpDuct"), 4), QStringLiteral("30"));
        type(child<NumericBox>(frame, QStringLiteral("fpDuct"), 6), QStringLiteral("30"));
        QVERIFY(m_ui->shown.empty());
        type(child<NumericBox>(frame, QStringLiteral("fpDuct"), 8), QStringLiteral("1"));
        QCOMPARE(m_ui->shown.size(), std::size_t(1));
        QCOMPARE(m_ui->lastText(), QStringLiteral("Total Supply Duct % cannot be greater than 100"));
        QCOMPARE(child<NumericBox>(frame, QStringLiteral("fpDuct"), 8)->text(), QStringLiteral("0"));
        QCOMPARE(child<NumericBox>(frame, QStringLiteral("fpdsinput"), 73)->text(), QStringLiteral("100"));
        frame.SaveNode();
        QCOMPARE(m_ctx->DbLoadData.scalar(QStringLiteral("SELECT ductpervalue4 FROM IVDSettings WHERE Node = 2")).toDouble(), 0.0);
    }

    // A negative surface area, typed or worked out on the box's calculator (F4), is refused
    // with a message naming the box as the window captions it; the box, the run and its duct
    // factors keep what they held, and the save stores the area kept.
    void aNegativeSurfaceAreaIsRefusedNamingItsBox_data()
    {
        QTest::addColumn<int>("run");
        QTest::addColumn<bool>("calculator");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("caption");
        QTest::newRow("SA1 typed") << 0 << false << "ductsupsa" << "Supply Sur. Area";
        QTest::newRow("SA1 from the calculator") << 0 << true << "ductsupsa" << "Supply Sur. Area";
        QTest::newRow("RA1 typed") << 4 << false << "ductretsa" << "Return Sur. Area";
        QTest::newRow("RA1 from the calculator") << 4 << true << "ductretsa" << "Return Sur. Area";
    }
    void aNegativeSurfaceAreaIsRefusedNamingItsBox()
    {
        QFETCH(int, run);
        QFETCH(bool, calculator);
        QFETCH(QString, column);
        QFETCH(QString, caption);
        frameDuct frame(*m_ctx);
        frame.LoadNode(QStringLiteral("n2"));
        pickPath(child<DrillDownPicker>(frame, isReturnRun(run) ? QStringLiteral("DuctDDRa") : QStringLiteral("DuctDD"), 1), kAttic);
        NumericBox* box = child<NumericBox>(frame, QStringLiteral("fpDuct"), kSurface[run]);
        type(box, QStringLiteral("540"));
        NumericBox* factor = child<NumericBox>(frame, QStringLiteral("fpdsinput"), kHeatFactor[run]);
        const QString factorBefore = factor->text();
        QVERIFY(factor->numericvalue() > 0);
        QVERIFY(m_ui->shown.empty());
        if (calculator) {
            QTimer::singleShot(0, [] {
                QWidget* popup = QApplication::activePopupWidget();
                QVERIFY(popup);
                for (Qt::Key key : {Qt::Key_Minus, Qt::Key_9, Qt::Key_9, Qt::Key_9, Qt::Key_Return})
                    QTest::keyClick(popup, key);
            });
            box->dropdown();
        } else {
            type(box, QStringLiteral("-10"));
        }
        QCOMPARE(m_ui->shown.size(), std::size_t(1));
        QCOMPARE(m_ui->lastText(), caption + QStringLiteral(" cannot be negative. Please enter 0 or more."));
        QCOMPARE(box->text(), QStringLiteral("540"));
        QCOMPARE(frame.core().run(run).surfaceArea, QStringLiteral("540"));
        QCOMPARE(factor->text(), factorBefore);
        frame.SaveNode();
        QCOMPARE(m_ctx->DbLoadData.scalar(QStringLiteral("SELECT %1 FROM IVDSettings WHERE Node = 2").arg(column)).toString(),
                 QStringLiteral("540"));
    }

    void previewFillsTheRunLoadsFromTheRolledUpSystem()
    {
        frameDuct frame(*m_ctx);
        frame.LoadNode(QStringLiteral("n2"));
        pickPath(child<DrillDownPicker>(frame, QStringLiteral("DuctDD"), 1), kAttic);
        type(child<NumericBox>(frame, QStringLiteral("fpDuct"), 0), QStringLiteral("540"));
        QSignalSpy clicked(&frame, &frameDuct::buttonClicked);
        child<QPushButton>(frame, QStringLiteral("vaBtn1"), 3)->click();
        QCOMPARE(clicked.count(), 1);
        // 62,000 rolled up, less the radiant floor's 2,000
        QCOMPARE(child<NumericBox>(frame, QStringLiteral("fpdsinput"), 15)->text(), QStringLiteral("60000"));
        QCOMPARE(child<NumericBox>(frame, QStringLiteral("fpdsinput"), 72)->text(), QStringLiteral("40000"));
        const double factor = child<NumericBox>(frame, QStringLiteral("fpdsinput"), 6)->numericvalue();
        QVERIFY(factor > 0);
        QCOMPARE(child<NumericBox>(frame, QStringLiteral("fpdsinput"), 14)->numericvalue(), std::floor(60000 * factor + 0.5));
        QCOMPARE(m_ctx->DbLoadData.scalar(QStringLiteral("SELECT ductsupsa FROM IVDSettings WHERE Node = 2")).toString(), QStringLiteral("540"));
    }

    void estimatorWritesSA1AndRA1()
    {
        m_ctx->DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Type = 'Heated, not Cooled Area' WHERE Node = 10"));
        m_ctx->DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, Type, Width, Length, Direction) "
                                              "VALUES ('working', 13, 1, 'room', 'Store', 'Cooled, not Heated Area', 40, 60, 1)"));
        frameDuct frame(*m_ctx);
        frame.LoadNode(QStringLiteral("n2"));
        frmDuctEst est(*m_ctx, frame.core(), &frame);
        QCOMPARE(est.windowTitle(), QStringLiteral("Ombrelta - Duct Surface Area Estimator"));
        QCOMPARE(est.box(0)->text(), QStringLiteral("2400"));
        QCOMPARE(est.box(2)->text(), QStringLiteral("2400"));
        QCOMPARE(est.box(1)->text(), QStringLiteral("648"));
        QCOMPARE(est.box(4)->text(), QStringLiteral("120"));
        for (const char* returns : {"0", "6"}) {
            type(est.box(3), QString::fromLatin1(returns));
            child<QPushButton>(est, QStringLiteral("vaBtn1"), 4)->click();
            QCOMPARE(est.result(), 0);
            QVERIFY(m_ui->lastText().startsWith(QStringLiteral("Error: number of returns must be between one and five")));
        }
        QCOMPARE(frame.core().run(0).surfaceArea, QStringLiteral("0"));
        type(est.box(3), QStringLiteral("2.5"));
        QCOMPARE(est.box(4)->text(), QStringLiteral("300"));
        child<QPushButton>(est, QStringLiteral("vaBtn1"), 4)->click();
        QCOMPARE(est.result(), int(QDialog::Accepted));
        frame.refresh();
        QCOMPARE(child<NumericBox>(frame, QStringLiteral("fpDuct"), 0)->text(), QStringLiteral("648"));
        QCOMPARE(child<NumericBox>(frame, QStringLiteral("fpDuct"), 1)->text(), QStringLiteral("300"));
    }

    // A negative floor area or number of returns in the estimator is refused naming its box,
    // which keeps what it held, as do the duct areas worked out from it; the Enter that ended
    // the entry presses no button, so the runs are given nothing until Return is pressed, and
    // then the areas kept (a 40 x 50 ft room: 2000 sq ft, 540 and 100 sq ft of duct).
    void theEstimatorRefusesANegativeEntry_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("caption");
        QTest::newRow("supply floor area") << 0 << "2000" << "SqFt";
        QTest::newRow("return floor area") << 2 << "2000" << "Floor Area";
        QTest::newRow("returns") << 3 << "1" << "# of Returns";
        QTest::newRow("supply duct area") << 1 << "540" << "Sq. Ft. of Supply Duct Surface Area";
        QTest::newRow("return duct area") << 4 << "100" << "Sq. Ft. of Return Duct Surface Area";
    }
    void theEstimatorRefusesANegativeEntry()
    {
        QFETCH(int, index);
        QFETCH(QString, held);
        QFETCH(QString, caption);
        frameDuct frame(*m_ctx);
        frame.LoadNode(QStringLiteral("n2"));
        frmDuctEst est(*m_ctx, frame.core(), &frame);
        ombrelta::testing::showActive(&est);
        QCOMPARE(est.box(index)->text(), held);
        est.box(index)->editor()->setFocus();
        type(est.box(index), QStringLiteral("-3"));
        QCOMPARE(m_ui->shown.size(), std::size_t(1));
        QCOMPARE(m_ui->lastText(), caption + QStringLiteral(" cannot be negative. Please enter 0 or more."));
        QCOMPARE(est.box(index)->text(), held);
        QCOMPARE(est.box(1)->text(), QStringLiteral("540"));
        QCOMPARE(est.box(4)->text(), QStringLiteral("100"));
        QVERIFY(est.isVisible());
        QCOMPARE(est.result(), 0);
        QCOMPARE(frame.core().run(0).surfaceArea, QStringLiteral("0"));
        child<QPushButton>(est, QStringLiteral("vaBtn1"), 4)->click();
        QCOMPARE(est.result(), int(QDialog::Accepted));
        QCOMPARE(frame.core().run(0).surfaceArea, QStringLiteral("540"));
        QCOMPARE(frame.core().run(4).surfaceArea, QStringLiteral("100"));
    }

    // A duct area refused after the floor areas changed puts back the area worked out last:
    // 1000 sq ft gives 270 sq ft of supply duct, 3 returns over 1000 sq ft give 150.
    void aRefusedDuctAreaShowsTheLastWorkedOutArea()
    {
        frameDuct frame(*m_ctx);
        frame.LoadNode(QStringLiteral("n2"));
        frmDuctEst est(*m_ctx, frame.core(), &frame);
        ombrelta::testing::showActive(&est);
        type(est.box(0), QStringLiteral("1000"));
        type(est.box(2), QStringLiteral("1000"));
        type(est.box(3), QStringLiteral("3"));
        for (const auto& [index, area] : {std::pair{1, "270"}, {4, "150"}}) {
            est.box(index)->editor()->setFocus();
            type(est.box(index), QStringLiteral("-100"));
            QCOMPARE(est.box(index)->text(), QString::fromLatin1(area));
        }
        QCOMPARE(m_ui->shown.size(), std::size_t(2));
    }

    // The estimator shows the system's floor area and the duct areas as worked out: 150 rooms
    // of 6.173 x 10 ft add up to 9259.5 sq ft, which fifteen digits of the double sum show as
    // 9259.49999999997; the duct area it gives the first run is the one it showed.
    void estimatorShowsWorkedOutAreas()
    {
        m_ctx->DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Width = 6.173, Length = 10 WHERE Node = 10"));
        for (int node = 1000; node < 1149; ++node)
            m_ctx->DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, Type, Width, Length, Direction) "
                                                  "VALUES ('working', ?, 1, 'room', 'Room', 'Conditioned Area', 6.173, 10, 1)"),
                                   {node});
        frameDuct frame(*m_ctx);
        frame.LoadNode(QStringLiteral("n2"));
        frmDuctEst est(*m_ctx, frame.core(), &frame);
        QCOMPARE(est.box(0)->text(), QStringLiteral("9259.5"));
        QCOMPARE(est.box(2)->text(), QStringLiteral("9259.5"));
        QCOMPARE(est.box(1)->text(), QStringLiteral("2500.065"));
        QCOMPARE(est.box(4)->text(), QStringLiteral("462.975"));
        child<QPushButton>(est, QStringLiteral("vaBtn1"), 4)->click();
        QCOMPARE(est.result(), int(QDialog::Accepted));
        QCOMPARE(frame.core().run(0).surfaceArea, QStringLiteral("2500.065"));

        // A typed floor area whose duct area runs past ten digits: the run takes the area shown.
        frmDuctEst typed(*m_ctx, frame.core(), &frame);
        type(typed.box(0), QStringLiteral("12345678.91"));
        QCOMPARE(typed.box(1)->text(), QStringLiteral("3333333.306"));
        child<QPushButton>(typed, QStringLiteral("vaBtn1"), 4)->click();
        QCOMPARE(frame.core().run(0).surfaceArea, QStringLiteral("3333333.306"));
    }
};

QTEST_MAIN(TstFrameDuct)
#include "tst_frameduct.moc"
