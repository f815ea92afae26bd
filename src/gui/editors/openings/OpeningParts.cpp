#include "editors/openings/OpeningParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/AccessLetters.h"
#include "shell/NumericBox.h"
#include "shell/WindowConventions.h"

namespace ombrelta::gui {

namespace {

void paint(QPushButton* button, const QColor& colour)
{
    button->setStyleSheet(QStringLiteral("background-color: %1; color: %2")
                              .arg(colour.name(), colour.lightness() < 100 ? QStringLiteral("white") : QStringLiteral("black")));
}

}  // namespace

PresetPanel::PresetPanel(editors::openings::OpeningPresets& set, const QString& buttonName, const QString& firstHead,
                         const QString& secondHead, QWidget* parent, const QStringList& gridNames)
    : QWidget(parent), m_set(set), m_toggle(new QPushButton(this)), m_grid(new QGroupBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    for (int i = 0; i < 9; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(ArrayName(buttonName, i));
        paint(button, QColor(0, 255, 255));
        // It shows a size the user set, which takes no letter.
        KeepWithoutLetter(button);
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (m_set.isOpen()) {
                gridBox(i, 0)->setFocus();
                return;
            }
            if (apply)
                apply(i);
        });
        m_buttons[static_cast<std::size_t>(i)] = button;
        column->addWidget(button);
    }
    m_toggle->setObjectName(ArrayName(buttonName, 11));
    connect(m_toggle, &QPushButton::clicked, this, [this] {
        if (guard)
            guard([this] { m_set.toggle(); });
        else
            m_set.toggle();
        refresh();
    });
    column->addWidget(m_toggle);
    column->addStretch();
    layout->addLayout(column);

    auto* gridLayout = new QGridLayout(m_grid);
    gridLayout->addWidget(new QLabel(firstHead, m_grid), 0, 1);
    gridLayout->addWidget(new QLabel(secondHead, m_grid), 0, 3);
    for (int row = 0; row < 9; ++row) {
        gridLayout->addWidget(new QLabel(QString::number(row + 1) + QLatin1Char(':'), m_grid), row + 1, 0);
        for (int c = 0; c < 2; ++c) {
            auto* box = new QLineEdit(m_grid);
            box->setObjectName(ArrayName(gridNames.value(c), row));
            box->setMaximumWidth(60);
            connect(box, &QLineEdit::textEdited, this, [this, row, c](const QString& text) { m_set.setBox(row, c, text); });
            m_boxes[static_cast<std::size_t>(row * 2 + c)] = box;
            gridLayout->addWidget(box, row + 1, c == 0 ? 1 : 3);
        }
        gridLayout->addWidget(new QLabel(QStringLiteral("x"), m_grid), row + 1, 2);
    }
    layout->addWidget(m_grid);
    refresh();
}

QLineEdit* PresetPanel::gridBox(int row, int column) const
{
    return m_boxes[static_cast<std::size_t>(row * 2 + column)];
}

void PresetPanel::refresh()
{
    for (int i = 0; i < 9; ++i)
        m_buttons[static_cast<std::size_t>(i)]->setText(m_set.captions()[static_cast<std::size_t>(i)]);
    // Both captions of the toggle ("Cust.", "Close") begin with C, which stays its letter.
    m_toggle->setText(CaptionWithLetter(m_set.toggleCaption(), QLatin1Char('C')));
    paint(m_toggle, m_set.isOpen() ? QColor(192, 0, 0) : QColor(255, 255, 0));
    m_grid->setVisible(m_set.isOpen());
    for (int row = 0; row < 9; ++row) {
        for (int c = 0; c < 2; ++c) {
            const QString& text = (c == 0 ? m_set.firstBoxes() : m_set.secondBoxes())[static_cast<std::size_t>(row)];
            if (gridBox(row, c)->text() != text)
                gridBox(row, c)->setText(text);
        }
    }
}

void PresetPanel::paintCaptions()
{
    m_set.paintCaptions();
    for (int i = 0; i < 9; ++i) {
        QPushButton* button = m_buttons[static_cast<std::size_t>(i)];
        const QString& caption = m_set.captions()[static_cast<std::size_t>(i)];
        if (button->text() != caption)
            button->setText(caption);
    }
}

QVBoxLayout* WeightOptions(QWidget* owner, const QStringList& captions, std::array<QRadioButton*, 3>& options,
                           const std::function<void(int)>& clicked)
{
    auto* column = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(captions.value(i), owner);
        option->setObjectName(ArrayName(QStringLiteral("OptConst"), i));
        QObject::connect(option, &QRadioButton::clicked, owner, [clicked, i] { clicked(i); });
        options[static_cast<std::size_t>(i)] = option;
        column->addWidget(option);
    }
    return column;
}

void ShowUnit(const QList<QLabel*>& labels, const QString& unit)
{
    for (QLabel* label : labels) {
        if (label && label->text() != unit)
            label->setText(unit);
    }
}

void SizeUnit(const QList<NumericBox*>& sizes, store::MeasureUnit unit)
{
    for (NumericBox* box : sizes)
        box->setLengthunit(unit == store::MeasureUnit::Inches ? shell::LengthUnit::Inches : shell::LengthUnit::Feet);
}

NumericBox* ArrayBox(const QString& name, int index, QWidget* parent)
{
    auto* box = new NumericBox(parent);
    box->setObjectName(ArrayName(name, index));
    // Room for a typed size such as 123.75 beside the calculator button, however tight the column.
    box->setMinimumWidth(90);
    box->setIndex(index);
    return box;
}

}  // namespace ombrelta::gui
