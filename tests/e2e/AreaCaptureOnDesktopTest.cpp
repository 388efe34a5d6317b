// The area capture on a real desktop: the capture driver's overlay over a pattern window that openbox has
// focused, driven by XTest. A drag gives the pattern's pixels; Escape, Ctrl+Q and a click cancel and leave the
// driver running; a second request is busy; a dialog of another program sends the overlay away until it goes;
// the screen saver's unlock renews the warm window; a driver killed mid-overlay leaves no grab behind.
#include "PatternColour.h"
#include "ProgramSession.h"
#include "X11Client.h"

#include <QImage>
#include <X11/keysym.h>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr auto deadline = ProgramSession::deadline;
// The colour the driver paints its own windows in, without alpha. It must stay equal to the
// driver's constant, or the check for our window in a picture would find nothing and pass.
constexpr uint32_t ourColour = 0x20e040;
const ScreenRect patternAsked{60, 40, 700, 500};

// The capture driver stands in for the program: it is started with pipes, as another program of the session.
class AreaCaptureOnDesktop : public ::testing::Test {
protected:
    // The order matters: the client needs the session's display, and the pattern starts after the
    // driver so that it comes to lie over the driver's window.
    void SetUp() override
    {
        desktop = std::make_unique<ProgramSession>(CAPTURE_DRIVER);
        client = std::make_unique<X11Client>(desktop->session().display());
        folder = desktop->home() + "/captures";
        std::filesystem::create_directories(folder);
        startDriver();
        startPattern();
    }

    void TearDown() override
    {
        // The client's connection is closed while its display still runs, before the session's
        // processes are stopped.
        client.reset();
        EXPECT_TRUE(desktop->stopAll()) << "a process of the driver or the desktop was left running";
    }

    X11Probe &probe() { return desktop->probe(); }

    // Also used to start a second driver after the first was killed; the driver pointer then moves
    // to the new process.
    void startDriver()
    {
        driver = &desktop->startOther({CAPTURE_DRIVER});
        expectLine("ready");
        // Our own window, so the driver's Ctrl+Q binding can fire, over part of what will be dragged.
        driver->writeLine("window 250 200 300 200");
        expectLine("window shown");
    }

    // The pattern window on top, focused by openbox.
    void startPattern()
    {
        ChildProcess &pattern =
            desktop->startOther({PATTERN_WINDOW, std::to_string(patternAsked.x), std::to_string(patternAsked.y),
                                 std::to_string(patternAsked.width), std::to_string(patternAsked.height), "0"});
        ASSERT_TRUE(pattern.readLine(deadline)) << "the pattern window never painted";
        std::optional<xcb_window_t> window;
        ASSERT_TRUE(probe().waitUntil(
            [&] { return (window = probe().findWindow("Pattern Window")) && probe().isViewable(*window); }, deadline));
        patternWindow = *window;
        // The window manager may place the window elsewhere than asked, so later pixel checks use
        // the geometry it really has.
        patternRect = probe().geometry(patternWindow);
        // The spot is 20 pixels inside the lower right corner, at (740, 520) if the window stands
        // as asked. That is clear of the driver's window, which ends at (550, 400).
        probe().click(patternRect.x + patternRect.width - 20, patternRect.y + patternRect.height - 20);
        ASSERT_TRUE(probe().waitUntil([&] { return probe().activeWindow() == patternWindow; }, deadline));
    }

    // Reads on until a line starts with the prefix and returns the rest of it: "area captured"
    // with the prefix "area " gives "captured". Lines before it are consumed and lost unless
    // passed collects them, and the matching line is collected too. Without a match it records a
    // failure and returns an empty string, and the test goes on.
    std::string expectLine(const std::string &prefix, std::vector<std::string> *passed = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            // Each read gets just the time that is left, so a driver that keeps writing other
            // lines cannot stretch the wait past one deadline.
            const auto line = driver->readLine(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
            if (!line)
                break;
            if (passed)
                passed->push_back(*line);
            if (line->rfind(prefix, 0) == 0)
                return line->substr(prefix.size());
        }
        ADD_FAILURE() << "the driver did not report \"" << prefix << "\"";
        return {};
    }

    bool overlayShown()
    {
        // Finding the window is not enough, because the driver creates it ahead of time and it may
        // exist without being on the screen.
        const auto overlay = probe().findWindow("Region Selection");
        return overlay && probe().isViewable(*overlay);
    }

    // Asks for an area capture and waits until the overlay is up and holds the keyboard.
    void requestArea(const std::string &file = "area.png")
    {
        probe().movePointer(40, 30);
        driver->writeLine("area " + folder + "/" + file);
        expectLine("log [region] present: picker ordered front + key, awaiting selection");
        // The log line alone does not prove that the X server has shown the window and granted the
        // grab. Keys sent too early would go to the focused pattern window instead.
        ASSERT_TRUE(probe().waitUntil([&] { return overlayShown() && client->keyboardGrabbedElsewhere(); }, deadline));
    }

    std::unique_ptr<ProgramSession> desktop;
    std::unique_ptr<X11Client> client;
    // Not owned: it points at a process held by the session and is replaced by each startDriver.
    ChildProcess *driver = nullptr;
    std::string folder;
    xcb_window_t patternWindow = 0;
    ScreenRect patternRect;
};

TEST_F(AreaCaptureOnDesktop, dragCapturesThePatternThereWithoutOurWindow)
{
    requestArea();
    // The drag spans 200 by 150 pixels. The driver's window lies beneath its lower right part,
    // from (250, 200) on, so a grab that let that window through would show its colour.
    probe().drag(100, 100, 300, 250);

    EXPECT_EQ(expectLine("area "), "captured");
    const QImage picture(QString::fromStdString(folder + "/area.png"));
    // Fatal, because the loops below read pixels by fixed coordinates and a missing or smaller
    // picture has none there.
    ASSERT_EQ(picture.size(), QSize(200, 150));
    int mismatches = 0;
    int ours = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // Picture pixel (0, 0) is screen pixel (100, 100). With the pattern at (60, 40) it
            // must have the colour of the pattern's own pixel (40, 60).
            mismatches += pixel != patternColour(100 + x - patternRect.x, 100 + y - patternRect.y) ? 1 : 0;
            ours += (pixel & 0xffffff) == ourColour ? 1 : 0;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(ours, 0);
    EXPECT_TRUE(probe().waitUntil([&] { return !overlayShown(); }, deadline));
}

TEST_F(AreaCaptureOnDesktop, escapeAndCtrlQCancelAndTheDriverRunsOn)
{
    // The driver binds Ctrl+Q to quitting itself, so the second case shows that the overlay takes
    // the keys before that shortcut can fire.
    const std::vector<std::vector<unsigned>> cancels{{XK_Escape}, {XK_Control_L, XK_q}};
    for (const auto &keys : cancels) {
        SCOPED_TRACE(keys.size() == 1 ? "Escape" : "Ctrl+Q");
        requestArea();
        probe().pressKeys(keys);
        std::vector<std::string> lines;
        EXPECT_EQ(expectLine("area ", &lines), "cancelled");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "log [region] resolve: cancelled — unhide + dismiss + resume"),
                  lines.end());
        // The whole line is compared, so this asks for a change to an empty status, not for just
        // any change.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "changed status "), lines.end());
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "quit by shortcut"), lines.end());
        EXPECT_TRUE(driver->isRunning());
        // The next round starts with a new request, so the window and the keyboard grab of this
        // one must be gone first.
        EXPECT_TRUE(probe().waitUntil([&] { return !overlayShown() && !client->keyboardGrabbedElsewhere(); }, deadline));
    }
}

TEST_F(AreaCaptureOnDesktop, requestWhileTheOverlayIsUpIsBusyAndAClickCancels)
{
    requestArea();
    driver->writeLine("area " + folder + "/second.png");
    std::vector<std::string> lines;
    // The refused request is answered at once while the first stays open, so the next "area" line,
    // after the click, belongs to the first.
    EXPECT_EQ(expectLine("area ", &lines), "busy");
    for (const std::string &line : lines)
        EXPECT_NE(line.rfind("changed status", 0), 0u) << line;

    probe().click(400, 300);
    EXPECT_EQ(expectLine("area "), "cancelled");
}

TEST_F(AreaCaptureOnDesktop, dialogOfAnotherProgramSendsTheOverlayAwayUntilItGoes)
{
    requestArea();
    // This window belongs to the test's own process, so the driver, which gives its watcher its
    // own process id, sees it as another program's.
    const xcb_window_t dialog =
        client->window("Authentication", {300, 200, 360, 160}, "_NET_WM_WINDOW_TYPE_DIALOG", false);
    expectLine("changed status waiting for the system dialog…");
    EXPECT_TRUE(probe().waitUntil([&] { return !overlayShown(); }, deadline));

    client->unmap(dialog);
    expectLine("changed status select region…");
    // The drag needs the overlay back on the screen; before that it would land on the pattern
    // window.
    ASSERT_TRUE(probe().waitUntil([&] { return overlayShown() && client->keyboardGrabbedElsewhere(); }, deadline));
    probe().drag(100, 100, 300, 250);

    std::vector<std::string> lines;
    EXPECT_EQ(expectLine("area ", &lines), "captured");
    // Looked up by the start of the line first, so that a missing timing line and one with another
    // figure fail differently.
    const auto timing = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string &line) { return line.rfind("log [capture] trigger ", 0) == 0; });
    ASSERT_NE(timing, lines.end());
    EXPECT_EQ(timing->rfind("log [capture] trigger 0 + ", 0), 0u) << *timing;
}

TEST_F(AreaCaptureOnDesktop, killedDuringTheOverlayLeavesNoGrabAndTheNextDriverCaptures)
{
    requestArea();
    // SIGKILL cannot be caught, so the driver's destructor never shuts the overlay down. The X
    // server removes the window and the grab when the connection closes.
    kill(driver->pid(), SIGKILL);
    EXPECT_TRUE(probe().waitUntil([&] { return !overlayShown() && !client->keyboardGrabbedElsewhere(); }, deadline));

    startDriver();
    requestArea();
    probe().pressKeys({XK_Escape});
    EXPECT_EQ(expectLine("area "), "cancelled");
}

TEST_F(AreaCaptureOnDesktop, screenSaverUnlockRenewsTheWarmWindow)
{
    // The signal says that the screen saver is no longer active, which the driver hears on the
    // session bus as an unlock.
    auto sender = desktop->session().start({"dbus-send", "--session", "--type=signal", "/org/freedesktop/ScreenSaver",
                                  "org.freedesktop.ScreenSaver.ActiveChanged", "boolean:false"},
                                 false, desktop->session().logFile());
    expectLine("log [region] invalidateStale (screenIsUnlocked): retiring warm window + re-warming");
    // The sender has to end by itself before the test does, so that it is not left running at
    // tear-down.
    EXPECT_TRUE(probe().waitUntil([&] { return !sender->isRunning(); }, deadline));
}

}
