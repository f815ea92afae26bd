// A child process for the crash test: starts over a data folder as the program does, runs one
// command and, when told, ends itself with SIGKILL at the n-th write, sync, truncation or
// removal of a database file, or at the n-th step of a file swap or copy. With n = 0 it runs
// to the end and prints how many such moments the command had, and which were file steps.
// The command "rename" edits an item in its editor as a user does and always ends with SIGKILL.

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

#include <sqlite3.h>

#include <QCoreApplication>

#include "calc/elements/ElementLoadServices.h"
#include "calc/rollup/Rollup.h"
#include "editors/job/RoomEditor.h"
#include "editors/job/SystemEditor.h"
#include "editors/job/ZoneEditor.h"
#include "editors/opaque/CeilingEditor.h"
#include "editors/opaque/FloorEditor.h"
#include "editors/opaque/WallEditor.h"
#include "editors/openings/DoorEditor.h"
#include "editors/openings/SkylightEditor.h"
#include "editors/openings/WindowEditor.h"
#include "shell/Shutdown.h"
#include "shell/Startup.h"
#include "store/AppContext.h"
#include "job/Clipboard.h"
#include "store/Databases.h"
#include "job/ItemTree.h"
#include "job/Jobs.h"
#include "job/RemoveItems.h"
#include "tools/Restore.h"

using namespace ombrelta;

namespace {

long g_moments = 0;
long g_killAt = 0;
bool g_armed = false;

std::vector<long> g_fileSteps;

void moment()
{
    if (!g_armed)
        return;
    if (++g_moments == g_killAt)
        ::kill(::getpid(), SIGKILL);
}

void fileStep(const char*)
{
    moment();
    if (g_armed)
        g_fileSteps.push_back(g_moments);
}

// A pass-through file system layer under the database engine that counts the moments at
// which a kill leaves something half written.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_shim;
struct Methods {
    const sqlite3_io_methods* real;
    sqlite3_io_methods counted;
};
std::vector<std::unique_ptr<Methods>> g_methods;

const sqlite3_io_methods* realMethods(sqlite3_file* file)
{
    for (const auto& m : g_methods) {
        if (file->pMethods == &m->counted)
            return m->real;
    }
    return file->pMethods;
}

int countedWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    moment();
    return realMethods(file)->xWrite(file, data, amount, offset);
}

int countedSync(sqlite3_file* file, int flags)
{
    moment();
    return realMethods(file)->xSync(file, flags);
}

int countedTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    moment();
    return realMethods(file)->xTruncate(file, size);
}

int countedOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    const int rc = g_real->xOpen(g_real, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods)
        return rc;
    Methods* found = nullptr;
    for (const auto& m : g_methods) {
        if (m->real == file->pMethods)
            found = m.get();
    }
    if (!found) {
        auto m = std::make_unique<Methods>();
        m->real = file->pMethods;
        m->counted = *file->pMethods;
        m->counted.xWrite = countedWrite;
        m->counted.xSync = countedSync;
        m->counted.xTruncate = countedTruncate;
        found = m.get();
        g_methods.push_back(std::move(m));
    }
    file->pMethods = &found->counted;
    return rc;
}

int countedDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    moment();
    return g_real->xDelete(g_real, name, syncDir);
}

void installCountingLayer()
{
    g_real = sqlite3_vfs_find(nullptr);
    g_shim = *g_real;
    g_shim.zName = "ombrelta-crash-count";
    g_shim.pNext = nullptr;
    g_shim.xOpen = countedOpen;
    g_shim.xDelete = countedDelete;
    sqlite3_vfs_register(&g_shim, 1);
}

// Answers Yes to every question, as the restore's confirmation needs, and keeps the last
// message, which says whether the restore went through.
class LastMessageUi : public store::SilentUserInterface {
public:
    store::MsgAnswer message(const QString& text, store::MsgIcon icon, store::MsgButtons buttons,
                             const QString& title) override
    {
        last = text;
        return SilentUserInterface::message(text, icon, buttons, title);
    }
    QString last;
};

int fail(const char* what)
{
    std::fprintf(stderr, "crash child: %s\n", what);
    return 2;
}

// An opening editor after the set-up its window runs once.
template <typename Editor>
std::unique_ptr<editors::EditorFrame> setUp(store::AppContext& ctx)
{
    auto editor = std::make_unique<Editor>(ctx);
    editor->Form_Load();
    return editor;
}

// The editor of an item of that tag, ready as the main window makes it.
std::unique_ptr<editors::EditorFrame> editorFor(store::AppContext& ctx, const QString& tag)
{
    using namespace ombrelta::editors;
    if (tag == QLatin1String("system"))
        return std::make_unique<job::SystemEditor>(ctx);
    if (tag == QLatin1String("zone"))
        return std::make_unique<job::ZoneEditor>(ctx);
    if (tag == QLatin1String("room"))
        return std::make_unique<job::RoomEditor>(ctx);
    if (tag == QLatin1String("wall"))
        return std::make_unique<opaque::WallEditor>(ctx);
    if (tag == QLatin1String("ceiling"))
        return std::make_unique<opaque::CeilingEditor>(ctx);
    if (tag == QLatin1String("floor"))
        return std::make_unique<opaque::FloorEditor>(ctx);
    if (tag == QLatin1String("window"))
        return setUp<openings::WindowEditor>(ctx);
    if (tag == QLatin1String("door"))
        return setUp<openings::DoorEditor>(ctx);
    if (tag == QLatin1String("skylight"))
        return setUp<openings::SkylightEditor>(ctx);
    return nullptr;
}

// Opens the item CRASH_ITEM in its editor as a click does; for a room types 33 into its width
// box; then types CRASH_NAME into the name box, prints the tree's caption of the item and ends
// at once, as a crash ends the program before anything else is saved.
int renameAndDie(store::AppContext& ctx)
{
    const QString key = QString::fromLocal8Bit(qgetenv("CRASH_ITEM"));
    if (!ctx.jobTree().contains(key))
        return fail("no such item");
    const QString tag = ctx.jobTree().item(key).tag;
    std::unique_ptr<editors::EditorFrame> editor = editorFor(ctx, tag);
    if (!editor)
        return fail("no editor for the item");
    ctx.jobTree().select(key);
    {
        store::FlagGuard busy(ctx.EditorBusyFlag);
        editor->LoadNode(key);
        editor->PopNames();
    }
    if (auto* room = dynamic_cast<editors::job::RoomEditor*>(editor.get()))
        room->cD1_Change(6, QStringLiteral("33"));
    editor->cmbName_Change(QString::fromLocal8Bit(qgetenv("CRASH_NAME")));
    std::printf("%s\n", ctx.jobTree().item(key).caption.toUtf8().constData());
    std::fflush(stdout);
    ::kill(::getpid(), SIGKILL);
    return fail("still running");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return fail("usage: crash_child DATAFOLDER COMMAND KILLAT");
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString command = QString::fromLatin1(argv[2]);
    g_killAt = std::atol(argv[3]);
    installCountingLayer();
    store::SetFileStepHook(fileStep);

    // The start as the program makes it; every question is answered Yes.
    store::AppContext ctx;
    ctx.DataFolder = folder;
    const shell::InstanceLock lock = shell::TakeInstanceLock(folder);
    if (!lock.lock)
        return fail("no lock");
    if (!shell::PrepareDataFolder(ctx, QString()) || !shell::StartProgram(ctx, QString()))
        return fail("no start");
    calc::elements::ElementLoadServices loads(ctx);
    loads.LoadTables();
    ctx.setLoadServices(&loads);
    {
        store::FlagGuard loading(ctx.LoadingFlag);
        if (!store::MakeTree(ctx))
            return fail("no tree");
    }
    const QString room = QStringLiteral("n") + QString::fromLocal8Bit(qgetenv("CRASH_ROOM"));
    const QString system = QStringLiteral("n") + QString::fromLocal8Bit(qgetenv("CRASH_SYSTEM"));

    if (command == QLatin1String("rename"))
        return renameAndDie(ctx);

    g_armed = true;
    bool ok = true;
    if (command == QLatin1String("save")) {
        ctx.Customer.jobNumber = QStringLiteral("J1");
        ok = store::SaveJob(ctx);
    } else if (command == QLatin1String("open")) {
        ok = store::LoadJob(ctx, QStringLiteral("J1"));
    } else if (command == QLatin1String("paste")) {
        ctx.jobTree().select(room);
        store::CopyItem(ctx);
        ctx.jobTree().select(system);
        store::PasteItem(ctx);
    } else if (command == QLatin1String("remove")) {
        ctx.jobTree().select(room);
        store::RemoveItem(ctx);
    } else if (command == QLatin1String("recalc")) {
        ok = calc::rollup::RollUpAllSystems(ctx);
    } else if (command == QLatin1String("compact")) {
        ok = store::DBCompact(ctx);
    } else if (command == QLatin1String("restore")) {
        // The job file and the setup files from the archive the test made.
        LastMessageUi ui;
        ctx.setUi(&ui);
        tools::RestoreWindow window(ctx, nullptr);
        window.listArchive(QString::fromLocal8Bit(qgetenv("CRASH_ARCHIVE")));
        window.vbtexport_Click(0);
        ok = ui.last == QLatin1String("Restore completed!");
        ctx.setUi(nullptr);
    } else if (command == QLatin1String("exit")) {
        bool cancel = false;
        bool ended = false;
        ctx.setUi(nullptr);
        shell::CheckExit(ctx, cancel, [&] {
            shell::CloseAndBackUp(ctx);
            ended = true;
        });
        ok = ended;
    } else {
        return fail("unknown command");
    }
    g_armed = false;
    if (!ok)
        return fail("the command failed");
    // The number of moments, then those that were steps of a file swap or copy.
    std::printf("%ld\n", g_moments);
    for (long step : g_fileSteps)
        std::printf("%ld ", step);
    std::printf("\n");
    return 0;
}
