#include <QtTest>

#include <map>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStyle>
#include <QStyleOptionButton>

#include "shell/AccessLetters.h"
#include "shell/DrillDownPicker.h"
#include "shell/LeftPane.h"
#include "shell/MainWindow.h"
#include "shell/NumericBox.h"
#include "shell/OmbrCheck.h"
#include "shell/WindowConventions.h"
#include "job/AddItems.h"
#include "store/Databases.h"
#include "job/ItemTree.h"
#include "job/NodeIds.h"
#include "support/EditorInput.h"
#include "support/OpenedDataFolder.h"
#include "support/WindowInput.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::DrillDownPicker;
using ombrelta::gui::MainWindow;
using ombrelta::gui::NumericBox;

// The wall, ceiling and floor editors in the main window over the delivered data: the fresh
// job's room n5 is 30 ft wide, 40 ft long and 8.5 ft high.
class TstSurfaceEditors : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    std::unique_ptr<MainWindow> m_window;

    ombrelta::store::AppContext& ctx() { return m_data->ctx; }
    ombrelta::testing::ScriptedUi& ui() { return m_data->ui; }
    ombrelta::store::ItemTree& items() { return ctx().jobTree(); }

    void start()
    {
        m_window = std::make_unique<MainWindow>(ctx());
        m_window->setProgramEnd([] {});
        m_window->resize(1400, 900);
        ombrelta::testing::showActive(m_window.get());
        m_window->MDIForm_Load();
        for (const auto& [column, v] : {std::pair{"Width", 30.0}, {"Length", 40.0}, {"Height", 8.5}})
            ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET %1 = ? WHERE job = 'working' AND Node = 5").arg(QLatin1String(column)),
                                  {v});
    }
    QString add(bool (*command)(ombrelta::store::AppContext&))
    {
        items().select(QStringLiteral("n5"));
        if (!command(ctx()))
            return QString();
        return items().selectedKey();
    }
    QWidget* front() const { return m_window->activeEditor(); }
    template <typename T>
    T* control(const QString& name)
    {
        return ombrelta::testing::FrontControl<T>(*m_window, name);
    }
    void click(const QString& name)
    {
        auto* button = control<QAbstractButton>(name);
        QVERIFY(button);
        QVERIFY(button->isVisible());
        ombrelta::testing::clickButton(button);
    }
    void type(const QString& box, const QString& text)
    {
        auto* numeric = control<NumericBox>(box);
        QVERIFY(numeric);
        numeric->editor()->selectAll();
        QTest::keyClicks(numeric->editor(), text);
        QTest::keyClick(numeric->editor(), Qt::Key_Return);
    }
    QString shown(const QString& box) { return control<NumericBox>(box)->text(); }
    // Chooses the first complete construction by catalogue number, as a user would.
    void chooseByNumber() { ombrelta::testing::ChooseFirstByNumber(control<DrillDownPicker>(QStringLiteral("dd"))); }
    // Chooses a construction level by level by the texts given, as a user would.
    void chooseLevels(const QStringList& texts)
    {
        auto* dd = control<DrillDownPicker>(QStringLiteral("dd"));
        QVERIFY(dd);
        dd->setDdindex(0);
        for (int level = 0; level < texts.size(); ++level) {
            QComboBox* box = dd->levelBox(level);
            const int row = box->findText(texts[level]);
            QVERIFY2(row >= 0, qPrintable(texts[level]));
            box->setCurrentIndex(row);
            emit box->activated(row);
        }
        QVERIFY(!dd->selectedkey().isEmpty());
    }
    QVariant rowValue(const QString& key, const QString& column) { return ombrelta::testing::StoredItemValue(ctx(), key, column); }
    void open(const QString& key)
    {
        items().select(key);
        m_window->NodeClick(key);
    }
    // Adds a window or skylight under the surface and types its width and height into the
    // editor that opens, whose name is given; answers its key, empty when that failed.
    QString addOpening(const QString& surface, bool (*command)(ombrelta::store::AppContext&), const QString& editor,
                       const QString& width, const QString& height)
    {
        items().select(surface);
        if (!command(ctx()) || front()->objectName() != editor)
            return QString();
        type(ArrayName(QStringLiteral("fpDS3"), 0), width);
        type(ArrayName(QStringLiteral("fpDS3"), 1), height);
        return items().selectedKey();
    }
    // A wall of the room (its construction chosen by number) facing the direction, of the
    // length and height typed, with a window of the width and height typed in the editor that
    // opens; answers the wall's and the window's keys.
    std::pair<QString, QString> wallWithWindow(int direction, const QString& length, const QString& height, const QString& width,
                                               const QString& windowHeight)
    {
        const QString wall = add(ombrelta::store::AddWall);
        chooseByNumber();
        click(ArrayName(QStringLiteral("vaBtn1"), direction));
        type(ArrayName(QStringLiteral("fpDS3"), 0), length);
        type(ArrayName(QStringLiteral("fpDS3"), 1), height);
        return {wall, addOpening(wall, ombrelta::store::AddWindow, QStringLiteral("frmWindow"), width, windowHeight)};
    }
    QString addUnder(const QString& parent, bool (*command)(ombrelta::store::AppContext&))
    {
        items().select(parent);
        if (!command(ctx()))
            return QString();
        return items().selectedKey();
    }
    // Everything the editor in front shows: each box, tick and list by object name, and every
    // caption and description, sorted.
    QStringList shownInputs()
    {
        QStringList shown;
        for (const NumericBox* box : front()->findChildren<NumericBox*>())
            shown << box->objectName() + QStringLiteral(" = ") + box->text();
        for (const QAbstractButton* button : front()->findChildren<QAbstractButton*>()) {
            // Whether the picker lists by type or by number is the user's way of looking, not
            // a value of the item.
            if (button->isCheckable() && !button->objectName().startsWith(QLatin1String("optMode")))
                shown << button->objectName() + (button->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
        }
        for (const QComboBox* list : front()->findChildren<QComboBox*>())
            shown << list->objectName() + QStringLiteral(" = ") + list->currentText();
        for (const QLabel* label : front()->findChildren<QLabel*>()) {
            if (!label->objectName().startsWith(QLatin1String("lblLevel")))
                shown << label->objectName() + QStringLiteral(": ") + ombrelta::gui::PlainCaption(label->text());
        }
        shown.sort();
        return shown;
    }
    bool loadsLightRed() const
    {
        return m_window->pane()->load(0)->palette().color(QPalette::Base) == QColor(255, 128, 128);
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(ctx());
    }
    void cleanup()
    {
        m_window.reset();
        m_data.reset();
    }

    void newWallIsEnteredAndItsDirectionReleasesTheLock()
    {
        start();
        const QString wall = add(ombrelta::store::AddWall);
        QCOMPARE(front()->objectName(), QStringLiteral("frmWall"));
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS3"), 1)), QStringLiteral("8"));
        QVERIFY(loadsLightRed());
        QVERIFY(ctx().RequiredEntryFlag);

        chooseByNumber();
        click(ArrayName(QStringLiteral("vaBtn2"), 15));  // delivered length 30
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS3"), 0)), QStringLiteral("30"));
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS2"), 0)), QStringLiteral("240"));
        QVERIFY(loadsLightRed());  // still no direction

        click(ArrayName(QStringLiteral("vaBtn1"), 0));
        QVERIFY(!ctx().RequiredEntryFlag);
        QVERIFY(control<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 0))->isChecked());
        QVERIFY(!control<QPushButton>(ArrayName(QStringLiteral("vaBtn1"), 4))->isChecked());
        QVERIFY(!loadsLightRed());
        QCOMPARE(rowValue(wall, QStringLiteral("Direction")).toInt(), 0);
        QCOMPARE(rowValue(wall, QStringLiteral("Length")).toDouble(), 30.0);
        QVERIFY(!shown(ArrayName(QStringLiteral("fpdsinput"), 0)).isEmpty());

        // Typing the length saves and recalculates at once.
        type(ArrayName(QStringLiteral("fpDS3"), 0), QStringLiteral("12.5"));
        QCOMPARE(rowValue(wall, QStringLiteral("Length")).toDouble(), 12.5);
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS2"), 0)), QStringLiteral("100"));

        // The lock is gone: another item opens.
        items().select(QStringLiteral("n5"));
        m_window->NodeClick(QStringLiteral("n5"));
        QVERIFY(front()->objectName() != QStringLiteral("frmWall"));
    }

    // The current item boxes are light red only while the item in front lacks a required
    // input: a wall without its type colours them, and whatever opens after it (a complete
    // room, the system, its infiltration, Customer Information) shows them in their usual
    // colour; the wall opened again colours them again.
    void theIncompleteColourStaysWithItsItem()
    {
        start();
        // The room as a stored job holds it, its sizes complete.
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0 WHERE job = 'working' AND Node = 5"));
        const QString wall = add(ombrelta::store::AddWall);
        click(ArrayName(QStringLiteral("vaBtn1"), 0));  // its direction: the wall lets go, its type still missing
        QVERIFY(!ctx().RequiredEntryFlag);
        QVERIFY(loadsLightRed());
        for (const QString& next : {QStringLiteral("n5"), QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("custinfo")}) {
            open(wall);
            QVERIFY2(loadsLightRed(), qPrintable(next));
            open(next);
            QVERIFY2(front()->objectName() != QStringLiteral("frmWall"), qPrintable(next));
            QVERIFY2(!loadsLightRed(), qPrintable(next));
        }
    }

    // A room lacks a required input until its length, width and height are all given: the
    // current item boxes are light red while any is missing (new, or one emptied again), and
    // in their usual colour once all three are there, as the room is opened again too.
    void aRoomWithoutItsDimensionsColoursTheLoads()
    {
        start();
        const QString room = add(ombrelta::store::AddRoom);
        QCOMPARE(front()->objectName(), QStringLiteral("frmRoom"));
        QVERIFY(ctx().RequiredEntryFlag);
        QVERIFY(loadsLightRed());
        const struct {
            int box;
            const char* typed;
            bool red;
        } steps[] = {{5, "20", true}, {6, "15", true}, {7, "9", false}, {6, "0", true}, {6, "12", false}};
        for (const auto& step : steps) {
            type(ArrayName(QStringLiteral("cD1"), step.box), QString::fromLatin1(step.typed));
            QVERIFY2(loadsLightRed() == step.red, qPrintable(QStringLiteral("cD1(%1) = %2").arg(step.box).arg(QLatin1String(step.typed))));
        }
        QVERIFY(!ctx().RequiredEntryFlag);
        open(QStringLiteral("n1"));
        open(room);
        QVERIFY(!loadsLightRed());
    }

    void blockLoadWallsAndThePresetGrid()
    {
        start();
        const QString wall = add(ombrelta::store::AddWall);
        chooseByNumber();
        click(ArrayName(QStringLiteral("vaBtn1"), 0));
        type(ArrayName(QStringLiteral("fpDS3"), 0), QStringLiteral("30"));
        click(QStringLiteral("vaBtn3"));
        QStringList directions;
        for (const QString& key : items().childKeys(QStringLiteral("n5"))) {
            if (key != wall)
                directions << rowValue(key, QStringLiteral("Direction")).toString() + QLatin1Char('/')
                                  + rowValue(key, QStringLiteral("Length")).toString();
        }
        QCOMPARE(directions, (QStringList{QStringLiteral("2/40"), QStringLiteral("4/30"), QStringLiteral("6/40")}));
        QVERIFY(!ctx().RequiredEntryFlag);

        // The grid: presses only move the focus; closing stores the boxes.
        click(ArrayName(QStringLiteral("vaBtn2"), 21));
        QVERIFY(control<QFrame>(QStringLiteral("frameCust"))->isVisible());
        QCOMPARE(control<QPushButton>(ArrayName(QStringLiteral("vaBtn2"), 2))->text(), QStringLiteral("B3"));
        click(ArrayName(QStringLiteral("vaBtn2"), 2));
        // The press hands the focus to the box: its window's focus child at once, and the focus
        // itself whenever the window is the active one. On a busy machine the walls added above
        // show their progress, whose window takes the activation; a desktop gives it back when
        // that window goes, the test platform does not, so the test activates the window again.
        QWidget* box = control<NumericBox>(ArrayName(QStringLiteral("fpDS1"), 2))->editor();
        QCOMPARE(box->window()->focusWidget(), box);
        ombrelta::testing::showActive(box->window());
        QVERIFY(box->hasFocus());
        type(ArrayName(QStringLiteral("fpDS1"), 2), QStringLiteral("11"));
        click(ArrayName(QStringLiteral("vaBtn2"), 21));
        QVERIFY(!control<QFrame>(QStringLiteral("frameCust"))->isVisible());
        QCOMPARE(control<QPushButton>(ArrayName(QStringLiteral("vaBtn2"), 2))->text(), QStringLiteral("11"));
        click(ArrayName(QStringLiteral("vaBtn2"), 2));
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS3"), 1)), QStringLiteral("11"));
    }

    // A negative entry in a preset grid is refused naming the box by its column's heading and
    // its row's number, and the box shows its stored value again.
    void aPresetGridRefusalNamesItsColumnAndRow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        QTest::newRow("wall length") << 0 << "vaBtn2(21)" << "fpDS1(10)" << "L 11";
        QTest::newRow("wall height") << 0 << "vaBtn2(21)" << "fpDS1(7)" << "H 8";
        QTest::newRow("floor width") << 1 << "vaBtn2(11)" << "fpDS1(2)" << "W 3";
        QTest::newRow("ceiling length") << 2 << "vaBtn2(11)" << "fpDS1(9)" << "L 10";
        QTest::newRow("ceiling rise") << 2 << "vaBtn1(11)" << "fpDS2(1)" << "Rise 2";
        QTest::newRow("ceiling run") << 2 << "vaBtn1(11)" << "fpDS2(8)" << "Run 3";
    }
    void aPresetGridRefusalNamesItsColumnAndRow()
    {
        QFETCH(int, kind);
        QFETCH(QString, toggle);
        QFETCH(QString, box);
        QFETCH(QString, caption);
        start();
        bool (*const commands[])(ombrelta::store::AppContext&) = {ombrelta::store::AddWall, ombrelta::store::AddFloor,
                                                                  ombrelta::store::AddCeiling};
        QVERIFY(!add(commands[kind]).isEmpty());
        click(toggle);
        const QString held = shown(box);
        const std::size_t before = ui().shown.size();
        type(box, QStringLiteral("-4"));
        QCOMPARE(ui().shown.size(), before + 1);
        QCOMPARE(ui().lastText(), caption + QStringLiteral(" cannot be negative. Please enter 0 or more."));
        QCOMPARE(shown(box), held);
    }

    // Every button of the wall, floor and ceiling editors shows its whole caption, the preset
    // toggles also as "Close", in the program's font and in one twice as large: the style's
    // contents rectangle of the button is as wide as the caption.
    void buttonsShowTheirWholeCaption_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("scale");
        for (const auto& [kind, name] : {std::pair{0, "wall"}, {1, "floor"}, {2, "ceiling"}}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, program font").arg(QLatin1String(name)))) << kind << 1.0;
            QTest::newRow(qPrintable(QStringLiteral("%1, twice the size").arg(QLatin1String(name)))) << kind << 2.0;
        }
    }
    void buttonsShowTheirWholeCaption()
    {
        QFETCH(int, kind);
        QFETCH(double, scale);
        start();
        QFont font = m_window->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        m_window->setFont(font);
        bool (*const commands[])(ombrelta::store::AppContext&) = {ombrelta::store::AddWall, ombrelta::store::AddFloor,
                                                                  ombrelta::store::AddCeiling};
        QVERIFY(!add(commands[kind]).isEmpty());
        const auto clipped = [this] {
            QApplication::processEvents();
            QStringList found;
            for (QPushButton* button : front()->findChildren<QPushButton*>()) {
                if (!button->isVisible() || button->text().isEmpty())
                    continue;
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = button->text();
                const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
                if (room < button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width())
                    found << button->objectName() + QLatin1Char('=') + button->text();
            }
            return found.join(QLatin1Char(' '));
        };
        QCOMPARE(clipped(), QString());
        for (const char* toggle : {"vaBtn2(11)", "vaBtn2(21)", "vaBtn1(11)"}) {
            auto* button = control<QPushButton>(QString::fromLatin1(toggle));
            if (button && button->isVisible() && ombrelta::gui::PlainCaption(button->text()) == QLatin1String("Cust."))
                click(QString::fromLatin1(toggle));
        }
        QCOMPARE(clipped(), QString());
    }

    // One editor shows every item of its kind. A saved item shows what its own row holds,
    // whatever the item shown before it held: a plain item opened after a partition with every
    // input given shows what it showed when it was opened first.
    void anItemShowsItsOwnRowWhateverWasShownBefore_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"wall", "ceiling", "floor", "window", "door", "skylight"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void anItemShowsItsOwnRowWhateverWasShownBefore()
    {
        QFETCH(QString, kind);
        start();
        // The room as a stored job holds it, its sizes complete.
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET unsaved = 0 WHERE job = 'working' AND Node = 5"));
        ctx().Customer.outdoorWinter = 10;
        ctx().Customer.indoorWinter = 70;
        const QString part = QStringLiteral("chkPart");
        const auto box = [](const char* name, int index) { return ArrayName(QString::fromLatin1(name), index); };
        const auto partition = [&] {
            click(part);
            type(box("fpDS3", 2), QStringLiteral("10"));
            type(box("fpDS3", 3), QStringLiteral("30"));
        };
        QString parent = QStringLiteral("n5");
        if (kind == QLatin1String("window") || kind == QLatin1String("door")) {
            parent = add(ombrelta::store::AddWall);
            chooseByNumber();
            click(box("vaBtn1", 4));
            type(box("fpDS3", 0), QStringLiteral("40"));
        } else if (kind == QLatin1String("skylight")) {
            parent = add(ombrelta::store::AddCeiling);
            chooseByNumber();
            type(box("fpDS4", 0), QStringLiteral("30"));
            type(box("fpDS4", 1), QStringLiteral("40"));
        }
        const std::map<QString, bool (*)(ombrelta::store::AppContext&)> commands = {
            {QStringLiteral("wall"), ombrelta::store::AddWall},         {QStringLiteral("ceiling"), ombrelta::store::AddCeiling},
            {QStringLiteral("floor"), ombrelta::store::AddFloor},       {QStringLiteral("window"), ombrelta::store::AddWindow},
            {QStringLiteral("door"), ombrelta::store::AddDoor},         {QStringLiteral("skylight"), ombrelta::store::AddSkylight}};
        // The plain item first, made from the editor as it starts out.
        const QString plain = addUnder(parent, commands.at(kind));
        QVERIFY(!plain.isEmpty());
        QVERIFY2(front()->objectName().endsWith(kind, Qt::CaseInsensitive), qPrintable(front()->objectName() + ui().lastText()));
        if (kind == QLatin1String("wall"))
            click(box("vaBtn1", 0));
        open(QStringLiteral("n5"));
        open(plain);
        const QStringList first = shownInputs();

        QVERIFY(!addUnder(parent, commands.at(kind)).isEmpty());
        chooseByNumber();
        if (kind == QLatin1String("wall")) {
            click(box("vaBtn1", 2));
            click(box("Optclr", 0));
            click(QStringLiteral("chkShade"));
            type(box("fpDS3", 0), QStringLiteral("30"));
            type(box("fpDS3", 1), QStringLiteral("12"));
            partition();
        } else if (kind == QLatin1String("ceiling")) {
            for (int i = 0; i < 4; ++i)
                type(box("fpDS4", i), QString::number(i < 2 ? 20 + i : 4 + 8 * (i - 2)));
            partition();
        } else if (kind == QLatin1String("floor")) {
            type(box("fpDS3", 0), QStringLiteral("20"));
            type(box("fpDS3", 1), QStringLiteral("25"));
            partition();
        } else {
            type(box("fpDS3", 0), QStringLiteral("3"));
            type(box("fpDS3", 1), QStringLiteral("4"));
            if (kind == QLatin1String("window")) {
                type(box("fpDS3", 2), QStringLiteral("2"));
                type(box("fpDS3", 3), QStringLiteral("1"));
            } else if (kind == QLatin1String("door")) {
                type(box("fpDS3", 2), QStringLiteral("15"));
            }
        }
        QVERIFY(shownInputs() != first);
        open(plain);
        const QStringList again = shownInputs();
        QStringList differ;
        for (const QString& line : again) {
            if (!first.contains(line))
                differ << line;
        }
        QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("shown now: ") + differ.join(QStringLiteral("; "))));
    }

    // The ceiling's size presets stand in a row under each size box, and every button, the
    // grid's toggle too, is as wide as the style draws its caption: in the editor's font and
    // in one drawn four times as wide, with the grid closed and open.
    void ceilingPresetsShowTheirCaptionsWhole()
    {
        start();
        add(ombrelta::store::AddCeiling);
        QCOMPARE(front()->objectName(), QStringLiteral("frmCeiling"));
        const auto button = [this](int i) { return control<QPushButton>(ArrayName(QStringLiteral("vaBtn2"), i)); };
        const auto sizeBox = [this](int i) { return control<NumericBox>(ArrayName(QStringLiteral("fpDS4"), i)); };
        QWidget* dimensions = sizeBox(0)->parentWidget();
        const QFont own = button(0)->font();
        for (const double wider : {100.0, 400.0}) {
            // The buttons alone drawn wider: the rest of the editor gives them no more room.
            QFont font = own;
            font.setLetterSpacing(QFont::PercentageSpacing, wider);
            for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11})
                button(i)->setFont(font);
            for (const bool gridOpen : {false, true}) {
                if (control<QFrame>(QStringLiteral("frameCust"))->isVisible() != gridOpen)
                    click(ArrayName(QStringLiteral("vaBtn2"), 11));
                QCoreApplication::processEvents();
                const QString at = QStringLiteral("spacing %1 %, grid %2").arg(wider).arg(QLatin1String(gridOpen ? "open" : "closed"));
                // Each caption fits the contents the style draws it in, and no button lies over
                // another or outside the frame.
                QStringList faults;
                std::vector<QPushButton*> presets;
                for (int i = 0; i < 10; ++i)
                    presets.push_back(button(i));
                presets.push_back(button(11));
                for (QPushButton* b : presets) {
                    QStyleOptionButton option;
                    option.initFrom(b);
                    option.text = b->text();
                    const int contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b).width();
                    const int caption = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width();
                    if (contents < caption)
                        faults << QStringLiteral("%1 \"%2\" draws its caption in %3 px, needs %4").arg(b->objectName(), b->text()).arg(contents).arg(caption);
                    if (!dimensions->contentsRect().contains(QRect(b->mapTo(dimensions, QPoint(0, 0)), b->size())))
                        faults << b->objectName() + QStringLiteral(" lies outside its frame");
                    for (QPushButton* other : presets) {
                        if (other != b && other->parentWidget() == b->parentWidget() && other->geometry().intersects(b->geometry()))
                            faults << b->objectName() + QStringLiteral(" lies over ") + other->objectName();
                    }
                }
                QVERIFY2(faults.isEmpty(), qPrintable(at + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
                // Width presets 5 to 9 under the width box, length presets 0 to 4 under the
                // length box, each set in one row.
                for (const auto& [first, box] : {std::pair{5, 0}, std::pair{0, 1}}) {
                    for (int i = first; i < first + 5; ++i) {
                        QVERIFY2(button(i)->y() == button(first)->y(), qPrintable(at + QString::number(i)));
                        QVERIFY2(button(i)->y() > sizeBox(box)->geometry().bottom(), qPrintable(at + QString::number(i)));
                    }
                }
                QVERIFY2(button(0)->y() > button(5)->geometry().bottom(), qPrintable(at));
            }
        }
    }

    void partitionFrameFillsAndClears()
    {
        start();
        ctx().Customer.outdoorWinter = 10;
        ctx().Customer.indoorWinter = 70;
        const QString wall = add(ombrelta::store::AddWall);
        click(ArrayName(QStringLiteral("vaBtn1"), 2));
        auto* std = control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 2));
        QVERIFY(!std->isEnabled());
        click(QStringLiteral("chkPart"));
        QVERIFY2(std->isEnabled(), qPrintable(ui().lastText()));
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS3"), 3)), QStringLiteral("60"));
        QCOMPARE(rowValue(wall, QStringLiteral("partwtd")).toDouble(), 60.0);
        click(QStringLiteral("chkPart"));
        QVERIFY(!std->isEnabled());
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS3"), 3)), QStringLiteral("0"));
        QCOMPARE(rowValue(wall, QStringLiteral("partwtd")).toDouble(), -999.0);
    }

    void ceilingCopiesTheRoomAndSlopes()
    {
        start();
        const QString ceiling = add(ombrelta::store::AddCeiling);
        QCOMPARE(front()->objectName(), QStringLiteral("frmCeiling"));
        chooseByNumber();
        click(QStringLiteral("vaBtn"));
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS4"), 0)), QStringLiteral("30"));
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS4"), 1)), QStringLiteral("40"));
        QCOMPARE(rowValue(ceiling, QStringLiteral("Length")).toDouble(), 30.0);
        QVERIFY(!loadsLightRed());
        click(ArrayName(QStringLiteral("vaBtn1"), 2));  // delivered 4x12
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS4"), 2)), QStringLiteral("4"));
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS4"), 3)), QStringLiteral("12"));
        QVERIFY(std::abs(shown(ArrayName(QStringLiteral("fpDS5"), 2)).toDouble() - 1264.911064) < 0.01);
    }

    // The area boxes show an area as worked out from the sizes, never the noise of a binary
    // difference; a size stored with more digits keeps them in its box and in the row.
    void wallAreasShowAsWorkedOutAndStoredSizesKeepTheirDigits()
    {
        start();
        // A 4.9 x 7.9 window in the 5 x 8 wall: 40 - 38.71 = 1.29, which fifteen digits of
        // the double difference show as 1.28999999999999.
        const auto [wall, window] = wallWithWindow(0, QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("4.9"), QStringLiteral("7.9"));
        QCOMPARE(rowValue(window, QStringLiteral("Height")).toDouble(), 7.9);
        open(wall);
        QCOMPARE(front()->objectName(), QStringLiteral("frmWall"));
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS2"), 0)), QStringLiteral("40"));
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS2"), 1)), QStringLiteral("1.29"));
        QCOMPARE(rowValue(wall, QStringLiteral("netarea")).toDouble(), 1.29);

        // A length of 6.12345678901 ft, as a file may give it (set once the wall editor has
        // saved the wall): its box and its row keep every digit, the gross area shows ten of
        // 6.12345678901 x 8 = 48.98765431208.
        open(window);
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Length = 6.12345678901 WHERE job = 'working' AND Node = ?"),
                              {ombrelta::store::NodeNumberText(wall).toInt()});
        open(wall);
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS3"), 0)), QStringLiteral("6.12345678901"));
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS2"), 0)), QStringLiteral("48.98765431"));
        open(QStringLiteral("n5"));
        QCOMPARE(rowValue(wall, QStringLiteral("Length")).toDouble(), 6.12345678901);
    }

    // The ceiling's net area box shows the area its load is worked on: the plan area less
    // the skylights, then sloped; not the sloped gross less the skylights.
    void ceilingNetAreaIsTheAreaItsLoadIsWorkedOn()
    {
        start();
        const QString ceiling = add(ombrelta::store::AddCeiling);
        chooseByNumber();
        type(ArrayName(QStringLiteral("fpDS4"), 0), QStringLiteral("30"));
        type(ArrayName(QStringLiteral("fpDS4"), 1), QStringLiteral("20"));
        click(ArrayName(QStringLiteral("vaBtn1"), 2));  // delivered 4x12
        const QString skylight =
            addOpening(ceiling, ombrelta::store::AddSkylight, QStringLiteral("frmSkylight"), QStringLiteral("4"), QStringLiteral("8"));
        QCOMPARE(rowValue(skylight, QStringLiteral("Height")).toDouble(), 8.0);
        open(ceiling);
        QCOMPARE(front()->objectName(), QStringLiteral("frmCeiling"));
        // cos(atan(4/12)) = 3 / sqrt(10): the gross area is 600 x sqrt(10) / 3 = 632.4555320,
        // the load's (600 - 32) x sqrt(10) / 3 = 598.7245703, stored as 598.72; the sloped
        // gross less the skylight, 600.4555320, is no area the load uses.
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS5"), 2)), QStringLiteral("632.455532"));
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS5"), 3)), QStringLiteral("598.7245703"));
        QCOMPARE(rowValue(ceiling, QStringLiteral("netarea")).toDouble(), 598.72);
    }

    // A window's loads follow its wall's direction: the wall turned, the window's row (what the
    // report prints) holds its new figures at once, and opening the window changes nothing.
    void aWindowTurnsWithItsWall()
    {
        start();
        const auto [wall, window] = wallWithWindow(4, QStringLiteral("30"), QStringLiteral("9"), QStringLiteral("4"), QStringLiteral("5"));
        QVERIFY(!window.isEmpty());
        chooseLevels({QStringLiteral("Fixed"), QStringLiteral("Bay Window"), QStringLiteral("Clear"), QStringLiteral("1 Pane"),
                      QStringLiteral("Aluminum")});
        QCOMPARE(rowValue(window, QStringLiteral("CoolLoadSens")).toDouble(), 1861.0);
        // The multiplier the gain is taken with: 93.04 x 20 sq ft gives 1861.
        QCOMPARE(shown(ArrayName(QStringLiteral("fpdsinput"), 1)), QStringLiteral("93.04"));

        open(wall);
        click(ArrayName(QStringLiteral("vaBtn1"), 0));
        QCOMPARE(rowValue(window, QStringLiteral("CoolLoadSens")).toDouble(), 936.0);
        QCOMPARE(rowValue(window, QStringLiteral("Direction")).toInt(), 0);
        // The current item boxes stay on the wall.
        QCOMPARE(m_window->pane()->load(1)->text().toDouble(), rowValue(wall, QStringLiteral("CoolLoadSens")).toDouble());

        open(window);
        QCOMPARE(front()->objectName(), QStringLiteral("frmWindow"));
        QCOMPARE(shown(ArrayName(QStringLiteral("fpdsinput"), 1)), QStringLiteral("46.81"));
        QCOMPARE(m_window->pane()->load(1)->text().toDouble(), 936.0);
        QCOMPARE(rowValue(window, QStringLiteral("CoolLoadSens")).toDouble(), 936.0);
    }

    // A new floor after a slab is that slab again; choosing another construction but leaving
    // its lower levels empty leaves no construction: the floor loses nothing (the slab's
    // multiplier no longer counts) and its first box asks for a length again.
    void aFloorWithoutItsConstructionHasNoLoad()
    {
        start();
        add(ombrelta::store::AddFloor);
        auto* dd = control<DrillDownPicker>(QStringLiteral("dd"));
        dd->setSelectedkey(
            ctx().DbCommTables.scalar(QStringLiteral("SELECT ID FROM floors WHERE usefvalue <> 0 ORDER BY ID LIMIT 1")).toString());
        emit dd->levelBox(dd->levelCount() - 1)->activated(dd->levelBox(dd->levelCount() - 1)->currentIndex());
        type(ArrayName(QStringLiteral("fpDS3"), 0), QStringLiteral("160"));
        const QString floor = add(ombrelta::store::AddFloor);
        QCOMPARE(shown(ArrayName(QStringLiteral("fpDS3"), 0)), QStringLiteral("160"));
        QVERIFY(rowValue(floor, QStringLiteral("HeatLoad")).toDouble() > 0);

        dd = control<DrillDownPicker>(QStringLiteral("dd"));
        dd->setDdindex(0);
        for (const char* level : {"Floor over Unconditioned Space", "Vented Crawlspace"}) {
            for (int i = 0; i < dd->levelCount(); ++i) {
                QComboBox* box = dd->levelBox(i);
                const int row = box->isEnabled() ? box->findText(QString::fromLatin1(level)) : -1;
                if (row >= 0 && box->currentIndex() != row) {
                    box->setCurrentIndex(row);
                    emit box->activated(row);
                    break;
                }
            }
        }
        QVERIFY(dd->selectedkey().isEmpty());
        QCOMPARE(ombrelta::gui::PlainCaption(control<QLabel>(QStringLiteral("lblType"))->text()), QStringLiteral("Nothing selected."));
        type(ArrayName(QStringLiteral("fpDS3"), 0), QStringLiteral("20"));
        QCOMPARE(ombrelta::gui::PlainCaption(control<QLabel>(ArrayName(QStringLiteral("Label1"), 0))->text()), QStringLiteral("Floor Length"));
        QVERIFY(control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 1))->isVisible());
        QCOMPARE(rowValue(floor, QStringLiteral("HeatLoad")).toDouble(), 0.0);
        QCOMPARE(rowValue(floor, QStringLiteral("CoolLoadSens")).toDouble(), 0.0);
        QCOMPARE(m_window->pane()->load(0)->text(), QStringLiteral("0"));
        QVERIFY(loadsLightRed());
    }

    void floorSlabLayout()
    {
        start();
        add(ombrelta::store::AddFloor);
        QCOMPARE(front()->objectName(), QStringLiteral("frmFloor"));
        auto* dd = control<DrillDownPicker>(QStringLiteral("dd"));
        const QString slab =
            ctx().DbCommTables.scalar(QStringLiteral("SELECT ID FROM floors WHERE usefvalue <> 0 ORDER BY ID LIMIT 1")).toString();
        dd->setSelectedkey(slab);
        // The picker's own restore raises no event: pick its last level again as a user would.
        QComboBox* last = dd->levelBox(dd->levelCount() - 1);
        emit last->activated(last->currentIndex());
        QCOMPARE(ombrelta::gui::PlainCaption(control<QLabel>(ArrayName(QStringLiteral("Label8"), 0))->text()), QStringLiteral("Htg F-Value"));
        QCOMPARE(ombrelta::gui::PlainCaption(control<QLabel>(ArrayName(QStringLiteral("Label1"), 0))->text()), QStringLiteral("Exposed Perimeter"));
        QVERIFY(!control<NumericBox>(ArrayName(QStringLiteral("fpDS3"), 1))->isVisible());
        QVERIFY(!control<QPushButton>(QStringLiteral("vaBtn"))->isVisible());
        QVERIFY(!control<NumericBox>(ArrayName(QStringLiteral("fpDS2"), 3))->isVisible());
        // One caption reads "Exposed Perimeter": the box where it is typed.
        int perimeterCaptions = 0;
        for (const QLabel* label : front()->findChildren<QLabel*>())
            perimeterCaptions += label->isVisible() && ombrelta::gui::PlainCaption(label->text()) == QLatin1String("Exposed Perimeter");
        QCOMPARE(perimeterCaptions, 1);
        type(ArrayName(QStringLiteral("fpDS3"), 0), QStringLiteral("40"));
        QVERIFY(!loadsLightRed());
    }
};

QTEST_MAIN(TstSurfaceEditors)
#include "tst_surfaceeditors.moc"
