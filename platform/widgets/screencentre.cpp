/*
 * Computes the top-left of a window centred on its screen by its size grown by the given frame
 * margins.
 */
#include "platform/widgets/screencentre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QPoint ScreenCentre::topLeft(const QWidget *window, const QMargins &frame)
{
    // A window not yet on a screen is centred on the primary one.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    const QSize outer = window->size().grownBy(frame);
    // Example: a 1024-wide screen and an outer width of 1100 give -38, raised to 0.
    return area.topLeft() + QPoint(std::max(0, (area.width() - outer.width()) / 2),
                                   std::max(0, (area.height() - outer.height()) / 2));
}
