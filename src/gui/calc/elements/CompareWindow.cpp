#include "calc/elements/CompareWindow.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "calc/elements/PanelTables.h"

namespace ombrelta::gui {

namespace {

QLabel* addLabel(QWidget* owner, int index, const QString& text, double points, bool bold = false)
{
    auto* label = new QLabel(text, owner);
    label->setObjectName(QStringLiteral("Label1(%1)").arg(index));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

CompareWindow::CompareWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(QStringLiteral("Compare Systems"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    setFont(font);
    // Designed at 8880 x 8085 twips, as the item editors.
    resize(592, 539);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(addLabel(this, 1, QStringLiteral("Tavik Software"), 21.75));

    auto* nameRow = new QHBoxLayout;
    nameRow->addStretch(1);
    nameRow->addWidget(addLabel(this, 0, QStringLiteral("Ombrelta"), 24));
    QLabel* trademark = addLabel(this, 8, QStringLiteral("TM"), 12);
    trademark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    trademark->setAttribute(Qt::WA_TranslucentBackground);
    nameRow->addWidget(trademark, 0, Qt::AlignTop);
    nameRow->addStretch(1);
    layout->addLayout(nameRow);

    layout->addWidget(addLabel(this, 6,
                               calc::elements::PanelVersionText(OMBRELTA_VERSION_MAJOR, OMBRELTA_VERSION_MINOR,
                                                                OMBRELTA_VERSION_PATCH),
                               14.25));
    layout->addSpacing(16);
    layout->addWidget(addLabel(this, 2, QStringLiteral("For technical support:"), 14.25));
    QLabel* mail = addLabel(this, 3, QStringLiteral("support@tavik.example"), 15.75, true);
    mail->setStyleSheet(QStringLiteral("color: blue"));
    layout->addWidget(mail);
    layout->addWidget(addLabel(this, 4, QStringLiteral("(555) 010-0199, Monday to Friday, 8:00 AM to 5:00 PM"), 14.25));
    layout->addSpacing(16);
    layout->addWidget(addLabel(this, 5,
                               QStringLiteral("Please check for updates frequently! We are constantly striving to improve "
                                              "our software and offer additional features. You can check for updates by "
                                              "selecting \"Check for Updates\" from the Help menu above."),
                               15.75));
    layout->addWidget(addLabel(this, 7,
                               QStringLiteral("We welcome your suggestions and comments on this software: please write to "
                                              "support@tavik.example."),
                               15.75));
    layout->addStretch(1);
}

}  // namespace ombrelta::gui
