/*
 * Builds the system form on two tabs, calculation parameters and miscellaneous loads, and keeps
 * its widgets in step with the core editor. Entries and choices travel one way: a widget's signal
 * calls forward() with a procedure name and a lambda that runs the core's handler. Values come
 * back the other way through refreshInputs(), which copies the core's inputs, pipe entry and
 * enabled states into the widgets. Row selection and printing reach the core directly, without
 * forward(). Since refreshInputs() dereferences widgets of both tabs, both must be built before
 * the first refresh.
 */
#include "editors/job/SystemEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editors/GridPrint.h"
#include "shell/DrillDownPicker.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"

namespace ombrelta::gui {

using Core = editors::job::SystemEditor;

namespace {

// Checks the option of that index; none for -1.
template <std::size_t N>
void checkOption(const std::array<QRadioButton*, N>& options, int index)
{
    for (std::size_t i = 0; i < N; ++i) {
        // Qt does not let the checked button of an exclusive set be unchecked by
        // setChecked(false), so exclusivity is lifted around the change. Without that, -1 would
        // leave the old choice standing. For index 1 of two options, button 0 is unchecked and
        // button 1 checked. setChecked() does not emit clicked, so no handler runs from here.
        options[i]->setAutoExclusive(false);
        options[i]->setChecked(static_cast<int>(i) == index);
        options[i]->setAutoExclusive(true);
    }
}

}  // namespace

SystemEditor::SystemEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent)
    : FrameEditor(std::make_unique<Core>(ctx), ctx, host, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TitleLabel(QStringLiteral("System"), QStringLiteral("Label2"), this));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name")));
    nameRow->addWidget(m_cmbName, 1);
    layout->addLayout(nameRow);
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("SSTab1"));
    tabs->addTab(parametersTab(), QStringLiteral("System Parameters"));
    tabs->addTab(loadsTab(), QStringLiteral("Misc System Loads"));
    layout->addWidget(tabs, 1);
    // Has to stay last: refreshInputs() uses the combo boxes, options, boxes and pipe table that
    // the two tab builders create.
    refresh();
}

// The index set here comes back as the argument of the box's Change signal, which is how one core
// handler serves a whole array of boxes. The box has no parent until a layout takes it in, and
// connecting Change is left to the caller.
NumericBox* SystemEditor::numericBox(const QString& name, int index)
{
    auto* box = new NumericBox;
    box->setObjectName(ArrayName(name, index));
    box->setIndex(index);
    return box;
}

// Makes one button of an option array and ties its click to the handler with its own index. Name,
// index and handler are captured by value because the connection outlives this call; captured
// references would dangle. The parent matters too: radio buttons under the same parent exclude one
// another, so each array needs a parent widget to itself.
QRadioButton* SystemEditor::option(const QString& name, int index, const QString& caption, QWidget* parent,
                                   const std::function<void(int)>& handler)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(ArrayName(name, index));
    connect(button, &QRadioButton::clicked, this, [this, name, index, handler] {
        forward(name + QStringLiteral("_Click()"), [&] { handler(index); });
    });
    return button;
}

QWidget* SystemEditor::parametersTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);

    auto* parameters = new QGroupBox(QStringLiteral("System Calculation Parameters"));
    auto* form = new QFormLayout(parameters);
    m_designHour = new QComboBox;
    m_designHour->setObjectName(ArrayName(QStringLiteral("cmbbindata"), 2));
    m_designHour->addItems(editors::job::DesignHourTexts());
    // textActivated fires when the user picks an entry, not when refreshInputs() sets the index,
    // so a refresh does not come back as a choice.
    connect(m_designHour, &QComboBox::textActivated, this, [this](const QString& text) {
        forward(QStringLiteral("cmbbindata_Click()"), [&] { core().cmbbindata_Click(2, text); });
    });
    form->addRow(QStringLiteral("Design Hour:"), m_designHour);

    // The two months sit in a widget of their own to form a separate exclusive set. Placed
    // directly in the group box along with the system types, choosing a month would uncheck the
    // type.
    auto* months = new QWidget;
    auto* monthRow = new QHBoxLayout(months);
    monthRow->setContentsMargins(0, 0, 0, 0);
    const char* monthCaptions[] = {"July Load", "October Load"};
    for (int i = 0; i < 2; ++i) {
        m_loadMonth[static_cast<std::size_t>(i)] = option(QStringLiteral("optLoadMo"), i, QString::fromLatin1(monthCaptions[i]),
                                                          months, [this](int index) { core().optLoadMo_Click(index); });
        monthRow->addWidget(m_loadMonth[static_cast<std::size_t>(i)]);
    }
    form->addRow(QStringLiteral("Load Calculation Month:"), months);

    // Index 3 gets no box, and refreshInputs() has a null text in that place. Box 4, the motor
    // rating, is created here with the others but laid out further down, in the blower frame.
    for (int index : {0, 2, 1, 4}) {
        NumericBox* box = numericBox(QStringLiteral("cD1"), index);
        m_cD1[static_cast<std::size_t>(index)] = box;
        connect(box, &NumericBox::Change, this, [this, box](int i) {
            forward(QStringLiteral("cD1_Change()"), [&] { core().cD1_Change(i, box->text()); });
        });
    }
    form->addRow(QStringLiteral("Heating Supply Air Temperature (\u00B0F):"), m_cD1[0]);
    m_check1 = new QCheckBox(QStringLiteral("Cooling CTD Calculated Based on SHR:"));
    m_check1->setObjectName(QStringLiteral("Check1"));
    connect(m_check1, &QCheckBox::clicked, this,
            [this](bool ticked) { forward(QStringLiteral("Check1_Click()"), [&] { core().Check1_Click(ticked); }); });
    form->addRow(m_check1);
    // Made by hand rather than by addRow() from a string, so that refreshInputs() can grey the
    // caption together with its box. The motor rating's label is a member for the same reason.
    m_clgLabel = new QLabel(QStringLiteral("Cooling Supply Air Temperature (\u00B0F):"));
    form->addRow(m_clgLabel, m_cD1[2]);
    form->addRow(QStringLiteral("System CFM:"), m_cD1[1]);

    auto* types = new QWidget;
    auto* typeRow = new QHBoxLayout(types);
    typeRow->setContentsMargins(0, 0, 0, 0);
    const char* typeCaptions[] = {"Constant Volume", "Variable Air Volume"};
    for (int i = 0; i < 2; ++i) {
        m_sysType[static_cast<std::size_t>(i)] = option(QStringLiteral("optSysType"), i, QString::fromLatin1(typeCaptions[i]),
                                                        types, [this](int index) { core().optSysType_Click(index); });
        typeRow->addWidget(m_sysType[static_cast<std::size_t>(i)]);
    }
    form->addRow(QStringLiteral("System Type:"), types);
    layout->addWidget(parameters);

    auto* blower = new QGroupBox(QStringLiteral("Blower Heat"));
    auto* blowerLayout = new QVBoxLayout(blower);
    const char* blowerCaptions[] = {
        "Manufacturer performance data is adjusted for blower heat.",
        "Manufacturer performance data is not adjusted for blower heat; specific motor data is not known. "
        "Use 500 Watts (1707 Btuh).",
        "Manufacturer performance data is not adjusted for blower heat; specific motor data is known."};
    for (int i = 0; i < 3; ++i) {
        m_blower[static_cast<std::size_t>(i)] = option(QStringLiteral("optBlower"), i, QString::fromLatin1(blowerCaptions[i]),
                                                       blower, [this](int index) { core().optBlower_Click(index); });
        blowerLayout->addWidget(m_blower[static_cast<std::size_t>(i)]);
    }
    auto* ratingRow = new QHBoxLayout;
    m_ratingLabel = new QLabel(QStringLiteral("Motor Rating:"));
    m_units = new QComboBox;
    m_units->setObjectName(QStringLiteral("Combo2"));
    // The unit is chosen from its list, never typed: a half-typed unit is no unit, and the
    // rating given stays as it is. A letter typed on the list chooses the unit it begins.
    m_units->addItems(Core::BlowerUnits());
    connect(m_units, &QComboBox::textActivated, this,
            [this](const QString& text) { forward(QStringLiteral("Combo2_Click()"), [&] { core().Combo2_Change(text); }); });
    ratingRow->addWidget(m_ratingLabel);
    ratingRow->addWidget(m_cD1[4]);
    ratingRow->addWidget(m_units);
    ratingRow->addStretch(1);
    blowerLayout->addLayout(ratingRow);
    layout->addWidget(blower);

    // The scenario of the appliance loads is carried for the rooms; its frame is never shown.
    auto* scenarios = new QGroupBox(QStringLiteral("System Internal Loads"), tab);
    scenarios->setObjectName(QStringLiteral("frameInternalLoads"));
    auto* scenarioLayout = new QVBoxLayout(scenarios);
    for (int i = 0; i < 4; ++i) {
        // These buttons are never seen but must exist: refreshInputs() passes the array to
        // checkOption(), which dereferences each entry. Their frame is a child of the tab and in
        // no layout, so it takes up no space.
        m_scenario[static_cast<std::size_t>(i)] = option(QStringLiteral("optLoads"), i, QString(), scenarios,
                                                         [this](int index) { core().optLoads_Click(index); });
        scenarioLayout->addWidget(m_scenario[static_cast<std::size_t>(i)]);
    }
    scenarios->hide();
    layout->addStretch(1);
    return tab;
}

QWidget* SystemEditor::loadsTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);

    auto* humid = new QGroupBox(QStringLiteral("Winter Humidification Load"));
    auto* humidLayout = new QHBoxLayout(humid);
    m_chkhum = new QCheckBox(QStringLiteral("Calculate Winter Humidification Load"));
    m_chkhum->setObjectName(QStringLiteral("chkhum"));
    connect(m_chkhum, &QCheckBox::clicked, this,
            [this](bool ticked) { forward(QStringLiteral("chkhum_Click()"), [&] { core().chkhum_Click(ticked); }); });
    // A numeric box as every other: the whole entry is judged when it is committed, so 150
    // or an emptied box reaches the check.
    m_rh = new NumericBox;
    m_rh->setObjectName(QStringLiteral("fpdRH"));
    m_rh->setDecimalplaces(0);
    m_rh->setMaximumWidth(90);
    connect(m_rh, &NumericBox::Change, this,
            [this] { forward(QStringLiteral("fpdRH_ValueSet()"), [&] { core().fpdRH_ValueSet(m_rh->text()); }); });
    humidLayout->addWidget(m_chkhum);
    humidLayout->addStretch(1);
    humidLayout->addWidget(new QLabel(QStringLiteral("Select desired indoor humidity @ 70 deg F.")));
    humidLayout->addWidget(m_rh);
    layout->addWidget(humid);

    auto* piping = new QGroupBox(QStringLiteral("Hot Water Piping Loads"));
    auto* pipeLayout = new QVBoxLayout(piping);
    m_dd2 = new DrillDownPicker;
    m_dd2->setObjectName(QStringLiteral("dd2"));
    m_dd2->setContext(&m_ctx);
    m_dd2->setHelptext(QStringLiteral("Please select the Pipe size, type and insulation."));
    m_dd2->setDbpath(m_ctx.DataFolder + QStringLiteral("\\internaloads.mdb"));
    m_dd2->setTablename(QStringLiteral("piping"));
    // Sizes and insulation thicknesses are texts ("1-1/4 in.", "1/2 in. Fiberglass") that sort
    // wrongly as such; the table lists its rows from the smallest up, so its IDs give the order.
    m_dd2->setSortfields(QStringLiteral("PipeSize-ID|Insulation-ID"));
    m_dd2->setTypefields(QStringLiteral("PipeSize|PipeType|Insulation"));
    m_dd2->setKeyfield(QStringLiteral("ID"));
    m_dd2->setTypeonly(true);
    // The lists are loaded only once the context, database, table and field settings above are in
    // place.
    m_dd2->loadlists();
    // The key handed on comes from the ID field set above. refreshInputs() writes nothing back to
    // the picker.
    connect(m_dd2, &DrillDownPicker::Selected, this,
            [this](const QString& key) { forward(QStringLiteral("dd2_Selected()"), [&] { core().dd2_Selected(key); }); });
    pipeLayout->addWidget(m_dd2);

    auto* entry = new QHBoxLayout;
    const char* entryCaptions[] = {"Enter Pipe Length (Ft.)", "Enter Room Temperature", "Enter WaterTemperature"};
    for (int i = 0; i < 3; ++i) {
        NumericBox* box = numericBox(QStringLiteral("fpDS3"), i);
        m_fpDS3[static_cast<std::size_t>(i)] = box;
        // Only the pipe length is a length; the two temperatures are left without a length unit.
        if (i == 0)
            box->setLengthunit(shell::LengthUnit::Feet);
        connect(box, &NumericBox::Change, this, [this, box](int index) {
            forward(QStringLiteral("fpDS3_Change()"), [&] { core().fpDS3_Change(index, box->text()); });
        });
        auto* column = new QVBoxLayout;
        auto* caption = new QLabel(QString::fromLatin1(entryCaptions[i]));
        caption->setBuddy(box);
        column->addWidget(caption);
        column->addWidget(box);
        entry->addLayout(column);
    }
    m_runLoss = new QLineEdit;
    m_runLoss->setObjectName(ArrayName(QStringLiteral("fpdsinput"), 1));
    // Display only: the loss of the run being entered is put here by refreshInputs() from the
    // core's pipe entry.
    m_runLoss->setReadOnly(true);
    auto* lossColumn = new QVBoxLayout;
    lossColumn->addWidget(new QLabel(QStringLiteral("BTUH Loss")));
    lossColumn->addWidget(m_runLoss);
    entry->addLayout(lossColumn);
    pipeLayout->addLayout(entry);

    m_pipes = new QTableWidget(0, Core::PipeColumns);
    m_pipes->setObjectName(QStringLiteral("vsfpipe"));
    m_pipes->setHorizontalHeaderLabels(Core::PipeHeaders());
    // The ID column is hidden rather than left out, so column numbers in the table equal those of
    // the core's grid and refreshInputs() can copy cell by cell.
    m_pipes->setColumnHidden(Core::PipeID, true);
    // selectedRows() reports only rows selected across all their columns, so the selection has to
    // go by whole rows.
    m_pipes->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pipes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pipes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabLeaves(m_pipes);
    m_pipes->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pipes->verticalHeader()->hide();
    connect(m_pipes, &QTableWidget::itemSelectionChanged, this, [this] {
        // Rebuilding the table clears the selection and fires this signal. Without the check, a
        // refresh would overwrite the core's selected runs with an empty list.
        if (m_refreshing)
            return;
        QList<int> rows;
        // The core's grid has a top row the table does not show, so its run numbers are one
        // higher: table rows 0 and 2 are sent as 1 and 3.
        for (const QModelIndex& index : m_pipes->selectionModel()->selectedRows())
            rows << index.row() + 1;
        core().setSelectedRuns(rows);
    });
    pipeLayout->addWidget(m_pipes, 1);

    auto* bottom = new QHBoxLayout;
    // The first number is the index the core's handler expects, the order is the one on screen:
    // Update Line, 2, stands before Remove Line, 1.
    const std::pair<int, const char*> buttons[] = {{0, "Add Line"}, {2, "Update Line"}, {1, "Remove Line"}, {3, "Print Grid"}};
    for (const auto& [index, caption] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(caption));
        button->setObjectName(ArrayName(QStringLiteral("vbtinternal"), index));
        // A plain copy, because C++17 does not allow a lambda to capture a structured binding.
        const int i = index;
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (i == 3) {
                GridPrintJob job{QStringLiteral("Hot Water Piping Loss"), core().inputs().piping, false};
                // Cuts the printout off before the ID column: a column count equal to PipeID keeps
                // columns 0 to PipeID - 1.
                job.grid.columns = Core::PipeID;
                PrintGrid(job, this);
                return;
            }
            forward(QStringLiteral("vbtinternal_Click()"), [&] { core().vbtinternal_Click(i); });
            // Asked only after forward() has run the handler, since it is the handler that may
            // want the keyboard in an entry box. A negative number means no request; 0 goes to the
            // pipe length, 1 and 2 to the temperatures.
            const int focus = core().takeFocusRequest();
            if (focus >= 0)
                m_fpDS3[static_cast<std::size_t>(focus)]->setFocus();
        });
        bottom->addWidget(button);
    }
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("Total BTUHLoss")));
    m_pipeTotal = new QLineEdit;
    m_pipeTotal->setObjectName(ArrayName(QStringLiteral("fpdsinput"), 0));
    m_pipeTotal->setReadOnly(true);
    m_pipeTotal->setMaximumWidth(120);
    bottom->addWidget(m_pipeTotal);
    pipeLayout->addLayout(bottom);
    layout->addWidget(piping, 1);
    return tab;
}

void SystemEditor::RolledUp()
{
    // Without an ID no item is open, and there is nothing to load again.
    if (txtID().isEmpty())
        return;
    // As when the item is opened: the boxes are filled without their change handling.
    store::FlagGuard busy(m_ctx.EditorBusyFlag);
    // The guard above is a local, so the busy flag covers the whole of this load and is released
    // on return.
    LoadNode(txtID());
}

void SystemEditor::refreshInputs()
{
    const Core::Inputs& in = core().inputs();
    // A text that is not in the list gives -1, which leaves the combo box with nothing chosen. The
    // units below behave the same way through findText().
    m_designHour->setCurrentIndex(static_cast<int>(editors::job::DesignHourTexts().indexOf(in.designHour)));
    checkOption(m_loadMonth, in.loadMonth);
    checkOption(m_sysType, in.sysType);
    checkOption(m_scenario, in.scenario);
    checkOption(m_blower, in.blower);
    // The order follows the box indexes: 0 heating supply, 1 CFM, 2 cooling supply, 3 no box, 4
    // motor rating. A new box needs its text at the same position here.
    const QString* texts[] = {&in.htgSupply, &in.cfm, &in.clgSupply, nullptr, &in.rating};
    for (std::size_t i = 0; i < m_cD1.size(); ++i) {
        if (m_cD1[i] && texts[i] && m_cD1[i]->text() != *texts[i])
            m_cD1[i]->setText(*texts[i]);
    }
    m_check1->setChecked(in.shr);
    // Whether a box may be used is decided by the core alone; the form only asks, here and for the
    // rating and humidity below.
    m_cD1[2]->setEnabled(core().clgSupplyEnabled());
    m_clgLabel->setEnabled(core().clgSupplyEnabled());
    m_cD1[4]->setEnabled(core().ratingEnabled());
    m_ratingLabel->setEnabled(core().ratingEnabled());
    m_units->setEnabled(core().ratingEnabled());
    if (m_units->currentText() != in.units)
        m_units->setCurrentIndex(m_units->findText(in.units));
    m_chkhum->setChecked(in.hum);
    m_rh->setEnabled(core().rhEnabled());
    // While the keyboard is in the humidity box an ordinary refresh leaves its text alone, so an
    // entry in progress is not replaced under the user's hands. A refresh of everything writes the
    // core's value regardless.
    if (!m_rh->editor()->hasFocus() || refreshingAll())
        m_rh->setText(in.rh);

    // The run being entered is held apart from the listed runs, so these boxes can differ from
    // every row of the table.
    const Core::PipeEntry& pipe = core().pipeEntry();
    for (std::size_t i = 0; i < m_fpDS3.size(); ++i) {
        if (m_fpDS3[i]->text() != pipe.fpDS3[i])
            m_fpDS3[i]->setText(pipe.fpDS3[i]);
    }
    m_runLoss->setText(pipe.runLoss);
    m_pipeTotal->setText(in.pipeTotal);

    // Row 0 of the core's grid is not a run: a grid of 4 rows gives 3 runs, and table row 0 shows
    // grid row 1.
    const int runs = in.piping.rowCount() - 1;
    // The table is compared first and rebuilt only on a difference, so a refresh caused by some
    // other field keeps the user's selected rows. The scan stops at the first mismatch, and a cell
    // without an item counts as one.
    bool same = m_pipes->rowCount() == runs;
    for (int row = 0; same && row < runs; ++row) {
        for (int column = 0; same && column < Core::PipeColumns; ++column) {
            const QTableWidgetItem* item = m_pipes->item(row, column);
            same = item && item->text() == in.piping.cell(row + 1, column);
        }
    }
    if (!same) {
        // Cleared before the rows change, because Qt keeps a selection by position and it could
        // end up on different runs.
        m_pipes->clearSelection();
        m_pipes->setRowCount(runs);
        for (int row = 0; row < runs; ++row) {
            for (int column = 0; column < Core::PipeColumns; ++column) {
                auto* item = new QTableWidgetItem(in.piping.cell(row + 1, column));
                item->setTextAlignment(Qt::AlignCenter);
                // The table takes ownership of the new item and deletes the one it replaces.
                m_pipes->setItem(row, column, item);
            }
        }
    }
}

}  // namespace ombrelta::gui
