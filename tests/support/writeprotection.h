#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// Makes a folder or a file refuse changes, as a read-only medium does. Permission
// bits stop a user but not root, so root sets the immutable attribute instead, which
// stops everyone; undone by the destructor.
class WriteProtection
{
public:
    explicit WriteProtection(const QString &path) : m_path(QFile::encodeName(path))
    {
        struct stat info;
        if (::stat(m_path.constData(), &info) != 0)
            return;
        m_mode = info.st_mode & 07777;
        if (::geteuid() != 0) {
            m_protected = ::chmod(m_path.constData(), m_mode & ~0222) == 0;
            m_byMode = m_protected;
        } else {
            m_protected = setImmutable(true);
        }
    }
    ~WriteProtection()
    {
        if (m_byMode)
            ::chmod(m_path.constData(), m_mode);
        else if (m_protected)
            setImmutable(false);
    }
    WriteProtection(const WriteProtection &) = delete;
    WriteProtection &operator=(const WriteProtection &) = delete;

    bool isProtected() const { return m_protected; }

private:
    bool setImmutable(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    QByteArray m_path;
    mode_t m_mode = 0;
    bool m_protected = false;
    bool m_byMode = false;
};
