#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <limits>
#include <optional>

// Bytes read by offset: an open file, or text in memory. Reading by offset keeps no
// position, so the profile reader and the copy it feeds can share one source.
class ByteSource
{
public:
    // The file's bytes; -1 stands for a file that does not exist, read as empty. The
    // descriptor stays its owner's.
    static ByteSource file(int fd) { return ByteSource(fd, {}, 0, false); }
    // The bytes stay the caller's and must outlive the source. A text may hand out at
    // most chunkSize bytes a read, as a file gives a long file in pieces.
    explicit ByteSource(QByteArrayView text,
                        qsizetype chunkSize = std::numeric_limits<qsizetype>::max())
        : ByteSource(-1, text, qMax<qsizetype>(chunkSize, 1), true)
    {
    }

    // Up to most bytes at offset, into the text or into buffer: at least one unless the
    // source ends there; nothing after a read error.
    std::optional<QByteArrayView> read(qint64 offset, qsizetype most, QByteArray &buffer) const;
    // Exactly size bytes at offset, fewer only where the source ends; -1 after an error.
    qint64 readExactly(qint64 offset, char *into, qint64 size) const;
    std::optional<qint64> size() const;

private:
    ByteSource(int fd, QByteArrayView text, qsizetype chunkSize, bool inMemory)
        : m_fd(fd), m_text(text), m_chunkSize(chunkSize), m_inMemory(inMemory)
    {
    }

    const int m_fd;
    const QByteArrayView m_text;
    const qsizetype m_chunkSize;
    const bool m_inMemory;
};
