#include "setup/OptionRows.h"

#include <QSqlRecord>

namespace ombrelta::setup {

std::optional<OptionRow> FindOption(const store::Database& settings, const QString& form, const QString& option,
                                    const std::optional<QString>& index)
{
    std::optional<QSqlRecord> r;
    if (index) {
        r = settings.firstRecord(QStringLiteral("SELECT rowid, value1, value2 FROM settings WHERE Form=? AND Option=? "
                                                "AND \"Index\"=? ORDER BY rowid LIMIT 1"),
                                 {form, option, *index});
    } else {
        r = settings.firstRecord(
            QStringLiteral("SELECT rowid, value1, value2 FROM settings WHERE Form=? AND Option=? ORDER BY rowid LIMIT 1"),
            {form, option});
    }
    if (!r)
        return std::nullopt;
    return OptionRow{r->value(0).toLongLong(), r->value(1), r->value(2)};
}

void AddOption(const store::Database& settings, const QString& form, const QString& option, const QString& value1)
{
    settings.exec(QStringLiteral("INSERT INTO settings (Form, Option, value1) VALUES (?, ?, ?)"), {form, option, value1});
}

bool IsSwitchOn(const QVariant& value1)
{
    return !value1.isNull() && value1.toString() == QLatin1String("1");
}

}  // namespace ombrelta::setup
