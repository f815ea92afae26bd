#include "shell/SaveFileDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "shell/NumericBox.h"

namespace ombrelta::gui {

SaveFileDialog::SaveFileDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
    : QFileDialog(parent, caption, start, filter)  // a start naming a file opens its folder with the name typed
{
    setObjectName(QStringLiteral("dlgSaveFile"));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontUseNativeDialog);
    // A name the dialog cannot read (a lone quote) would leave its Save button disabled, and
    // the user without a word of why: the button stays enabled for such a name, so that its
    // click tells the refusal.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (NameRefusal(text).isEmpty())
                return;
            if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                if (QPushButton* save = buttons->button(QDialogButtonBox::Save))
                    save->setEnabled(true);
        });
    }
}

QString SaveFileDialog::typedName() const
{
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit ? edit->text() : QString();
}

QString SaveFileDialog::NameRefusal(const QString& name)
{
    if (!name.contains(QLatin1Char('"')))
        return QString();
    return QStringLiteral("A file name cannot hold the character \" (double quote). Type the name without it.");
}

void SaveFileDialog::accept()
{
    const QString refusal = NameRefusal(typedName());
    if (!refusal.isEmpty()) {
        if (store::UserInterface* ui = NumericBox::messages())
            ui->message(refusal, store::MsgIcon::Exclamation, store::MsgButtons::Ok);
        else
            QMessageBox::warning(this, QString(), refusal);
        return;
    }
    QFileDialog::accept();
}

QString SaveFileDialog::choose()
{
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return QString();
    return selectedFiles().first();
}

}  // namespace ombrelta::gui
