#pragma once

#include <QString>

namespace ombrelta::shell {

// The file of that name in the folder, its name compared without regard to case as on the
// system the databases come from; empty when the folder has none.
QString FindFileInFolder(const QString& folder, const QString& fileName);

}  // namespace ombrelta::shell
