/*
 * Runs the program's own save dialog as it is opened from three windows: the backup, the report
 * preview and the import summary. A handler set up beforehand answers the dialog, typing two names
 * with double quotes and then a good one. It only records what it sees, and the checks follow once
 * the dialog has closed. This order is needed because the click that opens the dialog does not
 * return before the dialog ends.
 */
#include <QtTest>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "exchange/ImportSummaryWindow.h"
#include "reports/ReportPreview.h"
#include "shell/NumericBox.h"
#include "shell/SaveFileDialog.h"
#include "store/Databases.h"
#include "support/ModalWindow.h"
#include "support/OpenedDataFolder.h"
#include "support/SaveDialogParts.h"
#include "support/ToolFakes.h"
#include "support/WindowInput.h"
#include "tools/BackupDialog.h"
#include "tools/ToolDialogs.h"

using ombrelta::gui::SaveFileDialog;

class TstSaveDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(m_data->ctx);
        // The boxes share one pointer to the message interface, and here it points into m_data.
        ombrelta::gui::NumericBox::setMessages(&m_data->ui);
    }
    void cleanup()
    {
        // Cleared before m_data goes, so the shared pointer does not outlive the object it points
        // to.
        ombrelta::gui::NumericBox::setMessages(nullptr);
        m_data.reset();
    }

    void aNameHoldingADoubleQuoteIsRefusedAndTheDialogStaysOpen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("extension");  // what the written file's name ends with
        QTest::newRow("Backup") << QStringLiteral("Backup") << QStringLiteral(".tvk");
        QTest::newRow("Export PDF...") << QStringLiteral("Export PDF") << QStringLiteral(".pdf");
        QTest::newRow("Save Summary as Text") << QStringLiteral("Save Summary") << QStringLiteral(".txt");
    }
    // The file dialog reads quotes as marks around several names: 'Acme "North" office' would
    // be written as "North", and a lone quote leaves it no name at all. Each is refused with a
    // message naming the character, the dialog staying open with the name as typed and nothing
    // written; the name typed again without the quotes is written under that very name.
    void aNameHoldingADoubleQuoteIsRefusedAndTheDialogStaysOpen()
    {
        QFETCH(QString, window);
        QFETCH(QString, extension);
        QTemporaryDir out;
        const QString good = out.filePath(QStringLiteral("Acme North office") + extension);
        // One name has quotes around a word in the middle; the other is nothing but a quote.
        const QStringList refused{out.filePath(QStringLiteral("Acme \"North\" office") + extension), QStringLiteral("\"")};
        // Filled by the handler and compared after the dialog has closed. A failed check inside
        // the handler would leave only the handler, not the test.
        QStringList told;
        QStringList keptInBox;
        QList<bool> stayedOpen;
        // Stays false if the program's own save dialog never came up, for instance because another
        // kind of file dialog was opened.
        bool shown = false;
        // Any file dialog is answered: one that is not the program's save dialog is cancelled.
        ombrelta::testing::WhenModalShows<QFileDialog> answer([&](QFileDialog& any) {
            auto* ours = qobject_cast<SaveFileDialog*>(&any);
            if (!ours) {
                any.reject();
                return;
            }
            SaveFileDialog& dialog = *ours;
            shown = true;
            const ombrelta::testing::SaveDialogParts parts(dialog);
            // Without its name box or its Save button the dialog is cancelled, so the test does
            // not wait on it. The lists then stay empty and the comparison with the refused names
            // fails.
            if (!parts.found()) {
                dialog.reject();
                return;
            }
            QLineEdit* name = parts.name;
            QPushButton* save = parts.save;
            // Typed as a user types, into the box with the focus.
            ombrelta::testing::showActive(&dialog);
            const auto type = [&](const QString& text) {
                name->setFocus();
                name->selectAll();
                QTest::keyClicks(name, text);
            };
            for (const QString& typed : refused) {
                type(typed);
                // Makes sure that the text read next comes from this attempt and not from the one
                // before.
                m_data->ui.shown.clear();
                ombrelta::testing::clickButton(save);
                told << m_data->ui.lastText();
                keptInBox << name->text();
                stayedOpen << dialog.isVisible();
            }
            // Typed into the same dialog, which shows that it still works after two refusals.
            type(good);
            ombrelta::testing::clickButton(save);
            // If even the good name was not accepted, the dialog is closed so that the waiting
            // click can return; the missing file then fails the test.
            if (dialog.isVisible())
                dialog.reject();
        });

        if (window == QLatin1String("Backup")) {
            // The real file dialogs, not the fake ones of the other tests, since the dialog itself
            // is under test here.
            ombrelta::gui::QtFileDialogs dialogs(nullptr);
            ombrelta::testing::FakeSecrets secrets;
            ombrelta::tools::BackupServices services;
            services.dialogs = &dialogs;
            services.secrets = &secrets;
            ombrelta::gui::BackupDialog backup(m_data->ctx, services);
            backup.show();
            ombrelta::testing::clickButton(backup.findChild<QPushButton*>(QStringLiteral("vbtexport(0)")));
        } else if (window == QLatin1String("Export PDF")) {
            ombrelta::reports::ReportDocument document;
            document.title = QStringLiteral("Acme");
            // One empty page gives the preview something to export.
            document.pages.emplace_back();
            ombrelta::gui::ReportPreview preview(document);
            preview.show();
            ombrelta::testing::clickButton(preview.findChild<QPushButton*>(QStringLiteral("cmdExportPdf")));
        } else {
            ombrelta::exchange::ImportSummary summary;
            summary.fileName = QStringLiteral("acme.xml");
            ombrelta::gui::ImportSummaryWindow summaryWindow(summary, m_data->ui);
            summaryWindow.show();
            ombrelta::testing::clickButton(summaryWindow.findChild<QPushButton*>(QStringLiteral("cmdSaveText")));
        }

        QVERIFY(shown);
        QCOMPARE(keptInBox, refused);
        QCOMPARE(stayedOpen, QList<bool>(refused.size(), true));
        // Should nothing have been told, this loop would check nothing and pass; the comparison of
        // the sizes after it catches that.
        for (const QString& message : told) {
            QVERIFY2(message.contains(QStringLiteral("\" (double quote)")), qPrintable(message));
        }
        QCOMPARE(told.size(), refused.size());
        // Exactly one file may be there, for the backup "Acme North office.tvk". A refused name
        // that was written after all, such as "North", would show up as another entry.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QFileInfo(good).fileName()});
    }
};

QTEST_MAIN(TstSaveDialogs)
#include "tst_savedialogs.moc"
