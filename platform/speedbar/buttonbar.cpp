#include "platform/speedbar/buttonbar.h"

ButtonBar::ButtonBar(QWidget *parent) : BevelPanel(Bevel::Lowered, parent) {}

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
