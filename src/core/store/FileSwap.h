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

// Swaps in the new files of the databases named (the program's file names, each once), after
// flushing them and the folder to disk. False when a step failed; every database then holds
// what it held before.
bool SwapInFiles(const QString& folder, const QStringList& names);

enum class SwapEnd {
    None,      // no swap was cut off
    Finished,  // every new file now stands in its database's place
    Undone,    // the swap could not be finished; every database holds its old file again
    Failed,    // neither could be done; the marker stays for the next attempt
    SetAside,  // the marker is not one the program wrote, or the files do not bear it out:
               // it was moved aside and no file was touched
};
struct InterruptedSwap {
    SwapEnd end = SwapEnd::None;
    QStringList names;
    QString setAsideAs;  // SetAside: the marker's new name; empty when it could not be moved
};

// Run at the start before any database is opened. Clears new files that were waiting for a
// swap that never began. A marker acts only when it names each of the program's databases
// at most once, spelt exactly as the program writes it, and every file named stands as the
// swap would have left it.
InterruptedSwap FinishInterruptedSwap(const QString& folder);

}  // namespace ombrelta::store
