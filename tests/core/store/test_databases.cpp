#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/AppContext.h"
#include "store/Databases.h"
#include "support/RawFile.h"
#include "support/ScriptedUi.h"
#include "support/TestDataFolder.h"
#include "UnfinishedWrite.h"

using namespace ombrelta::store;
using ombrelta::testing::RawConnection;
using ombrelta::testing::ScriptedUi;
using ombrelta::testing::TestDataFolder;

namespace {

struct DbFixture : ::testing::Test {
    TestDataFolder folder{QStringLiteral("O'Neil's data")};
    ScriptedUi ui;
    AppContext ctx{&ui};
    void SetUp() override
    {
        folder.install();
        ctx.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)); };
    }
    void fillJobs(int rows)
    {
        Transaction tx(ctx.DbLoadData);
        for (int i = 0; i < rows; ++i) {
            ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag, Name, Construction) VALUES (?,?,?,?,?)"),
                                {QStringLiteral("J%1").arg(i / 100), i % 100, QStringLiteral("room"),
                                 QStringLiteral("Room %1").arg(i), QString(200, QLatin1Char('x'))});
        }
        tx.commit();
    }
    QStringList filesLike(const QString& pattern) const
    {
        return QDir(folder.path()).entryList({pattern}, QDir::Files);
    }
};

void corrupt(const QString& path, qint64 offset, int length)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(offset);
    file.write(QByteArray(length, '\x5a'));
}

}  // namespace

TEST_F(DbFixture, OpensAllNineAndTheWeatherQuery)
{
    ASSERT_TRUE(folder.open(ctx));
    for (const DbFileInfo& info : dbFiles())
        EXPECT_TRUE(ctx.db(info.id).isOpen()) << info.handleName;
    EXPECT_TRUE(ctx.DbCommTables.isReadOnly());
    ctx.DbWeatherCust.exec(QStringLiteral("INSERT INTO bindata_cust (State, City, Elevation) VALUES (?,?,?)"),
                           {QStringLiteral("CO"), QStringLiteral("Coeur d'Alene"), 2180});
    RebuildBindata(ctx);
    EXPECT_EQ(ctx.DbWeather.scalar(QStringLiteral("SELECT Elevation FROM bindata WHERE City=?"),
                                   {QStringLiteral("COEUR D'ALENE")})
                  .toInt(),
              2180);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(DbFixture, FileNamesMatchWithoutRegardToCase)
{
    ASSERT_TRUE(QFile::rename(folder.file(QStringLiteral("flags.mdb")), folder.file(QStringLiteral("Flags.MDB"))));
    ASSERT_TRUE(folder.open(ctx));
    EXPECT_EQ(ctx.dbPath(DbId::Flags), folder.file(QStringLiteral("Flags.MDB")));
    EXPECT_TRUE(ctx.DbFlags.isOpen());
}

// Without a Backup copy and without the delivered files to put back (the context knows of
// none), a missing names file ends the start naming it.
TEST_F(DbFixture, MissingFileEndsTheStartNamingIt)
{
    QFile::remove(folder.file(QStringLiteral("names.mdb")));
    ctx.DataFolder = folder.path();
    EXPECT_FALSE(OpenAllDatabases(ctx));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Error: file ") + folder.file(QStringLiteral("names.mdb"))
                                 + QStringLiteral(" not found!"));
    EXPECT_FALSE(ctx.DbNames.isOpen());
    EXPECT_FALSE(ctx.DbSettings.isOpen());  // nothing after it was opened
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("names.mdb"))));
}

TEST_F(DbFixture, DamagedFileIsRepairedAndTheOriginalKept)
{
    ASSERT_TRUE(folder.open(ctx));
    fillJobs(1500);
    ctx.DbLoadData.close();
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    const qint64 size = QFileInfo(path).size();
    ASSERT_GT(size, 40 * 4096);
    corrupt(path, size / 2, 4096);
    const QByteArray damaged = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_FALSE(FileChecksOut(path));

    EXPECT_EQ(OpenDB(ctx, ctx.DbLoadData, path, QString()), OpenResult::Repaired);
    EXPECT_TRUE(ctx.DbLoadData.isOpen());
    EXPECT_TRUE(FileChecksOut(path));
    const int recovered = ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes")).toInt();
    EXPECT_GT(recovered, 0);
    EXPECT_LE(recovered, 1500);

    const QStringList kept = filesLike(QStringLiteral("loaddata.mdb-damaged-*"));
    ASSERT_EQ(kept.size(), 1);
    QFile keptFile(folder.file(kept[0]));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), damaged);
    EXPECT_TRUE(filesLike(QStringLiteral("*-newcompacteddb*")).isEmpty());
    EXPECT_TRUE(ctx.failedCheckAtStart[static_cast<std::size_t>(DbId::LoadData)]);
}

TEST_F(DbFixture, UnreadableFileIsLeftAloneAndReported)
{
    const QString path = folder.file(QStringLiteral("names.mdb"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(8192, '\x33'));
    }
    EXPECT_EQ(OpenDB(ctx, ctx.DbNames, path, QString()), OpenResult::Failed);
    EXPECT_FALSE(ctx.DbNames.isOpen());
    EXPECT_EQ(ui.lastText(), QStringLiteral("Error: database ") + path
                                 + QStringLiteral(" corrupted, automatic repair failed! Please call technical support."));
    EXPECT_EQ(QFileInfo(path).size(), 8192);
    EXPECT_TRUE(filesLike(QStringLiteral("*-newcompacteddb*")).isEmpty());
}

TEST_F(DbFixture, CompactionKeepsDataAndEveryHandle)
{
    ASSERT_TRUE(folder.open(ctx));
    fillJobs(300);
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job <> 'J0'"));
    const qint64 before = QFileInfo(folder.file(QStringLiteral("loaddata.mdb"))).size();

    EXPECT_TRUE(DBCompact(ctx));
    EXPECT_TRUE(ui.shown.empty());
    for (const DbFileInfo& info : dbFiles())
        EXPECT_TRUE(ctx.db(info.id).isOpen()) << info.handleName;
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes")).toInt(), 100);
    EXPECT_LT(QFileInfo(folder.file(QStringLiteral("loaddata.mdb"))).size(), before);
    EXPECT_TRUE(filesLike(QStringLiteral("*-compacted.mdb")).isEmpty());
    EXPECT_NO_THROW(ctx.DbWeather.scalar(QStringLiteral("SELECT count(*) FROM bindata")));
}

TEST_F(DbFixture, FailedCompactionStillLeavesEveryHandleUsable)
{
    ASSERT_TRUE(folder.open(ctx));
    fillJobs(10);
    // A folder where the copy of names.mdb would go stops the compaction there.
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("names-compacted.mdb/inside"))));

    EXPECT_FALSE(DBCompact(ctx));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.shown[0].text.contains(QStringLiteral("DBCompact()")));
    for (const DbFileInfo& info : dbFiles()) {
        EXPECT_TRUE(ctx.db(info.id).isOpen()) << info.handleName;
        EXPECT_TRUE(QFileInfo::exists(ctx.dbPath(info.id))) << info.fileName;
    }
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes")).toInt(), 10);
    EXPECT_NO_THROW(ctx.DbSettings.exec(QStringLiteral("UPDATE settings SET value2='x'")));
    EXPECT_NO_THROW(ctx.DbWeather.scalar(QStringLiteral("SELECT count(*) FROM bindata")));
}

// Every connection of the program keeps a file's table list as the engine wrote it, and a
// view kept in a file cannot read what the connection holds beyond the file (here, the
// paths of its files), though the same query typed directly may.
TEST_F(DbFixture, NoConnectionRewritesItsTableListOrLetsAStoredViewLookOutside)
{
    ASSERT_TRUE(folder.open(ctx));
    const QString names = folder.file(QStringLiteral("names.mdb"));
    {
        RawConnection raw(names);
        ASSERT_EQ(raw.exec(QStringLiteral("CREATE VIEW paths AS SELECT file FROM pragma_database_list")), QString());
        ASSERT_EQ(raw.scalar(QStringLiteral("SELECT count(*) FROM paths")).toInt(), 1);
    }
    EXPECT_THROW(ctx.DbNames.scalar(QStringLiteral("SELECT count(*) FROM paths")), RuntimeError);
    EXPECT_EQ(ctx.DbNames.scalar(QStringLiteral("SELECT file FROM pragma_database_list")).toString(), names);

    ctx.DbNames.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    EXPECT_THROW(ctx.DbNames.exec(QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE TABLE room (x)' WHERE name = 'room'")),
                 RuntimeError);
    EXPECT_TRUE(ctx.DbNames.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'room'")).toString().contains(
        QStringLiteral("roworder")));
}

namespace {

// A disk that fails to flush the one file whose name ends so; every other flush goes through.
QString g_unflushable;

bool failFlushOf(const QString& path)
{
    return !path.endsWith(g_unflushable);
}

QByteArray bytesIn(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's identity: a copy put in its place is another file.
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

// A whole-file copy whose bytes the disk cannot flush never takes the target's name: the
// target keeps its bytes and no part-written copy is left beside it. A disk that flushes
// gets the copy. So with a copy whose progress is heard, which gives the copy the mode the
// plain copy gives it.
TEST_F(DbFixture, AWholeFileCopyTheDiskCannotFlushLeavesTheTargetAsItWas)
{
    const QString source = folder.file(QStringLiteral("names.mdb"));
    const QString target = folder.file(QStringLiteral("Backup/names.mdb"));
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("Backup"))));
    ASSERT_TRUE(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QFileDevice::Permissions plainMode;
    for (const bool heard : {false, true}) {
        for (const bool flushes : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "heard " << heard << ", flushes " << flushes);
            QFile::remove(target);
            {
                QFile f(target);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write("the copy made before");
            }
            g_unflushable = flushes ? QStringLiteral("no such file") : QStringLiteral(".part");
            SetSyncHook(failFlushOf);
            const bool copied = heard ? CopyFileWhole(source, target, [](double) {}) : CopyFileWhole(source, target);
            SetSyncHook(nullptr);
            EXPECT_EQ(copied, flushes);
            EXPECT_EQ(bytesIn(target), flushes ? bytesIn(source) : QByteArray("the copy made before"));
            EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
            if (flushes && !heard)
                plainMode = QFile::permissions(target);
            if (flushes && heard) {
                EXPECT_EQ(QFile::permissions(target), plainMode);
            }
        }
    }
}

// A copy whose progress is heard is written on a thread of its own while the caller hears how
// far it has come: here the source is a pipe whose second half comes only once the caller has
// heard, so a copy that told nothing until its end would wait for that half. It is given at last
// after a long wait all the same, so that such a copy ends, and the test then fails: what was
// heard came after the second half was given.
TEST_F(DbFixture, AWholeFileCopyTellsHowFarItHasComeWhileItIsWritten)
{
    const QString source = folder.file(QStringLiteral("pipe"));
    const QString target = folder.file(QStringLiteral("copy"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    // A copy that stopped reading early leaves the second half nobody to go to: that fails the
    // test, and must not end the program.
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    std::promise<void> heard;
    std::atomic<bool> secondHalfGiven{false};
    std::thread feeder([&source, &secondHalfGiven, told = heard.get_future()] {
        QFile pipe(source);
        if (!pipe.open(QIODevice::WriteOnly))
            return;
        pipe.write("the first half, ");
        pipe.flush();
        told.wait_for(std::chrono::seconds(20));
        secondHalfGiven = true;
        pipe.write("the second half");
    });
    std::optional<bool> firstHeardWhileWaiting;
    const bool copied = CopyFileWhole(source, target, [&](double) {
        if (firstHeardWhileWaiting)
            return;
        firstHeardWhileWaiting = !secondHalfGiven;
        heard.set_value();
    });
    feeder.join();
    ::sigaction(SIGPIPE, &before, nullptr);
    EXPECT_EQ(firstHeardWhileWaiting, std::optional<bool>(true)) << "heard before the second half was given";
    EXPECT_TRUE(copied);
    EXPECT_EQ(bytesIn(target), QByteArray("the first half, the second half"));
}

namespace {

// Writes of this process stop at a file size while it lives, as on a disk quota: a write
// across the limit comes up short and the next one fails. The signal the system sends with
// it is ignored meanwhile, so that the writer sees the failure instead of being ended.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &m_signal);
        const struct rlimit cut {bytes, m_before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &cut);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        ::sigaction(SIGXFSZ, &m_signal, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_before {};
    struct sigaction m_signal {};
};

}  // namespace

// A whole-file copy that cannot write or read every byte never takes the target's name: the
// target keeps the copy made before, no part-written copy is left beside it, and the copy is
// told as failed. Taken as whole, each would have put a cut copy in the last good one's place:
// - a write cut short: 307,200 bytes under a file-size limit of 102,400 (100 KiB): the first
//   write of 1 MiB at most puts 102,400 of its 307,200 bytes; a copy that did not look would
//   leave 102,400 bytes as the backup;
// - a read that fails: taken for the end of the file, an empty copy would be the backup.
TEST_F(DbFixture, AWholeFileCopyThatCannotWriteOrReadEveryByteLeavesTheTargetAsItWas)
{
    enum class Fault { ShortWrite, ReadError };
    struct Case {
        const char* name;
        Fault fault;
        bool heard;  // copied with its progress heard, on a thread of its own
    };
    const Case cases[] = {
        {"a write cut short, copied plainly", Fault::ShortWrite, false},
        {"a write cut short, progress heard", Fault::ShortWrite, true},
        {"a read that fails, progress heard", Fault::ReadError, true},
    };
    const QString big = folder.file(QStringLiteral("big.bin"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(300 * 1024, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i % 251);
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const QString target = folder.file(QStringLiteral("Backup/names.mdb"));
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("Backup"))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("the copy made before");
        }
        bool copied = true;
        if (c.fault == Fault::ShortWrite) {
            const FileSizeLimit limit(100 * 1024);
            copied = c.heard ? CopyFileWhole(big, target, [](double) {}) : CopyFileWhole(big, target);
        } else {
            // This process's own memory read from address 0, where nothing is mapped: the first
            // read fails (EIO), as a disk's does at a bad sector.
            copied = CopyFileWhole(QStringLiteral("/proc/self/mem"), target, [](double) {});
        }
        EXPECT_FALSE(copied);
        const QByteArray before("the copy made before");
        const QByteArray left = bytesIn(target);
        EXPECT_EQ(left.size(), before.size()) << "bytes in the target";
        EXPECT_TRUE(left == before) << "the target begins " << left.left(16).toStdString();
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
    }
}

// The repair of a damaged job file and the compaction (here of its last file) each put a
// checked copy in the file's place. Where the disk cannot flush that copy, neither goes on:
// the file keeps its bytes, the failure is told, no copy is left beside it, and the handle
// opens again on the file as it was (the damaged one stays shut).
TEST_F(DbFixture, ACopyTheDiskCannotFlushNeverTakesTheFilesPlace)
{
    struct Case {
        const char* name;
        bool damaged;             // the job file is damaged and opened, else all are compacted
        const char* file;         // the file whose copy cannot be flushed
        const char* unflushable;  // the end of that copy's name
    };
    const Case cases[] = {
        {"repair", true, "loaddata.mdb", "-newcompacteddb20261214"},
        {"compaction", false, "internaloads.mdb", "internaloads-compacted.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder data;
        data.install();
        ScriptedUi script;
        AppContext run(&script);
        run.now = ctx.now;
        ASSERT_TRUE(data.open(run));
        const QString path = data.file(QStringLiteral("loaddata.mdb"));
        Transaction tx(run.DbLoadData);
        for (int i = 0; i < 300; ++i)
            run.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag, Name, Construction) VALUES ('J', ?, 'room', ?, ?)"),
                                {i, QStringLiteral("Room %1").arg(i), QString(200, QLatin1Char('x'))});
        tx.commit();
        if (c.damaged) {
            run.DbLoadData.close();
            corrupt(path, QFileInfo(path).size() / 2, 4096);
            ASSERT_FALSE(FileChecksOut(path));
        }
        const QString file = data.file(QString::fromLatin1(c.file));
        const QByteArray before = bytesIn(file);
        const ino_t identity = inodeOf(file);

        g_unflushable = QString::fromLatin1(c.unflushable);
        SetSyncHook(failFlushOf);
        const bool done = c.damaged ? OpenDB(run, run.DbLoadData, path, QString()) != OpenResult::Failed : DBCompact(run);
        SetSyncHook(nullptr);

        EXPECT_FALSE(done);
        EXPECT_EQ(bytesIn(file), before);
        EXPECT_EQ(inodeOf(file), identity);
        ASSERT_FALSE(script.shown.empty());
        EXPECT_TRUE(script.lastText().contains(QStringLiteral("Path/File access error"))) << script.lastText().toStdString();
        EXPECT_TRUE(QDir(data.path()).entryList({QStringLiteral("*-newcompacteddb*"), QStringLiteral("*-compacted.mdb"),
                                                 QStringLiteral("*-replaced"), QStringLiteral("*-damaged-*")},
                                                QDir::Files)
                        .isEmpty());
        EXPECT_EQ(run.DbLoadData.isOpen(), !c.damaged);
        if (!c.damaged) {
            EXPECT_TRUE(run.DbInternalLoads.isOpen());
            EXPECT_EQ(run.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'J'")).toInt(), 300);
        }
    }
}

namespace {

// Changes the job file, or what lies beside it, while the start reads it into memory.
QString g_changedWhileRead;
void changeWhileRead(const char* step)
{
    if (qstrcmp(step, "read into memory") != 0 || g_changedWhileRead.isEmpty())
        return;
    if (g_changedWhileRead.endsWith(QStringLiteral("-journal"))) {
        QFile::remove(g_changedWhileRead);
    } else {
        QFile file(g_changedWhileRead);
        if (file.open(QIODevice::ReadOnly))
            file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    }
    g_changedWhileRead.clear();
}

}  // namespace

// A job file kept read-only is read whole into memory; one that changes while it is read, or
// whose journal goes meanwhile, gives no copy: what was read may be neither the old file nor
// the new. Read again as it then stands, it opens.
TEST_F(DbFixture, AReadOnlyJobFileThatChangesWhileItIsReadIsNotTakenAsRead)
{
    const QString path = folder.file(QStringLiteral("loaddata.mdb"));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ctx.DataFolder = folder.path();
    for (const QString& changed : {path, path + QStringLiteral("-journal")}) {
        SCOPED_TRACE(changed.toStdString());
        if (changed.endsWith(QStringLiteral("-journal"))) {
            // A journal with nothing to undo, as a finished write may leave.
            QFile journal(changed);
            ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        }
        ui.shown.clear();
        g_changedWhileRead = changed;
        SetFileStepHook(changeWhileRead);
        const OpenResult result = OpenDB(ctx, ctx.DbLoadData, path, QString());
        SetFileStepHook(nullptr);
        EXPECT_TRUE(g_changedWhileRead.isEmpty()) << "the file was read into memory";
        EXPECT_EQ(result, OpenResult::Failed);
        EXPECT_FALSE(ctx.DbLoadData.isOpen());
        ASSERT_FALSE(ui.shown.empty());
        EXPECT_TRUE(ui.lastText().contains(QStringLiteral("The file changed while it was read"))) << ui.lastText().toStdString();
        EXPECT_EQ(OpenDB(ctx, ctx.DbLoadData, path, QString()), OpenResult::Opened);
        EXPECT_TRUE(HoldsCopyInMemory(ctx.DbLoadData));
        ctx.DbLoadData.close();
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

namespace {

// The names of the folder's files opened for writing while `work` ran. The kernel reports each
// such file when it is closed, whether a byte was written or not, and whoever opened it: root,
// whom no file mode stops, as well.
QStringList openedForWriting(const QString& folder, const std::function<void()>& work)
{
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watcher < 0 || ::inotify_add_watch(watcher, QFile::encodeName(folder).constData(), IN_CLOSE_WRITE) < 0) {
        ADD_FAILURE() << "the folder cannot be watched";
        if (watcher >= 0)
            ::close(watcher);
        return {QStringLiteral("(not watched)")};
    }
    work();
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t length; (length = ::read(watcher, buffer, sizeof buffer)) > 0;) {
        for (const char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0)
                names << QString::fromLocal8Bit(event->name);
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watcher);
    names.removeDuplicates();
    names.sort();
    return names;
}

}  // namespace

// The check of a file kept read-only opens nothing in its folder for writing, even run by
// root, whom the mode does not stop (a compaction that finds an earlier one's leftovers checks
// the file beside them, a read-only one too): a journal beside it is settled in a private
// copy, and the file and its journal keep their bytes. A writable file with the same journal
// is opened for writing and the journal rolled back into it, which shows that the watch sees
// what the engine opens.
TEST(CheckDatabaseFile, NeverOpensAFileKeptReadOnlyForWriting)
{
    using ombrelta::testing::JournalLeft;
    struct Case {
        const char* name;
        bool readOnly;
        std::optional<JournalLeft> left;
    };
    const Case cases[] = {
        {"kept read-only", true, std::nullopt},
        {"kept read-only, a write ended unfinished beside it", true, JournalLeft::ByAnUnfinishedWrite},
        {"writable, a write ended unfinished beside it", false, JournalLeft::ByAnUnfinishedWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder folder;
        folder.install();
        const QString path = folder.file(QStringLiteral("loaddata.mdb"));
        const QString journal = path + QStringLiteral("-journal");
        QByteArray settled;
        if (c.left)
            ombrelta::testing::leaveJournal(path, *c.left, &settled);
        if (c.readOnly) {
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        const QByteArray fileHeld = ombrelta::testing::bytesOf(path);
        const QByteArray journalHeld = ombrelta::testing::bytesOf(journal);

        FileState state = FileState::Damaged;
        const QStringList written = openedForWriting(folder.path(), [&] { state = CheckDatabaseFile(path); });
        EXPECT_EQ(state, FileState::Whole);
        if (c.readOnly) {
            EXPECT_EQ(written, QStringList()) << written.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(ombrelta::testing::bytesOf(path), fileHeld);
            EXPECT_EQ(QFileInfo::exists(journal), c.left.has_value());
            EXPECT_EQ(ombrelta::testing::bytesOf(journal), journalHeld);
        } else {
            EXPECT_TRUE(written.contains(QStringLiteral("loaddata.mdb"))) << written.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(ombrelta::testing::bytesOf(path), settled);
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}
