/*
 * Turns a table of a user database and a row count into a phrase for the user. CountedContents
 * searches two constant lists in turn: one whose rows carry whole singular and plural phrases,
 * then one of bare kinds that share a single sentence pattern. The caller's figure is pasted in as
 * text, while the number beside it only picks the singular or the plural.
 */
#include "store/TableNames.h"

#include <utility>

namespace ombrelta::store {

namespace {

// "%1" stands for the count.
struct TableWords {
    DbId db;
    const char* table;
    const char* one;
    const char* many;
};

const TableWords kWords[] = {
    {DbId::LoadData, "Nodes", "%1 item of the job tree", "%1 items of the job tree"},
    {DbId::LoadData, "Custdata", "customer information of %1 job", "customer information of %1 jobs"},
    {DbId::LoadData, "IVDSettings", "infiltration, ventilation and duct settings of %1 system",
     "infiltration, ventilation and duct settings of %1 systems"},
    {DbId::LoadData, "IVDAreas", "%1 room area of the infiltration items", "%1 room areas of the infiltration items"},
    {DbId::LoadData, "IntLoads", "%1 hot-water piping run", "%1 hot-water piping runs"},
    {DbId::Settings, "settings", "%1 option", "%1 options"},
    {DbId::Settings, "defaults", "%1 set of job defaults", "%1 sets of job defaults"},
    {DbId::Settings, "company", "%1 record of company data", "%1 records of company data"},
    {DbId::WeatherCust, "bindata_cust", "%1 weather city of your own", "%1 weather cities of your own"},
    {DbId::Duct, "sizing", "%1 duct sizing schedule", "%1 duct sizing schedules"},
};

// The name lists of names.mdb: a table per kind of item, with the kind as the user reads it.
const std::pair<const char*, const char*> kNameLists[] = {
    {"ceiling", "ceilings"}, {"door", "doors"},       {"floor", "floors"},     {"infiltration", "infiltration items"},
    {"room", "rooms"},       {"skylight", "skylights"}, {"system", "systems"}, {"wall", "walls"},
    {"window", "windows"},   {"zone", "zones"},
};

}  // namespace

QString CountedContents(DbId db, const QString& table, const QString& count, qint64 n)
{
    for (const TableWords& words : kWords) {
        // Database and table must both match, the table in any letter case. Table "custdata" with
        // count "2" and n 2 gives "customer information of 2 jobs"; n 0 takes the plural too.
        if (words.db == db && table.compare(QLatin1String(words.table), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(n == 1 ? words.one : words.many).arg(count);
    }
    // Both texts go into one arg call, so a percent sign inside count is not taken for the place
    // of the kind. "DOOR" with count "3" and n 3 gives "3 names offered for new doors".
    for (const auto& [list, kind] : kNameLists) {
        if (db == DbId::Names && table.compare(QLatin1String(list), Qt::CaseInsensitive) == 0)
            return (n == 1 ? QStringLiteral("%1 name offered for new %2") : QStringLiteral("%1 names offered for new %2"))
                .arg(count, QString::fromLatin1(kind));
    }
    return QString();
}

}  // namespace ombrelta::store
