/*
 * Draws a hint in a frameless tooltip window. sizeFor measures the word-wrapped text and adds the
 * margins, showText places the window at a global point clamped onto the screen, and paintEvent
 * draws the one-pixel frame and the text inset by half the margins on each side.
 */
#include "platform/hints/hintbubble.h"

#include "platform/widgets/designfont.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QRect keptOnScreen(QRect bubble, const QRect &screen)
{
    // Each axis is clamped. A 200-wide bubble at x 1800 on a 1920-wide screen starting at 0 moves
    // to 1720, and one starting left of the screen moves to its left edge. A bubble wider than the
    // screen is aligned to the screen's left edge.
    bubble.moveLeft(qMax(screen.left(), qMin(bubble.left(), screen.right() - bubble.width() + 1)));
    bubble.moveTop(qMax(screen.top(), qMin(bubble.top(), screen.bottom() - bubble.height() + 1)));
    return bubble;
}

} // namespace

HintBubble::HintBubble()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("HintBubble"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(DesignFont::sansSerif(11));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
}

QSize HintBubble::sizeFor(const QString &text, int maximumWidth) const
{
    // A zero-height rectangle makes boundingRect wrap the text at maximumWidth and report the
    // height that the lines need.
    const QRect laidOut = fontMetrics().boundingRect(QRect(0, 0, maximumWidth, 0), TextFlags, text);
    return laidOut.size() + QSize(ExtraWidth, ExtraHeight);
}

void HintBubble::showText(const QString &text, const QPoint &topLeft)
{
    m_text = text;
    setAccessibleName(text);
    const QScreen *screen = QGuiApplication::screenAt(topLeft);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The whole screen geometry bounds the bubble, not the available area, so the bubble may cover
    // a panel.
    const QRect area = screen->geometry();
    setGeometry(keptOnScreen(QRect(topLeft, sizeFor(text, area.width())), area));
    update();
    show();
    raise();
}

void HintBubble::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ToolTipText));
    // The rectangle is shrunk by one pixel at the right and bottom, because a one-pixel pen draws
    // one pixel beyond the rectangle's width and height.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect textArea =
        rect().adjusted(ExtraWidth / 2, ExtraHeight / 2, -ExtraWidth / 2, -ExtraHeight / 2);
    painter.drawText(textArea, TextFlags, m_text);
}
