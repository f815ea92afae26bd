#include <QtTest>

#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "core/exchange/TwoRoomOffice.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "reports/ReportGenerator.h"
#include "shell/DrillDownPicker.h"
#include "shell/ItemEditor.h"
#include "shell/LeftPane.h"
#include "shell/MainWindow.h"
#include "shell/NumericBox.h"
#include "shell/OmbrCheck.h"
#include "shell/WindowConventions.h"
#include "store/AppContext.h"
#include "store/Databases.h"
#include "support/ModalWindow.h"
#include "support/OpenDialogChoice.h"
#include "support/OpenedDataFolder.h"
#include "support/ShownTexts.h"
#include "support/MainWindowInput.h"
#include "support/ToolFakes.h"
#include "support/WindowInput.h"
#include "tools/BackupDialog.h"
#include "tools/Restore.h"
#include "tools/RestoreDialog.h"
#include "tools/RotateDialog.h"

using ombrelta::store::MsgAnswer;
namespace gui = ombrelta::gui;

// The ways away from an editor, and what the editor in front shows after the tree changed under
// it, through the program's main window over the fresh job it builds at its start: n1 the
// system with its infiltration, ventilation and duct items n2, n3, n4, and its room n5.
class TstNavigation : public QObject {
    Q_OBJECT

    // One test's data folder and the main window over it, which goes first.
    struct Session {
        ombrelta::testing::OpenedDataFolder data;
        std::unique_ptr<gui::MainWindow> window;
        bool ended = false;
        ~Session() { window.reset(); }
    };
    std::unique_ptr<Session> m_session;
    QTemporaryDir m_files;

    ombrelta::store::AppContext& ctx() { return m_session->data.ctx; }
    ombrelta::testing::ScriptedUi& ui() { return m_session->data.ui; }
    ombrelta::store::ItemTree& items() { return ctx().jobTree(); }

    void start()
    {
        m_session->window = std::make_unique<gui::MainWindow>(ctx());
        m_window = m_session->window.get();
        m_window->setProgramEnd([this] { m_session->ended = true; });
        ombrelta::testing::showActive(m_window);
        m_window->MDIForm_Load();
    }
    gui::MainWindow* m_window = nullptr;
    // A click, or a right click, on the item in the job tree.
    void press(const QString& key) { ombrelta::testing::PressTreeItem(*m_window, key); }
    void rightPress(const QString& key) { ombrelta::testing::PressTreeItem(*m_window, key, Qt::RightButton); }
    void trigger(const char* tool) { ombrelta::testing::TriggerTool(*m_window, tool); }
    template <typename T>
    T* control(const QString& name)
    {
        QWidget* editor = m_window->activeEditor();
        return editor ? editor->findChild<T*>(name) : nullptr;
    }
    // Types into a box of the editor in front as a user does, then leaves it with Tab.
    void type(const QString& name, const QString& text)
    {
        QLineEdit* box = nullptr;
        if (auto* numeric = control<gui::NumericBox>(name))
            box = numeric->editor();
        else
            box = control<QLineEdit>(name);
        QVERIFY2(box, qPrintable(name));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    QString boxText(const QString& name)
    {
        if (auto* numeric = control<gui::NumericBox>(name))
            return numeric->text();
        auto* box = control<QLineEdit>(name);
        return box ? box->text() : QStringLiteral("(no box %1)").arg(name);
    }
    QString shownTexts() { return ui().shownTexts(); }
    // Adds an item under `under` through the add-item bar; its key.
    QString add(const QString& under, const char* tool)
    {
        return ombrelta::testing::AddTreeItem(*m_window, ctx(), under, tool);
    }
    // The job number typed into the customer editor, which another item's opening saves.
    void typeJobNumber(const QString& job)
    {
        press(QStringLiteral("custinfo"));
        type(gui::ArrayName(QStringLiteral("txtcust"), 10), job);
        press(QStringLiteral("n0"));
    }
    // The stored value of a column of an item of the job; the customer's from its row.
    QVariant stored(const QString& job, const QString& table, const QString& column, int node)
    {
        const QString where = table == QLatin1String("Custdata") ? QStringLiteral("job = ?") : QStringLiteral("job = ? AND Node = ?");
        QVariantList params{job};
        if (table != QLatin1String("Custdata"))
            params << node;
        return ctx().DbLoadData.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, table, where), params);
    }
    // The room given its size, a wall of it complete (a construction chosen by number, facing
    // east, 30 x 9) with a window 4 x 5, and a second wall that lacks its height, which the job
    // checker lists; the keys of the wall, its window and the second wall.
    struct Fixture {
        QString wall;
        QString window;
        QString unfinished;
    };
    Fixture buildRoom()
    {
        Fixture f;
        ctx().RequiredEntryFlag = false;
        m_window->NodeClick(QStringLiteral("custinfo"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Width = 20, Length = 30, Height = 9 "
                                             "WHERE job = 'working' AND Tag = 'room'"));
        f.wall = add(QStringLiteral("n5"), "ItemWall");
        chooseByNumber();
        control<QAbstractButton>(gui::ArrayName(QStringLiteral("vaBtn1"), 2))->click();
        type(gui::ArrayName(QStringLiteral("fpDS3"), 0), QStringLiteral("30"));
        type(gui::ArrayName(QStringLiteral("fpDS3"), 1), QStringLiteral("9"));
        f.window = add(f.wall, "ItemWindow");
        chooseByNumber(true);
        type(gui::ArrayName(QStringLiteral("fpDS3"), 0), QStringLiteral("4"));
        type(gui::ArrayName(QStringLiteral("fpDS3"), 1), QStringLiteral("5"));
        f.unfinished = add(QStringLiteral("n5"), "ItemWall");
        press(QStringLiteral("n1"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Type = '12', Construction = 'Frame|R-13', "
                                             "Direction = 4, Length = 10, Height = 0 WHERE job = 'working' AND Node = ?"),
                              {ombrelta::store::NodeNumberText(f.unfinished).toInt()});
        return f;
    }
    // Chooses the first complete construction by catalogue number in the picker of the editor
    // in front (the window's second picker too), as a user would.
    void chooseByNumber(bool both = false)
    {
        for (const char* name : {"dd", "dd2"}) {
            auto* dd = control<ombrelta::gui::DrillDownPicker>(QString::fromLatin1(name));
            if (!dd || (!both && qstrcmp(name, "dd2") == 0))
                continue;
            dd->setDdindex(1);
            for (int level = 0; level < dd->levelCount(); ++level) {
                QComboBox* box = dd->levelBox(level);
                if (box->count() == 0)
                    break;
                const int row = box->currentIndex() < 0 ? 0 : box->currentIndex();
                box->setCurrentIndex(row);
                emit box->activated(row);
            }
        }
    }
    // What the editor in front and the current item boxes show, as a person sees them.
    QStringList shownNow()
    {
        QStringList shown = ombrelta::testing::ShownTexts(m_window->activeEditor());
        for (int i = 0; i < 3; ++i)
            shown << QStringLiteral("load %1: ").arg(i) + m_window->pane()->load(i)->text();
        return shown;
    }
    // The three current item boxes: heating, sensible and latent cooling.
    QStringList currentLoads() const
    {
        QStringList loads;
        for (int i = 0; i < 3; ++i)
            loads << m_window->pane()->load(i)->text();
        return loads;
    }
    // The tree key of the item the editor in front shows: the customer's, or its txtID.
    QString frontItem() const
    {
        QWidget* editor = m_window->activeEditor();
        if (editor && editor->objectName() == QLatin1String("frmCustInfo"))
            return QStringLiteral("custinfo");
        auto* item = qobject_cast<gui::ItemEditor*>(editor);
        return item && item->hasTxtID() ? item->txtID() : QString();
    }
    // The gbXML file of a two-room office, which File > Import gbXML... is given.
    void chooseOffice()
    {
        ombrelta::testing::ChooseGbxmlFile(*m_window, m_files.filePath(QStringLiteral("office.xml")),
                                           ombrelta::testing::kTwoRoomOffice);
    }
    // A double click on the checker's line of the item, which the checker lists once the
    // blower air flow is left out; the item opens.
    void openFromTheChecker(const QString& key)
    {
        m_window->checker().SkipCFMCheck = true;
        QVERIFY(m_window->checker().Generate());
        m_window->checker().ShowOnTop();
        QTableWidget* grid = m_window->checker().window()->grid();
        int line = 0;
        while (line < grid->rowCount() && grid->item(line, 0)->text() != key)
            ++line;
        QVERIFY(line < grid->rowCount());
        QVERIFY(QTest::qWaitForWindowExposed(m_window->checker().window()));
        const QRect cell = grid->visualItemRect(grid->item(line, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_COMPARE(items().selectedKey(), key);
        m_window->checker().window()->close();
    }
    // The lines of the job checker's window, each its key, "=", then its text.
    QStringList checkerLines()
    {
        QStringList lines;
        gui::OmbrCheckWindow* window = m_window->checker().window();
        for (int row = 0; window && row < window->grid()->rowCount(); ++row)
            lines << window->grid()->item(row, 0)->text() + QLatin1Char('=') + window->grid()->item(row, 1)->text();
        return lines;
    }
    // The Ventilation item in front with 200 CFM of outdoor air, whose loads the current item
    // boxes show.
    void ventilationInFront()
    {
        press(QStringLiteral("n3"));
        QCOMPARE(ombrelta::testing::FrontEditor(*m_window), QStringLiteral("frmInfVentDuct"));
        type(gui::ArrayName(QStringLiteral("calcInput"), 13), QStringLiteral("200"));
    }

private slots:
    void init()
    {
        m_session = std::make_unique<Session>();
        QVERIFY(m_session->data.open());
        ombrelta::store::RebuildBindata(ctx());
    }
    void cleanup() { m_session.reset(); }

    // An entry made in an editor and left with Tab, then a command that brings another window
    // forward or replaces the job: the entry is kept (in the working job, or in the job saved
    // on the way) or the command asked first, and the item opened again shows it. Every kind of
    // editor: the customer's, the system's, the room's, a wall's, a window's, the infiltration
    // and the ventilation (whose record is written whole only by its save).
    void noEditIsLostOnTheWayToAnotherWindow_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        // Where the entry must be found after the command: in the working job, in the saved job
        // J1, and shown when the item is opened again.
        QTest::addColumn<QStringList>("checks");
        const std::pair<const char*, const char*> paths[] = {
            {"save without a job number", "working|shown"},
            {"save", "J1|shown"},
            {"open, saving the job", "J1|shown"},
            {"new, answered No", "working|shown"},
            {"import, answered Cancel", "working|shown"},
            {"reports, stopped by the checker", "shown"},
            {"system report", "working|shown"},
            {"backup", "working|shown"},
            {"restore", "working|shown"},
            {"double click in the job check", "working|shown"},
            {"drag and drop", "working|shown"},
            {"exit, saving the job", "J1"},
        };
        for (const auto& [path, checks] : paths) {
            for (const char* kind : {"customer", "system", "room", "wall", "window", "infiltration", "ventilation"})
                QTest::addRow("%s: %s", path, kind) << QString::fromLatin1(path) << QString::fromLatin1(kind)
                                                   << QString::fromLatin1(checks).split(QLatin1Char('|'));
        }
    }
    void noEditIsLostOnTheWayToAnotherWindow()
    {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        QFETCH(QStringList, checks);
        start();
        const Fixture f = buildRoom();
        const bool numbered = path != QLatin1String("save without a job number");
        if (numbered)
            typeJobNumber(QStringLiteral("J1"));
        if (path.startsWith(QLatin1String("open")) || path.startsWith(QLatin1String("exit")))
            trigger("mnuFileSave");

        // The item, the box, what is typed, and where the entry is stored.
        struct Entry {
            QString key;
            QString box;
            QString typed;
            QString table;
            QString column;
            int node;
        };
        const QHash<QString, Entry> entries{
            {QStringLiteral("customer"), {QStringLiteral("custinfo"), gui::ArrayName(QStringLiteral("txtcust"), 0), QStringLiteral("Acme Ltd"),
                                          QStringLiteral("Custdata"), QStringLiteral("Name"), 0}},
            {QStringLiteral("system"), {QStringLiteral("n1"), gui::ArrayName(QStringLiteral("cD1"), 1), QStringLiteral("1450"),
                                        QStringLiteral("Nodes"), QStringLiteral("systemcfm"), 1}},
            {QStringLiteral("room"), {QStringLiteral("n5"), gui::ArrayName(QStringLiteral("cD1"), 7), QStringLiteral("11"),
                                      QStringLiteral("Nodes"), QStringLiteral("Height"), 5}},
            {QStringLiteral("wall"), {f.wall, gui::ArrayName(QStringLiteral("fpDS3"), 0), QStringLiteral("32"), QStringLiteral("Nodes"),
                                      QStringLiteral("Length"), ombrelta::store::NodeNumberText(f.wall).toInt()}},
            {QStringLiteral("window"), {f.window, gui::ArrayName(QStringLiteral("fpDS3"), 0), QStringLiteral("6"), QStringLiteral("Nodes"),
                                        QStringLiteral("Width"), ombrelta::store::NodeNumberText(f.window).toInt()}},
            {QStringLiteral("infiltration"), {QStringLiteral("n2"), gui::ArrayName(QStringLiteral("calcInput"), 5), QStringLiteral("3"),
                                              QStringLiteral("IVDSettings"), QStringLiteral("Fireplaces"), 2}},
            {QStringLiteral("ventilation"), {QStringLiteral("n3"), gui::ArrayName(QStringLiteral("calcInput"), 15), QStringLiteral("150"),
                                             QStringLiteral("IVDSettings"), QStringLiteral("HRVCFM"), 2}},
        };
        Entry entry = entries.value(kind);
        const auto holds = [&](const QString& job) {
            const QVariant value = stored(job, entry.table, entry.column, entry.node);
            return entry.table == QLatin1String("Custdata") ? value.toString() == entry.typed
                                                             : value.isValid() && value.toDouble() == entry.typed.toDouble();
        };

        press(entry.key);
        QCOMPARE(items().selectedKey(), entry.key);
        if (kind == QLatin1String("ventilation")) {
            auto* erv = control<QCheckBox>(QStringLiteral("chkHRV"));
            QVERIFY(erv);
            if (!erv->isChecked())
                ombrelta::testing::clickButton(erv);
            QVERIFY(erv->isChecked());
        }
        type(entry.box, entry.typed);
        QCOMPARE(boxText(entry.box), entry.typed);
        ui().shown.clear();

        if (path == QLatin1String("save without a job number")) {
            trigger("mnuFileSave");
            QCOMPARE(shownTexts(), QStringLiteral("You must enter a job number before saving!"));
            QCOMPARE(ombrelta::testing::FrontEditor(*m_window), QStringLiteral("frmCustInfo"));
        } else if (path == QLatin1String("save")) {
            trigger("mnuFileSave");
            QCOMPARE(ui().lastText(), QStringLiteral("Saved job J1 successfully!"));
        } else if (path.startsWith(QLatin1String("open"))) {
            ombrelta::testing::ChooseInOpenDialog(QStringLiteral("J1"), [this] { trigger("mnuFileOpen"); });
            QVERIFY2(shownTexts().startsWith(QStringLiteral("Would you like to save the current job?")), qPrintable(shownTexts()));
            QCOMPARE(ctx().Customer.jobNumber, QStringLiteral("J1"));
        } else if (path.startsWith(QLatin1String("new"))) {
            ui().answer(MsgAnswer::No);
            trigger("mnuFileNew");
            QCOMPARE(shownTexts(), QStringLiteral("Are you sure you want to clear this job and start a new job?"));
        } else if (path.startsWith(QLatin1String("import"))) {
            chooseOffice();
            ui().answer(MsgAnswer::Cancel);
            trigger("mnuFileImportGbxml");
            QCOMPARE(shownTexts(), QStringLiteral("Would you like to save the current job?"));
        } else if (path.startsWith(QLatin1String("reports"))) {
            trigger("mnuReports");
            QVERIFY(m_window->checker().window() && m_window->checker().window()->isVisible());
            m_window->checker().window()->close();
        } else if (path == QLatin1String("system report")) {
            trigger("mnuReportsSystem");
            for (QWidget* sheet : QApplication::topLevelWidgets()) {
                if (sheet->objectName() == QLatin1String("arSystemReport") || sheet->objectName() == QLatin1String("frmOmbrCheck"))
                    sheet->close();
            }
        } else if (path == QLatin1String("backup") || path == QLatin1String("restore")) {
            QString seen;
            const ombrelta::testing::WhenModalShows<QDialog> close([&seen](QDialog& dialog) {
                seen = dialog.objectName();
                dialog.close();
            });
            trigger(path == QLatin1String("backup") ? "mnuFileBackup" : "mnuFileRestore");
            QCOMPARE(seen, path == QLatin1String("backup") ? QStringLiteral("frmBackup") : QStringLiteral("frmRestore"));
        } else if (path.startsWith(QLatin1String("double click"))) {
            // The checker lists the unfinished wall; a double click on its line opens it.
            openFromTheChecker(f.unfinished);
        } else if (path == QLatin1String("drag and drop")) {
            ombrelta::testing::DragTreeItem(*m_window, f.window, f.unfinished, Qt::NoModifier);
            QVERIFY(!items().contains(f.window));
            QCOMPARE(items().childKeys(f.unfinished).size(), 1);
            // The window moved has a new number.
            if (kind == QLatin1String("window")) {
                entry.key = items().childKeys(f.unfinished).first();
                entry.node = ombrelta::store::NodeNumberText(entry.key).toInt();
            }
        } else if (path.startsWith(QLatin1String("exit"))) {
            QVERIFY(m_window->close());
            QVERIFY(m_session->ended);
            ctx().DbLoadData.open(m_session->data.folder.file(QStringLiteral("loaddata.mdb")), false);
        }

        for (const QString& check : checks) {
            // The customer editor that a refused save brings forward is the one edited: it
            // holds the entry in front, and writes it as any other item opens.
            if (check == QLatin1String("working") && kind == QLatin1String("customer")
                && path == QLatin1String("save without a job number")) {
                QCOMPARE(ombrelta::testing::FrontEditor(*m_window), QStringLiteral("frmCustInfo"));
                QCOMPARE(boxText(entry.box), entry.typed);
                continue;
            }
            if (check == QLatin1String("shown")) {
                ctx().RequiredEntryFlag = false;
                press(entry.key);
                QCOMPARE(ombrelta::testing::FrontEditor(*m_window), kind == QLatin1String("customer")       ? QStringLiteral("frmCustInfo")
                                  : kind == QLatin1String("system")       ? QStringLiteral("frmSystem")
                                  : kind == QLatin1String("room")         ? QStringLiteral("frmRoom")
                                  : kind == QLatin1String("wall")         ? QStringLiteral("frmWall")
                                  : kind == QLatin1String("window")       ? QStringLiteral("frmWindow")
                                                                          : QStringLiteral("frmInfVentDuct"));
                QCOMPARE(boxText(entry.box), entry.typed);
            } else {
                QVERIFY2(holds(check), qPrintable(check + QStringLiteral(" holds ")
                                                  + stored(check, entry.table, entry.column, entry.node).toString()));
            }
        }
    }

    // A grid cell still being typed into (opened by a right click, no Enter, no Tab) when a
    // command saves the editor in front by a key or a menu: the cell's text is saved with the
    // rest, in each kind of grid of the editors: the room's gains (a table) and the
    // ventilation rates (a tree, as the leakage grid is).
    void aCellBeingTypedIsSavedByEveryPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("grid");
        for (const char* path : {"File > Save", "Ctrl+S", "Reports...", "System Report"}) {
            for (const char* grid : {"gains", "ventilation"})
                QTest::addRow("%s: %s", path, grid) << QString::fromLatin1(path) << QString::fromLatin1(grid);
        }
    }
    void aCellBeingTypedIsSavedByEveryPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, grid);
        start();
        ctx().RequiredEntryFlag = false;
        m_window->NodeClick(QStringLiteral("custinfo"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Width = 20, Length = 30, Height = 9 "
                                             "WHERE job = 'working' AND Tag = 'room'"));
        typeJobNumber(QStringLiteral("J1"));

        // The item, its grid, and where the grid is stored.
        const bool gains = grid == QLatin1String("gains");
        const QString key = gains ? QStringLiteral("n5") : QStringLiteral("n3");
        const QString table = gains ? QStringLiteral("Nodes") : QStringLiteral("IVDSettings");
        const QString column = gains ? QStringLiteral("roomloads0") : QStringLiteral("Ventcfm");
        const int node = gains ? 5 : 2;
        const QString typed = QStringLiteral("73");
        const auto holds = [&](const QString& job) {
            static const QRegularExpression cells(QStringLiteral("[\\t\\r\\n]"));
            return stored(job, table, column, node).toString().split(cells).contains(typed);
        };
        press(key);
        const QString editor = gains ? QStringLiteral("frmRoom") : QStringLiteral("frmInfVentDuct");
        QCOMPARE(ombrelta::testing::FrontEditor(*m_window), editor);
        QVERIFY(!holds(QStringLiteral("working")));

        // The first cell that takes a quantity, opened for typing as a right click opens it.
        QAbstractItemView* view = nullptr;
        QModelIndex cell;
        if (gains) {
            // A custom row of its own, whose Quantity is typed.
            auto* addRow = control<QPushButton>(gui::ArrayName(QStringLiteral("vbtadd"), 0));
            QVERIFY(addRow);
            addRow->click();
            auto* custom = control<QTableWidget>(gui::ArrayName(QStringLiteral("vsIL"), 0));
            QVERIFY(custom && custom->rowCount() > 0);
            const int row = custom->rowCount() - 1;
            custom->setCurrentCell(row, 1);
            custom->editItem(custom->item(row, 1));
            view = custom;
        } else {
            auto* tree = control<QTreeWidget>(QStringLiteral("vsfvent"));
            QVERIFY(tree);
            // A quantity column is the grid's column 4, 7 or 10, whatever tree column shows it.
            const auto quantity = [](const QTreeWidgetItem* item, int c) {
                const int gridColumn = item->data(c, Qt::UserRole + 2).toInt();
                return (item->flags() & Qt::ItemIsEditable) && (gridColumn == 4 || gridColumn == 7 || gridColumn == 10);
            };
            for (QTreeWidgetItemIterator it(tree); *it && !view; ++it) {
                for (int c = 0; c < tree->columnCount() && !view; ++c) {
                    if (!quantity(*it, c))
                        continue;
                    tree->setCurrentItem(*it, c);
                    tree->editItem(*it, c);
                    view = tree;
                }
            }
        }
        QVERIFY(view);
        auto* typing = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
        QVERIFY(typing);
        typing->selectAll();
        QTest::keyClicks(typing, typed);
        QCOMPARE(typing->text(), typed);
        ui().shown.clear();

        QString job = QStringLiteral("working");
        if (path == QLatin1String("File > Save") || path == QLatin1String("Ctrl+S")) {
            if (path == QLatin1String("File > Save"))
                trigger("mnuFileSave");
            else
                QTest::keyClick(typing, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(ui().lastText(), QStringLiteral("Saved job J1 successfully!"));
            job = QStringLiteral("J1");
        } else if (path == QLatin1String("Reports...")) {
            QVERIFY(ombrelta::testing::RunReports(*m_window));
        } else {
            items().select(QStringLiteral("n5"));
            trigger("mnuReportsSystem");
            for (QWidget* sheet : QApplication::topLevelWidgets()) {
                if (sheet->objectName() == QLatin1String("arSystemReport") || sheet->objectName() == QLatin1String("frmOmbrCheck"))
                    sheet->close();
            }
        }
        QVERIFY2(holds(job), qPrintable(stored(job, table, column, node).toString()));
        QCOMPARE(ombrelta::testing::FrontEditor(*m_window), editor);
    }

    // An entry left in the editor in front (Tab, not saved yet), then a tree command on an item
    // highlighted by the tree's keys but not opened: the entry is kept in the working job, with
    // the item it was typed for wherever the command put it, and a copy of the item in front
    // is a copy of what it shows.
    void anEntryInFrontIsKeptByEveryTreeCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("front");
        const std::pair<const char*, const char*> rows[] = {
            {"cut and paste", "infiltration"},
            {"cut and paste", "window"},
            {"copy and paste", "window"},
            {"add zone, rooms moved", "infiltration"},
            {"add zone, rooms moved", "room"},
            {"remove another system", "infiltration"},
            {"remove another system", "window"},
        };
        for (const auto& [command, front] : rows)
            QTest::addRow("%s: %s", command, front) << QString::fromLatin1(command) << QString::fromLatin1(front);
    }
    void anEntryInFrontIsKeptByEveryTreeCommand()
    {
        QFETCH(QString, command);
        QFETCH(QString, front);
        start();
        const Fixture f = buildRoom();
        QString other;
        if (command.startsWith(QLatin1String("remove"))) {
            ui().answer(MsgAnswer::Yes);
            other = add(QStringLiteral("n0"), "ItemSystem");
            QCOMPARE(items().item(other).tag, QStringLiteral("system"));
        }
        // The item, the box, what is typed, and where it is stored.
        struct Entry {
            QString key;
            QString box;
            QString typed;
            QString table;
            QString column;
        };
        const QHash<QString, Entry> entries{
            {QStringLiteral("infiltration"), {QStringLiteral("n2"), gui::ArrayName(QStringLiteral("calcInput"), 5), QStringLiteral("3"),
                                              QStringLiteral("IVDSettings"), QStringLiteral("Fireplaces")}},
            {QStringLiteral("window"), {f.window, gui::ArrayName(QStringLiteral("fpDS3"), 0), QStringLiteral("6"), QStringLiteral("Nodes"),
                                        QStringLiteral("Width")}},
            {QStringLiteral("room"), {QStringLiteral("n5"), gui::ArrayName(QStringLiteral("cD1"), 7), QStringLiteral("11"),
                                      QStringLiteral("Nodes"), QStringLiteral("Height")}},
        };
        const Entry entry = entries.value(front);
        press(entry.key);
        QCOMPARE(frontItem(), entry.key);
        type(entry.box, entry.typed);
        QCOMPARE(boxText(entry.box), entry.typed);
        ui().shown.clear();

        // The item that holds the entry after the command.
        QString holder = entry.key == QLatin1String("n2") ? QStringLiteral("n2") : QString();
        if (command == QLatin1String("cut and paste") || command == QLatin1String("copy and paste")) {
            items().select(f.window);
            trigger(command.startsWith(QLatin1String("cut")) ? "mnuTreeCut" : "mnuTreeCopy");
            items().select(f.unfinished);
            trigger("mnuTreePaste");
            QCOMPARE(items().childKeys(f.unfinished).size(), 1);
            QCOMPARE(items().contains(f.window), command.startsWith(QLatin1String("copy")));
            if (front == QLatin1String("window"))
                holder = items().childKeys(f.unfinished).first();
        } else if (command.startsWith(QLatin1String("add zone"))) {
            ui().answer(MsgAnswer::Yes);
            const QString zone = add(QStringLiteral("n1"), "ItemZone");
            QCOMPARE(items().item(zone).tag, QStringLiteral("zone"));
            QVERIFY2(shownTexts().startsWith(QStringLiteral("This system already has rooms.")), qPrintable(shownTexts()));
            if (front == QLatin1String("room")) {
                QCOMPARE(items().childKeys(zone).size(), 1);
                holder = items().childKeys(zone).first();
            }
        } else {
            items().select(other);
            trigger("mnuTreeDelete");
            QVERIFY2(shownTexts().startsWith(QStringLiteral("Are you sure you want to remove")), qPrintable(shownTexts()));
            QVERIFY(!items().contains(other));
            holder = entry.key;
        }
        QVERIFY(!holder.isEmpty());
        const int node = ombrelta::store::NodeNumberText(holder).toInt();
        const QVariant held = stored(QStringLiteral("working"), entry.table, entry.column, node);
        QVERIFY2(held.isValid() && held.toDouble() == entry.typed.toDouble(), qPrintable(holder + QStringLiteral(" holds ") + held.toString()));
        // Both stay where they were when it is a copy.
        if (command.startsWith(QLatin1String("copy"))) {
            const QVariant original = stored(QStringLiteral("working"), entry.table, entry.column,
                                             ombrelta::store::NodeNumberText(f.window).toInt());
            QCOMPARE(original.toDouble(), entry.typed.toDouble());
        }
    }

    // The ventilation as the user leaves it (the code requirement, the ERV/HRV settings and a
    // quantity in the ventilation grid), then File > Save before a job number was given: the
    // refusal brings the customer editor forward, the number is typed there and the job saved.
    // The saved job, opened again after a new job, holds the whole ventilation record.
    void aJobSavedAfterARefusedSaveHoldsTheVentilationRecord()
    {
        start();
        ctx().RequiredEntryFlag = false;
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Width = 20, Length = 30, Height = 9 "
                                             "WHERE job = 'working' AND Tag = 'room'"));
        press(QStringLiteral("n3"));
        QCOMPARE(ombrelta::testing::FrontEditor(*m_window), QStringLiteral("frmInfVentDuct"));
        const auto tick = [this](const char* name) {
            auto* box = control<QCheckBox>(QString::fromLatin1(name));
            QVERIFY(box);
            if (!box->isChecked())
                ombrelta::testing::clickButton(box);
            QVERIFY(box->isChecked());
        };
        tick("Check3");
        type(gui::ArrayName(QStringLiteral("calcInput"), 11), QStringLiteral("80"));
        tick("chkHRV");
        type(gui::ArrayName(QStringLiteral("calcInput"), 15), QStringLiteral("150"));
        auto* grid = control<QTreeWidget>(QStringLiteral("vsfvent"));
        QVERIFY(grid && grid->topLevelItemCount() > 0 && grid->topLevelItem(0)->childCount() > 0);
        grid->topLevelItem(0)->child(0)->setText(2, QStringLiteral("3"));
        QTRY_VERIFY(boxText(gui::ArrayName(QStringLiteral("fpdsinput"), 5)).toDouble() > 0);
        const QString ventilationTotal = boxText(gui::ArrayName(QStringLiteral("fpdsinput"), 5));
        ui().shown.clear();

        trigger("mnuFileSave");
        QCOMPARE(shownTexts(), QStringLiteral("You must enter a job number before saving!"));
        QCOMPARE(ombrelta::testing::FrontEditor(*m_window), QStringLiteral("frmCustInfo"));
        type(gui::ArrayName(QStringLiteral("txtcust"), 10), QStringLiteral("J1"));
        trigger("mnuFileSave");
        QCOMPARE(ui().lastText(), QStringLiteral("Saved job J1 successfully!"));
        ui().answer(MsgAnswer::Yes);
        trigger("mnuFileNew");
        QVERIFY(ctx().Customer.jobNumber.isEmpty());
        ombrelta::testing::ChooseInOpenDialog(QStringLiteral("J1"), [this] { trigger("mnuFileOpen"); });
        QCOMPARE(ctx().Customer.jobNumber, QStringLiteral("J1"));

        press(QStringLiteral("n3"));
        QCOMPARE(ombrelta::testing::FrontEditor(*m_window), QStringLiteral("frmInfVentDuct"));
        QVERIFY(control<QCheckBox>(QStringLiteral("Check3"))->isChecked());
        QCOMPARE(boxText(gui::ArrayName(QStringLiteral("calcInput"), 11)), QStringLiteral("80"));
        QVERIFY(control<QCheckBox>(QStringLiteral("chkHRV"))->isChecked());
        QCOMPARE(boxText(gui::ArrayName(QStringLiteral("calcInput"), 15)), QStringLiteral("150"));
        QCOMPARE(control<QTreeWidget>(QStringLiteral("vsfvent"))->topLevelItem(0)->child(0)->text(2), QStringLiteral("3"));
        QCOMPARE(boxText(gui::ArrayName(QStringLiteral("fpdsinput"), 5)), ventilationTotal);
    }

    // A room given only its width, or a new wall without its direction, cannot be left. A
    // command that would bring another editor forward over it finds it so: the refusal is the
    // editor's own, the editor stays in front and the command changes nothing, so the designer
    // completes the item, gives the job its number and saves, every entry made kept. Before,
    // a refused save brought the customer editor over the item, and every way back to the item
    // was then refused for the entry it lacked.
    void anEditorThatCannotBeLeftIsNeverLockedOut_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        for (const char* path : {"Ctrl+S", "File > Save", "save with the reserved number", "close, saving the job",
                                 "open, saving the job", "import, saving the job", "reports", "rotate", "paste",
                                 "delete another item"}) {
            for (const char* kind : {"room", "wall"})
                QTest::addRow("%s: %s", path, kind) << QString::fromLatin1(path) << QString::fromLatin1(kind);
        }
    }
    void anEditorThatCannotBeLeftIsNeverLockedOut()
    {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        start();
        // A job saved before, J0, for Open to choose; the job in progress has a customer row,
        // which Save is offered for.
        ombrelta::store::CopyJob(ctx(), ombrelta::store::workingJob(), QStringLiteral("J0"));
        ctx().DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, Name) VALUES ('J0', 'Earlier')"));
        press(QStringLiteral("custinfo"));
        type(gui::ArrayName(QStringLiteral("txtcust"), 0), QStringLiteral("Acme Ltd"));
        // The reserved number typed is refused as the box is left: the box keeps the number it
        // held, none.
        const QString number;
        if (path == QLatin1String("save with the reserved number")) {
            typeJobNumber(QStringLiteral("working"));
            QVERIFY(ui().lastText().startsWith(QStringLiteral("Job Number cannot be 'working'")));
            QCOMPARE(ctx().Customer.jobNumber, number);
        }
        chooseOffice();
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Width = 20, Length = 30, Height = 9 "
                                             "WHERE job = 'working' AND Node = 5"));

        const bool room = kind == QLatin1String("room");
        // Cut before the item is added, to be pasted into it: a wall of the first room for a
        // room, a window of such a wall for a wall.
        QString cut;
        QString cutFrom;
        if (path == QLatin1String("paste")) {
            const QString wall = add(QStringLiteral("n5"), "ItemWall");
            cut = room ? wall : add(wall, "ItemWindow");
            cutFrom = items().parentKey(cut);
            items().select(cut);
            trigger("mnuTreeCut");
        }
        // An item the removal may not take: a wall of the first room, holding neither item.
        const QString other = path == QLatin1String("delete another item") ? add(QStringLiteral("n5"), "ItemWall") : QString();

        // The item added through the add-item bar, its lock left set, and an entry made in it.
        items().select(QStringLiteral("n5"));
        trigger(room ? "ItemRoom" : "ItemWall");
        const QString item = items().selectedKey();
        QVERIFY(item != QLatin1String("n5"));
        QCOMPARE(frontItem(), item);
        const QString lock = room ? QStringLiteral("You must set the room dimensions.") : QStringLiteral("You must set the wall direction.");
        // The entry made: the room's width; the wall's length.
        const QString box = gui::ArrayName(room ? QStringLiteral("cD1") : QStringLiteral("fpDS3"), room ? 6 : 0);
        const QString column = room ? QStringLiteral("Width") : QStringLiteral("Length");
        type(box, QStringLiteral("24"));
        QVERIFY(ctx().RequiredEntryFlag);
        QCOMPARE(ctx().RequiredEntryMessage, lock);
        const auto jobs = [this] {
            return ctx().DbLoadData.scalar(QStringLiteral("SELECT group_concat(DISTINCT job) FROM Nodes WHERE job <> 'working'")).toString();
        };
        ui().shown.clear();

        if (path == QLatin1String("Ctrl+S") || path == QLatin1String("save with the reserved number")) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus && m_window->isAncestorOf(focus));
            QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(shownTexts(), lock);
        } else if (path == QLatin1String("File > Save")) {
            trigger("mnuFileSave");
            QCOMPARE(shownTexts(), lock);
        } else if (path.startsWith(QLatin1String("close"))) {
            ui().answer(MsgAnswer::Yes);
            QVERIFY(!m_window->close());
            QVERIFY(!m_session->ended);
            QCOMPARE(shownTexts(), QStringLiteral("Would you like to save the current job?|") + lock);
        } else if (path.startsWith(QLatin1String("open"))) {
            ui().answer(MsgAnswer::Yes);
            ombrelta::testing::ChooseInOpenDialog(QStringLiteral("J0"), [this] { trigger("mnuFileOpen"); });
            QCOMPARE(shownTexts(), QStringLiteral("Would you like to save the current job?|") + lock);
        } else if (path.startsWith(QLatin1String("import"))) {
            ui().answer(MsgAnswer::Yes);
            trigger("mnuFileImportGbxml");
            ombrelta::testing::CloseImportSummaries();
            QCOMPARE(shownTexts(), QStringLiteral("Would you like to save the current job?|") + lock);
        } else if (path == QLatin1String("rotate")) {
            // Rotate House brings the customer editor forward to turn the job's walls.
            trigger("mnuUtilitiesRotate");
            auto* rotate = m_window->findChild<gui::RotateDialog*>();
            QVERIFY(rotate);
            ui().answer(MsgAnswer::Yes);
            QTest::mouseClick(rotate->findChild<QPushButton*>(QStringLiteral("vaBtn1")), Qt::LeftButton);
            QCOMPARE(shownTexts(), lock);
            rotate->close();
        } else if (path == QLatin1String("paste")) {
            // A paste into the item adds to it, as the add-item bar does; the cut item stays.
            trigger("mnuTreePaste");
            QCOMPARE(shownTexts(), lock);
            QVERIFY(items().contains(cut));
            QCOMPARE(items().parentKey(cut), cutFrom);
            QVERIFY(items().childKeys(item).isEmpty());
        } else if (path == QLatin1String("delete another item")) {
            // The tree's own keys (a letter, Left) choose another item without opening it; its
            // removal would open its room over the item in front.
            items().select(other);
            ui().answer(MsgAnswer::Yes);
            trigger("mnuTreeDelete");
            QCOMPARE(shownTexts(), lock);
            QVERIFY(items().contains(other));
        } else if (path == QLatin1String("reports")) {
            // The checker lists what the job lacks beside the editor, which stays in front.
            ombrelta::testing::RunReports(*m_window);
            if (m_window->checker().window())
                m_window->checker().window()->close();
        }
        // A dialog closed on the way hands the keyboard back to the main window through the
        // window manager, which the offscreen platform lacks.
        ombrelta::testing::showActive(m_window);
        // The refused command changed nothing: the job in progress, its number and the entry.
        QCOMPARE(frontItem(), item);
        QCOMPARE(ctx().Customer.jobNumber, number);
        QCOMPARE(jobs(), QStringLiteral("J0"));
        QCOMPARE(boxText(box), QStringLiteral("24"));
        QVERIFY(ctx().RequiredEntryFlag);

        // The designer goes to the item, completes it, gives the job its number and saves.
        press(item);
        QCOMPARE(frontItem(), item);
        QCOMPARE(boxText(box), QStringLiteral("24"));
        if (room) {
            type(gui::ArrayName(QStringLiteral("cD1"), 5), QStringLiteral("30"));
            type(gui::ArrayName(QStringLiteral("cD1"), 7), QStringLiteral("9"));
        } else {
            ombrelta::testing::clickButton(control<QAbstractButton>(gui::ArrayName(QStringLiteral("vaBtn1"), 2)));
        }
        QVERIFY(!ctx().RequiredEntryFlag);
        typeJobNumber(QStringLiteral("J1"));
        ui().shown.clear();
        QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(shownTexts(), QStringLiteral("Saved job J1 successfully!"));
        const int node = ombrelta::store::NodeNumberText(item).toInt();
        QCOMPARE(stored(QStringLiteral("J1"), QStringLiteral("Nodes"), column, node).toDouble(), 24.0);
        if (room) {
            QCOMPARE(stored(QStringLiteral("J1"), QStringLiteral("Nodes"), QStringLiteral("Length"), node).toDouble(), 30.0);
            QCOMPARE(stored(QStringLiteral("J1"), QStringLiteral("Nodes"), QStringLiteral("Height"), node).toDouble(), 9.0);
        } else {
            QCOMPARE(stored(QStringLiteral("J1"), QStringLiteral("Nodes"), QStringLiteral("Direction"), node).toInt(), 2);
        }
        QCOMPARE(stored(QStringLiteral("J1"), QStringLiteral("Custdata"), QStringLiteral("Name"), 0).toString(), QStringLiteral("Acme Ltd"));
    }

    // The item that cannot be left yet may still go, by itself or with the item that holds it:
    // the removal is asked as ever, and once answered the item and its lock are gone and the
    // holder that is left opens.
    void anEditorThatCannotBeLeftMayBeRemoved_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("holder");
        QTest::newRow("the room") << QStringLiteral("room") << false;
        QTest::newRow("the wall") << QStringLiteral("wall") << false;
        QTest::newRow("the wall's room") << QStringLiteral("wall") << true;
    }
    void anEditorThatCannotBeLeftMayBeRemoved()
    {
        QFETCH(QString, kind);
        QFETCH(bool, holder);
        start();
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Width = 20, Length = 30, Height = 9 "
                                             "WHERE job = 'working' AND Node = 5"));
        const bool room = kind == QLatin1String("room");
        items().select(QStringLiteral("n5"));
        trigger(room ? "ItemRoom" : "ItemWall");
        const QString item = items().selectedKey();
        QVERIFY(item != QLatin1String("n5"));
        QVERIFY(ctx().RequiredEntryFlag);
        const QString removed = holder ? QStringLiteral("n5") : item;
        const QString left = items().parentKey(removed);
        items().select(removed);
        ui().shown.clear();
        ui().answer(MsgAnswer::Yes);
        trigger("mnuTreeDelete");
        QVERIFY(ui().shownTexts().startsWith(QStringLiteral("Are you sure you want to remove ")));
        QVERIFY(!items().contains(item));
        QVERIFY(!items().contains(removed));
        QVERIFY(!ctx().RequiredEntryFlag);
        QCOMPARE(frontItem(), left);
    }

    // After a move or a copy of an item onto another wall, ceiling or room, by a drag (with or
    // without Ctrl), by the tablet drop's menu or by Cut and Paste, the editor in front shows
    // the item it names whole, as a click on it shows it: its construction's description under
    // the picker, its boxes, and its loads in the current item boxes.
    void theEditorAfterAMoveShowsTheTargetWhole_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("item");
        for (const char* how : {"drag", "drag with Ctrl", "tablet Move Item", "Cut and Paste"}) {
            for (const char* item : {"window onto the other wall", "wall onto the other room"})
                QTest::addRow("%s: %s", how, item) << QString::fromLatin1(how) << QString::fromLatin1(item);
        }
    }
    void theEditorAfterAMoveShowsTheTargetWhole()
    {
        QFETCH(QString, how);
        QFETCH(QString, item);
        start();
        const Fixture f = buildRoom();
        // The other wall: another construction than the first, so that its description differs,
        // and its height given; the other room, sized.
        ctx().RequiredEntryFlag = false;
        press(f.unfinished);
        auto* dd = control<ombrelta::gui::DrillDownPicker>(QStringLiteral("dd"));
        QVERIFY(dd);
        dd->setDdindex(1);
        QComboBox* first = dd->levelBox(0);
        QVERIFY(first->count() > 1);
        first->setCurrentIndex(first->count() - 1);
        emit first->activated(first->count() - 1);
        for (int level = 1; level < dd->levelCount(); ++level) {
            QComboBox* box = dd->levelBox(level);
            if (box->count() == 0)
                break;
            box->setCurrentIndex(0);
            emit box->activated(0);
        }
        type(gui::ArrayName(QStringLiteral("fpDS3"), 1), QStringLiteral("9"));
        const QString otherWallType = control<QLabel>(QStringLiteral("lblType"))->text();
        press(f.wall);
        QVERIFY(control<QLabel>(QStringLiteral("lblType"))->text() != otherWallType);
        const QString otherRoom = add(QStringLiteral("n1"), "ItemRoom");
        press(QStringLiteral("n1"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Width = 12, Length = 15, Height = 9 WHERE job = "
                                             "'working' AND Node = ?"),
                              {ombrelta::store::NodeNumberText(otherRoom).toInt()});

        const bool window = item.startsWith(QLatin1String("window"));
        const QString moved = window ? f.window : f.unfinished;
        const QString target = window ? f.unfinished : otherRoom;
        // The item moved was opened last, as the press that starts a drag or the click before
        // Cut opens it.
        press(moved);
        ui().shown.clear();
        if (how == QLatin1String("drag")) {
            ombrelta::testing::DragTreeItem(*m_window, moved, target, Qt::NoModifier);
        } else if (how == QLatin1String("drag with Ctrl")) {
            ombrelta::testing::DragTreeItem(*m_window, moved, target, Qt::ControlModifier);
        } else if (how == QLatin1String("tablet Move Item")) {
            ctx().SettingTabletDrag = true;
            ombrelta::testing::DragTreeItem(*m_window, moved, target, Qt::NoModifier);
            auto* menu = m_window->findChild<QMenu*>(QStringLiteral("popDrag"));
            QTRY_VERIFY(menu->isVisible());
            trigger("popDragMove");
            menu->hide();
        } else {
            auto* menu = m_window->findChild<QMenu*>(QStringLiteral("popTreeRight"));
            rightPress(moved);
            menu->hide();
            trigger("mnuTreeCut");
            rightPress(target);
            menu->hide();
            trigger("mnuTreePaste");
        }
        QVERIFY2(ui().shown.empty(), qPrintable(shownTexts()));
        QCOMPARE(items().selectedKey(), target);
        // A move gives the item a new number under the target; a copy leaves the item where it was.
        QCOMPARE(items().contains(moved), how == QLatin1String("drag with Ctrl"));
        QCOMPARE(items().childKeys(target).size(), 1);
        QVERIFY(!ctx().LoadingFlag);
        const QStringList afterTheMove = shownNow();
        if (window)
            QCOMPARE(control<QLabel>(QStringLiteral("lblType"))->text(), otherWallType);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(!m_window->pane()->load(i)->text().isEmpty(), qPrintable(QStringLiteral("current item box %1 empty").arg(i)));

        press(target);
        QCOMPARE(afterTheMove, shownNow());
    }

    // Reports... with the job checker's window open: where nothing blocks the reports they
    // open, the window staying and saying there is nothing to fix; where something blocks
    // them, the window lists it and no report opens.
    void reportsOpenPastAnOpenCheckerWithNothingToFix_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("only the blower air flow, which the reports do not need")
            << "blower" << true << QStringList{QStringLiteral("No errors detected at this time!")};
        QTest::newRow("right after the check said no errors")
            << "no errors" << true << QStringList{QStringLiteral("No errors detected at this time!")};
        QTest::newRow("a wall that lacks its height")
            << "wall" << false << QStringList{QStringLiteral("no height specified")};
    }
    void reportsOpenPastAnOpenCheckerWithNothingToFix()
    {
        QFETCH(QString, state);
        QFETCH(bool, opens);
        QFETCH(QStringList, listed);
        start();
        const Fixture f = buildRoom();
        // The customer editor in front saves nothing over the rows set here.
        press(QStringLiteral("custinfo"));
        if (state != QLatin1String("wall"))
            ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Height = 9 WHERE job = 'working' AND Node = ?"),
                                  {ombrelta::store::NodeNumberText(f.unfinished).toInt()});
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET systemcfm = ? WHERE job = 'working' AND Node = 1"),
                              {state == QLatin1String("blower") ? QVariant() : QVariant(1200)});
        if (state == QLatin1String("no errors")) {
            // The window was opened by an earlier check, and the item it listed was mended since.
            ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Height = 0 WHERE job = 'working' AND Node = ?"),
                                  {ombrelta::store::NodeNumberText(f.unfinished).toInt()});
            trigger("mnuOmbrCheck");
            ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Height = 9 WHERE job = 'working' AND Node = ?"),
                                  {ombrelta::store::NodeNumberText(f.unfinished).toInt()});
        }
        trigger("mnuOmbrCheck");
        ombrelta::gui::OmbrCheck& check = m_window->checker();
        QVERIFY(check.window() && check.window()->isVisible());
        ui().shown.clear();

        QCOMPARE(ombrelta::testing::RunReports(*m_window), opens);
        QVERIFY(check.window());
        QTRY_VERIFY(check.window()->isVisible());
        QTableWidget* grid = check.window()->grid();
        QStringList lines;
        for (int row = 0; row < grid->rowCount(); ++row)
            lines << grid->item(row, 1)->text();
        QCOMPARE(lines.size(), listed.size());
        for (int row = 0; row < lines.size(); ++row)
            QVERIFY2(lines[row].endsWith(listed[row]), qPrintable(lines[row]));
        QCOMPARE(check.ProblemsFoundFlag, !opens);
        QCOMPARE(shownTexts(), QString());
    }

    // Every way the program brings an editor forward by itself, not from a click on its item:
    // the current item boxes show then what a click on the item in front shows, never the
    // loads of the item that was in front before (the ventilation's, the removed system's, the
    // removed window's).
    void theCurrentItemBoxesFollowTheEditorTheProgramBringsForward_data()
    {
        QTest::addColumn<QString>("path");
        // The item in front before: the ventilation, the system or the window of the room.
        QTest::addColumn<QString>("before");
        for (const char* path : {"save without a job number", "save with the reserved number",
                                 "exit, saving the job without a number", "open, saving the job without a number",
                                 "import, saving the job without a number", "open, not saving", "new job", "import",
                                 "a wall added", "double click in the job check"})
            QTest::newRow(path) << QString::fromLatin1(path) << "ventilation";
        QTest::newRow("the system removed") << "the system removed" << "system";
        QTest::newRow("a window removed") << "a window removed" << "window";
        QTest::newRow("Cut and Paste") << "Cut and Paste" << "window";
    }
    void theCurrentItemBoxesFollowTheEditorTheProgramBringsForward()
    {
        QFETCH(QString, path);
        QFETCH(QString, before);
        start();
        const Fixture f = buildRoom();
        // A job saved before, J0, for Open to choose; the job in progress has a customer row,
        // which Save is offered for.
        ombrelta::store::CopyJob(ctx(), ombrelta::store::workingJob(), QStringLiteral("J0"));
        ctx().DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, Name) VALUES ('J0', 'Earlier')"));
        press(QStringLiteral("custinfo"));
        type(gui::ArrayName(QStringLiteral("txtcust"), 0), QStringLiteral("Acme Ltd"));
        if (path == QLatin1String("save with the reserved number"))
            typeJobNumber(QStringLiteral("working"));
        chooseOffice();

        if (before == QLatin1String("ventilation"))
            ventilationInFront();
        else
            press(before == QLatin1String("system") ? QStringLiteral("n1") : f.window);
        const QStringList shownBefore = currentLoads();
        for (const QString& load : shownBefore)
            QVERIFY2(!load.isEmpty(), qPrintable(shownBefore.join(QLatin1Char('/'))));
        QVERIFY(shownBefore != (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
        ui().shown.clear();

        auto* menu = m_window->findChild<QMenu*>(QStringLiteral("popTreeRight"));
        const auto onTheTreeMenu = [&](const QString& key, const char* tool) {
            rightPress(key);
            menu->hide();
            trigger(tool);
        };
        QString expected;
        if (path.startsWith(QLatin1String("save"))) {
            trigger("mnuFileSave");
            // The reserved number was refused as its box was left, which kept none.
            expected = QStringLiteral("You must enter a job number before saving!");
        } else if (path.startsWith(QLatin1String("exit"))) {
            ui().answer(MsgAnswer::Yes);
            QVERIFY(!m_window->close());
            expected = QStringLiteral("Would you like to save the current job?|You must enter a job number before saving!");
        } else if (path.startsWith(QLatin1String("open"))) {
            ui().answer(path.contains(QLatin1String("without a number")) ? MsgAnswer::Yes : MsgAnswer::No);
            ombrelta::testing::ChooseInOpenDialog(QStringLiteral("J0"), [this] { trigger("mnuFileOpen"); });
            expected = path.contains(QLatin1String("without a number"))
                           ? QStringLiteral("Would you like to save the current job?|You must enter a job number before saving!")
                           : QStringLiteral("Would you like to save the current job?");
        } else if (path.startsWith(QLatin1String("import"))) {
            ui().answer(path.contains(QLatin1String("without a number")) ? MsgAnswer::Yes : MsgAnswer::No);
            trigger("mnuFileImportGbxml");
            expected = path.contains(QLatin1String("without a number"))
                           ? QStringLiteral("Would you like to save the current job?|You must enter a job number before saving!")
                           : QStringLiteral("Would you like to save the current job?");
            ombrelta::testing::CloseImportSummaries();
        } else if (path == QLatin1String("new job")) {
            ui().answer(MsgAnswer::Yes);
            trigger("mnuFileNew");
            expected = QStringLiteral("Are you sure you want to clear this job and start a new job?");
        } else if (path == QLatin1String("a wall added")) {
            add(QStringLiteral("n5"), "ItemWall");
        } else if (path.startsWith(QLatin1String("double click"))) {
            openFromTheChecker(f.unfinished);
        } else if (path == QLatin1String("the system removed")) {
            ui().answer(MsgAnswer::Yes);
            onTheTreeMenu(QStringLiteral("n1"), "mnuTreeDelete");
            QVERIFY(!items().contains(QStringLiteral("n1")));
            expected = QStringLiteral("Are you sure you want to remove System?\r\nThis will remove any items under System!");
        } else if (path == QLatin1String("a window removed")) {
            ui().answer(MsgAnswer::Yes);
            onTheTreeMenu(f.window, "mnuTreeDelete");
            QVERIFY(!items().contains(f.window));
        } else if (path == QLatin1String("Cut and Paste")) {
            onTheTreeMenu(f.window, "mnuTreeCut");
            onTheTreeMenu(f.unfinished, "mnuTreePaste");
            QCOMPARE(items().childKeys(f.unfinished).size(), 1);
        }
        if (!expected.isEmpty())
            QCOMPARE(shownTexts(), expected);

        const QString inFront = frontItem();
        QVERIFY2(!inFront.isEmpty(), qPrintable(ombrelta::testing::FrontEditor(*m_window)));
        const QStringList shown = currentLoads();
        ctx().RequiredEntryFlag = false;
        ui().shown.clear();
        press(inFront);
        QCOMPARE(frontItem(), inFront);
        QCOMPARE(shown, currentLoads());
        QCOMPARE(shownTexts(), QString());
    }

    // The job checker follows the job it checks: whichever way the job is replaced, an open
    // checker lists what the job now open lacks, as a check of that job lists it, and no line
    // of the job that went stays to open an item of the new one that has its number (here the
    // unfinished wall's, which the saved job gives its room "Office").
    void theOpenCheckerFollowsTheJobThatReplacesIt_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* way : {"open", "new", "import", "restore", "restore of a job file without a job in progress"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void theOpenCheckerFollowsTheJobThatReplacesIt()
    {
        QFETCH(QString, way);
        start();
        // J1: a room "Office", sized, as item 6.
        const QString office = add(QStringLiteral("n1"), "ItemRoom");
        QCOMPARE(office, QStringLiteral("n6"));
        press(QStringLiteral("custinfo"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Name = 'Office', Width = 20, Length = 30, Height = 9 "
                                             "WHERE job = 'working' AND Node = 6"));
        typeJobNumber(QStringLiteral("J1"));
        trigger("mnuFileSave");
        QCOMPARE(ui().lastText(), QStringLiteral("Saved job J1 successfully!"));
        ombrelta::testing::FakeDialogs dialogs;
        const QString archive = m_files.filePath(QStringLiteral("J1.tvk"));
        if (way.startsWith(QLatin1String("restore"))) {
            ombrelta::testing::FakeSecrets secrets;
            ombrelta::tools::BackupServices services;
            services.dialogs = &dialogs;
            services.secrets = &secrets;
            gui::BackupDialog backup(ctx(), services, m_window);
            backup.show();
            dialogs.answers.push_back(archive);
            backup.findChild<QPushButton*>(gui::ArrayName(QStringLiteral("vbtexport"), 0))->click();
            QCOMPARE(ui().lastText(), QStringLiteral("Backup completed and verified successfully!"));
        }

        // A new job with a wall, item 6 too, that lacks its type, direction and length; the
        // checker lists it.
        ui().answer(MsgAnswer::Yes);
        trigger("mnuFileNew");
        const QString wall = add(QStringLiteral("n5"), "ItemWall");
        QCOMPARE(wall, QStringLiteral("n6"));
        press(QStringLiteral("custinfo"));
        trigger("mnuOmbrCheck");
        gui::OmbrCheck& check = m_window->checker();
        QVERIFY(check.window() && check.window()->isVisible());
        QVERIFY2(checkerLines().join(QLatin1Char('\n')).contains(QLatin1String("n6=Wall, in Room, in System - no wall type selected")),
                 qPrintable(checkerLines().join(QLatin1Char('\n'))));
        ui().shown.clear();

        if (way == QLatin1String("open")) {
            ui().answer(MsgAnswer::No);
            ombrelta::testing::ChooseInOpenDialog(QStringLiteral("J1"), [this] { trigger("mnuFileOpen"); });
            QCOMPARE(shownTexts(), QStringLiteral("Would you like to save the current job?"));
            QCOMPARE(ctx().Customer.jobNumber, QStringLiteral("J1"));
        } else if (way == QLatin1String("new")) {
            ui().answer(MsgAnswer::Yes);
            trigger("mnuFileNew");
            QCOMPARE(shownTexts(), QStringLiteral("Are you sure you want to clear this job and start a new job?"));
        } else if (way == QLatin1String("import")) {
            chooseOffice();
            ui().answer(MsgAnswer::No);
            trigger("mnuFileImportGbxml");
            QCOMPARE(shownTexts(), QStringLiteral("Would you like to save the current job?"));
            ombrelta::testing::CloseImportSummaries();
        } else if (way == QLatin1String("restore")) {
            gui::RestoreDialog restore(ctx(), &dialogs, m_window);
            restore.show();
            dialogs.answers.push_back(archive);
            restore.findChild<QPushButton*>(gui::ArrayName(QStringLiteral("vbtexport"), 4))->click();
            QVERIFY(restore.findChild<QCheckBox*>(gui::ArrayName(QStringLiteral("chkBackup"), 2))->isChecked());
            restore.findChild<QPushButton*>(gui::ArrayName(QStringLiteral("vbtexport"), 0))->click();
            QCOMPARE(ui().lastText(), QStringLiteral("Restore completed!"));
            restore.findChild<QPushButton*>(gui::ArrayName(QStringLiteral("vbtexport"), 1))->click();
            QCOMPARE(items().item(QStringLiteral("n6")).caption, QStringLiteral("Office"));
        } else {
            // A restored job file that holds no job in progress: the restore starts a new job.
            ctx().DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working'"));
            ombrelta::tools::ReloadAsAtStart(ctx(), true);
            QVERIFY(!items().contains(QStringLiteral("n6")));
        }
        QVERIFY(check.window() && check.window()->shown());
        const QStringList listed = checkerLines();
        QVERIFY2(!listed.join(QLatin1Char('\n')).contains(QLatin1String("Wall, in Room")), qPrintable(listed.join(QLatin1Char('\n'))));
        QVERIFY(check.Generate());
        QCOMPARE(listed, checkerLines());
        // Each line names the item of its key in the job now open.
        for (const QString& line : listed) {
            const QString key = line.section(QLatin1Char('='), 0, 0);
            if (key.isEmpty())
                continue;
            const QString text = line.section(QLatin1Char('='), 1);
            const QString caption = items().item(key).caption;
            QVERIFY2(text.startsWith(caption + QStringLiteral(", ")) || text.startsWith(caption + QStringLiteral(" - ")), qPrintable(line));
        }
    }

    // A window that waits modally for the user (the report generator, the Open dialog, Backup,
    // Restore) runs with the job checker's window out of its way: the checker, kept above the
    // other windows, would lie over it while its close box did nothing. Once the modal window
    // closes, the checker is back, as it was, and closes with its close box.
    void modalWindowsRunClearOfTheOpenChecker_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("modal");
        QTest::newRow("Reports...") << "mnuReports" << "frmReports";
        QTest::newRow("Open...") << "mnuFileOpen" << "frmOpen";
        QTest::newRow("Backup...") << "mnuFileBackup" << "frmBackup";
        QTest::newRow("Restore...") << "mnuFileRestore" << "frmRestore";
    }
    void modalWindowsRunClearOfTheOpenChecker()
    {
        QFETCH(QString, command);
        QFETCH(QString, modal);
        start();
        // A job the reports pass but for the system's blower air flow, which the checker lists.
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Width = 20, Length = 30, Height = 9 "
                                             "WHERE job = 'working' AND Tag = 'room'"));
        trigger("mnuOmbrCheck");
        gui::OmbrCheck& check = m_window->checker();
        QVERIFY(check.window() && check.window()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(check.window()));
        const QPointer<gui::OmbrCheckWindow> checker = check.window();
        const QPoint place = checker->pos();

        QString seen;
        bool checkerShown = true;
        const ombrelta::testing::WhenModalShows<QDialog> close([&](QDialog& dialog) {
            seen = dialog.objectName();
            QTRY_VERIFY(!checker->isVisible());
            checkerShown = checker->isVisible();
            QCOMPARE(QApplication::activeModalWidget(), &dialog);
            dialog.close();
        });
        trigger(command.toLatin1().constData());
        QCOMPARE(seen, modal);
        QVERIFY(!checkerShown);
        QVERIFY(checker);
        QTRY_VERIFY(checker->isVisible());
        QCOMPARE(checker->pos(), place);
        QVERIFY(!checkerLines().isEmpty());
        checker->close();
        QTRY_VERIFY(!check.window());
    }
};

QTEST_MAIN(TstNavigation)
#include "tst_navigation.moc"
