/*
 * Builds the infiltration, ventilation and duct loss editor and keeps its widgets in step with the
 * calculation object m_core, which holds the values and does the arithmetic. A user's change goes
 * through run(), which calls a handler of the core and then showValues(), so every box, grid and
 * panel is filled again from the core's results. While that refill is under way m_filling is set,
 * and the change handlers do nothing. Grid entries take the same path one event loop turn later,
 * because the refill deletes the tree items they came from. Loading fills this window before the
 * duct frame, and saving commits pending typing before the core writes.
 */
#include "editors/airflow/InfVentDuct.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "editors/EditorFrame.h"
#include "editors/airflow/FrameDuct.h"
#include "reports/ReportPainter.h"
#include "shell/MessageBoxUi.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"
#include "store/Helpers.h"

namespace ombrelta::gui {

using airflow::infiltration::InfiltrationMethod;
using airflow::infiltration::LeakageGrid;

namespace {

// Background of the Ventilation CFM and ERV/HRV CFM boxes, chosen in showValues from the core's
// shortfall flag: this one while the code requirement is not met, kMeets otherwise.
const QColor kShortfall(255, 128, 128);
const QColor kMeets(255, 255, 128);
// Stripe colours of the grids' quantity columns. LeakageGrid::Stripe picks one by data row, so a
// row keeps its colour whichever groups are folded.
const QColor kCyan(192, 255, 255);
const QColor kGreen(192, 255, 192);
// The row role is set on column 0 of data rows and left unset on group rows, so an invalid value
// there marks a group. The column role is set on each cell of a data row and turns a tree column
// into a grid column.
constexpr int kGridRowRole = Qt::UserRole + 1;
constexpr int kGridColumnRole = Qt::UserRole + 2;

QString number(double x, int decimals = -1)
{
    return decimals < 0 ? QString::number(x, 'g', 15) : QString::number(x, 'f', decimals);
}

// Grid columns shown, in the order shown: component leakage name and its three quantities;
// ventilation type, rate, quantity, CFM and row total.
const QList<int>& shownColumns(LeakageGrid::Kind kind)
{
    // The position in a list is the tree column and the number held is the grid column: in the
    // leakage tree, column 2 shows grid column 7. The core's handlers expect the grid column, so
    // the two must not be mixed.
    static const QList<int> leak{3, 4, 7, 10};
    static const QList<int> vent{2, 3, 4, 5, 6};
    return kind == LeakageGrid::Kind::ComponentLeakage ? leak : vent;
}

// One caption for each entry of shownColumns, in the same order; the two lists have to change
// together. Setting these labels also gives the tree its column count, on which fillTree relies
// when it sizes the columns.
QStringList shownHeaders(LeakageGrid::Kind kind)
{
    if (kind == LeakageGrid::Kind::ComponentLeakage)
        return {QStringLiteral("Component"), QStringLiteral("Tight"), QStringLiteral("Default"), QStringLiteral("Leaky")};
    return {QStringLiteral("Type"), QStringLiteral("Rate"), QStringLiteral("Qty"), QStringLiteral("CFM"), QStringLiteral("Total CFM")};
}

// A box whose text already reads as the value keeps it, so that typing "1." is not cut back
// to "1" by the refresh that follows every keystroke.
void setBoxText(NumericBox* box, const QString& text)
{
    // The second test tells an empty box from one that shows 0, whatever number the empty text
    // reads as. A cleared box whose value is 0 therefore gets its "0" back, while "1." against "1"
    // is left alone.
    if (store::Val(box->text()) != store::Val(text) || box->text().isEmpty() != text.isEmpty())
        box->setText(text);
}

QLabel* caption(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

}  // namespace

// The order matters: build() makes the widgets, Form_Load() readies the core, and only then are
// the core's lists copied into the combo boxes. No item is loaded yet, so the boxes stay unfilled
// until LoadNode.
InfVentDuct::InfVentDuct(store::AppContext& ctx, EditorHost& host, QWidget* parent)
    : ItemEditor(QStringLiteral("frmInfVentDuct"), ctx, host, parent), m_core(ctx)
{
    addTxtID()->setText(QStringLiteral("Text1"));
    build();
    m_core.Form_Load();
    // Clearing and filling a combo box changes its current text and so raises its signal. The flag
    // keeps these changes from reaching the core as if the user had made the choice.
    m_filling = true;
    // Replaces the two provisional entries that buildInfiltration put in.
    m_tight[2]->clear();
    m_tight[2]->addItems(m_core.exposuresList);
    if (!m_core.shieldingClasses.isEmpty()) {
        m_shield->clear();
        m_shield->addItems(m_core.shieldingClasses);
    }
    m_floors->setCurrentText(QStringLiteral("One"));
    m_filling = false;
    // run() has not been called yet, so the panels of the core's starting method are picked here.
    updateFrames();
}

// The window is only the first parent: adding the box to a group's layout moves it into that
// group. The object name carries the array index, as in calcInput(5), and the caller stores the
// pointer.
NumericBox* InfVentDuct::numeric(const QString& name, int index)
{
    auto* box = new NumericBox(this);
    box->setObjectName(ArrayName(name, index));
    box->setIndex(index);
    box->setMinimumWidth(90);
    return box;
}

// Makes a read-only result box and records it in m_ds under its index. showValues writes to these
// entries without testing them, so each index it uses needs a display() call somewhere in the
// build.
QLineEdit* InfVentDuct::display(int index)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(ArrayName(QStringLiteral("fpdsinput"), index));
    box->setReadOnly(true);
    // A result, as the other editors' result boxes: Tab passes it by.
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(90);
    m_ds[static_cast<std::size_t>(index)] = box;
    return box;
}

void InfVentDuct::build()
{
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    // The controls it holds take the focus, and it scrolls to them: no Tab stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("Infiltration, Ventilation, and Duct Loss"), page);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    layout->addWidget(title);
    QWidget* infiltration = buildInfiltration();
    QWidget* ventilation = buildVentilation();
    layout->addWidget(infiltration);
    layout->addWidget(ventilation);
    m_duct = new frameDuct(m_ctx, page);
    layout->addWidget(m_duct);
    // The editor shows one of the three at a time, as the item chosen is.
    setLetterPages({infiltration, ventilation, m_duct});
    // Preview saves the whole editor, and each of the frame's buttons ends, as every button of
    // this window does, with the infiltration recalculation.
    m_duct->setEditorSave([this] { SaveNode(); });
    connect(m_duct, &frameDuct::buttonClicked, this, [this](int) { run([&] { m_core.CalcCurInf(); }); });
    layout->addStretch(1);

    // A box in no layout and kept hidden, which serves as the grids' calculator: gridPressed gives
    // it the cell's text, moves it over the cell and drops it down. It is a child of the window
    // because that position is worked out in the window's coordinates.
    m_cdl = new NumericBox(this);
    m_cdl->setObjectName(QStringLiteral("cdl"));
    m_cdl->hide();
}

// Makes the panels of all three methods at once; updateFrames later shows those that belong to the
// chosen one. Lists and tabs are filled before their signals are connected, so building the page
// calls no handler of the core.
QGroupBox* InfVentDuct::buildInfiltration()
{
    auto* frame = new QGroupBox(QStringLiteral("Infiltration"), this);
    frame->setObjectName(QStringLiteral("frameInf"));
    auto* layout = new QVBoxLayout(frame);

    // The label above the tabs, so that all three tabs fit a narrow editor area.
    auto* methodRow = new QVBoxLayout;
    auto* label3 = caption(QStringLiteral("Select Infiltration Method:"), frame);
    label3->setObjectName(QStringLiteral("Label3"));
    m_tabs = new QTabBar(frame);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    // The tab's index is cast to InfiltrationMethod here and back to an index in showValues, so
    // the tabs must stand in the order of that enum's values. The first tab added becomes current
    // at once, which is why the signal is connected only afterwards.
    for (const char* tab : {"Square Ft. Method", "Blower Door Test", "Component Leakage"})
        m_tabs->addTab(QString::fromLatin1(tab));
    m_tabs->setExpanding(false);
    methodRow->addWidget(label3);
    methodRow->addWidget(m_tabs);
    layout->addLayout(methodRow);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // QTabBar reports -1 when no tab is current, which is no method. showValues sets the tab
        // too, and that must not count as a click.
        if (m_filling || index < 0)
            return;
        run([&] { m_core.TabStrip1_Click(static_cast<InfiltrationMethod>(index)); });
        updateFrames();
    });

    // Areas: one row per room, filled by the load only.
    m_frameSqFt[0] = new QGroupBox(QStringLiteral("Areas"), frame);
    m_frameSqFt[0]->setObjectName(ArrayName(QStringLiteral("frameSqFt"), 0));
    auto* areas = new QGridLayout(m_frameSqFt[0]);
    // The eight columns are filled by position from the cells array in showValues; a column added
    // or moved here has to be changed there as well.
    m_areas = new QTableWidget(0, 8, m_frameSqFt[0]);
    m_areas->setObjectName(QStringLiteral("vsfg"));
    m_areas->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Htg. Sq. Ft."), QStringLiteral("Htg. Height"),
                                        QStringLiteral("Htg. Volume"), QStringLiteral("HtgIsClg"), QStringLiteral("Clg. Sq. Ft."),
                                        QStringLiteral("Clg. Height"), QStringLiteral("Clg. Volume")});
    m_areas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabLeaves(m_areas);
    m_areas->verticalHeader()->hide();
    m_areas->setMinimumHeight(110);
    m_areas->setMaximumHeight(160);
    areas->addWidget(m_areas, 0, 0, 1, 4);
    const std::pair<int, const char*> totals[] = {{21, "Heating SqFt.:"}, {22, "Heating Volume:"}, {23, "Cooling SqFt.:"},
                                                  {24, "Cooling Volume:"}};
    int cell = 0;
    for (const auto& [index, text] : totals) {
        // Two caption and box pairs to a row, under the table in row 0. The fourth total has cell
        // 3, so its row is 1 + 3 / 2 = 2 and its caption column is (3 % 2) * 2 = 2, with the box
        // in column 3.
        const int row = 1 + cell / 2;
        const int column = (cell % 2) * 2;
        areas->addWidget(caption(QString::fromLatin1(text), m_frameSqFt[0]), row, column, Qt::AlignRight);
        areas->addWidget(display(index), row, column + 1);
        ++cell;
    }
    layout->addWidget(m_frameSqFt[0]);

    // Stacked, so that the editor stays usable in a narrow editor area.
    auto* methods = new QVBoxLayout;
    // Envelope settings of the air-change method.
    m_frameSqFt[1] = new QGroupBox(QStringLiteral("Envelope Settings"), frame);
    m_frameSqFt[1]->setObjectName(ArrayName(QStringLiteral("frameSqFt"), 1));
    auto* envelope = new QGridLayout(m_frameSqFt[1]);
    const char* tightCaptions[] = {"Envelope Tightness:", "Fireplace Tightness:", "# of Exposures:"};
    for (int i = 0; i < 3; ++i) {
        auto* combo = new QComboBox(m_frameSqFt[1]);
        combo->setObjectName(ArrayName(QStringLiteral("cmbTight"), i));
        // The first two boxes share the tightness classes. The third gets a provisional list,
        // which the constructor replaces with the core's.
        combo->addItems(i < 2 ? airflow::infiltration::TightnessClasses() : QStringList{QStringLiteral("1-2"), QStringLiteral("3-4")});
        m_tight[static_cast<std::size_t>(i)] = combo;
        envelope->addWidget(caption(QString::fromLatin1(tightCaptions[i]), m_frameSqFt[1]), i, 0, Qt::AlignRight);
        envelope->addWidget(combo, i, 1);
        connect(combo, &QComboBox::currentTextChanged, this, [this, i](const QString& text) {
            if (!m_filling)
                run([&] { m_core.cmbTight_Change(i, text); });
        });
    }
    envelope->addWidget(caption(QStringLiteral("Fireplaces:"), m_frameSqFt[1]), 3, 0, Qt::AlignRight);
    m_calc[5] = numeric(QStringLiteral("calcInput"), 5);
    // Fireplaces are counted whole: the box's messages say so and give whole examples.
    m_calc[5]->setDecimalplaces(0);
    envelope->addWidget(m_calc[5], 3, 1);
    methods->addWidget(m_frameSqFt[1]);

    m_frameSqFt[2] = new QGroupBox(QStringLiteral("Infiltration Calculations"), frame);
    m_frameSqFt[2]->setObjectName(ArrayName(QStringLiteral("frameSqFt"), 2));
    auto* calcs = new QGridLayout(m_frameSqFt[2]);
    // Column 1 holds heating figures and column 2 cooling figures, so a row that concerns only one
    // of them leaves the other cell empty.
    calcs->addWidget(caption(QStringLiteral("Heating Infiltration"), m_frameSqFt[2]), 0, 1);
    calcs->addWidget(caption(QStringLiteral("Cooling Infiltration"), m_frameSqFt[2]), 0, 2);
    calcs->addWidget(caption(QStringLiteral("Door CFM:"), m_frameSqFt[2]), 1, 0, Qt::AlignRight);
    calcs->addWidget(display(3), 1, 1);
    calcs->addWidget(display(4), 1, 2);
    calcs->addWidget(caption(QStringLiteral("Total Heating CFM:"), m_frameSqFt[2]), 2, 0, Qt::AlignRight);
    calcs->addWidget(display(16), 2, 1);
    calcs->addWidget(caption(QStringLiteral("Total Cooling CFM:"), m_frameSqFt[2]), 3, 0, Qt::AlignRight);
    calcs->addWidget(display(18), 3, 2);
    calcs->addWidget(caption(QStringLiteral("Heating Infiltration Load:"), m_frameSqFt[2]), 4, 0, Qt::AlignRight);
    calcs->addWidget(display(0), 4, 1);
    calcs->addWidget(caption(QStringLiteral("Cooling Sensible Infiltration Load:"), m_frameSqFt[2]), 5, 0, Qt::AlignRight);
    calcs->addWidget(display(1), 5, 2);
    calcs->addWidget(caption(QStringLiteral("Cooling Latent Infiltration Load:"), m_frameSqFt[2]), 6, 0, Qt::AlignRight);
    calcs->addWidget(display(2), 6, 2);
    methods->addWidget(m_frameSqFt[2]);

    // Blower door test.
    m_frameBlowDoor = new QGroupBox(QStringLiteral("Blower Door Test"), frame);
    m_frameBlowDoor->setObjectName(QStringLiteral("frameBlowDoor"));
    auto* bd = new QGridLayout(m_frameBlowDoor);
    const char* kinds[] = {"Single Point Blower Door Test", "Multipoint Blower Door Test"};
    for (int i = 0; i < 2; ++i) {
        m_bdType[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromLatin1(kinds[i]), m_frameBlowDoor);
        m_bdType[static_cast<std::size_t>(i)]->setObjectName(ArrayName(QStringLiteral("Option2"), i));
        bd->addWidget(m_bdType[static_cast<std::size_t>(i)], i, 0, 1, 2);
        // Choosing one button switches the other off, and both send toggled. Only the one going on
        // is followed, so a change reaches the core once.
        connect(m_bdType[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            // A multipoint test takes C and N as input, a single point test takes ELA4. This runs
            // before the m_filling test because a loaded item must set it too. The three boxes are
            // made after this connection, which holds as long as neither button is checked during
            // the build.
            m_blowDoor[0]->setEnabled(i == 1);
            m_blowDoor[1]->setEnabled(i == 1);
            m_blowDoor[2]->setEnabled(i == 0);
            m_blowDoor[2]->setBackcolor(i == 0 ? QColor(128, 255, 255) : palette().color(QPalette::Window));
            if (!m_filling)
                run([&] { m_core.Option2_Click(i); });
        });
    }
    const char* bdCaptions[] = {"C =", "N =", "ELA4:"};
    // What the test's two figures are, for the messages that name them (the captions show
    // the letters of the formula alone).
    const char* bdNames[] = {"The flow coefficient C", "The pressure exponent N", ""};
    for (int i = 0; i < 3; ++i) {
        m_blowDoor[static_cast<std::size_t>(i)] = numeric(QStringLiteral("fpBlowDoor"), i);
        m_blowDoor[static_cast<std::size_t>(i)]->setAccessibleName(QString::fromLatin1(bdNames[i]));
        bd->addWidget(caption(QString::fromLatin1(bdCaptions[i]), m_frameBlowDoor), 2 + i, 0, Qt::AlignRight);
        bd->addWidget(m_blowDoor[static_cast<std::size_t>(i)], 2 + i, 1);
        connect(m_blowDoor[static_cast<std::size_t>(i)], &NumericBox::Change, this, [this, i](int) {
            NumericBox* box = m_blowDoor[static_cast<std::size_t>(i)];
            // The core returns false for a figure it refuses. run() has by then refilled the box,
            // and the focus goes back to it so that the user can type again. During a refill the
            // handler is not called and this stays true, so filling the boxes never moves the
            // focus.
            bool accepted = true;
            run([&] { accepted = m_core.fpBlowDoor_Change(i, box->numericvalue()); });
            if (!accepted)
                box->editor()->setFocus();
        });
    }
    // The index is both the place in m_bdo and the offset of the grid row: rows 0 to 1 hold the
    // buttons and 2 to 4 the inputs, so result 4 lands in row 9.
    const std::pair<int, const char*> bdo[] = {{0, "Heating ICFM:"}, {1, "Cooling ICFM:"}, {2, "Heating Load:"},
                                               {3, "Sensible Load:"}, {4, "Latent Load:"}};
    for (const auto& [index, text] : bdo) {
        auto* box = new QLineEdit(m_frameBlowDoor);
        box->setObjectName(ArrayName(QStringLiteral("fpBDO"), index));
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignRight);
        m_bdo[static_cast<std::size_t>(index)] = box;
        bd->addWidget(caption(QString::fromLatin1(text), m_frameBlowDoor), 5 + index, 0, Qt::AlignRight);
        bd->addWidget(box, 5 + index, 1);
    }
    methods->addWidget(m_frameBlowDoor);

    // Component leakage.
    m_frameCompLeak = new QGroupBox(QStringLiteral("Component Leakage"), frame);
    m_frameCompLeak->setObjectName(QStringLiteral("frameCompLeak"));
    auto* cl = new QGridLayout(m_frameCompLeak);
    m_compLeak = new QTreeWidget(m_frameCompLeak);
    m_compLeak->setObjectName(QStringLiteral("vsfgCL"));
    m_compLeak->setHeaderLabels(shownHeaders(LeakageGrid::Kind::ComponentLeakage));
    m_compLeak->setMinimumHeight(260);
    m_compLeak->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabLeaves(m_compLeak);
    cl->addWidget(m_compLeak, 0, 0, 1, 4);
    // These share the m_bdo array with the blower door results 0 to 4, so an index must not be
    // used in both panels.
    const std::pair<int, const char*> clBoxes[] = {{6, "Heating ICFM:"}, {5, "Cooling ICFM:"}, {8, "ELA4:"}};
    int clColumn = 0;
    int clRow = 1;
    for (const auto& [index, text] : clBoxes) {
        // Each caption and box takes two of the four columns. After the second pair clColumn is 4,
        // so the ELA4 pair starts again at column 0 of row 2, and the buttons below can use row 3.
        if (clColumn == 4) {
            clColumn = 0;
            ++clRow;
        }
        auto* box = new QLineEdit(m_frameCompLeak);
        box->setObjectName(ArrayName(QStringLiteral("fpBDO"), index));
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignRight);
        m_bdo[static_cast<std::size_t>(index)] = box;
        cl->addWidget(caption(QString::fromLatin1(text), m_frameCompLeak), clRow, clColumn++, Qt::AlignRight);
        cl->addWidget(box, clRow, clColumn++);
    }
    auto* print = new QPushButton(QStringLiteral("Print Screen"), m_frameCompLeak);
    print->setObjectName(ArrayName(QStringLiteral("vaBtn1"), 5));
    m_help = new QPushButton(QStringLiteral("Help"), m_frameCompLeak);
    m_help->setObjectName(ArrayName(QStringLiteral("vbtHelp"), 0));
    cl->addWidget(print, 3, 0);
    cl->addWidget(m_help, 3, 1);
    connect(print, &QPushButton::clicked, this, [this] { printGrid(m_compLeak); });
    connect(m_help, &QPushButton::clicked, this, [this] {
        m_ctx.ui().message(QStringLiteral("To use this method: put the number of applicable units in the box. For example, ceilings "
                                          "are measured in sq.ft., while penetrations are counted. Left clicking on an input area "
                                          "will display the calculator; right clicking will allow typing directly into the box."),
                           store::MsgIcon::Information, store::MsgButtons::Ok, QStringLiteral(" "));
    });
    // A press starts an entry and itemChanged ends one typed in place. fillTree blocks the tree's
    // signals while it writes the cells, so only an edit of the user's comes through the second
    // connection.
    connect(m_compLeak, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int column) {
        gridPressed(m_compLeak, item, column);
    });
    connect(m_compLeak, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        gridEdited(m_compLeak, item, column);
    });

    // Stories, shielding and wind of the stack-and-wind methods.
    m_frameShield = new QGroupBox(QStringLiteral("Shielding"), frame);
    m_frameShield->setObjectName(QStringLiteral("frameShield"));
    auto* shield = new QGridLayout(m_frameShield);
    m_floors = new QComboBox(m_frameShield);
    m_floors->setObjectName(QStringLiteral("cmbFloors"));
    m_floors->addItems(airflow::infiltration::StoriesTexts());
    m_shield = new QComboBox(m_frameShield);
    m_shield->setObjectName(QStringLiteral("cmbShield"));
    m_shieldDesc = new QLabel(m_frameShield);
    m_shieldDesc->setObjectName(QStringLiteral("lblShield"));
    m_shieldDesc->setWordWrap(true);
    shield->addWidget(caption(QStringLiteral("Select number of stories:"), m_frameShield), 0, 0, Qt::AlignRight);
    shield->addWidget(m_floors, 0, 1);
    shield->addWidget(caption(QStringLiteral("Select Shielding Class:"), m_frameShield), 1, 0, Qt::AlignRight);
    shield->addWidget(m_shield, 1, 1);
    shield->addWidget(m_shieldDesc, 2, 0, 1, 2);
    const char* windCaptions[] = {"Heating Wind Velocity:", "Cooling Wind Velocity:"};
    for (int i = 0; i < 2; ++i) {
        m_wind[static_cast<std::size_t>(i)] = numeric(QStringLiteral("fpWind"), i);
        shield->addWidget(caption(QString::fromLatin1(windCaptions[i]), m_frameShield), 3 + i, 0, Qt::AlignRight);
        shield->addWidget(m_wind[static_cast<std::size_t>(i)], 3 + i, 1);
        connect(m_wind[static_cast<std::size_t>(i)], &NumericBox::Change, this, [this, i](int) {
            run([&] { m_core.fpWind_Change(i, m_wind[static_cast<std::size_t>(i)]->numericvalue()); });
        });
    }
    // Connected after the stories list was filled. Later changes made by the constructor or
    // showValues come with m_filling set and are passed over.
    connect(m_floors, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!m_filling)
            run([&] { m_core.cmbFloors_Change(text); });
    });
    connect(m_shield, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!m_filling)
            run([&] { m_core.cmbShield_Change(text); });
    });

    layout->addLayout(methods);
    layout->addWidget(m_frameShield);
    layout->addWidget(m_frameCompLeak);
    // Box 5 belongs to this panel and is connected here; the loop in buildVentilation leaves it
    // out. Adding 5 there would run the core's handler twice for each change.
    connect(m_calc[5], &NumericBox::Change, this, [this](int) { run([&] { m_core.calcInput_Change(5, m_calc[5]->numericvalue()); }); });
    return frame;
}

// Makes the remaining calcInput boxes, which sit in several groups, and connects them in one loop
// near the end. That loop has to stay below the last group, since it uses the pointers stored by
// then.
QGroupBox* InfVentDuct::buildVentilation()
{
    auto* frame = new QGroupBox(QStringLiteral("Ventilation"), this);
    frame->setObjectName(QStringLiteral("frameVent"));
    auto* layout = new QGridLayout(frame);

    auto* code = new QGroupBox(QStringLiteral("Code Ventilation Requirements"), frame);
    auto* codeLayout = new QGridLayout(code);
    m_check3 = new QCheckBox(QStringLiteral("Local codes specify ventilation requirements"), code);
    m_check3->setObjectName(QStringLiteral("Check3"));
    codeLayout->addWidget(m_check3, 0, 0, 1, 2);
    m_calc[6] = numeric(QStringLiteral("calcInput"), 6);
    m_calc[11] = numeric(QStringLiteral("calcInput"), 11);
    codeLayout->addWidget(caption(QStringLiteral("Code ACH"), code), 1, 0, Qt::AlignRight);
    codeLayout->addWidget(m_calc[6], 1, 1);
    codeLayout->addWidget(caption(QStringLiteral("Code CFM"), code), 2, 0, Qt::AlignRight);
    codeLayout->addWidget(m_calc[11], 2, 1);
    codeLayout->addWidget(caption(QStringLiteral("Code Required Ventilation:"), code), 3, 0, Qt::AlignRight);
    codeLayout->addWidget(display(12), 3, 1);
    layout->addWidget(code, 0, 0);
    connect(m_check3, &QCheckBox::toggled, this, [this](bool on) {
        // Done before the m_filling test, so that ticking the box from showValues also opens or
        // closes these fields. Only the recalculation is kept for the user's own click.
        m_calc[6]->setEnabled(on);
        m_calc[11]->setEnabled(on);
        m_ds[12]->setEnabled(on);
        if (!m_filling)
            run([&] { m_core.Check3_Click(on); });
    });

    auto* inputs = new QGroupBox(QStringLiteral("Ventilation Inputs"), frame);
    auto* inputsLayout = new QGridLayout(inputs);
    m_calc[13] = numeric(QStringLiteral("calcInput"), 13);
    m_calc[16] = numeric(QStringLiteral("calcInput"), 16);
    inputsLayout->addWidget(caption(QStringLiteral("Ventilation CFM:"), inputs), 0, 0, Qt::AlignRight);
    inputsLayout->addWidget(m_calc[13], 0, 1);
    inputsLayout->addWidget(caption(QStringLiteral("Exhaust CFM:"), inputs), 1, 0, Qt::AlignRight);
    inputsLayout->addWidget(m_calc[16], 1, 1);
    auto* note = new QLabel(QStringLiteral("Note: Ventilation CFM must be specified by the practitioner. Consider the calculated "
                                           "results for code required ventilation and MJ8 suggested ventilation."),
                            inputs);
    note->setWordWrap(true);
    inputsLayout->addWidget(note, 2, 0, 1, 2);
    layout->addWidget(inputs, 1, 0);

    auto* calcs = new QGroupBox(QStringLiteral("Ventilation Calculations"), frame);
    auto* calcsLayout = new QGridLayout(calcs);
    calcsLayout->addWidget(caption(QStringLiteral("Ventilation Load:"), calcs), 0, 0, 1, 2);
    const std::pair<int, const char*> loads[] = {{9, "Heating:"}, {10, "Sensible Cooling:"}, {11, "Latent Cooling:"}};
    int row = 1;
    for (const auto& [index, text] : loads) {
        calcsLayout->addWidget(caption(QString::fromLatin1(text), calcs), row, 0, Qt::AlignRight);
        calcsLayout->addWidget(display(index), row++, 1);
    }
    layout->addWidget(calcs, 2, 0);

    auto* hrv = new QGroupBox(QStringLiteral("ERV/HRV Settings"), frame);
    auto* hrvLayout = new QGridLayout(hrv);
    m_hrv = new QCheckBox(QStringLiteral("ERV/HRV will be used"), hrv);
    m_hrv->setObjectName(QStringLiteral("chkHRV"));
    hrvLayout->addWidget(m_hrv, 0, 0, 1, 2);
    // The order is that of the screen, not of the indices: the first number is the calcInput index
    // the core knows the value by. The same four indices are switched on and off below.
    const std::pair<int, const char*> hrvBoxes[] = {{15, "ERV/HRV CFM:"}, {14, "Heating SER:"}, {12, "Cooling SER:"}, {2, "Latent SER:"}};
    row = 1;
    for (const auto& [index, text] : hrvBoxes) {
        m_calc[static_cast<std::size_t>(index)] = numeric(QStringLiteral("calcInput"), index);
        hrvLayout->addWidget(caption(QString::fromLatin1(text), hrv), row, 0, Qt::AlignRight);
        hrvLayout->addWidget(m_calc[static_cast<std::size_t>(index)], row++, 1);
    }
    layout->addWidget(hrv, 3, 0);
    connect(m_hrv, &QCheckBox::toggled, this, [this](bool on) {
        for (int index : {15, 14, 12, 2})
            m_calc[static_cast<std::size_t>(index)]->setEnabled(on);
        if (!m_filling)
            run([&] { m_core.chkHRV_Click(on); });
    });

    auto* rates = new QGroupBox(QStringLiteral("Ventilation Rates"), frame);
    auto* ratesLayout = new QGridLayout(rates);
    m_vent = new QTreeWidget(rates);
    m_vent->setObjectName(QStringLiteral("vsfvent"));
    m_vent->setHeaderLabels(shownHeaders(LeakageGrid::Kind::Ventilation));
    m_vent->setMinimumHeight(220);
    m_vent->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabLeaves(m_vent);
    ratesLayout->addWidget(m_vent, 0, 0, 1, 3);
    ratesLayout->addWidget(caption(QStringLiteral("Total Estimated Ventilation CFM:"), rates), 1, 0, Qt::AlignRight);
    ratesLayout->addWidget(display(5), 1, 1);
    const char* buttons[] = {"Print Screen", "Expand", "Collapse"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(buttons[i]), rates);
        button->setObjectName(ArrayName(QStringLiteral("vaBtn1"), i));
        ratesLayout->addWidget(button, 2, i);
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (i == 0)
                printGrid(m_vent);
            else if (i == 1)
                m_vent->expandAll();
            else
                m_vent->collapseAll();
            // The refresh that follows fills the tree anew. What Expand or Collapse has just done
            // survives, because fillTree notes the open groups before it clears them.
            run([&] { m_core.CalcCurInf(); });
        });
    }
    layout->addWidget(rates, 4, 0);
    connect(m_vent, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int column) {
        gridPressed(m_vent, item, column);
    });
    connect(m_vent, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        gridEdited(m_vent, item, column);
    });

    // The MJ8 suggestion panel is kept but never shown.
    auto* mj8 = new QGroupBox(QStringLiteral("MJ8 Ventilation Suggestions"), frame);
    mj8->setObjectName(QStringLiteral("Frame1"));
    auto* mj8Layout = new QGridLayout(mj8);
    const std::pair<int, const char*> mj8Boxes[] = {{0, "Bedrooms"}, {1, "Occupants (# of Bedrooms + 1):"}, {10, "Burner BTUH (0 for Direct Vent):"}};
    row = 0;
    for (const auto& [index, text] : mj8Boxes) {
        m_calc[static_cast<std::size_t>(index)] = numeric(QStringLiteral("calcInput"), index);
        mj8Layout->addWidget(caption(QString::fromLatin1(text), mj8), row, 0);
        mj8Layout->addWidget(m_calc[static_cast<std::size_t>(index)], row++, 1);
    }
    for (int index : {17, 27, 20, 19, 26})
        mj8Layout->addWidget(display(index), row++, 1);
    mj8->hide();
    layout->addWidget(mj8, 5, 0);

    // Indices 3, 4, 7, 8 and 9 have no box in this window, and 5 is connected in
    // buildInfiltration. An index added here needs its box made first.
    for (int index : {0, 1, 2, 6, 10, 11, 12, 13, 14, 15, 16}) {
        NumericBox* box = m_calc[static_cast<std::size_t>(index)];
        connect(box, &NumericBox::Change, this, [this, index, box](int) {
            // Works as the blower door boxes do: the refill comes first and the focus returns to a
            // refused box after it.
            bool accepted = true;
            run([&] { accepted = m_core.calcInput_Change(index, box->numericvalue()); });
            if (!accepted)
                box->editor()->setFocus();
        });
    }
    // Matches the two check boxes, which start unticked. A check box sends toggled only when its
    // state changes, so loading an item with both off would not close these fields.
    for (int index : {15, 14, 12, 2})
        m_calc[static_cast<std::size_t>(index)]->setEnabled(false);
    m_calc[6]->setEnabled(false);
    m_calc[11]->setEnabled(false);
    return frame;
}

// Shows the panels of the core's current method and hides the others. With Component Leakage
// chosen, Areas, Component Leakage and Shielding show, and the envelope, calculation and blower
// door panels do not. Without a method the panels stay as they are.
void InfVentDuct::updateFrames()
{
    const std::optional<InfiltrationMethod> method = m_core.selectedMethod();
    if (!method)
        return;
    const bool sqft = *method == InfiltrationMethod::Sqft;
    const bool bd = *method == InfiltrationMethod::BlowerDoor;
    const bool cl = *method == InfiltrationMethod::ComponentLeakage;
    m_frameSqFt[0]->setVisible(true);
    m_frameSqFt[1]->setVisible(sqft);
    m_frameSqFt[2]->setVisible(sqft);
    m_frameBlowDoor->setVisible(bd);
    m_frameCompLeak->setVisible(cl);
    // Stories, shielding and wind serve both methods other than the square foot one, so this panel
    // follows the absence of that method and not one tab.
    m_frameShield->setVisible(!sqft);
    m_help->setVisible(cl);
}

// The way from a widget's signal to the core. The handler runs before this returns, so callers may
// capture locals by reference and read a result afterwards. Without the m_filling test each box
// filled by showValues would call the core with a half-filled window and start another refill.
void InfVentDuct::run(const std::function<void()>& handler)
{
    if (m_filling)
        return;
    handler();
    showValues();
}

void InfVentDuct::fillTree(QTreeWidget* tree, const LeakageGrid& grid)
{
    // Writing the cells below would raise itemChanged for each of them, and those would look like
    // entries typed by the user.
    const QSignalBlocker block(tree);
    // Every group open before, at any level, is open again after the grid is filled anew, named
    // by the groups above it: an entry never folds the group it was made in.
    const auto pathOf = [](const QTreeWidgetItem* item) {
        // The names from the top group down are joined with a control character, so that groups of
        // the same name under different parents get different keys. Two groups of the same name
        // under one parent would share a key and open together.
        QStringList path;
        for (; item; item = item->parent())
            path.prepend(item->text(0));
        return path.join(QChar(0x1f));
    };
    QSet<QString> expanded;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert(pathOf(*it));
    }
    // Deletes the items. A pointer to one of them kept across a refresh is dangling from here on,
    // so the grid handlers keep row and column numbers instead.
    tree->clear();
    const QList<int>& columns = shownColumns(grid.kind());
    // The chain of groups now open, outermost first; its size is the current depth.
    std::vector<QTreeWidgetItem*> parents;
    QFont bold = tree->font();
    bold.setBold(true);
    for (const LeakageGrid::DisplayRow& r : grid.DisplayRows()) {
        if (r.group) {
            // Drops the groups at this level or deeper. With a level 0 and a level 1 group in the
            // chain, a new level 1 group cuts it to one entry, becomes a child of that entry and
            // is then pushed. Rows must come with each group after its parent: a level that skips
            // a depth would pad the chain with null pointers.
            parents.resize(static_cast<std::size_t>(r.level));
            auto* item = parents.empty() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parents.back());
            item->setText(0, r.text);
            item->setFont(0, bold);
            if (r.level == 0)
                item->setForeground(0, QColor(0, 0, 255));
            // The view keeps this setting, not the item, so the item must already be in the tree;
            // its constructor has put it there.
            item->setFirstColumnSpanned(true);
            parents.push_back(item);
            continue;
        }
        auto* item = parents.empty() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parents.back());
        // The grid's own row number, which differs from the place in the tree because group rows
        // come in between. The handlers pass it back to the core.
        item->setData(0, kGridRowRole, r.dataRow);
        const QColor stripe = LeakageGrid::Stripe(r.dataRow) == 0 ? kCyan : kGreen;
        // The name column gets only the width the others leave and may cut a long name short; the
        // tip gives it whole.
        item->setToolTip(0, grid.cell(r.dataRow, columns[0]));
        for (int c = 0; c < columns.size(); ++c) {
            item->setText(c, grid.cell(r.dataRow, columns[c]));
            item->setData(c, kGridColumnRole, columns[c]);
            // These are grid columns, not tree columns. The leakage grid shows all three, while
            // the ventilation grid shows only 4, so there just Qty is striped and right-aligned.
            const bool quantityColumn = columns[c] == 4 || columns[c] == 7 || columns[c] == 10;
            if (quantityColumn) {
                item->setBackground(c, stripe);
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            }
            // Qt keeps this flag for the whole row, not for one cell. The other cells stay closed
            // because the trees have no edit triggers and gridPressed opens an editor only on a
            // quantity cell.
            if (grid.IsQuantityCell(r.dataRow, columns[c]))
                item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }
    // A second pass, since childCount tells a group from a data row only when the tree is
    // complete. A group that was not open before, or is new, comes out folded.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->childCount() > 0)
            (*it)->setExpanded(expanded.contains(pathOf(*it)));
    }
    // The names take what the number columns leave.
    tree->header()->setStretchLastSection(false);
    tree->header()->setMinimumSectionSize(60);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < tree->columnCount(); ++c)
        tree->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

// Starts an entry in a quantity cell: the right button opens an editor in the cell, and any other
// press drops the calculator over it. Group rows and cells that hold no quantity do nothing. The
// queued part works from row and column numbers, because the refresh it causes deletes the item.
void InfVentDuct::gridPressed(QTreeWidget* tree, QTreeWidgetItem* item, int column)
{
    if (!item || !item->data(0, kGridRowRole).isValid())
        return;
    const int row = item->data(0, kGridRowRole).toInt();
    const int gridColumn = item->data(column, kGridColumnRole).toInt();
    const LeakageGrid& grid = tree == m_compLeak ? m_core.compLeak : m_core.ventRates;
    if (!grid.IsQuantityCell(row, gridColumn))
        return;
    // The signal does not say which button was used, so the buttons held down at this moment are
    // asked.
    if (QApplication::mouseButtons() & Qt::RightButton) {
        tree->editItem(item, column);
        return;
    }
    m_cdl->setText(item->text(column));
    const QRect cell = tree->visualItemRect(item);
    // The left edge comes from the header's section and the top from the item's rectangle. Both
    // are relative to the tree's viewport, so they are mapped into the window, which is the box's
    // parent.
    m_cdl->move(tree->viewport()->mapTo(this, QPoint(tree->header()->sectionViewportPosition(column), cell.top())));
    // The calculator and the rebuilt grid come once the tree's own signal is done with the item.
    QMetaObject::invokeMethod(
        this,
        [this, tree, row, column, gridColumn] {
            // A click gives the cell an entry: "-1" is the number -1, refused as any negative.
            if (!m_cdl->dropdown(shell::CalculatorStart::NewEntry))
                return;
            const double value = m_cdl->numericvalue();
            const JudgedEntry entry(tree, ColumnCaption(tree, column));
            // A calculator result is a number and goes to the core's Entered handlers; gridEdited
            // hands typed text to the Typed ones. The tree tells which of the core's two grids is
            // meant.
            run([&] {
                if (tree == m_compLeak)
                    m_core.compLeakEntered(row, gridColumn, value);
                else
                    m_core.ventRateEntered(row, gridColumn, value);
            });
        },
        Qt::QueuedConnection);
}

// Takes the text typed into a cell to the core once the tree has finished its own signal. The
// refresh that follows writes the cell again from the core, so the grid ends up showing what the
// core holds and not what was typed.
void InfVentDuct::gridEdited(QTreeWidget* tree, QTreeWidgetItem* item, int column)
{
    if (m_filling || !item || !item->data(0, kGridRowRole).isValid())
        return;
    const int row = item->data(0, kGridRowRole).toInt();
    const int gridColumn = item->data(column, kGridColumnRole).toInt();
    // Copied now, as the item may be gone by the time the queued call runs.
    const QString text = item->text(column);
    QMetaObject::invokeMethod(
        this,
        [this, tree, row, column, gridColumn, text] {
            const JudgedEntry entry(tree, ColumnCaption(tree, column));
            run([&] {
                if (tree == m_compLeak)
                    m_core.compLeakTyped(row, gridColumn, text);
                else
                    m_core.ventRateTyped(row, gridColumn, text);
            });
        },
        Qt::QueuedConnection);
}

void InfVentDuct::printGrid(QTreeWidget* tree)
{
    QPrinter printer;
    printer.setDocName(QStringLiteral("Ombrelta Report"));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);  // 720 twips
    // Leaves before painting is switched off, so a cancelled choice changes nothing on the screen.
    if (!ChoosePrinter(this, printer))
        return;
    // The grid as the screen shows it: a picture (a widget renders itself onto a printer through
    // an image), so no text of it that a font could join. One page, as many times as asked.
    tree->setUpdatesEnabled(false);
    // Shrinks the grid to the page width and never enlarges it. A grid 600 wide on a page of 450
    // device pixels gives 0.75; on a page of 4800 the ratio is 8 and is held to 1. The inner
    // maximum avoids a division by zero for a tree without width.
    const double scale = std::min(1.0, printer.pageRect(QPrinter::DevicePixel).width() / std::max(1, tree->width()));
    PaintPrintedPages(printer, 1, [&](QPainter& painter, int) {
        painter.scale(scale, scale);
        tree->render(&painter);
    });
    // Must be reached whenever updates were switched off above, or the grid would no longer
    // repaint.
    tree->setUpdatesEnabled(true);
}

// Copies the core's whole state into the widgets; run() calls it after each handler and LoadNode
// after a load. Nothing is read back from the widgets except by setBoxText, which compares before
// it writes.
void InfVentDuct::showValues()
{
    m_filling = true;
    const auto& in = m_core.inputs;
    setTxtID(m_core.txtID);
    if (const std::optional<InfiltrationMethod> method = m_core.selectedMethod())
        m_tabs->setCurrentIndex(static_cast<int>(*method));
    // Where the list lacks the text, setCurrentText leaves a box of this kind at its present
    // choice, so a value outside the list does not show.
    m_tight[0]->setCurrentText(in.envtight);
    m_tight[1]->setCurrentText(in.firetight);
    // An item without a stored exposure count leaves the box at its present choice.
    if (!in.exposures.isEmpty())
        m_tight[2]->setCurrentText(in.exposures);
    m_floors->setCurrentText(in.floors);
    m_shield->setCurrentText(in.shielding);
    m_shieldDesc->setText(m_core.shieldingDescription);
    // A type other than 1 counts as single point. When this changes the button, its toggled
    // handler also sets which of C, N and ELA4 can be typed in, although m_filling is set.
    m_bdType[static_cast<std::size_t>(in.bdtype == 1 ? 1 : 0)]->setChecked(true);
    m_filling = true;
    setBoxText(m_blowDoor[0], number(in.bdc));
    setBoxText(m_blowDoor[1], number(in.bdn));
    // A multipoint test works its ELA4 out of C and n: shown as a worked-out number. A single
    // point test's ELA4 is typed, and shows as typed.
    setBoxText(m_blowDoor[2], in.bdtype == 1 ? editors::ShownNumber(in.bdpd) : number(in.bdpd));
    setBoxText(m_wind[0], number(in.htgwind));
    setBoxText(m_wind[1], number(in.clgwind));
    // Every calcInput box the build made, including 5 and those of the hidden panel. Those being
    // typed in keep their text as long as it reads as the core's value.
    for (int index : {0, 1, 2, 5, 6, 10, 11, 12, 13, 14, 15, 16}) {
        NumericBox* box = m_calc[static_cast<std::size_t>(index)];
        // The code ACH shows two decimals: air change rates are small fractions (0.35).
        setBoxText(box, index == 6 ? number(m_core.calcInput(index), 2) : number(m_core.calcInput(index)));
    }
    // A stored value other than 0 means ticked. If this changes the state, the toggled handlers
    // open or close the dependent fields.
    m_check3->setChecked(in.codeuse != 0);
    m_hrv->setChecked(in.hrvuse != 0);

    // Shrinking the count drops the rows of rooms that are gone, and setItem takes over each new
    // item and deletes the one it replaces.
    m_areas->setRowCount(static_cast<int>(m_core.areas.size()));
    for (int r = 0; r < static_cast<int>(m_core.areas.size()); ++r) {
        const auto& a = m_core.areas[static_cast<std::size_t>(r)];
        const QString cells[] = {a.name, a.htgSqFt, a.htgHeight, a.htgVolume, a.htgIsClg, a.clgSqFt, a.clgHeight, a.clgVolume};
        for (int c = 0; c < 8; ++c)
            m_areas->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_areas->resizeColumnsToContents();
    m_ds[21]->setText(editors::ShownNumber(m_core.sums.heatedArea));
    m_ds[22]->setText(editors::ShownNumber(m_core.sums.heatedVolume));
    m_ds[23]->setText(editors::ShownNumber(m_core.sums.cooledArea));
    m_ds[24]->setText(editors::ShownNumber(m_core.sums.cooledVolume));

    const auto& sq = m_core.sqftBoxes;
    m_ds[3]->setText(editors::ShownNumber(sq.doorHtg));
    m_ds[4]->setText(editors::ShownNumber(sq.doorClg));
    m_ds[16]->setText(editors::ShownNumber(sq.heatingCfm));
    m_ds[18]->setText(editors::ShownNumber(sq.coolingCfm));
    m_ds[0]->setText(number(sq.loads.heat, 0));
    m_ds[1]->setText(number(sq.loads.sens, 0));
    m_ds[2]->setText(number(sq.loads.lat, 0));
    const auto& st = m_core.stackBoxes;
    // The blower door and component leakage panels show one set of results: the heating CFM goes
    // to boxes 0 and 6, the cooling CFM to 1 and 5. Only the panel of the chosen method is
    // visible.
    m_bdo[0]->setText(number(st.heatingCfm, 2));
    m_bdo[1]->setText(number(st.coolingCfm, 2));
    m_bdo[6]->setText(number(st.heatingCfm, 2));
    m_bdo[5]->setText(number(st.coolingCfm, 2));
    m_bdo[8]->setText(number(st.ela4, 4));
    m_bdo[2]->setText(number(st.loads.heat, 2));
    m_bdo[3]->setText(number(st.loads.sens, 2));
    m_bdo[4]->setText(number(st.loads.lat, 2));

    const auto& v = m_core.ventBoxes;
    m_ds[9]->setText(number(v.loads.heat, 0));
    m_ds[10]->setText(number(v.loads.sens, 0));
    m_ds[11]->setText(number(v.loads.lat, 0));
    m_ds[12]->setText(QString::number(m_core.code.required));
    // Both boxes take the same colour, since the flag describes the code requirement as a whole
    // and not one of the two entries.
    const QColor colour = m_core.code.shortfall ? kShortfall : kMeets;
    m_calc[13]->setBackcolor(colour);
    m_calc[15]->setBackcolor(colour);
    // The hidden panel repeats the required ventilation already shown in box 12, and the minimum
    // infiltration goes to two boxes of that panel, 26 and 27.
    m_ds[19]->setText(QString::number(m_core.code.required));
    m_ds[26]->setText(QString::number(m_core.code.minimumInfiltration));
    m_ds[17]->setText(QString::number(m_core.freshAir.freshAir));
    m_ds[27]->setText(QString::number(m_core.code.minimumInfiltration));
    m_ds[20]->setText(QString::number(m_core.freshAir.ventilation));
    m_ds[5]->setText(editors::ShownNumber(m_core.totalVentCFM));

    fillTree(m_compLeak, m_core.compLeak);
    fillTree(m_vent, m_core.ventRates);
    // Cleared only after both trees are filled. updateFrames changes nothing but visibility, so it
    // needs no guard.
    m_filling = false;
    updateFrames();
}

// When the core cannot load the key, the window and the duct frame keep what they showed.
// Otherwise the duct frame is loaded with the identifier the core now holds, so it has to come
// after the core's own load.
void InfVentDuct::LoadNode(const QString& key)
{
    if (!m_core.LoadNode(key))
        return;
    showValues();
    m_duct->LoadNode(m_core.txtID);
    // The refill opened the groups that were open for the item shown before; a newly loaded item
    // starts with its grids folded.
    m_compLeak->collapseAll();
    m_vent->collapseAll();
    CheckValid();
}

void InfVentDuct::SaveNode()
{
    // The save holds what every box shows: typing not yet committed is judged first.
    CommitTypedEntries(this);
    // The duct frame's save is handed over as a function, so that it takes place within the core's
    // own save. The loads are reported valid only if the core says that the save succeeded.
    if (m_core.SaveNode([this] { m_duct->SaveNode(); }))
        CheckValid();
}

// Only the duct frame is told; the infiltration and ventilation boxes are not refreshed here.
void InfVentDuct::RolledUp()
{
    m_duct->RolledUp();
}

// Makes no test of its own: it tells the host that the current loads are valid. It is therefore
// called only after a load or a save that succeeded.
void InfVentDuct::CheckValid()
{
    m_host.setCurrentLoadsValid(true);
}

}  // namespace ombrelta::gui
