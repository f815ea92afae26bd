#pragma once

#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "store/DbId.h"

namespace ombrelta::store {

// One row read straight from a page of a database file.
struct PageRow {
    qint64 rowid = 0;
    QVariantList values;  // in the file's own column order; older rows may hold fewer
};

struct PageTable {
    QString name;  // as the program's schema spells it
    // The file's column order, each column named as the program's schema spells it (empty
    // for a column the schema does not know). The order comes from the file's own table
    // definition where that reads as one, else from the schema.
    QStringList columns;
    std::vector<PageRow> rows;
    // Rows the file held, where it can still tell (every page of the table, or of one of its
    // indexes, was read); -1 otherwise.
    qint64 held = -1;
    bool inFile = false;  // the file's table list names the table
    bool whole = false;   // every row of the table's tree was read, complete
    // Rows found off the table's own tree that nothing in the file proves still in use (the
    // table has no index read whole): left out of rows.
    qint64 unproven = 0;
};

struct PageRead {
    std::vector<PageTable> tables;  // every table of the program's schema for the database
    // The file's first page, with its page size and its list of freed pages, was lost: what
    // was read cannot be vouched for as the file last stood.
    bool headerLost = false;
    // The file's pages name more, or longer, rows than its bytes can hold (one cell named
    // again and again, for one): nothing read from it can be vouched for.
    bool pastRepair = false;
    // Tables of the file that the program's schema does not know: not read.
    QStringList unknownTables;
};

// Reads every row that can still be read of each table the program's schema gives the
// database, straight from the file's pages and without the database engine, so that a file
// whose own table list is damaged or cut off still gives up the rows that survive. Nothing
// read from the file is run: each table's columns come from the program's schema, in the
// order the file's own definition gives them when that text reads as a plain table
// definition. Every page, cell and overflow page is read at most once, so what comes back
// never holds more bytes than the file. A page that no tree of the file reaches any more is
// read only when the file's list of freed pages was read whole, so rows deleted long ago
// never come back; a row of such a page, or of a tree that only a table-list row found off
// the list's own tree names, comes back only where the table's index holds its rowid with its
// own key; such rows that no index can prove are counted in unproven. A file whose
// pages claim more bytes than it holds is judged past repair as soon as the claims are
// counted, before their payloads are read. Tables the file does not hold come back with no
// rows and held -1.
PageRead ReadTablesFromPages(DbId id, const QString& path);

// On by default: cells of a page that share a byte are none of them read. Off, each is read
// as if alone; tests switch it off to show that a file whose cells claim more than it holds
// is judged past repair while it is read, whatever this check lets through. The program never
// switches it.
void SetOverlappingCellsRefused(bool refused);

// The column names of a CREATE TABLE text in their order, read as text (the text came from a
// damaged file and is never run); empty when it is no plain table definition.
QStringList DeclaredColumns(const QString& createSql);

}  // namespace ombrelta::store
