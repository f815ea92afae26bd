#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "store/Database.h"

namespace ombrelta::editors {

// A row of preset buttons beside an editor's dimension boxes, with its "Cust." toggle and its
// edit grid. The values live in the settings rows (form, option, index "0".."count-1"); a
// paired set (the ceiling's rise/run) keeps a second value per button in value2. Rows are
// never made with defaults: only closing the edit grid writes them, every row of the set in
// one transaction.
//
// The set computes captions and what a press applies; the editor that owns it sets its boxes
// from the answer, so that the box's own change handling saves and recalculates.
class PresetSet {
public:
    PresetSet(const store::Database& settings, QString form, QString option, int count, bool paired = false);

    const QString& form() const { return m_form; }
    const QString& option() const { return m_option; }
    int count() const { return m_count; }
    bool paired() const { return m_paired; }

    // Captions from the stored rows; a button without a row keeps the design caption
    // ("0", paired "2x2").
    void fillCaptions();
    QString caption(int index) const { return m_captions.value(index); }
    // Only the wall's room-size buttons are captioned from outside.
    void setCaption(int index, const QString& caption);

    bool editing() const { return m_editing; }
    // "Cust." in the normal state, "Close" while the grid is open.
    QString toggleCaption() const;

    // The grid's boxes: value1 (rise) and value2 (run) of each button.
    QString box(int index) const { return m_boxes.value(index); }
    QString secondBox(int index) const { return m_second.value(index); }
    void setBox(int index, const QString& text);
    void setSecondBox(int index, const QString& text);
    // The most (in feet) a value of the set may be, as the dimension boxes it fills take no
    // more; 0 for no bound (the rise and run of a slope, a ratio).
    void setLargest(double feet) { m_largest = feet; }
    double largest() const { return m_largest; }

    // What a press of button `index` does.
    struct Press {
        enum Kind { Nothing, Apply, Focus } kind = Nothing;
        QString first;   // the value for the (first) target box
        QString second;  // paired: the value for the second target box
        int focusBox = -1;
    };
    // Normal state: the stored value (or, with useCaption, the caption, as long as the row
    // exists); a button without a row does nothing. Editing: the focus goes to its box.
    Press press(int index, bool useCaption = false) const;

    // The toggle. Opening captions the buttons "B1".. and fills the boxes from the rows;
    // closing writes every row of the set from its boxes in one transaction, then captions
    // the buttons from the boxes. A failed write raises and leaves the grid open and the rows
    // as they were.
    void toggle();

    // The number at the start of a stored value as text: "12.5abc" 12.5, "" or "x" 0.
    static QString NumberText(const QVariant& stored);

private:
    struct Stored {
        bool found = false;
        QVariant value1;
        QVariant value2;
    };
    Stored row(int index) const;
    QString rowCaption(const Stored& stored) const;

    const store::Database& m_db;
    QString m_form;
    QString m_option;
    int m_count;
    bool m_paired;
    bool m_editing = false;
    double m_largest = 0;
    QVector<QString> m_captions;
    QVector<QString> m_boxes;
    QVector<QString> m_second;
};

}  // namespace ombrelta::editors
