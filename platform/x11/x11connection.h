#pragma once

#include <QtGlobal>

struct xcb_connection_t;

// The program's connection to the X server, as Qt's xcb platform holds it. Every helper of
// this folder is a no-op, or gives an empty result, when there is none (as in offscreen
// tests).
namespace X11Connection {

bool available();
// Null when the program does not run on the xcb platform.
xcb_connection_t *connection();
// The root window of the connection's first screen.
quint32 root(xcb_connection_t *c);

} // namespace X11Connection
