#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "job/ItemTree.h"
#include "shell/AccessLetters.h"
#include "shell/MainWindow.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "store/Databases.h"
#include "support/MainWindowInput.h"
#include "support/OpenedDataFolder.h"
#include "support/WindowInput.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::MainWindow;

namespace {

// The letter a caption marks, upper case; a null QChar where it marks none.
QChar LetterOf(const QString& caption)
{
    const QKeySequence letter = QKeySequence::mnemonic(caption);
    if (letter.isEmpty() || letter[0].key() < Qt::Key_A || letter[0].key() > Qt::Key_Z)
        return {};
    return QChar(QLatin1Char(static_cast<char>('A' + (letter[0].key() - Qt::Key_A))));
}

// The caption as a person reads it.
QString Read(QString caption)
{
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    return caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// A control of an editor that should carry a letter: a caption of a box, or a button.
struct Control {
    QWidget* widget;
    QString caption;
    QWidget* target;  // the box a caption names; the button itself
};

// The captions of boxes and the buttons the editor shows now.
std::vector<Control> ShownControls(QWidget* editor)
{
    std::vector<Control> controls;
    for (QLabel* label : editor->findChildren<QLabel*>()) {
        if (label->isVisible() && label->buddy() && label->buddy()->isVisible() && ombrelta::gui::TakesEntries(label->buddy()))
            controls.push_back({label, label->text(), label->buddy()});
    }
    for (QAbstractButton* button : editor->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && !qobject_cast<QToolButton*>(button))
            controls.push_back({button, button->text(), button});
    }
    return controls;
}

// The buttons that show a size of the user's own list, one table of them per editor: their
// captions are the user's values, which take no letter. Each set's toggle (Cust./Close) has one.
bool IsPresetSize(const QString& editor, const QWidget* control)
{
    struct Set {
        const char* editor;
        const char* name;
        int count;
    };
    static const Set sets[] = {{"frmDoor", "vaBtn1", 9},     {"frmWindow", "vaBtn1", 9}, {"frmWindow", "vaBtn2", 9}, {"frmSkylight", "vaBtn1", 9},
                               {"frmWall", "vaBtn2", 21},    {"frmCeiling", "vaBtn2", 11}, {"frmCeiling", "vaBtn1", 11},
                               {"frmFloor", "vaBtn2", 11}};
    for (const Set& set : sets) {
        if (editor != QLatin1String(set.editor))
            continue;
        for (int i = 0; i < set.count; ++i) {
            if (control->objectName() == ArrayName(QString::fromLatin1(set.name), i))
                return true;
        }
    }
    return false;
}

}  // namespace

// The item editors answer Alt and a letter as a person working from the keyboard expects: the
// caption of every box and every button shows a letter, none shared with another control shown
// at the same time or with the menu bar, and the letter of a box's caption moves the keyboard
// into that box.
class TstEditorKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    std::unique_ptr<MainWindow> m_window;

    ombrelta::store::AppContext& ctx() { return m_data->ctx; }
    QString add(const QString& under, const char* tool) { return ombrelta::testing::AddTreeItem(*m_window, ctx(), under, tool); }

    // The menu bar's letters, which Alt reaches from anywhere in the window.
    std::map<QChar, QString> menuLetters()
    {
        std::map<QChar, QString> letters;
        for (QAction* action : m_window->menuBar()->actions()) {
            if (action->isVisible() && !LetterOf(action->text()).isNull())
                letters[LetterOf(action->text())] = QStringLiteral("menu bar: ") + action->text();
        }
        if (auto* debug = m_window->menuBar()->cornerWidget(Qt::TopRightCorner)) {
            QList<QAbstractButton*> buttons = debug->findChildren<QAbstractButton*>();
            buttons << qobject_cast<QAbstractButton*>(debug);
            for (QAbstractButton* button : buttons) {
                if (button && !LetterOf(button->text()).isNull())
                    letters[LetterOf(button->text())] = QStringLiteral("menu bar: ") + button->text();
            }
        }
        return letters;
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        // A box left empty tells its refusal to the test's messages, not in a window of its own.
        ombrelta::gui::NumericBox::setMessages(&m_data->ui);
        ombrelta::store::RebuildBindata(ctx());
        m_window = std::make_unique<MainWindow>(ctx());
        m_window->setProgramEnd([] {});
        ombrelta::testing::showActive(m_window.get());
        m_window->MDIForm_Load(nullptr);
    }
    void cleanup()
    {
        m_window.reset();
        ombrelta::gui::NumericBox::setMessages(nullptr);
        m_data.reset();
    }

    void everyBoxAndButtonTakesItsOwnLetter_data()
    {
        QTest::addColumn<QString>("kind");
        // Boxes a designer enters most, whose captions come before the rest in taking letters.
        QTest::addColumn<QStringList>("mostUsed");
        for (const char* kind : {"system", "zone", "wall", "window", "door", "ceiling", "skylight", "floor"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << QStringList{QStringLiteral("cmbName")};
        QTest::newRow("infiltration, ventilation and ducts") << QStringLiteral("infiltration, ventilation and ducts")
                                                             << QStringList{ArrayName(QStringLiteral("calcInput"), 13)};
        // The design temperatures before the customer's phones and addresses.
        QTest::newRow("customer") << QStringLiteral("customer")
                                  << QStringList{ArrayName(QStringLiteral("cmbbindata"), 1), ArrayName(QStringLiteral("cD1"), 0),
                                                 ArrayName(QStringLiteral("cD1"), 1), ArrayName(QStringLiteral("cD1"), 2)};
        QTest::newRow("room") << QStringLiteral("room")
                              << QStringList{QStringLiteral("cmbName"), ArrayName(QStringLiteral("cD1"), 6),
                                             ArrayName(QStringLiteral("cD1"), 5)};
    }
    void everyBoxAndButtonTakesItsOwnLetter()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, mostUsed);
        // The room keeps its place under the system when the zone comes.
        m_data->ui.answer(ombrelta::store::MsgAnswer::No);
        const QString zone = add(QStringLiteral("n1"), "ItemZone");
        const auto [wall, window, door, ceiling, skylight, floor] =
            ombrelta::testing::AddOneOfEachElement(*m_window, ctx(), QStringLiteral("n5"));
        ctx().RequiredEntryFlag = false;
        m_window->NodeClick(QStringLiteral("custinfo"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0, Width = 10, Length = 12, Height = 8 "
                                             "WHERE job = 'working' AND Tag = 'room'"));
        const std::map<QString, QString> keys{{QStringLiteral("customer"), QStringLiteral("custinfo")},
                                              {QStringLiteral("system"), QStringLiteral("n1")},
                                              {QStringLiteral("zone"), zone},
                                              {QStringLiteral("room"), QStringLiteral("n5")},
                                              {QStringLiteral("wall"), wall},
                                              {QStringLiteral("window"), window},
                                              {QStringLiteral("door"), door},
                                              {QStringLiteral("ceiling"), ceiling},
                                              {QStringLiteral("skylight"), skylight},
                                              {QStringLiteral("floor"), floor},
                                              {QStringLiteral("infiltration, ventilation and ducts"), QStringLiteral("n2")}};
        const QString key = keys.at(kind);
        ctx().jobTree().select(key);
        m_window->NodeClick(key);
        QWidget* editor = m_window->activeEditor();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        const QString editorName = editor->objectName();

        // The editor as it opens, and each tab of each of its tab controls shown then; then the
        // customer's notes; then the ventilation and the ducts of the system, and their tabs.
        std::vector<std::function<void()>> views{[] {}};
        // Shown again after another editor: its captions as they come back to the front.
        if (key != QLatin1String("custinfo")) {
            views.push_back([this, key] {
                m_window->NodeClick(QStringLiteral("custinfo"));
                ctx().jobTree().select(key);
                m_window->NodeClick(key);
            });
        }
        if (auto* notes = editor->findChild<QAbstractButton*>(ArrayName(QStringLiteral("vbtNotes"), 1)))
            views.push_back([notes] { notes->click(); });
        if (auto* rated = editor->findChild<QAbstractButton*>(QStringLiteral("chkNFRC")))
            views.push_back([rated] { rated->click(); });
        // The picker's other page of levels (the construction's number), which it builds anew.
        if (auto* number = editor->findChild<QAbstractButton*>(ArrayName(QStringLiteral("optMode"), 1)); number && number->isVisible())
            views.push_back([number] { number->click(); });
        // A box's calculator used: the item takes its result and the editor shows it anew.
        views.push_back([this, editor] {
            // The window is active again once the calculator closes (the window manager's part,
            // which the offscreen platform lacks).
            const auto activeAgain = qScopeGuard([this] { ombrelta::testing::showActive(m_window.get()); });
            // A size first, as the length of a wall or a floor.
            std::vector<Control> boxes = ShownControls(editor);
            std::stable_partition(boxes.begin(), boxes.end(), [](const Control& control) {
                auto* box = qobject_cast<ombrelta::gui::NumericBox*>(control.target);
                return box && box->lengthunit() != ombrelta::shell::LengthUnit::None;
            });
            for (const Control& control : boxes) {
                auto* box = qobject_cast<ombrelta::gui::NumericBox*>(control.target);
                if (!box || LetterOf(control.caption).isNull() || box->buttonhide() || !box->isEnabled())
                    continue;
                QTest::keyClick(box->window(), Qt::Key(Qt::Key_A + (LetterOf(control.caption).unicode() - 'A')), Qt::AltModifier);
                QTimer::singleShot(0, box, [] {
                    auto* popup = qobject_cast<ombrelta::gui::CalculatorPopup*>(QApplication::activePopupWidget());
                    QVERIFY(popup);
                    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_7, Qt::Key_Return})
                        QTest::keyClick(popup, key);
                });
                QTest::keyClick(box->editor(), Qt::Key_F4);
                return;
            }
        });
        if (key == QLatin1String("n2")) {
            for (const char* item : {"n3", "n4"}) {
                views.push_back([this, item] {
                    ctx().jobTree().select(QString::fromLatin1(item));
                    m_window->NodeClick(QString::fromLatin1(item));
                });
            }
        }
        // An empty state stands for the tabs of the view before it.
        std::vector<std::function<void()>> states;
        for (const auto& view : views) {
            states.push_back(view);
            states.push_back(nullptr);
        }

        const std::map<QChar, QString> menu = menuLetters();
        QVERIFY2(menu.size() >= 8, "the menu bar's letters are found");
        QSet<QChar> usedAnywhere;
        std::vector<std::pair<QString, QString>> unlettered;  // name, caption
        int lettered = 0;
        int reached = 0;
        // The letter each caption showed in the view before, by its control and its reading.
        std::map<std::pair<QWidget*, QString>, QChar> shownBefore;
        for (std::size_t at = 0; at < states.size(); ++at) {
            if (!states[at]) {
                std::vector<std::function<void()>> tabs;
                for (QTabBar* bar : editor->findChildren<QTabBar*>()) {
                    for (int tab = 0; bar->isVisible() && tab < bar->count(); ++tab)
                        tabs.push_back([bar, tab] { bar->setCurrentIndex(tab); });
                }
                states.insert(states.begin() + static_cast<std::ptrdiff_t>(at) + 1, tabs.begin(), tabs.end());
                continue;
            }
            states[at]();
            QVERIFY(m_window->activeEditor() == editor);
            QCoreApplication::processEvents();
            const std::vector<Control> shown = ShownControls(editor);
            std::map<QChar, QString> letters = menu;
            for (QTabBar* bar : editor->findChildren<QTabBar*>()) {
                for (int tab = 0; bar->isVisible() && tab < bar->count(); ++tab) {
                    if (!LetterOf(bar->tabText(tab)).isNull())
                        letters[LetterOf(bar->tabText(tab))] = QStringLiteral("tab ") + bar->tabText(tab);
                }
            }
            // A letter once shown stays while its control shows.
            std::map<std::pair<QWidget*, QString>, QChar> shownNow;
            for (const Control& control : shown) {
                shownNow[{control.widget, Read(control.caption)}] = LetterOf(control.caption);
                const auto before = shownBefore.find({control.widget, Read(control.caption)});
                QVERIFY2(before == shownBefore.end() || before->second.isNull() || before->second == LetterOf(control.caption),
                         qPrintable(QStringLiteral("%1 \"%2\" showed Alt+%3, now \"%4\"")
                                        .arg(control.widget->objectName(), Read(control.caption), before->second, control.caption)));
            }
            shownBefore = shownNow;
            for (const Control& control : shown) {
                // The caption reads as it did: the mark of its letter shows as an underline only.
                QVERIFY2(!Read(control.caption).contains(QLatin1Char('&')) || control.caption.contains(QStringLiteral("&&")),
                         qPrintable(control.caption));
                const QChar letter = LetterOf(control.caption);
                // A preset shows a size of the user's, rewritten as the user changes it: no letter
                // of its would last.
                QVERIFY2(letter.isNull() || !IsPresetSize(editorName, control.widget), qPrintable(control.caption));
                if (letter.isNull()) {
                    if (!IsPresetSize(editorName, control.widget))
                        unlettered.push_back({control.widget->objectName(), Read(control.caption)});
                    continue;
                }
                ++lettered;
                usedAnywhere.insert(letter);
                QVERIFY2(!letters.count(letter),
                         qPrintable(QStringLiteral("%1 \"%2\" shares Alt+%3 with %4")
                                        .arg(control.widget->objectName(), Read(control.caption), letter, letters[letter])));
                letters[letter] = Read(control.caption);
            }
            // Alt with a letter nothing carries types nothing into the box that has the keyboard.
            QChar spare;
            for (char c = 'A'; c <= 'Z' && spare.isNull(); ++c) {
                if (!letters.count(QLatin1Char(c)))
                    spare = QLatin1Char(c);
            }
            for (const Control& control : shown) {
                auto* box = qobject_cast<ombrelta::gui::NumericBox*>(control.target);
                if (spare.isNull() || !box || !box->isEnabled())
                    continue;
                box->editor()->setFocus();
                const QString text = box->text();
                QTest::keyClick(box->editor(), Qt::Key(Qt::Key_A + (spare.unicode() - 'A')), Qt::AltModifier);
                QVERIFY2(box->text() == text && !box->entryPending(),
                         qPrintable(QStringLiteral("Alt+%1 typed into %2: \"%3\"").arg(spare, box->objectName(), box->text())));
                break;
            }
            // Alt and the letter of a box's caption moves the keyboard into the box, wherever it was.
            for (const Control& control : shown) {
                const QChar letter = LetterOf(control.caption);
                if (letter.isNull() || qobject_cast<QAbstractButton*>(control.widget) || !control.target->isEnabled())
                    continue;
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus && focus->window() == m_window.get() ? focus : m_window.get(),
                                Qt::Key(Qt::Key_A + (letter.unicode() - 'A')), Qt::AltModifier);
                focus = QApplication::focusWidget();
                QVERIFY2(focus && (focus == control.target || control.target->isAncestorOf(focus)),
                         qPrintable(QStringLiteral("Alt+%1 (\"%2\") put the keyboard in %3, not %4")
                                        .arg(letter, Read(control.caption), focus ? focus->objectName() : QStringLiteral("nothing"),
                                             control.target->objectName())));
                ++reached;
                mostUsed.removeAll(control.target->objectName());
                // A refusal names the box by its caption as it reads.
                if (auto* box = qobject_cast<ombrelta::gui::NumericBox*>(control.target)) {
                    const QString named = ombrelta::gui::InputCaption(box);
                    QVERIFY2(!named.isEmpty() && Read(control.caption).startsWith(named), qPrintable(named));
                }
            }
        }
        QVERIFY2(lettered > 0 && reached > 0, "the editor shows lettered captions");
        QVERIFY2(mostUsed.isEmpty(), qPrintable(mostUsed.join(QLatin1Char(' ')) + QStringLiteral(" reached by no letter")));
        // A caption goes without a letter only where every letter it has is the menu bar's or
        // another control's of the editor.
        for (const auto& [name, caption] : unlettered) {
            QString free;
            for (const QChar c : caption) {
                const QChar letter = c.toUpper();
                if (letter >= QLatin1Char('A') && letter <= QLatin1Char('Z') && !menu.count(letter) && !usedAnywhere.contains(letter))
                    free += letter;
            }
            QVERIFY2(free.isEmpty(), qPrintable(QStringLiteral("%1 \"%2\" has no letter, though %3 are free")
                                                    .arg(name, caption, free)));
        }
    }
};

QTEST_MAIN(TstEditorKeys)
#include "tst_editorkeys.moc"
