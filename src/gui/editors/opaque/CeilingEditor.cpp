#include "editors/opaque/CeilingEditor.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/DrillDownPicker.h"
#include "shell/NumericBox.h"

namespace ombrelta::gui {

using Core = editors::opaque::CeilingEditor;

CeilingEditor::CeilingEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent)
    : SurfaceEditor(std::make_unique<Core>(ctx), ctx, host, parent)
{
    setUpPicker(QStringLiteral("ceilings"), QStringLiteral("Insulation-insnum"),
                QStringLiteral("Type|Construction|Roofing Material|Color|Insulation"),
                QStringLiteral("Number|Number2|Number3|Color"));

    const Columns columns = frameLayout(QStringLiteral("Ceiling"));
    QVBoxLayout* left = columns.left;
    m_clgHtm = numericBox(QStringLiteral("fpdsinput"), 2, true);
    left->addWidget(constructionBox(QStringLiteral("Ceiling Construction"), new QLabel(QStringLiteral("Htg U-Value")), m_clgHtm,
                                    new QLabel(QStringLiteral("Clg HTM"))),
                    1);
    left->addWidget(partitionFrame(QStringLiteral("Partition Ceiling"), QStringLiteral("This is a part. ceiling"), 6,
                                   [this](int index, const QString& text) { core().fpDS3_Change(index, text); }));

    QVBoxLayout* right = columns.right;
    const auto dimension = [this](int index, const QString& text) { core().fpDS4_Change(index, text); };
    for (int i = 0; i < 4; ++i)
        m_fpDS4[static_cast<std::size_t>(i)] = inputBox(QStringLiteral("fpDS4"), i, dimension);
    m_sizes = presetControls(core().sizePresets(), QStringLiteral("vaBtn2"), 11, QStringLiteral("fpDS1"), QString(),
                             [this](int index) { core().vaBtn2_Click(index); });
    for (NumericBox* box : {m_fpDS4[0], m_fpDS4[1]})
        box->setLengthunit(shell::LengthUnit::Feet);
    for (NumericBox* box : m_sizes.boxes)
        box->setLengthunit(shell::LengthUnit::Feet);
    m_slopes = presetControls(core().slopePresets(), QStringLiteral("vaBtn1"), 11, QStringLiteral("fpDS2"), QStringLiteral("fpDS2"),
                              [this](int index) { core().vaBtn1_Click(index); });

    auto* dims = new QGroupBox(QStringLiteral("Ceiling Dimensions"), this);
    auto* dimsLayout = new QGridLayout(dims);
    // Each size over its own row of presets, the buttons as wide as their captions need.
    const auto presetRow = [this](int first) {
        auto* row = new QHBoxLayout;
        for (int i = first; i < first + 5; ++i)
            row->addWidget(m_sizes.buttons[static_cast<std::size_t>(i)]);
        row->addStretch(1);
        return row;
    };
    auto* widthCaption = new QLabel(QStringLiteral("Ceiling Width"));
    widthCaption->setBuddy(m_fpDS4[0]);
    dimsLayout->addWidget(widthCaption, 0, 0);
    dimsLayout->addWidget(m_fpDS4[0], 0, 1);
    dimsLayout->addLayout(presetRow(5), 1, 0, 1, 3);
    auto* lengthCaption = new QLabel(QStringLiteral("Ceiling Length"));
    lengthCaption->setBuddy(m_fpDS4[1]);
    dimsLayout->addWidget(lengthCaption, 2, 0);
    dimsLayout->addWidget(m_fpDS4[1], 2, 1);
    dimsLayout->addLayout(presetRow(0), 3, 0, 1, 3);
    auto* toggleRow = new QHBoxLayout;
    toggleRow->addWidget(m_sizes.toggle);
    toggleRow->addStretch(1);
    dimsLayout->addLayout(toggleRow, 4, 0, 1, 3);
    m_areas[0] = numericBox(QStringLiteral("fpDS5"), 2, true);
    m_areas[1] = numericBox(QStringLiteral("fpDS5"), 3, true);
    // The long captions stand above their boxes, so the window keeps to the editor area.
    dimsLayout->addWidget(new QLabel(QStringLiteral("Gross Square Footage")), 5, 0, 1, 3);
    dimsLayout->addWidget(m_areas[0], 6, 1);
    dimsLayout->addWidget(new QLabel(QStringLiteral("Net Square Footage (minus openings)")), 7, 0, 1, 3);
    dimsLayout->addWidget(m_areas[1], 8, 1);
    auto* note = new QLabel(QStringLiteral("Net square footage is calculated based on skylights associated with this ceiling."));
    note->setWordWrap(true);
    dimsLayout->addWidget(note, 9, 0, 1, 3);
    auto* copy = new QPushButton(QStringLiteral("Copy Dimensions from Room"), this);
    copy->setObjectName(QStringLiteral("vaBtn"));
    connect(copy, &QPushButton::clicked, this, [this] { run(QStringLiteral("vaBtn_Click()"), [&] { core().vaBtn_Click(); }); });
    dimsLayout->addWidget(copy, 10, 0, 1, 3);
    auto* unitLabel = new QLabel(QStringLiteral("ft"), this);
    unitLabel->setObjectName(QStringLiteral("lblUnit(5)"));
    QFrame* sizeGrid = presetGrid(m_sizes, QStringLiteral("Units are measured in"), {QStringLiteral("W"), QStringLiteral("L")}, 5);
    if (auto* grid = qobject_cast<QGridLayout*>(sizeGrid->layout()))
        grid->addWidget(unitLabel, 0, 3);
    dimsLayout->addWidget(sizeGrid, 11, 0, 1, 3);
    right->addWidget(dims);

    auto* angle = new QGroupBox(QStringLiteral("Ceiling Angle"), this);
    auto* angleLayout = new QGridLayout(angle);
    angleLayout->addWidget(new QLabel(QStringLiteral("Ceiling Rise")), 0, 0);
    angleLayout->addWidget(m_fpDS4[2], 0, 1);
    angleLayout->addWidget(new QLabel(QStringLiteral("Ceiling Run")), 1, 0);
    angleLayout->addWidget(m_fpDS4[3], 1, 1);
    auto* slopeButtons = new QGridLayout;
    for (int i = 0; i < 6; ++i)
        slopeButtons->addWidget(m_slopes.buttons[static_cast<std::size_t>(i)], i / 3, i % 3);
    angleLayout->addLayout(slopeButtons, 2, 0, 1, 2);
    angleLayout->addWidget(m_slopes.toggle, 3, 0, 1, 2);
    angleLayout->addWidget(presetGrid(m_slopes, QString(), {QStringLiteral("Rise"), QStringLiteral("Run")}, 6), 4, 0, 1, 2);
    right->addWidget(angle);
    right->addStretch(1);
    refresh();
}

void CeilingEditor::showEvent(QShowEvent* event)
{
    SurfaceEditor::showEvent(event);
    // The skylights may have changed since the ceiling was shown.
    if (core().hasItem())
        run(QStringLiteral("fpDS5_Change()"), [&] { core().fpDS5_Change(2); });
}

void CeilingEditor::refreshKind()
{
    const Core::Inputs& in = core().inputs();
    const QString* boxes[] = {&in.width, &in.length, &in.rise, &in.run};
    for (int i = 0; i < 4; ++i)
        show(m_fpDS4[static_cast<std::size_t>(i)], *boxes[i]);
    show(m_areas[0], in.gross);
    show(m_areas[1], in.net);
    show(m_clgHtm, in.clgHtm);
    m_sizes.refresh();
    m_slopes.refresh();
}

}  // namespace ombrelta::gui
