// The INI reader and editor on arbitrary text in memory: every read and every edit gives
// what the plain whole-text model gives, whatever pieces the text comes in; a value
// written reads back, and the lines outside the section written are kept byte for byte.
//
// The input is split without copies, for speed: one byte for the operation (read, write,
// erase), one for the size of the pieces the text comes in (whole from 32 on), one for the
// section's length, one for the key's, two for the value's (low byte first), then the
// section, the key, the value and, for the rest, the text.
#include "platform/profile/inieditor.h"
#include "profilemodel.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_rest(reinterpret_cast<const char *>(data), qsizetype(size))
    {
    }

    int number(int most)
    {
        if (m_rest.isEmpty())
            return 0;
        const int value = uchar(m_rest.front()) % (most + 1);
        m_rest = m_rest.sliced(1);
        return value;
    }
    QByteArrayView bytes(qsizetype size)
    {
        const QByteArrayView taken = m_rest.first(qMin(size, m_rest.size()));
        m_rest = m_rest.sliced(taken.size());
        return taken;
    }
    QByteArrayView rest() const { return m_rest; }

private:
    QByteArrayView m_rest;
};

// What the editor documents that it refuses: an entry that would not stay on its line.
bool fitsOnOneLine(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    const auto breaksLine = [](QByteArrayView text) {
        return text.contains('\n') || text.contains('\r');
    };
    const QByteArrayView name = key.trimmed();
    return !breaksLine(section) && !breaksLine(key) && !breaksLine(value) &&
           !section.contains(']') && !key.contains('=') && !name.isEmpty() &&
           !name.startsWith('[') && !name.startsWith(';');
}

// A value that reads back as written: no blanks around it, no enclosing quotes, and room
// enough in the read buffer.
bool readsBackAsWritten(QByteArrayView value)
{
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return value == value.trimmed() && !quoted && value.size() < IniEditor::ReadBufferSize;
}

// Lines outside the first section of that name are the old text's lines, byte for byte.
void requireOtherLinesKept(const ProfileModel &before, const ProfileModel &after,
                           QByteArrayView section)
{
    const auto same = [&](qsizetype from, qsizetype to, qsizetype shift) {
        for (qsizetype i = from; i < to; ++i)
            require(after.line(i + shift) == before.line(i));
    };
    const qsizetype in = before.lineCount();
    const qsizetype out = after.lineCount();
    const qsizetype header = before.findSection(section);
    if (header < 0) {
        require(out >= in);
        same(0, in, 0);
        return;
    }
    const qsizetype tail = in - before.sectionEnd(header);
    require(out >= header + 1 + tail);
    same(0, header + 1, 0);
    same(in - tail, in, out - in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return -1;
    Input input(data, size);
    const int operation = input.number(2);
    // The text in pieces of 1 to 32 bytes, as a file gives a long file, or most often whole.
    const int pieceByte = input.number(255);
    const qsizetype piece = pieceByte < 32 ? pieceByte + 1 : 0;
    const int sectionSize = input.number(24);
    const int keySize = input.number(24);
    const int valueSize = input.number(255) + 256 * input.number(4);
    const QByteArrayView section = input.bytes(sectionSize);
    const QByteArrayView key = input.bytes(keySize);
    const QByteArrayView value = input.bytes(valueSize);
    const QByteArrayView contents = input.rest();
    const auto text = [piece](QByteArrayView bytes) {
        return piece > 0 ? ByteSource(bytes, piece) : ByteSource(bytes);
    };
    const QByteArrayView fallback = "\x01par d\xE9"
                                    "faut";
    const ProfileModel model(contents);

    if (operation == 0) {
        require(IniEditor::readString(text(contents), section, key, fallback) ==
                model.read(section, key, fallback));
        return 0;
    }
    const QByteArrayView sectionName = section.trimmed();
    const QByteArrayView keyName = key.trimmed();
    QByteArray after;
    after.reserve(contents.size() + section.size() + key.size() + value.size() + 8);
    ByteSink edited(&after);
    if (operation == 1) {
        const bool written = IniEditor::writeString(text(contents), edited, section, key, value);
        require(written == fitsOnOneLine(section, key, value));
        if (!written) {
            // A refused entry writes nothing.
            require(after.isEmpty());
            return 0;
        }
        require(after == model.written(sectionName, keyName, value));
        // The edited text is read like any other: what is left to check is what the model
        // promises of it.
        const ProfileModel changed(after);
        if (readsBackAsWritten(value))
            require(changed.read(sectionName, keyName, fallback) == value);
        requireOtherLinesKept(model, changed, sectionName);
    } else {
        require(IniEditor::eraseSection(text(contents), edited, section));
        require(after == model.erased(sectionName));
    }
    return 0;
}
