#pragma once

#include <functional>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace ombrelta::testing {

// Runs the Open command through `open` and, once its dialog shows, chooses that job in the
// dialog's list and presses Open, as a designer does; `pressing`, when given, runs just before
// the press.
inline void ChooseInOpenDialog(const QString& job, const std::function<void()>& open,
                               const std::function<void()>& pressing = {})
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QLatin1String("frmOpen"))
            return;
        poll.stop();
        auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("vsfg"));
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->item(row, 1)->text() == job)
                grid->setCurrentCell(row, 1);
        }
        if (pressing)
            pressing();
        dialog->findChild<QPushButton*>(QStringLiteral("vaOpen(1)"))->click();
    });
    poll.start(20);
    open();
}

}  // namespace ombrelta::testing
