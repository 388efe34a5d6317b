// The pass guard on a manual clock: an overlay seen on screen ends the watchdog; one never seen is rebuilt once
// after 1 s and given up 8 s later; a dialog found by the watch ends the pass once; a closed pass stays quiet.
#include "OverlayPassGuard.h"

#include "Diagnostics.h"

#include "platform/ManualClock.h"
#include "platform/MemoryLog.h"

#include <gtest/gtest.h>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;

namespace {

// The guard under test is driven only by the manual clock and by lambdas that read this fixture's
// fields. A test sets when the overlay or a dialog turns up, opens the guard, advances the clock
// and then reads how often the guard called back. The guard is a local of the test body, so it is
// gone before the fields its lambdas use.
class OverlayPassGuardTest : public ::testing::Test {
protected:
    // The log is set by pointer for the whole process, so it has to be unset in TearDown before
    // the fixture's own log is destroyed.
    void SetUp() override { setDiagnosticLog(&log); }
    void TearDown() override { setDiagnosticLog(nullptr); }

    OverlayPassGuard makeGuard()
    {
        // The guard is returned as a temporary and so built in place in the caller; its lambdas
        // hold the fixture, never the guard.
        return OverlayPassGuard(clock, QStringLiteral("[region]"),
                                OverlayPassGuard::Overlay{
                                    .isVisible = [this] { return visibleFrom && clock.now() >= *visibleFrom; },
                                    .visibilityDescription = [] { return QStringLiteral("isVisible=false onActiveSpace=true"); },
                                    .rebuild = [this] { ++rebuilds; },
                                    .dialogOverScreen = [this](const QString &tag) {
                                        // The tag is noted before the answer is worked out, so
                                        // dialogTags counts the checks that found nothing as well.
                                        dialogTags.append(tag);
                                        return dialogFrom && clock.now() >= *dialogFrom;
                                    },
                                },
                                [this] { ++endings; });
    }

    vantle::platform::ManualClock clock;
    vantle::platform::MemoryLog log;
    // Both times are points on the manual clock, and an empty one means it never happens.
    std::optional<std::chrono::milliseconds> visibleFrom;
    std::optional<std::chrono::milliseconds> dialogFrom;
    QStringList dialogTags;
    int rebuilds = 0;
    int endings = 0;
};

TEST_F(OverlayPassGuardTest, overlaySeenOnScreenEndsTheWatchdogWithoutALine)
{
    visibleFrom = 500ms;
    OverlayPassGuard guard = makeGuard();
    guard.open();

    // 500 ms lies before the first deadline at 1 s, so the 20 s run past that deadline and the
    // later 9 s mark with neither acting.
    clock.advance(20s);

    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(endings, 0);
    EXPECT_FALSE(guard.aborted());
    EXPECT_TRUE(guard.isOpen());
    // The dialog tags also contain the word "overlay", but the fixture's probe only collects them
    // and does not log them.
    EXPECT_FALSE(log.lines().join('\n').contains("overlay"));
}

TEST_F(OverlayPassGuardTest, overlayNeverOnScreenIsRebuiltOnceThenAbandoned)
{
    OverlayPassGuard guard = makeGuard();
    guard.open();

    // 999 ms and then 1 ms pin the first deadline to exactly 1000 ms.
    clock.advance(999ms);
    EXPECT_EQ(rebuilds, 0);
    clock.advance(1ms);
    EXPECT_EQ(rebuilds, 1);
    const QStringList afterRebuild = log.lines();
    ASSERT_EQ(afterRebuild.size(), 1);
    EXPECT_EQ(afterRebuild[0], "[region] overlay not on screen after 1.0 seconds (isVisible=false onActiveSpace=true) "
                               "— rebuilding warm window + retrying (#181 deferral / Space pinning)");

    // The second wait is counted from the rebuild: nothing at 1000 + 7999 = 8999 ms, the end at
    // 9000 ms.
    clock.advance(7999ms);
    EXPECT_EQ(endings, 0);
    clock.advance(1ms);
    EXPECT_EQ(endings, 1);
    EXPECT_TRUE(guard.aborted());
    EXPECT_FALSE(guard.yieldedToAlert());
    EXPECT_EQ(log.lines().value(1), "[region] overlay still not on screen after rebuild (isVisible=false "
                                    "onActiveSpace=true) — aborting so the capture can't wedge");
    // Another minute shows that neither the rebuild nor the ending comes a second time.
    clock.advance(60s);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(endings, 1);
}

TEST_F(OverlayPassGuardTest, overlayVisibleAfterTheRebuildIsNotAbandoned)
{
    // 2500 ms falls after the rebuild at 1000 ms and before the abandonment at 9000 ms, so one
    // rebuild is expected and no ending.
    visibleFrom = 2500ms;
    OverlayPassGuard guard = makeGuard();
    guard.open();

    clock.advance(30s);

    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(endings, 0);
    EXPECT_FALSE(guard.aborted());
}

TEST_F(OverlayPassGuardTest, closedBeforeTheDeadlineNothingFollows)
{
    OverlayPassGuard guard = makeGuard();
    guard.open();
    clock.advance(300ms);

    // Only the first close finds an open pass; the second answers false, which tells a caller that
    // the pass had already ended.
    EXPECT_TRUE(guard.close());
    EXPECT_FALSE(guard.close());
    clock.advance(30s);

    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(endings, 0);
    EXPECT_EQ(dialogTags.size(), 1); // the one check at 250 ms, before the close
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST_F(OverlayPassGuardTest, dialogWatchChecksEveryQuarterSecondAndEndsThePassOnce)
{
    // With the overlay visible from the start the watchdog has no part in this test, and only the
    // dialog watch can end the pass.
    visibleFrom = 0ms;
    // 600 ms lies between the checks at 500 and 750 ms, so the third check finds the dialog. A
    // fourth tag would mean that the watch went on after the end.
    dialogFrom = 600ms;
    OverlayPassGuard guard = makeGuard();
    guard.open();

    clock.advance(5s);

    const QStringList expected{"[region] in-overlay, 250 ms after order-front",
                               "[region] in-overlay, 500 ms after order-front",
                               "[region] in-overlay, 750 ms after order-front"};
    EXPECT_EQ(dialogTags, expected);
    EXPECT_EQ(endings, 1);
    EXPECT_TRUE(guard.yieldedToAlert());
    EXPECT_FALSE(guard.aborted());
}

TEST_F(OverlayPassGuardTest, unopenedPassCannotBeClosed)
{
    OverlayPassGuard guard = makeGuard();
    EXPECT_FALSE(guard.close());
    // A yield is recorded even when no pass was opened, and it leaves no timer behind.
    guard.yieldToAlert();
    EXPECT_TRUE(guard.yieldedToAlert());
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

}
