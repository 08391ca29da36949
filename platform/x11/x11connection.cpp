/*
 * Hands out the xcb connection that Qt's X11 platform already holds. Every helper here asks for it
 * again on each call and keeps none of its own, so no helper can hold a connection Qt has ended.
 */
#include "platform/x11/x11connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

// Comes from Qt's native interface. Null before the application object exists or when Qt runs on
// another platform.
xcb_connection_t *X11Connection::connection()
{
    if (!qGuiApp)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool X11Connection::available()
{
    return connection() != nullptr;
}

quint32 X11Connection::root(xcb_connection_t *c)
{
    // The first screen's root. Other screens are not looked at.
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}
