#include "editors/openings/DoorInfiltration.h"

#include <optional>

#include <QSqlRecord>

#include "store/Helpers.h"

namespace ombrelta::editors::openings {

using store::NumberOf;

namespace {

constexpr int kBreaks[7] = {5, 10, 15, 25, 50, 100, 200};

struct RowFlows {
    FlowColumns heating{};
    FlowColumns cooling{};
};

std::optional<RowFlows> flowRow(const store::Database& db, const QString& doorname)
{
    const std::optional<QSqlRecord> row =
        db.firstRecord(QStringLiteral("SELECT * FROM DoorInfHtg WHERE doorname = ? LIMIT 1"), {doorname});
    if (!row)
        return std::nullopt;
    RowFlows flows;
    for (int i = 0; i < 7; ++i) {
        flows.heating[static_cast<std::size_t>(i)] = NumberOf(row->value(QStringLiteral("HtgCFM%1").arg(kBreaks[i])));
        flows.cooling[static_cast<std::size_t>(i)] = NumberOf(row->value(QStringLiteral("CLgCFM%1").arg(kBreaks[i])));
    }
    return flows;
}

}  // namespace

double NormalUseFlow(const FlowColumns& c, double x)
{
    const double c5 = c[0], c10 = c[1], c15 = c[2], c25 = c[3], c50 = c[4], c100 = c[5], c200 = c[6];
    if (x == 0)
        return 0;
    if (x < 0)
        return 0;  // refused at the box; never a negative flow
    if (x < 5)
        return c5 / 5 * x;
    if (x == 5)
        return c5;
    if (x >= 6 && x <= 9)
        return c5 + (c10 - c5) / 5 * (x - 5);
    if (x == 10)
        return c10;
    if (x >= 11 && x <= 14)
        return c10 + (c15 - c10) / 5 * (x - 10);
    if (x == 15)
        return c15;
    if (x >= 16 && x <= 24)
        return c15 + (c25 - c10) / 15 * (x - 15);
    if (x == 25)
        return c25;
    if (x >= 26 && x <= 49)
        return c25 + (c50 - c25) / 25 * (x - 25);
    if (x == 50)
        return c50;
    if (x >= 51 && x <= 99)
        return c50 + (c100 - c50) / 50 * (x - 50);
    if (x == 100)
        return c100;
    if (x >= 101 && x <= 199)
        return c100 + (c200 - c100) / 100 * (x - 100);
    if (x == 200)
        return c200;
    return 0;
}

double OverheadFlow(const FlowColumns& c, const QString& cycles)
{
    const double c5 = c[0], c10 = c[1], c15 = c[2], c25 = c[3], c50 = c[4], c100 = c[5], c200 = c[6];
    if (cycles == QLatin1String("1"))
        return c5;
    if (cycles == QLatin1String("2"))
        return c10;
    if (cycles == QLatin1String("3"))
        return c15;
    if (cycles == QLatin1String("4"))
        return c25;
    if (cycles == QLatin1String("5"))
        return c25 + (c50 - c25) / 2;
    if (cycles == QLatin1String("6"))
        return c50;
    if (cycles == QLatin1String("7"))
        return c50 + (c100 - c50) / 2;
    if (cycles == QLatin1String("8"))
        return c100;
    if (cycles == QLatin1String("9"))
        return c100 + (c200 - c100) / 2;
    if (cycles == QLatin1String("10"))
        return c200;
    return 0;
}

DoorFlows GetInfCFM(const store::Database& commTables, const DoorInfInputs& in)
{
    DoorFlows flows;
    if (const std::optional<RowFlows> normal = flowRow(commTables, in.useType)) {
        const double x = store::Val(in.entrances);
        flows.heating += NormalUseFlow(normal->heating, x);
        flows.cooling += NormalUseFlow(normal->cooling, x);
    }
    if (const std::optional<RowFlows> overhead = flowRow(commTables, in.relief)) {
        flows.heating += OverheadFlow(overhead->heating, in.cycles);
        flows.cooling += OverheadFlow(overhead->cooling, in.cycles);
    }
    return flows;
}

}  // namespace ombrelta::editors::openings
