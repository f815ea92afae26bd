#pragma once

#include <ostream>

#include <QString>
#include <QVariant>

// Lets GoogleTest print Qt values in failure messages and traces.
inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s;
}

inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isNull() ? QStringLiteral("Null") : v.toString());
}
