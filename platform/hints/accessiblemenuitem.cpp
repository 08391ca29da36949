/*
 * Gives screen readers an accessible object for each menu action that carries a hint, through a
 * factory installed once per process. The factory answers only for QAction objects used by some
 * QMenu that have a non-empty hint. Each such item is named by its caption without mnemonic
 * markers, described by its whole hint, and reports its geometry and state from its menu. It has
 * no children and offers a single press action, which triggers the QAction.
 */
#include "platform/hints/accessiblemenuitem.h"

#include "platform/hints/hinttext.h"

#include <QAction>
#include <QMenu>

namespace {

// The caption as read aloud: "&Calculer" is "Calculer", "&&" a single "&".
QString withoutMnemonic(const QString &caption)
{
    // Each '&' is dropped and the character after it is kept as it is, so "Cal&&cul &x" reads
    // "Cal&cul x"; a trailing '&' stays.
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        text += caption.at(i);
    }
    return text;
}

// The letter that chooses the item while the menu is open.
QString mnemonic(const QString &caption)
{
    // A '&' followed by any other character gives that character, uppercased; a "&&" pair is
    // skipped whole, so "&&&F" yields "F".
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) != u'&')
            return caption.at(i + 1).toUpper();
        ++i;
    }
    return QString();
}

QMenu *menuOf(const QAction *action)
{
    // The first menu among the action's users is taken, so an action in several menus reports that
    // menu as its parent.
    for (QObject *user : action->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(user))
            return menu;
    }
    return nullptr;
}

QAccessibleInterface *describedMenuItem(const QString &className, QObject *object)
{
    // Qt asks the factory about every object it makes accessible; returning null leaves other
    // objects, and actions with no menu or no hint, to Qt's default interfaces.
    if (className != u"QAction")
        return nullptr;
    auto *action = static_cast<QAction *>(object);
    QMenu *menu = menuOf(action);
    if (!menu || HintText::of(action).isEmpty())
        return nullptr;
    return new AccessibleMenuItem(menu, action);
}

} // namespace

AccessibleMenuItem::AccessibleMenuItem(QMenu *menu, QAction *action)
    : QAccessibleObject(action), m_menu(menu)
{
}

void AccessibleMenuItem::install()
{
    // The static flag makes repeated calls from AccessibleHint::set install the factory only once.
    static bool installed = false;
    if (installed)
        return;
    QAccessible::installFactory(describedMenuItem);
    installed = true;
}

QAction *AccessibleMenuItem::action() const
{
    return static_cast<QAction *>(object());
}

bool AccessibleMenuItem::isValid() const
{
    // m_menu is a QPointer, so the item becomes invalid once its menu is destroyed, even while the
    // action lives on.
    return QAccessibleObject::isValid() && m_menu;
}

QAccessibleInterface *AccessibleMenuItem::parent() const
{
    return QAccessible::queryAccessibleInterface(m_menu);
}

QAccessibleInterface *AccessibleMenuItem::child(int) const
{
    return nullptr;
}

int AccessibleMenuItem::childCount() const
{
    return 0;
}

int AccessibleMenuItem::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QString AccessibleMenuItem::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return withoutMnemonic(action()->text());
    case QAccessible::Description:
        // Shown whole in the hint line while the item is highlighted, and read whole.
        return HintText::of(action());
    case QAccessible::Accelerator:
        return mnemonic(action()->text());
    default:
        return QString();
    }
}

QRect AccessibleMenuItem::rect() const
{
    if (!m_menu || !m_menu->isVisible())
        return QRect();
    // actionGeometry is in the menu's own coordinates; translating by the menu's global origin
    // gives the screen rectangle.
    const QRect place = m_menu->actionGeometry(action());
    return place.translated(m_menu->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role AccessibleMenuItem::role() const
{
    return action()->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State AccessibleMenuItem::state() const
{
    QAccessible::State state;
    const QAction *item = action();
    // Separators report as disabled and unfocusable; focused follows the menu's highlighted item,
    // the same item whose hint HintTracker shows.
    state.invisible = !m_menu || !m_menu->isVisible() || !item->isVisible();
    state.focusable = !item->isSeparator();
    state.focused = m_menu && m_menu->activeAction() == item;
    state.hotTracked = true;
    state.disabled = item->isSeparator() || !item->isEnabled();
    state.checkable = item->isCheckable();
    state.checked = item->isChecked();
    return state;
}

void *AccessibleMenuItem::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList AccessibleMenuItem::actionNames() const
{
    if (action()->isSeparator())
        return {};
    return {pressAction()};
}

void AccessibleMenuItem::doAction(const QString &actionName)
{
    // A press is refused for disabled items and separators, which matches what actionNames offers.
    if (actionName == pressAction() && action()->isEnabled() && !action()->isSeparator())
        action()->trigger();
}

QStringList AccessibleMenuItem::keyBindingsForAction(const QString &actionName) const
{
    // The mnemonic is the only key binding reported, for example "C" for "&Calculer"; an item
    // without one reports none.
    const QString key = mnemonic(action()->text());
    if (actionName != pressAction() || key.isEmpty())
        return {};
    return {key};
}
