/*
 * A radio button whose style is set to WholeBoxClickStyle::instance() on construction.
 */
#include "boxradiobutton.h"

#include "wholeboxclickstyle.h"

BoxRadioButton::BoxRadioButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
    setStyle(WholeBoxClickStyle::instance());
}
