/*
 * Sends bytes to a file descriptor or appends them to a text in memory. copy moves a byte range of
 * a ByteSource through a reusable buffer.
 */
#include "platform/profile/bytesink.h"

#include <cerrno>
#include <unistd.h>

namespace {

constexpr qsizetype ChunkSize = 64 * 1024;

} // namespace

bool ByteSink::write(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return true;
    if (m_text) {
        m_text->append(bytes);
    } else {
        qsizetype done = 0;
        while (done < bytes.size()) {
            // A short write resumes from where it stopped, and an interrupted call is retried.
            const ssize_t written = ::write(m_fd, bytes.data() + done, size_t(bytes.size() - done));
            if (written < 0 && errno == EINTR)
                continue;
            // A write of zero bytes counts as a failure, so the loop cannot spin forever.
            if (written <= 0)
                return false;
            done += written;
        }
    }
    // Set only after the whole write succeeds.
    m_last = bytes.back();
    return true;
}

bool ByteSink::copy(const ByteSource &source, qint64 from, qint64 to)
{
    while (from < to) {
        const std::optional<QByteArrayView> got =
            source.read(from, qsizetype(qMin<qint64>(ChunkSize, to - from)), m_buffer);
        // An empty read before reaching to means the source ended early, so the copy fails.
        if (!got || got->isEmpty() || !write(*got))
            return false;
        from += got->size();
    }
    return true;
}
