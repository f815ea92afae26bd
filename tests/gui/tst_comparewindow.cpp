/*
 * Builds the compare window with no arguments and checks its object name, title and label texts,
 * with the version label compared to the version macros. It then calls SaveNode on the window
 * before showing it and waits for it to be exposed.
 */
#include <QLabel>
#include <QtTest>

#include "calc/elements/CompareWindow.h"

class TstCompareWindow : public QObject {
    Q_OBJECT
private slots:
    void showsNameAndVersion()
    {
        ombrelta::gui::CompareWindow window;
        QCOMPARE(window.objectName(), QStringLiteral("frmCompare"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Compare Systems"));
        // A label that is not found yields a marker text, so a renamed Label1(n) fails as a text
        // mismatch instead of dereferencing null.
        const auto text = [&](int index) {
            auto* label = window.findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(index));
            return label ? label->text() : QStringLiteral("<missing>");
        };
        QCOMPARE(text(0), QStringLiteral("Ombrelta"));
        QCOMPARE(text(1), QStringLiteral("Tavik Software"));
        QCOMPARE(text(6), QStringLiteral("Version %1.%2, revision %3")
                              .arg(OMBRELTA_VERSION_MAJOR)
                              .arg(OMBRELTA_VERSION_MINOR)
                              .arg(OMBRELTA_VERSION_PATCH));
        QCOMPARE(text(2), QStringLiteral("For technical support:"));
        QVERIFY(text(5).contains(QStringLiteral("\"Check for Updates\"")));
        window.SaveNode();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

QTEST_MAIN(TstCompareWindow)
#include "tst_comparewindow.moc"
