#include "tools/RestoreDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"
#include "tools/ArchivedDatabases.h"
#include "tools/ToolWindowParts.h"
#include "shell/ScreenFit.h"

namespace ombrelta::gui {

RestoreDialog::RestoreDialog(store::AppContext& ctx, tools::FileDialogs* dialogs, QWidget* parent)
    : QDialog(parent), m_core(std::make_unique<tools::RestoreWindow>(ctx, dialogs))
{
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(QStringLiteral("Ombrelta - Restore"));
    KeepOnScreen(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // Laid out, not placed: every text shows whole in the fonts this desktop has, and the
    // window opens at the design size or, where the texts need it, larger.
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Restore"), this);
    title->setObjectName(QStringLiteral("lbl(0)"));
    title->setFont(ArialFont(15.75));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* source = new QGroupBox(QStringLiteral("Source File"), this);
    source->setObjectName(QStringLiteral("frameSource"));
    auto* sourceLayout = new QHBoxLayout(source);
    m_lblFile = new QLabel(source);
    m_lblFile->setObjectName(QStringLiteral("lblFile"));
    m_lblFile->setFrameShape(QFrame::Box);
    m_lblFile->setWordWrap(true);
    m_lblFile->setTextFormat(Qt::PlainText);
    m_lblFile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sourceLayout->addWidget(m_lblFile);
    m_buttons[4] = new QPushButton(QStringLiteral("&Browse..."), source);
    sourceLayout->addWidget(m_buttons[4], 0, Qt::AlignVCenter);
    layout->addWidget(source);

    m_groupsFrame = new QGroupBox(QStringLiteral("Restore the following:"), this);
    m_groupsFrame->setObjectName(QStringLiteral("frameGroups"));
    auto* groupsLayout = new QGridLayout(m_groupsFrame);
    auto* hint = new QLabel(QStringLiteral("(only options selected when the backup was made will be available)"), m_groupsFrame);
    hint->setObjectName(QStringLiteral("lbl(1)"));
    hint->setFont(ArialFont(8.25));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    groupsLayout->addWidget(hint, 0, 0, 1, 2);
    // Job File and MJ8 Table Files above, Program Setup Files and Weather Bin Data below.
    const int cells[4][2] = {{2, 0}, {1, 1}, {1, 0}, {2, 1}};
    for (int i = 0; i < 4; ++i) {
        m_groups[i] = new QCheckBox(tools::backupGroups()[static_cast<std::size_t>(i)].caption, m_groupsFrame);
        m_groups[i]->setObjectName(ArrayName(QStringLiteral("chkBackup"), i));
        groupsLayout->addWidget(m_groups[i], cells[i][0], cells[i][1]);
        connect(m_groups[i], &QCheckBox::clicked, this, [this] { pull(); });
    }
    layout->addWidget(m_groupsFrame);

    m_passwordFrame = new QGroupBox(QStringLiteral("Password Protection"), this);
    m_passwordFrame->setObjectName(QStringLiteral("framePassword"));
    auto* passwordLayout = new QHBoxLayout(m_passwordFrame);
    m_lblPW = new QLabel(m_passwordFrame);
    m_lblPW->setObjectName(QStringLiteral("lblPW"));
    passwordLayout->addWidget(m_lblPW, 1);
    m_lblPWBox = new QLabel(QStringLiteral("Password:"), m_passwordFrame);
    m_lblPWBox->setObjectName(QStringLiteral("lblPWBox"));
    m_lblPWBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    passwordLayout->addWidget(m_lblPWBox);
    m_txtPWBox = new QLineEdit(m_passwordFrame);
    m_txtPWBox->setObjectName(QStringLiteral("txtPWBox"));
    m_txtPWBox->setEchoMode(QLineEdit::Password);
    m_txtPWBox->setMinimumWidth(TwipsToPixels(1335));
    passwordLayout->addWidget(m_txtPWBox);
    connect(m_txtPWBox, &QLineEdit::textEdited, this, [this] {
        pull();
        m_core->txtPWBox_KeyUp();
        push();
    });
    layout->addWidget(m_passwordFrame);

    auto* buttons = new QHBoxLayout;
    const std::pair<int, const char*> row[] = {{0, "&Restore"}, {2, "Select &All"}, {3, "Select &None"}, {1, "&Close"}};
    for (const auto& [index, caption] : row) {
        m_buttons[static_cast<std::size_t>(index)] = new QPushButton(QString::fromLatin1(caption), this);
        buttons->addWidget(m_buttons[static_cast<std::size_t>(index)]);
    }
    layout->addLayout(buttons);
    for (int i = 0; i < 5; ++i) {
        m_buttons[static_cast<std::size_t>(i)]->setObjectName(ArrayName(QStringLiteral("vbtexport"), i));
        m_buttons[static_cast<std::size_t>(i)]->setAutoDefault(false);
        connect(m_buttons[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { click(i); });
    }

    // The progress panel covers the whole window while it shows.
    m_progress.panel = new QWidget(this);
    m_progress.panel->setObjectName(QStringLiteral("frameProgress"));
    m_progress.panel->setAutoFillBackground(true);
    auto* progressLayout = new QVBoxLayout(m_progress.panel);
    for (int i = 0; i < 4; ++i) {
        m_progress.lblInProgress[i] = new QLabel(m_progress.panel);
        m_progress.lblInProgress[i]->setObjectName(ArrayName(QStringLiteral("lblInProgress"), i));
        m_progress.lblInProgress[i]->setAlignment(Qt::AlignCenter);
        m_progress.lblInProgress[i]->setFont(ArialFont(i == 0 ? 24 : 12));
        m_progress.lblInProgress[i]->setWordWrap(true);
    }
    // "Processing file:" shows before the panel has run, so the panel's size holds it.
    m_progress.lblInProgress[1]->setText(QStringLiteral("Processing file:"));
    m_progress.pb = new QProgressBar(m_progress.panel);
    m_progress.pb->setObjectName(QStringLiteral("pb"));
    m_progress.pb->setRange(0, 100);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), m_progress.panel);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_core->cmdCancel_Click();
        pushProgress();
    });
    progressLayout->addWidget(m_progress.lblInProgress[0]);
    progressLayout->addStretch();
    for (int i : {1, 3, 2})
        progressLayout->addWidget(m_progress.lblInProgress[i]);
    progressLayout->addWidget(m_cmdCancel, 0, Qt::AlignHCenter);
    AnswerKeys(this, {m_buttons[1]});
    progressLayout->addWidget(m_progress.pb);
    m_progress.panel->hide();

    m_core->progressChanged = [this] { pushProgress(); };
    m_core->focusPassword = [this] { m_txtPWBox->setFocus(); };
    push();
    FitToContents(this, {m_progress.panel}, QSize(TwipsToPixels(6075), TwipsToPixels(4050)));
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
