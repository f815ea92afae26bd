#include "tools/BackupDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"
#include "tools/ArchivedDatabases.h"
#include "tools/ToolWindowParts.h"
#include "shell/ScreenFit.h"

namespace ombrelta::gui {

namespace {

QPushButton* button(QWidget* parent, int index, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(ArrayName(QStringLiteral("vbtexport"), index));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

BackupDialog::BackupDialog(store::AppContext& ctx, tools::BackupServices services, QWidget* parent)
    : QDialog(parent), m_core(std::make_unique<tools::BackupWindow>(ctx, std::move(services)))
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Ombrelta - Backup"));
    KeepOnScreen(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Backup"), this);
    title->setObjectName(QStringLiteral("lbl(0)"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(ArialFont(15.75));
    layout->addWidget(title);

    m_pages = new QStackedWidget(this);
    auto* include = new QGroupBox(QStringLiteral("Include:"));
    include->setObjectName(QStringLiteral("frameInclude"));
    auto* includeGrid = new QGridLayout(include);
    for (int i = 0; i < 4; ++i) {
        m_groups[i] = new QCheckBox(tools::backupGroups()[static_cast<std::size_t>(i)].caption, include);
        m_groups[i]->setObjectName(ArrayName(QStringLiteral("chkBackup"), i));
        includeGrid->addWidget(m_groups[i], i % 2, i / 2);
    }
    m_pages->addWidget(include);

    auto* options = new QGroupBox(QStringLiteral("Options"));
    options->setObjectName(QStringLiteral("frameOptions"));
    auto* optionsLayout = new QGridLayout(options);
    m_chkPW = new QCheckBox(QStringLiteral("Password protect backup"), options);
    m_chkPW->setObjectName(QStringLiteral("chkPW"));
    optionsLayout->addWidget(m_chkPW, 0, 0, 1, 2);
    const QString captions[] = {QStringLiteral("Password:"), QStringLiteral("Confirm Password:")};
    for (int i = 0; i < 2; ++i) {
        m_lblPW[i] = new QLabel(captions[i], options);
        m_lblPW[i]->setObjectName(ArrayName(QStringLiteral("lblPW"), i));
        m_txtPW[i] = new QLineEdit(options);
        m_txtPW[i]->setObjectName(ArrayName(QStringLiteral("txtPW"), i));
        optionsLayout->addWidget(m_lblPW[i], 1 + i, 0);
        optionsLayout->addWidget(m_txtPW[i], 1 + i, 1);
        connect(m_txtPW[i], &QLineEdit::textEdited, this, [this] {
            if (!m_pushing)
                pull();
        });
    }
    m_chkSpan = new QCheckBox(QStringLiteral("Automatically use multiple disks if necessary"), options);
    m_chkSpan->setObjectName(QStringLiteral("chkSpan"));
    // One file on one medium: spanning is not offered.
    m_chkSpan->setEnabled(false);
    m_chkVerify = new QCheckBox(QStringLiteral("Verify backup after writing (warning: very slow on floppy disks)"), options);
    m_chkVerify->setObjectName(QStringLiteral("chkVerify"));
    optionsLayout->addWidget(m_chkSpan, 3, 0, 1, 2);
    optionsLayout->addWidget(m_chkVerify, 4, 0, 1, 2);
    auto* location = new QLabel(QStringLiteral("Backup location:"), options);
    location->setObjectName(QStringLiteral("lbl(1)"));
    optionsLayout->addWidget(location, 5, 0, 1, 2);
    m_optSave[0] = new QRadioButton(QStringLiteral("Show \"Save\" dialog"), options);
    m_optSave[1] = new QRadioButton(QStringLiteral("Windows XP CD Burning"), options);
    for (int i = 0; i < 2; ++i) {
        m_optSave[i]->setObjectName(ArrayName(QStringLiteral("optSave"), i));
        optionsLayout->addWidget(m_optSave[i], 6 + i, 0, 1, 2);
        connect(m_optSave[i], &QRadioButton::clicked, this, [this, i] {
            pull();
            m_core->optSave_Click(i);
            push();
        });
    }
    m_pages->addWidget(options);
    layout->addWidget(m_pages);

    connect(m_chkPW, &QCheckBox::clicked, this, [this] {
        pull();
        m_core->chkPW_Click();
        push();
        // What is typed next after the question is the password.
        if (m_core->passwordEnabled && m_txtPW[0]->text().isEmpty())
            m_txtPW[0]->setFocus();
    });
    for (QCheckBox* box : {m_chkVerify})
        connect(box, &QCheckBox::clicked, this, [this] { pull(); });
    for (QCheckBox* box : m_groups)
        connect(box, &QCheckBox::clicked, this, [this] { pull(); });

    auto* buttons = new QHBoxLayout;
    m_saveDefaultFrame = new QWidget(this);
    m_saveDefaultFrame->setObjectName(QStringLiteral("frameSaveDefault"));
    auto* saveDefaultLayout = new QHBoxLayout(m_saveDefaultFrame);
    saveDefaultLayout->setContentsMargins(0, 0, 0, 0);
    saveDefaultLayout->addWidget(button(m_saveDefaultFrame, 6, QStringLiteral("Save Default")));
    buttons->addWidget(m_saveDefaultFrame);
    buttons->addWidget(button(this, 0, QStringLiteral("&Backup")));
    buttons->addWidget(button(this, 2, QStringLiteral("Select &All")));
    buttons->addWidget(button(this, 3, QStringLiteral("Select &None")));
    m_options = button(this, 4, QStringLiteral("&Options"));
    m_options->setCheckable(true);
    buttons->addWidget(m_options);
    buttons->addWidget(button(this, 1, QStringLiteral("&Close")));
    layout->addLayout(buttons);
    for (int index : {0, 1, 2, 3, 4, 6}) {
        auto* b = findChild<QPushButton*>(ArrayName(QStringLiteral("vbtexport"), index));
        connect(b, &QPushButton::clicked, this, [this, index] { click(index); });
    }
    AnswerKeys(this, {findChild<QPushButton*>(ArrayName(QStringLiteral("vbtexport"), 1))});

    // The progress panel covers the whole window while it shows.
    m_progress.panel = new QWidget(this);
    m_progress.panel->setObjectName(QStringLiteral("frameProgress"));
    m_progress.panel->setAutoFillBackground(true);
    auto* progressLayout = new QVBoxLayout(m_progress.panel);
    for (int i = 0; i < 4; ++i) {
        m_progress.lblInProgress[i] = new QLabel(m_progress.panel);
        m_progress.lblInProgress[i]->setObjectName(ArrayName(QStringLiteral("lblInProgress"), i));
        m_progress.lblInProgress[i]->setAlignment(Qt::AlignCenter);
    }
    m_progress.lblInProgress[0]->setFont(ArialFont(18));
    m_progress.lblInProgress[0]->setWordWrap(true);
    m_progress.pb = new QProgressBar(m_progress.panel);
    m_progress.pb->setObjectName(QStringLiteral("pb"));
    m_progress.pb->setRange(0, 100);
    for (int i : {0, 1, 3, 2})
        progressLayout->addWidget(m_progress.lblInProgress[i]);
    progressLayout->addWidget(m_progress.pb);
    m_progress.panel->hide();

    m_core->progressChanged = [this] { pushProgress(); };
    m_core->Form_Load();
    // One size for both pages: measured with the Save Default button the options page shows.
    m_saveDefaultFrame->setVisible(true);
    FitToContents(this, {m_progress.panel}, QSize(TwipsToPixels(6075), TwipsToPixels(4050)));
    push();
}

BackupDialog::~BackupDialog() = default;

void BackupDialog::pull()
{
    for (int i = 0; i < 4; ++i)
        m_core->chkBackup[static_cast<std::size_t>(i)] = m_groups[i]->isChecked();
    m_core->chkPW = m_chkPW->isChecked();
    for (int i = 0; i < 2; ++i)
        m_core->txtPW[static_cast<std::size_t>(i)] = m_txtPW[i]->text();
    m_core->chkVerify = m_chkVerify->isChecked();
    m_core->optSave = m_optSave[1]->isChecked() ? 1 : 0;
    m_core->optionsDown = m_options->isChecked();
}

void BackupDialog::push()
{
    m_pushing = true;
    for (int i = 0; i < 4; ++i)
        m_groups[i]->setChecked(m_core->chkBackup[static_cast<std::size_t>(i)]);
    m_chkPW->setChecked(m_core->chkPW);
    for (int i = 0; i < 2; ++i) {
        const auto n = static_cast<std::size_t>(i);
        if (m_txtPW[i]->text() != m_core->txtPW[n])
            m_txtPW[i]->setText(m_core->txtPW[n]);
        m_txtPW[i]->setEchoMode(m_core->txtPWMasked[n] ? QLineEdit::Password : QLineEdit::Normal);
        m_txtPW[i]->setEnabled(m_core->passwordEnabled);
        m_lblPW[i]->setEnabled(m_core->passwordEnabled);
    }
    m_chkSpan->setChecked(m_core->chkSpan);
    m_chkVerify->setChecked(m_core->chkVerify);
    m_optSave[m_core->optSave]->setChecked(true);
    m_optSave[1]->setEnabled(m_core->optSave1Enabled);
    m_options->setChecked(m_core->optionsDown);
    m_pages->setCurrentIndex(m_core->optionsDown ? 1 : 0);
    m_saveDefaultFrame->setVisible(m_core->optionsDown);
    m_pushing = false;
    pushProgress();
}

void BackupDialog::pushProgress()
{
    m_progress.show(*m_core);
}

void BackupDialog::reject()
{
    if (!StopRunInsteadOfClosing(*m_core))
        QDialog::reject();
}

void BackupDialog::click(int index)
{
    if (index == 1) {
        reject();
        return;
    }
    pull();
    m_core->vbtexport_Click(index);
    push();
    // A backup that asked for its password: what is typed next is the password.
    if (index == 0 && m_core->optionsDown && m_core->passwordEnabled && m_txtPW[0]->text().isEmpty())
        m_txtPW[0]->setFocus();
}

}  // namespace ombrelta::gui
