#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "store/Database.h"

namespace ombrelta::shell {

// Selection modes of the drill-down picker: level by level over the type columns, or by
// catalogue number over the number columns.
inline constexpr int kTypeSelection = 0;
inline constexpr int kNumberSelection = 1;

// A chosen row as it is stored whichever mode it was chosen in, or what is still missing.
struct DrillDownChoice {
    // The key that type selection gives for the row's values in the type columns; empty
    // while a level is not chosen.
    QString key;
    QString typePath;    // the row's values in the type columns joined with "|"
    QString numberPath;  // the row's values in the number columns; empty without number selection
    QStringList missing;  // the current mode's levels not chosen yet, from the left
    bool complete() const { return !key.isEmpty(); }
};

// What a picker is told about its reference table.
struct DrillDownSettings {
    QString tableName;
    QString keyField = QStringLiteral("ID");
    QStringList typeFields;
    QStringList numberFields;
    // "level-sortcolumn|level-sortcolumn": that level's values ordered by that column.
    QString sortFields;
    bool typeOnly = false;

    // True when the table can be read: a table, a key column and type columns.
    bool complete() const;
    bool hasNumberSelection() const { return !typeOnly && !numberFields.isEmpty(); }
    // The columns of a mode; the type columns for any mode the picker does not offer.
    const QStringList& fields(int mode) const;
};

// The picker's reference rows, read once and filtered in memory: the tables are small, and
// doing the filtering here compares values the same way whether they are stored as numbers
// or as text.
class DrillDownTable {
public:
    // Reads the key, level and sort columns of every row. Raises store::RuntimeError when the
    // table or a column is missing.
    static DrillDownTable read(const store::Database& db, const DrillDownSettings& settings);
    // The same through a connection of its own, read-only, as the picker is given a file.
    // The password is handed on; SQLite files carry none.
    static DrillDownTable readFile(const QString& path, const QString& password, const DrillDownSettings& settings);

    const DrillDownSettings& settings() const { return m_settings; }
    int levelCount(int mode) const { return static_cast<int>(m_settings.fields(mode).size()); }
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    // The distinct values of one level among the rows that match the values chosen to its left
    // (compared without regard to case), in the level's order: by its sort column when the sort
    // map names one, else numbers by value (a text that reads as a number counts as one) and
    // then texts alphabetically.
    QStringList choices(int mode, int level, const QStringList& left) const;
    // The key of the first row that matches every level; empty unless all are given and one does.
    QString keyOf(int mode, const QStringList& values) const;
    // The level values of the row with that key (compared as text, without regard to case).
    std::optional<QStringList> valuesOfKey(int mode, const QString& key) const;

private:
    struct Row {
        QString key;
        std::vector<QVariant> cells;  // one per entry of m_columns
    };
    int columnIndex(const QString& name) const;
    std::vector<int> levelColumns(int mode) const;
    bool matches(const Row& row, const std::vector<int>& columns, const QStringList& values) const;

    DrillDownSettings m_settings;
    QStringList m_columns;
    std::vector<Row> m_rows;
};

// What is chosen in a picker: the mode and the values chosen so far, level by level from the
// left. A level is chosen only when every level to its left is.
class DrillDownSelection {
public:
    DrillDownSelection() = default;
    explicit DrillDownSelection(std::shared_ptr<const DrillDownTable> table);

    // Swaps in newly read rows and keeps whatever of the current choice they still hold.
    void setTable(std::shared_ptr<const DrillDownTable> table);
    const DrillDownTable* table() const { return m_table.get(); }

    int mode() const { return m_mode; }
    // A new mode shows the chosen row, when there is one, in that mode's columns; otherwise
    // the choice starts again. A picker without number selection stays in type selection.
    void setMode(int mode);

    int levelCount() const;
    int chosenCount() const { return static_cast<int>(m_chosen.size()); }
    QStringList chosen() const { return m_chosen; }
    // The values offered at a level: empty while a level to its left is not chosen.
    QStringList choices(int level) const;
    // The user's choice at one level; the levels to its right start again. False (and
    // nothing changed) when the value is not offered there.
    bool choose(int level, const QString& value);
    void clear() { m_chosen.clear(); }

    // The chosen row's key; empty while the choice is incomplete.
    QString selectedKey() const;
    // Restores the choice of a row by its key; an empty or unknown key clears the choice.
    void setSelectedKey(const QString& key);
    // The chosen values in level order joined with "|", an unchosen level as an empty part;
    // empty when nothing is chosen.
    QString selPath() const;
    // Restores a choice from its path: the parts are chosen from the left as long as each is
    // offered. When the path names the row already chosen by key, that row stays chosen.
    void setSelPath(const QString& path);

    // The chosen row's values in the type columns joined with "|", whichever mode it was chosen
    // in, so that a stored choice reads the same in both modes. A choice not yet complete in
    // number selection has no such values: its path of the number columns instead.
    QString typePath() const;
    // Restores a choice from a type path in either mode. A path that names no row by its type
    // columns is taken as a path of the current mode's columns, as choices in number selection
    // were once stored.
    void setTypePath(const QString& path);

    // The chosen row in both modes' columns, with the key type selection gives for it, so that
    // a row chosen by number is stored exactly as the same row chosen by type; or, while the
    // choice is incomplete, the names of the levels still to choose.
    DrillDownChoice choice() const;

private:
    std::shared_ptr<const DrillDownTable> m_table;
    int m_mode = kTypeSelection;
    QStringList m_chosen;
    QString m_key;  // the key restored by setSelectedKey while its values stay chosen
};

}  // namespace ombrelta::shell
