/*
 * Renders the expected contents of a SecretPanel's text area on its own. It starts from the line
 * index and top position that the panel's static helpers derive from its offset, so a test can
 * compare the result with what the panel paints.
 */
#include "support/rolledtext.h"

#include "platform/widgets/secretpanel.h"

#include <QPainter>

QImage rolledText(const SecretPanel &panel)
{
    const QSize size = panel.textRect().size();
    const QPalette &palette = panel.palette();
    const qreal ratio = panel.devicePixelRatioF();
    // The image is sized in device pixels but painted in logical ones, so the text lands where the
    // panel's does at any scale.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(palette.color(QPalette::Button));
    QPainter painter(&image);
    painter.setFont(panel.font());
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs;
    const int height = panel.lineHeight();
    int index = SecretPanel::firstLine(panel.offset(), height);
    for (int top = SecretPanel::firstLineTop(panel.offset(), height);
         top < size.height() && index < panel.lines().size(); top += height, ++index) {
        const QRect line(0, top, size.width(), height);
        painter.setPen(palette.color(QPalette::Light));
        painter.drawText(line.translated(1, 1), flags, panel.lines().at(index));
        painter.setPen(palette.color(QPalette::WindowText));
        painter.drawText(line, flags, panel.lines().at(index));
    }
    return image;
}
