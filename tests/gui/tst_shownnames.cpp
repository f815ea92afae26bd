#include <QtTest>

#include <memory>

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include "exchange/ImportSummaryWindow.h"
#include "shell/DatabaseImportDialog.h"
#include "support/OffscreenScreens.h"
#include "support/ScriptedUi.h"
#include "support/WindowInput.h"

using ombrelta::gui::DatabaseImportDialog;
using ombrelta::gui::ImportSummaryWindow;

namespace {

// What a label shows, as a screen reader reads it out: the text drawn, without the formatting
// a label finds in a text it reads as rich text.
QString shownText(QLabel* label)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The window and the place in it that shows the name.
enum Window : int { SummaryFile, SummaryLocation, DatabaseFolderFound, DatabaseFolderBrowsed };

}  // namespace

// Windows that show a name the user gave or a file holds show it as it is spelled, tags and all:
// a name is never read as formatting, which would underline it, colour it, or put in a picture
// that makes the window larger than the screen.
class TstShownNames : public QObject {
    Q_OBJECT

private slots:
    void namesShowAsTheyAreSpelled_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("summary: an underlining file name") << int(SummaryFile) << QStringLiteral("a<u>markup.xml")
                                                           << QStringLiteral("lblFile");
        QTest::newRow("summary: a picture in the file name") << int(SummaryFile)
                                                             << QStringLiteral("<img width=2500 height=1500>.xml")
                                                             << QStringLiteral("lblFile");
        QTest::newRow("summary: a location in a large red font")
            << int(SummaryLocation) << QStringLiteral("Atlanta, GA <font size=7 color=red>HQ</font>") << QStringLiteral("lblLocation");
        QTest::newRow("summary: a picture in the location") << int(SummaryLocation)
                                                            << QStringLiteral("Atlanta, GA <img width=2500 height=1500>")
                                                            << QStringLiteral("lblLocation");
        QTest::newRow("database import: the folder found") << int(DatabaseFolderFound)
                                                           << QStringLiteral("<img width=2500 height=1500>") << QStringLiteral("pnlPath");
        // Folders deep enough to be wider than the screen in any font, but for the spaces it wraps at.
        QStringList deep;
        for (int phase = 1; phase <= 4; ++phase)
            deep << QStringLiteral("Northern Region Office Renovation Phase %1 Mechanical Load Calculations").arg(phase);
        QTest::newRow("database import: a deep folder found") << int(DatabaseFolderFound) << deep.join(QLatin1Char('/'))
                                                              << QStringLiteral("pnlPath");
        QTest::newRow("database import: a deep folder browsed") << int(DatabaseFolderBrowsed) << deep.join(QLatin1Char('/'))
                                                                << QStringLiteral("lblDir1");
        QTest::newRow("database import: the folder browsed") << int(DatabaseFolderBrowsed)
                                                             << QStringLiteral("<b>Old</b> <img width=2500 height=1500>")
                                                             << QStringLiteral("lblDir1");
    }
    void namesShowAsTheyAreSpelled()
    {
        QFETCH(int, window);
        QFETCH(QString, name);
        QFETCH(QString, label);
        ombrelta::testing::ScriptedUi ui;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::unique_ptr<QSettings> settings;
        std::unique_ptr<QWidget> shown;
        QString expected;  // a part of what the label shows
        switch (window) {
        case SummaryFile:
        case SummaryLocation: {
            ombrelta::exchange::ImportSummary summary;
            summary.fileName = window == SummaryFile ? name : QStringLiteral("tower.xml");
            summary.locationName = window == SummaryLocation ? name : QString();
            expected = window == SummaryFile ? QStringLiteral("Imported from ") + name
                                                     : QStringLiteral("Location in the file: ") + name;
            shown = std::make_unique<ImportSummaryWindow>(summary, ui);
            break;
        }
        case DatabaseFolderFound:
        case DatabaseFolderBrowsed: {
            // The earlier installation lies below a drive root whose folder carries the name.
            const QString drive = dir.filePath(name);
            const QString program = QDir(drive).filePath(QStringLiteral("Program Files/Tavik/Dodevarare Dorid"));
            QVERIFY(QDir().mkpath(program));
            QFile jobs(QDir(program).filePath(QStringLiteral("loaddata.mdb")));
            QVERIFY(jobs.open(QIODevice::WriteOnly));
            jobs.close();
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("data"))));
            settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("kivat.ini")), QSettings::IniFormat);
            auto dialog = std::make_unique<DatabaseImportDialog>(ui, *settings, dir.filePath(QStringLiteral("data")), drive, true);
            if (window == DatabaseFolderBrowsed) {
                dialog->cmdBrowse_Click();
                dialog->setFolderListPath(drive);
                expected = QDir::toNativeSeparators(QDir::cleanPath(drive));
            } else {
                expected = QDir::toNativeSeparators(QDir::cleanPath(program));
            }
            shown = std::move(dialog);
            break;
        }
        }
        ombrelta::testing::showActive(shown.get());

        auto* text = shown->findChild<QLabel*>(label);
        QVERIFY(text);
        QVERIFY2(shownText(text).contains(expected), qPrintable(shownText(text)));
        // Whole on the screen, its least size too.
        const QRect screen = shown->screen()->availableGeometry();
        QVERIFY2(shown->minimumSizeHint().width() <= screen.width() && shown->minimumSizeHint().height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(shown->minimumSizeHint().width()).arg(shown->minimumSizeHint().height())));
        QVERIFY2(screen.contains(shown->frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2").arg(shown->frameGeometry().width()).arg(shown->frameGeometry().height())));
    }
};

int main(int argc, char** argv)
{
    // The offscreen platform with one screen of 1400 x 900.
    QTemporaryDir folder;
    if (!ombrelta::testing::UseOffscreenScreens(folder, {{"screen", QRect(0, 0, 1400, 900)}}))
        return 2;
    QApplication app(argc, argv);
    TstShownNames test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shownnames.moc"
