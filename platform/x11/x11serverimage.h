#pragma once

#include <QPoint>
#include <QRect>
#include <memory>

class QImage;
struct xcb_connection_t;

// An image kept on the X server for one window and copied onto it with one request: the
// pixels are not sent again and nothing waits for the server, which is how a part of a
// window can be redrawn many times a second at little cost. It is made only where the
// window's pixels are laid out as a 32-bit image's (24-bit true colour, the usual case).
// It exists only for the benchmark's row "credits roll: CPU" (bench/, README's table):
// the credits roll's copies would otherwise send the picture again at every step.
class X11ServerImage
{
public:
    // Null where there is no X server or the window's pixels are laid out otherwise.
    static std::unique_ptr<X11ServerImage> upload(quint32 window, const QImage &image);
    ~X11ServerImage();

    X11ServerImage(const X11ServerImage &) = delete;
    X11ServerImage &operator=(const X11ServerImage &) = delete;

    // In the window's own pixels. The copies wait in the program's queue of requests
    // until `flush`, so that those of one redraw leave together.
    void copyTo(const QRect &source, const QPoint &target) const;
    void flush() const;

private:
    X11ServerImage(xcb_connection_t *connection, quint32 window, quint32 pixmap, quint32 gc);

    xcb_connection_t *const m_connection;
    const quint32 m_window;
    const quint32 m_pixmap;
    const quint32 m_gc;
};
