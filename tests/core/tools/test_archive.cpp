/*
 * Writes archives from small source files in a temporary folder and reads them back by listing,
 * testing and extracting. The fixture makes the source files before a test runs, and the tests
 * then compare entry names, result codes and bytes on disk. Callbacks in ArchiveEvents let a test
 * watch the work, cancel it or answer a skip. The flush test works through a store-wide hook and
 * file-level variables, so the hook is set just before the write and cleared right after it. The
 * last tests feed in damaged files and entries whose headers understate their size.
 */
#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "store/Databases.h"
#include "support/ZipBomb.h"
#include "tools/Archive.h"

using namespace ombrelta::tools;

namespace {

// GoogleTest builds a new fixture for each test, so each has its own folder, removed with the
// fixture, and archive names may recur between tests.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Bytes that do not compress, so the stored data is as long as the file.
        QByteArray noise(70000, '\0');
        // A fixed seed gives the same bytes at every run. The unsigned arithmetic wraps by
        // definition, and the top byte is taken because the low bits of such a generator repeat
        // after a short period.
        quint32 state = 12345;
        for (char& c : noise) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 24);
        }
        write(QStringLiteral("settings.mdb"), noise);
        write(QStringLiteral("names.mdb"), "names");
        write(QStringLiteral("loaddata.mdb"), QByteArray(200000, 'j'));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // ASSERT_TRUE returns from this helper alone: a failed open marks the test as failed, but the
    // caller goes on. The file is closed, and its bytes written out, when f goes out of scope.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as "<missing>", which keeps it apart from an empty one.
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Pairs the full path to read from with the bare name to store. Nothing checks that the file
    // exists, which the test with "missing.mdb" depends on.
    std::vector<ArchiveSource> sources(const QStringList& names) const
    {
        std::vector<ArchiveSource> list;
        for (const QString& n : names)
            list.push_back({path(n), n});
        return list;
    }
    // Gives the entries in the archive's own order with "*" after an encrypted one, so a single
    // comparison covers names, order and encryption. An archive that cannot be listed gives an
    // empty list.
    QStringList names(const QString& archive) const
    {
        QStringList list;
        for (const ArchiveEntry& e : ListArchive(path(archive)).value_or(std::vector<ArchiveEntry>{}))
            list << e.name + (e.encrypted ? QStringLiteral("*") : QString());
        return list;
    }

    QTemporaryDir m_dir;
};

}  // namespace

// An archive takes a name as long as LongestArchiveFileName() gives, in bytes of UTF-8, the
// temporary names of its writing with it; a byte more leaves one of them past the file system's
// 255 bytes, so the limit is the longest that may be written.
TEST_F(ArchiveTest, TheLongestArchiveNameIsTheLongestThatCanBeWritten)
{
    const qsizetype longest = LongestArchiveFileName();
    const QString e = QStringLiteral("\u00e9");  // two bytes
    const struct {
        const char* name;
        QString file;
        bool written;
    } cases[] = {
        {"letters, at the limit", QString(longest - 4, QLatin1Char('a')) + QStringLiteral(".tvk"), true},
        {"two-byte letters, at the limit", e.repeated((longest - 4) / 2) + QStringLiteral(".tvk"), true},
        {"a byte past it", QString(longest - 3, QLatin1Char('a')) + QStringLiteral(".tvk"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the cases themselves: longest - 3 letters and the four bytes of ".tvk" make
        // longest + 1. An odd limit would fail here, since (longest - 4) / 2 rounds down and
        // leaves the two-byte name a byte short.
        ASSERT_EQ(c.file.toUtf8().size(), longest + (c.written ? 0 : 1));
        EXPECT_EQ(WriteArchive(path(c.file), sources(texts({"names.mdb"})), QString()).ok(), c.written);
        EXPECT_EQ(QFileInfo::exists(path(c.file)), c.written);
    }
}

TEST_F(ArchiveTest, EntriesKeepTheirOrderAndReadBackWithThePasswordOnly)
{
    // The names are not in ascending order, so an archive that sorted its entries would fail the
    // comparison below.
    const QStringList files = texts({"settings.mdb", "names.mdb", "loaddata.mdb"});
    std::vector<QString> seen;
    std::vector<int> percents;
    ArchiveEvents events;
    events.fileStatus = [&](const QString& name) { seen.push_back(name); };
    events.globalStatus = [&](int total, int, int percent) {
        // The total is the number of sources and has to be the same at every report, not a running
        // count.
        EXPECT_EQ(total, 3);
        percents.push_back(percent);
    };
    ASSERT_TRUE(WriteArchive(path(QStringLiteral("a.tvk")), sources(files), QStringLiteral("x"), events).ok());
    EXPECT_EQ(names(QStringLiteral("a.tvk")), texts({"settings.mdb*", "names.mdb*", "loaddata.mdb*"}));
    EXPECT_FALSE(seen.empty());
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.tvk.partial"))));

    EXPECT_TRUE(TestArchive(path(QStringLiteral("a.tvk")), QStringLiteral("x")).ok());
    EXPECT_FALSE(TestArchive(path(QStringLiteral("a.tvk")), QStringLiteral("y")).ok());
    // An empty password means none, and has to fail on encrypted entries just as a wrong one does.
    EXPECT_FALSE(TestArchive(path(QStringLiteral("a.tvk")), QString()).ok());

    const auto entries = ListArchive(path(QStringLiteral("a.tvk")));
    ASSERT_TRUE(entries);
    for (const ArchiveEntry& entry : *entries) {
        SCOPED_TRACE(entry.name);
        // The prefix keeps the extracted file apart from the source of the same name, which it is
        // compared with and would otherwise overwrite.
        const QString out = path(QStringLiteral("out-") + entry.name);
        ASSERT_TRUE(ExtractEntry(path(QStringLiteral("a.tvk")), entry, QStringLiteral("x"), out).ok());
        EXPECT_EQ(read(QStringLiteral("out-") + entry.name), read(entry.name));
    }
}

TEST_F(ArchiveTest, ThePasswordIsSetAtEveryWrite)
{
    const QString archive = path(QStringLiteral("b.tvk"));
    ASSERT_TRUE(WriteArchive(archive, sources(texts({"names.mdb"})), QStringLiteral("x")).ok());
    EXPECT_EQ(names(QStringLiteral("b.tvk")), texts({"names.mdb*"}));
    // The same path is written again without a password, and the encryption of the first write
    // must not carry over: the listing goes from "names.mdb*" to "names.mdb".
    ASSERT_TRUE(WriteArchive(archive, sources(texts({"names.mdb"})), QString()).ok());
    EXPECT_EQ(names(QStringLiteral("b.tvk")), texts({"names.mdb"}));
    EXPECT_TRUE(TestArchive(archive, QString()).ok());
}

TEST_F(ArchiveTest, AWrongPasswordIsReportedAsASkipAndLeavesNoFile)
{
    const QString archive = path(QStringLiteral("c.tvk"));
    ASSERT_TRUE(WriteArchive(archive, sources(texts({"names.mdb"})), QStringLiteral("right")).ok());
    const auto entries = ListArchive(archive);
    ASSERT_TRUE(entries && entries->size() == 1);
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        std::vector<int> reasons;
        ArchiveEvents events;
        // The callback's answer decides the result: true ends the extraction with kArchiveAborted,
        // false passes over the entry and gives kArchiveSkipped. It has to be asked exactly once
        // for the one entry, with the wrong password as the reason.
        events.skippingFile = [&](const QString& name, bool encrypted, int reason) {
            EXPECT_EQ(name, QStringLiteral("names.mdb"));
            EXPECT_TRUE(encrypted);
            reasons.push_back(reason);
            return stop;
        };
        const ArchiveResult r = ExtractEntry(archive, entries->front(), QStringLiteral("wrong"), path(QStringLiteral("o")), events);
        EXPECT_EQ(r.code, stop ? kArchiveAborted : kArchiveSkipped);
        EXPECT_EQ(reasons, std::vector<int>{kSkipWrongPassword});
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("o"))));
    }
}

TEST_F(ArchiveTest, AFailedOrCancelledWriteLeavesTheOldArchiveAsItWas)
{
    const QString archive = path(QStringLiteral("old.tvk"));
    // Plain text will do for the old archive, as the checks compare its bytes and do not open it
    // as an archive.
    write(QStringLiteral("old.tvk"), "the old archive");

    ArchiveEvents cancelling;
    cancelling.cancel = [] { return true; };
    EXPECT_EQ(WriteArchive(archive, sources(texts({"loaddata.mdb"})), QString(), cancelling).code, kArchiveAborted);
    EXPECT_EQ(read(QStringLiteral("old.tvk")), QByteArray("the old archive"));

    ArchiveEvents stopping;
    stopping.skippingFile = [](const QString&, bool, int) { return true; };
    // The second source does not exist. Answering true to the skip has to drop the whole write,
    // although the first source could have been archived.
    EXPECT_EQ(WriteArchive(archive, sources(texts({"names.mdb", "missing.mdb"})), QString(), stopping).code, kArchiveAborted);
    EXPECT_EQ(read(QStringLiteral("old.tvk")), QByteArray("the old archive"));

    // A place the archive cannot be made in.
    ASSERT_TRUE(QDir().mkpath(archive + QStringLiteral(".partial/x")));
    // The path made above is a folder with another folder in it, so it can be neither opened as
    // the temporary file nor removed as an empty folder.
    const ArchiveResult failed = WriteArchive(archive, sources(texts({"names.mdb"})), QString());
    EXPECT_GT(failed.code, kArchiveLibzipBase);
    EXPECT_FALSE(failed.text.isEmpty());
    EXPECT_EQ(read(QStringLiteral("old.tvk")), QByteArray("the old archive"));
}

namespace {

// The flushes to disk during a write, each with what then stood under the archive's name.
QString g_archiveFolder;
// The hook is a plain function without captures, so the test sets its behaviour and reads its
// record through these variables.
bool g_failFlush = false;
std::vector<QString> g_flushes;

// Paths are recorded relative to the archive's folder, so the folder itself shows as "." and the
// temporary file as "old.tvk.partial". The return value tells the writer whether the flush worked.
bool recordFlush(const QString& path)
{
    QFile named(QDir(g_archiveFolder).filePath(QStringLiteral("old.tvk")));
    // Only the exact old bytes count as the old archive, so the record shows on which side of the
    // renaming a flush came.
    const bool oldThere = named.open(QIODevice::ReadOnly) && named.readAll() == "the old archive";
    g_flushes.push_back(QDir(g_archiveFolder).relativeFilePath(path) + (QFileInfo::exists(path) ? QString() : QStringLiteral(" (missing)"))
                        + (oldThere ? QStringLiteral(", the old archive named") : QStringLiteral(", the new archive named")));
    return !g_failFlush;
}

}  // namespace

// The new archive is flushed to disk before it takes the chosen name, and the folder after:
// a power cut never leaves an empty file under that name. A disk that fails the flush fails
// the write, and the old archive stays.
TEST_F(ArchiveTest, AnArchiveIsOnTheDiskBeforeItTakesItsName)
{
    const QString archive = path(QStringLiteral("old.tvk"));
    g_archiveFolder = m_dir.path();
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "the flush fails" : "the flush succeeds");
        write(QStringLiteral("old.tvk"), "the old archive");
        g_failFlush = failing;
        g_flushes.clear();
        ombrelta::store::SetSyncHook(recordFlush);
        const ArchiveResult written = WriteArchive(archive, sources(texts({"names.mdb"})), QString());
        // Cleared before the checks, so that no later write in this process reaches recordFlush.
        ombrelta::store::SetSyncHook(nullptr);
        EXPECT_EQ(written.ok(), !failing);
        EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral(".partial")));
        if (failing) {
            // A single record shows that the write stopped at the failed flush: the new archive
            // did not take the name, and the folder was not flushed.
            EXPECT_EQ(g_flushes, std::vector<QString>{QStringLiteral("old.tvk.partial, the old archive named")});
            EXPECT_EQ(read(QStringLiteral("old.tvk")), QByteArray("the old archive"));
            EXPECT_FALSE(written.text.isEmpty());
        } else {
            EXPECT_EQ(g_flushes, (std::vector<QString>{QStringLiteral("old.tvk.partial, the old archive named"),
                                                       QStringLiteral("., the new archive named")}));
            EXPECT_EQ(names(QStringLiteral("old.tvk")), texts({"names.mdb"}));
        }
    }
}

TEST_F(ArchiveTest, DamagedOrForeignFilesFailTheirChecks)
{
    const QString archive = path(QStringLiteral("d.tvk"));
    // The noise file is used for its length: 200 bytes past its name is still inside its data. An
    // archive of the five bytes of names.mdb would leave no such room.
    ASSERT_TRUE(WriteArchive(archive, sources(texts({"settings.mdb"})), QString()).ok());
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // A byte inside the stored data, past the local header.
    bytes[bytes.indexOf("settings.mdb") + 200] = static_cast<char>(bytes[bytes.indexOf("settings.mdb") + 200] ^ 0x55);
    // Reading left the position at the end, so without this the changed bytes would be appended.
    // Their length is unchanged, so they replace the whole file.
    f.seek(0);
    f.write(bytes);
    f.close();
    EXPECT_FALSE(TestArchive(archive, QString()).ok());

    // Five bytes of text are no archive, and a missing file is none either; both give no value,
    // not an empty list.
    EXPECT_FALSE(ListArchive(path(QStringLiteral("names.mdb"))).has_value());
    EXPECT_FALSE(ListArchive(path(QStringLiteral("nothing-here.tvk"))).has_value());
}

// An entry is written up to the size its headers declare and the room on the disk, never
// further: a small entry that inflates far past its declared size stops there, and one
// declared larger than the room fails before a byte is written.
TEST_F(ArchiveTest, AnEntryNeverWritesPastItsDeclaredSizeOrTheRoomOnTheDisk)
{
    constexpr qint64 MB = 1024 * 1024;
    struct Case {
        const char* what;
        qint64 inflated;
        qint64 declared;  // negative: the true size
        qint64 room;      // negative: the real disk's
        bool ok;
        bool noRoom;
        qint64 mostWritten;
    };
    // With 2 MB of room, a declared 1.5 MB may start and is stopped at 1.5 MB, while a declared 3
    // MB or a true 16 MB is refused with nothing written. The honest 1 MB entry goes through
    // whole.
    const Case cases[] = {
        {"a bomb declaring 1000 bytes", 16 * MB, 1000, -1, false, false, 1000},
        {"a bomb declaring less than the room", 16 * MB, MB + MB / 2, 2 * MB, false, false, MB + MB / 2},
        {"a bomb declaring more than the room", 16 * MB, 3 * MB, 2 * MB, false, true, 0},
        {"an honest entry larger than the room", 16 * MB, -1, 2 * MB, false, true, 0},
        {"an honest entry within the room", MB, -1, 2 * MB, true, false, MB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = ombrelta::testing::WriteZipBomb(path(QStringLiteral("bomb.zip")), QStringLiteral("names.mdb"),
                                                                c.inflated, c.declared);
        ASSERT_FALSE(archive.isEmpty());
        const auto entries = ListArchive(archive);
        ASSERT_TRUE(entries && entries->size() == 1);
        const QString target = path(QStringLiteral("out"));
        // A target left by another case would be measured as if this one had written it.
        QFile::remove(target);
        qint64 mostWritten = 0;
        ArchiveEvents events;
        // Asked before every read: the target's size then is what has been written so far.
        events.cancel = [&] {
            // A target that does not exist yet has size 0, so a case refused at the start keeps
            // the maximum at 0. Returning false lets the extraction go on.
            mostWritten = std::max(mostWritten, QFileInfo(target).size());
            return false;
        };
        const ArchiveResult r = ExtractEntry(archive, entries->front(), QString(), target, events, c.room);
        EXPECT_EQ(r.ok(), c.ok) << r.text;
        EXPECT_LE(mostWritten, c.mostWritten);
        if (c.ok) {
            EXPECT_EQ(QFileInfo(target).size(), c.inflated);
            continue;
        }
        EXPECT_FALSE(QFile::exists(target));
        // Compares two truths: the disk-full code has to appear when room is the cause, and must
        // not when the entry outgrew its header.
        EXPECT_EQ(r.code == kArchiveDiskFull, c.noRoom);
        EXPECT_TRUE(r.text.contains(c.noRoom ? QStringLiteral("not enough room") : QStringLiteral("its header declares")))
            << r.text;
    }
    // Testing a whole archive reads no further than the declared size either.
    const ArchiveResult tested = TestArchive(
        ombrelta::testing::WriteZipBomb(path(QStringLiteral("t.zip")), QStringLiteral("names.mdb"), 16 * MB, 1000), QString());
    EXPECT_TRUE(tested.text.contains(QStringLiteral("its header declares"))) << tested.text;
}
