#pragma once

#include <QString>
#include <QStringList>

namespace ombrelta::store {

// Puts a set of new database files in the place of the old ones as one unit. Each new file
// waits, whole and checked, beside its database under IncomingPath. Before the first file is
// touched a marker in the data folder lists them all, so that after a kill at any step
// FinishInterruptedSwap at the next start leaves the folder with every old file or every
// new one, never a mix and never a database missing.
QString IncomingPath(const QString& target);
QString SwapMarkerPath(const QString& folder);

// Swaps in the new files of the databases named (file names of the data folder). False when
// a step failed; every database then holds what it held before.
bool SwapInFiles(const QString& folder, const QStringList& names);

enum class SwapEnd {
    None,      // no swap was cut off
    Finished,  // every new file now stands in its database's place
    Undone,    // the swap could not be finished; every database holds its old file again
    Failed,    // neither could be done; the marker stays for the next attempt
};
struct InterruptedSwap {
    SwapEnd end = SwapEnd::None;
    QStringList names;
};

// Run at the start before any database is opened. Clears new files that were waiting for a
// swap that never began.
InterruptedSwap FinishInterruptedSwap(const QString& folder);

}  // namespace ombrelta::store
