#pragma once

#include "platform/profile/bytesink.h"
#include "platform/profile/bytesource.h"

#include <QByteArray>
#include <QByteArrayView>

// Reading and editing profile text, from a file or from memory alike: "[section]"
// lines, each followed by "key=value" lines. Section and key names match without
// regard to (ASCII) case; a value between single or double quotes reads without them.
// Names and values are 8-bit text, kept byte for byte. The text is read in one pass
// with a bounded amount of memory, whatever its size; an edit writes the whole new
// text to the sink, with every line ended, and keeps every line it does not change.
namespace IniEditor {

// Room of a read, the terminating zero included: a value comes back cut to one less.
// The fuzz build makes it small, so that the short inputs it runs fastest reach it.
#ifdef MORPHO_FUZZ_READ_BUFFER_SIZE
enum { ReadBufferSize = MORPHO_FUZZ_READ_BUFFER_SIZE };
#else
enum { ReadBufferSize = 1024 };
#endif

// The value of the key in the first section of that name, or the default when the
// section or the key is missing or the source cannot be read.
QByteArray readString(const ByteSource &text, QByteArrayView section, QByteArrayView key,
                      QByteArrayView defaultValue);

// Whether an entry stays on its line: no line break anywhere, no "]" in the section, a
// key with no "=" that reads as a key.
bool fitsOnOneLine(QByteArrayView section, QByteArrayView key, QByteArrayView value);

// Sets the key in the first section of that name, the names taken without surrounding
// blanks: replaces its value, or adds the key, or adds the section at the end. False
// for an entry that does not fit on one line, or when the source or the sink fails.
bool writeString(const ByteSource &text, ByteSink &edited, QByteArrayView section,
                 QByteArrayView key, QByteArrayView value);

// Removes every section of that name with all its keys.
bool eraseSection(const ByteSource &text, ByteSink &edited, QByteArrayView section);

} // namespace IniEditor
