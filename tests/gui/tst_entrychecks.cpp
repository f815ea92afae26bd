#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

#include "shell/DrillDownPicker.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxUi.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "setup/SetupWindow.h"
#include "tools/BatchChangeDialog.h"
#include "job/AddItems.h"
#include "store/Databases.h"
#include "store/RowFiles.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "calc/rollup/Rollup.h"
#include "support/EditorInput.h"
#include "support/OpenedDataFolder.h"
#include "support/WindowInput.h"
#include "core/editors/EditorFrame.h"
#include "core/editors/job/SystemEditor.h"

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
    // Chooses the row of that catalogue key in the picker, then its last level again as a user
    // would.
    void chooseKey(const QString& key, const QString& picker = QStringLiteral("dd"))
    {
        auto* dd = control<DrillDownPicker>(picker);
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
        // A text box or list the window itself judges when it is left, rather than a numeric box.
        bool judgedByTheWindow = false;
        // A box of Setup, which keeps its entries until Save Defaults: the shell saves no
        // editor there, and the entry is committed by Enter or by leaving the box.
        bool setupBox = false;
    };
    // How an entry typed is committed.
    enum Commit { ByEnter, BySave, ByTab };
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
        const QString roomWidth = ArrayName(QStringLiteral("cD1"), 6);
        // The loss of the run being entered, as its box shows it.
        auto runLoss = [this] { return QVariant(control<QLineEdit>(ArrayName(QStringLiteral("fpdsinput"), 1))->text()); };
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
             numeric(ArrayName(QStringLiteral("fpDS3"), 2)), "250", "Total Entrances, Exits per Hour: Maximum value is 200", "15",
             stored("DoorTR"), element},
            {"door entrances below 0",
             [this] {
                 m_item = opening(wall(), ombrelta::store::AddDoor, "3", "7");
                 enter(ArrayName(QStringLiteral("fpDS3"), 2), QStringLiteral("15"));
             },
             numeric(ArrayName(QStringLiteral("fpDS3"), 2)), "-5", "Total Entrances, Exits per Hour: Minimum value is 0", "15",
             stored("DoorTR"), element},
            {"window overhang below 0",
             [this] {
                 m_item = opening(wall(), ombrelta::store::AddWindow, "4", "5");
                 enter(ArrayName(QStringLiteral("fpDS3"), 2), QStringLiteral("2"));
             },
             numeric(ArrayName(QStringLiteral("fpDS3"), 2)), "-2", "Width of Overhang cannot be negative", "2", stored("overwidth"),
             element},
            shade("window shade below 0", "-5"),
            shade("window shade above 100 %", "150"),
            shade("window shade with a letter", "40a", "% Shaded (ex. 50): \u201c40a\u201d is not a number this box can read"),
            shade("window shade as a word", "half", "% Shaded (ex. 50): \u201chalf\u201d is not a number this box can read"),
            shade("window shade of 100 %, taken", "100", ""),
            cycles("door operating cycles with decimals", "2.5",
                   "Operating Cycles per Door/Hour must be a whole number from 0 to 10."),
            cycles("door operating cycles above 10", "11", "Operating Cycles per Door/Hour must be a whole number from 0 to 10."),
            cycles("door operating cycles emptied", "", "Operating Cycles per Door/Hour must be a whole number from 0 to 10."),
            cycles("door operating cycles of 10, taken", "10", ""),
            traffic("door use type that names no row", 0, "xyz", "Door Use Type: \u201cxyz\u201d is not in its list."),
            traffic("door use type emptied", 0, "", "Door Use Type: \u201c\u201d is not in its list."),
            traffic("door use type with a blank more, taken as listed", 0, "Single Swing Door (21sqft), no Vestibule ", "",
                    "Single Swing Door (21sqft), no Vestibule"),
            traffic("door relief factor with a comma", 1, "1,0",
                    "Relief Area Factor: \u201c1,0\u201d is not in its list. Please enter one of 1.0, 0.80, 0.65, 0.50, 0.35."),
            traffic("door relief factor as a word", 1, "abc", "Relief Area Factor: \u201cabc\u201d is not in its list."),
            // The list completes what is typed in the box itself, where it shows.
            traffic("door relief factor 0.5, completed by its list", 1, "0.5", "", "0.50"),
            traffic("door relief factor of 0.35, taken", 1, "0.35", ""),
            partition("partition wall STD below 0", ombrelta::store::AddWall, 2, "-5", "STD cannot be negative"),
            partition("partition wall WTD below 0", ombrelta::store::AddWall, 3, "-0.5", "WTD cannot be negative"),
            partition("partition ceiling STD below 0", ombrelta::store::AddCeiling, 2, "-5", "STD cannot be negative"),
            partition("partition ceiling WTD below 0", ombrelta::store::AddCeiling, 3, "-20", "WTD cannot be negative"),
            partition("partition floor STD below 0", ombrelta::store::AddFloor, 2, "-5", "STD cannot be negative"),
            partition("partition wall WTD of 0, taken", ombrelta::store::AddWall, 3, "0", ""),
            partition("partition wall WTD emptied", ombrelta::store::AddWall, 3, "",
                      "WTD cannot be empty while this is a partition"),
            partition("partition ceiling STD emptied", ombrelta::store::AddCeiling, 2, "",
                      "STD cannot be empty while this is a partition"),
            partition("partition floor WTD emptied", ombrelta::store::AddFloor, 3, "",
                      "WTD cannot be empty while this is a partition"),
            supply("system heating supply below the indoor winter temperature", 0, "65",
                   "The Heating Supply Air Temperature (65 \u00B0F) must be above the indoor winter design temperature "
                   "(70 \u00B0F)"),
            supply("system heating supply at the indoor winter temperature", 0, "70",
                   "The Heating Supply Air Temperature (70 \u00B0F) must be above the indoor winter design temperature "
                   "(70 \u00B0F)"),
            supply("system cooling supply above the indoor summer temperature", 2, "80",
                   "The Cooling Supply Air Temperature (80 \u00B0F) must be below the indoor summer design temperature "
                   "(75 \u00B0F)"),
            supply("system cooling supply of 58, taken", 2, "58", ""),
            supply("system heating supply emptied", 0, "",
                   "The Heating Supply Air Temperature cannot be empty: the system's air flow is worked out from it."),
            supply("system cooling supply emptied", 2, "",
                   "The Cooling Supply Air Temperature cannot be empty: the system's air flow is worked out from it."),
            systemDefault("Setup's default heating supply below the default indoor winter temperature", 0, "60",
                          "The Heating Supply Air Temperature (60 \u00B0F) must be above the indoor winter design "
                          "temperature (70 \u00B0F)"),
            systemDefault("Setup's default cooling supply above the default indoor summer temperature", 2, "80",
                          "The Cooling Supply Air Temperature (80 \u00B0F) must be below the indoor summer design "
                          "temperature (75 \u00B0F)"),
            systemDefault("Setup's default heating supply emptied", 0, "",
                          "The Heating Supply Air Temperature cannot be empty"),
            systemDefault("Setup's default heating supply of 71, taken", 0, "71", ""),
            systemDefault("Setup's default motor rating below 0", 4, "-5",
                          "Motor Rating cannot be negative. Please enter 0 or more."),
            systemDefault("Setup's default motor rating emptied", 4, "", "Motor Rating cannot be empty"),
            {"blower door C below 0",
             [this] { reachBlowerDoor(); }, numeric(ArrayName(QStringLiteral("fpBlowDoor"), 0)), "-2",
             "The flow coefficient C cannot be negative. Please enter 0 or more.", "1.5", [this] { return ivdValue("bdc"); },
             pane},
            {"blower door N below 0",
             [this] { reachBlowerDoor(); }, numeric(ArrayName(QStringLiteral("fpBlowDoor"), 1)), "-0.5",
             "The pressure exponent N cannot be negative. Please enter 0 or more.", "0.65", [this] { return ivdValue("bdn"); },
             pane},
            {"blower door N of 65",
             [this] { reachBlowerDoor(); }, numeric(ArrayName(QStringLiteral("fpBlowDoor"), 1)), "65",
             "N = 65 cannot be used: the flow exponent N of a blower door test lies from 0.5 to 1.", "0.65",
             [this] { return ivdValue("bdn"); }, pane},
            {"window NFRC U-Value below 0",
             [this] { m_item = nfrcWindow(); }, numeric(rating(3)), "-0.3", "The NFRC U-Value must be greater than 0.", "0.5",
             stored("NFRCuvalue"), element},
            {"window NFRC SHGC above 1",
             [this] { m_item = nfrcWindow(); }, numeric(rating(4)), "1.5", "The NFRC SHGC must be greater than 0 and at most 1.",
             "0.6", stored("SHGC"), element},
            {"window NFRC SHGC of 0",
             [this] { m_item = nfrcWindow(); }, numeric(rating(4)), "0", "The NFRC SHGC must be greater than 0 and at most 1.",
             "0.6", stored("SHGC"), element},
            {"window NFRC Q15 below 0",
             [this] {
                 m_item = nfrcWindow();
                 enter(rating(6), QStringLiteral("0.3"));
             },
             numeric(rating(6)), "-1", "The NFRC Q15 cannot be below 0", "0.3", stored("Q15"), element},
            // A U-value of 0 is no rating: the window would lose no heat, and the job check
            // lists it as lacking one.
            {"window NFRC U-Value of 0",
             [this] { m_item = nfrcWindow(); }, numeric(rating(3)), "0", "The NFRC U-Value must be greater than 0.", "0.5",
             stored("NFRCuvalue"), element},
            {"window NFRC U-Value of 0.01, taken",
             [this] { m_item = nfrcWindow(); }, numeric(rating(3)), "0.01", "", "0.01", stored("NFRCuvalue"), element},
            {"window sun screen above 1",
             [this] {
                 m_item = opening(wall(), ombrelta::store::AddWindow, "4", "5");
                 enter(ArrayName(QStringLiteral("fpDS3"), 5), QStringLiteral("0.5"));
             },
             numeric(ArrayName(QStringLiteral("fpDS3"), 5)), "2", "Window shading value cannot be more than 1", "0.5",
             stored("Angle"), element},
            {"skylight NFRC U-Value below 0",
             [this] { m_item = nfrcSkylight(); }, numeric(ArrayName(QStringLiteral("cdNFRC"), 3)), "-0.5",
             "The NFRC U-Value must be greater than 0.", "0.5", stored("NFRCuvalue"), element},
            {"skylight NFRC U-Value of 0",
             [this] { m_item = nfrcSkylight(); }, numeric(ArrayName(QStringLiteral("cdNFRC"), 3)), "0",
             "The NFRC U-Value must be greater than 0.", "0.5", stored("NFRCuvalue"), element},
            {"skylight NFRC SHGC above 1",
             [this] { m_item = nfrcSkylight(); }, numeric(ArrayName(QStringLiteral("cdNFRC"), 4)), "1.2",
             "The NFRC SHGC must be greater than 0 and at most 1.", "0.6", stored("SHGC"), element},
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
             [this] { m_item = wall(); }, numeric(width), "20000", "Wall Length: No building is that large", "30", stored("Length"),
             element},
            {"wall higher than any building",
             [this] { m_item = wall(); }, numeric(ArrayName(QStringLiteral("fpDS3"), 1)), "99999999",
             "Average Wall Height: No building is that large", "9", stored("Height"), element},
            {"ceiling wider than any building",
             [this] {
                 m_item = add(QStringLiteral("n5"), ombrelta::store::AddCeiling);
                 chooseByNumber();
                 enter(ArrayName(QStringLiteral("fpDS4"), 0), QStringLiteral("30"));
             },
             numeric(ArrayName(QStringLiteral("fpDS4"), 0)), "20000", "Ceiling Width: No building is that large", "30",
             stored("Length"), element},
            {"window wider than any building",
             [this] { m_item = opening(wall(), ombrelta::store::AddWindow, "4", "5"); }, numeric(width), "20000",
             "Width: No building is that large", "4", stored("Width"), element},
            {"room wider than any building",
             [this] {
                 m_item = QStringLiteral("n5");
                 open(m_item);
                 enter(ArrayName(QStringLiteral("cD1"), 6), QStringLiteral("30"));
             },
             numeric(ArrayName(QStringLiteral("cD1"), 6)), "20000", "Width: No building is that large", "30", stored("Width"), pane},
            {"floor longer than any building",
             [this, width] {
                 m_item = add(QStringLiteral("n5"), ombrelta::store::AddFloor);
                 chooseKey(ctx().DbCommTables
                               .scalar(QStringLiteral("SELECT ID FROM floors WHERE useptdh = 0 AND usefvalue = 0 ORDER BY ID LIMIT 1"))
                               .toString());
                 enter(width, QStringLiteral("30"));
             },
             numeric(width), "20000", "Floor Length: No building is that large", "30", stored("Length"), element},
            {"slab edge longer than any building",
             [this, width] {
                 m_item = add(QStringLiteral("n5"), ombrelta::store::AddFloor);
                 chooseKey(ctx().DbCommTables.scalar(QStringLiteral("SELECT ID FROM floors WHERE usefvalue <> 0 ORDER BY ID LIMIT 1"))
                               .toString());
                 enter(width, QStringLiteral("160"));
             },
             numeric(width), "50000", "Exposed Perimeter: No building is that large: an exposed perimeter", "160", stored("Length"),
             element},
            {"ceiling width below 0",
             [this] {
                 m_item = add(QStringLiteral("n5"), ombrelta::store::AddCeiling);
                 chooseByNumber();
                 enter(ArrayName(QStringLiteral("fpDS4"), 0), QStringLiteral("30"));
             },
             numeric(ArrayName(QStringLiteral("fpDS4"), 0)), "-30", "Ceiling Width cannot be negative", "30", stored("Width"), element},
            {"infiltration fireplaces below 0",
             [this] {
                 open(QStringLiteral("n2"));
                 enter(ArrayName(QStringLiteral("calcInput"), 5), QStringLiteral("2"));
             },
             numeric(ArrayName(QStringLiteral("calcInput"), 5)), "-1", "Fireplaces cannot be negative", "2",
             [this] { return ivdValue("Fireplaces"); },
             pane},
            {"infiltration fireplaces a fraction",
             [this] {
                 open(QStringLiteral("n2"));
                 enter(ArrayName(QStringLiteral("calcInput"), 5), QStringLiteral("2"));
             },
             numeric(ArrayName(QStringLiteral("calcInput"), 5)), "1.5", "Fireplaces: \u201C1.5\u201D is not a whole number", "2",
             [this] { return ivdValue("Fireplaces"); },
             pane},
            {"negative room width",
             [this] {
                 m_item = QStringLiteral("n5");
                 open(m_item);
                 enter(ArrayName(QStringLiteral("cD1"), 6), QStringLiteral("30"));
             },
             numeric(ArrayName(QStringLiteral("cD1"), 6)), "-5", "Width cannot be negative", "30", stored("Width"), pane},
            {"code ventilation ACH below 0",
             [this] {
                 open(QStringLiteral("n3"));
                 click(QStringLiteral("Check3"));
                 enter(ArrayName(QStringLiteral("calcInput"), 6), QStringLiteral("0.35"));
             },
             numeric(ArrayName(QStringLiteral("calcInput"), 6)), "-1", "Code ACH cannot be negative. Please enter 0 or more.",
             "0.35", [this] { return ivdValue("codeach"); }, pane},
            motorRating("system motor rating below 0", "-5", "Motor Rating cannot be negative. Please enter 0 or more."),
            motorRating("system motor rating emptied", "", "Motor Rating cannot be empty"),
            skylightAngle("skylight angle below 0", "-10"),
            skylightAngle("skylight angle above 90", "100"),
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
            ser("heating SER above 1", 14, "1.2", "0.7", "HRVHSER", "Heating SER: 1.2 cannot be used"),
            ser("latent SER above 1", 2, "1.5", "0.5", "HRVLSER", "Latent SER: 1.5 cannot be used"),
            {"indoor humidity above 100",
             [this] { reachHumidity(); }, numeric(QStringLiteral("fpdRH")), "150",
             "The indoor relative humidity must be a whole number from 0 to 100.", "45", stored("humrh"), pane},
            {"indoor humidity of 100, taken",
             [this] { reachHumidity(); }, numeric(QStringLiteral("fpdRH")), "100", "", "100", stored("humrh"), pane},
            {"indoor humidity of 0, taken",
             [this] { reachHumidity(); }, numeric(QStringLiteral("fpdRH")), "0", "", "0", stored("humrh"), pane},
            {"indoor humidity of 101",
             [this] { reachHumidity(); }, numeric(QStringLiteral("fpdRH")), "101",
             "The indoor relative humidity must be a whole number from 0 to 100.", "45", stored("humrh"), pane},
            {"indoor humidity of -1",
             [this] { reachHumidity(); }, numeric(QStringLiteral("fpdRH")), "-1",
             "The indoor relative humidity must be a whole number from 0 to 100.", "45", stored("humrh"), pane},
            {"indoor humidity emptied",
             [this] { reachHumidity(); }, numeric(QStringLiteral("fpdRH")), "",
             "The indoor relative humidity must be a whole number from 0 to 100.", "45", stored("humrh"), pane},
            {"room width typed in feet and inches",
             [this] { reachRoomWidth(); }, numeric(roomWidth), "12'6\"", "", "12.5", stored("Width"), pane},
            {"room width typed in feet and inches with a blank",
             [this] { reachRoomWidth(); }, numeric(roomWidth), "12' 6\"", "", "12.5", stored("Width"), pane},
            {"room width with an exponent",
             [this] { reachRoomWidth(); }, numeric(roomWidth), "1e3", "Width: \u201c1e3\u201d is not a number this box can read",
             "30", stored("Width"), pane},
            {"room length with a thousands separator",
             [this] {
                 reachRoomWidth();
                 enter(ArrayName(QStringLiteral("cD1"), 5), QStringLiteral("40"));
             },
             numeric(ArrayName(QStringLiteral("cD1"), 5)), "1,200", "Length: \u201c1,200\u201d is not a number this box can read",
             "40", stored("Length"), pane},
            {"wall length with a letter",
             [this] { m_item = wall(); }, numeric(width), "12a", "Wall Length: \u201c12a\u201d is not a number this box can read",
             "30", stored("Length"), element},
            {"door entrances with decimals",
             [this] {
                 m_item = opening(wall(), ombrelta::store::AddDoor, "3", "7");
                 enter(ArrayName(QStringLiteral("fpDS3"), 2), QStringLiteral("15"));
             },
             numeric(ArrayName(QStringLiteral("fpDS3"), 2)), "15.5",
             "Total Entrances, Exits per Hour: \u201c15.5\u201d is not a whole number", "15", stored("DoorTR"),
             element},
            {"indoor humidity with decimals",
             [this] { reachHumidity(); }, numeric(QStringLiteral("fpdRH")), "45.5", "\u201c45.5\u201d is not a whole number", "45",
             stored("humrh"), pane},
            {"pipe water no warmer than its room",
             [this] { reachPipeRun(); }, numeric(ArrayName(QStringLiteral("fpDS3"), 2)), "60",
             "The water temperature (60 \u00B0F) must be above the room temperature (70 \u00B0F)", "180", runLoss, pane},
            {"pipe room as warm as its water",
             [this] { reachPipeRun(); }, numeric(ArrayName(QStringLiteral("fpDS3"), 1)), "180",
             "The water temperature (180 \u00B0F) must be above the room temperature (180 \u00B0F)", "70", runLoss, pane},
            {"indoor winter temperature emptied",
             [this] {
                 open(QStringLiteral("custinfo"));
                 enter(ArrayName(QStringLiteral("cD1"), 2), QStringLiteral("70"));
             },
             numeric(ArrayName(QStringLiteral("cD1"), 2)), "", "The indoor winter design temperature cannot be empty", "70",
             [this] { return ctx().DbLoadData.scalar(QStringLiteral("SELECT idesignwin FROM Custdata WHERE job = 'working'")); },
             [this] { return QString::number(ctx().Customer.indoorWinter); }},
            jobDate("job date of no calendar", "13/45/2026", "Date: \u201C13/45/2026\u201D is no date."),
            jobDate("job date of a day the month lacks", "2/31/2026", "Date: \u201C2/31/2026\u201D is no date."),
            jobDate("job date in words", "next week", "Date: \u201Cnext week\u201D is no date."),
            jobDate("job date of a leap day, taken", "2/29/2028", ""),
            design("outdoor winter below absolute zero", 0, "-1000000",
                   "The outdoor winter design temperature (-1000000 \u00B0F) is below absolute zero (-459.67 \u00B0F)", "25.7",
                   "winteroutdoor"),
            design("indoor summer below absolute zero", 3, "-500",
                   "The indoor summer design temperature (-500 \u00B0F) is below absolute zero (-459.67 \u00B0F)", "75",
                   "idesignsum"),
            design("outdoor winter at absolute zero, taken", 0, "-459.67", "", "-459.67", "winteroutdoor"),
            supply("system cooling supply below absolute zero", 2, "-500",
                   "The Cooling Supply Air Temperature (-500 \u00B0F) is below absolute zero (-459.67 \u00B0F)"),
            jobNumber("job number with an apostrophe", "X'Y", "Job Number cannot contain this symbol: ' (apostrophe)."),
            jobNumber("job number with a double quote", "12\"", "Job Number cannot contain this symbol: \" (double quote)."),
            jobNumber("job number the working job's reserved name", "Working", "Job Number cannot be 'working'"),
            design("indoor winter below outdoor winter", 2, "20",
                   "The indoor winter design temperature (20) is below the outdoor winter design temperature (25.7)", "70",
                   "idesignwin"),
            design("outdoor winter above indoor winter", 0, "80",
                   "The indoor winter design temperature (70) is below the outdoor winter design temperature (80)", "25.7",
                   "winteroutdoor"),
            design("indoor winter equal to outdoor winter, taken", 2, "25.7", "", "25.7", "idesignwin"),
            // The system's supply air (120 and 55 F, the delivered defaults) judged from the
            // rooms' side.
            design("indoor winter above the system's heating supply", 2, "121",
                   "The indoor winter design temperature (121 \u00B0F) must be below the Heating Supply Air Temperature of "
                   "system \u201CSystem\u201D (120 \u00B0F)",
                   "70", "idesignwin"),
            design("indoor winter at the system's heating supply", 2, "120", "must be below the Heating Supply Air Temperature",
                   "70", "idesignwin"),
            design("indoor winter half a degree below the system's heating supply", 2, "119.5",
                   "The indoor winter design temperature (119.5 \u00B0F) is too close to the Heating Supply Air "
                   "Temperature of system \u201CSystem\u201D (120 \u00B0F)",
                   "70", "idesignwin"),
            design("indoor summer below the system's cooling supply", 3, "54",
                   "The indoor summer design temperature (54 \u00B0F) must be above the Cooling Supply Air Temperature of "
                   "system \u201CSystem\u201D (55 \u00B0F)",
                   "75", "idesignsum"),
            design("indoor summer just above the system's cooling supply, taken", 3, "56", "", "56", "idesignsum"),
            design("indoor summer above outdoor summer", 3, "95",
                   "The indoor summer design temperature (95) is above the outdoor summer design temperature (91.4)", "75",
                   "idesignsum"),
            design("outdoor summer below indoor summer", 1, "74",
                   "The indoor summer design temperature (75) is above the outdoor summer design temperature (74)", "91.4",
                   "summeroutdoor"),
        };
    }
    // The system's motor rating with the motor data known, 0.25 given first, then the refused entry.
    Case motorRating(const char* name, const char* typed, const char* message)
    {
        const QString box = ArrayName(QStringLiteral("cD1"), 4);
        return {name,
                [this, box] {
                    m_item = QStringLiteral("n1");
                    open(m_item);
                    click(ArrayName(QStringLiteral("optBlower"), 2));
                    enter(box, QStringLiteral("0.25"));
                },
                [this, box] { return control<NumericBox>(box)->editor(); },
                typed,
                message,
                "0.25",
                [this] { return rowValue(m_item, QStringLiteral("blowersize")); },
                [this] { return paneLoads(); }};
    }
    // The skylight's tilt from the horizontal, 30 degrees given first, then the refused entry.
    Case skylightAngle(const char* name, const char* typed)
    {
        const QString box = ArrayName(QStringLiteral("fpdsinput"), 2);
        return {name,
                [this, box] {
                    const QString ceiling = add(QStringLiteral("n5"), ombrelta::store::AddCeiling);
                    chooseByNumber();
                    enter(ArrayName(QStringLiteral("fpDS4"), 0), QStringLiteral("30"));
                    enter(ArrayName(QStringLiteral("fpDS4"), 1), QStringLiteral("20"));
                    m_item = opening(ceiling, ombrelta::store::AddSkylight, "4", "4");
                    enter(box, QStringLiteral("30"));
                },
                [this, box] { return control<NumericBox>(box)->editor(); },
                typed,
                "The Skylight Angle must be from 0 to 90 degrees",
                "30",
                [this] { return rowValue(m_item, QStringLiteral("Angle")); },
                [this] { return elementLoads(m_item); }};
    }
    // A text box of the customer editor, `given` typed into it first: the job number (B7) and
    // the date (12/18/2026), which the window judges as the box is left (the date also at
    // Enter) and the editor as it is saved, stored in Custdata's `column`.
    Case customerText(const char* name, const QString& box, const char* given, const char* column, const char* typed,
                      const char* message)
    {
        return {name,
                [this, box, given] {
                    open(QStringLiteral("custinfo"));
                    enter(control<QLineEdit>(box), QString::fromLatin1(given));
                },
                [this, box] { return control<QLineEdit>(box); },
                typed,
                message,
                message[0] ? given : typed,
                [this, column] {
                    return ctx().DbLoadData.scalar(
                        QStringLiteral("SELECT %1 FROM Custdata WHERE job = 'working'").arg(QLatin1String(column)));
                },
                [] { return QString(); },
                true};
    }
    Case jobNumber(const char* name, const char* typed, const char* message)
    {
        return customerText(name, ArrayName(QStringLiteral("txtcust"), 10), "B7", "tempjob", typed, message);
    }
    Case jobDate(const char* name, const char* typed, const char* message)
    {
        return customerText(name, QStringLiteral("fpddate"), "12/18/2026", "Date", typed, message);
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
    Case shade(const char* name, const char* typed, const char* message = "% Shaded must be from 0 to 100")
    {
        return {name,
                [this] {
                    m_item = opening(wall(), ombrelta::store::AddWindow, "4", "5");
                    shadeWindow();
                    enter(control<QLineEdit>(QStringLiteral("cdShade")), QStringLiteral("50"));
                },
                [this] { return control<QLineEdit>(QStringLiteral("cdShade")); },
                typed,
                message,
                message[0] ? "50" : typed,
                [this] { return rowValue(m_item, QStringLiteral("shade")); },
                [this] { return elementLoads(m_item); },
                true};
    }
    // The operating cycles of a 3 x 7 ft door, 4 given first; the flows it stores follow them.
    Case cycles(const char* name, const char* typed, const char* message)
    {
        return {name,
                [this] {
                    m_item = opening(wall(), ombrelta::store::AddDoor, "3", "7");
                    enter(control<QComboBox>(ArrayName(QStringLiteral("cmbDinf"), 2))->lineEdit(), QStringLiteral("4"));
                },
                [this] { return control<QComboBox>(ArrayName(QStringLiteral("cmbDinf"), 2))->lineEdit(); },
                typed,
                message,
                message[0] ? "4" : typed,
                [this] { return rowValue(m_item, QStringLiteral("DoorCycles")); },
                [this] {
                    return rowValue(m_item, QStringLiteral("DoorInfCfmHtg")).toString() + QLatin1Char('/')
                           + rowValue(m_item, QStringLiteral("DoorInfCfmClg")).toString();
                },
                true};
    }
    // The use type (box 0) or relief factor (box 1) of a 3 x 7 ft door with 10 entrances and 2
    // cycles an hour, given a listed entry first (the double door, relief 0.80), so that both
    // parts of its flows count; the flows it stores follow the texts.
    Case traffic(const char* name, int index, const char* typed, const char* message, const char* shown = nullptr)
    {
        static const char* const given[] = {"Double Swing Door (42sqft), no Vestibule", "0.80"};
        const QString box = ArrayName(QStringLiteral("cmbDinf"), index);
        return {name,
                [this, box, index] {
                    m_item = opening(wall(), ombrelta::store::AddDoor, "3", "7");
                    enter(ArrayName(QStringLiteral("fpDS3"), 2), QStringLiteral("10"));
                    enter(control<QComboBox>(ArrayName(QStringLiteral("cmbDinf"), 2))->lineEdit(), QStringLiteral("2"));
                    enter(control<QComboBox>(box)->lineEdit(), QString::fromLatin1(given[index]));
                },
                [this, box] { return control<QComboBox>(box)->lineEdit(); },
                typed,
                message,
                shown ? shown : message[0] ? given[index] : typed,
                [this, index] { return rowValue(m_item, index == 0 ? QStringLiteral("DoorUseType") : QStringLiteral("DoorRF")); },
                [this] {
                    return rowValue(m_item, QStringLiteral("DoorInfCfmHtg")).toString() + QLatin1Char('/')
                           + rowValue(m_item, QStringLiteral("DoorInfCfmClg")).toString();
                },
                true};
    }
    // The STD (box 2) or WTD (box 3) of a partition surface of room n5 of a construction chosen
    // by number (a floor's without the MJ8 charts), given 10 first.
    Case partition(const char* name, bool (*command)(ombrelta::store::AppContext&), int index, const char* typed,
                   const char* message)
    {
        const QString box = ArrayName(QStringLiteral("fpDS3"), index);
        return {name,
                [this, command, box] {
                    m_item = add(QStringLiteral("n5"), command);
                    if (command == ombrelta::store::AddFloor)
                        chooseKey(ctx().DbCommTables
                                      .scalar(QStringLiteral(
                                          "SELECT ID FROM floors WHERE useptdh = 0 AND usefvalue = 0 ORDER BY ID LIMIT 1"))
                                      .toString());
                    else
                        chooseByNumber();
                    click(QStringLiteral("chkPart"));
                    enter(box, QStringLiteral("10"));
                },
                [this, box] { return control<NumericBox>(box)->editor(); },
                typed,
                message,
                message[0] ? "10" : typed,
                [this, index] { return rowValue(m_item, index == 2 ? QStringLiteral("partstd") : QStringLiteral("partwtd")); },
                [this] { return elementLoads(m_item); }};
    }
    // A supply air temperature of system n1 (box 0 heating, 2 cooling), given 105 and 55 first,
    // its cooling difference not taken from the SHR; the job's indoor temperatures are 70 and 75.
    Case supply(const char* name, int index, const char* typed, const char* message)
    {
        const QString box = ArrayName(QStringLiteral("cD1"), index);
        return {name,
                [this, box, index] {
                    m_item = QStringLiteral("n1");
                    open(m_item);
                    auto* shr = control<QCheckBox>(QStringLiteral("Check1"));
                    QVERIFY(shr);
                    if (shr->isChecked())
                        ombrelta::testing::clickButton(shr);
                    enter(box, QString::fromLatin1(index == 0 ? "105" : "55"));
                },
                [this, box] { return control<NumericBox>(box)->editor(); },
                typed,
                message,
                message[0] ? (index == 0 ? "105" : "55") : typed,
                [this, index] { return rowValue(m_item, index == 0 ? QStringLiteral("htgsupplytemp") : QStringLiteral("clgsupplytemp")); },
                [this] { return paneLoads(); }};
    }
    // A box of Setup's system defaults (cD1 index), as delivered: heating supply 120 F, cooling
    // 55 F, the motor rating 500 W once the third blower option is chosen; against the
    // delivered indoor design temperatures new jobs take, 70 and 75 F.
    Case systemDefault(const char* name, int index, const char* typed, const char* message)
    {
        const QString box = ArrayName(QStringLiteral("cD1"), index);
        const char* held = index == 0 ? "120" : index == 2 ? "55" : "500";
        return {name,
                [this, index] {
                    open(QStringLiteral("setup"));
                    control<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(5);
                    if (index == 4)
                        click(ArrayName(QStringLiteral("optBlower"), 2));
                },
                [this, box] { return control<NumericBox>(box)->editor(); },
                typed,
                message,
                message[0] ? held : typed,
                // What Save Defaults would write: Setup keeps its entries until then.
                [this, index] {
                    auto* setup = qobject_cast<ombrelta::gui::SetupWindow*>(front());
                    if (!setup)
                        return QVariant();
                    const ombrelta::setup::DefaultsControls& c = setup->core().defaults;
                    return QVariant(index == 0 ? c.heatingSupply : index == 2 ? c.coolingSupply : c.motorRating);
                },
                [] { return QString(); },
                false,
                true};
    }
    // A multipoint blower door test of the system's infiltration, C 1.5 and N 0.65 given first.
    void reachBlowerDoor()
    {
        open(QStringLiteral("n2"));
        control<QTabBar>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
        click(ArrayName(QStringLiteral("Option2"), 1));
        enter(ArrayName(QStringLiteral("fpBlowDoor"), 0), QStringLiteral("1.5"));
        enter(ArrayName(QStringLiteral("fpBlowDoor"), 1), QStringLiteral("0.65"));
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
    Case ser(const char* name, int index, const char* typed, const char* kept, const char* column, const char* message)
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
                message,
                kept,
                [this, column] { return ivdValue(column); },
                [this] { return paneLoads(); }};
    }
    void reachRoomWidth()
    {
        m_item = QStringLiteral("n5");
        open(m_item);
        enter(ArrayName(QStringLiteral("cD1"), 6), QStringLiteral("30"));
    }
    void showSystemLoadsTab()
    {
        auto* tabs = front()->findChild<QTabWidget*>();
        QVERIFY(tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QLatin1String("Misc System Loads"))
                tabs->setCurrentIndex(i);
        }
    }
    // A run of 2 in. bare copper, 100 ft at 70 and 180 F, typed in the system editor.
    void reachPipeRun()
    {
        m_item = QStringLiteral("n1");
        open(m_item);
        showSystemLoadsTab();
        chooseKey(QStringLiteral("41"), QStringLiteral("dd2"));
        enter(ArrayName(QStringLiteral("fpDS3"), 0), QStringLiteral("100"));
        enter(ArrayName(QStringLiteral("fpDS3"), 1), QStringLiteral("70"));
        enter(ArrayName(QStringLiteral("fpDS3"), 2), QStringLiteral("180"));
        QCOMPARE(control<QLineEdit>(ArrayName(QStringLiteral("fpdsinput"), 1))->text(), QStringLiteral("13109"));
    }
    void reachHumidity()
    {
        m_item = QStringLiteral("n1");
        open(m_item);
        showSystemLoadsTab();
        auto* humidify = control<QCheckBox>(QStringLiteral("chkhum"));
        if (!humidify->isChecked())
            ombrelta::testing::clickButton(humidify);
        enter(QStringLiteral("fpdRH"), QStringLiteral("45"));
    }

    // The paths to a judged value other than its own box: Batch Change, the customer editor's
    // Save as Default, Add System and the repair of a job's lost system, which copy Setup's
    // defaults. Each takes the value through the judge of its box
    // (the rows of cases() hold the boxes): the scene set, the step along the path, the
    // refusal it gives (empty: none), and what is stored of the value afterwards: as it was
    // where refused, else what the path stores.
    struct PathCase {
        const char* name;
        std::function<void()> given;
        std::function<void()> step;
        const char* message;
        std::function<QString()> stored;
        const char* storedAfter;
    };
    // The batch change window over the main window, on a tab (1 to 7), Apply pressed by
    // `apply` once the tab is set up.
    void batchChange(int tab, const std::function<void(ombrelta::gui::BatchChangeDialog&)>& apply)
    {
        ombrelta::gui::BatchChangeDialog dialog(ctx(), m_window.get());
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        ombrelta::testing::showActive(&dialog);
        dialog.findChild<QTabBar*>(QStringLiteral("TabStrip1"))->setCurrentIndex(tab - 1);
        apply(dialog);
        auto* button = dialog.findChild<QPushButton*>(ArrayName(QStringLiteral("vaBtn1"), 2));
        QVERIFY(button);
        ombrelta::testing::clickButton(button);
    }
    // Ticks the batch change's NFRC box and types the ratings given (U-value, SHGC).
    static void rateInBatch(ombrelta::gui::BatchChangeDialog& dialog, const char* u, const char* shgc)
    {
        ombrelta::testing::clickButton(dialog.findChild<QCheckBox*>(QStringLiteral("chkNFRC")));
        const char* typed[] = {u, shgc};
        for (int i = 0; i < 2; ++i) {
            if (!typed[i])
                continue;
            auto* box = dialog.findChild<NumericBox*>(ArrayName(QStringLiteral("fpdsinput"), i));
            box->editor()->setFocus();
            box->editor()->selectAll();
            QTest::keyClicks(box->editor(), QString::fromLatin1(typed[i]));
            QTest::keyClick(box->editor(), Qt::Key_Return);
        }
    }
    // The reference row of that key chosen in the batch change's picker, as a user would.
    static void chooseInBatch(ombrelta::gui::BatchChangeDialog& dialog, const QString& key)
    {
        auto* dd = dialog.findChild<DrillDownPicker*>(QStringLiteral("dd"));
        dd->setSelectedkey(key);
        QComboBox* last = dd->levelBox(dd->levelCount() - 1);
        emit last->activated(last->currentIndex());
    }
    // A floor construction read from the MJ8 charts, or one read from none.
    QString floorConstruction(bool charts)
    {
        return ctx()
            .DbCommTables
            .scalar(charts ? QStringLiteral("SELECT ID FROM floors WHERE useptdh <> 0 ORDER BY ID LIMIT 1")
                           : QStringLiteral("SELECT ID FROM floors WHERE useptdh = 0 AND usefvalue = 0 ORDER BY ID LIMIT 1"))
            .toString();
    }
    // A partition floor of room n5 of a construction without charts, STD 10 and WTD 5 (below
    // what the charts read).
    void partitionFloor()
    {
        m_item = add(QStringLiteral("n5"), ombrelta::store::AddFloor);
        chooseKey(floorConstruction(false));
        click(QStringLiteral("chkPart"));
        enter(ArrayName(QStringLiteral("fpDS3"), 2), QStringLiteral("10"));
        enter(ArrayName(QStringLiteral("fpDS3"), 3), QStringLiteral("5"));
        m_window->SaveActiveEditor();
    }
    // Setup's defaults for new systems as an older settings file may hold them: supply air on
    // the wrong side of the rooms' 70 and 75 F.
    void wrongSideDefaults()
    {
        ctx().DbSettings.exec(QStringLiteral("UPDATE defaults SET htgsupplytemp = 60, ClgSupplyTemp = 80"));
    }
    // The job open heated to 110 F (its system supplying 130 F air), and new systems given
    // 105 and 80 F by an older settings file: right for the defaults' 70 F rooms in winter
    // only.
    void warmRooms()
    {
        ctx().DbSettings.exec(QStringLiteral("UPDATE defaults SET htgsupplytemp = 105, ClgSupplyTemp = 80"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET htgsupplytemp = 130 WHERE job = 'working' AND Node = 1"));
        open(QStringLiteral("custinfo"));
        enter(ArrayName(QStringLiteral("cD1"), 2), QStringLiteral("110"));
    }
    QString supplies(const QString& key)
    {
        return rowValue(key, QStringLiteral("htgsupplytemp")).toString() + QLatin1Char('|')
               + rowValue(key, QStringLiteral("ClgSupplyTemp")).toString();
    }
    QString defaultsValue(const char* column)
    {
        return ctx().DbSettings.scalar(QStringLiteral("SELECT %1 FROM defaults ORDER BY rowid LIMIT 1").arg(QLatin1String(column)))
            .toString();
    }
    QString m_added;
    std::vector<PathCase> pathCases()
    {
        const auto window = [this] {
            m_item = opening(wall(), ombrelta::store::AddWindow, "4", "5");
            m_window->SaveActiveEditor();
        };
        const auto rated = [this] {
            return QStringLiteral("%1 U %2 loss %3")
                .arg(rowValue(m_item, QStringLiteral("isNFRC")).toString(), rowValue(m_item, QStringLiteral("NFRCuvalue")).toString(),
                     rowValue(m_item, QStringLiteral("HeatLoad")).toString());
        };
        const auto addSystem = [this] {
            items().select(QStringLiteral("n0"));
            QVERIFY(ombrelta::store::AddSystem(ctx()));
            m_added = items().selectedKey();
            m_window->SaveActiveEditor();
        };
        return {
            {"NFRC ratings, Batch Change's Window Types with only the SHGC typed",
             window, [this] { batchChange(2, [](auto& dialog) { rateInBatch(dialog, nullptr, "0.6"); }); },
             "The NFRC ratings are not complete: please enter the NFRC U-Value before clicking Apply.", rated, nullptr},
            {"NFRC ratings, Batch Change's Window Types with a negative U-value",
             window, [this] { batchChange(2, [](auto& dialog) { rateInBatch(dialog, "-0.3", "0.6"); }); },
             "The NFRC U-Value must be greater than 0.", rated, nullptr},
            {"NFRC ratings, Batch Change's Skylights with only the SHGC typed",
             window, [this] { batchChange(6, [](auto& dialog) { rateInBatch(dialog, nullptr, "0.6"); }); },
             "The NFRC ratings are not complete: please enter the NFRC U-Value before clicking Apply.", rated, nullptr},
            {"partition floor WTD, a construction read from charts chosen in the floor editor",
             [this] { partitionFloor(); }, [this] { chooseKey(floorConstruction(true)); },
             "Design temperature difference too low for MJ8 charts", [this] { return rowValue(m_item, QStringLiteral("Type")).toString(); },
             nullptr},
            {"partition floor WTD, a construction read from charts given by Batch Change's Floors",
             [this] { partitionFloor(); },
             [this] {
                 batchChange(7, [this](auto& dialog) { chooseInBatch(dialog, floorConstruction(true)); });
             },
             "Partition floor \u201CFloor\u201D: Design temperature difference too low for MJ8 charts",
             [this] { return rowValue(m_item, QStringLiteral("Type")).toString(); }, nullptr},
            {"floor construction, one read from charts given by Batch Change's Floors to a floor that is no partition",
             [this] {
                 m_item = add(QStringLiteral("n5"), ombrelta::store::AddFloor);
                 chooseKey(floorConstruction(false));
                 m_window->SaveActiveEditor();
             },
             [this] { batchChange(7, [this](auto& dialog) { chooseInBatch(dialog, floorConstruction(true)); }); }, "",
             [this] {
                 const QString type = rowValue(m_item, QStringLiteral("Type")).toString();
                 return type == floorConstruction(true) ? QStringLiteral("the one chosen") : type;
             },
             "the one chosen"},
            {"indoor winter, the customer editor's Save as Default above the default heating supply",
             [this] { warmRooms(); }, [this] { click(ArrayName(QStringLiteral("vbtnav"), 0)); },
             "The indoor winter design temperature (110 \u00B0F) must be below the Heating Supply Air Temperature of new "
             "systems (Setup, Defaults - System) (105 \u00B0F)",
             [this] { return defaultsValue("idesignwin"); }, nullptr},
            {"heating and cooling supply, Add System with defaults held on the wrong side",
             [this] { wrongSideDefaults(); }, addSystem, "", [this] { return supplies(m_added); }, "120|-999"},
            {"heating and cooling supply, Add System with sound defaults",
             [] {}, addSystem, "", [this] { return supplies(m_added); }, "120|55"},
            {"heating supply, Add System with a default the job's own rooms are too warm for",
             [this] { warmRooms(); }, addSystem, "", [this] { return supplies(m_added); }, "120|-999"},
            // The job being opened or made is judged by its own rooms, not by those of the job
            // the customer editor showed until then.
            {"heating and cooling supply, the repair of a job's lost system, its rooms at 110 F, defaults 105 and 80 F",
             [this] {
                 ctx().DbSettings.exec(QStringLiteral("UPDATE defaults SET htgsupplytemp = 105, ClgSupplyTemp = 80"));
                 ombrelta::store::LoadRows(ctx().DbLoadData, QStringLiteral("Nodes"),
                                           QStringLiteral("job\tNode\tParent\tTag\tName\n"
                                                          "J2\t0\t\\N\tload\t2. Ombrelta\n"
                                                          "J2\t8\t40\troom\tLost\n"));
                 ctx().DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, idesignwin, idesignsum) VALUES ('J2', 110, 75)"));
             },
             [this] { QVERIFY(ombrelta::store::LoadJob(ctx(), QStringLiteral("J2"))); }, "",
             [this] { return supplies(QStringLiteral("n40")); }, "120|-999"},
            {"heating supply, a new job's first system, its rooms at the defaults' 70 F, default 105 F",
             [this] { warmRooms(); }, [this] { QVERIFY(ombrelta::store::StartNewJob(ctx())); }, "",
             [this] { return supplies(QStringLiteral("n1")); }, "105|-999"},
            // The job number without the blanks typed around it, wherever it is taken: the box
            // shows it, the working job and the saved one carry it, and a job saved as "B7"
            // before is the one asked about, not a second "B7".
            {"job number with blanks around it, the box left for the tree", [this] { open(QStringLiteral("custinfo")); },
             [this] {
                 typeInto(jobNumberBox(), QStringLiteral(" B7 "));
                 m_window->tree()->setFocus();
                 QTRY_VERIFY(!jobNumberBox()->hasFocus());
             },
             "", [this] { return jobNumbers().section(QLatin1Char('|'), 0, 1); }, "B7|B7"},
            {"job number with blanks around it, the customer editor saved by the shell with the entry typed",
             [this] { open(QStringLiteral("custinfo")); },
             [this] {
                 typeInto(jobNumberBox(), QStringLiteral(" B7"));
                 m_window->SaveActiveEditor();
             },
             "", [this] { return jobNumbers(); }, "B7|B7|B7|"},
            {"job number with blanks around it, saved by Ctrl+S straight from the box", [this] { open(QStringLiteral("custinfo")); },
             [this] {
                 typeInto(jobNumberBox(), QStringLiteral("  B7"));
                 QTest::keyClick(jobNumberBox(), Qt::Key_S, Qt::ControlModifier);
             },
             "", [this] { return jobNumbers(); }, "B7|B7|B7|B7"},
            {"job number with blanks around it, saved over the job of that number",
             [this] {
                 open(QStringLiteral("custinfo"));
                 enter(jobNumberBox(), QStringLiteral("B7"));
                 QVERIFY(ombrelta::store::SaveJob(ctx()));
                 ui().answer(ombrelta::store::MsgAnswer::No);
             },
             [this] {
                 typeInto(jobNumberBox(), QStringLiteral("B7 "));
                 ombrelta::store::SaveJob(ctx());
             },
             "Job B7 already exists. Do you want to overwrite it?", [this] { return savedJobs(); }, nullptr},
            {"job number of blanks alone, saved", [this] { open(QStringLiteral("custinfo")); },
             [this] {
                 typeInto(jobNumberBox(), QStringLiteral("   "));
                 ombrelta::store::SaveJob(ctx());
             },
             "You must enter a job number before saving!", [this] { return savedJobs(); }, nullptr},
        };
    }
    QLineEdit* jobNumberBox() { return control<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 10)); }
    // Typed into the box as a user would, the box not left.
    static void typeInto(QLineEdit* box, const QString& text)
    {
        QVERIFY(box);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    QString savedJobs()
    {
        QStringList jobs;
        for (const QSqlRecord& row : ctx().DbLoadData.records(
                 QStringLiteral("SELECT DISTINCT job FROM Custdata WHERE job <> 'working' ORDER BY job")))
            jobs << row.value(0).toString();
        return jobs.join(QLatin1Char(','));
    }
    // The job number as the box shows it, as the program holds it, as the working job stores it,
    // and the saved jobs.
    QString jobNumbers()
    {
        return QStringList{jobNumberBox()->text(), ctx().Customer.jobNumber,
                           ctx().DbLoadData.scalar(QStringLiteral("SELECT tempjob FROM Custdata WHERE job = 'working'")).toString(),
                           savedJobs()}
            .join(QLatin1Char('|'));
    }

    // An entry typed into a box of an editor and not committed yet when a menu opens: a
    // numeric box judged by its element's wall, one judged alone, and the job number, a text
    // box judged when it is left.
    struct PendingEntry {
        const char* editor;
        const char* refused;
        const char* valid;
        const char* message;
    };
    static const std::vector<PendingEntry>& pendingEntries()
    {
        static const std::vector<PendingEntry> entries{
            {"window width", "60", "6",
             "The windows and doors of this wall would add up to 300 sq ft, more than the wall's gross area of 270 sq ft."},
            {"ventilation heating SER", "1.5", "0.6", "Heating SER: 1.5 cannot be used: an SER is the share"},
            {"job number", "X'Y", "XY", "Job Number cannot contain this symbol: ' (apostrophe)."},
        };
        return entries;
    }

    // A box of lengths takes a size typed in feet and inches in its own unit: feet, or for the
    // openings of a job measured in inches, inches. The item takes the size (a ceiling keeps its
    // width as Length, a skylight its length as Height), and the box shows it in its unit.
    struct LengthCase {
        const char* name;
        std::function<void()> reach;
        QString box;
        const char* typed;
        const char* shown;
        std::function<double()> stored;
        std::function<double()> held;
    };
    std::vector<LengthCase> lengthCases()
    {
        const auto box = [](const char* name, int index) { return ArrayName(QString::fromLatin1(name), index); };
        const auto stored = [this](const char* column) {
            return [this, column] { return rowValue(m_item, QLatin1String(column)).toDouble(); };
        };
        const auto room = [this] {
            m_item = QStringLiteral("n5");
            open(m_item);
        };
        const auto ceiling = [this] {
            const QString key = add(QStringLiteral("n5"), ombrelta::store::AddCeiling);
            chooseByNumber();
            enter(ArrayName(QStringLiteral("fpDS4"), 0), QStringLiteral("30"));
            enter(ArrayName(QStringLiteral("fpDS4"), 1), QStringLiteral("20"));
            return key;
        };
        const auto window = [this] { m_item = opening(wall(), ombrelta::store::AddWindow, "4", "5"); };
        return {
            {"room width", room, box("cD1", 6), "12'6\"", "12.5", stored("Width"), [] { return 12.5; }},
            {"room length", room, box("cD1", 5), "15'", "15", stored("Length"), [] { return 15; }},
            {"room height", room, box("cD1", 7), "8'-6\"", "8.5", stored("Height"), [] { return 8.5; }},
            {"wall length", [this] { m_item = wall(); }, box("fpDS3", 0), "12' 6\"", "12.5", stored("Length"), [] { return 12.5; }},
            {"wall height", [this] { m_item = wall(); }, box("fpDS3", 1), "8'6", "8.5", stored("Height"), [] { return 8.5; }},
            {"ceiling width", [this, ceiling] { m_item = ceiling(); }, box("fpDS4", 0), "10'6\"", "10.5", stored("Length"), [] { return 10.5; }},
            {"floor length",
             [this] {
                 m_item = add(QStringLiteral("n5"), ombrelta::store::AddFloor);
                 chooseByNumber();
             },
             box("fpDS3", 0), "20'3\"", "20.25", stored("Length"), [] { return 20.25; }},
            {"window width", window, box("fpDS3", 0), "3'6\"", "3.5", stored("Width"), [] { return 3.5; }},
            {"window overhang", window, box("fpDS3", 2), "18\"", "1.5", stored("overwidth"), [] { return 1.5; }},
            {"door height",
             [this] { m_item = opening(wall(), ombrelta::store::AddDoor, "3", "7"); },
             box("fpDS3", 1), "6'9\"", "6.75", stored("Height"), [] { return 6.75; }},
            {"skylight length",
             [this, ceiling] { m_item = opening(ceiling(), ombrelta::store::AddSkylight, "4", "8"); },
             box("fpDS3", 1), "4'6\"", "4.5", stored("Height"), [] { return 4.5; }},
            {"window width in a job measured in inches",
             [this, window] {
                 ctx().Customer.unit = ombrelta::store::MeasureUnit::Inches;
                 window();
             },
             box("fpDS3", 0), "3'6\"", "42", stored("Width"), [] { return 3.5; }},
            {"pipe run length",
             [this] { reachPipeRun(); }, box("fpDS3", 0), "50'6\"", "50.5",
             [this] { return control<QLineEdit>(ArrayName(QStringLiteral("fpdsinput"), 1))->text().toDouble(); },
             [this] {
                 const double factor =
                     ctx().DbInternalLoads.scalar(QStringLiteral("SELECT PipeFactor FROM piping WHERE ID = 41")).toDouble();
                 return ombrelta::editors::job::PipeRunLoss(50.5, factor, 70, 180);
             }},
        };
    }

    // A table's rows by their names, and the row of the test running, its editor reached.
    template <typename Row>
    static void addRows(const std::vector<Row>& all)
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < static_cast<int>(all.size()); ++i)
            QTest::newRow(all[static_cast<std::size_t>(i)].name) << i;
    }
    template <typename Row>
    static Row reached(const std::vector<Row>& all)
    {
        QFETCH(int, row);
        const Row c = all[static_cast<std::size_t>(row)];
        c.reach();
        return c;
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

    // Each entry committed by Enter, and by the shell's save with the keyboard still in the box
    // (Ctrl+S, another item opened): the save judges what the box shows first. A box the window
    // judges itself is also left by Tab.
    void anEntryIsJudgedWholeAndARefusalChangesNothing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("commit");
        const std::vector<Case> all = cases();
        for (int i = 0; i < static_cast<int>(all.size()); ++i) {
            const Case& c = all[static_cast<std::size_t>(i)];
            QTest::addRow("%s, Enter", c.name) << i << int(ByEnter);
            if (!c.setupBox)
                QTest::addRow("%s, saved", c.name) << i << int(BySave);
            if (c.judgedByTheWindow || c.setupBox)
                QTest::addRow("%s, Tab", c.name) << i << int(ByTab);
        }
    }
    void anEntryIsJudgedWholeAndARefusalChangesNothing()
    {
        QFETCH(int, commit);
        const Case c = reached(cases());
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
        if (commit == ByEnter)
            QTest::keyClick(box, Qt::Key_Return);
        if (commit == ByTab) {
            // Judged as the box is left, before any save.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(ui().shown.size(), told + (c.message[0] ? 1 : 0));
            QCOMPARE(box->text(), QString::fromLatin1(c.shown));
        }
        m_window->SaveActiveEditor();

        const QString message = QString::fromUtf8(c.message);
        if (message.isEmpty()) {
            QVERIFY2(ui().shown.size() == told, qPrintable(ui().lastText()));
            QCOMPARE(box->text(), QString::fromLatin1(c.shown));
            QCOMPARE(c.stored().toDouble(), QString::fromLatin1(c.shown).toDouble());
        } else {
            QCOMPARE(ui().shown.size(), told + 1);
            // The message may be headed by the box's caption.
            QVERIFY2(ui().lastText().contains(message), qPrintable(ui().lastText()));
            QCOMPARE(box->text(), QString::fromLatin1(c.shown));
            QCOMPARE(box->text(), before);
            QCOMPARE(c.stored(), storedBefore);
            QCOMPARE(c.loads(), loadsBefore);
        }
        // Whatever was decided, the item's loads are those its stored inputs give.
        if (!m_item.isEmpty() && m_item != QLatin1String("n1") && m_item != QLatin1String("n5"))
            QVERIFY2(!elementLoads(m_item).contains(QLatin1String("but")), qPrintable(elementLoads(m_item)));
    }

    // Escape in a box holding typing not committed takes the typing back: the box shows again
    // what the item holds and its loads use, and leaving the box or saving commits nothing. A
    // box of each kind: numeric boxes, the plain text box of the share shaded and the editable
    // list of the door's cycles.
    void escapeTakesBackAnEntryNotCommitted_data()
    {
        QTest::addColumn<QString>("row");
        for (const char* row : {"window wider than its wall", "negative room width", "system motor rating below 0",
                                "infiltration fireplaces below 0", "window shade above 100 %", "door operating cycles above 10"})
            QTest::newRow(row) << QString::fromLatin1(row);
    }
    void escapeTakesBackAnEntryNotCommitted()
    {
        QFETCH(QString, row);
        const std::vector<Case> all = cases();
        const auto found = std::find_if(all.begin(), all.end(), [&](const Case& c) { return QLatin1String(c.name) == row; });
        QVERIFY(found != all.end());
        found->reach();
        if (QTest::currentTestFailed())
            return;
        QLineEdit* box = found->box();
        QVERIFY(box && box->isVisible() && box->isEnabled());
        m_window->SaveActiveEditor();
        const QString before = box->text();
        const QVariant storedBefore = found->stored();
        const QString loadsBefore = found->loads();
        const std::size_t told = ui().shown.size();

        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("12"));
        QCOMPARE(box->text(), QStringLiteral("12"));
        // The key goes where the keyboard is, as a person's does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(box->text(), before);
        QVERIFY(m_window->isVisible());
        // Leaving the box and the shell's save commit nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        m_window->SaveActiveEditor();
        QCOMPARE(ui().shown.size(), told);
        QCOMPARE(box->text(), before);
        QCOMPARE(found->stored(), storedBefore);
        QCOMPARE(found->loads(), loadsBefore);
    }

    // Every path to a judged value passes its box's judge: what one path refuses, another
    // neither writes nor copies (see pathCases).
    void aJudgedValueIsJudgedAlikeOnEveryPath_data() { addRows(pathCases()); }
    void aJudgedValueIsJudgedAlikeOnEveryPath()
    {
        QFETCH(int, row);
        const PathCase c = pathCases()[static_cast<std::size_t>(row)];
        c.given();
        if (QTest::currentTestFailed())
            return;
        const QString before = c.stored();
        const std::size_t told = ui().shown.size();
        c.step();
        if (QTest::currentTestFailed())
            return;
        const QString message = QString::fromUtf8(c.message);
        if (message.isEmpty()) {
            QCOMPARE(c.stored(), QString::fromLatin1(c.storedAfter));
        } else {
            QVERIFY(ui().shown.size() > told);
            QVERIFY2(ui().shown[told].text.contains(message), qPrintable(ui().shown[told].text));
            // Refused before anything is asked or written.
            QCOMPARE(ui().shown.size(), told + 1);
            QCOMPARE(c.stored(), before);
        }
    }

    void aLengthBoxTakesFeetAndInches_data() { addRows(lengthCases()); }
    void aLengthBoxTakesFeetAndInches()
    {
        const LengthCase c = reached(lengthCases());
        if (QTest::currentTestFailed())
            return;
        const std::size_t told = ui().shown.size();
        enter(c.box, QString::fromLatin1(c.typed));
        m_window->SaveActiveEditor();
        QVERIFY2(ui().shown.size() == told, qPrintable(ui().lastText()));
        QCOMPARE(control<NumericBox>(c.box)->text(), QString::fromLatin1(c.shown));
        QCOMPARE(c.stored(), c.held());
    }

    // The editor's save (the shell's, before another window comes forward, or the job's by
    // Ctrl+S with the keyboard still in the box) holds what the box shows, also when the entry
    // was not committed yet; a lone sign is no entry, and the box, the stored value and the
    // system's loads keep what they held.
    void aSaveHoldsTheEntryBeingTyped_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byCtrlS");
        const QString roomWidth = ArrayName(QStringLiteral("cD1"), 6);
        const QString outdoorWinter = ArrayName(QStringLiteral("cD1"), 0);
        QTest::newRow("room width") << "n5" << roomWidth << "Width" << "25" << false;
        QTest::newRow("indoor winter temperature") << "custinfo" << ArrayName(QStringLiteral("cD1"), 2) << "idesignwin" << "68"
                                                   << false;
        QTest::newRow("fireplaces") << "n2" << ArrayName(QStringLiteral("calcInput"), 5) << "Fireplaces" << "3" << false;
        QTest::newRow("outdoor winter temperature, a lone minus") << "custinfo" << outdoorWinter << "winteroutdoor" << "-" << false;
        QTest::newRow("room width, Ctrl+S") << "n5" << roomWidth << "Width" << "25" << true;
        QTest::newRow("room width, a lone minus, Ctrl+S") << "n5" << roomWidth << "Width" << "-" << true;
        QTest::newRow("outdoor winter temperature, a lone minus, Ctrl+S")
            << "custinfo" << outdoorWinter << "winteroutdoor" << "-" << true;
    }
    void aSaveHoldsTheEntryBeingTyped()
    {
        QFETCH(QString, item);
        QFETCH(QString, box);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(bool, byCtrlS);
        if (byCtrlS) {
            // A job number, so that the job's save goes through.
            open(QStringLiteral("custinfo"));
            enter(control<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 10)), QStringLiteral("J-17"));
            m_window->SaveActiveEditor();
        }
        open(item);
        const auto stored = [&] {
            if (item == QLatin1String("n5"))
                return rowValue(item, column);
            if (item == QLatin1String("custinfo"))
                return ctx().DbLoadData.scalar(QStringLiteral("SELECT %1 FROM Custdata WHERE job = 'working'").arg(column));
            return ivdValue(column.toLatin1().constData());
        };
        // The system's loads as its stored inputs give them.
        const auto loads = [this] {
            const auto totals = ombrelta::calc::rollup::CalcNode(ctx(), QStringLiteral("n1"), false);
            return totals ? QStringLiteral("%1/%2/%3").arg(totals->heat).arg(totals->sens).arg(totals->lat)
                          : QStringLiteral("no roll-up");
        };
        QLineEdit* edit = control<NumericBox>(box)->editor();
        m_window->SaveActiveEditor();
        const QString before = edit->text();
        const double storedBefore = stored().toDouble();
        const QString loadsBefore = loads();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QCOMPARE(QApplication::focusWidget(), edit);
        if (byCtrlS) {
            ui().shown.clear();
            QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
            // The save is told, and nothing else.
            QCOMPARE(ui().shownTexts(), QStringLiteral("Saved job J-17 successfully!"));
        } else {
            m_window->SaveActiveEditor();
        }
        const bool number = typed != QLatin1String("-");
        QCOMPARE(stored().toDouble(), number ? typed.toDouble() : storedBefore);
        QCOMPARE(edit->text(), number ? typed : before);
        if (!number)
            QCOMPARE(loads(), loadsBefore);
    }

    // Every menu of the menu bar opened by its key (Alt and the title's underlined letter)
    // while an editor's box holds an entry not yet committed, with the real message boxes: the
    // menu's key takes the keyboard from the box, which commits the entry. A refusal is told
    // once, answered by Return or by a click on its OK, and changes nothing; a valid entry is
    // kept. Either way the program goes on, the box shows what its item holds and has the
    // keyboard back, and the menu is open or closed, never open on the bar with no menu shown
    // (nor shown with no title open).
    void aMenuKeyWithAnEntryPendingLeavesTheMenuWhole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("answer");
        QList<QPair<QString, int>> titles;
        {
            // The titles as the bar shows them, so that a menu the bar gains is held too.
            ombrelta::testing::OpenedDataFolder data;
            QVERIFY(data.open());
            MainWindow window(data.ctx);
            for (QAction* action : window.menuBar()->actions()) {
                const QKeySequence key = QKeySequence::mnemonic(action->text());
                if (action->menu() && !key.isEmpty())
                    titles.append({action->text().remove(QLatin1Char('&')), key[0].key()});
            }
        }
        QVERIFY(!titles.isEmpty());
        for (const auto& [title, key] : titles) {
            for (int entry = 0; entry < static_cast<int>(pendingEntries().size()); ++entry) {
                for (const char* answer : {"refused, Return", "refused, click", "valid"})
                    QTest::addRow("%s, %s, %s", qPrintable(title), pendingEntries()[static_cast<std::size_t>(entry)].editor, answer)
                        << title << key << entry << QString::fromLatin1(answer);
            }
        }
    }
    void aMenuKeyWithAnEntryPendingLeavesTheMenuWhole()
    {
        QFETCH(QString, title);
        QFETCH(int, key);
        QFETCH(int, entry);
        QFETCH(QString, answer);
        const PendingEntry& e = pendingEntries()[static_cast<std::size_t>(entry)];
        const QLatin1String editor(e.editor);
        const bool refused = answer != QLatin1String("valid");
        const QString typed = QString::fromLatin1(refused ? e.refused : e.valid);
        // The box, how its editor is reached, and what is stored from it.
        std::function<QLineEdit*()> box;
        std::function<QVariant()> stored;
        if (editor == QLatin1String("job number")) {
            open(QStringLiteral("custinfo"));
            box = [this] { return control<QLineEdit>(ArrayName(QStringLiteral("txtcust"), 10)); };
            stored = [this] { return QVariant(ctx().Customer.jobNumber); };
        } else {
            const std::vector<Case> all = cases();
            const auto found = std::find_if(all.begin(), all.end(), [&](const Case& c) {
                return QLatin1String(c.name)
                       == QLatin1String(editor == QLatin1String("window width") ? "window wider than its wall" : "heating SER above 1");
            });
            QVERIFY(found != all.end());
            found->reach();
            if (QTest::currentTestFailed())
                return;
            box = found->box;
            stored = found->stored;
        }
        QLineEdit* text = box();
        QVERIFY(text && text->isVisible() && text->isEnabled());
        m_window->SaveActiveEditor();
        const QString kept = text->text();
        const QVariant storedBefore = stored();
        const QString loadsBefore = editor == QLatin1String("window width") ? elementLoads(m_item) : QString();

        ombrelta::gui::MessageBoxUi boxes;
        boxes.setParentWindow(m_window.get());
        ctx().setUi(&boxes);
        QStringList told;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, this, [&] {
            auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!message || !message->isVisible())
                return;
            told << message->text();
            if (answer == QLatin1String("refused, click"))
                QTest::mouseClick(message->button(QMessageBox::Ok), Qt::LeftButton);
            else
                QTest::keyClick(message, Qt::Key_Return);
        });
        answerer.start(10);

        text->setFocus();
        text->selectAll();
        QTest::keyClicks(text, typed);
        QMenuBar* bar = m_window->menuBar();
        QMenu* menu = nullptr;
        for (QAction* action : bar->actions()) {
            if (action->text().remove(QLatin1Char('&')) == title)
                menu = action->menu();
        }
        QVERIFY(menu);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
        // Whatever the key set off has run.
        if (refused)
            QTRY_COMPARE(told.size(), 1);
        else
            QTRY_VERIFY(menu->isVisible());
        QCoreApplication::processEvents();
        answerer.stop();
        ctx().setUi(&ui());

        // Open or closed, never half.
        QWidget* popup = QApplication::activePopupWidget();
        QAction* active = bar->activeAction();
        QVERIFY2((!popup && !active) || (popup && active && active->menu() == popup && popup->isVisible()),
                 qPrintable(QStringLiteral("popup %1, title %2").arg(popup ? popup->objectName() : QStringLiteral("none"),
                                                                     active ? active->text() : QStringLiteral("none"))));
        if (!refused) {
            QCOMPARE(told, QStringList());
            QCOMPARE(popup, menu);
            // Escape closes the menu, and again leaves the bar.
            QTest::keyClick(menu, Qt::Key_Escape);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        // The keyboard is back in the box, the bar at rest, once the main window is active
        // again (the window manager's part after a message box, which the offscreen platform
        // lacks).
        ombrelta::testing::showActive(m_window.get());
        QTRY_COMPARE(QApplication::focusWidget(), text);
        QVERIFY(!QApplication::activePopupWidget() && !bar->activeAction());
        // Stored as the shell stores it before any other window comes forward.
        m_window->SaveActiveEditor();
        if (refused) {
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.front().startsWith(QLatin1String(e.message)), qPrintable(told.front()));
            QCOMPARE(text->text(), kept);
            QCOMPARE(stored(), storedBefore);
        } else {
            QCOMPARE(text->text(), typed);
            QCOMPARE(stored().toString(), typed);
        }
        // The window's loads are those its stored size gives.
        if (editor == QLatin1String("window width")) {
            const QString loads = elementLoads(m_item);
            QVERIFY2(!loads.contains(QLatin1String("but")), qPrintable(loads));
            QCOMPARE(loads == loadsBefore, refused);
        }
        // The program goes on: the box takes the next entry.
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::keyClicks(text, kept);
        QTest::keyClick(text, Qt::Key_Return);
        m_window->SaveActiveEditor();
        QCOMPARE(text->text(), kept);
        QCOMPARE(stored(), storedBefore);
    }

    // A Watts typed into a room's gain row sets its Sensible to Watts x 3.412, as the
    // calculator's Watts does; a cell entry refused (as a numeric box refuses it) keeps the
    // cell as it was.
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
        // A cell reads a number as every numeric box does: "1e2" is no 100.
        for (const char* refused : {"12.5", "1e2"}) {
            const std::size_t told = ui().shown.size();
            typeCell(2, QString::fromLatin1(refused));
            QCOMPARE(ui().shown.size(), told + 1);
            QVERIFY2(ui().lastText().startsWith(QStringLiteral("Watts: \u201C") + QLatin1String(refused)), qPrintable(ui().lastText()));
            QCOMPARE(grid->item(row, 2)->text(), QStringLiteral("300"));
            QCOMPARE(grid->item(row, 3)->text(), QStringLiteral("1024"));
        }
    }
};

QTEST_MAIN(TstEntryChecks)
#include "tst_entrychecks.moc"
