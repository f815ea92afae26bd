#pragma once

#include <QFileDialog>
#include <QString>

namespace ombrelta::gui {

// The dialog in which the program's windows ask for the name of a file to write (a backup, a
// PDF, a text summary). A name holding a double quote is refused while the dialog stays open
// with the name typed: the file dialog reads quotes as marks around several names, so such a
// name would be written as part of itself, or not at all. The toolkit's own dialog is used, as
// a desktop's dialog could not be kept open for the correction.
class SaveFileDialog : public QFileDialog {
    Q_OBJECT

public:
    // `start`: the folder to open, or a file's path, whose folder opens with its name typed.
    SaveFileDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

    // The name typed, as the dialog's name box holds it.
    QString typedName() const;
    // The refusal of a name, empty when the name may be taken.
    static QString NameRefusal(const QString& name);

    // Runs the dialog; the path chosen, empty when it was cancelled.
    QString choose();

public slots:
    void accept() override;
};

}  // namespace ombrelta::gui
