#include "platform/timing/alignedtimer.h"

#include <QTimerEvent>
#include <algorithm>

using namespace std::chrono;

AlignedTimer::AlignedTimer(QObject *parent) : QObject(parent) {}

void AlignedTimer::setInterval(int milliseconds)
{
    m_interval = std::chrono::milliseconds(std::max(milliseconds, 1));
    if (isActive())
        start();
}

void AlignedTimer::start()
{
    wakeAt(alignedUp(Clock::now() + m_interval), Qt::CoarseTimer);
}

void AlignedTimer::stop()
{
    m_timer.stop();
}

AlignedTimer::Clock::time_point AlignedTimer::alignedUp(Clock::time_point moment) const
{
    const nanoseconds past = moment.time_since_epoch() % m_interval;
    return past == nanoseconds::zero() ? moment : moment + (m_interval - past);
}

// The toolkit measures its timers on the same monotonic clock. A coarse timer whose due
// time falls on the turn of a second stays there; the toolkit may move other due times by
// up to 5 %, and earlier too, which timerEvent makes up for.
void AlignedTimer::wakeAt(Clock::time_point due, Qt::TimerType type)
{
    m_due = due;
    const auto wait = ceil<milliseconds>(due - Clock::now());
    m_timer.start(int(std::max<milliseconds::rep>(wait.count(), 0)), type, this);
}

void AlignedTimer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    const Clock::time_point now = Clock::now();
    if (now < m_due) {
        // Woken early: the rest of the wait, to the millisecond.
        wakeAt(m_due, Qt::PreciseTimer);
        return;
    }
    // After a stall the next tick comes at the next multiple, with no burst of catching up.
    wakeAt(alignedUp(std::max(m_due + m_interval, now)), Qt::CoarseTimer);
    emit timeout();
}
