/*
 * Asks the X server where the pointer is and which window lies under it, and sorts native events
 * by whether they tell of the pointer. Each query makes one round trip and gives false or 0 when
 * there is no connection.
 */
#include "platform/x11/x11pointer.h"

#include "platform/x11/x11connection.h"
#include "platform/x11/x11reply.h"

bool X11Pointer::query(QPoint *rootPosition, quint32 *topLevel)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return false;
    const auto reply =
        X11Reply::take(c, xcb_query_pointer(c, X11Connection::root(c)), xcb_query_pointer_reply);
    // When the pointer is on another screen its position is not on this root, so the query counts
    // as failed.
    if (!reply || !reply->same_screen)
        return false;
    *rootPosition = QPoint(reply->root_x, reply->root_y);
    *topLevel = reply->child;
    return true;
}

quint32 X11Pointer::childAt(quint32 window, const QPoint &rootPosition)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !window)
        return 0;
    // Translating into the window's own coordinates makes the server name which of its direct
    // children holds the point. Coordinates are cut to the protocol's 16 bits.
    const auto cookie = xcb_translate_coordinates(
        c, X11Connection::root(c), window, int16_t(rootPosition.x()), int16_t(rootPosition.y()));
    const auto reply = X11Reply::take(c, cookie, xcb_translate_coordinates_reply);
    return reply ? reply->child : 0;
}

bool X11Pointer::isPointerEvent(const void *event)
{
    // XInput 2's numbers for these events, without its headers.
    enum { XiButtonPress = 4, XiButtonRelease, XiMotion, XiEnter, XiLeave };
    const auto *generic = static_cast<const xcb_generic_event_t *>(event);
    // The top bit marks an event sent by another client.
    switch (generic->response_type & 0x7f) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        return true;
    case XCB_GE_GENERIC: {
        const auto type = static_cast<const xcb_ge_generic_event_t *>(event)->event_type;
        // XInput 2 events arrive as generic events whose type lies in event_type. The range from
        // press to leave takes in the five kinds in the enum's order.
        return type >= XiButtonPress && type <= XiLeave;
    }
    default:
        return false;
    }
}
