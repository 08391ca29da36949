#pragma once

#include <QImage>
#include <QList>
#include <QPoint>

// Where a piece of pixel art shows in a picture: every place at which each opaque pixel of
// the art has its own colour in the picture (its transparent pixels may show anything).
namespace ArtPlaces {

QList<QPoint> in(const QImage &shown, const QImage &art);

} // namespace ArtPlaces
