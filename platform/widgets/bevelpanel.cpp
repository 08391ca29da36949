#include "platform/widgets/bevelpanel.h"

#include <QPaintEvent>
#include <QPainter>
#include <qdrawutil.h>

BevelPanel::BevelPanel(Bevel bevel, QWidget *parent) : QWidget(parent), m_bevel(bevel)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void BevelPanel::paintEvent(QPaintEvent *event)
{
    // A repaint inside the bevel, such as a caret blinking in a child, has nothing to draw.
    const int width = bevelWidth();
    if (rect().adjusted(width, width, -width, -width).contains(event->region().boundingRect()))
        return;
    QPainter painter(this);
    paintBevel(painter);
}

void BevelPanel::paintBevel(QPainter &painter) const
{
    if (m_bevel == Bevel::None)
        return;
    qDrawShadePanel(&painter, rect(), palette(), m_bevel == Bevel::Lowered, 1);
}
