#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include "shell/DrillDownPicker.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxUi.h"
#include "store/Databases.h"
#include "support/OpenedDataFolder.h"
#include "support/WindowInput.h"
#include "tools/BatchChangeDialog.h"

using ombrelta::gui::BatchChangeDialog;
using ombrelta::gui::DrillDownPicker;

class TstBatchChange : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::FlagGuard loading(m_data->ctx.LoadingFlag);
        QVERIFY(ombrelta::store::MakeTree(m_data->ctx));
    }
    void cleanup() { m_data.reset(); }

    void tabsSetUpThePickerAndTheNfrcBox()
    {
        auto* dialog = new BatchChangeDialog(m_data->ctx);
        QPointer<BatchChangeDialog> guard(dialog);
        dialog->show();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Ombrelta - Batch Item Change"));
        auto* tabs = dialog->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        auto* dd = dialog->findChild<DrillDownPicker*>(QStringLiteral("dd"));
        auto* nfrc = dialog->findChild<QCheckBox*>(QStringLiteral("chkNFRC"));
        auto* frame = dialog->findChild<QWidget*>(QStringLiteral("frmNFRC"));
        QCOMPARE(tabs->count(), 7);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(dd->tablename(), QStringLiteral("walls"));
        QVERIFY(!nfrc->isVisible());
        const int wide = dd->width();

        tabs->setCurrentIndex(1);
        QVERIFY(nfrc->isVisible());
        ombrelta::testing::clickButton(nfrc);
        QVERIFY(nfrc->isChecked());
        QVERIFY(frame->isVisible());
        QVERIFY(dd->width() < wide);
        QCOMPARE(dd->typefields(), QStringLiteral("Glass|Panes|Correction"));
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("fpdsinput(2)"))->isVisible());

        tabs->setCurrentIndex(5);  // Skylights from Window Types: the box starts clear
        QVERIFY(!nfrc->isChecked());
        QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("fpdsinput(2)"))->isVisible());
        QCOMPARE(dd->width(), wide);

        // Back to the walls after the five levels of the window types: all nine levels get
        // the height they need.
        tabs->setCurrentIndex(1);
        tabs->setCurrentIndex(0);
        QCoreApplication::processEvents();
        QCOMPARE(dd->levelCount(), 9);
        QVERIFY(dd->height() >= dd->sizeHint().height());
        // The help text wraps at the picker's width: it gets the lines it takes there too.
        QVERIFY(dd->height() >= dd->heightForWidth(dd->width()));
        for (int level = 0; level < dd->levelCount(); ++level)
            QVERIFY(dd->levelBox(level)->isVisible()
                    && dd->levelBox(level)->height() >= dd->levelBox(level)->minimumSizeHint().height());

        // Apply is refused until a row is chosen.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("vaBtn1(2)")), Qt::LeftButton);
        QCOMPARE(m_data->ui.shown.size(), std::size_t(1));
        QCOMPARE(m_data->ui.shown[0].icon, ombrelta::store::MsgIcon::Exclamation);

        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)")), Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
    }

    void applyWithAChosenRowRewritesTheKind()
    {
        auto& ctx = m_data->ctx;
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name) VALUES "
                                           "('working', 40, 0, 'wall', 'North')"));
        const QString key = ctx.DbCommTables.scalar(QStringLiteral("SELECT ID FROM walls ORDER BY ID LIMIT 1")).toString();
        QVERIFY(!key.isEmpty());
        BatchChangeDialog dialog(ctx);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        auto* dd = dialog.findChild<DrillDownPicker*>(QStringLiteral("dd"));
        dd->setSelectedkey(key);
        QCOMPARE(dd->selectedkey(), key);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("vaBtn1(2)")), Qt::LeftButton);
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Done!"));
        QCOMPARE(ctx.DbLoadData.scalar(QStringLiteral("SELECT Type FROM Nodes WHERE job='working' AND Node=40")).toString(), key);
        QCOMPARE(ctx.DbLoadData.scalar(QStringLiteral("SELECT Construction FROM Nodes WHERE job='working' AND Node=40")).toString(),
                 dd->selpath());
    }

    // Opened from the main window, the tool stays open and in front after Apply, so that one
    // opening sets one kind after another: its question and its "Done!" open over it (a box
    // over the main window brings the main window up over the tool), and after the pass,
    // which opened the customer editor in the main window, the tool is the active window.
    void staysOpenAndInFrontAfterEachApply()
    {
        auto& ctx = m_data->ctx;
        ombrelta::store::RebuildBindata(ctx);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working'"));
        ombrelta::gui::MessageBoxUi boxes;
        ctx.setUi(&boxes);
        ombrelta::gui::MainWindow window(ctx);
        boxes.setParentWindow(&window);
        ombrelta::testing::showActive(&window);
        window.MDIForm_Load(nullptr);
        window.ActiveBar1_ToolClick(QStringLiteral("mnuUtilBatch"));
        auto* dialog = window.findChild<BatchChangeDialog*>();
        QVERIFY(dialog);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dialog));

        QStringList owners;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            owners << box->text().left(12) + QLatin1Char('@') + (box->parentWidget() ? box->parentWidget()->window()->objectName() : QString());
            box->done(box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
        });
        poll.start(20);
        auto* tabs = dialog->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        auto* dd = dialog->findChild<DrillDownPicker*>(QStringLiteral("dd"));
        const struct {
            int tab;
            const char* table;
        } kinds[] = {{0, "walls"}, {3, "doors"}};
        for (const auto& kind : kinds) {
            owners.clear();
            tabs->setCurrentIndex(kind.tab);
            const QString key =
                ctx.DbCommTables.scalar(QStringLiteral("SELECT ID FROM %1 ORDER BY ID LIMIT 1").arg(QLatin1String(kind.table)))
                    .toString();
            dd->setSelectedkey(key);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("vaBtn1(2)")), Qt::LeftButton);
            QCOMPARE(owners, (QStringList{QStringLiteral("This process@frmBatchChange"), QStringLiteral("Done!@frmBatchChange")}));
            QVERIFY(dialog->isVisible());
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dialog));
            QCOMPARE(window.activeEditor()->objectName(), QStringLiteral("frmCustInfo"));
        }
        poll.stop();
        ctx.setUi(&m_data->ui);
    }
};

QTEST_MAIN(TstBatchChange)
#include "tst_batchchange.moc"
