/*
 * Carries out the program's X11 window work over Qt's xcb connection: making, naming and
 * destroying windows, listing top levels, asking where the pointer is, sending and recognising
 * client messages, querying the window manager's EWMH support and frame extents, Motif hints,
 * server grabs and keyboard focus. Replies go through takeReply, which frees the reply and drops
 * any error, and text properties go through readProperty and writeProperty. Atoms are interned on
 * each use, one round trip apiece. Functions that talk to the server first fetch the connection,
 * and do nothing or return an empty value when Qt is not on xcb.
 */
#include "platform/x11/x11window.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QThread>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>

// Taken from Qt's native interface on each call. Null before the application object exists or on
// another platform.
xcb_connection_t *X11Window::connection()
{
    if (!qGuiApp)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

namespace {

// xcb allocates replies with malloc, so free is their deleter.
template <typename T> using Reply = std::unique_ptr<T, decltype(&free)>;

// The error, if any, is taken here: a window that went away in the meantime is passed
// over quietly instead of being reported on Qt's event queue.
template <typename Cookie, typename T>
Reply<T> takeReply(xcb_connection_t *c, Cookie cookie,
                   T *(*fetch)(xcb_connection_t *, Cookie, xcb_generic_error_t **))
{
    xcb_generic_error_t *error = nullptr;
    Reply<T> reply(fetch(c, cookie, &error), &free);
    free(error);
    return reply;
}

// Waits for a checked request to finish and drops its error, so a failure reaches neither the
// caller nor Qt's event queue.
void check(xcb_connection_t *c, xcb_void_cookie_t cookie)
{
    free(xcb_request_check(c, cookie));
}

// Passing 0 for only-if-exists makes the server create an unknown atom, so NONE comes back only
// when the request itself failed.
xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    const auto reply =
        takeReply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), xcb_intern_atom_reply);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The first screen's root. Other screens are not looked at.
xcb_window_t root(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// A failed tree query, as for a window gone in the meantime, gives no children.
QList<xcb_window_t> childrenOf(xcb_connection_t *c, xcb_query_tree_cookie_t cookie)
{
    const auto tree = takeReply(c, cookie, xcb_query_tree_reply);
    if (!tree)
        return {};
    const xcb_window_t *ids = xcb_query_tree_children(tree.get());
    return QList<xcb_window_t>(ids, ids + xcb_query_tree_children_length(tree.get()));
}

bool hasProperty(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    const auto reply = takeReply(c, cookie, xcb_get_property_reply);
    return reply && reply->type != XCB_ATOM_NONE;
}

// The 32-bit values of a property, at most maxCount of them.
QList<quint32> readValues(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name,
                          xcb_atom_t type, uint32_t maxCount)
{
    // maxCount is in 32-bit units and bounds the read. A property of a different type comes back
    // with no value, so the list is empty.
    const auto reply = takeReply(c, xcb_get_property(c, 0, window, name, type, 0, maxCount),
                                 xcb_get_property_reply);
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, four per value.
    return QList<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

struct Property
{
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray bytes;
};

// Asks for CaptionBufferSize bytes (64 units), so longer text arrives cut. A missing property or
// one not in format 8 gives an empty Property of type NONE.
Property readProperty(xcb_connection_t *c, quint32 window, xcb_atom_t name)
{
    // Lengths are in 32-bit units: 64 of them hold a 256-byte buffer.
    const auto reply = takeReply(c,
                                 xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                  X11Window::CaptionBufferSize / 4),
                                 xcb_get_property_reply);
    Property property;
    if (!reply || reply->format != 8)
        return property;
    property.type = reply->type;
    property.bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                                xcb_get_property_value_length(reply.get()));
    return property;
}

void writeProperty(xcb_connection_t *c, quint32 window, xcb_atom_t name, xcb_atom_t type,
                   const QByteArray &bytes)
{
    // Replace mode in format 8: the length is the byte count and any earlier value is dropped.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, type, 8, uint32_t(bytes.size()),
                        bytes.constData());
}

} // namespace

bool X11Window::available()
{
    return connection() != nullptr;
}

quint32 X11Window::createHidden(const QByteArray &instanceName, const QByteArray &className,
                                const QString &caption)
{
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    // The first screen. The window is an InputOnly one of one pixel with no border and no
    // attributes, placed at that screen's centre.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const quint32 window = xcb_generate_id(c);
    // X has no windows of zero size; one pixel that is never mapped is never seen.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root,
                      int16_t(screen->width_in_pixels / 2), int16_t(screen->height_in_pixels / 2),
                      1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Each setter flushes, so the creation and both properties reach the server together.
    setWindowClass(window, instanceName, className);
    setCaption(window, caption);
    return window;
}

void X11Window::destroy(quint32 window)
{
    if (xcb_connection_t *c = connection(); c && window) {
        // The flush sends the destroy at once instead of leaving it in the queue.
        xcb_destroy_window(c, window);
        xcb_flush(c);
    }
}

void X11Window::setCaption(quint32 window, const QString &caption)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    const QByteArray utf8 = caption.toUtf8();
    // Interned even on the Latin-1 path, because _NET_WM_NAME below always takes UTF-8.
    const xcb_atom_t utf8String = internAtom(c, "UTF8_STRING");
    bool latin1 = true;
    // WM_NAME is typed STRING only when every UTF-16 unit is below 256. "Café" stays Latin-1,
    // while a caption with a Euro sign goes out as UTF8_STRING.
    for (QChar ch : caption)
        latin1 = latin1 && ch.unicode() < 256;
    if (latin1)
        writeProperty(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, caption.toLatin1());
    else
        writeProperty(c, window, XCB_ATOM_WM_NAME, utf8String, utf8);
    // _NET_WM_NAME gets the UTF-8 text whichever encoding WM_NAME took.
    writeProperty(c, window, internAtom(c, "_NET_WM_NAME"), utf8String, utf8);
    xcb_flush(c);
}

QString X11Window::caption(quint32 window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return {};
    const Property name = readProperty(c, window, XCB_ATOM_WM_NAME);
    // Any type other than STRING, including the NONE of an unreadable name, is decoded as UTF-8.
    QString text = name.type == XCB_ATOM_STRING ? QString::fromLatin1(name.bytes)
                                                : QString::fromUtf8(name.bytes);
    // Cut to CaptionBufferSize - 1, that is 255 characters.
    return text.left(CaptionBufferSize - 1);
}

void X11Window::setWindowClass(quint32 window, const QByteArray &instanceName,
                               const QByteArray &className)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    // Two NUL-terminated strings, instance first: "app" and "App" give "app\0App\0".
    QByteArray value = instanceName;
    value += '\0';
    value += className;
    value += '\0';
    writeProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, value);
    xcb_flush(c);
}

QByteArray X11Window::className(quint32 window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return {};
    const QByteArray value = readProperty(c, window, XCB_ATOM_WM_CLASS).bytes;
    // The first NUL ends the instance name. Without one there is no class part, and nothing is
    // returned.
    const qsizetype separator = value.indexOf('\0');
    if (separator < 0)
        return {};
    QByteArray name = value.mid(separator + 1);
    // Drops the class's closing NUL and anything that follows it.
    if (const qsizetype end = name.indexOf('\0'); end >= 0)
        name.truncate(end);
    return name.left(CaptionBufferSize - 1);
}

bool X11Window::queryPointer(QPoint *rootPosition, quint32 *topLevel)
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // With no error pointer given, xcb delivers any error of this request as an event.
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&free)> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr), &free);
    // When the pointer is on another screen its position is not on this root, so the query counts
    // as failed.
    if (!reply || !reply->same_screen)
        return false;
    *rootPosition = QPoint(reply->root_x, reply->root_y);
    *topLevel = reply->child;
    return true;
}

quint32 X11Window::childAt(quint32 window, const QPoint &rootPosition)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return 0;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Translating into the window's coordinates makes the server name the direct child holding the
    // point. Coordinates are cut to 16 bits.
    const auto cookie = xcb_translate_coordinates(c, root, window, int16_t(rootPosition.x()),
                                                  int16_t(rootPosition.y()));
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> reply(
        xcb_translate_coordinates_reply(c, cookie, nullptr), &free);
    return reply ? reply->child : 0;
}

// Sends whatever requests wait in the connection's queue, such as client messages.
void X11Window::flush()
{
    if (xcb_connection_t *c = connection())
        xcb_flush(c);
}

QList<quint32> X11Window::topLevelWindows()
{
    xcb_connection_t *c = connection();
    if (!c)
        return {};
    const QList<xcb_window_t> rootChildren = childrenOf(c, xcb_query_tree(c, root(c)));
    // A reparenting window manager keeps a client, marked by WM_STATE, a few levels down
    // in its frame. Each level is searched with one batch of requests.
    constexpr int FrameDepth = 4;
    // WM_STATE is interned once here and reused at every level of the walk.
    const xcb_atom_t wmState = internAtom(c, "WM_STATE");
    // One list per root child, in the same order, so framed clients can follow their frame in the
    // result.
    QList<QList<quint32>> framedClients(rootChildren.size());
    struct Candidate
    {
        qsizetype frame;
        xcb_window_t window;
    };
    QList<Candidate> level;
    for (qsizetype i = 0; i < rootChildren.size(); ++i)
        level.append({i, rootChildren[i]});
    // Depth 0 checks the root's children themselves. At most four levels are searched, and a
    // branch ends at its first window marked with WM_STATE.
    for (int depth = 0; depth < FrameDepth && !level.isEmpty(); ++depth) {
        QList<xcb_get_property_cookie_t> states;
        QList<xcb_query_tree_cookie_t> trees;
        for (const Candidate &candidate : level) {
            // Length 0 asks for no data: the reply's type alone tells whether WM_STATE is set.
            // Every request of a level is sent before any reply is awaited.
            states.append(
                xcb_get_property(c, 0, candidate.window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
            trees.append(xcb_query_tree(c, candidate.window));
        }
        QList<Candidate> next;
        for (qsizetype i = 0; i < level.size(); ++i) {
            // Taken before the WM_STATE test, so each reply sent is read even when the children
            // are not needed.
            const QList<xcb_window_t> children = childrenOf(c, trees[i]);
            if (hasProperty(c, states[i])) {
                // A root child with WM_STATE is an unframed client already in the list, so only
                // deeper clients are filed.
                if (depth > 0)
                    framedClients[level[i].frame].append(level[i].window);
                continue;
            }
            for (xcb_window_t child : children)
                next.append({level[i].frame, child});
        }
        level = next;
    }
    QList<quint32> windows;
    for (qsizetype i = 0; i < rootChildren.size(); ++i) {
        // Root children A and B, where frame A holds client a, give A, a, B.
        windows.append(rootChildren[i]);
        windows += framedClients[i];
    }
    return windows;
}

quint32 X11Window::atom(const char *name)
{
    xcb_connection_t *c = connection();
    // Interned, and created on the server if new. NONE without a connection.
    return c ? internAtom(c, name) : quint32(XCB_ATOM_NONE);
}

void X11Window::sendClientMessage(quint32 window, quint32 type,
                                  std::initializer_list<quint32> values)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    // Zero-initialised, so any data words not given go out as 0.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    // data32 holds five values. The assertion checks the count only in builds where Q_ASSERT is
    // active.
    Q_ASSERT(values.size() <= std::size(event.data.data32));
    std::copy(values.begin(), values.end(), event.data.data32);
    // With an empty event mask the server delivers the event to the client that created the
    // window. The checked request is waited for and its error dropped.
    check(c, xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                    reinterpret_cast<const char *>(&event)));
}

bool X11Window::isClientMessage(const void *event, quint32 window, quint32 type)
{
    const auto *generic = static_cast<const xcb_generic_event_t *>(event);
    // The top bit marks an event that came through SendEvent, as every client message does.
    if ((generic->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *message = static_cast<const xcb_client_message_event_t *>(event);
    // Only window and type are compared. The data words are left to the caller.
    return message->window == window && message->type == type;
}

bool X11Window::isPointerEvent(const void *event)
{
    // XInput 2's numbers for these events, without its headers.
    enum { XiButtonPress = 4, XiButtonRelease, XiMotion, XiEnter, XiLeave };
    const auto *generic = static_cast<const xcb_generic_event_t *>(event);
    // The top bit marks an event sent by another client, so it is masked off.
    switch (generic->response_type & 0x7f) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        return true;
    case XCB_GE_GENERIC: {
        const auto type = static_cast<const xcb_ge_generic_event_t *>(event)->event_type;
        // XInput 2 events come as generic events carrying their type in event_type. The range
        // takes in press, release, motion, enter and leave, in the enum's order.
        return type >= XiButtonPress && type <= XiLeave;
    }
    default:
        return false;
    }
}

namespace {

// The root's properties outlive a window manager that ended; the check window goes
// with it, so only a check window that points back at itself tells a running one.
bool windowManagerSupports(xcb_connection_t *c, const char *hint)
{
    const xcb_atom_t checkAtom = internAtom(c, "_NET_SUPPORTING_WM_CHECK");
    // The root's check property must name a window W whose own check property names W again. A
    // stale root value pointing at a vanished window reads as empty and fails.
    const QList<quint32> checkWindow = readValues(c, root(c), checkAtom, XCB_ATOM_WINDOW, 1);
    if (checkWindow.isEmpty() ||
        readValues(c, checkWindow.first(), checkAtom, XCB_ATOM_WINDOW, 1) != checkWindow)
        return false;
    // Up to 1024 atoms of _NET_SUPPORTED are read. A hint listed beyond them counts as
    // unsupported.
    constexpr uint32_t MaxSupported = 1024;
    return readValues(c, root(c), internAtom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, MaxSupported)
        .contains(internAtom(c, hint));
}

} // namespace

bool X11Window::windowManagerActivates()
{
    xcb_connection_t *c = connection();
    // False without a connection or a running window manager that lists _NET_ACTIVE_WINDOW.
    return c && windowManagerSupports(c, "_NET_ACTIVE_WINDOW");
}

QMargins X11Window::requestFrameExtents(quint32 window)
{
    xcb_connection_t *c = connection();
    // Without the window manager's support no answer would come, so the wait below is skipped.
    if (!c || !window || !windowManagerSupports(c, "_NET_REQUEST_FRAME_EXTENTS"))
        return {};
    const xcb_atom_t extents = internAtom(c, "_NET_FRAME_EXTENTS");
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    // The message type is the request. event.window names the window whose extents are asked for.
    event.type = internAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    // Sent to the root with both substructure masks, which is where a window manager listens for
    // such requests.
    check(c, xcb_send_event_checked(c, 0, root(c),
                                    XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                    reinterpret_cast<const char *>(&event)));
    // Qt's own thread reads this connection's events, so the answer is watched for by
    // reading the property again; a window manager answers within milliseconds.
    using namespace std::chrono;
    constexpr auto Patience = milliseconds(300);
    // Polls every half millisecond for up to 300 ms, so at most about 600 reads of the property.
    const auto deadline = steady_clock::now() + Patience;
    for (;;) {
        // Left, right, top, bottom.
        const QList<quint32> sides = readValues(c, window, extents, XCB_ATOM_CARDINAL, 4);
        // The property runs left, right, top, bottom, while QMargins takes left, top, right,
        // bottom, hence indices 0, 2, 1, 3: values 4, 4, 30, 4 give a 30-pixel top.
        if (sides.size() == 4)
            return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
        // A window manager that never sets the property gives empty margins once the deadline
        // passes.
        if (steady_clock::now() >= deadline)
            return {};
        QThread::usleep(500);
    }
}

void X11Window::setMotifHints(quint32 window, quint32 functions, quint32 decorations)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    enum : quint32 { HasFunctions = 1, HasDecorations = 2 };
    // Flags, functions, decorations, input mode, status.
    const quint32 hints[5] = {HasFunctions | HasDecorations, functions, decorations, 0, 0};
    const xcb_atom_t name = internAtom(c, "_MOTIF_WM_HINTS");
    // The property's type is the _MOTIF_WM_HINTS atom itself, filled by five 32-bit items. The
    // first word's two flags make the window manager read both the functions and the decorations.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, name, 32, 5, hints);
    xcb_flush(c);
}

void X11Window::grabServer()
{
    // Only queued: the grab takes hold when the queue next leaves, at a flush or a wait for a
    // reply. Other clients' requests then wait until ungrabServer.
    if (xcb_connection_t *c = connection())
        xcb_grab_server(c);
}

void X11Window::ungrabServer()
{
    if (xcb_connection_t *c = connection()) {
        xcb_ungrab_server(c);
        // Flushed at once, so other clients are released without waiting for this program's next
        // request.
        xcb_flush(c);
    }
}

void X11Window::setInputFocus(quint32 window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    // Revert mode "parent" passes the focus to the parent if the window becomes unviewable. The
    // checked request is waited for and its error dropped, so focusing an unmapped or vanished
    // window does nothing.
    check(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME));
}
