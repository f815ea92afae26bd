/*
 * Builds the customer information window and keeps its controls in step with an editor core that
 * holds the job's values. User edits travel through forward() to a handler of the core, and the
 * core's changed callback brings the result back through refresh(). Because refresh() itself
 * writes to the controls, m_refreshing stops those writes from being sent to the core as edits.
 * The date and the job number are also judged when they lose focus, and a refused entry gets the
 * focus back.
 */
#include "editors/job/CustomerEditor.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "editors/FrameEditor.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"
#include "store/ErrorLog.h"

namespace ombrelta::gui {

using Core = editors::job::CustomerEditor;

namespace {

// Rebuilds the box only when its items differ from the list, so an unchanged list keeps its
// selection. After a rebuild Qt selects the first item by itself, so callers must set the index
// afterwards.
void fillList(QComboBox* box, const QStringList& list)
{
    QStringList current;
    for (int i = 0; i < box->count(); ++i)
        current << box->itemText(i);
    if (current != list) {
        box->clear();
        box->addItems(list);
    }
}

// Shows the value even when the list lacks it (a humidity class of another program).
void showChoice(QComboBox* box, const QStringList& list, const QString& value)
{
    QStringList shown = list;
    // With the list {A, B} and the value C, the box shows {C, A, B} and selects index 0. An empty
    // value is not added. Since the extra item goes into a copy, it disappears on the next call
    // with a listed value.
    if (!value.isEmpty() && !list.contains(value))
        shown.prepend(value);
    fillList(box, shown);
    box->setCurrentIndex(static_cast<int>(shown.indexOf(value)));
}

// A weather state or city the lists lack (one deleted since the job was saved) shows by its
// name in the box, and is not offered to be chosen again.
void showListed(QComboBox* box, const QStringList& list, const QString& value)
{
    fillList(box, list);
    box->setPlaceholderText(value);
    // For an unlisted value indexOf gives -1, which clears the selection, and only then does the
    // box display its placeholder text. This must follow fillList, whose refill would otherwise
    // leave the first item selected.
    box->setCurrentIndex(static_cast<int>(list.indexOf(value)));
}

}  // namespace

CustomerEditor::CustomerEditor(store::AppContext& ctx, EditorHost& host, QWidget* parent)
    : ItemEditor(QStringLiteral("frmCustInfo"), ctx, host, parent),
      m_core(std::make_unique<Core>(ctx)),
      m_notes(new QPlainTextEdit),
      m_date(new QLineEdit),
      m_cmbRH(new QComboBox),
      m_lblCityGone(new QLabel),
      m_frameNotes(new QGroupBox(QStringLiteral("Installation Notes"))),
      m_designFrames(new QWidget)
{
    setWindowTitle(QStringLiteral("Customer Information"));
    // The core calls this when its values have changed. The callback captures this window, so the
    // destructor clears it.
    m_core->changed = [this] { refresh(); };

    auto* customer = new QGroupBox(QStringLiteral("Customer"));
    auto* form = new QFormLayout(customer);
    // The number is the index of the value in the core's txtcust array, while the order of the
    // entries is the order on screen. The two are independent, so a row can move without changing
    // its number.
    const std::pair<int, const char*> boxes[] = {{10, "Job#:"},         {0, "Customer Name:"}, {1, "Address:"},
                                                 {2, "Address:"},       {3, "City:"},          {4, "State:"},
                                                 {5, "Zip:"},           {6, "Home Phone:"},    {7, "Work Phone:"},
                                                 {8, "Email:"},         {11, "Sales Consultant:"}};
    for (const auto& [index, caption] : boxes) {
        auto* box = new QLineEdit;
        box->setMinimumWidth(200);
        box->setObjectName(ArrayName(QStringLiteral("txtcust"), index));
        m_txtcust.insert(index, box);
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy.
        const int i = index;
        // textChanged also carries the job number that the job store puts into the box.
        connect(box, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            // textChanged fires for setText as well as for typing, so without this test refresh()
            // would send its own writes back to the core.
            if (!m_refreshing)
                forward(QStringLiteral("txtcust_Change()"), [&] { m_core->txtcust_Change(i, text); });
        });
        form->addRow(QString::fromLatin1(caption), box);
        if (index == 10) {
            // eventFilter() looks for the box at Core::kJobNumber, so that constant and this index
            // must name the same box for the job number to be judged.
            box->installEventFilter(this);
            m_date->setObjectName(QStringLiteral("fpddate"));
            form->addRow(QStringLiteral("Date:"), m_date);
        }
    }
    // textEdited fires for typing only, not for setText, so no m_refreshing test is needed here.
    connect(m_date, &QLineEdit::textEdited, this,
            [this](const QString& text) { forward(QStringLiteral("fpddate_Change()"), [&] { m_core->fpddate_Change(text); }); });
    m_date->installEventFilter(this);
    // Return leaves the focus in the box, so no FocusOut arrives and the date has to be judged
    // from here.
    connect(m_date, &QLineEdit::returnPressed, this, [this] { judgeDate(); });

    auto* outdoor = new QGroupBox(QStringLiteral("Outdoor Design Conditions"));
    auto* outdoorForm = new QFormLayout(outdoor);
    auto* lists = new QHBoxLayout;
    // Index 1 is the state and index 0 the city, so this order puts the state on the left.
    for (int index : {1, 0}) {
        auto* list = new QComboBox;
        list->setObjectName(ArrayName(QStringLiteral("cmbbindata"), index));
        list->setMinimumContentsLength(12);
        m_bindata[static_cast<std::size_t>(index)] = list;
        lists->addWidget(list, 1);
        // textActivated reports a choice by the user only. The index changes made in refresh() do
        // not reach the handler.
        connect(list, &QComboBox::textActivated, this, [this, index](const QString& text) {
            forward(QStringLiteral("cmbbindata_Click()"), [&] { m_core->cmbbindata_Click(index, text); });
        });
    }
    outdoorForm->addRow(QStringLiteral("State / City:"), lists);
    // The caption leads to the state, chosen first.
    if (auto* listsCaption = qobject_cast<QLabel*>(outdoorForm->labelForField(lists)))
        listsCaption->setBuddy(m_bindata[1]);
    // One index range serves both groups: 0 and 1 are outdoor winter and summer, 2 and 3 indoor
    // winter and summer. The same index selects the entry of v.cD1 that refresh() shows.
    auto addTemperature = [this](QFormLayout* layout, int index, const char* caption) {
        auto* box = new NumericBox;
        box->setObjectName(ArrayName(QStringLiteral("cD1"), index));
        box->setIndex(index);
        m_cD1[static_cast<std::size_t>(index)] = box;
        layout->addRow(QString::fromLatin1(caption), box);
        connect(box, &NumericBox::Change, this, [this, box](int i) {
            forward(QStringLiteral("cD1_Change()"), [&] { m_core->cD1_Change(i, box->text()); });
        });
    };
    addTemperature(outdoorForm, 0, "Winter:");
    addTemperature(outdoorForm, 1, "Summer:");
    const char* binCaptions[] = {"Elevation:", "Latitude:", "Daily Range:"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel;
        label->setObjectName(ArrayName(QStringLiteral("lblBinData"), i));
        m_lblBinData[static_cast<std::size_t>(i)] = label;
        outdoorForm->addRow(QString::fromLatin1(binCaptions[i]), label);
    }
    m_lblCityGone->setObjectName(QStringLiteral("lblCityGone"));
    m_lblCityGone->setWordWrap(true);
    QPalette red = m_lblCityGone->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_lblCityGone->setPalette(red);
    m_lblCityGone->hide();
    outdoorForm->addRow(m_lblCityGone);

    auto* indoor = new QGroupBox(QStringLiteral("Indoor Design Conditions"));
    auto* indoorForm = new QFormLayout(indoor);
    addTemperature(indoorForm, 2, "Winter:");
    addTemperature(indoorForm, 3, "Summer:");
    m_cmbRH->setObjectName(QStringLiteral("cmbRH"));
    m_cmbRH->addItems(Core::humidityClasses());
    indoorForm->addRow(QStringLiteral("RH:"), m_cmbRH);
    connect(m_cmbRH, &QComboBox::textActivated, this,
            [this](const QString& text) { forward(QStringLiteral("cmbRH_Click()"), [&] { m_core->cmbRH_Click(text); }); });

    auto* options = new QGroupBox(QStringLiteral("Job Options"));
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Measure doors, windows, and skylights in:")));
    const char* units[] = {"Feet (ft)", "Inches (in)"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(units[i]));
        option->setObjectName(ArrayName(QStringLiteral("optMeasure"), i));
        m_optMeasure[static_cast<std::size_t>(i)] = option;
        optionsLayout->addWidget(option);
        connect(option, &QRadioButton::clicked, this, [this, i] {
            // clicked also fires on the option that is already chosen. With the unit at feet, a
            // click on option 0 does nothing, and a click on option 1 calls optMeasure_Click(1).
            if (m_core->values().unit != (i == 1 ? store::MeasureUnit::Inches : store::MeasureUnit::Feet))
                forward(QStringLiteral("optMeasure_Click()"), [&] { m_core->optMeasure_Click(i); });
        });
    }

    auto* design = new QGridLayout(m_designFrames);
    design->setContentsMargins(0, 0, 0, 0);
    design->addWidget(outdoor, 0, 0, 1, 2);
    design->addWidget(indoor, 1, 0);
    design->addWidget(options, 1, 1);
    design->setRowStretch(2, 1);

    // The notes are one more txtcust value, but they live in a multi-line control outside
    // m_txtcust, so their signal and their refresh are handled separately.
    m_notes->setObjectName(ArrayName(QStringLiteral("txtcust"), Core::kNotes));
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            forward(QStringLiteral("txtcust_Change()"), [&] { m_core->txtcust_Change(Core::kNotes, m_notes->toPlainText()); });
    });
    m_frameNotes->setObjectName(QStringLiteral("frameNotes"));
    (new QVBoxLayout(m_frameNotes))->addWidget(m_notes);

    auto* buttons = new QHBoxLayout;
    // These numbers are passed to vbtnav_Click to tell the buttons apart; they are not positions.
    const std::pair<int, const char*> navButtons[] = {{0, "Save as Default"}, {31, "Import"}};
    for (const auto& [index, caption] : navButtons) {
        auto* button = new QPushButton(QString::fromLatin1(caption));
        button->setObjectName(ArrayName(QStringLiteral("vbtnav"), index));
        const int i = index;
        connect(button, &QPushButton::clicked, this,
                [this, i] { forward(QStringLiteral("vbtnav_Click()"), [&] { m_core->vbtnav_Click(i); }); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    const char* noteButtons[] = {"Job Settings/Design Conditions", "Notes"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(noteButtons[i]));
        button->setObjectName(ArrayName(QStringLiteral("vbtNotes"), i));
        // A click flips the button's own checked state. refresh() sets both buttons again from
        // notesShown, so the core's value decides which one looks pressed.
        button->setCheckable(true);
        m_vbtNotes[static_cast<std::size_t>(i)] = button;
        connect(button, &QPushButton::clicked, this,
                [this, i] { forward(QStringLiteral("vbtNotes_Click()"), [&] { m_core->vbtNotes_Click(i); }); });
        buttons->addWidget(button);
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(TitleLabel(QStringLiteral("Customer Information"), QStringLiteral("lblTitle"), this), 0, 0, 1, 2);
    layout->addWidget(customer, 1, 0);
    layout->addWidget(m_designFrames, 1, 1);
    // The notes share the grid cell of the design frames. refresh() shows exactly one of the two,
    // according to notesShown.
    layout->addWidget(m_frameNotes, 1, 1);
    layout->addLayout(buttons, 2, 0, 1, 2);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);

    // Window creation.
    forward(QStringLiteral("Form_Load()"), [&] { m_core->Form_Load(); });
    // Runs whether or not Form_Load reported a change. It needs all controls to exist, so it stays
    // at the end.
    refresh();
}

CustomerEditor::~CustomerEditor()
{
    // The child widgets are deleted by the QWidget base destructor, after m_core is gone, so a
    // late signal from them must not reach a handler that uses the core.
    DisconnectControls(this);
    m_core->changed = nullptr;
}

QLineEdit* CustomerEditor::textBox(int index)
{
    // Gives null for an index that has no line edit, such as 9.
    return m_txtcust.value(index);
}

void CustomerEditor::LoadNode(const QString& key)
{
    forward(QStringLiteral("LoadNode(") + key + QStringLiteral(")"), [&] { m_core->LoadNode(key); });
    refresh();
}

void CustomerEditor::SaveNode()
{
    // The save holds what every box shows: typing not yet committed is judged first.
    CommitTypedEntries(this);
    forward(QStringLiteral("SaveNode()"), [&] { m_core->SaveNode(); });
}

// The handler calls of this window pass through here, so each one runs with the window's object
// name and a procedure name attached.
void CustomerEditor::forward(const QString& procedure, const std::function<void()>& handler)
{
    RunEditorHandler(m_ctx, objectName(), procedure, handler);
}

// Only watches the focus leaving the date and job number boxes. The event is still handed to the
// base class, so the box handles its own loss of focus as usual.
bool CustomerEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == m_date)
        judgeDate();
    if (event->type() == QEvent::FocusOut && watched == textBox(Core::kJobNumber)) {
        // Starts as false, so a handler that ends before giving an answer counts as not refused.
        bool refused = false;
        forward(QStringLiteral("txtcust_LostFocus()"), [&] { refused = m_core->txtcust_LostFocus(Core::kJobNumber); });
        // The focus is still moving to another control during FocusOut, so it is taken back from
        // the event loop once that move is finished. With the box as the timer's context, the call
        // is dropped if the box is deleted first.
        if (refused)
            QTimer::singleShot(0, textBox(Core::kJobNumber), [box = textBox(Core::kJobNumber)] { box->setFocus(); });
    }
    return ItemEditor::eventFilter(watched, event);
}

void CustomerEditor::judgeDate()
{
    bool refused = false;
    forward(QStringLiteral("fpddate_LostFocus()"), [&] { refused = m_core->fpddate_LostFocus(); });
    if (refused)
        QTimer::singleShot(0, m_date, [box = m_date] { box->setFocus(); });
}

void CustomerEditor::refresh()
{
    // Writing to a control can lead the core to report a change, which would enter here again; the
    // nested call returns at once.
    if (m_refreshing)
        return;
    m_refreshing = true;
    const Core::Values& v = m_core->values();
    for (auto it = m_txtcust.cbegin(); it != m_txtcust.cend(); ++it) {
        const QString& text = v.txtcust[static_cast<std::size_t>(it.key())];
        // setText moves the cursor to the end of the box. Skipping equal text lets the user type
        // in the middle of a word while the core reports each keystroke.
        if (it.value()->text() != text)
            it.value()->setText(text);
    }
    // The comparison matters here too, as setPlainText resets the cursor and the undo history.
    if (m_notes->toPlainText() != v.txtcust[Core::kNotes])
        m_notes->setPlainText(v.txtcust[Core::kNotes]);
    if (m_date->text() != v.fpddate)
        m_date->setText(v.fpddate);
    showListed(m_bindata[1], v.states, v.state);
    showListed(m_bindata[0], v.cities, v.city);
    for (std::size_t i = 0; i < m_cD1.size(); ++i) {
        if (m_cD1[i]->text() != v.cD1[i])
            m_cD1[i]->setText(v.cD1[i]);
    }
    showChoice(m_cmbRH, Core::humidityClasses(), v.cmbRH);
    // The two options share a parent, so checking one unchecks the other. setChecked does not emit
    // clicked, so the core is not called.
    m_optMeasure[v.unit == store::MeasureUnit::Inches ? 1 : 0]->setChecked(true);
    for (std::size_t i = 0; i < m_lblBinData.size(); ++i)
        m_lblBinData[i]->setText(v.lblBinData[i]);
    m_lblCityGone->setText(v.cityGone);
    // The red message takes up a row only while the core has a text for it.
    m_lblCityGone->setVisible(!v.cityGone.isEmpty());
    m_vbtNotes[0]->setChecked(!v.notesShown);
    m_vbtNotes[1]->setChecked(v.notesShown);
    m_frameNotes->setVisible(v.notesShown);
    m_designFrames->setVisible(!v.notesShown);
    m_refreshing = false;
}

}  // namespace ombrelta::gui
