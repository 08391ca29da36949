/*
 * Lets a test running as root use the system account named here. It checks that the account
 * exists, hands it ownership of a path, and launches a program under its user and group ids
 * through setpriv.
 */
#include "support/otheruser.h"

#include <QFile>
#include <QProcess>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr char Name[] = "nobody";

} // namespace

bool OtherUser::available()
{
    // Only root can chown to another user or switch ids, so both conditions are needed.
    return ::geteuid() == 0 && ::getpwnam(Name);
}

bool OtherUser::own(const QString &path)
{
    const passwd *user = ::getpwnam(Name);
    return user && ::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) == 0;
}

void OtherUser::start(QProcess &process, const QString &program,
                      const QProcessEnvironment &environment)
{
    const passwd *user = ::getpwnam(Name);
    // If the account lookup fails, a group name is passed to setpriv instead of a number.
    const QString group = user ? QString::number(user->pw_gid) : QStringLiteral("nogroup");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=") + Name, QStringLiteral("--regid=") + group,
                   QStringLiteral("--clear-groups"), program});
}
