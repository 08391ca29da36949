/*
 * Decides where a user's own settings file lives when the program's folder is protected, and
 * builds its path under the user's configuration folder.
 */
#include "platform/profile/userconfigstore.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

bool UserConfigStore::isProtected(const QString &folder)
{
    struct stat info;
    const QByteArray path = QFile::encodeName(folder);
    // A folder that cannot be examined, a missing one included, counts as not protected.
    if (::stat(path.constData(), &info) != 0)
        return false;
    return info.st_uid != ::geteuid() && ::access(path.constData(), W_OK) != 0;
}

QString UserConfigStore::configHome()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    QString home = qEnvironmentVariable("HOME");
    // An unset or relative HOME falls back to the password entry, then to the root folder.
    if (!QDir::isAbsolutePath(home)) {
        const passwd *user = ::getpwuid(::geteuid());
        home = user ? QFile::decodeName(user->pw_dir) : QDir::rootPath();
    }
    return QDir::cleanPath(home + QStringLiteral("/.config"));
}

QString UserConfigStore::fileFor(const QString &programFolder, const QString &fileName)
{
    return configHome() + u'/' + programFolder + u'/' + fileName;
}
