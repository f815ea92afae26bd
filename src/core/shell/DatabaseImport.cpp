#include "shell/DatabaseImport.h"

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "shell/Startup.h"

namespace ombrelta::shell {

namespace {

const QString kNoShowKey = QStringLiteral("NoShowDatabaseDialog");

struct Swap {
    QString source;
    QString target;
    QString temporary;  // the copy waiting beside the target
    QString replaced;   // the target moved aside while the copy takes its place
    bool placed = false;
};

void removeIfThere(const QString& path)
{
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

bool copyReplacing(const QString& from, const QString& to)
{
    removeIfThere(to);
    return QFile::copy(from, to);
}

// Puts every file back as it was before the swap began.
void undo(std::vector<Swap>& swaps)
{
    for (Swap& swap : swaps) {
        if (swap.placed) {
            QFile::remove(swap.target);
            swap.placed = false;
        }
        if (QFileInfo::exists(swap.replaced))
            QFile::rename(swap.replaced, swap.target);
        removeIfThere(swap.temporary);
    }
}

}  // namespace

std::unique_ptr<QSettings> PerUserSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("kivat"), QStringLiteral("kivat"));
}

QString DatabaseDialogSection()
{
    return QStringLiteral("%1-%2").arg(kProductNumber).arg(VersionMajor(), 2, 10, QLatin1Char('0'));
}

bool ReadNoShowDatabaseDialog(QSettings& settings)
{
    const QString value = settings.value(DatabaseDialogSection() + QLatin1Char('/') + kNoShowKey).toString();
    return value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

void StoreNoShowDatabaseDialog(QSettings& settings)
{
    settings.setValue(DatabaseDialogSection() + QLatin1Char('/') + kNoShowKey, QStringLiteral("True"));
    settings.sync();
}

const QStringList& ImportedDatabaseFiles()
{
    static const QStringList files = {QStringLiteral("loaddata.mdb"), QStringLiteral("settings.mdb")};
    return files;
}

QString FindImportStartFolder(const QString& driveRoot)
{
    const QDir root(driveRoot);
    const QStringList candidates = {
        QStringLiteral("Program Files (x86)/Tavik/Dodevarare Dorid"),
        QStringLiteral("Program Files/Tavik/Dodevarare Dorid"),
        QStringLiteral("Program Files (x86)"),
        QStringLiteral("Program Files"),
        QStringLiteral("."),
    };
    for (const QString& candidate : candidates) {
        const QFileInfo info(root.filePath(candidate));
        if (info.isDir())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QString();
}

bool UserCanImport(const QString& dataFolder)
{
    const QFileInfo info(dataFolder);
    return info.isDir() && info.isWritable();
}

ImportResult ImportDatabases(const QString& importFolder, const QString& dataFolder)
{
    std::vector<Swap> swaps;
    for (const QString& name : ImportedDatabaseFiles()) {
        Swap swap;
        swap.source = FindFileInFolder(importFolder, name);
        if (swap.source.isEmpty())
            return {ImportOutcome::FilesMissing, name + QStringLiteral(" not found in ") + importFolder};
        swap.target = FindFileInFolder(dataFolder, name);
        if (swap.target.isEmpty())
            swap.target = QDir(dataFolder).filePath(name);
        swap.temporary = swap.target + QStringLiteral(".importing");
        swap.replaced = swap.target + QStringLiteral(".replaced");
        swaps.push_back(swap);
    }

    for (const Swap& swap : swaps) {
        if (!copyReplacing(swap.source, swap.temporary)) {
            undo(swaps);
            return {ImportOutcome::CopyFailed, QStringLiteral("Cannot copy ") + swap.source};
        }
    }

    const QString backup = QDir(dataFolder).filePath(QStringLiteral("Backup"));
    for (const Swap& swap : swaps) {
        if (!QFileInfo::exists(swap.target))
            continue;
        if (!QDir().mkpath(backup) || !copyReplacing(swap.target, QDir(backup).filePath(QFileInfo(swap.target).fileName()))) {
            undo(swaps);
            return {ImportOutcome::CopyFailed, QStringLiteral("Cannot keep ") + swap.target + QStringLiteral(" in ") + backup};
        }
    }

    for (Swap& swap : swaps) {
        removeIfThere(swap.replaced);
        const bool movedAside = !QFileInfo::exists(swap.target) || QFile::rename(swap.target, swap.replaced);
        if (!movedAside || !QFile::rename(swap.temporary, swap.target)) {
            undo(swaps);
            return {ImportOutcome::CopyFailed, QStringLiteral("Cannot replace ") + swap.target};
        }
        swap.placed = true;
    }
    for (const Swap& swap : swaps)
        removeIfThere(swap.replaced);
    return {};
}

}  // namespace ombrelta::shell
