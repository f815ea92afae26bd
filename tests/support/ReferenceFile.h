#pragma once

#include <QString>

#include "store/DbId.h"

namespace ombrelta::testing {

// Writes a database file of one program database's schema holding the given rows of one
// table (LoadRows text: a header line of column names, then TAB-separated rows).
void WriteRowsFile(store::DbId db, const QString& path, const QString& table, const QString& rows);

// A few rows of reference table ceilings for the drill-down picker: two rows share their
// level values (IDs 1 and 8), one spells its type in lower case, and the insulation levels
// sort by insnum, not by their text.
QString CeilingRows();

}  // namespace ombrelta::testing
