#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace ombrelta::testing {

// Puts the temporary folder (TMPDIR, where QDir::tempPath and every QTemporaryDir and
// QTemporaryFile made meanwhile go) at `folder` for its lifetime, and back as it was after.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const QString& folder) : m_had(qEnvironmentVariableIsSet("TMPDIR")), m_was(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolderAt()
    {
        if (m_had)
            qputenv("TMPDIR", m_was);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolderAt(const TemporaryFolderAt&) = delete;
    TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

private:
    bool m_had;
    QByteArray m_was;
};

}  // namespace ombrelta::testing
