#include "shell/OmbrCheck.h"

#include <optional>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/ProgressDialog.h"
#include "shell/WindowConventions.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "shell/ScreenFit.h"
#include "shell/WindowKeys.h"

namespace ombrelta::gui {

namespace {

// Extra space under each row's text: 60 twips.
const int kRowPadding = TwipsToPixels(60);
// The list grows with its rows up to 2,500 twips, then scrolls.
constexpr double kMaxRowsTwips = 2500;
// Used as the window's frame when the grid is taller than the window.
constexpr double kFallbackFrameTwips = 300;

// A line keeps what its item lacks beside its key, so that a renamed parent retitles it.
constexpr int kMissingRole = Qt::UserRole;

void addRow(QTableWidget* grid, const QString& key, const QString& text, int row = -1,
            const QStringList& missing = {})
{
    if (row < 0)
        row = grid->rowCount();
    grid->insertRow(row);
    auto* keyItem = new QTableWidgetItem(key);
    keyItem->setData(kMissingRole, missing);
    grid->setItem(row, 0, keyItem);
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(row, 1, item);
}

void addLine(QTableWidget* grid, const shell::CheckedItem& line, int row = -1)
{
    addRow(grid, line.key, line.text(), row, line.missing);
}

QString keyAt(const QTableWidget* grid, int row)
{
    const QTableWidgetItem* item = grid->item(row, 0);
    return item ? item->text() : QString();
}

// The item number of a line's key; -1 for the no-errors line.
int nodeOf(const QString& key)
{
    bool ok = false;
    const int node = key.startsWith(QLatin1Char('n')) ? key.mid(1).toInt(&ok) : -1;
    return ok ? node : -1;
}

// Where the line of that item goes among lines in the tree's order, after lines of its own item.
int placeOf(const QTableWidget* grid, const shell::TreeLookup& tree, const QString& key)
{
    int low = 0;
    int high = grid->rowCount();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (!shell::TreeOrderLess(tree, key, keyAt(grid, mid)))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// The line the highlight is on, kept over a rebuild of the list by its item, and the row it
// stood on: none when no line is chosen.
struct ChosenLine {
    QString key;
    int row = 0;
};

std::optional<ChosenLine> chosenLine(const QTableWidget* grid)
{
    const int row = grid->currentRow();
    if (row < 0 || row >= grid->rowCount())
        return std::nullopt;
    return ChosenLine{keyAt(grid, row), row};
}

// Puts the highlight back on the line of the item chosen before the list was made again, so
// that the next Enter opens the item it opened. A line gone (its item mended or removed) hands
// the highlight to the line that took its place, the next item's, or the last line when none
// comes after it.
void chooseLine(QTableWidget* grid, const shell::TreeLookup& tree, const std::optional<ChosenLine>& chosen)
{
    if (!chosen || grid->rowCount() == 0)
        return;
    int row = -1;
    for (int r = 0; r < grid->rowCount() && row < 0; ++r) {
        if (keyAt(grid, r) == chosen->key)
            row = r;
    }
    // An item still in the tree has its place among the lines; one removed, the row it stood on.
    if (row < 0)
        row = std::min(tree && tree(chosen->key) ? placeOf(grid, tree, chosen->key) : chosen->row, grid->rowCount() - 1);
    grid->setCurrentCell(row, 1);
    grid->scrollToItem(grid->item(row, 1));
}

// Fits one row as fitRows fits them all.
void fitRow(QTableWidget* grid, int row)
{
    grid->resizeRowToContents(row);
    grid->setRowHeight(row, grid->rowHeight(row) + kRowPadding);
}

// Each row as high as its text needs at the grid's width, plus the padding.
void fitRows(QTableWidget* grid, int width)
{
    const int textWidth = width - 2 * grid->frameWidth() - grid->verticalScrollBar()->sizeHint().width();
    grid->setColumnWidth(1, std::max(40, textWidth));
    for (int row = 0; row < grid->rowCount(); ++row)
        fitRow(grid, row);
}

}  // namespace

OmbrCheckWindow::OmbrCheckWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_grid(new QTableWidget(this))
{
    setObjectName(QStringLiteral("frmOmbrCheck"));
    setWindowTitle(QStringLiteral("OmbrCheck (double click a row to load that item)"));
    KeepOnScreen(this);
    setAttribute(Qt::WA_DeleteOnClose);

    m_grid->setObjectName(QStringLiteral("vsfg"));
    m_grid->setColumnCount(2);
    m_grid->setColumnHidden(0, true);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabLeaves(m_grid);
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
    // Enter on a row opens its item as a double click does; Escape closes the window.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), m_grid);
        enter->setContext(Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            if (m_grid->currentRow() >= 0)
                emit m_grid->cellDoubleClicked(m_grid->currentRow(), m_grid->currentColumn());
        });
    }
    AnswerKeys(this);
    qApp->installEventFilter(this);
}

void OmbrCheckWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitRows(m_grid, width());
}

bool OmbrCheckWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
        m_blocked = event->type() == QEvent::WindowBlocked;
        QMetaObject::invokeMethod(this, &OmbrCheckWindow::followWindows, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

// Every window of the program passes here as it shows or hides: a menu, a list's drop-down or
// a tip opens over nothing, and the main window it belongs to stays under it.
bool OmbrCheckWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    const Qt::WindowType kind = window->windowType();
    if (!window->isWindow() || window == this || window == parentWidget() || (kind != Qt::Window && kind != Qt::Dialog))
        return false;
    if (type == QEvent::Show)
        m_over.append(window);
    else if (!m_over.removeAll(window))
        return false;
    // Followed once the work that showed or closed the window is over: a window closed may be
    // followed at once by the next (Open's dialog by the question whether to save the job), over
    // which the list must not come back.
    QMetaObject::invokeMethod(this, &OmbrCheckWindow::followWindows, Qt::QueuedConnection);
    return false;
}

bool OmbrCheckWindow::blockedByModal() const
{
    return m_blocked && QApplication::activeModalWidget();
}

bool OmbrCheckWindow::comeForward()
{
    if (blockedByModal())
        return false;
    m_over.clear();
    m_steppedAside = false;
    return true;
}

void OmbrCheckWindow::followWindows()
{
    const bool aside = !m_over.isEmpty() || blockedByModal();
    if (aside && isVisible()) {
        m_steppedAside = true;
        hide();
    } else if (!aside && m_steppedAside) {
        m_steppedAside = false;
        // Back where it was, above the others, leaving the keyboard to the window that has it.
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        raise();
    }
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
    // Only an item that lacks inputs stops the caller: a window left open with nothing to list
    // says so and lets the reports (or the walls) go ahead.
    const bool found = rebuild(true) && m_window && !keyAt(m_window->grid(), 0).isEmpty();
    ProblemsFoundFlag = found;
    return found;
}

void OmbrCheck::FollowEdits(const QString& written)
{
    if (!m_window || !m_window->shown())
        return;
    if (written.isEmpty() || nodeOf(written) < 0 || (m_tree && !m_tree(written)))
        Generate();
    else
        follow(written);
}

void OmbrCheck::follow(const QString& written)
{
    QTableWidget* grid = m_window->grid();
    const std::optional<ChosenLine> chosen = chosenLine(grid);
    // The item's own line and its parent's: the parent's openings count the item's size.
    QList<int> nodes{nodeOf(written)};
    const std::optional<shell::TreeItemInfo> item = m_tree ? m_tree(written) : std::nullopt;
    if (item && nodeOf(item->parentKey) >= 0)
        nodes << nodeOf(item->parentKey);
    const std::vector<shell::CheckedItem> lines = shell::CheckItems(m_ctx, !SkipCFMCheck, m_tree, nodes);
    QSet<QString> refitted;
    for (int node : nodes) {
        const QString key = QStringLiteral("n") + QString::number(node);
        for (int row = grid->rowCount() - 1; row >= 0; --row) {
            if (keyAt(grid, row) == key)
                grid->removeRow(row);
        }
    }
    for (const shell::CheckedItem& line : lines) {
        const int row = placeOf(grid, m_tree, line.key);
        addLine(grid, line, row);
        refitted << line.key;
    }
    // The lines below the item are titled through its caption, which the save may have changed.
    const auto below = [&](QString key) {
        for (int depth = 0; depth < 64 && !key.isEmpty(); ++depth) {
            const std::optional<shell::TreeItemInfo> info = m_tree(key);
            if (!info)
                return false;
            if (info->parentKey == written)
                return true;
            key = info->parentKey;
        }
        return false;
    };
    for (int row = 0; m_tree && row < grid->rowCount(); ++row) {
        const QString key = keyAt(grid, row);
        if (key.isEmpty() || !below(key))
            continue;
        const shell::CheckedItem line{key, GenNodeTitle(key), grid->item(row, 0)->data(kMissingRole).toStringList()};
        if (grid->item(row, 1)->text() != line.text()) {
            grid->item(row, 1)->setText(line.text());
            refitted << key;
        }
    }
    // The no-errors line stands alone, and only in an empty list.
    const bool listed = grid->rowCount() > 0 && !keyAt(grid, grid->rowCount() - 1).isEmpty();
    for (int row = grid->rowCount() - 1; listed && row >= 0; --row) {
        if (keyAt(grid, row).isEmpty())
            grid->removeRow(row);
    }
    if (grid->rowCount() == 0) {
        addRow(grid, QString(), QStringLiteral("No errors detected at this time!"));
        refitted << QString();
    }
    for (int row = 0; !refitted.isEmpty() && row < grid->rowCount(); ++row) {
        if (refitted.contains(keyAt(grid, row)))
            fitRow(grid, row);
    }
    fitHeight();
    chooseLine(grid, m_tree, chosen);
}

bool OmbrCheck::rebuild(bool automatic)
{
    m_recheckPending = false;
    OmbrCheckWindow* window = ensureWindow();
    QTableWidget* grid = window->grid();
    const std::optional<ChosenLine> chosen = chosenLine(grid);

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
        addLine(grid, item);

    if (grid->rowCount() == 0 && !window->shown()) {
        m_window = nullptr;
        window->deleteLater();
        return false;
    }
    // An open window with nothing to list says so, whichever check ran.
    if (grid->rowCount() == 0)
        addRow(grid, QString(), QStringLiteral("No errors detected at this time!"));
    fitRows(grid, window->width());
    fitHeight();
    chooseLine(grid, m_tree, chosen);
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
    // Stepped aside for a modal window, it comes back once that window closes.
    if (!window->comeForward())
        return;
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

void OmbrCheck::JobReplaced()
{
    if (m_window && m_window->shown())
        Generate();
}

void OmbrCheck::ItemsChanged()
{
    if (!m_window || !m_window->shown() || m_recheckPending)
        return;
    m_recheckPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_recheckPending && m_window && m_window->shown())
                Generate();
            m_recheckPending = false;
        },
        Qt::QueuedConnection);
}

void OmbrCheck::vsfg_DblClick(const QString& key)
{
    if (key.isEmpty())
        return;
    if (store::CheckRequiredEntry(m_ctx))
        return;
    // A row can outlive its item, removed since the last rebuild.
    if (m_tree && !m_tree(key))
        return;
    emit openItem(key);
}

}  // namespace ombrelta::gui
