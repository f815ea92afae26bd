#include "shell/ItemEditor.h"

#include <algorithm>
#include <vector>

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "editors/airflow/InfVentDuct.h"
#include "editors/job/CustomerEditor.h"
#include "editors/job/RoomEditor.h"
#include "editors/job/SystemEditor.h"
#include "editors/job/ZoneEditor.h"
#include "editors/openings/DoorEditor.h"
#include "editors/openings/SkylightEditor.h"
#include "editors/openings/WindowEditor.h"
#include "editors/opaque/CeilingEditor.h"
#include "editors/opaque/FloorEditor.h"
#include "editors/opaque/WallEditor.h"
#include "setup/SetupWindow.h"
#include "shell/AccessLetters.h"

namespace ombrelta::gui {

ItemEditor::ItemEditor(const QString& windowName, store::AppContext& ctx, EditorHost& host, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_host(host)
{
    setObjectName(windowName);
}

void ItemEditor::SaveShown()
{
    CommitOpenCells(this);
    SaveNode();
}

void CommitOpenCells(QWidget* window)
{
    if (!window)
        return;
    bool committed = false;
    for (QAbstractItemView* grid : window->findChildren<QAbstractItemView*>()) {
        // A cell is opened for typing where it is current; the delegate's own signals commit
        // and close it, as the delegate does when the cell loses the focus.
        const QModelIndex cell = grid->currentIndex();
        QWidget* typing = cell.isValid() ? grid->indexWidget(cell) : nullptr;
        QAbstractItemDelegate* delegate = cell.isValid() ? grid->itemDelegateForIndex(cell) : nullptr;
        if (!typing || !delegate)
            continue;
        emit delegate->commitData(typing);
        emit delegate->closeEditor(typing, QAbstractItemDelegate::NoHint);
        committed = true;
    }
    // A grid that rebuilds its rows from an edit hands the edit on once the cell is done with;
    // the save that follows must find it made.
    if (committed)
        QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
}

void ItemEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    OrderTabsAsShown(this);
    renewAccessLetters();
}

void ItemEditor::giveAccessLetters(const QSet<QChar>& reserved)
{
    m_reservedLetters = reserved;
    renewAccessLetters();
}

void ItemEditor::renewAccessLetters()
{
    if (m_reservedLetters)
        GiveAccessLetters(this, *m_reservedLetters, m_letterPages);
}

namespace {

// The controls that take the focus by Tab, in the order the window shows them.
class TabStops {
public:
    explicit TabStops(QWidget* window) : m_window(window) { widget(window); }
    const QList<QWidget*>& stops() const { return m_stops; }

private:
    void widget(QWidget* w)
    {
        if (m_seen.contains(w) || (w != m_window && w->isWindow()))
            return;
        m_seen.insert(w);
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            widget(tabs->tabBar());
            for (int i = 0; i < tabs->count(); ++i)
                widget(tabs->widget(i));
            return;
        }
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            if (scroll->widget())
                widget(scroll->widget());
            return;
        }
        if ((w->focusPolicy() & Qt::TabFocus) && w != m_window) {
            m_stops << w;
            // A control's own parts (a list's text box, a table's editors) are its business;
            // a frame that takes the focus (a checkable one) still holds controls.
            if (!qobject_cast<QGroupBox*>(w))
                return;
        }
        if (w->layout())
            layout(w->layout());
        for (QObject* child : w->children()) {
            if (auto* c = qobject_cast<QWidget*>(child))
                widget(c);
        }
    }

    void item(QLayoutItem* item)
    {
        if (!item)
            return;
        if (item->widget())
            widget(item->widget());
        else if (item->layout())
            layout(item->layout());
    }

    void layout(QLayout* l)
    {
        if (auto* grid = qobject_cast<QGridLayout*>(l)) {
            struct Cell {
                int row;
                int column;
                int index;
            };
            std::vector<Cell> cells;
            for (int i = 0; i < grid->count(); ++i) {
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
                cells.push_back({row, column, i});
            }
            std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
                return a.row != b.row ? a.row < b.row : a.column < b.column;
            });
            for (const Cell& cell : cells)
                item(grid->itemAt(cell.index));
            return;
        }
        if (auto* form = qobject_cast<QFormLayout*>(l)) {
            for (int row = 0; row < form->rowCount(); ++row) {
                for (const QFormLayout::ItemRole role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                    item(form->itemAt(row, role));
            }
            return;
        }
        const auto* box = qobject_cast<QBoxLayout*>(l);
        const bool reversed = box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop);
        for (int i = 0; i < l->count(); ++i)
            item(l->itemAt(reversed ? l->count() - 1 - i : i));
    }

    QWidget* m_window;
    QList<QWidget*> m_stops;
    QSet<QWidget*> m_seen;
};

}  // namespace

void OrderTabsAsShown(QWidget* window)
{
    // A tab control is reached by its tab bar, which the order places with the controls. The
    // frame itself, which hands the keyboard on to the bar, would stay where it was made and
    // take Tab there, sending it back to its bar: after the last control the keyboard would
    // ring round the editor for ever.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        tabs->setFocusProxy(nullptr);
        tabs->setFocusPolicy(Qt::NoFocus);
    }
    // A tab bar's scroll arrows, shown where its tabs are wider than the editor, stay where the
    // bar was made too; the arrow keys move along the tabs as they do.
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        for (QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            arrow->setFocusPolicy(Qt::NoFocus);
    }
    const QList<QWidget*> stops = TabStops(window).stops();
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

QString ItemEditor::txtID() const
{
    return m_txtID ? m_txtID->text() : QString();
}

void ItemEditor::clearTxtID()
{
    if (m_txtID)
        m_txtID->clear();
}

QLineEdit* ItemEditor::addTxtID()
{
    if (!m_txtID) {
        m_txtID = new QLineEdit(this);
        m_txtID->setObjectName(QStringLiteral("txtID"));
        m_txtID->hide();
    }
    return m_txtID;
}

void ItemEditor::setTxtID(const QString& key)
{
    addTxtID()->setText(key);
}

const QStringList& StartupWindows()
{
    static const QStringList windows{QStringLiteral("frmCeiling"),  QStringLiteral("frmCompare"), QStringLiteral("frmCustInfo"),
                                     QStringLiteral("frmDoor"),     QStringLiteral("frmFloor"),   QStringLiteral("frmInfVentDuct"),
                                     QStringLiteral("frmSetup"),    QStringLiteral("frmSkylight"), QStringLiteral("frmWall"),
                                     QStringLiteral("frmWindow")};
    return windows;
}

ItemEditor* MakeEditor(const QString& windowName, store::AppContext& ctx, EditorHost& host, QWidget* parent)
{
    if (windowName == QLatin1String("frmInfVentDuct"))
        return new InfVentDuct(ctx, host, parent);
    if (windowName == QLatin1String("frmSetup"))
        return new SetupWindow(ctx, host, parent);
    if (windowName == QLatin1String("frmZone"))
        return new ZoneEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmCustInfo"))
        return new CustomerEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmSystem"))
        return new SystemEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmDoor"))
        return new DoorEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmWindow"))
        return new WindowEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmSkylight"))
        return new SkylightEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmWall"))
        return new WallEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmCeiling"))
        return new CeilingEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmFloor"))
        return new FloorEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmRoom"))
        return new RoomEditor(ctx, host, parent);
    return nullptr;
}

}  // namespace ombrelta::gui
