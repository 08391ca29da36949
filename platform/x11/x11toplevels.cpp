/*
 * Makes, destroys and lists the X server's top-level windows, and gives one the keyboard focus.
 * all() walks down from the root's children level by level. For each level it sends every WM_STATE
 * and tree query before reading any reply, and files each client found inside a frame under the
 * root child it came from, so the list keeps the root's stacking order. createHidden names its
 * window through X11Properties, whose setters flush.
 */
#include "platform/x11/x11toplevels.h"

#include "platform/x11/x11atoms.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11properties.h"
#include "platform/x11/x11reply.h"

namespace {

// Waits for the reply of a tree query already sent. A failed query, as for a window gone in the
// meantime, gives no children.
QList<xcb_window_t> childrenOf(xcb_connection_t *c, xcb_query_tree_cookie_t cookie)
{
    const auto tree = X11Reply::take(c, cookie, xcb_query_tree_reply);
    if (!tree)
        return {};
    const xcb_window_t *ids = xcb_query_tree_children(tree.get());
    return QList<xcb_window_t>(ids, ids + xcb_query_tree_children_length(tree.get()));
}

bool hasProperty(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    const auto reply = X11Reply::take(c, cookie, xcb_get_property_reply);
    // A missing property is reported with type NONE rather than as an error.
    return reply && reply->type != XCB_ATOM_NONE;
}

} // namespace

quint32 X11TopLevels::createHidden(const QByteArray &instanceName, const QByteArray &className,
                                   const QString &caption)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return 0;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // xcb picks the id on the client side, so the window can be used with no round trip.
    const quint32 window = xcb_generate_id(c);
    // X has no windows of zero size; one pixel that is never mapped is never seen.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root,
                      int16_t(screen->width_in_pixels / 2), int16_t(screen->height_in_pixels / 2),
                      1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The class setter flushes, so the creation and both properties leave together.
    X11Properties::setWindowClass(window, instanceName, className);
    X11Properties::setCaption(window, caption);
    return window;
}

void X11TopLevels::destroy(quint32 window)
{
    if (xcb_connection_t *c = X11Connection::connection(); c && window) {
        xcb_destroy_window(c, window);
        xcb_flush(c);
    }
}

QList<quint32> X11TopLevels::all()
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return {};
    const QList<xcb_window_t> rootChildren =
        childrenOf(c, xcb_query_tree(c, X11Connection::root(c)));
    // A reparenting window manager keeps a client, marked by WM_STATE, a few levels down
    // in its frame. Each level is searched with one batch of requests.
    constexpr int FrameDepth = 4;
    const xcb_atom_t wmState = X11Atoms::atom("WM_STATE");
    // One list per root child, in the same order, so each frame's clients can be placed right
    // after it at the end.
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
    // branch stops at its first window marked with WM_STATE.
    for (int depth = 0; depth < FrameDepth && !level.isEmpty(); ++depth) {
        QList<xcb_get_property_cookie_t> states;
        QList<xcb_query_tree_cookie_t> trees;
        for (const Candidate &candidate : level) {
            // Length 0 asks for no data: the reply's type alone tells whether WM_STATE is set.
            states.append(
                xcb_get_property(c, 0, candidate.window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
            trees.append(xcb_query_tree(c, candidate.window));
        }
        QList<Candidate> next;
        for (qsizetype i = 0; i < level.size(); ++i) {
            // The tree reply is taken before the WM_STATE test, so every reply sent for this level
            // is read even where the children are not needed.
            const QList<xcb_window_t> children = childrenOf(c, trees[i]);
            if (hasProperty(c, states[i])) {
                // A root child with WM_STATE is an unframed client that is already in the list, so
                // only deeper clients are filed.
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

void X11TopLevels::setInputFocus(quint32 window)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !window)
        return;
    // Revert mode "parent" passes the focus to the parent if the window later becomes unviewable.
    // The checked request is waited for and its error dropped, so focusing an unmapped or vanished
    // window does nothing.
    X11Reply::check(
        c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME));
}
