/*
 * Reads other clients' windows and their EWMH and ICCCM properties through Qt's own XCB
 * connection, and sends them the messages that a window manager, pager or task bar would send.
 * Each query is a blocking request and reply, with the reply held in a Reply so that std::free
 * releases it on every return path. Window listings start from the root's children() and fill an
 * X11Probe::Window through describe(), which reads class, caption, map state, window type and
 * geometry relative to the root. answersPing and syncWithWindowManager open connections of their
 * own and poll them against a deadline, so that the events they wait for are not taken by Qt's
 * event loop.
 */
#include "support/x11probe.h"

#include "platform/x11/x11atoms.h"
#include "platform/x11/x11properties.h"
#include "platform/x11/x11windowmanager.h"

#include <QGuiApplication>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>

namespace {

// Owns an XCB reply, which xcb allocates with malloc; the deleter is passed at each construction
// because a function-pointer deleter has no default.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t *connection()
{
    // Needs a running QGuiApplication on the xcb platform, and shares that connection with Qt's
    // own requests.
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

QList<xcb_window_t> children(xcb_window_t parent)
{
    xcb_connection_t *c = connection();
    // Query-tree children come in stacking order, bottom first; a failed reply, as for a window
    // already destroyed, gives an empty list.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr),
                                       &std::free);
    QList<xcb_window_t> result;
    if (!tree)
        return result;
    const xcb_window_t *ids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        result.append(ids[i]);
    return result;
}

QByteArray atomName(xcb_atom_t atom)
{
    // An atom's name never changes on a server, so each name found is cached for the process;
    // failed lookups are not cached and are asked again next time.
    static QHash<xcb_atom_t, QByteArray> names;
    if (const auto known = names.constFind(atom); known != names.cend())
        return *known;
    xcb_connection_t *c = connection();
    Reply<xcb_get_atom_name_reply_t> name(
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr), &std::free);
    if (!name)
        return {};
    return names[atom] = QByteArray(xcb_get_atom_name_name(name.get()),
                                    xcb_get_atom_name_name_length(name.get()));
}

QByteArray windowType(xcb_window_t id)
{
    xcb_connection_t *c = connection();
    const auto cookie =
        xcb_get_property(c, 0, id, X11Atoms::atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 1);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return {};
    const QByteArray name =
        atomName(*static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get())));
    // The prefix is 20 characters long, so _NET_WM_WINDOW_TYPE_DIALOG becomes DIALOG; a name
    // without that prefix is kept whole.
    return name.mid(name.startsWith("_NET_WM_WINDOW_TYPE_") ? 20 : 0);
}

X11Probe::Window describe(xcb_window_t id)
{
    xcb_connection_t *c = connection();
    X11Probe::Window window;
    window.id = id;
    window.className = X11Properties::className(id);
    window.caption = X11Properties::caption(id);
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr), &std::free);
    // Viewable means mapped with every ancestor mapped too, so a client window inside an unmapped
    // frame counts as not mapped.
    window.mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    window.overrideRedirect = attributes && attributes->override_redirect;
    window.type = windowType(id);
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    // Translating the window's own origin into root coordinates places it on screen even inside a
    // frame, where the geometry reply's x and y would be relative to the frame.
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root(), 0, 0), nullptr),
        &std::free);
    // If either reply fails, as for a window destroyed between calls, geometry stays a null QRect.
    if (geometry && origin)
        window.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    return window;
}

} // namespace

QList<X11Probe::Window> X11Probe::topLevelWindows()
{
    QList<Window> result;
    // Under a window manager the root's children are mostly frames, so these entries describe
    // frames rather than clients' windows.
    for (xcb_window_t id : children(root()))
        result.append(describe(id));
    return result;
}

QList<X11Probe::Window> X11Probe::find(const QByteArray &className, const QString &caption)
{
    QList<Window> result;
    for (xcb_window_t id : children(root())) {
        // Each top-level window is tested itself and then its direct children only; deeper nesting
        // is not searched.
        QList<xcb_window_t> candidates{id};
        candidates += children(id); // a window manager's frame holds the client
        for (xcb_window_t candidate : candidates) {
            const Window window = describe(candidate);
            if (window.className == className && window.caption == caption)
                result.append(window);
        }
    }
    return result;
}

X11Probe::Window X11Probe::waitForMapped(const QByteArray &className, const QString &caption,
                                         int timeoutMs)
{
    QList<Window> found;
    const bool mapped = QTest::qWaitFor(
        [&] {
            // Searches afresh on each poll, so a window that appears late or gets its caption late
            // is still found.
            found = find(className, caption);
            // Two matches keep it waiting, as does a single match that is not yet viewable.
            return found.size() == 1 && found.first().mapped;
        },
        timeoutMs);
    return mapped ? found.first() : Window();
}

QList<X11Probe::Window> X11Probe::innermostWindows(quint32 window)
{
    QList<Window> result;
    for (xcb_window_t child : children(window)) {
        // Recursion descends to the leaves of the window tree: a frame holding a panel holding two
        // buttons yields just the two buttons, and a window with no children yields an empty list
        // rather than itself.
        const QList<Window> inner = innermostWindows(child);
        if (inner.isEmpty())
            result.append(describe(child));
        else
            result += inner;
    }
    return result;
}

QList<X11Probe::Window> X11Probe::windowsOfClient(quint32 window)
{
    // Every window that a client makes has its id in the client's range.
    const quint32 mask = xcb_get_setup(connection())->resource_id_mask;
    // Example: with a mask of 0x1fffff, ids 0x2a00005 and 0x2a00123 both reduce to 0x2a00000 and
    // match, while 0x2c00001 does not.
    const auto sameClient = [&](xcb_window_t id) { return (id & ~mask) == (window & ~mask); };
    QList<Window> result;
    for (xcb_window_t id : children(root())) {
        if (sameClient(id)) {
            result.append(describe(id));
            // A top-level window that matches is the client's own, not a frame, so its children
            // are not searched.
            continue;
        }
        for (xcb_window_t child : children(id)) { // a window manager's frame
            if (sameClient(child))
                result.append(describe(child));
        }
    }
    return result;
}

bool X11Probe::answersPing(quint32 window, int timeoutMs, const std::function<bool()> &stillWorth)
{
    // A connection of its own: the answer goes to the root window, where Qt's connection
    // would swallow it.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    // The guard disconnects on every return, the failed case included, since xcb_connect returns a
    // connection object even when it fails.
    const auto disconnect = qScopeGuard([c] { xcb_disconnect(c); });
    if (xcb_connection_has_error(c))
        return false;
    const xcb_window_t rootWindow = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Qt sends its answer to the root window's structure listeners.
    const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Only queued here; the intern round trips below send it to the server before the first ping
    // goes out.
    xcb_change_window_attributes(c, rootWindow, XCB_CW_EVENT_MASK, &mask);
    const auto intern = [c](const char *name) {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr),
            &std::free);
        // An atom that cannot be interned becomes None.
        return reply ? reply->atom : xcb_atom_t(XCB_NONE);
    };
    const xcb_atom_t protocols = intern("WM_PROTOCOLS");
    const xcb_atom_t ping = intern("_NET_WM_PING");
    // Stamps of its own, so that no earlier answer counts; the ping is sent again now and
    // then, as window managers do, and any of its answers will do.
    QList<quint32> stamps;
    const auto send = [&] {
        // Setting the low bit makes each stamp odd, so never 0.
        stamps.append(QRandomGenerator::global()->generate() | 1);
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = stamps.last();
        message.data.data32[2] = window;
        // Sent to the window itself with an empty event mask, which the protocol delivers to the
        // window's creator, the client that should answer.
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(c);
    };
    using Clock = std::chrono::steady_clock;
    // The first ping goes out at once and another every 2 seconds, so a 5000 ms timeout sends
    // pings at 0, 2 and 4 seconds.
    constexpr auto Again = std::chrono::seconds(2);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto next = Clock::now();
    while (Clock::now() < deadline) {
        if (Clock::now() >= next) {
            send();
            next += Again;
        }
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            // Events from xcb_poll_for_event belong to the caller; owned frees each one, the
            // skipped ones included.
            const Reply<xcb_generic_event_t> owned(event, &std::free);
            // The top bit of response_type marks an event sent with SendEvent, as the answers are,
            // so it is masked off before comparing.
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto *answer = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (answer->type == protocols && answer->data.data32[0] == ping &&
                stamps.contains(answer->data.data32[1]))
                return true;
        }
        // Checked on each pass, about every 20 ms, so a test can stop waiting early, for example
        // once the client's process has ended.
        if (xcb_connection_has_error(c) || (stillWorth && !stillWorth()))
            return false;
        // Sleeps until the connection has data or 20 ms pass, so the loop neither spins nor
        // overshoots the deadline by much.
        pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, 20);
    }
    return false;
}

bool X11Probe::syncWithWindowManager(int timeoutMs)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    // Closing the connection also frees the window created below, as the server frees a client's
    // resources when it disconnects.
    const auto disconnect = qScopeGuard([c] { xcb_disconnect(c); });
    if (xcb_connection_has_error(c))
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // An unmapped 1 x 1 window of its own, listening only for property changes.
    const xcb_window_t window = xcb_generate_id(c);
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    xcb_client_message_event_t request = {};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    const char name[] = "_NET_REQUEST_FRAME_EXTENTS";
    // sizeof name counts the terminating zero, hence the minus one.
    Reply<xcb_intern_atom_reply_t> type(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr),
        &std::free);
    if (!type)
        return false;
    request.type = type->atom;
    // Sent to the root with the redirect and notify masks, the way EWMH requests reach the window
    // manager.
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(c);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            const Reply<xcb_generic_event_t> owned(event, &std::free);
            // The window manager answers by setting _NET_FRAME_EXTENTS on the window, which
            // arrives as a PropertyNotify; any property change is taken as that answer.
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
                return true;
        }
        if (xcb_connection_has_error(c))
            return false;
        pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, 20);
    }
    return false;
}

QSize X11Probe::screenSize()
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection())).data;
    return {screen->width_in_pixels, screen->height_in_pixels};
}

namespace {

// Reads up to maxCount 32-bit values of a property of the given type; a missing property, a
// different type or a format other than 32 gives an empty list.
QList<quint32> cardinals(quint32 window, const char *name, xcb_atom_t type, uint32_t maxCount)
{
    xcb_connection_t *c = connection();
    const auto cookie = xcb_get_property(c, 0, window, X11Atoms::atom(name), type, 0, maxCount);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so dividing by 4 counts the 32-bit values.
    return QList<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

} // namespace

QMargins X11Probe::frameExtents(quint32 window)
{
    const QList<quint32> sides = cardinals(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 4);
    // Anything but exactly four values, an unset property included, gives zero margins; QMargins
    // takes left, top, right, bottom, hence the reordering below.
    if (sides.size() != 4)
        return {};
    // Left, right, top, bottom.
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

bool X11Probe::iconic(quint32 window)
{
    // In ICCCM's WM_STATE the first value is the state, 3 meaning iconic, and the second is an
    // icon window.
    enum { IconicState = 3 };
    // WM_STATE is typed with its own atom, so that atom is asked for as the type.
    const QList<quint32> state = cardinals(window, "WM_STATE", X11Atoms::atom("WM_STATE"), 2);
    return !state.isEmpty() && state.first() == IconicState;
}

QList<QByteArray> X11Probe::allowedActions(quint32 window)
{
    xcb_connection_t *c = connection();
    QList<QByteArray> names;
    // Reads at most 64 atoms; each name costs a round trip of its own, and atoms whose names
    // cannot be read are left out.
    for (const quint32 action : cardinals(window, "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM, 64)) {
        Reply<xcb_get_atom_name_reply_t> name(
            xcb_get_atom_name_reply(c, xcb_get_atom_name(c, action), nullptr), &std::free);
        if (name)
            names.append(QByteArray(xcb_get_atom_name_name(name.get()),
                                    xcb_get_atom_name_name_length(name.get())));
    }
    return names;
}

QString X11Probe::shownCaption(quint32 window)
{
    xcb_connection_t *c = connection();
    // Only a UTF8_STRING value is accepted, and at most 256 four-byte units, so a caption longer
    // than 1024 bytes comes back cut.
    const auto cookie = xcb_get_property(c, 0, window, X11Atoms::atom("_NET_WM_NAME"),
                                         X11Atoms::atom("UTF8_STRING"), 0, 256);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->format != 8)
        return {};
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

QImage X11Probe::icon(quint32 window)
{
    xcb_connection_t *c = connection();
    // Width, height, then ARGB pixels, as 32-bit values; 64 x 64 icons fit in this length.
    const auto cookie = xcb_get_property(c, 0, window, X11Atoms::atom("_NET_WM_ICON"),
                                         XCB_ATOM_CARDINAL, 0, 2 + 64 * 64);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    // The first two values are width and height, and the pixels must follow in full: a 16 x 16
    // icon needs 258 values. A first icon larger than the 4098 values read fails here and gives a
    // null image.
    if (count < 2 || count < 2 + int(values[0] * values[1]))
        return {};
    // Each cardinal is a 0xAARRGGBB value, the QRgb that setPixel takes for Format_ARGB32.
    QImage image(static_cast<int>(values[0]), static_cast<int>(values[1]), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, values[2 + y * image.width() + x]);
    }
    return image;
}

X11Probe::Cursor X11Probe::cursor()
{
    xcb_connection_t *c = connection();
    // The extension answers a client only once it has said which version it speaks.
    Reply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr), &std::free);
    Reply<xcb_xfixes_get_cursor_image_reply_t> reply(
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr), &std::free);
    // Both requests are made before either is checked; a failed version reply gives an empty
    // Cursor even when the image came.
    if (!version || !reply)
        return {};
    const quint32 *pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
    // XFixes gives premultiplied ARGB pixels, so the image is filled in that format and then
    // converted to straight alpha.
    QImage image(reply->width, reply->height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, pixels[y * image.width() + x]);
    }
    // xhot and yhot are the hot spot, measured from the image's top-left corner.
    return {image.convertToFormat(QImage::Format_ARGB32), QPoint(reply->xhot, reply->yhot)};
}

void X11Probe::sendDeleteRequest(quint32 window)
{
    // Nothing waits for the client's reaction; what it does with the request is up to the client.
    X11WindowManager::sendClientMessage(window, X11Atoms::atom("WM_PROTOCOLS"),
                                        {X11Atoms::atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME});
}

namespace {

void askWindowManager(quint32 window, const char *request, std::initializer_list<quint32> values)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = X11Atoms::atom(request);
    // Up to five values fit; the rest of data32 stays zero from the value-initialised event.
    std::copy(values.begin(), values.end(), event.data.data32);
    // Goes out on Qt's connection and is flushed at once, so the request reaches the server before
    // the caller starts waiting.
    xcb_send_event(connection(), 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection());
}

// The source of the requests: 2, a pager or task bar, which window managers obey.
constexpr quint32 FromTaskBar = 2;

} // namespace

void X11Probe::requestActivation(quint32 window)
{
    // Without a window manager to ask, the focus is given as a click would not give it.
    if (!X11WindowManager::activates()) {
        // PointerRoot as the revert-to value sends the focus back to the pointer's root if the
        // window stops being viewable.
        xcb_set_input_focus(connection(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(connection());
        return;
    }
    // The third value is the requester's currently active window, 0 for none.
    askWindowManager(window, "_NET_ACTIVE_WINDOW", {FromTaskBar, XCB_CURRENT_TIME, 0});
}

void X11Probe::requestClose(quint32 window)
{
    // For _NET_CLOSE_WINDOW the timestamp comes first and the source second, the reverse of
    // activation's order.
    askWindowManager(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, FromTaskBar});
}

void X11Probe::sendCloseRequestToWindowManager(quint32 window)
{
    requestClose(window);
}

quint32 X11Probe::inputFocus()
{
    xcb_connection_t *c = connection();
    Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    // 0 on a failed reply; the server itself also reports None as 0 and PointerRoot as 1.
    return focus ? focus->focus : 0;
}

quint32 X11Probe::activeWindow()
{
    xcb_connection_t *c = connection();
    const xcb_atom_t active = X11Atoms::atom("_NET_ACTIVE_WINDOW");
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root(), active, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    // 0 when the root has no such property, as without an EWMH window manager, or when it holds no
    // complete window id.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}
