#pragma once

#include <cstdio>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "calc/elements/ElementLoadServices.h"
#include "store/AppContext.h"
#include "store/Databases.h"
#include "store/RowFiles.h"
#include "store/UserInterface.h"

namespace ombrelta::bench {

// Answers every question with its default, as the silent interface does, and writes each
// message to the error stream: a benchmark that stops says what stopped it.
class TellingUserInterface : public store::SilentUserInterface {
public:
    store::MsgAnswer message(const QString& text, store::MsgIcon icon, store::MsgButtons buttons,
                             const QString& title) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return SilentUserInterface::message(text, icon, buttons, title);
    }
};

// Opens a copy of the delivered databases in `dir`, so every element is calculated from real
// reference rows, with the weather city Denver and fixed design conditions.
inline void OpenDeliveredCopy(store::AppContext& ctx, const QTemporaryDir& dir)
{
    for (const store::DbFileInfo& info : store::dbFiles()) {
        const QString name = QString::fromLatin1(info.fileName);
        QFile::copy(QDir(QStringLiteral(OMBRELTA_BENCH_DELIVERED_DIR)).filePath(name), dir.filePath(name));
        QFile(dir.filePath(name)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ctx.DataFolder = dir.path();
    if (!store::OpenAllDatabases(ctx))
        throw std::runtime_error("cannot open the bench databases");
    store::RebuildBindata(ctx);
    store::LoadRows(ctx.DbLoadData, QStringLiteral("Custdata"), QStringLiteral("job\tBinCity\tBinState\nworking\tDenver\tColorado\n"));
    ctx.Customer.outdoorWinter = 1;
    ctx.Customer.outdoorSummer = 91;
    ctx.Customer.indoorWinter = 70;
    ctx.Customer.indoorSummer = 75;
    ctx.Customer.humidityClass = QStringLiteral("50%");
}

// The same, with the element load services over the copy installed, as the main window
// installs them when it loads.
inline void OpenDeliveredCopy(store::AppContext& ctx, const QTemporaryDir& dir, calc::elements::ElementLoadServices& services)
{
    OpenDeliveredCopy(ctx, dir);
    services.LoadTables();
    ctx.setLoadServices(&services);
}

}  // namespace ombrelta::bench
