#include "editors/airflow/FrameDuct.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editors/EditorFrame.h"
#include "shell/DrillDownPicker.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"
#include "store/ErrorLog.h"
#include "store/ShownNumbers.h"
#include "shell/ScreenFit.h"

namespace ombrelta::gui {

using namespace ombrelta::airflow::ducts;

namespace {

// Control indexes of each run (SA1..SA4, RA1..RA4) in the editor's control arrays.
constexpr int kSpaceIndex[kRunCount] = {0, 2, 3, 4, 1, 5, 6, 7};  // Combo2, chkDuctConf, lblDuctType
constexpr int kInsulationIndex[kRunCount] = {1, 4, 7, 9, 3, 11, 13, 15};
constexpr int kLeakageIndex[kRunCount] = {2, 5, 6, 8, 0, 10, 12, 14};
constexpr int kPercentIndex[kRunCount] = {2, 4, 6, 8, 3, 10, 12, 14};
constexpr int kSurfaceIndex[kRunCount] = {0, 5, 7, 9, 1, 11, 13, 15};
constexpr int kEstimateIndex[kRunCount] = {4, 7, 8, 9, 6, 10, 11, 12};
const char* const kPercentFrame[kRunCount] = {"framePercent", "Frame11", "Frame13", "Frame15",
                                              "Frame9",       "Frame17", "Frame19", "Frame21"};
// fpdsinput indexes: heating load, sensible load, heating factor, cooling factor, heating duct
// load, sensible duct load, latent duct load (-1: none).
constexpr int kResultIndex[kRunCount][7] = {
    {15, 25, 6, 7, 14, 13, -1},  {38, 39, 30, 35, 37, 36, -1}, {44, 45, 40, 41, 43, 42, -1},
    {50, 51, 46, 47, 49, 48, -1}, {33, 34, 28, 29, 32, 31, 8},  {57, 58, 52, 53, 56, 55, 54},
    {64, 65, 59, 60, 63, 62, 61}, {71, 72, 66, 67, 70, 69, 68}};
// Label1 indexes of the result rows: load label, "*", factor label, "=", duct load label.
constexpr int kHeatLabels[kRunCount][5] = {{31, 32, 22, 35, 29},    {71, 70, 76, 24, 73},    {82, 83, 77, 86, 80},
                                           {92, 93, 87, 96, 90},    {61, 60, 67, 57, 63},    {103, 104, 97, 107, 101},
                                           {114, 115, 108, 118, 112}, {125, 126, 119, 129, 123}};
constexpr int kCoolLabels[kRunCount][5] = {{30, 33, 23, 34, 21},    {72, 69, 75, 68, 74},    {81, 84, 78, 85, 79},
                                           {91, 94, 88, 95, 89},    {62, 59, 66, 58, 64},    {102, 105, 98, 106, 100},
                                           {113, 116, 109, 117, 111}, {124, 127, 120, 128, 122}};
constexpr int kLatentLabel[kRunCount] = {-1, -1, -1, -1, 65, 99, 110, 121};
// Tab order: SA1, RA1, SA2, RA2, SA3, RA3, SA4, RA4.
constexpr int kTabRuns[kRunCount] = {0, 4, 1, 5, 2, 6, 3, 7};

QString factorText(double value)
{
    return QString::number(value, 'f', 4);
}

QString wholeText(double value)
{
    return QString::number(value, 'f', 0);
}

QLabel* namedLabel(const QString& text, const char* array, int index, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    if (index >= 0)
        label->setObjectName(ArrayName(QString::fromLatin1(array), index));
    return label;
}

NumericBox* resultBox(int index, QWidget* parent)
{
    auto* box = new NumericBox(parent);
    box->setObjectName(ArrayName(QStringLiteral("fpdsinput"), index));
    box->setIndex(index);
    box->showAsResult();
    box->setMinimumWidth(90);
    return box;
}

void enableAll(const std::vector<QWidget*>& widgets, bool enabled)
{
    for (QWidget* w : widgets)
        w->setEnabled(enabled);
}

}  // namespace

frameDuct::frameDuct(store::AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx), m_core(ctx)
{
    setObjectName(QStringLiteral("frameDuct"));
    auto* outer = new QVBoxLayout(this);
    auto* caption = new QGroupBox(QStringLiteral("Duct"), this);
    outer->addWidget(caption);
    auto* layout = new QVBoxLayout(caption);
    m_tabs = new QTabWidget(caption);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    layout->addWidget(m_tabs);
    for (int run : kTabRuns)
        m_tabs->addTab(buildRun(run), runName(run));

    auto* bottom = new QGridLayout;
    layout->addLayout(bottom);
    bottom->addWidget(new QLabel(QStringLiteral("Supply Air Duct %"), caption), 0, 0);
    m_supplyTotal = resultBox(73, caption);
    m_supplyTotal->setMaximumWidth(120);
    bottom->addWidget(m_supplyTotal, 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Return Air Duct %"), caption), 1, 0);
    m_returnTotal = resultBox(74, caption);
    m_returnTotal->setMaximumWidth(120);
    bottom->addWidget(m_returnTotal, 1, 1);
    bottom->setColumnStretch(2, 1);
    m_preview = new QPushButton(QStringLiteral("Preview"), caption);
    m_preview->setObjectName(ArrayName(QStringLiteral("vaBtn1"), 3));
    bottom->addWidget(m_preview, 0, 3);
    connect(m_preview, &QPushButton::clicked, this, [this] {
        m_core.Preview(m_editorSave);
        refresh();
        emit buttonClicked(3);
    });
    for (int run = 0; run < kRunCount; ++run)
        connectRun(run);
    refresh();
}

QWidget* frameDuct::buildRun(int run)
{
    const bool ret = isReturnRun(run);
    const int n = run % kSupplyRuns + 1;
    RunControls& c = m_runs[static_cast<std::size_t>(run)];
    // The inputs above their results, each group two columns wide: the editor area is narrow.
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);

    auto* input = new QGroupBox((ret ? QStringLiteral("Return Air Run %1") : QStringLiteral("Supply Air Run %1")).arg(n), page);
    auto* grid = new QGridLayout(input);
    c.picker = new DrillDownPicker(input);
    c.picker->setObjectName(ArrayName(ret ? QStringLiteral("DuctDDRa") : QStringLiteral("DuctDD"), n));
    c.picker->setIndex(n);
    c.picker->setContext(&m_ctx);
    c.picker->setDatabasepw(m_ctx.ReferencePassword);
    if (!m_ctx.DataFolder.isEmpty())
        c.picker->setDbpath(m_ctx.DataFolder + QStringLiteral("\\commtables.mdb"));
    c.picker->setTablename(QStringLiteral("DuctSysNames"));
    c.picker->setKeyfield(QStringLiteral("ID"));
    c.picker->setDd1name(QStringLiteral("Type Selection"));
    c.picker->setDd2name(QStringLiteral("Number Selection"));
    c.picker->setNumberfields(QStringLiteral("Number|Number2"));
    c.picker->setTypefields(DuctPickerSettings(ret).typeFields.join(QLatin1Char('|')));
    grid->addWidget(c.picker, 0, 0, 1, 2);

    c.type = namedLabel(QString(), "lblDuctType", kSpaceIndex[run], input);
    c.type->setWordWrap(true);
    grid->addWidget(c.type, 1, 0, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Location of Duct Runs:"), input), 2, 0);
    c.space = new QComboBox(input);
    c.space->setObjectName(ArrayName(QStringLiteral("Combo2"), kSpaceIndex[run]));
    c.space->addItems(SpaceTypeList());
    c.space->setCurrentIndex(-1);
    grid->addWidget(c.space, 2, 1);

    auto* insLabel = new QLabel(QStringLiteral("Insulation"), input);
    c.insulation = new QComboBox(input);
    c.insulation->setObjectName(ArrayName(QStringLiteral("Combo1"), kInsulationIndex[run]));
    c.insulation->addItems(InsulationList());
    auto* leakLabel = new QLabel(QStringLiteral("Leakage"), input);
    c.leakage = new QComboBox(input);
    c.leakage->setObjectName(ArrayName(QStringLiteral("Combo1"), kLeakageIndex[run]));
    c.leakage->addItems(LeakageList());
    grid->addWidget(insLabel, 3, 0);
    grid->addWidget(c.insulation, 3, 1);
    grid->addWidget(leakLabel, 4, 0);
    grid->addWidget(c.leakage, 4, 1);

    auto* surfaceLabel = new QLabel(ret ? QStringLiteral("Return Sur. Area") : QStringLiteral("Supply Sur. Area"), input);
    c.surface = new NumericBox(input);
    c.surface->setObjectName(ArrayName(QStringLiteral("fpDuct"), kSurfaceIndex[run]));
    c.surface->setIndex(kSurfaceIndex[run]);
    c.estimate = new QPushButton(QStringLiteral("Estimate"), input);
    c.estimate->setObjectName(ArrayName(QStringLiteral("vaBtn1"), kEstimateIndex[run]));
    // Only the first supply run's estimate has an action, so only it is shown.
    c.estimate->setVisible(run == 0);
    auto* surfaceRow = new QHBoxLayout;
    surfaceRow->setContentsMargins(0, 0, 0, 0);
    surfaceRow->addWidget(c.surface, 1);
    surfaceRow->addWidget(c.estimate);
    grid->addWidget(surfaceLabel, 5, 0);
    grid->addLayout(surfaceRow, 5, 1);
    // The box shares its cell with the estimate button: the label names it to its refusals.
    surfaceLabel->setBuddy(c.surface);

    // A check box caption never wraps by itself; the break keeps it inside a narrow editor.
    c.check = new QCheckBox(QStringLiteral("Base duct surface areas off percentage of system,\nnot surface area measurements."), input);
    c.check->setObjectName(ArrayName(QStringLiteral("chkDuctConf"), kSpaceIndex[run]));
    grid->addWidget(c.check, 6, 0, 1, 2);
    c.percentFrame = new QFrame(input);
    c.percentFrame->setObjectName(QString::fromLatin1(kPercentFrame[run]));
    auto* percentLayout = new QHBoxLayout(c.percentFrame);
    percentLayout->setContentsMargins(0, 0, 0, 0);
    auto* percentLabel = new QLabel(QStringLiteral("Percentage of duct runs located in this scenario (ex: 50):"), c.percentFrame);
    percentLabel->setWordWrap(true);
    percentLayout->addWidget(percentLabel, 1);
    c.percent = new NumericBox(c.percentFrame);
    c.percent->setObjectName(ArrayName(QStringLiteral("fpDuct"), kPercentIndex[run]));
    c.percent->setIndex(kPercentIndex[run]);
    percentLayout->addWidget(c.percent);
    grid->addWidget(c.percentFrame, 7, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    c.inputs = {c.picker, insLabel, c.insulation, leakLabel, c.leakage, surfaceLabel, c.surface, c.estimate};

    auto* result = new QGroupBox(ret ? QStringLiteral("Return Air Duct Loss Calculations")
                                     : QStringLiteral("Supply Air Duct Loss Calculations"),
                                 page);
    auto* rows = new QGridLayout(result);
    for (int i = 0; i < 7; ++i) {
        if (kResultIndex[run][i] >= 0)
            c.results[static_cast<std::size_t>(i)] = resultBox(kResultIndex[run][i], result);
    }
    auto addRow = [&](int row, const int labels[5], const char* loadText, const char* factorTextCaption,
                      const char* ductText, int load, int factor, int duct, std::vector<QWidget*>& group) {
        const char* texts[5] = {loadText, "*", factorTextCaption, "=", ductText};
        NumericBox* boxes[3] = {c.results[static_cast<std::size_t>(load)], c.results[static_cast<std::size_t>(factor)],
                                c.results[static_cast<std::size_t>(duct)]};
        // load, "*" factor, "=" duct load: one line each, the sign in front of its line
        for (int i = 0; i < 5; ++i) {
            QLabel* label = namedLabel(QString::fromLatin1(texts[i]), "Label1", labels[i], result);
            const int line = row + (i + 1) / 2;
            rows->addWidget(label, line, i % 2 == 1 ? 0 : 1, i % 2 == 1 ? Qt::AlignCenter : Qt::Alignment());
            group.push_back(label);
            if (i % 2 == 0) {
                rows->addWidget(boxes[i / 2], line, 2);
                group.push_back(boxes[i / 2]);
            }
        }
    };
    addRow(0, kHeatLabels[run], "Heating Load:", "Heating Factor:", "Heating Duct Load:", 0, 2, 4, c.heatRow);
    addRow(3, kCoolLabels[run], "Sens. Cooling Load:", "Cooling Factor:", "Sens. Cooling Duct Load:", 1, 3, 5, c.coolRow);
    if (ret) {
        QLabel* label = namedLabel(QStringLiteral("Latent Cooling Duct Load:"), "Label1", kLatentLabel[run], result);
        rows->addWidget(label, 6, 1);
        rows->addWidget(c.results[6], 6, 2);
        c.latentRow = {label, c.results[6]};
    }
    rows->setColumnMinimumWidth(0, 12);
    rows->setColumnStretch(2, 1);
    pageLayout->addWidget(input);
    pageLayout->addWidget(result);
    pageLayout->addStretch(1);
    return page;
}

void frameDuct::connectRun(int run)
{
    RunControls& c = m_runs[static_cast<std::size_t>(run)];
    connect(c.picker, &DrillDownPicker::Selected, this, [this, run, &c](const QString& key) {
        m_core.DuctSelected(run, c.picker->ddindex(), c.picker->typepath(), key);
        refresh();
    });
    connect(c.space, &QComboBox::activated, this, [this, run, &c] {
        m_core.Combo2_Change(run, c.space->currentText());
        refresh();
    });
    connect(c.insulation, &QComboBox::activated, this, [this, run, &c] {
        m_core.setInsulation(run, c.insulation->currentText());
        refresh();
    });
    connect(c.leakage, &QComboBox::activated, this, [this, run, &c] {
        m_core.setLeakage(run, c.leakage->currentText());
        refresh();
    });
    connect(c.check, &QCheckBox::clicked, this, [this, run, &c] {
        m_core.chkDuctConf_Click(run, static_cast<int>(c.check->checkState()) == Qt::Checked ? kPercentMode
                                      : c.check->checkState() == Qt::PartiallyChecked ? kPercentGrayed
                                                                                       : kAreaMode);
        refresh();
    });
    connect(c.surface, &NumericBox::Change, this, [this, run] { userPercent(run, RunBox::SurfaceArea); });
    connect(c.percent, &NumericBox::Change, this, [this, run] { userPercent(run, RunBox::Percentage); });
    connect(c.estimate, &QPushButton::clicked, this, [this, run] {
        if (run == 0)
            Estimate();
        emit buttonClicked(kEstimateIndex[run]);
    });
}

void frameDuct::userPercent(int run, RunBox box)
{
    RunControls& c = m_runs[static_cast<std::size_t>(run)];
    NumericBox* edited = box == RunBox::SurfaceArea ? c.surface : c.percent;
    const bool accepted = m_core.fpDuct_Change(run, box, edited->text());
    refresh();
    if (!accepted)
        edited->editor()->setFocus();
}

void frameDuct::LoadNode(const QString& infKey)
{
    // The pickers read the reference file of the data folder the program has now.
    const QString path = m_ctx.DataFolder + QStringLiteral("\\commtables.mdb");
    for (RunControls& c : m_runs) {
        if (c.picker->dbpath() != path)
            c.picker->setDbpath(path);
    }
    m_core.LoadNode(infKey);
    refresh();
}

void frameDuct::SaveNode()
{
    m_core.SaveNode();
}

void frameDuct::RolledUp()
{
    m_core.RolledUp();
    refresh();
}

void frameDuct::Estimate()
{
    frmDuctEst dialog(m_ctx, m_core, this);
    dialog.exec();
    refresh();
}

void frameDuct::refresh()
{
    for (int run = 0; run < kRunCount; ++run) {
        RunControls& c = m_runs[static_cast<std::size_t>(run)];
        const DuctRunInput& in = m_core.run(run);
        {
            const QSignalBlocker b1(c.picker), b2(c.space), b3(c.insulation), b4(c.leakage), b5(c.check);
            if (c.picker->ddindex() != in.DDIndex)
                c.picker->setDdindex(in.DDIndex);
            if (c.picker->typepath() != in.ducttype)
                c.picker->setTypepath(in.ducttype);
            c.space->setCurrentIndex(c.space->findText(in.spaceType));
            c.insulation->setCurrentIndex(c.insulation->findText(in.ductins));
            c.leakage->setCurrentIndex(c.leakage->findText(in.ductleakage));
            c.check->setTristate(in.percentMode == kPercentGrayed);
            c.check->setCheckState(in.percentMode == kAreaMode      ? Qt::Unchecked
                                   : in.percentMode == kPercentMode ? Qt::Checked
                                                                    : Qt::PartiallyChecked);
            if (c.surface->text() != in.surfaceArea)
                c.surface->setText(in.surfaceArea);
            if (c.percent->text() != in.percentage)
                c.percent->setText(in.percentage);
        }
        c.type->setText(m_core.typeLabel(run));
        c.percentFrame->setVisible(m_core.percentFrameShown(run));
        const RunEnabled e = m_core.enabled(run);
        enableAll(c.inputs, e.inputs);
        c.picker->setPickerenabled(e.inputs);
        enableAll(c.heatRow, e.heatRow);
        enableAll(c.coolRow, e.coolRow);
        enableAll(c.latentRow, e.latentRow);
        c.check->setEnabled(e.check);
        const DuctRunResult& r = m_core.result(run);
        c.results[0]->setText(wholeText(m_core.heatingLoad(run)));
        c.results[1]->setText(wholeText(m_core.coolingLoad(run)));
        c.results[2]->setText(factorText(r.heatFactor));
        c.results[3]->setText(factorText(r.coolFactor));
        c.results[4]->setText(wholeText(m_core.heatingDuctLoad(run)));
        c.results[5]->setText(wholeText(m_core.coolingDuctLoad(run)));
        if (c.results[6])
            c.results[6]->setText(wholeText(r.latent));
    }
    m_supplyTotal->setText(QString::number(m_core.supplyTotal(), 'g', 15));
    m_returnTotal->setText(QString::number(m_core.returnTotal(), 'g', 15));
}

frmDuctEst::frmDuctEst(store::AppContext& ctx, DuctFrame& frame, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_frame(frame)
{
    setObjectName(QStringLiteral("frmDuctEst"));
    setWindowTitle(QStringLiteral("Ombrelta - Duct Surface Area Estimator"));
    KeepOnScreen(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Arial"), 10));
    setFixedSize(TwipsToPixels(8415), TwipsToPixels(2340));
    struct Placed {
        QWidget* widget;
        int left, top, width, height;
    };
    auto heading = [this](const QString& text, int index) {
        QLabel* label = namedLabel(text, "Label1", index, this);
        QFont bold(QStringLiteral("Arial"), 12, QFont::Bold);
        label->setFont(bold);
        return label;
    };
    for (int i = 0; i < 5; ++i) {
        auto* box = new NumericBox(this);
        box->setObjectName(ArrayName(QStringLiteral("cD"), i));
        box->setIndex(i);
        m_cD[static_cast<std::size_t>(i)] = box;
        connect(box, &NumericBox::Change, this, [this, i] { cD_Change(i); });
    }
    m_cD[3]->setMaxvalue(900000000);
    auto* ret = new QPushButton(QStringLiteral("Return"), this);
    ret->setObjectName(ArrayName(QStringLiteral("vaBtn1"), 4));
    // Enter in a box ends its entry and presses no button: an entry refused there must not
    // go on to give the runs the areas; Enter on the Return button presses it.
    ret->setAutoDefault(false);
    AnswerKeys(this);
    connect(ret, &QPushButton::clicked, this, [this] { vaBtn1_Click(); });
    const Placed placed[] = {
        {heading(QStringLiteral("Supply:"), 0), 120, 120, 1335, 375},
        {namedLabel(QStringLiteral("SqFt:"), "Label2", 0, this), 240, 540, 495, 255},
        {m_cD[0], 840, 480, 1215, 375},
        {namedLabel(QStringLiteral("X 0.27 ="), "Label2", 2, this), 2160, 540, 855, 255},
        {m_cD[1], 3000, 480, 1215, 375},
        {namedLabel(QStringLiteral("Sq. Ft. of Supply Duct Surface Area"), "Label2", 3, this), 4320, 540, 3975, 255},
        {heading(QStringLiteral("Return:"), 1), 120, 1200, 1335, 375},
        {ret, 6720, 1200, 1455, 345},
        {namedLabel(QStringLiteral("Floor Area"), "Label2", 1, this), 240, 1560, 975, 255},
        {m_cD[2], 120, 1800, 1215, 375},
        {namedLabel(QStringLiteral("X 0.05 X"), "Label2", 6, this), 1440, 1860, 855, 255},
        {namedLabel(QStringLiteral("# of Returns"), "Label2", 4, this), 2280, 1560, 1215, 255},
        {m_cD[3], 2280, 1800, 1215, 375},
        {namedLabel(QStringLiteral("="), "Label2", 7, this), 3600, 1860, 255, 255},
        {m_cD[4], 3840, 1800, 1215, 375},
        {namedLabel(QStringLiteral("Sq. Ft. of Return Duct Surface Area"), "Label2", 5, this), 5160, 1860, 3975, 255},
    };
    for (const Placed& p : placed)
        p.widget->setGeometry(TwipsToPixels(p.left), TwipsToPixels(p.top), TwipsToPixels(p.width), TwipsToPixels(p.height));
    for (int index : {1, 4})
        findChild<QLabel*>(ArrayName(QStringLiteral("Label2"), index))->setAlignment(Qt::AlignCenter);
    // The labels over and beside the boxes name them to their refusals; a result box is named
    // by the caption after it.
    for (const auto& [label, box] : {std::pair{0, 0}, {3, 1}, {1, 2}, {4, 3}, {5, 4}})
        findChild<QLabel*>(ArrayName(QStringLiteral("Label2"), label))->setBuddy(m_cD[static_cast<std::size_t>(box)]);

    const DuctEstimate start = DuctEstimate::start(frame.heatedArea(), frame.cooledArea());
    m_cD[0]->setText(store::ShownNumber(start.supplyFloor));
    m_cD[2]->setText(store::ShownNumber(start.returnFloor));
    m_cD[3]->setText(QStringLiteral("1"));
    for (std::size_t i = 0; i < m_cD.size(); ++i)
        m_held[i] = m_cD[i]->text();
    showResults();
}

void frmDuctEst::cD_Change(int index)
{
    NumericBox* box = m_cD[static_cast<std::size_t>(index)];
    // Floor areas and the number of returns are never negative.
    if (editors::RefuseNegative(m_ctx, box->numericvalue())) {
        box->setText(m_held[static_cast<std::size_t>(index)]);
        box->editor()->setFocus();
        return;
    }
    m_held[static_cast<std::size_t>(index)] = box->text();
    showResults();
}

void frmDuctEst::showResults()
{
    DuctEstimate e;
    e.supplyFloor = m_cD[0]->numericvalue();
    e.returnFloor = m_cD[2]->numericvalue();
    e.returns = m_cD[3]->numericvalue();
    // Setting a box's text raises no change, so the results are written once.
    m_cD[1]->setText(store::ShownNumber(e.supplyArea()));
    m_cD[4]->setText(store::ShownNumber(e.returnArea()));
    // A refused entry in a result box puts back the area worked out last.
    for (std::size_t result : {1U, 4U})
        m_held[result] = m_cD[result]->text();
}

void frmDuctEst::vaBtn1_Click()
{
    DuctEstimate e;
    e.supplyFloor = m_cD[0]->numericvalue();
    e.returnFloor = m_cD[2]->numericvalue();
    e.returns = m_cD[3]->numericvalue();
    if (m_frame.ApplyEstimate(e))
        accept();
}

}  // namespace ombrelta::gui
