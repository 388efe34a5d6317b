// The capture-failed alert of the real program on a 16-bit screen, where no capture can go through: the area
// shortcut brings up "That capture didn't go through" once, and a second failure while it is up adds none;
// "Quit & Reopen" ends the program and a new copy starts in its place.
#include "ProgramSession.h"

#include <X11/keysym.h>
#include <csignal>
#include <gtest/gtest.h>

using std::chrono_literals::operator""s;

namespace {

// The alert carries the application's name as its title; no other window of ours is open in these tests.
const std::string alertTitle = "Vantle Screenshot";
const std::vector<unsigned> areaKeys{XK_Control_L, XK_Shift_L, XK_2};
constexpr int shallowDepth = 16;

class CaptureNoticesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<ProgramSession>(VANTLE_PROGRAM, X11Session::screenWidth, X11Session::screenHeight,
                                                   shallowDepth);
        desktop->writeSettings(ProgramSession::setUpUser());
        desktop->start();
        desktop->waitForTrayIcon();
    }

    void TearDown() override
    {
        EXPECT_TRUE(desktop->stopAll()) << "a process of the program or the desktop was left running";
    }

    X11Probe &probe() { return desktop->probe(); }

    std::vector<xcb_window_t> alerts()
    {
        std::vector<xcb_window_t> shown;
        for (const xcb_window_t window : probe().stacking()) {
            if (probe().isViewable(window) && probe().windowName(window) == alertTitle)
                shown.push_back(window);
        }
        return shown;
    }

    // The area shortcut fails on this screen; the alert it brings up.
    xcb_window_t failOnce()
    {
        probe().pressKeys(areaKeys);
        return desktop->waitForWindow(alertTitle);
    }

    std::unique_ptr<ProgramSession> desktop;
};

}

TEST_F(CaptureNoticesTest, aFailedCaptureShowsTheAlertOnceAlsoAfterASecondFailure)
{
    const xcb_window_t alert = failOnce();
    const auto types = probe().windowTypes(alert);
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), "_NET_WM_WINDOW_TYPE_DIALOG");
    EXPECT_FALSE(desktop->screenCover().has_value()) << "an overlay came up although nothing could be captured";

    probe().pressKeys(areaKeys);
    EXPECT_FALSE(probe().waitUntil([&] { return alerts().size() > 1; }, 5s)) << "a second alert came up";
    EXPECT_EQ(alerts(), std::vector<xcb_window_t>{alert});
    EXPECT_TRUE(desktop->isRunning());
}

TEST_F(CaptureNoticesTest, quitAndReopenEndsTheProgramAndANewCopyStarts)
{
    const xcb_window_t alert = failOnce();
    desktop->activate(alert);
    // "OK" holds the focus; the next button is "Quit & Reopen".
    probe().pressKeys({XK_Tab});
    probe().pressKeys({XK_space});
    EXPECT_EQ(desktop->waitForExit(), std::optional<int>(0)) << "the program did not quit";

    const std::optional<pid_t> copy = desktop->waitForRelaunchedCopy();
    ASSERT_TRUE(copy.has_value()) << "no new copy was started";
    EXPECT_NE(*copy, desktop->pid());
    // The new copy waits for the old one to be gone, then puts its own icon into the tray; the old one's went
    // with its connection.
    EXPECT_TRUE(probe().waitUntil([&] { return desktop->trayIcons().size() == 1; }, ProgramSession::deadline))
        << "the new copy shows no tray icon";
    EXPECT_EQ(::kill(*copy, 0), 0) << "the new copy did not stay";
}
