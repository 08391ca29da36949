#pragma once

#include <QPoint>

// Where the pointer is, asked of the X server, and which native events tell of it.
namespace X11Pointer {

// One pointer query: where the pointer is on the root window, in native pixels, and the
// top-level window (or window manager's frame) it is in, 0 for none. False when the
// pointer is on another screen or there is no X server.
bool query(QPoint *rootPosition, quint32 *topLevel);
// The child of a window at a root position (one request), 0 for none.
quint32 childAt(quint32 window, const QPoint &rootPosition);
// Whether a native xcb event tells of the pointer: a motion, a button, a window's edge
// crossed; in the core protocol or as an XInput 2 event.
bool isPointerEvent(const void *event);

} // namespace X11Pointer
