#pragma once

class QAction;
class QMenu;
class QObject;
class QWidget;

// The help context of a widget, window or menu item: the number of the help topic that
// F1 asks for there. Kept as a dynamic property, 0 where nothing is set.
namespace HelpContext {

// No topic of its own: F1 over a window looks further out; a menu item's 0 is still
// asked for, as the menu's own help handling did.
constexpr int None = 0;

void set(QObject *object, int context);
int of(const QObject *object);

// F1 over a window: the first context that is not 0, from the widget outwards up
// to its window; 0 when there is none.
int forWidget(const QWidget *widget);
// F1 on a highlighted menu item: the item's context or, when that is 0, that of
// the items that open the menus around it.
int forMenuItem(const QMenu *menu, const QAction *item);

} // namespace HelpContext
