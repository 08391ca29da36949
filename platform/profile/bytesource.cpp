/*
 * Reads bytes by offset, from memory or from a file descriptor, without keeping a position. read
 * hands out a view, readExactly fills the caller's memory, and size reports the length.
 */
#include "platform/profile/bytesource.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QByteArrayView> ByteSource::read(qint64 offset, qsizetype most,
                                               QByteArray &buffer) const
{
    if (m_inMemory) {
        if (offset >= m_text.size())
            return QByteArrayView();
        const qsizetype left = m_text.size() - qsizetype(offset);
        // The view points into the text itself and is capped by the chunk size. With 10 bytes and
        // a chunk size of 4, successive reads give 4, 4 and 2 bytes.
        return m_text.sliced(qsizetype(offset), qMin(qMin(most, m_chunkSize), left));
    }
    // The buffer only grows, so repeated reads reuse it. The returned view lasts until the buffer
    // next changes.
    if (buffer.size() < most)
        buffer.resize(most);
    // A file read tries to fill all of most, so fewer bytes come back only at the end of the file.
    const qint64 got = readExactly(offset, buffer.data(), most);
    if (got < 0)
        return std::nullopt;
    return QByteArrayView(buffer.constData(), qsizetype(got));
}

qint64 ByteSource::readExactly(qint64 offset, char *into, qint64 size) const
{
    qint64 done = 0;
    if (m_inMemory) {
        // With 10 bytes, offset 8 and size 5, this copies 2 bytes. An offset at or past the end
        // copies nothing.
        const qint64 got = qBound<qint64>(0, m_text.size() - offset, size);
        if (got > 0)
            std::memcpy(into, m_text.data() + offset, size_t(got));
        return got;
    }
    // A descriptor of -1 stands for a missing file, which reads as empty.
    if (m_fd < 0)
        return 0;
    while (done < size) {
        const ssize_t got = ::pread(m_fd, into + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        // pread returns 0 at the end of the file, and done then holds the short count.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

std::optional<qint64> ByteSource::size() const
{
    if (m_inMemory)
        return m_text.size();
    if (m_fd < 0)
        return 0;
    struct stat info;
    if (::fstat(m_fd, &info) != 0)
        return std::nullopt;
    return info.st_size;
}
