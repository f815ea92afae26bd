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
    QString name;         // as the program's schema spells it
    QStringList columns;  // the file's column order: from its own table list where readable, else the schema's
    std::vector<PageRow> rows;
    // Rows the file held, where it can still tell (every page of the table, or of one of its
    // indexes, was read); -1 otherwise.
    qint64 held = -1;
};

struct PageRead {
    std::vector<PageTable> tables;  // every table of the program's schema for the database
    // The file's first page, with its page size and its list of freed pages, was lost: what
    // was read cannot be vouched for as the file last stood.
    bool headerLost = false;
};

// Reads every row that can still be read of each table the program's schema gives the
// database, straight from the file's pages and without the database engine, so that a file
// whose own table list is damaged or cut off still gives up the rows that survive. A page
// that no tree of the file reaches any more is read only while the file's list of freed
// pages is known, so rows deleted long ago never come back. Tables the file does not hold
// come back with no rows and held -1.
PageRead ReadTablesFromPages(DbId id, const QString& path);

}  // namespace ombrelta::store
