/*
 * Builds a grid of component leakage or ventilation rates from a reference table, lays stored text
 * over it, and keeps quantities and row totals as cell text. The constructor fixes the column
 * layout and header row; Setup then fills the data rows, and Restore may replace them. Edits go
 * through EnterQuantity, or through setCell followed by QuantityTyped, so that the ventilation
 * total in column 6 follows the quantity. DisplayRows derives the outline from the same cells
 * without changing them.
 */
#include "calc/airflow/infiltration/LeakageGrids.h"

#include <QSqlRecord>

#include "store/Database.h"

namespace ombrelta::airflow::infiltration {

using namespace ombrelta::store;

namespace {

QString shortest(double x)
{
    // Fifteen significant digits hide binary noise: 0.1 * 3 gives "0.3", not
    // "0.30000000000000004".
    return QString::number(x, 'g', 15);
}

}  // namespace

LeakageGrid::LeakageGrid(Kind kind) : m_kind(kind)
{
    m_grid.columns = kind == Kind::ComponentLeakage ? 12 : 7;
    if (kind == Kind::ComponentLeakage)
        m_grid.rows = {{QString(), QStringLiteral("Header"), QStringLiteral("Type"), QString(), QStringLiteral("Tight"),
                        QStringLiteral("TightRate"), QString(), QStringLiteral("Default"), QStringLiteral("DefaultRate"),
                        QString(), QStringLiteral("Leaky"), QStringLiteral("LeakyRate")}};
    else
        m_grid.rows = {{QString(), QString(), QStringLiteral("Type"), QStringLiteral("Rate"), QStringLiteral("Qty"),
                        QStringLiteral("CFM"), QStringLiteral("Total CFM")}};
}

void LeakageGrid::Setup(AppContext& ctx)
{
    // Keeps only the header row, so a repeated call replaces the data rows instead of doubling
    // them.
    m_grid.rows.resize(1);
    if (m_kind == Kind::ComponentLeakage) {
        for (const QSqlRecord& r : ctx.DbCommTables.records(
                 QStringLiteral("SELECT header, Type, subType, tight, \"Default\", leaky FROM componentleakage ORDER BY roworder, rowid"))) {
            m_grid.rows.append({QString(), r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), QString(),
                                r.value(3).toString(), QString(), QString(), r.value(4).toString(), QString(), QString(),
                                r.value(5).toString()});
        }
    } else {
        for (const QSqlRecord& r : ctx.DbCommTables.records(
                 QStringLiteral("SELECT header, Type, Rate, CFM FROM ventcfm ORDER BY header, roworder, rowid"))) {
            m_grid.rows.append({QString(), r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), QString(),
                                r.value(3).toString(), QString()});
        }
    }
}

void LeakageGrid::Restore(const QString& gridText)
{
    TextToGrid(m_grid, gridText);
    // Short stored lines still give whole rows.
    for (QStringList& row : m_grid.rows) {
        // The other methods address cells by fixed column, up to 11 for leakage and 6 for
        // ventilation.
        while (row.size() < m_grid.columns)
            row.append(QString());
    }
}

QString LeakageGrid::Text() const
{
    return GridToText(m_grid, false);
}

std::vector<LeakageGrid::DisplayRow> LeakageGrid::DisplayRows() const
{
    std::vector<DisplayRow> rows;
    QStringList current(groupLevels());
    bool first = true;
    for (int r = 1; r < m_grid.rowCount(); ++r) {
        // Forces captions above the first data row even when its group cells are empty and so
        // equal the initial strings.
        bool changed = first;
        for (int level = 0; level < groupLevels(); ++level) {
            // Level 0 reads column 1 and level 1 column 2. Going from (A, x) to (B, x) emits B and
            // then x again, because changed stays set for the inner level.
            const QString value = m_grid.cell(r, 1 + level);
            // A new outer group starts every inner group again.
            if (changed || value != current[level]) {
                changed = true;
                current[level] = value;
                rows.push_back({true, level, value, -1});
            }
        }
        first = false;
        rows.push_back({false, groupLevels(), QString(), r});
    }
    return rows;
}

bool LeakageGrid::IsQuantityCell(int row, int column) const
{
    if (row < 1 || row >= m_grid.rowCount())
        return false;
    if (m_kind == Kind::ComponentLeakage) {
        if (column != 4 && column != 7 && column != 10)
            return false;
        // The rate sits just right of its quantity, in column 5, 8 or 11; without one, nothing
        // could be multiplied.
        return !m_grid.cell(row, column + 1).isEmpty();
    }
    return column == 4 && !m_grid.cell(row, 5).isEmpty();
}

void LeakageGrid::EnterQuantity(int row, int column, double value)
{
    if (!IsQuantityCell(row, column))
        return;
    m_grid.setCell(row, column, value != 0 ? shortest(RoundTo(value, 2)) : QString());
    refreshRowTotal(row);
}

void LeakageGrid::QuantityTyped(int row, int column)
{
    if (row < 1 || row >= m_grid.rowCount())
        return;
    if (Val(m_grid.cell(row, column)) == 0)
        m_grid.setCell(row, column, QString());
    refreshRowTotal(row);
}

void LeakageGrid::refreshRowTotal(int row)
{
    if (m_kind != Kind::Ventilation)
        return;
    // Quantity 2 at 50 CFM stores "100"; an emptied quantity stores "0", not a blank.
    m_grid.setCell(row, 6, shortest(Val(m_grid.cell(row, 4)) * Val(m_grid.cell(row, 5))));
}

double LeakageGrid::TotalVentCFM() const
{
    double total = 0;
    // Sums the stored totals without recomputing them, so a quantity set through setCell alone
    // does not count yet.
    for (int r = 1; r < m_grid.rowCount(); ++r)
        total += Val(m_grid.cell(r, 6));
    return total;
}

}  // namespace ombrelta::airflow::infiltration
