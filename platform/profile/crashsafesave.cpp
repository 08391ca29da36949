#include "platform/profile/crashsafesave.h"

#include "platform/profile/bytesink.h"
#include "platform/profile/bytesource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writing to a symbolic link writes to the file it names and keeps the link.
QString resolvedTarget(const QString &fileName)
{
    QString target = fileName;
    for (int depth = 0; depth < 40 && QFileInfo(target).isSymLink(); ++depth)
        target = QFileInfo(target).symLinkTarget();
    return target;
}

void syncDirectory(const QByteArray &directory)
{
    const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

enum class Staged { Replaced, NotPossible, Failed };

QByteArray randomSuffix()
{
    return QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// The suffix that randomSuffix() gives: 1 to 7 digits of base 36, lower case.
bool isRandomSuffix(QByteArrayView suffix)
{
    if (suffix.isEmpty() || suffix.size() > 7)
        return false;
    return std::all_of(suffix.begin(), suffix.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// What an interrupted save of this file left: regular files of our own named after the
// temporary pattern of this one file, and nothing else.
void removeStaleTemporaries(const QByteArray &directory, const QByteArray &prefix)
{
    DIR *folder = ::opendir(directory.constData());
    if (!folder)
        return;
    const auto closeFolder = qScopeGuard([folder] { ::closedir(folder); });
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArrayView name(entry->d_name);
        if (!name.startsWith(prefix) || !isRandomSuffix(name.sliced(prefix.size())))
            continue;
        struct stat info;
        if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
}

int createNamed(const QByteArray &pattern, QByteArray *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = pattern + randomSuffix();
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives an unnamed file a name of the temporary pattern, just before it takes the
// target's: a kill in between is the only way to leave it behind.
bool nameUnnamed(int fd, const QByteArray &pattern, QByteArray *name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = pattern + randomSuffix();
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name->constData(), AT_SYMLINK_FOLLOW) ==
            0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The new contents go to a fresh file beside the target, reach the disk, and only then
// take the target's name. The file has no name while it is written where the file
// system allows it; otherwise it has one of the pattern that the next save clears up.
Staged stageAndRename(const QString &target, const CrashSafeSave::Produce &produce, bool unnamed)
{
    const QFileInfo info(target);
    const QByteArray directory = QFile::encodeName(info.absolutePath());
    const QByteArray pattern = directory + "/." + QFile::encodeName(info.fileName()) + '.';
    removeStaleTemporaries(directory, pattern.mid(directory.size() + 1));
    QByteArray temporary;
    const int fd = unnamed ? ::open(directory.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)
                           : createNamed(pattern, &temporary);
    if (fd < 0)
        return Staged::NotPossible;
    const auto discard = [&](Staged result) {
        ::close(fd);
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return result;
    };

    struct stat existing;
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);
    if (!produce(fd) || ::fsync(fd) != 0)
        return discard(Staged::Failed);
    if (unnamed && !nameUnnamed(fd, pattern, &temporary))
        return discard(Staged::NotPossible);
    if (::close(fd) != 0) {
        ::unlink(temporary.constData());
        return Staged::Failed;
    }
    if (::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0) {
        ::unlink(temporary.constData());
        return Staged::NotPossible;
    }
    syncDirectory(directory);
    return Staged::Replaced;
}

// Our own staging rather than QSaveFile: where no new file can be made beside the
// target, QSaveFile's direct-write fallback truncates the file before the new contents
// exist, and a failure then leaves it empty; writeInPlace makes them in full first.
Staged replaceThroughTemporary(const QString &target, const CrashSafeSave::Produce &produce)
{
    const Staged unnamed = stageAndRename(target, produce, true);
    return unnamed == Staged::NotPossible ? stageAndRename(target, produce, false) : unnamed;
}

// The folders that lead to a per-user file, private to the user as they are made.
bool makeFolders(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).path();
    if (parent == folder || !makeFolders(parent))
        return false;
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST;
}

// An unnamed file in the temporary folder, gone when closed.
int scratchFile()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    std::FILE *file = std::tmpfile();
    if (!file)
        return -1;
    const int copy = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
    std::fclose(file);
    return copy;
}

// For a file that may be written where no new file may be made beside it. The new
// contents are made in full first, as they may come from the file they replace.
bool writeInPlace(const QString &target, const CrashSafeSave::Produce &produce)
{
    const int scratch = scratchFile();
    if (scratch < 0)
        return false;
    const auto closeScratch = qScopeGuard([scratch] { ::close(scratch); });
    if (!produce(scratch))
        return false;
    const int fd =
        ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ByteSink copy = ByteSink::file(fd);
    const off_t size = ::lseek(scratch, 0, SEEK_END);
    const bool written = size >= 0 && copy.copy(ByteSource::file(scratch), 0, size) &&
                         ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

} // namespace

namespace CrashSafeSave {

bool replace(const QString &fileName, const Produce &produce, Folders folders)
{
    const QString target = resolvedTarget(fileName);
    if (QFileInfo::exists(target) && ::access(QFile::encodeName(target).constData(), W_OK) != 0)
        return false;
    if (folders == Folders::MakePrivate && !makeFolders(QFileInfo(target).absolutePath()))
        return false;
    switch (replaceThroughTemporary(target, produce)) {
    case Staged::Replaced:
        return true;
    case Staged::Failed:
        return false;
    case Staged::NotPossible:
        break;
    }
    return writeInPlace(target, produce);
}

} // namespace CrashSafeSave
