/*
 * Edits the bytes of a TrueType or OpenType file in memory, locating tables through the font's
 * table directory. Each edit works on a copy of the input and returns an empty array when a table
 * it needs is absent, too short or out of bounds. withDescent deepens the descent values, and
 * renamed swaps a word in chosen name strings without changing any string's length.
 */
#include "platform/widgets/fontfile.h"

#include <QtEndian>
#include <cmath>

namespace {

// A zero length stands for a table not found or unusable.
struct Table
{
    qsizetype offset = 0;
    qsizetype length = 0;
};

quint16 readU16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

void writeU16(QByteArray &data, qsizetype at, quint16 value)
{
    qToBigEndian(value, data.data() + at);
}

quint32 readU32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

// The table of that tag from the font's directory, with at least the length asked for.
Table table(const QByteArray &font, const char (&tag)[5], qsizetype minimumLength)
{
    // Twelve header bytes come before the table records, and each record is sixteen bytes.
    enum { HeaderSize = 12, RecordSize = 16 };
    if (font.size() < HeaderSize)
        return {};
    const quint32 version = readU32(font, 0);
    if (version != 0x00010000 && version != 0x4F54544F) // TrueType outlines, or 'OTTO'
        return {};
    const int count = readU16(font, 4);
    // The whole directory must lie inside the data before any record is read.
    if (font.size() < HeaderSize + count * RecordSize)
        return {};
    const quint32 wanted = qFromBigEndian<quint32>(tag);
    for (int index = 0; index < count; ++index) {
        const qsizetype record = HeaderSize + index * RecordSize;
        if (readU32(font, record) != wanted)
            continue;
        const Table found{qsizetype(readU32(font, record + 8)),
                          qsizetype(readU32(font, record + 12))};
        // A table shorter than the caller will read, or running past the data, counts as absent.
        if (found.length < minimumLength || found.offset + found.length > font.size())
            return {};
        return found;
    }
    return {};
}

} // namespace

QByteArray FontFile::withDescent(const QByteArray &font, double emFraction)
{
    const Table head = table(font, "head", 20);
    const Table hhea = table(font, "hhea", 10);
    const Table os2 = table(font, "OS/2", 78);
    if (!head.length || !hhea.length || !os2.length)
        return {};
    // Example: 2048 units per em with a fraction of 0.25 gives ceil(512) = 512 units of descent.
    const int unitsPerEm = readU16(font, head.offset + 18);
    const auto descent = quint16(std::ceil(unitsPerEm * emFraction));

    QByteArray result = font;
    // hhea's descender and OS/2's typographic one count downward, as negative numbers;
    // OS/2's Windows descent counts upward.
    for (const qsizetype at : {hhea.offset + 6, os2.offset + 70}) {
        // The values are compared as signed 16-bit numbers, so only a descender shallower than
        // -descent is overwritten; a deeper one stays as it is.
        if (qint16(readU16(result, at)) > -qint16(descent))
            writeU16(result, at, quint16(-qint16(descent)));
    }
    // The Windows descent is positive, so here it is raised only when it is smaller than the new
    // descent.
    if (readU16(result, os2.offset + 76) < descent)
        writeU16(result, os2.offset + 76, descent);
    return result;
}

QByteArray FontFile::renamed(const QByteArray &font, const QString &from, const QString &to)
{
    enum { FamilyName = 1, UniqueName = 3, FullName = 4, PostScriptName = 6, TypoFamily = 16 };
    enum { MacintoshPlatform = 1 };
    const Table name = table(font, "name", 6);
    // Only a word of the same length keeps every string's byte length, so no record offset or
    // length needs rewriting.
    if (!name.length || from.size() != to.size())
        return {};
    const int count = readU16(font, name.offset + 2);
    const qsizetype strings = name.offset + readU16(font, name.offset + 4);
    // All name records must fit inside the table before any of them is read.
    if (6 + count * 12 > name.length)
        return {};

    QByteArray result = font;
    for (int index = 0; index < count; ++index) {
        const qsizetype record = name.offset + 6 + index * 12;
        const int id = readU16(font, record + 6);
        if (id != FamilyName && id != UniqueName && id != FullName && id != PostScriptName &&
            id != TypoFamily)
            continue;
        const qsizetype length = readU16(font, record + 8);
        const qsizetype at = strings + readU16(font, record + 10);
        // A string reaching past the end of the table is left untouched rather than read out of
        // bounds.
        if (at + length > name.offset + name.length)
            continue;
        // Macintosh names are one byte a character, the others two, big-endian.
        const bool singleBytes = readU16(font, record) == MacintoshPlatform;
        const auto encode = [singleBytes](const QString &text) {
            if (singleBytes)
                return text.toLatin1();
            QByteArray bytes;
            for (const QChar character : text) {
                bytes.append(char(character.unicode() >> 8));
                bytes.append(char(character.unicode() & 0xFF));
            }
            return bytes;
        };
        QByteArray text = result.mid(at, length);
        // Every occurrence of the word inside this one string is replaced, in the string's own
        // encoding.
        text.replace(encode(from), encode(to));
        // The replacement has the same length, so the bytes after it keep their offsets.
        result.replace(at, length, text);
    }
    return result;
}
