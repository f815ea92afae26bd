// How long the windows stand dead in each step a designer takes with a big building, through the
// main window, at 200 and 2,000 rooms of the generated model of bench_gbxml: the import, File >
// Save, File > Open, Reports until the generator shows, Preview (until the preview shows), the
// PDF written from the preview, Print (the print dialog answered with a file), the System Report,
// Expand all on the building, a second import (the save question's comparison before it) and
// the exit; then, at each of two starts more over the same data folder, the exit of the saved job
// opened and saved again ("exit saved"), and of the saved job opened ("exit opened"). For each
// step: the longest time between two turns of the event loop ("dead"; a progress window that
// repaints turns it), and the longest time a shown progress bar stood at one value ("still"). The goal: neither past 500 ms in any step at either size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchFolder.h"
#include "BenchRun.h"
#include "GbxmlModel.h"
#include "ImportedInWindow.h"
#include "LoopTurns.h"
#include "RatioReporter.h"
#include "exchange/ImportSummaryWindow.h"
#include "job/TreeCommand.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportPreview.h"
#include "shell/MainWindow.h"
#include "shell/WindowConventions.h"
#include "store/AppContext.h"
#include "support/OpenDialogChoice.h"

using namespace ombrelta;
using namespace ombrelta::bench;

namespace {

using Clock = std::chrono::steady_clock;

const char* const kSteps[] = {"import", "save",   "open",    "reports", "preview",    "pdf",        "print",
                              "system", "expand", "import2", "exit",    "exit saved", "exit opened"};

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Every turn of the event loop, and the value of the progress bar shown at that turn.
class Turns {
public:
    Turns() : m_loop([this](double gap) { turn(gap); }) {}

    void begin(const char* step)
    {
        m_step = step;
        m_still = 0;
        m_bar = nullptr;
        m_label.clear();
        m_loop.begin();
    }
    void end()
    {
        if (m_step.empty())
            return;
        const double dead = m_loop.end();
        m_found[m_step] = {dead, m_still};
        m_step.clear();
    }

    struct Found {
        double dead = 0;
        double still = 0;
    };
    const std::map<std::string, Found>& found() const { return m_found; }

private:
    void turn(double gap)
    {
        if (m_step.empty())
            return;
        const Clock::time_point now = Clock::now();
        QProgressDialog* shown = nullptr;
        QString label;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            for (auto* dialog : window->findChildren<QProgressDialog*>(QStringLiteral("dlgProgress"))) {
                label = dialog->labelText();
                if (dialog->isVisible())
                    shown = dialog;
            }
        }
        // Where the windows stood dead: between the progress of which steps.
        if (gap > kTold)
            std::fprintf(stderr, "%s: dead %.0f ms, from \"%s\" to \"%s\"\n", m_step.c_str(), gap,
                         qPrintable(m_label), qPrintable(label));
        m_label = label;
        if (!shown) {
            m_bar = nullptr;
            return;
        }
        // A bar without parts runs to and fro by itself.
        if (shown != m_bar || shown->value() != m_value || shown->maximum() == 0) {
            m_bar = shown;
            m_value = shown->value();
            m_since = now;
            return;
        }
        const double still = msBetween(m_since, now);
        if (still > kTold && m_still <= kTold)
            std::fprintf(stderr, "%s: bar still at %d of %d, \"%s\"\n", m_step.c_str(), m_value, shown->maximum(),
                         qPrintable(label));
        m_still = std::max(m_still, still);
    }

    // Past this a stall is told on the error stream as it happens (ms).
    static constexpr double kTold = 400;

    LoopTurns m_loop;
    std::string m_step;
    QString m_label;
    double m_still = 0;
    QPointer<QProgressDialog> m_bar;
    int m_value = 0;
    Clock::time_point m_since;
    std::map<std::string, Found> m_found;
};

// Runs `act` once a window of that object name (or, with an empty name, of that class) shows.
class OnShow : public QObject {
public:
    OnShow(const QString& name, const char* className, std::function<void(QWidget*)> act)
        : m_name(name), m_class(className), m_act(std::move(act))
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~OnShow() override { QApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_done || event->type() != QEvent::Show || !watched->isWidgetType()
            || !static_cast<QWidget*>(watched)->isWindow())
            return false;
        if (m_name.isEmpty() ? !watched->inherits(m_class) : watched->objectName() != m_name)
            return false;
        m_done = true;
        m_act(static_cast<QWidget*>(watched));
        return false;
    }
    bool done() const { return m_done; }

private:
    QString m_name;
    const char* m_class;
    std::function<void(QWidget*)> m_act;
    bool m_done = false;
};

void later(QObject* context, std::function<void()> fn)
{
    QTimer::singleShot(0, context, std::move(fn));
}

// The main window over the data folder `dir`, as at a start: its databases copied from the
// delivered ones the first time, opened as they stand after that.
struct StartedWindow {
    explicit StartedWindow(const QTemporaryDir& dir)
    {
        // The window installs its own element load services, as at a start.
        OpenDeliveredCopy(ctx, dir);
        window = std::make_unique<gui::MainWindow>(ctx);
        window->setProgramEnd([] {});
        window->resize(1000, 700);
        window->show();
        window->MDIForm_Load();
        QApplication::processEvents();
    }

    QAction* command(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }

    // The job number typed into the customer editor; false when the editor has no such box.
    bool typeJobNumber(const QString& number)
    {
        ctx.jobTree().select(store::customerKey());
        window->NodeClick(store::customerKey());
        auto* box = window->activeEditor()
                        ? window->activeEditor()->findChild<QLineEdit*>(gui::ArrayName(QStringLiteral("txtcust"), 10))
                        : nullptr;
        if (!box)
            return false;
        box->setText(number);
        return true;
    }

    // File > Open of `job` through its dialog, `pressing` run as Open is pressed; false when
    // another job stands open after it.
    bool open(const QString& job, const std::function<void()>& pressing = {})
    {
        testing::ChooseInOpenDialog(job, [this] { command("mnuFileOpen")->trigger(); }, pressing);
        QApplication::processEvents();
        return ctx.Customer.jobNumber == job;
    }

    WindowedAfresh ui;
    store::AppContext ctx{&ui};
    std::unique_ptr<gui::MainWindow> window;
};

void BM_Stalls(benchmark::State& state)
{
    const int rooms = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString model = dir.filePath(QStringLiteral("model.xml"));
    if (WriteModelFile(model, rooms) < 0) {
        state.SkipWithError("cannot write the model");
        return;
    }
    // The print dialog's file goes into the folder of the run.
    QDir::setCurrent(dir.path());
    Turns turns;
    QString failed;
    double items = 0;
    // A message box in the middle of a step would wait for ever: it is told and closed.
    struct Boxes : QObject {
        QString* failed;
        explicit Boxes(QString* f) : failed(f) { QApplication::instance()->installEventFilter(this); }
        ~Boxes() override { QApplication::instance()->removeEventFilter(this); }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->inherits("QMessageBox")) {
                auto* box = static_cast<QMessageBox*>(watched);
                *failed = box->text();
                std::fprintf(stderr, "a message box: %s\n", qPrintable(box->text()));
                QTimer::singleShot(0, box, [box] { box->done(0); });
            }
            return false;
        }
    } boxes(&failed);
    for (auto _ : state) {
        // The chain from the import to the exit, in one start.
        {
            StartedWindow started(dir);
            gui::MainWindow* window = started.window.get();
            store::AppContext& ctx = started.ctx;
            window->setGbxmlFileChooser([&model](QWidget*, const QString&, const QString&, const QString&) { return model; });
            const auto command = [&started](const char* name) { return started.command(name); };
            const auto closeSummaries = [window] {
                for (auto* summary : window->findChildren<gui::ImportSummaryWindow*>(QString(), Qt::FindDirectChildrenOnly))
                    summary->close();
                QApplication::processEvents();
            };
            turns.begin("import");
            command("mnuFileImportGbxml")->trigger();
            turns.end();
            if (!window->findChild<gui::ImportSummaryWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
                failed = QStringLiteral("the import showed no summary");
                break;
            }
            closeSummaries();

            if (!started.typeJobNumber(QStringLiteral("stalls"))) {
                failed = QStringLiteral("the customer editor has no job number box");
                break;
            }
            turns.begin("save");
            command("mnuFileSave")->trigger();
            QApplication::processEvents();
            turns.end();

            const bool opened = started.open(QStringLiteral("stalls"), [&] { turns.begin("open"); });
            turns.end();
            if (!opened) {
                failed = QStringLiteral("File > Open did not open the saved job");
                break;
            }

            // Reports until the generator shows; then, in it, every kind ticked, Preview (until
            // the preview shows), the PDF written from it, and Print.
            bool printed = false;
            const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
            const QString print = dir.filePath(QStringLiteral("print.pdf"));
            OnShow generatorShown(QStringLiteral("frmReports"), nullptr, [&](QWidget* shown) {
                turns.end();
                auto* generator = qobject_cast<gui::ReportGenerator*>(shown);
                later(generator, [&, generator] {
                    // Every kind of report, but for a run that only shows the bench still runs.
                    if (!SmokeRun())
                        generator->vaBtn2_Click(1);
                    OnShow previewShown(QString(), "ombrelta::gui::ReportPreview", [&](QWidget* w) {
                        turns.end();
                        auto* preview = qobject_cast<gui::ReportPreview*>(w);
                        later(preview, [&, preview] {
                            preview->setPdfPathChooser([&pdf](const QString&) { return pdf; });
                            turns.begin("pdf");
                            preview->exportPdf();
                            turns.end();
                            preview->close();
                        });
                    });
                    turns.begin("preview");
                    generator->vaBtn1_Click(0);
                    OnShow printShown(QString(), "QPrintDialog", [&](QWidget* w) {
                        auto* dialog = qobject_cast<QPrintDialog*>(w);
                        later(dialog, [&, dialog] {
                            // Into a file, as no printer may be installed: the dialog's own fields
                            // are left out of it.
                            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                            dialog->printer()->setOutputFileName(print);
                            dialog->done(QDialog::Accepted);
                            printed = true;
                        });
                    });
                    turns.begin("print");
                    generator->vaBtn1_Click(1);
                    turns.end();
                    generator->reject();
                });
            });
            turns.begin("reports");
            command("mnuReports")->trigger();
            if (!generatorShown.done() || !QFile::exists(pdf) || !printed) {
                failed = QStringLiteral("the report was not previewed, written and printed");
                break;
            }

            // The System Report of the building's first system.
            const QStringList systems = ctx.jobTree().childKeys(store::rootKey());
            if (systems.isEmpty()) {
                failed = QStringLiteral("the job has no system");
                break;
            }
            ctx.jobTree().select(systems.front());
            OnShow sheetShown(QStringLiteral("arSystemReport"), nullptr, [&](QWidget* sheet) {
                turns.end();
                later(sheet, [sheet] { sheet->close(); });
            });
            turns.begin("system");
            command("mnuReportsSystem")->trigger();
            QApplication::processEvents();
            if (!sheetShown.done()) {
                failed = QStringLiteral("the System Report did not show");
                break;
            }

            // Expand all on the system: every zone or room under it.
            turns.begin("expand");
            command("mnuTRExpandSubs")->trigger();
            QApplication::processEvents();
            turns.end();

            // The same file again: the job given up (the question answered No) for the new one.
            turns.begin("import2");
            command("mnuFileImportGbxml")->trigger();
            turns.end();
            closeSummaries();

            const std::optional<QSqlRecord> counted =
                ctx.DbLoadData.firstRecord(QStringLiteral("SELECT COUNT(*) FROM Nodes WHERE job = 'working'"), {});
            items = counted ? counted->value(0).toDouble() : 0;
            turns.begin("exit");
            window->close();
            turns.end();
        }

        // The saved job opened at the next start, a number typed, saved again, and the exit.
        {
            StartedWindow started(dir);
            if (!started.open(QStringLiteral("stalls")) || !started.typeJobNumber(QStringLiteral("stalls"))) {
                failed = QStringLiteral("the saved job did not open at the next start");
                break;
            }
            started.command("mnuFileSave")->trigger();
            QApplication::processEvents();
            turns.begin("exit saved");
            started.window->close();
            turns.end();
        }

        // The saved job opened at the next start, and the exit.
        {
            StartedWindow started(dir);
            if (!started.open(QStringLiteral("stalls"))) {
                failed = QStringLiteral("the saved job did not open at the next start");
                break;
            }
            turns.begin("exit opened");
            started.window->close();
            turns.end();
        }
    }
    QDir::setCurrent(QDir::tempPath());
    if (!failed.isEmpty()) {
        state.SkipWithError(failed.toStdString().c_str());
        return;
    }
    state.counters["items"] = items;
    for (const auto& [step, found] : turns.found()) {
        state.counters[step] = found.dead;
        state.counters[step + " still"] = found.still;
    }
}

BENCHMARK(BM_Stalls)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply([](benchmark::internal::Benchmark* b) {
    SizedOnce(b, {200, 2000});
});

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenWindows();
    QApplication app(argc, argv);
    RatioReporter::Results results = RatioReporter::RunAll(&argc, argv);
    const auto& stalls = results[QStringLiteral("BM_Stalls")];
    std::printf("\nlongest dead time / longest still bar per step (ms); goal: each at most 500\n%8s %8s", "rooms",
                "items");
    for (const char* step : kSteps)
        std::printf(" %15s", step);
    std::printf("\n");
    for (const auto& [rooms, r] : stalls) {
        std::printf("%8d %8.0f", rooms, r.items);
        double worst = 0;
        for (const char* step : kSteps) {
            const double dead = r.counter(step);
            const double still = r.counter((std::string(step) + " still").c_str());
            worst = std::max({worst, dead, still});
            std::printf(" %7.0f/%-7.0f", dead, still);
        }
        std::printf("\n%8s longest: %.0f ms, %.2f times the goal\n", "", worst, worst / 500);
    }
    benchmark::Shutdown();
    return BenchExitCode();
}
