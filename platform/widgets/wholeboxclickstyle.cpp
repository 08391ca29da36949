/*
 * Stretches a radio button's click rectangle to its option's whole rectangle; every other
 * sub-element is left to the base style.
 */
#include "platform/widgets/wholeboxclickstyle.h"

#include <QApplication>
#include <QPointer>
#include <QStyleOption>

WholeBoxClickStyle *WholeBoxClickStyle::instance()
{
    // Null again once the application deletes it, so a later call makes another.
    static QPointer<WholeBoxClickStyle> style;
    if (!style) {
        style = new WholeBoxClickStyle;
        style->setParent(qApp);
    }
    return style;
}

QRect WholeBoxClickStyle::subElementRect(SubElement element, const QStyleOption *option,
                                         const QWidget *widget) const
{
    if (element == SE_RadioButtonClickRect)
        return option->rect;
    return QProxyStyle::subElementRect(element, option, widget);
}
