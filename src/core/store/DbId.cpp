#include "store/DbId.h"

namespace ombrelta::store {

const std::array<DbFileInfo, kDbCount>& dbFiles()
{
    static const std::array<DbFileInfo, kDbCount> files = {{
        {DbId::LoadData, "DbLoadData", "loaddata.mdb", false, false},
        {DbId::CommTables, "DbCommTables", "commtables.mdb", true, true},
        {DbId::Names, "DbNames", "names.mdb", false, false},
        {DbId::Settings, "DbSettings", "settings.mdb", false, false},
        {DbId::Weather, "DbWeather", "wbin.mdb", false, false},
        {DbId::WeatherCust, "DbWeatherCust", "wbincust.mdb", false, false},
        {DbId::Flags, "DbFlags", "flags.mdb", false, false},
        {DbId::InternalLoads, "DbInternalLoads", "internaloads.mdb", false, false},
        {DbId::Duct, "DbDuct", "duct.mdb", false, false},
    }};
    return files;
}

const DbFileInfo& dbInfo(DbId id)
{
    return dbFiles()[static_cast<std::size_t>(id)];
}

QString dbFileName(DbId id)
{
    return QString::fromLatin1(dbInfo(id).fileName);
}

}  // namespace ombrelta::store
