#include "shell/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace ombrelta::shell {

QString FindFileInFolder(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty())
        return QString();
    const QDir dir(folder);
    const QString exact = dir.filePath(fileName);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

}  // namespace ombrelta::shell
