/*
 * Writes, tests, lists and extracts zip archives through libzip. Each operation opens its own
 * archive handle and gives it up when it ends, so no open archive is carried from one call to the
 * next. When writing, the entries are only registered first; closing the archive reads the source
 * files and runs the progress and cancel callbacks. Testing and extracting share one read loop
 * that is bounded by a byte limit and asks for cancellation between blocks. Extraction finds its
 * entry by the index that listing gave, so the archive must not change between the two calls.
 */
#include "tools/Archive.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <zip.h>

#include "store/Databases.h"

namespace ombrelta::tools {

namespace {

// A cancelled write becomes the plain abort without text, which is not reported as an error. Any
// other code is shifted by the base: ZIP_ER_NOENT, 9 in libzip, becomes 1009 with libzip's text.
ArchiveResult libzipFailure(zip_error_t* error)
{
    const int code = zip_error_code_zip(error);
    if (code == ZIP_ER_CANCELLED)
        return {kArchiveAborted, QString()};
    return {kArchiveLibzipBase + code, QString::fromUtf8(zip_error_strerror(error))};
}

ArchiveResult libzipFailureCode(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text is copied into the result here, before zip_error_fini frees what the error holds.
    ArchiveResult result = libzipFailure(&error);
    zip_error_fini(&error);
    return result;
}

// An archive opened for the scope; discarded (never written) unless closed by the caller.
class OpenArchive {
public:
    // A constructor cannot return the failure, so the caller must test get() first and, when it is
    // null, return failure().
    OpenArchive(const QString& path, int flags)
    {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), flags, &error);
        if (!m_zip)
            m_failure = libzipFailureCode(error);
    }
    ~OpenArchive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    // A copy would discard the same handle a second time.
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;

    zip_t* get() const { return m_zip; }
    const ArchiveResult& failure() const { return m_failure; }
    // Writes the archive; the handle is gone afterwards either way.
    ArchiveResult close()
    {
        if (zip_close(m_zip) == 0) {
            m_zip = nullptr;
            return {};
        }
        // A failed zip_close leaves the archive open and still owned here. Its error belongs to
        // the handle, so it is turned into a result before the handle is discarded.
        ArchiveResult result = libzipFailure(zip_get_error(m_zip));
        zip_discard(m_zip);
        m_zip = nullptr;
        return result;
    }

private:
    zip_t* m_zip = nullptr;
    ArchiveResult m_failure;
};

// An entry opened for reading, closed with the scope. Declare it after the OpenArchive it reads
// from, so that it is closed before the archive goes.
class OpenEntry {
public:
    OpenEntry(zip_t* archive, qint64 index, const QByteArray& password)
    {
        // An empty password is passed as null, which tells libzip that none was given.
        m_file = zip_fopen_index_encrypted(archive, static_cast<zip_uint64_t>(index), 0,
                                           password.isEmpty() ? nullptr : password.constData());
        if (!m_file)
            m_errorCode = zip_error_code_zip(zip_get_error(archive));
    }
    ~OpenEntry()
    {
        if (m_file)
            zip_fclose(m_file);
    }
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;

    zip_file_t* get() const { return m_file; }
    int errorCode() const { return m_errorCode; }

private:
    zip_file_t* m_file = nullptr;
    int m_errorCode = 0;
};

// Tells a refused password, which only skips the entry, from damage, which fails the extraction. A
// checksum error in an entry that is not encrypted remains damage.
bool isPasswordError(int code, bool encrypted)
{
    // An AES entry whose password passes the short check but not the authentication code
    // ends in a checksum error; for an encrypted entry that is a wrong password too.
    return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD || (encrypted && code == ZIP_ER_CRC);
}

// State handed to libzip's callbacks. Both pointers are borrowed and must stay valid until the
// archive is closed. The -1 values equal no index and no percentage, so the first call has
// something to report.
struct WriteProgress {
    const ArchiveEvents* events = nullptr;
    const std::vector<ArchiveSource>* files = nullptr;
    int lastFile = -1;
    int lastPercent = -1;
};

void onWriteProgress(zip_t*, double progress, void* state)
{
    auto* p = static_cast<WriteProgress*>(state);
    const int total = static_cast<int>(p->files->size());
    // libzip gives only one fraction for the whole archive, so the file shown is an estimate by
    // count, not by size. With 4 files, 0.5 gives 2 done and index 2 as current; 1.0 gives 4 done
    // and the index held at 3. The small addition makes up for rounding: 0.29 * 100 comes out just
    // under 29 and would otherwise count as 28.
    const int done = std::min(total, static_cast<int>(std::floor(progress * total + 1e-9)));
    const int current = std::min(total - 1, done);
    // Reported only when the file changes. With no files the index is -1 and nothing is looked up.
    if (current >= 0 && current != p->lastFile && p->events->fileStatus) {
        p->lastFile = current;
        p->events->fileStatus((*p->files)[static_cast<std::size_t>(current)].entryName);
    }
    const int percent = static_cast<int>(std::lround(progress * 100));
    if (percent != p->lastPercent && p->events->globalStatus) {
        p->lastPercent = percent;
        p->events->globalStatus(total, done, percent);
    }
}

// A result other than 0 makes zip_close fail with ZIP_ER_CANCELLED, which libzipFailure turns into
// kArchiveAborted.
int onWriteCancel(zip_t*, void* state)
{
    auto* p = static_cast<WriteProgress*>(state);
    return p->events->cancel && p->events->cancel() ? 1 : 0;
}

constexpr qint64 kUnlimited = std::numeric_limits<qint64>::max();

// The uncompressed size the archive's directory gives for an entry; unlimited when it gives
// none.
qint64 declaredSize(const zip_stat_t& st)
{
    // A size beyond the signed range counts as not given, so the cast below cannot turn negative.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > static_cast<zip_uint64_t>(kUnlimited))
        return kUnlimited;
    return static_cast<qint64>(st.size);
}

// Reads an open entry to its end, into out when given, but never more than limit bytes: data
// running on past it stop the read with overrun set. 0, or libzip's error code.
int readEntry(zip_file_t* file, QFile* out, qint64 limit, const ArchiveEvents& events, bool& cancelled, bool& overrun)
{
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        // Cancelling and overrunning both return 0 as a normal end does, so callers must look at
        // the two flags as well as the code.
        if (events.cancel && events.cancel()) {
            cancelled = true;
            return 0;
        }
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0)
            return zip_error_code_zip(zip_file_get_error(file));
        if (n == 0)
            return 0;
        // Tested before the block is written, and as a subtraction so that an unlimited limit
        // cannot overflow. With limit 100000, a first block of 65536 passes and leaves 34464; a
        // second of 40000 sets overrun and is not written. Data of exactly limit bytes pass, as
        // the next read returns 0.
        if (n > limit - total) {
            overrun = true;
            return 0;
        }
        total += n;
        if (out && out->write(buffer, n) != n)
            return ZIP_ER_WRITE;
    }
}

ArchiveResult overrunFailure(const QString& name, qint64 declared)
{
    return {kArchiveLibzipBase + ZIP_ER_INCONS,
            QStringLiteral("%1 of the archive unpacks to more than the %2 bytes its header declares.").arg(name).arg(declared)};
}

// Shared by WriteArchive and LongestArchiveFileName, so the length allowed follows the suffix in
// use.
const QString& partialSuffix()
{
    static const QString suffix = QStringLiteral(".partial");
    return suffix;
}

ArchiveResult noRoomFailure(const QString& name)
{
    return {kArchiveDiskFull, QStringLiteral("There is not enough room on the disk for %1 of the archive.").arg(name)};
}

}  // namespace

// 255 less 8 for the suffix and 7 for libzip's ending leaves 240 bytes.
qsizetype LongestArchiveFileName()
{
    // The temporary name adds ".partial"; libzip writes that file under its name and a dot with
    // six characters more (".XXXXXX") before it renames it.
    return 255 - partialSuffix().size() - 7;
}

ArchiveResult WriteArchive(const QString& path, const std::vector<ArchiveSource>& files, const QString& password,
                           const ArchiveEvents& events)
{
    const QString partial = path + partialSuffix();
    // Clears away what an interrupted earlier run may have left under the temporary name.
    QFile::remove(partial);
    ArchiveResult result;
    bool skipped = false;
    {
        // The block ends the handle before the file is synced and renamed. A return from inside it
        // discards the archive, so nothing has been written by then.
        OpenArchive archive(partial, ZIP_CREATE | ZIP_TRUNCATE);
        if (!archive.get())
            return archive.failure();
        const QByteArray secret = password.toUtf8();
        std::vector<ArchiveSource> added;
        for (const ArchiveSource& file : files) {
            zip_source_t* source = nullptr;
            // Checked now because libzip reads the file only on closing, where an unreadable one
            // fails the whole write. A missing file, or a folder in its place, costs just this
            // entry.
            if (QFileInfo(file.path).isFile())
                source = zip_source_file(archive.get(), QFile::encodeName(file.path).constData(), 0, -1);
            if (!source) {
                skipped = true;
                if (events.skippingFile && events.skippingFile(file.entryName, false, ZIP_ER_NOENT))
                    return {kArchiveAborted, QString()};
                continue;
            }
            // Should two sources share an entry name, the later one replaces the earlier.
            const zip_int64_t index =
                zip_file_add(archive.get(), file.entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) {
                // libzip takes over the source only when adding succeeds; after a failure it is
                // still ours to free.
                zip_source_free(source);
                return libzipFailure(zip_get_error(archive.get()));
            }
            // Set on every entry of every write: no password of an earlier write carries over.
            const int method = secret.isEmpty() ? ZIP_EM_NONE : ZIP_EM_AES_256;
            if (zip_file_set_encryption(archive.get(), static_cast<zip_uint64_t>(index), static_cast<zip_uint16_t>(method),
                                        secret.isEmpty() ? nullptr : secret.constData())
                != 0)
                return libzipFailure(zip_get_error(archive.get()));
            added.push_back(file);
        }
        // Must outlive close(), which runs the callbacks with its address. The list of added files
        // is complete here and no longer changes.
        WriteProgress progress{&events, &added};
        zip_register_progress_callback_with_state(archive.get(), 0.01, onWriteProgress, nullptr, &progress);
        zip_register_cancel_callback_with_state(archive.get(), onWriteCancel, nullptr, &progress);
        result = archive.close();
        if (result.ok() && added.empty())
            result = libzipFailureCode(ZIP_ER_NOENT);  // libzip writes no file for an empty archive
    }
    // The archive is on the disk before it takes the chosen name: a power cut after the rename
    // must not leave an empty file where the old archive was.
    if (result.ok() && !store::SyncFile(partial))
        result = {kArchiveLibzipBase + ZIP_ER_WRITE, QStringLiteral("The archive could not be written to the disk.")};
    if (!result.ok()) {
        QFile::remove(partial);
        return result;
    }
    // rename() replaces the old archive in one step, so it is never missing in between.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(path).toStdString(), error);
    if (error) {
        QFile::remove(partial);
        return {kArchiveLibzipBase + ZIP_ER_RENAME, QString::fromStdString(error.message())};
    }
    // Syncing the folder is meant to put the rename itself on the disk. The result is not used,
    // since the archive already stands under its name.
    store::SyncFile(QFileInfo(path).absolutePath());
    // With skipped files the archive is still complete and in place, yet ok() is false: the caller
    // must tell kArchiveSkipped from a real failure.
    return skipped ? ArchiveResult{kArchiveSkipped, QString()} : ArchiveResult{};
}

ArchiveResult TestArchive(const QString& path, const QString& password, const ArchiveEvents& events)
{
    // ZIP_CHECKCONS adds stricter consistency checks of the archive's structure at opening, before
    // any entry is read.
    OpenArchive archive(path, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!archive.get())
        return archive.failure();
    const QByteArray secret = password.toUtf8();
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0)
            return libzipFailure(zip_get_error(archive.get()));
        const QString name = QString::fromUtf8(st.name);
        if (events.fileStatus)
            events.fileStatus(name);
        OpenEntry entry(archive.get(), i, secret);
        if (!entry.get())
            return libzipFailureCode(entry.errorCode());
        bool cancelled = false;
        bool overrun = false;
        // Without an output file the data are only read and checked. The first failing entry ends
        // the test, a wrong password included.
        if (const int code = readEntry(entry.get(), nullptr, declaredSize(st), events, cancelled, overrun))
            return libzipFailureCode(code);
        if (cancelled)
            return {kArchiveAborted, QString()};
        if (overrun)
            return overrunFailure(name, declaredSize(st));
        // Whole percentages, rounded down: after the second of 3 entries it is 66. Inside the loop
        // count is at least 1.
        if (events.globalStatus)
            events.globalStatus(static_cast<int>(count), static_cast<int>(i + 1), static_cast<int>((i + 1) * 100 / count));
    }
    return {};
}

std::optional<std::vector<ArchiveEntry>> ListArchive(const QString& path, QString* error)
{
    OpenArchive archive(path, ZIP_RDONLY);
    if (!archive.get()) {
        if (error)
            *error = archive.failure().text;
        return std::nullopt;
    }
    std::vector<ArchiveEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry that cannot be described is left out of the list. Positions in the list may
        // then differ from the archive's, so extraction must go by the index member.
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0)
            continue;
        ArchiveEntry entry;
        entry.index = i;
        entry.name = QString::fromUtf8(st.name);
        entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        // An unknown size is listed as 0, whereas declaredSize treats it as unlimited.
        entry.size = (st.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(st.size) : 0;
        entries.push_back(entry);
    }
    return entries;
}

qint64 DiskRoom(const QString& folder)
{
    // Kept free: the databases reopened after a restore write journals, the log its lines.
    constexpr qint64 kMargin = 64LL * 1024 * 1024;
    const QStorageInfo disk(folder);
    const qint64 available = disk.isValid() ? disk.bytesAvailable() : -1;
    if (available < 0)
        return kUnlimited;  // nothing known: only the declared sizes bound the writing
    // With 100 MiB available this gives 36 MiB; with 50 MiB it gives 0, not a negative number,
    // which ExtractEntry would take as a request to ask the disk itself.
    return std::max<qint64>(0, available - kMargin);
}

ArchiveResult ExtractEntry(const QString& path, const ArchiveEntry& entry, const QString& password,
                           const QString& targetFile, const ArchiveEvents& events, qint64 room)
{
    OpenArchive archive(path, ZIP_RDONLY);
    if (!archive.get())
        return archive.failure();
    if (events.fileStatus)
        events.fileStatus(entry.name);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(entry.index), 0, &st) != 0)
        return libzipFailure(zip_get_error(archive.get()));
    // Read afresh from the archive rather than taken from the entry passed in, so the limit does
    // not depend on the caller's listing.
    const qint64 declared = declaredSize(st);
    if (room < 0)
        room = DiskRoom(QFileInfo(targetFile).absolutePath());
    if (declared != kUnlimited && declared > room)
        return noRoomFailure(entry.name);
    // Used at both points where a password can be refused: on opening the entry and at the end of
    // reading it. The target is removed in either case, even a file that stood there before the
    // call. Without a skippingFile handler the entry is skipped.
    auto passwordRefused = [&]() -> ArchiveResult {
        QFile::remove(targetFile);
        const bool stop = events.skippingFile && events.skippingFile(entry.name, entry.encrypted, kSkipWrongPassword);
        return {stop ? kArchiveAborted : kArchiveSkipped, QString()};
    };
    OpenEntry file(archive.get(), entry.index, password.toUtf8());
    if (!file.get()) {
        if (isPasswordError(file.errorCode(), entry.encrypted))
            return passwordRefused();
        return libzipFailureCode(file.errorCode());
    }
    QFile out(targetFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {kArchiveLibzipBase + ZIP_ER_OPEN, out.errorString()};
    bool cancelled = false;
    bool overrun = false;
    // The smaller bound holds: 5000 bytes declared with room for 8000 stops at 5000, while an
    // entry without a declared size is bounded by the room alone.
    const int code = readEntry(file.get(), &out, std::min(declared, room), events, cancelled, overrun);
    // Flushed apart from closing so that a failure to write the last buffered bytes is seen and
    // reported below.
    const bool flushed = out.flush();
    out.close();
    if (cancelled || overrun)
        QFile::remove(targetFile);
    if (cancelled)
        return {kArchiveAborted, QString()};
    // A declared size above the room was refused earlier, so declared can exceed room here only
    // when the archive gives no size; then the disk was the bound, not the header.
    if (overrun)
        return declared <= room ? overrunFailure(entry.name, declared) : noRoomFailure(entry.name);
    if (code != 0) {
        // Some of the data may already be in the target when the password proves wrong, so the
        // refusal comes after the file is closed and removes it.
        if (isPasswordError(code, entry.encrypted))
            return passwordRefused();
        QFile::remove(targetFile);
        return libzipFailureCode(code);
    }
    if (!flushed) {
        QFile::remove(targetFile);
        return {kArchiveLibzipBase + ZIP_ER_WRITE, out.errorString()};
    }
    return {};
}

}  // namespace ombrelta::tools
