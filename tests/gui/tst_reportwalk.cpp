#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTimer>

#include "core/exchange/GbxmlFiles.h"
#include "gui/editors/job/RoomEditor.h"
#include "gui/editors/job/SystemEditor.h"
#include "gui/editors/opaque/CeilingEditor.h"
#include "gui/editors/opaque/FloorEditor.h"
#include "gui/editors/opaque/WallEditor.h"
#include "gui/editors/openings/DoorEditor.h"
#include "gui/editors/openings/WindowEditor.h"
#include "job/ItemTree.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportPreview.h"
#include "shell/JobTreeView.h"
#include "shell/MainWindow.h"
#include "shell/OmbrCheck.h"
#include "shell/Startup.h"
#include "shell/WindowConventions.h"
#include "store/AppContext.h"
#include "store/Databases.h"
#include "support/DrawnReportText.h"
#include "support/ModalWindow.h"
#include "support/OpenDialogChoice.h"
#include "support/ScriptedUi.h"
#include "support/TestDataFolder.h"
#include "support/ToolFakes.h"
#include "support/WindowInput.h"
#include "tools/BackupDialog.h"
#include "tools/RestoreDialog.h"

using ombrelta::gui::MainWindow;
using ombrelta::store::MsgAnswer;

namespace {

constexpr int kWalks = 20;
constexpr int kSteps = 20;

// Answers every question Yes, as a designer going on does, except the offer to save the job
// that is being left: the saved copy stays the job reached directly.
class DesignerUi : public ombrelta::testing::ScriptedUi {
public:
    MsgAnswer message(const QString& text, ombrelta::store::MsgIcon icon, ombrelta::store::MsgButtons buttons,
                      const QString& title) override
    {
        const MsgAnswer answer = ScriptedUi::message(text, icon, buttons, title);
        return text == QLatin1String("Would you like to save the current job?") ? MsgAnswer::No : answer;
    }
};

// An office in Atlanta: Conference and Office in Zone 1, a Lobby under the system itself.
// Each room has a window in its south wall, a door in its north wall, a roof and a slab; the
// Office's roof has a skylight.
QString atlantaOffice()
{
    using namespace ombrelta::testing;
    struct Room {
        const char* id;
        const char* name;
        Box box;
        bool zoned;
    };
    const Room rooms[] = {{"sp1", "Conference", {0, 0, 20, 15, 9}, true},
                          {"sp2", "Office", {40, 0, 70, 30, 9}, true},
                          {"sp3", "Lobby", {100, 0, 115, 20, 9}, false}};
    QString spaces;
    QString surfaces;
    double total = 0;
    for (const Room& r : rooms) {
        const QString id = QString::fromLatin1(r.id);
        const Box& b = r.box;
        const double area = (b.x1 - b.x0) * (b.y1 - b.y0);
        total += area;
        spaces += space(id, QString::fromLatin1(r.name),
                        QStringLiteral("<Area>%1</Area><Volume>%2</Volume><PeopleNumber unit=\"NumberOfPeople\">4</PeopleNumber>"
                                       "<LightPowerPerArea unit=\"WattPerSquareFoot\">1</LightPowerPerArea>")
                            .arg(area)
                            .arg(area * b.h),
                        QStringLiteral(" conditionType=\"HeatedAndCooled\"")
                            + (r.zoned ? QStringLiteral(" zoneIdRef=\"z1\"") : QString()));
        const QStringList in{id};
        surfaces += surface(id + QStringLiteral("-s"), QStringLiteral("ExteriorWall"), in, loop(southWall(b)),
                            opening(id + QStringLiteral("-w"), QStringLiteral("FixedWindow"),
                                    {{b.x0 + 2, b.y0, 3}, {b.x0 + 8, b.y0, 3}, {b.x0 + 8, b.y0, 7}, {b.x0 + 2, b.y0, 7}}));
        surfaces += surface(id + QStringLiteral("-e"), QStringLiteral("ExteriorWall"), in, loop(eastWall(b)));
        surfaces += surface(id + QStringLiteral("-n"), QStringLiteral("ExteriorWall"), in, loop(northWall(b)),
                            opening(id + QStringLiteral("-d"), QStringLiteral("NonSlidingDoor"),
                                    {{b.x0 + 10, b.y1, 0}, {b.x0 + 7, b.y1, 0}, {b.x0 + 7, b.y1, 7}, {b.x0 + 10, b.y1, 7}}));
        surfaces += surface(id + QStringLiteral("-w2"), QStringLiteral("ExteriorWall"), in, loop(westWall(b)));
        const QString skylight = id == QLatin1String("sp2")
            ? opening(id + QStringLiteral("-k"), QStringLiteral("FixedSkylight"),
                      {{b.x0 + 8, b.y0 + 5, 9}, {b.x0 + 12, b.y0 + 5, 9}, {b.x0 + 12, b.y0 + 9, 9}, {b.x0 + 8, b.y0 + 9, 9}})
            : QString();
        surfaces += surface(id + QStringLiteral("-r"), QStringLiteral("Roof"), in, loop(roofOf(b)), skylight);
        surfaces += surface(id + QStringLiteral("-f"), QStringLiteral("SlabOnGrade"), in, loop(slabOf(b)));
    }
    return gbxml(QStringLiteral("lengthUnit=\"Feet\" areaUnit=\"SquareFeet\" volumeUnit=\"CubicFeet\""),
                 QStringLiteral("<Name>Atlanta, GA</Name><Latitude>33.64</Latitude><Longitude>-84.43</Longitude>"), spaces,
                 surfaces, QStringLiteral("<Zone id=\"z1\"><Name>Zone 1</Name></Zone>\n"), QString::number(total));
}

// How a job is reached before its report.
enum class Reached { Built, Imported, Opened, ImportedOpened, Resumed, Restored };

}  // namespace

Q_DECLARE_METATYPE(Reached)

// One job, one report: the report of a job, whichever way the designer reached it and
// whatever was looked at before Reports, is the report of the job reached directly.
//
// The walks start from the seeds of their table, so that every run walks the same way and a
// failure comes back as it came. By hand, OMBRELTA_WALK_SEED=N walks every way from seed N (a
// failing walk names its seed; give the way's row name on the command line to walk it alone),
// and OMBRELTA_WALK_SEED=random from a new seed at each run, for walks the table does not take.
class TstReportWalk : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::TestDataFolder> m_folder;
    DesignerUi m_ui;
    std::unique_ptr<ombrelta::store::AppContext> m_ctx;
    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_files;
    ombrelta::testing::FakeDialogs m_dialogs;
    // The report of the job this one was saved, left behind or backed up from, printed before.
    QStringList m_sourceReport;

    ombrelta::store::AppContext& ctx() { return *m_ctx; }
    ombrelta::store::ItemTree& items() { return ctx().jobTree(); }

    // A start of the program over the data folder: the databases and switches as the start
    // routine reads them, then the main window.
    void start()
    {
        m_ctx = std::make_unique<ombrelta::store::AppContext>(&m_ui);
        m_ctx->DataFolder = m_folder->path();
        QVERIFY(ombrelta::shell::StartProgram(*m_ctx, QString()));
        m_window = std::make_unique<MainWindow>(*m_ctx);
        m_window->setProgramEnd([] {});
        ombrelta::testing::showActive(m_window.get());
        m_window->MDIForm_Load();
    }
    // The program ends without its exit, as a crash or a kill ends it: the working job stays.
    void kill()
    {
        m_window.reset();
        m_ctx.reset();
    }

    void trigger(const char* tool)
    {
        auto* action = m_window->findChild<QAction*>(QString::fromLatin1(tool));
        QVERIFY2(action, tool);
        action->trigger();
    }
    QPoint at(const QString& key)
    {
        m_window->tree()->scrollTo(m_window->tree()->display()->indexOfKey(key));
        return m_window->tree()->itemRect(key).center();
    }
    void press(const QString& key)
    {
        QWidget* viewport = m_window->tree()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, at(key));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(key));
    }
    // Adds an item under that one through the add-item bar; its key.
    QString add(const QString& under, const char* tool)
    {
        items().select(under);
        trigger(tool);
        return items().selectedKey();
    }
    template <typename Editor>
    auto& core()
    {
        QWidget* front = m_window->activeEditor();
        auto* editor = qobject_cast<Editor*>(front);
        if (!editor)
            qFatal("the editor in front is %s", qPrintable(front ? front->objectName() : QString()));
        return editor->core();
    }
    QString childTagged(const QString& parent, const char* tag)
    {
        for (const QString& child : items().childKeys(parent)) {
            if (items().item(child).tag == QLatin1String(tag))
                return child;
        }
        return QString();
    }
    QString firstId(const char* table, const char* where = "1")
    {
        return ctx().DbCommTables.scalar(QStringLiteral("SELECT ID FROM %1 WHERE %2 ORDER BY ID LIMIT 1")
                                             .arg(QString::fromLatin1(table), QString::fromLatin1(where)))
            .toString();
    }
    void typeJobNumber(const QString& number)
    {
        press(QStringLiteral("custinfo"));
        auto* box = m_window->activeEditor()->findChild<QLineEdit*>(ombrelta::gui::ArrayName(QStringLiteral("txtcust"), 10));
        QVERIFY(box);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, number);
    }

    // A room completed through the editors' core halves: its size, a wall with a window and a
    // door, a ceiling and a floor.
    void completeRoom(const QString& room, int direction, const QString& length, const QString& width)
    {
        using namespace ombrelta::gui;
        press(room);
        auto& roomCore = core<RoomEditor>();
        roomCore.cD1_Change(5, length);
        roomCore.cD1_Change(6, width);
        roomCore.cD1_Change(7, QStringLiteral("9"));
        add(room, "ItemWall");
        auto& wall = core<WallEditor>();
        wall.pickerChanged(ombrelta::editors::opaque::PickerState{0, firstId("walls"), QString()});
        wall.vaBtn1_Click(direction);
        wall.fpDS3_Change(0, length);
        wall.fpDS3_Change(1, QStringLiteral("9"));
        const QString wallKey = items().selectedKey();
        add(wallKey, "ItemWindow");
        const auto glass = ctx().DbCommTables.firstRecord(
            QStringLiteral("SELECT ID, Sash, Correction, Glass, Panes, Construction FROM windows ORDER BY ID LIMIT 1"));
        QVERIFY(glass);
        QStringList path;
        for (int i = 1; i <= 5; ++i)
            path << glass->value(i).toString();
        auto& window = core<WindowEditor>();
        window.fpDS3_Change(0, QStringLiteral("4"));
        window.fpDS3_Change(1, QStringLiteral("5"));
        window.dd_Selected(glass->value(0).toString(), path.join(QLatin1Char('|')), 0);
        add(wallKey, "ItemDoor");
        auto& door = core<DoorEditor>();
        door.fpDS3_Change(0, QStringLiteral("3"));
        door.fpDS3_Change(1, QStringLiteral("7"));
        door.dd_Selected(firstId("doors"), QString(), 0);
        add(room, "ItemCeiling");
        auto& ceiling = core<CeilingEditor>();
        ceiling.pickerChanged(ombrelta::editors::opaque::PickerState{0, firstId("ceilings"), QString()});
        ceiling.fpDS4_Change(0, width);
        ceiling.fpDS4_Change(1, length);
        add(room, "ItemFloor");
        auto& floor = core<FloorEditor>();
        floor.pickerChanged(ombrelta::editors::opaque::PickerState{0, firstId("floors", "usefvalue = 0"), QString()});
        floor.fpDS3_Change(0, length);
        floor.fpDS3_Change(1, width);
    }

    // The job made by the add operations: the fresh job's system with two zones (the first
    // takes the fresh room, and a second room), and a second system without zones, each
    // system given its blower air flow.
    void buildJob()
    {
        using namespace ombrelta::gui;
        const QString zone1 = add(QStringLiteral("n1"), "ItemZone");
        completeRoom(childTagged(zone1, "room"), 0, QStringLiteral("20"), QStringLiteral("15"));
        completeRoom(add(zone1, "ItemRoom"), 4, QStringLiteral("30"), QStringLiteral("30"));
        const QString zone2 = add(QStringLiteral("n1"), "ItemZone");
        completeRoom(add(zone2, "ItemRoom"), 2, QStringLiteral("12"), QStringLiteral("10"));
        press(QStringLiteral("n1"));
        core<SystemEditor>().cD1_Change(1, QStringLiteral("1400"));
        const QString second = add(QStringLiteral("n0"), "ItemSystem");
        core<SystemEditor>().cD1_Change(1, QStringLiteral("500"));
        completeRoom(childTagged(second, "room"), 6, QStringLiteral("15"), QStringLiteral("20"));
        typeJobNumber(QStringLiteral("W-100"));
        trigger("mnuFileSave");
    }

    void importOffice(const QString& path)
    {
        m_window->setGbxmlFileChooser([path](QWidget*, const QString&, const QString&, const QString&) { return path; });
        trigger("mnuFileImportGbxml");
        for (QWidget* summary : m_window->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly))
            summary->close();
        QVERIFY(items().contains(QStringLiteral("n1")));
    }

    // The Open command, choosing that job in its dialog.
    void openJob(const QString& job)
    {
        ombrelta::testing::ChooseInOpenDialog(job, [this] { trigger("mnuFileOpen"); });
    }

    QString archivePath() const { return m_files.filePath(QStringLiteral("walk.tvk")); }
    void backUp()
    {
        ombrelta::testing::FakeSecrets secrets;
        ombrelta::tools::BackupServices services;
        services.dialogs = &m_dialogs;
        services.secrets = &secrets;
        ombrelta::gui::BackupDialog backup(ctx(), services, m_window.get());
        backup.show();
        m_dialogs.answers.push_back(archivePath());
        auto* start = backup.findChild<QPushButton*>(ombrelta::gui::ArrayName(QStringLiteral("vbtexport"), 0));
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(m_ui.lastText(), QStringLiteral("Backup completed and verified successfully!"));
    }
    void restore()
    {
        ombrelta::gui::RestoreDialog dialog(ctx(), &m_dialogs, m_window.get());
        dialog.show();
        m_dialogs.answers.push_back(archivePath());
        const auto button = [&](int index) {
            return dialog.findChild<QPushButton*>(ombrelta::gui::ArrayName(QStringLiteral("vbtexport"), index));
        };
        QTest::mouseClick(button(4), Qt::LeftButton);
        QTest::mouseClick(button(0), Qt::LeftButton);
        QCOMPARE(m_ui.lastText(), QStringLiteral("Restore completed!"));
        QTest::mouseClick(button(1), Qt::LeftButton);
    }

    // The job reached as `how` says, in a running program; the jobs saved, left behind or
    // backed up first print their report before they are left (m_sourceReport).
    void reach(Reached how)
    {
        switch (how) {
        case Reached::Built:
            start();
            buildJob();
            break;
        case Reached::Imported:
            start();
            importOffice(ombrelta::testing::writeFile(m_files, QStringLiteral("atlanta.xml"), atlantaOffice()));
            // Numbered and saved as it came in: its system, never opened in its editor, is
            // stored without a type.
            typeJobNumber(QStringLiteral("W-200"));
            trigger("mnuFileSave");
            break;
        case Reached::Opened:
        case Reached::ImportedOpened:
            reach(how == Reached::Opened ? Reached::Built : Reached::Imported);
            m_sourceReport = report();
            trigger("mnuFileNew");
            openJob(how == Reached::Opened ? QStringLiteral("W-100") : QStringLiteral("W-200"));
            break;
        case Reached::Resumed:
            reach(Reached::Built);
            m_sourceReport = report();
            kill();
            start();
            break;
        case Reached::Restored:
            reach(Reached::Built);
            m_sourceReport = report();
            backUp();
            trigger("mnuFileNew");
            restore();
            break;
        }
        QVERIFY(!ctx().RequiredEntryFlag);
    }

    // The Reports command with every report kind ticked: the text of every sheet, line for
    // line, and what the program said while it built them.
    QStringList report()
    {
        QStringList text;
        const std::size_t before = m_ui.shown.size();
        {
            const ombrelta::testing::WhenModalShows<ombrelta::gui::ReportGenerator> build(
                [&text](ombrelta::gui::ReportGenerator& generator) {
                    generator.vaBtn2_Click(1);
                    text = ombrelta::testing::DocumentLines(generator.buildReport().document);
                    generator.vaBtn1_Click(2);
                });
            trigger("mnuReports");
        }
        // Where the job checker stopped the command: what it lists.
        if (const auto* check = m_window->checker().window(); check && check->isVisible()) {
            for (int row = 0; row < check->grid()->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < check->grid()->columnCount(); ++column)
                    cells << (check->grid()->item(row, column) ? check->grid()->item(row, column)->text() : QString());
                text << QStringLiteral("checker: ") + cells.join(QLatin1Char(' '));
            }
        }
        for (std::size_t i = before; i < m_ui.shown.size(); ++i)
            text << QStringLiteral("said: ") + m_ui.shown[i].text;
        return text;
    }

    // Runs a command that opens the report generator, and closes the generator once it shows.
    void closeGeneratorWhenShown(const std::function<void()>& open)
    {
        const ombrelta::testing::WhenModalShows<ombrelta::gui::ReportGenerator> close(
            [](ombrelta::gui::ReportGenerator& generator) { generator.vaBtn1_Click(2); });
        open();
    }

    // One thing a designer does that changes none of the job's inputs.
    QString step(std::mt19937& random)
    {
        const QStringList keys = allKeys();
        const auto pick = [&](const QStringList& from) { return from.at(static_cast<int>(random() % from.size())); };
        switch (random() % 20) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: {
            const QString key = pick(keys);
            press(key);
            return QStringLiteral("click ") + key;
        }
        case 8: {
            // Every editor opened and left: one item of each kind, in a random order.
            QStringList tour;
            QSet<QString> tags;
            QStringList shuffled = keys;
            std::shuffle(shuffled.begin(), shuffled.end(), random);
            for (const QString& key : shuffled) {
                if (!tags.contains(items().item(key).tag)) {
                    tags.insert(items().item(key).tag);
                    press(key);
                    tour << key;
                }
            }
            return QStringLiteral("open every editor ") + tour.join(QLatin1Char(' '));
        }
        case 9:
        case 10:
            closeGeneratorWhenShown([this] { trigger("mnuReports"); });
            return QStringLiteral("report generator opened and closed");
        case 11:
        case 12: {
            const QString key = pick(keys);
            items().select(key);
            trigger("mnuReportsSystem");
            for (auto* sheet : m_window->findChildren<ombrelta::gui::ReportPreview*>(QStringLiteral("arSystemReport")))
                sheet->close();
            return QStringLiteral("system report of ") + key;
        }
        case 13:
            press(QStringLiteral("setup"));
            return QStringLiteral("setup");
        case 14:
        case 15: {
            trigger("mnuUtilBatch");
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QLatin1String("frmBatchChange"))
                    window->close();
            }
            return QStringLiteral("batch change opened and closed");
        }
        case 16:
        case 17: {
            const QString key = pick(keys);
            press(key);
            trigger(random() % 2 ? "mnuTRExpandSubs" : "mnuTRCollapseSubs");
            return QStringLiteral("expand or collapse all under ") + key;
        }
        default: {
            const QString key = pick(keys);
            press(key);
            QTest::keyClick(m_window->tree(), random() % 2 ? Qt::Key_Plus : Qt::Key_Minus);
            return QStringLiteral("expand or collapse ") + key;
        }
        }
    }
    QStringList allKeys()
    {
        QStringList keys;
        QStringList next{QString()};
        while (!next.isEmpty()) {
            const QString key = next.takeFirst();
            for (const QString& child : items().childKeys(key)) {
                keys << child;
                next << child;
            }
        }
        return keys;
    }

    static QString firstDifference(const QStringList& a, const QStringList& b)
    {
        for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (a.value(i) != b.value(i))
                return QStringLiteral("line %1:\n  before: %2\n  now:    %3").arg(i + 1).arg(a.value(i), b.value(i));
        }
        return QString();
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<ombrelta::testing::TestDataFolder>();
        m_folder->install();
        m_ui.shown.clear();
        m_sourceReport.clear();
    }
    void cleanup()
    {
        kill();
        m_folder.reset();
    }

    // The editor in front when Reports is chosen is saved before the systems are settled: a
    // system editor that shows constant volume does not write it back over the settling. The
    // job as saved before its first report, opened again and reported with an item of each
    // kind in front, prints what it prints with the customer editor in front.
    void theEditorInFrontCountsBeforeTheSystemsAreSettled()
    {
        reach(Reached::Built);
        trigger("mnuFileNew");
        openJob(QStringLiteral("W-100"));
        const QStringList direct = report();
        QSet<QString> tags;
        for (const QString& key : allKeys()) {
            if (tags.contains(items().item(key).tag))
                continue;
            tags.insert(items().item(key).tag);
            trigger("mnuFileNew");
            openJob(QStringLiteral("W-100"));
            press(key);
            const QStringList now = report();
            QVERIFY2(now == direct, qPrintable(key + QStringLiteral(" in front: ") + firstDifference(direct, now)));
        }
    }

    void everyWalkPrintsTheDirectReport_data()
    {
        QTest::addColumn<Reached>("how");
        QTest::addColumn<int>("walks");
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("made by the add operations") << Reached::Built << kWalks << 4711u;
        QTest::newRow("imported from gbXML") << Reached::Imported << kWalks << 90210u;
        QTest::newRow("saved and opened again") << Reached::Opened << kWalks << 31337u;
        // The imported job walked above; here only what it prints once opened again.
        QTest::newRow("imported, saved and opened again") << Reached::ImportedOpened << 0 << 0u;
        QTest::newRow("resumed after a kill") << Reached::Resumed << kWalks << 2718u;
        QTest::newRow("restored from a backup") << Reached::Restored << kWalks << 16180u;
    }
    // For each way of reaching the job: its report reached directly, then twenty walks of
    // twenty steps from the way's seed, one after the other in the same session as a
    // designer's day goes, each walk's report line for line the direct one. A failing walk
    // prints the seed that replays the session up to it (OMBRELTA_WALK_SEED) and its steps.
    void everyWalkPrintsTheDirectReport()
    {
        QFETCH(Reached, how);
        QFETCH(int, walks);
        QFETCH(unsigned, seed);
        const QByteArray chosen = qgetenv("OMBRELTA_WALK_SEED");
        if (chosen == "random") {
            seed = QRandomGenerator::global()->bounded(100000u);
        } else if (!chosen.isEmpty()) {
            bool number = false;
            seed = chosen.toUInt(&number);
            QVERIFY2(number, "OMBRELTA_WALK_SEED is a seed or random");
        }
        reach(how);
        const QStringList direct = report();
        QVERIFY2(direct.size() > 40, qPrintable(direct.join(QLatin1Char('\n'))));
        // The same job saved and opened again, left behind by a kill and resumed, or backed
        // up and restored, prints what it printed before.
        if (!m_sourceReport.isEmpty())
            QVERIFY2(direct == m_sourceReport, qPrintable(firstDifference(m_sourceReport, direct)));
        std::mt19937 random(seed);
        for (int walk = 1; walk <= walks; ++walk) {
            QStringList steps;
            for (int i = 0; i < kSteps; ++i)
                steps << step(random);
            const QStringList walked = report();
            QVERIFY2(walked == direct, qPrintable(QStringLiteral("walk %1 of the session with seed %2 (OMBRELTA_WALK_SEED=%2), "
                                                                 "after\n  %3\n%4")
                                                      .arg(walk)
                                                      .arg(seed)
                                                      .arg(steps.join(QStringLiteral("\n  ")), firstDifference(direct, walked))));
        }
    }
};

QTEST_MAIN(TstReportWalk)
#include "tst_reportwalk.moc"
