// The countdown on a manual clock: the seconds published, the capture after one more pass of the event loop,
// cancelling and restarting.
#include "CaptureTimer.h"

#include "TestApplication.h"

#include "platform/ManualClock.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;

namespace {

class CaptureTimerTest : public ::testing::Test {
protected:
    // The countdown runs on the manual clock, but the capture itself waits for Qt's event loop,
    // which needs an application object.
    CaptureTimerTest() { ensureApplication(); }

    // Lets the event loop go idle a few times, as it does between user events.
    void idlePasses(int count = 5)
    {
        // The short timer gives each pass something to wake up for; WaitForMoreEvents could
        // otherwise block forever.
        for (int i = 0; i < count; ++i) {
            QTimer::singleShot(1, [] {});
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    // Must be declared before the timer, which is built on it and has to be destroyed first.
    vantle::platform::ManualClock clock;
    CaptureTimer timer{clock};
    int captures = 0;
};

TEST_F(CaptureTimerTest, countsDownFromTheStartAndCapturesAfterTheNextIdlePass)
{
    std::vector<std::optional<int>> seen;
    QObject::connect(&timer, &CaptureTimer::remainingChanged, [&] { seen.push_back(timer.remaining()); });
    // The capture must find the countdown already cleared, so these checks run inside the
    // callback.
    timer.start(3, [&] {
        EXPECT_EQ(timer.remaining(), std::nullopt);
        EXPECT_FALSE(timer.isRunning());
        ++captures;
    });
    EXPECT_EQ(timer.remaining(), 3);
    clock.advance(999ms);
    EXPECT_EQ(timer.remaining(), 3);
    clock.advance(1ms);
    EXPECT_EQ(timer.remaining(), 2);
    clock.advance(1s);
    EXPECT_EQ(timer.remaining(), 1);
    clock.advance(1s);
    EXPECT_EQ(timer.remaining(), std::nullopt);
    // Between the last second and the capture no number is shown, but the timer still counts as
    // running and can be cancelled.
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(captures, 0);
    idlePasses();
    EXPECT_EQ(captures, 1);
    // The empty value is published once, when the countdown ends; the capture itself adds no
    // further change.
    EXPECT_EQ(seen, (std::vector<std::optional<int>>{3, 2, 1, std::nullopt}));
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST_F(CaptureTimerTest, cancellingStopsTheCaptureAndALaterStartWorks)
{
    timer.start(3, [&] { ++captures; });
    clock.advance(1500ms);
    timer.cancel();
    EXPECT_EQ(timer.remaining(), std::nullopt);
    EXPECT_FALSE(timer.isRunning());
    clock.advance(5s);
    idlePasses();
    EXPECT_EQ(captures, 0);

    // Adding 10 instead of 1 tells this capture apart from the cancelled one.
    timer.start(1, [&] { captures += 10; });
    EXPECT_EQ(timer.remaining(), 1);
    clock.advance(1s);
    idlePasses();
    EXPECT_EQ(captures, 10);
}

TEST_F(CaptureTimerTest, cancellingDuringTheLastPassStillStopsTheCapture)
{
    // The countdown is over here and only the event loop pass remains, so cancel has to revoke
    // that as well.
    timer.start(1, [&] { ++captures; });
    clock.advance(1s);
    ASSERT_TRUE(timer.isRunning());
    timer.cancel();
    idlePasses();
    EXPECT_EQ(captures, 0);
}

TEST_F(CaptureTimerTest, restartingReplacesTheCountdownAndItsCapture)
{
    timer.start(3, [&] { captures += 1; });
    clock.advance(2s);
    timer.start(5, [&] { captures += 100; });
    EXPECT_EQ(timer.remaining(), 5);
    // Six seconds after the first start, its three-second capture would be long due; a total of
    // exactly 100 proves it never ran.
    clock.advance(4s);
    EXPECT_EQ(timer.remaining(), 1);
    clock.advance(1s);
    idlePasses();
    EXPECT_EQ(captures, 100);
}

TEST_F(CaptureTimerTest, cancellingWhileIdlePublishesNothing)
{
    QSignalSpy changes(&timer, &CaptureTimer::remainingChanged);
    timer.cancel();
    EXPECT_EQ(changes.count(), 0);
    timer.start(2, [] {});
    timer.cancel();
    // One change comes from start and one from cancel; the idle cancel added none.
    EXPECT_EQ(changes.count(), 2);
}

}
