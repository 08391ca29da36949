#pragma once

#include <QPoint>
#include <QRect>
#include <memory>

class QImage;

// An image kept on the X server for one window and copied onto it with one request: the
// pixels are not sent again and nothing waits for the server, which is how a part of a
// window can be redrawn many times a second at little cost. It is made only where the
// window's pixels are laid out as a 32-bit image's (24-bit true colour, the usual case).
class X11ServerImage
{
public:
    // Null where there is no X server or the window's pixels are laid out otherwise.
    static std::unique_ptr<X11ServerImage> upload(quint32 window, const QImage &image);
    ~X11ServerImage();

    X11ServerImage(const X11ServerImage &) = delete;
    X11ServerImage &operator=(const X11ServerImage &) = delete;

    // In the window's own pixels; the request leaves at once.
    void copyTo(const QRect &source, const QPoint &target) const;

private:
    X11ServerImage(quint32 window, quint32 pixmap, quint32 gc);

    const quint32 m_window;
    const quint32 m_pixmap;
    const quint32 m_gc;
};
