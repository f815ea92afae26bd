/*
 * Checks the window that turns the directions of a job's items: the preview of the new directions,
 * the question asked before the turning, and the direction stored afterwards. Directions count in
 * steps of 45 degrees clockwise from north, so 0 is N, 2 is E, 4 is S and 6 is W. Each test opens
 * the window on a new data folder whose job tree was built in init. Two of them use the scripted
 * messages, while the test of the question puts in real message boxes.
 */
#include <QtTest>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "shell/MessageBoxUi.h"
#include "shell/WindowConventions.h"
#include "job/Jobs.h"
#include "support/OpenedDataFolder.h"
#include "support/WindowInput.h"
#include "tools/RotateDialog.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::RotateDialog;

class TstRotate : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;

    // Text of the preview label for old direction i, which shows where an item facing that way
    // would face after the turn.
    static QString preview(QWidget& w, int i)
    {
        return w.findChild<QLabel*>(ArrayName(QStringLiteral("lblNewDir"), i))->text();
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        // Stays alive until init returns, so it covers the building of the tree.
        ombrelta::store::FlagGuard loading(m_data->ctx.LoadingFlag);
        QVERIFY(ombrelta::store::MakeTree(m_data->ctx));
    }
    void cleanup() { m_data.reset(); }

    void thePreviewFollowsBothOptionGroups()
    {
        RotateDialog dialog(m_data->ctx);
        // The dialog is a local variable; deleting itself on close would free an object that the
        // function destroys again at its end.
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Ombrelta - Rotate Items"));
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("optDir(0)"))->isChecked());
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("optAmount(0)"))->isChecked());
        QCOMPARE(preview(dialog, 0), QStringLiteral("NE"));
        ombrelta::testing::clickButton(dialog.findChild<QRadioButton*>(QStringLiteral("optAmount(1)")));
        // The second amount is two steps, so N (0) becomes E (2) and W (6) wraps round past 7 to N
        // (0).
        QCOMPARE(preview(dialog, 0), QStringLiteral("E"));
        QCOMPARE(preview(dialog, 6), QStringLiteral("N"));
        ombrelta::testing::clickButton(dialog.findChild<QRadioButton*>(QStringLiteral("optDir(1)")));
        // The other direction subtracts the same two steps: 0 - 2 wraps round to 6, which is W.
        QCOMPARE(preview(dialog, 0), QStringLiteral("W"));
    }

    // The question of Apply opens above the window kept on top of the others, where it can be
    // answered at once.
    void theQuestionOpensAboveTheRotateWindow()
    {
        auto& ctx = m_data->ctx;
        QWidget main;
        main.show();
        ombrelta::gui::MessageBoxUi boxes;
        boxes.setParentWindow(&main);
        ctx.setUi(&boxes);
        auto* dialog = new RotateDialog(ctx, &main);
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QString asked;
        QWidget* over = nullptr;
        bool onTop = false;
        // Queued before the click on Apply, because that click does not return until the box is
        // answered. The function then runs inside the box's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked = box->text();
            over = box->parentWidget();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // Closes the box so that the click can return. The details are copied out first, as
            // the box may be gone afterwards.
            box->button(QMessageBox::No)->click();
        });
        ombrelta::testing::clickButton(dialog->findChild<QRadioButton*>(QStringLiteral("optAmount(1)")));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("vaBtn1")), Qt::LeftButton);
        // The message boxes are local to this test, so the context returns to the scripted ones
        // before they end.
        ctx.setUi(&m_data->ui);
        QCOMPARE(asked, QStringLiteral("Are you sure you want to rotate all items?"));
        QCOMPARE(over, static_cast<QWidget*>(dialog));
        QVERIFY(onTop);
        delete dialog;
    }

    void applyTurnsTheWallsOfTheJob()
    {
        auto& ctx = m_data->ctx;
        // The wall is written straight into the job being worked on, facing 0 (N).
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, Direction) VALUES "
                                           "('working', 40, 0, 'wall', 'Front', 0)"));
        RotateDialog dialog(ctx);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        ombrelta::testing::clickButton(dialog.findChild<QRadioButton*>(QStringLiteral("optAmount(3)")));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("vaBtn1")), Qt::LeftButton);
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Complete."));
        // The fourth amount is four steps, so 0 becomes 4, and the front wall now faces S.
        QCOMPARE(ctx.DbLoadData.scalar(QStringLiteral("SELECT Direction FROM Nodes WHERE job='working' AND Node=40")).toInt(), 4);
    }
};

QTEST_MAIN(TstRotate)
#include "tst_rotate.moc"
