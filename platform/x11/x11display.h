#pragma once

#include <QString>

// The X server the program is a client of, whatever desktop session it runs in: its
// single-instance guard, application window and window placement are X11 behaviour.
class X11Display
{
public:
    // Makes Qt use its X11 platform (Xwayland in a Wayland session), whatever the session
    // type, WAYLAND_DISPLAY or QT_QPA_PLATFORM say. Must run before the application object.
    static void useX11Platform();
    // Empty when the X server of DISPLAY answers; else the French sentence that tells the
    // user which display could not be reached.
    static QString connectionFailure();
};
