#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "store/AppContext.h"
#include "store/Progress.h"

namespace ombrelta::exchange {

// What the import did, for the designer to check.
struct ImportSummary {
    QString fileName;
    QStringList warnings;  // every warning, in plain words
    // One line per kind of the file: how many were imported and how many left out, and why.
    QStringList kinds;
    // The rooms' floor area as the job holds it (each room's width times its length, as the
    // loads and the reports take it), in whole ft² as the System Summary prints its heated and
    // cooled areas (the running sum rounded after each room, halves to even), against the area
    // the file gives for the building (0 when none), ft².
    double floorArea = 0.0;
    double buildingArea = 0.0;
    // Gross wall and window areas per direction (N, NE, E, SE, S, SW, W, NW), ft².
    double wallArea[8] = {};
    double windowArea[8] = {};
    // The file's constructions: "name (id): U = ... Btuh/ft²·°F, carried by ..." one a line.
    QStringList constructions;
    // The program's constructions the imported elements took, one a line ("walls: Metal Frame ...").
    QStringList assigned;
    // The campus location.
    QString locationName;
    QString latitude;
    QString longitude;
    QString weatherCity;  // the weather city the job took, empty when none

    // Where the file places the building, and which weather city the job took, in the words
    // the window and the text both give them.
    QString LocationText() const;
    QString WeatherText() const;
    // The whole summary as plain text: what the window shows and "save as text" writes.
    QString Text() const;
};

struct ImportOutcome {
    bool imported = false;   // a new working job was built
    // The user cancelled the save question or the import's progress, or the save it offered failed.
    bool cancelled = false;
    QString message;         // when neither: a clear message naming the file and the line
    ImportSummary summary;   // when imported
};

// Reads the gbXML file at `path`; if it can be imported (a fault of the file, a size beyond any
// building's or more items than a job holds is told with the file's name and line, before
// anything is asked or written), runs `beforeQuestion` (the window saves the editor in front),
// then asks as Open does whether to save a changed job in progress ("Would you like to save the
// current job?"; Cancel, or a save that fails, stops the import), then builds a new working job
// from it in one transaction: all of it, or nothing and the job, the tree and every design value
// the program holds as they were. The tree is refreshed the way New refreshes it. The reading and
// the building of the rooms tell `progress` how far they are; stopped there, the import ends as
// cancelled and leaves everything as a refused file does.
ImportOutcome ImportGbxml(store::AppContext& ctx, const QString& path, const std::function<void()>& beforeQuestion = {},
                          store::Progress* progress = nullptr);

// The reading alone (no mapping, no job), for the benchmark's bare-read baseline and for tests:
// parses the file into the import's in-memory model and returns the number of surfaces read, or -1.
long long ReadGbxmlModel(const QString& path);

}  // namespace ombrelta::exchange
