#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>
#include <vector>

#include "shell/DrillDownPicker.h"
#include "shell/MainWindow.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "job/AddItems.h"
#include "store/Databases.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/NodeIds.h"
#include "support/EditorInput.h"
#include "support/OpenedDataFolder.h"
#include "support/WindowInput.h"
#include "core/editors/EditorFrame.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::DrillDownPicker;
using ombrelta::gui::MainWindow;
using ombrelta::gui::NumericBox;

// Every check of the editors' numeric entries, through the main window over the delivered
// data (n1 the system, n2 to n4 its infiltration, ventilation and duct items, n5 its room,
// 30 x 40 x 8.5 ft). An entry is typed key by key: no key but the commit is judged, told,
// stored or used; once committed, a refused entry leaves the box, the stored value and the
// loads as they were before it began, and an accepted one is stored as the box shows it.
class TstEntryChecks : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    std::unique_ptr<MainWindow> m_window;

    ombrelta::store::AppContext& ctx() { return m_data->ctx; }
    ombrelta::testing::ScriptedUi& ui() { return m_data->ui; }
    ombrelta::store::ItemTree& items() { return ctx().jobTree(); }

    QWidget* front() const { return m_window->activeEditor(); }
    template <typename T>
    T* control(const QString& name)
    {
        return ombrelta::testing::FrontControl<T>(*m_window, name);
    }
    QVariant rowValue(const QString& key, const QString& column) { return ombrelta::testing::StoredItemValue(ctx(), key, column); }
    QVariant ivdValue(const char* column)
    {
        return ctx().DbLoadData.scalar(
            QStringLiteral("SELECT %1 FROM IVDSettings WHERE job = 'working' AND Node = 2").arg(QLatin1String(column)));
    }
    void open(const QString& key)
    {
        items().select(key);
        m_window->NodeClick(key);
    }
    QString add(const QString& parent, bool (*command)(ombrelta::store::AppContext&))
    {
        items().select(parent);
        if (!command(ctx()))
            return QString();
        return items().selectedKey();
    }
    // Replaces a box's text as a user would and commits it with Enter.
    void enter(QLineEdit* box, const QString& text)
    {
        QVERIFY(box);
        box->setFocus();
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    void enter(const QString& box, const QString& text) { enter(control<NumericBox>(box)->editor(), text); }
    void click(const QString& name)
    {
        auto* button = control<QAbstractButton>(name);
        QVERIFY(button);
        ombrelta::testing::clickButton(button);
    }
    // Chooses the first complete construction by catalogue number, as a user would.
    void chooseByNumber() { ombrelta::testing::ChooseFirstByNumber(control<DrillDownPicker>(QStringLiteral("dd"))); }
    // Chooses the construction of that catalogue key, then its last level again as a user would.
    void chooseKey(const QString& key)
    {
        auto* dd = control<DrillDownPicker>(QStringLiteral("dd"));
        QVERIFY(dd);
        dd->setSelectedkey(key);
        QComboBox* last = dd->levelBox(dd->levelCount() - 1);
        emit last->activated(last->currentIndex());
    }
    // The three current item loads the editor last gave the main window to show.
    QString paneLoads()
    {
        if (ui().currentLoads.empty())
            return QString();
        const auto& loads = ui().currentLoads.back();
        return QStringLiteral("%1/%2/%3").arg(loads.heat).arg(loads.sens).arg(loads.lat);
    }
    // An element's loads as stored, and as its stored inputs give them when worked out again.
    QString elementLoads(const QString& key)
    {
        const QString stored = rowValue(key, QStringLiteral("HeatLoad")).toString() + QLatin1Char('/')
                               + rowValue(key, QStringLiteral("CoolLoadSens")).toString();
        ctx().loads().CalcElementLoad(key);
        const QString again = rowValue(key, QStringLiteral("HeatLoad")).toString() + QLatin1Char('/')
                              + rowValue(key, QStringLiteral("CoolLoadSens")).toString();
        return stored == again ? stored : stored + QStringLiteral(" but its inputs give ") + again;
    }

    // A 30 x 9 ft wall of room n5 facing S, its construction chosen by number.
    QString wall()
    {
        const QString key = add(QStringLiteral("n5"), ombrelta::store::AddWall);
        chooseByNumber();
        click(ArrayName(QStringLiteral("vaBtn1"), 4));
        enter(ArrayName(QStringLiteral("fpDS3"), 0), QStringLiteral("30"));
        enter(ArrayName(QStringLiteral("fpDS3"), 1), QStringLiteral("9"));
        return key;
    }
    // An opening added under the surface by the command, sized in the editor that opens.
    QString opening(const QString& surface, bool (*command)(ombrelta::store::AppContext&), const char* width, const char* height)
    {
        const QString key = add(surface, command);
        chooseByNumber();
        enter(ArrayName(QStringLiteral("fpDS3"), 0), QString::fromLatin1(width));
        enter(ArrayName(QStringLiteral("fpDS3"), 1), QString::fromLatin1(height));
        return key;
    }

    // One check: how the editor is reached (answers what the stored value and the loads are
    // read from), the box, the entry typed, the message its commit gives (empty: taken), the
    // text the box then shows.
    struct Case {
        const char* name;
        std::function<void()> reach;
        std::function<QLineEdit*()> box;
        const char* typed;
        const char* message;
        const char* shown;
        std::function<QVariant()> stored;
        std::function<QString()> loads;
    };
    QString m_item;

    std::vector<Case> cases()
    {
        auto numeric = [this](const QString& name) {
            return [this, name]() -> QLineEdit* {
                auto* box = control<NumericBox>(name);
                return box ? box->editor() : nullptr;
            };
        };
        auto stored = [this](const char* column) { return [this, column] { return rowValue(m_item, QLatin1String(column)); }; };
        auto element = [this] { return elementLoads(m_item); };
        auto pane = [this] { return paneLoads(); };
        const QString width = ArrayName(QStringLiteral("fpDS3"), 0);
        const char* const oversized = "The windows and doors of this wall would add up to";
        return {
            {"window wider than its wall",
             [this] { m_item = opening(wall(), ombrelta::store::AddWindow, "4", "5"); }, numeric(width), "80", oversized, "4",
             stored("Width"), element},
            {"door wider than its wall",
             [this] { m_item = opening(wall(), ombrelta::store::AddDoor, "3", "7"); }, numeric(width), "50", oversized, "3",
             stored("Width"), element},
            {"skylight wider than its ceiling",
             [this] {
                 const QString ceiling = add(QStringLiteral("n5"), ombrelta::store::AddCeiling);
                 chooseByNumber();
                 enter(ArrayName(QStringLiteral("fpDS4"), 0), QStringLiteral("30"));
                 enter(ArrayName(QStringLiteral("fpDS4"), 1), QStringLiteral("20"));
                 m_item = opening(ceiling, ombrelta::store::AddSkylight, "4", "8");
             },
             numeric(width), "100", "The skylights of this ceiling would add up to", "4", stored("Width"), element},
            {"door entrances above 200",
             [this] {
                 m_item = opening(wall(), ombrelta::store::AddDoor, "3", "7");
                 enter(ArrayName(QStringLiteral("fpDS3"), 2), QStringLiteral("15"));
             },
             numeric(ArrayName(QStringLiteral("fpDS3"), 2)), "250", " Maximum value is 200", "15", stored("DoorTR"), element},
            {"window overhang below 0",
             [this] {
                 m_item = opening(wall(), ombrelta::store::AddWindow, "4", "5");
                 enter(ArrayName(QStringLiteral("fpDS3"), 2), QStringLiteral("2"));
             },
             numeric(ArrayName(QStringLiteral("fpDS3"), 2)), "-2", "Sizes, lengths", "2", stored("overwidth"), element},
            shade("window shade below 0", "-5"),
            shade("window shade above 100 %", "150"),
            {"window NFRC U-Value below 0",
             [this] { m_item = nfrcWindow(); }, numeric(rating(3)), "-0.3", "The NFRC U-Value cannot be below 0", "0.5",
             stored("NFRCuvalue"), element},
            {"window NFRC SHGC above 1",
             [this] { m_item = nfrcWindow(); }, numeric(rating(4)), "1.5", "The NFRC SHGC must be from 0 to 1", "0.6",
             stored("SHGC"), element},
            {"window NFRC Q15 below 0",
             [this] {
                 m_item = nfrcWindow();
                 enter(rating(6), QStringLiteral("0.3"));
             },
             numeric(rating(6)), "-1", "The NFRC Q15 cannot be below 0", "0.3", stored("Q15"), element},
            {"window NFRC U-Value of 0, taken",
             [this] { m_item = nfrcWindow(); }, numeric(rating(3)), "0", "", "0", stored("NFRCuvalue"), element},
            {"window sun screen above 1",
             [this] {
                 m_item = opening(wall(), ombrelta::store::AddWindow, "4", "5");
                 enter(ArrayName(QStringLiteral("fpDS3"), 5), QStringLiteral("0.5"));
             },
             numeric(ArrayName(QStringLiteral("fpDS3"), 5)), "2", "Window shading value cannot be more than 1", "0.5",
             stored("Angle"), element},
            {"skylight NFRC U-Value below 0",
             [this] { m_item = nfrcSkylight(); }, numeric(ArrayName(QStringLiteral("cdNFRC"), 3)), "-0.5",
             "The NFRC U-Value cannot be below 0", "0.5", stored("NFRCuvalue"), element},
            {"skylight NFRC SHGC above 1",
             [this] { m_item = nfrcSkylight(); }, numeric(ArrayName(QStringLiteral("cdNFRC"), 4)), "1.2",
             "The NFRC SHGC must be from 0 to 1", "0.6", stored("SHGC"), element},
            {"skylight angle above 90 degrees",
             [this] { m_item = nfrcSkylight(); }, numeric(ArrayName(QStringLiteral("fpdsinput"), 2)), "150",
             "The Skylight Angle must be from 0 to 90 degrees", "0", stored("Angle"), element},
            {"skylight curb R-Value of 0",
             [this] {
                 m_item = nfrcSkylight();
                 auto* curbs = control<QComboBox>(ArrayName(QStringLiteral("Combo1"), 0));
                 QVERIFY(curbs);
                 curbs->setCurrentIndex(curbs->count() - 1);
                 emit curbs->textActivated(curbs->currentText());
                 enter(ArrayName(QStringLiteral("fpDS3"), 3), QStringLiteral("6"));
             },
             numeric(ArrayName(QStringLiteral("fpDS3"), 3)), "0", "The R-Value of the curb must be greater than 0", "6",
             stored("skycurbrvalue"), element},
            {"wall longer than any building",
             [this] { m_item = wall(); }, numeric(width), "20000", "No building is that large", "30", stored("Length"), element},
            {"ceiling width below 0",
             [this] {
                 m_item = add(QStringLiteral("n5"), ombrelta::store::AddCeiling);
                 chooseByNumber();
                 enter(ArrayName(QStringLiteral("fpDS4"), 0), QStringLiteral("30"));
             },
             numeric(ArrayName(QStringLiteral("fpDS4"), 0)), "-30", "Sizes, lengths", "30", stored("Width"), element},
            {"infiltration fireplaces below 0",
             [this] {
                 open(QStringLiteral("n2"));
                 enter(ArrayName(QStringLiteral("calcInput"), 5), QStringLiteral("2"));
             },
             numeric(ArrayName(QStringLiteral("calcInput"), 5)), "-1", "Sizes, lengths", "2",
             [this] { return ivdValue("Fireplaces"); },
             pane},
            {"negative room width",
             [this] {
                 m_item = QStringLiteral("n5");
                 open(m_item);
                 enter(ArrayName(QStringLiteral("cD1"), 6), QStringLiteral("30"));
             },
             numeric(ArrayName(QStringLiteral("cD1"), 6)), "-5", "Sizes, lengths", "30", stored("Width"), pane},
            {"window sun screen at 0",
             [this] {
                 m_item = opening(wall(), ombrelta::store::AddWindow, "4", "5");
                 enter(ArrayName(QStringLiteral("fpDS3"), 5), QStringLiteral("0.5"));
             },
             numeric(ArrayName(QStringLiteral("fpDS3"), 5)), "0", "Window shading value must be greater than 0", "0.5",
             stored("Angle"), element},
            {"partition floor WTD on an MJ8 construction, taken whole",
             [this] {
                 m_item = add(QStringLiteral("n5"), ombrelta::store::AddFloor);
                 chooseKey(ctx().DbCommTables.scalar(QStringLiteral("SELECT ID FROM floors WHERE useptdh <> 0 ORDER BY ID LIMIT 1"))
                               .toString());
                 click(QStringLiteral("chkPart"));
             },
             numeric(ArrayName(QStringLiteral("fpDS3"), 3)), "20", "", "20", stored("partwtd"), element},
            wtd("partition floor WTD below the MJ8 charts", "5", "Design temperature difference too low for MJ8 charts"),
            wtd("partition floor WTD above the MJ8 charts", "150", "Design temperature difference too high for MJ8 charts"),
            wtd("partition floor WTD at the least the MJ8 charts read, taken", "17.5", ""),
            wtd("partition floor WTD at the most the MJ8 charts read, taken", "142.5", ""),
            wtd("partition floor WTD of 0, taken", "0", ""),
            {"supply duct share above 100 %",
             [this] {
                 open(QStringLiteral("n4"));
                 // SA1 and SA2 given by their shares of the system's air.
                 auto* runs = control<QTabWidget>(QStringLiteral("SSTab1"));
                 QVERIFY(runs);
                 click(ArrayName(QStringLiteral("chkDuctConf"), 0));
                 enter(ArrayName(QStringLiteral("fpDuct"), 2), QStringLiteral("60"));
                 for (int i = 0; i < runs->count(); ++i) {
                     if (runs->tabText(i) == QLatin1String("SA2"))
                         runs->setCurrentIndex(i);
                 }
                 click(ArrayName(QStringLiteral("chkDuctConf"), 2));
             },
             numeric(ArrayName(QStringLiteral("fpDuct"), 4)), "50", "Total Supply Duct % cannot be greater than 100", "0",
             [this] { return ivdValue("ductpervalue2"); },
             pane},
            ser("heating SER above 1", 14, "1.2", "0.7", "HRVHSER"),
            ser("latent SER above 1", 2, "1.5", "0.5", "HRVLSER"),
            {"indoor humidity above 100",
             [this] { reachHumidity(); }, numeric(QStringLiteral("fpdRH")), "150",
             "The indoor relative humidity must be a whole number from 0 to 100.", "45", stored("humrh"), pane},
            {"indoor humidity of 100, taken",
             [this] { reachHumidity(); }, numeric(QStringLiteral("fpdRH")), "100", "", "100", stored("humrh"), pane},
            {"indoor humidity emptied",
             [this] { reachHumidity(); }, numeric(QStringLiteral("fpdRH")), "",
             "The indoor relative humidity must be a whole number from 0 to 100.", "45", stored("humrh"), pane},
            {"indoor winter temperature emptied",
             [this] {
                 open(QStringLiteral("custinfo"));
                 enter(ArrayName(QStringLiteral("cD1"), 2), QStringLiteral("70"));
             },
             numeric(ArrayName(QStringLiteral("cD1"), 2)), "", "The indoor winter design temperature cannot be empty", "70",
             [this] { return ctx().DbLoadData.scalar(QStringLiteral("SELECT idesignwin FROM Custdata WHERE job = 'working'")); },
             [this] { return QString::number(ctx().Customer.indoorWinter); }},
            design("indoor winter below outdoor winter", 2, "20",
                   "The indoor winter design temperature (20) is below the outdoor winter design temperature (25.7)", "70",
                   "idesignwin"),
            design("outdoor winter above indoor winter", 0, "80",
                   "The indoor winter design temperature (70) is below the outdoor winter design temperature (80)", "25.7",
                   "winteroutdoor"),
            design("indoor winter equal to outdoor winter, taken", 2, "25.7", "", "25.7", "idesignwin"),
            design("indoor summer above outdoor summer", 3, "95",
                   "The indoor summer design temperature (95) is above the outdoor summer design temperature (91.4)", "75",
                   "idesignsum"),
            design("outdoor summer below indoor summer", 1, "74",
                   "The indoor summer design temperature (75) is above the outdoor summer design temperature (74)", "91.4",
                   "summeroutdoor"),
        };
    }
    // A design temperature box of the customer editor (index), the four given first: outdoor
    // winter 25.7 and summer 91.4, indoor winter 70 and summer 75.
    Case design(const char* name, int index, const char* typed, const char* message, const char* shown, const char* column)
    {
        const QString box = ArrayName(QStringLiteral("cD1"), index);
        return {name,
                [this] {
                    open(QStringLiteral("custinfo"));
                    for (const auto& [i, text] : {std::pair{0, "25.7"}, {1, "91.4"}, {2, "70"}, {3, "75"}})
                        enter(ArrayName(QStringLiteral("cD1"), i), QString::fromLatin1(text));
                },
                [this, box] { return control<NumericBox>(box)->editor(); },
                typed,
                message,
                shown,
                [this, column] {
                    return ctx().DbLoadData.scalar(
                        QStringLiteral("SELECT %1 FROM Custdata WHERE job = 'working'").arg(QLatin1String(column)));
                },
                [this] {
                    const auto& c = ctx().Customer;
                    return QStringLiteral("%1/%2/%3/%4").arg(c.outdoorWinter).arg(c.outdoorSummer).arg(c.indoorWinter).arg(c.indoorSummer);
                }};
    }
    // The WTD of a partition floor whose heat loss is read from the MJ8 charts (20 to 140
    // degrees F), given 20 first.
    Case wtd(const char* name, const char* typed, const char* message)
    {
        const QString box = ArrayName(QStringLiteral("fpDS3"), 3);
        return {name,
                [this, box] {
                    m_item = add(QStringLiteral("n5"), ombrelta::store::AddFloor);
                    chooseKey(ctx().DbCommTables.scalar(QStringLiteral("SELECT ID FROM floors WHERE useptdh <> 0 ORDER BY ID LIMIT 1"))
                                  .toString());
                    click(QStringLiteral("chkPart"));
                    enter(box, QStringLiteral("20"));
                },
                [this, box] { return control<NumericBox>(box)->editor(); },
                typed,
                message,
                message[0] ? "20" : typed,
                [this] { return rowValue(m_item, QStringLiteral("partwtd")); },
                [this] { return elementLoads(m_item); }};
    }
    // The share shaded of a 4 x 5 ft window with a shade chosen, given 50 first.
    Case shade(const char* name, const char* typed)
    {
        return {name,
                [this] {
                    m_item = opening(wall(), ombrelta::store::AddWindow, "4", "5");
                    shadeWindow();
                    enter(control<QLineEdit>(QStringLiteral("cdShade")), QStringLiteral("50"));
                },
                [this] { return control<QLineEdit>(QStringLiteral("cdShade")); },
                typed,
                "% Shaded must be from 0 to 100",
                "50",
                [this] { return rowValue(m_item, QStringLiteral("shade")); },
                [this] { return elementLoads(m_item); }};
    }
    QString rating(int index) const { return ArrayName(QStringLiteral("fpdsinput"), index); }
    // A shade chosen for the window in front, so that its share can be given.
    void shadeWindow()
    {
        auto* shading = control<DrillDownPicker>(QStringLiteral("dd2"));
        QVERIFY(shading);
        shading->setSelectedkey(ctx().DbCommTables.scalar(
            QStringLiteral("SELECT ID FROM windowsdd2 WHERE Shade <> 'None' ORDER BY ID LIMIT 1")).toString());
        QComboBox* last = shading->levelBox(shading->levelCount() - 1);
        emit last->activated(last->currentIndex());
    }
    // A 4 x 5 ft window rated by its NFRC label: U-value 0.5, SHGC 0.6.
    QString nfrcWindow()
    {
        const QString key = opening(wall(), ombrelta::store::AddWindow, "4", "5");
        click(QStringLiteral("chkNFRC"));
        chooseKey(ctx().DbCommTables.scalar(QStringLiteral("SELECT ID FROM WindowsNFRC ORDER BY ID LIMIT 1")).toString());
        enter(rating(3), QStringLiteral("0.5"));
        enter(rating(4), QStringLiteral("0.6"));
        return key;
    }
    // A 4 x 8 ft skylight of a 30 x 20 ft ceiling, rated by its NFRC label: U-value 0.5, SHGC 0.6,
    // flat.
    QString nfrcSkylight()
    {
        const QString ceiling = add(QStringLiteral("n5"), ombrelta::store::AddCeiling);
        chooseByNumber();
        enter(ArrayName(QStringLiteral("fpDS4"), 0), QStringLiteral("30"));
        enter(ArrayName(QStringLiteral("fpDS4"), 1), QStringLiteral("20"));
        const QString key = opening(ceiling, ombrelta::store::AddSkylight, "4", "8");
        click(QStringLiteral("chkNFRC"));
        enter(ArrayName(QStringLiteral("cdNFRC"), 3), QStringLiteral("0.5"));
        enter(ArrayName(QStringLiteral("cdNFRC"), 4), QStringLiteral("0.6"));
        enter(ArrayName(QStringLiteral("fpdsinput"), 2), QStringLiteral("0"));
        return key;
    }
    // An SER box of the ERV/HRV (index), given `kept` first, then the refused entry.
    Case ser(const char* name, int index, const char* typed, const char* kept, const char* column)
    {
        const QString box = ArrayName(QStringLiteral("calcInput"), index);
        return {name,
                [this, box, kept] {
                    open(QStringLiteral("n3"));
                    click(QStringLiteral("chkHRV"));
                    enter(ArrayName(QStringLiteral("calcInput"), 15), QStringLiteral("100"));
                    enter(box, QString::fromLatin1(kept));
                },
                [this, box] { return control<NumericBox>(box)->editor(); },
                typed,
                "SER values must be between 0 and 1",
                kept,
                [this, column] { return ivdValue(column); },
                [this] { return paneLoads(); }};
    }
    void reachHumidity()
    {
        m_item = QStringLiteral("n1");
        open(m_item);
        auto* tabs = front()->findChild<QTabWidget*>();
        QVERIFY(tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QLatin1String("Misc System Loads"))
                tabs->setCurrentIndex(i);
        }
        auto* humidify = control<QCheckBox>(QStringLiteral("chkhum"));
        if (!humidify->isChecked())
            ombrelta::testing::clickButton(humidify);
        enter(QStringLiteral("fpdRH"), QStringLiteral("45"));
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(ctx());
        m_window = std::make_unique<MainWindow>(ctx());
        m_window->setProgramEnd([] {});
        m_window->resize(1400, 900);
        ombrelta::testing::showActive(m_window.get());
        m_window->MDIForm_Load();
        ctx().Customer.outdoorWinter = 10;
        ctx().Customer.indoorWinter = 70;
        ctx().Customer.outdoorSummer = 95;
        ctx().Customer.indoorSummer = 75;
        for (const auto& [column, v] : {std::pair{"Width", 30.0}, {"Length", 40.0}, {"Height", 8.5}})
            ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET %1 = ? WHERE job = 'working' AND Node = 5").arg(QLatin1String(column)),
                                  {v});
        ctx().RequiredEntryFlag = false;
        m_item.clear();
    }
    void cleanup()
    {
        m_window.reset();
        m_data.reset();
    }

    void anEntryIsJudgedWholeAndARefusalChangesNothing_data()
    {
        QTest::addColumn<int>("row");
        const std::vector<Case> all = cases();
        for (int i = 0; i < static_cast<int>(all.size()); ++i)
            QTest::newRow(all[static_cast<std::size_t>(i)].name) << i;
    }
    void anEntryIsJudgedWholeAndARefusalChangesNothing()
    {
        QFETCH(int, row);
        const Case c = cases()[static_cast<std::size_t>(row)];
        c.reach();
        if (QTest::currentTestFailed())
            return;
        QLineEdit* box = c.box();
        QVERIFY(box && box->isVisible() && box->isEnabled());
        // Stored as the shell stores it before any other window comes forward.
        m_window->SaveActiveEditor();
        const QString before = box->text();
        const QVariant storedBefore = c.stored();
        const QString loadsBefore = c.loads();
        const std::size_t told = ui().shown.size();

        // Key by key: nothing is judged, stored or used before the entry is committed.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        for (const QChar key : QString::fromLatin1(c.typed)) {
            QTest::keyClicks(box, QString(key));
            QCOMPARE(ui().shown.size(), told);
        }
        QCOMPARE(c.stored(), storedBefore);
        QCOMPARE(c.loads(), loadsBefore);
        QTest::keyClick(box, Qt::Key_Return);
        m_window->SaveActiveEditor();

        const QString message = QString::fromLatin1(c.message);
        if (message.isEmpty()) {
            QVERIFY2(ui().shown.size() == told, qPrintable(ui().lastText()));
            QCOMPARE(box->text(), QString::fromLatin1(c.shown));
            QCOMPARE(c.stored().toDouble(), QString::fromLatin1(c.typed).toDouble());
        } else {
            QCOMPARE(ui().shown.size(), told + 1);
            QVERIFY2(ui().lastText().startsWith(message), qPrintable(ui().lastText()));
            QCOMPARE(box->text(), QString::fromLatin1(c.shown));
            QCOMPARE(box->text(), before);
            QCOMPARE(c.stored(), storedBefore);
            QCOMPARE(c.loads(), loadsBefore);
        }
        // Whatever was decided, the item's loads are those its stored inputs give.
        if (!m_item.isEmpty() && m_item != QLatin1String("n1") && m_item != QLatin1String("n5"))
            QVERIFY2(!elementLoads(m_item).contains(QLatin1String("but")), qPrintable(elementLoads(m_item)));
    }

    // The editor's save (the shell's, before another window comes forward) holds what the
    // box shows, also when the entry was not committed yet; a lone sign is no entry, and the
    // box and the stored value keep what they held.
    void aSaveHoldsTheEntryBeingTyped_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::newRow("room width") << "n5" << ArrayName(QStringLiteral("cD1"), 6) << "Width" << "25";
        QTest::newRow("indoor winter temperature") << "custinfo" << ArrayName(QStringLiteral("cD1"), 2) << "idesignwin" << "68";
        QTest::newRow("fireplaces") << "n2" << ArrayName(QStringLiteral("calcInput"), 5) << "Fireplaces" << "3";
        QTest::newRow("outdoor winter temperature, a lone minus")
            << "custinfo" << ArrayName(QStringLiteral("cD1"), 0) << "winteroutdoor" << "-";
    }
    void aSaveHoldsTheEntryBeingTyped()
    {
        QFETCH(QString, item);
        QFETCH(QString, box);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        open(item);
        const auto stored = [&] {
            if (item == QLatin1String("n5"))
                return rowValue(item, column);
            if (item == QLatin1String("custinfo"))
                return ctx().DbLoadData.scalar(QStringLiteral("SELECT %1 FROM Custdata WHERE job = 'working'").arg(column));
            return ivdValue(column.toLatin1().constData());
        };
        QLineEdit* edit = control<NumericBox>(box)->editor();
        m_window->SaveActiveEditor();
        const QString before = edit->text();
        const double storedBefore = stored().toDouble();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        m_window->SaveActiveEditor();
        const bool number = typed != QLatin1String("-");
        QCOMPARE(stored().toDouble(), number ? typed.toDouble() : storedBefore);
        QCOMPARE(edit->text(), number ? typed : before);
    }

    // A Watts typed into a room's gain row sets its Sensible to Watts x 3.412, as the
    // calculator's Watts does; a cell entry refused keeps the cell as it was.
    void aTypedWattsSetsTheRowsSensible()
    {
        open(QStringLiteral("n5"));
        // The first delivered row that gives Watts, on its tab.
        QTableWidget* grid = nullptr;
        int row = -1;
        for (int g = 0; g < 8 && row < 0; ++g) {
            auto* table = front()->findChild<QTableWidget*>(ArrayName(QStringLiteral("vsIL"), g));
            for (int r = 0; table && r < table->rowCount() && row < 0; ++r) {
                if (table->item(r, 2) && ombrelta::store::Val(table->item(r, 2)->text()) > 0) {
                    grid = table;
                    row = r;
                }
            }
        }
        QVERIFY(grid);
        auto* tabs = front()->findChild<QTabWidget*>();
        tabs->setCurrentWidget(grid);
        auto typeCell = [&](int column, const QString& text) {
            grid->setCurrentCell(row, column);
            grid->editItem(grid->item(row, column));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor && grid->isAncestorOf(editor));
            editor->selectAll();
            QTest::keyClicks(editor, text);
            // The grid takes the cell's text once the editor has closed.
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!grid->isPersistentEditorOpen(grid->currentIndex()) && QApplication::focusWidget() != editor);
            QApplication::processEvents();
        };
        typeCell(2, QStringLiteral("300"));
        QCOMPARE(grid->item(row, 2)->text(), QStringLiteral("300"));
        QCOMPARE(grid->item(row, 3)->text(), QStringLiteral("1024"));
        const std::size_t told = ui().shown.size();
        typeCell(2, QStringLiteral("12.5"));
        QCOMPARE(ui().shown.size(), told + 1);
        QCOMPARE(grid->item(row, 2)->text(), QStringLiteral("300"));
        QCOMPARE(grid->item(row, 3)->text(), QStringLiteral("1024"));
    }
};

QTEST_MAIN(TstEntryChecks)
#include "tst_entrychecks.moc"
