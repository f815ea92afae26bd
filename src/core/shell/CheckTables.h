#pragma once

#include <QString>

#include "store/AppContext.h"

namespace ombrelta::shell {

// The eighteen duct-sizing and baseboard option rows (added with their defaults when
// missing, copied into DuctSettings and NumericSettings), then the upgrade of job and
// settings databases of earlier versions. Running it again changes nothing.
void CheckTables(store::AppContext& ctx);

// True when the database has that table with that column, both found without regard to case.
bool FieldExists(const store::Database& db, const QString& table, const QString& column);

struct DuctOption {
    const char* option;
    const char* defaultValue;
    int entry;  // DuctSettings entry; -1 for NumericSettings entry 0
};
const DuctOption* ductOptions(int* count);

}  // namespace ombrelta::shell
