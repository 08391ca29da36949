#include "platform/profile/inifile.h"

#include "platform/profile/bytesink.h"
#include "platform/profile/bytesource.h"
#include "platform/profile/crashsafesave.h"
#include "platform/profile/inieditor.h"

#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Opened { Read, Missing, Failed };

// Only a regular file is read: a folder, a device or a pipe in the file's place counts
// as a file that cannot be read, and opening a pipe does not wait for a writer.
Opened openForReading(const QString &fileName, int *fd)
{
    *fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (*fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Opened::Missing : Opened::Failed;
    struct stat info;
    if (::fstat(*fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(*fd);
        *fd = -1;
        return Opened::Failed;
    }
    return Opened::Read;
}

// The file itself, or the shared file while the file is missing. A shared file that
// cannot be read gives nothing and stops nothing.
Opened openSource(const QString &fileName, const QString &sharedFile, int *fd)
{
    const Opened opened = openForReading(fileName, fd);
    if (opened != Opened::Missing || sharedFile.isEmpty())
        return opened;
    return openForReading(sharedFile, fd) == Opened::Read ? Opened::Read : Opened::Missing;
}

using Edit = std::function<bool(const ByteSource &, ByteSink &)>;

// Reads the file once while the edited copy is saved.
bool rewrite(const QString &fileName, const QString &sharedFile, const Edit &edit)
{
    int input = -1;
    if (openSource(fileName, sharedFile, &input) == Opened::Failed)
        return false;
    const auto closeInput = qScopeGuard([input] {
        if (input >= 0)
            ::close(input);
    });
    const ByteSource source = ByteSource::file(input);
    return CrashSafeSave::replace(
        fileName,
        [&](int output) {
            ByteSink edited = ByteSink::file(output);
            return edit(source, edited);
        },
        sharedFile.isEmpty() ? CrashSafeSave::Folders::Existing
                             : CrashSafeSave::Folders::MakePrivate);
}

} // namespace

QByteArray IniFile::readString(const QByteArray &section, const QByteArray &key,
                               const QByteArray &defaultValue) const
{
    int fd = -1;
    if (openSource(m_fileName, m_sharedFile, &fd) != Opened::Read)
        return defaultValue.left(ReadBufferSize - 1);
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    return IniEditor::readString(ByteSource::file(fd), section, key, defaultValue);
}

bool IniFile::writeString(const QByteArray &section, const QByteArray &key, const QByteArray &value)
{
    if (!IniEditor::fitsOnOneLine(section, key, value))
        return false;
    return rewrite(m_fileName, m_sharedFile, [&](const ByteSource &text, ByteSink &edited) {
        return IniEditor::writeString(text, edited, section, key, value);
    });
}

bool IniFile::eraseSection(const QByteArray &section)
{
    int fd = -1;
    if (openSource(m_fileName, m_sharedFile, &fd) == Opened::Missing)
        return true;
    if (fd >= 0)
        ::close(fd);
    return rewrite(m_fileName, m_sharedFile, [&](const ByteSource &text, ByteSink &edited) {
        return IniEditor::eraseSection(text, edited, section);
    });
}
