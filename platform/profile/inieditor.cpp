#include "platform/profile/inieditor.h"

#include "platform/profile/profilereader.h"

#include <limits>

namespace {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Only ASCII letters fold: the bytes above 127 mean different letters in different
// code pages, and folding them could make two distinct names one.
bool sameName(const std::optional<QByteArray> &a, QByteArrayView b)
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
    bool addLine(const QByteArray &line) { return endLastLine() && m_output.write(line + '\n'); }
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
QByteArray lineEnd(const ProfileReader::Line &firstLine)
{
    return firstLine.carriageReturn ? "\r" : "";
}

// Replaces the key's value in the first section of that name, or adds the key after
// the section's last line that is not blank (so that the blank line before the next
// section stays where it is), or adds the section at the end after a blank line.
bool setValue(ProfileReader &reader, ProfileCopy &copy, const QByteArray &section,
              const QByteArray &key, const QByteArray &value)
{
    QByteArray end;
    bool anyLine = false;
    bool lastBlank = true;
    bool inSection = false;
    qint64 blankRun = -1; // where the section's trailing blank lines start
    ProfileReader::Line line;
    const auto entry = [&](const QByteArray &name) { return name + '=' + value + end; };
    while (reader.next(&line)) {
        if (!anyLine)
            end = lineEnd(line);
        anyLine = true;
        lastBlank = line.kind == ProfileReader::Kind::Blank;
        if (!inSection) {
            inSection = line.kind == ProfileReader::Kind::Section && sameName(line.name, section);
        } else if (line.kind == ProfileReader::Kind::Section) {
            return copy.copyTo(blankRun >= 0 ? blankRun : line.start) && copy.addLine(entry(key));
        } else if (line.kind == ProfileReader::Kind::Blank) {
            if (blankRun < 0)
                blankRun = line.start;
        } else {
            blankRun = -1;
            if (line.kind == ProfileReader::Kind::Key && sameName(line.name, key)) {
                // The key keeps its own spelling.
                if (!copy.copyTo(line.start) || !copy.addLine(entry(*line.name)))
                    return false;
                copy.skipTo(line.end);
                return true;
            }
        }
    }
    if (reader.failed())
        return false;
    if (inSection)
        return (blankRun >= 0 ? copy.copyTo(blankRun) : copy.finish()) && copy.addLine(entry(key));
    if (!copy.finish())
        return false;
    if (anyLine && !lastBlank && !copy.addLine(end))
        return false;
    return copy.addLine('[' + section + ']' + end) && copy.addLine(entry(key));
}

bool removeSections(ProfileReader &reader, ProfileCopy &copy, const QByteArray &section)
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

QByteArray readString(const ByteSource &text, const QByteArray &section, const QByteArray &key,
                      const QByteArray &defaultValue)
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
            return line.value;
        }
    }
    return defaultValue.left(ReadBufferSize - 1);
}

// A line break would split an entry, "]" would end a section name and "=" a key name.
bool fitsOnOneLine(const QByteArray &section, const QByteArray &key, const QByteArray &value)
{
    const auto breaksLine = [](const QByteArray &text) {
        return text.contains('\n') || text.contains('\r');
    };
    return !breaksLine(section) && !breaksLine(key) && !breaksLine(value) &&
           !section.contains(']') && !key.contains('=') && !key.trimmed().isEmpty() &&
           !key.trimmed().startsWith('[') && !key.trimmed().startsWith(';');
}

bool writeString(const ByteSource &text, ByteSink &edited, const QByteArray &section,
                 const QByteArray &key, const QByteArray &value)
{
    if (!fitsOnOneLine(section, key, value))
        return false;
    const QByteArray sectionName = section.trimmed();
    const QByteArray keyName = key.trimmed();
    ProfileReader reader(text, qMax(sectionName.size(), keyName.size()), ReadBufferSize - 1);
    ProfileCopy copy(text, edited);
    return setValue(reader, copy, sectionName, keyName, value) && copy.finish();
}

bool eraseSection(const ByteSource &text, ByteSink &edited, const QByteArray &section)
{
    const QByteArray name = section.trimmed();
    ProfileReader reader(text, name.size(), ReadBufferSize - 1);
    ProfileCopy copy(text, edited);
    return removeSections(reader, copy, name) && copy.finish();
}

} // namespace IniEditor
