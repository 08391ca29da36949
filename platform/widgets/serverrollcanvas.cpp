/*
 * Shows the roll through the X server. upload crops the line strip and the leading-lines strip to
 * their lettered columns, stacks them in one image in screen pixels, and stores it on the server;
 * each step is then two server-side copies onto the window. Where upload returns null, the toolkit
 * shows the roll instead. The event filter repaints the text rectangle from the panel's buffer
 * whenever the window is exposed.
 */
#include "platform/widgets/serverrollcanvas.h"

#include "platform/x11/x11connection.h"
#include "platform/x11/x11serverimage.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

std::unique_ptr<ServerRollCanvas> ServerRollCanvas::upload(QWidget *panel, const QPixmap &strip,
                                                           const QPixmap &leading,
                                                           const QRect &inkColumns,
                                                           const QRect &textRect)
{
    const qreal ratio = panel->devicePixelRatioF();
    // A fractional ratio such as 1.5 gives panel pixels no whole number of screen rows, so the
    // step offsets could not be scaled exactly.
    if (!X11Connection::available() || inkColumns.isEmpty() || ratio != qRound(ratio))
        return nullptr;
    const int scale = qRound(ratio);
    const int left = inkColumns.left() * scale;
    const int width = inkColumns.width() * scale;
    QImage stripImage = strip.toImage();
    QImage leadingImage = leading.toImage();
    // With a ratio of 1, drawImage takes its source rectangle in raw pixels, which matches left
    // and width, already scaled.
    stripImage.setDevicePixelRatio(1);
    leadingImage.setDevicePixelRatio(1);
    // The strip takes rows 0 to its height minus 1 and the leading lines follow directly below;
    // showStep finds them at m_stripHeight.
    QImage both(width, stripImage.height() + leadingImage.height(), QImage::Format_RGB32);
    QPainter painter(&both);
    painter.drawImage(QPoint(0, 0), stripImage, QRect(left, 0, width, stripImage.height()));
    painter.drawImage(QPoint(0, stripImage.height()), leadingImage,
                      QRect(left, 0, width, leadingImage.height()));
    painter.end();
    auto lines = X11ServerImage::upload(quint32(panel->window()->winId()), both);
    // If the server copy fails, the toolkit shows the roll instead.
    if (!lines)
        return nullptr;
    return std::unique_ptr<ServerRollCanvas>(
        new ServerRollCanvas(panel, std::move(lines), scale, strip.height(), textRect));
}

// The toolkit's own copy of the window lags behind; where the window must be drawn again
// from it, the text rectangle is repainted from the buffer first.
ServerRollCanvas::ServerRollCanvas(QWidget *panel, std::unique_ptr<X11ServerImage> lines, int scale,
                                   int stripHeight, const QRect &textRect)
    : m_panel(panel), m_lines(std::move(lines)), m_scale(scale), m_stripHeight(stripHeight),
      m_textRect(textRect), m_window(panel->window()->windowHandle())
{
    // A window without a native handle gets no filter, so exposes trigger no repaint from the
    // buffer.
    if (m_window)
        m_window->installEventFilter(this);
}

ServerRollCanvas::~ServerRollCanvas() = default;

bool ServerRollCanvas::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Expose)
        m_panel->update(m_textRect);
    // Returning false lets the window still handle the expose itself.
    return false;
}

void ServerRollCanvas::showStep(const QRect &area, int offset, int leadingRows)
{
    const QPoint target = m_panel->mapTo(m_panel->window(), area.topLeft()) * m_scale;
    const int width = area.width() * m_scale;
    // With scale 2 and offset 5, screen rows 10 onward of the strip fill the area. The second copy
    // then paints leadingRows rows from the same offset in the leading block over the top of the
    // area.
    m_lines->copyTo(QRect(0, offset * m_scale, width, area.height() * m_scale), target);
    m_lines->copyTo(QRect(0, m_stripHeight + offset * m_scale, width, leadingRows * m_scale),
                    target);
    m_lines->flush();
}
