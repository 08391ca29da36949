/*
 * Grabs the X server for an object's lifetime. The connection is taken once at construction, so
 * the grab and its release go over the same one.
 */
#include "platform/x11/x11servergrab.h"

#include "platform/x11/x11connection.h"

#include <xcb/xcb.h>

X11ServerGrab::X11ServerGrab() : m_connection(X11Connection::connection())
{
    if (m_connection)
        xcb_grab_server(m_connection);
}

X11ServerGrab::~X11ServerGrab()
{
    if (m_connection) {
        xcb_ungrab_server(m_connection);
        xcb_flush(m_connection);
    }
}
