#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reads the program's own pictures without the toolkit's image readers, which load
// every image format plugin the first time they read anything. Two formats:
// - XPM text, as written by resources/draw_art.py; it goes to the toolkit's own XPM
//   parser as the array of its strings;
// - "IDX8", a palette picture stored as is, for the large wallpaper, whose XPM parse
//   would cost more than the plugins: the 4 bytes "IDX8", then the width, the height
//   and the number of colours (1 to 256) as 16-bit little-endian integers, the colours
//   as red, green, blue bytes, then one colour index per pixel, row after row. It
//   exists only for the benchmark's rows "start-up: first painted frame" and
//   "callgrind: instructions to first idle" (bench/, README's table).
// Anything else is read by the toolkit as usual. A damaged picture reads as null.
namespace PixelArtFile {

QImage read(const QString &path);
QImage fromBytes(const QByteArray &bytes);

} // namespace PixelArtFile
