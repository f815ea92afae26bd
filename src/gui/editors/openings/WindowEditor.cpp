#include "editors/openings/WindowEditor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "editors/openings/OpeningParts.h"
#include "shell/DrillDownPicker.h"
#include "shell/MessageBoxUi.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"
#include "store/Helpers.h"
#include "shell/ScreenFit.h"

namespace ombrelta::gui {

SunScreenPicker::SunScreenPicker(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSunScreen"));
    setWindowTitle(QStringLiteral("Ombrelta - Sun Screens"));
    KeepOnScreen(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QGridLayout(this);
    const char* heads[] = {"Black\nW/S = 1.15\n23 Slats/Inch", "Light\nW/S = 1.15\n23 Slats/Inch",
                           "Dark\nW/S = 0.85\n17 Slats/Inch", "Light\nW/S = 0.85\n17 Slats/Inch"};
    layout->addWidget(new QLabel(QStringLiteral("Angle"), this), 0, 0, Qt::AlignBottom);
    for (int c = 0; c < 4; ++c) {
        auto* head = new QLabel(QString::fromLatin1(heads[c]), this);
        head->setAlignment(Qt::AlignCenter);
        layout->addWidget(head, 0, c + 1);
    }
    const char* angles[] = {"10", "20", "30", "40-50"};
    for (int r = 0; r < 4; ++r)
        layout->addWidget(new QLabel(QString::fromLatin1(angles[r]), this), r + 1, 0);
    for (int i = 0; i < 17; ++i) {
        const QString caption = i < 16 ? editors::openings::SunScreenCoefficients()[i] : QStringLiteral("No Sun Screen");
        auto* button = new QPushButton(caption, this);
        button->setObjectName(ArrayName(QStringLiteral("vaBtn1"), i));
        connect(button, &QPushButton::clicked, this, [this, button] {
            m_choice = editors::openings::SunScreenValue(button->text());
            accept();
        });
        m_buttons[static_cast<std::size_t>(i)] = button;
        if (i < 16)
            layout->addWidget(button, i / 4 + 1, i % 4 + 1);
        else
            layout->addWidget(button, 5, 0, 1, 5);
    }
}

ShadePicture::ShadePicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shFrame"));
    setMinimumSize(70, 90);
}

void ShadePicture::setShare(double percent, bool shown)
{
    if (percent == m_share && shown == m_shown)
        return;
    m_share = percent;
    m_shown = shown;
    update();
}

void ShadePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(4, 4, -5, -5);
    painter.fillRect(frame, QColor(200, 230, 255));
    painter.drawRect(frame);
    if (!m_shown)
        return;
    // The shade hangs from the top of the glass, inset as far as the glass is from the frame.
    const int inset = 4;
    const int height = static_cast<int>(std::clamp(m_share, 0.0, 100.0) * frame.height() / 100.0);
    const QRect shade(frame.left() + inset, frame.top(), frame.width() - 2 * inset, height);
    painter.fillRect(shade, QBrush(Qt::darkGray, Qt::DiagCrossPattern));
}

OverhangDiagram::OverhangDiagram(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picOverhang"));
    setMinimumSize(110, 150);
}

void OverhangDiagram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const int wall = w / 2;
    const int top = 10;
    // Wall section, overhang reaching out to the left, window lower down the wall.
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(wall, top, wall, h - 6);
    painter.drawLine(wall, top + 4, 8, top + 4);
    painter.drawLine(8, top + 4, 8, top + 12);
    const int windowTop = top + h / 4;
    const int windowBottom = h - h / 5;
    painter.fillRect(QRect(wall - 3, windowTop, 6, windowBottom - windowTop), QColor(200, 230, 255));
    painter.drawRect(QRect(wall - 3, windowTop, 6, windowBottom - windowTop));
    // Dimensions: overhang width, distance to the window's top, window height.
    painter.setPen(QPen(QColor(192, 0, 0), 1));
    painter.drawLine(8, top, wall, top);
    painter.drawLine(wall + 10, top + 4, wall + 10, windowTop);
    painter.drawLine(wall + 18, windowTop, wall + 18, windowBottom);
    for (int y : {top + 4, windowTop, windowBottom})
        painter.drawLine(wall + 6, y, wall + 22, y);
}

WindowEditor::WindowEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent)
    : FrameEditor(std::make_unique<Core>(ctx), ctx, host, parent), m_dd(new DrillDownPicker(this)),
      m_dd2(new DrillDownPicker(this)), m_chkNFRC(new QCheckBox(QStringLiteral("NFRC Rated Fenestration"), this)),
      m_lblType(new QLabel(this)), m_shadeLabel(new QLabel(QStringLiteral("% Shaded (ex. 50)"), this)),
      m_cdShade(new QLineEdit(this)), m_picture(new ShadePicture(this))
{
    core().showValid = [this](bool valid) { m_host.setCurrentLoadsValid(valid); };
    core().clearLoads = [this] { m_host.clearCurrentLoads(); };
    auto* layout = new QGridLayout(this);
    layout->addWidget(TitleLabel(QStringLiteral("Window"), QStringLiteral("Label2"), this), 0, 0, 1, 3);
    auto* top = new QHBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
    nameLabel->setBuddy(m_cmbName);
    top->addWidget(nameLabel);
    top->addWidget(m_cmbName, 1);
    m_chkNFRC->setObjectName(QStringLiteral("chkNFRC"));
    QFont bold = m_chkNFRC->font();
    bold.setBold(true);
    m_chkNFRC->setFont(bold);
    connect(m_chkNFRC, &QCheckBox::clicked, this, [this](bool checked) {
        configurePicker(checked);
        fitPicker();
        forward(QStringLiteral("chkNFRC_Click()"), [&] { core().chkNFRC_Click(checked); });
        refresh();
    });
    top->addWidget(m_chkNFRC);
    layout->addLayout(top, 1, 0, 1, 3);

    m_dd->setObjectName(QStringLiteral("dd"));
    m_dd->readReferenceTables(ctx);
    m_dd->setDd1name(QStringLiteral("Type Sel."));
    m_dd->setDd2name(QStringLiteral("Number Sel."));
    m_dd->setKeyfield(QStringLiteral("ID"));
    configurePicker(false);
    connect(m_dd, &DrillDownPicker::Selected, this, [this](const QString& key) {
        forward(QStringLiteral("dd_Selected()"), [&] { core().dd_Selected(key, m_dd->selpath(), m_dd->ddindex()); });
        refresh();
    });
    // The picker row spans the editor; the picker's own width follows the NFRC state.
    auto* pickerRow = new QHBoxLayout;
    pickerRow->addWidget(m_dd, 1);
    pickerRow->addStretch(0);
    layout->addLayout(pickerRow, 2, 0, 1, 3);
    m_lblType->setObjectName(QStringLiteral("lblType"));
    layout->addWidget(m_lblType, 3, 0, 1, 2);

    m_dd2->setObjectName(QStringLiteral("dd2"));
    m_dd2->setContext(&ctx);
    m_dd2->setDbpath(ctx.DataFolder + QStringLiteral("\\commtables.mdb"));
    m_dd2->setTablename(QStringLiteral("windowsdd2"));
    m_dd2->setTypefields(QStringLiteral("Screen|Surface|Shade|ISC|Color"));
    m_dd2->setKeyfield(QStringLiteral("ID"));
    m_dd2->setTypeonly(true);
    m_dd2->loadlists();
    connect(m_dd2, &DrillDownPicker::Selected, this, [this](const QString& key) {
        forward(QStringLiteral("dd2_Selected()"), [&] { core().dd2_Selected(key, m_dd2->selpath()); });
        refresh();
    });
    layout->addWidget(m_dd2, 4, 0, 1, 2);

    auto* results = new QFormLayout;
    const std::pair<int, const char*> boxes[] = {{3, "NFRC U-Value"}, {4, "NFRC SHGC"}, {6, "NFRC Q15"},
                                                 {0, "Htg U-Value"},  {5, "Htg HTM"},   {1, "Clg HTM"}};
    for (const auto& [index, caption] : boxes) {
        NumericBox* box = ArrayBox(QStringLiteral("fpdsinput"), index, this);
        box->setBackcolor(QColor(128, 255, 255));
        if (index == 0 || index == 1 || index == 5)
            box->showAsResult();
        m_fpdsinput[static_cast<std::size_t>(index)] = box;
        connect(box, &NumericBox::Change, this, [this, box](int i) {
            forward(QStringLiteral("fpdsinput_Change()"), [&] { core().fpdsinput_Change(i, box->text()); });
            refresh();
        });
        results->addRow(QString::fromLatin1(caption), box);
    }
    m_nfrcLabel = qobject_cast<QLabel*>(results->labelForField(m_fpdsinput[3]));
    results->addRow(WeightOptions(this, {QStringLiteral("Light Construction"), QStringLiteral("Medium Construction"), QStringLiteral("Heavy Construction")}, m_optConst, [this](int i) {
        forward(QStringLiteral("OptConst_Click()"), [&] { core().OptConst_Click(i); });
        refresh();
    }));
    layout->addLayout(results, 3, 2, 2, 1);

    auto sizeBox = [this](int index, QWidget* parent) {
        NumericBox* box = ArrayBox(QStringLiteral("fpDS3"), index, parent);
        m_fpDS3[static_cast<std::size_t>(index)] = box;
        connect(box, &NumericBox::Change, this, [this, box](int i) {
            forward(QStringLiteral("fpDS3_Change()"), [&] { core().fpDS3_Change(i, box->text()); });
            refresh();
        });
        return box;
    };
    auto unitLabel = [this](int index, QWidget* parent) {
        auto* label = new QLabel(parent);
        label->setObjectName(ArrayName(QStringLiteral("lblUnit"), index));
        m_lblUnit[static_cast<std::size_t>(index)] = label;
        return label;
    };

    auto* size = new QGroupBox(QStringLiteral("Window Size"), this);
    size->setObjectName(QStringLiteral("frameSize"));
    auto* sizeLayout = new QGridLayout(size);
    m_sizePresets = new PresetPanel(core().sizePresets(), QStringLiteral("vaBtn1"), QStringLiteral("W"), QStringLiteral("H"), size);
    m_sizePresets->apply = [this](int index) {
        forward(QStringLiteral("vaBtn1_Click()"), [&] { core().vaBtn1_Click(index); });
        refresh();
    };
    m_sizePresets->guard = [this](const std::function<void()>& run) { forward(QStringLiteral("vaBtn1_Click()"), run); };
    sizeLayout->addWidget(m_sizePresets, 0, 0, 6, 1);
    const std::pair<int, const char*> sizeBoxes[] = {{0, "Window Width"}, {1, "Window Height"}};
    for (const auto& [index, caption] : sizeBoxes) {
        auto* label = new QLabel(QString::fromLatin1(caption), size);
        label->setBuddy(sizeBox(index, size));
        sizeLayout->addWidget(label, index, 1);
        sizeLayout->addWidget(m_fpDS3[static_cast<std::size_t>(index)], index, 2);
        sizeLayout->addWidget(unitLabel(index, size), index, 3);
    }
    m_cdShade->setObjectName(QStringLiteral("cdShade"));
    m_cdShade->setMaximumWidth(70);
    // The share is judged whole, when the box is left or Enter is pressed.
    connect(m_cdShade, &QLineEdit::editingFinished, this, [this] { commitShade(); });
    EscapeRestores(m_cdShade, [this] { return core().inputs().shade; });
    m_shadeLabel->setObjectName(ArrayName(QStringLiteral("Label8"), 1));
    sizeLayout->addWidget(m_shadeLabel, 2, 1);
    sizeLayout->addWidget(m_cdShade, 2, 2);
    sizeLayout->addWidget(m_picture, 3, 1, 1, 3);
    sizeLayout->addWidget(new QLabel(QStringLiteral("Sun Screen"), size), 4, 1);
    sizeLayout->addWidget(sizeBox(5, size), 4, 2);
    auto* screens = new QPushButton(QStringLiteral("..."), size);
    screens->setObjectName(QStringLiteral("vaBtn3"));
    screens->setMaximumWidth(30);
    connect(screens, &QPushButton::clicked, this, [this] { vaBtn3_Click(); });
    sizeLayout->addWidget(screens, 4, 3);
    sizeLayout->setRowStretch(5, 1);
    layout->addWidget(size, 5, 0);

    auto* over = new QGroupBox(QStringLiteral("HTM Adjustment for Shade by an Overhang"), this);
    over->setObjectName(QStringLiteral("frameOverhang"));
    auto* overLayout = new QGridLayout(over);
    m_overPresets = new PresetPanel(core().overhangPresets(), QStringLiteral("vaBtn2"), QStringLiteral("W"), QStringLiteral("H"), over,
                                    {QStringLiteral("fpDS4"), QStringLiteral("fpDS5")});
    m_overPresets->apply = [this](int index) {
        forward(QStringLiteral("vaBtn2_Click()"), [&] { core().vaBtn2_Click(index); });
        refresh();
    };
    m_overPresets->guard = [this](const std::function<void()>& run) { forward(QStringLiteral("vaBtn2_Click()"), run); };
    overLayout->addWidget(m_overPresets, 0, 0, 4, 1);
    overLayout->addWidget(new OverhangDiagram(over), 0, 4, 4, 1);
    const std::pair<int, const char*> overBoxes[] = {
        {2, "Width of Overhang"}, {3, "Distance from Overhang to Top of Window"}, {4, "Height"}};
    int row = 0;
    for (const auto& [index, caption] : overBoxes) {
        auto* label = new QLabel(QString::fromLatin1(caption), over);
        label->setWordWrap(true);
        label->setBuddy(sizeBox(index, over));
        overLayout->addWidget(label, row, 1);
        overLayout->addWidget(m_fpDS3[static_cast<std::size_t>(index)], row, 2);
        overLayout->addWidget(unitLabel(index, over), row, 3);
        ++row;
    }
    overLayout->setRowStretch(3, 1);
    layout->addWidget(over, 5, 1, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(6, 1);

    Form_Load();
}

void WindowEditor::Form_Load()
{
    forward(QStringLiteral("Form_Load()"), [&] { core().Form_Load(); });
    refresh();
    update();
}

void WindowEditor::configurePicker(bool nfrc)
{
    m_nfrcShown = nfrc;
    m_dd->setHelptext(nfrc ? QStringLiteral("Please enter the U-Value and SHGC in the boxes provided.") : QString());
    m_dd->setTypeonly(nfrc);
    // The levels go before the table changes: the old levels are no columns of the new table.
    m_dd->setTypefields(QString());
    m_dd->setNumberfields(nfrc ? QString() : QStringLiteral("Number|Number2|Construction|Correction"));
    m_dd->setTablename(nfrc ? QStringLiteral("WindowsNFRC") : QStringLiteral("Windows"));
    m_dd->setTypefields(Core::ConstructionLevels(nfrc));
    m_dd->loadlists();
}

void WindowEditor::fitPicker()
{
    if (!m_nfrcShown) {
        m_dd->setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    const QPoint labelAt = m_nfrcLabel->mapTo(this, QPoint(0, 0));
    const int w = Core::PickerWidth(true, width(), m_dd->x(), m_nfrcLabel->width(), labelAt.x() + m_nfrcLabel->width());
    // Before the editor is laid out the rule gives nothing usable; the resize fits it then.
    if (w > 0)
        m_dd->setMaximumWidth(w);
}

void WindowEditor::resizeEvent(QResizeEvent* event)
{
    FrameEditor::resizeEvent(event);
    fitPicker();
}

void WindowEditor::vaBtn3_Click()
{
    SunScreenPicker picker(this);
    NumericBox* box = m_fpDS3[5];
    const QPoint corner = box->mapToGlobal(QPoint(0, 0));
    picker.adjustSize();
    picker.move(corner.x(), corner.y() - picker.height());
    if (picker.exec() != QDialog::Accepted || picker.choice().isEmpty())
        return;
    box->setText(picker.choice());
    forward(QStringLiteral("fpDS3_Change()"), [&] { core().fpDS3_Change(5, picker.choice()); });
    refresh();
}

void WindowEditor::commitShade()
{
    if (!m_cdShade->isModified())
        return;
    m_cdShade->setModified(false);
    const JudgedEntry entry(m_cdShade, InputCaption(m_cdShade));
    forward(QStringLiteral("cdShade_Change()"), [&] { core().cdShade_Change(m_cdShade->text()); });
    refresh();
}

void WindowEditor::SaveNode()
{
    // The save holds the share the box shows: typing not yet taken is judged first.
    commitShade();
    FrameEditor::SaveNode();
}

void WindowEditor::refreshInputs()
{
    SizeUnit({m_fpDS3[0], m_fpDS3[1], m_fpDS3[2], m_fpDS3[3], m_fpDS3[4]}, m_ctx.Customer.unit);
    const Core::Inputs& in = core().inputs();
    if (m_nfrcShown != in.nfrc) {
        configurePicker(in.nfrc);
        fitPicker();
    }
    m_chkNFRC->setChecked(in.nfrc);
    if (m_dd->ddindex() != in.ddIndex)
        m_dd->setDdindex(in.ddIndex);
    if (m_dd->selpath() != in.construction)
        m_dd->setSelpath(in.construction);
    if (m_dd2->selpath() != in.shadePath)
        m_dd2->setSelpath(in.shadePath);
    m_lblType->setText(in.lblType);
    const QString htgU = core().htgUShown();
    const QString* results[] = {&htgU, &in.clgHtm, nullptr, &in.nfrcU, &in.shgc, &in.htgHtm, &in.q15};
    for (std::size_t i = 0; i < m_fpdsinput.size(); ++i) {
        if (m_fpdsinput[i] && results[i] && m_fpdsinput[i]->text() != *results[i]
            && (!m_fpdsinput[i]->editor()->hasFocus() || refreshingAll()))
            m_fpdsinput[i]->setText(*results[i]);
    }
    const QString* sizes[] = {&in.width, &in.height, &in.overWidth, &in.overDistance, &in.diagramHeight, &in.sunScreen};
    for (std::size_t i = 0; i < m_fpDS3.size(); ++i) {
        if (m_fpDS3[i]->text() != *sizes[i] && (!m_fpDS3[i]->editor()->hasFocus() || i == 5 || refreshingAll()))
            m_fpDS3[i]->setText(*sizes[i]);
    }
    if (m_cdShade->text() != in.shade && (!m_cdShade->hasFocus() || refreshingAll()))
        m_cdShade->setText(in.shade);
    m_cdShade->setEnabled(in.shadeEnabled);
    m_shadeLabel->setEnabled(in.shadeEnabled);
    m_picture->setShare(store::Val(in.shade), in.shadeEnabled);
    for (int i = 0; i < 3; ++i)
        m_optConst[static_cast<std::size_t>(i)]->setChecked(in.weight == i);
    m_sizePresets->refresh();
    m_overPresets->refresh();
}

void WindowEditor::paintEvent(QPaintEvent* event)
{
    m_sizePresets->paintCaptions();
    m_overPresets->paintCaptions();
    ShowUnit({m_lblUnit.begin(), m_lblUnit.end()}, store::MeasureUnitLabel(m_ctx.Customer.unit));
    FrameEditor::paintEvent(event);
}

}  // namespace ombrelta::gui
