/*
 * Paints the stored picture scaled to the control's whole rectangle with smoothing off; setting a
 * new picture schedules a repaint.
 */
#include "platform/widgets/stretchedimage.h"

#include <QPainter>

StretchedImage::StretchedImage(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void StretchedImage::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void StretchedImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(rect(), m_picture);
}
