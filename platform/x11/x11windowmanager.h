#pragma once

#include <QMargins>

#include <initializer_list>

// What the running window manager does and what is asked of it or of another client:
// activation, frame extents, client messages.
namespace X11WindowManager {

// Whether a running window manager activates windows on request (_NET_ACTIVE_WINDOW).
bool activates();
// The frame, in native pixels, that the running window manager puts around a window not
// yet mapped, asked for with _NET_REQUEST_FRAME_EXTENTS; none without a window manager
// that answers.
QMargins requestFrameExtents(quint32 window);

// A 32-bit client message of the given type with up to five values, delivered to the
// window's creator.
void sendClientMessage(quint32 window, quint32 type, std::initializer_list<quint32> values = {});
// Whether a native xcb event is a client message of this type sent to this window.
bool isClientMessage(const void *event, quint32 window, quint32 type);

} // namespace X11WindowManager
