#include "editors/openings/SkylightEditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "editors/openings/OpeningParts.h"
#include "shell/DrillDownPicker.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "store/Helpers.h"

namespace ombrelta::gui {

SkylightEditor::SkylightEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent)
    : FrameEditor(std::make_unique<Core>(ctx), ctx, host, parent), m_dd(new DrillDownPicker(this)),
      m_lblType(new QLabel(this)), m_chkNFRC(new QCheckBox(QStringLiteral("NFRC Rated Fenestration"), this)),
      m_nfrcPanel(new QGroupBox(this)), m_shaftFrame(nullptr), m_curbHeights(nullptr)
{
    core().showValid = [this](bool valid) { m_host.setCurrentLoadsValid(valid); };
    auto* layout = new QGridLayout(this);
    layout->addWidget(TitleLabel(QStringLiteral("Skylight"), QStringLiteral("Label2"), this), 0, 0, 1, 3);
    auto* top = new QHBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
    nameLabel->setBuddy(m_cmbName);
    top->addWidget(nameLabel);
    top->addWidget(m_cmbName, 1);
    m_chkNFRC->setObjectName(QStringLiteral("chkNFRC"));
    connect(m_chkNFRC, &QCheckBox::clicked, this, [this](bool checked) {
        forward(QStringLiteral("chkNFRC_Click()"), [&] { core().chkNFRC_Click(checked); });
        refresh();
    });
    top->addWidget(m_chkNFRC);
    layout->addLayout(top, 1, 0, 1, 3);

    m_dd->setObjectName(QStringLiteral("dd"));
    m_dd->readReferenceTables(ctx);
    m_dd->setTablename(QStringLiteral("skylights"));
    m_dd->setTypefields(QStringLiteral("Panel Type|Glass|Panes|Construction|Curb Construction"));
    m_dd->setDd1name(QStringLiteral("Type Selection"));
    m_dd->setNumberfields(QStringLiteral("Number|Number2|Curb Construction"));
    m_dd->setDd2name(QStringLiteral("Number Selection"));
    m_dd->setKeyfield(QStringLiteral("ID"));
    m_dd->setHelptext(QStringLiteral(
        "To use the drilldown control: Select the option that fits your product in the leftmost box. As you select items, "
        "further boxes will appear to the right, enabling you to be more and more specific in your selections. After you "
        "have selected the final item, fill in the rest of the information on the screen."));
    m_dd->loadlists();
    connect(m_dd, &DrillDownPicker::Selected, this, [this](const QString& key) {
        forward(QStringLiteral("dd_Selected()"), [&] { core().dd_Selected(key, m_dd->selpath(), m_dd->ddindex()); });
        refresh();
    });
    layout->addWidget(m_dd, 2, 0, 1, 2);
    m_lblType->setObjectName(QStringLiteral("lblType"));
    layout->addWidget(m_lblType, 3, 0, 1, 2);

    auto numeric = [this](const QString& name, int index, QWidget* parent, const std::function<void(int, const QString&)>& run) {
        NumericBox* box = ArrayBox(name, index, parent);
        connect(box, &NumericBox::Change, this, [this, box, name, run](int i) {
            forward(name + QStringLiteral("_Change()"), [&] { run(i, box->text()); });
            refresh();
        });
        return box;
    };

    // The NFRC inputs stand where the picker stands while it is hidden, in a column no wider
    // than the frames under it: the two ratings side by side over the two checks, then the
    // curb's frame over the light shaft's, so that the editor keeps the width it has without
    // them.
    auto* nfrcLayout = new QGridLayout(m_nfrcPanel);
    for (int i = 0; i < 2; ++i) {
        m_cdNFRC[static_cast<std::size_t>(i)] =
            numeric(QStringLiteral("cdNFRC"), i + 3, m_nfrcPanel, [this](int index, const QString& text) { core().cdNFRC_Change(index, text); });
        nfrcLayout->addWidget(new QLabel(i == 0 ? QStringLiteral("NFRC U-Value") : QStringLiteral("NFRC SHGC"), m_nfrcPanel), 0, 2 * i);
        nfrcLayout->addWidget(m_cdNFRC[static_cast<std::size_t>(i)], 0, 2 * i + 1);
    }
    const char* checks[] = {"Surface Area for Curb Known", "Lightshaft present"};
    for (int i = 0; i < 2; ++i) {
        auto* check = new QCheckBox(QString::fromLatin1(checks[i]), m_nfrcPanel);
        check->setObjectName(ArrayName(QStringLiteral("Check1"), i));
        connect(check, &QCheckBox::clicked, this, [this, i](bool checked) {
            forward(QStringLiteral("Check1_Click()"), [&] { core().Check1_Click(i, checked); });
            refresh();
        });
        m_check1[static_cast<std::size_t>(i)] = check;
        nfrcLayout->addWidget(check, 1, 2 * i, 1, 2);
    }
    for (int i = 0; i < 6; ++i)
        m_fpDS3[static_cast<std::size_t>(i)] =
            numeric(QStringLiteral("fpDS3"), i, this, [this](int index, const QString& text) { core().fpDS3_Change(index, text); });
    auto* curb = new QGroupBox(QStringLiteral("Curb Settings"), m_nfrcPanel);
    curb->setObjectName(QStringLiteral("frameCurbNFRC"));
    auto* curbLayout = new QFormLayout(curb);
    m_shaftFrame = new QGroupBox(QStringLiteral("Lightshaft Settings"), m_nfrcPanel);
    m_shaftFrame->setObjectName(QStringLiteral("frameLightshaft"));
    auto* shaftLayout = new QFormLayout(m_shaftFrame);
    for (int i = 0; i < 2; ++i) {
        auto* combo = new QComboBox(i == 0 ? curb : m_shaftFrame);
        combo->setObjectName(ArrayName(QStringLiteral("Combo1"), i));
        connect(combo, &QComboBox::textActivated, this, [this, i](const QString& text) {
            forward(QStringLiteral("Combo1_Click()"), [&] { core().Combo1_Change(i, text); });
            refresh();
        });
        m_combo1[static_cast<std::size_t>(i)] = combo;
    }
    curbLayout->addRow(QStringLiteral("Curb Construction:"), m_combo1[0]);
    curbLayout->addRow(QStringLiteral("Curb Surface Area:"), m_fpDS3[2]);
    curbLayout->addRow(QStringLiteral("R-Value"), m_fpDS3[3]);
    shaftLayout->addRow(QStringLiteral("Lightshaft Construction:"), m_combo1[1]);
    shaftLayout->addRow(QStringLiteral("Shaft Height (ft)"), m_fpDS3[4]);
    m_fpDS3[4]->setLengthunit(shell::LengthUnit::Feet);
    shaftLayout->addRow(QStringLiteral("R-Value"), m_fpDS3[5]);
    nfrcLayout->addWidget(curb, 2, 0, 1, 4);
    nfrcLayout->addWidget(m_shaftFrame, 3, 0, 1, 4);
    layout->addWidget(m_nfrcPanel, 4, 0, 1, 2);

    auto* results = new QFormLayout;
    const std::pair<int, const char*> boxes[] = {{0, "Htg U-Value"}, {3, "Htg HTM"}, {1, "Clg HTM"}};
    for (int i = 0; i < 4; ++i)
        m_fpdsinput[static_cast<std::size_t>(i)] =
            numeric(QStringLiteral("fpdsinput"), i, this, [this](int index, const QString& text) { core().fpdsinput_Change(index, text); });
    for (const auto& [index, caption] : boxes) {
        NumericBox* box = m_fpdsinput[static_cast<std::size_t>(index)];
        box->setBackcolor(QColor(128, 255, 255));
        box->showAsResult();
        results->addRow(QString::fromLatin1(caption), box);
    }
    results->addRow(WeightOptions(this, {QStringLiteral("Light Construction"), QStringLiteral("Medium  Construction"), QStringLiteral("Heavy  Construction")}, m_optConst, [this](int i) {
        forward(QStringLiteral("OptConst_Click()"), [&] { core().OptConst_Click(i); });
        refresh();
    }));
    layout->addLayout(results, 2, 2, 3, 1);

    auto* size = new QGroupBox(QStringLiteral("Skylight Size"), this);
    size->setObjectName(QStringLiteral("frameSize"));
    auto* sizeLayout = new QGridLayout(size);
    m_presets = new PresetPanel(core().sizePresets(), QStringLiteral("vaBtn1"), QStringLiteral("W"), QStringLiteral("L"), size);
    m_presets->apply = [this](int index) {
        forward(QStringLiteral("vaBtn1_Click()"), [&] { core().vaBtn1_Click(index); });
        refresh();
    };
    m_presets->guard = [this](const std::function<void()>& run) { forward(QStringLiteral("vaBtn1_Click()"), run); };
    sizeLayout->addWidget(m_presets, 0, 0, 3, 1);
    const char* sizeCaptions[] = {"Skylight Width", "Skylight Length"};
    for (int i = 0; i < 2; ++i) {
        auto* caption = new QLabel(QString::fromLatin1(sizeCaptions[i]), size);
        caption->setBuddy(m_fpDS3[static_cast<std::size_t>(i)]);
        sizeLayout->addWidget(caption, i, 1);
        sizeLayout->addWidget(m_fpDS3[static_cast<std::size_t>(i)], i, 2);
        auto* unit = new QLabel(size);
        unit->setObjectName(ArrayName(QStringLiteral("lblUnit"), i));
        m_lblUnit[static_cast<std::size_t>(i)] = unit;
        sizeLayout->addWidget(unit, i, 3);
    }
    sizeLayout->setRowStretch(2, 1);
    layout->addWidget(size, 5, 0);

    auto* construction = new QGroupBox(QStringLiteral("Skylight Construction"), this);
    construction->setObjectName(QStringLiteral("frameConst"));
    auto* constLayout = new QGridLayout(construction);
    constLayout->addWidget(new QLabel(QStringLiteral("Skylight Angle"), construction), 0, 0);
    constLayout->addWidget(m_fpdsinput[2], 0, 1);
    m_curbHeights = new QGroupBox(QStringLiteral("Curb Height"), construction);
    m_curbHeights->setObjectName(QStringLiteral("frameCurbReg"));
    auto* curbRow = new QVBoxLayout(m_curbHeights);
    auto* curbGroup = new QButtonGroup(this);
    const char* curbCaptions[] = {"4 Inches", "6 Inches", "8 Inches", "10 Inches", "12 Inches"};
    for (int i = 0; i < 5; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(curbCaptions[i]), m_curbHeights);
        option->setObjectName(ArrayName(QStringLiteral("optCurb"), i));
        curbGroup->addButton(option);
        connect(option, &QRadioButton::clicked, this, [this, i] {
            forward(QStringLiteral("optCurb_Click()"), [&] { core().optCurb_Click(i); });
            refresh();
        });
        m_optCurb[static_cast<std::size_t>(i)] = option;
        curbRow->addWidget(option);
    }
    constLayout->addWidget(m_curbHeights, 1, 0);
    auto* directions = new QGroupBox(QStringLiteral("Skylight Direction"), construction);
    auto* directionGrid = new QGridLayout(directions);
    auto* directionGroup = new QButtonGroup(this);
    const char* directionCaptions[] = {"North", "Northeast", "East", "Southeast", "South", "Southwest", "West", "Northwest"};
    for (int i = 0; i < 8; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(directionCaptions[i]), directions);
        option->setObjectName(ArrayName(QStringLiteral("optDirection"), i));
        directionGroup->addButton(option);
        connect(option, &QRadioButton::clicked, this, [this, i] {
            forward(QStringLiteral("optDirection_Click()"), [&] { core().optDirection_Click(i); });
            refresh();
        });
        m_optDirection[static_cast<std::size_t>(i)] = option;
        directionGrid->addWidget(option, i % 4, i / 4);
    }
    constLayout->addWidget(directions, 1, 1);
    layout->addWidget(construction, 5, 1, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(6, 1);

    Form_Load();
}

void SkylightEditor::Form_Load()
{
    forward(QStringLiteral("Form_Load()"), [&] { core().Form_Load(); });
    refresh();
    update();
}

void SkylightEditor::refreshInputs()
{
    SizeUnit({m_fpDS3[0], m_fpDS3[1]}, m_ctx.Customer.unit);
    const Core& c = core();
    const Core::Inputs& in = c.inputs();
    m_chkNFRC->setChecked(in.nfrc);
    m_dd->setVisible(!in.nfrc);
    m_lblType->setVisible(!in.nfrc);
    m_nfrcPanel->setVisible(in.nfrc);
    if (m_dd->ddindex() != in.ddIndex)
        m_dd->setDdindex(in.ddIndex);
    if (m_dd->selpath() != in.construction)
        m_dd->setSelpath(in.construction);
    m_lblType->setText(in.lblType);
    const QString* nfrc[] = {&in.nfrcU, &in.shgc};
    for (std::size_t i = 0; i < 2; ++i) {
        if (m_cdNFRC[i]->text() != *nfrc[i] && (!m_cdNFRC[i]->editor()->hasFocus() || refreshingAll()))
            m_cdNFRC[i]->setText(*nfrc[i]);
    }
    m_check1[0]->setChecked(in.curbKnown);
    m_check1[1]->setChecked(in.hasShaft);
    const QStringList* lists[] = {&c.curbList(), &c.shaftList()};
    const QString* chosen[] = {&in.curbConst, &in.shaftConst};
    for (std::size_t i = 0; i < 2; ++i) {
        QStringList shown;
        for (int k = 0; k < m_combo1[i]->count(); ++k)
            shown << m_combo1[i]->itemText(k);
        if (shown != *lists[i]) {
            m_combo1[i]->clear();
            m_combo1[i]->addItems(*lists[i]);
        }
        m_combo1[i]->setCurrentIndex(static_cast<int>(lists[i]->indexOf(*chosen[i])));
    }
    for (std::size_t i = 0; i < m_fpDS3.size(); ++i) {
        if (m_fpDS3[i]->text() != in.fpDS3[i] && (!m_fpDS3[i]->editor()->hasFocus() || refreshingAll()))
            m_fpDS3[i]->setText(in.fpDS3[i]);
    }
    for (std::size_t i = 0; i < m_fpdsinput.size(); ++i) {
        const QString shown = c.fpdsinputShown(static_cast<int>(i));
        if (m_fpdsinput[i]->text() != shown && (!m_fpdsinput[i]->editor()->hasFocus() || refreshingAll()))
            m_fpdsinput[i]->setText(shown);
    }
    m_fpDS3[2]->setEnabled(c.curbAreaEnabled());
    m_fpDS3[3]->setEnabled(c.curbREnabled());
    m_shaftFrame->setEnabled(c.shaftEnabled());
    m_fpDS3[5]->setEnabled(c.shaftREnabled());
    m_curbHeights->setEnabled(c.curbHeightEnabled());
    for (int i = 0; i < 3; ++i)
        m_optConst[static_cast<std::size_t>(i)]->setChecked(in.weight == i);
    for (int i = 0; i < 5; ++i)
        m_optCurb[static_cast<std::size_t>(i)]->setChecked(in.curb == i);
    for (int i = 0; i < 8; ++i)
        m_optDirection[static_cast<std::size_t>(i)]->setChecked(in.direction == i);
    m_presets->refresh();
}

void SkylightEditor::paintEvent(QPaintEvent* event)
{
    ShowUnit({m_lblUnit.begin(), m_lblUnit.end()}, store::MeasureUnitLabel(m_ctx.Customer.unit));
    FrameEditor::paintEvent(event);
}

}  // namespace ombrelta::gui
