#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace ombrelta::gui {

// The job tree's image list, IList: one small picture per key, painted for this program.
// Keys are matched with their case; an unknown key gives an empty icon.
const QStringList& ImageListKeys();
QIcon ItemIcon(const QString& key);

// The program's logo, for the splash window and the about box.
QPixmap LogoPicture(int size);

}  // namespace ombrelta::gui
