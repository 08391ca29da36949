#pragma once

#include "platform/widgets/rollcanvas.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QPixmap;
class QWidget;
class QWindow;
class X11ServerImage;

// The roll shown by the X server: it keeps a copy of the lettered columns of the strips,
// and a step is two copies from there onto the window, with no pixels sent. The panel's
// own buffer is then drawn only when the toolkit paints the panel.
class ServerRollCanvas : public QObject, public RollCanvas
{
    Q_OBJECT

public:
    // Null where there is no X server, the screen's pixels are no whole multiple of the
    // panel's, or the window's pixels are laid out otherwise; the toolkit shows the roll
    // then. `strip` holds the lines one below the other, `leading` each line as it looks
    // when it comes first; `inkColumns` are their lettered columns; `textRect` is what is
    // repainted from the buffer when the toolkit must draw the window again.
    static std::unique_ptr<ServerRollCanvas> upload(QWidget *panel, const QPixmap &strip,
                                                    const QPixmap &leading, const QRect &inkColumns,
                                                    const QRect &textRect);
    ~ServerRollCanvas() override;

    void showStep(const QRect &area, int offset, int leadingRows) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ServerRollCanvas(QWidget *panel, std::unique_ptr<X11ServerImage> lines, int scale,
                     int stripHeight, const QRect &textRect);

    QWidget *const m_panel;
    const std::unique_ptr<X11ServerImage> m_lines;
    const int m_scale;       // screen pixels per pixel of the panel's
    const int m_stripHeight; // in screen pixels: the leading lines lie below
    const QRect m_textRect;
    const QPointer<QWindow> m_window;
};
