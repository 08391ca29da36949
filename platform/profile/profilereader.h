#pragma once

#include "platform/profile/bytesource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>
#include <QtGlobal>
#include <optional>

// Reads a profile one line at a time and tells what each line is, keeping only
// bounded heads of the names and the value: a text of any size, even one line of many
// megabytes, is read in one linear pass with a fixed amount of memory. A line is what
// lies before a "\n"; its content is the line without surrounding blanks (and without
// the UTF-8 byte order mark at the text's start).
class ProfileReader
{
public:
    enum class Kind {
        Blank,   // nothing but blanks
        Section, // "[" name "]", the name reaching to the last "]"
        Key,     // key, then "=" and the value, or the key alone
        Other,   // a comment (";") or a "[" without "]"
    };

    // The name and the value are the reader's, valid until the next line is read.
    struct Line
    {
        qint64 start = 0;            // offset of its first byte in the text
        qint64 end = 0;              // offset after its "\n", or the end of the text
        bool ended = false;          // whether it has its "\n"
        bool carriageReturn = false; // its last byte before the "\n" is "\r"
        Kind kind = Kind::Blank;
        // Without surrounding blanks; nothing when longer than the name limit.
        std::optional<QByteArrayView> name;
        // A key's value without surrounding blanks and enclosing quotes, cut to the value limit.
        QByteArrayView value;
    };

    // The source is read by offset, so others may read it meanwhile.
    ProfileReader(const ByteSource &source, qsizetype nameLimit, qsizetype valueLimit);

    // The next line, or false at the end of the text or after a read error.
    bool next(Line *line);
    bool failed() const { return m_failed; }

private:
    // Room for the heads kept without taking memory from the heap, enough for the
    // program's own names and values.
    using NameHead = QVarLengthArray<char, 64>;
    using ValueHead = QVarLengthArray<char, 1024>;

    // What the line being read has shown so far. Positions count the line's bytes after
    // the byte order mark; only heads of the name, the key and the value are kept, in
    // buffers that serve line after line.
    struct Scan
    {
        // The line's first byte after the mark, for a line that lies whole in one piece:
        // its bytes are read in place, and no head is kept.
        const char *inPlace = nullptr;
        qint64 position = 0;
        qint64 markLeft = 0;
        char lastRaw = 0;
        qint64 contentStart = -1;
        char first = 0;
        qint64 lastSolid = -1; // the last byte that is no blank
        char lastSolidByte = 0;
        // A section: its name runs from the first solid byte after "[" to the last solid
        // byte before the last "]".
        qint64 nameStart = -1;
        qint64 lastClose = -1;
        qint64 nameEnd = -1;
        NameHead nameHead;
        // A key: the key runs to the last solid byte before the first "=", the value from
        // the first solid byte after it to the end of the content.
        NameHead keyHead;
        qint64 equals = -1;
        qint64 keyEnd = -1;
        qint64 valueStart = -1;
        ValueHead valueHead;
    };

    bool fill();
    void startLine();
    void scan(const char *from, const char *to, bool wholeLine);
    void finish(Line *line) const;

    const ByteSource m_source;
    const qsizetype m_nameLimit;
    const qsizetype m_valueLimit;
    QByteArray m_buffer;      // where a file's bytes are read to
    QByteArrayView m_chunk;   // the bytes at hand
    qsizetype m_used = 0;     // bytes of the chunk taken by lines already read
    qint64 m_chunkOffset = 0; // offset of the chunk's first byte
    Scan m_line;
    bool m_atEnd = false;
    bool m_failed = false;
    bool m_firstLine = true;
};
