#pragma once

#include <QString>

#include "calc/elements/CalcState.h"
#include "store/AppContext.h"

namespace ombrelta::calc::elements {

// The cooling load temperature difference (degrees F) of a ceiling construction group at
// ctx.CurrentDesignHour, as text: the row for the TD column and range letter (such as 20M),
// else the group's "na" row; corrected for the design temperatures and the daily range when
// the row says so (CLTD x factor + (outdoor - 95) + (75 - indoor) + range term). Empty when the
// group has no row or the hour is not 9, 12, 15 or 18.
QString GetCeilingCLTD(store::AppContext& ctx, const QString& group, int tdColumn, const QString& rangeLetter,
                       const QString& factor);
// The same from the floor table.
QString GetFloorCLTD(store::AppContext& ctx, const QString& group, int tdColumn, const QString& rangeLetter,
                     const QString& factor);
// Peak solar factor (Btuh per sq ft) of an exposure at the job's latitude band; month 0 July,
// otherwise October. A missing row is noted and counts as 0.
double GetPSF(store::AppContext& ctx, CalcState& state, int loadMonth, const QString& exposure);
// Shade line multiplier (feet of shadow per foot of overhang) of an exposure at the hour and
// the job's latitude band. A missing row is noted and counts as 0.
double GetSLMHourly(store::AppContext& ctx, CalcState& state, int loadMonth, const QString& exposure, int hour);

}  // namespace ombrelta::calc::elements
