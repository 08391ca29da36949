/*
 * Keeps the bar's options and button geometry: new options repaint, a new button size places the
 * buttons again, and a new offset is only recorded.
 */
#include "platform/speedbar/buttonbar.h"

#include <QCommonStyle>

ButtonBar::ButtonBar(QWidget *parent)
    : BevelPanel(Bevel::Lowered, parent), m_frameStyle(new QCommonStyle)
{
    m_frameStyle->setParent(this);
}

void ButtonBar::setOptions(Options options)
{
    m_options = options;
    update();
}

void ButtonBar::setButtonSize(QSize size)
{
    m_buttonSize = size;
    placeButtons();
}

void ButtonBar::setButtonOffset(QPoint offset)
{
    m_buttonOffset = offset;
}
