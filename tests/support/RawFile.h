#pragma once

#include <sqlite3.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace ombrelta::testing {

// A connection to a database file with none of the program's own settings: the way to build
// a file the program did not write (a rewritten table list, a trigger, a view) or to look at
// one page by page.
class RawConnection {
public:
    explicit RawConnection(const QString& path) : m_name(QStringLiteral("raw-%1").arg(++serial()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~RawConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Runs one statement; the engine's message when it fails, empty when it ran.
    QString exec(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(sql);
        for (const QVariant& p : params)
            q.addBindValue(p);
        if (!q.exec())
            return q.lastError().text().isEmpty() ? QStringLiteral("failed") : q.lastError().text();
        return {};
    }
    // The first column of the first row; null when there is none or the statement failed.
    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(sql);
        for (const QVariant& p : params)
            q.addBindValue(p);
        return q.exec() && q.next() ? q.value(0) : QVariant();
    }

private:
    static int& serial()
    {
        static int n = 0;
        return n;
    }
    QString m_name;
};

// A query that counts upwards and never ends.
inline QString EndlessQuery()
{
    return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");
}

// Bounds the work of a connection: once its statements have taken about a hundred million
// of the engine's steps (seconds, where the test's own statements take thousands), the one
// running is interrupted and fails. A trigger or view that never ends then fails its test
// with a message instead of holding it until the runner's time-out.
class StepBound {
public:
    explicit StepBound(const QSqlDatabase& db) : m_engine(engineOf(db))
    {
        if (m_engine)
            sqlite3_progress_handler(m_engine, kStepsPerTick, &StepBound::tick, this);
    }
    ~StepBound()
    {
        if (m_engine)
            sqlite3_progress_handler(m_engine, 0, nullptr, nullptr);
    }
    StepBound(const StepBound&) = delete;
    StepBound& operator=(const StepBound&) = delete;

    bool installed() const { return m_engine != nullptr; }
    bool reached() const { return m_ticks > kTicks; }

private:
    static constexpr int kStepsPerTick = 1000;
    static constexpr int kTicks = 100000;
    static sqlite3* engineOf(const QSqlDatabase& db)
    {
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return nullptr;
        return *static_cast<sqlite3* const*>(handle.constData());
    }
    static int tick(void* self)
    {
        auto* bound = static_cast<StepBound*>(self);
        return ++bound->m_ticks > kTicks ? 1 : 0;
    }
    sqlite3* m_engine;
    int m_ticks = 0;
};

// Puts bytes in the place of a file's content; false when the file cannot be written.
inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Writes a pattern of bytes over one page of a database file (pages count from 1). The
// pattern never starts a page with zeros, so a page that pointed on to another still does.
inline bool ScramblePage(const QString& path, qint64 page, int pageSize)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * pageSize))
        return false;
    QByteArray bytes(pageSize, Qt::Uninitialized);
    for (int i = 0; i < pageSize; ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
    return f.write(bytes) == pageSize;
}

// A job file whose pages claim many times the bytes it holds: 64 KiB pages, the table of items
// down to one row of about a megabyte, and the pointer array of that row's page naming its one
// cell over and over, more than 20,000 times. False when a step fails.
inline bool NameOneBigCellOverAndOver(const QString& path)
{
    qint64 root = 0;
    {
        RawConnection raw(path);
        if (!raw.exec(QStringLiteral("DELETE FROM Nodes")).isEmpty() || !raw.exec(QStringLiteral("PRAGMA page_size = 65536")).isEmpty()
            || !raw.exec(QStringLiteral("VACUUM")).isEmpty()
            || !raw.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Tag, Name, Construction) VALUES ('1001', 1, 'room', 'Big', ?)"),
                         {QString(1000000, QLatin1Char('x'))})
                    .isEmpty()
            || raw.scalar(QStringLiteral("PRAGMA page_size")).toInt() != 65536)
            return false;
        root = raw.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Nodes'")).toLongLong();
    }
    QByteArray bytes;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        bytes = f.readAll();
    }
    if (root < 1 || root * 65536 > bytes.size())
        return false;
    char* page = bytes.data() + (root - 1) * 65536;
    if (uchar(page[0]) != 13)  // a leaf of a table, holding the one row
        return false;
    const int cell = (uchar(page[8]) << 8) | uchar(page[9]);
    const int copies = (cell - 8) / 2;
    if (copies <= 20000)
        return false;
    page[3] = char(copies >> 8);
    page[4] = char(copies & 0xff);
    for (int i = 0; i < copies; ++i) {
        page[8 + 2 * i] = char(cell >> 8);
        page[9 + 2 * i] = char(cell & 0xff);
    }
    return WriteBytes(path, bytes);
}

namespace detail {

inline quint32 be32(const QByteArray& bytes, qint64 at)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

inline void putBe32(QByteArray& bytes, qint64 at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (24 - 8 * i)) & 0xff);
}

}  // namespace detail

// Leaves the pages a database file freed off its list of freed pages, as if the file still
// used them: every trunk page of the list keeps its place but lists no leaf, and the header
// counts the trunks alone, so the list still reads whole. False when the file cannot be read
// or written, or has freed no page.
inline bool LeaveFreedPagesOffTheList(const QString& path)
{
    QByteArray bytes;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        bytes = f.readAll();
    }
    if (bytes.size() < 100)
        return false;
    qint64 pageSize = (qint64(uchar(bytes[16])) << 8) | uchar(bytes[17]);
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 first = detail::be32(bytes, 32);
    if (first == 0)
        return false;
    quint32 trunks = 0;
    for (qint64 t = first; t != 0; t = detail::be32(bytes, (t - 1) * pageSize)) {
        if ((t - 1) * pageSize + 8 > bytes.size() || ++trunks > bytes.size() / pageSize)
            return false;
        detail::putBe32(bytes, (t - 1) * pageSize + 4, 0);
    }
    detail::putBe32(bytes, 36, trunks);
    return WriteBytes(path, bytes);
}

}  // namespace ombrelta::testing
