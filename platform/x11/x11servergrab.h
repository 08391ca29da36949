#pragma once

struct xcb_connection_t;

// Holds every other client's requests while the holder's own run (XGrabServer), from
// its construction to its end, on every path out of the scope; the release is sent at
// once. Does nothing where there is no X server.
class X11ServerGrab
{
public:
    X11ServerGrab();
    ~X11ServerGrab();

    X11ServerGrab(const X11ServerGrab &) = delete;
    X11ServerGrab &operator=(const X11ServerGrab &) = delete;

private:
    xcb_connection_t *const m_connection;
};
