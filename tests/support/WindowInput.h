#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <QtTest>

namespace ombrelta::testing {

// Where a person clicks a button: a check box or an option button on the centre of the
// indicator the style draws (which sits on the right in a right-to-left box and moves with the
// box's height), any other button on its centre. Fonts, captions and the box's width change
// where the caption ends, never where the indicator is.
inline QPoint clickPoint(const QAbstractButton* button)
{
    QStyle::SubElement indicator;
    if (qobject_cast<const QCheckBox*>(button))
        indicator = QStyle::SE_CheckBoxIndicator;
    else if (qobject_cast<const QRadioButton*>(button))
        indicator = QStyle::SE_RadioButtonIndicator;
    else
        return button->rect().center();
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()->subElementRect(indicator, &option, button).center();
}

// A left click where a person clicks the button (see clickPoint).
inline void clickButton(QAbstractButton* button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, clickPoint(button));
}

// Shows a window and makes it the active one, as a person's click on it does: keys, shortcuts
// and focus changes reach only the active window. The window system activates a new window by
// itself only where a window manager does it, so the test asks for it.
inline void showActive(QWidget* window)
{
    QVERIFY(window);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

}  // namespace ombrelta::testing
