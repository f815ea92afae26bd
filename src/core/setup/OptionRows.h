#pragma once

#include <optional>

#include <QString>
#include <QVariant>

#include "store/Database.h"

namespace ombrelta::setup {

// One row of table settings: found by form and option (and index), first row wins.
struct OptionRow {
    qint64 rowId = 0;
    QVariant value1;
    QVariant value2;
};

std::optional<OptionRow> FindOption(const store::Database& settings, const QString& form, const QString& option,
                                    const std::optional<QString>& index = std::nullopt);

// Adds a row with Form, Option and value1 only, as the start-up does.
void AddOption(const store::Database& settings, const QString& form, const QString& option, const QString& value1);

// A switch is on exactly when value1 is the text "1".
bool IsSwitchOn(const QVariant& value1);

}  // namespace ombrelta::setup
