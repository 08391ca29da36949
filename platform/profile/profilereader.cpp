#include "platform/profile/profilereader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr qsizetype ChunkSize = 64 * 1024;
constexpr char Utf8Mark[] = "\xEF\xBB\xBF";
constexpr qsizetype Utf8MarkSize = sizeof Utf8Mark - 1;

// The blanks that surround names and values: ASCII white space.
constexpr std::array<bool, 256> Blanks = [] {
    std::array<bool, 256> blanks{};
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        blanks[uchar(c)] = true;
    return blanks;
}();

// The first byte of from..to that is no blank, or to.
const char *skipBlanks(const char *from, const char *to)
{
    while (from < to && Blanks[uchar(*from)])
        ++from;
    return from;
}

// The last byte of from..to that is no blank, or none.
const char *lastSolid(const char *from, const char *to)
{
    while (to > from && Blanks[uchar(to[-1])])
        --to;
    return to > from ? to - 1 : nullptr;
}

// Adds to a head the bytes of from..to, which start at line position base, that lie in
// the head's window: limit bytes from start on.
template <typename Head>
void keepHead(Head &head, qint64 start, qint64 limit, qint64 base, const char *from, const char *to)
{
    if (start < 0)
        return;
    const qint64 begin = qMax(start, base);
    const qint64 end = qMin(start + limit, base + (to - from));
    if (begin < end)
        head.append(from + (begin - base), qsizetype(end - begin));
}

} // namespace

ProfileReader::ProfileReader(const ByteSource &source, qsizetype nameLimit, qsizetype valueLimit)
    : m_source(source), m_nameLimit(nameLimit), m_valueLimit(valueLimit)
{
}

bool ProfileReader::fill()
{
    m_chunkOffset += m_chunk.size();
    m_used = 0;
    const std::optional<QByteArrayView> got = m_source.read(m_chunkOffset, ChunkSize, m_buffer);
    m_chunk = got.value_or(QByteArrayView());
    if (!got)
        m_failed = true;
    else if (got->isEmpty())
        m_atEnd = true;
    return !m_chunk.isEmpty();
}

void ProfileReader::startLine()
{
    Scan &s = m_line;
    s.inPlace = nullptr;
    s.position = s.markLeft = 0;
    s.lastRaw = s.first = s.lastSolidByte = 0;
    s.contentStart = s.lastSolid = s.nameStart = s.lastClose = s.nameEnd = -1;
    s.equals = s.keyEnd = s.valueStart = -1;
    // Emptied, not released: the buffers serve the next line.
    if (!s.nameHead.isEmpty())
        s.nameHead.resize(0);
    if (!s.keyHead.isEmpty())
        s.keyHead.resize(0);
    if (!s.valueHead.isEmpty())
        s.valueHead.resize(0);
}

bool ProfileReader::next(Line *line)
{
    if (m_failed)
        return false;
    startLine();
    if (m_firstLine) {
        char mark[Utf8MarkSize];
        const qint64 got = m_source.readExactly(0, mark, Utf8MarkSize);
        if (got < 0) {
            m_failed = true;
            return false;
        }
        if (got == Utf8MarkSize && std::memcmp(mark, Utf8Mark, Utf8MarkSize) == 0)
            m_line.markLeft = Utf8MarkSize;
    }
    *line = Line();
    line->start = m_chunkOffset + m_used;
    bool any = false;
    for (;;) {
        if (m_used == m_chunk.size() && (m_atEnd || !fill())) {
            if (m_failed || !any)
                return false;
            line->end = m_chunkOffset + m_used;
            finish(line);
            m_firstLine = false;
            return true;
        }
        const char *data = m_chunk.data();
        const char *from = data + m_used;
        const auto *newline =
            static_cast<const char *>(std::memchr(from, '\n', size_t(m_chunk.size() - m_used)));
        const char *to = newline ? newline : data + m_chunk.size();
        scan(from, to, !any && newline);
        any = true;
        m_used = qsizetype((newline ? newline + 1 : to) - data);
        if (newline) {
            line->end = m_chunkOffset + m_used;
            line->ended = true;
            finish(line);
            m_firstLine = false;
            return true;
        }
    }
}

// Finds the landmarks of the line in each piece with searches for their bytes rather
// than byte by byte: lines may be long, and only blank runs are walked through.
void ProfileReader::scan(const char *from, const char *to, bool wholeLine)
{
    Scan &s = m_line;
    if (from == to)
        return;
    s.lastRaw = to[-1];
    const qint64 mark = qMin<qint64>(s.markLeft, to - from);
    s.markLeft -= mark;
    from += mark;
    if (wholeLine)
        s.inPlace = from;
    const qint64 base = s.position;
    s.position += to - from;
    const auto at = [base, from](const char *p) { return base + (p - from); };
    // Where the line's position lies in this piece, or its start for an earlier one.
    const auto inPiece = [base, from, to](qint64 position) {
        return from + std::clamp<qint64>(position - base, 0, to - from);
    };

    const qint64 solidBefore = s.lastSolid;
    if (const char *solid = lastSolid(from, to)) {
        s.lastSolid = at(solid);
        s.lastSolidByte = *solid;
    }
    if (s.contentStart < 0) {
        const char *content = skipBlanks(from, to);
        if (content == to)
            return;
        s.contentStart = at(content);
        s.first = *content;
    }
    // The last solid byte before p, counting the earlier pieces.
    const auto solidUpTo = [&](const char *p) {
        const char *solid = lastSolid(from, p);
        return solid ? at(solid) : solidBefore;
    };

    if (s.first == '[') {
        const char *afterOpen = inPiece(s.contentStart + 1);
        if (s.nameStart < 0) {
            const char *name = skipBlanks(afterOpen, to);
            if (name != to)
                s.nameStart = at(name);
        }
        const qsizetype close = QByteArrayView(afterOpen, to - afterOpen).lastIndexOf(']');
        if (close >= 0) {
            s.lastClose = at(afterOpen + close);
            s.nameEnd = solidUpTo(afterOpen + close);
        }
        if (!wholeLine)
            keepHead(s.nameHead, s.nameStart, m_nameLimit, base, from, to);
    } else if (s.first != ';') {
        const char *afterEquals = from;
        if (s.equals < 0) {
            const char *content = inPiece(s.contentStart);
            const qsizetype equals = QByteArrayView(content, to - content).indexOf('=');
            if (equals >= 0) {
                s.equals = at(content + equals);
                s.keyEnd = solidUpTo(content + equals);
            }
            afterEquals = equals >= 0 ? content + equals + 1 : to;
        }
        if (s.equals >= 0 && s.valueStart < 0) {
            const char *value = skipBlanks(afterEquals, to);
            if (value != to)
                s.valueStart = at(value);
        }
        if (!wholeLine) {
            keepHead(s.keyHead, s.contentStart, m_nameLimit, base, from, to);
            // One byte more than the value limit: the closing quote may be cut after it.
            keepHead(s.valueHead, s.valueStart, m_valueLimit + 1, base, from, to);
        }
    }
}

void ProfileReader::finish(Line *line) const
{
    const Scan &s = m_line;
    line->carriageReturn = s.lastRaw == '\r';
    // The line's bytes from start on: in place, or from the head that begins at headStart.
    const auto bytes = [&s](const char *head, qint64 headStart, qint64 start, qint64 length) {
        if (length <= 0)
            return QByteArrayView();
        return QByteArrayView(s.inPlace ? s.inPlace + start : head + (start - headStart),
                              qsizetype(length));
    };
    const auto name = [&](const NameHead &head, qint64 start, qint64 length) {
        return length <= m_nameLimit ? std::optional(bytes(head.constData(), start, start, length))
                                     : std::nullopt;
    };
    if (s.contentStart < 0) {
        line->kind = Kind::Blank;
    } else if (s.first == '[') {
        if (s.lastClose < 0) {
            line->kind = Kind::Other;
            return;
        }
        line->kind = Kind::Section;
        const qint64 length =
            s.nameStart >= 0 && s.nameEnd >= s.nameStart ? s.nameEnd - s.nameStart + 1 : 0;
        line->name = name(s.nameHead, s.nameStart, length);
    } else if (s.first == ';') {
        line->kind = Kind::Other;
    } else {
        line->kind = Kind::Key;
        const qint64 keyEnd = s.equals < 0 ? s.lastSolid : s.keyEnd;
        line->name = name(s.keyHead, s.contentStart,
                          keyEnd >= s.contentStart ? keyEnd - s.contentStart + 1 : 0);
        if (s.valueStart < 0)
            return;
        const qint64 length = s.lastSolid - s.valueStart + 1;
        const char open = s.inPlace ? s.inPlace[s.valueStart] : s.valueHead.front();
        // Quotes go before the cut, so they cost no room.
        const bool quoted = length >= 2 && (open == '"' || open == '\'') && s.lastSolidByte == open;
        line->value = bytes(s.valueHead.constData(), s.valueStart, s.valueStart + (quoted ? 1 : 0),
                            qMin<qint64>(quoted ? length - 2 : length, m_valueLimit));
    }
}
