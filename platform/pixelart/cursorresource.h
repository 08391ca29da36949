#pragma once

#include <QCursor>
#include <QPoint>
#include <QString>

// A monochrome cursor from a picture of black, white and transparent pixels.
namespace CursorResource {

// The standard arrow when the picture cannot be read.
QCursor load(const QString &path, QPoint hotSpot);

} // namespace CursorResource
