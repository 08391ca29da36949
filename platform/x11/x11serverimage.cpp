/*
 * Keeps an image as a pixmap on the X server and copies parts of it onto one window. upload first
 * checks that the window's visual and the server's pixmap format lay pixels out as
 * QImage::Format_RGB32 does, so rows can be sent unconverted. It then makes a pixmap and a
 * graphics context and sends the rows in as few PutImage requests as the request size allows.
 * copyTo only queues CopyArea requests, which leave on flush. The destructor frees the context and
 * the pixmap.
 */
#include "platform/x11/x11serverimage.h"

#include "platform/x11/x11connection.h"
#include "platform/x11/x11reply.h"

#include <QImage>

#include <algorithm>
#include <memory>

namespace {

constexpr uint8_t TrueColourDepth = 24;

// Walks every screen, depth and visual of the connection setup for the visual with this id. Null
// when none matches.
const xcb_visualtype_t *visualOf(const xcb_setup_t *setup, xcb_visualid_t id)
{
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth)) {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                 xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == id)
                    return visual.data;
            }
        }
    }
    return nullptr;
}

// The first pixmap format listed for the depth decides: 32-bit pixels in rows padded to 32 bits
// match the rows of a 32-bit QImage.
bool storesPixelsInThirtyTwoBits(const xcb_setup_t *setup, uint8_t depth)
{
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format)) {
        if (format.data->depth == depth)
            return format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
    }
    return false;
}

// Whether the window's pixels are 0x00RRGGBB words in this machine's byte order, as those
// of QImage::Format_RGB32.
bool takesRgb32(xcb_connection_t *c, quint32 window)
{
    const auto geometry = X11Reply::take(c, xcb_get_geometry(c, window), xcb_get_geometry_reply);
    const auto attributes =
        X11Reply::take(c, xcb_get_window_attributes(c, window), xcb_get_window_attributes_reply);
    // Only depth 24 passes. A window of depth 32 or 16, for example, is refused.
    if (!geometry || !attributes || geometry->depth != TrueColourDepth)
        return false;
    const xcb_setup_t *setup = xcb_get_setup(c);
    const xcb_visualtype_t *visual = visualOf(setup, attributes->visual);
    // The server's image byte order must be this machine's, or each 0x00RRGGBB word would arrive
    // with its bytes swapped.
    const uint8_t localOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                   ? XCB_IMAGE_ORDER_LSB_FIRST
                                   : XCB_IMAGE_ORDER_MSB_FIRST;
    return visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
           visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
           visual->blue_mask == 0xff && setup->image_byte_order == localOrder &&
           storesPixelsInThirtyTwoBits(setup, geometry->depth);
}

} // namespace

std::unique_ptr<X11ServerImage> X11ServerImage::upload(quint32 window, const QImage &image)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !window || image.isNull() || !takesRgb32(c, window))
        return nullptr;
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    // Sizes are cut to 16 bits, the width of the protocol's size fields.
    const auto width = uint16_t(pixels.width());
    const auto height = uint16_t(pixels.height());
    const quint32 pixmap = xcb_generate_id(c);
    // The window is passed only to pick the screen. The pixmap has the window's depth, 24, which
    // CopyArea onto that window requires.
    xcb_create_pixmap(c, TrueColourDepth, pixmap, window, width, height);
    // No exposure events for copies: each would wake the program for nothing.
    const quint32 gc = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    xcb_create_gc(c, gc, pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);

    // As many rows at a time as one request holds.
    const size_t requestBytes = size_t(xcb_get_maximum_request_length(c)) * 4;
    const size_t rowBytes = size_t(pixels.bytesPerLine());
    const int rowsPerRequest =
        int(std::max<size_t>(1, (requestBytes - sizeof(xcb_put_image_request_t)) / rowBytes));
    for (int top = 0; top < height; top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, height - top);
        // Z format with no left pad. Each request writes rows starting at row top of the pixmap,
        // reading consecutive scan lines, which lie bytesPerLine apart.
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, uint16_t(rows), 0,
                      int16_t(top), 0, TrueColourDepth, uint32_t(rowBytes * size_t(rows)),
                      pixels.constScanLine(top));
    }
    xcb_flush(c);
    // The caller owns the result, and its destructor frees both server resources.
    return std::unique_ptr<X11ServerImage>(new X11ServerImage(c, window, pixmap, gc));
}

// The connection lives as long as the application, which outlives every window's image.
X11ServerImage::X11ServerImage(xcb_connection_t *connection, quint32 window, quint32 pixmap,
                               quint32 gc)
    : m_connection(connection), m_window(window), m_pixmap(pixmap), m_gc(gc)
{
}

X11ServerImage::~X11ServerImage()
{
    xcb_free_gc(m_connection, m_gc);
    xcb_free_pixmap(m_connection, m_pixmap);
    // Sends both frees at once instead of leaving them in the queue.
    xcb_flush(m_connection);
}

void X11ServerImage::copyTo(const QRect &source, const QPoint &target) const
{
    // Coordinates and sizes are cut to 16 bits. The request is only queued, reaching the server at
    // flush or when xcb's output buffer fills.
    xcb_copy_area(m_connection, m_pixmap, m_window, m_gc, int16_t(source.x()), int16_t(source.y()),
                  int16_t(target.x()), int16_t(target.y()), uint16_t(source.width()),
                  uint16_t(source.height()));
}

void X11ServerImage::flush() const
{
    xcb_flush(m_connection);
}
