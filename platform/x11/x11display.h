#pragma once

#include <QString>

struct xcb_connection_t;

// The X server the program is a client of, whatever desktop session it runs in: its
// single-instance guard, application window and window placement are X11 behaviour.
namespace X11Display {

// Why no connection could be made.
enum class Failure { NoDisplaySet, NotAnswering };

// Makes Qt use its X11 platform (Xwayland in a Wayland session), whatever the session
// type, WAYLAND_DISPLAY or QT_QPA_PLATFORM say. Must run before the application object.
void useX11Platform();
// The display named by DISPLAY, as the user wrote it.
QString name();
// Connects to the X server of DISPLAY and waits for one answer, a few seconds at most.
// The open connection when it answered (the caller disconnects it); else null, and
// `failure` says why.
xcb_connection_t *connect(Failure &failure);

} // namespace X11Display
