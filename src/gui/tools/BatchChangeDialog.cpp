#include "tools/BatchChangeDialog.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "shell/DrillDownPicker.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"
#include "tools/ToolWindowParts.h"
#include "store/Helpers.h"
#include "shell/ScreenFit.h"

namespace ombrelta::gui {


BatchChangeDialog::BatchChangeDialog(store::AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ctx(ctx), m_core(std::make_unique<tools::BatchChangeWindow>(ctx))
{
    setObjectName(QStringLiteral("frmBatchChange"));
    setWindowTitle(QStringLiteral("Ombrelta - Batch Item Change"));
    KeepOnScreen(this);
    setAttribute(Qt::WA_DeleteOnClose);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    // Each kind's access letter, marked at its first place in the caption: Walls, Window Types,
    // Window Shading, Doors, Ceilings, Skylights, Floors.
    static constexpr std::array<char, 7> kLetters{'W', 'T', 'S', 'D', 'e', 'k', 'F'};
    static_assert(kLetters.size() == std::tuple_size_v<std::decay_t<decltype(tools::batchTabs())>>);
    for (std::size_t kind = 0; kind < kLetters.size(); ++kind) {
        QString caption = tools::batchTabs()[kind].caption;
        caption.insert(caption.indexOf(QLatin1Char(kLetters[kind])), QLatin1Char('&'));
        m_tabs->addTab(caption);
    }
    PlaceTwips(m_tabs, 0, 0, tools::kBatchStripWidth, 360);

    m_frmNFRC = new QWidget(this);
    m_frmNFRC->setObjectName(QStringLiteral("frmNFRC"));
    PlaceTwips(m_frmNFRC, 7920, 960, tools::kBatchNfrcWidth, 1815);
    auto* nfrcLayout = new QVBoxLayout(m_frmNFRC);
    nfrcLayout->setContentsMargins(0, 0, 0, 0);
    const char* captions[] = {"NFRC U-Value", "NFRC SHGC", "NFRC Q15"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromLatin1(captions[i]), m_frmNFRC);
        label->setFont(ArialFont(9.75, true));
        label->setAlignment(Qt::AlignCenter);
        m_fpdsinput[i] = new NumericBox(m_frmNFRC);
        m_fpdsinput[i]->setObjectName(ArrayName(QStringLiteral("fpdsinput"), i));
        m_fpdsinput[i]->setIndex(i);
        m_fpdsinput[i]->setBackcolor(QColor(128, 255, 255));
        m_fpdsinput[i]->setFont(ArialFont(9.75, false));
        m_fpdsinput[i]->setText(QStringLiteral("0"));
        nfrcLayout->addWidget(label);
        nfrcLayout->addWidget(m_fpdsinput[i]);
        if (i == 2) {
            label->setObjectName(QStringLiteral("Label1"));
            m_q15Label = label;
        }
    }

    // In front of the NFRC frame, which shows only where the picker is narrowed.
    m_dd = new DrillDownPicker(this);
    m_dd->setObjectName(QStringLiteral("dd"));
    m_dd->setContext(&ctx);
    m_dd->setDd1name(QStringLiteral("Type Selection"));
    m_dd->setDd2name(QStringLiteral("Number Selection"));
    m_dd->setHelptext(QStringLiteral(
        "To use the drilldown control: Select the option that fits your product in the leftmost box. As you select items, "
        "further boxes will appear to the right, enabling you to be more and more specific in your selections. After you "
        "have selected the final item, fill in the rest of the information on the screen."));
    m_dd->setDatabasepw(ctx.ReferencePassword);
    m_dd->setDbpath(ctx.dataPath(QStringLiteral("commtables.mdb")));
    m_dd->setKeyfield(QStringLiteral("ID"));
    m_dd->setTypeonly(false);

    m_chkNFRC = new QCheckBox(QStringLiteral("&NFRC Rated Fenestration"), this);
    m_chkNFRC->setObjectName(QStringLiteral("chkNFRC"));
    m_chkNFRC->setFont(ArialFont(9.75, true));
    PlaceTwips(m_chkNFRC, 120, 3240, 3000, 315);

    QPushButton* apply = new QPushButton(QStringLiteral("&Apply"), this);
    apply->setObjectName(QStringLiteral("vaBtn1(2)"));
    PlaceTwips(apply, 6000, 3240, 1695, 375);
    QPushButton* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("vaBtn1(0)"));
    PlaceTwips(close, 7680, 3240, 1695, 375);

    m_apply = apply;
    m_close = close;
    connect(m_tabs, &QTabBar::currentChanged, this, [this] {
        if (m_pushing)
            return;
        pull();
        m_core->TabStrip1_Click();
        push();
    });
    connect(m_chkNFRC, &QCheckBox::clicked, this, [this] {
        pull();
        m_core->chkNFRC_Click();
        push();
    });
    connect(apply, &QPushButton::clicked, this, [this] {
        pull();
        m_core->Apply(m_dd->choice());
        push();
        // The pass opened the customer editor in the main window: the tool comes back in
        // front, ready for the next kind.
        raise();
        activateWindow();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    AnswerKeys(this, {close});

    m_pickerHeight = tallestPicker();
    m_core->Form_Load();
    push();
    CentreOnScreen(this);
}

BatchChangeDialog::~BatchChangeDialog() = default;

int BatchChangeDialog::tallestPicker()
{
    // The design height (2775 twips) holds a picker of the usual number of levels; a table with
    // more levels gets the room its boxes need. Every tab is measured in both modes, so that the
    // window keeps one size whatever the user or a message does: a window that shrank with a
    // short list would move Apply from under the pointer, and a picker left at a short list's
    // height would squeeze a long one. The NFRC box narrows the picker only on the two tabs of
    // five levels or fewer, whose wrapped help text stays well short of the walls' nine levels.
    tools::BatchChangeWindow probe(m_ctx);
    probe.Form_Load();
    std::vector<tools::BatchChangeWindow> states;
    for (int tab = 1; tab <= static_cast<int>(tools::batchTabs().size()); ++tab) {
        probe.selectedTab = tab;
        probe.chkNFRC = false;
        probe.TabStrip1_Click();
        states.push_back(probe);
    }
    int tallest = TwipsToPixels(2775);
    for (const tools::BatchChangeWindow& state : states) {
        showTable(state);
        for (int mode : {shell::kTypeSelection, shell::kNumberSelection}) {
            m_dd->setDdindex(mode);
            tallest = std::max({tallest, m_dd->sizeHint().height(), m_dd->heightForWidth(TwipsToPixels(state.ddWidth))});
        }
        m_dd->setDdindex(shell::kTypeSelection);
    }
    return tallest;
}

void BatchChangeDialog::layOut()
{
    // Only the picker's width follows the NFRC box; nothing below it ever moves.
    m_dd->setGeometry(TwipsToPixels(tools::kBatchPickerLeft), TwipsToPixels(360), TwipsToPixels(m_core->ddWidth),
                      m_pickerHeight);
    const int below = TwipsToPixels(360) + m_pickerHeight + TwipsToPixels(105);
    m_chkNFRC->move(m_chkNFRC->x(), below);
    m_apply->move(m_apply->x(), below);
    m_close->move(m_close->x(), below);
    setFixedSize(TwipsToPixels(tools::kBatchStripWidth), below + TwipsToPixels(435));
}

void BatchChangeDialog::showTable(const tools::BatchChangeWindow& core)
{
    // Only changed settings are handed on, and the type columns last: the picker reads its
    // table whenever its settings are complete, so it reads the new one once, and never with
    // one table's columns over another.
    if (m_dd->numberfields() == core.ddNumberfields && m_dd->tablename() == core.ddTablename
        && m_dd->typefields() == core.ddTypefields)
        return;
    m_dd->setTypefields(QString());
    m_dd->setTablename(core.ddTablename);
    m_dd->setNumberfields(core.ddNumberfields);
    m_dd->setTypefields(core.ddTypefields);
}

void BatchChangeDialog::pull()
{
    m_core->selectedTab = m_tabs->currentIndex() + 1;
    m_core->chkNFRC = m_chkNFRC->isChecked();
    for (int i = 0; i < 3; ++i)
        m_core->fpdsinput[static_cast<std::size_t>(i)] = m_fpdsinput[i]->numericvalue();
}

void BatchChangeDialog::push()
{
    m_pushing = true;
    m_tabs->setCurrentIndex(m_core->selectedTab - 1);
    m_pushing = false;
    m_chkNFRC->setChecked(m_core->chkNFRC);
    m_chkNFRC->setVisible(m_core->chkNFRCVisible);
    m_q15Label->setVisible(m_core->q15Visible);
    m_fpdsinput[2]->setVisible(m_core->q15Visible);
    showTable(*m_core);
    m_dd->setPickerenabled(m_core->ddEnabled);
    layOut();
    m_frmNFRC->setVisible(m_core->nfrcFrameVisible());
    m_dd->raise();
}

}  // namespace ombrelta::gui
