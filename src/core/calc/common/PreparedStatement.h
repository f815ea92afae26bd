#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include "store/Database.h"

namespace ombrelta::calc::rollup {

// One statement prepared once and run for many rows, all values bound; raises RuntimeError.
class PreparedStatement {
public:
    PreparedStatement(const store::Database& db, const QString& sql);

    void run(const QVariantList& values);

private:
    QSqlQuery m_query;
    QString m_sql;
};

}  // namespace ombrelta::calc::rollup
