/*
 * Turns a screen's pixel ratio into a whole scale factor and enlarges art by copying pixels.
 * scaled maps each target pixel back to one source pixel by integer division.
 */
#include "platform/pixelart/pixelart.h"

#include <QGuiApplication>
#include <cmath>

int PixelArt::scaleFactor(qreal devicePixelRatio)
{
    // Rounds to the nearest whole number, so 1.5 gives 2 and 1.25 gives 1. Any ratio below 0.5
    // still gives 1.
    return std::max(1, int(std::lround(devicePixelRatio)));
}

int PixelArt::screenScaleFactor()
{
    // Without a GUI application there is no screen, so the factor is 1.
    const auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return application ? scaleFactor(application->devicePixelRatio()) : 1;
}

QImage PixelArt::scaled(const QImage &art, QSize size)
{
    if (art.isNull() || size.isEmpty())
        return QImage();
    const QImage source = art.convertToFormat(QImage::Format_ARGB32);
    if (size == source.size())
        return source;
    QImage result(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        // The source row is y * sourceHeight / height, rounded down. A 2-row source drawn 6 rows
        // high takes rows 0–2 from row 0 and rows 3–5 from row 1.
        const auto *from = reinterpret_cast<const QRgb *>(
            source.constScanLine(y * source.height() / size.height()));
        auto *to = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            to[x] = from[x * source.width() / size.width()];
    }
    return result;
}
