#include "shell/ListEntries.h"

#include <QSqlRecord>

#include "store/Helpers.h"

namespace ombrelta::shell {

namespace {

// Longer lists are not spelled out in a message: their entries are read in the box's list.
constexpr qsizetype kLongestListInMessage = 60;

std::optional<QString> entryNamed(const QStringList& list, const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    for (const QString& entry : list) {
        if (entry.compare(text, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

}  // namespace

BoxEntry JudgeListEntry(const QString& typed, const QStringList& list, const QString& caption)
{
    BoxEntry entry;
    entry.taken = entryNamed(list, typed);
    if (entry.taken)
        return entry;
    const QString entries = list.join(QStringLiteral(", "));
    entry.refusal = caption + QStringLiteral(": \u201C%1\u201D is not in its list. ").arg(typed);
    entry.refusal += !list.isEmpty() && entries.size() <= kLongestListInMessage
                         ? QStringLiteral("Please enter one of %1.").arg(entries)
                         : QStringLiteral("Please pick an entry from the list.");
    return entry;
}

QStringList DoorUseTypes(const store::Database& commTables)
{
    QStringList names;
    for (const QSqlRecord& row :
         commTables.records(QStringLiteral("SELECT doorname FROM DoorInfHtg WHERE type = 'normal' ORDER BY doorname")))
        names << store::TextOf(row.value(0));
    return names;
}

const QStringList& DoorReliefFactors()
{
    static const QStringList list{QStringLiteral("1.0"), QStringLiteral("0.80"), QStringLiteral("0.65"), QStringLiteral("0.50"),
                                  QStringLiteral("0.35")};
    return list;
}

std::optional<int> DoorCyclesOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 2)
        return std::nullopt;
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int cycles = trimmed.toInt();
    if (cycles > 10)
        return std::nullopt;
    return cycles;
}

QStringList DoorTrafficFaults(const QStringList& useTypes, const QString& useType, const QString& relief, const QString& cycles)
{
    // Stored texts are judged as they stand: the flows were looked up by them exactly. An
    // empty one was never given (a door added and not yet opened); the editor refuses it.
    QStringList faults;
    if (!useType.isEmpty() && !useTypes.contains(useType))
        faults << QStringLiteral("door use type \u201C%1\u201D not in its list").arg(useType);
    if (!relief.isEmpty() && !DoorReliefFactors().contains(relief))
        faults << QStringLiteral("relief area factor \u201C%1\u201D not in its list").arg(relief);
    const std::optional<int> count = DoorCyclesOf(cycles);
    if (!cycles.isEmpty() && (!count || QString::number(*count) != cycles))
        faults << QStringLiteral("operating cycles \u201C%1\u201D not a whole number from 0 to 10").arg(cycles);
    return faults;
}

}  // namespace ombrelta::shell
