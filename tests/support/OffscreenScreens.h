#pragma once

#include <initializer_list>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QTemporaryDir>

namespace ombrelta::testing {

struct OffscreenScreen {
    const char* name;
    QRect at;  // its place and size on the desktop
};

// Gives the offscreen platform the screens listed, the first the primary, at 96 dots per inch,
// and the frames it draws around windows when `frames` is set. Their description is written into
// `folder`, which must outlive the application; call before the application is made.
inline bool UseOffscreenScreens(const QTemporaryDir& folder, std::initializer_list<OffscreenScreen> screens, bool frames = false)
{
    QJsonArray list;
    for (const OffscreenScreen& s : screens)
        list.append(QJsonObject{{QStringLiteral("name"), QString::fromLatin1(s.name)}, {QStringLiteral("x"), s.at.x()},
                                {QStringLiteral("y"), s.at.y()},                        {QStringLiteral("width"), s.at.width()},
                                {QStringLiteral("height"), s.at.height()},              {QStringLiteral("logicalDpi"), 96},
                                {QStringLiteral("logicalBaseDpi"), 96},                 {QStringLiteral("dpr"), 1}});
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), list}, {QStringLiteral("windowFrameMargins"), frames}}).toJson());
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + QFile::encodeName(config));
    return true;
}

}  // namespace ombrelta::testing
