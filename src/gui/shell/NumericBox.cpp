#include "shell/NumericBox.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTreeWidget>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

#include "editors/EditorFrame.h"
#include "shell/AccessLetters.h"
#include "shell/MessageBoxUi.h"
#include "shell/WindowKeys.h"
#include "store/Helpers.h"

namespace ombrelta::gui {

namespace {

bool IsHalfwayEntry(const QString& input)
{
    return input == QLatin1String("-") || input == QLatin1String(".") || input == QLatin1String("-.");
}

store::UserInterface*& boxMessages()
{
    static store::UserInterface* ui = nullptr;
    return ui;
}

}  // namespace

NumericBox::NumericBox(QWidget* parent) : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    m_edit->setObjectName(QStringLiteral("text"));
    m_button->setObjectName(QStringLiteral("dropdown"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    // The box takes the keyboard as its text does, so that a window's Tab order places it with
    // its text: a box left where it was made, its text moved on, would take Tab there and hand
    // it back to its text.
    setFocusPolicy(m_edit->focusPolicy());
    m_backColor = m_edit->palette().color(QPalette::Base);

    connect(m_edit, &QLineEdit::textEdited, this, &NumericBox::userEdited);
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        if (!m_calculatorOpen)
            commit();
    });
    connect(m_button, &QToolButton::clicked, this, [this] { dropdown(); });
}

QString NumericBox::text() const
{
    return m_edit->text();
}

void NumericBox::setText(const QString& text)
{
    // QLineEdit raises textEdited only for the user's edits, so this stays silent.
    m_edit->setText(m_showsResult ? editors::ShownText(text) : text);
    m_entryStart = m_edit->text();
    m_editedSinceCommit = false;
}

double NumericBox::numericvalue() const
{
    return store::Val(m_edit->text());
}

void NumericBox::setBackcolor(const QColor& color)
{
    m_backColor = color;
    applyPalette();
}

void NumericBox::applyPalette()
{
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, m_backColor);
    m_edit->setPalette(palette);
}

void NumericBox::setDecimalplaces(int places)
{
    m_decimalPlaces = std::max(0, places);
}

void NumericBox::setMaxvalue(double value)
{
    m_maxValue = std::abs(value);
}

bool NumericBox::buttonhide() const
{
    return m_button->isHidden();
}

void NumericBox::setButtonhide(bool hide)
{
    m_button->setHidden(hide);
}

void NumericBox::showAsResult()
{
    m_showsResult = true;
    m_edit->setReadOnly(true);
    m_edit->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
    setButtonhide(true);
}

void NumericBox::userEdited()
{
    // A prefix of what is being typed is no entry: nothing is judged, stored or used yet.
    m_editedSinceCommit = true;
}

void NumericBox::commit()
{
    if (!m_editedSinceCommit)
        return;
    m_editedSinceCommit = false;
    // A lone sign or point is no number: the box goes back to the text the entry began with.
    // An empty box that may not be empty reads 0. Anything else is taken whole or refused.
    const QString typed = m_edit->text();
    QString text;
    if (typed.trimmed().isEmpty()) {
        text = m_allowNull ? QString() : QStringLiteral("0");
    } else if (IsHalfwayEntry(typed.trimmed())) {
        text = m_entryStart;
    } else {
        const shell::BoxEntry entry = shell::JudgeBoxEntry(typed, {m_decimalPlaces, m_maxValue, m_lengthUnit});
        if (!entry.taken) {
            m_edit->setText(m_entryStart);
            tellRefusal(entry.refusal);
            return;
        }
        text = *entry.taken;
    }
    if (text != typed)
        m_edit->setText(text);
    if (text == m_entryStart)
        return;
    m_entryStart = text;
    // A refusal of the entry names the box as the window captions it.
    const JudgedEntry entry(this, InputCaption(this));
    emit Change(m_index);
    emit ValueSet(m_index, numericvalue());
}

namespace {

QString CaptionText(const QLabel* label)
{
    QString text = PlainCaption(label->text()).trimmed();
    // The mark that leads the eye to the box ("Width:", "C =") is no part of its name.
    if (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('=')))
        text.chop(1);
    return text.trimmed();
}

const QLabel* LabelOf(QLayoutItem* item)
{
    return item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
}

// The label the layout puts beside the input, searching nested layouts.
const QLabel* NeighbourLabel(QLayout* layout, const QWidget* input)
{
    if (!layout)
        return nullptr;
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        if (auto* label = qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(input))))
            return label;
    }
    const int at = layout->indexOf(input);
    if (at >= 0) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
            if (column > 0)
                return LabelOf(grid->itemAtPosition(row, column - 1));
            return nullptr;
        }
        if (qobject_cast<QBoxLayout*>(layout) && at > 0)
            return LabelOf(layout->itemAt(at - 1));
        return nullptr;
    }
    for (int i = 0; i < layout->count(); ++i) {
        if (const QLabel* label = NeighbourLabel(layout->itemAt(i)->layout(), input))
            return label;
    }
    return nullptr;
}

}  // namespace

QString InputCaption(const QWidget* input)
{
    if (!input)
        return QString();
    for (const QWidget* window = input->window(); const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() == input)
            return CaptionText(label);
    }
    if (!input->accessibleName().isEmpty())
        return input->accessibleName();
    if (const QLabel* label = LayoutCaption(input))
        return CaptionText(label);
    return QString();
}

QLabel* LayoutCaption(const QWidget* input)
{
    const QWidget* parent = input ? input->parentWidget() : nullptr;
    return parent ? const_cast<QLabel*>(NeighbourLabel(parent->layout(), input)) : nullptr;
}

void NumericBox::setMessages(store::UserInterface* ui)
{
    boxMessages() = ui;
}

store::UserInterface* NumericBox::messages()
{
    return boxMessages();
}

QString NumericBox::caption() const
{
    return InputCaption(this);
}

void NumericBox::tellRefusal(const QString& message)
{
    const QString name = caption();
    const QString text = name.isEmpty() ? message : name + QStringLiteral(": ") + message;
    // Once answered, the keyboard is back in the box, where leaving it may have taken it away.
    const JudgedEntry entry(this, name);
    if (store::UserInterface* ui = boxMessages())
        ui->message(text, store::MsgIcon::Exclamation, store::MsgButtons::Ok);
    else
        QMessageBox::warning(window(), QString(), text);
}

void CommitTypedEntries(QWidget* window)
{
    if (!window)
        return;
    for (NumericBox* box : window->findChildren<NumericBox*>()) {
        if (box->entryPending())
            box->commitEntry();
    }
}

QPoint PopupPlace(const QRect& box, const QSize& popup, const QRect& screen)
{
    QPoint place(box.left(), box.bottom() + 1);
    if (place.y() + popup.height() > screen.bottom() + 1)
        place.setY(box.top() - popup.height());
    place.setX(std::min(place.x(), screen.right() + 1 - popup.width()));
    place.setX(std::max(place.x(), screen.left()));
    place.setY(std::max(place.y(), screen.top()));
    return place;
}

void NumericBox::keyPressEvent(QKeyEvent* event)
{
    // Escape takes back typing not committed: the box shows again what its item holds and
    // its loads use. With nothing typed, Escape is the window's.
    if (event->key() == Qt::Key_Escape && m_editedSinceCommit) {
        m_edit->setText(m_entryStart);
        m_editedSinceCommit = false;
        event->accept();
        return;
    }
    // Only where the button shows: a box without it takes no calculator.
    const bool opens = event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (opens && !m_button->isHidden()) {
        dropdown();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool NumericBox::dropdown(shell::CalculatorStart how)
{
    CalculatorPopup popup(numericvalue(), this, how);
    // Under the box, also for a hidden box placed over a grid cell.
    popup.setAnchor(QRect(mapToGlobal(QPoint(0, 0)), size()));
    m_calculatorOpen = true;
    const int answer = popup.exec();
    m_calculatorOpen = false;
    if (answer != QDialog::Accepted)
        return false;
    const std::optional<double> value = popup.value();
    if (!value)
        return false;
    // The result is judged as the same number typed: one the box refuses is told, and the
    // box keeps what it held.
    const shell::BoxEntry entry = shell::JudgeCalculatorResult(*value, {m_decimalPlaces, m_maxValue, m_lengthUnit});
    if (!entry.taken) {
        tellRefusal(entry.refusal);
        return false;
    }
    const QString result = *entry.taken;
    m_edit->setText(result);
    m_editedSinceCommit = false;
    if (result != m_entryStart) {
        m_entryStart = result;
        // A refusal of the result names the box as a typed entry's does.
        const JudgedEntry entry(this, InputCaption(this));
        emit Change(m_index);
        emit ValueSet(m_index, numericvalue());
    }
    return true;
}

CalculatorPopup::CalculatorPopup(double start, QWidget* parent, shell::CalculatorStart how)
    : QDialog(parent, Qt::Popup), m_calc(start, how), m_display(new QLineEdit(this))
{
    setObjectName(QStringLiteral("calculator"));
    m_display->setObjectName(QStringLiteral("display"));
    m_display->setReadOnly(true);
    m_display->setAlignment(Qt::AlignRight);
    m_display->setFocusPolicy(Qt::NoFocus);
    m_display->setText(m_calc.display());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    grid->addWidget(m_display, 0, 0, 1, 4);
    const char* const keys[5][4] = {
        {"C", "CE", "BS", "/"},
        {"7", "8", "9", "*"},
        {"4", "5", "6", "-"},
        {"1", "2", "3", "+"},
        {"0", ".", "+/-", "="},
    };
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QString key = QString::fromLatin1(keys[row][column]);
            auto* button = new QPushButton(key == QLatin1String("BS") ? QStringLiteral("\u2190") : key, this);
            button->setObjectName(QStringLiteral("key") + key);
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
            grid->addWidget(button, row + 1, column);
        }
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    grid->addWidget(ok, 6, 0, 1, 2);
    grid->addWidget(cancel, 6, 2, 1, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    AnswerKeys(this, {cancel});
}

void CalculatorPopup::standAlone()
{
    m_standAlone = true;
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* copy = new QPushButton(QStringLiteral("Copy"), this);
    copy->setObjectName(QStringLiteral("cmdCopy"));
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this, &CalculatorPopup::copyResult);
    auto* note = new QLabel(QStringLiteral("The result goes into no box: Copy or Ctrl+C puts it on the clipboard."), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    grid->addWidget(copy, 7, 0, 1, 4);
    grid->addWidget(note, 8, 0, 1, 4);
}

void CalculatorPopup::copyResult() const
{
    QGuiApplication::clipboard()->setText(m_display->text());
}

void CalculatorPopup::setAnchor(const QRect& box)
{
    m_anchor = box;
    ensurePolished();
    adjustSize();
    place();
}

void CalculatorPopup::place()
{
    // Wholly on the screen: a calculator that runs off the edge hides the figures it shows.
    QScreen* on = QGuiApplication::screenAt(m_anchor.center());
    if (!on)
        on = screen();
    move(on ? PopupPlace(m_anchor, size(), on->availableGeometry()) : m_anchor.bottomLeft() + QPoint(0, 1));
}

void CalculatorPopup::mousePressEvent(QMouseEvent* event)
{
    // A double click on the box opens the calculator at its first press; its second press
    // lands on the box again and belongs to the same gesture.
    const bool onTheBox = !rect().contains(event->position().toPoint()) && m_anchor.contains(event->globalPosition().toPoint());
    if (onTheBox && m_shown.isValid() && m_shown.elapsed() < QApplication::doubleClickInterval()) {
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CalculatorPopup::showEvent(QShowEvent* event)
{
    m_shown.start();
    // The size is final once the popup is laid out for showing.
    if (m_anchor.isValid())
        place();
    QDialog::showEvent(event);
}

void CalculatorPopup::press(const QString& key)
{
    m_calc.press(key);
    m_display->setText(m_calc.display());
}

bool CalculatorPopup::event(QEvent* event)
{
    // Ctrl+C is the calculator's own: the main window's Copy of the job tree's items would
    // take it first, the calculator being a window of the main window's.
    if (m_standAlone && event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

void CalculatorPopup::keyPressEvent(QKeyEvent* event)
{
    if (m_standAlone && event->matches(QKeySequence::Copy)) {
        copyResult();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Backspace:
        press(QStringLiteral("BS"));
        return;
    case Qt::Key_Delete:
        press(QStringLiteral("CE"));
        return;
    case Qt::Key_F9:
        press(QStringLiteral("+/-"));
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1 && QStringLiteral("0123456789.+-*/=").contains(text[0])) {
        press(text);
        return;
    }
    if (text.compare(QLatin1String("c"), Qt::CaseInsensitive) == 0) {
        press(QStringLiteral("C"));
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {

QString OneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

}  // namespace

QString ColumnCaption(const QTableWidget* grid, int column)
{
    const QTableWidgetItem* header = grid ? grid->horizontalHeaderItem(column) : nullptr;
    return header ? OneLine(header->text()) : QString();
}

QString ColumnCaption(const QTreeWidget* grid, int column)
{
    const QTreeWidgetItem* header = grid ? grid->headerItem() : nullptr;
    return header ? OneLine(header->text(column)) : QString();
}

}  // namespace ombrelta::gui
