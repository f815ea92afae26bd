#include "calc/common/PreparedStatement.h"

#include <QSqlError>

namespace ombrelta::calc::rollup {

PreparedStatement::PreparedStatement(const store::Database& db, const QString& sql)
    : m_query(db.connection()), m_sql(sql)
{
    if (!db.isOpen())
        throw store::RuntimeError(91, QStringLiteral("The database %1 is not open").arg(db.handleName()),
                                  QStringLiteral("Database"));
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        throw store::sqlError(m_query.lastError(), sql);
}

void PreparedStatement::run(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values[i]);
    if (!m_query.exec())
        throw store::sqlError(m_query.lastError(), m_sql);
}

}  // namespace ombrelta::calc::rollup
