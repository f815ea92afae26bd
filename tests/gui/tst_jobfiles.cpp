/*
 * Drives a save, an open and an exit through a real main window and freezes each one partway, to
 * check both what the user sees meanwhile and what is left in the databases. One data-driven test
 * does the work: it prepares a job, installs a hook that the progress dialog calls on each
 * advance, triggers the step, then compares row snapshots taken before with the rows found after.
 * The hook runs inside the step itself, so the step resumes only when the hook returns. Data
 * folder and window are built anew for each data row and torn down window first.
 */
#include <QtTest>

#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlRecord>

#include "job/Jobs.h"
#include "job/TreeCommand.h"
#include "shell/MainWindow.h"
#include "shell/ProgressDialog.h"
#include "shell/WindowConventions.h"
#include "store/AppContext.h"
#include "store/Databases.h"
#include "store/Schema.h"
#include "support/OpenDialogChoice.h"
#include "support/OpenedDataFolder.h"
#include "support/WindowInput.h"

using ombrelta::gui::MainWindow;
using ombrelta::gui::ProgressDialog;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on, so the watched widget still paints while it is being counted.
        return false;
    }
    int count = 0;
};

}  // namespace

// File > Save, File > Open and the exit through the main window, each held midway by the
// progress dialog's test switch: the dialog shows what is being done, without Cancel, while
// the main window goes on repainting; let go, the step ends whole.
class TstJobFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    // Built on the context inside m_data, so it is declared after it and destroyed before it.
    std::unique_ptr<MainWindow> m_window;
    // Set by the callback given to setProgramEnd, which lets the exit be observed while the test
    // process keeps running.
    bool m_ended = false;

    ombrelta::store::AppContext& ctx() { return m_data->ctx; }
    ombrelta::testing::ScriptedUi& ui() { return m_data->ui; }

    void start()
    {
        m_window = std::make_unique<MainWindow>(ctx());
        m_window->setProgramEnd([this] { m_ended = true; });
        ombrelta::testing::showActive(m_window.get());
        m_window->MDIForm_Load();
    }
    void trigger(const char* tool)
    {
        auto* action = m_window->findChild<QAction*>(QString::fromLatin1(tool));
        // A failure here returns from this helper only; the calling test goes on, with the failure
        // recorded.
        QVERIFY2(action, tool);
        action->trigger();
    }
    // The job number typed into the customer editor's box.
    void typeJobNumber(const QString& job)
    {
        ctx().jobTree().select(ombrelta::store::customerKey());
        m_window->NodeClick(ombrelta::store::customerKey());
        auto* box = m_window->activeEditor()->findChild<QLineEdit*>(ombrelta::gui::ArrayName(QStringLiteral("txtcust"), 10));
        QVERIFY(box);
        box->selectAll();
        QTest::keyClicks(box, job);
        // Another item opened: the customer editor has written its row.
        ctx().jobTree().select(ombrelta::store::rootKey());
        m_window->NodeClick(ombrelta::store::rootKey());
    }
    // Every row of the job in the five tables, without the job number and the items' expansion.
    QStringList jobRows(const QString& job)
    {
        QStringList texts;
        for (const QString& table : ombrelta::store::jobTables()) {
            for (const QSqlRecord& row :
                 ctx().DbLoadData.records(QStringLiteral("SELECT * FROM %1 WHERE job = ?").arg(table), {job})) {
                QStringList cells;
                for (int i = 0; i < row.count(); ++i) {
                    if (row.fieldName(i).compare(QLatin1String("job"), Qt::CaseInsensitive) != 0
                        && row.fieldName(i).compare(QLatin1String("Expanded"), Qt::CaseInsensitive) != 0)
                        cells << row.fieldName(i) + QLatin1Char('=') + row.value(i).toString();
                }
                texts << table + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        // The query sets no row order, so sorting makes two copies of a job compare equal however
        // their rows come back. Duplicate rows stay in the list and count.
        texts.sort();
        return texts;
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(ctx());
        m_ended = false;
    }
    void cleanup()
    {
        // The hook refers to locals of the test function. A failed check returns from the test
        // before it clears the hook, so it is cleared here before anything else is torn down.
        ProgressDialog::setAdvanceHook({});
        m_window.reset();
        m_data.reset();
    }

    void heldMidwayShowsItsProgressThenEndsWhole_data()
    {
        // "step" picks the action to run; "shown" lists the dialog's label texts in the order they
        // must appear.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("save") << "save" << QStringList{QStringLiteral("Saving job J-1...")};
        QTest::newRow("open") << "open" << QStringList{QStringLiteral("Opening job B...")};
        // Yes to the exit's question: the save, the working rows deleted, the copies made.
        QTest::newRow("exit") << "exit"
                              << QStringList{QStringLiteral("Saving job J-1..."), QStringLiteral("Closing the job..."),
                                             QStringLiteral("Copying your files to the folder Backup...")};
    }
    void heldMidwayShowsItsProgressThenEndsWhole()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, shown);
        start();
        typeJobNumber(QStringLiteral("J-1"));
        if (step == QLatin1String("open")) {
            // No hook is installed yet, so this save runs through without being held and adds
            // nothing to the held labels.
            trigger("mnuFileSave");
            // Job B is job J-1 with its system renamed.
            ombrelta::store::CopyJob(ctx(), QStringLiteral("working"), QStringLiteral("B"));
            // Makes B differ from the working job; otherwise the checks after opening would also
            // pass with the old rows still in place.
            ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'North wing' WHERE job = 'B' AND Tag = 'system'"));
        }
        // Every question is answered Yes.
        ui().shown.clear();

        // Held at the first advance past the start of each step, until its dialog shows.
        QStringList held;
        bool cancellable = false;
        int paintsWhileHeld = 0;
        QWidget* viewport = m_window->tree()->viewport();
        PaintCounter paints(viewport);
        ProgressDialog::setAdvanceHook([&](QProgressDialog& dialog, int done) {
            // Each label is held once. With "Saving job J-1...", an advance to 0 passes, the next
            // one above 0 is held and records the label, and later ones return here.
            if (done == 0 || held.contains(dialog.labelText()))
                return;
            held << dialog.labelText();
            // Work must remain at the moment of holding, or the step would not be caught midway.
            QVERIFY(done < dialog.maximum());
            // A progress dialog's Cancel is a push button child, so finding one in any of the held
            // steps sets the flag for good.
            cancellable = cancellable || dialog.findChild<QPushButton*>();
            const bool mainShown = m_window->isVisible();
            // Read before the repaint is requested: update() only queues a paint, and the wait
            // below runs the event loop until the count rises above this value.
            const int before = paints.count;
            if (mainShown)
                viewport->update();
            QTRY_VERIFY(dialog.isVisible() && (!mainShown || paints.count > before));
            // Nothing can stop these steps: Esc and the close button leave their progress shown.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            // close() returns false when the dialog refuses the close event.
            QVERIFY(!dialog.close());
            QVERIFY(dialog.isVisible());
            if (mainShown)
                ++paintsWhileHeld;
        });

        // Both snapshots must precede the step, since opening replaces the working rows and the
        // exit deletes them.
        const QStringList working = jobRows(QStringLiteral("working"));
        const QStringList saved = jobRows(QStringLiteral("B"));
        if (step == QLatin1String("save"))
            trigger("mnuFileSave");
        else if (step == QLatin1String("open"))
            ombrelta::testing::ChooseInOpenDialog(QStringLiteral("B"), [this] { trigger("mnuFileOpen"); });
        else
            QVERIFY(m_window->close());
        ProgressDialog::setAdvanceHook({});

        // Compares order as well as content: a step that never got past its start is absent from
        // the list and fails the row.
        QCOMPARE(held, shown);
        QVERIFY(!cancellable);
        // Repainting is asked for only while the main window is visible, so this makes sure that
        // at least one held step really tested it.
        QVERIFY(paintsWhileHeld > 0);
        if (step == QLatin1String("open")) {
            QCOMPARE(jobRows(QStringLiteral("working")), saved);
            QCOMPARE(ctx().Customer.jobNumber, QStringLiteral("B"));
            QCOMPARE(ctx().jobTree().item(QStringLiteral("n1")).caption, QStringLiteral("North wing"));
            QVERIFY(!ombrelta::store::WorkingJobChanged(ctx()));
            return;
        }
        if (step == QLatin1String("save")) {
            QCOMPARE(ui().lastText(), QStringLiteral("Saved job J-1 successfully!"));
            // Comparable although the job numbers differ, because jobRows leaves that column out.
            QCOMPARE(jobRows(QStringLiteral("J-1")), working);
            QVERIFY(!ombrelta::store::WorkingJobChanged(ctx()));
            return;
        }
        QVERIFY(m_ended);
        QVERIFY(!ctx().DbLoadData.isOpen());
        for (const char* file : {"loaddata.mdb", "settings.mdb"}) {
            const QString name = QString::fromLatin1(file);
            // Compared byte for byte while the exit has the database closed, before it is reopened
            // below for the row checks.
            QCOMPARE(bytesOf(m_data->folder.file(QStringLiteral("Backup/") + name)), bytesOf(m_data->folder.file(name)));
        }
        ctx().DbLoadData.open(m_data->folder.file(QStringLiteral("loaddata.mdb")), false);
        QCOMPARE(jobRows(QStringLiteral("J-1")), working);
        // The exit leaves the job under its own number only.
        QVERIFY(jobRows(QStringLiteral("working")).isEmpty());
    }
};

QTEST_MAIN(TstJobFiles)
#include "tst_jobfiles.moc"
