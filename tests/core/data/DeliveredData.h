#pragma once

#include "support/QtGTest.h"

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "store/AppContext.h"
#include "support/ScriptedUi.h"
#include "support/TestDataFolder.h"

namespace ombrelta::testing {

// The delivered databases opened once for a whole test suite, as a first start sees them.
class DeliveredData : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static store::AppContext& ctx() { return *s_ctx; }
    static std::vector<QSqlRecord> rows(const store::Database& db, const QString& sql, const QVariantList& params = {});
    static std::optional<QSqlRecord> first(const store::Database& db, const QString& sql, const QVariantList& params = {});
    // Distinct values of one column, as texts.
    static QStringList distinct(const store::Database& db, const QString& table, const QString& column);
    static bool hasColumn(const store::Database& db, const QString& table, const QString& column);

private:
    static std::unique_ptr<TestDataFolder> s_folder;
    static std::unique_ptr<ScriptedUi> s_ui;
    static std::unique_ptr<store::AppContext> s_ctx;
};

// A text of the test's own (the library forbids implicit conversions from char*).
inline QString t(const char* text)
{
    return QString::fromUtf8(text);
}

// Texts the pickers, option lists and weather cities can offer.
inline const QStringList kHours{QStringLiteral("9"), QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("18")};
inline const QStringList kExposures{QStringLiteral("n"), QStringLiteral("ne"), QStringLiteral("e"), QStringLiteral("se"),
                                    QStringLiteral("s"), QStringLiteral("sw"), QStringLiteral("w"), QStringLiteral("nw")};
inline const QList<int> kLatitudeBands{20, 28, 36, 44, 52, 60};
// TD column and range letter as the program forms them: L reaches 10..20, M 10..25, H 15..35.
inline const QStringList kTdKeys{QStringLiteral("10L"), QStringLiteral("15L"), QStringLiteral("20L"),
                                 QStringLiteral("10M"), QStringLiteral("15M"), QStringLiteral("20M"),
                                 QStringLiteral("25M"), QStringLiteral("15H"), QStringLiteral("20H"),
                                 QStringLiteral("25H"), QStringLiteral("30H"), QStringLiteral("35H")};

}  // namespace ombrelta::testing
