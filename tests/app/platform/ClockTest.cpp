// Single-shot timers on the manual clock fire in due order as a test advances time; the system clock's fire
// from the event loop.
#include "platform/ManualClock.h"
#include "platform/SystemClock.h"

#include "TestApplication.h"

#include <QTest>
#include <gtest/gtest.h>
#include <vector>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""us;
using vantle::platform::Clock;
using vantle::platform::ManualClock;
using vantle::platform::SystemClock;

TEST(ManualClock, timeStandsStillUntilAdvanced)
{
    ManualClock clock;
    bool fired = false;
    auto timer = clock.singleShot(1000ms, [&] { fired = true; });

    EXPECT_EQ(clock.now(), 0ms);
    clock.advance(999ms);
    EXPECT_FALSE(fired);
    EXPECT_TRUE(timer->isActive());
    clock.advance(1ms);
    EXPECT_TRUE(fired);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(clock.now(), 1000ms);
}

TEST(ManualClock, timersFireInDueOrderWithTheClockAtTheirDueTime)
{
    ManualClock clock;
    std::vector<std::pair<int, std::chrono::milliseconds>> fired;
    auto late = clock.singleShot(300ms, [&] { fired.push_back({3, clock.now()}); });
    auto early = clock.singleShot(100ms, [&] { fired.push_back({1, clock.now()}); });
    auto sameTimeAsEarly = clock.singleShot(100ms, [&] { fired.push_back({2, clock.now()}); });

    clock.advance(1s);

    const std::vector<std::pair<int, std::chrono::milliseconds>> expected{{1, 100ms}, {2, 100ms}, {3, 300ms}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(clock.now(), 1000ms);
}

TEST(ManualClock, timerStartedByAnActionFiresInTheSameAdvanceWhenDue)
{
    ManualClock clock;
    std::unique_ptr<Clock::Timer> second;
    int countdown = 0;
    auto first = clock.singleShot(1s, [&] {
        ++countdown;
        second = clock.singleShot(1s, [&] { ++countdown; });
    });

    clock.advance(2s);

    EXPECT_EQ(countdown, 2);
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST(ManualClock, cancelledOrDestroyedTimersNeverFire)
{
    ManualClock clock;
    int fired = 0;
    auto cancelled = clock.singleShot(10ms, [&] { ++fired; });
    auto destroyed = clock.singleShot(10ms, [&] { ++fired; });
    cancelled->cancel();
    destroyed.reset();

    clock.advance(1s);

    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(cancelled->isActive());
}

TEST(ManualClock, actionMayDestroyItsOwnTimer)
{
    ManualClock clock;
    std::unique_ptr<Clock::Timer> timer;
    bool fired = false;
    timer = clock.singleShot(5ms, [&] {
        timer.reset();
        fired = true;
    });

    clock.advance(5ms);

    EXPECT_TRUE(fired);
    EXPECT_EQ(timer, nullptr);
}

TEST(ManualClock, wallClockMovesWithMonotonicTime)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    ManualClock clock(start);

    clock.advance(90s);

    EXPECT_EQ(clock.currentDateTime(), start.addSecs(90));
}

TEST(ManualClock, preciseTimeKeepsFractionsOfAMillisecond)
{
    ManualClock clock;
    bool fired = false;
    auto timer = clock.singleShot(1ms, [&] { fired = true; });

    clock.advance(400us);
    clock.advance(400us);
    EXPECT_EQ(clock.preciseNow(), 800us);
    EXPECT_EQ(clock.now(), 0ms);
    EXPECT_FALSE(fired);

    clock.advance(400us);
    EXPECT_TRUE(fired);
    EXPECT_EQ(clock.preciseNow(), 1200us);
    EXPECT_EQ(clock.now(), 1ms);
}

TEST(SystemClock, preciseTimeIsMonotonicAndAgreesWithMilliseconds)
{
    SystemClock clock;
    const auto first = clock.preciseNow();
    const auto milliseconds = clock.now();
    const auto second = clock.preciseNow();

    EXPECT_LE(first, second);
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(first), milliseconds);
    EXPECT_LE(milliseconds, std::chrono::duration_cast<std::chrono::milliseconds>(second));
}

TEST(SystemClock, timerFiresFromTheEventLoopAndCanBeCancelled)
{
    ensureApplication();
    SystemClock clock;
    bool fired = false;
    bool cancelledFired = false;
    auto timer = clock.singleShot(1ms, [&] { fired = true; });
    auto cancelled = clock.singleShot(1ms, [&] { cancelledFired = true; });
    cancelled->cancel();

    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 5000));
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(cancelledFired);
}

TEST(SystemClock, actionMayDestroyItsOwnTimer)
{
    ensureApplication();
    SystemClock clock;
    std::unique_ptr<Clock::Timer> timer;
    bool fired = false;
    timer = clock.singleShot(1ms, [&] {
        timer.reset();
        fired = true;
    });

    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 5000));
    EXPECT_EQ(timer, nullptr);
}
