#include "platform/widgets/boxradiobutton.h"

#include "platform/widgets/wholeboxclickstyle.h"

BoxRadioButton::BoxRadioButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
    setStyle(WholeBoxClickStyle::instance());
}
