#include "editors/job/RoomEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editors/GridPrint.h"
#include "shell/ElidedLabel.h"
#include "shell/MessageBoxUi.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"

namespace ombrelta::gui {

using Core = editors::job::RoomEditor;

RoomEditor::RoomEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent)
    : FrameEditor(std::make_unique<Core>(ctx), ctx, host, parent),
      m_spaceType(new QComboBox),
      m_dimensionsLabel(new ElidedLabel),
      m_gainsLabel(new ElidedLabel),
      m_tabs(new QTabWidget),
      m_cdl(new NumericBox(this))
{
    core().showComplete = [this](bool complete) { m_host.setCurrentLoadsValid(complete); };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TitleLabel(QStringLiteral("Room"), QStringLiteral("Label2"), this));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Name")), 0, 0);
    top->addWidget(m_cmbName, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Room Setup:")), 1, 0);
    m_spaceType->setObjectName(QStringLiteral("Combo2"));
    m_spaceType->addItems(Core::SpaceTypes());
    connect(m_spaceType, &QComboBox::textActivated, this,
            [this](const QString& text) { forward(QStringLiteral("Combo2_Click()"), [&] { core().Combo2_Click(text); }); });
    top->addWidget(m_spaceType, 1, 1);

    auto* location = new QWidget;
    auto* locationRow = new QHBoxLayout(location);
    locationRow->setContentsMargins(0, 0, 0, 0);
    const char* floors[] = {"Basement", "1st Floor", "2nd Floor", "3rd Floor"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(floors[i]), location);
        button->setObjectName(ArrayName(QStringLiteral("optFloor"), i));
        m_floor[static_cast<std::size_t>(i)] = button;
        connect(button, &QRadioButton::clicked, this,
                [this, i] { forward(QStringLiteral("optFloor_Click()"), [&] { core().optFloor_Click(i); }); });
        locationRow->addWidget(button);
    }
    locationRow->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("Room Location")), 2, 0);
    top->addWidget(location, 2, 1);

    // The room's name heads the dimensions on a line of its own, over the boxes: beside them, a
    // long name would take their room.
    m_dimensionsLabel->setObjectName(QStringLiteral("lblDimensions"));
    top->addWidget(m_dimensionsLabel, 3, 0, 1, 2);
    auto* dimensions = new QHBoxLayout;
    for (int i = 0; i < 8; ++i) {
        auto* box = new NumericBox(this);
        box->setObjectName(ArrayName(QStringLiteral("cD1"), i));
        box->setIndex(i);
        m_cD1[static_cast<std::size_t>(i)] = box;
        connect(box, &NumericBox::Change, this, [this, box](int index) {
            forward(QStringLiteral("cD1_Change()"), [&] { core().cD1_Change(index, box->text()); });
        });
        // The five gain quantities of stored jobs are kept but never shown.
        if (i < 5)
            box->hide();
    }
    const std::pair<int, const char*> shown[] = {{6, "Width"}, {5, "Length"}, {7, "Average Above Grade Height"}};
    for (const auto& [index, caption] : shown) {
        NumericBox* box = m_cD1[static_cast<std::size_t>(index)];
        box->setLengthunit(shell::LengthUnit::Feet);
        auto* label = new QLabel(QString::fromLatin1(caption));
        label->setBuddy(box);
        dimensions->addWidget(label);
        dimensions->addWidget(box, 1);
    }
    top->addLayout(dimensions, 4, 1);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);

    m_gainsLabel->setObjectName(QStringLiteral("lblInternalGains"));
    layout->addWidget(m_gainsLabel);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    for (int tab = 0; tab < Core::kGrids; ++tab) {
        const int grid = Core::GridOfTab(tab);
        auto* table = new QTableWidget(0, Core::LoadColumns);
        table->setObjectName(ArrayName(QStringLiteral("vsIL"), grid));
        table->setHorizontalHeaderLabels(Core::LoadHeaders());
        // F2 opens the current cell for typing and a key typed on a number cell starts its entry
        // (the grid hands the key to it); Enter, F4 and Alt+Down are the event filter's.
        table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        table->installEventFilter(this);
        TabLeaves(table);
        table->setWordWrap(true);
        table->verticalHeader()->hide();
        // Each row as tall as its text at the width the grid has now. Sized once when the rows
        // are filled, they would keep the heights of the editor's first layout, made before the
        // window gives it its room.
        table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < Core::LoadColumns; ++column)
            table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        table->viewport()->installEventFilter(this);
        // The header sizes the rows again as the description narrows or widens with the window.
        // The scroll bar stays: one that came with rows wrapped at the width beside it and went
        // with them unwrapped at the width without it would flip them for ever.
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        connect(table, &QTableWidget::itemChanged, this, [this, grid, table](QTableWidgetItem* item) {
            if (m_refreshing)
                return;
            const JudgedEntry entry(table, ColumnCaption(table, item->column()));
            forward(QStringLiteral("vsIL_AfterEdit()"),
                    [&] { core().vsIL_AfterEdit(grid, item->row() + 1, item->column(), item->text()); });
        });
        m_grids[static_cast<std::size_t>(grid)] = table;
        m_tabs->addTab(table, Core::TabCaptions()[tab]);
    }
    connect(m_tabs, &QTabWidget::tabBarClicked, this, [this](int tab) {
        if (tab >= 0)
            forward(QStringLiteral("SSTab1_Click()"), [&] { core().SSTab1_Click(tab); });
    });
    layout->addWidget(m_tabs, 1);

    auto* buttons = new QHBoxLayout;
    auto* addRow = new QPushButton(QStringLiteral("Add Custom Internal Load"));
    addRow->setObjectName(ArrayName(QStringLiteral("vbtadd"), 0));
    connect(addRow, &QPushButton::clicked, this, [this] {
        forward(QStringLiteral("vbtadd_Click()"), [&] { core().vbtadd_Click(0); });
        QTableWidget* custom = m_grids[0];
        custom->setCurrentCell(custom->rowCount() - 1, 0);
    });
    auto* print = new QPushButton(QStringLiteral("Print Current Grid"));
    print->setObjectName(ArrayName(QStringLiteral("vbtadd"), 3));
    connect(print, &QPushButton::clicked, this, [this] {
        const int grid = Core::GridOfTab(m_tabs->currentIndex());
        PrintGrid({QStringLiteral("Ombrelta Internal Loads Report"), core().inputs().grids[static_cast<std::size_t>(grid)], true},
                  this);
    });
    buttons->addWidget(addRow);
    buttons->addWidget(print);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_cdl->setObjectName(QStringLiteral("cdl"));
    // The cell judges the result (RoomEditor::vsIL_CalcResult): the box takes it whole.
    m_cdl->setDecimalplaces(15);
    m_cdl->hide();
    refresh();
}

bool RoomEditor::eventFilter(QObject* watched, QEvent* event)
{
    for (int grid = 0; grid < Core::kGrids; ++grid) {
        QTableWidget* table = m_grids[static_cast<std::size_t>(grid)];
        if (!table)  // the grids after it are still being built
            break;
        if (watched == table->viewport()) {
            if (event->type() == QEvent::MouseButtonPress) {
                auto* press = static_cast<QMouseEvent*>(event);
                cellPressed(grid, press->button(), press->position().toPoint());
                return true;
            }
            // A double click opens a Description for typing; on a number cell its first press
            // has opened the calculator already.
            if (event->type() == QEvent::MouseButtonDblClick) {
                auto* click = static_cast<QMouseEvent*>(event);
                QTableWidgetItem* item = table->itemAt(click->position().toPoint());
                if (item && click->button() == Qt::LeftButton && item->column() == Core::Description)
                    table->editItem(item);
                return true;
            }
        } else if (watched == table && event->type() == QEvent::KeyPress) {
            if (cellKey(grid, *static_cast<QKeyEvent*>(event)))
                return true;
        }
    }
    return FrameEditor::eventFilter(watched, event);
}

bool RoomEditor::cellKey(int grid, const QKeyEvent& key)
{
    QTableWidget* table = m_grids[static_cast<std::size_t>(grid)];
    QTableWidgetItem* item = table->currentItem();
    // A key the cell being typed in leaves (F4 in its box) comes up to the grid: not for it.
    const QWidget* focus = QApplication::focusWidget();
    if (!item || (focus && focus != table && table->isAncestorOf(focus)))
        return false;
    const bool number = item->column() != Core::Description;
    if (key.key() == Qt::Key_F4 || (key.key() == Qt::Key_Down && (key.modifiers() & Qt::AltModifier))) {
        if (number)
            openCalculator(grid, item, shell::CalculatorStart::OverValue);
        return true;
    }
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !(key.modifiers() & ~Qt::KeypadModifier)) {
        table->editItem(item);
        return true;
    }
    // A key typed on a Description does not replace the text (a click there only chooses the
    // cell): F2, Enter or a double click opens it.
    const bool typed = !key.text().isEmpty() && key.text().at(0).isPrint()
                       && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    return typed && !number;
}

void RoomEditor::cellPressed(int grid, Qt::MouseButton button, const QPoint& at)
{
    QTableWidget* table = m_grids[static_cast<std::size_t>(grid)];
    QTableWidgetItem* item = table->itemAt(at);
    if (!item || (button != Qt::LeftButton && button != Qt::RightButton))
        return;
    const int row = item->row();
    const int column = item->column();
    table->setCurrentCell(row, column);
    if (button == Qt::RightButton) {
        if (grid == 0 && column == Core::Description && row >= 1) {
            bool deleted = false;
            forward(QStringLiteral("vsIL_MouseDown()"), [&] { deleted = core().vsIL_AskDelete(grid, row + 1); });
            if (deleted)
                return;
        }
        table->editItem(item);
        return;
    }
    // A left click only chooses a Description, so the next key cannot land in its text.
    if (column != Core::Description)
        openCalculator(grid, item, shell::CalculatorStart::NewEntry);
}

void RoomEditor::openCalculator(int grid, QTableWidgetItem* item, shell::CalculatorStart how)
{
    // The calculator opens over the cell with the cell's value.
    QTableWidget* table = m_grids[static_cast<std::size_t>(grid)];
    const int row = item->row();
    const int column = item->column();
    const QRect cell = table->visualItemRect(item);
    m_cdl->setGeometry(QRect(table->viewport()->mapTo(this, cell.topLeft()), cell.size()));
    m_cdl->setText(item->text());
    if (!m_cdl->dropdown(how))
        return;
    const double value = m_cdl->numericvalue();
    const JudgedEntry entry(table, ColumnCaption(table, column));
    forward(QStringLiteral("vsIL_MouseDown()"), [&] { core().vsIL_CalcResult(grid, row + 1, column, value); });
}

void RoomEditor::refreshInputs()
{
    const Core::Inputs& in = core().inputs();
    const qsizetype type = Core::SpaceTypes().indexOf(in.spaceType);
    m_spaceType->setCurrentIndex(static_cast<int>(type));
    for (std::size_t i = 0; i < m_floor.size(); ++i) {
        m_floor[i]->setAutoExclusive(false);
        m_floor[i]->setChecked(static_cast<int>(i) == in.floor);
        m_floor[i]->setAutoExclusive(true);
    }
    for (std::size_t i = 0; i < m_cD1.size(); ++i) {
        if (m_cD1[i]->text() != in.cD1[i])
            m_cD1[i]->setText(in.cD1[i]);
    }
    m_dimensionsLabel->setFullText(core().cmbName() + QStringLiteral(" Dimensions:"));
    m_gainsLabel->setFullText(core().cmbName() + QStringLiteral(" Internal Gains"));
    if (m_tabs->currentIndex() != in.tab)
        m_tabs->setCurrentIndex(in.tab);
    for (int grid = 0; grid < Core::kGrids; ++grid) {
        QTableWidget* table = m_grids[static_cast<std::size_t>(grid)];
        const store::Grid& rows = in.grids[static_cast<std::size_t>(grid)];
        const int count = rows.rowCount() - 1;
        if (table->rowCount() != count)
            table->setRowCount(count);
        for (int row = 0; row < count; ++row) {
            for (int column = 0; column < Core::LoadColumns; ++column) {
                const QString text = rows.cell(row + 1, column);
                QTableWidgetItem* item = table->item(row, column);
                if (!item) {
                    item = new QTableWidgetItem;
                    item->setTextAlignment(column == Core::Description ? (Qt::AlignLeft | Qt::AlignTop) : Qt::AlignCenter);
                    table->setItem(row, column, item);
                }
                if (item->text() != text)
                    item->setText(text);
            }
        }
    }
}

}  // namespace ombrelta::gui
