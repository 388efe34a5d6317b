// The tray toast and the taskbar policy on a real desktop: the toast shows under the tray icon and goes away on
// a click or after its time; bringing a window to the front activates it and puts our windows in the taskbar;
// once the editor window is closed they leave the taskbar again. And an image drawn into a window past its
// backing store.
#include "DriverDesktopTest.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <thread>

namespace {

const std::string editorTitle = "Vantle Screenshot";
const std::string settingsTitle = "Settings";

class PresentationTest : public DriverDesktopTest {
protected:
    void SetUp() override
    {
        DriverDesktopTest::SetUp();
        driver = session->start({PRESENTATION_DRIVER, "--toast-milliseconds", "1500"});
        expectLine("ready");
    }

    ScreenRect reportedIcon()
    {
        driver->writeLine("icon");
        std::istringstream words(expectLine("icon "));
        ScreenRect icon;
        words >> icon.x >> icon.y >> icon.width >> icon.height;
        return icon;
    }

    // The tray icon once the tray has embedded it, as the X server places it; the driver's tray icon must
    // report the same geometry.
    ScreenRect trayIcon()
    {
        std::vector<xcb_window_t> embedded;
        if (!probe->waitUntil([&] { return !(embedded = probe->embeddedWindows()).empty(); }, deadline))
            throw std::runtime_error("the tray did not embed the icon");
        const ScreenRect icon = probe->geometry(embedded.front());
        EXPECT_TRUE(probe->waitUntil([&] { return reportedIcon() == icon; }, deadline));
        return icon;
    }

    bool waitForActive(xcb_window_t window)
    {
        return probe->waitUntil([&] { return probe->activeWindow() == window; }, deadline);
    }

    bool waitForTaskbarState(xcb_window_t window, bool skipped)
    {
        return probe->waitUntil([&] { return probe->skipsTaskbar(window) == skipped; }, deadline);
    }

    bool waitUntilGone(const std::string &title)
    {
        return probe->waitUntil(
            [&] {
                const auto window = probe->findWindow(title);
                return !window || !probe->isViewable(*window);
            },
            deadline);
    }

};

}

TEST_F(PresentationTest, theToastShowsUnderTheTrayIconAndGoesAwayOnAClick)
{
    const ScreenRect icon = trayIcon();
    // The icon sits in the tray at the top of the screen.
    ASSERT_GT(icon.width, 0);
    ASSERT_LE(icon.bottom(), X11Session::trayHeight);

    driver->writeLine("toast Vantle Screenshot is running.\tPress Ctrl+Shift+2 to capture an area.");
    const xcb_window_t toast = waitForWindow("Vantle Screenshot is running.");
    const ScreenRect card = probe->geometry(toast);
    EXPECT_EQ(card.y, icon.bottom() + 6);
    const int centred = icon.x + icon.width / 2 - card.width / 2;
    EXPECT_EQ(card.x, std::min(std::max(centred, 8), X11Session::screenWidth - card.width - 8));
    // The toast never takes the focus.
    EXPECT_NE(probe->activeWindow(), toast);

    probe->click(card.x + card.width / 2, card.y + card.height / 2);
    EXPECT_TRUE(waitUntilGone("Vantle Screenshot is running."));
}

TEST_F(PresentationTest, theToastGoesAwayByItselfAndANewOneReplacesTheOld)
{
    trayIcon();
    driver->writeLine("toast First\tThe first toast.");
    waitForWindow("First");
    driver->writeLine("toast Second\tThe second toast.");
    waitForWindow("Second");
    // The first card left without a fade, before the second was shown (the X server keeps their order).
    const auto first = probe->findWindow("First");
    EXPECT_FALSE(first && probe->isViewable(*first));

    // The driver shows each toast for one and a half seconds.
    EXPECT_TRUE(waitUntilGone("Second"));
}

TEST_F(PresentationTest, bringingToTheFrontActivatesTheWindowAndPutsOurWindowsInTheTaskbar)
{
    // Shown plainly while living in the tray, our windows stay out of the taskbar; the later one on top.
    driver->writeLine("window " + editorTitle);
    const xcb_window_t editor = waitForWindow(editorTitle);
    driver->writeLine("window " + settingsTitle);
    const xcb_window_t settings = waitForWindow(settingsTitle);
    EXPECT_TRUE(waitForTaskbarState(editor, true));
    EXPECT_TRUE(waitForTaskbarState(settings, true));

    driver->writeLine("front " + editorTitle);
    expectLine("front done");
    EXPECT_TRUE(waitForActive(editor));
    EXPECT_TRUE(waitForTaskbarState(editor, false));
    EXPECT_TRUE(waitForTaskbarState(settings, false));
    // Raised above our other window (the tray, a dock, may stay above both).
    EXPECT_TRUE(probe->waitUntil(
        [&] {
            const auto stacking = probe->stacking();
            const auto editorPlace = std::find(stacking.begin(), stacking.end(), editor);
            const auto settingsPlace = std::find(stacking.begin(), stacking.end(), settings);
            return editorPlace != stacking.end() && settingsPlace != stacking.end() && editorPlace > settingsPlace;
        },
        deadline));
}

TEST_F(PresentationTest, closingTheEditorTakesOurWindowsOutOfTheTaskbarAgain)
{
    driver->writeLine("window " + settingsTitle);
    const xcb_window_t settings = waitForWindow(settingsTitle);
    driver->writeLine("front " + editorTitle);
    const xcb_window_t editor = waitForWindow(editorTitle);
    ASSERT_TRUE(waitForActive(editor));
    ASSERT_TRUE(waitForTaskbarState(settings, false));

    // The user closes the editor window with the window manager's key. The focus falls back to our other
    // window, so we are still the active program and the return to the tray waits.
    probe->pressKeys({XK_Alt_L, XK_F4});
    ASSERT_TRUE(waitUntilGone(editorTitle));
    ASSERT_TRUE(waitForActive(settings));
    EXPECT_FALSE(probe->skipsTaskbar(settings));
    // Another program takes the focus; from then on our windows stay out of the taskbar.
    const xcb_window_t other = probe->createWindow("Another program", {200, 300, 300, 200});
    ASSERT_TRUE(probe->waitUntil([&] { return probe->isViewable(other); }, deadline));
    const ScreenRect otherRect = probe->geometry(other);
    probe->click(otherRect.x + 20, otherRect.y + 20);
    EXPECT_TRUE(waitForTaskbarState(settings, true));
}

// An image drawn directly shows in the window at once, at its place, in requests of at most a megabyte (rows 327
// and 654 start new ones), and nothing outside the parts asked for changes.
TEST_F(PresentationTest, anImageDrawnDirectlyShowsInTheWindowAtOnce)
{
    driver->writeLine("bare Drawn directly");
    ASSERT_EQ(expectLine("bare "), "shown");
    const xcb_window_t bare = waitForWindow("Drawn directly");
    const ScreenRect client = probe->geometry(bare);
    const auto onScreen = [&](int x, int y) { return probe->pixel(client.x + 10 + x, client.y + 20 + y); };
    const auto pattern = [](int x, int y) { return uint32_t((x & 255) << 16 | (y & 255) << 8 | 128); };
    struct Point {
        int x;
        int y;
    };
    const std::vector<Point> inside{{0, 0},     {799, 0},   {400, 326}, {400, 327}, {3, 399},   {799, 399},
                                    {100, 500}, {299, 500}, {200, 575}, {100, 649}, {299, 649}};
    const std::vector<Point> outside{{400, 400}, {0, 500}, {99, 560}, {300, 560}, {200, 499}, {200, 650}, {500, 600}};
    std::vector<uint32_t> before;
    for (const Point &point : outside)
        before.push_back(onScreen(point.x, point.y));

    driver->writeLine("direct");
    ASSERT_EQ(expectLine("direct "), "1");
    // The driver's requests and ours travel on two connections: the server may take ours first.
    const auto allDrawn = [&] {
        return std::all_of(inside.begin(), inside.end(),
                           [&](const Point &point) { return onScreen(point.x, point.y) == pattern(point.x, point.y); });
    };
    probe->waitUntil(allDrawn, deadline);
    for (const Point &point : inside)
        EXPECT_EQ(onScreen(point.x, point.y), pattern(point.x, point.y)) << point.x << ", " << point.y;
    for (size_t i = 0; i < outside.size(); ++i)
        EXPECT_EQ(onScreen(outside[i].x, outside[i].y), before[i]) << outside[i].x << ", " << outside[i].y;
}
