#pragma once

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace ombrelta::testing {

// The name box and the Save button of the toolkit's save dialog, found by the names the
// toolkit gives them; either is null where the dialog lacks it.
struct SaveDialogParts {
    QLineEdit* name = nullptr;
    QPushButton* save = nullptr;

    explicit SaveDialogParts(QFileDialog& dialog)
        : name(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    {
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            save = buttons->button(QDialogButtonBox::Save);
    }
    bool found() const { return name && save; }
};

}  // namespace ombrelta::testing
