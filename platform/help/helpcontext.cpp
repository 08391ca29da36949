/*
 * Keeps a help context as an integer dynamic property on any object and finds the one F1 should
 * use by looking outwards from a widget or menu item.
 */
#include "platform/help/helpcontext.h"

#include <QAction>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace {
constexpr char HelpContextProperty[] = "morphoHelpContext";
} // namespace

void HelpContext::set(QObject *object, int context)
{
    object->setProperty(HelpContextProperty, context);
}

int HelpContext::of(const QObject *object)
{
    // A null object or an unset property both give 0, since an invalid variant converts to 0.
    return object ? object->property(HelpContextProperty).toInt() : None;
}

int HelpContext::forWidget(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (const int context = of(widget))
            return context;
        // The window itself is still checked before the search stops at it.
        if (widget->isWindow())
            break;
    }
    return None;
}

int HelpContext::forMenuItem(const QMenu *menu, const QAction *item)
{
    int context = of(item);
    while (context == None && menu) {
        context = of(menu->menuAction());
        // The climb ends at the first parent that is not a menu, returning 0 if nothing was found.
        menu = qobject_cast<const QMenu *>(menu->parentWidget());
    }
    return context;
}
