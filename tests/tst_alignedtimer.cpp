#include "platform/timing/alignedtimer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimerEvent>

using Clock = AlignedTimer::Clock;
using namespace std::chrono;

namespace {

// When each tick came and when the timer planned the next one at that moment.
struct Tick
{
    Clock::time_point came;
    Clock::time_point next;
};

bool onMultipleOf(Clock::time_point moment, milliseconds interval)
{
    return moment.time_since_epoch() % interval == nanoseconds::zero();
}

} // namespace

class TestAlignedTimer : public QObject
{
    Q_OBJECT

private slots:
    void ticksComeNoEarlierThanTheirTime_data();
    void ticksComeNoEarlierThanTheirTime();
    void anEarlyWakeIsNoTick();
    void aStallGivesOneLateTickNotABurst();
};

void TestAlignedTimer::ticksComeNoEarlierThanTheirTime_data()
{
    QTest::addColumn<int>("interval");
    QTest::newRow("the clock's second") << 1000;
    QTest::newRow("a quarter second") << 250;
    QTest::newRow("below the toolkit's coarse range") << 15;
}

// Each due time is a multiple of the interval, at least one interval after the one
// before it (the first after the start), and no tick comes before it.
void TestAlignedTimer::ticksComeNoEarlierThanTheirTime()
{
    QFETCH(int, interval);
    const milliseconds step(interval);
    AlignedTimer timer;
    timer.setInterval(interval);
    QList<Tick> ticks;
    connect(&timer, &AlignedTimer::timeout, this, [&] {
        ticks.append({Clock::now(), timer.nextTick()});
    });

    const Clock::time_point started = Clock::now();
    timer.start();
    QVERIFY(timer.isActive());
    Clock::time_point due = timer.nextTick();
    QVERIFY(due >= started + step);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 4, 20 * interval + 5000);
    for (const Tick &tick : std::as_const(ticks)) {
        QVERIFY(onMultipleOf(due, step));
        QVERIFY(tick.came >= due);
        QVERIFY(tick.next >= due + step);
        due = tick.next;
    }
}

// The toolkit may wake a coarse timer early; that wake waits out the rest.
void TestAlignedTimer::anEarlyWakeIsNoTick()
{
    AlignedTimer timer;
    int ticks = 0;
    Clock::time_point firstTick;
    connect(&timer, &AlignedTimer::timeout, this, [&] {
        if (ticks++ == 0)
            firstTick = Clock::now();
    });
    const Clock::time_point started = Clock::now();
    timer.start();
    const Clock::time_point due = timer.nextTick();
    const QList<QAbstractEventDispatcher::TimerInfo> registered =
        QAbstractEventDispatcher::instance()->registeredTimers(&timer);
    QCOMPARE(registered.size(), 1);

    QTimerEvent early(registered.first().timerId);
    QCoreApplication::sendEvent(&timer, &early);
    QCOMPARE(ticks, 0);
    QCOMPARE(timer.nextTick(), due);
    QVERIFY(timer.isActive());
    QTRY_VERIFY_WITH_TIMEOUT(ticks > 0, 5000);
    QVERIFY(firstTick >= due);
    QVERIFY(firstTick >= started + seconds(1));
}

// A loop held up for several intervals gets one tick at once, then the next multiple:
// no run of ticks making up for the lost ones.
void TestAlignedTimer::aStallGivesOneLateTickNotABurst()
{
    constexpr int Interval = 100;
    AlignedTimer timer;
    timer.setInterval(Interval);
    QList<Tick> ticks;
    connect(&timer, &AlignedTimer::timeout, this, [&] {
        ticks.append({Clock::now(), timer.nextTick()});
        if (ticks.size() == 1)
            QThread::msleep(Interval * 7 / 2);
    });
    timer.start();
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 5000);
    const Tick &late = ticks[1];
    QVERIFY(late.next > late.came);
    QVERIFY(late.next - ticks[0].next >= milliseconds(Interval));
    QVERIFY(ticks[2].came >= late.next);
}

QTEST_GUILESS_MAIN(TestAlignedTimer)
#include "tst_alignedtimer.moc"
