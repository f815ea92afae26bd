#pragma once

#include <memory>
#include <stdexcept>

#include <QApplication>
#include <QTemporaryDir>

#include "BenchFolder.h"
#include "GbxmlModel.h"
#include "exchange/GbxmlImport.h"
#include "shell/MainWindow.h"
#include "store/AppContext.h"

namespace ombrelta::bench {

// The import's answers of a designer starting afresh, with the window messages let through
// when the work asks for it, as the program's own interface does.
class WindowedAfresh : public StartAfresh {
public:
    void processEvents() override { QApplication::processEvents(); }
};

// The main window over a data folder of its own, a generated model of `rooms` rooms imported
// into its working job.
struct ImportedInWindow {
    explicit ImportedInWindow(int rooms)
    {
        const QString model = dir.filePath(QStringLiteral("model.xml"));
        if (WriteModelFile(model, rooms) < 0)
            throw std::runtime_error("cannot write the model");
        // The window installs its own element load services, as at a start.
        OpenDeliveredCopy(ctx, dir);
        window = std::make_unique<gui::MainWindow>(ctx);
        window->setProgramEnd([] {});
        window->show();
        window->MDIForm_Load();
        if (!exchange::ImportGbxml(ctx, model).imported)
            throw std::runtime_error("the import failed");
        QApplication::processEvents();
    }
    ~ImportedInWindow()
    {
        window->setProgramEnd([] {});
        window.reset();
    }

    QTemporaryDir dir;
    WindowedAfresh ui;
    store::AppContext ctx{&ui};
    std::unique_ptr<gui::MainWindow> window;
};

}  // namespace ombrelta::bench
