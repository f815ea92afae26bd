#pragma once

#include <initializer_list>
#include <ostream>

#include <QString>
#include <QStringList>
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

// A list of texts written as plain literals, for expected values.
inline QStringList texts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}
