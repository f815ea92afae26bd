#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "shell/WindowConventions.h"
#include "shell/OpenJobDialog.h"
#include "store/AppContext.h"
#include "store/RowFiles.h"
#include "support/OpenedDataFolder.h"
#include "support/WindowInput.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::OpenJobDialog;
using ombrelta::store::MsgAnswer;

class TstOpenJob : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    ombrelta::store::AppContext* m_ctx = nullptr;
    ombrelta::testing::ScriptedUi* m_ui = nullptr;

    static QStringList listed(OpenJobDialog& dialog, int column = 1)
    {
        QStringList texts;
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("vsfg"));
        for (int row = 0; row < grid->rowCount(); ++row)
            texts << grid->item(row, column)->text();
        return texts;
    }

    static void click(OpenJobDialog& dialog, const QString& name)
    {
        auto* button = dialog.findChild<QAbstractButton*>(name);
        QVERIFY2(button, qPrintable(name));
        ombrelta::testing::clickButton(button);
    }

    static void selectJob(OpenJobDialog& dialog, const QString& job)
    {
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("vsfg"));
        const QList<QTableWidgetItem*> found = grid->findItems(job, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        grid->setCurrentCell(found.first()->row(), 0);
    }

    int rowsOf(const QString& table, const QString& job)
    {
        return m_ctx->DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE job = ?").arg(table), {job}).toInt();
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        m_ctx = &m_data->ctx;
        m_ui = &m_data->ui;
        ombrelta::store::LoadRows(m_ctx->DbLoadData, QStringLiteral("Custdata"),
                                  QStringLiteral("job\tName\tsalesconsultant\n"
                                                 "working\tSmith Working\tAnn\n"
                                                 "J1\tJones Plumbing\tAnn\n"
                                                 "J2\tSmithfield Mall\tBob\n"
                                                 "J3\tblacksmith & sons\t\\N\n"));
        for (const QString& table : {QStringLiteral("IVDAreas"), QStringLiteral("IVDSettings"), QStringLiteral("Nodes"), QStringLiteral("IntLoads")}) {
            for (const QString& job : {QStringLiteral("working"), QStringLiteral("J1"), QStringLiteral("J2")})
                m_ctx->DbLoadData.exec(QStringLiteral("INSERT INTO %1 (job) VALUES (?)").arg(table), {job});
        }
    }

    void cleanup()
    {
        m_data.reset();
    }

    void opensListingEverySavedJobButWorking()
    {
        OpenJobDialog dialog(*m_ctx);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Ombrelta - File - Open"));
        QVERIFY(dialog.findChild<QRadioButton*>(ArrayName(QStringLiteral("optSrch"), 0))->isChecked());
        QCOMPARE(listed(dialog, 0), (QStringList{QStringLiteral("blacksmith & sons"), QStringLiteral("Jones Plumbing"),
                                                 QStringLiteral("Smithfield Mall")}));
        QCOMPARE(listed(dialog, 2), (QStringList{QString(), QStringLiteral("Ann"), QStringLiteral("Bob")}));
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("vsfg"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Job"));
    }

    void searchesWithoutRegardToCase()
    {
        OpenJobDialog dialog(*m_ctx);
        auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("txtSrch"));
        QTest::keyClicks(text, QStringLiteral("SMITH"));
        click(dialog, ArrayName(QStringLiteral("vaOpen"), 0));
        QCOMPARE(listed(dialog), (QStringList{QStringLiteral("J3"), QStringLiteral("J2")}));

        text->setText(QStringLiteral("work"));
        click(dialog, ArrayName(QStringLiteral("vaOpen"), 0));
        QVERIFY(listed(dialog).isEmpty());
        // Nothing listed: Open and Delete do nothing.
        click(dialog, ArrayName(QStringLiteral("vaOpen"), 3));
        QVERIFY(m_ui->shown.empty());

        click(dialog, ArrayName(QStringLiteral("optSrch"), 2));
        text->setText(QStringLiteral("ann"));
        click(dialog, ArrayName(QStringLiteral("vaOpen"), 0));
        QCOMPARE(listed(dialog), QStringList{QStringLiteral("J1")});

        click(dialog, ArrayName(QStringLiteral("optSrch"), 1));
        text->clear();
        click(dialog, ArrayName(QStringLiteral("vaOpen"), 0));
        QCOMPARE(listed(dialog), (QStringList{QStringLiteral("J1"), QStringLiteral("J2"), QStringLiteral("J3")}));
    }

    void deleteRemovesTheJobFromAllFiveTables()
    {
        OpenJobDialog dialog(*m_ctx);
        dialog.show();
        selectJob(dialog, QStringLiteral("J1"));
        m_ui->answer(MsgAnswer::No);
        click(dialog, ArrayName(QStringLiteral("vaOpen"), 3));
        QCOMPARE(m_ui->lastText(), QStringLiteral("Are you sure you want to delete job J1?"));
        QCOMPARE(rowsOf(QStringLiteral("Nodes"), QStringLiteral("J1")), 1);

        m_ui->answer(MsgAnswer::Yes);
        click(dialog, ArrayName(QStringLiteral("vaOpen"), 3));
        QCOMPARE(m_ui->lastText(), QStringLiteral("Deleted job."));
        for (const QString& table : {QStringLiteral("Custdata"), QStringLiteral("IVDAreas"), QStringLiteral("IVDSettings"),
                                     QStringLiteral("Nodes"), QStringLiteral("IntLoads")}) {
            QCOMPARE(rowsOf(table, QStringLiteral("J1")), 0);
            QCOMPARE(rowsOf(table, QStringLiteral("working")), 1);
        }
        QCOMPARE(listed(dialog), (QStringList{QStringLiteral("J3"), QStringLiteral("J2")}));
        QVERIFY(dialog.isVisible());
    }

    // Delete pressed from the keyboard and its question answered either way, a Return more (as
    // one meant for the message that closed) never asks to delete again: the keyboard has left
    // the Delete button. Yes deletes J1, and the Return then opens the job highlighted in its
    // place; No keeps J1, highlighted, and the Return opens it.
    void returnAfterADeleteStartsNoOtherDeletion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("opened");
        QTest::newRow("Yes") << int(MsgAnswer::Yes) << QStringList{QStringLiteral("J3"), QStringLiteral("J2")} << QStringLiteral("J2");
        QTest::newRow("No") << int(MsgAnswer::No)
                            << QStringList{QStringLiteral("J3"), QStringLiteral("J1"), QStringLiteral("J2")} << QStringLiteral("J1");
    }
    void returnAfterADeleteStartsNoOtherDeletion()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        QFETCH(QString, opened);
        OpenJobDialog dialog(*m_ctx);
        ombrelta::testing::showActive(&dialog);
        QSignalSpy chosen(&dialog, &OpenJobDialog::jobChosen);
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("vsfg"));
        const QList<QTableWidgetItem*> found = grid->findItems(QStringLiteral("J1"), Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(found.first()).center());
        // From the list: Tab to Open, Tab to Delete, Return presses it.
        QTest::keyClick(grid, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* remove = dialog.findChild<QPushButton*>(ArrayName(QStringLiteral("vaOpen"), 3));
        QCOMPARE(QApplication::focusWidget(), remove);
        m_ui->answer(MsgAnswer(answer));
        QTest::keyClick(remove, Qt::Key_Return);
        QCOMPARE(m_ui->shown.front().text, QStringLiteral("Are you sure you want to delete job J1?"));
        QCOMPARE(listed(dialog), left);
        const std::size_t told = m_ui->shown.size();
        QVERIFY(QApplication::focusWidget() != remove);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_ui->shown.size(), told);
        QCOMPARE(listed(dialog), left);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().at(0).toString(), opened);
    }

    // The last job deleted, the keyboard goes to the search box, where Return searches.
    void returnAfterTheLastJobIsDeletedSearches()
    {
        m_ctx->DbLoadData.exec(QStringLiteral("DELETE FROM Custdata WHERE job IN ('J2', 'J3')"));
        OpenJobDialog dialog(*m_ctx);
        ombrelta::testing::showActive(&dialog);
        QCOMPARE(listed(dialog), QStringList{QStringLiteral("J1")});
        selectJob(dialog, QStringLiteral("J1"));
        auto* remove = dialog.findChild<QPushButton*>(ArrayName(QStringLiteral("vaOpen"), 3));
        remove->setFocus();
        m_ui->answer(MsgAnswer::Yes);
        QTest::keyClick(remove, Qt::Key_Return);
        QCOMPARE(m_ui->lastText(), QStringLiteral("Deleted job."));
        const std::size_t told = m_ui->shown.size();
        QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit*>(QStringLiteral("txtSrch")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_ui->shown.size(), told);
        QVERIFY(dialog.isVisible());
    }

    void openHandsOnTheJobNumber()
    {
        OpenJobDialog dialog(*m_ctx);
        dialog.show();
        QSignalSpy chosen(&dialog, &OpenJobDialog::jobChosen);
        // No job line current: nothing happens.
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("vsfg"));
        grid->setCurrentCell(-1, -1);
        click(dialog, ArrayName(QStringLiteral("vaOpen"), 1));
        QCOMPARE(chosen.count(), 0);
        QVERIFY(dialog.isVisible());

        selectJob(dialog, QStringLiteral("J2"));
        bool hiddenWhenLoaded = false;
        connect(&dialog, &OpenJobDialog::jobChosen, this, [&] { hiddenWhenLoaded = !dialog.isVisible(); });
        click(dialog, ArrayName(QStringLiteral("vaOpen"), 1));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().at(0).toString(), QStringLiteral("J2"));
        QVERIFY(hiddenWhenLoaded);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Enter does what the place the user is in asks for: in the list it opens the highlighted
    // job, in the search box (also after the list was used) it searches, and the job stays
    // highlighted until the list is searched again.
    void enterOpensFromTheListAndSearchesFromTheBox_data()
    {
        QTest::addColumn<bool>("backToTheBox");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opened");
        QTest::newRow("Return in the list") << false << int(Qt::Key_Return) << QStringLiteral("J2");
        QTest::newRow("Enter in the list") << false << int(Qt::Key_Enter) << QStringLiteral("J2");
        QTest::newRow("Return in the search box") << true << int(Qt::Key_Return) << QString();
        QTest::newRow("Enter in the search box") << true << int(Qt::Key_Enter) << QString();
    }
    void enterOpensFromTheListAndSearchesFromTheBox()
    {
        QFETCH(bool, backToTheBox);
        QFETCH(int, key);
        QFETCH(QString, opened);
        OpenJobDialog dialog(*m_ctx);
        ombrelta::testing::showActive(&dialog);
        QSignalSpy chosen(&dialog, &OpenJobDialog::jobChosen);
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("vsfg"));
        auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("txtSrch"));
        const QList<QTableWidgetItem*> found = grid->findItems(QStringLiteral("J2"), Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(found.first()).center());
        QVERIFY(grid->hasFocus());
        QCOMPARE(dialog.currentJob(), QStringLiteral("J2"));
        QWidget* typedIn = grid;
        if (backToTheBox) {
            QTest::mouseClick(text, Qt::LeftButton);
            QVERIFY(text->hasFocus());
            QTest::keyClicks(text, QStringLiteral("jones"));
            typedIn = text;
        }
        const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(typedIn, Qt::Key(key), keypad);
        if (opened.isEmpty()) {
            QCOMPARE(chosen.count(), 0);
            QVERIFY(dialog.isVisible());
            QCOMPARE(listed(dialog), QStringList{QStringLiteral("J1")});
        } else {
            QCOMPARE(chosen.count(), 1);
            QCOMPARE(chosen.first().at(0).toString(), opened);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
    }

    // The keyboard starts in the search box, and Tab goes as the dialog reads: from the list on
    // to Open, Delete and Cancel, then round to the options; Shift+Tab goes back the same way.
    void tabGoesAsTheDialogReads()
    {
        OpenJobDialog dialog(*m_ctx);
        ombrelta::testing::showActive(&dialog);
        const QStringList order{QStringLiteral("txtSrch"), ArrayName(QStringLiteral("vaOpen"), 0), QStringLiteral("vsfg"),
                                ArrayName(QStringLiteral("vaOpen"), 1), ArrayName(QStringLiteral("vaOpen"), 3),
                                ArrayName(QStringLiteral("vaOpen"), 2), ArrayName(QStringLiteral("optSrch"), 0)};
        QCOMPARE(QApplication::focusWidget()->objectName(), order.front());
        QStringList forward{order.front()};
        for (qsizetype i = 1; i <= order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(forward, order + QStringList{order.front()});
        QStringList back{order.front()};
        for (qsizetype i = 1; i <= order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            back.prepend(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(back, order + QStringList{order.front()});
    }

    void cancelCloses()
    {
        OpenJobDialog dialog(*m_ctx);
        dialog.show();
        QSignalSpy chosen(&dialog, &OpenJobDialog::jobChosen);
        click(dialog, ArrayName(QStringLiteral("vaOpen"), 2));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(chosen.count(), 0);
    }
};

QTEST_MAIN(TstOpenJob)
#include "tst_openjob.moc"
