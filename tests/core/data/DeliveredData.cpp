#include <gtest/gtest.h>

#include "DeliveredData.h"

#include "shell/Startup.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace ombrelta::testing {

std::unique_ptr<TestDataFolder> DeliveredData::s_folder;
std::unique_ptr<ScriptedUi> DeliveredData::s_ui;
std::unique_ptr<store::AppContext> DeliveredData::s_ctx;

void DeliveredData::SetUpTestSuite()
{
    s_folder = std::make_unique<TestDataFolder>();
    s_ui = std::make_unique<ScriptedUi>();
    s_ctx = std::make_unique<store::AppContext>(s_ui.get());
    s_ctx->DataFolder = s_folder->path();
    ASSERT_TRUE(shell::InstallMissingDatabases(s_folder->path(), deliveredDir()));
    ASSERT_TRUE(shell::StartProgram(*s_ctx, QString()));
}

void DeliveredData::TearDownTestSuite()
{
    s_ctx.reset();
    s_ui.reset();
    s_folder.reset();
}

std::vector<QSqlRecord> DeliveredData::rows(const store::Database& db, const QString& sql, const QVariantList& params)
{
    return db.records(sql, params);
}

std::optional<QSqlRecord> DeliveredData::first(const store::Database& db, const QString& sql, const QVariantList& params)
{
    return db.firstRecord(sql, params);
}

QStringList DeliveredData::distinct(const store::Database& db, const QString& table, const QString& column)
{
    QStringList values;
    for (const QSqlRecord& r : db.records(QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(store::quoteId(column), store::quoteId(table))))
        values << r.value(0).toString();
    return values;
}

bool DeliveredData::hasColumn(const store::Database& db, const QString& table, const QString& column)
{
    return db.columnNames(table).contains(column, Qt::CaseInsensitive);
}

}  // namespace ombrelta::testing
