#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QMenuBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>
#include <QToolBar>
#include <QToolButton>

#include "core/editors/airflow/DuctFrame.h"
#include "editors/airflow/FrameDuct.h"
#include "editors/openings/WindowEditor.h"
#include "exchange/ImportSummaryWindow.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportPreview.h"
#include "shell/DatabaseImportDialog.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxUi.h"
#include "shell/NumericBox.h"
#include "shell/OmbrCheck.h"
#include "shell/OpenJobDialog.h"
#include "shell/ProgressDialog.h"
#include "shell/SplashWindow.h"
#include "shell/WindowConventions.h"
#include "store/Databases.h"
#include "tools/BackupDialog.h"
#include "tools/BatchChangeDialog.h"
#include "tools/RestoreDialog.h"
#include "tools/RotateDialog.h"
#include "support/MainWindowInput.h"
#include "support/ModalWindow.h"
#include "support/OpenedDataFolder.h"
#include "support/ToolFakes.h"
#include "support/WindowInput.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::CalculatorPopup;
using ombrelta::gui::NumericBox;

namespace {

// A button's clicks, counted.
struct Clicks {
    QAbstractButton* button;
    std::unique_ptr<QSignalSpy> spy;
};

// Whether a person's click makes the control act: a button, a box that takes typing, a list
// to choose in, a tab. Displays (read-only boxes, lists nothing can be chosen in) and the parts
// of a control (the text of a list box or a spin box) are no controls of their own.
bool TakesClicks(QWidget* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        QWidget* parent = line->parentWidget();
        return !line->isReadOnly() && !qobject_cast<QComboBox*>(parent) && !qobject_cast<QAbstractSpinBox*>(parent);
    }
    // A list's header is a part of the list.
    if (auto* view = qobject_cast<QAbstractItemView*>(w))
        return !qobject_cast<QHeaderView*>(view) && view->selectionMode() != QAbstractItemView::NoSelection;
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        return !text->isReadOnly();
    // A grid's corner button, which chooses every cell, is a part of the grid.
    if (qobject_cast<QAbstractButton*>(w) && qobject_cast<QTableView*>(w->parentWidget()))
        return false;
    // A tab bar's own scroll arrows move its tabs, which the arrow keys do too.
    if (qobject_cast<QToolButton*>(w) && qobject_cast<QTabBar*>(w->parentWidget()))
        return false;
    // A menu bar's arrow for more shows the menus its width hides, which their Alt letters open
    // as well (the menu keys' table holds every menu of the bar).
    if (qobject_cast<QToolButton*>(w) && qobject_cast<QMenuBar*>(w->parentWidget()))
        return false;
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
           || qobject_cast<QTabBar*>(w) || qobject_cast<QSlider*>(w);
}

// The drop-down button of a numeric box: reached by the box's calculator keys, which the test
// presses in every box.
bool IsCalculatorButton(const QWidget* w)
{
    return w->objectName() == QLatin1String("dropdown") && qobject_cast<const NumericBox*>(w->parentWidget());
}

// The option buttons that work as one: Tab reaches the group, the arrow keys its buttons.
QList<QAbstractButton*> GroupOf(QAbstractButton* button)
{
    if (QButtonGroup* group = button->group())
        return group->buttons();
    if (!qobject_cast<QRadioButton*>(button) || !button->autoExclusive())
        return {button};
    QList<QAbstractButton*> group;
    for (QObject* sibling : button->parentWidget()->children()) {
        auto* radio = qobject_cast<QRadioButton*>(sibling);
        if (radio && radio->autoExclusive())
            group << radio;
    }
    return group;
}

// The controls the keyboard reaches by Tab (and Shift+Tab, which walks the same ring), from the
// control that has it, until the walk comes round.
QList<QWidget*> TabWalk(QWidget* window, int steps)
{
    QList<QWidget*> reached;
    for (int step = 0; step < steps; ++step) {
        QWidget* at = QApplication::focusWidget();
        if (at && at->window() == window && !reached.contains(at))
            reached << at;
        QTest::keyClick(at && at->window() == window ? at : window, Qt::Key_Tab);
    }
    return reached;
}

// The controls of a window a click reaches as it shows now.
QList<QWidget*> TakingClicks(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->isVisible() && control->isEnabled() && control->window() == window && TakesClicks(control)
            && !IsCalculatorButton(control))
            controls << control;
    }
    return controls;
}

// The lists and grids of a window the keyboard can reach: each takes Tab.
QList<QAbstractItemView*> KeyboardViews(QWidget* window)
{
    QList<QAbstractItemView*> views;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!qobject_cast<QHeaderView*>(view) && view->isVisible() && view->isEnabled() && view->window() == window
            && (view->focusPolicy() & Qt::TabFocus))
            views << view;
    }
    return views;
}

// A cell of the view halfway down its rows, in its first column shown: a Tab that walked the
// cells would move on from there. None in an empty view.
QModelIndex MiddleCell(QAbstractItemView* view)
{
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    if (!model || model->rowCount(root) == 0)
        return {};
    int column = 0;
    if (auto* table = qobject_cast<QTableView*>(view)) {
        while (column < model->columnCount(root) - 1 && table->isColumnHidden(column))
            ++column;
    }
    return model->index(model->rowCount(root) / 2, column, root);
}

// A cell of the view that can be typed in: the middle cell where it can, or else the first
// such cell in the view's order, its branches opened; none where no cell can.
QModelIndex EditableCell(QAbstractItemView* view)
{
    const QModelIndex middle = MiddleCell(view);
    if (middle.isValid() && (middle.flags() & Qt::ItemIsEditable))
        return middle;
    const QAbstractItemModel* model = view->model();
    std::function<QModelIndex(const QModelIndex&)> first = [&](const QModelIndex& parent) -> QModelIndex {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                if (model->index(row, column, parent).flags() & Qt::ItemIsEditable)
                    return model->index(row, column, parent);
            }
            if (const QModelIndex below = first(model->index(row, 0, parent)); below.isValid())
                return below;
        }
        return {};
    };
    const QModelIndex found = model ? first(view->rootIndex()) : QModelIndex();
    if (auto* tree = qobject_cast<QTreeView*>(view); tree && found.isValid()) {
        for (QModelIndex branch = found.parent(); branch.isValid(); branch = branch.parent())
            tree->expand(branch);
    }
    return found;
}

// The access letter of a control's caption: 0 where it has none.
int LetterOf(const QString& caption)
{
    const QKeySequence letter = QKeySequence::mnemonic(caption);
    return letter.isEmpty() ? 0 : letter[0].key();
}

// The calculator a numeric box opens by a key, caught as it opens and closed with Escape
// (which leaves the box as it was); whether it opened.
bool OpensCalculator(QLineEdit* text, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    bool opened = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* popup = qobject_cast<CalculatorPopup*>(QApplication::activePopupWidget()); popup && popup->isVisible()) {
            opened = true;
            look.stop();
            QTest::keyClick(popup, Qt::Key_Escape);
        }
    });
    look.start(5);
    text->setFocus(Qt::TabFocusReason);
    QTest::keyClick(text, key, modifiers);
    look.stop();
    return opened;
}

}  // namespace

// Every dialog and tool window of the program answers the keys as its buttons say: Enter
// presses the button that has the keyboard, Escape presses the window's Close or Cancel (or
// closes a window that has none, as its close box does), Tab reaches every control a click
// reaches, and a numeric box opens its calculator from the keyboard.
class TstWindowKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    QTemporaryDir m_settingsFolder;
    ombrelta::testing::FakeDialogs m_dialogs;
    std::unique_ptr<ombrelta::airflow::ducts::DuctFrame> m_ducts;

    ombrelta::store::AppContext& ctx() { return m_data->ctx; }
    QSettings& settings()
    {
        static QSettings kept(m_settingsFolder.filePath(QStringLiteral("keys.ini")), QSettings::IniFormat);
        return kept;
    }

    // Shows the window and runs `look` on it while it shows; the window goes afterwards.
    using Look = std::function<void(QWidget&)>;
    void showing(std::unique_ptr<QWidget> window, const Look& look)
    {
        // The windows that close themselves for good are kept here till the end of the look.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        ombrelta::testing::showActive(window.get());
        look(*window);
    }

    // Opens the window the row names, runs `look` on it while it shows, then lets it go.
    void open(const QString& name, const Look& look)
    {
        if (name == QLatin1String("report generator") || name == QLatin1String("report generator, flags shown")) {
            auto generator = std::make_unique<ombrelta::gui::ReportGenerator>(ctx());
            generator->setPlacementSettings(&settings());
            if (name.contains(QLatin1String("flags"))) {
                // As the start shows them when the job has October flags.
                auto* flags = generator->findChild<QWidget*>(QStringLiteral("Frame1"));
                QVERIFY(flags);
                flags->show();
                flags->raise();
                auto* list = generator->findChild<QTableWidget*>(QStringLiteral("vf1"));
                QVERIFY(list);
                list->show();
                for (const char* flag : {"Room 1: October load exceeds July", "Room 2: October load exceeds July", "System 1"}) {
                    list->insertRow(list->rowCount());
                    list->setItem(list->rowCount() - 1, 0, new QTableWidgetItem(QString::fromLatin1(flag)));
                }
            }
            showing(std::move(generator), look);
        } else if (name == QLatin1String("report preview")) {
            ombrelta::reports::ReportDocument document;
            document.title = QStringLiteral("Ombrelta Report");
            document.pages.resize(3);
            showing(std::make_unique<ombrelta::gui::ReportPreview>(document), look);
        } else if (name == QLatin1String("backup")) {
            ombrelta::tools::BackupServices services;
            services.dialogs = &m_dialogs;
            showing(std::make_unique<ombrelta::gui::BackupDialog>(ctx(), services), look);
        } else if (name == QLatin1String("restore")) {
            showing(std::make_unique<ombrelta::gui::RestoreDialog>(ctx(), &m_dialogs), look);
        } else if (name == QLatin1String("batch change")) {
            showing(std::make_unique<ombrelta::gui::BatchChangeDialog>(ctx()), look);
        } else if (name == QLatin1String("rotation")) {
            showing(std::make_unique<ombrelta::gui::RotateDialog>(ctx()), look);
        } else if (name == QLatin1String("job check")) {
            // Three walls in the delivered room, given nothing yet: the check lists each, so that
            // a Tab that walked the list's lines would move its highlight.
            for (int wall = 900; wall < 903; ++wall) {
                ctx().DbLoadData.exec(QStringLiteral("INSERT OR IGNORE INTO Nodes (job, Node, Parent, Tag, Name) "
                                                     "VALUES ('working', ?, 5, 'wall', 'Wall')"),
                                      {wall});
            }
            ombrelta::gui::OmbrCheck checker(ctx());
            QVERIFY(checker.Generate());
            checker.ShowOnTop();
            QPointer<ombrelta::gui::OmbrCheckWindow> window = checker.window();
            QVERIFY(window);
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            ombrelta::testing::showActive(window);
            look(*window);
        } else if (name == QLatin1String("open-job dialog")) {
            showing(std::make_unique<ombrelta::gui::OpenJobDialog>(ctx()), look);
        } else if (name == QLatin1String("import summary")) {
            showing(std::make_unique<ombrelta::gui::ImportSummaryWindow>(ombrelta::exchange::ImportSummary{}, m_data->ui), look);
        } else if (name == QLatin1String("database import")) {
            showing(std::make_unique<ombrelta::gui::DatabaseImportDialog>(m_data->ui, settings(), m_settingsFolder.path(),
                                                                         m_settingsFolder.path(), true),
                    look);
        } else if (name == QLatin1String("about box")) {
            showing(std::make_unique<ombrelta::gui::AboutBox>(), look);
        } else if (name == QLatin1String("sun screens")) {
            showing(std::make_unique<ombrelta::gui::SunScreenPicker>(), look);
        } else if (name == QLatin1String("duct estimator")) {
            m_ducts = std::make_unique<ombrelta::airflow::ducts::DuctFrame>(ctx());
            showing(std::make_unique<ombrelta::gui::frmDuctEst>(ctx(), *m_ducts), look);
        } else if (name == QLatin1String("calculator")) {
            showing(std::make_unique<CalculatorPopup>(12), look);
        } else if (name == QLatin1String("calculator command")) {
            auto window = std::make_unique<ombrelta::gui::MainWindow>(ctx());
            window->setProgramEnd([] {});
            ombrelta::testing::showActive(window.get());
            window->MDIForm_Load(nullptr);
            ombrelta::testing::TriggerTool(*window, "mnuCalculator");
            auto* calculator = window->findChild<CalculatorPopup*>(QStringLiteral("calc"));
            QVERIFY(calculator && calculator->isVisible());
            // Kept till the end of the look, as the windows that close themselves for good.
            calculator->setAttribute(Qt::WA_DeleteOnClose, false);
            look(*calculator);
        } else if (name == QLatin1String("progress")) {
            ombrelta::gui::ProgressDialog progress(nullptr, true);
            progress.begin(QStringLiteral("Saving job J-1..."), 10);
            QProgressDialog* window = progress.dialog();
            QVERIFY(window);
            ombrelta::testing::showActive(window);
            look(*window);
            progress.end();
        } else if (name.startsWith(QLatin1String("main window"))) {
            // The job's items: its system (given three piping runs, so that its grid has rows to
            // walk), its room, and the infiltration and ventilation of the system; Setup.
            for (int run = 1; run <= 3; ++run) {
                ctx().DbLoadData.exec(QStringLiteral("INSERT INTO IntLoads (job, node, pipesize, pipetype, insulation, length, roomtemp, "
                                                     "watertemp, heatloss, ID) VALUES ('working', 1, '2 in.', 'Copper', 'None', 10, "
                                                     "70, 180, 566, ?)"),
                                      {run});
            }
            auto window = std::make_unique<ombrelta::gui::MainWindow>(ctx());
            window->setProgramEnd([] {});
            ombrelta::testing::showActive(window.get());
            window->MDIForm_Load(nullptr);
            const QString item = name.section(QStringLiteral(", "), 1);
            const std::map<QString, QString> keys{{QStringLiteral("system"), QStringLiteral("n1")},
                                                  {QStringLiteral("room"), QStringLiteral("n5")},
                                                  {QStringLiteral("infiltration"), QStringLiteral("n2")},
                                                  {QStringLiteral("ventilation"), QStringLiteral("n3")},
                                                  {QStringLiteral("setup"), QStringLiteral("setup")}};
            if (!item.isEmpty()) {
                QVERIFY2(keys.count(item), qPrintable(item));
                ombrelta::testing::PressTreeItem(*window, keys.at(item));
                QVERIFY(window->activeEditor());
            }
            look(*window);
        } else if (name == QLatin1String("message box")) {
            ombrelta::gui::MessageBoxUi boxes;
            bool looked = false;
            ombrelta::testing::WhenModalShows<QMessageBox> when([&](QMessageBox& box) {
                // Keys and focus reach the active window only.
                looked = QTest::qWaitForWindowActive(&box);
                if (looked)
                    look(box);
                if (box.isVisible())
                    box.done(QMessageBox::Cancel);
            });
            boxes.message(QStringLiteral("Do you want to save the changes to the job?"), ombrelta::store::MsgIcon::Question,
                          ombrelta::store::MsgButtons::YesNoCancel, QString());
            QVERIFY(looked);
        } else {
            QFAIL(qPrintable(QStringLiteral("no window named ") + name));
        }
    }

    // The button Escape presses in the window the row names; none where Escape closes the
    // window itself.
    static QAbstractButton* closerOf(QWidget& window, const QString& closer)
    {
        if (closer.isEmpty())
            return nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(&window))
            return box->button(QMessageBox::Cancel);
        if (closer == QLatin1String("its Cancel"))
            return window.findChild<QPushButton*>();
        return window.findChild<QAbstractButton*>(closer);
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(ctx());
        settings().clear();
        m_dialogs = {};
    }
    void cleanup()
    {
        m_ducts.reset();
        m_data.reset();
    }

    // Enter takes a question's default: Yes, but No where Yes gives something up; closing the
    // window answers No.
    void aQuestionWhoseYesGivesSomethingUpTakesNoOnEnter_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("answer");
        using ombrelta::store::MsgAnswer;
        using ombrelta::store::MsgButtons;
        QTest::newRow("Yes the default, Enter") << int(MsgButtons::YesNo) << false << int(MsgAnswer::Yes);
        QTest::newRow("No the default, Enter") << int(MsgButtons::YesNoDefaultNo) << false << int(MsgAnswer::No);
        QTest::newRow("No the default, closed") << int(MsgButtons::YesNoDefaultNo) << true << int(MsgAnswer::No);
    }
    void aQuestionWhoseYesGivesSomethingUpTakesNoOnEnter()
    {
        QFETCH(int, buttons);
        QFETCH(bool, closed);
        QFETCH(int, answer);
        ombrelta::gui::MessageBoxUi boxes;
        bool looked = false;
        ombrelta::testing::WhenModalShows<QMessageBox> when([&](QMessageBox& box) {
            looked = QTest::qWaitForWindowActive(&box);
            if (closed)
                box.close();
            else
                QTest::keyClick(&box, Qt::Key_Return);
        });
        QCOMPARE(int(boxes.message(QStringLiteral("Would you like to put the Backup copy in place of the repaired file?"),
                                   ombrelta::store::MsgIcon::Exclamation, ombrelta::store::MsgButtons(buttons), QString())),
                 answer);
        QVERIFY(looked);
    }

    void everyWindowAnswersTheKeysAsItsButtonsSay_data()
    {
        QTest::addColumn<QString>("window");
        // The button Escape presses (by its name), "its Cancel" for the only button of Qt's
        // progress window (which cancels as that button does), or empty: Escape closes the
        // window as its close box does.
        QTest::addColumn<QString>("closer");
        // Whether Escape closes the window, or only a panel over it (or nothing at all).
        QTest::addColumn<bool>("closes");
        // Whether Tab is walked through the window.
        QTest::addColumn<bool>("tabs");
        QTest::newRow("report generator") << "report generator" << ArrayName(QStringLiteral("vaBtn1"), 2) << true << true;
        QTest::newRow("report generator, flags shown") << "report generator, flags shown" << ArrayName(QStringLiteral("cmdFlag"), 0)
                                                       << false << true;
        QTest::newRow("report preview") << "report preview" << "cmdClose" << true << true;
        QTest::newRow("backup") << "backup" << ArrayName(QStringLiteral("vbtexport"), 1) << true << true;
        QTest::newRow("restore") << "restore" << ArrayName(QStringLiteral("vbtexport"), 1) << true << true;
        QTest::newRow("batch change") << "batch change" << ArrayName(QStringLiteral("vaBtn1"), 0) << true << true;
        QTest::newRow("rotation") << "rotation" << "vaBtn2" << true << true;
        QTest::newRow("job check") << "job check" << "" << true << true;
        QTest::newRow("open-job dialog") << "open-job dialog" << ArrayName(QStringLiteral("vaOpen"), 2) << true << true;
        QTest::newRow("import summary") << "import summary" << "" << true << true;
        QTest::newRow("database import") << "database import" << "" << true << true;
        QTest::newRow("about box") << "about box" << "" << true << true;
        QTest::newRow("sun screens") << "sun screens" << "" << true << true;
        QTest::newRow("duct estimator") << "duct estimator" << "" << true << true;
        QTest::newRow("calculator") << "calculator" << "cmdCancel" << true << true;
        QTest::newRow("calculator command") << "calculator command" << "cmdCancel" << true << true;
        QTest::newRow("progress") << "progress" << "its Cancel" << true << true;
        QTest::newRow("message box") << "message box" << "Cancel" << true << true;
        // Escape leaves the main window be; Enter presses the editor's and the add-item bar's
        // buttons, and Tab reaches the bar, whose buttons Space presses too. Its editors' Tab
        // order is held elsewhere.
        QTest::newRow("main window") << "main window" << "" << false << true;
        // The editors that hold lists and grids on one page or another: Tab reaches each and
        // leaves it.
        for (const char* item : {"system", "room", "infiltration", "ventilation", "setup"}) {
            const QString name = QStringLiteral("main window, ") + QString::fromLatin1(item);
            QTest::newRow(qPrintable(name)) << name << "" << false << true;
        }
    }
    void everyWindowAnswersTheKeysAsItsButtonsSay()
    {
        QFETCH(QString, window);
        QFETCH(QString, closer);
        QFETCH(bool, closes);
        QFETCH(bool, tabs);

        // Escape, from whichever control has the keyboard.
        open(window, [&](QWidget& w) {
            QAbstractButton* pressed = closerOf(w, closer);
            QVERIFY2(closer.isEmpty() || pressed, qPrintable(closer));
            std::unique_ptr<QSignalSpy> spy;
            if (pressed)
                spy = std::make_unique<QSignalSpy>(pressed, &QAbstractButton::clicked);
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == &w ? focus : &w, Qt::Key_Escape);
            // Qt's progress window cancels by its own Escape as its Cancel does.
            if (auto* progress = qobject_cast<QProgressDialog*>(&w))
                QVERIFY(progress->wasCanceled());
            else if (spy)
                QCOMPARE(spy->count(), 1);
            QCOMPARE(!w.isVisible(), closes);
        });
        if (QTest::currentTestFailed())
            return;

        // Enter on each button that takes the keyboard presses that button alone. What the
        // buttons do is left out: each press is only counted.
        open(window, [&](QWidget& w) {
            std::vector<Clicks> buttons;
            for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
                if (!button->isVisible() || !button->isEnabled() || !(button->focusPolicy() & Qt::TabFocus))
                    continue;
                if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button))
                    continue;
                QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
                // A tool button's own action runs by the press too.
                if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->defaultAction())
                    QObject::disconnect(tool->defaultAction(), &QAction::triggered, nullptr, nullptr);
                buttons.push_back({button, std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked)});
            }
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                QAbstractButton* button = buttons[i].button;
                button->setFocus(Qt::TabFocusReason);
                QCOMPARE(QApplication::focusWidget(), button);
                // The main Enter for one button, the keypad's for the next.
                if (i % 2 == 0)
                    QTest::keyClick(button, Qt::Key_Return);
                else
                    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
                for (std::size_t j = 0; j < buttons.size(); ++j) {
                    QVERIFY2(buttons[j].spy->count() == (i == j ? 1 : 0),
                             qPrintable(QStringLiteral("Enter on %1 pressed %2 %3 times")
                                            .arg(button->text(), buttons[j].button->text())
                                            .arg(buttons[j].spy->count())));
                }
                buttons[i].spy->clear();
            }
            // Enter on a check box or an option button leaves it as it was.
            for (QAbstractButton* box : w.findChildren<QAbstractButton*>()) {
                if (!box->isVisible() || !box->isEnabled() || !box->isCheckable() || qobject_cast<QPushButton*>(box)
                    || qobject_cast<QToolButton*>(box))
                    continue;
                const bool checked = box->isChecked();
                box->setFocus(Qt::TabFocusReason);
                QTest::keyClick(box, Qt::Key_Return);
                QVERIFY2(box->isChecked() == checked, qPrintable(box->text()));
            }
        });
        if (QTest::currentTestFailed())
            return;

        // Each button's and each tab's access letter is its own in the window (the menu bar's
        // letters counted too), and Alt with it presses that button alone or shows that tab. In
        // the windows listed here every push button and every tab with a word on it has one.
        // Every page of every tab bar is shown in turn, so that each page's buttons are held.
        static const QStringList lettered{QStringLiteral("open-job dialog"),  QStringLiteral("report preview"),
                                          QStringLiteral("backup"),           QStringLiteral("restore"),
                                          QStringLiteral("batch change"),     QStringLiteral("rotation"),
                                          QStringLiteral("main window, setup"), QStringLiteral("report generator"),
                                          QStringLiteral("report generator, flags shown"), QStringLiteral("import summary")};
        // In these, worded check boxes too.
        static const QStringList letteredChecks{QStringLiteral("open-job dialog"), QStringLiteral("report preview"),
                                                QStringLiteral("report generator"),
                                                QStringLiteral("report generator, flags shown"),
                                                QStringLiteral("import summary")};
        static const QRegularExpression worded(QStringLiteral("[A-Za-z]"));
        open(window, [&](QWidget& w) {
            QList<QTabBar*> bars;
            for (QTabBar* bar : w.findChildren<QTabBar*>()) {
                if (bar->isVisible() && bar->window() == &w)
                    bars << bar;
            }
            // The pages to walk: each tab of each bar, or the window as it opens without one.
            std::vector<std::pair<QTabBar*, int>> pages{{nullptr, -1}};
            for (QTabBar* bar : bars) {
                for (int tab = 0; tab < bar->count(); ++tab)
                    pages.emplace_back(bar, tab);
            }
            for (const auto& [shownBar, shownTab] : pages) {
                if (shownBar) {
                    shownBar->setCurrentIndex(shownTab);
                    QCoreApplication::processEvents();
                }
                const QString page = shownBar ? QStringLiteral(" (tab \"%1\")").arg(shownBar->tabText(shownTab)) : QString();
                std::map<int, QString> letters;
                if (auto* main = qobject_cast<QMainWindow*>(&w)) {
                    for (QAction* menu : main->menuBar()->actions()) {
                        if (menu->isVisible() && LetterOf(menu->text()))
                            letters[LetterOf(menu->text())] = menu->text();
                    }
                }
                for (QTabBar* bar : bars) {
                    for (int tab = 0; tab < bar->count(); ++tab) {
                        const QString caption = bar->tabText(tab);
                        const int letter = LetterOf(caption);
                        QVERIFY2(letter || !caption.contains(worded) || !lettered.contains(window),
                                 qPrintable(QStringLiteral("The tab ") + caption + QStringLiteral(" has no letter")));
                        if (!letter)
                            continue;
                        QVERIFY2(!letters.count(letter),
                                 qPrintable(caption + QStringLiteral(" shares its letter with ") + letters[letter]));
                        letters[letter] = caption;
                    }
                }
                std::vector<Clicks> buttons;
                for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
                    if (!button->isVisible() || button->window() != &w)
                        continue;
                    const int letter = LetterOf(button->text());
                    const bool wordedButton =
                        (qobject_cast<QPushButton*>(button) ||
                         (qobject_cast<QCheckBox*>(button) && letteredChecks.contains(window))) &&
                        button->text().contains(worded);
                    QVERIFY2(letter || !wordedButton || !lettered.contains(window),
                             qPrintable(button->text() + QStringLiteral(" has no letter") + page));
                    if (!letter)
                        continue;
                    QVERIFY2(!letters.count(letter),
                             qPrintable(button->text() + QStringLiteral(" shares its letter with ") + letters[letter] + page));
                    letters[letter] = button->text();
                    if (!button->isEnabled())
                        continue;
                    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
                    buttons.push_back({button, std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked)});
                }
                for (std::size_t i = 0; i < buttons.size(); ++i) {
                    QAbstractButton* button = buttons[i].button;
                    QWidget* focus = QApplication::focusWidget();
                    QTest::keyClick(focus && focus->window() == &w ? focus : &w, Qt::Key(LetterOf(button->text())), Qt::AltModifier);
                    // A button pressed by its letter shows itself down a moment before it clicks.
                    QTRY_VERIFY2(buttons[i].spy->count() > 0, qPrintable(QStringLiteral("Alt and the letter of %1 pressed nothing").arg(button->text())));
                    for (std::size_t j = 0; j < buttons.size(); ++j) {
                        QVERIFY2(buttons[j].spy->count() == (i == j ? 1 : 0),
                                 qPrintable(QStringLiteral("Alt and the letter of %1 pressed %2 %3 times")
                                                .arg(button->text(), buttons[j].button->text())
                                                .arg(buttons[j].spy->count())));
                    }
                    buttons[i].spy->clear();
                }
            }
            // Alt with a tab's letter shows that tab, from whichever tab is shown.
            for (QTabBar* bar : bars) {
                for (int tab = bar->count() - 1; tab >= 0; --tab) {
                    const int letter = LetterOf(bar->tabText(tab));
                    if (!letter || !bar->isTabEnabled(tab))
                        continue;
                    QWidget* focus = QApplication::focusWidget();
                    QTest::keyClick(focus && focus->window() == &w ? focus : &w, Qt::Key(letter), Qt::AltModifier);
                    QVERIFY2(bar->currentIndex() == tab,
                             qPrintable(QStringLiteral("Alt and the letter of the tab %1 showed %2")
                                            .arg(bar->tabText(tab), bar->tabText(bar->currentIndex()))));
                }
            }
        });
        if (QTest::currentTestFailed())
            return;

        // Tab reaches every control a click reaches; a numeric box's calculator opens by F4 and
        // by Alt+Down.
        open(window, [&](QWidget& w) {
            const QList<QWidget*> controls = TakingClicks(&w);
            const QList<QWidget*> reached = tabs ? TabWalk(&w, 3 * static_cast<int>(controls.size()) + 40) : controls;
            for (QWidget* control : controls) {
                bool found = reached.contains(control);
                if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                    for (QAbstractButton* member : GroupOf(button))
                        found = found || reached.contains(member);
                }
                // The calculator's keys are typed: its own row below presses each.
                if (qobject_cast<CalculatorPopup*>(&w) && control->objectName().startsWith(QLatin1String("key")))
                    found = true;
                QVERIFY2(found, qPrintable(QStringLiteral("Tab never reaches %1 \"%2\"")
                                               .arg(QString::fromLatin1(control->metaObject()->className()),
                                                    control->objectName())));
            }
            // A bar's buttons, reached by Tab from whichever control has the keyboard, are pressed
            // by Space, each alone.
            for (QToolBar* bar : w.findChildren<QToolBar*>()) {
                if (!bar->isVisible())
                    continue;
                QList<QToolButton*> buttons;
                for (QAction* action : bar->actions()) {
                    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)); button && button->isVisible())
                        buttons << button;
                }
                QVERIFY2(!buttons.isEmpty(), qPrintable(bar->objectName()));
                QToolButton* pressed = nullptr;
                for (int step = 0; step < 3 * static_cast<int>(controls.size()) + 40 && !pressed; ++step) {
                    QWidget* at = QApplication::focusWidget();
                    pressed = buttons.contains(at) ? static_cast<QToolButton*>(at) : nullptr;
                    if (!pressed)
                        QTest::keyClick(at && at->window() == &w ? at : &w, Qt::Key_Tab);
                }
                QVERIFY2(pressed, qPrintable(QStringLiteral("Tab never reaches the bar ") + bar->objectName()));
                std::vector<std::unique_ptr<QSignalSpy>> runs;
                for (QToolButton* button : buttons) {
                    QObject::disconnect(button->defaultAction(), &QAction::triggered, nullptr, nullptr);
                    runs.push_back(std::make_unique<QSignalSpy>(button->defaultAction(), &QAction::triggered));
                }
                QTest::keyClick(pressed, Qt::Key_Space);
                for (std::size_t i = 0; i < runs.size(); ++i) {
                    QVERIFY2(runs[i]->count() == (buttons[static_cast<qsizetype>(i)] == pressed ? 1 : 0),
                             qPrintable(QStringLiteral("Space on %1 pressed %2").arg(pressed->text(), buttons[static_cast<qsizetype>(i)]->text())));
                }
            }
            // Tab leaves each list and grid for the window's next control, Shift+Tab for the
            // previous, from a cell amid its rows, without walking its cells; pressed back,
            // each key returns to the list. Within it, the arrow keys move between the cells.
            // Every page of every tab control is shown in turn, so that the lists of the pages
            // not shown first are walked too.
            QSet<QAbstractItemView*> walked;
            QSet<std::pair<QTabBar*, int>> shown;
            for (;;) {
                for (QAbstractItemView* view : KeyboardViews(&w)) {
                    if (walked.contains(view))
                        continue;
                    walked << view;
                    const QModelIndex cell = MiddleCell(view);
                    const QString name = QString::fromLatin1(view->metaObject()->className()) + QLatin1Char(' ') + view->objectName();
                    for (const bool forward : {true, false}) {
                        view->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                        QVERIFY2(QApplication::focusWidget() == view, qPrintable(name));
                        if (cell.isValid())
                            view->setCurrentIndex(cell);
                        QTest::keyClick(view, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
                        QVERIFY2(view->currentIndex() == cell,
                                 qPrintable(QStringLiteral("%1 walks its cells by %2").arg(name, forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"))));
                        QWidget* at = QApplication::focusWidget();
                        if (at == view) {
                            // Kept only where nothing else takes the keyboard.
                            QVERIFY2(TakingClicks(&w) == QList<QWidget*>{view},
                                     qPrintable(QStringLiteral("%1 keeps %2").arg(name, forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"))));
                            continue;
                        }
                        QVERIFY2(at && at->window() == &w && !view->isAncestorOf(at), qPrintable(name));
                        QTest::keyClick(at, forward ? Qt::Key_Backtab : Qt::Key_Tab, forward ? Qt::ShiftModifier : Qt::NoModifier);
                        QVERIFY2(QApplication::focusWidget() == view,
                                 qPrintable(QStringLiteral("%1 is not the control before %2").arg(name, at->objectName())));
                        QVERIFY(view->currentIndex() == cell);
                    }
                    // From a cell being typed in, as a click or the right button opens one, each key
                    // leaves the list the same way, the cell kept.
                    const QModelIndex typed = EditableCell(view);
                    for (const bool forward : {true, false}) {
                        if (!typed.isValid() || TakingClicks(&w) == QList<QWidget*>{view})
                            break;
                        view->setFocus(Qt::TabFocusReason);
                        view->setCurrentIndex(typed);
                        view->edit(typed);
                        QWidget* editor = QApplication::focusWidget();
                        QVERIFY2(editor && view->isAncestorOf(editor), qPrintable(name + QStringLiteral(": no cell editor")));
                        QTest::keyClick(editor, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
                        QWidget* at = QApplication::focusWidget();
                        QVERIFY2(at && at != view && !view->isAncestorOf(at) && view->currentIndex() == typed,
                                 qPrintable(QStringLiteral("%1 walks its cells by %2 from a cell being typed in")
                                                .arg(name, forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"))));
                    }
                    if (qobject_cast<QTableView*>(view) && cell.isValid() && view->model()->rowCount(view->rootIndex()) > 1) {
                        view->setFocus(Qt::TabFocusReason);
                        view->setCurrentIndex(cell);
                        QTest::keyClick(view, Qt::Key_Up);
                        QVERIFY2(view->currentIndex().row() == cell.row() - 1, qPrintable(name + QStringLiteral(": Up")));
                    }
                    if (QTest::currentTestFailed())
                        return;
                }
                std::optional<std::pair<QTabBar*, int>> page;
                for (QTabBar* bar : w.findChildren<QTabBar*>()) {
                    if (!bar->isVisible() || bar->window() != &w)
                        continue;
                    for (int tab = 0; tab < bar->count() && !page; ++tab) {
                        if (bar->isTabEnabled(tab) && !shown.contains({bar, tab}))
                            page = std::pair{bar, tab};
                    }
                }
                if (!page)
                    break;
                shown << *page;
                page->first->setCurrentIndex(page->second);
            }
            for (NumericBox* box : w.findChildren<NumericBox*>()) {
                if (!box->isVisible() || !box->isEnabled() || box->buttonhide())
                    continue;
                QVERIFY2(OpensCalculator(box->editor(), Qt::Key_F4, Qt::NoModifier), qPrintable(box->objectName()));
                QVERIFY2(OpensCalculator(box->editor(), Qt::Key_Down, Qt::AltModifier), qPrintable(box->objectName()));
            }
            if (auto* check = qobject_cast<ombrelta::gui::OmbrCheckWindow*>(&w)) {
                // Enter on a row opens its item, as a double click on it does.
                QTableWidget* grid = check->grid();
                QVERIFY(grid->rowCount() > 0);
                QSignalSpy opened(check, &ombrelta::gui::OmbrCheckWindow::rowActivated);
                grid->setFocus(Qt::TabFocusReason);
                // No row chosen: nothing to open.
                grid->setCurrentCell(-1, -1);
                QTest::keyClick(grid, Qt::Key_Return);
                QCOMPARE(opened.count(), 0);
                grid->setCurrentCell(grid->rowCount() - 1, 1);
                QTest::keyClick(grid, Qt::Key_Return);
                QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
                QCOMPARE(opened.count(), 2);
                QCOMPARE(opened.first().at(0).toString(), grid->item(grid->rowCount() - 1, 0)->text());
            }
            if (auto* calculator = qobject_cast<CalculatorPopup*>(&w)) {
                // Each key of the pad has a key on the keyboard that does what a click on it
                // does, from the same display.
                const std::pair<const char*, Qt::Key> keys[] = {
                    {"7", Qt::Key_7},        {"+", Qt::Key_Plus},       {"2", Qt::Key_2},      {"*", Qt::Key_Asterisk},
                    {"3", Qt::Key_3},        {"-", Qt::Key_Minus},      {"1", Qt::Key_1},      {"/", Qt::Key_Slash},
                    {"4", Qt::Key_4},        {".", Qt::Key_Period},     {"5", Qt::Key_5},      {"+/-", Qt::Key_F9},
                    {"BS", Qt::Key_Backspace}, {"6", Qt::Key_6},        {"=", Qt::Key_Equal},  {"8", Qt::Key_8},
                    {"CE", Qt::Key_Delete},  {"9", Qt::Key_9},          {"0", Qt::Key_0},      {"C", Qt::Key_C},
                };
                auto* display = calculator->findChild<QLineEdit*>(QStringLiteral("display"));
                QVERIFY(display);
                QStringList pad;
                for (QPushButton* key : calculator->findChildren<QPushButton*>()) {
                    if (key->objectName().startsWith(QLatin1String("key")))
                        pad << key->objectName().mid(3);
                }
                for (const auto& [name, key] : keys) {
                    pad.removeAll(QString::fromLatin1(name));
                    // The pad's keys on a calculator of the same start, the keyboard's on this one.
                    CalculatorPopup clicked(12);
                    for (const auto& [earlier, unused] : keys) {
                        if (QLatin1String(earlier) == QLatin1String(name))
                            break;
                        clicked.press(QString::fromLatin1(earlier));
                    }
                    clicked.press(QString::fromLatin1(name));
                    QTest::keyClick(calculator, key, Qt::NoModifier);
                    QCOMPARE(display->text(), clicked.findChild<QLineEdit*>(QStringLiteral("display"))->text());
                }
                QVERIFY2(pad.isEmpty(), qPrintable(pad.join(QLatin1Char(' '))));
            }
        });
    }

    // The Calculator command's window belongs to no box: it says so, and its result, the figure
    // it shows, is copied by Ctrl+C and by its Copy button, to be pasted where it is wanted.
    // Its OK closed it, and 15 went nowhere.
    void theCalculatorCommandsResultIsCopied()
    {
        ombrelta::gui::MainWindow window(ctx());
        window.setProgramEnd([] {});
        ombrelta::testing::showActive(&window);
        window.MDIForm_Load(nullptr);
        ombrelta::testing::TriggerTool(window, "mnuCalculator");
        auto* calculator = window.findChild<CalculatorPopup*>(QStringLiteral("calc"));
        QVERIFY(calculator && calculator->isVisible());
        auto* note = calculator->findChild<QLabel*>(QStringLiteral("lblNote"));
        QVERIFY(note && note->isVisible());
        QVERIFY2(note->text().contains(QStringLiteral("no box")) && note->text().contains(QStringLiteral("Ctrl+C")),
                 qPrintable(note->text()));
        for (const Qt::Key key : {Qt::Key_5, Qt::Key_Asterisk, Qt::Key_3, Qt::Key_Equal})
            QTest::keyClick(calculator, key);
        QCOMPARE(calculator->findChild<QLineEdit*>(QStringLiteral("display"))->text(), QStringLiteral("15"));
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        QTest::keyClick(calculator, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("15"));
        // The figure stays: Ctrl+C is no C, which clears it.
        QCOMPARE(calculator->findChild<QLineEdit*>(QStringLiteral("display"))->text(), QStringLiteral("15"));
        QTest::keyClick(calculator, Qt::Key_Plus);
        QTest::keyClick(calculator, Qt::Key_2);
        clipboard->setText(QStringLiteral("before"));
        auto* copy = calculator->findChild<QPushButton*>(QStringLiteral("cmdCopy"));
        QVERIFY(copy && copy->isVisible());
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(clipboard->text(), QStringLiteral("2"));
        QVERIFY(calculator->isVisible());
    }
};

QTEST_MAIN(TstWindowKeys)
#include "tst_windowkeys.moc"
