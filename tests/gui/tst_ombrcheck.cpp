#include <QtTest>

#include <map>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include "job/AddItems.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "store/Schema.h"
#include "exchange/ImportSummaryWindow.h"
#include "reports/ReportPreview.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxUi.h"
#include "shell/WindowConventions.h"
#include "shell/OmbrCheck.h"
#include "shell/ProgressDialog.h"
#include "store/AppContext.h"
#include "store/Databases.h"
#include "support/ModalWindow.h"
#include "support/OpenDialogChoice.h"
#include "support/OpenedDataFolder.h"
#include "support/WindowInput.h"

using ombrelta::gui::OmbrCheck;
using ombrelta::shell::TreeItemInfo;

namespace {

const char* const kWallMessages = "no wall type selected, no direction specified, no length specified, no height specified";

}  // namespace

class TstOmbrCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    ombrelta::store::AppContext* m_ctx = nullptr;
    ombrelta::testing::ScriptedUi* m_ui = nullptr;
    std::map<QString, TreeItemInfo> m_tree;

    void addNode(int node, const QVariant& parent, const QString& tag, const QString& name, const QString& sets = QString())
    {
        m_ctx->DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name) VALUES ('working', ?, ?, ?, ?)"),
                               {node, parent, tag, name});
        if (!sets.isEmpty())
            m_ctx->DbLoadData.exec(QStringLiteral("UPDATE Nodes SET %1 WHERE job='working' AND Node=?").arg(sets), {node});
        m_tree[QStringLiteral("n%1").arg(node)] = {name, parent.isNull() ? QString() : QStringLiteral("n%1").arg(parent.toInt()), tag};
    }

    void completeWall(int node)
    {
        m_ctx->DbLoadData.exec(
            QStringLiteral("UPDATE Nodes SET Type='12', Construction='Frame|R-13', Direction=2, Length=10, Height=8 WHERE Node=?"),
            {node});
    }

    std::unique_ptr<OmbrCheck> makeChecker(QWidget* windowParent = nullptr)
    {
        auto check = std::make_unique<OmbrCheck>(*m_ctx, windowParent);
        check->setTreeLookup([this](const QString& key) -> std::optional<TreeItemInfo> {
            const auto found = m_tree.find(key);
            if (found == m_tree.end())
                return std::nullopt;
            return found->second;
        });
        return check;
    }

    // The key of the working job's first item of this kind.
    QString firstOf(const char* tag) const
    {
        return QStringLiteral("n") + m_ctx->DbLoadData.scalar(QStringLiteral("SELECT MIN(Node) FROM Nodes WHERE job = 'working' AND Tag = ?"),
                                                              {QString::fromLatin1(tag)}).toString();
    }

    static QStringList rows(OmbrCheck& check)
    {
        QStringList texts;
        QTableWidget* grid = check.window()->findChild<QTableWidget*>(QStringLiteral("vsfg"));
        for (int row = 0; row < grid->rowCount(); ++row)
            texts << grid->item(row, 0)->text() + QLatin1Char('=') + grid->item(row, 1)->text();
        return texts;
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        m_ctx = &m_data->ctx;
        m_ui = &m_data->ui;
        m_tree.clear();
        // A job with one system, a complete room and a new wall.
        addNode(0, QVariant(), QStringLiteral("load"), QStringLiteral("2. Ombrelta"));
        addNode(1, 0, QStringLiteral("system"), QStringLiteral("System 1"), QStringLiteral("systemcfm=1200"));
        addNode(2, 1, QStringLiteral("room"), QStringLiteral("Room"), QStringLiteral("Length=20, Width=12, Height=8"));
        addNode(3, 2, QStringLiteral("wall"), QStringLiteral("Wall"));
    }

    void cleanup()
    {
        m_data.reset();
    }

    void listsTheNewWallUntilItIsComplete()
    {
        auto check = makeChecker();
        QVERIFY(check->Generate());
        QVERIFY(check->window());
        QVERIFY(!check->window()->isVisible());
        QCOMPARE(check->window()->objectName(), QStringLiteral("frmOmbrCheck"));
        QCOMPARE(rows(*check), QStringList{QStringLiteral("n3=Wall, in Room, in System 1 - ") + QLatin1String(kWallMessages)});
        QVERIFY(check->window()->findChild<QTableWidget*>(QStringLiteral("vsfg"))->isColumnHidden(0));

        // Complete: the hidden window is released.
        completeWall(3);
        QVERIFY(!check->Generate());
        QVERIFY(!check->window());
    }

    void commandShowsTheWindowOnTopOrSaysNothingIsMissing()
    {
        auto check = makeChecker();
        completeWall(3);
        check->RunCommand();
        QVERIFY(!check->window());
        QCOMPARE(m_ui->lastText(), QStringLiteral("No input errors detected!"));

        m_ctx->DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Height=0 WHERE Node=3"));
        check->RunCommand();
        QVERIFY(check->window() && check->window()->isVisible());
        QVERIFY(check->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(check->window()->windowTitle(), QStringLiteral("OmbrCheck (double click a row to load that item)"));

        // An open checker follows the edits: once complete it shows the no-errors row.
        completeWall(3);
        QVERIFY(check->Generate());
        QCOMPARE(rows(*check), QStringList{QStringLiteral("=No errors detected at this time!")});
        QSignalSpy opened(check.get(), &OmbrCheck::openItem);
        check->vsfg_DblClick(QString());
        QCOMPARE(opened.count(), 0);

        // The automatic check finds nothing: the open window says so and stops nothing.
        QVERIFY(check->ClearsAction());
        QVERIFY(!check->ProblemsFoundFlag);
        QVERIFY(check->window() && check->window()->isVisible());
        QCOMPARE(rows(*check), QStringList{QStringLiteral("=No errors detected at this time!")});

        // An item that lacks an input stops it again, listed.
        m_ctx->DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Height=0 WHERE Node=3"));
        QVERIFY(!check->ClearsAction());
        QVERIFY(check->ProblemsFoundFlag);
        QCOMPARE(rows(*check), QStringList{QStringLiteral("n3=Wall, in Room, in System 1 - no height specified")});

        // Closing releases the window; then the guard lets the action go on.
        completeWall(3);
        check->window()->close();
        QTRY_VERIFY(!check->window());
        QVERIFY(check->ClearsAction());
        QVERIFY(!check->ProblemsFoundFlag);
        QVERIFY(!check->SkipCFMCheck);
    }

    void systemAirFlowIsLeftToTheUsersCheck()
    {
        auto check = makeChecker();
        m_ctx->DbLoadData.exec(QStringLiteral("UPDATE Nodes SET systemcfm=0 WHERE Node=1"));
        // The guard of the reports stops at the wall, not the system, and keeps leaving the
        // system out of later rebuilds.
        QVERIFY(!check->ClearsAction());
        QCOMPARE(rows(*check).size(), 1);
        QVERIFY(check->SkipCFMCheck);
        QVERIFY(check->Generate());
        QCOMPARE(rows(*check).size(), 1);

        check->RunCommand();
        QCOMPARE(rows(*check),
                 (QStringList{QStringLiteral("n1=System 1 - System Blower CFM is 0"),
                              QStringLiteral("n3=Wall, in Room, in System 1 - ") + QLatin1String(kWallMessages)}));
    }

    // An open checker given the item an editor saved makes again only the lines that item's row
    // bears on: its own, its parent's (the openings it may be part of) and the titles below it.
    // What changed elsewhere behind its back stays as listed until a whole check, and no
    // progress window comes up for it.
    void followsOneSavedItem_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("listed");
        const QString wall3 = QStringLiteral("n3=Wall, in Room, in System 1 - ") + QLatin1String(kWallMessages);
        const QString wall4 = QStringLiteral("n4=Wall 4, in Room, in System 1 - no length specified");
        const QString wall5 = QStringLiteral("n5=Wall 5, in Room, in System 1 - no direction specified");
        QTest::newRow("completed wall leaves, the other stays")
            << "UPDATE Nodes SET Type='12', Construction='Frame|R-13', Direction=2, Length=10, Height=8 WHERE Node IN (3, 5)"
            << "n3" << QStringList{wall4, wall5};
        QTest::newRow("a new lack listed in item-number order")
            << "UPDATE Nodes SET Width=0 WHERE Node=2; UPDATE Nodes SET Height=0 WHERE Node=4" << "n2"
            << QStringList{QStringLiteral("n2=Room, in System 1 - no width specified"), wall3, wall4, wall5};
        QTest::newRow("a window larger than its wall lists the wall")
            << "INSERT INTO Nodes (job, Node, Parent, Tag, Name, Type, Construction, Width, Height, NFRCuvalue, SHGC) "
               "VALUES ('working', 6, 5, 'window', 'Window', '3', 'Glass', 20, 20, 0.5, 0.6)"
            << "n6"
            << QStringList{wall3, wall4,
                           QStringLiteral("n5=Wall 5, in Room, in System 1 - no direction specified, windows and doors "
                                          "larger than the wall")};
        QTest::newRow("a renamed room retitles the lines below it")
            << "UPDATE Nodes SET Name='Office' WHERE Node=2" << "n2"
            << QStringList{QString(wall3).replace(QStringLiteral("in Room"), QStringLiteral("in Office")),
                           QString(wall4).replace(QStringLiteral("in Room"), QStringLiteral("in Office")),
                           QString(wall5).replace(QStringLiteral("in Room"), QStringLiteral("in Office"))};
        QTest::newRow("the last line gone, the no-errors line")
            << "UPDATE Nodes SET Type='12', Construction='Frame|R-13', Direction=2, Length=10, Height=8 WHERE Node=3"
            << "n3" << QStringList{QStringLiteral("=No errors detected at this time!")};
    }
    void followsOneSavedItem()
    {
        QFETCH(QString, change);
        QFETCH(QString, saved);
        QFETCH(QStringList, listed);
        addNode(4, 2, QStringLiteral("wall"), QStringLiteral("Wall 4"),
                QStringLiteral("Type='12', Construction='Frame|R-13', Direction=2, Height=8"));
        addNode(5, 2, QStringLiteral("wall"), QStringLiteral("Wall 5"),
                QStringLiteral("Type='12', Construction='Frame|R-13', Length=30, Height=8"));
        const bool alone = QByteArray(QTest::currentDataTag()).startsWith("the last line");
        if (alone) {
            m_ctx->DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node IN (4, 5)"));
            m_tree.erase(QStringLiteral("n4"));
            m_tree.erase(QStringLiteral("n5"));
        }
        auto check = makeChecker();
        check->RunCommand();
        QVERIFY(check->window() && check->window()->isVisible());
        QCOMPARE(rows(*check).size(), alone ? 1 : 3);
        for (const QString& statement : change.split(QStringLiteral("; ")))
            m_ctx->DbLoadData.exec(statement);
        if (change.contains(QLatin1String("Name='Office'")))
            m_tree[QStringLiteral("n2")].text = QStringLiteral("Office");
        if (change.contains(QLatin1String("INSERT")))
            m_tree[QStringLiteral("n6")] = {QStringLiteral("Window"), QStringLiteral("n5"), QStringLiteral("window")};
        int advances = 0;
        ombrelta::gui::ProgressDialog::setAdvanceHook([&](QProgressDialog&, int) { ++advances; });
        check->FollowEdits(saved);
        ombrelta::gui::ProgressDialog::setAdvanceHook({});
        QCOMPARE(rows(*check), listed);
        QCOMPARE(advances, 0);
        QVERIFY(!QApplication::activeModalWidget());
        // A whole check agrees, but for what changed behind the checker's back.
        if (!change.contains(QLatin1String("IN (3, 5)")) && !change.contains(QLatin1String("Node=4"))) {
            QVERIFY(check->Generate());
            QCOMPARE(rows(*check), listed);
        }
    }

    // The lines stand as the tree shows the walls, not by their item numbers, and keep that
    // order as they follow the edits; a line gone hands the highlight to the next item's line
    // in that order, and one whose item left the tree to the line that took its row.
    void linesAndHighlightFollowTheTreesOrder()
    {
        for (int node = 4; node <= 7; ++node)
            addNode(node, 2, QStringLiteral("wall"), QStringLiteral("Wall %1").arg(node));
        for (int node = 3; node <= 7; ++node)
            m_tree[QStringLiteral("n%1").arg(node)].row = 7 - node;
        auto check = makeChecker();
        check->RunCommand();
        QVERIFY(check->window() && check->window()->isVisible());
        QTableWidget* grid = check->window()->findChild<QTableWidget*>(QStringLiteral("vsfg"));
        const auto keys = [&] {
            QStringList out;
            for (int row = 0; row < grid->rowCount(); ++row)
                out << grid->item(row, 0)->text();
            return out;
        };
        const auto chosen = [&] { return grid->item(grid->currentRow(), 0)->text(); };
        QCOMPARE(keys(), (QStringList{QStringLiteral("n7"), QStringLiteral("n6"), QStringLiteral("n5"), QStringLiteral("n4"), QStringLiteral("n3")}));

        // Two lines mended, the chosen among them: the next wall the tree shows.
        grid->setCurrentCell(1, 1);
        completeWall(7);
        completeWall(6);
        QVERIFY(check->Generate());
        QCOMPARE(keys(), (QStringList{QStringLiteral("n5"), QStringLiteral("n4"), QStringLiteral("n3")}));
        QCOMPARE(chosen(), QStringLiteral("n5"));

        // The chosen wall removed: the line that took its row.
        m_ctx->DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE Node = 5"));
        m_tree.erase(QStringLiteral("n5"));
        QVERIFY(check->Generate());
        QCOMPARE(keys(), (QStringList{QStringLiteral("n4"), QStringLiteral("n3")}));
        QCOMPARE(chosen(), QStringLiteral("n4"));

        // A wall that lacks an input again goes back to its place in the tree.
        m_ctx->DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Length = NULL WHERE Node = 7"));
        check->FollowEdits(QStringLiteral("n7"));
        QCOMPARE(keys(), (QStringList{QStringLiteral("n7"), QStringLiteral("n4"), QStringLiteral("n3")}));
    }

    // The check of a big job shows what it does until it is done, without Cancel (it writes
    // nothing), then lists as before.
    void aLongCheckShowsItsProgressWithoutCancel()
    {
        for (int node = 10; node < 400; ++node)
            addNode(node, 2, QStringLiteral("wall"), QStringLiteral("Wall %1").arg(node));
        QStringList held;
        bool cancellable = false;
        ombrelta::gui::ProgressDialog::setAdvanceHook([&](QProgressDialog& dialog, int done) {
            if (done == 0 || !held.isEmpty())
                return;
            held << dialog.labelText();
            cancellable = dialog.findChild<QPushButton*>() != nullptr;
            QVERIFY(done < dialog.maximum());
            QTRY_VERIFY(dialog.isVisible());
        });
        auto check = makeChecker();
        const bool cleared = check->ClearsAction();
        ombrelta::gui::ProgressDialog::setAdvanceHook({});
        QVERIFY(!cleared);
        QCOMPARE(held, QStringList{QStringLiteral("Checking the items...")});
        QVERIFY(!cancellable);
        QCOMPARE(rows(*check).size(), 391);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void doubleClickOpensTheItem()
    {
        auto check = makeChecker();
        check->RunCommand();
        QSignalSpy opened(check.get(), &OmbrCheck::openItem);
        QTableWidget* grid = check->window()->findChild<QTableWidget*>(QStringLiteral("vsfg"));
        QVERIFY(QTest::qWaitForWindowExposed(check->window()));
        const QRect cell = grid->visualItemRect(grid->item(0, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(0).toString(), QStringLiteral("n3"));

        // A pending required entry is told and nothing opens.
        m_ctx->RequiredEntryFlag = true;
        m_ctx->RequiredEntryMessage = QStringLiteral("You must set the wall direction.");
        check->vsfg_DblClick(QStringLiteral("n3"));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(m_ui->lastText(), QStringLiteral("You must set the wall direction."));
        m_ctx->RequiredEntryFlag = false;

        // A row whose item has left the tree opens nothing.
        m_tree.erase(QStringLiteral("n3"));
        check->vsfg_DblClick(QStringLiteral("n3"));
        QCOMPARE(opened.count(), 1);
    }

    // While a window waits modally for the user, the checker stands aside, hidden, and is still
    // the window the user opened: what is saved meanwhile (the report generator's start saves
    // the editor in front) is followed, a check that finds nothing keeps it with the no-errors
    // line, and the guard of an action that finds an item lacking leaves it aside. The checker
    // shown first while the modal window runs stands aside too. Once the modal window closes,
    // it is back with its list.
    void standsAsideWhileAModalWindowRunsAndFollowsTheJob_data()
    {
        QTest::addColumn<bool>("openBefore");
        QTest::newRow("open before the modal window") << true;
        QTest::newRow("shown while it runs") << false;
    }
    void standsAsideWhileAModalWindowRunsAndFollowsTheJob()
    {
        QFETCH(bool, openBefore);
        QWidget main;
        ombrelta::testing::showActive(&main);
        auto check = makeChecker(&main);
        if (openBefore) {
            check->RunCommand();
            QVERIFY(QTest::qWaitForWindowExposed(check->window()));
        }
        QDialog modal(&main);
        QStringList during;
        bool hidden = false;
        const ombrelta::testing::WhenModalShows<QDialog> steps([&](QDialog& dialog) {
            if (!openBefore) {
                // Shown while the modal window runs (the System Report's check under its
                // progress window): it stands aside as soon as it shows.
                check->RunCommand();
                QVERIFY(check->window());
            }
            QTRY_VERIFY(!check->window()->isVisible());
            // The wall completed and saved: its line goes, the no-errors line stays.
            completeWall(3);
            check->FollowEdits(QStringLiteral("n3"));
            QVERIFY(check->window());
            during = rows(*check);
            // A whole check with nothing to list keeps the window.
            QVERIFY(check->Generate());
            QCOMPARE(rows(*check), during);
            // An action stopped by an item lacking an input leaves the window aside.
            m_ctx->DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Height=0 WHERE Node=3"));
            QVERIFY(!check->ClearsAction());
            hidden = !check->window()->isVisible();
            dialog.close();
        });
        modal.exec();
        QCOMPARE(during, QStringList{QStringLiteral("=No errors detected at this time!")});
        QVERIFY(hidden);
        QVERIFY(check->window());
        QTRY_VERIFY(check->window()->isVisible());
        QCOMPARE(rows(*check), QStringList{QStringLiteral("n3=Wall, in Room, in System 1 - no height specified")});
        check->window()->close();
        QTRY_VERIFY(!check->window());
    }

    // Every window the program opens while the checker shows, modal or not, kept on top or
    // not, has it step aside, hidden, while the window shows: the import summary and the
    // System Report left open beside the main window, a question waiting for its answer. Once
    // the window closes it is back, above the others. Asked for again while such a window
    // stays open, it comes forward over it, and stays when it closes.
    void stepsAsideForEveryWindowOpenedOverIt_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"import summary", "System Report", "question", "menu", "main window shown again"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void stepsAsideForEveryWindowOpenedOverIt()
    {
        QFETCH(QString, kind);
        QWidget main;
        ombrelta::testing::showActive(&main);
        auto check = makeChecker(&main);
        check->RunCommand();
        const QPointer<ombrelta::gui::OmbrCheckWindow> checker = check->window();
        QVERIFY(checker && QTest::qWaitForWindowExposed(checker));
        QVERIFY(checker->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // A menu opens over nothing, and the main window under it is no window opened over it.
        if (kind == QLatin1String("menu") || kind == QLatin1String("main window shown again")) {
            QMenu menu(&main);
            menu.addAction(QStringLiteral("&Save"));
            if (kind == QLatin1String("menu")) {
                menu.popup(main.geometry().center());
                QVERIFY(QTest::qWaitForWindowExposed(&menu));
            } else {
                main.hide();
                ombrelta::testing::showActive(&main);
            }
            QCoreApplication::processEvents();
            QVERIFY(checker->isVisible());
            QVERIFY(!checker->steppedAside());
            return;
        }
        if (kind == QLatin1String("question")) {
            ombrelta::gui::MessageBoxUi boxes;
            boxes.setParentWindow(&main);
            bool asideWhileAsked = false;
            const ombrelta::testing::WhenModalShows<QMessageBox> answer([&](QMessageBox& box) {
                QTRY_VERIFY(!checker->isVisible());
                asideWhileAsked = checker->steppedAside();
                box.reject();
            });
            QCOMPARE(boxes.message(QStringLiteral("Would you like to save the current job?"), ombrelta::store::MsgIcon::Question,
                                   ombrelta::store::MsgButtons::YesNoCancel, QString()),
                     ombrelta::store::MsgAnswer::Cancel);
            QVERIFY(asideWhileAsked);
            QTRY_VERIFY(checker->isVisible());
            QVERIFY(!checker->steppedAside());
            return;
        }
        // Shown as the main window shows it: modeless, gone once closed.
        const auto open = [&]() -> QPointer<QDialog> {
            QDialog* window = nullptr;
            if (kind == QLatin1String("import summary"))
                window = new ombrelta::gui::ImportSummaryWindow(ombrelta::exchange::ImportSummary{}, *m_ui, &main);
            else
                window = new ombrelta::gui::ReportPreview(ombrelta::reports::ReportDocument{QStringLiteral("Ombrelta Report"), {}}, &main);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setModal(false);
            window->show();
            window->raise();
            window->activateWindow();
            return window;
        };
        QPointer<QDialog> over = open();
        QTRY_VERIFY(!checker->isVisible());
        QVERIFY(checker->steppedAside());
        // Still the checker the user opened: it follows what is saved meanwhile.
        QVERIFY(check->window() == checker);
        completeWall(3);
        check->FollowEdits(QStringLiteral("n3"));
        QCOMPARE(rows(*check), QStringList{QStringLiteral("=No errors detected at this time!")});
        over->close();
        QTRY_VERIFY(checker->isVisible());
        QVERIFY(!checker->steppedAside());

        over = open();
        QTRY_VERIFY(!checker->isVisible());
        check->RunCommand();
        QVERIFY(checker->isVisible());
        QVERIFY(!checker->steppedAside());
        over->close();
        QTRY_VERIFY(!over);
        QVERIFY(checker->isVisible());

        // Deleted while it shows, the window gives the checker back as well.
        over = open();
        QTRY_VERIFY(!checker->isVisible());
        delete over.data();
        QTRY_VERIFY(checker->isVisible());
    }

    void windowGrowsWithItsListUpToItsLimitAndKeepsTheCurrentRow()
    {
        auto check = makeChecker();
        check->RunCommand();
        const int oneRow = check->window()->height();
        for (int node = 10; node < 60; ++node)
            addNode(node, 2, QStringLiteral("wall"), QStringLiteral("Wall %1").arg(node));
        QVERIFY(check->Generate());
        const int many = check->window()->height();
        QVERIFY(many > oneRow);
        QVERIFY(many <= ombrelta::gui::TwipsToPixels(2500 + 300) + 1);
        QTableWidget* grid = check->window()->findChild<QTableWidget*>(QStringLiteral("vsfg"));
        QVERIFY(grid->verticalScrollBar()->maximum() > 0);

        for (int node = 60; node < 80; ++node)
            addNode(node, 2, QStringLiteral("wall"), QStringLiteral("Wall %1").arg(node));
        grid->setCurrentCell(7, 1);
        QVERIFY(check->Generate());
        QCOMPARE(check->window()->height(), many);
        QCOMPARE(grid->currentRow(), 7);
    }

    // A rename runs no save, yet the open checker titles its lines with the new name as soon
    // as the name box is left with Tab, as a whole check would title them: the item's own
    // line, and for a zone or a room the lines of the items below it.
    void aRenameRetitlesTheOpenCheckersLines_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"system", "zone", "room", "wall", "window", "door", "ceiling", "skylight", "floor"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void aRenameRetitlesTheOpenCheckersLines()
    {
        QFETCH(QString, kind);
        ombrelta::store::RebuildBindata(*m_ctx);
        m_ctx->DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working'"));
        ombrelta::gui::MainWindow window(*m_ctx);
        ombrelta::testing::showActive(&window);
        window.MDIForm_Load(nullptr);
        ombrelta::store::ItemTree& tree = m_ctx->jobTree();
        const auto add = [&](const QString& parent, bool (*command)(ombrelta::store::AppContext&)) {
            tree.select(parent);
            if (!command(*m_ctx))
                return QString();
            // A new wall waits for its direction, which this test leaves alone.
            m_ctx->RequiredEntryFlag = false;
            return tree.childKeys(parent).back();
        };
        // The fresh job's system (no blower air flow) and its room, which the zone takes in and
        // whose sizes are missing; every element added lacks its construction.
        const QString system = firstOf("system");
        QVERIFY(!add(system, ombrelta::store::AddZone).isEmpty());
        const QString zone = firstOf("zone");
        const QString room = firstOf("room");
        const QString wall = add(room, ombrelta::store::AddWall);
        const QString ceiling = add(room, ombrelta::store::AddCeiling);
        const std::map<QString, QString> renamed{
            {QStringLiteral("system"), system},
            {QStringLiteral("zone"), zone},
            {QStringLiteral("room"), room},
            {QStringLiteral("wall"), wall},
            {QStringLiteral("window"), add(wall, ombrelta::store::AddWindow)},
            {QStringLiteral("door"), add(wall, ombrelta::store::AddDoor)},
            {QStringLiteral("ceiling"), ceiling},
            {QStringLiteral("skylight"), add(ceiling, ombrelta::store::AddSkylight)},
            {QStringLiteral("floor"), add(room, ombrelta::store::AddFloor)},
        };
        const QString key = renamed.at(kind);
        QVERIFY(!key.isEmpty());

        window.ActiveBar1_ToolClick(QStringLiteral("mnuOmbrCheck"));
        OmbrCheck& check = window.checker();
        QVERIFY(check.window() && check.window()->isVisible());
        ombrelta::testing::showActive(&window);
        window.NodeClick(key);
        QWidget* editor = window.activeEditor();
        QVERIFY(editor);
        auto* name = editor->findChild<QComboBox*>(QStringLiteral("cmbName"));
        QVERIFY(name && name->lineEdit());
        const QStringList before = rows(check);
        QVERIFY(!before.join(QLatin1Char('\n')).contains(QLatin1String("Front Lobby")));

        name->lineEdit()->setFocus();
        QVERIFY(name->lineEdit()->hasFocus());
        name->lineEdit()->selectAll();
        QTest::keyClicks(name->lineEdit(), QStringLiteral("Front Lobby"));
        QTest::keyClick(name->lineEdit(), Qt::Key_Tab);
        QVERIFY(!name->lineEdit()->hasFocus());
        const QStringList followed = rows(check);
        QVERIFY2(followed.join(QLatin1Char('\n')).contains(QLatin1String("Front Lobby")), qPrintable(followed.join(QLatin1Char('\n'))));
        QVERIFY(check.Generate());
        QCOMPARE(followed, rows(check));
    }

    // A line opened by Enter or a double click keeps the highlight while the list is made
    // again behind the editor it opened, so that the next Enter opens the same item; a line
    // mended away hands it to the line that took its place, or, the last gone, to the one
    // before.
    void theHighlightStaysOnTheLineOpened_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("Enter") << true;
        QTest::newRow("double click") << false;
    }
    void theHighlightStaysOnTheLineOpened()
    {
        QFETCH(bool, byEnter);
        ombrelta::store::RebuildBindata(*m_ctx);
        m_ctx->DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working'"));
        ombrelta::gui::MainWindow window(*m_ctx);
        ombrelta::testing::showActive(&window);
        window.MDIForm_Load(nullptr);
        ombrelta::store::ItemTree& tree = m_ctx->jobTree();
        const QString room = firstOf("room");
        // Four walls, each given its direction (which its editor would hold it for) and sizes
        // once the system is in front, but no type.
        QStringList walls;
        for (int i = 0; i < 4; ++i) {
            tree.select(room);
            QVERIFY(ombrelta::store::AddWall(*m_ctx));
            m_ctx->RequiredEntryFlag = false;
            walls << tree.childKeys(room).back();
        }
        const QString system = firstOf("system");
        tree.select(system);
        window.NodeClick(system);
        QCOMPARE(window.activeEditor()->objectName(), QStringLiteral("frmSystem"));
        for (const QString& wall : walls) {
            m_ctx->DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Direction=2, Length=10, Height=8 WHERE job = 'working' AND Node=?"),
                                   {wall.mid(1).toInt()});
        }
        window.ActiveBar1_ToolClick(QStringLiteral("mnuOmbrCheck"));
        OmbrCheck& check = window.checker();
        QVERIFY(check.window() && check.window()->isVisible());
        QTableWidget* grid = check.window()->grid();
        QVERIFY(QTest::qWaitForWindowExposed(check.window()));
        const auto rowOf = [&](const QString& key) {
            for (int row = 0; row < grid->rowCount(); ++row) {
                if (grid->item(row, 0)->text() == key)
                    return row;
            }
            return -1;
        };
        const auto chosen = [&] { return grid->currentRow() < 0 ? QString() : grid->item(grid->currentRow(), 0)->text(); };
        const auto open = [&](const QString& key) {
            const int row = rowOf(key);
            QVERIFY2(row >= 0, qPrintable(key));
            if (byEnter) {
                grid->setFocus(Qt::TabFocusReason);
                grid->setCurrentCell(row, 1);
                QTest::keyClick(grid, Qt::Key_Return);
            } else {
                const QRect cell = grid->visualItemRect(grid->item(row, 1));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            }
        };
        for (const QString& wall : {walls[1], walls[2], walls[0], walls[3]}) {
            open(wall);
            QVERIFY2(tree.selectedKey() == wall, qPrintable(tree.selectedKey() + QLatin1Char(' ') + m_ui->lastText()));
            QCOMPARE(window.activeEditor()->objectName(), QStringLiteral("frmWall"));
            QVERIFY2(chosen() == wall, qPrintable(chosen() + QStringLiteral(" chosen in\n") + rows(check).join(QLatin1Char('\n'))));
            // Enter again opens the same item.
            grid->setFocus(Qt::TabFocusReason);
            QTest::keyClick(grid, Qt::Key_Return);
            QCOMPARE(tree.selectedKey(), wall);
            QCOMPARE(chosen(), wall);
        }

        // The highlighted line's item mended and saved (the editor in front being another's): its
        // line goes, the line after it takes the highlight.
        open(walls[0]);
        const auto mend = [&](const QString& wall) {
            grid->setCurrentCell(rowOf(wall), 1);
            m_ctx->DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Type='12', Construction='Frame|R-13' WHERE job = 'working' AND Node=?"),
                                   {wall.mid(1).toInt()});
        };
        mend(walls[1]);
        check.FollowEdits(walls[1]);
        QVERIFY2(rowOf(walls[1]) == -1, qPrintable(rows(check).join(QLatin1Char('\n'))));
        QCOMPARE(chosen(), walls[2]);
        // The last line mended, found by a whole check: the line before it.
        mend(walls[3]);
        QVERIFY(check.Generate());
        QCOMPARE(rowOf(walls[3]), -1);
        QCOMPARE(chosen(), walls[2]);
    }

    // The checker is kept above the other windows, yet no question of the program opens behind
    // it: with the checker shown and the main window in use, the Delete confirmation, and the
    // other questions asked there, have it step aside while they wait for the answer. A
    // question that follows a modal window the checker stood aside for (Open's dialog, then
    // whether to save the job) finds it still aside: it is not brought back between the two,
    // over the question. Once the last question is answered, it is back.
    void questionsOpenInFrontOfTheChecker_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("question");
        QTest::newRow("delete") << "ItemDelete" << "Are you sure";
        QTest::newRow("new job") << "mnuFileNew" << "";
        QTest::newRow("open, after its dialog") << "mnuFileOpen" << "Would you like to save the current job?";
    }
    void questionsOpenInFrontOfTheChecker()
    {
        QFETCH(QString, command);
        QFETCH(QString, question);
        ombrelta::store::RebuildBindata(*m_ctx);
        // The main window starts its own fresh job.
        m_ctx->DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working'"));
        ombrelta::gui::MessageBoxUi boxes;
        m_ctx->setUi(&boxes);
        ombrelta::gui::MainWindow window(*m_ctx);
        boxes.setParentWindow(&window);
        ombrelta::testing::showActive(&window);
        window.MDIForm_Load(nullptr);
        // A saved job to open, and a customer row the job in progress gained since it started,
        // which Open offers to save.
        ombrelta::store::CopyJob(*m_ctx, ombrelta::store::workingJob(), QStringLiteral("J0"));
        m_ctx->DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, Name) VALUES ('J0', 'Earlier'), ('working', 'Acme')"));

        // The fresh system has no blower air flow: the checker lists it and shows on top.
        window.ActiveBar1_ToolClick(QStringLiteral("mnuOmbrCheck"));
        QWidget* checker = window.checker().window();
        QVERIFY(checker && checker->isVisible());
        QVERIFY(checker->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The user goes back to the main window and picks the room.
        ombrelta::testing::showActive(&window);
        m_ctx->jobTree().select(QStringLiteral("n5"));

        struct Seen {
            QString text;
            bool checkerShown = false;
        };
        std::vector<Seen> seen;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen.push_back({box->text(), checker->isVisible()});
            box->reject();
        });
        poll.start(20);
        if (command == QLatin1String("mnuFileOpen"))
            ombrelta::testing::ChooseInOpenDialog(QStringLiteral("J0"), [&] { window.ActiveBar1_ToolClick(command); });
        else
            window.ActiveBar1_ToolClick(command);
        poll.stop();
        m_ctx->setUi(m_ui);
        QVERIFY(!seen.empty());
        for (const Seen& box : seen)
            QVERIFY2(!box.checkerShown, qPrintable(box.text));
        QVERIFY(seen.front().text.startsWith(question));
        QTRY_VERIFY(checker->isVisible());
    }
};

QTEST_MAIN(TstOmbrCheck)
#include "tst_ombrcheck.moc"
