#pragma once

#include <QChar>
#include <QList>
#include <QSet>
#include <QString>

class QAbstractButton;
class QMenuBar;
class QWidget;

namespace ombrelta::gui {

// Access letters: Alt with the letter a caption underlines moves the keyboard to the box the
// caption names, or presses the button it is on.

// A caption as it reads, without the mark of its letter: "&Width:" reads "Width:", and
// "Heat && Cool" reads "Heat & Cool".
QString PlainCaption(const QString& caption);

// The letter a caption marks, in upper case; a null QChar where it marks none.
QChar AccessLetter(const QString& caption);

// The caption with `letter` marked at its first word that begins with it, else at its first
// place; the caption as it reads where it lacks the letter.
QString CaptionWithLetter(const QString& caption, QChar letter);

// Whether a box takes what a person types or chooses: one that shows a result takes no
// keyboard, and its caption no letter.
bool TakesEntries(const QWidget* box);

// The letters the bar's titles and its corner buttons take, which hold across the whole window.
QSet<QChar> MenuBarLetters(const QMenuBar* bar);

// Gives each caption of a box that takes entries (a label whose buddy the box is) and each
// push button, option button and check box inside `editor` a letter of its own among those
// shown with it: each page of a tab control, and each of `pages` (parts the editor shows one at
// a time), counts apart from its fellows, and with the pages around it and the rest of the
// editor. Letters in `reserved` are left to the window around it. A caption keeps the letter it
// has while no other takes it first; one whose letters are all taken goes without. Captions
// of number boxes and lists are served first, in the Tab order, then those of text boxes, then
// option buttons and check boxes, then push buttons. Run again after captions change: a caption written anew gets its letter back.
void GiveAccessLetters(QWidget* editor, const QSet<QChar>& reserved, const QList<QWidget*>& pages = {});

// A button whose caption is a value of the user's (a preset size) takes no letter.
void KeepWithoutLetter(QAbstractButton* button);
bool KeptWithoutLetter(const QAbstractButton* button);

}  // namespace ombrelta::gui
