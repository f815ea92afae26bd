#include "tools/RestoreDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "shell/WindowConventions.h"
#include "tools/ArchivedDatabases.h"
#include "tools/ToolWindowParts.h"

namespace ombrelta::gui {


RestoreDialog::RestoreDialog(store::AppContext& ctx, tools::FileDialogs* dialogs, QWidget* parent)
    : QDialog(parent), m_core(std::make_unique<tools::RestoreWindow>(ctx, dialogs))
{
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(QStringLiteral("Ombrelta - Restore"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(TwipsToPixels(6075), TwipsToPixels(4050));

    auto* title = new QLabel(QStringLiteral("Restore"), this);
    title->setObjectName(QStringLiteral("lbl(0)"));
    title->setFont(ArialFont(15.75));
    title->setAlignment(Qt::AlignCenter);
    PlaceTwips(title, 60, 60, 5955, 420);

    auto* source = new QGroupBox(QStringLiteral("Source File"), this);
    source->setObjectName(QStringLiteral("frameSource"));
    PlaceTwips(source, 60, 480, 5955, 675);
    m_lblFile = new QLabel(source);
    m_lblFile->setObjectName(QStringLiteral("lblFile"));
    m_lblFile->setFrameShape(QFrame::Box);
    m_lblFile->setWordWrap(true);
    m_lblFile->setTextFormat(Qt::PlainText);
    PlaceTwips(m_lblFile, 180, 240, 4695, 315);
    m_buttons[4] = new QPushButton(QStringLiteral("&Browse..."), source);
    PlaceTwips(m_buttons[4], 4920, 210, 915, 360);

    m_groupsFrame = new QGroupBox(QStringLiteral("Restore the following:"), this);
    m_groupsFrame->setObjectName(QStringLiteral("frameGroups"));
    PlaceTwips(m_groupsFrame, 60, 1200, 5955, 1635);
    auto* hint = new QLabel(QStringLiteral("(only options selected when the backup was made will be available)"), m_groupsFrame);
    hint->setObjectName(QStringLiteral("lbl(1)"));
    hint->setFont(ArialFont(8.25));
    hint->setAlignment(Qt::AlignCenter);
    PlaceTwips(hint, 60, 240, 5835, 300);
    const int positions[4][2] = {{240, 1140}, {3240, 600}, {240, 600}, {3240, 1140}};
    for (int i = 0; i < 4; ++i) {
        m_groups[i] = new QCheckBox(tools::backupGroups()[static_cast<std::size_t>(i)].caption, m_groupsFrame);
        m_groups[i]->setObjectName(ArrayName(QStringLiteral("chkBackup"), i));
        PlaceTwips(m_groups[i], positions[i][0], positions[i][1], 2700, 315);
        connect(m_groups[i], &QCheckBox::clicked, this, [this] { pull(); });
    }

    m_passwordFrame = new QGroupBox(QStringLiteral("Password Protection"), this);
    m_passwordFrame->setObjectName(QStringLiteral("framePassword"));
    PlaceTwips(m_passwordFrame, 60, 2880, 5955, 675);
    m_lblPW = new QLabel(m_passwordFrame);
    m_lblPW->setObjectName(QStringLiteral("lblPW"));
    PlaceTwips(m_lblPW, 120, 270, 2900, 315);
    m_lblPWBox = new QLabel(QStringLiteral("Password:"), m_passwordFrame);
    m_lblPWBox->setObjectName(QStringLiteral("lblPWBox"));
    m_lblPWBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceTwips(m_lblPWBox, 3060, 270, 1300, 315);
    m_txtPWBox = new QLineEdit(m_passwordFrame);
    m_txtPWBox->setObjectName(QStringLiteral("txtPWBox"));
    m_txtPWBox->setEchoMode(QLineEdit::Password);
    PlaceTwips(m_txtPWBox, 4440, 240, 1335, 315);
    connect(m_txtPWBox, &QLineEdit::textEdited, this, [this] {
        pull();
        m_core->txtPWBox_KeyUp();
        push();
    });

    const std::pair<int, const char*> row[] = {{0, "&Restore"}, {2, "Select &All"}, {3, "Select &None"}, {1, "&Close"}};
    const int lefts[] = {60, 1560, 3060, 4560};
    for (int i = 0; i < 4; ++i) {
        m_buttons[static_cast<std::size_t>(row[i].first)] = new QPushButton(QString::fromLatin1(row[i].second), this);
        PlaceTwips(m_buttons[static_cast<std::size_t>(row[i].first)], lefts[i], 3600, 1455, 360);
    }
    for (int i = 0; i < 5; ++i) {
        m_buttons[static_cast<std::size_t>(i)]->setObjectName(ArrayName(QStringLiteral("vbtexport"), i));
        m_buttons[static_cast<std::size_t>(i)]->setAutoDefault(false);
        connect(m_buttons[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { click(i); });
    }

    m_progress.panel = new QWidget(this);
    m_progress.panel->setObjectName(QStringLiteral("frameProgress"));
    m_progress.panel->setAutoFillBackground(true);
    PlaceTwips(m_progress.panel, 0, 0, 6075, 4050);
    const int tops[] = {300, 1860, 2580, 2220};
    for (int i = 0; i < 4; ++i) {
        m_progress.lblInProgress[i] = new QLabel(m_progress.panel);
        m_progress.lblInProgress[i]->setObjectName(ArrayName(QStringLiteral("lblInProgress"), i));
        m_progress.lblInProgress[i]->setAlignment(Qt::AlignCenter);
        m_progress.lblInProgress[i]->setFont(ArialFont(i == 0 ? 24 : 12));
        m_progress.lblInProgress[i]->setWordWrap(true);
        if (i == 0)
            PlaceTwips(m_progress.lblInProgress[i], 630, tops[i], 4815, 1155);
        else
            PlaceTwips(m_progress.lblInProgress[i], 120, tops[i], 5835, 315);
    }
    m_progress.pb = new QProgressBar(m_progress.panel);
    m_progress.pb->setObjectName(QStringLiteral("pb"));
    m_progress.pb->setRange(0, 100);
    PlaceTwips(m_progress.pb, 480, 3360, 5115, 315);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), m_progress.panel);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    PlaceTwips(m_cmdCancel, 2310, 2940, 1455, 360);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_core->cmdCancel_Click();
        pushProgress();
    });
    m_progress.panel->hide();

    m_core->progressChanged = [this] { pushProgress(); };
    m_core->focusPassword = [this] { m_txtPWBox->setFocus(); };
    push();
}

RestoreDialog::~RestoreDialog() = default;

void RestoreDialog::pull()
{
    for (int i = 0; i < 4; ++i)
        m_core->chkBackup[static_cast<std::size_t>(i)] = m_groups[i]->isChecked();
    m_core->txtPWBox = m_txtPWBox->text();
}

void RestoreDialog::push()
{
    m_lblFile->setText(m_core->lblFile);
    m_lblFile->setEnabled(m_core->lblFileEnabled);
    m_groupsFrame->setEnabled(m_core->groupsFrameEnabled);
    for (int i = 0; i < 4; ++i) {
        m_groups[i]->setEnabled(m_core->chkBackupEnabled[static_cast<std::size_t>(i)]);
        m_groups[i]->setChecked(m_core->chkBackup[static_cast<std::size_t>(i)]);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_passwordFrame, m_lblPW, m_lblPWBox, m_txtPWBox})
        w->setEnabled(m_core->passwordFrameEnabled);
    m_lblPW->setText(m_core->lblPW);
    QPalette palette = m_txtPWBox->palette();
    palette.setColor(QPalette::Base, m_core->txtPWBoxRed ? QColor(192, 0, 0) : this->palette().color(QPalette::Window));
    m_txtPWBox->setPalette(palette);
    for (int i : {0, 2, 3})
        m_buttons[static_cast<std::size_t>(i)]->setEnabled(m_core->buttonsEnabled);
    pushProgress();
}

void RestoreDialog::pushProgress()
{
    m_progress.show(*m_core);
    m_cmdCancel->setEnabled(m_core->cmdCancelEnabled);
    // The keys go to Cancel, not to the buttons under the panel.
    if (m_core->frameProgressVisible && m_core->cmdCancelEnabled && !m_cmdCancel->hasFocus())
        m_cmdCancel->setFocus();
}

void RestoreDialog::reject()
{
    if (!StopRunInsteadOfClosing(*m_core))
        QDialog::reject();
}

void RestoreDialog::click(int index)
{
    if (index == 1) {
        reject();
        return;
    }
    pull();
    m_core->vbtexport_Click(index);
    push();
}

}  // namespace ombrelta::gui
