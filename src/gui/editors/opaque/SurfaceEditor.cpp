#include "editors/opaque/SurfaceEditor.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "shell/DrillDownPicker.h"
#include "shell/AccessLetters.h"
#include "shell/NumericBox.h"
#include "shell/TextFitButton.h"
#include "shell/WindowConventions.h"

namespace ombrelta::gui {

void PresetControls::refresh()
{
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setText(set->caption(static_cast<int>(i)));
    // Both captions of the toggle ("Cust.", "Close") begin with C, which stays its letter.
    toggle->setText(CaptionWithLetter(set->toggleCaption(), QLatin1Char('C')));
    // Red while the grid is open, yellow once it has been used, the button colour before.
    used = used || set->editing();
    toggle->setStyleSheet(set->editing() ? QStringLiteral("background-color: #c00000; color: white;")
                          : used         ? QStringLiteral("background-color: #ffff00;")
                                         : QString());
    if (grid)
        grid->setVisible(set->editing());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i]->text() != set->box(static_cast<int>(i)))
            boxes[i]->setText(set->box(static_cast<int>(i)));
    }
    for (std::size_t i = 0; i < second.size(); ++i) {
        if (second[i]->text() != set->secondBox(static_cast<int>(i)))
            second[i]->setText(set->secondBox(static_cast<int>(i)));
    }
}

SurfaceEditor::SurfaceEditor(std::unique_ptr<editors::opaque::SurfaceEditor> core, store::AppContext& ctx, EditorHost& host,
                             QWidget* parent)
    : FrameEditor(std::move(core), ctx, host, parent), m_dd(new DrillDownPicker(this)), m_lblType(new QLabel(this))
{
    surface().showComplete = [this](bool complete) { m_host.setCurrentLoadsValid(complete); };
    m_dd->setObjectName(QStringLiteral("dd"));
    m_dd->setContext(&ctx);
    connect(m_dd, &DrillDownPicker::Selected, this, [this](const QString& key) {
        run(QStringLiteral("dd_Selected()"),
            [&] { surface().pickerChanged({m_dd->ddindex(), key, m_dd->selpath()}); });
    });
    m_lblType->setObjectName(QStringLiteral("lblType"));
    m_lblType->setWordWrap(true);
    m_lblType->setFrameShape(QFrame::StyledPanel);
    m_uValue = numericBox(QStringLiteral("fpdsinput"), 0, true);
}

SurfaceEditor::Columns SurfaceEditor::frameLayout(const QString& title, QWidget* besideName)
{
    // The controls scroll inside the editor area rather than widen the main window.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    // The controls it holds take the focus, and it scrolls to them: no Tab stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Tall enough for the whole editor on a usual screen; smaller screens scroll.
    scroll->setMinimumHeight(600);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    outer->addWidget(scroll);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(TitleLabel(title, QStringLiteral("Label2"), this));
    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
    nameLabel->setBuddy(m_cmbName);
    nameRow->addWidget(nameLabel);
    if (besideName)
        nameRow->addWidget(besideName);
    nameRow->addWidget(m_cmbName, 1);
    layout->addLayout(nameRow);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    Columns columns{new QVBoxLayout, new QVBoxLayout};
    body->addLayout(columns.left, 3);
    body->addLayout(columns.right, 2);
    return columns;
}

QGroupBox* SurfaceEditor::constructionBox(const QString& caption, QLabel* uCaption, NumericBox* cooling, QLabel* coolingCaption)
{
    auto* construction = new QGroupBox(caption, this);
    auto* layout = new QVBoxLayout(construction);
    layout->addWidget(m_dd);
    layout->addWidget(m_lblType);
    auto* values = new QGridLayout;
    uCaption->setBuddy(m_uValue);
    coolingCaption->setBuddy(cooling);
    values->addWidget(uCaption, 0, 0);
    values->addWidget(m_uValue, 0, 1);
    values->addWidget(coolingCaption, 0, 2);
    values->addWidget(cooling, 0, 3);
    layout->addLayout(values);
    return construction;
}

void SurfaceEditor::setUpPicker(const QString& table, const QString& sortMap, const QString& levels,
                                const QString& numberLevels)
{
    m_dd->readReferenceTables(m_ctx);
    m_dd->setTablename(table);
    m_dd->setSortfields(sortMap);
    m_dd->setTypefields(levels);
    m_dd->setDd1name(QStringLiteral("Type Selection"));
    m_dd->setNumberfields(numberLevels);
    m_dd->setDd2name(QStringLiteral("Number Selection"));
    m_dd->setKeyfield(QStringLiteral("ID"));
    fitPickerLists();
}

void SurfaceEditor::fitPickerLists()
{
    // Long construction names must not widen the window past the editor area.
    for (int level = 0; level < m_dd->levelCount(); ++level) {
        QComboBox* box = m_dd->levelBox(level);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(8);
    }
}

NumericBox* SurfaceEditor::numericBox(const QString& name, int index, bool display)
{
    auto* box = new NumericBox(this);
    box->setObjectName(ArrayName(name, index));
    box->setIndex(index);
    box->setMinimumWidth(90);
    if (display)
        box->showAsResult();
    return box;
}

NumericBox* SurfaceEditor::inputBox(const QString& name, int index, const std::function<void(int, const QString&)>& handler)
{
    NumericBox* box = numericBox(name, index);
    connect(box, &NumericBox::Change, this, [this, box, name, handler](int i) {
        run(name + QStringLiteral("_Change()"), [&] { handler(i, box->text()); });
    });
    return box;
}

QGroupBox* SurfaceEditor::partitionFrame(const QString& caption, const QString& checkCaption, int firstLabel,
                                         const std::function<void(int, const QString&)>& changed)
{
    auto* frame = new QGroupBox(caption, this);
    auto* layout = new QGridLayout(frame);
    m_chkPart = new QCheckBox(checkCaption, frame);
    m_chkPart->setObjectName(QStringLiteral("chkPart"));
    connect(m_chkPart, &QCheckBox::clicked, this,
            [this](bool checked) { run(QStringLiteral("chkPart_Click()"), [&] { surface().chkPart_Click(checked); }); });
    layout->addWidget(m_chkPart, 0, 0, 1, 4);
    const char* captions[] = {"STD", "WTD"};
    for (int i = 0; i < 2; ++i) {
        m_partLabels[i] = new QLabel(QString::fromLatin1(captions[i]), frame);
        m_partLabels[i]->setObjectName(ArrayName(QStringLiteral("Label4"), firstLabel + i));
        m_partBoxes[i] = inputBox(QStringLiteral("fpDS3"), 2 + i, changed);
        m_partLabels[i]->setBuddy(m_partBoxes[i]);
        layout->addWidget(m_partLabels[i], 1, 2 * i);
        layout->addWidget(m_partBoxes[i], 1, 2 * i + 1);
    }
    return frame;
}

PresetControls SurfaceEditor::presetControls(editors::PresetSet& set, const QString& name, int toggleIndex,
                                             const QString& gridName, const QString& secondName,
                                             const std::function<void(int)>& press)
{
    PresetControls controls;
    controls.set = &set;
    auto button = [&](int index) {
        auto* b = new TextFitButton(30, this);
        b->setObjectName(ArrayName(name, index));
        b->setFocusPolicy(Qt::TabFocus);
        // Shrinks to its caption's width (minimumSizeHint), below the style's usual width.
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this,
                [this, name, index, press] { run(name + QStringLiteral("_Click()"), [&] { press(index); }); });
        return b;
    };
    // The preset buttons show the sizes the user set, which take no letter.
    for (int i = 0; i < set.count(); ++i) {
        controls.buttons.push_back(button(i));
        KeepWithoutLetter(controls.buttons.back());
    }
    controls.toggle = button(toggleIndex);
    for (int i = 0; i < set.count(); ++i) {
        NumericBox* box = numericBox(gridName, i);
        connect(box, &NumericBox::Change, this, [this, &set, box, i](int) {
            bool taken = true;
            run(QStringLiteral("fpDS_Change()"), [&] { taken = surface().presetBoxChanged(set, i, false, box->text()); });
            if (!taken)
                box->setText(set.box(i));
        });
        controls.boxes.push_back(box);
        if (set.paired()) {
            NumericBox* run = numericBox(secondName, i + set.count());
            connect(run, &NumericBox::Change, this, [this, &set, run, i](int) {
                bool taken = true;
                this->run(QStringLiteral("fpDS_Change()"), [&] { taken = surface().presetBoxChanged(set, i, true, run->text()); });
                if (!taken)
                    run->setText(set.secondBox(i));
            });
            controls.second.push_back(run);
        }
    }
    return controls;
}

QFrame* SurfaceEditor::presetGrid(PresetControls& controls, const QString& heading, const QStringList& columnHeads,
                                  int perColumn)
{
    auto* grid = new QFrame(this);
    grid->setObjectName(controls.set->paired() ? QStringLiteral("frameRR") : QStringLiteral("frameCust"));
    grid->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QGridLayout(grid);
    layout->addWidget(new QLabel(heading, grid), 0, 0, 1, 8);
    const int stride = controls.set->paired() ? 4 : 2;
    for (int c = 0; c < columnHeads.size(); ++c)
        layout->addWidget(new QLabel(columnHeads[c], grid), 1, c * stride + 1);
    // The grid's boxes are typed into: narrow, without the calculator, so the grid fits.
    for (NumericBox* box : controls.boxes) {
        box->setMinimumWidth(56);
        box->setButtonhide(true);
    }
    for (NumericBox* box : controls.second) {
        box->setMinimumWidth(56);
        box->setButtonhide(true);
    }
    for (int i = 0; i < controls.set->count(); ++i) {
        const int column = controls.set->paired() ? 0 : (i / perColumn) * stride;
        const int row = 2 + i % perColumn;
        const QString number = QString::number(i + 1);
        layout->addWidget(new QLabel(number + QLatin1Char(':'), grid), row, column);
        // A refused entry names its box by the column's heading and the row's number ("L 11",
        // "Run 3"): the number alone is no name.
        NumericBox* box = controls.boxes[static_cast<std::size_t>(i)];
        box->setAccessibleName(columnHeads.value(column / stride) + QLatin1Char(' ') + number);
        layout->addWidget(box, row, column + 1);
        if (controls.set->paired()) {
            NumericBox* second = controls.second[static_cast<std::size_t>(i)];
            second->setAccessibleName(columnHeads.value(1) + QLatin1Char(' ') + number);
            layout->addWidget(new QLabel(QStringLiteral("x"), grid), row, column + 2);
            layout->addWidget(second, row, column + 3);
        }
    }
    controls.grid = grid;
    grid->hide();
    return grid;
}

void SurfaceEditor::run(const QString& procedure, const std::function<void()>& handler)
{
    forward(procedure, handler);
    refresh();
    const QString focus = surface().takeFocusRequest();
    if (!focus.isEmpty()) {
        if (auto* box = findChild<NumericBox*>(focus))
            box->editor()->setFocus();
    }
}

void SurfaceEditor::show(NumericBox* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

void SurfaceEditor::refreshInputs()
{
    const editors::opaque::SurfaceInputs& in = surface().surface();
    if (m_dd->ddindex() != in.dd.mode)
        m_dd->setDdindex(in.dd.mode);
    if (!in.dd.key.isEmpty()) {
        if (m_dd->selectedkey() != in.dd.key)
            m_dd->setSelectedkey(in.dd.key);
    } else if (m_dd->selpath() != in.dd.path) {
        m_dd->setSelpath(in.dd.path);
    }
    fitPickerLists();
    m_lblType->setText(in.lblType);
    show(m_uValue, in.uValue);
    if (m_chkPart) {
        m_chkPart->setChecked(in.part.checked);
        for (int i = 0; i < 2; ++i) {
            m_partLabels[i]->setEnabled(in.part.checked);
            m_partBoxes[i]->setEnabled(in.part.checked);
        }
        show(m_partBoxes[0], in.part.std);
        show(m_partBoxes[1], in.part.wtd);
    }
    refreshKind();
}

}  // namespace ombrelta::gui
