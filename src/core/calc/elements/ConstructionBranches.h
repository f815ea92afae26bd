#pragma once

#include <utility>
#include <vector>

#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include "calc/elements/CalcState.h"
#include "calc/elements/ConstructionData.h"
#include "store/AppContext.h"
#include "job/RunCache.h"

namespace ombrelta::calc::elements::detail {

// The design values a construction lookup prepares for its element before any table is read.
struct DesignValues {
    QString rangeLetter;  // as stored with the weather city
    int CTD = 0;          // degrees F, whole (halves to even), never below 0 but for a partition's own
    bool cooled = false;  // the element's space is cooled: it takes the sun's gain at any hour
    int tdColumn = 0;     // column of the cooling tables
    int HTD = 0;          // degrees F, whole (halves to even)
};

// Columns to store on an item's row in one update.
class RowUpdate {
public:
    void set(const QString& column, const QVariant& value);
    bool isEmpty() const { return m_values.empty(); }
    void write(store::AppContext& ctx, int node) const;

private:
    std::vector<std::pair<QString, QVariant>> m_values;
};

// A reference row's cell as a number; a column the row lacks is a run-time error.
double cellNumber(const QSqlRecord& row, const QString& column);
// The part of a "|"-joined path; a missing part is a run-time error.
QString pathPart(const QStringList& parts, int index, const QString& what);

void windowBranch(store::AppContext& ctx, CalcState& state, const store::NodeRow& row, const DesignValues& dv, DBData& out, RowUpdate& update);
void skylightBranch(store::AppContext& ctx, CalcState& state, const store::NodeRow& row, const DesignValues& dv, DBData& out, RowUpdate& update);

}  // namespace ombrelta::calc::elements::detail
