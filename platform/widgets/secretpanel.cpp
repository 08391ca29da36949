#include "platform/widgets/secretpanel.h"

#include "core/error.h"
#include "platform/widgets/serverrollcanvas.h"
#include "platform/widgets/toolkitrollcanvas.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QtMath>

SecretPanel::SecretPanel(QWidget *parent)
    : BevelPanel(BevelPanel::Bevel::Lowered, parent), m_timer(new QTimer(this))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    // Each wait starts once the step before it is done, so that steps never come closer
    // than the interval, however late one of them was handled.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        scrollStep();
        if (m_active)
            m_timer->start(m_interval);
    });
}

SecretPanel::~SecretPanel() = default;

void SecretPanel::setLines(const QStringList &lines)
{
    m_lines = lines;
    redrawLines();
}

void SecretPanel::setTextStyle(TextStyle style)
{
    m_textStyle = style;
    redrawLines();
}

void SecretPanel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    redrawLines();
}

void SecretPanel::setInterval(int milliseconds)
{
    m_interval = milliseconds;
    if (m_active)
        m_timer->setInterval(milliseconds);
}

void SecretPanel::setActive(bool active)
{
    if (active == m_active)
        return;
    if (active)
        start();
    else
        stop();
}

QRect SecretPanel::textRect() const
{
    const int margin = TextMargin + bevelWidth();
    return rect().adjusted(margin, margin + GlyphRoom, -margin, -margin);
}

int SecretPanel::lineHeightFor(int textHeight, int externalLeading, TextStyle style)
{
    // Engraved lettering is one pixel taller: its highlight lies one pixel lower.
    const int height = textHeight + externalLeading + (style == TextStyle::Engraved ? 1 : 0);
    return qMax(1, height);
}

int SecretPanel::nextOffset(int offset, int lineCount, int lineHeight, bool cycled)
{
    // The roll ends when the last line stands at the top of the text rectangle.
    const int last = qMax(0, lineCount - 1) * lineHeight;
    if (offset < last)
        return offset + 1;
    return cycled ? 0 : last;
}

void SecretPanel::start()
{
    m_active = true;
    m_offset = 0;
    const QFontMetrics metrics = fontMetrics();
    m_lineHeight = lineHeightFor(metrics.height(), metrics.leading(), m_textStyle);
    // Blank until the first step.
    m_buffer = blankPixmap(textRect().size());
    m_bufferBehind = false;
    m_lineStrip = drawnLines();
    m_leadingLines = drawnLeadingLines();
    m_inkColumns = inkColumns();
    m_timer->start(m_interval);
    if (!m_timer->isActive()) {
        m_active = false;
        m_timer->stop();
        m_buffer = QPixmap();
        m_lineStrip = QPixmap();
        m_leadingLines = QPixmap();
        m_inkColumns = QRect();
        throw OutOfTimersError();
    }
    hideChildren();
    // The buffer covers the text rectangle whole: the panel paints its own background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
    placeCanvas();
}

void SecretPanel::stop()
{
    m_active = false;
    m_offset = 0;
    m_timer->stop();
    m_buffer = QPixmap();
    m_lineStrip = QPixmap();
    m_leadingLines = QPixmap();
    m_inkColumns = QRect();
    m_canvas.reset();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    showChildrenAgain();
    update();
}

// Exactly the children shown now come back at the stop; one hidden before stays hidden.
void SecretPanel::hideChildren()
{
    // Qt leaves the focus on a hidden widget when nothing else takes it, and that widget
    // would still get the keys: Enter would press a hidden default button.
    QWidget *focus = window()->focusWidget();
    m_focusBeforeRoll = isAncestorOf(focus) ? focus : nullptr;
    if (m_focusBeforeRoll)
        m_focusBeforeRoll->clearFocus();
    m_shownChildren.clear();
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (!child->isWindow() && !child->isHidden())
            m_shownChildren.append(child);
    }
    for (const QPointer<QWidget> &child : std::as_const(m_shownChildren))
        child->hide();
}

void SecretPanel::showChildrenAgain()
{
    for (const QPointer<QWidget> &child : std::as_const(m_shownChildren)) {
        if (child)
            child->show();
    }
    m_shownChildren.clear();
    if (m_focusBeforeRoll && m_focusBeforeRoll->isVisible())
        m_focusBeforeRoll->setFocus(Qt::OtherFocusReason);
    m_focusBeforeRoll = nullptr;
}

QPixmap SecretPanel::blankPixmap(const QSize &size) const
{
    if (size.isEmpty())
        return QPixmap();
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(palette().color(backgroundRole()));
    return pixmap;
}

// Every line, one line height below the other, drawn in order as the steps draw them, and
// below the last one a text rectangle of blank rows for the steps that pass it.
QPixmap SecretPanel::drawnLines() const
{
    const int width = textRect().width();
    const int lineCount = int(m_lines.size());
    QPixmap strip = blankPixmap(QSize(width, lineCount * m_lineHeight + textRect().height()));
    if (strip.isNull())
        return strip;
    QPainter painter(&strip);
    painter.setFont(font());
    for (int index = 0; index < lineCount; ++index)
        drawLine(painter, m_lines.at(index), QRect(0, index * m_lineHeight, width, m_lineHeight));
    return strip;
}

// A step draws no line above the first it shows, and the lettering of a line may reach a
// little into the next: each line's place as it looks when that line comes first, drawn
// with the lines after it and none before.
QPixmap SecretPanel::drawnLeadingLines() const
{
    const int width = textRect().width();
    const int lineCount = int(m_lines.size());
    QPixmap bands = blankPixmap(QSize(width, lineCount * m_lineHeight));
    if (bands.isNull())
        return bands;
    constexpr int LinesReaching = 3; // a line and those after it that may reach into it
    QPainter painter(&bands);
    painter.setFont(font());
    for (int first = 0; first < lineCount; ++first) {
        painter.setClipRect(QRect(0, first * m_lineHeight, width, m_lineHeight));
        for (int index = first; index < qMin(lineCount, first + LinesReaching); ++index)
            drawLine(painter, m_lines.at(index),
                     QRect(0, index * m_lineHeight, width, m_lineHeight));
    }
    return bands;
}

// The columns where some line has lettering; elsewhere every step leaves the panel colour.
QRect SecretPanel::inkColumns() const
{
    if (m_lineStrip.isNull())
        return QRect();
    const QImage strip = m_lineStrip.toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb blank = palette().color(backgroundRole()).rgb();
    int left = strip.width();
    int right = -1;
    for (int y = 0; y < strip.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(strip.constScanLine(y));
        for (int x = 0; x < left; ++x) {
            if (row[x] != blank) {
                left = x;
                break;
            }
        }
        for (int x = strip.width() - 1; x > right; --x) {
            if (row[x] != blank) {
                right = x;
                break;
            }
        }
    }
    if (right < left)
        return QRect();
    const qreal ratio = m_lineStrip.devicePixelRatio();
    const int logicalLeft = qFloor(left / ratio);
    const int logicalRight = qCeil((right + 1) / ratio);
    return QRect(logicalLeft, 0, logicalRight - logicalLeft, textRect().height());
}

void SecretPanel::redrawLines()
{
    if (!m_active)
        return;
    m_buffer = blankPixmap(textRect().size());
    m_lineStrip = drawnLines();
    m_leadingLines = drawnLeadingLines();
    m_inkColumns = inkColumns();
    m_bufferBehind = true;
    update(textRect());
    placeCanvas();
}

// The X server shows the roll where it can; the toolkit does elsewhere.
void SecretPanel::placeCanvas()
{
    m_canvas.reset();
    m_canvas =
        ServerRollCanvas::upload(this, m_lineStrip, m_leadingLines, m_inkColumns, textRect());
    if (!m_canvas)
        m_canvas = std::make_unique<ToolkitRollCanvas>(this);
}

void SecretPanel::scrollStep()
{
    if (!m_active)
        return;
    m_offset = nextOffset(m_offset, int(m_lines.size()), m_lineHeight, m_cycled);
    m_bufferBehind = true;
    showStep();
}

// The rows of the strip from the offset on, then over them the rows of the first line
// shown as it looks when it comes first.
void SecretPanel::showStep()
{
    if (m_inkColumns.isEmpty() || !m_canvas)
        return;
    m_canvas->showStep(m_inkColumns.translated(textRect().topLeft()), m_offset, leadingRows());
}

int SecretPanel::leadingRows() const
{
    return qMin(m_lineHeight + firstLineTop(m_offset, m_lineHeight), textRect().height());
}

const QPixmap &SecretPanel::buffer() const
{
    if (m_bufferBehind)
        drawLines();
    return m_buffer;
}

void SecretPanel::drawLines() const
{
    m_bufferBehind = false;
    if (m_buffer.isNull() || m_inkColumns.isEmpty())
        return;
    const int left = m_inkColumns.left();
    const int width = m_inkColumns.width();
    const int rows = leadingRows();
    const qreal ratio = m_buffer.devicePixelRatio();
    QPainter painter(&m_buffer);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(
        QRectF(left, 0, width, m_inkColumns.height()), m_lineStrip,
        QRectF(left * ratio, m_offset * ratio, width * ratio, m_inkColumns.height() * ratio));
    painter.drawPixmap(QRectF(left, 0, width, rows), m_leadingLines,
                       QRectF(left * ratio, m_offset * ratio, width * ratio, rows * ratio));
}

void SecretPanel::drawLine(QPainter &painter, const QString &text, const QRect &rect) const
{
    const int flags = int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                      Qt::TextSingleLine | Qt::TextExpandTabs;
    if (m_textStyle == TextStyle::Engraved) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(rect.translated(1, 1), flags, text);
    }
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect, flags, text);
}

void SecretPanel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect text = textRect();
    if (!m_buffer.isNull()) {
        for (const QRect &rect : event->region() - text)
            painter.fillRect(rect, palette().brush(backgroundRole()));
        painter.drawPixmap(text.topLeft(), buffer());
    }
    // A step's repaint stays inside the text rectangle, away from the bevel.
    if (!text.contains(event->rect()))
        paintBevel(painter);
}

void SecretPanel::resizeEvent(QResizeEvent *event)
{
    BevelPanel::resizeEvent(event);
    redrawLines();
}

void SecretPanel::changeEvent(QEvent *event)
{
    BevelPanel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        redrawLines();
}

void SecretPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->accept();
}

// The second press of a double click is no click of its own: a double click on the
// picture starts the roll and leaves it rolling.
void SecretPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

// A click is a left press and release both on the panel, as on a button.
void SecretPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}
