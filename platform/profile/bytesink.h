#pragma once

#include "platform/profile/bytesource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

// Where written bytes go: an open file, or text in memory.
class ByteSink
{
public:
    // Writes at the descriptor's position; the descriptor stays its owner's.
    static ByteSink file(int fd) { return ByteSink(fd, nullptr); }
    // Appends to the text, which must outlive the sink.
    explicit ByteSink(QByteArray *text) : ByteSink(-1, text) {}

    bool write(QByteArrayView bytes);
    // Bytes from..to of the source, as they stand.
    bool copy(const ByteSource &source, qint64 from, qint64 to);
    // The last byte written, none before the first.
    std::optional<char> last() const { return m_last; }

private:
    ByteSink(int fd, QByteArray *text) : m_fd(fd), m_text(text) {}

    const int m_fd;
    QByteArray *const m_text;
    QByteArray m_buffer; // for the bytes of a file on their way
    std::optional<char> m_last;
};
