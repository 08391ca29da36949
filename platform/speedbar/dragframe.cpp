/*
 * A dotted frame widget in three one-pixel rings, drawn by inverting each pixel under it. It
 * starts hidden, takes no focus and lets the mouse through. showAt moves it and brings it to the
 * front.
 */
#include "platform/speedbar/dragframe.h"

#include <QPainter>
#include <QPolygon>

DragFrame::DragFrame(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void DragFrame::showAt(const QRect &rect)
{
    // A drag sends many moves over the same edge; those cause no new geometry or raise.
    if (isVisible() && geometry() == rect)
        return;
    setGeometry(rect);
    raise();
    show();
}

void DragFrame::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    // The dots keep their places in the parent wherever the frame moves.
    const int phase = x() + y();
    QPolygon dots;
    for (int y = 0; y < h; ++y) {
        // The first and last Rings rows are dotted across their full width; every other row is
        // dotted only in its first and last Rings columns.
        const bool edgeRow = y < Rings || y >= h - Rings;
        for (int x = 0; x < w; ++x) {
            // Skips the middle of the row. The second test keeps x from going backwards when the
            // frame is narrower than two rings.
            if (!edgeRow && x == Rings && w - Rings > x)
                x = w - Rings;
            if (((x + y + phase) & 1) == 0)
                dots.append(QPoint(x, y));
        }
    }
    QPainter painter(this);
    // Each drawn point inverts the destination pixel, so drawing a second time at the same place
    // would restore it.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(Qt::black);
    painter.drawPoints(dots);
}
