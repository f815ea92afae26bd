#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace ombrelta::tools {

// Result codes the backup and restore act on. The three named failures are the ones the
// windows never report, because the person already knows (they cancelled, or were told
// while it ran); any other failure carries libzip's own code and text.
inline constexpr int kArchiveOk = 0;
inline constexpr int kArchiveDiskCancelled = 517;
inline constexpr int kArchiveAborted = 518;
inline constexpr int kArchiveSkipped = 527;
// Offset added to libzip's error codes, so none of them reads as success or as one of the
// silent codes above.
inline constexpr int kArchiveLibzipBase = 1000;
// Skip reason of an encrypted entry whose password is wrong.
inline constexpr int kSkipWrongPassword = 106;
// An entry that would not fit on the target's disk ("Disk full").
inline constexpr int kArchiveDiskFull = 61;

struct ArchiveResult {
    int code = kArchiveOk;
    QString text;
    bool ok() const { return code == kArchiveOk; }
};

// One entry as the archive lists it.
struct ArchiveEntry {
    qint64 index = 0;
    QString name;  // as stored
    bool encrypted = false;
    qint64 size = 0;
};

// What an archive operation reports while it runs; every member may be left empty.
struct ArchiveEvents {
    // The entry being processed.
    std::function<void(const QString& name)> fileStatus;
    // Entries in all, entries done so far, percentage done (0 to 100).
    std::function<void(int total, int done, int percent)> globalStatus;
    // Asked between steps; true stops the operation, which then returns kArchiveAborted.
    std::function<bool()> cancel;
    // An entry that cannot be processed: its name, whether it is encrypted and the reason;
    // returning true stops the whole operation (kArchiveAborted), false skips the entry
    // (kArchiveSkipped at the end).
    std::function<bool(const QString& name, bool encrypted, int reason)> skippingFile;
};

// One file of the folder to be stored under an entry name.
struct ArchiveSource {
    QString path;
    QString entryName;
};

// The longest name, in bytes of its UTF-8 form, that an archive written by WriteArchive may
// take: the names it goes through on its way (the temporary name beside the target, then the
// zip library's own beside that) must fit the file systems' 255 bytes too.
qsizetype LongestArchiveFileName();

// Writes a new archive at path holding the files. With a password every entry is encrypted
// with AES-256; without one none is. The archive is made under a temporary name beside the
// target and takes the target's place only once it is complete, so a failure leaves any file
// already at the path as it was.
ArchiveResult WriteArchive(const QString& path, const std::vector<ArchiveSource>& files, const QString& password,
                           const ArchiveEvents& events = {});

// Reads every entry to its end, so each is checked against its CRC (and, when encrypted,
// its authentication code).
ArchiveResult TestArchive(const QString& path, const QString& password, const ArchiveEvents& events = {});

// The archive's entries in stored order; nothing when the file is no readable zip archive.
std::optional<std::vector<ArchiveEntry>> ListArchive(const QString& path, QString* error = nullptr);

// Bytes that may still be written into folder: what its disk has free, less a margin kept
// for the databases' own work (journals, the error log).
qint64 DiskRoom(const QString& folder);

// Extracts one entry (by its index in the listing) into targetFile, replacing it. It never
// writes more than the size the archive declares for the entry, nor more than room bytes
// (DiskRoom of the target's folder when room is negative): an entry declared larger fails
// before anything is written, one whose data run on past its declared size fails there. A
// failure removes what was written of the target.
ArchiveResult ExtractEntry(const QString& path, const ArchiveEntry& entry, const QString& password,
                           const QString& targetFile, const ArchiveEvents& events = {}, qint64 room = -1);

}  // namespace ombrelta::tools
