/*
 * Lays out the six tabs of the setup editor and carries values between their controls and m_core,
 * which judges and stores them. The show methods fill controls from the core and the read methods
 * take them back; where a refill could overwrite unsaved typing, the handler reads first, calls
 * the core and then shows the result. Calls that may fail go through run, which logs the error and
 * lets the handler carry on. The company tab differs: its boxes write straight into the context.
 * m_filling marks refills of the city lists and the name table, whose signals also fire for
 * changes made by the program.
 */
#include "setup/SetupWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "setup/CompanyData.h"
#include "shell/DrillDownPicker.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"
#include "store/ErrorLog.h"

namespace ombrelta::gui {

using setup::SetupSwitch;

namespace {

// Caption i belongs to box i of the context's Company, so the order here has to follow the order
// of those boxes.
const char* const kCompanyCaptions[9] = {"Company Name:", "Address:", "City:",  "State:",           "Zip:",
                                         "Phone:",        "Fax:",     "Email:", "Sales Consultant:"};
// The position is also the index into the core's wallPrefixes: reordering the directions would put
// saved prefixes beside the wrong ones.
const char* const kDirections[8] = {"North", "Northeast", "East", "Southeast", "South", "Southwest", "West", "Northwest"};
// The position is the value kept as the blower choice in the core's defaults.
const char* const kBlowerCaptions[3] = {
    "Manufacturer performance data is adjusted for blower heat.",
    "Manufacturer performance data is not adjusted for blower heat; specific motor data is not known. Use 500 "
    "Watts (1707 Btuh).",
    "Manufacturer performance data is not adjusted for blower heat; specific motor data is known."};

QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

QLabel* label(const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    return l;
}

// The index names the button and is the number its click passes to vaBtn1_Click; the caller makes
// that connection.
QPushButton* button(int index, const char* caption, QWidget* parent)
{
    auto* b = new QPushButton(text(caption), parent);
    b->setObjectName(ArrayName(QStringLiteral("vaBtn1"), index));
    return b;
}

// `calculator` says whether the box shows its own button, hence the negation on the way to
// setButtonhide.
NumericBox* numberBox(const QString& name, int decimals, bool calculator, QWidget* parent)
{
    auto* box = new NumericBox(parent);
    box->setObjectName(name);
    box->setDecimalplaces(decimals);
    box->setButtonhide(!calculator);
    return box;
}

QRadioButton* option(const QString& name, int index, const QString& caption, QWidget* parent)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(ArrayName(name, index));
    return o;
}

// A tab's page scrolls when the editor area is smaller than its controls.
QWidget* scrolled(QWidget* page)
{
    // The area takes ownership of the page, and the tab widget then takes the area, so neither is
    // given a parent here.
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    return area;
}

// Puts items and text into a list box only where they differ, so typing in it is not
// disturbed by the refill that follows each change.
void fillCombo(QComboBox* combo, const QStringList& items, const QString& shown)
{
    QStringList current;
    for (int i = 0; i < combo->count(); ++i)
        current << combo->itemText(i);
    if (current != items) {
        // Clearing an editable list box empties its line too. The typed text is kept and put back,
        // so the comparison with `shown` below still sees what the user has in the line.
        const QString typed = combo->currentText();
        combo->clear();
        combo->addItems(items);
        combo->setEditText(typed);
    }
    // Setting equal text again would move the cursor to the end in the middle of typing.
    if (combo->currentText() != shown)
        combo->setEditText(shown);
}

// Used for refills: a box that already holds the text is left alone, so the one being typed in is
// not disturbed.
void setBoxText(NumericBox* box, const QString& value)
{
    if (box->text() != value)
        box->setText(value);
}

// Gives -1 when no button is checked; callers that need a choice turn that into 0 themselves.
int checkedIndex(const QRadioButton* const* buttons, int count)
{
    for (int i = 0; i < count; ++i) {
        if (buttons[i]->isChecked())
            return i;
    }
    return -1;
}

// Checks the button at index, or none for -1: exclusive buttons are let go for the moment,
// since they refuse to clear the one that is checked.
void checkIndex(QRadioButton* const* buttons, int count, int index)
{
    // Exclusiveness is lifted and restored for one button at a time. Going from button 2 to button
    // 0, both are checked after the first step and button 2 is cleared in the third, so the loop
    // must run to its end even after the wanted button is set.
    for (int i = 0; i < count; ++i) {
        QRadioButton* b = buttons[i];
        QButtonGroup* group = b->group();
        const bool exclusive = group && group->exclusive();
        const bool autoExclusive = b->autoExclusive();
        if (group)
            group->setExclusive(false);
        b->setAutoExclusive(false);
        b->setChecked(i == index);
        b->setAutoExclusive(autoExclusive);
        if (group)
            group->setExclusive(exclusive);
    }
}

// The blower options' captions are long: the caption wraps beside its button, and a click
// on it chooses the option.
class WrappedCaption : public QLabel {
public:
    WrappedCaption(const QString& caption, QRadioButton* target, QWidget* parent) : QLabel(caption, parent), m_target(target)
    {
        setWordWrap(true);
        setBuddy(target);
    }

protected:
    // Uses click rather than setChecked, because the handlers listen to the button's clicked
    // signal, which setChecked does not emit.
    void mousePressEvent(QMouseEvent* event) override
    {
        QLabel::mousePressEvent(event);
        if (m_target->isEnabled())
            m_target->click();
    }

private:
    QRadioButton* m_target;
};

// Calls back when a box takes the focus.
class FocusWatch : public QObject {
public:
    // The parent owns the watch; it still has to be installed on the widget whose focus counts.
    FocusWatch(QObject* parent, std::function<void()> onFocus) : QObject(parent), m_onFocus(std::move(onFocus)) {}

protected:
    // Runs the callback before the watched widget handles the event, then lets the event through.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The box entered, not the focus coming back to it with its window or from a popup: a
        // question the entry asked must not ask itself again when it closes.
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_onFocus();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onFocus;
};

// A name box of a list: typing after a whole name of the list starts a new name rather than
// adding to that one ("Alabama" and "Penn" give "Pennsylvania", not "AlabamaPenn"). Typing
// elsewhere in a name edits it as usual.
class TypingReplacesName : public QObject {
public:
    explicit TypingReplacesName(QComboBox* box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Both the box and its line are watched, so one key may pass here twice. The second time
        // the text is already selected, and nothing more happens.
        QLineEdit* edit = m_box->lineEdit();
        // The keys reach the box, which hands them to its line on, or the line itself.
        if ((watched == edit || watched == m_box) && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            // Selecting the whole text makes the key that follows replace it. Keys that print
            // nothing, such as Backspace, are left out. A selection is left alone too, because
            // in-place completion selects the part it added: after "P" has become "Pennsylvania"
            // with the rest selected, "e" must go on with the name. The list is searched for an
            // exact match with the same case.
            if (!typed.isEmpty() && typed.at(0).isPrint() && !edit->hasSelectedText()
                && edit->cursorPosition() == edit->text().size() && m_box->findText(edit->text()) >= 0)
                edit->selectAll();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* m_box;
};

}  // namespace

// All six tabs must exist before Form_Load runs, since it fills controls on each of them. The
// shading picker made by buildOtherDefaultsTab likewise gets its database, table and fields before
// Form_Load has it load its lists.
SetupWindow::SetupWindow(store::AppContext& ctx, EditorHost& host, QWidget* parent)
    : ItemEditor(QStringLiteral("frmSetup"), ctx, host, parent), m_core(ctx)
{
    setWindowTitle(QStringLiteral("Setup"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    setFont(arial);
    resize(TwipsToPixels(8880), TwipsToPixels(8085));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    // Six captions side by side in the editor area: narrow padding keeps them all in view.
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 5px; }"));
    // The tabs' and buttons' letters are the window's own beside the menu bar's (File, Reports,
    // Utilities, Help, New, Open, Save, OmbrCheck, Calculator, Debug Mode); the buttons of one
    // page may share a letter with another page's, which is hidden.
    m_tabs->addTab(scrolled(buildCompanyTab()), QStringLiteral("&Company Information"));
    m_tabs->addTab(scrolled(buildCityTab()), QStringLiteral("C&ity Data"));
    m_tabs->addTab(scrolled(buildDuctTab()), QStringLiteral("Duct Si&zing"));
    // Has to be built before the next tab, which connects every switch in m_checks, including the
    // window size box made here.
    m_tabs->addTab(scrolled(buildNamesTab()), QStringLiteral("Nam&es"));
    m_tabs->addTab(scrolled(buildOtherDefaultsTab()), QStringLiteral("Defaults - O&ther"));
    m_tabs->addTab(scrolled(buildSystemDefaultsTab()), QStringLiteral("Defaults - S&ystem"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tabs);

    // The shading picker over the reference table, before the load restores its choice.
    m_shading->setContext(&ctx);
    m_shading->setDatabasepw(ctx.ReferencePassword);
    m_shading->setDbpath(ctx.dbPath(store::DbId::CommTables));
    m_shading->setTablename(QStringLiteral("windowsdd2"));
    m_shading->setKeyfield(QStringLiteral("ID"));
    m_shading->setTypefields(QStringLiteral("Screen|Surface|Shade|ISC|Color"));
    m_shading->setTypeonly(true);
    Form_Load();
}

SetupWindow::~SetupWindow() = default;

// Keeps exceptions from leaving a Qt slot. After an error the caller simply goes on, so a result
// that `fn` sets by reference keeps the value it had before the call. That start value decides
// what a failure means: `taken` begins false for the city numbers, where an error puts the old
// number back, and true for the other boxes, where the typed text stays.
void SetupWindow::run(const QString& procedure, const std::function<void()>& fn)
{
    try {
        store::trap(m_ctx, objectName(), procedure, fn);
    } catch (const store::RuntimeError& e) {
        store::LogError(m_ctx, e, objectName(), procedure);
    } catch (const std::exception& e) {
        // Other standard exceptions are dressed as a RuntimeError, so they reach the log in the
        // same form with their own message.
        store::LogError(m_ctx, store::RuntimeError(store::kErrInvalidUse, QString::fromLocal8Bit(e.what())), objectName(),
                        procedure);
    } catch (...) {
    }
}

void SetupWindow::Form_Load()
{
    // An error here is the main window's load's: told under its name, and the window stays
    // with what it could fill.
    const QString form = QStringLiteral("frmMain");
    const QString procedure = QStringLiteral("MDIForm_Load()");
    try {
        store::trap(m_ctx, form, procedure, [&] {
            // The picker's lists come first; if they fail, the core's load is skipped and the tabs
            // show what the core holds without it.
            m_shading->loadlists();
            m_core.Form_Load();
        });
    } catch (const store::RuntimeError& e) {
        store::LogError(m_ctx, e, form, procedure);
    }
    showCompany();
    showChecks();
    // Must come before readDefaults: read earlier, the still empty controls would overwrite what
    // the core has just loaded.
    showDefaults();
    // What the load shows is saved: only what is changed from here on is offered at the exit.
    readDefaults();
    // The core is told after the controls have been read back, so what it holds at this moment is
    // the text as the controls give it.
    m_core.defaultsShown();
    showCities();
    showDuctBoxes();
    showNames();
}

// The nine boxes pass on textEdited, which fires for the user's typing but not for setText, so
// showCompany can refill them without writing back.
QWidget* SetupWindow::buildCompanyTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < 9; ++i) {
        auto* box = new QLineEdit(page);
        box->setObjectName(ArrayName(QStringLiteral("txtcust"), i));
        m_company[static_cast<std::size_t>(i)] = box;
        auto* caption = label(text(kCompanyCaptions[i]), page);
        caption->setBuddy(box);
        grid->addWidget(caption, i, 0);
        grid->addWidget(box, i, 1);
        // The report header prints the boxes as they stand: every keystroke reaches the context.
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString& value) { m_ctx.Company.box(i) = value; });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const auto& [index, caption] : {std::pair{8, "A&pply"}, std::pair{9, "Cance&l"}}) {
        QPushButton* b = button(index, caption, page);
        // The index is copied into the handler under its own name, because the loop variable is
        // gone by the time of the click.
        connect(b, &QPushButton::clicked, this, [this, index = index] { vaBtn1_Click(index); });
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 9, 0, 1, 2);
    // The empty row below the buttons takes the spare height and keeps the boxes together at the
    // top.
    grid->setRowStretch(10, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// Box 0 is the state and box 1 the city. A change in either goes to the core, which may answer
// with new lists, numbers and a daily range, so the whole tab is shown again afterwards.
QWidget* SetupWindow::buildCityTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const QString names[2] = {QStringLiteral("State:"), QStringLiteral("City:")};
    for (int i = 0; i < 2; ++i) {
        auto* combo = new QComboBox(page);
        combo->setObjectName(ArrayName(QStringLiteral("cmbbindata"), i));
        combo->setEditable(true);
        // Enter would otherwise add the typed name to the list, which is to hold what the core
        // supplies.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMaxVisibleItems(20);
        (i == 0 ? m_state : m_city) = combo;
        auto* caption = label(names[i], page);
        caption->setBuddy(combo);
        grid->addWidget(caption, i, 0);
        grid->addWidget(combo, i, 1, 1, 2);
        auto changed = [this, i](const QString& value) {
            // showCities sets these texts too, and textChanged fires for that as well; without
            // this check a refill would be taken for typing and start another one.
            if (m_filling)
                return;
            // What the user typed into the number boxes or chose as daily range stays when
            // the new text finds no city.
            readCityNumbers();
            run(QStringLiteral("cmbbindata_Change(%1)").arg(i), [&] {
                if (i == 0)
                    m_core.cities.stateChanged(value);
                else
                    m_core.cities.cityChanged(value);
            });
            showCities();
        };
        // The list completes what is typed in place ("Penn" shows "Pennsylvania"), and the box
        // follows the completed text; a name not in the list is taken as typed.
        connect(combo->lineEdit(), &QLineEdit::textChanged, this, changed);
        // Picking the row whose name is already in the line changes no text, so textChanged stays
        // silent; this signal still reports the pick.
        connect(combo, &QComboBox::activated, this, [combo, changed](int row) { changed(combo->itemText(row)); });
        auto* replaces = new TypingReplacesName(combo);
        combo->installEventFilter(replaces);
        combo->lineEdit()->installEventFilter(replaces);
    }
    for (int i = 0; i < 8; ++i) {
        // One decimal, as the delivered cities carry (a latitude of 33.6).
        NumericBox* box = numberBox(ArrayName(QStringLiteral("fpBin"), i), 1, false, page);
        box->setIndex(i);
        m_bin[static_cast<std::size_t>(i)] = box;
        auto* caption = label(setup::CityEditor::BoxCaptions()[static_cast<std::size_t>(i)], page);
        caption->setBuddy(box);
        grid->addWidget(caption, i + 2, 0);
        grid->addWidget(box, i + 2, 1);
        // A number refused keeps the box at the value the tab held.
        connect(box, &NumericBox::Change, this, [this, i, box] {
            // Starts false, so an error inside the call counts as a refusal.
            bool taken = false;
            run(QStringLiteral("fpBin_Change(%1)").arg(i), [&] { taken = m_core.cities.fpBin_Change(i, box->text()); });
            if (!taken)
                setBoxText(box, m_core.cities.fpBin[static_cast<std::size_t>(i)]);
        });
    }
    auto* range = new QGroupBox(QStringLiteral("Daily Range (DR)"), page);
    auto* rangeLayout = new QHBoxLayout(range);
    // The button ids 0 to 2 are the core's range values, and the group's -1 for no button checked
    // is the core's value for no range.
    m_rangeGroup = new QButtonGroup(this);
    const QString ranges[3] = {QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")};
    for (int i = 0; i < 3; ++i) {
        m_range[static_cast<std::size_t>(i)] = option(QStringLiteral("optBinDR"), i, ranges[i], range);
        m_rangeGroup->addButton(m_range[static_cast<std::size_t>(i)], i);
        rangeLayout->addWidget(m_range[static_cast<std::size_t>(i)]);
    }
    grid->addWidget(range, 10, 0, 1, 3);
    m_mj8 = new QLabel(QStringLiteral("This city is part of MJ8 Table 1 and cannot be modified."), page);
    m_mj8->setObjectName(QStringLiteral("lblMJ8City"));
    QPalette red = m_mj8->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_mj8->setPalette(red);
    m_mj8->setWordWrap(true);
    m_mj8->hide();
    grid->addWidget(m_mj8, 11, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // 1 adds or updates and 0 deletes, the numbers vaBtn1_Click tells apart.
    for (const auto& [index, caption] : {std::pair{1, "A&dd/Update"}, std::pair{0, "De&lete"}}) {
        QPushButton* b = button(index, caption, page);
        connect(b, &QPushButton::clicked, this, [this, index = index] { vaBtn1_Click(index); });
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 12, 0, 1, 3);
    grid->setRowStretch(13, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

// Makes the number boxes first and places them afterwards. The 13 in m_duct are velocities and the
// CFM per runout. Of the 14 in m_ds, 0 is the number of the schedule being edited, 1 to 9 are its
// sizes and 10 to 13 choose the schedules for the four columns.
QWidget* SetupWindow::buildDuctTab()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    auto* supply = label(QStringLiteral("Supply Side"), page);
    auto* ret = label(QStringLiteral("Return Side"), page);
    for (QLabel* heading : {supply, ret}) {
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setAlignment(Qt::AlignCenter);
    }
    grid->addWidget(supply, 0, 1, 1, 2);
    grid->addWidget(ret, 0, 3, 1, 2);
    for (int c = 0; c < 4; ++c) {
        auto* heading = label(c % 2 == 0 ? QStringLiteral("System and Zones") : QStringLiteral("Runouts"), page);
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, 1, c + 1);
    }
    for (int i = 0; i < 13; ++i) {
        m_duct[static_cast<std::size_t>(i)] = numberBox(ArrayName(QStringLiteral("fpDuct"), i), 2, true, page);
        m_duct[static_cast<std::size_t>(i)]->setIndex(i);
    }
    for (int i = 0; i < 14; ++i) {
        // Schedule numbers are whole numbers; the sizes may have a fraction of an inch.
        const int decimals = i == 0 || i >= 10 ? 0 : 2;
        m_ds[static_cast<std::size_t>(i)] = numberBox(ArrayName(QStringLiteral("fpdsduct"), i), decimals, false, page);
        m_ds[static_cast<std::size_t>(i)]->setIndex(i);
    }
    // One index per column: supply system, supply runouts, return system, return runouts. The flag
    // picks the array, so 11 in the first row is m_duct[11], a velocity, while 11 in the last is
    // m_ds[11], a schedule number.
    const struct {
        const char* caption;
        std::array<int, 4> boxes;
        bool schedule;
    } rows[] = {{"Target Velocity", {4, 5, 11, 12}, false},
                {"Min. Velocity", {0, 1, 7, 8}, false},
                {"Max.Velocity", {2, 3, 9, 10}, false},
                {"Duct Schedule", {10, 11, 12, 13}, true}};
    // Rows 0 and 1 hold the headings. After the four rows of the table r is 6, the row the CFM box
    // goes into.
    int r = 2;
    for (const auto& row : rows) {
        grid->addWidget(label(text(row.caption), page), r, 0);
        for (int c = 0; c < 4; ++c) {
            const auto index = static_cast<std::size_t>(row.boxes[static_cast<std::size_t>(c)]);
            grid->addWidget(row.schedule ? m_ds[index] : m_duct[index], r, c + 1);
        }
        ++r;
    }
    for (int c = 1; c <= 4; ++c)
        grid->setColumnStretch(c, 1);
    grid->addWidget(label(QStringLiteral("CFM per Runout"), page), r, 0);
    // Column 2 is the supply side's Runouts column.
    grid->addWidget(m_duct[6], r, 2);

    for (const setup::DuctOptionBox& option : setup::DuctOptionBoxes()) {
        NumericBox* box = option.schedule ? m_ds[static_cast<std::size_t>(option.index)]
                                          : m_duct[static_cast<std::size_t>(option.index)];
        const QString procedure = option.schedule ? QStringLiteral("fpdsduct_Change(%1)").arg(option.index)
                                                  : QStringLiteral("fpDuct_Change(%1)").arg(option.index);
        connect(box, &NumericBox::Change, this, [this, option, box, procedure] {
            // A schedule choice also refreshes the editor below, so the editor's unsaved text is
            // taken into the core before the call.
            if (option.schedule)
                readSchedule();
            bool taken = true;
            run(procedure, [&] { taken = m_core.schedule.optionChanged(option, box->text()); });
            if (!taken) {
                // A refused value is replaced by the setting loaded anew from the context into a
                // local set of boxes; m_core.duct is left untouched.
                setup::DuctBoxes held;
                setup::LoadDuctSettings(m_ctx, held);
                box->setText(held.box(option));
            }
            if (option.schedule)
                showSchedule();
        });
        if (option.schedule) {
            // Entering one of the schedule choices brings that schedule into the editor below. The
            // watch sits on the inner editor, the widget that receives the focus.
            box->editor()->installEventFilter(new FocusWatch(box, [this, box, option] {
                readSchedule();
                run(QStringLiteral("fpdsduct_GotFocus(%1)").arg(option.index),
                    [&] { m_core.schedule.RefreshDuctScreen(box->text()); });
                showSchedule();
            }));
        }
    }

    auto* frame = new QGroupBox(QStringLiteral("Duct Schedule"), page);
    frame->setObjectName(QStringLiteral("fraDuctSchedule"));
    column->addWidget(frame);
    auto* editor = new QGridLayout(frame);
    editor->addWidget(label(QStringLiteral("Schedule#"), frame), 0, 0);
    editor->addWidget(m_ds[0], 0, 1);
    // A new number can call up another record, so the editor is read before the core is told and
    // shown again after it.
    connect(m_ds[0], &NumericBox::Change, this, [this] {
        readSchedule();
        run(QStringLiteral("fpdsduct_Change(0)"), [&] { m_core.schedule.numberChanged(m_ds[0]->text()); });
        showSchedule();
    });
    editor->addWidget(label(QStringLiteral("Description"), frame), 1, 0);
    m_description = new QLineEdit(frame);
    m_description->setObjectName(ArrayName(QStringLiteral("txtduct"), 0));
    editor->addWidget(m_description, 1, 1, 1, 3);
    editor->addWidget(label(QStringLiteral("Duct Shape"), frame), 2, 0);
    m_shape = new QComboBox(frame);
    m_shape->setObjectName(ArrayName(QStringLiteral("cmbduct"), 8));
    m_shape->setEditable(true);
    m_shape->setInsertPolicy(QComboBox::NoInsert);
    m_shape->addItems({QStringLiteral("Rect."), QStringLiteral("Round")});
    editor->addWidget(m_shape, 2, 1);
    // A pick switches the frames; typing a shape does not.
    connect(m_shape, &QComboBox::activated, this, [this](int row) {
        // Takes in the rest of the editor first; the shape is then set from the picked row, and
        // shapePicked decides on the frames from it.
        readSchedule();
        m_core.schedule.shape = m_shape->itemText(row);
        m_core.schedule.shapePicked();
        showSchedule();
    });

    m_rectFrame = new QGroupBox(frame);
    m_rectFrame->setObjectName(QStringLiteral("fraRect"));
    auto* rect = new QGridLayout(m_rectFrame);
    rect->addWidget(label(QStringLiteral("Height"), m_rectFrame), 0, 1, Qt::AlignCenter);
    rect->addWidget(label(QStringLiteral("Width"), m_rectFrame), 0, 2, Qt::AlignCenter);
    m_roundFrame = new QGroupBox(frame);
    m_roundFrame->setObjectName(QStringLiteral("fraRound"));
    auto* round = new QGridLayout(m_roundFrame);
    round->addWidget(label(QStringLiteral("Diameter"), m_roundFrame), 0, 1, Qt::AlignCenter);
    const QString sizeRows[3] = {QStringLiteral("Starting Size:"), QStringLiteral("Maximum Size:"),
                                 QStringLiteral("Increment by:")};
    // The size boxes run in threes: 1 to 3 heights, 4 to 6 widths, 7 to 9 diameters. The row
    // "Maximum Size:" (i = 1) therefore holds boxes 2, 5 and 8.
    for (int i = 0; i < 3; ++i) {
        rect->addWidget(label(sizeRows[i], m_rectFrame), i + 1, 0);
        rect->addWidget(m_ds[static_cast<std::size_t>(1 + i)], i + 1, 1);
        rect->addWidget(m_ds[static_cast<std::size_t>(4 + i)], i + 1, 2);
        round->addWidget(label(sizeRows[i], m_roundFrame), i + 1, 0);
        round->addWidget(m_ds[static_cast<std::size_t>(7 + i)], i + 1, 1);
    }
    round->setColumnStretch(2, 1);
    editor->addWidget(m_rectFrame, 3, 0, 1, 2);
    // Both frames share one cell, so just one may be visible at a time; showSchedule switches them
    // by the core's roundShown.
    editor->addWidget(m_roundFrame, 3, 0, 1, 2);
    m_roundFrame->hide();

    auto* numbers = new QVBoxLayout;
    const QString typeCaptions[3] = {QStringLiteral("Use Even Numbers"), QStringLiteral("Use Odd Numbers"),
                                     QStringLiteral("Use All numbers")};
    auto* typeGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_typeNumber[static_cast<std::size_t>(i)] = option(QStringLiteral("optnum"), i, typeCaptions[i], frame);
        typeGroup->addButton(m_typeNumber[static_cast<std::size_t>(i)], i);
        numbers->addWidget(m_typeNumber[static_cast<std::size_t>(i)]);
    }
    m_typeNumber[0]->setChecked(true);
    numbers->addStretch();
    editor->addLayout(numbers, 3, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (const auto& [index, caption] : {std::pair{11, "A&dd/Update"}, std::pair{12, "De&lete"}}) {
        QPushButton* b = button(index, caption, frame);
        connect(b, &QPushButton::clicked, this, [this, index = index] { vaBtn1_Click(index); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    editor->addLayout(buttons, 4, 0, 1, 4);
    auto* note = label(QStringLiteral("Runout sizes will be determined by CFM per Runout selected above."), frame);
    note->setWordWrap(true);
    editor->addWidget(note, 5, 0, 1, 4);
    editor->setColumnStretch(3, 1);
    column->addStretch();
    return page;
}

// Here the list is edited through the name box and the buttons, while the table is for choosing a
// row. Its edit triggers are off, so text cannot change in a cell behind the core's back.
QWidget* SetupWindow::buildNamesTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* kinds = new QGroupBox(page);
    auto* kindLayout = new QGridLayout(kinds);
    for (int i = 0; i < 10; ++i) {
        QRadioButton* kind = option(QStringLiteral("optName"), i, setup::NameKinds().at(i), kinds);
        m_kinds[static_cast<std::size_t>(i)] = kind;
        // Two columns of five: kind 7 goes to row 2 of the second column.
        kindLayout->addWidget(kind, i % 5, i / 5);
        // Listens to clicked, which checkIndex does not set off when showNames marks the current
        // kind.
        connect(kind, &QRadioButton::clicked, this, [this, i] {
            run(QStringLiteral("optName_Click(%1)").arg(i), [&] { m_core.names.optName_Click(i); });
            showNames();
        });
    }
    m_kinds[0]->setChecked(true);
    grid->addWidget(kinds, 0, 0);

    m_grid = new QTableWidget(0, 1, page);
    m_grid->setObjectName(ArrayName(QStringLiteral("vsfg"), 0));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Name")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabLeaves(m_grid);
    grid->addWidget(m_grid, 0, 1, 3, 1);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_filling)
            return;
        // The core counts rows from 1 and the table from 0. The table's -1 for no current row
        // becomes 0, the core's value for none.
        m_core.names.vsfg_RowColChange(row + 1);
        m_name->setText(m_core.names.txtName);
    });

    auto* nameRow = new QHBoxLayout;
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("txtName"));
    auto* caption = label(QStringLiteral("Name:"), page);
    caption->setBuddy(m_name);
    nameRow->addWidget(caption);
    nameRow->addWidget(m_name, 1);
    grid->addLayout(nameRow, 3, 1);
    // The core has the name after each keystroke, so the Add and Update buttons need no reading
    // step.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& value) { m_core.names.txtName = value; });

    auto* buttons = new QVBoxLayout;
    const std::pair<int, const char*> listButtons[] = {
        {2, "Mo&ve Up"}, {3, "Move Do&wn"}, {4, "A&dd"}, {5, "U&pdate"}, {6, "De&lete"}};
    for (const auto& [index, title] : listButtons) {
        QPushButton* b = button(index, title, page);
        connect(b, &QPushButton::clicked, this, [this, index = index] { vaBtn1_Click(index); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    grid->addLayout(buttons, 1, 0);

    auto* windowSize = new QCheckBox(QStringLiteral("Add size to window description"), page);
    windowSize->setObjectName(QStringLiteral("chkWindowSize"));
    // Not connected here: buildOtherDefaultsTab connects it together with the other switches.
    m_checks[static_cast<std::size_t>(SetupSwitch::WindowSize)] = windowSize;
    grid->addWidget(windowSize, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

// Holds the switches, the window shading, the wall prefixes and the unit of measurement. A switch
// goes to the core as soon as it is clicked; the prefixes and the unit wait in their controls
// until readDefaults collects them.
QWidget* SetupWindow::buildOtherDefaultsTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const std::pair<SetupSwitch, std::pair<const char*, const char*>> checks[] = {
        {SetupSwitch::RoomSet, {"CkRoomDim", "Auto-Set Room Dimensions"}},
        {SetupSwitch::WinterHumidLoad, {"ChkHumidifier", "Calculate for Winter Humidifcation Load"}},
        {SetupSwitch::OctoberFlag, {"ckOctoberFlag", "Turn on October Warning Flag"}},
        {SetupSwitch::AutoPeak, {"chkAutoPeak", "Auto-Set Peak Load Calculations for Zoning"}},
        {SetupSwitch::TabletDrag, {"chkTabletDrag", "Tablet Drag Mode"}}};
    auto* options = new QVBoxLayout;
    for (const auto& [which, names] : checks) {
        auto* box = new QCheckBox(text(names.second), page);
        box->setObjectName(text(names.first));
        m_checks[static_cast<std::size_t>(which)] = box;
        options->addWidget(box);
    }
    // Goes through every switch number, so each needs a box in m_checks by now. A new SetupSwitch
    // needs one made in the names tab or above, or this connects a null pointer.
    for (int i = 0; i < setup::kSwitchCount; ++i) {
        const auto which = static_cast<SetupSwitch>(i);
        QCheckBox* box = m_checks[static_cast<std::size_t>(i)];
        // Uses clicked rather than toggled, so showChecks can set the boxes without reporting them
        // as the user's choice.
        connect(box, &QCheckBox::clicked, this, [this, which, box](bool on) {
            run(box->objectName() + QStringLiteral("_Click()"), [&] { m_core.checkClicked(which, on); });
        });
    }
    grid->addLayout(options, 0, 0);

    auto* shading = new QGroupBox(QStringLiteral("Window Shading Settings"), page);
    auto* shadingLayout = new QGridLayout(shading);
    m_shading = new DrillDownPicker(shading);
    m_shading->setObjectName(QStringLiteral("dd"));
    shadingLayout->addWidget(m_shading, 0, 0, 1, 2);
    m_shadeAmount = numberBox(QStringLiteral("fpShade"), 2, false, shading);
    shadingLayout->addWidget(label(QStringLiteral("% Shaded (ex. 50)"), shading), 1, 0);
    shadingLayout->addWidget(m_shadeAmount, 1, 1);
    // A share beyond 0 to 100 % is refused as the window editor refuses it: the box keeps the
    // share it held.
    connect(m_shadeAmount, &NumericBox::Change, this, [this] {
        // Starts true: after an error the typed share stays in the box, and only a refusal puts
        // the old one back.
        bool taken = true;
        run(QStringLiteral("fpShade_Change()"), [&] { taken = m_core.fpShade_Change(m_shadeAmount->text()); });
        if (!taken)
            setBoxText(m_shadeAmount, m_core.defaults.shadeAmount);
    });
    shadingLayout->setColumnStretch(0, 1);
    grid->addWidget(shading, 1, 0, 1, 2);

    auto* walls = new QGroupBox(QStringLiteral("Wall Prefixes by Direction"), page);
    auto* wallLayout = new QGridLayout(walls);
    for (int n = 0; n < 8; ++n) {
        auto* box = new QLineEdit(walls);
        box->setObjectName(ArrayName(QStringLiteral("txtWall"), n));
        m_walls[static_cast<std::size_t>(n)] = box;
        // Four rows in two pairs of columns: Southwest (n = 5) has its caption in row 1, column 2,
        // and its box in column 3.
        wallLayout->addWidget(label(text(kDirections[n]), walls), n % 4, (n / 4) * 2);
        wallLayout->addWidget(box, n % 4, (n / 4) * 2 + 1);
    }
    grid->addWidget(walls, 2, 0, 1, 2);

    auto* measure = new QGroupBox(QStringLiteral("Measurement Options"), page);
    auto* measureLayout = new QVBoxLayout(measure);
    auto* measureCaption = label(QStringLiteral("By default measure windows and skylights in:"), measure);
    measureCaption->setWordWrap(true);
    measureLayout->addWidget(measureCaption);
    // These two have no button group; as sisters in one group box they exclude each other by Qt's
    // auto-exclusive default.
    m_measure[0] = option(QStringLiteral("optMeasure"), 0, QStringLiteral("Feet (ft)"), measure);
    m_measure[1] = option(QStringLiteral("optMeasure"), 1, QStringLiteral("Inches (in)"), measure);
    m_measure[0]->setChecked(true);
    measureLayout->addWidget(m_measure[0]);
    measureLayout->addWidget(m_measure[1]);
    grid->addWidget(measure, 0, 1);

    auto* save = button(7, "Sa&ve Defaults", page);
    connect(save, &QPushButton::clicked, this, [this] { vaBtn1_Click(7); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

// Holds the calculation parameters and the blower heat. Some choices here change other controls,
// so their handlers read all the defaults, let the core act and show all of them again.
QWidget* SetupWindow::buildSystemDefaultsTab()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* parameters = new QGroupBox(QStringLiteral("System Calculation Parameters"), page);
    auto* grid = new QGridLayout(parameters);
    m_designTime = new QComboBox(parameters);
    m_designTime->setObjectName(ArrayName(QStringLiteral("cmbbindata"), 2));
    m_designTime->addItems(setup::DesignTimeCaptions());
    // No time of day is chosen until the load supplies one; adding items would have selected the
    // first.
    m_designTime->setCurrentIndex(-1);
    grid->addWidget(label(QStringLiteral("Time of Day:"), parameters), 0, 0);
    grid->addWidget(m_designTime, 0, 1);
    grid->addWidget(label(QStringLiteral("Load Calculation Time:"), parameters), 1, 0);
    auto* months = new QHBoxLayout;
    m_loadMonth[0] = option(QStringLiteral("optLoadMo"), 0, QStringLiteral("July Load"), parameters);
    m_loadMonth[1] = option(QStringLiteral("optLoadMo"), 1, QStringLiteral("October Load"), parameters);
    m_loadMonth[0]->setChecked(true);
    months->addWidget(m_loadMonth[0]);
    months->addWidget(m_loadMonth[1]);
    months->addStretch();
    grid->addLayout(months, 1, 1);
    m_heating = numberBox(ArrayName(QStringLiteral("cD1"), 0), 2, true, parameters);
    grid->addWidget(label(QStringLiteral("Heating Supply Air Temperature (\u00b0F):"), parameters), 2, 0);
    grid->addWidget(m_heating, 2, 1);
    m_shr = new QCheckBox(QStringLiteral("Cooling CTD Calculated Based on SHR:"), parameters);
    m_shr->setObjectName(QStringLiteral("Check1"));
    m_shr->setLayoutDirection(Qt::RightToLeft);
    grid->addWidget(m_shr, 3, 0);
    connect(m_shr, &QCheckBox::clicked, this, [this](bool checked) {
        // showDefaults rewrites the boxes of both defaults tabs, so what has been typed in them
        // but not saved must reach the core first.
        readDefaults();
        m_core.Check1_Click(checked);
        showDefaults();
    });
    m_coolingLabel = label(QStringLiteral("Cooling Supply Air Temperature (\u00b0F):"), parameters);
    m_coolingLabel->setObjectName(ArrayName(QStringLiteral("Label4"), 1));
    m_cooling = numberBox(ArrayName(QStringLiteral("cD1"), 2), 2, true, parameters);
    grid->addWidget(m_coolingLabel, 4, 0);
    grid->addWidget(m_cooling, 4, 1);
    m_baseBoard = numberBox(ArrayName(QStringLiteral("cD1"), 1), 2, true, parameters);
    m_baseBoard->setMaxvalue(32767);
    grid->addWidget(label(QStringLiteral("BTU per linear ft. of hydronic Baseboard"), parameters), 5, 0);
    grid->addWidget(m_baseBoard, 5, 1);
    grid->setColumnStretch(2, 1);
    column->addWidget(parameters);

    auto* blower = new QGroupBox(QStringLiteral("Blower Heat"), page);
    auto* blowerLayout = new QGridLayout(blower);
    for (int i = 0; i < 3; ++i) {
        QRadioButton* choice = option(QStringLiteral("optBlower"), i, QString(), blower);
        // The button itself carries no text because its caption is a separate label; this gives a
        // screen reader the words.
        choice->setAccessibleName(text(kBlowerCaptions[i]));
        m_blower[static_cast<std::size_t>(i)] = choice;
        auto* caption = new WrappedCaption(text(kBlowerCaptions[i]), choice, blower);
        caption->setObjectName(ArrayName(QStringLiteral("lblBlower"), i));
        blowerLayout->addWidget(choice, i, 0, Qt::AlignTop);
        blowerLayout->addWidget(caption, i, 1, 1, 3);
        connect(choice, &QRadioButton::clicked, this, [this, i] {
            readDefaults();
            m_core.optBlower_Click(i);
            showDefaults();
        });
    }
    m_blower[0]->setChecked(true);
    m_motorLabel = label(QStringLiteral("Motor Rating:"), blower);
    m_motorLabel->setObjectName(ArrayName(QStringLiteral("Label62"), 3));
    m_motor = numberBox(ArrayName(QStringLiteral("cD1"), 4), 2, true, blower);
    m_motorUnits = new QComboBox(blower);
    m_motorUnits->setObjectName(QStringLiteral("Combo2"));
    m_motorUnits->addItems({QStringLiteral("Watts"), QStringLiteral("Kilowatts"), QStringLiteral("HP")});
    connect(m_motorUnits, &QComboBox::textActivated, this, [this](const QString& text) {
        // The controls still hold the unit the rating was given in.
        const QString given = m_core.defaults.motorUnits;
        // The list box already shows the new unit, so reading puts that into the core, and the
        // line below sets the old one back. Going from Watts to Kilowatts, Combo2_Change then
        // finds Watts in the core and is given Kilowatts, and so knows both.
        readDefaults();
        m_core.defaults.motorUnits = given;
        run(QStringLiteral("Combo2_Click()"), [&] { m_core.Combo2_Change(text); });
        showDefaults();
    });
    blowerLayout->addWidget(m_motorLabel, 3, 1);
    blowerLayout->addWidget(m_motor, 3, 2);
    blowerLayout->addWidget(m_motorUnits, 3, 3);
    blowerLayout->setColumnStretch(1, 1);
    column->addWidget(blower);
    // The supply temperatures and the motor rating are judged as the system editor judges a
    // system's: a refused one leaves the box at what the tab held.
    for (const auto& [index, box] : {std::pair{setup::kHeatingSupplyBox, m_heating}, std::pair{setup::kCoolingSupplyBox, m_cooling},
                                     std::pair{setup::kMotorRatingBox, m_motor}}) {
        connect(box, &NumericBox::Change, this, [this, index = index, box = box] {
            bool taken = true;
            run(QStringLiteral("cD1_Change(%1)").arg(index), [&] { taken = m_core.cD1_Change(index, box->text()); });
            if (!taken) {
                const setup::DefaultsControls& c = m_core.defaults;
                // Each box falls back on its own field of the core's defaults; the refused text
                // was not read into them by this handler.
                setBoxText(box, index == setup::kHeatingSupplyBox   ? c.heatingSupply
                                : index == setup::kCoolingSupplyBox ? c.coolingSupply
                                                                    : c.motorRating);
            }
        });
    }

    // The internal-gain scenario of new systems: kept as loaded, its frame never shown.
    auto* gains = new QGroupBox(QStringLiteral("System Internal Loads"), page);
    gains->setObjectName(QStringLiteral("fraInternalLoads"));
    auto* gainLayout = new QVBoxLayout(gains);
    // These buttons stay hidden but not idle: showDefaults checks the loaded one and readDefaults
    // reads it back, which carries the value through a save.
    for (int i = 0; i < 4; ++i) {
        m_gains[static_cast<std::size_t>(i)] = option(QStringLiteral("optLoads"), i, QString::number(i + 1), gains);
        gainLayout->addWidget(m_gains[static_cast<std::size_t>(i)]);
    }
    gains->hide();
    column->addWidget(gains);

    // Does the same as button 7 on the other defaults tab: either one saves the controls of both
    // tabs.
    auto* save = button(10, "Sa&ve Defaults", page);
    connect(save, &QPushButton::clicked, this, [this] { vaBtn1_Click(10); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    column->addLayout(buttons);
    column->addStretch();
    return page;
}

// Reads the controls first, so the core judges what is on the tabs now, including text not yet
// saved. The answer is false when the program should stay open.
bool SetupWindow::QueryExit()
{
    readDefaults();
    // An error that stops the question (logged) never keeps the program from ending.
    bool ends = true;
    run(QStringLiteral("QueryExit()"), [&] { ends = m_core.QueryExit(); });
    return ends;
}

// One entry for the numbered buttons of all tabs. The action runs inside run and the refresh after
// it, so the controls show the core's state even when the action failed midway.
void SetupWindow::vaBtn1_Click(int index)
{
    run(QStringLiteral("vaBtn1_Click()"), [&] {
        switch (index) {
        case 0:
        case 1:
            // The handlers of the name and number boxes do not pass on a click on a daily range
            // button, so the tab is read before the core acts.
            readCityNumbers();
            if (index == 0)
                m_core.cities.Delete();
            else
                m_core.cities.AddUpdate();
            break;
        case 2:
            m_core.names.MoveUp();
            break;
        case 3:
            m_core.names.MoveDown();
            break;
        case 4:
            m_core.names.Add();
            break;
        case 5:
            m_core.names.Update();
            break;
        case 6:
            m_core.names.Delete();
            break;
        case 7:
        case 10:
            readDefaults();
            m_core.saveDefaults();
            break;
        case 8:
            // The boxes have been writing into the context all along, so there is nothing to read
            // here.
            setup::ApplyCompany(m_ctx);
            break;
        case 9:
            setup::CancelCompany(m_ctx);
            break;
        case 11:
        case 12:
            readSchedule();
            if (index == 11)
                m_core.schedule.AddUpdate();
            else
                m_core.schedule.Delete();
            break;
        default:
            break;
        }
    });
    // Buttons 0 and 1 belong to the cities, 2 to 6 to the names, and 11 and 12 to the duct
    // schedule. 7, 8 and 10 match no branch, because saving the defaults or applying the company
    // data leaves the controls as they are.
    if (index <= 1)
        showCities();
    else if (index <= 6)
        showNames();
    else if (index == 9)
        showCompany();
    else if (index >= 11)
        showSchedule();
}

// Copies the context into the boxes that differ from it, after the load and after Cancel.
void SetupWindow::showCompany()
{
    for (int i = 0; i < 9; ++i) {
        if (m_company[static_cast<std::size_t>(i)]->text() != m_ctx.Company.box(i))
            m_company[static_cast<std::size_t>(i)]->setText(m_ctx.Company.box(i));
    }
}

void SetupWindow::showChecks()
{
    for (int i = 0; i < setup::kSwitchCount; ++i)
        m_checks[static_cast<std::size_t>(i)]->setChecked(m_core.checks[static_cast<std::size_t>(i)]);
}

// Fills both defaults tabs from the core, including which controls are enabled. The reference is
// not const because the shading request is cleared on the way.
void SetupWindow::showDefaults()
{
    setup::DefaultsControls& c = m_core.defaults;
    m_designTime->setCurrentIndex(c.designTime);
    checkIndex(m_loadMonth.data(), 2, c.loadMonth);
    checkIndex(m_blower.data(), 3, c.blower);
    setBoxText(m_motor, c.motorRating);
    // A unit that is not in the list gives -1, which leaves the list box with no entry chosen.
    m_motorUnits->setCurrentIndex(m_motorUnits->findText(c.motorUnits));
    for (QWidget* w : {static_cast<QWidget*>(m_motorLabel), static_cast<QWidget*>(m_motor),
                       static_cast<QWidget*>(m_motorUnits)})
        w->setEnabled(c.motorEnabled);
    checkIndex(m_gains.data(), 4, c.internalGain);
    setBoxText(m_heating, c.heatingSupply);
    m_shr->setChecked(c.shrCooling);
    setBoxText(m_cooling, c.coolingSupply);
    m_coolingLabel->setEnabled(c.coolingEnabled);
    m_cooling->setEnabled(c.coolingEnabled);
    setBoxText(m_baseBoard, c.baseBoard);
    // The picker is set once per request. Later refills, after a click on a blower option for
    // instance, skip it and leave the user's choice in the picker alone.
    if (c.restoreShading) {
        m_shading->setSelectedkey(c.shadeKey);
        m_shading->setSelpath(c.shadePath);
        c.restoreShading = false;
    }
    setBoxText(m_shadeAmount, c.shadeAmount);
    for (int n = 0; n < 8; ++n)
        m_walls[static_cast<std::size_t>(n)]->setText(c.wallPrefixes[static_cast<std::size_t>(n)]);
    checkIndex(m_measure.data(), 2, c.measure);
}

// The counterpart of showDefaults. The enabled flags are not read back, since they are the core's
// to decide.
void SetupWindow::readDefaults()
{
    setup::DefaultsControls& c = m_core.defaults;
    c.designTime = m_designTime->currentIndex();
    c.loadMonth = m_loadMonth[1]->isChecked() ? 1 : 0;
    // No button checked counts as the first choice here, whereas internalGain below keeps -1 for
    // none.
    c.blower = std::max(0, checkedIndex(m_blower.data(), 3));
    c.motorRating = m_motor->text();
    c.motorUnits = m_motorUnits->currentText();
    c.internalGain = checkedIndex(m_gains.data(), 4);
    c.heatingSupply = m_heating->text();
    c.shrCooling = m_shr->isChecked();
    c.coolingSupply = m_cooling->text();
    c.baseBoard = m_baseBoard->text();
    c.shadeKey = m_shading->selectedkey();
    c.shadePath = m_shading->selpath();
    c.shadeAmount = m_shadeAmount->text();
    for (int n = 0; n < 8; ++n)
        c.wallPrefixes[static_cast<std::size_t>(n)] = m_walls[static_cast<std::size_t>(n)]->text();
    c.measure = m_measure[1]->isChecked() ? 1 : 0;
}

// Shows the state and city lists with their texts, the numbers, the daily range and the notice for
// a city that cannot be modified.
void SetupWindow::showCities()
{
    const setup::CityEditor& c = m_core.cities;
    // Covers just the two list boxes, whose handler asks for it; the number boxes rely on
    // setBoxText leaving equal text alone.
    m_filling = true;
    fillCombo(m_state, c.states, c.state);
    fillCombo(m_city, c.cities, c.city);
    m_filling = false;
    for (int i = 0; i < 8; ++i)
        setBoxText(m_bin[static_cast<std::size_t>(i)], c.fpBin[static_cast<std::size_t>(i)]);
    // No daily range chosen shows no button.
    if (c.range >= 0) {
        checkIndex(m_range.data(), 3, c.range);
    } else if (m_rangeGroup->checkedId() >= 0 && c.range < 0) {
        // The core has no range while a button is checked: that button is cleared, so a previous
        // city's range does not linger.
        checkIndex(m_range.data(), 3, -1);
    }
    m_mj8->setVisible(c.mj8Shown);
}

// Takes the two names and the range along with the numbers, so the core holds the whole tab before
// a change or a button is handled.
void SetupWindow::readCityNumbers()
{
    setup::CityEditor& c = m_core.cities;
    c.state = m_state->currentText();
    c.city = m_city->currentText();
    for (int i = 0; i < 8; ++i)
        c.fpBin[static_cast<std::size_t>(i)] = m_bin[static_cast<std::size_t>(i)]->text();
    // Gives -1 when no button is checked, which showCities understands as no range.
    c.range = m_rangeGroup->checkedId();
}

// Fills the option boxes from m_core.duct after the load. The boxes of the schedule editor have
// their own pair, showSchedule and readSchedule.
void SetupWindow::showDuctBoxes()
{
    for (const setup::DuctOptionBox& option : setup::DuctOptionBoxes()) {
        NumericBox* box = option.schedule ? m_ds[static_cast<std::size_t>(option.index)]
                                          : m_duct[static_cast<std::size_t>(option.index)];
        setBoxText(box, m_core.duct.box(option));
    }
}

void SetupWindow::showSchedule()
{
    const setup::DuctScheduleEditor& s = m_core.schedule;
    setBoxText(m_ds[0], s.number);
    if (m_description->text() != s.description)
        m_description->setText(s.description);
    // A placeholder shows only while the line is empty, so the notice gives way to a typed
    // description without being stored as one.
    m_description->setPlaceholderText(s.noRecord ? QStringLiteral("No Current Record") : QString());
    if (m_shape->currentText() != s.shape)
        m_shape->setEditText(s.shape);
    // Boxes 10 to 13 are left out: they choose schedules for the duct system and are no part of
    // the record shown.
    for (int i = 1; i <= 9; ++i)
        setBoxText(m_ds[static_cast<std::size_t>(i)], s.sizes[static_cast<std::size_t>(i)]);
    m_roundFrame->setVisible(s.roundShown);
    m_rectFrame->setVisible(!s.roundShown);
    checkIndex(m_typeNumber.data(), 3, s.typeOption);
}

// Takes the editor's record into the core. Which frame is visible is not read, because a typed
// shape does not switch the frames; a picked one does, through the core.
void SetupWindow::readSchedule()
{
    setup::DuctScheduleEditor& s = m_core.schedule;
    s.number = m_ds[0]->text();
    s.description = m_description->text();
    s.shape = m_shape->currentText();
    for (int i = 1; i <= 9; ++i)
        s.sizes[static_cast<std::size_t>(i)] = m_ds[static_cast<std::size_t>(i)]->text();
    s.typeOption = std::max(0, checkedIndex(m_typeNumber.data(), 3));
}

// Fills the table from the core's list, then marks the current row, the kind and the name.
void SetupWindow::showNames()
{
    const setup::NameListEditor& n = m_core.names;
    // Changing the row count or the current cell sets off currentCellChanged; unmarked, the
    // handler would report half-filled rows to the core as the user's move.
    m_filling = true;
    m_grid->setUpdatesEnabled(false);
    m_grid->setRowCount(static_cast<int>(n.names().size()));
    for (int i = 0; i < n.names().size(); ++i) {
        auto* item = m_grid->item(i, 0);
        // Items from the last fill are reused; new ones are made for added rows, and the table
        // owns them.
        if (!item) {
            item = new QTableWidgetItem;
            m_grid->setItem(i, 0, item);
        }
        item->setText(n.names().at(i));
    }
    // Row 1 of the core is row 0 of the table, and a core row below 1 leaves no cell current.
    if (n.row() >= 1)
        m_grid->setCurrentCell(n.row() - 1, 0);
    else
        m_grid->setCurrentCell(-1, -1);
    m_grid->setUpdatesEnabled(true);
    m_filling = false;
    checkIndex(m_kinds.data(), 10, n.kind());
    // The row's handler was held off during the fill, so the name box is brought up to date here.
    if (m_name->text() != n.txtName)
        m_name->setText(n.txtName);
}

}  // namespace ombrelta::gui
