/*
 * Keeps hint texts and tooltip switches as dynamic properties on QObjects and looks them up
 * through the parent chain up to the enclosing window. The part functions split a hint at its
 * first '|'.
 */
#include "platform/hints/hinttext.h"

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {
constexpr char HintProperty[] = "morphoHint";
constexpr char ShowHintProperty[] = "morphoShowHint";
} // namespace

void HintText::store(QObject *object, const QString &hint)
{
    object->setProperty(HintProperty, hint);
}

QString HintText::of(const QObject *object)
{
    return object ? object->property(HintProperty).toString() : QString();
}

QString HintText::inherited(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        QString hint = of(widget);
        // A window ends the search even when its hint is empty, so a dialog never borrows the hint
        // of the window that owns it.
        if (!hint.isEmpty() || widget->isWindow())
            return hint;
    }
    return {};
}

void HintText::setShowHint(QObject *object, bool on)
{
    object->setProperty(ShowHintProperty, on);
}

bool HintText::showsHint(const QObject *object)
{
    for (; object; object = object->parent()) {
        const QVariant own = object->property(ShowHintProperty);
        // An explicit false also ends the search, which switches tooltips off for that object
        // whatever its parents say.
        if (own.isValid())
            return own.toBool();
        if (object->isWidgetType() && static_cast<const QWidget *>(object)->isWindow())
            break;
    }
    return false;
}

QString HintText::shortPart(const QString &hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    // Only the first '|' splits the hint: "a|b|c" gives the short part "a" and the long part
    // "b|c".
    return bar < 0 ? hint : hint.left(bar);
}

QString HintText::longPart(const QString &hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}
