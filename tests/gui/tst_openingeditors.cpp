#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include "shell/AccessLetters.h"
#include "shell/ItemEditor.h"
#include "shell/LeftPane.h"
#include "shell/MainWindow.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "job/AddItems.h"
#include "store/Databases.h"
#include "job/ItemTree.h"
#include "job/NodeIds.h"
#include "support/EditorInput.h"
#include "support/OpenedDataFolder.h"
#include "support/WidgetLayout.h"
#include "support/WindowInput.h"
#include "core/editors/EditorFrame.h"
#include "core/editors/openings/WindowEditor.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::MainWindow;
using ombrelta::gui::NumericBox;

// The window, door and skylight editors opened by the add commands over the delivered data,
// on a wall and a ceiling of room n5.
class TstOpeningEditors : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    std::unique_ptr<MainWindow> m_window;

    ombrelta::store::AppContext& ctx() { return m_data->ctx; }
    ombrelta::testing::ScriptedUi& ui() { return m_data->ui; }
    ombrelta::store::ItemTree& items() { return ctx().jobTree(); }

    QWidget* front() const { return m_window->activeEditor(); }
    template <typename T>
    T* control(const QString& name)
    {
        return ombrelta::testing::FrontControl<T>(*m_window, name);
    }
    QVariant rowValue(const QString& key, const QString& column) { return ombrelta::testing::StoredItemValue(ctx(), key, column); }
    QString add(const QString& parent, bool (*command)(ombrelta::store::AppContext&))
    {
        items().select(parent);
        if (!command(ctx()))
            return QString();
        // A new wall waits for its direction in the wall editor, which these tests leave alone.
        ctx().RequiredEntryFlag = false;
        return items().childKeys(parent).back();
    }
    // Replaces a box's text as a user would, and commits it with Enter.
    void type(NumericBox* box, const QString& text)
    {
        box->editor()->setFocus();
        box->editor()->selectAll();
        QTest::keyClicks(box->editor(), text);
        QTest::keyClick(box->editor(), Qt::Key_Return);
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(ctx());
        m_window = std::make_unique<MainWindow>(ctx());
        m_window->setProgramEnd([] {});
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->MDIForm_Load();
    }
    void cleanup()
    {
        m_window.reset();
        m_data.reset();
    }

    void doorSizesAndTrafficAreSavedAndAnEntranceCountAbove200IsRefused()
    {
        const QString wall = add(QStringLiteral("n5"), ombrelta::store::AddWall);
        const QString door = add(wall, ombrelta::store::AddDoor);
        QVERIFY(!door.isEmpty());
        QCOMPARE(front()->objectName(), QStringLiteral("frmDoor"));
        QVERIFY(control<QComboBox>(ArrayName(QStringLiteral("cmbDinf"), 0))->count() > 1);
        type(control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 0)), QStringLiteral("3"));
        type(control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 1)), QStringLiteral("7"));
        QCOMPARE(rowValue(door, QStringLiteral("Height")).toDouble(), 7.0);
        auto* entrances = control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 2));
        type(entrances, QStringLiteral("20"));
        QCOMPARE(rowValue(door, QStringLiteral("DoorTR")).toString(), QStringLiteral("20"));
        QVERIFY(rowValue(door, QStringLiteral("DoorInfCfmHtg")).toDouble() > 0);
        type(entrances, QStringLiteral("250"));
        QCOMPARE(ui().lastText(), QStringLiteral("Total Entrances, Exits per Hour: Maximum value is 200"));
        QCOMPARE(entrances->text(), QStringLiteral("20"));
        QCOMPARE(rowValue(door, QStringLiteral("DoorTR")).toString(), QStringLiteral("20"));
    }

    // A refused entrance count changes nothing: the box, the flows shown, the flows stored
    // (which the system's infiltration sums) and the flows the door shows when opened again
    // are those of the count before it. With the delivered table, a single swing door without
    // vestibule and 2 operating cycles on relief factor 1.0: 15 entrances give 168.2 + 269.8 =
    // 438 and 84.1 + 137.4 = 221.5 CFM.
    void aRefusedEntranceCountLeavesNoFlowOfItsOwn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("above 200") << "300" << "Total Entrances, Exits per Hour: Maximum value is 200";
        QTest::newRow("below 0") << "-5" << "Total Entrances, Exits per Hour: Minimum value is 0";
    }
    void aRefusedEntranceCountLeavesNoFlowOfItsOwn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const QString wall = add(QStringLiteral("n5"), ombrelta::store::AddWall);
        const QString door = add(wall, ombrelta::store::AddDoor);
        QCOMPARE(front()->objectName(), QStringLiteral("frmDoor"));
        const auto choose = [&](int index, const QString& text) {
            auto* box = control<QComboBox>(ArrayName(QStringLiteral("cmbDinf"), index));
            box->lineEdit()->setFocus();
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), text);
        };
        choose(0, QStringLiteral("Single Swing Door (21sqft), no Vestibule"));
        choose(2, QStringLiteral("2"));
        auto* entrances = control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 2));
        auto* heating = control<NumericBox>(ArrayName(QStringLiteral("fpdsinput"), 4));
        auto* cooling = control<NumericBox>(ArrayName(QStringLiteral("fpdsinput"), 3));
        const auto shown = [&] { return std::make_pair(ombrelta::store::Val(heating->text()), ombrelta::store::Val(cooling->text())); };
        const auto stored = [&] {
            return std::make_pair(rowValue(door, QStringLiteral("DoorInfCfmHtg")).toDouble(),
                                  rowValue(door, QStringLiteral("DoorInfCfmClg")).toDouble());
        };
        type(entrances, QStringLiteral("15"));
        QCOMPARE(shown(), std::make_pair(438.0, 221.5));
        QCOMPARE(stored(), shown());

        ui().shown.clear();
        type(entrances, typed);
        QCOMPARE(ui().lastText(), message);
        QCOMPARE(entrances->text(), QStringLiteral("15"));
        QCOMPARE(rowValue(door, QStringLiteral("DoorTR")).toString(), QStringLiteral("15"));
        QCOMPARE(shown(), std::make_pair(438.0, 221.5));
        QCOMPARE(stored(), shown());

        // Opened again without a change, the door shows and keeps the same.
        m_window->NodeClick(wall);
        m_window->NodeClick(door);
        QCOMPARE(front()->objectName(), QStringLiteral("frmDoor"));
        entrances = control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 2));
        heating = control<NumericBox>(ArrayName(QStringLiteral("fpdsinput"), 4));
        cooling = control<NumericBox>(ArrayName(QStringLiteral("fpdsinput"), 3));
        QCOMPARE(entrances->text(), QStringLiteral("15"));
        QCOMPARE(shown(), std::make_pair(438.0, 221.5));
        QCOMPARE(stored(), shown());
    }

    void windowLargerThanItsWallIsRefusedAsTyped()
    {
        const QString wall = add(QStringLiteral("n5"), ombrelta::store::AddWall);
        const QString window = add(wall, ombrelta::store::AddWindow);
        // A 30 x 9 ft wall (set once the wall editor has saved it).
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Length = 30, Height = 9 WHERE job = 'working' AND Node = ?"),
                              {ombrelta::store::NodeNumberText(wall).toInt()});
        auto* width = control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 0));
        auto* height = control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 1));
        type(width, QStringLiteral("25"));
        QCOMPARE(rowValue(window, QStringLiteral("Width")).toDouble(), 25.0);
        // 25 x 99 is refused when the entry is committed; the box keeps the height it had.
        type(height, QStringLiteral("99"));
        QCOMPARE(ui().lastText(), QStringLiteral("The windows and doors of this wall would add up to 2475 sq ft, more than the wall's "
                                                 "gross area of 270 sq ft."));
        QCOMPARE(height->text(), QString());
        QCOMPARE(rowValue(window, QStringLiteral("Height")).toDouble(), 0.0);
        // Glass wider than its wall is refused as well, before it has a height.
        type(width, QStringLiteral("31"));
        QCOMPARE(ui().lastText(), QStringLiteral("A window or door of this wall would be 31 ft wide, wider than the wall's length of "
                                                 "30 ft."));
        QCOMPARE(width->text(), QStringLiteral("25"));
        type(width, QStringLiteral("-5"));
        QCOMPARE(ui().lastText(), QStringLiteral("Window Width cannot be negative. Please enter 0 or more."));
        QCOMPARE(width->text(), QStringLiteral("25"));
        QCOMPARE(rowValue(window, QStringLiteral("Width")).toDouble(), 25.0);
    }

    void windowPresetFillsBothSizesAndSunScreenZeroIsRefused()
    {
        const QString wall = add(QStringLiteral("n5"), ombrelta::store::AddWall);
        const QString window = add(wall, ombrelta::store::AddWindow);
        QCOMPARE(front()->objectName(), QStringLiteral("frmWindow"));
        auto* preset = control<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 0));
        QCOMPARE(preset->text(), QStringLiteral("2x3"));
        QTest::mouseClick(preset, Qt::LeftButton);
        QCOMPARE(control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 0))->text(), QStringLiteral("2"));
        QCOMPARE(control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 4))->text(), QStringLiteral("3"));
        QCOMPARE(rowValue(window, QStringLiteral("seswindowarea")).toDouble(), 6.0);
        // A new window carries the no-shade default, so only its construction is missing.
        QCOMPARE(rowValue(window, QStringLiteral("shadedd")).toString(), QStringLiteral("None|Average Ground|None|None|None"));

        auto* screen = control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 5));
        type(screen, QStringLiteral("0"));
        QCOMPARE(ui().lastText(), ombrelta::editors::openings::WindowEditor::SunScreenMessage());
        QCOMPARE(screen->text(), QStringLiteral("1"));
        type(screen, QStringLiteral("0.5"));
        QCOMPARE(rowValue(window, QStringLiteral("Angle")).toDouble(), 0.5);

        // The grid opens with the stored pairs and closes without writing when a box is no number.
        auto* toggle = control<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 11));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(ombrelta::gui::PlainCaption(toggle->text()), QStringLiteral("Close"));
        auto* first = control<QLineEdit>(ArrayName(QStringLiteral("fpDS1"), 0));
        QCOMPARE(first->text(), QStringLiteral("2"));
        first->selectAll();
        QTest::keyClicks(first, QStringLiteral("two"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(ombrelta::gui::PlainCaption(toggle->text()), QStringLiteral("Close"));
        first->selectAll();
        QTest::keyClicks(first, QStringLiteral("2.5"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(ombrelta::gui::PlainCaption(toggle->text()), QStringLiteral("Cust."));
        QCOMPARE(preset->text(), QStringLiteral("2.5x3"));
    }

    void windowNfrcNarrowsThePickerAndAnIncompleteSelectionEmptiesTheLoads()
    {
        const QString wall = add(QStringLiteral("n5"), ombrelta::store::AddWall);
        add(wall, ombrelta::store::AddWindow);
        m_window->resize(1100, 820);
        QApplication::processEvents();
        auto* picker = control<QWidget>(QStringLiteral("dd"));
        auto* nfrc = control<QCheckBox>(QStringLiteral("chkNFRC"));
        auto* rating = control<NumericBox>(ArrayName(QStringLiteral("fpdsinput"), 3));
        const int fullWidth = picker->width();
        // How far the picker ends from the editor's right edge: the editor grows by what its
        // other controls need in the font in use, and the full picker spans it whatever its width.
        const auto rightGap = [&] { return front()->width() - picker->mapTo(front(), QPoint(picker->width(), 0)).x(); };
        const int fullGap = rightGap();
        for (int i = 0; i < 3; ++i)
            m_window->pane()->load(i)->setText(QStringLiteral("120"));

        ui().shown.clear();
        ombrelta::testing::clickButton(nfrc);
        QApplication::processEvents();
        QVERIFY(nfrc->isChecked());
        // The picker changes tables without an error.
        QVERIFY2(ui().shown.empty(), qPrintable(ui().lastText()));
        QVERIFY(picker->width() < fullWidth);
        QVERIFY(picker->width() >= picker->minimumSizeHint().width());
        // It ends before the rating labels, which sit left of their boxes.
        QVERIFY(picker->mapTo(front(), QPoint(picker->width(), 0)).x() < rating->mapTo(front(), QPoint(0, 0)).x());
        // Switching tables leaves no construction chosen: the loads are emptied, not zeroed.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_window->pane()->load(i)->text(), QString());

        ombrelta::testing::clickButton(nfrc);
        QApplication::processEvents();
        QCOMPARE(rightGap(), fullGap);
        QVERIFY(picker->width() >= fullWidth);
        QVERIFY2(ui().shown.empty(), qPrintable(ui().lastText()));
    }

    void aRepaintRecaptionsTheWindowPresetsInTheJobUnit()
    {
        const QString wall = add(QStringLiteral("n5"), ombrelta::store::AddWall);
        add(wall, ombrelta::store::AddWindow);
        auto* preset = control<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 0));
        QCOMPARE(preset->text(), QStringLiteral("2x3"));
        ctx().Customer.unit = ombrelta::store::MeasureUnit::Inches;
        front()->repaint();
        QCOMPARE(preset->text(), QStringLiteral("24x36"));
        QCOMPARE(control<QLabel>(ArrayName(QStringLiteral("lblUnit"), 0))->text(), QStringLiteral("in"));
    }

    void aNewUnitRecaptionsTheOpeningPresets()
    {
        const QString wall = add(QStringLiteral("n5"), ombrelta::store::AddWall);
        add(wall, ombrelta::store::AddDoor);
        QCOMPARE(control<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 0))->text(), QStringLiteral("3x7"));
        m_window->NodeClick(QStringLiteral("custinfo"));
        ombrelta::testing::clickButton(control<QRadioButton>(ArrayName(QStringLiteral("optMeasure"), 1)));
        QCOMPARE(ctx().Customer.unit, ombrelta::store::MeasureUnit::Inches);
        auto* door = m_window->editorWindow(QStringLiteral("frmDoor"));
        QCOMPARE(door->findChild<QPushButton*>(ArrayName(QStringLiteral("vaBtn1"), 0))->text(), QStringLiteral("36x84"));
    }

    void skylightAngleKeepsWhatIsTyped()
    {
        const QString ceiling = add(QStringLiteral("n5"), ombrelta::store::AddCeiling);
        const QString skylight = add(ceiling, ombrelta::store::AddSkylight);
        auto* angle = control<NumericBox>(ArrayName(QStringLiteral("fpdsinput"), 2));
        type(angle, QStringLiteral("5"));
        QCOMPARE(angle->text(), QStringLiteral("5"));
        QCOMPARE(rowValue(skylight, QStringLiteral("Angle")).toDouble(), 5.0);
    }

    void skylightCurbRValueFollowsItsList()
    {
        const QString ceiling = add(QStringLiteral("n5"), ombrelta::store::AddCeiling);
        const QString skylight = add(ceiling, ombrelta::store::AddSkylight);
        QCOMPARE(front()->objectName(), QStringLiteral("frmSkylight"));
        ombrelta::testing::clickButton(control<QCheckBox>(QStringLiteral("chkNFRC")));
        QCOMPARE(rowValue(skylight, QStringLiteral("isNFRC")).toBool(), true);
        auto* curbs = control<QComboBox>(ArrayName(QStringLiteral("Combo1"), 0));
        auto* r = control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 3));
        QVERIFY(!r->isEnabled());
        curbs->setCurrentIndex(curbs->count() - 1);
        emit curbs->textActivated(curbs->currentText());
        QVERIFY(r->isEnabled());
        QCOMPARE(r->text(), QStringLiteral("6"));
    }

    // Ticked, the skylight's ratings, curb and light shaft stand where the picker stood and
    // need no more width than the editor needs without them: in a pane just wide enough for
    // the editor unticked, ticking brings no horizontal scroll bar, and the tick's caption and
    // the result column show whole in the pane.
    void skylightNfrcInputsFitTheWidthTheEditorHasWithoutThem()
    {
        const QString ceiling = add(QStringLiteral("n5"), ombrelta::store::AddCeiling);
        add(ceiling, ombrelta::store::AddSkylight);
        QCOMPARE(front()->objectName(), QStringLiteral("frmSkylight"));
        auto* scroll = m_window->findChild<QScrollArea*>(QStringLiteral("editorScroll"));
        auto* nfrc = control<QCheckBox>(QStringLiteral("chkNFRC"));
        ombrelta::testing::clickButton(nfrc);
        QVERIFY(nfrc->isChecked());
        const QSize rated = front()->minimumSizeHint();
        ombrelta::testing::clickButton(nfrc);
        QVERIFY(!nfrc->isChecked());
        const QSize plain = front()->minimumSizeHint();
        QVERIFY2(rated.width() <= plain.width(), qPrintable(QStringLiteral("%1 px for %2").arg(rated.width()).arg(plain.width())));

        // The pane as wide as the editor needs unticked, and high enough for both.
        const QSize pane(plain.width(), std::max(plain.height(), rated.height()));
        // First a size over the main window's least, where the pane follows the window's size.
        m_window->resize(m_window->size() + pane);
        QTRY_COMPARE(m_window->centralWidget()->width(), m_window->width());
        m_window->resize(m_window->size() + pane - scroll->maximumViewportSize());
        QTRY_COMPARE(scroll->maximumViewportSize(), pane);
        QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible());

        ombrelta::testing::clickButton(nfrc);
        QVERIFY(control<QWidget>(QStringLiteral("frameCurbNFRC"))->isVisible());
        QTRY_COMPARE(front()->size(), scroll->viewport()->size());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        const QRect shown = scroll->viewport()->rect();
        const auto inPane = [&](QWidget* w) { return shown.contains(QRect(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size())); };
        QVERIFY(nfrc->width() >= nfrc->sizeHint().width());
        QVERIFY(inPane(nfrc));
        for (int index : {0, 3, 1})
            QVERIFY2(inPane(control<QWidget>(ArrayName(QStringLiteral("fpdsinput"), index))), qPrintable(QString::number(index)));
        QVERIFY2(ombrelta::testing::LayoutFaults(front()).isEmpty(), qPrintable(ombrelta::testing::LayoutFaults(front()).join(QLatin1Char('\n'))));
    }

    // The result boxes of the three opening editors show computed values only: read-only,
    // without a calculator button and out of the Tab order, so typing into one changes
    // nothing. Their entry boxes stay entries.
    void resultBoxesOfTheOpeningEditorsTakeNoEntry()
    {
        const QString wall = add(QStringLiteral("n5"), ombrelta::store::AddWall);
        const QString ceiling = add(QStringLiteral("n5"), ombrelta::store::AddCeiling);
        const struct {
            QString parent;
            bool (*command)(ombrelta::store::AppContext&);
            const char* editor;
            std::vector<int> results;
            std::vector<int> entries;
        } cases[] = {{wall, ombrelta::store::AddWindow, "frmWindow", {0, 5, 1}, {3, 4, 6}},
                     {wall, ombrelta::store::AddDoor, "frmDoor", {0, 2}, {}},
                     {ceiling, ombrelta::store::AddSkylight, "frmSkylight", {0, 3, 1}, {2}}};
        for (const auto& c : cases) {
            QVERIFY(!add(c.parent, c.command).isEmpty());
            QCOMPARE(front()->objectName(), QString::fromLatin1(c.editor));
            for (int index : c.results) {
                auto* box = control<NumericBox>(ArrayName(QStringLiteral("fpdsinput"), index));
                QVERIFY2(box->editor()->isReadOnly(), c.editor);
                QVERIFY2(box->buttonhide(), c.editor);
                QCOMPARE(box->editor()->focusPolicy(), Qt::NoFocus);
                const QString shown = box->text();
                QTest::keyClicks(box->editor(), QStringLiteral("12"));
                QCOMPARE(box->text(), shown);
            }
            for (int index : c.entries) {
                auto* box = control<NumericBox>(ArrayName(QStringLiteral("fpdsinput"), index));
                QVERIFY2(!box->editor()->isReadOnly(), c.editor);
                QVERIFY(box->editor()->focusPolicy() & Qt::TabFocus);
            }
        }
    }
};

QTEST_MAIN(TstOpeningEditors)
#include "tst_openingeditors.moc"
