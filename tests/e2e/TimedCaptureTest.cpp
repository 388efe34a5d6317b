// The countdown of a timed capture in the real program, as a user sees it in the tray: the icon shows the seconds
// left, one picture a second, comes back and the overlay maps once the delay has passed, started from the tray
// menu twice in a row; the timed shortcut pressed twice cancels; the area shortcut during a countdown captures at
// once and nothing fires later.
#include "ProgramSession.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

using std::chrono_literals::operator""s;

namespace {

using Clock = std::chrono::steady_clock;
using Picture = std::vector<uint32_t>;

const std::vector<unsigned> areaKeys{XK_Control_L, XK_Shift_L, XK_2};
const std::vector<unsigned> timedKeys{XK_Control_L, XK_Alt_L, XK_Shift_L, XK_2};
constexpr auto delay = 3s;
// Long enough for a cancelled countdown to have fired, were it still running.
constexpr auto pastTheDelay = delay + 3s;

// What the tray icon showed while a countdown ran: each new picture once, in order, and when the overlay mapped.
struct Countdown {
    std::vector<Picture> pictures;
    std::optional<Clock::duration> overlayAfter;
};

class TimedCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<ProgramSession>(VANTLE_PROGRAM);
        QJsonObject settings = ProgramSession::setUpUser();
        settings.insert("capture.timerDelay", int(delay.count()));
        desktop->writeSettings(settings);
        desktop->start();
        icon = desktop->waitForTrayIcon();
        // The icon is drawn a moment after the tray embeds it.
        ASSERT_TRUE(probe().waitUntil(
            [&] {
                idle = iconPicture();
                return std::any_of(idle.begin(), idle.end(), [&](uint32_t pixel) { return pixel != idle.front(); });
            },
            ProgramSession::deadline))
            << "the tray icon shows nothing";
    }

    void TearDown() override
    {
        EXPECT_TRUE(desktop->stopAll()) << "a process of the program or the desktop was left running";
    }

    X11Probe &probe() { return desktop->probe(); }

    Picture iconPicture() { return desktop->screenPixels(probe().geometry(icon)); }

    // Follows the icon from `started` until the overlay maps or the deadline passes.
    Countdown watch(Clock::time_point started)
    {
        Countdown seen;
        Picture last = idle;
        probe().waitUntil(
            [&] {
                const auto overlayMapped = [&] {
                    if (!desktop->screenCover())
                        return false;
                    seen.overlayAfter = Clock::now() - started;
                    return true;
                };
                if (overlayMapped())
                    return true;
                const Picture now = iconPicture();
                // Read under a freshly mapped overlay, the picture is the overlay's, not the icon's.
                if (overlayMapped())
                    return true;
                if (now != last) {
                    last = now;
                    if (now != idle)
                        seen.pictures.push_back(now);
                }
                return false;
            },
            ProgramSession::deadline);
        return seen;
    }

    // Tray menu → "Timed Capture (3 s)", the third row, by keys; the moment Return went.
    Clock::time_point timedCaptureFromTheTray()
    {
        desktop->openTrayMenu();
        for (int step = 0; step < 3; ++step)
            probe().pressKeys({XK_Down});
        const Clock::time_point pressed = Clock::now();
        probe().pressKeys({XK_Return});
        return pressed;
    }

    bool iconShowsACount() { return iconPicture() != idle; }

    void cancelOverlay()
    {
        const xcb_window_t overlay = desktop->waitForOverlay();
        probe().pressKeys({XK_Escape});
        ASSERT_TRUE(desktop->waitUntilHidden(overlay)) << "Escape left the overlay up";
    }

    std::unique_ptr<ProgramSession> desktop;
    xcb_window_t icon = 0;
    Picture idle;
};

}

TEST_F(TimedCaptureTest, theTrayIconCountsTheSecondsThenTheOverlayMapsTwiceInARow)
{
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("countdown " + std::to_string(round));
        const Countdown seen = watch(timedCaptureFromTheTray());
        ASSERT_TRUE(seen.overlayAfter.has_value()) << "no overlay after the countdown";
        // One picture a second: 3, 2, 1, each its own.
        ASSERT_EQ(seen.pictures.size(), 3u);
        EXPECT_NE(seen.pictures[0], seen.pictures[1]);
        EXPECT_NE(seen.pictures[1], seen.pictures[2]);
        EXPECT_NE(seen.pictures[0], seen.pictures[2]);
        EXPECT_GE(*seen.overlayAfter, delay) << "the capture came before the delay had passed";
        // The three to four seconds, with room for a loaded machine.
        EXPECT_LT(*seen.overlayAfter, delay + 3s) << "the capture came long after the delay";
        ASSERT_NO_FATAL_FAILURE(cancelOverlay());
        // The tray draws the icon it is handed a moment later.
        EXPECT_TRUE(probe().waitUntil([&] { return iconPicture() == idle; }, 5s)) << "the icon did not come back";
    }
}

TEST_F(TimedCaptureTest, theTimedShortcutPressedTwiceCancelsTheCountdown)
{
    probe().pressKeys(timedKeys);
    ASSERT_TRUE(probe().waitUntil([&] { return iconShowsACount(); }, ProgramSession::deadline))
        << "the timed shortcut started no countdown";
    probe().pressKeys(timedKeys);
    EXPECT_TRUE(probe().waitUntil([&] { return !iconShowsACount(); }, ProgramSession::deadline))
        << "the icon still counts";
    EXPECT_FALSE(probe().waitUntil([&] { return desktop->screenCover().has_value(); }, pastTheDelay))
        << "a cancelled countdown captured";
}

TEST_F(TimedCaptureTest, theAreaShortcutDuringACountdownCapturesAtOnceAndNothingFiresLater)
{
    probe().pressKeys(timedKeys);
    ASSERT_TRUE(probe().waitUntil([&] { return iconShowsACount(); }, ProgramSession::deadline))
        << "the timed shortcut started no countdown";
    probe().pressKeys(areaKeys);
    ASSERT_NO_FATAL_FAILURE(cancelOverlay());
    EXPECT_TRUE(probe().waitUntil([&] { return iconPicture() == idle; }, 5s)) << "the icon still counts";
    EXPECT_FALSE(probe().waitUntil([&] { return desktop->screenCover().has_value(); }, pastTheDelay))
        << "the countdown fired after the capture";
}
