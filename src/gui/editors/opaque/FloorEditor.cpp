#include "editors/opaque/FloorEditor.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/DrillDownPicker.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"

namespace ombrelta::gui {

using Core = editors::opaque::FloorEditor;

FloorEditor::FloorEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent)
    : SurfaceEditor(std::make_unique<Core>(ctx), ctx, host, parent)
{
    setUpPicker(QStringLiteral("floors"), QStringLiteral("Space or Basement Type-spacenum|Insulation-insnum"),
                QStringLiteral("Type|Space or Basement Type|Floor Type|Insulation Type|Insulation|Floor Covering|Slab Width|Soil Type"),
                QStringLiteral("Number|Subtype"));

    const Columns columns = frameLayout(QStringLiteral("Floor"));
    QVBoxLayout* left = columns.left;
    m_clgHtm = numericBox(QStringLiteral("fpdsinput"), 1, true);
    m_uCaption = new QLabel(QStringLiteral("Htg U-Value"));
    m_uCaption->setObjectName(ArrayName(QStringLiteral("Label8"), 0));
    auto* clgCaption = new QLabel(QStringLiteral("Clg HTM"));
    clgCaption->setObjectName(QStringLiteral("Label9"));
    left->addWidget(constructionBox(QStringLiteral("Floor Construction"), m_uCaption, m_clgHtm, clgCaption), 1);
    left->addWidget(partitionFrame(QStringLiteral("Partition Floor"), QStringLiteral("This is a partition floor"), 0,
                                   [this](int index, const QString& text) { core().fpDS3_Change(index, text); }));

    const auto dimension = [this](int index, const QString& text) { core().fpDS3_Change(index, text); };
    m_dims[0] = inputBox(QStringLiteral("fpDS3"), 0, dimension);
    m_dims[1] = inputBox(QStringLiteral("fpDS3"), 1, dimension);
    m_presets = presetControls(core().presets(), QStringLiteral("vaBtn2"), 11, QStringLiteral("fpDS1"), QString(),
                               [this](int index) { core().vaBtn2_Click(index); });
    for (NumericBox* box : {m_dims[0], m_dims[1]})
        box->setLengthunit(shell::LengthUnit::Feet);
    for (NumericBox* box : m_presets.boxes)
        box->setLengthunit(shell::LengthUnit::Feet);
    // A slab's first box is captioned "Exposed Perimeter"; a second box showing the same
    // number under the same caption would only repeat it, so none is made.
    for (const auto& [index, caption] : {std::pair{0, "Floor Length"}, std::pair{1, "Floor Width"},
                                         std::pair{3, "Gross Square Footage"}}) {
        m_label1[static_cast<std::size_t>(index)] = new QLabel(QString::fromLatin1(caption), this);
        m_label1[static_cast<std::size_t>(index)]->setObjectName(ArrayName(QStringLiteral("Label1"), index));
    }
    m_gross = numericBox(QStringLiteral("fpDS2"), 3, true);

    auto* dims = new QGroupBox(QStringLiteral("Floor Dimensions"), this);
    auto* dimsLayout = new QGridLayout(dims);
    m_label1[0]->setBuddy(m_dims[0]);
    m_label1[1]->setBuddy(m_dims[1]);
    dimsLayout->addWidget(m_label1[0], 0, 1);
    dimsLayout->addWidget(m_dims[0], 0, 2);
    auto* top = new QHBoxLayout;
    for (int i = 5; i < 10; ++i)
        top->addWidget(m_presets.buttons[static_cast<std::size_t>(i)]);
    dimsLayout->addLayout(top, 1, 1, 1, 3);
    auto* side = new QVBoxLayout;
    for (int i = 0; i < 5; ++i)
        side->addWidget(m_presets.buttons[static_cast<std::size_t>(i)]);
    side->addWidget(m_presets.toggle);
    dimsLayout->addLayout(side, 2, 0, 6, 1);
    dimsLayout->addWidget(m_label1[1], 2, 1);
    dimsLayout->addWidget(m_dims[1], 2, 2);
    dimsLayout->addWidget(m_label1[3], 3, 1, 1, 3);
    dimsLayout->addWidget(m_gross, 4, 2);
    m_copy = new QPushButton(QStringLiteral("Copy Dimensions from Room"), this);
    m_copy->setObjectName(QStringLiteral("vaBtn"));
    connect(m_copy, &QPushButton::clicked, this, [this] { run(QStringLiteral("vaBtn_Click()"), [&] { core().vaBtn_Click(); }); });
    dimsLayout->addWidget(m_copy, 7, 1, 1, 3);
    auto* unitLabel = new QLabel(QStringLiteral("ft"), this);
    unitLabel->setObjectName(QStringLiteral("lblUnit(5)"));
    QFrame* grid = presetGrid(m_presets, QStringLiteral("Units are measured in"), {QStringLiteral("W"), QStringLiteral("L")}, 5);
    if (auto* gridLayout = qobject_cast<QGridLayout*>(grid->layout()))
        gridLayout->addWidget(unitLabel, 0, 3);
    dimsLayout->addWidget(grid, 8, 0, 1, 4);
    QVBoxLayout* right = columns.right;
    right->addWidget(dims);
    right->addStretch(1);
    refresh();
}

void FloorEditor::refreshKind()
{
    const Core::Inputs& in = core().inputs();
    show(m_dims[0], in.length);
    show(m_dims[1], in.width);
    show(m_clgHtm, core().clgHtmShown());
    show(m_gross, in.gross);
    m_uCaption->setText(core().uValueCaption());
    m_label1[0]->setText(core().firstDimensionCaption());
    m_label1[1]->setVisible(!in.slab);
    m_dims[1]->setVisible(!in.slab);
    for (int i = 0; i < 5; ++i)
        m_presets.buttons[static_cast<std::size_t>(i)]->setVisible(!in.slab);
    m_presets.toggle->setVisible(!in.slab);
    m_label1[3]->setVisible(!in.slabChosen);
    m_gross->setVisible(!in.slabChosen);
    m_copy->setVisible(!in.slabChosen);
    m_presets.refresh();
}

}  // namespace ombrelta::gui
