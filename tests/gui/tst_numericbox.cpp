#include <QtTest>

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "shell/NumericBox.h"
#include "support/WindowInput.h"

using ombrelta::gui::CalculatorPopup;
using ombrelta::gui::NumericBox;

namespace {

// The messages the boxes tell, while it stands.
struct Messages : ombrelta::store::UserInterface {
    QStringList told;
    Messages() { NumericBox::setMessages(this); }
    ~Messages() override { NumericBox::setMessages(nullptr); }
    ombrelta::store::MsgAnswer message(const QString& text, ombrelta::store::MsgIcon, ombrelta::store::MsgButtons,
                                       const QString&) override
    {
        told << text;
        return ombrelta::store::MsgAnswer::Ok;
    }
};

// Presses the calculator's keys once it has opened, then closes it with OK or Cancel.
void scriptCalculator(const QStringList& keys, bool ok)
{
    QTimer::singleShot(0, [keys, ok] {
        auto* popup = qobject_cast<CalculatorPopup*>(QApplication::activePopupWidget());
        if (!popup) {
            const auto popups = QApplication::topLevelWidgets();
            for (QWidget* w : popups) {
                if (auto* p = qobject_cast<CalculatorPopup*>(w); p && p->isVisible())
                    popup = p;
            }
        }
        QVERIFY(popup);
        for (const QString& key : keys) {
            auto* button = popup->findChild<QPushButton*>(QStringLiteral("key") + key);
            QVERIFY2(button, qPrintable(key));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QTest::mouseClick(popup->findChild<QPushButton*>(ok ? QStringLiteral("cmdOK") : QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
}

}  // namespace

class TstNumericBox : public QObject {
    Q_OBJECT
private slots:
    // An entry is reported once, whole, when it is committed: never a prefix of it while it is
    // typed, never what code sets, never an entry that leaves the text as it began.
    void oneChangePerCommittedEntryNoneFromCode()
    {
        NumericBox box;
        box.setIndex(3);
        box.show();
        QSignalSpy changes(&box, &NumericBox::Change);
        QSignalSpy committed(&box, &NumericBox::ValueSet);

        box.setText(QStringLiteral("120"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(box.numericvalue(), 120.0);

        box.editor()->selectAll();
        QTest::keyClicks(box.editor(), QStringLiteral("12.5"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(box.property("text").toString(), QStringLiteral("12.5"));
        QCOMPARE(box.property("numericvalue").toDouble(), 12.5);
        QVERIFY(box.entryPending());

        QTest::keyClick(box.editor(), Qt::Key_Return);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toInt(), 3);
        QCOMPARE(committed.count(), 1);
        QCOMPARE(committed.first().at(1).toDouble(), 12.5);
        QTest::keyClick(box.editor(), Qt::Key_Return);
        QCOMPARE(committed.count(), 1);

        // Typed back to the text it began with: no entry.
        QTest::keyClick(box.editor(), Qt::Key_Backspace);
        QTest::keyClicks(box.editor(), QStringLiteral("5"));
        QTest::keyClick(box.editor(), Qt::Key_Return);
        QCOMPARE(changes.count(), 1);

        // A lone sign is no number: the box goes back to what it held, and nothing is reported.
        box.editor()->selectAll();
        QTest::keyClicks(box.editor(), QStringLiteral("-"));
        QTest::keyClick(box.editor(), Qt::Key_Return);
        QCOMPARE(box.text(), QStringLiteral("12.5"));
        QCOMPARE(changes.count(), 1);

        // The editor's save commits what is typed and not yet committed.
        QWidget window;
        NumericBox inWindow(&window);
        inWindow.setText(QStringLiteral("4"));
        window.show();
        inWindow.editor()->setCursorPosition(1);
        QSignalSpy saved(&inWindow, &NumericBox::Change);
        QTest::keyClicks(inWindow.editor(), QStringLiteral("0"));
        QCOMPARE(saved.count(), 0);
        ombrelta::gui::CommitTypedEntries(&window);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(inWindow.text(), QStringLiteral("40"));
        QVERIFY(!inWindow.entryPending());
    }

    // Every key typed stays in the box as typed; the entry is judged whole when it is
    // committed. One the box cannot read as the number meant (more decimals than the box takes,
    // beyond its largest value, an exponent, a letter, a size in feet and inches where the box
    // holds no length) is refused: the box tells why, naming its caption, goes back to the text
    // the entry began with and reports nothing. A size in feet and inches in a box of lengths
    // is taken in the box's unit.
    void anEntryIsTakenWholeOrRefusedWithoutDroppingAKey_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("label");
        const int none = static_cast<int>(ombrelta::shell::LengthUnit::None);
        const int feet = static_cast<int>(ombrelta::shell::LengthUnit::Feet);
        const int inches = static_cast<int>(ombrelta::shell::LengthUnit::Inches);
        QTest::newRow("decimals") << none << "2.55" << "7" << "Size: \u201c2.55\u201d has more decimals than this box takes"
                                  << "Size:";
        QTest::newRow("largest") << none << "5000" << "7" << "Size: \u201c5000\u201d is larger than this box takes" << "Size:";
        QTest::newRow("exponent") << feet << "1e3" << "7" << "Size: \u201c1e3\u201d is not a number this box can read"
                                  << "Size:";
        QTest::newRow("letter") << none << "12a" << "7" << "Size: \u201c12a\u201d is not a number this box can read"
                                << "Size:";
        QTest::newRow("feet in a box of no length") << none << "12'6\"" << "7"
                                                    << "Size: \u201c12'6\"\u201d is not a number this box can read" << "Size:";
        QTest::newRow("negative") << none << "-40" << "-40" << "" << "Size:";
        QTest::newRow("feet and inches") << feet << "12'6\"" << "12.5" << "" << "Size:";
        QTest::newRow("feet and inches, in inches") << inches << "4' 6\"" << "54" << "" << "Size:";
        // A caption that leads to its box with "=" names it without the sign, as one with ":".
        QTest::newRow("exponent, the caption ending in =") << none << "1e3" << "7"
                                                          << "Size: \u201c1e3\u201d is not a number this box can read"
                                                          << "Size =";
    }

    void anEntryIsTakenWholeOrRefusedWithoutDroppingAKey()
    {
        QFETCH(int, unit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, told);
        QFETCH(QString, label);
        Messages messages;
        QWidget window;
        auto* layout = new QFormLayout(&window);
        auto* box = new NumericBox;
        layout->addRow(label, box);
        box->setDecimalplaces(1);
        box->setMaxvalue(500);
        box->setLengthunit(static_cast<ombrelta::shell::LengthUnit>(unit));
        box->setText(QStringLiteral("7"));
        window.show();
        QSignalSpy changes(box, &NumericBox::Change);
        box->editor()->setFocus();
        box->editor()->selectAll();
        QTest::keyClicks(box->editor(), typed);
        QCOMPARE(box->text(), typed);
        QTest::keyClick(box->editor(), Qt::Key_Return);
        QCOMPARE(box->text(), shown);
        QCOMPARE(changes.count(), shown == QLatin1String("7") ? 0 : 1);
        if (told.isEmpty()) {
            QVERIFY2(messages.told.isEmpty(), qPrintable(messages.told.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(messages.told.size(), 1);
            QVERIFY2(messages.told.first().startsWith(told), qPrintable(messages.told.first()));
        }
    }

    void emptyBoxReadsZeroWhenNullIsNotAllowed()
    {
        NumericBox box;
        box.setAllownull(false);
        box.show();
        box.setText(QStringLiteral("7"));
        box.editor()->selectAll();
        QTest::keyClick(box.editor(), Qt::Key_Backspace);
        QSignalSpy changes(&box, &NumericBox::Change);
        QSignalSpy committed(&box, &NumericBox::ValueSet);
        QTest::keyClick(box.editor(), Qt::Key_Return);
        QCOMPARE(box.text(), QStringLiteral("0"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(committed.count(), 1);
        QCOMPARE(committed.first().at(1).toDouble(), 0.0);
    }

    void calculatorResultBecomesTheValue()
    {
        NumericBox box;
        box.setObjectName(QStringLiteral("cD1"));
        box.setText(QStringLiteral("120"));
        box.show();
        QSignalSpy changes(&box, &NumericBox::Change);
        QSignalSpy committed(&box, &NumericBox::ValueSet);

        Messages messages;
        scriptCalculator({QStringLiteral("/"), QStringLiteral("7"), QStringLiteral("=")}, true);
        QVERIFY(box.dropdown());
        // 17.142857... rounded half up to the box's two decimals.
        QCOMPARE(box.text(), QStringLiteral("17.14"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(committed.count(), 1);

        scriptCalculator({QStringLiteral("C"), QStringLiteral("9")}, false);
        QVERIFY(!box.dropdown());
        QCOMPARE(box.text(), QStringLiteral("17.14"));
        QCOMPARE(changes.count(), 1);

        // A division by zero gives no value.
        scriptCalculator({QStringLiteral("/"), QStringLiteral("0"), QStringLiteral("=")}, true);
        QVERIFY(!box.dropdown());
        QCOMPARE(box.text(), QStringLiteral("17.14"));
        QVERIFY(messages.told.isEmpty());
    }

    // The calculator's result is judged as the same number typed: one the box refuses (more
    // decimals than it takes, beyond its largest either way) is told with the typed entry's
    // message, and the box keeps what it held, raising nothing.
    void aCalculatorResultIsJudgedAsTheSameNumberTyped_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("largest");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("told");
        const auto keys = [](const char* k) { return QString::fromLatin1(k).split(QLatin1Char(' ')); };
        QTest::newRow("three decimals in a box of two, rounded") << 2 << 900000000.0 << keys("C 2 . 1 2 5") << QStringLiteral("2.13")
                                                                 << QString();
        QTest::newRow("a fraction in a box of whole numbers, rounded") << 0 << 900000000.0 << keys("C 2 4 5 . 5")
                                                                       << QStringLiteral("246") << QString();
        QTest::newRow("rounded above the largest") << 0 << 30000.0 << keys("C 3 0 0 0 0 . 5") << QStringLiteral("120")
                                                   << QStringLiteral("\u201C30001\u201D is larger than this box takes (at most 30000).");
        QTest::newRow("above the largest") << 2 << 30000.0 << keys("C 4 0 0 0 0") << QStringLiteral("120")
                                           << QStringLiteral("\u201C40000\u201D is larger than this box takes (at most 30000).");
        QTest::newRow("below the least") << 2 << 30000.0 << keys("C 4 0 0 0 0 +/-") << QStringLiteral("120")
                                         << QStringLiteral("\u201C-40000\u201D is smaller than this box takes (at least -30000).");
        QTest::newRow("a result too large to show without an exponent")
            << 0 << 1e18 << keys("C 1 2 3 4 5 6 7 8 9 * 9 8 7 6 5 4 3 2 1 =") << QStringLiteral("120")
            << QStringLiteral("\u201C1.219326311e+17\u201D is not a number this box can read");
        QTest::newRow("taken at the box's decimals") << 2 << 900000000.0 << keys("C 5 1 0 . 5 5") << QStringLiteral("510.55")
                                                     << QString();
        QTest::newRow("taken at the largest") << 2 << 30000.0 << keys("C 3 0 0 0 0") << QStringLiteral("30000") << QString();
    }
    void aCalculatorResultIsJudgedAsTheSameNumberTyped()
    {
        QFETCH(int, decimals);
        QFETCH(double, largest);
        QFETCH(QStringList, keys);
        QFETCH(QString, shown);
        QFETCH(QString, told);
        Messages messages;
        NumericBox box;
        box.setDecimalplaces(decimals);
        box.setMaxvalue(largest);
        box.setText(QStringLiteral("120"));
        box.show();
        QSignalSpy changes(&box, &NumericBox::Change);
        scriptCalculator(keys, true);
        QCOMPARE(box.dropdown(), told.isEmpty());
        QCOMPARE(box.text(), shown);
        QCOMPARE(changes.count(), told.isEmpty() ? 1 : 0);
        if (told.isEmpty()) {
            QVERIFY2(messages.told.isEmpty(), qPrintable(messages.told.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(messages.told.size(), 1);
            QVERIFY2(messages.told.first().contains(told), qPrintable(messages.told.first()));
        }
    }

    // The keyboard opens the calculator where a click on the arrow does: F4 or Alt+Down in the
    // box. It starts from the entry being typed, which stays the box's own while it is open:
    // its result is the entry, judged once; Cancel leaves the typing as it was, still to be
    // finished. Down alone is no key for it, and a box without the arrow takes none.
    void theKeyboardOpensTheCalculatorOverTheEntryBeingTyped_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    }
    void theKeyboardOpensTheCalculatorOverTheEntryBeingTyped()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QWidget window;
        auto* box = new NumericBox(&window);
        box->setText(QStringLiteral("120"));
        ombrelta::testing::showActive(&window);
        QSignalSpy changes(box, &NumericBox::Change);
        QSignalSpy committed(box, &NumericBox::ValueSet);
        // Presses the keys on the calculator that opens, once it shows, and closes it; what it
        // showed on opening.
        QStringList opened;
        const auto answer = [&](const QStringList& keys, bool ok) {
            QTimer::singleShot(0, [&opened, keys, ok] {
                auto* popup = qobject_cast<CalculatorPopup*>(QApplication::activePopupWidget());
                QVERIFY(popup);
                opened << popup->findChild<QLineEdit*>(QStringLiteral("display"))->text();
                for (const QString& pressed : keys)
                    popup->press(pressed);
                QTest::keyClick(popup, ok ? Qt::Key_Return : Qt::Key_Escape);
            });
        };
        const auto press = [&] { QTest::keyClick(box->editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers)); };

        box->editor()->setFocus();
        box->editor()->selectAll();
        QTest::keyClicks(box->editor(), QStringLiteral("30"));
        answer({QStringLiteral("+"), QStringLiteral("5")}, false);
        press();
        QCOMPARE(opened, QStringList{QStringLiteral("30")});
        QCOMPARE(changes.count(), 0);
        QCOMPARE(box->text(), QStringLiteral("30"));
        QVERIFY(box->entryPending());

        answer({QStringLiteral("+"), QStringLiteral("5"), QStringLiteral("=")}, true);
        press();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(box->text(), QStringLiteral("35"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(committed.count(), 1);
        QCOMPARE(committed.first().at(1).toDouble(), 35.0);
        QVERIFY(!box->entryPending());

        // No calculator: one that opened would be closed here and counted.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&opened] {
            if (auto* popup = qobject_cast<CalculatorPopup*>(QApplication::activePopupWidget())) {
                opened << QStringLiteral("unwanted");
                popup->reject();
            }
        });
        watch.start(5);
        QTest::keyClick(box->editor(), Qt::Key_Down);
        box->setButtonhide(true);
        press();
        watch.stop();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(box->text(), QStringLiteral("35"));
    }

    // The calculator's display shows a worked-out number as every display of the program
    // does, to ten significant digits, and the box takes it to its decimals: 0.1 + 0.2 is
    // 0.3 there, not 0.300000000000001.
    void calculatorShowsWorkedOutNumbersWithoutNoise_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("box");
        const auto keys = [](const char* k) { return QString::fromLatin1(k).split(QLatin1Char(' ')); };
        QTest::newRow("0.1 + 0.2") << QString() << 2 << keys("C . 1 + . 2 =") << QStringLiteral("0.3") << QStringLiteral("0.3");
        QTest::newRow("0.1 + 0.2, four decimals") << QString() << 4 << keys("C . 1 + . 2 =") << QStringLiteral("0.3")
                                                  << QStringLiteral("0.3");
        QTest::newRow("a small wall's net area") << QStringLiteral("43.6836") << 4 << keys("- 4 3 . 1 5 5 2 =")
                                                 << QStringLiteral("0.5284") << QStringLiteral("0.5284");
        QTest::newRow("a third") << QStringLiteral("1") << 2 << keys("/ 3 =") << QStringLiteral("0.3333333333")
                                 << QStringLiteral("0.33");
        QTest::newRow("a sum before its =") << QStringLiteral("0.1") << 2 << keys("+ . 2 +") << QStringLiteral("0.3")
                                            << QStringLiteral("0.6");
        // A whole product of twelve digits shows all of them.
        QTest::newRow("999999 x 999999") << QStringLiteral("999999") << 2 << keys("* 9 9 9 9 9 9 =")
                                         << QStringLiteral("999998000001") << QStringLiteral("999998000001");
        // One of eighteen, which a double does not hold, shows ten with an exponent: no zeros in
        // place of digits.
        QTest::newRow("123456789 x 987654321") << QStringLiteral("123456789") << 0 << keys("* 9 8 7 6 5 4 3 2 1 =")
                                               << QStringLiteral("1.219326311e+17") << QString();
    }
    void calculatorShowsWorkedOutNumbersWithoutNoise()
    {
        QFETCH(QString, start);
        QFETCH(int, decimals);
        QFETCH(QStringList, keys);
        QFETCH(QString, display);
        QFETCH(QString, box);
        NumericBox numeric;
        numeric.setDecimalplaces(decimals);
        // Room for the largest results, whose text the box takes as the display shows it.
        numeric.setMaxvalue(1e18);
        numeric.setText(start);
        numeric.show();
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<CalculatorPopup*>(QApplication::activePopupWidget());
            QVERIFY(popup);
            for (const QString& key : keys)
                QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("key") + key), Qt::LeftButton);
            shown = popup->findChild<QLineEdit*>(QStringLiteral("display"))->text();
            QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        // A result the box cannot hold (box empty here) is refused: the box keeps its text.
        Messages messages;
        QCOMPARE(numeric.dropdown(), !box.isEmpty());
        QCOMPARE(shown, display);
        QCOMPARE(numeric.text(), box.isEmpty() ? start : box);
    }

    void hiddenBoxOverAGridCell()
    {
        // The room and infiltration editors place a hidden box over a cell, drop its
        // calculator down and read the result back.
        QWidget grid;
        grid.show();
        NumericBox cdl(&grid);
        cdl.hide();
        cdl.setGeometry(40, 60, 80, 20);
        cdl.setText(QStringLiteral("15"));
        scriptCalculator({QStringLiteral("+"), QStringLiteral("5")}, true);
        QVERIFY(cdl.dropdown());
        QCOMPARE(cdl.numericvalue(), 20.0);
    }

    void popupLiesWhollyOnTheScreen_data()
    {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QPoint>("place");
        // A 200 x 300 calculator on a 1400 x 900 screen whose free area starts at (0, 30).
        QTest::newRow("room below") << QRect(100, 100, 80, 20) << QPoint(100, 120);
        QTest::newRow("right edge") << QRect(1350, 100, 80, 20) << QPoint(1200, 120);
        QTest::newRow("bottom edge") << QRect(100, 800, 80, 20) << QPoint(100, 500);
        QTest::newRow("corner") << QRect(1390, 880, 80, 20) << QPoint(1200, 580);
        QTest::newRow("left and top") << QRect(-50, 0, 80, 20) << QPoint(0, 30);
    }
    void popupLiesWhollyOnTheScreen()
    {
        QFETCH(QRect, box);
        QFETCH(QPoint, place);
        QCOMPARE(ombrelta::gui::PopupPlace(box, QSize(200, 300), QRect(0, 30, 1400, 870)), place);
    }

    void calculatorAtTheScreensEdgeShowsWhatIsTyped()
    {
        // A grid cell at the right edge of the screen: the calculator opens on the screen, its
        // display follows the keys typed, and the box takes the result.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget grid;
        grid.setGeometry(screen.right() - 100, screen.top() + 40, 100, 60);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        NumericBox cdl(&grid);
        cdl.hide();
        cdl.setGeometry(20, 10, 80, 20);
        cdl.setText(QStringLiteral("0"));
        QString shown;
        QRect where;
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<CalculatorPopup*>(QApplication::activePopupWidget());
            QVERIFY(popup);
            where = popup->frameGeometry();
            QTest::keyClick(popup, Qt::Key_5);
            QTest::keyClick(popup, Qt::Key_5);
            shown = popup->findChild<QLineEdit*>(QStringLiteral("display"))->text();
            QTest::keyClick(popup, Qt::Key_Return);
        });
        QVERIFY(cdl.dropdown());
        QCOMPARE(shown, QStringLiteral("55"));
        QVERIFY2(screen.contains(where), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(where.x()).arg(where.y()).arg(where.width()).arg(where.height())));
        QCOMPARE(cdl.numericvalue(), 55.0);
    }

    void settingsAtRunTime()
    {
        NumericBox box;
        box.setBackcolor(QColor(0xFF, 0x80, 0x80));
        QCOMPARE(box.editor()->palette().color(QPalette::Base), QColor(0xFF, 0x80, 0x80));
        box.setButtonhide(true);
        QVERIFY(box.buttonhide());
        box.setEnabled(false);
        QVERIFY(!box.editor()->isEnabled());
    }
};

QTEST_MAIN(TstNumericBox)
#include "tst_numericbox.moc"
