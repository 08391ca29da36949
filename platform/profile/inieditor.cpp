#include "platform/profile/inieditor.h"

#include "platform/profile/profilereader.h"

#include <initializer_list>
#include <limits>

namespace {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Only ASCII letters fold: the bytes above 127 mean different letters in different
// code pages, and folding them could make two distinct names one.
bool sameName(const std::optional<QByteArrayView> &a, QByteArrayView b)
{
    if (!a || a->size() != b.size())
        return false;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (asciiLower(a->at(i)) != asciiLower(b[i]))
            return false;
    }
    return true;
}

// The edited text: ranges of the old text copied as they stand, lines of ours between
// them. Every line of the result ends with "\n", the old last line included.
class ProfileCopy
{
public:
    ProfileCopy(const ByteSource &input, ByteSink &output) : m_input(input), m_output(output) {}

    bool copyTo(qint64 offset)
    {
        if (m_copied >= offset)
            return true;
        if (!m_output.copy(m_input, m_copied, offset))
            return false;
        m_copied = offset;
        return true;
    }
    void skipTo(qint64 offset) { m_copied = offset; }
    bool addLine(std::initializer_list<QByteArrayView> parts)
    {
        if (!endLastLine())
            return false;
        for (const QByteArrayView part : parts) {
            if (!m_output.write(part))
                return false;
        }
        return m_output.write("\n");
    }
    // The rest of the old text.
    bool finish()
    {
        const std::optional<qint64> size = m_input.size();
        return size && copyTo(*size) && endLastLine();
    }

private:
    bool endLastLine() { return m_output.last().value_or('\n') == '\n' || m_output.write("\n"); }

    const ByteSource &m_input;
    ByteSink &m_output;
    qint64 m_copied = 0;
};

// A text that its owner made CRLF gets CRLF lines from us too.
QByteArrayView lineEnd(const ProfileReader::Line &firstLine)
{
    return firstLine.carriageReturn ? "\r" : "";
}

// Replaces the key's value in the first section of that name, or adds the key after
// the section's last line that is not blank (so that the blank line before the next
// section stays where it is), or adds the section at the end after a blank line.
bool setValue(ProfileReader &reader, ProfileCopy &copy, QByteArrayView section, QByteArrayView key,
              QByteArrayView value)
{
    QByteArrayView end;
    bool anyLine = false;
    bool lastBlank = true;
    bool inSection = false;
    qint64 blankRun = -1; // where the section's trailing blank lines start
    ProfileReader::Line line;
    const auto addEntry = [&](QByteArrayView name) {
        return copy.addLine({name, "=", value, end});
    };
    while (reader.next(&line)) {
        if (!anyLine)
            end = lineEnd(line);
        anyLine = true;
        lastBlank = line.kind == ProfileReader::Kind::Blank;
        if (!inSection) {
            inSection = line.kind == ProfileReader::Kind::Section && sameName(line.name, section);
        } else if (line.kind == ProfileReader::Kind::Section) {
            return copy.copyTo(blankRun >= 0 ? blankRun : line.start) && addEntry(key);
        } else if (line.kind == ProfileReader::Kind::Blank) {
            if (blankRun < 0)
                blankRun = line.start;
        } else {
            blankRun = -1;
            if (line.kind == ProfileReader::Kind::Key && sameName(line.name, key)) {
                // The key keeps its own spelling.
                if (!copy.copyTo(line.start) || !addEntry(*line.name))
                    return false;
                copy.skipTo(line.end);
                return true;
            }
        }
    }
    if (reader.failed())
        return false;
    if (inSection)
        return (blankRun >= 0 ? copy.copyTo(blankRun) : copy.finish()) && addEntry(key);
    if (!copy.finish())
        return false;
    if (anyLine && !lastBlank && !copy.addLine({end}))
        return false;
    return copy.addLine({"[", section, "]", end}) && addEntry(key);
}

bool removeSections(ProfileReader &reader, ProfileCopy &copy, QByteArrayView section)
{
    bool dropping = false;
    ProfileReader::Line line;
    while (reader.next(&line)) {
        if (line.kind != ProfileReader::Kind::Section)
            continue;
        const bool drop = sameName(line.name, section);
        if (drop == dropping)
            continue;
        if (drop && !copy.copyTo(line.start))
            return false;
        if (!drop)
            copy.skipTo(line.start);
        dropping = drop;
    }
    if (dropping)
        copy.skipTo(std::numeric_limits<qint64>::max());
    return !reader.failed();
}

} // namespace

namespace IniEditor {

QByteArray readString(const ByteSource &text, QByteArrayView section, QByteArrayView key,
                      QByteArrayView defaultValue)
{
    ProfileReader reader(text, qMax(section.size(), key.size()), ReadBufferSize - 1);
    ProfileReader::Line line;
    bool inSection = false;
    while (reader.next(&line)) {
        if (line.kind == ProfileReader::Kind::Section) {
            // Only the first section of that name counts.
            if (inSection)
                break;
            inSection = sameName(line.name, section);
        } else if (inSection && line.kind == ProfileReader::Kind::Key && sameName(line.name, key)) {
            return line.value.toByteArray();
        }
    }
    return defaultValue.first(qMin<qsizetype>(defaultValue.size(), ReadBufferSize - 1))
        .toByteArray();
}

// A line break would split an entry, "]" would end a section name and "=" a key name.
bool fitsOnOneLine(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    const auto breaksLine = [](QByteArrayView text) {
        return text.contains('\n') || text.contains('\r');
    };
    return !breaksLine(section) && !breaksLine(key) && !breaksLine(value) &&
           !section.contains(']') && !key.contains('=') && !key.trimmed().isEmpty() &&
           !key.trimmed().startsWith('[') && !key.trimmed().startsWith(';');
}

bool writeString(const ByteSource &text, ByteSink &edited, QByteArrayView section,
                 QByteArrayView key, QByteArrayView value)
{
    if (!fitsOnOneLine(section, key, value))
        return false;
    const QByteArrayView sectionName = section.trimmed();
    const QByteArrayView keyName = key.trimmed();
    ProfileReader reader(text, qMax(sectionName.size(), keyName.size()), ReadBufferSize - 1);
    ProfileCopy copy(text, edited);
    return setValue(reader, copy, sectionName, keyName, value) && copy.finish();
}

bool eraseSection(const ByteSource &text, ByteSink &edited, QByteArrayView section)
{
    const QByteArrayView name = section.trimmed();
    ProfileReader reader(text, name.size(), ReadBufferSize - 1);
    ProfileCopy copy(text, edited);
    return removeSections(reader, copy, name) && copy.finish();
}

} // namespace IniEditor
