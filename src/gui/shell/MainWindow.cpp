#include "shell/MainWindow.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QMenuBar>

#include "calc/elements/CompareWindow.h"
#include "core/calc/common/Notices.h"
#include "calc/elements/ElementLoadServices.h"
#include "editors/job/CustomerEditor.h"
#include "setup/SetupWindow.h"
#include "shell/AccessLetters.h"
#include "shell/DrillDownPicker.h"
#include "shell/LeftPane.h"
#include "shell/MainWindowRows.h"
#include "shell/NumericBox.h"
#include "shell/OmbrCheck.h"
#include "shell/ScreenFit.h"
#include "shell/ProgressDialog.h"
#include "shell/Shutdown.h"
#include "shell/Startup.h"
#include "shell/SplashWindow.h"
#include "shell/TreeEvents.h"
#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/NodeIds.h"
#include "job/TreeQueries.h"

namespace ombrelta::gui {

using store::BusyPointer;
using store::FlagGuard;

namespace {

// The hourglass for one scope.
// Light red: the open element still lacks inputs.
const QColor kIncomplete(255, 128, 128);

// The eleven item editors that a new job reloads empty.
const QStringList& itemEditorWindows()
{
    static const QStringList windows{QStringLiteral("frmCustInfo"), QStringLiteral("frmSystem"), QStringLiteral("frmZone"),
                                     QStringLiteral("frmRoom"),     QStringLiteral("frmWall"),   QStringLiteral("frmWindow"),
                                     QStringLiteral("frmDoor"),     QStringLiteral("frmCeiling"), QStringLiteral("frmSkylight"),
                                     QStringLiteral("frmFloor"),    QStringLiteral("frmInfVentDuct")};
    return windows;
}

const QString& customerKey()
{
    static const QString key = QStringLiteral("custinfo");
    return key;
}

// A pointer more than 10 pixels away from the press starts a drag.
constexpr double kDragDistanceSquared = 100;

const QString& placementKey()
{
    static const QString key = QStringLiteral("MainWindow/Placement");
    return key;
}

// A press on a window, a frame, a caption or a page of tabs, or on a control that is
// disabled: the press lands beside the controls and changes no value.
bool besideTheControls(const QWidget* widget)
{
    if (!widget->isEnabled() || qobject_cast<const ItemEditor*>(widget) || qobject_cast<const QStackedWidget*>(widget)
        || qobject_cast<const QTabWidget*>(widget))
        return true;
    const QMetaObject* kind = widget->metaObject();
    if (kind == &QLabel::staticMetaObject)
        return true;
    if (kind == &QGroupBox::staticMetaObject)
        return !static_cast<const QGroupBox*>(widget)->isCheckable();
    if (kind != &QWidget::staticMetaObject && kind != &QFrame::staticMetaObject)
        return false;
    // A list's, a grid's or a text box's viewport is the control itself.
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return !area || area->viewport() != widget || area->metaObject() == &QScrollArea::staticMetaObject;
}

// A click on a closed drop-down list whose one entry is not chosen yet chooses it, as the
// click that would open the list and the click on that entry would.
bool choseSoleEntry(QObject* watched, const QMouseEvent* press)
{
    auto* box = qobject_cast<QComboBox*>(watched);
    if (!box || press->button() != Qt::LeftButton || box->isEditable() || !box->isEnabled() || box->count() != 1
        || box->currentIndex() == 0)
        return false;
    box->setFocus(Qt::MouseFocusReason);
    box->setCurrentIndex(0);
    const QString text = box->itemText(0);
    // What the choice sets off may rebuild the list, or the window that holds it.
    const QPointer<QComboBox> kept(box);
    emit box->activated(0);
    if (kept)
        emit kept->textActivated(text);
    return true;
}

// The editor area: as large as the editor in front asks, so that a tall editor does not make
// the window taller than the screen while another one is shown; a window too small for an
// editor scrolls it.
class EditorStack : public QStackedWidget {
public:
    EditorStack()
    {
        connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
    }
    QSize sizeHint() const override { return currentWidget() ? currentWidget()->sizeHint() : QStackedWidget::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        return currentWidget() ? currentWidget()->minimumSizeHint() : QStackedWidget::minimumSizeHint();
    }
    // What the largest editor asks for.
    QSize largestSizeHint() const
    {
        QSize largest;
        for (int i = 0; i < count(); ++i)
            largest = largest.expandedTo(widget(i)->sizeHint()).expandedTo(widget(i)->minimumSizeHint());
        return largest;
    }
};

}  // namespace

// The window's answer to the core: the program's message boxes as before, and the current
// item loads into the boxes of the left pane.
class MainWindow::Ui : public store::UserInterface {
public:
    Ui(MainWindow& window, store::UserInterface& inner) : m_window(window), m_inner(inner) {}

    store::MsgAnswer message(const QString& text, store::MsgIcon icon, store::MsgButtons buttons,
                             const QString& title) override
    {
        return m_inner.message(text, icon, buttons, title);
    }
    void processEvents() override { m_inner.processEvents(); }
    void setBusy(bool busy) override { m_inner.setBusy(busy); }
    void openFile(const QString& path) override { m_inner.openFile(path); }
    void setCurrentLoads(double heat, double sens, double lat) override
    {
        m_window.setCurrentLoads(heat, sens, lat);
        m_inner.setCurrentLoads(heat, sens, lat);
    }
    void clearCurrentLoads() override
    {
        m_window.clearCurrentLoads();
        m_inner.clearCurrentLoads();
    }

private:
    MainWindow& m_window;
    store::UserInterface& m_inner;
};

void MainWindow::handle(const QString& procedure, const std::function<void()>& fn)
{
    try {
        store::trap(m_ctx, QStringLiteral("frmMain"), procedure, fn);
    } catch (const store::RuntimeError& e) {
        store::LogError(m_ctx, e, QStringLiteral("frmMain"), procedure);
    } catch (const std::exception& e) {
        store::LogError(m_ctx, store::RuntimeError(store::kErrInvalidUse, QString::fromLocal8Bit(e.what())),
                        QStringLiteral("frmMain"), procedure);
    } catch (...) {
        // A procedure below that has told its error already ends here.
    }
}

MainWindow::MainWindow(store::AppContext& ctx, QWidget* parent)
    : QMainWindow(parent),
      m_ctx(ctx),
      m_previousUi(&ctx.ui()),
      m_ui(std::make_unique<Ui>(*this, ctx.ui())),
      m_loads(std::make_unique<calc::elements::ElementLoadServices>(ctx)),
      m_check(new OmbrCheck(ctx, this, this)),
      m_pane(new LeftPane(ctx)),
      m_tree(new JobTreeView(ctx.jobTree(), *this)),
      m_editorArea(new EditorStack),
      m_emptyArea(new QWidget)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(shell::MainWindowTitle(m_ctx));
    m_programEnd = [] { QCoreApplication::exit(0); };
    m_ctx.setUi(m_ui.get());
    NumericBox::setMessages(m_ui.get());
    m_ctx.setLoadServices(m_loads.get());
    m_ctx.setShellServices(this);

    m_check->setTreeLookup(shell::LookupIn(m_ctx.jobTree()));
    connect(m_check, &OmbrCheck::openItem, this, [this](const QString& key) {
        handle(QStringLiteral("vsfg_DblClick()"), [&] {
            m_ctx.jobTree().select(key);
            NodeClick(key);
        });
    });

    m_pane->setTree(m_tree);
    m_pane->onSplitterReleased = [this](double width) {
        handle(QStringLiteral("picSize_MouseUp()"), [&] { shell::StorePaneWidth(m_ctx, width); });
    };

    m_emptyArea->setObjectName(QStringLiteral("MDIClient"));
    m_emptyArea->setAutoFillBackground(true);
    QPalette workspace = m_emptyArea->palette();
    workspace.setColor(QPalette::Window, workspace.color(QPalette::Dark));
    m_emptyArea->setPalette(workspace);
    m_editorArea->setObjectName(QStringLiteral("editorArea"));
    m_editorArea->addWidget(m_emptyArea);

    auto* editorScroll = new QScrollArea;
    editorScroll->setObjectName(QStringLiteral("editorScroll"));
    editorScroll->setFrameShape(QFrame::NoFrame);
    editorScroll->setWidgetResizable(true);
    editorScroll->setWidget(m_editorArea);

    auto* central = new QWidget;
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(m_pane);
    columns->addWidget(editorScroll, 1);
    setCentralWidget(central);

    buildMenus();
    buildCommands();
    AnswerKeys(this, {}, EscapeKey::Ignored);
    // Whether the editor in front was used since it opened (eventFilter).
    qApp->installEventFilter(this);

    // 11880 x 8085 twips, centred; placeOnScreen fits it to the editors and the screen, and
    // the window system's frame is fitted in too once it is known.
    KeepOnScreen(this);
    resize(TwipsToPixels(11880), TwipsToPixels(8085));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    const QScreen* onScreen = screen();
    if (!onScreen || isMaximized() || isFullScreen())
        return;
    // The top left corner that puts the frame wholly on the screen, or as much of it as fits
    // with its title bar in reach.
    const QPoint corner = FitInto(frameGeometry(), onScreen->availableGeometry()).topLeft();
    if (corner != frameGeometry().topLeft())
        move(corner);
}

void MainWindow::placeOnScreen()
{
    const QScreen* onScreen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!onScreen)
        return;
    // The place the window was left in comes back as Qt saved it, frame and inside together.
    // Qt fits a place left on a larger screen into this one, and the window's keeper fits its
    // frame once it shows.
    if (m_placement && restoreGeometry(m_placement->value(placementKey()).toByteArray()))
        return;
    const QRect available = onScreen->availableGeometry();
    // The window manager's frame is not known before the first show: room is left for a
    // title bar and borders.
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2;
    const QSize room = available.size() - QSize(2 * border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
    // The left pane, the menus and the add-item bar around the largest editor.
    int bars = menuBar()->sizeHint().height();
    if (const QToolBar* items = findChild<QToolBar*>(QStringLiteral("mnuItems")))
        bars += items->sizeHint().height();
    const QSize around(std::max(m_pane->width(), m_pane->sizeHint().width()), bars);
    const QSize wanted = QSize(TwipsToPixels(11880), TwipsToPixels(8085))
                             .expandedTo(around + static_cast<EditorStack*>(m_editorArea)->largestSizeHint());
    resize(wanted.boundedTo(room));
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    move(FitInto(frame, available).topLeft());
}

MainWindow::~MainWindow()
{
    if (NumericBox::messages() == m_ui.get())
        NumericBox::setMessages(nullptr);
    m_ctx.setShellServices(nullptr);
    m_ctx.setLoadServices(nullptr);
    m_ctx.setUi(m_previousUi);
}

void MainWindow::MDIForm_Load(SplashWindow* splash)
{
    m_dragCandidate.clear();
    m_dragStart = QPointF(-1, -1);
    FlagGuard loading(m_ctx.LoadingFlag);
    QPointer<SplashWindow> shown(splash);
    auto step = [&](int value) {
        if (shown)
            shown->pb()->setValue(value);
        m_ctx.ui().processEvents();
    };
    handle(QStringLiteral("MDIForm_Load()"), [&] {
        if (shown)
            shown->pb()->setRange(0, 12);
        step(0);
        store::MakeTree(m_ctx);
        step(1);
        // The editors fill in a new job's defaults as they load: the job is unchanged still.
        store::KeepUnchangedThrough(m_ctx, [&] {
            int value = 1;
            for (const QString& name : StartupWindows()) {
                loadEditorWindow(name);
                step(++value);
            }
            if (const std::optional<shell::PaneDefaults> defaults = shell::ReadPaneDefaults(m_ctx)) {
                m_pane->restoreWidth(defaults->paneWidth);
                m_ctx.CurrentDesignHour = defaults->designHour;
            }
            m_ctx.jobTree().select(customerKey());
            if (shown)
                shown->close();
            m_ctx.ui().processEvents();
            NodeClick(customerKey());
        });
    });
    // Whatever happened, the splash window does not outstay the load.
    if (shown)
        shown->close();
}

void MainWindow::loadEditorWindow(const QString& name)
{
    if (m_windows.value(name))
        return;
    QWidget* window = nullptr;
    if (name == QLatin1String("frmCompare")) {
        // The panel's lookup tables are filled as it loads, before any calculation runs.
        m_loads->LoadTables();
        window = new CompareWindow;
    } else {
        window = MakeEditor(name, m_ctx, *this, nullptr);
    }
    if (!window)
        return;
    if (auto* customer = qobject_cast<gui::CustomerEditor*>(window)) {
        // A new unit: the door, skylight and window editors run their set-up again.
        customer->core().rerunOpeningSetup = [this] {
            for (const char* opening : {"frmDoor", "frmSkylight", "frmWindow"}) {
                if (QWidget* editor = m_windows.value(QString::fromLatin1(opening)))
                    QMetaObject::invokeMethod(editor, "Form_Load");
            }
        };
    }
    if (auto* setup = qobject_cast<gui::SetupWindow*>(window)) {
        // A city's figures changed: Customer Information shows them as the loads now take them.
        setup->core().cities.citiesChanged = [this] {
            if (auto* customer = qobject_cast<gui::CustomerEditor*>(m_windows.value(QStringLiteral("frmCustInfo")).data()))
                customer->core().WeatherCitiesChanged();
        };
    } else if (auto* editor = qobject_cast<ItemEditor*>(window)) {
        // Alt and a letter reach each box and button of an item editor; the menu bar's letters
        // stay the bar's. The setup editor letters its own tabs and buttons.
        editor->giveAccessLetters(MenuBarLetters(menuBar()));
    }
    m_editorArea->addWidget(window);
    m_windows.insert(name, window);
}

QWidget* MainWindow::editorWindow(const QString& name)
{
    loadEditorWindow(name);
    return m_windows.value(name);
}

QWidget* MainWindow::activeEditor() const
{
    QWidget* current = m_editorArea->currentWidget();
    return current == m_emptyArea ? nullptr : current;
}

void MainWindow::ShowForm(QWidget* window)
{
    if (!window)
        return;
    clearCurrentItem();
    putInFront(window);
}

void MainWindow::clearCurrentItem()
{
    // Empty and in their usual colour: the item put in front next fills them, and colours them
    // only when it lacks a required input itself.
    clearCurrentLoads();
    setCurrentLoadsValid(true);
}

void MainWindow::putInFront(QWidget* window)
{
    if (!window)
        return;
    if (m_editorArea->indexOf(window) < 0)
        m_editorArea->addWidget(window);
    m_editorArea->setCurrentWidget(window);
    window->show();
    window->raise();
}

void MainWindow::NodeClick(const QString& key)
{
    if (store::CheckRequiredEntry(m_ctx))
        return;
    BusyPointer busy(m_ctx.ui());
    // The editor left and the one opened are one command: what their roll-ups find about the
    // building is told once.
    const calc::rollup::CommandInformation command(m_ctx);
    // What an editor writes only because it was looked at is no change of the job: what it
    // fills in as it opens, and what it writes as it is left when nobody used it meanwhile.
    const auto open = [&] {
        if (!store::TreeNodeExists(m_ctx, key))
            return;
        FlagGuard editorBusy(m_ctx.EditorBusyFlag);
        clearCurrentItem();
        openByTag(key, m_ctx.jobTree().item(key).tag);
        m_editorTouched = false;
    };
    if (m_editorTouched) {
        store::SaveActiveForm(m_ctx);
        store::KeepUnchangedThrough(m_ctx, open);
    } else {
        store::KeepUnchangedThrough(m_ctx, [&] {
            store::SaveActiveForm(m_ctx);
            open();
        });
    }
}

namespace {

bool IsUncarriedLetter(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers held = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return held == Qt::AltModifier && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
}

}  // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The press goes on to the parents of a widget that takes none; each is looked at.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && !besideTheControls(widget) && inEditorArea(widget))
            m_editorTouched = true;
        if (event->type() == QEvent::MouseButtonPress && choseSoleEntry(watched, static_cast<QMouseEvent*>(event)))
            return true;
        break;
    case QEvent::KeyPress:
        // Alt with a letter is a letter's key: one that reaches a control here was carried by
        // no caption, button or menu, and types nothing into the box that has the keyboard.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && inEditorArea(widget) && IsUncarriedLetter(*static_cast<QKeyEvent*>(event)))
            return true;
        [[fallthrough]];
    case QEvent::Wheel:
    case QEvent::Drop:
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && inEditorArea(widget))
            m_editorTouched = true;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::inEditorArea(const QWidget* widget) const
{
    // Across windows too: a calculator, a list dropped down or a dialog opened from an editor
    // belongs to it.
    for (const QWidget* part = widget; part; part = part->parentWidget()) {
        if (part == m_editorArea)
            return true;
    }
    return false;
}

void MainWindow::openByTag(const QString& key, const QString& tag)
{
    static const QHash<QString, QString> named{
        {QStringLiteral("system"), QStringLiteral("frmSystem")},     {QStringLiteral("zone"), QStringLiteral("frmZone")},
        {QStringLiteral("room"), QStringLiteral("frmRoom")},         {QStringLiteral("wall"), QStringLiteral("frmWall")},
        {QStringLiteral("window"), QStringLiteral("frmWindow")},     {QStringLiteral("door"), QStringLiteral("frmDoor")},
        {QStringLiteral("ceiling"), QStringLiteral("frmCeiling")},   {QStringLiteral("skylight"), QStringLiteral("frmSkylight")},
        {QStringLiteral("floor"), QStringLiteral("frmFloor")}};
    static const QStringList frames{QStringLiteral("frameInf"), QStringLiteral("frameVent"), QStringLiteral("frameDuct")};
    static const QStringList infTags{QStringLiteral("inf"), QStringLiteral("vent"), QStringLiteral("duct")};

    if (tag == QLatin1String("custinfo")) {
        QWidget* window = editorWindow(QStringLiteral("frmCustInfo"));
        if (auto* editor = qobject_cast<ItemEditor*>(window))
            editor->LoadNode(key);
        putInFront(window);
    } else if (named.contains(tag)) {
        QWidget* window = editorWindow(named.value(tag));
        if (auto* editor = qobject_cast<ItemEditor*>(window)) {
            editor->LoadNode(key);
            editor->PopNames();
        }
        putInFront(window);
        // The system editor's piping picker is not refreshed.
        if (tag == QLatin1String("window"))
            refreshPickers(window, {QStringLiteral("dd"), QStringLiteral("dd2")});
        else if (tag != QLatin1String("system") && tag != QLatin1String("zone") && tag != QLatin1String("room"))
            refreshPickers(window, {QStringLiteral("dd")});
    } else if (infTags.contains(tag)) {
        QWidget* window = editorWindow(QStringLiteral("frmInfVentDuct"));
        const int shown = static_cast<int>(infTags.indexOf(tag));
        for (int i = 0; i < frames.size(); ++i) {
            if (auto* frame = window ? window->findChild<QWidget*>(frames[i]) : nullptr)
                frame->setVisible(i == shown);
        }
        // The three items share the record of the system's infiltration item.
        const QString infKey =
            tag == QLatin1String("inf") ? key : QStringLiteral("n%1").arg(store::GetInfNodeID(m_ctx, key));
        if (auto* editor = qobject_cast<ItemEditor*>(window))
            editor->LoadNode(infKey);
        putInFront(window);
        QStringList pickers;
        for (int run = 1; run <= 4; ++run)
            pickers << ArrayName(QStringLiteral("DuctDD"), run) << ArrayName(QStringLiteral("DuctDDRa"), run);
        refreshPickers(window, pickers);
    } else if (tag == QLatin1String("load") || tag == QLatin1String("block") || tag == QLatin1String("cfm")
               || tag == QLatin1String("summary")) {
        putInFront(editorWindow(QStringLiteral("frmCompare")));
    } else if (tag == QLatin1String("setup")) {
        QWidget* window = editorWindow(QStringLiteral("frmSetup"));
        putInFront(window);
        refreshPickers(window, {QStringLiteral("dd")});
    }
}

void MainWindow::refreshPickers(QWidget* window, const QStringList& names)
{
    if (!window)
        return;
    for (const QString& name : names) {
        if (auto* picker = window->findChild<DrillDownPicker*>(name))
            picker->refreshlayout();
    }
}

store::ActiveFormInfo MainWindow::ActiveForm() const
{
    QWidget* front = activeEditor();
    if (!front)
        return {};
    if (front->objectName() == QLatin1String("frmCustInfo"))
        return {store::ActiveFormKind::CustomerEditor, QString()};
    if (auto* editor = qobject_cast<ItemEditor*>(front); editor && editor->hasTxtID())
        return {store::ActiveFormKind::ItemEditor, editor->txtID()};
    return {store::ActiveFormKind::Other, QString()};
}

void MainWindow::SaveActiveEditor()
{
    if (auto* editor = qobject_cast<ItemEditor*>(activeEditor()))
        editor->SaveShown();
}

void MainWindow::ShowCustomerEditor(bool focusJobNumber)
{
    QWidget* customer = editorWindow(QStringLiteral("frmCustInfo"));
    ShowForm(customer);
    if (!focusJobNumber || !customer)
        return;
    if (auto* box = customer->findChild<QWidget*>(ArrayName(QStringLiteral("txtcust"), 10)))
        box->setFocus();
}

void MainWindow::WorkingJobReplaced()
{
    m_check->JobReplaced();
}

void MainWindow::JobItemsChanged()
{
    m_check->ItemsChanged();
}

void MainWindow::JobNumberChanged()
{
    QWidget* customer = m_windows.value(QStringLiteral("frmCustInfo"));
    if (auto* box = customer ? customer->findChild<QLineEdit*>(ArrayName(QStringLiteral("txtcust"), 10)) : nullptr)
        box->setText(m_ctx.Customer.jobNumber);
    // The job store sets the number when it opens a job: the title names it from then on.
    setWindowTitle(shell::MainWindowTitle(m_ctx));
}

void MainWindow::ReloadEditors(const std::function<void()>& loaded)
{
    for (const QString& name : itemEditorWindows()) {
        QPointer<QWidget> window = m_windows.take(name);
        if (!window)
            continue;
        m_editorArea->removeWidget(window);
        delete window;
    }
    for (const QString& name : StartupWindows()) {
        loadEditorWindow(name);
        if (loaded)
            loaded();
    }
}

void MainWindow::ReloadSetup()
{
    const QString name = QStringLiteral("frmSetup");
    QPointer<QWidget> old = m_windows.take(name);
    const bool inFront = old && activeEditor() == old;
    if (old) {
        m_editorArea->removeWidget(old);
        delete old;
    }
    m_editorArea->setCurrentWidget(inFront ? m_emptyArea : m_editorArea->currentWidget());
    loadEditorWindow(name);
    if (inFront)
        ShowForm(m_windows.value(name));
}

void MainWindow::ClearItemKeys()
{
    for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
        if (auto* editor = qobject_cast<ItemEditor*>(window.data()))
            editor->clearTxtID();
    }
}

void MainWindow::PressWallDirection(int direction)
{
    if (auto* wall = dynamic_cast<WallEditorCommands*>(editorWindow(QStringLiteral("frmWall"))))
        wall->PressWallDirection(direction);
}

void MainWindow::SetWallLength(const QString& text)
{
    if (auto* wall = dynamic_cast<WallEditorCommands*>(editorWindow(QStringLiteral("frmWall"))))
        wall->SetWallLength(text);
}

void MainWindow::setCurrentLoads(double heat, double sens, double lat)
{
    const double values[] = {heat, sens, lat};
    for (int i = 0; i < 3; ++i)
        m_pane->load(i)->setText(QString::number(static_cast<qlonglong>(store::RoundTo(values[i], 0))));
}

void MainWindow::clearCurrentLoads()
{
    for (int i = 0; i < 3; ++i)
        m_pane->load(i)->clear();
}

void MainWindow::setCurrentLoadsValid(bool valid)
{
    m_pane->setLoadsColor(valid ? palette().color(QPalette::Window) : kIncomplete);
}

void MainWindow::trvMain_KeyMove(const QString& key)
{
    handle(QStringLiteral("trvMain_KeyDown()"), [&] {
        if (store::CheckRequiredEntry(m_ctx))
            return;
        m_ctx.jobTree().select(key);
        NodeClick(key);
    });
}

void MainWindow::trvMain_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& at)
{
    (void)shift;
    if (m_mouseDownBusy)
        return;
    FlagGuard busy(m_mouseDownBusy);
    handle(QStringLiteral("trvMain_MouseDown()"), [&] {
        if (store::CheckRequiredEntry(m_ctx))
            return;
        const QString key = m_tree->keyAt(at);
        if (key.isEmpty())
            return;
        if (shell::IsDraggableTag(m_ctx.jobTree().item(key).tag)) {
            m_dragCandidate = key;
            m_dragStart = at;
        } else {
            m_dragCandidate.clear();
            m_dragStart = QPointF(-1, -1);
        }
        if (button != Qt::LeftButton && button != Qt::RightButton)
            return;
        m_ctx.jobTree().select(key);
        NodeClick(key);
        if (button == Qt::RightButton && key != customerKey() && key != QLatin1String("setup")) {
            static const QStringList systemValues{QStringLiteral("inf"), QStringLiteral("vent"), QStringLiteral("duct")};
            const QString tag = store::GetNodeTag(m_ctx, store::NodeNumberText(key));
            if (systemValues.contains(tag))
                m_popTreeSystem->popup(QCursor::pos());
            else if (tag != QLatin1String("load"))
                m_popTreeRight->popup(QCursor::pos());
        }
    });
}

void MainWindow::trvMain_MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, const QPoint& at)
{
    if (m_dragging) {
        trvMain_DragOver(at);
        return;
    }
    if (buttons != Qt::LeftButton || m_mouseDownBusy)
        return;
    const QString key = m_tree->keyAt(at);
    if (key.isEmpty() || m_dragCandidate.isEmpty() || m_dragStart.x() == -1 || m_dragStart.y() == -1)
        return;
    if (!shell::IsDraggableTag(m_ctx.jobTree().item(key).tag)) {
        m_dragging = false;
        return;
    }
    const double dx = at.x() - m_dragStart.x();
    const double dy = at.y() - m_dragStart.y();
    if (dx * dx + dy * dy <= kDragDistanceSquared)
        return;
    m_dragging = true;
    m_copyMode = shift.testFlag(Qt::ControlModifier);
    m_tree->viewport()->setCursor(m_copyMode ? Qt::DragCopyCursor : Qt::DragMoveCursor);
    trvMain_DragOver(at);
}

void MainWindow::trvMain_DragOver(const QPoint& at)
{
    if (!m_dragging)
        return;
    QString target;
    handle(QStringLiteral("trvMain_DragOver()"), [&] {
        const QString key = m_tree->keyAt(at);
        if (shell::CanDrop(m_ctx, m_dragCandidate, key))
            target = key;
    });
    m_tree->display()->setDropHighlight(target);
}

void MainWindow::trvMain_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& at)
{
    (void)button;
    (void)shift;
    if (m_dragging) {
        if (m_tree->viewport()->rect().contains(at))
            trvMain_DragDrop(at);
        else
            endDrag();
    }
    m_dragCandidate.clear();
    m_dragStart = QPointF(-1, -1);
    m_tree->viewport()->unsetCursor();
    m_tree->display()->setDropHighlight(QString());
}

void MainWindow::trvMain_DragDrop(const QPoint& at)
{
    (void)at;
    const QString target = m_tree->display()->dropHighlight();
    const QString source = m_dragCandidate;
    if (target.isEmpty()) {
        endDrag();
        return;
    }
    if (m_ctx.SettingTabletDrag) {
        store::ItemClipboard& clipboard = m_ctx.jobTree().clipboard();
        clipboard.ClipboardKey = source;
        clipboard.DropTargetKey = target;
        m_tree->viewport()->unsetCursor();
        m_dragging = false;
        m_ctx.ui().processEvents();
        const QSize size = m_popDrag->sizeHint();
        m_popDrag->popup(QCursor::pos() - QPoint(qRound(size.width() / 2.0), qRound(size.height() / 2.0)));
    } else {
        handle(QStringLiteral("trvMain_DragDrop()"), [&] {
            if (shell::DropItem(m_ctx, source, target, m_copyMode).isEmpty())
                return;
            openMovedTo(target);
        });
    }
    if (m_ctx.jobTree().contains(target))
        m_tree->setItemExpanded(target, true);
    m_tree->display()->setDropHighlight(QString());
    endDrag();
}

void MainWindow::endDrag()
{
    m_dragging = false;
    m_tree->viewport()->unsetCursor();
    m_tree->display()->setDropHighlight(QString());
}

void MainWindow::dropFromClipboard(bool copy)
{
    handle(copy ? QStringLiteral("popDragCopy_Click()") : QStringLiteral("popDragMove_Click()"), [&] {
        const store::ItemClipboard clipboard = m_ctx.jobTree().clipboard();
        const QString source = clipboard.ClipboardKey;
        const QString target = clipboard.DropTargetKey;
        // Both are looked up again: the tree may have changed while the menu was open.
        if (!shell::CanDrop(m_ctx, source, target))
            return;
        if (shell::DropItem(m_ctx, source, target, copy).isEmpty())
            return;
        openMovedTo(target);
    });
}

void MainWindow::openMovedTo(const QString& target)
{
    // The editor in front may show the item just moved, over whose rewritten row it must not
    // save: no editor keeps its item. The target then opens whole, as a click opens it, its
    // construction's description and its loads shown.
    ClearItemKeys();
    m_ctx.jobTree().select(target);
    NodeClick(target);
}

void MainWindow::trvMain_Expand(const QString& key)
{
    handle(QStringLiteral("trvMain_Expand()"), [&] {
        m_ctx.jobTree().setExpanded(key, true);
        if (store::CheckRequiredEntry(m_ctx))
            return;
        shell::StoreExpanded(m_ctx, key, true);
    });
}

void MainWindow::trvMain_Collapse(const QString& key)
{
    handle(QStringLiteral("trvMain_Collapse()"), [&] {
        m_ctx.jobTree().setExpanded(key, false);
        if (store::CheckRequiredEntry(m_ctx))
            return;
        // The building root never stays collapsed.
        if (m_ctx.jobTree().parentKey(key).isEmpty())
            m_tree->setItemExpanded(key, true);
        shell::StoreExpanded(m_ctx, key, false);
    });
}

void MainWindow::savePendingEdits()
{
    // An editor nobody used since it opened holds nothing to save: an untouched customer
    // editor writes no customer row.
    if (m_ctx.LoadingFlag || !m_editorTouched)
        return;
    handle(QStringLiteral("SaveActiveForm()"), [&] { store::SaveActiveForm(m_ctx); });
}

void MainWindow::CheckExit(bool& cancel)
{
    savePendingEdits();
    // Setup's unsaved company data and defaults are asked about before the job: its Cancel
    // stays in the program as the job's does.
    if (auto* setup = qobject_cast<SetupWindow*>(m_windows.value(QStringLiteral("frmSetup")).data()); setup && !setup->QueryExit()) {
        cancel = true;
        return;
    }
    // The save and the close of a big job run to the end, without Cancel: the question's
    // answer has been given.
    ProgressDialog progress(this, false);
    shell::CheckExit(m_ctx, cancel, [this] { AppExit(); }, &progress);
}

void MainWindow::AppExit()
{
    if (m_appExitRan)
        return;
    m_appExitRan = true;
    m_exiting = true;
    if (m_placement && isVisible())
        m_placement->setValue(placementKey(), saveGeometry());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible()) {
            window->hide();
            window->close();
        }
    }
    if (!m_closing)
        close();
    // The copies are the last good state of the user's files: they are made whole, without
    // Cancel.
    ProgressDialog progress(this, false);
    shell::CloseAndBackUp(m_ctx, &progress);
    if (m_programEnd)
        m_programEnd();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_exiting) {
        event->accept();
        return;
    }
    FlagGuard closing(m_closing);
    bool cancel = false;
    CheckExit(cancel);
    if (cancel && !m_exiting)
        event->ignore();
    else
        event->accept();
}

}  // namespace ombrelta::gui
