#include "shell/OpenJobDialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/ItemEditor.h"
#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"
#include "shell/SavedJobs.h"
#include "job/Jobs.h"
#include "store/ErrorLog.h"
#include "shell/ScreenFit.h"

namespace ombrelta::gui {

namespace {

const QString kForm = QStringLiteral("frmOpen");

}  // namespace

OpenJobDialog::OpenJobDialog(store::AppContext& ctx, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags),
      m_ctx(ctx), m_search(new QLineEdit(this)), m_grid(new QTableWidget(this))
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Ombrelta - File - Open"));
    KeepOnScreen(this);

    auto* layout = new QVBoxLayout(this);
    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("Search by:"), this));
    const char* const captions[] = {"Customer", "Job #", "Sales Consultant"};
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        m_options[i]->setObjectName(ArrayName(QStringLiteral("optSrch"), i));
        options->addWidget(m_options[i]);
    }
    m_options[0]->setChecked(true);
    options->addStretch(1);
    layout->addLayout(options);

    m_search->setObjectName(QStringLiteral("txtSrch"));
    layout->addWidget(m_search);

    auto makeButton = [this](int index, const char* caption) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(ArrayName(QStringLiteral("vaOpen"), index));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, index] { vaOpen_Click(index); });
        return button;
    };
    m_searchButton = makeButton(0, "&Search");
    m_searchButton->setDefault(true);
    layout->addWidget(m_searchButton);

    m_grid->setObjectName(QStringLiteral("vsfg"));
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Customer"), QStringLiteral("Job"), QStringLiteral("Consultant")});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabLeaves(m_grid);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    const int widths[] = {2205, 1395, 2205};
    int total = 2 * m_grid->frameWidth();
    for (int column = 0; column < 3; ++column) {
        m_grid->setColumnWidth(column, TwipsToPixels(widths[column]));
        total += TwipsToPixels(widths[column]);
    }
    m_grid->setMinimumWidth(total + m_grid->verticalHeader()->width());
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { openCurrent(); });
    layout->addWidget(m_grid);

    auto* buttons = new QHBoxLayout;
    m_openButton = makeButton(1, "&Open");
    buttons->addWidget(m_openButton);
    buttons->addWidget(makeButton(3, "&Delete"));
    QPushButton* cancel = makeButton(2, "&Cancel");
    buttons->addWidget(cancel);
    AnswerKeys(this, {cancel});
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter presses the button of the place the user is in: in the list it opens the highlighted
    // job (a search there would refill the list and lose the highlight), in the search box and
    // the options it searches. The list passes Enter on to the dialog, which presses its default.
    m_grid->installEventFilter(this);
    m_search->installEventFilter(this);
    for (QRadioButton* option : m_options)
        option->installEventFilter(this);

    // Tab goes as the dialog reads, the list handing on to Open; what one types at first is
    // the search.
    OrderTabsAsShown(this);
    m_search->setFocus();

    Search();
}

bool OpenJobDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        (watched == m_grid ? m_openButton : m_searchButton)->setDefault(true);
    return QDialog::eventFilter(watched, event);
}

void OpenJobDialog::vaOpen_Click(int index)
{
    switch (index) {
    case 0:
        Search();
        break;
    case 1:
        openCurrent();
        break;
    case 2:
        reject();
        break;
    case 3:
        deleteCurrent();
        break;
    default:
        break;
    }
}

void OpenJobDialog::Search()
{
    store::trap(m_ctx, kForm, QStringLiteral("Search()"), [this] {
        shell::JobSearchField field = shell::JobSearchField::Customer;
        if (m_options[1]->isChecked())
            field = shell::JobSearchField::Job;
        else if (m_options[2]->isChecked())
            field = shell::JobSearchField::Consultant;
        const std::vector<shell::SavedJob> jobs = shell::SearchJobs(m_ctx.DbLoadData, field, m_search->text());
        m_grid->clearContents();
        m_grid->setRowCount(0);
        for (const shell::SavedJob& job : jobs) {
            const int row = m_grid->rowCount();
            m_grid->insertRow(row);
            m_grid->setItem(row, 0, new QTableWidgetItem(job.customer));
            m_grid->setItem(row, 1, new QTableWidgetItem(job.job));
            m_grid->setItem(row, 2, new QTableWidgetItem(job.consultant));
        }
    });
}

QString OpenJobDialog::currentJob() const
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_grid->rowCount())
        return QString();
    const QTableWidgetItem* job = m_grid->item(row, 1);
    return job ? job->text() : QString();
}

void OpenJobDialog::openCurrent()
{
    const QString job = currentJob();
    if (m_grid->currentRow() < 0)
        return;
    hide();
    emit jobChosen(job);
    accept();
}

void OpenJobDialog::deleteCurrent()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    const QString job = currentJob();
    if (!store::JobFileWritable(m_ctx, QStringLiteral("Job ") + job + QStringLiteral(" cannot be deleted")))
        return;
    const bool confirmed = m_ctx.ui().message(QStringLiteral("Are you sure you want to delete job ") + job + QStringLiteral("?"),
                                              store::MsgIcon::Question, store::MsgButtons::YesNo)
                           == store::MsgAnswer::Yes;
    if (confirmed) {
        store::trap(m_ctx, kForm, QStringLiteral("vaOpen_Click()"), [&] {
            if (!shell::DeleteJob(m_ctx.DbLoadData, job))
                return;
            m_grid->removeRow(row);
            m_ctx.ui().message(QStringLiteral("Deleted job."), store::MsgIcon::Information);
        });
    }
    // The question answered, the keyboard leaves the Delete button: a Return more (one meant for
    // the message just closed) would otherwise press it again and ask to delete the next job,
    // with Yes to take. The list takes it, where Return opens; the search box when the list is
    // empty. Given while the message still has the keyboard, the focus is the dialog's own
    // once it is active again.
    (m_grid->rowCount() > 0 ? static_cast<QWidget*>(m_grid) : m_search)->setFocus(Qt::OtherFocusReason);
}

}  // namespace ombrelta::gui
