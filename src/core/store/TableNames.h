#pragma once

#include <QString>

#include "store/DbId.h"

namespace ombrelta::store {

// What a table of one of the user's files holds, in the user's words and counted, for the
// messages that tell the user what a repair brought back: "1,890 of 1,909 items of the job
// tree", "infiltration, ventilation and duct settings of 2 systems". count is the figure as
// it is to be shown; n decides between one and many. Every table of the user's files has its
// words here, beside the schema; empty for a table without them (the reference files').
QString CountedContents(DbId db, const QString& table, const QString& count, qint64 n);

}  // namespace ombrelta::store
