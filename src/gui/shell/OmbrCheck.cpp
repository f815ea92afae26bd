#include "shell/OmbrCheck.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/ProgressDialog.h"
#include "shell/WindowConventions.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"

namespace ombrelta::gui {

namespace {

// Extra space under each row's text: 60 twips.
const int kRowPadding = TwipsToPixels(60);
// The list grows with its rows up to 2,500 twips, then scrolls.
constexpr double kMaxRowsTwips = 2500;
// Used as the window's frame when the grid is taller than the window.
constexpr double kFallbackFrameTwips = 300;

// Each row as high as its text needs at the grid's width, plus the padding.
void fitRows(QTableWidget* grid, int width)
{
    const int textWidth = width - 2 * grid->frameWidth() - grid->verticalScrollBar()->sizeHint().width();
    grid->setColumnWidth(1, std::max(40, textWidth));
    for (int row = 0; row < grid->rowCount(); ++row) {
        grid->resizeRowToContents(row);
        grid->setRowHeight(row, grid->rowHeight(row) + kRowPadding);
    }
}

void addRow(QTableWidget* grid, const QString& key, const QString& text)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    grid->setItem(row, 0, new QTableWidgetItem(key));
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(row, 1, item);
}

}  // namespace

OmbrCheckWindow::OmbrCheckWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_grid(new QTableWidget(this))
{
    setObjectName(QStringLiteral("frmOmbrCheck"));
    setWindowTitle(QStringLiteral("OmbrCheck (double click a row to load that item)"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_grid->setObjectName(QStringLiteral("vsfg"));
    m_grid->setColumnCount(2);
    m_grid->setColumnHidden(0, true);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    resize(TwipsToPixels(8775), TwipsToPixels(3495));

    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const QTableWidgetItem* key = m_grid->item(row, 0);
        emit rowActivated(key ? key->text() : QString());
    });
}

void OmbrCheckWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitRows(m_grid, width());
}

OmbrCheck::OmbrCheck(store::AppContext& ctx, QWidget* windowParent, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_windowParent(windowParent)
{
}

OmbrCheck::~OmbrCheck()
{
    delete m_window;
}

QString OmbrCheck::GenNodeTitle(const QString& key) const
{
    return shell::GenNodeTitle(m_tree, key);
}

OmbrCheckWindow* OmbrCheck::ensureWindow()
{
    if (!m_window) {
        m_window = new OmbrCheckWindow(m_windowParent);
        connect(m_window, &OmbrCheckWindow::rowActivated, this, &OmbrCheck::vsfg_DblClick);
        m_centred = false;
    }
    return m_window;
}

bool OmbrCheck::Generate()
{
    return rebuild(false);
}

bool OmbrCheck::AutoGenerate()
{
    const bool found = rebuild(true);
    ProblemsFoundFlag = found;
    return found;
}

void OmbrCheck::FollowEdits()
{
    if (m_window && m_window->isVisible())
        Generate();
}

bool OmbrCheck::rebuild(bool automatic)
{
    OmbrCheckWindow* window = ensureWindow();
    QTableWidget* grid = window->grid();
    const int current = grid->currentRow();

    // Drawing waits until the list is rebuilt, however the rebuild ends.
    struct Suspended {
        QWidget* widget;
        ~Suspended() { widget->setUpdatesEnabled(true); }
    } suspended{grid};
    grid->setUpdatesEnabled(false);
    grid->clearContents();
    grid->setRowCount(0);
    const bool checkSystemCfm = !automatic && !SkipCFMCheck;
    std::vector<shell::CheckedItem> items;
    {
        // A job of thousands of items takes a while to check; it writes nothing, so there is
        // nothing to undo and no Cancel.
        ProgressDialog progress(m_windowParent, false);
        items = shell::CheckWorkingJob(m_ctx, checkSystemCfm, m_tree, &progress);
    }
    for (const shell::CheckedItem& item : items)
        addRow(grid, item.key, item.text());

    if (grid->rowCount() == 0 && !window->isVisible()) {
        m_window = nullptr;
        window->deleteLater();
        return false;
    }
    if (!automatic && grid->rowCount() == 0)
        addRow(grid, QString(), QStringLiteral("No errors detected at this time!"));
    fitRows(grid, window->width());
    fitHeight();
    if (current > 0 && current < grid->rowCount()) {
        grid->setCurrentCell(current, 1);
        grid->scrollToItem(grid->item(current, 1));
    }
    return true;
}

void OmbrCheck::fitHeight()
{
    OmbrCheckWindow* window = m_window;
    QTableWidget* grid = window->grid();
    window->layout()->activate();
    double rowsTwips = 0;
    for (int row = 0; row < grid->rowCount(); ++row)
        rowsTwips += static_cast<double>(grid->rowHeight(row)) * kTwipsPerPixel;
    const int decoration = window->frameGeometry().height() - window->height();
    double frameTwips = static_cast<double>(window->frameGeometry().height() - grid->height()) * kTwipsPerPixel;
    if (frameTwips < 0)
        frameTwips = kFallbackFrameTwips;
    const double outerTwips = rowsTwips >= kMaxRowsTwips ? frameTwips + kMaxRowsTwips : rowsTwips + frameTwips + 60;
    window->resize(window->width(), std::max(1, TwipsToPixels(outerTwips) - decoration));
}

void OmbrCheck::ShowOnTop()
{
    OmbrCheckWindow* window = ensureWindow();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (!m_centred) {
        if (const QScreen* screen = m_windowParent ? m_windowParent->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        m_centred = true;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void OmbrCheck::RunCommand()
{
    store::trap(m_ctx, QStringLiteral("frmMain"), QStringLiteral("mnuOmbrCheck_Click()"), [this] {
        SkipCFMCheck = false;
        if (Generate())
            ShowOnTop();
        else
            m_ctx.ui().message(QStringLiteral("No input errors detected!"), store::MsgIcon::Information);
    });
}

bool OmbrCheck::ClearsAction()
{
    return store::trapped(m_ctx, QStringLiteral("frmOmbrCheck"), QStringLiteral("AutoGenerate()"), false, [this] {
        SkipCFMCheck = true;
        AutoGenerate();
        if (ProblemsFoundFlag) {
            ShowOnTop();
            return false;
        }
        SkipCFMCheck = false;
        return true;
    });
}

void OmbrCheck::vsfg_DblClick(const QString& key)
{
    if (key.isEmpty())
        return;
    if (store::CheckRequiredEntry(m_ctx))
        return;
    // A row can outlive its item (removed, or another job opened since the last rebuild).
    if (m_tree && !m_tree(key))
        return;
    emit openItem(key);
}

}  // namespace ombrelta::gui
