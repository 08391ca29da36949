#pragma once

#include <QImage>
#include <QSize>

// Our pixel art grows by whole pixels: every picture, icon and cursor is scaled by
// picking the nearest source pixel, never by blending, so its hard edges stay hard on
// screens of any pixel density.
namespace PixelArt {

// The whole number of device pixels that stands for one pixel of the art.
int scaleFactor(qreal devicePixelRatio);
// The factor for the densest screen of the program; 1 without a screen.
int screenScaleFactor();
// The art at the given size, each pixel the nearest pixel of the art.
QImage scaled(const QImage &art, QSize size);

} // namespace PixelArt
