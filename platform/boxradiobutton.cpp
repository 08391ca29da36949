#include "boxradiobutton.h"

bool BoxRadioButton::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}
