#pragma once

#include <QBasicTimer>
#include <QObject>
#include <chrono>

// A repeating timer whose ticks never come early and cost no wakeup of their own
// while the toolkit's coarse timers run. Its due times are the multiples of its
// interval on the monotonic clock, each at least one interval after the previous one
// (the first at least one interval after the start); for a whole second that is the
// turn of each monotonic second, where the toolkit's coarse timers of 500 and 1000 ms
// (a text cursor's blink) settle, so the program wakes once for both.
class AlignedTimer : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    explicit AlignedTimer(QObject *parent = nullptr);

    // Restarts the timer when it runs.
    void setInterval(int milliseconds);
    int interval() const { return int(m_interval.count()); }

    void start();
    void stop();
    // False also when the system refused the timer.
    bool isActive() const { return m_timer.isActive(); }
    // When the next tick is due, on the monotonic clock.
    Clock::time_point nextTick() const { return m_due; }

signals:
    void timeout();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    Clock::time_point alignedUp(Clock::time_point moment) const;
    void wakeAt(Clock::time_point due, Qt::TimerType type);

    QBasicTimer m_timer;
    std::chrono::milliseconds m_interval{1000};
    Clock::time_point m_due;
};
