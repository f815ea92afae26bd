#pragma once

#include <QString>

#include "store/Database.h"

namespace ombrelta::store {

// Rows kept as text: a header line of column names, then one line per row, cells separated
// by TAB. "\N" is Null; "\t", "\n", "\r" and "\\" stand for themselves escaped. Numbers go
// into number columns as numbers. Raises RuntimeError on a bad file.
int LoadRows(const Database& db, const QString& table, const QString& text);
int LoadRowFile(const Database& db, const QString& table, const QString& path);

// One cell written the same way.
QString EscapeCell(const QVariant& value);

}  // namespace ombrelta::store
