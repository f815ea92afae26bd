#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "shell/BoxEntry.h"
#include "store/Database.h"

namespace ombrelta::shell {

// Judges the text of a box that must name an entry of its list (a key of a reference table).
// Blanks around the text and letter case aside, it is taken as the list spells the entry; any
// other text is refused with a message that names the box by its caption, quotes the text and
// says what the box accepts. Nothing is ever read as the nearest entry.
BoxEntry JudgeListEntry(const QString& typed, const QStringList& list, const QString& caption);

// A door's traffic as its boxes name it. The use type names a normal-use row of DoorInfHtg,
// the relief factor an overhead row; the cycles are a whole count from 0 to 10. A text that
// names no row would add no air at all while the box shows a door in use.
inline const QString kDoorUseTypeCaption = QStringLiteral("Door Use Type");
inline const QString kDoorReliefCaption = QStringLiteral("Relief Area Factor");
// The use-type list: the normal rows' names in name order.
QStringList DoorUseTypes(const store::Database& commTables);
// The relief factors, each spelled as its overhead row's name ("0.80", never 0.8).
const QStringList& DoorReliefFactors();
// The cycles a text gives: a whole number from 0 to 10, blanks around it allowed; none for any
// other text.
std::optional<int> DoorCyclesOf(const QString& text);

// What a stored door's traffic inputs name that no list holds, in the job check's words; empty
// when the use type, the relief factor and the cycles each name an entry or were never given
// (empty). `useTypes` is DoorUseTypes.
QStringList DoorTrafficFaults(const QStringList& useTypes, const QString& useType, const QString& relief,
                              const QString& cycles);

}  // namespace ombrelta::shell
