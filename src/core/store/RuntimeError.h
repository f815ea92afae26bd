#pragma once

#include <exception>
#include <string>

#include <QString>

namespace ombrelta::store {

// A run-time error as the error log records it: number, description and source.
// Store code raises it; a procedure that traps errors catches it and hands it to LogError.
class RuntimeError : public std::exception {
public:
    RuntimeError(long number, QString description, QString source = QString())
        : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
          m_what(m_description.toStdString()) {}

    long number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    long m_number;
    QString m_description;
    QString m_source;
    std::string m_what;
};

// Error numbers the program raises itself, kept at the values users and support know.
inline constexpr long kErrOverflow = 6;
inline constexpr long kErrInvalidUse = 5;
inline constexpr long kErrNoCurrentRecord = 3021;
inline constexpr long kErrColumnExists = 3380;

}  // namespace ombrelta::store
