/*
 * Finds each top-left position at which the art fits wholly inside the picture and every opaque
 * art pixel equals the picture's pixel there, by trying every such position in rows from the top.
 */
#include "support/artplaces.h"

namespace {

bool showsAt(const QImage &shown, const QImage &art, QPoint at)
{
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            const QRgb pixel = art.pixel(x, y);
            if (qAlpha(pixel) == 255 && shown.pixel(at.x() + x, at.y() + y) != pixel)
                return false;
        }
    }
    return true;
}

} // namespace

QList<QPoint> ArtPlaces::in(const QImage &shown, const QImage &art)
{
    // Both are converted to ARGB32, so compared pixel values share one encoding and a fully opaque
    // pixel has alpha 255.
    const QImage picture = shown.convertToFormat(QImage::Format_ARGB32);
    const QImage opaque = art.convertToFormat(QImage::Format_ARGB32);
    QList<QPoint> places;
    // An art taller or wider than the picture gives an empty list.
    for (int y = 0; y + opaque.height() <= picture.height(); ++y) {
        for (int x = 0; x + opaque.width() <= picture.width(); ++x) {
            if (showsAt(picture, opaque, QPoint(x, y)))
                places.append(QPoint(x, y));
        }
    }
    return places;
}
