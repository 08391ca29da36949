#pragma once

#include <QMargins>
#include <QPoint>

class QWidget;

// Where a window stands centred on its screen: half of what the screen leaves on
// each side, never less than 0, for the window's outer size (its frame included).
namespace ScreenCentre {

QPoint topLeft(const QWidget *window, const QMargins &frame);

} // namespace ScreenCentre
