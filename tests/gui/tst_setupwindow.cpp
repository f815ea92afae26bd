/*
 * Drives the setup editor inside the real main window and checks what reaches the screen, the
 * databases and the application context. For each test, init opens a new data folder, stores a
 * company, loads the main window and brings setup to the front. The helpers look controls up by
 * object name in the active editor, so they find setup's controls only while it is in front. A tab
 * must be shown before its boxes are typed into or clicked, which is why most tests begin with
 * showTab. Messages collect in a scripted interface, and answers to questions have to be queued
 * before the step that raises them.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include "setup/SetupWindow.h"
#include "shell/DrillDownPicker.h"
#include "shell/ItemEditor.h"
#include "shell/MainWindow.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "store/Databases.h"
#include "support/OpenedDataFolder.h"
#include "support/WindowInput.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::MainWindow;
using ombrelta::gui::NumericBox;
using ombrelta::store::MsgAnswer;

// The setup editor as the main window loads it at start-up and shows it for the tree's
// "Setup" item, driven through its object names.
class TstSetupWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    // Works on the context that m_data owns, so it must be destroyed first. Being declared after
    // m_data gives that order too.
    std::unique_ptr<MainWindow> m_window;

    ombrelta::store::AppContext& ctx() { return m_data->ctx; }
    ombrelta::testing::ScriptedUi& ui() { return m_data->ui; }

    // Whatever editor is in front, not setup as such: after a click on another tree item the
    // helpers below search that one.
    QWidget* setup() { return m_window->activeEditor(); }
    // Returns null when there is no such control. The warning puts the missing name into the log
    // before a caller uses the pointer.
    template <typename T>
    T* find(const QString& name)
    {
        T* w = setup()->findChild<T*>(name);
        if (!w)
            qWarning() << "missing" << name;
        return w;
    }
    NumericBox* box(const char* name, int index) { return find<NumericBox>(ArrayName(QString::fromLatin1(name), index)); }
    // The pages in order are 0 company, 1 city data, 2 duct sizing, 3 names, 4 other defaults and
    // 5 system defaults.
    void showTab(int index) { find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(index); }
    // Reads the stored setting from the database, not from a control or the context. If a key has
    // several rows the oldest counts; if it has none, the result is an invalid value whose text is
    // empty.
    QVariant option(const char* key)
    {
        return ctx().DbSettings.scalar(
            QStringLiteral("SELECT value1 FROM settings WHERE Form='frmSetup' AND Option=? ORDER BY rowid LIMIT 1"),
            {QString::fromLatin1(key)});
    }
    // Replaces a numeric box's text as a user would: select all, type, Enter.
    void typeInto(NumericBox* target, const QString& text)
    {
        target->editor()->setFocus();
        target->editor()->selectAll();
        QTest::keyClicks(target->editor(), text);
        QTest::keyClick(target->editor(), Qt::Key_Return);
    }
    // A click where a check box or option button takes it: on its indicator.
    static void tick(QAbstractButton* button) { ombrelta::testing::clickButton(button); }
    // The order matters: the load prepares the window, and only then can the click on the tree
    // item bring up the setup editor, on which the helpers depend.
    void start()
    {
        m_window = std::make_unique<MainWindow>(ctx());
        ombrelta::testing::showActive(m_window.get());
        m_window->MDIForm_Load(nullptr);
        m_window->NodeClick(QStringLiteral("setup"));
        QCOMPARE(setup()->objectName(), QStringLiteral("frmSetup"));
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(ctx());
        // Stored before start(), because the setup editor reads the company row while it loads.
        ctx().DbSettings.exec(QStringLiteral("INSERT INTO company (Company, City) VALUES ('Tavik Air', 'Peoria')"));
        start();
    }
    void cleanup()
    {
        // The window goes before the context it uses.
        m_window.reset();
        m_data.reset();
    }

    void tabsAndStartingValues()
    {
        auto* tabs = find<QTabWidget>(QStringLiteral("SSTab1"));
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        // The ampersands are part of the captions: each marks the letter that reaches the tab with
        // Alt, and the six letters differ (C, I, Z, E, T, Y).
        QCOMPARE(captions, (QStringList{QStringLiteral("&Company Information"), QStringLiteral("C&ity Data"),
                                        QStringLiteral("Duct Si&zing"), QStringLiteral("Nam&es"),
                                        QStringLiteral("Defaults - O&ther"), QStringLiteral("Defaults - S&ystem")}));
        QCOMPARE(find<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 0))->text(), QStringLiteral("Tavik Air"));
        QCOMPARE(ctx().CompanyName, QStringLiteral("Tavik Air"));
        // The delivered defaults: 3:00 PM, motor data not known, supply temperatures 120 and 55.
        QCOMPARE(find<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 2))->currentText(), QStringLiteral("3:00 PM"));
        // The second option means that the motor data is not known, so the rating in cD1(4) has
        // nothing to hold and is disabled.
        QVERIFY(find<QRadioButton>(ArrayName(QStringLiteral("optBlower"), 1))->isChecked());
        QVERIFY(!box("cD1", 4)->isEnabled());
        QCOMPARE(box("cD1", 0)->text(), QStringLiteral("120"));
        QCOMPARE(box("cD1", 2)->text(), QStringLiteral("55"));
        QCOMPARE(box("cD1", 1)->text(), QStringLiteral("510"));
        QVERIFY(find<QCheckBox>(QStringLiteral("CkRoomDim"))->isChecked());
        QVERIFY(find<QCheckBox>(QStringLiteral("chkWindowSize"))->isChecked());
        QVERIFY(!find<QCheckBox>(QStringLiteral("chkTabletDrag"))->isChecked());
        QCOMPARE(option("RoomSet").toString(), QStringLiteral("1"));
        QVERIFY(ctx().SettingWindowSize);
        QVERIFY(!find<QGroupBox>(QStringLiteral("fraInternalLoads"))->isVisibleTo(setup()));
        // Filled by the load, and no schedule shown until a schedule box is entered.
        QCOMPARE(box("fpDuct", 4)->text(), QStringLiteral("700"));
        // Box 13 holds the number of the schedule used for one part of the system, whereas box 0
        // is the Schedule# of the editor and stays empty until a schedule is brought to it.
        QCOMPARE(box("fpdsduct", 13)->text(), QStringLiteral("4"));
        QCOMPARE(box("fpdsduct", 0)->text(), QString());
        QCOMPARE(find<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 0))->currentText(), QStringLiteral("Alabama"));
        QCOMPARE(find<QTableWidget>(ArrayName(QStringLiteral("vsfg"), 0))->item(0, 0)->text(), QStringLiteral("Ceiling"));
        QCOMPARE(find<QLineEdit>(QStringLiteral("txtName"))->text(), QStringLiteral("Ceiling"));
        // Loading the window and filling its boxes must not raise any message.
        QVERIFY(ui().shown.empty());
    }

    void optionBoxesWriteAtOnce()
    {
        showTab(4);
        auto* peak = find<QCheckBox>(QStringLiteral("chkAutoPeak"));
        // The option starts out on, so one click turns it off. The stored setting and the flag in
        // the context both change with the click, without a save button.
        tick(peak);
        QCOMPARE(option("AutoPeak").toString(), QStringLiteral("0"));
        QVERIFY(!ctx().SettingAutoPeak);
        auto* drag = find<QCheckBox>(QStringLiteral("chkTabletDrag"));
        tick(drag);
        QCOMPARE(option("TabletDrag").toString(), QStringLiteral("1"));
        QVERIFY(ctx().SettingTabletDrag);
    }

    void companyBoxesReachTheReportSourceAsTyped()
    {
        auto* name = find<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 0));
        name->setFocus();
        name->selectAll();
        // The name has both an apostrophe and double quotes, characters that would end a quoted
        // text early if the name were pasted into one. It must arrive unchanged.
        QTest::keyClicks(name, QStringLiteral("O'Hara \"HVAC\""));
        QCOMPARE(ctx().Company.company, QStringLiteral("O'Hara \"HVAC\""));
        // Typing in one box leaves the other fields of the company as they were stored.
        QCOMPARE(ctx().Company.city, QStringLiteral("Peoria"));
        // Cancel puts the stored row back into the boxes.
        QTest::mouseClick(find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 9)), Qt::LeftButton);
        QCOMPARE(name->text(), QStringLiteral("Tavik Air"));
        QCOMPARE(ctx().Company.company, QStringLiteral("Tavik Air"));
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Tavik Air & Co"));
        // Apply writes the row and brings CompanyName into line with it. Typing alone reaches only
        // the Company record that the reports read.
        QTest::mouseClick(find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 8)), Qt::LeftButton);
        QCOMPARE(ctx().DbSettings.scalar(QStringLiteral("SELECT Company FROM company")).toString(),
                 QStringLiteral("Tavik Air & Co"));
        QCOMPARE(ctx().CompanyName, QStringLiteral("Tavik Air & Co"));
    }

    void blowerAndCoolingRules()
    {
        showTab(5);
        auto* shr = find<QCheckBox>(QStringLiteral("Check1"));
        // Checking the box sets the cooling supply temperature to 0 and disables it together with
        // its label. Clearing it again brings back the 55 that was there before.
        tick(shr);
        QCOMPARE(box("cD1", 2)->text(), QStringLiteral("0"));
        QVERIFY(!box("cD1", 2)->isEnabled());
        QVERIFY(!find<QLabel>(ArrayName(QStringLiteral("Label4"), 1))->isEnabled());
        tick(shr);
        QCOMPARE(box("cD1", 2)->text(), QStringLiteral("55"));
        QVERIFY(box("cD1", 2)->isEnabled());

        tick(find<QRadioButton>(ArrayName(QStringLiteral("optBlower"), 2)));
        QVERIFY(box("cD1", 4)->isEnabled());
        // Choosing the option that takes a motor rating starts the box at 500 W.
        QCOMPARE(box("cD1", 4)->text(), QStringLiteral("500"));
        QCOMPARE(find<QComboBox>(QStringLiteral("Combo2"))->currentText(), QStringLiteral("Watts"));
        // setCurrentIndex does not send textActivated, the signal of a user's choice, so the
        // number is not converted and the 2 now means 2 kW. At 3413 Btu/h to the kilowatt the
        // blower heat saved is 2 x 3413 = 6826.
        typeInto(box("cD1", 4), QStringLiteral("2"));
        find<QComboBox>(QStringLiteral("Combo2"))->setCurrentIndex(1);
        QTest::mouseClick(find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 10)), Qt::LeftButton);
        QCOMPARE(ui().shown.back().text, QStringLiteral("Defaults Saved."));
        QCOMPARE(ctx().DbSettings.scalar(QStringLiteral("SELECT blowerheat FROM defaults")).toDouble(), 6826.0);

        // Another unit chosen shows the same motor in it: 2 kW is 2000 W, and the blower heat
        // saved stays.
        auto* units = find<QComboBox>(QStringLiteral("Combo2"));
        units->setCurrentIndex(0);
        // Sent by hand because a choice made in code does not send it. This signal is what
        // converts the rating to the new unit.
        emit units->textActivated(units->currentText());
        QCOMPARE(box("cD1", 4)->text(), QStringLiteral("2000"));
        QCOMPARE(units->currentText(), QStringLiteral("Watts"));
        QTest::mouseClick(find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 10)), Qt::LeftButton);
        // The size is saved in the unit shown, 2000 instead of 2, while the heat stays at 6826
        // because the motor is the same.
        QCOMPARE(ctx().DbSettings.scalar(QStringLiteral("SELECT blowersize FROM defaults")).toDouble(), 2000.0);
        QCOMPARE(ctx().DbSettings.scalar(QStringLiteral("SELECT blowerheat FROM defaults")).toDouble(), 6826.0);

        // The first option disables the rating and keeps it in view.
        tick(find<QRadioButton>(ArrayName(QStringLiteral("optBlower"), 0)));
        QVERIFY(!box("cD1", 4)->isEnabled());
        // Only the use of the rating is switched off; its value is not cleared.
        QCOMPARE(box("cD1", 4)->text(), QStringLiteral("2000"));
    }

    // Without motor data the disabled rating box loads empty, its unit in Watts.
    void motorRatingLoadsEmptyInWattsWhileDisabled()
    {
        showTab(5);
        QVERIFY(find<QRadioButton>(ArrayName(QStringLiteral("optBlower"), 1))->isChecked());
        QVERIFY(!box("cD1", 4)->isEnabled());
        // The 500 that blowerAndCoolingRules finds appears only when the user chooses the option
        // with a motor rating. Until then the box has no number to show.
        QCOMPARE(box("cD1", 4)->text(), QString());
        QCOMPARE(find<QComboBox>(QStringLiteral("Combo2"))->currentText(), QStringLiteral("Watts"));
        QVERIFY(!find<QComboBox>(QStringLiteral("Combo2"))->isEnabled());
    }

    void ductOptionsSavedOnUserEditsOnly()
    {
        showTab(2);
        QCOMPARE(option("CFMperRun").toString(), QStringLiteral("110"));
        // The Enter at the end of typeInto is what saves the number; the setting and its copy in
        // the context's DuctSettings change together.
        typeInto(box("fpDuct", 6), QStringLiteral("150"));
        QCOMPARE(option("CFMperRun").toString(), QStringLiteral("150"));
        QCOMPARE(ctx().DuctSettings[20], QStringLiteral("150"));

        // Entering a schedule box shows its schedule in the editor.
        box("fpdsduct", 12)->editor()->setFocus();
        // Box 12 holds schedule number 3. Giving it the focus is enough to load that schedule into
        // the editor, where box 0 shows its number.
        QCOMPARE(box("fpdsduct", 0)->text(), QStringLiteral("3"));
        QCOMPARE(find<QLineEdit>(ArrayName(QStringLiteral("txtduct"), 0))->text(), QStringLiteral("Return mains, rectangular"));
        QVERIFY(find<QGroupBox>(QStringLiteral("fraRect"))->isVisible());

        // No schedule 7 is stored, so the editor empties its description and says so in the
        // placeholder, ready for a new record.
        typeInto(box("fpdsduct", 0), QStringLiteral("7"));
        QCOMPARE(find<QLineEdit>(ArrayName(QStringLiteral("txtduct"), 0))->text(), QString());
        QCOMPARE(find<QLineEdit>(ArrayName(QStringLiteral("txtduct"), 0))->placeholderText(),
                 QStringLiteral("No Current Record"));
        QVERIFY(find<QRadioButton>(ArrayName(QStringLiteral("optnum"), 0))->isChecked());
        auto* shape = find<QComboBox>(ArrayName(QStringLiteral("cmbduct"), 8));
        shape->setCurrentIndex(1);
        // Setting the index in code does not send activated, which is what swaps the frame for
        // rectangular sizes for the one for round sizes.
        emit shape->activated(1);
        QVERIFY(find<QGroupBox>(QStringLiteral("fraRound"))->isVisible());
        QVERIFY(!find<QGroupBox>(QStringLiteral("fraRect"))->isVisible());
        typeInto(box("fpdsduct", 7), QStringLiteral("6"));
        typeInto(box("fpdsduct", 8), QStringLiteral("14"));
        typeInto(box("fpdsduct", 9), QStringLiteral("2"));
        // Button 11 adds a schedule whose number is new and updates one that exists; the message
        // tells which of the two was done.
        QTest::mouseClick(find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 11)), Qt::LeftButton);
        QCOMPARE(ui().shown.back().text, QStringLiteral("Record Added!"));
        QCOMPARE(ctx().DbDuct.scalar(QStringLiteral("SELECT maxdia FROM sizing WHERE Schedule='7'")).toDouble(), 14.0);

        // A typed schedule number is saved at once.
        typeInto(box("fpdsduct", 11), QStringLiteral("7"));
        // Box 11 assigns a schedule to a part of the system. Unlike the fields of the editor it
        // needs no button: the setting and its DuctSettings entry follow the Enter.
        QCOMPARE(option("RoomSaSch").toString(), QStringLiteral("7"));
        QCOMPARE(ctx().DuctSettings[13], QStringLiteral("7"));
    }

    // A velocity or CFM box refuses 0, a negative number and an emptied box by its name, and
    // shows again what the sizing uses.
    void aDuctFigureThatSizesNoDuctIsRefusedAndTheBoxKeepsItsValue()
    {
        showTab(2);
        // Each case gives the box, the setting it is stored under, the text typed, the value that
        // must survive and the start of the message. The three cover zero, a negative number and
        // an emptied box.
        const struct {
            int index;
            const char* option;
            const char* typed;
            const char* kept;
            const char* told;
        } cases[] = {
            {4, "TargetSaMainVel", "0", "700", "Target Velocity (Supply Side, System and Zones) must be a number above 0"},
            {6, "CFMperRun", "-5", "110", "CFM per Runout must be a number above 0"},
            {12, "TargetRaRoomVel", "", "500", "Target Velocity (Return Side, Runouts) cannot be empty"},
        };
        for (const auto& c : cases) {
            // The messages add up over the loop, so each case counts from here and must add
            // exactly one.
            const std::size_t before = ui().shown.size();
            NumericBox* target = box("fpDuct", c.index);
            // Typing an empty text would press no key and leave the old number selected in the
            // box. The box has to be emptied with Backspace before Enter.
            if (*c.typed) {
                typeInto(target, QString::fromLatin1(c.typed));
            } else {
                target->editor()->setFocus();
                target->editor()->selectAll();
                QTest::keyClick(target->editor(), Qt::Key_Backspace);
                QTest::keyClick(target->editor(), Qt::Key_Return);
            }
            QVERIFY2(ui().shown.size() == before + 1, c.option);
            QVERIFY2(ui().shown.back().text.startsWith(QString::fromLatin1(c.told)), qPrintable(ui().shown.back().text));
            QCOMPARE(box("fpDuct", c.index)->text(), QString::fromLatin1(c.kept));
            // The box alone could show the old value while the bad one was stored, so the setting
            // is read as well.
            QCOMPARE(option(c.option).toString(), QString::fromLatin1(c.kept));
        }
    }

    // Schedule# 5, typed into a description box that shows "No Current Record", with a start of
    // 10 x 10 and a maximum of 4 x 4: refused, nothing stored; once the maximum is 20 x 40 the
    // schedule is added with the description as typed.
    void aNewScheduleIsSavedOnlyWhenItCanSizeADuct()
    {
        showTab(2);
        typeInto(box("fpdsduct", 0), QStringLiteral("5"));
        auto* description = find<QLineEdit>(ArrayName(QStringLiteral("txtduct"), 0));
        QCOMPARE(description->placeholderText(), QStringLiteral("No Current Record"));
        QTest::mouseClick(description, Qt::LeftButton);
        QTest::keyClicks(description, QStringLiteral("Bad sched"));
        QCOMPARE(description->text(), QStringLiteral("Bad sched"));
        // Boxes 1 and 2 are the starting and the maximum height, boxes 4 and 5 the same for the
        // width. Both pairs start at 10 and may reach only 4.
        for (const auto& [index, size] : {std::pair{1, "10"}, std::pair{4, "10"}, std::pair{2, "4"}, std::pair{5, "4"},
                                          std::pair{3, "2"}, std::pair{6, "2"}})
            typeInto(box("fpdsduct", index), QString::fromLatin1(size));
        auto* addUpdate = find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 11));
        // The height is named in the refusal: a start of 10 is already above the maximum of 4, so
        // no size lies between them.
        QTest::mouseClick(addUpdate, Qt::LeftButton);
        QCOMPARE(ui().shown.back().text, QStringLiteral("The starting height (10) exceeds the maximum height (4). No duct "
                                                        "could be sized by this schedule; it was not saved."));
        QCOMPARE(ctx().DbDuct.scalar(QStringLiteral("SELECT count(*) FROM sizing WHERE Schedule='5'")).toInt(), 0);
        // The entries stay for the user to mend.
        QCOMPARE(description->text(), QStringLiteral("Bad sched"));
        // A refusal must not reload or clear the editor, or the user would have to type the whole
        // schedule again.
        QCOMPARE(box("fpdsduct", 1)->text(), QStringLiteral("10"));

        // With maxima of 20 and 40 both starting sizes of 10 fit, and the same button now adds the
        // schedule.
        typeInto(box("fpdsduct", 2), QStringLiteral("20"));
        typeInto(box("fpdsduct", 5), QStringLiteral("40"));
        QTest::mouseClick(addUpdate, Qt::LeftButton);
        QCOMPARE(ui().shown.back().text, QStringLiteral("Record Added!"));
        QCOMPARE(ctx().DbDuct.scalar(QStringLiteral("SELECT Description FROM sizing WHERE Schedule='5'")).toString(),
                 QStringLiteral("Bad sched"));
        // The notice goes as soon as the schedule is stored.
        QCOMPARE(description->placeholderText(), QString());

        // A stored schedule shows no notice, even where its description is empty.
        ctx().DbDuct.exec(QStringLiteral("UPDATE sizing SET Description = NULL WHERE Schedule='3'"));
        // The statement changes only the database. Entering the box loads schedule 3 again, now
        // without a description, and an empty text has to be told apart from a missing record.
        box("fpdsduct", 12)->editor()->setFocus();
        QCOMPARE(box("fpdsduct", 0)->text(), QStringLiteral("3"));
        QCOMPARE(description->text(), QString());
        QCOMPARE(description->placeholderText(), QString());
    }

    // Typed changes to the schedule in the editor, then another schedule comes to it: entering
    // another schedule box, or typing another Schedule#. The changes are asked about first:
    // Yes stores them under the schedule they were typed for and shows the other, No lets them
    // go and shows the other, Cancel keeps them in front, the schedule stored as it was.
    void typedScheduleChangesAreAskedAboutBeforeAnotherScheduleShows_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("answer");
        // Two ways of bringing up another schedule, each with three answers, make six rows. The
        // answer travels as an int and is cast back in the test.
        for (const char* path : {"another schedule box entered", "another Schedule# typed"}) {
            for (const auto& [caption, answer] : {std::pair{"Yes", MsgAnswer::Yes}, std::pair{"No", MsgAnswer::No},
                                                  std::pair{"Cancel", MsgAnswer::Cancel}})
                QTest::addRow("%s: %s", path, caption) << QString::fromLatin1(path) << int(answer);
        }
    }
    void typedScheduleChangesAreAskedAboutBeforeAnotherScheduleShows()
    {
        QFETCH(QString, path);
        QFETCH(int, answer);
        showTab(2);
        box("fpdsduct", 12)->editor()->setFocus();
        QCOMPARE(box("fpdsduct", 0)->text(), QStringLiteral("3"));
        // Reads the stored height, so a number typed into the editor does not show here until it
        // has been saved.
        const auto startingHeight = [this] {
            return ctx().DbDuct.scalar(QStringLiteral("SELECT starthi FROM sizing WHERE Schedule='3'")).toDouble();
        };
        QCOMPARE(startingHeight(), 8.0);
        // Entering the editor's own boxes asks nothing.
        typeInto(box("fpdsduct", 1), QStringLiteral("10"));
        // Box 1, the starting height, has gone from 8 to 10 without being saved. Moving among the
        // editor's own boxes is no change of schedule and must raise no question.
        QVERIFY(ui().shown.empty());

        // Queued first, because the question comes up during the change of focus or the typing
        // that follows.
        ui().answer(static_cast<MsgAnswer>(answer));
        // Box 13 holds schedule number 4, so both ways ask for the same schedule and can share the
        // checks below.
        if (path.startsWith(QLatin1String("another schedule box")))
            box("fpdsduct", 13)->editor()->setFocus();
        else
            typeInto(box("fpdsduct", 0), QStringLiteral("4"));
        QVERIFY(!ui().shown.empty());
        // The question is the first message. After Yes, the report that the record was updated
        // follows it, so the last message would be the wrong one to read.
        QCOMPARE(ui().shown.front().text,
                 QStringLiteral("The duct schedule 3 has changes that are not saved. Do you want to save them?"));
        QCOMPARE(ui().shown.front().buttons, ombrelta::store::MsgButtons::YesNoCancel);
        // Only Yes writes the typed 10 to schedule 3. After No and Cancel the stored height is
        // still 8.
        QCOMPARE(startingHeight(), answer == int(MsgAnswer::Yes) ? 10.0 : 8.0);
        if (answer == int(MsgAnswer::Cancel)) {
            // The focus coming back to the schedule box as the question closes is no new entry.
            QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            // A focus event with the reason of a window becoming active again is what a closing
            // question sends. Taken for a new entry, it would ask the same question once more.
            QApplication::sendEvent(box("fpdsduct", 13)->editor(), &back);
            QCOMPARE(ui().shown.size(), std::size_t(1));
            QCOMPARE(box("fpdsduct", 0)->text(), QStringLiteral("3"));
            QCOMPARE(box("fpdsduct", 1)->text(), QStringLiteral("10"));
            QVERIFY(find<QGroupBox>(QStringLiteral("fraRect"))->isVisible());
        } else {
            // Schedule 4, the round return runouts.
            QCOMPARE(box("fpdsduct", 0)->text(), QStringLiteral("4"));
            QVERIFY(find<QGroupBox>(QStringLiteral("fraRound"))->isVisible());
            if (answer == int(MsgAnswer::Yes))
                QCOMPARE(ui().lastText(), QStringLiteral("Record Updated!"));
            // Back on schedule 3, nothing is asked: it shows what it stores.
            ui().shown.clear();
            box("fpdsduct", 12)->editor()->setFocus();
            QCOMPARE(box("fpdsduct", 0)->text(), QStringLiteral("3"));
            // Loaded from the store again: 10 after Yes, 8 after No. As nothing has been typed
            // since, moving back raises no question.
            QCOMPARE(box("fpdsduct", 1)->text().toDouble(), startingHeight());
            QVERIFY(ui().shown.empty());
        }
    }

    // Company information typed and not applied, defaults changed and not saved, then the
    // program ends: they are asked about as the job is. Yes stores them, No lets them go,
    // Cancel keeps the program running with them shown; what Apply or Save Defaults stored,
    // or what was not changed, is not asked about.
    void setupChangesNotSavedAreAskedAboutAtTheExit_data()
    {
        // The steps to take are words joined by "|": company and defaults make changes, undone
        // types the old company name again, apply and save store the changes before the exit.
        QTest::addColumn<QString>("changes");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");  // empty: none
        const QString company = QStringLiteral("Setup holds changes to the company information that are not saved. Do you want to save them?");
        const QString defaults = QStringLiteral("Setup holds changes to the defaults that are not saved. Do you want to save them?");
        const QString both = QStringLiteral(
            "Setup holds changes to the company information and the defaults that are not saved. Do you want to save them?");
        QTest::newRow("company typed, Yes") << "company" << int(MsgAnswer::Yes) << company;
        QTest::newRow("defaults changed, Yes") << "defaults" << int(MsgAnswer::Yes) << defaults;
        QTest::newRow("both, Yes") << "company|defaults" << int(MsgAnswer::Yes) << both;
        QTest::newRow("both, No") << "company|defaults" << int(MsgAnswer::No) << both;
        QTest::newRow("company typed, Cancel") << "company" << int(MsgAnswer::Cancel) << company;
        QTest::newRow("defaults changed, Cancel") << "defaults" << int(MsgAnswer::Cancel) << defaults;
        // The rows with an empty question carry an answer too, but no setup question should come
        // up to use it.
        QTest::newRow("company applied, defaults saved") << "company|defaults|apply|save" << int(MsgAnswer::Yes) << QString();
        QTest::newRow("a company box typed back as it was") << "company|undone" << int(MsgAnswer::Yes) << QString();
        QTest::newRow("nothing changed") << "" << int(MsgAnswer::Yes) << QString();
    }
    void setupChangesNotSavedAreAskedAboutAtTheExit()
    {
        QFETCH(QString, changes);
        QFETCH(int, answer);
        QFETCH(QString, question);
        // Skipping empty parts makes the row with no changes an empty list instead of a list with
        // one empty word.
        const QStringList made = changes.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        auto* name = find<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 0));
        auto* hour = find<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 2));
        QVERIFY(name && hour);
        if (made.contains(QStringLiteral("company"))) {
            showTab(0);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("Acme HVAC"));
            // Typing the old name back leaves nothing to save. What counts is whether the boxes
            // differ from the stored row, not whether a key was pressed.
            if (made.contains(QStringLiteral("undone"))) {
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("Tavik Air"));
            }
        }
        if (made.contains(QStringLiteral("defaults"))) {
            showTab(5);
            // Index 0 is 9:00 AM, stored as hour 9. The delivered time is index 2, 3:00 PM, stored
            // as hour 15.
            hour->setCurrentIndex(0);
            QCOMPARE(hour->currentText(), QStringLiteral("9:00 AM"));
        }
        if (made.contains(QStringLiteral("apply"))) {
            ui().answer(MsgAnswer::Yes);
            find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 8))->click();
        }
        if (made.contains(QStringLiteral("save")))
            find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 10))->click();
        // Apply and Save Defaults may have shown messages of their own, which must not be taken
        // for the question at the exit.
        ui().shown.clear();

        // The setup answer, then No to a question about the job, should one come.
        ui().answer(static_cast<MsgAnswer>(answer));
        ui().answer(MsgAnswer::No);
        const bool ends = answer != int(MsgAnswer::Cancel);
        // close() returns false when the window refuses to close, which only Cancel should bring
        // about.
        QCOMPARE(m_window->close(), ends);
        // No message at all counts as an empty text. In the rows that expect no question, anything
        // shown during the close therefore fails the comparison.
        const QString first = ui().shown.empty() ? QString() : ui().shown.front().text;
        QCOMPARE(first, question);
        if (!question.isEmpty())
            QCOMPARE(ui().shown.front().buttons, ombrelta::store::MsgButtons::YesNoCancel);
        if (!ends) {
            QVERIFY(m_window->isVisible());
            // After Cancel the changes are still in the boxes, and a box that the row did not
            // touch shows its stored value, index 2 for the design hour.
            QCOMPARE(name->text(), made.contains(QStringLiteral("company")) ? QStringLiteral("Acme HVAC") : QStringLiteral("Tavik Air"));
            QCOMPARE(hour->currentIndex(), made.contains(QStringLiteral("defaults")) ? 0 : 2);
        } else {
            // The program has ended its run, so the settings file is opened again and the checks
            // below read what was really left in it.
            ctx().DbSettings.open(m_data->folder.file(QStringLiteral("settings.mdb")), false);
        }
        // Two ways lead to a stored company: Yes to the question, or Apply before the exit. The
        // defaults have Save Defaults as their own second way, which is added further down.
        const bool stored = (answer == int(MsgAnswer::Yes) && !question.isEmpty()) || made.contains(QStringLiteral("apply"));
        const bool companyStored = stored && made.contains(QStringLiteral("company")) && !made.contains(QStringLiteral("undone"));
        QCOMPARE(ctx().DbSettings.scalar(QStringLiteral("SELECT Company FROM company ORDER BY rowid LIMIT 1")).toString(),
                 companyStored ? QStringLiteral("Acme HVAC") : QStringLiteral("Tavik Air"));
        const bool defaultsStored = (stored || made.contains(QStringLiteral("save"))) && made.contains(QStringLiteral("defaults"));
        // The hour is stored on the 24-hour clock: 9 for the changed time, 15 for the delivered
        // 3:00 PM.
        QCOMPARE(ctx().DbSettings.scalar(QStringLiteral("SELECT DesignTime FROM defaults ORDER BY rowid LIMIT 1")).toInt(),
                 defaultsStored ? 9 : 15);
    }

    // Atlanta's delivered tenths show as they are, and a city of one's own takes 20.5 from the
    // keyboard (a second decimal is not taken) and keeps it.
    void cityNumbersCarryTenths()
    {
        showTab(1);
        auto* state = find<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 0));
        auto* city = find<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 1));
        QTest::mouseClick(state->lineEdit(), Qt::LeftButton);
        QTest::keyClicks(state, QStringLiteral("Georgia"));
        QCOMPARE(state->currentText(), QStringLiteral("Georgia"));
        city->lineEdit()->setFocus();
        // Selects the city shown, so that the typed name replaces it. A name in the list brings
        // its figures with it: box 1 is the latitude, box 2 the winter and box 3 the summer
        // temperature.
        city->lineEdit()->selectAll();
        QTest::keyClicks(city->lineEdit(), QStringLiteral("Atlanta"));
        QCOMPARE(city->currentText(), QStringLiteral("Atlanta"));
        QCOMPARE(box("fpBin", 1)->text(), QStringLiteral("33.6"));
        QCOMPARE(box("fpBin", 2)->text(), QStringLiteral("25.7"));
        QCOMPARE(box("fpBin", 3)->text(), QStringLiteral("91.4"));

        city->lineEdit()->selectAll();
        // This name is not in the list, so it starts a city of the user's own, and the figures in
        // the boxes stay for it.
        QTest::keyClicks(city->lineEdit(), QStringLiteral("Tenth Town"));
        typeInto(box("fpBin", 2), QStringLiteral("20.5"));
        // The last 5 is not accepted as a key, so the box holds 33.6. The number is cut off while
        // typing, not rounded to 33.7.
        typeInto(box("fpBin", 1), QStringLiteral("33.65"));
        QCOMPARE(box("fpBin", 2)->text(), QStringLiteral("20.5"));
        QCOMPARE(box("fpBin", 1)->text(), QStringLiteral("33.6"));
        QTest::mouseClick(find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 1)), Qt::LeftButton);
        QCOMPARE(ui().shown.back().text, QStringLiteral("Record added/updated."));
        QCOMPARE(city->currentText(), QStringLiteral("Tenth Town"));
        QCOMPARE(box("fpBin", 2)->text(), QStringLiteral("20.5"));
        // The query takes the first row without a filter; it is the new city because the test's
        // own data folder has had no other custom city added.
        const auto row = ctx().DbWeatherCust.firstRecord(QStringLiteral("SELECT Latitude, winter FROM bindata_cust"));
        QVERIFY(row);
        QCOMPARE(row->value(0).toDouble(), 33.6);
        QCOMPARE(row->value(1).toDouble(), 20.5);
    }

    void aNumberACityCannotHaveIsRefusedAtEntry_data()
    {
        // The index picks the box: 1 latitude, 2 winter, 3 summer, 4 wet bulb. An empty list of
        // names means that the number is accepted.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("named");  // the boxes the refusal names; none when taken
        const QString latitude = QStringLiteral("Latitude (degrees north):");
        const QString heating = QStringLiteral("Heating 99% Dry Bulb:");
        const QString cooling = QStringLiteral("Cooling 1% Dry Bulb:");
        const QString wetBulb = QStringLiteral("Coincident Wet Bulb:");
        QTest::newRow("latitude 95") << 1 << QStringLiteral("95") << QStringList{latitude};
        // The limit is 90 degrees either way: -91 is refused, and the row after this shows that 90
        // itself is taken.
        QTest::newRow("latitude -91") << 1 << QStringLiteral("-91") << QStringList{latitude};
        QTest::newRow("latitude 90") << 1 << QStringLiteral("90") << QStringList();
        // Atlanta's summer is 91.4, so a winter of 92 would be the warmer one. The next row comes
        // from the other side: a summer of 25 is below the winter of 25.7.
        QTest::newRow("winter warmer than summer") << 2 << QStringLiteral("92") << QStringList{heating, cooling};
        QTest::newRow("summer cooler than winter") << 3 << QStringLiteral("25") << QStringList{heating, cooling};
        // The wet bulb is 73.9, so a summer of 73 falls below it, as a wet bulb of 92 rises above
        // the summer's 91.4. At exactly 91.4 the two are equal, which is allowed.
        QTest::newRow("summer cooler than its wet bulb") << 3 << QStringLiteral("73") << QStringList{wetBulb, cooling};
        QTest::newRow("wet bulb above the dry bulb") << 4 << QStringLiteral("92") << QStringList{wetBulb, cooling};
        QTest::newRow("wet bulb at the dry bulb") << 4 << QStringLiteral("91.4") << QStringList();
    }
    // Atlanta shows 33.6, 25.7, 91.4 and 73.9. A number no city can have is refused as it is
    // entered, the message naming the boxes by their captions on the tab; the box shows again
    // what it held, and a city saved then takes that.
    void aNumberACityCannotHaveIsRefusedAtEntry()
    {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QStringList, named);
        showTab(1);
        auto* state = find<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 0));
        auto* city = find<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 1));
        QTest::mouseClick(state->lineEdit(), Qt::LeftButton);
        QTest::keyClicks(state, QStringLiteral("Georgia"));
        city->lineEdit()->setFocus();
        city->lineEdit()->selectAll();
        QTest::keyClicks(city->lineEdit(), QStringLiteral("Atlanta"));
        NumericBox* target = box("fpBin", index);
        // Kept while the box still shows Atlanta's figure, to compare with after a refusal.
        const QString held = target->text();
        city->lineEdit()->selectAll();
        // Renaming the city first keeps Atlanta's figures in the boxes but makes the later save
        // write a custom city called Newtown, which the query at the end looks up.
        QTest::keyClicks(city->lineEdit(), QStringLiteral("Newtown"));
        ui().shown.clear();
        typeInto(target, typed);
        if (named.isEmpty()) {
            QVERIFY(ui().shown.empty());
            QCOMPARE(target->text(), typed);
        } else {
            // One refusal gives one message, although two boxes may be named in it.
            QCOMPARE(ui().shown.size(), std::size_t(1));
            const QString told = ui().shown.front().text;
            for (const QString& caption : named) {
                // The caption as the tab shows it, beside its box.
                bool onTab = false;
                // The caption must be visible on the tab, so that a user can find the box that the
                // message speaks of.
                for (const QLabel* label : setup()->findChildren<QLabel*>())
                    onTab = onTab || (label->text() == caption && label->isVisible());
                QVERIFY2(onTab, qPrintable(caption));
                // The last character, the colon, is dropped, as the message need not repeat it.
                QVERIFY2(told.contains(caption.chopped(1)), qPrintable(told));
            }
            QCOMPARE(target->text(), held);
        }
        QTest::mouseClick(find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 1)), Qt::LeftButton);
        QCOMPARE(ui().shown.back().text, QStringLiteral("Record added/updated."));
        // Listed in the order of the box indexes. A column name cannot be bound as a parameter, so
        // it is put into the statement from this fixed list.
        const char* columns[] = {"Elevation", "Latitude", "winter", "summer", "cwetbulb"};
        // A refused number must not reach the store: after the latitude of 95 the saved value is
        // the 33.6 held before, while an accepted 90 is saved as 90.
        QCOMPARE(ctx().DbWeatherCust.scalar(QStringLiteral("SELECT %1 FROM bindata_cust WHERE City = 'Newtown'")
                                                .arg(QString::fromLatin1(columns[index])))
                     .toDouble(),
                 (named.isEmpty() ? typed : held).toDouble());
    }

    // Customer Information shows the figures of the job's city as the loads take them: a change
    // on the City Data tab reaches it, and the report's heading, which prints its texts.
    void aCityChangedReachesCustomerInformation()
    {
        ctx().DbWeatherCust.exec(QStringLiteral(
            "INSERT INTO bindata_cust (State, City, Elevation, Latitude, winter, summer, cwetbulb, grains55, grains50, "
            "grains45, \"Range\") VALUES ('Zland', 'Mytown', 500, 33.4, 20, 95, 75, 30, 37, 44, 'h')"));
        // Clears the working job's row first, so that the one inserted next is the only one and
        // the job uses the new city.
        ctx().DbLoadData.exec(QStringLiteral("DELETE FROM Custdata WHERE job = 'working'"));
        ctx().DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, BinState, BinCity, winteroutdoor, summeroutdoor, "
                                             "idesignwin, idesignsum, humidity) VALUES ('working', 'Zland', 'Mytown', '20', "
                                             "'95', 70, 75, '50%')"));
        m_window->NodeClick(QStringLiteral("custinfo"));
        QWidget* customer = m_window->activeEditor();
        QCOMPARE(customer->objectName(), QStringLiteral("frmCustInfo"));
        // The label is kept over the switch to setup and back, so this relies on the customer
        // editor staying alive while another one is in front.
        auto* latitude = customer->findChild<QLabel*>(ArrayName(QStringLiteral("lblBinData"), 1));
        QCOMPARE(latitude->text(), QStringLiteral("33.4\u00B0 N"));

        m_window->NodeClick(QStringLiteral("setup"));
        showTab(1);
        auto* state = find<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 0));
        QTest::mouseClick(state->lineEdit(), Qt::LeftButton);
        // Typing the state selects it, and its only city comes up with it. No city has to be
        // picked before the latitude is changed.
        QTest::keyClicks(state, QStringLiteral("Zland"));
        QCOMPARE(find<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 1))->currentText(), QStringLiteral("Mytown"));
        typeInto(box("fpBin", 1), QStringLiteral("45"));
        QTest::mouseClick(find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 1)), Qt::LeftButton);
        QCOMPARE(ui().shown.back().text, QStringLiteral("Record added/updated."));
        // Checked while setup is still in front: the save itself brings the other editor up to
        // date. A whole number is shown without a decimal, 45 and not 45.0.
        QCOMPARE(latitude->text(), QStringLiteral("45\u00B0 N"));
        m_window->NodeClick(QStringLiteral("custinfo"));
        // Going back to the editor must not bring the old latitude back either.
        QCOMPARE(latitude->text(), QStringLiteral("45\u00B0 N"));
    }

    void namesAndCities()
    {
        showTab(3);
        // The option buttons choose which list of names the grid shows; this one is the zones.
        tick(find<QRadioButton>(ArrayName(QStringLiteral("optName"), 9)));
        auto* grid = find<QTableWidget>(ArrayName(QStringLiteral("vsfg"), 0));
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("Zone"));
        auto* name = find<QLineEdit>(QStringLiteral("txtName"));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Mezzanine"));
        // Button 4 adds the typed name at the end of the list.
        QTest::mouseClick(find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 4)), Qt::LeftButton);
        QCOMPARE(grid->item(grid->rowCount() - 1, 0)->text(), QStringLiteral("Mezzanine"));
        // Selecting the row puts its name into the text box and makes it the row that button 2
        // moves.
        grid->setCurrentCell(grid->rowCount() - 1, 0);
        QCOMPARE(name->text(), QStringLiteral("Mezzanine"));
        QTest::mouseClick(find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 2)), Qt::LeftButton);
        // The name moved up one row, from the last to the one before it.
        QCOMPARE(grid->item(grid->rowCount() - 2, 0)->text(), QStringLiteral("Mezzanine"));
        // Grid rows count from 0 and the stored order from 1. With 10 rows the name stands in grid
        // row 8 and has order 9, which is rowCount() - 1.
        QCOMPARE(ctx().DbNames.scalar(QStringLiteral("SELECT roworder FROM zone WHERE Name='Mezzanine'")).toInt(),
                 grid->rowCount() - 1);

        showTab(1);
        auto* state = find<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 0));
        auto* city = find<QComboBox>(ArrayName(QStringLiteral("cmbbindata"), 1));
        // The label shows only while the city in the box comes from the delivered list.
        QVERIFY(find<QLabel>(QStringLiteral("lblMJ8City"))->isVisible());
        // Typing into the state box picks the state it begins, whatever the box showed.
        QTest::mouseClick(state->lineEdit(), Qt::LeftButton);
        // Four letters are enough to complete the state, and the first of its cities is selected
        // with it.
        QTest::keyClicks(state, QStringLiteral("Penn"));
        QCOMPARE(state->currentText(), QStringLiteral("Pennsylvania"));
        QVERIFY(city->count() > 0);
        QCOMPARE(city->currentText(), city->itemText(0));
        QCOMPARE(ctx().DbWeather.scalar(QStringLiteral("SELECT State FROM bindata WHERE City = ?"), {city->currentText()})
                     .toString(),
                 QStringLiteral("Pennsylvania"));
        // A city typed that is not in the list is no MJ8 city, while the numbers stay for it.
        const QString elevation = box("fpBin", 0)->text();
        // The click goes into the line edit, as a user would begin typing. The elevation noted
        // before it must survive the new name.
        QTest::mouseClick(city->lineEdit(), Qt::LeftButton);
        QTest::keyClicks(city, QStringLiteral("Zelienople Heights"));
        QCOMPARE(city->currentText(), QStringLiteral("Zelienople Heights"));
        QVERIFY(!find<QLabel>(QStringLiteral("lblMJ8City"))->isVisible());
        QCOMPARE(box("fpBin", 0)->text(), elevation);
        state->lineEdit()->setFocus();
        state->lineEdit()->selectAll();
        // A state that no list holds is kept as typed. It has no cities, so the city list empties
        // and the label goes away.
        QTest::keyClicks(state->lineEdit(), QStringLiteral("Atlantis"));
        QCOMPARE(state->currentText(), QStringLiteral("Atlantis"));
        QCOMPARE(city->count(), 0);
        QVERIFY(!find<QLabel>(QStringLiteral("lblMJ8City"))->isVisible());
        // Numbers typed before the new city's name stay through its typing.
        typeInto(box("fpBin", 0), QStringLiteral("2180"));
        // Chosen before the city has a name, like the elevation of 2180, so that the typing of the
        // name can be seen to leave both alone.
        tick(find<QRadioButton>(ArrayName(QStringLiteral("optBinDR"), 0)));
        city->lineEdit()->setFocus();
        // The apostrophe in the name has to come through the save unharmed.
        QTest::keyClicks(city->lineEdit(), QStringLiteral("Coeur d'Alene"));
        QCOMPARE(box("fpBin", 0)->text(), QStringLiteral("2180"));
        QVERIFY(find<QRadioButton>(ArrayName(QStringLiteral("optBinDR"), 0))->isChecked());
        tick(find<QRadioButton>(ArrayName(QStringLiteral("optBinDR"), 2)));
        QTest::mouseClick(find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 1)), Qt::LeftButton);
        QCOMPARE(ui().shown.back().text, QStringLiteral("Record added/updated."));
        // Saving keeps the new state and city selected; it does not fall back to an entry of the
        // delivered lists.
        QCOMPARE(state->currentText(), QStringLiteral("Atlantis"));
        QCOMPARE(city->currentText(), QStringLiteral("Coeur d'Alene"));
        // Range is a keyword in SQL, so the column name stands in quotes. The third option is
        // stored as the letter l.
        QCOMPARE(ctx().DbWeatherCust.scalar(QStringLiteral("SELECT \"Range\" FROM bindata_cust")).toString(),
                 QStringLiteral("l"));
        QCOMPARE(ctx().DbWeatherCust.scalar(QStringLiteral("SELECT Elevation FROM bindata_cust")).toInt(), 2180);
    }

    void storedShadingIsRestoredAndSavedBack()
    {
        // The window from start() loaded its values before this update, so it still shows the old
        // ones. That is why a second editor is made below.
        ctx().DbSettings.exec(QStringLiteral("UPDATE defaults SET shadekey='3', "
                                             "shadedd='None|Average Ground|Blinds at 45 Deg.|Venetian Blinds|Medium', "
                                             "shadeamt=50, DesignTime=18"));
        // Owned here and destroyed at the end of the test, while the main window it was made with
        // still exists.
        std::unique_ptr<QWidget> window(ombrelta::gui::MakeEditor(QStringLiteral("frmSetup"), ctx(), *m_window, nullptr));
        // Searched in the new editor directly, because find() would look in the one at the front
        // of the main window.
        auto* picker = window->findChild<ombrelta::gui::DrillDownPicker*>(QStringLiteral("dd"));
        QCOMPARE(picker->selectedkey(), QStringLiteral("3"));
        QCOMPARE(window->findChild<NumericBox*>(QStringLiteral("fpShade"))->text(), QStringLiteral("50"));
        QCOMPARE(window->findChild<QComboBox*>(ArrayName(QStringLiteral("cmbbindata"), 2))->currentText(),
                 QStringLiteral("6:00 PM"));
        // Saved without any change. The key and the path of captions joined by "|" must both come
        // back as they were, so the picker has to have restored more than the key.
        QTest::mouseClick(window->findChild<QPushButton*>(ArrayName(QStringLiteral("vaBtn1"), 7)), Qt::LeftButton);
        QCOMPARE(ui().shown.back().text, QStringLiteral("Defaults Saved."));
        const auto row = ctx().DbSettings.firstRecord(QStringLiteral("SELECT shadekey, shadedd, DesignTime FROM defaults"));
        QCOMPARE(row->value(0).toString(), QStringLiteral("3"));
        QCOMPARE(row->value(1).toString(), QStringLiteral("None|Average Ground|Blinds at 45 Deg.|Venetian Blinds|Medium"));
        QCOMPARE(row->value(2).toInt(), 18);
    }

    // The share shaded new windows start with is refused beyond 0 to 100 % as a window's is:
    // told, the box going back to the share it held, which Save Defaults stores.
    void aShareShadedBeyondAHundredIsRefused()
    {
        showTab(4);
        NumericBox* shade = find<NumericBox>(QStringLiteral("fpShade"));
        QVERIFY(shade && shade->isVisible());
        typeInto(shade, QStringLiteral("40"));
        // Taken after the 40 is in, so that only messages about the 150 are counted.
        const std::size_t told = ui().shown.size();
        typeInto(shade, QStringLiteral("150"));
        QCOMPARE(ui().shown.size(), told + 1);
        QCOMPARE(ui().lastText(), QStringLiteral("% Shaded must be from 0 to 100."));
        QCOMPARE(shade->text(), QStringLiteral("40"));
        QTest::mouseClick(find<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 7)), Qt::LeftButton);
        QCOMPARE(ui().lastText(), QStringLiteral("Defaults Saved."));
        // The stored share is the 40 that the box went back to; the refused 150 never reaches the
        // defaults.
        QCOMPARE(ctx().DbSettings.scalar(QStringLiteral("SELECT shadeamt FROM defaults")).toDouble(), 40.0);
    }

    void menuKeysWorkWhileABoxHasTheFocus()
    {
        auto* name = find<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 0));
        name->setFocus();
        // Alt+F belongs to the menu bar even while a line edit has the focus. It must open the
        // menu and type no letter into the company name.
        QTest::keyClick(name, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(name->text(), QStringLiteral("Tavik Air"));
        auto* file = m_window->findChild<QMenu*>(QStringLiteral("popFile"));
        // The menu may open only in a later turn of the events, so the check is repeated until it
        // is visible or the time runs out.
        QTRY_VERIFY(file->isVisible());
        // An open menu takes the mouse and the keyboard for itself, so it is closed before the
        // window is destroyed.
        file->close();
    }
};

QTEST_MAIN(TstSetupWindow)
#include "tst_setupwindow.moc"
