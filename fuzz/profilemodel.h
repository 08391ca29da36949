/*
 * Splits the whole text into lines once, parses each line into views of its raw bytes, trimmed
 * content, section name, key and value, and answers every query from that list. findSection,
 * sectionEnd and findKey locate lines by index, read looks a value up through them, and written
 * and erased rebuild the full text from the same line views. Every view points into the caller's
 * contents, so nothing here is copied until a result is built.
 */
#pragma once

// The profile conventions once more, the plain way: the whole text in memory as a list
// of lines. The fuzz target holds IniEditor, which streams, to what this gives.

#include "platform/profile/inieditor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>
#include <optional>

// Names compare through same, so "[Main]" and "[main]" are one section, but non-ASCII letters must
// match byte for byte.
class ProfileModel
{
public:
    // The model looks into the contents, which must outlive it.
    explicit ProfileModel(QByteArrayView contents) : m_size(contents.size())
    {
        // A final "\n" opens no empty last line, because start then equals the size and the loop
        // ends: "a\nb\n" and "a\nb" both give the lines "a" and "b", and empty contents give none.
        for (qsizetype start = 0; start < contents.size();) {
            qsizetype end = contents.indexOf('\n', start);
            if (end < 0)
                end = contents.size();
            // Only the first line is told it is first, so a byte order mark is skipped there
            // alone.
            m_parsed.append(parse(contents.sliced(start, end - start), start == 0));
            start = end + 1;
        }
        // The whole text counts as CRLF when its first line keeps a trailing "\r"; that "\r" stays
        // inside each line view and is copied back unchanged.
        m_crlf = !m_parsed.isEmpty() && m_parsed.first().line.endsWith('\r');
    }

    qsizetype lineCount() const { return m_parsed.size(); }
    QByteArrayView line(qsizetype i) const { return m_parsed.at(i).line; }

    // The first section of that name, or -1, and the line after its last one.
    qsizetype findSection(QByteArrayView name) const
    {
        for (qsizetype i = 0; i < m_parsed.size(); ++i) {
            if (m_parsed.at(i).section && same(*m_parsed.at(i).section, name))
                return i;
        }
        return -1;
    }
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < m_parsed.size() && !m_parsed.at(i).section)
            ++i;
        return i;
    }
    qsizetype findKey(qsizetype header, QByteArrayView name) const
    {
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            if (m_parsed.at(i).key && same(*m_parsed.at(i).key, name))
                return i;
        }
        return -1;
    }

    QByteArrayView read(QByteArrayView sectionName, QByteArrayView keyName,
                        QByteArrayView fallback) const
    {
        const qsizetype header = findSection(sectionName);
        const qsizetype line = header < 0 ? -1 : findKey(header, keyName);
        const QByteArrayView found = line < 0 ? fallback : m_parsed.at(line).value;
        // Found values and the fallback alike are cut to ReadBufferSize - 1 bytes, so a longer
        // value reads back shortened.
        return found.first(qMin<qsizetype>(found.size(), IniEditor::ReadBufferSize - 1));
    }

    // The contents after the key is set in the section.
    QByteArray written(QByteArrayView sectionName, QByteArrayView keyName, QByteArrayView v) const
    {
        // New lines take the "\r" of a CRLF text so they match their neighbours.
        const QByteArrayView end = m_crlf ? "\r" : "";
        QByteArray result;
        result.reserve(m_size + sectionName.size() + keyName.size() + v.size() + 16);
        const auto addEntry = [&](QByteArrayView name) {
            result.append(name).append('=').append(v).append(end).append('\n');
        };
        const auto addLines = [&](qsizetype from, qsizetype to) {
            // Each kept line gets its "\n" back, the last one included, so a result always ends
            // with "\n" unless it is empty.
            for (qsizetype i = from; i < to; ++i)
                result.append(line(i)).append('\n');
        };
        const qsizetype header = findSection(sectionName);
        if (header < 0) {
            addLines(0, lineCount());
            // A blank line separates the new section only when the last line has content, so a
            // text already ending in a blank line gets no second one.
            if (!m_parsed.isEmpty() && !m_parsed.last().content.isEmpty())
                result.append(end).append('\n');
            result.append('[').append(sectionName).append(']').append(end).append('\n');
            addEntry(keyName);
        } else if (const qsizetype existing = findKey(header, keyName); existing >= 0) {
            addLines(0, existing);
            // The key is written as the file spelt it, not as asked, and the old line's
            // indentation and quotes are dropped.
            addEntry(*m_parsed.at(existing).key);
            addLines(existing + 1, lineCount());
        } else {
            // The entry goes before the section's trailing blank lines but never above its header:
            // header at 2, "a=1" at 3, a blank at 4 and the next header at 5 put the entry at 4.
            qsizetype at = sectionEnd(header);
            while (at > header + 1 && m_parsed.at(at - 1).content.isEmpty())
                --at;
            addLines(0, at);
            addEntry(keyName);
            addLines(at, lineCount());
        }
        return result;
    }

    // The contents without any section of that name.
    QByteArray erased(QByteArrayView name) const
    {
        QByteArray result;
        result.reserve(m_size + 1);
        bool dropping = false;
        for (qsizetype i = 0; i < lineCount(); ++i) {
            // Each header switches dropping on or off, so lines before the first header always
            // stay and every section with that name goes, not only the first.
            if (m_parsed.at(i).section)
                dropping = same(*m_parsed.at(i).section, name);
            if (!dropping)
                result.append(line(i)).append('\n');
        }
        return result;
    }

    // ASCII letters alone fold.
    static bool same(QByteArrayView a, QByteArrayView b)
    {
        // Adding 32 lowers only 'A' to 'Z'; every other byte compares as it is.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (lower(a[i]) != lower(b[i]))
                return false;
        }
        return true;
    }

private:
    struct Parsed
    {
        QByteArrayView line;    // without its "\n"
        QByteArrayView content; // without blanks around it, nor the text's byte order mark
        // Set only on header lines, from the first '[' to the last ']': "[ a]b ]" names the
        // section "a]b".
        std::optional<QByteArrayView> section;
        // Set on any line that is not blank, a comment or a '[' line, even without '=', in which
        // case the whole content is the key and the value is empty.
        std::optional<QByteArrayView> key;
        QByteArrayView value;
    };

    static Parsed parse(QByteArrayView line, bool first)
    {
        Parsed parsed;
        parsed.line = line;
        // The mark is cut from the content only; line keeps it, so rewritten text reproduces it.
        if (first && line.startsWith("\xEF\xBB\xBF"))
            line = line.sliced(3);
        parsed.content = line.trimmed();
        const QByteArrayView text = parsed.content;
        if (text.startsWith('[') && text.contains(']'))
            parsed.section = text.sliced(1, text.lastIndexOf(']') - 1).trimmed();
        // A '[' line with no ']' is neither header nor entry and is only carried along.
        if (text.isEmpty() || text.startsWith(';') || text.startsWith('['))
            return parsed;
        const qsizetype equals = text.indexOf('=');
        parsed.key = text.first(equals < 0 ? text.size() : equals).trimmed();
        QByteArrayView v = equals < 0 ? QByteArrayView() : text.sliced(equals + 1).trimmed();
        // One matching pair of quotes around the value is removed: "'x'" reads as x, while a lone
        // "'" stays.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.sliced(1, v.size() - 2);
        parsed.value = v;
        return parsed;
    }

    // The input size, used to size the result buffer before it is rebuilt.
    qsizetype m_size = 0;
    // Room for the lines of a usual settings file without taking memory from the heap.
    QVarLengthArray<Parsed, 64> m_parsed;
    bool m_crlf = false;
};
