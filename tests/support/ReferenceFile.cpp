#include "support/ReferenceFile.h"

#include <stdexcept>

#include "store/Database.h"
#include "store/Databases.h"
#include "store/RowFiles.h"

namespace ombrelta::testing {

void WriteRowsFile(store::DbId db, const QString& path, const QString& table, const QString& rows)
{
    QString error;
    if (!store::CreateDatabaseFile(db, path, &error))
        throw std::runtime_error(error.toStdString());
    store::Database handle(db, QStringLiteral("test-rows-file"));
    handle.open(path, false);
    store::LoadRows(handle, table, rows);
}

QString CeilingRows()
{
    return QStringLiteral(
        "ID\tNumber\tNumber2\tNumber3\tType\tConstruction\tRoofing Material\tColor\tInsulation\tinsnum\n"
        "1\t16\tA\t00\tAttic\tVented\tAsphalt\tDark\tR-19\t19\n"
        "2\t16\tB\t00\tAttic\tVented\tAsphalt\tDark\tR-4\t4\n"
        "3\t16\tC\t00\tAttic\tVented\tAsphalt\tDark\tR-11\t11\n"
        "4\t16\tD\t00\tAttic\tVented\tAsphalt\tLight\tR-19\t19\n"
        "5\t18\tA\t00\tAttic\tVented\tTile\tDark\tR-19\t19\n"
        "6\t9\tA\t00\tCathedral\tExposed\tAsphalt\tDark\tR-19\t19\n"
        "7\t100\tA\t00\tattic\tSealed\tMetal\tLight\tR-30\t30\n"
        "8\t16\tE\t00\tAttic\tVented\tAsphalt\tDark\tR-19\t19\n");
}

}  // namespace ombrelta::testing
