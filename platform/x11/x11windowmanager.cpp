#include "platform/x11/x11windowmanager.h"

#include "platform/x11/x11atoms.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11properties.h"
#include "platform/x11/x11reply.h"

#include <QList>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <iterator>

namespace {

// The root's properties outlive a window manager that ended; the check window goes with
// it, so only a check window that points back at itself tells a running one.
bool windowManagerSupports(xcb_connection_t *c, const char *hint)
{
    const quint32 root = X11Connection::root(c);
    const xcb_atom_t checkAtom = X11Atoms::atom("_NET_SUPPORTING_WM_CHECK");
    const QList<quint32> checkWindow = X11Properties::values(root, checkAtom, XCB_ATOM_WINDOW, 1);
    if (checkWindow.isEmpty() ||
        X11Properties::values(checkWindow.first(), checkAtom, XCB_ATOM_WINDOW, 1) != checkWindow)
        return false;
    constexpr quint32 MaxSupported = 1024;
    return X11Properties::values(root, X11Atoms::atom("_NET_SUPPORTED"), XCB_ATOM_ATOM,
                                 MaxSupported)
        .contains(X11Atoms::atom(hint));
}

} // namespace

bool X11WindowManager::activates()
{
    xcb_connection_t *c = X11Connection::connection();
    return c && windowManagerSupports(c, "_NET_ACTIVE_WINDOW");
}

QMargins X11WindowManager::requestFrameExtents(quint32 window)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !window || !windowManagerSupports(c, "_NET_REQUEST_FRAME_EXTENTS"))
        return {};
    const xcb_atom_t extents = X11Atoms::atom("_NET_FRAME_EXTENTS");
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = X11Atoms::atom("_NET_REQUEST_FRAME_EXTENTS");
    X11Reply::check(c, xcb_send_event_checked(c, 0, X11Connection::root(c),
                                              XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                                  XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                              reinterpret_cast<const char *>(&event)));
    // Qt's own thread reads this connection's events, so the answer is watched for by
    // reading the property again; a window manager answers within milliseconds.
    using namespace std::chrono;
    constexpr auto Patience = milliseconds(300);
    constexpr unsigned long PollMicroseconds = 500; // short beside the answer, long beside a read
    const auto deadline = steady_clock::now() + Patience;
    for (;;) {
        // Left, right, top, bottom.
        const QList<quint32> sides = X11Properties::values(window, extents, XCB_ATOM_CARDINAL, 4);
        if (sides.size() == 4)
            return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
        if (steady_clock::now() >= deadline)
            return {};
        QThread::usleep(PollMicroseconds);
    }
}

void X11WindowManager::sendClientMessage(quint32 window, quint32 type,
                                         std::initializer_list<quint32> values)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !window)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    Q_ASSERT(values.size() <= std::size(event.data.data32));
    std::copy(values.begin(), values.end(), event.data.data32);
    X11Reply::check(c, xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                              reinterpret_cast<const char *>(&event)));
}

bool X11WindowManager::isClientMessage(const void *event, quint32 window, quint32 type)
{
    const auto *generic = static_cast<const xcb_generic_event_t *>(event);
    // The top bit marks an event that came through SendEvent, as every client message does.
    if ((generic->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *message = static_cast<const xcb_client_message_event_t *>(event);
    return message->window == window && message->type == type;
}
