#include "tools/RotateDialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"
#include "tools/ToolWindowParts.h"
#include "shell/ScreenFit.h"

namespace ombrelta::gui {

namespace {

QLabel* heading(QWidget* parent, const QString& text, int top)
{
    auto* label = new QLabel(text, parent);
    label->setFont(ArialFont(12, true));
    label->setAlignment(Qt::AlignCenter);
    PlaceTwips(label, 120, top, 2400, 330);
    return label;
}

}  // namespace

RotateDialog::RotateDialog(store::AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_core(std::make_unique<tools::RotateWindow>(ctx))
{
    setObjectName(QStringLiteral("frmRotate"));
    setWindowTitle(QStringLiteral("Ombrelta - Rotate Items"));
    KeepOnScreen(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(ArialFont(9.75));
    setFixedSize(TwipsToPixels(5175), TwipsToPixels(3450));

    heading(this, QStringLiteral("Rotation Direction"), 120);
    auto* directions = new QButtonGroup(this);
    const char* dirCaptions[] = {"Cloc&kwise", "C&ounterclockwise"};
    for (int i = 0; i < 2; ++i) {
        m_optDir[i] = new QRadioButton(QString::fromLatin1(dirCaptions[i]), this);
        m_optDir[i]->setObjectName(ArrayName(QStringLiteral("optDir"), i));
        PlaceTwips(m_optDir[i], 240, 480 + 300 * i, 2300, 300);
        directions->addButton(m_optDir[i], i);
    }
    heading(this, QStringLiteral("Rotation Amount"), 1200);
    auto* amounts = new QButtonGroup(this);
    const char* amountCaptions[] = {"&45 Degrees", "&90 Degrees", "1&35 Degrees", "1&80 Degrees"};
    for (int i = 0; i < 4; ++i) {
        m_optAmount[i] = new QRadioButton(QString::fromLatin1(amountCaptions[i]), this);
        m_optAmount[i]->setObjectName(ArrayName(QStringLiteral("optAmount"), i));
        PlaceTwips(m_optAmount[i], 240, 1560 + 300 * i, 2300, 300);
        amounts->addButton(m_optAmount[i], i);
    }
    for (int i = 0; i < 8; ++i) {
        const int top = 120 + 360 * i;
        auto* name = new QLabel(tools::DirectionNames()[i], this);
        name->setAlignment(Qt::AlignCenter);
        PlaceTwips(name, 2760, top, 480, 300);
        auto* becomes = new QLabel(QStringLiteral("will become"), this);
        becomes->setAlignment(Qt::AlignCenter);
        PlaceTwips(becomes, 3240, top, 1320, 300);
        m_lblNewDir[i] = new QLabel(this);
        m_lblNewDir[i]->setObjectName(ArrayName(QStringLiteral("lblNewDir"), i));
        m_lblNewDir[i]->setAlignment(Qt::AlignCenter);
        PlaceTwips(m_lblNewDir[i], 4560, top, 480, 300);
    }
    auto* apply = new QPushButton(QStringLiteral("&Apply"), this);
    apply->setObjectName(QStringLiteral("vaBtn1"));
    PlaceTwips(apply, 120, 3000, 2430, 375);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("vaBtn2"));
    PlaceTwips(close, 2625, 3000, 2430, 375);

    connect(directions, &QButtonGroup::idClicked, this, [this] {
        pull();
        m_core->optDir_Click();
        push();
    });
    connect(amounts, &QButtonGroup::idClicked, this, [this] {
        pull();
        m_core->optAmount_Click();
        push();
    });
    connect(apply, &QPushButton::clicked, this, [this] {
        pull();
        m_core->Apply();
        push();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    AnswerKeys(this, {close});
    m_core->bringToFront = [this] {
        raise();
        activateWindow();
    };

    m_core->Form_Load();
    push();
    CentreOnScreen(this);
}

RotateDialog::~RotateDialog() = default;

void RotateDialog::pull()
{
    m_core->optDir = m_optDir[1]->isChecked() ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        if (m_optAmount[i]->isChecked())
            m_core->optAmount = i;
    }
}

void RotateDialog::push()
{
    m_optDir[m_core->optDir]->setChecked(true);
    m_optAmount[m_core->optAmount]->setChecked(true);
    for (int i = 0; i < 8; ++i)
        m_lblNewDir[i]->setText(m_core->lblNewDir.value(i));
}

}  // namespace ombrelta::gui
