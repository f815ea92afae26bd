#include <QtTest>

#include "shell/MainWindow.h"
#include "store/AppContext.h"

class TstMainWindow : public QObject {
    Q_OBJECT
private slots:
    void opensAndClosesCleanly()
    {
        ombrelta::store::AppContext ctx;
        ombrelta::gui::MainWindow window(ctx);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Ombrelta"));
        QVERIFY(window.close());
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
