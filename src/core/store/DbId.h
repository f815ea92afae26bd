#pragma once

#include <array>

#include <QString>

namespace ombrelta::store {

// The nine program databases, in the order the start routine opens them.
enum class DbId {
    LoadData,
    CommTables,
    Names,
    Settings,
    Weather,
    WeatherCust,
    Flags,
    InternalLoads,
    Duct,
};

inline constexpr int kDbCount = 9;

struct DbFileInfo {
    DbId id;
    const char* handleName;  // DbLoadData, DbCommTables, ...
    const char* fileName;    // loaddata.mdb, ...
    bool passworded;         // only the reference database
    bool readOnly;           // the reference database is never written
};

const std::array<DbFileInfo, kDbCount>& dbFiles();
const DbFileInfo& dbInfo(DbId id);
QString dbFileName(DbId id);

}  // namespace ombrelta::store
