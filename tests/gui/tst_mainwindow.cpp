#include <QtTest>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <tuple>
#include <QTimer>
#include <QTemporaryDir>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSettings>
#include <QSqlRecord>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include "core/exchange/TwoRoomOffice.h"
#include "core/job/TreeCommand.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportPreview.h"
#include "tools/Archive.h"
#include "tools/Restore.h"
#include "tools/Rotate.h"
#include "shell/AccessLetters.h"
#include "shell/ElidedLabel.h"
#include "shell/ItemEditor.h"
#include "shell/LeftPane.h"
#include "shell/MessageBoxUi.h"
#include "shell/NumericBox.h"
#include "shell/MainWindow.h"
#include "shell/OmbrCheck.h"
#include "shell/ProgressDialog.h"
#include "shell/SplashWindow.h"
#include "shell/Startup.h"
#include "shell/WindowConventions.h"
#include "store/AppContext.h"
#include "store/Databases.h"
#include "job/ItemTree.h"
#include "job/AddItems.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "job/OptionRows.h"
#include "support/EditorInput.h"
#include "support/ModalWindow.h"
#include "support/ShownTexts.h"
#include "support/MainWindowInput.h"
#include "support/WidgetLayout.h"
#include "support/OpenDialogChoice.h"
#include "support/OpenedDataFolder.h"
#include "support/WindowInput.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::JobTreeView;
using ombrelta::gui::MainWindow;
using ombrelta::store::MsgAnswer;

// A middle-button click on a text box's viewport, its press taken at the viewport and going no
// further: the text control leaves a middle press to the box around it, and the box itself is
// a control the editor's touched mark always counts. Stopped at the viewport, the press is
// judged by the rule for a box's viewport alone. Where the platform keeps no selection (the
// offscreen one) the release pastes `text`, as the box does with the selection where there is
// one.
class MiddleClickOnViewport : public QObject {
public:
    MiddleClickOnViewport(QPlainTextEdit* box, const QString& text, bool paste) : m_box(box), m_text(text), m_paste(paste)
    {
        box->viewport()->installEventFilter(this);
        box->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress;
        if (!press && event->type() != QEvent::MouseButtonRelease)
            return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton)
            return false;
        if (watched == m_box) {
            pressesOnTheBox += press ? 1 : 0;
            return false;
        }
        if (press) {
            event->accept();
            return true;
        }
        if (m_paste)
            m_box->insertPlainText(m_text);
        return false;
    }
    int pressesOnTheBox = 0;

private:
    QPlainTextEdit* m_box;
    QString m_text;
    bool m_paste;
};

// The fresh job built at every start: n0 the building root, n1 the system with its
// infiltration, ventilation and duct items n2, n3, n4, and its room n5.
class TstMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    std::unique_ptr<MainWindow> m_window;
    bool m_ended = false;

    ombrelta::store::AppContext& ctx() { return m_data->ctx; }
    ombrelta::testing::ScriptedUi& ui() { return m_data->ui; }
    ombrelta::store::ItemTree& items() { return ctx().jobTree(); }
    QWidget* viewport() { return m_window->tree()->viewport(); }

    void start(ombrelta::gui::SplashWindow* splash = nullptr)
    {
        m_window = std::make_unique<MainWindow>(ctx());
        m_window->setProgramEnd([this] { m_ended = true; });
        ombrelta::testing::showActive(m_window.get());
        m_window->MDIForm_Load(splash);
    }

    QPoint at(const QString& key) { return ombrelta::testing::TreePoint(*m_window, key); }
    void press(const QString& key, Qt::MouseButton button = Qt::LeftButton)
    {
        ombrelta::testing::PressTreeItem(*m_window, key, button);
    }
    void drag(const QString& from, const QString& to, Qt::KeyboardModifiers keys)
    {
        ombrelta::testing::DragTreeItem(*m_window, from, to, keys);
    }
    void trigger(const char* tool) { ombrelta::testing::TriggerTool(*m_window, tool); }
    QString front() const { return ombrelta::testing::FrontEditor(*m_window); }
    // The keys of the job checker's lines, in their order.
    QStringList checkerKeys() const
    {
        QStringList keys;
        QTableWidget* grid = m_window->checker().window()->grid();
        for (int row = 0; row < grid->rowCount(); ++row)
            keys << grid->item(row, 0)->text();
        return keys;
    }
    QString frontTxtID() const
    {
        auto* editor = qobject_cast<ombrelta::gui::ItemEditor*>(m_window->activeEditor());
        return editor ? editor->txtID() : QString();
    }
    QString tagOf(const QString& key) { return items().contains(key) ? items().item(key).tag : QString(); }
    QStringList childTags(const QString& key)
    {
        QStringList tags;
        for (const QString& child : items().childKeys(key))
            tags << tagOf(child);
        return tags;
    }
    QString shownTexts() { return ui().shownTexts(); }
    // Adds an item under the selected one through the add-item bar; its key.
    QString add(const QString& under, const char* tool)
    {
        return ombrelta::testing::AddTreeItem(*m_window, ctx(), under, tool);
    }
    QVariant rowValue(const QString& key, const QString& column) { return ombrelta::testing::StoredItemValue(ctx(), key, column); }
    // Rooms opened from now on have their dimensions, so the room editor leaves the tree
    // unlocked.
    void giveRoomsSizes()
    {
        // Another editor comes to the front first, so the room editor saves nothing over them.
        ctx().RequiredEntryFlag = false;
        m_window->NodeClick(QStringLiteral("custinfo"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Width = 10, Length = 12, Height = 8 "
                                             "WHERE job = 'working' AND Tag = 'room'"));
    }
    // A wall with a window and a door, a ceiling with a skylight and a floor in room n5, the
    // rooms given their sizes; their keys in that order.
    std::array<QString, 6> addOneOfEachElement()
    {
        const std::array<QString, 6> elements = ombrelta::testing::AddOneOfEachElement(*m_window, ctx(), QStringLiteral("n5"));
        giveRoomsSizes();
        return elements;
    }
    // A job with one item of each kind (a zone too); the key of the item of the kind named by a
    // row of namedKinds(): the wall for the prefix of its direction, the room for the
    // infiltration editor, whose list of areas shows the rooms, and for the job checker, which
    // lists the room once it lacks a width.
    QString keyOfKind(const QString& kind)
    {
        // The rooms stay under the system, and keep their numbers.
        ui().answer(MsgAnswer::No);
        const QString zone = add(QStringLiteral("n1"), "ItemZone");
        const std::array<QString, 6> elements = addOneOfEachElement();
        const QHash<QString, QString> keys{
            {QStringLiteral("customer"), QStringLiteral("custinfo")}, {QStringLiteral("system"), QStringLiteral("n1")},
            {QStringLiteral("zone"), zone},           {QStringLiteral("room"), QStringLiteral("n5")},
            {QStringLiteral("wall"), elements[0]},    {QStringLiteral("window"), elements[1]},
            {QStringLiteral("door"), elements[2]},    {QStringLiteral("ceiling"), elements[3]},
            {QStringLiteral("skylight"), elements[4]}, {QStringLiteral("floor"), elements[5]},
            {QStringLiteral("wall prefix"), elements[0]}, {QStringLiteral("infiltration"), QStringLiteral("n5")},
            {QStringLiteral("job checker"), QStringLiteral("n5")}};
        return keys.value(kind);
    }
    // Names the item as the user does, in its editor's name box (the customer in the customer
    // name box, a wall prefix in the setup's row that the wall editor shows for a wall facing
    // north), then brings forward what the kind shows it in.
    void showNamed(const QString& kind, const QString& key, const QString& name)
    {
        ctx().RequiredEntryFlag = false;
        items().select(key);
        m_window->NodeClick(key);
        QWidget* editor = m_window->activeEditor();
        QVERIFY(editor);
        if (kind == QLatin1String("wall prefix")) {
            ombrelta::setup::WriteOption(ctx().DbSettings, QStringLiteral("frmSetup"), QStringLiteral("Wallnames"), name,
                                         QStringLiteral("0"));
            auto* north = editor->findChild<QAbstractButton*>(ArrayName(QStringLiteral("vaBtn1"), 0));
            QVERIFY(north);
            north->click();
        } else if (key == QLatin1String("custinfo")) {
            auto* box = editor->findChild<QLineEdit*>(ArrayName(QStringLiteral("txtcust"), 0));
            QVERIFY(box);
            box->selectAll();
            QTest::keyClicks(box, name);
        } else {
            auto* box = editor->findChild<QComboBox*>(QStringLiteral("cmbName"));
            QVERIFY(box);
            box->lineEdit()->setText(name);
        }
        if (kind == QLatin1String("job checker")) {
            m_window->NodeClick(QStringLiteral("n1"));
            ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Width = 0 WHERE job = 'working' AND Node = ?"),
                                  {ombrelta::store::NodeNumberText(key).toInt()});
            trigger("mnuOmbrCheck");
            return;
        }
        if (kind == QLatin1String("infiltration")) {
            items().select(QStringLiteral("n2"));
            m_window->NodeClick(QStringLiteral("n2"));
        }
        // The editor takes its room, and its captions their texts, when the layout requests
        // come round.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // What the program's windows show now, as a person sees it.
    static QStringList shownEverywhere()
    {
        QStringList shown;
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                shown << ombrelta::testing::ShownTexts(window);
        }
        return shown;
    }
    // Where each control of the editor in front lies, by its place among the editor's controls.
    std::map<QString, QRect> controlPlaces()
    {
        std::map<QString, QRect> places;
        QWidget* editor = m_window->activeEditor();
        const QList<QWidget*> controls = editor->findChildren<QWidget*>();
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const QWidget* control = controls[i];
            if (control->isVisibleTo(editor))
                places[QStringLiteral("%1 %2 %3").arg(i).arg(QString::fromLatin1(control->metaObject()->className()), control->objectName())] =
                    QRect(control->mapTo(editor, QPoint(0, 0)), control->size());
        }
        return places;
    }
    // The kinds of item, each in the editor that shows it; with the wall prefix and the job
    // checker too where names are looked at rather than the editors' controls.
    static void namedKinds(bool elsewhereToo)
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"customer", "system", "zone", "room", "wall", "window", "door", "ceiling", "skylight", "floor",
                                 "infiltration"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
        if (!elsewhereToo)
            return;
        QTest::newRow("wall prefix") << QStringLiteral("wall prefix");
        QTest::newRow("job checker") << QStringLiteral("job checker");
    }

    int workingRows()
    {
        return ctx().DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job='working'")).toInt();
    }
    // The job number typed into the customer editor, then the Save command.
    void saveAs(const QString& job)
    {
        press(QStringLiteral("custinfo"));
        auto* box = m_window->activeEditor()->findChild<QLineEdit*>(ombrelta::gui::ArrayName(QStringLiteral("txtcust"), 10));
        QVERIFY(box);
        box->selectAll();
        QTest::keyClicks(box, job);
        trigger("mnuFileSave");
    }
    // The Open command, choosing that job in its dialog.
    void openThroughTheDialog(const QString& job)
    {
        ombrelta::testing::ChooseInOpenDialog(job, [this] { trigger("mnuFileOpen"); });
    }
    // Types a new name into the name box of the editor in front.
    void typeName(const QString& name)
    {
        auto* box = m_window->activeEditor()->findChild<QComboBox*>(QStringLiteral("cmbName"));
        QVERIFY(box);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), name);
    }
    // Opens the menu of the menu bar's title as a user does, by a click on the title.
    QMenu* openMenu(const QString& title)
    {
        QMenuBar* bar = m_window->menuBar();
        for (QAction* action : bar->actions()) {
            if (action->text() != title || !action->menu())
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
            QMenu* menu = action->menu();
            return QTest::qWaitFor([menu] { return menu->isVisible(); }) ? menu : nullptr;
        }
        return nullptr;
    }
    // Chooses the entry of an open menu by a click on it; the text as shown, without the mark
    // of its letter.
    static bool choose(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (QString(action->text()).remove(QLatin1Char('&')) == text && action->isVisible()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return true;
            }
        }
        return false;
    }
    // The text of a label on the first page of a report window.
    static QString reportLabel(const ombrelta::gui::ReportPreview& report, const QString& name)
    {
        for (const ombrelta::reports::ReportLabel& label : report.page(0).labels) {
            if (label.name == name)
                return label.caption;
        }
        return QStringLiteral("(no %1)").arg(name);
    }
    // The controls Tab reaches in an editor, from its first, until Tab leaves the editor, comes
    // back to a control it reached, or is kept by a control (a grid moving between its cells);
    // whether it left, where asked.
    static QList<QWidget*> tabWalk(QWidget* editor, bool* left = nullptr)
    {
        QWidget* first = nullptr;
        for (QWidget* w = editor->nextInFocusChain(); w != editor; w = w->nextInFocusChain()) {
            if (editor->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                first = w;
                break;
            }
        }
        QList<QWidget*> stops;
        if (!first)
            return stops;
        first->setFocus(Qt::TabFocusReason);
        QWidget* at = QApplication::focusWidget();
        while (at && editor->isAncestorOf(at) && !stops.contains(at)) {
            stops << at;
            QTest::keyClick(at, Qt::Key_Tab);
            if (QApplication::focusWidget() == at)
                break;
            at = QApplication::focusWidget();
        }
        if (left)
            *left = !at || !editor->isAncestorOf(at);
        return stops;
    }
    // A control by its own name, a numeric box's text by the box's.
    static QString controlName(QWidget* w)
    {
        if (auto* box = qobject_cast<ombrelta::gui::NumericBox*>(w->parentWidget()))
            return box->objectName();
        return w->objectName();
    }
    // The layout items that hold a control, innermost first, up to the editor: each with the
    // layout it stands in.
    static QList<QPair<QLayout*, QLayoutItem*>> holders(QWidget* editor, QWidget* w)
    {
        QList<QPair<QLayout*, QLayoutItem*>> chain;
        // The path from a layout down to the item holding the widget, outermost first.
        std::function<bool(QLayout*, QList<QPair<QLayout*, QLayoutItem*>>&)> find =
            [&](QLayout* layout, QList<QPair<QLayout*, QLayoutItem*>>& path) {
                for (int i = 0; i < layout->count(); ++i) {
                    QLayoutItem* item = layout->itemAt(i);
                    path.append({layout, item});
                    if (item->widget() == w || (item->layout() && find(item->layout(), path)))
                        return true;
                    path.removeLast();
                }
                return false;
            };
        for (; w && w != editor; w = w->parentWidget()) {
            QList<QPair<QLayout*, QLayoutItem*>> path;
            if (w->parentWidget() && w->parentWidget()->layout() && find(w->parentWidget()->layout(), path)) {
                std::reverse(path.begin(), path.end());
                chain.append(path);
            }
        }
        return chain;
    }
    // Whether b is shown before a as a person reads the editor: in the innermost layout holding
    // both, the part holding b starts higher up, or on the same line further left.
    static bool shownBefore(QWidget* editor, QWidget* b, QWidget* a)
    {
        const auto ofA = holders(editor, a);
        const auto ofB = holders(editor, b);
        for (const auto& [layout, itemA] : ofA) {
            for (const auto& [other, itemB] : ofB) {
                if (other != layout)
                    continue;
                const QRect ra = itemA->geometry();
                const QRect rb = itemB->geometry();
                if (std::abs(rb.top() - ra.top()) > 2)
                    return rb.top() < ra.top();
                return rb.left() < ra.left();
            }
        }
        return false;
    }

    void reopenJobDatabase()
    {
        ctx().DbLoadData.open(m_data->folder.file(QStringLiteral("loaddata.mdb")), false);
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        // As the start routine leaves it.
        ombrelta::store::RebuildBindata(ctx());
        m_ended = false;
    }
    void cleanup()
    {
        m_window.reset();
        m_data.reset();
    }

    void startsWithTheFixedItemsAndOneSystem()
    {
        auto* splash = new ombrelta::gui::SplashWindow;
        QPointer<ombrelta::gui::SplashWindow> watched(splash);
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->show();
        QVERIFY(splash->findChild<QLabel*>(QStringLiteral("lblVersion"))->text().startsWith(QStringLiteral("Version ")));
        QList<int> progress;
        connect(splash->pb(), &QProgressBar::valueChanged, this, [&](int value) { progress << value; });
        start(splash);

        QCOMPARE(m_window->windowTitle(), QStringLiteral("Ombrelta - Commercial HVAC Load Calculation"));
        QStringList top;
        for (const QString& key : items().childKeys(QString()))
            top << items().item(key).caption;
        QCOMPARE(top, (QStringList{QStringLiteral("1. Customer Information"), QStringLiteral("2. Ombrelta"),
                                   QStringLiteral("Setup")}));
        QCOMPARE(childTags(QStringLiteral("n0")), QStringList{QStringLiteral("system")});
        QCOMPARE(childTags(QStringLiteral("n1")),
                 (QStringList{QStringLiteral("room"), QStringLiteral("inf"), QStringLiteral("vent"), QStringLiteral("duct")}));
        QVERIFY(m_window->tree()->isItemExpanded(QStringLiteral("n1")));
        QVERIFY(!m_window->tree()->display()->data(m_window->tree()->display()->indexOfKey(QStringLiteral("n1")),
                                                   Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(front(), QStringLiteral("frmCustInfo"));
        QCOMPARE(items().selectedKey(), QStringLiteral("custinfo"));
        QVERIFY(!ctx().LoadingFlag);
        QCOMPARE(progress, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        QTRY_VERIFY(!watched);
        QVERIFY(ui().shown.empty());
    }

    void opensTheEditorOfEachKind()
    {
        start();
        const auto [wall, window, door, ceiling, skylight, floor] = addOneOfEachElement();
        const struct {
            QString key;
            QString window;
            QString txtID;
            QString frame;
        } cases[] = {
            {QStringLiteral("custinfo"), QStringLiteral("frmCustInfo"), QString(), QString()},
            {QStringLiteral("n0"), QStringLiteral("frmCompare"), QString(), QString()},
            {QStringLiteral("n1"), QStringLiteral("frmSystem"), QStringLiteral("n1"), QString()},
            {QStringLiteral("n5"), QStringLiteral("frmRoom"), QStringLiteral("n5"), QString()},
            {wall, QStringLiteral("frmWall"), wall, QString()},
            {window, QStringLiteral("frmWindow"), window, QString()},
            {door, QStringLiteral("frmDoor"), door, QString()},
            {ceiling, QStringLiteral("frmCeiling"), ceiling, QString()},
            {skylight, QStringLiteral("frmSkylight"), skylight, QString()},
            {floor, QStringLiteral("frmFloor"), floor, QString()},
            {QStringLiteral("n2"), QStringLiteral("frmInfVentDuct"), QStringLiteral("n2"), QStringLiteral("frameInf")},
            {QStringLiteral("n3"), QStringLiteral("frmInfVentDuct"), QStringLiteral("n2"), QStringLiteral("frameVent")},
            {QStringLiteral("n4"), QStringLiteral("frmInfVentDuct"), QStringLiteral("n2"), QStringLiteral("frameDuct")},
            {QStringLiteral("setup"), QStringLiteral("frmSetup"), QString(), QString()},
        };
        for (const auto& c : cases) {
            press(c.key);
            QCOMPARE(items().selectedKey(), c.key);
            QCOMPARE(front(), c.window);
            QCOMPARE(frontTxtID(), c.txtID);
            QVERIFY(!ctx().EditorBusyFlag);
            for (const char* frame : {"frameInf", "frameVent", "frameDuct"}) {
                if (!c.frame.isEmpty())
                    QCOMPARE(m_window->activeEditor()->findChild<QWidget*>(QString::fromLatin1(frame))->isVisibleTo(
                                 m_window->activeEditor()),
                             c.frame == QLatin1String(frame));
            }
        }
        QVERIFY(ui().shown.empty());
        // The keys that move the selection open the item as a click does.
        press(QStringLiteral("n5"));
        QTest::keyClick(m_window->tree(), Qt::Key_Down);
        QCOMPARE(items().selectedKey(), wall);
        QCOMPARE(front(), QStringLiteral("frmWall"));
        QCOMPARE(frontTxtID(), wall);
        QTest::keyClick(m_window->tree(), Qt::Key_Up);
        QCOMPARE(front(), QStringLiteral("frmRoom"));
        QTest::keyClick(m_window->tree(), Qt::Key_Home);
        QCOMPARE(items().selectedKey(), QStringLiteral("custinfo"));
        QCOMPARE(front(), QStringLiteral("frmCustInfo"));
        // ... and not while a required entry is outstanding
        press(QStringLiteral("n5"));
        ctx().RequiredEntryFlag = true;
        ctx().RequiredEntryMessage = QStringLiteral("You must set the wall direction.");
        QTest::keyClick(m_window->tree(), Qt::Key_Down);
        QCOMPARE(items().selectedKey(), QStringLiteral("n5"));
        QCOMPARE(shownTexts(), QStringLiteral("You must set the wall direction."));
        ctx().RequiredEntryFlag = false;
    }

    // Tab follows the boxes as each editor shows them: within one frame a Tab never goes back
    // up, nor left along the same line, and it passes result boxes by; after the last control
    // it leaves the editor, kept neither by a grid walking its cells nor by a ring back to an
    // earlier box.
    void tabFollowsTheBoxesAsShown()
    {
        start();
        const auto [wall, window, door, ceiling, skylight, floor] = addOneOfEachElement();
        for (const QString& key : {QStringLiteral("custinfo"), QStringLiteral("n1"), QStringLiteral("n5"), wall, window, door,
                                   ceiling, skylight, floor, QStringLiteral("n2"), QStringLiteral("n3"), QStringLiteral("n4"),
                                   QStringLiteral("setup")}) {
            press(key);
            QWidget* editor = m_window->activeEditor();
            QVERIFY(editor);
            bool left = false;
            const QList<QWidget*> stops = tabWalk(editor, &left);
            QVERIFY2(stops.size() > 1, qPrintable(key));
            QVERIFY2(left, qPrintable(QStringLiteral("%1: Tab after %2 goes to %3").arg(front(), controlName(stops.back()),
                                                                                       controlName(QApplication::focusWidget()))));
            for (qsizetype i = 1; i < stops.size(); ++i) {
                const QString pair = QStringLiteral("%1: %2 then %3").arg(front(), controlName(stops[i - 1]), controlName(stops[i]));
                QVERIFY2(!shownBefore(editor, stops[i], stops[i - 1]), qPrintable(pair));
            }
            for (QWidget* stop : stops) {
                auto* box = qobject_cast<QLineEdit*>(stop);
                QVERIFY2(!box || !box->isReadOnly(), qPrintable(front() + QStringLiteral(": ") + controlName(stop)));
            }
        }
    }

    // The room's dimensions show Width, Length, Height: a length typed after Width and Tab is
    // the length.
    void roomDimensionsTabFromWidthToLengthToHeight()
    {
        start();
        giveRoomsSizes();
        press(QStringLiteral("n5"));
        QWidget* editor = m_window->activeEditor();
        auto box = [&](int index) { return editor->findChild<ombrelta::gui::NumericBox*>(ArrayName(QStringLiteral("cD1"), index)); };
        box(6)->editor()->setFocus();
        QTRY_VERIFY(box(6)->editor()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(box(5)->editor()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(box(7)->editor()->hasFocus());
    }

    // After an add, what one types is the new item's name, whichever editor was in front.
    void anAddPutsTheFocusInTheNewItemsName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("wall with a window selected") << "wall after window";
        QTest::newRow("a second ceiling") << "second ceiling";
        QTest::newRow("room") << "room";
    }
    void anAddPutsTheFocusInTheNewItemsName()
    {
        QFETCH(QString, kind);
        start();
        giveRoomsSizes();
        const char* tool = "ItemRoom";
        if (kind == QLatin1String("wall after window")) {
            const QString window = add(add(QStringLiteral("n5"), "ItemWall"), "ItemWindow");
            press(window);
            tool = "ItemWall";
        } else if (kind == QLatin1String("second ceiling")) {
            add(QStringLiteral("n5"), "ItemCeiling");
            tool = "ItemCeiling";
        } else {
            press(QStringLiteral("n5"));
        }
        m_window->tree()->setFocus();
        trigger(tool);
        const QString added = items().selectedKey();
        auto* name = m_window->activeEditor()->findChild<QComboBox*>(QStringLiteral("cmbName"));
        QVERIFY(name);
        QTRY_VERIFY(name->hasFocus() || name->lineEdit()->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Reception"));
        QCOMPARE(name->currentText(), QStringLiteral("Reception"));
        QVERIFY(items().item(added).caption.endsWith(QStringLiteral("Reception")));
    }

    // Ctrl+S with the cursor still in the Job# box: the number is checked before anything is
    // saved, with the real message boxes (which take the keyboard from the box as they show).
    // A number with a quote is refused once and saves nothing; any other saves with no refusal.
    void aJobNumberTheBoxRefusesIsNeverSaved_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("saved");
        QTest::newRow("apostrophe") << "X'Y" << "Job Number cannot contain this symbol: ' (apostrophe)." << false;
        QTest::newRow("double quote") << "X\"Y" << "Job Number cannot contain this symbol: \" (double quote)." << false;
        QTest::newRow("allowed") << "XY" << "Saved job XY successfully!" << true;
    }
    void aJobNumberTheBoxRefusesIsNeverSaved()
    {
        QFETCH(QString, number);
        QFETCH(QString, told);
        QFETCH(bool, saved);
        start();
        ombrelta::gui::MessageBoxUi boxes;
        boxes.setParentWindow(m_window.get());
        ctx().setUi(&boxes);
        QStringList shown;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
                shown << box->text();
                box->accept();
            }
        });
        closer.start(20);

        QCOMPARE(front(), QStringLiteral("frmCustInfo"));
        auto* job = m_window->activeEditor()->findChild<QLineEdit*>(ArrayName(QStringLiteral("txtcust"), 10));
        QVERIFY(job);
        job->setFocus();
        QVERIFY(job->hasFocus());
        QTest::keyClicks(job, number);
        QTest::keyClick(job, Qt::Key_S, Qt::ControlModifier);
        closer.stop();
        ctx().setUi(&ui());

        QCOMPARE(shown, QStringList{told});
        const auto rows = [&](const QString& jobNumber) {
            return ctx().DbLoadData.scalar(QStringLiteral("SELECT COUNT(*) FROM Nodes WHERE job = ?"), {jobNumber}).toInt();
        };
        QCOMPARE(rows(number) > 0, saved);
        QCOMPARE(job->text(), saved ? number : QString());
        QCOMPARE(ctx().Customer.jobNumber, job->text());
        if (!saved) {
            // The box takes the keyboard back for the number to be typed again, once the window
            // is active again (the window manager's part, which the offscreen platform lacks).
            ombrelta::testing::showActive(m_window.get());
            QTRY_VERIFY(job->hasFocus());
        }
    }

    void standardKeysReachTheCommandsAndTheTitleNamesTheJob()
    {
        start();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Ombrelta - Commercial HVAC Load Calculation"));
        // A new job entered in the customer editor and saved with the keys.
        QCOMPARE(front(), QStringLiteral("frmCustInfo"));
        auto* name = m_window->activeEditor()->findChild<QLineEdit*>(ombrelta::gui::ArrayName(QStringLiteral("txtcust"), 0));
        auto* job = m_window->activeEditor()->findChild<QLineEdit*>(ombrelta::gui::ArrayName(QStringLiteral("txtcust"), 10));
        QVERIFY(name && job);
        QTest::keyClicks(name, QStringLiteral("Acme Foods"));
        QTest::keyClicks(job, QStringLiteral("12"));
        QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(shownTexts(), QStringLiteral("Saved job 12 successfully!"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Ombrelta - 12 - Acme Foods"));
        // A save that runs past half a second (on a busy machine) shows its progress, which
        // takes the keyboard; once it closes, the window manager hands the keyboard back to the
        // main window. The offscreen platform has no window manager: the test hands it back.
        ombrelta::testing::showActive(m_window.get());

        // Cut, copy, paste and Delete act on items while the tree has the keyboard. The room is
        // sized, so that it can be left: a room short of a dimension in front refuses a paste.
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Width = 20, Length = 30, Height = 9 WHERE job = 'working' AND Node = 5"));
        press(QStringLiteral("n5"));
        QVERIFY(!ctx().RequiredEntryFlag);
        m_window->tree()->setFocus();
        const int before = items().count();
        QTest::keyClick(m_window->tree(), Qt::Key_C, Qt::ControlModifier);
        items().select(QStringLiteral("n1"));
        QTest::keyClick(m_window->tree(), Qt::Key_V, Qt::ControlModifier);
        const int pasted = items().count();
        QCOMPARE(pasted, before + 1);
        ui().shown.clear();
        ui().answer(ombrelta::store::MsgAnswer::No);
        press(QStringLiteral("n1"));
        m_window->tree()->setFocus();
        QTest::keyClick(m_window->tree(), Qt::Key_Delete);
        QCOMPARE(ui().shown.size(), std::size_t(1));
        QCOMPARE(ui().shown.front().icon, ombrelta::store::MsgIcon::Question);
        QCOMPARE(items().count(), pasted);

        ui().answer(ombrelta::store::MsgAnswer::Yes);
        QTest::keyClick(m_window.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Ombrelta - Commercial HVAC Load Calculation"));
    }

    void addCommandsFollowTheParentRules_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("wall in room") << "n5" << "ItemWall" << "n5" << "";
        QTest::newRow("ceiling in room") << "n5" << "ItemCeiling" << "n5" << "";
        QTest::newRow("floor in room") << "n5" << "ItemFloor" << "n5" << "";
        QTest::newRow("room from duct item") << "n4" << "ItemRoom" << "n1" << "";
        QTest::newRow("wall in system") << "n1" << "ItemWall" << "" << "Walls can only be added to a room.";
        QTest::newRow("window in room") << "n5" << "ItemWindow" << "" << "Windows can only be added to a wall.";
        QTest::newRow("door in room") << "n5" << "ItemDoor" << "" << "Doors can only be added to a wall.";
        QTest::newRow("skylight in room") << "n5" << "ItemSkylight" << "" << "Skylights can only be added to a ceiling.";
        QTest::newRow("room in building") << "n0" << "ItemRoom" << "" << "Rooms can only be added to a system.";
        QTest::newRow("zone in building") << "n0" << "ItemZone" << "" << "Zones can only be added to a system.";
        QTest::newRow("floor at customer") << "custinfo" << "ItemFloor" << "" << "Floors can only be added to a room.";
    }
    void addCommandsFollowTheParentRules()
    {
        QFETCH(QString, selected);
        QFETCH(QString, tool);
        QFETCH(QString, parent);
        QFETCH(QString, refusal);
        start();
        const int before = items().count();
        items().select(selected);
        trigger(tool.toLatin1().constData());
        if (refusal.isEmpty()) {
            QCOMPARE(items().count(), before + 1);
            const QString added = items().selectedKey();
            QCOMPARE(items().parentKey(added), parent);
            QCOMPARE(frontTxtID(), added);
            QCOMPARE(rowValue(added, QStringLiteral("Tag")).toString(), tagOf(added));
            QVERIFY(ui().shown.empty());
        } else {
            QCOMPARE(items().count(), before);
            QCOMPARE(shownTexts(), refusal);
        }
    }

    void newWallLocksTheTreeUntilItsDirectionIsSet()
    {
        start();
        items().select(QStringLiteral("n5"));
        trigger("ItemWall");
        const QString wall = items().selectedKey();
        QCOMPARE(front(), QStringLiteral("frmWall"));
        ui().shown.clear();
        const int before = items().count();

        press(QStringLiteral("n1"));
        trigger("ItemCeiling");
        m_window->vaBtn1_Click(3);
        QCOMPARE(shownTexts(), QStringLiteral("You must set the wall direction.|You must set the wall direction.|"
                                              "You must set the wall direction."));
        QCOMPARE(front(), QStringLiteral("frmWall"));
        QCOMPARE(frontTxtID(), wall);
        QCOMPARE(items().count(), before);
    }

    void deleteFromTheTreeMenuNeedsASelection()
    {
        start();
        items().select(QString());
        trigger("mnuTreeDelete");
        QCOMPARE(shownTexts(), QStringLiteral("You must have an item selected in the list to use this button."));
        QCOMPARE(items().count(), 8);
    }

    // The editing menu on the items it edits, with the system report below; the system's
    // infiltration, ventilation and duct items offer the system report alone; the root, the
    // customer item and Setup offer nothing. Chosen there, the report is of the item's system.
    void rightPressOffersTheTreeMenuOnlyWhereItApplies()
    {
        start();
        giveRoomsSizes();  // a job the checker passes: the report shows
        auto* menu = m_window->findChild<QMenu*>(QStringLiteral("popTreeRight"));
        auto* systemMenu = m_window->findChild<QMenu*>(QStringLiteral("popTreeSystem"));
        QVERIFY(menu && systemMenu);
        for (const char* key : {"n0", "setup", "custinfo"}) {
            press(QString::fromLatin1(key), Qt::RightButton);
            QVERIFY2(!menu->isVisible() && !systemMenu->isVisible(), key);
        }
        for (const char* key : {"n1", "n5"}) {
            press(QString::fromLatin1(key), Qt::RightButton);
            QTRY_VERIFY(menu->isVisible());
            QVERIFY(!systemMenu->isVisible());
            QCOMPARE(menu->actions().last()->text(), QStringLiteral("&System Report"));
            menu->hide();
        }
        QCOMPARE(front(), QStringLiteral("frmRoom"));
        ctx().RequiredEntryFlag = false;
        press(QStringLiteral("n4"), Qt::RightButton);
        QTRY_VERIFY(systemMenu->isVisible());
        QVERIFY(!menu->isVisible());
        QCOMPARE(systemMenu->actions().size(), 1);
        QVERIFY(choose(systemMenu, QStringLiteral("System Report")));
        auto* sheet = m_window->findChild<ombrelta::gui::ReportPreview*>(QStringLiteral("arSystemReport"));
        QVERIFY(sheet);
        QVERIFY(reportLabel(*sheet, QStringLiteral("Label4")).startsWith(items().item(QStringLiteral("n1")).caption));
        sheet->close();
    }

    // The tree's menu shows Del beside Delete, and the key acts while the menu is still open:
    // the removal's question is asked then, with the real message boxes. It is shown (never
    // answered for the designer), and the item goes or stays as the answer says.
    void aQuestionAskedWhileTheTreeMenuIsOpenIsShownAndObeyed_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void aQuestionAskedWhileTheTreeMenuIsOpenIsShownAndObeyed()
    {
        QFETCH(bool, yes);
        start();
        giveRoomsSizes();
        const QString wall = add(QStringLiteral("n5"), "ItemWall");
        ctx().RequiredEntryFlag = false;
        const int before = items().count();
        auto* menu = m_window->findChild<QMenu*>(QStringLiteral("popTreeRight"));
        QVERIFY(menu);

        ombrelta::gui::MessageBoxUi boxes;
        boxes.setParentWindow(m_window.get());
        ctx().setUi(&boxes);
        QStringList asked;
        QMessageBox::StandardButtons offered = QMessageBox::NoButton;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            asked << box->text();
            offered = box->standardButtons();
            QAbstractButton* answer = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
            // A box that only tells, not asks, is closed as its OK closes it.
            if (!answer) {
                box->accept();
                return;
            }
            QTest::mouseClick(answer, Qt::LeftButton);
        });
        answerer.start(10);

        m_window->tree()->setFocus();
        press(wall, Qt::RightButton);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), menu);
        QTest::keyClick(menu, Qt::Key_Delete);
        QTRY_COMPARE(asked.size(), 1);
        QCoreApplication::processEvents();
        answerer.stop();
        ctx().setUi(&ui());

        QVERIFY2(asked.front().startsWith(QStringLiteral("Are you sure you want to remove")), qPrintable(asked.front()));
        QCOMPARE(offered, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(items().contains(wall), !yes);
        QCOMPARE(items().count(), yes ? before - 1 : before);
        QVERIFY(!menu->isVisible());
    }

    void dragWithCtrlCopiesAndWithoutMoves()
    {
        start();
        const QString wall = add(QStringLiteral("n5"), "ItemWall");
        const QString otherRoom = add(QStringLiteral("n1"), "ItemRoom");
        giveRoomsSizes();
        ui().shown.clear();

        drag(wall, otherRoom, Qt::ControlModifier);
        QCOMPARE(items().parentKey(wall), QStringLiteral("n5"));
        QCOMPARE(childTags(otherRoom), QStringList{QStringLiteral("wall")});
        const QString copy = items().childKeys(otherRoom).first();
        QVERIFY(copy != wall);
        QCOMPARE(rowValue(copy, QStringLiteral("Parent")).toInt(), ombrelta::store::NodeNumberText(otherRoom).toInt());
        QCOMPARE(items().selectedKey(), otherRoom);
        QCOMPARE(front(), QStringLiteral("frmRoom"));
        QVERIFY(!ctx().LoadingFlag);

        drag(wall, otherRoom, Qt::NoModifier);
        QVERIFY(!items().contains(wall));
        QVERIFY(rowValue(wall, QStringLiteral("Tag")).isNull());
        QCOMPARE(childTags(QStringLiteral("n5")), QStringList());
        QCOMPARE(childTags(otherRoom), (QStringList{QStringLiteral("wall"), QStringLiteral("wall")}));
        QVERIFY2(ui().shown.empty(), qPrintable(shownTexts()));
    }

    void shortMovesAndRefusedTargetsDropNothing()
    {
        start();
        const QString wall = add(QStringLiteral("n5"), "ItemWall");
        const int before = items().count();
        // Onto the system: walls go into rooms only.
        drag(wall, QStringLiteral("n1"), Qt::ControlModifier);
        // A system is never dragged.
        drag(QStringLiteral("n1"), QStringLiteral("n5"), Qt::NoModifier);
        // Ten pixels is not yet a drag.
        const QPoint start = at(wall);
        QTest::mousePress(viewport(), Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, start + QPoint(6, 8), viewport()->mapToGlobal(start + QPoint(6, 8)), Qt::NoButton,
                         Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(viewport(), &move);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, start + QPoint(6, 8));
        QCOMPARE(items().count(), before);
        QCOMPARE(items().parentKey(wall), QStringLiteral("n5"));
    }

    void roomDropsOntoAZoneOfTheSameCaption()
    {
        start();
        ui().answer(MsgAnswer::Yes);
        items().select(QStringLiteral("n1"));
        trigger("ItemZone");
        const QString zone = items().selectedKey();
        items().select(QStringLiteral("n1"));
        trigger("ItemZone");
        const QString otherZone = items().selectedKey();
        const QString room = items().childKeys(zone).first();
        // Renamed as the zone editor renames it: the zone takes its place by the new caption.
        items().setCaption(otherZone, items().item(room).caption);
        ombrelta::store::placeRenamed(items(), otherZone);
        m_window->tree()->expandAll();

        drag(room, otherZone, Qt::NoModifier);
        QCOMPARE(childTags(zone), QStringList());
        QCOMPARE(childTags(otherZone), QStringList{QStringLiteral("room")});
    }

    void tabletDropLeavesTheChoiceToItsMenu()
    {
        start();
        ctx().SettingTabletDrag = true;
        const QString wall = add(QStringLiteral("n5"), "ItemWall");
        const QString otherRoom = add(QStringLiteral("n1"), "ItemRoom");
        const int before = items().count();

        drag(wall, otherRoom, Qt::NoModifier);
        QCOMPARE(items().count(), before);
        QCOMPARE(items().clipboard().ClipboardKey, wall);
        QCOMPARE(items().clipboard().DropTargetKey, otherRoom);
        auto* menu = m_window->findChild<QMenu*>(QStringLiteral("popDrag"));
        QTRY_VERIFY(menu->isVisible());
        trigger("popDragCopy");
        menu->hide();
        QCOMPARE(items().count(), before + 1);
        QCOMPARE(items().parentKey(wall), QStringLiteral("n5"));
        QCOMPARE(childTags(otherRoom), QStringList{QStringLiteral("wall")});
        QCOMPARE(items().selectedKey(), otherRoom);
    }

    void expandAndCollapseAreStoredInTheRows()
    {
        start();
        m_window->tree()->setItemExpanded(QStringLiteral("n1"), false);
        QCOMPARE(rowValue(QStringLiteral("n1"), QStringLiteral("Expanded")).toInt(), 0);
        QVERIFY(!items().item(QStringLiteral("n1")).expanded);
        m_window->tree()->setItemExpanded(QStringLiteral("n1"), true);
        QCOMPARE(rowValue(QStringLiteral("n1"), QStringLiteral("Expanded")).toInt(), 1);

        // The building root never stays collapsed, but its row remembers the collapse.
        m_window->tree()->setItemExpanded(QStringLiteral("n0"), false);
        QVERIFY(m_window->tree()->isItemExpanded(QStringLiteral("n0")));
        QCOMPARE(rowValue(QStringLiteral("n0"), QStringLiteral("Expanded")).toInt(), 0);

        // While a wall waits for its direction nothing is stored; the tree keeps the change.
        ctx().RequiredEntryFlag = true;
        ctx().RequiredEntryMessage = QStringLiteral("You must set the wall direction.");
        m_window->tree()->setItemExpanded(QStringLiteral("n1"), false);
        QCOMPARE(shownTexts(), QStringLiteral("You must set the wall direction."));
        QVERIFY(!m_window->tree()->isItemExpanded(QStringLiteral("n1")));
        QCOMPARE(rowValue(QStringLiteral("n1"), QStringLiteral("Expanded")).toInt(), 1);
    }

    // The first start fits the window to the screen, however much room the editors would like.
    // Moved and resized, then closed and started again ten times, it comes back where it was
    // left every time, frame and inside, and never creeps down off the screen; left partly off
    // the screen, it comes back wholly on it.
    void windowFitsTheScreenAndComesBackWhereItWasLeft()
    {
        QTemporaryDir folder;
        QSettings placement(folder.filePath(QStringLiteral("kivat.ini")), QSettings::IniFormat);
        QRect frame;
        QRect inside;
        for (int start = 0; start < 12; ++start) {
            // The exit before closed the databases, as it does at the program's end.
            if (start > 0)
                QVERIFY(m_data->folder.open(ctx()));
            m_ended = false;
            m_window.reset();
            m_window = std::make_unique<MainWindow>(ctx());
            m_window->setProgramEnd([this] { m_ended = true; });
            m_window->setPlacementSettings(&placement);
            m_window->MDIForm_Load(nullptr);
            m_window->placeOnScreen();
            m_window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
            const QRect available = m_window->screen()->availableGeometry();
            QVERIFY2(available.contains(m_window->frameGeometry()), "the window lies wholly on the screen");
            if (start == 0) {
                // Every editor can be shown in it: what does not fit scrolls.
                for (const QString& key : {QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n5"), QStringLiteral("setup")}) {
                    press(key);
                    QVERIFY(available.contains(m_window->frameGeometry()));
                }
                m_window->resize(available.size() * 3 / 4);
                m_window->move(available.topLeft() + QPoint(30, 40));
                QTRY_COMPARE(m_window->frameGeometry().topLeft(), available.topLeft() + QPoint(30, 40));
                frame = m_window->frameGeometry();
                inside = m_window->geometry();
                ui().answer(MsgAnswer::No);
            } else if (start <= 10) {
                QCOMPARE(m_window->frameGeometry(), frame);
                QCOMPARE(m_window->geometry(), inside);
            }
            if (start == 10)
                m_window->move(available.topLeft() - QPoint(100, 60));
            QVERIFY(m_window->close());
            QVERIFY(m_ended);
        }
    }

    // Expand all opens the item and each of its children, and the rows keep it, so that the
    // job opens again as it was left; Collapse all closes the children only.
    void expandAllOpensTheChildrenAndTheJobKeepsThem()
    {
        start();
        const QString wall = add(QStringLiteral("n5"), "ItemWall");
        add(wall, "ItemWindow");
        giveRoomsSizes();
        JobTreeView* tree = m_window->tree();
        for (const QString& key : {QStringLiteral("n1"), QStringLiteral("n5"), wall})
            tree->setItemExpanded(key, false);
        items().select(QStringLiteral("n1"));
        trigger("mnuTRExpandSubs");
        QVERIFY(tree->isItemExpanded(QStringLiteral("n1")));
        QVERIFY(tree->isItemExpanded(QStringLiteral("n5")));
        QVERIFY(!tree->isItemExpanded(wall));
        QCOMPARE(rowValue(QStringLiteral("n5"), QStringLiteral("Expanded")).toInt(), 1);

        ctx().Customer.jobNumber = QStringLiteral("T-1");
        QVERIFY(ombrelta::store::SaveJob(ctx()));
        QVERIFY(ombrelta::store::LoadJob(ctx(), QStringLiteral("T-1")));
        QVERIFY(tree->isItemExpanded(QStringLiteral("n1")));
        QVERIFY(tree->isItemExpanded(QStringLiteral("n5")));
        QVERIFY(!tree->isItemExpanded(wall));

        items().select(QStringLiteral("n1"));
        trigger("mnuTRCollapseSubs");
        QVERIFY(tree->isItemExpanded(QStringLiteral("n1")));
        QVERIFY(!tree->isItemExpanded(QStringLiteral("n5")));
        QCOMPARE(rowValue(QStringLiteral("n5"), QStringLiteral("Expanded")).toInt(), 0);
    }

    // Which items of the job tree are shown expanded, by key.
    QStringList expandedItems()
    {
        QStringList expanded;
        QStringList keys = items().childKeys(QString());
        while (!keys.isEmpty()) {
            const QString key = keys.takeFirst();
            keys << items().childKeys(key);
            if (m_window->tree()->isItemExpanded(key))
                expanded << key;
        }
        expanded.sort();
        return expanded;
    }

    // The tree remembers what is open with the job, whoever opened it: a new job's system and
    // the room given a wall, which the program opened as it built them, an imported job's
    // system, and what the user opened or closed, come back as they were left when the job is
    // opened again after a save or resumed after the program ended without its exit.
    void theTreeComesBackAsItWasLeft_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("back");
        for (const char* made : {"new", "imported"}) {
            for (const char* back : {"opened after a save", "resumed at the next start"})
                QTest::addRow("%s, %s", made, back) << QString::fromLatin1(made) << QString::fromLatin1(back);
        }
    }
    void theTreeComesBackAsItWasLeft()
    {
        QFETCH(QString, made);
        QFETCH(QString, back);
        start();
        QTemporaryDir files;
        if (made == QLatin1String("imported")) {
            ombrelta::testing::ChooseGbxmlFile(*m_window, files.filePath(QStringLiteral("office.xml")),
                                               ombrelta::testing::kTwoRoomOffice);
            trigger("mnuFileImportGbxml");
            ombrelta::testing::CloseImportSummaries();
            // The user opens the system's first room (or zone).
            QString first;
            for (const QString& key : items().childKeys(QStringLiteral("n1"))) {
                const QString tag = items().item(key).tag;
                if (first.isEmpty() && (tag == QLatin1String("room") || tag == QLatin1String("zone")))
                    first = key;
            }
            QVERIFY(!first.isEmpty());
            m_window->tree()->setItemExpanded(first, true);
        } else {
            // A wall opens its room; a second system opens as it is added; the user closes the
            // first system.
            add(QStringLiteral("n5"), "ItemWall");
            ui().answer(MsgAnswer::Yes);
            const QString second = add(QStringLiteral("n1"), "ItemSystem");
            QVERIFY(second != QStringLiteral("n1"));
            QCOMPARE(items().item(second).tag, QStringLiteral("system"));
            m_window->tree()->setItemExpanded(QStringLiteral("n1"), false);
        }
        press(QStringLiteral("n0"));
        const QStringList left = expandedItems();
        QVERIFY2(left.contains(made == QLatin1String("new") ? QStringLiteral("n5") : QStringLiteral("n1")),
                 qPrintable(left.join(QLatin1Char(' '))));

        if (back == QLatin1String("opened after a save")) {
            ctx().Customer.jobNumber = QStringLiteral("T-1");
            trigger("mnuFileSave");
            QCOMPARE(ui().lastText(), QStringLiteral("Saved job T-1 successfully!"));
            ui().answer(MsgAnswer::Yes);
            trigger("mnuFileNew");
            ombrelta::testing::ChooseInOpenDialog(QStringLiteral("T-1"), [this] { trigger("mnuFileOpen"); });
            QCOMPARE(ctx().Customer.jobNumber, QStringLiteral("T-1"));
        } else {
            // The program ends without its exit check, as in a crash.
            m_window.reset();
            ui().answer(MsgAnswer::Yes);
            start();
        }
        QCOMPARE(expandedItems(), left);
    }

    void paneWidthIsStoredAndRestored()
    {
        ctx().DbSettings.exec(QStringLiteral("DELETE FROM defaults"));
        start();
        ombrelta::gui::LeftPane* pane = m_window->pane();
        QCOMPARE(pane->paneWidth(), 3585.0);
        auto* splitter = pane->findChild<QWidget*>(QStringLiteral("picSize"));
        QVERIFY(splitter);
        // 20 pixels (300 twips) right of where it took hold of the splitter, one move widens the
        // pane by those 300 twips.
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(0, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 10), splitter->mapToGlobal(QPointF(20, 10)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(splitter, &move);
        QCOMPARE(pane->paneWidth(), 3885.0);
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(0, 10));
        QCOMPARE(ctx().DbSettings.scalar(QStringLiteral("SELECT count(*) FROM defaults")).toInt(), 1);
        QCOMPARE(ctx().DbSettings.scalar(QStringLiteral("SELECT leftwidth FROM defaults")).toDouble(), 3885.0);

        // A step that would take the splitter to 500 or less stops the pane at 500.
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(0, 10));
        QMouseEvent left(QEvent::MouseMove, QPointF(-6200, 10), splitter->mapToGlobal(QPointF(-6200, 10)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(splitter, &left);
        QCOMPARE(pane->paneWidth(), 500.0);
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(-6200, 10));
        QCOMPARE(ctx().DbSettings.scalar(QStringLiteral("SELECT leftwidth FROM defaults")).toDouble(), 500.0);

        ctx().DbSettings.exec(QStringLiteral("UPDATE defaults SET leftwidth = 4200, DesignTime = 12"));
        m_window.reset();
        start();
        QCOMPARE(m_window->pane()->paneWidth(), 4200.0);
        QCOMPARE(m_window->pane()->width(), 280);
        QCOMPARE(ctx().CurrentDesignHour, 12);
    }

    // A name is shown as it was typed wherever it shows, also when it looks like markup: in the
    // editor of each kind of item, in the tree, the current item boxes and the window's title,
    // in the infiltration editor's room list and its tooltips, and in the job checker's list.
    // The room editor's captions carry it whole after their own words.
    void typedNamesShowAsTyped_data() { namedKinds(true); }
    void typedNamesShowAsTyped()
    {
        QFETCH(QString, kind);
        const QString name = QStringLiteral("Bob's <b>Office</b>");
        const QString asMarkup = ombrelta::testing::Seen(name, Qt::RichText);
        QVERIFY(asMarkup != name);
        start();
        const QString key = keyOfKind(kind);
        QVERIFY(!key.isEmpty());
        showNamed(kind, key, name);
        const QStringList shown = shownEverywhere();
        QVERIFY2(shown.filter(asMarkup).isEmpty(), qPrintable(shown.filter(asMarkup).join(QStringLiteral(" | "))));
        QVERIFY2(!shown.filter(name).isEmpty(), "the name shows somewhere");
        if (kind == QLatin1String("room")) {
            for (const auto& [caption, words] : {std::pair{"lblDimensions", " Dimensions:"}, std::pair{"lblInternalGains", " Internal Gains"}}) {
                auto* label = m_window->activeEditor()->findChild<QLabel*>(QString::fromLatin1(caption));
                QVERIFY(label);
                QCOMPARE(ombrelta::testing::Seen(label->text(), label->textFormat()), name + QString::fromLatin1(words));
            }
        }
        if (kind == QLatin1String("wall prefix")) {
            auto* prefix = m_window->activeEditor()->findChild<QLabel*>(QStringLiteral("lblPrefix"));
            QVERIFY(prefix);
            QCOMPARE(ombrelta::testing::Seen(prefix->text(), prefix->textFormat()), name);
        }
    }

    // A new job's item of that kind opened, its name box with its list.
    void openNameBox(const QString& kind, QString& key, QComboBox*& box)
    {
        start();
        key = keyOfKind(kind);
        QVERIFY(!key.isEmpty());
        ctx().RequiredEntryFlag = false;
        items().select(key);
        m_window->NodeClick(key);
        box = m_window->activeEditor()->findChild<QComboBox*>(QStringLiteral("cmbName"));
        QVERIFY(box && box->count() > 0);
    }

    // A name box emptied by the user names the item with its kind's first listed name, as an
    // item stored without a name opens: the box, the tree and the row say the same whether the
    // box is left for another item, the editor saved in place, or the item opened again.
    void anEmptiedNameIsTheListsFirstEverywhere_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("then");
        for (const char* kind : {"system", "zone", "room", "wall", "ceiling", "skylight", "floor"}) {
            for (const char* then : {"another item clicked", "saved in place", "left by Tab"})
                QTest::addRow("%s, %s", kind, then) << QString::fromLatin1(kind) << QString::fromLatin1(then);
        }
    }
    void anEmptiedNameIsTheListsFirstEverywhere()
    {
        QFETCH(QString, kind);
        QFETCH(QString, then);
        QString key;
        QComboBox* box = nullptr;
        openNameBox(kind, key, box);
        if (QTest::currentTestFailed())
            return;
        const QString first = box->itemText(0);
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        if (then == QLatin1String("another item clicked")) {
            press(QStringLiteral("custinfo"));
            press(key);
        } else if (then == QLatin1String("saved in place")) {
            m_window->SaveActiveEditor();
        } else {
            QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
        }
        box = m_window->activeEditor()->findChild<QComboBox*>(QStringLiteral("cmbName"));
        QVERIFY(box);
        // Leaving the box fills it at once, before any save comes to do it.
        if (then == QLatin1String("left by Tab"))
            QCOMPARE(box->currentText(), first);
        m_window->SaveActiveEditor();
        QCOMPARE(box->currentText(), first);
        QVERIFY2(items().item(key).caption.endsWith(first), qPrintable(items().item(key).caption));
        QCOMPARE(rowValue(key, QStringLiteral("Name")).toString(), first);
    }

    // A name typed is the user's own: the box never completes it into a listed name that
    // begins the same way ("West" stays "West", not "West Zone"). The tree follows each key,
    // and the box, the tree and the row hold what was typed once the box is left by Tab. A
    // listed name is taken when it is picked from the drop-down by the keys.
    void aTypedNameStaysAsTypedAndAPickedOneIsTheListed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("letters");  // of a listed name; 0: picked from the drop-down
        for (const char* kind : {"system", "zone", "room", "wall", "window", "door", "ceiling", "skylight", "floor"}) {
            QTest::addRow("%s, a listed name's first letter", kind) << QString::fromLatin1(kind) << 1;
            QTest::addRow("%s, a listed name less its last letter", kind) << QString::fromLatin1(kind) << -1;
            QTest::addRow("%s, a listed name picked", kind) << QString::fromLatin1(kind) << 0;
        }
    }
    void aTypedNameStaysAsTypedAndAPickedOneIsTheListed()
    {
        QFETCH(QString, kind);
        QFETCH(int, letters);
        QString key;
        QComboBox* box = nullptr;
        openNameBox(kind, key, box);
        if (QTest::currentTestFailed())
            return;
        // The longest listed name, so that a part of it is a name of its own.
        int longest = 0;
        for (int i = 1; i < box->count(); ++i) {
            if (box->itemText(i).size() > box->itemText(longest).size())
                longest = i;
        }
        const QString listed = box->itemText(longest);
        QVERIFY(listed.size() > 2);
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        QString expected = listed;
        if (letters != 0) {
            expected = listed.left(letters > 0 ? letters : listed.size() - 1);
            for (const QChar letter : expected) {
                QTest::keyClicks(box->lineEdit(), QString(letter));
                // The tree follows as one types.
                QVERIFY2(items().item(key).caption.endsWith(box->currentText()), qPrintable(items().item(key).caption));
            }
        } else {
            // Opened, moved through by the keys, and the listed name taken by Enter.
            box->showPopup();
            QAbstractItemView* view = box->view();
            QTRY_VERIFY(view->isVisible());
            view->setCurrentIndex(box->model()->index(0, 0));
            for (int i = 0; i < longest; ++i)
                QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Return);
        }
        QCOMPARE(box->currentText(), expected);
        QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
        QCOMPARE(box->currentText(), expected);
        QVERIFY2(items().item(key).caption.endsWith(expected), qPrintable(items().item(key).caption));
        m_window->SaveActiveEditor();
        // A window's or a door's save adds its size to the name ("-3x7"), as the delivered
        // option asks; the name before it is the one typed.
        const QString saved = kind == QLatin1String("window") || kind == QLatin1String("door")
                                  ? box->currentText().section(QLatin1Char('-'), 0, 0)
                                  : box->currentText();
        QCOMPARE(saved, expected);
        QCOMPARE(rowValue(key, QStringLiteral("Name")).toString(), box->currentText());
    }

    // A long name leaves every control of the editor where it was with a short one, the same
    // size: the editor asks no more room for it, and the room editor's captions cut it with an
    // ellipsis where their line ends, keeping the whole of it to show.
    void longNamesKeepTheControlsInPlace_data() { namedKinds(false); }
    void longNamesKeepTheControlsInPlace()
    {
        QFETCH(QString, kind);
        const QString longName = QStringLiteral("Northeast Corner Conference Room With Windows On Three Sides");
        start();
        const QString key = keyOfKind(kind);
        showNamed(kind, key, QStringLiteral("Lab"));
        const std::map<QString, QRect> shortPlaces = controlPlaces();
        showNamed(kind, key, longName);
        const std::map<QString, QRect> longPlaces = controlPlaces();
        QStringList moved;
        for (const auto& [control, place] : shortPlaces) {
            const auto found = longPlaces.find(control);
            if (found == longPlaces.end() || found->second != place)
                moved << control;
        }
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QStringLiteral(", "))));
        QCOMPARE(longPlaces.size(), shortPlaces.size());
        if (kind != QLatin1String("room"))
            return;
        auto* width = m_window->activeEditor()->findChild<QWidget*>(ArrayName(QStringLiteral("cD1"), 6));
        QVERIFY(width && width->isVisible());
        // The size boxes sit on a line of their own, under the caption that holds the name.
        auto* dimensions = m_window->activeEditor()->findChild<QWidget*>(QStringLiteral("lblDimensions"));
        QVERIFY(dimensions);
        QVERIFY(dimensions->mapTo(m_window.get(), QPoint(0, dimensions->height())).y() <= width->mapTo(m_window.get(), QPoint(0, 0)).y());
        // A name too long for the window, and the window made narrower: each caption takes the
        // width the editor gives it and shows as much of the name as fits there, cut with an
        // ellipsis.
        const QString longer = longName + QStringLiteral(", Next To The Stair To The Second Floor, ") + longName;
        m_window->resize(1400, m_window->height());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        showNamed(kind, key, longer);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_window->resize(1000, m_window->height());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (const auto& [caption, words] : {std::pair{"lblDimensions", " Dimensions:"}, std::pair{"lblInternalGains", " Internal Gains"}}) {
            auto* label = m_window->activeEditor()->findChild<ombrelta::gui::ElidedLabel*>(QString::fromLatin1(caption));
            QVERIFY(label);
            QCOMPARE(label->fullText(), longer + QString::fromLatin1(words));
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->fullText()) > label->contentsRect().width(),
                     qPrintable(QStringLiteral("%1 px of caption for a name of %2 px")
                                    .arg(label->contentsRect().width())
                                    .arg(label->fontMetrics().horizontalAdvance(label->fullText()))));
            QTRY_VERIFY2(label->text().endsWith(QChar(0x2026)) && label->fullText().startsWith(label->text().chopped(1)),
                         qPrintable(label->text()));
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(), qPrintable(label->text()));
            // The caption gave way: it lies wholly in the part of the editor the window shows.
            QCOMPARE(label->visibleRegion().boundingRect(), label->rect());
        }
    }

    // A message box shows its text as written, a name that looks like markup in it too: the
    // question before a room is removed, through the program's boxes. So does a progress window
    // that names a job by the number the user gave it.
    void messagesShowNamesAsTyped()
    {
        const QString name = QStringLiteral("Bob's <b>Office</b>");
        start();
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = ? WHERE job = 'working' AND Node = 5"), {name});
        giveRoomsSizes();
        items().setCaption(QStringLiteral("n5"), name);
        ombrelta::gui::MessageBoxUi boxes;
        boxes.setParentWindow(m_window.get());
        ctx().setUi(&boxes);
        QString seen;
        QString text;
        ombrelta::testing::WhenModalShows<QMessageBox> answer([&](QMessageBox& box) {
            const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            text = box.text();
            seen = label ? ombrelta::testing::Seen(label->text(), label->textFormat()) : QString();
            box.done(QMessageBox::No);
        });
        items().select(QStringLiteral("n5"));
        trigger("ItemDelete");
        ctx().setUi(&ui());
        QVERIFY2(text.contains(name), qPrintable(text));
        QCOMPARE(seen, text);
        QVERIFY(items().contains(QStringLiteral("n5")));

        ombrelta::gui::ProgressDialog progress(m_window.get(), false);
        const QString saving = QStringLiteral("Saving job ") + name + QStringLiteral("...");
        progress.begin(saving, 2);
        const auto* label = progress.dialog()->findChild<QLabel*>();
        QVERIFY(label);
        QCOMPARE(ombrelta::testing::Seen(label->text(), label->textFormat()), saving);
        progress.end();
    }

    // A drag of the splitter leaves it under the pointer, where the pointer let go: a quick drag
    // that brings two moves as much as a slow one that brings one move a pixel. Measured from
    // the point where the pointer took hold of the splitter, in the window, which stays put
    // while the pane widens; a fifth of the editor area to the right, and back to the left.
    void splitterFollowsThePointer_data()
    {
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("fifths");
        QTest::newRow("quick, to the right") << 2 << 1;
        QTest::newRow("slow, to the right") << 40 << 1;
        QTest::newRow("quick, to the left") << 2 << -1;
        QTest::newRow("slow, to the left") << 40 << -1;
    }
    void splitterFollowsThePointer()
    {
        QFETCH(int, moves);
        QFETCH(int, fifths);
        start();
        ombrelta::gui::LeftPane* pane = m_window->pane();
        auto* splitter = pane->findChild<QWidget*>(QStringLiteral("picSize"));
        QVERIFY(splitter);
        const QWidget* editors = m_window->findChild<QWidget*>(QStringLiteral("editorScroll"));
        const int distance = fifths * editors->width() / 5;
        QVERIFY(std::abs(distance) > 20);
        // The window has laid itself out around the pane's width from the settings: the
        // editors begin where the splitter ends.
        QTRY_COMPARE(editors->x(), splitter->geometry().right() + 1);
        const QPoint grab(splitter->width() / 2, splitter->height() / 3);
        const QPoint from = splitter->mapTo(m_window.get(), grab);
        const double widthBefore = pane->paneWidth();
        // Through the window system, as a person's pointer: the splitter holds the pointer from
        // the press to the release, wherever it goes.
        QWindow* window = m_window->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= moves; ++i)
            QTest::mouseMove(window, from + QPoint(distance * i / moves, 0));
        const QPoint to = from + QPoint(distance, 0);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        QCOMPARE(splitter->mapTo(m_window.get(), grab), to);
        QCOMPARE(pane->paneWidth(), widthBefore + distance * ombrelta::gui::kTwipsPerPixel);
        QCOMPARE(ctx().DbSettings.scalar(QStringLiteral("SELECT leftwidth FROM defaults")).toDouble(), pane->paneWidth());
    }

    // The captions of the left pane show whole, each on the line of its box and left of it,
    // in whatever font draws them: the pane lays them out from the font's own measure, not from
    // the widths Arial takes at 9.75 points (81 px for "Sens. Cooling", which DejaVu Sans draws
    // 89 px wide and a fallback font 160). Tried in the pane's own font and in the same font
    // spaced out to draw "Sens. Cooling" twice as wide as its place (wider than all the room
    // left of the boxes), at the designed width and a wider one.
    void paneCaptionsShowWholeBesideTheirBoxes()
    {
        start();
        ombrelta::gui::LeftPane* pane = m_window->pane();
        const auto label = [pane](int i) { return pane->findChild<QLabel*>(ArrayName(QStringLiteral("Label1"), i)); };
        const QFont own = label(3)->font();
        const double place = ombrelta::gui::TwipsToPixels(1215);
        const double drawn = QFontMetricsF(own).horizontalAdvance(label(3)->text());
        for (const double wider : {1.0, 2.0}) {
            QFont font = own;
            if (wider > 1)
                font.setLetterSpacing(QFont::PercentageSpacing, 100 * wider * place / drawn);
            for (int i : {0, 2, 3, 4})
                label(i)->setFont(font);
            for (const double width : {ombrelta::gui::LeftPane::kDesignWidth, 5000.0}) {
                pane->restoreWidth(width);
                const QString at = QStringLiteral("\"Sens. Cooling\" %1 px wide, pane %2 twips")
                                       .arg(label(3)->sizeHint().width())
                                       .arg(width);
                // "Current Item" is drawn 15 twips up, over the tree's last row of pixels.
                QStringList faults = ombrelta::testing::LayoutFaults(pane);
                faults.removeOne(QStringLiteral("Label1(0) \"Current Item\" lies over trvMain"));
                QVERIFY2(faults.isEmpty(), qPrintable(at + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
                const int splitter = pane->findChild<QWidget*>(QStringLiteral("picSize"))->x();
                for (int i = 0; i < 3; ++i) {
                    const QRect caption = label(i + 2)->geometry();
                    const QRect box = pane->load(i)->geometry();
                    QVERIFY2(caption.right() < box.left() && box.right() < splitter, qPrintable(at));
                    QVERIFY2(box.top() <= caption.center().y() && caption.center().y() <= box.bottom(), qPrintable(at));
                }
                QVERIFY2(label(0)->geometry().bottom() < pane->load(0)->y(), qPrintable(at));
                QVERIFY2(label(0)->geometry().right() < splitter, qPrintable(at));
            }
        }
    }

    void currentItemLoadsShowWholeBtuhUntilTheNextItem()
    {
        start();
        giveRoomsSizes();
        press(QStringLiteral("n5"));
        // The room editor has shown the room's gains; what follows is ours alone.
        ui().currentLoads.clear();
        ctx().ui().setCurrentLoads(1234.4, 56.5, 0);
        const auto box = [this](int i) {
            return m_window->pane()->findChild<QLineEdit*>(ArrayName(QStringLiteral("fpLoad1"), i))->text();
        };
        QCOMPARE(box(0), QStringLiteral("1234"));
        QCOMPARE(box(1), QStringLiteral("57"));
        QCOMPARE(box(2), QStringLiteral("0"));
        QCOMPARE(ui().currentLoads.size(), std::size_t(1));
        // The customer editor writes no loads of its own.
        press(QStringLiteral("custinfo"));
        QCOMPARE(box(0), QString());
    }

    void loadThatFailsLeavesNoGuardFlagSet()
    {
        ctx().DbSettings.exec(QStringLiteral("DROP TABLE defaults"));
        start();
        QVERIFY(!ctx().LoadingFlag);
        QVERIFY(!ctx().EditorBusyFlag);
        QVERIFY(shownTexts().contains(QStringLiteral("MDIForm_Load()")));
    }

    void exitPaths_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("jobNumber");
        QTest::addColumn<bool>("viaMenu");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QString>("messages");
        const QString question = QStringLiteral("Would you like to save the current job?");
        QTest::newRow("no customer row") << false << 0 << "" << false << true << "";
        QTest::newRow("yes with job number") << true << int(MsgAnswer::Yes) << "J-100" << false << true
                                             << question + QStringLiteral("|Saved job J-100 successfully!");
        QTest::newRow("yes without job number")
            << true << int(MsgAnswer::Yes) << "" << true << false << question + QStringLiteral("|You must enter a job number before saving!");
        QTest::newRow("no") << true << int(MsgAnswer::No) << "J-100" << true << true << question;
        QTest::newRow("cancel") << true << int(MsgAnswer::Cancel) << "J-100" << false << false << question;
        QTest::newRow("cancel from the menu") << true << int(MsgAnswer::Cancel) << "J-100" << true << false << question;
    }
    void exitPaths()
    {
        QFETCH(bool, customer);
        QFETCH(int, answer);
        QFETCH(QString, jobNumber);
        QFETCH(bool, viaMenu);
        QFETCH(bool, ends);
        QFETCH(QString, messages);
        start();
        // The room sized, so that it can be left: a room short of a dimension refuses the
        // save before the job number is looked at.
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Width = 20, Length = 30, Height = 9 WHERE job = 'working' AND Node = 5"));
        press(QStringLiteral("n5"));
        QVERIFY(!ctx().RequiredEntryFlag);
        // Opening the room saved the customer editor, which wrote the job's customer row.
        ctx().DbLoadData.exec(QStringLiteral("DELETE FROM Custdata WHERE job = 'working'"));
        if (customer)
            ctx().DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, tempjob) VALUES ('working', ?)"), {jobNumber});
        ctx().Customer.jobNumber = jobNumber;
        ui().answer(static_cast<MsgAnswer>(answer));
        const int rows = workingRows();

        if (viaMenu)
            trigger("mnuFileExit");
        else
            QCOMPARE(m_window->close(), ends);
        QCOMPARE(shownTexts(), messages);
        QCOMPARE(m_ended, ends);
        QCOMPARE(m_window->isVisible(), !ends);
        if (!ends) {
            QCOMPARE(workingRows(), rows);
            if (jobNumber.isEmpty())
                QCOMPARE(front(), QStringLiteral("frmCustInfo"));
            return;
        }
        QVERIFY(!ctx().DbLoadData.isOpen());
        QVERIFY(QFileInfo::exists(m_data->folder.file(QStringLiteral("Backup/loaddata.mdb"))));
        QVERIFY(QFileInfo::exists(m_data->folder.file(QStringLiteral("Backup/settings.mdb"))));
        reopenJobDatabase();
        QCOMPARE(workingRows(), 0);
        if (!jobNumber.isEmpty() && answer == int(MsgAnswer::Yes))
            QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job=?"), {jobNumber}).toInt(), rows);
    }

    // A new job and one click in the customer editor, then the exit: a click beside the
    // controls, on a frame or on a caption changes no value and the job goes without a
    // question; a click that changes a value asks.
    void aClickThatChangesNoValueLeavesTheJobUnchanged_data()
    {
        QTest::addColumn<QString>("spot");
        QTest::addColumn<bool>("asked");
        QTest::newRow("beside the customer frame") << "window" << false;
        QTest::newRow("in the frame, between its boxes") << "frame" << false;
        QTest::newRow("on a caption") << "caption" << false;
        QTest::newRow("on the option Inches") << "option" << true;
    }
    void aClickThatChangesNoValueLeavesTheJobUnchanged()
    {
        QFETCH(QString, spot);
        QFETCH(bool, asked);
        start();
        QCOMPARE(front(), QStringLiteral("frmCustInfo"));
        QWidget* editor = m_window->activeEditor();
        // A point of the widget where none of its children is.
        const auto bare = [](QWidget* w) {
            for (int y = w->contentsRect().top() + 2; y < w->contentsRect().bottom(); y += 3) {
                for (int x = w->contentsRect().left() + 2; x < w->contentsRect().right(); x += 3) {
                    if (!w->childAt(x, y))
                        return QPoint(x, y);
                }
            }
            return QPoint(-1, -1);
        };
        QWidget* target = editor;
        QPoint point;
        if (spot == QLatin1String("window")) {
            point = bare(editor);
        } else if (spot == QLatin1String("frame")) {
            const QList<QGroupBox*> frames = editor->findChildren<QGroupBox*>();
            const auto found = std::find_if(frames.begin(), frames.end(), [](auto* f) { return f->title() == QLatin1String("Customer"); });
            QVERIFY(found != frames.end());
            target = *found;
            point = bare(target);
        } else if (spot == QLatin1String("caption")) {
            const QList<QLabel*> labels = editor->findChildren<QLabel*>();
            const auto found = std::find_if(labels.begin(), labels.end(), [](auto* l) { return ombrelta::gui::PlainCaption(l->text()) == QLatin1String("Customer Name:"); });
            QVERIFY(found != labels.end());
            target = *found;
            point = target->rect().center();
        } else {
            auto* inches = editor->findChild<QRadioButton*>(ArrayName(QStringLiteral("optMeasure"), 1));
            QVERIFY(inches);
            target = inches;
            point = ombrelta::testing::clickPoint(inches);
        }
        QVERIFY2(target->rect().contains(point), qPrintable(spot));
        QTest::mouseClick(target, Qt::LeftButton, {}, point);
        ui().shown.clear();
        ui().answer(MsgAnswer::Cancel);

        QCOMPARE(m_window->close(), !asked);
        QCOMPARE(shownTexts(), asked ? QStringLiteral("Would you like to save the current job?") : QString());
        QCOMPARE(m_ended, !asked);
    }

    // A click on a closed drop-down list whose one entry is not chosen yet chooses it; a list
    // whose one entry is chosen, one of more entries, one that takes typing and a disabled one
    // do what they always did.
    void aClickChoosesTheOnlyEntryOfAList_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("one entry, not chosen") << QStringList{QStringLiteral("Only")} << -1 << false << true << true;
        QTest::newRow("one entry, chosen") << QStringList{QStringLiteral("Only")} << 0 << false << true << false;
        QTest::newRow("two entries") << QStringList{QStringLiteral("One"), QStringLiteral("Two")} << -1 << false << true << false;
        QTest::newRow("takes typing") << QStringList{QStringLiteral("Only")} << -1 << true << true << false;
        QTest::newRow("disabled") << QStringList{QStringLiteral("Only")} << -1 << false << false << false;
    }
    void aClickChoosesTheOnlyEntryOfAList()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, current);
        QFETCH(bool, editable);
        QFETCH(bool, enabled);
        QFETCH(bool, chosen);
        start();
        QComboBox box;
        box.addItems(entries);
        box.setEditable(editable);
        box.setCurrentIndex(current);
        box.setEnabled(enabled);
        ombrelta::testing::showActive(&box);
        QStringList activated;
        connect(&box, &QComboBox::textActivated, this, [&activated](const QString& text) { activated << text; });

        QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
        QCOMPARE(activated, chosen ? QStringList{QStringLiteral("Only")} : QStringList());
        QCOMPARE(box.currentIndex(), chosen ? 0 : current);
        box.hidePopup();
    }

    // Job A saved (or a fresh job never saved), job B another saved job whose room is the
    // "Lobby"; then, after another look at the items, the room renamed "Office" or nothing
    // changed, and the exit or the Open of B.
    void givingUpTheWorkingJobAsksOnlyWhenItChanged_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("messages");
        QTest::addColumn<bool>("replaced");
        const QString question = QStringLiteral("Would you like to save the current job?");
        const QString saved =
            QStringLiteral("|Job A already exists. Do you want to overwrite it?|Saved job A successfully!");
        QTest::newRow("exit right after the save") << true << false << false << 0 << "" << true;
        QTest::newRow("open right after the save") << true << true << false << 0 << "" << true;
        QTest::newRow("exit a new job only looked at") << false << false << false << 0 << "" << true;
        QTest::newRow("open over a new job only looked at") << false << true << false << 0 << "" << true;
        QTest::newRow("exit after a change, cancel") << true << false << true << int(MsgAnswer::Cancel) << question << false;
        QTest::newRow("exit a new job after a change, cancel")
            << false << false << true << int(MsgAnswer::Cancel) << question << false;
        QTest::newRow("open after a change, cancel") << true << true << true << int(MsgAnswer::Cancel) << question << false;
        QTest::newRow("open after a change, no") << true << true << true << int(MsgAnswer::No) << question << true;
        QTest::newRow("open after a change, yes") << true << true << true << int(MsgAnswer::Yes) << question + saved << true;
    }
    void givingUpTheWorkingJobAsksOnlyWhenItChanged()
    {
        QFETCH(bool, saved);
        QFETCH(bool, open);
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(QString, messages);
        QFETCH(bool, replaced);
        start();
        // A saved job's room has its dimensions, so it can be looked at too; a new job's room
        // is left alone, as opening it would ask for them.
        if (saved)
            giveRoomsSizes();
        const auto lookAround = [this, saved] {
            for (const char* key : {"n1", "n2", "n3", "n4", "n5", "n0", "custinfo"}) {
                if (saved || qstrcmp(key, "n5") != 0)
                    press(QString::fromLatin1(key));
            }
        };
        lookAround();
        if (saved)
            saveAs(QStringLiteral("A"));
        ombrelta::store::CopyJob(ctx(), QStringLiteral("working"), QStringLiteral("B"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'Lobby' WHERE job = 'B' AND Node = 5"));
        lookAround();
        if (changed) {
            press(QStringLiteral("n5"));
            typeName(QStringLiteral("Office"));
        }
        ui().shown.clear();
        ui().answer(static_cast<MsgAnswer>(answer));

        if (open)
            openThroughTheDialog(QStringLiteral("B"));
        else
            QCOMPARE(m_window->close(), replaced);
        QCOMPARE(shownTexts(), messages);
        if (!open) {
            QCOMPARE(m_ended, replaced);
            if (replaced)
                return;
        }
        QCOMPARE(ctx().Customer.jobNumber,
                 replaced ? QStringLiteral("B") : saved ? QStringLiteral("A") : QString());
        QCOMPARE(items().item(QStringLiteral("n5")).caption,
                 replaced ? QStringLiteral("Lobby") : changed ? QStringLiteral("Office") : QStringLiteral("Room"));
        // Whatever was typed is in the working rows or in the saved job.
        if (!replaced)
            QCOMPARE(rowValue(QStringLiteral("n5"), QStringLiteral("Name")).toString(), QStringLiteral("Office"));
        if (answer == int(MsgAnswer::Yes))
            QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT Name FROM Nodes WHERE job = 'A' AND Node = 5")).toString(),
                     QStringLiteral("Office"));
    }

    // An opening removed: its holder's editor comes to the front loaded, and a name typed there
    // is kept.
    void removingAnItemOpensItsParentLoaded()
    {
        start();
        const QString ceiling = add(QStringLiteral("n5"), "ItemCeiling");
        const QString skylight = add(ceiling, "ItemSkylight");
        const QString wall = add(QStringLiteral("n5"), "ItemWall");
        const QString window = add(wall, "ItemWindow");
        giveRoomsSizes();
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Direction = 0, unsaved = 0 WHERE job = 'working' AND Tag = 'wall'"));
        for (const auto& [opening, holder, editor] : {std::tuple{skylight, ceiling, "frmCeiling"},
                                                      std::tuple{window, wall, "frmWall"}}) {
            press(opening);
            trigger("ItemDelete");
            QVERIFY(!items().contains(opening));
            QCOMPARE(items().selectedKey(), holder);
            QCOMPARE(front(), QString::fromLatin1(editor));
            QCOMPARE(frontTxtID(), holder);
            auto* name = m_window->activeEditor()->findChild<QComboBox*>(QStringLiteral("cmbName"));
            QCOMPARE(name->currentText(), rowValue(holder, QStringLiteral("Name")).toString());
            typeName(QStringLiteral("Renamed ") + holder);
            press(QStringLiteral("n5"));
            QCOMPARE(rowValue(holder, QStringLiteral("Name")).toString(), QStringLiteral("Renamed ") + holder);
        }
    }

    void jobLeftBehindIsOfferedAtTheNextStart_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("resume") << int(MsgAnswer::Yes);
        QTest::newRow("start afresh") << int(MsgAnswer::No);
    }
    void jobLeftBehindIsOfferedAtTheNextStart()
    {
        QFETCH(int, answer);
        start();
        const QString wall = add(QStringLiteral("n5"), "ItemWall");
        // The program ends without its exit check, as in a crash.
        m_window.reset();
        ui().shown.clear();
        ui().answer(static_cast<MsgAnswer>(answer));
        start();
        QCOMPARE(shownTexts(), QStringLiteral("There appears to have been a job in progress when the program was last quit. "
                                              "This could be because of a program error or computer crash. Would you like "
                                              "to resume it?"));
        QCOMPARE(items().contains(wall), answer == int(MsgAnswer::Yes));
        QCOMPARE(rowValue(wall, QStringLiteral("Tag")).toString(),
                 answer == int(MsgAnswer::Yes) ? QStringLiteral("wall") : QString());
        QCOMPARE(front(), QStringLiteral("frmCustInfo"));
        QVERIFY(!ctx().LoadingFlag);
        QVERIFY(!ctx().RequiredEntryFlag);
    }

    // A click on a menu title opens its menu, with its entries in order, and runs nothing: no
    // message, no window, the job as it was.
    void menuTitlesOpenTheirMenusAndRunNothing_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("entries");
        const auto list = [](std::initializer_list<const char*> texts) {
            QStringList result;
            for (const char* text : texts)
                result << QString::fromLatin1(text);
            return result;
        };
        QTest::newRow("File") << "&File"
                              << list({"&New", "&Open...", "&Save", "&Import gbXML...", "&Backup...", "&Restore...",
                                       "&Compact/Repair DBs", "E&xit\tAlt+F4"});
        QTest::newRow("Reports") << "&Reports" << list({"&Reports...", "&System Report"});
        QTest::newRow("Utilities") << "&Utilities" << list({"&Batch Change", "&Rotate House"});
        QTest::newRow("Help") << "&Help" << list({"User &Manual...", "Check for &Updates...", "&About..."});
    }
    void menuTitlesOpenTheirMenusAndRunNothing()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, entries);
        start();
        const int rows = workingRows();
        QMenu* menu = openMenu(title);
        QVERIFY(menu);
        QStringList shown;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->isVisible())
                shown << action->text();
        }
        QCOMPARE(shown, entries);
        menu->hide();
        QCOMPARE(shownTexts(), QString());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!m_window->checker().window());
        QCOMPARE(workingRows(), rows);
    }

    // Every menu of the window, the bar first: each entry of a menu, and each title of the
    // bar, has a letter of its own, and the letter reaches that entry alone. In an open menu
    // the letter sets off its entry at once; on the bar Alt and the letter open the title's
    // menu or run its command. A letter two entries shared would only step between them.
    static QStringList everyMenu()
    {
        return {QStringLiteral("mnuMain"),      QStringLiteral("popFile"),       QStringLiteral("popReports"),
                QStringLiteral("mnuUtilities"), QStringLiteral("popHelp"),       QStringLiteral("popTreeRight"),
                QStringLiteral("popTreeSystem"), QStringLiteral("popDrag")};
    }
    void noTwoEntriesOfAMenuShareALetter_data()
    {
        QTest::addColumn<QString>("menu");
        for (const QString& menu : everyMenu())
            QTest::newRow(qPrintable(menu)) << menu;
    }
    void noTwoEntriesOfAMenuShareALetter()
    {
        QFETCH(QString, menu);
        start();
        QMenuBar* bar = m_window->menuBar();
        QVERIFY(bar->objectName() == everyMenu().front());
        QMenu* popup = m_window->findChild<QMenu*>(menu);
        QVERIFY(popup || menu == bar->objectName());
        // The bar's own overflow menu repeats the bar's entries.
        for (QMenu* other : m_window->findChildren<QMenu*>())
            QVERIFY2(qobject_cast<QMenuBar*>(other->parent()) || everyMenu().contains(other->objectName()), qPrintable(other->objectName()));
        QList<QAction*> entries;
        for (QAction* action : popup ? popup->actions() : bar->actions()) {
            if (!action->isSeparator() && action->isVisible())
                entries << action;
        }
        if (!popup) {
            auto* corner = qobject_cast<QToolButton*>(bar->cornerWidget(Qt::TopRightCorner));
            QVERIFY(corner && corner->defaultAction());
            entries << corner->defaultAction();
        }
        QVERIFY(!entries.isEmpty());

        // What the entries run is left out: each is only counted.
        std::map<QAction*, std::unique_ptr<QSignalSpy>> runs;
        QMap<int, QString> letters;
        for (QAction* entry : entries) {
            const QKeySequence letter = QKeySequence::mnemonic(entry->text());
            QVERIFY2(!letter.isEmpty(), qPrintable(entry->text() + QStringLiteral(" has no letter")));
            const int key = letter[0].key();
            QVERIFY2(!letters.contains(key), qPrintable(entry->text() + QStringLiteral(" shares its letter with ") + letters.value(key)));
            letters.insert(key, entry->text());
            if (!entry->menu()) {
                QObject::disconnect(entry, &QAction::triggered, nullptr, nullptr);
                runs[entry] = std::make_unique<QSignalSpy>(entry, &QAction::triggered);
            }
        }
        for (QAction* entry : entries) {
            const auto key = Qt::Key(QKeySequence::mnemonic(entry->text())[0].key());
            if (popup) {
                popup->popup(m_window->mapToGlobal(QPoint(40, 40)));
                QTRY_VERIFY(popup->isVisible());
                QTest::keyClick(popup, key);
            } else {
                ombrelta::testing::showActive(m_window.get());
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : m_window.get(), key, Qt::AltModifier);
            }
            if (QMenu* opened = entry->menu()) {
                QTRY_VERIFY2(opened->isVisible(), qPrintable(entry->text()));
                QTest::keyClick(opened, Qt::Key_Escape);
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get(), Qt::Key_Escape);
                QTRY_VERIFY(!opened->isVisible());
            } else {
                QTRY_VERIFY2(runs[entry]->count() == 1, qPrintable(entry->text() + QStringLiteral(" did not run")));
            }
            for (auto& [action, spy] : runs) {
                QVERIFY2(spy->count() == (action == entry ? 1 : 0),
                         qPrintable(QStringLiteral("%1 ran %2").arg(entry->text(), action->text())));
                spy->clear();
            }
            if (popup) {
                QVERIFY(!popup->isVisible());
                popup->hide();
            }
        }
        QVERIFY(!QApplication::activePopupWidget());
    }

    // The add-item bar answers the keyboard as it answers the mouse: Tab from the job tree
    // reaches its buttons, and Space or Enter on one adds its item under the chosen one. A
    // click on a button leaves the keyboard where it was.
    void theAddItemBarAnswersTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void theAddItemBarAnswersTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        start();
        giveRoomsSizes();
        press(QStringLiteral("n5"));
        auto* bar = m_window->findChild<QToolBar*>(QStringLiteral("mnuItems"));
        QVERIFY(bar);
        const auto button = [&](const char* tool) { return bar->widgetForAction(m_window->findChild<QAction*>(QString::fromLatin1(tool))); };
        QWidget* floor = button("ItemFloor");
        QVERIFY(floor);
        // Fonts that draw the bar wider than the window keep its last buttons behind its arrow
        // for more (held by the next test); a window as wide as the bar shows them all.
        if (!floor->isVisible())
            m_window->resize(m_window->width() + bar->sizeHint().width(), m_window->height());
        QTRY_VERIFY(floor->isVisible());
        m_window->tree()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(m_window->tree()->hasFocus());
        for (int step = 0; step < 200 && QApplication::focusWidget() != floor; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), floor);
        QTest::keyClick(floor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(childTags(QStringLiteral("n5")), QStringList{QStringLiteral("floor")});
        const QString added = items().childKeys(QStringLiteral("n5")).front();
        QCOMPARE(items().selectedKey(), added);
        QCOMPARE(front(), QStringLiteral("frmFloor"));

        // A window needs a wall: the click on its button is refused, and the keyboard stays in
        // the new floor's name.
        QWidget* typing = QApplication::focusWidget();
        QVERIFY(typing && front() == QStringLiteral("frmFloor") && m_window->activeEditor()->isAncestorOf(typing));
        ui().shown.clear();
        QTest::mouseClick(button("ItemWindow"), Qt::LeftButton);
        QVERIFY(!shownTexts().isEmpty());
        QCOMPARE(QApplication::focusWidget(), typing);
        QCOMPARE(childTags(added), QStringList());
    }

    // A bar narrower than its buttons hides the last of them behind its arrow for more; the
    // keyboard reaches that arrow as it reaches the buttons, whatever the fonts make of the bar.
    void theAddItemBarsArrowForMoreTakesTheKeyboard()
    {
        start();
        auto* bar = m_window->findChild<QToolBar*>(QStringLiteral("mnuItems"));
        QVERIFY(bar);
        bar->setMaximumWidth(bar->sizeHint().width() / 2);
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(more);
        QTRY_VERIFY(more->isVisible());
        m_window->tree()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(m_window->tree()->hasFocus());
        for (int step = 0; step < 200 && QApplication::focusWidget() != more; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), more);
    }

    void toolCommandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("modal");
        QTest::newRow("backup") << "mnuFileBackup" << "frmBackup" << true;
        QTest::newRow("restore") << "mnuFileRestore" << "frmRestore" << true;
        QTest::newRow("batch") << "mnuUtilBatch" << "frmBatchChange" << false;
        QTest::newRow("rotate") << "mnuUtilitiesRotate" << "frmRotate" << false;
    }
    void toolCommandsOpenTheirWindows()
    {
        QFETCH(QString, tool);
        QFETCH(QString, window);
        QFETCH(bool, modal);
        start();
        QString seen;
        if (modal) {
            // Polled: the window may run other event loops before it shows.
            QTimer poll;
            connect(&poll, &QTimer::timeout, this, [&] {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    seen = dialog->objectName();
                    dialog->close();
                }
            });
            poll.start(20);
            m_window->ActiveBar1_ToolClick(tool);
            QCOMPARE(seen, window);
        } else {
            m_window->ActiveBar1_ToolClick(tool);
            m_window->ActiveBar1_ToolClick(tool);
            const QList<QWidget*> open = m_window->findChildren<QWidget*>(window, Qt::FindDirectChildrenOnly);
            QCOMPARE(open.size(), 1);
            QVERIFY(open.front()->isVisible());
            QVERIFY(!open.front()->isModal());
            QCOMPARE(bool(open.front()->windowFlags() & Qt::WindowStaysOnTopHint), tool == QLatin1String("mnuUtilitiesRotate"));
            open.front()->close();
        }
        QCOMPARE(shownTexts(), QString());
    }

    void aRestoredJobFileReplacesTreeAndEditorsAndTheOldJobIsNotWrittenBack()
    {
        start();
        const QString wall = add(QStringLiteral("n5"), "ItemWall");
        QTemporaryDir out;
        const QString copy = out.filePath(QStringLiteral("loaddata.mdb"));
        ctx().DbLoadData.exec(QStringLiteral("VACUUM main INTO ?"), {copy});
        const QString archive = out.filePath(QStringLiteral("job.tvk"));
        QVERIFY(ombrelta::tools::WriteArchive(archive, {{copy, QStringLiteral("loaddata.mdb")}}, QString()).ok());
        // Work after the backup, with the new item's editor in front.
        const QString later = add(QStringLiteral("n5"), "ItemFloor");
        press(later);
        QCOMPARE(frontTxtID(), later);
        QPointer<QWidget> before = m_window->activeEditor();

        ombrelta::tools::RestoreWindow restore(ctx(), nullptr);
        restore.listArchive(archive);
        restore.vbtexport_Click(0);
        QCOMPARE(ui().lastText(), QStringLiteral("Restore completed!"));
        QVERIFY(items().contains(wall));
        QVERIFY(!items().contains(later));
        QVERIFY(!rowValue(later, QStringLiteral("Tag")).isValid());
        QCOMPARE(front(), QStringLiteral("frmCustInfo"));
        QVERIFY(before.isNull());  // dropped, not saved
        QVERIFY(!ctx().LoadingFlag);
        // Opening another item saves no editor of the old job into the restored rows.
        press(wall);
        QCOMPARE(frontTxtID(), wall);
        QVERIFY(!rowValue(later, QStringLiteral("Tag")).isValid());
    }

    // A job file kept read-only, holding the saved job GT1 and a job in progress: the window
    // resumes the job, every item's editor shows it, an item can be added for the session, the
    // System Report shows, Save says once why it cannot, and Exit asks nothing. The file is as
    // it was.
    void aReadOnlyJobFileIsViewedNotBroken()
    {
        {
            ombrelta::store::FlagGuard loading(ctx().LoadingFlag);
            QVERIFY(ombrelta::store::MakeTree(ctx()));
        }
        for (bool (*command)(ombrelta::store::AppContext&) :
             {ombrelta::store::AddWall, ombrelta::store::AddCeiling, ombrelta::store::AddFloor}) {
            items().select(QStringLiteral("n5"));
            QVERIFY(command(ctx()));
            ctx().RequiredEntryFlag = false;
        }
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Width = 10, Length = 12, Height = 8 "
                                             "WHERE Tag = 'room'"));
        // Complete surfaces, so that the job checker lets the System Report show.
        for (const char* table : {"walls", "ceilings", "floors"}) {
            const QString tag = QString::fromLatin1(table).chopped(1);
            const QVariant type =
                ctx().DbCommTables.scalar(QStringLiteral("SELECT ID FROM %1 ORDER BY ID LIMIT 1").arg(QString::fromLatin1(table)));
            ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Type = ?, Direction = 0, Length = 10, Width = 12, Height = 8 "
                                                 "WHERE Tag = ?"),
                                  {type.toString(), tag});
        }
        ctx().Customer.jobNumber = QStringLiteral("GT1");
        QVERIFY(ombrelta::store::SaveJob(ctx()));
        const QString path = m_data->folder.file(QStringLiteral("loaddata.mdb"));
        for (const ombrelta::store::DbFileInfo& info : ombrelta::store::dbFiles())
            ctx().db(info.id).close();
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const QByteArray held = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(ombrelta::store::OpenAllDatabases(ctx()));
        ombrelta::store::RebuildBindata(ctx());
        ui().shown.clear();

        start();
        QCOMPARE(ui().shown.size(), std::size_t(1));  // the job in progress is resumed
        QStringList keys;
        std::function<void(const QString&)> walk = [&](const QString& key) {
            for (const QString& child : items().childKeys(key)) {
                keys << child;
                walk(child);
            }
        };
        walk(QString());
        QCOMPARE(keys.size(), workingRows() + 2);
        for (const QString& key : std::as_const(keys)) {
            press(key);
            QVERIFY2(!front().isEmpty(), qPrintable(key));
        }
        const QString room = add(QStringLiteral("n1"), "ItemRoom");
        QCOMPARE(tagOf(room), QStringLiteral("room"));
        press(QStringLiteral("custinfo"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Width = 10, Length = 12, Height = 8 WHERE Node = ?"),
                              {ombrelta::store::NodeNumberText(room).toInt()});
        items().select(QStringLiteral("n5"));
        QMenu* reports = openMenu(QStringLiteral("&Reports"));
        QVERIFY(reports);
        QVERIFY(choose(reports, QStringLiteral("System Report")));
        auto* sheet = m_window->findChild<ombrelta::gui::ReportPreview*>(QStringLiteral("arSystemReport"));
        QVERIFY(sheet && sheet->isVisible());
        sheet->close();
        QVERIFY2(!shownTexts().contains(QStringLiteral("Error in procedure")), qPrintable(shownTexts()));

        ui().shown.clear();
        trigger("mnuFileSave");
        QCOMPARE(shownTexts(), QStringLiteral("The job cannot be saved: the job database ") + path
                                   + QStringLiteral(" is read-only. Make the file writable, then start Ombrelta again."));
        ui().shown.clear();
        trigger("mnuFileExit");
        QVERIFY(m_ended);
        QCOMPARE(shownTexts(), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), held);
        QVERIFY(!(QFile::permissions(path) & QFileDevice::WriteOwner));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void rotationLeavesNoEditorHoldingAnItem()
    {
        start();
        const QString wall = add(QStringLiteral("n5"), "ItemWall");
        // North, pressed in the wall editor as a user would.
        static_cast<ombrelta::store::ShellServices&>(*m_window).PressWallDirection(0);
        QCOMPARE(rowValue(wall, QStringLiteral("Direction")).toInt(), 0);
        press(wall);
        QCOMPARE(frontTxtID(), wall);
        auto* wallEditor = qobject_cast<ombrelta::gui::ItemEditor*>(m_window->editorWindow(QStringLiteral("frmWall")));
        QVERIFY(wallEditor);
        ombrelta::tools::RotateWindow rotate(ctx());
        rotate.Form_Load();
        rotate.Apply();
        QCOMPARE(ui().lastText(), QStringLiteral("Complete."));
        QCOMPARE(front(), QStringLiteral("frmCustInfo"));
        QCOMPARE(wallEditor->txtID(), QString());
        QCOMPARE(rowValue(wall, QStringLiteral("Direction")).toInt(), 1);
    }

    // Without a program for the file the desktop opens nothing: the user is told, not left waiting.
    void aFileTheDesktopCannotOpenIsTold()
    {
        ombrelta::gui::MessageBoxUi boxes;
        const QString manual = QDir::temp().filePath(QStringLiteral("Ombrelta_Manual.pdf"));
        QStringList handed;
        bool desktopOpens = false;
        boxes.setOpener([&](const QUrl& url) {
            handed << url.toLocalFile();
            return desktopOpens;
        });
        QStringList shown;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown << box->text();
                box->accept();
            }
        });
        closer.start(20);
        boxes.openFile(manual);
        QCOMPARE(handed, QStringList{manual});
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith(QStringLiteral("No program was found on this computer to open ")));
        QVERIFY(shown[0].contains(QDir::toNativeSeparators(manual)));

        desktopOpens = true;
        boxes.openFile(manual);
        QTest::qWait(60);
        QCOMPARE(handed.size(), 2);
        QCOMPARE(shown.size(), 1);
    }

    void helpCommandsOpenTheDataFolderFiles()
    {
        start();
        // A data folder that lost its manual says so.
        QFile::remove(m_data->folder.file(QStringLiteral("Ombrelta_Manual.pdf")));
        trigger("UserManual");
        QCOMPARE(shownTexts(), QStringLiteral("The user manual was not found."));
        QVERIFY(ui().opened.empty());

        // The next start puts the delivered manual back, and Help opens it through the desktop.
        ui().shown.clear();
        QVERIFY(ombrelta::shell::PrepareDataFolder(ctx(), ombrelta::testing::deliveredDir()));
        QTest::keyClick(m_window.get(), Qt::Key_F1);
        QVERIFY(ui().shown.empty());
        QCOMPARE(ui().opened.size(), std::size_t(1));
        QCOMPARE(ui().opened[0], m_data->folder.file(QStringLiteral("Ombrelta_Manual.pdf")));
        QCOMPARE(ombrelta::testing::bytesOf(ui().opened[0]),
                 ombrelta::testing::bytesOf(ombrelta::testing::deliveredDir() + QStringLiteral("/Ombrelta_Manual.pdf")));
        QVERIFY(ombrelta::testing::bytesOf(ui().opened[0]).startsWith("%PDF-"));

        for (const char* name : {"Tavik Software Updates.url", "Tavik Software.url"}) {
            QFile file(m_data->folder.file(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        trigger("mnuHelpUpdates");
        QCOMPARE(ui().opened.size(), std::size_t(2));
        QCOMPARE(QFileInfo(ui().opened[1]).fileName(), QStringLiteral("Tavik Software Updates.url"));

        trigger("mnuHelpAbout");
        QWidget* about = nullptr;
        QTRY_VERIFY((about = QApplication::activeModalWidget() ? nullptr
                                                               : m_window->findChild<QWidget*>(QStringLiteral("frmAbout"))));
        QCOMPARE(about->windowTitle(), QStringLiteral("About Ombrelta"));
        QVERIFY(about->findChild<QLabel*>(QStringLiteral("lblVersion"))->text().startsWith(QStringLiteral("Version ")));
        QTest::mouseClick(about->findChild<QWidget*>(QStringLiteral("lblWeb")), Qt::LeftButton);
        QCOMPARE(QFileInfo(ui().opened.back()).fileName(), QStringLiteral("Tavik Software.url"));
        about->close();
    }

    void compactionTellsItsSuccess()
    {
        start();
        trigger("mnuFileCRDB");
        QCOMPARE(shownTexts(), QStringLiteral("All databases compacted and repaired."));
        QVERIFY(ctx().DbLoadData.isOpen());
        QCOMPARE(workingRows(), 6);
    }

    // Nobody sees the checker's list while it is closed: looking at items and leaving their
    // editors builds none. Shown, it follows what the editors save.
    void theCheckerFollowsTheEditorsOnlyWhileShown()
    {
        start();
        for (const char* key : {"n1", "n2", "n3", "n4", "n1", "n2"})
            press(QString::fromLatin1(key));
        ombrelta::gui::OmbrCheck& check = m_window->checker();
        QVERIFY(!check.window());

        const auto listed = [this] { return checkerKeys(); };
        trigger("mnuOmbrCheck");
        QVERIFY(check.window() && check.window()->isVisible());
        QVERIFY2(listed().contains(QStringLiteral("n1")), qPrintable(listed().join(QLatin1Char(' '))));
        // The system gets its air flow; its editor is saved as the next item opens.
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET systemcfm = 1200 WHERE job = 'working' AND Node = 1"));
        press(QStringLiteral("n1"));
        press(QStringLiteral("n3"));
        QVERIFY2(!listed().contains(QStringLiteral("n1")), qPrintable(listed().join(QLatin1Char(' '))));
        check.window()->close();
        QTRY_VERIFY(!check.window());
    }

    // An open checker follows the item an editor saved, and only it: the other lines stay as
    // they were listed, and no progress window comes up for the save.
    void theOpenCheckerFollowsTheSavedItemAlone()
    {
        start();
        for (const char* key : {"n1", "n2", "n3", "n4", "n1", "n2"})
            press(QString::fromLatin1(key));
        ombrelta::gui::OmbrCheck& check = m_window->checker();
        trigger("mnuOmbrCheck");
        QVERIFY(check.window() && check.window()->isVisible());
        const auto listed = [this] { return checkerKeys(); };
        const QStringList before = listed();
        QVERIFY2(before.contains(QStringLiteral("n1")) && before.size() > 1, qPrintable(before.join(QLatin1Char(' '))));
        // The room gets its sizes behind the editors' back: no save of its editor follows, so
        // its line stays.
        QCOMPARE(before, (QStringList{QStringLiteral("n1"), QStringLiteral("n5")}));
        ctx().DbLoadData.exec(
            QStringLiteral("UPDATE Nodes SET Length = 20, Width = 12, Height = 8 WHERE job = 'working' AND Node = 5"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET systemcfm = 1200 WHERE job = 'working' AND Node = 1"));
        int advances = 0;
        ombrelta::gui::ProgressDialog::setAdvanceHook([&](QProgressDialog&, int) { ++advances; });
        press(QStringLiteral("n1"));
        press(QStringLiteral("n3"));
        ombrelta::gui::ProgressDialog::setAdvanceHook({});
        QCOMPARE(listed(), before.mid(1));

        QCOMPARE(advances, 0);
        check.window()->close();
        QTRY_VERIFY(!check.window());
    }

    // An open checker follows the items the tree gains, loses and moves, once the command is
    // over: a deleted wall's line goes (its double click would open nothing, or an item that
    // took its number), a wall added with nothing given is listed, and a moved wall's line
    // takes its new number and names its new room. The lines are then those a whole check
    // gives, and one whole check made them, however many steps the command took.
    void theOpenCheckerFollowsItemsAddedRemovedAndMoved_data()
    {
        QTest::addColumn<QString>("change");
        // A new job's items come with it, and its check is made once, not again for them.
        for (const char* change : {"add", "delete", "cut and paste", "drag", "new job"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void theOpenCheckerFollowsItemsAddedRemovedAndMoved()
    {
        QFETCH(QString, change);
        start();
        const QString otherRoom = add(QStringLiteral("n1"), "ItemRoom");
        const QString wall = add(QStringLiteral("n5"), "ItemWall");
        press(QStringLiteral("custinfo"));
        ombrelta::gui::OmbrCheck& check = m_window->checker();
        trigger("mnuOmbrCheck");
        QVERIFY(check.window() && check.window()->isVisible());
        ombrelta::testing::showActive(m_window.get());
        QVERIFY2(checkerKeys().contains(wall), qPrintable(checkerKeys().join(QLatin1Char(' '))));
        QTableWidget* grid = check.window()->grid();
        const QString wallLine = grid->item(static_cast<int>(checkerKeys().indexOf(wall)), 1)->text();

        int wholeChecks = 0;
        ombrelta::gui::ProgressDialog::setAdvanceHook([&](QProgressDialog& progress, int done) {
            wholeChecks += done == 0 && progress.labelText() == QLatin1String("Checking the items...") ? 1 : 0;
        });
        QString gone;
        QString come;
        if (change == QLatin1String("add")) {
            come = add(QStringLiteral("n5"), "ItemWall");
        } else if (change == QLatin1String("delete")) {
            items().select(wall);
            trigger("ItemDelete");
            gone = wall;
        } else if (change == QLatin1String("new job")) {
            trigger("mnuFileNew");
            gone = wall;
        } else {
            if (change == QLatin1String("drag")) {
                drag(wall, otherRoom, Qt::NoModifier);
            } else {
                items().select(wall);
                trigger("mnuTreeCut");
                items().select(otherRoom);
                trigger("mnuTreePaste");
            }
            ctx().RequiredEntryFlag = false;
            QCOMPARE(childTags(otherRoom), QStringList{QStringLiteral("wall")});
            gone = wall;
            come = items().childKeys(otherRoom).front();
        }
        QVERIFY(gone.isEmpty() || !items().contains(gone));
        QCoreApplication::processEvents();
        ombrelta::gui::ProgressDialog::setAdvanceHook({});
        QCOMPARE(wholeChecks, 1);
        const QStringList keys = checkerKeys();
        QVERIFY2(gone.isEmpty() || !keys.contains(gone), qPrintable(keys.join(QLatin1Char(' '))));
        QVERIFY2(come.isEmpty() || keys.contains(come), qPrintable(keys.join(QLatin1Char(' '))));
        QStringList lines;
        for (int row = 0; row < grid->rowCount(); ++row)
            lines << grid->item(row, 0)->text() + QLatin1Char('=') + grid->item(row, 1)->text();
        if (!come.isEmpty() && !gone.isEmpty()) {
            const QString moved = lines.filter(come + QLatin1Char('=')).join(QString()).section(QLatin1Char('='), 1);
            QVERIFY2(!moved.isEmpty() && moved != wallLine, qPrintable(moved));
        }
        // Each line's double click opens the item it names.
        for (const QString& key : keys)
            QVERIFY2(items().contains(key), qPrintable(key));
        QVERIFY(check.Generate());
        QStringList whole;
        for (int row = 0; row < grid->rowCount(); ++row)
            whole << grid->item(row, 0)->text() + QLatin1Char('=') + grid->item(row, 1)->text();
        QCOMPARE(lines, whole);
        check.window()->close();
        QTRY_VERIFY(!check.window());
    }

    void reportsWaitForACompleteJob()
    {
        start();
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET VAV = 1 WHERE Node = 1"));
        trigger("mnuReports");
        ombrelta::gui::OmbrCheck& check = m_window->checker();
        QVERIFY(check.window() && check.window()->isVisible());
        QVERIFY(check.SkipCFMCheck);
        QCOMPARE(shownTexts(), QString());
        QCOMPARE(rowValue(QStringLiteral("n1"), QStringLiteral("VAV")).toInt(), 1);

        // The checker's double click opens the item it names.
        check.vsfg_DblClick(QStringLiteral("n5"));
        QCOMPARE(items().selectedKey(), QStringLiteral("n5"));
        QCOMPARE(front(), QStringLiteral("frmRoom"));

        // The room gets its sizes; its editor, which shows none, is left first.
        giveRoomsSizes();
        check.window()->close();
        QTRY_VERIFY(!check.window());
        // The generator opens modally over the main window, its lists filled; closing it ends the command.
        QString generatorShown;
        {
            const ombrelta::testing::WhenModalShows<ombrelta::gui::ReportGenerator> close(
                [&generatorShown](ombrelta::gui::ReportGenerator& modal) {
                generatorShown = modal.objectName();
                if (auto* systems = modal.findChild<QListWidget*>(QStringLiteral("lstsys")))
                    generatorShown += QLatin1Char(' ') + systems->item(0)->text();
                if (auto* close = modal.findChild<QPushButton*>(QStringLiteral("vaBtn1(2)")))
                    close->click();
            });
            trigger("mnuReports");
        }
        QCOMPARE(generatorShown, QStringLiteral("frmReports ") + rowValue(QStringLiteral("n1"), QStringLiteral("Name")).toString());
        QCOMPARE(shownTexts(), QString());
        QVERIFY(!check.SkipCFMCheck);
        QCOMPARE(rowValue(QStringLiteral("n1"), QStringLiteral("VAV")).toInt(), 0);
    }

    // The Reports command through to its generator, closed at once; whether it opened.
    bool runReports() { return ombrelta::testing::RunReports(*m_window); }

    // Reports makes a zoned system variable air volume: the system editor in front shows it,
    // and leaving the editor keeps it.
    void reportsLeaveTheSettledSystemInItsEditor()
    {
        start();
        ctx().SettingAutoPeak = true;
        ui().answer(MsgAnswer::Yes);  // the system's room moves into the zone
        QVERIFY(!add(QStringLiteral("n1"), "ItemZone").isEmpty());
        QCOMPARE(tagOf(items().selectedKey()), QStringLiteral("zone"));
        giveRoomsSizes();
        press(QStringLiteral("n1"));
        ui().shown.clear();
        QCOMPARE(front(), QStringLiteral("frmSystem"));
        const auto option = [this](int index) {
            return m_window->activeEditor()->findChild<QRadioButton*>(ArrayName(QStringLiteral("optSysType"), index));
        };
        QVERIFY(option(0)->isChecked());

        QVERIFY(runReports());
        QCOMPARE(shownTexts(), QString());
        QCOMPARE(rowValue(QStringLiteral("n1"), QStringLiteral("VAV")).toInt(), 1);
        QCOMPARE(front(), QStringLiteral("frmSystem"));
        QVERIFY(option(1)->isChecked());
        QVERIFY(!option(0)->isChecked());
        press(QStringLiteral("n5"));
        QCOMPARE(rowValue(QStringLiteral("n1"), QStringLiteral("VAV")).toInt(), 1);
    }

    // The check before the reports reads what the editor in front shows, not what its row held
    // before: a room whose row lags behind its editor is saved, checked whole and reported.
    void reportsCheckWhatTheEditorInFrontShows()
    {
        start();
        giveRoomsSizes();
        press(QStringLiteral("n5"));
        QCOMPARE(front(), QStringLiteral("frmRoom"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Height = NULL WHERE job = 'working' AND Node = 5"));

        QVERIFY(runReports());
        QVERIFY(!m_window->checker().window());
        QCOMPARE(rowValue(QStringLiteral("n5"), QStringLiteral("Height")).toDouble(), 8.0);
    }

    // The Reports menu's System Report, chosen while a room of the system is selected, saves the
    // editor in front, rolls the job up afresh and shows that system's sheet in a window of its
    // own, modeless; with no item chosen it says what to do.
    void systemReportFromTheReportsMenuShowsAFreshRollUp()
    {
        start();
        items().select(QString());
        QMenu* reports = openMenu(QStringLiteral("&Reports"));
        QVERIFY(reports);
        QVERIFY(choose(reports, QStringLiteral("System Report")));
        QCOMPARE(shownTexts(), QStringLiteral("Please select a system or an item in a system to view this report."));
        QVERIFY(!m_window->findChild<QWidget*>(QStringLiteral("arSystemReport")));
        ui().shown.clear();

        // A wall with its loads in the room, and totals of the system left from long ago.
        giveRoomsSizes();
        ctx().DbLoadData.exec(QStringLiteral(
            "INSERT INTO Nodes (job, Node, Parent, Tag, Name, Type, Direction, Length, Height, partstd, partwtd, Construction, "
            "HeatLoad, CoolLoadSens, CoolLoadLat, unsaved, reCalculate) VALUES "
            "('working', 40, 5, 'wall', 'North', '12', 0, 20, 8, -999, -999, 'Frame', 4000, 2500, 0, 0, 0)"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET totalheat = 1, totalcoolsens = 1 WHERE Node = 1"));
        QCOMPARE(front(), QStringLiteral("frmCustInfo"));
        auto* name = m_window->activeEditor()->findChild<QLineEdit*>(ombrelta::gui::ArrayName(QStringLiteral("txtcust"), 0));
        QVERIFY(name);
        QTest::keyClicks(name, QStringLiteral("Acme Foods"));
        items().select(QStringLiteral("n5"));
        reports = openMenu(QStringLiteral("&Reports"));
        QVERIFY(reports);
        QVERIFY(choose(reports, QStringLiteral("System Report")));
        QCOMPARE(shownTexts(), QString());
        auto* sheet = m_window->findChild<ombrelta::gui::ReportPreview*>(QStringLiteral("arSystemReport"));
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QVERIFY(!sheet->isModal());
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Ombrelta Report - Customer: Acme Foods"));
        QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT Name FROM Custdata WHERE job = 'working'")).toString(),
                 QStringLiteral("Acme Foods"));
        const double heat = rowValue(QStringLiteral("n1"), QStringLiteral("totalheat")).toDouble();
        const double sens = rowValue(QStringLiteral("n1"), QStringLiteral("totalcoolsens")).toDouble();
        QVERIFY(heat >= 4000);
        QVERIFY(sens >= 2500);
        QVERIFY(reportLabel(*sheet, QStringLiteral("Label4")).startsWith(items().item(QStringLiteral("n1")).caption));
        QCOMPARE(reportLabel(*sheet, QStringLiteral("Label44")), QString::number(heat));
        QCOMPARE(reportLabel(*sheet, QStringLiteral("Label42")), QString::number(sens));
        sheet->close();
    }

    // The System Report is one window: a second call shows the fresh sheet there. Once the job
    // has changed since its sheet was made (here a wall's loads, as any path may change them),
    // the window shows no figure of it and prints nothing: it says so and offers Update, which
    // rolls up and shows the figures as they are now. What changes no figure (an item
    // expanded, a roll-up that finds the same totals) leaves the sheet as it is.
    void theSystemReportIsOneWindowThatNeverShowsOldTotals()
    {
        start();
        giveRoomsSizes();
        ctx().DbLoadData.exec(QStringLiteral(
            "INSERT INTO Nodes (job, Node, Parent, Tag, Name, Type, Direction, Length, Height, partstd, partwtd, Construction, "
            "HeatLoad, CoolLoadSens, CoolLoadLat, unsaved, reCalculate) VALUES "
            "('working', 40, 5, 'wall', 'North', '12', 0, 20, 8, -999, -999, 'Frame', 4000, 2500, 0, 0, 0)"));
        // The program waits for input: what it does then has run.
        const auto waitForInput = [] {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        };
        const auto systemReport = [this] {
            items().select(QStringLiteral("n5"));
            QMenu* reports = openMenu(QStringLiteral("&Reports"));
            return reports && choose(reports, QStringLiteral("System Report"));
        };
        const auto sheets = [this] {
            QList<ombrelta::gui::ReportPreview*> open;
            for (auto* sheet : m_window->findChildren<ombrelta::gui::ReportPreview*>(QStringLiteral("arSystemReport"))) {
                if (sheet->isVisible())
                    open << sheet;
            }
            return open;
        };
        const auto shown = [](ombrelta::gui::ReportPreview* sheet) {
            return !sheet->isOutOfDate() && sheet->findChild<QScrollArea*>()->isVisible()
                   && !sheet->findChild<QWidget*>(QStringLiteral("fraOutOfDate"))->isVisible()
                   && sheet->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled()
                   && sheet->findChild<QPushButton*>(QStringLiteral("cmdExportPdf"))->isEnabled();
        };
        QVERIFY(systemReport());
        QCOMPARE(sheets().size(), 1);
        ombrelta::gui::ReportPreview* sheet = sheets().front();
        const QString heat = reportLabel(*sheet, QStringLiteral("Label44"));
        QVERIFY(heat.toDouble() >= 4000);
        waitForInput();
        QVERIFY(shown(sheet));

        m_window->tree()->setItemExpanded(QStringLiteral("n1"), false);
        m_window->tree()->setItemExpanded(QStringLiteral("n1"), true);
        waitForInput();
        QVERIFY(shown(sheet));
        QVERIFY(systemReport());
        QCOMPARE(sheets(), QList<ombrelta::gui::ReportPreview*>{sheet});
        waitForInput();
        QVERIFY(shown(sheet));

        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET HeatLoad = 9000 WHERE job = 'working' AND Node = 40"));
        waitForInput();
        QVERIFY(sheet->isOutOfDate());
        QVERIFY(!sheet->findChild<QScrollArea*>()->isVisible());
        QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("fraOutOfDate"))->isVisible());
        for (const char* control : {"cmdPrint", "cmdExportPdf", "cmdNextPage", "spnPage"})
            QVERIFY2(!sheet->findChild<QWidget*>(QString::fromLatin1(control))->isEnabled(), control);
        QCOMPARE(sheets(), QList<ombrelta::gui::ReportPreview*>{sheet});

        sheet->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
        QCOMPARE(sheets(), QList<ombrelta::gui::ReportPreview*>{sheet});
        waitForInput();
        QVERIFY(shown(sheet));
        const double fresh = rowValue(QStringLiteral("n1"), QStringLiteral("totalheat")).toDouble();
        QVERIFY(fresh >= heat.toDouble() + 5000);
        QCOMPARE(reportLabel(*sheet, QStringLiteral("Label44")), QString::number(fresh));

        // Closed, the next call opens it again.
        sheet->close();
        QVERIFY(systemReport());
        QCOMPARE(sheets().size(), 1);
        QVERIFY(shown(sheets().front()));
        sheets().front()->close();
    }

    // The System Report runs the check the Reports command runs: a job the checker lists (here a
    // room no building has, 1e8 ft across, whose figures no report can print) brings the
    // checker forward and shows no sheet; once the job is whole, the sheet shows.
    void systemReportWaitsForAJobTheCheckerPasses()
    {
        start();
        giveRoomsSizes();
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Length = 1e8, Width = 1e8 WHERE job = 'working' AND Node = 5"));
        items().select(QStringLiteral("n5"));
        QMenu* reports = openMenu(QStringLiteral("&Reports"));
        QVERIFY(reports);
        QVERIFY(choose(reports, QStringLiteral("System Report")));
        ombrelta::gui::OmbrCheck& check = m_window->checker();
        QVERIFY(check.window() && check.window()->isVisible());
        QVERIFY(check.SkipCFMCheck);
        QVERIFY(!m_window->findChild<QWidget*>(QStringLiteral("arSystemReport")));
        QCOMPARE(shownTexts(), QString());

        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Length = 12, Width = 10 WHERE job = 'working' AND Node = 5"));
        check.window()->close();
        QTRY_VERIFY(!check.window());
        reports = openMenu(QStringLiteral("&Reports"));
        QVERIFY(reports);
        QVERIFY(choose(reports, QStringLiteral("System Report")));
        auto* sheet = m_window->findChild<ombrelta::gui::ReportPreview*>(QStringLiteral("arSystemReport"));
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY(!check.SkipCFMCheck);
        sheet->close();
    }

    // A job the checker passes whose roll-up cannot complete (a window's screen has no row in
    // the reference tables): Reports tells which item and opens no generator; the System Report
    // shows no sheet.
    void reportsDoNotOpenWhenTheRollUpFails()
    {
        start();
        giveRoomsSizes();
        ctx().DbLoadData.exec(QStringLiteral(
            "INSERT INTO Nodes (job, Node, Parent, Tag, Name, Type, Construction, Direction, Length, Height, partstd, "
            "partwtd, unsaved, reCalculate) VALUES ('working', 40, 5, 'wall', 'West', '1', "
            "'Wood Frame|NA|NA|2x4 Studs 16 in. o.c.|None|None|NA|Wood Siding|NA', 2, 10, 8, -999, -999, 0, 1)"));
        ctx().DbLoadData.exec(QStringLiteral(
            "INSERT INTO Nodes (job, Node, Parent, Tag, Name, Type, Construction, shadedd, Width, Height, NFRCuvalue, SHGC, "
            "unsaved, reCalculate) VALUES ('working', 41, 40, 'window', 'Pane', '1', 'Clear|2|Wood', "
            "'No Such Screen|Grass|None|a|b', 3, 4, 0.5, 0.6, 0, 1)"));
        QVERIFY(ombrelta::shell::CheckWorkingJob(ctx(), false, {}).empty());
        QString opened;
        {
            const ombrelta::testing::WhenModalShows<ombrelta::gui::ReportGenerator> close(
                [&opened](ombrelta::gui::ReportGenerator& modal) {
                    opened = modal.objectName();
                    modal.vaBtn1_Click(2);
                });
            trigger("mnuReports");
        }
        QCoreApplication::processEvents();
        QCOMPARE(opened, QString());
        QVERIFY(!m_window->checker().window());
        QVERIFY2(shownTexts().contains(QStringLiteral("West > Pane")), qPrintable(shownTexts()));
        QVERIFY2(shownTexts().contains(QStringLiteral("WindowScreens")), qPrintable(shownTexts()));

        ui().shown.clear();
        items().select(QStringLiteral("n5"));
        QMenu* reports = openMenu(QStringLiteral("&Reports"));
        QVERIFY(reports);
        QVERIFY(choose(reports, QStringLiteral("System Report")));
        QVERIFY(!m_window->findChild<QWidget*>(QStringLiteral("arSystemReport")));
        QVERIFY2(shownTexts().contains(QStringLiteral("West > Pane")), qPrintable(shownTexts()));
    }

    // The duct item stays open while Reports and then the System Report roll the job up: its
    // runs show the loads each roll-up left, and 0 before the job's first roll-up.
    void anOpenDuctItemShowsTheLoadsOfEachRollUp()
    {
        start();
        giveRoomsSizes();
        ctx().DbLoadData.exec(QStringLiteral(
            "INSERT INTO Nodes (job, Node, Parent, Tag, Name, Type, Direction, Length, Height, partstd, partwtd, Construction, "
            "HeatLoad, CoolLoadSens, CoolLoadLat, unsaved, reCalculate) VALUES "
            "('working', 40, 5, 'wall', 'North', '12', 0, 20, 8, -999, -999, 'Frame', 4000, 2500, 0, 0, 0)"));
        press(QStringLiteral("n4"));
        QCOMPARE(front(), QStringLiteral("frmInfVentDuct"));
        auto* frame = m_window->activeEditor()->findChild<QWidget*>(QStringLiteral("frameDuct"));
        QVERIFY(frame && frame->isVisible());
        // SA1's heating and cooling loads.
        const auto shown = [frame](int index) {
            return frame->findChild<ombrelta::gui::NumericBox*>(ombrelta::gui::ArrayName(QStringLiteral("fpdsinput"), index))->text();
        };
        QCOMPARE(shown(15), QStringLiteral("0"));
        QCOMPARE(shown(25), QStringLiteral("0"));
        for (const int heat : {4000, 9000}) {
            ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET HeatLoad = ? WHERE job = 'working' AND Node = 40"), {heat});
            QString shownOverTheGenerator;
            if (heat == 4000) {
                // While the generator is open over the main window, the duct item shows its roll-up.
                const ombrelta::testing::WhenModalShows<ombrelta::gui::ReportGenerator> close(
                    [&](ombrelta::gui::ReportGenerator& modal) {
                        shownOverTheGenerator = shown(15);
                        modal.vaBtn1_Click(2);
                    });
                trigger("mnuReports");
            } else {
                QMenu* reports = openMenu(QStringLiteral("&Reports"));
                QVERIFY(reports);
                QVERIFY(choose(reports, QStringLiteral("System Report")));
            }
            QCOMPARE(shownTexts(), QString());
            QCOMPARE(front(), QStringLiteral("frmInfVentDuct"));
            const double rolled = rowValue(QStringLiteral("n1"), QStringLiteral("snHeatLoad")).toDouble();
            QVERIFY(rolled >= heat);
            QCOMPARE(shown(15), QString::number(rolled, 'f', 0));
            QCOMPARE(shown(25), QString::number(rowValue(QStringLiteral("n1"), QStringLiteral("snCoolLoadSens")).toDouble(), 'f', 0));
            if (heat == 4000)
                QCOMPARE(shownOverTheGenerator, shown(15));
            for (auto* sheet : m_window->findChildren<ombrelta::gui::ReportPreview*>(QStringLiteral("arSystemReport")))
                sheet->close();
        }
    }

    // The report header prints the customer name as the customer editor holds it when the
    // report is built, saved or not.
    void reportsPrintTheCustomerEditorsBoxes()
    {
        start();
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Length = 20, Width = 12, Height = 8 WHERE Node = 5"));
        auto* name = m_window->activeEditor()->findChild<QLineEdit*>(ombrelta::gui::ArrayName(QStringLiteral("txtcust"), 0));
        QVERIFY(name);
        QTest::keyClicks(name, QStringLiteral("Acme Foods"));
        QString printed;
        QString stored;
        const ombrelta::testing::WhenModalShows<ombrelta::gui::ReportGenerator> build(
            [&](ombrelta::gui::ReportGenerator& generator) {
                // typed after the command saved the editor in front
                QTest::keyClicks(name, QStringLiteral(" Ltd"));
                stored = ctx().DbLoadData.scalar(QStringLiteral("SELECT Name FROM Custdata WHERE job = 'working'")).toString();
                const ombrelta::reports::BuiltReport built = generator.buildReport();
                if (const ombrelta::reports::ReportLabel* label = built.container.pageHeader.label(QStringLiteral("lblname")))
                    printed = label->caption;
                generator.vaBtn1_Click(2);
            });
        trigger("mnuReports");
        QCOMPARE(stored, QStringLiteral("Acme Foods"));
        QCOMPARE(printed, QStringLiteral("Acme Foods Ltd"));
    }

    void debugModeToggles()
    {
        start();
        trigger("mnuDebugToggle");
        QVERIFY(ctx().DebugMode);
        QVERIFY(m_window->findChild<QAction*>(QStringLiteral("mnuDebugToggle"))->isChecked());
        trigger("mnuDebugToggle");
        QVERIFY(!ctx().DebugMode);
    }

    // A new job, one press in the customer editor, then the exit. A press on a disabled control
    // sets nothing, and the job goes without a question. A middle-button press on the notes
    // pastes the selected text into them, a value set by the press alone: the exit saves it into
    // the customer row, then asks.
    void aPressThatSetsAValueIsSavedAtTheExit_data()
    {
        QTest::addColumn<QString>("spot");
        QTest::addColumn<QString>("saved");  // the notes the exit saves; empty: none, and no question
        QTest::newRow("on a disabled option") << "disabled" << QString();
        QTest::newRow("a middle-button paste into the notes") << "notes" << QStringLiteral("Gate code 4417, dog in the yard");
    }
    void aPressThatSetsAValueIsSavedAtTheExit()
    {
        QFETCH(QString, spot);
        QFETCH(QString, saved);
        start();
        QCOMPARE(front(), QStringLiteral("frmCustInfo"));
        QWidget* editor = m_window->activeEditor();
        if (spot == QLatin1String("disabled")) {
            auto* inches = editor->findChild<QRadioButton*>(ArrayName(QStringLiteral("optMeasure"), 1));
            QVERIFY(inches);
            inches->setEnabled(false);
            QTest::mouseClick(inches, Qt::LeftButton, {}, ombrelta::testing::clickPoint(inches));
            QVERIFY(!inches->isChecked());
        } else {
            // The notes come to the front without a press of their own.
            auto* shows = editor->findChild<QPushButton*>(ArrayName(QStringLiteral("vbtNotes"), 1));
            QVERIFY(shows);
            shows->click();
            auto* notes = editor->findChild<QPlainTextEdit*>(ArrayName(QStringLiteral("txtcust"), 24));
            QVERIFY(notes && notes->isVisible());
            QClipboard* clipboard = QGuiApplication::clipboard();
            if (clipboard->supportsSelection())
                clipboard->setText(saved, QClipboard::Selection);
            MiddleClickOnViewport click(notes, saved, !clipboard->supportsSelection());
            QTest::mouseClick(notes->viewport(), Qt::MiddleButton, {}, notes->viewport()->rect().center());
            QCOMPARE(notes->toPlainText(), saved);
            QCOMPARE(click.pressesOnTheBox, 0);
        }
        ui().shown.clear();
        ui().answer(MsgAnswer::Cancel);

        QCOMPARE(m_window->close(), saved.isEmpty());
        QCOMPARE(shownTexts(), saved.isEmpty() ? QString() : QStringLiteral("Would you like to save the current job?"));
        QCOMPARE(m_ended, saved.isEmpty());
        if (!saved.isEmpty())
            QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT Instnotes FROM Custdata WHERE job = 'working'")).toString(),
                     saved);
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
