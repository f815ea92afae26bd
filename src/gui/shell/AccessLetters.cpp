#include "shell/AccessLetters.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAbstractSpinBox>
#include <QTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "shell/NumericBox.h"

namespace ombrelta::gui {

namespace {

constexpr char kNoLetter[] = "ombrelta_noAccessLetter";
// The letter a control was given and its caption as it read then: the letter first.
constexpr char kLetterGiven[] = "ombrelta_accessLetterGiven";

bool IsLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// The places in the caption's text (marks and all) where a letter could be marked: the first
// letters of its words, then its other letters, in reading order.
std::vector<qsizetype> LetterPlaces(const QString& text)
{
    std::vector<qsizetype> starts;
    std::vector<qsizetype> others;
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            ++i;
            inWord = false;
            continue;
        }
        const QChar c = text[i];
        if (IsLetter(c))
            (inWord ? others : starts).push_back(i);
        inWord = c.isLetterOrNumber();
    }
    starts.insert(starts.end(), others.begin(), others.end());
    return starts;
}

// A control that carries a caption with a letter.
struct Captioned {
    QWidget* control;
    QWidget* page;
    int rank;
    int order;
    QString text() const
    {
        if (auto* label = qobject_cast<QLabel*>(control))
            return label->text();
        return static_cast<QAbstractButton*>(control)->text();
    }
    void setText(const QString& text) const
    {
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(text);
        else
            static_cast<QAbstractButton*>(control)->setText(text);
    }
    void remember(QChar letter) const { control->setProperty(kLetterGiven, QString(letter) + PlainCaption(text())); }
    // The letter the caption showed while it read as it reads now; null for none.
    QChar given() const
    {
        const QString given = control->property(kLetterGiven).toString();
        return !given.isEmpty() && given.mid(1) == PlainCaption(text()) ? given[0] : QChar();
    }
};

// The page the control lies on, nearest first: a page of a tab control, or a part the editor
// shows alone; none outside every page.
QWidget* PageOf(QWidget* control, const QWidget* editor, const QList<QWidget*>& pages)
{
    for (QWidget* w = control; w && w != editor; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (pages.contains(w) || (qobject_cast<QStackedWidget*>(parent) && qobject_cast<QTabWidget*>(parent->parentWidget())))
            return w;
    }
    return nullptr;
}

// Whether the widget is a box of its own rather than a part of one (the text of a list box,
// of a spin box or of a numeric box).
bool IsBox(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (qobject_cast<const NumericBox*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
        return true;
    return qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QComboBox*>(parent) && !qobject_cast<const NumericBox*>(parent)
           && !qobject_cast<const QAbstractSpinBox*>(parent);
}

// The label that stands as a box's caption in its layout names that box by its letter too, as
// it does in the box's messages. A box named otherwise (by its own accessible name) keeps that.
void BuddyLayoutCaptions(QWidget* editor)
{
    QSet<const QWidget*> named;
    for (const QLabel* label : editor->findChildren<QLabel*>()) {
        if (label->buddy())
            named.insert(label->buddy());
    }
    for (QWidget* box : editor->findChildren<QWidget*>()) {
        if (!IsBox(box) || named.contains(box) || !box->accessibleName().isEmpty() || !TakesEntries(box))
            continue;
        QLabel* label = LayoutCaption(box);
        if (label && !label->buddy() && editor->isAncestorOf(label)) {
            label->setBuddy(box);
            named.insert(box);
        }
    }
}

}  // namespace

bool TakesEntries(const QWidget* box)
{
    if (box->focusPolicy() == Qt::NoFocus)
        return false;
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return !line->isReadOnly();
    return true;
}

QString PlainCaption(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                plain += caption[++i];
            continue;
        }
        plain += caption[i];
    }
    return plain;
}

QChar AccessLetter(const QString& caption)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    if (mnemonic.isEmpty())
        return {};
    const int key = mnemonic[0].key();
    if (key < Qt::Key_A || key > Qt::Key_Z)
        return {};
    return QChar(QLatin1Char(static_cast<char>('A' + (key - Qt::Key_A))));
}

QString CaptionWithLetter(const QString& caption, QChar letter)
{
    QString text = caption;
    if (AccessLetter(text) == letter.toUpper())
        return text;
    // The plain caption, its ampersands kept as marks that show one.
    text = PlainCaption(text);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    for (const qsizetype at : LetterPlaces(text)) {
        if (text[at].toUpper() == letter.toUpper())
            return text.insert(at, QLatin1Char('&'));
    }
    return text;
}

QSet<QChar> MenuBarLetters(const QMenuBar* bar)
{
    QSet<QChar> letters;
    if (!bar)
        return letters;
    for (const QAction* action : bar->actions()) {
        if (const QChar letter = AccessLetter(action->text()); !letter.isNull())
            letters.insert(letter);
    }
    for (const Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner}) {
        const QWidget* widget = bar->cornerWidget(corner);
        if (!widget)
            continue;
        QList<const QAbstractButton*> buttons{qobject_cast<const QAbstractButton*>(widget)};
        for (const QAbstractButton* button : widget->findChildren<QAbstractButton*>())
            buttons << button;
        for (const QAbstractButton* button : buttons) {
            if (button && !AccessLetter(button->text()).isNull())
                letters.insert(AccessLetter(button->text()));
        }
    }
    return letters;
}

void KeepWithoutLetter(QAbstractButton* button)
{
    button->setProperty(kNoLetter, true);
}

bool KeptWithoutLetter(const QAbstractButton* button)
{
    return button->property(kNoLetter).toBool();
}

void GiveAccessLetters(QWidget* editor, const QSet<QChar>& reserved, const QList<QWidget*>& pages)
{
    // The Tab order ranks the controls within each kind.
    std::map<const QWidget*, int> tabOrder;
    int step = 0;
    for (QWidget* w = editor->nextInFocusChain(); w && w != editor && step < 100000; w = w->nextInFocusChain())
        tabOrder.emplace(w, step++);
    const auto orderOf = [&](const QWidget* w) {
        const auto found = tabOrder.find(w->focusProxy() ? w->focusProxy() : w);
        return found == tabOrder.end() ? step : found->second;
    };

    BuddyLayoutCaptions(editor);
    std::vector<Captioned> controls;
    // Letters already taken: on the editor as a whole (page null) or on one page.
    std::map<QWidget*, QSet<QChar>> taken;
    for (QLabel* label : editor->findChildren<QLabel*>()) {
        QWidget* box = label->buddy();
        if (!box || !editor->isAncestorOf(box) || !TakesEntries(box))
            continue;
        // Numbers (sizes, temperatures) and lists (names, constructions) are what a designer
        // enters most; text boxes (addresses, phones) after them.
        const bool mostUsed = qobject_cast<NumericBox*>(box) || qobject_cast<QComboBox*>(box);
        controls.push_back({label, PageOf(box, editor, pages), mostUsed ? 0 : 1, orderOf(box)});
    }
    for (QAbstractButton* button : editor->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QToolButton*>(button) || KeptWithoutLetter(button))
            continue;
        const bool choice = button->isCheckable() && !qobject_cast<QPushButton*>(button);
        controls.push_back({button, PageOf(button, editor, pages), choice ? 2 : 3, orderOf(button)});
    }
    // A tab's letter stands beside everything of its control's pages.
    for (QTabBar* bar : editor->findChildren<QTabBar*>()) {
        for (int tab = 0; tab < bar->count(); ++tab) {
            if (const QChar letter = AccessLetter(bar->tabText(tab)); !letter.isNull())
                taken[PageOf(bar, editor, pages)].insert(letter);
        }
    }
    std::stable_sort(controls.begin(), controls.end(),
                     [](const Captioned& a, const Captioned& b) { return a.rank != b.rank ? a.rank < b.rank : a.order < b.order; });

    // A page shows with the pages (and the editor) around it and with the pages inside it.
    const auto together = [](const QWidget* a, const QWidget* b) {
        return !a || !b || a == b || a->isAncestorOf(b) || b->isAncestorOf(a);
    };
    const auto isFree = [&](QChar letter, QWidget* page) {
        if (reserved.contains(letter))
            return false;
        return std::none_of(taken.begin(), taken.end(),
                            [&](const auto& entry) { return entry.second.contains(letter) && together(entry.first, page); });
    };

    // The letters captions have keep them first; a letter taken already is let go.
    std::vector<const Captioned*> unlettered;
    for (const Captioned& control : controls) {
        const QString text = control.text();
        const QChar letter = AccessLetter(text);
        if (!letter.isNull() && isFree(letter, control.page)) {
            taken[control.page].insert(letter);
            control.remember(letter);
            continue;
        }
        if (!letter.isNull())
            control.setText(PlainCaption(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        unlettered.push_back(&control);
    }
    // A caption written anew as it read takes back the letter it showed, before any caption
    // takes a new one: a letter once shown stays while its control shows.
    std::erase_if(unlettered, [&](const Captioned* control) {
        const QChar given = control->given();
        if (given.isNull() || !isFree(given, control->page))
            return false;
        taken[control->page].insert(given);
        control->setText(CaptionWithLetter(control->text(), given));
        return true;
    });
    for (const Captioned* control : unlettered) {
        const QString text = control->text();
        for (const qsizetype at : LetterPlaces(text)) {
            const QChar letter = text[at].toUpper();
            if (isFree(letter, control->page)) {
                taken[control->page].insert(letter);
                control->setText(QString(text).insert(at, QLatin1Char('&')));
                control->remember(letter);
                break;
            }
        }
    }
}

}  // namespace ombrelta::gui
