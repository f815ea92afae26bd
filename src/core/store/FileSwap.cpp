#include "store/FileSwap.h"

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/Databases.h"
#include "store/DbId.h"

namespace ombrelta::store {

namespace {

// The marker's phases: while it says "swap" the files are being put in place and the next
// start may finish the swap; once it says "undo" the old files are being put back, and the
// next start goes on putting them back.
const QString kSwap = QStringLiteral("swap");
const QString kUndo = QStringLiteral("undo");
const QString kFirstLine = QStringLiteral("Ombrelta restore");

struct Entry {
    QString name;
    bool hadOriginal = false;
};

struct Paths {
    QString target;
    QString incoming;
    QString aside;
};

Paths pathsOf(const QString& folder, const Entry& e)
{
    const QString target = QDir(folder).filePath(e.name);
    return {target, IncomingPath(target), target + QStringLiteral("-before-restore")};
}

// Only the program's own database files, spelt exactly as the program spells them, may be
// named in a marker: a marker can never make the start touch any other file, nor reach a
// database through another spelling on a file system that ignores letter case.
bool isDatabaseName(const QString& name)
{
    for (const DbFileInfo& info : dbFiles()) {
        if (name == QLatin1String(info.fileName))
            return true;
    }
    return false;
}

// A database file whose name differs from the program's spelling only in letter case (one
// copied from another system) takes that spelling, so the marker names it exactly. A rename
// in place: the file is whole under either name.
bool takeProgramSpelling(const QString& folder, const QString& name)
{
    const QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    if (present.contains(name))
        return true;
    for (const QString& entry : present) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return RenameOver(QDir(folder).filePath(entry), QDir(folder).filePath(name));
    }
    return true;
}

bool writeMarker(const QString& folder, const QString& phase, const std::vector<Entry>& entries)
{
    QStringList lines{kFirstLine, phase};
    for (const Entry& e : entries)
        lines << e.name + QLatin1Char('\t') + (e.hadOriginal ? QLatin1Char('1') : QLatin1Char('0'));
    const QString marker = SwapMarkerPath(folder);
    const QString partial = marker + QStringLiteral(".part");
    {
        QFile f(partial);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
        if (f.write(text) != text.size())
            return false;
    }
    SyncFile(partial);
    if (!RenameOver(partial, marker))
        return false;
    SyncFile(folder);
    return true;
}

enum class Marker {
    Absent,
    Read,
    Foreign,  // there, but not as the program writes it
};

Marker readMarker(const QString& folder, QString& phase, std::vector<Entry>& entries)
{
    QFile f(SwapMarkerPath(folder));
    if (!f.exists())
        return Marker::Absent;
    // The program's marker names at most every database once: a few hundred bytes.
    constexpr qint64 kMaxMarkerBytes = 4096;
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxMarkerBytes)
        return Marker::Foreign;
    const QStringList lines = QString::fromUtf8(f.read(kMaxMarkerBytes)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 3 || lines.size() - 2 > static_cast<int>(dbFiles().size()) || lines[0] != kFirstLine
        || (lines[1] != kSwap && lines[1] != kUndo))
        return Marker::Foreign;
    phase = lines[1];
    QStringList seen;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        if (parts.size() != 2 || !isDatabaseName(parts[0]) || seen.contains(parts[0])
            || (parts[1] != QLatin1String("0") && parts[1] != QLatin1String("1")))
            return Marker::Foreign;
        seen << parts[0];
        entries.push_back({parts[0], parts[1] == QLatin1String("1")});
    }
    return Marker::Read;
}

// Whether every file named stands as a swap in this phase leaves it after some step. A
// database that had a file before the restore always has one: each step is a rename over it.
// One that had none has, while swapping, either its new file waiting or in place; while
// undoing, nothing in place, for the undoing can never show that a file there is the new one
// (no old file stands aside to take its place), so such a marker is not the program's.
bool matchesFiles(const QString& folder, const QString& phase, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries) {
        const Paths p = pathsOf(folder, e);
        const bool target = QFileInfo::exists(p.target);
        const bool incoming = QFileInfo::exists(p.incoming);
        if (e.hadOriginal ? !target : QFileInfo::exists(p.aside) || (phase == kSwap ? target == incoming : target))
            return false;
    }
    return true;
}

// Moves a marker that is not the program's out of the way under a name of its own, so it is
// kept for a look but never acted on.
QString setAside(const QString& folder)
{
    const QString marker = SwapMarkerPath(folder);
    for (int n = 1; n <= 99; ++n) {
        const QString name = n == 1 ? QStringLiteral("restore-unfinished-set-aside.txt")
                                    : QStringLiteral("restore-unfinished-set-aside-%1.txt").arg(n);
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path))
            return RenameOver(marker, path) ? name : QString();
    }
    return QString();
}

bool removeMarker(const QString& folder)
{
    const QString marker = SwapMarkerPath(folder);
    if (QFileInfo::exists(marker) && !QFile::remove(marker))
        return false;
    FileStep("marker removed");
    return true;
}

// Puts the old files back. Safe to repeat after a kill at any of its steps: a file still
// waiting beside its database was never swapped in; a swapped one has its old file aside. A
// new file is only ever replaced by the old one kept aside, never removed on its own: a
// database that had no file before keeps the restored one, and the undoing's marker leaves
// it out, so that marker names only files that it puts back.
bool undo(const QString& folder, const std::vector<Entry>& swapped)
{
    std::vector<Entry> entries;
    for (const Entry& e : swapped) {
        if (e.hadOriginal || !QFileInfo::exists(pathsOf(folder, e).target))
            entries.push_back(e);
    }
    if (entries.empty())
        return removeMarker(folder);
    if (!writeMarker(folder, kUndo, entries))
        return false;
    FileStep("marker written");
    bool ok = true;
    for (const Entry& e : entries) {
        const Paths p = pathsOf(folder, e);
        if (QFileInfo::exists(p.incoming)) {
            // Not swapped: the aside name, if any, is only a second name of the old file.
            if (QFileInfo::exists(p.aside) && QFileInfo::exists(p.target)) {
                ok = SetAsideSideFiles(p.aside, p.target) && ok;
                QFile::remove(p.aside);
            }
            QFile::remove(p.incoming);
        } else if (e.hadOriginal && QFileInfo::exists(p.aside)
                   && !(RenameOver(p.aside, p.target) && SetAsideSideFiles(p.aside, p.target))) {
            ok = false;
        }
        FileStep("original put back");
    }
    return ok && removeMarker(folder);
}

// Swaps in every file still waiting, then drops the old files. Safe to repeat.
bool finish(const QString& folder, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries) {
        const Paths p = pathsOf(folder, e);
        if (!QFileInfo::exists(p.incoming))
            continue;
        if (e.hadOriginal && QFileInfo::exists(p.target) && !QFileInfo::exists(p.aside)) {
            if (!KeepAs(p.target, p.aside))
                return false;
            FileStep("keep original");
        }
        // A journal left beside the old file goes with it: played into the restored file, it
        // would damage it.
        if (!SetAsideSideFiles(p.target, p.aside))
            return false;
        if (!RenameOver(p.incoming, p.target))
            return false;
        FileStep("copy in place");
    }
    // The new names are on the disk before the old files and the marker go.
    SyncFile(folder);
    for (const Entry& e : entries) {
        const QString aside = pathsOf(folder, e).aside;
        if (QFileInfo::exists(aside)) {
            QFile::remove(aside);
            QFile::remove(aside + QStringLiteral("-journal"));
            FileStep("original removed");
        }
    }
    return removeMarker(folder);
}

QStringList namesOf(const std::vector<Entry>& entries)
{
    QStringList names;
    for (const Entry& e : entries)
        names << e.name;
    return names;
}

}  // namespace

QString IncomingPath(const QString& target)
{
    return target + QStringLiteral("-restoring");
}

QString SwapMarkerPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("restore-unfinished.txt"));
}

bool SwapInFiles(const QString& folder, const QStringList& names)
{
    std::vector<Entry> entries;
    for (const QString& name : names) {
        if (!isDatabaseName(name) || names.count(name) > 1 || !takeProgramSpelling(folder, name))
            return false;
        const Entry e{name, QFileInfo::exists(QDir(folder).filePath(name))};
        const Paths p = pathsOf(folder, e);
        if (!QFileInfo::exists(p.incoming))
            return false;
        QFile::remove(p.aside);
        entries.push_back(e);
    }
    // Every file waiting, and its name in the folder, is on the disk before the marker lets
    // the swap begin: a power cut after a rename then finds the whole file under the
    // database's name, never an empty one. A disk that cannot flush them gets no swap.
    for (const Entry& e : entries) {
        if (!SyncFile(pathsOf(folder, e).incoming))
            return false;
    }
    if (!SyncFile(folder))
        return false;
    if (!writeMarker(folder, kSwap, entries))
        return false;
    FileStep("marker written");
    if (finish(folder, entries))
        return true;
    undo(folder, entries);
    return false;
}

InterruptedSwap FinishInterruptedSwap(const QString& folder)
{
    InterruptedSwap result;
    QString phase;
    std::vector<Entry> entries;
    const Marker marker = readMarker(folder, phase, entries);
    if (marker == Marker::Foreign || (marker == Marker::Read && !matchesFiles(folder, phase, entries))) {
        // Nothing proves what such a marker claims: no file is touched on its word.
        result.end = SwapEnd::SetAside;
        result.setAsideAs = setAside(folder);
        return result;
    }
    if (marker == Marker::Absent) {
        // No swap began: new files left waiting are dropped (the archive still holds them),
        // and an old file that an earlier version set aside and never put back returns.
        QFile::remove(SwapMarkerPath(folder) + QStringLiteral(".part"));
        const QDir dir(folder);
        for (const QString& suffix : {QStringLiteral("-restoring"), QStringLiteral("-before-restore")}) {
            for (const QString& entry : dir.entryList({QLatin1Char('*') + suffix}, QDir::Files)) {
                const QString name = entry.chopped(suffix.size());
                if (!isDatabaseName(name))
                    continue;
                const Paths p = pathsOf(folder, {name, true});
                QFile::remove(p.incoming);
                if (!QFileInfo::exists(p.target) && QFileInfo::exists(p.aside))
                    RenameOver(p.aside, p.target);
            }
        }
        return result;
    }
    result.names = namesOf(entries);
    if (phase == kSwap) {
        // Finished when every file still waiting is whole; the files were checked before the
        // marker was written, so only damage since then undoes the restore.
        bool whole = true;
        for (const Entry& e : entries) {
            const Paths p = pathsOf(folder, e);
            if (QFileInfo::exists(p.incoming) ? !FileChecksOut(p.incoming) : !QFileInfo::exists(p.target))
                whole = false;
        }
        if (whole && finish(folder, entries)) {
            result.end = SwapEnd::Finished;
            return result;
        }
    }
    result.end = undo(folder, entries) ? SwapEnd::Undone : SwapEnd::Failed;
    return result;
}

}  // namespace ombrelta::store
