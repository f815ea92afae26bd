#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>

namespace ombrelta::testing {

// The tests run as root, whom file modes do not stop. Where a mode must stop the program as it
// stops the user who owns the data folder, the case runs again as the unprivileged user
// `nobody`, in a child process.
struct OrdinaryUser {
    uid_t uid = 0;
    gid_t gid = 0;
    bool found = false;
};

inline OrdinaryUser Nobody()
{
    const passwd* entry = ::getpwnam("nobody");
    return entry ? OrdinaryUser{entry->pw_uid, entry->pw_gid, true} : OrdinaryUser{};
}

// Gives a folder and everything in it to the user, as a data folder belongs to its user.
inline bool GiveFolderTo(const QString& folder, const OrdinaryUser& user)
{
    if (::geteuid() != 0)
        return true;  // run by an ordinary user: the folder is theirs already
    bool ok = ::chown(QFile::encodeName(folder).constData(), user.uid, user.gid) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = ::lchown(QFile::encodeName(it.next()).constData(), user.uid, user.gid) == 0 && ok;
    return ok;
}

// Runs work in a child process that has become the user, and returns what it returned. A
// child that cannot become the user, or ends any other way, says so instead. Tests run by an
// ordinary user run it as they are.
inline QString RunAs(const OrdinaryUser& user, const std::function<QString()>& work)
{
    if (::geteuid() != 0)
        return work();  // run by an ordinary user already
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return QStringLiteral("no pipe to the child");
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("no child process");
    if (child == 0) {
        ::close(pipeEnds[0]);
        const bool became = ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0
            && ::geteuid() == user.uid && user.uid != 0;
        const QByteArray said = became ? work().toUtf8() : QByteArray("the child could not become the user");
        qsizetype written = 0;
        while (written < said.size()) {
            const ssize_t n = ::write(pipeEnds[1], said.constData() + written, std::size_t(said.size() - written));
            if (n <= 0)
                break;
            written += n;
        }
        ::close(pipeEnds[1]);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child ended abnormally after saying: ") + QString::fromUtf8(said);
    return QString::fromUtf8(said);
}

}  // namespace ombrelta::testing
