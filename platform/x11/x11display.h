#pragma once

#include <QString>

struct xcb_connection_t;

// The X server the program is a client of, whatever desktop session it runs in: its
// single-instance guard, application window and window placement are X11 behaviour.
class X11Display
{
public:
    // Makes Qt use its X11 platform (Xwayland in a Wayland session), whatever the session
    // type, WAYLAND_DISPLAY or QT_QPA_PLATFORM say. Must run before the application object.
    static void useX11Platform();
    // Connects to the X server of DISPLAY and waits for one answer, a few seconds at most.
    // The open connection when it answered (the caller disconnects it); else null, and
    // `failure` holds the French sentence that tells the user which display could not be
    // reached.
    static xcb_connection_t *connect(QString &failure);
    // The sentence for a display that does not answer, or no longer does.
    static QString notAnswering();
    // The line that ends a session whose display went away.
    static QString closed();
};
