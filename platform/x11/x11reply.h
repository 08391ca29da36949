#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// Replies and errors of xcb requests, freed when they go out of scope. Included by the
// .cpp files of this folder only.
namespace X11Reply {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The error, if any, is taken here: a window that went away in the meantime is passed
// over quietly instead of being reported on Qt's event queue.
template <typename Cookie, typename T>
Reply<T> take(xcb_connection_t *c, Cookie cookie,
              T *(*fetch)(xcb_connection_t *, Cookie, xcb_generic_error_t **))
{
    xcb_generic_error_t *error = nullptr;
    Reply<T> reply(fetch(c, cookie, &error), &std::free);
    std::free(error);
    return reply;
}

// Waits for a checked request's outcome and drops its error, as take() does.
inline void check(xcb_connection_t *c, xcb_void_cookie_t cookie)
{
    std::free(xcb_request_check(c, cookie));
}

} // namespace X11Reply
