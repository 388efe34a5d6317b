// The application delegate on a real desktop: a second start shows the already-running alert and ends while the
// first keeps its marker and shortcuts; a second start with a file hands it over silently; a capture annotated
// and ended by SIGTERM at once leaves its arrow in the record and the running marker that offers it back at the
// next start; a Wayland session says that
// capturing needs X11 and maps no overlay.
#include "DriverDesktopTest.h"

#include <X11/keysym.h>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;

namespace {

const std::string alertTitle = "Vantle Screenshot";
const std::vector<unsigned> ctrlShift2{XK_Control_L, XK_Shift_L, XK_2};

class ShellTest : public DriverDesktopTest {
protected:
    ChildProcess &startDriver(std::vector<std::string> arguments = {})
    {
        arguments.insert(arguments.begin(), SHELL_DRIVER);
        processes.push_back(session->start(arguments));
        return *processes.back();
    }

    // Reads the driver's lines until one starts with `prefix`; every line read is kept in `seen`.
    std::string waitForLine(ChildProcess &driver, const std::string &prefix)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            const auto line = driver.readLine(1s);
            if (!line)
                continue;
            seen.push_back(*line);
            if (line->rfind(prefix, 0) == 0)
                return *line;
        }
        throw std::runtime_error("the driver did not report \"" + prefix + "\"");
    }

    // Return on the alert, once the window manager has made it active.
    void dismissAlert()
    {
        const xcb_window_t alert = waitForWindow(alertTitle);
        const ScreenRect rect = probe->geometry(alert);
        const bool active = probe->waitUntil(
            [&] {
                if (probe->activeWindow() == alert)
                    return true;
                probe->click(rect.x + 8, rect.y + 8);
                return probe->waitUntil([&] { return probe->activeWindow() == alert; }, 500ms);
            },
            deadline);
        ASSERT_TRUE(active) << "the alert did not become active";
        probe->pressKeys({XK_Return});
        ASSERT_TRUE(probe->waitUntil([&] { return !probe->isViewable(alert); }, deadline));
    }

    xcb_window_t waitForOverlay(ChildProcess &driver)
    {
        const std::string line = waitForLine(driver, "overlay ");
        const auto overlay = static_cast<xcb_window_t>(std::stoul(line.substr(8)));
        EXPECT_TRUE(probe->waitUntil([&] { return probe->isViewable(overlay); }, deadline));
        return overlay;
    }

    std::string recentsFolder() const
    {
        return session->home() + "/.local/share/software.vantleworks.screenshot/recents";
    }
    bool hasRunningMarker() const { return std::filesystem::exists(recentsFolder() + "/running.lock"); }

    bool sawLineStarting(const std::string &prefix) const
    {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const std::string &line) { return line.rfind(prefix, 0) == 0; });
    }

    std::vector<std::string> seen;
};

}

TEST_F(ShellTest, aSecondStartShowsTheAlertAndTheFirstKeepsRunning)
{
    ChildProcess &first = startDriver();
    waitForLine(first, "ready");
    EXPECT_TRUE(hasRunningMarker());

    ChildProcess &second = startDriver();
    dismissAlert();
    EXPECT_EQ(waitForLine(second, "exited "), "exited 0");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "ready"), 1) << "the second copy never became ready";
    EXPECT_TRUE(probe->waitUntil([&] { return !second.isRunning(); }, deadline));

    // The first copy is untouched: its marker stays and its shortcut still maps the overlay.
    EXPECT_TRUE(first.isRunning());
    EXPECT_TRUE(hasRunningMarker());
    probe->pressKeys(ctrlShift2);
    const xcb_window_t overlay = waitForOverlay(first);
    probe->pressKeys({XK_Escape});
    EXPECT_TRUE(probe->waitUntil([&] { return !probe->isViewable(overlay); }, deadline));

    first.writeLine("quit");
    EXPECT_EQ(waitForLine(first, "exited "), "exited 0");
    EXPECT_FALSE(hasRunningMarker()) << "a clean quit removes the marker";
}

TEST_F(ShellTest, aSecondStartWithAFileHandsItOverSilently)
{
    ChildProcess &first = startDriver();
    waitForLine(first, "ready");
    // No key is pressed: had an alert come up, the second copy could not end.
    ChildProcess &second = startDriver({"/nowhere/picture.png"});
    EXPECT_EQ(waitForLine(second, "exited "), "exited 0");
    EXPECT_EQ(waitForLine(first, "status "), "status couldn't read picture.png");
    EXPECT_FALSE(probe->findWindow(alertTitle) && probe->isViewable(*probe->findWindow(alertTitle)));
}

TEST_F(ShellTest, anArrowDrawnJustBeforeSigtermIsInTheRecord)
{
    ChildProcess &first = startDriver();
    waitForLine(first, "ready");
    probe->pressKeys(ctrlShift2);
    waitForOverlay(first);
    probe->buttonDown(200, 150);
    for (int step = 1; step <= 10; ++step)
        probe->movePointer(200 + step * 50, 150 + step * 35);
    probe->buttonUp(700, 500);
    waitForLine(first, "editor");
    first.writeLine("arrow");
    waitForLine(first, "arrow");
    ::kill(first.pid(), SIGTERM);
    EXPECT_EQ(waitForLine(first, "exited "), "exited 0");
    // The arrow is in no saved image: the marker stays, so the next start offers the record back.
    EXPECT_TRUE(hasRunningMarker());

    bool arrowKept = false;
    for (const auto &entry : std::filesystem::directory_iterator(recentsFolder())) {
        std::ifstream scene(entry.path() / "scene.json");
        std::stringstream text;
        text << scene.rdbuf();
        arrowKept = arrowKept || text.str().find("\"arrow\"") != std::string::npos;
    }
    EXPECT_TRUE(arrowKept) << "no record's scene.json holds the arrow";
}

TEST_F(ShellTest, underWaylandCapturingIsRefusedWithTheAlert)
{
    processes.push_back(session->start({"env", "XDG_SESSION_TYPE=wayland", SHELL_DRIVER}));
    ChildProcess &shell = *processes.back();
    waitForLine(shell, "ready");
    dismissAlert();
    probe->pressKeys(ctrlShift2);
    dismissAlert();
    shell.writeLine("quit");
    EXPECT_EQ(waitForLine(shell, "exited "), "exited 0");
    EXPECT_FALSE(sawLineStarting("overlay")) << "no overlay under Wayland";
}
