#include "editors/openings/DoorEditor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "editors/openings/OpeningParts.h"
#include "shell/DrillDownPicker.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"
#include "store/Helpers.h"

namespace ombrelta::gui {

DoorEditor::DoorEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent)
    : FrameEditor(std::make_unique<Core>(ctx), ctx, host, parent), m_dd(new DrillDownPicker(this)),
      m_lblType(new QLabel(this))
{
    core().showValid = [this](bool valid) { m_host.setCurrentLoadsValid(valid); };
    auto* layout = new QGridLayout(this);
    layout->addWidget(TitleLabel(QStringLiteral("Door"), QStringLiteral("Label2"), this), 0, 0, 1, 3);
    auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
    nameLabel->setBuddy(m_cmbName);
    layout->addWidget(nameLabel, 1, 0);
    layout->addWidget(m_cmbName, 1, 1, 1, 2);

    m_dd->setObjectName(QStringLiteral("dd"));
    m_dd->readReferenceTables(ctx);
    m_dd->setTablename(QStringLiteral("doors"));
    m_dd->setKeyfield(QStringLiteral("ID"));
    m_dd->setDd1name(QStringLiteral("Type Selection"));
    m_dd->setDd2name(QStringLiteral("Number Selection"));
    m_dd->setTypefields(QStringLiteral("Type|Panel Type|Panel Construction|Storm|Color"));
    m_dd->setNumberfields(QStringLiteral("Number|Subtype|Color"));
    m_dd->loadlists();
    connect(m_dd, &DrillDownPicker::Selected, this, [this](const QString& key) {
        forward(QStringLiteral("dd_Selected()"), [&] { core().dd_Selected(key, m_dd->selpath(), m_dd->ddindex()); });
        refresh();
    });
    layout->addWidget(m_dd, 2, 0, 1, 3);
    m_lblType->setObjectName(QStringLiteral("lblType"));
    layout->addWidget(m_lblType, 3, 0, 1, 3);

    auto* results = new QFormLayout;
    const char* resultCaptions[] = {"Htg U-Value", nullptr, "Clg HTM", nullptr, nullptr};
    for (int i = 0; i < 5; ++i) {
        NumericBox* box = ArrayBox(QStringLiteral("fpdsinput"), i, this);
        box->showAsResult();
        box->setBackcolor(QColor(128, 255, 255));
        m_fpdsinput[static_cast<std::size_t>(i)] = box;
        if (resultCaptions[i])
            results->addRow(QString::fromLatin1(resultCaptions[i]), box);
        else if (i == 1)
            box->hide();
    }
    layout->addLayout(results, 4, 2, 2, 1);

    auto* size = new QGroupBox(QStringLiteral("Door Dimensions"), this);
    auto* sizeLayout = new QGridLayout(size);
    m_presets = new PresetPanel(core().sizePresets(), QStringLiteral("vaBtn1"), QStringLiteral("W"), QStringLiteral("H"), size);
    m_presets->apply = [this](int index) {
        forward(QStringLiteral("vaBtn1_Click()"), [&] { core().vaBtn1_Click(index); });
        refresh();
    };
    m_presets->guard = [this](const std::function<void()>& run) { forward(QStringLiteral("vaBtn1_Click()"), run); };
    sizeLayout->addWidget(m_presets, 0, 0, 3, 1);
    const char* sizeCaptions[] = {"Door Width", "Door Height"};
    for (int i = 0; i < 2; ++i) {
        NumericBox* box = ArrayBox(QStringLiteral("fpDS3"), i, size);
        m_fpDS3[static_cast<std::size_t>(i)] = box;
        connect(box, &NumericBox::Change, this, [this, box](int index) {
            forward(QStringLiteral("fpDS3_Change()"), [&] { core().fpDS3_Change(index, box->text()); });
            refresh();
        });
        auto* caption = new QLabel(QString::fromLatin1(sizeCaptions[i]), size);
        caption->setBuddy(box);
        sizeLayout->addWidget(caption, i, 1);
        sizeLayout->addWidget(box, i, 2);
        m_lblUnit[static_cast<std::size_t>(i)] = new QLabel(size);
        m_lblUnit[static_cast<std::size_t>(i)]->setObjectName(ArrayName(QStringLiteral("lblUnit"), i));
        sizeLayout->addWidget(m_lblUnit[static_cast<std::size_t>(i)], i, 3);
    }
    sizeLayout->setRowStretch(2, 1);
    layout->addWidget(size, 4, 0, 2, 2);

    auto* normal = new QGroupBox(QStringLiteral("Infiltration CFM for Normal Use Doors"), this);
    auto* normalLayout = new QFormLayout(normal);
    auto* overhead = new QGroupBox(QStringLiteral("Infiltration CFM for Overhead Door Use"), this);
    auto* overheadLayout = new QFormLayout(overhead);
    for (int i = 0; i < 3; ++i) {
        auto* combo = new QComboBox(i == 0 ? normal : overhead);
        combo->setObjectName(ArrayName(QStringLiteral("cmbDinf"), i));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (i == 1)
            combo->addItems(Core::ReliefFactors());
        if (i == 2)
            combo->addItems(Core::CycleChoices());
        auto run = [this, i](const QString& text) {
            forward(QStringLiteral("cmbDinf_Change()"), [&] { core().cmbDinf_Change(i, text); });
            refresh();
        };
        // Each text names an entry of the list: judged whole, when the box is left, Enter is
        // pressed or an entry is picked, never a keystroke at a time (typing 10 passes 1, and
        // a use type half typed names no row).
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, i] { commitChoice(i); });
        EscapeRestores(combo->lineEdit(), [this, i] { return choiceHeld(i); });
        connect(combo, &QComboBox::textActivated, this, run);
        m_cmbDinf[static_cast<std::size_t>(i)] = combo;
    }
    m_fpDS3[2] = ArrayBox(QStringLiteral("fpDS3"), 2, normal);
    m_fpDS3[2]->setDecimalplaces(0);
    // The entrance count is taken when the value is committed, not at each keystroke.
    connect(m_fpDS3[2], &NumericBox::ValueSet, this, [this](int index, double) {
        forward(QStringLiteral("fpDS3_ValueSet()"), [&] { core().fpDS3_Change(index, m_fpDS3[2]->text()); });
        refresh();
        if (core().takeEntranceFocus())
            QTimer::singleShot(0, m_fpDS3[2], [this] { m_fpDS3[2]->editor()->setFocus(); });
    });
    normalLayout->addRow(QStringLiteral("Door Use Type:"), m_cmbDinf[0]);
    normalLayout->addRow(QStringLiteral("Total Entrances, Exits per Hour"), m_fpDS3[2]);
    overheadLayout->addRow(QStringLiteral("Relief Area Factor*"), m_cmbDinf[1]);
    overheadLayout->addRow(QStringLiteral("Operating Cycles per Door/Hour**"), m_cmbDinf[2]);
    auto* notes = new QLabel(
        QStringLiteral("* Relief Factor = Engineered relief area as percentage of door area. Example: Some engineered relief, "
                       "envelope leakage area about 50% of door area, Relief Factor = 0.50\n** Calculated for one minute "
                       "operating cycles"),
        overhead);
    notes->setWordWrap(true);
    overheadLayout->addRow(notes);
    layout->addWidget(normal, 6, 0, 1, 2);
    layout->addWidget(overhead, 7, 0, 1, 2);
    auto* cfm = new QFormLayout;
    cfm->addRow(QStringLiteral("Htg CFM"), m_fpdsinput[4]);
    cfm->addRow(QStringLiteral("Clg CFM"), m_fpdsinput[3]);
    layout->addLayout(cfm, 6, 2, 2, 1);
    layout->setRowStretch(8, 1);
    layout->setColumnStretch(1, 1);

    Form_Load();
}

void DoorEditor::Form_Load()
{
    forward(QStringLiteral("Form_Load()"), [&] { core().Form_Load(); });
    refresh();
    update();
}

const QString& DoorEditor::choiceHeld(int index)
{
    const editors::openings::DoorInfInputs& inf = core().inputs().inf;
    return index == 0 ? inf.useType : index == 1 ? inf.relief : inf.cycles;
}

void DoorEditor::commitChoice(int index)
{
    // The list's completion writes into the box as it is typed in: what differs from the
    // text held is the typing not taken yet.
    QLineEdit* typed = m_cmbDinf[static_cast<std::size_t>(index)]->lineEdit();
    if (typed->text() == choiceHeld(index))
        return;
    forward(QStringLiteral("cmbDinf_Change()"), [&] { core().cmbDinf_Change(index, typed->text()); });
    refresh();
}

void DoorEditor::SaveNode()
{
    // The save holds the choices the boxes show: typing not yet taken is judged first.
    for (int i = 0; i < 3; ++i)
        commitChoice(i);
    FrameEditor::SaveNode();
}

void DoorEditor::refreshInputs()
{
    SizeUnit({m_fpDS3[0], m_fpDS3[1]}, m_ctx.Customer.unit);
    const Core::Inputs& in = core().inputs();
    if (m_dd->ddindex() != in.ddIndex)
        m_dd->setDdindex(in.ddIndex);
    if (m_dd->selectedkey() != in.typeKey) {
        if (in.typeKey.isEmpty())
            m_dd->setSelpath(in.construction);
        else
            m_dd->setSelectedkey(in.typeKey);
    }
    m_lblType->setText(in.lblType);
    // The flows are held unrounded; one decimal is shown.
    const QString clgCfm = core().cfmShown(false);
    const QString htgCfm = core().cfmShown(true);
    const QString results[] = {in.htgU, in.clgMultiplier, in.clgHtm,
                               clgCfm.isEmpty() ? QString() : QString::number(store::Val(clgCfm), 'f', 1),
                               htgCfm.isEmpty() ? QString() : QString::number(store::Val(htgCfm), 'f', 1)};
    for (std::size_t i = 0; i < m_fpdsinput.size(); ++i) {
        if (m_fpdsinput[i]->text() != results[i])
            m_fpdsinput[i]->setText(results[i]);
    }
    const QString* sizes[] = {&in.width, &in.height, &in.inf.entrances};
    for (std::size_t i = 0; i < m_fpDS3.size(); ++i) {
        if (m_fpDS3[i]->text() != *sizes[i] && (!m_fpDS3[i]->editor()->hasFocus() || i == 2 || refreshingAll()))
            m_fpDS3[i]->setText(*sizes[i]);
    }
    if (m_cmbDinf[0]->count() != core().useTypes().size()) {
        m_cmbDinf[0]->clear();
        m_cmbDinf[0]->addItems(core().useTypes());
    }
    const QString* choices[] = {&in.inf.useType, &in.inf.relief, &in.inf.cycles};
    for (std::size_t i = 0; i < m_cmbDinf.size(); ++i) {
        if (m_cmbDinf[i]->currentText() != *choices[i])
            m_cmbDinf[i]->setEditText(*choices[i]);
    }
    m_presets->refresh();
}

void DoorEditor::paintEvent(QPaintEvent* event)
{
    ShowUnit({m_lblUnit.begin(), m_lblUnit.end()}, store::MeasureUnitLabel(m_ctx.Customer.unit));
    FrameEditor::paintEvent(event);
}

}  // namespace ombrelta::gui
