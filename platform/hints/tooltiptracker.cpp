/*
 * Runs the tooltip cycle with two single-shot timers. The rest timer, started by track when the
 * pointer reaches a new control, shows the bubble, and the show timer, started by showBubble,
 * hides it again. An application-wide event filter hides the bubble on key presses and clicks. The
 * bubble is owned here and has no parent widget, so it is a top-level window of its own.
 */
#include "platform/hints/tooltiptracker.h"

#include "platform/hints/hintbubble.h"
#include "platform/hints/hinttext.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

TooltipTracker::TooltipTracker(QObject *parent)
    : QObject(parent), m_bubble(std::make_unique<HintBubble>())
{
    // Qt's coarse timers may fire 5 % early; the named delays are lower bounds.
    m_restTimer.setTimerType(Qt::PreciseTimer);
    m_showTimer.setTimerType(Qt::PreciseTimer);
    m_restTimer.setSingleShot(true);
    m_showTimer.setSingleShot(true);
    // The show interval is set here and in setDelays, while the rest interval is chosen at each
    // start, because it depends on whether a bubble was visible just before.
    m_showTimer.setInterval(m_delays.show);
    connect(&m_restTimer, &QTimer::timeout, this, &TooltipTracker::showBubble);
    connect(&m_showTimer, &QTimer::timeout, this, &TooltipTracker::hideBubble);
    qApp->installEventFilter(this);
}

TooltipTracker::~TooltipTracker()
{
    qApp->removeEventFilter(this);
}

void TooltipTracker::setEnabled(bool on)
{
    m_enabled = on;
    if (!on) {
        m_restTimer.stop();
        hideBubble();
        // Clearing the control makes the first track call after re-enabling see a change and start
        // the rest timer.
        m_control = nullptr;
    }
}

void TooltipTracker::setDelays(const Delays &delays)
{
    m_delays = delays;
    m_showTimer.setInterval(delays.show);
}

int TooltipTracker::pendingDelay() const
{
    return m_restTimer.isActive() ? m_restTimer.interval() : 0;
}

QWidget *TooltipTracker::controlFor(QWidget *underMouse) const
{
    if (!m_enabled || !underMouse || !QApplication::activeWindow())
        return nullptr;
    // A window that a modal one blocks takes no input, and shows no tooltips either.
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && underMouse->window() != modal)
        return nullptr;
    for (QWidget *widget = underMouse; widget; widget = widget->parentWidget()) {
        if (HintText::showsHint(widget))
            return widget;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

void TooltipTracker::track(QWidget *underMouse)
{
    QWidget *control = controlFor(underMouse);
    // Moving inside the same control neither restarts nor shows the bubble again.
    if (control == m_control && (control || !m_bubble->isVisible()))
        return;
    const bool wasShowing = m_bubble->isVisible();
    hideBubble();
    m_restTimer.stop();
    m_control = control;
    m_underMouse = underMouse;
    if (control)
        m_restTimer.start(wasShowing ? m_delays.quickRest : m_delays.rest);
}

void TooltipTracker::showBubble()
{
    if (!m_control || !m_underMouse)
        return;
    // The text comes from the widget under the mouse, which may lie inside the control, while the
    // position comes from the control: the bubble sits 6 pixels below the control's bottom-left
    // corner.
    const QString text = HintText::shortPart(HintText::inherited(m_underMouse));
    if (text.isEmpty())
        return;
    m_bubble->showText(text,
                       m_control->mapToGlobal(QPoint(0, m_control->height() + DistanceBelow)));
    m_showTimer.start();
}

void TooltipTracker::hideBubble()
{
    m_showTimer.stop();
    m_bubble->hide();
}

bool TooltipTracker::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        // The bubble goes and stays away until the mouse moves to another control.
        m_restTimer.stop();
        hideBubble();
        break;
    default:
        break;
    }
    // The filter never consumes an event; it only watches them.
    return false;
}
