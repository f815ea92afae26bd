#pragma once

#include <gtest/gtest.h>

#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QString>

#include "support/RawFile.h"
#include "support/TestDataFolder.h"

namespace ombrelta::testing {

// How a journal came to lie beside the job file.
enum class JournalLeft {
    // A program ended inside a write that deleted the saved job GT101 and added 3,000
    // customers: pages it wrote are in the file, and the journal beside it undoes them.
    ByAnUnfinishedWrite,
    // The same deletion of GT101, finished, under the journal mode that leaves the journal
    // behind with nothing to undo.
    ByAFinishedWrite,
};

// committed, when given, gets the file as the engine settles it: the file before the write
// that did not finish, or after the one that did.
inline void leaveJournal(const QString& path, JournalLeft left, QByteArray* committed = nullptr)
{
    const QString journal = path + QStringLiteral("-journal");
    const QString deleteGT101 = QStringLiteral("DELETE FROM %1 WHERE job = 'GT101'");
    QByteArray file;
    QByteArray undo;
    {
        RawConnection raw(path);
        if (left == JournalLeft::ByAFinishedWrite) {
            ASSERT_EQ(raw.scalar(QStringLiteral("PRAGMA journal_mode = PERSIST")).toString(), QStringLiteral("persist"));
            ASSERT_EQ(raw.exec(QStringLiteral("BEGIN")), QString());
            for (const char* table : {"Nodes", "Custdata"})
                ASSERT_EQ(raw.exec(deleteGT101.arg(QString::fromLatin1(table))), QString());
            ASSERT_EQ(raw.exec(QStringLiteral("COMMIT")), QString());
            ASSERT_TRUE(QFileInfo::exists(journal));
            if (committed)
                *committed = bytesOf(path);
            return;
        }
        const QByteArray before = bytesOf(path);
        ASSERT_EQ(raw.exec(QStringLiteral("PRAGMA cache_size = 10")), QString());
        ASSERT_EQ(raw.exec(QStringLiteral("BEGIN")), QString());
        for (const char* table : {"Nodes", "Custdata"})
            ASSERT_EQ(raw.exec(deleteGT101.arg(QString::fromLatin1(table))), QString());
        ASSERT_EQ(raw.exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000) "
                                          "INSERT INTO Custdata (job, Name) SELECT 'crash' || x, hex(randomblob(100)) FROM c")),
                  QString());
        // What the disk holds now is what a program ended now leaves.
        file = bytesOf(path);
        undo = bytesOf(journal);
        ASSERT_EQ(raw.exec(QStringLiteral("ROLLBACK")), QString());
        ASSERT_NE(file, before) << "the write must reach the file before it is ended";
        ASSERT_FALSE(undo.isEmpty());
        if (committed)
            *committed = before;
    }
    for (const auto& [name, bytes] : {std::pair{path, file}, std::pair{journal, undo}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
}

}  // namespace ombrelta::testing
