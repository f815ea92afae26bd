#include "editors/opaque/WallEditor.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/DrillDownPicker.h"
#include "shell/NumericBox.h"
#include "shell/OmbrCheck.h"
#include "shell/WindowConventions.h"

namespace ombrelta::gui {

using Core = editors::opaque::WallEditor;

namespace {

// Compass places of the direction buttons 0 N .. 7 NW in a 3 x 3 grid without its centre.
const int kCompass[8][2] = {{0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}};
const char* kDirectionCaptions[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

QLabel* caption(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

WallEditor::WallEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent)
    : SurfaceEditor(std::make_unique<Core>(ctx), ctx, host, parent)
{
    core().jobCheckClears = [this] { return m_host.checker().ClearsAction(); };
    setUpPicker(QStringLiteral("walls"), QStringLiteral("number2-number2 #|Frame Ins-Frame Ins #|Brd Ins-Brd Ins #|Depth-Depth #"),
                QStringLiteral("Wall Type|Alternative Wall Type|Basement Wall Type|Stud Type|Frame Ins|Brd Ins|Block Core|Ext Finish|Depth"),
                QStringLiteral("Number|Number2"));

    m_prefix = new QLabel(this);
    m_prefix->setObjectName(QStringLiteral("lblPrefix"));
    // The prefixes are the user's, typed in the setup.
    m_prefix->setTextFormat(Qt::PlainText);
    const Columns columns = frameLayout(QStringLiteral("Wall"), m_prefix);
    QVBoxLayout* left = columns.left;
    m_clgHtm = numericBox(QStringLiteral("fpdsinput"), 2, true);
    left->addWidget(constructionBox(QStringLiteral("Wall Construction"), new QLabel(QStringLiteral("Htg U-Value")), m_clgHtm,
                                    new QLabel(QStringLiteral("Clg HTM"))),
                    1);
    left->addWidget(partitionFrame(QStringLiteral("Partition Wall"), QStringLiteral("This is a partition wall"), 0,
                                   [this](int index, const QString& text) { core().fpDS3_Change(index, text); }));
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(ArrayName(QStringLiteral("vaHelp"), 0));
    help->setToolTip(QStringLiteral("What is a partition wall?"));
    help->setMaximumWidth(32);
    connect(help, &QPushButton::clicked, this, [this] { run(QStringLiteral("vaHelp_Click()"), [&] { core().vaHelp_Click(0); }); });
    if (auto* frame = m_chkPart->parentWidget(); auto* grid = qobject_cast<QGridLayout*>(frame->layout()))
        grid->addWidget(help, 0, 4);

    // Right: colour, direction, size.
    QVBoxLayout* right = columns.right;
    auto* looks = new QHBoxLayout;
    auto* colour = new QGroupBox(QStringLiteral("Wall Color"), this);
    auto* colourLayout = new QVBoxLayout(colour);
    const char* colours[] = {"Dark", "Medium", "White"};
    for (int i = 0; i < 3; ++i) {
        m_colour[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromLatin1(colours[i]), colour);
        m_colour[static_cast<std::size_t>(i)]->setObjectName(ArrayName(QStringLiteral("Optclr"), i));
        connect(m_colour[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { run(QStringLiteral("Optclr_Click()"), [&] { core().Optclr_Click(i); }); });
        colourLayout->addWidget(m_colour[static_cast<std::size_t>(i)]);
    }
    m_shade = new QCheckBox(QStringLiteral("Shaded Wall"), colour);
    m_shade->setObjectName(QStringLiteral("chkShade"));
    connect(m_shade, &QCheckBox::clicked, this,
            [this](bool checked) { run(QStringLiteral("chkShade_Click()"), [&] { core().chkShade_Click(checked); }); });
    colourLayout->addWidget(m_shade);
    looks->addWidget(colour);
    auto* direction = new QGroupBox(QStringLiteral("Wall Direction"), this);
    auto* compass = new QGridLayout(direction);
    for (int i = 0; i < 8; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(kDirectionCaptions[i]), direction);
        button->setObjectName(ArrayName(QStringLiteral("vaBtn1"), i));
        button->setCheckable(true);
        button->setMinimumWidth(34);
        connect(button, &QPushButton::clicked, this, [this, i] {
            run(QStringLiteral("vaBtn1_Click()"), [&] { core().vaBtn1_Click(i); });
        });
        compass->addWidget(button, kCompass[i][0], kCompass[i][1]);
        m_directions[static_cast<std::size_t>(i)] = button;
    }
    looks->addWidget(direction);
    right->addLayout(looks);

    auto* size = new QGroupBox(QStringLiteral("Wall Size"), this);
    auto* sizeLayout = new QGridLayout(size);
    const auto dimension = [this](int index, const QString& text) { core().fpDS3_Change(index, text); };
    m_size[0] = inputBox(QStringLiteral("fpDS3"), 0, dimension);
    m_size[1] = inputBox(QStringLiteral("fpDS3"), 1, dimension);
    m_presets = presetControls(core().presets(), QStringLiteral("vaBtn2"), 21, QStringLiteral("fpDS1"), QString(),
                               [this](int index) { core().vaBtn2_Click(index); });
    for (NumericBox* box : {m_size[0], m_size[1]})
        box->setLengthunit(shell::LengthUnit::Feet);
    for (NumericBox* box : m_presets.boxes)
        box->setLengthunit(shell::LengthUnit::Feet);
    // Length and height over their presets, the areas below them, so the editor fits the
    // editor area.
    sizeLayout->addWidget(caption(QStringLiteral("Wall Length"), m_size[0]), 0, 0);
    sizeLayout->addWidget(m_size[0], 0, 1);
    auto* lengths = new QGridLayout;
    for (int i = 10; i < 20; ++i)
        lengths->addWidget(m_presets.buttons[static_cast<std::size_t>(i)], (i - 10) / 5, (i - 10) % 5);
    sizeLayout->addLayout(lengths, 1, 0, 1, 2);
    sizeLayout->addWidget(caption(QStringLiteral("Average Wall Height"), m_size[1]), 2, 0);
    sizeLayout->addWidget(m_size[1], 2, 1);
    auto* heights = new QGridLayout;
    for (int i = 0; i < 10; ++i)
        heights->addWidget(m_presets.buttons[static_cast<std::size_t>(i)], i / 5, i % 5);
    sizeLayout->addLayout(heights, 3, 0, 1, 2);
    sizeLayout->addWidget(m_presets.toggle, 4, 0, 1, 2);
    sizeLayout->addWidget(presetGrid(m_presets, QStringLiteral("Units are measured in ft"),
                                     {QStringLiteral("H"), QStringLiteral("H"), QStringLiteral("L"), QStringLiteral("L")}, 5),
                          5, 0, 1, 2);
    m_areas[0] = numericBox(QStringLiteral("fpDS2"), 0, true);
    m_areas[1] = numericBox(QStringLiteral("fpDS2"), 1, true);
    auto* areas = new QVBoxLayout;
    areas->addWidget(caption(QStringLiteral("Gross Square Footage"), m_areas[0]));
    areas->addWidget(m_areas[0]);
    areas->addWidget(caption(QStringLiteral("Net Square Footage (minus openings)"), m_areas[1]));
    areas->addWidget(m_areas[1]);
    auto* note = new QLabel(QStringLiteral("Net square footage is calculated based on windows and doors added to the program."));
    note->setWordWrap(true);
    areas->addWidget(note);
    areas->addStretch(1);
    sizeLayout->addLayout(areas, 6, 0, 1, 2);
    right->addWidget(size);

    auto* block = new QPushButton(QStringLiteral("Add Block Load Walls"), this);
    block->setObjectName(QStringLiteral("vaBtn3"));
    connect(block, &QPushButton::clicked, this, [this] { run(QStringLiteral("vaBtn3_Click()"), [&] { core().vaBtn3_Click(); }); });
    right->addWidget(block);
    right->addStretch(1);
    refresh();
}

void WallEditor::PressWallDirection(int direction)
{
    run(QStringLiteral("vaBtn1_Click()"), [&] { core().vaBtn1_Click(direction); });
}

void WallEditor::SetWallLength(const QString& text)
{
    run(QStringLiteral("fpDS3_Change()"), [&] { core().fpDS3_Change(0, text); });
}

void WallEditor::refreshKind()
{
    const Core::Inputs& in = core().inputs();
    for (int i = 0; i < 3; ++i)
        m_colour[static_cast<std::size_t>(i)]->setChecked(in.colour == i);
    m_shade->setChecked(in.shade);
    for (int i = 0; i < 8; ++i) {
        QPushButton* button = m_directions[static_cast<std::size_t>(i)];
        button->setChecked(in.direction == i);
        button->setStyleSheet(in.direction == i ? QStringLiteral("background-color: #ffff00;")
                                                : QStringLiteral("background-color: #00ffff;"));
    }
    m_prefix->setText(in.prefix);
    show(m_size[0], in.length);
    show(m_size[1], in.height);
    show(m_areas[0], in.gross);
    show(m_areas[1], in.net);
    show(m_clgHtm, in.clgHtm);
    m_presets.refresh();
}

}  // namespace ombrelta::gui
