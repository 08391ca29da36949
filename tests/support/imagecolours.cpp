/*
 * Gathers each distinct pixel value of the image into a set; an empty image gives an empty set.
 */
#include "support/imagecolours.h"

QSet<QRgb> ImageColours::of(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return colours;
}
