#include "platform/help/helpkeyfilter.h"

#include "platform/help/helpcontext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

HelpKeyFilter::HelpKeyFilter(const RequestHelp &requestHelp, QObject *parent)
    : QObject(parent), m_requestHelp(requestHelp)
{
}

bool HelpKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A key reaches the window object first and the widget after it; only the widget counts.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (key->key() != Qt::Key_F1 || !widget)
        return false;
    // Accepted, the override keeps F1 from any shortcut.
    key->accept();
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (type == QEvent::KeyPress && !key->isAutoRepeat() && modifiers == Qt::NoModifier)
        requestHelp(widget);
    return true;
}

void HelpKeyFilter::requestHelp(QWidget *receiver)
{
    if (auto *menu = qobject_cast<QMenu *>(receiver->window())) {
        QAction *item = menu->activeAction();
        if (item && !item->isSeparator() && QApplication::activeWindow())
            m_requestHelp(HelpContext::forMenuItem(menu, item));
        return;
    }
    // The key goes to the focus widget, or to the window when nothing in it has the focus.
    if (const int context = HelpContext::forWidget(receiver))
        m_requestHelp(context);
}
