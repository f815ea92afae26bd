#include "calc/elements/PanelTables.h"

#include <QSqlRecord>

namespace ombrelta::calc::elements {

using namespace ombrelta::store;

namespace {

void fill(Grid& grid, const Database& db, const QString& sql, const QStringList& fields)
{
    grid = Grid();
    grid.columns = static_cast<int>(fields.size());
    for (const QSqlRecord& record : db.records(sql)) {
        QStringList cells;
        for (const QString& field : fields)
            cells << TextOf(record.value(field));
        grid.addRow(cells.join(QLatin1Char('\t')));
    }
}

}  // namespace

void PanelTables::Load(const Database& commTables)
{
    const QStringList psf = {QStringLiteral("Latitude"), QStringLiteral("N"),  QStringLiteral("NE"),   QStringLiteral("E"),
                             QStringLiteral("SE"),       QStringLiteral("S"),  QStringLiteral("Horiz")};
    const QStringList clf = {QStringLiteral("time"), QStringLiteral("N"),  QStringLiteral("NE"), QStringLiteral("E"),
                             QStringLiteral("SE"),   QStringLiteral("S"),  QStringLiteral("SW"), QStringLiteral("W"),
                             QStringLiteral("NW"),   QStringLiteral("Horiz")};
    // rowid keeps the stored order where the query names none, so the first of two equal keys
    // is always the same row.
    fill(vsPSFJul, commTables, QStringLiteral("SELECT * FROM clgpsf ORDER BY Latitude, rowid"), psf);
    fill(vsPSFOct, commTables, QStringLiteral("SELECT * FROM clgpsfoct ORDER BY Latitude, rowid"), psf);
    fill(vsHTAdr, commTables, QStringLiteral("SELECT * FROM AEDHTAdr ORDER BY rowid"),
         {QStringLiteral("time"), QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high")});
    fill(vsTDGAOct, commTables, QStringLiteral("SELECT * FROM AEDTempGrainsOct ORDER BY rowid"),
         {QStringLiteral("YrlyRange"), QStringLiteral("OTA"), QStringLiteral("OGA")});
    fill(vsHrCLFNoShade, commTables, QStringLiteral("SELECT * FROM ClgCLFHrly WHERE Shade = 0 ORDER BY rowid"), clf);
    fill(vsHrCLFShade, commTables, QStringLiteral("SELECT * FROM ClgCLFHrly WHERE Shade <> 0 ORDER BY rowid"), clf);
}

std::optional<double> PanelTables::Lookup(const Grid& table, double key, int column)
{
    for (const QStringList& row : table.rows) {
        const QString first = row.value(0).trimmed();
        bool ok = false;
        const double value = first.toDouble(&ok);
        if (ok && value == key)
            return NumberOf(row.value(column));
    }
    return std::nullopt;
}

QString PanelVersionText(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2, revision %3").arg(major).arg(minor).arg(revision);
}

}  // namespace ombrelta::calc::elements
