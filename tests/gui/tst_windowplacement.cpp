#include <QtTest>

#include <functional>
#include <memory>

#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include "core/editors/airflow/DuctFrame.h"
#include "editors/airflow/FrameDuct.h"
#include "editors/openings/WindowEditor.h"
#include "exchange/ImportSummaryWindow.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportPreview.h"
#include "shell/DatabaseImportDialog.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxUi.h"
#include "shell/OmbrCheck.h"
#include "shell/OpenJobDialog.h"
#include "shell/ProgressDialog.h"
#include "shell/ScreenFit.h"
#include "shell/SplashWindow.h"
#include "store/Databases.h"
#include "tools/BackupDialog.h"
#include "tools/BatchChangeDialog.h"
#include "tools/RestoreDialog.h"
#include "tools/RotateDialog.h"
#include "support/ModalWindow.h"
#include "support/OffscreenScreens.h"
#include "support/OpenedDataFolder.h"
#include "support/ToolFakes.h"

using ombrelta::gui::FitInto;
using ombrelta::gui::MainWindow;

namespace {

// The screens the windows are placed on: a 1024 x 768 screen, the first, and an 800 x 600 one
// beside it.
const QRect kLarge(0, 0, 1024, 768);
const QRect kSmall(1024, 0, 800, 600);

}  // namespace

// Every window the program places itself lies wholly on the screen it opens on, its frame
// included: on a screen smaller than the window was made for, and when a size or place kept
// from a larger screen comes back.
class TstWindowPlacement : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    QTemporaryDir m_settingsFolder;
    // What a dialog opens over: a window in the middle of the screen the case names.
    std::unique_ptr<QWidget> m_over;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<ombrelta::airflow::ducts::DuctFrame> m_ducts;
    ombrelta::testing::FakeDialogs m_dialogs;

    ombrelta::store::AppContext& ctx() { return m_data->ctx; }

    QSettings& settings()
    {
        static QSettings kept(m_settingsFolder.filePath(QStringLiteral("kivat.ini")), QSettings::IniFormat);
        return kept;
    }

    QWidget* over(const QRect& on)
    {
        m_over = std::make_unique<QWidget>();
        // The offscreen platform moves no window onto another screen by its place alone.
        m_over->setScreen(QGuiApplication::screenAt(on.center()));
        m_over->resize(200, 150);
        m_over->move(on.center() - QPoint(100, 75));
        m_over->show();
        if (!QTest::qWaitForWindowExposed(m_over.get()))
            return nullptr;
        return m_over.get();
    }

    // The main window as the program starts it, over the place kept in the settings.
    MainWindow* mainWindow(const QRect& on)
    {
        m_main = std::make_unique<MainWindow>(ctx());
        m_main->setProgramEnd([] {});
        m_main->setPlacementSettings(&settings());
        m_main->MDIForm_Load(nullptr);
        m_main->setScreen(QGuiApplication::screenAt(on.center()));
        m_main->move(on.topLeft());
        m_main->placeOnScreen();
        return m_main.get();
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(ctx());
        settings().clear();
    }
    void cleanup()
    {
        m_main.reset();
        m_over.reset();
        m_ducts.reset();
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        m_data.reset();
    }

    void theScreensAreThere()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::screenAt(kLarge.center())->availableGeometry(), kLarge);
        QCOMPARE(QGuiApplication::screenAt(kSmall.center())->availableGeometry(), kSmall);
    }

    // A frame that fits stays as it is; one that reaches past an edge moves in by as much; one
    // larger than the room takes the room's size in that direction, from its edge.
    void fitIntoMovesAndShrinksOnlyWhatItMust_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("fitted");
        const QRect room(1024, 30, 640, 450);
        QTest::newRow("inside") << QRect(1100, 60, 300, 200) << room << QRect(1100, 60, 300, 200);
        QTest::newRow("filling it") << room << room << room;
        QTest::newRow("past the right edge") << QRect(1500, 60, 300, 200) << room << QRect(1364, 60, 300, 200);
        QTest::newRow("past the foot") << QRect(1100, 400, 300, 200) << room << QRect(1100, 280, 300, 200);
        QTest::newRow("above the top") << QRect(1100, 0, 300, 200) << room << QRect(1100, 30, 300, 200);
        QTest::newRow("left of the screen") << QRect(900, 60, 300, 200) << room << QRect(1024, 60, 300, 200);
        QTest::newRow("taller") << QRect(1100, 60, 300, 600) << room << QRect(1100, 30, 300, 450);
        QTest::newRow("wider") << QRect(1000, 60, 900, 200) << room << QRect(1024, 60, 640, 200);
        QTest::newRow("larger both ways") << QRect(1200, 100, 900, 760) << room << room;
    }
    void fitIntoMovesAndShrinksOnlyWhatItMust()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, fitted);
        QCOMPARE(FitInto(frame, available), fitted);
    }

    void windowsLieWhollyOnTheirScreen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QRect>("on");
        // Each on the screen of the window it opens over; a kept size or place from a screen
        // larger than this one.
        for (const char* window : {"main window", "main window kept larger than the screen", "report preview",
                                   "report preview in a wider font", "report generator kept larger than the screen", "open dialog", "job checker",
                                   "progress window"}) {
            QTest::addRow("%s, 1024 x 768", window) << QString::fromLatin1(window) << kLarge;
            QTest::addRow("%s, 800 x 600", window) << QString::fromLatin1(window) << kSmall;
        }
        // These open in the middle of the first screen, or fit any screen: they are looked at
        // on the first one, and for being kept on the screen.
        for (const char* window : {"batch change", "rotation", "about box", "backup", "restore", "import summary",
                                   "database import", "sun screens", "duct estimator", "splash window"})
            QTest::addRow("%s, 1024 x 768", window) << QString::fromLatin1(window) << kLarge;
    }
    void windowsLieWhollyOnTheirScreen()
    {
        QFETCH(QString, window);
        QFETCH(QRect, on);
        QWidget* shown = nullptr;
        std::unique_ptr<QWidget> owned;
        std::unique_ptr<ombrelta::gui::OmbrCheck> checker;
        std::unique_ptr<ombrelta::gui::ProgressDialog> progress;
        if (window.startsWith(QLatin1String("main window"))) {
            if (window.contains(QLatin1String("kept"))) {
                // Left on a larger screen of the same width, as Qt brings a place back only
                // between screens of about the same width.
                QWidget larger;
                larger.setGeometry(QRect(on.topLeft() + QPoint(10, 30), on.size() + QSize(230, 220)));
                settings().setValue(QStringLiteral("MainWindow/Placement"), larger.saveGeometry());
            }
            shown = mainWindow(on);
        } else if (window.startsWith(QLatin1String("report preview"))) {
            ombrelta::reports::ReportDocument document;
            document.title = QStringLiteral("Ombrelta Report");
            document.pages.resize(1);
            owned = std::make_unique<ombrelta::gui::ReportPreview>(document, over(on));
            // A font set whose letters run wider than the one at hand: the buttons give way.
            if (window.contains(QLatin1String("wider font"))) {
                QFont wider = owned->font();
                wider.setPointSizeF(wider.pointSizeF() * 1.3);
                owned->setFont(wider);
            }
        } else if (window == QLatin1String("report generator kept larger than the screen")) {
            settings().setValue(QStringLiteral("frmReports/Size"), on.size() + QSize(230, 220));
            auto generator = std::make_unique<ombrelta::gui::ReportGenerator>(ctx(), over(on));
            generator->setPlacementSettings(&settings());
            owned = std::move(generator);
        } else if (window == QLatin1String("open dialog")) {
            owned = std::make_unique<ombrelta::gui::OpenJobDialog>(ctx(), over(on));
        } else if (window == QLatin1String("job checker")) {
            checker = std::make_unique<ombrelta::gui::OmbrCheck>(ctx(), over(on));
            checker->ShowOnTop();
            shown = checker->window();
        } else if (window == QLatin1String("batch change")) {
            owned = std::make_unique<ombrelta::gui::BatchChangeDialog>(ctx(), over(on));
        } else if (window == QLatin1String("rotation")) {
            owned = std::make_unique<ombrelta::gui::RotateDialog>(ctx(), over(on));
        } else if (window == QLatin1String("about box")) {
            owned = std::make_unique<ombrelta::gui::AboutBox>(over(on));
            owned->setAttribute(Qt::WA_DeleteOnClose, false);
        } else if (window == QLatin1String("backup")) {
            ombrelta::tools::BackupServices services;
            services.dialogs = &m_dialogs;
            owned = std::make_unique<ombrelta::gui::BackupDialog>(ctx(), services, over(on));
        } else if (window == QLatin1String("restore")) {
            owned = std::make_unique<ombrelta::gui::RestoreDialog>(ctx(), &m_dialogs, over(on));
        } else if (window == QLatin1String("import summary")) {
            owned = std::make_unique<ombrelta::gui::ImportSummaryWindow>(ombrelta::exchange::ImportSummary{}, m_data->ui, over(on));
        } else if (window == QLatin1String("database import")) {
            owned = std::make_unique<ombrelta::gui::DatabaseImportDialog>(m_data->ui, settings(), m_settingsFolder.path(),
                                                                         m_settingsFolder.path(), false, over(on));
        } else if (window == QLatin1String("sun screens")) {
            owned = std::make_unique<ombrelta::gui::SunScreenPicker>(over(on));
        } else if (window == QLatin1String("duct estimator")) {
            m_ducts = std::make_unique<ombrelta::airflow::ducts::DuctFrame>(ctx());
            owned = std::make_unique<ombrelta::gui::frmDuctEst>(ctx(), *m_ducts, over(on));
        } else if (window == QLatin1String("splash window")) {
            owned = std::make_unique<ombrelta::gui::SplashWindow>();
        } else if (window == QLatin1String("progress window")) {
            progress = std::make_unique<ombrelta::gui::ProgressDialog>(over(on), false);
            progress->begin(QStringLiteral("Saving job J-1..."), 10);
            shown = progress->dialog();
        }
        if (owned)
            shown = owned.get();
        QVERIFY(shown);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const QRect frame = shown->frameGeometry();
        const QScreen* screen = QGuiApplication::screenAt(frame.center());
        QVERIFY(screen);
        QCOMPARE(screen->availableGeometry(), on);
        QVERIFY2(on.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3 x %4 on %5 x %6")
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())
                                                    .arg(on.width())
                                                    .arg(on.height())));
        // Fitted again should the window system's frame come after the window shows.
        QVERIFY(shown->findChild<QObject*>(QStringLiteral("ScreenKeeper"), Qt::FindDirectChildrenOnly));
        if (progress)
            progress->end();
    }

    // A message box lies wholly on the screen of the window it opens over.
    void messageBoxesLieWhollyOnTheirScreen()
    {
        ombrelta::gui::MessageBoxUi boxes;
        QWidget* owner = over(kSmall);
        QVERIFY(owner);
        owner->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(owner));
        boxes.setParentWindow(owner);
        QRect frame;
        bool kept = false;
        ombrelta::testing::WhenModalShows<QMessageBox> look([&](QMessageBox& box) {
            frame = box.frameGeometry();
            kept = box.findChild<QObject*>(QStringLiteral("ScreenKeeper"), Qt::FindDirectChildrenOnly);
            box.done(QMessageBox::No);
        });
        boxes.message(QStringLiteral("Are you sure you want to remove Room?\nThis will remove any items under Room!"),
                      ombrelta::store::MsgIcon::Question, ombrelta::store::MsgButtons::YesNo, QString());
        QVERIFY2(kSmall.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3 x %4")
                                                         .arg(frame.x())
                                                         .arg(frame.y())
                                                         .arg(frame.width())
                                                         .arg(frame.height())));
        QVERIFY(kept);
    }

    // Some window systems put their frame around a window only after it shows: the window is
    // fitted again then, frame and all. Where the user moves it afterwards is theirs.
    void aFrameThatComesLaterIsFittedIn()
    {
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        ombrelta::gui::KeepOnScreen(&window);
        window.setGeometry(kLarge);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.frameGeometry(), kLarge);
        // The frame arrives, and the window system moves the window a little, as one that puts
        // a frame around a window does.
        QWindow* handle = window.windowHandle();
        handle->setFlags(handle->flags() & ~Qt::FramelessWindowHint);
        handle->setGeometry(handle->geometry().translated(0, 1));
        QTRY_VERIFY(!handle->frameMargins().isNull());
        // The widget keeps the frame it learnt at the show; the window system's window has the
        // one it has now.
        QTRY_VERIFY2(kLarge.contains(handle->frameGeometry()), qPrintable(QStringLiteral("frame %1,%2 %3 x %4")
                                                                             .arg(handle->frameGeometry().x())
                                                                             .arg(handle->frameGeometry().y())
                                                                             .arg(handle->frameGeometry().width())
                                                                             .arg(handle->frameGeometry().height())));
        handle->setFramePosition(kLarge.topLeft() - QPoint(40, 0));
        QTRY_COMPARE(handle->framePosition(), kLarge.topLeft() - QPoint(40, 0));
    }
};

int main(int argc, char** argv)
{
    // The offscreen platform, with the two screens and the frames it draws around windows.
    QTemporaryDir folder;
    if (!ombrelta::testing::UseOffscreenScreens(folder, {{"large", kLarge}, {"small", kSmall}}, true))
        return 2;
    QApplication app(argc, argv);
    TstWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowplacement.moc"
