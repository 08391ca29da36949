/*
 * Reads pixel art and chooses a reader by the first bytes. XPM text is cut into its quoted strings
 * and handed to QImage's XPM array constructor. An IDX8 picture is decoded here into an indexed
 * image, and any other data goes to QImage::fromData. The XPM and IDX8 readers check their input
 * first and return a null image when they reject it.
 */
#include "platform/pixelart/pixelartfile.h"

#include <QFile>
#include <algorithm>
#include <vector>

namespace {

constexpr char XpmMark[] = "/* XPM */";
constexpr char IndexedMark[] = "IDX8";
// The 4-byte mark, followed by three 16-bit fields: the width at byte 4, the height at byte 6 and
// the number of colours at byte 8.
constexpr qsizetype IndexedHeaderSize = 10;

// The quoted strings of C source, in order, comments skipped. XPM strings hold no
// escapes; a string left open ends the list.
std::vector<QByteArray> quotedStrings(const QByteArray &source)
{
    std::vector<QByteArray> strings;
    qsizetype at = 0;
    while (at < source.size()) {
        // A comment is skipped whole, so a quote inside it starts no string. A comment that is
        // never closed ends the scan.
        if (source.at(at) == '/' && at + 1 < source.size() && source.at(at + 1) == '*') {
            const qsizetype end = source.indexOf("*/", at + 2);
            if (end < 0)
                break;
            at = end + 2;
        } else if (source.at(at) == '"') {
            const qsizetype end = source.indexOf('"', at + 1);
            if (end < 0)
                break;
            // mid drops both quote marks.
            strings.push_back(source.mid(at + 1, end - at - 1));
            at = end + 1;
        } else {
            ++at;
        }
    }
    return strings;
}

// The parser reads as many strings as the header announces: a short list must not
// send it past the end.
bool xpmComplete(const std::vector<QByteArray> &strings)
{
    if (strings.empty())
        return false;
    // The header string holds width, height, colours and characters per pixel. simplified lets any
    // whitespace separate them.
    const QList<QByteArray> header = strings.front().simplified().split(' ');
    if (header.size() < 4)
        return false;
    bool widthRead = false;
    bool heightRead = false;
    bool coloursRead = false;
    const qint64 width = header.at(0).toLongLong(&widthRead);
    const qint64 height = header.at(1).toLongLong(&heightRead);
    const qint64 colours = header.at(2).toLongLong(&coloursRead);
    // The header, one string per colour and one per row must all be present. For example, 16x8
    // with 4 colours needs at least 13 strings.
    return widthRead && heightRead && coloursRead && width > 0 && height > 0 && colours > 0 &&
           qint64(strings.size()) >= 1 + colours + height;
}

QImage fromXpm(const QByteArray &source)
{
    const std::vector<QByteArray> strings = quotedStrings(source);
    if (!xpmComplete(strings))
        return QImage();
    std::vector<const char *> lines;
    lines.reserve(strings.size() + 1);
    for (const QByteArray &string : strings)
        lines.push_back(string.constData());
    // The pointers refer into strings, which outlives the QImage constructor call.
    lines.push_back(nullptr);
    return QImage(lines.data());
}

int little16(const QByteArray &bytes, qsizetype at)
{
    // Low byte first, so the bytes 0x34 0x12 read as 0x1234.
    return quint8(bytes.at(at)) | quint8(bytes.at(at + 1)) << 8;
}

QImage fromIndexed(const QByteArray &bytes)
{
    if (bytes.size() < IndexedHeaderSize)
        return QImage();
    const int width = little16(bytes, 4);
    const int height = little16(bytes, 6);
    const int colours = little16(bytes, 8);
    // For example, 2 colours put the pixels at byte 10 + 6 = 16.
    const qsizetype pixelsAt = IndexedHeaderSize + 3 * qsizetype(colours);
    // The size must match exactly, so trailing or missing bytes are both rejected. A 3x2 picture
    // with 2 colours must be exactly 22 bytes.
    if (width == 0 || height == 0 || colours == 0 || colours > 256 ||
        bytes.size() != pixelsAt + qsizetype(width) * height)
        return QImage();
    QList<QRgb> palette;
    for (int colour = 0; colour < colours; ++colour) {
        const qsizetype at = IndexedHeaderSize + 3 * colour;
        palette.append(
            qRgb(quint8(bytes.at(at)), quint8(bytes.at(at + 1)), quint8(bytes.at(at + 2))));
    }
    const auto *pixels = reinterpret_cast<const uchar *>(bytes.constData() + pixelsAt);
    // One index past the palette rejects the whole picture before any image is made.
    if (*std::max_element(pixels, pixels + qsizetype(width) * height) >= colours)
        return QImage();
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(palette);
    // Rows are copied one at a time because QImage pads each scan line to a 32-bit boundary.
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels + qsizetype(y) * width, width, image.scanLine(y));
    return image;
}

} // namespace

QImage PixelArtFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return fromBytes(file.readAll());
}

QImage PixelArtFile::fromBytes(const QByteArray &bytes)
{
    if (bytes.startsWith(XpmMark))
        return fromXpm(bytes);
    if (bytes.startsWith(IndexedMark))
        return fromIndexed(bytes);
    return QImage::fromData(bytes);
}
